#include "refinement/setup/search_report.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/cell_metric_oracle.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;

constexpr int Max_Param = 20;

// Lines gfortran wrote with the listing's formats (data/parameter_reports/expected_lines.f90).
std::vector<std::string> Expected_Lines(const std::string& name) {
    std::vector<std::string> lines;
    std::string text = test_support::Read_File(std::string(REFINORA_TEST_DATA) + "/parameter_reports/" + name);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

Phase_Pattern_Record& Pair(int n, int p) { return Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(p - 1)]; }

template <class T>
void Make(Model_Array<T>& a, std::size_t n) {
    a.assign(n, T{});
    a.Rows = std::int64_t(n);
    a.Columns = 1;
    a.Allocated = true;
}

// One limits line as the reader stores it.
void Limit(int i, int k, float low, float high, float step = 0.1f, int bound = 0) {
    Parameter_Arrays.ILI[std::size_t(i - 1)] = k;
    Parameter_Arrays.VLIM1[std::size_t(k - 1)] = low;
    Parameter_Arrays.VLIM2[std::size_t(k - 1)] = high;
    Parameter_Arrays.DVX[std::size_t(i - 1)] = step;
    Parameter_Arrays.JPOUT[std::size_t(i - 1)] = bound;
}

// The cell of a pair and the parameter numbers of its six cell slots.
void Cell(int n, int p, std::array<float, 6> cell, std::array<int, 6> numbers) {
    Pair(n, p).Direct_Cell = cell;
    for (int j = 0; j < 6; ++j) Pair(n, p).Profile_Param_Number[std::size_t(5 + j)] = numbers[std::size_t(j)];
}

float Low(int k) { return Parameter_Arrays.VLIM1[std::size_t(k - 1)]; }
float High(int k) { return Parameter_Arrays.VLIM2[std::size_t(k - 1)]; }

class SearchReport : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& r : Per_Pattern_Block) r = Pattern_Record{};
        for (auto& r : Phase) r = Phase_Record{};
        Job = Job_Control_Record{};
        Job.NPATT = 1;
        Job.Nph = 1;
        auto& a = Parameter_Arrays;
        Make(a.NAMPAR, Max_Param);
        Make(a.ILI, Max_Param);
        Make(a.JPOUT, Max_Param);
        Make(a.VLIM1, Max_Param);
        Make(a.VLIM2, Max_Param);
        Make(a.DVX, Max_Param);
        Make(a.VALX, Max_Param + 1);
    }
    void TearDown() override { Parameter_Arrays = Parameter_Arrays_Record{}; }

    // Runs the report with the listing on a scratch file; returns the listing.
    static std::string Report(bool* ends = nullptr) {
        test_support::Report_File listing(7, "search_report_" + std::to_string(::getpid()));
        Screen_Message_Capture screen;
        const bool end = Write_Search_Report(Process_Job);
        if (ends) *ends = end;
        EXPECT_EQ(screen.Lines().back(), " => End of preliminary calculations !");
        return listing.Output();
    }
};

TEST_F(SearchReport, CubicLengthLimitsBecomeReciprocalMetricLimits) {
    Job.Nre = 1;
    Limit(1, 1, 5.0f, 6.0f);
    Cell(1, 1, {5.5f, 5.5f, 5.5f, 90, 90, 90}, {1, 1, 1, 0, 0, 0});
    const std::string out = Report();
    EXPECT_NEAR(Low(1), 1.0 / 36.0, 1e-7);
    EXPECT_NEAR(High(1), 1.0 / 25.0, 1e-7);
    const std::string modified = "  -> Modified internal limit for cell parameter no.:    1 Limits:      0.02778     0.04000\n";
    EXPECT_EQ(out, " => The following parameter limits have been read:\n"
                   "  -> Parameter no.:    1 Limits:     5.0000    6.0000 Step for SA & BoundaryCond:     0.1000    0\n" +
                       modified + modified + modified + "  \n");
    const auto limits = Pair(1, 1).Direct_Cell_Limits;
    EXPECT_EQ(limits[0], 5.0f);
    EXPECT_EQ(limits[1], 6.0f);
    EXPECT_EQ(limits[6], 90.0f);  // an angle without limits stands at the pair's own value
}

