// The CIF import: a CIF file turned into a new input file through the library's CIF reader and
// LMK writer, read back as a job; CIF files the reader refuses write nothing.
#include "tools/nexalogui/job/input_file.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "job_test_folder.hpp"
#include "library/formats/structure_file_entry.hpp"

namespace {

using namespace Nexalogui;
class NexaloCifImport : public Nexalogui_Test::Job_Folder {};
namespace fs = std::filesystem;

const char* const Perovskite_Cif =
    "data_srtio3\n"
    "_cell_length_a 3.905\n"
    "_cell_length_b 3.905\n"
    "_cell_length_c 3.905\n"
    "_cell_angle_alpha 90\n"
    "_cell_angle_beta 90\n"
    "_cell_angle_gamma 90\n"
    "_symmetry_space_group_name_H-M 'P m -3 m'\n"
    "loop_\n"
    "_atom_site_label\n"
    "_atom_site_type_symbol\n"
    "_atom_site_fract_x\n"
    "_atom_site_fract_y\n"
    "_atom_site_fract_z\n"
    "_atom_site_occupancy\n"
    "_atom_site_B_iso_or_equiv\n"
    "Sr1 Sr2+ 0.0 0.0 0.0 1.0 0.55\n"
    "Ti1 Ti4+ 0.5 0.5 0.5 1.0 0.35\n"
    "O1 O2- 0.5 0.5 0.0 1.0 0.60\n";

TEST_F(NexaloCifImport, ACifBecomesANewInputFileThatReadsBackAsTheJob) {
    test_support::Write_File(root_ / "srtio3.cif", Perovskite_Cif);
    auto& in = Job_Part().Nexalo_Input;
    Reset_Input(in);
    in.code = "srtio3";
    in.file_stem = (root_ / "srtio3").string();
    ASSERT_TRUE(Import_Cif_To_Input_File(in));
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(in.code, "srtio3_lmk");
    EXPECT_EQ(in.file_stem, "srtio3_lmk");
    EXPECT_EQ(in.number_of_atoms, 3);

    const std::vector<std::string> lines = test_support::Read_Lines(root_ / "srtio3_lmk.lmk");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "Title   LMK-file imported from CIF-file:srtio3.cif");
    EXPECT_EQ(lines[lines.size() - 2], "DISTANCE");
    EXPECT_EQ(lines.back(), "DMAX   3.200  0.000");

    // The library's own LMK reader finds the CIF's structure in the new file.
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Space_Group_Operations::Symmetry_Group_Type group;
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_Structure_Files::Read_Crystal_Structure_File("srtio3_lmk.lmk", cell, group, atoms, "LMK");
    ASSERT_FALSE(LTMD_Structure_Files::Structure_File_Error) << LTMD_Structure_Files::Structure_File_Error_Message;
    ASSERT_EQ(atoms.N_Atoms, 3);
    EXPECT_NEAR(cell.Lengths[0], 3.905f, 1e-4f);
    EXPECT_NEAR(atoms.Atom[1].X[0], 0.5f, 1e-5f);
    EXPECT_EQ(group.IT_Number, 221);

    // And the front-end's reader takes it as a job with distances asked for.
    ASSERT_EQ(Load_Input_File(in), Load_Result::Read);
    EXPECT_EQ(in.title, "LMK-file imported from CIF-file:srtio3.cif");
    EXPECT_EQ(in.distances_flag, 1);
    EXPECT_EQ(in.dmax_text, " 3.200 0.000");
    EXPECT_EQ(in.number_of_atoms, 3);
    EXPECT_EQ(in.atom_strings.size(), 3u);
    EXPECT_NE(in.space_group.find("P"), std::string::npos);
}

TEST_F(NexaloCifImport, CifFilesTheReaderRefusesWriteNothing) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        const char* message;  // empty: the library's own
    };
    const Case cases[] = {
        {"missing", nullptr, ""},
        {"empty", "", ""},
        {"junk", "\x01\x02\xff not a cif at all \x7f\n", ""},
        {"truncated", "data_x\n_cell_length_a 3.9\n_cell_length_b", ""},
        {"no atoms",
         "data_x\n_cell_length_a 4\n_cell_length_b 4\n_cell_length_c 4\n_cell_angle_alpha 90\n_cell_angle_beta 90\n"
         "_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n",
         ""},
    };
    for (const Case& c : cases) {
        LTMD_Messages::Reset_Headless_Messages();
        fs::remove(root_ / "x.cif");
        if (c.text) test_support::Write_File(root_ / "x.cif", c.text);
        auto& in = Job_Part().Nexalo_Input;
        Reset_Input(in);
        in.code = "x";
        in.file_stem = "x";
        EXPECT_FALSE(Import_Cif_To_Input_File(in)) << c.name;
        ASSERT_EQ(Errors().size(), 1u) << c.name;
        EXPECT_FALSE(Errors()[0].empty()) << c.name;
        if (*c.message) {
            EXPECT_EQ(Errors()[0], c.message) << c.name;
        }
        EXPECT_EQ(in.code, "x") << c.name;
        EXPECT_EQ(in.file_stem, "x") << c.name;
        EXPECT_FALSE(fs::exists(root_ / "x_lmk.lmk")) << c.name;
    }
}

