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

}  // namespace
