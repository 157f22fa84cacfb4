// Niggli reduction: refused input, and the reduced cells of random bases checked against the
// Niggli conditions, the volume and the lattice of the given basis.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell.hpp"

using namespace LTMD_Unit_Cell;

namespace {

class Niggli : public ::testing::Test {
protected:
    void SetUp() override { Clear_Cell_Metrics_Error(); }
};

constexpr float Nan = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

using Basis = std::array<Vec3<double>, 3>;  // rows: the three axes in Cartesian components

double dot(const Vec3<double>& a, const Vec3<double>& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double det(const Basis& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

// The Niggli form (A, B, C, xi, eta, zeta) with the doubled off-diagonal terms.
struct Form {
    double A, B, C, xi, eta, zeta;
};

Form form_of_matrix(const Niggli_Matrix& nm) {
    return {nm[0][0], nm[0][1], nm[0][2], 2.0 * nm[1][0], 2.0 * nm[1][1], 2.0 * nm[1][2]};
}

// The Niggli conditions (International Tables for Crystallography A, section 9.2.5; Krivy &
// Gruber (1976)): the main conditions and the special ones at their borders, each equality
// and inequality taken with the tolerance e. Type I has xi, eta, zeta all positive, type II
// none positive, where a term within e of zero counts as zero whatever its sign (the
// reduction leaves such a term with the sign its axes give it). Returns the first condition
// broken, or "".
std::string niggli_fault(const Form& f, double e) {
    const double A = f.A, B = f.B, C = f.C, xi = f.xi, eta = f.eta, zeta = f.zeta;
    auto eq = [e](double x, double y) { return std::abs(x - y) <= e; };
    if (A > B + e) return "A <= B";
    if (B > C + e) return "B <= C";
    const bool type1 = xi > 0 && eta > 0 && zeta > 0;
    const bool type2 = xi <= e && eta <= e && zeta <= e;
    if (!type1 && !type2) return "xi, eta, zeta all positive or all non-positive";
    if (std::abs(xi) > B + e) return "|xi| <= B";
    if (std::abs(eta) > A + e) return "|eta| <= A";
    if (std::abs(zeta) > A + e) return "|zeta| <= A";
    if (eq(A, B) && std::abs(xi) > std::abs(eta) + e) return "A = B: |xi| <= |eta|";
    if (eq(B, C) && std::abs(eta) > std::abs(zeta) + e) return "B = C: |eta| <= |zeta|";
    if (type1) {
        if (eq(xi, B) && zeta > 2 * eta + e) return "xi = B: zeta <= 2 eta";
        if (eq(eta, A) && zeta > 2 * xi + e) return "eta = A: zeta <= 2 xi";
        if (eq(zeta, A) && eta > 2 * xi + e) return "zeta = A: eta <= 2 xi";
    } else {
        const double r = xi + eta + zeta + A + B;
        if (r < -e) return "xi + eta + zeta + A + B >= 0";
        if (eq(xi, -B) && zeta < -e) return "xi = -B: zeta = 0";
        if (eq(eta, -A) && zeta < -e) return "eta = -A: zeta = 0";
        if (eq(zeta, -A) && eta < -e) return "zeta = -A: eta = 0";
        if (std::abs(r) < e && 2 * (A + eta) + zeta > e) return "sum = 0: 2(A + eta) + zeta <= 0";
    }
    return "";
}

Cell_Parameters parameters_of(const Basis& b) {
    const double deg = 180.0 / M_PI;
    const double la = std::sqrt(dot(b[0], b[0])), lb = std::sqrt(dot(b[1], b[1])), lc = std::sqrt(dot(b[2], b[2]));
    return {float(la),
            float(lb),
            float(lc),
            float(std::acos(dot(b[1], b[2]) / (lb * lc)) * deg),
            float(std::acos(dot(b[0], b[2]) / (la * lc)) * deg),
            float(std::acos(dot(b[0], b[1]) / (la * lb)) * deg)};
}

Basis times(const std::array<std::array<int, 3>, 3>& u, const Basis& b) {
    Basis r{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) r[i][j] += u[i][k] * b[k][j];
    return r;
}

struct Trial {
    Basis lattice;  // a basis of the lattice (not reduced in general)
    Basis given;    // the same lattice behind a random unimodular change
    const char* kind;
};

// Random bases of three kinds: general ones; nearly degenerate ones (lengths equal, angles at
// 90 degrees or on the 60/120-degree borders of the Niggli conditions, to within rounding);
// very oblique ones (long unimodular changes of general bases).
std::vector<Trial> random_trials(int count) {
    std::mt19937 rng(19760401);
    std::uniform_real_distribution<double> unit(-1.0, 1.0), length(1.5, 30.0), tiny(-1.0e-6, 1.0e-6);
    std::uniform_int_distribution<int> pick(0, 2), special(0, 7), steps(2, 14), factor(1, 3), coin(0, 1);
    std::vector<Trial> trials;
    const double deg = M_PI / 180.0;
    while (int(trials.size()) < count) {
        const int k = int(trials.size()) % 3;
        Basis b{};
        const char* kind = "general";
        if (k == 1) {
            // Nearly degenerate: a cell with special parameters, each perturbed by rounding.
            kind = "nearly degenerate";
            const double a = length(rng);
            double l[3] = {a, a, a};
            double ang[3] = {90, 90, 90};
            switch (special(rng)) {
                case 0: break;                                              // cubic P
                case 1: ang[0] = ang[1] = ang[2] = 60; break;               // cubic F primitive
                case 2: ang[0] = ang[1] = ang[2] = 109.4712206; break;      // cubic I primitive
                case 3: l[2] = length(rng); ang[2] = 120; break;             // hexagonal
                case 4: l[1] = a * 1.0000001; l[2] = length(rng); break;     // tetragonal, a = b
                case 5: ang[0] = ang[1] = ang[2] = 75 + 30 * std::abs(unit(rng)); break;  // rhombohedral
                case 6: l[1] = length(rng); l[2] = length(rng); ang[1] = 90.00001; break;
                default: l[2] = 2 * a * std::abs(std::cos(70 * deg)) + a; ang[0] = 70; ang[1] = 110; break;
            }
            for (double& x : l) x *= 1 + tiny(rng);
            for (double& x : ang) x += tiny(rng) * 10;
            const double ca = std::cos(ang[0] * deg), cb = std::cos(ang[1] * deg), cg = std::cos(ang[2] * deg);
            const double sg = std::sin(ang[2] * deg);
            const double cx = cb, cy = (ca - cb * cg) / sg;
            const double cz2 = 1 - cx * cx - cy * cy;
            if (cz2 <= 1e-3) continue;
            b = {Vec3<double>{l[0], 0, 0}, Vec3<double>{l[1] * cg, l[1] * sg, 0},
                 Vec3<double>{l[2] * cx, l[2] * cy, l[2] * std::sqrt(cz2)}};
        } else {
            for (auto& v : b) {
                do v = {unit(rng), unit(rng), unit(rng)};
                while (dot(v, v) < 0.04);
                const double n = std::sqrt(dot(v, v)), l = length(rng);
                for (double& c : v) c *= l / n;
            }
            const double flat = std::abs(det(b)) /
                                std::sqrt(dot(b[0], b[0]) * dot(b[1], b[1]) * dot(b[2], b[2]));
            if (!(flat > 0.05)) continue;
        }
        // A unimodular change: row additions; the oblique kind takes more and larger ones.
        std::array<std::array<int, 3>, 3> u = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        const int n = k == 2 ? steps(rng) : 3;
        int largest = 0;
        for (int s = 0; s < n; ++s) {
            const int i = pick(rng), j = (i + 1 + pick(rng) % 2) % 3;
            const int f = (k == 2 ? factor(rng) : 1) * (coin(rng) ? 1 : -1);
            for (int c = 0; c < 3; ++c) u[i][c] += f * u[j][c];
            for (const auto& row : u)
                for (int x : row) largest = std::max(largest, std::abs(x));
        }
        if (largest > 40) continue;  // keeps the reduction within its 100 passes
        if (k == 2) kind = "very oblique";
        const Basis given = times(u, b);
        // As oblique as single-precision parameters still carry: (V / abc)^2 of at least 1e-4.
        if (det(given) * det(given) < 1e-4 * dot(given[0], given[0]) * dot(given[1], given[1]) * dot(given[2], given[2]))
            continue;
        trials.push_back({b, given, kind});
    }
    return trials;
}

Cell_Type cell_of(const Basis& b) {
    const Cell_Parameters p = parameters_of(b);
    Cell_Type cell;
    SET_CRYSTAL_CELL({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, cell);
    return cell;
}

}  // namespace

// Each entry refuses what SET_CRYSTAL_CELL refuses, sets the pair and writes none of its outputs.
TEST_F(Niggli, EntriesRefuseParametersThatBuildNoCell) {
    struct Case {
        Cell_Parameters p;
        const char* says;
    };
    const Case cases[] = {
        {{5, 5, 5, 90, 90, 0.01f}, "span no cell"},
        {{Nan, 5, 6, 90, 90, 90}, "a = nan"},
        {{4, Inf, 6, 90, 90, 90}, "b = inf"},
        {{4, 5, -6, 90, 90, 90}, "c = -6"},
        {{4, 5, 0, 90, 90, 90}, "c = 0"},
        {{4, 5, 6, Nan, 90, 90}, "alpha = nan"},
        {{4, 5, 6, 90, 180, 90}, "beta = 180"},
        {{4, 5, 6, 90, 90, -Inf}, "gamma = -inf"},
        {{4, 5, 6, 150, 150, 150}, "The provided angles cannot set a unit cell!"},
        {{1e25f, 5, 6, 90, 90, 90}, "a = 1e+25 is out of the single-precision range"},
        {{1e13f, 1e13f, 1e13f, 90, 90, 90}, "the volume inf"},
    };
    for (const Case& k : cases) {
        const Cell_Type untouched = cell_of({Vec3<double>{9, 0, 0}, Vec3<double>{0, 9, 0}, Vec3<double>{0, 0, 9}});
        Cell_Parameters six = k.p;
        Cell_Type reduced = untouched;
        Mat3<float> t{};
        t[0][0] = 7;
        Niggli_Point point = {7, 7, 7, 7, 7};
        Reduce_Cell_Niggli(six, &point, &reduced, &t);
        EXPECT_TRUE(Cell_Error_Flag) << k.says;
        EXPECT_NE(Cell_Error_Message.find(k.says), std::string::npos) << Cell_Error_Message;
        for (int i = 0; i < 6; ++i)
            if (!std::isnan(k.p[i])) {
                EXPECT_EQ(six[i], k.p[i]) << k.says;
            }
        EXPECT_EQ(reduced.Lengths, untouched.Lengths);
        EXPECT_EQ(point[0], 7.0f);
        EXPECT_EQ(t[0][0], 7.0f);

        float a = k.p[0], b = k.p[1], c = k.p[2], al = k.p[3], be = k.p[4], ga = k.p[5];
        Reduce_Cell_Niggli_Params(a, b, c, al, be, ga, &point, nullptr, &t);
        EXPECT_TRUE(Cell_Error_Flag) << k.says;
        if (!std::isnan(k.p[0])) {
            EXPECT_EQ(a, k.p[0]);
        }
        EXPECT_EQ(point[0], 7.0f);

        // A record that was never built (or was damaged after) is checked the same way.
        Cell_Type record = untouched;
        record.Lengths = {k.p[0], k.p[1], k.p[2]};
        record.Angles = {k.p[3], k.p[4], k.p[5]};
        Reduce_Cell_Niggli_Record(record, &point, &reduced, &t);
        EXPECT_TRUE(Cell_Error_Flag) << k.says;
        EXPECT_EQ(reduced.Lengths, untouched.Lengths);
        EXPECT_EQ(point[0], 7.0f);
    }
}

TEST_F(Niggli, MatricesAndVectorsThatSpanNoCellAreRefused) {
    struct Matrix_Case {
        Niggli_Matrix nm;
        const char* says;
    };
    const Matrix_Case matrices[] = {
        {{{{Nan, 1, 1}, {0, 0, 0}}}, "not finite"},
        {{{{1, 1, 1}, {0, Inf, 0}}}, "not finite"},
        {{{{0, 1, 1}, {0, 0, 0}}}, "not positive"},
        {{{{1, -1, 1}, {0, 0, 0}}}, "not positive"},
        {{{{1, 1, 90001}, {1, 300, 0}}}, "span no volume"},  // c = 300 a + b
        {{{{4, 4, 4}, {2, 2, -2}}}, "span no volume"},        // c = a + b
        {{{{1, 1, 1}, {1, 1, 1}}}, "span no volume"},         // three equal vectors
    };
    for (const Matrix_Case& k : matrices) {
        Niggli_Matrix nm = k.nm;
        Niggli_Point point = {7, 7, 7, 7, 7};
        Cell_Type cell;
        Mat3<float> t{};
        Clear_Cell_Metrics_Error();
        Niggli_Cell_NiggliMat(nm, &point, &cell, &t);
        EXPECT_TRUE(Cell_Error_Flag) << k.says;
        EXPECT_NE(Cell_Error_Message.find(k.says), std::string::npos) << Cell_Error_Message;
        EXPECT_EQ(point[0], 7.0f);
    }

    struct Vector_Case {
        Vec3<float> u, v, w;
        const char* says;
    };
    const Vector_Case vectors[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, Nan}, "not finite"},
        {{Inf, 0, 0}, {0, 1, 0}, {0, 0, 1}, "not finite"},
        {{1, 0, 0}, {0, 1, 0}, {2, 3, 0}, "linearly independent"},
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 1}, "linearly independent"},
    };
    for (const Vector_Case& k : vectors) {
        Cell_Type reduced = cell_of({Vec3<double>{9, 0, 0}, Vec3<double>{0, 9, 0}, Vec3<double>{0, 0, 9}});
        Reduce_Cell_Niggli_Vectors(k.u, k.v, k.w, nullptr, &reduced);
        EXPECT_TRUE(Cell_Error_Flag) << k.says;
        EXPECT_NE(Cell_Error_Message.find(k.says), std::string::npos) << Cell_Error_Message;
        EXPECT_EQ(reduced.Lengths[0], 9.0f);
    }
}

