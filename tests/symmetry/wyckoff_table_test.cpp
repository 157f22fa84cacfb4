// Tests of the Wyckoff-position table: contents, rules of keys and representatives,
// orbits of every representative, fill and release.
#include "library/symmetry/group_symbols_data.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/symmetry/triplet_test_support.hpp"

namespace {

using namespace LTMD_Group_Symbols_Data;

// Fixture that gives each test a freshly allocated and filled table with the error pair cleared,
// so a test may overwrite or release the table without affecting the next one.
class WyckoffTable : public ::testing::Test {
protected:
    // The table is freed first because a fill on a table that is still allocated reuses its
    // storage. A fatal failure here makes gtest skip the test body, so no test reads a table that
    // was not filled.
    void SetUp() override {
        Free_Wyckoff_Orbits_Table();
        Clear_Group_Symbols_Data_Error();
        Fill_Wyckoff_Orbits_Table();
        ASSERT_FALSE(Group_Symbols_Data_Error);
    }
    void TearDown() override {
        // Reset before the other calls, so that a test which stopped early cannot leave
        // allocations failing for later tests.
        test_support::Fail_Allocations_From = 0;
        Free_Wyckoff_Orbits_Table();
        Clear_Group_Symbols_Data_Error();
    }
};

// Rows are numbered from 1 as in the data files, while the vector counts from 0. For k = 0 the
// index wraps to a huge value and at() throws, so a failed Look_Up must be caught before its
// result comes here.
const Wyckoff_Orbits_Entry_Type& Row(int k) { return Wyckoff_Orbits_Table.at(static_cast<std::size_t>(k - 1)); }

// Copies just the filled slots, so the result can be compared with a list of any length; a row
// without special positions gives an empty vector.
std::vector<std::string> Representatives(int k) {
    const auto& r = Row(k);
    return {r.Orbit_Representatives.begin(), r.Orbit_Representatives.begin() + r.Num_Orbits};
}

// The scan the space-group constructor performs: first 12 characters of the group's
// 20-character symbol against the keys, exactly; 0 when nothing matches or all blank.
int Look_Up(const std::string& group_symbol) {
    std::string field = group_symbol;
    // Pads short symbols and cuts long ones to the fixed field. "P 21/C      xxxxxxxx" is 20
    // characters long and its first 12 are "P 21/C" plus six blanks, so it finds the row "P 21/C".
    field.resize(20, ' ');
    if (field.find_first_not_of(' ') == std::string::npos) return 0;
    std::string head = field.substr(0, 12);
    for (int k = 1; k <= Num_Wyckoff_Rows; ++k) {
        std::string key = Row(k).HM_Symbol;
        // Padding makes this a comparison of the whole key and not of a prefix: "R 3" followed by
        // nine blanks differs from "R 3:R" followed by seven.
        key.resize(12, ' ');
        if (key == head) return k;
    }
    return 0;
}

// Look_Up for keys that must exist. A miss is recorded with EXPECT, since ASSERT cannot be used in
// a function that returns a value, and 0 is still returned; callers that go on to Row check for it
// first.
int Row_Of(const std::string& key) {
    int k = Look_Up(key);
    EXPECT_NE(k, 0) << key;
    return k;
}

// Empty items between two separators are kept, but a separator at the end adds no empty item, and
// an empty string gives an empty vector. Callers therefore check the number of fields before
// indexing.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(s);
    while (std::getline(in, item, sep)) out.push_back(item);
    return out;
}

