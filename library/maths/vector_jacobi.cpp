// Cyclic Jacobi diagonalisation of a real symmetric 3x3 matrix
// (Golub & Van Loan, Matrix Computations, 3rd ed., section 8.4), with reflections in place
// of rotations and a convergence test on the growth of the squared diagonal.
#include <cmath>

#include "library/maths/vector_jacobi.hpp"
#include "library/maths/vector_state.hpp"

namespace LTMD_Vector_Geometry {

using LTMD::Mat3;
using LTMD::Vec3;

namespace {

constexpr int max_sweeps = 50;
constexpr float small = 1.0e-7f;

// The work matrix keeps only its upper triangle; upper(i, j) reads or writes either half.
struct Upper {
    Mat3<float> m{};
    float& operator()(int i, int j) { return i <= j ? m[i][j] : m[j][i]; }
};

float diagonal_square_sum(Upper& a) { return a(0, 0) * a(0, 0) + a(1, 1) * a(1, 1) + a(2, 2) * a(2, 2); }

}  // namespace

void Eigen_Symmetric_3x3_Jacobi(const Mat3<float>& a, Vec3<float>& eigenvalues, Mat3<float>& eigenvectors) {
    Clear_Vector_Geometry_Error();
    Upper w;
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j) w.m[i][j] = a[i][j];
    Mat3<float> v{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    float s_old = diagonal_square_sum(w);

    // The tests for equal diagonal elements and for a vanishing off-diagonal element use
    // 1e-7 for matrices whose largest element is 1 or more, and 1e-7 times that element for
    // smaller ones: a fixed 1e-7 would take every element of a matrix of order 1e-7 (or less)
    // for zero and leave it undiagonalised without any report.
    float largest = 0.0f;
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j) largest = std::fmax(largest, std::abs(w.m[i][j]));
    const float tiny = largest < 1.0f ? small * largest : small;

    const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    bool converged = false;
    for (int sweep = 0; sweep < max_sweeps && !converged; ++sweep) {
        for (const auto& pq : pairs) {
            const int p = pq[0], q = pq[1];
            const float d = w(p, p) - w(q, q);
            float c, s;
            if (std::abs(d) <= tiny) {
                // Equal diagonal elements: a 45-degree step, taken even when w(p,q) is zero.
                c = s = 0.70710677f;
            } else if (std::abs(w(p, q)) <= tiny) {
                w(p, q) = 0.0f;
                continue;
            } else {
                const float t = 2.0f * w(p, q) * std::abs(d) / d;
                const float r = std::sqrt(d * d + t * t);
                c = std::sqrt(0.5f * (std::abs(d) / r + 1.0f));
                s = t / (2.0f * r * c);
            }
            // w becomes J w J with the symmetric reflection J (J(p,p) = c, J(p,q) = J(q,p) = s,
            // J(q,q) = -c); v becomes v J.
            const int m = 3 - p - q;
            const float amp = w(m, p), amq = w(m, q);
            w(m, p) = c * amp + s * amq;
            w(m, q) = s * amp - c * amq;
            const float app = w(p, p), aqq = w(q, q), apq = w(p, q);
            w(p, p) = c * c * app + 2.0f * c * s * apq + s * s * aqq;
            w(q, q) = s * s * app - 2.0f * c * s * apq + c * c * aqq;
            w(p, q) = 0.0f;
            for (int i = 0; i < 3; ++i) {
                const float vip = v[i][p], viq = v[i][q];
                v[i][p] = c * vip + s * viq;
                v[i][q] = s * vip - c * viq;
            }
        }
        const float s_new = diagonal_square_sum(w);
        // Written out for s_new = 0: 1 - s_old/0 is -infinity (converged) unless s_old is 0
        // too, when 0/0 never passes and a zero diagonal runs through all sweeps.
        if (s_new == 0.0f)
            converged = s_old != 0.0f;
        else
            converged = 1.0f - s_old / s_new <= small;
        s_old = s_new;
    }
    eigenvalues = {w(0, 0), w(1, 1), w(2, 2)};
    eigenvectors = v;
    if (!converged) Set_Vector_Geometry_Error(" Convergence not reached in diagonalization ");
}

}  // namespace LTMD_Vector_Geometry
