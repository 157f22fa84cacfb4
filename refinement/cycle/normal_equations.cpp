#include "refinement/cycle/normal_equations.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/observed_patterns.hpp"

namespace Refinement_Cycle {

namespace {

[[noreturn]] void Stop_On_Singular_Matrix() {
    runtime::Write_Line(Refinement_Setup::Listing_Unit, " ==> Singular matrix!!, fix some parameters!");
    Refinement_Model::Write_Screen_Message(" Singular matrix!!, fix some parameters!");
    Refinement_Model::Stop_With_Warning(" Singular Matrix!! ");
}

void Start_Diagnosis(Normal_Matrix_Diagnosis& d, const float* matrix, int n, std::int64_t ld) {
    d.N = n;
    d.Variance_Scale = 1.0;
    d.Inverse.assign(std::size_t(n) * std::size_t(n), 0.0);
    d.Diagonal.resize(std::size_t(n));
    for (int i = 0; i < n; ++i) d.Diagonal[std::size_t(i)] = double(matrix[i + ld * i]);
    d.Pairs.clear();
    d.Pairs_Above_Limit = 0;
    d.Undetermined.clear();
    d.Weak.clear();
    d.Near_Singular = false;
}

// The correlation of i and j (0-based) from the inverse, false when it has none.
bool Inverse_Correlation(const Normal_Matrix_Diagnosis& d, int i, int j, double& c) {
    const std::size_t n = std::size_t(d.N);
    const double vi = d.Inverse[std::size_t(i) * (n + 1)], vj = d.Inverse[std::size_t(j) * (n + 1)];
    if (!(vi * vj > 0.0) || !std::isfinite(vi * vj)) return false;
    const double vij = 0.5 * (d.Inverse[std::size_t(i) + n * std::size_t(j)] + d.Inverse[std::size_t(j) + n * std::size_t(i)]);
    c = vij / std::sqrt(vi * vj);
    if (vi < 0.0) c = -c;
    // Beyond 1 only where rounding has left the inverse indefinite: as correlated as can be.
    c = std::clamp(c, -1.0, 1.0);
    return std::isfinite(c);
}

// Pivots, undetermined parameters and the most correlated pairs, once the inverse is in.
void Finish_Diagnosis(Normal_Matrix_Diagnosis& d) {
    const int n = d.N;
    const std::size_t ld = std::size_t(n);
    for (int i = 0; i < n; ++i) {
        const double v = d.Inverse[std::size_t(i) * (ld + 1)];
        if (!(v > 0.0) || !std::isfinite(v)) {
            d.Undetermined.push_back(i + 1);
        } else if (1.0 / (d.Diagonal[std::size_t(i)] * v) < Normal_Matrix_Diagnosis::Pivot_Tolerance) {
            d.Weak.push_back(i + 1);
        }
    }
    // The list is kept sorted by |correlation|, largest first; a pair enters when it beats the last.
    const auto keep = [&d](const Correlated_Pair& p, std::size_t room) {
        if (d.Pairs.size() == room && std::fabs(p.Correlation) <= std::fabs(d.Pairs.back().Correlation)) return;
        auto at = std::find_if(d.Pairs.begin(), d.Pairs.end(), [&p](const Correlated_Pair& q) {
            return std::fabs(p.Correlation) > std::fabs(q.Correlation);
        });
        d.Pairs.insert(at, p);
        if (d.Pairs.size() > room) d.Pairs.pop_back();
    };
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            double c = 0.0;
            if (!Inverse_Correlation(d, i, j, c) || !(std::fabs(c) > Normal_Matrix_Diagnosis::Correlation_Limit)) continue;
            ++d.Pairs_Above_Limit;
            keep({i + 1, j + 1, c}, std::size_t(Normal_Matrix_Diagnosis::Listed_Pairs));
        }
    d.Near_Singular = d.Pairs_Above_Limit > 0 || !d.Undetermined.empty() || !d.Weak.empty();
    if (!d.Near_Singular || d.Pairs_Above_Limit > 0) return;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            double c = 0.0;
            if (Inverse_Correlation(d, i, j, c)) keep({i + 1, j + 1, c}, 3);
        }
}

}  // namespace

