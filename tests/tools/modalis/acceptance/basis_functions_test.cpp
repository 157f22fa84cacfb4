// End to end: the basis functions of the block file transform under the little group as the
// irreps of the working group say. Every operator g = {R|t} of G_k acts on a set of moment
// components S (3 per atom) as the test computes it from the atom positions alone:
//     (g S)(j) = M S(i) exp(-2 pi i k.a),   R x_i + t + a = x_j,  a a lattice vector,
// M = R for polar vectors and det(R) R for axial ones (the translation factor exp(2 pi i k.L)
// of the working group's multiplication rule). The functions of irrep j span a space that
// every g maps into itself, and the trace of g there is the multiplicity times chi_j(g).
#include <algorithm>

#include "acceptance_support.hpp"
#include "library/symmetry/space_group_constructor.hpp"

namespace {

using namespace modalis_acceptance;
namespace sg = LTMD_Space_Group_Operations;

using Vector = std::vector<Complex>;

struct Basis_Case {
    const char* name;
    const char* input;  // after the TITLE line
};

const std::vector<Basis_Case> Cases = {
    {"Pnma k=0: 4c and general position, axial",
     "SPGR P n m a\nKVEC 0 0 0 GM\nBASIR AXI\nATOM Fe Fe 0.1 0.25 0.3\nATOM Co Co 0.1 0.2 0.3\n"},
    {"Pnma X: 4a and 4c, axial, in the cell",
     "SPGR P n m a\nKVEC 0.5 0 0 X\nBASIR AXI CEL\nATOM Mn Mn 0 0 0\nATOM Fe Fe 0.1 0.25 0.3\n"},
    {"P21/c incommensurate: general position and 2a, axial",
     "SPGR P 21/c\nKVEC 0 0.3123 0 LD\nBASIR AXI\nATOM Mn Mn 0.1 0.2 0.3\nATOM Ni Ni 0 0 0\n"},
    {"P4/mmm Z: 1a and 4j, polar", "SPGR P 4/m m m\nKVEC 0 0 0.5 Z\nATOM Cu Cu 0 0 0\nATOM O O 0.2 0.2 0\n"},
    {"I41/amd M: 4a and general position, axial",
     "SPGR I 41/a m d\nKVEC 0 0 1 M\nBASIR AXI\nATOM Fe Fe 0 0 0\nATOM Co Co 0.1 0.2 0.3\n"},
    {"P63/mmc A: 2c, axial",
     "SPGR P 63/m m c\nKVEC 0 0 0.5 A\nBASIR AXI\nATOM Mn Mn 0.33333 0.66667 0.25\n"},
    // The site typed to four and to six decimals: the returning vectors are lattice vectors
    // whatever the precision, so the functions are n x d in number.
    {"P63/mmc K: 2c typed 0.3333, axial",
     "SPGR P 63/m m c\nKVEC 0.333333 0.333333 0 K\nBASIR AXI\nATOM Mn Mn 0.3333 0.6667 0.25\n"},
    {"P63/mmc H: 2c typed 0.333333, axial",
     "SPGR P 63/m m c\nKVEC 0.333333 0.333333 0.5 H\nBASIR AXI\nATOM Mn Mn 0.333333 0.666667 0.25\n"},
    {"P63/mmc H: 2c typed 0.3333, axial",
     "SPGR P 63/m m c\nKVEC 0.333333 0.333333 0.5 H\nBASIR AXI\nATOM Mn Mn 0.3333 0.6667 0.25\n"},
    {"P63/mmc Gamma: 6h, polar", "SPGR P 63/m m c\nKVEC 0 0 0 GM\nATOM Mn Mn 0.17 0.34 0.25\n"},
    {"R-3c T: 12c, axial", "SPGR R -3 c\nKVEC 0 0 1.5 T\nBASIR AXI\nATOM Fe Fe 0 0 0.3\n"},
    {"Fm-3m X: 8c, axial", "SPGR F m -3 m\nKVEC 1 0 0 X\nBASIR AXI\nATOM Ni Ni 0.25 0.25 0.25\n"},
    // 24d at H: combinations of the functions held come out of the 48-operator sums with
    // singular values of about 1e-6, just above an absolute limit, and must still be dropped.
    {"Ia-3d H (0,0,1): 24d, axial", "SPGR I a -3 d\nKVEC 0 0 1 H\nBASIR AXI\nATOM Fe FE 0.375 0 0.25\n"},
    {"Ia-3d H (0,1,0): 24d, axial", "SPGR I a -3 d\nKVEC 0 1 0 H\nBASIR AXI\nATOM Fe FE 0.375 0 0.25\n"},
    // Here a combination was once taken in place of a new function: the count was right and
    // no warning came, but the two functions of irrep 5 had rank 1.
    {"P-3m1 (0,1,0): 2d, axial", "SPGR P -3 m 1\nKVEC 0 1 0 XX\nBASIR AXI\nATOM Fe FE 0.333333 0.666667 0.3456\n"},
    // The dependence test's decomposition (orthogonal columns of equal norm) once ran out of
    // passes here, and a basis function was dropped with a warning.
    {"Pbcm (1/2,1/2,1/2): general position, polar",
     "SPGR P b c m\nKVEC 0.5 0.5 0.5 R\nATOM Fe FE 0.1234 0.3456 0.4321\n"},
    {"Pbcm (0,1/2,1/2): general position, polar", "SPGR P b c m\nKVEC 0 0.5 0.5 T\nATOM Fe FE 0.1234 0.3456 0.4321\n"},
    {"I-42d (1/2,1/2,1/2): general position, polar",
     "SPGR I -4 2 d\nKVEC 0.5 0.5 0.5 X\nATOM Fe FE 0.1234 0.3456 0.4321\n"},
};

// Q with orthonormal columns spanning the columns of b (modified Gram-Schmidt); columns that
// add nothing are dropped.
std::vector<Vector> Orthonormal(const std::vector<Vector>& b) {
    std::vector<Vector> q;
    for (Vector v : b) {
        for (int pass = 0; pass < 2; ++pass)
            for (const Vector& u : q) {
                Complex dot = 0.0;
                for (std::size_t i = 0; i < v.size(); ++i) dot += std::conj(u[i]) * v[i];
                for (std::size_t i = 0; i < v.size(); ++i) v[i] -= dot * u[i];
            }
        double norm = 0.0;
        for (const Complex& z : v) norm += std::norm(z);
        norm = std::sqrt(norm);
        if (norm < 1e-3) continue;
        for (Complex& z : v) z /= norm;
        q.push_back(v);
    }
    return q;
}

// The action of operator n of the working group on the moment components of a site.
class Site_Action {
public:
    Site_Action(int site, const std::vector<Real3>& centrings) : centrings_(centrings) {
        const int na = Modalis::State().Site_Atom_Count[std::size_t(site - 1)];
        for (int a = 0; a < na; ++a) {
            const auto& x = Modalis::State().Site_Positions[std::size_t(site - 1)][std::size_t(a)];
            positions_.push_back({x[0], x[1], x[2]});
        }
    }

