// Structure import into a new control-file model: SHELX, CIF and keyword (LMK) files, each a
// small hand-made file whose expected atoms are written here.
#include "editor/dialogs/section_dialogs.hpp"
#include "editor/dialogs/structure_import.hpp"
#include "editor/shell/editor_state.hpp"
#include "editor/model/editor_limits.hpp"

#include "editor/shell/control_files.hpp"
#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/fcalc.hpp"
#include "library/crystal/reflections_utilities.hpp"
#include "library/crystal/unit_cell_conversions.hpp"
#include "library/maths/text_findfmt.hpp"
#include "library/messages/messages.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/control_file_reset.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_reader.hpp"
#include "refinement/model/rcf_reading.hpp"
#include "tests/refinement/job_reading_state.hpp"
#include "tests/support/files.hpp"
#include "tests/support/headless_message_boxes.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Refinement_Model;

constexpr double Two_Pi_Squared = 2.0 * M_PI * M_PI;

class Import_Test : public ::testing::Test {
protected:
    void SetUp() override {
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Recorded_Boxes.clear();
        std::ofstream(dir.path() / "refinora.dim") << "MaxPOINT = 2000 !\nMaxREFLX = 500 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";
        Reset_Model_Defaults(Process_Job);
        Editor::Shell_Part().File_State = {};
    }
    void TearDown() override { LTMD_Messages::Headless_Screen_Unit = 6; }

    void Write(const std::string& name, const std::string& text) { std::ofstream(dir.path() / name) << text; }
    std::string Code(const std::string& base) { return (dir.path() / base).string(); }
    std::vector<std::string> Errors() {
        std::vector<std::string> texts;
        for (const auto& b : LTMD_Messages::Recorded_Boxes) texts.push_back(b.text);
        return texts;
    }
    test_support::Scratch_Directory dir{"editor_structure_import", true};
    // The import's boxes are read from the headless record.
    test_support::Headless_Message_Boxes headless_boxes;
};

const char* const Shelx_File =
    "TITL Test structure of C and O\n"
    "CELL 1.54056 5.0 6.0 7.0 90.0 90.0 90.0\n"
    "ZERR 4 0.001 0.001 0.001 0 0 0\n"
    "LATT 1\n"
    "SYMM -X,1/2+Y,1/2-Z\n"
    "SFAC C O\n"
    "UNIT 4 8\n"
    "FVAR 1.0\n"
    "C1 1 0.1 0.2 0.3 11.0 0.025\n"
    "O1 2 0.4 0.5 0.6 11.0 0.01 0.02 =\n    0.03 0.0 0.0 0.0\n"
    "H1 1 0.7 0.8 0.9 11.0 -1.2\n"
    "HKLF 4\nEND\n";

