// The R-factor report: the final pass against the listing, summary, parameter-file and screen
// lines gfortran writes with the same layouts (data/r_factor_report/expected_report.f90), and
// which outputs each pass and flag gives.
#include "refinement/setup/r_factor_report.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/agreement_factors.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/refinement/setup/report_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;
using report_test::Lines_Of;

std::string Expected(const std::string& file) {
    return test_support::Read_File(std::filesystem::path(REFINORA_TEST_DATA) / "r_factor_report" / file);
}

class RFactorReport : public ::testing::Test {
protected:
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Screen_Message_Flavour = Screen_Flavour::Console;
        for (auto& r : Pattern_Agreement) r = Pattern_Agreement_Record{};
        Job.NPATT = 1;
        Job.NCY = 7;
        Job.Rpa = 1;
        Job.N_Refined_Parameters = 25;
        Job.Condition_Value = 1.234e-3f;
        Per_Pattern_Block[0].Cycle_Points = 1000;
        Per_Pattern_Block[0].Cycle_Bragg_Points = 640;
        Store_Values();
        labels_.fill("L.S.");
    }
    void TearDown() override {
        for (int unit : {2, 7, 8}) runtime::Close(unit);
    }

    // The values of expected_report.f90.
    static void Store_Values() {
        Agreement_Set& a = Pattern_Agreement[0].All;
        a.Rp = 12.345f, a.Rwp = 15.61f, a.Chi2 = 3.61f, a.DW_Stat = 0.8123f, a.Rexp = 8.21f;
        a.DW_exp = 1.9456f, a.Deviance = 1234.5f, a.Dev_Star = 2.345f, a.Residual = 3456.7f;
        a.SumYdif = 12345.6f, a.SumYobs = 1.0e6f, a.SumYcal = 999876.5f, a.SumwYobsSQ = 5.5e7f;
        a.Conventional_Rp = 25.67f, a.Conventional_Rwp = 28.9f, a.SumYnet = 4.8e5f, a.SumwYnetSQ = 1.2e7f;
        a.N_P = 975.0f, a.N_Sigma_GoF = 57.123f;
        Agreement_Set& b = Pattern_Agreement[0].Bragg;
        b.Rp = 14.1f, b.Rwp = 17.2f, b.Chi2 = 4.4f, b.DW_Stat = 12345.678f, b.Rexp = 8.2f;
        b.DW_exp = 1.93f, b.Deviance = 999.0f, b.Dev_Star = 1.5f, b.Residual = 2800.0f;
        b.SumYdif = 9000.25f, b.SumYobs = 6.5e5f, b.SumYcal = 649000.0f, b.SumwYobsSQ = 3.1e7f;
        b.Conventional_Rp = 30.1f, b.Conventional_Rwp = 33.3f, b.SumYnet = 4.0e5f, b.SumwYnetSQ = 1.0e7f;
        b.N_P = 615.0f, b.N_Sigma_GoF = -1234567.0f;
    }

    struct Output {
        std::string listing, summary, parameters;
        std::vector<std::string> screen;
    };
    Output Run(bool listing, bool summary, int cycle) {
        test_support::Report_File out(7, "rfac_out"), sum(8, "rfac_sum"), rpa(2, "rfac_rpa");
        Screen_Message_Capture screen;
        Write_Pattern_R_Factors(Process_Job, 1, listing, summary, cycle, labels_);
        return {out.Output(), sum.Output(), rpa.Output(), screen.Lines()};
    }
    std::array<std::string, Max_Patterns> labels_;
};

TEST_F(RFactorReport, FinalPassInFull) {
    const Output o = Run(true, true, 7);
    EXPECT_EQ(o.listing, Expected("final_pass.out"));
    EXPECT_EQ(o.summary, Expected("final_pass.sum"));
    EXPECT_EQ(o.parameters, Expected("final_pass.rpa"));
    EXPECT_EQ(o.screen, Lines_Of(Expected("final_pass.screen")));
    // The conventional Rexp of both sets is kept for the CIF export.
    EXPECT_NEAR(Pattern_Agreement[0].All.Conventional_Rexp, 100.0 * std::sqrt(975.0 / 1.2e7), 1e-5);
    EXPECT_NEAR(Pattern_Agreement[0].Bragg.Conventional_Rexp, 100.0 * std::sqrt(615.0 / 1.0e7), 1e-5);
    // The worked example of the summary's uncorrected R-factor line.
    EXPECT_TRUE(report_test::Has(Lines_Of(o.summary),
                                 " => Rp:  12.3     Rwp:  15.6     Rexp:    8.21 Chi2:  3.61      L.S. refinement"));
}

