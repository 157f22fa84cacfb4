// Closing reports of the least-squares module, column for column, on hand-set matrices.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/least_squares/lsq.hpp"
#include "tests/least_squares/lsq_test_support.hpp"

namespace {

using namespace LTMD_Least_Squares;
using lsq_test::Listing;

// Checks the closing reports against complete expected texts, without running a fit: the fixture
// fills the module's curvature and correlation matrices, the free names and a state record by
// hand. Each test then calls a report writer on a Listing and compares what was written. The
// matrices are shared by the whole module and a report replaces the correlation entries with
// percentages, so SetUp fills them anew for each test. The padding helpers build the fixed
// columns, so a shift by one blank makes a comparison fail.
std::string Pad(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}
// The text must not be longer than the width, because the unsigned difference would wrap around.
// For example, "1.50000" in a width of 20 gets 13 leading blanks.
std::string Right(const std::string& s, std::size_t width) { return std::string(width - s.size(), ' ') + s; }

class LsqReports : public ::testing::Test {
protected:
    void SetUp() override {
        lsq_test::Reset_LSQ_Error();
        // Curvature diagonal 4 and 9; inverse of the normalised matrix [[2, 1.8], [1.8, 2]]:
        // covariances 0.5, 0.3, 2/9, so the correlation is 100 * 0.3 / sqrt(0.5 * 2/9) = 90.
        Reserve_LSQ_Matrices(3);
        // The curvature diagonal undoes the normalisation: an entry of the inverse is divided by
        // the root of the two diagonal terms, so 2 / 4 = 0.5, 1.8 / sqrt(4 * 9) = 0.3 and 2 / 9.
        LSQ_Curvature_Matrix(0, 0) = 4.0f;
        LSQ_Curvature_Matrix(1, 1) = 9.0f;
        LSQ_Curvature_Matrix(2, 2) = 1.0f;
        Set_Correlation(1.8f);
        // These names are indexed by free number, the names of the state by parameter number. The
        // spellings differ on purpose of the check: Scale and Zero must appear in the correlation
        // lines, Scale_factor and Zero_shift in the table.
        LSQ_Free_Names[0] = "Scale";
        LSQ_Free_Names[1] = "Zero";
        state.param_count = 3;
        // The middle parameter is fixed, so the second free parameter is the third of the state. A
        // report that mixed up the two countings would print the wrong row.
        state.codes = {1, 0, 1};
        state.values[0] = 1.5f;
        state.values[1] = 2.0f;
        state.values[2] = -0.25f;
        state.sigmas[0] = 0.01f;
        state.sigmas[2] = 0.002f;
        state.names[0] = "Scale_factor";
        state.names[1] = "Fixed";
        state.names[2] = "Zero_shift";
        conditions.free_count = 2;
    }
    void TearDown() override { lsq_test::Reset_LSQ_Error(); }
    // All four entries are written, the diagonal included, because a report leaves percentages in
    // them. Both off-diagonal places get the same value to keep the matrix symmetric.
    static void Set_Correlation(float off) {
        LSQ_Correlation_Matrix(0, 0) = 2.0f;
        LSQ_Correlation_Matrix(1, 1) = 2.0f;
        LSQ_Correlation_Matrix(0, 1) = off;
        LSQ_Correlation_Matrix(1, 0) = off;
    }
    Fit_State_Type state;
    Fit_Conditions_Type conditions;
};

const std::string Title =
    "\n\n      FINAL LIST OF REFINED PARAMETERS AND STANDARD DEVIATIONS\n"
    "      --------------------------------------------------------\n\n";
const std::string State_Header =
    "\n    #   Parameter name                       No.(Model)         Final-Value   Standard Deviation\n\n";

// The first number counts the free parameters and the later one gives the place in the state,
// hence 2 and 3 for Zero_shift. The fixed parameter gets no row.
std::string State_Rows() {
    return "    1    " + Pad("Scale_factor", 40) + "     1" + Right("1.50000", 20) + Right("0.01000", 20) + "\n" +
           "    2    " + Pad("Zero_shift", 40) + "     3" + Right("-0.25000", 20) + Right("0.00200", 20) + "\n";
}

TEST_F(LsqReports, StateReportLayout) {
    Listing out("state");
    Write_LSQ_State_Report(1.2345f, out.unit, conditions, state);
    const std::string expected = "\n => Correlation Matrix: \n\n"
                                 "    Correlation:  90 > 50% for parameters:   " +
                                 Pad("Scale", 40) + " & " + Pad("Zero", 40) + "\n" +
                                 "\n => There are   1 values of Correlation > 50%\n" + Title + State_Header +
                                 State_Rows() + "\n => Final value of Chi2:    1.2345    \n";
    EXPECT_EQ(out.Text(), expected);
    // The report has turned the matrix into percentages in place, with 100 on the diagonal.
    EXPECT_FLOAT_EQ(LSQ_Correlation_Matrix(0, 1), 90.0f);
    EXPECT_FLOAT_EQ(LSQ_Correlation_Matrix(1, 1), 100.0f);
    // A second report after the same fit prints the same correlations.
    Listing again("state2");
    // Converting the percentages once more changes nothing, since 100 * 90 / sqrt(100 * 100) is 90
    // again.
    Write_LSQ_State_Report(1.2345f, again.unit, conditions, state);
    EXPECT_EQ(again.Text(), expected);
}

TEST_F(LsqReports, ResultReportLayoutWithNamesOfTheCallersLength) {
    const std::vector<float> values = {1.5f, -0.25f}, sigmas = {0.01f, 0.002f};
    const std::vector<std::string> names = {"Scale", "Zero"};
    Listing out("result");
    // The last argument sets the width of the names, here 10. The large Chi2 brings out the
    // exponent form: like a Fortran G format with five digits, the field shows 1.2345 as a plain
    // number but 123456.7 as 0.12346E+06.
    Write_LSQ_Result_Report(123456.7f, out.unit, conditions, values, sigmas, names, 10);
    const std::string expected =
        "\n => Correlation Matrix: \n\n"
        "    Correlation:  90 > 50% for parameters:   Scale      & Zero      \n"
        "\n => There are   1 values of Correlation > 50%\n" +
        Title + "\n    Parameter name     No.(LSQ)         Final-Value   Standard Deviation\n\n" +
        "    Scale          1" + Right("1.50000", 20) + Right("0.01000", 20) + "\n" + "    Zero           2" +
        Right("-0.25000", 20) + Right("0.00200", 20) + "\n" + "\n => Final value of Chi2:   0.12346E+06\n";
    EXPECT_EQ(out.Text(), expected);
}

TEST_F(LsqReports, CorrelationsAtTheLimitOrNegativeAreNotListed) {
    struct Case {
        float off;  // with unit curvature and variances the correlation is 100 * off, exactly
        int limit;
        bool listed;
        std::string shown;
    };
    // The limit itself does not count: 50 is left out at a limit of 50 and listed at 49. The sign
    // is kept, so -95 is not above 50 either, and 102 is cut to 100 before it is shown.
    for (const Case& c : {Case{0.5f, 50, false, ""}, Case{-0.95f, 50, false, ""}, Case{0.5f, 49, true, "  50"},
                          Case{1.02f, 50, true, " 100"}}) {
        LSQ_Curvature_Matrix(0, 0) = LSQ_Curvature_Matrix(1, 1) = 1.0f;
        LSQ_Correlation_Matrix(0, 0) = LSQ_Correlation_Matrix(1, 1) = 1.0f;
        LSQ_Correlation_Matrix(0, 1) = LSQ_Correlation_Matrix(1, 0) = c.off;
        conditions.correlation_limit = c.limit;
        Listing out("limit");
        Write_LSQ_State_Report(1.0f, out.unit, conditions, state);
        const std::string text = out.Text();
        EXPECT_EQ(text.find("Correlation:" + c.shown + " >") != std::string::npos, c.listed) << c.off << "\n" << text;
        if (!c.listed) {
            EXPECT_NE(text.find("\n => There is no correlations greater than 50% \n"), std::string::npos) << c.off;
        }
    }
}

TEST_F(LsqReports, OneFreeParameterHasNoCorrelations) {
    // A correlation needs two free parameters, so neither count yields a pair. The lists hold one
    // entry in both runs, and the row of P may appear only when the count is 1.
    for (int n : {0, 1}) {
        conditions.free_count = n;
        Listing out("one");
        Write_LSQ_Result_Report(1.0f, out.unit, conditions, std::vector<float>{1.0f}, std::vector<float>{0.5f},
                                std::vector<std::string>{"P"}, 4);
        const std::string text = out.Text();
        EXPECT_EQ(text.find("Correlation:"), std::string::npos);
        EXPECT_NE(text.find(" => There is no correlations greater than 50% "), std::string::npos);
        EXPECT_EQ(text.find("    P        1") != std::string::npos, n == 1);
    }
}

TEST_F(LsqReports, MoreFreeParametersThanTheMatricesHoldIsRefused) {
    conditions.free_count = 3001;
    Listing out("refused");
    Write_LSQ_State_Report(1.0f, out.unit, conditions, state);
    EXPECT_TRUE(LSQ_Error_Flag);
    EXPECT_TRUE(out.Text().empty());
    // The error of the first refusal is cleared so that the second has to set the flag itself.
    // There the count of 2 is acceptable, but the lists have one entry each.
    lsq_test::Reset_LSQ_Error();
    conditions.free_count = 2;
    Listing short_lists("short");
    Write_LSQ_Result_Report(1.0f, short_lists.unit, conditions, std::vector<float>{1.0f}, std::vector<float>{1.0f},
                            std::vector<std::string>{"A"}, 4);
    EXPECT_TRUE(LSQ_Error_Flag);
    EXPECT_TRUE(short_lists.Text().empty());
}

TEST_F(LsqReports, MarquardtResultsLayoutAndFitFile) {
    const std::vector<float> x = {1.0f, 2.0f, 3.0f}, y = {10.0f, 20.0f, 30.0f};
    std::vector<float> yc = {11.0f, 19.0f, 30.0f}, w = {0.25f, 0.25f, 1.0f};
    // The process id in the name keeps test programs running at the same time out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("lsq_fitfile_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto previous = std::filesystem::current_path();
    // The fit file is written under a bare name into the working directory, so the test moves into
    // its own directory first and remembers the old one.
    std::filesystem::current_path(dir);

    Listing out("results");
    Write_Marquardt_Fit_Results(2.5f, 0.0001f, {x, y, w, yc, 3}, out.unit, conditions, state);
    EXPECT_FALSE(std::filesystem::exists(dir / "LM_fit.xy"));  // only when asked for
    // S_y = 60, S_a = 2, S_w = 0.5: Rfact 3.333, Rwfact 100 sqrt(0.5/60), Rex 100 sqrt(1/60).
    const std::string expected = "\n  Rfact=    3.333   Rwfact=    9.129   Rex=   12.910\n"
                                 "\n  Final value of Marquardt F-Lambda =            0.000\n"
                                 "\n => Correlation Matrix: \n\n"
                                 "    Correlation:  90 > 50% for parameters:   " +
                                 Right("Scale", 40) + " & " + Pad("Zero", 40) + "\n" +
                                 "\n => There are   1 values of Correlation > 50%\n" + Title + State_Header +
                                 State_Rows() + "\n => Final value of Chi2:    2.5000    \n";
    EXPECT_EQ(out.Text(), expected);

    Set_Correlation(1.8f);
    Listing again("results2");
    // Giving the last argument, even as false, asks for the fit file; the call above left it out
    // and wrote none.
    Write_Marquardt_Fit_Results(2.5f, 0.0001f, {x, y, w, yc, 3}, again.unit, conditions, state, false);
    std::ifstream in(dir / "LM_fit.xy");
    std::string header, row;
    std::getline(in, header);
    std::getline(in, row);
    EXPECT_EQ(header, "!        X             Y-obs          Y-calc           Sigma");
    // The last column is the standard deviation belonging to the weight, 1 / sqrt(0.25) = 2.
    EXPECT_EQ(row, "          1.0000         10.0000         11.0000          2.0000");
    EXPECT_FALSE(LSQ_Error_Flag);

    // A fit file that cannot be written is reported, not ignored.
    in.close();
    std::filesystem::remove(dir / "LM_fit.xy");
    // A directory under the file's name makes opening it for writing fail, whatever rights the
    // user has.
    std::filesystem::create_directory(dir / "LM_fit.xy");
    Set_Correlation(1.8f);
    Listing third("results3");
    Write_Marquardt_Fit_Results(2.5f, 0.0001f, {x, y, w, yc, 3}, third.unit, conditions, state, true);
    EXPECT_TRUE(LSQ_Error_Flag);
    EXPECT_EQ(LSQ_Error_Message.rfind(" => The fit file LM_fit.xy could not be written", 0), 0u) << LSQ_Error_Message;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "LM_fit.xy"));

    // The old working directory is restored before the removal, so the process is not left in a
    // directory that no longer exists and later tests start where they expect.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
}

}  // namespace
