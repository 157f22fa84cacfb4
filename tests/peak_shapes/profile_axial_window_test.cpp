// The axial-divergence profile of one peak over a window of points: every output equals, bit
// for bit, what the one-point routine gives at that point from the same cache state, for
// asymmetric peaks on both sides of 90 degrees, peaks without an asymmetric range, the plain
// pseudo-Voigt, both parametrisations, windows of any length (partial vectors, several chunks)
// and points far beyond the Gaussian's cut-off, on every instruction set the processor has.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "hwy/targets.h"
#include "library/peak_shapes/profile_functions.hpp"

using namespace LTMD_Profile_Functions;

namespace {

struct Window_Case {
    const char* name;
    float eta, H, a1, a2, two_theta0;
    bool use_asymmetry, sum_difference;
    float from, to;  // the window, in widths about the peak
    int points;
};

// The six outputs of every point, in the order value, 2theta0, H, eta, a1, a2.
template <class T> struct Window_Results {
    std::array<std::vector<T>, 6> out;
    explicit Window_Results(int n) {
        for (auto& o : out) o.assign(std::size_t(n), T(-1));
    }
    Axial_Window_Outputs<T> outputs() {
        return {out[1].data(), out[2].data(), out[3].data(), out[4].data(), out[5].data(), out[0].data()};
    }
};

template <class T> std::vector<T> points_of(const Window_Case& c) {
    std::vector<T> x(std::size_t(c.points));
    for (int i = 0; i < c.points; ++i) {
        const double w = c.points > 1 ? c.from + (c.to - c.from) * i / (c.points - 1) : c.from;
        x[std::size_t(i)] = T(double(c.two_theta0) + w * double(c.H));
    }
    return x;
}

template <class T> void expect_window_matches_points(const Window_Case& c) {
    Init_Profile_Constant_Tables();
    const std::vector<T> x = points_of<T>(c);
    Window_Results<T> one(c.points), window(c.points);
    Clear_Axial_Geometries();
    for (int i = 0; i < c.points; ++i) {
        const std::size_t k = std::size_t(i);
        Axial_Divergence_Profile(T(c.eta), T(c.H), T(c.a1), T(c.a2), x[k], T(c.two_theta0), one.out[1][k],
                                 one.out[2][k], one.out[3][k], one.out[4][k], one.out[5][k], one.out[0][k],
                                 c.use_asymmetry, c.sum_difference);
    }
    Clear_Axial_Geometries();
    Axial_Divergence_Profile_Window(T(c.eta), T(c.H), T(c.a1), T(c.a2), T(c.two_theta0), x.data(), c.points,
                                    window.outputs(), c.use_asymmetry, c.sum_difference);
    static const char* const names[6] = {"value", "d 2theta0", "d H", "d eta", "d a1", "d a2"};
    int differing = 0;
    for (int q = 0; q < 6; ++q)
        for (std::size_t k = 0; k < x.size(); ++k)
            if (std::bit_cast<std::array<unsigned char, sizeof(T)>>(one.out[q][k]) !=
                    std::bit_cast<std::array<unsigned char, sizeof(T)>>(window.out[q][k]) &&
                differing++ < 5)
                ADD_FAILURE() << c.name << ": " << names[q] << " at point " << k << " (2theta " << x[k]
                              << "): one point " << one.out[q][k] << ", window " << window.out[q][k];
    EXPECT_EQ(differing, 0) << c.name;
}

const std::vector<Window_Case>& cases() {
    static const std::vector<Window_Case> c = {
        {"low angle", 0.4f, 0.044f, 0.02f, 0.03f, 20.0f, true, false, -8.0f, 8.0f, 118},
        {"wide asymmetric range", 0.3f, 0.05f, 0.02f, 0.03f, 12.0f, true, false, -12.0f, 6.0f, 301},
        {"sum-difference form", 0.6f, 0.03f, 0.025f, 0.01f, 25.0f, true, true, -10.0f, 5.0f, 77},
        {"a2 below 1e-6", 0.5f, 0.04f, 0.02f, 0.0f, 15.0f, true, false, -8.0f, 8.0f, 41},
        {"equal parameters", 0.5f, 0.05f, 0.02f, 0.02f, 10.0f, true, false, -8.0f, 8.0f, 33},
        {"beyond 90 degrees", 0.2f, 0.02f, 0.02f, 0.03f, 140.0f, true, false, -6.0f, 12.0f, 54},
        {"no asymmetric range at 90 degrees", 0.4f, 0.1f, 0.02f, 0.03f, 90.0f, true, false, -8.0f, 8.0f, 65},
        {"pure Gaussian far out", 0.0f, 0.05f, 0.02f, 0.03f, 20.0f, true, false, -40.0f, 40.0f, 203},
        {"pure Lorentzian", 1.0f, 0.05f, 0.02f, 0.03f, 20.0f, true, false, -8.0f, 8.0f, 29},
        {"without asymmetry", 0.4f, 0.07f, 0.02f, 0.03f, 60.0f, false, false, -10.0f, 10.0f, 187},
        {"without asymmetry, cut-off", 0.0f, 0.07f, 0.02f, 0.03f, 60.0f, false, false, -7.0f, 7.0f, 131},
        {"one point", 0.4f, 0.044f, 0.02f, 0.03f, 20.0f, true, false, -0.5f, -0.5f, 1},
    };
    return c;
}

}  // namespace

