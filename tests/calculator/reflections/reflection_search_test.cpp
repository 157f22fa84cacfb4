// The reflection search: equivalents and systematic absences checked against cctbx on ten
// space groups (data/make_search_oracle.py writes data/search_oracle.txt), the letter search,
// the three intensity selections with their listing and output file, the counts under the
// space group, the rule table, and the refusals without a reflection file or a space group.
#include "calculator/reflections/reflection_search.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/keyword_actions.hpp"
#include "calculator/keywords/reflection_keyword_fields.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/laue_rules.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/reflections/reflection_list_fixture.hpp"

namespace {

using namespace Calculator;
using Reflection_Test::Row;
using Hkl = std::array<int, 3>;

// One group of the oracle file: the equivalents of a few requests and the absence flags of a
// box of indices.
struct Oracle_Group {
    // The file writes the symbol as one word with underscores, so that a stream can read it; here
    // it has its blanks back, as P 1 21/c 1.
    std::string symbol;
    struct Request {
        Hkl h;
        bool friedel;
        // A set, because the order in which the equivalents are printed does not matter to the
        // comparison.
        std::set<Hkl> equivalents;
    };
    std::vector<Request> requests;
    std::map<Hkl, bool> absent;
};

// Each EQ and AB line belongs to the last GROUP line before it, so a GROUP line has to come first:
// back() of an empty vector is undefined. A file that cannot be opened gives an empty list, not an
// error, and a loop over that list would check nothing.
std::vector<Oracle_Group> Read_Oracle() {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/search_oracle.txt");
    std::vector<Oracle_Group> groups;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string tag;
        s >> tag;
        if (tag == "GROUP") {
            groups.emplace_back();
            s >> groups.back().symbol;
            // P_1_21/c_1 becomes P 1 21/c 1, the form that Group() hands to the space group
            // constructor.
            std::replace(groups.back().symbol.begin(), groups.back().symbol.end(), '_', ' ');
        } else if (tag == "EQ") {
            Oracle_Group::Request r;
            int friedel = 0, n = 0;
            s >> r.h[0] >> r.h[1] >> r.h[2] >> friedel >> n;
            r.friedel = friedel != 0;
            // The number n on the line says how many index triples follow it.
            for (int i = 0; i < n; ++i) {
                Hkl h;
                s >> h[0] >> h[1] >> h[2];
                r.equivalents.insert(h);
            }
            groups.back().requests.push_back(r);
        } else if (tag == "AB") {
            Hkl h;
            int flag = 0;
            s >> h[0] >> h[1] >> h[2] >> flag;
            groups.back().absent[h] = flag != 0;
        }
    }
    return groups;
}

// The indices at the start of the listing lines (the lines without a colon that begin with
// three integers), in the order printed.
std::vector<Hkl> Listed(const std::vector<std::string>& log, std::size_t from = 0) {
    // Repeated indices are kept, so a caller can notice a reflection that was listed twice.
    std::vector<Hkl> list;
    for (std::size_t i = from; i < log.size(); ++i) {
        if (log[i].find(':') != std::string::npos) continue;
        std::istringstream s(log[i]);
        Hkl h;
        // A heading without a colon or an empty line fails at the first integer and is passed
        // over.
        if (s >> h[0] >> h[1] >> h[2]) list.push_back(h);
    }
    return list;
}

// The whole line has to match, blanks included, so this also checks the column layout.
bool Contains(const std::vector<std::string>& log, const std::string& text) {
    return std::find(log.begin(), log.end(), text) != log.end();
}

