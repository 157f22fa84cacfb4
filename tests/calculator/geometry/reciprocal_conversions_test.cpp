// The reciprocal-space conversion tables: layout of the rows, the reach of the wavelength, the
// values skipped and the mandatory wavelength of the angle kinds.
#include "calculator/geometry/reciprocal_conversions.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

using Calculator_Test::Screen_Lines;

// One row as the table writes it: the values in 15 columns with 5 decimals after the two blanks
// of every screen line.
std::string Row(const std::vector<double>& values) {
    // Expected values are worked out in double and rounded here to the printed decimals, so
    // comparing whole rows demands agreement in all five. Column c, counted from 0, starts at
    // character 2 + 15·c, the offset the tests use to cut out single fields.
    std::string line = "  ";
    char field[64];
    for (double v : values) {
        std::snprintf(field, sizeof field, "%15.5f", v);
        line += field;
    }
    return line;
}

class Reciprocal_Conversions : public ::testing::Test {
  protected:
    // Fresh structures leave no wavelength and no values behind, so a test chooses its kind by
    // filling that kind's array and count. No cell is set: the tables need only the values and,
    // for angles, the wavelength.
    void SetUp() override {
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().CELL_AND_BEAM_DATA = Cell_And_Beam_Data{};
        Shared_State().DEBUG = Debug_State{};
    }
    std::vector<std::string> Run(const char* kind) {
        testing::internal::CaptureStdout();
        X_SPACE_CALCULATION(kind);
        return Screen_Lines(testing::internal::GetCapturedStdout());
    }
    // Sets the flag together with the value, since the tables react to the WAVE keyword having
    // been given. A later call replaces the wavelength for the next Run.
    void Wave(float lambda) {
        Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
        Shared_State().CELL_AND_BEAM_DATA.wavelength = lambda;
    }
    Calculator_Test::Scratch_Folder folder_;
};

TEST_F(Reciprocal_Conversions, StlWithoutAndWithWavelength) {
    Shared_State().KEYWORD_FLAGS.STL_VALUE[0] = 0.70f;
    // The count tells how many entries of the array are read.
    Shared_State().KEYWORD_FLAGS.NB_STL_VALUE = 1;
    std::vector<std::string> lines = Run("STL");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "   ");
    EXPECT_EQ(lines[1], "         STL(A-1)         Q(A-1)           d(A)     dstar(A-1)");
    // From sin(theta)/lambda = 0.7: Q = 4π·0.7 = 8.79646, d = 1 / (2·0.7) = 0.71429 and d* = 1.4.
    // The row has index 3 because this kind starts with an empty line; for DHKL it is 2.
    EXPECT_EQ(lines[3], Row({0.7, 8.79646, 0.71429, 1.4}));
    EXPECT_EQ(lines[4], "   ");

    Wave(0.71073f);
    lines = Run("STL");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "         STL(A-1)         Q(A-1)           d(A)     dstar(A-1)     theta(deg)   2theta(deg)");
    const double theta = std::asin(0.70 * 0.71073) * 180.0 / M_PI;
    // The angle is read back as a number: asin(0.7·0.71073) is about 29.84 degrees. The tolerance
    // doubles for 2theta along with the error.
    EXPECT_NEAR(std::stod(lines[3].substr(2 + 60, 15)), theta, 2e-5);
    EXPECT_NEAR(std::stod(lines[3].substr(2 + 75, 15)), 2 * theta, 4e-5);
    // 62 characters are the two blanks and four columns of 15, which must not change when a
    // wavelength is given.
    EXPECT_EQ(lines[3].substr(0, 62), Row({0.7, 8.79646, 0.71429, 1.4}));
}

