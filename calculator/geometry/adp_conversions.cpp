/*
 * Converts typed displacement parameters between their conventions and prints the results; nothing
 * is returned. The isotropic routine applies one factor per value. The anisotropic one first
 * brings the typed set to Beta, whatever its form, and derives the rest from that: a Cartesian U
 * matrix for the eigenvalues and axes, and the B and U tensors for the closing table. Both read
 * the keyword flags and values from the shared state, so the THERM input must have been stored
 * before.
 */
#include "calculator/geometry/adp_conversions.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/cell_object.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/crystal/unit_cell_conversions.hpp"
#include "library/maths/arrays.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/vector_jacobi.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Unit_Cell::Tensor6;

// 8 pi squared, from B = 8 pi2 U.
constexpr float Eight_Pi2 = 78.95684f;
constexpr float Pi = 3.1415927f;
constexpr float Pi2 = 9.869605f;
constexpr float Tensor_Scale = 10000.0f;  // the tensor is diagonalised in units of 1E-4 A2

void Write_Tensor(const char* label, const Tensor6& values) {
    WRITE_INFO(runtime::Format("(A,6F10.5)", label, values));
}

// Index of the middle value from the indices (0-based) of the largest and the smallest.
std::size_t Middle_Index(std::size_t largest, std::size_t smallest) {
    // When all three values are equal, both arguments are 0 and the result is 1, which is still a
    // valid index.
    switch (largest) {
        case 0: return smallest == 1 ? 2 : 1;
        case 1: return smallest == 0 ? 2 : 0;
        default: return smallest == 1 ? 0 : 1;
    }
}

}  // namespace

void CALC_THERM_ISO() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "calc_therm_iso");
    const Keyword_Flags& k = Shared_State().KEYWORD_FLAGS;
    WRITE_INFO("");
    WRITE_INFO("   >> ISOTROPIC THERMAL PARAMETERS CONVERSION:");
    WRITE_INFO("");
    if (!k.THERM_BISO && !k.THERM_UISO) return;
    WRITE_INFO(k.THERM_BISO ? "       Biso       Uiso" : "       Uiso       Biso");
    const int count = std::min(k.NB_THERM_VALUES, int(k.THERM_VALUES.size()));
    for (int i = 0; i < count; ++i) {
        const float v = k.THERM_VALUES[std::size_t(i)];
        // Biso wins if both flags are set. Example: Biso 1.0 gives 1 / 78.95684, printed as
        // 0.0127.
        const float converted = k.THERM_BISO ? v / Eight_Pi2 : v * Eight_Pi2;
        WRITE_INFO(runtime::Format("(5X,F8.4,5X,F8.4)", v, converted));
    }
}

