// Levenberg-Marquardt drivers: free parameters out of a state record (or a vector), the core
// fit, Chi2, curvature, correlations and standard deviations from the core's triangular factor.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "library/least_squares/lsq.hpp"
#include "library/least_squares/lsq_internal.hpp"
#include "library/maths/arrays.hpp"
#include "library/maths/numerics_lu.hpp"
#include "library/maths/numerics_norms.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Least_Squares {

namespace {

enum class Driver { State_Analytic, Values_Analytic, State_Numeric };

float driver_chi2(int m, int n, const std::vector<float>& fvec) {
    const float e = LTMD_Numerics::Vector_Norm_Overflow_Safe(m, fvec);
    // Squared in double: a norm beyond the float square root of the range gives the largest float.
    const double chi2 = double(e) * double(e) / double(std::max(1, m - n));
    return chi2 < double(std::numeric_limits<float>::max()) ? float(chi2) : std::numeric_limits<float>::max();
}

// Checks the codes against n and fills the free vector and names; false when the codes do not
// describe exactly n free parameters (they would lead outside the vectors).
bool take_free_parameters(const Fit_State_Type& state, int n, std::vector<float>& x) {
    const int np = state.param_count;
    if (np < 0 || np > LSQ_Max_Free_Parameters) return false;
    if (!state.codes_are_numbers) {
        int j = 0;
        for (int l = 0; l < np; ++l)
            if (state.codes[l] != 0) {
                if (j == n) return false;
                x[j] = state.values[l];
                LSQ_Free_Names[j] = state.names[l].substr(0, LSQ_Name_Length);
                ++j;
            }
        return j == n;
    }
    std::vector<bool> seen(std::size_t(n), false);
    for (int l = 0; l < np; ++l) {
        const int k = state.codes[l];
        if (k < 0 || k > n) return false;
        if (k == 0 || seen[k - 1]) continue;
        seen[k - 1] = true;
        x[k - 1] = state.values[l];
        LSQ_Free_Names[k - 1] = state.names[l].substr(0, LSQ_Name_Length);
    }
    return std::all_of(seen.begin(), seen.end(), [](bool b) { return b; });
}

void put_back(Fit_State_Type& state, const std::vector<float>& saved, const std::vector<float>& x,
              const std::vector<float>& x0, const std::vector<float>& sx) {
    const int np = state.param_count;
    for (int l = 0, j = 0; l < np; ++l) {
        const int code = state.codes[l];
        if (code == 0) {
            state.sigmas[l] = 0.0f;
        } else if (!state.codes_are_numbers) {
            state.values[l] = x[j];
            state.sigmas[l] = sx[j];
            ++j;
        } else {
            const int k = code - 1;
            state.values[l] = saved[l] + state.multipliers[l] * (x[k] - x0[k]);
            state.sigmas[l] = state.multipliers[l] * sx[k];
        }
    }
}

void write_values(int unit, std::span<const float> values) { runtime::Write(unit, "(100G10.3)", values); }

void outcome_text(Driver kind, int info, float chi2_start, float tolerance, int maxfev, Fit_Conditions_Type& conditions,
                  std::string& text) {
    const std::string lead = kind == Driver::State_Numeric ? "    " : "     ";
    switch (info) {
        case 1:
            text = runtime::Format("(A,F12.5,A,E12.5)", "Initial Chi2:", chi2_start,
                                   "     Convergence reached: The relative error in the sum of squares is at most ",
                                   tolerance);
            break;
        case 2:
            text = runtime::Format("(A,F12.5,A,E12.5)", "Initial Chi2:", chi2_start,
                                   "     Convergence reached: The relative error between x and the solution is at most ",
                                   tolerance);
            break;
        case 3:
            text = runtime::Format("(A,F12.5,A,E12.5)", "Initial Chi2:", chi2_start,
                                   lead + "Convergence reached: The relative error in the sum of squares and the "
                                          "difference between x and the solution are both at most ",
                                   tolerance);
            break;
        case 4:
        case 8:
            text = runtime::Format("(A,F12.5,A)", "Initial Chi2:", chi2_start,
                                   lead + "Convergence reached: Residuals vector is orthogonal to the columns of the "
                                          "Jacobian to machine precision");
            break;
        case 5:
            text = runtime::Format(
                "(A,I6)", "Convergence NOT reached: Number of calls to model function with iflag=1 has reached ", maxfev);
            return;
        case 6:
            text = runtime::Format("(A,E12.5,A)", "Convergence NOT reached: Provided tolerance ", tolerance,
                                   " is too small! No further reduction in the sum of squares is possible");
            return;
        case 7:
            text = runtime::Format("(A,E12.5,A)", "Convergence NOT reached: Provided tolerance ", tolerance,
                                   " is too small! No further improvement in the approximate solution x is possible");
            return;
        default:
            return;  // 0 after a singular matrix, or the model stopped the fit
    }
    conditions.converged = true;
}

// One call of a driver: its kind, the model (analytic or numeric), the number of
// observations, the conditions, the parameters (a state, or the caller's vectors) and where
// the results go.
struct Driver_Call {
    Driver kind;
    const LM_Model_Analytic* analytic;
    const LM_Model_Numeric* numeric;
    int m;
    Fit_Conditions_Type& conditions;
    Fit_State_Type* state;
    std::span<float> caller_x;
    std::span<float> caller_sx;
    float& chi2;
    std::string& info_text;
    std::vector<float>* residuals;
    std::optional<int> listing_unit;
};

// The starting free parameters, from the state (whose values are saved for the put-back)
// or the caller's vector; false (text set) when the state's codes do not give n of them.
bool starting_parameters(const Driver_Call& c, int n, std::vector<float>& x, std::vector<float>& saved) {
    if (c.state) {
        if (!take_free_parameters(*c.state, n, x)) {
            c.info_text = runtime::Format("(A,I5)", "Improper parameter codes in LM-optimization: they do not give n =", n);
            return false;
        }
        saved.assign(c.state->values.begin(), c.state->values.begin() + c.state->param_count);
    } else {
        std::copy_n(c.caller_x.begin(), n, x.begin());
    }
    return true;
}

// Curvature J^T J = P R^T R P^T from the triangular factor and the pivots.
void curvature_from_factor(const LSQ_Matrix& fjac, const std::vector<int>& ipvt, int n, LSQ_Matrix& curv) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            float sum = 0.0f;
            for (int k = 0; k <= std::min(i, j); ++k) sum += fjac(k, i) * fjac(k, j);
            curv(ipvt[i] - 1, ipvt[j] - 1) = sum;
        }
}