// A spacing beyond the limiting sphere (lambda / 2d above 1) has no diffraction angle: "--"
// stands in both angle columns and a line after the rows says why, instead of 180 and 360.
TEST_F(Reciprocal_Conversions, SpacingBeyondTheLimitingSphereHasNoAngle) {
    Shared_State().KEYWORD_FLAGS.DHKL_VALUE[0] = 0.77f;
    Shared_State().KEYWORD_FLAGS.NB_DHKL_VALUE = 1;
    std::vector<std::string> lines = Run("DHKL");
    ASSERT_EQ(lines.size(), 4u);  // no empty line before the heading of this kind
    EXPECT_EQ(lines[0], "             d(A)     dstar(A-1)       STL(A-1)         Q(A-1)");
    EXPECT_EQ(lines[2], Row({0.77, 1.29870, 0.64935, 8.15998}));
    Wave(1.5406f);
    lines = Run("DHKL");
    // lambda / 2d = 1.5406 / 1.54 is just above 1. The first four columns do not depend on the
    // wavelength and keep their values; each "--" is right-aligned in its 15 characters.
    EXPECT_EQ(lines[2], Row({0.77, 1.29870, 0.64935, 8.15998}) + std::string(13, ' ') + "--" + std::string(13, ' ') + "--");
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "     > 1 value lies beyond the limiting sphere (lambda x sin(theta)/lambda above 1): no reflection"
                        " diffracts there at this wavelength (--)."),
              lines.end());
    // lambda / 2d = 1 exactly is back-scattering, theta 90, within reach.
    Shared_State().KEYWORD_FLAGS.DHKL_VALUE[0] = 0.7703f;
    lines = Run("DHKL");
    EXPECT_NEAR(std::stod(lines[2].substr(2 + 60, 15)), 90.0, 0.01);
    Shared_State().KEYWORD_FLAGS.DHKL_VALUE[0] = 0.77f;
    Wave(0.71073f);
    lines = Run("DHKL");
    // The same spacing comes within reach at the shorter wavelength: 0.71073 / 1.54 = 0.4615,
    // about 27.5 degrees.
    const double theta = std::asin(0.71073 / (2 * 0.77)) * 180.0 / M_PI;
    EXPECT_NEAR(std::stod(lines[2].substr(2 + 60, 15)), theta, 2e-5);
}

TEST_F(Reciprocal_Conversions, DstarAndQTables) {
    Shared_State().KEYWORD_FLAGS.DSTAR_VALUE[0] = 0.5f;
    Shared_State().KEYWORD_FLAGS.NB_DSTAR_VALUE = 1;
    std::vector<std::string> lines = Run("DSTAR");
    // Each kind puts its own quantity first, so the column order differs from table to table: here
    // d*, d, sin(theta)/lambda, Q.
    EXPECT_EQ(lines[2], Row({0.5, 2.0, 0.25, 0.25 * 4 * M_PI}));
    Shared_State().KEYWORD_FLAGS.QHKL_VALUE[0] = 4.0f;
    Shared_State().KEYWORD_FLAGS.NB_QHKL_VALUE = 1;
    lines = Run("QHKL");
    // Q = 4π·sin(theta)/lambda, so Q = 4 gives 0.31831, and from it d = 1.57080 and d* = 0.63662.
    const double stl = 4.0 / (4 * M_PI);
    EXPECT_EQ(lines[0], "           Q(A-1)           d(A)     dstar(A-1)       STL(A-1)");
    EXPECT_EQ(lines[2], Row({4.0, 1 / (2 * stl), 2 * stl, stl}));
}

TEST_F(Reciprocal_Conversions, AnglesNeedTheWavelength) {
    Shared_State().KEYWORD_FLAGS.THETA_VALUE[0] = 27.5f;
    Shared_State().KEYWORD_FLAGS.NB_THETA_VALUE = 1;
    // Without a wavelength the message replaces the whole table, heading included. The stored
    // angle remains for the run that follows Wave.
    EXPECT_EQ(Run("THETA"), (std::vector<std::string>{"   ", "    !! WAVE keyword is a mandatory keyword !!", "   "}));
    Wave(1.5406f);
    // The two kinds differ only in their first column; the others follow from theta, which is 25
    // for a 2theta of 50.
    for (auto [kind, value, theta] : {std::tuple{"THETA", 27.5, 27.5}, std::tuple{"2THETA", 50.0, 25.0}}) {
        SCOPED_TRACE(kind);
        // kind is a plain character pointer here, so it is made a string to compare the text
        // rather than the address.
        if (std::string(kind) == "2THETA") {
            Shared_State().KEYWORD_FLAGS.TWO_THETA_VALUE[0] = 50.0f;
            Shared_State().KEYWORD_FLAGS.NB_TWO_THETA_VALUE = 1;
        }
        std::vector<std::string> lines = Run(kind);
        ASSERT_EQ(lines.size(), 4u);
        const double stl = std::sin(theta * M_PI / 180) / 1.5406;
        const std::string expected = Row({value, 1 / (2 * stl), 2 * stl, 4 * M_PI * stl, stl});
        ASSERT_EQ(lines[2].size(), expected.size());
        // Both sides are already rounded to five decimals, so the tolerance lets the last digit
        // differ by one.
        for (int c = 0; c < 5; ++c)
            EXPECT_NEAR(std::stod(lines[2].substr(2 + 15 * c, 15)), std::stod(expected.substr(2 + 15 * c, 15)), 1.1e-5);
    }
}

