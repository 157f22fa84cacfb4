/*
 * Checks how CHECK_HKL and CHECK_HKLM add a reflection to the shared arrays, and how CALCUL_Q
 * turns indices and a cell into Q. A test sets keyword flags, cell and wavelength in
 * Shared_State() first, then adds reflections, because the derived values are worked out during
 * the add from the state at that moment. Results are read back from HKL_ARRAYS by position and
 * from the counters in KEYWORD_FLAGS, while printed output is captured through Screen. Expected
 * values come from an independent calculation, from hand-worked numbers or from the general
 * formatted write.
 */
#include "calculator/reflections/reflection_checks.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/runtime/format.hpp"

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/program_stop.hpp"
#include "tests/calculator/reflections/reflection_test_support.hpp"

namespace {

using namespace Calculator;

// Add takes F2 and sig by value because CHECK_HKL can rewrite the variables passed to it. Tests
// that need to see the rewritten values call CHECK_HKL directly.
class ReflectionChecks : public Calculator_Test::Reflection_Test {
  protected:
    static void Add(int h, int k, int l, float F2, float sig, int code = 0) {
        CHECK_HKL(h, k, l, F2, sig, code, std::array<float, 6>{});
    }
};

// Q from the inverse of the direct metric tensor, in double precision.
double Q_From_Metric(double h, double k, double l, const std::array<float, 6>& p) {
    // The cell holds three lengths followed by three angles in degrees, so the angles are scaled
    // before the cosines are taken.
    const double r = M_PI / 180.0;
    const double a = p[0], b = p[1], c = p[2];
    const double ca = std::cos(p[3] * r), cb = std::cos(p[4] * r), cg = std::cos(p[5] * r);
    const double G[3][3] = {{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca}, {a * c * cb, b * c * ca, c * c}};
    const double det = G[0][0] * (G[1][1] * G[2][2] - G[1][2] * G[2][1]) - G[0][1] * (G[1][0] * G[2][2] - G[1][2] * G[2][0]) +
                       G[0][2] * (G[1][0] * G[2][1] - G[1][1] * G[2][0]);
    double inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Cyclic indices give the cofactor with its sign already in place, and swapping the
            // roles of i and j transposes it. For i=0, j=1 they are 2, 0 and 1, 2, giving
            // G[2][1]*G[0][2] - G[2][2]*G[0][1], which is the negative minor as required.
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            inv[i][j] = (G[i1][j1] * G[i2][j2] - G[i1][j2] * G[i2][j1]) / det;
        }
    const double v[3] = {h, k, l};
    // Sums the quadratic form of the indices with the inverse metric, which equals 1/d squared. A
    // cubic cell of edge 10 gives 0.01 for 1 0 0.
    double q = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q += v[i] * inv[i][j] * v[j];
    return q;
}

TEST_F(ReflectionChecks, QAgreesWithTheInverseMetricTensor) {
    // From no free angle to three: cubic, monoclinic, hexagonal and triclinic. A wrong cross term
    // could hide in the first cell, where the cosines vanish, but not in the last.
    const std::array<std::array<float, 6>, 4> cells = {{{10, 10, 10, 90, 90, 90},
                                                        {5.1f, 7.3f, 9.8f, 90, 104.5f, 90},
                                                        {4.9f, 4.9f, 5.4f, 90, 90, 120},
                                                        {6.2f, 7.7f, 8.1f, 78.3f, 83.9f, 71.2f}}};
    const std::array<std::array<int, 3>, 4> indices = {{{1, 0, 0}, {2, -3, 1}, {-1, 4, 7}, {5, 5, -2}}};
    for (const auto& cell : cells)
        for (const auto& hkl : indices) {
            float Q = 0.0f;
            CALCUL_Q(float(hkl[0]), float(hkl[1]), float(hkl[2]), cell, Q);
            const double expected = Q_From_Metric(hkl[0], hkl[1], hkl[2], cell);
            // The tolerance is relative because Q differs widely between the index sets. It needs
            // a nonzero Q, so 0 0 0 must not be added to the list.
            EXPECT_NEAR(Q, expected, 1e-5 * expected) << cell[3] << " " << hkl[0] << hkl[1] << hkl[2];
        }
}

