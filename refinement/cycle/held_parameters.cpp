#include "refinement/cycle/held_parameters.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;
using Reason = Held_Parameter::Reason;

bool Is_Held(const std::vector<Held_Parameter>& held, int number) {
    return std::any_of(held.begin(), held.end(), [number](const Held_Parameter& h) { return h.Number == number; });
}

namespace {

float& At(Refinement_Job& job, int a, int b) {  // RJAC, 1-based
    auto& m = job.Parameter_Arrays.RJAC;
    return m[std::size_t(a - 1) + std::size_t(m.Rows) * std::size_t(b - 1)];
}

// The symbolic name without its padding (a one-pattern single-crystal job pads it on the left).
std::string Name_Of(Refinement_Job& job, int a) {
    const auto& names = job.Parameter_Arrays.NAMPAR;
    return a >= 1 && std::size_t(a) <= names.size()
               ? std::string(LTMD_Text_Utilities::Trim_Blanks(names[std::size_t(a - 1)]))
               : std::string();
}

// Takes the held parameters out of the system: row and column 0, diagonal 1, right-hand side
// 0, so that the solution gives them no shift and leaves the others' equations as they are.
void Take_Out(Refinement_Job& job, int npar, const std::vector<Held_Parameter>& held) {
    for (const Held_Parameter& h : held) {
        for (int b = 1; b <= npar; ++b) At(job, h.Number, b) = At(job, b, h.Number) = 0.0f;
        At(job, h.Number, h.Number) = 1.0f;
        job.Parameter_Arrays.VX[std::size_t(h.Number - 1)] = 0.0f;
    }
}

// The variances of the parameters the data do not determine (the held ones and those the
// dependent columns are made of, Undetermined_Numbers) NaN and their covariances 0, in RJAC and
// in the diagnosis, so that no output gives them a deviation; they leave the diagnosis's lists
// of weak and undetermined parameters and of correlated pairs (they are named as not
// determined). The held ones also get no shift; the others keep theirs. A parameter held at its
// bound keeps the variance of the solution that had it free: the data determine it, and its
// deviation says how far the bound is from what they want.
void Mark_Undetermined(Refinement_Job& job, int npar, const std::vector<Held_Parameter>& held,
                       Normal_Matrix_Diagnosis& d) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::size_t n = std::size_t(d.N);
    std::vector<int> numbers = Undetermined_Numbers(held);
    for (const Held_Parameter& h : held)
        if (h.Why == Reason::At_Bound) numbers.push_back(h.Number);
    for (const int number : numbers) {
        const auto bound = std::find_if(held.begin(), held.end(), [number](const Held_Parameter& h) {
            return h.Number == number && h.Why == Reason::At_Bound;
        });
        const double variance = bound != held.end() ? bound->Deviation * bound->Deviation : nan;
        for (int b = 1; b <= npar; ++b) At(job, number, b) = At(job, b, number) = 0.0f;
        At(job, number, number) = float(variance);
        if (Is_Held(held, number)) job.Parameter_Arrays.VX[std::size_t(number - 1)] = 0.0f;
        if (number <= d.N && d.Inverse.size() >= n * n) {
            const std::size_t i = std::size_t(number - 1);
            for (std::size_t j = 0; j < n; ++j) d.Inverse[i + n * j] = d.Inverse[j + n * i] = 0.0;
            d.Inverse[i * (n + 1)] = variance;
        }
        for (std::vector<int>* list : {&d.Weak, &d.Undetermined})
            list->erase(std::remove(list->begin(), list->end(), number), list->end());
    }
    const auto named = [&numbers](int k) { return std::find(numbers.begin(), numbers.end(), k) != numbers.end(); };
    d.Pairs.erase(std::remove_if(d.Pairs.begin(), d.Pairs.end(),
                                 [&named](const Correlated_Pair& p) { return named(p.First) || named(p.Second); }),
                  d.Pairs.end());
}

