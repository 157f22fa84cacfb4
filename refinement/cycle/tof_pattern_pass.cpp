// The time-of-flight pattern pass and the width derivatives of the TOF pseudo-Voigt peak.
#include <algorithm>
#include <cmath>

#include "refinement/cycle/broadening/broadening_terms.hpp"
#include "refinement/cycle/cw_point.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/tof_point.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

void Run_TOF_Pattern_Pass(int n, int& neg_g, int& neg_l) {
    if (n < 1 || n > Max_Patterns) return;
    Pattern_Record& pat = Per_Pattern_Block[std::size_t(n - 1)];
    auto& pts = Pattern_Point_Arrays;
    const int maxreflx = Refinement_Limits.MaxREFLX;
    if (n > pts.KR.Columns || n > pts.TXV.Columns) return;
    const long long rows = std::min(pts.KR.Rows, pts.TXV.Rows);
    const int npts = std::clamp(pat.NPTS, 0, int(std::min<long long>(rows, Refinement_Limits.MaxPOINT)));
    int next = 1;
    for (int i = 1; i <= npts; ++i) {
        const float x = pts.TXV(i - 1, n - 1);
        const int K = pts.KR(i - 1, n - 1);
        if (K == maxreflx) continue;
        const int first = maxreflx > 0 ? K % maxreflx : 0;
        const int last = maxreflx > 0 ? (K / maxreflx) % maxreflx : 0;
        Set_Point_Window(n, first, last);
        ++pat.Cycle_Points;
        if (first != 0 && last != 0) {
            ++pat.Cycle_Bragg_Points;
            for (int k = next; k <= last; ++k) Calc_Reflection_TOF(k, n, neg_g, neg_l);
            next = std::max(next, last + 1);
            Calc_Point_Profile_TOF(i, n, x);
        } else if (pat.Background_Recomputed) {
            Set_Point_Window(n, 0, 0);
            Calc_Point_Profile_TOF(i, n, x);
        }
    }
}

Tch_Width_Terms Tch_Width_Derivatives(float sigma2, float hl, float h) {
    constexpr float Eight_Ln2 = 5.5451775f;
    constexpr float Half_Eight_Ln2 = 2.7725887f;  // dHG/dsigma^2 = this / HG
    Tch_Width_Terms t;
    const float hg = std::sqrt(Eight_Ln2 * std::max(sigma2, 0.0f));
    if (!(hl > 0.001f) || !(h > 0.0f) || !(hg > 0.0f)) return t;
    float deta_dhg = 0.0f;
    Refinement_Broadening::Pseudo_Voigt_Fwhm_Eta_Derivatives(hg, hl, h, t.dH_dHG, t.dH_dHL, deta_dhg, t.deta_dHL);
    const float q = hl / h;
    const float slope = 1.36603f - (0.95438f - 0.33348f * q) * q;  // eta'(q)
    t.eta_factor = -slope * q / h;
    t.deta_dsigma2 = deta_dhg * Half_Eight_Ln2 / hg;
    return t;
}

}  // namespace Refinement_Cycle
