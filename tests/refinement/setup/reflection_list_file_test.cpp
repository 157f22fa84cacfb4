// The reflection-list file reader: records kept and dropped, multiplicities and components,
// the header items, the values of each Irf and phase type, the job's file when the phase names
// none, a table of broken files and the file and line a stop names.
#include "refinement/setup/reflection_list_file.hpp"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/setup/powder_reflections_common.hpp"
#include "tests/refinement/setup/powder_reflections_test_support.hpp"

namespace {

using namespace reflection_test;
using Refinement_Setup::Read_Reflection_List_File;

constexpr double Rad = 3.14159265358979323846 / 180.0;

// A cubic phase (a = 4 A) on a pattern 10..100 degrees of 1.5406 A.
class Reflection_File_Test : public ::testing::Test {
protected:
    Reflection_File_Test() {
        bench.Pattern_2Theta(1.5406f, 10.0f, 0.05f, 100.0f);
        bench.Phase_From(1, "P m -3 m", {4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f});
        Per_Pattern_Block[0].Phase[0].Irf = 1;
    }
    std::optional<std::string> Read(const std::string& text) {
        Per_Pattern_Block[0].Phase[0].Reflection_File = bench.Write_File("phase1.hkl", text).string();
        return bench.Run([] { Read_Reflection_List_File(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); });
    }
    Reflection_Bench bench;
};

TEST_F(Reflection_File_Test, RecordsGiveMultiplicitiesSortedByPosition) {
    Per_Pattern_Block[0].Lambda2 = 1.5444f;
    Per_Pattern_Block[0].Ratio = 0.5f;
    // 1 1 0 first in the file, 1 0 0 after it; 5 5 5 lies beyond smax; 7 1 1 beyond Thmax.
    ASSERT_FALSE(Read("title\ncomment line\n 1 1 0 12\n 5 5 5 8\n  1 0 0   6  extra text\n 3 2 1 48\n"));
    const auto stored = bench.Stored();
    ASSERT_EQ(stored.size(), 6u);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const auto& r = stored[i];
        const int q = r.h * r.h + r.k * r.k + r.l * r.l;
        EXPECT_EQ(r.mult, q == 1 ? 6 : q == 2 ? 12 : 48);
        const double lambda = r.w == 1 ? 1.5406 : 1.5444;
        EXPECT_NEAR(r.position, 2.0 * std::asin(lambda * std::sqrt(double(q)) / 8.0) / Rad, 2e-3);
        if (i > 0) {
            EXPECT_LE(stored[i - 1].position, r.position);
        }
    }
    EXPECT_EQ(stored[0].h + stored[0].k + stored[0].l, 1);
    const auto listing = bench.Listing();
    EXPECT_TRUE(report_test::Has(listing, " => Given Laue symmetry m-3m  Indices are read from file"));
    EXPECT_TRUE(report_test::Has(listing, " => The Number of Reflections read for phase     1 and pattern#   1 is:   6"));
}

TEST_F(Reflection_File_Test, HeaderCommentMovesTheAtzLine) {
    ASSERT_FALSE(Read("title\n! comment\nATZ: 123.5 \n 1 0 0 6\n"));
    EXPECT_FLOAT_EQ(Refinement_Model::Phase[0].ATZ, 123.5f);
    EXPECT_EQ(bench.Count(), 1);
    // Without the comment the same line is the first record's place: ATZ is read from line 2.
    ASSERT_FALSE(Read("title\n ATZ:  77.0\n 1 0 0 6\n"));
    EXPECT_FLOAT_EQ(Refinement_Model::Phase[0].ATZ, 77.0f);
    // An unreadable value leaves ATZ as it was.
    ASSERT_FALSE(Read("title\n ATZ: none\n 1 0 0 6\n"));
    EXPECT_FLOAT_EQ(Refinement_Model::Phase[0].ATZ, 77.0f);
}

TEST_F(Reflection_File_Test, EmptyListGivesNoReflections) {
    ASSERT_FALSE(Read("title\nline 2\n"));
    EXPECT_EQ(bench.Count(), 0);
    EXPECT_TRUE(report_test::Has(bench.Listing(),
                                 " => The Number of Reflections read for phase     1 and pattern#   1 is:   0"));
}