TEST(Shelx_Operators, Lattice_Types_Give_Inversion_And_Centring) {
    struct Case {
        int latt;
        std::vector<std::string> symm, expected;
    } cases[] = {
        {-4, {}, {"X,Y+1/2,Z+1/2", "X+1/2,Y,Z+1/2", "X+1/2,Y+1/2,Z"}},
        {5, {}, {"-X,-Y,-Z", "X,Y+1/2,Z+1/2"}},
        {1, {"-X,Y,-Z"}, {"-X,Y,-Z", "-X,-Y,-Z"}},
        {-1, {"-X,Y,-Z"}, {"-X,Y,-Z"}},
        {3, {}, {"-X,-Y,-Z", "X+2/3,Y+1/3,Z+1/3", "X+1/3,Y+2/3,Z+2/3"}},
        {-2, {}, {"X+1/2,Y+1/2,Z+1/2"}},
        {-6, {}, {"X+1/2,Y,Z+1/2"}},
        {7, {}, {"-X,-Y,-Z", "X+1/2,Y+1/2,Z"}},
        {9, {}, {"-X,-Y,-Z"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Editor::Shelx_Operator_List(c.symm, c.latt), c.expected) << c.latt;
    // The list holds 48 texts and no more.
    EXPECT_EQ(Editor::Shelx_Operator_List(std::vector<std::string>(47, "X,Y,Z"), 4).size(), 48u);
}

TEST(Cif_Types, Charges_And_Digits_Are_Dropped) {
    EXPECT_EQ(Editor::Cif_Type_Symbol("Fe3+"), "Fe");
    EXPECT_EQ(Editor::Cif_Type_Symbol("O2-"), "O");
    EXPECT_EQ(Editor::Cif_Type_Symbol("Cl"), "Cl");
}

TEST_F(Import_Test, Shelx_File_Gives_Cell_Wavelength_Group_And_Atoms) {
    Write("sample.ins", Shelx_File);
    Editor::Shell_Part().File_State.Job_Code = Code("sample");
    Editor::Import_Shelx_Structure(Process_Job);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Job.Title, "COMM Test structure of C and O");
    EXPECT_EQ(Phase[0].Phase_Name, "Test structure of C and O");
    EXPECT_EQ(Job.Nph, 1);
    EXPECT_EQ(Job.NPATT, 1);
    EXPECT_TRUE(Job.Aut);
    EXPECT_TRUE(Job.Single_Pattern_Layout);
    EXPECT_EQ(Job.Rcf, 1);
    const Pattern_Record& p = Per_Pattern_Block[0];
    EXPECT_EQ(p.Phase[0].Contribution, 1);
    EXPECT_FLOAT_EQ(p.Lambda1, 1.54056f);
    EXPECT_FLOAT_EQ(p.Lambda2, 1.54056f);
    EXPECT_FLOAT_EQ(p.Ratio, 1.0f);
    const std::array<float, 6> cell{5, 6, 7, 90, 90, 90};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(p.Phase[0].Direct_Cell[std::size_t(i)], cell[std::size_t(i)]);
    // -X,1/2+Y,1/2-Z with the inversion: P 21/c in its standard setting.
    EXPECT_NE(Phase[0].Space_Group_Symbol.find("21/c"), std::string::npos) << Phase[0].Space_Group_Symbol;

    ASSERT_EQ(Phase[0].Nat, 3);
    const Atom_Record& c1 = Atom[0];
    EXPECT_EQ(c1.Atom, "C1");
    EXPECT_EQ(c1.Typ, "C");
    EXPECT_FLOAT_EQ(c1.Param[0], 0.1f);
    EXPECT_FLOAT_EQ(c1.Param[1], 0.2f);
    EXPECT_FLOAT_EQ(c1.Param[2], 0.3f);
    EXPECT_FLOAT_EQ(c1.Param[4], 1.0f);
    EXPECT_EQ(c1.N_t, 0);
    EXPECT_NEAR(c1.Param[3], 1.9739206, 1e-5);  // 0.025 x 8 pi^2

    const Atom_Record& o1 = Atom[1];
    EXPECT_EQ(o1.Typ, "O");
    EXPECT_EQ(o1.N_t, 2);
    // Orthogonal cell: beta_ii = 2 pi^2 U_ii / a_i^2, in the slots of the control file's betas;
    // Biso 0, the betas carry the whole displacement.
    EXPECT_NEAR(o1.Param[12], Two_Pi_Squared * 0.01 / 25.0, 1e-6);
    EXPECT_NEAR(o1.Param[13], Two_Pi_Squared * 0.02 / 36.0, 1e-6);
    EXPECT_NEAR(o1.Param[14], Two_Pi_Squared * 0.03 / 49.0, 1e-6);
    EXPECT_EQ(o1.Param[3], 0.0f);

    // The rider takes 1.2 times the U of the nearest earlier atom that is not hydrogen (O1).
    EXPECT_NEAR(Atom[2].Param[3], 1.2 * 8.0 * M_PI * M_PI * 0.02, 1e-4);
}

TEST_F(Import_Test, Shelx_Prefers_Ins_Over_Res_And_Falls_Back_To_Res) {
    Write("both.ins", Shelx_File);
    std::string res = Shelx_File;
    res.replace(res.find("Test structure"), 14, "Result file   ");
    Write("both.res", res);
    Write("only.res", res);
    Editor::Shell_Part().File_State.Job_Code = Code("both");
    Editor::Import_Shelx_Structure(Process_Job);
    EXPECT_EQ(Phase[0].Phase_Name, "Test structure of C and O");
    Editor::Shell_Part().File_State.Job_Code = Code("only");
    Editor::Import_Shelx_Structure(Process_Job);
    EXPECT_EQ(Phase[0].Phase_Name.substr(0, 11), "Result file");
}

TEST_F(Import_Test, Instruction_Lines_Are_Not_Taken_As_Atoms) {
    // CELL and ZERR have the shape of atom lines; the atoms follow FVAR.
    Write("shape.ins", "TITL s\nCELL 1.0 5 5 5 90 90 90\nZERR 2 0.001 0.001 0.001 0 0 0\nSFAC C\nFVAR 1.0\n"
                       "C1 1 0.1 0.1 0.1 11.0 0.02\nEND\n");
    Editor::Shell_Part().File_State.Job_Code = Code("shape");
    Editor::Import_Shelx_Structure(Process_Job);
    ASSERT_EQ(Phase[0].Nat, 1);
    EXPECT_EQ(Atom[0].Atom, "C1");
}

TEST_F(Import_Test, A_Riding_Value_Left_Negative_Gives_Biso_One) {
    Write("rider.ins",
          "TITL r\nCELL 1.0 5 5 5 90 90 90\nSFAC H\nFVAR 1.0\nH1 1 0.1 0.1 0.1 11.0 -1.2\nEND\n");
    Editor::Shell_Part().File_State.Job_Code = Code("rider");
    Editor::Import_Shelx_Structure(Process_Job);
    ASSERT_EQ(Phase[0].Nat, 1);
    EXPECT_FLOAT_EQ(Atom[0].Param[3], 1.0f);
}

// SHELXL result files in both break layouts (an anisotropic atom broken after U22 or after U33,
// or with its six U on one line past column 80), with riders, PART disorder on free variables
// and Q peaks after END (tests/formats/data/shelx, with what cctbx's iotbx.shelx reads from
// them): every atom is imported with cctbx's coordinates and occupancy, the anisotropic ones
// with the betas of cctbx's U_ij (beta_ij = 2 pi^2 a*_i a*_j U_ij), the others with 8 pi^2 Uiso;
// the Q peaks are no atoms.
TEST_F(Import_Test, Shelxl_Result_Files_Import_Every_Atom_As_Cctbx_Reads_It) {
    const std::filesystem::path data =
        std::filesystem::path(REFINORA_RCF_DATA).parent_path().parent_path() / "formats/data/shelx";
    for (const std::string stem : {"breaks_u22", "breaks_u33"}) {
        SCOPED_TRACE(stem);
        struct Site {
            std::string label;
            std::array<double, 3> x{};
            double occ = 0.0, u = 0.0;
            std::optional<std::array<double, 6>> aniso;  // U11 U22 U33 U12 U13 U23
        };
        std::vector<Site> sites;
        std::ifstream expected(data / (stem + ".expected"));
        for (std::string line; std::getline(expected, line);) {
            std::istringstream in(line);
            std::string key;
            in >> key;
            if (key == "atom") {
                Site site;
                in >> site.label >> site.x[0] >> site.x[1] >> site.x[2] >> site.occ >> site.u;
                sites.push_back(site);
            } else if (key == "aniso") {
                std::string label;
                std::array<double, 6> u{};
                in >> label;
                for (double& v : u) in >> v;
                for (Site& site : sites)
                    if (site.label == label) site.aniso = u;
            }
        }
        ASSERT_EQ(sites.size(), 29u);
        std::filesystem::copy_file(data / (stem + ".res"), dir.path() / (stem + ".res"),
                                   std::filesystem::copy_options::overwrite_existing);
        Reset_Model_Defaults(Process_Job);
        LTMD_Messages::Recorded_Boxes.clear();
        Editor::Shell_Part().File_State.Job_Code = Code(stem);
        Editor::Import_Shelx_Structure(Process_Job);
        EXPECT_TRUE(Errors().empty()) << Errors().front();

        // Reciprocal lengths of the file's cell (a = 9.8765, b = 11.2345, c = 13.4567, beta 104.321).
        const auto& d = Per_Pattern_Block[0].Phase[0].Direct_Cell;
        EXPECT_NEAR(d[4], 104.321, 1e-4);
        const double ca = std::cos(d[3] * M_PI / 180.0), cb = std::cos(d[4] * M_PI / 180.0),
                     cg = std::cos(d[5] * M_PI / 180.0);
        const double volume = d[0] * d[1] * d[2] * std::sqrt(1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg);
        const std::array<double, 3> star = {d[1] * d[2] * std::sin(d[3] * M_PI / 180.0) / volume,
                                            d[0] * d[2] * std::sin(d[4] * M_PI / 180.0) / volume,
                                            d[0] * d[1] * std::sin(d[5] * M_PI / 180.0) / volume};
        const std::array<std::pair<int, int>, 6> ij = {{{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}}};

        ASSERT_EQ(Phase[0].Nat, 29);
        for (std::size_t j = 0; j < sites.size(); ++j) {
            const Site& site = sites[j];
            const Atom_Record& a = Atom[j];
            SCOPED_TRACE(site.label);
            EXPECT_EQ(a.Atom, site.label);
            for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(a.Param[k], site.x[k], 1e-6);
            EXPECT_NEAR(a.Param[4], site.occ, 2e-6);
            if (site.aniso) {
                EXPECT_EQ(a.N_t, 2);
                EXPECT_EQ(a.Param[3], 0.0f);
                for (std::size_t k = 0; k < 6; ++k) {
                    const double beta = Two_Pi_Squared * star[std::size_t(ij[k].first)] *
                                        star[std::size_t(ij[k].second)] * (*site.aniso)[k];
                    EXPECT_NEAR(a.Param[12 + k], beta, 1e-7 + 1e-5 * std::abs(beta)) << "beta " << k;
                }
            } else {
                EXPECT_EQ(a.N_t, 0);
                EXPECT_NEAR(a.Param[3], 8.0 * M_PI * M_PI * site.u, 2e-4);
            }
        }
        EXPECT_EQ(Atom[25].Typ, "Fe");
        EXPECT_EQ(Atom[26].Typ, "Co");
    }
}

// An atom-like line the reader cannot take is shown with its line number; an atom that names a
// free variable the FVAR lines do not define is left out, and shown.
TEST_F(Import_Test, Shelx_Atom_Lines_Not_Read_Are_Shown) {
    struct Case {
        const char* name;
        const char* atoms;
        int nat;
        std::string box;
    } cases[] = {
        {"seven", "C1 1 0.1 0.2 0.3 11.0 0.02 0.03 0.04\nC2 1 0.1 0.1 0.1 11.0 0.02\n", 1,
         "line 5: not read as an atom, 7 numbers after the species (x y z [sof [Uiso [peak]]] or x y z sof U11 U22 "
         "U33 U23 U13 U12 expected): C1 1 0.1 0.2 0.3 11.0 0.02 0.03 0.04"},
        {"cut", "C1 1 0.1 0.2 0.3 11.0 0.02 0.03 =\n", 0,
         "line 5: not read as an atom, the line ends in \"=\" and no continuation line follows: C1 1 0.1 0.2 0.3 "
         "11.0 0.02 0.03"},
        {"fvar", "C1 1 0.1 0.2 0.3 31.0 0.02\n", 0,
         "line 5: not read as an atom, a parameter refers to free variable 3, which the FVAR lines do not define: "
         "C1 1 0.1 0.2 0.3 31.0 0.02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(std::string(c.name) + ".ins",
              std::string("TITL n\nCELL 1.0 5 5 5 90 90 90\nSFAC C\nFVAR 1.0\n") + c.atoms + "END\n");
        Reset_Model_Defaults(Process_Job);
        LTMD_Messages::Recorded_Boxes.clear();
        Editor::Shell_Part().File_State.Job_Code = Code(c.name);
        Editor::Import_Shelx_Structure(Process_Job);
        EXPECT_EQ(Phase[0].Nat, c.nat);
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find(c.box), std::string::npos) << Errors()[0];
        EXPECT_NE(Errors()[0].find(c.name + std::string(".ins")), std::string::npos) << Errors()[0];
    }
}