// Pairs are converted each from the limits the file gave for their own parameters: a pair
// without limited cell slots before them, a parameter shared by two pairs, a pair whose
// other cell slots are refined without limits.
TEST_F(SearchReport, EveryPairUsesItsOwnLimits) {
    struct Check {
        int k;
        double low, high;
    };
    struct Case {
        const char* what;
        int patterns, phases;
        std::vector<std::array<float, 3>> limits;  // parameter, low, high
        std::vector<std::pair<std::array<int, 2>, std::pair<std::array<float, 6>, std::array<int, 6>>>> cells;
        std::vector<Check> checks;
    } cases[] = {
        {"unlimited pair first", 1, 2, {{2, 4.0f, 4.5f}},
         {{{1, 1}, {{5.5f, 5.5f, 5.5f, 90, 90, 90}, {1, 1, 1, 0, 0, 0}}},
          {{1, 2}, {{4.2f, 4.2f, 4.2f, 90, 90, 90}, {2, 2, 2, 0, 0, 0}}}},
         {{2, 1.0 / (4.5 * 4.5), 1.0 / 16.0}}},
        {"second pair from its own limits", 2, 1, {{1, 5.0f, 6.0f}, {2, 9.0f, 10.0f}},
         {{{1, 1}, {{5.5f, 5.5f, 5.5f, 90, 90, 90}, {1, 1, 1, 0, 0, 0}}},
          {{2, 1}, {{9.5f, 9.5f, 9.5f, 90, 90, 90}, {2, 2, 2, 0, 0, 0}}}},
         {{1, 1.0 / 36.0, 1.0 / 25.0}, {2, 1.0 / 100.0, 1.0 / 81.0}}},
        {"one parameter in two patterns", 2, 1, {{1, 5.0f, 6.0f}},
         {{{1, 1}, {{5.5f, 5.5f, 5.5f, 90, 90, 90}, {1, 1, 1, 0, 0, 0}}},
          {{2, 1}, {{5.5f, 5.5f, 5.5f, 90, 90, 90}, {1, 1, 1, 0, 0, 0}}}},
         {{1, 1.0 / 36.0, 1.0 / 25.0}}},
        // tetragonal: a limited, c refined freely at 7
        {"c refined without limits", 1, 1, {{1, 3.0f, 4.0f}},
         {{{1, 1}, {{3.5f, 3.5f, 7.0f, 90, 90, 90}, {1, 1, 2, 0, 0, 0}}}},
         {{1, 1.0 / 16.0, 1.0 / 9.0}}},
    };
    for (const Case& c : cases) {
        SetUp();
        Job.NPATT = c.patterns;
        Job.Nph = c.phases;
        Job.Nre = int(c.limits.size());
        for (std::size_t i = 0; i < c.limits.size(); ++i)
            Limit(int(i + 1), int(c.limits[i][0]), c.limits[i][1], c.limits[i][2]);
        for (const auto& cell : c.cells) Cell(cell.first[0], cell.first[1], cell.second.first, cell.second.second);
        bool found = false;
        Convert_Cell_Limits_To_Metric(Process_Job, found);
        EXPECT_TRUE(found) << c.what;
        for (const Check& k : c.checks) {
            EXPECT_NEAR(Low(k.k), k.low, 1e-6) << c.what << " parameter " << k.k;
            EXPECT_NEAR(High(k.k), k.high, 1e-6) << c.what << " parameter " << k.k;
        }
    }
}

// Monoclinic beta limited: G*11 = 1/(a sin(beta))^2 and 2G*13 = -2 cos(beta)/(a c sin^2(beta)),
// computed here from the direct cell. The limits of a term are its least and largest values over
// the whole box of direct limits, found here by a dense scan: 2G*13 grows with beta, so the cell
// of the upper direct limits does not give its lower limit, and G*11 has its least value at a
// right angle inside a range of beta.
TEST_F(SearchReport, MonoclinicAngleLimitsMatchTheReciprocalMetric) {
    auto g11 = [](double a, double beta) { return 1.0 / std::pow(a * std::sin(beta * M_PI / 180.0), 2); };
    auto g13 = [](double a, double c, double beta) {
        const double b = beta * M_PI / 180.0;
        return -2.0 * std::cos(b) / (a * c * std::sin(b) * std::sin(b));
    };
    struct Case {
        float beta_low, beta_high, a_low, a_high;
    } cases[] = {{100.0f, 110.0f, 5.0f, 5.2f}, {80.0f, 85.0f, 5.0f, 5.2f}, {85.0f, 95.0f, 5.0f, 5.2f}};
    for (const Case& k : cases) {
        SetUp();
        Job.Nre = 2;
        Limit(1, 1, k.beta_low, k.beta_high);
        Limit(2, 2, k.a_low, k.a_high);
        Cell(1, 1, {5.1f, 6.0f, 7.0f, 90, 0.5f * (k.beta_low + k.beta_high), 90}, {2, 0, 0, 0, 1, 0});
        bool found = false;
        Convert_Cell_Limits_To_Metric(Process_Job, found);
        ASSERT_TRUE(found);
        double lo11 = 1e9, hi11 = -1e9, lo13 = 1e9, hi13 = -1e9;
        for (int i = 0; i <= 200; ++i)
            for (int j = 0; j <= 20; ++j) {
                const double beta = k.beta_low + (k.beta_high - k.beta_low) * i / 200.0;
                const double a = k.a_low + (k.a_high - k.a_low) * j / 20.0;
                lo11 = std::min(lo11, g11(a, beta)), hi11 = std::max(hi11, g11(a, beta));
                lo13 = std::min(lo13, g13(a, 7.0, beta)), hi13 = std::max(hi13, g13(a, 7.0, beta));
            }
        SCOPED_TRACE(k.beta_low);
        EXPECT_NEAR(Low(2), lo11, 1e-6);
        EXPECT_NEAR(High(2), hi11, 1e-6);
        EXPECT_NEAR(Low(1), lo13, 1e-6);
        EXPECT_NEAR(High(1), hi13, 1e-6);
        EXPECT_LT(Low(1), High(1));
    }
}