std::vector<std::string> File_Lines(const std::string& name) {
    std::ifstream in(name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::set<Hkl> File_Indices(const std::string& name) {
    std::set<Hkl> set;
    // The indices are cut out by column, four characters each, since a reading by blanks would
    // fail where wide indices touch. A line too short for the three fields throws and fails the
    // test. The set hides a reflection written twice.
    for (const std::string& line : File_Lines(name)) set.insert({std::stoi(line.substr(0, 4)), std::stoi(line.substr(4, 4)), std::stoi(line.substr(8, 4))});
    return set;
}

// The value after the colon of the first log line that starts with the text.
std::string Value_Of(const std::vector<std::string>& log, const std::string& text) {
    // The text may stand anywhere in the line, so callers can leave out the leading dots and
    // blanks. The first match wins; a text that fits several lines has to be made longer to reach
    // a later one.
    for (const std::string& line : log)
        if (line.find(text) != std::string::npos) {
            // Without a colon find() gives npos, and npos + 1 wraps to 0, so the whole line is
            // returned. Only the leading blanks go; those between several numbers stay and are
            // part of the comparison.
            std::string value = line.substr(line.find(':') + 1);
            value.erase(0, value.find_first_not_of(' '));
            return value;
        }
    // No expected number equals this text, so a missing line fails the comparison and shows in its
    // message.
    return "(none)";
}

class ReflectionSearch : public Reflection_Test::Reflection_List {
  protected:
    void SetUp() override {
        // The base set-up comes first; the lines after it put the symmetry record, the sigma
        // limit, the two file units and the rule table into a known state for these tests.
        Reflection_List::SetUp();
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
        // The sigma limit of the intensity selections: 29 with sigma 10 has the ratio 2.9 and is
        // left out, 100 with sigma 10 is kept.
        Shared_State().SETTINGS_DATA.SEARCH_I_sig = 3.0f;
        (void)runtime::Close(HKL_SEARCH_UNIT);
        (void)runtime::Close(HKL_SUPPRESS_UNIT);
        // Fills HKL_RULE, from which the rule list takes its heading. With the action after it set
        // to null, SEARCH_HKL_LIST has no rule pass to call and must say so.
        DEF_HKL_RULE();
        Shared_State().ACTIONS.SEARCH_HKL_EXTI = nullptr;
    }
    // The log lines as the routines passed them: without the two blanks the console puts before
    // a text, an empty line empty.
    std::vector<std::string> Log() {
        // The tests use fixed positions such as log[1] after every call, so they rely on getting
        // only the lines written since the last reading.
        std::vector<std::string> lines = Reflection_List::Log();
        for (std::string& line : lines) {
            // Only one pair of blanks is taken away. The indentation that belongs to a listing
            // line stays, so the tests can compare its columns exactly.
            line = line.rfind("  ", 0) == 0 ? line.substr(2) : line;
            if (line.find_first_not_of(' ') == std::string::npos) line.clear();
        }
        return lines;
    }
    // A test that stops at a failed ASSERT may leave a unit open, so both are closed here whatever
    // the outcome.
    void TearDown() override {
        (void)runtime::Close(HKL_SEARCH_UNIT);
        (void)runtime::Close(HKL_SUPPRESS_UNIT);
    }
    // Sets the three things a chosen group consists of in these tests: the symbol, the record with
    // the operators and the keyword flag. The ASSERT leaves only this function, so the calling
    // test goes on after a failure.
    static void Group(const std::string& symbol) {
        Shared_State().SYMMETRY_DATA.SPG_symbol = symbol;
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, Shared_State().SYMMETRY_DATA.SPG);
        Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
        ASSERT_GT(Shared_State().SYMMETRY_DATA.SPG.Num_Ops, 0) << symbol;
    }
    // Load() alone fills the list; the flag is what makes the searches accept it. The refusal test
    // calls Load() directly because it sets the flag for each case itself.
    void Load_File(const std::vector<Row>& rows) {
        Load(rows);
        Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = true;
    }
    // Opens unit 31 as the reading of a WRITE option does.
    static void Open_Search_File(int unit, const std::string& name) { ASSERT_TRUE(Open_Selection_File(unit, name)); }
    // Every index of the box becomes one reflection with F2/sigma = 100, far above each sigma
    // limit, so only the indices decide what is found.
    static std::vector<Row> Box(const Oracle_Group& g) {
        std::vector<Row> rows;
        for (const auto& [h, absent] : g.absent) rows.push_back({h[0], h[1], h[2], 100.0f, 1.0f});
        return rows;
    }
};

// No reflection list is loaded here: the equivalents follow from the operators of the group and
// the requested indices alone.
TEST_F(ReflectionSearch, EquivalentsAgreeWithCctbx) {
    const std::vector<Oracle_Group> groups = Read_Oracle();
    // Guards the loops of this file against an oracle that is missing or cut short, which would
    // otherwise pass without a single check.
    ASSERT_EQ(groups.size(), 10u);
    for (const Oracle_Group& g : groups) {
        Group(g.symbol);
        for (const auto& r : g.requests) {
            Shared_State().KEYWORD_FLAGS.REQUESTED_H = r.h;
            Shared_State().KEYWORD_FLAGS.SEARCH_FRIEDEL = r.friedel;
            SEARCH_HKL_EQUIV();
            const std::vector<std::string> log = Log();
            ASSERT_GE(log.size(), 3u);
            EXPECT_EQ(log[1].rfind("  ... Search for equivalent reflections of: ", 0), 0u) << log[1];
            const std::vector<Hkl> listed = Listed(log, 2);
            const std::set<Hkl> set(listed.begin(), listed.end());
            // The set drops repeats, so a smaller set than list means that an equivalent was
            // printed more than once, as can happen for a reflection on a symmetry element.
            EXPECT_EQ(set.size(), listed.size()) << g.symbol << ": an equivalent listed twice";
            EXPECT_EQ(set, r.equivalents) << g.symbol << " " << r.h[0] << r.h[1] << r.h[2] << " friedel " << r.friedel;
            EXPECT_EQ(Value_Of(log, "Number of equivalent reflections"), std::to_string(r.equivalents.size()));
        }
    }
}

// With SEARCH_EQUIV the search has to return the equivalents that are also in the list. The list
// is the oracle's box, so an equivalent outside the box must be neither listed nor counted.
TEST_F(ReflectionSearch, FoundReflectionsAreTheLoadedEquivalents) {
    for (const Oracle_Group& g : Read_Oracle()) {
        Group(g.symbol);
        Load_File(Box(g));
        for (const auto& r : g.requests) {
            Shared_State().KEYWORD_FLAGS.REQUESTED_H = r.h;
            // Selects the numeric request in REQUESTED_H instead of the three strings of the
            // letter search.
            Shared_State().KEYWORD_FLAGS.SEARCH_BY_H_STRING = false;
            Shared_State().KEYWORD_FLAGS.SEARCH_EQUIV = true;
            Shared_State().KEYWORD_FLAGS.SEARCH_FRIEDEL = r.friedel;
            SEARCH_HKL();
            const std::vector<std::string> log = Log();
            std::set<Hkl> expected;
            for (const Hkl& h : r.equivalents)
                if (g.absent.count(h)) expected.insert(h);
            const std::vector<Hkl> listed = Listed(log, 2);
            EXPECT_EQ(std::set<Hkl>(listed.begin(), listed.end()), expected) << g.symbol;
            EXPECT_EQ(Value_Of(log, "Number of reflections found"), std::to_string(expected.size()));
        }
    }
}

// The same box is checked twice, once through the file written by the ABSENT selection and once
// through the counts of GET_NUMREF_SPG, both against the absence flags of the oracle.
TEST_F(ReflectionSearch, ForbiddenReflectionsAndCountsAgreeWithCctbx) {
    for (const Oracle_Group& g : Read_Oracle()) {
        Group(g.symbol);
        Load_File(Box(g));
        int forbidden = 0;
        std::set<Hkl> expected;
        // The comma joins both steps under the one if, so the counter and the set grow together.
        for (const auto& [h, absent] : g.absent)
            if (absent) expected.insert(h), ++forbidden;
        // The unit has to be open before the selection runs: SEARCH_HKL_F2 writes to it and closes
        // it at the end. Only then is the file complete enough to be read back.
        Open_Search_File(HKL_SEARCH_UNIT, "DATA_ABSENT.hkl");
        Shared_State().KEYWORD_FLAGS.ABSENT_SEARCH_FILE = "DATA_ABSENT.hkl";
        Shared_State().KEYWORD_FLAGS.ABSENT_WRITE = true;
        Shared_State().KEYWORD_FLAGS.ABSENT_ALL = true;
        SEARCH_HKL_F2("ABSENT");
        EXPECT_FALSE(runtime::Is_Connected(HKL_SEARCH_UNIT));
        EXPECT_EQ(File_Indices("DATA_ABSENT.hkl"), expected) << g.symbol;
        (void)Log();

        // The lines of the selection were read and dropped just before, so the values looked up
        // next can only come from the counts.
        GET_NUMREF_SPG();
        const std::vector<std::string> log = Log();
        const int total = static_cast<int>(g.absent.size());
        char allowed[64], violating[64], all[64];
        // The columns hold all reflections, those above 2 sigma and those above 3 sigma. They are
        // equal here because every ratio is 100. Value_Of() strips the leading blanks, so the
        // expected text loses them too: 7 gives "7        7        7".
        std::snprintf(allowed, sizeof allowed, "%9d%9d%9d", total - forbidden, total - forbidden, total - forbidden);
        std::snprintf(violating, sizeof violating, "%9d%9d%9d", forbidden, forbidden, forbidden);
        std::snprintf(all, sizeof all, "%9d%9d%9d", total, total, total);
        EXPECT_EQ(Value_Of(log, ". allowed reflections"), std::string(allowed).substr(std::string(allowed).find_first_not_of(' ')))
            << g.symbol;
        EXPECT_EQ(Value_Of(log, ". violating reflections"),
                  std::string(violating).substr(std::string(violating).find_first_not_of(' ')))
            << g.symbol;
        EXPECT_EQ(Value_Of(log, ". total"), std::string(all).substr(std::string(all).find_first_not_of(' ')));
    }
}

TEST_F(ReflectionSearch, CountsAboveTwoAndThreeSigma) {
    Group("P 1 21/c 1");
    // 0 1 0 is forbidden by the screw axis; sigma 0 with a positive F2 counts above both.
    Load_File({{1, 1, 1, 25.0f, 10.0f}, {1, 1, 2, 35.0f, 10.0f}, {2, 0, 0, 5.0f, 0.0f}, {0, 1, 0, 21.0f, 10.0f},
               {0, 3, 0, 31.0f, 10.0f}, {0, 5, 0, -3.0f, 1.0f}});
    // Allowed are 1 1 1 (ratio 2.5), 1 1 2 (3.5) and 2 0 0 (sigma 0), which gives 3, 3 and 2.
    // Violating are 0 1 0 (2.1), 0 3 0 (3.1) and 0 5 0 (negative), which gives 3, 2 and 1. The
    // total is the sum by column.
    GET_NUMREF_SPG();
    const std::vector<std::string> log = Log();
    EXPECT_TRUE(Contains(log, "  ... Number of reflections in the space group P 1 21/c 1:"));
    EXPECT_EQ(Value_Of(log, ". allowed reflections"), "3        3        2");
    EXPECT_EQ(Value_Of(log, ". violating reflections"), "3        2        1");
    EXPECT_EQ(Value_Of(log, ". total"), "6        5        3");
}

TEST_F(ReflectionSearch, LetterPlacesAreFree) {
    Load_File({{2, 0, 0, 10.0f, 1.0f}, {-3, 0, 0, 20.0f, 2.0f}, {2, 1, 0, 30.0f, 1.0f}, {0, 0, 0, 1.0f, 1.0f},
               {4, 0, 1, 5.0f, 1.0f}, {-2, 0, 0, 40.0f, 4.0f}});
    Shared_State().KEYWORD_FLAGS.SEARCH_BY_H_STRING = true;
    // A letter leaves its place open while a digit fixes it, so every h with k = 0 and l = 0 fits,
    // negative h and 0 0 0 included; 2 1 0 and 4 0 1 do not.
    Shared_State().KEYWORD_FLAGS.REQUESTED_H_STRING = {"H", "0", "0"};
    Shared_State().KEYWORD_FLAGS.REQUESTED_H = {9, 9, 9};  // left unchanged by a letter search: not used
    SEARCH_HKL();
    std::vector<std::string> log = Log();
    EXPECT_EQ(log[1], "  ... Search for reflections:    H   0   0");
    // Compared as a list, not a set: the reflections have to appear in the order in which they
    // were loaded.
    EXPECT_EQ(Listed(log, 2), (std::vector<Hkl>{{2, 0, 0}, {-3, 0, 0}, {0, 0, 0}, {-2, 0, 0}}));
    EXPECT_EQ(Value_Of(log, "Number of reflections found"), "4");
    // The mean is (10 + 20 + 1 + 40) / 4 = 17.75. The ratios are 10, 10, 1 and 10, and their mean
    // is 31 / 4 = 7.75.
    EXPECT_EQ(Value_Of(log, "<F2> "), "17.75");
    EXPECT_EQ(Value_Of(log, "<F2/sig(F2)>"), "7.75");

    // Fixed places: 2 1 0 alone, and with FRIEDEL its opposite too.
    Shared_State().KEYWORD_FLAGS.SEARCH_BY_H_STRING = false;
    // The numeric request is 2 0 0. No space group is set, so -2 0 0 can only come from the
    // Friedel switch.
    Shared_State().KEYWORD_FLAGS.REQUESTED_H = {2, 0, 0};
    Shared_State().KEYWORD_FLAGS.SEARCH_FRIEDEL = true;
    SEARCH_HKL();
    log = Log();
    EXPECT_EQ(Listed(log, 2), (std::vector<Hkl>{{2, 0, 0}, {-2, 0, 0}}));
    // F2 is 10 and 40 with the mean 25, so the deviations add up to 15 + 15 = 30, and 30 / 50 =
    // 0.6.
    EXPECT_EQ(Value_Of(log, "sum|F2-<F2>|"), "0.6000");
}

// POS needs both the intensity floor and the sigma limit, so 0 1 0 with the ratio 2.9 drops out.
// NEG takes F2 = 0 and below without a sigma test. The 0.009 of 1 0 1 and the NaN belong to
// neither.
TEST_F(ReflectionSearch, IntensitySelections) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // sigma 0 passes the sigma test; NaN passes no test; 0.009 is below the 0.01 floor.
    const std::vector<Row> rows = {{1, 0, 0, 100.0f, 10.0f}, {0, 1, 0, 29.0f, 10.0f}, {0, 0, 1, 0.0f, 1.0f},
                                   {1, 1, 0, -4.0f, 2.0f},   {1, 0, 1, 0.009f, 0.0f}, {0, 1, 1, 5.0f, 0.0f},
                                   {1, 1, 1, nan, 1.0f},     {2, 0, 0, 2500000.0f, 3.0f}};
    struct Case {
        std::string mode;
        std::vector<Hkl> selected;
    };
    const Case cases[] = {
        {"POS", {{1, 0, 0}, {0, 1, 1}, {2, 0, 0}}},
        {"NEG", {{0, 0, 1}, {1, 1, 0}}},
        {"pos", {{1, 0, 0}, {0, 1, 1}, {2, 0, 0}}},
    };
    for (const Case& c : cases) {
        Load_File(rows);
        // The switches and file names of both selections are set alike, so the mode text alone
        // decides which one runs. The lower-case mode has to act like the upper-case one.
        Shared_State().KEYWORD_FLAGS.POS_OUT = Shared_State().KEYWORD_FLAGS.NEG_OUT = true;
        Shared_State().KEYWORD_FLAGS.POS_WRITE = Shared_State().KEYWORD_FLAGS.NEG_WRITE = true;
        Shared_State().KEYWORD_FLAGS.POS_SEARCH_FILE = Shared_State().KEYWORD_FLAGS.NEG_SEARCH_FILE = "DATA_SEL.hkl";
        Open_Search_File(HKL_SEARCH_UNIT, "DATA_SEL.hkl");
        SEARCH_HKL_F2(c.mode);
        const std::vector<std::string> log = Log();
        EXPECT_EQ(Listed(log, 2), c.selected) << c.mode;
        EXPECT_EQ(Value_Of(log, "Number of selected reflections"), std::to_string(c.selected.size()));
        // All eight loaded reflections count here, the NaN included. The two blanks after the
        // label keep a longer label from matching.
        EXPECT_EQ(Value_Of(log, "Number of reflections  "), "8");
        EXPECT_FALSE(runtime::Is_Connected(HKL_SEARCH_UNIT));
        // The file is whole: one SHELX line per selected reflection, no asterisks.
        const std::vector<std::string> lines = File_Lines("DATA_SEL.hkl");
        // The cases share one file name. NEG expects two lines after the three of POS, so opening
        // the file has to replace its old content.
        ASSERT_EQ(lines.size(), c.selected.size()) << c.mode;
        // Asterisks are what a Fortran-style field prints when a number does not fit. 2500000.00
        // needs ten characters, more than the eight columns of a SHELX intensity field.
        for (const std::string& line : lines) EXPECT_EQ(line.find('*'), std::string::npos) << line;
        EXPECT_TRUE(Contains(log, "  . Reflections written               :        " +
                                                       std::to_string(c.selected.size()) + "  in DATA_SEL.hkl"));
        for (const std::string& line : log) EXPECT_EQ(line.find('*'), std::string::npos) << line;
    }
    // The wide intensity of 2 0 0 widens its fields, and sigma 0 prints no ratio.
    Load_File(rows);
    Shared_State().KEYWORD_FLAGS.POS_OUT = true;
    // With writing off the selection only lists, so no unit has to be opened first.
    Shared_State().KEYWORD_FLAGS.POS_WRITE = false;
    SEARCH_HKL_F2("POS");
    const std::vector<std::string> log = Log();
    EXPECT_TRUE(Contains(log, "   0   1   1        5.00      0.00        --"));
    // 2500000 / 3 is 833333.3125 in single precision, where neighbouring values are 0.0625 apart,
    // hence .31 and not .33.
    EXPECT_TRUE(Contains(log, "   2   0   0  2500000.00      3.00 833333.31"));
}

