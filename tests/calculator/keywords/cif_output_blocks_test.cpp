// The pieces of the session's CIF output: an item named twice in a data block begins a new one.
#include "calculator/keywords/cif_output_blocks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculator/keywords/keyword_loop.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Lines = std::vector<std::string>;

class CifOutputBlocks : public ::testing::Test {
  protected:
    Calculator_Test::Scratch_Folder folder;
    void TearDown() override { (void)runtime::Close(CIF_OUTPUT_UNIT); }
    static void Open(const std::string& name) {
        (void)runtime::Close(CIF_OUTPUT_UNIT);
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        ASSERT_TRUE(runtime::Open(CIF_OUTPUT_UNIT, name, options).ok());
        (void)runtime::Write_Line(CIF_OUTPUT_UNIT, "data_x");
        Begin_Cif_Output_Block();
    }
    static Lines Written(const std::string& name) {
        (void)runtime::Close(CIF_OUTPUT_UNIT);
        return Calculator_Test::Read_Lines(name);
    }
};

TEST_F(CifOutputBlocks, AnItemNamedAgainBeginsANewDataBlock) {
    Open("my job.cif");
    Write_Cif_Output_Piece(Lines{"_cell_length_a 5.0", "loop_", "  _geom_bond_atom_site_label_1", "C1"});
    // Items of a text field and values are no item names; other items join the block.
    Write_Cif_Output_Piece(Lines{"_publ_section_comment", ";", "_cell_length_a is in a text", ";", "_cell_length_b 6"});
    // Case aside, the item is the same: a new block, and the next piece joins that one.
    Write_Cif_Output_Piece(Lines{"_Cell_Length_A 5.5"});
    Write_Cif_Output_Piece(Lines{"loop_", "_geom_bond_atom_site_label_1", "C2"});
    Write_Cif_Output_Piece(Lines{"_geom_bond_atom_site_label_1 C3"});
    EXPECT_EQ(Written("my job.cif"),
              (Lines{"data_x", "_cell_length_a 5.0", "loop_", "  _geom_bond_atom_site_label_1", "C1",
                     "_publ_section_comment", ";", "_cell_length_a is in a text", ";", "_cell_length_b 6", "",
                     "data_my_job_2", "_Cell_Length_A 5.5", "loop_", "_geom_bond_atom_site_label_1", "C2", "",
                     "data_my_job_3", "_geom_bond_atom_site_label_1 C3"}));
}

TEST_F(CifOutputBlocks, AFileOpenedAgainStartsWithNoItemAndNoUnitWritesNothing) {
    Open("out.cif");
    Write_Cif_Output_Piece(Lines{"_cell_length_a 5.0"});
    (void)runtime::Close(CIF_OUTPUT_UNIT);
    Write_Cif_Output_Piece(Lines{"_cell_length_b 5.0"});  // nothing connected: nothing written
    // The same name connected anew, without the start of a block: a file of its own.
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    ASSERT_TRUE(runtime::Open(CIF_OUTPUT_UNIT, "out.cif", options).ok());
    Write_Cif_Output_Piece(Lines{"_cell_length_a 6.0"});
    EXPECT_EQ(Written("out.cif"), (Lines{"_cell_length_a 6.0"}));
}

TEST_F(CifOutputBlocks, ABlockHeldWhileTheUnitServesAnotherFileGoesOnWhereItStood) {
    Open("vernadin.cif");
    Write_Cif_Output_Piece(Lines{"_cell_length_a 5.0"});
    const Cif_Output_Block held = Held_Cif_Output_Block();
    Open("other.cif");
    Write_Cif_Output_Piece(Lines{"_cell_length_a 7.0"});  // a file of its own: its first item
    (void)runtime::Close(CIF_OUTPUT_UNIT);
    runtime::Open_Options options;
    options.status = runtime::Status::Old;
    options.access = runtime::Access::Write;
    options.append = true;
    ASSERT_TRUE(runtime::Open(CIF_OUTPUT_UNIT, "vernadin.cif", options).ok());
    Resume_Cif_Output_Block(held);
    Write_Cif_Output_Piece(Lines{"_cell_length_a 5.5"});
    EXPECT_EQ(Written("vernadin.cif"), (Lines{"data_x", "_cell_length_a 5.0", "", "data_vernadin_2", "_cell_length_a 5.5"}));
    EXPECT_EQ(Calculator_Test::Read_Lines("other.cif"), (Lines{"data_x", "_cell_length_a 7.0"}));
}

}  // namespace