TEST_F(Import_Test, Failures_Before_The_Reset_Keep_The_Model) {
    Job.Title = "COMM kept";
    Job.Nph = 2;
    Write("empty.cif", "");
    // A SHELX file whose CELL line does not read (a cell of zeros): not imported.
    Write("nocell.ins", "TITL no cell\nCELL 1.0 5 5 1e39 90 90 90\nSFAC C\nC1 1 0.1 0.1 0.1 11.0 0.02\nEND\n");
    const std::string no_cell = "The SHELX file " + Code("nocell") +
                                ".ins is not imported: it has no CELL line with the wavelength and six cell parameters";
    struct Case {
        const char* code;
        void (*import)(Refinement_Job&);
        std::string message;
        bool code_blanked;
    } cases[] = {
        {"absent", Editor::Import_Shelx_Structure, "The required input file wasn't found", true},
        {"absent", Editor::Import_Cif_Structure, "The required input file wasn't found", true},
        {"empty", Editor::Import_Cif_Structure, "No lines could be read", false},
        {"nocell", Editor::Import_Shelx_Structure, no_cell, false},
    };
    for (const auto& c : cases) {
        LTMD_Messages::Recorded_Boxes.clear();
        Editor::Shell_Part().File_State.Job_Code = Code(c.code);
        c.import(Process_Job);
        EXPECT_EQ(Errors(), std::vector<std::string>{c.message}) << c.code;
        EXPECT_EQ(Editor::Shell_Part().File_State.Job_Code.empty(), c.code_blanked);
        EXPECT_EQ(Job.Title, "COMM kept");
        EXPECT_EQ(Job.Nph, 2);
    }
    // A blank job code does nothing at all.
    LTMD_Messages::Recorded_Boxes.clear();
    Editor::Shell_Part().File_State.Job_Code.clear();
    Editor::Import_Cif_Structure(Process_Job);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Job.Nph, 2);
    // A missing keyword file is reported too.
    Editor::Import_Lmk_Structure(Process_Job, Code("absent.lmk"));
    EXPECT_EQ(Errors(), std::vector<std::string>{"The required input file wasn't found"});
    EXPECT_EQ(Job.Nph, 2);
}

