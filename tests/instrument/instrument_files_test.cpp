// Instrument directories and the update of an instrument file's wavelength and UB matrix.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "library/instrument/data_directories.hpp"
#include "library/instrument/instrument_current.hpp"
#include "library/instrument/instrument_files.hpp"
#include "library/instrument/numor_records.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tests/support/files.hpp"

using namespace LTMD_Instrument_Data;
namespace fs = std::filesystem;

namespace {

// Fixture that saves the library's global data root, current instrument, orientation and set flag,
// and puts them back after the test. The functions tested work on these globals, so without this
// the result of a test would depend on which one ran before it.
class InstrumentFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // An error left by an earlier test is cleared first, because the tests read the error flag
        // and message straight after a call.
        Clear_Instrument_Data_Error();
        saved_root_ = Data_Directory;
        saved_root_exists_ = Data_Directory_Exists;
        saved_instrument_ = Current_Instrm;
        saved_orientation_ = Current_Orientation;
        saved_set_ = Current_Instrm_Set;
        root_ = dir_.path().string();
    }
    void TearDown() override {
        // The saved root goes back by plain assignment, together with its exists flag.
        // Set_Data_Root_Directory would check the directory again and could raise an error.
        Data_Directory = saved_root_;
        Data_Directory_Exists = saved_root_exists_;
        Current_Instrm = saved_instrument_;
        Current_Orientation = saved_orientation_;
        Current_Instrm_Set = saved_set_;
        Clear_Instrument_Data_Error();
    }
    std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }

    test_support::Scratch_Directory dir_{"instrument_files"};
    std::string root_;
    std::string saved_root_;
    bool saved_root_exists_ = false;
    Current_Instrm_Record saved_instrument_;
    Current_Orientation_Record saved_orientation_;
    bool saved_set_ = false;
};

}  // namespace

TEST_F(InstrumentFiles, DataRootDirectory) {
    Set_Data_Root_Directory(root_);
    EXPECT_FALSE(Instrument_Data_Error);
    // The setter ends the path with a backslash, so "/tmp/x" is held as "/tmp/x\". Later paths are
    // built by appending to it.
    EXPECT_EQ(Data_Directory, root_ + "\\");
    EXPECT_TRUE(Data_Directory_Exists);

    // A blank root is a valid choice: the directory becomes empty, counts as existing and gives no
    // error.
    Set_Data_Root_Directory("   ");
    EXPECT_FALSE(Instrument_Data_Error);
    EXPECT_EQ(Data_Directory, "");
    EXPECT_TRUE(Data_Directory_Exists);

    // A path that already ends in a backslash gets no second one. A missing directory is still
    // stored, so a caller must look at Data_Directory_Exists and not at whether the text is empty.
    Set_Data_Root_Directory(root_ + "/missing\\");
    EXPECT_TRUE(Instrument_Data_Error);
    EXPECT_EQ(Instrument_Data_Error_Message, "The QXF directory: '" + root_ + "/missing\\' doesn't exist");
    EXPECT_EQ(Data_Directory, root_ + "/missing\\");
    EXPECT_FALSE(Data_Directory_Exists);
}

TEST_F(InstrumentFiles, InstrumentDirectory) {
    // Folder 112 stands for year 2011, cycle 2: the last two digits of the year, then the cycle.
    // The folder "data" serves calls that do not give both.
    fs::create_directories(dir_.path() / "112" / "P14");
    fs::create_directories(dir_.path() / "data" / "P14");
    fs::create_directories(dir_.path() / "work");
    // Folders in lower case, as the tree files them and the numor search takes them.
    fs::create_directories(dir_.path() / "112" / "p02");
    fs::create_directories(dir_.path() / "data" / "p02");
    Set_Data_Root_Directory(root_);
    using Opt = std::optional<std::string>;
    // Optional fields keep an argument left out apart from one given as blanks, since the two give
    // different messages.
    struct Case {
        Opt working;
        Opt instrument;
        std::optional<int> year, cycle;
        std::string directory;  // expected Instrm_Directory
        std::string message;    // expected error, empty for none
    };
    const std::string r = root_ + "\\";
    // The rows also fix precedence and fallback. A working directory wins over the instrument
    // name, year 11 gives 112 just as 2011 does, blanks round a name are dropped, and a year
    // without a cycle falls back to "data".
    const Case cases[] = {
        {{}, "P14", 2011, 2, r + "112\\P14\\", ""},
        {{}, "P14", {}, {}, r + "data\\P14\\", ""},
        {{}, " P14 ", 11, 2, r + "112\\P14\\", ""},
        {{}, "P14", 2011, {}, r + "data\\P14\\", ""},
        {root_ + "/work", "ignored", {}, {}, root_ + "/work\\", ""},
        {"  ", "P14", {}, {}, "", "Provided working directory string is empty"},
        {{}, {}, {}, {}, "stale", "A working directory or an instrument name must be at least provided."},
        {{}, "  ", {}, {}, "stale", "An instrument name must be at least provided"},
        {{}, "P14", 12011, 2, "", "The year 12011 and cycle 2 give no data cycle"},
        {{}, "p03", 2011, 2, "", "The INSTRM directory: '" + r + "112\\p03\\' doesn't exist"},
        // A name in capitals finds the lower-case folder; one as given is taken first (P14).
        {{}, "P02", {}, {}, r + "data\\p02\\", ""},
        {{}, " P02", 2011, 2, r + "112\\p02\\", ""},
        {{}, "p02", {}, {}, r + "data\\p02\\", ""},
        {{}, "P03", 2011, 2, "", "The INSTRM directory: '" + r + "112\\P03\\' doesn't exist"},
    };
    for (const Case& c : cases) {
        // The marker shows whether a call wrote the directory at all. With no usable instrument
        // name it stays "stale"; with a bad working directory, a bad cycle or a missing folder it
        // is emptied.
        Instrm_Directory = "stale";
        // The views point into strings held by the case table, which outlives the call.
        Set_Instrm_Directory(c.working ? std::optional<std::string_view>(*c.working) : std::nullopt,
                             c.instrument ? std::optional<std::string_view>(*c.instrument) : std::nullopt, c.year,
                             c.cycle);
        EXPECT_EQ(Instrm_Directory, c.directory) << c.message;
        // Nothing clears the error between rows, so a good row after a failing one also shows that
        // a successful call resets the flag and the message.
        EXPECT_EQ(Instrument_Data_Error, !c.message.empty()) << c.message;
        EXPECT_EQ(Instrument_Data_Error_Message, c.message);
    }
    // The last row of the table fails, so a good call is made again before the cycle text and the
    // set flag are checked.
    Set_Instrm_Directory({}, "P14", 2011, 2);
    EXPECT_EQ(Cycle_Text, "112");
    EXPECT_TRUE(Instrm_Directory_Set);
}

