// Current instrument written as an instrument definition file (read back unchanged) and as a report.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/instrument/data_directories.hpp"
#include "library/instrument/instrument_current.hpp"
#include "library/instrument/instrument_write.hpp"
#include "library/instrument/numor_records.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tests/support/files.hpp"

using namespace LTMD_Instrument_Data;

namespace {

// Runtime unit shared by the file form and the report. Write_File_Form closes it before it
// returns, so the same number can be opened again.
constexpr int Unit = 41;

// Fixture that starts a test from default instrument and orientation records and restores the
// library's globals afterwards. Its helpers write the current instrument in either form, so a test
// reads a definition, writes it and looks at the text or reads it again.
class InstrumentWrite : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Instrument_Data_Error();
        saved_ = Current_Instrm;
        saved_orientation_ = Current_Orientation;
        saved_set_ = Current_Instrm_Set;
        // Empty records ensure that values found after a read come from the file read, and not
        // from an instrument loaded earlier.
        Current_Instrm = Current_Instrm_Record{};
        Current_Orientation = Current_Orientation_Record{};
    }
    void TearDown() override {
        Current_Instrm = saved_;
        Current_Orientation = saved_orientation_;
        Current_Instrm_Set = saved_set_;
        Clear_Instrument_Data_Error();
    }
    std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next read.
    void Write_Text(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    // Writes the current instrument in file form and gives the file's name.
    std::string Write_File_Form(const std::string& name) const {
        runtime::Open_Options o;
        // Replace lets one name be written again, as the loops do with once.geom.
        o.status = runtime::Status::Replace;
        o.access = runtime::Access::Write;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a string.
        EXPECT_TRUE(runtime::Open(Unit, Path(name), o).ok());
        // The second argument selects the file form by being given at all; its false does not turn
        // anything off. Report leaves it out and gets the readable listing.
        Write_Current_Instrm_Data(Unit, false);  // present, whatever its value
        // The unit must be closed before the caller reads the file, or buffered lines could be
        // absent from it.
        runtime::Close(Unit);
        return Path(name);
    }
    std::string Report() const {
        test_support::Report_File out(Unit, "instrument_write_report");
        Write_Current_Instrm_Data(Unit);
        return out.Output();
    }

    test_support::Scratch_Directory dir_{"instrument_write"};
    Current_Instrm_Record saved_;
    Current_Orientation_Record saved_orientation_;
    bool saved_set_ = false;
};

// Fills nearly every kind of line. The setting is a turn of 30 degrees about z, so a matrix
// written with the setting still applied would differ from the one given. DIM_XY gives 4 by 3
// pixels, and DET_ALPHAS has three lines of four values to match.
const char* Four_Circle = R"(! four-circle with a rotated setting
INFO   Test four-circle, Eulerian cradle
NAME D10-like
GEOM 2 Eulerian 4C
BLFR z-up
DIST_UNITS mm
ANGL_UNITS deg
DET_TYPE Flat_rect ipsd 3
DIST_DET 488.125
DIM_XY 64.0 48.5 4 3
GAPS_DET 2.0 1.5
WAVE 1.26
UBMAT
 -0.0989455 0.0671905 -0.1005396
  0.0045075 -0.1487497 -0.0642365
 -0.1588914 -0.0460609 0.0607861
SETTING 0.866025 0.5 0.0  -0.5 0.866025 0.0  0.0 0.0 1.0
NUM_ANG 4
NUM_DISP 2
ANG_LIMITS
  2Theta 2.0 130.0 0.125
  Omega 1.0 49.0 -0.5
  Chi 77.0 202.0 0.0
  Phi -180.0 180.0 1.25
DISP_LIMITS
  X_tab -10.0 10.0 0.5
  Z_tab -5.0 5.0 0.0
DET_OFF 0.5 -0.25 1.0
DET_ALPHAS
 1.0 0.9 0.8 0.7
 1.1 1.2 1.3 1.4
 0.95 0.85 0.75 0.65
)";

// The opposite case: a wavelength band in place of one wavelength, and no UBMAT, SETTING,
// displacement or DET_ALPHAS lines. What it leaves out must come back from a written file as the
// same defaults.
const char* Laue = R"(INFO Laue camera
NAME LaueDiff
GEOM 3 Laue
DET_TYPE Cylindrical
DIST_DET 159.0
DIM_XY 256.0 198.0 2560 1980
WAVE_LIMITS 0.7 5.5
NUM_ANG 1
ANG_LIMITS
  Gamma 2.0 175.0 0.0
)";

