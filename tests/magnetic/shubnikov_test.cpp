// Tests of the Shubnikov group from a primed symbol and of its report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/magnetic/shubnikov.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace {

using namespace LTMD_Magnetic_Symmetry;
namespace SG = LTMD_Space_Group_Operations;

class Shubnikov : public ::testing::Test {
protected:
    void SetUp() override { SG::Clear_Space_Group_Error(); }
    void TearDown() override { SG::Clear_Space_Group_Error(); }
};

std::vector<int> primed_operators(const Shubnikov_Group_Record& g) {
    std::vector<int> primed;
    for (int i = 0; i < SG::Max_Operators; ++i) {
        EXPECT_TRUE(g.Time_Inversion[std::size_t(i)] == 1 || g.Time_Inversion[std::size_t(i)] == -1);
        if (g.Time_Inversion[std::size_t(i)] == -1) primed.push_back(i + 1);
    }
    return primed;
}

// Operator numbers (1-based) of the primed operators, worked out by hand: the primed elements
// and the products the group makes of them with the unprimed ones.
TEST_F(Shubnikov, PrimesSpreadToTheProductsOfTheGroup) {
    struct Case {
        const char* symbol;
        const char* hm;  // Hermann-Mauguin symbol of the unprimed group
        std::vector<int> primed;
    } cases[] = {
        {"P 2 2 2", "P 2 2 2", {}},
        {"P -1'", "P -1", {2}},               // the inversion
        {"P 2'/m", "P 2/m", {2, 3}},          // 2 0,y,0 and -1 = 2 m; the mirror keeps +1
        {"P 2/m'", "P 2/m", {3, 4}},          // m x,0,z and -1
        {"P 2'/m'", "P 2/m", {2, 4}},         // the inversion 2' m' keeps +1
        {"P 1 1 2'/m", "P 1 1 2/m", {2, 3}},  // the full symbol, unique axis c
        {"P 4'", "P 4", {2, 4}},              // 4+ and 4- = (4+)^3; 2 = (4+)^2 keeps +1
        {"P 2' 2' 2", "P 2 2 2", {2, 3}},     // 2 along x, 2 along y
        {"  P 4/M M' M'", "P 4/m m m", {5, 6, 7, 8, 13, 14, 15, 16}},  // leading blanks, case
        {"P' 2 2 2", "P 2 2 2", {}},          // a prime in the lattice part designates nothing
        {"Pc 2 2 2", "P 2 2 2", {}},          // the lattice part is its first letter alone
    };
    for (const auto& c : cases) {
        Shubnikov_Group_Record g;
        g.Time_Inversion.fill(7);
        Magnetic_Structure_Record s;
        s.Model_Name = "old";
        s.Num_Kvectors = 3;
        Shubnikov_Group_From_Symbol(c.symbol, g, s);
        EXPECT_FALSE(SG::Space_Group_Error) << c.symbol << ": " << SG::Space_Group_Error_Message;
        EXPECT_EQ(g.Space_Group.HM_Symbol, c.hm) << c.symbol;
        EXPECT_EQ(primed_operators(g), c.primed) << c.symbol;
        EXPECT_EQ(s, Magnetic_Structure_Record{}) << c.symbol;
    }
}

// Whether the signs form a magnetic group: sign(g h) = sign(g) sign(h) for every pair, the
// product found in the operator list up to a lattice translation.
bool signs_close(const Shubnikov_Group_Record& g) {
    const auto& sg = g.Space_Group;
    auto index_of = [&](const SG::Mat3<int>& r, const SG::Vec3<float>& t) {
        for (int k = 0; k < sg.Multiplicity; ++k) {
            const auto& op = sg.SYMOP[std::size_t(k)];
            if (op.Rotation != r) continue;
            bool same = true;
            for (int c = 0; c < 3; ++c) {
                const float d = op.Translation[c] - t[c];
                same = same && std::fabs(d - std::round(d)) < 1e-4f;
            }
            if (same) return k;
        }
        return -1;
    };
    for (int a = 0; a < sg.Multiplicity; ++a)
        for (int b = 0; b < sg.Multiplicity; ++b) {
            const auto& A = sg.SYMOP[std::size_t(a)];
            const auto& B = sg.SYMOP[std::size_t(b)];
            SG::Mat3<int> r{};
            SG::Vec3<float> t = A.Translation;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    for (int k = 0; k < 3; ++k) r[i][j] += A.Rotation[i][k] * B.Rotation[k][j];
                    t[i] += float(A.Rotation[i][j]) * B.Translation[j];
                }
            const int c = index_of(r, t);
            EXPECT_GE(c, 0);
            if (c < 0) return false;
            if (g.Time_Inversion[std::size_t(c)] != g.Time_Inversion[std::size_t(a)] * g.Time_Inversion[std::size_t(b)])
                return false;
        }
    return true;
}

