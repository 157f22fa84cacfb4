// The space-group search: the refusals, the good-reflection and threshold boundaries, the
// lattice restriction, the order of the list and the adoption of the most probable group, and
// the candidates found for reflection sets that cctbx computed in ten space groups.
#include "calculator/analysis/space_group_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/group_symbol_table.hpp"
#include "tests/calculator/analysis/analysis_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Reflection;

// One row of the list of possible groups.
struct Row {
    int it;
    std::string hm, hall;
    int absences;
};

// Reflections with all indices even: absent in no space group. The strongest gives the
// maximum intensity 1000.
std::vector<Reflection> Never_Absent() {
    return {{2, 2, 2, 1000.0f, 1.0f}, {2, 4, 2, 500.0f, 1.0f}, {4, 2, 2, 400.0f, 1.0f},
            {2, 2, 4, 300.0f, 1.0f},  {4, 4, 4, 200.0f, 1.0f}, {2, 0, 2, 600.0f, 1.0f}};
}

class SpaceGroupSearch : public Calculator_Test::Analysis_Test {
  protected:
    std::vector<std::string> Run(const std::string& system) {
        Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_SYSTEM = system;
        SEARCH_SPGR();
        return Texts();
    }
    // The rows of the list, in the order printed.
    static std::vector<Row> Rows(const std::vector<std::string>& lines) {
        std::vector<Row> rows;
        bool in_table = false;
        int rules = 0;
        for (const std::string& line : lines) {
            if (line.rfind("     ----", 0) == 0) {
                if (++rules == 2) in_table = true;
                continue;
            }
            if (!in_table || line.empty() || line.rfind(" =>", 0) == 0) continue;
            EXPECT_GE(line.size(), 75u) << line;
            if (line.size() < 75) continue;
            EXPECT_EQ(line.substr(10, 19), std::string(19, ' ')) << line;
            rows.push_back({std::stoi(line.substr(0, 10)), std::string(LTMD_Text_Utilities::Trim_Right(line.substr(29, 12))),
                            std::string(LTMD_Text_Utilities::Trim_Right(line.substr(51, 16))), std::stoi(line.substr(67, 8))});
        }
        return rows;
    }
    static const Row* Find(const std::vector<Row>& rows, int it) {
        for (const Row& row : rows)
            if (row.it == it) return &row;
        return nullptr;
    }
};

TEST_F(SpaceGroupSearch, UnknownAndTriclinicSystemsOnlyTheMessage) {
    Load(Never_Absent());
    EXPECT_EQ(Run("?"), (std::vector<std::string>{"", "  > Unknown crystal system. EXTINCTO can not be executed !", ""}));
    EXPECT_EQ(Run("TRIC"), (std::vector<std::string>{"", "  > triclinic case: only P1 and P-1 space groups available !", ""}));
    EXPECT_EQ(Shared_State().HKL_ARRAYS.HKL_good[0], 7);  // not rewritten
}

