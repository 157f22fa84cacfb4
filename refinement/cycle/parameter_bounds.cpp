#include "refinement/cycle/parameter_bounds.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/setup/single_crystal_extinction.hpp"

namespace Refinement_Cycle {

namespace {

using namespace Refinement_Model;
using Reason = Held_Parameter::Reason;

// Profile slots (1-based) of Ext1 and Ext2 of an integrated-intensity phase.
constexpr int Slot_Ext1 = 13;
constexpr int Slot_Ext2 = 14;

float& Vx(Refinement_Job& job, int n) { return job.Parameter_Arrays.VX[std::size_t(n - 1)]; }

double Unscaled_Variance(Refinement_Job& job, int n) {
    auto& m = job.Parameter_Arrays.RJAC;
    return double(m[std::size_t(n - 1) + std::size_t(m.Rows) * std::size_t(n - 1)]);
}

}  // namespace

bool At_Its_Bound(const Bounded_Parameter& b) { return b.Value <= 1.01f * b.Bound; }

std::vector<Bounded_Parameter> Bounded_Parameters(Refinement_Job& job, int npar) {
    std::vector<Bounded_Parameter> bounded;
    const int patterns = std::clamp(job.Job.NPATT, 0, Max_Patterns);
    const int phases = std::clamp(job.Job.Nph, 0, Max_Phases);
    for (int p = 1; p <= patterns; ++p) {
        Pattern_Record& pattern = job.Per_Pattern_Block[std::size_t(p - 1)];
        if (pattern.Pattern_Flag == 0) continue;
        for (int q = 1; q <= phases; ++q) {
            const Phase_Pattern_Record& pp = pattern.Phase[std::size_t(q - 1)];
            if (std::abs(pp.Irf) != 4 || pp.Contribution == 0) continue;
            const int model = job.Phase[std::size_t(q - 1)].Ext_Model;
            int last = 0;
            if (model == Refinement_Setup::Extinction_Shelx_Isotropic) last = Slot_Ext1;
            if (model == Refinement_Setup::Extinction_Becker_Coppens_Gaussian ||
                model == Refinement_Setup::Extinction_Becker_Coppens_Lorentzian)
                last = Slot_Ext2;
            for (int s = Slot_Ext1; s <= last; ++s) {
                const int n = pp.Profile_Param_Number[std::size_t(s - 1)];
                const float m = pp.Profile_Code[std::size_t(s - 1)];
                if (n < 1 || n > npar || m == 0.0f) continue;
                bounded.push_back({n, pp.Profile_Value[std::size_t(s - 1)], job.Job.R_pr * m,
                                   Refinement_Setup::Smallest_Extinction_Term});
            }
        }
    }
    return bounded;
}

void Solve_Within_Bounds(Refinement_Job& job, Normal_Equation_Solver solve, int npar, double variance_scale,
                         float& condition, Normal_Matrix_Diagnosis& diagnosis, std::vector<Held_Parameter>& held,
                         const std::vector<Bounded_Parameter>& bounded) {
    const bool any_at_bound = std::any_of(bounded.begin(), bounded.end(), At_Its_Bound);
    if (!any_at_bound) {
        Solve_Holding_Undetermined(job, solve, npar, variance_scale, condition, diagnosis, held);
        return;
    }
    // the system as the cycle formed it, for the solution again with the parameters held
    auto& arrays = job.Parameter_Arrays;
    const std::size_t ld = std::size_t(arrays.RJAC.Rows), n = std::size_t(npar);
    std::vector<float> matrix(n * n), vector(arrays.VX.begin(), arrays.VX.begin() + npar);
    for (std::size_t b = 0; b < n; ++b) std::copy_n(arrays.RJAC.data() + ld * b, n, matrix.data() + n * b);
    std::vector<Held_Parameter> at_bounds;
    Solve_Holding_Undetermined(job, solve, npar, variance_scale, condition, diagnosis, held);
    // Each solution with more held may turn the step of another onto its bound: again, until
    // none (each pass holds one more at least).
    for (std::size_t pass = 0; pass <= bounded.size(); ++pass) {
        bool more = false;
        for (const Bounded_Parameter& b : bounded) {
            if (!At_Its_Bound(b) || Is_Held(at_bounds, b.Number)) continue;
            const float shift = b.Step_Factor * Vx(job, b.Number);
            // held for no derivative, or as beyond any meaningful range: at its bound, nothing
            // in the data moves it away from there
            const bool undetermined = Is_Held(held, b.Number);
            if (!undetermined && !(b.Value + shift < b.Bound)) continue;
            Held_Parameter h{b.Number, Reason::At_Bound, {}, {}, 0.0};
            h.Held_At = b.Value;
            h.Wanted = b.Value;
            const double variance = Unscaled_Variance(job, b.Number);
            if (!undetermined && variance > 0.0) {
                h.Deviation = std::sqrt(variance);
                h.Wanted = double(b.Value) + double(shift);
            }
            at_bounds.push_back(std::move(h));
            more = true;
        }
        if (!more) break;
        for (std::size_t b = 0; b < n; ++b) std::copy_n(matrix.data() + n * b, n, arrays.RJAC.data() + ld * b);
        std::copy(vector.begin(), vector.end(), arrays.VX.begin());
        Solve_Holding_Undetermined(job, solve, npar, variance_scale, condition, diagnosis, held, at_bounds);
    }
}

std::vector<std::string> Bound_End_Lines(Refinement_Job& job) {
    const std::vector<int>& pushing = job.Cycle_Loop_State.Pushing_At_Bounds;
    if (pushing.empty()) return {};
    std::vector<std::string> lines = Parameter_Name_Lines(job, " => The last cycle pushed against their bounds:", pushing);
    lines.push_back("    -> the data want values beyond them; the results are those at the bounds (status 1): fix these "
                    "parameters at their bounds, or revise the model");
    return lines;
}

void Limit_Step_At_Bounds(Refinement_Job& job, const std::vector<Bounded_Parameter>& bounded,
                          const std::vector<Held_Parameter>& held, std::vector<int>& limited) {
    limited.clear();
    for (const Bounded_Parameter& b : bounded) {
        if (Is_Held(held, b.Number)) continue;
        const float shift = b.Step_Factor * Vx(job, b.Number);
        const float low = std::max(b.Bound, Smallest_Fraction_Kept * b.Value);
        if (!(b.Value + shift < low)) continue;
        Vx(job, b.Number) *= std::clamp((b.Value - low) / -shift, 0.0f, 1.0f);
        if (std::find(limited.begin(), limited.end(), b.Number) == limited.end()) limited.push_back(b.Number);
    }
}

}  // namespace Refinement_Cycle
