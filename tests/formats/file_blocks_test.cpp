// Data blocks of CIF files and phases of RCF files.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "library/formats/file_blocks.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_state.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Structure_Files;

void write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

struct Blocks {
    int n = -1;
    std::vector<std::string> names = std::vector<std::string>(21, "old");
    std::vector<std::array<int, 2>> ranges = std::vector<std::array<int, 2>>(21, {7, 7});
};

// A 90-line CIF: a global block at line 1, blocks at lines 10 and 50.
std::string ninety_line_cif() {
    std::string text;
    for (int i = 1; i <= 90; ++i) {
        if (i == 1) text += "data_global\n";
        else if (i == 5) text += "DATA_capitals\n";
        else if (i == 6) text += "# data_comment\n";
        else if (i == 10) text += "data_first\n";
        else if (i == 50) text += "   data_second  \n";
        else text += "_item " + std::to_string(i) + "\n";
    }
    return text;
}

TEST(File_Blocks, cif_blocks_skip_a_leading_global_block_and_comments) {
    test_support::Scratch_Directory dir("file_blocks_cif");
    const auto path = dir.path() / "two.cif";
    write(path, ninety_line_cif());
    Blocks b;
    Locate_Cif_Data_Blocks(path.string(), b.n, b.names, b.ranges);
    EXPECT_FALSE(Structure_File_Error);
    // DATA_ in capitals opens a block (CIF names are case-insensitive).
    ASSERT_EQ(b.n, 3);
    EXPECT_EQ(b.names[0], "capitals");
    EXPECT_EQ(b.names[1], "first");
    EXPECT_EQ(b.names[2], "second");
    EXPECT_EQ(b.ranges[0], (std::array<int, 2>{5, 9}));
    EXPECT_EQ(b.ranges[1], (std::array<int, 2>{10, 49}));
    EXPECT_EQ(b.ranges[2], (std::array<int, 2>{50, 90}));
    EXPECT_EQ(b.names[3], "");
    EXPECT_EQ(b.ranges[3], (std::array<int, 2>{0, 0}));

    // No data_ line: no block, no error.
    const auto none = dir.path() / "none.cif";
    write(none, "_cell_length_a 5\n");
    Locate_Cif_Data_Blocks(none.string(), b.n, b.names, b.ranges);
    EXPECT_FALSE(Structure_File_Error);
    EXPECT_EQ(b.n, 0);

    // Lists shorter than the file's blocks: the blocks that fit, and a report.
    std::vector<std::string> one_name(1);
    std::vector<std::array<int, 2>> one_range(1);
    int n = 0;
    Locate_Cif_Data_Blocks(path.string(), n, one_name, one_range, 3);
    EXPECT_TRUE(Structure_File_Error);
    EXPECT_EQ(Structure_File_Error_Message, "More blocks in " + path.string() + " than the 1 the lists hold");
    EXPECT_EQ(n, 1);
    EXPECT_EQ(one_name[0], "cap");
    EXPECT_EQ(one_range[0], (std::array<int, 2>{5, 9}));
}

// data_one, data_global, DATA_two: gemmi lists the three blocks one, global and two, and the
// structure reader reads DATA_two as phase 3; each block gets its own lines.
TEST(File_Blocks, cif_blocks_are_those_the_structure_reader_numbers) {
    test_support::Scratch_Directory dir("file_blocks_case");
    const auto path = dir.path() / "m3.cif";
    write(path,
          "data_one\n_cell_length_a 10\n_cell_length_b 11\n_cell_length_c 12\n"
          "data_global\n_journal_year 2020\n"
          "DATA_two\n_cell_length_a 7\n_cell_length_b 11\n_cell_length_c 12\n");
    Blocks b;
    Locate_File_Blocks(path.string(), b.n, b.names, b.ranges);
    EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(b.n, 3);
    EXPECT_EQ(b.names[0], "one");
    EXPECT_EQ(b.names[1], "global");
    EXPECT_EQ(b.names[2], "two");
    EXPECT_EQ(b.ranges[0], (std::array<int, 2>{1, 4}));
    EXPECT_EQ(b.ranges[1], (std::array<int, 2>{5, 6}));
    EXPECT_EQ(b.ranges[2], (std::array<int, 2>{7, 10}));
}

// A ";" text field is a value: a data_ line inside it (an embedded reflection file starts with
// one) opens no block. gemmi lists the blocks of this file as A, B and global.
TEST(File_Blocks, a_data_line_inside_a_text_field_opens_no_block) {
    test_support::Scratch_Directory dir("file_blocks_text_field");
    const auto path = dir.path() / "field.cif";
    write(path,
          "data_A\n_cell_length_a 5\n_iucr_refine_fcf_details\n;\ndata_embedded\n_shelx_title x\n"
          "data_two\n;\n_cell_length_b 6\nDATA_B\n_publ_section_title\n;\n data_in_second\n;\n"
          "data_global\n_journal_year 2020\n");
    Blocks b;
    Locate_File_Blocks(path.string(), b.n, b.names, b.ranges);
    EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(b.n, 3);
    EXPECT_EQ(b.names[0], "A");
    EXPECT_EQ(b.names[1], "B");
    EXPECT_EQ(b.names[2], "global");
    EXPECT_EQ(b.ranges[0], (std::array<int, 2>{1, 9}));
    EXPECT_EQ(b.ranges[1], (std::array<int, 2>{10, 14}));
    EXPECT_EQ(b.ranges[2], (std::array<int, 2>{15, 16}));
}

