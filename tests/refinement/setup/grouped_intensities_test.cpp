// The grouped export of extracted intensities: the files against layouts written by gfortran
// (data/grouped_intensities/expected_grouped.f90), the grouping conditions, the spreading of
// group values, the writers' orders, the file names and the lists that do not fit.
#include "refinement/setup/grouped_intensities.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/setup/powder_reflections_common.hpp"
#include "tests/refinement/setup/observed_test_support.hpp"

namespace {

using namespace Refinement_Model;
using observed_test::Observed_Bench;
using report_test::Lines_Of;

constexpr int Max_Reflections = 40;

// One list entry and its reflection.
struct Entry {
    int h = 0, k = 0, l = 0;
    float pos = 0.0f, fwhm = 0.0f, fobs = 0.0f, sigm = 0.0f;
    float a = 0.0f, b = 0.0f, d = 1.0f;
    int mult = 1, ivk = 0, w = 1;
};

std::vector<std::string> Expected(const std::string& name) {
    return Lines_Of(test_support::Read_File(std::filesystem::path(REFINORA_TEST_DATA) / "grouped_intensities" / name));
}

class Grouped_Test : public ::testing::Test {
protected:
    explicit Grouped_Test(int npatt = 1) : bench_(npatt, 50) {
        Refinement_Limits.MaxREFLX = Max_Reflections;
        Deallocate_Refinement_Arrays(Process_Job);
        Allocate_Refinement_Arrays(Process_Job);
        Job.Title = "Two-phase test job";
        Job.Control_File_Code = "job";
    }

    static Phase_Record& Ph(int phase) { return Phase[std::size_t(phase - 1)]; }
    static Pattern_Record& Pat(int pattern) { return Per_Pattern_Block[std::size_t(pattern - 1)]; }
    static Phase_Pattern_Record& PP(int pattern, int phase) { return Pat(pattern).Phase[std::size_t(phase - 1)]; }

    // Stores the list: entry i (1-based) on reflection row `first_row` + n - i (1-based), so
    // the export must follow FHASEN to find each reflection.
    static void Store(const std::vector<Entry>& list, int phase = 1, int pattern = 1, int first_row = 3) {
        auto& R = Reflection_Arrays;
        const int col = pattern - 1, n = int(list.size());
        for (int i = 1; i <= n; ++i) {
            const Entry& e = list[std::size_t(i - 1)];
            const int r = first_row + n - i;  // 1-based
            R.FHASEN(i - 1, col) = float(r);
            R.FOBS(i - 1, col) = e.fobs;
            R.SIGM(i - 1, col) = e.sigm;
            R.IREFS(r - 1, col) = Refinement_Setup::Powder_Lists::Packed_Reflection_Code(phase, e.w, e.h, e.k, e.l);
            R.REFS(r - 1, 0, col) = e.fwhm;
            R.REFS(r - 1, 1, col) = e.pos;
            R.REFS(r - 1, 3, col) = e.d;
            R.MLT(r - 1, col) = e.mult;
            R.IHKL(r - 1, col) = e.ivk;
            R.ASFA(r - 1, col) = e.a;
            R.BSFA(r - 1, col) = e.b;
        }
    }
    static float Fobs(int i, int pattern = 1) { return Reflection_Arrays.FOBS(i - 1, pattern - 1); }
    static float Sigm(int i, int pattern = 1) { return Reflection_Arrays.SIGM(i - 1, pattern - 1); }

    std::vector<std::string> File(const std::string& name) const {
        const auto path = bench_.Directory() / name;
        if (!std::filesystem::exists(path)) return {};
        return Lines_Of(test_support::Read_File(path));
    }
    bool Exists(const std::string& name) const { return std::filesystem::exists(bench_.Directory() / name); }

    // Lines after the header of a grouped file (title, format, values, extra lines).
    std::vector<std::string> Data_Lines(const std::string& name, std::size_t header) const {
        auto lines = File(name);
        return lines.size() > header ? std::vector<std::string>(lines.begin() + long(header), lines.end())
                                     : std::vector<std::string>{};
    }

