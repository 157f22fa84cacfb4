/*
 * Checks how Read_Dimension_File fills the global Refinement_Limits from the first four lines of
 * refinora.dim, when it falls back to standard values and what it prints on the screen. A test
 * writes the file into a scratch directory, calls the reader, then compares the limits and, in
 * some tests, the captured screen lines with what it expects. All of this runs on process-wide
 * state: the limits, the REFINORA variable, OS_Tag, the current directory and the unit the file is
 * read through. The fixture presets the limits and puts the variable and the tag back; the
 * directory and the unit are left to the tests that change them.
 */
#include "refinement/model/model_limits.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using Refinement_Model::Read_Dimension_File;
using Refinement_Model::Refinement_Limits;
using Refinement_Model::Screen_Flavour;
using Refinement_Model::Screen_Message_Line;

// Compared character for character, so the blanks count: one follows MaxPOINT, two follow the
// other names.
constexpr const char* Warning[4] = {
    "=>       WARNING: error reading MaxPOINT in file refinora.dim",
    "=>       WARNING: error reading MaxREFLX  in file refinora.dim",
    "=>       WARNING: error reading MaxPARAM  in file refinora.dim",
    "=>       WARNING: error reading MaxOVERL  in file refinora.dim",
};
// Runs parallel to Warning, entry for entry; the numbers are the same standard values that the
// cases below expect.
constexpr const char* Adopted[4] = {
    "                  Standard value MaxPOINT = 70000 adopted",
    "                  Standard value MaxREFLX = 20000 adopted",
    "                  Standard value MaxPARAM = 500 adopted",
    "                  Standard value MaxOVERL = 2024 adopted",
};

// The screen lines of the warning pairs of the limits numbered (1 to 4) in `lines`.
std::vector<std::string> Warnings_For(std::initializer_list<int> lines) {
    std::vector<std::string> out;
    // The order matters, because the result is compared as a whole: {1, 3} gives four lines,
    // warning and adopted value of MaxPOINT, then those of MaxPARAM. Numbers outside 1 to 4 would
    // index past the arrays.
    for (int i : lines) {
        out.push_back(Screen_Message_Line(Warning[i - 1], Screen_Flavour::Console));
        out.push_back(Screen_Message_Line(Adopted[i - 1], Screen_Flavour::Console));
    }
    return out;
}

void Write_File(const std::filesystem::path& path, const std::string& text) {
    // Binary mode keeps line ends as given, which the CR LF case depends on. Opening truncates, so
    // a second call replaces the file, and the stream is closed on return, before the reader opens
    // it.
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Keeps REFINORA and the tag as they were before the test.
class DimensionFile : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string before the variable is unset, since the pointer from getenv need
        // not stay valid after that. The optional keeps "unset" apart from "set but empty".
        if (const char* v = std::getenv("REFINORA")) saved_ = v;
        ::unsetenv("REFINORA");
        saved_tag_ = Refinement_Model::OS_Tag;
        // Values that differ from every standard value, so a limit the reader failed to set shows
        // up in the comparison.
        Refinement_Limits = {1, 2, 3, 4};
    }
    void TearDown() override {
        if (saved_) ::setenv("REFINORA", saved_->c_str(), 1);
        else ::unsetenv("REFINORA");
        Refinement_Model::OS_Tag = saved_tag_;
    }
    static void Expect_Limits(int point, int reflx, int param, int overl, const std::string& what) {
        EXPECT_EQ(Refinement_Limits.MaxPOINT, point) << what;
        EXPECT_EQ(Refinement_Limits.MaxREFLX, reflx) << what;
        EXPECT_EQ(Refinement_Limits.MaxPARAM, param) << what;
        EXPECT_EQ(Refinement_Limits.MaxOVERL, overl) << what;
    }
    std::optional<std::string> saved_;
    std::string saved_tag_;
};