// CIF files that give no cell or no atom are refused before the model is reset, naming the file
// and the cause; dotted names read as the underscore ones; a file with more atoms than a control
// file holds is told what was cut.
TEST_F(Import_Test, Cif_Refusals_Dotted_Names_And_Atoms_Cut_Are_Told) {
    const std::string cell = "_cell_length_a 4.0\n_cell_length_b 5.0\n_cell_length_c 6.0\n"
                             "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
    const std::string group = "_symmetry_space_group_name_H-M 'P 1'\n";
    const std::string table = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
    struct Case {
        const char* code;
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"nocell", "data_x\n" + group + table + "Cu1 0.1 0.2 0.3\n", " is not imported: bad cell parameter _cell_length_a missing"},
        {"badcell", "data_x\n" + std::string(cell).replace(cell.find("5.0"), 3, "5.x") + group + table + "Cu1 0.1 0.2 0.3\n",
         " is not imported: bad cell parameter _cell_length_b 5.x"},
        {"noatoms", "data_x\n" + cell + group, ": Error reading atoms"},
        {"cut", "data_x\n" + cell + group + table + "Cu1 0.1 0.2 0.3\nO1 0.4\n",
         ": Error reading atoms: the atom-site table ends inside a row (2 of its 4 values given)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Job.Title = "COMM kept";
        LTMD_Messages::Recorded_Boxes.clear();
        Write(std::string(c.code) + ".cif", c.text);
        Editor::Shell_Part().File_State.Job_Code = Code(c.code);
        Editor::Import_Cif_Structure(Process_Job);
        const std::string file = Code(c.code) + ".cif";
        const std::string head = c.message.front() == ':' ? "No atom could be read from the CIF file " : "The CIF file ";
        EXPECT_EQ(Errors(), std::vector<std::string>{head + file + c.message});
        EXPECT_EQ(Job.Title, "COMM kept");
    }

    // Dotted names, as cctbx writes them.
    Write("dotted.cif",
          "data_d\n_cell.length_a 4.0\n_cell.length_b 5.0\n_cell.length_c 6.0\n_cell.angle_alpha 90\n"
          "_cell.angle_beta 90\n_cell.angle_gamma 90\n_space_group.name_H-M_alt 'P -1'\n"
          "loop_\n_atom_site.label\n_atom_site.type_symbol\n_atom_site.fract_x\n_atom_site.fract_y\n"
          "_atom_site.fract_z\n_atom_site.U_iso_or_equiv\nCu1 Cu 0.1 0.2 0.3 0.01\n");
    LTMD_Messages::Recorded_Boxes.clear();
    Editor::Shell_Part().File_State.Job_Code = Code("dotted");
    Editor::Import_Cif_Structure(Process_Job);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Phase[0].Space_Group_Symbol, "P -1");
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].Direct_Cell[2], 6.0f);
    ASSERT_EQ(Phase[0].Nat, 1);
    EXPECT_EQ(Atom[0].Typ, "Cu");
    EXPECT_FLOAT_EQ(Atom[0].Param[2], 0.3f);

    // Two structures: the first is imported and the second is told.
    Write("two.cif", "data_a\n" + cell + group + table + "Cu1 0.1 0.2 0.3\n" + "data_b\n" + cell + group + table +
                         "O1 0.1 0.2 0.3\nO2 0.4 0.5 0.6\n");
    LTMD_Messages::Recorded_Boxes.clear();
    Editor::Shell_Part().File_State.Job_Code = Code("two");
    Editor::Import_Cif_Structure(Process_Job);
    EXPECT_EQ(Errors(), std::vector<std::string>{"The CIF file " + Code("two") +
                                                 ".cif holds 2 structures: the first (data_a) is imported, the "
                                                 "others are not."});
    ASSERT_EQ(Phase[0].Nat, 1);
    EXPECT_EQ(Atom[0].Atom, "Cu1");

    // More atoms than a control file holds: the first ones are kept and the cut is told.
    std::string many = "data_m\n" + cell + group + table;
    const int n = Editor::Editor_Max_Atoms + 5;
    for (int i = 0; i < n; ++i) many += "C" + std::to_string(i) + " 0.1 0.2 0.3\n";
    Write("many.cif", many);
    LTMD_Messages::Recorded_Boxes.clear();
    Editor::Shell_Part().File_State.Job_Code = Code("many");
    Editor::Import_Cif_Structure(Process_Job);
    EXPECT_EQ(Errors(), std::vector<std::string>{"The file " + Code("many") + ".cif holds " + std::to_string(n) +
                                                 " atoms: the first " + std::to_string(Editor::Editor_Max_Atoms) +
                                                 " are kept, the most a control file holds."});
    EXPECT_EQ(Phase[0].Nat, Editor::Editor_Max_Atoms);
}

// A SHELXL file with thirteen FVAR values on two lines and one SFAC line per element: every atom
// is imported with its element and its decoded codes.
TEST_F(Import_Test, Shelx_Free_Variables_Beyond_Ten_And_Sfac_Lines_Keep_Every_Atom) {
    Write("fv.ins",
          "TITL fv\nCELL 0.71073 5.0 6.0 7.0 90 90 90\nLATT -1\nSFAC C\nSFAC H\nSFAC O\nUNIT 1 1 1\n"
          "FVAR 1.0 0.11 0.12 0.13 0.14 0.15 0.16\nFVAR 0.17 0.18 0.19 0.20 0.21 0.22\n"
          "C1 1 0.1 0.2 0.3 131.0 10.05\n"
          "H1 2 0.1 0.2 0.4 11.0 -1.2\n"
          "H2 2 0.1 0.2 0.5 11.0 -1.5\n"
          "O1 3 0.1 9.75 0.6 -21.0 31.0\n"
          "HKLF 4\nEND\n");
    Editor::Shell_Part().File_State.Job_Code = Code("fv");
    Editor::Import_Shelx_Structure(Process_Job);
    EXPECT_TRUE(Errors().empty());
    ASSERT_EQ(Phase[0].Nat, 4);
    const double b = 8.0 * M_PI * M_PI;
    struct Row {
        const char* label;
        const char* type;
        float y, occ;
        double u;
    };
    const Row rows[] = {{"C1", "C", 0.2f, 0.22f, 0.05},
                        {"H1", "H", 0.2f, 1.0f, 1.2 * 0.05},
                        {"H2", "H", 0.2f, 1.0f, 1.5 * 0.05},  // past H1 to C1
                        {"O1", "O", -0.25f, 0.89f, 0.12}};
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(rows[j].label);
        EXPECT_EQ(Atom[j].Atom, rows[j].label);
        EXPECT_EQ(Atom[j].Typ, rows[j].type);
        EXPECT_NEAR(Atom[j].Param[1], rows[j].y, 1e-6);
        EXPECT_NEAR(Atom[j].Param[4], rows[j].occ, 1e-6);
        EXPECT_NEAR(Atom[j].Param[3], b * rows[j].u, 1e-4);
    }
}

