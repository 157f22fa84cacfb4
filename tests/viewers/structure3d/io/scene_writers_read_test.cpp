// Scene files written by the suite's own exporters read as they mean: the calculator's
// CREATE_SCN lines and the refinement's phase scene with its magnetic partner, each made here
// by calling the writer on a small structure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/export/scene_export.hpp"
#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/atomic_features.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/scene_file.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/program_run.hpp"
#include "tests/viewers/structure3d/io/reader_test_support.hpp"
#include "viewers/structure3d/render/primitives.hpp"
#include "viewers/structure3d/scene/element_table.hpp"
#include "viewers/structure3d/io/io_state.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace {

using namespace Scenexa;
using Structure3d_Test::Reader_Test;

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

using SceneFilesOfTheSuite = Reader_Test;

// CREATE_SCN with polyhedra for a rock-salt cell of 5 A: space group, cell with its flags, the
// two atoms with the radius the lines give, the Na-Cl rule and the octahedra around NA1 with
// their edges.
TEST_F(SceneFilesOfTheSuite, CalculatorSceneExport) {
    Objects_State& objects = Objects_Part();
    Scene_State& scene = Scene_Part();
    using namespace Calculator;
    VERNADIN_INIT();
    Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
    Shared_State().KEYWORD_FLAGS.MAIN_TITLE = "Cell of NaCl";
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
    Shared_State().KEYWORD_FLAGS.CREATE_SCN_POLY = true;
    Shared_State().KEYWORD_FLAGS.CONN_ATOM = "Na1";
    Shared_State().KEYWORD_FLAGS.CONN_CENTRAL_SPECIES = "NA";
    Shared_State().SYMMETRY_DATA.SPG_symbol = "F m -3 m";
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {5.0f, 5.0f, 5.0f, 90.0f, 90.0f, 90.0f};
    auto& A = Shared_State().ATOM_LIST_DATA;
    A.atom_count = 2;
    A.ATOM_LABEL[0] = "Na1", A.ATOM_TYP[0] = "Na", A.ATOM_COORD[0] = {0.0f, 0.0f, 0.0f};
    A.ATOM_LABEL[1] = "Cl1", A.ATOM_TYP[1] = "Cl", A.ATOM_COORD[1] = {0.5f, 0.5f, 0.5f};
    const std::vector<std::string> lines = Scene_File_Lines();
    const std::string text = Joined(lines);
    ASSERT_NE(text.find("TITLE   Cell of NaCl"), std::string::npos) << text;
    ASSERT_NE(text.find("\nPOLY NA1"), std::string::npos) << text;

    Read(text);
    ASSERT_TRUE(scene.Scene_Cell) << text;
    EXPECT_FLOAT_EQ(scene.Scene_Cell->a, 5.0f);  // the title names a cell but is no CELL line
    EXPECT_TRUE(scene.Scene_Cell->multiple);
    EXPECT_FALSE(scene.Scene_Cell->hidden);
    ASSERT_TRUE(scene.Scene_Group);
    EXPECT_EQ(scene.Scene_Group->Multiplicity, 192);
    ASSERT_EQ(objects.Atom_List.size(), 2u) << text;
    EXPECT_EQ(objects.Atom_List[0].label, "NA1");
    EXPECT_EQ(objects.Atom_List[0].symbol, "NA");
    EXPECT_EQ(objects.Atom_List[0].multiplicity, 4);
    EXPECT_FLOAT_EQ(objects.Atom_List[0].radius, Atom_Entry(11).RADIUS);  // the element's, inside polyhedra
    ASSERT_EQ(objects.Bond_Definition_List.size(), 1u) << text;
    EXPECT_TRUE(objects.Bond_Definition_List[0].by_symbol);
    EXPECT_FLOAT_EQ(objects.Bond_Definition_List[0].max_distance, 2.6f);
    ASSERT_EQ(objects.Polyhedra_List.size(), 1u) << text;
    const Polyhedra_Definition& p = objects.Polyhedra_List[0];
    ASSERT_FALSE(p.sets.empty());
    EXPECT_TRUE(p.sets[0].draw_edges);  // EDGES
    EXPECT_EQ(p.sets[0].edge_colour, (Colour3{1.0f, 1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(p.sets[0].edge_width, 2.0f);  // RADIUS 2.
    EXPECT_EQ(p.sets[0].vertex_count, 6);
    EXPECT_TRUE(Io_Part().Scene_Read_Messages.empty());
}

// Labels of six characters or more (cut to six) keep a blank before their species, so that
// the viewer still reads label, species and the three coordinates.
TEST_F(SceneFilesOfTheSuite, CalculatorSceneExportLongLabels) {
    Objects_State& objects = Objects_Part();
    using namespace Calculator;
    VERNADIN_INIT();
    Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
    Shared_State().SYMMETRY_DATA.SPG_symbol = "P 1";
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {5.0f, 6.0f, 7.0f, 80.0f, 95.0f, 110.0f};
    auto& A = Shared_State().ATOM_LIST_DATA;
    A.atom_count = 3;
    A.ATOM_LABEL[0] = "Fe1", A.ATOM_TYP[0] = "Fe3+", A.ATOM_COORD[0] = {0.1f, 0.2f, 0.3f};
    A.ATOM_LABEL[1] = "Oxyg12", A.ATOM_TYP[1] = "O", A.ATOM_COORD[1] = {0.25f, 0.5f, 0.75f};
    A.ATOM_LABEL[2] = "LongLab9", A.ATOM_TYP[2] = "Cl", A.ATOM_COORD[2] = {0.5f, 0.125f, 0.875f};
    const std::vector<std::string> lines = Scene_File_Lines();
    const std::string text = Joined(lines);
    EXPECT_NE(text.find("\nATOM FE1   FE    0.10000  0.20000  0.30000  RADIUS 1.\n"), std::string::npos) << text;

    Read(text);
    ASSERT_EQ(objects.Atom_List.size(), 3u) << text;
    const struct {
        const char* label;
        const char* symbol;
        float x, z;
    } expected[] = {{"FE1", "FE", 0.1f, 0.3f}, {"OXYG12", "O", 0.25f, 0.75f}, {"LONGLA", "CL", 0.5f, 0.875f}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(objects.Atom_List[i].label, expected[i].label) << text;
        EXPECT_EQ(objects.Atom_List[i].symbol, expected[i].symbol) << text;
        EXPECT_NEAR(objects.Atom_List[i].position[0], expected[i].x, 1e-5) << text;
        EXPECT_NEAR(objects.Atom_List[i].position[2], expected[i].z, 1e-5) << text;
    }
    EXPECT_TRUE(Io_Part().Scene_Read_Messages.empty()) << text;
}

// The built calculator given the bundled corundum CIF, the Al atoms as connectivity centres and
// CREATE_SCN POLY: the file names the centre on its POLY line and draws Al at the element
// table's radius (O keeps its own 0.8), and the viewer builds an AlO6 octahedron around each
// of the twelve Al positions of the cell from it.
TEST_F(SceneFilesOfTheSuite, CalculatorProgramCorundumPolyhedra) {
    test_support::Scratch_Directory run_dir("corundum_scene", true);
    std::filesystem::copy_file(std::filesystem::path(REFINORA_EXAMPLES_FOLDER) / "corundum" / "corundum.cif",
                               "corundum.cif");
    ASSERT_EQ(test_support::Run_Program(VERNADIN_PROGRAM, {}, "READ_CIF corundum.cif\nCONN ALL_Al\nCREATE_SCN POLY\nEND\n0\n"), 0)
        << test_support::Read_File("stdout.txt");
    const std::string text = test_support::Read_File("corundum_CIF.SCN");
    const std::vector<std::string> lines = test_support::Split_Lines(text);

    Calculator::Fill_Atomic_Labels_And_Features();
    char aluminium[32];
    std::snprintf(aluminium, sizeof aluminium, "RADIUS %.2f", double(Calculator::Atom_Entry(13).RADIUS));
    const auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has(std::string("ATOM AL1   AL    0.00000  0.00000  0.35216  ") + aluminium)) << text;
    EXPECT_TRUE(has("ATOM O1    O     0.30624  0.00000  0.25000  RADIUS 0.8")) << text;
    EXPECT_TRUE(has("CONN AL  O   0.   2.6 RADIUS 0.")) << text;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("POLY"); }), 1)
        << text;
    EXPECT_TRUE(has("POLY AL1 COLOR 1 1 0 0.5 EDGES RADIUS 2. EDGECOL 1 1 0")) << text;

    Read(text);
    Objects_State& objects = Objects_Part();
    ASSERT_EQ(objects.Atom_List.size(), 2u) << text;
    EXPECT_EQ(objects.Atom_List[0].label, "AL1");
    EXPECT_FLOAT_EQ(objects.Atom_List[0].radius, Calculator::Atom_Entry(13).RADIUS);
    EXPECT_FLOAT_EQ(objects.Atom_List[1].radius, 0.8f);
    ASSERT_EQ(objects.Polyhedra_List.size(), 1u) << text;
    const Polyhedra_Definition& octahedra = objects.Polyhedra_List[0];
    EXPECT_EQ(octahedra.label, "AL1");
    ASSERT_EQ(octahedra.sets.size(), 1u);
    ASSERT_EQ(octahedra.sets[0].centres.size(), 12u);  // R -3 c, hexagonal cell: 12 Al
    for (const std::vector<Vec3f>& vertices : octahedra.sets[0].vertices) EXPECT_EQ(vertices.size(), 6u);
    EXPECT_TRUE(Io_Part().Scene_Read_Messages.empty());
}

