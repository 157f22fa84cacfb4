// Test fixture of the modalis basis group: a working group with its irreps and one site filled
// by hand, the site tables worked out here from the positions (not by the sites group), the
// result and block files opened in a temporary directory, and the representation of the
// site's vector field built independently of the projection.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "library/maths/numerics_state.hpp"
#include "platform/runtime/units.hpp"
#include "tools/modalis/basis/basis_functions.hpp"

namespace basis_test {

using cd = std::complex<double>;
using CMatrix = std::vector<std::vector<cd>>;  // [row][column]
using Modalis::Mat3;
using Modalis::Vec3;

// Acts on a position as x -> r x + t, in lattice coordinates, so r stays an integer matrix and t
// is a fraction of the cell edges.
struct Operator {
    Mat3<int> r;
    Vec3<double> t;
};

// One irrep: its matrix at every operator of the group, in the operators' order.
struct Irrep {
    // Must equal the row and column count of the matrices in d, because Install reads exactly dim
    // x dim elements of each.
    int dim = 1;
    std::vector<CMatrix> d;
};

// Hand-written input of Install. Every irrep needs one matrix per entry of ops, and k is in
// reciprocal lattice units, so that k.L counts whole turns.
struct Group_Case {
    std::vector<Operator> ops;
    Vec3<double> k{};
    std::vector<Irrep> irreps;
    bool axial = false;  // magnetic moments instead of displacements
};

inline constexpr double Two_Pi = 2.0 * std::numbers::pi;

inline CMatrix Scalar(cd z) { return {{z}}; }
// Unit complex number for a phase counted in turns, not radians: Turns(0.25) is i and Turns(0.5)
// is -1.
inline cd Turns(double phase) { return std::polar(1.0, Two_Pi * phase); }

inline int Det(const Mat3<int>& r) {
    return r[0][0] * (r[1][1] * r[2][2] - r[1][2] * r[2][1]) - r[0][1] * (r[1][0] * r[2][2] - r[1][2] * r[2][0]) +
           r[0][2] * (r[1][0] * r[2][1] - r[1][1] * r[2][0]);
}

// Rotation part of "b first, then a". The result starts at zero because the loop accumulates into
// it.
inline Mat3<int> Product(const Mat3<int>& a, const Mat3<int>& b) {
    Mat3<int> c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int l = 0; l < 3; ++l) c[i][j] += a[i][l] * b[l][j];
    return c;
}

// Starts from the translation and adds the rotated position, giving R x + t. The result is not
// reduced into the cell, since callers need the lattice vector that is left over.
inline Vec3<double> Apply(const Operator& op, const Vec3<double>& x) {
    Vec3<double> y = op.t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) y[i] += op.r[i][j] * x[j];
    return y;
}

// Compares with the nearest integer on either side, so 0.999999 and -0.000001 both pass with the
// default eps. Centring vectors such as (1/2,1/2,1/2) do not count as lattice vectors here.
inline bool Integral(const Vec3<double>& v, double eps = 1e-5) {
    for (double x : v)
        if (std::abs(x - std::round(x)) > eps) return false;
    return true;
}

// The columns of a must match the rows of b, and b needs at least one row because the width of the
// result is read from b[0].
inline CMatrix Multiply(const CMatrix& a, const CMatrix& b) {
    CMatrix c(a.size(), std::vector<cd>(b[0].size()));
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t l = 0; l < b.size(); ++l)
            for (std::size_t j = 0; j < b[0].size(); ++j) c[i][j] += a[i][l] * b[l][j];
    return c;
}

// Largest modulus of an elementwise difference, not a sum, so a tolerance on it bounds each
// element whatever the matrix size. Both matrices must have the same shape.
inline double Distance(const CMatrix& a, const CMatrix& b) {
    double s = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < a[0].size(); ++j) s = std::max(s, std::abs(a[i][j] - b[i][j]));
    return s;
}

// Lattice translation L and operator n of the product g h: {R_g|t_g}{R_h|t_h} = {E|L}{R_n|t_n}.
inline int Product_Operator(const std::vector<Operator>& ops, int g, int h, Vec3<double>& l) {
    const Mat3<int> r = Product(ops[g].r, ops[h].r);
    // Applying g to the translation of h gives R_g t_h + t_g, the translation of the product. A
    // twofold screw along b with t = (0,1/2,0), applied twice, gives the identity rotation and t =
    // (0,1,0), hence the operator E with L = (0,1,0).
    const Vec3<double> t = Apply(ops[g], ops[h].t);
    for (std::size_t n = 0; n < ops.size(); ++n) {
        if (ops[n].r != r) continue;
        // l is written before the test, so it is meaningful only when an index is returned; after
        // -1 it may hold a rejected difference.
        for (int i = 0; i < 3; ++i) l[i] = t[i] - ops[n].t[i];
        if (Integral(l)) return int(n);
    }
    return -1;
}

