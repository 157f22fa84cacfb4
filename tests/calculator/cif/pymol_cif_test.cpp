// The PyMOL CIF: its name from the structure file and its kind, its frame around the three
// blocks, and the CIF output it steps aside for. The written file matches pymol_sample.cif,
// which check_written_cif.py reads with gemmi's strict parser; REFINORA_WRITE_CIF_SAMPLE=1
// rewrites it.
#include "calculator/cif/pymol_cif.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/cif/cif_actions.hpp"
#include "calculator/cif/cif_output.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/keyword_loop.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/support/cif_read_back.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Calculator;
using Lines = std::vector<std::string>;

const std::string Hashes(55, '#');

class PymolCif : public ::testing::Test {
  protected:
    Calculator_Test::Scratch_Folder folder;
    void SetUp() override {
        VERNADIN_INIT();
        Shared_State().COMMAND_LINE_FLAGS = Command_Line_Flags{};
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};  // nor the group an earlier test set
        Install_Cif_Actions();
        auto& c = Shared_State().CELL_AND_BEAM_DATA;
        c.PARAM = {7.1234f, 10.5f, 12.25f, 90.0f, 101.5f, 90.0f};
        c.PARAM_ESD = {0.0012f, 0.002f, 0.0f, 0.0f, 0.01f, 0.0f};
        c.CELL_VOLUME = 897.654f;
        c.CELL_VOLUME_ESD = 0.3f;
        LTMD_Space_Group_Operations::Set_SpaceGroup("P 1 21/c 1", Shared_State().SYMMETRY_DATA.SPG);
        Shared_State().SYMMETRY_DATA.SYMM_OP_count = 0;  // the operators come from the group
        auto& a = Shared_State().ATOM_LIST_DATA;
        a.atom_count = 3;
        const char* labels[] = {"Cu1", "O1", "N12A"};
        const char* types[] = {"Cu", "O", "N"};
        for (std::size_t i = 0; i < 3; ++i) {
            a.ATOM_LABEL[i] = labels[i];
            a.ATOM_TYP[i] = types[i];
            a.ATOM_COORD[i] = {0.1f * static_cast<float>(i + 1), 0.25f, 0.5f - 0.125f * static_cast<float>(i)};
        }
        Shared_State().CIF_PARAMETER.sample_ID = "sample";
    }
};

TEST_F(PymolCif, NameFromTheStructureFileAndItsKind) {
    struct Case {
        std::string input, kind, name;
    };
    for (const Case& c : std::vector<Case>{
             {"struct.res", "res", "struct_res_pml.CIF"},
             {"mystructure.cif", "cif", "mystructure_cif_pml.CIF"},
             {".cif", "cif", "_cif_pml.CIF"},
             {"x.cif", "cif      ", "x_cif_pml.CIF"},               // the kind without trailing blanks
             {"./data/x.y.cif", "cif", "./data/x.y_cif_pml.CIF"},   // the last "." of the file name
             {"../run.2/model", "ins", "../run.2/model_ins_pml.CIF"},  // a folder's "." is no extension
             {"C:\\runs\\model.ins", "ins", "C:\\runs\\model_ins_pml.CIF"},
         })
        EXPECT_EQ(Pymol_File_Name(c.input, c.kind), c.name) << c.input;
}

