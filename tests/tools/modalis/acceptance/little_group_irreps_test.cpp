// End to end: the irreps of the little group that a whole run leaves in the working group,
// checked against what does not depend on the code: the order of the point group of G_k
// counted from the library's space group, sum of squared dimensions, orthogonality of the
// characters, the multiplication rule with the translation factor, the counts that the
// literature gives, and the counts the result file states.
#include <algorithm>
#include <map>
#include <set>

#include "acceptance_support.hpp"
#include "library/symmetry/space_group_constructor.hpp"

namespace {

using namespace modalis_acceptance;
namespace sg = LTMD_Space_Group_Operations;

struct Irreps_Case {
    const char* symbol;
    Real3 k;
    const char* label;
    // Dimensions of the irreps as the literature gives them (sorted), empty when not stated.
    std::vector<int> literature;
};

// Irreps at Gamma are those of the point group; at the other points of a symmorphic group, those
// of the point group of G_k. Pnma at X = (1/2,0,0) has the two irreps X1 and X2, both of
// dimension 2 (the screw axes and glides leave no one-dimensional irrep there).
const std::vector<Irreps_Case> Cases = {
    {"P -1", {0, 0, 0}, "GM", {1, 1}},
    {"P -1", {0.5, 0, 0}, "X", {1, 1}},
    {"P -1", {0.1234, 0.2718, 0.4142}, "GP", {1}},
    {"P 21/c", {0, 0, 0}, "GM", {1, 1, 1, 1}},
    {"P 21/c", {0, 0, 0.5}, "Z", {}},
    {"P 21/c", {0, 0.3123, 0}, "LD", {1, 1}},
    {"P n m a", {0, 0, 0}, "GM", {1, 1, 1, 1, 1, 1, 1, 1}},
    {"P n m a", {0.5, 0, 0}, "X", {2, 2}},
    {"P n m a", {0, 0, 0.5}, "Z", {}},
    {"P n m a", {0.2137, 0, 0}, "SM", {}},
    {"P 4/m m m", {0, 0, 0}, "GM", {1, 1, 1, 1, 1, 1, 1, 1, 2, 2}},
    {"P 4/m m m", {0, 0, 0.5}, "Z", {1, 1, 1, 1, 1, 1, 1, 1, 2, 2}},
    {"P 4/m m m", {0.5, 0, 0}, "X", {1, 1, 1, 1, 1, 1, 1, 1}},
    {"I 41/a m d", {0, 0, 0}, "GM", {1, 1, 1, 1, 1, 1, 1, 1, 2, 2}},
    {"I 41/a m d", {0, 0, 1}, "M", {}},
    {"I 41/a m d", {0, 0, 0.3717}, "LD", {}},
    {"P 63/m m c", {0, 0, 0}, "GM", {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2}},
    {"P 63/m m c", {0, 0, 0.5}, "A", {}},
    {"P 63/m m c", {0.5, 0, 0}, "M", {}},
    {"R -3 c", {0, 0, 0}, "GM", {1, 1, 1, 1, 2, 2}},
    {"R -3 c", {0, 0, 1.5}, "T", {}},
    {"F m -3 m", {0, 0, 0}, "GM", {1, 1, 1, 1, 2, 2, 3, 3, 3, 3}},
    {"F m -3 m", {1, 0, 0}, "X", {1, 1, 1, 1, 1, 1, 1, 1, 2, 2}},
};

std::string Job_Text(const Irreps_Case& c) {
    std::ostringstream text;
    text << "TITLE acceptance\nSPGR " << c.symbol << "\nKVEC " << c.k[0] << ' ' << c.k[1] << ' ' << c.k[2] << ' '
         << c.label << "\n";
    return text.str();
}

// Point operators R of the group (rotations of its operators, counted once) with k R = k up to a
// vector of the reciprocal lattice: integral, and integral on every centring vector.
int Little_Co_Group_Order(const char* symbol, const Real3& k) {
    sg::Symmetry_Group_Type group;
    sg::Set_SpaceGroup(symbol, group);
    EXPECT_FALSE(sg::Space_Group_Error) << symbol << ": " << sg::Space_Group_Error_Message;
    sg::Clear_Space_Group_Error();
    const std::vector<Real3> centrings = Centring_Vectors(group);
    std::set<Int33> rotations;
    for (int i = 0; i < group.Multiplicity; ++i) {
        const Int33& r = group.SYMOP[std::size_t(i)].Rotation;
        Real3 d{};
        for (int j = 0; j < 3; ++j) d[j] = k[0] * r[0][j] + k[1] * r[1][j] + k[2] * r[2][j] - k[j];
        bool reciprocal = Is_Integer(d[0]) && Is_Integer(d[1]) && Is_Integer(d[2]);
        for (const Real3& c : centrings) reciprocal = reciprocal && Is_Integer(Dot(d, c));
        if (reciprocal) rotations.insert(r);
    }
    return int(rotations.size());
}

Int33 Product(const Int33& a, const Int33& b) {
    Int33 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int m = 0; m < 3; ++m) c[i][j] += a[i][m] * b[m][j];
    return c;
}

// The line of the result file that begins with `head`, its numbers after the colon.
std::vector<double> Result_Numbers(const std::vector<std::string>& lines, const std::string& head) {
    for (const std::string& line : lines)
        if (line.rfind(head, 0) == 0) return Numbers_After(line, line.find(':') + 1);
    ADD_FAILURE() << "no line " << head;
    return {};
}