// The curvature scaled to unit diagonal by d (its diagonal, 1 where not positive), the
// diagonal then set just above 1.
void scaled_curvature(const LSQ_Matrix& curv, int n, Driver kind, std::vector<float>& d, LTMD::Matrix<float>& scaled) {
    for (int i = 0; i < n; ++i) d[i] = curv(i, i) > 0.0f ? curv(i, i) : 1.0f;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) scaled(i, j) = curv(i, j) / std::sqrt(d[i] * d[j]);
    const float diagonal = kind == Driver::State_Numeric ? 1.0001f : 1.00001f;
    for (int i = 0; i < n; ++i) scaled(i, i) = diagonal;
}

// The listing before the inversion: the pseudo-Jacobian, the curvature's diagonal and the
// range of the scaled matrix.
void write_curvature_listing(int unit, int n, const LSQ_Matrix& fjac, const LSQ_Matrix& curv,
                             const LTMD::Matrix<float>& scaled) {
    runtime::Write(unit, "(A,I5,A,/)", "  Output pseudo-Jacobian for ", n, " free parameters");
    std::vector<float> row(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) row[j] = fjac(i, j);
        write_values(unit, row);
    }
    runtime::Write(unit, "(/,A,I5,A,/)", "  Diagonal of the calculated Curvature matrix for ", n, " free parameters");
    for (int i = 0; i < n; ++i) row[i] = curv(i, i);
    write_values(unit, row);
    const auto [lo, hi] = std::minmax_element(scaled.data.begin(), scaled.data.end());
    runtime::Write(unit, "(A,G14.4)", "  Maxvalue of Correl before inversion: ", *hi);
    runtime::Write(unit, "(A,G14.4)", "  Minvalue of Correl before inversion: ", *lo);
}

// The listing after the inversion: the inverse's diagonal and the variances.
void write_inverse_listing(int unit, int n, const LSQ_Matrix& corr, const LSQ_Matrix& curv) {
    std::vector<float> row(static_cast<std::size_t>(n));
    runtime::Write(unit, "(/,A,I5,A,/)", "  Diagonal of the Inverse Correlation matrix for ", n, " free parameters");
    for (int i = 0; i < n; ++i) row[i] = corr(i, i);
    write_values(unit, row);
    runtime::Write(unit, "(/,A,I5,A,/)", "  Variances for ", n, " free parameters");
    for (int i = 0; i < n; ++i) row[i] = corr(i, i) / curv(i, i);
    write_values(unit, row);
}

