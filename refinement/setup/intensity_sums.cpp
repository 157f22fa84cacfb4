// The observation sums of a phase's integrated intensities.
#include "refinement/setup/intensity_sums.hpp"

#include <algorithm>
#include <cmath>

#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;

// Only the sums, counts and mean variance are reset; Rmub and NrefInt, which
// Report_Intensity_Statistics also prints, keep their values.
void Clear_Intensity_Sums(Phase_Pattern_Record& pp) {
    pp.Nobserv = pp.Nobserv_fund = pp.Nobserv_sat = 0;
    pp.SumF = pp.SumF_fund = pp.SumF_sat = 0.0f;
    pp.SumF2 = pp.SumF2_fund = pp.SumF2_sat = 0.0f;
    pp.SumF2w = pp.SumF2w_fund = pp.SumF2w_sat = 0.0f;
    pp.SumR = pp.SumRw = pp.MeanVariance = 0.0f;
}

F_Sums Observed_F_Sums(const Refinement_Job& job, int col, int top, int bottom, float rmub) {
    const auto& a = job.Reflection_Arrays;
    F_Sums F;
    // Slots are walked downwards, and the test on r >= 1 keeps a bottom of 0 or less from indexing
    // before the first slot. A top below bottom gives sums of zero.
    for (int r = top; r >= bottom && r >= 1; --r) {
        const float f2 = a.FOBS(r - 1, col), sigma = a.SIGM(r - 1, col);
        // A reflection exactly at the threshold stays in: with rmub 3 and sigma 2, an F2 of 6.0 is
        // summed and 5.9 is left out.
        if (f2 < rmub * sigma || a.ICOD(r - 1, col) == 0) continue;
        // A negative F2 can pass the test above when rmub * sigma is negative too. It then adds 0,
        // since the root of a negative number would turn the whole sum into NaN and make
        // Store_Intensity_Sums refuse it.
        const double root = std::sqrt(std::max(f2, 0.0f));
        F.all += root;
        (a.IHKL(r - 1, col) == 0 ? F.fund : F.sat) += root;
    }
    return F;
}

bool Store_Intensity_Sums(Phase_Pattern_Record& pp, Intensity_Sums& s, const F_Sums& F, int iwg, bool satellites) {
    const double mean = s.n > 0 ? s.variance / s.n : 0.0;
    // The division changes the caller's s in place, so a set of sums must be passed here only
    // once. With a variance sum of 200 over 50 reflections the mean is 4, and an F2w of 1000
    // becomes 250.
    if (iwg == 1 && mean > 0.0) {
        s.F2w /= mean;
        if (satellites) {
            s.F2w_fund /= mean;
            s.F2w_sat /= mean;
        }
    }
    // Sums kept in double may still lie beyond the single precision the phase keeps them in
    // (an F2 of 1e30 over a deviation of 1 weighs 1e60).
    for (double v : {F.all, F.fund, F.sat, s.F2, s.F2_fund, s.F2_sat, s.F2w, s.F2w_fund, s.F2w_sat, s.R, s.Rw, mean})
        if (!std::isfinite(float(v))) return false;
    pp.Nobserv = s.n;
    pp.Nobserv_fund = s.n_fund;
    pp.Nobserv_sat = s.n_sat;
    pp.SumF = float(F.all);
    pp.SumF_fund = float(F.fund);
    pp.SumF_sat = float(F.sat);
    pp.SumF2 = float(s.F2);
    pp.SumF2_fund = float(s.F2_fund);
    pp.SumF2_sat = float(s.F2_sat);
    pp.SumF2w = float(s.F2w);
    pp.SumF2w_fund = float(s.F2w_fund);
    pp.SumF2w_sat = float(s.F2w_sat);
    pp.SumR = float(s.R);
    pp.SumRw = float(s.Rw);
    // The mean variance is stored under every weighting scheme, though only unit weights divide by
    // it and list it.
    pp.MeanVariance = float(mean);
    return true;
}

// Reads the record and not the running sums, so Store_Intensity_Sums must have succeeded first.
void Report_Intensity_Statistics(const Phase_Pattern_Record& pp, int iwg, bool blank_after_mean) {
    runtime::Write(Listing_Unit, "(a,f4.1,a)", " -> Reflections included only when F2>", pp.Rmub, "* sF2");
    runtime::Write(Listing_Unit, "(a,i6,a,i10)", " -> Nobserv (I>n*sigma): ", pp.Nobserv,
                   " -> Total Number of reflections: ", pp.NrefInt);
    runtime::Write(Listing_Unit, "(3(a,f12.1))", " -> SumF:", pp.SumF, " SumF2:", pp.SumF2, " SumF2w:", pp.SumF2w);
    runtime::Write_Line(Listing_Unit, "");
    runtime::Write_Line(Listing_Unit, " => Weighting Scheme:");
    if (iwg == 1) {
        runtime::Write_Line(Listing_Unit, " => Normalized Unit(equal) weight for all reflections: w=1.0/MeanVariance");
        runtime::Write(Listing_Unit, blank_after_mean ? "(3(a,f12.1),/)" : "(a,f12.1)",
                       "    Mean Variance for unit Weighting:", pp.MeanVariance);
    } else if (iwg == 2) {
        runtime::Write_Line(Listing_Unit, " => Modified weight: w(H)=1.0/(Variance(GobsH)+0.01*GcalH)");
        runtime::Write_Line(Listing_Unit, "");
    } else {
        // Any iwg other than 1 or 2 is listed as the conventional scheme.
        runtime::Write_Line(Listing_Unit, " => Conventional weight: w(H)=1.0/Variance(GobsH)");
        runtime::Write_Line(Listing_Unit, "");
    }
}

}  // namespace Refinement_Setup
