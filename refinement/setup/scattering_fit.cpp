// Gaussian fit of a user scattering table, by the library's Levenberg-Marquardt fit.
#include "refinement/setup/scattering_fit.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "library/least_squares/lsq.hpp"

namespace Refinement_Setup {
namespace {

// Terms of the current fit.
int Current_Terms(const Refinement_Model::Refinement_Job& job) { return Gaussian_Fit_Terms(job.Gaussian_Fit_Points); }

// Residual y - F(s^2) of point i.
double Point_Residual(const Refinement_Model::Refinement_Job& job, std::span<const float> p, int i, int terms) {
    // Terms are stored in pairs, p[2k] the amplitude and p[2k + 1] the exponent, so p must hold 2
    // * terms entries even when the last exponent is held and not fitted.
    const double s2 = job.Gaussian_Fit_S2[std::size_t(i)];
    double f = 0.0;
    for (int k = 0; k < terms; ++k) f += double(p[std::size_t(2 * k)]) * std::exp(-double(p[std::size_t(2 * k + 1)]) * s2);
    return double(job.Gaussian_Fit_Y[std::size_t(i)]) - f;
}

}  // namespace

// Two parameters make a term, rounded up: 4 points give (4 + 1) / 2 = 2 full terms, 5 points give
// 3 terms with the last exponent not free, 9 or more give 5, and 0 gives none.
int Gaussian_Fit_Terms(int points) { return (std::min(points, 9) + 1) / 2; }

void Gaussian_Sum_Residual(const Refinement_Model::Refinement_Job& job, std::span<const float> p, float& sum) {
    const int terms = Current_Terms(job);
    double s = 0.0;
    for (int i = 0; i < job.Gaussian_Fit_Points; ++i) {
        const double r = Point_Residual(job, p, i, terms);
        s += r * r;
    }
    sum = float(s);
}

// With r = y - F, dr/da = -e and dr/db = a s^2 e, which gives the summed terms -2 r e and 2 a r
// s^2 e. The span must hold at least 2 * terms entries.
void Gaussian_Sum_Gradient(const Refinement_Model::Refinement_Job& job, std::span<const float> p, std::span<float> gradient) {
    const int terms = Current_Terms(job);
    std::fill(gradient.begin(), gradient.end(), 0.0f);
    for (int k = 0; k < terms; ++k) {
        double da = 0.0, db = 0.0;
        for (int i = 0; i < job.Gaussian_Fit_Points; ++i) {
            const double s2 = job.Gaussian_Fit_S2[std::size_t(i)];
            const double r = Point_Residual(job, p, i, terms);
            const double e = std::exp(-double(p[std::size_t(2 * k + 1)]) * s2);
            da += -2.0 * r * e;
            db += 2.0 * double(p[std::size_t(2 * k)]) * r * s2 * e;
        }
        gradient[std::size_t(2 * k)] = float(da);
        gradient[std::size_t(2 * k + 1)] = float(db);
    }
}

void Minimise_Gaussian_Sum(const Refinement_Model::Refinement_Job& job, std::span<float> p, int evaluations, int free_count) {
    namespace L = LTMD_Least_Squares;
    const int m = job.Gaussian_Fit_Points;
    const int n = free_count;
    // Fewer points than free parameters would leave the fit underdetermined; p is then returned as
    // it came.
    if (n < 1 || m < n || evaluations < 1) return;
    const int terms = Current_Terms(job);
    std::vector<float> all(p.begin(), p.end());
    // Residuals y - F and their Jacobian by the free parameters.
    auto model = [&](int, int, std::span<const float> x, std::span<float> fvec, L::LSQ_Matrix& fjac, int& iflag) {
        // The trial values go over the leading entries of the copy on every call, while the held
        // entries behind them keep what p had. Point_Residual reads both.
        std::copy(x.begin(), x.begin() + n, all.begin());
        for (int i = 0; i < m; ++i) {
            // A call asks for one thing: iflag 1 the residuals, iflag 2 the Jacobian. For another
            // value nothing is filled.
            if (iflag == 1) {
                fvec[std::size_t(i)] = float(Point_Residual(job, all, i, terms));
                continue;
            }
            if (iflag != 2) continue;
            const double s2 = job.Gaussian_Fit_S2[std::size_t(i)];
            for (int j = 0; j < n; ++j) {
                // Even columns are amplitudes and odd ones exponents: j = 5 gives k = 2, the
                // exponent of the third term. The signs belong to y - F, not to F.
                const int k = j / 2;
                const double e = std::exp(-double(all[std::size_t(2 * k + 1)]) * s2);
                fjac(i, j) = float(j % 2 == 0 ? -e : double(all[std::size_t(2 * k)]) * s2 * e);
            }
        }
    };
    std::vector<float> x(p.begin(), p.begin() + n);
    std::vector<float> fvec(static_cast<std::size_t>(m));
    std::vector<int> ipvt(static_cast<std::size_t>(n));
    L::LSQ_Matrix fjac(m, n);
    L::LM_Fit_Counts counts;
    const float tol = 1.0e-6f;
    L::LM_Fit_Analytic(model, m, n, x, fvec, fjac, {tol, tol, 0.0f, evaluations, 0.0f, 1, 100.0f, 0}, counts, ipvt);
    if (counts.info == 0) return;  // input refused: parameters unchanged
    // One infinite or not-a-number value discards the whole result, and p keeps its starting
    // values.
    if (std::all_of(x.begin(), x.end(), [](float v) { return std::isfinite(v); }))
        std::copy(x.begin(), x.end(), p.begin());
}

void Fit_Table_Gaussian_Coefficients(Refinement_Model::Refinement_Job& job, int k, int points, int n) {
    using namespace Refinement_Model;
    Scattering_Factor_Entry& e = job.Per_Pattern_Block[std::size_t(n - 1)].Scattering_Factor[std::size_t(k - 1)];
    const int count = std::clamp(points, 0, Max_Scattering_Points);
    // The points must be in the job before the fit starts, because the term count and the
    // residuals are read from there.
    job.Gaussian_Fit_Points = count;
    for (int i = 0; i < count; ++i) {
        const float x = e.Point_X[std::size_t(i)];
        job.Gaussian_Fit_S2[std::size_t(i)] = x * x;
        job.Gaussian_Fit_Y[std::size_t(i)] = e.Point_Y[std::size_t(i)];
    }
    std::array<float, Gaussian_Fit_Parameters> p{};
    const int free_count = std::min(count, 9);
    // The starting exponents 2, 4, 6, 8 differ from term to term; equal ones would give two
    // amplitudes identical Jacobian columns.
    for (int j = 0; j < free_count; ++j) p[std::size_t(j)] = float(j + 1);
    Minimise_Gaussian_Sum(job, p, 400 * (free_count + 1), free_count);
    // Replaced before the copy and the sum, so both use the same a2. With fewer than three points
    // a2 was not free, is still 0 and takes this value too.
    if (std::abs(p[2]) <= 1.0e-10f) p[2] = -1.0e-6f;
    std::copy(p.begin(), p.begin() + 9, e.Coefficients.begin());
    // At s = 0 every exponential is 1, so f(0) is the plain sum of the amplitudes and the
    // constant.
    e.Coefficient_Sum = p[0] + p[2] + p[4] + p[6] + p[8];
}

}  // namespace Refinement_Setup
