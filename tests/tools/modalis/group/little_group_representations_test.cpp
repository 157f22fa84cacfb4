// Irreps of the little group checked against facts computed here from the space group itself:
// the order of G_k, the sum of squared dimensions, the orthogonality of the characters, and
// the multiplication rule D(a) D(b) = exp(2 pi i k.L) D(c), L = t_a + R_a t_b - t_c.
#include "tools/modalis/group/little_group.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "library/symmetry/group_generators.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/tools/modalis/group/group_test_support.hpp"

namespace {

using namespace Modalis;
namespace SGO = LTMD_Space_Group_Operations;
using Complex = std::complex<double>;

// The rotations of the point group of a space group, each once.
std::vector<Mat3<int>> Point_Group(const SGO::Symmetry_Group_Type& g) {
    std::vector<Mat3<int>> rotations;
    for (const auto& op : g.SYMOP) {
        bool seen = false;
        for (const auto& r : rotations) seen = seen || r == op.Rotation;
        if (!seen) rotations.push_back(op.Rotation);
    }
    return rotations;
}

// Whether d (a real vector) is a lattice vector of the centred cell.
bool Lattice_Vector(const Vec3<double>& d, const SGO::Symmetry_Group_Type& g) {
    for (const auto& c : g.Centring_Vectors) {
        bool integral = true;
        for (int i = 0; i < 3; ++i) {
            const double x = d[std::size_t(i)] - double(c[std::size_t(i)]);
            integral = integral && std::fabs(x - std::round(x)) < 1e-4;
        }
        if (integral) return true;
    }
    return false;
}

// Order of the point group of G_k: rotations with k R - k in the reciprocal lattice of the
// centred cell (integral, and integral on every centring vector).
int Little_Group_Order(const SGO::Symmetry_Group_Type& g, const Vec3<double>& k) {
    int order = 0;
    for (const auto& r : Point_Group(g)) {
        Vec3<double> v{};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) v[std::size_t(j)] += double(r[i][j]) * k[std::size_t(i)];
            v[std::size_t(j)] -= k[std::size_t(j)];
        }
        bool member = true;
        for (int j = 0; j < 3; ++j) member = member && std::fabs(v[std::size_t(j)] - std::round(v[std::size_t(j)])) < 1e-4;
        for (const auto& c : g.Centring_Vectors) {
            double dot = 0.0;
            for (int j = 0; j < 3; ++j) dot += std::round(v[std::size_t(j)]) * double(c[std::size_t(j)]);
            member = member && std::fabs(dot - std::round(dot)) < 1e-4;
        }
        if (member) ++order;
    }
    return order;
}

Complex Element(int op, int irrep, int row, int col) {
    const double m = State().Irrep_Modulus[std::size_t(op)][std::size_t(irrep)][std::size_t(row)][std::size_t(col)];
    const double p = State().Irrep_Phase[std::size_t(op)][std::size_t(irrep)][std::size_t(row)][std::size_t(col)];
    return std::polar(m, 2.0 * std::numbers::pi * p);
}

struct Case {
    const char* symbol;
    Vec3<float> k;
};

std::string Name(const Case& c) {
    std::ostringstream s;
    s << c.symbol << " k=(" << c.k[0] << "," << c.k[1] << "," << c.k[2] << ")";
    return s.str();
}

