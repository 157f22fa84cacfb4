// Numor files in the raw-data tree, decompression through a stand-in archiver, cycle codes and
// the header and frame lines of a numor file.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/instrument/data_directories.hpp"
#include "library/instrument/numor_locate.hpp"
#include "library/instrument/numor_records.hpp"
#include "platform/runtime/units.hpp"
#include "tests/support/files.hpp"

using namespace LTMD_Instrument_Data;
namespace fs = std::filesystem;

namespace {

// Follows the local calendar, as the search is expected to start from this year. tm_year counts
// from 1900, so 125 gives 2025 and then 25.
int Two_Digit_Year() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    return (local.tm_year + 1900) % 100;
}

// Two digits of the year, padded with a zero, then the cycle: 2015 and 3 give "153", 2000 and 1
// give "001".
std::string Cycle_Folder(int year, int cycle) {
    char code[8];
    std::snprintf(code, sizeof code, "%02d%d", year % 100, cycle);
    return code;
}

// Points the module's global directories and archiver command at a scratch tree, and puts the old
// values back afterwards. The tests use small shell scripts in place of the real archiver, so what
// it is given and how it fails can be controlled.
class NumorLocate : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Instrument_Data_Error();
        // The old values have to be copied before the assignments below, since TearDown restores
        // from these copies.
        saved_ = {Data_Directory, Temp_Directory};
        saved_flags_ = {Data_Directory_Exists, Temp_Directory_Exists};
        saved_command_ = Uncompress_Command;
        // A root whose name holds a blank and shell characters: only an argument list keeps it
        // one path.
        root_ = dir_.path() / "raw data;touch INJECTED";
        temp_ = dir_.path() / "scratch";
        fs::create_directories(root_);
        fs::create_directories(temp_);
        // The module separates path parts with "\" and appends them directly, so the closing
        // separator belongs to the string. The files themselves are made with "/", which means
        // that the search has to translate before it opens them.
        Data_Directory = root_.string() + "\\";
        Temp_Directory = temp_.string() + "\\";
        // The directories are assigned directly, so the flags that say they exist are set by hand
        // too.
        Data_Directory_Exists = true;
        Temp_Directory_Exists = true;
        log_ = dir_.path() / "arguments.log";
        // The stand-in archiver logs its arguments, one a line, and writes the file named by the
        // last one to its standard output, as the real one decompresses it.
        Write_Script("archiver.sh", "printf '%s\\n' \"$@\" > '" + log_.string() +
                                        "'\nfor last; do :; done\nexec cat \"$last\"\n");
        // Writes some output before it fails, so a partly written file exists that must be neither
        // used nor left behind.
        Write_Script("failing.sh", "echo partial\nexit 2\n");
        // The two arguments are handed over as they stand, followed by the name of the compressed
        // file.
        Set_Uncompress_Command((dir_.path() / "archiver.sh").string(), std::vector<std::string>{"e", "-so"});
    }
    void TearDown() override {
        Data_Directory = saved_[0];
        Temp_Directory = saved_[1];
        Data_Directory_Exists = saved_flags_[0];
        Temp_Directory_Exists = saved_flags_[1];
        Uncompress_Command = saved_command_;
        Clear_Instrument_Data_Error();
    }
    void Write_Script(const std::string& name, const std::string& body) const {
        const fs::path p = dir_.path() / name;
        // The temporary stream is closed at the end of this statement. That matters because Linux
        // refuses to execute a file that is still open for writing.
        std::ofstream(p) << "#!/bin/sh\n" << body;
        fs::permissions(p, fs::perms::owner_all);
    }
    // Creates a file under the root; parts joined with "/".
    std::string Make(const std::string& relative, const std::string& content = "numor\n") const {
        // The path returned uses "/" throughout, the form in which the archiver is expected to
        // receive it. Tree gives the "\" form that the search reports.
        const fs::path p = root_ / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << content;
        return p.string();
    }
    // The path as the search builds it: the root, then "\"-separated parts.
    std::string Tree(const std::string& parts) const { return Data_Directory + parts; }

    test_support::Scratch_Directory dir_{"numor_locate"};
    fs::path root_, temp_, log_;
    std::array<std::string, 2> saved_;
    std::array<bool, 2> saved_flags_{};
    std::vector<std::string> saved_command_;
};

}  // namespace

