// A test fixture of the export writers: the module's error pair cleared around each test and a
// scratch directory of its own, named after the test.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "library/export/visualiser_export.hpp"
#include "tests/support/files.hpp"

namespace export_test {

class Export_Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        LTMD_Visualiser_Export::Clear_Visualiser_Export_Error();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_.emplace(std::string(info->test_suite_name()) + "_" + info->name());
    }
    void TearDown() override {
        LTMD_Visualiser_Export::Clear_Visualiser_Export_Error();
        dir_.reset();
    }
    // A file name in the scratch directory.
    std::string base(const std::string& name) const { return (dir_->path() / name).string(); }
    std::optional<test_support::Scratch_Directory> dir_;
};

}  // namespace export_test
