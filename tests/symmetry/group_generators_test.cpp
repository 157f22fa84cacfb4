// Tests of the space-group generator table and its lookup by number or symbol.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/group_symbols_data.hpp"

namespace {

using namespace LTMD_Group_Symbols_Data;

constexpr std::size_t caller_length = 130;  // what the space-group constructor passes

class GroupGenerators : public ::testing::Test {
protected:
    void SetUp() override { Clear_Group_Symbols_Data_Error(); }
    void TearDown() override { Clear_Group_Symbols_Data_Error(); }
    static std::string lookup(std::string_view input, std::string previous = "previous contents") {
        IT_Generator_String(input, previous, caller_length);
        return previous;
    }
};

const std::string bad_symbol = " Error in the symbol or number of the space group";

TEST_F(GroupGenerators, LookupByNumberAndSymbol) {
    struct Case { const char* input; const char* generators; };
    const Case cases[] = {
        {"14", " -x,y+1/2,-z+1/2; -x,-y,-z"},
        {" 14 ", " -x,y+1/2,-z+1/2; -x,-y,-z"},
        {"+14", " -x,y+1/2,-z+1/2; -x,-y,-z"},
        {"0014", " -x,y+1/2,-z+1/2; -x,-y,-z"},
        {"P 21/c", " -x,y+1/2,-z+1/2; -x,-y,-z"},
        {"p 21/c", " -x,y+1/2,-z+1/2; -x,-y,-z"},
        {"P 21/C", " -x,y+1/2,-z+1/2; -x,-y,-z"},
        {"P 21/c              ", " -x,y+1/2,-z+1/2; -x,-y,-z"},  // trailing blanks do not matter
        {"1", " x,y,z"},
        {"R 3", " x+1/3,y+2/3,z+2/3; -y,x-y,z"},
        {"P 21 21 21", " -x+1/2,-y,z+1/2; -x,y+1/2,-z+1/2"},
        {"p 42/M M C", " -x,-y,z; -y,x,z+1/2; -x,y,-z; -x,-y,-z"},
        {"227", " x+1/2,y+1/2,z; x+1/2,y,z+1/2;-x+3/4,-y+1/4,z+1/2;-x+1/4,y+1/2,-z+3/4;z,x,y;"
                "y+3/4,x+1/4,-z+1/2;-x,-y,-z"},
        {"F d -3 c", " x+1/2,y+1/2,z; x+1/2,y,z+1/2;-x+1/4,-y+3/4,z+1/2;-x+3/4,y+1/2,-z+1/4;z,x,y;"
                     "y+3/4,x+1/4,-z;-x,-y,-z"},
        {"230", " x+1/2,y+1/2,z+1/2; -x+1/2,-y,z+1/2; -x,y+1/2,-z+1/2; z,x,y; y+3/4,x+1/4,-z+1/4; -x,-y,-z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("input '") + c.input + "'");
        Set_Group_Symbols_Data_Error(" stale");
        EXPECT_EQ(lookup(c.input), c.generators);
        EXPECT_FALSE(Group_Symbols_Data_Error);
        EXPECT_EQ(Group_Symbols_Data_Error_Message, " stale");  // a success keeps the old message
    }
    EXPECT_TRUE(Generator_Table_Loaded);
}

TEST_F(GroupGenerators, NumbersOutOfRangeGiveTheListOfGroupOne) {
    for (const char* input : {"0", "-3", "231", "99999"}) {
        SCOPED_TRACE(input);
        Clear_Group_Symbols_Data_Error();
        EXPECT_EQ(lookup(input), " x,y,z");
        EXPECT_TRUE(Group_Symbols_Data_Error);
        EXPECT_EQ(Group_Symbols_Data_Error_Message, bad_symbol);
    }
}

TEST_F(GroupGenerators, UnknownSymbolsLeaveTheOutputUnchanged) {
    // Without its blank, after a leading blank, a blank or empty text, an item that is no
    // integer, a number too large for 4 bytes.
    // A text that only begins a symbol ("P 2/" of P 2/m, "F" of F 2 2 2) names none, nor one
    // that goes on past a symbol: an origin-choice suffix (origin choice 1 is not the table's
    // choice 2), other characters, in the 20 characters the constructor and modalis pass.
    // A text that only begins with a number is no number: a fraction, a point-group or Laue
    // symbol, a number followed by a slash, a comma, another number or a symbol.
    for (const char* input : {"1/2", "2/m", "6/mmm", "62 1", "14/", "14,15", "14 P 21/c", "+", "- 5", "P21/c", " P 21/c", "", "    ", "X 1", "14.0", "1e2", "99999999999", ",14", "P 2/", "F",
                              "P -", "p 21/", "I 41/a m d:1", "P 42/n b c:1", "P 42/m m cX", "P 21/c x",
                              "F d -3 m:1          ", "P 21 21 21x", "P 4/n:1"}) {
        SCOPED_TRACE(std::string("input '") + input + "'");
        Clear_Group_Symbols_Data_Error();
        EXPECT_EQ(lookup(input), "previous contents");
        EXPECT_TRUE(Group_Symbols_Data_Error);
        EXPECT_EQ(Group_Symbols_Data_Error_Message, bad_symbol);
    }
    // The next successful call clears the flag.
    EXPECT_EQ(lookup("2"), " -x,-y,-z");
    EXPECT_FALSE(Group_Symbols_Data_Error);
}

TEST_F(GroupGenerators, OutputIsCutOrPaddedToItsLength) {
    std::string out;
    IT_Generator_String("14", out, 5);
    EXPECT_EQ(out, " -x,y");
    IT_Generator_String("14", out, 200);
    EXPECT_EQ(out, " -x,y+1/2,-z+1/2; -x,-y,-z");
    IT_Generator_String("14", out, 0);
    EXPECT_EQ(out, "");
    EXPECT_FALSE(Group_Symbols_Data_Error);
}

TEST_F(GroupGenerators, TableLayout) {
    Fill_Space_Group_Generator_Table();
    std::size_t longest = 0;
    for (int n = 1; n <= Num_Generator_Entries; ++n) {
        const std::string& e = Space_Group_Generator_Table[static_cast<std::size_t>(n - 1)];
        SCOPED_TRACE("entry " + std::to_string(n) + ": " + e);
        ASSERT_GT(e.size(), 12u);
        EXPECT_LE(e.size(), Generator_Entry_Length);
        EXPECT_EQ(e.substr(10, 2), ": ");
        EXPECT_NE(e[0], ' ');
        EXPECT_NE(e.back(), ' ');
        // Only rows 227 and 228 separate operators by ";" alone.
        bool bare = false;
        for (std::size_t k = 0; k + 1 < e.size(); ++k) bare = bare || (e[k] == ';' && e[k + 1] != ' ');
        EXPECT_EQ(bare, n == 227 || n == 228);
        longest = std::max(longest, e.size() - 12);
    }
    EXPECT_EQ(longest, 102u);  // row 227
    EXPECT_EQ(Space_Group_Generator_Table[0], "P 1       : x,y,z");
    EXPECT_EQ(Space_Group_Generator_Table[19 - 1].substr(0, 10), "P 21 21 21");
}

TEST_F(GroupGenerators, SecondCallGivesTheSameResultWithoutRefilling) {
    const std::string first = lookup("R 3");
    Space_Group_Generator_Table[145].clear();  // entry 146 ("R 3") changed behind the lookup's back
    Space_Group_Generator_Table[145] = "R 3       : marker";
    EXPECT_EQ(lookup("146"), " marker");      // the table is not filled again
    Fill_Space_Group_Generator_Table();
    EXPECT_EQ(lookup("R 3"), first);
}

// Independent check of every list: the group the generators close to equals the group
// of the standard setting's Hall symbol (operators from spglib's database in the fixture).
struct Operator {
    std::array<int, 9> r{};
    std::array<int, 3> t{};  // 24ths, reduced into [0, 24)
    auto operator<=>(const Operator&) const = default;
};

Operator compose(const Operator& a, const Operator& b) {
    Operator c;
    for (int i = 0; i < 3; ++i) {
        int t = a.t[static_cast<std::size_t>(i)];
        for (int j = 0; j < 3; ++j) {
            int s = 0;
            for (int k = 0; k < 3; ++k) s += a.r[static_cast<std::size_t>(3 * i + k)] * b.r[static_cast<std::size_t>(3 * k + j)];
            c.r[static_cast<std::size_t>(3 * i + j)] = s;
            t += a.r[static_cast<std::size_t>(3 * i + j)] * b.t[static_cast<std::size_t>(j)];
        }
        c.t[static_cast<std::size_t>(i)] = ((t % 24) + 24) % 24;
    }
    return c;
}

// "-x+1/2,y-x,z+3/4" -> rotation rows and translation in 24ths.
Operator parse_triplet(const std::string& text) {
    Operator op;
    std::istringstream in(text);
    std::string part;
    for (int i = 0; i < 3 && std::getline(in, part, ','); ++i) {
        std::size_t k = 0;
        while (k < part.size()) {
            int sign = 1;
            while (k < part.size() && (part[k] == '+' || part[k] == '-' || part[k] == ' ')) {
                if (part[k] == '-') sign = -sign;
                ++k;
            }
            if (k >= part.size()) break;
            char c = part[k];
            if (c == 'x' || c == 'y' || c == 'z') {
                op.r[static_cast<std::size_t>(3 * i + (c - 'x'))] += sign;
                ++k;
            } else {
                std::size_t used = 0;
                int num = std::stoi(part.substr(k), &used);
                k += used;
                int den = 1;
                if (k < part.size() && part[k] == '/') {
                    den = std::stoi(part.substr(k + 1), &used);
                    k += 1 + used;
                }
                op.t[static_cast<std::size_t>(i)] += sign * num * 24 / den;
            }
        }
        op.t[static_cast<std::size_t>(i)] = ((op.t[static_cast<std::size_t>(i)] % 24) + 24) % 24;
    }
    return op;
}

std::set<Operator> closure(const std::vector<Operator>& generators) {
    Operator identity;
    identity.r = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::set<Operator> group{identity};
    std::vector<Operator> todo{identity};
    while (!todo.empty()) {
        Operator a = todo.back();
        todo.pop_back();
        for (const Operator& g : generators) {
            Operator c = compose(a, g);
            if (group.insert(c).second) todo.push_back(c);
        }
        if (group.size() > 400) break;  // not a space group modulo lattice translations
    }
    return group;
}

std::map<std::string, std::set<Operator>> hall_groups() {
    std::map<std::string, std::set<Operator>> groups;
    std::ifstream in(REFINORA_TEST_DATA "/hall_operators.txt");
    std::string current;
    std::vector<std::array<int, 3>> centring;
    std::vector<Operator> ops;
    auto flush = [&] {
        if (current.empty()) return;
        std::set<Operator>& g = groups[current];
        for (const Operator& op : ops) {
            g.insert(op);
            for (const auto& c : centring) {
                Operator s = op;
                for (std::size_t i = 0; i < 3; ++i) s.t[i] = (s.t[i] + c[i]) % 24;
                g.insert(s);
            }
        }
    };
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream values(line.substr(2));
        if (line[0] == 'G') {
            flush();
            current = line.substr(2);
            centring.clear();
            ops.clear();
        } else if (line[0] == 'L') {
            std::array<int, 3> c{};
            values >> c[0] >> c[1] >> c[2];
            centring.push_back(c);
        } else if (line[0] == 'O') {
            Operator op;
            for (int& v : op.r) values >> v;
            for (int& v : op.t) values >> v;
            ops.push_back(op);
        }
    }
    flush();
    return groups;
}

TEST_F(GroupGenerators, EveryListGeneratesTheStandardSetting) {
    const auto groups = hall_groups();
    ASSERT_FALSE(groups.empty()) << "missing hall_operators.txt";
    Fill_Group_Settings_Table();
    for (int n = 1; n <= Num_Generator_Entries; ++n) {
        // The standard setting: the first tabulated row of the type, passing over origin choice 1.
        int k = 0;
        while (SPGR_INFO[static_cast<std::size_t>(k)].IT_Number != n) ++k;
        if (SPGR_INFO[static_cast<std::size_t>(k)].HM_Symbol.ends_with(":1")) ++k;
        const std::string& hall = SPGR_INFO[static_cast<std::size_t>(k)].Hall_Symbol;
        SCOPED_TRACE("group " + std::to_string(n) + ", Hall symbol " + hall);

        std::string list;
        IT_Generator_String(std::to_string(n), list, caller_length);
        ASSERT_FALSE(Group_Symbols_Data_Error);
        std::vector<Operator> generators;
        std::istringstream in(list);
        for (std::string op; std::getline(in, op, ';');) generators.push_back(parse_triplet(op));
        EXPECT_TRUE(closure(generators) == groups.at(hall));
    }
    Free_Group_Settings_Table();
}

}  // namespace