TEST_F(Import_Test, Cif_Occupancy_Follows_The_Site_And_Types_Lose_Charges) {
    Write("mmm.cif",
          "data_test\n"
          "_publ_section_title 'Orthorhombic test'\n"
          "_cell_length_a 4.0\n_cell_length_b 5.0\n_cell_length_c 6.0\n"
          "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
          "_symmetry_space_group_name_H-M 'P m m m'\n"
          "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
          "_atom_site_fract_z\n_atom_site_occupancy\n_atom_site_U_iso_or_equiv\n"
          "Fe1 Fe3+ 0.2 0.3 0.0 1.0 0.01\n"
          "O1 O2- 0.1 0.2 0.3 0.5 0.02\n"
          "\n");
    Editor::Shell_Part().File_State.Job_Code = Code("mmm");
    Editor::Import_Cif_Structure(Process_Job);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Job.Title, "COMM Orthorhombic test");
    EXPECT_EQ(Phase[0].Space_Group_Symbol, "P m m m");
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].Direct_Cell[1], 5.0f);
    ASSERT_EQ(Phase[0].Nat, 2);
    EXPECT_EQ(Atom[0].Typ, "Fe");
    EXPECT_EQ(Atom[1].Typ, "O");
    // (0.2, 0.3, 0) lies on a mirror: multiplicity 4 of 8.
    EXPECT_FLOAT_EQ(Atom[0].Param[4], 0.5f);
    EXPECT_FLOAT_EQ(Atom[1].Param[4], 0.5f);
    EXPECT_NEAR(Atom[0].Param[3], 8.0 * M_PI * M_PI * 0.01, 1e-4);
    EXPECT_EQ(Atom[0].N_t, 0);
}

TEST_F(Import_Test, Cif_Without_Symbols_Builds_The_Group_From_Its_Operators) {
    Write("ops.cif",
          "data_ops\n_cell_length_a 4.0\n_cell_length_b 5.0\n_cell_length_c 6.0\n"
          "_cell_angle_alpha 80\n_cell_angle_beta 85\n_cell_angle_gamma 95\n"
          "loop_\n_symmetry_equiv_pos_as_xyz\n'x,y,z'\n'-x,-y,-z'\n\n"
          "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
          "_atom_site_B_iso_or_equiv\nCu1 0.1 0.2 0.3 1.5\n\n");
    Editor::Shell_Part().File_State.Job_Code = Code("ops");
    Editor::Import_Cif_Structure(Process_Job);
    EXPECT_EQ(Phase[0].Space_Group_Symbol, "P -1");
    ASSERT_EQ(Phase[0].Nat, 1);
    EXPECT_EQ(Atom[0].Typ, "Cu");
    EXPECT_FLOAT_EQ(Atom[0].Param[4], 1.0f);
    EXPECT_FLOAT_EQ(Atom[0].Param[3], 1.5f);  // the file's B

    // The same file without its operators is not imported as P 1: the model stays as it was.
    Write("nosym.cif",
          "data_ops\n_cell_length_a 4.0\n_cell_length_b 5.0\n_cell_length_c 6.0\n"
          "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
          "Cu1 0.1 0.2 0.3\n\n");
    Phase[0].Space_Group_Symbol = "kept";
    Editor::Shell_Part().File_State.Job_Code = Code("nosym");
    Editor::Import_Cif_Structure(Process_Job);
    EXPECT_EQ(Errors(), std::vector<std::string>{"No space group could be built from the CIF file: => No Space "
                                                 "Group/No Symmetry information in this file "});
    EXPECT_EQ(Phase[0].Space_Group_Symbol, "kept");
}

TEST_F(Import_Test, Lmk_Atom_Lines_By_Their_Numbers) {
    Write("keys.lmk",
          "Title  Keyword structure\n"
          "Cell 5.1 5.2 5.3 90 90 120\n"
          "Spgr P 63/m m c\n"
          "Atom A1 Fe 0.1 0.2 0.3\n"
          "Atom A2 O 0 0 0 0.5 0.25\n"
          "Atom A3 N 0.1 0.2\n"
          "Atom A4 C 0.5 0.5 0.5 2.5\n"
          "Atom A5 Cu 0.1 1e39 0.3\n"
          "Atom A6 Cu 0.1 0.2 0.3 -1e39\n");
    Phase[0].Phase_Name = "name of the reset";
    Editor::Import_Lmk_Structure(Process_Job, Code("keys.lmk"));
    // A number single precision cannot hold (read as infinite) leaves its line out, told.
    EXPECT_EQ(Errors(), std::vector<std::string>{"Atom lines of " + Code("keys.lmk") +
                                                 " with a number single precision cannot hold were not read: A5, A6"});
    EXPECT_EQ(Job.Title, "COMM Keyword structure");
    EXPECT_EQ(Phase[0].Space_Group_Symbol, "P 63/m m c");
    EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].Direct_Cell[5], 120.0f);
    ASSERT_EQ(Phase[0].Nat, 3);
    // The occupancy read (1 when not given) is the filled fraction of the site; the control file
    // holds it times the site multiplicity over 24, cctbx's multiplicities of these points in
    // P 63/m m c being 12, 2 and 6.
    struct Expected {
        const char* label;
        const char* type;
        float biso, occ;
    } atoms[] = {{"A1", "Fe", 1.0f, 12.0f / 24.0f}, {"A2", "O", 0.5f, 0.25f * 2.0f / 24.0f}, {"A4", "C", 2.5f, 6.0f / 24.0f}};
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(Atom[std::size_t(j)].Atom, atoms[j].label);
        EXPECT_EQ(Atom[std::size_t(j)].Typ, atoms[j].type);
        EXPECT_FLOAT_EQ(Atom[std::size_t(j)].Param[3], atoms[j].biso);
        EXPECT_FLOAT_EQ(Atom[std::size_t(j)].Param[4], atoms[j].occ);
    }
}

