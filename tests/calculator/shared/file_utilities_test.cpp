// File existence with its complaint, the current folder, the sample name of a folder and the
// WinGX job read from wingx.ini.
#include "calculator/shared/file_utilities.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

namespace fs = std::filesystem;
using Calculator_Test::Scratch_Folder;
using Calculator_Test::Write_File;

// The screen lines printed while run() runs, without trailing blanks.
template <class Run>
std::vector<std::string> Screen_Lines(Run run) {
    // The captured text is cut into lines and freed of trailing blanks, so a line of blanks
    // compares equal to "". Tests that use this check the wording and the leading blanks, not the
    // fill at the end. run() must not throw, or the capture would stay open.
    testing::internal::CaptureStdout();
    run();
    std::vector<std::string> lines;
    std::istringstream in(testing::internal::GetCapturedStdout());
    for (std::string line; std::getline(in, line);)
        lines.emplace_back(LTMD_Text_Utilities::Trim_Right(line));
    return lines;
}

// The files are written under bare names, which the routine then looks for in the current folder,
// so the scratch folder has to be in place before them.
TEST(FileUtilities, a_missing_file_is_reported_only_when_the_mode_asks_for_it) {
    Scratch_Folder folder;
    Write_File("present.txt", "x\n");
    Write_File("Mixed.CIF", "x\n");
    fs::create_directory("a_folder");
    const std::vector<std::string> complaint = {"", "   >>> missing.txt does not exist !", ""};
    struct Row {
        std::string name, mode;
        bool exists;
        std::vector<std::string> printed;
    };
    // The complaint depends on the mode starting with "out" in small letters: "output" prints it,
    // "OUT" and "no_out" do not. The mode has no influence on the result in exists.
    const Row rows[] = {
        {"present.txt", "out", true, {}},
        {"present.txt   ", "out", true, {}},          // trailing blanks are fill
        {"MIXED.cif", "out", true, {}},                // found whatever the letter case
        {"missing.txt", "out", false, complaint},
        {"missing.txt  ", "output", false, complaint},  // the first three characters decide
        {"missing.txt", "no_out", false, {}},
        {"missing.txt", "OUT", false, {}},
        {"a_folder", "no_out", false, {}},             // a folder is no file
        {"", "no_out", false, {}},
    };
    for (const Row& row : rows) {
        // Starts as the opposite of the expected answer, so a routine that left it untouched would
        // fail in each row.
        bool exists = !row.exists;
        const std::vector<std::string> printed =
            Screen_Lines([&] { Calculator::TEST_FILE_EXIST(row.name, exists, row.mode); });
        EXPECT_EQ(exists, row.exists) << row.name << " / " << row.mode;
        EXPECT_EQ(printed, row.printed) << row.name << " / " << row.mode;
    }
}

TEST(FileUtilities, the_current_folder_is_asked_of_the_system_and_leaves_no_file_behind) {
    Scratch_Folder folder;
    std::string name = "stale";
    Calculator::GET_CURRENT_FOLDER_NAME(name);
    EXPECT_EQ(name, fs::current_path().string());
    // Checks that asking for the name left no helper file in the folder.
    EXPECT_TRUE(fs::is_empty(folder.path()));

    // A current folder that no longer exists has no name.
    fs::create_directory("gone");
    // The process steps into the folder first and the folder is removed under it, which POSIX
    // systems allow. The removal uses the full path, because a relative one would now start from
    // the folder being removed.
    fs::current_path("gone");
    fs::remove(folder.path() / "gone");
    Calculator::GET_CURRENT_FOLDER_NAME(name);
    EXPECT_EQ(name, "?");
}

TEST(FileUtilities, the_sample_name_is_the_last_folder_up_to_its_first_underscore) {
    struct Row {
        std::string folder, sample;
    };
    // The last separator of either kind is found first, then the first underscore behind it:
    // "/data/my_data/run.1/quartz.a_0311_b" leaves "quartz.a_0311_b" and then "quartz.a". Without
    // a separator, or without an underscore behind the last one, the answer is "job". An
    // underscore directly behind the separator still counts, and gives an empty name.
    const Row rows[] = {
        {"C:\\data\\sample12_2024-03-01", "sample12"},
        {"/data/data.v2/quartz_0311", "quartz"},               // dots in folder names
        {"/data/my_data/run.1/quartz.a_0311_b", "quartz.a"},      // earlier underscores ignored
        {"C:/mixed\\separators/NaCl_2", "NaCl"},
        {"D:\\x_y\\sample", "job"},                               // last folder without underscore
        {"sample_2024", "job"},                                   // no folder separator
        {"/data/_2024", ""},                                      // underscore right after it
        {"/data/ab_c/", "job"},                                   // nothing after the last one
        {"?", "job"},
        {"", "job"},
    };
    for (const Row& row : rows) {
        std::string sample = "stale";
        Calculator::GET_SAMPLE_ID_FROM_FOLDER_NAME(row.folder, sample);
        EXPECT_EQ(sample, row.sample) << row.folder;
    }
}

