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

// Indices run 1..m and 1..n as in the published algorithm.
template <class T>
void svd(LTMD::Matrix<T>& am, std::vector<T>& wv, LTMD::Matrix<T>& vm) {
    using K = Svd_Kind<T>;
    // The least positive normal number: anything not above it counts as zero.
    constexpr T tiny = std::numeric_limits<T>::min();

    Clear_Numerics_Error();
    const int m = am.rows;
    const int n = am.cols;
    if (vm.rows != n || vm.cols != n || int(wv.size()) != n) {
        Set_Numerics_Error(K::dimension_message);
        return;
    }
    if (n == 0) return;

    auto a = [&am](int i, int j) -> T& { return am(i - 1, j - 1); };
    auto v = [&vm](int i, int j) -> T& { return vm(i - 1, j - 1); };
    auto w = [&wv](int i) -> T& { return wv[std::size_t(i - 1)]; };
    std::vector<T> ev(std::size_t(n), T(0));
    auto e = [&ev](int i) -> T& { return ev[std::size_t(i - 1)]; };
    std::vector<T> tn(std::size_t(n), T(0)), tm(std::size_t(m), T(0));
    auto tcol = [&tn](int j) -> T& { return tn[std::size_t(j - 1)]; };
    auto trow = [&tm](int r) -> T& { return tm[std::size_t(r - 1)]; };
    // Slices handed to the rank-one updates.
    auto column_of_a = [&](int col, int from) {
        std::vector<T> x;
        for (int k = from; k <= m; ++k) x.push_back(a(k, col));
        return x;
    };
    auto slice = [](const std::vector<T>& src, int from, int to) {
        return std::vector<T>(src.begin() + (from - 1), src.begin() + to);
    };

    // Householder reduction to upper bidiagonal form.
    T g = 0, scale = 0;
    for (int i = 1; i <= n; ++i) {
        const int l = i + 1;
        e(i) = scale * g;
        g = scale = 0;
        if (i <= m) {
            for (int k = i; k <= m; ++k) scale += std::fabs(a(k, i));
            if (scale > tiny) {
                T s = 0;
                for (int k = i; k <= m; ++k) {
                    a(k, i) /= scale;
                    s += a(k, i) * a(k, i);
                }
                const T f = a(i, i);
                g = f >= 0 ? -std::sqrt(s) : std::sqrt(s);
                const T h = f * g - s;
                a(i, i) = f - g;
                for (int j = l; j <= n; ++j) {
                    T sum = 0;
                    for (int k = i; k <= m; ++k) sum += a(k, i) * a(k, j);
                    tcol(j) = sum / h;
                }
                if (l <= n) add_rank_one(am, i - 1, l - 1, column_of_a(i, i), slice(tn, l, n));
                for (int k = i; k <= m; ++k) a(k, i) *= scale;
            }
        }
        w(i) = scale * g;
        g = scale = 0;
        if (i <= m && i != n) {
            for (int k = l; k <= n; ++k) scale += std::fabs(a(i, k));
            if (scale > tiny) {
                T s = 0;
                for (int k = l; k <= n; ++k) {
                    a(i, k) /= scale;
                    s += a(i, k) * a(i, k);
                }
                const T f = a(i, l);
                g = f >= 0 ? -std::sqrt(s) : std::sqrt(s);
                const T h = f * g - s;
                a(i, l) = f - g;
                for (int k = l; k <= n; ++k) e(k) = a(i, k) / h;
                for (int r = l; r <= m; ++r) {
                    T sum = 0;
                    for (int k = l; k <= n; ++k) sum += a(r, k) * a(i, k);
                    trow(r) = sum;
                }
                if (l <= m) add_rank_one(am, l - 1, l - 1, slice(tm, l, m), slice(ev, l, n));
                for (int k = l; k <= n; ++k) a(i, k) *= scale;
            }
        }
    }
    T bnorm = 0;
    for (int i = 1; i <= n; ++i) bnorm = std::max(bnorm, std::fabs(w(i)) + std::fabs(e(i)));

    // Right-hand transformations into v (before the left-hand ones overwrite the rows of a).
    {
        int l = n + 1;
        for (int i = n; i >= 1; --i) {
            if (i < n) {
                if (std::fabs(g) > tiny) {
                    for (int j = l; j <= n; ++j) v(j, i) = (a(i, j) / a(i, l)) / g;
                    for (int j = l; j <= n; ++j) {
                        T sum = 0;
                        for (int k = l; k <= n; ++k) sum += a(i, k) * v(k, j);
                        tcol(j) = sum;
                    }
                    std::vector<T> vi;
                    for (int k = l; k <= n; ++k) vi.push_back(v(k, i));
                    add_rank_one(vm, l - 1, l - 1, vi, slice(tn, l, n));
                }
                for (int j = l; j <= n; ++j) v(i, j) = v(j, i) = 0;
            }
            v(i, i) = 1;
            g = e(i);
            l = i;
        }
    }

    // Left-hand transformations into a.
    for (int i = std::min(m, n); i >= 1; --i) {
        const int l = i + 1;
        g = w(i);
        for (int j = l; j <= n; ++j) a(i, j) = 0;
        if (std::fabs(g) > tiny) {
            g = T(1) / g;
            for (int j = l; j <= n; ++j) {
                T sum = 0;
                for (int k = l; k <= m; ++k) sum += a(k, i) * a(k, j);
                tcol(j) = (sum / a(i, i)) * g;
            }
            if (l <= n) add_rank_one(am, i - 1, l - 1, column_of_a(i, i), slice(tn, l, n));
            for (int k = i; k <= m; ++k) a(k, i) *= g;
        } else {
            for (int k = i; k <= m; ++k) a(k, i) = 0;
        }
        a(i, i) += 1;
    }

    // Diagonalisation of the bidiagonal form.
    auto negligible = [bnorm](T q) { return std::fabs(q) + bnorm == bnorm; };
    auto rotate_columns = [](auto&& mat, int rows, int c1, int c2, T c, T s) {
        for (int r = 1; r <= rows; ++r) {
            const T p = mat(r, c1), q = mat(r, c2);
            mat(r, c1) = p * c + q * s;
            mat(r, c2) = q * c - p * s;
        }
    };
    for (int k = n; k >= 1; --k) {
        for (int pass = 1; pass <= Max_Passes; ++pass) {
            int l = k;
            bool cancel = false;
            for (; l >= 1; --l) {
                // e(1) is zero; l = 1 ends the search even when the norm is not finite.
                if (l == 1 || negligible(e(l))) break;
                if (negligible(w(l - 1))) {
                    cancel = true;
                    break;
                }
            }
            if (cancel) {
                T c = 0, s = 1;
                for (int i = l; i <= k; ++i) {
                    const T f = s * e(i);
                    e(i) = c * e(i);
                    if (negligible(f)) break;
                    g = w(i);
                    T h = K::hyp(f, g);
                    w(i) = h;
                    h = T(1) / h;
                    c = g * h;
                    s = -(f * h);
                    rotate_columns(a, m, l - 1, i, c, s);
                }
            }
            T z = w(k);
            if (l == k) {
                if (z < 0) {
                    w(k) = -z;
                    for (int j = 1; j <= n; ++j) v(j, k) = -v(j, k);
                }
                break;
            }
            if (pass == Max_Passes) {
                Set_Numerics_Error(K::convergence_message);
                return;
            }
            T x = w(l);
            T y = w(k - 1);
            g = e(k - 1);
            T h = e(k);
            T f = ((y - z) * (y + z) + (g - h) * (g + h)) / (T(2) * h * y);
            g = K::hyp(f, T(1));
            f = ((x - z) * (x + z) + h * (y / (f + (f >= 0 ? std::fabs(g) : -std::fabs(g))) - h)) / x;
            T c = 1, s = 1;
            for (int j = l; j <= k - 1; ++j) {
                const int i = j + 1;
                g = e(i);
                y = w(i);
                h = s * g;
                g = c * g;
                z = K::hyp(f, h);
                e(j) = z;
                c = f / z;
                s = h / z;
                f = x * c + g * s;
                g = g * c - x * s;
                h = y * s;
                y = y * c;
                rotate_columns(v, n, j, i, c, s);
                z = K::hyp(f, h);
                w(j) = z;
                if (std::fabs(z) > tiny) {
                    c = f * (T(1) / z);
                    s = h * (T(1) / z);
                }
                f = c * g + s * y;
                x = c * y - s * g;
                rotate_columns(a, m, j, i, c, s);
            }
            e(l) = 0;
            e(k) = f;
            w(k) = x;
        }
    }
}

}  // namespace

void SVDcmp_dp(LTMD::Matrix<double>& a, std::vector<double>& w, LTMD::Matrix<double>& v) {
    svd(a, w, v);
}

void SVDcmp_sp(LTMD::Matrix<float>& a, std::vector<float>& w, LTMD::Matrix<float>& v) {
    svd(a, w, v);
}

}  // namespace LTMD_Numerics