// The cases pin down the reading rule: a value lies between the '=' (or the line start, if there
// is none) and a '!' within the first 80 columns. Each line is judged alone, and a bad one costs
// only its own limit. A blank ends the number, so "2 / 3 !" gives 2, while "30000/4 !" is refused
// and MaxREFLX becomes 20000.
TEST_F(DimensionFile, ValuesAndWarningsByFileContent) {
    // The text before the blanks is 17 characters long, so the '!' stands in column 17 + 70 + 1 =
    // 88.
    const std::string bang_past_80 = "MaxPOINT  = 50000" + std::string(70, ' ') + "! late comment\n";
    struct Case {
        const char* what;
        std::string text;
        int point, reflx, param, overl;
        // Expected screen output; an empty list means that the reader must stay silent.
        std::vector<std::string> lines;
    } cases[] = {
        {"typical file",
         "MaxPOINT  = 50000     ! Maximum number of data points per pattern\n"
         "MaxREFLX  = 30000     ! reflections\nMaxPARAM  = 800 ! parameters\nMaxOVERL  = 3000 ! overlap\n"
         "shorten = 1 ! a fifth line is not read here\n",
         50000, 30000, 800, 3000, {}},
        {"no '!' after the number", "MaxPOINT = 90000\nMaxREFLX = 1 !\nMaxPARAM = 2 !\nMaxOVERL = 3 !\n",
         70000, 1, 2, 3, Warnings_For({1})},
        {"the same line with a comment", "MaxPOINT = 90000 ! points\nMaxREFLX = 1 !\nMaxPARAM = 2 !\nMaxOVERL = 3 !\n",
         90000, 1, 2, 3, {}},
        {"lines are taken by position, not by name",
         "MaxPARAM = 1234 !\nMaxOVERL = 5 !\nMaxPOINT = 6 !\nMaxREFLX = 7 !\n", 1234, 5, 6, 7, {}},
        {"values on lines 1 and 3 only", "MaxPOINT = 11 !\nMaxREFLX = !\nMaxPARAM = 33 !\nMaxOVERL\n", 11, 20000,
         33, 2024, Warnings_For({2, 4})},
        {"'!' beyond column 80", bang_past_80 + "a = 1 !\nb = 2 !\nc = 3 !\n", 70000, 1, 2, 3, Warnings_For({1})},
        {"'!' before '='", "! MaxPOINT = 5\nMaxREFLX = 1 !\nMaxPARAM = 2 !\nMaxOVERL = 3 !\n", 70000, 1, 2, 3,
         Warnings_For({1})},
        {"no '=': value from the start of the line", "  3000 ! points\n 4000!\n5000 !\n6000 !\n", 3000, 4000,
         5000, 6000, {}},
        {"a word instead of a number", "MaxPOINT = lots !\nMaxREFLX = 1 !\nMaxPARAM = 2.5 !\nMaxOVERL = 3 !\n",
         70000, 1, 500, 3, Warnings_For({1, 3})},
        {"first of several numbers; zero and negative stay", "a = 100 200 !\nb = 0 !\nc = -5 !\nd = +7 !\n", 100, 0,
         -5, 7, {}},
        {"a fraction, which free format would cut at its slash",
         "MaxPOINT = 1/2 !\nMaxREFLX = 30000/4 !\nMaxPARAM = 2 / 3 !\nMaxOVERL = 3 !\n", 70000, 20000, 2, 3,
         Warnings_For({1, 2})},
        {"a number too large for the limit", "a = 99999999999 !\nb = 1 !\nc = 2 !\nd = 3 !\n", 70000, 1, 2, 3,
         Warnings_For({1})},
        {"CR LF line ends", "a = 10 !\r\nb = 20 !\r\nc = 30 !\r\nd = 40 !\r\n", 10, 20, 30, 40, {}},
        {"two lines only", "a = 10 !\nb = 20 !\n", 10, 20, 500, 2024, Warnings_For({3, 4})},
        {"only the first line, no line end", "a = 10 !", 10, 20000, 500, 2024, Warnings_For({2, 3, 4})},
        {"empty file", "", 70000, 20000, 500, 2024, Warnings_For({1, 2, 3, 4})},
    };
    for (const Case& c : cases) {
        // REFINORA is unset here, so the file is found only because the scratch directory is the
        // current one.
        test_support::Scratch_Directory dir("dimension_values", true);
        Write_File(dir.path() / "refinora.dim", c.text);
        Refinement_Limits = {1, 2, 3, 4};
        Refinement_Model::Screen_Message_Capture capture;
        Read_Dimension_File(Refinement_Model::Process_Job);
        Expect_Limits(c.point, c.reflx, c.param, c.overl, c.what);
        EXPECT_EQ(capture.Lines(), c.lines) << c.what;
        // The unit must be free again after each read, even when values were refused; a unit still
        // held would make the next open fail.
        EXPECT_FALSE(runtime::Is_Connected(Refinement_Model::Dimension_File_Unit)) << c.what;
    }
}

