// The toolbar's current file: the command-line file, the directory label of the status bar, the
// code and type of a chosen file, the file-type entries' look-up and the control file's data
// question.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tools/tesseron/current_file.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Tesseron;

// Each test gets its own fixture and scratch folder, but the toolbar state behind State() and the
// process's current directory are shared by the whole process. The tests that pass "." or a bare
// "job.rcf" without changing directory rely on the scratch folder already being the current one.
class CurrentFile : public ::testing::Test {
protected:
    void SetUp() override {
        // State() outlives a test, so it is reset here; otherwise a code or type left by one test
        // could satisfy or spoil the checks of the next.
        State() = Toolbar_State{};
        State().os_tag = "LINU";
        fs::create_directories(folder_.path() / "job");
        fs::create_directories(folder_.path() / "v1.2");
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next call reads it. Without a text the file is created empty, and an existing file is
    // replaced.
    void Touch(const fs::path& path, const std::string& text = {}) { std::ofstream(path, std::ios::binary) << text; }
    std::string Root() const { return folder_.path().string() + "/"; }

    test_support::Scratch_Directory folder_{"tesseron_current_file", true};
};

TEST_F(CurrentFile, TheCommandLineFileSetsTheWorkingDirectoryCodeAndType) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string working_dir, file_name, code, type;
    };
    const std::string job = Root() + "job/";
    // The last dot after the last slash separates code from type: "quartz.300K.rcf" gives
    // "quartz.300K" and "rcf", while the dot of "v1.2/lamo" lies in the folder and leaves the type
    // empty. Two arguments still take the first as the file; three take none. A missing folder
    // keeps the old directory, but name, code and type are taken all the same.
    const std::vector<Case> cases = {
        {"a path: its folder, the extension's dot splits", {job + "quartz.300K.rcf"}, job, "quartz.300K.rcf", "quartz.300K",
         "rcf"},
        {"a dot in a folder's name is not the extension's", {Root() + "v1.2/lamo"}, Root() + "v1.2/", "lamo", "lamo", ""},
        {"a relative path is entered and shown whole", {"job/lamo.rcf", "second"}, job, "lamo.rcf", "lamo", "rcf"},
        {"a bare name stays in the current folder", {"x.rcf"}, Root(), "x.rcf", "x", "rcf"},
        {"a name without dot: the whole name is the code", {"lamo"}, Root(), "lamo", "lamo", ""},
        {"a type longer than five characters is cut", {"x.abcdefg"}, Root(), "x.abcdefg", "x", "abcde"},
        {"three arguments take no file", {job + "a.rcf", "b", "c"}, Root(), "", "", ""},
        {"no argument", {}, Root(), "", "", ""},
        {"a folder that does not exist leaves the current one", {Root() + "gone/a.rcf"}, Root(), "a.rcf", "a", "rcf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A case leaves the process in the folder it entered, so each starts again from the
        // scratch folder; "job/lamo.rcf" would otherwise be looked up inside "v1.2", where the
        // case before it ended.
        fs::current_path(folder_.path());
        // A stale value makes the clearing visible: the data file must be emptied even when no
        // file is taken.
        State().data_file = "old.dat";
        Take_Command_Line_File(c.arguments);
        EXPECT_EQ(State().working_dir, c.working_dir);
        EXPECT_EQ(fs::current_path().string() + "/", c.working_dir);
        EXPECT_EQ(State().file_name, c.file_name);
        EXPECT_EQ(State().code_file, c.code);
        EXPECT_EQ(State().file_type, c.type);
        EXPECT_EQ(State().data_file, "");
    }
}

TEST_F(CurrentFile, TheDirectoryLabelShortensFrom76Characters) {
    // 74 letters and the slash make 75 characters, the longest label shown unchanged.
    const std::string exact(74, 'd');
    EXPECT_EQ(Directory_Label(exact + "/"), exact + "/");
    const std::string longer = "/abcd" + std::string(70, 'e') + "/";
    ASSERT_EQ(longer.size(), 76u);
    const std::string label = Directory_Label(longer);
    EXPECT_EQ(label.size(), 75u);
    // The first five characters stay, the next four give way to three dots, and the rest follows
    // from position 9: 5 + 3 + 67 = 75 characters.
    EXPECT_EQ(label, "/abcd..." + longer.substr(9));
}