    // The numbers of a line, read blank-separated.
    static std::vector<double> Numbers(const std::string& line) {
        std::vector<double> v;
        std::istringstream in(line);
        for (double x; in >> x;) v.push_back(x);
        return v;
    }

    // A 2theta X-ray phase with Jvi `jvi` in pattern 1.
    static void Xray_Phase(int phase, int jvi, float rmub = 0.0f, float rmuc = 0.0f) {
        Ph(phase).Jvi = jvi;
        Ph(phase).Nvk = 0;
        Ph(phase).Phase_Name = "Silicon standard reference material 640c";
        PP(1, phase).Jtyp = 0;
        PP(1, phase).Rmub = rmub;
        PP(1, phase).Rmuc = rmuc;
        Pat(1).Uni = 0;
        Pat(1).Lambda1 = 1.54056f;
        Pat(1).muR = 0.35f;
        Pat(1).Cthm = 0.8f;
        Pat(1).Rpolarz = 0.5f;
    }

    Observed_Bench bench_;
};

// The list of the X-ray fixture: 1-2 join, 3 alone, 4-5 join, 6 alone (0.0005, 0.0002).
std::vector<Entry> Xray_List() {
    return {{1, 1, 1, 28.443f, 0.06f, 100.0f, 3.0f, 12.5f, -0.75f},
            {2, 2, 0, 28.493f, 0.06f, 30.0f, 2.0f, 8.25f, 0.0f},
            {3, 1, 1, 47.302f, 0.07f, 50.0f, 1.5f, -4.125f, 1.5f},
            {4, 0, 0, 56.122f, 0.08f, 0.0005f, 0.0002f, 2.0f, 0.0f},
            {3, 3, 1, 56.150f, 0.08f, 0.0f, 0.0001f, 1.0f, 0.5f},
            {4, 2, 2, 69.130f, 0.09f, 0.0005f, 0.0002f, 0.5f, 0.25f}};
}

TEST_F(Grouped_Test, XrayClusterFileAndListingMatchTheLayouts) {
    Xray_Phase(1, 11, 0.0f, 0.005f);  // cw 1.00 and ci 0.20 by default
    Store(Xray_List());
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 6, 1, 1);
    EXPECT_EQ(File("job1_cltr.int"), Expected("xray_cltr.int"));
    EXPECT_EQ(bench_.Listing(), Expected("conditions.out"));
    // The grouped values stay in the list.
    EXPECT_FLOAT_EQ(Fobs(1), -1.0f);
    EXPECT_FLOAT_EQ(Sigm(1), 3.0f);
    EXPECT_FLOAT_EQ(Fobs(2), 130.0f);
    EXPECT_FLOAT_EQ(Sigm(2), std::sqrt(13.0f));
    EXPECT_FLOAT_EQ(Sigm(5), 1.0f);
    EXPECT_FLOAT_EQ(Sigm(6), 1.0f);
}

TEST_F(Grouped_Test, ModulusFileWithPropagationVectorsMatchesTheLayout) {
    Ph(2).Jvi = -11;
    Ph(2).Nvk = 2;
    Ph(2).Phase_Name = "HoMnO3 magnetic";
    Ph(2).Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
    Ph(2).Propagation_Vectors[1] = {0.0f, 0.5f, 0.25f};
    PP(1, 2).Jtyp = 1;
    Pat(1).Uni = 0;
    Pat(1).Lambda1 = 2.4526f;
    Pat(1).muR = 0.1f;
    Store({{0, 0, 1, 20.0f, 0.2f, 250.5f, 5.5f, 1.5f, 0.0f, 1.0f, 2, 0},
           {1, 0, 1, 35.5f, 0.2f, 12.25f, 1.25f, -2.25f, 0.5f, 1.0f, 4, 1},
           {2, 1, 0, 61.25f, 0.3f, 3.5f, 0.75f, 0.125f, -0.25f, 1.0f, 8, 2}},
          2);
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 3, 2, 1);
    EXPECT_EQ(File("job2_cltr.int"), Expected("vectors_cltr.int"));
}

