/*
 * Checks the conversion of isotropic and anisotropic displacement parameters by setting the shared
 * calculator state, running the calculation and reading back the text it prints. The helpers fill
 * the cell, the flags for the input form and the values; these must be in place before the run, as
 * the calculation takes no arguments. Some results are compared with stored listings, others with
 * relations that must hold whatever the cell: the trace, the order of the principal values and the
 * orthonormality of the axes. Numbers read from print are rounded, so they are compared within
 * small tolerances.
 */
#include "calculator/geometry/adp_conversions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/geometry/content_test_support.hpp"

namespace {

using namespace Calculator;

class AdpConversions : public Calculator_Test::Content_Test {
  protected:
    // Three edges in angstroms followed by three angles in degrees.
    void Cell(std::array<float, 6> param) { Shared_State().CELL_AND_BEAM_DATA.PARAM = param; }
    // Sets the count along with the values. Entries beyond the count keep what an earlier call
    // left there, and the list must fit the existing array because copy does not grow it.
    void Values(const std::vector<float>& values) {
        Shared_State().KEYWORD_FLAGS.NB_THERM_VALUES = int(values.size());
        std::copy(values.begin(), values.end(), Shared_State().KEYWORD_FLAGS.THERM_VALUES.begin());
    }
    // Chooses the form of the six values: U, B, or beta when neither flag is given. All form flags
    // are written each time, so a second call in the same test fully replaces the first.
    void Aniso(bool u, bool b, bool shelx, const std::vector<float>& values) {
        Shared_State().KEYWORD_FLAGS.THERM_UIJ = u;
        Shared_State().KEYWORD_FLAGS.THERM_BIJ = b;
        Shared_State().KEYWORD_FLAGS.THERM_BETA = !u && !b;
        Shared_State().KEYWORD_FLAGS.THERM_ANISO = true;
        Shared_State().KEYWORD_FLAGS.KEYWORD_THERM_SHELX = shelx;
        Values(values);
    }
    static std::vector<std::string> Run_Aniso() {
        testing::internal::CaptureStdout();
        CALC_THERM_ANISO();
        return Calculator_Test::Split_Lines(testing::internal::GetCapturedStdout());
    }
    // Returns the first match as a pointer into the given vector, or null. The vector must
    // therefore outlive the pointer, which is why callers keep the lines in a named variable.
    static const std::string* Line_Starting(const std::vector<std::string>& lines, const std::string& start) {
        for (const std::string& line : lines)
            if (line.rfind(start, 0) == 0) return &line;
        return nullptr;
    }
    // Reads numbers until the first text that is not one, so the column must lie past any label. A
    // column beyond the end of the line makes substr throw.
    static std::vector<float> Numbers_After(const std::string& line, std::size_t column) {
        std::istringstream in(line.substr(column));
        std::vector<float> out;
        for (float v = 0; in >> v;) out.push_back(v);
        return out;
    }
};

TEST_F(AdpConversions, IsotropicConversions) {
    Shared_State().KEYWORD_FLAGS.THERM_BISO = true;
    Values({0.52f, 0.76f, 0.35f});
    EXPECT_EQ(Screen([] { CALC_THERM_ISO(); }), Calculator_Test::Fixture_Lines("adp_conversions_biso.txt"));

    Shared_State().KEYWORD_FLAGS.THERM_BISO = false;
    Shared_State().KEYWORD_FLAGS.THERM_UISO = true;
    Values({0.01f});
    // B is 8 pi squared times U: 78.957 x 0.01 gives 0.7896.
    EXPECT_EQ(Screen([] { CALC_THERM_ISO(); }).back(), "         0.0100       0.7896");

    // With both flags off the heading is still printed, but no table follows.
    Shared_State().KEYWORD_FLAGS.THERM_UISO = false;
    EXPECT_EQ(Screen([] { CALC_THERM_ISO(); }),
              (std::vector<std::string>{"", "     >> ISOTROPIC THERMAL PARAMETERS CONVERSION:", ""}));
}

TEST_F(AdpConversions, CubicCellIsotropicTensor) {
    Cell({10, 10, 10, 90, 90, 90});
    Aniso(true, false, false, {0.01f, 0.01f, 0.01f, 0, 0, 0, 0.5f});  // the seventh value is ignored
    // The three eigenvalues are equal: any orthonormal triple spans their eigenspace, so the
    // rows are compared up to their dashes and the vectors checked apart.
    const auto lines = Run_Aniso();
    const auto expected = Calculator_Test::Fixture_Lines("adp_conversions_cubic.txt");
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // A line without dashes gives npos, and substr then takes the whole line, so those lines
        // are compared in full.
        const std::size_t dashes = expected[i].find("          ----");
        EXPECT_EQ(lines[i].substr(0, dashes), expected[i].substr(0, dashes)) << i;
    }
    std::array<std::array<float, 3>, 3> vectors{};
    for (std::size_t k = 0; k < 3; ++k) {
        // The three axis rows start at index 4, and column 31 lies past the dashes, leaving only
        // the vector components.
        const std::vector<float> v = Numbers_After(lines[4 + k], 31);
        ASSERT_EQ(v.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) vectors[k][i] = v[i];
    }
    for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t k = 0; k < 3; ++k) {
            float dot = 0;
            for (std::size_t i = 0; i < 3; ++i) dot += vectors[j][i] * vectors[k][i];
            // Each vector with itself must give 1 and with another 0, which holds for any valid
            // choice of axes.
            EXPECT_NEAR(dot, j == k ? 1.0f : 0.0f, 2e-5f);
        }
}

