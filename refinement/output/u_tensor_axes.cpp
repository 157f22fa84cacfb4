// Principal axes of an atom's anisotropic displacement tensor, for the listing: eigenvalues and
// eigenvectors of U in the orthonormal frame of the cell, the r.m.s. displacements with their
// angles to the cell axes, and the equivalent isotropic U and B.
#include <cmath>
#include <cstddef>

#include "library/maths/numerics_trig.hpp"
#include "library/maths/vector_jacobi.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/output/final_output.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;

void Analyse_U_Tensor(Refinement_Job& job, int phase, const std::array<float, 6>& beta) {
    if (phase < 1 || phase > Max_Phases) return;
    const LTMD_Unit_Cell::Cell_Type& cell = job.Phase[std::size_t(phase - 1)].Cell;
    const LTMD::Mat3<float>& A = cell.Cr_Orth_cel;  // columns: the axis vectors a, b, c

    // U* from the betas (still scaled by 1e4): U*_ij = beta_ij / (2 pi^2).
    const float two_pi2 = 19.7392088f;
    LTMD::Mat3<float> us{};
    us[0][0] = beta[0] / two_pi2;
    us[1][1] = beta[1] / two_pi2;
    us[2][2] = beta[2] / two_pi2;
    us[0][1] = us[1][0] = beta[3] / two_pi2;
    us[0][2] = us[2][0] = beta[4] / two_pi2;
    us[1][2] = us[2][1] = beta[5] / two_pi2;

    // U_C = A U* A^T (International Tables Vol. C, 8.7.1).
    LTMD::Mat3<float> au{}, uc{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k) au[i][j] += A[i][k] * us[k][j];
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k) uc[i][j] += au[i][k] * A[j][k];

    LTMD::Vec3<float> lambda{};
    LTMD::Mat3<float> vectors{};
    LTMD_Vector_Geometry::Eigen_Symmetric_3x3_Jacobi(uc, lambda, vectors);
    for (float& l : lambda) l *= 1.0e-4f;

    const int u = Listing_Unit;
    runtime::Write_Line(u, "");
    runtime::Write_Line(u, "    U-Eigen Value (A**2) ----      Eigen vector(Orth. syst.)");
    for (std::size_t k = 0; k < 3; ++k)
        runtime::Write(u, "(5X,F10.5,A,3(1X,F10.5))", lambda[k], "          ----", vectors[0][k], vectors[1][k],
                       vectors[2][k]);

    const float uequiv = (lambda[0] + lambda[1] + lambda[2]) / 3.0f;
    bool non_positive = false;
    for (float& l : lambda) {
        if (l < 0.0f) {
            runtime::Write_Line(u, "");
            runtime::Write_Line(u, "   -> Matrix U non-positive definite! ");
            non_positive = true;
        } else {
            l = std::sqrt(l);
        }
    }
    runtime::Write_Line(u, "");
    runtime::Write(u, "(A,F8.4)", "    Isotropic temperature factor Uequiv(A**2): ", uequiv);
    runtime::Write(u, "(A,F8.4)", "    Isotropic temperature factor Bequiv(A**2): ", 78.9568352f * uequiv);
    runtime::Write_Line(u, "");
    if (non_positive) return;

    // Angles of each principal axis with the cell axes a, b, c.
    runtime::Write_Line(u, "     R.M.S. in ANGSTROMS ------       Angles with A, B, C");
    for (std::size_t k = 0; k < 3; ++k) {
        std::array<float, 3> angle{};
        for (std::size_t j = 0; j < 3; ++j) {
            const float length = cell.Lengths[j];
            float c = 0.0f;
            for (std::size_t i = 0; i < 3; ++i) c += (length != 0.0f ? A[i][j] / length : 0.0f) * vectors[i][k];
            if (c > 1.0f) c = 1.0f;
            if (c < -1.0f) c = -1.0f;
            angle[j] = LTMD_Numerics::Arccos_Deg_Single(c);
        }
        runtime::Write(u, "(5X,F10.5,A,3(1X,F10.3))", lambda[k], "          ----", angle);
    }
    runtime::Write_Line(u, " ");
}

}  // namespace Refinement_Output