TEST_F(Grouped_Test, TimeOfFlightFileIsWrittenBackwards) {
    Ph(1).Jvi = 11;
    Ph(1).Phase_Name = "Nickel";
    PP(1, 1).Jtyp = -1;
    Pat(1).Uni = 1;
    Pat(1).TwoThetaBank = 145.0f;
    // Three groups of one; the last one (0, 0) is given the deviation 1 like every group.
    Store({{2, 2, 0, 20000.5f, 10.0f, 40.0f, 2.0f, 1.0f, 0.0f},
           {1, 1, 1, 25000.25f, 10.0f, 75.5f, 3.0f, 2.0f, 0.0f},
           {1, 1, 0, 30000.0f, 10.0f, 0.0f, 0.0f, 3.0f, 0.0f}});
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 3, 1, 1);
    EXPECT_EQ(File("job1_cltr.int"), Expected("tof_cltr.int"));
}

TEST_F(Grouped_Test, TimeOfFlightGroupWritesItsMembersBeforeItsLastEntry) {
    Ph(1).Jvi = 11;
    PP(1, 1).Jtyp = -1;
    Pat(1).Uni = 1;
    Store({{1, 0, 0, 1000.0f, 10.0f, 10.0f, 1.0f},
           {2, 0, 0, 1004.0f, 10.0f, 20.0f, 2.0f},
           {3, 0, 0, 1008.0f, 10.0f, 30.0f, 2.0f}});
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 3, 1, 1);
    const auto lines = Data_Lines("job1_cltr.int", 3);
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::vector<double>> expected = {
        {2, 0, 0, -1, 2}, {1, 0, 0, -1, 1}, {3, 0, 0, 60, 3}};  // h, k, l, value, deviation
    for (std::size_t i = 0; i < 3; ++i) {
        const auto v = Numbers(lines[i]);
        ASSERT_GE(v.size(), 5u) << lines[i];
        for (std::size_t j = 0; j < 5; ++j) EXPECT_NEAR(v[j], expected[i][j], 1e-4) << lines[i];
    }
}

// Two entries at 30.00 and 30.05 degrees, widths 0.06: condition a with cw, condition b with
// ci and the second value.
TEST_F(Grouped_Test, GroupingConditions) {
    struct Case {
        float rmub, rmuc, second;
        bool joined;
    };
    const Case cases[] = {
        {1.0f, 0.2f, 30.0f, true},    // a: 0.05 < 0.06
        {0.0f, 0.0f, 30.0f, true},    // defaults cw 1.0
        {0.5f, 0.2f, 15.0f, true},    // b: 0.05 < 0.06 and 15 < 0.2 x 100
        {0.5f, 0.2f, 30.0f, false},   // 30 is not below 20
        {0.5f, 0.0f, 19.0f, true},    // ci defaults to 0.2
        {0.5f, 0.3f, 25.0f, true},    // 25 < 30
        {0.5f, 0.2f, 20.0f, false},   // strict: 20 is not below 20
    };
    for (const Case& c : cases) {
        Xray_Phase(1, 11, c.rmub, c.rmuc);
        Store({{1, 0, 0, 30.00f, 0.06f, 100.0f, 3.0f}, {1, 1, 0, 30.05f, 0.06f, c.second, 4.0f}});
        Refinement_Setup::Write_Grouped_Intensities(Process_Job, 2, 1, 1);
        const std::string what = "cw " + std::to_string(c.rmub) + " ci " + std::to_string(c.rmuc);
        if (c.joined) {
            EXPECT_FLOAT_EQ(Fobs(1), -1.0f) << what;
            EXPECT_FLOAT_EQ(Sigm(1), 3.0f) << what;
            EXPECT_FLOAT_EQ(Fobs(2), 100.0f + c.second) << what;
            EXPECT_FLOAT_EQ(Sigm(2), 5.0f) << what;
        } else {
            EXPECT_FLOAT_EQ(Fobs(1), 100.0f) << what;
            EXPECT_FLOAT_EQ(Fobs(2), c.second) << what;
            EXPECT_FLOAT_EQ(Sigm(2), 4.0f) << what;
        }
    }
    // The listing shows the constants of the last case.
    EXPECT_TRUE(report_test::Has(bench_.Listing(),
                                 "   b) twth(i+1)-twth(i) < (fwhm(i)+fwhm(i+1))/2 and io(i+1)<isum*ci  ci =  0.20"));
}

