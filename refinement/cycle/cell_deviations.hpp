// The direct cell of a phase and its standard deviations from the six refined coefficients
// of its reciprocal metric, by error propagation through their covariance.
#pragma once

#include <array>

#include "refinement/cycle/normal_equations.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// 6 x 6 column-major: element (j, k), both 0-based, at j + 6 k.
using Cell_Covariance = std::array<float, 36>;
// A, B, C, D, E, F in; a, b, c, alpha, beta, gamma (degrees) out.
using Cell_Six = std::array<float, 6>;

// sqrt(max(0, sum over j <= k of w_jk V(j, k) g_j g_k) x s), w_jj = 1, w_jk = 2 for j < k:
// the upper triangle of V is read.
float Quadratic_Form_Sigma(const Cell_Covariance& V, const Cell_Six& g, float s);

// The coefficients x (A = a*^2, B, C, D = 2b*c*cos alpha*, E = 2a*c*cos beta*,
// F = 2a*b*cos gamma*) become the cell; the diagonal of V (their covariance) becomes the
// standard deviations of a, b, c, alpha, beta, gamma, every variance multiplied by s. The
// off-diagonal elements keep the covariances of the coefficients. A metric whose
// determinant is 0 gives a zero cell and zero deviations rather than infinities. A variance
// that comes out negative (V not positive definite: a near-singular normal matrix) gives the
// deviation NaN, one that cannot be computed, never 0.
void Cell_From_Metric_With_Sigmas(Cell_Covariance& V, Cell_Six& x, float s);

// The cell of phase ph in pattern n (both 1-based) with its deviations: V from the scaled
// inverse normal matrix (RJAC) through the coefficients' parameter numbers and multipliers
// (0 where a coefficient is not refined), then the conversion with s = 1. A deviation that
// comes out NaN is computed again from the inverse in double precision of the diagnosis,
// when one is given.
void Cell_Parameter_Covariances(Refinement_Model::Refinement_Job& job, int n, Cell_Covariance& V, Cell_Six& cell,
                                int ph, const Normal_Matrix_Diagnosis* diagnosis = nullptr);

// Once per run, before the first cycle. On hexagonal axes (Laue classes 8 to 12, gamma = 120)
// the coefficient F = 2 a* b* cos gamma* equals A = a*^2, so that 1/d^2 = A (h^2 + k^2 + hk)
// + C l^2. The cell codes fix gamma, which leaves F without a parameter: refined that way, A
// and B would move while F stayed, and gamma would drift from 120. Wherever A is refined and
// F is not, F takes A's parameter number and multiplier.
void Tie_Hexagonal_Metric(Refinement_Model::Refinement_Job& job);

}  // namespace Refinement_Cycle
