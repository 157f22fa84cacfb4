#include "refinement/cycle/point_terms.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/background.hpp"
#include "refinement/cycle/cw_point.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/point_weighting.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

// The weight of point i of pattern n at the calculated intensity yc (Bragg plus background);
// 0 when the divisor is not a positive number (a point without variance carries no weight).
float Point_Weight(Refinement_Job& job, int i, int n, float yc) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    auto& pts = job.Pattern_Point_Arrays;
    float& var = pts.VAR(i - 1, n - 1);
    const float y = pts.Y(i - 1, n - 1);
    float divisor = var;
    switch (pat.Iwg) {
    case 1: {
        int counters = pts.IWW.empty() ? 1 : pts.IWW(i - 1, n - 1);
        if (counters == 0) counters = 1;
        var = std::fabs(yc / float(counters)) * pat.Variance_Ratio;
        divisor = var;
        break;
    }
    case 2:
        // Unit weights: the reader set every variance to 1, and the agreement factors, the
        // Chi2 that scales the inverse matrix and the R-factors weigh the point by 1/VAR too.
        break;
    case 3:
        // The scheme's variance, which the agreement sums weigh the point by as well.
        divisor = Point_Weighting_Of(job, n).Variance(var, y, yc);
        break;
    default: break;
    }
    return (divisor > 0.0f && std::isfinite(divisor)) ? 1.0f / divisor : 0.0f;
}

// Background derivatives of point i: the model's terms, and for a stored curve read from a
// file (Nba 1 given positive) the derivatives of a B((1 + c) x + d) + b with respect to its
// coefficients a, b, c, d (pattern places 14 to 17), as Point_Background forms the value.
void Add_Background_Derivatives(Refinement_Job& job, int i, int n, int npar) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    // a point whose terms the block's tile keeps keeps these after them
    Point_Block_Work* block = Bound_Point_Block(job);
    const bool kept = block != nullptr && Tile_Point_Open(block->tile);
    float* deriv = kept ? nullptr : Point_Derivative_Row(job);
    auto add = [&](int place, float value) {
        if (place < 1 || place > Pattern_Parameter_Slots) return;
        const int number = pat.Pattern_Param_Number[std::size_t(place - 1)];
        if (number < 1 || number > npar) return;
        if (kept)
            Keep_Tile_Late_Term(*block, number - 1, value);
        else
            deriv[number - 1] += value;
    };
    std::array<Background_Term, Max_Background_Terms> terms;
    const int count = Background_Derivatives(job, n, i, terms);
    for (int t = 0; t < count; ++t) add(terms[std::size_t(t)].Place, terms[std::size_t(t)].Value);

    if (!(pat.Nba == 1 && pat.Nba_Sign == 1)) return;
    const auto& bk = job.Pattern_Point_Arrays.BK;
    const float a = pat.Pattern_Value[13], c = pat.Pattern_Value[15], d = pat.Pattern_Value[16];
    const float x = job.Pattern_Point_Arrays.TXV(i - 1, n - 1);
    if (pat.NPTS < 2) {
        add(14, bk(0, n - 1));
        add(15, 1.0f);
        return;
    }
    const float xt = (1.0f + c) * x + d;
    float h = 1.0f, dh = 0.0f;  // fractional point index of xt and its derivative in xt
    if (pat.Constant_Step == 1) {
        h = 1.0f + (xt - pat.Thmin) / pat.Step;
        dh = 1.0f / pat.Step;
    } else if (i > 1 && x != pat.Thmin) {
        h = 1.0f + float(i - 1) * (xt - pat.Thmin) / (x - pat.Thmin);
        dh = float(i - 1) / (x - pat.Thmin);
    }
    int t = int(h);
    if (t > pat.NPTS - 1) t = pat.NPTS - 1;
    if (t <= 0) t = 1;
    const float b0 = bk(t - 1, n - 1), b1 = bk(t, n - 1);
    const float curve = b0 + (b1 - b0) * (h - float(t));
    const float slope = a * (b1 - b0) * dh;  // d value / d xt
    add(14, curve);
    add(15, 1.0f);
    add(16, slope * x);
    add(17, slope);
}