TEST_F(NumorLocate, PlainFilesInTheTree) {
    // Three places are searched: the cycle folder, "data" and "data-1". P14 has one more folder
    // level, numbered by the second digit of the six-digit name: 000007 lies in p14_0 and 012345
    // in p14_1. P03 and P05 have no such level.
    Make("153/p14/p14_0/000007");
    Make("data/p03/012345");
    Make("data-1/p05/000099");
    struct Case {
        int numor;
        std::string instrument;
        std::optional<int> year, cycle;
        std::string path;
    };
    // The instrument name may have leading blanks and either case, and the years 15 and 2015 mean
    // the same. Numor 12345 is not in the given cycle and is still found under "data". Numor 8 is
    // nowhere, which gives empty paths and no error.
    const Case cases[] = {
        {7, "P14", 2015, 3, Tree("153\\p14\\p14_0\\000007")},
        {7, "  p14", 15, 3, Tree("153\\p14\\p14_0\\000007")},
        {12345, "p03", {}, {}, Tree("data\\p03\\012345")},
        {12345, "P03", 2015, 3, Tree("data\\p03\\012345")},
        {99, "P05", {}, {}, Tree("data-1\\p05\\000099")},
        {8, "P14", 2015, 3, ""},
    };
    for (const Case& c : cases) {
        // The old text shows that both results are overwritten, also when nothing is found.
        std::string path = "old", compressed = "old";
        Locate_Numor_File(c.numor, c.instrument, path, c.year, c.cycle, &compressed);
        EXPECT_EQ(path, c.path) << c.numor << " " << c.instrument;
        // For a plain file the second path is the same as the first, so a caller can tell a
        // decompressed copy by the two being different.
        EXPECT_EQ(compressed, c.path);
        EXPECT_FALSE(Instrument_Data_Error);
    }
}

TEST_F(NumorLocate, CycleSearchFromThisYearBackToSeventyThree) {
    const int year = Two_Digit_Year();
    Make(Cycle_Folder(year, 5) + "/p03/000042");
    // Year 73, cycle 1 is the last folder the search looks into, so this file lies at the very end
    // of its range.
    Make("731/p03/000043");
    Make("727/p03/000044");  // year 72 ends the search
    std::string path;
    // Without a year and a cycle the search walks back through the cycle folders from the current
    // year.
    Locate_Numor_File(42, "P03", path);
    EXPECT_EQ(path, Tree(Cycle_Folder(year, 5) + "\\p03\\000042"));
    Locate_Numor_File(43, "P03", path);
    EXPECT_EQ(path, Tree("731\\p03\\000043"));
    Locate_Numor_File(44, "P03", path);
    EXPECT_EQ(path, "");
    // The search leaves its position at the end of the tree: year 72, cycle 7.
    EXPECT_EQ(Cycle_Year, 72);
    EXPECT_EQ(Cycle_Number, 7);
}

TEST_F(NumorLocate, CompressedFileDecompressedThroughArgumentList) {
    const std::string z = Make("153/p14/p14_1/012345.Z", "decompressed counts\n");
    std::string path, compressed;
    Locate_Numor_File(12345, "P14", path, 2015, 3, &compressed);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    // The file to read is the copy in the temporary directory, named by the numor without ".Z",
    // while the second path still names the source.
    EXPECT_EQ(path, Temp_Directory + "012345");
    EXPECT_EQ(compressed, Tree("153\\p14\\p14_1\\012345.Z"));
    EXPECT_EQ(test_support::Read_File(temp_ / "012345"), "decompressed counts\n");
    // The archiver got its arguments and the compressed file as one argument, blank and ";"
    // included; no shell ran the rest of the name.
    EXPECT_EQ(test_support::Read_File(log_), "e\n-so\n" + z + "\n");
    EXPECT_FALSE(fs::exists(dir_.path() / "INJECTED"));
    // A command started by a shell would run in the current directory, so that place is checked as
    // well as the scratch directory.
    EXPECT_FALSE(fs::exists("INJECTED"));
    // Decompression writes under the ".part" name first. Once it succeeds, just the final name may
    // remain.
    EXPECT_FALSE(fs::exists(temp_ / "012345.part"));
}