// All checks on the working group left by the construction; failures name the case.
void Check_Working_Group(const Case& c) {
    SCOPED_TRACE(Name(c));
    const Vec3<double> k{c.k[0], c.k[1], c.k[2]};
    const int order = Little_Group_Order(State().Space_Group, k);
    ASSERT_EQ(State().Num_Ops, order);
    ASSERT_GE(State().Num_Irreps, 1);

    // Every element is an operator of the space group, each rotation once, the identity first.
    for (int n = 0; n < State().Num_Ops; ++n) {
        bool found = false;
        for (const auto& op : State().Space_Group.SYMOP) {
            if (op.Rotation != State().Group_Rotations[std::size_t(n)]) continue;
            Vec3<double> d{};
            for (int i = 0; i < 3; ++i)
                d[std::size_t(i)] = double(State().Group_Translations[std::size_t(n)][std::size_t(i)]) - double(op.Translation[std::size_t(i)]);
            found = found || Lattice_Vector(d, State().Space_Group);
        }
        EXPECT_TRUE(found) << "operator " << n + 1 << " is not in the space group";
        for (int m = 0; m < n; ++m) EXPECT_NE(State().Group_Rotations[std::size_t(m)], State().Group_Rotations[std::size_t(n)]);
    }
    EXPECT_EQ(State().Group_Rotations[0], (Mat3<int>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));

    int squares = 0;
    for (int j = 0; j < State().Num_Irreps; ++j) squares += State().Irrep_Dims[std::size_t(j)] * State().Irrep_Dims[std::size_t(j)];
    EXPECT_EQ(squares, State().Num_Ops);

    // Characters: sum over G of conj(chi_i) chi_j = |G| delta_ij.
    std::vector<std::vector<Complex>> chi(std::size_t(State().Num_Irreps), std::vector<Complex>(std::size_t(State().Num_Ops), Complex{}));
    for (int j = 0; j < State().Num_Irreps; ++j)
        for (int n = 0; n < State().Num_Ops; ++n)
            for (int a = 0; a < State().Irrep_Dims[std::size_t(j)]; ++a) chi[std::size_t(j)][std::size_t(n)] += Element(n, j, a, a);
    for (int i = 0; i < State().Num_Irreps; ++i)
        for (int j = 0; j < State().Num_Irreps; ++j) {
            Complex sum = 0.0;
            for (int n = 0; n < State().Num_Ops; ++n) sum += std::conj(chi[std::size_t(i)][std::size_t(n)]) * chi[std::size_t(j)][std::size_t(n)];
            EXPECT_NEAR(std::abs(sum - Complex(i == j ? State().Num_Ops : 0, 0)), 0.0, 1e-3) << "irreps " << i + 1 << ", " << j + 1;
        }

    // D(a) D(b) = exp(2 pi i k.L) D(c) with R_c = R_a R_b and L = t_a + R_a t_b - t_c.
    double worst = 0.0;
    for (int a = 0; a < State().Num_Ops; ++a)
        for (int b = 0; b < State().Num_Ops; ++b) {
            Mat3<int> rab{};
            Vec3<double> t{};
            for (int i = 0; i < 3; ++i) {
                t[std::size_t(i)] = State().Group_Translations[std::size_t(a)][std::size_t(i)];
                for (int j = 0; j < 3; ++j) {
                    for (int l = 0; l < 3; ++l) rab[i][j] += State().Group_Rotations[std::size_t(a)][i][l] * State().Group_Rotations[std::size_t(b)][l][j];
                    t[std::size_t(i)] += double(State().Group_Rotations[std::size_t(a)][i][j]) * double(State().Group_Translations[std::size_t(b)][std::size_t(j)]);
                }
            }
            int c = -1;
            for (int n = 0; n < State().Num_Ops; ++n)
                if (State().Group_Rotations[std::size_t(n)] == rab) c = n;
            ASSERT_GE(c, 0) << "the operators do not close";
            double kl = 0.0;
            for (int i = 0; i < 3; ++i) {
                t[std::size_t(i)] -= State().Group_Translations[std::size_t(c)][std::size_t(i)];
                kl += k[std::size_t(i)] * t[std::size_t(i)];
            }
            ASSERT_TRUE(Lattice_Vector(t, State().Space_Group));
            const Complex factor = std::polar(1.0, 2.0 * std::numbers::pi * kl);
            for (int j = 0; j < State().Num_Irreps; ++j) {
                const int d = State().Irrep_Dims[std::size_t(j)];
                for (int r = 0; r < d; ++r)
                    for (int s = 0; s < d; ++s) {
                        Complex lhs = 0.0;
                        for (int l = 0; l < d; ++l) lhs += Element(a, j, r, l) * Element(b, j, l, s);
                        worst = std::max(worst, std::abs(lhs - factor * Element(c, j, r, s)));
                    }
            }
        }
    EXPECT_LT(worst, 1e-3);
}

// Every space group (by number, and the rhombohedral ones on rhombohedral axes too) at the
// zone centre, zone-boundary points, lattice vectors (k equivalent to 0), lines and two
// incommensurate vectors: non-symmorphic groups, centred cells and irreps up to dimension 6
// (Ia-3d at H) all come out right.
TEST(ModalisLittleGroup, EverySpaceGroupAtTwelvePropagationVectors) {
    const std::vector<Vec3<float>> ks = {{0, 0, 0},       {0.5f, 0, 0},         {0, 0, 0.5f},
                                         {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f},   {0, 0.5f, 0.5f},
                                         {1, 0, 0},       {1, 1, 1},            {0.13f, 0, 0},
                                         {0, 0, 0.27f},   {1.f / 3, 1.f / 3, 0}, {0.5f, 0.5f, 0.25f}};
    std::vector<std::string> symbols;
    for (int n = 1; n <= 230; ++n) symbols.push_back(std::to_string(n));
    for (const char* s : {"R 3:R", "R -3:R", "R 3 2:R", "R 3 m:R", "R 3 c:R", "R -3 m:R", "R -3 c:R"}) symbols.push_back(s);
    for (const auto& symbol : symbols)
        for (const auto& k : ks) {
            const Case c{symbol.c_str(), k};
            try {
                Little_Group_Representations(Result_Unit, k, 0, "GM", symbol, false);
            } catch (const Fatal_End& e) {
                ADD_FAILURE() << Name(c) << ": fatal end " << e.what();
                continue;
            }
            Check_Working_Group(c);
            EXPECT_TRUE(State().Irrep_Mat_Mod.empty() && State().Irrep_Dim_Buf.empty()) << "buffers left after " << Name(c);
        }
}

