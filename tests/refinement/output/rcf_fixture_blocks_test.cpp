// The control-file fixtures of one phase (profile with limits and plot range, rigid body with
// TLS, magnetic phase with a propagation vector, profile matching) read, their profile groups
// and closing blocks written in place of the fixture's own, read again: the model gives the
// same values and the blocks are written the same a second time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/rcf_writer.hpp"
#include "tests/refinement/model/control_file_harness.hpp"
#include "tests/support/files.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;

constexpr int Out_Unit = 19;

std::string Written_Blocks(const fs::path& path) {
    runtime::Open_Options o;
    o.status = runtime::Status::Replace;
    o.access = runtime::Access::Write;
    EXPECT_TRUE(runtime::Open(Out_Unit, path.string(), o).ok());
    Refinement_Output::Write_RCF_Phase_Pattern_Groups(Process_Job, Out_Unit, 1);
    Refinement_Output::Write_RCF_Closing_Blocks(Process_Job, Out_Unit);
    runtime::Close(Out_Unit);
    return test_support::Read_File(path);
}

// What the reading gave of phase 1 in pattern 1 and of the closing blocks.
struct Read_Values {
    std::vector<float> value, code;
    std::array<float, 6> cell{};
    std::string cell_info;
    std::vector<int> ili;
    std::vector<float> low, high;
    float plot_low = 0.0f, plot_high = 0.0f;
};

Read_Values Taken() {
    const Phase_Pattern_Record& r = Per_Pattern_Block[0].Phase[0];
    Read_Values v{{r.Profile_Value.begin(), r.Profile_Value.end()},
                  {r.Profile_Code.begin(), r.Profile_Code.end()},
                  r.Direct_Cell,
                  Phase[0].Cell_Info,
                  {},
                  {},
                  {},
                  Per_Pattern_Block[0].Plot_Range_Low,
                  Per_Pattern_Block[0].Plot_Range_High};
    for (int l = 0; l < Job.Nre; ++l) {
        const int p = Parameter_Arrays.ILI[std::size_t(l)];
        v.ili.push_back(p);
        v.low.push_back(Parameter_Arrays.VLIM1[std::size_t(p - 1)]);
        v.high.push_back(Parameter_Arrays.VLIM2[std::size_t(p - 1)]);
    }
    return v;
}

TEST(Fixture_Blocks, FixtureBlocksReplacedByTheWrittenOnes) {
    for (const char* file : {"xray_one_phase.rcf", "rigid_body.rcf", "magnetic_basis_functions.rcf", "profile_matching.rcf"}) {
        SCOPED_TRACE(file);
        const rcf_harness::Reading first = rcf_harness::Read_Fixture(file);
        ASSERT_EQ(first.code, 0) << first.Message_Text();
        ASSERT_EQ(Job.Nph, 1);
        const Read_Values before = Taken();

        test_support::Scratch_Directory dir("rcf_fixture_blocks");
        const std::string blocks = Written_Blocks(dir.path() / "blocks_1.rcf");
        // The fixture up to its profile group, then the written blocks.
        const std::vector<std::string> lines = rcf_harness::Fixture_Lines(file);
        std::size_t head = 0;
        while (head < lines.size() && lines[head].rfind("!-------> Profile Parameters", 0) != 0) ++head;
        ASSERT_LT(head, lines.size());
        const std::string text = rcf_harness::Joined(lines, head) + blocks;

        const rcf_harness::Reading second = rcf_harness::Read_Fixture(file, &text);
        ASSERT_EQ(second.code, 0) << second.Message_Text() << text;
        const Read_Values after = Taken();
        EXPECT_EQ(after.value, before.value);
        EXPECT_EQ(after.code, before.code);
        EXPECT_EQ(after.cell, before.cell);
        EXPECT_EQ(after.cell_info, before.cell_info);
        EXPECT_EQ(after.ili, before.ili);
        EXPECT_EQ(after.low, before.low);
        EXPECT_EQ(after.high, before.high);
        EXPECT_EQ(after.plot_low, before.plot_low);
        EXPECT_EQ(after.plot_high, before.plot_high);
        EXPECT_EQ(Written_Blocks(dir.path() / "blocks_2.rcf"), blocks);
    }
}

}  // namespace