TEST_F(RFactorReport, WhatEachPassWrites) {
    struct Case {
        const char* what;
        bool listing, summary;
        int rpa;
        std::size_t listing_lines, summary_lines, parameter_lines;
    } cases[] = {
        // A cycle before the final pass with the short listing: the four screen lines only.
        {"short listing", false, false, 1, 0, 0, 0},
        // A cycle before the final pass with the full listing: no summary, no N-sigma lines.
        {"full listing", true, false, 1, 34, 0, 0},
        {"final pass, Rpa 0", true, true, 0, 36, 23, 0},
        {"final pass, Rpa 1", true, true, 1, 36, 23, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Job.Rpa = c.rpa;
        const Output o = Run(c.listing, c.summary, 3);
        EXPECT_EQ(Lines_Of(o.listing).size(), c.listing_lines);
        EXPECT_EQ(Lines_Of(o.summary).size(), c.summary_lines);
        const auto rpa = Lines_Of(o.parameters);
        ASSERT_EQ(rpa.size(), c.parameter_lines);
        const char* keywords[] = {"RFAR ", "RFAC ", "DEVA ", "RFBR ", "RFBC ", "DEVB "};
        for (std::size_t k = 0; k < rpa.size(); ++k) EXPECT_EQ(rpa[k].substr(0, 5), keywords[k]);
        EXPECT_EQ(o.screen.size(), 4u);
        if (c.summary) {
            EXPECT_TRUE(report_test::Has(Lines_Of(o.summary), "  => Cycle:  3 => MaxCycle:  7"));
        }
    }
}

// N - P is printed signed, while the statistics take its absolute value; a pattern without
// points has a GoF-index of 0 rather than a division by zero.
TEST_F(RFactorReport, NMinusPIsSignedAndAnEmptySetPrintsZeros) {
    Per_Pattern_Block[0].Cycle_Points = 5;
    Per_Pattern_Block[0].Cycle_Bragg_Points = 0;
    Job.N_Refined_Parameters = 8;
    Pattern_Agreement[0].Bragg = Agreement_Set{};
    const Output o = Run(true, true, 7);
    const auto out = Lines_Of(o.listing);
    EXPECT_TRUE(report_test::Has(out, " => N-P+C:    -3"));
    EXPECT_TRUE(report_test::Has(out, " => N-P+C:    -8"));
    // Both sets say why their statistics are missing, in the listing and the summary.
    const std::string warning =
        " => W A R N I N G: not enough points: N-P <= 0, Rexp, Chi2, DW-exp, Dev* and the N-sigma of the GoF are "
        "undefined";
    const auto count = [&](const std::vector<std::string>& lines) { return std::count(lines.begin(), lines.end(), warning); };
    EXPECT_EQ(count(out), 2);
    EXPECT_EQ(count(Lines_Of(o.summary)), 2);
    EXPECT_TRUE(report_test::Has(out, " => GoF-index:  0.0         Sqrt(Residual/N)"));
    const auto rpa = Lines_Of(o.parameters);
    ASSERT_EQ(rpa.size(), 6u);
    EXPECT_EQ(rpa[4].substr(rpa[4].size() - 8), "      -8");
    // The empty set's conventional values have no denominator: 0 and flagged.
    const Agreement_Set& b = Pattern_Agreement[0].Bragg;
    EXPECT_EQ(b.Conventional_Rexp, 0.0f);
    EXPECT_EQ(b.Conventional_Chi2, 0.0f);
    EXPECT_TRUE(b.Undefined & Agreement_Undefined::Conventional_Rexp);
    EXPECT_TRUE(b.Undefined & Agreement_Undefined::Conventional_Chi2);
}

}  // namespace
