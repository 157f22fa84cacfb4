// The built console program refining a single-crystal job: rock-salt neutron intensities with
// extinction and the lambda/2 harmonic (data/single_crystal: simulated from the model Sc1 1.25,
// B(Na) 0.85, B(Cl) 0.70, Ext1 8 with 1 % noise; the control file starts away from it).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;

// Runs refx with the arguments in the current directory, standard input empty and standard
// output to stdout.txt; the exit status, or -1 when it did not end normally.
int Run_Refx(const std::vector<std::string>& args) { return test_support::Run_Program(REFX_PROGRAM, args); }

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
