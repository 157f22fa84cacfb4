// Symmetry constraints on anisotropic displacement tensors from one rotation.
#include "library/symmetry/space_group_tensor_constraints.hpp"

#include <cmath>
#include <utility>

#include "library/symmetry/space_group_operators.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

// Index pairs (0-based) of the six components beta11, beta22, beta33, beta12, beta13, beta23.
constexpr int Pair_I[6] = {0, 1, 2, 0, 0, 1};
constexpr int Pair_J[6] = {0, 1, 2, 1, 2, 2};

// Row r holds the coefficients of component r of R beta R^T - beta on the six components.
// beta = 2 pi^2 <u u^T> for fractional displacements u, so an operator x' = R x carries it to
// R beta R^T (Grosse-Kunstleve & Adams, J. Appl. Cryst. 35 (2002) 477). The transposed product
// R^T beta R agrees only for orthogonal R: on hexagonal axes it would give beta12 = -beta11/2
// for a three-fold axis along c instead of +beta11/2.
std::array<std::array<int, 6>, 6> constraint_matrix(const Mat3<int>& R) {
    std::array<std::array<int, 6>, 6> t{};
    for (int r = 0; r < 6; ++r) {
        const int i = Pair_I[r], j = Pair_J[r];
        for (int s = 0; s < 6; ++s) {
            const int k = Pair_I[s], l = Pair_J[s];
            int v = R[i][k] * R[j][l];
            if (s >= 3) v += R[i][l] * R[j][k];
            if (r == s) v -= 1;
            t[r][s] = v;
        }
    }
    return t;
}

}  // namespace

// The solutions of T beta = 0 are found by Gauss-Jordan elimination over the columns taken from
// the last (beta23) to the first (beta11), so that the components of lower index stay free and
// the others are written in terms of them. A single pass over rows with one or two terms is not
// enough: for a four-fold axis along z it would leave beta13 free and beta23 = -beta13, where
// the equations beta23 = beta13 and beta23 = -beta13 make both zero.
void Displacement_Constraints(const Mat3<int>& rotation, std::array<int, 6>& codes,
                              std::array<float, 6>& multipliers) {
    Clear_Space_Group_Error();
    codes.fill(-1);
    multipliers.fill(0.0f);
    const auto t = constraint_matrix(rotation);
    std::array<std::array<double, 6>, 6> a{};
    for (int r = 0; r < 6; ++r)
        for (int s = 0; s < 6; ++s) a[r][s] = double(t[r][s]);

    constexpr double Tiny = 1.0e-9;
    std::array<int, 6> pivot_row;  // row holding the pivot of column s, -1 for a free column
    pivot_row.fill(-1);
    int row = 0;
    for (int s = 5; s >= 0 && row < 6; --s) {
        int best = -1;
        for (int r = row; r < 6; ++r)
            if (std::fabs(a[r][s]) > Tiny && (best < 0 || std::fabs(a[r][s]) > std::fabs(a[best][s]))) best = r;
        if (best < 0) continue;
        std::swap(a[row], a[best]);
        const double p = a[row][s];
        for (double& v : a[row]) v /= p;
        for (int r = 0; r < 6; ++r) {
            if (r == row || std::fabs(a[r][s]) <= Tiny) continue;
            const double f = a[r][s];
            for (int c = 0; c < 6; ++c) a[r][c] -= f * a[row][c];
        }
        pivot_row[s] = row++;
    }

    bool expressible = true;
    for (int s = 0; s < 6; ++s) {
        if (pivot_row[s] < 0) {
            codes[s] = s + 1;
            multipliers[s] = 1.0f;
            continue;
        }
        // beta_s = - sum over the free columns f of a(row, f) beta_f.
        int terms = 0;
        for (int f = 0; f < 6; ++f) {
            if (f == s || pivot_row[f] >= 0 || std::fabs(a[pivot_row[s]][f]) <= Tiny) continue;
            ++terms;
            codes[s] = f + 1;
            multipliers[s] = float(-a[pivot_row[s]][f]);
        }
        if (terms == 0) {
            codes[s] = s + 1;
            multipliers[s] = 0.0f;
        } else if (terms > 1) {
            codes[s] = -1;
            multipliers[s] = 0.0f;
            expressible = false;
        }
    }
    if (!expressible) Set_Space_Group_Error("Symmetry relations in B Factors are wrong! ");
}

void Displacement_Constraints_From_Text(std::string_view text, std::array<int, 6>& codes,
                                        std::array<float, 6>& multipliers) {
    Mat3<int> r{};
    Read_Operator_Text(text, 1, r, nullptr);
    Displacement_Constraints(r, codes, multipliers);
}

}  // namespace LTMD_Space_Group_Operations