// The list fixture of the intensity lists (d from the expected file's program, positions
// by Bragg's law as it wrote them).
std::vector<Entry> Intensity_List() {
    std::ifstream in(std::filesystem::path(REFINORA_TEST_DATA) / "grouped_intensities" / "list_positions.txt");
    float pos[6] = {};
    for (float& p : pos) {
        std::string hex;
        in >> hex;
        p = std::bit_cast<float>(std::uint32_t(std::stoul(hex, nullptr, 16)));
    }
    const int h[6] = {1, 2, 2, 3, 2, 4}, k[6] = {0, 0, 1, 1, 2, 0}, m[6] = {6, 12, 24, 8, 12, 6};
    const float f[6] = {500, 20, 300, 80, 10, 40}, d[6] = {4.2f, 4.19f, 1.878f, 1.266f, 1.265f, 1.05f};
    const float w[6] = {0.08f, 0.08f, 0.1f, 0.12f, 0.12f, 0.14f};
    std::vector<Entry> list;
    for (int i = 0; i < 6; ++i) list.push_back({h[i], k[i], 0, pos[i], w[i], f[i], 1.0f, 0, 0, d[i], m[i]});
    return list;
}

TEST_F(Grouped_Test, IntensityListsAndTemplateMatchTheLayouts) {
    Xray_Phase(1, 12);
    Pat(1).Lambda1 = 1.5406f;
    PP(1, 1).Direct_Cell = {5.4311f, 6.2f, 7.125f, 90.0f, 101.25f, 90.0f};
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1 21/c 1", Ph(1).Phase_Space_Group);
    Ph(1).Content_Given = true;
    Job.Cell_Content.N_Species = 2;
    Job.Cell_Content.Species[0] = {"Si", 8, 14};
    Job.Cell_Content.Species[1] = {"O", 16, 8};
    Store(Intensity_List());
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 6, 1, 1);
    EXPECT_EQ(File("job.pow"), Expected("list_a.pow"));
    EXPECT_EQ(File("job.cdr"), Expected("template.cdr"));
    EXPECT_FALSE(Exists("job1_cltr.int"));

    // Jvi -12 replaces both files.
    Ph(1).Jvi = -12;
    Store(Intensity_List());
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 6, 1, 1);
    EXPECT_EQ(File("job.pow"), Expected("list_b.pow"));
    EXPECT_EQ(File("job.cdr"), Expected("template.cdr"));
}

// The fourth column is sin^2(theta) of the 2theta pattern, whatever the stored column holds
// (d): checked against the stored position, and d itself for an energy pattern.
TEST_F(Grouped_Test, IntensityListWritesSinSquaredThetaFromD) {
    Xray_Phase(1, 12);
    Pat(1).Lambda1 = 1.5406f;
    Pat(1).Lambda2 = 1.5444f;
    auto list = Intensity_List();
    list[2].w = 2;  // a reflection of the second wavelength
    list[2].pos = float(2.0 * std::asin(1.5444 / (2.0 * 1.878)) * 180.0 / std::acos(-1.0));
    Store(list);
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 6, 1, 1);
    auto lines = File("job.pow");
    ASSERT_EQ(lines.size(), 6u);
    for (const auto& line : lines) {
        const auto v = Numbers(line);
        ASSERT_EQ(v.size(), 9u) << line;
        const double theta = v[7] / 2.0 * std::acos(-1.0) / 180.0;
        EXPECT_NEAR(v[8], std::sin(theta) * std::sin(theta), 2e-5) << line;
    }

    Pat(1).Uni = 2;  // energy: the column is d
    Store(Intensity_List());
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 6, 1, 1);
    lines = File("job.pow");
    ASSERT_EQ(lines.size(), 6u);
    const double d[6] = {4.2, 4.19, 1.878, 1.266, 1.265, 1.05};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(Numbers(lines[i])[8], d[i], 1e-5) << lines[i];
}