TEST(ProfileAxialWindow, SinglePrecisionWindowGivesTheOnePointBits) {
    for (const Window_Case& c : cases()) expect_window_matches_points<float>(c);
}

TEST(ProfileAxialWindow, DoublePrecisionWindowGivesTheOnePointBits) {
    for (const Window_Case& c : cases()) expect_window_matches_points<double>(c);
}

// The window takes the peak's geometry from the cache as the first one-point call would: a
// peak whose key lies within 1e-6 of a cached one is evaluated with the cached geometry.
TEST(ProfileAxialWindow, WindowUsesTheCachedGeometry) {
    Init_Profile_Constant_Tables();
    Clear_Axial_Geometries();
    const float x[3] = {19.95f, 19.99f, 20.01f};
    float d[5], first[3];
    for (int i = 0; i < 3; ++i)
        Axial_Divergence_Profile(0.4f, 0.044f, 0.02f, 0.03f, x[i], 20.0f, d[0], d[1], d[2], d[3], d[4], first[i], true,
                                 false);
    const Axial_Geometry<float> cached = Last_Axial_Geometry_Single();
    std::array<std::array<float, 3>, 6> w{};
    Axial_Divergence_Profile_Window(0.4f, 0.044f, 0.02f + 5e-7f, 0.03f, 20.0f, x, 3,
                                    {w[1].data(), w[2].data(), w[3].data(), w[4].data(), w[5].data(), w[0].data()},
                                    true, false);
    EXPECT_EQ(Last_Axial_Geometry_Single().key_a1, cached.key_a1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w[0][std::size_t(i)], first[i]);
}

// The window's values alone (the kernels without the derivatives) are the full window's values
// bit for bit in every case, and so the one-point routine's; a geometry found in the cache
// serves them as it serves the full window.
TEST(ProfileAxialWindow, ValuesAloneAreTheWindowsValues) {
    Init_Profile_Constant_Tables();
    for (const Window_Case& c : cases()) {
        const std::vector<float> x = points_of<float>(c);
        Window_Results<float> window(c.points);
        std::vector<float> values(std::size_t(c.points), -1.0f);
        Clear_Axial_Geometries();
        Axial_Divergence_Profile_Window(c.eta, c.H, c.a1, c.a2, c.two_theta0, x.data(), c.points, window.outputs(),
                                        c.use_asymmetry, c.sum_difference);
        Axial_Divergence_Profile_Window_Values(c.eta, c.H, c.a1, c.a2, c.two_theta0, x.data(), c.points, values.data(),
                                               c.use_asymmetry, c.sum_difference);
        for (std::size_t k = 0; k < x.size(); ++k)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(values[k]), std::bit_cast<std::uint32_t>(window.out[0][k]))
                << c.name << ": value at point " << k << " (2theta " << x[k] << "): values alone " << values[k]
                << ", window " << window.out[0][k];
    }
}