// Values by phase type and Irf: F^2 for Jbt -2 with Irf 2; F R/(m LP Scale CORR) for Jbt 2;
// A and B for Irf 3; the phase for Sol 1; F LP in REFS(.,3) for a structure phase with Irf 2.
TEST_F(Reflection_File_Test, ValuesOfEachIrf) {
    auto& ph = Refinement_Model::Phase[0];
    auto& pp = Per_Pattern_Block[0].Phase[0];
    pp.Profile_Value[0] = 2.0f;
    ph.Jbt = -2;
    pp.Irf = 2;
    ASSERT_FALSE(Read("t\nl\n 1 0 0 6 3.0\n"));
    EXPECT_FLOAT_EQ(Decode(1).ff, 9.0f);

    ph.Jbt = 2;
    ASSERT_FALSE(Read("t\nl\n 1 0 0 6 3.0\n"));
    const auto r = Decode(1);
    EXPECT_NEAR(r.ff, 3.0f / (6.0f * r.lp * 2.0f * r.corr), 1e-5f * r.ff);

    ph.Jbt = 0;
    ASSERT_FALSE(Read("t\nl\n 1 0 0 6 3.0\n"));
    const float lp_times_f = Decode(1).lp;
    pp.Irf = 1;
    ASSERT_FALSE(Read("t\nl\n 1 0 0 6\n"));
    EXPECT_NEAR(lp_times_f, 3.0f * Decode(1).lp, 1e-5f * lp_times_f);

    pp.Irf = 3;
    ASSERT_FALSE(Read("t\nl\n 1 0 0 6 1.5 -2.5\n"));
    EXPECT_FLOAT_EQ(Reflection_Arrays.ASFA(0, 0), 1.5f);
    EXPECT_FLOAT_EQ(Reflection_Arrays.BSFA(0, 0), -2.5f);
    pp.Irf = -3;  // the records of Irf 3
    ASSERT_FALSE(Read("t\nl\n 1 0 0 6 0.5, 0.25\n"));
    EXPECT_FLOAT_EQ(Reflection_Arrays.BSFA(0, 0), 0.25f);

    pp.Irf = 1;
    ph.Sol = 1;
    ASSERT_FALSE(Read("t\nl\n 1 0 0 6 1.25D0\n"));
    EXPECT_FLOAT_EQ(Reflection_Arrays.FHASEN(0, 0), 1.25f);
}

TEST_F(Reflection_File_Test, ProfileMatchingIntensityFromTheObservedHeight) {
    Refinement_Model::Phase[0].Jbt = 2;
    ASSERT_FALSE(Read("t\nl\n 1 1 0 12\n"));
    const auto r = Decode(1);
    const double theta = r.position * Rad / 2.0;
    const double density = Refinement_Model::Phase[0].Cell.Volume * 0.8772982 * 0.05 / std::pow(1.5406, 3);
    const double D = density * std::sin(theta) * std::sin(theta) * std::cos(theta);
    const double expected = std::max(90.0 * r.width / std::max(1.0, D), 0.001) / (12.0 * r.lp * 1.0);
    EXPECT_NEAR(r.ff, expected, 1e-4 * expected);
}

TEST_F(Reflection_File_Test, PropagationVectorsOfTheHeader) {
    auto& ph = Refinement_Model::Phase[0];
    ph.Jbt = 1;
    ph.Nvk = 1;
    ph.Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
    // Irf 1 with Jbt 1: a line before the vectors and one after them are not read.
    ASSERT_FALSE(Read("t\nl\n Number of propagation vectors:  1\n skipped\n 1 0.5 0.0 0.0\n skipped\n"
                      " 1 0 0 0 6\n 0 0 0 1 2\n"));
    ASSERT_EQ(bench.Count(), 2);
    bool satellite = false;
    for (const auto& r : bench.Stored()) {
        if (r.j == 1) {
            satellite = true;
            const double d = 4.0 / 0.5;
            EXPECT_NEAR(r.position, 2.0 * std::asin(1.5406 / (2.0 * d)) / Rad, 2e-3);
        }
    }
    EXPECT_TRUE(satellite);

    // A vector that differs from the phase's is a warning; the phase's own vector is used.
    ASSERT_FALSE(Read("t\nl\n Number of propagation vectors:  1\n skipped\n 3 0.4 0.0 0.0\n skipped\n 0 0 0 1 2\n"));
    EXPECT_TRUE(report_test::Has(bench.Screen(), " =>  Warning! difference between read and supplied K-vectors:     3"));

    const auto stop =
        Read("t\nline two\n Number of propagation vectors:  2\n skipped\n 1 0.5 0 0\n 2 0 0.5 0\n skipped\n");
    ASSERT_TRUE(stop);
    EXPECT_EQ(*stop, " Wrong number of k-vectors!!");
    EXPECT_TRUE(report_test::Has(bench.Screen(), " => Header: line two"));
}

