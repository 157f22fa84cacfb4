// The numeric smoothing routines against independent computations: the five-point formula
// written out, naive discrete Fourier transforms, and a direct low-pass of the padded series;
// the efficiency file written and read back.
#include "plotter/treatment/smoothing.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Plotter;
namespace fs = std::filesystem;

std::vector<float> Random_Values(int n, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(-50.0f, 500.0f);
    std::vector<float> v(static_cast<std::size_t>(n));
    for (float& x : v) x = value(generator);
    return v;
}

TEST(PlotterSmoothing, FivePointSmoothingFollowsTheQuadraticWeights) {
    struct Case {
        std::vector<float> in, out;
    };
    const std::vector<Case> cases = {
        {{1, 2, 40, 3}, {1, 2, 40, 3}},                            // fewer than 5: unchanged
        {{0, 0, 35, 0, 0}, {0, 0, 17, 0, 0}},                      // only the middle value
        {{1, 4, 9, 16, 25, 36}, {1, 4, 9, 16, 25, 36}},            // a parabola stays
        {{0, 0, 0, 35, 0, 0, 0}, {0, 0, 12, 17, 12, 0, 0}},        // the weights themselves
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<float> v = c.in;
        Smooth_Five_Point(Section(v));
        ASSERT_EQ(v.size(), c.out.size());
        for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.out[i], 1e-4f) << i;
    }
    // A longer series against the formula written out from the unsmoothed values.
    const std::vector<float> raw = Random_Values(200, 7);
    std::vector<float> v = raw;
    Smooth_Five_Point(Section(v));
    for (std::size_t l = 0; l < raw.size(); ++l) {
        const double expected = l < 2 || l + 2 >= raw.size()
                                    ? raw[l]
                                    : (-3.0 * raw[l - 2] + 12.0 * raw[l - 1] + 17.0 * raw[l] + 12.0 * raw[l + 1] -
                                       3.0 * raw[l + 2]) / 35.0;
        EXPECT_NEAR(v[l], expected, 1e-3) << l;
    }
}

TEST(PlotterSmoothing, FivePointSmoothingOfAColumnLeavesTheOtherColumnsAlone) {
    // A 3-column matrix stored by rows: smoothing column 2 (stride 3) touches only it.
    const int rows = 9, columns = 3;
    std::vector<float> matrix = Random_Values(rows * columns, 11);
    const std::vector<float> before = matrix;
    Smooth_Five_Point(Real_Section{matrix.data() + 1, rows, columns});
    std::vector<float> column;
    for (int r = 0; r < rows; ++r) column.push_back(before[static_cast<std::size_t>(r * columns + 1)]);
    Smooth_Five_Point(Section(column));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const std::size_t i = static_cast<std::size_t>(r * columns + c);
            EXPECT_FLOAT_EQ(matrix[i], c == 1 ? column[static_cast<std::size_t>(r)] : before[i]);
        }
}

// sum_k x_k exp(sign 2 pi i j k / n), in double precision.
std::vector<std::complex<double>> Naive_Dft(const std::vector<std::complex<double>>& x, int sign) {
    const std::size_t n = x.size();
    std::vector<std::complex<double>> out(n);
    for (std::size_t j = 0; j < n; ++j)
        for (std::size_t k = 0; k < n; ++k)
            out[j] += x[k] * std::polar(1.0, sign * 2.0 * std::numbers::pi * double(j * k % n) / double(n));
    return out;
}

TEST(PlotterSmoothing, RealTransformPacksTheNaiveSpectrumAndItsInverseGivesHalfNTimesTheData) {
    for (const int n : {2, 4, 16, 64}) {
        SCOPED_TRACE(n);
        const std::vector<float> x = Random_Values(n, static_cast<unsigned>(n));
        std::vector<std::complex<double>> c(x.begin(), x.end());
        const auto spectrum = Naive_Dft(c, +1);
        std::vector<float> d = x;
        Real_FFT(d, n, +1);
        const double tolerance = 1e-4 * 500.0 * n;
        EXPECT_NEAR(d[0], spectrum[0].real(), tolerance);
        EXPECT_NEAR(d[1], spectrum[std::size_t(n / 2)].real(), tolerance);
        for (int j = 1; j < n / 2; ++j) {
            EXPECT_NEAR(d[std::size_t(2 * j)], spectrum[std::size_t(j)].real(), tolerance) << j;
            EXPECT_NEAR(d[std::size_t(2 * j + 1)], spectrum[std::size_t(j)].imag(), tolerance) << j;
        }
        Real_FFT(d, n, -1);
        for (int k = 0; k < n; ++k) EXPECT_NEAR(d[std::size_t(k)], 0.5 * n * x[std::size_t(k)], tolerance) << k;
    }
}

