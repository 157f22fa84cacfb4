// SORT and SHELL requests on a loaded list: the sort, the range questions, the records in range.
#include "calculator/reflections/sort_shells.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "calculator/reflections/reflection_checks.hpp"
#include "calculator/reflections/sorted_records.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/reflections/reflection_list_fixture.hpp"

namespace {

using namespace Calculator;
using Reflection_Test::Has_Line;
using Reflection_Test::Reflection_List;

// Runs sort and shell requests through CLASSEMENT on a list of four reflections and compares the
// records written. Run supplies typed answers through std::cin, opens the output unit that
// CLASSEMENT writes to, and returns the lines of the file. A sort reorders the shared arrays,
// while a shell only selects from them, so tests that need the loaded order again repeat SetUp.
// Flags in the shared state decide whether a range is asked for, taken from given limits or left
// whole. Later tests cover wide values, file headings and plot files.
class Sort_Shells : public Reflection_List {
  protected:
    void SetUp() override {
        Reflection_List::SetUp();
        // The keys order the reflections differently, so a sort by the wrong key shows. The ratios
        // F2/sigma are 20, 10, 3 and 40, giving 4, 1, 2, 3 from the largest; the intensities give
        // 1, 3, 4, 2, and ascending stl gives 2, 3, 1, 4.
        Load({{1, 0, 0, 40.0f, 2.0f, 0, 0.30f}, {2, 0, 0, 10.0f, 1.0f, 0, 0.10f},
              {3, 0, 0, 30.0f, 10.0f, 0, 0.20f}, {4, 0, 0, 20.0f, 0.5f, 0, 0.40f}});
        // With cell and wavelength known, the requests ask for their range; a test below clears
        // the cell flag to get the whole range without a question.
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
        Shared_State().KEYWORD_FLAGS.KEYWORD_WAVE = true;
        Shared_State().KEYWORD_FLAGS.HKL_OUTPUT_FILE = {"x_sort_d.hkl", "x_sort_stl.hkl", "x_sort_theta.hkl", "x_sort_i.hkl",
                                         "x_sort_isig.hkl"};
        Shared_State().SETTINGS_DATA.hkl_statistics = false;
    }
    // Runs one request with the typed answers; the lines of its output file.
    std::vector<std::string> Run(int index, const std::string& request, const std::string& answers) {
        std::istringstream input(answers);
        // The old buffer is kept because input is local: std::cin must not point to it once Run
        // has returned.
        std::streambuf* previous = std::cin.rdbuf(input.rdbuf());
        runtime::Open_Options options;
        // Replace empties the file, so records from an earlier Run in the same test cannot be
        // counted again.
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        EXPECT_TRUE(runtime::Open(SORTED_FILE_UNIT, "out.hkl", options).ok());
        CLASSEMENT(index, request);
        (void)runtime::Close(SORTED_FILE_UNIT);
        std::cin.rdbuf(previous);
        // Reading to the end of the answers leaves the end or fail state set on std::cin, and
        // later reads would fail until it is cleared.
        std::cin.clear();
        return Calculator_Test::Read_Lines(folder_.path() / "out.hkl");
    }
    // The first four columns hold h, which is different for each loaded reflection, so this list
    // shows both which records were written and in what order. std::stoi throws on a line without
    // a leading number, so a file with a text heading cannot be passed here.
    static std::vector<int> First_Index(const std::vector<std::string>& lines) {
        std::vector<int> h;
        for (const std::string& line : lines) h.push_back(std::stoi(line.substr(0, 4)));
        return h;
    }
};

TEST_F(Sort_Shells, Sorts_Ask_Their_Own_Range_And_Write_It) {
    struct Case {
        const char* request;
        const char* answer;
        std::vector<int> written;
        bool zero_sigma = false;  // reflection 2 with sigma 0
    };
    // Ranges apply to the key of the request. For sort_theta the angles are ten times stl, so 1.5
    // to 3.5 keeps 2.0 and 3.0, reflections 3 and 1. For sort_isig the range 3 to 20 keeps both
    // end values and drops only the ratio 40. sort_d writes the smallest spacing first, while the
    // intensity and I/sigma sorts start with the largest value.
    const Case cases[] = {
        {"sort_stl", "0 0\n", {2, 3, 1, 4}},
        {"sort_stl", "0.15,0.3\n", {3, 1}},     // inclusive bounds
        {"sort_stl", "-1 -2\n", {2, 3, 1, 4}},  // both below 1.0E-6: the whole range
        {"sort_stl", "0.5 0.5\n", {}},
        {"sort_d", "0 0\n", {4, 1, 3, 2}},
        {"sort_theta", "1.5 3.5\n", {3, 1}},
        {"sort_int", "15 35\n", {3, 4}},
        {"sort_isig", "0 0\n", {4, 1, 2, 3}},
        {"sort_isig", "3 20\n", {1, 2, 3}},
        // A zero sigma counts as I/sigma 0, as the list holds it: the whole range keeps the
        // reflection (sorted last), a range that leaves 0 out does not.
        {"sort_isig", "0 0\n", {4, 1, 3, 2}, true},
        {"sort_isig", "3 20\n", {1, 3}, true},
        {"shell_isig", "0 0\n", {1, 2, 3, 4}, true},
        {"shell_isig", "0 1\n", {2}, true},
    };
    for (const Case& c : cases) {
        // The previous case left the shared list sorted, and the shell cases expect the loaded
        // order.
        SetUp();
        // The ratio was already stored when the list was loaded, so it has to be zeroed along with
        // sigma; otherwise reflection 2 would keep its ratio of 10.
        if (c.zero_sigma) Shared_State().HKL_ARRAYS.sig_F2[1] = Shared_State().HKL_ARRAYS.I_sigma[1] = 0.0f;
        EXPECT_EQ(First_Index(Run(1, c.request, c.answer)), c.written) << c.request << " " << c.answer;
    }
}

TEST_F(Sort_Shells, A_Sort_Prints_Five_Ranges_And_Asks_Once) {
    (void)Log();
    Run(1, "sort_int", "0 0\n");
    const std::vector<std::string> log = Log();
    // The ranges of five quantities are printed, but a single question is put, for the key being
    // sorted.
    int experimental = 0, prompts = 0;
    for (const std::string& line : log) {
        if (line.find("Experimental") != std::string::npos) ++experimental;
        if (line.find("> Enter expected") != std::string::npos) ++prompts;
    }
    EXPECT_EQ(experimental, 5);
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(Has_Line(log, "  Experimental Intensities shell:           10.00   40.00"));
    EXPECT_TRUE(Has_Line(log, "  Experimental (sinTheta/lambda) shell:    0.10000   0.40000"));
    EXPECT_TRUE(Has_Line(log, "  ... Sorting hkl in decreasing intensities ..."));
    // F2 still belongs to its own reflection after the sort.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(Shared_State().HKL_ARRAYS.F2[static_cast<std::size_t>(i)], Shared_State().HKL_ARRAYS.I_[static_cast<std::size_t>(i)]);
}

TEST_F(Sort_Shells, Reversed_Range_Asks_Again_At_The_Keyboard_And_Gives_Up_In_A_File) {
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = true;
    // The first answer is reversed and the second is not a number; both lead to a new question.
    // The third is accepted and keeps stl 0.10 and 0.20, reflections 2 and 3.
    EXPECT_EQ(First_Index(Run(1, "sort_stl", "0.3 0.1\nx\n0.1 0.2\n")), (std::vector<int>{2, 3}));
    SetUp();
    Shared_State().KEYWORD_FLAGS.KEYBOARD_MODE = false;
    (void)Log();
    // Without a keyboard nobody can correct the answer, so the request ends with a message and no
    // records.
    EXPECT_TRUE(Run(1, "sort_stl", "0.3 0.1\n").empty());
    EXPECT_TRUE(Has_Line(Log(), " !!! Min_value > Max_value !!!"));
}

TEST_F(Sort_Shells, Shells_Keep_The_List_Order_And_Use_Their_Own_Limits) {
    // Limits are stored per request: request 1 uses element 0 and request 2 uses element 1. As
    // they are given, nothing is asked and the answers can be empty.
    Shared_State().KEYWORD_FLAGS.SHELL_LIMITS_GIVEN[0] = Shared_State().KEYWORD_FLAGS.SHELL_LIMITS_GIVEN[1] = true;
    Shared_State().KEYWORD_FLAGS.NB_SHELL = 2;
    Shared_State().KEYWORD_FLAGS.SHELL_MIN[0] = 0.15f, Shared_State().KEYWORD_FLAGS.SHELL_MAX[0] = 0.45f;
    Shared_State().KEYWORD_FLAGS.SHELL_MIN[1] = 0.05f, Shared_State().KEYWORD_FLAGS.SHELL_MAX[1] = 0.25f;
    // Screen listing from the first to the second kept reflection. It does not limit the file,
    // which still receives all three.
    Shared_State().KEYWORD_FLAGS.SORT_OUT[0] = 1;
    Shared_State().KEYWORD_FLAGS.SORT_OUT_N[0] = 2;
    (void)Log();
    // Between 0.15 and 0.45 lie 0.30, 0.20 and 0.40. They are written as they stand in the list,
    // not by increasing stl.
    EXPECT_EQ(First_Index(Run(1, "shell_stl", "")), (std::vector<int>{1, 3, 4}));
    const std::vector<std::string> log = Log();
    EXPECT_TRUE(Has_Line(log, "  >> Expected (sinTheta/lambda) min. and max. values:    0.15000   0.45000"));
    EXPECT_TRUE(Has_Line(log, "    h   k   l      F2     sig      stl (A-1)"));
    EXPECT_TRUE(Has_Line(log, "    1   0   0   40.00    2.00        0.30000"));
    EXPECT_FALSE(Has_Line(log, "    4   0   0   20.00    0.50        0.40000"));  // beyond OUT_2
    EXPECT_TRUE(Has_Line(log, "     . number of reflections          :        3"));
    EXPECT_TRUE(Has_Line(log, "     . number of excluded reflections :        1 ( 25.000%)"));
    for (const std::string& line : log) EXPECT_EQ(line.find("Experimental d_hkl"), std::string::npos);
    // Reflection 2, left out by the first shell, is back here: a shell selects from the full list
    // and does not shorten it.
    EXPECT_EQ(First_Index(Run(2, "shell_stl", "")), (std::vector<int>{2, 3}));
}

TEST_F(Sort_Shells, No_Cell_Keeps_The_Whole_Range_And_No_Sort_Writes_Nothing) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = false;
    (void)Log();
    // No answer is supplied and none is asked for; all four reflections are written.
    EXPECT_EQ(First_Index(Run(1, "shell_isig", "")), (std::vector<int>{1, 2, 3, 4}));
    for (const std::string& line : Log()) EXPECT_EQ(line.find("Enter expected"), std::string::npos);
    // The file was opened by Run, so it exists but must stay empty.
    EXPECT_TRUE(Run(0, "no_sort", "").empty());
}

