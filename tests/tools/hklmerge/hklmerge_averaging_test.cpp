// Grouping of equivalent reflections, their means, sigmas, dubious flags and agreement sums.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "library/crystal/reflections_absences.hpp"
#include "library/propagation_vectors/kvector_group.hpp"
#include "tests/tools/hklmerge/hklmerge_fixture.hpp"

namespace {

using namespace Hklmerge;

// Runs Average_Equivalents on small tables with results worked out by hand, then on random tables
// whose groups are compared with a slow direct search. A test chooses the space group with Group,
// changes the settings, appends reflections with Add and calls Run_Averaging; it then reads the
// groups and totals from State() and the text from the closed output files. That state is shared,
// so a test with several cases calls Restart before each new one. Result arrays are indexed from
// 0, but the reflection numbers stored in them count from 1.
class Hklmerge_Averaging : public hklmerge_test::Run_Fixture {
protected:
    // Appends a reflection to the (already ordered) table.
    static void Add(Vec3<float> h, float intensity, float sigma, float key, float lambda = 0) {
        // The old count is the index of the new row. The columns are written by index and do not
        // grow here, so they must already have room. The key goes in as two-theta and has to
        // ascend from call to call if the table is to be ordered.
        const std::size_t i = std::size_t(State().Reflections.Number_Of_Reflections++);
        State().Reflections.Hkl[i] = h;
        State().Reflections.Intensity[i] = intensity;
        State().Reflections.Sigma[i] = sigma;
        State().Reflections.Two_Theta[i] = key;
        State().Reflections.Sxd_Lambda[i] = lambda;
    }
    // Returns what the run printed on the console, which is where the progress lines go; the
    // listing is a separate file.
    std::string Run_Averaging() {
        testing::internal::CaptureStdout();
        Average_Equivalents();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(Hklmerge_Averaging, MeansAndSigmasOfTheTwoStatisticsModes) {
    struct Case {
        std::vector<float> intensities, sigmas;
        bool statistics;
        float mean, sigma;
        int dubious;
    };
    // In statistics mode the expected sigma is sqrt(sum of sigma^2) / n, whatever the spread of
    // the intensities: sigmas 5 and 5 give sqrt(50) / 2 = 3.54, and 1 and 2 give sqrt(5) / 2 =
    // 1.12.
    const float s2 = 5.0f / std::sqrt(2.0f);
    const std::vector<Case> cases = {
        {{100}, {5}, false, 100, 5, 0},
        {{100}, {5}, true, 100, 5, 0},
        {{100, 140}, {5, 5}, false, 120, 20, 0},  // the larger of the mean sigma and half the difference
        {{100, 102}, {5, 5}, false, 101, 5, 0},
        {{100, 140}, {5, 5}, true, 120, s2, 0},
        // weights 1/sigma^2, 4/5 and 1/5: spread sqrt(0.8 * 20^2 + 0.2 * 80^2) = 40
        {{100, 200}, {1, 2}, false, 120, 40, 1},
        {{100, 200}, {1, 2}, true, 120, std::sqrt(5.0f) / 2, 1},
        {{75, 125}, {5, 5}, false, 100, 25, 0},  // deviation exactly 0.25 of the mean: not dubious
        {{74, 126}, {5, 5}, false, 100, 26, 1},
    };
    for (const Case& c : cases) {
        Restart();
        Group("P -1");
        State().Settings.Statistics_Mode = c.statistics;
        // Odd members get the indices (-1,-2,-3), which the inversion of P -1 relates to (1,2,3),
        // so the pair is joined by symmetry and not as a plain repeat.
        for (std::size_t m = 0; m < c.intensities.size(); ++m)
            Add({m % 2 ? -1.0f : 1.0f, m % 2 ? -2.0f : 2.0f, m % 2 ? -3.0f : 3.0f}, c.intensities[m], c.sigmas[m], 20);
        Run_Averaging();
        ASSERT_EQ(State().Results.Number_Of_Groups, 1);
        EXPECT_EQ(State().Groups.Group_Count[0], int(c.intensities.size()));
        EXPECT_NEAR(State().Groups.Mean_Intensity[0], c.mean, 1e-4f * c.mean);
        EXPECT_NEAR(State().Groups.Mean_Sigma[0], c.sigma, 1e-5f * c.sigma + 1e-6f);
        EXPECT_EQ(State().Groups.Dubious[0], c.dubious);
        const std::string listing = Closed_File(Listing_Unit, "run.out");
        EXPECT_EQ(listing.find("<- Dubious reflection") != std::string::npos, c.dubious == 1);
    }
}

TEST_F(Hklmerge_Averaging, ListingLinesAndAgreementFactors) {
    Group("P -1");
    Add({1, 2, 3}, 100, 5, 20);
    Add({-1, -2, -3}, 140, 5, 20.1f);
    Add({0, 0, 4}, 30, 2, 25);
    Run_Averaging();
    const std::vector<std::string> lines = test_support::Split_Lines(Closed_File(Listing_Unit, "run.out"));
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[1], "    DETAILED TREATMENT OF REFLECTIONS USING INDICES AS IN DATA COLLECTION");
    EXPECT_EQ(lines[4], "      No   h   k   l  NEqv   Ini   Fin     <Inten>       Sigma       Numor    2Theta");
    EXPECT_EQ(lines[5], "       1   1   2   3                       100.000       5.000           0   20.0000");
    EXPECT_EQ(lines[6], "       2  -1  -2  -3                       140.000       5.000           0   20.1000");
    EXPECT_EQ(lines[7], "   =>      1   2   3   2      1      2     120.000      20.000");
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[10], "   =>      0   0   4   1      3      3      30.000       2.000");
    // Only the group of two counts: SI = 240, SD = 40, SWD = 2 * (1/Wg) * 400/25 with Wg = 2/25.
    EXPECT_EQ(State().Results.Number_With_Equivalents, 2);
    EXPECT_NEAR(State().Results.R_Internal, 100.0f * 40 / 240, 1e-4);
    // In numbers, swd = 2 * 12.5 * 16 = 400 and swi = 12.5 * (400 + 784) = 14800, so the weighted
    // factor is 100 * sqrt(400 / 14800) = 16.44; the unweighted one above is 16.67.
    const double swd = 2 * (25.0 / 2) * 400 / 25, swi = (25.0 / 2) * (100.0 * 100 / 25 + 140.0 * 140 / 25);
    EXPECT_NEAR(State().Results.R_Weighted, 100 * std::sqrt(swd / swi), 1e-4);
    EXPECT_NEAR(State().Results.Average_Sigma, (20.0f + 2.0f) / 2, 1e-5);
    // The mean of the two unique reflections, 120 and 30 (SI / 2 gave 120, the group of one
    // left out).
    EXPECT_NEAR(State().Results.Average_Intensity, (120.0f + 30.0f) / 2, 1e-4);
}

// The window is measured from the first reflection of the group, not from its latest member: the
// third lies only 0.06 from the second, yet 0.25 from the first, and so starts a new group.
TEST_F(Hklmerge_Averaging, TheTwoThetaWindowEndsTheCandidates) {
    Group("P -1");
    Add({1, 0, 0}, 100, 5, 10.0f);
    Add({-1, 0, 0}, 100, 5, 10.19f);  // within 0.2: joins
    Add({1, 0, 0}, 100, 5, 10.25f);   // 0.25 away: a group of its own
    Run_Averaging();
    ASSERT_EQ(State().Results.Number_Of_Groups, 2);
    EXPECT_EQ(State().Groups.Group_Count[0], 2);
    EXPECT_EQ(State().Groups.Group_Count[1], 1);
    EXPECT_EQ(State().Groups.Group_First[1], 3);
}

TEST_F(Hklmerge_Averaging, AReflectionTakenOverCountsInItsLastGroupOnly) {
    // SXD: A and C are more than 0.1 apart in wavelength, B lies within 0.1 of both.
    Group("P -1");
    // This type switches on the wavelength window. A first takes B, 0.09 away, but not C, 0.18
    // away; C then starts its own group and takes B over. The first group must be averaged without
    // B, giving 100 and not 160, while the second becomes (200 + 220) / 2 = 210.
    State().Settings.Hkl_Type = 7;
    Add({1, 0, 0}, 100, 5, 0.30f, 1.00f);   // A
    Add({-1, 0, 0}, 200, 5, 0.31f, 1.18f);  // C
    Add({1, 0, 0}, 220, 5, 0.32f, 1.09f);   // B
    Run_Averaging();
    ASSERT_EQ(State().Results.Number_Of_Groups, 2);
    // Group_Of holds the number of the group's first reflection, not the number of the group. Here
    // both are 2, because C is the second reflection and heads the second group.
    EXPECT_EQ(State().Groups.Group_Of[2], 2);  // B belongs to C's group
    EXPECT_EQ(State().Groups.Group_Count[0], 1);
    EXPECT_EQ(State().Groups.Group_Last[0], 1);
    EXPECT_FLOAT_EQ(State().Groups.Mean_Intensity[0], 100);
    EXPECT_EQ(State().Groups.Group_Count[1], 2);
    EXPECT_FLOAT_EQ(State().Groups.Mean_Intensity[1], 210);
    EXPECT_EQ(State().Results.Number_With_Equivalents, 2);
    const std::string listing = Closed_File(Listing_Unit, "run.out");
    EXPECT_EQ(listing.find("       3   1   0   0"), listing.rfind("       3   1   0   0"));  // B listed once
}

TEST_F(Hklmerge_Averaging, AbsencesAndTheFriedelLaw) {
    Group("P 1 21/c 1");
    // The 21 axis along b extinguishes 0k0 with k odd, so this reflection goes to the reject file
    // with its angles and numor and forms no group.
    Add({0, 1, 0}, 3, 1, 5);
    State().Reflections.Angle_2[0] = 1.5f;
    State().Reflections.Numor[0] = 77;
    Add({1, 2, 3}, 50, 2, 30);
    Run_Averaging();
    EXPECT_EQ(State().Results.Number_Of_Absences, 1);
    EXPECT_EQ(State().Results.Number_Of_Groups, 1);
    EXPECT_EQ(Closed_File(Rej_Unit, "run.rej"),
              "   0   1   0       3.000       1.000    5.00    1.50    0.00    0.00          77\n");
    // P 2 relates (1,2,3) to (-1,2,-3) only; the Friedel law adds (-1,-2,-3).
    for (bool friedel : {true, false}) {
        Restart();
        Group("P 1 2 1");
        State().Settings.Friedel_Law = friedel;
        Add({1, 2, 3}, 50, 2, 30);
        Add({-1, 2, -3}, 50, 2, 30);
        Add({-1, -2, -3}, 50, 2, 30);
        Run_Averaging();
        // Without the Friedel law (-1,-2,-3) has no partner in the table and stays alone, which
        // makes two groups; with it, all three reflections join.
        EXPECT_EQ(State().Results.Number_Of_Groups, friedel ? 1 : 2);
    }
}

TEST_F(Hklmerge_Averaging, SatellitesAndIntegralReflectionsStayApart) {
    Group("P -1");
    State().Settings.Kvec_Given = true;
    State().Settings.Kvec = {0, 0, 0.5f};
    // The space group is an input here, so Group has to come first.
    LTMD_Propagation_Vectors::Build_Propagation_Vector_Group(State().Settings.Kvec, State().Space_Group, State().Kvec_Group);
    // All four share one two-theta, so only the indices can separate them. Satellites and integral
    // reflections alternate, so the members of a group are not neighbours: the first group runs
    // from reflection 1 to 3 and must still count two.
    Add({1, 0, 0.5f}, 10, 1, 12);
    Add({1, 0, 0}, 90, 3, 12);
    Add({-1, 0, -0.5f}, 12, 1, 12);
    Add({-1, 0, 0}, 96, 3, 12);
    Run_Averaging();
    ASSERT_EQ(State().Results.Number_Of_Groups, 2);
    EXPECT_EQ(State().Groups.Kvec_Index[0], 1);
    EXPECT_EQ(State().Groups.Group_Int_Hkl[0], (Vec3<int>{1, 0, 0}));
    EXPECT_EQ(State().Groups.Group_Count[0], 2);
    EXPECT_FLOAT_EQ(State().Groups.Mean_Intensity[0], 11);
    EXPECT_EQ(State().Groups.Kvec_Index[1], 0);
    EXPECT_FLOAT_EQ(State().Groups.Mean_Intensity[1], 93);
    EXPECT_EQ(State().Results.Number_Of_Absences, 0);
    const std::vector<std::string> lines = test_support::Split_Lines(Closed_File(Listing_Unit, "run.out"));
    EXPECT_EQ(lines[5], "       1  1.0000  0.0000  0.5000                        10.000       1.000      1   0   0    1"
                        "           0   12.0000");
    EXPECT_EQ(lines[7], "   =>  1.0000  0.0000  0.5000      2      1      3      11.000       1.000");
}

TEST_F(Hklmerge_Averaging, LimitsProgressAndEmptyTables) {
    Group("P -1");
    // Steps of 1 in two-theta are wider than the window, so every group has one member. The
    // agreement sums then stay empty, and both R factors have to come out as 0 instead of 0 / 0.
    for (int i = 0; i < 250; ++i) Add({float(i + 1), 0, 0}, 10, 1, float(i));
    const std::string console = Run_Averaging();
    EXPECT_EQ(console, "=> Reflection:       100\n=> Reflection:       200\n");
    EXPECT_EQ(State().Results.R_Internal, 0.0f);
    EXPECT_EQ(State().Results.R_Weighted, 0.0f);
    EXPECT_EQ(State().Results.Number_With_Equivalents, 0);
    // Every reflection absent: no group, averages 0.
    Restart();
    Group("P 1 21/c 1");
    Add({0, 1, 0}, 3, 1, 5);
    Add({0, 3, 0}, 3, 1, 9);
    Run_Averaging();
    EXPECT_EQ(State().Results.Number_Of_Groups, 0);
    EXPECT_EQ(State().Results.Average_Sigma, 0.0f);
    EXPECT_EQ(State().Results.Average_Intensity, 0.0f);
    // A 257th member stops the run.
    Restart();
    Group("P -1");
    // The <= adds one reflection more than a group may hold, all with the same indices and
    // two-theta.
    for (int i = 0; i <= Max_Group_Members; ++i) Add({1, 0, 0}, 10, 1, 5);
    // The output is captured by hand because the run ends inside Average_Equivalents, and
    // Run_Averaging would not get as far as fetching the text.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(hklmerge_test::Stops([] { Average_Equivalents(); }));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  " => More than 256 equivalent reflections in the group of reflection 1: the program stops"),
              std::string::npos);
}

}  // namespace

