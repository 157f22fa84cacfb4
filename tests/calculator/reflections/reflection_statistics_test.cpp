/*
 * Checks the statistics of a reflection list by reading back the tables they print. Load() writes
 * small rows straight into the shared reflection arrays, the statistics routines work on those
 * arrays, and Screen() catches their standard output as lines. Counts() then takes the numbers out
 * of a class line, while the shell tables are parsed in their own test. The base fixture allocates
 * the arrays and sets the count to 0 before each test, so a test that loads nothing sees an empty
 * list.
 */
#include "calculator/reflections/reflection_statistics.hpp"

#include <cstdio>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "tests/calculator/reflections/reflection_test_support.hpp"

namespace {

using namespace Calculator;

class ReflectionStatistics : public Calculator_Test::Reflection_Test {
  protected:
    struct Row {
        float F2, sig, x;  // x: sin(theta)/lambda, theta and d alike
    };
    // The arrays are allocated by the base fixture for Max_ref = 2000 reflections, and the number
    // of rows is not checked against it. Only h is set, running from 1; k and l are left as they
    // are.
    static void Load(const std::vector<Row>& rows) {
        Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
        A.hkl_count = static_cast<int>(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            A.h[i] = static_cast<int>(i) + 1;
            A.F2[i] = rows[i].F2;
            A.sig_F2[i] = rows[i].sig;
            // A zero sigma is stored as ratio 0 rather than infinity, which puts the reflection
            // into the class below 1 however strong it is.
            A.I_sigma[i] = rows[i].sig != 0.0f ? rows[i].F2 / rows[i].sig : 0.0f;
            // One value serves all three quantities, so the same rows can test the three shell
            // tables.
            A.sinTheta_lambda[i] = A.Theta_hkl[i] = A.d_hkl[i] = rows[i].x;
        }
    }
    // The class count and the cumulative count of the line that begins with the label.
    static std::pair<int, int> Counts(const std::vector<std::string>& lines, const std::string& label) {
        // The label must start the line and four numbers must follow, as in "1 ( 11.11 %) 2 (
        // 22.22 %)". A line with the label but other content is passed over.
        for (const std::string& line : lines) {
            if (line.rfind(label, 0) != 0) continue;
            int count = -1, cumulated = -1;
            float share = 0.0f, cumulated_share = 0.0f;
            if (std::sscanf(line.c_str() + label.size(), "%d (%f %%) %d (%f %%)", &count, &share, &cumulated,
                            &cumulated_share) == 4)
                return {count, cumulated};
        }
        // ADD_FAILURE does not stop the test, so a pair is still returned; -1 equals no real
        // count.
        ADD_FAILURE() << "no line " << label;
        return {-1, -1};
    }
};

TEST_F(ReflectionStatistics, RatioAndMaximumClasses) {
    // The ratios are 20, 7, 4.5, 3.2, 2, 1.5, 0.5, 0 and -3. The 2 lies on a border and belongs to
    // the upper class; 0.5 and 0 share the class below 1; the negative one is counted only under
    // F2 < 0.
    Load({{200, 10, 0}, {70, 10, 0}, {45, 10, 0}, {32, 10, 0}, {20, 10, 0}, {15, 10, 0}, {5, 10, 0},
          {1000, 0, 0},   // no sigma: I/sigma 0, below 1
          {-3, 1, 0}});
    const auto lines = Screen([] { TEST_RATIO_I_SIG(); });
    const std::pair<const char*, std::pair<int, int>> ratio[] = {
        {"       F2/sig >= 10       :", {1, 1}}, {"       5  <= F2/sig < 10  :", {1, 2}},
        {"       4  <= F2/sig < 5   :", {1, 3}}, {"       3  <= F2/sig < 4   :", {1, 4}},
        {"       2  <= F2/sig < 3   :", {1, 5}}, {"       1  <= F2/sig < 2   :", {1, 6}},
        {"       F2/sig < 1         :", {2, 8}}, {"       F2 < 0             :", {1, 9}},
    };
    for (const auto& [label, expected] : ratio) EXPECT_EQ(Counts(lines, label), expected) << label;
    // F2_max = 1000: 200 is in 0.2-0.3, everything else but 1000 below 0.1.
    const std::pair<const char*, std::pair<int, int>> maximum[] = {
        {"       0.9 <= F2/F2_max < 1.0 :", {1, 1}}, {"       0.3 <= F2/F2_max < 0.4 :", {0, 1}},
        {"       0.2 <= F2/F2_max < 0.3 :", {1, 2}}, {"       F2/F2_max < 0.1        :", {7, 9}},
    };
    for (const auto& [label, expected] : maximum) EXPECT_EQ(Counts(lines, label), expected) << label;
    EXPECT_TRUE(Has_Line(lines, "(100.00 %)"));
}

TEST_F(ReflectionStatistics, NothingToCountIsSaid) {
    EXPECT_TRUE(Has_Line(Screen([] { TEST_RATIO_I_SIG(); }), "  ... No reflection loaded: no F2/sigma statistics."));
    // With no F2 above 0 there is no maximum to divide by, so the second table gives way to a
    // message. The first is still printed: F2 = 0 falls below 1 and -1 under F2 < 0, together 2.
    Load({{-1, 1, 0.1f}, {0, 1, 0.2f}});
    const auto lines = Screen([] { TEST_RATIO_I_SIG(); });
    EXPECT_TRUE(Has_Line(lines, "     No reflection with F2 above 0."));
    EXPECT_EQ(Counts(lines, "       F2 < 0             :"), std::make_pair(1, 2));
}

TEST_F(ReflectionStatistics, ShellTablesOfTheThreeQuantities) {
    // x from 0.1 to 1.0: ten shells of 0.09, one reflection each; F2 = 10 x.
    std::vector<Row> rows;
    for (int i = 1; i <= 10; ++i) rows.push_back({10.0f * i, 1.0f, 0.1f * i});
    Load(rows);
    struct Table {
        void (*call)();
        const char* title;
    };
    const Table tables[] = {
        {[] { STAT_REPARTITION_SINTHETA_LAMBDA(); }, "   ---- Number of reflections in sintheta/lambda ranges:"},
        {[] { STAT_REPARTITION_THETA(); }, "   ---- Number of reflections in theta ranges:"},
        {[] {
             // This routine takes its arrays and their length as arguments, while the other two
             // read the shared state, hence the wrapper.
             const Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
             STAT_REPARTITION_D_HKL(A.F2, A.sig_F2, A.d_hkl, A.hkl_count);
         },
         "   ---- Number of reflections in d_hkl ranges:"},
    };
    for (const Table& t : tables) {
        const auto lines = Screen(t.call);
        ASSERT_TRUE(Has_Line(lines, t.title));
        int total = 0, shells = 0;
        for (const std::string& line : lines) {
            float from = 0, to = 0, mean = 0, low = 0, high = 0;
            int n = 0;
            // Titles and other lines do not give six numbers and are skipped; what remains are the
            // shells.
            if (std::sscanf(line.c_str(), "%f - %f %d %f %f %f", &from, &to, &n, &mean, &low, &high) != 6) continue;
            ++shells;
            total += n;
            EXPECT_EQ(n, 1) << line;
            EXPECT_FLOAT_EQ(mean, low);
            // F2 is 100 times x, and a value lies at most half a shell from the middle, 0.045, or
            // 4.5 in F2. The first shell, 0.10 to 0.19, has 14.5 at its middle against a mean of
            // 10.
            EXPECT_NEAR(mean, 100.0f * (from + to) / 2.0f, 5.0f) << line;
        }
        EXPECT_EQ(shells, 10) << t.title;
        EXPECT_EQ(total, 10) << t.title;
    }
}

TEST_F(ReflectionStatistics, ShellLinesWidenAndEqualValuesMakeOneShell) {
    // Equal values leave a range of width 0, which must end in one shell with both reflections.
    // Their mean of 15000000.00 is meant to outgrow its normal field.
    Load({{1.0e7f, 1, 0.5f}, {2.0e7f, 1, 0.5f}});
    const auto lines = Screen([] { STAT_REPARTITION_SINTHETA_LAMBDA(); });
    EXPECT_TRUE(Has_Line(lines, "15000000.00"));
    int rows = 0;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find('*'), std::string::npos) << line;
        if (line.find("    0.5000 -    0.5000         2") != std::string::npos) ++rows;
    }
    EXPECT_EQ(rows, 1);

    Shared_State().HKL_ARRAYS.hkl_count = 0;
    EXPECT_TRUE(Has_Line(Screen([] { STAT_REPARTITION_THETA(); }), "     No reflection."));
}

}  // namespace
