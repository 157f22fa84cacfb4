// The resolution-file reader of the peak-fitting dialogs: each keyword and number line as it is
// read, the bounds of the record, malformed and missing files, and the resolution files of the
// refinement's own tests.
#include "plotter/fit/fit_part.hpp"
#include "plotter/fit/irf_reader.hpp"

#include "library/messages/messages.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

using namespace Plotter;
namespace fs = std::filesystem;

// Each test writes its files into a private folder, reads them through Read_Irf_For_Fitting and
// then looks at two shared places: the record Fit_Part().Resolution_File and the recorded message
// boxes. The record holds only what the latest Read left there, so the checks have to come before
// the next Read.
class IrfReader : public ::testing::Test {
protected:
    void SetUp() override {
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
        // The process id in the name keeps test processes that run at the same time out of each
        // other's files.
        folder_ = fs::temp_directory_path() / ("irf_reader_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // The boxes are process-wide state, so they are emptied here too and do not reach the next
        // test.
        LTMD_Messages::Reset_Headless_Messages();
        fs::remove_all(folder_);
    }
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path path = folder_ / name;
        // Binary mode writes the bytes as given, which the CR LF and control-byte cases depend on.
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is handed on.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    int Read(const std::string& path) {
        // The tests expect 0 or 1, so a reader that returned without setting the error would show
        // up as -1.
        int error = -1;
        Read_Irf_For_Fitting(path, error);
        return error;
    }
    // Only the newest box is given, and an empty string stands for no box. Boxes pile up until
    // they are cleared, so a test that expects "" has to clear them before its Read.
    std::string Last_Box() const {
        return LTMD_Messages::Recorded_Boxes.empty() ? std::string() : LTMD_Messages::Recorded_Boxes.back().text;
    }
    fs::path folder_;
};

// One file and the check of what it leaves in the record. The first line of a file is its title
// line, which is why most texts start with a bare "t" before the line under test.
struct Line_Case {
    const char* what;
    std::string text;  // the whole file
    std::function<void(const Resolution_File_Record&)> check;
};

TEST_F(IrfReader, KeywordAndNumberLines) {
    const Line_Case cases[] = {
        {"title only", "  A title line\n",
         [](const Resolution_File_Record& r) {
             // The leading blanks of the title line are dropped.
             EXPECT_EQ(r.Title, "A title line");
             EXPECT_EQ(r.Jobt_Given + r.Wave_Given + r.Uvw_Given + r.Geom_Given + r.Asym_Given, 0);
         }},
        {"ireso 6 asks two D2TOF values", "bank ireso 6\nD2TOF 5000.0\n",
         [](const Resolution_File_Record& r) {
             // The number after ireso on the title line decides how many values D2TOF needs. With
             // 6 it needs two: the single 5000.0 is stored, but the flag stays 0.
             EXPECT_EQ(r.Ireso, 6);
             EXPECT_EQ(r.D2tof_Given, 0);
             EXPECT_FLOAT_EQ(r.D_To_Tof[0], 5000.0f);
         }},
        {"ireso 6 with two D2TOF values", "bank ireso 6\nD2TOF 5000.0 1.5\n",
         [](const Resolution_File_Record& r) {
             EXPECT_EQ(r.D2tof_Given, 1);
             EXPECT_FLOAT_EQ(r.D_To_Tof[1], 1.5f);
         }},
        {"ireso with two numbers", "bank ireso 6 7\nD2TOF 5000.0\n",
         [](const Resolution_File_Record& r) {
             // Two numbers after ireso are not taken as a type, so Ireso stays 0 and one D2TOF
             // value is enough to set the flag.
             EXPECT_EQ(r.Ireso, 0);
             EXPECT_EQ(r.D2tof_Given, 1);
         }},
        {"JOBT XRAY", "t\nJOBT XRAY\n",
         [](const Resolution_File_Record& r) {
             // XRAY is not a known job word, and an unknown word leaves the flag at 0. An unknown
             // GEOM word, further down, does set its flag.
             EXPECT_EQ(r.Job_Kind, 0);
             EXPECT_EQ(r.Jobt_Given, 0);
         }},
        {"jobt xr lower case", "t\njobt xr\n",
         [](const Resolution_File_Record& r) {
             EXPECT_EQ(r.Job_Kind, 1);
             EXPECT_EQ(r.Jobt_Given, 1);
         }},
        {"JOBT with two words keeps the second", "t\nJOBT NEUT TOFC\n",
         [](const Resolution_File_Record& r) { EXPECT_EQ(r.Job_Kind, 6); }},
        {"geom sync, single blanks", "t\nGEOM sync 0.95\n",
         [](const Resolution_File_Record& r) {
             EXPECT_EQ(r.Geometry_Kind, 3);
             EXPECT_FLOAT_EQ(r.Geometry_Value, 0.95f);
             EXPECT_EQ(r.Geom_Given, 1);
         }},
        {"geom sync after three blanks: value from column 11", "t\nGEOM   sync 0.95\n",
         [](const Resolution_File_Record& r) {
             // The word is found wherever it starts, but the value is taken from a fixed column.
             // Here sync fills columns 8 to 11, so the text from column 11 is "c 0.95", which
             // gives no number.
             EXPECT_EQ(r.Geometry_Kind, 3);
             EXPECT_FLOAT_EQ(r.Geometry_Value, 0.0f);
         }},
        {"GEOM BRAGG", "t\nGEOM BRAGG\n", [](const Resolution_File_Record& r) { EXPECT_EQ(r.Geometry_Kind, 1); }},
        {"GEOM PSD value from column 10", "t\nGEOM PSDX 0.5\n",
         [](const Resolution_File_Record& r) {
             EXPECT_EQ(r.Geometry_Kind, 4);
             EXPECT_FLOAT_EQ(r.Geometry_Value, 0.5f);
         }},
        {"unknown GEOM word sets the flag only", "t\nGEOM XYZW\n",
         [](const Resolution_File_Record& r) {
             EXPECT_EQ(r.Geometry_Kind, 0);
             EXPECT_EQ(r.Geom_Given, 1);
         }},
        {"WAVE with two values", "t\nWAVE 1.5405 1.5443\n",
         [](const Resolution_File_Record& r) {
             // WAVE needs three values. The two that were read stay in the record, so a caller
             // must look at the flag before it uses the numbers.
             EXPECT_EQ(r.Wave_Given, 0);
             EXPECT_FLOAT_EQ(r.Wavelengths[0], 1.5405f);
             EXPECT_FLOAT_EQ(r.Wavelengths[1], 1.5443f);
         }},
        {"WAVE with commas", "t\nWAVE 1.5405, 1.5443, 0.5\n",
         [](const Resolution_File_Record& r) {
             EXPECT_EQ(r.Wave_Given, 1);
             EXPECT_FLOAT_EQ(r.Wavelengths[2], 0.5f);
         }},
        {"WAVELENGTH is no keyword", "t\nWAVELENGTH 1.5 1.5 0.5\n",
         [](const Resolution_File_Record& r) {
             // The keyword has to match as a whole word, not by its first four letters. The zero
             // wavelength also shows that the record is emptied by each read, since the case
             // before left 1.5405 there.
             EXPECT_EQ(r.Wave_Given, 0);
             EXPECT_FLOAT_EQ(r.Wavelengths[0], 0.0f);
         }},
        {"THRG then TOFRG: the later range", "t\nTHRG 5 0.05 120\nTOFRG 1000 2 20000\n",
         [](const Resolution_File_Record& r) {
             // Both keywords write the same Range, so the upper limit 120 is replaced by 20000
             // while both flags stay set.
             EXPECT_EQ(r.Thrg_Given, 1);
             EXPECT_EQ(r.Tofrg_Given, 1);
             EXPECT_FLOAT_EQ(r.Range[2], 20000.0f);
         }},
        {"one number: table count, integer part", "t\n25.7\n",
         [](const Resolution_File_Record& r) { EXPECT_EQ(r.Table_Point_Count, 25); }},
        {"three numbers: width table in order", "t\n5 0.01 0.002\n10 0.02 0.003\n",
         [](const Resolution_File_Record& r) {
             EXPECT_FLOAT_EQ(r.Width_Table[1][0], 10.0f);
             EXPECT_FLOAT_EQ(r.Width_Table[1][2], 0.003f);
         }},
        {"two six-number lines", "t\n1 2 3 4 5 6\n7 8 9 10 11 12\n",
         [](const Resolution_File_Record& r) {
             EXPECT_EQ(r.Uvw_Row_Count, 2);
             EXPECT_EQ(r.Uvw_Given, 1);
             EXPECT_FLOAT_EQ(r.Uvw_Rows[0][0], 1.0f);
             EXPECT_FLOAT_EQ(r.Uvw_Rows[1][5], 12.0f);
         }},
        {"comments, blanks and other keys", "t\n! WAVE 1 1 1\n# 1 2 3 4 5 6\n\n   \nRKK 0.8\nCTHM 0.9\nASYM 0.02 0.01\n",
         [](const Resolution_File_Record& r) {
             // The lines behind ! and # would set Wave_Given and Uvw_Given if they were read.
             EXPECT_EQ(r.Wave_Given + r.Uvw_Given, 0);
             EXPECT_FLOAT_EQ(r.Polarisation, 0.8f);
             EXPECT_FLOAT_EQ(r.Monochromator, 0.9f);
             EXPECT_EQ(r.Asym_Given, 1);
             EXPECT_FLOAT_EQ(r.Asymmetry[1], 0.01f);
         }},
        {"PROF integer and shapes", "t\nPROF 7 0.1 0.2 0.3\n",
         [](const Resolution_File_Record& r) {
             EXPECT_EQ(r.Prof_Given, 1);
             EXPECT_EQ(r.Profile_Number, 7);
             EXPECT_FLOAT_EQ(r.Profile_Shapes[2], 0.3f);
         }},
        {"a keyword line cut at 150 characters", "t\nWAVE" + std::string(150, ' ') + "1 2 3\n",
         [](const Resolution_File_Record& r) { EXPECT_EQ(r.Wave_Given, 0); }},
        {"a keyword with a bad number", "t\nSIGMA 1.0 x 3.0\n",
         [](const Resolution_File_Record& r) {
             // Reading stops at the x: the 1.0 before it is stored and the flag stays 0.
             EXPECT_EQ(r.Sigma_Given, 0);
             EXPECT_FLOAT_EQ(r.Sigma[0], 1.0f);
         }},
        // A number beyond single precision is no value a dialog may take: the row is not given.
        {"values beyond single precision", "t\nWAVE 1.5 1e39 0.5\nCTHM 1e39\nD2TOF -1e40\nSIGMA 1 2 3\n",
         [](const Resolution_File_Record& r) {
             // The largest float is about 3.4e38, so 1e39 and -1e40 do not fit. Only their own
             // rows are refused, as the SIGMA line after them is still taken.
             EXPECT_EQ(r.Wave_Given, 0);
             EXPECT_EQ(r.Cthm_Given, 0);
             EXPECT_EQ(r.D2tof_Given, 0);
             EXPECT_EQ(r.Sigma_Given, 1);
         }},
        {"CR LF line ends", "t\r\nWAVE 1.5 1.5 0.0\r\n",
         [](const Resolution_File_Record& r) { EXPECT_EQ(r.Wave_Given, 1); }},
    };
    int n = 0;
    for (const Line_Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The assertion ends the whole table at the first file that cannot be read, because the
        // check would otherwise look at a record that does not belong to the case.
        ASSERT_EQ(Read(Write("case" + std::to_string(++n) + ".irf", c.text)), 0);
        c.check(Fit_Part().Resolution_File);
    }
}

TEST_F(IrfReader, BoundsOfTheRecordAreReportedAndNothingIsWrittenPastThem) {
    // Each limit is passed by exactly one line: three six-number lines for two rows, one line of
    // eleven numbers, and 61 width lines for 60 rows.
    std::string text = "t\n1 2 3 4 5 6\n1 2 3 4 5 6\n9 9 9 9 9 9\n1 2 3 4 5 6 7 8 9 10 11\n";
    for (int i = 0; i < 61; ++i) text += std::to_string(i) + " 0.01 0.002\n";
    ASSERT_EQ(Read(Write("bounds.irf", text)), 0);
    EXPECT_EQ(Fit_Part().Resolution_File.Uvw_Row_Count, 2);
    // The third six-number line is all nines, so a 1 here shows that it did not replace the second
    // row.
    EXPECT_FLOAT_EQ(Fit_Part().Resolution_File.Uvw_Rows[1][0], 1.0f);
    // The line starting with 59 is the sixtieth and takes the last row; the one starting with 60
    // is dropped.
    EXPECT_FLOAT_EQ(Fit_Part().Resolution_File.Width_Table[59][0], 59.0f);
    // All three notices are looked for in the same last box.
    const std::string box = Last_Box();
    EXPECT_NE(box.find("1 U-V-W line(s) beyond the first two were not kept"), std::string::npos) << box;
    EXPECT_NE(box.find("1 width line(s) beyond the first 60 were not kept"), std::string::npos) << box;
    EXPECT_NE(box.find("1 line(s) of more than 10 numbers were ignored"), std::string::npos) << box;
}

TEST_F(IrfReader, MalformedAndMissingFiles) {
    struct Case {
        const char* what;
        std::string name;     // as passed
        const char* content;  // nullptr: no file written
        int error;
        std::string message;  // expected box text ("" none)
    };
    const std::string base = (folder_ / "m").string();
    Write("m.irf", "");
    // The length is given because the text contains null bytes, at which a plain C string would
    // end: 7 control bytes and the 12 characters of the last line make 19.
    Write("junk.irf", std::string("\x01\x02\xff\xfe\n\x00\x00garbage 1 2\n", 19));
    Write("truncated.irf", "title\nWAVE 1.54");
    const Case cases[] = {
        {"missing", (folder_ / "absent").string(), nullptr, 1,
         "Error when openning the IRF File: " + (folder_ / "absent.irf").string()},
        {"empty file, name without period gets .irf", base, nullptr, 1, "Error reading IRF File: " + base + ".irf"},
        {"junk", (folder_ / "junk.irf").string(), nullptr, 0, ""},
        {"truncated last line", (folder_ / "truncated.irf").string(), nullptr, 0, ""},
    };
    // The truncated file has to stay last in the table, since the checks after the loop read the
    // record it leaves.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LTMD_Messages::Recorded_Boxes.clear();
        // A leftover value that is neither 0 nor 1 makes it visible whether a failed read empties
        // the record.
        Fit_Part().Resolution_File.Wave_Given = 7;
        EXPECT_EQ(Read(c.name), c.error);
        EXPECT_EQ(Last_Box(), c.message);
        if (c.error) {
            EXPECT_EQ(Fit_Part().Resolution_File.Wave_Given, 0) << "the record is emptied";
        }
    }
    // "WAVE 1.54" lacks two values: the one read stays, the flag does not.
    EXPECT_FLOAT_EQ(Fit_Part().Resolution_File.Wavelengths[0], 1.54f);
    EXPECT_EQ(Fit_Part().Resolution_File.Wave_Given, 0);
}

