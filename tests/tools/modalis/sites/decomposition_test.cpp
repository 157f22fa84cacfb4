#include "tools/modalis/sites/site_analysis.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "tests/tools/modalis/sites/site_fixture.hpp"

namespace {

using namespace Modalis;
using Site_Test::Determinant;
using Site_Test::Load_Working_Group;
using Complex = std::complex<double>;

class Decomposition : public Site_Test::Site_Fixture {};

// Characters of the irreps of a point group from the proper part P = det(R) R of each
// operator: one function per irrep of the proper group, each taken once more times det(R)
// when the group holds the inversion.
struct Character_Table {
    std::vector<std::function<Complex(const Mat3<int>&)>> proper;
    std::vector<int> dims;
    bool with_inversion = false;
};

Character_Table Trivial() { return {{[](const Mat3<int>&) { return Complex(1); }}, {1}, false}; }

// -1: Ag and Au.
Character_Table Ci() {
    Character_Table t = Trivial();
    t.with_inversion = true;
    return t;
}

// 2 along axis a: A and B (B = -1 for the two-fold).
Character_Table C2(std::size_t a, bool inversion) {
    return {{[](const Mat3<int>&) { return Complex(1); }, [a](const Mat3<int>& p) { return Complex(p[a][a]); }},
            {1, 1},
            inversion};
}

// 222: A, B1, B2, B3 (B_i = +1 for the identity and the two-fold along axis i).
Character_Table D2(bool inversion) {
    Character_Table t{{[](const Mat3<int>&) { return Complex(1); }}, {1, 1, 1, 1}, inversion};
    for (std::size_t a = 0; a < 3; ++a) t.proper.push_back([a](const Mat3<int>& p) { return Complex(p[a][a]); });
    return t;
}

// 422 about axis a (b, c the other two): A1, A2, B1, B2 and the two-dimensional E.
Character_Table D4(std::size_t a, bool inversion) {
    const std::size_t b = (a + 1) % 3, c = (a + 2) % 3;
    const auto b1 = [b, c](const Mat3<int>& p) { return Complex(p[b][c] == 0 ? 1 : -1); };
    return {{[](const Mat3<int>&) { return Complex(1); }, [a](const Mat3<int>& p) { return Complex(p[a][a]); },
             b1, [a, b1](const Mat3<int>& p) { return double(p[a][a]) * b1(p); },
             [b, c](const Mat3<int>& p) { return Complex(p[b][b] + p[c][c]); }},
            {1, 1, 1, 1, 2},
            inversion};
}

// 4 about z: A, B and the complex pair exp(+-i theta).
Character_Table C4() {
    return {{[](const Mat3<int>&) { return Complex(1); },
             [](const Mat3<int>& p) { return Complex(p[0][0] != 0 ? 1 : -1); },
             [](const Mat3<int>& p) { return Complex(p[0][0], p[1][0]); },
             [](const Mat3<int>& p) { return Complex(p[0][0], -p[1][0]); }},
            {1, 1, 1, 1},
            false};
}

// 3 about z on hexagonal axes: exp(i m theta), m = 0, 1, 2.
Character_Table C3_Hexagonal() {
    Character_Table t{{}, {1, 1, 1}, false};
    for (int m = 0; m < 3; ++m)
        t.proper.push_back([m](const Mat3<int>& p) {
            const double cosine = (p[0][0] + p[1][1]) / 2.0;
            const double sine = (p[1][0] > 0 ? 1 : p[1][0] < 0 ? -1 : 0) * std::sqrt(1.0 - cosine * cosine);
            return std::pow(Complex(cosine, sine), m);
        });
    return t;
}

// Fills the irreps of the working group from the table, and checks the table itself: the
// sum of the squared dimensions and the norm of every character row equal the group order.
void Fill_Irreps(const Character_Table& table) {
    State().Num_Irreps = 0;
    for (const int parity : table.with_inversion ? std::vector<int>{0, 1} : std::vector<int>{0}) {
        for (std::size_t f = 0; f < table.proper.size(); ++f) {
            const std::size_t j = std::size_t(State().Num_Irreps++);
            State().Irrep_Dims[j] = table.dims[f];
            double norm = 0.0;
            for (int n = 0; n < State().Num_Ops; ++n) {
                const Mat3<int>& r = State().Group_Rotations[std::size_t(n)];
                const int det = Determinant(r);
                Mat3<int> p{};
                for (std::size_t i = 0; i < 3; ++i)
                    for (std::size_t k = 0; k < 3; ++k) p[i][k] = det * r[i][k];
                const Complex chi = table.proper[f](p) * double(parity ? det : 1);
                State().Irrep_Char_Re[j][std::size_t(n)] = float(chi.real());
                State().Irrep_Char_Im[j][std::size_t(n)] = float(chi.imag()) + 0.0f;  // no negative zero
                norm += std::norm(chi);
            }
            ASSERT_NEAR(norm, State().Num_Ops, 1e-9) << "irrep " << j + 1;
        }
    }
    int squares = 0;
    for (int j = 0; j < State().Num_Irreps; ++j) squares += State().Irrep_Dims[std::size_t(j)] * State().Irrep_Dims[std::size_t(j)];
    ASSERT_EQ(squares, State().Num_Ops);
}

struct Group_Case {
    const char* symbol;
    Vec3<float> k;
    std::function<Character_Table()> table;
    std::vector<Vec3<float>> sites;
};

// Little groups whose irreps are those of their point group: k = 0, and zone-boundary or
// inner points of symmorphic groups.
const Group_Case Group_Cases[] = {
    {"P 1", {0, 0, 0}, Trivial, {{0.1f, 0.2f, 0.3f}}},
    {"P -1", {0, 0, 0}, Ci,
     {{0.11f, 0.23f, 0.37f}, {0, 0, 0}, {0.5f, 0.5f, 0}}},
    {"P 21/c", {0, 0, 0}, [] { return C2(1, true); }, {{0.11f, 0.23f, 0.37f}, {0, 0, 0}, {0.5f, 0, 0.5f}}},
    {"P n m a", {0, 0, 0}, [] { return D2(true); }, {{0.11f, 0.23f, 0.37f}, {0.1f, 0.25f, 0.3f}, {0, 0, 0}}},
    {"P 4/m m m", {0, 0, 0}, [] { return D4(2, true); },
     {{0.11f, 0.23f, 0.37f}, {0, 0, 0}, {0.5f, 0, 0}, {0.3f, 0.3f, 0.2f}, {0.5f, 0, 0.2f}}},
    {"P 4/m m m", {0.5f, 0, 0}, [] { return D2(true); }, {{0, 0, 0}, {0.5f, 0, 0}, {0.3f, 0.3f, 0.2f}}},
    {"P 4 m m", {0, 0, 0}, [] { return D4(2, false); }, {{0.11f, 0.23f, 0.37f}, {0.2f, 0, 0.1f}, {0, 0, 0.3f}, {0.5f, 0, 0.1f}}},
    {"P 4", {0, 0, 0}, C4, {{0.11f, 0.23f, 0.37f}, {0, 0, 0.2f}, {0.5f, 0, 0.2f}}},
    {"P 4", {0, 0, 0.27f}, C4, {{0.11f, 0.23f, 0.37f}, {0, 0, 0.2f}, {0.5f, 0, 0.2f}}},
    {"P 3", {1.0f / 3, 1.0f / 3, 0}, C3_Hexagonal, {{1.0f / 3, 2.0f / 3, 0.1f}, {0.11f, 0.23f, 0.37f}, {0, 0, 0.1f}}},
    {"F m -3 m", {1, 0, 0}, [] { return D4(0, true); }, {{0, 0, 0}, {0.25f, 0.25f, 0.25f}, {0.2f, 0, 0}}},
};

// The multiplicities fill the dimension of each representation exactly: sum n_j dim_j is
// 3 Na for the magnetic or mechanical representation and Na for the permutation one, with
// no warning on the console.
TEST_F(Decomposition, MultiplicitiesFillTheDimensionOfEachRepresentation) {
    for (const Group_Case& c : Group_Cases) {
        for (std::size_t s = 0; s < c.sites.size(); ++s) {
            for (const int polar : {1, 0}) {
                SCOPED_TRACE(std::string(c.symbol) + " site " + std::to_string(s + 1) + (polar ? " polar" : " axial"));
                Load_Working_Group(c.symbol, c.k, true);
                Fill_Irreps(c.table());
                State().Polar_Vectors = polar;
                Generate_Site_Atoms(false, "Fe", c.sites[s], 1);
                const int na = State().Site_Atom_Count[0];
                Capture_Console();
                Site_Representations(1);
                Decompose_Representations();
                EXPECT_EQ(Console_Text(), "");
                int gamma = 0, perm = 0;
                for (int j = 0; j < State().Num_Irreps; ++j) {
                    EXPECT_GE(State().Nu_Gamma[std::size_t(j)], 0);
                    EXPECT_GE(State().Nu_Perm[std::size_t(j)], 0);
                    gamma += State().Nu_Gamma[std::size_t(j)] * State().Irrep_Dims[std::size_t(j)];
                    perm += State().Nu_Perm[std::size_t(j)] * State().Irrep_Dims[std::size_t(j)];
                }
                EXPECT_EQ(gamma, 3 * na);
                EXPECT_EQ(perm, na);
            }
        }
    }
}

// P-1, one atom at the origin: the permutation representation is Ag, axial vectors are Ag
// three times (the inversion leaves a moment as it is), and Ag x axial is 3 Ag.
TEST_F(Decomposition, ReportOfAnAxialSiteWithItsExchangeMultiplet) {
    Load_Working_Group("P -1");
    Fill_Irreps(Ci());
    State().Polar_Vectors = 0;
    Set_Site(1, {{0, 0, 0}});
    Site_Representations(1);
    const std::size_t before = Result_Lines().size();
    Decompose_Representations();
    std::vector<std::string> lines = Result_Lines();
    lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(before));
    const std::string dashes(80, '-');
    const std::vector<std::string> expected = {
        "",
        " => Decomposition of the Magnetic/Mechanic representation:",
        "",
        " -> Characters of GAMMA and IRreps:",
        "",
        "  GAMMA       G( 1)    G( 2)",
        "            3.0 0.0  3.0 0.0",
        "",
        "Irep_k( 1)    G( 1)    G( 2)",
        "            1.0 0.0  1.0 0.0",
        "",
        "Irep_k( 2)    G( 1)    G( 2)",
        "            1.0 0.0 -1.0 0.0",
        "",
        " -> GAMMA(Magnetic):   3 Irep_k( 1)",
        "  ",
        dashes,
        "",
        " => Decomposition of the Permutational Representation:",
        "",
        " -> GAMMA(Permutation):   1 Irep_k( 1)",
        "",
        " => Exchange multiplets: ",
        "",
        "    Representation Irep_k( 1) x Axial:   3 Irep_k( 1)",
        "  ",
        dashes,
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(State().Nu_Gamma[0], 3);
    EXPECT_EQ(State().Nu_Gamma[1], 0);
    EXPECT_EQ(State().Nu_Exchange[0], 3);
}

TEST_F(Decomposition, PolarSitesHaveNoExchangeSectionAndTermsAreJoined) {
    Load_Working_Group("P -1");
    Fill_Irreps(Ci());
    Generate_Site_Atoms(false, "Fe", {0.11f, 0.23f, 0.37f}, 1);
    Site_Representations(1);
    const std::size_t before = Result_Lines().size();
    Decompose_Representations();
    std::vector<std::string> lines = Result_Lines();
    lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(before));
    ASSERT_EQ(lines.size(), 23u);
    EXPECT_EQ(lines[14], " -> GAMMA(Mechanic):   3 Irep_k( 1) + 3 Irep_k( 2)");
    EXPECT_EQ(lines[20], " -> GAMMA(Permutation):   1 Irep_k( 1) + 1 Irep_k( 2)");
    EXPECT_EQ(lines[21], "  ");
    EXPECT_EQ(lines[22], std::string(80, '-'));
}

