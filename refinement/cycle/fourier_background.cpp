// Fourier smoothing of the background of a pattern whose background follows the low-pass
// filtered residual (Nba = 2 given negative).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "library/maths/numerics_norms.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/fourier_filter.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"

namespace Refinement_Cycle {
namespace {

using namespace Refinement_Model;


// Point number of an abscissa value already turned into a point count: truncated toward zero,
// held inside the int range (a zero step or a far limit gives an infinite or huge value).
int Truncated_Point(float v) {
    if (std::isnan(v)) return 0;
    return int(std::clamp(v, -1.0e9f, 1.0e9f));
}

// Blanks the residual inside the excluded regions, in their order, up to the first region that
// reaches the last point.
void Blank_Excluded_Regions(const Pattern_Record& p, std::span<const float> txv, std::span<float> w) {
    const int npts = p.NPTS;
    const int regions = std::clamp(p.Nex, 0, Max_Excluded_Regions);
    for (int r = 0; r < regions; ++r) {
        const float low = p.LowT[std::size_t(r)];
        const float high = p.HighT[std::size_t(r)];
        if (!(p.Thmin < high)) continue;
        int i_lo = 0, i_hi = 0;
        if (p.Constant_Step == 1) {
            i_hi = Truncated_Point((high - p.Thmin) / p.Step + 1.5f);
            i_lo = Truncated_Point((low - p.Thmin) / p.Step + 1.5f);
        } else {
            i_lo = LTMD_Numerics::Table_Interval_Index_N(txv, npts, low);
            i_hi = LTMD_Numerics::Table_Interval_Index_N(txv, npts, high);
        }
        if (i_lo < 2) i_lo = 1;
        if (i_hi > npts) i_hi = npts;
        for (int i = i_lo; i <= i_hi; ++i) w[std::size_t(i - 1)] = 0.0f;
        if (i_hi == npts) break;
    }
}

}  // namespace

void Fourier_Smooth_Pattern(Refinement_Job& job, int n, int m) {
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const int npts = std::max(p.NPTS, 0);
    const std::int64_t column = n - 1;
    auto bk = job.Pattern_Point_Arrays.BK.Column(column).first(std::size_t(npts));
    const auto y = job.Pattern_Point_Arrays.Y.Column(column);
    const auto yc = job.Pattern_Point_Arrays.YC.Column(column);
    const auto txv = job.Pattern_Point_Arrays.TXV.Column(column).first(std::size_t(npts));

    // Room for the m values the caller gives, and never less than the residual itself: a work
    // size too small for the padded series is then the filter's stop, not an overrun here.
    const std::size_t room = std::max<std::size_t>(std::size_t(std::max(m, 0)), std::size_t(2) * std::size_t(npts));
    // the job's scratch series, grown only: one pattern's smoothing per cycle needs no fresh allocation
    std::vector<float>& Smoothing_Work = job.Cycle_Work.Smoothing;
    if (Smoothing_Work.size() < room) Smoothing_Work.resize(room);
    std::span<float> w(Smoothing_Work.data(), room);
    std::fill(w.begin(), w.end(), 0.0f);

    for (int i = 0; i < npts; ++i) w[std::size_t(i)] = y[std::size_t(i)] - yc[std::size_t(i)] - bk[std::size_t(i)];
    Blank_Excluded_Regions(p, txv, w);

    // The residual as a series of 2N values whose second half is zero.
    const float window = p.Background_Filter_Window;
    const long work = 4 * (std::lround(window) + long(npts));
    Fourier_Filter(w, 2 * npts, window, int(work), m);

    // The filter passes the slow part of the residual at unit gain, so adding it once moves the
    // background onto the observed baseline: the exact background is left where it is and an
    // offset one is pulled back to it over the cycles. Twice the residual would overshoot by the
    // whole offset and make the background swing with growing amplitude.
    for (int i = 0; i < npts; ++i) bk[std::size_t(i)] += w[std::size_t(i)];
}

}  // namespace Refinement_Cycle
