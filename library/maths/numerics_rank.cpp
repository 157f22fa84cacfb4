// Numerical rank from the singular values, and linear dependence of a vector on the rows or
// columns of a matrix as a rank test on the matrix with the vector appended.
#include "library/maths/numerics_rank.hpp"

#include <algorithm>
#include <string>
#include <type_traits>

#include "library/maths/numerics_state.hpp"
#include "library/maths/numerics_svd.hpp"

namespace LTMD_Numerics {
namespace {

// Singular values not above the larger of the tolerance and relative times the largest
// singular value count as zero; relative 0 leaves the tolerance absolute.
template <class T>
int rank_of(const LTMD::Matrix<T>& a, T tolerance, T relative = T(0)) {
    LTMD::Matrix<T> u = a;  // the decomposition overwrites its input
    std::vector<T> w(std::size_t(a.cols));
    LTMD::Matrix<T> v(a.cols, a.cols);
    if constexpr (std::is_same_v<T, double>)
        SVDcmp_dp(u, w, v);
    else
        SVDcmp_sp(u, w, v);
    if (Numerics_Error || a.cols < 1) return 0;
    if (relative > T(0)) tolerance = std::max(tolerance, relative * *std::max_element(w.begin(), w.end()));
    return int(std::count_if(w.begin(), w.end(), [tolerance](T s) { return s > tolerance; }));
}

// Singular values not above this count as zero in the dependence tests.
constexpr double Dependence_Tolerance = 1.0e-6;

// Integers pass through single precision on their way to double, as the real data do.
double widen(float x) { return double(x); }
double widen(int x) { return double(float(x)); }

template <class T>
void linear_dependent(const std::vector<T>& a, int na, const LTMD::Matrix<T>& b, int nr, int nc,
                      bool& dependent, const std::string& name, double relative = 0.0) {
    constexpr bool is_complex = std::is_same_v<T, LTMD::Complex_sp>;
    Clear_Numerics_Error();
    dependent = true;
    // Negative counts would index before the arrays; they are a dimension error too.
    if (na < 0 || nr < 0 || nc < 0 || b.rows < nr || b.cols < nc || int(a.size()) < na) {
        Set_Numerics_Error(" " + name + ": Error in dimension of input matrix or vector");
        return;
    }
    bool row_case;
    if (na == nc) {
        row_case = true;
    } else if (na == nr) {
        row_case = false;
    } else {
        Set_Numerics_Error(" " + name + ": input dimension of vector incompatible with matrix");
        return;
    }
    // More vectors than components: dependent without computing.
    if (row_case ? nr + 1 > nc : nc + 1 > nr) return;

    const int order = std::max(nr, nc) + 1;
    // The matrix of the test is square of that order, all its columns past the values zero.
    // In the column case those are left out: a zero column stays zero through every step of
    // the decomposition and adds only a zero singular value, so the others and the rank come
    // out the same, at a fraction of the work when the vectors are few and long.
    const int columns = row_case ? order : nc + 1;
    int full_rank;
    LTMD::Matrix<double> w;
    if constexpr (is_complex) {
        // Each complex row z = x + iy becomes the real rows (x, y) and (-y, x), images of z
        // and of i z; columns likewise. The complex rank is half the real rank.
        w = LTMD::Matrix<double>(2 * order, 2 * columns, 0.0);
        for (int i = 0; i < nr; ++i)
            for (int j = 0; j < nc; ++j) {
                const double re = b(i, j).real(), im = b(i, j).imag();
                w(i, j) = re;
                w(nr + i, nc + j) = re;
                if (row_case) {
                    w(i, nc + j) = im;
                    w(nr + i, j) = -im;
                } else {
                    w(nr + i, j) = im;
                    w(i, nc + j) = -im;
                }
            }
        if (row_case) {
            for (int j = 0; j < nc; ++j) {
                const double re = a[std::size_t(j)].real(), im = a[std::size_t(j)].imag();
                w(2 * nr, j) = re;
                w(2 * nr, nc + j) = im;
                w(2 * nr + 1, j) = -im;
                w(2 * nr + 1, nc + j) = re;
            }
            full_rank = 2 * (nr + 1);
        } else {
            for (int i = 0; i < nr; ++i) {
                const double re = a[std::size_t(i)].real(), im = a[std::size_t(i)].imag();
                w(i, 2 * nc) = re;
                w(nr + i, 2 * nc) = im;
                w(i, 2 * nc + 1) = -im;
                w(nr + i, 2 * nc + 1) = re;
            }
            full_rank = 2 * (nc + 1);
        }
    } else {
        w = LTMD::Matrix<double>(order, columns, 0.0);
        for (int i = 0; i < nr; ++i)
            for (int j = 0; j < nc; ++j) w(i, j) = widen(b(i, j));
        if (row_case) {
            for (int j = 0; j < nc; ++j) w(nr, j) = widen(a[std::size_t(j)]);
            full_rank = nr + 1;
        } else {
            for (int i = 0; i < nr; ++i) w(i, nc) = widen(a[std::size_t(i)]);
            full_rank = nc + 1;
        }
    }
    const int rank = rank_of(w, Dependence_Tolerance, relative);
    if (Numerics_Error) return;
    if (rank == full_rank) dependent = false;
}

}  // namespace

void Matrix_Rank_dp(const LTMD::Matrix<double>& a, double tolerance, int& rank) {
    rank = rank_of(a, tolerance);
}

void Matrix_Rank_sp(const LTMD::Matrix<float>& a, float tolerance, int& rank) {
    rank = rank_of(a, tolerance);
}

void Linear_DependentC(const std::vector<LTMD::Complex_sp>& a, int na,
                       const LTMD::Matrix<LTMD::Complex_sp>& b, int nr, int nc, bool& dependent) {
    linear_dependent(a, na, b, nr, nc, dependent, "Linear_DependentC");
}

void Linear_DependentC(const std::vector<LTMD::Complex_sp>& a, int na,
                       const LTMD::Matrix<LTMD::Complex_sp>& b, int nr, int nc, bool& dependent,
                       double relative_tolerance) {
    linear_dependent(a, na, b, nr, nc, dependent, "Linear_DependentC", std::max(relative_tolerance, 0.0));
}

void Linear_DependentI(const std::vector<int>& a, int na, const LTMD::Matrix<int>& b, int nr,
                       int nc, bool& dependent) {
    linear_dependent(a, na, b, nr, nc, dependent, "Linear_DependentI");
}

void Linear_DependentR(const std::vector<float>& a, int na, const LTMD::Matrix<float>& b, int nr,
                       int nc, bool& dependent) {
    linear_dependent(a, na, b, nr, nc, dependent, "Linear_DependentR");
}

}  // namespace LTMD_Numerics
