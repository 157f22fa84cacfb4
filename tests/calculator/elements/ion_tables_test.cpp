// The magnetic-ion and ionic-radii tables: counts, every listed row, the relations between the
// magnetic texts (Lande factor, moments) recomputed here, the order and vocabularies of the
// radii rows, CR = IR +/- 0.14, and fills that rewrite without allocating again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "calculator/elements/ionic_radii.hpp"
#include "calculator/elements/magnetic_ions.hpp"
#include "calculator/shared/calculator_state.hpp"

namespace {

using namespace Calculator;

// The separator goes in once text is non-empty, so an empty field in the middle still shows as two
// bars: Mn3+ without a g gives 5D0||0.
std::string Joined(const std::vector<std::string>& fields) {
    std::string text;
    for (const std::string& f : fields) text += (text.empty() ? "" : "|") + f;
    return text;
}

// The fields stand in the order of the expected literals in EveryRowAsListed; a change of order
// here must be made there as well.
std::string Row_3D(const MAG_3D_ENTRY& e) { return Joined({e.ion, e.ec, e.level, e.g, e.p_calc_g, e.S, e.p_calc_S, e.p_exp}); }
std::string Row_4F(const MAG_4F_ENTRY& e) { return Joined({e.ion, e.ec, e.level, e.L, e.S, e.J, e.g, e.p, e.gJ}); }

// "5/2" -> 2.5, "2" -> 2, "" -> 0.
double Number(const std::string& text) {
    // std::stod throws on a blank text, and the J = 0 ions do have empty fields.
    if (text.find_first_not_of(' ') == std::string::npos) return 0.0;
    const auto slash = text.find('/');
    if (slash == std::string::npos) return std::stod(text);
    // "15/2" is split into 15 and 2 and gives 7.5.
    return std::stod(text.substr(0, slash)) / std::stod(text.substr(slash + 1));
}

// Ce3+ with L = 3, S = 1/2, J = 5/2 gives 1 + (8.75 + 0.75 - 12) / 17.5 = 0.857. J = 0 would
// divide by zero, so callers must skip those ions first.
double Lande(double L, double S, double J) { return 1.0 + (J * (J + 1) + S * (S + 1) - L * (L + 1)) / (2.0 * J * (J + 1)); }

int Orbital(char letter) { return int(std::string("SPDFGHI").find(letter)); }

TEST(Magnetic_Ion_Tables, EveryRowAsListed) {
    SET_MAG_3D();
    SET_MAG_4F();
    // The last 3d column is the measured moment of Kittel's table of the iron-group ions
    // (also in Ashcroft and Mermin): 5.9 for the 3d5 ions Fe3+ and Mn2+.
    const std::vector<std::string> rows_3d = {
        "Ti3+|3d1|2D3/2|4/5|1.55|1/2|1.73|1.8", "V4+|3d1|2D3/2|4/5|1.55|1/2|1.73|1.8",
        "V3+|3d2|3F2|2/3|1.63|2/2|2.83|2.8",    "Cr3+|3d3|4F3/2|2/5|0.77|3/2|3.87|3.8",
        "V2+|3d3|4F3/2|2/5|0.77|3/2|3.87|3.8",  "Mn3+|3d4|5D0||0|4/2|4.90|4.9",
        "Cr2+|3d4|5D0||0|4/2|4.90|4.9",         "Fe3+|3d5|6S5/2|2|5.92|5/2|5.92|5.9",
        "Mn2+|3d5|6S5/2|2|5.92|5/2|5.92|5.9",   "Fe2+|3d6|5D4|3/2|6.70|4/2|4.90|5.4",
        "Co2+|3d7|4F9/2|4/3|6.63|3/2|3.87|4.8", "Ni2+|3d8|3F4|5/4|5.59|2/2|2.83|3.2",
        "Cu2+|3d9|2D5/2|6/5|3.55|1/2|1.73|1.9"};
    // The leading blanks in p and gJ belong to the stored texts and are compared too; values from
    // 10 upwards, as for Dy3+ and Ho3+, have none.
    const std::vector<std::string> rows_4f = {
        "Ce3+|4f1|2F5/2|3|1/2|5/2|0.857| 2.535| 2.14", "Pr3+|4f2|3H4|5|1|4|0.8| 3.577| 3.2",
        "Nd3+|4f3|4I9/2|6|3/2|9/2|0.727| 3.617| 3.27", "Pm3+|4f4|5I4|6|2|4|0.6| 2.68| 2.4",
        "Sm3+|4f5|6H5/2|5|5/2|5/2|0.286| 0.845| 0.71", "Eu3+|4f6|7F0|3|3|0|| 0|",
        "Gd3+|4f7|8S7/2|0|7/2|7/2|2| 7.937| 7",        "Tb3+|4f8|7F6|3|3|6|1.5| 9.72| 9",
        "Dy3+|4f9|6H15/2|5|5/2|15/2|1.33|10.64|10",    "Ho3+|4f10|5I8|6|2|8|1.25|10.607|10",
        "Er3+|4f11|4I15/2|6|3/2|15/2|1.20| 9.58| 9",   "Tm3+|4f12|3H6|5|1|6|1.166| 7.56| 7",
        "Yb3+|4f13|2F7/2|3|1/2|7/2|1.143| 4.536| 4"};
    // The sizes are asserted, not just expected, because the loop below indexes both tables up to
    // 12.
    ASSERT_EQ(Shared_State().MAG_3D.size(), 13u);
    ASSERT_EQ(Shared_State().MAG_4F.size(), 13u);
    for (std::size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(Row_3D(Shared_State().MAG_3D[i]), rows_3d[i]) << i + 1;
        EXPECT_EQ(Row_4F(Shared_State().MAG_4F[i]), rows_4f[i]) << i + 1;
    }
}

TEST(Magnetic_Ion_Tables, TextsObeyHundLandeAndTheMomentFormulas) {
    SET_MAG_3D();
    SET_MAG_4F();
    // One set serves both loops, so an ion that stands in the 3d table as well as in the 4f table
    // is noticed in the second loop.
    std::set<std::string> ions;
    for (const MAG_3D_ENTRY& e : Shared_State().MAG_3D) {
        ions.insert(e.ion);
        // The widths are looked up by position, so this list must keep the field order of
        // MAG_3D_Widths.
        const std::vector<std::string> f = {e.ion, e.ec, e.level, e.g, e.p_calc_g, e.S, e.p_calc_S, e.p_exp};
        for (std::size_t k = 0; k < f.size(); ++k) EXPECT_LE(f[k].size(), MAG_3D_Widths[k]) << e.ion;
        const int electrons = std::stoi(e.ec.substr(2));
        // A level such as 4F9/2 is read in three parts: the multiplicity 4, the letter F for L =
        // 3, and the rest as J = 4.5.
        const double S = Number(e.S), L = Orbital(e.level[1]), J = Number(e.level.substr(2));
        // Up to five electrons each add 1/2, and further ones pair up: 3d7 gives min(7, 3) / 2 =
        // 3/2.
        EXPECT_DOUBLE_EQ(S, std::min(electrons, 10 - electrons) / 2.0) << e.ion;  // Hund: maximal spin
        EXPECT_EQ(e.S.substr(e.S.size() - 2), "/2") << e.ion;                     // always over 2
        EXPECT_EQ(e.level[0] - '0', int(2 * S + 1)) << e.ion;
        // The tolerance covers rounding to two decimals: S = 3/2 gives 3.873 against the listed
        // 3.87.
        EXPECT_NEAR(Number(e.p_calc_S), 2.0 * std::sqrt(S * (S + 1)), 0.006) << e.ion;
        // An S-state ion has no orbital moment to quench: it is measured at its spin-only moment.
        if (L == 0) {
            EXPECT_NEAR(Number(e.p_exp), 2.0 * std::sqrt(S * (S + 1)), 0.1) << e.ion;
        }
        // Without this branch the Lande formula below would divide by zero; such an ion has no g,
        // and its moment is written as 0.
        if (J == 0) {
            EXPECT_EQ(e.g, "") << e.ion;
            EXPECT_EQ(e.p_calc_g, "0") << e.ion;
            continue;
        }
        // The 3d factors are stored as exact fractions, hence the tight limit: 2D3/2 gives 1 +
        // (3.75 + 0.75 - 6) / 7.5 = 4/5.
        EXPECT_NEAR(Number(e.g), Lande(L, S, J), 1e-9) << e.ion;
        // The limit also admits a value cut off rather than rounded: Fe2+ gives 1.5 * sqrt(20) =
        // 6.708 and is listed as 6.70.
        EXPECT_NEAR(Number(e.p_calc_g), Lande(L, S, J) * std::sqrt(J * (J + 1)), 0.011) << e.ion;
    }
    for (const MAG_4F_ENTRY& e : Shared_State().MAG_4F) {
        EXPECT_TRUE(ions.insert(e.ion).second) << e.ion;  // distinct, and in one table only
        const std::vector<std::string> f = {e.ion, e.ec, e.level, e.L, e.S, e.J, e.g, e.p, e.gJ};
        for (std::size_t k = 0; k < f.size(); ++k) EXPECT_LE(f[k].size(), MAG_4F_Widths[k]) << e.ion;
        const double S = Number(e.S), L = Number(e.L), J = Number(e.J);
        // The 4f rows hold L and J twice, once inside the level and once in their own columns, and
        // both forms must agree.
        EXPECT_EQ(Orbital(e.level[1]), int(L)) << e.ion;
        EXPECT_EQ(e.level.substr(2), e.J) << e.ion;
        EXPECT_EQ(e.level[0] - '0', int(2 * S + 1)) << e.ion;
        // The units digit of p and gJ stands in the second column.
        for (const std::string* t : {&e.p, &e.gJ})
            if (!t->empty()) {
                // The first character is blank exactly when the value is below 10: " 9.72" for
                // Tb3+, but "10.607" for Ho3+.
                EXPECT_EQ((*t)[0] == ' ', Number(*t) < 10.0) << e.ion;
            }
        if (J == 0) {
            EXPECT_EQ(e.g, "") << e.ion;
            EXPECT_EQ(e.gJ, "") << e.ion;
            EXPECT_EQ(e.p, " 0") << e.ion;
            continue;
        }
        // Here g is a rounded decimal and not a fraction, so the limit is wider than for the 3d
        // ions: 1.33 stands for 4/3.
        EXPECT_NEAR(Number(e.g), Lande(L, S, J), 0.006) << e.ion;
        EXPECT_NEAR(Number(e.p), Lande(L, S, J) * std::sqrt(J * (J + 1)), 0.011) << e.ion;
        // The product starts from the rounded g, which widens the error: Dy3+ gives 1.33 * 7.5 =
        // 9.975 against the listed 10.
        EXPECT_NEAR(Number(e.gJ), Number(e.g) * J, 0.03) << e.ion;
    }
    // The 3d loop does not check its insertions, so a repeated 3d ion shows up here as a total
    // below 13 + 13.
    EXPECT_EQ(ions.size(), 26u);
}

TEST(Magnetic_Ion_Tables, RefillsRewriteTheSameRowsInTheSameStorage) {
    SET_MAG_3D();
    SET_MAG_4F();
    const MAG_3D_ENTRY* first_3d = Shared_State().MAG_3D.data();
    const MAG_4F_ENTRY* first_4f = Shared_State().MAG_4F.data();
    // Row 5 is Mn3+, whose g is empty, so the refill has to write empty texts too and not just the
    // filled ones.
    Shared_State().MAG_3D[5].g = "x";
    Shared_State().MAG_4F[9].p = "x";
    SET_MAG_3D();
    SET_MAG_4F();
    EXPECT_EQ(Shared_State().MAG_3D.data(), first_3d);
    EXPECT_EQ(Shared_State().MAG_4F.data(), first_4f);
    ASSERT_EQ(Shared_State().MAG_3D.size(), 13u);
    EXPECT_EQ(Shared_State().MAG_3D[5].g, "");
    EXPECT_EQ(Shared_State().MAG_4F[9].p, "10.607");
}

// Rank of a coordination text and of a spin state, as the rows are sorted.
int Cn_Rank(const std::string& cn) {
    static const std::vector<std::string> order = {"I",  "II",  "III",  "IIIpy", "IV", "IVpy", "IVsq", "V",
                                                   "VI", "VII", "VIII", "IX",    "X",  "XI",   "XII",  "XIV"};
    // A text that is not in the list gets rank 16, the length of the list; CountsKeysAndOrder uses
    // that to reject unknown coordinations.
    return int(std::find(order.begin(), order.end(), cn) - order.begin());
}

// CO+2 VI HS becomes (CO, 2, 8, 2). The charge keeps its sign, so O-2 yields -2, and std::stoi
// accepts the leading plus.
std::tuple<std::string, int, int, int> Sort_Key(const SHANNON_ENTRY& e) {
    const auto sign = e.ion.find_first_of("+-");
    const int charge = std::stoi(e.ion.substr(sign));
    // A row without a spin state ranks between the two, and LS comes before HS for the same ion
    // and coordination.
    const int spin = e.SP == "LS" ? 0 : e.SP == "HS" ? 2 : 1;
    return {e.ion.substr(0, sign), charge, Cn_Rank(e.CN), spin};
}

class Ionic_Radii_Table : public testing::Test {
  protected:
    // The state is shared by the tests, so filling before each one also undoes the rows that the
    // refill test alters.
    void SetUp() override { SET_SHANNON(); }
};

TEST_F(Ionic_Radii_Table, CountsKeysAndOrder) {
    ASSERT_EQ(Shared_State().SHANNON.size(), 495u);
    EXPECT_EQ(Shared_State().SHANNON.front().ion + " " + Shared_State().SHANNON.front().ec + " " + Shared_State().SHANNON.front().CN, "AC+3 6p6 VI");
    EXPECT_EQ(Shared_State().SHANNON.back().ion + " " + Shared_State().SHANNON.back().ec + " " + Shared_State().SHANNON.back().CN, "ZR+4 4p6 IX");
    std::set<std::tuple<std::string, std::string, std::string>> keys;
    std::set<std::string> ions, symbols;
    std::map<std::string, std::string> ec_of_ion;
    std::map<std::string, int> cn_rows, sp_rows;
    for (std::size_t i = 0; i < Shared_State().SHANNON.size(); ++i) {
        const SHANNON_ENTRY& e = Shared_State().SHANNON[i];
        // Ion, coordination and spin together identify a row; CO+2 VI alone occurs twice, as LS
        // and as HS.
        EXPECT_TRUE(keys.insert({e.ion, e.CN, e.SP}).second) << e.ion << " " << e.CN << " " << e.SP;
        EXPECT_LE(e.ion.size(), Shannon_Ion_Width);
        EXPECT_LE(e.ec.size(), Shannon_Ec_Width);
        EXPECT_LE(e.CN.size(), Shannon_CN_Width);
        EXPECT_EQ(std::count_if(e.ion.begin(), e.ion.end(), [](char c) { return c >= 'a' && c <= 'z'; }), 0);
        ions.insert(e.ion);
        symbols.insert(std::get<0>(Sort_Key(e)));
        // emplace leaves an existing entry alone, so the first row of an ion sets the
        // configuration that its later rows are compared with.
        auto [it, inserted] = ec_of_ion.emplace(e.ion, e.ec);
        if (!inserted) {
            EXPECT_EQ(it->second, e.ec) << e.ion;  // one configuration per ion
        }
        ++cn_rows[e.CN];
        ++sp_rows[e.SP];
        EXPECT_LT(Cn_Rank(e.CN), 16) << e.CN;
        if (i > 0) {
            // The comparison is strict, so two neighbours with equal keys fail as well as two in
            // the wrong order.
            EXPECT_LT(Sort_Key(Shared_State().SHANNON[i - 1]), Sort_Key(e)) << i + 1;
        }
    }
    EXPECT_EQ(ions.size(), 206u);
    EXPECT_EQ(symbols.size(), 96u);
    const std::map<std::string, int> expected_cn = {
        {"I", 1},   {"II", 10},   {"III", 9}, {"IIIpy", 3}, {"IV", 62}, {"IVpy", 2}, {"IVsq", 10}, {"V", 25},
        {"VI", 197}, {"VII", 34}, {"VIII", 73}, {"IX", 32}, {"X", 13},  {"XI", 5},   {"XII", 18},  {"XIV", 1}};
    // Comparing whole maps also catches a coordination that is not expected; the counts add up to
    // the 495 rows.
    EXPECT_EQ(cn_rows, expected_cn);
    EXPECT_EQ(sp_rows, (std::map<std::string, int>{{"", 467}, {"HS", 18}, {"LS", 10}}));
    EXPECT_EQ(ec_of_ion["OH-1"], "");
}

TEST_F(Ionic_Radii_Table, TellingRowsAsListed) {
    struct Row {
        const char *ion, *ec, *cn, *sp;
        float cr, ir;
    };
    const Row rows[] = {
        {"AG+1", "4d10", "II", "", 0.81f, 0.67f},  {"AG+1", "4d10", "IV", "", 1.14f, 1.00f},
        {"AG+1", "4d10", "IVsq", "", 1.16f, 1.02f}, {"CO+2", "3d7", "VI", "LS", 0.79f, 0.65f},
        {"CO+2", "3d7", "VI", "HS", 0.885f, 0.745f}, {"FE+3", "3d5", "VI", "HS", 0.785f, 0.645f},
        {"MG+2", "2p6", "VI", "", 0.86f, 0.72f},   {"O-2", "2p6", "VI", "", 1.26f, 1.40f},
        {"OH-1", "", "VI", "", 1.23f, 1.37f},      {"H+1", "1s0", "I", "", -0.24f, -0.38f},
        {"D+1", "1s0", "II", "", 0.04f, -0.10f},   {"N+5", "1s2", "III", "", 0.044f, -0.104f},
        {"PB+2", "6s2", "IVpy", "", 1.12f, 0.98f}, {"RB+1", "4p6", "XIV", "", 1.97f, 1.83f},
        {"ZR+4", "4p6", "IX", "", 1.03f, 0.89f},
    };
    for (const Row& r : rows) {
        const auto it = std::find_if(Shared_State().SHANNON.begin(), Shared_State().SHANNON.end(), [&](const SHANNON_ENTRY& e) {
            return e.ion == r.ion && e.CN == r.cn && e.SP == r.sp;
        });
        // The test must stop here when the row is missing, because the iterator is dereferenced
        // next.
        ASSERT_NE(it, Shared_State().SHANNON.end()) << r.ion << " " << r.cn;
        EXPECT_EQ(it->ec, r.ec) << r.ion;
        EXPECT_TRUE(it->radii_known) << r.ion;
        // Exact equality works because the expected values are float literals; a double such as
        // 0.81 would not compare equal to the stored float.
        EXPECT_EQ(it->CR, r.cr) << r.ion << " " << r.cn;
        EXPECT_EQ(it->IR, r.ir) << r.ion << " " << r.cn;
    }
}

TEST_F(Ionic_Radii_Table, CrystalRadiusIsIonicRadiusShiftedByTheCharge) {
    std::vector<std::string> unknown, negative;
    for (const SHANNON_ENTRY& e : Shared_State().SHANNON) {
        const std::string key = e.ion + " " + e.CN + (e.SP.empty() ? "" : " " + e.SP);
        if (!e.radii_known) {
            // Rows without known radii are collected by key and left out of the numeric checks.
            unknown.push_back(key);
            continue;
        }
        // At most three decimals.
        for (float r : {e.CR, e.IR}) EXPECT_NEAR(r * 1000.0f, std::round(r * 1000.0f), 1e-3f) << key;
        if (e.CR < 0.0f || e.IR < 0.0f) negative.push_back(key + (e.CR < 0.0f ? " CR IR" : " IR"));
        // Its radii 0.044 and -0.104 differ by 0.148, which is outside the tolerance around 0.14.
        if (key == "N+5 III") continue;  // the one exception of the table
        // Cations have the larger crystal radius, anions the smaller one: O-2 VI has CR 1.26 and
        // IR 1.40.
        const float shift = e.ion.find('+') != std::string::npos ? 0.14f : -0.14f;
        EXPECT_NEAR(e.CR - e.IR, shift, 1.5e-3f) << key;
    }
    // Both lists follow the table order, so a new row of this kind has to be entered at its sorted
    // place.
    EXPECT_EQ(unknown, (std::vector<std::string>{"OH-1 II", "OH-1 III", "OH-1 IV", "RU+7 VI"}));
    EXPECT_EQ(negative, (std::vector<std::string>{"C+4 III IR", "D+1 II IR", "H+1 I CR IR", "H+1 II CR IR",
                                                  "N+5 III IR"}));
}

TEST_F(Ionic_Radii_Table, NeighbourRowsTheReportReliesOn) {
    auto index_of = [](const std::string& ion, const std::string& cn, const std::string& sp) {
        for (std::size_t i = 0; i < Shared_State().SHANNON.size(); ++i)
            if (Shared_State().SHANNON[i].ion == ion && Shared_State().SHANNON[i].CN == cn && Shared_State().SHANNON[i].SP == sp) return int(i);
        // Row 0 is a valid result, so a missing row is reported as -1 and callers test for at
        // least 0.
        return -1;
    };
    for (const char* ion : {"CO+2", "CO+3", "CR+2", "FE+2", "FE+3", "MN+2", "MN+3", "NI+3"}) {
        const int ls = index_of(ion, "VI", "LS");
        ASSERT_GE(ls, 0) << ion;
        // The HS row must follow its LS row directly, with no other row between them.
        EXPECT_EQ(index_of(ion, "VI", "HS"), ls + 1) << ion;
    }
    const int cu3 = index_of("CU+3", "VI", "LS");
    EXPECT_EQ(Shared_State().SHANNON[std::size_t(cu3 - 1)].ion, "CU+2");
    const int te6 = index_of("TE+6", "IV", "");
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(Shared_State().SHANNON[std::size_t(te6 - k)].ion, "TE+4");
    EXPECT_EQ(index_of("TE+6", "VI", ""), te6 + 1);
    EXPECT_GE(index_of("I+5", "IIIpy", ""), 0);
    EXPECT_GE(index_of("I+5", "VI", ""), 0);
    EXPECT_EQ(Shared_State().SHANNON[std::size_t(index_of("PB+2", "IVpy", ""))].CN, "IVpy");
}

TEST_F(Ionic_Radii_Table, RefillRewritesTheSameRowsInTheSameStorage) {
    const SHANNON_ENTRY* first = Shared_State().SHANNON.data();
    // The first and the last row are altered, so a refill that stops short at either end is
    // noticed.
    Shared_State().SHANNON[0].CR = 9.0f;
    Shared_State().SHANNON[494].ion = "XX";
    SET_SHANNON();
    EXPECT_EQ(Shared_State().SHANNON.data(), first);
    ASSERT_EQ(Shared_State().SHANNON.size(), 495u);
    EXPECT_EQ(Shared_State().SHANNON[0].CR, 1.26f);
    EXPECT_EQ(Shared_State().SHANNON[494].ion, "ZR+4");
}

}  // namespace
