// Singular-value decomposition by the Golub-Reinsch method: Householder bidiagonalisation,
// accumulation of the transformations, implicit-shift QR on the bidiagonal form
// (Golub & Reinsch, Numer. Math. 14 (1970) 403; Press et al., Numerical Recipes, 2nd ed., 2.6).
#include "library/maths/numerics_svd.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "library/maths/numerics_matrix.hpp"
#include "library/maths/numerics_state.hpp"

namespace LTMD_Numerics {
namespace {

template <class T> struct Svd_Kind;

template <> struct Svd_Kind<double> {
    static double hyp(double a, double b) { return Hypotenuse_dp(a, b); }
    static constexpr const char* dimension_message =
        " => Physical dimensions of arguments in SVDcmp_dp are not compatible ";
    static constexpr const char* convergence_message = " => SVDcmp_dp: convergence not reached ! ";
};

template <> struct Svd_Kind<float> {
    static float hyp(float a, float b) { return Hypotenuse_sp(a, b); }
    static constexpr const char* dimension_message =
        " => Physical dimensions of arguments in SVDcmp_sp are not compatible ";
    static constexpr const char* convergence_message = " => SVDcmp_sp: convergence not reached ! ";
};

constexpr int Max_Passes = 500;

// target(r0 + i, c0 + j) += x(i) * y(j): each product rounded on its own, as an outer product
// holds it, then added. The products are added as they are formed, without a matrix of them:
// an update spans up to the whole matrix and comes once per row and column.
template <class T>
void add_rank_one(LTMD::Matrix<T>& target, int r0, int c0, const std::vector<T>& x,
                  const std::vector<T>& y) {
    for (std::size_t i = 0; i < x.size(); ++i)
        for (std::size_t j = 0; j < y.size(); ++j) {
            const T product = x[i] * y[j];
            target(r0 + int(i), c0 + int(j)) += product;
        }
}

// The matrices and work vectors of one decomposition, indexed 1..m and 1..n as in the
// published algorithm.
template <class T>
struct Svd_Work {
    LTMD::Matrix<T>& am;
    std::vector<T>& wv;
    LTMD::Matrix<T>& vm;
    int m;
    int n;
    std::vector<T> ev, tn, tm;

    Svd_Work(LTMD::Matrix<T>& a_, std::vector<T>& w_, LTMD::Matrix<T>& v_)
        : am(a_), wv(w_), vm(v_), m(a_.rows), n(a_.cols), ev(std::size_t(n), T(0)),
          tn(std::size_t(n), T(0)), tm(std::size_t(m), T(0)) {}

