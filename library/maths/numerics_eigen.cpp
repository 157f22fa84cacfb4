// Eigenvalues and eigenvectors of real symmetric and complex Hermitian matrices:
// Householder tridiagonalisation and QL iteration with implicit shifts
// (Wilkinson & Reinsch, Handbook for Automatic Computation II, procedures tred2 and tql2;
// Press et al., Numerical Recipes, 2nd ed., sections 11.2-11.3).
#include "library/maths/numerics_eigen.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <utility>

#include "library/maths/numerics_state.hpp"

namespace LTMD_Numerics {
namespace {

// Smallness threshold of every test of the reduction and of the iteration.
constexpr float Eigen_Eps = 1.0e-12f;
constexpr int Max_Sweeps = 40;

// The threshold for a matrix whose largest element is `largest`: Eigen_Eps itself from 1 up,
// Eigen_Eps times the element below 1, so that a matrix of small elements (1e-12 and less)
// is reduced and iterated as the same matrix at unit scale, not taken for zero.
float smallness(float largest) { return largest < 1.0f ? Eigen_Eps * largest : Eigen_Eps; }

void lengthen(std::vector<float>& v, int n) {
    if (int(v.size()) < n) v.resize(std::size_t(n), 0.0f);
}

// Grows an output matrix to at least n x n, keeping its elements where they stand.
template <class T>
void lengthen(LTMD::Matrix<T>& m, int n) {
    if (m.rows >= n && m.cols >= n) return;
    LTMD::Matrix<T> g(std::max(m.rows, n), std::max(m.cols, n));
    for (int i = 0; i < m.rows; ++i)
        for (int j = 0; j < m.cols; ++j) g(i, j) = m(i, j);
    m = std::move(g);
}

bool holds_block(const LTMD::Matrix<float>& a, int n) { return a.rows >= n && a.cols >= n; }

// Both reductions; with_vectors also builds the transformation matrix in a.
// Indices below run 1..n as in the published algorithm.
void householder(LTMD::Matrix<float>& am, int n, std::vector<float>& dv, std::vector<float>& ev,
                 bool with_vectors) {
    auto a = [&am](int i, int j) -> float& { return am(i - 1, j - 1); };
    auto d = [&dv](int i) -> float& { return dv[std::size_t(i - 1)]; };
    auto e = [&ev](int i) -> float& { return ev[std::size_t(i - 1)]; };

    float largest = 0.0f;
    for (int i = 1; i <= n; ++i)
        for (int k = 1; k <= i; ++k) largest = std::fmax(largest, std::fabs(a(i, k)));
    const float row_small = smallness(largest);

    for (int i = n; i >= 2; --i) {
        const int l = i - 1;
        float h = 0.0f;
        if (l > 1) {
            float scale = 0.0f;
            for (int k = 1; k <= l; ++k) scale += std::fabs(a(i, k));
            if (scale <= row_small) {
                e(i) = a(i, l);
            } else {
                for (int k = 1; k <= l; ++k) {
                    a(i, k) /= scale;
                    h += a(i, k) * a(i, k);
                }
                float f = a(i, l);
                float g = f >= 0.0f ? -std::sqrt(h) : std::sqrt(h);
                e(i) = scale * g;
                h -= f * g;
                a(i, l) = f - g;
                f = 0.0f;
                for (int j = 1; j <= l; ++j) {
                    if (with_vectors) a(j, i) = a(i, j) / h;
                    g = 0.0f;
                    for (int k = 1; k <= j; ++k) g += a(j, k) * a(i, k);
                    for (int k = j + 1; k <= l; ++k) g += a(k, j) * a(i, k);
                    e(j) = g / h;
                    f += e(j) * a(i, j);
                }
                const float hh = f / (h + h);
                for (int j = 1; j <= l; ++j) {
                    f = a(i, j);
                    g = e(j) - hh * f;
                    e(j) = g;
                    for (int k = 1; k <= j; ++k) a(j, k) = a(j, k) - f * e(k) - g * a(i, k);
                }
            }
        } else {
            e(i) = a(i, l);
        }
        d(i) = h;
    }
    e(1) = 0.0f;

    if (!with_vectors) {
        for (int i = 1; i <= n; ++i) d(i) = a(i, i);
        return;
    }
    d(1) = 0.0f;
    for (int i = 1; i <= n; ++i) {
        const int l = i - 1;
        if (std::fabs(d(i)) > Eigen_Eps) {
            for (int j = 1; j <= l; ++j) {
                float g = 0.0f;
                for (int k = 1; k <= l; ++k) g += a(i, k) * a(k, j);
                for (int k = 1; k <= l; ++k) a(k, j) -= g * a(k, i);
            }
        }
        d(i) = a(i, i);
        a(i, i) = 1.0f;
        for (int j = 1; j <= l; ++j) a(j, i) = a(i, j) = 0.0f;
    }
}

// QL iteration with implicit shifts; z is rotated along when given.
void ql_implicit(std::vector<float>& dv, std::vector<float>& ev, int n, LTMD::Matrix<float>* zm,
                 const char* message) {
    auto d = [&dv](int i) -> float& { return dv[std::size_t(i - 1)]; };
    auto e = [&ev](int i) -> float& { return ev[std::size_t(i - 1)]; };

    // From here on e(i) couples d(i) and d(i+1).
    for (int i = 1; i <= n - 1; ++i) e(i) = e(i + 1);
    e(n) = 0.0f;

    float largest = 0.0f;
    for (int i = 1; i <= n; ++i) largest = std::fmax(largest, std::fmax(std::fabs(d(i)), std::fabs(e(i))));
    const float small = smallness(largest);

    for (int l = 1; l <= n; ++l) {
        int sweeps = 0;
        for (;;) {
            int m = l;
            for (; m <= n - 1; ++m) {
                const float dd = std::fabs(d(m)) + std::fabs(d(m + 1));
                const float sum = std::fabs(e(m)) + dd;  // rounded to single precision here
                if (std::fabs(sum - dd) <= small) break;
            }
            if (m == l) break;
            if (sweeps == Max_Sweeps) {
                Set_Numerics_Error(message);
                break;
            }
            ++sweeps;
            float g = (d(l + 1) - d(l)) / (2.0f * e(l));
            float r = std::sqrt(g * g + 1.0f);
            g = d(m) - d(l) + e(l) / (g + (g >= 0.0f ? r : -r));
            float s = 1.0f, c = 1.0f, p = 0.0f;
            bool underflow = false;
            for (int i = m - 1; i >= l; --i) {
                float f = s * e(i);
                const float b = c * e(i);
                r = std::sqrt(f * f + g * g);
                e(i + 1) = r;
                if (std::fabs(r) <= small) {
                    d(i + 1) -= p;
                    e(m) = 0.0f;
                    underflow = true;
                    break;
                }
                s = f / r;
                c = g / r;
                g = d(i + 1) - p;
                r = (d(i) - g) * s + 2.0f * c * b;
                p = s * r;
                d(i + 1) = g + p;
                g = c * r - b;
                if (zm) {
                    LTMD::Matrix<float>& z = *zm;
                    for (int k = 0; k < n; ++k) {
                        f = z(k, i);
                        z(k, i) = s * z(k, i - 1) + c * f;
                        z(k, i - 1) = c * z(k, i - 1) - s * f;
                    }
                }
            }
            if (underflow) continue;
            d(l) -= p;
            e(l) = g;
            e(m) = 0.0f;
        }
    }
}

// Selection sort into decreasing order; among equal largest values the last is taken.
void sort_descending(std::vector<float>& d, LTMD::Matrix<float>* v, int n) {
    for (int i = 0; i < n - 1; ++i) {
        int k = i;
        float p = d[std::size_t(i)];
        for (int j = i + 1; j < n; ++j) {
            if (d[std::size_t(j)] >= p) {
                k = j;
                p = d[std::size_t(j)];
            }
        }
        if (k != i) {
            d[std::size_t(k)] = d[std::size_t(i)];
            d[std::size_t(i)] = p;
            if (v)
                for (int r = 0; r < n; ++r) std::swap((*v)(r, i), (*v)(r, k));
        }
    }
}

// Shared body of the two drivers once the work matrix w of order nw is built.
void diagonalize_work(LTMD::Matrix<float>& w, int nw, std::vector<float>& d, bool vectors) {
    std::vector<float> e(std::size_t(nw), 0.0f);
    if (vectors) {
        householder(w, nw, d, e, true);
        TQLI2(d, e, nw, w);
    } else {
        householder(w, nw, d, e, false);
        TQLI1(d, e, nw);
    }
    if (nw >= 2) sort_descending(d, vectors ? &w : nullptr, nw);
}

// Eigenvalues of the real form closer than this, relative to the largest magnitude, belong
// to one eigenspace when its complex eigenvectors are chosen: well above the rounding of
// the single-precision iteration, well below any gap that matters to a caller.
constexpr float Degenerate_Gap = 1.0e-5f;

// Complex eigenvectors of A from the sorted real eigenvectors (columns of w, eigenvalues d)
// of its real form of order 2n. Column c stands for x + i y with x its rows 0..n-1 and y
// its rows n..2n-1; with (x over y) the real form also has (-y over x) for the same
// eigenvalue, so every complex eigenvector appears twice, as two real columns. A simple
// eigenvalue j takes column 2j as it stands. Within an eigenspace of multiplicity m (2m
// columns), the m vectors are chosen one by one as the first unused column that keeps at
// least half its squared length once its components along the vectors already chosen in
// that eigenspace are removed (or the column that keeps most, when none does), and that
// remainder is normalised: a complex Gram-Schmidt step that gives orthonormal vectors.
LTMD::Matrix<LTMD::Complex_sp> complex_eigenvectors(const LTMD::Matrix<float>& w,
                                                    const std::vector<float>& d, int n) {
    using C = std::complex<double>;
    const int n2 = 2 * n;
    auto column = [&w, n](int c) {
        std::vector<C> v(static_cast<std::size_t>(n));
        for (int k = 0; k < n; ++k) v[std::size_t(k)] = C(w(k, c), w(n + k, c));
        return v;
    };
    float scale = 0.0f;
    for (int c = 0; c < n2; ++c) scale = std::max(scale, std::fabs(d[std::size_t(c)]));
    const float gap = Degenerate_Gap * scale;
    auto same_space = [&d, gap](int a, int b) {
        return std::fabs(d[std::size_t(a)] - d[std::size_t(b)]) <= gap;
    };

    LTMD::Matrix<LTMD::Complex_sp> z(n, n);
    std::vector<std::vector<C>> chosen;  // orthonormal vectors already taken, by slot
    std::vector<bool> used(std::size_t(n2), false);
    for (int j = 0; j < n; ++j) {
        const int slot = 2 * j;  // the eigenvalue's position in the sorted list
        std::vector<int> earlier;  // slots of the same eigenspace already filled
        for (int i = 0; i < j; ++i)
            if (same_space(2 * i, slot)) earlier.push_back(i);
        if (earlier.empty()) {
            // A simple eigenvalue, or the first vector of its eigenspace: the column as it is.
            used[std::size_t(slot)] = true;
            chosen.push_back(column(slot));
        } else {
            int best = -1;
            double best_norm = -1.0;
            std::vector<C> best_rest;
            for (int c = 0; c < n2; ++c) {
                if (used[std::size_t(c)] || !same_space(c, slot)) continue;
                std::vector<C> v = column(c);
                for (int i : earlier) {
                    const std::vector<C>& q = chosen[std::size_t(i)];
                    C dot = 0.0;
                    for (int k = 0; k < n; ++k) dot += std::conj(q[std::size_t(k)]) * v[std::size_t(k)];
                    for (int k = 0; k < n; ++k) v[std::size_t(k)] -= dot * q[std::size_t(k)];
                }
                double norm = 0.0;
                for (const C& x : v) norm += std::norm(x);
                if (norm > best_norm) {
                    best = c;
                    best_norm = norm;
                    best_rest = std::move(v);
                }
                if (norm >= 0.5) break;
            }
            if (best < 0 || best_norm <= 0.0) {
                // Cannot happen for an eigenspace of the real form; keep the column.
                best = slot;
                best_rest = column(slot);
                best_norm = 1.0;
            }
            used[std::size_t(best)] = true;
            const double length = std::sqrt(best_norm);
            for (C& x : best_rest) x /= length;
            chosen.push_back(std::move(best_rest));
        }
        for (int k = 0; k < n; ++k) {
            const C& x = chosen.back()[std::size_t(k)];
            z(k, j) = LTMD::Complex_sp(float(x.real()), float(x.imag()));
        }
    }
    return z;
}

// Entry steps of both drivers: zero the eigenvalues, clear the error pair, check the extents
// of the input; false when there is nothing (more) to do.
bool start_driver(int rows, int cols, int n, std::vector<float>& eigenvalues, const char* name) {
    for (float& x : eigenvalues) x = 0.0f;
    Clear_Numerics_Error();
    if (rows < n || cols < n) {
        Set_Numerics_Error(std::string(" ") + name +
                           ": Error in dimension of input matrix: A(m,m) with m < n ");
        return false;
    }
    if (n < 1) return false;
    lengthen(eigenvalues, n);
    return true;
}

}  // namespace

void Tridiagonalize_Householder(LTMD::Matrix<float>& a, int n, std::vector<float>& d,
                                std::vector<float>& e) {
    if (n < 1) return;
    if (!holds_block(a, n)) {
        Set_Numerics_Error(" Tridiagonalize_Householder: Error in dimension of input matrix");
        return;
    }
    lengthen(d, n);
    lengthen(e, n);
    householder(a, n, d, e, false);
}

void Tridiagonalize_Householder_Vectors(LTMD::Matrix<float>& a, int n, std::vector<float>& d,
                                        std::vector<float>& e) {
    if (n < 1) return;
    if (!holds_block(a, n)) {
        Set_Numerics_Error(
            " Tridiagonalize_Householder_Vectors: Error in dimension of input matrix");
        return;
    }
    lengthen(d, n);
    lengthen(e, n);
    householder(a, n, d, e, true);
}

void TQLI1(std::vector<float>& d, std::vector<float>& e, int n) {
    Clear_Numerics_Error();
    if (n < 1) return;
    if (int(d.size()) < n || int(e.size()) < n) {
        Set_Numerics_Error(" TQLI1: Error in dimension of input vectors");
        return;
    }
    ql_implicit(d, e, n, nullptr, " Too many iterations in TQLI1");
}

void TQLI2(std::vector<float>& d, std::vector<float>& e, int n, LTMD::Matrix<float>& z) {
    Clear_Numerics_Error();
    if (n < 1) return;
    if (int(d.size()) < n || int(e.size()) < n || !holds_block(z, n)) {
        Set_Numerics_Error(" TQLI2: Error in dimension of input arguments");
        return;
    }
    ql_implicit(d, e, n, &z, " Too many iterations in TQLI2");
}

void Sort_Eigenvalues_Descending(std::vector<float>& d, LTMD::Matrix<float>& v, int n, int io) {
    if (n < 1) return;
    const bool with_v = io == 1;
    if (int(d.size()) < n || (with_v && !holds_block(v, n))) {
        Set_Numerics_Error(" Sort_Eigenvalues_Descending: Error in dimension of input arguments");
        return;
    }
    sort_descending(d, with_v ? &v : nullptr, n);
}

void Diagonalize_SYMM(const LTMD::Matrix<float>& a, int n, std::vector<float>& eigenvalues,
                      LTMD::Matrix<float>* eigenvectors) {
    if (!start_driver(a.rows, a.cols, n, eigenvalues, "Diagonalize_SYMM")) return;

    LTMD::Matrix<float> w(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) w(i, j) = a(i, j);
    diagonalize_work(w, n, eigenvalues, eigenvectors != nullptr);

    if (eigenvectors) {
        lengthen(*eigenvectors, n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) (*eigenvectors)(i, j) = w(i, j);
    }
}

void Diagonalize_HERM(const LTMD::Matrix<LTMD::Complex_sp>& a, int n,
                      std::vector<float>& eigenvalues,
                      LTMD::Matrix<LTMD::Complex_sp>* eigenvectors) {
    if (!start_driver(a.rows, a.cols, n, eigenvalues, "Diagonalize_HERM")) return;

    // Real form of A acting on (Re x over Im x); each eigenvalue of A is double in it.
    const int n2 = 2 * n;
    LTMD::Matrix<float> w(n2, n2);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const float re = a(i, j).real(), im = a(i, j).imag();
            w(i, j) = re;
            w(n + i, j) = im;
            w(i, n + j) = -im;
            w(n + i, n + j) = re;
        }
    }
    std::vector<float> d(std::size_t(n2), 0.0f);
    diagonalize_work(w, n2, d, eigenvectors != nullptr);

    for (int j = 0; j < n; ++j) eigenvalues[std::size_t(j)] = d[std::size_t(2 * j)];
    if (eigenvectors) {
        const LTMD::Matrix<LTMD::Complex_sp> z = complex_eigenvectors(w, d, n);
        lengthen(*eigenvectors, n);
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) (*eigenvectors)(k, j) = z(k, j);
    }
}

}  // namespace LTMD_Numerics
