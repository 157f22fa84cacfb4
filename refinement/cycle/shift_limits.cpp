// Shifts within box limits and the out-of-limits report of a cycle.
#include "refinement/cycle/shift_limits.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"

namespace Refinement_Cycle {

namespace {

// Parameter number n has an entry in every array the rule reads and writes.
bool Parameter_Held(Refinement_Model::Refinement_Job& job, int n) {
    // The shortest of the five arrays sets the bound, so a number that passes can index each of
    // them at n - 1 without another check. Number 0 and negative numbers fail.
    const auto& a = job.Parameter_Arrays;
    const std::size_t held = std::min({a.NUMPAR.size(), a.IANA.size(), a.SHF.size(), a.VLIM1.size(), a.VLIM2.size()});
    return n >= 1 && std::size_t(n) <= held;
}

// count is both the number of entries made and the next free 0-based place in JPOUT. When the list
// is full the entry is dropped and count stays, although the caller has already set the value to
// its limit.
void Record_Out_Of_Limits(Refinement_Model::Refinement_Job& job, int entry, int& count) {
    auto& jpout = job.Parameter_Arrays.JPOUT;
    if (std::size_t(count) < jpout.size()) {
        jpout[std::size_t(count)] = entry;
        ++count;
    }
}

}  // namespace

void Apply_Shift_Within_Limits(Refinement_Model::Refinement_Job& job, float& value, float shift, float multiplier,
                               int n, int& count) {
    // Nothing is recorded for a number the arrays do not hold: the value simply moves by the
    // shift.
    if (!Parameter_Held(job, n)) {
        value += shift;
        return;
    }
    auto& a = job.Parameter_Arrays;
    const auto ip = std::size_t(n - 1);
    if (a.NUMPAR[ip] == 0) {
        value += shift;
        return;
    }
    // The shift passed in is ignored here. If the first quantity had multiplier 2 and was cut to a
    // move of 0.2, SHF is 0.1, and a later quantity with multiplier -1 moves by -0.1, which keeps
    // the constraint.
    if (a.IANA[ip] == 1) {
        // A later quantity of the constraint: its own multiplier times the parameter's shift.
        value += a.SHF[ip] * multiplier;
        return;
    }
    // A quantity with multiplier 0 does not move and cannot speak for the parameter: the next
    // quantity of n is tested instead.
    if (multiplier == 0.0f) {
        value += shift;
        return;
    }
    const float trial = value + shift;
    float applied = shift;
    // A trial exactly on a limit takes the last branch and is not reported. If the value starts
    // outside the box, the applied shift can run against the requested one: value 5, shift 0.1 and
    // upper limit 3 give an applied shift of -2.
    if (a.VLIM1[ip] > trial) {
        applied = a.VLIM1[ip] - value;
        value = a.VLIM1[ip];
        Record_Out_Of_Limits(job, -n, count);
    } else if (trial > a.VLIM2[ip]) {
        applied = a.VLIM2[ip] - value;
        value = a.VLIM2[ip];
        Record_Out_Of_Limits(job, n, count);
    } else {
        value = trial;
    }
    // The division is defined because multiplier 0 returned earlier. IANA is set only here, so a
    // quantity that skipped the test leaves the place of the first one open.
    a.SHF[ip] = applied / multiplier;
    a.IANA[ip] = 1;
}

void Write_Out_Of_Limits_Report(Refinement_Model::Refinement_Job& job, bool last_cycle, int count, int npar) {
    using Refinement_Model::Listing_Unit;
    using Refinement_Model::Summary_Unit;
    const auto& a = job.Parameter_Arrays;
    // Clamped below as well as above, so a negative count or npar reads nothing. The warning title
    // is still written when there are no entries.
    const int entries = std::clamp(std::min(count, npar), 0, int(a.JPOUT.size()));
    const char* header = "(/,A,/)";
    const char* warning = " => WARNING!! the following parameters have gone out of limits!";
    runtime::Write(Listing_Unit, header, warning);
    if (last_cycle) runtime::Write(Summary_Unit, header, warning);
    for (int k = 0; k < entries; ++k) {
        const int entry = a.JPOUT[std::size_t(k)];
        // The sign only says which limit was met: -3 stands for parameter 3 at VLIM1(3), and 3 for
        // the same parameter at VLIM2(3).
        const int n = std::abs(entry);
        float limit = 0.0f;
        if (n >= 1 && std::size_t(n) <= std::min(a.VLIM1.size(), a.VLIM2.size()))
            limit = entry > 0 ? a.VLIM2[std::size_t(n - 1)] : a.VLIM1[std::size_t(n - 1)];
        const char* line = "(A,I3,A,F10.4)";
        if (last_cycle) runtime::Write(Summary_Unit, line, "  -> Parameter no.: ", n, " Fixed to: ", limit);
        runtime::Write(Listing_Unit, line, "  -> Parameter no.: ", n, " Fixed to: ", limit);
    }
    runtime::Write_Line(Listing_Unit, " ");
    if (last_cycle) runtime::Write_Line(Summary_Unit, " ");
}

Refined_Shift Shift_Refined_Quantity(Refinement_Model::Refinement_Job& job, float& value, int n, float m, float relax,
                                     int& out_of_limits) {
    using namespace Refinement_Model;
    const Parameter_Arrays_Record& a = job.Parameter_Arrays;
    // The parameter must have both a shift in VX and a diagonal element in RJAC. Otherwise the
    // value stays as it is and the result is a zero shift and deviation.
    if (n < 1 || std::size_t(n) > a.VX.size() || n > a.RJAC.Rows || n > a.RJAC.Columns) return {};
    Refined_Shift r;
    r.Sigma = std::fabs(Refined_Parameter_Sigma(job, n, &job.Cycle_Loop_State.Conditioning) * m);
    // This is the full computed shift. It is passed on by value, so the returned Shift does not
    // show a cut made at a limit.
    r.Shift = relax * m * a.VX[std::size_t(n - 1)];
    if (job.Job.Nre != 0 && n <= job.Job.N_Refined_Parameters)
        Apply_Shift_Within_Limits(job, value, r.Shift, m, n, out_of_limits);
    else
        value += r.Shift;
    return r;
}

void Store_Refined_Values(Refinement_Model::Refinement_Job& job, std::span<Refinement_Model::Logical_Flag> stored,
                          int n, float m, float value, const Refined_Shift& r) {
    using namespace Refinement_Model;
    // 1: stored by a quantity with a positive multiplier; 2: held for now from one with a
    // negative multiplier, which a positive one met later in the cycle replaces.
    constexpr Logical_Flag From_Positive = 1, From_Negative = 2;
    if (n < 1 || std::size_t(n) > stored.size()) return;
    Logical_Flag& flag = stored[std::size_t(n - 1)];
    // With multipliers -1, 1 and 2 met in that order, the first is held, the second replaces it
    // and the third is ignored.
    if (m > 0.0f) {
        if (flag == From_Positive) return;
    } else if (m < 0.0f) {
        if (flag != 0) return;
    } else {
        return;
    }
    Parameter_Arrays_Record& a = job.Parameter_Arrays;
    // VALX and SVALX are indexed by n itself and need more than n elements, while DVX is indexed
    // by n - 1. The test comes before the flag is set, so a number that cannot be stored is not
    // marked as stored.
    if (std::size_t(n) >= a.VALX.size() || std::size_t(n) >= a.SVALX.size() || std::size_t(n) > a.DVX.size()) return;
    flag = m > 0.0f ? From_Positive : From_Negative;
    a.VALX[std::size_t(n)] = value;
    a.SVALX[std::size_t(n)] = std::fabs(r.Sigma);
    a.DVX[std::size_t(n - 1)] = r.Shift;
}

}  // namespace Refinement_Cycle