// Strips blanks only, not tabs; a string of nothing but blanks becomes empty.
std::string Trim(const std::string& s) {
    auto b = s.find_first_not_of(' ');
    auto e = s.find_last_not_of(' ');
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// Pins the size of the table and how the slots are filled, so that a lost or doubled
// representative shows up in the totals.
TEST_F(WyckoffTable, CountsAndSlots) {
    ASSERT_EQ(Wyckoff_Orbits_Table.size(), 273u);
    int total = 0, full = 0, empty = 0;
    std::set<std::string> distinct;
    for (int k = 1; k <= 273; ++k) {
        const auto& r = Row(k);
        ASSERT_GE(r.Num_Orbits, 0);
        ASSERT_LE(r.Num_Orbits, 26);
        for (int j = 0; j < 26; ++j) {
            const std::string& s = r.Orbit_Representatives[static_cast<std::size_t>(j)];
            // Tests both directions at once: slots below Num_Orbits hold text and slots from there
            // on are empty, so the letters of a row have no gaps.
            EXPECT_EQ(s.empty(), j >= r.Num_Orbits) << r.HM_Symbol << " slot " << j + 1;
            EXPECT_LE(s.size(), Wyckoff_Representative_Length);
            if (!s.empty()) distinct.insert(s);
        }
        total += r.Num_Orbits;
        if (r.Num_Orbits == 26) {
            ++full;
            // Together with the count of full rows below, this shows that P M M M is the one row
            // using all 26 slots.
            EXPECT_EQ(r.HM_Symbol, "P M M M");
        }
        if (r.Num_Orbits == 0) ++empty;
    }
    EXPECT_EQ(total, 1783);
    EXPECT_EQ(full, 1);
    // These are the 13 keys that TellingPositions lists with a count of 0, from "P 1" to "P 65".
    EXPECT_EQ(empty, 13);
    // The listed rows name 150 different texts; the carried-over rows of origin choice 1
    // and rhombohedral axes add points that ITA's own first triplets avoid.
    EXPECT_GE(distinct.size(), 150u);
}

TEST_F(WyckoffTable, KeysFollowTheirGrammar) {
    // Axis symbols allowed after the lattice letter. They are upper case because the look-up
    // compares characters exactly.
    const std::set<std::string> parts = {
        "1", "2", "21", "3", "31", "32", "4", "41", "42", "43", "6", "61", "62", "63", "64", "65",
        "-1", "-3", "-4", "-6", "M", "A", "B", "C", "D", "N", "2/M", "2/C", "2/N", "2/A", "21/M",
        "21/C", "21/N", "21/A", "4/M", "4/N", "41/A", "42/M", "42/N", "6/M", "63/M"};
    std::set<std::string> keys;
    std::map<int, int> by_parts;
    int origin1 = 0, rhombohedral = 0, twelve = 0;
    for (int k = 1; k <= 273; ++k) {
        std::string key = Row(k).HM_Symbol;
        // Look_Up returns the first match, so a second row with the same key could never be
        // reached.
        EXPECT_TRUE(keys.insert(key).second) << "duplicate " << key;
        ASSERT_GE(key.size(), 3u);
        // Look_Up compares 12 characters, so a longer key would be cut and could coincide with
        // another one.
        ASSERT_LE(key.size(), 12u);
        if (key.size() == 12) ++twelve;
        std::string body = key;
        // The setting suffix is removed before splitting, as it is attached to the last word: "P N
        // N N:1" becomes "P N N N", which has three parts after the lattice letter.
        if (key.ends_with(":1")) { ++origin1; body = key.substr(0, key.size() - 2); }
        if (key.ends_with(":R")) { ++rhombohedral; body = key.substr(0, key.size() - 2); }
        auto words = Split(body, ' ');
        ASSERT_GE(words.size(), 2u) << key;
        // find would also accept a run of letters such as "AC", or an empty word; the size test on
        // the next line excludes both.
        EXPECT_NE(std::string("PACIFR").find(words[0]), std::string::npos) << key;
        EXPECT_EQ(words[0].size(), 1u) << key;
        for (std::size_t w = 1; w < words.size(); ++w) EXPECT_TRUE(parts.count(words[w])) << key;
        ++by_parts[static_cast<int>(words.size()) - 1];
    }
    // The three counts add up to 61 + 24 + 188 = 273, so no key has a different number of parts.
    EXPECT_EQ(by_parts[1], 61);
    EXPECT_EQ(by_parts[2], 24);
    EXPECT_EQ(by_parts[3], 188);
    EXPECT_EQ(origin1, 24);
    EXPECT_EQ(rhombohedral, 7);
    // One of these is "I 41/A C D:1", which fills the 12 compared characters exactly.
    EXPECT_EQ(twelve, 6);
}

// Every key is a symbol of the settings table, so a group built from it finds its row.
TEST_F(WyckoffTable, EveryKeyIsATabulatedSetting) {
    // The fixture looks after the Wyckoff table alone, so this test fills and releases the
    // settings table itself.
    Fill_Group_Settings_Table();
    ASSERT_EQ(SPGR_INFO.size(), 612u);
    std::set<std::string> keys;
    for (int k = 1; k <= 273; ++k) keys.insert(Row(k).HM_Symbol);
    int without_row = 0;
    std::set<std::string> found;
    for (const auto& s : SPGR_INFO) {
        if (keys.count(s.HM_Symbol)) found.insert(s.HM_Symbol);
        else ++without_row;
    }
    // 273 keys found and 339 settings without a row make up the 612 settings, so each key also
    // matches exactly one setting.
    EXPECT_EQ(found.size(), 273u);
    EXPECT_EQ(without_row, 339);
    Free_Group_Settings_Table();
}

// Keys in row order and every row given in full, from the transcription of the listing.
TEST_F(WyckoffTable, KeysAndListedRowsAsTranscribed) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/wyckoff_given.tsv");
    ASSERT_TRUE(in);
    std::string line;
    int rows = 0, listed = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // Tab-separated columns: row number, key, "yes" for a row listed in full, and the
        // representatives separated by blanks. The last column may be absent, hence the test for
        // three fields only.
        auto f = Split(line, '\t');
        ASSERT_GE(f.size(), 3u);
        int k = std::stoi(f[0]);
        ++rows;
        EXPECT_EQ(Row(k).HM_Symbol, f[1]) << "row " << k;
        // For the other rows the transcription vouches for the key alone.
        if (f[2] != "yes") continue;
        ++listed;
        std::vector<std::string> reps;
        // A listed row without special positions leaves reps empty, which must equal the empty
        // result of Representatives.
        if (f.size() > 3 && !f[3].empty()) reps = Split(f[3], ' ');
        EXPECT_EQ(Representatives(k), reps) << f[1];
    }
    EXPECT_EQ(rows, 273);
    EXPECT_EQ(listed, 55);
}