// A relative root whose name begins with "-" reaches the archiver as a file, not as an option.
TEST_F(NumorLocate, CompressedFileUnderARootThatLooksLikeAnOption) {
    // The working directory belongs to the whole process. It must be put back before the first
    // ASSERT, which could leave the test, so the log and the error text are copied first.
    const fs::path old = fs::current_path();
    fs::current_path(dir_.path());
    fs::create_directories("-so raw/153/p03");
    std::ofstream("-so raw/153/p03/000321.Z") << "counts of 321\n";
    Data_Directory = "-so raw\\";
    std::string path, compressed;
    Locate_Numor_File(321, "P03", path, 2015, 3, &compressed);
    const std::string log = test_support::Read_File(log_);
    const std::string error = Instrument_Data_Error_Message;
    fs::current_path(old);
    ASSERT_FALSE(Instrument_Data_Error) << error;
    EXPECT_EQ(compressed, "-so raw\\153\\p03\\000321.Z");
    EXPECT_EQ(test_support::Read_File(temp_ / "000321"), "counts of 321\n");
    // The archiver sees "./" in front of the name, while the path reported above keeps the root as
    // it was given.
    EXPECT_EQ(log, "e\n-so\n./-so raw/153/p03/000321.Z\n");
}

TEST_F(NumorLocate, CompressedFileOnlyInDataIsNotTaken) {
    Make("data/p02/p02_1/012345.Z");
    std::string path = "x", compressed = "x";
    // Plain files are accepted from "data", but compressed ones are not. The missing log shows
    // that the archiver was not even started.
    Locate_Numor_File(12345, "P02", path, std::nullopt, std::nullopt, &compressed);
    EXPECT_EQ(path, "");
    EXPECT_EQ(compressed, "");
    EXPECT_FALSE(Instrument_Data_Error);
    EXPECT_FALSE(fs::exists(log_));
}

TEST_F(NumorLocate, FailedDecompressionIsAnErrorNotAFile) {
    Make("153/p14/p14_1/012345.Z", "counts\n");
    fs::path old_copy = temp_ / "012345";
    struct Case {
        std::string program;
        std::string message_part;
    };
    // One program runs and ends with a non-zero status, the other cannot be started. Both must
    // come out as the same kind of error, with the reason in the message.
    const Case cases[] = {
        {(dir_.path() / "failing.sh").string(), "failing.sh ended with exit status 2: "},
        {(dir_.path() / "no-such-archiver").string(), "no-such-archiver cannot be started (No such file or directory): "},
    };
    for (const Case& c : cases) {
        // A copy from an earlier run is put back for each case. After a failure its path must not
        // be returned, or old counts would pass for the requested ones.
        std::ofstream(old_copy) << "stale copy\n";
        Set_Uncompress_Command(c.program);
        Clear_Instrument_Data_Error();
        std::string path = "x", compressed = "x";
        Locate_Numor_File(12345, "P14", path, 2015, 3, &compressed);
        EXPECT_TRUE(Instrument_Data_Error) << c.program;
        // Searching backwards from position 0 can match just at the start, so this tests the
        // beginning of the message.
        EXPECT_EQ(Instrument_Data_Error_Message.rfind(" Decompression failed, " + c.message_part, 0), 0u)
            << Instrument_Data_Error_Message;
        EXPECT_NE(Instrument_Data_Error_Message.find(c.message_part), std::string::npos) << Instrument_Data_Error_Message;
        EXPECT_EQ(path, "");
        EXPECT_EQ(compressed, "");
        // The first program had already written "partial" before it failed; that output must be
        // gone.
        EXPECT_FALSE(fs::exists(temp_ / "012345.part"));
    }
}

TEST_F(NumorLocate, MissingDirectoriesAndBadNumbers) {
    // A temporary directory that does not exist: a plain file is found all the same; a ".Z"
    // file, which needs it, is refused with the missing directory's name.
    Make("data/p03/000001");
    Make("153/p14/p14_0/000007.Z");
    std::string path = "x", compressed = "x";
    Temp_Directory = (dir_.path() / "no such scratch").string() + "\\";
    Temp_Directory_Exists = false;
    Locate_Numor_File(1, "P03", path);
    EXPECT_EQ(path, Tree("data\\p03\\000001"));
    EXPECT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    Locate_Numor_File(7, "P14", path, 2015, 3, &compressed);
    EXPECT_EQ(path, "");
    EXPECT_EQ(compressed, "");
    ASSERT_TRUE(Instrument_Data_Error);
    const std::string message = " Decompression failed, the temporary directory does not exist: " +
                                (dir_.path() / "no such scratch").string() + "\\";
    // Messages are cut at 150 characters. The scratch path may be long enough to reach that, so
    // the expected text is cut in the same way.
    EXPECT_EQ(Instrument_Data_Error_Message, message.substr(0, 150));
    Temp_Directory = temp_.string() + "\\";
    Temp_Directory_Exists = true;
    path = "x";
    // File names have six digits, so these are the nearest numbers on either side of what can be
    // named. Unlike a numor that is merely absent, they set the error.
    for (int numor : {-1, 1000000}) {
        Clear_Instrument_Data_Error();
        Locate_Numor_File(numor, "P03", path);
        EXPECT_EQ(path, "");
        EXPECT_TRUE(Instrument_Data_Error);
        EXPECT_EQ(Instrument_Data_Error_Message, " Numor " + std::to_string(numor) + " is outside 0 to 999999");
    }
}