// Under every compiled instruction set the processor has (other vector widths: other splits
// into whole vectors and a padded last one) the window, full and values alone, still gives the
// one-point routine's bits.
TEST(ProfileAxialWindow, EveryInstructionSetGivesTheOnePointBits) {
    std::string tried;
    for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        tried += std::string(tried.empty() ? "" : " ") + hwy::TargetName(target);
        SCOPED_TRACE(hwy::TargetName(target));
        for (const Window_Case& c : cases()) {
            expect_window_matches_points<float>(c);
            const std::vector<float> x = points_of<float>(c);
            std::vector<float> one(x.size()), values(x.size(), -1.0f);
            float d[5];
            Clear_Axial_Geometries();
            for (std::size_t k = 0; k < x.size(); ++k)
                Axial_Divergence_Profile(c.eta, c.H, c.a1, c.a2, x[k], c.two_theta0, d[0], d[1], d[2], d[3], d[4],
                                         one[k], c.use_asymmetry, c.sum_difference);
            Clear_Axial_Geometries();
            Axial_Divergence_Profile_Window_Values(c.eta, c.H, c.a1, c.a2, c.two_theta0, x.data(), c.points,
                                                   values.data(), c.use_asymmetry, c.sum_difference);
            for (std::size_t k = 0; k < x.size(); ++k)
                ASSERT_EQ(std::bit_cast<std::uint32_t>(values[k]), std::bit_cast<std::uint32_t>(one[k]))
                    << c.name << ": value alone at point " << k;
        }
    }
    hwy::SetSupportedTargetsForTest(0);
    RecordProperty("instruction_sets", tried);
    EXPECT_FALSE(tried.empty());
}

// The Gaussian's cut-off at six widths, at the floats on either side of it, for widths from
// subnormal to near the largest float: the window (which tests it without dividing) gives the
// one-point routine's bits, and the points really straddle the cut-off.
TEST(ProfileAxialWindow, CutOffAtSixWidthsIsTheOnePointRoutines) {
    for (const float H : {0.044f, 0.07f, 1.0e-3f, 3.0f, 1.0e-40f, 1.0e30f, 5.0e37f}) {
        std::vector<float> x;
        const float edge = float(6.0 * double(H));
        for (const float sign : {1.0f, -1.0f}) {
            float f = edge;
            for (int k = 0; k < 8; ++k) f = std::nextafter(f, 0.0f);
            for (int k = 0; k < 17; ++k, f = std::nextafter(f, HUGE_VALF)) x.push_back(sign * f);
        }
        int beyond = 0;
        for (const float xi : x) beyond += std::abs(xi) / H > 6.0f;
        EXPECT_GT(beyond, 0) << "H " << H;
        EXPECT_LT(beyond, int(x.size())) << "H " << H;
        for (const float eta : {0.0f, 0.5f}) {
            Window_Results<float> one(int(x.size())), window(int(x.size()));
            for (std::size_t k = 0; k < x.size(); ++k)
                Axial_Divergence_Profile(eta, H, 0.02f, 0.03f, x[k], 0.0f, one.out[1][k], one.out[2][k],
                                         one.out[3][k], one.out[4][k], one.out[5][k], one.out[0][k], false, false);
            Axial_Divergence_Profile_Window(eta, H, 0.02f, 0.03f, 0.0f, x.data(), int(x.size()), window.outputs(),
                                            false, false);
            for (int q = 0; q < 6; ++q)
                for (std::size_t k = 0; k < x.size(); ++k)
                    ASSERT_EQ(std::bit_cast<std::uint32_t>(one.out[q][k]), std::bit_cast<std::uint32_t>(window.out[q][k]))
                        << "H " << H << ", eta " << eta << ", output " << q << " at " << x[k];
        }
    }
}
