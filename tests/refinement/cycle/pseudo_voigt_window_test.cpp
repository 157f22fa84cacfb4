// The pseudo-Voigt window kernel against the point routine's terms, one point at a time, on a
// table of widths, mixings, asymmetries and window lengths; and the same bits from every
// instruction set the processor runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hwy/targets.h"
#include "refinement/cycle/profile_functions.hpp"
#include "tests/refinement/cycle/pseudo_voigt_point_terms.hpp"

namespace {

using namespace Refinement_Cycle;
using Pseudo_Voigt_Reference::Point_Terms;

struct Window_Case {
    const char* name;
    float H, eta, xi;
    bool asymmetric;
    float asy[4];
    float two_theta;   // degrees, for tan(theta) and tan(2theta)
    float reach;       // the window spans +-reach widths
    int points;
};

// Widths from narrow to broad, pure Gaussian to pure Lorentzian; asymmetry off, moderate, and
// strong enough at a low angle that 1 - S falls to or below 0 near the peak (the floor); the
// windows reach far enough that the Gaussian underflows into and past the subnormal range; the
// lengths leave a partial vector at the end, and one window is shorter than any vector.
const Window_Case cases[] = {
    {"gauss_narrow", 0.02f, 0.0f, 0.0f, false, {}, 30.0f, 8.0f, 37},
    {"mixed", 0.1f, 0.35f, 0.2f, false, {}, 45.0f, 8.0f, 61},
    {"lorentz_broad", 0.6f, 1.0f, 0.0f, false, {}, 120.0f, 20.0f, 101},
    {"gauss_far_tails", 0.05f, 0.0f, 0.0f, false, {}, 60.0f, 7.0f, 203},
    {"asymmetric", 0.08f, 0.5f, 0.1f, true, {0.05f, -0.01f, 0.02f, 0.003f}, 12.0f, 6.0f, 77},
    {"asymmetric_high_angle", 0.3f, 0.2f, 0.0f, true, {-0.2f, 0.05f, 0.1f, -0.02f}, 150.0f, 9.0f, 45},
    {"asymmetry_floored", 0.1f, 0.6f, 0.0f, true, {0.4f, 0.1f, 0.2f, 0.05f}, 8.0f, 5.0f, 41},
    {"short_window", 0.1f, 0.3f, 0.0f, true, {0.05f, 0.0f, 0.0f, 0.0f}, 20.0f, 1.0f, 3},
    {"single_point", 0.1f, 0.3f, 0.0f, false, {}, 20.0f, 0.0f, 1},
};

struct Window {
    Pseudo_Voigt_Window_Inputs in;
    float tan_theta = 0, tan_2theta = 0;
    std::vector<float> delta;
};

Window make_window(const Window_Case& c) {
    Window w;
    w.in.H = c.H;
    w.in.Eta = c.eta;
    w.in.Xi = c.xi;
    w.in.Asymmetric = c.asymmetric;
    w.in.Asy1 = c.asy[0];
    w.in.Asy2 = c.asy[1];
    w.in.Asy3 = c.asy[2];
    w.in.Asy4 = c.asy[3];
    const float theta = 0.5f * c.two_theta * 0.017453292f;
    w.tan_theta = std::tan(theta);
    w.tan_2theta = std::tan(2.0f * theta);
    w.in.Inv_Tan_Theta = w.tan_theta != 0.0f ? 1.0f / w.tan_theta : 0.0f;
    w.in.Inv_Tan_2Theta = w.tan_2theta != 0.0f ? 1.0f / w.tan_2theta : 0.0f;
    // points off the peak's centre by a third of a step, so that no point is exactly at it
    // except in the one-point window
    const int n = c.points;
    for (int i = 0; i < n; ++i) {
        const float t = n > 1 ? -c.reach + 2.0f * c.reach * (float(i) + 0.33f) / float(n - 1) : 0.0f;
        w.delta.push_back(t * c.H);
    }
    return w;
}

struct Window_Terms {
    std::vector<float> v[7];
    explicit Window_Terms(std::size_t n) {
        for (auto& a : v) a.assign(n, -7.0f);
    }
    Pseudo_Voigt_Window_Outputs outputs() {
        return {v[0].data(), v[1].data(), v[2].data(), v[3].data(), v[4].data(), v[5].data(), v[6].data()};
    }
};

Window_Terms kernel_terms(const Window& w) {
    Window_Terms k(w.delta.size());
    Pseudo_Voigt_Window(w.delta.data(), int(w.delta.size()), w.in, k.outputs());
    return k;
}

float term(const Point_Terms& t, int q) {
    const float all[7] = {t.Omega, t.A, t.G_Position, t.G_Width, t.E_Eta, t.Fa_A, t.Fb_A};
    return all[q];
}

const char* const term_names[7] = {"Omega", "A", "G_Position", "G_Width", "E_Eta", "Fa_A", "Fb_A"};

// The kernel's terms equal the point routine's to its rounding (8 units in the last place at
// most; the largest differences are recorded as test properties). The profile value and the
// asymmetry factor are compared point by point (relative to the value, or to the smallest
// normal float in the subnormal tail); the chain factors, which pass through 0 and come out of
// differences, relative to the largest of that factor over the window, the scale on which
// they enter the window's sums.
TEST(Pseudo_Voigt_Window, EqualsThePointRoutineOnATableOfWindows) {
    double largest[7] = {};
    int floored = 0;
    for (const Window_Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Window w = make_window(c);
        const Window_Terms k = kernel_terms(w);
        const auto pp = Pseudo_Voigt_Reference::Asymmetry_Record(w.in);
        Profile_Work_State st;
        std::vector<Point_Terms> s;
        for (float d : w.delta) s.push_back(Pseudo_Voigt_Reference::Scalar_Point(d, w.in, pp, w.tan_theta, w.tan_2theta, st));
        for (int q = 0; q < 7; ++q) {
            float scale = 0.0f;
            for (const Point_Terms& t : s)
                if (std::isfinite(term(t, q))) scale = std::max(scale, std::abs(term(t, q)));
            for (std::size_t i = 0; i < s.size(); ++i) {
                const float ref = term(s[i], q);
                // Every term is finite, also where a pure Gaussian's PV is subnormal (z between
                // 5.6 and 6.1), where d ln PV / d eta once overflowed and xi times it gave NaN.
                ASSERT_TRUE(std::isfinite(ref)) << term_names[q] << " at point " << i << " (delta " << w.delta[i] << ")";
                ASSERT_TRUE(std::isfinite(k.v[q][i])) << term_names[q] << " of the kernel at point " << i;
                const double denominator = q <= 1 ? std::max(std::abs(ref), FLT_MIN) : std::max(scale, FLT_MIN);
                const double rel = std::abs(double(k.v[q][i]) - double(ref)) / denominator;
                largest[q] = std::max(largest[q], rel);
                EXPECT_LE(rel, 8 * FLT_EPSILON) << term_names[q] << " at point " << i << " (delta " << w.delta[i]
                                       << "): kernel " << k.v[q][i] << ", point routine " << ref;
            }
        }
        for (const Point_Terms& t : s) floored += t.A == 1.0e-4f;
    }
    EXPECT_GT(floored, 0) << "the table no longer reaches the asymmetry's floor";
    for (int q = 0; q < 7; ++q) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3g", largest[q]);
        RecordProperty(std::string("largest_relative_difference_") + term_names[q], text);
    }
}

