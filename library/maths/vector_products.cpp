// Cross, triple and tensor products, determinants, skew matrices and 3x3 inverses.
#include <cmath>
#include <limits>

#include "library/maths/vector_products.hpp"
#include "library/maths/vector_state.hpp"

namespace LTMD_Vector_Geometry {

namespace {

// One formula serves all five element kinds. The result is a new vector, so a caller may assign it
// back to u or v. For example (1, 0, 0) x (0, 1, 0) gives (0, 0, 1).
template <class T> Vec3<T> cross(const Vec3<T>& u, const Vec3<T>& v) {
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

// For v = (1, 2, 3) the rows are (0, 3, -2), (-3, 0, 1) and (2, -1, 0); applied to w = (1, 0, 0)
// they give (0, -3, 2), which is w x v. The transposed matrix would give v x w instead.
template <class T> Mat3<T> skew(const Vec3<T>& v) {
    const T zero{};
    return {{{zero, v[2], -v[1]}, {-v[2], zero, v[0]}, {v[1], -v[0], zero}}};
}

// Row i is v scaled by u[i]: u = (1, 2, 3) and v = (4, 5, 6) give (8, 10, 12) as the second row.
template <class T> Mat3<T> tensor(const Vec3<T>& u, const Vec3<T>& v) {
    Mat3<T> t{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t[i][j] = u[i] * v[j];
    return t;
}

// Adjugate (transposed cofactors) and the determinant expanded along the first row.
template <class T> Mat3<T> adjugate(const Mat3<T>& a, T& det) {
    Mat3<T> c;  // cofactors C(i,j)
    c[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    c[0][1] = -(a[1][0] * a[2][2] - a[1][2] * a[2][0]);
    c[0][2] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    c[1][0] = -(a[0][1] * a[2][2] - a[0][2] * a[2][1]);
    c[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    c[1][2] = -(a[0][0] * a[2][1] - a[0][1] * a[2][0]);
    c[2][0] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    c[2][1] = -(a[0][0] * a[1][2] - a[0][2] * a[1][0]);
    c[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    // The first row of cofactors is reused for the determinant. For diag(2, 3, 4) det is 24 and
    // the adjugate is diag(12, 8, 6).
    det = a[0][0] * c[0][0] + a[0][1] * c[0][1] + a[0][2] * c[0][2];
    Mat3<T> adj;
    // The swapped indices do the transposing: the cofactor of a[0][1] goes to adj[1][0]. Without
    // the swap, a times adj would not be det times the identity.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) adj[i][j] = c[j][i];
    return adj;
}

template <class T> Mat3<T> inverse(const Mat3<T>& a) {
    T det;
    Mat3<T> adj = adjugate(a, det);
    // The negated comparison also catches a NaN determinant. The limit is absolute, so the outcome
    // depends on the scale of a: in single precision diag(1e-13, 1e-13, 1e-13) has a determinant
    // near 1e-39, below the limit near 1.18e-38, and gives the zero matrix.
    if (!(std::abs(det) > std::numeric_limits<T>::min())) return Mat3<T>{};
    for (auto& row : adj)
        for (T& x : row) x /= det;
    return adj;
}

}  // namespace

Vec3<int> Vector_Cross_Product_Integer(const Vec3<int>& u, const Vec3<int>& v) { return cross(u, v); }
Vec3<float> Vector_Cross_Product_Real(const Vec3<float>& u, const Vec3<float>& v) { return cross(u, v); }
Vec3<double> Vector_Cross_Product_Double(const Vec3<double>& u, const Vec3<double>& v) { return cross(u, v); }
Vec3<Complex_sp> Vector_Cross_Product_Complex(const Vec3<Complex_sp>& u, const Vec3<Complex_sp>& v) {
    return cross(u, v);
}
Vec3<Complex_dp> Vector_Cross_Product_Complex_Double(const Vec3<Complex_dp>& u, const Vec3<Complex_dp>& v) {
    return cross(u, v);
}

namespace {
// Equals the determinant of the matrix with rows a, b and c, so swapping two arguments flips the
// sign and coplanar integer vectors give 0.
template <class T> T triple(const Vec3<T>& a, const Vec3<T>& b, const Vec3<T>& c) {
    return a[0] * (b[1] * c[2] - c[1] * b[2]) + a[1] * (b[2] * c[0] - c[2] * b[0]) +
           a[2] * (b[0] * c[1] - c[0] * b[1]);
}
}  // namespace

int Scalar_Triple_Product_Integer(const Vec3<int>& a, const Vec3<int>& b, const Vec3<int>& c) {
    return triple(a, b, c);
}
float Scalar_Triple_Product_Real(const Vec3<float>& a, const Vec3<float>& b, const Vec3<float>& c) {
    return triple(a, b, c);
}

int Determinant_3x3_Integer(const Mat3<int>& a) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

Mat3<int> Adjugate_3x3_Integer(const Mat3<int>& a) {
    // The template has to store the determinant somewhere; it is dropped here.
    int det = 0;
    return adjugate(a, det);
}

float Determinant_3x3_Real(const Mat3<float>& a) {
    const float c11 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c21 = -(a[0][1] * a[2][2] - a[0][2] * a[2][1]);
    const float c31 = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    // The brackets fix the order of the additions and so the rounding; the three-point case of
    // Centroid_Of_Points compares this value with a threshold.
    return a[0][0] * c11 + (a[1][0] * c21 + a[2][0] * c31);
}

Mat3<int> Skew_Matrix_Integer(const Vec3<int>& v) { return skew(v); }
Mat3<float> Skew_Matrix_Real(const Vec3<float>& v) { return skew(v); }
Mat3<double> Skew_Matrix_Double(const Vec3<double>& v) { return skew(v); }
Mat3<Complex_sp> Skew_Matrix_Complex(const Vec3<Complex_sp>& v) { return skew(v); }
Mat3<Complex_dp> Skew_Matrix_Complex_Double(const Vec3<Complex_dp>& v) { return skew(v); }

Mat3<int> Tensor_Product_Integer(const Vec3<int>& u, const Vec3<int>& v) { return tensor(u, v); }
Mat3<float> Tensor_Product_Real(const Vec3<float>& u, const Vec3<float>& v) { return tensor(u, v); }
Mat3<double> Tensor_Product_Double(const Vec3<double>& u, const Vec3<double>& v) { return tensor(u, v); }
Mat3<Complex_sp> Tensor_Product_Complex(const Vec3<Complex_sp>& u, const Vec3<Complex_sp>& v) {
    return tensor(u, v);
}
Mat3<Complex_dp> Tensor_Product_Complex_Double(const Vec3<Complex_dp>& u, const Vec3<Complex_dp>& v) {
    return tensor(u, v);
}

Mat3<float> Inverse_Matrix_3x3_Real(const Mat3<float>& a) { return inverse(a); }
Mat3<double> Inverse_Matrix_3x3_Double(const Mat3<double>& a) { return inverse(a); }

float Transformed_Vector_Length(const Mat3<float>& a, const Vec3<float>& v) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float w = a[i][0] * v[0] + a[i][1] * v[1] + a[i][2] * v[2];
        sum += w * w;
    }
    return std::sqrt(sum);
}

void Invert_Matrix_3x3_Checked(const Mat3<float>& a, Mat3<float>& ainv, int& ifail) {
    ifail = 0;
    Clear_Vector_Geometry_Error();
    // In double precision, so that the determinant of elements of any single-precision size
    // neither overflows nor underflows.
    Mat3<double> ad;
    bool finite = true;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The whole of a is copied before ainv is written, so both arguments may be the same
            // matrix.
            ad[i][j] = a[i][j];
            finite = finite && std::isfinite(ad[i][j]);
        }
    double det;
    const Mat3<double> adj = adjugate(ad, det);
    // The adjugate is stored before the checks, so both failure returns below leave it in ainv.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ainv[i][j] = static_cast<float>(adj[i][j]);
    if (!finite) {
        ifail = 1;
        Set_Vector_Geometry_Error("Matrix with a non-finite element: inversion imposible");
        return;
    }
    // Singular when the determinant is negligible against the product of the row lengths (the
    // volume the rows would span if they were orthogonal): that ratio does not change when the
    // matrix is scaled, and rows that are dependent to the rounding of single-precision
    // elements give a ratio of that order.
    double volume = 1.0;
    // diag(2, 3, 4) gives volume 24 and det 24, a ratio of 1. Rows (1, 0, 0), (1, 1e-7, 0), (0, 0,
    // 1) give a ratio near 1e-7 and count as singular.
    for (const auto& row : ad) volume *= std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
    // The strict comparison makes a zero row singular, since 0 > 0 is false.
    bool singular = !(std::abs(det) > 1.0e-6 * volume);
    // The quotients go to a separate matrix, so that one out of range halfway through does not
    // leave ainv partly overwritten.
    Mat3<float> inv;
    for (int i = 0; i < 3 && !singular; ++i)
        for (int j = 0; j < 3 && !singular; ++j) {
            inv[i][j] = static_cast<float>(adj[i][j] / det);
            singular = !std::isfinite(inv[i][j]);  // an inverse beyond the single-precision range
        }
    if (singular) {
        ifail = 1;
        Set_Vector_Geometry_Error("Singular Matrix: inversion imposible");
        return;
    }
    ainv = inv;
}

}  // namespace LTMD_Vector_Geometry
