// The fast transforms against direct transforms in double precision (sign, packing of the real
// spectrum, the factors of the round trips), and the Fourier filter against a direct form of
// its window: padded sizes, the pass-through at zero width, the highest frequency, the stop.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/cycle/fourier_filter.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/cycle/fourier_test_support.hpp"

namespace {

using namespace fourier_test;
using Refinement_Cycle::Complex_FFT;
using Refinement_Cycle::Fourier_Filter;
using Refinement_Cycle::Real_FFT;

// A fixed seed repeats the same series on each run, so a failure can be reproduced with the same
// input. Values lie between -scale and scale.
std::vector<float> Random_Series(int n, unsigned seed, float scale = 100.0f) {
    std::mt19937 g(seed);
    std::uniform_real_distribution<float> u(-scale, scale);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (auto& x : v) x = u(g);
    return v;
}

// The largest magnitude sets the tolerances below, because the rounding error of a transform grows
// with the size of its input. An empty series gives 0.
double Max_Abs(const std::vector<float>& v) {
    double m = 0.0;
    for (float x : v) m = std::max(m, double(std::fabs(x)));
    return m;
}

// The fast transform works in place, so each case keeps data as the untouched reference and
// transforms the copy out, first with sign and then with -sign.
TEST(ComplexFFT, MatchesTheDirectTransformForBothSignsAndRoundTripsToNnTimesTheData) {
    for (int nn : {1, 2, 4, 8, 64, 512}) {
        for (int sign : {1, -1}) {
            std::vector<float> data = Random_Series(2 * nn, unsigned(nn * 7 + sign + 3));
            std::vector<Complex> c(static_cast<std::size_t>(nn));
            for (int k = 0; k < nn; ++k) c[std::size_t(k)] = {data[std::size_t(2 * k)], data[std::size_t(2 * k + 1)]};
            const std::vector<Complex> expected = Direct_DFT(c, sign);
            std::vector<float> out = data;
            Complex_FFT(out, nn, sign);
            // The bound scales with nn because each output sums nn terms. For nn = 512 and values
            // near 100 it is about 0.1, while the round trip returns values up to about 51200.
            const double tol = 2e-6 * Max_Abs(data) * nn;
            for (int k = 0; k < nn; ++k) {
                EXPECT_NEAR(out[std::size_t(2 * k)], expected[std::size_t(k)].real(), tol) << nn << " " << sign << " " << k;
                EXPECT_NEAR(out[std::size_t(2 * k + 1)], expected[std::size_t(k)].imag(), tol) << nn << " " << sign << " " << k;
            }
            // Neither direction divides by nn, so a value of 50 comes back as 25600 for nn = 512.
            Complex_FFT(out, nn, -sign);
            for (int j = 0; j < 2 * nn; ++j)
                EXPECT_NEAR(out[std::size_t(j)], float(nn) * data[std::size_t(j)], tol) << nn << " " << sign << " " << j;
        }
    }
}

TEST(RealFFT, PacksThePositiveSignSpectrumAndRoundTripsToHalfNTimesTheData) {
    for (int n : {2, 4, 8, 16, 256, 4096}) {
        const std::vector<float> data = Random_Series(n, unsigned(n + 11));
        std::vector<Complex> c(data.begin(), data.end());
        const std::vector<Complex> g = Direct_DFT(c, +1);
        std::vector<float> packed = data;
        Real_FFT(packed, n, 1);
        const double tol = 2e-6 * Max_Abs(data) * n;
        // The terms 0 and n/2 of a real series have no imaginary part, so they share the first two
        // places. For n = 8 the order is G0, G4, then the real and imaginary parts of G1, G2 and
        // G3. For n = 2 these two are the whole spectrum and the loop below is empty.
        EXPECT_NEAR(packed[0], g[0].real(), tol) << n;
        EXPECT_NEAR(packed[1], g[std::size_t(n / 2)].real(), tol) << n;
        for (int k = 1; k < n / 2; ++k) {
            EXPECT_NEAR(packed[std::size_t(2 * k)], g[std::size_t(k)].real(), tol) << n << " " << k;
            EXPECT_NEAR(packed[std::size_t(2 * k + 1)], g[std::size_t(k)].imag(), tol) << n << " " << k;
        }
        for (int isign : {-1, 0, 2}) {  // every isign but 1 is the inverse
            std::vector<float> back = packed;
            Real_FFT(back, n, isign);
            for (int j = 0; j < n; ++j)
                EXPECT_NEAR(back[std::size_t(j)], 0.5f * float(n) * data[std::size_t(j)], tol) << n << " " << j;
        }
    }
}

// Starts from arbitrary packed values rather than from a forward transform, so an error that
// cancels in the round trip still shows here.
TEST(RealFFT, InverseOfAnyPackedSpectrumIsHalfTheHermitianSynthesis) {
    const int n = 64;
    const std::vector<float> packed = Random_Series(n, 5u);
    std::vector<Complex> full(static_cast<std::size_t>(n));
    // The two unpaired real terms enter once. Each k from 1 to 31 enters at k and, conjugated, at
    // 64 - k, which makes the direct synthesis real.
    full[0] = packed[0];
    full[std::size_t(n / 2)] = packed[1];
    for (int k = 1; k < n / 2; ++k) {
        full[std::size_t(k)] = {packed[std::size_t(2 * k)], packed[std::size_t(2 * k + 1)]};
        full[std::size_t(n - k)] = std::conj(full[std::size_t(k)]);
    }
    const std::vector<Complex> x = Direct_DFT(full, -1);
    std::vector<float> out = packed;
    Real_FFT(out, n, -1);
    for (int j = 0; j < n; ++j) EXPECT_NEAR(out[std::size_t(j)], 0.5 * x[std::size_t(j)].real(), 1e-3) << j;
}

TEST(Transforms, LeaveDataAloneWhenTheArrayIsShortOrTheLengthUnusable) {
    std::vector<float> data = {1, 2, 3, 4, 5, 6};
    // All five calls work on the same array, so the one exact comparison at the end covers each of
    // them.
    const std::vector<float> before = data;
    Real_FFT(data, 8, 1);   // the array holds 6 reals only
    Real_FFT(data, 5, 1);   // odd
    Real_FFT(data, 0, -1);
    Complex_FFT(data, 4, 1);  // 8 reals needed
    Complex_FFT(data, 0, 1);
    EXPECT_EQ(data, before);
}

// The padded length m is written out by hand, so the table also checks Padded_Length of the test
// support.
struct Filter_Case {
    int n;
    float pts;
    int m;  // padded length
};

TEST(FourierFilter, MatchesTheDirectWindowOverTheWholePaddedSeries) {
    const Filter_Case cases[] = {
        {100, 10.0f, 128},  // trunc(120) -> 128
        {126, 1.0f, 128},   // trunc(128) -> 128
        {108, 10.0f, 128},  // exactly 128 stays 128
        {109, 10.0f, 256},
        {200, 2.5f, 256},
        {400, 60.0f, 1024},
        {1, 0.4f, 2},
        {100, -40.0f, 128},  // a negative width still transforms every value of the series
    };
    for (const auto& t : cases) {
        ASSERT_EQ(Padded_Length(t.n, t.pts), t.m);
        std::vector<float> y = Random_Series(t.n, unsigned(t.n));
        for (int j = 0; j < t.n; ++j) y[std::size_t(j)] += 500.0f + 200.0f * std::sin(0.02f * float(j));
        // Taken before the resize, since Direct_Filter reads n from the size of its argument. The
        // 777 fill then also occupies places n to m - 1, which the filter has to zero itself: 28
        // places for n = 100 and m = 128.
        const std::vector<double> expected = Direct_Filter(std::vector<double>(y.begin(), y.end()), t.pts);
        y.resize(std::size_t(t.m) + 5, 777.0f);  // more room than needed: only 1..m change
        Fourier_Filter(y, t.n, t.pts, 0, t.m);
        // The series stays within 500 + 200 + 100 = 800 in magnitude. For m = 128 the bound is
        // about 0.022.
        const double tol = 4e-6 * 800.0 * std::log2(double(t.m) + 1.0);
        for (int j = 0; j < t.m; ++j) EXPECT_NEAR(y[std::size_t(j)], expected[std::size_t(j)], tol) << t.n << " " << j;
        for (int j = t.m; j < t.m + 5; ++j) EXPECT_EQ(y[std::size_t(j)], 777.0f);
    }
}

// At zero width each weight is 1, leaving only the normalised round trip. The weight on m/2 is
// max(0, 1 - pts^2 / 4): exactly 0 at width 2, and 1 - 3.0625 clamped to 0 at 3.5.
TEST(FourierFilter, ZeroWidthReturnsTheSeriesAndWidthTwoOrMoreClearsTheHighestFrequency) {
    const int n = 200;
    const std::vector<float> data = Random_Series(n, 9u);
    std::vector<float> y = data;
    y.resize(256);
    Fourier_Filter(y, n, 0.0f, 0, 256);
    for (int j = 0; j < n; ++j) EXPECT_NEAR(y[std::size_t(j)], data[std::size_t(j)], 2e-4) << j;

    for (float pts : {2.0f, 3.5f}) {
        const int m = Padded_Length(n, pts);
        y = data;
        y.resize(std::size_t(m));
        Fourier_Filter(y, n, pts, 0, m);
        Real_FFT(y, m, 1);
        EXPECT_NEAR(y[1], 0.0f, 1e-2) << pts;  // the packed term of frequency m/2
    }
}

// In the last case n + 2 pts is about 6e9, beyond the range of a 32-bit int, so the stop must also
// hold for a length that an int cannot represent.
TEST(FourierFilter, StopsWhenThePaddedSeriesExceedsTheRoomAndFiltersNothing) {
    struct Room {
        int n;
        float pts;
        int nmax;
        std::size_t size;
    };
    // 100 values fit 120 places, but their padded series of 128 does not; a room larger than the
    // array is refused as well.
    for (const Room r : {Room{100, 10.0f, 120, 200}, Room{100, 10.0f, 127, 200}, Room{100, 10.0f, 256, 127},
                         Room{1000, 3.0e9f, 1 << 30, 2000}}) {
        // Fills the whole array, beyond n as well, so the final comparison notices a write at any
        // place.
        std::vector<float> y = Random_Series(int(r.size), 4u);
        const std::vector<float> before = y;
        Refinement_Model::Screen_Message_Capture capture;
        EXPECT_THROW(Fourier_Filter(y, r.n, r.pts, 0, r.nmax), Refinement_Model::Refinement_Stop) << r.nmax;
        // Asserted, not just expected, because the next check indexes the first line.
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_NE(capture.Lines()[0].find("=> Too many points for Fourier filtering!"), std::string::npos)
            << capture.Lines()[0];
        EXPECT_EQ(y, before);
    }
}

}  // namespace
