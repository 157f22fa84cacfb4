// modalis: the intertwining matrix U of an irrep D of H that is equivalent to its conjugate
// D^g: D(h) U = U D^g(h) for the generators h of H, solved as a homogeneous linear system.
#include <cmath>

#include "tools/modalis/group/construction_support.hpp"
#include "tools/modalis/group/little_group.hpp"

namespace Modalis {

namespace {

// Parts below this are rounding noise of single-precision moduli and phases.
constexpr double Noise = 1.0e-6;
// A scaled pivot below this leaves its variable free. The entries come from single-precision
// storage (errors near 1e-7) and the true pivots of these systems are of order one.
constexpr double Pivot_Threshold = 1.0e-4;
// An entry of U^p below this is rounding noise, not the reference entry.
constexpr double Reference_Threshold = 1.0e-4;

// Each part is tested separately, so 6e-17 + 1i, which Value_Of gives for modulus 1 and phase 6,
// becomes exactly i. The exact zeros this leaves let the elimination skip rows by comparing with
// 0.0. The threshold is absolute and so suits entries of order one.
std::complex<double> Cleared(std::complex<double> z) {
    return {std::fabs(z.real()) < Noise ? 0.0 : z.real(), std::fabs(z.imag()) < Noise ? 0.0 : z.imag()};
}

}  // namespace

// On return each of the first rank rows has a 1 in its pivot column and every other row a 0 there,
// with the pivot columns in ascending order. Rows and columns are not checked against Max_Rows and
// Max_Columns, so the caller must keep within them.
void Eliminate_Complex_System(Complex_System& system, int rows, int columns, int& rank,
                              Pivot_List& pivots) {
    std::array<double, Complex_System::Max_Rows> scale{};
    for (int i = 0; i < rows; ++i) {
        double largest = 0.0;
        for (int j = 0; j < columns; ++j) largest = std::max(largest, std::abs(system.a[std::size_t(i)][std::size_t(j)]));
        // An all-zero row gets scale 0 and can then never win the pivot search. The scales are
        // taken once, from the original rows, which is why they are swapped together with the rows
        // below.
        scale[std::size_t(i)] = largest > 0.0 ? 1.0 / largest : 0.0;
    }
    rank = 0;
    for (int col = 0; col < columns && rank < rows; ++col) {
        int best = -1;
        double best_value = 0.0;
        for (int i = rank; i < rows; ++i) {
            const double v = std::abs(system.a[std::size_t(i)][std::size_t(col)]) * scale[std::size_t(i)];
            if (v > best_value) {
                best_value = v;
                best = i;
            }
        }
        // No usable pivot: rank stays put, so the next column searches the same rows and this
        // column remains free.
        if (best < 0 || best_value < Pivot_Threshold) continue;
        std::swap(system.a[std::size_t(best)], system.a[std::size_t(rank)]);
        std::swap(scale[std::size_t(best)], scale[std::size_t(rank)]);
        auto& pivot_row = system.a[std::size_t(rank)];
        // Copied, not referenced: the loop overwrites this very entry at j = col, and later
        // columns would then be divided by 1.
        const std::complex<double> pivot = pivot_row[std::size_t(col)];
        for (int j = 0; j < columns; ++j) pivot_row[std::size_t(j)] = Cleared(pivot_row[std::size_t(j)] / pivot);
        // Rows above the pivot are cleared too, so Null_Space_Vectors can read the solution
        // without back substitution.
        for (int i = 0; i < rows; ++i) {
            if (i == rank) continue;
            auto& row = system.a[std::size_t(i)];
            const std::complex<double> factor = row[std::size_t(col)];
            if (factor == 0.0) continue;
            for (int j = 0; j < columns; ++j)
                row[std::size_t(j)] = Cleared(row[std::size_t(j)] - factor * pivot_row[std::size_t(j)]);
        }
        pivots[std::size_t(rank)] = col;
        ++rank;
    }
}

// Reduced row i reads x[pivot] + a[i][f] x[f] = 0 once the other free variables are 0, so x[f] =
// -1 gives x[pivot] = a[i][f]. For m = 2 with x0 - x3 = 0, x1 = 0 and x2 = 0, column 3 is free, x
// becomes (-1, 0, 0, -1) and the block is minus the identity.
void Null_Space_Vectors(const Complex_System& system, int columns, int rank, const Pivot_List& pivots,
                        int m, Complex_Block& block) {
    std::array<bool, Complex_System::Max_Columns> is_pivot{};
    for (int i = 0; i < rank; ++i) is_pivot[std::size_t(pivots[std::size_t(i)])] = true;
    int free_column = -1;
    for (int j = 0; j < columns && free_column < 0; ++j)
        if (!is_pivot[std::size_t(j)]) free_column = j;
    std::array<std::complex<double>, Complex_System::Max_Columns> x{};
    if (free_column >= 0) {
        x[std::size_t(free_column)] = -1.0;
        for (int i = 0; i < rank; ++i)
            x[std::size_t(pivots[std::size_t(i)])] = system.a[std::size_t(i)][std::size_t(free_column)];
    }
    // The first m entries are the first row of the block. When the solution is a multiple of a
    // unitary matrix, giving that row unit length makes the whole block unitary.
    double norm = 0.0;
    for (int j = 0; j < m; ++j) norm += std::norm(x[std::size_t(j)]);
    norm = std::sqrt(norm);
    // A vanishing first row leaves the vector unscaled instead of dividing by almost zero.
    if (norm < Noise) norm = 1.0;
    block = {};
    for (int a = 0; a < m; ++a)
        for (int b = 0; b < m; ++b) block[std::size_t(a)][std::size_t(b)] = x[std::size_t(m * a + b)] / norm;
}

// The equations fix U only up to a factor; normalising settles its size, and the phase left over
// is reported through one entry of U^p. The irrep, the buffer and the element numbers in
// chain_start and conj_index all count from 1, and the state must already hold the matrices of
// that buffer.
void Intertwining_Matrix(const Intertwining_Request& request, Mat3<float>& mod, Mat3<float>& phase, int& ref_row,
                         int& ref_column, float& ref_phase) {
    const int num_generators = request.num_generators, dimension = request.dimension, irrep = request.irrep;
    const std::array<int, Max_Generators + 1>& chain_start = request.chain_start;
    const std::array<std::array<int, Max_Irreps>, 3>& conj_index = request.conj_index;
    const int buffer = request.buffer, index_in_group = request.index_in_group;
    const std::array<std::array<float, Max_Irreps>, 3>& conj_phase = request.conj_phase;
    Modalis_State& state = State();
    const int d = dimension;
    if (d < 1 || d > 3)
        Stop_Fatal(" => Intertwining matrix of dimension " + std::to_string(d) + ": at most 3 is handled");
    if (num_generators < 1 || num_generators > Max_Generators)
        Stop_Fatal(" => Intertwining matrix: the subgroup needs 1 to 7 generators");
    const auto& mat_mod = state.Irrep_Mat_Mod[0][std::size_t(buffer - 1)];
    const auto& mat_phase = state.Irrep_Mat_Phase[0][std::size_t(buffer - 1)];
    const std::size_t r = std::size_t(irrep - 1);

    // D(h) X - X D^g(h) = 0 for every generator h of H, d^2 equations each.
    const int vars = d * d;
    // For d = 2 and three generators this is 12 equations in 4 unknowns; the surplus ones are
    // dependent when an intertwiner exists.
    const int rows = vars * num_generators;
    Complex_System system;  // zero: the rows below are added into
    for (int s = 1; s <= num_generators; ++s) {
        const int h = chain_start[std::size_t(s)];
        // D^g(h) is the stored matrix of element hc with every phase moved by shift, in 24ths of a
        // turn. The sum needs no reduction to [0, 24) because Value_Of takes its sine and cosine.
        const int hc = conj_index[1][std::size_t(h - 1)];
        const float shift = conj_phase[1][std::size_t(h - 1)];
        Complex_Block dh{}, dg{};
        for (int a = 0; a < d; ++a)
            for (int b = 0; b < d; ++b) {
                dh[std::size_t(a)][std::size_t(b)] = Cleared(Construction::Value_Of(
                    mat_mod[std::size_t(h - 1)][r][std::size_t(a)][std::size_t(b)],
                    mat_phase[std::size_t(h - 1)][r][std::size_t(a)][std::size_t(b)]));
                dg[std::size_t(a)][std::size_t(b)] = Cleared(Construction::Value_Of(
                    mat_mod[std::size_t(hc - 1)][r][std::size_t(a)][std::size_t(b)],
                    mat_phase[std::size_t(hc - 1)][r][std::size_t(a)][std::size_t(b)] + shift));
            }
        const int offset = (s - 1) * vars;
        for (int a = 0; a < d; ++a)
            for (int b = 0; b < d; ++b) {
                // Equation (a, b) is the sum over l of D(a,l) X(l,b) - X(a,l) D^g(l,b). Both terms
                // meet in the column of X(a,b), hence += and -=: for d = 2, a = 0, b = 1, column 1
                // receives dh[0][0] - dg[1][1].
                auto& row = system.a[std::size_t(offset + d * a + b)];
                for (int l = 0; l < d; ++l) {
                    row[std::size_t(d * l + b)] += dh[std::size_t(a)][std::size_t(l)];
                    row[std::size_t(d * a + l)] -= dg[std::size_t(l)][std::size_t(b)];
                }
            }
    }
    int rank = 0;
    Pivot_List pivots{};
    Eliminate_Complex_System(system, rows, vars, rank, pivots);
    // Full rank admits only X = 0, so this test must come before the null vector is read. For an
    // irreducible D that is equivalent to its conjugate, Schur's lemma leaves exactly one free
    // column.
    if (rank >= vars)
        Stop_Fatal(" => Intertwining matrix: the irrep is not equivalent to its conjugate (no solution)");
    Complex_Block u{};
    Null_Space_Vectors(system, vars, rank, pivots, d, u);

    // W = U^p; its first entry that is not rounding noise fixes the phase of the extension.
    Complex_Block w = u;
    // Index 2 takes one product and index 3 takes two. Each is formed in next because w is still
    // being read.
    for (int power = 2; power <= index_in_group; ++power) {
        Complex_Block next{};
        for (int a = 0; a < d; ++a)
            for (int b = 0; b < d; ++b)
                for (int l = 0; l < d; ++l)
                    next[std::size_t(a)][std::size_t(b)] += w[std::size_t(a)][std::size_t(l)] * u[std::size_t(l)][std::size_t(b)];
        w = next;
    }
    ref_row = 0;
    ref_column = 0;
    ref_phase = 0.0f;
    // ref_row doubles as the found flag, which works because reported positions start at 1. Tiny
    // entries are passed over since the phase of rounding noise is arbitrary.
    for (int a = 0; a < d && ref_row == 0; ++a)
        for (int b = 0; b < d && ref_row == 0; ++b) {
            double m = 0.0, p = 0.0;
            Construction::Polar_Of(w[std::size_t(a)][std::size_t(b)], m, p);
            if (m < Reference_Threshold) continue;
            ref_row = a + 1;
            ref_column = b + 1;
            ref_phase = float(p);
        }
    if (ref_row == 0) Stop_Fatal(" => Intertwining matrix: its power U^p vanishes");
    mod = {};
    phase = {};
    // Narrowed to single precision only here; ref_phase was taken from the double-precision power.
    // Entries outside the d x d block keep the zeros set above.
    for (int a = 0; a < d; ++a)
        for (int b = 0; b < d; ++b)
            Modulus_And_Phase(std::complex<float>(u[std::size_t(a)][std::size_t(b)]), mod[std::size_t(a)][std::size_t(b)],
                              phase[std::size_t(a)][std::size_t(b)]);
}

}  // namespace Modalis