// Random bases of known lattices: the reduced form meets the Niggli conditions, the reduced
// cell has the volume of the given one, the transformation is integral and unimodular and
// takes the given metric onto the reduced one, and the reduced cell does not depend on the
// basis the lattice was given in (the Niggli cell is unique).
TEST_F(Niggli, ReducedCellsOfRandomBasesMeetTheNiggliConditions) {
    const std::vector<Trial> trials = random_trials(2000);
    for (std::size_t n = 0; n < trials.size(); ++n) {
        const Trial& trial = trials[n];
        const Cell_Type given = cell_of(trial.given);
        ASSERT_FALSE(Cell_Error_Flag) << n << " " << Cell_Error_Message;

        // The transformation costs a search over some two million small matrices; every tenth
        // trial asks for it (all three kinds among them), the others check the lattice through
        // the uniqueness of the reduced cell below.
        const bool with_transformation = n % 10 == 0;
        Cell_Type record = given, reduced;
        Mat3<float> t{};
        Niggli_Point point{};
        Reduce_Cell_Niggli_Record(record, &point, &reduced, with_transformation ? &t : nullptr);
        ASSERT_FALSE(Cell_Error_Flag) << n << " " << trial.kind << ": " << Cell_Error_Message;

        // The reduced form as the core routine leaves it, against the Niggli conditions with the
        // tolerance of the reduction: 1e-4 (A B C)^(1/6) of the given form.
        const Mat3<float>& g0 = given.GD;
        Niggli_Matrix nm = {{{g0[0][0], g0[1][1], g0[2][2]}, {g0[1][2], g0[0][2], g0[0][1]}}};
        const double eps = 1.0e-4 * std::pow(double(nm[0][0]) * nm[0][1] * nm[0][2], 1.0 / 6.0);
        Cell_Type from_matrix;
        Niggli_Cell_NiggliMat(nm, nullptr, &from_matrix);
        ASSERT_FALSE(Cell_Error_Flag) << n;
        const Form f = form_of_matrix(nm);
        EXPECT_EQ(niggli_fault(f, eps * (1 + 1e-5) + 1e-6 * f.C), "") << n << " " << trial.kind;
        EXPECT_EQ(from_matrix.Lengths, reduced.Lengths) << n;
        EXPECT_NEAR(point[0], f.A / f.C, 1e-5) << n;
        const double scale = std::cbrt(std::sqrt(f.A * f.B * f.C));

        // Rounding: the given cell is held in single precision, and its metric loses about
        // 6e-8 of the square of its longest axis (more through the cosines); each reduction
        // step adds as much again, and the reduced axes and volume carry it.
        const float longest = std::max({given.Lengths[0], given.Lengths[1], given.Lengths[2]});
        const double relative = 1.0e-5 + 1.0e-5 * double(longest) * longest / f.A;

        // Same volume (the lattice is kept): that of the given metric, and that of the lattice
        // the given cell rounds.
        const Mat3<float>& gd = given.GD;
        const Basis metric = {Vec3<double>{gd[0][0], gd[0][1], gd[0][2]}, Vec3<double>{gd[1][0], gd[1][1], gd[1][2]},
                              Vec3<double>{gd[2][0], gd[2][1], gd[2][2]}};
        const double given_volume = std::sqrt(det(metric)), volume = std::abs(det(trial.lattice));
        EXPECT_NEAR(reduced.Volume, given_volume, relative * given_volume) << n << " " << trial.kind;
        EXPECT_NEAR(reduced.Volume, volume, 2 * relative * volume) << n << " " << trial.kind;

        // The transformation: integral, determinant +1, the given metric onto the reduced one.
        if (with_transformation) {
            std::array<std::array<double, 3>, 3> m{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) {
                    EXPECT_EQ(t[i][j], std::round(t[i][j])) << n;
                    m[i][j] = t[i][j];
                }
            const Basis tb = {Vec3<double>{m[0][0], m[0][1], m[0][2]}, Vec3<double>{m[1][0], m[1][1], m[1][2]},
                              Vec3<double>{m[2][0], m[2][1], m[2][2]}};
            EXPECT_EQ(det(tb), 1.0) << n;
            std::array<std::array<double, 3>, 3> g{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    for (int k = 0; k < 3; ++k)
                        for (int l = 0; l < 3; ++l) g[i][j] += m[i][k] * double(given.GD[k][l]) * m[j][l];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(g[i][j], reduced.GD[i][j], std::max(1e-3, 5 * relative) * scale * scale)
                        << n << " " << trial.kind;
        }

        // The same lattice given by its first basis reduces to the same cell.
        Cell_Type other = cell_of(trial.lattice), other_reduced;
        Reduce_Cell_Niggli_Record(other, nullptr, &other_reduced);
        ASSERT_FALSE(Cell_Error_Flag) << n;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(other_reduced.Lengths[i], reduced.Lengths[i], 2e-4 * scale + relative * reduced.Lengths[i])
                << n << " " << trial.kind;
            // Near the borders of the conditions (an angle at 90 degrees, two choices of c of
            // nearly one length) the rounding of the given cell may tip the choice: the
            // cosines agree in size to within that rounding.
            const double deg = M_PI / 180.0;
            EXPECT_NEAR(std::abs(std::cos(other_reduced.Angles[i] * deg)), std::abs(std::cos(reduced.Angles[i] * deg)),
                        1e-4 + 10 * relative)
                << n << " " << trial.kind;
        }
    }
}

