// The final listing against lines written by gfortran with the listing's formats
// (data/final_listing/final_listing.f90): the phase heading, one reflection line of each layout
// the profile function and the kind of phase choose, and the R-factor table of a pattern in the
// listing, the summary and the parameter file. Then the listing rules: which reflections are
// listed and numbered by Ioc, and the column heading every 60 listed reflections.
#include "refinement/output/final_listing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/final_intensities.hpp"
#include "tests/support/files.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Refinement_Model;
using namespace Refinement_Output;

// The listing's number column (1X,I6).
std::string runtime_number(int n) {
    // The width is fixed at seven, so n may take at most seven characters: a longer one would make
    // the unsigned 7 - s.size() wrap round to a huge count. 117 becomes four blanks and 117.
    std::string s = std::to_string(n);
    return std::string(7 - s.size(), ' ') + s;
}

std::vector<std::string> Fixture(const std::string& name) {
    return test_support::Read_Lines(fs::path(REFINORA_TEST_DATA) / "final_listing" / name);
}

// Both tests work on process-wide records, so SetUp rebuilds them from the defaults and TearDown
// puts them back. Phase and pattern numbers passed to the output routines count from 1, while the
// records filled here are indexed from 0.
struct Final_Listing : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {50, 10, 4, 4};
        // Two patterns, set before the arrays are allocated: the reflection lines use pattern 1,
        // the R-factor table pattern 2.
        Job.NPATT = 2;
        Allocate_Refinement_Arrays(Process_Job);
        Job.Nph = 1;
        auto& ra = Reflection_Arrays;
        ra.REFS(0, 1, 0) = 45.6789f;
        ra.REFS(0, 2, 0) = 2.5f;
        ra.REFS(0, 4, 0) = 0.0456f;
        ra.REFS(0, 5, 0) = 0.0312f;
        ra.HALFL(0, 0) = 0.1357f;
        Pattern_Record& p = Per_Pattern_Block[0];
        p.Magnetic_F2.assign(4, 40.0f);
        p.Phase[0].Profile_Value[48] = 0.3f;
        p.Phase[0].Profile_Value[49] = 0.001f;
        r.u = 1;
        r.Code = 1;
        r.h = 2, r.k = -1, r.l = 3;
        r.Ivk = 1;
        r.Hr = {2.25f, -1.0f, 3.5f};
        r.Mult = 8;
        r.Hw = 0.123456f;
        r.Eta = 0.4567f;
        r.Icalc = 12345.67f;
        r.Iobs = 12001.5f;
        r.Sigma = 110.25f;
        r.F2 = 876.5432f;
        r.D = 1.987654f;
        r.Corr = 1.0234f;
        r.Lp = 2.5f;
        r.Scale = 0.01f;
        r.HwG = 0.0812f;
        r.HwL = 0.0543f;
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    // Phase 1 of pattern 1 as the layout needs it.
    static void Layout(int npr, int nvk, int jbt, int uni) {
        // The values go into global records and stay there until the next call, so a test calls
        // this before it asks for a line or a heading.
        Per_Pattern_Block[0].Npr = npr;
        Per_Pattern_Block[0].Uni = uni;
        Phase[0].Nvk = nvk;
        Phase[0].Jbt = jbt;
    }
    // googletest builds a new fixture object for each test, so the Code and Number values changed
    // by the Ioc test don't reach the other one.
    Final_Reflection r;
};

