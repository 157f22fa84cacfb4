#include "calculator/geometry/matrix_tools.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "calculator/keywords/matrix_arguments.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/arrays.hpp"
#include "library/maths/vector_jacobi.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

// Asks for matrix `number` until a line gives nine elements (row by row, separated by blanks,
// tabs or commas; elements after the ninth are ignored). Each element is read whole, a fraction
// as its value ("1/2" is 0.5); a line with an element that is no finite number is asked again.
// False when the input ends first.
bool Read_Matrix(int number, LTMD::Mat3<float>& matrix) {
    const std::string prompt = "  > Enter matrix #" + std::to_string(number) + " components (m11 m12 m13 ... m33):  ";
    const std::string bad = "  ... bad input for matrix #" + std::to_string(number) + " !!! ";
    for (;;) {
        WRITE_INFO("");
        WRITE_INFO(prompt);
        std::string line;
        if (!READ_INPUT_LINE(line)) return false;
        std::replace_if(line.begin(), line.end(), [](char c) { return c == ',' || c == '\t'; }, ' ');
        if (GET_MATRIX_COORD(line, matrix)) return true;
        WRITE_INFO("");
        WRITE_INFO(bad);
    }
}

void Write_Matrix(const char* title, const LTMD::Mat3<float>& matrix) {
    WRITE_INFO(title);
    for (const auto& row : matrix) WRITE_INFO(runtime::Format("(10X,3F9.4)", row));
}

}  // namespace

void MULTI_MATRIX() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "multi_matrix");
    LTMD::Mat3<float> m1{}, m2{}, product{};
    if (!Read_Matrix(1, m1) || !Read_Matrix(2, m2)) return;
    WRITE_INFO("");
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (std::size_t k = 0; k < 3; ++k) sum += m1[i][k] * m2[k][j];
            product[i][j] = sum;
        }
    Write_Matrix("  . matrix 1:", m1);
    WRITE_INFO("");
    Write_Matrix("  . matrix 2:", m2);
    WRITE_INFO("");
    Write_Matrix("  . matrix 1 * matrix 2:", product);
    WRITE_INFO("");
}

void DIAG_MATRICE() {
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "diag_matrice");
    const LTMD::Mat3<float> work = Shared_State().KEYWORD_FLAGS.MAT;
    // The Jacobi rotations diagonalise a symmetric matrix: on any other (a transformation
    // matrix such as a, b rotated by 45 degrees) they would give the eigenvalues of another one.
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = i + 1; j < 3; ++j)
            if (std::fabs(work[i][j] - work[j][i]) > 1.0e-5f * std::max({1.0f, std::fabs(work[i][j]), std::fabs(work[j][i])})) {
                WRITE_INFO_FRAMED("  ! The matrix is not symmetric: DIAG gives the eigenvalues of symmetric matrices only !");
                return;
            }
    LTMD::Vec3<float> rms{};
    LTMD::Mat3<float> eigen{};
    LTMD_Vector_Geometry::Eigen_Symmetric_3x3_Jacobi(work, rms, eigen);
    WRITE_INFO("      Eigen Value        ----      Eigen vector             ");
    for (std::size_t k = 0; k < 3; ++k)
        WRITE_INFO(runtime::Format("(5X,F10.5,A,3(1X,F10.5))", rms[k], "          ----", eigen[0][k], eigen[1][k],
                                   eigen[2][k]));
    WRITE_INFO("");
}

}  // namespace Calculator