// Rank of a complex matrix by Gaussian elimination with full column pivoting.
inline int Rank(CMatrix a, double eps = 1e-6) {
    // Also the row where the next pivot goes: the rows above it already hold one pivot each. For
    // {{1,2},{2,4}} the first pivot is 2, the other row becomes zero, the second column finds no
    // pivot and the rank is 1.
    int rank = 0;
    const std::size_t rows = a.size(), cols = rows ? a[0].size() : 0;
    for (std::size_t c = 0; c < cols && std::size_t(rank) < rows; ++c) {
        std::size_t pivot = std::size_t(rank);
        for (std::size_t r = std::size_t(rank); r < rows; ++r)
            if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
        // A column without a pivot depends on earlier ones and leaves rank unchanged. The
        // threshold is absolute, so the scale of the matrix matters.
        if (std::abs(a[pivot][c]) < eps) continue;
        std::swap(a[pivot], a[std::size_t(rank)]);
        for (std::size_t r = 0; r < rows; ++r) {
            if (r == std::size_t(rank)) continue;
            // Taken before the inner loop, whose first pass at j = c overwrites a[r][c].
            const cd f = a[r][c] / a[std::size_t(rank)][c];
            for (std::size_t j = c; j < cols; ++j) a[r][j] -= f * a[std::size_t(rank)][j];
        }
        ++rank;
    }
    return rank;
}

// Solves the square system a x = b (b with several columns) by Gauss-Jordan elimination.
inline CMatrix Solve(CMatrix a, CMatrix b) {
    const std::size_t n = a.size();
    for (std::size_t c = 0; c < n; ++c) {
        // Pivoting on the largest element limits rounding, but the pivot is not tested against
        // zero: a must be nonsingular. Expect_Transform_As_Irrep ensures this by asserting the
        // rank before it solves.
        std::size_t pivot = c;
        for (std::size_t r = c; r < n; ++r)
            if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
        std::swap(a[pivot], a[c]);
        // The right-hand side follows each row exchange; otherwise its rows would belong to other
        // equations.
        std::swap(b[pivot], b[c]);
        for (std::size_t r = 0; r < n; ++r) {
            if (r == c) continue;
            const cd f = a[r][c] / a[c][c];
            for (std::size_t j = 0; j < n; ++j) a[r][j] -= f * a[c][j];
            for (std::size_t j = 0; j < b[0].size(); ++j) b[r][j] -= f * b[c][j];
        }
    }
    // Elimination above and below the pivots has left a diagonal, so one division per row finishes
    // the solution.
    for (std::size_t r = 0; r < n; ++r)
        for (auto& x : b[r]) x /= a[r][r];
    return b;
}

inline CMatrix Adjoint(const CMatrix& a) {
    CMatrix h(a[0].size(), std::vector<cd>(a.size()));
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < a[0].size(); ++j) h[j][i] = std::conj(a[i][j]);
    return h;
}

// A test calls Install first, then Run_Site, and then inspects the working state, the console text
// or the files. Modalis::State() outlives a test, which is why SetUp clears what earlier ones may
// have left.
class Basis_Test : public ::testing::Test {
protected:
    std::filesystem::path dir;
    Group_Case group;
    std::vector<Vec3<double>> positions;
    // Block (b, a) of 3 x 3 elements takes the vector on atom a to its image atom b. It is kept in
    // double precision, while the working state receives floats.
    std::vector<CMatrix> field_rep;  // the representation of the site's vector field, per operator
    std::string console;