TEST_F(ReflectionChecks, DerivedQuantitiesFromCellAndWavelength) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {10, 10, 10, 90, 90, 90};
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 0.71073f;
    Add(1, 0, 0, 100.0f, 2.0f);
    // With d = 10, sinTheta/lambda is 1/(2d) = 0.05.
    EXPECT_NEAR(Shared_State().HKL_ARRAYS.sinTheta_lambda[0], 0.05f, 1e-6f);
    EXPECT_NEAR(Shared_State().HKL_ARRAYS.d_hkl[0], 10.0f, 1e-4f);
    // sinTheta is 0.05 * 0.71073 = 0.0355365, so theta is about 2.04 degrees.
    EXPECT_NEAR(Shared_State().HKL_ARRAYS.Theta_hkl[0], std::asin(0.0355365) * 180.0 / M_PI, 1e-4);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.THETA_COMPUTED);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.HKL_string[0], "(   1   0   0)   F2=       100.00000");
    EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.I_sigma[0], 50.0f);
    EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.I_[0], 100.0f);

    // Wavelength longer than twice d: theta 90.
    Shared_State().CELL_AND_BEAM_DATA.wavelength = 1.5406f;
    // Here lambda/(2d) = 1.5406/1.4, about 1.10, which has no arcsine. The result is read from
    // slot 1 since the first reflection is still in the list.
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {0.7f, 0.7f, 0.7f, 90, 90, 90};
    Add(1, 0, 0, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.Theta_hkl[1], 90.0f);
}

TEST_F(ReflectionChecks, CellWithoutWavelengthLeavesThetaAlone) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {10, 10, 10, 90, 90, 90};
    // A marker no calculation would give, placed in the slot before the add, so that any write to
    // theta shows up.
    Shared_State().HKL_ARRAYS.Theta_hkl[0] = -7.0f;
    Add(0, 2, 0, 1.0f, 1.0f);
    EXPECT_NEAR(Shared_State().HKL_ARRAYS.d_hkl[0], 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.Theta_hkl[0], -7.0f);
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.THETA_COMPUTED);
}

TEST_F(ReflectionChecks, CountsNegTreatmentAndZeroSigma) {
    struct Case {
        float F2, sig;
        // True lets CHECK_HKL replace weak values. It is the opposite of HKL_KEEP_AS_READ.
        bool neg;
        float stored_F2, stored_sig;
        // Expected counter values after a single add. The rows show that a ratio of exactly 3
        // counts in n_3sig (30/10), that 25/10 reaches n_2sig only, that 0.000005 is still counted
        // as negative, and that a positive F2 with zero sigma passes both thresholds.
        int n_neg, n_2sig, n_3sig;
    };
    const Case cases[] = {
        {0.0f, 0.0f, true, 0.0001f, 0.01f, 1, 0, 0},
        {-5.0f, 1.0f, false, -5.0f, 1.0f, 1, 0, 0},
        {30.0f, 10.0f, false, 30.0f, 10.0f, 0, 1, 1},
        {25.0f, 10.0f, false, 25.0f, 10.0f, 0, 1, 0},
        {0.000005f, 1.0f, false, 0.000005f, 1.0f, 1, 0, 0},
        {50.0f, 0.0f, false, 50.0f, 0.0f, 0, 1, 1},
        {3.0e38f, 1.0e-5f, false, 3.0e38f, 1.0e-5f, 0, 1, 1},     // I/sigma beyond the real range
        {-3.0e38f, 1.0e-30f, false, -3.0e38f, 1.0e-30f, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // Called again for each row because the checks below read slot 0 and compare counters that
        // must start from zero.
        SetUp();
        Shared_State().KEYWORD_FLAGS.HKL_KEEP_AS_READ = !c.neg;
        // Local copies, since CHECK_HKL may change its arguments. In the first row 0 and 0 come
        // back as 0.0001 and 0.01.
        float F2 = c.F2, sig = c.sig;
        CHECK_HKL(1, 1, 1, F2, sig, 3, std::array<float, 6>{});
        EXPECT_FLOAT_EQ(F2, c.stored_F2);
        EXPECT_FLOAT_EQ(sig, c.stored_sig);
        // The stored values must match those handed back to the caller, not the ones read.
        EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.F2[0], c.stored_F2);
        EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.sig_F2[0], c.stored_sig);
        // 3.0e38 / 1.0e-5 is 3.0e43, beyond the largest float of about 3.4e38, so a plain division
        // would store infinity.
        EXPECT_TRUE(std::isfinite(Shared_State().HKL_ARRAYS.I_sigma[0])) << c.F2 << " " << c.sig;
        // An overflowing ratio keeps its sign and its place as the largest one.
        if (std::fabs(c.F2) > 1.0e37f) {
            EXPECT_EQ(Shared_State().HKL_ARRAYS.I_sigma[0], std::copysign(std::numeric_limits<float>::max(), c.F2));
        }
        EXPECT_EQ(Shared_State().HKL_ARRAYS.code[0], 3);
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.n_ref_neg, c.n_neg) << c.F2;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.n_ref_2sig, c.n_2sig) << c.F2;
        EXPECT_EQ(Shared_State().KEYWORD_FLAGS.n_ref_3sig, c.n_3sig) << c.F2;
    }
}