// The groups of the keyed scan against the equivalence test called directly, on random tables
// of duplicates, equivalents, near-integer and off-integer indices, indices too large for a key,
// and two-theta values at the edge of the window.
class Hklmerge_Keyed_Grouping : public Hklmerge_Averaging {
protected:
    struct Case {
        const char* symbol;
        bool friedel;
        int box;             // indices drawn from -box .. box
        Vec3<float> k;       // propagation vector (zero: none)
        bool sxd;            // wavelength window too (reflections taken over)
        bool shuffled;       // table not ordered by two-theta
        int reduced_ops;     // > 0: operators cut to this many (no group any more)
    };

    // Component c of index triple h, nudged as a rough reader might leave it.
    static float Nudged(std::mt19937& random, int c) {
        static constexpr float offsets[] = {1e-4f, -1e-4f, 1.9e-4f, 2e-4f, -2e-4f, 2.1e-4f, 3e-4f, 0.4999f, 0.5f};
        // Of 40 draws, four shift the index slightly, to either side of 2e-4 or close to one half
        // where rounding is in doubt; one makes it too large for a key; the other 35 leave it
        // whole.
        const unsigned draw = random() % 40;
        if (draw < 4) return float(c) + offsets[random() % std::size(offsets)];
        if (draw == 4) return float(c) + 20000.0f;
        return float(c);
    }