void CALC_THERM_ANISO() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "calc_therm_aniso");
    const Keyword_Flags& k = Shared_State().KEYWORD_FLAGS;
    // Has to run before the cell is read below: the orthogonalisation matrix and the axis lengths
    // come from this object.
    CREATE_CELL_OBJECT();
    const LTMD_Unit_Cell::Cell_Type& cell = Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL;
    const LTMD::Mat3<float>& l = cell.Cr_Orth_cel;
    WRITE_INFO("");
    WRITE_INFO("   >> ANISOTROPIC THERMAL PARAMETERS CONVERSION:");
    WRITE_INFO("");

    // The set in the order 11, 22, 33, 12, 13, 23, then as Beta.
    Tensor6 xij{};
    for (std::size_t i = 0; i < 6; ++i) xij[i] = k.THERM_VALUES[i];
    // SHELX order is 11, 22, 33, 23, 13, 12, so the fourth and sixth values change places while 13
    // keeps its position.
    if (k.KEYWORD_THERM_SHELX) {
        xij[3] = k.THERM_VALUES[5];
        xij[5] = k.THERM_VALUES[3];
    }
    // With neither flag set the values are taken as Beta already.
    if (k.THERM_UIJ)
        xij = LTMD_Unit_Cell::Beta_From_U(xij, cell);
    else if (k.THERM_BIJ)
        xij = LTMD_Unit_Cell::Beta_From_B(xij, cell);

    // U in Cartesian axes, in 1E-4 A2: L (Beta / (2 pi2)) L-transpose.
    LTMD::Mat3<float> beta{};
    beta[0][0] = xij[0];
    beta[1][1] = xij[1];
    beta[2][2] = xij[2];
    beta[0][1] = beta[1][0] = xij[3];
    beta[0][2] = beta[2][0] = xij[4];
    beta[1][2] = beta[2][1] = xij[5];
    // Only the matrix copy is scaled; xij stays plain Beta for the closing table. Example: a = 10
    // along x and Beta11 = 0.00197392 scale to 1.0 here, and the products with L make it 100, that
    // is U = 0.01 A2.
    for (auto& row : beta)
        for (float& v : row) v = v * Tensor_Scale * 0.5f / Pi / Pi;
    LTMD::Mat3<float> unit_axes{};  // row i: the unit vector of cell axis i
    // The columns of L are the cell axes in Cartesian components, hence the swapped indices and
    // the division by the axis length.
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) unit_axes[i][j] = l[j][i] / cell.Lengths[i];
    LTMD::Mat3<float> lb{}, u_cart{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (std::size_t m = 0; m < 3; ++m) sum += l[i][m] * beta[m][j];
            lb[i][j] = sum;
        }
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (std::size_t m = 0; m < 3; ++m) sum += lb[i][m] * l[j][m];
            u_cart[i][j] = sum;
        }

    LTMD::Vec3<float> rms{};
    LTMD::Mat3<float> eigen{};
    // The eigenvalues land in rms, in 1E-4 A2 for now, and eigenvector i is column i of eigen.
    // They are not assumed to be sorted.
    LTMD_Vector_Geometry::Eigen_Symmetric_3x3_Jacobi(u_cart, rms, eigen);

    WRITE_INFO("     U-Eigen Value (A**2) ----      Eigen vector(Orth. syst.)");
    LTMD::Vec3<float> msd{};  // the eigenvalues in A2
    for (std::size_t i = 0; i < 3; ++i) {
        rms[i] *= 0.0001f;
        msd[i] = rms[i];
        WRITE_INFO(runtime::Format("(5X,F10.5,A,3(1X,F10.5))", rms[i], "          ----", eigen[0][i], eigen[1][i],
                                   eigen[2][i]));
    }
    WRITE_INFO("");
    bool negative = false;
    // From here rms holds displacements in A, except that a negative eigenvalue stays as it is,
    // since it has no real root.
    for (std::size_t i = 0; i < 3; ++i) {
        if (rms[i] >= 0.0f) {
            rms[i] = std::sqrt(rms[i]);
        } else {
            negative = true;
            WRITE_INFO("   -> Matrix U non-positive definite!");
            WRITE_INFO("");
        }
    }

    // Searching rms ranks the eigenvalues correctly even in the mixed case: the square root
    // preserves order and negative entries stay below the others.
    std::size_t largest = 0, smallest = 0;
    for (std::size_t i = 1; i < 3; ++i) {
        if (rms[i] > rms[largest]) largest = i;
        if (rms[i] < rms[smallest]) smallest = i;
    }
    const std::size_t middle = Middle_Index(largest, smallest);
    WRITE_INFO("     Principal mean square atomic displacements U");
    WRITE_INFO(runtime::Format("(5X,3F10.5)", msd[largest], msd[middle], msd[smallest]));
    WRITE_INFO("");

    // One negative eigenvalue suppresses the whole table. The rows keep the order of the
    // eigenvalue list above, not the sorted order of the principal values.
    if (!negative) {
        WRITE_INFO("     R.M.S. in ANGSTROMS ------       Angles with A, B, C");
        for (std::size_t e = 0; e < 3; ++e) {
            LTMD::Vec3<float> angles{};
            for (std::size_t i = 0; i < 3; ++i) {
                float c = 0.0f;
                for (std::size_t m = 0; m < 3; ++m) c += unit_axes[i][m] * eigen[m][e];
                // Rounding can push the cosine of two nearly parallel unit vectors just past 1,
                // where the arc cosine is undefined.
                if (std::fabs(c) > 1.0f) c = c >= 0.0f ? 1.0f : -1.0f;
                angles[i] = LTMD_Numerics::Arccos_Deg_Single(c);
            }
            WRITE_INFO(runtime::Format("(5X,F10.5,A,3(1X,F10.3))", rms[e], "          ----", angles));
        }
        WRITE_INFO("");
    }

    WRITE_INFO("                        11        22        33        12        13        23");
    WRITE_INFO("");
    Write_Tensor("   >> Beta_ij:     ", xij);
    Write_Tensor("   >> B_ij (A2):   ", LTMD_Unit_Cell::B_From_Beta(xij, cell));
    const Tensor6 u = LTMD_Unit_Cell::U_From_Beta(xij, cell);
    Write_Tensor("   >> U_ij (A2):   ", u);
    const float ueq = LTMD_Unit_Cell::Equivalent_Isotropic_U(cell, u);
    WRITE_INFO(runtime::Format("(A,F10.5)", "   >> Ueq  (A2):   ", ueq));
    // The same 8 pi2 factor: Ueq 0.05 gives Beq 3.94784.
    WRITE_INFO(runtime::Format("(A,F10.5)", "   >> Beq  (A2):   ", ueq * 8.0f * Pi2));
}

}  // namespace Calculator
