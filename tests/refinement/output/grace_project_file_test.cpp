// The Grace project file: its name by the number of patterns, the lines that depend on the
// pattern (world, title, ticks, number formats, the three profile sets and the Bragg marks of
// each phase, excluded regions) laid out from the file's description, and the fixed blocks'
// shape (font and colour maps, 49 lines per set block).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "refinement/cycle/job_clock.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/later_services.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Output;

std::string F(const char* format, double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, v);
    return buffer;
}

int Code(int phase, int h, int k, int l) {
    const int s = phase <= 8 ? 1 : -1, pp = phase <= 8 ? phase : phase - 8;
    return s * (pp * (1 << 27) + (h + 128) * (1 << 16) + (k + 128) * (1 << 8) + (l + 128));
}

struct Grace_File : ::testing::Test {
    test_support::Scratch_Directory dir{"output_grace_file", true};
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Job_File_State = Job_File_State_Record{};
        Refinement_Limits.MaxPOINT = 16;
        Refinement_Limits.MaxREFLX = 8;
        Refinement_Limits.MaxPARAM = 4;
        Refinement_Limits.MaxOVERL = 4;
        Job.NPATT = 2;
        Allocate_Refinement_Arrays(Process_Job);
        Job.Control_File_Code = "abc";
        Job.Title = "COMM Sample A";
        Refinement_Model::Process_Settings.Job_Clock_Source = [] {
            return Refinement_Cycle::Date_Time_Values{2015, 3, 7, 0, 14, 5, 9, 0};
        };
        Pattern_Record& p = Per_Pattern_Block[1];
        p.NPTS = 6;
        p.Pattern_Value[0] = 0.05f;  // Zero, SyCos, SySin
        p.Pattern_Value[1] = 0.02f;
        p.Pattern_Value[2] = -0.01f;
        p.Nex = 1;
        p.Constant_Step = 0;  // the points are those of TXV
        p.LowT[0] = 11.9f;
        p.HighT[0] = 12.6f;
        for (int i = 0; i < 6; ++i) {
            Pattern_Point_Arrays.TXV(i, 1) = 10.0f + float(i);
            Pattern_Point_Arrays.Y(i, 1) = 100.0f + 10.0f * float(i);
            Pattern_Point_Arrays.YC(i, 1) = 90.0f + 12.0f * float(i);
        }
        Pattern_Point_Arrays.Y(2, 1) = 5000.0f;  // excluded: counts in dmin as -ymax/4 only
        const float pos[4] = {10.5f, 12.2f, 13.1f, 14.4f};
        const int phase[4] = {1, 2, 3, 1};
        for (int j = 0; j < 4; ++j) {
            Reflection_Arrays.REFS(j, 1, 1) = pos[j];
            Reflection_Arrays.REFS(j, 3, 1) = 2.0f;
            Reflection_Arrays.IREFS(j, 1) = Code(phase[j], 1, j, 0);
        }
    }
    void TearDown() override {
        Refinement_Model::Process_Settings.Job_Clock_Source = nullptr;
        Deallocate_Refinement_Arrays(Process_Job);
        Job_File_State = Job_File_State_Record{};
        Reset_Model_Defaults(Process_Job);
    }
    static std::size_t Find(const std::vector<std::string>& f, const std::string& line) {
        return std::size_t(std::find(f.begin(), f.end(), line) - f.begin());
    }
    static std::string After(const std::vector<std::string>& f, const std::string& prefix) {
        for (const std::string& l : f)
            if (l.rfind(prefix, 0) == 0) return l.substr(prefix.size());
        return "<none>";
    }
};

TEST_F(Grace_File, NamesByNumberOfPatterns) {
    struct Case {
        int npatt, pattern;
        const char* name;
    };
    for (const Case& c : {Case{1, 1, "abc.agr"}, Case{3, 3, "abc_3.agr"}, Case{12, 12, "abc_12.agr"}}) {
        Job.NPATT = c.npatt;
        Per_Pattern_Block[std::size_t(c.pattern - 1)].NPTS = 0;
        Write_Grace_Project_File(Process_Job, c.pattern, 0, 10.0f, 0);
        EXPECT_TRUE(fs::exists(c.name)) << c.name;
    }
}

