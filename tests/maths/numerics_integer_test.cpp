// Factorial, common multiples, primes, reduction by common factors, equality and colinearity.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "library/maths/numerics.hpp"

using namespace LTMD_Numerics;

namespace {
// Runs the integer and comparison routines of the numerics library over tables of small cases,
// with std::lcm and std::gcd as independent references on seeded random input. The arithmetic and
// prime tests stand alone. The equality and colinearity tests use this fixture because the real
// and complex predicates read a comparison tolerance that persists between calls. Resetting it
// before and after each test means that a test may leave its own tolerance set, as Colinearity
// does, without changing the verdicts of the next.
class IntegerTest : public ::testing::Test {
protected:
    void SetUp() override { Reset_Comparison_Tolerance(); }
    void TearDown() override { Reset_Comparison_Tolerance(); }
};
using CVec = std::vector<LTMD::Complex_sp>;
}  // namespace

TEST(IntegerArithmetic, Factorial) {
    struct Case { int n, expected; };
    // A negative argument gives the factorial of its magnitude, so -5 expects 120 just as 5 does.
    // 12 is the last argument whose factorial fits a 32-bit int, since 13! is 6227020800.
    const Case cases[] = {{0, 1}, {1, 1}, {-1, 1}, {2, 2}, {5, 120}, {-5, 120}, {12, 479001600}};
    for (const Case& c : cases) EXPECT_EQ(Integer_Factorial(c.n), c.expected) << c.n;
    Integer_Factorial(40);  // beyond the 4-byte range: defined arithmetic, no trap
    // The magnitude of the smallest int does not fit an int, so a plain negation would overflow.
    // The call only has to return; its result is not checked.
    Integer_Factorial(std::numeric_limits<int>::min());
}

TEST(IntegerArithmetic, LeastCommonMultipleAgreesWithStdLcm) {
    struct Case { int a, b, expected; };
    // Rows with a zero or negative argument expect the larger argument back, which is not what
    // std::lcm does: (9, 0) gives 9 instead of 0, and (-4, -6) gives -4 instead of 12.
    const Case cases[] = {{4, 6, 12}, {6, 4, 12}, {2, 7, 14}, {3, 7, 21}, {9, 1, 9}, {9, 0, 9}, {9, -3, 9},
                          {14, 21, 42}, {9, 9, 9}, {-4, -6, -4},
                          {2147483647, 1, 2147483647}, {2147483647, 2147483647, 2147483647}};  // a large prime
    for (const Case& c : cases) EXPECT_EQ(Least_Common_Multiple(c.a, c.b), c.expected) << c.a << " " << c.b;
    std::mt19937 gen(1);
    for (int trial = 0; trial < 2000; ++trial) {
        // Starting at 2 keeps the pairs away from the zero and negative arguments where the two
        // functions differ. The largest possible multiple, 3001 * 3000, is about nine million, so
        // std::lcm on int cannot overflow.
        const int a = 2 + int(gen() % 3000);
        const int b = 2 + int(gen() % 3000);
        EXPECT_EQ(Least_Common_Multiple(a, b), std::lcm(a, b)) << a << " " << b;
    }
}

TEST(IntegerArithmetic, LeastCommonMultiplePastTheFourByteRangeIsExact) {
    // These wrapped modulo 2^32 (65536 and 1409965408 came back for the first two).
    struct Case { int a, b; };
    // 46341 * 46342 = 2147534622 lies just above the int maximum, and the third pair reaches about
    // 4.6e18, which still fits 64 bits. The primes 7919 and 7907 give 62615533, a case that stays
    // inside the int range.
    const Case cases[] = {{65536, 65537}, {100000, 99999}, {2147483647, 2147483646}, {46341, 46342}, {7919, 7907}};
    for (const Case& c : cases) {
        // Both arguments are widened before std::lcm is called. With int arguments the reference
        // itself would overflow, which is undefined.
        EXPECT_EQ(Least_Common_Multiple(c.a, c.b), std::lcm(std::int64_t(c.a), std::int64_t(c.b))) << c.a << " " << c.b;
        EXPECT_EQ(Least_Common_Multiple(c.b, c.a), std::lcm(std::int64_t(c.a), std::int64_t(c.b))) << c.a << " " << c.b;
    }
    // A literal checks the result without relying on std::lcm: consecutive integers share no
    // factor, so the multiple is the full product.
    EXPECT_EQ(Least_Common_Multiple(65536, 65537), 4295032832LL);
}