// The signs are closed under products for every symbol that names a magnetic group; a symbol
// whose primes contradict the products of the group is refused and keeps every sign +1.
TEST_F(Shubnikov, SignsFormAGroupOrTheSymbolIsRefused) {
    for (const char* symbol : {"P -1'", "P 2'/m", "P 2/m'", "P m m m'", "P m' m' m", "P 4'", "P 4'/m m' m",
                               "P 42'/m n m'", "R -3' m", "P 63/m' m' c'", "F m' -3' m", "I a -3 d'"}) {
        SG::Clear_Space_Group_Error();
        Shubnikov_Group_Record g;
        Magnetic_Structure_Record s;
        Shubnikov_Group_From_Symbol(symbol, g, s);
        EXPECT_FALSE(SG::Space_Group_Error) << symbol << ": " << SG::Space_Group_Error_Message;
        EXPECT_FALSE(primed_operators(g).empty()) << symbol;
        EXPECT_TRUE(signs_close(g)) << symbol;
    }
    for (const char* symbol : {"P 2 2 2'", "P 4/m m' m", "P -4' 2 m", "F m' -3 m'", "P 1'", "P 21 21 21'"}) {
        SG::Clear_Space_Group_Error();
        Shubnikov_Group_Record g;
        Magnetic_Structure_Record s;
        Shubnikov_Group_From_Symbol(symbol, g, s);
        EXPECT_TRUE(SG::Space_Group_Error) << symbol;
        EXPECT_EQ(SG::Space_Group_Error_Message,
                  " The primes of the Shubnikov symbol " + std::string(symbol) + " give no magnetic group");
        EXPECT_GT(g.Space_Group.Multiplicity, 0) << symbol;
        EXPECT_TRUE(primed_operators(g).empty()) << symbol;
    }
}

struct Database_Operator {
    SG::Mat3<int> r{};
    SG::Vec3<float> t{};
    int theta = 1;
};
struct Database_Group {
    std::string symbol;
    std::vector<Database_Operator> ops;
};

float fraction(const std::string& text) {
    const auto slash = text.find('/');
    if (slash == std::string::npos) return std::stof(text);
    return std::stof(text.substr(0, slash)) / std::stof(text.substr(slash + 1));
}

// Groups from pymatgen's magnetic space-group database (committed fixture).
std::vector<Database_Group> database_groups() {
    std::vector<Database_Group> groups;
    std::ifstream in(REFINORA_TEST_DATA "/shubnikov_groups.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("group ", 0) == 0) {
            std::istringstream words(line.substr(6));
            int n = 0;
            words >> n;
            std::string symbol;
            std::getline(words >> std::ws, symbol);
            groups.push_back({symbol, {}});
        } else if (line.rfind("op ", 0) == 0 && !groups.empty()) {
            std::istringstream words(line.substr(3));
            Database_Operator op;
            for (auto& row : op.r)
                for (int& v : row) words >> v;
            for (float& v : op.t) {
                std::string f;
                words >> f;
                v = fraction(f);
            }
            words >> op.theta;
            groups.back().ops.push_back(op);
        }
    }
    return groups;
}

// Against the database: every sign agrees, operator for operator.
TEST_F(Shubnikov, AgreesWithTheMagneticGroupDatabase) {
    const auto groups = database_groups();
    ASSERT_EQ(groups.size(), 28u);  // every group of the committed file was read
    for (const auto& db : groups) {
        Shubnikov_Group_Record g;
        Magnetic_Structure_Record s;
        SG::Clear_Space_Group_Error();
        Shubnikov_Group_From_Symbol(db.symbol, g, s);
        ASSERT_FALSE(SG::Space_Group_Error) << db.symbol << ": " << SG::Space_Group_Error_Message;
        const auto& sg = g.Space_Group;
        ASSERT_EQ(sg.Multiplicity, int(db.ops.size())) << db.symbol;
        for (int i = 0; i < sg.Multiplicity; ++i) {
            const auto& op = sg.SYMOP[std::size_t(i)];
            const Database_Operator* match = nullptr;
            for (const auto& d : db.ops) {
                bool same = d.r == op.Rotation;
                for (int c = 0; c < 3 && same; ++c) {
                    const float diff = d.t[c] - op.Translation[c];
                    same = std::fabs(diff - std::round(diff)) < 1e-4f;
                }
                if (same) match = &d;
            }
            ASSERT_NE(match, nullptr) << db.symbol << " operator " << i + 1 << " " << sg.SYMOPSYMB[std::size_t(i)];
            EXPECT_EQ(g.Time_Inversion[std::size_t(i)], match->theta) << db.symbol << " operator " << i + 1;
        }
    }
}