// Jvi -12 with eight entries and a group of entries 4 to 6: first-entry flags 1, 0, 0 and
// the group's sum and count on every member.
TEST_F(Grouped_Test, FirstEntryFlagsOfAGroupOfThree) {
    Xray_Phase(1, -12);
    std::vector<Entry> list;
    const float pos[8] = {10, 20, 30, 40, 40.04f, 40.08f, 50, 60};
    for (int i = 0; i < 8; ++i) list.push_back({i + 1, 0, 0, pos[i], 0.06f, float(10 * (i + 1)), 1.0f});
    Store(list);
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 8, 1, 1);
    const auto lines = File("job.pow");
    ASSERT_EQ(lines.size(), 8u);  // every entry
    const int flags[8] = {1, 1, 1, 1, 0, 0, 1, 1};
    const int members[8] = {1, 1, 1, 3, 3, 3, 1, 1};
    const double sums[8] = {10, 20, 30, 150, 150, 150, 70, 80};
    for (int i = 0; i < 8; ++i) {
        const auto v = Numbers(lines[std::size_t(i)]);
        ASSERT_EQ(v.size(), 10u) << lines[std::size_t(i)];
        EXPECT_NEAR(v[3], sums[i], 1e-3) << i + 1;
        EXPECT_EQ(int(v[5]), members[i]) << i + 1;
        EXPECT_EQ(int(v[6]), flags[i]) << i + 1;
    }
}

// Short lists: one entry gives one line in a grouped file and in an intensity list; three
// entries give three lines in an intensity list; an empty list writes the header only, also
// backwards (time of flight).
TEST_F(Grouped_Test, ShortAndEmptyLists) {
    Xray_Phase(1, 11);
    Store({{1, 1, 1, 28.4f, 0.06f, 0.0005f, 0.0002f}});
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 1, 1, 1);
    auto lines = Data_Lines("job1_cltr.int", 4);
    ASSERT_EQ(lines.size(), 1u);
    auto v = Numbers(lines[0]);
    EXPECT_NEAR(v[3], 0.0005, 1e-6);
    EXPECT_NEAR(v[4], 1.0, 1e-6);  // the deviation rule

    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 0, 1, 1);
    EXPECT_EQ(File("job1_cltr.int").size(), 4u);

    Pat(1).Uni = 1;
    PP(1, 1).Jtyp = -1;
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 0, 1, 1);
    EXPECT_EQ(File("job1_cltr.int").size(), 3u);
    Pat(1).Uni = 0;

    Ph(1).Jvi = 12;
    Store({{1, 1, 1, 28.4f, 0.06f, 5.0f, 1.0f}});
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 1, 1, 1);
    ASSERT_EQ(File("job.pow").size(), 1u);
    EXPECT_EQ(Numbers(File("job.pow")[0])[3], 5.0);
    Store({{1, 0, 0, 10, 0.06f, 5, 1}, {1, 1, 0, 20, 0.06f, 6, 1}, {1, 1, 1, 30, 0.06f, 7, 1}});
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 3, 1, 1);
    const auto three = File("job.pow");
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(Numbers(three[2])[2], 1.0);  // (1 1 1), the last entry, is written
}

TEST_F(Grouped_Test, HeaderValuesByDataKind) {
    Xray_Phase(1, -11);
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 0, 1, 1);
    auto lines = File("job1_cltr.int");
    ASSERT_EQ(lines.size(), 3u);  // no X-ray line for |F|
    EXPECT_EQ(lines[2], "  1.54056   0   1    0.3500");
    EXPECT_NE(lines[0].find("  Overlapped reflections re-grouped  -> Obs = |F|"), std::string::npos);

    Xray_Phase(1, 11);
    PP(1, 1).Jtyp = 1;  // neutrons: no X-ray line either
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 0, 1, 1);
    lines = File("job1_cltr.int");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "  1.54056   0   2    0.3500");
}

