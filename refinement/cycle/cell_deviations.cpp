#include "refinement/cycle/cell_deviations.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/rcf_magnetic_symmetry.hpp"
#include "refinement/model/refinement_codes.hpp"

namespace Refinement_Cycle {

namespace {

using Gradient = std::array<double, 6>;
using Covariance_Double = std::array<double, 36>;

constexpr double Degrees_Per_Radian = 180.0 / 3.1415927;

// Profile slots (0-based) of the six reciprocal-metric coefficients of a phase.
constexpr int First_Metric_Slot = 5;

// g' V g over the upper triangle, in double precision. A component of g that is a rounding
// residue (below 1e-12 of the largest: c of a metric whose D, E, F are 0 does not depend on A
// and B, but its gradient formula leaves a residue there) takes no part: a coefficient whose
// variance is NaN (a parameter the data do not determine, a and b coded apart in a "P -1"
// cell) does not make the deviation of a length that does not depend on it NaN.
double Quadratic_Form(const Covariance_Double& V, const Gradient& g) {
    double largest = 0.0;
    for (double x : g) largest = std::max(largest, std::fabs(x));
    const auto part = [&](int i) { return std::fabs(g[std::size_t(i)]) > 1.0e-12 * largest; };
    double sum = 0.0;
    for (int k = 0; k < 6; ++k)
        for (int j = 0; j <= k; ++j)
            if (part(j) && part(k))
                sum += (j == k ? 1.0 : 2.0) * V[std::size_t(j + 6 * k)] * g[std::size_t(j)] * g[std::size_t(k)];
    return sum;
}

// g' V g of a constant that the constraints hold fixed, as gamma of a hexagonal metric whose
// B and F are tied to A: its terms cancel, and what is left is a rounding residue of either
// sign. Such a residue (below 1e-9 of the terms' magnitude) is a variance of 0, not a negative
// one.
double Variance_Of(const Covariance_Double& V, const Gradient& g) {
    double magnitude = 0.0;
    for (int k = 0; k < 6; ++k)
        for (int j = 0; j <= k; ++j)
            magnitude += std::fabs((j == k ? 1.0 : 2.0) * V[std::size_t(j + 6 * k)] * g[std::size_t(j)] *
                                   g[std::size_t(k)]);
    const double q = Quadratic_Form(V, g);
    return std::fabs(q) <= 1.0e-9 * magnitude ? 0.0 : q;
}

// The root of a variance times s; a negative variance (a covariance that is not positive
// definite, from a near-singular matrix) has no root: NaN, never 0.
double Root_Of_Variance(double variance, double s) {
    if (variance < 0.0 || !std::isfinite(variance)) return std::numeric_limits<double>::quiet_NaN();
    return std::sqrt(variance * s);
}

// The cell of the coefficients x and the standard deviations of its six constants from the
// covariance V of the coefficients (every variance times s).
void Cell_And_Sigmas(const Covariance_Double& V, const Cell_Six& x, double scale, Cell_Six& cell, Cell_Six& sigma) {
    const double A = x[0], B = x[1], C = x[2], D = x[3], E = x[4], F = x[5];
    const double delta = 4 * A * B * C - A * D * D - B * E * E - C * F * F + D * E * F;
    const Gradient grad_delta{4 * B * C - D * D, 4 * A * C - E * E, 4 * A * B - F * F,
                              -2 * A * D + E * F, -2 * B * E + D * F, -2 * C * F + D * E};
    // Numerators of a^2, b^2, c^2 over delta, and their gradients.
    const std::array<double, 3> N{grad_delta[0], grad_delta[1], grad_delta[2]};
    const std::array<Gradient, 3> grad_N{Gradient{0, 4 * C, 4 * B, -2 * D, 0, 0},
                                         Gradient{4 * C, 0, 4 * A, 0, -2 * E, 0},
                                         Gradient{4 * B, 4 * A, 0, 0, 0, -2 * F}};
    cell.fill(0.0f);
    sigma.fill(0.0f);
    if (delta != 0.0 && std::isfinite(delta)) {
        for (std::size_t l = 0; l < 3; ++l) {
            const double L = std::sqrt(std::fabs(N[l] / delta));
            Gradient g{};
            for (std::size_t i = 0; i < 6; ++i)
                g[i] = (grad_N[l][i] * delta - N[l] * grad_delta[i]) / (delta * delta);
            cell[l] = float(L);
            sigma[l] = L > 0.0 ? float(Root_Of_Variance(Quadratic_Form(V, g), scale) / (2 * L)) : 0.0f;
        }
        // Angle k between lengths i and j: numerator and its gradient; the product of the
        // other two numerators under the root.
        const std::array<double, 3> num{E * F - 2 * A * D, D * F - 2 * B * E, D * E - 2 * C * F};
        const std::array<Gradient, 3> grad_num{Gradient{-2 * D, 0, 0, -2 * A, F, E},
                                               Gradient{0, -2 * E, 0, F, -2 * B, D},
                                               Gradient{0, 0, -2 * F, E, D, -2 * C}};
        const std::array<std::array<std::size_t, 2>, 3> others{{{1, 2}, {0, 2}, {0, 1}}};
        for (std::size_t k = 0; k < 3; ++k) {
            const std::size_t i = others[k][0], j = others[k][1];
            const double P = N[i] * N[j];
            double angle = 90.0, sig = 0.0;
            if (P != 0.0) {
                const double u = num[k] * num[k] / P;
                if (std::fabs(u) > 1.0e-10) {
                    angle = std::atan(std::sqrt(std::fabs(1.0 - u) / u)) * Degrees_Per_Radian;
                    if (num[k] < 0.0) angle = 180.0 - angle;
                    Gradient g{};
                    for (std::size_t m = 0; m < 6; ++m) {
                        const double grad_P = N[j] * grad_N[i][m] + N[i] * grad_N[j][m];
                        g[m] = 2 * num[k] * grad_num[k][m] / P - num[k] * num[k] * grad_P / (P * P);
                    }
                    const double root = std::sqrt(std::fabs(u * (1.0 - u)));
                    sig = root > 0.0 ? Root_Of_Variance(Variance_Of(V, g), scale) / (2 * root) * Degrees_Per_Radian
                                     : 0.0;
                }
            }
            if (std::fabs(V[std::size_t((3 + k) * 7)]) <= double(1.0e-30f)) sig = 0.0;
            cell[3 + k] = float(angle);
            sigma[3 + k] = float(sig);
        }
    }
    if (std::fabs(double(cell[0]) - double(cell[1])) < 1.0e-9) sigma[0] = sigma[1];
}

Covariance_Double In_Double(const Cell_Covariance& V) {
    Covariance_Double d{};
    for (std::size_t k = 0; k < d.size(); ++k) d[k] = double(V[k]);
    return d;
}

}  // namespace

float Quadratic_Form_Sigma(const Cell_Covariance& V, const Cell_Six& g, float s) {
    Gradient gd{};
    for (std::size_t i = 0; i < 6; ++i) gd[i] = g[i];
    return float(std::sqrt(std::max(0.0, Quadratic_Form(In_Double(V), gd)) * double(s)));
}

void Cell_From_Metric_With_Sigmas(Cell_Covariance& V, Cell_Six& x, float s) {
    Cell_Six cell{}, sigma{};
    Cell_And_Sigmas(In_Double(V), x, double(s), cell, sigma);
    x = cell;
    for (std::size_t k = 0; k < 6; ++k) V[k * 7] = sigma[k];
}

void Cell_Parameter_Covariances(Refinement_Model::Refinement_Job& job, int n, Cell_Covariance& V, Cell_Six& cell,
                                int ph, const Normal_Matrix_Diagnosis* diagnosis) {
    V.fill(0.0f);
    cell.fill(0.0f);
    if (n < 1 || n > Refinement_Model::Max_Patterns || ph < 1 || ph > Refinement_Model::Max_Phases) return;
    const auto& pair = job.Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(ph - 1)];
    const auto& rjac = job.Parameter_Arrays.RJAC;
    std::array<int, 6> number{};
    std::array<float, 6> multiplier{};
    for (std::size_t k = 0; k < 6; ++k) {
        const std::size_t slot = std::size_t(First_Metric_Slot) + k;
        const int c = pair.Profile_Param_Number[slot];
        // A number the inverse matrix does not hold is taken as not refined.
        number[k] = (c >= 1 && c <= rjac.Rows && c <= rjac.Columns) ? c : 0;
        multiplier[k] = Refinement_Model::Split_Codeword(pair.Profile_Code[slot]).Multiplier;
        cell[k] = pair.Profile_Value[slot];
    }
    for (std::size_t k = 0; k < 6; ++k)
        for (std::size_t l = 0; l < 6; ++l)
            if (number[k] != 0 && number[l] != 0)
                V[k + 6 * l] = multiplier[k] * multiplier[l] * rjac(number[k] - 1, number[l] - 1);
    const Cell_Six coefficients = cell;
    Cell_From_Metric_With_Sigmas(V, cell, 1.0f);
    // A deviation the single-precision covariance cannot give is taken from the inverse in
    // double precision of the same solution, when there is one; it stays NaN when that cannot
    // give it either.
    bool missing = false;
    for (std::size_t k = 0; k < 6; ++k) missing = missing || std::isnan(V[k * 7]);
    if (!missing || !diagnosis) return;
    Covariance_Double W{};
    for (std::size_t k = 0; k < 6; ++k)
        for (std::size_t l = 0; l < 6; ++l)
            if (number[k] != 0 && number[l] != 0 && number[k] <= diagnosis->N && number[l] <= diagnosis->N)
                W[k + 6 * l] = double(multiplier[k]) * double(multiplier[l]) * diagnosis->Covariance(number[k], number[l]);
    Cell_Six again{}, sigma{};
    Cell_And_Sigmas(W, coefficients, 1.0, again, sigma);
    for (std::size_t k = 0; k < 6; ++k)
        if (std::isnan(V[k * 7])) V[k * 7] = sigma[k];
}