// Lines past the reader's columns are read cut, and the cut is no error of the text utilities:
// a stale one would fail the next caller that checks their pair.
TEST(File_Blocks, lines_past_the_columns_leave_no_text_error) {
    test_support::Scratch_Directory dir("file_blocks_long");
    const auto path = dir.path() / "long.cif";
    write(path, "_item " + std::string(200, 'x') + "\ndata_" + std::string(160, 'n') + "\n_cell_length_a 5\n");
    LTMD_Text_Utilities::Clear_Text_Utilities_Error();
    Blocks b;
    Locate_Cif_Data_Blocks(path.string(), b.n, b.names, b.ranges, 200);
    EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    EXPECT_FALSE(LTMD_Text_Utilities::Text_Utilities_Error) << LTMD_Text_Utilities::Text_Utilities_Error_Message;
    ASSERT_EQ(b.n, 1);
    EXPECT_EQ(b.names[0], std::string(Cif_Block_Line_Length - 5, 'n'));  // the line cut at its column 150
    EXPECT_EQ(b.ranges[0], (std::array<int, 2>{2, 3}));
}

TEST(File_Blocks, rcf_phases_and_the_extension_dispatch) {
    test_support::Scratch_Directory dir("file_blocks_rcf");
    const std::string rcf = std::string(REFINORA_TEST_DATA) + "/rcf/two_phases.rcf";
    Blocks b;
    Locate_Rcf_Phases(rcf, b.n, b.names, b.ranges);
    ASSERT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
    ASSERT_EQ(b.n, 2);
    EXPECT_EQ(b.names[0], "Corundum");
    EXPECT_EQ(b.names[1], "");  // phase 2 opens with a blank line
    EXPECT_EQ(b.ranges[0], (std::array<int, 2>{21, 45}));
    EXPECT_EQ(b.ranges[1], (std::array<int, 2>{46, 64}));
    EXPECT_EQ(b.ranges[2], (std::array<int, 2>{1, 64}));

    // A phase name of more than 80 characters is cut at 80.
    const auto long_name = dir.path() / "long.rcf";
    write(long_name, "C\n 0 5 1 0\n! Data for PHASE 1\n   " + std::string(100, 'n') + "\n");
    Locate_Rcf_Phases(long_name.string(), b.n, b.names, b.ranges);
    ASSERT_EQ(b.n, 1);
    EXPECT_EQ(b.names[0], std::string(77, 'n'));

    const auto cif = dir.path() / "a.b.Cif";
    write(cif, ninety_line_cif());
    const auto cifx = dir.path() / "four.cifx";
    write(cifx, ninety_line_cif());
    struct Case {
        std::string file;
        int n;
        std::string message;
    };
    const std::vector<Case> cases = {
        {cif.string(), 3, ""},
        {cifx.string(), 3, ""},
        {rcf, 2, ""},
        {(dir.path() / "noext").string(), 0, "No extension was found in the name of the file!"},
        {(dir.path() / "x.txt").string(), 0, "Extension for this file not valid!"},
    };
    for (const auto& c : cases) {
        Locate_File_Blocks(c.file + "  ", b.n, b.names, b.ranges);
        EXPECT_EQ(b.n, c.n) << c.file;
        EXPECT_EQ(Structure_File_Error_Message, c.message) << c.file;
    }
}

TEST(File_Blocks, bad_input_is_reported_without_crash) {
    test_support::Scratch_Directory dir("file_blocks_bad");
    std::string junk;
    for (int k = 0; k < 2000; ++k) junk += char((k * 37 + 11) % 256);
    std::string phases;
    for (int k = 1; k <= 22; ++k) phases += "! Data for PHASE " + std::to_string(k) + "\nphase\n";
    struct Case {
        std::string name;
        std::string bytes;
        int n;
        std::string message;  // "" for no error; the file's path follows "for " where needed
    };
    const std::vector<Case> cases = {
        {"empty.cif", "", 0, "No lines were readen for "},
        {"empty.rcf", "", 0, "No lines were readen for "},
        {"junk.cif", junk, 0, ""},
        {"junk.rcf", junk, 0, " No Phase information was found in this RCF file. Please, check it!"},
        {"long.cif", std::string(10000, 'x') + "\ndata_" + std::string(10000, 'y') + "\n", 1, ""},
        {"truncated.rcf", "C\n 0 5 2 0\n! Data for PHASE 1\nfirst\n", 2,
         " Locating Phases failed in this RCF. Please, check it!"},
        {"numbers.rcf", "C\n 0 5 1.2.3 5(\n", 0, " No Phase information was found in this RCF file. Please, check it!"},
        {"many.rcf", "C\n 0 5 22 0\n" + phases, 0, " Locating Phases failed in this RCF. Please, check it!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = dir.path() / c.name;
        write(path, c.bytes);
        Blocks b;
        Locate_File_Blocks(path.string(), b.n, b.names, b.ranges);
        EXPECT_EQ(b.n, c.n);
        if (c.message.empty()) {
            EXPECT_FALSE(Structure_File_Error) << Structure_File_Error_Message;
        } else {
            EXPECT_TRUE(Structure_File_Error);
            EXPECT_EQ(Structure_File_Error_Message.rfind(c.message, 0), 0u) << Structure_File_Error_Message;
        }
    }
    Blocks b;
    const std::string missing = (dir.path() / "missing.cif").string();
    Locate_File_Blocks(missing, b.n, b.names, b.ranges);
    EXPECT_EQ(Structure_File_Error_Message, "No lines were readen for " + missing + " !!");
    EXPECT_EQ(b.names[0], "");
}

}  // namespace
