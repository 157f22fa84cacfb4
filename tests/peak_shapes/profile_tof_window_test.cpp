// The back-to-back exponential profile of one peak over a window of points: every output equals,
// bit for bit, what the single-precision one-point routine gives at that point, on windows
// about the centre, in the far tails (where the Gaussian factor and the erfc products underflow
// to 0 and the derivatives are cut off), for extreme rise and decay rates, with and without the
// Lorentzian part (eta 0 and 1), for windows of any length (partial vectors), and on every
// instruction set the processor has; the values-only entry gives the same values.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hwy/targets.h"
#include "library/peak_shapes/profile_functions.hpp"

using namespace LTMD_Profile_Functions;

namespace {

struct Window_Case {
    const char* name;
    float alpha, beta, H, eta;
    bool lorentzian;
    float from, to;  // the window, in widths about the peak
    int points;
};

const Window_Case cases[] = {
    {"centre", 0.4f, 0.05f, 30.0f, 0.0f, false, -3.0f, 3.0f, 37},
    {"far tails", 0.4f, 0.05f, 30.0f, 0.0f, false, -60.0f, 90.0f, 301},
    {"narrow peak, far tails", 0.6f, 0.1f, 0.5f, 0.0f, false, -400.0f, 400.0f, 203},
    {"sharp rise, slow decay", 50.0f, 0.001f, 12.0f, 0.0f, false, -20.0f, 200.0f, 121},
    {"slow rise, sharp decay", 0.001f, 5.0f, 12.0f, 0.0f, false, -200.0f, 20.0f, 121},
    {"both rates extreme", 200.0f, 300.0f, 2.0f, 0.0f, false, -5.0f, 5.0f, 64},
    {"one point", 0.3f, 0.04f, 20.0f, 0.0f, false, 0.25f, 0.25f, 1},
    {"partial vector", 0.3f, 0.04f, 20.0f, 0.0f, false, -1.0f, 1.0f, 3},
    {"Lorentzian part, eta 0", 0.4f, 0.05f, 30.0f, 0.0f, true, -10.0f, 10.0f, 41},
    {"Lorentzian part, eta 1", 0.4f, 0.05f, 30.0f, 1.0f, true, -10.0f, 10.0f, 41},
    {"Lorentzian part, eta 0.4", 0.4f, 0.05f, 30.0f, 0.4f, true, -50.0f, 50.0f, 33},
};

// Value and the derivatives with respect to alpha, beta, delta, H and eta, by point.
struct Results {
    std::array<std::vector<float>, 6> out;
    explicit Results(int n) {
        for (auto& o : out) o.assign(std::size_t(n), -1.0f);
    }
    Tof_Window_Outputs outputs() {
        return {out[0].data(), out[1].data(), out[2].data(), out[3].data(), out[4].data(), out[5].data()};
    }
};
constexpr const char* output_names[6] = {"value", "d/dalpha", "d/dbeta", "d/ddelta", "d/dH", "d/deta"};

std::vector<float> deltas_of(const Window_Case& c) {
    std::vector<float> x(std::size_t(c.points));
    for (int i = 0; i < c.points; ++i) {
        const double w = c.points > 1 ? c.from + (c.to - c.from) * i / (c.points - 1) : c.from;
        x[std::size_t(i)] = float(w * double(c.H));
    }
    return x;
}

Results point_results(const Window_Case& c, const std::vector<float>& delta) {
    Results r(c.points);
    Tof_Lorentzian_Active = c.lorentzian;
    for (std::size_t j = 0; j < delta.size(); ++j) {
        std::array<float, 6> g{};
        Tof_BackToBack_Gauss(delta[j], c.alpha, c.beta, c.H, c.eta, r.out[0][j], &g);
        r.out[1][j] = g[0], r.out[2][j] = g[1], r.out[3][j] = g[2], r.out[4][j] = g[4], r.out[5][j] = g[5];
    }
    Tof_Lorentzian_Active = false;
    return r;
}

Results window_results(const Window_Case& c, const std::vector<float>& delta) {
    Results r(c.points);
    Tof_BackToBack_Gauss_Window(delta.data(), c.points, c.alpha, c.beta, c.H, c.eta, c.lorentzian, r.outputs());
    return r;
}

// Every output of every point of every case as the one-point routine gives it; returns the
// number of points whose value is 0 and whose derivatives are cut off, so that the cases are
// seen to reach the underflow.
int expect_cases_match(const std::string& where) {
    int cut_off = 0;
    for (const Window_Case& c : cases) {
        const std::vector<float> delta = deltas_of(c);
        const Results one = point_results(c, delta), window = window_results(c, delta);
        for (int q = 0; q < 6; ++q)
            for (std::size_t j = 0; j < delta.size(); ++j) {
                if (std::memcmp(&one.out[q][j], &window.out[q][j], sizeof(float)) == 0) continue;
                ADD_FAILURE() << output_names[q] << " of " << c.name << " at delta " << delta[j] << where
                              << ": window " << window.out[q][j] << ", point " << one.out[q][j];
                return cut_off;
            }
        // the values-only entry gives the same values
        std::vector<float> values(delta.size(), -1.0f);
        Tof_BackToBack_Gauss_Window_Values(delta.data(), c.points, c.alpha, c.beta, c.H, c.eta, c.lorentzian,
                                           values.data());
        for (std::size_t j = 0; j < delta.size(); ++j)
            if (std::memcmp(&one.out[0][j], &values[j], sizeof(float)) != 0) {
                ADD_FAILURE() << "value alone of " << c.name << " at delta " << delta[j] << where << ": window "
                              << values[j] << ", point " << one.out[0][j];
                return cut_off;
            }
        for (std::size_t j = 0; j < delta.size(); ++j)
            if (one.out[0][j] == 0.0f && one.out[1][j] == 0.0f) ++cut_off;
    }
    return cut_off;
}

TEST(Tof_BackToBack_Window, EveryPointAsTheOnePointRoutine) {
    EXPECT_GT(expect_cases_match(""), 0);
    RecordProperty("vector_exponential", Tof_Window_Vector_Exp() ? "yes" : "no");
}

// The window leaves the module's Lorentzian flag as the caller set it.
TEST(Tof_BackToBack_Window, KeepsTheLorentzianFlag) {
    const std::vector<float> delta = {-10.0f, 0.0f, 10.0f};
    Results r(3);
    for (bool before : {false, true})
        for (bool lorentzian : {false, true}) {
            Tof_Lorentzian_Active = before;
            Tof_BackToBack_Gauss_Window(delta.data(), 3, 0.4f, 0.05f, 30.0f, 0.3f, lorentzian, r.outputs());
            EXPECT_EQ(before, Tof_Lorentzian_Active);
        }
    Tof_Lorentzian_Active = false;
}

// Every compiled instruction set the processor has gives the one-point routine's bits, with its
// vector exponential where it reproduces std::exp and without it where it does not.
TEST(Tof_BackToBack_Window, SameBitsOnEveryInstructionSet) {
    std::string tried;
    const std::vector<int64_t> targets = hwy::SupportedAndGeneratedTargets();
    for (int64_t target : targets) {
        hwy::SetSupportedTargetsForTest(target);
        tried += std::string(tried.empty() ? "" : " ") + hwy::TargetName(target) +
                 (Tof_Window_Vector_Exp() ? "(vector exp)" : "(std::exp)");
        expect_cases_match(std::string(" under ") + hwy::TargetName(target));
    }
    hwy::SetSupportedTargetsForTest(0);
    RecordProperty("instruction_sets", tried);
    std::printf("instruction sets: %s\n", tried.c_str());
    EXPECT_FALSE(targets.empty());
}

}  // namespace
