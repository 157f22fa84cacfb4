// The calculated-pattern file of a sequential run, in both forms, with plot ranges inside and
// beyond the pattern's points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/output/later_services.hpp"
#include "tests/refinement/output/plot_pattern_fixture.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace plot_fixture;

// Checks the text written by Write_Calculated_Pattern_File by reading it back line by line. SetUp
// fills the job and pattern records that supply the header, and each test then sets the plot
// range, calls the writer and compares. Calculated_Values forms the expected body from the same YC
// array, so the stepped test checks which points are written and in what format, not how they were
// calculated.
struct Calculated_Pattern : Pattern_Test {
    test_support::Scratch_Directory dir{"calculated_pattern_file", true};
    void SetUp() override {
        Set_Up_Pattern();
        Job.Control_File_Code = "job";
        Job.Title = "COMM sample";
        Per_Pattern_Block[0].Data_File_Name = "run 7";
        Per_Pattern_Block[0].Sample_Temperature = 295.5f;
    }
};

// first and last are point numbers counted from 1, both included. The format repeats when its
// eight fields are used up, so the ten values of points 1 to 10 give one line of eight and one of
// two.
std::string Calculated_Values(int first, int last, const char* format) {
    std::vector<float> v;
    for (int i = first; i <= last; ++i) v.push_back(Pattern_Point_Arrays.YC[std::size_t(i - 1)]);
    std::string text;
    for (const auto& line : test_support::Split_Lines(runtime::Format(format, v))) text += line + "\n";
    return text;
}

TEST_F(Calculated_Pattern, SteppedFormHoldsThePlotRangeToThePoints) {
    struct Case {
        float low, high, ymax;
        int first, last;
        const char* format;
        float start, end;  // the abscissae the first line gives
    };
    // Beyond the points, the first line gives the abscissae of the end points written: the
    // plot range itself put the values of points 1 to 10 (10 to 14.5) at 9 to 13.5.
    const Case cases[] = {
        {10.0f, 12.0f, 250.0f, 1, 5, "(8(F7.3,1X))", 10.0f, 12.0f},
        {9.0f, 30.0f, 250.0f, 1, Points, "(8(F7.3,1X))", 10.0f, 14.5f},  // beyond both ends
        {11.0f, 14.5f, 250000.0f, 3, Points, "(8(F9.0,1X))", 11.0f, 14.5f},
        {13.0f, 11.0f, 50.0f, 7, 5, "(8(F7.4,1X))", 13.0f, 11.0f},         // reversed: one empty line
    };
    // Every case writes the same file name, so lines left over from a longer earlier case would
    // show in the body comparison.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.low);
        Per_Pattern_Block[0].Plot_Range_Low = c.low;
        Per_Pattern_Block[0].Plot_Range_High = c.high;
        Refinement_Output::Write_Calculated_Pattern_File(Process_Job, 1, c.ymax);
        const auto lines = test_support::Read_Lines("run 7.calc");
        // Three header lines and at least one body line; the reversed range meets this with its
        // empty line.
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[0], "! Calculated Pattern for run 7");
        EXPECT_EQ(lines[1], "! TITLE: COMM sample");
        EXPECT_EQ(lines[2], runtime::Format("(3F15.6,A,F10.3)", c.start, 0.5f, c.end, "   TSAMP ", 295.5f));
        std::string body;
        for (std::size_t i = 3; i < lines.size(); ++i) body += lines[i] + "\n";
        // Only the order of first and last counts for the reversed range, where Calculated_Values
        // is not called.
        EXPECT_EQ(body, c.last >= c.first ? Calculated_Values(c.first, c.last, c.format) : "\n");
    }
}

TEST_F(Calculated_Pattern, ColumnFormFromTheIntervalSearch) {
    // This flag selects the column form: abscissa and value on each line, with no start, step and
    // end in the header.
    Per_Pattern_Block[0].Constant_Step = 0;
    // The low limit lies below the first point, 10.0, so the list begins at point 1.
    Per_Pattern_Block[0].Plot_Range_Low = 5.0f;
    Per_Pattern_Block[0].Plot_Range_High = 12.2f;
    Refinement_Output::Write_Calculated_Pattern_File(Process_Job, 1, 250.0f);
    const auto lines = test_support::Read_Lines("run 7.calc");
    const std::vector<std::string> head = {"XYDATA", "! Calculated pattern for data  file: run 7",
                                           "! Calculated pattern using RCF file: job", "! Step size is not constant",
                                           "! TITLE: COMM sample", "TEMP     295.500"};
    ASSERT_EQ(lines.size(), head.size() + 5);  // points 1 .. 5 (12.0 < 12.2 <= 12.5)
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), head);
    EXPECT_EQ(lines[6], runtime::Format("(2F14.4)", 10.0f, 107.25f));
    // Six header lines and five points make indices 0 to 10, so this is the last line, point 5 at
    // 10 + 4 x 0.5 = 12.0.
    EXPECT_EQ(lines[10], runtime::Format("(2F14.4)", 12.0f, 156.25f));
}

}  // namespace
