// Numerics module state: error pair, comparison tolerance, prime table and tolerance tests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "library/maths/numerics.hpp"

using namespace LTMD_Numerics;

namespace {
// Checks the error flag and its message, the comparison tolerance behind the near-zero and
// near-integer tests, and the prime table. The error pair and the tolerance are shared global
// state, so the fixture puts both back to their defaults before and after each of its tests, and a
// changed tolerance cannot leak into the next one. The prime table is only read, so its test does
// without the fixture.
class NumericsState : public ::testing::Test {
protected:
    void SetUp() override { Clear_Numerics_Error(); Reset_Comparison_Tolerance(); }
    void TearDown() override { Clear_Numerics_Error(); Reset_Comparison_Tolerance(); }
};
}  // namespace

TEST_F(NumericsState, ClearResetsAnyEarlierError) {
    Set_Numerics_Error(" NSTACK too small in SORT");
    Clear_Numerics_Error();
    EXPECT_FALSE(Numerics_Error);
    EXPECT_TRUE(Numerics_Error_Message.empty());
}

TEST_F(NumericsState, DefaultToleranceIsSinglePrecisionOneEMinusFive) {
    EXPECT_EQ(Numerics_Tolerance, 1.0e-5f);
    Set_Comparison_Tolerance(-1.0f);
    EXPECT_EQ(Numerics_Tolerance, -1.0f);
    EXPECT_FALSE(Is_Near_Zero(0.0f));  // a negative tolerance admits nothing
    Reset_Comparison_Tolerance();
    // This literal rounds to the same float as 1.0e-5f, so the exact comparison holds.
    EXPECT_EQ(Numerics_Tolerance, 9.99999975e-6f);
}

TEST_F(NumericsState, ScalarTestsAtDefaultTolerance) {
    struct Case { float x; bool zero; bool integer; };
    // The distance to the nearest integer decides the last column: 2.999995 is about 5e-6 from 3
    // and passes, -2.0e-5 is 2e-5 from 0 and fails both tests. NaN fails both because comparisons
    // with it are false.
    const Case cases[] = {
        {1.0e-5f, true, true},     // equal to the tolerance counts as zero
        {-2.0e-5f, false, false},
        {2.999995f, false, true},
        {-4.000004f, false, true},
        {2.5f, false, false},
        {-2.5f, false, false},
        {0.0001f, false, false},
        {0.0f, true, true},
        {3.0e9f, false, true},     // beyond the four-byte range: every float is integral
        {std::numeric_limits<float>::quiet_NaN(), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Is_Near_Zero(c.x), c.zero) << c.x;
        EXPECT_EQ(Is_Near_Integer(c.x), c.integer) << c.x;
    }
}

TEST_F(NumericsState, ComplexModulus) {
    EXPECT_TRUE(Is_Near_Zero_Complex({3.0e-6f, 4.0e-6f}));
    // Each part alone equals the tolerance, but the modulus is about 1.41e-5, so a test part by
    // part would wrongly accept it. The pair above has modulus 5e-6.
    EXPECT_FALSE(Is_Near_Zero_Complex({1.0e-5f, 1.0e-5f}));
    EXPECT_TRUE(Is_Near_Zero_Complex({0.0f, -1.0e-5f}));
    // The squares would underflow in single precision; the double modulus is exact.
    EXPECT_TRUE(Is_Near_Zero_Complex({1.0e-30f, 1.0e-30f}));
}

TEST_F(NumericsState, ToleranceChangeAndReset) {
    // 0.9995 is 5e-4 away from 1: outside 1e-5, inside 0.001.
    EXPECT_FALSE(Is_Near_Integer(0.9995f));
    Set_Comparison_Tolerance(0.001f);
    EXPECT_TRUE(Is_Near_Integer(0.9995f));
    Reset_Comparison_Tolerance();
    EXPECT_FALSE(Is_Near_Integer(0.9995f));
}

TEST_F(NumericsState, VectorsAndMatrices) {
    EXPECT_TRUE(Is_Integer_Vector(std::vector<float>{}));
    EXPECT_TRUE(Is_Integer_Vector(std::vector<float>{1.0f, -2.0f, 3.000001f}));
    EXPECT_FALSE(Is_Integer_Vector(std::vector<float>{1.0f, 2.0f, 3.00002f}));
    // With no rows or no columns there is no element to fail, so the answer is true, as for the
    // empty vector.
    EXPECT_TRUE(Is_Integer_Matrix(LTMD::Matrix<float>(0, 3)));
    EXPECT_TRUE(Is_Integer_Matrix(LTMD::Matrix<float>(3, 0)));
    EXPECT_TRUE(Is_Integer_Matrix(LTMD::Matrix<float>{{1, 0}, {-1, 2}, {4, 5}}));
    // Only the last element is off, so a scan that stops early would miss it.
    EXPECT_FALSE(Is_Integer_Matrix(LTMD::Matrix<float>{{1, 0}, {-1, 2}, {4, 5.5f}}));
    EXPECT_TRUE(Is_Integer_Matrix(LTMD::Mat3<float>{{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}));
    EXPECT_FALSE(Is_Integer_Matrix(LTMD::Mat3<float>{{{1, 0, 0}, {0, 0.5f, 0}, {0, 0, 1}}}));
}

TEST(PrimeTable, MatchesAnIndependentSieve) {
    EXPECT_EQ(Prime_Table.front(), 2);
    EXPECT_EQ(Prime_Table.back(), 7919);
    // One entry more than the largest prime, so that index 7919 is valid.
    std::vector<bool> composite(7920, false);
    std::vector<int> primes;
    for (int i = 2; i <= 7919; ++i) {
        if (composite[i]) continue;
        primes.push_back(i);
        for (int j = 2 * i; j <= 7919; j += i) composite[j] = true;
    }
    // Must stop the test on a mismatch, since the loop below indexes the table by the sieve's
    // size.
    ASSERT_EQ(primes.size(), Prime_Table.size());
    for (std::size_t k = 0; k < primes.size(); ++k) EXPECT_EQ(Prime_Table[k], primes[k]) << k;
}