TEST_F(Import_Test, Lmk_Cell_Needs_Six_Numbers) {
    for (const char* cell : {"Cell 5 5 5 90 90 90 1\n", "Cell 5 5 5\n", "Nothing here\n", "Cell 5 5 1e39 90 90 90\n"}) {
        LTMD_Messages::Recorded_Boxes.clear();
        Write("bad.lmk", std::string("Title bad cell\n") + cell + "Atom A1 Fe 0 0 0\n");
        Editor::Import_Lmk_Structure(Process_Job, Code("bad.lmk"));
        EXPECT_EQ(Errors(), std::vector<std::string>{"Cannot read Cell parameters!"}) << cell;
        EXPECT_EQ(Job.Title, "COMM bad cell");
        EXPECT_EQ(Phase[0].Nat, 0) << cell;
    }
}

// A keyword opens its line: a title naming the cell or the atoms, an atom labelled "Cell1" or a
// space group called "spgr" in a title is none of those lines. The file of the first case is laid
// out as the calculator's LMK export writes it (upper-case keywords, TITL line).
TEST_F(Import_Test, Lmk_Keywords_Inside_Other_Lines_Are_Not_Taken) {
    Write("words.lmk",
          "TITLE Unit cell and atoms of corundum, spgr R -3 c\n"
          "! cell 1 1 1 90 90 90 in a comment\n"
          "ATOM Cell1 Al 0.0 0.0 0.35216 0.3\n"
          "CELL   4.7602   4.7602  12.9933   90.000   90.000  120.000\n"
          "SPGR R -3 c\n"
          "ATOM O1 O 0.30624 0.0 0.25 0.35\n"
          "REMARK atom positions 1 2 3 from the CIF\n");
    Editor::Import_Lmk_Structure(Process_Job, Code("words.lmk"));
    EXPECT_TRUE(Errors().empty()) << Errors().front();
    EXPECT_EQ(Job.Title, "COMM Unit cell and atoms of corundum, spgr R -3 c");
    const float expected[6] = {4.7602f, 4.7602f, 12.9933f, 90.0f, 90.0f, 120.0f};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(Per_Pattern_Block[0].Phase[0].Direct_Cell[std::size_t(i)], expected[i]);
    EXPECT_EQ(Phase[0].Space_Group_Symbol, "R -3 c");
    ASSERT_EQ(Phase[0].Nat, 2);
    EXPECT_EQ(Atom[0].Atom, "Cell1");
    EXPECT_FLOAT_EQ(Atom[0].Param[2], 0.35216f);
    EXPECT_EQ(Atom[1].Atom, "O1");
    EXPECT_FLOAT_EQ(Atom[1].Param[3], 0.35f);
    // Full sites (no occupancy given) on the refinement's scale: Al on 12c and O on 18e of the
    // 36 general positions (cctbx's multiplicities), the Al2O3 of the cell's Z = 6.
    EXPECT_FLOAT_EQ(Atom[0].Param[4], 12.0f / 36.0f);
    EXPECT_FLOAT_EQ(Atom[1].Param[4], 18.0f / 36.0f);
}

// CIFs written by gemmi (scripts/formats/cif_fixtures.py) with what cctbx read from them: the
// group's number and order and each site's multiplicity give the occupancy on the refinement's
// scale, occupancy x multiplicity / order.
TEST_F(Import_Test, Cif_Files_Of_An_Independent_Writer) {
    const std::filesystem::path data = std::filesystem::path(REFINORA_RCF_DATA).parent_path().parent_path() / "formats/data/cif";
    for (const char* stem : {"gemmi_hexagonal_hall", "gemmi_ions_partial", "gemmi_quoted_text", "gemmi_compact_pnma",
                             "gemmi_compact_alt"}) {
        SCOPED_TRACE(stem);
        std::filesystem::copy_file(data / (std::string(stem) + ".cif"), dir.path() / (std::string(stem) + ".cif"),
                                   std::filesystem::copy_options::overwrite_existing);
        std::ifstream expected(data / (std::string(stem) + ".expected"));
        std::array<float, 6> cell{};
        int it = 0, order = 0;
        struct Site {
            std::string label, type;
            float x, y, z, occ, u;
            int m;
        };
        std::vector<Site> sites;
        for (std::string line; std::getline(expected, line);) {
            std::istringstream in(line);
            std::string key;
            in >> key;
            if (key == "cell") for (float& v : cell) in >> v;
            if (key == "group") in >> it >> order;
            if (key == "atom") {
                Site s;
                in >> s.label >> s.type >> s.x >> s.y >> s.z >> s.occ >> s.u >> s.m;
                sites.push_back(s);
            }
        }
        ASSERT_GT(order, 0);
        Reset_Model_Defaults(Process_Job);
        Editor::Shell_Part().File_State.Job_Code = Code(stem);
        Editor::Import_Cif_Structure(Process_Job);
        EXPECT_TRUE(Errors().empty());
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(Per_Pattern_Block[0].Phase[0].Direct_Cell[std::size_t(i)], cell[std::size_t(i)], 1e-4);
        LTMD_Space_Group_Operations::Symmetry_Group_Type group{};
        LTMD_Space_Group_Operations::Set_SpaceGroup(Phase[0].Space_Group_Symbol, group);
        EXPECT_EQ(group.IT_Number, it) << Phase[0].Space_Group_Symbol;
        ASSERT_EQ(Phase[0].Nat, int(sites.size()));
        for (std::size_t j = 0; j < sites.size(); ++j) {
            const Site& s = sites[j];
            const Atom_Record& a = Atom[j];
            EXPECT_EQ(a.Atom, s.label);
            EXPECT_EQ(a.Typ, s.type.substr(0, s.type.find_first_of("0123456789+-")));
            EXPECT_NEAR(a.Param[0], s.x, 1e-5);
            EXPECT_NEAR(a.Param[1], s.y, 1e-5);
            EXPECT_NEAR(a.Param[2], s.z, 1e-5);
            EXPECT_NEAR(a.Param[4], s.occ * float(s.m) / float(order), 1e-5) << s.label;
            EXPECT_NEAR(a.Param[3], 8.0 * M_PI * M_PI * s.u, 1e-3) << s.label;
            EXPECT_EQ(a.N_t, 0);
        }
    }
}