TEST_F(ReflectionChecks, CapacityStopsAtTheFirstReflectionBeyond) {
    DEALLOCATE_HKL_ARRAYS();
    // The limit has to change between freeing and allocating, so that the new arrays are made for
    // three reflections.
    Shared_State().SETTINGS_DATA.Max_ref = 3;
    ALLOCATE_HKL_ARRAYS();
    for (int i = 0; i < 3; ++i) Add(i + 1, 0, 0, 1.0f, 1.0f);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.hkl_count, 3);
    bool stopped = false;
    const auto lines = Screen([&] {
        // The stop is caught inside the lambda so that Screen returns normally and the printed
        // lines can still be examined.
        try {
            Add(9, 9, 9, 1.0f, 1.0f);
        } catch (const Calculator_Stop& stop) {
            stopped = stop.status != 0;
        }
    });
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(Has_Line(lines, "  >> Number of reflections larger than arrays dimensions."));
    EXPECT_TRUE(Has_Line(lines, "     Program will be stopped."));
    EXPECT_EQ(Shared_State().HKL_ARRAYS.h[2], 3);  // nothing of the fourth was stored
}

TEST_F(ReflectionChecks, OutListingEveryNthReflection) {
    Shared_State().KEYWORD_FLAGS.HKL_OUT = true;
    Shared_State().KEYWORD_FLAGS.HKL_OUT_STEP = 2;
    const auto lines = Screen([&] {
        for (int i = 1; i <= 5; ++i) Add(i, 0, 1, 12.5f, 0.5f, 7);
    });
    // With a step of 2, reflections 2 and 4 out of five are listed. The text is the F2 column, as
    // wide as its F15.5 field, so the sigma of 0.50000 does not match it.
    ASSERT_EQ(Count(lines, "       12.50000"), 2);
    EXPECT_TRUE(Has_Line(lines, "       2     2   0   1       12.50000        0.50000   7"));
    EXPECT_TRUE(Has_Line(lines, "       4     4   0   1"));

    SetUp();
    Shared_State().KEYWORD_FLAGS.HKL_OUT = true;
    Shared_State().KEYWORD_FLAGS.HKL_OUT_STEP = 1;
    Shared_State().SETTINGS_DATA.hkl_free_format = true;
    const auto free_lines = Screen([&] { Add(1, 2, 3, 12.5f, 0.5f, 7); });
    EXPECT_TRUE(Has_Line(free_lines, "       1     1   2   3          12.50           0.50"));
    // In free format the code column is dropped; this text would appear if the 7 were still
    // printed after sigma.
    EXPECT_FALSE(Has_Line(free_lines, "0.50   7"));

    // A step of 0 lists nothing (and divides by nothing).
    SetUp();
    Shared_State().KEYWORD_FLAGS.HKL_OUT = true;
    Shared_State().KEYWORD_FLAGS.HKL_OUT_STEP = 0;
    const auto none = Screen([&] { Add(1, 2, 3, 12.5f, 0.5f); });
    EXPECT_FALSE(Has_Line(none, "12.5"));
}