// An imported CIF with anisotropic atoms: writing the job again (as every Run does) keeps each
// atom's anisotropic line right after its own atom line, where the structure reader takes it;
// an atom taken out of the job takes its line with it instead of passing it to another atom.
TEST_F(NexaloCifImport, AnisotropicAtomsKeepTheirParametersWhenTheJobIsWritten) {
    test_support::Write_File(root_ / "aniso.cif",
                             "data_aniso\n_cell_length_a 7.354\n_cell_length_b 5.912\n_cell_length_c 9.871\n"
                             "_cell_angle_alpha 90\n_cell_angle_beta 104.27\n_cell_angle_gamma 90\n"
                             "_symmetry_space_group_name_H-M 'P 1 21/c 1'\n"
                             "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                             "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n"
                             "_atom_site_adp_type\n"
                             "C1 C 0.1273 0.2219 0.3561 0.024 Uani\nO1 O 0.3841 0.0719 0.1932 0.033 Uani\n"
                             "H1 H 0.211 0.301 0.402 0.035 Uiso\nN1 N 0.8127 0.4411 0.0672 0.020 Uani\n"
                             "loop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n_atom_site_aniso_U_22\n"
                             "_atom_site_aniso_U_33\n_atom_site_aniso_U_12\n_atom_site_aniso_U_13\n_atom_site_aniso_U_23\n"
                             "C1 0.0245 0.0187 0.0254 0.0006 0.0122 -0.0023\n"
                             "O1 0.0352 0.0277 0.0339 -0.0036 0.0182 0.0015\n"
                             "N1 0.0208 0.0201 0.0176 0.0005 0.0086 0.0007\n");
    using Atoms = LTMD_Atom_Lists::Site_Atom_List_Type;
    const auto read = [](const std::string& file) {
        LTMD_Unit_Cell::Cell_Type cell;
        LTMD_Space_Group_Operations::Symmetry_Group_Type group;
        Atoms atoms;
        LTMD_Structure_Files::Read_Crystal_Structure_File(file, cell, group, atoms, "LMK");
        EXPECT_FALSE(LTMD_Structure_Files::Structure_File_Error) << LTMD_Structure_Files::Structure_File_Error_Message;
        return atoms;
    };
    const auto expect_same_atom = [](const Atoms& got, int at, const Atoms& imported, int from) {
        SCOPED_TRACE(imported.Atom[std::size_t(from)].Label);
        const auto& a = got.Atom[std::size_t(at)];
        const auto& b = imported.Atom[std::size_t(from)];
        EXPECT_EQ(a.Label, b.Label);
        EXPECT_EQ(a.Thermal_Type, b.Thermal_Type);
        for (std::size_t k = 0; k < 6; ++k) EXPECT_NEAR(a.U[k], b.U[k], 1e-5f) << k;
        EXPECT_NEAR(a.Biso, b.Biso, 1e-4f);
    };
    auto& in = Job_Part().Nexalo_Input;
    Reset_Input(in);
    in.code = "aniso";
    in.file_stem = "aniso";
    ASSERT_TRUE(Import_Cif_To_Input_File(in));
    const Atoms imported = read("aniso_lmk.lmk");
    ASSERT_EQ(imported.N_Atoms, 4);
    ASSERT_EQ(imported.Atom[0].Thermal_Type, "aniso");
    ASSERT_EQ(imported.Atom[2].Thermal_Type, "isotr");

    ASSERT_EQ(Load_Input_File(in), Load_Result::Read);
    ASSERT_EQ(Write_Input_Lines("aniso_lmk.lmk", in), "");
    const Atoms rewritten = read("aniso_lmk.lmk");
    ASSERT_EQ(rewritten.N_Atoms, 4);
    for (int i = 0; i < 4; ++i) expect_same_atom(rewritten, i, imported, i);
    // Written again, the file stays as it is. (The imported file has no TOL line: the first
    // write puts the default tolerance, which the reader gives back with three decimals.)
    ASSERT_EQ(Load_Input_File(in), Load_Result::Read);
    ASSERT_EQ(Write_Input_Lines("aniso_lmk.lmk", in), "");
    const std::vector<std::string> once = test_support::Read_Lines(root_ / "aniso_lmk.lmk");
    ASSERT_EQ(Load_Input_File(in), Load_Result::Read);
    ASSERT_EQ(Write_Input_Lines("aniso_lmk.lmk", in), "");
    EXPECT_EQ(test_support::Read_Lines(root_ / "aniso_lmk.lmk"), once);

    // O1 taken out of the job: its anisotropic line goes too, the others stay with their atoms.
    in.atom_strings.erase(in.atom_strings.begin() + 1);
    in.number_of_atoms = 3;
    ASSERT_EQ(Write_Input_Lines("aniso_lmk.lmk", in), "");
    const Atoms fewer = read("aniso_lmk.lmk");
    ASSERT_EQ(fewer.N_Atoms, 3);
    expect_same_atom(fewer, 0, imported, 0);
    expect_same_atom(fewer, 1, imported, 2);
    expect_same_atom(fewer, 2, imported, 3);
    int beta_lines = 0;
    for (const std::string& line : test_support::Read_Lines(root_ / "aniso_lmk.lmk"))
        if (line.starts_with("Beta")) ++beta_lines;
    EXPECT_EQ(beta_lines, 2);
}

}  // namespace