TEST_F(Grace_File, PatternLinesSetsAndBraggMarks) {
    Write_Grace_Project_File(Process_Job, 2, 4, 1000.0f, 6);
    const std::vector<std::string> f = test_support::Read_Lines("abc_2.agr");
    ASSERT_GT(f.size(), 300u);
    EXPECT_EQ(f[0], "# Grace project file");
    EXPECT_EQ(f[1], "#");
    EXPECT_EQ(f[2], "@version 50110");
    EXPECT_EQ(f[7], "@map font 0 to \"Times-Roman\", \"Times-Roman\"");
    EXPECT_EQ(f[20], "@map font 13 to \"ZapfDingbats\", \"ZapfDingbats\"");
    EXPECT_EQ(f[21], "@map color 0 to (255, 255, 255), \"white\"");
    EXPECT_EQ(f[25], "@map color 4 to (0, 0, 255), \"blue\"");
    EXPECT_EQ(f[36], "@map color 15 to (0, 139, 0), \"green4\"");
    EXPECT_LT(Find(f, "@default sformat \"%.8g\""), f.size());
    EXPECT_LT(Find(f, "@timestamp def  \"    Date: 07/03/2015  Time: 14:05:09.000\" "), f.size());
    EXPECT_LT(Find(f, "@link r4 to g0"), f.size());

    // D = (Y - YC) - 250; the excluded point counts as -250, the smallest is at the last point.
    const double dmin = (150.0 - 150.0) - 250.0;
    EXPECT_EQ(After(f, "@    world xmin "), F("%14.5f", 10.0));
    EXPECT_EQ(After(f, "@    world xmax "), F("%14.5f", 15.0));
    EXPECT_EQ(After(f, "@    world ymin "), F("%14.2f", dmin));
    EXPECT_EQ(After(f, "@    world ymax "), F("%14.2f", 1000.0));
    EXPECT_LT(Find(f, "@    title \"  Sample A \" "), f.size());
    EXPECT_LT(Find(f, "@    xaxis  label \"2Theta (degrees)\""), f.size());
    EXPECT_LT(Find(f, "@    yaxis  label \"Intensity (a. u.)\""), f.size());
    EXPECT_EQ(After(f, "@    xaxis  tick major"), "      10");
    EXPECT_EQ(After(f, "@    yaxis  tick major"), "    1000");  // 1250/1000 gives 1

    // Set blocks: 49 lines each, the differing values in place.
    const std::size_t s0 = Find(f, "@    s0 hidden false");
    ASSERT_LT(s0, f.size());
    EXPECT_EQ(f[s0 + 48], "@    s0 legend  \"Yobs\"");
    EXPECT_EQ(f[s0 + 49], "@    s1 hidden false");
    EXPECT_EQ(f[s0 + 3 * 49 + 2], "@    s3 symbol 11");
    EXPECT_EQ(f[s0 + 3 * 49 + 4], "@    s3 symbol color 15");
    EXPECT_EQ(f[s0 + 3 * 49 + 10], "@    s3 symbol char 124");
    EXPECT_EQ(f[s0 + 3 * 49 + 16], "@    s3 line color 4");
    EXPECT_EQ(f[s0 + 3 * 49 + 47], "@    s3 comment \"Cols 1:2\"");
    EXPECT_EQ(f[s0 + 4 * 49 - 1], "@    s3 legend  \"Bragg Pos.\"");

    // Data sets: five points outside the excluded region each, Y fields F12.3 for ymax 1000.
    std::size_t t = s0 + 4 * 49;
    for (int s = 0; s < 3; ++s) {
        ASSERT_EQ(f[t], "@target G0.S" + std::to_string(s));
        EXPECT_EQ(f[t + 1], "@type xy");
        t += 2;
        for (int i = 0; i < 6; ++i) {
            if (i == 2) continue;
            const double y = 100.0 + 10.0 * i, yc = 90.0 + 12.0 * i;
            const double v = s == 0 ? y : s == 1 ? yc : (y - yc) - 250.0;
            EXPECT_EQ(f[t++], F("%12.5f", 10.0 + i) + F("%12.3f", v));
        }
    }
    ASSERT_EQ(f[t], "@target G0.S3");
    EXPECT_EQ(f[t + 1], "@type xy");
    // b = 62; phase 1 at 0, 2 at -62 (its mark falls in the excluded region), 3 at -124.
    const double pi = std::acos(-1.0);
    auto mark = [&](double p) { return p + 0.02 * std::cos(0.5 * p * pi / 180) - 0.01 * std::sin(p * pi / 180) + 0.05; };
    ASSERT_EQ(f.size(), t + 2 + 3);
    const double want[3] = {mark(10.5), mark(13.1), mark(14.4)};
    const char* level[3] = {"         0", "      -124", "         0"};
    for (std::size_t j = 0; j < 3; ++j) {
        ASSERT_EQ(f[t + 2 + j].size(), 22u);
        EXPECT_NEAR(std::stod(f[t + 2 + j].substr(0, 12)), want[j], 2e-5);
        EXPECT_EQ(f[t + 2 + j].substr(12), level[j]);
    }
}