class Little_Group_Irreps : public Job_Test {};

TEST_F(Little_Group_Irreps, CountsDimensionsAndOrthogonality) {
    for (const Irreps_Case& c : Cases) {
        SCOPED_TRACE(std::string(c.symbol) + " k = " + std::to_string(c.k[0]) + "," + std::to_string(c.k[1]) + "," +
                     std::to_string(c.k[2]));
        const Job_Result run = Run_Job(Job_Text(c));
        ASSERT_EQ(run.status, Modalis::Exit_Success) << run.console;
        const int n_ops = Modalis::State().Num_Ops;
        const int n_irreps = Modalis::State().Num_Irreps;
        EXPECT_EQ(n_ops, Little_Co_Group_Order(c.symbol, c.k));

        // One operator per point operation, the identity first.
        std::map<Int33, int> by_rotation;
        for (int n = 0; n < n_ops; ++n) by_rotation[Rotation(n)] = n;
        EXPECT_EQ(int(by_rotation.size()), n_ops);
        EXPECT_EQ(Rotation(0), (Int33{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));

        std::vector<int> dims(Modalis::State().Irrep_Dims.begin(), Modalis::State().Irrep_Dims.begin() + n_irreps);
        int squares = 0;
        for (int d : dims) squares += d * d;
        EXPECT_EQ(squares, n_ops);
        std::vector<int> sorted = dims;
        std::sort(sorted.begin(), sorted.end());
        if (!c.literature.empty()) {
            EXPECT_EQ(sorted, c.literature);
        }

        // The result file states the same order, count and dimensions.
        const std::vector<std::string> mdl = Read_Lines("job.mdl");
        EXPECT_EQ(Result_Numbers(mdl, " => Number of elements of G_k:"), std::vector<double>{double(n_ops)});
        EXPECT_EQ(Result_Numbers(mdl, " => Number of irreducible representations of G_k:"),
                  std::vector<double>{double(n_irreps)});
        EXPECT_EQ(Result_Numbers(mdl, " => Dimensions:"), std::vector<double>(dims.begin(), dims.end()));

        // Characters: the stored ones are the traces, the rows are orthogonal over the operators.
        for (int j = 0; j < n_irreps; ++j)
            for (int n = 0; n < n_ops; ++n) {
                const Complex chi = Irrep_Trace(n, j);
                EXPECT_NEAR(Modalis::State().Irrep_Char_Re[std::size_t(j)][std::size_t(n)], chi.real(), 2e-3) << j << " " << n;
                EXPECT_NEAR(Modalis::State().Irrep_Char_Im[std::size_t(j)][std::size_t(n)], chi.imag(), 2e-3) << j << " " << n;
            }
        for (int i = 0; i < n_irreps; ++i)
            for (int j = 0; j < n_irreps; ++j) {
                Complex sum = 0.0;
                for (int n = 0; n < n_ops; ++n) sum += std::conj(Irrep_Trace(n, i)) * Irrep_Trace(n, j);
                EXPECT_NEAR(std::abs(sum - Complex(i == j ? n_ops : 0)), 0.0, 2e-3 * n_ops) << i << " " << j;
            }

        // Multiplication rule on the operators as the report left them (translations in [0, 1)):
        // D(a) D(b) = exp(2 pi i k.L) D(c), R_c = R_a R_b, L = t_a + R_a t_b - t_c a lattice vector.
        sg::Symmetry_Group_Type group;
        sg::Set_SpaceGroup(c.symbol, group);
        sg::Clear_Space_Group_Error();
        const std::vector<Real3> centrings = Centring_Vectors(group);
        const Real3 k = K_Vector();
        double worst = 0.0;
        for (int a = 0; a < n_ops; ++a) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_GE(Translation(a)[i], 0.0) << a;
                EXPECT_LT(Translation(a)[i], 1.0) << a;
            }
            for (int b = 0; b < n_ops; ++b) {
                const auto found = by_rotation.find(Product(Rotation(a), Rotation(b)));
                ASSERT_NE(found, by_rotation.end()) << "not closed: " << a << " " << b;
                const int cc = found->second;
                const Real3 rtb = Apply(Rotation(a), Translation(b));
                Real3 lattice{};
                for (int i = 0; i < 3; ++i) lattice[i] = Translation(a)[i] + rtb[i] - Translation(cc)[i];
                ASSERT_TRUE(Is_Lattice_Vector(lattice, centrings)) << a << " " << b;
                const Complex factor = std::polar(1.0, 2.0 * std::numbers::pi * Dot(k, lattice));
                for (int j = 0; j < n_irreps; ++j) {
                    const int d = dims[std::size_t(j)];
                    for (int r = 0; r < d; ++r)
                        for (int s = 0; s < d; ++s) {
                            Complex ab = 0.0;
                            for (int m = 0; m < d; ++m) ab += Irrep_Element(a, j, r, m) * Irrep_Element(b, j, m, s);
                            worst = std::max(worst, std::abs(ab - factor * Irrep_Element(cc, j, r, s)));
                        }
                }
            }
        }
        EXPECT_LT(worst, 2e-3);
    }
}

}  // namespace