// The predicate itself: it accepts reduced forms and names the condition a form breaks.
TEST(NiggliConditions, PredicateNamesTheBrokenCondition) {
    struct Case {
        Form f;
        const char* fault;
    };
    const Case cases[] = {
        {{9, 16, 25, 0, 0, 0}, ""},
        {{8, 8, 8, 8, 8, 8}, ""},                   // cubic F primitive: xi = B, zeta <= 2 eta
        {{16, 9, 25, 0, 0, 0}, "A <= B"},
        {{9, 25, 16, 0, 0, 0}, "B <= C"},
        {{9, 16, 25, 1, -1, 1}, "xi, eta, zeta all positive or all non-positive"},
        {{9, 16, 25, -1, -1, 1e-7}, ""},           // a term within the tolerance counts as zero
        {{9, 16, 25, 17, 1, 1}, "|xi| <= B"},
        {{9, 16, 25, -1, -10, -1}, "|eta| <= A"},
        {{9, 9, 25, 3, 2, 2}, "A = B: |xi| <= |eta|"},
        {{9, 16, 25, -16, 0, -1}, "xi = -B: zeta = 0"},
        {{9, 16, 25, -9, -8, -9}, "xi + eta + zeta + A + B >= 0"},
    };
    for (const Case& k : cases) EXPECT_EQ(niggli_fault(k.f, 1e-6), k.fault);
}