// Facts stated with the rows, written out here on their own.
TEST_F(WyckoffTable, TellingPositions) {
    // Letters are numbered from 1 here: letter 5 is Wyckoff letter e and stands in slot 4.
    struct Case { const char* key; int letter; const char* text; };
    const Case cases[] = {
        {"P N N N", 5, "1/2,1/2,1/2"}, {"P N N N", 6, "0,0,0"},
        {"C C C A", 2, "0,1/4,3/4"},   {"A 2/N", 3, "1/2,1/4,3/4"}, {"A 2/N", 4, "0,1/4,1/4"},
        {"A 2/N", 5, "3/4,y,3/4"},     {"P 21/N", 2, "1/2,0,0"}, {"P 21/N", 4, "0,0,1/2"},
        {"I 2/M", 3, "1/2,1/2,0"},     {"I 2/M", 4, "1/2,0,0"},
        {"P 4/N N C", 4, "1/4,3/4,0"}, {"P 4/N", 4, "0,0,0"}, {"I 41/A", 3, "0,0,0"},
        {"P 64 2 2", 4, "1/2,0,1/2"},  {"F 4 3 2", 7, "0,y,y"}, {"F 4 3 2", 8, "1/2,y,y"},
        {"F 4 3 2", 9, "x,1/4,1/4"},     {"P 6 2 2", 12, "x,-x,0"}, {"P 6 2 2", 13, "x,-x,1/2"},
        {"I 41 2 2", 5, "-x,x,0"},     {"R 3:R", 1, "x,x,x"}, {"R -3:R", 3, "x,x,x"},
        {"P N -3 N", 2, "3/4,1/4,1/4"}, {"F D -3 C", 4, "7/8,1/8,1/8"},
    };
    for (const auto& c : cases) {
        int k = Row_Of(c.key);
        ASSERT_NE(k, 0);
        // Guards the slot access below; a letter beyond the count would name an unused slot or run
        // past the array.
        ASSERT_LE(c.letter, Row(k).Num_Orbits) << c.key;
        EXPECT_EQ(Row(k).Orbit_Representatives[static_cast<std::size_t>(c.letter - 1)], c.text) << c.key;
    }
    // The counts leave out the general position, which is why "P 1" has 0.
    struct Count { const char* key; int count; };
    const Count counts[] = {
        {"P 1", 0}, {"P 21", 0}, {"P C", 0}, {"C C", 0}, {"P 21 21 21", 0}, {"P C A 21", 0},
        {"P N A 21", 0}, {"P 41", 0}, {"P 43", 0}, {"P 31", 0}, {"P 32", 0}, {"P 61", 0},
        {"P 65", 0}, {"P 21 3", 1}, {"P M -3 M", 13}, {"P 4/M M M", 20}, {"P B C A", 2},
        {"P C C M", 17}, {"C M M M", 17}, {"P 64 2 2", 10}, {"C C C A", 8}, {"P 4/N N C", 10},
        {"P -4 21 C", 4}, {"I -4 2 D", 4},
    };
    for (const auto& c : counts) {
        int k = Row_Of(c.key);
        ASSERT_NE(k, 0);
        EXPECT_EQ(Row(k).Num_Orbits, c.count) << c.key;
    }
    // No tetragonal row has more than "P 4/M M M", and every tetragonal row but P 41 and
    // P 43 has a special position.
    for (int k = 92; k <= 172; ++k) {
        // Rows 92 to 172 are the tetragonal ones; RowOrderFollowsTheGroupNumbers pins row 172 as
        // "I 41/A C D".
        EXPECT_LE(Row(k).Num_Orbits, 20);
        if (Row(k).HM_Symbol != "P 41" && Row(k).HM_Symbol != "P 43") {
            EXPECT_GT(Row(k).Num_Orbits, 0) << Row(k).HM_Symbol;
        }
    }
}