TEST(PlotterSmoothing, ComplexTransformMatchesTheNaiveOneForBothSigns) {
    const int nn = 32;
    const std::vector<float> raw = Random_Values(2 * nn, 3);
    std::vector<std::complex<double>> c(nn);
    for (int k = 0; k < nn; ++k) c[std::size_t(k)] = {raw[std::size_t(2 * k)], raw[std::size_t(2 * k + 1)]};
    for (const int sign : {+1, -1}) {
        SCOPED_TRACE(sign);
        const auto expected = Naive_Dft(c, sign);
        std::vector<float> d = raw;
        Complex_FFT(d, nn, sign);
        for (int j = 0; j < nn; ++j) {
            EXPECT_NEAR(d[std::size_t(2 * j)], expected[std::size_t(j)].real(), 0.1) << j;
            EXPECT_NEAR(d[std::size_t(2 * j + 1)], expected[std::size_t(j)].imag(), 0.1) << j;
        }
    }
}

TEST(PlotterSmoothing, TransformsRefuseSizesThatAreNotPowersOfTwoOrDoNotFit) {
    const std::vector<float> raw = Random_Values(12, 5);
    struct Case {
        bool complex;
        int n;
        std::size_t size;
    };
    const std::vector<Case> cases = {{false, 12, 12}, {false, 1, 12}, {false, 16, 12}, {true, 6, 12}, {true, 8, 12},
                                     {false, 0, 12}, {true, 0, 12}, {false, -4, 12}};
    for (const Case& c : cases) {
        std::vector<float> d(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(c.size));
        if (c.complex)
            Complex_FFT(d, c.n, +1);
        else
            Real_FFT(d, c.n, +1);
        EXPECT_EQ(d, raw) << c.complex << " " << c.n;
    }
}

// The low-pass written directly: the n values followed by zeros make a series of N = m/2
// values; harmonic j of its transform keeps max(0, 1 - (j pts / m)^2), the term at N/2 keeps
// max(0, 1 - pts^2 / 4); the inverse gives the smoothed series, whose two end values are then
// taken from their neighbours.
std::vector<double> Direct_Low_Pass(const std::vector<float>& v, float pts, int m) {
    const int big_n = m / 2;
    const int n = static_cast<int>(v.size());
    std::vector<std::complex<double>> x(static_cast<std::size_t>(big_n));
    for (int k = 0; k < n; ++k) x[std::size_t(k)] = v[std::size_t(k)];
    auto spectrum = Naive_Dft(x, -1);
    for (int j = 1; j < big_n; ++j) {
        const int harmonic = j <= big_n / 2 ? j : big_n - j;
        const double keep = harmonic == big_n / 2 ? std::max(0.0, 1.0 - 0.25 * pts * pts)
                                                  : std::max(0.0, 1.0 - std::pow(harmonic * pts / double(m), 2));
        spectrum[std::size_t(j)] *= keep;
    }
    const auto back = Naive_Dft(spectrum, +1);
    std::vector<double> out(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) out[std::size_t(k)] = back[std::size_t(k)].real() / big_n;
    if (n >= 2) {
        out[0] = out[1];
        out[std::size_t(n - 1)] = out[std::size_t(n - 2)];
    }
    return out;
}

