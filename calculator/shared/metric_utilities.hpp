// Single-precision cell metrics, 3x3 matrix algebra and setting-text coefficients for the
// calculator's geometry, absorption and transformation handlers. Nothing here prints.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "library/maths/arrays.hpp"

namespace Calculator {

using LTMD::Mat3;
using LTMD::Vec3;

// Why six cell parameters (a, b, c in angstrom, alpha, beta, gamma in degrees) make no cell, empty
// when they make one: a length that is not a finite number above 0, an angle that is not strictly
// between 0 and 180 degrees, or axes that span no volume (V / abc below 1e-6, whatever the size
// of the cell). Angles that add up to more than 360 degrees and whose supplements make a cell are
// a cell: the cell computation takes the supplements and says so.
std::string Cell_Refusal(const std::array<float, 6>& p);
// The same test applied to the whole cell computation: the smallest V / abc of a cell.
inline constexpr float Min_Cell_Volume_Ratio = 1.0e-6f;

// exp(-mu x): the transmission of a path of length x through a medium of absorption mu.
float TRANSMISSION(float MU, float X);

// The orthogonalisation matrix of a cell (lengths in angstrom, angles in degrees): its columns
// are a, b, c in a Cartesian frame with Z along c and Y in the bc-plane, so that it turns
// fractional coordinates into angstrom.
void ORTHOG(const Vec3<float>& CELL_LENGTHS, const Vec3<float>& CELL_ANGLES, Mat3<float>& MATRIX);
// The direct metric tensor: E(i,i) = length i squared, E(1,2) = a b cos gamma and so on.
void METRIC(const Vec3<float>& A, const Vec3<float>& ANGLES, Mat3<float>& E);
// B = the inverse of M with IFAIL = 0; when |det M| < 1.0e-8, IFAIL = 1 and B is left as it was.
void MATINV(const Mat3<float>& M, Mat3<float>& B, int& IFAIL);
// C = |A B|: with the matrix of ORTHOG, the length in angstrom of a fractional vector.
void LENGTH(const Mat3<float>& A, const Vec3<float>& B, float& C);
// V = A B.
void MATVEC(const Mat3<float>& A, const Vec3<float>& B, Vec3<float>& V);
// C = A . B.
void SCALPR(const Vec3<float>& A, const Vec3<float>& B, float& C);

// C(i,j) = (-1)^(i+j) times the minor of M(i,j).
void GET_MATRIX_COMPLEMENTS_ALGEBRIQUES_33(const Mat3<float>& M, Mat3<float>& C);
void GET_MATRIX_TRANSPOSEE_33(const Mat3<float>& M, Mat3<float>& T);
// The determinant expanded along the first row.
float MATRIX_DETERMINANT_33(const Mat3<float>& M);
// The matrix times the vector (the vector comes first among the arguments).
Vec3<float> MV_PRODUCT(const Vec3<float>& VI, const Mat3<float>& M);
Mat3<float> MATMUL_33(const Mat3<float>& A, const Mat3<float>& B);

// The coefficients of the old axes a, b, c in a new axis written as their sum ("A+B", "-A+B",
// "2C", "1/2A+1/2B", "A/2+B/2", "0.5A-C/3"; any case, blanks ignored): false, and `row` left as
// it was, for a text that does not read whole (a term without an old axis or with something
// else, a letter named twice, a factor that is no finite number).
bool Read_Axis_Setting(std::string_view text, Vec3<float>& row);

// The coefficient of the old axis INPUT_CAR ("A", "B" or "C"; only its first character
// counts) in the new axis INPUT_STRING ("A+B", "-A+B", "2C", "A-2C", "1/2A", ...), written into
// MATRICE at row ROW (1 to 3) and the column of the letter; no other element changes.
// Only the first occurrence of the letter counts (exact case). Its coefficient is 0 when the
// letter is absent; otherwise the factor written just before it (digits, a decimal point or a
// fraction p/q; 1 when there is none), negative when a "-" stands before the factor, and
// divided by a divisor written after it when the whole text reads (Read_Axis_Setting). A factor
// that cannot be read (a zero denominator, two slashes) gives 0. A row outside 1 to 3 or a
// letter other than A, B, C changes nothing.
void GET_MAT_FROM_SETTING(std::string_view INPUT_STRING, int ROW, std::string_view INPUT_CAR,
                          Mat3<float>& MATRICE);

}  // namespace Calculator