// The written form: the operator writer's, and only the components and shapes the
// rows use.
TEST_F(WyckoffTable, RepresentativesInTheWrittenForm) {
    // Fractions appear in lowest terms and between 0 and 1, so a constant has a single spelling
    // and texts can be compared as strings.
    const std::set<std::string> constants = {"0", "1/2", "1/3", "2/3", "1/4", "3/4", "1/6",
                                             "5/6", "1/8", "3/8", "5/8", "7/8"};
    const std::set<std::string> first = {"x", "-x"};
    const std::set<std::string> second = {"y", "x", "-x", "2x", "x+1/2", "x+1/4", "-x+1/2"};
    const std::set<std::string> third = {"z", "x", "y", "-y", "y+1/2", "y+1/4", "-y+1/2", "-y+1/4"};
    const std::set<std::string> shapes = {
        "c,c,c", "x,c,c", "c,y,c", "c,c,z", "x,x,x", "x,x,c", "x,-x,c", "-x,x,c", "x,x+c,c",
        "x,-x+c,c", "x,2x,c", "c,y,y", "c,y,-y", "c,y,y+c", "c,y,-y+c", "x,y,c", "x,c,z",
        "c,y,z", "x,x,z", "x,-x,z", "x,x+c,z", "x,2x,z"};
    for (int k = 1; k <= 273; ++k) {
        for (const auto& text : Representatives(k)) {
            SCOPED_TRACE(Row(k).HM_Symbol + " " + text);
            EXPECT_GE(text.size(), 5u);
            // The shortest form is like "0,0,0" with 5 characters; "x,-x+1/2,1/4" reaches 12.
            EXPECT_LE(text.size(), 12u);
            EXPECT_EQ(text.find(' '), std::string::npos);
            auto comps = Split(text, ',');
            ASSERT_EQ(comps.size(), 3u);
            // Indexed by component, since the permitted terms differ: "2x" may stand second but
            // not first or third.
            const std::set<std::string>* allowed[] = {&first, &second, &third};
            std::string shape;
            for (int i = 0; i < 3; ++i) {
                const std::string& c = comps[static_cast<std::size_t>(i)];
                EXPECT_TRUE(constants.count(c) || allowed[i]->count(c)) << "component " << c;
                // Reduces the component to its form by writing c for a constant or an added
                // offset. "x,-x+1/2,1/4" gives "x", "-x+c" and "c", which join to the shape
                // "x,-x+c,c".
                std::string s = c;
                if (constants.count(c)) s = "c";
                else if (auto p = c.find_last_of("+"); p != std::string::npos && p > 0) s = c.substr(0, p) + "+c";
                shape += (i ? "," : "") + s;
            }
            // Catches combinations whose components are each permitted but which no row uses:
            // "x,y,y" passes the component test and fails here.
            EXPECT_TRUE(shapes.count(shape)) << shape;
            ASSERT_TRUE(triplet_test::Parse(text).has_value());
        }
    }
}