// A reflection of such a list takes two lines in the output, so the two positive ones give four.
// The negative one is record 1, and neither of its lines may appear.
TEST_F(ReflectionSearch, TwoLineRecordsOfAnM95ListStayWhole) {
    Load_File({{1, 0, 0, 100.0f, 1.0f}, {0, 1, 0, -1.0f, 1.0f}, {0, 0, 2, 50.0f, 1.0f}});
    Shared_State().KEYWORD_FLAGS.HKL_FILE_M95 = true;
    Shared_State().KEYWORD_FLAGS.POS_WRITE = true;
    Shared_State().KEYWORD_FLAGS.POS_SEARCH_FILE = "DATA_POS.hkl";
    Open_Search_File(HKL_SEARCH_UNIT, "DATA_POS.hkl");
    SEARCH_HKL_F2("POS");
    const std::vector<std::string> lines = File_Lines("DATA_POS.hkl");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "line0");  // the second line of a record as it was read
    EXPECT_EQ(lines[3], "line2");
}

// Two conditions work together: 1 0 2 and 0 2 0 are strong but allowed, while 0 3 0 is forbidden
// but has the ratio 2, below the limit of 3.
TEST_F(ReflectionSearch, ForbiddenReflectionsFilteredByIntensity) {
    Group("P 1 21/c 1");
    // Forbidden in P21/c: 0 k 0 with k odd, h 0 l with l odd.
    Load_File({{0, 1, 0, 100.0f, 1.0f}, {0, 3, 0, 2.0f, 1.0f}, {1, 0, 1, 50.0f, 1.0f}, {1, 0, 2, 80.0f, 1.0f},
               {0, 2, 0, 90.0f, 1.0f}});
    Shared_State().KEYWORD_FLAGS.ABSENT_OUT = true;
    SEARCH_HKL_F2("ABSENT");
    std::vector<std::string> log = Log();
    EXPECT_EQ(Listed(log, 2), (std::vector<Hkl>{{0, 1, 0}, {1, 0, 1}}));
    // Turns the intensity test off, so 0 3 0 joins the list; the allowed reflections still stay
    // out.
    Shared_State().KEYWORD_FLAGS.ABSENT_ALL = true;
    SEARCH_HKL_F2("ABSENT");
    log = Log();
    EXPECT_EQ(Listed(log, 2), (std::vector<Hkl>{{0, 1, 0}, {0, 3, 0}, {1, 0, 1}}));
    EXPECT_TRUE(Contains(log, "  ... Search for observed reflections forbidden by P 1 21/c 1  (all intensities)"));
}

