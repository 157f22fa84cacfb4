// Every tabulated setting rebuilt from its own operators given as generators, and every IT
// number built from its tabulated generators, against the operators of an independent
// computation (hall_operators.txt: spglib/cctbx; wyckoff_check.txt: cctbx special positions).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "library/maths/numerics.hpp"
#include "library/symmetry/group_symbols_data.hpp"
#include "library/symmetry/space_group.hpp"

namespace {

using namespace LTMD_Space_Group_Operations;
namespace Data = LTMD_Group_Symbols_Data;

using T24 = std::array<int, 3>;  // a translation in 24ths
using Key = std::tuple<Mat3<int>, T24>;

// C++ % keeps the sign of the dividend, hence the second step: -6 % 24 is -6, then -6 + 24 gives
// 18, the same translation in the range 0 to 23.
int mod24(int v) { return ((v % 24) + 24) % 24; }
// Rounding to 24ths lets float translations be compared exactly: 1/2, 1/3, 1/4, 1/6 and 1/8 become
// 12, 8, 6, 4 and 3, and a float 1/3 that is slightly off still gives 8. A translation that is no
// multiple of 1/24 would be moved to the nearest one.
int to24(double x) { return mod24(int(std::lround(24.0 * x))); }

// The smallest representative of t modulo the centring vectors (24ths).
T24 reduced(const T24& t, const std::vector<T24>& centring) {
    T24 best = {mod24(t[0]), mod24(t[1]), mod24(t[2])};
    // std::min compares the arrays lexicographically. With the C vector (12,12,0), the translation
    // (18,12,0) is also (6,0,0), and the latter is kept. Two equivalent translations meet in the
    // same representative only if the list holds every non-zero centring vector, not just
    // generators of them.
    for (const T24& c : centring) best = std::min(best, T24{mod24(t[0] + c[0]), mod24(t[1] + c[1]), mod24(t[2] + c[2])});
    return best;
}

// A group as a set: its centring vectors and one key per operator modulo the centring.
struct Group_Set {
    std::set<T24> lattice;
    std::set<Key> ops;
    // Both members must agree. P 2 and C 2 both reduce to x,y,z and -x,y,-z, so only the lattice
    // tells them apart.
    bool operator==(const Group_Set&) const = default;
};

Group_Set set_of(const Symmetry_Group_Type& g, int* listed = nullptr) {
    Group_Set s;
    std::vector<T24> centring;
    // The loop starts at 1 because entry 0 stands for the zero translation. The fixture side must
    // leave it out too, or the lattices would not compare equal.
    for (std::size_t c = 1; c < g.Centring_Vectors.size(); ++c) {
        const auto& v = g.Centring_Vectors[c];
        centring.push_back({to24(v[0]), to24(v[1]), to24(v[2])});
        s.lattice.insert(centring.back());
    }
    for (const auto& op : g.SYMOP)
        s.ops.insert({op.Rotation, reduced({to24(op.Translation[0]), to24(op.Translation[1]), to24(op.Translation[2])},
                                           centring)});
    // The set merges repeated operators and centring copies, so the raw list length is handed out
    // separately for the caller to detect duplicates.
    if (listed) *listed = int(g.SYMOP.size());
    return s;
}

std::string describe(const Group_Set& s) {
    std::ostringstream o;
    for (const auto& [r, t] : s.ops) {
        std::string text;
        Operator_Text_From_Matrix(r, {t[0] / 24.0f, t[1] / 24.0f, t[2] / 24.0f}, text);
        o << text << "; ";
    }
    return o.str();
}

// hall_operators.txt: "G <Hall symbol>", "L x y z" per centring vector, "O r11 .. r33 t1 t2 t3".
std::map<std::string, Group_Set> read_hall_fixture() {
    std::map<std::string, Group_Set> expected;
    // If the file cannot be opened, no line is read and the map stays empty, which the tests catch
    // with their assertion on an empty fixture.
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/hall_operators.txt");
    std::string line, current;
    std::vector<T24> centring;
    std::vector<std::pair<Mat3<int>, T24>> pending;
    // Stores the block read so far and empties the buffers for the next one. Operators wait in
    // pending because their translations can be reduced only once all centring vectors of the
    // block are known, so L and O lines may come in any order within it.
    auto flush = [&]() {
        // At the first G line there is no earlier block to store.
        if (current.empty()) return;
        Group_Set s;
        for (const T24& c : centring) s.lattice.insert({mod24(c[0]), mod24(c[1]), mod24(c[2])});
        for (const auto& [r, t] : pending) s.ops.insert({r, reduced(t, centring)});
        expected[current] = s;
        centring.clear();
        pending.clear();
    };
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        // The min keeps substr from throwing on a line of a single character.
        std::istringstream is(line.substr(std::min<std::size_t>(2, line.size())));
        if (line.rfind("G ", 0) == 0) {
            flush();
            // The rest of the line is the map key as it stands, without trimming, so it must match
            // the trimmed Hall symbol used for the look-up exactly.
            current = line.substr(2);
        } else if (line.rfind("L ", 0) == 0) {
            T24 c{};
            is >> c[0] >> c[1] >> c[2];
            centring.push_back(c);
        } else if (line.rfind("O ", 0) == 0) {
            Mat3<int> r{};
            T24 t{};
            for (auto& row : r)
                for (int& v : row) is >> v;
            is >> t[0] >> t[1] >> t[2];
            pending.push_back({r, t});
        }
    }
    // The last block has no G line after it to trigger its storage.
    flush();
    return expected;
}

