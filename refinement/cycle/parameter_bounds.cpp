/*
 * Keeps the refined extinction terms from being stepped below a lower bound, and the saturating
 * ones from running away upwards. Bounded_Parameters builds the list that the other steps work
 * from. They share the job's RJAC and VX, which hold the normal matrix and right-hand side before
 * the solution, the inverse and the shifts after it, so order matters: Note_Derivatives reads the
 * matrix before Solve_Within_Bounds replaces it, and Wanted_Values reads the full shifts before
 * the two limiting routines shorten them in VX. The numbers these record, set against the wanted
 * values, tell which terms push down or rise.
 */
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

// The diagonal term of parameter n in RJAC: of the normal matrix before the solution, the
// variance (not yet scaled) after it.
double Diagonal(Refinement_Job& job, int n) {
    // The storage is column-major with Rows as its leading dimension, not npar, so consecutive
    // diagonal terms lie Rows + 1 elements apart.
    auto& m = job.Parameter_Arrays.RJAC;
    return double(m[std::size_t(n - 1) + std::size_t(m.Rows) * std::size_t(n - 1)]);
}

bool Contains(const std::vector<int>& numbers, int n) { return std::find(numbers.begin(), numbers.end(), n) != numbers.end(); }

// The pointer leads into the caller's vector and holds only while that vector is unchanged. Null
// means that no value was recorded for n, as for a parameter that was held.
const Wanted_Value* Wanted_Of(const std::vector<Wanted_Value>& wanted, int n) {
    const auto w = std::find_if(wanted.begin(), wanted.end(), [n](const Wanted_Value& x) { return x.Number == n; });
    return w == wanted.end() ? nullptr : &*w;
}

// The highest value a saturating term's step may take it to in one cycle.
float Rise_Stop(const Bounded_Parameter& b) { return Largest_Rise_Factor * std::max(b.Value, b.Bound); }

}  // namespace

bool At_Its_Bound(const Bounded_Parameter& b) { return b.Value <= 1.01f * b.Bound; }

// The same parameter number can come up more than once, when several patterns or phases share it.
// Each occurrence keeps its own value and multiplier, so the routines that collect numbers check
// for duplicates themselves.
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
            // With any other extinction model last stays 0, below the first slot, and the loop
            // over the slots does not run.
            int last = 0;
            if (model == Refinement_Setup::Extinction_Shelx_Isotropic) last = Slot_Ext1;
            if (model == Refinement_Setup::Extinction_Becker_Coppens_Gaussian ||
                model == Refinement_Setup::Extinction_Becker_Coppens_Lorentzian)
                last = Slot_Ext2;
            // Set per model, not per slot: when the loop reaches Ext2, Ext1 is marked as
            // saturating too.
            const bool saturates = last == Slot_Ext2;
            for (int s = Slot_Ext1; s <= last; ++s) {
                const int n = pp.Profile_Param_Number[std::size_t(s - 1)];
                const float m = pp.Profile_Code[std::size_t(s - 1)];
                // Left out are slots with no parameter number, with a number beyond the solved
                // system, or with a zero multiplier, whose value no shift can move.
                if (n < 1 || n > npar || m == 0.0f) continue;
                // Two factors are kept: R_pr * m gives the step that the cycle really takes, m
                // alone the whole shift that the solution asks for.
                bounded.push_back({n, pp.Profile_Value[std::size_t(s - 1)], job.Job.R_pr * m,
                                   Refinement_Setup::Smallest_Extinction_Term, saturates, m});
            }
        }
    }
    return bounded;
}