    // Fills the table through Add with count random reflections. For a case with a propagation
    // vector its group must be built beforehand, since the satellites are drawn from the arms of
    // the star.
    static void Fill_Table(const Case& c, std::mt19937& random, int count) {
        float two_theta = 5.0f;
        static constexpr float steps[] = {0.0f, 0.0f, 0.01f, 0.02f, 0.05f, 0.19999f, 0.2f, 0.20001f, 0.25f};
        const bool kvec = c.k != Vec3<float>{};
        for (int n = 0; n < count; ++n) {
            // The first ones at 0 and 0.2 exactly: differences on the edge of the window.
            if (n < 60) two_theta = n < 30 ? 0.0f : Two_Theta_Window;
            Vec3<float> h{};
            // With box = 4 the remainder runs from 0 to 8 and the index from -4 to 4.
            for (float& x : h) x = Nudged(random, int(random() % unsigned(2 * c.box + 1)) - c.box);
            if (kvec && random() % 2 == 0) {
                // A satellite of one arm of the star (or of its negative), within the tolerances.
                const Vec3<float>& arm = State().Kvec_Group.Star_K[random() % unsigned(State().Kvec_Group.Nk)];
                const float sign = random() % 2 ? 1.0f : -1.0f;
                static constexpr float noise[] = {0.0f, 0.0f, 1e-4f, -1.5e-4f, 3e-4f, 0.003f};
                // Rounding first removes any small nudge, so the satellite misses its arm by the
                // noise alone: index 2 with arm 0.5 and sign -1 gives 1.5 plus noise.
                for (std::size_t a = 0; a < 3; ++a)
                    h[a] = std::round(h[a]) + sign * arm[a] + noise[random() % std::size(noise)];
            }
            // Seven steps in eight are divided by 10, which packs many reflections into one
            // window; the undivided ones include values just below, at and just above its width.
            if (n >= 60) two_theta += steps[random() % std::size(steps)] / (random() % 8 == 0 ? 1.0f : 10.0f);
            // Wavelengths run from 1.00 to 1.20 in steps of 0.04, so with a window of 0.1 two
            // steps (0.08) still match and three (0.12) do not.
            const float lambda = 1.0f + 0.04f * float(random() % 6);
            Add(h, 50.0f + float(random() % 100), 1.0f + float(random() % 5), two_theta, lambda);
        }
        if (c.shuffled) {
            // Out of order here and there, and one value that is not a number.
            std::vector<float>& t = State().Reflections.Two_Theta;
            // Only the two-theta values change places; indices and intensities stay in their rows.
            // The bound n + 4 < count keeps the partner, at most n + 3, inside the table.
            for (int n = 0; n + 4 < count; n += 7) std::swap(t[std::size_t(n)], t[std::size_t(n) + random() % 4]);
            t[std::size_t(count / 2)] = std::nanf("");
        }
    }

