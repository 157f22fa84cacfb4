// The variance by which the refinement weighs a point of a profile pattern. It is the point's
// VAR, and under the weighting scheme of the pattern's WGHT line (Iwg 3)
//     VAR + (a g)^2 + b g + d,  g = f y + (1 - f) yc,
// with a, b, d and f the first, second, fourth and sixth coefficients, y the observed and yc the
// calculated count (Bragg plus background). The normal equations weigh the point by its inverse,
// and so do the agreement sums, so that the Chi2 that scales the esds and the weighted
// R-factors are those of the sum the fit minimises.
#pragma once

#include <cstddef>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Model {

struct Point_Weighting {
    bool Scheme = false;  // Iwg 3
    float a = 0.0f, b = 0.0f, d = 0.0f, f = 0.0f;

    float Variance(float var, float y, float yc) const {
        if (!Scheme) return var;
        const float g = f * y + (1.0f - f) * yc;
        return var + (a * g) * (a * g) + b * g + d;
    }
};

// The weighting of pattern n (1-based); a pattern without its WGHT record takes the defaults.
inline Point_Weighting Point_Weighting_Of(const Refinement_Job& job, int n) {
    Point_Weighting w;
    if (n < 1 || n > Max_Patterns || job.Per_Pattern_Block[std::size_t(n - 1)].Iwg != 3) return w;
    static const Weighting_Scheme defaults{};
    const auto& table = job.Reflection_Arrays.WGHT;
    const float* cf = std::size_t(n) <= table.size() ? table[std::size_t(n - 1)].Coefficient : defaults.Coefficient;
    w.Scheme = true;
    w.a = cf[0];
    w.b = cf[1];
    w.d = cf[3];
    w.f = cf[5];
    return w;
}

}  // namespace Refinement_Model
