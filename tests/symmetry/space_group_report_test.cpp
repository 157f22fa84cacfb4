// The space-group report, the Wyckoff table, atom-label suffixes and orbit position texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/symmetry/space_group.hpp"
#include "platform/runtime/units.hpp"

namespace sg = LTMD_Space_Group_Operations;

namespace {

constexpr int Unit = 37;

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class Report : public ::testing::Test {
  protected:
    // One file per test: ctest runs the tests of this program in parallel processes.
    std::string path = (std::filesystem::path(::testing::TempDir()) /
                        ("space_group_report_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                           .string();

    void SetUp() override { sg::Clear_Space_Group_Error(); }
    void TearDown() override {
        runtime::Close(Unit);
        std::filesystem::remove(path);
    }

    // Runs `write` with the report unit open and returns the lines written.
    template <class F>
    std::vector<std::string> captured(F write) {
        EXPECT_TRUE(runtime::Open(Unit, path, {runtime::Status::Replace, runtime::Access::Write}).ok());
        write(Unit);
        runtime::Close(Unit);
        return lines_of(path);
    }

    static void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& expected,
                             const std::string& what) {
        for (std::size_t i = 0; i < std::max(got.size(), expected.size()); ++i) {
            const std::string g = i < got.size() ? got[i] : "<missing>";
            const std::string e = i < expected.size() ? expected[i] : "<missing>";
            EXPECT_EQ(g, e) << what << ", line " << i + 1;
        }
    }
};

// Expected reports laid out by hand from the report's columns, with the operators and Wyckoff
// positions of International Tables A: an origin choice (P n n n:1, centre at 1/4,1/4,1/4),
// rhombohedral axes (R -3 c:R), a non-standard setting (P b n m), three operators on two
// lines (P 3), the full report of P -1 and a Z lattice built from generators.
TEST_F(Report, MatchesTheHandLaidOutFixtures) {
    const struct {
        const char* fixture;
        const char* symbol;
        std::vector<std::string> generators;
        bool full;
    } cases[] = {
        {"report_p-1_full.txt", "P -1", {}, true},
        {"report_pnnn1_short.txt", "P n n n:1", {}, false},
        {"report_r-3cr_short.txt", "R -3 c:R", {}, false},
        {"report_pbnm_short.txt", "P b n m", {}, false},
        {"report_p3_short.txt", "P 3", {}, false},
        {"report_z_lattice_short.txt", "", {"x+1/2,y,z", "-x,-y,z"}, false},
    };
    for (const auto& c : cases) {
        sg::Symmetry_Group_Type g;
        if (c.generators.empty())
            sg::Set_SpaceGroup(c.symbol, g);
        else
            sg::Set_SpaceGroup("", g, c.generators, int(c.generators.size()), "GEN");
        ASSERT_FALSE(sg::Space_Group_Error) << c.fixture << ": " << sg::Space_Group_Error_Message;
        const auto got = captured([&](int unit) {
            if (c.full)
                sg::Write_Space_Group_Report(g, unit, true);
            else
                sg::Write_Space_Group_Report(g, unit);
        });
        expect_lines(got, lines_of(std::string(REFINORA_TEST_DATA) + "/" + c.fixture), c.fixture);
    }
}

// An F lattice under the full report: the heading with 3, vectors 1 and 2 on one line, 3 on the next.
TEST_F(Report, CentringPageOfAnFLattice) {
    sg::Symmetry_Group_Type g;
    sg::Set_SpaceGroup("F 2 2 2", g);
    const auto got = captured([&](int unit) { sg::Write_Space_Group_Report(g, unit, false); });
    std::size_t at = 0;
    while (at < got.size() && got[at] != " => Centring vectors:  3") ++at;
    ASSERT_LT(at + 3, got.size());
    EXPECT_EQ(got[at + 1], std::string(" => Latt( 1): (1/2,1/2,0)").append(25, ' ') +
                               std::string(" => Latt( 2): (1/2,0,1/2)").append(25, ' '));
    EXPECT_EQ(got[at + 2], std::string(" => Latt( 3): (0,1/2,1/2)").append(75, ' '));
    EXPECT_EQ(got[at + 3], "");
    EXPECT_EQ(got[at + 4], " => List of all Symmetry Operators and Symmetry Symbols");
}

// Operator texts longer than 49 characters lose their end to the symbol column.
TEST_F(Report, SymbolColumnOverwritesLongOperatorTexts) {
    sg::Symmetry_Group_Type g;
    sg::Set_SpaceGroup("P 1", g);
    g.SYMOPSYMB[0] = "x+0.000000000000000000000000000,y+0.00000000000000,z+0";
    const auto got = captured([&](int unit) { sg::Write_Space_Group_Report(g, unit, true); });
    const std::string line = std::string(" => SYMM(  1): ") + g.SYMOPSYMB[0];
    const auto found = std::find_if(got.begin(), got.end(), [](const std::string& l) { return l.rfind(" => SYMM(  1)", 0) == 0; });
    ASSERT_NE(found, got.end());
    EXPECT_EQ(*found, line.substr(0, 49) + "Symbol: 1");
}

TEST_F(Report, EvenNumberOfReducedOperatorsEndsWithAnEmptyLine) {
    sg::Symmetry_Group_Type g;
    sg::Set_SpaceGroup("P 2 2 2", g);
    const auto got = captured([&](int unit) { sg::Write_Space_Group_Report(g, unit); });
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(got[got.size() - 3].substr(0, 20), " => SYMM(  1): x,y,z");
    EXPECT_EQ(got[got.size() - 2].substr(0, 13), " => SYMM(  3)");
    EXPECT_EQ(got.back(), "");
}

TEST_F(Report, WyckoffBlockInReverseLetterOrder) {
    sg::Wyckoff_Orbit_Set_Type orbits;
    orbits.Num_Orbits = 3;
    orbits.Orbits[0] = {4, 4, "", {"x,0,0", "-x,0,0", "0,x,0", "0,-x,0"}};
    orbits.Orbits[1] = {2, 2, "", {"0,0,1/2", "1/2,1/2,0"}};
    orbits.Orbits[2] = {1, 1, "", {"a-very-long-position-text-over-twenty"}};
    const std::vector<std::string> stored = {
        "",
        " => Special Wyckoff Positions for P 4 2 2",
        " ",
        "    Multp     Site        Representative Coordinates (centring translations excluded)",
        "      1       c              a-very-long-position-text-over-twenty",
        " ",
        "      2       b              0,0,1/2             1/2,1/2,0",
        " ",
        "      4       a              x,0,0               -x,0,0              0,x,0",
        "                             0,-x,0",
        " ",
    };
    expect_lines(captured([&](int unit) { sg::Write_Wyckoff_Positions(orbits, "P 4 2 2", unit); }), stored,
                 "stored order");
    // Sorted by increasing number of positions, the orbit of 1 position becomes a, 4 becomes c.
    std::vector<std::string> sorted = stored;
    sorted[4] = "      4       c              x,0,0               -x,0,0              0,x,0";
    sorted[5] = "                             0,-x,0";
    sorted[6] = " ";
    sorted[7] = "      2       b              0,0,1/2             1/2,1/2,0";
    sorted[8] = " ";
    sorted[9] = "      1       a              a-very-long-position-text-over-twenty";
    sorted[10] = " ";
    expect_lines(captured([&](int unit) { sg::Write_Wyckoff_Positions(orbits, "P 4 2 2", unit, true); }), sorted,
                 "sorted");
    // A long text that is not the last of its line shows 20 characters.
    orbits.Orbits[2] = {1, 2, "", {"a-very-long-position-text-over-twenty", "1/2,1/2,1/2"}};
    const auto got = captured([&](int unit) { sg::Write_Wyckoff_Positions(orbits, "P 4 2 2", unit); });
    EXPECT_EQ(got[4], "      1       c              a-very-long-position1/2,1/2,1/2");
    orbits.Num_Orbits = 0;
    EXPECT_TRUE(captured([&](int unit) { sg::Write_Wyckoff_Positions(orbits, "P 4 2 2", unit); }).empty());
}

TEST(LabelSuffix, WritesAndReadsBack) {
    const struct {
        int op;
        sg::Vec3<float> t;
        const char* suffix;
    } cases[] = {
        {1, {0, 0, 0}, ""},        {1, {1, 0, 0}, "_1.655"}, {2, {0, 1, 0}, "_2.565"},
        {12, {0, 0, 0}, "_12"},    {0, {1, 1, 1}, ""},       {7, {-1, -5, 4}, "_7.409"},
        {192, {0, 0, -1}, "_192.554"}, {3, {0.4f, -0.4f, 0.6f}, "_3.556"},
    };
    for (const auto& c : cases) {
        std::string s = "old";
        sg::Label_Symmetry_Suffix(c.op, c.t, s);
        EXPECT_EQ(s, c.suffix) << c.op;
        if (c.op < 1 || *c.suffix == '\0') continue;
        int op = 0;
        sg::Vec3<float> t{};
        sg::Read_Label_Symmetry_Suffix(s, op, t);
        EXPECT_EQ(op, c.op);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(t[k], std::lround(c.t[k])) << c.suffix;
    }
    int op = 0;
    sg::Vec3<float> t{9, 9, 9};
    sg::Read_Label_Symmetry_Suffix("   ", op, t);
    EXPECT_EQ(op, 1);
    EXPECT_EQ(t, (sg::Vec3<float>{0, 0, 0}));
    sg::Read_Label_Symmetry_Suffix("  O1_2.565", op, t);  // a whole label, left-adjusted
    EXPECT_EQ(op, 2);
    EXPECT_EQ(t, (sg::Vec3<float>{0, 1, 0}));
    sg::Read_Label_Symmetry_Suffix("_x.5q5", op, t);  // unreadable parts keep their defaults
    EXPECT_EQ(op, 1);
    EXPECT_EQ(t, (sg::Vec3<float>{0, 0, 0}));
}

// Orbits of Wyckoff representatives under one lattice point's operators (International Tables A).
TEST(OrbitPositions, SpecialPositionsOfMonoclinicGroups) {
    const struct {
        const char* group;
        const char* representative;
        std::vector<std::string> expected;
    } cases[] = {
        {"P 21/c", "0,0,0", {"0,0,0", "0,1/2,1/2"}},
        {"P 21/c", "  x,y,z", {"x,y,z", "-x,y+1/2,-z+1/2", "-x,-y,-z", "x,-y+1/2,z+1/2"}},
        {"C 2/c", "0,y,1/4", {"0,y,1/4", "0,-y,3/4"}},
        {"C 2/c", "1/4,1/4,0", {"1/4,1/4,0", "3/4,1/4,1/2"}},
        {"P 1", "", {}},
    };
    for (const auto& c : cases) {
        sg::Symmetry_Group_Type g;
        sg::Set_SpaceGroup(c.group, g);
        std::vector<std::string> texts(8, "junk");
        int count = -1;
        sg::Orbit_Position_Texts(g, c.representative, count, texts);
        EXPECT_FALSE(sg::Space_Group_Error);
        ASSERT_EQ(count, int(c.expected.size())) << c.group << " " << c.representative;
        for (int k = 0; k < count; ++k) EXPECT_EQ(texts[std::size_t(k)], c.expected[std::size_t(k)]);
        for (std::size_t k = std::size_t(count); k < texts.size(); ++k) EXPECT_EQ(texts[k], "");
    }
    // A list shorter than the orbit is filled and not overrun.
    sg::Symmetry_Group_Type g;
    sg::Set_SpaceGroup("P 21/c", g);
    std::vector<std::string> two(2);
    int count = 0;
    sg::Orbit_Position_Texts(g, "x,y,z", count, two);
    EXPECT_EQ(count, 2);
}

}  // namespace
