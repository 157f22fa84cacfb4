// The option parser: a table of good and bad command texts with the settings and messages they
// give; the UB-matrix file; the reset of every setting between jobs; the usage text.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/tools/numfetch/numfetch_fixture.hpp"

using namespace Numfetch;
using namespace numfetch_test;

namespace {

// Gives the option parser a scratch directory to work on and hands back both of its results, the
// error flag and the text it shows. The parser leaves its settings in the program's shared state,
// so the tests call Parse first and then read State(). Paths on the command text are checked
// against the real file system, which is why the directories and the calibration file are made
// before any parse.
class Numfetch_Options : public Numfetch_Test {
protected:
    void SetUp() override {
        // Must come first: it creates and enters the scratch directory, so Dir() has no directory
        // before it, and the relative file names below would land elsewhere.
        Numfetch_Test::SetUp();
        fs::create_directories(Dir() / "data");
        fs::create_directories(Dir() / "Disk-D" / "Data");
        // The piece left of ".../Disk-D/Data" when an unquoted path is cut at its dash. Because it
        // exists, the row for that case expects only the complaint about "-D/Data" and none about
        // a missing directory.
        fs::create_directories(Dir() / "Disk");
        std::ofstream("calib.cal") << "calibration\n";
        data = (Dir() / "data").string();
    }
    // Parses the text; the error flag and what was shown.
    std::string Parse(const std::string& text, int& error) {
        // The flag comes back through the reference while the return value is the captured
        // standard output, so one call yields both things a row compares.
        return Screen([&] { Parse_Numfetch_Options(text, error); });
    }
    std::string data;
};

// One row of the table: a command text, the flag and the exact text its parse must give, and an
// optional look at the settings afterwards.
struct Case {
    // The default lets a row stop after its message; an empty std::function tests false, and the
    // loop then skips the check.
    Case(const char* w, std::string o, int e, std::string m, std::function<void()> c = nullptr)
        : what(w), options(std::move(o)), error(e), message(std::move(m)), check(std::move(c)) {}
    const char* what;
    std::string options;  // "D" stands for an existing data directory
    int error;
    std::string message;  // what the parse shows; empty: nothing
    std::function<void()> check;
};

// Puts the real data path in place of each D that stands as a word of its own. "-dir D" at the end
// of the text and "-dir D -add" are both replaced, while a D inside a longer word such as
// "/Disk-D/Data" is left alone.
std::string With_Data(std::string text, const std::string& data) {
    for (std::size_t p = text.find(" D"); p != std::string::npos; p = text.find(" D", p + 1))
        if (p + 2 == text.size() || text[p + 2] == ' ') text.replace(p + 1, 1, data);
    return text;
}

}  // namespace