void Add_Normal_Terms(Refinement_Job& job, int npar, float r, float f) {
    if (Point_Block_Work* block = Bound_Point_Block(job)) {
        Record_Block_Point(*block, npar, r, f);
        return;
    }
    auto& a = job.Parameter_Arrays;
    std::vector<Parameter_Run>& nonzero_runs = job.Cycle_Work.Nonzero_Runs;
    if (nonzero_runs.size() < std::size_t(npar)) nonzero_runs.resize(std::size_t(npar));
    // The non-zero derivatives as runs of consecutive parameters (first index, length).
    const float* deriv = a.DERIV.data();
    int runs = 0;
    for (int j = 0; j < npar; ++j) {
        if (deriv[j] == 0.0f) continue;
        if (runs > 0 && nonzero_runs[std::size_t(runs - 1)].First + nonzero_runs[std::size_t(runs - 1)].Length == j)
            ++nonzero_runs[std::size_t(runs - 1)].Length;
        else
            nonzero_runs[std::size_t(runs++)] = {j, 1};
    }
    float* vx = a.VX.data();
    float* rjac = a.RJAC.data();
    const std::size_t rows = std::size_t(a.RJAC.Rows);
    // Column b of the upper triangle receives f deriv(b) deriv(a) for every non-zero a <= b;
    // within a run the rows are consecutive.
    for (int rb = 0; rb < runs; ++rb) {
        const Parameter_Run run_b = nonzero_runs[std::size_t(rb)];
        for (int b = run_b.First; b < run_b.First + run_b.Length; ++b) {
            const float gb = f * deriv[b];
            vx[b] += r * gb;
            float* column = rjac + rows * std::size_t(b);
            for (int ra = 0; ra <= rb; ++ra) {
                const Parameter_Run run_a = nonzero_runs[std::size_t(ra)];
                const int end = ra == rb ? b + 1 : run_a.First + run_a.Length;
                for (int i = run_a.First; i < end; ++i) column[i] += gb * deriv[i];
            }
        }
    }
}

void Run_Point_Pass(Refinement_Job& job, int n, int& neg_g, int& neg_l,
                    void (*reflection)(Refinement_Model::Refinement_Job&, int, int, int&, int&),
                    void (*point)(Refinement_Model::Refinement_Job&, int, int, float)) {
    if (n < 1 || n > Max_Patterns) return;
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    auto& pts = job.Pattern_Point_Arrays;
    if (n > pts.KR.Columns || n > pts.TXV.Columns) return;
    const int maxreflx = job.Refinement_Limits.MaxREFLX;
    const long long rows = std::min(pts.KR.Rows, pts.TXV.Rows);
    const int npts = std::clamp(pat.NPTS, 0, int(std::min<long long>(rows, job.Refinement_Limits.MaxPOINT)));
    int next = 1;
    for (int i = 1; i <= npts; ++i) {
        const float x = pts.TXV(i - 1, n - 1);
        const int K = pts.KR(i - 1, n - 1);
        if (K == maxreflx) continue;
        const int first = maxreflx > 0 ? K % maxreflx : 0;
        const int last = maxreflx > 0 ? (K / maxreflx) % maxreflx : 0;
        Set_Point_Window(job, n, first, last);
        ++pat.Cycle_Points;
        if (first != 0 && last != 0) {
            ++pat.Cycle_Bragg_Points;
            for (int k = next; k <= last; ++k) reflection(job, k, n, neg_g, neg_l);
            next = std::max(next, last + 1);
            point(job, i, n, x);
        } else if (pat.Background_Recomputed) {
            Set_Point_Window(job, n, 0, 0);
            point(job, i, n, x);
        }
    }
}

void Close_Profile_Point(Refinement_Job& job, int i, int n, int npar, bool refine, float ybragg) {
    auto& pts = job.Pattern_Point_Arrays;
    if (refine && npar > 0) Add_Background_Derivatives(job, i, n, npar);
    pts.YC(i - 1, n - 1) = ybragg;
    if (!refine) return;

    const float background = Refinement_Broadening::Point_Background(job, i, n);
    const float residual = pts.Y(i - 1, n - 1) - ybragg - background;
    const float f = Point_Weight(job, i, n, ybragg + background) * job.Per_Pattern_Block[std::size_t(n - 1)].W_PAT;
    if (npar > 0 && f != 0.0f) Add_Normal_Terms(job, npar, residual, f);
}

}  // namespace Refinement_Cycle
