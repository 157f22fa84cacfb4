// Every tabulated setting built from its Hermann-Mauguin symbol and from its Hall symbol, every
// IT number, the identification of each built setting, and the operators of the 530 Hall
// settings against an independent computation (fixture written with spglib and cctbx).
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

// An operator with its translation in 24ths, reduced modulo the lattice to the smallest
// representative, so that two descriptions of the same group compare as sets.
using Key = std::tuple<Mat3<int>, std::array<int, 3>>;

int to24(float x) {
    const long v = std::lround(24.0 * double(x));
    return int(((v % 24) + 24) % 24);
}

std::array<int, 3> reduced(const std::array<int, 3>& t, const std::vector<std::array<int, 3>>& centring) {
    std::array<int, 3> best = {(t[0] % 24 + 24) % 24, (t[1] % 24 + 24) % 24, (t[2] % 24 + 24) % 24};
    for (const auto& c : centring) {
        const std::array<int, 3> s = {((t[0] + c[0]) % 24 + 24) % 24, ((t[1] + c[1]) % 24 + 24) % 24,
                                      ((t[2] + c[2]) % 24 + 24) % 24};
        best = std::min(best, s);
    }
    return best;
}

struct Group_Set {
    std::set<std::array<int, 3>> lattice;  // centring vectors other than 0,0,0, in 24ths
    std::set<Key> ops;
};

Group_Set set_of(const Symmetry_Group_Type& g) {
    Group_Set s;
    std::vector<std::array<int, 3>> centring;
    for (std::size_t c = 1; c < g.Centring_Vectors.size(); ++c) {
        const auto& v = g.Centring_Vectors[c];
        centring.push_back({to24(v[0]), to24(v[1]), to24(v[2])});
        s.lattice.insert(centring.back());
    }
    for (const auto& op : g.SYMOP) {
        const std::array<int, 3> t = {to24(op.Translation[0]), to24(op.Translation[1]), to24(op.Translation[2])};
        s.ops.insert({op.Rotation, reduced(t, centring)});
    }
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

class AllSettings : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Space_Group_Error();
        LTMD_Numerics::Reset_Comparison_Tolerance();
        Data::Fill_Group_Settings_Table();
    }
};

TEST_F(AllSettings, EverySettingBuildsFromItsSymbolsToTheSameGroupAndIsIdentified) {
    ASSERT_EQ(Data::SPGR_INFO.size(), 612u);
    std::vector<std::string> failures;
    for (std::size_t k = 0; k < Data::SPGR_INFO.size(); ++k) {
        const auto e = Data::SPGR_INFO[k];
        const std::string row = "row " + std::to_string(k + 1) + " " + e.HM_Symbol + " / " + e.Hall_Symbol + ": ";

        Symmetry_Group_Type from_hm;
        Set_SpaceGroup(e.HM_Symbol, from_hm);
        if (Space_Group_Error) {
            failures.push_back(row + "HM build: " + Space_Group_Error_Message);
            continue;
        }
        Symmetry_Group_Type from_hall;
        Set_SpaceGroup(e.Hall_Symbol, from_hall, std::nullopt, std::nullopt, "HAL");
        if (Space_Group_Error) {
            failures.push_back(row + "Hall build: " + Space_Group_Error_Message);
            continue;
        }
        const Group_Set a = set_of(from_hm);
        const Group_Set b = set_of(from_hall);
        if (from_hm.IT_Number != e.IT_Number || from_hall.IT_Number != e.IT_Number)
            failures.push_back(row + "IT numbers " + std::to_string(from_hm.IT_Number) + " " +
                               std::to_string(from_hall.IT_Number));
        if (a.lattice != b.lattice || a.ops != b.ops || from_hm.Multiplicity != from_hall.Multiplicity)
            failures.push_back(row + "operators differ\n   HM:   " + describe(a) + "\n   Hall: " + describe(b));
        // No operator listed twice modulo the lattice.
        if (int(a.ops.size()) * from_hm.Num_Lattice_Points != from_hm.Multiplicity)
            failures.push_back(row + "repeated operators");

        // Identification: the Hall symbol derived from the operators names this setting.
        Symmetry_Group_Type probe = from_hall;
        std::string text;
        Hall_Symbol_From_Operators(probe, &text);
        std::string hall = e.Hall_Symbol;
        while (!hall.empty() && hall.back() == ' ') hall.pop_back();
        if (Space_Group_Error || probe.IT_Number != e.IT_Number || probe.Hall_Symbol != hall)
            failures.push_back(row + "identified as \"" + text + "\" " + Space_Group_Error_Message);
    }
    std::string all;
    for (const auto& f : failures) all += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures:\n" << all;
}