TEST_F(ReflectionChecks, SatelliteUsesTheModulationVector) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {10, 10, 10, 90, 90, 90};
    Shared_State().CELL_AND_BEAM_DATA.QVEC = {0.5f, 0.0f, 0.0f};
    float F2 = 10.0f, sig = 1.0f;
    CHECK_HKLM(1, 0, 0, 1, F2, sig, 0, std::array<float, 6>{});
    // The satellite sits at h + m*q = 1 + 1*0.5 = 1.5, so 1/d squared is (1.5/10)^2 = 0.0225 and
    // sinTheta/lambda is 0.075.
    EXPECT_NEAR(Shared_State().HKL_ARRAYS.sinTheta_lambda[0], 0.5f * std::sqrt(0.0225f), 1e-6f);
    EXPECT_EQ(Shared_State().HKL_ARRAYS.HKL_string[0], "(   1   0   0   1)");
}

// The stored text of a reflection is that of the (A,3I4,A,F15.5) write, for indices and
// intensities inside the fields, beyond them (asterisks), at the rounding edges and for values
// drawn over many magnitudes.
TEST_F(ReflectionChecks, StoredTextIsTheFormattedWrite) {
    // Must exceed the 17 fixed cases plus the 20000 drawn ones, otherwise the capacity stop would
    // end the test early.
    Shared_State().SETTINGS_DATA.Max_ref = 30000;
    DEALLOCATE_HKL_ARRAYS();
    ALLOCATE_HKL_ARRAYS();
    // Keeps negative and tiny intensities as given, so that the text can be compared with c.F2.
    Shared_State().KEYWORD_FLAGS.HKL_KEEP_AS_READ = true;
    struct Case {
        int h, k, l;
        float F2;
    };
    // The index cases sit on both sides of the I4 limit: -999 and 9999 fit in four characters,
    // -1000 and 10000 do not. F15.5 leaves nine characters before the point, so 1.0e9 no longer
    // fits.
    std::vector<Case> cases = {{1, 2, 3, 100.0f},        {-999, 9999, 0, 1.5f},      {-1000, 10000, 5, 1.0f},
                               {0, 0, 1, -0.000001f},    {0, 0, 2, -0.0f},           {0, 0, 3, 0.000005f},
                               {0, 0, 4, 0.000015f},     {0, 0, 5, 123456.789f},     {0, 0, 6, 999999999.0f},
                               {0, 0, 7, 1.0e9f},        {0, 0, 8, -99999999.0f},    {0, 0, 9, -1.0e9f},
                               {0, 0, 10, 3.0e38f},      {1, 1, 1, std::numeric_limits<float>::infinity()},
                               {1, 1, 2, std::nanf("")}, {1, 1, 3, 0.123455f},       {1, 1, 4, 2.5e-5f}};
    std::uint32_t seed = 12345u;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps modulo 2^32 by definition, so the sequence, and any failure,
        // repeats on every run.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, giving a value from 0 up to but not including 1.
        const float mantissa = float(seed >> 8) / float(1u << 24);
        // Powers of ten from -6 to 8, which covers values that round to zero as well as nearly
        // full fields.
        const int exponent = int(seed % 15u) - 6;
        const float sign = (seed & 0x10u) ? -1.0f : 1.0f;
        cases.push_back({int(seed % 41u) - 20, int((seed >> 5) % 41u) - 20, int((seed >> 10) % 41u) - 20,
                         sign * mantissa * std::pow(10.0f, float(exponent))});
    }
    for (const Case& c : cases) {
        float F2 = c.F2, sig = 1.0f;
        CHECK_HKL(c.h, c.k, c.l, F2, sig, 0, std::array<float, 6>{});
        const std::size_t n = std::size_t(Shared_State().HKL_ARRAYS.hkl_count - 1);
        // The general formatter is the reference. ASSERT ends the test at the first mismatch
        // instead of reporting thousands.
        ASSERT_EQ(Shared_State().HKL_ARRAYS.HKL_string[n], runtime::Format("(A,3I4,A,F15.5)", "(", c.h, c.k, c.l, ")   F2= ", c.F2))
            << c.h << " " << c.k << " " << c.l << " " << c.F2;
    }
}

}  // namespace