    // The grouping of the first pass with the direct test: Group_Of per reflection, and the
    // reference numbers with the number of absences.
    static std::vector<int> Direct_Grouping(bool sxd, std::vector<int>& references, int& absences) {
        // A plain search over pairs that uses no keys, slow but simple enough to serve as the
        // measure for the real scan. An entry that stays 0 marks an absent reflection; any other
        // entry is the number of the reflection that heads its group.
        const Reflection_Table& t = State().Reflections;
        const int n = t.Number_Of_Reflections;
        std::vector<int> of(std::size_t(n), 0);
        for (int i = 0; i < n; ++i) {
            if (of[std::size_t(i)] != 0) continue;
            if (!State().Settings.Kvec_Given) {
                // Indices are rounded before the absence test, so a nudged 0.9999 is judged as 1.
                const Vec3<int> m = Nearest_Integers(t.Hkl[std::size_t(i)]);
                if (LTMD_REFLECTIONS_UTILITIES::Is_Absent_Reflection_Real({float(m[0]), float(m[1]), float(m[2])},
                                                                          State().Space_Group)) {
                    ++absences;
                    continue;
                }
            }
            of[std::size_t(i)] = i + 1;
            references.push_back(i + 1);
            for (int e = i + 1; e < n; ++e) {
                // Leaving the loop here relies on the two-theta order. In a shuffled table the
                // search still ends at the first reflection outside the window, even if later ones
                // fall back inside, and the real scan must do the same. A value that is not a
                // number makes the comparison false, so it never ends the search.
                if (std::fabs(t.Two_Theta[std::size_t(i)] - t.Two_Theta[std::size_t(e)]) > Two_Theta_Window) break;
                // Wavelengths are in no order, so a mismatch skips this one candidate and the
                // search goes on.
                if (sxd && std::fabs(t.Sxd_Lambda[std::size_t(i)] - t.Sxd_Lambda[std::size_t(e)]) > Lambda_Window)
                    continue;
                // The entry is overwritten even if an earlier group already holds the reflection,
                // which is how a later group takes it over. The search only looks forward, so the
                // head of a group is never taken from it.
                if (Equivalent_By_Test(i, e)) of[std::size_t(e)] = i + 1;
            }
        }
        return of;
    }
};