// Intensities too large for the record's columns: the file is written divided by a power of
// ten, said on the screen, and every record reads back in the columns of its layout (as the
// program's reader and a Fortran (3I4,2F8.2,I4) read cut them) with its own indices and code.
TEST_F(Sort_Shells, Large_Intensities_Keep_The_Columns_Of_The_Layout) {
    struct Case {
        const char* name;
        bool cos, m91;
        float F2;
        const char* read_format;
        float divisor;
        const char* message;
    };
    // The divisor is the smallest power of ten that makes the widest value fit. 123456.78 and
    // -23456.78 both need nine characters for eight columns, so one division is enough. 12345678
    // is still too wide after two and becomes 12345.68 after three. With F9.1, 123456789.0 becomes
    // 1234567.9 after two, which is exactly nine characters. A null message means that no division
    // may be reported.
    const Case cases[] = {
        {"plain", false, false, 123456.78f, "(3I4,2F8.2,I4)", 10.0f,
         " >> F2 and sigmas of x_sort_i.hkl have been divided by 10** 1 to fit its F8.2 columns"},
        {"plain, negative", false, false, -23456.78f, "(3I4,2F8.2,I4)", 10.0f,
         " >> F2 and sigmas of x_sort_i.hkl have been divided by 10** 1 to fit its F8.2 columns"},
        {"cosines", true, false, 12345678.0f, "(3I4,2F8.2,I4,6F8.5)", 1000.0f,
         " >> F2 and sigmas of x_sort_i.hkl have been divided by 10** 3 to fit its F8.2 columns"},
        {"m91", false, true, 123456789.0f, "(3I4,2F9.1)", 100.0f,
         " >> F2 and sigmas of x_sort_i.hkl have been divided by 10** 2 to fit its F9.1 columns"},
        {"fits", false, false, 99999.99f, "(3I4,2F8.2,I4)", 1.0f, nullptr},
    };
    for (const Case& c : cases) {
        SetUp();
        // The second reflection has a small intensity, to show that the divisor applies to the
        // whole file and not just to the wide record. Its two-digit indices reveal a shift of the
        // columns.
        Load({{1, 0, 0, c.F2, 345.67f, 7, 0.30f}, {-12, 10, 11, 50.0f, 2.5f, 3, 0.10f}});
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
        Shared_State().KEYWORD_FLAGS.with_dir_cos = c.cos;
        Shared_State().KEYWORD_FLAGS.HKL_FILE_M91 = c.m91;
        (void)Log();
        const std::vector<std::string> lines = Run(1, "sort_int", "0 0\n");
        ASSERT_EQ(lines.size(), 2u) << c.name;
        // Intensities are written in decreasing order, so the wide value comes first, except in
        // the negative case, where 50 precedes it.
        const float sorted_F2[2] = {std::max(c.F2, 50.0f), std::min(c.F2, 50.0f)};
        for (std::size_t r = 0; r < 2; ++r) {
            const bool big = sorted_F2[r] == c.F2;
            int h = 0, k = 0, l = 0, code = 0;
            float F2 = 0.0f, sig = 0.0f;
            // The m91 layout ends after sigma, so there is no code to read or compare.
            const runtime::Io_Result read = c.m91 ? runtime::Read(lines[r], c.read_format, h, k, l, F2, sig)
                                                  : runtime::Read(lines[r], c.read_format, h, k, l, F2, sig, code);
            ASSERT_TRUE(read.ok()) << c.name << ": " << lines[r];
            EXPECT_EQ(h, big ? 1 : -12) << c.name;
            EXPECT_EQ(l, big ? 0 : 11) << c.name;
            if (!c.m91) EXPECT_EQ(code, big ? 7 : 3) << c.name;
            // Half a unit of the last printed decimal: one decimal in F9.1, two in F8.2.
            const float decimals = c.m91 ? 0.05f : 0.005f;
            EXPECT_NEAR(F2, sorted_F2[r] / c.divisor, decimals) << c.name;
            EXPECT_NEAR(sig, (big ? 345.67f : 2.5f) / c.divisor, decimals) << c.name;
        }
        const std::vector<std::string> log = Log();
        if (c.message) EXPECT_TRUE(Has_Line(log, c.message)) << c.name;
        else
            for (const std::string& line : log) EXPECT_EQ(line.find("divided"), std::string::npos) << line;
    }
}

