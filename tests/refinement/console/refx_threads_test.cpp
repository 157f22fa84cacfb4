// The threads of the profile pass change nothing that the program writes. The bundled example
// runs through the built console program with one thread and with three (from --threads and
// from REFINORA_THREADS), with a refinora.dim whose overlap ring of 100 reflections makes the
// pass cut the pattern into several runs of blocks, one of which (at high angle, where a block
// reaches more reflections than the ring holds) has its reflections prepared point by point;
// and once with a ring of 2024, where the whole pattern is one run. The listing and the
// summary must agree byte for byte apart from the date, the run time and the report of the
// array sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "refinement/console/console_program.hpp"
#include "refinement/cycle/point_blocks.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;

const char* const Small_Ring = "MaxPOINT = 8000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 100 !\n";
const char* const Whole_Ring = "MaxPOINT = 8000 !\nMaxREFLX = 2000 !\nMaxPARAM = 200 !\nMaxOVERL = 2024 !\n";

// The example in folder `name` (with refinora.dim when `dimensions` is not empty), run there
// with `args` after the code; the exit status.
int Run_Example(const std::string& name, const std::string& dimensions, const std::vector<std::string>& args) {
    fs::create_directories(name);
    for (const char* file : {"pbso4.rcf", "pbso4.dat"}) fs::copy_file(fs::path(REFX_EXAMPLES) / file, fs::path(name) / file);
    if (!dimensions.empty()) std::ofstream(fs::path(name) / "refinora.dim", std::ios::binary) << dimensions;
    const fs::path back = fs::current_path();
    fs::current_path(name);
    std::vector<std::string> all{"pbso4"};
    all.insert(all.end(), args.begin(), args.end());
    const int status = test_support::Run_Program(REFX_PROGRAM, all);
    fs::current_path(back);
    return status;
}

// The file without the lines that carry the date, the run time or the array sizes.
std::string Comparable(const fs::path& file) {
    std::string kept;
    for (const std::string& line : test_support::Read_Lines(file)) {
        if (line.find("Date:") != std::string::npos || line.find("CPU Time:") != std::string::npos ||
            line.find(" minutes") != std::string::npos || line.find("MaxOVERL=") != std::string::npos ||
            line.find("Total approximate array memory") != std::string::npos)
            continue;
        kept += line + "\n";
    }
    return kept;
}

TEST(Refx_Threads, OutputsAreTheSameForAnyThreadCount) {
    test_support::Scratch_Directory dir("refx_threads", true);
    ASSERT_EQ(Run_Example("one", Small_Ring, {"--threads", "1"}), 0);
    ASSERT_EQ(Run_Example("three", Small_Ring, {"--threads=3"}), 0);
    ::setenv("REFINORA_THREADS", "3", 1);
    const int from_environment = Run_Example("environment", Small_Ring, {});
    const int whole_ring = Run_Example("whole_ring", Whole_Ring, {});
    ::unsetenv("REFINORA_THREADS");
    ASSERT_EQ(from_environment, 0);
    ASSERT_EQ(whole_ring, 0);
    for (const char* file : {"pbso4.out", "pbso4.sum"}) {
        const std::string one = Comparable(fs::path("one") / file);
        ASSERT_FALSE(one.empty()) << file;
        for (const char* other : {"three", "environment", "whole_ring"})
            EXPECT_TRUE(one == Comparable(fs::path(other) / file)) << file << " of " << other;
    }
}

// A job of one calculation mode: the folder of its control file and data, the control file's
// stem, and for the bundled example the profile and the optimisation switch that select the
// mode (npr 0: the control file as it stands), with the mode's name in the listing.
struct Mode_Job {
    const char* name;
    fs::path source;
    const char* stem;
    int npr;
    int opt;
    const char* listed;  // a text the listing of the mode holds
};

// The bundled example with profile npr on the job line and the phase line and the
// optimisation switch opt.
std::string Example_With_Profile(int npr, int opt) {
    std::istringstream in(test_support::Read_File(fs::path(REFX_EXAMPLES) / "pbso4.rcf"));
    std::string text;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (number == 3 || number == 31) {
            std::istringstream words(line);
            std::vector<std::string> field;
            for (std::string w; words >> w;) field.push_back(w);
            if (number == 3) {
                field.at(1) = std::to_string(npr);
                field.at(17) = std::to_string(opt);
                line.clear();
                for (const std::string& f : field) line += std::string(f.size() < 4 ? 4 - f.size() : 0, ' ') + f;
            } else {
                field.at(13) = std::to_string(npr);
                line.clear();
                for (const std::string& f : field) line += (line.empty() ? "" : " ") + f;
            }
        }
        text += line + "\n";
    }
    return text;
}

// Runs the job in folder `name` with `threads` threads; the exit status.
int Run_Mode_Job(const Mode_Job& job, const std::string& name, int threads) {
    fs::create_directories(name);
    for (const auto& entry : fs::directory_iterator(job.source))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), fs::path(name) / entry.path().filename());
    if (job.npr != 0)
        std::ofstream(fs::path(name) / (std::string(job.stem) + ".rcf"), std::ios::binary | std::ios::trunc)
            << Example_With_Profile(job.npr, job.opt);
    const fs::path back = fs::current_path();
    fs::current_path(name);
    const int status = test_support::Run_Program(REFX_PROGRAM, {job.stem, "--threads", std::to_string(threads)});
    fs::current_path(back);
    return status;
}