TEST_F(Hklmerge_Keyed_Grouping, SameGroupsAsTheDirectTest) {
    const Vec3<float> none{};
    const std::vector<Case> cases = {
        {"P m -3 n", true, 4, none, false, false, 0},
        {"P 4 3 2", false, 4, none, false, false, 0},
        {"P 2 1 3", true, 4, none, false, false, 0},
        {"F d -3 m", true, 5, none, false, false, 0},
        {"P 1 21/c 1", true, 2, none, false, false, 0},
        {"C 1 2 1", false, 2, none, false, false, 0},
        {"P 63/m m c", true, 3, none, false, false, 0},
        {"P 6 2 2", false, 3, none, false, false, 0},
        {"R -3 m", true, 3, none, false, false, 0},
        {"R 3 m", false, 3, none, false, false, 0},
        {"P 3 1 2", true, 3, none, false, false, 0},
        {"P -1", false, 1, none, false, false, 0},
        {"P 1 21/c 1", true, 2, {0.0f, 0.0f, 0.5f}, false, false, 0},
        {"P 63/m m c", true, 2, {1.0f / 3.0f, 1.0f / 3.0f, 0.0f}, false, false, 0},
        {"P 4 3 2", false, 2, {0.5f, 0.0f, 0.0f}, false, false, 0},
        {"P m -3 m", true, 3, none, true, false, 0},   // SXD: reflections taken over
        {"P m -3 m", true, 3, none, false, true, 0},   // unordered two-theta
        {"P m -3 m", false, 3, none, false, false, 5}, // operators that are no group
    };
    // The fixed seed repeats the same draws on each run, so a failing case can be reproduced.
    std::mt19937 random(7u);
    int multi_member_groups = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + (c.friedel ? " friedel" : "") + (c.sxd ? " sxd" : "") +
                     (c.shuffled ? " shuffled" : "") + (c.k != none ? " k" : ""));
        Restart();
        Group(c.symbol);
        ASSERT_GT(State().Space_Group.Num_Ops, 0);
        // A list of operators cut short need not contain the inverse or the product of its
        // members, so equivalence may hold from one reflection to another but not back. The keyed
        // scan must agree with the direct test there too.
        if (c.reduced_ops > 0) State().Space_Group.Num_Ops = c.reduced_ops;
        State().Settings.Friedel_Law = c.friedel;
        if (c.sxd) State().Settings.Hkl_Type = 7;
        if (c.k != none) {
            State().Settings.Kvec_Given = true;
            State().Settings.Kvec = c.k;
            LTMD_Propagation_Vectors::Build_Propagation_Vector_Group(c.k, State().Space_Group, State().Kvec_Group);
        }
        Fill_Table(c, random, 1500);
        Run_Averaging();
        std::vector<int> references;
        int absences = 0;
        const std::vector<int> direct = Direct_Grouping(c.sxd, references, absences);
        const int n = State().Reflections.Number_Of_Reflections;
        // The comparison stops at the n reflections in use, as the column may be longer than the
        // table.
        EXPECT_EQ(std::vector<int>(State().Groups.Group_Of.begin(), State().Groups.Group_Of.begin() + n), direct);
        EXPECT_EQ(State().Results.Number_Of_Absences, absences);
        ASSERT_EQ(State().Results.Number_Of_Groups, int(references.size()));
        for (std::size_t k = 0; k < references.size(); ++k) {
            const int members = int(std::count(direct.begin(), direct.end(), references[k]));
            EXPECT_EQ(State().Groups.Group_First[k], references[k]);
            EXPECT_EQ(State().Groups.Group_Count[k], members);
            // The base of a reverse iterator points one past the element found, so the distance is
            // already a number counted from 1: a last member at index 4 gives 5. The search cannot
            // fail, because each group keeps at least its head.
            const int last = int(std::find(direct.rbegin(), direct.rend(), references[k]).base() - direct.begin());
            EXPECT_EQ(State().Groups.Group_Last[k], last);
            if (members > 1) ++multi_member_groups;
        }
    }
    // Guards the test itself: tables made up almost entirely of single reflections would agree
    // without trying the grouping.
    EXPECT_GT(multi_member_groups, 1000);  // the tables do group
}