// Malformed files of every importer: nothing crashes, the model stays within its limits, and an
// import either replaces the model with one phase or leaves it alone.
TEST_F(Import_Test, Malformed_Files_Are_Read_Within_The_Limits) {
    std::string many_shelx = "TITL many\nCELL 1.0 30 30 30 90 90 90\nSFAC C\nFVAR 1.0\n";
    std::string many_lmk = "title many\ncell 30 30 30 90 90 90\nspgr P 1\n";
    std::string many_cif = "data_m\n_cell_length_a 30\n_cell_length_b 30\n_cell_length_c 30\n"
                           "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
                           "_atom_site_fract_y\n_atom_site_fract_z\n";
    for (int i = 0; i < 900; ++i) {
        const std::string x = std::to_string(0.001 * i);
        many_shelx += "C" + std::to_string(i) + " 1 " + x + " 0.1 0.1 11.0 0.02\n";
        many_lmk += "atom C" + std::to_string(i) + " C " + x + " 0.1 0.1\n";
        many_cif += "C" + std::to_string(i) + " " + x + " 0.1 0.1\n";
    }
    static const char junk_bytes[] = "\x01\xff\x00" "CELL\x7f\n\xfe\xfd atom \x00 1 2 3\n";
    const std::string junk(junk_bytes, sizeof junk_bytes - 1);
    struct Case {
        const char* name;  // job code and extension
        std::string text;
        bool imported;
    } cases[] = {
        {"t1.ins", "", false},
        // Without a CELL line of seven numbers there is no cell: the file is not imported.
        {"t2.ins", junk, false},
        {"t3.ins", "TITL cut\nCELL 1.0 5 5", false},
        {"t7.ins", "TITL huge\nCELL 1.0 5 5 1e39 90 90 90\nSFAC C\nC1 1 0.1 0.1 0.1 11.0 0.02\n", false},
        {"t4.ins", "TITL u\nCELL 1.0 5 5 5 90 90 90\nSFAC C\nFVAR 1.0\nC1 9 0.1 0.1 0.1 11.0 0.02\n", true},
        {"t5.ins", "TITL o\nCELL 1.0 5 5 5 90 90 90\nSFAC C\nFVAR 1.0 0.5\nC1 1 0.1 0.1 0.1 31.0 0.02\n", true},
        {"t6.ins", many_shelx, true},
        // A CIF that gives no symmetry is not imported.
        {"t1.cif", junk, false},
        {"t2.cif", "data_x\n_cell_length_a 5\nloop_\n_atom_site_label\n_atom_site_fract_x\nA 0.1", false},
        // Nor one without its cell lengths b and c.
        {"t4.cif", "data_x\n_cell_length_a 5\n_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n"
                   "_atom_site_fract_x\nA 0.1", false},
        {"t3.cif", many_cif, true},
        {"t1.lmk", junk, true},
        {"t2.lmk", many_lmk, true},
        {"t3.lmk", "cell 0 0 0 0 0 0\natom A B 1 2 3\n", true},
    };
    for (const auto& c : cases) {
        Reset_Model_Defaults(Process_Job);
        Job.Nph = 3;
        Write(c.name, c.text);
        const std::string name = c.name;
        const std::string code = Code(name.substr(0, name.find('.')));
        const std::string extension = name.substr(name.find('.'));
        Editor::Shell_Part().File_State.Job_Code = code;
        if (extension == ".ins") Editor::Import_Shelx_Structure(Process_Job);
        if (extension == ".cif") Editor::Import_Cif_Structure(Process_Job);
        if (extension == ".lmk") Editor::Import_Lmk_Structure(Process_Job, Code(name));
        EXPECT_EQ(Job.Nph, c.imported ? 1 : 3) << name;
        EXPECT_GE(Phase[0].Nat, 0) << name;
        EXPECT_LE(Phase[0].Nat, 830) << name;
    }
    // The oversized files fill the atom table and stop there, and say so.
    for (const char* name : {"t6.ins", "t3.cif", "t2.lmk"}) {
        Reset_Model_Defaults(Process_Job);
        LTMD_Messages::Recorded_Boxes.clear();
        const std::string n = name;
        Editor::Shell_Part().File_State.Job_Code = Code(n.substr(0, n.find('.')));
        if (n.ends_with(".ins")) Editor::Import_Shelx_Structure(Process_Job);
        if (n.ends_with(".cif")) Editor::Import_Cif_Structure(Process_Job);
        if (n.ends_with(".lmk")) Editor::Import_Lmk_Structure(Process_Job, Code(n));
        EXPECT_EQ(Phase[0].Nat, 830) << name;
        EXPECT_EQ(Atom[829].Atom, "C829") << name;
        const std::vector<std::string> boxes = Errors();
        EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [](const std::string& t) {
            return t.find(" holds 900 atoms: the first 830 are kept") != std::string::npos;
        })) << name;
    }
}

}  // namespace

namespace {

// One structure with anisotropic atoms on a general position and on an inversion centre, as a
// CIF and as a SHELXL file (scripts/formats/import_fixtures.py), imported, saved and read back
// with the refinement's control-file reader: the betas are cctbx's conversion of the U_ij, the
// anisotropic atoms have Biso 0, the isotropic one 8 pi^2 Uiso, and the structure factors of the
// control file's atoms are cctbx's anisotropic |F|.
struct Import_Expected {
    std::map<std::string, std::array<double, 6>> betas;
    std::map<std::string, double> biso;
    std::vector<std::pair<std::array<int, 3>, double>> fcalc;
};

Import_Expected Read_Import_Expected() {
    Import_Expected e;
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/import_aniso.expected");
    EXPECT_TRUE(in.good());
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind, label;
        words >> kind;
        if (kind == "beta") {
            words >> label;
            for (double& b : e.betas[label]) words >> b;
        } else if (kind == "biso") {
            words >> label >> e.biso[label];
        } else if (kind == "fcalc") {
            std::array<int, 3> h{};
            double f = 0.0;
            words >> h[0] >> h[1] >> h[2] >> f;
            e.fcalc.push_back({h, f});
        }
    }
    return e;
}