TEST_F(Grace_File, DecimalsAndTicks) {
    struct Case {
        const char* what;
        float ymax;
        int uni;
        float x_first, x_last, y_last;
        const char* y_field;
        const char* x_tick;
        const char* y_tick;
    };
    // y_last - yc_last makes the smallest D: -50.25 - 999/4 = -300 for the third case; for the
    // last, (20000 + 4990) / 10000 gives 2: the tick stays at 10000.
    const Case cases[] = {
        {"999.9: four decimals, tick 100 doubled", 999.9f, 0, 10.0f, 15.0f, 100.0f, "%12.4f", "      10", "     200"},
        {"1000: three decimals", 1000.0f, 0, 10.0f, 15.0f, 100.0f, "%12.3f", "      10", "    1000"},
        {"999 and dmin -300: 13 then 6 intervals", 999.0f, 0, 10.0f, 15.0f, 39.75f, "%12.4f", "      10", "     200"},
        {"time of flight 5000 to 95000", 20000.0f, 1, 5000.0f, 95000.0f, 100.0f, "%12.2f", "   16000", "   10000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pattern_Record& p = Per_Pattern_Block[1];
        p.Uni = c.uni;
        p.Nex = 0;
        Pattern_Point_Arrays.TXV(0, 1) = c.x_first;
        Pattern_Point_Arrays.Y(0, 1) = 10.0f;
        Pattern_Point_Arrays.YC(0, 1) = 10.0f;
        Pattern_Point_Arrays.TXV(1, 1) = c.x_last;
        Pattern_Point_Arrays.Y(1, 1) = c.y_last;
        Pattern_Point_Arrays.YC(1, 1) = 90.0f;
        Write_Grace_Project_File(Process_Job, 2, 0, c.ymax, 2);
        const std::vector<std::string> f = test_support::Read_Lines("abc_2.agr");
        EXPECT_EQ(After(f, "@    xaxis  tick major"), c.x_tick);
        EXPECT_EQ(After(f, "@    yaxis  tick major"), c.y_tick);
        const std::size_t s = Find(f, "@target G0.S0");
        ASSERT_LT(s + 2, f.size());
        EXPECT_EQ(f[s + 2], F(c.uni == 1 ? "%12.3f" : "%12.5f", c.x_first) + F(c.y_field, 10.0));
        if (c.uni == 1) {
            EXPECT_LT(Find(f, "@    xaxis  label \"T.O.F.(micro-seconds)\""), f.size());
        }
    }
}

// The string of a line that opens with a double quote at `start`, read as Grace's parser reads
// one: a backslash before a quote gives the quote, every other character stands as it is, and
// the first bare quote closes the string. The text and the column just after the closing quote
// (npos when the line ends first).
std::pair<std::string, std::size_t> Grace_String(const std::string& line, std::size_t start) {
    std::string text;
    for (std::size_t i = start + 1; i < line.size(); ++i) {
        if (line[i] == '"') return {text, i + 1};
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '"') ++i;
        text += line[i];
    }
    return {text, std::string::npos};
}

// What Grace shows of a stored string without font or size changes: "\\\\" is one backslash.
std::string Grace_Shown(const std::string& stored) {
    std::string shown;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\\' && i + 1 < stored.size() && stored[i + 1] == '\\') ++i;
        shown += stored[i];
    }
    return shown;
}

TEST_F(Grace_File, TitleWithQuotesAndBackslashesReadWhole) {
    // A sample name in quotes, a folder ending in a backslash and a backslash before a quote.
    Job.Title = "COMM PbSO4 \"quoted\" sample C:\\data\\ a\\\"b   ";
    const std::string shown = "  PbSO4 \"quoted\" sample C:\\data\\ a\\\"b ";
    Write_Grace_Project_File(Process_Job, 2, 4, 1000.0f, 6);
    const std::vector<std::string> f = test_support::Read_Lines("abc_2.agr");
    const std::string key = "@    title ";
    const auto line = std::find_if(f.begin(), f.end(), [&](const std::string& l) { return l.rfind(key + "\"", 0) == 0; });
    ASSERT_NE(line, f.end());
    const auto [stored, end] = Grace_String(*line, key.size());
    EXPECT_EQ(end, line->size() - 1) << *line;  // the closing quote, then the line's one blank
    EXPECT_EQ(Grace_Shown(stored), shown) << *line;

    // Grace itself, where it is installed: it reads the file without a complaint, saves the title
    // line back as written and prints the title whole.
    const std::string grace = "/usr/bin/gracebat";
    if (!fs::exists(grace)) GTEST_SKIP() << "gracebat is not installed (Debian package grace)";
    const pid_t pid = test_support::Start_Program(
        grace, {"abc_2.agr", "-saveall", "saved.agr", "-hardcopy", "-hdevice", "PostScript", "-printfile", "abc_2.ps"},
        "/dev/null", "grace.txt", true);
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::ifstream said("grace.txt");
    const std::string complaint((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
    EXPECT_EQ(complaint, "") << complaint;
    const std::vector<std::string> saved = test_support::Read_Lines("saved.agr");
    const auto again = std::find_if(saved.begin(), saved.end(), [&](const std::string& l) { return l.rfind(key + "\"", 0) == 0; });
    ASSERT_NE(again, saved.end());
    EXPECT_EQ(Grace_String(*again, key.size()).first, stored);
    // The PostScript string of the title, its backslashes and parentheses escaped as the
    // PostScript language wants.
    std::string ps_text;
    for (const char c : shown) {
        if (c == '\\' || c == '(' || c == ')') ps_text += '\\';
        ps_text += c;
    }
    const std::vector<std::string> ps = test_support::Read_Lines("abc_2.ps");
    EXPECT_NE(std::find(ps.begin(), ps.end(), "(" + ps_text + ") show"), ps.end()) << ps_text;
}

}  // namespace
