// Cell metrics, 3x3 algebra and setting-text coefficients of the calculator.
#include "calculator/shared/metric_utilities.hpp"

#include <cmath>
#include <string>

#include "library/crystal/unit_cell_conversions.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/text_parsers.hpp"
#include "library/maths/vector_products.hpp"

namespace Calculator {

float TRANSMISSION(float MU, float X) { return std::exp(-MU * X); }

void ORTHOG(const Vec3<float>& CELL_LENGTHS, const Vec3<float>& CELL_ANGLES, Mat3<float>& MATRIX) {
    // Frame "C": z along c, y in the bc-plane; cos(gamma*) from the direct angles.
    LTMD_Unit_Cell::Set_Cr_Orth_Matrix(CELL_LENGTHS, CELL_ANGLES, MATRIX, "C");
}

void METRIC(const Vec3<float>& A, const Vec3<float>& ANGLES, Mat3<float>& E) {
    E = LTMD_Unit_Cell::Metric_Tensor_From_Cell(A, ANGLES);
}

void MATINV(const Mat3<float>& M, Mat3<float>& B, int& IFAIL) {
    IFAIL = 0;
    // The library inverse divides the adjugate by this same first-row determinant.
    const float det = MATRIX_DETERMINANT_33(M);
    if (std::abs(det) < 1.0e-8f) {
        IFAIL = 1;
        return;
    }
    B = LTMD_Vector_Geometry::Inverse_Matrix_3x3_Real(M);
}

void LENGTH(const Mat3<float>& A, const Vec3<float>& B, float& C) {
    C = LTMD_Vector_Geometry::Transformed_Vector_Length(A, B);
}

void MATVEC(const Mat3<float>& A, const Vec3<float>& B, Vec3<float>& V) { V = MV_PRODUCT(B, A); }

void SCALPR(const Vec3<float>& A, const Vec3<float>& B, float& C) { C = A[0] * B[0] + A[1] * B[1] + A[2] * B[2]; }

void GET_MATRIX_COMPLEMENTS_ALGEBRIQUES_33(const Mat3<float>& M, Mat3<float>& C) {
    // The cofactors of row i are the cross product of the two other rows, taken cyclically.
    using LTMD_Vector_Geometry::Vector_Cross_Product_Real;
    const Mat3<float> c = {Vector_Cross_Product_Real(M[1], M[2]), Vector_Cross_Product_Real(M[2], M[0]),
                           Vector_Cross_Product_Real(M[0], M[1])};
    C = c;  // M and C may be the same matrix
}

void GET_MATRIX_TRANSPOSEE_33(const Mat3<float>& M, Mat3<float>& T) {
    Mat3<float> t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t[i][j] = M[j][i];
    T = t;  // M and T may be the same matrix
}

float MATRIX_DETERMINANT_33(const Mat3<float>& M) {
    // row1 . (row2 x row3) is the expansion along the first row, term for term.
    return LTMD_Vector_Geometry::Scalar_Triple_Product_Real(M[0], M[1], M[2]);
}

Vec3<float> MV_PRODUCT(const Vec3<float>& VI, const Mat3<float>& M) {
    Vec3<float> vo;
    for (int i = 0; i < 3; ++i) vo[i] = M[i][0] * VI[0] + M[i][1] * VI[1] + M[i][2] * VI[2];
    return vo;
}

Mat3<float> MATMUL_33(const Mat3<float>& A, const Mat3<float>& B) {
    Mat3<float> c;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c[i][j] = A[i][0] * B[0][j] + A[i][1] * B[1][j] + A[i][2] * B[2][j];
    return c;
}

void GET_MAT_FROM_SETTING(std::string_view INPUT_STRING, int ROW, std::string_view INPUT_CAR,
                          Mat3<float>& MATRICE) {
    if (ROW < 1 || ROW > 3 || INPUT_CAR.empty()) return;
    const char letter = INPUT_CAR[0];
    if (letter != 'A' && letter != 'B' && letter != 'C') return;
    const int column = letter - 'A';
    float& element = MATRICE[ROW - 1][column];

    const std::size_t at = INPUT_STRING.find(letter);
    if (at == std::string_view::npos) {
        element = 0.0f;
        return;
    }
    // The factor is the run of digits, points and slashes just before the letter, with the
    // sign in front of it; "A", "+A", "-2B", "2C" and "1/2A" read as 1, 1, -2, 2 and 0.5.
    std::size_t start = at;
    while (start > 0) {
        const char c = INPUT_STRING[start - 1];
        if ((c < '0' || c > '9') && c != '.' && c != '/') break;
        --start;
    }
    if (start > 0 && (INPUT_STRING[start - 1] == '+' || INPUT_STRING[start - 1] == '-')) --start;
    float coefficient = 0.0f;
    LTMD_Text_Utilities::Read_Coefficient(INPUT_STRING.substr(start, at - start), coefficient);
    element = coefficient;
}

}  // namespace Calculator