TEST_F(AdpConversions, ShelxOrderSwapsTheFirstAndLastOffDiagonalTerms) {
    Cell({7.5f, 9.2f, 11.3f, 90, 104.5f, 90});
    Aniso(true, false, false, {0.02f, 0.03f, 0.025f, 0.004f, -0.002f, 0.001f});
    const auto plain = Run_Aniso();
    // The same tensor in the other order: 0.004 and 0.001 change places in positions four and six,
    // while -0.002 stays in the middle. The listings must then agree line by line, with U printed
    // in the ordinary order.
    Aniso(true, false, true, {0.02f, 0.03f, 0.025f, 0.001f, -0.002f, 0.004f});
    EXPECT_EQ(Run_Aniso(), plain);
    const std::string* u = Line_Starting(plain, "     >> U_ij (A2):");
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(*u, "     >> U_ij (A2):      0.02000   0.03000   0.02500   0.00400  -0.00200   0.00100");
}

TEST_F(AdpConversions, InputFormIsGivenBackAndTheTraceIsKept) {
    // No angle is 90 degrees, so the conversion to Cartesian axes mixes all the terms.
    Cell({5.1f, 6.3f, 8.7f, 84.0f, 97.5f, 101.2f});
    Aniso(false, true, false, {1.5f, 2.0f, 1.2f, 0.3f, -0.2f, 0.1f});
    const auto lines = Run_Aniso();
    const std::string* b = Line_Starting(lines, "     >> B_ij (A2):");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(*b, "     >> B_ij (A2):      1.50000   2.00000   1.20000   0.30000  -0.20000   0.10000");
    // Ueq is one third of the trace of U in Cartesian axes: the mean of the principal values.
    const std::string* principal = nullptr;
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == "       Principal mean square atomic displacements U") principal = &lines[i + 1];
    ASSERT_NE(principal, nullptr);
    const std::vector<float> msd = Numbers_After(*principal, 0);
    ASSERT_EQ(msd.size(), 3u);
    // The principal values are printed from largest to smallest.
    EXPECT_GE(msd[0], msd[1]);
    EXPECT_GE(msd[1], msd[2]);
    const std::string* ueq = Line_Starting(lines, "     >> Ueq  (A2):");
    ASSERT_NE(ueq, nullptr);
    EXPECT_NEAR(Numbers_After(*ueq, 19)[0], (msd[0] + msd[1] + msd[2]) / 3.0f, 2e-5f);
    EXPECT_NE(Line_Starting(lines, "       R.M.S. in ANGSTROMS"), nullptr);
}

TEST_F(AdpConversions, PrincipalAxesAgreeWithAnIndependentDiagonalisation) {
    Cell({5.1f, 6.3f, 8.7f, 84.0f, 97.5f, 101.2f});
    Aniso(true, false, false, {0.021f, 0.034f, 0.018f, 0.004f, -0.003f, 0.002f});
    const auto lines = Run_Aniso();
    std::size_t table = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("       R.M.S. in ANGSTROMS", 0) == 0) table = i + 1;
    // Zero means the heading was not found, as the row after a heading has index 1 at least.
    ASSERT_NE(table, 0u);
    for (const std::string& row : Calculator_Test::Fixture_Lines("adp_conversions_principal.txt")) {
        std::istringstream in(row);
        float msd = 0;
        std::array<float, 3> angles{};
        in >> msd >> angles[0] >> angles[1] >> angles[2];
        SCOPED_TRACE(row);
        int found = 0;
        // Rows are paired by value and not by position, so the stored order is free. The printed
        // figure is a root mean square and is squared before the comparison.
        for (std::size_t k = 0; k < 3; ++k) {
            std::istringstream printed(lines[table + k]);
            float rms = 0;
            std::string dashes;
            std::array<float, 3> got{};
            printed >> rms >> dashes >> got[0] >> got[1] >> got[2];
            if (std::fabs(rms * rms - msd) > 5e-5f) continue;
            ++found;
            // An axis has no sense of direction, so 120 degrees and 60 degrees describe the same
            // line. Folding to at most 90 removes the arbitrary sign of the vector.
            for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(std::min(got[i], 180.0f - got[i]), angles[i], 0.02f);
        }
        // Exactly one match per stored row: none would mean a wrong value, two an ambiguous
        // pairing.
        EXPECT_EQ(found, 1);
    }
}

TEST_F(AdpConversions, NonPositiveTensorIsReportedAndHasNoAngles) {
    Cell({10, 10, 10, 90, 90, 90});
    // In a cubic cell without off-diagonal terms the principal values are the inputs themselves,
    // sorted to 0.02, 0.01, -0.005. The negative one has no real square root, so the R.M.S. table
    // is left out while Beq is still printed.
    Aniso(true, false, false, {0.01f, -0.005f, 0.02f, 0, 0, 0});
    const auto lines = Run_Aniso();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "     -> Matrix U non-positive definite!"), 1);
    EXPECT_EQ(Line_Starting(lines, "       R.M.S. in ANGSTROMS"), nullptr);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == "       Principal mean square atomic displacements U") {
            EXPECT_EQ(lines[i + 1], "          0.02000   0.01000  -0.00500");
        }
    EXPECT_NE(Line_Starting(lines, "     >> Beq  (A2):"), nullptr);
}

}  // namespace