// Works by repetition: solve, find the terms at their bounds that the solution would take lower,
// put the system back, and solve again with those held. On return RJAC, VX, condition and
// diagnosis come from the last solution.
void Solve_Within_Bounds(Refinement_Job& job, Normal_Equation_Solver solve, int npar, double variance_scale,
                         float& condition, Normal_Matrix_Diagnosis& diagnosis, std::vector<Held_Parameter>& held,
                         const std::vector<Bounded_Parameter>& bounded) {
    // Without a term at its bound one solution is enough, and the copy of the matrix is spared.
    const bool any_at_bound = std::any_of(bounded.begin(), bounded.end(), At_Its_Bound);
    if (!any_at_bound) {
        Solve_Holding_Undetermined(job, solve, npar, variance_scale, condition, diagnosis, held);
        return;
    }
    // the system as the cycle formed it, for the solution again with the parameters held
    auto& arrays = job.Parameter_Arrays;
    // The copy is packed with n as its leading dimension, while RJAC keeps ld. It has to be taken
    // before the first solution, which overwrites both arrays.
    const std::size_t ld = std::size_t(arrays.RJAC.Rows), n = std::size_t(npar);
    std::vector<float> matrix(n * n), vector(arrays.VX.begin(), arrays.VX.begin() + npar);
    for (std::size_t b = 0; b < n; ++b) std::copy_n(arrays.RJAC.data() + ld * b, n, matrix.data() + n * b);
    std::vector<Held_Parameter> at_bounds;
    Solve_Holding_Undetermined(job, solve, npar, variance_scale, condition, diagnosis, held);
    // Each solution with more held may turn the step of another onto its bound: again, until
    // none (each pass holds one more at least).
    for (std::size_t pass = 0; pass <= bounded.size(); ++pass) {
        // A pass that finds nothing new ends the loop. Each number enters at_bounds once, so with
        // two bounded terms there are at most two further solutions, and the third pass only
        // confirms the result.
        bool more = false;
        for (const Bounded_Parameter& b : bounded) {
            if (!At_Its_Bound(b) || Is_Held(at_bounds, b.Number)) continue;
            // The multiplier is part of the factor, so a positive VX can still lower the value
            // when the multiplier is negative.
            const float shift = b.Step_Factor * Vx(job, b.Number);
            // held for no derivative, or as beyond any meaningful range: at its bound, nothing
            // in the data moves it away from there
            const bool undetermined = Is_Held(held, b.Number);
            // Written as a negated comparison so that a shift that is not a number does not count
            // as a step below the bound.
            if (!undetermined && !(b.Value + shift < b.Bound)) continue;
            Held_Parameter h{b.Number, Reason::At_Bound, {}, {}, 0.0};
            h.Held_At = b.Value;
            h.Wanted = b.Value;
            // Read now, while RJAC still holds the solution that had this parameter free; the
            // restore below wipes it out. The deviation is that of the parameter itself, without
            // multiplier or variance scale, which Pushing_Beyond_Deviation applies later. It is
            // set only for a determined parameter with a positive variance.
            const double variance = Diagonal(job, b.Number);
            if (!undetermined && variance > 0.0) {
                h.Deviation = std::sqrt(variance);
                h.Wanted = double(b.Value) + double(b.Multiplier) * double(Vx(job, b.Number));
            }
            at_bounds.push_back(std::move(h));
            more = true;
        }
        if (!more) break;
        // The solver needs the normal matrix and right-hand side again, not the inverse and shifts
        // that the last solution left in their place.
        for (std::size_t b = 0; b < n; ++b) std::copy_n(matrix.data() + n * b, n, arrays.RJAC.data() + ld * b);
        std::copy(vector.begin(), vector.end(), arrays.VX.begin());
        Solve_Holding_Undetermined(job, solve, npar, variance_scale, condition, diagnosis, held, at_bounds);
    }
}

// Call it after the solution and before Limit_Step_At_Bounds or Limit_Rise_Of_Saturating_Terms,
// which scale VX in place. With value 0.01, multiplier 0.5 and shift -0.04 the wanted value is
// -0.01: the bound is not applied here.
std::vector<Wanted_Value> Wanted_Values(Refinement_Job& job, const std::vector<Bounded_Parameter>& bounded,
                                        const std::vector<Held_Parameter>& held, double variance_scale) {
    std::vector<Wanted_Value> wanted;
    for (const Bounded_Parameter& b : bounded) {
        if (Is_Held(held, b.Number)) continue;
        const double m = double(b.Multiplier);
        wanted.push_back({b.Number, double(b.Value) + m * double(Vx(job, b.Number)),
                          std::fabs(m) * std::sqrt(variance_scale * Diagonal(job, b.Number))});
    }
    return wanted;
}