void Set_Cell(int phase, float a, float b, float c, float alpha, float beta, float gamma) {
    using namespace Refinement_Model;
    Per_Pattern_Block[0].Phase[std::size_t(phase - 1)].Direct_Cell = {a, b, c, alpha, beta, gamma};
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({a, b, c}, {alpha, beta, gamma}, Phase[std::size_t(phase - 1)].Cell, "A");
}

void Set_Atom(int slot, const char* label, const char* typ, Refinement_Model::Real3 x, const char* comment,
              int n_t = 0, int mag = 0, int vek = 0, std::array<float, 7> p = {}) {
    Refinement_Model::Atom_Record& a = Refinement_Model::Atom[std::size_t(slot - 1)];
    a.Atom = label;
    a.Typ = typ;
    a.Param[0] = x[0], a.Param[1] = x[1], a.Param[2] = x[2];
    a.Atom_Comment = comment;
    a.N_t = n_t, a.Mag = mag, a.Vek = vek;
    for (std::size_t k = 0; k < 7; ++k) a.Param[5 + k] = p[k];
}

// The refinement's scene of a spinel phase with its magnetic phase appended: the view and the
// background from the phase name, the box from the cell comment, colours and radii from the
// atom comments, the bonding lines (a POLY behind a conn), the magnetic block with its moment
// lines, colours and envelope.
TEST_F(SceneFilesOfTheSuite, RefinementPhaseSceneWithItsMagneticPartner) {
    Objects_State& objects = Objects_Part();
    Scene_State& scene = Scene_Part();
    using namespace Refinement_Model;
    Reset_Model_Defaults(Refinement_Model::Process_Job);
    Job.NPATT = 1;
    Job.Nph = 2;
    Phase_Record& p1 = Phase[0];
    p1.Phase_Name = "Fe3O4 magph2 ROTAX 30.0 0 0 1 BKG WHITE";
    p1.Space_Group_Symbol = "F d -3 m";
    p1.Cell_Info = "# BOX -0.2 1.2 -0.2 1.2 -0.2 1.2";
    p1.Nat = 4;
    Set_Cell(1, 8.396f, 8.396f, 8.396f, 90.0f, 90.0f, 90.0f);
    Set_Atom(1, "Fe1", "FE", {0.125f, 0.125f, 0.125f}, "# RADIUS 0.6 COLOR ORANGE");
    Set_Atom(2, "Fe2", "FE", {0.5f, 0.5f, 0.5f}, "# COLOR DEEPPINK BOND Fe1 O1 0.0 2.2");
    Set_Atom(3, "O1", "O", {0.2549f, 0.2549f, 0.2549f}, "");
    Set_Atom(4, "O2", "O", {-0.0125f, 0.3f, 0.7f}, "#conn O Fe 0 2.1 POLY Fe1 EDGES EDGECOL 0 0 1 RADIUS 2");
    Phase_Record& p2 = Phase[1];
    p2.Phase_Name = "Fe3O4 magnetic";
    p2.Jbt = 1;
    p2.Space_Group_Symbol = "F d -3 m";
    p2.Cen = 2;
    p2.Nat = 2;
    p2.Nvk = 2;
    p2.Propagation_Vectors[0] = {0.5f, 0.0f, 0.5f};
    p2.Propagation_Vectors[1] = {0.0f, 0.5f, 0.5f};
    p2.N_Symmetry_Lines = 2;
    p2.Symmetry_Lines[0] = "SYMM x,y,z";
    p2.Symmetry_Lines[1] = "MSYM u,v,w,0.0";
    Set_Cell(2, 8.396f, 8.396f, 8.396f, 90.0f, 90.0f, 90.0f);
    Set_Atom(5, "Fe1", "MFE3", {0.125f, 0.125f, 0.125f}, "# COLOR RED", 1, 1, 1, {0, 0, 4.5f, 0, 0, 0, 0});
    Set_Atom(6, "Fe2", "MFE3", {0.5f, 0.5f, 0.5f}, "# ENVELOP ENVELOPCOL 0.3 0.3 0.5 1", 1, 1, 2,
             {1.0f, -1.0f, 0.5f, 0.1f, 0.2f, -0.3f, 0.25f});
    ASSERT_EQ(Refinement_Output::Magnetic_Scene_Partner(Process_Job, 2), 1);
    std::string text;
    {
        test_support::Report_File file(131, "scenexa_refinement_scene");
        ASSERT_TRUE(file.opened());
        Refinement_Output::Write_Structure_Viewer_File(Process_Job, 1, 0, 131, 0);
        Refinement_Output::Write_Structure_Viewer_File(Process_Job, 2, 4, 131, 1);
        text = file.Output();
    }
    Reset_Model_Defaults(Refinement_Model::Process_Job);
    ASSERT_NE(text.find("\nROTAX 30.0 0 0 1\n"), std::string::npos) << text;

    Quaternion view = No_Rotation;
    Read(text, &view);
    const Quaternion expected_view = Quaternion_From_Axis_Angle(30.0f, {0.0f, 0.0f, 1.0f});
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(view[i], expected_view[i], 1e-6f);
    EXPECT_EQ(Render_Part().Background_Colour, (Colour4{1.0f, 1.0f, 1.0f, 1.0f}));
    ASSERT_TRUE(scene.Scene_Group);
    EXPECT_EQ(scene.Scene_Group->Multiplicity, 192);
    ASSERT_TRUE(scene.Scene_Box);
    EXPECT_FLOAT_EQ(scene.Scene_Box->xmin, -0.2f);
    EXPECT_FLOAT_EQ(scene.Scene_Box->zmax, 1.2f);
    ASSERT_TRUE(scene.Scene_Cell);
    EXPECT_FLOAT_EQ(scene.Scene_Cell->a, 8.396f);

    ASSERT_EQ(objects.Atom_List.size(), 4u) << text;  // the magnetic atoms come after ATOM lines: no atoms
    EXPECT_EQ(objects.Atom_List[0].symbol, "FE");
    EXPECT_FLOAT_EQ(objects.Atom_List[0].radius, 0.6f);
    EXPECT_EQ(objects.Atom_List[0].colour, (Colour4{1.0f, 0.64f, 0.0f, 1.0f}));
    EXPECT_EQ(objects.Atom_List[1].colour, (Colour4{1.0f, 0.08f, 0.57f, 1.0f}));
    EXPECT_TRUE(objects.Atom_List[2].colour_from_table);

    // The rule by symbols "O Fe" finds the atoms of species "FE".
    ASSERT_EQ(objects.Bond_Definition_List.size(), 2u) << text;
    EXPECT_FALSE(objects.Bond_Definition_List[0].by_symbol);
    EXPECT_FALSE(objects.Bond_Definition_List[0].segment_sets.empty());
    EXPECT_TRUE(objects.Bond_Definition_List[1].by_symbol);
    EXPECT_FALSE(objects.Bond_Definition_List[1].segment_sets.empty());
    EXPECT_FLOAT_EQ(scene.Largest_Symbol_Bond_Distance, 2.1f);
    // "conn O Fe 0 2.1 POLY Fe1 ..." and its own "POLY Fe1 ..." line: two definitions.
    ASSERT_EQ(objects.Polyhedra_List.size(), 2u) << text;
    for (const Polyhedra_Definition& p : objects.Polyhedra_List) {
        EXPECT_EQ(p.label, "Fe1");
        ASSERT_FALSE(p.sets.empty());
        EXPECT_TRUE(p.sets[0].draw_edges);
        EXPECT_EQ(p.sets[0].edge_colour, (Colour3{0.0f, 0.0f, 1.0f}));
        EXPECT_FLOAT_EQ(p.sets[0].edge_width, 2.0f);
    }

    EXPECT_EQ(objects.Magnetic_Description.lattice_letter, std::optional<char>('F'));
    ASSERT_TRUE(objects.Magnetic_Description.k_vectors);
    EXPECT_EQ(objects.Magnetic_Description.k_vectors->size(), 2u);
    ASSERT_EQ(objects.Magnetic_Atom_List.size(), 2u) << text;
    const Magnetic_Atom& fe1 = objects.Magnetic_Atom_List[0];
    EXPECT_TRUE(fe1.total_moment);  // "SCALE 1.0 GROUP"
    ASSERT_EQ(fe1.moment_terms.size(), 1u);
    EXPECT_EQ(fe1.moment_terms[0].coefficient[2], std::complex<float>(4.5f, 0.0f));
    EXPECT_EQ(fe1.moment_terms[0].arrow_colour, (Colour4{1.0f, 0.0f, 0.0f, 1.0f}));
    const Magnetic_Atom& fe2 = objects.Magnetic_Atom_List[1];
    EXPECT_TRUE(fe2.envelope_shown);
    EXPECT_EQ(fe2.envelope_colour, (Colour4{0.3f, 0.3f, 0.5f, 1.0f}));
    ASSERT_EQ(fe2.moment_terms.size(), 1u);
    EXPECT_EQ(fe2.moment_terms[0].k_index, 2);
    EXPECT_EQ(fe2.moment_terms[0].coefficient[0], std::complex<float>(1.0f, 0.1f));
    EXPECT_FLOAT_EQ(fe2.moment_terms[0].phase, 0.25f);
}