// Lengths of the three successive minima of the lattice of a metric: the shortest vector, the
// shortest one not parallel to it, the shortest one out of their plane (the lengths of the
// Niggli cell, which is Buerger-reduced). Every vector up to `reach` long is enumerated; its
// index on axis i is at most reach |a_i*|.
std::array<double, 3> successive_minima(const Basis& g, double reach) {
    Basis cof{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            cof[i][j] = g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1];
        }
    const double d = det(g);
    int bound[3];
    for (int i = 0; i < 3; ++i) bound[i] = int(std::ceil(reach * std::sqrt(cof[i][i] / d)));
    struct Row {
        double length;
        std::array<long, 3> n;
    };
    std::vector<Row> rows;
    for (long h = -bound[0]; h <= bound[0]; ++h)
        for (long k = -bound[1]; k <= bound[1]; ++k)
            for (long l = -bound[2]; l <= bound[2]; ++l) {
                const double n[3] = {double(h), double(k), double(l)};
                double q = 0;
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) q += n[i] * g[i][j] * n[j];
                if ((h || k || l) && q <= reach * reach) rows.push_back({std::sqrt(q), {h, k, l}});
            }
    std::sort(rows.begin(), rows.end(), [](const Row& x, const Row& y) { return x.length < y.length; });
    std::array<double, 3> minima{-1, -1, -1};
    std::vector<std::array<long, 3>> chosen;
    for (const Row& r : rows) {
        const std::array<long, 3>& n = r.n;
        bool independent = true;
        if (chosen.size() == 1) {
            const auto& u = chosen[0];
            independent = u[1] * n[2] - u[2] * n[1] || u[2] * n[0] - u[0] * n[2] || u[0] * n[1] - u[1] * n[0];
        } else if (chosen.size() == 2) {
            const auto &u = chosen[0], &v = chosen[1];
            independent = n[0] * (u[1] * v[2] - u[2] * v[1]) - n[1] * (u[0] * v[2] - u[2] * v[0]) +
                              n[2] * (u[0] * v[1] - u[1] * v[0]) !=
                          0;
        }
        if (!independent) continue;
        minima[chosen.size()] = r.length;
        chosen.push_back(n);
        if (chosen.size() == 3) break;
    }
    return minima;
}

