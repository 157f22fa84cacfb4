// Classical Marquardt fit on three records: observations, conditions and a parameter record
// that the model routine reads and fills with its derivatives.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "library/least_squares/lsq.hpp"
#include "library/least_squares/lsq_internal.hpp"
#include "library/maths/arrays.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Least_Squares {

namespace {

// Lists the indices of the parameters with a non-zero code, in ascending order; codes {1, 0, 3}
// give {0, 2}. The position in this list is the row and column of the parameter in the matrices,
// so code that walks it relies on the ascending order. The count is clamped, so a negative or
// oversized Num_Params cannot lead the loop outside the arrays.
std::vector<int> free_parameters(const LSQ_Parameter_Record& params) {
    std::vector<int> index;
    const int np = std::clamp(params.Num_Params, 0, LSQ_Max_Free_Parameters);
    for (int l = 0; l < np; ++l)
        if (params.Code[l] != 0) index.push_back(l);
    return index;
}

// The count is clamped before the conversion because a negative int would become a huge size_t;
// the negative case is then refused by the test on Num_Obs itself. Zero observations pass here,
// and the fit refuses them separately.
bool data_fits(const LSQ_Data_Record& data) {
    const auto n = std::size_t(std::max(data.Num_Obs, 0));
    return data.Num_Obs >= 0 && data.X_Obs.size() >= n && data.Y_Obs.size() >= n && data.Weight.size() >= n &&
           data.Y_Calc.size() >= n;
}

// Sums w * (obs - calc)^2 with whatever Y_Calc the last model pass left, so a pass over the wanted
// values must come first. The sum is not yet Chi2: the callers divide it by Chi2_Divisor.
float weighted_sum(const LSQ_Data_Record& data) {
    float sum = 0.0f;
    for (int i = 0; i < data.Num_Obs; ++i) {
        const float d = data.Y_Obs[i] - data.Y_Calc[i];
        sum += data.Weight[i] * d * d;
    }
    return sum;
}

}  // namespace

// Shifts, new values and names come from the shared LSQ_ arrays, while the old values are read
// from params. It therefore has to run after the cycle and before the new values are copied into
// params.Value.
void Write_Marquardt_Cycle_Listing(int cycle, int unit, float chi2, const LSQ_Parameter_Record& params) {
    const std::vector<int> index = free_parameters(params);
    detail::Write_Cycle_Table(unit, cycle, chi2, index, params.Value, params.Sigma);
}

