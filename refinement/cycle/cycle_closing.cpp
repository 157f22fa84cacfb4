// The end of the cycle results: linear restraints, out-of-limits report, global Chi2, phase
// R-factors and the smoothing of Fourier-filtered backgrounds.
#include "refinement/cycle/cycle_closing.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/cycle/cycle_results.hpp"
#include "refinement/cycle/cycle_results_internal.hpp"
#include "refinement/cycle/shift_limits.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

namespace {

// A ratio of the listing whose divisor is 0 is listed as 0.
float Ratio(float numerator, float denominator) { return denominator != 0.0f ? numerator / denominator : 0.0f; }

// The value of parameter n before this cycle's shift, VALX(n) - DVX(n); 0 for a number
// outside the arrays.
float Value_Before_Shift(Refinement_Job& job, int n) {
    const auto& a = job.Parameter_Arrays;
    // VALX is indexed by n itself and DVX by n - 1, so the two size tests differ: n = 5 needs at
    // least 6 elements in VALX but only 5 in DVX.
    if (n < 1 || std::size_t(n) >= a.VALX.size() || std::size_t(n) > a.DVX.size()) return 0.0f;
    return a.VALX[std::size_t(n)] - a.DVX[std::size_t(n - 1)];
}

// "    - Equation# l -> c1*v1+c2*v2... = calc        Obs: obs".
std::string Equation_Line(Refinement_Job& job, int l, const Linear_Restraint_Record& r) {
    // The stored term count is held to the size of the coefficient and parameter arrays, so a bad
    // count cannot make the loop read past them.
    const int terms = std::clamp(r.N_Coeff, 0, Max_Restraint_Terms);
    std::string line = runtime::Format("(A,I2,A)", "    - Equation#", l, " -> ");
    for (int j = 0; j < terms; ++j)
        line += runtime::Format("(F10.5,A,F10.5,A)", r.Restraint_Coeff[std::size_t(j)], "*",
                                Value_Before_Shift(job, r.Param_Number[std::size_t(j)]), "+");
    // Every term ends in "+", so after the trim the last character is that sign. With no terms the
    // line ends in the arrow instead, which is why the removal below is guarded.
    line = std::string(LTMD_Text_Utilities::Trim_Right(line));
    if (terms > 0) line.pop_back();  // the last "+" gives way to the result
    line += runtime::Format("(2(A,F10.5))", " = ", r.Restraint_Calc, "        Obs:", r.Restraint_Value);
    return std::string(LTMD_Text_Utilities::Trim_Right(line));
}

// Writes nothing when the job has no linear restraints. The listing gets a block per restraint and
// the sums, the summary only the sums of the final cycle.
void List_Linear_Restraints(Refinement_Job& job, const Cycle_Results_Work& w) {
    const int nli = std::clamp(job.Job.NLI, 0, Max_Linear_Restraints);
    if (nli < 1) return;
    const float chi2 = job.Job.Current_Chi2;
    const float s2 = job.Job.Weighted_Residual_Sum;
    const float lr = job.Job.Linear_Restraint_Sum;  // as the restraint step formed it
    if (w.Listing) {
        runtime::Write(Listing_Unit, "(/,/,A,/)", " ==> GENERAL LINEAR RESTRAINTS:   Val-obs  Val-calc   diff/sigm");
        for (int l = 1; l <= nli; ++l) {
            const Linear_Restraint_Record& r = job.Job.Linear_Restraint[std::size_t(l - 1)];
            runtime::Write(Listing_Unit, "(A,A,A,2F10.5,F12.5)", "    Indentifier: ", runtime::Fixed(r.Identifier, 8),
                           "      ", r.Restraint_Value, r.Restraint_Calc,
                           Ratio(r.Restraint_Value - r.Restraint_Calc, r.Restraint_Sigma));
            // The terms show the parameters as they were before this cycle's shifts, while the
            // result after "=" is the stored Restraint_Calc, not a sum formed again here.
            runtime::Write_Line(Listing_Unit, Equation_Line(job, l, r));
        }
    }
    // LR already carries the factor Chi2, so the first figure divides by both the count and Chi2
    // to get back the mean weighted square: LR = 12 with 3 restraints and Chi2 = 2 prints 2.
    const char* sums = "(/,A,/,A,I3,A,E12.3,4X,A,F12.5,/,A,E12.3,/,A,E12.3)";
    auto write_sums = [&](int unit) {
        runtime::Write(unit, sums, " => Sum Restraints(linear):", "         Sum{W(Vobs-Vcal)**2}/", nli, " =",
                       Ratio(Ratio(lr, float(nli)), chi2), " LR/S2 =", Ratio(lr, s2),
                       "    LR= Chi2*Sum{W(Vobs-Vcal)**2} =", lr, "    S2=      Sum{w(yobs-ycal)**2} =", s2);
    };
    if (w.Listing) write_sums(Listing_Unit);
    if (w.Final) write_sums(Summary_Unit);
}

}  // namespace

// Must run after every phase and the pattern globals, because it reads the Listing, Final,
// Structural and Out_Of_Limits state they leave in Cycle_Results_State.
void Write_Cycle_Closing(Refinement_Job& job, int c) {
    const Cycle_Results_Work& w = job.Cycle_Results_State;
    List_Linear_Restraints(job, w);

    const char* chi2_line = "(/,A,E10.3)";
    const char* chi2_text = " => Global user-weigthed Chi2 (Bragg contrib.): ";
    if (w.Listing) {
        if (job.Job.Nre != 0 && w.Out_Of_Limits > 0)
            Write_Out_Of_Limits_Report(job, w.Final, w.Out_Of_Limits, job.Job.N_Refined_Parameters);
        runtime::Write(Listing_Unit, chi2_line, chi2_text, job.Job.Current_Chi2);
    }
    if (w.Final) runtime::Write(Summary_Unit, chi2_line, chi2_text, job.Job.Current_Chi2);
    Write_Screen_Message_Values(chi2_text, 0, job.Job.Current_Chi2, 2);

    // The R-factors are left out only when Opt and Structural both hold. Structural keeps the
    // value set by the last phase treated in this cycle, or false if none was.
    if (!(job.Job.Opt && w.Structural) && Cycle_Results_Calls.Phase_R_Factors)
        Cycle_Results_Calls.Phase_R_Factors(job, w.Listing, c);

    if (job.Job.Cry != 0 || !Cycle_Results_Calls.Fourier_Smooth) return;
    for (int p = 1; p <= Model_View_Pattern_Count(job); ++p) {
        const Pattern_Record& r = job.Per_Pattern_Block[std::size_t(p - 1)];
        // Only patterns in use, without Int, whose background has Nba = 2 and sign -1 are
        // smoothed.
        if (r.Pattern_Flag == 0 || r.Int || r.Nba != 2 || r.Nba_Sign != -1) continue;
        // The window is rounded to the nearest integer before it enters the work size: a window of
        // 10.4 with 1000 points gives 4 * (10 + 1000) = 4040.
        const long window = std::lround(r.Background_Filter_Window);
        Cycle_Results_Calls.Fourier_Smooth(job, p, int(4 * (window + r.NPTS)));
    }
}

}  // namespace Refinement_Cycle