// Texts, codes and counts must agree exactly. Floats may differ by the few last-place units that
// EXPECT_FLOAT_EQ allows.
void Expect_Same_Instrument(const Current_Instrm_Record& a, const Current_Instrm_Record& b) {
    EXPECT_EQ(a.info, b.info);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.geom, b.geom);
    EXPECT_EQ(a.igeom, b.igeom);
    EXPECT_EQ(a.bl_frame, b.bl_frame);
    EXPECT_EQ(a.dist_units, b.dist_units);
    EXPECT_EQ(a.angl_units, b.angl_units);
    EXPECT_EQ(a.det_type, b.det_type);
    EXPECT_EQ(a.ipsd, b.ipsd);
    EXPECT_FLOAT_EQ(a.dist_samp_detr, b.dist_samp_detr);
    EXPECT_FLOAT_EQ(a.wave_min, b.wave_min);
    EXPECT_FLOAT_EQ(a.wave_max, b.wave_max);
    EXPECT_FLOAT_EQ(a.horiz_size, b.horiz_size);
    EXPECT_FLOAT_EQ(a.vert_size, b.vert_size);
    EXPECT_FLOAT_EQ(a.anode_gap, b.anode_gap);
    EXPECT_FLOAT_EQ(a.cathode_gap, b.cathode_gap);
    EXPECT_EQ(a.horiz_pixels, b.horiz_pixels);
    EXPECT_EQ(a.vert_pixels, b.vert_pixels);
    // The setting gets an absolute tolerance, since a relative one would leave no room for
    // rounding in elements that should be zero.
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.setting[i][k], b.setting[i][k], 1e-6);
    EXPECT_EQ(a.num_ang, b.num_ang);
    EXPECT_EQ(a.num_disp, b.num_disp);
    // The motor tables are compared up to the count in use; entries past it are not part of the
    // instrument.
    for (int j = 0; j < a.num_ang; ++j) {
        EXPECT_EQ(a.ang_names[j], b.ang_names[j]);
        EXPECT_FLOAT_EQ(a.ang_limits[j][0], b.ang_limits[j][0]);
        EXPECT_FLOAT_EQ(a.ang_limits[j][1], b.ang_limits[j][1]);
        EXPECT_FLOAT_EQ(a.ang_offsets[j], b.ang_offsets[j]);
    }
    for (int j = 0; j < a.num_disp; ++j) {
        EXPECT_EQ(a.disp_names[j], b.disp_names[j]);
        EXPECT_FLOAT_EQ(a.disp_limits[j][0], b.disp_limits[j][0]);
        EXPECT_FLOAT_EQ(a.disp_limits[j][1], b.disp_limits[j][1]);
        EXPECT_FLOAT_EQ(a.disp_offsets[j], b.disp_offsets[j]);
    }
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(a.det_offsets[i], b.det_offsets[i]);
    EXPECT_EQ(a.alphas.Rows, b.alphas.Rows);
    EXPECT_EQ(a.alphas.Columns, b.alphas.Columns);
    // Sizes must match before the loop indexes both arrays. This ASSERT leaves the helper alone;
    // the calling test goes on.
    ASSERT_EQ(a.alphas.Values.size(), b.alphas.Values.size());
    for (std::size_t i = 0; i < a.alphas.Values.size(); ++i) EXPECT_FLOAT_EQ(a.alphas.Values[i], b.alphas.Values[i]);
}

void Expect_Same_Orientation(const Current_Orientation_Record& a, const Current_Orientation_Record& b) {
    EXPECT_EQ(a.orient_set, b.orient_set);
    EXPECT_FLOAT_EQ(a.wave, b.wave);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(a.ub[i][k], b.ub[i][k], 1e-7) << i << k;
            // Rounding of the matrix in the file grows in its inverse, so the tolerance follows
            // the element's size: 2e-4 for elements up to 1, and 2e-3 for an element of 10.
            EXPECT_NEAR(a.ub_inv[i][k], b.ub_inv[i][k], 2e-4 * std::max(1.0f, std::fabs(a.ub_inv[i][k]))) << i << k;
            EXPECT_NEAR(a.setting[i][k], b.setting[i][k], 1e-6);
        }
}

}  // namespace

