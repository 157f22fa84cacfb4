// Helpers of the group tests: operators built from a rotation and a translation, the result
// file on a temporary file, the console captured, and the fatal end checked with its reason.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/runtime/units.hpp"
#include "tools/modalis/state/modalis_state.hpp"

namespace Modalis_Group_Test {

// The augmented operator of rotation r and translation t24 (in 24ths of the cell edges).
inline Modalis::Augmented_Op Op(const Modalis::Mat3<int>& r, const Modalis::Vec3<int>& t24 = {0, 0, 0}) {
    Modalis::Augmented_Op op{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) op[i][j] = r[i][j];
        op[i][3] = t24[std::size_t(i)];
    }
    op[3][3] = 1;
    return op;
}

inline const Modalis::Mat3<int> Unit{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Unit 2 connected to a fresh temporary file for the life of the object; Lines() closes it
// and returns what was written.
class Result_File {
  public:
    Result_File() {
        static int serial = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("modalis_group_" + std::to_string(::getpid()) + "_" + std::to_string(++serial) + ".mdl");
        runtime::Close(Modalis::Result_Unit);
        runtime::Open(Modalis::Result_Unit, path_.string(), {runtime::Status::Replace, runtime::Access::Write});
    }
    ~Result_File() {
        runtime::Close(Modalis::Result_Unit);
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    Result_File(const Result_File&) = delete;
    Result_File& operator=(const Result_File&) = delete;

    std::vector<std::string> Lines() {
        runtime::Close(Modalis::Result_Unit);
        std::ifstream in(path_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

  private:
    std::filesystem::path path_;
};

// Runs `action` with the console captured; returns what it wrote.
inline std::string Console_Of(const std::function<void()>& action) {
    std::ostringstream captured;
    auto* old = std::cout.rdbuf(captured.rdbuf());
    try {
        action();
    } catch (...) {
        std::cout.rdbuf(old);
        throw;
    }
    std::cout.rdbuf(old);
    return captured.str();
}

// Expects `action` to end the run fatally with a console reason containing `part`.
inline void Expect_Fatal(const std::function<void()>& action, const std::string& part) {
    bool fatal = false;
    const std::string console = Console_Of([&] {
        try {
            action();
        } catch (const Modalis::Fatal_End&) {
            fatal = true;
        }
    });
    EXPECT_TRUE(fatal) << "no fatal end; console: " << console;
    EXPECT_NE(console.find(part), std::string::npos) << "console: " << console;
}

// Index of the first line equal to `text` (-1 when absent).
inline int Line_Index(const std::vector<std::string>& lines, const std::string& text) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == text) return int(i);
    return -1;
}

}  // namespace Modalis_Group_Test