// The symbol as a user writes it: the lattice letter, the rest in small letters, an origin or
// axes choice in capitals ("F d d d:1", "R -3 c:R", "P 4/n m m:1").
std::string as_a_user_writes(const std::string& table_symbol) {
    std::string s = table_symbol;
    const std::size_t colon = std::min(s.find(':'), s.size());
    for (std::size_t i = 1; i < colon; ++i)
        if (s[i] >= 'A' && s[i] <= 'Z') s[i] = char(s[i] - 'A' + 'a');
    return s;
}

TEST_F(AllSettings, EverySettingBuildsFromTheSymbolAUserWrites) {
    // The rows of origin choice 2 and of hexagonal axes have no suffix in the table; a user may
    // name them ":2" or ":H". They are the rows with a ":1" or ":R" row of the same symbol
    // beside them, or whose setting code names the choice.
    auto in_table = [](const std::string& hm) {
        return std::any_of(Data::SPGR_INFO.begin(), Data::SPGR_INFO.end(),
                           [&](const auto& e) { return e.HM_Symbol == hm; });
    };
    std::vector<std::string> failures;
    int choice_2 = 0, hexagonal_axes = 0;
    for (std::size_t k = 0; k < Data::SPGR_INFO.size(); ++k) {
        const auto e = Data::SPGR_INFO[k];
        std::vector<std::string> spellings = {as_a_user_writes(e.HM_Symbol)};
        if (e.HM_Symbol.find(':') == std::string::npos) {
            if (in_table(e.HM_Symbol + ":1") || e.Setting_Code.starts_with("2"))
                spellings.push_back(as_a_user_writes(e.HM_Symbol) + ":2");
            if (in_table(e.HM_Symbol + ":R") || e.Setting_Code.starts_with("H"))
                spellings.push_back(as_a_user_writes(e.HM_Symbol) + ":H");
        }
        for (std::size_t i = 1; i < spellings.size(); ++i) ++(spellings[i].ends_with(":2") ? choice_2 : hexagonal_axes);

        Symmetry_Group_Type from_hall;
        Set_SpaceGroup(e.Hall_Symbol, from_hall, std::nullopt, std::nullopt, "HAL");
        ASSERT_FALSE(Space_Group_Error) << e.Hall_Symbol << ": " << Space_Group_Error_Message;
        const Group_Set want = set_of(from_hall);
        for (const std::string& symbol : spellings) {
            const std::string row = "row " + std::to_string(k + 1) + " \"" + symbol + "\" / " + e.Hall_Symbol + ": ";
            Symmetry_Group_Type g;
            Set_SpaceGroup(symbol, g);
            if (Space_Group_Error) {
                failures.push_back(row + "\"" + Space_Group_Error_Message + "\"");
                continue;
            }
            const Group_Set got = set_of(g);
            if (g.IT_Number != e.IT_Number || got.lattice != want.lattice || got.ops != want.ops ||
                g.Multiplicity != from_hall.Multiplicity || g.Centric_Code != from_hall.Centric_Code)
                failures.push_back(row + "IT " + std::to_string(g.IT_Number) + ", centric code " +
                                   std::to_string(g.Centric_Code) + "\n   built:  " + describe(got) +
                                   "\n   wanted: " + describe(want));
        }
    }
    // The spellings reach every such row: 33 rows of origin choice 2 beside their ":1" row, 6 cubic
    // rows written without the bar, and 6 added rows beside an origin-shifted ":1" description.
    EXPECT_EQ(choice_2, 45);
    EXPECT_EQ(hexagonal_axes, 7);
    std::string all;
    for (const auto& f : failures) all += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures:\n" << all;
}

