// The IGOR text profile file of the small two-phase pattern: waves, ticks, excluded regions,
// the offsets derived from the maxima, and the simulation form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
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

// The string of a command line that opens with a double quote at `start`, read as IGOR reads a
// string: a backslash takes the next character with it, the first bare quote closes it. Gives
// the text with the quote and backslash escapes undone (the others, \\r and \\Z.., kept as
// they stand) and the column just after the closing quote, or npos when the line ends first.
std::pair<std::string, std::size_t> Igor_String(const std::string& line, std::size_t start) {
    std::string text;
    for (std::size_t i = start + 1; i < line.size(); ++i) {
        if (line[i] == '"') return {text, i + 1};
        if (line[i] == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            if (next != '"' && next != '\\') text += '\\';
            text += next;
            continue;
        }
        text += line[i];
    }
    return {text, std::string::npos};
}

TEST_F(Igor_Waves, NamesAndCodeWithQuotesAndBackslashesCloseTheTextBox) {
    // Each case: the job kind, the phase names, and the names the box must show, joined by the
    // box's line breaks. Nine phases whose joined names reach the 240-character cut one
    // character before a line break; a name ending in a backslash just before the string's
    // closing quote (a simulation box ends with the names).
    struct Case {
        const char* what;
        int job;
        std::vector<std::string> names;
        std::string shown;
    };
    const std::string thirty(30, 'n');
    std::vector<std::string> nine(7, thirty);
    nine.push_back(std::string(14, 'm') + "\"");
    nine.push_back("ninth");
    std::string nine_shown = thirty;
    for (int p = 2; p <= 7; ++p) nine_shown += "\\r" + thirty;
    nine_shown += "\\r" + std::string(14, 'm') + "\"";
    const Case cases[] = {
        {"quotes in a refined pattern's names", 0, {"Fe\"2\" phase", "a \\\" b"}, "Fe\"2\" phase\\ra \\\" b"},
        {"a simulation's last name ends in a backslash", -2, {"PbSO4", "C:\\data\\"}, "PbSO4\\rC:\\data\\"},
        {"nine names past the cut", 0, nine, nine_shown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Set_Up_Pattern();
        Job.Control_File_Code = "my\"job";
        Per_Pattern_Block[0].Prf = 2;
        Per_Pattern_Block[0].Job = c.job;
        const int nph = int(c.names.size());
        for (int p = 0; p < nph; ++p) Phase[std::size_t(p)].Phase_Name = c.names[std::size_t(p)];
        const auto lines = Written("job.prf", [nph] { Refinement_Output::Write_Igor_Waves_File(Process_Job, 1, Refl, nph, Points); });
        const auto box = std::find_if(lines.begin(), lines.end(), [](const std::string& s) { return s.rfind("X TextBox", 0) == 0; });
        ASSERT_NE(box, lines.end());
        const auto [text, end] = Igor_String(*box, box->find('"'));
        EXPECT_EQ(end, box->size()) << *box;  // the string closes at the end of the line, not before
        EXPECT_NE(text.find("my\"job"), std::string::npos) << text;
        const std::string after_stamp = "\\Z12\\r";
        const std::size_t from = text.find(after_stamp);
        ASSERT_NE(from, std::string::npos) << text;
        std::string names = text.substr(from + after_stamp.size());
        if (c.job == 0) names = names.substr(0, names.find("\\rChi2 = "));
        EXPECT_EQ(names, c.shown);
    }
}

}  // namespace