TEST_F(SpaceGroupSearch, TooFewGoodReflectionsAfterTheBanner) {
    // Four good: F2 equal to I_sig * sigma is not good; NaN is not good.
    std::vector<Reflection> list = {{2, 2, 2, 100.0f, 1.0f}, {2, 4, 2, 100.0f, 1.0f}, {4, 2, 2, 100.0f, 1.0f},
                                    {2, 2, 4, 100.0f, 1.0f}, {4, 4, 4, 3.0f, 1.0f},
                                    {4, 4, 2, std::numeric_limits<float>::quiet_NaN(), 1.0f}};
    Load(list, 12);
    const std::vector<std::string> lines = Run("MONO");
    const std::string rule = "   " + std::string(71, '-') + " ";
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], rule);
    auto padded = [](std::string text) {
        text.resize(75, ' ');
        return text;
    };
    EXPECT_EQ(lines[2], padded("     PROGRAM EXTINCTO: attempt to select the possible space groups from"));
    EXPECT_EQ(lines[3], padded(std::string(26, ' ') + "a single crystal list of structure factors"));
    EXPECT_EQ(lines[4], rule);
    EXPECT_EQ(lines[5], padded("     Author: T. Author (version 0.01, based on Latimod)"));
    EXPECT_EQ(lines[6], rule);
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(lines[8], "Too few GOOD reflections! Humm..., re-measure your crystal or another one!");
    EXPECT_EQ(Shared_State().HKL_ARRAYS.HKL_good, (std::vector<int>{1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    // sigma 0 with a positive F2 is good: five good reflections go on.
    list[4].sig = 0.0f;
    Load(list);
    EXPECT_GT(Run("MONO").size(), 9u);
}

TEST_F(SpaceGroupSearch, SummaryCountsTheWholeRange) {
    Load(Never_Absent());
    Shared_State().SETTINGS_DATA.SEARCH_I_sig = 100.0f;
    struct Expected {
        const char* code;
        const char* name;
        int count;
    };
    for (const Expected& e : {Expected{"MONO", "Monoclinic", 148}, Expected{"ORTHO", "Orthorhombic", 247},
                              Expected{"TETRA", "Tetragonal", 85}, Expected{"TRIG", "Rhombohedral", 32},
                              Expected{"HEXA", "Hexagonal", 27}, Expected{"CUB", "Cubic", 59}}) {
        Shared_State().SETTINGS_DATA.SEARCH_I_sig = 1.0f;
        const std::vector<std::string> lines = Run(e.code);
        ASSERT_GT(lines.size(), 16u);
        EXPECT_EQ(lines[8], "");
        EXPECT_EQ(lines[9], " => Number of good reflections  :     6  (F2/sig >  1.0)");
        EXPECT_EQ(lines[10], "    Maximum intensity           :    1000.0000");
        EXPECT_EQ(lines[11], "    Minimum (for observed)      :      30.0000  ( 0.03*MAX(F2))");
        EXPECT_EQ(lines[12], std::string("    Crystal system tested       : ") + e.name);
        char count[64];
        std::snprintf(count, sizeof count, "    Number of Space Group tested: %3d", e.count);
        EXPECT_EQ(lines[13], count);
        // Data with no absence: every IT number of the system is accepted once, with 0.
        const std::vector<Row> rows = Rows(lines);
        std::vector<int> its;
        for (const Row& row : rows) its.push_back(row.it);
        EXPECT_TRUE(std::is_sorted(its.begin(), its.end())) << e.code;  // equal counts: IT order
        EXPECT_EQ(std::adjacent_find(its.begin(), its.end()), its.end()) << e.code;
    }
    // An I/sigma criterion of 100 or more fills its field.
    Shared_State().SETTINGS_DATA.SEARCH_I_sig = 100.0f;
    Load({{2, 2, 2, 1.0e6f, 1.0f}, {2, 4, 2, 1.0e6f, 1.0f}, {4, 2, 2, 1.0e6f, 1.0f}, {2, 2, 4, 1.0e6f, 1.0f},
          {4, 4, 4, 1.0e6f, 1.0f}});
    const std::vector<std::string> lines = Run("MONO");
    ASSERT_GT(lines.size(), 9u);
    EXPECT_EQ(lines[9], " => Number of good reflections  :     5  (F2/sig > ****)");
}

TEST_F(SpaceGroupSearch, ThresholdBoundaryOfAGoodAbsentReflection) {
    // 0 1 0 is absent in P 1 21 1, the first setting of IT 4; P 1 1 21 further on allows it.
    // Maximum 1000, threshold 0.03 * 1000.
    const float threshold = 0.03f * 1000.0f;
    struct Case {
        float F2, sig;
        const char* setting;
        int absences;
    };
    for (const Case& c : {Case{threshold, 1.0f, "P 1 21 1", 0}, Case{threshold + 0.5f, 1.0f, "P 1 1 21", 0},
                          Case{threshold - 0.5f, 1.0f, "P 1 21 1", 1}, Case{500.0f, 200.0f, "P 1 21 1", 1}}) {
        std::vector<Reflection> list = Never_Absent();
        list.push_back({0, 1, 0, c.F2, c.sig});
        Load(list);
        const std::vector<Row> rows = Rows(Run("MONO"));
        const Row* p21 = Find(rows, 4);
        ASSERT_NE(p21, nullptr) << c.F2;
        EXPECT_EQ(p21->hm, c.setting) << c.F2;
        EXPECT_EQ(p21->absences, c.absences) << c.F2;
        EXPECT_NE(Find(rows, 3), nullptr);  // P 1 2 1 has no absence
    }
}

// Data of P 1 21/c 1: 0k0 with k odd and h0l with l odd are missing.
std::vector<Reflection> P21c_Set() {
    std::vector<Reflection> list = Never_Absent();
    for (int k : {1, 3, 5}) list.push_back({0, k, 0, 0.2f, 1.0f});
    for (int h : {1, 2, -3}) list.push_back({h, 0, 1, 0.1f, 1.0f});
    list.push_back({1, 0, 2, 700.0f, 1.0f});  // h0l with h odd: present, rules out P 1 21/a 1, C and I
    list.push_back({1, 1, 1, 650.0f, 1.0f});
    list.push_back({0, 1, 1, 640.0f, 1.0f});
    list.push_back({1, 1, 0, 630.0f, 1.0f});
    return list;
}

TEST_F(SpaceGroupSearch, MostAbsencesFirstAndOneAdoption) {
    Load(P21c_Set());
    Shared_State().KEYWORD_FLAGS.SEARCH_SPGR_GET = true;
    Shared_State().SYMMETRY_DATA.SPG_symbol = "P 1";
    std::vector<std::string> lines = Run("MONO");
    const std::vector<Row> rows = Rows(lines);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().it, 14);
    EXPECT_EQ(rows.front().hm, "P 1 21/c 1");  // the lattice letter upper case, the rest lower case
    EXPECT_EQ(rows.front().hall, "-P 2ybc");
    EXPECT_EQ(rows.front().absences, 6);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_GE(rows[i - 1].absences, rows[i].absences);
        if (rows[i - 1].absences == rows[i].absences) {
            EXPECT_LT(rows[i - 1].it, rows[i].it);
        }
    }
    // Each IT number at most once: P 1 21/n 1 and the other settings of 14 are not listed.
    for (const Row& row : rows) EXPECT_TRUE(row.it != 14 || row.hm == "P 1 21/c 1") << row.hm;
    char head[96];
    std::snprintf(head, sizeof head, " => LIST OF POSSIBLE SPACE GROUPS, a total of %3d groups are possible",
                  static_cast<int>(rows.size()));
    EXPECT_NE(std::find(lines.begin(), lines.end(), head), lines.end());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "");
    EXPECT_EQ(lines.back(), " => MOST PROBABLE SPACE GROUP: P 1 21/C 1");
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, "P 1 21/C 1");
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 14);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.Multiplicity, 4);
    // The request is spent: a later search lists the groups and leaves the current one.
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.SEARCH_SPGR_GET);
    Shared_State().SYMMETRY_DATA.SPG_symbol = "P 1";
    lines = Run("MONO");
    EXPECT_EQ(lines.back().find("MOST PROBABLE"), std::string::npos);
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, "P 1");
}

