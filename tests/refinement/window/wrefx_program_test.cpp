// The built window program. Without a display it says that it needs one and runs nothing; under
// a private X display the stop-request file ends a job early. (What its window shows:
// wrefx_screen_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/xvfb_display.hpp"

namespace {

namespace fs = std::filesystem;

void Copy_Example() {
    for (const char* name : {"pbso4.rcf", "pbso4.dat"}) fs::copy_file(fs::path(REFINORA_EXAMPLES) / name, name);
}

// Without a display the program says that it needs one and ends at once: the job named on
// the command line is not run.
TEST(Wrefx_Program, WithoutADisplayItSaysSoAndRunsNoJob) {
    test_support::Scratch_Directory dir("wrefx_program", true);
    Copy_Example();
    const std::vector<std::string> environment = test_support::Environment_With(
        {{"HOME", dir.path().string()}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
         {"QT_QPA_PLATFORM", std::nullopt}, {"REFINORA", std::nullopt}});
    test_support::Running_Program program(WREFX_PROGRAM, {"pbso4.rcf"}, environment);
    EXPECT_EQ(program.Wait_For_End(std::chrono::seconds(60)), 1);
    EXPECT_EQ(test_support::Read_File("stderr.txt"), "wrefx needs a display: set DISPLAY, or run it under xvfb-run\n");
    EXPECT_EQ(test_support::Read_File("stdout.txt"), "");
    EXPECT_FALSE(fs::exists("pbso4.out"));
    EXPECT_FALSE(fs::exists(".refinora_dir"));
}

// The program on a private X display with the job of the command line, until its screenshot
// (saved once the job has ended) is there; empty when it could not be run there.
std::string Run_On_Display(const test_support::Xvfb_Display& display, const fs::path& dir, const fs::path& shot) {
    test_support::Running_Program program(WREFX_PROGRAM, {"pbso4.rcf"},
                                          test_support::Environment_With({{"HOME", dir.string()},
                                                                          {"DISPLAY", display.Name()},
                                                                          {"QT_QPA_PLATFORM", std::string("xcb")},
                                                                          {"WAYLAND_DISPLAY", std::nullopt},
                                                                          {"REFINORA", std::nullopt},
                                                                          {"REFINORA_SCREENSHOT", shot.string()}}));
    if (!program.Started()) return "the program did not start";
    if (!program.Wait_For_File(shot, std::chrono::seconds(120)))
        return "no screenshot; standard error: " + test_support::Read_File("stderr.txt");
    program.Stop();
    return {};
}

TEST(Wrefx_Program, TheFinishRequestOfTheStopFileEndsTheJobAfterTheCurrentCycleWithItsFiles) {
    test_support::Xvfb_Display display;
    if (!display.Running()) GTEST_SKIP() << display.Problem();
    test_support::Scratch_Directory dir("wrefx_stop_file", true);
    Copy_Example();
    // Ls2 of pattern 1 becomes -4: the cycles read the stop-request file.
    std::vector<std::string> lines = test_support::Read_Lines("pbso4.rcf");
    bool changed = false;
    const auto words = [](const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> w;
        for (std::string f; in >> f;) w.push_back(f);
        return w;
    };
    for (std::size_t k = 0; k + 1 < lines.size() && !changed; ++k) {
        if (lines[k].rfind("!Ipr", 0) != 0) continue;
        const std::vector<std::string> heading = words(lines[k].substr(1));
        const auto column = std::find(heading.begin(), heading.end(), "Ls2");
        ASSERT_NE(column, heading.end());
        std::vector<std::string> fields = words(lines[k + 1]);
        ASSERT_GT(fields.size(), std::size_t(column - heading.begin()));
        fields[std::size_t(column - heading.begin())] = "-4";
        std::string line;
        for (const std::string& f : fields) line += "   " + f;
        lines[k + 1] = line;
        changed = true;
    }
    ASSERT_TRUE(changed);
    {
        std::ofstream out("pbso4.rcf", std::ios::trunc);
        for (const std::string& l : lines) out << l << '\n';
    }
    // REFINORA unset: the file is read in the working directory.
    std::ofstream("refinora.tmp") << "  REFINORA FINISH REQUIRED\n";

    const std::string problem = Run_On_Display(display, dir.path(), dir.path() / "shot.png");
    ASSERT_EQ(problem, "");
    // Ended after the first cycle, far from the fit that the example converges to in five
    // (Bragg R-factor 0.36), and finished with the final calculations and their output.
    const std::string summary = test_support::Read_File("pbso4.sum");
    const std::string listing = test_support::Read_File("pbso4.out");
    EXPECT_EQ(listing.find("Convergence reached"), std::string::npos);
    const std::size_t bragg = summary.find("=> Bragg R-factor:");
    ASSERT_NE(bragg, std::string::npos) << summary;
    EXPECT_GT(std::stod(summary.substr(bragg + 18, 8)), 2.0) << summary.substr(bragg, 60);
    EXPECT_NE(summary.find("Run finished at:"), std::string::npos);
    EXPECT_NE(listing.find("CPU Time:"), std::string::npos);
    EXPECT_TRUE(fs::exists("refinora.tmp")) << "the request stays";
}

}  // namespace