// Heading, ten reflection lines and table all go to unit 7 and are compared as one text, so the
// order of the calls and of the cases must match the fixture file.
TEST_F(Final_Listing, HeadingReflectionLinesAndRFactorTable) {
    test_support::Report_File listing(7, "final_listing_out");
    test_support::Report_File summary(8, "final_listing_sum");
    test_support::Report_File rpa(2, "final_listing_rpa");
    Job.Nph = 12;
    Phase[2].Phase_Name = "PbSO4 anglesite, a name longer than thirty characters";
    Write_Final_Phase_Heading(Process_Job, 1, 3);

    struct Case { int npr, nvk, jbt, uni; };
    // uni is 1 only in the two rows with npr 9, and jbt is nonzero only where nvk is 0.
    const Case cases[] = {{5, 1, 0, 0},  {5, 0, 10, 0}, {5, 0, 0, 0},  {11, 1, 0, 0}, {11, 0, 0, 0},
                          {9, 1, 0, 1},  {7, 1, 0, 0},  {7, 0, -10, 0}, {9, 0, 0, 1},  {7, 0, 0, 0}};
    for (const Case& c : cases) {
        Layout(c.npr, c.nvk, c.jbt, c.uni);
        runtime::Write_Line(7, Final_Reflection_Line(Process_Job, 1, 1, r, 7));
    }

    // pattern 2: phase 1 structural, 2 magnetic, 3 to 11 integrated intensities, 12 structural
    Job.Rpa = 1;
    // p counts from 1. Name, Jbt and ATZ belong to the phase in every pattern; volume, its
    // variance, Brind and the two R factors are stored for pattern 2, index 1.
    const auto set = [](int p, const char* name, int jbt, float rb, float rf, float v, float var, float atz, float b) {
        Phase[std::size_t(p - 1)].Phase_Name = name;
        Phase[std::size_t(p - 1)].Jbt = jbt;
        Phase[std::size_t(p - 1)].ATZ = atz;
        Phase_Pattern_Record& pp = Per_Pattern_Block[1].Phase[std::size_t(p - 1)];
        pp.Cell_Volume = v;
        pp.Volume_Variance = var;
        pp.Brind = b;
        Final_Tables.Bragg_R[1][std::size_t(p - 1)] = rb;
        Final_Tables.Rf[1][std::size_t(p - 1)] = rf;
    };
    set(1, "Anglesite", 0, 5.4321f, 3.21f, 345.678f, 0.0004f, 1234.567f, 1.0f);
    set(2, "Magnetic part", 1, 12.34f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    // Only Irf is set for these nine phases, so phase 3 still carries the long name given for the
    // heading.
    for (int p = 3; p <= 11; ++p) Per_Pattern_Block[1].Phase[std::size_t(p - 1)].Irf = -4;
    set(12, "Second", 0, 0.0123f, 1234.5f, 1000.5f, 0.25f, 98765.4f, 0.9876f);
    // Indexed by phase from 0: phases 1 and 12 share 100 percent, and the phases between them stay
    // at zero.
    std::vector<float> fraction(16, 0.0f), sigma(16, 0.0f);
    fraction[0] = 62.5f, sigma[0] = 1.25f;
    fraction[11] = 37.5f, sigma[11] = 0.75f;
    Write_Final_R_Factor_Table(Process_Job, 2, fraction, sigma);

    // Stops the test if the expected text is not whole; an empty fixture would otherwise match an
    // empty listing.
    ASSERT_EQ(Fixture("final_listing_out.txt").size(), 29u);
    EXPECT_EQ(test_support::Split_Lines(listing.Output()), Fixture("final_listing_out.txt"));
    EXPECT_EQ(test_support::Split_Lines(summary.Output()), Fixture("final_listing_sum.txt"));
    EXPECT_EQ(test_support::Split_Lines(rpa.Output()), Fixture("final_listing_rpa.txt"));
}

// Which reflections are listed and how they are numbered, by Ioc, and the heading before
// listed reflections 1, 61 and 121.
TEST_F(Final_Listing, IocSelectsAndNumbersTheListedReflections) {
    Layout(5, 0, 0, 0);
    struct Case { int ioc; int listed; };
    // 130 reflections, every tenth of code 2
    for (const Case c : {Case{0, 0}, Case{1, 117}, Case{2, 130}}) {
        // Of the 130 reflections, 13 (10, 20, up to 130) have code 2. Ioc 1 leaves them out,
        // giving 117, Ioc 2 lists them too, and Ioc 0 lists nothing.
        Per_Pattern_Block[0].Ioc = c.ioc;
        test_support::Report_File listing(7, "final_listing_ioc");
        // Carries the count of listed reflections from call to call, so every Ioc case needs a new
        // one.
        Final_Reflection_Listing state;
        for (int u = 1; u <= 130; ++u) {
            r.Code = u % 10 == 0 ? 2 : 1;
            r.Number = u;
            List_Final_Reflection(Process_Job, 1, 1, r, state);
        }
        EXPECT_EQ(state.Listed, c.listed) << c.ioc;
        const std::vector<std::string> lines = test_support::Split_Lines(listing.Output());
        const std::string heading = Final_Reflection_Heading(Process_Job, 1, 1);
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == heading) at.push_back(i);
        // Rounds up to whole blocks of 60: 117 gives 176 / 60 = 2 headings, 130 gives 189 / 60 =
        // 3.
        const std::size_t headings = c.listed == 0 ? 0 : std::size_t((c.listed + 59) / 60);
        ASSERT_EQ(at.size(), headings) << c.ioc;
        // Each heading accounts for three lines, itself and two more: 117 + 6 = 123 lines for Ioc
        // 1, 130 + 9 = 139 for Ioc 2.
        EXPECT_EQ(lines.size(), std::size_t(c.listed) + 3 * headings) << c.ioc;
        if (c.listed > 0) {
            // Under Ioc 1 the last reflection listed is 129, yet its line must show 117: the
            // column holds the running count, not Number. The guard keeps back() off the empty
            // listing of Ioc 0.
            EXPECT_EQ(lines.back().substr(0, 7), runtime_number(c.listed)) << c.ioc;
        }
    }
}

}  // namespace