// Each case takes away one precondition and expects its one message. The lambdas capture nothing,
// which lets them convert to the plain function pointer in Case.
TEST_F(ReflectionSearch, RefusalsCloseTheSearchUnit) {
    const std::string no_group = "  !! SPGR keyword mandatory for the search absent reflections procedure !!";
    const std::string no_file = "  !! FILE keyword mandatory for the search reflections procedure !!";
    const std::string no_equiv = "  !! SPGR keyword mandatory for the search equivalent reflections procedure !!";
    struct Case {
        bool file, group, closes;
        void (*call)();
        std::string message;
    };
    const Case cases[] = {
        {true, false, true, [] { SEARCH_HKL_F2("ABSENT"); }, no_group},
        {false, true, true, [] { SEARCH_HKL_F2("ABSENT"); }, no_file},
        {false, false, true, [] { SEARCH_HKL_F2("POS"); }, no_file},
        {true, true, true, [] { SEARCH_HKL_F2("odd"); }, "  !! Unknown reflection selection: ODD !!"},
        {false, true, false, [] { SEARCH_HKL(); }, no_file},
        {true, false, false, [] { Shared_State().KEYWORD_FLAGS.SEARCH_EQUIV = true; SEARCH_HKL(); }, no_equiv},
        {true, false, false, [] { SEARCH_HKL_EQUIV(); }, no_equiv},
        {true, false, false, [] { GET_NUMREF_SPG(); }, "  !! SPGR keyword mandatory for the reflection counts of the space group !!"},
    };
    for (const Case& c : cases) {
        // Runs the set-up again for every case, so that no space group or open unit of the case
        // before is carried over.
        SetUp();
        Load({{1, 0, 0, 100.0f, 1.0f}});
        Shared_State().KEYWORD_FLAGS.KEYWORD_FILE = c.file;
        if (c.group) Group("P 1 21/c 1");
        Open_Search_File(HKL_SEARCH_UNIT, "DATA_ABSENT.hkl");
        c.call();
        const std::vector<std::string> log = Log();
        // An empty line, the message and an empty line: a refused search must not print a heading
        // or a count.
        ASSERT_EQ(log.size(), 3u) << c.message;
        EXPECT_EQ(log[0], "");
        EXPECT_EQ(log[1], c.message);
        EXPECT_EQ(log[2], "");
        // The selections close unit 31 whatever stopped them; the other searches leave it alone.
        EXPECT_EQ(runtime::Is_Connected(HKL_SEARCH_UNIT), !c.closes) << c.message;
    }
    // The group symbol of a reset ("ZZZ") is no space group, whatever the record holds.
    SetUp();
    // The operators of the group stay in the record while the flag and the symbol are reset. The
    // search must therefore refuse by the flag or the symbol and not by the number of operators.
    Group("P 1 21/c 1");
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG = false;
    Shared_State().SYMMETRY_DATA.SPG_symbol = "ZZZ";
    SEARCH_HKL_EQUIV();
    EXPECT_EQ(Log()[1], no_equiv);
}

