// Classical Marquardt least-squares fit of a state record (Marquardt, J. Soc. Indust. Appl. Math.
// 11 (1963) 431; scaled normal matrix with diagonal 1 + lambda, Bevington & Robinson ch. 8).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/least_squares/lsq.hpp"
#include "library/least_squares/lsq_internal.hpp"
#include "library/maths/arrays.hpp"
#include "library/maths/numerics_lu.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Least_Squares {

namespace {

// Values and standard deviations of the free parameters, kept by the fit between its calls (by
// each thread, as the module data the fit reports).
thread_local std::array<float, LSQ_Max_Free_Parameters> fit_values{};
thread_local std::array<float, LSQ_Max_Free_Parameters> fit_sigmas{};

std::string cut_name(std::string_view name) {
    return std::string(LTMD_Text_Utilities::Trim_Right(name.substr(0, LSQ_Name_Length)));
}

// The new values, shifts and sigmas of a cycle, into the listing arrays and the state's sigmas;
// a fixed parameter keeps its value, with no shift and no sigma.
void take_cycle(Fit_State_Type& state, std::span<const int> free_index, std::span<const float> a,
                std::span<const float> sa) {
    for (int l = 0; l < state.param_count; ++l) {
        if (state.codes[l] != 0) continue;
        state.sigmas[l] = 0.0f;
        LSQ_New_Values[l] = state.values[l];
        LSQ_Shifts[l] = 0.0f;
    }
    for (std::size_t j = 0; j < free_index.size(); ++j) {
        const int l = free_index[j];
        LSQ_New_Values[l] = a[j];
        state.sigmas[l] = sa[j];
        LSQ_Shifts[l] = a[j] - state.values[l];
    }
}

// Chi2 of the values a, with the weights of the cycle; yc receives the model at a. Kept out of
// line: only a guarded cycle calls it, and inlined it slows the fit's cycles by a tenth.
[[gnu::noinline]] float chi2_at(const Marquardt_Model_Routine& model, const Marquardt_Points& points,
                                std::span<const float> a, int n) {
    float sum = 0.0f;
    for (int i = 0; i < points.nobs; ++i) {
        model(i + 1, points.x[i], points.yc[i], a, nullptr);
        const float r = points.y[i] - points.yc[i];
        sum += points.w[i] * r * r;
    }
    return sum / detail::Chi2_Divisor(points.nobs, n);
}

}  // namespace

namespace detail {

void Write_Cycle_Table(int unit, int cycle, float chi2, std::span<const int> free_index,
                       std::span<const float> old_values, std::span<const float> sigmas) {
    runtime::Write(unit, "(/,/,A,I5,A,F14.6)", " => Cycle No.:", cycle, "  Chi2 =", chi2);
    runtime::Write(unit, "(/,/,A,/)",
                   "    Name-Par                 No.      Old-Value          Change        New-Value         Sigma"
                   "        Change/Sigma");
    for (std::size_t j = 0; j < free_index.size(); ++j) {
        const int l = free_index[j];
        const float sigma = sigmas[l];
        const float ratio = sigma > 1.0e-36f ? LSQ_Shifts[l] / sigma : 0.0f;
        runtime::Write(unit, "(2A,I6,A,5F16.6)", " ", runtime::Fixed(LSQ_Free_Names[j], int(LSQ_Name_Length)), l + 1,
                       " ", old_values[l], LSQ_Shifts[l], LSQ_New_Values[l], sigma, ratio);
    }
}

void Write_Not_Converged_Advice(int unit, int n) {
    runtime::Write(unit, "(A)", "    If Chi2 is reasonably low, you may have reached the minimum");
    runtime::Write(unit, "(A)", "    within the precision of the machine.                       ");
    runtime::Write(unit, "(A)", "    Otherwise, look at the output file to search for the reason ");
    runtime::Write(unit, "(A,/)", "    of anomalous behaviour and try to start from new parameters");
    runtime::Write(unit, "(/,A,/)", " =>  Diagonal elements of LSQ-matrix before inversion");
    for (int k = 0; k < n; ++k)
        runtime::Write(unit, "(3A,I3,A,I3,A,F16.6)", "    ", runtime::Fixed(LSQ_Free_Names[k], int(LSQ_Name_Length)),
                       "  (", k + 1, ",", k + 1, ")", LSQ_Curvature_Matrix(k, k));
}

bool Invert_Damped_Curvature(const LSQ_Matrix& curvature, int n, float lambda, LTMD::Matrix<float>& scaled,
                             LSQ_Matrix& inverse) {
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) scaled(j, k) = curvature(j, k) / std::sqrt(curvature(j, j) * curvature(k, k));
    for (int j = 0; j < n; ++j) scaled(j, j) = 1.0f + lambda;
    bool singular = false;
    LTMD_Numerics::Invert_Matrix_LU(scaled, scaled, singular);
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) inverse(j, k) = scaled(j, k);
    if (!singular) return true;
    // The first diagonal element below 1e-20 names the parameter; when none is, the smallest
    // one does.
    int bad = 0;
    for (int j = 0; j < n; ++j)
        if (std::fabs(inverse(j, j)) < std::fabs(inverse(bad, bad))) bad = j;
    for (int j = 0; j < n; ++j)
        if (inverse(j, j) < 1.0e-20f) {
            bad = j;
            break;
        }
    Set_LSQ_Error(runtime::Format("(A,I5,A,A)", " => Singular matrix!!, problem with parameter no.:", bad + 1, " -> ",
                                  LSQ_Free_Names[std::size_t(bad)]));
    return false;
}

