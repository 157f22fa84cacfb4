// A fixture for the settings-file tests: a scratch folder of its own, the environment variables
// VERNADIN and CURVELLO unset (and given back afterwards), the state at its start-up values,
// and helpers to write vernadin.ini, read it and read the debug file back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/settings_file.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace Settings_Test {

class Environment_Variable {
  public:
    explicit Environment_Variable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) saved_ = value;
        ::unsetenv(name);
    }
    ~Environment_Variable() {
        if (saved_) ::setenv(name_, saved_->c_str(), 1);
        else ::unsetenv(name_);
    }
    void Set(const std::string& value) const { ::setenv(name_, value.c_str(), 1); }

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

class Settings_File_Test : public testing::Test {
  protected:
    void SetUp() override {
        Calculator::Shared_State().DEBUG = Calculator::Debug_State{};
        Calculator::Shared_State().KEYWORD_FLAGS = Calculator::Keyword_Flags{};
        Calculator::Shared_State().SETTINGS_DATA = Calculator::Settings_Data{};
        Calculator::DEF_TRANSFORMATION_MATRIX();
        Calculator::VERNADIN_INIT();
    }
    void TearDown() override {
        (void)runtime::Close(Calculator::Shared_State().DEBUG.debug_unit);
        (void)runtime::Close(Calculator::SETTINGS_UNIT);
        Calculator::Shared_State().DEBUG = Calculator::Debug_State{};
    }

    // Writes vernadin.ini into the current folder.
    void Write_Ini(const std::string& text) const { Calculator_Test::Write_File(folder_.path() / "vernadin.ini", text); }

    // Runs the reader; returns what it printed on the screen.
    static std::string Read_Settings() {
        testing::internal::CaptureStdout();
        Calculator::READ_VERNADIN_INI();
        return testing::internal::GetCapturedStdout();
    }
    std::string Read_Ini(const std::string& text) const {
        Write_Ini(text);
        return Read_Settings();
    }

    // The debug trace goes to vernadin_debug.txt in the scratch folder, without its header.
    static void Debug_On() {
        Calculator::Shared_State().DEBUG.Debug_mode = true;
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        ASSERT_TRUE(runtime::Open(Calculator::Shared_State().DEBUG.debug_unit, "vernadin_debug.txt", options).ok());
    }
    std::vector<std::string> Debug_Lines() const {
        (void)runtime::Close(Calculator::Shared_State().DEBUG.debug_unit);
        return Calculator_Test::Read_Lines(folder_.path() / "vernadin_debug.txt");
    }

    Calculator_Test::Scratch_Folder folder_;
    Environment_Variable vernadin_{"VERNADIN"};
    Environment_Variable curvello_{"CURVELLO"};
};

// The line the debug file holds for a label and a value.
inline std::string Debug_Line(const std::string& label, const std::string& value) {
    std::string line = " " + label;
    if (line.size() < 33) line.resize(33, ' ');
    return line + ": " + value;
}

}  // namespace Settings_Test
