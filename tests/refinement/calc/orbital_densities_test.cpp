// Orbital and multipole densities against |psi|^2 and the multipole expansion computed here
// from closed-form radial functions and harmonics (std::assoc_legendre with the Condon-Shortley
// sign added), their integrals over space by quadrature on the grid (the form-factor
// occupancy times the atom's), the radial functions' normalisation, and the silent and
// reported cases.
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/crystal/unit_cell_type.hpp"
#include "refinement/calc/orbital_densities.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Calc;
using cplx = std::complex<double>;

constexpr double Pi = 3.141592653589793;
constexpr double A0 = 0.52917725;
constexpr float Edge = 8.0f;  // cubic cell, angstroms

double fact(int n) { return n <= 1 ? 1.0 : n * fact(n - 1); }

// Orthonormal real harmonic with the Condon-Shortley sign, from the direction's angles.
double ylm(int l, int m, int type, const std::array<double, 3>& u) {
    const double ct = std::clamp(u[2], -1.0, 1.0);
    const double phi = std::atan2(u[1], u[0]);
    const double p = (m % 2 ? -1.0 : 1.0) * std::assoc_legendre(unsigned(l), unsigned(m), ct);
    if (m == 0) return std::sqrt((2 * l + 1) / (4 * Pi)) * p;
    const double n = std::sqrt((2 * l + 1) / (2 * Pi) * fact(l - m) / fact(l + m));
    return n * p * (type > 0 ? std::cos(m * phi) : std::sin(m * phi));
}

// Textbook hydrogen-like functions (Bransden & Joachain, table 3.1) and the Slater form.
double hydrogen(int n, int l, double z, double r) {
    const double x = z * r / A0, c = std::pow(z / A0, 1.5);
    if (n == 1 && l == 0) return 2 * c * std::exp(-x);
    if (n == 2 && l == 0) return c / (2 * std::sqrt(2.0)) * (2 - x) * std::exp(-x / 2);
    if (n == 2 && l == 1) return c / (2 * std::sqrt(6.0)) * x * std::exp(-x / 2);
    if (n == 3 && l == 1) return c * 4 / (81 * std::sqrt(6.0)) * (6 - x) * x * std::exp(-x / 3);
    if (n == 3 && l == 2) return c * 4 / (81 * std::sqrt(30.0)) * x * x * std::exp(-x / 3);
    if (n == 4 && l == 3) return c / (768 * std::sqrt(35.0)) * x * x * x * std::exp(-x / 4);
    ADD_FAILURE() << "no closed form for n = " << n << ", l = " << l;
    return 0;
}
double slater(int N, double zeta, double r) {
    return std::sqrt(std::pow(2 * zeta, 2 * N + 3) / fact(2 * N + 2)) * std::pow(r, N) * std::exp(-zeta * r);
}

// A unit rotation of the local frame (row k = local axis k): about (1, 2, 2)/3 by 40 degrees.
Real33 local_frame() {
    const double t = 40 * Pi / 180, c = std::cos(t), s = std::sin(t);
    const std::array<double, 3> a = {1 / 3.0, 2 / 3.0, 2 / 3.0};
    Real33 m{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double v = (1 - c) * a[size_t(i)] * a[size_t(j)] + (i == j ? c : 0.0);
            const int k = 3 - i - j;
            if (i != j) v += ((i + 1) % 3 == j ? -1.0 : 1.0) * s * a[size_t(k)];
            m[size_t(i)][size_t(j)] = float(v);
        }
    return m;
}

