// 3-vectors and 3x3 matrices: products, determinants, inverses.
#pragma once

#include "library/maths/arrays.hpp"

namespace LTMD_Vector_Geometry {

using LTMD::Complex_dp;
using LTMD::Complex_sp;
using LTMD::Mat3;
using LTMD::Vec3;

// u x v; complex kinds multiply without conjugation.
Vec3<int> Vector_Cross_Product_Integer(const Vec3<int>& u, const Vec3<int>& v);
Vec3<float> Vector_Cross_Product_Real(const Vec3<float>& u, const Vec3<float>& v);
Vec3<double> Vector_Cross_Product_Double(const Vec3<double>& u, const Vec3<double>& v);
Vec3<Complex_sp> Vector_Cross_Product_Complex(const Vec3<Complex_sp>& u, const Vec3<Complex_sp>& v);
Vec3<Complex_dp> Vector_Cross_Product_Complex_Double(const Vec3<Complex_dp>& u, const Vec3<Complex_dp>& v);

// a . (b x c)
int Scalar_Triple_Product_Integer(const Vec3<int>& a, const Vec3<int>& b, const Vec3<int>& c);
float Scalar_Triple_Product_Real(const Vec3<float>& a, const Vec3<float>& b, const Vec3<float>& c);

// Exact integer determinant (expansion along the first row): the one integer determinant of
// the library.
int Determinant_3x3_Integer(const Mat3<int>& a);
// The adjugate (transposed cofactors): A adj(A) = det(A) I, exact.
Mat3<int> Adjugate_3x3_Integer(const Mat3<int>& a);
// Real determinant, expanded along the first column.
float Determinant_3x3_Real(const Mat3<float>& a);

// The matrix M with M w = w x v: M(1,2) = v3, M(1,3) = -v2, M(2,3) = v1, antisymmetric.
Mat3<int> Skew_Matrix_Integer(const Vec3<int>& v);
Mat3<float> Skew_Matrix_Real(const Vec3<float>& v);
Mat3<double> Skew_Matrix_Double(const Vec3<double>& v);
Mat3<Complex_sp> Skew_Matrix_Complex(const Vec3<Complex_sp>& v);
Mat3<Complex_dp> Skew_Matrix_Complex_Double(const Vec3<Complex_dp>& v);

// T(i,j) = u(i) v(j), no conjugation.
Mat3<int> Tensor_Product_Integer(const Vec3<int>& u, const Vec3<int>& v);
Mat3<float> Tensor_Product_Real(const Vec3<float>& u, const Vec3<float>& v);
Mat3<double> Tensor_Product_Double(const Vec3<double>& u, const Vec3<double>& v);
Mat3<Complex_sp> Tensor_Product_Complex(const Vec3<Complex_sp>& u, const Vec3<Complex_sp>& v);
Mat3<Complex_dp> Tensor_Product_Complex_Double(const Vec3<Complex_dp>& u, const Vec3<Complex_dp>& v);

// Adjugate over determinant; the zero matrix when |det| is not above the smallest positive
// normal number of the kind. The error pair is not touched.
Mat3<float> Inverse_Matrix_3x3_Real(const Mat3<float>& a);
Mat3<double> Inverse_Matrix_3x3_Double(const Mat3<double>& a);

// Euclidean length of A v, the square root taken in single precision.
float Transformed_Vector_Length(const Mat3<float>& a, const Vec3<float>& v);

// Clears the error pair, then inverts a (in double precision, rounded to single). When a has
// a non-finite element, when |det| is not above 1e-6 times the product of the row lengths
// (whatever the matrix's scale), or when the inverse lies beyond the single-precision range,
// ainv receives the adjugate itself (not divided), ifail becomes 1 and the error pair is set;
// otherwise ifail is 0.
void Invert_Matrix_3x3_Checked(const Mat3<float>& a, Mat3<float>& ainv, int& ifail);

}  // namespace LTMD_Vector_Geometry