// A held term brings its wanted value in its Held_Parameter entry, since the final solution no
// longer has it free; a term that was only shortened takes it from `wanted`. The result is sorted
// and free of duplicates.
std::vector<int> Pushing_Beyond_Deviation(const std::vector<Bounded_Parameter>& bounded,
                                          const std::vector<Held_Parameter>& held, const std::vector<int>& limited,
                                          const std::vector<Wanted_Value>& wanted, double variance_scale) {
    std::vector<int> pushing;
    for (const Bounded_Parameter& b : bounded) {
        if (Contains(pushing, b.Number)) continue;
        const auto h = std::find_if(held.begin(), held.end(), [&b](const Held_Parameter& x) { return x.Number == b.Number; });
        double stop = 0.0, value = 0.0, deviation = 0.0;
        if (h != held.end()) {
            // held at its bound where the data give it no derivative: nothing pushes it
            if (h->Why != Reason::At_Bound || !(h->Deviation > 0.0)) continue;
            stop = h->Held_At;
            value = h->Wanted;
            // Turns the raw deviation of the parameter into that of the value, on the same scale
            // as the deviations from Wanted_Values.
            deviation = std::fabs(double(b.Multiplier)) * std::sqrt(variance_scale) * h->Deviation;
        } else {
            const Wanted_Value* w = Wanted_Of(wanted, b.Number);
            if (w == nullptr || std::find(limited.begin(), limited.end(), b.Number) == limited.end()) continue;
            // A shortened step is measured from the bound itself, even if it stopped higher, at
            // the fraction of the value it had to keep.
            stop = double(b.Bound);
            value = w->Value;
            deviation = w->Deviation;
        }
        // For a stop at 1 and a wanted value of -2 the excess is 3: a deviation of 2 lets the term
        // count, a deviation of 4 does not.
        if (stop - value > deviation) pushing.push_back(b.Number);
    }
    std::sort(pushing.begin(), pushing.end());
    return pushing;
}

// For a value of 0.01 above its bound the stop is 0.02. A wanted value of 0.05 exceeds it by 0.03,
// which counts with a deviation of 0.02 but not with 0.04.
std::vector<int> Rising_Beyond_Deviation(const std::vector<Bounded_Parameter>& bounded, const std::vector<int>& raised,
                                         const std::vector<Wanted_Value>& wanted) {
    std::vector<int> rising;
    for (const Bounded_Parameter& b : bounded) {
        const Wanted_Value* w = Wanted_Of(wanted, b.Number);
        if (w == nullptr || std::find(raised.begin(), raised.end(), b.Number) == raised.end()) continue;
        if (w->Value - double(Rise_Stop(b)) > w->Deviation && !Contains(rising, b.Number)) rising.push_back(b.Number);
    }
    std::sort(rising.begin(), rising.end());
    return rising;
}

// Flags are set and never cleared here, and the vector never shrinks, so over the cycles it
// gathers every parameter that once had a derivative.
void Note_Derivatives(Refinement_Job& job, int npar, std::vector<char>& had_derivative) {
    had_derivative.resize(std::max(had_derivative.size(), std::size_t(std::max(npar, 0))), 0);
    for (int n = 1; n <= npar; ++n)
        if (Diagonal(job, n) >= double(No_Derivative_Diagonal)) had_derivative[std::size_t(n - 1)] = 1;
}