TEST_F(InstrumentWrite, FileFormReadsBackUnchanged) {
    for (const char* text : {Four_Circle, Laue}) {
        Current_Instrm = Current_Instrm_Record{};
        Current_Orientation = Current_Orientation_Record{};
        Write_Text("original.geom", text);
        Read_Current_Instrm(Path("original.geom"));
        ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
        // Copies, because the globals are emptied and read again below.
        const Current_Instrm_Record first = Current_Instrm;
        const Current_Orientation_Record first_orientation = Current_Orientation;

        // Twice round: the second file is the first one again, line for line.
        const std::string once = Write_File_Form("once.geom");
        // Without this reset, a line absent from the written file would go unnoticed: the old
        // value would still be in the record.
        Current_Instrm = Current_Instrm_Record{};
        Current_Orientation = Current_Orientation_Record{};
        Read_Current_Instrm(once);
        ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message << "\n" << test_support::Read_File(once);
        Expect_Same_Instrument(first, Current_Instrm);
        Expect_Same_Orientation(first_orientation, Current_Orientation);
        const std::string twice = Write_File_Form("twice.geom");
        // Equal text also catches drift that the tolerances above would let pass, such as a last
        // digit that moves with each round.
        EXPECT_EQ(test_support::Read_File(once), test_support::Read_File(twice));
    }
}

// Instruments whose file form once did not read back: a geometry text of 13 or more characters
// (cut by the two blanks after the code, "Cylinder Laue" came back "Cylinder Lau", no longer a
// Laue instrument), a 12-character motor name before a limit that fills its F8.2 field
// ("translationX-1500.00" read as one word), limits too wide for their fields, no DET_TYPE line
// (read back as the text "ipsd   0"), and the built-in four-circle with its 15-character text.
TEST_F(InstrumentWrite, WrittenFileReadsBackAsTheSameInstrument) {
    // Chosen to overflow fixed fields. In F8.2, "-1500.00" takes all 8 characters, "-99999.00"
    // needs 9 and "30000000.00" needs 11. Both longer names have 12 characters.
    const std::string motors = "NUM_ANG 3\nANG_LIMITS\n translationX -1500.0 1500.0 0.0\n"
                               " heightMotor1 10000.5 -99999.0 -12345.6789\n far -2.5e6 3.0e7 1.0e5\n";
    // A detector wider than 512 pixels with a map that is not all ones (0.5 + 0.001 i on the
    // first line, 0.9 on the second).
    std::string wide = "GEOM 1 Normal beam\nWAVE 1.54\nDIM_XY 600 20 600 2\nDET_ALPHAS\n";
    // The first detector line runs from 0.500 to 1.099 in steps of 0.001, so a value lost or
    // shifted by one place shows. The blank after each keeps the numbers apart.
    for (int i = 0; i < 600; ++i) wide += runtime::Format("(F6.3)", 0.5f + 0.001f * float(i)) + " ";
    wide += "\n";
    for (int i = 0; i < 600; ++i) wide += " 0.9";
    wide += "\n";
    struct Case {
        const char* what;
        std::string text;  // empty: the built-in four-circle instrument
        // What Is_Laue_Instrument must say of the instrument as first read. The geometry text is
        // compared after the round trip, so a cut "Laue" would fail there.
        bool laue;
    };
    const Case cases[] = {
        {"Laue text of 13 characters", "GEOM 2 Cylinder Laue\nNAME LaueCyl\nWAVE_LIMITS 0.8 3.2\nDIM_XY 100 100 3 3\n" + motors,
         true},
        {"wide motor limits, no DET_TYPE",
         "GEOM 4 Euler 4C\nDIM_XY 10 10 2 2\nWAVE 1.2\nUBMAT\n0.1 0 0\n0 0.1 0\n0 0 0.1\n" + motors, false},
        // Without UBMAT the wavelength is the instrument's alone (it was written as the unset
        // orientation's 0); a band on a non-Laue instrument stays a band.
        {"WAVE without UBMAT", "GEOM 2 Eulerian 4C\nNAME MONO\nWAVE 1.5400\nDIM_XY 10 10 2 2\n", false},
        {"WAVE_LIMITS without UBMAT", "GEOM 2 Eulerian 4C\nWAVE_LIMITS 1.2 1.3\nDIM_XY 10 10 2 2\n", false},
        {"600 x 2 detector", wide, false},
        {"built-in four-circle", "", false},
    };
    for (const Case& c : cases) {
        Current_Instrm = Current_Instrm_Record{};
        Current_Orientation = Current_Orientation_Record{};
        // Empty text means there is no file to read: the instrument comes from
        // Set_Default_Instrument.
        if (c.text.empty()) {
            Set_Default_Instrument();
            // The built-in four-circle holds its wavelength in the orientation only; its file
            // gives it to both.
            Current_Instrm.wave_min = Current_Instrm.wave_max = Current_Orientation.wave;
        } else {
            Write_Text("original.geom", c.text);
            Read_Current_Instrm(Path("original.geom"));
        }
        ASSERT_FALSE(Instrument_Data_Error) << c.what << ": " << Instrument_Data_Error_Message;
        const Current_Instrm_Record first = Current_Instrm;
        const Current_Orientation_Record first_orientation = Current_Orientation;
        // Checked on the original, so a wrong kind is reported before the round trip is judged.
        EXPECT_EQ(Is_Laue_Instrument(first), c.laue) << c.what;
        if (first.horiz_pixels == 600) {
            // The first index of the map runs along the 600 horizontal pixels and the second over
            // the detector lines. It is an ASSERT because the next lines index up to 599.
            ASSERT_EQ(first.alphas.Rows, 600);
            // 0.5 + 0.001 * 599 = 1.099, the last value of the first line.
            EXPECT_FLOAT_EQ(first.alphas(599, 0), 1.099f);
            EXPECT_FLOAT_EQ(first.alphas(0, 1), 0.9f);
        }

        const std::string once = Write_File_Form("once.geom");
        Current_Instrm = Current_Instrm_Record{};
        Current_Orientation = Current_Orientation_Record{};
        Read_Current_Instrm(once);
        ASSERT_FALSE(Instrument_Data_Error) << c.what << ": " << Instrument_Data_Error_Message << "\n"
                                            << test_support::Read_File(once);
        // Adds the case name to failures raised inside the two comparison helpers, which do not
        // know it.
        SCOPED_TRACE(c.what);
        Expect_Same_Instrument(first, Current_Instrm);
        Expect_Same_Orientation(first_orientation, Current_Orientation);
    }
    // The built-in instrument is the last row, so its 15-character text must still be whole after
    // the final read. A row added after it would break this check.
    EXPECT_EQ(Current_Instrm.geom, "4C-Diff High-Ch");
}