void Tie_Hexagonal_Metric(Refinement_Model::Refinement_Job& job) {
    using namespace Refinement_Model;
    constexpr std::size_t A = First_Metric_Slot, F = First_Metric_Slot + 5;
    const int patterns = std::clamp(job.Job.NPATT, 0, Max_Patterns);
    const int phases = std::clamp(job.Job.Nph, 0, Max_Phases);
    for (int q = 1; q <= phases; ++q) {
        const Phase_Record& ph = job.Phase[std::size_t(q - 1)];
        const bool hexagonal_class = ph.Laue >= 8 && ph.Laue <= 12;
        // A list of operators on hexagonal axes under another Laue class ("P -1" with Laue 1,
        // as magconvert writes a trigonal group) is on those axes all the same once a and b
        // are refined as one.
        const bool listed_hexagonal = ph.Isy != 0 && RCF_Reader::Operators_On_Hexagonal_Axes(ph);
        if (!hexagonal_class && !listed_hexagonal) continue;
        for (int n = 1; n <= patterns; ++n) {
            Phase_Pattern_Record& pair = job.Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(q - 1)];
            if (pair.Profile_Param_Number[A] == 0 || pair.Profile_Param_Number[F] != 0) continue;
            if (!hexagonal_class && (pair.Profile_Param_Number[A + 1] != pair.Profile_Param_Number[A] ||
                                     pair.Profile_Code[A + 1] != pair.Profile_Code[A]))
                continue;
            pair.Profile_Param_Number[F] = pair.Profile_Param_Number[A];
            pair.Profile_Code[F] = pair.Profile_Code[A];
            pair.Gamma_Code_Tied = true;
        }
    }
}

}  // namespace Refinement_Cycle