// The diagonal of the inverse of the kept block of the unit-diagonal matrix, from its Cholesky
// factor (the first m rows of L, row-major with `room` columns): (L L^T)^-1 = L^-T L^-1, whose
// (k, k) term is the sum over i of (L^-1)_ik^2.
std::vector<double> Kept_Inverse_Diagonal(const std::vector<double>& L, std::size_t room, std::size_t m) {
    std::vector<double> diagonal(m, 0.0), x(m);
    for (std::size_t k = 0; k < m; ++k) {  // column k of L^-1: L x = e_k, x_i = 0 for i < k
        for (std::size_t i = k; i < m; ++i) {
            double v = i == k ? 1.0 : 0.0;
            for (std::size_t t = k; t < i; ++t) v -= L[i * room + t] * x[t];
            x[i] = v / L[i * room + i];
            diagonal[k] += x[i] * x[i];
        }
    }
    return diagonal;
}

// A dependent parameter tied to the parameters its column is made of: its shift is the sum of
// theirs times the weights. The direction the data do not determine is taken in the
// parameters scaled by the square roots of the diagonal of the normal matrix, where the
// column search found it (scaled shift 1 on j, -c_k on the k), so that the result does not
// depend on the units of the parameters: no shift along it is the scaled tie
// y_j = sum c_k y_k, which in the parameters themselves has the weights c_k sqrt(d_k / d_j).
struct Tie {
    int Number = 0;
    std::vector<std::pair<int, double>> Weights;  // (kept parameter, weight)
};

std::vector<Tie> Ties_Of(const std::vector<float>& matrix, int npar, const std::vector<Held_Parameter>& held) {
    std::vector<Tie> ties;
    const std::size_t n = std::size_t(npar);
    for (const Held_Parameter& h : held) {
        if (h.Why != Reason::Dependent) continue;
        Tie t{h.Number, {}};
        const double dj = double(matrix[std::size_t(h.Number - 1) * (n + 1)]);
        for (const auto& [k, coefficient] : h.Null_Direction) {
            if (Is_Held(held, k)) continue;  // held since the search: no shift of its own to share
            const double dk = double(matrix[std::size_t(k - 1) * (n + 1)]);
            if (dj > 0.0 && dk > 0.0) t.Weights.emplace_back(k, -coefficient * std::sqrt(dk / dj));
        }
        ties.push_back(std::move(t));
    }
    return ties;
}

// The normal equations of the tied parameters in RJAC and VX: with T the map from the kept
// parameters to all (1 on each kept one, the weights on the row of a tied one), T^T A T and
// T^T b from the system as the cycle formed it. Two codes for one quantity (a and b of a cell
// that is metrically tetragonal) become that quantity refined by one code.
void Tie_System(Refinement_Job& job, int npar, const std::vector<float>& matrix, const std::vector<float>& vector,
                const std::vector<Tie>& ties) {
    const std::size_t n = std::size_t(npar);
    const auto a = [&](std::size_t i, std::size_t j) { return double(matrix[i + n * j]); };
    std::vector<double> at(n * n);  // A T, column-major
    for (std::size_t l = 0; l < n; ++l)
        for (std::size_t i = 0; i < n; ++i) at[i + n * l] = a(i, l);
    for (const Tie& t : ties)
        for (const auto& [k, g] : t.Weights)
            for (std::size_t i = 0; i < n; ++i) at[i + n * std::size_t(k - 1)] += g * a(i, std::size_t(t.Number - 1));
    std::vector<double> tat(at), b(vector.begin(), vector.end());
    for (const Tie& t : ties)
        for (const auto& [k, g] : t.Weights) {
            const std::size_t row = std::size_t(k - 1), j = std::size_t(t.Number - 1);
            for (std::size_t l = 0; l < n; ++l) tat[row + n * l] += g * at[j + n * l];
            b[row] += g * double(vector[j]);
        }
    for (std::size_t l = 0; l < n; ++l)
        for (std::size_t i = 0; i < n; ++i) At(job, int(i + 1), int(l + 1)) = float(tat[i + n * l]);
    for (std::size_t i = 0; i < n; ++i) job.Parameter_Arrays.VX[i] = float(b[i]);
}