Basis metric_of(const Mat3<float>& g) {
    return {Vec3<double>{g[0][0], g[0][1], g[0][2]}, Vec3<double>{g[1][0], g[1][1], g[1][2]},
            Vec3<double>{g[2][0], g[2][1], g[2][2]}};
}

// Flat, oblique cells (volume factor (V / abc)^2 from 0.004 to 0.06), most with one angle
// within some 0.01 degree of 90: a cosine that the reduction counts as zero. The reduced cell
// keeps the volume of the given metric to single precision, meets the Niggli conditions, and
// spans the same lattice: the transformation takes the given metric onto it, and its lengths
// are the successive minima of the given lattice.
TEST_F(Niggli, FlatObliqueCellsKeepTheirVolumeAndLattice) {
    const Cell_Parameters cells[] = {
        {3.001755f, 1.250019f, 5.031205f, 22.950790f, 111.955139f, 90.001373f},
        {1.051692f, 1.044738f, 20.541553f, 36.570686f, 126.051125f, 90.006592f},
        {1.031822f, 28.264246f, 3.379828f, 126.683220f, 90.003754f, 37.225483f},
        {28.346727f, 0.829431f, 0.975032f, 89.993370f, 123.013359f, 145.864929f},
        {21.635769f, 20.852367f, 1.461765f, 89.999336f, 147.655991f, 122.118950f},
        {1.279100f, 0.881491f, 16.048981f, 7.708053f, 96.403374f, 90.006287f},
        {4.505438f, 1.890516f, 3.720957f, 120.534409f, 46.769012f, 158.270691f},
    };
    for (const Cell_Parameters& p : cells) {
        std::ostringstream name;
        for (float x : p) name << x << " ";
        Cell_Type given;
        SET_CRYSTAL_CELL({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, given);
        ASSERT_FALSE(Cell_Error_Flag) << name.str() << Cell_Error_Message;
        const Basis g = metric_of(given.GD);
        const double volume = std::sqrt(det(g));

        Cell_Type record = given, reduced;
        Mat3<float> t{};
        Reduce_Cell_Niggli_Record(record, nullptr, &reduced, &t);
        ASSERT_FALSE(Cell_Error_Flag) << name.str() << Cell_Error_Message;
        // The given cell's own volume (from its single-precision cosines, which cancel in a flat
        // cell) agrees with its metric's to some 1e-5; the reduced cell is not flat.
        EXPECT_NEAR(reduced.Volume, volume, 2e-6 * volume) << name.str();
        EXPECT_NEAR(reduced.Volume, given.Volume, 5e-5 * volume) << name.str();

        // The six parameters written back, through the Niggli matrix.
        Cell_Parameters six = p;
        Reduce_Cell_Niggli(six);
        ASSERT_FALSE(Cell_Error_Flag) << name.str();
        Cell_Type from_six;
        SET_CRYSTAL_CELL({six[0], six[1], six[2]}, {six[3], six[4], six[5]}, from_six);
        EXPECT_NEAR(from_six.Volume, volume, 2e-6 * volume) << name.str();

        Niggli_Matrix nm = {{{given.GD[0][0], given.GD[1][1], given.GD[2][2]},
                             {given.GD[1][2], given.GD[0][2], given.GD[0][1]}}};
        const double eps = 1.0e-4 * std::pow(double(nm[0][0]) * nm[0][1] * nm[0][2], 1.0 / 6.0);
        Niggli_Cell_NiggliMat(nm);
        ASSERT_FALSE(Cell_Error_Flag) << name.str();
        const Form f = form_of_matrix(nm);
        EXPECT_EQ(niggli_fault(f, eps * (1 + 1e-5) + 1e-6 * f.C), "") << name.str();

        Basis m{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                EXPECT_EQ(t[i][j], std::round(t[i][j])) << name.str();
                m[i][j] = t[i][j];
            }
        EXPECT_EQ(det(m), 1.0) << name.str();
        const double scale = f.C;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                double gij = 0;
                for (int k = 0; k < 3; ++k)
                    for (int l = 0; l < 3; ++l) gij += m[i][k] * g[k][l] * m[j][l];
                EXPECT_NEAR(gij, reduced.GD[i][j], 1e-6 * scale) << name.str() << " G" << i + 1 << j + 1;
            }
        const std::array<double, 3> minima = successive_minima(g, 1.001 * reduced.Lengths[2]);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(reduced.Lengths[i], minima[i], 1e-6 * minima[i]) << name.str();
    }
}

