/*
 * Compares the tables and text that Site_Representations produces for the atoms of a site with
 * values the tests work out themselves. The working group is loaded with its k first, then the
 * site is filled and, for axial vectors, Polar_Vectors is set to 0, since the routine works from
 * State(). For each operator it gives the image of each atom, the translation that brings the
 * image back onto a listed atom, the phase k.d and the characters. Incomplete orbits and numbers
 * out of range have to end in Fatal_End.
 */
#include "tools/modalis/sites/site_analysis.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "tests/tools/modalis/sites/site_fixture.hpp"

namespace {

using namespace Modalis;
using Site_Test::Apply;
using Site_Test::Is_Translation;
using Site_Test::Load_Working_Group;

class SiteRepresentations : public Site_Test::Site_Fixture {};

struct Rep_Case {
    const char* symbol;
    // k is equivalent to -k when 2k is a reciprocal lattice vector: (0,0,1) in I 41/a m d
    // qualifies, as 2k = (0,0,2) has the integer product 1 with (1/2,1/2,1/2).
    Vec3<float> k;
    Vec3<float> x;
};

// k = 0, points of the zone boundary equivalent to -k, and k inside the zone (not equivalent
// to -k, complex phases), on general and special positions of primitive and centred groups.
const Rep_Case Rep_Cases[] = {
    {"P -1", {0.0f, 0.0f, 0.0f}, {0.11f, 0.23f, 0.37f}},
    {"P -1", {0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}},
    {"P 21/c", {0.0f, 0.0f, 0.5f}, {0.11f, 0.23f, 0.37f}},
    {"P n m a", {0.0f, 0.0f, 0.27f}, {0.1f, 0.25f, 0.3f}},
    {"P n m a", {0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    {"P 4/m m m", {0.5f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.2f}},
    {"P 42/m n m", {0.0f, 0.0f, 0.5f}, {0.3f, 0.3f, 0.0f}},
    {"P 42/m n m", {0.13f, 0.0f, 0.0f}, {0.11f, 0.23f, 0.37f}},
    {"I 41/a m d", {0.0f, 0.0f, 0.0f}, {0.11f, 0.23f, 0.37f}},
    {"I 41/a m d", {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
    {"C 2/m", {0.0f, 0.0f, 0.0f}, {0.25f, 0.25f, 0.0f}},
    {"R -3 m", {0.0f, 0.0f, 1.5f}, {0.0f, 0.0f, 0.2f}},
    {"P 3", {1.0f / 3, 1.0f / 3, 0.0f}, {1.0f / 3, 2.0f / 3, 0.1f}},
    {"P 63/m m c", {0.0f, 0.0f, 0.0f}, {1.0f / 3, 2.0f / 3, 0.25f}},
    {"P 63/m m c", {0.0f, 0.0f, 0.5f}, {1.0f / 3, 2.0f / 3, 0.25f}},
    {"F m -3 m", {0.0f, 0.0f, 0.0f}, {0.25f, 0.25f, 0.25f}},
    {"F m -3 m", {1.0f, 0.0f, 0.0f}, {0.25f, 0.25f, 0.25f}},
};

// The images, returning vectors and phases found by a search of the test's own, and the
// character of the full site representation as the trace of its 3 Na x 3 Na matrix: block
// (b, a) = exp(-2 pi i k.d_a) V(g) when g carries atom a onto atom b (V = R for polar vectors,
// det(R) R for axial ones).
TEST_F(SiteRepresentations, ImagesVectorsAndCharactersAgreeWithTheFullMatrix) {
    for (const Rep_Case& c : Rep_Cases) {
        for (const int polar : {1, 0}) {
            SCOPED_TRACE(std::string(c.symbol) + (polar ? " polar" : " axial") + " k=(" + std::to_string(c.k[0]) +
                         "," + std::to_string(c.k[1]) + "," + std::to_string(c.k[2]) + ")");
            // With true only the operators that keep k are loaded, so the orbit made below is that
            // of the group of k. P n m a at (0.1, 0.25, 0.3) has 2 atoms for k = (0,0,0.27),
            // against 4 under the whole group.
            Load_Working_Group(c.symbol, c.k, true);
            State().Polar_Vectors = polar;
            Generate_Site_Atoms(false, "Fe", c.x, 1);
            const int na = State().Site_Atom_Count[0];
            const auto& x = State().Site_Positions[0];
            Site_Representations(1);
            for (int n = 0; n < State().Num_Ops; ++n) {
                const std::size_t k = std::size_t(n);
                const Mat3<int>& r = State().Group_Rotations[k];
                // Axial vectors take the sign of the determinant: for the inversion both R and
                // det(R) are negative, so V is the unit matrix and its character 3 instead of -3.
                const int e = polar ? 1 : Site_Test::Determinant(r);
                Mat3<int> v{};
                for (std::size_t i = 0; i < 3; ++i)
                    for (std::size_t j = 0; j < 3; ++j) v[i][j] = e * r[i][j];
                EXPECT_EQ(State().Vector_Rep_Matrices[k], v);
                EXPECT_EQ(State().Chi_Vector[k], float(v[0][0] + v[1][1] + v[2][2]));

                const int dim = 3 * na;
                std::vector<std::complex<double>> gamma(std::size_t(dim * dim));
                for (int a = 0; a < na; ++a) {
                    const Vec3<float> y = Apply(r, State().Group_Translations[k], x[std::size_t(a)]);
                    int b = 0;
                    // Takes the first atom equal to the image up to a lattice translation; b
                    // reaches na when the site lacks the image.
                    while (b < na && !Is_Translation({x[std::size_t(b)][0] - y[0], x[std::size_t(b)][1] - y[1],
                                                      x[std::size_t(b)][2] - y[2]}))
                        ++b;
                    ASSERT_LT(b, na);
                    // d points from the image to the listed atom, so y + d is that atom's
                    // position; the opposite sign would conjugate the phases.
                    const Vec3<float> d{x[std::size_t(b)][0] - y[0], x[std::size_t(b)][1] - y[1],
                                        x[std::size_t(b)][2] - y[2]};
                    EXPECT_EQ(State().Image_Atom[k][std::size_t(a)], b + 1);
                    EXPECT_LT(Site_Test::Distance(State().Returning_Vectors[k][std::size_t(a)], d), 1e-5);
                    const double phi = double(c.k[0]) * d[0] + double(c.k[1]) * d[1] + double(c.k[2]) * d[2];
                    EXPECT_NEAR(State().Returning_Phases[k][std::size_t(a)], phi, 1e-5);
                    // The signs left in the table are those of the last operator.
                    if (State().K_Equiv_Minus_K && n == State().Num_Ops - 1) {
                        // 2k is a reciprocal vector here, so phi is a multiple of 1/2 and the
                        // cosine is 1 or -1; phi = 1/2 gives '-'.
                        EXPECT_EQ(State().Phase_Signs[std::size_t(a)], std::cos(2 * std::numbers::pi * phi) > 0 ? '+' : '-');
                    }
                    const std::complex<double> phase = std::polar(1.0, -2 * std::numbers::pi * phi);
                    for (int i = 0; i < 3; ++i)
                        for (int j = 0; j < 3; ++j)
                            gamma[std::size_t((3 * b + i) * dim + 3 * a + j)] =
                                phase * double(v[std::size_t(i)][std::size_t(j)]);
                }
                // Only atoms that return onto themselves have their block on the diagonal, and
                // each adds its phase times the trace of V. The trace is therefore Chi_Vector
                // times the sum of those phases, the factor that Chi_Perm_Re and Chi_Perm_Im must
                // hold.
                std::complex<double> trace{};
                for (int i = 0; i < dim; ++i) trace += gamma[std::size_t(i * dim + i)];
                EXPECT_NEAR(double(State().Chi_Vector[k]) * State().Chi_Perm_Re[k], trace.real(), 1e-4) << "operator " << n + 1;
                EXPECT_NEAR(double(State().Chi_Vector[k]) * State().Chi_Perm_Im[k], trace.imag(), 1e-4) << "operator " << n + 1;
            }
        }
    }
}

TEST_F(SiteRepresentations, IdentityAndInversionOfBothVectorKinds) {
    Load_Working_Group("P -1");
    Generate_Site_Atoms(false, "Fe", {0.11f, 0.23f, 0.37f}, 1);
    Site_Representations(1);
    EXPECT_EQ(State().Chi_Vector[0], 3.0f);
    EXPECT_EQ(State().Chi_Perm_Re[0], 2.0f);
    EXPECT_EQ(State().Chi_Perm_Im[0], 0.0f);
    EXPECT_EQ(State().Chi_Vector[1], -3.0f);
    EXPECT_EQ(State().Chi_Perm_Re[1], 0.0f);  // the inversion fixes no atom of a general position
    State().Polar_Vectors = 0;
    // Runs the same site again; its block is appended to the first, so the lines counted below
    // come from both runs.
    Site_Representations(1);
    EXPECT_EQ(State().Chi_Vector[1], 3.0f);
    const std::vector<std::string> lines = Result_Lines();
    int polar_texts = 0, axial_texts = 0;
    for (const std::string& line : lines) {
        polar_texts += line == "      Vector Representation: (-Mx,-My,-Mz)      ";
        axial_texts += line == "      Vector Representation: ( Mx, My, Mz)      ";
    }
    EXPECT_EQ(polar_texts, 1);
    EXPECT_EQ(axial_texts, 3);  // the identity twice, the axial inversion once
}

// The whole block of a one-atom site at a zone-boundary k: the atom returns onto itself under
// the inversion through the translation (1,0,0), k.d = 1/2, phase factor -1.
TEST_F(SiteRepresentations, BlockOfASignedPhaseSite) {
    Load_Working_Group("P -1", {0.5f, 0.0f, 0.0f});
    ASSERT_TRUE(State().K_Equiv_Minus_K);
    Set_Site(1, {{0.5f, 0.0f, 0.0f}});
    Site_Representations(1);
    EXPECT_EQ(State().Phase_Signs[0], '-');
    EXPECT_EQ(State().Chi_Perm_Re[1], -1.0f);
    const std::string equals(80, '=');
    const std::string dashes(80, '-');
    // For the inversion Ch(V) = -3 times Chr(P) = -1 gives Chr(T) = 3. As k is equivalent to -k,
    // phases are printed as signs and no imaginary parts appear.
    const std::vector<std::string> expected = {
        "",
        "",
        "     CALCULATIONS FOR SITE : 1",
        "",
        equals,
        "       Sym.Op.     Atoms Numbers, phases and returning Vectors",
        "      Vector Rep.    Character(V)    Character(Perm)(r,i)  ChM ",
        equals,
        " SYMM_K( 1): x,y,z                          :   1            ->  h1         ",
        "       Atoms:          1",
        "       Phase:          +",
        "      Vector:     0.0 0.0 0.0",
        "      Vector Representation: ( Mx, My, Mz)      ",
        "      Ch(V):  3.0  Chr(P):  1.0  Chr(T):  3.0",
        dashes,
        " SYMM_K( 2): -x,-y,-z                       :  -1            -> h25         ",
        "       Atoms:          1",
        "       Phase:          -",
        "      Vector:     1.0 0.0 0.0",
        "      Vector Representation: (-Mx,-My,-Mz)      ",
        "      Ch(V): -3.0  Chr(P): -1.0  Chr(T):  3.0",
        dashes,
    };
    EXPECT_EQ(Result_Lines(), expected);
}

// k inside the zone: phases as numbers and complex characters. In P3 at k = (1/3,1/3,0) the
// atom at (1/3,2/3,z) returns onto itself under 3+ through (1,1,0), k.d = 2/3.
TEST_F(SiteRepresentations, BlockOfAComplexPhaseSite) {
    Load_Working_Group("P 3", {1.0f / 3, 1.0f / 3, 0.0f}, true);
    ASSERT_FALSE(State().K_Equiv_Minus_K);
    ASSERT_EQ(State().Num_Ops, 3);
    Set_Site(1, {{1.0f / 3, 2.0f / 3, 0.1f}});
    Site_Representations(1);
    const std::vector<std::string> lines = Result_Lines();
    // Eight header lines and seven per operator, so the second block covers indices 8 + 7 = 15 to
    // 21; the size must hold before the iterators are formed.
    ASSERT_EQ(lines.size(), 8u + 3 * 7);
    const std::vector<std::string> second(lines.begin() + 15, lines.begin() + 22);
    // exp(-2 pi i 2/3) has the real part -0.5 and the imaginary part 0.866. V has the trace 0 - 1
    // + 1 = 0, so the total is 0; its real part reads -0.000 because 0 times -0.5 is a negative
    // zero.
    const std::vector<std::string> expected = {
        " SYMM_K( 2): -y,x-y,z                       :  3+ ( 0, 0, z) ->  h3         ",
        "       Atoms:          1",
        "       Phase:       0.6667",
        "      Vector:     1.0 1.0 0.0",
        "      Vector Representation: (   -My, Mx-My, Mz)",
        "      Ch(V):  0.000 Chr(P): -0.500 Chi(P):  0.866 Chr(T): -0.000 Chi(T):  0.000",
        std::string(80, '-'),
    };
    EXPECT_EQ(second, expected);
}

// The first group holds atoms 1 to 4; further groups of up to four follow, their number being
// the integer part of Na / 4.0001.
TEST_F(SiteRepresentations, AtomsAreListedInGroupsOfFour) {
    Load_Working_Group("P 1");
    // Pairs of atom number and expected groups. For 8 atoms the quotient is 1.99995, so one
    // further group follows and no empty third; 9 gives 2.2499 and three groups in all.
    const int cases[][2] = {{1, 1}, {4, 1}, {5, 2}, {8, 2}, {9, 3}, {48, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        std::vector<Vec3<float>> atoms;
        // Steps of 0.01 keep up to 48 atoms distinct modulo the lattice, so the identity takes
        // each onto itself.
        for (int a = 0; a < c[0]; ++a) atoms.push_back({0.01f * float(a), 0.0f, 0.0f});
        Set_Site(1, atoms);
        // Lines already in the file are counted first and dropped afterwards, which leaves only
        // the block of this case.
        const std::size_t before = Result_Lines().size();
        Site_Representations(1);
        std::vector<std::string> lines = Result_Lines();
        lines.erase(lines.begin(), lines.begin() + std::ptrdiff_t(before));
        std::vector<std::string> atom_lines, vector_lines;
        for (const std::string& line : lines) {
            // Further groups have their atoms on lines that start with eleven blanks instead of
            // the heading. The colon in the vector test keeps out "Vector Representation:".
            if (line.rfind("       Atoms:", 0) == 0 || line.rfind("           ", 0) == 0) atom_lines.push_back(line);
            if (line.rfind("      Vector:", 0) == 0) vector_lines.push_back(line);
        }
        // One operator: one atom line and one vector line per group.
        ASSERT_EQ(atom_lines.size(), std::size_t(c[1]));
        EXPECT_EQ(vector_lines.size(), std::size_t(c[1]));
        const std::vector<std::string>& last = atom_lines;
        EXPECT_EQ(last.front().substr(0, 24), "       Atoms:          1");
        if (c[0] == 9) {
            EXPECT_EQ(last[1], "                       5               6               7               8");
            EXPECT_EQ(last[2], "                       9");
        }
    }
}

TEST_F(SiteRepresentations, MissingReturningVectorIsFatal) {
    Load_Working_Group("P -1");
    Set_Site(1, {{0.11f, 0.23f, 0.37f}});  // half of the orbit
    Capture_Console();
    // The identity finds its atom; the inversion sends it to (-0.11, -0.23, -0.37), which no
    // listed atom matches.
    EXPECT_THROW(Site_Representations(1), Fatal_End);
    const std::string console = Console_Text();
    const std::string warning = " => Warning! no returning vector found for atom at:  -0.1100 -0.2300 -0.3700";
    EXPECT_EQ(console, warning + "\n => Check the list of atoms in your input file!\n");
    const std::vector<std::string> lines = Result_Lines();
    ASSERT_GE(lines.size(), 3u);
    const std::vector<std::string> tail(lines.end() - 3, lines.end());
    const std::vector<std::string> expected = {warning, " subsequent calculations are wrong!!!",
                                               " => Check the list of atoms in your input file!"};
    EXPECT_EQ(tail, expected);
}

TEST_F(SiteRepresentations, ReturningVectorSearchTakesTheFirstAtomUpToTheLattice) {
    Load_Working_Group("C 2/m");
    Set_Site(2, {{0.1f, 0.2f, 0.3f}, {0.9f, 0.2f, 0.7f}, {0.9f, 0.8f, 0.7f}});
    int atom = 0;
    Vec3<float> d{};
    // The vector runs from the given point to the atom: (0.9, 0.2, 0.7) - (-0.1, 0.2, -0.3) = (1,
    // 0, 1).
    Find_Returning_Vector(2, {-0.1f, 0.2f, -0.3f}, atom, d);
    EXPECT_EQ(atom, 2);
    EXPECT_LT(Site_Test::Distance(d, {1.0f, 0.0f, 1.0f}), 1e-6);
    Find_Returning_Vector(2, {0.6f, 0.7f, 0.3f}, atom, d);  // atom 1 moved by the C centring
    EXPECT_EQ(atom, 1);
    EXPECT_LT(Site_Test::Distance(d, {-0.5f, -0.5f, 0.0f}), 1e-6);
    Capture_Console();
    EXPECT_THROW(Find_Returning_Vector(2, {0.5f, 0.5f, 0.5f}, atom, d), Fatal_End);
    // Ends the capture; its text is not needed, but googletest allows only one open capture of
    // stdout at a time.
    Console_Text();
}

TEST_F(SiteRepresentations, SiteNumbersAndBoundsAreChecked) {
    Load_Working_Group("P 1");
    Set_Site(150, {{0.0f, 0.0f, 0.0f}});
    Site_Representations(150);
    // Index 2 follows two blank lines; a three-digit number also fills the blank that stands
    // before a single digit.
    EXPECT_EQ(Result_Lines()[2], "     CALCULATIONS FOR SITE :150");
    Capture_Console();
    EXPECT_THROW(Site_Representations(Max_Sites + 1), Fatal_End);
    State().Site_Atom_Count[0] = 0;
    EXPECT_THROW(Site_Representations(1), Fatal_End);
    // Site 150 is valid, so the empty working group is what must cause this failure.
    State().Num_Ops = 0;
    EXPECT_THROW(Site_Representations(150), Fatal_End);
    Console_Text();
}

}  // namespace