struct Orbital_Densities : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({Edge, Edge, Edge}, {90.0f, 90.0f, 90.0f}, Phase[0].Cell);
        Atom[0].Param[0] = Atom[0].Param[1] = Atom[0].Param[2] = 0.5f;
        Atom[0].Param[4] = 0.75f;  // the atom's occupancy
        Atom[0].Spc = 1;
        Job.Orbital_Frame_Count = 1;
        Job.Orbital_Frame[0].Local_Frame_Matrix = local_frame();
    }
    void TearDown() override { Reset_Model_Defaults(Process_Job); }
    static void Set(const std::vector<float>& ff, std::array<int, 6> integers) {
        for (size_t i = 0; i < ff.size(); ++i) Atom[0].Param[18 + i] = ff[i];
        Job.Orbital_Frame[0].Radial_Exponents = integers;
    }
    // The grid filled by one routine, with n points per axis over the unit cell.
    using Routine = void (*)(Refinement_Model::Refinement_Job&, int, int, const Density_Range&, const Density_Range&,
                             const Density_Range&, const Density_Counts&, Density_Grid&);
    static Density_Grid Run(Routine routine, int n, float start = 0.0f) {
        Density_Grid g(n, n, n, start);
        routine(Refinement_Model::Process_Job, 1, 1, {0.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 1.0f}, {n, n, n}, g);
        return g;
    }
    // Position of point (i, j, k) in the local frame, from the atom at the cell's centre.
    static std::array<double, 3> Local(int n, int i, int j, int k) {
        const std::array<double, 3> v = {(double(i) / n - 0.5) * Edge, (double(j) / n - 0.5) * Edge,
                                         (double(k) / n - 0.5) * Edge};
        const Real33 m = local_frame();
        std::array<double, 3> u{};
        for (int r = 0; r < 3; ++r) u[size_t(r)] = m[size_t(r)][0] * v[0] + m[size_t(r)][1] * v[1] + m[size_t(r)][2] * v[2];
        return u;
    }
    // Compares the grid with rho(local position) at every point and its sum times the voxel
    // volume with the expected integral.
    static void Check(const Density_Grid& g, int n, const std::function<double(const std::array<double, 3>&)>& rho,
                      double integral, double integral_tolerance) {
        double sum = 0, worst = 0, peak = 0;
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const double want = rho(Local(n, i, j, k));
                    worst = std::max(worst, std::abs(double(g(i, j, k)) - want));
                    peak = std::max(peak, std::abs(want));
                    sum += g(i, j, k);
                }
        ASSERT_GT(peak, 0.0);
        EXPECT_LT(worst, 1e-4 * peak + 1e-9);
        const double h = Edge / n;
        EXPECT_NEAR(sum * h * h * h, integral, integral_tolerance);
    }
};

// |sum_k c_k exp(i phi_k) y_k|^2 R^2 for the orbital of degree l from its parameter list.
double orbital_rho(int l, const std::vector<float>& ff, const std::function<double(double)>& radial,
                   const std::array<double, 3>& v, double occ_atom) {
    const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (r <= 1e-5) return 0.0;  // R vanishes on the atom for l >= 1
    const std::array<double, 3> u = {v[0] / r, v[1] / r, v[2] / r};
    double norm = 0;
    for (int k = 0; k < 2 * l + 1; ++k) norm += std::pow(ff[size_t(k == 0 ? 1 : 2 * k)], 2);
    norm = std::sqrt(norm);
    cplx psi = 0;
    for (int k = 0; k < 2 * l + 1; ++k) {
        const double c = ff[size_t(k == 0 ? 1 : 2 * k)] / norm;
        const double phase = k == 0 ? 0.0 : ff[size_t(2 * k + 1)] * Pi / 180;
        psi += c * std::polar(1.0, phase) * ylm(l, l - k / 2, k % 2 ? -1 : 1, u);
    }
    return std::norm(psi) * std::pow(radial(r), 2) * ff[0] * occ_atom;
}