TEST_F(IrfReader, PeriodInAFolderNameStillGetsTheExtension) {
    // The period belongs to the folder, and the file name "inst" has none. Looking for a period in
    // the whole path would leave out .irf, and the file would not be found. The folder has to
    // exist before Write can create a file in it.
    fs::create_directories(folder_ / "runs.2009");
    Write("runs.2009/inst.irf", "dotted folder\n");
    ASSERT_EQ(Read((folder_ / "runs.2009" / "inst").string()), 0);
    EXPECT_EQ(Fit_Part().Resolution_File.Title, "dotted folder");
}

// The resolution files of the refinement's own tests.
TEST_F(IrfReader, FilesOfTheRefinementTests) {
    const fs::path data = fs::path(REFINORA_RCF_DATA) / ".." / "model" / "data" / "irf";
    ASSERT_EQ(Read((data / "cw_pseudo_voigt.irf").string()), 0);
    // This is a reference to the shared record, so after each later Read it shows the values of
    // the new file.
    const Resolution_File_Record& r = Fit_Part().Resolution_File;
    EXPECT_EQ(r.Title, "Synchrotron beam line, one wavelength");
    EXPECT_EQ(r.Job_Kind, 2);
    EXPECT_EQ(r.Wave_Given, 1);
    EXPECT_FLOAT_EQ(r.Wavelengths[0], 0.79764f);
    EXPECT_EQ(r.Geometry_Kind, 3);
    EXPECT_FLOAT_EQ(r.Geometry_Value, 0.95f);
    EXPECT_EQ(r.Uvw_Row_Count, 1);
    EXPECT_FLOAT_EQ(r.Uvw_Rows[0][2], 0.0003f);

    ASSERT_EQ(Read((data / "tof_type6.irf").string()), 0);
    EXPECT_EQ(r.Sigma_Given, 1);
    EXPECT_FLOAT_EQ(r.Sigma[1], 25.0f);
    EXPECT_EQ(r.Twoth_Given, 1);
    EXPECT_FLOAT_EQ(r.Bank_Two_Theta, 30.0f);
    EXPECT_EQ(r.Alfbt_Given, 1);
    EXPECT_FLOAT_EQ(r.Thermal_Alpha_Beta[3], 0.01f);
    EXPECT_EQ(r.D2tof_Given, 0);  // "ZD2TOF" is another keyword of the refinement

    ASSERT_EQ(Read((data / "table_type8.irf").string()), 0);
    EXPECT_EQ(r.Table_Point_Count, 4);
    EXPECT_EQ(r.Wave_Given, 1);
    EXPECT_FLOAT_EQ(r.Width_Table[0][0], 0.0f) << "five-number lines are not width lines";

    // The order of a directory listing is not fixed, so only the error code is checked here, not
    // what is left in the record.
    for (const auto& entry : fs::directory_iterator(data)) {
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(Read(entry.path().string()), 0);
    }
}

}  // namespace
