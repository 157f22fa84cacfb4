// The pieces of the session's CIF output: in vernadin.cif an item or a loop named again in a data
// block takes the place of the earlier one (the file describes the session's last state); in
// another file it is left out with its values and the comments before it, the block goes on and
// no new one is begun. Results that supersede earlier ones replace them there too.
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
        Begin_Cif_Output_Block();
        Write_Cif_Output_Line("data_x");
    }
    static Lines Written(const std::string& name) {
        (void)runtime::Close(CIF_OUTPUT_UNIT);
        return Calculator_Test::Read_Lines(name);
    }
};

TEST_F(CifOutputBlocks, AnItemOrLoopNamedAgainIsLeftOutAndTheBlockGoesOn) {
    Open("my job.cif");
    Write_Cif_Output_Piece(Lines{"_cell_length_a 5.0", "loop_", "  _geom_bond_atom_site_label_1", "C1"});
    // Items of a text field and values are no item names; other items join the block.
    Write_Cif_Output_Piece(Lines{"_publ_section_comment", ";", "_cell_length_a is in a text", ";", "_cell_length_b 6"});
    // Case aside, the item is the same: left out. A loop that names an item again is left out
    // with its rows, also rows that come in a piece of their own after it.
    Write_Cif_Output_Piece(Lines{"_Cell_Length_A 5.5"});
    Write_Cif_Output_Piece(Lines{"loop_", "_geom_bond_atom_site_label_1", "C2"});
    Write_Cif_Output_Piece(Lines{"C3", "C4"});
    // The banner of an item left out goes with it; the banner of a new item stays.
    Write_Cif_Output_Piece(Lines{"", "# banner", "_cell_length_b 7"});
    Write_Cif_Output_Piece(Lines{"", "# banner 2", "_cell_length_c 8"});
    // Lines written one at a time: a name whose value stands on the next line, a text field.
    for (const char* line : {"_chemical_name_common", "'first'", "_chemical_name_common", "'second'",
                             "_publ_section_title", ";", "A title", ";", "_publ_section_title", ";", "Another", ";",
                             "loop_", "_atom_site_label", "O1", "loop_", "_atom_site_label", "O2"})
        Write_Cif_Output_Line(line);
    EXPECT_EQ(Written("my job.cif"),
              (Lines{"data_x", "_cell_length_a 5.0", "loop_", "  _geom_bond_atom_site_label_1", "C1",
                     "_publ_section_comment", ";", "_cell_length_a is in a text", ";", "_cell_length_b 6", "",
                     "# banner 2", "_cell_length_c 8", "_chemical_name_common", "'first'", "_publ_section_title", ";",
                     "A title", ";", "loop_", "_atom_site_label", "O1"}));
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
    // The file holds just the lines kept: the block goes on as it was, the last value standing.
    Write_Cif_Output_Piece(Lines{"_cell_length_a 5.5", "_cell_length_b 6.0"});
    EXPECT_EQ(Written("vernadin.cif"), (Lines{"data_x", "_cell_length_a 5.5", "_cell_length_b 6.0"}));
    EXPECT_EQ(Calculator_Test::Read_Lines("other.cif"), (Lines{"data_x", "_cell_length_a 7.0"}));
}

