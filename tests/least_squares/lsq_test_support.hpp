// Shared pieces of the least-squares tests: a multi-peak Gaussian model with its derivatives,
// a Poisson-noisy synthetic pattern, listings captured through a file unit.
#pragma once

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "library/least_squares/lsq.hpp"
#include "library/maths/error_pair.hpp"
#include "platform/runtime/units.hpp"

namespace lsq_test {

// Background b0 + sum of Gaussians of height h, centre c and full width f: parameters
// (b0, h1, c1, f1, h2, c2, f2, ...).
inline float Peaks(float x, std::span<const float> p, float* d) {
    constexpr float k = 2.7725887f;  // 4 ln 2
    float y = p[0];
    if (d) d[0] = 1.0f;
    for (std::size_t j = 1; j + 2 < p.size(); j += 3) {
        const float h = p[j], c = p[j + 1], f = p[j + 2];
        const float u = (x - c) / f;
        const float g = std::exp(-k * u * u);
        y += h * g;
        if (d) {
            d[j] = g;
            d[j + 1] = h * g * 2.0f * k * u / f;
            d[j + 2] = h * g * 2.0f * k * u * u / f;
        }
    }
    return y;
}

struct Pattern {
    std::vector<float> x, y, w, yc;
};

// One peak on a background, and a start far from it (the background two thirds low), for the
// fits with the divergence guard: background, height, centre, FWHM.
inline const std::vector<float> Far_Start_Truth = {5.0f, 100.0f, 10.3f, 2.9f};
inline const std::vector<float> Far_Start_Values = {3.0f, 80.0f, 10.0f, 3.5f};
inline const std::vector<std::string> Far_Start_Names = {"Bkg", "Height", "Centre", "FWHM"};

// Poisson counts of the model on npoints from x0 with step dx, weights 1/max(y, 1).
inline Pattern Synthetic_Pattern(std::span<const float> truth, int npoints, float x0, float dx, unsigned seed) {
    Pattern p;
    std::mt19937 gen(seed);
    for (int i = 0; i < npoints; ++i) {
        const float x = x0 + dx * float(i);
        const float mean = Peaks(x, truth, nullptr);
        std::poisson_distribution<int> poisson(mean);
        const float y = float(poisson(gen));
        p.x.push_back(x);
        p.y.push_back(y);
        p.w.push_back(1.0f / std::max(y, 1.0f));
    }
    p.yc.assign(p.x.size(), 0.0f);
    return p;
}

// A file unit on a fresh file of the test's temporary directory; Text() closes it and reads it.
struct Listing {
    std::string path;
    int unit;
    explicit Listing(const std::string& name, int u = 41) : unit(u) {
        path = (std::filesystem::temp_directory_path() / ("lsq_" + name + "_" + std::to_string(::getpid()) + ".txt")).string();
        runtime::Close(unit);
        runtime::Open(unit, path, {runtime::Status::Replace, runtime::Access::Write});
    }
    std::string Text() {
        runtime::Close(unit);
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    ~Listing() {
        runtime::Close(unit);
        std::filesystem::remove(path);
    }
};

inline void Reset_LSQ_Error() {
    LTMD_Error_Pairs::Clear_Error_Pair(LTMD_Least_Squares::LSQ_Error_Flag, LTMD_Least_Squares::LSQ_Error_Message);
}

}  // namespace lsq_test