TEST_F(SpaceGroupSearch, LatticeLetterRestrictsTheListOnly) {
    std::vector<Reflection> list = Never_Absent();
    list.push_back({1, 0, 1, 0.1f, 1.0f});  // h+k odd: absent for C
    list.push_back({0, 1, 0, 0.1f, 1.0f});
    Load(list);
    Shared_State().KEYWORD_FLAGS.UNIT_CELL_SPG_TEXT = "C 2/c";
    const std::vector<std::string> lines = Run("MONO");
    ASSERT_GT(lines.size(), 13u);
    EXPECT_EQ(lines[13], "    Number of Space Group tested: 148");
    const std::vector<Row> rows = Rows(lines);
    ASSERT_FALSE(rows.empty());
    for (const Row& row : rows) EXPECT_EQ(row.hm[0], 'C') << row.hm;
    // IT 3 has a C setting further on (C 1 2 1): the primitive one that passed did not close it.
    const Row* c2 = Find(rows, 5);
    ASSERT_NE(c2, nullptr);
    EXPECT_NE(Find(rows, 12), nullptr);
}

TEST_F(SpaceGroupSearch, NoGroupSurvives) {
    // Every cubic group has a setting that allows these reflections: the empty list comes from
    // a lattice letter that no setting has.
    Load(Never_Absent());
    Shared_State().KEYWORD_FLAGS.UNIT_CELL_SPG_TEXT = "X";
    Shared_State().KEYWORD_FLAGS.SEARCH_SPGR_GET = true;
    Shared_State().SYMMETRY_DATA.SPG_symbol = "P 1";
    const std::vector<std::string> lines = Run("CUB");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), " => NO POSSIBLE SPACE GROUPS ! Strange !!");
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG_symbol, "P 1");
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.SEARCH_SPGR_GET);
}

