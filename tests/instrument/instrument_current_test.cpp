// Instrument definition files: keywords, blocks, resets, the efficiency map, the orientation.
#include "library/instrument/instrument_current.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "library/instrument/numor_records.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace LTMD_Instrument_Data;
using LTMD::Mat3;

Mat3<float> Identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }

// The reader works on global records, so each test starts from empty ones and a clear error state.
// Tests that loop over many files call SetUp again for each, which keeps one case from passing on
// what another left behind.
class Instrument_Current : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Instrument_Data_Error();
        Current_Instrm = {};
        Current_Orientation = {};
        Current_Instrm_Set = false;
    }
    // Binary mode writes the text byte for byte, so the line endings a test asks for reach the
    // file. The unnamed stream closes at the end of its statement, and a second call with the same
    // name replaces the file.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (dir_.path() / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    test_support::Scratch_Directory dir_{"instrument_current"};
};

// The order of some lines matters: NUM_ANG and NUM_DISP come before their limit blocks, and DIM_XY
// before DET_ALPHAS, since the earlier line gives the size of the later block. Keywords come in
// mixed case, one pair of numbers is separated by a comma, and a motor line and a matrix row each
// run over two lines.
const char* Four_Circle_File =
    "! four-circle instrument\n"
    "# second comment line\n"
    "info   Test four-circle diffractometer\n"
    "Name P11\n"
    "GEOM 2 Eulerian 4C geometry with more words\n"
    "blfr z-up\n"
    "DIST_UNITS mm\n"
    "ANGL_UNITS deg\n"
    "DET_TYPE Point-like ipsd 3\n"
    "DIST_DET 488.0\n"
    "WAVE_LIMITS 0.7, 5.5\n"
    "DIM_XY 64.0 128.0 4 2\n"
    "GAPS_DET 1.5 2.5\n"
    "NUM_ANG 4\n"
    "ANG_LIMITS\n"
    "  2Theta -10.0 120.0 0.1\n"
    "  Omega  -60.0  60.0 0.2\n"
    "  Chi   -180.0 180.0\n"
    "         0.3\n"
    "  Phi   -360.0 360.0 0.4\n"
    "NUM_DISP 1\n"
    "DISP_LIMITS\n"
    "  Height -5.0 5.0 0.05\n"
    "DET_OFF 0.1 0.2 0.3\n"
    "LAMBDA_MIN: 0.7\n"
    "unknown keyword line\n"
    "UBMAT\n"
    "  0.25 0.0 0.0\n"
    "  0.0 0.25\n"
    "  0.0\n"
    "  0.0 0.0 0.25\n"
    "DET_ALPHAS\n"
    "  1 2 3 4\n"
    "  5 6 7 8\n";