double Normal_Matrix_Diagnosis::Variance(int n) const { return Covariance(n, n); }

double Normal_Matrix_Diagnosis::Covariance(int i, int j) const {
    if (i < 1 || i > N || j < 1 || j > N || Inverse.size() < std::size_t(N) * std::size_t(N))
        return std::numeric_limits<double>::quiet_NaN();
    return Variance_Scale * Inverse[std::size_t(i - 1) + std::size_t(N) * std::size_t(j - 1)];
}

void Solve_Normal_Equations(Refinement_Model::Refinement_Job& job, float* matrix, float* vector, int n,
                            float& condition, std::int64_t leading_dimension, Normal_Matrix_Diagnosis* diagnosis) {
    if (n < 1) {
        condition = 0.0f;
        if (diagnosis) *diagnosis = Normal_Matrix_Diagnosis{};
        return;
    }
    if (diagnosis) Start_Diagnosis(*diagnosis, matrix, n, leading_dimension);
    if (n == 1) {
        const float a = matrix[0];
        matrix[0] = 1.0f / a;
        vector[0] = vector[0] / a;
        condition = 1.0f;
        if (diagnosis) {
            diagnosis->Inverse[0] = 1.0 / double(a);
            Finish_Diagnosis(*diagnosis);
        }
        return;
    }
    const std::int64_t ld = leading_dimension;
    Elimination_Work& Work = job.Cycle_Work.Elimination;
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
    double* const inverse = diagnosis ? diagnosis->Inverse.data() : nullptr;
    for (int i = 0; i < n; ++i) {
        const double* const row = &w(perm[i], 0);
        for (int k = 0; k < n; ++k) {
            const int j = perm[k];
            const double v = row[k] / s[j];
            matrix[i + ld * j] = float(v);
            if (inverse) inverse[std::size_t(i) + std::size_t(n) * std::size_t(j)] = v;
        }
    }
    if (diagnosis) Finish_Diagnosis(*diagnosis);

    float norm_inverse = 0.0f;
    for (int l = 0; l < n; ++l) {
        float sum = 0.0f;
        for (int j = 0; j < n; ++j) sum += std::fabs(matrix[l + ld * j]);
        norm_inverse = std::max(norm_inverse, sum);
    }
    condition = norm_a * norm_inverse;
}

void Solve_Normal_Equations(Refinement_Model::Refinement_Job& job, int n, float& condition,
                            Normal_Matrix_Diagnosis* diagnosis) {
    auto& arrays = job.Parameter_Arrays;
    Solve_Normal_Equations(job, arrays.RJAC.data(), arrays.VX.data(), n, condition, arrays.RJAC.Rows, diagnosis);
}

float Refined_Parameter_Sigma(Refinement_Model::Refinement_Job& job, int n, const Normal_Matrix_Diagnosis* diagnosis) {
    const auto& rjac = job.Parameter_Arrays.RJAC;
    const std::int64_t i = n - 1;
    if (i < 0 || i >= rjac.Rows || i >= rjac.Columns) return 0.0f;
    const float v = rjac(i, i);
    if (v > 0.0f && std::isfinite(v)) return std::sqrt(v);
    const bool solved = diagnosis && n <= diagnosis->N;
    if (solved) {
        const double dv = diagnosis->Variance(n);
        if (dv > 0.0 && std::isfinite(dv)) return float(std::sqrt(dv));
    }
    // Zero outside the solved block: a parameter the solution did not reach has no deviation.
    if (v == 0.0f && !solved) return 0.0f;
    return std::numeric_limits<float>::quiet_NaN();
}

}  // namespace Refinement_Cycle