void Write_Restored_Note(int unit, float max_change_percent) {
    runtime::Write(unit, "(/,A,/,A,I2,A)", " => Some parameters have been restored to their initial value ",
                   "    because of local divergence (change > ", int(std::lround(max_change_percent)), "%)");
    runtime::Write(unit, "(A,/)", "    Look at the above list for parameters having a '*'");
}

bool Check_And_Mirror_Curvature(LSQ_Matrix& curvature, int n) {
    for (int j = 0; j < n; ++j)
        if (curvature(j, j) < 1.0e-30f) {
            Set_LSQ_Error(runtime::Format("(A,I5,A,A)", " => Singular matrix!!, problem with parameter no.:", j + 1, " -> ",
                                          LSQ_Free_Names[std::size_t(j)]));
            return false;
        }
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < j; ++k) curvature(j, k) = curvature(k, j);
    return true;
}

void Write_Fit_Heading(int unit, int max_cycles, int nobs) {
    runtime::Write(unit, "(/,A)", " -------------------------------------------------");
    runtime::Write(unit, "(A,I3,A)", " => Marquardt Least Squares Fitting for ", max_cycles, " cycles");
    runtime::Write(unit, "(A,/)", " -------------------------------------------------");
    runtime::Write(unit, "(A,I6)", " => Number of observations   : ", nobs);
}

void Show_Cycle_Failure(Screen_Lines& screen, int ifail) {
    const std::string line = runtime::Format("(A,I3,A)", " => IFAIL /= 0 : ", ifail,
                                             " " + std::string(LTMD_Text_Utilities::Trim_Right(LSQ_Error_Message)));
    if (screen.Present())
        screen.Next(line);
    else if (ifail != 1)
        To_Screen(line);
}

std::string Cycle_Line(int cycle, float chi2, float lambda, int ntrials) {
    return runtime::Format("(A,I5,2(A,F14.6),A,I3)", " => Cycle No.:", cycle, "  Chi2 =", chi2, "  Marquardt-Lambda: ",
                           lambda, "  Ntrials: ", ntrials);
}

bool Enough_Observations(int nobs, int n) {
    if (nobs >= n) return true;
    Set_LSQ_Error(runtime::Format("(A,I8,A,I6,A)", " => Marquardt fit refused: ", nobs, " observations for ", n,
                                  " free parameters (at least one observation is needed for each)"));
    return false;
}

}  // namespace detail