TEST_F(Instrument_Current, ReadsEveryKeywordCaseInsensitively) {
    const std::string path = Write("four.inf", Four_Circle_File);
    // The blanks added to the path must be dropped before the file is opened.
    Read_Current_Instrm(path + "   ");
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_TRUE(Current_Instrm_Set);
    const Current_Instrm_Record& c = Current_Instrm;
    EXPECT_EQ(c.info, "Test four-circle diffractometer");
    EXPECT_EQ(c.name, "P11");
    EXPECT_EQ(c.igeom, 2);
    EXPECT_EQ(c.geom, "Eulerian 4C geo");  // the text after the code, cut at 15 characters
    EXPECT_EQ(c.bl_frame, "z-up");
    EXPECT_EQ(c.dist_units, "mm");
    EXPECT_EQ(c.angl_units, "deg");
    EXPECT_EQ(c.det_type, "Point-like ipsd 3");
    // Taken from the number after the word "ipsd" inside the detector text, which itself is kept
    // whole.
    EXPECT_EQ(c.ipsd, 3);
    EXPECT_FLOAT_EQ(c.dist_samp_detr, 488.0f);
    EXPECT_FLOAT_EQ(c.wave_min, 0.7f);
    EXPECT_FLOAT_EQ(c.wave_max, 5.5f);
    EXPECT_FLOAT_EQ(c.horiz_size, 64.0f);
    EXPECT_FLOAT_EQ(c.vert_size, 128.0f);
    EXPECT_EQ(c.horiz_pixels, 4);
    EXPECT_EQ(c.vert_pixels, 2);
    EXPECT_FLOAT_EQ(c.anode_gap, 1.5f);
    EXPECT_FLOAT_EQ(c.cathode_gap, 2.5f);
    ASSERT_EQ(c.num_ang, 4);
    EXPECT_EQ(c.ang_names[0], "2Theta");
    EXPECT_EQ(c.ang_names[3], "Phi");
    EXPECT_FLOAT_EQ(c.ang_limits[1][0], -60.0f);
    EXPECT_FLOAT_EQ(c.ang_limits[1][1], 60.0f);
    EXPECT_FLOAT_EQ(c.ang_offsets[2], 0.3f);  // a motor line continued on the next line
    EXPECT_FLOAT_EQ(c.ang_offsets[3], 0.4f);
    ASSERT_EQ(c.num_disp, 1);
    EXPECT_EQ(c.disp_names[0], "Height");
    EXPECT_FLOAT_EQ(c.disp_limits[0][1], 5.0f);
    EXPECT_FLOAT_EQ(c.disp_offsets[0], 0.05f);
    EXPECT_FLOAT_EQ(c.det_offsets[2], 0.3f);
    // The file has no SETTING line, so the identity from the reset stands.
    EXPECT_EQ(c.setting, Identity());
    // The map is 4 along a line by 2 lines: first index horizontal.
    ASSERT_EQ(c.alphas.Rows, 4);
    ASSERT_EQ(c.alphas.Columns, 2);
    EXPECT_FLOAT_EQ(c.alphas(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(c.alphas(3, 0), 4.0f);
    // Each line of the block fills one second index: "1 2 3 4" goes to (0..3, 0) and "5 6 7 8" to
    // (0..3, 1). Swapped indices would give 2 here.
    EXPECT_FLOAT_EQ(c.alphas(0, 1), 5.0f);
    EXPECT_FLOAT_EQ(c.alphas(3, 1), 8.0f);

    const Current_Orientation_Record& o = Current_Orientation;
    ASSERT_TRUE(o.orient_set);
    // The wavelength of a band is the mean of its limits.
    EXPECT_FLOAT_EQ(o.wave, 3.1f);
    EXPECT_FLOAT_EQ(o.ub[0][0], 0.25f);
    EXPECT_FLOAT_EQ(o.ub[1][1], 0.25f);  // a row continued over two lines
    EXPECT_FLOAT_EQ(o.ub[2][2], 0.25f);
    EXPECT_FLOAT_EQ(o.ub_inv[1][1], 4.0f);
    EXPECT_EQ(o.setting, Identity());
}

TEST_F(Instrument_Current, WavelengthOfTheOrientation) {
    struct Case {
        const char* lines;
        float wave_min, wave_max, wave;
    };
    // WAVE sets both limits to one value and WAVE_LIMITS sets the pair, so the later line wins.
    // The orientation takes their mean: limits 1.0 and 2.0 after WAVE 1.5 give 1.5, while WAVE 0.8
    // after the same limits gives 0.8 three times.
    const Case cases[] = {
        {"WAVE 1.5\n", 1.5f, 1.5f, 1.5f},
        {"WAVE_LIMITS 0.7 5.5\n", 0.7f, 5.5f, 3.1f},
        {"WAVE 1.5\nWAVE_LIMITS 1.0 2.0\n", 1.0f, 2.0f, 1.5f},
        {"WAVE_LIMITS 1.0 2.0\nWAVE 0.8\n", 0.8f, 0.8f, 0.8f},
        {"", 0.5f, 0.5f, 0.5f},  // neither line: the limits as reset
    };
    for (const Case& k : cases) {
        SetUp();
        // The UBMAT block is needed in each case, because the orientation and its wavelength are
        // set from it. The diagonal 1, 2, 4 can be inverted, so no singular matrix gets in the
        // way.
        Read_Current_Instrm(Write("wave.inf", std::string(k.lines) + "UBMAT\n1 0 0\n0 2 0\n0 0 4\n"));
        ASSERT_FALSE(Instrument_Data_Error) << k.lines << Instrument_Data_Error_Message;
        EXPECT_FLOAT_EQ(Current_Instrm.wave_min, k.wave_min) << k.lines;
        EXPECT_FLOAT_EQ(Current_Instrm.wave_max, k.wave_max) << k.lines;
        EXPECT_FLOAT_EQ(Current_Orientation.wave, k.wave) << k.lines;
    }
}

TEST_F(Instrument_Current, EmptyOrCommentFileResetsAndMarksSet) {
    Current_Instrm.name = "OLD";
    Current_Instrm.wave_min = 2.0f;
    Current_Instrm.det_offsets = {1, 2, 3};
    Current_Instrm.ang_limits[0] = {-1, 1};
    Current_Instrm.horiz_pixels = 7;
    // An orientation set by hand, to show that a file without UBMAT leaves it alone although the
    // instrument record is emptied.
    Set_Current_UB_Matrix(1.2f, Identity());
    const Current_Orientation_Record before = Current_Orientation;
    // A file with nothing in it and one with just comments and blank lines are both valid: no
    // error, and the instrument counts as set.
    for (const char* text : {"", "! only\n# comments\n\n   \n"}) {
        Read_Current_Instrm(Write("empty.inf", text));
        ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
        EXPECT_TRUE(Current_Instrm_Set);
        EXPECT_EQ(Current_Instrm.name, "");  // nothing of the earlier instrument is kept
        EXPECT_EQ(Current_Instrm.horiz_pixels, 0);
        EXPECT_FLOAT_EQ(Current_Instrm.wave_min, 0.5f);
        EXPECT_FLOAT_EQ(Current_Instrm.wave_max, 0.5f);
        EXPECT_EQ(Current_Instrm.det_offsets, (LTMD::Vec3<float>{0, 0, 0}));
        EXPECT_FLOAT_EQ(Current_Instrm.ang_limits[0][0], 0.0f);
        // A map of ones of the local size, 32 x 32 without DIM_XY.
        ASSERT_EQ(Current_Instrm.alphas.Rows, 32);
        ASSERT_EQ(Current_Instrm.alphas.Columns, 32);
        EXPECT_FLOAT_EQ(Current_Instrm.alphas(31, 31), 1.0f);
        EXPECT_FLOAT_EQ(Current_Orientation.wave, before.wave);
        EXPECT_EQ(Current_Orientation.ub, before.ub);
    }
}

TEST_F(Instrument_Current, EfficiencyMapSizes) {
    // DET_ALPHAS without DIM_XY reads 32 lines of 32, whatever the record says.
    Current_Instrm.horiz_pixels = 4;
    Current_Instrm.vert_pixels = 4;
    std::string text = "DET_ALPHAS\n";
    for (int k = 0; k < 32; ++k) {
        // Each value carries its own place, 100 x line + position, so alphas(5, 7) must be 7 x 100
        // + 5 = 705. A map read with the indices exchanged would give 507.
        for (int i = 0; i < 32; ++i) text += " " + std::to_string(k * 100 + i);
        text += "\n";
    }
    Read_Current_Instrm(Write("alphas.inf", text));
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    ASSERT_EQ(Current_Instrm.alphas.Rows, 32);
    ASSERT_EQ(Current_Instrm.alphas.Columns, 32);
    EXPECT_FLOAT_EQ(Current_Instrm.alphas(5, 7), 705.0f);
    EXPECT_FLOAT_EQ(Current_Instrm.alphas(31, 31), 3131.0f);

    // Zero pixels: an empty map and no efficiency lines read (the next keyword still counts).
    Read_Current_Instrm(Write("zero.inf", "DIM_XY 10 10 0 5\nDET_ALPHAS\nNAME after\n"));
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    // A product of zero pixels means no array at all, not a fallback to 32 x 32.
    EXPECT_FALSE(Current_Instrm.alphas.Allocated());
    EXPECT_EQ(Current_Instrm.name, "after");

    // A non-Laue file without DET_ALPHAS: ones of the DIM_XY size.
    Read_Current_Instrm(Write("ones.inf", "DIM_XY 10 20 3 5\n"));
    ASSERT_EQ(Current_Instrm.alphas.Rows, 3);
    ASSERT_EQ(Current_Instrm.alphas.Columns, 5);
    EXPECT_FLOAT_EQ(Current_Instrm.alphas(2, 4), 1.0f);

    // A Laue instrument without DET_ALPHAS gets no map: the earlier file's 3 x 5 map is not its own.
    Current_Instrm.alphas(0, 0) = 0.25f;
    Read_Current_Instrm(Write("laue.inf", "GEOM 4 Laue camera\nDIM_XY 1 1 8 8\n"));
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    EXPECT_TRUE(Is_Laue_Instrument(Current_Instrm));
    // The general rule of filling with ones does not hold for Laue instruments, so code that uses
    // the map has to check that it is allocated.
    EXPECT_FALSE(Current_Instrm.alphas.Allocated());
}

TEST_F(Instrument_Current, SecondFileReplacesTheWholeInstrument) {
    // A four-circle file with motors, displacements, a 4 x 3 detector and its map, then a file
    // that gives only a name and a wavelength: the second instrument is what is held.
    Read_Current_Instrm(Write("first.inf", Four_Circle_File));
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    // Makes sure the first file really filled the record; otherwise the zeros checked below would
    // prove nothing.
    ASSERT_EQ(Current_Instrm.num_ang, 4);
    // A copy is needed, since the second read works on the same global record.
    const Current_Orientation_Record orientation = Current_Orientation;
    Read_Current_Instrm(Write("second.inf", "name SECOND\nwave 1.5\n"));
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    const Current_Instrm_Record& c = Current_Instrm;
    EXPECT_EQ(c.name, "SECOND");
    EXPECT_FLOAT_EQ(c.wave_min, 1.5f);
    EXPECT_FLOAT_EQ(c.wave_max, 1.5f);
    // The text fields are visited through pointers, so each is compared with the empty string in
    // the record itself.
    for (const std::string* text : {&c.info, &c.geom, &c.bl_frame, &c.dist_units, &c.angl_units, &c.det_type})
        EXPECT_EQ(*text, "");
    EXPECT_EQ(c.igeom, 0);
    EXPECT_EQ(c.ipsd, 0);
    EXPECT_FLOAT_EQ(c.dist_samp_detr, 0.0f);
    EXPECT_FLOAT_EQ(c.horiz_size, 0.0f);
    EXPECT_FLOAT_EQ(c.anode_gap, 0.0f);
    EXPECT_EQ(c.horiz_pixels, 0);
    EXPECT_EQ(c.vert_pixels, 0);
    EXPECT_EQ(c.num_ang, 0);
    EXPECT_EQ(c.num_disp, 0);
    EXPECT_EQ(c.ang_names[0], "");
    EXPECT_FLOAT_EQ(c.ang_offsets[0], 0.0f);
    EXPECT_EQ(c.disp_names[0], "");
    EXPECT_FLOAT_EQ(c.disp_offsets[0], 0.0f);
    EXPECT_EQ(c.setting, Identity());
    // Without DIM_XY the map of ones has the file's default size, not the first detector's values.
    ASSERT_EQ(c.alphas.Rows, 32);
    ASSERT_EQ(c.alphas.Columns, 32);
    EXPECT_FLOAT_EQ(c.alphas(0, 0), 1.0f);
    // No UBMAT in the second file: the orientation is left as it was.
    EXPECT_EQ(Current_Orientation.ub, orientation.ub);
}

TEST_F(Instrument_Current, MotorCountsAndDetectorCodes) {
    // NUM_ANG -1: the ANG_LIMITS line is ignored and its motor lines pass as unknown keywords.
    Read_Current_Instrm(Write("neg.inf", "NUM_ANG -1\nANG_LIMITS\nOmega -1 1 0\nNAME ok\n"));
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    // The negative count is stored as given, so code that loops over the motors must cope with a
    // count below zero.
    EXPECT_EQ(Current_Instrm.num_ang, -1);
    EXPECT_EQ(Current_Instrm.ang_names[0], "");
    EXPECT_EQ(Current_Instrm.name, "ok");

    // An unreadable count keeps the previous one.
    Read_Current_Instrm(Write("bad.inf", "NUM_ANG 3\nNUM_ANG many\nNUM_DISP x\n"));
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    // The line "NUM_ANG many" raises no error and leaves the 3 read just before; NUM_DISP, never
    // read successfully in this file, keeps the 0 of the reset.
    EXPECT_EQ(Current_Instrm.num_ang, 3);
    EXPECT_EQ(Current_Instrm.num_disp, 0);

    // "ipsd" is found in lower case only; without it the code is 2.
    struct Case {
        const char* line;
        int ipsd;
    };
    // The keyword at the start of the line is matched in any case, the word "ipsd" inside it is
    // not: "IPSD 1" gives the default 2 and not 1. Several blanks before the number make no
    // difference.
    for (const Case& k : {Case{"DET_TYPE PSD ipsd 1", 1}, Case{"DET_TYPE PSD IPSD 1", 2},
                          Case{"det_type Cylindrical ipsd   3", 3}, Case{"DET_TYPE Flat", 2}}) {
        Read_Current_Instrm(Write("det.inf", std::string(k.line) + "\n"));
        ASSERT_FALSE(Instrument_Data_Error) << k.line << Instrument_Data_Error_Message;
        EXPECT_EQ(Current_Instrm.ipsd, k.ipsd) << k.line;
    }
}

TEST_F(Instrument_Current, MalformedFilesAreRefusedWithTheirMessage) {
    struct Case {
        const char* text;
        const char* tail;  // after "Error in file: <name>"
    };
    // Each text breaks one rule. The counts stop just past their limits, 16 motors against 15 and
    // 11 displacements against 10. The detector of 100000 x 100000 has 10^10 pixels, more than a
    // 32-bit integer can hold. The value 1e39 fits a double but not a float, whose largest value
    // is about 3.4e38, so it must be refused and not turned into infinity.
    const Case cases[] = {
        {"ANG_LIMITS\nOmega -1 1 0\n", ", Number of angular motors missing!"},
        {"DISP_LIMITS\nZ -1 1 0\n", ", Number of displacement motors missing!"},
        {"NUM_ANG 2\nANG_LIMITS\nOmega -1 1 0\nChi x 1 0\n", ", reading the angular limits"},
        {"NUM_ANG 2\nANG_LIMITS\nOmega -1 1 0\n", ", reading the angular limits"},  // truncated
        {"NUM_DISP 1\nDISP_LIMITS\nZ -1\n", ", reading the displacement limits"},
        {"NUM_ANG 16\n", ", Number of angular motors above 15"},
        {"NUM_DISP 11\n", ", Number of displacement motors above 10"},
        {"DET_TYPE PSD ipsd x\n", ", reading the type of detector (ipsd)"},
        {"DIST_DET\n", ", reading the distance sample-detector"},
        {"WAVE one\n", ", reading the wavelength"},
        {"WAVE_LIMITS 0.7\n", ", reading the wavelength limits"},
        {"DIM_XY 1 2 3\n", ", reading the dimensions of the detector"},
        {"DIM_XY 1 1 100000 100000\n", ", reading the dimensions of the detector (too many pixels)"},
        {"GAPS_DET 1\n", ", reading the gaps between anodes and between cathodes"},
        {"UBMAT\n1 0 0\n0 1 0\n", ", reading the UB-matrix"},
        {"UBMAT\n1 0 0\n0 1 junk\n0 0 1\n", ", reading the UB-matrix"},
        {"SETTING 1 0 0 0 1 0 0 0\n", ", reading the setting vectors"},
        {"DET_OFF 1 2\n", ", reading the detector offsets"},
        {"DIM_XY 1 1 2 2\nDET_ALPHAS\n1 1\n1\n", ", reading the efficiency of 2D-detector"},
        {"GEOM Eulerian\n", ", reading the geometry code"},
        // Values beyond single precision, or no number, are not taken as read.
        {"WAVE 1e39\n", ", reading the wavelength"},
        {"WAVE nan\n", ", reading the wavelength"},
        {"WAVE_LIMITS 0.7 1e39\n", ", reading the wavelength limits"},
        {"DIST_DET inf\n", ", reading the distance sample-detector"},
        {"UBMAT\n1 0 0\n0 nan 0\n0 0 1\n", ", reading the UB-matrix"},
        {"SETTING 1 0 0 0 1 0 0 0 -1e39\n", ", reading the setting vectors"},
        {"NUM_ANG 1\nANG_LIMITS\nOmega -1 1e39 0\n", ", reading the angular limits"},
        {"DIM_XY 1 1 2 2\nDET_ALPHAS\n1 1\n1 nan\n", ", reading the efficiency of 2D-detector"},
    };
    for (const Case& k : cases) {
        // Clears the error and the orientation left by the case before; without it the checks on
        // the flags could pass or fail because of an earlier file.
        SetUp();
        // The good line in front and the one behind show where reading stopped. The INFO line also
        // follows directly on a block that is too short, so the reader meets words where it still
        // needs numbers.
        const std::string path = Write("bad.inf", std::string("NAME before\n") + k.text + "INFO not reached\n");
        Read_Current_Instrm(path);
        ASSERT_TRUE(Instrument_Data_Error) << k.text;
        EXPECT_EQ(Instrument_Data_Error_Message, "Error in file: " + path + k.tail) << k.text;
        EXPECT_FALSE(Current_Instrm_Set) << k.text;
        EXPECT_EQ(Current_Instrm.name, "before") << k.text;  // what was read stays
        EXPECT_EQ(Current_Instrm.info, "") << k.text;       // reading stopped at the error
        // A failed read must not mark an orientation as set, whether or not the error lies in the
        // matrix lines.
        EXPECT_FALSE(Current_Orientation.orient_set) << k.text;
    }

    Read_Current_Instrm((dir_.path() / "missing.inf").string());
    ASSERT_TRUE(Instrument_Data_Error);
    // A file that cannot be opened has its own message, without a tail about a keyword.
    EXPECT_EQ(Instrument_Data_Error_Message, "Error opening the file: " + (dir_.path() / "missing.inf").string());
    // Cleared so that the next error is known to come from the blank name and not from the missing
    // file.
    Clear_Instrument_Data_Error();
    Read_Current_Instrm("   ");
    EXPECT_TRUE(Instrument_Data_Error);
    EXPECT_EQ(Instrument_Data_Error_Message, "Error opening the file:");  // held without trailing blanks
}

TEST_F(Instrument_Current, SingularUbKeepsThePreviousOrientation) {
    // A valid orientation to fall back on; its wavelength 1.1 differs from the 2.0 in the file, so
    // a partial update would show.
    Set_Current_UB_Matrix(1.1f, {{{0.1f, 0, 0}, {0, 0.2f, 0}, {0, 0, 0.3f}}});
    const Current_Orientation_Record before = Current_Orientation;
    // The first row is zero, so the determinant is 0 and there is no inverse. NUM_ANG stands after
    // the matrix to show that reading goes on past it.
    Read_Current_Instrm(Write("sing.inf", "NAME S\nWAVE 2.0\nUBMAT\n0 0 0\n0 1 0\n0 0 1\nNUM_ANG 2\n"));
    ASSERT_TRUE(Instrument_Data_Error);
    EXPECT_EQ(Instrument_Data_Error_Message, "Singular UB or Setting Matrix");
    // Unlike a malformed line, a singular matrix leaves the instrument marked as set while the
    // error flag is up, so this flag alone does not tell a caller that all went well.
    EXPECT_TRUE(Current_Instrm_Set);  // the rest of the file was read
    EXPECT_EQ(Current_Instrm.num_ang, 2);
    EXPECT_FLOAT_EQ(Current_Orientation.wave, before.wave);
    EXPECT_EQ(Current_Orientation.ub, before.ub);
    EXPECT_EQ(Current_Orientation.ub_inv, before.ub_inv);
}

TEST_F(Instrument_Current, SettingMatrixMultipliesFromTheLeft) {
    const Mat3<float> ub = {{{0.1f, 0.02f, 0.0f}, {0.0f, 0.15f, 0.01f}, {0.03f, 0.0f, 0.2f}}};
    // Identity setting: the matrix as given and its inverse.
    Set_Current_UB_Matrix(0.8f, ub, Identity());
    ASSERT_FALSE(Instrument_Data_Error);
    // Exact comparison is right here, because multiplying by the identity changes no value; the
    // product with the inverse below is rounded and needs a tolerance.
    EXPECT_EQ(Current_Orientation.ub, ub);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            float s = 0;
            for (int j = 0; j < 3; ++j) s += Current_Orientation.ub[i][j] * Current_Orientation.ub_inv[j][k];
            EXPECT_NEAR(s, i == k ? 1.0f : 0.0f, 1e-5f);
        }

    // SETTING gives e1, e2, e3 as columns; a rotation of 90 degrees about z sends x to y.
    Read_Current_Instrm(Write("set.inf", "SETTING 0 1 0  -1 0 0  0 0 1\nWAVE 1\nUBMAT\n1 2 3\n4 5 6\n7 8 10\n"));
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    // Written by rows, while the file gives columns: the first vector 0 1 0 runs down the left
    // column.
    const Mat3<float> s = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    EXPECT_EQ(Current_Instrm.setting, s);
    EXPECT_EQ(Current_Orientation.setting, s);
    // The setting times the matrix: the first row becomes minus the second, -4 -5 -6, the second
    // becomes the old first, 1 2 3, and the third stays. Multiplying from the right would move
    // columns instead. The last element is 10 because with 9 the matrix would be singular.
    const Mat3<float> expected = {{{-4, -5, -6}, {1, 2, 3}, {7, 8, 10}}};
    EXPECT_EQ(Current_Orientation.ub, expected);

    // A singular setting is stored, the orientation is not changed.
    const Mat3<float> zero{};
    Set_Current_UB_Matrix(2.0f, ub, zero);
    EXPECT_TRUE(Instrument_Data_Error);
    // After this error the stored setting no longer belongs to the stored matrix: the first is the
    // new zero matrix, while the second still comes from the file read before.
    EXPECT_EQ(Current_Orientation.setting, zero);
    EXPECT_EQ(Current_Orientation.ub, expected);
    EXPECT_FLOAT_EQ(Current_Orientation.wave, 1.0f);
}

TEST_F(Instrument_Current, LongLinesAreCutAndCrLfIsRead) {
    std::string info(200, 'x');
    Read_Current_Instrm(Write("long.inf", "INFO " + info + "\r\nNAME ABCDEFGHIJKLMNOP\r\nWAVE 1.25\r\n"));
    ASSERT_FALSE(Instrument_Data_Error) << Instrument_Data_Error_Message;
    // Two limits apply. The line is cut at 120 columns, which leaves 115 letters after "INFO ",
    // and the field then keeps 80 of them. The name of 16 letters is cut to 12.
    EXPECT_EQ(Current_Instrm.info, std::string(80, 'x'));
    EXPECT_EQ(Current_Instrm.name, "ABCDEFGHIJKL");
    // The carriage return at the end of the line must not spoil the number before it.
    EXPECT_FLOAT_EQ(Current_Instrm.wave_min, 1.25f);
    // A value beyond column 120 is not read.
    Read_Current_Instrm(Write("cut.inf", "WAVE" + std::string(120, ' ') + "2.0\n"));
    // Four letters and 120 blanks put the value at column 125, so the cut line holds the keyword
    // alone and is refused like a WAVE line without a number.
    EXPECT_TRUE(Instrument_Data_Error);
}

}  // namespace
