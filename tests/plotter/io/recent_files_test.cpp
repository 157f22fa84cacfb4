// The recent-files list: the update rule (exchange with entry 1, not a shift), and its list
// file in the start folder read at start-up and written whole at the end.
#include "plotter/io/recent_files.hpp"

#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace Plotter;
using Entries = std::array<std::string, 5>;

// Binary mode keeps line ends as they are on disk, so the comparison is byte for byte. A file that
// cannot be opened gives an empty string.
std::string File_Text(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(PlotterRecentFiles, AddingExchangesOrShifts) {
    // Longer than the 200 characters an entry keeps. The full name therefore never equals its own
    // stored copy, and adding it again shifts the list and leaves two equal entries at the top.
    const std::string long_name(230, 'L');
    struct Case {
        const char* what;
        Entries before;
        std::string added;
        Entries after;
    };
    const Entries abcde{"A", "B", "C", "D", "E"};
    // A match swaps two entries and leaves the rest: adding "C" to A B C D E puts C first and A
    // third, with B unmoved. Without a match all entries move down and the fifth drops out.
    // Trailing blanks are ignored and not stored, while case and leading blanks make a different
    // name. With X at entries 2 and 4, entry 4 is the one exchanged, so A lands there.
    const Case cases[] = {
        {"new name", abcde, "F", {"F", "A", "B", "C", "D"}},
        {"entry 3", abcde, "C", {"C", "B", "A", "D", "E"}},
        {"entry 5", abcde, "E  ", {"E", "B", "C", "D", "A"}},
        {"entry 1", abcde, "A", abcde},
        {"other case", abcde, "c", {"c", "A", "B", "C", "D"}},
        {"leading blank", abcde, " C", {" C", "A", "B", "C", "D"}},
        {"highest match counts", {"A", "X", "B", "X", "C"}, "X", {"X", "X", "B", "A", "C"}},
        {"into an empty list", {"-", "-", "-", "-", "-"}, "F", {"F", "-", "-", "-", "-"}},
        {"long name, never matched", {long_name.substr(0, 200), "B", "C", "D", "E"}, long_name,
         {long_name.substr(0, 200), long_name.substr(0, 200), "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shared_State().Recent_Files = c.before;
        Add_Recent_File(c.added);
        EXPECT_EQ(Shared_State().Recent_Files, c.after);
    }
    // The list is shared state, so the last case's entries would otherwise carry over into later
    // tests.
    Reset_Plotter_State();
}

TEST(PlotterRecentFiles, ListFileInTheStartFolder) {
    // The bare file name used further down resolves inside the second folder, so that one has to
    // be the current folder.
    test_support::Scratch_Directory start{"recent_start"}, other{"recent_other", true};
    Reset_Plotter_State();
    Shared_State().Start_Folder = start.path().string();
    const fs::path list = start.path() / "curvello.mlf";
    EXPECT_EQ(fs::path(Recent_Files_List_Path()), list);

    // No file: the entries stay empty.
    Read_Recent_Files_List();
    EXPECT_EQ(Shared_State().Recent_Files, (Entries{"-", "-", "-", "-", "-"}));

    Shared_State().Recent_Files = {"/data/a.prf", "b.dat", "-", "-", "-"};
    Write_Recent_Files_List();
    EXPECT_EQ(File_Text(list), "/data/a.prf\nb.dat\n-\n-\n-\n");
    EXPECT_TRUE(test_support::No_Temporary_Files(list.string()));
    EXPECT_FALSE(fs::exists(other.path() / "curvello.mlf"));
    // Filler in all five places shows that the read replaces each entry, including those stored as
    // "-".
    Shared_State().Recent_Files.fill("x");
    Read_Recent_Files_List();
    EXPECT_EQ(Shared_State().Recent_Files, (Entries{"/data/a.prf", "b.dat", "-", "-", "-"}));

    // An unknown start folder keeps the list in the current folder, never at the root.
    Shared_State().Start_Folder.clear();
    EXPECT_EQ(Recent_Files_List_Path(), "curvello.mlf");
    Write_Recent_Files_List();
    EXPECT_TRUE(fs::exists(other.path() / "curvello.mlf"));

    // A list file that cannot be replaced (a folder in its place) leaves the entries and the
    // folder alone, and no temporary file behind.
    Shared_State().Start_Folder = start.path().string();
    // The earlier write left a regular file here, and a folder cannot be created over it.
    fs::remove(list);
    fs::create_directory(list);
    Write_Recent_Files_List();
    EXPECT_TRUE(fs::is_directory(list));
    EXPECT_TRUE(test_support::No_Temporary_Files(list.string()));
    Reset_Plotter_State();
}

TEST(PlotterRecentFiles, ReadingShortBlankLongAndForeignFiles) {
    const std::string long_line(5000, 'q');
    struct Case {
        const char* what;
        std::string text;
        Entries entries;
    };
    // A blank line gives an empty entry, whereas a line that is absent leaves the entry as it was.
    // The rest of a cut line is dropped, not carried into the next entry, so "z" comes second. The
    // junk text needs its explicit length because it starts with a null byte.
    const Case cases[] = {
        {"empty", "", {"-", "-", "-", "-", "-"}},
        {"two lines", "a\nb\n", {"a", "b", "-", "-", "-"}},
        {"no final line end", "a\nb", {"a", "b", "-", "-", "-"}},
        {"blank line stays blank", "a\n\nc\n", {"a", "", "c", "-", "-"}},
        {"CR LF and trailing blanks", "a  \r\nb\r\n", {"a", "b", "-", "-", "-"}},
        {"more than five lines", "1\n2\n3\n4\n5\n6\n", {"1", "2", "3", "4", "5"}},
        {"a long line is cut", long_line + "\nz\n", {long_line.substr(0, 200), "z", "-", "-", "-"}},
        {"binary junk", std::string("\0\xff\x01\n\x80", 5), {std::string("\0\xff\x01", 3), "\x80", "-", "-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Entries entries{"-", "-", "-", "-", "-"};
        std::istringstream input(c.text);
        Parse_Recent_Files_List(input, entries);
        EXPECT_EQ(entries, c.entries);
    }
}

}  // namespace
