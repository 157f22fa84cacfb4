// The closing report of the listing against reports written by gfortran
// (data/array_dimension_report.f90): the standard limits with an ordinary memory count, and a
// count beyond 2^31 (written in full, not wrapped) with a limit too wide for its field.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/output/later_services.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

// The limits and the memory total are process-wide. The members copy them when the fixture is
// built, before a test body changes them, and TearDown puts them back for the tests that follow.
struct Array_Dimension_Report : ::testing::Test {
    test_support::Scratch_Directory dir{"output_array_dimensions", true};
    Refinement_Limits_Record saved_limits = Refinement_Limits;
    std::int64_t saved_total = Array_Memory_Total;
    void TearDown() override {
        Refinement_Limits = saved_limits;
        Array_Memory_Total = saved_total;
    }
    static std::vector<std::string> Report() {
        const int unit = 61;
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(runtime::Open(unit, "report.out", {runtime::Status::Replace, runtime::Access::Write}).ok());
        Refinement_Output::Report_Array_Dimensions(Process_Job, unit);
        // Closed before it is read back, so that the whole text has reached the file.
        runtime::Close(unit);
        return test_support::Read_Lines("report.out");
    }
    static std::vector<std::string> Fixture(const std::string& name) {
        return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / name);
    }
};

TEST_F(Array_Dimension_Report, StandardLimits) {
    Refinement_Limits = Refinement_Limits_Record{};
    Array_Memory_Total = Fixed_Array_Memory_Refinement + 3000000;
    EXPECT_EQ(Report(), Fixture("dims_standard.txt"));
}

TEST_F(Array_Dimension_Report, CountBeyondThirtyTwoBits) {
    Refinement_Limits = Refinement_Limits_Record{};
    Refinement_Limits.MaxPOINT = 123456789;
    // Above 2147483647; kept in 32 bits it would read -1294967296.
    Array_Memory_Total = 3000000000LL;
    const std::vector<std::string> lines = Report();
    EXPECT_EQ(lines, Fixture("dims_large.txt"));
    ASSERT_GE(lines.size(), 7u);
    // Checks the count apart from the fixture, so a fixture holding a wrapped number could not
    // pass. The ASSERT before it guards the index, since a failed EXPECT_EQ lets the test go on.
    EXPECT_NE(lines[6].find("3000000000 bytes"), std::string::npos);
}

}  // namespace