// The slots of alpha and gamma hold D = 2G*23 (the k l term) and F = 2G*12 (the h k term), as
// the profile block stores them and the cycle reads them: a limited alpha bounds D, a limited
// gamma bounds F. Oracle: the coefficients from the inverse of the direct metric.
TEST_F(SearchReport, AlphaAndGammaLimitsBoundTheirOwnMetricTerms) {
    struct Case {
        const char* what;
        int slot;  // 3 alpha, 5 gamma (0-based among the six; also the index of D, F)
    } cases[] = {{"alpha limited", 3}, {"gamma limited", 5}};
    for (const Case& k : cases) {
        SetUp();
        Job.Nre = 1;
        Limit(1, 1, 95.0f, 100.0f);
        std::array<float, 6> cell{5.0f, 6.0f, 7.0f, 90, 90, 90};
        std::array<int, 6> numbers{};
        cell[std::size_t(k.slot)] = 97.5f;
        numbers[std::size_t(k.slot)] = 1;
        Cell(1, 1, cell, numbers);
        bool found = false;
        Convert_Cell_Limits_To_Metric(Process_Job, found);
        ASSERT_TRUE(found) << k.what;
        double lo = 1e9, hi = -1e9;
        for (int i = 0; i <= 100; ++i) {
            cell_oracle::Six v{5, 6, 7, 90, 90, 90};
            v[std::size_t(k.slot)] = 95.0 + 5.0 * i / 100.0;
            const double t = cell_oracle::Coefficients_Of(v)[std::size_t(k.slot)];
            lo = std::min(lo, t), hi = std::max(hi, t);
        }
        EXPECT_NEAR(Low(1), lo, 1e-6) << k.what;
        EXPECT_NEAR(High(1), hi, 1e-6) << k.what;
        EXPECT_GT(High(1) - Low(1), 1e-3) << k.what;
    }
}

TEST_F(SearchReport, NoLimitsNoSearchPlainNames) {
    Job.N_Refined_Parameters = 2;
    Cell(1, 1, {5.5f, 5.5f, 5.5f, 90, 90, 90}, {2, 2, 2, 0, 0, 0});
    Pair(1, 1).Profile_Param_Number[0] = 1;
    Pair(1, 1).Profile_Code[0] = 11.0f;
    Pair(1, 1).Profile_Code[5] = 21.0f;
    Pair(1, 1).Contribution = 1;
    Parameter_Arrays.VALX[1] = 0.25f;
    Parameter_Arrays.VALX[2] = 1.0f / 30.25f;  // the metric term the refinement holds
    Phase[0].Laue = 14;
    bool ends = true;
    const std::string out = Report(&ends);
    const std::vector<std::string> names = Expected_Lines("search_names.txt");
    EXPECT_FALSE(ends);
    const std::string dashes = "     " + std::string(62, '-') + "\n";
    EXPECT_EQ(out, "\n" + dashes + "      SYMBOLIC NAMES AND INITIAL VALUES OF PARAMETERS TO BE VARIED:\n" + dashes +
                       "\n" + names.at(0) + "\n" + names.at(1) + "\n  \n");
}