TEST_F(AllSettings, EveryNumberBuildsAndTheTabulatedGeneratorsGiveTheInterpretedSymbol) {
    std::vector<std::string> failures;
    for (int n = 1; n <= 230; ++n) {
        Symmetry_Group_Type g;
        Set_SpaceGroup(std::to_string(n), g);
        if (Space_Group_Error || g.IT_Number != n || g.Multiplicity == 0 ||
            g.Setting_Text != "Generated from Hall symbol") {
            failures.push_back(std::to_string(n) + ": " + Space_Group_Error_Message);
            continue;
        }
        // The tabulated generators of the number close to the group the Hermann-Mauguin
        // interpreter gives for the symbol of the generator table, with the same origin.
        Symmetry_Group_Type itc, interpreted;
        Set_SpaceGroup(std::to_string(n), itc, std::nullopt, std::nullopt, "ITC");
        const std::string itc_error = Space_Group_Error ? Space_Group_Error_Message : "";
        const std::string entry = LTMD_Group_Symbols_Data::Space_Group_Generator_Table[std::size_t(n - 1)];
        const std::string hm = entry.substr(0, 10);
        Set_SpaceGroup(hm, interpreted, std::nullopt, std::nullopt, "HMS");
        if (!itc_error.empty() || Space_Group_Error || set_of(itc).ops != set_of(interpreted).ops ||
            set_of(itc).lattice != set_of(interpreted).lattice || itc.Multiplicity != interpreted.Multiplicity)
            failures.push_back(std::to_string(n) + " " + hm + ": " + itc_error + Space_Group_Error_Message +
                               "\n   ITC: " + describe(set_of(itc)) + "\n   HM:  " + describe(set_of(interpreted)));
    }
    std::string all;
    for (const auto& f : failures) all += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " failures:\n" << all;
}

// A fixture of Hall symbols with their operators: the symbols in file order, and for each its
// centring vectors and one operator per rotation.
struct Hall_Fixture {
    std::map<std::string, Group_Set> expected;
    std::vector<std::string> order;
};

Hall_Fixture read_hall_fixture(const std::string& name) {
    Hall_Fixture f;
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/" + name);
    EXPECT_TRUE(in) << "fixture " << name << " missing";
    std::string line, current;
    std::vector<std::array<int, 3>> centring;
    std::vector<std::pair<Mat3<int>, std::array<int, 3>>> pending;
    auto flush = [&]() {
        if (current.empty()) return;
        Group_Set s;
        for (const auto& c : centring) s.lattice.insert({(c[0] % 24 + 24) % 24, (c[1] % 24 + 24) % 24, (c[2] % 24 + 24) % 24});
        for (const auto& [r, t] : pending) s.ops.insert({r, reduced(t, centring)});
        f.expected[current] = s;
        f.order.push_back(current);
        centring.clear();
        pending.clear();
    };
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("G ", 0) == 0) {
            flush();
            current = line.substr(2);
        } else if (line.rfind("L ", 0) == 0) {
            std::istringstream is(line.substr(2));
            std::array<int, 3> c{};
            is >> c[0] >> c[1] >> c[2];
            centring.push_back(c);
        } else if (line.rfind("O ", 0) == 0) {
            std::istringstream is(line.substr(2));
            Mat3<int> r{};
            std::array<int, 3> t{};
            for (auto& row : r)
                for (int& v : row) is >> v;
            is >> t[0] >> t[1] >> t[2];
            pending.push_back({r, t});
        }
    }
    flush();
    return f;
}