// Every calculation mode other than the general constant-wavelength one runs its points in
// blocks on the threads too, and adds their terms in the order of a pass on one thread: the
// listing, the summary and the profile file are the same for 1, 2 and 8 threads. The
// time-of-flight job refines Dtt1 with the cell (a matrix close to singular), so that a sum
// taken in another order would show in its printed shifts and standard deviations.
TEST(Refx_Threads, EveryCalculationModeWritesTheSameForAnyThreadCount) {
    const fs::path data(REFINORA_TEST_DATA);
    const std::vector<Mode_Job> jobs{
        {"tof", data / "tof_cell_dtt1", "pbso4_tof", 0, 0, "TOFmin:"},
        {"energy", data / "energy_dispersive", "pbso4_energy", 0, 0, "Energy Dispersive X-ray data"},
        {"pseudo_voigt", REFX_EXAMPLES, "pbso4", 7, 1, "PV_XRAYS"},
        {"routine_5", REFX_EXAMPLES, "pbso4", 5, 1, "CM_XRAYS"},
        {"routine_12", REFX_EXAMPLES, "pbso4", 12, 1, "CM_XRAYS"},
    };
    test_support::Scratch_Directory dir("refx_threads_modes", true);
    for (const Mode_Job& job : jobs) {
        const std::string one = std::string(job.name) + "_1";
        ASSERT_EQ(Run_Mode_Job(job, one, 1), 0) << job.name;
        EXPECT_NE(test_support::Read_File(fs::path(one) / (std::string(job.stem) + ".out")).find(job.listed),
                  std::string::npos)
            << job.name;
        for (int threads : {2, 8}) {
            const std::string other = std::string(job.name) + "_" + std::to_string(threads);
            ASSERT_EQ(Run_Mode_Job(job, other, threads), 0) << job.name << " " << threads;
            for (const char* ext : {".out", ".sum", ".prf"}) {
                const std::string file = std::string(job.stem) + ext;
                if (!fs::exists(fs::path(one) / file)) continue;
                const std::string first = Comparable(fs::path(one) / file);
                EXPECT_FALSE(first.empty()) << job.name << " " << file;
                EXPECT_TRUE(first == Comparable(fs::path(other) / file)) << job.name << " " << file << " " << threads;
            }
        }
    }
}

TEST(Refx_Threads, ARunRefusesACountThatIsNotAWholeNumberOfAtLeastOne) {
    test_support::Scratch_Directory dir("refx_threads_bad", true);
    const std::vector<std::vector<std::string>> cases{{"--threads", "0"}, {"--threads=-2"}, {"--threads", "two"},
                                                      {"--threads=3x"}, {"--threads"},
                                                      {"--threads", std::string(100000, '7') + "x"}};
    int n = 0;
    for (const std::vector<std::string>& args : cases) {
        const std::string name = "case" + std::to_string(n++);
        EXPECT_EQ(Run_Example(name, "", args), 1) << args.back();
        EXPECT_NE(test_support::Read_File(fs::path(name) / "stdout.txt").find(" => --threads needs a whole number"),
                  std::string::npos)
            << args.back();
        EXPECT_FALSE(fs::exists(fs::path(name) / "pbso4.out")) << args.back();
        // The message quotes at most a line's worth of what was typed.
        std::istringstream lines(test_support::Read_File(fs::path(name) / "stdout.txt"));
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 300u) << args.back().substr(0, 20);
    }
}

// A REFINORA_THREADS that is no count is refused as the option is, unless the option is given.
TEST(Refx_Threads, ARunRefusesAnEnvironmentCountThatIsNotAWholeNumber) {
    test_support::Scratch_Directory dir("refx_threads_bad_environment", true);
    ::setenv("REFINORA_THREADS", "two", 1);
    const int refused = Run_Example("refused", "", {});
    const int overridden = Run_Example("overridden", "", {"--threads", "2"});
    ::unsetenv("REFINORA_THREADS");
    EXPECT_EQ(refused, 1);
    EXPECT_NE(test_support::Read_File(fs::path("refused") / "stdout.txt")
                  .find(" => REFINORA_THREADS needs a whole number of threads of at least 1: REFINORA_THREADS="),
              std::string::npos);
    EXPECT_FALSE(fs::exists(fs::path("refused") / "pbso4.out"));
    EXPECT_EQ(overridden, 0);
    EXPECT_TRUE(fs::exists(fs::path("overridden") / "pbso4.out"));
}

TEST(Refx_Threads, TheOptionLeavesTheOtherArgumentsInTheirOrder) {
    std::vector<std::string> args{"pbso4", "--threads", "2", "data.dat", "--threads=5", "run1"};
    EXPECT_EQ(Refinement_Console::Take_Thread_Option(args), "");
    EXPECT_EQ(args, (std::vector<std::string>{"pbso4", "data.dat", "run1"}));
    EXPECT_EQ(Refinement_Cycle::Point_Thread_Count(), 5);
    Refinement_Cycle::Set_Point_Thread_Count(0);
}

}  // namespace