// Rules of letter order stated with the tetragonal rows.
TEST_F(WyckoffTable, TetragonalOriginChoiceOneDiagonals) {
    for (int k = 92; k <= 172; ++k) {
        // The leading comma in the search limits it to the second and third components, so a
        // diagonal written "-x,x,0" passes while "x,-x,0" does not.
        if (!Row(k).HM_Symbol.ends_with(":1")) continue;
        for (const auto& text : Representatives(k))
            EXPECT_EQ(text.find(",-x"), std::string::npos) << Row(k).HM_Symbol << " " << text;
    }
}

// Orbit of each representative under the setting's operators, counted at a generic value
// of its free parameters, against the multiplicity of its letter (from the packages).
TEST_F(WyckoffTable, EveryRepresentativeGivesTheMultiplicityOfItsLetter) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/wyckoff_check.txt");
    ASSERT_TRUE(in);
    std::string line;
    int rows = 0, checked = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // A block starts with a header "row number | key | number of operators | multiplicities",
        // followed by one line for each operator. The inner loop reads those lines, so the outer
        // loop should next meet another header, a comment or a blank line.
        ASSERT_EQ(line.rfind("row ", 0), 0u) << line;
        auto f = Split(line, '|');
        ASSERT_EQ(f.size(), 4u);
        int k = std::stoi(Trim(f[0]).substr(4));
        std::string key = Trim(f[1]);
        int nops = std::stoi(Trim(f[2]));
        std::vector<int> mult;
        // Split keeps the empty items between repeated blanks, and stoi would throw on them.
        for (const auto& m : Split(Trim(f[3]), ' '))
            if (!m.empty()) mult.push_back(std::stoi(m));
        // An operator is nine integers of the rotation, row by row, then three translations in
        // units of 1/24, which keeps thirds, quarters, sixths and eighths exact: 12 means 1/2 and
        // 8 means 1/3.
        struct Op { int r[3][3]; int t[3]; };
        std::vector<Op> ops(static_cast<std::size_t>(nops));
        for (auto& op : ops) {
            std::getline(in, line);
            std::istringstream s(line);
            for (auto& row : op.r) for (int& v : row) s >> v;
            for (int& v : op.t) s >> v;
            // A line with too few numbers, or a file that ends inside a block, leaves the stream
            // failed and stops the test here.
            ASSERT_TRUE(s) << key;
        }
        ++rows;
        ASSERT_EQ(Row(k).HM_Symbol, key);
        ASSERT_EQ(Row(k).Num_Orbits, static_cast<int>(mult.size())) << key;
        // Values without a simple relation to each other or to the tabulated fractions. With x =
        // 1/4, for example, x and -x+1/2 would coincide and the orbit would come out too small.
        const double generic[3] = {0.12345678, 0.27182818, 0.31415926};
        for (int j = 0; j < Row(k).Num_Orbits; ++j) {
            const std::string& text = Row(k).Orbit_Representatives[static_cast<std::size_t>(j)];
            auto a = triplet_test::Parse(text);
            ASSERT_TRUE(a.has_value()) << text;
            double p[3];
            for (int i = 0; i < 3; ++i) {
                // Evaluates the representative at the generic point: "x,-x+1/2,1/4" gives
                // 0.12345678, 0.37654322 and 0.25.
                p[i] = a->t[static_cast<std::size_t>(i)];
                for (int c = 0; c < 3; ++c) p[i] += a->m[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)] * generic[c];
            }
            std::vector<std::array<double, 3>> orbit;
            for (const auto& op : ops) {
                std::array<double, 3> q;
                for (int i = 0; i < 3; ++i) {
                    double v = op.t[i] / 24.0;
                    for (int c = 0; c < 3; ++c) v += op.r[i][c] * p[c];
                    // Brings the coordinate into one cell, so that points differing by a lattice
                    // translation count once; -0.25 becomes 0.75.
                    q[static_cast<std::size_t>(i)] = v - std::floor(v);
                }
                // Compares on a circle, because rounding can put a coordinate just below 1 in one
                // image and at 0 in another. For 0.99999999 and 0 the difference is nearly 1, but
                // 1 - d is 1e-8, so they are the same point.
                auto same = [&](const std::array<double, 3>& o) {
                    for (int i = 0; i < 3; ++i) {
                        double d = std::fabs(o[static_cast<std::size_t>(i)] - q[static_cast<std::size_t>(i)]);
                        if (std::min(d, 1.0 - d) > 1e-7) return false;
                    }
                    return true;
                };
                // Only new points are kept, so the size of the orbit is the multiplicity. Under
                // x,y,z and -x,-y,-z the point 0,0,0 gives 1 and a generic point gives 2.
                if (std::none_of(orbit.begin(), orbit.end(), same)) orbit.push_back(q);
            }
            EXPECT_EQ(static_cast<int>(orbit.size()), mult[static_cast<std::size_t>(j)])
                << key << " letter " << static_cast<char>('a' + j) << " " << text;
            ++checked;
        }
    }
    EXPECT_EQ(rows, 273);
    // Equals the total of CountsAndSlots, so no filled slot was passed over.
    EXPECT_EQ(checked, 1783);
}

