// Shared fixture of the driver and reader tests: every job runs in its own temporary
// directory (the working directory while the test runs), with the console captured.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/maths/numerics_state.hpp"
#include "platform/runtime/units.hpp"
#include "tools/modalis/program/modalis_program.hpp"

namespace modalis_test {

namespace fs = std::filesystem;

struct Job_Result {
    int status = -1;
    std::string console;
};

// The working directory, the units, std::cin and the job state belong to the whole process, so
// these tests cannot run in parallel threads.
class Job_Directory : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        previous_ = fs::current_path();
        // The process id separates test programs running at once, the counter the tests within
        // one. Ids are reused, so a folder left by an earlier process is removed first.
        folder_ = fs::temp_directory_path() /
                  ("modalis_program_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        fs::current_path(folder_);
        Modalis::Reset_Run_State();
        LTMD_Numerics::Reset_Comparison_Tolerance();
    }

    void TearDown() override {
        // Units are closed before the folder goes, also when a test stopped early with one still
        // open.
        for (int unit : {Modalis::Input_Unit, Modalis::Result_Unit, Modalis::Block_Unit})
            runtime::Close(unit);
        // Leave the folder before deleting it, or the next SetUp would ask for a working directory
        // that no longer exists.
        fs::current_path(previous_);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }

    static void Write_File(const std::string& name, const std::string& text) {
        const fs::path path(name);
        if (path.has_parent_path()) fs::create_directories(path.parent_path());
        // Binary mode keeps line ends as given; an existing file is replaced.
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string Read_File(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static std::vector<std::string> Read_Lines(const std::string& name) {
        // A missing file and an empty one both give an empty list. A carriage return stays in its
        // line.
        std::vector<std::string> lines;
        std::ifstream in(name, std::ios::binary);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    static bool Has_Line(const std::vector<std::string>& lines, const std::string& line) {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }

    // Runs the program with the arguments (and the text as standard input).
    static Job_Result Run(const std::vector<std::string>& arguments, const std::string& input = "") {
        std::istringstream in(input);
        // The buffer of the local stream must be swapped out again before this method returns, or
        // std::cin would point to a destroyed object.
        std::streambuf* kept = std::cin.rdbuf(in.rdbuf());
        testing::internal::CaptureStdout();
        Job_Result result;
        result.status = Modalis::Run_Modalis(arguments, Modalis::State());
        // The capture sees only what has left the buffers, so both are flushed before it is read.
        std::cout.flush();
        std::fflush(stdout);
        result.console = testing::internal::GetCapturedStdout();
        std::cin.rdbuf(kept);
        std::cin.clear();
        return result;
    }

    fs::path folder_;

private:
    fs::path previous_;
};

}  // namespace modalis_test