TEST_F(InstrumentWrite, FileFormLines) {
    Write_Text("original.geom", Four_Circle);
    Read_Current_Instrm(Path("original.geom"));
    ASSERT_FALSE(Instrument_Data_Error);
    const std::string text = test_support::Read_File(Write_File_Form("four.geom"));
    // Two blanks separate the code from the geometry text; the reader has to skip both without
    // losing characters at the end.
    EXPECT_NE(text.find("GEOM   2  Eulerian 4C"), std::string::npos);
    // The text held for the detector already contains "ipsd 3", so the code is not written a
    // second time.
    EXPECT_NE(text.find("\nDET_TYPE Flat_rect ipsd 3\n"), std::string::npos);
    EXPECT_NE(text.find("\nDIST_DET  488.125\n"), std::string::npos);
    EXPECT_NE(text.find("\nWAVE  1.26000\n"), std::string::npos);
    // The matrix as given, before the setting: the reader applies SETTING to it again.
    EXPECT_NE(text.find("\nUBMAT\n  -0.0989454"), std::string::npos) << text;
    // The match stops before the last digit. Applying the setting on reading and taking it off on
    // writing can move that digit, as the element above shows: -0.0989455 in the input, -0.0989454
    // here.
    EXPECT_NE(text.find("   0.067190"), std::string::npos) << text;
    // Both counts come before the limits block. A motor line gives the name, then the two limits
    // with two decimals, then the offset with four.
    EXPECT_NE(text.find("\nNUM_ANG     4\nNUM_DISP    2\nANG_LIMITS\n      2Theta          2.00  130.00    0.1250\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nDET_ALPHAS\n  1.0000  0.9000  0.8000  0.7000\n"), std::string::npos);
    // This instrument has a single wavelength, so the LAMBDA_MIN and LAMBDA_MAX lines of a Laue
    // file are absent.
    EXPECT_EQ(text.find("LAMBDA"), std::string::npos);

    // No angular motors: no ANG_LIMITS line, and the file reads back.
    Current_Instrm.num_ang = 0;
    const std::string bare = Write_File_Form("bare.geom");
    EXPECT_EQ(test_support::Read_File(bare).find("ANG_LIMITS"), std::string::npos);
    Read_Current_Instrm(bare);
    EXPECT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;

    // A map that does not cover the detector (600 lines of pixels, a map of 3): no efficiency block.
    Read_Current_Instrm(Path("original.geom"));
    // The map just read has 3 lines, so this change alone makes map and detector disagree.
    Current_Instrm.vert_pixels = 600;
    EXPECT_EQ(test_support::Read_File(Write_File_Form("tall.geom")).find("DET_ALPHAS"), std::string::npos);

    // A DET_TYPE text without "ipsd" and a code other than 2 gets the code written after it.
    Current_Instrm.det_type = "Flat_rect";
    Current_Instrm.ipsd = 1;
    // The added code is right-aligned in four characters, hence three blanks before the 1, unlike
    // the "ipsd 3" that came from the file's own text.
    EXPECT_NE(test_support::Read_File(Write_File_Form("ipsd.geom")).find("\nDET_TYPE Flat_rect ipsd   1\n"),
              std::string::npos);
}

