// Tests of the magnetic form-factor tables: keys, row correspondence, listed rows, the
// normalisation of <j0>, searches by ion code, fill, refill and release.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/tables/element_scattering_data.hpp"
#include "tests/tables/table_keys.hpp"

namespace {

using namespace LTMD_Element_Scattering_Data;

using Table = std::vector<Magnetic_Form_Factor_Data_Type>;

// Checks the four global tables of magnetic coefficients as the library leaves them after a fill.
// The fixture empties and refills them around each test, so a test may damage or clear them
// without affecting the next one. row() takes the one-based row numbers used throughout and reads
// the live table, Find_Ion turns an ion code into such a number, and Bracket evaluates a row's
// seven coefficients at a given s. Keys are checked against the fixture file through
// table_keys::Keys_Of, and selected coefficients against values listed here.
class MagneticFormTables : public ::testing::Test {
protected:
    // Releasing first makes the fill start from empty tables, even if code run earlier in the same
    // process left them filled.
    void SetUp() override {
        Free_Magnetic_Scattering_Tables();
        Fill_Magnetic_Scattering_Tables();
    }
    void TearDown() override { Free_Magnetic_Scattering_Tables(); }
    static const Magnetic_Form_Factor_Data_Type& row(const Table& t, int k) {
        // Row 1 is element 0. A row of 0 wraps to a huge index and at() throws, so a failed
        // Find_Ion result passed here fails the test instead of reading outside the vector.
        return t.at(static_cast<std::size_t>(k - 1));
    }
};

// How users find an ion: FORMFAC_J0 rows 1 to 119 in order, all four characters compared.
int Find_Ion(const std::string& code) {
    std::string padded = code;
    // Both sides are padded with blanks to four characters, so "MV0" and "MV0 " are the same code.
    // The max keeps a longer code whole; a plain resize to 4 would cut "MFE3X" down to a false
    // match.
    padded.resize(std::max<std::size_t>(padded.size(), 4), ' ');
    for (std::size_t k = 0; k < FORMFAC_J0.size(); ++k) {
        std::string key = FORMFAC_J0[k].Symbol;
        key.resize(std::max<std::size_t>(key.size(), 4), ' ');
        // The first match wins: rows 111 and 112 both hold JHO2, and the search gives 111.
        if (key == padded) return static_cast<int>(k + 1);
    }
    return 0;
}

// Sum A exp(-a s^2) + B exp(-b s^2) + C exp(-c s^2) + D in double precision: <j0>, or <jl>/s^2.
double Bracket(const Magnetic_Form_Factor_Data_Type& r, double s) {
    // Amplitudes sit at 0, 2 and 4, their exponents at 1, 3 and 5, and the constant at 6. At s = 0
    // each exponential is 1, so the result is q[0] + q[2] + q[4] + q[6].
    const auto& q = r.Coeff;
    const double s2 = s * s;
    return q[0] * std::exp(-q[1] * s2) + q[2] * std::exp(-q[3] * s2) + q[4] * std::exp(-q[5] * s2) + q[6];
}

TEST_F(MagneticFormTables, CountsKeysAndRowCorrespondence) {
    ASSERT_EQ(FORMFAC_J0.size(), static_cast<std::size_t>(Num_Formfac_J0));
    ASSERT_EQ(FORMFAC_J2.size(), static_cast<std::size_t>(Num_Formfac_J2));
    ASSERT_EQ(FORMFAC_J4.size(), static_cast<std::size_t>(Num_Formfac_J4));
    ASSERT_EQ(FORMFAC_J6.size(), static_cast<std::size_t>(Num_Formfac_J6));
    const std::vector<std::string> j0 = table_keys::Keys_Of("FORMFAC_J0");
    const std::vector<std::string> j6 = table_keys::Keys_Of("FORMFAC_J6");
    // The loop below indexes j0 without a bounds check, so a table missing from the fixture file,
    // which gives an empty list, has to end the test here.
    ASSERT_EQ(j0.size(), 119u);
    ASSERT_EQ(j6.size(), 39u);
    for (int i = 1; i <= 119; ++i) {
        EXPECT_EQ(row(FORMFAC_J0, i).Symbol, j0[i - 1]) << i;
        EXPECT_LE(row(FORMFAC_J0, i).Symbol.size(), 4u);
    }
    for (int i = 1; i <= 97; ++i) {   // the <j2> and <j4> partners: the <j0> key without "M"
        const std::string& key = row(FORMFAC_J0, i).Symbol;
        // This must be an assertion, not an expectation, because substr(1) below throws on an
        // empty key.
        ASSERT_EQ(key[0], 'M') << i;
        EXPECT_EQ(row(FORMFAC_J2, i).Symbol, key.substr(1)) << i;
        EXPECT_EQ(row(FORMFAC_J4, i).Symbol, key.substr(1)) << i;
    }
    for (int i = 1; i <= 39; ++i) {   // the <j6> partners: rows 59 to 97 of <j0>
        EXPECT_EQ(row(FORMFAC_J6, i).Symbol, j6[i - 1]) << i;
        // The offset is 58: row 1 pairs with MCE2 in row 59, and row 39 with MPR3 in row 97.
        EXPECT_EQ(row(FORMFAC_J6, i).Symbol, row(FORMFAC_J0, i + 58).Symbol.substr(1)) << i;
    }
    EXPECT_EQ(row(FORMFAC_J0, 58).Symbol, "MPD1");
    EXPECT_EQ(row(FORMFAC_J0, 59).Symbol, "MCE2");
    EXPECT_EQ(row(FORMFAC_J6, 1).Symbol, "CE2");
}

// One expected row: the live table, its name for failure messages, the one-based row, the key and
// the seven coefficients in table order.
struct Listed {
    const Table* table;
    const char* name;
    int row;
    const char* key;
    std::array<float, 7> coeff;
};

TEST_F(MagneticFormTables, ListedRows) {
    const std::vector<Listed> listed = {
        // Rows of the published tables.
        {&FORMFAC_J0, "J0", 1, "MSC0", {0.2512f, 90.0296f, 0.3290f, 39.4021f, 0.4235f, 14.3222f, -0.0043f}},
        {&FORMFAC_J0, "J0", 20, "MMN2", {0.4220f, 17.684f, 0.5948f, 6.005f, 0.0043f, -0.609f, -0.0219f}},
        {&FORMFAC_J0, "J0", 27, "MFE3", {0.3972f, 13.2442f, 0.6295f, 4.9034f, -0.0314f, 0.3496f, 0.0044f}},
        {&FORMFAC_J0, "J0", 67, "MGD3", {0.0186f, 25.3867f, 0.2895f, 11.1421f, 0.7135f, 3.752f, -0.0217f}},
        {&FORMFAC_J0, "J0", 80, "MU3", {0.5058f, 23.2882f, 1.3464f, 7.0028f, -0.8724f, 4.8683f, 0.0192f}},
        {&FORMFAC_J2, "J2", 1, "SC0", {10.8172f, 54.327f, 4.7353f, 14.847f, 0.6071f, 4.218f, 0.0011f}},
        {&FORMFAC_J2, "J2", 27, "FE3", {1.3602f, 11.998f, 1.5188f, 5.003f, 0.4705f, 1.991f, 0.0038f}},
        {&FORMFAC_J2, "J2", 67, "GD3", {0.3347f, 18.476f, 1.2465f, 6.877f, 0.9537f, 2.318f, 0.0217f}},
        {&FORMFAC_J4, "J4", 1, "SC0", {1.3420f, 10.200f, 0.3837f, 3.079f, 0.0468f, 0.118f, -0.0328f}},
        {&FORMFAC_J4, "J4", 27, "FE3", {-0.5507f, 11.493f, 0.2153f, 4.906f, 0.3468f, 1.523f, 0.0095f}},
        {&FORMFAC_J4, "J4", 67, "GD3", {-0.3621f, 10.353f, 0.1016f, 5.310f, 0.2649f, 1.219f, 0.0147f}},
        {&FORMFAC_J6, "J6", 1, "CE2", {-0.1212f, 7.994f, -0.0639f, 4.024f, 0.1519f, 1.096f, 0.0078f}},
        {&FORMFAC_J6, "J6", 9, "GD3", {-0.0662f, 6.031f, -0.0850f, 2.154f, 0.1323f, 0.891f, 0.0048f}},
        {&FORMFAC_J6, "J6", 22, "U3", {-0.3797f, 9.953f, 0.0459f, 5.038f, 0.2748f, 1.607f, 0.0016f}},
        // Rows of this library's own.
        {&FORMFAC_J0, "J0", 23, "MMN5", {0.7405f, 5.07409f, 0.29237f, 11.66547f, -1.78834f, 0.00593f, 1.75568f}},
        {&FORMFAC_J2, "J2", 23, "MN5", {-0.11904f, 6.59893f, -0.23941f, 10.73086f, 0.35048f, 1.49116f, 0.00776f}},
        {&FORMFAC_J4, "J4", 23, "MN5", {0.19236f, 0.32487f, 1.67062f, 6.65663f, -1.82036f, 6.19424f, -0.04334f}},
        {&FORMFAC_J0, "J0", 97, "MPR3", {0.0504f, 24.9989f, 0.2572f, 12.0377f, 0.7142f, 5.0039f, -0.0219f}},
        {&FORMFAC_J2, "J2", 97, "PR3", {0.8734f, 18.9876f, 1.5594f, 6.0872f, 0.8142f, 2.415f, 0.0111f}},
        {&FORMFAC_J4, "J4", 97, "PR3", {-0.397f, 10.9919f, 0.0818f, 5.9897f, 0.3656f, 1.5021f, 0.011f}},
        {&FORMFAC_J6, "J6", 39, "PR3", {-0.0224f, 7.9931f, -0.1202f, 3.9406f, 0.1299f, 0.8938f, 0.0051f}},
        {&FORMFAC_J0, "J0", 98, "MO1", {0.115285f, 85.1973f, 0.556229f, 25.2522f, 0.332476f, 6.36207f, -0.00460676f}},
        {&FORMFAC_J0, "J0", 99, "MXX1", {0, 0, 0, 0, 0, 0, 0}},
        {&FORMFAC_J0, "J0", 100, "MXX2", {0, 0, 0, 0, 0, 0, 0}},
        {&FORMFAC_J0, "J0", 101, "JCE2", {0.031972f, 8.926222f, 0.265792f, 7.67851f, 0.682151f, 2.329783f, 0.020578f}},
        {&FORMFAC_J0, "J0", 102, "JCE3", {0.051183f, 6.115375f, 0.277738f, 7.952485f, 0.654079f, 2.287f, 0.016355f}},
        {&FORMFAC_J0, "J0", 103, "JPR3", {0.023288f, 0.582954f, 0.349391f, 5.601756f, 0.615363f, 1.932779f, 0.011454f}},
        {&FORMFAC_J0, "J0", 104, "JND2", {0.089354f, 2.282004f, 0.206157f, 1.708607f, 0.669916f, 2.297662f, 0.04839f}},
        {&FORMFAC_J0, "J0", 105, "JND3", {0.073287f, 4.412361f, 0.371485f, 4.019648f, 0.539459f, 1.557985f, 0.017335f}},
        {&FORMFAC_J0, "J0", 106, "JGD3", {0.060537f, 10.775218f, 0.271475f, 13.097898f, 0.665241f, 3.162837f, 0.001566f}},
        {&FORMFAC_J0, "J0", 107, "JTB2", {0.049801f, 18.734161f, 0.277437f, 10.084129f, 0.661194f, 2.745624f, 0.010774f}},
        {&FORMFAC_J0, "J0", 108, "JTB3", {0.049792f, 15.112189f, 0.270644f, 9.158312f, 0.679388f, 2.88026f, -0.000131f}},
        {&FORMFAC_J0, "J0", 109, "JDY2", {0.175586f, 5.938148f, 0.228867f, 11.464046f, 0.583298f, 2.167554f, 0.011186f}},
        {&FORMFAC_J0, "J0", 110, "JDY3", {0.146536f, 12.639305f, 0.375822f, 5.511785f, 0.515731f, 2.090789f, 0.093576f}},
        {&FORMFAC_J0, "J0", 111, "JHO2", {0.023234f, 0.70324f, 0.270745f, 9.993475f, 0.677581f, 2.521403f, 0.027101f}},
        {&FORMFAC_J0, "J0", 112, "JHO2", {0.023234f, 0.70324f, 0.270745f, 9.993475f, 0.677581f, 2.521403f, 0.027101f}},
        {&FORMFAC_J0, "J0", 113, "JHO3", {0.043204f, 0.910121f, 0.279392f, 8.683387f, 0.668537f, 2.417518f, 0.008207f}},
        {&FORMFAC_J0, "J0", 114, "JER2", {0.037734f, 6.081446f, 0.256447f, 9.598846f, 0.679204f, 2.139296f, 0.025543f}},
        {&FORMFAC_J0, "J0", 115, "JER3", {0.038871f, 5.311772f, 0.259781f, 8.173226f, 0.678414f, 2.082836f, 0.022169f}},
        {&FORMFAC_J0, "J0", 116, "JTM2", {0.03767f, 4.455198f, 0.254184f, 9.151058f, 0.677308f, 2.021746f, 0.029718f}},
        {&FORMFAC_J0, "J0", 117, "JTM3", {0.028279f, 2.291633f, 0.265583f, 7.7767f, 0.67572f, 2.018924f, 0.029883f}},
        {&FORMFAC_J0, "J0", 118, "JYB3", {0.09238f, 2.046342f, 0.258408f, 7.471918f, 0.609716f, 1.913869f, 0.038824f}},
        {&FORMFAC_J0, "J0", 119, "JO1", {0.115285f, 85.1973f, 0.556229f, 25.2522f, 0.332476f, 6.36207f, -0.00460676f}},
    };
    for (const Listed& l : listed) {
        // The key alone would not identify a failure, since SC0 stands in both J2 and J4, and JHO2
        // in two rows of J0.
        SCOPED_TRACE(std::string(l.name) + " row " + std::to_string(l.row));
        EXPECT_EQ(row(*l.table, l.row).Symbol, l.key);
        // The arrays are compared by exact float equality, so even a slightly changed coefficient
        // fails.
        EXPECT_EQ(row(*l.table, l.row).Coeff, l.coeff);
    }
}

TEST_F(MagneticFormTables, NormalisationAtZeroAngle) {
    // <j0>(0) = 1 for a normalised radial density: Brown's fits hold it within 0.005.
    EXPECT_NEAR(Bracket(row(FORMFAC_J0, 27), 0.0), 0.9997, 1e-6);
    // The range ends at row 98 because rows 99 and 100 are all zero and sum to 0, and a later row
    // such as JND2 (104) sums to 1.0138, outside the 0.005 limit.
    for (int i = 1; i <= 98; ++i) {
        EXPECT_NEAR(Bracket(row(FORMFAC_J0, i), 0.0), 1.0, 0.005) << row(FORMFAC_J0, i).Symbol;
    }
    // <j6> goes as s^6 near s = 0, so the fitted bracket <j6>/s^2 nearly vanishes there.
    for (int i = 1; i <= 39; ++i) {
        // The sum is small but not zero: CE2 gives -0.1212 - 0.0639 + 0.1519 + 0.0078 = -0.0254,
        // and U3 in row 22 gives -0.0574, so a bound of 0.05 would already be too tight.
        EXPECT_NEAR(Bracket(row(FORMFAC_J6, i), 0.0), 0.0, 0.08) << row(FORMFAC_J6, i).Symbol;
    }
    // <j0> falls with s for every ion.
    for (int i = 1; i <= 98; ++i) {
        const Magnetic_Form_Factor_Data_Type& r = row(FORMFAC_J0, i);
        // Two points are compared, s = 0 and s = 0.3, not the whole curve. The comparison is
        // strict, which the all-zero rows 99 and 100 could not pass.
        EXPECT_GT(Bracket(r, 0.0), Bracket(r, 0.3)) << r.Symbol;
    }
}

TEST_F(MagneticFormTables, SpecialRows) {
    for (double s : {0.0, 0.2, 0.5, 1.0}) {
        // Exact zero is a fair demand here, because all seven coefficients are 0 and each term is
        // 0 times a finite exponential.
        EXPECT_EQ(Bracket(row(FORMFAC_J0, Find_Ion("MXX1")), s), 0.0);
        EXPECT_EQ(Bracket(row(FORMFAC_J0, Find_Ion("MXX2")), s), 0.0);
        // Rows 98 and 119 hold the same seven coefficients, so the two sums go through identical
        // arithmetic and need no tolerance.
        EXPECT_EQ(Bracket(row(FORMFAC_J0, Find_Ion("MO1")), s), Bracket(row(FORMFAC_J0, Find_Ion("JO1")), s));
    }
    // Mn2+ has a negative exponent: its C term grows with s.
    const Magnetic_Form_Factor_Data_Type& mn2 = row(FORMFAC_J0, 20);
    EXPECT_EQ(mn2.Coeff[5], -0.609f);
    // The factor 0.25 is s squared at s = 0.5: exp(0.609 * 0.25) is about 1.164, which lifts the C
    // term from 0.0043 to about 0.0050.
    EXPECT_GT(mn2.Coeff[4] * std::exp(-mn2.Coeff[5] * 0.25), mn2.Coeff[4]);
}

TEST_F(MagneticFormTables, SearchByIonCode) {
    // A row of 0 means that the code must not be found.
    struct Case {
        const char* code;
        int row;
    };
    // The cases fix the search rules: case matters, a trailing blank does not, a different fourth
    // character does, and FE3 without its leading M is not a key of this table.
    const std::vector<Case> cases = {
        {"MFE3", 27}, {"mfe3", 0}, {"MV0 ", 8}, {"MV0", 8},   {"MV0X", 0}, {"JHO2", 111},
        {"MSC0", 1},  {"JO1", 119}, {"MO1", 98}, {"FE3", 0},  {"MMN5", 23}, {"MXX3", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Find_Ion(c.code), c.row) << c.code;
}

// The four tables are filled together; they are ready only while every one of them is.
TEST_F(MagneticFormTables, ReadyOnlyWhileAllFourTablesAre) {
    EXPECT_TRUE(Magnetic_Scattering_Tables_Ready());
    // Only one table is emptied and the other three stay filled, so a readiness check that looked
    // at FORMFAC_J0 alone would fail here.
    FORMFAC_J6.clear();
    EXPECT_FALSE(Magnetic_Scattering_Tables_Ready());
    // The fill has to restore the set from this mixed state without a release before it.
    Fill_Magnetic_Scattering_Tables();
    EXPECT_TRUE(Magnetic_Scattering_Tables_Ready());
    Free_Magnetic_Scattering_Tables();
    EXPECT_FALSE(Magnetic_Scattering_Tables_Ready());
}

TEST_F(MagneticFormTables, FillRefillAndRelease) {
    // The addresses are kept as untyped pointers so that all four can be compared in one
    // expectation after the refill.
    const std::array<const void*, 4> storage = {FORMFAC_J0.data(), FORMFAC_J2.data(), FORMFAC_J4.data(),
                                                FORMFAC_J6.data()};
    // Damages a coefficient in row 27, a key in row 1 and a coefficient in row 39, each in a
    // different table, so the refill must rewrite contents and not just check sizes.
    FORMFAC_J0[26].Coeff[0] = 9.0f;
    FORMFAC_J2[0].Symbol = "??";
    FORMFAC_J6[38].Coeff[6] = 1.0f;
    Fill_Magnetic_Scattering_Tables();
    // Unchanged addresses mean that the refill wrote into the existing storage, so pointers to
    // rows taken before it still point into the tables.
    EXPECT_EQ(storage, (std::array<const void*, 4>{FORMFAC_J0.data(), FORMFAC_J2.data(), FORMFAC_J4.data(),
                                                   FORMFAC_J6.data()}));   // allocated once
    EXPECT_EQ(row(FORMFAC_J0, 27).Coeff[0], 0.3972f);
    EXPECT_EQ(row(FORMFAC_J2, 1).Symbol, "SC0");
    EXPECT_EQ(row(FORMFAC_J6, 39).Coeff[6], 0.0051f);

    Free_Magnetic_Scattering_Tables();
    for (const Table* t : {&FORMFAC_J0, &FORMFAC_J2, &FORMFAC_J4, &FORMFAC_J6}) EXPECT_TRUE(t->empty());
    // Releasing tables that are already empty must be harmless; the fixture does the same whenever
    // a test ends with a release.
    Free_Magnetic_Scattering_Tables();
    // FORMFAC_J4 now has one blank row while the others are empty. A fill that skipped any table
    // that is not empty would leave it at size 1.
    FORMFAC_J4 = {Magnetic_Form_Factor_Data_Type{}};   // one table left in another state
    Fill_Magnetic_Scattering_Tables();
    EXPECT_EQ(FORMFAC_J0.size(), 119u);
    EXPECT_EQ(FORMFAC_J2.size(), 97u);
    EXPECT_EQ(FORMFAC_J4.size(), 97u);
    EXPECT_EQ(FORMFAC_J6.size(), 39u);
    // The size alone would not show that the rows were written, so the last key is checked too.
    EXPECT_EQ(row(FORMFAC_J4, 97).Symbol, "PR3");
}

}  // namespace
