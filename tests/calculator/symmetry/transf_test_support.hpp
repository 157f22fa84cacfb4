// Shared set-up of the transformation tests: start-up state, and the lines a routine adds to
// the log (its screen copy is captured and dropped).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace Transf_Test {

// Prepares the shared calculator state for a transformation test and turns a routine's log output
// into a vector of lines. Fixture reads expected lines from the test data folder, to be compared
// with what Logged returns. SetUp must have run before a routine is logged, since it defines the
// matrix table and the start-up values.
inline std::vector<std::string> Fixture(const std::string& name) {
    return Calculator_Test::Read_Lines(std::filesystem::path(REFINORA_TEST_DATA) / name);
}

struct Transf_Fixture : ::testing::Test {
    Calculator_Test::Scratch_Folder folder;
    void SetUp() override {
        Calculator::DEF_TRANSFORMATION_MATRIX();
        Calculator::VERNADIN_INIT();
        // The state is shared by the tests of one process, so debug settings from an earlier test
        // would otherwise carry over.
        Calculator::Shared_State().DEBUG = Calculator::Debug_State{};
    }
    static std::vector<std::string> Logged(const std::function<void()>& action) {
        runtime::Open_Options options;
        // Replace empties the log at each call, so the lines returned belong to this action alone.
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        EXPECT_TRUE(runtime::Open(Calculator::LOG_UNIT, "vernadin.log", options).ok());
        testing::internal::CaptureStdout();
        action();
        (void)testing::internal::GetCapturedStdout();
        // The unit is closed before the file is read back, so that buffered lines have reached it.
        runtime::Close(Calculator::LOG_UNIT);
        return Calculator_Test::Read_Lines("vernadin.log");
    }
    static void Set_Atom(int i, const std::string& label, const std::string& type, std::array<float, 3> x) {
        auto& atoms = Calculator::Shared_State().ATOM_LIST_DATA;
        atoms.ATOM_LABEL[std::size_t(i)] = label;
        atoms.ATOM_TYP[std::size_t(i)] = type;
        atoms.ATOM_COORD[std::size_t(i)] = x;
        // The index i counts from 0 and the count only grows: setting atom 2 in an empty list
        // makes it 3, and atoms 0 and 1 keep what they held.
        if (atoms.atom_count < i + 1) atoms.atom_count = i + 1;
    }
};

}  // namespace Transf_Test