// A ratio F2/sigma beyond the real range is stored by the check as the largest real: the
// I/sigma requests keep that reflection in the whole range, first in the sort.
TEST_F(Sort_Shells, Ratio_Beyond_The_Real_Range_Is_Written_First) {
    for (const char* request : {"sort_isig", "shell_isig"}) {
        SetUp();
        Shared_State().SETTINGS_DATA.Max_ref = 10;
        ALLOCATE_HKL_ARRAYS();
        // CHECK_HKL adds to the list, so the count must be 0 before the four rows are passed to
        // it.
        Shared_State().HKL_ARRAYS.hkl_count = 0;
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = false;
        const std::array<float, 6> no_cos{};
        struct Read_Row {
            int h;
            float F2, sig;
        };
        // 1.0e30 / 1.0e-10 is 1.0e40, beyond the largest float of about 3.4e38. The fourth row
        // does the same on the negative side and must come last in the sort, not drop out.
        for (Read_Row r : {Read_Row{2, 40.0f, 2.0f}, Read_Row{1, 1.0e30f, 1.0e-10f}, Read_Row{3, 30.0f, 10.0f},
                           Read_Row{4, -1.0e30f, 1.0e-10f}})
            CHECK_HKL(r.h, 0, 0, r.F2, r.sig, 0, no_cos);
        ASSERT_EQ(Shared_State().HKL_ARRAYS.hkl_count, 4);
        const std::vector<int> sorted{1, 2, 3, 4}, listed{2, 1, 3, 4};
        // The shell request keeps the reading order 2, 1, 3, 4; the sort puts reflection 1 before
        // the ratios 20 and 3.
        EXPECT_EQ(First_Index(Run(1, request, "")), std::string(request) == "sort_isig" ? sorted : listed) << request;
    }
}