TEST_F(DimensionFile, WhereTheFileIsLookedFor) {
    // Remembered because each pass moves into a directory below the scratch directory; the test
    // goes back before that goes out of scope.
    const std::filesystem::path start = std::filesystem::current_path();
    test_support::Scratch_Directory dir("dimension_places");
    const std::filesystem::path installed = dir.path() / "install";
    const std::filesystem::path work = dir.path() / "work";
    std::filesystem::create_directories(installed);
    std::filesystem::create_directories(work);
    Write_File(installed / "refinora.dim", "a = 111 !\nb = 222 !\nc = 333 !\nd = 444 !\n");
    const std::string plain = installed.string();
    struct Case {
        const char* what;
        std::optional<std::string> variable;
        // Decides what is put between directory and file name. With "XYZ" nothing is added, so the
        // path ends in "installrefinora.dim", which does not exist, and MaxPOINT becomes 70000.
        const char* tag;
        bool local_file;
        int point;  // MaxPOINT found (70000: no file)
    } cases[] = {
        {"no file anywhere, variable unset", std::nullopt, "LIN", false, 70000},
        {"variable blank", std::string("   "), "LIN", false, 70000},
        {"directory without separator", plain, "LIN", false, 111},
        {"directory with separator", plain + "/", "LIN", false, 111},
        {"directory with trailing blanks", plain + "   ", "MAC", false, 111},
        {"a tag without separator rule appends nothing", plain, "XYZ", false, 70000},
        {"the current directory comes first", plain, "LIN", true, 999},
        {"a directory without the file", work.string(), "LIN", false, 70000},
    };
    for (const Case& c : cases) {
        std::filesystem::current_path(work);
        // Clears the file left by the case with a local copy, which would otherwise hide the one
        // REFINORA points to. Removing a file that is not there is no error.
        std::filesystem::remove(work / "refinora.dim");
        if (c.local_file) Write_File(work / "refinora.dim", "a = 999 !\nb = 1 !\nc = 2 !\nd = 3 !\n");
        if (c.variable) ::setenv("REFINORA", c.variable->c_str(), 1);
        else ::unsetenv("REFINORA");
        Refinement_Model::OS_Tag = c.tag;
        Refinement_Limits = {1, 2, 3, 4};
        Refinement_Model::Screen_Message_Capture capture;
        Read_Dimension_File(Refinement_Model::Process_Job);
        EXPECT_EQ(Refinement_Limits.MaxPOINT, c.point) << c.what;
        if (c.point == 70000) Expect_Limits(70000, 20000, 500, 2024, c.what);
        // A file that is not found is no cause for a warning, unlike one that is found but cannot
        // be opened.
        EXPECT_TRUE(capture.Lines().empty()) << c.what;
    }
    std::filesystem::current_path(start);
}

TEST_F(DimensionFile, LinuxTagAndSeparator) {
    EXPECT_EQ(Refinement_Model::Host_OS_Tag(), "LIN");
    // A directory named for a Windows host still finds its file here: "\" separates too.
    test_support::Scratch_Directory dir("dimension_windows");
    Write_File(dir.path() / "refinora.dim", "a = 5 !\nb = 6 !\nc = 7 !\nd = 8 !\n");
    // Makes an empty directory the current one, so the values can come only through REFINORA.
    test_support::Scratch_Directory elsewhere("dimension_windows_cwd", true);
    ::setenv("REFINORA", dir.path().c_str(), 1);
    Refinement_Model::OS_Tag = "WIN";
    Read_Dimension_File(Refinement_Model::Process_Job);
    Expect_Limits(5, 6, 7, 8, "WIN tag");
}

TEST_F(DimensionFile, FileThatCannotBeOpened) {
    // Unit 99 held by another file: the open fails, the other file stays connected.
    test_support::Scratch_Directory dir("dimension_unopened", true);
    // Holds valid values, so reading it by mistake would give 5, 6, 7, 8 instead of the standard
    // ones.
    Write_File(dir.path() / "refinora.dim", "a = 5 !\nb = 6 !\nc = 7 !\nd = 8 !\n");
    Write_File(dir.path() / "other.txt", "x\n");
    // Asserted, since the rest means nothing unless the unit is really taken.
    ASSERT_TRUE(runtime::Open(Refinement_Model::Dimension_File_Unit, (dir.path() / "other.txt").string()).ok());
    Refinement_Model::Screen_Message_Capture capture;
    Read_Dimension_File(Refinement_Model::Process_Job);
    Expect_Limits(70000, 20000, 500, 2024, "unopened");
    const std::vector<std::string> expected = {
        Screen_Message_Line("=>       WARNING: error opening file refinora.dim", Screen_Flavour::Console),
        Screen_Message_Line("                  Standard dimensions are adopted", Screen_Flavour::Console)};
    // One pair of lines covers all four limits here, not a pair for each.
    EXPECT_EQ(capture.Lines(), expected);
    EXPECT_TRUE(runtime::Is_Connected(Refinement_Model::Dimension_File_Unit));
    // Frees the unit for whichever test runs next in this process.
    runtime::Close(Refinement_Model::Dimension_File_Unit);
}

// The limits are not preset between the calls, so a value kept from the job before would be seen:
// 9 must replace 5, and the standard values must replace 9 once the file is gone.
TEST_F(DimensionFile, EachCallLooksAfresh) {
    test_support::Scratch_Directory dir("dimension_afresh", true);
    Write_File(dir.path() / "refinora.dim", "a = 5 !\nb = 6 !\nc = 7 !\nd = 8 !\n");
    Read_Dimension_File(Refinement_Model::Process_Job);
    Expect_Limits(5, 6, 7, 8, "first job");
    Write_File(dir.path() / "refinora.dim", "a = 9 !\nb = 6 !\nc = 7 !\nd = 8 !\n");
    Read_Dimension_File(Refinement_Model::Process_Job);
    Expect_Limits(9, 6, 7, 8, "file edited between jobs");
    std::filesystem::remove(dir.path() / "refinora.dim");
    Read_Dimension_File(Refinement_Model::Process_Job);
    Expect_Limits(70000, 20000, 500, 2024, "file gone");
}

}  // namespace
