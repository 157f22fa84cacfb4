// The phase head and symmetry blocks of the control-file writer: the control files of the test
// data read back to the same phases with the written blocks in place of their own, and the
// fixed lines against the lines of the files where the layout is the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/refinement/output/rcf_blocks_support.hpp"

namespace {

using namespace rcf_blocks_test;

Lines Fixture(const std::string& name) { return test_support::Read_Lines(fs::path(REFINORA_RCF_DATA) / name); }

// The control files with the data files they name, in the current directory.
struct Rcf_Phase_Blocks : ::testing::Test {
    test_support::Scratch_Directory dir{"rcf_phase_blocks", true};
    void SetUp() override {
        for (const auto& entry : fs::directory_iterator(REFINORA_RCF_DATA))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), dir.path() / entry.path().filename());
    }
};

TEST_F(Rcf_Phase_Blocks, ControlFilesOfTheTestDataReadBackToTheSamePhases) {
    for (const char* name : {"xray_one_phase.rcf", "xray_neutron_two_phases.rcf", "magnetic_basis_functions.rcf",
                             "profile_matching.rcf", "single_crystal.rcf", "laue_single_crystal.rcf"}) {
        SCOPED_TRACE(name);
        Expect_Round_Trip(fs::path(name).stem().string(), Fixture(name));
    }
}

// The classic layout's control line, the separators and the R_Bragg line are those of the file.
TEST_F(Rcf_Phase_Blocks, ClassicLayoutHeadLinesAreThoseOfTheFile) {
    const Lines original = Fixture("xray_one_phase.rcf");
    ASSERT_TRUE(Read_Control_Lines("xray_one_phase", original));
    Per_Pattern_Block[0].Phase[0].R_Bragg = 5.12f;
    const Lines written = Written_Phase_Lines(1);
    const auto [first, last] = Phase_Span(original, 1);
    ASSERT_GE(written.size(), 9u);
    // Separator, R_Bragg, separator, name, "!", comment, control line (ATZ in F15.3), "!",
    // space group.
    for (std::size_t i = 0; i < 9; ++i)
        if (i != 6) {
            EXPECT_EQ(written[i], original[first + i]) << i;
        }
    EXPECT_EQ(written[6], "   3   0   0 0.0 0.0 1.0   0   0   0   0   0       1213.000   0   7   0");
    (void)last;
}

// The multi-pattern layout: contributions and the per-pattern lines of the file, also for a
// phase whose Brind the reader raised to 1.
TEST_F(Rcf_Phase_Blocks, MultiPatternLayoutHeadLines) {
    const Lines original = Fixture("xray_neutron_two_phases.rcf");
    ASSERT_TRUE(Read_Control_Lines("xray_neutron_two_phases", original));
    Per_Pattern_Block[0].Phase[0].R_Bragg = 2.1f;
    // A pattern that is not refined has no R_Bragg line.
    Per_Pattern_Block[1].Pattern_Flag = 0;
    const Lines written = Written_Phase_Lines(1);
    const Lines expected = {
        "!-------------------------------------------------------------------------------",
        "!  Data for PHASE number:   1  ==> Current R_Bragg for Pattern#  1:     2.10",
        "!-------------------------------------------------------------------------------",
        "Silicon standard",
        "!",
        "!Nat Dis Ang Jbt Isy Str Furth        ATZ     Nvk More",
        "   1   0   0   0   0   0   0        449.3800   0   0",
        "!Contributions (0/1) of this phase to the  2 patterns",
        " 1 1",
        "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  1",
        "   0   5    0      0      0",
        "! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  1",
        "  0.000  0.000  1.000  1.000  0.000  0.000  0.000",
        "!Irf Npr Jtyp  Nsp_Ref Ph_Shift for Pattern#  2",
        "   0   7    1      0      0",
        "! Pr1    Pr2    Pr3   Brind.   Rmua   Rmub   Rmuc     for Pattern#  2",
        "  1.000  1.000  1.000  1.000  0.000  0.000  0.000",
        "!",
        "F d -3 m                 <--Space group symbol",
    };
    ASSERT_GE(written.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(written[i], expected[i]) << i;
}

}  // namespace