TEST_F(Orbital_Densities, RadialFunctionsAgainstClosedFormsAndNormalised) {
    struct Row {
        int n, l;
        float z;
    };
    for (const Row& w : {Row{1, 0, 2.0f}, Row{2, 0, 3.0f}, Row{2, 1, 3.0f}, Row{3, 1, 5.0f}, Row{3, 2, 6.0f},
                         Row{4, 3, 9.0f}}) {
        double integral = 0;
        const double h = 1e-3;
        for (int i = 0; i <= 20000; ++i) {
            const double r = i * h;
            const double R = Hydrogen_Like_Radial(w.l, w.n, w.z, float(r));
            EXPECT_NEAR(R, hydrogen(w.n, w.l, w.z, r), 1e-4 * std::pow(w.z / A0, 1.5)) << w.n << w.l << " r=" << r;
            integral += (i == 0 || i == 20000 ? 0.5 : 1.0) * h * R * R * r * r;
        }
        EXPECT_NEAR(integral, 1.0, 1e-4) << "n = " << w.n << ", l = " << w.l;
    }
    for (const auto& [N, zeta] : {std::pair{1, 2.5f}, {2, 4.0f}, {4, 6.0f}, {7, 9.0f}}) {
        double integral = 0;
        const double h = 1e-3;
        for (int i = 0; i <= 20000; ++i) {
            const double r = i * h;
            const double R = Slater_Type_Radial(N, zeta, float(r));
            EXPECT_NEAR(R, slater(N, zeta, r), 1e-5 * slater(N, zeta, N / zeta) + 1e-7);
            integral += (i == 0 || i == 20000 ? 0.5 : 1.0) * h * R * R * r * r;
        }
        EXPECT_NEAR(integral, 1.0, 1e-4) << "N = " << N;  // (2N+2)! = 16! for N = 7
    }
    // No function: n <= l, a charge or exponent that is not positive, a negative power.
    EXPECT_EQ(Hydrogen_Like_Radial(2, 2, 3.0f, 0.5f), 0.0f);
    EXPECT_EQ(Hydrogen_Like_Radial(1, 2, -3.0f, 0.5f), 0.0f);
    EXPECT_EQ(Slater_Type_Radial(2, 0.0f, 0.5f), 0.0f);
    EXPECT_EQ(Slater_Type_Radial(-1, 2.0f, 0.5f), 0.0f);
}

TEST_F(Orbital_Densities, OrbitalsAreTheSquareOfTheirWaveFunction) {
    constexpr int N = 64;
    struct Row {
        const char* name;
        int l;
        Routine routine;
        std::vector<float> ff;
        int radial_model;
        std::function<double(double)> radial;
    };
    const std::vector<Row> rows = {
        {"p, hydrogen-like 2p", 1, P_Orbital_Density, {1.3f, 0.6f, 0.5f, 70.0f, -0.4f, 200.0f, 3.5f}, 2,
         [](double r) { return hydrogen(2, 1, 3.5, r); }},
        {"d, hydrogen-like 3d", 2, D_Orbital_Density,
         {0.9f, 0.5f, 0.3f, 45.0f, -0.2f, 120.0f, 0.4f, -30.0f, 0.6f, 10.0f, 7.0f}, 3,
         [](double r) { return hydrogen(3, 2, 7.0, r); }},
        {"f, Slater r^3", 3, F_Orbital_Density,
         {2.0f, 0.2f, 0.4f, 15.0f, 0.3f, 60.0f, -0.5f, 90.0f, 0.1f, 0.0f, 0.3f, 300.0f, 0.6f, -45.0f, 6.0f}, -3,
         [](double r) { return slater(3, 6.0, r); }},
    };
    for (const Row& w : rows) {
        SCOPED_TRACE(w.name);
        Set(w.ff, {0, w.radial_model, 0, 0, 0, 0});
        const Density_Grid g = Run(w.routine, N);
        Check(g, N, [&](const auto& v) { return orbital_rho(w.l, w.ff, w.radial, v, 0.75); }, w.ff[0] * 0.75, 2e-3);
    }
}