TEST_F(Grouped_Test, TemplateLatticeCodesAndPlaceholderContent) {
    struct Case {
        const char* group;
        int code;
    };
    const Case cases[] = {{"R -3", -7}, {"R 3", 7}, {"F m -3 m", -5}, {"I 41/a", -6}, {"I 41/a:1", 6}, {"C 1 2/c 1", -4},
                          {"P 21 21 21", 1}, {"A m m 2", 2}};
    Xray_Phase(1, 12);
    Ph(1).Content_Given = false;
    for (const Case& c : cases) {
        LTMD_Space_Group_Operations::Set_SpaceGroup(c.group, Ph(1).Phase_Space_Group);
        Refinement_Setup::Write_Grouped_Intensities(Process_Job, 0, 1, 1);
        const auto lines = File("job.cdr");
        ASSERT_GE(lines.size(), 6u) << c.group;
        EXPECT_EQ(lines[4], runtime::Format("(I2)", c.code)) << c.group << " centric code "
                                                             << Ph(1).Phase_Space_Group.Centric_Code;
        const int ops = Ph(1).Phase_Space_Group.Num_Ops;
        ASSERT_EQ(lines.size(), std::size_t(6 + ops + 1 + 3 + 1)) << c.group;
        EXPECT_EQ(lines[std::size_t(6 + ops)], "CONTENT");
        EXPECT_EQ(lines[std::size_t(7 + ops)], "  7   22     <--- Put here the correct numbers");
        EXPECT_EQ(lines.back(), "&CONTROL  IPOW=1, RVMIN=1 /");
    }
}

// File names carry the phase number with all its digits: phase 10 never replaces phase 1.
TEST_F(Grouped_Test, PhaseTenHasItsOwnFile) {
    Xray_Phase(1, 11);
    Xray_Phase(10, -11);
    Store({{1, 1, 1, 28.4f, 0.06f, 5.0f, 1.0f}}, 1);
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 1, 1, 1);
    Store({{2, 2, 0, 47.3f, 0.06f, 7.0f, 1.0f}}, 10);
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 1, 10, 1);
    ASSERT_EQ(File("job1_cltr.int").size(), 5u);
    ASSERT_EQ(File("job10_cltr.int").size(), 4u);
    EXPECT_EQ(File("job1_cltr.int")[0].substr(0, 15), "! Phase No:   1");
    EXPECT_EQ(File("job10_cltr.int")[0].substr(0, 15), "! Phase No:  10");
}

class Grouped_Two_Pattern_Test : public Grouped_Test {
protected:
    Grouped_Two_Pattern_Test() : Grouped_Test(2) {}
};

TEST_F(Grouped_Two_Pattern_Test, PatternNumberInTheNameOfALaterPattern) {
    Open_Job_Files(Process_Job, Pattern_Numbering_Option, 0, 0);
    for (int p = 1; p <= 2; ++p) {
        Pat(p).Uni = 0;
        Pat(p).Lambda1 = 1.5406f;
        PP(p, 1).Jtyp = 1;
    }
    Ph(1).Jvi = 11;
    Store({{1, 1, 1, 28.4f, 0.06f, 5.0f, 1.0f}}, 1, 1);
    Store({{1, 1, 1, 28.4f, 0.06f, 5.0f, 1.0f}, {2, 0, 0, 33.0f, 0.06f, 9.0f, 1.0f}}, 1, 2);
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 1, 1, 1);
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 2, 1, 2);
    EXPECT_EQ(File("job1_cltr.int").size(), 4u);
    EXPECT_EQ(File("job1_2_cltr.int").size(), 5u);
}

