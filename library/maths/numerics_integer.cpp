// Integer arithmetic, primes and vector predicates.
#include "library/maths/numerics_integer.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "library/maths/numerics_state.hpp"

namespace LTMD_Numerics {

int Integer_Factorial(int n) {
    const std::int64_t m = std::abs(std::int64_t(n));
    // Unsigned arithmetic keeps the product beyond 12! defined (it wraps like a 4-byte register).
    std::uint32_t product = 1;
    for (std::int64_t k = 2; k <= m && product != 0; ++k) product *= std::uint32_t(k);
    return static_cast<int>(product);
}

std::int64_t Least_Common_Multiple(int a, int b) {
    std::int64_t u = std::max(a, b);
    std::int64_t v = std::min(a, b);
    if (v < 2) return u;
    // Eight bytes hold the product of any two four-byte values, so the result is always exact.
    std::int64_t result = 1;
    std::int64_t d = 2;
    for (; (u != 1 || v != 1) && (d * d <= u || d * d <= v); ++d) {
        while (u % d == 0 || v % d == 0) {
            result *= d;
            if (u % d == 0) u /= d;
            if (v % d == 0) v /= d;
        }
    }
    // Past the square roots what remains of u and v is 1 or a prime; trial division would meet
    // each such prime once (once only when both are the same prime).
    if (u > 1) result *= u;
    if (v > 1 && v != u) result *= v;
    return result;
}

int Euclid_Divisor_At_Remainder_One(int a, int b) {
    std::int64_t u = std::max(a, b);
    std::int64_t v = std::min(a, b);
    for (;;) {
        if (v == 0) return 0;
        const std::int64_t r = u % v;
        u = v;
        v = r;
        if (r == 1) return int(u);
    }
}

namespace {

std::int64_t largest_magnitude(std::span<const int> v) {
    std::int64_t m = 0;
    for (int x : v) m = std::max(m, std::abs(std::int64_t(x)));
    return m;
}

bool divides_all(std::span<const int> v, int p) {
    return std::all_of(v.begin(), v.end(), [p](int x) { return x % p == 0; });
}

}  // namespace

bool Integer_Vector_Coprime(std::span<const int> v, std::optional<int> bound) {
    if (v.empty()) return false;
    const std::int64_t m = largest_magnitude(v);
    const std::int64_t b = bound ? std::int64_t(*bound) : m;
    if (m == 1) return true;
    if (m == 0) return false;
    // Every prime factor of the common divisor is at most m: where the table holds all of
    // those and the bound reaches m, the trial divisions only tell whether that divisor is 1.
    if (m <= Prime_Table.back() && b >= m) {
        std::int64_t divisor = 0;
        for (int x : v) divisor = std::gcd(divisor, std::int64_t(x));
        return divisor == 1;
    }
    std::size_t tried = Prime_Table.size();
    if (b <= Prime_Table.back()) {
        tried = std::size_t(std::lower_bound(Prime_Table.begin(), Prime_Table.end(), b) - Prime_Table.begin()) + 1;
    }
    for (std::size_t k = 0; k < tried; ++k)
        if (divides_all(v, Prime_Table[k])) return false;
    return true;
}

void Reduce_By_Common_Factors(std::span<const int> v, std::span<int> w, int* factor) {
    std::vector<int> reduced(v.begin(), v.end());
    int product = 1;
    const std::int64_t m = largest_magnitude(v);
    const auto first_above = std::upper_bound(Prime_Table.begin(), Prime_Table.end(), m);
    if (!v.empty() && m > 1 && first_above != Prime_Table.end()) {
        for (auto p = Prime_Table.begin(); p <= first_above; ++p) {
            while (divides_all(reduced, *p)) {
                for (int& x : reduced) x /= *p;
                product *= *p;
            }
        }
    }
    std::copy_n(reduced.begin(), std::min(reduced.size(), w.size()), w.begin());
    if (factor) *factor = product;
}

namespace detail {
// A NaN equals nothing, not even itself; equal infinities are equal.
bool real_values_equal(float a, float b) { return a == b || std::abs(a - b) <= Numerics_Tolerance; }
}  // namespace detail

namespace {

bool holds(std::size_t size, int n) { return std::size_t(n) <= size; }

template <class T, class Same>
bool vectors_equal(std::span<const T> a, std::span<const T> b, int n, Same same) {
    if (n <= 0) return true;
    if (!holds(a.size(), n) || !holds(b.size(), n)) return false;
    for (std::size_t i = 0; i < std::size_t(n); ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}

template <class T, class Same>
bool matrices_equal(const LTMD::Matrix<T>& a, const LTMD::Matrix<T>& b, int n, Same same) {
    return detail::leading_blocks_equal(a, b, n, std::min(a.rows, b.rows), std::min(a.cols, b.cols),
                                        [same](const auto& x, const auto& y, int i, int j) {
                                            return same(x(i, j), y(i, j));
                                        });
}

// Kind-dependent parts of the colinearity test: which components count as non-zero, the
// ratio c = a(ia) / b(ib), and the size of a deviation a(i) - c b(i).
double magnitude(LTMD::Complex_sp z) { return std::abs(LTMD::Complex_dp(z)); }
bool nonzero(int x, float) { return x != 0; }
bool nonzero(float x, float tol) { return std::abs(x) > tol; }
bool nonzero(LTMD::Complex_sp z, float tol) { return magnitude(z) > tol; }
float ratio(int a, int b) { return float(a) / float(b); }
float ratio(float a, float b) { return a / b; }
LTMD::Complex_sp ratio(LTMD::Complex_sp a, LTMD::Complex_sp b) {
    return LTMD::Complex_sp(LTMD::Complex_dp(a) / LTMD::Complex_dp(b));
}
bool finite(int) { return true; }
bool finite(float x) { return std::isfinite(x); }
bool finite(LTMD::Complex_sp z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }
float deviation(int a, float c, int b) { return std::abs(float(a) - c * float(b)); }
float deviation(float a, float c, float b) { return std::abs(a - c * b); }
double deviation(LTMD::Complex_sp a, LTMD::Complex_sp c, LTMD::Complex_sp b) { return magnitude(a - c * b); }

template <class T>
bool vectors_colinear(std::span<const T> a, std::span<const T> b, int n) {
    if (n <= 0) return true;
    if (!holds(a.size(), n) || !holds(b.size(), n)) return false;
    const std::size_t count = std::size_t(n);
    // A NaN or infinite component is parallel to nothing: it would pass as zero in the search
    // for the first non-zero component and every deviation test would let it through.
    for (std::size_t i = 0; i < count; ++i)
        if (!finite(a[i]) || !finite(b[i])) return false;
    const float tol = Numerics_Tolerance;
    auto first_nonzero = [&](std::span<const T> x) {
        std::size_t i = 0;
        while (i < count && !nonzero(x[i], tol)) ++i;
        return i;
    };
    const std::size_t ia = first_nonzero(a);
    const std::size_t ib = first_nonzero(b);
    if (ia != ib) return false;
    if (ia == count) return true;  // both vectors vanish within the tolerance
    const auto c = ratio(a[ia], b[ib]);
    for (std::size_t i = 0; i < count; ++i)
        if (!(deviation(a[i], c, b[i]) <= tol)) return false;
    return true;
}

}  // namespace

bool Integer_Vectors_Equal(std::span<const int> a, std::span<const int> b, int n) {
    return vectors_equal(a, b, n, [](int x, int y) { return x == y; });
}
bool Real_Vectors_Equal(std::span<const float> a, std::span<const float> b, int n) {
    return vectors_equal(a, b, n, detail::real_values_equal);
}
bool Integer_Matrices_Equal(const LTMD::Matrix<int>& a, const LTMD::Matrix<int>& b, int n) {
    return matrices_equal(a, b, n, [](int x, int y) { return x == y; });
}
bool Real_Matrices_Equal(const LTMD::Matrix<float>& a, const LTMD::Matrix<float>& b, int n) {
    return matrices_equal(a, b, n, detail::real_values_equal);
}
bool Integer_Vectors_Colinear(std::span<const int> a, std::span<const int> b, int n) {
    return vectors_colinear(a, b, n);
}
bool Real_Vectors_Colinear(std::span<const float> a, std::span<const float> b, int n) {
    return vectors_colinear(a, b, n);
}
bool Complex_Vectors_Colinear(std::span<const LTMD::Complex_sp> a, std::span<const LTMD::Complex_sp> b, int n) {
    return vectors_colinear(a, b, n);
}

}  // namespace LTMD_Numerics