    T& a(int i, int j) { return am(i - 1, j - 1); }
    T& v(int i, int j) { return vm(i - 1, j - 1); }
    T& w(int i) { return wv[std::size_t(i - 1)]; }
    T& e(int i) { return ev[std::size_t(i - 1)]; }
    T& tcol(int j) { return tn[std::size_t(j - 1)]; }
    T& trow(int r) { return tm[std::size_t(r - 1)]; }
    // Slices handed to the rank-one updates.
    std::vector<T> column_of_a(int col, int from) {
        std::vector<T> x;
        for (int k = from; k <= m; ++k) x.push_back(a(k, col));
        return x;
    }
    static std::vector<T> slice(const std::vector<T>& src, int from, int to) {
        return std::vector<T>(src.begin() + (from - 1), src.begin() + to);
    }
};

// The least positive normal number: anything not above it counts as zero.
template <class T> constexpr T svd_tiny = std::numeric_limits<T>::min();

// Householder reduction to upper bidiagonal form; returns the norm of the bidiagonal.
template <class T>
T bidiagonalise(Svd_Work<T>& sv) {
    constexpr T tiny = svd_tiny<T>;
    const int m = sv.m, n = sv.n;
    T g = 0, scale = 0;
    for (int i = 1; i <= n; ++i) {
        const int l = i + 1;
        sv.e(i) = scale * g;
        g = scale = 0;
        if (i <= m) {
            for (int k = i; k <= m; ++k) scale += std::fabs(sv.a(k, i));
            if (scale > tiny) {
                T s = 0;
                for (int k = i; k <= m; ++k) {
                    sv.a(k, i) /= scale;
                    s += sv.a(k, i) * sv.a(k, i);
                }
                const T f = sv.a(i, i);
                g = f >= 0 ? -std::sqrt(s) : std::sqrt(s);
                const T h = f * g - s;
                sv.a(i, i) = f - g;
                for (int j = l; j <= n; ++j) {
                    T sum = 0;
                    for (int k = i; k <= m; ++k) sum += sv.a(k, i) * sv.a(k, j);
                    sv.tcol(j) = sum / h;
                }
                if (l <= n)
                    add_rank_one(sv.am, i - 1, l - 1, sv.column_of_a(i, i), sv.slice(sv.tn, l, n));
                for (int k = i; k <= m; ++k) sv.a(k, i) *= scale;
            }
        }
        sv.w(i) = scale * g;
        g = scale = 0;
        if (i <= m && i != n) {
            for (int k = l; k <= n; ++k) scale += std::fabs(sv.a(i, k));
            if (scale > tiny) {
                T s = 0;
                for (int k = l; k <= n; ++k) {
                    sv.a(i, k) /= scale;
                    s += sv.a(i, k) * sv.a(i, k);
                }
                const T f = sv.a(i, l);
                g = f >= 0 ? -std::sqrt(s) : std::sqrt(s);
                const T h = f * g - s;
                sv.a(i, l) = f - g;
                for (int k = l; k <= n; ++k) sv.e(k) = sv.a(i, k) / h;
                for (int r = l; r <= m; ++r) {
                    T sum = 0;
                    for (int k = l; k <= n; ++k) sum += sv.a(r, k) * sv.a(i, k);
                    sv.trow(r) = sum;
                }
                if (l <= m)
                    add_rank_one(sv.am, l - 1, l - 1, sv.slice(sv.tm, l, m), sv.slice(sv.ev, l, n));
                for (int k = l; k <= n; ++k) sv.a(i, k) *= scale;
            }
        }
    }
    T bnorm = 0;
    for (int i = 1; i <= n; ++i) bnorm = std::max(bnorm, std::fabs(sv.w(i)) + std::fabs(sv.e(i)));
    return bnorm;
}

// Right-hand transformations into v (before the left-hand ones overwrite the rows of a).
template <class T>
void accumulate_right(Svd_Work<T>& sv) {
    constexpr T tiny = svd_tiny<T>;
    const int n = sv.n;
    T g = 0;
    int l = n + 1;
    for (int i = n; i >= 1; --i) {
        if (i < n) {
            if (std::fabs(g) > tiny) {
                for (int j = l; j <= n; ++j) sv.v(j, i) = (sv.a(i, j) / sv.a(i, l)) / g;
                for (int j = l; j <= n; ++j) {
                    T sum = 0;
                    for (int k = l; k <= n; ++k) sum += sv.a(i, k) * sv.v(k, j);
                    sv.tcol(j) = sum;
                }
                std::vector<T> vi;
                for (int k = l; k <= n; ++k) vi.push_back(sv.v(k, i));
                add_rank_one(sv.vm, l - 1, l - 1, vi, sv.slice(sv.tn, l, n));
            }
            for (int j = l; j <= n; ++j) sv.v(i, j) = sv.v(j, i) = 0;
        }
        sv.v(i, i) = 1;
        g = sv.e(i);
        l = i;
    }
}

// Left-hand transformations into a.
template <class T>
void accumulate_left(Svd_Work<T>& sv) {
    constexpr T tiny = svd_tiny<T>;
    const int m = sv.m, n = sv.n;
    for (int i = std::min(m, n); i >= 1; --i) {
        const int l = i + 1;
        T g = sv.w(i);
        for (int j = l; j <= n; ++j) sv.a(i, j) = 0;
        if (std::fabs(g) > tiny) {
            g = T(1) / g;
            for (int j = l; j <= n; ++j) {
                T sum = 0;
                for (int k = l; k <= m; ++k) sum += sv.a(k, i) * sv.a(k, j);
                sv.tcol(j) = (sum / sv.a(i, i)) * g;
            }
            if (l <= n)
                add_rank_one(sv.am, i - 1, l - 1, sv.column_of_a(i, i), sv.slice(sv.tn, l, n));
            for (int k = i; k <= m; ++k) sv.a(k, i) *= g;
        } else {
            for (int k = i; k <= m; ++k) sv.a(k, i) = 0;
        }
        sv.a(i, i) += 1;
    }
}

// Plane rotation of columns c1 and c2 of a matrix over rows 1..rows.
template <class T, class Mat>
void rotate_columns(Mat&& mat, int rows, int c1, int c2, T c, T s) {
    for (int r = 1; r <= rows; ++r) {
        const T p = mat(r, c1), q = mat(r, c2);
        mat(r, c1) = p * c + q * s;
        mat(r, c2) = q * c - p * s;
    }
}

// Cancellation of e(l) when w(l-1) is negligible.
template <class T>
void cancel_superdiagonal(Svd_Work<T>& sv, int l, int k, T bnorm) {
    using K = Svd_Kind<T>;
    auto a = [&sv](int i, int j) -> T& { return sv.a(i, j); };
    T c = 0, s = 1;
    for (int i = l; i <= k; ++i) {
        const T f = s * sv.e(i);
        sv.e(i) = c * sv.e(i);
        if (std::fabs(f) <= std::numeric_limits<T>::epsilon() * bnorm) break;
        const T g = sv.w(i);
        T h = K::hyp(f, g);
        sv.w(i) = h;
        h = T(1) / h;
        c = g * h;
        s = -(f * h);
        rotate_columns(a, sv.m, l - 1, i, c, s);
    }
}

// One implicit-shift QR sweep over w(l..k), the shift taken from the bottom 2x2 minor.
template <class T>
void qr_sweep(Svd_Work<T>& sv, int l, int k) {
    using K = Svd_Kind<T>;
    constexpr T tiny = svd_tiny<T>;
    auto a = [&sv](int i, int j) -> T& { return sv.a(i, j); };
    auto v = [&sv](int i, int j) -> T& { return sv.v(i, j); };
    T z = sv.w(k);
    T x = sv.w(l);
    T y = sv.w(k - 1);
    T g = sv.e(k - 1);
    T h = sv.e(k);
    T f = ((y - z) * (y + z) + (g - h) * (g + h)) / (T(2) * h * y);
    g = K::hyp(f, T(1));
    f = ((x - z) * (x + z) + h * (y / (f + (f >= 0 ? std::fabs(g) : -std::fabs(g))) - h)) / x;
    T c = 1, s = 1;
    for (int j = l; j <= k - 1; ++j) {
        const int i = j + 1;
        g = sv.e(i);
        y = sv.w(i);
        h = s * g;
        g = c * g;
        z = K::hyp(f, h);
        sv.e(j) = z;
        c = f / z;
        s = h / z;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y = y * c;
        rotate_columns(v, sv.n, j, i, c, s);
        z = K::hyp(f, h);
        sv.w(j) = z;
        if (std::fabs(z) > tiny) {
            c = f * (T(1) / z);
            s = h * (T(1) / z);
        }
        f = c * g + s * y;
        x = c * y - s * g;
        rotate_columns(a, sv.m, j, i, c, s);
    }
    sv.e(l) = 0;
    sv.e(k) = f;
    sv.w(k) = x;
}

// Diagonalisation of the bidiagonal form; false when a singular value does not converge.
// An element is negligible when it is within one unit of rounding of the bidiagonal's norm.
// The test "adding it to the norm changes nothing" misses an element of exactly half a unit
// when the norm's last bit is odd (the sum then rounds up): on equal singular values (a matrix
// of orthogonal columns of equal norm) such an element is all the QR sweeps leave, and they
// cannot reduce it further, so the decomposition ran out of passes on a well-conditioned matrix.
template <class T>
bool diagonalise(Svd_Work<T>& sv, T bnorm) {
    const T limit = std::numeric_limits<T>::epsilon() * bnorm;
    auto negligible = [limit](T q) { return std::fabs(q) <= limit; };
    for (int k = sv.n; k >= 1; --k) {
        for (int pass = 1; pass <= Max_Passes; ++pass) {
            int l = k;
            bool cancel = false;
            for (; l >= 1; --l) {
                // e(1) is zero; l = 1 ends the search even when the norm is not finite.
                if (l == 1 || negligible(sv.e(l))) break;
                if (negligible(sv.w(l - 1))) {
                    cancel = true;
                    break;
                }
            }
            if (cancel) cancel_superdiagonal(sv, l, k, bnorm);
            const T z = sv.w(k);
            if (l == k) {
                if (z < 0) {
                    sv.w(k) = -z;
                    for (int j = 1; j <= sv.n; ++j) sv.v(j, k) = -sv.v(j, k);
                }
                break;
            }
            if (pass == Max_Passes) return false;
            qr_sweep(sv, l, k);
        }
    }
    return true;
}

template <class T>
void svd(LTMD::Matrix<T>& am, std::vector<T>& wv, LTMD::Matrix<T>& vm) {
    using K = Svd_Kind<T>;
    Clear_Numerics_Error();
    const int n = am.cols;
    if (vm.rows != n || vm.cols != n || int(wv.size()) != n) {
        Set_Numerics_Error(K::dimension_message);
        return;
    }
    if (n == 0) return;

    Svd_Work<T> work(am, wv, vm);
    const T bnorm = bidiagonalise(work);
    accumulate_right(work);
    accumulate_left(work);
    if (!diagonalise(work, bnorm)) Set_Numerics_Error(K::convergence_message);
}

}  // namespace

void SVDcmp_dp(LTMD::Matrix<double>& a, std::vector<double>& w, LTMD::Matrix<double>& v) {
    svd(a, w, v);
}

void SVDcmp_sp(LTMD::Matrix<float>& a, std::vector<float>& w, LTMD::Matrix<float>& v) {
    svd(a, w, v);
}

}  // namespace LTMD_Numerics