// The shifts of the tied parameters from the solution of the others.
void Apply_Ties(Refinement_Job& job, const std::vector<Tie>& ties) {
    auto& vx = job.Parameter_Arrays.VX;
    for (const Tie& t : ties) {
        double shift = 0.0;
        for (const auto& [k, g] : t.Weights) shift += g * double(vx[std::size_t(k - 1)]);
        vx[std::size_t(t.Number - 1)] = float(shift);
    }
}

}  // namespace

double Meaningful_Range(const std::string& name) {
    static constexpr std::string_view unit_range[] = {"X_", "Y_", "Z_", "Occ_", "Dom_x", "PO_Frac_", "Pop_"};
    for (std::string_view prefix : unit_range)
        if (name.compare(0, prefix.size(), prefix) == 0) return 1.0;
    return 0.0;
}

std::vector<Held_Parameter> Find_Undetermined_Columns(const float* matrix, long long ld, int npar,
                                                      std::vector<Held_Parameter> held) {
    const auto a = [&](int i, int j) { return double(matrix[std::size_t(i - 1) + std::size_t(ld) * std::size_t(j - 1)]); };
    // Cholesky factor of the kept columns scaled to a unit diagonal, in numbering order:
    // row j of L over the kept parameters before j (kept[k] is the k-th kept number).
    std::vector<int> kept;
    std::vector<double> L;  // kept.size() x kept.size(), row-major, lower triangle
    std::vector<double> row;
    const std::size_t room = std::size_t(std::max(npar, 0));
    L.reserve(room * room);
    for (int j = 1; j <= npar; ++j) {
        if (Is_Held(held, j)) continue;
        const double djj = a(j, j);
        if (!(djj >= double(No_Derivative_Diagonal))) {
            held.push_back({j, Reason::No_Derivative, {}, {}, 0.0});
            continue;
        }
        const std::size_t m = kept.size();
        row.assign(m, 0.0);
        double pivot = 1.0;
        for (std::size_t k = 0; k < m; ++k) {
            const int i = kept[k];
            double v = a(i, j) / std::sqrt(a(i, i) * djj);
            for (std::size_t t = 0; t < k; ++t) v -= L[k * room + t] * row[t];
            row[k] = v / L[k * room + k];
            pivot -= row[k] * row[k];
        }
        if (pivot < Dependent_Pivot_Tolerance) {
            // The combination c of the kept columns that makes column j: L^T c = row.
            std::vector<double> c(row);
            for (std::size_t k = m; k-- > 0;) {
                for (std::size_t t = k + 1; t < m; ++t) c[k] -= L[t * room + k] * c[t];
                c[k] /= L[k * room + k];
            }
            Held_Parameter h{j, Reason::Dependent, {}, {}, 0.0};
            const std::vector<double> spread = Kept_Inverse_Diagonal(L, room, m);
            for (std::size_t k = 0; k < m; ++k) {
                // Fixing parameter k takes c_k^2 / (inverse of the kept block)_kk off the fit of
                // column j, which then rises by as much: k belongs to the combination when
                // column j, without it, no longer lies in the span of the others.
                if (pivot + c[k] * c[k] / spread[k] >= Dependent_Pivot_Tolerance) h.Combination.push_back(kept[k]);
                // J_j / sqrt(d_j) = sum c_k J_k / sqrt(d_k): the scaled shifts (1, -c) change nothing
                if (c[k] != 0.0) h.Null_Direction.emplace_back(kept[k], -c[k]);
            }
            if (h.Combination.empty()) {  // no single one is needed: the largest terms
                double largest = 0.0;
                for (double v : c) largest = std::max(largest, std::fabs(v));
                for (std::size_t k = 0; k < m; ++k)
                    if (std::fabs(c[k]) > 1.0e-3 * largest) h.Combination.push_back(kept[k]);
            }
            held.push_back(std::move(h));
            continue;
        }
        if (L.size() < (m + 1) * room) L.resize((m + 1) * room, 0.0);
        for (std::size_t k = 0; k < m; ++k) L[m * room + k] = row[k];
        L[m * room + m] = std::sqrt(pivot);
        kept.push_back(j);
    }
    std::sort(held.begin(), held.end(), [](const Held_Parameter& x, const Held_Parameter& y) { return x.Number < y.Number; });
    return held;
}