// wyckoff_check.txt: per Wyckoff-table key, the full operator list of its setting and the
// multiplicity of each special position in letter order.
struct Wyckoff_Check {
    std::set<Key> ops;  // every operator, translations modulo 1 in 24ths
    std::vector<int> multiplicities;
};

std::string trimmed(const std::string& s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

std::map<std::string, Wyckoff_Check> read_wyckoff_fixture() {
    std::map<std::string, Wyckoff_Check> rows;
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/wyckoff_check.txt");
    std::string line;
    while (std::getline(in, line)) {
        // Only row lines are handled here. The operator lines of an accepted row are consumed by
        // the inner loop below.
        if (line.empty() || line[0] == '#' || line.rfind("row ", 0) != 0) continue;
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string part; std::getline(ss, part, '|');) f.push_back(trimmed(part));
        // Fields are: row label, key, operator count and, optionally, multiplicities. Without the
        // count, the operator lines that follow could not be read.
        if (f.size() < 3) continue;
        Wyckoff_Check c;
        // std::getline yields no field after a final '|', so a row with no special positions may
        // have just three fields. Its multiplicities then stay empty, to be matched by zero
        // orbits.
        if (f.size() > 3) {
            std::istringstream m(f[3]);
            for (int v; m >> v;) c.multiplicities.push_back(v);
        }
        const int n = std::stoi(f[2]);
        // Takes exactly n lines, with no skipping of blanks or comments among them, and so leaves
        // the stream at the next row.
        for (int k = 0; k < n && std::getline(in, line); ++k) {
            std::istringstream s(line);
            Mat3<int> r{};
            T24 t{};
            for (auto& row : r)
                for (int& v : row) s >> v;
            s >> t[0] >> t[1] >> t[2];
            c.ops.insert({r, {mod24(t[0]), mod24(t[1]), mod24(t[2])}});
        }
        rows[f[1]] = c;
    }
    return rows;
}