// The symmetry-mode scenes write their arrow block in lower case and mixed case ("arrow_disp",
// "Scale"): arrows start at the atoms and the scale reaches the atom.
TEST_F(SceneFilesOfTheSuite, ModeSceneArrowBlock) {
    Objects_State& objects = Objects_Part();
    Read("SPACEG P 1\nCELL 4 4 4 90 90 90\nATOM O1 O 0.1 0.2 0.3\narrow_disp\n{\nLATTICE P\nK   0.0   0.0   0.0\n"
         "SYMM x,y,z\nMSYM u,v,w, 0.0\nMATOM O1     O       0.10000   0.20000   0.30000   Scale   1.2000\n"
         "SKP    1   1     0.10000   0.00000   0.00000  0.00000  0.00000  0.00000    0.00000\n}\n");
    EXPECT_FLOAT_EQ(Render_Part().Arrow_Offset, 0.0f);
    ASSERT_EQ(objects.Magnetic_Atom_List.size(), 1u);
    EXPECT_FLOAT_EQ(objects.Magnetic_Atom_List[0].moment_scale, 1.2f);
    EXPECT_FALSE(objects.Magnetic_Atom_List[0].total_moment);
    EXPECT_EQ(objects.Magnetic_Atom_List[0].moment_terms.size(), 1u);
}

