#include "refinement/cycle/normal_equations.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/observed_patterns.hpp"

namespace Refinement_Cycle {

namespace {

// Work storage of the elimination, kept between calls so that a cycle allocates nothing
// once the first solution has sized it.
struct Work_Storage {
    std::vector<double> W;
    std::vector<double> r;
    std::vector<double> s;
    std::vector<int> perm;

    void Size(int n) {
        const std::size_t nn = std::size_t(n);
        if (W.size() < nn * nn) W.resize(nn * nn);
        if (r.size() < nn) r.resize(nn), s.resize(nn), perm.resize(nn);
    }
};

thread_local Work_Storage Work;

[[noreturn]] void Stop_On_Singular_Matrix() {
    runtime::Write_Line(Refinement_Setup::Listing_Unit, " ==> Singular matrix!!, fix some parameters!");
    Refinement_Model::Write_Screen_Message(" Singular matrix!!, fix some parameters!");
    Refinement_Model::Show_Stop_Warning(" Singular Matrix!! ", 1);
    // Show_Stop_Warning with a stop flag never comes back; should a hook return, no result
    // may be taken for a solution.
    std::abort();
}

}  // namespace

void Solve_Normal_Equations(float* matrix, float* vector, int n, float& condition,
                            std::int64_t leading_dimension) {
    if (n < 1) {
        condition = 0.0f;
        return;
    }
    if (n == 1) {
        const float a = matrix[0];
        matrix[0] = 1.0f / a;
        vector[0] = vector[0] / a;
        condition = 1.0f;
        return;
    }
    const std::int64_t ld = leading_dimension;
    Work.Size(n);
    // W is held row-major (row i contiguous) so that the row operations run along memory.
    double* const W = Work.W.data();
    double* const r = Work.r.data();
    double* const s = Work.s.data();
    int* const perm = Work.perm.data();
    const auto w = [&](int i, int j) -> double& { return W[std::size_t(i) * std::size_t(n) + std::size_t(j)]; };

    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) w(i, j) = double(matrix[i + ld * j]);
        r[i] = double(vector[i]);
    }

    float norm_a = 0.0f;
    for (int i = 0; i < n; ++i) {
        double largest = 0.0, sum = 0.0;
        for (int j = 0; j < n; ++j) {
            const double v = std::fabs(w(i, j));
            largest = std::max(largest, v);
            sum += v;
        }
        s[i] = largest;
        norm_a = std::max(norm_a, float(sum));
        perm[i] = i;
        r[i] /= largest;
        for (int j = 0; j < n; ++j) w(i, j) /= largest;
    }

    const double threshold = double(1.0e-37f);
    for (int k = 0; k < n; ++k) {
        int t_best = k;
        double best = std::fabs(w(perm[k], k));
        for (int t = k + 1; t < n; ++t) {
            const double v = std::fabs(w(perm[t], k));
            if (v > best) best = v, t_best = t;
        }
        std::swap(perm[k], perm[t_best]);
        const int p = perm[k];
        if (!(std::fabs(w(p, k)) >= threshold)) Stop_On_Singular_Matrix();

        const double d = 1.0 / w(p, k);
        w(p, k) = d;
        r[p] *= d;
        double* const row_p = &w(p, 0);
        for (int j = 0; j < n; ++j)
            if (j != k) row_p[j] *= d;
        for (int t = 0; t < n; ++t) {
            if (t == k) continue;
            const int q = perm[t];
            double* const row_q = &w(q, 0);
            const double f = row_q[k];
            r[q] -= r[p] * f;
            for (int j = 0; j < n; ++j) row_q[j] -= row_p[j] * f;
            row_q[k] = -d * f;
        }
    }

    // W, read with its rows in the order perm, is the inverse L of P S^-1 A, where row k of
    // P S^-1 A is row perm(k) of S^-1 A; the rows stayed in place during the elimination,
    // so the right-hand side is r in that order. The inverse of A is L P S^-1: column k of L
    // is column perm(k) of the inverse, divided by the scale of that row of A.
    for (int k = 0; k < n; ++k) vector[k] = float(r[perm[k]]);
    for (int i = 0; i < n; ++i) {
        const double* const row = &w(perm[i], 0);
        for (int k = 0; k < n; ++k) {
            const int j = perm[k];
            matrix[i + ld * j] = float(row[k] / s[j]);
        }
    }

    float norm_inverse = 0.0f;
    for (int l = 0; l < n; ++l) {
        float sum = 0.0f;
        for (int j = 0; j < n; ++j) sum += std::fabs(matrix[l + ld * j]);
        norm_inverse = std::max(norm_inverse, sum);
    }
    condition = norm_a * norm_inverse;
}

void Solve_Normal_Equations(int n, float& condition) {
    auto& arrays = Refinement_Model::Parameter_Arrays;
    Solve_Normal_Equations(arrays.RJAC.data(), arrays.VX.data(), n, condition, arrays.RJAC.Rows);
}

}  // namespace Refinement_Cycle