TEST_F(Reflection_File_Test, JobReflectionFileWhenThePhaseNamesNone) {
    Per_Pattern_Block[0].Phase[0].Reflection_File.clear();
    bench.Write_File("job1.hkl", "t\nl\n 1 0 0 6\n");
    ASSERT_FALSE(bench.Run([] { Read_Reflection_List_File(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); }));
    EXPECT_EQ(bench.Count(), 1);
}

// Broken files: each stops with a message naming what is wrong.
TEST_F(Reflection_File_Test, BrokenFilesStop) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"", "End of file in the header"},
        {"title only\n", "End of file in the header"},
        {"t\nl\n 1 0 0\n", "Error reading a reflection record"},
        {"t\nl\n 1 0 x 6\n", "Error reading a reflection record"},
        {"t\nl\n 1 0 0 6\n 1 1 0 12.5\n", "Error reading a reflection record"},
        {"t\nl\n 300 0 0 6\n", "Reflection indices beyond"},
        // A multiplicity of zero or less gave the reflection no intensity or a negative one.
        {"t\nl\n 1 0 0 6\n 1 1 1 -8\n", "Multiplicity not positive"},
        {"t\nl\n 1 1 1 0\n", "Multiplicity not positive"},
        {"\x01\x02\x03\n\xff\xfe\n junk \x7f\n", "Error reading a reflection record"},
    };
    for (const Case& c : cases) {
        const auto stop = Read(c.text);
        ASSERT_TRUE(stop) << c.text;
        EXPECT_NE(stop->find(c.message), std::string::npos) << *stop;
        EXPECT_FALSE(runtime::Is_Connected(Refinement_Setup::Reflection_File_Unit));
    }
    // Missing file, and a vector number beyond the phase's vectors.
    Per_Pattern_Block[0].Phase[0].Reflection_File = (bench.Directory() / "missing.hkl").string();
    auto stop = bench.Run([] { Read_Reflection_List_File(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); });
    ASSERT_TRUE(stop);
    EXPECT_NE(stop->find("Error opening the file"), std::string::npos);
    Per_Pattern_Block[0].Phase[0].Reflection_File.clear();
    stop = bench.Run([] { Read_Reflection_List_File(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); });
    ASSERT_TRUE(stop);
    EXPECT_NE(stop->find("Error opening a (hkl)-file"), std::string::npos) << *stop;

    // Values that read but whose product with the LP factor, or whose square, is no number.
    auto& pp = Per_Pattern_Block[0].Phase[0];
    auto& ph = Refinement_Model::Phase[0];
    struct Value_Case {
        int irf, jbt;
        const char* text;
    };
    for (const Value_Case& c : {Value_Case{2, 0, "t\nl\n 1 0 0 6 1.0\n 1 1 0 12 3e38\n"},
                                Value_Case{2, -2, "t\nl\n 1 0 0 6 2e19\n"}}) {
        pp.Irf = c.irf;
        ph.Jbt = c.jbt;
        stop = Read(c.text);
        ASSERT_TRUE(stop) << c.text;
        EXPECT_NE(stop->find("beyond the range of the program"), std::string::npos) << *stop;
        EXPECT_FALSE(runtime::Is_Connected(Refinement_Setup::Reflection_File_Unit));
    }
    pp.Irf = 1;
    ph.Jbt = 0;

    Refinement_Model::Phase[0].Nvk = 1;
    Refinement_Model::Phase[0].Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
    stop = Read("t\nl\n Number of propagation vectors:  1\n 1 0.5 0 0\n 1 0 0 2 6\n");
    ASSERT_TRUE(stop);
    EXPECT_NE(stop->find("Propagation-vector number out of range"), std::string::npos);
}