void Solve_Holding_Undetermined(Refinement_Job& job, Normal_Equation_Solver solve, int npar, double variance_scale,
                                float& condition, Normal_Matrix_Diagnosis& diagnosis, std::vector<Held_Parameter>& held,
                                const std::vector<Held_Parameter>& at_bounds) {
    held.clear();
    auto& arrays = job.Parameter_Arrays;
    const std::size_t ld = std::size_t(arrays.RJAC.Rows);
    // the system as the cycle formed it, for a solution again with more parameters held
    std::vector<float> matrix(std::size_t(npar) * std::size_t(npar)), vector(arrays.VX.begin(), arrays.VX.begin() + npar);
    for (int b = 0; b < npar; ++b)
        std::copy_n(arrays.RJAC.data() + ld * std::size_t(b), npar, matrix.data() + std::size_t(npar) * std::size_t(b));
    held = Find_Undetermined_Columns(matrix.data(), npar, npar, at_bounds);
    for (int pass = 0; pass <= npar; ++pass) {
        if (pass > 0) {
            for (int b = 0; b < npar; ++b)
                std::copy_n(matrix.data() + std::size_t(npar) * std::size_t(b), npar, arrays.RJAC.data() + ld * std::size_t(b));
            std::copy(vector.begin(), vector.end(), arrays.VX.begin());
        }
        const std::vector<Tie> ties = Ties_Of(matrix, npar, held);
        if (!ties.empty()) Tie_System(job, npar, matrix, vector, ties);
        Take_Out(job, npar, held);
        solve(job, npar, condition, &diagnosis);
        bool more = false;
        for (int a = 1; a <= npar; ++a) {
            if (Is_Held(held, a)) continue;
            const double range = Meaningful_Range(Name_Of(job, a));
            const double variance = variance_scale * double(At(job, a, a));
            if (range > 0.0 && variance > range * range) {
                held.push_back({a, Reason::Deviation_Beyond_Range, {}, {}, std::sqrt(variance)});
                more = true;
            }
        }
        if (!more) break;
        held = Find_Undetermined_Columns(matrix.data(), npar, npar, held);
    }
    Mark_Undetermined(job, npar, held, diagnosis);
    Apply_Ties(job, Ties_Of(matrix, npar, held));
}

std::vector<std::string> Parameter_Name_Lines(Refinement_Job& job, const std::string& lead,
                                              const std::vector<int>& numbers) {
    std::vector<std::string> lines;
    std::string line = lead;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const std::string item = Name_Of(job, numbers[k]) + (k + 1 < numbers.size() ? "," : "");
        if (line.size() + item.size() + 1 > 100 && line.size() > lead.size()) {
            lines.push_back(line);
            line = std::string(lead.size(), ' ');
        }
        line += " " + item;
    }
    lines.push_back(line);
    return lines;
}

std::vector<std::string> Summary_Deviation_Lines(Refinement_Job& job, int cycle, const Normal_Matrix_Diagnosis& diagnosis,
                                                 const std::vector<Held_Parameter>& held) {
    std::vector<std::string> lines;
    if (!diagnosis.Undetermined.empty())
        lines = Parameter_Name_Lines(job, " => no standard deviation can be computed (printed as NaN) for:",
                                     diagnosis.Undetermined);
    for (const std::string& line : Held_Parameter_Lines(job, cycle, held)) lines.push_back(line);
    for (const std::string& line : Bound_Hold_Lines(job, cycle, held)) lines.push_back(line);
    for (const std::string& line : Carried_Away_Lines(job, cycle, held)) lines.push_back(line);
    return lines;
}