TEST_F(Numfetch_Options, Table_Of_Command_Texts) {
    // Rows that spell out a path themselves need the scratch directory's full name, both in the
    // command and in the message expected back.
    const std::string base = Dir().string();
    const std::vector<Case> cases = {
        {"skip multiples", "-ins p02 -num 100 200 -5 -dir D", 0, "",
         [] {
             // The third part of "-num 100 200 -5" begins with a dash as a switch does, yet it
             // belongs to -num: a negative number there means leaving out multiples of 5, where a
             // positive one, as in the step row, sets the step.
             EXPECT_EQ(State().Numor_Blocks, 1);
             EXPECT_EQ(State().Numor_Range[0], (std::array<int, 2>{100, 200}));
             EXPECT_TRUE(State().Skip_Multiples);
             EXPECT_EQ(State().Skip_Multiple_Of, 5);
             // No -cod is given, so the code name falls back to the instrument's name.
             EXPECT_EQ(State().Code_Name, "p02");  // the instrument as typed
             EXPECT_TRUE(State().Powder_Instrument);
         }},
        {"next segment no number", "-ins P02 -num 200 100 -add -dir D", 0, "",
         [] {
             // Here the part after the numbers is the switch -add, so it must not be taken for a
             // number to skip. The limits 200 100 are also put in rising order.
             EXPECT_FALSE(State().Skip_Multiples);
             EXPECT_EQ(State().Numor_Range[0], (std::array<int, 2>{100, 200}));
             EXPECT_TRUE(State().Add_Numors);
         }},
        {"step", "-ins P02 -num 100 110 3 -dir D", 0, "", [] { EXPECT_EQ(State().Numor_Step, 3); }},
        {"two ranges", "-ins P02 -num 10 20 40 30 -dir D", 0, "",
         [] {
             // Four numbers are two ranges, each put in order by itself: 40 30 becomes 30 to 40.
             // Three numbers are a range and a step, and five fit neither pattern.
             EXPECT_EQ(State().Numor_Blocks, 2);
             EXPECT_EQ(State().Numor_Range[1], (std::array<int, 2>{30, 40}));
         }},
        {"five numbers", "-ins P02 -num 1 2 3 4 5 -dir D", 1, " => Message Error: The number of blocks for Numors are wrong!\n"},
        {"numor zero", "-ins P02 -num 0 10 -dir D", 1, " => Message Error: Numors numbers are not valid!\n"},
        {"seven digits", "-ins P02 -num 999990 1000001 -dir D", 1, " => Message Error: Numors numbers are not valid!\n"},
        {"zero step", "-ins P02 -num 100 110 0 -dir D", 1, " => Message Error: The step between numors must be above zero!\n"},
        {"zero skip", "-ins P02 -num 100 110 -0 -dir D", 1,
         " => Message Error: The numors to skip need a value other than zero!\n"},
        {"twelve numbers", "-ins P02 -num 1 2 3 4 5 6 7 8 9 10 11 12 -dir D", 1, " => Message Error: No numors were written!\n"},
        {"negative zero shift", "-ins P02 -num 5 -dir D -zer -1.5", 1, ""},
        {"capital switch", "-INS p07 -num 5 -dir D", 0, "",
         [] {
             // The switch is recognised in capitals too, while the instrument's name keeps the
             // case it was typed in and is still known as one that is not a powder instrument.
             EXPECT_EQ(State().Instrument_Name, "p07");
             EXPECT_FALSE(State().Powder_Instrument);
         }},
        {"other instrument", "-ins X99 -num 5 -dir D", 0, "", [] { EXPECT_TRUE(State().Powder_Instrument); }},
        {"quoted path with a dash", "-ins P02 -num 5 -dir \"" + base + "/Disk-D/Data\"", 0, "",
         [&] { EXPECT_EQ(State().Data_Directory, base + "/Disk-D/Data\\"); }},
        {"path cut at its dash", "-ins P02 -num 5 -dir " + base + "/Disk-D/Data", 1,
         " => Message Error:  Command line: -D/Data\n"},
        {"empty directory", "-ins P02 -num 5 -dir", 0, "", [] { EXPECT_EQ(State().Data_Directory, "\\"); }},
        {"missing directory", "-ins P02 -num 5 -dir " + base + "/nowhere", 1,
         " => Message Error:   The Directory " + base + "/nowhere\\  doesn't exist!\n"},
        {"temperature window", "-ins P02 -num 5 -dir D -add Temp 2", 0, "",
         [] {
             // A window implies adding, so Add_Numors is set as well. "Temp" and "T" are both
             // accepted, and the next rows show values that are too small being raised instead of
             // refused: 0.001 becomes 0.01, and a block of 0 becomes 1.
             EXPECT_FLOAT_EQ(State().Add_Temperature_Window, 2.0f);
             EXPECT_TRUE(State().Add_Numors);
         }},
        {"small window", "-ins P02 -num 5 -dir D -add T 0.001", 0, "", [] { EXPECT_FLOAT_EQ(State().Add_Temperature_Window, 0.01f); }},
        {"block of zero", "-ins P02 -num 5 -dir D -add N 0", 0, "", [] { EXPECT_EQ(State().Add_Block_Size, 1); }},
        {"bare add number", "-ins P02 -num 5 -dir D -add 5", 1,
         " => Message Error: The correct format for 'add' is: -add T dT  or -add N n\n"},
        {"window without value", "-ins P02 -num 5 -dir D -add T", 1,
         " => Message Error: The correct format for 'add' is: -add T dT\n"},
        {"format seven", "-ins P02 -num 5 -dir D -fmt 7", 0, "", [] { EXPECT_EQ(State().Output_Format, 7); }},
        {"format without value", "-ins P02 -num 5 -dir D -fmt", 1, " => Message Error: Code not valid for Output Format!\n",
         [] { EXPECT_TRUE(State().Format_Given); }},
        {"year and cycle", "-ins P02 -num 5 -dir D -yc 2011 5", 0, "", [] { EXPECT_TRUE(State().Year_Cycle_Given); }},
        {"old year", "-ins P02 -num 5 -dir D -yc 1972 1", 0, "", [] { EXPECT_FALSE(State().Year_Cycle_Given); }},
        {"year alone", "-ins P02 -num 5 -dir D -yc 2011", 1, ""},
        {"one detector", "-ins P02 -num 5 -dir D -dex 3", 1, ""},
        {"detectors and a cell", "-ins P02 -num 5 -dir D -dex 3 128 -cex 6400", 0, "",
         [] {
             // Numbers on the command line count from 1 and the tables from 0, so detector 3 is
             // entry 2 and cell 6400 is entry 6399. The highest valid numbers are used here; the
             // two rows after this one go one beyond them.
             EXPECT_EQ(State().Excluded_Detector_Count, 2);
             EXPECT_TRUE(State().Excluded_Detector[2]);
             EXPECT_TRUE(State().Excluded_Detector[127]);
             EXPECT_FALSE(State().Excluded_Detector[0]);
             EXPECT_TRUE(State().Excluded_Cell[6399]);
         }},
        {"detector beyond the bank", "-ins P02 -num 5 -dir D -dex 3 129", 1,
         " => Message Error: Detector numbers must lie from 1 to 128: 129 is refused!\n"},
        {"cell beyond the table", "-ins P02 -num 5 -dir D -cex 6401", 1,
         " => Message Error: Cell numbers must lie from 1 to 6400: 6401 is refused!\n"},
        {"cell without number", "-ins P02 -num 5 -dir D -cex", 1, ""},
        {"time normalisation", "-ins P02 -num 5 -dir D -tor 60", 0, "",
         [] {
             // The sign carries the kind of normalisation: -tor 60 is kept as -60 for time, and
             // -nor 60 as +60 for monitor.
             EXPECT_FLOAT_EQ(State().Norm_Value, 60.0f);
             EXPECT_FLOAT_EQ(State().Norm_Signed_Value, -60.0f);
         }},
        {"monitor normalisation", "-ins P02 -num 5 -dir D -nor 60", 0, "", [] { EXPECT_FLOAT_EQ(State().Norm_Signed_Value, 60.0f); }},
        {"monitor without value", "-ins P02 -num 5 -dir D -nor", 1,
         " => Message Error: A value for Monitor normalization shoulb be given!\n"},
        {"percentage without value", "-ins P03 -num 5 -dir D -per", 1,
         " => Message Error: The instruction -per needs a value for percentage of contributing vertical cells for P03!\n"},
        {"label", "-ins P02 -num 5 -dir D -lab Temp", 0, "", [] { EXPECT_TRUE(State().Label_Temperature); }},
        {"label other", "-ins P02 -num 5 -dir D -lab X", 1, " => Message Error: At the moment the only option is -label T\n"},
        {"detector", "-ins P05 -num 5 -dir D -det 4", 0, "", [] { EXPECT_EQ(State().Detector_Scan_Number, 4); }},
        {"detector without number", "-ins P05 -num 5 -dir D -det", 1, " => Message Error: Need the number of detector!\n"},
        {"code in quotes", "-ins P02 -num 5 -dir D -cod \"Fe-oxal\"", 0, "", [] { EXPECT_EQ(State().Code_Name, "Fe-oxal"); }},
        {"code empty", "-ins P02 -num 5 -dir D -cod", 1, " => Message Error: The Codefile is empty!\n"},
        {"instrument empty", "-ins -num 5 -dir D", 1, " => Message Error: The instrument name is empty!\n"},
        {"calibration", "-ins P02 -num 5 -dir D -cal \"calib.cal\"", 0, "", [] { EXPECT_EQ(State().Calibration_File, "calib.cal"); }},
        {"calibration missing", "-ins P02 -num 5 -dir D -cal", 1, " => Message Error:   The calibration file is not found in\n"},
        {"unknown switch", "-ins P02 -num 5 -dir D -numbers 7", 1, " => Message Error:  Command line: -numbers 7\n"},
        {"no instrument, no numors", "-dir D", 1, " => Message Error: Instrument name was not provided!\n"},
        {"no directory", "-ins P02 -num 5", 1,
         " => Message Error: Directory Data for Numors for Windows System have to be written!\n"},
        {"text before the first dash", "numfetch.exe -ins P02 -num 5 -dir D -inf -ver", 0, "", [] { EXPECT_TRUE(State().Info_Only); }},
        {"no dash at all", "ins P02", 1, " => Message Error: Not valid arguments on the command line\n"},
        {"too many options", "-ins P02 -num 5 -dir D" + [] {
             // The three options already in the text and these 48 make 51, one more than the limit
             // of 50.
             std::string s;
             for (int i = 0; i < 48; ++i) s += " -ang";
             return s;
         }(), 1, " => Message Error: More than 50 options in the command line: it is refused\n"},
        {"too many numbers", "-ins P02 -num 5 -dir D -cex" + [] {
             // 101 numbers, one above the limit. Each is a valid cell number, so the refusal can
             // only come from their count.
             std::string s;
             for (int i = 1; i <= 101; ++i) s += " " + std::to_string(i);
             return s;
         }(), 1, " => Message Error: More than 100 numbers in one option: the command is refused\n"},
    };
    // The rows share one program state with no reset between them. That works because a parse
    // begins by restoring the defaults, so a setting checked in one row cannot be left over from
    // the row before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Neither 0 nor 1, so a parse that never sets the flag fails the row.
        int error = -1;
        const std::string shown = Parse(With_Data(c.options, data), error);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(shown, c.message);
        // Runs after refused commands too: "-fmt" without a value gives an error, yet Format_Given
        // must already be set.
        if (c.check) c.check();
    }
}