TEST_F(Shubnikov, SymbolTextAndFailures) {
    Shubnikov_Group_Record g;
    Magnetic_Structure_Record s;
    Shubnikov_Group_From_Symbol("   P 4/M M' M", g, s);
    EXPECT_EQ(g.Symbol, "P 4/m m' m");
    Shubnikov_Group_From_Symbol("P 2 2 2 xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", g, s);
    EXPECT_EQ(g.Symbol.size(), Shubnikov_Symbol_Length);
    // A symbol the constructor cannot read: its error stays, every sign +1, no crash; a primed
    // -1 then marks nothing.
    for (const char* bad : {"Q 9 9'", "Q -1'", "", "'''''''''''''"}) {
        SG::Clear_Space_Group_Error();
        Shubnikov_Group_From_Symbol(bad, g, s);
        EXPECT_TRUE(SG::Space_Group_Error || std::string(bad).empty()) << bad;
        EXPECT_TRUE(primed_operators(g).empty()) << bad;
    }
    // More than ten primes: the further ones are dropped, so the symbol reads as P m' m m.
    SG::Clear_Space_Group_Error();
    Shubnikov_Group_From_Symbol("P m'''''''''' m' m", g, s);
    EXPECT_EQ(g.Space_Group.HM_Symbol, "P m m m");
    Shubnikov_Group_Record single;
    Shubnikov_Group_From_Symbol("P m' m m", single, s);
    EXPECT_EQ(primed_operators(g), primed_operators(single));
    EXPECT_EQ(primed_operators(g).size(), 4u);  // m x, 2 y, 2 z and the inversion
}

std::string report(const char* symbol) {
    Shubnikov_Group_Record g;
    Magnetic_Structure_Record s;
    Shubnikov_Group_From_Symbol(symbol, g, s);
    testing::internal::CaptureStdout();
    Report_Shubnikov_Group(g);
    return testing::internal::GetCapturedStdout();
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(Shubnikov, ReportLayout) {
    const auto p = lines_of(report("P -1'"));
    ASSERT_GE(p.size(), 29u);
    EXPECT_EQ(p[0], "");
    EXPECT_EQ(p[1], "");
    EXPECT_EQ(p[2], "        Information on Space Group: ");
    EXPECT_EQ(p[3], "        --------------------------- ");
    EXPECT_EQ(p[4], "");
    EXPECT_EQ(p[5], " =>       Shubnikov Symbol: P -1'" + std::string(25, ' '));
    EXPECT_EQ(p[6], " =>  Number of Space group:   2");
    EXPECT_EQ(p[7], " => Hermann-Mauguin Symbol: P -1" + std::string(16, ' '));
    EXPECT_EQ(p[11], " =>         Crystal System: Triclinic   ");
    EXPECT_EQ(p[16], " => Reduced Number of S.O.:   1");
    EXPECT_EQ(p[17], " =>   General multiplicity:   2");
    EXPECT_EQ(p[18].substr(0, 50), " =>         Centrosymmetry: Centric (-1 at origin)");
    EXPECT_EQ(p[20], " =>        Asymmetric unit:  0.000 <= x <=  0.500");
    EXPECT_EQ(p[21], std::string(28, ' ') + " 0.000 <= y <=  1.000");
    EXPECT_EQ(p[22], std::string(28, ' ') + " 0.000 <= z <=  1.000");
    EXPECT_EQ(p[23], " => Centring vectors:  0");
    EXPECT_EQ(p[24], std::string(100, ' '));
    EXPECT_EQ(p[25], "");
    EXPECT_EQ(p[26], " => List of all Symmetry Operators and Symmetry Symbols");
    EXPECT_EQ(p[27], "");
    EXPECT_EQ(p[28], " => SYMM(  1): x,y,z" + std::string(29, ' ') + "Symbol: 1");
    EXPECT_EQ(p[29], " => SYMM(  2): -x,-y,-z" + std::string(26, ' ') + "Symbol: -1 0,0,0");
    EXPECT_EQ(p.size(), 30u);

    // Two centring vectors on one line, then a blank line; no centre line at code 2.
    const auto r = lines_of(report("R -3' c"));
    std::size_t at = 0;
    while (at < r.size() && r[at].rfind(" => Centring vectors:", 0) != 0) ++at;
    ASSERT_LT(at + 2, r.size());
    EXPECT_EQ(r[at], " => Centring vectors:  2");
    EXPECT_EQ(r[at + 1], (" => Latt( 1): (2/3,1/3,1/3)" + std::string(23, ' ')) + " => Latt( 2): (1/3,2/3,2/3)" +
                             std::string(23, ' '));
    EXPECT_EQ(r[at + 2], std::string(100, ' '));
    for (const auto& line : r) EXPECT_EQ(line.find("Centre at"), std::string::npos);
    EXPECT_EQ(std::count_if(r.begin(), r.end(), [](const std::string& l) { return l.rfind(" => SYMM(", 0) == 0; }), 36);

    // One centring vector: its line alone; a centre away from the origin is printed.
    const auto n = lines_of(report("P n n n:1"));
    bool centre = false;
    for (const auto& line : n) centre = centre || line.rfind(" =>              Centre at: (1/4,1/4,1/4)", 0) == 0;
    EXPECT_TRUE(centre);
    const auto i = lines_of(report("I 4/m'"));
    at = 0;
    while (at < i.size() && i[at].rfind(" => Centring vectors:", 0) != 0) ++at;
    ASSERT_LT(at + 2, i.size());
    EXPECT_EQ(i[at + 1], " => Latt( 1): (1/2,1/2,1/2)" + std::string(73, ' '));
    EXPECT_EQ(i[at + 2], "");
}

}  // namespace