TEST_F(Orbital_Densities, PureAndAxialPOrbitals) {
    constexpr int N = 32;
    // A(11+) alone: proportional to the square of the local x component, whatever the phases.
    Set({1.0f, 2.0f, 0.0f, 80.0f, 0.0f, 33.0f, 3.0f}, {0, 2, 0, 0, 0, 0});
    const Density_Grid g = Run(P_Orbital_Density, N);
    Check(g, N, [](const auto& v) {
        const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return r < 1e-5 ? 0.0 : 3 / (4 * Pi) * v[0] * v[0] / (r * r) * std::pow(hydrogen(2, 1, 3.0, r), 2) * 0.75;
    }, 0.75, 5e-3);
    // Equal A(11+) and A(11-) at 90 degrees: |y11+ + i y11-|^2 = 3/(8 pi) sin^2 theta, no azimuth.
    Set({1.0f, 1.0f, 1.0f, 90.0f, 0.0f, 0.0f, 3.0f}, {0, 2, 0, 0, 0, 0});
    const Density_Grid h = Run(P_Orbital_Density, N);
    Check(h, N, [](const auto& v) {
        const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        return r < 1e-5 ? 0.0 : 3 / (8 * Pi) * (v[0] * v[0] + v[1] * v[1]) / (r * r) * std::pow(hydrogen(2, 1, 3.0, r), 2) * 0.75;
    }, 0.75, 5e-3);
}

TEST_F(Orbital_Densities, SpHybridIsTheSquareOfItsWaveFunction) {
    constexpr int N = 64;
    const std::vector<float> ff = {1.1f, 0.4f, -0.3f, 50.0f, 0.6f, 100.0f, 0.5f, 30.0f, 4.0f, 5.0f};
    const auto rho = [&](const auto& v, auto Rp, auto Rs) {
        const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        const double norm = std::sqrt(0.16 + 0.09 + 0.36 + 0.25);
        cplx p = 0;
        if (r > 1e-5) {
            const std::array<double, 3> u = {v[0] / r, v[1] / r, v[2] / r};
            p = (0.4 * ylm(1, 1, 1, u) - 0.3 * std::polar(1.0, 50 * Pi / 180) * ylm(1, 1, -1, u) +
                 0.6 * std::polar(1.0, 100 * Pi / 180) * ylm(1, 0, 1, u)) / norm;
        }
        const cplx s = 0.5 / norm * std::polar(1.0, 30 * Pi / 180) / std::sqrt(4 * Pi);
        return std::norm(Rp(r) * p + Rs(r) * s) * 1.1 * 0.75;
    };
    // Hydrogen-like 2s2p: the s part does not vanish on the atom (the grid point at 0.5).
    Set(ff, {0, 0, 2, 0, 0, 0});
    Check(Run(SP_Hybrid_Density, N), N, [&](const auto& v) {
        return rho(v, [](double r) { return hydrogen(2, 1, 4.0, r); }, [](double r) { return hydrogen(2, 0, 5.0, r); });
    }, 1.1 * 0.75, 1e-2);
    // Slater r^2 and r^1 (powers given negative count by their magnitude).
    Set(ff, {-2, 1, -1, 0, 0, 0});
    Check(Run(SP_Hybrid_Density, N), N, [&](const auto& v) {
        return rho(v, [](double r) { return slater(2, 4.0, r); }, [](double r) { return slater(1, 5.0, r); });
    }, 1.1 * 0.75, 1e-2);
}

TEST_F(Orbital_Densities, MultipolesAreTheDensityOfTheFormFactorModel) {
    constexpr int N = 64;
    // A(00+) on r^2 and B(00+) on r^4 (monopoles), A(10+) on r^2 and A(22+) on r^2; the other
    // populations zero. Exponents in inverse bohr, as the form factors take them.
    std::vector<float> ff(32, 0.0f);
    ff[0] = 0.8f, ff[1] = 3.0f, ff[2] = 0.4f, ff[3] = 5.0f;
    ff[5] = 0.3f, ff[7] = 3.5f;    // A(10+), Zed(1)
    ff[12] = 0.25f, ff[13] = 4.0f;  // A(22+), Zed(2)
    Set(ff, {2, 4, 2, 2, 0, 0});
    const auto R = [](int n, double zed, double r) {
        const double z = zed / A0;
        return std::pow(z, n + 3) * std::pow(r, n) * std::exp(-z * r) / fact(n + 2);
    };
    // Density-normalised harmonics: d00 = 1/(4 pi), d10 = cos theta / pi, and d22+ = y22+
    // scaled to int |d| dOmega = 2: int |sin^2 theta cos 2 phi| dOmega = 16/3.
    Check(Run(Multipole_Density, N), N, [&](const auto& v) {
        const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        double rho = (0.8 * R(2, 3.0, r) + 0.4 * R(4, 5.0, r)) / (4 * Pi);
        if (r > 1e-5) {
            const double ct = v[2] / r, s2c2 = (v[0] * v[0] - v[1] * v[1]) / (r * r);
            rho += 0.3 * ct / Pi * R(2, 3.5, r) + 0.25 * 2 / (16.0 / 3.0) * s2c2 * R(2, 4.0, r);
        }
        return 0.75 * rho;
    }, 0.75 * (0.8 + 0.4), 2e-3);
}