// A geometry table written again with the same columns for the same structure gives its new rows
// to the table written first: in vernadin.cif they go after that table's rows, the file
// rewritten; in another file the table written again is left out. An item written since for the
// first time changes no structure; in vernadin.cif a table of another structure (a cell, operator
// or atom line written anew with other values) takes the place of the first.
TEST_F(CifOutputBlocks, AGeometryTableWrittenAgainTakesItsNewRowsWhereItStands) {
    const Lines bonds = {"loop_", "_geom_bond_atom_site_label_1", "_geom_bond_atom_site_label_2"};
    for (const char* name : {"vernadin.cif", "other.cif"}) {
        SCOPED_TRACE(name);
        Open(name);
        Write_Cif_Output_Piece(Lines{"_cell_length_a 5.0"});
        Write_Cif_Output_Piece(bonds);
        Write_Cif_Output_Line("Ti1 O1");
        Write_Cif_Output_Piece(Lines{"_cell_length_b 6.0"});
        Write_Cif_Output_Piece(bonds);
        for (const char* row : {"Ti1 O1", "O1 Ti1", "  O1 Ti1  "}) Write_Cif_Output_Line(row);
        Write_Cif_Output_Piece(Lines{"_cell_length_c 7.0"});
        const Lines kept = std::string(name) == "vernadin.cif"
                               ? Lines{"data_x", "_cell_length_a 5.0", bonds[0], bonds[1], bonds[2], "Ti1 O1", "O1 Ti1",
                                       "_cell_length_b 6.0", "_cell_length_c 7.0"}
                               : Lines{"data_x", "_cell_length_a 5.0", bonds[0], bonds[1], bonds[2], "Ti1 O1",
                                       "_cell_length_b 6.0", "_cell_length_c 7.0"};
        EXPECT_EQ(Written(name), kept);
    }
    // A new cell: the rows of the old one's table go.
    Open("vernadin.cif");
    Write_Cif_Output_Piece(Lines{"_cell_length_a 5.0"});
    Write_Cif_Output_Piece(bonds);
    Write_Cif_Output_Line("Ti1 O1 1.9");
    Write_Cif_Output_Piece(Lines{"_cell_length_a 5.5"});
    Write_Cif_Output_Piece(bonds);
    Write_Cif_Output_Line("Ti1 O1 2.1");
    EXPECT_EQ(Written("vernadin.cif"),
              (Lines{"data_x", "_cell_length_a 5.5", bonds[0], bonds[1], bonds[2], "Ti1 O1 2.1"}));
}

// Results that supersede earlier ones (the latest operator list, APPLY_OP's positions): in
// vernadin.cif the earlier item with its value and the earlier loop of one of the names, rows and
// all, are taken out where they stood (text fields and other loops stay, comments before what
// follows too) and the new lines written at the end; the block names each item once. Another
// file, whose lines are not kept, gets them in a data block of its own; outside the scope the
// first stands again there, while in vernadin.cif the last value stands in any case.
TEST_F(CifOutputBlocks, SupersedingResultsReplaceTheEarlierItemAndLoop) {
    const Lines first = {"_space_group_IT_number 1", "loop_", "_space_group_symop_operation_xyz", "'x, y, z'",
                         "_publ_section_comment", ";", "loop_", "_space_group_symop_operation_xyz", ";",
                         "loop_", "_atom_site_label", "_atom_site_fract_x", "O1 0.1", "O2 0.2", "", "# atoms", "_cell_length_a 5"};
    for (const char* name : {"vernadin.cif", "other.cif"}) {
        SCOPED_TRACE(name);
        Open(name);
        Write_Cif_Output_Piece(first);
        {
            const Cif_Output_Superseding latest;
            Write_Cif_Output_Piece(Lines{"# latest", "_space_group_IT_number 2", "loop_",
                                         "_space_group_symop_operation_xyz", "'x, y, z'", "'-x, -y, -z'"});
            Write_Cif_Output_Piece(Lines{"loop_", "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y"});
            for (const char* row : {"O1_1 0.1 0.2", "O1_2 -0.1 -0.2"}) Write_Cif_Output_Line(row);
        }
        Write_Cif_Output_Piece(Lines{"_space_group_IT_number 3", "_cell_length_b 6"});
        const Lines kept =
            std::string(name) == "vernadin.cif"
                ? Lines{"data_x", "_publ_section_comment", ";", "loop_", "_space_group_symop_operation_xyz", ";", "",
                        "# atoms", "_cell_length_a 5", "# latest", "loop_",
                        "_space_group_symop_operation_xyz", "'x, y, z'", "'-x, -y, -z'", "loop_", "_atom_site_label",
                        "_atom_site_fract_x", "_atom_site_fract_y", "O1_1 0.1 0.2", "O1_2 -0.1 -0.2",
                        "_space_group_IT_number 3", "_cell_length_b 6"}
                : [&] {
                      Lines lines = {"data_x"};
                      lines.insert(lines.end(), first.begin(), first.end());
                      for (const char* line : {"", "data_results_2", "# latest", "_space_group_IT_number 2", "loop_",
                                               "_space_group_symop_operation_xyz", "'x, y, z'", "'-x, -y, -z'", "loop_",
                                               "_atom_site_label", "_atom_site_fract_x", "_atom_site_fract_y",
                                               "O1_1 0.1 0.2", "O1_2 -0.1 -0.2", "_cell_length_b 6"})
                          lines.push_back(line);
                      return lines;
                  }();
        EXPECT_EQ(Written(name), kept);
    }
}

}  // namespace