// Each parse starts from the defaults: nothing of an earlier job's options stays.
TEST_F(Numfetch_Options, Every_Setting_Starts_Anew_In_Each_Job) {
    int error = -1;
    // Read by -mat in the first job. It stays on disk for the second, so UB_From_File being false
    // there shows that the option decides, not the file's presence.
    std::ofstream("ubfrom.raf") << "1 0 0\n0 1 0\n0 0 1\n1.2\n";
    Parse("-ins P03 -num 5 -dir " + data + " -per 31.25 -zer 0.5 -ang -prm -mat -dex 1 2 -cex 9 -add N 3 -nor 50", error);
    // If the first command were refused, its settings might never have changed, and finding
    // defaults after the second would prove nothing.
    ASSERT_EQ(error, 0);
    EXPECT_FLOAT_EQ(State().Vertical_Percentage, 31.25f);
    EXPECT_TRUE(State().UB_From_File);
    Parse("-ins P03 -num 5 -dir " + data + " -add", error);
    ASSERT_EQ(error, 0);
    // The default is the full 100 percent, not zero as for most numbers here.
    EXPECT_FLOAT_EQ(State().Vertical_Percentage, 100.0f);
    EXPECT_FLOAT_EQ(State().Zero_Shift, 0.0f);
    EXPECT_FALSE(State().Use_Calib_Angles || State().Use_Alpha_Permutation || State().UB_From_File);
    EXPECT_EQ(State().Add_Block_Size, 0);  // -add alone adds all numors in this job
    EXPECT_FLOAT_EQ(State().Norm_Signed_Value, 0.0f);
    // Counts over the whole table, so an exclusion left at any position is found, not just at
    // detectors 1 and 2.
    EXPECT_EQ(std::count(State().Excluded_Detector.begin(), State().Excluded_Detector.end(), true), 0);
    EXPECT_EQ(std::count(State().Excluded_Cell.begin(), State().Excluded_Cell.end(), true), 0);
}