void Marquardt_Cycle(const Marquardt_Model_Routine& model, const Marquardt_Points& points,
                     const Fit_Conditions_Type& conditions, std::span<float> a, std::span<float> sa, float& lambda,
                     float& chi2, int& ifail, int& ntrials) {
    const std::span<const float> x = points.x, y = points.y;
    const std::span<float> w = points.w, yc = points.yc;
    const int nobs = points.nobs;
    const int n = conditions.free_count;
    ifail = 0;
    ntrials = 0;
    if (n < 0 || n > LSQ_Max_Free_Parameters || a.size() < std::size_t(n) || sa.size() < std::size_t(n) || nobs < 0 ||
        x.size() < std::size_t(nobs) || y.size() < std::size_t(nobs) || w.size() < std::size_t(nobs) ||
        yc.size() < std::size_t(nobs)) {
        detail::Set_LSQ_Error(" => Marquardt cycle refused: more parameters or points than the arrays hold");
        ifail = 2;
        return;
    }
    Reserve_LSQ_Matrices(n);
    const int ntmax = nobs <= 2000 ? 40 : 20;
    LSQ_Matrix& alpha = LSQ_Curvature_Matrix;
    std::vector<float> beta(std::size_t(n), 0.0f), b(std::size_t(n), 0.0f), d(std::size_t(n), 0.0f);
    for (int j = 0; j < n; ++j) std::fill_n(&alpha(0, j), n, 0.0f);

    // Gradient pass. The curvature is summed into the upper triangle (column j contiguous) and
    // mirrored; it is symmetric, so this is the lower triangle of the classical statement.
    const std::span<const float> av = a.first(std::size_t(n));
    for (int i = 0; i < nobs; ++i) {
        model(i + 1, x[i], yc[i], av, d.data());
        if (conditions.weight_mode == 1 && yc[i] != 0.0f) w[i] = 1.0f / yc[i];
        const float wi = w[i];
        const float rw = (y[i] - yc[i]) * wi;
        for (int j = 0; j < n; ++j) {
            const float dj = d[j];
            beta[j] += rw * dj;
            float* col = &alpha(0, j);
            for (int k = 0; k <= j; ++k) col[k] += dj * d[k] * wi;
        }
    }
    if (!detail::Check_And_Mirror_Curvature(alpha, n)) {
        ifail = 2;
        return;
    }

    const float divisor = detail::Chi2_Divisor(nobs, n);
    float chi1 = 0.0f;
    for (int i = 0; i < nobs; ++i) chi1 += w[i] * (y[i] - yc[i]) * (y[i] - yc[i]);
    chi1 /= divisor;

    LSQ_Matrix& m = LSQ_Correlation_Matrix;
    LTMD::Matrix<float> scaled(n, n);
    bool taken = false;
    int t = 0;
    for (;;) {
        ++t;
        if (!detail::Invert_Damped_Curvature(alpha, n, lambda, scaled, m)) {
            ifail = 2;
            ntrials = t;
            return;
        }
        if (lambda < 1.0e-20f) {
            chi2 = chi1;
            break;
        }
        for (int j = 0; j < n; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < n; ++k) sum += m(j, k) * beta[k] / std::sqrt(alpha(j, j) * alpha(k, k));
            b[j] = a[j] + sum;
        }
        const std::span<const float> bv(b);
        float sum = 0.0f;
        for (int i = 0; i < nobs; ++i) {
            model(i + 1, x[i], yc[i], bv, nullptr);
            sum += w[i] * (y[i] - yc[i]) * (y[i] - yc[i]);
        }
        chi2 = sum / divisor;
        if (t == ntmax || lambda > 1.0e20f) {
            ifail = 1;  // the last allowed trial is never taken, even when it was better
            // A model that has no value at the trial (NaN: outside its domain) leaves the
            // Chi2 of the values kept.
            if (!std::isfinite(chi2)) chi2 = chi1;
            break;
        }
        // A NaN Chi2 (a trial outside the model's domain) fails the test: the step is
        // rejected as one that raises Chi2.
        if (chi2 <= chi1) {
            taken = true;
            break;
        }
        lambda *= 10.0f;
    }
    ntrials = t;
    for (int j = 0; j < n; ++j) sa[j] = std::sqrt(std::fabs(m(j, j) / alpha(j, j)));
    if (taken) std::copy(b.begin(), b.end(), a.begin());
    lambda /= 10.0f;
}

