// The IGOR text profile file of the small two-phase pattern: waves, ticks, excluded regions,
// the offsets derived from the maxima, and the simulation form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/output/later_services.hpp"
#include "tests/refinement/output/plot_pattern_fixture.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace plot_fixture;

struct Igor_Waves : ::testing::Test {
    test_support::Scratch_Directory dir{"igor_waves_file", true};
    void SetUp() override {
        Set_Up_Pattern();
        Job.Control_File_Code = "job";
        Phase[0].Phase_Name = "PbSO4";
        Phase[1].Phase_Name = "Second phase with a name longer than thirty characters";
        Per_Pattern_Block[0].Prf = 2;
        Per_Pattern_Block[0].Job = 0;
    }
    std::vector<std::string> Run() {
        return Written("job.prf", [] { Refinement_Output::Write_Igor_Waves_File(Process_Job, 1, Refl, 2, Points); });
    }
};

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(Igor_Waves, ObservedPatternWavesTicksAndOffsets) {
    const auto lines = Run();
    ASSERT_GE(lines.size(), 30u);
    EXPECT_EQ(lines[0], "IGOR");
    EXPECT_EQ(lines[1], "WAVES     TwoTheta,       Iobs,   Icalc,  Diff");
    EXPECT_EQ(lines[3], runtime::Format("(F12.3,3F12.2)", 10.0f, 113.5f, 107.25f, 6.25f));
    // m = 235, u = 7, v = 1; the largest difference 17.5.
    const std::vector<std::string> ticks = {"WAVES     Phase1, tik1",
                                            "BEGIN",
                                            runtime::Format("(F12.3,1X,I10)", 10.7f + 0.05f, -7),
                                            runtime::Format("(F12.3,1X,I10)", 12.3f + 0.05f, -7),
                                            "END",
                                            "WAVES     Phase2, tik2",
                                            "BEGIN",
                                            runtime::Format("(F12.3,1X,I10)", 13.1f + 0.05f, -7),
                                            "END",
                                            "WAVES Excrg1, excl1",
                                            "BEGIN",
                                            runtime::Format("(F12.2,1X,I10)", 11.0f, -15),
                                            runtime::Format("(F12.2,1X,I10)", 12.0f, -15),
                                            "END",
                                            "X Silent 1"};
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 14, lines.begin() + 14 + long(ticks.size())), ticks);
    EXPECT_TRUE(Has(lines, "X SetAxis bottom    10.00,    14.50"));
    EXPECT_TRUE(Has(lines, "X Modify offset(Diff)={0,    -33}"));
    EXPECT_TRUE(Has(lines, "X Modify offset(tik2)={0,    -8}"));
    EXPECT_TRUE(Has(lines, "X Append excl1 vs Excrg1"));
    EXPECT_TRUE(Has(lines, "X Append tik2 vs Phase2"));
    const auto box = std::find_if(lines.begin(), lines.end(), [](const std::string& s) { return s.rfind("X TextBox", 0) == 0; });
    ASSERT_NE(box, lines.end());
    EXPECT_EQ(box->rfind("X TextBox /F=2/S=3/A=RT \"Files: job\\rDate of fit: \\Z09 ", 0), 0u) << *box;
    EXPECT_NE(box->find("\\Z12\\rPbSO4\\rSecond phase with a name longe\\rChi2 = "), std::string::npos) << *box;
    EXPECT_EQ(lines[lines.size() - 4], "X | Title of data set: A test pattern");
    EXPECT_EQ(lines.back(), "X Beep");
}

TEST_F(Igor_Waves, SimulationTenRegionsAndOnePhase) {
    Per_Pattern_Block[0].Job = -2;
    Per_Pattern_Block[0].Nex = 10;
    for (int e = 0; e < 10; ++e) {
        Per_Pattern_Block[0].LowT[std::size_t(e)] = 20.0f + float(e);
        Per_Pattern_Block[0].HighT[std::size_t(e)] = 20.5f + float(e);
    }
    Per_Pattern_Block[0].Phase[1].Reflection_Count = 0;
    const auto lines = Written("job.prf", [] { Refinement_Output::Write_Igor_Waves_File(Process_Job, 1, 2, 1, Points); });
    EXPECT_EQ(lines[1], "WAVES     TOF,       Icalc");
    EXPECT_EQ(lines[3], runtime::Format("(F12.3,F12.2)", 10.0f, 107.25f));
    EXPECT_TRUE(Has(lines, "X Display Icalc vs TwoTheta"));
    EXPECT_TRUE(Has(lines, "WAVES Excrg9, excl9"));
    EXPECT_TRUE(Has(lines, "WAVES Excrg10, excl10"));
    EXPECT_TRUE(Has(lines, "X Modify rgb(excl10)=(6421,62320,64794)"));
    EXPECT_FALSE(Has(lines, "WAVES     Phase2, tik2"));
    for (const auto& s : lines) EXPECT_EQ(s.rfind("X Modify offset(", 0), std::string::npos) << s;
    EXPECT_TRUE(Has(lines, "X Label bottom \"\\Z14 TOF(in micro-seconds)\""));
}

}  // namespace