// The refinement's committed scene files (its own tests check that its writers write them line
// for line): every ATOM and MATOM line gives its atom, and the reader drops nothing.
TEST_F(SceneFilesOfTheSuite, RefinementSceneFixtures) {
    const std::filesystem::path folder = std::filesystem::path(REFINORA_RCF_DATA) / ".." / "output" / "data" / "scene";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".scn") continue;
        ++files;
        SCOPED_TRACE(entry.path().filename().string());
        const std::vector<std::string> lines = test_support::Read_Lines(entry.path());
        std::size_t atoms = 0, magnetic = 0;
        for (const std::string& l : lines) {
            atoms += l.starts_with("ATOM ");
            magnetic += l.starts_with("MATOM ");
        }
        Read_Scene_File(entry.path().string());
        EXPECT_EQ(Objects_Part().Atom_List.size(), atoms == 0 ? magnetic : atoms);
        EXPECT_EQ(Objects_Part().Magnetic_Atom_List.size(), magnetic);
        EXPECT_TRUE(Io_Part().Scene_Read_Messages.empty()) << Io_Part().Scene_Read_Messages.front();
        ASSERT_TRUE(Scene_Part().Scene_Cell);
        EXPECT_TRUE(Scene_Part().Scene_Box);
    }
    EXPECT_GE(files, 5);
}

}  // namespace
