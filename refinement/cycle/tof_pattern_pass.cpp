// The time-of-flight pattern pass and the width derivatives of the TOF pseudo-Voigt peak.
#include <algorithm>
#include <cmath>

#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/cw_point.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/point_terms.hpp"
#include "refinement/cycle/tof_point.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

// The walk over the points is left to Run_Point_Pass; what makes the pass time-of-flight is the
// pair of routines handed to it, one for reflections and one for points.
void Run_TOF_Pattern_Pass(Refinement_Job& job, int n, int& neg_g, int& neg_l) {
    Run_Point_Pass(job, n, neg_g, neg_l, Calc_Reflection_TOF, Calc_Point_Profile_TOF);
}

Tch_Width_Terms Tch_Width_Derivatives(float sigma2, float hl, float h) {
    constexpr float Eight_Ln2 = 5.5451775f;
    constexpr float Half_Eight_Ln2 = 2.7725887f;  // dHG/dsigma^2 = this / HG
    Tch_Width_Terms t;
    const float hg = std::sqrt(Eight_Ln2 * std::max(sigma2, 0.0f));
    // The negated tests also catch NaN, which returns the defaults too. Past this line h and hg
    // are safe divisors below.
    if (!(hl > 0.001f) || !(h > 0.0f) || !(hg > 0.0f)) return t;
    float deta_dhg = 0.0f;
    Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta_Derivatives(hg, hl, h, t.dH_dHG, t.dH_dHL, deta_dhg, t.deta_dHL);
    const float q = hl / h;
    const float slope = 1.36603f - (0.95438f - 0.33348f * q) * q;  // eta'(q)
    // HL is held fixed, so q = HL / H moves with HG only through H: dq/dH = -q / H.
    t.eta_factor = -slope * q / h;
    // For sigma2 = 4, hg is about 4.71 and the factor on deta_dhg about 0.589.
    t.deta_dsigma2 = deta_dhg * Half_Eight_Ln2 / hg;
    return t;
}

}  // namespace Refinement_Cycle