TEST_F(InstrumentWrite, LaueFileKeepsItsBand) {
    Write_Text("laue.geom", Laue);
    Read_Current_Instrm(Path("laue.geom"));
    ASSERT_FALSE(Instrument_Data_Error);
    const std::string text = test_support::Read_File(Write_File_Form("laue_out.geom"));
    // The band is written twice, as two labelled lines with three decimals and as a WAVE_LIMITS
    // line with five.
    EXPECT_NE(text.find("\nLAMBDA_MIN:    0.700\nLAMBDA_MAX:    5.500\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nWAVE_LIMITS  0.70000 5.50000\n"), std::string::npos) << text;
    // No orientation was read, so no matrix may be written: one made of default values would look
    // like a real UBMAT when read back.
    EXPECT_EQ(text.find("UBMAT"), std::string::npos);
    EXPECT_EQ(text.find("DET_ALPHAS"), std::string::npos);
}

TEST_F(InstrumentWrite, Report) {
    Write_Text("four.geom", Four_Circle);
    Read_Current_Instrm(Path("four.geom"));
    ASSERT_FALSE(Instrument_Data_Error);
    const std::string four = Report();
    const std::string dashes = " " + std::string(75, '-');
    // The report has to open with this rule: one blank, 75 dashes and the line end, 77 characters
    // in all.
    EXPECT_EQ(four.substr(0, dashes.size() + 1), dashes + "\n");
    EXPECT_NE(four.find("\n ---   INFORMATION ABOUT THE CURRENT INSTRUMENT AND ORIENTATION MATRIX   ---\n"),
              std::string::npos);
    EXPECT_NE(four.find("\n  DIST_SDETR:  488.125 mm  \n"), std::string::npos) << four;
    EXPECT_NE(four.find("\n  HORIZ_PXEL:     4\n   VERT_PXEL:     3\n"), std::string::npos);
    EXPECT_NE(four.find("\n  NUMBER_ANG:     4\n"), std::string::npos);
    // The report gives limits and offset with three decimals, so the input offset 1.25 appears as
    // 1.250. The file form uses two and four.
    EXPECT_NE(four.find("\n         Phi          -180.000  180.000    1.250\n"), std::string::npos) << four;
    EXPECT_NE(four.find("\n  NUMBER_DISP:     2\n"), std::string::npos);
    // The first three SETTING numbers, printed in the order in which the file gives them.
    EXPECT_NE(four.find("\n   e1_COMPNT:    0.866   0.500   0.000\n"), std::string::npos) << four;
    EXPECT_NE(four.find("\n  WAVELENGTH:  1.2600 angstroms\n"), std::string::npos);
    EXPECT_EQ(four.find("LAMBDA_MIN"), std::string::npos);

    // Reset so that what the Laue file does not mention, such as the two displacement motors,
    // cannot carry over from the four-circle and spoil the NUMBER_DISP check below.
    Current_Instrm = Current_Instrm_Record{};
    Write_Text("laue.geom", Laue);
    Read_Current_Instrm(Path("laue.geom"));
    const std::string laue = Report();
    EXPECT_NE(laue.find("\n  LAMBDA_MIN:    0.700 Angstroms\n  LAMBDA_MAX:    5.500 Angstroms\n"), std::string::npos)
        << laue;
    // A Laue report shows the band alone, even though an orientation with a wavelength was loaded
    // just before.
    EXPECT_EQ(laue.find("WAVELENGTH"), std::string::npos);
    EXPECT_EQ(laue.find("NUMBER_DISP"), std::string::npos);

    // Without an orientation the wavelength shown is the instrument's.
    Current_Instrm = Current_Instrm_Record{};
    Current_Orientation = Current_Orientation_Record{};
    Write_Text("mono.geom", "NAME MONO\nGEOM 2 Eulerian 4C\nWAVE 1.5400\n");
    Read_Current_Instrm(Path("mono.geom"));
    // The check below needs this state. With an orientation set, the 1.5400 could come from there
    // and would not prove that the instrument's own wavelength is used.
    ASSERT_FALSE(Current_Orientation.orient_set);
    EXPECT_NE(Report().find("\n  WAVELENGTH:  1.5400 angstroms\n"), std::string::npos);
}