// WINGXDIR set (or unset) for one test.
class Wingx_Variable {
  public:
    // No value and a blank value are different cases for the code under test, so std::nullopt
    // removes the variable instead of setting it to an empty text. The final 1 makes setenv
    // replace a value that is already there.
    explicit Wingx_Variable(const std::optional<std::string>& value) {
        if (value) ::setenv("WINGXDIR", value->c_str(), 1);
        else ::unsetenv("WINGXDIR");
    }
    // Removes the variable at the end of each row, so that no folder name is carried into the next
    // one.
    ~Wingx_Variable() { ::unsetenv("WINGXDIR"); }
};

TEST(FileUtilities, the_wingx_job_comes_from_the_settings_file_of_the_wingx_folder) {
    Scratch_Folder folder;
    // A full path, since WINGXDIR has to name the folder independently of the current one.
    const std::string base = folder.path().string();
    const std::vector<std::string> not_installed = {"", "    !! WinGX not installed !!", ""};
    struct Row {
        std::string what;
        std::optional<std::string> wingxdir;
        std::string file, text;  // the settings file written in the scratch folder, when named
        std::string job, directory;
        std::vector<std::string> printed;
    };
    // One text for several rules: the keys may be indented, the CR is dropped, and the folder
    // keeps its leading blanks and final backslash. Reading stops at the first StructureName, so
    // "later" is never taken.
    const std::string both = "[Structure]\r\n  StructureDirectory=  C:\\Data\\run 1\\\r\n\tx=1\r\n   StructureName=quartz_2\r\nStructureName=later\r\n";
    // A question mark stands for a value that was not found. Since the first name ends the
    // reading, a folder given after it stays unknown, while a file without a name is read on. A
    // value starts behind the first equals sign, so "/data/x=y" stays whole, and a key without
    // that sign gives nothing.
    const Row rows[] = {
        {"unset", std::nullopt, "", "", "?", "?", not_installed},
        {"blank", "   ", "", "", "?", "?", not_installed},
        {"leading blanks, CR LF, the first name ends the reading", base + "/w1", "w1/wingx.ini", both,
         "quartz_2", "  C:\\Data\\run 1\\", {}},
        {"folder ending in a separator", base + "/w1/", "w1/wingx.ini", both, "quartz_2", "  C:\\Data\\run 1\\", {}},
        {"folder written with backslashes and a final one", base + "\\w1\\", "w1/wingx.ini", both, "quartz_2",
         "  C:\\Data\\run 1\\", {}},
        {"file name in another letter case", base + "/w2", "w2/WINGX.INI", "StructureName=abc\n", "abc", "?", {}},
        {"the name before the folder leaves the folder unknown", base + "/w3", "w3/wingx.ini",
         "StructureName=abc\nStructureDirectory=/data/abc\n", "abc", "?", {}},
        {"no name: the folder is still read", base + "/w4", "w4/wingx.ini", "StructureDirectory=/data/x=y\nother\n",
         "?", "/data/x=y", {}},
        {"keys are compared with their case", base + "/w5", "w5/wingx.ini",
         "structurename=abc\nStructureDirectory /data\n", "?", "?", {}},
        {"a long name is cut to 32 characters", base + "/w6", "w6/wingx.ini",
         "StructureName=" + std::string(32, 'n') + "tail\n", std::string(32, 'n'), "?", {}},
        {"an empty settings file", base + "/w7", "w7/wingx.ini", "", "?", "?", {}},
        {"no settings file", base + "/w8", "", "", "?", "?",
         {"", "  Error opening the " + base + "/w8/wingx.ini WinGX setting file !!", ""}},
    };
    for (const Row& row : rows) {
        // Rows without a file name write nothing, so that the missing variable and the missing
        // settings file can be tested.
        if (!row.file.empty()) {
            fs::create_directories(fs::path(row.file).parent_path());
            Write_File(row.file, row.text);
        }
        Wingx_Variable variable(row.wingxdir);
        // Both results start with a stale text, so the question marks expected after a failure
        // must have been set by the call.
        std::string job = "stale", directory = "stale";
        const std::vector<std::string> printed = Screen_Lines([&] { Calculator::GET_WINGX_JOB(job, directory); });
        EXPECT_EQ(job, row.job) << row.what;
        EXPECT_EQ(directory, row.directory) << row.what;
        EXPECT_EQ(printed, row.printed) << row.what;
    }
    // Looking for a settings file never creates one.
    EXPECT_FALSE(fs::exists(folder.path() / "w8"));
}

}  // namespace