// Every representative in the slot of the letter that spglib gives it in the row's setting
// (a second reading of ITA's letters, apart from the listing the table is generated from).
TEST_F(WyckoffTable, EveryRepresentativeStandsAtItsSpglibLetter) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/wyckoff_spglib_letters.txt");
    ASSERT_TRUE(in);
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto f = Split(line, '|');
        // Rows are found by key here, not by number, so this test does not depend on the row
        // order. The remaining fields each hold a representative and its letter, separated by a
        // blank.
        const int k = Row_Of(f[0]);
        ASSERT_NE(k, 0) << f[0];
        ++rows;
        EXPECT_EQ(Row(k).Num_Orbits, static_cast<int>(f.size()) - 1) << f[0];
        for (std::size_t i = 1; i < f.size(); ++i) {
            const auto item = Split(f[i], ' ');
            ASSERT_EQ(item.size(), 2u) << f[i];
            // Letter a is slot 0, so the text must stand in the right slot and not merely
            // somewhere in the row.
            const int slot = item[1][0] - 'a';
            ASSERT_LT(slot, Row(k).Num_Orbits) << f[0] << " " << f[i];
            EXPECT_EQ(Row(k).Orbit_Representatives[static_cast<std::size_t>(slot)], item[0])
                << f[0] << ": spglib gives " << item[0] << " the letter " << item[1];
        }
    }
    EXPECT_EQ(rows, Num_Wyckoff_Rows);
}