TEST_F(SearchReport, CellStartValuesByLaueClass) {
    struct Case {
        int laue;
        std::array<float, 4> valx;  // parameters 1 to 4 after the report
    } cases[] = {
        {3, {4.0f, 5.0f, 6.0f, 90.0f}},     // mmm: every refined slot starts at its direct value
        {12, {4.0f, -1.0f, 6.0f, -1.0f}},  // 6/mmm: only a and c
        {8, {4.0f, -1.0f, 6.0f, -1.0f}},
        {13, {4.0f, 5.0f, 6.0f, 90.0f}},
    };
    for (const Case& c : cases) {
        SetUp();
        Job.N_Refined_Parameters = 4;
        Phase[0].Laue = c.laue;
        Cell(1, 1, {4.0f, 5.0f, 6.0f, 90, 90, 90}, {1, 2, 3, 4, 0, 0});
        for (int k = 1; k <= 4; ++k) Parameter_Arrays.VALX[std::size_t(k)] = -1.0f;
        Report();
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(Parameter_Arrays.VALX[std::size_t(k)], c.valx[std::size_t(k - 1)]) << c.laue;
    }
}

TEST_F(SearchReport, MonteCarloBlockAndSearchNames) {
    Job.Cry = 2;
    Job.Nconfg = 100000;
    Job.Num_Ref = 250;
    Job.Nsolu = 5;
    Job.Nscalef = 1;
    Job.N_Refined_Parameters = 1;
    Pair(1, 1).Profile_Param_Number[0] = 1;
    Pair(1, 1).Profile_Code[0] = 11.0f;
    Parameter_Arrays.VALX[1] = 2.0f;
    const std::string out = Report();
    EXPECT_EQ(out.substr(0, out.find("     ---")),
              "\n"
              "  => A number of  100000 random configurations will be tested on  250 observations\n"
              "     The best   5 solutions will be printed\n"
              "     The scale factor will be calculated automatically\n"
              "\n");
    EXPECT_NE(out.find(Expected_Lines("search_names.txt").at(2) + "\n"), std::string::npos) << out;
}

TEST_F(SearchReport, AnnealingBlock) {
    Job.Cry = 3;
    Job.T_ini = 2.5f;
    Job.Anneal = 0.9f;
    Job.Accept = 0.1f;
    Job.NumTemps = 80;
    Job.InitConf = 0;
    Job.Nconfg = 300;
    Job.Num_Ref = 120;
    Job.NumThCyc = 10;
    Job.Nsolu = 2;
    Job.ISwap = 1;
    Job.Var_Real_Imag = 3;
    Job.Real_Imag_Switch = {4, 7, 11};
    Job.Nscalef = 0;
    Job.NAlgor = 1;
    Per_Pattern_Block[0].Job = -2;
    bool ends = false;
    EXPECT_EQ(Report(&ends),
              "\n"
              "  => SIMULATED ANNELING PARAMETERS    \n"
              "\n"
              "  => The Initial temperature for SA is    :  2.50000\n"
              "  => The annealing parameter        is    :    0.900\n"
              "  => The minimun accepted conf.(%)  is    :  0.10000\n"
              "  => The maximum number of temperatures is:       80\n"
              "  => The initial configuration is selected at random\n"
              "  => A number of     300 cycles/temperature will be performed on  120 observations\n"
              "  => A number of      10 thermalization cycles will be performed before taking averages\n"
              "     The best   2 solutions will be printed\n"
              "  => Swaping of coordinates are allowed in this SAn run\n"
              " => Coefficients allowed to switch Real/Imaginary:   4   7  11\n"
              "     The scale factor is fixed (or in the parameter set)\n"
              "     The steps in parameter space are fixed by user\n"
              "  \n");
    EXPECT_TRUE(ends);
}

}  // namespace

namespace {

// Limits that span no cell (a length of 0) are kept as read, with a screen line.
TEST_F(SearchReport, LimitsThatMakeNoCellAreKept) {
    Job.Nre = 1;
    Limit(1, 1, 0.0f, 6.0f);
    Cell(1, 1, {5.5f, 5.5f, 5.5f, 90, 90, 90}, {1, 1, 1, 0, 0, 0});
    Screen_Message_Capture screen;
    bool found = false;
    Convert_Cell_Limits_To_Metric(Process_Job, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(Low(1), 0.0f);
    EXPECT_EQ(High(1), 6.0f);
    ASSERT_EQ(screen.Lines().size(), 1u);
    EXPECT_EQ(screen.Lines()[0], " => The cell limits of phase 1 in pattern 1 make no cell: they are kept as read");
}

}  // namespace