// The sets of data/extinction_groups.txt (make_extinction_groups.py): for each group, the true
// IT number is among the candidates with the most absences, and its absence count is the
// number of reflections cctbx flags as systematically absent.
TEST_F(SpaceGroupSearch, CandidatesOfTenGroupsAgreeWithCctbx) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/extinction_groups.txt");
    ASSERT_TRUE(in) << "extinction_groups.txt";
    std::string line;
    int groups = 0;
    while (std::getline(in, line)) {
        std::istringstream head(line);
        std::string word, system, symbol;
        int it = 0;
        head >> word >> it >> system >> symbol;
        ASSERT_EQ(word, "GROUP") << line;
        std::vector<Reflection> list;
        int cctbx_absent = 0;
        while (std::getline(in, line) && line != "END") {
            std::istringstream row(line);
            Reflection r{};
            int absent = 0;
            row >> r.h >> r.k >> r.l >> r.F2 >> r.sig >> absent;
            list.push_back(r);
            cctbx_absent += absent;
        }
        Load(list);
        Shared_State().KEYWORD_FLAGS.UNIT_CELL_SPG_TEXT = "?";
        const std::vector<Row> rows = Rows(Run(system));
        ASSERT_FALSE(rows.empty()) << symbol;
        const Row* found = Find(rows, it);
        ASSERT_NE(found, nullptr) << symbol;
        EXPECT_EQ(found->absences, cctbx_absent) << symbol;
        EXPECT_EQ(rows.front().absences, cctbx_absent) << symbol << ": first " << rows.front().hm;
        EXPECT_GT(cctbx_absent, 0) << symbol;
        ++groups;
    }
    EXPECT_EQ(groups, 10);
}

// Every setting from the monoclinic to the cubic rows, its reflections taken from cctbx: the
// cube -4..4 with the group's absent reflections weak and unobserved, the others strong. The
// list holds exactly the first setting of each IT number whose cctbx absences all fall on
// absent reflections, with cctbx's count of its absences; the first row has the group's own
// count. When the lattice letter of the setting is known, the setting itself (or the first of
// its IT number with the same absences) is at the top.
TEST_F(SpaceGroupSearch, EverySettingAgreesWithCctbx) {
    const Calculator_Test::Cctbx_Absences oracle = Calculator_Test::Read_Cctbx_Absences();
    ASSERT_EQ(oracle.settings.size(), 598u);
    const auto indices = Calculator_Test::Cctbx_Absences::Indices();
    const struct {
        const char* code;
        int first, last;
    } systems[] = {{"MONO", 15, 162}, {"ORTHO", 163, 409}, {"TETRA", 410, 494},
                   {"TRIG", 495, 526}, {"HEXA", 527, 553}, {"CUB", 554, 612}};
    const auto setting = [&](int row) -> const Calculator_Test::Cctbx_Absences::Setting& {
        return oracle.settings[static_cast<std::size_t>(row - 15)];
    };
    const auto count = [](const std::vector<bool>& flags) { return static_cast<int>(std::count(flags.begin(), flags.end(), true)); };
    const auto within = [](const std::vector<bool>& a, const std::vector<bool>& b) {
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] && !b[i]) return false;
        return true;
    };
    for (const auto& sys : systems) {
        for (int row = sys.first; row <= sys.last; ++row) {
            const auto& truth = setting(row);
            ASSERT_EQ(truth.row, row);
            std::vector<Reflection> list;
            for (std::size_t i = 0; i < indices.size(); ++i)
                list.push_back({indices[i][0], indices[i][1], indices[i][2], truth.absent[i] ? 0.0f : 100.0f, 1.0f});
            Load(list);
            Shared_State().KEYWORD_FLAGS.UNIT_CELL_SPG_TEXT = "?";
            std::vector<Row> rows = Rows(Run(sys.code));
            std::vector<std::pair<int, std::string>> expected, listed;
            std::vector<int> closed;
            for (int t = sys.first; t <= sys.last; ++t) {
                const auto& other = setting(t);
                if (std::find(closed.begin(), closed.end(), other.it) != closed.end()) continue;
                if (!within(other.absent, truth.absent)) continue;
                closed.push_back(other.it);
                expected.push_back({other.it, other.hall + " " + std::to_string(count(other.absent))});
            }
            for (const Row& r : rows) listed.push_back({r.it, r.hall + " " + std::to_string(r.absences)});
            std::sort(listed.begin(), listed.end());
            EXPECT_EQ(listed, expected) << "row " << row << " " << truth.hall;

            // With its lattice letter the group (or an extinction-equivalent one) comes first.
            const auto& entry = LTMD_Group_Symbols_Data::SPGR_INFO[static_cast<std::size_t>(row - 1)];
            Shared_State().KEYWORD_FLAGS.UNIT_CELL_SPG_TEXT = std::string(LTMD_Text_Utilities::Trim_Blanks(entry.HM_Symbol)).substr(0, 1);
            rows = Rows(Run(sys.code));
            ASSERT_FALSE(rows.empty()) << row;
            EXPECT_EQ(rows.front().absences, count(truth.absent)) << "row " << row << " " << truth.hall;
            bool own = false;
            for (const Row& r : rows) own = own || (r.it == truth.it && r.absences == count(truth.absent));
            EXPECT_TRUE(own) << "row " << row << " " << truth.hall;
        }
    }
}

}  // namespace