// Characters set by hand: inconsistent ones give the warnings with the value, and the
// rounded multiplicities are used.
TEST_F(Decomposition, InconsistentCharactersWarnOnTheConsole) {
    struct Case {
        std::vector<float> chi_v, chi_re, chi_im;
        int polar;
        int nu_gamma;
        std::string console;
    };
    const Case cases[] = {
        {{3, 0}, {1, 0}, {0, 0}, 1, 2,
         " => Warning! Non-integer N_nu! -> 1.50000\n => Warning! Non-integer N_nu(Perm)! -> 0.50000\n"
         " => Warning! Non-integer N_nu! -> 1.50000\n => Warning! Non-integer N_nu(Perm)! -> 0.50000\n"},
        {{1, 1}, {1, 0}, {0, 1}, 1, 1,
         " => Warning! Non-integer N_nu! -> 0.50000\n => Warning! Imaginary N_nu! -> 0.50000\n"
         " => Warning! Non-integer N_nu(Perm)! -> 0.50000\n => Warning! Imaginary N_nu(Perm)! -> 0.50000\n"
         " => Warning! Non-integer N_nu! -> 0.50000\n => Warning! Imaginary N_nu! ->-0.50000\n"
         " => Warning! Non-integer N_nu(Perm)! -> 0.50000\n => Warning! Imaginary N_nu(Perm)! ->-0.50000\n"},
        // GAMMA (6, 0) and the permutation representation 2 Ag are sound, but Ag x axial with a
        // vector character of (3, 0) is not.
        {{3, 0}, {2, 2}, {0, 0}, 0, 3,
         " => Warning! Non-integer N_nu! (In exchange Multiplets) -> 1.50000\n"
         " => Warning! Non-integer N_nu! (In exchange Multiplets) -> 1.50000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.console);
        Load_Working_Group("P -1");
        Fill_Irreps(Ci());
        State().Polar_Vectors = c.polar;
        for (std::size_t n = 0; n < 2; ++n) {
            State().Chi_Vector[n] = c.chi_v[n];
            State().Chi_Perm_Re[n] = c.chi_re[n];
            State().Chi_Perm_Im[n] = c.chi_im[n];
        }
        Capture_Console();
        Decompose_Representations();
        EXPECT_EQ(Console_Text(), c.console);
        EXPECT_EQ(State().Nu_Gamma[0], c.nu_gamma);  // 1.5 and 0.5 round away from zero
    }
}

TEST_F(Decomposition, EdgesOfTheDecompositionTexts) {
    Load_Working_Group("P 1");
    Fill_Irreps(Trivial());
    State().Polar_Vectors = 0;
    // A multiplicity beyond I2 is written as asterisks inside the term.
    State().Chi_Vector[0] = 300;
    State().Chi_Perm_Re[0] = 1;
    State().Chi_Perm_Im[0] = 0;
    Decompose_Representations();
    std::vector<std::string> lines = Result_Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), " -> GAMMA(Magnetic):  ** Irep_k( 1)"), lines.end());
    // No irrep in the permutation representation: no terms, and the no-mixing line once.
    const std::size_t before = lines.size();
    State().Chi_Perm_Re[0] = 0;
    Decompose_Representations();
    lines = Result_Lines();
    lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(before));
    EXPECT_NE(std::find(lines.begin(), lines.end(), " -> GAMMA(Permutation):"), lines.end());
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "    No mixing of representations allowed for isotropic exchange   "),
              1);
    Capture_Console();
    State().Num_Irreps = Max_Irreps + 1;
    EXPECT_THROW(Decompose_Representations(), Fatal_End);
    Console_Text();
}

}  // namespace