TEST_F(ReflectionSearch, RuleListWithoutTheRulePassClosesBothUnits) {
    Load_File({{1, 0, 0, 100.0f, 1.0f}});
    // Rule -20 is read at entry 52, which is 33 + 20 - 1 in a table counted from 0 with 33 rules
    // of each sign.
    Shared_State().KEYWORD_FLAGS.HKL_RULE_NUMOR = -20;
    Shared_State().KEYWORD_FLAGS.HKL_LIST_WRITE = Shared_State().KEYWORD_FLAGS.HKL_LIST_SUPPRESS = true;
    Open_Search_File(HKL_SEARCH_UNIT, "DATA_exti_m20.hkl");
    Open_Search_File(HKL_SUPPRESS_UNIT, "DATA_suppress_exti_20.hkl");
    SEARCH_HKL_LIST();
    const std::vector<std::string> log = Log();
    EXPECT_EQ(log[1], "  ... Search for reflections: " + Shared_State().HKL_RULE[52]);
    EXPECT_EQ(Shared_State().HKL_RULE[52], "  hkl h+k+l=2n");
    EXPECT_EQ(log[2], "  >> SEARCH_HKL_EXTI: not available in this build.");
    EXPECT_FALSE(runtime::Is_Connected(HKL_SEARCH_UNIT));
    EXPECT_FALSE(runtime::Is_Connected(HKL_SUPPRESS_UNIT));

    // The rules run from 1 to 33 and from -1 to -33, so 0 and 34 with either sign are the nearest
    // numbers outside. The message stands alone, with no empty line around it.
    for (int rule : {0, 34, -34}) {
        Shared_State().KEYWORD_FLAGS.HKL_RULE_NUMOR = rule;
        SEARCH_HKL_LIST();
        EXPECT_EQ(Log(), (std::vector<std::string>{"... Wrong selection rule number ..."})) << rule;
    }
}

TEST_F(ReflectionSearch, RuleTable) {
    LIST_EXTI_RULE();
    // One line holds a rule and its negative side by side, so 33 lines show all 66 rules.
    const std::vector<std::string> log = Log();
    // Head, 33 rules in eleven groups (ten empty lines between them).
    ASSERT_EQ(log.size(), 3u + 33u + 10u);
    EXPECT_EQ(log[3], "   1  h00     h=2n+1  21 .  .           -1  h00     h=2n");
    int rules = 0;
    // Starts after the three head lines. The test for empty works because Log() clears lines that
    // hold only blanks.
    for (std::size_t i = 3; i < log.size(); ++i)
        if (!log[i].empty()) ++rules;
    EXPECT_EQ(rules, 33);
    EXPECT_TRUE(Contains(log, "  20  hkl h+k+l=2n+1  I                -20  hkl h+k+l=2n"));
    EXPECT_TRUE(Contains(log, "  33  hkl    k=2n+1 and l=2n+1         -33  hkl    k=2n and l=2n"));
}

}  // namespace