// Runs one cycle: a derivative pass at params.Value builds gradient and curvature, then trial
// steps are made with lambda growing tenfold until Chi2 no longer rises. params.Value is left
// alone; the outcome goes to LSQ_New_Values and LSQ_Shifts for the caller to take over. ifail is 0
// for a usable cycle, 1 when the last allowed trial was reached, and 2 for refused input or a
// singular matrix, in which case those two arrays are not refilled.
void Marquardt_Cycle_Record(const LSQ_Record_Model_Routine& model, LSQ_Data_Record& data,
                            const LSQ_Conditions_Record& conditions, LSQ_Parameter_Record& params, float& lambda,
                            float& chi2, int& ifail, int& ntrials) {
    ntrials = 0;
    ifail = 0;
    if (!data_fits(data) || params.Num_Params < 0 || params.Num_Params > LSQ_Max_Free_Parameters) {
        detail::Set_LSQ_Error(" => Marquardt cycle refused: more parameters or points than the records hold");
        ifail = 2;
        return;
    }
    // Trial values are written into this shared record, which the model reads, so that params
    // keeps the starting point of the cycle.
    LSQ_Parameter_Record& work = LSQ_Work_Record;
    work = params;
    const std::vector<int> index = free_parameters(params);
    const int n = int(index.size());
    const int nobs = data.Num_Obs;
    // From lambda = 0.001, trial 20 runs at about 1e16, so the smaller limit ends the search by
    // count. With 40 trials allowed, the test on lambda > 1e20 ends it first, at about trial 25.
    const int ntmax = nobs <= 2000 ? 40 : 20;
    Reserve_LSQ_Matrices(n);
    LSQ_Matrix& curv = LSQ_Curvature_Matrix;
    std::vector<float> b(std::size_t(n), 0.0f), d(std::size_t(n), 0.0f), v(std::size_t(n), 0.0f);
    for (int j = 0; j < n; ++j) std::fill_n(&curv(0, j), n, 0.0f);

    for (int i = 0; i < nobs; ++i) {
        model(i + 1, data.X_Obs[i], data.Y_Calc[i], work, true);
        // Derivative is indexed by parameter number; d packs the free ones in the order of the
        // matrix columns.
        for (int k = 0; k < n; ++k) d[k] = work.Derivative[index[k]];
        // In this mode a calculated value of 4 gives the weight 0.25, and a zero keeps the weight
        // it had. Weights change in this pass and not in the trials, so the trial Chi2 and
        // chi_start are compared on the same weights.
        if (conditions.Weight_Mode == 1 && data.Y_Calc[i] != 0.0f) data.Weight[i] = 1.0f / data.Y_Calc[i];
        const float wi = data.Weight[i];
        const float rw = (data.Y_Obs[i] - data.Y_Calc[i]) * wi;
        for (int k = 0; k < n; ++k) {
            const float dk = d[k];
            b[k] += rw * dk;
            float* col = &curv(0, k);  // element (j, k), j <= k: the symmetric half of (k, j)
            for (int j = 0; j <= k; ++j) col[j] += d[j] * dk * wi;
        }
    }
    // Has to come before the trials: they divide by square roots of diagonal products and read
    // both triangles, of which the pass above summed one.
    if (!detail::Check_And_Mirror_Curvature(curv, n)) {
        ifail = 2;
        return;
    }
    const float divisor = detail::Chi2_Divisor(nobs, n);
    // Taken now because the trials overwrite Y_Calc.
    const float chi_start = weighted_sum(data) / divisor;

    LSQ_Matrix& m = LSQ_Scaled_Inverse;
    LTMD::Matrix<float> scaled(n, n);
    bool success = false;
    bool undamped = false;  // the closing pass: the inverse of the undamped matrix, no step
    for (;;) {
        ++ntrials;
        for (int k = 0; k < n; ++k) v[k] = work.Value[index[k]];
        if (!detail::Invert_Damped_Curvature(curv, n, lambda, scaled, m)) {
            ifail = 2;
            return;
        }
        // A lambda this small is how the fit asks for the closing pass. v still holds the
        // unchanged values, so the shifts come out as zero and ifail stays 0.
        if (lambda < 1.0e-20f) {
            chi2 = chi_start;
            undamped = true;
            break;
        }
        for (int k = 0; k < n; ++k) {
            float sum = 0.0f;
            // The inverse belongs to the matrix scaled to a unit diagonal, so the scaling is
            // divided out again to get a step in parameter units. With one free parameter,
            // curvature 4, gradient 2 and lambda 0.001, the step is (1 / 1.001) * 2 / 4, about
            // 0.4995.
            for (int j = 0; j < n; ++j) sum += m(k, j) * b[j] / std::sqrt(curv(k, k) * curv(j, j));
            v[k] += sum;
            work.Value[index[k]] = v[k];
        }
        for (int i = 0; i < nobs; ++i) model(i + 1, data.X_Obs[i], data.Y_Calc[i], work, std::nullopt);
        chi2 = weighted_sum(data) / divisor;
        if (ntrials == ntmax || lambda > 1.0e20f) {
            ifail = 1;  // tested first: the last allowed trial never counts as a success
            break;
        }
        // An equal Chi2 is accepted. A NaN fails the comparison and is handled like a rise, with
        // more damping.
        if (chi2 <= chi_start) {
            success = true;
            break;
        }
        lambda *= 10.0f;
        // Puts the starting values back, so the next trial steps from there and not from the
        // rejected point.
        work = params;
    }
    const int np = params.Num_Params;
    std::vector<bool> is_free(std::size_t(np), false);
    for (int l : index) is_free[std::size_t(l)] = true;
    // k advances on free parameters alone, which keeps it in step with l because the index list is
    // ascending.
    for (int l = 0, k = 0; l < np; ++l) {
        if (!is_free[std::size_t(l)]) {
            LSQ_New_Values[l] = work.Value[l];
            LSQ_Shifts[l] = 0.0f;
            params.Sigma[l] = 0.0f;
            continue;
        }
        // After ifail = 1 these are the values of the trial that was not accepted; the fit leaves
        // its loop in that case without copying them.
        LSQ_New_Values[l] = v[k];
        LSQ_Shifts[l] = v[k] - params.Value[l];
        // Standard deviations come from a successful trial, and from the closing undamped pass,
        // so that a fit that needed a damped last step does not report the damped (too small)
        // deviations beside the correlations of the undamped matrix.
        if (success || undamped) params.Sigma[l] = std::sqrt(std::fabs(m(k, k) / curv(k, k)));
        ++k;
    }
    // Eases the damping for the next cycle: a step accepted at 0.01 lets the next one start at
    // 0.001.
    lambda /= 10.0f;
}

