// Text files held as lines and the module's error pair.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "library/formats/structure_files_state.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Structure_Files;

// Binary mode keeps each '\n' a single byte on every platform. The stream closes when the function
// returns, so the bytes are on disk before a test reads the file.
void write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

TEST(File_Lines, reads_every_line_whole) {
    test_support::Scratch_Directory dir("file_lines");
    const auto path = dir.path() / "three.txt";
    // Three lines come out of this: the blank one in the middle counts, and the final '\n' opens
    // no fourth.
    write(path, "first\n\n" + std::string(300, 'x') + "\n");
    Clear_Structure_File_Error();
    File_Lines_List list;
    Read_File_Lines(path.string() + "   ", list);
    EXPECT_FALSE(Structure_File_Error);
    ASSERT_EQ(list.N_Lines, 3);
    ASSERT_EQ(list.Line.size(), 3u);
    EXPECT_EQ(list.Line[0], "first");
    EXPECT_EQ(list.Line[1], "");
    EXPECT_EQ(list.Line[2], std::string(300, 'x'));  // past 256 characters, nothing lost
}

TEST(File_Lines, empty_or_missing_file_empties_the_list_and_names_the_file) {
    test_support::Scratch_Directory dir("file_lines_empty");
    const auto empty = dir.path() / "empty.txt";
    write(empty, "");
    const auto full = dir.path() / "full.txt";
    write(full, "a\nb\n");
    for (const auto& name : {empty.string(), (dir.path() / "missing.txt").string()}) {
        File_Lines_List list;
        // The list is filled with two lines first, so the checks for an empty list below show that
        // the failed read removed them.
        Read_File_Lines(full.string(), list);
        ASSERT_EQ(list.N_Lines, 2);
        Clear_Structure_File_Error();
        // The two blanks added to the name must not reach the message, which is compared with the
        // bare name.
        Read_File_Lines(name + "  ", list);
        EXPECT_TRUE(Structure_File_Error);
        EXPECT_EQ(Structure_File_Error_Message, "The file " + name + " contains nothing");
        EXPECT_EQ(list.N_Lines, 0);
        EXPECT_TRUE(list.Line.empty());
        // A later good read does not clear the pair: callers clear it themselves.
        Read_File_Lines(full.string(), list);
        EXPECT_EQ(list.N_Lines, 2);
        EXPECT_TRUE(Structure_File_Error);
    }
}

TEST(File_Lines, message_is_cut_at_150_characters) {
    Clear_Structure_File_Error();
    // 203 characters go in, 200 letters and 3 blanks; the stored message keeps 150.
    Set_Structure_File_Error(std::string(200, 'm') + "   ");
    EXPECT_EQ(Structure_File_Error_Message.size(), 150u);
    Clear_Structure_File_Error();
    EXPECT_FALSE(Structure_File_Error);
    EXPECT_TRUE(Structure_File_Error_Message.empty());
}

}  // namespace