std::vector<std::string> Held_Parameter_Lines(Refinement_Job& job, int cycle, const std::vector<Held_Parameter>& held) {
    std::vector<std::string> lines;
    // those held at their bounds or carried away have their own lines
    const auto at_bound = [](const Held_Parameter& h) { return h.Why == Reason::At_Bound || h.Why == Reason::Carried_Away; };
    if (std::all_of(held.begin(), held.end(), at_bound)) return lines;
    lines.push_back(runtime::Format("(A,I4)", " => W A R N I N G: parameters the data do not determine at cycle:", cycle));
    const auto dependent = [](const Held_Parameter& h) { return h.Why == Reason::Dependent; };
    if (!std::all_of(held.begin(), held.end(), [&](const Held_Parameter& h) { return dependent(h) || at_bound(h); })) {
        lines.push_back("    -> held at their values (no shift, standard deviation printed as NaN):");
        for (const Held_Parameter& h : held) {
            if (dependent(h) || at_bound(h)) continue;
            std::string line = "       " + Name_Of(job, h.Number) + ": ";
            if (h.Why == Reason::No_Derivative) line += "no derivative";
            else line += "standard deviation" + runtime::Format("(ES10.2)", h.Deviation) + " beyond any meaningful value";
            lines.push_back(line);
        }
    }
    if (std::any_of(held.begin(), held.end(), dependent)) {
        lines.push_back("    -> no shift along the combination they leave undetermined (standard deviation printed as NaN):");
        for (const Held_Parameter& h : held) {
            if (!dependent(h)) continue;
            std::string line = "       " + Name_Of(job, h.Number) + ": its column is a combination of";
            for (std::size_t k = 0; k < h.Combination.size(); ++k)
                line += (k == 0 ? " " : ", ") + Name_Of(job, h.Combination[k]);
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<std::string> Bound_Hold_Lines(Refinement_Job& job, int cycle, const std::vector<Held_Parameter>& held) {
    std::vector<std::string> lines;
    for (const Held_Parameter& h : held) {
        if (h.Why != Reason::At_Bound) continue;
        if (lines.empty()) {
            lines.push_back(runtime::Format("(A,I4)", " => W A R N I N G: parameters held at their bounds at cycle:", cycle));
            lines.push_back("    -> the step would take them beyond (no shift; the standard deviation is the fit's with them free):");
        }
        std::string line = "       " + Name_Of(job, h.Number) + ": held at its bound," + runtime::Format("(ES11.3)", h.Held_At);
        if (h.Deviation > 0.0) line += ", the data want" + runtime::Format("(ES11.3)", h.Wanted);
        else line += ", where the data give it no derivative";
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> Carried_Away_Lines(Refinement_Job& job, int cycle, const std::vector<Held_Parameter>& held) {
    std::vector<std::string> lines;
    for (const Held_Parameter& h : held) {
        if (h.Why != Reason::Carried_Away) continue;
        if (lines.empty()) {
            lines.push_back(runtime::Format("(A,I4)", " => W A R N I N G: terms carried away from the fit at cycle:", cycle));
            lines.push_back("    -> the steps took them where their effect saturates (no shift, standard deviation printed as NaN):");
        }
        lines.push_back("       " + Name_Of(job, h.Number) + ": no derivative any more at" + runtime::Format("(ES11.3)", h.Held_At));
    }
    return lines;
}

std::vector<int> Undetermined_Numbers(const std::vector<Held_Parameter>& held) {
    std::vector<int> numbers;
    for (const Held_Parameter& h : held) {
        if (h.Why == Reason::At_Bound || h.Why == Reason::Carried_Away) continue;
        numbers.push_back(h.Number);
        numbers.insert(numbers.end(), h.Combination.begin(), h.Combination.end());
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

}  // namespace Refinement_Cycle
