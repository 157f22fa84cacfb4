// The built console program refining a single-crystal job: rock-salt neutron intensities with
// extinction and the lambda/2 harmonic (data/single_crystal: simulated from the model Sc1 1.25,
// B(Na) 0.85, B(Cl) 0.70, Ext1 8 with 1 % noise; the control file starts away from it).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs refx with the arguments in the current directory, standard input empty and standard
// output to stdout.txt; the exit status, or -1 when it did not end normally.
int Run_Refx(const std::vector<std::string>& args) {
    std::ofstream("stdin.txt", std::ios::binary).flush();
    std::vector<std::string> all{REFX_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "stdin.txt", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The value and deviation of the scale line of the last cycle's listing.
bool Last_Scale(const std::string& listing, double& value, double& sigma) {
    const std::string key = " => Scale factors ( 1: 6): ";
    const std::size_t at = listing.rfind(key);
    if (at == std::string::npos) return false;
    std::istringstream in(listing.substr(at + key.size()));
    double shift = 0.0;
    return bool(in >> value >> shift >> sigma);
}

TEST(Refx_Single_Crystal, IntensitiesRefineFromTheConsole) {
    test_support::Scratch_Directory dir("refx_single_crystal", true);
    const fs::path data = fs::path(REFINORA_TEST_DATA) / "single_crystal";
    for (const char* name : {"nacl_sx.rcf", "nacl_sx.int"}) fs::copy_file(data / name, name);
    const int status = Run_Refx({"nacl_sx"});
    const std::string out = test_support::Read_File("stdout.txt");
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(test_support::Split_Lines(out).back(), " =>  END");
    const std::string listing = test_support::Read_File("nacl_sx.out");
    EXPECT_NE(listing.find("Convergence reached at this CYCLE"), std::string::npos);
    double scale = 0.0, sigma = 0.0;
    ASSERT_TRUE(Last_Scale(listing, scale, sigma));
    EXPECT_GT(sigma, 0.0);
    EXPECT_LT(std::abs(scale - 1.25), 3.0 * sigma) << scale << " +- " << sigma;
    // The agreement factors of the intensities are listed.
    EXPECT_NE(listing.find("RF2"), std::string::npos);
}

}  // namespace