// Every symbol of the fixture built in mode "HAL" against its operators; the failures listed.
std::string hall_fixture_failures(const Hall_Fixture& f) {
    std::string all;
    int count = 0;
    for (const std::string& hall : f.order) {
        Symmetry_Group_Type g;
        Set_SpaceGroup(hall, g, std::nullopt, std::nullopt, "HAL");
        const Group_Set got = set_of(g);
        const Group_Set& want = f.expected.at(hall);
        if (Space_Group_Error || got.lattice != want.lattice || got.ops != want.ops ||
            int(want.ops.size()) * (int(want.lattice.size()) + 1) != g.Multiplicity) {
            ++count;
            all += hall + ": " + Space_Group_Error_Message + "\n   built:  " + describe(got) +
                   "\n   wanted: " + describe(want) + "\n";
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " failures:\n" + all;
}

// The fixture lists, for each Hall symbol, its centring vectors and one operator per rotation,
// translations in 24ths, as computed by spglib/cctbx.
TEST_F(AllSettings, HallSettingsMatchTheIndependentOperatorFixture) {
    const Hall_Fixture f = read_hall_fixture("hall_operators.txt");
    // Every Hall symbol of the table: the 530 Hall settings and those of the added rows.
    ASSERT_GE(f.order.size(), 530u);
    for (const auto& e : Data::SPGR_INFO) EXPECT_TRUE(f.expected.count(e.Hall_Symbol)) << e.Hall_Symbol;
    EXPECT_EQ(hall_fixture_failures(f), "");
}

// Hall symbols of the table with an origin shift in twelfths: shifts of 6 to 11 twelfths and
// of two digits were read as 0, the centre of a centrosymmetric group stayed at the old origin
// (-P 2y (0 0 1) named no space group) and the shift after a "-1n" token was cut away with it.
TEST_F(AllSettings, HallSymbolsWithAnOriginShiftMatchTheIndependentOperatorFixture) {
    const Hall_Fixture f = read_hall_fixture("hall_origin_shifts.txt");
    ASSERT_GE(f.order.size(), 500u);
    EXPECT_EQ(hall_fixture_failures(f), "");
}

// The same groups built from cctbx's operators as generators: a setting outside the tables
// gets a Hall symbol only when that symbol builds the group again. The derivation once stored
// a text of another group for most of them (-x+1/6,y,-z+1/2 was "P 2yc").
TEST_F(AllSettings, HallSymbolsDerivedForShiftedSettingsBuildTheirGroup) {
    const Hall_Fixture f = read_hall_fixture("hall_origin_shifts.txt");
    std::string failures;
    for (const std::string& hall : f.order) {
        const Group_Set& want = f.expected.at(hall);
        std::vector<std::string> generators;
        for (const auto& c : want.lattice) {
            std::string text;
            Operator_Text_From_Matrix(Mat3<int>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
                                      Vec3<float>{c[0] / 24.0f, c[1] / 24.0f, c[2] / 24.0f}, text);
            generators.push_back(text);
        }
        for (const auto& [r, t] : want.ops) {
            std::string text;
            Operator_Text_From_Matrix(r, Vec3<float>{t[0] / 24.0f, t[1] / 24.0f, t[2] / 24.0f}, text);
            generators.push_back(text);
        }
        Symmetry_Group_Type g;
        Set_SpaceGroup("", g, generators, int(generators.size()), "GEN");
        if (Space_Group_Error || set_of(g).ops != want.ops) {
            failures += hall + ": built from its operators: " + Space_Group_Error_Message + "\n";
            continue;
        }
        if (g.Hall_Symbol.empty()) continue;
        Symmetry_Group_Type again;
        Set_SpaceGroup(g.Hall_Symbol, again, std::nullopt, std::nullopt, "HAL");
        if (Space_Group_Error || set_of(again).ops != want.ops || set_of(again).lattice != want.lattice)
            failures += hall + ": given \"" + g.Hall_Symbol + "\", which builds " + describe(set_of(again)) + "\n";
    }
    EXPECT_EQ(failures, "");
}

}  // namespace