TEST_F(Orbital_Densities, ModelsWithoutDensityLeaveTheGridAlone) {
    struct Row {
        const char* name;
        Routine routine;
        std::vector<float> ff;
        std::array<int, 6> integers;
    };
    const std::vector<Row> rows = {
        {"p, zero coefficients", P_Orbital_Density, {1, 0, 0, 0, 0, 0, 3}, {0, 2, 0, 0, 0, 0}},
        {"d, zero coefficients", D_Orbital_Density, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, {0, 3, 0, 0, 0, 0}},
        {"f, zero coefficients", F_Orbital_Density, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, {0, 4, 0, 0, 0, 0}},
        {"sp, zero coefficients", SP_Hybrid_Density, {1, 0, 0, 0, 0, 0, 0, 0, 3, 3}, {0, 0, 2, 0, 0, 0}},
        {"p, radial model 0", P_Orbital_Density, {1, 1, 0, 0, 0, 0, 3}, {0, 0, 0, 0, 0, 0}},
        {"p, radial model 1", P_Orbital_Density, {1, 1, 0, 0, 0, 0, 3}, {0, 1, 0, 0, 0, 0}},
        {"d, radial model 2", D_Orbital_Density, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 3}, {0, 2, 0, 0, 0, 0}},
        {"f, radial model 3", F_Orbital_Density, {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, {0, 3, 0, 0, 0, 0}},
        {"p, hydrogen-like with zero charge", P_Orbital_Density, {1, 1, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0}},
        {"multipole, exponents below 1", Multipole_Density,
         {1, 3, 1, 3, 1, 1, 1, 3, 1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3},
         {0, -1, 0, 0, -2, 0}},
    };
    for (const Row& w : rows) {
        SCOPED_TRACE(w.name);
        Reset_Model_Defaults(Process_Job);
        SetUp();
        Set(w.ff, w.integers);
        Screen_Message_Capture screen;
        const Density_Grid g = Run(w.routine, 8, 2.5f);
        for (float v : g.Values) ASSERT_EQ(v, 2.5f);
        EXPECT_TRUE(screen.Lines().empty());
    }
}

TEST_F(Orbital_Densities, MessagesGoToTheScreenAndTheListingOnly) {
    test_support::Report_File control(1, "orbital_density_control");
    test_support::Report_File listing(Listing_Unit, "orbital_density_listing");
    ASSERT_TRUE(control.opened() && listing.opened());
    Screen_Message_Capture screen;
    // A p orbital without occupancy adds nothing and says so once.
    Set({0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f}, {0, 2, 0, 0, 0, 0});
    Density_Grid g = Run(P_Orbital_Density, 8);
    for (float v : g.Values) ASSERT_EQ(v, 0.0f);
    // An sp hybrid without occupancy and with the tabulated radial model: both messages, even
    // with zero coefficients.
    Set({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f, 3.0f}, {1, 0, 1, 0, 0, 0});
    g = Run(SP_Hybrid_Density, 8);
    for (float v : g.Values) ASSERT_EQ(v, 0.0f);
    const std::vector<std::string> lines = {" =>     P-orbital without occupacy", " =>     S-P hybrid without occupacy",
                                            " =>     Radial part taken from ITB not accounted in the density"};
    EXPECT_EQ(screen.Lines(), lines);
    EXPECT_EQ(test_support::Split_Lines(listing.Output()), lines);
    EXPECT_EQ(control.Output(), "");
}

}  // namespace
