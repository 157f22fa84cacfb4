// LU factorisation with implicit partial pivoting, inversion, determinants, and Gauss-Jordan
// inversion with full pivoting (Press et al., Numerical Recipes, 2nd ed., sections 2.1, 2.3;
// Golub & Van Loan, Matrix Computations, 3rd ed., 3.4).
#include "library/maths/numerics_lu.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "library/maths/numerics_state.hpp"

namespace LTMD_Numerics {
namespace {

constexpr float Tiny_Pivot = 1.0e-20f;
constexpr float Tiny_Determinant = 1.0e-36f;

// Factorises the square matrix a of order n; p receives the 1-based pivot rows of the steps
// carried out.
void factorise(LTMD::Matrix<float>& a, float& d, bool& singular, std::vector<int>* p) {
    singular = false;
    d = 1.0f;
    const int n = a.rows;
    std::vector<float> scale(std::size_t(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        float big = 0.0f;
        for (int k = 0; k < n; ++k) big = std::max(big, std::fabs(a(i, k)));
        scale[std::size_t(i)] = big;
    }
    for (float s : scale) {
        if (s <= Tiny_Pivot) {
            singular = true;
            return;
        }
    }
    for (float& s : scale) s = 1.0f / s;

    for (int j = 0; j < n; ++j) {
        int r = j;
        float best = scale[std::size_t(j)] * std::fabs(a(j, j));
        for (int k = j + 1; k < n; ++k) {
            const float cand = scale[std::size_t(k)] * std::fabs(a(k, j));
            if (cand > best) {
                best = cand;
                r = k;
            }
        }
        if (r != j) {
            for (int m = 0; m < n; ++m) std::swap(a(r, m), a(j, m));
            d = -d;
            scale[std::size_t(r)] = scale[std::size_t(j)];
        }
        if (p) (*p)[std::size_t(j)] = r + 1;
        if (!(std::fabs(a(j, j)) > Tiny_Pivot)) {  // a NaN pivot fails too
            a(j, j) = Tiny_Pivot;
            singular = true;
            return;
        }
        for (int k = j + 1; k < n; ++k) a(k, j) /= a(j, j);
        for (int k = j + 1; k < n; ++k)
            for (int m = j + 1; m < n; ++m) a(k, m) -= a(k, j) * a(j, m);
    }
}

// sign and magnitude of the product of the diagonal, the magnitude from a sum of logarithms
// so that no partial product overflows or underflows.
float diagonal_product(const LTMD::Matrix<float>& w, float d, float* magnitude) {
    float sign = d, logs = 0.0f;
    for (int i = 0; i < w.rows; ++i) {
        if (w(i, i) < 0.0f) sign = -sign;
        logs += std::log(std::fabs(w(i, i)));
    }
    const float mag = std::exp(logs);
    if (magnitude) *magnitude = mag;
    return sign * mag;
}

// Forward substitution replaying the exchanges (skipping leading zeros), then back
// substitution; b has n = w.rows entries.
void substitute(const LTMD::Matrix<float>& w, const std::vector<int>& p, float* b) {
    const int n = w.rows;
    int ii = -1;  // first non-zero entry met, none yet
    for (int i = 0; i < n; ++i) {
        const int l = p[std::size_t(i)] - 1;
        float t = b[l];
        b[l] = b[i];
        if (ii >= 0) {
            float sum = 0.0f;
            for (int k = ii; k < i; ++k) sum += w(i, k) * b[k];
            t -= sum;
        } else if (t != 0.0f) {
            ii = i;
        }
        b[i] = t;
    }
    for (int i = n - 1; i >= 0; --i) {
        float sum = 0.0f;
        for (int k = i + 1; k < n; ++k) sum += w(i, k) * b[k];
        b[i] = (b[i] - sum) / w(i, i);
    }
}

// A matrix with a NaN or infinite entry has no usable inverse: the elimination would spread
// NaN through every result while each pivot and determinant test still passed.
bool all_finite(const LTMD::Matrix<float>& a) {
    for (int i = 0; i < a.rows; ++i)
        for (int k = 0; k < a.cols; ++k)
            if (!std::isfinite(a(i, k))) return false;
    return true;
}

bool valid_block(int rows, int cols, int n) { return n >= 0 && n <= rows && n <= cols; }

void determinant(const LTMD::Matrix<float>& w0, float& det) {
    LTMD::Matrix<float> w = w0;
    float d;
    bool singular;
    factorise(w, d, singular, nullptr);
    det = singular ? 0.0f : diagonal_product(w, d, nullptr);
}

}  // namespace

void LU_Decomposition(LTMD::Matrix<float>& a, float& d, bool& singular, std::vector<int>* perm) {
    if (a.rows != a.cols) {
        d = 1.0f;
        singular = true;
        return;
    }
    if (perm && int(perm->size()) < a.rows) perm->resize(std::size_t(a.rows), 0);
    if (!all_finite(a)) {  // left as it was, like a matrix with a zero row
        d = 1.0f;
        singular = true;
        return;
    }
    factorise(a, d, singular, perm);
}

void Invert_Matrix_LU(const LTMD::Matrix<float>& a, LTMD::Matrix<float>& ainv, bool& singular,
                      std::vector<int>* perm) {
    LTMD::Matrix<float> w = a;  // copied first: a and ainv may be the same matrix
    const int n = w.rows;
    std::vector<int> p(std::size_t(std::max(n, 0)), 0);
    float d = 1.0f;
    if (w.rows != w.cols || !all_finite(w))
        singular = true;
    else
        factorise(w, d, singular, &p);
    if (perm) *perm = p;
    if (singular) {
        ainv = std::move(w);
        return;
    }
    float magnitude = 0.0f;
    diagonal_product(w, d, &magnitude);
    if (!(magnitude > Tiny_Determinant)) {
        singular = true;
        ainv = std::move(w);
        return;
    }
    ainv = LTMD::Matrix<float>(n, n, 0.0f);
    std::vector<float> col(std::size_t(n), 0.0f);
    for (int j = 0; j < n; ++j) {
        std::fill(col.begin(), col.end(), 0.0f);
        col[std::size_t(j)] = 1.0f;
        substitute(w, p, col.data());
        for (int i = 0; i < n; ++i) ainv(i, j) = col[std::size_t(i)];
    }
}

void Determinant_NxN_Real(const LTMD::Matrix<float>& a, int n, float& det) {
    if (!valid_block(a.rows, a.cols, n)) {
        det = 0.0f;
        Set_Numerics_Error(" Determinant_NxN_Real: Error in dimension of input matrix");
        return;
    }
    LTMD::Matrix<float> w(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) w(i, j) = a(i, j);
    determinant(w, det);
}

void Determinant_NxN_Complex(const LTMD::Matrix<LTMD::Complex_sp>& a, int n, float& det) {
    if (!valid_block(a.rows, a.cols, n)) {
        det = 0.0f;
        Set_Numerics_Error(" Determinant_NxN_Complex: Error in dimension of input matrix");
        return;
    }
    // Real form of A acting on (Re x over Im x); its determinant is |det A|^2.
    LTMD::Matrix<float> m(2 * n, 2 * n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            m(i, j) = a(i, j).real();
            m(n + i, j) = a(i, j).imag();
            m(i, n + j) = -a(i, j).imag();
            m(n + i, n + j) = a(i, j).real();
        }
    determinant(m, det);
}

void LU_Back_Substitution(const LTMD::Matrix<float>& a, const std::vector<int>& perm,
                          std::vector<float>& b) {
    const int n = a.rows;
    if (n < 1) return;
    bool valid = a.cols >= n && int(perm.size()) >= n && int(b.size()) >= n;
    for (int i = 0; valid && i < n; ++i) valid = perm[std::size_t(i)] >= 1 && perm[std::size_t(i)] <= n;
    if (!valid) {
        Set_Numerics_Error(" LU_Back_Substitution: Error in dimension of arguments");
        return;
    }
    substitute(a, perm, b.data());
}

void Invert_Matrix_Full_Pivot(LTMD::Matrix<float>& am, int n) {
    if (n < 1) return;
    if (!valid_block(am.rows, am.cols, n)) {
        Set_Numerics_Error(" Invert_Matrix_Full_Pivot: Error in dimension of input matrix");
        return;
    }
    auto a = [&am](int i, int j) -> float& { return am(i - 1, j - 1); };
    std::vector<int> p(std::size_t(n) + 1), q(std::size_t(n) + 1);  // 1-based
    // A pivot at the rounding level of the block's largest entry means a singular block: the
    // division by it gave infinite or undefined entries without a word. The block is then
    // restored and the error pair set.
    std::vector<float> kept;
    kept.reserve(std::size_t(n) * std::size_t(n));
    float largest = 0.0f;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= n; ++j) {
            kept.push_back(a(i, j));
            largest = std::max(largest, std::fabs(a(i, j)));
        }
    const float negligible = float(n) * std::numeric_limits<float>::epsilon() * largest;
    auto refuse = [&](std::string_view why) {
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) a(i, j) = kept[std::size_t((i - 1) * n + (j - 1))];
        Set_Numerics_Error(" Invert_Matrix_Full_Pivot: " + std::string(why));
    };
    if (!std::isfinite(largest)) {
        refuse("the matrix has an entry that is not finite");
        return;
    }