// A stop names the file and the line it had reached: the line a record's faulty item is on
// (a record may go on over further lines), the header line the file ended after, and the last
// line of a record whose values the program cannot hold.
TEST_F(Reflection_File_Test, StopNamesTheFileAndTheLine) {
    struct Case {
        int irf;
        const char* text;
        int line;
    };
    const Case cases[] = {
        {1, "title only\n", 1},
        {1, "t\nl\n 1 0 0 6\n 1 1 x 12\n", 4},
        {1, "t\nl\n 1 0\n 0 6\n\n 2 0\n 0\n x\n", 8},
        {2, "t\nl\n 1 0 0 6 1.0\n 1 1 0\n 12 3e38\n", 5},
        {1, "t\nl\n 1 0 0 6\n 1 1 0 12\n 1 1 1 -8\n", 5},
    };
    for (const Case& c : cases) {
        Per_Pattern_Block[0].Phase[0].Irf = c.irf;
        const auto stop = Read(c.text);
        ASSERT_TRUE(stop) << c.text;
        const std::string file = (bench.Directory() / "phase1.hkl").string();
        EXPECT_TRUE(stop->ends_with(" " + file + " at line " + std::to_string(c.line))) << c.text << ": " << *stop;
    }
}

TEST(ReflectionListFile, FullListStops) {
    Reflection_Bench bench(6);
    bench.Pattern_2Theta(1.5406f, 10.0f, 0.05f, 120.0f);
    bench.Phase_From(1, "P m -3 m", {4.0f, 4.0f, 4.0f}, {90.0f, 90.0f, 90.0f});
    Per_Pattern_Block[0].Phase[0].Irf = 1;
    Per_Pattern_Block[0].Phase[0].Reflection_File =
        bench.Write_File("big.hkl", "t\nl\n1 0 0 6\n1 1 0 12\n1 1 1 8\n2 0 0 6\n2 1 0 24\n2 1 1 24\n2 2 0 12\n").string();
    const auto stop = bench.Run([] { Read_Reflection_List_File(Refinement_Model::Process_Job, 1, Refinement_Limits.MaxREFLX, 1); });
    ASSERT_TRUE(stop);
    EXPECT_EQ(*stop, " Too many reflections");
    EXPECT_TRUE(report_test::Has(bench.Screen(), " =>  For pattern number:      1"));
    EXPECT_TRUE(report_test::Has(bench.Listing(), "    6  Too many reflections"));
}

}  // namespace

namespace {

// The reading report with a d-limit, to the column, against the text gfortran writes with the
// same layouts (data/reflections/); the line naming the file is left out of the comparison.
TEST_F(Reflection_File_Test, ReadingReportLayout) {
    Per_Pattern_Block[0].Lambda1 = Per_Pattern_Block[0].Lambda2 = 1.5f;
    Per_Pattern_Block[0].Phase[0].dlim = 1.5f;
    // 1 1 1 (d = 2.31) is kept, 2 2 2 (d = 1.15) lies beyond the limit, 1 1 0 is kept.
    ASSERT_FALSE(Read("t\nl\n 1 1 1 8\n 2 2 2 8\n 1 1 0 12\n"));
    EXPECT_EQ(bench.Count(), 2);
    std::vector<std::string> listing;
    for (const auto& line : bench.Listing())
        if (line.rfind(" => Reflections file name: ", 0) != 0) listing.push_back(line);
    const auto expected = report_test::Lines_Of(test_support::Read_File(
        std::filesystem::path(REFINORA_TEST_DATA) / "reflections" / "reading_report.txt"));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(listing, expected);
}

// The point of a profile-matching reflection is always one of the pattern's points.
TEST(ReflectionPoints, NearestPointStaysInThePattern) {
    Reflection_Bench bench;
    bench.Pattern_2Theta(1.5406f, 10.0f, 0.5f, 20.0f);  // 21 points
    using Refinement_Setup::Powder_Lists::Nearest_Point;
    struct Case {
        float x;
        int point;
    };
    for (const Case& c : {Case{10.0f, 1}, Case{10.2f, 1}, Case{10.3f, 2}, Case{-50.0f, 1}, Case{20.0f, 21},
                          Case{20.4f, 21}, Case{400.0f, 21}, Case{std::nanf(""), 1}}) {
        Per_Pattern_Block[0].Constant_Step = 1;
        EXPECT_EQ(Nearest_Point(Process_Job, 1, c.x), c.point) << c.x;
        Per_Pattern_Block[0].Constant_Step = 0;  // the abscissa table
        const int i = Nearest_Point(Process_Job, 1, c.x);
        EXPECT_GE(i, 1);
        EXPECT_LE(i, 21);
    }
    Per_Pattern_Block[0].NPTS = 0;
    EXPECT_EQ(Nearest_Point(Process_Job, 1, 12.0f), 0);
}

}  // namespace