TEST_F(CurrentFile, AChosenFileBecomesTheCurrentFile) {
    struct Case {
        const char* what;
        std::string chosen;
        std::string code, type;
    };
    const std::string job = Root() + "job/";
    // Unlike the command line, which keeps "rcf" as typed, a chosen file's type is put in
    // capitals, and it is cut to five characters as well.
    const std::vector<Case> cases = {
        {"a control file", job + "lamo.rcf", "lamo", "RCF"},
        {"a dotted job name keeps its dots, the extension's dot splits", job + "quartz.300K.rcf", "quartz.300K", "RCF"},
        {"no dot", job + "README", "README", ""},
        {"a long extension is cut", job + "x.abcdefg", "x", "ABCDE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::current_path(folder_.path());
        ASSERT_TRUE(Take_Chosen_File(c.chosen));
        EXPECT_EQ(State().working_dir, job);
        EXPECT_EQ(fs::current_path(), folder_.path() / "job");
        EXPECT_EQ(State().code_file, c.code);
        EXPECT_EQ(State().file_type, c.type);
    }
    // A name without a directory is refused and changes nothing, so the code is still the "x" of
    // the last case.
    EXPECT_FALSE(Take_Chosen_File("nodirectory.rcf"));
    EXPECT_EQ(State().code_file, "x");
    // Clearing empties only the code and type here; the file name and working directory stay, so
    // the folder remains the current one.
    Clear_Current_File();
    EXPECT_EQ(State().code_file, "");
    EXPECT_EQ(State().file_type, "");
    EXPECT_EQ(State().file_name, "x.abcdefg");
    EXPECT_EQ(State().working_dir, job);
}

TEST_F(CurrentFile, FileTypesAreFoundByExtensionInAnyLetterCase) {
    Touch(folder_.path() / "a.xy");
    Touch(folder_.path() / "b.lmk");
    Touch(folder_.path() / "C.RCF");
    fs::create_directories(folder_.path() / "folder.cif");
    // The whole extension is compared: "a.xy" does not count as an "xys" file.
    EXPECT_FALSE(Folder_Has_Extension(".", "xys"));
    EXPECT_TRUE(Folder_Has_Extension(".", "lmk"));
    EXPECT_FALSE(Folder_Has_Extension(".", "scn"));
    EXPECT_TRUE(Folder_Has_Extension(".", "rcf"));
    // "folder.cif" exists but is a directory, and only files count.
    EXPECT_FALSE(Folder_Has_Extension(".", "cif"));
    EXPECT_FALSE(Folder_Has_Extension((folder_.path() / "none").string(), "rcf"));
    // The table's entries: 34, each with its filter.
    EXPECT_EQ(File_Type_Rows[0].Filter(), "Atom List File|*.atm|");
    EXPECT_EQ(File_Type_Rows[33].Filter(), "XY/XYS File|*.xy; *.xys|");
    // The name comes back as it is spelled on disk, not as code and extension were joined.
    EXPECT_EQ(Code_File("C", ".rcf"), std::optional<std::string>("C.RCF"));
    EXPECT_EQ(Code_File("b", ".lmk"), std::optional<std::string>("b.lmk"));
    EXPECT_EQ(Code_File("  ", ".lmk"), std::nullopt);
    EXPECT_EQ(Code_File("b", ".scn"), std::nullopt);
}

TEST_F(CurrentFile, TheControlFileSaysWhetherItNamesItsData) {
    struct Case {
        const char* what;
        std::string text;
        bool needs_no_data;
    };
    // A job value of 2 or -3 means no data is needed, while 0, 1 and -1 do not. NPATT counts only
    // near the start of a line, below the title and within the first five lines. The line after
    // !Job is left out of that count: in "1, !Job, 0, 3, 4, NPATT" the last line is the fifth
    // counted, so it is still found.
    const std::vector<Case> cases = {
        {"NPATT on the third line", "title\n! comment\n!Nph Dum NPATT\n", true},
        {"a job value of 2", "title\n!Job Npr\n 2  5\n", true},
        {"a job value of -3", "title\n!Job Npr\n-3  5\n", true},
        {"a job value of 0", "title\n!Job Npr\n 0  5\nx\nx\nx\n", false},
        {"a job value of 1", "title\n!Job Npr\n 1  5\n", false},
        {"a job value of -1", "title\n!Job Npr\n-1  5\n", false},
        {"NPATT beyond the 20th character", "title\n!                      NPATT\n", false},
        {"NPATT after the fifth line", "1\n2\n3\n4\n5\nNPATT\n", false},
        {"NPATT in the title", "COMM NPATT tests\n!Job Npr\n 0  5\n", false},
        {"the job value line is not counted", "1\n!Job\n 0\n3\n4\nNPATT\n", true},
        {"the file ends after !Job", "title\n!Job", false},
        {"a job value that is not a number", "title\n!Job\nabc\n", false},
        {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Touch(folder_.path() / "job.rcf", c.text);
        EXPECT_EQ(Control_File_Needs_No_Data("job.rcf"), c.needs_no_data);
    }
    // A file that cannot be found gives the same answer as an empty one.
    EXPECT_FALSE(Control_File_Needs_No_Data("missing.rcf"));
}

}  // namespace