TEST_F(Sort_Shells, M95_Header_Heads_The_File) {
    // A zero sigma does not remove the reflection, so four records still follow the heading.
    Shared_State().HKL_ARRAYS.sig_F2[1] = Shared_State().HKL_ARRAYS.I_sigma[1] = 0.0f;
    Shared_State().KEYWORD_FLAGS.M95_comment_count = 9;
    for (std::size_t j = 0; j < 8; ++j) Shared_State().KEYWORD_FLAGS.M95_COMMENT_LINE[j] = "c" + std::to_string(j) + "   ";
    Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = false;
    const std::vector<std::string> lines = Run(1, "shell_isig", "");
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "import_report_begin");
    EXPECT_EQ(lines[8], "c7");
}

}  // namespace

namespace {

// Uses the plain list fixture, without the flags or the output file of Sort_Shells: the result is
// read from the arrays after CLASSEMENT.
class Sort_Shells_Raw : public Reflection_Test::Reflection_List {};

// .RAW data keep F2 and sigma divided by the same power of ten after an intensity sort.
TEST_F(Sort_Shells_Raw, Intensity_Sort_Keeps_F2_And_Sigma_On_One_Scale) {
    Load({{1, 0, 0, 20000.0f, 10.0f}, {2, 0, 0, 5000.0f, 5.0f}});
    Calculator::Hkl_Arrays& A = Calculator::Shared_State().HKL_ARRAYS;
    // I_ keeps the undivided values, ten times F2, which matches DIV_10 = 1. If the sort filled F2
    // from I_, F2 would become 200000 beside a sigma still divided by ten.
    A.I_[0] = 200000.0f;  // as read, before the division by ten
    A.I_[1] = 50000.0f;
    Calculator::Shared_State().KEYWORD_FLAGS.HKL_FILE_RAW = true;
    Calculator::Shared_State().KEYWORD_FLAGS.DIV_10 = 1;
    std::istringstream input("0 0\n");
    std::streambuf* previous = std::cin.rdbuf(input.rdbuf());
    Calculator::CLASSEMENT(1, "sort_int");
    std::cin.rdbuf(previous);
    std::cin.clear();
    EXPECT_EQ(A.h[0], 1);
    EXPECT_FLOAT_EQ(A.F2[0], 20000.0f);
    EXPECT_FLOAT_EQ(A.sig_F2[0], 10.0f);
    EXPECT_FLOAT_EQ(A.F2[1], 5000.0f);
}

}  // namespace