void Marquardt_LSQ_Fit(const Marquardt_Model_Routine& model, const Marquardt_Points& points,
                       Fit_Conditions_Type& conditions, Fit_State_Type& state, int unit, float& chi2,
                       std::vector<std::string>* lines) {
    const std::span<const float> x = points.x, y = points.y;
    const std::span<float> w = points.w, yc = points.yc;
    const int nobs = points.nobs;
    conditions.converged = false;
    float lambda = 0.001f;
    float previous = 1.0e30f;
    detail::Screen_Lines screen(lines);
    if (nobs < 1 || x.size() < std::size_t(nobs) || y.size() < std::size_t(nobs) || w.size() < std::size_t(nobs) ||
        yc.size() < std::size_t(nobs) || state.param_count < 0 || state.param_count > LSQ_Max_Free_Parameters) {
        detail::Set_LSQ_Error(runtime::Format(
            "(A,I8,A,I6,A)", " => Marquardt fit refused: ", nobs, " points (the arrays must hold at least 1) and ",
            state.param_count, " parameters (at most 3000)"));
        return;
    }
    const int np = state.param_count;
    if (!detail::Enough_Observations(nobs, int(std::count_if(state.codes.begin(), state.codes.begin() + np,
                                                             [](int code) { return code != 0; }))))
        return;
    detail::Write_Fit_Heading(unit, conditions.max_cycles, nobs);

    std::vector<int> free_index;
    for (int l = 0; l < np; ++l)
        if (state.codes[l] != 0) {
            LSQ_Free_Names[free_index.size()] = cut_name(state.names[l]);
            free_index.push_back(l);
        }
    const int n = int(free_index.size());
    conditions.free_count = n;
    runtime::Write(unit, "(A,I6)", " => Number of free parameters: ", n);
    runtime::Write(unit, "(2(A,F12.4),A)", " => Range of variable X      : (", x[0], ",", x[std::size_t(nobs - 1)], ")");
    Reserve_LSQ_Matrices(n);

    auto to_screen = [&](const std::string& line) {
        if (screen.Present())
            screen.Next(line);
        else
            detail::To_Screen(line);
    };
    const std::span<float> a(fit_values.data(), std::size_t(n));
    const std::span<float> sa(fit_sigmas.data(), std::size_t(n));
    bool sigmas_taken = false;  // the state's sigmas come from a cycle of this call
    for (int ic = 1; ic <= conditions.max_cycles; ++ic) {
        for (int j = 0; j < n; ++j) a[j] = state.values[free_index[j]];
        int ifail = 0, ntrials = 0;
        Marquardt_Cycle(model, points, conditions, a, sa, lambda, chi2, ifail, ntrials);
        if (ifail != 2 && !std::isfinite(chi2)) {
            const std::string failed(detail::Chi2_Not_Finite_Text);
            detail::Set_LSQ_Error(failed);
            to_screen(failed);
            runtime::Write(unit, "(/,A)", failed);
            break;
        }
        const float change = detail::Chi2_Change_Percent(chi2, previous);
        // A step that the divergence guard would cut back is no converged one: the values
        // then kept are not those whose Chi2 was compared.
        bool guarded = false;
        if (conditions.constrained)
            for (int j = 0; j < n; ++j) {
                const float v = state.values[free_index[j]];
                if (std::fabs(v) > 1.0e-7f && std::fabs(a[j] - v) / std::fabs(v) > 0.01f * conditions.max_change_percent)
                    guarded = true;
            }
        if (ifail != 0) {
            detail::Show_Cycle_Failure(screen, ifail);
            if (change > 0.001f || ifail != 1 || guarded) {
                to_screen(" => Marquardt convergence not reached (F-lambda increased too much, see output file).");
                runtime::Write(unit, "(/,A)", " => Marquardt convergence not reached (F-lambda increased too much).");
                detail::Write_Not_Converged_Advice(unit, n);
            } else {
                conditions.converged = true;
                const std::string done = " => Convergence reached! : Chi2(old)-Chi2(new) < 0.00001 * Chi2(old)";
                to_screen(done);
                runtime::Write(unit, "(/,A,/)", done);
            }
            break;
        }
        if (change < 0.0001f && !guarded) {
            const std::string done = " => Convergence reached! : Chi2(old)-Chi2(new) < 0.000001 * Chi2(old)";
            to_screen(done);
            runtime::Write(unit, "(/,A,/)", done);
            conditions.converged = true;
            break;
        }
        take_cycle(state, free_index, a, sa);
        sigmas_taken = true;
        if (guarded) {
            // The divergence guard, keeping the sigmas of the cycle. The Chi2 shown and compared
            // with the next cycle's is that of the values kept, not of the step cut back.
            std::vector<float> kept(sa.begin(), sa.end());
            int restored = 0;
            Restore_Diverging_Parameters(a, kept, restored, conditions, state);
            if (restored != 0) detail::Write_Restored_Note(unit, conditions.max_change_percent);
            chi2 = chi2_at(model, points, a.first(std::size_t(n)), n);
            // The step was too long for the guard: the next one is damped harder (ten times
            // the lambda of this step) instead of less, so that it can stay within the limit.
            lambda *= 100.0f;
        }
        previous = chi2;
        to_screen(detail::Cycle_Line(ic, chi2, lambda, ntrials));
        if (conditions.max_cycles <= 50)
            detail::Write_Cycle_Table(unit, ic, chi2, free_index, state.values, state.sigmas);
        std::copy_n(LSQ_New_Values.begin(), np, state.values.begin());
    }

    if (conditions.converged) {
        lambda = lambda > 10.0f ? 5.0e-21f : 0.0f;
        int ifail = 0, ntrials = 0;
        Marquardt_Cycle(model, points, conditions, a, sa, lambda, chi2, ifail, ntrials);
        take_cycle(state, free_index, a, sa);
        sigmas_taken = true;
        for (int j = 0; j < n; ++j) {
            const int l = free_index[j];
            LSQ_Free_Names[j] = cut_name(state.names[l]);
            state.values[l] = a[j];
        }
    }
    // The sigmas of the inverse matrix hold for a fit whose weights are right (Chi2 = 1); a worse
    // fit widens them by sqrt(Chi2), as the refinement programs do. A call that took no cycle
    // keeps the sigmas of the call before, already scaled.
    if (conditions.scale_sigmas && sigmas_taken && chi2 > 1.0f && std::isfinite(chi2)) {
        const float factor = std::sqrt(chi2);
        for (const int l : free_index) state.sigmas[l] *= factor;
    }
    if (conditions.scale_sigmas)
        runtime::Write(unit, "(/,A)", " => Standard deviations multiplied by sqrt(Chi2) when Chi2 > 1");
    Write_Marquardt_Fit_Results(chi2, lambda, points, unit, conditions, state);
}

}  // namespace LTMD_Least_Squares