TEST_F(InstrumentFiles, GeometryDirectory) {
    // With no argument the geometry directory is empty, yet it counts as set.
    Set_Instrm_Geometry_Directory();
    EXPECT_EQ(Instrm_Geometry_Directory, "");
    EXPECT_TRUE(Instrm_Geometry_Directory_Set);
    Set_Instrm_Geometry_Directory(root_);
    EXPECT_EQ(Instrm_Geometry_Directory, root_ + "\\");
    EXPECT_TRUE(Instrm_Geometry_Directory_Set);
    // Unlike the data root, a missing geometry directory is not kept: the text is emptied and the
    // set flag drops to false.
    Set_Instrm_Geometry_Directory(root_ + "/none");
    EXPECT_EQ(Instrm_Geometry_Directory, "");
    EXPECT_FALSE(Instrm_Geometry_Directory_Set);
    EXPECT_EQ(Instrument_Data_Error_Message, "The INSTRM Geometry directory doesn't exist, current directory assumed");
}

namespace {

// 159 characters long, to show that a long line passes through the rewrite uncut.
const std::string Long_Info = "INFO " + std::string(150, 'x') + " end";
// The first WAVE line that is not a comment is the indented lower-case one, so that one must
// change while "WAVE 7.0" stays. This constant must follow Long_Info, which its initialiser uses;
// within one file such objects are built in order of definition.
const std::string Instrument_File = "! WAVE 9.9 in a comment\n"
                                    "# wave 8.8\n" +
                                    Long_Info +
                                    "\n"
                                    "   wave 1.5\n"
                                    "WAVE 7.0\n"
                                    "UBMAT\n"
                                    "1 0 0\n"
                                    "0 1 0\n"
                                    "0 0 1\n"
                                    "SETTING 0 1 0  -1 0 0  0 0 1\n";

}  // namespace

TEST_F(InstrumentFiles, UpdateRewritesWaveAndUbLines) {
    const std::string file = Path("d19.geom");
    std::ofstream(file) << Instrument_File;
    Current_Instrm_Set = true;
    // This is the same matrix as the SETTING line of the file, which lists it column by column: "0
    // 1 0" is the first column.
    Current_Instrm.setting = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    const LTMD::Mat3<float> ub = {{{0.1f, 0.02f, -0.003f}, {0.0f, 0.2f, 0.01f}, {-0.05f, 0.0f, 0.125f}}};
    Update_Current_Instrm_File(file, ub, 2.4f);
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    // The backup holds the text from before the update, byte for byte.
    EXPECT_EQ(test_support::Read_File(file + ".bak"), Instrument_File);
    // The indent and the case of the keyword are kept and just the value is replaced. The three
    // rows after UBMAT are written with seven decimals, 12 characters a value, and the other lines
    // stay as they were.
    EXPECT_EQ(test_support::Read_File(file),
              "! WAVE 9.9 in a comment\n"
              "# wave 8.8\n" +
                  Long_Info +
                  "\n"
                  "   wave    2.40000\n"
                  "WAVE 7.0\n"
                  "UBMAT\n"
                  "   0.1000000   0.0200000  -0.0030000\n"
                  "   0.0000000   0.2000000   0.0100000\n"
                  "  -0.0500000   0.0000000   0.1250000\n"
                  "SETTING 0 1 0  -1 0 0  0 0 1\n");
    EXPECT_TRUE(test_support::No_Temporary_Files(file));
    // The orientation is the new matrix after the instrument's setting.
    EXPECT_TRUE(Current_Orientation.orient_set);
    EXPECT_FLOAT_EQ(Current_Orientation.wave, 2.4f);
    // Row 0 of the setting is (0, -1, 0), so row 0 of the product is minus row 1 of ub. Row 1 is
    // (1, 0, 0) and picks row 0, which puts -0.003 at [1][2].
    EXPECT_FLOAT_EQ(Current_Orientation.ub[0][0], -ub[1][0]);
    EXPECT_FLOAT_EQ(Current_Orientation.ub[1][2], ub[0][2]);
    // The rewritten file reads back with that orientation.
    Current_Orientation = Current_Orientation_Record{};
    // The orientation was emptied just before, so the -0.2 expected at [0][1] can come from
    // nowhere but the file.
    Read_Current_Instrm(file);
    EXPECT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_FLOAT_EQ(Current_Orientation.ub[0][1], -ub[1][1]);
}