    void SetUp() override {
        Reset_State();
        // Process id and test name keep tests that run in parallel from sharing a directory.
        dir = std::filesystem::temp_directory_path() /
              ("modalis_basis_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        // The units are closed before their directory is removed, which also covers a test that
        // opened them without Run_Site.
        runtime::Close(Modalis::Result_Unit);
        runtime::Close(Modalis::Block_Unit);
        std::filesystem::remove_all(dir);
        // The comparison tolerance and error flag belong to the numerics library, so a change made
        // by one test would otherwise reach the next.
        LTMD_Numerics::Reset_Comparison_Tolerance();
        LTMD_Numerics::Clear_Numerics_Error();
    }

    static void Reset_State() {
        using namespace Modalis;
        for (auto& op : State().Irrep_Modulus)
            for (auto& slot : op)
                for (auto& row : slot) row.fill(0.0f);
        for (auto& op : State().Irrep_Phase)
            for (auto& slot : op)
                for (auto& row : slot) row.fill(0.0f);
        State().Num_Ops = 0;
        State().Num_Irreps = 0;
        State().Irrep_Dims.fill(0);
        State().Nu_Gamma.fill(0);
        State().Num_Sites = 0;
        State().Site_Atom_Count.fill(0);
        // Only the row of site 1 (index 0) is cleared, the one that Install fills.
        for (int a = 0; a < Max_Site_Atoms; ++a) {
            State().Site_Labels[0][std::size_t(a)].clear();
            State().Site_Op_Text[0][std::size_t(a)].clear();
            State().Site_Op_Pair_Text[0][std::size_t(a)].clear();
            State().Site_Positions[0][std::size_t(a)] = {};
        }
        for (auto& row : State().Image_Atom) row.fill(0);
        for (auto& row : State().Returning_Phases) row.fill(0.0f);
        State().Vector_Rep_Matrices = {};
        // Install does not touch these last three settings; a test that needs other values sets
        // them itself after SetUp.
        State().Full_Group_Irreps = false;
        State().Lattice_Letter = 'P';
        State().Space_Group_Symbol = "P -1";
    }

    // The group, its irreps and site 1 at the given positions: image atoms, returning phases
    // and vector matrices worked out here, Nu_Gamma from the characters.
    void Install(const Group_Case& g, const std::vector<Vec3<double>>& x) {
        using namespace Modalis;
        // Stored before anything else because Character, called at the end of this method, reads
        // the irreps from group.
        group = g;
        positions = x;
        const int nops = int(g.ops.size()), na = int(x.size()), ncomp = 3 * na;
        State().Num_Ops = nops;
        for (int n = 0; n < nops; ++n) {
            State().Group_Rotations[std::size_t(n)] = g.ops[std::size_t(n)].r;
            for (int i = 0; i < 3; ++i) State().Group_Translations[std::size_t(n)][std::size_t(i)] = float(g.ops[std::size_t(n)].t[std::size_t(i)]);
        }
        State().Num_Irreps = int(g.irreps.size());
        for (int j = 0; j < State().Num_Irreps; ++j) {
            const Irrep& ir = g.irreps[std::size_t(j)];
            State().Irrep_Dims[std::size_t(j)] = ir.dim;
            for (int n = 0; n < nops; ++n)
                for (int r = 0; r < ir.dim; ++r)
                    for (int c = 0; c < ir.dim; ++c) {
                        const cd z = ir.d[std::size_t(n)][std::size_t(r)][std::size_t(c)];
                        // The state holds an element as modulus and phase in turns. -1 is stored
                        // as modulus -1 with phase 0, i as modulus 1 with phase 0.25, and -i,
                        // whose argument gives -0.25, with phase 0.75.
                        float mod = float(std::abs(z)), phase = 0.0f;
                        if (std::abs(z.imag()) < 1e-12) {
                            mod = float(z.real());  // real elements as signed moduli
                        } else {
                            phase = float(std::arg(z) / Two_Pi);
                            if (phase < 0.0f) phase += 1.0f;
                        }
                        State().Irrep_Modulus[std::size_t(n)][std::size_t(j)][std::size_t(r)][std::size_t(c)] = mod;
                        State().Irrep_Phase[std::size_t(n)][std::size_t(j)][std::size_t(r)][std::size_t(c)] = phase;
                    }
        }
        State().Num_Sites = 1;
        State().Site_Atom_Count[0] = na;
        for (int a = 0; a < na; ++a) {
            State().Site_Labels[0][std::size_t(a)] = "At_" + std::to_string(a + 1);
            State().Site_Op_Text[0][std::size_t(a)] = "op" + std::to_string(a + 1);
            State().Site_Op_Pair_Text[0][std::size_t(a)] = "(op" + std::to_string(a + 1) + ")";
            for (int i = 0; i < 3; ++i) State().Site_Positions[0][std::size_t(a)][std::size_t(i)] = float(x[std::size_t(a)][std::size_t(i)]);
        }
        field_rep.assign(std::size_t(nops), CMatrix(std::size_t(ncomp), std::vector<cd>(std::size_t(ncomp))));
        // Trace of field_rep for each operator, gathered in the atom loop and used below for the
        // multiplicities.
        std::vector<cd> chi(static_cast<std::size_t>(nops));
        for (int n = 0; n < nops; ++n) {
            const Operator& op = g.ops[std::size_t(n)];
            // A moment is an axial vector and takes the extra factor det R: under inversion its
            // matrix is +E, while that of a displacement is -E.
            const int e = g.axial ? Det(op.r) : 1;
            Mat3<int> m{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) m[i][j] = e * op.r[i][j];
            State().Vector_Rep_Matrices[std::size_t(n)] = m;
            for (int a = 0; a < na; ++a) {
                const Vec3<double> y = Apply(op, x[std::size_t(a)]);
                int b = -1;
                Vec3<double> d{};
                // The search stops at the first match, so d still belongs to atom b afterwards.
                for (int c = 0; c < na && b < 0; ++c) {
                    for (int i = 0; i < 3; ++i) d[i] = x[std::size_t(c)][std::size_t(i)] - y[i];
                    if (Integral(d, 1e-4)) b = c;
                }
                // A fatal assertion leaves only this method: the caller goes on, with the later
                // tables and Nu_Gamma not filled.
                ASSERT_GE(b, 0) << "the site is not an orbit of the group";
                // d is the lattice vector that brings the image back to the listed atom. With
                // inversion, x = 0.1 goes to -0.1; if the listed atom is at 0.9, d is 1, and for k
                // = 1/2 along that axis the phase is 0.5 and f is -1.
                const double phase = g.k[0] * d[0] + g.k[1] * d[1] + g.k[2] * d[2];
                // Atom numbers in the state count from 1, whereas a and b count from 0.
                State().Image_Atom[std::size_t(n)][std::size_t(a)] = b + 1;
                State().Returning_Phases[std::size_t(n)][std::size_t(a)] = float(phase);
                // The minus sign makes a pure translation L act as exp(2 pi i k.L), because d is
                // then -L. This is the factor that Expect_Common_Factor_System demands of the
                // irreps as well.
                const cd f = std::polar(1.0, -Two_Pi * phase);
                for (int r = 0; r < 3; ++r)
                    for (int alpha = 0; alpha < 3; ++alpha)
                        field_rep[std::size_t(n)][std::size_t(3 * b + r)][std::size_t(3 * a + alpha)] = f * double(m[r][alpha]);
                // Only atoms sent onto themselves, up to a lattice vector, contribute to the
                // trace.
                if (b == a) chi[std::size_t(n)] += f * double(m[0][0] + m[1][1] + m[2][2]);
            }
        }
        for (int j = 0; j < State().Num_Irreps; ++j) {
            cd s = 0.0;
            for (int n = 0; n < nops; ++n) s += chi[std::size_t(n)] * std::conj(Character(j + 1, n + 1));
            // Multiplicity (1/|G|) sum of chi(n) conj(chi_j(n)), rounded to remove floating-point
            // noise. For one atom at the origin with E and inversion at k = 0, displacements have
            // chi = (3,-3), giving 0 for the even irrep and 3 for the odd one; moments give 3 and
            // 0.
            State().Nu_Gamma[std::size_t(j)] = int(std::lround((s / double(nops)).real()));
        }
    }

    // Both j and n count from 1, unlike the indices of group.irreps and its matrices.
    cd Character(int j, int n) const {
        const auto& m = group.irreps[std::size_t(j - 1)].d[std::size_t(n - 1)];
        cd s = 0.0;
        for (std::size_t i = 0; i < m.size(); ++i) s += m[i][i];
        return s;
    }

    // The irreps and the site's field representation carry the same factor system:
    // X(g) X(h) = exp(2 pi i k.L) X(gh) with {R_g|t_g}{R_h|t_h} = {E|L}{R_gh|t_gh}.
    void Expect_Common_Factor_System() const {
        const int nops = int(group.ops.size());
        for (int g = 0; g < nops; ++g)
            for (int h = 0; h < nops; ++h) {
                Vec3<double> l{};
                const int n = Product_Operator(group.ops, g, h, l);
                ASSERT_GE(n, 0) << "the operators do not close";
                // For a twofold screw along b and k = (0,1/2,0), the square has L = (0,1,0) and c
                // = -1, so a one-dimensional irrep must hold i or -i for the screw. If irreps and
                // field differed in this factor, the character sum for Nu_Gamma would not count
                // multiplicities.
                const cd c = std::polar(1.0, Two_Pi * (group.k[0] * l[0] + group.k[1] * l[1] + group.k[2] * l[2]));
                // Takes the matrix by value, so the stored representation is not scaled.
                auto scaled = [c](CMatrix m) {
                    for (auto& row : m)
                        for (auto& z : row) z *= c;
                    return m;
                };
                EXPECT_LT(Distance(Multiply(field_rep[g], field_rep[h]), scaled(field_rep[n])), 1e-9) << g << " " << h;
                for (std::size_t j = 0; j < group.irreps.size(); ++j) {
                    const auto& d = group.irreps[j].d;
                    EXPECT_LT(Distance(Multiply(d[g], d[h]), scaled(d[n])), 1e-9) << "irrep " << j + 1 << ": " << g << " " << h;
                }
            }
    }

    // The basis functions held, as the columns of a ncomp x Basis_Count matrix.
    static CMatrix Functions(int ncomp) {
        CMatrix psi(std::size_t(ncomp), std::vector<cd>(std::size_t(Modalis::State().Basis_Count)));
        for (int m = 0; m < Modalis::State().Basis_Count; ++m)
            for (int i = 0; i < ncomp; ++i)
                psi[std::size_t(i)][std::size_t(m)] = cd(Modalis::State().Basis_Functions[std::size_t(m)][std::size_t(i)]);
        return psi;
    }

    // The functions of irrep j span an invariant space of the field representation on which
    // every operator has the trace Nu_Gamma(j) x the irrep's character, and they are
    // independent and as many as Nu_Gamma(j) x dim(j).
    void Expect_Transform_As_Irrep(int j) const {
        const int ncomp = 3 * int(positions.size());
        // Reads whatever the state holds at the moment, so the functions of irrep j must be the
        // current ones when this is called.
        const CMatrix psi = Functions(ncomp);
        const int nu = Modalis::State().Nu_Gamma[std::size_t(j - 1)], dim = group.irreps[std::size_t(j - 1)].dim;
        ASSERT_EQ(Modalis::State().Basis_Count, nu * dim) << "irrep " << j;
        // Independence is asserted first because it makes the Gram matrix invertible, which Solve
        // relies on.
        ASSERT_EQ(Rank(psi), Modalis::State().Basis_Count) << "irrep " << j;
        const CMatrix h = Adjoint(psi);
        const CMatrix gram = Multiply(h, psi);
        for (std::size_t n = 0; n < group.ops.size(); ++n) {
            const CMatrix image = Multiply(field_rep[n], psi);
            // Least-squares coefficients of the transformed functions in terms of the originals.
            // Going through the Gram matrix means that the functions need not be orthonormal.
            const CMatrix x = Solve(gram, Multiply(h, image));
            // If an operator took a function out of the span, psi x would be only its projection
            // and this difference would not vanish. The tolerance is much wider than the 1e-9 used
            // for the factor system, as the functions come from single-precision input.
            EXPECT_LT(Distance(Multiply(psi, x), image), 2e-5) << "irrep " << j << " operator " << n + 1;
            cd trace = 0.0;
            for (std::size_t i = 0; i < x.size(); ++i) trace += x[i][i];
            // A trace does not depend on the basis chosen, so the nu copies of the irrep may be
            // mixed in any way.
            const cd expected = double(nu) * Character(j, int(n) + 1);
            EXPECT_LT(std::abs(trace - expected), 1e-4) << "irrep " << j << " operator " << n + 1;
        }
    }

    void Open_Units() {
        runtime::Open_Options out;
        // Replace starts each file afresh, so a second run within a test does not keep the lines
        // of the first.
        out.status = runtime::Status::Replace;
        out.access = runtime::Access::Write;
        ASSERT_TRUE(runtime::Open(Modalis::Result_Unit, (dir / "job.mdl").string(), out).ok());
        ASSERT_TRUE(runtime::Open(Modalis::Block_Unit, (dir / "job.rfb").string(), out).ok());
    }

    // Runs the basis functions of site 1 with the files open; the console is kept in `console`.
    void Run_Site() {
        Open_Units();
        ::testing::internal::CaptureStdout();
        // Capture has to end and the units have to close on a throw too: GoogleTest allows one
        // stdout capture at a time. The exception is passed on, so a test can expect it and still
        // examine the console text.
        try {
            Modalis::Basis_Functions_By_Projection(1);
        } catch (...) {
            console = ::testing::internal::GetCapturedStdout();
            Close_Units();
            throw;
        }
        console = ::testing::internal::GetCapturedStdout();
        Close_Units();
    }

    static void Close_Units() {
        runtime::Close(Modalis::Result_Unit);
        runtime::Close(Modalis::Block_Unit);
    }

    std::string Read_File(const std::string& name) const {
        // Binary mode returns the bytes without newline translation. A file that cannot be opened
        // gives an empty string, not a failure.
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::vector<std::string> Lines(const std::string& name) const {
        std::vector<std::string> lines;
        std::istringstream in(Read_File(name));
        // A final newline does not add an empty last line, while blank lines inside the file are
        // kept.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
};

}  // namespace basis_test
