// The built window program, run without a window: the command line's job runs on the engine,
// its pane lines go to standard output, and the remembered directory is written at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;

TEST(Wrefx_Program, RunsTheCommandLineJob) {
    test_support::Scratch_Directory dir("wrefx_program", true);
    fs::copy_file(fs::path(REFINORA_EXAMPLES) / "pbso4.rcf", "pbso4.rcf");
    fs::copy_file(fs::path(REFINORA_EXAMPLES) / "pbso4.dat", "pbso4.dat");
    const char* home = std::getenv("HOME");
    const std::string saved = home ? home : "";
    ::setenv("HOME", dir.path().c_str(), 1);
    const int status = test_support::Run_Program(WREFX_PROGRAM, {"pbso4.rcf"});
    if (home) ::setenv("HOME", saved.c_str(), 1);
    else ::unsetenv("HOME");

    ASSERT_EQ(status, 0);
    const std::string out = test_support::Read_File("stdout.txt");
    EXPECT_NE(out.find(" =>  ** PROGRAM Refinora.2k (Version 5.60 - Jan2015-QXF"), std::string::npos) << out;
    EXPECT_NE(out.find(" => Reading control file"), std::string::npos);
    EXPECT_NE(out.find(" => END"), std::string::npos);
    EXPECT_TRUE(fs::exists("pbso4.out"));
    EXPECT_EQ(test_support::Read_Lines(".refinora_dir"),
              (std::vector<std::string>{dir.path().string() + "/", "pbso4"}));
}

}  // namespace