// An empty key in the cases means that no row may be found. "P 21/c" is among these, since letter
// case counts.
TEST_F(WyckoffTable, LookUpByTheFirstTwelveCharacters) {
    struct Case { const char* symbol; const char* key; };
    const Case cases[] = {
        {"R 3", "R 3"}, {"R 3:R", "R 3:R"}, {"R -3", "R -3"}, {"R -3:R", "R -3:R"},
        {"P N N N", "P N N N"}, {"P N N N:1", "P N N N:1"}, {"P 21/C", "P 21/C"},
        {"P 21/C      xxxxxxxx", "P 21/C"}, {"I 41/A C D:1", "I 41/A C D:1"},
        {"P M -3", "P M -3"}, {"F M -3 M", "F M -3 M"}, {"I A -3 D", "I A -3 D"},
        // Not keys: full and other-axis symbols, centred triclinic, other cell choices,
        // double cells, older cubic symbols, lower case, blank.
        {"P 1 2 1", ""}, {"P 1 1 2", ""}, {"C -1", ""}, {"P N", ""}, {"P A", ""},
        {"P 21 2 2", ""}, {"B M M 2", ""}, {"C C C B:1", ""}, {"C 4 2 21", ""},
        {"C -4 B 2", ""}, {"F -4 D 2", ""}, {"F 4/M M M", ""}, {"P M 3", ""},
        {"F M 3 M", ""}, {"I A 3 D", ""}, {"P 21/c", ""}, {"", ""}, {"   ", ""},
    };
    for (const auto& c : cases) {
        int k = Look_Up(c.symbol);
        if (*c.key == '\0') {
            EXPECT_EQ(k, 0) << c.symbol;
        } else {
            ASSERT_NE(k, 0) << c.symbol;
            EXPECT_EQ(Row(k).HM_Symbol, c.key);
        }
    }
    // Neighbouring keys that share a beginning must give their own rows, not the first one that
    // starts alike.
    EXPECT_EQ(Look_Up("R 3"), 176);
    EXPECT_EQ(Look_Up("R 3:R"), 177);
    EXPECT_EQ(Look_Up("P N N N:1"), 60);
    EXPECT_EQ(Look_Up("P N N N"), 61);
}

// Pins the row numbers that other tests rely on, such as the tetragonal range ending at 172.
TEST_F(WyckoffTable, RowOrderFollowsTheGroupNumbers) {
    // Within a group: cell choice 1, 2, 3; origin choice 1 before 2; hexagonal before
    // rhombohedral axes.
    const std::vector<std::vector<std::string>> runs = {
        {"C 2", "A 2", "I 2"}, {"P 2/C", "P 2/N", "P 2/A"}, {"C 2/C", "A 2/N", "I 2/A"},
        {"P N N N:1", "P N N N"}, {"F D D D:1", "F D D D"}, {"I 41/A:1", "I 41/A"},
        {"R 3", "R 3:R"}, {"R -3 C", "R -3 C:R"}, {"F D -3 C:1", "F D -3 C"}};
    // Starts at the second key and requires it to stand directly after the one before, so nothing
    // can slip in between the settings of a group.
    for (const auto& run : runs)
        for (std::size_t i = 1; i < run.size(); ++i)
            EXPECT_EQ(Row_Of(run[i]), Row_Of(run[i - 1]) + 1) << run[i];
    EXPECT_EQ(Row(1).HM_Symbol, "P 1");
    EXPECT_EQ(Row(59).HM_Symbol, "P M M M");
    EXPECT_EQ(Row(172).HM_Symbol, "I 41/A C D");
    EXPECT_EQ(Row(231).HM_Symbol, "P 63/M M C");
    EXPECT_EQ(Row(273).HM_Symbol, "I A -3 D");
}