// Changes the entries of `held` in place. A parameter that never had a derivative, or that is not
// a bounded one, keeps the reason No_Derivative.
std::vector<int> Mark_Carried_Away(const std::vector<Bounded_Parameter>& bounded, std::vector<Held_Parameter>& held,
                                   const std::vector<char>& had_derivative) {
    std::vector<int> carried;
    for (Held_Parameter& h : held) {
        if (h.Why != Reason::No_Derivative) continue;
        const std::size_t i = std::size_t(h.Number - 1);
        if (i >= had_derivative.size() || had_derivative[i] == 0) continue;
        const auto b = std::find_if(bounded.begin(), bounded.end(), [&h](const Bounded_Parameter& x) { return x.Number == h.Number; });
        if (b == bounded.end()) continue;
        h.Why = Reason::Carried_Away;
        h.Held_At = double(b->Value);
        carried.push_back(h.Number);
    }
    return carried;
}

// The two groups are independent: a run can end with both, the pushed parameters first.
std::vector<std::string> Bound_End_Lines(Refinement_Job& job) {
    const std::vector<int>& pushing = job.Cycle_Loop_State.Pushing_At_Bounds;
    const std::vector<int>& carried = job.Cycle_Loop_State.Carried_Away;
    std::vector<std::string> lines;
    if (!pushing.empty()) {
        lines = Parameter_Name_Lines(job, " => The last cycle pushed against their bounds:", pushing);
        lines.push_back("    -> the data want values beyond them; the results are those at the bounds (status 1): fix these "
                        "parameters at their bounds, or revise the model");
    }
    if (!carried.empty()) {
        for (const std::string& line : Parameter_Name_Lines(job, " => The cycles carried away:", carried)) lines.push_back(line);
        lines.push_back("    -> the steps take them up, towards values where their effect saturates and the data give "
                        "them no derivative; the results are not a fit of them (status 1): start them nearer their "
                        "expected values, or fix them");
    }
    return lines;
}

// Scales VX itself, so whatever reads the shift afterwards sees the shortened one. Held parameters
// are passed over.
void Limit_Step_At_Bounds(Refinement_Job& job, const std::vector<Bounded_Parameter>& bounded,
                          const std::vector<Held_Parameter>& held, std::vector<int>& limited) {
    limited.clear();
    for (const Bounded_Parameter& b : bounded) {
        if (Is_Held(held, b.Number)) continue;
        // Read afresh for each entry: a parameter listed twice is judged the second time by its
        // already shortened shift, and the tighter limit wins.
        const float shift = b.Step_Factor * Vx(job, b.Number);
        const float low = std::max(b.Bound, Smallest_Fraction_Kept * b.Value);
        if (!(b.Value + shift < low)) continue;
        // With value 0.4, shift -0.3 and a lower bound under 0.2, low is 0.2 and the factor 0.2 /
        // 0.3, so the value stops at 0.2. The clamp serves a value already below low: a downward
        // shift becomes 0, and an upward one that still falls short of low keeps its full length.
        Vx(job, b.Number) *= std::clamp((b.Value - low) / -shift, 0.0f, 1.0f);
        if (!Contains(limited, b.Number)) limited.push_back(b.Number);
    }
}

// The counterpart of Limit_Step_At_Bounds for upward steps, also scaling VX in place. Terms that
// do not saturate may rise freely.
void Limit_Rise_Of_Saturating_Terms(Refinement_Job& job, const std::vector<Bounded_Parameter>& bounded,
                                    const std::vector<Held_Parameter>& held, std::vector<int>& raised) {
    raised.clear();
    for (const Bounded_Parameter& b : bounded) {
        if (!b.Saturates || Is_Held(held, b.Number)) continue;
        const float shift = b.Step_Factor * Vx(job, b.Number);
        // Taking the larger of value and bound lets a term that starts at 0 rise to twice its
        // bound; twice its own value would pin it at 0.
        const float high = Rise_Stop(b);
        if (!(b.Value + shift > high)) continue;
        // With value 0.01, shift 0.05 and a bound below the value, high is 0.02 and the factor
        // 0.01 / 0.05 = 0.2, which ends the step at 0.02.
        Vx(job, b.Number) *= std::clamp((high - b.Value) / shift, 0.0f, 1.0f);
        if (!Contains(raised, b.Number)) raised.push_back(b.Number);
    }
}

}  // namespace Refinement_Cycle