TEST(PlotterSmoothing, FourierSmoothingIsTheDirectLowPassOfTheZeroPaddedSeries) {
    struct Case {
        int n;
        float pts;
        int m;
    };
    // n = 100, pts = 5: nmin = 210, so 256 values and transforms of 128.
    const std::vector<Case> cases = {{100, 5.0f, 256}, {37, 3.0f, 128}, {64, 1.0f, 256}, {50, 250.0f, 1024}, {3, 2.0f, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(Fourier_Work_Size(c.n, c.pts), c.m);
        std::vector<float> v = Random_Values(c.n, static_cast<unsigned>(c.n));
        for (int k = 0; k < c.n; ++k) v[std::size_t(k)] += 1000.0f * std::exp(-0.01f * float((k - c.n / 2) * (k - c.n / 2)));
        const std::vector<double> expected = Direct_Low_Pass(v, c.pts, c.m);
        Smooth_Fourier(Section(v), c.n, c.pts);
        for (int k = 0; k < c.n; ++k) EXPECT_NEAR(v[std::size_t(k)], expected[std::size_t(k)], 0.02) << k;
        EXPECT_EQ(v[0], v[1]);
        EXPECT_EQ(v[std::size_t(c.n - 1)], v[std::size_t(c.n - 2)]);
    }
}

TEST(PlotterSmoothing, FourierSmoothingOfShortSeriesAndOfAPrefix) {
    std::vector<float> two{3.0f, 8.0f};
    Smooth_Fourier(Section(two), 2, 5.0f);
    EXPECT_EQ(two, (std::vector<float>{8.0f, 8.0f}));  // both take the former second value
    for (const int n : {0, 1}) {
        std::vector<float> v{4.0f, 9.0f};
        Smooth_Fourier(Section(v), n, 5.0f);
        EXPECT_EQ(v, (std::vector<float>{4.0f, 9.0f})) << n;
    }
    std::vector<float> nan_window{1, 2, 3, 4};
    Smooth_Fourier(Section(nan_window), 4, std::nanf(""));
    EXPECT_EQ(nan_window, (std::vector<float>{1, 2, 3, 4}));
    // Only the first n values take part; the rest of the section stays.
    std::vector<float> v = Random_Values(40, 9);
    const std::vector<float> before = v;
    Smooth_Fourier(Section(v), 30, 4.0f);
    for (std::size_t k = 30; k < 40; ++k) EXPECT_EQ(v[k], before[k]);
    // A transform beyond the work limit is not attempted.
    EXPECT_EQ(Fourier_Work_Size(40000000, 5.0f), 0);
    EXPECT_EQ(Fourier_Work_Size(0, 0.0f), 2);
    // More values than the section holds: nothing is done.
    std::vector<float> w = before;
    Smooth_Fourier(Section(w), 41, 4.0f);
    EXPECT_EQ(w, before);
}

class PlotterEfficiencyFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("plotter_eff_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    static std::string Text_Of(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path folder;
};

TEST_F(PlotterEfficiencyFile, RecordsAreWrittenInTheirColumnsAndReplaceTheFormerFileWhole) {
    const fs::path file = folder / Efficiency_File_Name;
    std::ofstream(file) << "old contents\n";
    std::string message;
    ASSERT_TRUE(Write_Efficiency_File(file.string(), {{1, 0.0f, 1.0f}, {12, -0.25f, 2.5f}}, message)) << message;
    EXPECT_EQ(Text_Of(file), "    1       0.00000       1.00000\n"
                             "   12      -0.25000       2.50000\n");
    EXPECT_TRUE(test_support::No_Temporary_Files(file.string()));
    // A value too wide for its field would be written as asterisks, and one that fills it would
    // run into the field before, neither to be read back: refused, the former file kept whole.
    for (const Efficiency_Record wide : {Efficiency_Record{2, 0.0f, 1.0e9f}, Efficiency_Record{2, -1.0e8f, 1.0f},
                                         Efficiency_Record{2, -9999999.0f, 1.0f}, Efficiency_Record{2, 0.0f, 99999992.0f},
                                         Efficiency_Record{2, 0.0f, std::nanf("")}}) {
        EXPECT_FALSE(Write_Efficiency_File(file.string(), {{1, 0.0f, 1.0f}, wide, {3, 0.0f, 1.0f}}, message));
        EXPECT_NE(message.find("point 2 does not fit its field"), std::string::npos) << message;
        EXPECT_EQ(Text_Of(file), "    1       0.00000       1.00000\n"
                                 "   12      -0.25000       2.50000\n");
        EXPECT_TRUE(test_support::No_Temporary_Files(file.string()));
    }
    // The widest values that leave a blank before them are written and read back.
    ASSERT_TRUE(Write_Efficiency_File(file.string(), {{99999, -999999.0f, 9999999.0f}}, message)) << message;
    EXPECT_EQ(Text_Of(file), "99999 -999999.00000 9999999.00000\n");
    std::vector<float> shift(99999, 0.0f), efficiency(99999, 1.0f);
    Efficiency_Read read;
    ASSERT_TRUE(Read_Efficiency_File(file.string(), shift, efficiency, read));
    EXPECT_EQ(read.records, 1);
    EXPECT_EQ(shift.back(), -999999.0f);
    EXPECT_EQ(efficiency.back(), 9999999.0f);
    // A point number beyond the five columns of its field is refused as well.
    EXPECT_FALSE(Write_Efficiency_File(file.string(), {{100000, 0.0f, 1.0f}}, message));
    // A folder that does not exist: refused with a message, nothing created.
    const fs::path nowhere = folder / "missing" / Efficiency_File_Name;
    EXPECT_FALSE(Write_Efficiency_File(nowhere.string(), {{1, 0.0f, 1.0f}}, message));
    EXPECT_NE(message.find("ERROR writing the file"), std::string::npos);
    EXPECT_FALSE(fs::exists(nowhere.parent_path()));
}

TEST_F(PlotterEfficiencyFile, ReaderTakesWhatItCanAndStopsAtTheFirstBadRecord) {
    struct Case {
        const char* what;
        std::string text;
        int records, skipped;
        bool stopped;
        std::vector<float> shift, efficiency;  // tables of 3 entries afterwards
    };
    const std::vector<Case> cases = {
        {"written form", "    1       0.00000       2.00000\n    2       0.10000       0.50000\n", 2, 0, false,
         {0, 0.1f, 0}, {2, 0.5f, 1}},
        {"free form, CR LF, blank line", "3 0.5 4\r\n\r\n1,0.25,3\r\n", 2, 0, false, {0.25f, 0, 0.5f}, {3, 1, 4}},
        {"wider than the fields", "2 123456789.5 0.000001\n", 1, 0, false, {0, 123456789.5f, 0}, {1, 0.000001f, 1}},
        {"index outside 1..3 skipped", "0 9 9\n4 9 9\n-2 9 9\n2 1 5\n", 1, 3, false, {0, 1, 0}, {1, 5, 1}},
        {"truncated record", "1 0.5 2\n2 0.5\n3 0.5 2\n", 1, 0, true, {0.5f, 0, 0}, {2, 1, 1}},
        {"junk", "1 0.5 2\nabc def ghi\n3 1 1\n", 1, 0, true, {0.5f, 0, 0}, {2, 1, 1}},
        {"empty", "", 0, 0, false, {0, 0, 0}, {1, 1, 1}},
        {"more records than points", "1 1 1\n2 2 2\n3 3 3\n1 9 9\n", 3, 0, false, {1, 2, 3}, {1, 2, 3}},
        {"binary bytes", std::string("\x01\x02\xff\0 7", 6), 0, 0, true, {0, 0, 0}, {1, 1, 1}},
        // values that would make x or y infinite or not a number end the reading
        {"infinite shift", "1 0.5 2\n2 Inf 2\n3 1 1\n", 1, 0, true, {0.5f, 0, 0}, {2, 1, 1}},
        {"efficiency not a number", "1 0.5 NaN\n2 1 2\n", 0, 0, true, {0, 0, 0}, {1, 1, 1}},
        {"beyond single precision", "1 0.5 2\n2 1E39 2\n", 1, 0, true, {0.5f, 0, 0}, {2, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> shift(3, 0.0f), efficiency(3, 1.0f);
        const Efficiency_Read read = Read_Efficiency_Text(c.text, shift, efficiency);
        EXPECT_EQ(read.records, c.records);
        EXPECT_EQ(read.skipped, c.skipped);
        EXPECT_EQ(read.stopped, c.stopped);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(shift[i], c.shift[i]) << i;
            EXPECT_FLOAT_EQ(efficiency[i], c.efficiency[i]) << i;
        }
    }
    // The same from a file; a missing file cannot be opened.
    const fs::path file = folder / "a.eff";
    std::ofstream(file) << "2 0.5 4\n";
    std::vector<float> shift(2, 0.0f), efficiency(2, 1.0f);
    Efficiency_Read read;
    ASSERT_TRUE(Read_Efficiency_File(file.string(), shift, efficiency, read));
    EXPECT_EQ(read.records, 1);
    EXPECT_FLOAT_EQ(efficiency[1], 4.0f);
    EXPECT_FALSE(Read_Efficiency_File((folder / "none.eff").string(), shift, efficiency, read));
}

}  // namespace