// Unlike set_of, this keeps the centring copies as separate keys, to match the Wyckoff fixture,
// which lists every operator.
std::set<Key> full_set(const Symmetry_Group_Type& g) {
    std::set<Key> s;
    for (const auto& op : g.SYMOP)
        s.insert({op.Rotation, {to24(op.Translation[0]), to24(op.Translation[1]), to24(op.Translation[2])}});
    return s;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

class CompletionAllSettings : public ::testing::Test {
protected:
    // The error state and the comparison tolerance outlive a single test, so each test resets
    // them. The settings table must be filled before the tests walk through SPGR_INFO.
    void SetUp() override {
        Clear_Space_Group_Error();
        LTMD_Numerics::Reset_Comparison_Tolerance();
        Data::Fill_Group_Settings_Table();
    }
};

// The generator texts of a built setting: its reduced operators, its inversion and its
// centring translations.
std::vector<std::string> generator_texts(const Symmetry_Group_Type& g) {
    // Relies on the order of the built list: the Num_Ops reduced operators first, then their
    // inversion copies, then the centring copies.
    std::vector<std::string> texts(g.SYMOPSYMB.begin(), g.SYMOPSYMB.begin() + g.Num_Ops);
    // Code 1 means no inversion. Otherwise the entry at Num_Ops is the inversion copy of x,y,z,
    // that is the inversion itself, including its translation when the centre is off the origin.
    if (g.Centric_Code != 1) texts.push_back(g.SYMOPSYMB[std::size_t(g.Num_Ops)]);
    const Mat3<int> identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (std::size_t c = 1; c < g.Centring_Vectors.size(); ++c) {
        std::string text;
        // A centring vector becomes an operator with the identity rotation: (1/2,1/2,0) is written
        // x+1/2,y+1/2,z.
        Operator_Text_From_Matrix(identity, g.Centring_Vectors[c], text);
        texts.push_back(text);
    }
    return texts;
}

// Mismatches are collected so that one run reports every bad setting. The ASSERT lines stop the
// test where the comparison itself has no basis: a missing fixture, a Hall symbol that does not
// build, or one that the fixture lacks.
TEST_F(CompletionAllSettings, EverySettingRebuiltFromItsOwnOperatorsAsGenerators) {
    const auto expected = read_hall_fixture();
    ASSERT_FALSE(expected.empty()) << "fixture hall_operators.txt missing";
    std::vector<std::string> failures;
    for (std::size_t k = 0; k < Data::SPGR_INFO.size(); ++k) {
        const auto& e = Data::SPGR_INFO[k];
        const std::string hall = trimmed(e.Hall_Symbol);
        const std::string row = "row " + std::to_string(k + 1) + " " + e.HM_Symbol + " / " + hall + ": ";
        Symmetry_Group_Type from_hall;
        Set_SpaceGroup(hall, from_hall, std::nullopt, std::nullopt, "HAL");
        ASSERT_FALSE(Space_Group_Error) << row << Space_Group_Error_Message;
        const std::vector<std::string> texts = generator_texts(from_hall);

        Symmetry_Group_Type g;
        // The symbol is empty, so the number checked below has to be found from the generators
        // alone.
        Set_SpaceGroup("", g, texts, int(texts.size()), "GEN");
        if (Space_Group_Error) {
            failures.push_back(row + Space_Group_Error_Message);
            continue;
        }
        int listed = 0;
        const Group_Set got = set_of(g, &listed);
        const auto want = expected.find(hall);
        ASSERT_NE(want, expected.end()) << row;
        // The same group, no operator listed twice, and identified as this group's number.
        if (!(got == want->second) || int(got.ops.size()) * g.Num_Lattice_Points != listed ||
            g.Multiplicity != from_hall.Multiplicity || g.Crystal_System != from_hall.Crystal_System ||
            g.IT_Number != e.IT_Number)
            failures.push_back(row + "multiplicity " + std::to_string(g.Multiplicity) + ", IT " +
                               std::to_string(g.IT_Number) + ", " + g.Crystal_System + "\n   built:  " +
                               describe(got) + "\n   wanted: " + describe(want->second));
    }
    std::string all;
    for (const auto& f : failures) all += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures:\n" << all;
}

TEST_F(CompletionAllSettings, EveryNumberFromItsTabulatedGeneratorsCarriesTheLabelsOfItsOperators) {
    const auto hall_sets = read_hall_fixture();
    const auto wyckoff = read_wyckoff_fixture();
    ASSERT_FALSE(hall_sets.empty());
    ASSERT_FALSE(wyckoff.empty());
    std::vector<std::string> failures;
    for (int n = 1; n <= 230; ++n) {
        Symmetry_Group_Type g;
        Set_SpaceGroup(std::to_string(n), g, std::nullopt, std::nullopt, "ITC");
        const std::string head = std::to_string(n) + " " + g.HM_Symbol + " / " + g.Hall_Symbol + ": ";
        if (Space_Group_Error || g.IT_Number != n) {
            failures.push_back(head + Space_Group_Error_Message);
            continue;
        }
        // The Hall symbol and the Hermann-Mauguin symbol name the same row of the table.
        const auto row = std::find_if(Data::SPGR_INFO.begin(), Data::SPGR_INFO.end(),
                                      [&](const auto& e) { return trimmed(e.Hall_Symbol) == g.Hall_Symbol; });
        // The search stops at the first row with this Hall symbol, so where several rows share it,
        // the record must carry the name of the first. Case is ignored for the Hermann-Mauguin
        // symbol only. The end test must come first, as the others dereference row.
        if (row == Data::SPGR_INFO.end() || upper(trimmed(row->HM_Symbol)) != upper(g.HM_Symbol) ||
            row->IT_Number != n || trimmed(row->Setting_Code) != g.Setting_Choice) {
            failures.push_back(head + "Hall and Hermann-Mauguin symbols of different rows");
            continue;
        }
        // The operators are those the Hall symbol names.
        const auto want = hall_sets.find(g.Hall_Symbol);
        const Group_Set got = set_of(g);
        if (want == hall_sets.end() || !(got == want->second)) {
            failures.push_back(head + "operators are not those of its Hall symbol\n   built:  " + describe(got));
            continue;
        }
        // The centre is a centre of inversion of the operators.
        const std::set<Key> all = full_set(g);
        const Mat3<int> minus{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
        // Inversion at c takes x to 2c - x, so its translation is 2c: a centre at 1/4,1/4,1/4
        // gives (12,12,12).
        const T24 twice = {to24(2.0 * g.Centre[0]), to24(2.0 * g.Centre[1]), to24(2.0 * g.Centre[2])};
        // Code 2 claims a centre at the origin, so its translation must also vanish modulo the
        // cell; code 0 allows any centre whose inversion is in the list.
        if (g.Centric_Code != 1 && (!all.count({minus, twice}) || (g.Centric_Code == 2 && twice != T24{0, 0, 0})))
            failures.push_back(head + "no inversion at the centre " + std::to_string(g.Centre[0]) + "," +
                               std::to_string(g.Centre[1]) + "," + std::to_string(g.Centre[2]));
        // The special positions are those of this setting, with the multiplicities of cctbx.
        const auto w = wyckoff.find(upper(g.HM_Symbol));
        // A symbol without a row in the fixture is passed over, not counted as a failure.
        if (w == wyckoff.end()) continue;
        std::vector<int> multiplicities;
        for (int j = 0; j < g.Wyckoff.Num_Orbits; ++j) multiplicities.push_back(g.Wyckoff.Orbits[std::size_t(j)].Multiplicity);
        // Equal operators show that both sides mean the same setting and origin. The
        // multiplicities are compared as ordered lists, so swapped letters fail as well.
        if (w->second.ops != all || multiplicities != w->second.multiplicities) {
            std::string m;
            for (int v : multiplicities) m += std::to_string(v) + " ";
            failures.push_back(head + "Wyckoff multiplicities " + m);
        }
    }
    std::string all;
    for (const auto& f : failures) all += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures:\n" << all;
}

}  // namespace