// The standard deviations from the inverse of the scaled curvature (held in corr). A
// singular matrix raises the error; the analytic drivers then report the first parameter
// without a positive variance, the numeric one gives sigmas from the curvature.
void standard_deviations(const Driver_Call& c, int n, const LSQ_Matrix& curv, const LSQ_Matrix& corr,
                         const std::vector<float>& d, bool singular, std::vector<float>& sx, int& info) {
    if (!singular) {
        for (int i = 0; i < n; ++i) sx[i] = std::sqrt(std::fabs(corr(i, i) / d[i]));
    } else if (c.kind != Driver::State_Numeric) {
        for (int i = 0; i < n; ++i)
            if (corr(i, i) <= 0.0f) {
                info = 0;
                c.info_text = runtime::Format("(A,I3)", "Final Singular Matrix!, problem with parameter #", i + 1);
                break;
            }
        detail::Set_LSQ_Error(" Singular Matrix at the end of LM_Der for calculating std deviations ...");
    } else {
        for (int i = 0; i < n; ++i)
            sx[i] = curv(i, i) <= 0.0f ? 99999.9f : std::sqrt(std::fabs(corr(i, i) / curv(i, i)));
        detail::Set_LSQ_Error(
            " => Singular Matrix at the end of LM_Der for calculating std deviations ... provided sigmas are dubious!");
    }
}

// A free parameter whose derivative is zero at every point (its curvature diagonal not
// positive) is one the data cannot fix: the unit put in its place on the diagonal gives it a
// sigma near 1, which is no result. It gets the drivers' sigma for "none" (0, or 99999.9 from
// the numeric driver, as for a singular matrix), the error pair names it, and the analytic
// drivers end with info 0 and the singular-matrix text. The other sigmas stand: the zero row
// and column leave their block of the inverse as it is.
void flag_undetermined(const Driver_Call& c, int n, const LSQ_Matrix& curv, std::vector<float>& sx, int& info) {
    int first = -1;
    for (int i = 0; i < n; ++i)
        if (!(curv(i, i) > 0.0f)) {
            sx[i] = c.kind == Driver::State_Numeric ? 99999.9f : 0.0f;
            if (first < 0) first = i;
        }
    if (first < 0) return;
    std::string who = runtime::Format("(A,I3)", " => Parameter #", first + 1);
    if (c.state) who += " (" + std::string(LTMD_Text_Utilities::Trim_Right(LSQ_Free_Names[first])) + ")";
    detail::Set_LSQ_Error(who + " is not determined by the data (zero derivative at every point): no standard deviation");
    if (c.kind != Driver::State_Numeric) {
        info = 0;
        c.info_text = runtime::Format("(A,I3)", "Final Singular Matrix!, problem with parameter #", first + 1);
    }
}