// The second argument has three uses: true starts again at cycle 7 of this year, false repeats the
// current position, and leaving it out steps one cycle back. The position lives in the globals
// Cycle_Year and Cycle_Number.
TEST_F(NumorLocate, CycleFolderText) {
    const int year = Two_Digit_Year();
    std::string text;
    Cycle_Folder_Text(text, true);
    EXPECT_EQ(text, Cycle_Folder(year, 7));
    for (int cycle = 6; cycle >= 1; --cycle) {
        Cycle_Folder_Text(text);
        EXPECT_EQ(text, Cycle_Folder(year, cycle));
    }
    Cycle_Folder_Text(text);
    // After cycle 1 comes cycle 7 of the year before. Adding 99 modulo 100 subtracts one year
    // without going negative, so 0 becomes 99.
    EXPECT_EQ(text, Cycle_Folder((year + 99) % 100, 7));
    Cycle_Folder_Text(text, false);
    EXPECT_EQ(text, Cycle_Folder((year + 99) % 100, 7));
    Cycle_Year = 0;
    Cycle_Number = 1;
    Cycle_Folder_Text(text);
    EXPECT_EQ(text, "997");
    // Year 73, cycle 1 is the oldest folder, so one more step gives an empty text, which is the
    // sign to stop.
    Cycle_Year = 73;
    Cycle_Number = 1;
    Cycle_Folder_Text(text);
    EXPECT_EQ(text, "");

    struct Code {
        int year, cycle;
        std::string code;
    };
    // Years may have two or four digits, and 0 stands for "00". The empty results come from a year
    // before 73, a year of five digits and a cycle of two digits.
    for (const Code& c : {Code{15, 3, "153"}, Code{2015, 3, "153"}, Code{0, 1, "001"}, Code{72, 5, ""},
                          Code{10000, 1, ""}, Code{15, 10, ""}})
        EXPECT_EQ(Cycle_Code(c.year, c.cycle), c.code) << c.year << " " << c.cycle;
}

TEST_F(NumorLocate, CountNumorLines) {
    const std::string marker(10, 'S');
    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += "header " + std::to_string(i) + "\n";
    std::string frames;
    // A frame is its marker and five lines, so its length is 6 with the marker counted.
    for (int f = 0; f < 3; ++f) frames += marker + "\n1\n2\n3\n4\n5\n";
    struct Case {
        std::string content;  // empty: no file
        int header, frame;
        std::string message_tail;
    };
    // The header count is the number of lines before the first marker, and the frame count runs
    // from that marker to the next one or the end of the file. Windows line ends do not disturb
    // it. Two markers in a row make a frame without content, reported like a missing one with a
    // length of 1, while the header count of 12 is kept.
    const Case cases[] = {
        {twelve + frames, 12, 6, ""},
        {twelve + marker + "\n1\r\n2\n", 12, 3, ""},
        {marker + "\n1\n", 0, 1, " has no header."},
        {twelve, 12, 1, " has no frame."},
        {twelve + marker + "\n" + marker + "\n", 12, 1, " has no frame."},
        {"", 0, 1, " does not exist."},
    };
    const std::string file = (dir_.path() / "numor.dat").string();
    // If a call left its file open, its unit would stay taken and the number compared after each
    // case would change.
    const int free_before = runtime::Free_Unit();
    for (const Case& c : cases) {
        // Removes the file of the case before, so that the case with empty content really finds no
        // file.
        fs::remove(file);
        if (!c.content.empty()) std::ofstream(file) << c.content;
        // Values that no count can take show that both results are set on the error paths as well.
        int header = -7, frame = -7;
        Count_Numor_Lines(file, header, frame);
        EXPECT_EQ(header, c.header) << c.message_tail;
        EXPECT_EQ(frame, c.frame) << c.message_tail;
        EXPECT_EQ(Instrument_Data_Error, !c.message_tail.empty());
        const std::string expected = c.message_tail.empty()               ? std::string()
                                     : c.message_tail == " does not exist." ? " The file " + file + c.message_tail
                                                                             : " " + file + c.message_tail;
        EXPECT_EQ(Instrument_Data_Error_Message, expected);
        // The file is closed on every path.
        EXPECT_EQ(runtime::Free_Unit(), free_before);
    }
}