// Lattices with two axes of nearly one length: a small matrix that exchanges them lies within
// the 0.3 of the small-matrix search, but its cell is not the reduced one; the transformation
// returned must reproduce the reduced cell itself.
TEST_F(Niggli, TransformationReproducesTheReducedCellAtNearTies) {
    const Cell_Parameters lattices[] = {{14.19f, 14.34f, 14.34f, 90, 90, 90},
                                        {24.49f, 24.49f, 24.57f, 90, 90, 90},
                                        {5.0f, 5.1f, 7.0f, 90, 90, 90},
                                        {6.0f, 6.1f, 6.2f, 89.95f, 90.05f, 90.0f}};
    const std::array<std::array<int, 3>, 3> changes[] = {{{{-1, 2, 2}, {0, -1, -1}, {0, 0, 1}}},
                                                         {{{1, 1, 0}, {0, 1, 0}, {0, 1, 1}}},
                                                         {{{0, 1, 0}, {1, 1, 0}, {1, 0, 1}}}};
    for (const Cell_Parameters& p : lattices)
        for (const auto& u : changes) {
            Cell_Type lattice;
            SET_CRYSTAL_CELL({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, lattice);
            Mat3<float> m{};
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) m[i][j] = float(u[i][j]);
            Cell_Type given, reduced;
            Cell_From_Transformation(lattice, m, given);
            ASSERT_FALSE(Cell_Error_Flag);
            Mat3<float> t{};
            Reduce_Cell_Niggli_Record(given, nullptr, &reduced, &t);
            ASSERT_FALSE(Cell_Error_Flag) << Cell_Error_Message;
            for (int i = 0; i < 3; ++i) {
                double g = 0;
                for (int k = 0; k < 3; ++k)
                    for (int l = 0; l < 3; ++l) g += double(t[i][k]) * given.GD[k][l] * t[i][l];
                EXPECT_NEAR(std::sqrt(g), reduced.Lengths[i], 1e-3) << p[0] << " " << p[1] << " axis " << i;
                EXPECT_NEAR(reduced.Lengths[i], p[i], 1e-3) << p[0] << " " << p[1] << " axis " << i;
            }
        }
}