// Reads the matrix file in several shapes. When it cannot be used, the parse warns and still
// succeeds.
TEST_F(Numfetch_Options, UB_Matrix_File) {
    struct Ub_Case {
        const char* what;
        const char* file;  // nullptr: no file
        std::string message;
        bool from_file, wavelength_given;
        float ub13, wavelength;
    };
    // Numbers may be parted by commas or spread over lines, and text after a row's third number is
    // passed over, so "0 0 0.3 extra" does not disturb the wavelength on the next line. In the
    // unreadable file the first row is stored before the second fails: 0.25 remains in the matrix
    // although UB_From_File is false.
    const std::vector<Ub_Case> cases = {
        {"rows and wavelength", "0.1 0 0.25\n0, 0.2, 0\n0 0 0.3 extra\n1.54\n", "", true, true, 0.25f, 1.54f},
        {"three rows only", "0.1 0 0.25\n0 0.2 0\n0 0 0.3\n", "", true, false, 0.25f, 0.0f},
        {"rows over several lines", "0.1\n0\n0.25\n0 0.2 0\n0 0 0.3\n2.0\n", "", true, true, 0.25f, 2.0f},
        {"unreadable row", "0.1 0 0.25\nx y z\n", " => Message Error:   Error reading the UB-matrix!, Numor UB-matrix will be used ...\n",
         false, false, 0.25f, 0.0f},
        {"no file", nullptr, " => Message Error:   The UB-matrix file does not exist!, Numor UB-matrix will be used ...\n", false,
         false, 0.0f, 0.0f},
    };
    for (const Ub_Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the file of the previous row would still be there for the "no file" row.
        // Removing a file that is absent is no error, so the first round passes as well.
        fs::remove("ubfrom.raf");
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the parse opens the file.
        if (c.file) std::ofstream("ubfrom.raf") << c.file;
        int error = -1;
        EXPECT_EQ(Parse("-ins P07 -num 5 -dir " + data + " -mat", error), c.message);
        EXPECT_EQ(error, 0);  // warnings only
        EXPECT_EQ(State().UB_File, "ubfrom.raf");
        EXPECT_EQ(State().UB_From_File, c.from_file);
        EXPECT_EQ(State().UB_Wavelength_Given, c.wavelength_given);
        EXPECT_FLOAT_EQ(State().UB_Matrix[0][2], c.ub13);
        EXPECT_FLOAT_EQ(State().UB_Wavelength, c.wavelength);
    }
}