namespace {

// Plot files are for an outside plotter: they are written whole and named to the user, and the
// suite's plotter is not started on them, configured or not.
TEST_F(Sort_Shells, Plot_Files_Are_Written_And_Named_And_No_Plotter_Starts) {
    Calculator_Test::Write_File("curvello", "#!/bin/sh\ntouch started\n");
    std::filesystem::permissions("curvello", std::filesystem::perms::owner_all);
    Shared_State().SETTINGS_DATA.Curvello_exe = (folder_.path() / "curvello").string();
    Shared_State().KEYWORD_FLAGS.HKL_PLOT = true;
    Shared_State().KEYWORD_FLAGS.SORT_PLOT[0] = 1;
    (void)Log();
    Run(1, "sort_d", "0 0\n");
    const std::vector<std::string> whole = Calculator_Test::Read_Lines("F2_versus_sintheta_lambda.cgf");
    // Sixteen heading lines, one line for each of the four points and a closing line, so the first
    // point is at index 16.
    ASSERT_EQ(whole.size(), 17u + 4u);
    EXPECT_EQ(whole[11], "#  NUMBER OF POINTS :        4");
    // The sum gives the fixed width of a point's line; the last 42 characters are its label, whose
    // padding must not be trimmed.
    EXPECT_EQ(whole[16].size(), 10u + 1 + 15 + 5 + 42);  // reflection labels keep 42 characters
    const std::vector<std::string> by_d = Calculator_Test::Read_Lines("F2_versus_d_hkl.cgf");
    ASSERT_EQ(by_d.size(), 17u + 4u);
    EXPECT_EQ(by_d[2], "# MAIN LEGEND TEXT: F2 = f(d_hkl)");
    EXPECT_EQ(by_d.back(), "# END OF FILE");
    const std::vector<std::string> log = Log();
    for (const char* name : {"F2_versus_sintheta_lambda.cgf", "F2_versus_d_hkl.cgf"})
        EXPECT_TRUE(Has_Line(log, "  >>> " + std::string(name) +
                                      " plot file has been created (meant for an outside plotter)."))
            << name;
    EXPECT_FALSE(std::filesystem::exists("started"));
}

}  // namespace
