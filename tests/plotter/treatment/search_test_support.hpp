// Support of the search tests: synthetic patterns of known peaks on a known background, and a
// fixture that runs each test in its own empty folder with the search settings at their start.
#pragma once

#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/treatment/peak_search.hpp"
#include "plotter/treatment/peak_search_part.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace Search_Test {

namespace fs = std::filesystem;

// A peak of the given height and full width at half maximum; eta 0 Gaussian, 1 Lorentzian.
struct Known_Peak {
    double x, height, fwhm, eta = 0.0;
};

inline double Peak_Value(const Known_Peak& p, double x) {
    const double t = (x - p.x) / p.fwhm;
    const double gauss = std::exp(-4.0 * std::log(2.0) * t * t);
    const double lorentz = 1.0 / (1.0 + 4.0 * t * t);
    return p.height * (p.eta * lorentz + (1.0 - p.eta) * gauss);
}

using Background_Law = std::function<double(double)>;

// Points from x0 to x1 (inclusive) with the step: the background plus the peaks.
inline Plotter::Diffraction_Pattern Pattern(double x0, double x1, double step, const std::vector<Known_Peak>& peaks,
                                            const Background_Law& background) {
    Plotter::Diffraction_Pattern p;
    const int n = static_cast<int>(std::lround((x1 - x0) / step)) + 1;
    for (int i = 0; i < n; ++i) {
        const double x = x0 + i * step;
        double y = background(x);
        for (const Known_Peak& k : peaks) y += Peak_Value(k, x);
        p.X.push_back(static_cast<float>(x));
        p.Y.push_back(static_cast<float>(y));
    }
    p.Point_Count = n;
    p.X_Allocated = p.Y_Allocated = true;
    p.Scattering_Variable = "2theta";
    p.File_Path = "/data/run/";
    p.File_Name = "synthetic.dat";
    p.Instrument = " 10  - XYSIGMA";
    p.X_Min = p.X.front();
    p.X_Max = p.X.back();
    return p;
}

inline std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Each test in an empty folder of its own (the search writes into the current folder).
class Search_Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = fs::current_path();
        folder_ = fs::temp_directory_path() /
                  ("se_search_" + std::to_string(::getpid()) + "_" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::current_path(folder_);
        Plotter::Reset_Plotter_State();
        Plotter::Peak_Search::Reset_Search_Settings();
        Plotter::Peak_Search::Search_Part().Search_Error = false;
        Plotter::Peak_Search::Search_Part().Search_Message.clear();
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(folder_);
        Plotter::Peak_Search::Reset_Search_Settings();
    }
    fs::path folder_, previous_;
};

}  // namespace Search_Test