TEST_F(WyckoffTable, EveryFillRewritesEveryRow) {
    // Keeps the address of the storage, to show that a second fill writes into the same memory. It
    // is not used after the table is freed.
    const auto* storage = Wyckoff_Orbits_Table.data();
    auto before = Wyckoff_Orbits_Table;
    // Index 58 is row 59, P M M M. Its key, its count and its last slot are all spoiled, so the
    // fill has to restore each kind of field.
    Wyckoff_Orbits_Table[58].HM_Symbol = "X";
    Wyckoff_Orbits_Table[58].Num_Orbits = 3;
    Wyckoff_Orbits_Table[58].Orbit_Representatives[25] = "";
    // Row 1 is "P 1", which has no special positions. The stray text sits in an unused slot, so
    // this shows that a fill also clears slots beyond Num_Orbits.
    Wyckoff_Orbits_Table[0].Orbit_Representatives[7] = "1/2,1/2,1/2";
    Fill_Wyckoff_Orbits_Table();
    EXPECT_EQ(Wyckoff_Orbits_Table.data(), storage);  // allocated once
    ASSERT_EQ(Wyckoff_Orbits_Table.size(), before.size());
    for (std::size_t k = 0; k < before.size(); ++k) {
        EXPECT_EQ(Wyckoff_Orbits_Table[k].HM_Symbol, before[k].HM_Symbol);
        EXPECT_EQ(Wyckoff_Orbits_Table[k].Num_Orbits, before[k].Num_Orbits);
        EXPECT_EQ(Wyckoff_Orbits_Table[k].Orbit_Representatives, before[k].Orbit_Representatives);
    }
    Free_Wyckoff_Orbits_Table();
    EXPECT_TRUE(Wyckoff_Orbits_Table.empty());
    Free_Wyckoff_Orbits_Table();  // nothing to release
    EXPECT_TRUE(Wyckoff_Orbits_Table.empty());
    // Filling after a release has to allocate again, and the contents must equal those of the
    // first fill.
    Fill_Wyckoff_Orbits_Table();
    ASSERT_EQ(Wyckoff_Orbits_Table.size(), 273u);
    for (std::size_t k = 0; k < before.size(); ++k)
        EXPECT_EQ(Wyckoff_Orbits_Table[k].Orbit_Representatives, before[k].Orbit_Representatives);
    EXPECT_FALSE(Group_Symbols_Data_Error);
}

TEST_F(WyckoffTable, AllocationFailureReportsThroughTheErrorPair) {
    // Needed because a fill reuses storage that is already there and would then have no large
    // allocation to fail.
    Free_Wyckoff_Orbits_Table();
    // The limit is the size of 100 entries, well below the 273 that the table needs.
    test_support::Fail_Allocations_From = sizeof(Wyckoff_Orbits_Entry_Type) * 100;
    Fill_Wyckoff_Orbits_Table();
    // Switched off before the checks, as gtest may allocate memory of its own when it reports a
    // failure.
    test_support::Fail_Allocations_From = 0;
    EXPECT_TRUE(Group_Symbols_Data_Error);
    EXPECT_EQ(Group_Symbols_Data_Error_Message, "insufficient virtual memory");
    // A failed fill leaves the table empty rather than partly filled.
    EXPECT_TRUE(Wyckoff_Orbits_Table.empty());
    // With the error pair cleared, the same call must succeed, so a failure leaves nothing behind
    // that blocks a later fill.
    Clear_Group_Symbols_Data_Error();
    Fill_Wyckoff_Orbits_Table();
    EXPECT_FALSE(Group_Symbols_Data_Error);
    EXPECT_EQ(Wyckoff_Orbits_Table.size(), 273u);
}

}  // namespace
