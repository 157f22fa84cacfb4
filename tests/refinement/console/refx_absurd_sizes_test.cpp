// The built console program given sizes far beyond what a run can hold: a declared count of
// refined parameters (or one below zero), dimension limits, an answer at the prompt and the last number of a
// sequential series. Each is refused (well before the runaway guard) with a message naming the
// input, the limit and the size, exit status 1, a few hundred megabytes of memory at most and no
// large file.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/runaway_limit.hpp"

namespace {

namespace fs = std::filesystem;

// The example's control file with its count of refined parameters replaced.
void Write_Control_File(const std::string& count) {
    std::string text = test_support::Read_File(fs::path(REFX_EXAMPLES) / "pbso4.rcf");
    const std::string line = "   22    !Number of refined parameters";
    const std::size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, line.size(), count + "    !Number of refined parameters");
    std::ofstream("pbso4.rcf", std::ios::binary) << text;
}

// The corundum example as pbso4.rcf with its phase's count of special reflections replaced.
void Write_Special_Reflection_Count(const std::string& count) {
    const fs::path corundum = fs::path(REFX_EXAMPLES).parent_path() / "corundum";
    std::string text = test_support::Read_File(corundum / "al2o3.rcf");
    const std::string line = "!Irf Npr Jtyp  Nsp_Ref Ph_Shift\n   0   7   0   0   0";
    const std::size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, line.size(), "!Irf Npr Jtyp  Nsp_Ref Ph_Shift\n   0   7   0 " + count + "   0");
    std::ofstream("pbso4.rcf", std::ios::binary) << text;
    fs::copy_file(corundum / "corundum.xye", "corundum.xye");
}

void Write_Dimension_File(const std::string& limit) {
    std::ofstream out("refinora.dim", std::ios::binary);
    for (const char* name : {"MaxPOINT", "MaxREFLX", "MaxPARAM", "MaxOVERL"}) out << limit << " !" << name << "\n";
}

TEST(Refx_Absurd_Sizes, AreRefusedInTimeWithTheLimitAndTheSize) {
    struct Case {
        const char* what;
        std::function<void()> prepare;  // writes the job's files beside the example's data
        std::vector<std::string> args;
        std::size_t answer_length;  // characters typed at the prompt (0: no answer)
        std::vector<std::string> said;  // parts of the console's text, in this order
        double megabytes = 400.0;       // the most memory the refusal may take
    };
    const std::vector<Case> cases = {
        {"declared parameters", [] { Write_Control_File("2000000000"); }, {"pbso4"}, 0,
         {" =>  Too many refined parameters: 2000000000, at most MaxPARAM = 500",
          " => Please check your input file at line: 18 !"}},
        {"declared parameters above the limit", [] { Write_Control_File("100000"); }, {"pbso4"}, 0,
         {"Too many refined parameters: 100000, at most MaxPARAM = 500", "at line: 18 !"}},
        {"declared parameters below zero", [] { Write_Control_File("   -5"); }, {"pbso4"}, 0,
         {" =>  Number of refined parameters: -5 is negative", "at line: 18 !"}},
        {"dimension limits of 3e7", [] { Write_Control_File("22"); Write_Dimension_File("30000000"); }, {"pbso4"}, 0,
         {" => The limits of refinora.dim need ", " bytes for the model's arrays,", "more than the budget of ",
          "(MaxPARAM = 30000000 takes the most)"}},
        {"dimension limits of 1e8", [] { Write_Control_File("22"); Write_Dimension_File("100000000"); }, {"pbso4"}, 0,
         {" => The limits of refinora.dim need ", "(MaxPARAM = 100000000 takes the most)"}},
        {"dimension limits at the integer's end", [] { Write_Control_File("22"); Write_Dimension_File("2147483647"); },
         {"pbso4"}, 0, {" => The limits of refinora.dim need ", "(MaxPARAM = 2147483647 takes the most)"}},
        // A count of special reflections is checked against the profile slots they need before
        // their table is made: 20,000,000 took 380 MB first, 1,000,000,000 asked for 16 GB and
        // stopped with "Error allocating Special_Reflections".
        {"special reflections 2e7", [] { Write_Special_Reflection_Count("20000000"); }, {"pbso4"}, 0,
         {" Special reflections of phase 1 in pattern 1 need profile slots up to 100000097 (at most 1800)",
          "Please check Nsp_Ref on the control line of phase 1 for pattern 1"},
         100.0},
        {"special reflections 1e9", [] { Write_Special_Reflection_Count("1000000000"); }, {"pbso4"}, 0,
         {" Special reflections of phase 1 in pattern 1 need profile slots up to 5000000097 (at most 1800)"}, 100.0},
        {"answer at the prompt", [] {}, {}, 30'000'000,
         {" => The answer is longer than 4096 characters: only its first 4096 are read", "(name too long)"}},
        {"last number of a series",
         [] {
             Write_Control_File("22");
             fs::copy_file("pbso4.dat", "pbso4_1.dat");
         },
         {"seq", "pbso4", "pbso4_", "1", "2000000000"}, 0,
         {"## Refinora processing pbso4_1.dat",
          " => 100000 numbers in a row without a data file (pbso4_2.dat to pbso4_100001.dat): the series of "
          "2000000000 numbers stops here",
          " => Number of processed files:     1", " => Series cut short...Details in pbso4.log file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test_support::Scratch_Directory dir("refx_absurd", true);
        fs::copy_file(fs::path(REFX_EXAMPLES) / "pbso4.dat", "pbso4.dat");
        c.prepare();
        {
            std::ofstream in("answer.txt", std::ios::binary);
            in << std::string(c.answer_length, 'a') << "\n";
        }
        const test_support::Bounded_Run run =
            test_support::Run_Bounded(REFX_PROGRAM, c.args, "answer.txt", test_support::Runaway_Limit);
        EXPECT_EQ(run.status, 1);
        // AddressSanitizer's shadow memory alone takes a few hundred megabytes of any run.
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_LT(run.peak_megabytes, c.megabytes + 400.0);
#else
        EXPECT_LT(run.peak_megabytes, c.megabytes);
#endif
        EXPECT_LT(test_support::Largest_File(dir.path(), {"answer.txt", "stdout.txt"}), 1'000'000u);
        const std::string screen = test_support::Read_File("stdout.txt");
        EXPECT_LT(screen.size(), 100'000u);
        std::size_t from = 0;
        for (const std::string& part : c.said) {
            const std::size_t at = screen.find(part, from);
            EXPECT_NE(at, std::string::npos) << part << "\n" << screen.substr(0, 4000);
            if (at != std::string::npos) from = at + part.size();
        }
    }
}

}  // namespace
