// Test support for the calculator: each test runs in a fresh folder of its own (the calculator
// writes vernadin.log and other files into the current folder, and tests run in parallel), with
// the calculator's state at its start-up values.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "platform/runtime/program_record.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator_Test {

// A state record of the calculator made for one test and installed for its lifetime: the test
// starts from the start-up values of every group, and what it changes goes with it.
class Fresh_State {
  public:
    Fresh_State() : state_(std::make_unique<Calculator::Calculator_State>()), installed_(*state_) {}

  private:
    std::unique_ptr<Calculator::Calculator_State> state_;
    runtime::Record_Scope<Calculator::Calculator_State> installed_;
};

// Changes into a new empty folder for the test's lifetime; the folder is removed afterwards.
class Scratch_Folder {
  public:
    Scratch_Folder() {
        previous_ = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "vernadin_test_XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) std::abort();
        path_ = buffer.data();
        std::filesystem::current_path(path_);
    }
    ~Scratch_Folder() {
        for (int unit = 1; unit <= 499; ++unit)
            if (unit != 6 && runtime::Is_Connected(unit)) (void)runtime::Close(unit);
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    Scratch_Folder(const Scratch_Folder&) = delete;
    Scratch_Folder& operator=(const Scratch_Folder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

inline void Write_File(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string Read_File(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::string> Read_Lines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of a captured screen text.
inline std::vector<std::string> Screen_Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Connects the calculator's log unit to a new empty vernadin.log in the current folder.
inline bool Open_Log_File() {
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    return runtime::Open(Calculator::LOG_UNIT, "vernadin.log", options).ok();
}

// The lines of the log written so far in `folder`; the log is connected again afterwards, empty.
inline std::vector<std::string> Take_Log(const std::filesystem::path& folder) {
    (void)runtime::Close(Calculator::LOG_UNIT);
    std::vector<std::string> lines = Read_Lines(folder / "vernadin.log");
    (void)Open_Log_File();
    return lines;
}

}  // namespace Calculator_Test