// Cells reduced by an independent implementation (gemmi's Krivy-Gruber, in double precision),
// written by data/niggli_reference.py: general and special cells, some behind unimodular
// changes of basis.
TEST_F(Niggli, ReducedCellsAgreeWithAnIndependentReduction) {
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/niggli_reference.txt");
    ASSERT_TRUE(in.good());
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Cell_Parameters given{};
        double expected[6];
        for (float& x : given) fields >> x;
        for (double& x : expected) fields >> x;
        ASSERT_FALSE(fields.fail()) << line;
        ++rows;
        Cell_Parameters six = given;
        Reduce_Cell_Niggli(six);
        ASSERT_FALSE(Cell_Error_Flag) << line << ": " << Cell_Error_Message;
        // The rounding of single-precision work on the given cell, as in the test above.
        const float longest = std::max({given[0], given[1], given[2]});
        const double relative = 1.0e-5 + 1.0e-5 * double(longest) * longest / (expected[0] * expected[0]);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(six[i], expected[i], relative * expected[i]) << line;
            EXPECT_NEAR(six[3 + i], expected[3 + i], 5e-3 + 10 * relative) << line;
        }
    }
    EXPECT_GT(rows, 0);  // the fixture was found and read
}

namespace {

// What one entry made of a cell: refused with a message, or the reduced parameters.
struct Entry_Result {
    bool refused;
    std::string message;
    Cell_Parameters cell;
    bool operator==(const Entry_Result&) const = default;
};

Entry_Result by_six(const Cell_Parameters& p) {
    Cell_Parameters six = p;
    Reduce_Cell_Niggli(six);
    return {Cell_Error_Flag, Cell_Error_Message, Cell_Error_Flag ? Cell_Parameters{} : six};
}

Entry_Result by_scalars(const Cell_Parameters& p) {
    float a = p[0], b = p[1], c = p[2], al = p[3], be = p[4], ga = p[5];
    Reduce_Cell_Niggli_Params(a, b, c, al, be, ga);
    return {Cell_Error_Flag, Cell_Error_Message, Cell_Error_Flag ? Cell_Parameters{} : Cell_Parameters{a, b, c, al, be, ga}};
}

// The record exactly as the constructor builds it of the parameters (an angle of 0 stored as
// 90). A record the constructor refused is no cell: the entry is given it holding the
// parameters as they were given, as a record damaged after it was built would.
Entry_Result by_record(const Cell_Parameters& p) {
    Cell_Type record;
    SET_CRYSTAL_CELL({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, record);
    if (Cell_Error_Flag) {
        record.Lengths = {p[0], p[1], p[2]};
        record.Angles = {p[3], p[4], p[5]};
    }
    Reduce_Cell_Niggli_Record(record);
    const Cell_Parameters reduced = {record.Lengths[0], record.Lengths[1], record.Lengths[2],
                                     record.Angles[0],  record.Angles[1],  record.Angles[2]};
    return {Cell_Error_Flag, Cell_Error_Message, Cell_Error_Flag ? Cell_Parameters{} : reduced};
}

}  // namespace

// The three parameter entries apply one rule and start from one metric: a cell is refused by
// all three with one message, or reduced by all three to the same parameters. An angle of 0
// is the right angle the constructor stores for it, for the record built of it and for the
// parameters alike.
TEST_F(Niggli, ParameterEntriesGiveOneAnswerPerCell) {
    struct Case {
        Cell_Parameters p;
        const char* says;  // the refusal, or nullptr for a cell that is reduced
    };
    const Case cases[] = {
        {{5, 5, 5, 0, 90, 90}, nullptr},
        {{5, 5, 5, 90, 0, 0}, nullptr},
        {{5, 5, 5, 1e-6f, 90, 90}, nullptr},
        {{4, 5, 6, 0, 30, 30}, "The provided angles cannot set a unit cell!"},
        {{4, 5, 6, 30, 30, 90}, "The provided angles cannot set a unit cell!"},
        {{4, 5, 6, 100, 120, 140}, "The provided angles cannot set a unit cell!"},
        {{4, 5, 6, 30, 60, 90}, "The provided angles cannot set a unit cell!"},
        {{5, 5, 5, 1e-5f, 90, 90}, "span no cell"},
        {{4, 5, 6, -0.5f, 90, 90}, "alpha = -0.5 is outside 0 to 180 degrees"},
        {{5, 5, 5, 90, 90, 0.01f}, "span no cell"},
        {{5, 5, 5, 90, 90.03f, 0.06f}, "span no cell"},
        {{4, 5, 6, 90, 90, -Inf}, "gamma = -inf"},
        {{4, 5, 6, Nan, 90, 90}, "alpha = nan"},
        {{4, 5, 6, 90, 180, 90}, "beta = 180"},
        {{4, -5, 6, 90, 90, 90}, "b = -5"},
        {{1e25f, 5, 6, 90, 90, 90}, "out of the single-precision range"},
        // Valid cells within a degree of flat: oblique settings are what a reduction is for.
        {{1, 1, 1, 179.9f, 90, 90}, nullptr},
        {{20.35353f, 15.08144f, 19.46054f, 30.87568f, 72.19727f, 102.95135f}, nullptr},
        {{5, 4, 3, 90, 90, 90}, nullptr},
        {{2.828f, 2.828f, 2.828f, 60, 60, 60}, nullptr},
        {{4, 5, 6, 60, 60, 60}, nullptr},
        {{3.001755f, 1.250019f, 5.031205f, 22.95079f, 111.955139f, 90.001373f}, nullptr},
        {{7.1f, 9.3f, 4.2f, 101.3f, 95.7f, 118.2f}, nullptr},
    };
    for (const Case& k : cases) {
        const Entry_Result six = by_six(k.p), scalars = by_scalars(k.p), record = by_record(k.p);
        EXPECT_EQ(six, scalars) << k.p[0] << " " << k.p[3] << ": " << six.message << " / " << scalars.message;
        EXPECT_EQ(six, record) << k.p[0] << " " << k.p[3] << ": " << six.message << " / " << record.message;
        if (k.says) {
            EXPECT_TRUE(six.refused) << k.says;
            EXPECT_NE(six.message.find(k.says), std::string::npos) << six.message;
        } else {
            EXPECT_FALSE(six.refused) << six.message;
        }
    }
    // The three give the cube for the cube with an angle given as 0.
    for (const Cell_Parameters& zero : {Cell_Parameters{5, 5, 5, 0, 90, 90}, Cell_Parameters{5, 5, 5, 90, 0, 0}})
        for (const Entry_Result& r : {by_six(zero), by_scalars(zero), by_record(zero)}) {
            ASSERT_FALSE(r.refused) << r.message;
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(r.cell[i], 5.0f, 1e-5f);
                EXPECT_NEAR(r.cell[3 + i], 90.0f, 1e-3f);
            }
        }
    // The cells reduced by gemmi: the three entries agree on each of them too.
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/niggli_reference.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Cell_Parameters given{};
        for (float& x : given) fields >> x;
        const Entry_Result six = by_six(given);
        EXPECT_FALSE(six.refused) << line;
        EXPECT_EQ(six, by_scalars(given)) << line;
        EXPECT_EQ(six, by_record(given)) << line;
    }
}