    int Atoms() const { return int(positions_.size()); }

    // g S for operator n (0-based); false when an image atom is missing or not unique.
    bool Apply_To(int n, const Vector& s, Vector& out) const {
        const Int33 r = Rotation(n);
        const int m_sign = Modalis::State().Polar_Vectors != 0 ? 1 : Determinant(r);
        const Real3 t = Translation(n);
        const Real3 k = K_Vector();
        out.assign(s.size(), 0.0);
        for (int i = 0; i < Atoms(); ++i) {
            Real3 y = Apply(r, positions_[std::size_t(i)]);
            for (int c = 0; c < 3; ++c) y[c] += t[c];
            int image = -1;
            Real3 a{};
            for (int j = 0; j < Atoms(); ++j) {
                Real3 d{};
                for (int c = 0; c < 3; ++c) d[c] = positions_[std::size_t(j)][c] - y[c];
                if (!Is_Lattice_Vector(d, centrings_)) continue;
                if (image >= 0) return false;
                image = j;
                a = d;
            }
            if (image < 0) return false;
            const Complex phase = std::polar(1.0, -2.0 * std::numbers::pi * Dot(k, a));
            for (int row = 0; row < 3; ++row) {
                Complex sum = 0.0;
                for (int col = 0; col < 3; ++col) sum += double(m_sign * r[row][col]) * s[std::size_t(3 * i + col)];
                out[std::size_t(3 * image + row)] += phase * sum;
            }
        }
        return true;
    }

private:
    std::vector<Real3> positions_;
    std::vector<Real3> centrings_;
};

class Basis_Functions : public Job_Test {};

TEST_F(Basis_Functions, TransformAsTheIrrepsOfTheLittleGroup) {
    for (const Basis_Case& c : Cases) {
        SCOPED_TRACE(c.name);
        const Job_Result run = Run_Job(std::string("TITLE acceptance\n") + c.input);
        ASSERT_EQ(run.status, Modalis::Exit_Success) << run.console;
        EXPECT_FALSE(Contains(run.console, "Warning")) << run.console;
        sg::Symmetry_Group_Type group;
        sg::Set_SpaceGroup(Modalis::State().Space_Group_Symbol, group);
        sg::Clear_Space_Group_Error();
        const std::vector<Real3> centrings = Centring_Vectors(group);
        const std::vector<Rfb_Site> sites = Parse_Block_File(Read_Lines("job.rfb"));
        ASSERT_EQ(int(sites.size()), Modalis::State().Num_Sites);
        for (const Rfb_Site& site : sites) {
            SCOPED_TRACE("site " + std::to_string(site.site));
            const Site_Action action(site.site, centrings);
            const int na = action.Atoms();
            ASSERT_EQ(int(site.positions.size()), na);
            for (int a = 0; a < na; ++a)
                for (int r = 0; r < 3; ++r)
                    EXPECT_NEAR(site.positions[std::size_t(a)][r],
                                Modalis::State().Site_Positions[std::size_t(site.site - 1)][std::size_t(a)][r], 1e-4);

            // The magnetic (or mechanical) representation: 3 Na = sum of multiplicity x dimension.
            int components = 0;
            for (const Rfb_Block& block : site.blocks) {
                EXPECT_EQ(block.dimension, Modalis::State().Irrep_Dims[std::size_t(block.irrep - 1)]);
                EXPECT_EQ(block.functions, block.multiplicity * block.dimension) << "irrep " << block.irrep;
                components += block.multiplicity * block.dimension;
            }
            EXPECT_EQ(components, 3 * na);

            for (const Rfb_Block& block : site.blocks) {
                SCOPED_TRACE("irrep " + std::to_string(block.irrep));
                ASSERT_EQ(int(block.values.size()), na);
                std::vector<Vector> functions(std::size_t(block.functions), Vector(std::size_t(3 * na)));
                for (int a = 0; a < na; ++a)
                    for (int f = 0; f < block.functions; ++f)
                        for (int r = 0; r < 3; ++r)
                            functions[std::size_t(f)][std::size_t(3 * a + r)] =
                                block.values[std::size_t(a)][std::size_t(f)][std::size_t(r)];
                const std::vector<Vector> q = Orthonormal(functions);
                ASSERT_EQ(int(q.size()), block.functions) << "dependent functions";
                // The header of the block claims as many functions as are written.
                const auto header = std::find_if(block.rcf_lines.begin(), block.rcf_lines.end(),
                                                 [](const std::string& l) { return l.rfind("! Nsym", 0) == 0; });
                ASSERT_TRUE(header != block.rcf_lines.end() && header + 1 != block.rcf_lines.end());
                const std::vector<double> counts = Numbers_After(*(header + 1), 0);
                ASSERT_EQ(counts.size(), 5u) << *(header + 1);
                EXPECT_EQ(int(counts[4]), block.functions) << *(header + 1);
                for (int n = 0; n < Modalis::State().Num_Ops; ++n) {
                    Complex trace = 0.0;
                    double residual = 0.0;
                    for (const Vector& column : q) {
                        Vector image;
                        ASSERT_TRUE(action.Apply_To(n, column, image)) << "no image atom, operator " << n + 1;
                        // The part of g q outside the span, and its component along q itself.
                        Vector outside = image;
                        for (const Vector& u : q) {
                            Complex dot = 0.0;
                            for (std::size_t i = 0; i < image.size(); ++i) dot += std::conj(u[i]) * image[i];
                            for (std::size_t i = 0; i < image.size(); ++i) outside[i] -= dot * u[i];
                            if (&u == &column) trace += dot;
                        }
                        for (const Complex& z : outside) residual = std::max(residual, std::abs(z));
                    }
                    EXPECT_LT(residual, 2e-3) << "operator " << n + 1 << " leaves the span";
                    const Complex chi = Irrep_Trace(n, block.irrep - 1);
                    EXPECT_NEAR(std::abs(trace - double(block.multiplicity) * chi), 0.0, 5e-3)
                        << "operator " << n + 1 << ": trace " << trace << ", character " << chi;
                }
            }
        }
        // The decomposition of the last site is still in the state.
        const int last = Modalis::State().Num_Sites;
        int components = 0;
        for (int j = 0; j < Modalis::State().Num_Irreps; ++j)
            components += Modalis::State().Nu_Gamma[std::size_t(j)] * Modalis::State().Irrep_Dims[std::size_t(j)];
        EXPECT_EQ(components, 3 * Modalis::State().Site_Atom_Count[std::size_t(last - 1)]);
    }
}

}  // namespace