// The kernel's terms are the point routine's bits, on the table and on a dense sweep of
// every case's window (so that every rounding of the exponential's argument and of the
// quotients is met many times).
TEST(Pseudo_Voigt_Window, IsThePointRoutineBitForBit) {
    for (const Window_Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int points : {c.points, 4001}) {
            Window_Case dense = c;
            dense.points = c.points > 1 ? points : 1;
            const Window w = make_window(dense);
            const Window_Terms k = kernel_terms(w);
            const auto pp = Pseudo_Voigt_Reference::Asymmetry_Record(w.in);
            Profile_Work_State st;
            for (std::size_t i = 0; i < w.delta.size(); ++i) {
                const Point_Terms t =
                    Pseudo_Voigt_Reference::Scalar_Point(w.delta[i], w.in, pp, w.tan_theta, w.tan_2theta, st);
                for (int q = 0; q < 7; ++q) {
                    const float ref = term(t, q);
                    ASSERT_EQ(0, std::memcmp(&ref, &k.v[q][i], sizeof(float)))
                        << term_names[q] << " at point " << i << " of " << w.delta.size() << " (delta " << w.delta[i]
                        << "): kernel " << k.v[q][i] << ", point routine " << ref;
                }
            }
        }
    }
}

// Every compiled instruction set the processor has gives the same bits as the baseline.
TEST(Pseudo_Voigt_Window, SameBitsOnEveryInstructionSet) {
    std::vector<Window> windows;
    for (const Window_Case& c : cases) windows.push_back(make_window(c));
    std::vector<Window_Terms> first;
    std::string tried;
    const std::vector<int64_t> targets = hwy::SupportedAndGeneratedTargets();
    for (int64_t target : targets) {
        hwy::SetSupportedTargetsForTest(target);
        tried += std::string(tried.empty() ? "" : " ") + hwy::TargetName(target);
        for (std::size_t j = 0; j < windows.size(); ++j) {
            Window_Terms k = kernel_terms(windows[j]);
            if (first.size() <= j) {
                first.push_back(std::move(k));
                continue;
            }
            for (int q = 0; q < 7; ++q)
                EXPECT_EQ(0, std::memcmp(k.v[q].data(), first[j].v[q].data(), k.v[q].size() * sizeof(float)))
                    << term_names[q] << " of " << cases[j].name << " under " << hwy::TargetName(target);
        }
    }
    hwy::SetSupportedTargetsForTest(0);
    RecordProperty("instruction_sets", tried);
    EXPECT_FALSE(targets.empty());
}

// An empty window writes nothing.
TEST(Pseudo_Voigt_Window, EmptyWindowWritesNothing) {
    Window_Terms k(4);
    Pseudo_Voigt_Window_Inputs in;
    const float delta[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    Pseudo_Voigt_Window(delta, 0, in, k.outputs());
    for (const auto& a : k.v)
        for (float x : a) EXPECT_EQ(x, -7.0f);
}

}  // namespace