// Lists that do not fit the reflection arrays are refused with a warning and left as they
// were; nothing is written and nothing stops.
TEST_F(Grouped_Test, ListsOutsideTheReflectionArraysAreRefused) {
    struct Case {
        const char* what;
        int count;
        float row;  // FHASEN of entry 2
    };
    const Case cases[] = {
        {"more entries than MaxREFLX", Max_Reflections + 1, 4.0f},
        {"reflection 0", 2, 0.0f},
        {"reflection beyond MaxREFLX", 2, float(Max_Reflections + 1)},
        {"negative reflection", 2, -3.0f},
        {"reflection NaN", 2, std::nanf("")},
        {"reflection Inf", 2, INFINITY},
        {"reflection 1e30", 2, 1.0e30f},
    };
    Xray_Phase(1, 11);
    for (const Case& c : cases) {
        std::filesystem::remove(bench_.Directory() / "job1_cltr.int");
        Store({{1, 0, 0, 10.0f, 0.06f, 5.0f, 1.0f}, {1, 1, 0, 10.01f, 0.06f, 6.0f, 1.0f}});
        Reflection_Arrays.FHASEN(1, 0) = c.row;
        const std::size_t screen = bench_.Screen().size();
        Refinement_Setup::Write_Grouped_Intensities(Process_Job, c.count, 1, 1);
        EXPECT_FALSE(Exists("job1_cltr.int")) << c.what;
        EXPECT_GT(bench_.Screen().size(), screen) << c.what;
        EXPECT_FLOAT_EQ(Fobs(1), 5.0f) << c.what;
        EXPECT_FLOAT_EQ(Fobs(2), 6.0f) << c.what;
    }
}

TEST_F(Grouped_Test, OutputThatCannotBeOpenedIsWarned) {
    Job.Control_File_Code = (bench_.Directory() / "no_such_directory" / "job").string();
    Xray_Phase(1, 11);
    Store({{1, 0, 0, 10.0f, 0.06f, 5.0f, 1.0f}});
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 1, 1, 1);
    ASSERT_FALSE(bench_.Screen().empty());
    EXPECT_NE(bench_.Screen().back().find("Error opening file:"), std::string::npos) << bench_.Screen().back();
    EXPECT_NE(bench_.Screen().back().find("no_such_directory"), std::string::npos);
    EXPECT_FALSE(Job_Error);  // the caller's error pair is left as it was

    Ph(1).Jvi = 12;
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 1, 1, 1);
    EXPECT_NE(bench_.Screen().back().find("job.pow"), std::string::npos) << bench_.Screen().back();
}

// Other Jvi values and phases or patterns outside the job write nothing.
TEST_F(Grouped_Test, NothingForOtherCallers) {
    Xray_Phase(1, 0);
    Store({{1, 0, 0, 10.0f, 0.06f, 5.0f, 1.0f}});
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 1, 1, 1);
    Ph(1).Jvi = 11;
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 1, 0, 1);
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 1, 17, 1);
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 1, 1, 2);
    EXPECT_TRUE(bench_.Listing().empty());
    EXPECT_FALSE(Exists("job1_cltr.int"));
    EXPECT_FALSE(Exists("job.pow"));
    EXPECT_FLOAT_EQ(Fobs(1), 5.0f);
}

// A group whose sum is negative keeps its members: the spreading follows the groups, not
// the sign of the values.
TEST_F(Grouped_Test, NegativeGroupSumStillSpreads) {
    Xray_Phase(1, 12);
    Store({{1, 0, 0, 10.0f, 0.06f, -8.0f, 1.0f},
           {1, 1, 0, 10.01f, 0.06f, 2.0f, 1.0f},
           {1, 1, 1, 20.0f, 0.06f, 4.0f, 1.0f},
           {2, 0, 0, 30.0f, 0.06f, 5.0f, 1.0f}});
    Refinement_Setup::Write_Grouped_Intensities(Process_Job, 4, 1, 1);
    EXPECT_FLOAT_EQ(Fobs(1), -6.0f);
    EXPECT_FLOAT_EQ(Fobs(2), -6.0f);
    EXPECT_FLOAT_EQ(Fobs(3), 4.0f);
    const auto lines = File("job.pow");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(int(Numbers(lines[0])[6]), 1);  // group number
    EXPECT_EQ(int(Numbers(lines[1])[6]), 1);
    EXPECT_EQ(int(Numbers(lines[1])[5]), 2);  // member count
}

}  // namespace