TEST_F(InstrumentFiles, UpdateRefusals) {
    const std::string file = Path("d19.geom");
    const LTMD::Mat3<float> ub = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    struct Case {
        std::string content;  // empty: no file
        bool instrument_set;
        std::string message;
    };
    // One row for each refusal: no current instrument, no file, no WAVE line, no UBMAT line, and a
    // UBMAT line with two rows in place of three.
    const Case cases[] = {
                // Messages are held without trailing blanks.
        {Instrument_File, false, " Current Instrument not set! (call subroutine: Read_Current_Instrm)"},
        {"", true, "Error opening the file: " + file + " => ZERO lines found!"},
        {"NAME x\nUBMAT\n1 0 0\n0 1 0\n0 0 1\n", true, "Error in file: " + file + ", no WAVE line to update"},
        {"WAVE 1.5\n", true, "Error in file: " + file + ", no UBMAT line with three rows after it to update"},
        {"WAVE 1.5\nUBMAT\n1 0 0\n0 1 0\n", true, "Error in file: " + file + ", no UBMAT line with three rows after it to update"},
    };
    for (const Case& c : cases) {
        // File and backup are removed so that a row cannot pass or fail on what the row before it
        // left.
        fs::remove(file);
        fs::remove(file + ".bak");
        if (!c.content.empty()) std::ofstream(file) << c.content;
        Current_Instrm_Set = c.instrument_set;
        Clear_Instrument_Data_Error();
        Update_Current_Instrm_File(file, ub, 2.0f);
        EXPECT_TRUE(Instrument_Data_Error) << c.message;
        EXPECT_EQ(Instrument_Data_Error_Message, c.message);
        if (!c.content.empty()) {
            EXPECT_EQ(test_support::Read_File(file), c.content);
        }
        // No backup either: the content is checked before anything is written to disk.
        EXPECT_FALSE(fs::exists(file + ".bak")) << c.message;
    }
}

TEST_F(InstrumentFiles, FailedRewriteKeepsTheOldFile) {
    const std::string file = Path("d19.geom");
    const LTMD::Mat3<float> ub = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Current_Instrm_Set = true;
    std::ofstream(file) << Instrument_File;
    // The disk fills up after the backup: room for a file of the old size, and the updated file
    // (its values written out in full) is longer.
    {
        // The backup is exactly the old size and fits. The update is 100 bytes longer: 7 on the
        // wave line (11 to 18 characters) and 31 on each of three matrix rows (5 to 36). The limit
        // ends with this block, before the files are read back.
        test_support::Failing_Writes full(Instrument_File.size());
        // If the write limit were not in force the update would succeed, and the checks below
        // would say nothing about a full disk.
        ASSERT_TRUE(full.active());
        Update_Current_Instrm_File(file, ub, 2.0f);
    }
    EXPECT_TRUE(Instrument_Data_Error);
    EXPECT_EQ(Instrument_Data_Error_Message, "Error updating the file: " + file);
    EXPECT_EQ(test_support::Read_File(file), Instrument_File);
    EXPECT_EQ(test_support::Read_File(file + ".bak"), Instrument_File);
    // The unfinished new text must not stay behind as a temporary file.
    EXPECT_TRUE(runtime::Temporary_Files_Of(file).empty());

    // A backup that cannot be written stops the update before the file is touched.
    fs::remove(file + ".bak");
    // A directory under the backup's name makes it impossible to open that name as a file. The
    // real backup from the first half has to be removed first.
    fs::create_directory(file + ".bak");
    Clear_Instrument_Data_Error();
    Update_Current_Instrm_File(file, ub, 2.0f);
    EXPECT_EQ(Instrument_Data_Error_Message, "Error opening the backup file: " + file + ".bak");
    EXPECT_EQ(test_support::Read_File(file), Instrument_File);
}
