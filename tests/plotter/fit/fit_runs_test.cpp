// The calls of the Marquardt fit that both peak fits make: a fit whose minimum moves on every
// pass never settles, and with every question answered Yes the calls still end after
// Max_Fit_Calls, saying so, with one report section per call.
#include "plotter/fit/peak_fitting.hpp"

#include "library/messages/messages.hpp"
#include "platform/runtime/whole_file.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace Plotter;
namespace fs = std::filesystem;

TEST(FitRuns, AFitThatNeverSettlesEndsAfterTheLastCallAllowed) {
    LTMD_Messages::Reset_Headless_Messages();
    LTMD_Messages::Headless_Screen_Unit = 0;
    // y = a: one free parameter whose target moves by one on every pass over the points.
    static int passes = 0;
    passes = 0;
    const LTMD_Least_Squares::Marquardt_Model_Routine model = [](int point, float, float& y, std::span<const float> a,
                                                                 float* d) {
        if (point == 1) ++passes;
        y = a[0] - float(passes);
        if (d) d[0] = 1.0f;
    };
    Fit_Window window;
    for (int i = 0; i < 10; ++i) {
        window.x.push_back(float(i));
        window.y.push_back(5.0f);
        window.w.push_back(1.0f);
    }
    window.yc.assign(10, 0.0f);
    LTMD_Least_Squares::Fit_State_Type state;
    state.param_count = 1;
    state.codes[0] = 1;
    state.names[0] = "a";
    LTMD_Least_Squares::Fit_Conditions_Type conditions;
    conditions.max_cycles = 1;
    float chi2 = 0.0f;

    const fs::path report = fs::temp_directory_path() / ("fit_runs_" + std::to_string(::getpid()) + ".out");
    runtime::Whole_File out;
    ASSERT_TRUE(out.Open(report.string()));
    // Headless, every question takes its default (Yes); a No after that many stops a loop.
    for (int i = 0; i < 3 * Max_Fit_Calls; ++i) LTMD_Messages::Scripted_Answers.push_back(LTMD_Messages::Exit_Yes);
    LTMD_Messages::Scripted_Answers.push_back(LTMD_Messages::Exit_No);
    const Fit_Run_End end = Run_Fit_Calls(model, window, conditions, state, out.Unit(), chi2);
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(end, Fit_Run_End::Call_Limit);

    const auto& boxes = LTMD_Messages::Recorded_Boxes;
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(),
                            [](const auto& b) { return b.kind == LTMD_Messages::Box_Kind::Question; }),
              Max_Fit_Calls - 1);
    EXPECT_EQ(boxes.back().text, "The fit stopped after " + std::to_string(Max_Fit_Calls) + " calls without convergence.");
    std::ifstream in(report);
    int sections = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find(" => Marquardt Least Squares Fitting for") != std::string::npos) ++sections;
    EXPECT_EQ(sections, Max_Fit_Calls);
    fs::remove(report);
}

}  // namespace