TEST_F(PymolCif, MatchesTheSampleCheckedByGemmi) {
    Shared_State().ACTIONS.CREATE_CIF_PYMOL_FILE("x.cif", "cif");
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.PYMOL_CIF_FILE_NAME, "x_cif_pml.CIF");
    const Lines lines = Calculator_Test::Read_Lines("x_cif_pml.CIF");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), Hashes);
    EXPECT_EQ(lines[1], "data_sample");
    EXPECT_EQ(lines[lines.size() - 3], "");
    EXPECT_EQ(lines[lines.size() - 2], "#END");
    EXPECT_EQ(lines.back(), Hashes);
    EXPECT_FALSE(runtime::Is_Connected(CIF_OUTPUT_UNIT));
    const std::filesystem::path sample = std::filesystem::path(REFINORA_TEST_DATA) / "pymol_sample.cif";
    if (const char* update = std::getenv("REFINORA_WRITE_CIF_SAMPLE"); update && std::string(update) == "1") {
        std::filesystem::copy_file("x_cif_pml.CIF", sample, std::filesystem::copy_options::overwrite_existing);
        GTEST_SKIP() << "sample rewritten";
    }
    EXPECT_EQ(lines, Calculator_Test::Read_Lines(sample));

    // gemmi and cctbx read the cell, the group and the atoms back.
    test_support::Cif_Read_Back structure;
    structure.cell = {7.1234, 10.5, 12.25, 90.0, 101.5, 90.0};
    for (int k = 0; k < Shared_State().SYMMETRY_DATA.SPG.Multiplicity; ++k)
        structure.operators.push_back(Shared_State().SYMMETRY_DATA.SPG.SYMOPSYMB[static_cast<std::size_t>(k)]);
    const auto& a = Shared_State().ATOM_LIST_DATA;
    for (std::size_t i = 0; i < 3; ++i)
        structure.atoms.push_back({a.ATOM_LABEL[i], a.ATOM_COORD[i][0], a.ATOM_COORD[i][1], a.ATOM_COORD[i][2], {}});
    const auto read_back = test_support::Check_Cif_Read_Back(std::filesystem::absolute("x_cif_pml.CIF"), structure);
    EXPECT_EQ(read_back.status, 0) << read_back.output;
}

// The block names the structure just read: a CIF by its own block (the sample identifier), any
// other file by its stem, whatever identifier an earlier CIF left.
TEST_F(PymolCif, BlockNameAndEmptyStructure) {
    struct Case {
        std::string sample_id, kind, block;
    };
    for (const Case& c : std::vector<Case>{{"?", "cif", "data_model"},
                                           {"", "cif", "data_model"},
                                           {"my sample", "cif", "data_my_sample"},
                                           {"my sample", "ins", "data_model"},
                                           {"?", "ins", "data_model"}}) {
        Shared_State().CIF_PARAMETER.sample_ID = c.sample_id;
        CREATE_CIF_PYMOL_FILE("model." + c.kind, c.kind);
        EXPECT_EQ(Calculator_Test::Read_Lines("model_" + c.kind + "_pml.CIF").at(1), c.block) << c.sample_id << " " << c.kind;
    }
    // No atoms and no group: the frame with the cell, and no loop without rows.
    Shared_State().ATOM_LIST_DATA.atom_count = 0;
    Shared_State().SYMMETRY_DATA.SPG = {};
    Shared_State().SYMMETRY_DATA.SYMM_OP_count = 0;
    CREATE_CIF_PYMOL_FILE("model.ins", "ins");
    const Lines lines = Calculator_Test::Read_Lines("model_ins_pml.CIF");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "loop_"), 0);
    EXPECT_EQ(lines.back(), Hashes);
}

TEST_F(PymolCif, TheCifOutputOfTheRunIsKept) {
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    ASSERT_TRUE(runtime::Open(CIF_OUTPUT_UNIT, "vernadin.cif", options).ok());
    WRITE_CIF(CIF_OUTPUT_UNIT, "data_vernadin");
    CREATE_CIF_PYMOL_FILE("x.res", "res");
    ASSERT_TRUE(runtime::Is_Connected(CIF_OUTPUT_UNIT));
    WRITE_CIF(CIF_OUTPUT_UNIT, "_cell_length_a 5.0");
    (void)runtime::Close(CIF_OUTPUT_UNIT);
    EXPECT_EQ(Calculator_Test::Read_Lines("vernadin.cif"), (Lines{"data_vernadin", "_cell_length_a 5.0"}));
    EXPECT_EQ(Calculator_Test::Read_Lines("x_res_pml.CIF").at(1), "data_x");
}

TEST_F(PymolCif, AFileThatCannotBeWrittenIsReported) {
    // "sub" is a file, not a folder: the temporary file cannot be made in it.
    Calculator_Test::Write_File("sub", "a file\n");
    testing::internal::CaptureStdout();
    CREATE_CIF_PYMOL_FILE("sub/x.cif", "cif");
    const std::string screen = testing::internal::GetCapturedStdout();
    EXPECT_NE(screen.find("sub/x_cif_pml.CIF CIF file for Pymol could not be written."), std::string::npos) << screen;
    EXPECT_EQ(Calculator_Test::Read_File("sub"), "a file\n");
}

}  // namespace