// A Bragg angle lies in (0, 90] degrees (2theta in (0, 180]): 95 would give the d of 85, 180 and
// beyond a negative d, d*, Q and sin(theta)/lambda. Those values get no row and are named in one
// message, which counts against a job; 90 degrees is d = lambda / 2 (hand value).
TEST_F(Reciprocal_Conversions, AnglesOutsideTheBraggRangeAreRefusedWithAMessage) {
    Wave(1.5406f);
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
    struct Case {
        const char* kind;
        std::vector<float> values;
        std::vector<double> accepted;  // theta of the rows, in order
        const char* message;
    };
    const Case cases[] = {
        {"THETA", {10, 90, 95, 180, 185, 270, -5}, {10, 90},
         "     > Not a Bragg angle (0 < theta <= 90 degrees), refused: 95.00 180.00 185.00 270.00 -5.00"},
        {"2THETA", {20, 180, 360, 190}, {10, 90},
         "     > Not a Bragg angle (0 < 2theta <= 180 degrees), refused: 360.00 190.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
        const bool two = std::string(c.kind) == "2THETA";
        // The reference selects the array of the kind under test, so one loop fills either; the
        // count has to be set to match.
        auto& values = two ? f.TWO_THETA_VALUE : f.THETA_VALUE;
        for (std::size_t i = 0; i < c.values.size(); ++i) values[i] = c.values[i];
        (two ? f.NB_TWO_THETA_VALUE : f.NB_THETA_VALUE) = static_cast<int>(c.values.size());
        // SetUp does not reset this counter, so only its rise is checked: one per message, however
        // many values the message names.
        const int refused_before = Shared_State().COMMAND_LINE_FLAGS.REFUSED_CALCULATIONS;
        const std::vector<std::string> lines = Run(c.kind);
        // Two heading lines, the accepted rows, then three more lines with the message in the
        // middle. For two rows that makes seven lines, with the message at index 5.
        ASSERT_EQ(lines.size(), 3 + c.accepted.size() + 2) << lines.back();
        for (std::size_t r = 0; r < c.accepted.size(); ++r) {
            const double stl = std::sin(c.accepted[r] * M_PI / 180) / 1.5406;
            EXPECT_NEAR(std::stod(lines[2 + r].substr(17, 15)), 1 / (2 * stl), 1.1e-5);
        }
        // The last accepted value of both cases is theta = 90, where the sine is 1 and d = 1.5406
        // / 2 = 0.7703. Column 1, which starts at character 17, holds d.
        EXPECT_NEAR(std::stod(lines[2 + c.accepted.size() - 1].substr(17, 15)), 1.5406 / 2, 1.1e-5);
        EXPECT_EQ(lines[3 + c.accepted.size()], c.message);
        EXPECT_EQ(Shared_State().COMMAND_LINE_FLAGS.REFUSED_CALCULATIONS, refused_before + 1);
        // A minus sign anywhere in a row would mean that a refused angle had reached the table.
        for (std::size_t r = 0; r < c.accepted.size(); ++r) EXPECT_EQ(lines[2 + r].find('-'), std::string::npos);
    }
}

TEST_F(Reciprocal_Conversions, SmallValuesAndUnknownKindsPrintNoRow) {
    Shared_State().KEYWORD_FLAGS.STL_VALUE = {0.5f, 0.0f, -1.0f, 0.0005f};
    Shared_State().KEYWORD_FLAGS.NB_STL_VALUE = 4;
    std::vector<std::string> lines = Run("STL");
    ASSERT_EQ(lines.size(), 5u);
    // Only 0.5 gets a row: zero, the negative value and 0.0005 are passed over without a message,
    // as the five lines show. For 0.5, Q is 2π while d and d* are both 1.
    EXPECT_EQ(lines[3], Row({0.5, 2 * M_PI, 1.0, 1.0}));
    // An unknown kind prints nothing at all, not even a heading or an empty line.
    EXPECT_TRUE(Run("XYZ").empty());
}

}  // namespace
