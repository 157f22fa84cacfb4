// Background under one point of a pattern.
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/model/model_arrays.hpp"

namespace Refinement_Broadening {

using namespace Refinement_Model;

float Point_Background(const Refinement_Job& job, int i, int n) {
    const auto& bk = job.Pattern_Point_Arrays.BK;
    const Pattern_Record& pattern = job.Per_Pattern_Block[std::size_t(n - 1)];
    const std::int64_t column = n - 1;
    if (!(pattern.Nba == 1 && pattern.Nba_Sign == 1)) return bk(i - 1, column);

    // A background curve read from the file, sampled at the pattern's points and refined through
    // value = a B((1 + c) x + d) + b; a, b, c, d are pattern places 14 .. 17.
    const float a = pattern.Pattern_Value[13];
    const float b = pattern.Pattern_Value[14];
    const float c = pattern.Pattern_Value[15];
    const float d = pattern.Pattern_Value[16];
    const float x = job.Pattern_Point_Arrays.TXV(i - 1, column);
    const float xt = (1.0f + c) * x + d;
    // Fractional point index of the transformed abscissa: from the step, or, for unequal steps,
    // from the average step between the first point and point i (no search).
    float h = 1.0f;
    if (pattern.Constant_Step == 1) {
        h = 1.0f + (xt - pattern.Thmin) / pattern.Step;
    } else if (i > 1 && x != pattern.Thmin) {
        h = 1.0f + float(i - 1) * (xt - pattern.Thmin) / (x - pattern.Thmin);
    }
    // A one-point pattern has no interval: its single height is the curve.
    if (pattern.NPTS < 2) return a * bk(0, column) + b;
    int t = int(h);
    if (t > pattern.NPTS - 1) t = pattern.NPTS - 1;
    if (t <= 0) t = 1;
    // Linear interpolation, or extrapolation from the end interval outside [1, N].
    const float b0 = bk(t - 1, column);
    const float b1 = bk(t, column);
    return a * (b0 + (b1 - b0) * (h - float(t))) + b;
}

}  // namespace Refinement_Broadening
