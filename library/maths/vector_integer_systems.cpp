// Parametric solutions of integer systems of up to three equations in three unknowns.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "library/maths/vector_integer_systems.hpp"
#include "library/maths/vector_products.hpp"
#include "library/maths/vector_state.hpp"

namespace LTMD_Vector_Geometry {

using LTMD::Mat3;
using LTMD::Vec3;

namespace {

// The solution of the whole problem under construction. The reduced solvers below write the
// variables they are given (0-based numbers in the full problem), so parameter numbers come
// out in the numbering of the full problem without translation.
struct Solution {
    Vec3<float> x0{0, 0, 0};
    Vec3<float> mu{1, 1, 1};
    Vec3<int> free{0, 0, 0};

    void parameter(int v) { x0[v] = 0; mu[v] = 1; free[v] = v + 1; }
    void fixed(int v, float value) { x0[v] = value; mu[v] = 0; free[v] = 0; }
    void depends(int v, float value, float factor, int on) { x0[v] = value; mu[v] = factor; free[v] = on + 1; }
};

bool fail(const char* message) {
    Set_Vector_Geometry_Error(message);
    return false;
}

float ratio(float num, int den) { return num / static_cast<float>(den); }
float ratio(int num, int den) { return static_cast<float>(num) / static_cast<float>(den); }

// True when every member of the family s meets all the equations a x = b (within the
// tolerance, relative to the size of the terms). The reductions below drop equations (a zero
// row's right side, a row that is a multiple of another, the third row of a singular 3x3), so
// a system without solution would otherwise come back as solved: a screw axis or a glide
// plane, (W - I) x = -t with the intrinsic part left in t. The family is affine in its
// parameters, so testing all parameters zero and each one at 1 tests every member.
template <std::size_t R, std::size_t C>
bool meets(const std::array<std::array<int, C>, R>& a, const std::array<float, R>& b, const Solution& s) {
    for (int k = -1; k < static_cast<int>(C); ++k) {
        std::array<double, C> x{};
        for (std::size_t j = 0; j < C; ++j)
            x[j] = double(s.x0[j]) + (k >= 0 && s.free[j] == k + 1 ? double(s.mu[j]) : 0.0);
        for (std::size_t i = 0; i < R; ++i) {
            double sum = 0;
            double size = std::max(1.0, std::abs(double(b[i])));
            for (std::size_t j = 0; j < C; ++j) {
                sum += double(a[i][j]) * x[j];
                size = std::max(size, std::abs(double(a[i][j]) * x[j]));
            }
            if (!(std::abs(sum - double(b[i])) <= double(Vector_Geometry_Tolerance) * size)) return false;
        }
    }
    return true;
}

// The solve, then the test of its family against the whole system.
template <std::size_t R, std::size_t C>
bool checked(bool solved, const std::array<std::array<int, C>, R>& a, const std::array<float, R>& b,
             const Solution& s, const char* message) {
    if (!solved) return false;
    if (!meets(a, b, s)) return fail(message);
    return true;
}

// a1 u + a2 v = t.
bool solve_1x2(int a1, int a2, float t, int u, int v, Solution& s) {
    if (a1 != 0 && a2 != 0) {
        s.parameter(u);
        s.depends(v, ratio(t, a2), -ratio(a1, a2), u);
    } else if (a1 != 0) {
        s.fixed(u, ratio(t, a1));
        s.parameter(v);
    } else if (a2 != 0) {
        s.parameter(u);
        s.fixed(v, ratio(t, a2));
    } else {
        if (!(std::abs(t) < Vector_Geometry_Tolerance)) return fail("Inconsistent solution (1x2)");
        s.parameter(u);
        s.parameter(v);
    }
    return true;
}

// a(0) x(var[0]) + a(1) x(var[1]) + a(2) x(var[2]) = t.
bool solve_1x3(const Vec3<int>& a, float t, const Vec3<int>& var, Solution& s) {
    int zeros = 0;
    for (int k = 0; k < 3; ++k) zeros += (a[k] == 0);
    if (zeros == 3) {
        if (!(std::abs(t) < Vector_Geometry_Tolerance)) return fail("Inconsistent solution (1 x 3)");
        for (int k = 0; k < 3; ++k) s.parameter(var[k]);
        return true;
    }
    if (zeros == 2) {
        for (int k = 0; k < 3; ++k) {
            if (a[k] != 0)
                s.fixed(var[k], ratio(t, a[k]));
            else
                s.parameter(var[k]);
        }
        return true;
    }
    if (zeros == 1) {
        const int i = a[0] == 0 ? 0 : (a[1] == 0 ? 1 : 2);
        const int p = i == 0 ? 1 : 0;
        const int q = i == 2 ? 1 : 2;
        s.parameter(var[i]);
        return solve_1x2(a[p], a[q], t, var[p], var[q], s);
    }
    return fail("Inconsistent case ax+by+cz=t (1x3)");
}

using Rows2x2 = std::array<std::array<int, 2>, 2>;
using Rows2x3 = std::array<std::array<int, 3>, 2>;

bool solve_2x2(const Rows2x2& a, const std::array<float, 2>& b, int u, int v, Solution& s) {
    const int det = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    if (det != 0) {
        const float d = static_cast<float>(det);
        s.fixed(u, (static_cast<float>(a[1][1]) * b[0] - static_cast<float>(a[0][1]) * b[1]) / d);
        s.fixed(v, (static_cast<float>(a[0][0]) * b[1] - static_cast<float>(a[1][0]) * b[0]) / d);
        return true;
    }
    const bool row0 = a[0][0] == 0 && a[0][1] == 0;
    const bool row1 = a[1][0] == 0 && a[1][1] == 0;
    if (row0 && row1) {
        if (!(std::abs(b[0]) <= Vector_Geometry_Tolerance && std::abs(b[1]) <= Vector_Geometry_Tolerance))
            return fail("Inconsistent solution (2x2)");
        s.parameter(u);
        s.parameter(v);
        return true;
    }
    if (row0) return solve_1x2(a[1][0], a[1][1], b[1], u, v, s);
    if (row1) return solve_1x2(a[0][0], a[0][1], b[0], u, v, s);
    const bool col0 = a[0][0] == 0 && a[1][0] == 0;
    const bool col1 = a[0][1] == 0 && a[1][1] == 0;
    if (col0 != col1) {
        const int c = col0 ? 1 : 0;
        const int var_c = col0 ? v : u;
        s.fixed(var_c, a[0][c] != 0 ? ratio(b[0], a[0][c]) : ratio(b[1], a[1][c]));
        s.parameter(col0 ? u : v);
        return true;
    }
    // The second equation is a multiple of the first.
    return solve_1x2(a[0][0], a[0][1], b[0], u, v, s);
}

bool solve_2x3(const Rows2x3& a, const std::array<float, 2>& b, Solution& s) {
    Vec3<bool> zero_col;
    int zero_cols = 0;
    for (int j = 0; j < 3; ++j) {
        zero_col[j] = a[0][j] == 0 && a[1][j] == 0;
        zero_cols += zero_col[j];
    }
    if (zero_cols == 3) {
        if (!(std::abs(b[0]) <= Vector_Geometry_Tolerance && std::abs(b[1]) <= Vector_Geometry_Tolerance))
            return fail("Inconsistent solution in (2x3)");
        for (int j = 0; j < 3; ++j) s.parameter(j);
        return true;
    }
    if (zero_cols == 2) {
        for (int j = 0; j < 3; ++j) {
            if (zero_col[j])
                s.parameter(j);
            else
                s.fixed(j, a[0][j] != 0 ? ratio(b[0], a[0][j]) : ratio(b[1], a[1][j]));
        }
        return true;
    }
    if (zero_cols == 1) {
        const int c = zero_col[0] ? 0 : (zero_col[1] ? 1 : 2);
        const int p = c == 0 ? 1 : 0;
        const int q = c == 2 ? 1 : 2;
        s.parameter(c);
        return solve_2x2({{{a[0][p], a[0][q]}, {a[1][p], a[1][q]}}}, b, p, q, s);
    }

    std::array<int, 2> zeros{0, 0};
    for (int r = 0; r < 2; ++r)
        for (int j = 0; j < 3; ++j) zeros[r] += (a[r][j] == 0);
    const Vec3<int> all{0, 1, 2};
    if (zeros[0] == 3) return solve_1x3(a[1], b[1], all, s);
    if (zeros[1] == 3) return solve_1x3(a[0], b[0], all, s);

    const int P = zeros[1] > zeros[0] ? 1 : 0;
    const int Q = 1 - P;
    if (zeros[P] == 2) {
        const int i = a[P][0] != 0 ? 0 : (a[P][1] != 0 ? 1 : 2);
        s.fixed(i, ratio(b[P], a[P][i]));
        const int p = i == 0 ? 1 : 0;
        const int q = i == 2 ? 1 : 2;
        const float rhs = b[Q] - static_cast<float>(a[Q][i]) * s.x0[i];
        return solve_1x2(a[Q][p], a[Q][q], rhs, p, q, s);
    }
    if (zeros[P] == 1) {
        const int D = a[0][1] * a[1][2] - a[0][2] * a[1][1];
        if (D != 0) {
            s.parameter(0);
            s.depends(1, ratio(b[0] * static_cast<float>(a[1][2]) - b[1] * static_cast<float>(a[0][2]), D),
                      ratio(a[1][0] * a[0][2] - a[0][0] * a[1][2], D), 0);
            s.depends(2, ratio(static_cast<float>(a[0][1]) * b[1] - static_cast<float>(a[1][1]) * b[0], D),
                      ratio(a[0][0] * a[1][1] - a[0][1] * a[1][0], D), 0);
            return true;
        }
        // Columns 2 and 3 are proportional: the row R with its zero in column 1 fixes x(3)
        // against x(2), and the other row S then fixes x(1).
        const int R = a[0][0] == 0 ? 0 : 1;
        const int S = 1 - R;
        const float x3 = ratio(b[R], a[R][2]);
        s.fixed(0, (b[S] - static_cast<float>(a[S][2]) * b[R] / static_cast<float>(a[R][2])) /
                       static_cast<float>(a[S][0]));
        s.parameter(1);
        s.depends(2, x3, -ratio(a[R][1], a[R][2]), 1);
        return true;
    }
    // Both rows without zero coefficients. Independent rows: the pair of columns with a
    // non-zero minor gives its two variables against the third, the parameter. Proportional
    // rows are one plane with three dependent coordinates: the 1x3 rules end with their message.
    for (int m = 0; m < 3; ++m) {
        const int j = m == 0 ? 1 : 0;
        const int k = m == 2 ? 1 : 2;
        const int D = a[0][j] * a[1][k] - a[0][k] * a[1][j];
        if (D == 0) continue;
        s.parameter(m);
        s.depends(j, ratio(b[0] * static_cast<float>(a[1][k]) - b[1] * static_cast<float>(a[0][k]), D),
                  ratio(a[1][m] * a[0][k] - a[0][m] * a[1][k], D), m);
        s.depends(k, ratio(static_cast<float>(a[0][j]) * b[1] - static_cast<float>(a[1][j]) * b[0], D),
                  ratio(a[1][j] * a[0][m] - a[0][j] * a[1][m], D), m);
        return true;
    }
    return solve_1x3(a[0], b[0], all, s);
}

bool solve_3x3(Mat3<int> a, Vec3<float> b, Solution& s) {
    const int det = Determinant_3x3_Integer(a);
    if (det != 0) {
        // Cramer's rule.
        Mat3<float> m;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = static_cast<float>(a[i][j]);
        for (int k = 0; k < 3; ++k) {
            Mat3<float> mk = m;
            for (int i = 0; i < 3; ++i) mk[i][k] = b[i];
            s.fixed(k, Determinant_3x3_Real(mk) / static_cast<float>(det));
        }
        return true;
    }
    Vec3<bool> zero_row;
    int zero_rows = 0;
    for (int i = 0; i < 3; ++i) {
        zero_row[i] = a[i][0] == 0 && a[i][1] == 0 && a[i][2] == 0;
        zero_rows += zero_row[i];
    }
    const Vec3<int> all{0, 1, 2};
    if (zero_rows == 3) {
        for (int i = 0; i < 3; ++i)
            if (!(std::abs(b[i]) < Vector_Geometry_Tolerance)) return fail("Inconsistent system (3 x 3)");
        for (int j = 0; j < 3; ++j) s.parameter(j);
        return true;
    }
    if (zero_rows == 2) {
        const int r = !zero_row[0] ? 0 : (!zero_row[1] ? 1 : 2);
        return solve_1x3(a[r], b[r], all, s);
    }
    if (zero_rows == 1) {
        const int z = zero_row[0] ? 0 : (zero_row[1] ? 1 : 2);
        const int p = z == 0 ? 1 : 0;
        const int q = z == 2 ? 1 : 2;
        return solve_2x3({a[p], a[q]}, {b[p], b[q]}, s);
    }

    // Rows that are integer multiples of one another are made equal; the right side of the
    // replaced row is dropped.
    const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    for (const auto& pair : pairs) {
        Vec3<int>& u = a[pair[0]];
        Vec3<int>& v = a[pair[1]];
        float& bu = b[pair[0]];
        float& bv = b[pair[1]];
        auto multiple = [](int q, const Vec3<int>& x, const Vec3<int>& y) {
            return q * x[0] == y[0] && q * x[1] == y[1] && q * x[2] == y[2];
        };
        for (int j = 0; j < 3; ++j) {
            if (std::abs(u[j]) > std::abs(v[j]) && v[j] != 0) {
                if (multiple(u[j] / v[j], v, u)) {
                    u = v;
                    bu = bv;
                    break;
                }
            } else if (std::abs(u[j]) <= std::abs(v[j]) && u[j] != 0) {
                if (multiple(v[j] / u[j], u, v)) {
                    v = u;
                    bv = bu;
                    break;
                }
            }
        }
    }
    if (a[0] == a[1] && a[1] == a[2]) return solve_1x3(a[0], b[0], all, s);
    // Two independent rows carry the rank 2 (rows in a ratio such as 3/2 were not made equal
    // above); the family they give is then tested against all three.
    auto independent = [&a](int p, int q) {
        const Vec3<int>& u = a[p];
        const Vec3<int>& v = a[q];
        return u[1] * v[2] - u[2] * v[1] != 0 || u[2] * v[0] - u[0] * v[2] != 0 || u[0] * v[1] - u[1] * v[0] != 0;
    };
    const int order[2][3][2] = {{{0, 1}, {0, 2}, {1, 2}}, {{1, 2}, {0, 2}, {0, 1}}};
    for (const auto& pair : order[a[0] == a[1] ? 1 : 0])
        if (independent(pair[0], pair[1]))
            return solve_2x3({a[pair[0]], a[pair[1]]}, {b[pair[0]], b[pair[1]]}, s);
    if (a[0] == a[1]) return solve_2x3({a[1], a[2]}, {b[1], b[2]}, s);
    return solve_2x3({a[0], a[1]}, {b[0], b[1]}, s);
}

// Copies a solution out; a failed solve leaves the starting values.
template <std::size_t n>
void deliver(bool ok, const Solution& s, std::array<float, n>& x0, std::array<float, n>& mu,
             std::array<int, n>& free) {
    const Solution start;
    const Solution& out = ok ? s : start;
    for (std::size_t i = 0; i < n; ++i) {
        x0[i] = out.x0[i];
        mu[i] = out.mu[i];
        free[i] = out.free[i];
    }
}

}  // namespace

void Solve_Integer_System_1x2(const std::array<int, 2>& a, float t, std::array<float, 2>& x0,
                              std::array<float, 2>& mu, std::array<int, 2>& free) {
    Clear_Vector_Geometry_Error();
    Solution s;
    const std::array<std::array<int, 2>, 1> rows{a};
    deliver(checked(solve_1x2(a[0], a[1], t, 0, 1, s), rows, std::array<float, 1>{t}, s,
                    "Inconsistent solution (1x2)"),
            s, x0, mu, free);
}

void Solve_Integer_System_1x3(const Vec3<int>& a, float t, Vec3<float>& x0, Vec3<float>& mu, Vec3<int>& free) {
    Clear_Vector_Geometry_Error();
    Solution s;
    const std::array<std::array<int, 3>, 1> rows{a};
    deliver(checked(solve_1x3(a, t, {0, 1, 2}, s), rows, std::array<float, 1>{t}, s,
                    "Inconsistent solution (1 x 3)"),
            s, x0, mu, free);
}

void Solve_Integer_System_2x2(const std::array<std::array<int, 2>, 2>& a, const std::array<float, 2>& b,
                              std::array<float, 2>& x0, std::array<float, 2>& mu, std::array<int, 2>& free) {
    Clear_Vector_Geometry_Error();
    Solution s;
    deliver(checked(solve_2x2(a, b, 0, 1, s), a, b, s, "Inconsistent solution (2x2)"), s, x0, mu, free);
}

void Solve_Integer_System_2x3(const std::array<std::array<int, 3>, 2>& a, const std::array<float, 2>& b,
                              Vec3<float>& x0, Vec3<float>& mu, Vec3<int>& free) {
    Clear_Vector_Geometry_Error();
    Solution s;
    deliver(checked(solve_2x3(a, b, s), a, b, s, "Inconsistent solution in (2x3)"), s, x0, mu, free);
}

void Solve_Integer_System_3x3(const Mat3<int>& a, const Vec3<float>& b, Vec3<float>& x0, Vec3<float>& mu,
                              Vec3<int>& free) {
    Clear_Vector_Geometry_Error();
    Solution s;
    const std::array<float, 3> rhs{b[0], b[1], b[2]};
    deliver(checked(solve_3x3(a, b, s), a, rhs, s, "Inconsistent system (3 x 3)"), s, x0, mu, free);
}

}  // namespace LTMD_Vector_Geometry