TEST_F(Numfetch_Options, Unzip_Command_And_Usage) {
    // Outer blanks are dropped and the one between command and switch is kept.
    Set_Unzip_Command("  unzip -o ");
    EXPECT_EQ(State().Unzip_Command, "unzip -o");
    // Called without an argument, it puts the default command back.
    Set_Unzip_Command();
    EXPECT_EQ(State().Unzip_Command, "7z e -y");

    const std::vector<std::string> usage = Numfetch_Usage_Lines();
    // An assertion, since the fixed positions used below, up to 67, would lie outside a shorter
    // list.
    ASSERT_EQ(usage.size(), 69u);
    EXPECT_EQ(usage[1], "  NUMFETCH PROGRAM");
    EXPECT_EQ(usage[18], "  -ins   instrument_name     : Instrument name (P02, P01,...)");
    EXPECT_EQ(usage.back(), "  ");
    // The four lines of the instruction file, padded alike, each with one blank first.
    for (std::size_t i = 64; i < 68; ++i) {
        EXPECT_EQ(usage[i].front(), ' ');
        EXPECT_EQ(usage[i].size(), usage[67].size());
    }
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // test of the line's beginning.
    EXPECT_EQ(usage[67].rfind(" -cex 867 868", 0), 0u);
    const std::string shown = Screen([] { Write_Numfetch_Usage(); });
    // One line end for each of the 69 lines, the blank last one included.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 69);
}