void run_driver(const Driver_Call& c) {
    const Driver kind = c.kind;
    const int m = c.m;
    Fit_Conditions_Type& conditions = c.conditions;
    const int n = conditions.free_count;
    conditions.converged = false;
    c.chi2 = 1.0e35f;
    c.info_text.clear();
    const bool vectors_ok = kind != Driver::Values_Analytic || (c.caller_x.size() >= std::size_t(std::max(n, 0)) &&
                                                                c.caller_sx.size() >= std::size_t(std::max(n, 0)));
    if (n < 1 || m < n || conditions.tolerance < 0.0f || n > LSQ_Max_Free_Parameters || !vectors_ok) {
        c.info_text = runtime::Format("(A,2I5,F10.7)", "Improper input parameters in LM-optimization (n,m,tol):", n, m,
                                      conditions.tolerance);
        return;
    }
    std::vector<float> x(std::size_t(n), 0.0f), saved, x0;
    if (!starting_parameters(c, n, x, saved)) return;
    x0 = x;
    if (kind == Driver::Values_Analytic && conditions.max_cycles < 5 * n) conditions.max_cycles = 100 * (n + 1);
    if (kind == Driver::State_Numeric && conditions.max_cycles < 5 * n) conditions.max_cycles = 200 * (n + 1);
    const int maxfev = conditions.max_cycles;

    std::vector<float> fvec(std::size_t(m), 0.0f);
    LSQ_Matrix fjac(m, n);
    std::vector<int> ipvt(std::size_t(n), 0);
    int iflag = 1;
    if (c.analytic)
        (*c.analytic)(m, n, x, fvec, fjac, iflag);
    else
        (*c.numeric)(m, n, x, fvec, iflag);
    const float chi2_start = driver_chi2(m, n, fvec);

    LM_Fit_Counts counts;
    const float tol = conditions.tolerance;
    const LM_Fit_Controls controls{tol, tol, 0.0f, maxfev, 0.0f, 1, 100.0f, conditions.print_interval};
    if (c.analytic)
        LM_Fit_Analytic(*c.analytic, m, n, x, fvec, fjac, controls, counts, ipvt);
    else
        LM_Fit_Numeric(*c.numeric, m, n, x, fvec, controls, counts, fjac, ipvt);
    int info = counts.info;
    if (info == 0) {
        // The core refused its input and computed no factor: nothing to derive sigmas from.
        c.chi2 = chi2_start;
        c.info_text = runtime::Format("(A,2I5,I8)", "Improper input parameters in LM-optimization core (n,m,maxfev):", n,
                                      m, maxfev);
        if (c.residuals) c.residuals->assign(fvec.begin(), fvec.end());
        return;
    }
    c.chi2 = driver_chi2(m, n, fvec);

    Reserve_LSQ_Matrices(n);
    LSQ_Matrix& curv = LSQ_Curvature_Matrix;
    LSQ_Matrix& corr = LSQ_Correlation_Matrix;
    std::vector<float> sx(std::size_t(n), 0.0f);
    curvature_from_factor(fjac, ipvt, n, curv);
    std::vector<float> d(static_cast<std::size_t>(n));
    LTMD::Matrix<float> scaled(n, n);
    scaled_curvature(curv, n, kind, d, scaled);

    const bool listing = kind == Driver::State_Numeric && c.listing_unit.has_value();
    if (listing) write_curvature_listing(*c.listing_unit, n, fjac, curv, scaled);
    bool singular = false;
    LTMD_Numerics::Invert_Matrix_LU(scaled, scaled, singular);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) corr(i, j) = scaled(i, j);
    standard_deviations(c, n, curv, corr, d, singular, sx, info);
    if (!singular) flag_undetermined(c, n, curv, sx, info);
    if (listing) write_inverse_listing(*c.listing_unit, n, corr, curv);
    // A residual that is NaN or infinite (an observation or a model value that is no number)
    // leaves no sum of squares to minimise: the core cannot converge, and the sigmas derived
    // from its last Jacobian describe no fit.
    const bool finite_residuals = std::all_of(fvec.begin(), fvec.end(), [](float v) { return std::isfinite(v); });
    if (!finite_residuals) {
        std::fill(sx.begin(), sx.end(), 0.0f);
        detail::Set_LSQ_Error(" => A residual is not a finite number (NaN or infinite): no fit, no standard deviations");
    }

    if (c.state) {
        put_back(*c.state, saved, x, x0, sx);
    } else {
        std::copy(x.begin(), x.end(), c.caller_x.begin());
        std::fill(c.caller_sx.begin(), c.caller_sx.end(), 0.0f);
        std::copy(sx.begin(), sx.end(), c.caller_sx.begin());
    }
    if (finite_residuals)
        outcome_text(kind, info, chi2_start, tol, maxfev, conditions, c.info_text);
    else
        c.info_text = "Convergence NOT reached: Chi2 is not a finite number (a residual is NaN or infinite)";
    if (c.residuals) c.residuals->assign(fvec.begin(), fvec.end());
}

}  // namespace

void LM_Der(const LM_Model_Analytic& model, int m, Fit_Conditions_Type& conditions, Fit_State_Type& state,
            float& chi2, std::string& info_text, std::vector<float>* residuals) {
    run_driver({Driver::State_Analytic, &model, nullptr, m, conditions, &state, {}, {}, chi2, info_text, residuals,
                std::nullopt});
}

void LM_Der_Values(const LM_Model_Analytic& model, int m, Fit_Conditions_Type& conditions, std::span<float> x,
                   std::span<float> sx, float& chi2, std::string& info_text, std::vector<float>* residuals) {
    run_driver({Driver::Values_Analytic, &model, nullptr, m, conditions, nullptr, x, sx, chi2, info_text, residuals,
                std::nullopt});
}

void LM_Der_Numeric(const LM_Model_Numeric& model, int m, Fit_Conditions_Type& conditions, Fit_State_Type& state,
                    float& chi2, std::string& info_text, std::vector<float>* residuals,
                    std::optional<int> listing_unit) {
    run_driver({Driver::State_Numeric, nullptr, &model, m, conditions, &state, {}, {}, chi2, info_text, residuals,
                listing_unit});
}

}  // namespace LTMD_Least_Squares
