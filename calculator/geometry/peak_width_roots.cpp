/*
 * Evaluates the two width equations as residuals, so that a bracketing root finder can drive each
 * one to zero.
 */
#include "calculator/geometry/peak_width_roots.hpp"

#include <cmath>

namespace Calculator {

// The coefficients sum to 1, so x = 0 gives eta and x = 1 gives eta - 1.
float FETA(float x, float eta) { return eta - (1.36603f - 0.47719f * x + 0.11116f * x * x) * x; }

float FGAU(float x, float H, float HL) {
    const float x2 = x * x, x3 = x2 * x, x4 = x3 * x, x5 = x4 * x;
    const float l2 = HL * HL, l3 = l2 * HL, l4 = l3 * HL, l5 = l4 * HL;
    const float S = x5 + 2.69269f * x4 * HL + 2.42843f * x3 * l2 + 4.47163f * x2 * l3 + 0.07842f * x * l4 + l5;
    return H - std::pow(S, 0.2f);
}

}  // namespace Calculator