// Repeats cycles until Chi2 settles, a cycle fails or the cycles run out. Values are copied into
// params at the end of a cycle that did none of these, so the step that proves convergence is
// dropped. A converged fit then makes one undamped pass at the kept values for its deviations.
// Refused input returns before anything is written to unit; otherwise the final list is written,
// converged or not.
void Marquardt_LSQ_Fit_Record(const LSQ_Record_Model_Routine& model, LSQ_Data_Record& data,
                              LSQ_Conditions_Record& conditions, LSQ_Parameter_Record& params, int unit, float& chi2,
                              std::vector<std::string>* lines) {
    conditions.Converged = false;
    float lambda = 0.001f;
    if (data.Num_Obs < 1 || !data_fits(data) || params.Num_Params < 0 || params.Num_Params > LSQ_Max_Free_Parameters) {
        detail::Set_LSQ_Error(runtime::Format("(A,I8,A,I6,A)", " => Marquardt fit refused: ", data.Num_Obs,
                                              " observations (the arrays must hold at least 1) and ", params.Num_Params,
                                              " parameters (at most 3000)"));
        return;
    }
    const std::vector<int> index = free_parameters(params);
    if (!detail::Enough_Observations(data.Num_Obs, int(index.size()))) return;
    detail::Write_Fit_Heading(unit, conditions.Num_Cycles, data.Num_Obs);

    for (std::size_t j = 0; j < index.size(); ++j)
        LSQ_Free_Names[j] = std::string(
            LTMD_Text_Utilities::Trim_Right(std::string_view(params.Name[index[j]]).substr(0, LSQ_Name_Length)));
    const int n = int(index.size());
    conditions.Num_Free = n;
    runtime::Write(unit, "(A,I6)", " => Number of free parameters: ", n);
    runtime::Write(unit, "(2(A,F12.4),A)", " => Range of variable X      : (", data.X_Obs[0], ",",
                   data.X_Obs[std::size_t(data.Num_Obs - 1)], ")");

    detail::Screen_Lines screen(lines);
    // The first cycle has no predecessor, so a huge Chi2 takes its place in the comparison.
    float previous = 1.0e30f;
    auto next_line = [&](const std::string& line) {
        if (screen.Present())
            screen.Next(line);
        else
            detail::To_Screen(line);
    };
    auto after_line = [&](const std::string& line) {
        if (screen.Present())
            screen.After(line);
        else
            detail::To_Screen(line);
    };
    for (int cycle = 1; cycle <= conditions.Num_Cycles; ++cycle) {
        int ifail = 0, ntrials = 0;
        Marquardt_Cycle_Record(model, data, conditions, params, lambda, chi2, ifail, ntrials);
        // ifail = 2 is left out because such a cycle can return before it has set chi2.
        if (ifail != 2 && !std::isfinite(chi2)) {
            const std::string failed(detail::Chi2_Not_Finite_Text);
            detail::Set_LSQ_Error(failed);
            after_line(failed);
            runtime::Write(unit, "(/,A)", failed);
            conditions.Converged = false;
            break;
        }
        if (ifail != 0) {
            detail::Show_Cycle_Failure(screen, ifail);
            // Running out of trials still counts as convergence when Chi2 moved by no more than
            // 0.001 percent, the 0.00001 of the message.
            if (detail::Chi2_Change_Percent(chi2, previous) > 0.001f || ifail != 1) {
                // The failed trial left its own Y_Calc behind; this pass restores the curve and
                // Chi2 of the values that are kept.
                for (int i = 0; i < data.Num_Obs; ++i) model(i + 1, data.X_Obs[i], data.Y_Calc[i], params, std::nullopt);
                chi2 = weighted_sum(data) / detail::Chi2_Divisor(data.Num_Obs, n);
                const std::string failed =
                    runtime::Format("(A,I5,2(A,F14.6),A,I3)", " => Marquardt convergence not reached! Cycle No.:", cycle,
                                    "  Last Chi2 =", chi2, "  Marquardt-Lambda: ", lambda, "  Ntrials: ", ntrials);
                after_line(failed);
                runtime::Write(unit, "(/,A)", failed);
                detail::Write_Not_Converged_Advice(unit, n);
                conditions.Converged = false;
            } else {
                conditions.Converged = true;
                const std::string done = " => Convergence reached! : Chi2(old)-Chi2(new) < 0.00001 * Chi2(old)";
                after_line(done);
                runtime::Write(unit, "(/,A,/)", done);
            }
            break;
        }
        if (detail::Chi2_Change_Percent(chi2, previous) < 0.0001f) {
            const std::string done = " => Convergence reached! : Chi2(old)-Chi2(new) < 0.000001 * Chi2(old)";
            after_line(done);
            runtime::Write(unit, "(/,A,/)", done);
            conditions.Converged = true;
            break;  // the values of this cycle are not taken over
        }
        conditions.Converged = false;
        previous = chi2;
        if (conditions.Limit_Divergence) {
            bool held = false;
            for (std::size_t j = 0; j < index.size(); ++j) {
                const int l = index[j];
                const float value = params.Value[l];
                // The limit is relative, so values close to zero are exempt. With a limit of 50
                // percent, a value of 2.0 that would move to 3.5 changes by 1.5, more than 1.0,
                // and is put back to 2.0 with no shift.
                if (std::fabs(value) > 1.0e-7f &&
                    std::fabs(LSQ_New_Values[l] - value) > conditions.Divergence_Percent / 100.0f * std::fabs(value)) {
                    LSQ_New_Values[l] = value;
                    LSQ_Shifts[l] = 0.0f;
                    std::string name = std::string(LTMD_Text_Utilities::Trim_Right(LSQ_Free_Names[j])) + "-*";
                    if (name.size() > LSQ_Name_Length) name.resize(LSQ_Name_Length);
                    LSQ_Free_Names[j] = name;
                    held = true;
                }
            }
            if (held) {
                detail::Write_Restored_Note(unit, conditions.Divergence_Percent);
                // The Chi2 shown and compared with the next cycle's is that of the values kept,
                // not of the step cut back.
                const auto old_values = params.Value;
                // The model reads its values from params, so the new ones are lent to it for this
                // pass. The old ones must return afterwards, since the listing below prints them
                // beside the new.
                std::copy_n(LSQ_New_Values.begin(), params.Num_Params, params.Value.begin());
                for (int i = 0; i < data.Num_Obs; ++i) model(i + 1, data.X_Obs[i], data.Y_Calc[i], params, std::nullopt);
                chi2 = weighted_sum(data) / detail::Chi2_Divisor(data.Num_Obs, n);
                params.Value = old_values;
                previous = chi2;
                // The step was too long for the guard: the next one is damped harder (ten
                // times the lambda of this step) instead of less, so that it can stay within
                // the limit.
                lambda *= 100.0f;
            }
        }
        // The lambda shown is the one the next cycle starts from, not the one of the accepted
        // trial.
        next_line(detail::Cycle_Line(cycle, chi2, lambda, ntrials));
        if (conditions.Num_Cycles <= 50) Write_Marquardt_Cycle_Listing(cycle, unit, chi2, params);
        std::copy_n(LSQ_New_Values.begin(), params.Num_Params, params.Value.begin());
    }
    if (conditions.Converged) {
        // Both choices lie below 1e-20, so the cycle takes its closing branch, and 1 + lambda is
        // exactly 1 in float.
        lambda = lambda > 10.0f ? 5.0e-21f : 0.0f;
        int ifail = 0, ntrials = 0;
        Marquardt_Cycle_Record(model, data, conditions, params, lambda, chi2, ifail, ntrials);
    }
    Write_LSQ_Final_List(lambda, data, chi2, params, unit);
}

}  // namespace LTMD_Least_Squares