// The group built from the tabulated generators, as a generator list (GEN) and in IT-number
// mode, gives the same facts.
TEST(ModalisLittleGroup, GeneratorListAndTabulatedGenerators) {
    const std::vector<Vec3<float>> ks = {{0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 0, 0.27f}};
    for (int n = 1; n <= 230; ++n) {
        const std::string number = std::to_string(n);
        std::string list;
        LTMD_Group_Symbols_Data::IT_Generator_String(number, list, 120);
        for (const auto& k : ks) {
            const Case gen{list.c_str(), k};
            Little_Group_Representations(Result_Unit, k, 0, "GM", list, true);
            Check_Working_Group(gen);
            const Case itc{number.c_str(), k};
            Little_Group_Representations(Result_Unit, k, 0, "GM", number, false, number);
            Check_Working_Group(itc);
        }
    }
}

// A general k in P1: G_k is the identity with its unit irrep; the listing of the result file,
// line by line after the library's space-group report.
TEST(ModalisLittleGroup, GeneralVectorInP1AndItsListing) {
    Modalis_Group_Test::Result_File file;
    State().Irrep_Modulus[0][0][6][6] = 7.0f;  // beyond the 6 x 6 block: left as it was
    Little_Group_Representations(Result_Unit, {0.1f, 0.2f, 0.3f}, 0, "LABEL", "P 1", false);
    EXPECT_EQ(State().Num_Ops, 1);
    EXPECT_EQ(State().Num_Irreps, 1);
    EXPECT_EQ(State().Irrep_Dims[0], 1);
    EXPECT_EQ(State().Irrep_Modulus[0][0][0][0], 1.0f);
    EXPECT_EQ(State().Irrep_Phase[0][0][0][0], 0.0f);
    EXPECT_EQ(State().Irrep_Modulus[0][0][6][6], 7.0f);
    EXPECT_EQ(State().Op_Labels[0], "SYMM_K( 1)");
    EXPECT_EQ(State().Lattice_Symbol, "AP");
    EXPECT_EQ(State().Gk_Num_Generators, 0);
    const std::vector<std::string> lines = file.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "  ");
    const int from = Modalis_Group_Test::Line_Index(lines, " => The lattice symbol is aP");
    ASSERT_GE(from, 1);
    EXPECT_EQ(lines[std::size_t(from - 1)], "");
    const std::vector<std::string> expected = {
        " => The lattice symbol is aP",
        "",
        "",
        "  The conventional k-vector is",
        "     0.10000     0.20000     0.30000",
        "",
        " THE GENERATORS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT LA",
        "",
        " The little group can be generated from the following elements: ",
        "",
        "",
        " REPRESENTATIVE ELEMENTS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT LA",
        "",
        "  Operator of Gk Number( 1): x,y,z",
    };
    ASSERT_EQ(lines.size(), std::size_t(from) + expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[std::size_t(from) + i], expected[i]) << "line " << i;
}

// P2_1/c at k = (0, 0, 1/2): the generators of G_k and the elements as the closure makes them
// (translations not reduced), with labels of two columns.
TEST(ModalisLittleGroup, ScrewGroupListingAndUnreducedTranslations) {
    Modalis_Group_Test::Result_File file;
    Little_Group_Representations(Result_Unit, {0.0f, 0.0f, 0.5f}, 0, "B", "P 1 21/c 1", false);
    ASSERT_EQ(State().Num_Ops, 4);
    EXPECT_EQ(State().Op_Labels[3], "SYMM_K( 4)");
    const std::vector<std::string> lines = file.Lines();
    const int from = Modalis_Group_Test::Line_Index(lines, " THE GENERATORS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT B ");
    ASSERT_GE(from, 0);
    const std::vector<std::string> expected = {
        "",
        " The little group can be generated from the following 2 elements:-",
        "",
        "  => GENk(1): -x,y+1/2,-z+1/2",
        "  => GENk(2): -x,-y,-z",
        "",
        " REPRESENTATIVE ELEMENTS OF THE LITTLE GROUP OF BRILLOUIN ZONE POINT B ",
        "",
        "  Operator of Gk Number( 1): x,y,z",
        "  Operator of Gk Number( 2): -x,y+1/2,-z+1/2",
        "  Operator of Gk Number( 3): -x,-y,-z",
        "  Operator of Gk Number( 4): x,-y-1/2,z-1/2",
    };
    ASSERT_EQ(lines.size(), std::size_t(from + 1) + expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[std::size_t(from + 1) + i], expected[i]) << "line " << i;
    EXPECT_EQ(State().Group_Translations[3], (Vec3<float>{0.0f, -0.5f, -0.5f}));
    Check_Working_Group({"P 1 21/c 1", {0.0f, 0.0f, 0.5f}});
}

// A group that cannot be built ends the run with the reason on the console, and the work
// buffers of the construction are gone.
TEST(ModalisLittleGroup, UnknownGroupIsFatalAndLeavesNoBuffers) {
    Modalis_Group_Test::Expect_Fatal(
        [] { Little_Group_Representations(Result_Unit, {0.0f, 0.0f, 0.0f}, 0, "GM", "Q 9/z", false); },
        " => Generators of the Space group: Q 9/z not determined!");
    EXPECT_TRUE(State().Irrep_Mat_Mod.empty());
    EXPECT_TRUE(State().Irrep_Char_Phase.empty());
    EXPECT_TRUE(State().Irrep_Dim_Buf.empty());
}

}  // namespace