TEST(IntegerArithmetic, EuclidDivisorAtRemainderOne) {
    struct Case { int a, b, expected; };
    // For (13, 5) the remainders run 13 % 5 = 3, 5 % 3 = 2, 3 % 2 = 1, and the divisor of that
    // last step, 2, is the result. The order of the arguments does not matter. For (6, 4) the
    // remainders are 2 and 0, so 1 is never met and the result is 0.
    const Case cases[] = {{13, 5, 2}, {5, 13, 2}, {7, 3, 3}, {3, 7, 3}, {8, 3, 2}, {21, 13, 2},
                          {6, 4, 0}, {7, 1, 0}, {7, 0, 0}};  // the last three never leave remainder 1
    for (const Case& c : cases) EXPECT_EQ(Euclid_Divisor_At_Remainder_One(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(Primes, CoprimeTest) {
    struct Case { std::vector<int> v; std::optional<int> bound; bool expected; };
    // The bound limits which common divisors are looked for: (3, 6) passes as coprime with bound 2
    // and fails with bound 3, while a negative bound finds none. Without a bound the shared factor
    // 7919 is found but 7927 is not, so true then means no common factor within the default
    // search. Zeros alone and an empty vector are not coprime, whereas a single 1 or -1 among
    // zeros is enough.
    const Case cases[] = {
        {{2, 4, 6}, {}, false}, {{2, 3}, {}, true},   {{0, 0, 1}, {}, true}, {{0, 0, 0}, {}, false},
        {{0, 0, -1}, {}, true}, {{7, 14}, {}, false}, {{3, 6}, 2, true},     {{3, 6}, 3, false},
        {{}, {}, false},        {{7927 * 2, 7927 * 3}, {}, true},             {{7919, 0}, {}, false},
        {{-9, 6}, {}, false},   {{3, 6}, -5, true},   {{5, 10}, 100000, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Integer_Vector_Coprime(c.v, c.bound), c.expected) << c.v.size();
}

TEST(Primes, ReduceByCommonFactors) {
    struct Case { std::vector<int> v, w; int factor; };
    // Repeated primes are divided out in full, so (36, 54, 90) loses 2 * 3 * 3 = 18, and signs are
    // kept. The factor 7907 is removed, but (8000, 16000) is expected back unchanged with factor
    // 1, as are all-zero and empty vectors.
    const Case cases[] = {
        {{4, -8, 12}, {1, -2, 3}, 4}, {{3, 0, 0}, {1, 0, 0}, 3},  {{5, 7}, {5, 7}, 1},
        {{8000, 16000}, {8000, 16000}, 1}, {{0, 0}, {0, 0}, 1},   {{-1, 1}, {-1, 1}, 1},
        {{7907 * 1, 0}, {1, 0}, 7907},     {{}, {}, 1},           {{36, 54, 90}, {2, 3, 5}, 18},
    };
    for (const Case& c : cases) {
        // The 99s and the factor of -1 match no expected result, so an output the call fails to
        // write shows up. The output already has the length of the input.
        std::vector<int> w(c.v.size(), 99);
        int factor = -1;
        Reduce_By_Common_Factors(c.v, w, &factor);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(factor, c.factor);
    }
    LTMD::Vec3<int> w3{};
    Reduce_By_Common_Factors(std::vector<int>{6, 9, 3}, w3);  // no factor asked for
    EXPECT_EQ(w3, (LTMD::Vec3<int>{2, 3, 1}));
}

TEST(Primes, ReductionLeavesACoprimeVectorOnRandomData) {
    std::mt19937 gen(4);
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<int> v(3);
        // Components run from -100 to 99, so a common factor is at most 100, well within the range
        // of primes that the table above shows being removed.
        for (int& x : v) x = int(gen() % 200) - 100;
        std::vector<int> w(3);
        int factor = 0;
        Reduce_By_Common_Factors(v, w, &factor);
        // std::gcd ignores signs and gives 0 for three zeros. The g <= 1 branch therefore covers
        // both coprime triples and the all-zero one, which must come back unchanged.
        const int g = std::gcd(std::gcd(v[0], v[1]), v[2]);
        if (g <= 1) {
            EXPECT_EQ(factor, 1);
            EXPECT_EQ(w, v);
        } else {
            EXPECT_EQ(factor, g);
            // Multiplying back checks the sign of each component as well as its size.
            for (int i = 0; i < 3; ++i) EXPECT_EQ(w[std::size_t(i)] * g, v[std::size_t(i)]);
            EXPECT_TRUE(Integer_Vector_Coprime(w));
        }
    }
}

TEST_F(IntegerTest, Equality) {
    EXPECT_TRUE(Integer_Vectors_Equal(std::vector<int>{1, 2, 3}, std::vector<int>{1, 2, 4}, 2));
    EXPECT_FALSE(Integer_Vectors_Equal(std::vector<int>{1, 2, 3}, std::vector<int>{1, 2, 4}, 3));
    EXPECT_FALSE(Integer_Vectors_Equal(std::vector<int>{1, 2}, std::vector<int>{1, 2}, 3));  // arrays too short
    // A difference of 5e-6 passes under the default tolerance, while the 2e-5 used further down
    // fails. Changing the default beyond those limits breaks this test.
    EXPECT_TRUE(Real_Vectors_Equal(std::vector<float>{1, 2}, std::vector<float>{1.000005f, 2}, 2));
    Set_Comparison_Tolerance(1e-6f);
    EXPECT_FALSE(Real_Vectors_Equal(std::vector<float>{1, 2}, std::vector<float>{1.000005f, 2}, 2));
    // The matrix checks below need the default again: their differences of 4e-6 would fail under
    // 1e-6.
    Reset_Comparison_Tolerance();

    const LTMD::Matrix<int> a{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    LTMD::Matrix<int> b = a;
    b(2, 2) = 0;
    EXPECT_TRUE(Integer_Matrices_Equal(a, b, 2));
    EXPECT_FALSE(Integer_Matrices_Equal(a, b, 3));
    EXPECT_FALSE(Integer_Matrices_Equal(a, b, 4));
    const LTMD::Matrix<float> r{{1, 0}, {0, 1}};
    const LTMD::Matrix<float> s{{1.000004f, 0}, {-0.000004f, 1}};
    EXPECT_TRUE(Real_Matrices_Equal(r, s, 2));
    const LTMD::Mat3<int> m1{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    LTMD::Mat3<int> m2 = m1;
    EXPECT_TRUE(Integer_Matrices_Equal(m1, m2, 3));
    m2[1][2] = 1;
    EXPECT_FALSE(Integer_Matrices_Equal(m1, m2, 3));
    const LTMD::Mat3<float> f1{}, f2{{{2e-5f, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
    EXPECT_FALSE(Real_Matrices_Equal(f1, f2, 3));
    EXPECT_TRUE(Real_Matrices_Equal(f1, f2, 0));

    // Every predicate is true for n <= 0.
    const std::vector<int> i1{1}, i2{2};
    const std::vector<float> r1{1}, r2{2};
    const CVec c1{{1, 0}}, c2{{0, 5}};
    EXPECT_TRUE(Integer_Vectors_Equal(i1, i2, 0));
    EXPECT_TRUE(Real_Vectors_Equal(r1, r2, -1));
    EXPECT_TRUE(Integer_Matrices_Equal(a, LTMD::Matrix<int>{}, 0));
    EXPECT_TRUE(Real_Matrices_Equal(r, s, 0));
    // The zero vectors here would not be colinear with non-zero ones over a positive n, so these
    // three checks show that n = 0 wins over the components.
    EXPECT_TRUE(Integer_Vectors_Colinear(i1, std::vector<int>{0}, 0));
    EXPECT_TRUE(Real_Vectors_Colinear(r1, std::vector<float>{0}, 0));
    EXPECT_TRUE(Complex_Vectors_Colinear(c1, CVec{{0, 0}}, 0));
}

TEST_F(IntegerTest, NaNComponentsAreNeitherEqualNorColinear) {
    // A NaN position or operator element used to match any value: its difference is never
    // above the tolerance.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    using FVec = std::vector<float>;
    struct Case { FVec a, b; bool equal, colinear; };
    // Equal infinities must compare equal although inf - inf is NaN, so equality cannot rest on
    // the difference alone. They are still not colinear, because inf / inf gives no usable ratio.
    // NaN does not match even another NaN in the same position.
    const Case cases[] = {
        {{nan, 2}, {5, 2}, false, false},       {{5, 2}, {nan, 2}, false, false},
        {{nan, 2}, {nan, 2}, false, false},     {{1, nan, 3}, {1, 2, 0}, false, false},
        {{1, nan, 3}, {1, 2, 3}, false, false}, {{nan, 0, 0}, {0, 0, 0}, false, false},
        {{inf, 1}, {inf, 1}, true, false},      {{inf, 1}, {-inf, 1}, false, false},
        {{1, inf}, {2, 2}, false, false},       {{1, 2}, {2, 4}, false, true},  // finite cases unchanged
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Real_Vectors_Equal(c.a, c.b, int(c.a.size())), c.equal) << c.a[0] << " " << c.a[1];
        EXPECT_EQ(Real_Vectors_Colinear(c.a, c.b, int(c.a.size())), c.colinear) << c.a[0] << " " << c.a[1];
    }
    const LTMD::Matrix<float> m{{nan, 0}, {0, 1}}, other{{7, 0}, {0, 1}};
    EXPECT_FALSE(Real_Matrices_Equal(m, other, 2));
    EXPECT_FALSE(Real_Matrices_Equal(other, m, 2));
    // Comparing a matrix with itself must also fail, which rules out a shortcut on identical
    // objects.
    EXPECT_FALSE(Real_Matrices_Equal(m, m, 2));
    EXPECT_TRUE(Real_Matrices_Equal(m, other, 0));
    const LTMD::Mat3<float> f1{{{1, 0, 0}, {0, 1, 0}, {0, 0, nan}}}, f2{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    EXPECT_FALSE(Real_Matrices_Equal(f1, f2, 3));
    // The NaN sits at (2, 2), outside the leading 2 x 2 block, so it must not affect the result
    // for n = 2.
    EXPECT_TRUE(Real_Matrices_Equal(f1, f2, 2));
    EXPECT_FALSE(Complex_Vectors_Colinear(CVec{{1, 0}, {nan, 0}}, CVec{{1, 0}, {1, 0}}, 2));
    EXPECT_FALSE(Complex_Vectors_Colinear(CVec{{1, 0}, {0, 1}}, CVec{{1, 0}, {0, inf}}, 2));
}

TEST_F(IntegerTest, Colinearity) {
    struct ICase { std::vector<int> a, b; int n; bool expected; };
    // Zeros must fall in the same positions, and the other components must share one ratio, which
    // may be negative: (0, 2, 4) is -2 times (0, -1, -2). A zero vector is not colinear with a
    // non-zero one. Components past n are ignored, as with the 7 against 0.
    const ICase icases[] = {
        {{0, 2, 4}, {0, -1, -2}, 3, true}, {{1, 2}, {2, 4}, 2, true},  {{1, 2}, {2, 5}, 2, false},
        {{0, 1}, {1, 0}, 2, false},        {{0, 0}, {1, 2}, 2, false}, {{1, 2, 7}, {2, 4, 0}, 2, true},
        {{3, 1}, {1, 0}, 2, false},        {{1, 2}, {1, 2}, 5, false},  // arrays shorter than n
    };
    for (const ICase& c : icases) EXPECT_EQ(Integer_Vectors_Colinear(c.a, c.b, c.n), c.expected);

    // Under the default tolerance 1e-6 counts as zero and so matches the 0 opposite; the ratios
    // 1/2 and 2/4 then agree.
    EXPECT_TRUE(Real_Vectors_Colinear(std::vector<float>{1e-6f, 1, 2}, std::vector<float>{0, 2, 4}, 3));
    EXPECT_FALSE(Real_Vectors_Colinear(std::vector<float>{1, 2}, std::vector<float>{1, 2.0001f}, 2));
    EXPECT_TRUE(Real_Vectors_Colinear(std::vector<float>{-0.5f, 0.25f}, std::vector<float>{2, -1}, 2));

    // (1 + i, 2i) = (1 + i) (1, 1 + i)
    EXPECT_TRUE(Complex_Vectors_Colinear(CVec{{1, 1}, {0, 2}}, CVec{{1, 0}, {1, 1}}, 2));
    // (1 + i)(1 - i) is 2, not 2i, so the second pair does not share the factor 1 + i of the
    // first.
    EXPECT_FALSE(Complex_Vectors_Colinear(CVec{{1, 1}, {0, 2}}, CVec{{1, 0}, {1, -1}}, 2));
    EXPECT_FALSE(Complex_Vectors_Colinear(CVec{{0, 0}, {0, 2}}, CVec{{1, 0}, {1, 1}}, 2));
    // The first pair counts as zero on both sides, since 4e-6 is within the default tolerance,
    // which leaves 3i against 3 to decide alone.
    EXPECT_TRUE(Complex_Vectors_Colinear(CVec{{0, 4e-6f}, {0, 3}}, CVec{{0, 0}, {3, 0}}, 2));

    // Integer components count as non-zero whatever the tolerance.
    Set_Comparison_Tolerance(2.0f);
    EXPECT_FALSE(Integer_Vectors_Colinear(std::vector<int>{1, 0}, std::vector<int>{0, 1}, 2));
}