    for (int k = 1; k <= n; ++k) {
        float big = 0.0f, pivot = 0.0f;
        int pk = k, qk = k;
        for (int i = k; i <= n; ++i)
            for (int j = k; j <= n; ++j)
                if (std::fabs(a(i, j)) >= big) {
                    big = std::fabs(a(i, j));
                    pivot = a(i, j);
                    pk = i;
                    qk = j;
                }
        if (!(big > negligible)) {
            refuse("singular matrix");
            return;
        }
        p[std::size_t(k)] = pk;
        q[std::size_t(k)] = qk;
        if (pk != k)
            for (int j = 1; j <= n; ++j) {
                const float t = a(k, j);
                a(k, j) = a(pk, j);
                a(pk, j) = -t;
            }
        if (qk != k)
            for (int i = 1; i <= n; ++i) {
                const float t = a(i, k);
                a(i, k) = a(i, qk);
                a(i, qk) = -t;
            }
        for (int i = 1; i <= n; ++i)
            if (i != k) a(i, k) /= -pivot;
        for (int i = 1; i <= n; ++i)
            if (i != k)
                for (int j = 1; j <= n; ++j)
                    if (j != k) a(i, j) += a(i, k) * a(k, j);
        for (int j = 1; j <= n; ++j)
            if (j != k) a(k, j) /= pivot;
        a(k, k) = 1.0f / pivot;
    }
    for (int k = n; k >= 1; --k) {
        const int pk = p[std::size_t(k)], qk = q[std::size_t(k)];
        if (pk > k)
            for (int i = 1; i <= n; ++i) {
                const float t = a(i, k);
                a(i, k) = -a(i, pk);
                a(i, pk) = t;
            }
        if (qk > k)
            for (int j = 1; j <= n; ++j) {
                const float t = a(k, j);
                a(k, j) = -a(qk, j);
                a(qk, j) = t;
            }
    }
}

}  // namespace LTMD_Numerics