// The control file <code>.rcf read by the refinement's reader into the model.
bool Read_Back(const std::string& folder, const std::string& code) {
    Model_Build_Kind = Model_Build::Editor;
    Control_File_Reset_Hook = nullptr;
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    test_support::Reset_Job_Reading_State(code);
    runtime::Close(RCF_Reader::Control_File_Unit);
    bool read = false;
    if (runtime::Open(RCF_Reader::Control_File_Unit, code + ".rcf").ok()) {
        RCF_Reader::Read_RCF_Control_File(Process_Job);
        runtime::Close(RCF_Reader::Control_File_Unit);
        read = LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code == 0;
    }
    Answer_Line_Source = nullptr;
    std::filesystem::current_path(here);
    return read;
}

// The structure factors of phase 1's atoms as the model holds them: betas (N_t 2) with
// exp(-Biso s^2) on top, occupancies on the refinement's scale.
std::vector<float> Model_Structure_Factors(const std::vector<std::pair<std::array<int, 3>, double>>& hkl) {
    namespace SG = LTMD_Space_Group_Operations;
    const auto& d = Per_Pattern_Block[0].Phase[0].Direct_Cell;
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({d[0], d[1], d[2]}, {d[3], d[4], d[5]}, cell);
    SG::Symmetry_Group_Type group;
    SG::Set_SpaceGroup(Phase[0].Space_Group_Symbol, group);
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_Atom_Lists::Allocate_Atom_List(Phase[0].Nat, atoms);
    for (int j = 0; j < Phase[0].Nat; ++j) {
        const Atom_Record& m = Atom[std::size_t(j)];
        auto& a = atoms.Atom[std::size_t(j)];
        a.Label = m.Atom;
        a.Chem_Symbol = a.Scatt_Symbol = m.Typ;
        a.X = {m.Param[0], m.Param[1], m.Param[2]};
        a.Biso = m.Param[3];
        a.Occ = m.Param[4];
        if (m.N_t == 2) {
            a.Thermal_Type = "aniso";
            a.U_Type = "beta";
            for (std::size_t k = 0; k < 6; ++k) a.U[k] = m.Param[12 + k];
        }
    }
    LTMD_REFLECTIONS_UTILITIES::Hkl_Set_Type list;
    for (const auto& [h, f] : hkl) {
        LTMD_REFLECTIONS_UTILITIES::Reflection_Entry_Type r;
        r.Hkl = {h[0], h[1], h[2]};
        r.Mult = 1;
        r.Stl = LTMD_REFLECTIONS_UTILITIES::Sin_Theta_Over_Lambda(r.Hkl, cell);
        list.Ref.push_back(r);
    }
    list.NRef = static_cast<int>(list.Ref.size());
    LTMD_Fcalc::Fcalc_Tables_Ready = false;
    LTMD_Fcalc::Fcalc_Reflection_List(atoms, group, list, "XRA");
    EXPECT_FALSE(LTMD_Fcalc::Fcalc_Error) << LTMD_Fcalc::Fcalc_Error_Message;
    std::vector<float> f;
    for (const auto& r : list.Ref) f.push_back(r.F_Calc);
    return f;
}

TEST_F(Import_Test, Anisotropic_Atoms_Saved_And_Read_Back_Give_Cctbx_Betas_And_Structure_Factors) {
    const Import_Expected e = Read_Import_Expected();
    ASSERT_EQ(e.betas.size(), 3u);
    ASSERT_EQ(e.biso.size(), 1u);
    ASSERT_FALSE(e.fcalc.empty());
    for (const char* extension : {".cif", ".ins"}) {
        SCOPED_TRACE(extension);
        std::filesystem::copy_file(std::string(REFINORA_TEST_DATA) + "/import_aniso" + extension,
                                   dir.path() / (std::string("import_aniso") + extension),
                                   std::filesystem::copy_options::overwrite_existing);
        Reset_Model_Defaults(Process_Job);
        LTMD_Messages::Recorded_Boxes.clear();
        Editor::Shell_Part().File_State.Job_Code = Code("import_aniso");
        if (std::string(extension) == ".cif")
            Editor::Import_Cif_Structure(Process_Job);
        else
            Editor::Import_Shelx_Structure(Process_Job);
        ASSERT_TRUE(Errors().empty()) << Errors().front();
        ASSERT_EQ(Editor::Write_Model_To_Control_File(Process_Job, Code("import_aniso")), "");
        std::filesystem::remove(dir.path() / (std::string("import_aniso") + extension));
        Reset_Model_Defaults(Process_Job);
        ASSERT_TRUE(Read_Back(dir.path().string(), "import_aniso"));

        ASSERT_EQ(Phase[0].Nat, 4);
        for (int j = 0; j < Phase[0].Nat; ++j) {
            const Atom_Record& a = Atom[std::size_t(j)];
            SCOPED_TRACE(a.Atom);
            if (const auto b = e.betas.find(a.Atom); b != e.betas.end()) {
                EXPECT_EQ(a.N_t, 2);
                EXPECT_EQ(a.Param[3], 0.0f);
                // The control file holds the betas with five decimals.
                for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(a.Param[12 + k], b->second[k], 6e-6) << k;
            } else {
                ASSERT_EQ(e.biso.count(a.Atom), 1u);
                EXPECT_EQ(a.N_t, 0);
                EXPECT_NEAR(a.Param[3], e.biso.at(a.Atom), 1e-4);
            }
        }
        const std::vector<float> f = Model_Structure_Factors(e.fcalc);
        for (std::size_t r = 0; r < e.fcalc.size(); ++r) {
            const auto& [h, want] = e.fcalc[r];
            EXPECT_NEAR(f[r], want, 2e-3 * want + 0.02) << h[0] << " " << h[1] << " " << h[2];
        }
    }
}

}  // namespace
