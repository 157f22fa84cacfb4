// Magnetic structure factors from Fourier coefficients against plain sums over the magnetic
// atoms of the (super)cell, written here in double precision and Cartesian components: each
// atom's real moment, <j0> of the library's table, and the magnetic interaction vector
// M_perp = Qhat x (M x Qhat). Derivatives of every magnetic slot against central differences;
// the small cases of the routine's rules (propagation factors, atom selection, centric
// switch, phase normalisation, twin and domain options) in one table.
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "benchmarks/allocation_counter.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "library/tables/element_scattering_data.hpp"
#include "refinement/calc/magnetic_structure_factors.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Calc::Magnetic_Options;
using Refinement_Calc::Magnetic_Structure_Factors;
using cplx = std::complex<double>;
using Matrix = std::array<std::array<int, 3>, 3>;
using D3 = std::array<double, 3>;

constexpr double Two_Pi = 6.283185307179586;
constexpr double Pi = 3.141592653589793;
constexpr double P_Mag = 0.26954200863838196;
constexpr int Parameters = 60;

const Matrix E = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Matrix C2y = {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
const Matrix C2z = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
const Matrix C2x = {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};

// Index (1-based) of a proper rotation in the reference table.
int Code_Of(const Matrix& m) {
    namespace sg = LTMD_Space_Group_Operations;
    for (int i = 0; i < 24; ++i) {
        const auto& r = sg::Reference_Rotations[std::size_t(i)].Rotation;
        bool same = true;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) same = same && r[std::size_t(a)][std::size_t(b)] == m[std::size_t(a)][std::size_t(b)];
        if (same) return i + 1;
    }
    ADD_FAILURE() << "rotation not in the table";
    return 1;
}

D3 Apply(const Matrix& m, const D3& v) {
    D3 out{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[std::size_t(i)] += m[std::size_t(i)][std::size_t(j)] * v[std::size_t(j)];
    return out;
}

// The test's own Cartesian frame: a along x, b in the xy plane.
struct Cell {
    D3 len{}, ang{};
    std::array<D3, 3> axis{};   // Cartesian direct axes
    std::array<D3, 3> recip{};  // Cartesian reciprocal axes
    explicit Cell(D3 l = {5.1, 6.2, 7.3}, D3 a = {90, 103.5, 90}) : len(l), ang(a) {
        const double al = a[0] * Pi / 180, be = a[1] * Pi / 180, ga = a[2] * Pi / 180;
        axis[0] = {l[0], 0, 0};
        axis[1] = {l[1] * std::cos(ga), l[1] * std::sin(ga), 0};
        const double cx = std::cos(be), cy = (std::cos(al) - std::cos(be) * std::cos(ga)) / std::sin(ga);
        axis[2] = {l[2] * cx, l[2] * cy, l[2] * std::sqrt(1 - cx * cx - cy * cy)};
        const auto cross = [](const D3& u, const D3& v) {
            return D3{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        };
        const D3 bc = cross(axis[1], axis[2]);
        const double vol = axis[0][0] * bc[0] + axis[0][1] * bc[1] + axis[0][2] * bc[2];
        recip[0] = bc;
        recip[1] = cross(axis[2], axis[0]);
        recip[2] = cross(axis[0], axis[1]);
        for (auto& r : recip)
            for (double& x : r) x /= vol;
    }
    // Components along the unit axes to Cartesian.
    D3 Cartesian(const D3& m) const {
        D3 out{};
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 3; ++c) out[std::size_t(c)] += m[std::size_t(i)] * axis[std::size_t(i)][std::size_t(c)] / len[std::size_t(i)];
        return out;
    }
    D3 Q(const D3& h) const {
        D3 q{};
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 3; ++c) q[std::size_t(c)] += h[std::size_t(i)] * recip[std::size_t(i)][std::size_t(c)];
        return q;
    }
    double S2(const D3& h) const {
        const D3 q = Q(h);
        return 0.25 * (q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    }
    // Sets the phase's cell and its Cartesian-to-crystal matrix (fractions along the axes).
    void Store(Phase_Record& ph) const {
        for (int i = 0; i < 3; ++i) {
            ph.Cell.Lengths[std::size_t(i)] = float(len[std::size_t(i)]);
            ph.Cell.Angles[std::size_t(i)] = float(ang[std::size_t(i)]);
        }
        // Orth_Cr_cel: rows of the reciprocal axes (fraction along axis i of a Cartesian vector).
        for (int i = 0; i < 3; ++i)
            for (int c = 0; c < 3; ++c) ph.Cell.Orth_Cr_cel[std::size_t(i)][std::size_t(c)] = float(recip[std::size_t(i)][std::size_t(c)]);
    }
};

// |M_perp|^2 of a Cartesian complex vector at Cartesian Q.
double Perpendicular_Squared(const std::array<cplx, 3>& f, const D3& q) {
    const double qq = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
    const D3 u{q[0] / qq, q[1] / qq, q[2] / qq};
    const cplx along = f[0] * u[0] + f[1] * u[1] + f[2] * u[2];
    double sum = 0;
    for (int c = 0; c < 3; ++c) {
        const cplx perp = f[std::size_t(c)] - along * u[std::size_t(c)];
        sum += std::norm(perp);
    }
    return sum;
}

const std::array<float, 7>& J0(const std::string& ion) {
    namespace t = LTMD_Element_Scattering_Data;
    if (t::FORMFAC_J0.empty()) t::Fill_Magnetic_Scattering_Tables();
    for (const auto& r : t::FORMFAC_J0)
        if (r.Symbol == ion) return r.Coeff;
    ADD_FAILURE() << ion;
    return t::FORMFAC_J0[0].Coeff;
}

double J0_Value(const std::array<float, 7>& c, double s2) {
    return c[0] * std::exp(-c[1] * s2) + c[2] * std::exp(-c[3] * s2) + c[4] * std::exp(-c[5] * s2) + c[6];
}

struct Op {
    Matrix r;
    D3 t;
    int moment_sign = 1;  // the magnetic matrix is moment_sign * r
};

struct Magnetic_Model : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {10, 8, Parameters, 4};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    Phase_Record& ph() { return Phase[0]; }

    // Phase with operators, one matrix set, the cell, and the <j0> of ion in record 1.
    void Set_Phase(int jbt, const std::vector<Op>& ops, int cen, const Cell& cell, const std::string& ion, int lattice_points) {
        Phase_Record& p = ph();
        p = Phase_Record{};
        for (int j = 0; j < 4; ++j) Atom[std::size_t(j)] = Atom_Record{};
        p.Jbt = jbt;
        p.Nsym = int(ops.size());
        p.Cen = cen;
        p.MagMat = 1;
        for (std::size_t j = 0; j < ops.size(); ++j) {
            const int code = Code_Of(ops[j].r);
            p.Operator_Rotation[j] = code;
            p.Operator_Translation[j] = {float(ops[j].t[0]), float(ops[j].t[1]), float(ops[j].t[2])};
            p.Moment_Matrix[0][j] = ops[j].moment_sign * code;
            p.Moment_Phase[0][j] = 0.0f;
        }
        p.Structure_Factor_Multiplier = float(lattice_points);
        p.Intensity_Multiplier = lattice_points * lattice_points;
        cell.Store(p);
        auto& e = Per_Pattern_Block[0].Scattering_Factor[0];
        const auto& c = J0(ion);
        for (std::size_t i = 0; i < 7; ++i) e.Coefficients[i] = c[i];
    }
    void Add_Atom(int j, D3 r, D3 m, D3 im = {}, float biso = 0.0f, float occ = 1.0f, float magph = 0.0f) {
        Atom_Record& a = Atom[std::size_t(j)];
        a.Param = {};
        for (std::size_t i = 0; i < 3; ++i) {
            a.Param[i] = float(r[i]);
            a.Param[5 + i] = float(m[i]);
            a.Param[8 + i] = float(im[i]);
        }
        a.Param[3] = biso;
        a.Param[4] = occ;
        a.Param[11] = magph;
        a.N_t = 1;
        a.Mag = 1;
        a.Vek = 0;
        a.Pattern_Species[0][1] = 1;
        ph().Nat = std::max(ph().Nat, j + 1);
    }
    float Call(const D3& h, float s2, int ihkl = 0, const Magnetic_Options& o = {}) {
        Reflection_Arrays.IHKL(1, 0) = ihkl;
        Job.Phase_Setup_Done.fill(false);
        return Magnetic_Structure_Factors(Refinement_Model::Process_Job, 1, 2, 1, ph().Nsym, ph().Nat, 0, ph().Cen,
                                          {float(h[0]), float(h[1]), float(h[2])}, s2, o);
    }
};

// Collinear antiferromagnet, k = (1/2, 0, 0) (equivalent to -k), P 1 21 1 with the 2-fold
// time-reversed, two atoms of Fe3+: the routine against the plain sum over the 2a x b x c
// supercell, each atom placed in the supercell and given cos(2 pi k.L) times its moment.
TEST_F(Magnetic_Model, Antiferromagnet_Matches_Supercell_Sum) {
    const Cell cell;
    const std::vector<Op> ops = {{E, {0, 0, 0}, 1}, {C2y, {0, 0.5, 0}, -1}};
    Set_Phase(1, ops, 1, cell, "MFE3", 1);
    ph().Nvk = 1;
    ph().Minus_K_Distinct = 'N';
    ph().Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
    ph().K_Is_Minus_K_Vector[0] = 1;
    struct Site {
        D3 r, m;
        double biso, occ;
    };
    const std::vector<Site> sites = {{{0.13, 0.21, 0.37}, {1.2, -0.7, 2.1}, 0.4, 0.9},
                                     {{0.61, 0.05, 0.82}, {-0.3, 2.4, 0.5}, 0.7, 1.0}};
    for (std::size_t j = 0; j < sites.size(); ++j) {
        Add_Atom(int(j), sites[j].r, sites[j].m, {}, float(sites[j].biso), float(sites[j].occ));
        Atom[j].Vek = 1;
    }
    const auto& j0 = J0("MFE3");
    const D3 k{0.5, 0, 0};
    for (const D3& hkl : std::vector<D3>{{0, 1, 0}, {1, 0, 1}, {-1, 2, 1}, {2, 1, -3}, {0, 0, 2}, {3, -1, 2}}) {
        const D3 h{hkl[0] + k[0], hkl[1] + k[1], hkl[2] + k[2]};
        const double s2 = cell.S2(h);
        std::array<cplx, 3> f{};
        for (const Site& s : sites) {
            const double pre = P_Mag * s.occ * J0_Value(j0, s2) * std::exp(-s.biso * s2);
            for (const Op& op : ops) {
                D3 r = Apply(op.r, s.r);
                for (int i = 0; i < 3; ++i) r[std::size_t(i)] += op.t[std::size_t(i)];
                D3 m = Apply(op.r, s.m);
                for (double& x : m) x *= op.moment_sign;
                for (int lx = 0; lx < 2; ++lx) {
                    D3 p{r[0] + lx, r[1], r[2]};
                    // Into the supercell [0, 2) x [0, 1) x [0, 1).
                    p[0] -= 2.0 * std::floor(p[0] / 2.0);
                    p[1] -= std::floor(p[1]);
                    p[2] -= std::floor(p[2]);
                    const D3 lattice{p[0] - r[0], p[1] - r[1], p[2] - r[2]};
                    const double wave = std::cos(Two_Pi * (k[0] * lattice[0] + k[1] * lattice[1] + k[2] * lattice[2]));
                    const D3 mc = cell.Cartesian(m);
                    const cplx e = std::polar(1.0, Two_Pi * (h[0] * p[0] + h[1] * p[1] + h[2] * p[2]));
                    for (int c = 0; c < 3; ++c) f[std::size_t(c)] += 0.5 * pre * wave * mc[std::size_t(c)] * e;
                }
            }
        }
        const double expected = Perpendicular_Squared(f, cell.Q(h));
        EXPECT_NEAR(Call(h, float(s2), 1), expected, 2.0e-5 * std::max(1.0, expected)) << hkl[0] << hkl[1] << hkl[2];
    }
}

// At a k equivalent to -k only the real part of a coefficient is a moment (the one listed and
// exported): an imaginary part, even one standing alone, changes neither F2 nor anything
// refined through it. A k not equivalent to -k keeps it.
TEST_F(Magnetic_Model, Imaginary_Part_At_K_Equivalent_To_Minus_K_Takes_No_Part) {
    const Cell cell;
    const std::vector<Op> ops = {{E, {0, 0, 0}, 1}, {C2y, {0, 0.5, 0}, -1}};
    for (const int equivalent : {1, 0}) {
        SCOPED_TRACE(equivalent);
        Set_Phase(1, ops, 1, cell, "MFE3", 1);
        ph().Nvk = 1;
        ph().Minus_K_Distinct = 'N';
        ph().Propagation_Vectors[0] = {0.5f, 0.0f, 0.0f};
        ph().K_Is_Minus_K_Vector[0] = equivalent;
        const D3 h{0.5, 1, 0};
        const float s2 = float(cell.S2(h));
        Add_Atom(0, {0.13, 0.21, 0.37}, {1.2, -0.7, 2.1});
        Atom[0].Vek = 1;
        const float real_only = Call(h, s2, 1);
        Add_Atom(0, {0.13, 0.21, 0.37}, {1.2, -0.7, 2.1}, {0.0, 0.0, 0.5});
        Atom[0].Vek = 1;
        Atom[0].Param_Number[10] = 1;
        Atom[0].Code[10] = 1.0f;
        Job.N_Refined_Parameters = 1;
        ph().Phase_Without_Atom_Codes = false;
        Parameter_Arrays.DERIV.assign(Parameter_Arrays.DERIV.size(), 0.0f);
        const float with_imaginary = Call(h, s2, 1);
        if (equivalent) {
            EXPECT_FLOAT_EQ(with_imaginary, real_only);
            EXPECT_EQ(Parameter_Arrays.DERIV[0], 0.0f);
        } else {
            EXPECT_GT(std::fabs(with_imaginary - real_only), 1e-3f * real_only);
        }
        // An all-imaginary coefficient at k equivalent to -k scatters nothing.
        Add_Atom(0, {0.13, 0.21, 0.37}, {0, 0, 0}, {1.2, -0.7, 2.1});
        Atom[0].Vek = 1;
        Job.N_Refined_Parameters = 0;
        if (equivalent) EXPECT_EQ(Call(h, s2, 1), 0.0f);
    }
}

// k = 0 magnetic structure on a C-centred lattice, C 1 2/m 1 with the centre at the origin
// (two reduced operators, Cen 2, Amplitude_Factor 2): the plain sum over the eight atoms of the
// conventional cell with the moments rotated by the proper part of each operator.
TEST_F(Magnetic_Model, Centred_Ferromagnet_Matches_Cell_Sum) {
    const Cell cell({9.4, 5.6, 6.1}, {90, 96.2, 90});
    const std::vector<Op> ops = {{E, {0, 0, 0}, 1}, {C2y, {0, 0, 0}, 1}};
    Set_Phase(1, ops, 2, cell, "MCO2", 2);
    const D3 r{0.17, 0.29, 0.41}, m{0.4, 2.3, -0.6};
    Add_Atom(0, r, m, {0.9, 0.1, 0.3}, 0.3f, 1.0f);  // I has no effect on a centric phase
    const auto& j0 = J0("MCO2");
    for (const D3& h : std::vector<D3>{{1, 1, 0}, {2, 0, 1}, {0, 2, -1}, {1, 3, 2}, {4, 0, 0}, {3, 1, -2}}) {
        const double s2 = cell.S2(h);
        const double pre = P_Mag * J0_Value(j0, s2) * std::exp(-0.3 * s2);
        std::array<cplx, 3> f{};
        for (const D3& centring : std::vector<D3>{{0, 0, 0}, {0.5, 0.5, 0}})
            for (const Op& op : ops)
                for (int inv : {1, -1}) {
                    D3 p = Apply(op.r, r);
                    for (int i = 0; i < 3; ++i) p[std::size_t(i)] = inv * p[std::size_t(i)] + centring[std::size_t(i)];
                    const D3 mc = cell.Cartesian(Apply(op.r, m));  // axial: the inversion keeps it
                    const cplx e = std::polar(1.0, Two_Pi * (h[0] * p[0] + h[1] * p[1] + h[2] * p[2]));
                    for (int c = 0; c < 3; ++c) f[std::size_t(c)] += pre * mc[std::size_t(c)] * e;
                }
        const double expected = Perpendicular_Squared(f, cell.Q(h));
        EXPECT_NEAR(Call(h, float(s2)), expected, 2.0e-5 * std::max(1.0, expected)) << h[0] << h[1] << h[2];
    }
}

// Spherical moments (Jbt -1): the routine with (Rm, Rphi, Rtheta) against the sum with the
// Cartesian moment written from the same angles.
TEST_F(Magnetic_Model, Spherical_Moments_Match_Cartesian_Sum) {
    const Cell cell({5.3, 5.9, 8.1}, {84.0, 97.0, 112.0});
    Set_Phase(-1, {{E, {0, 0, 0}, 1}}, 1, cell, "MNI2", 1);
    const double rm = 2.2, phi = 37.0, theta = 71.0;
    Add_Atom(0, {0.2, 0.3, 0.1}, {rm, phi, theta});
    const D3 u{rm * std::sin(theta * Pi / 180) * std::cos(phi * Pi / 180),
               rm * std::sin(theta * Pi / 180) * std::sin(phi * Pi / 180), rm * std::cos(theta * Pi / 180)};
    const auto& j0 = J0("MNI2");
    for (const D3& h : std::vector<D3>{{1, 0, 0}, {0, 1, 1}, {1, -2, 1}, {2, 1, 3}}) {
        const double s2 = cell.S2(h);
        const cplx e = std::polar(P_Mag * J0_Value(j0, s2), Two_Pi * (0.2 * h[0] + 0.3 * h[1] + 0.1 * h[2]));
        const std::array<cplx, 3> f{e * u[0], e * u[1], e * u[2]};
        const double expected = Perpendicular_Squared(f, cell.Q(h));
        EXPECT_NEAR(Call(h, float(s2)), expected, 2.0e-5 * std::max(1.0, expected));
    }
}

// Derivatives of every refined slot (x, y, z, Biso, Occ, the six moment slots, MagPh) against
// central differences of F2, with multipliers other than 1, for acentric and centric phases,
// moments along the axes and spherical, an incommensurate vector, the opposite chirality and a
// rotation domain with a translation.
TEST_F(Magnetic_Model, Derivatives_Match_Central_Differences) {
    struct Case {
        std::string name;
        int jbt, cen;
        Magnetic_Options options;
    };
    Magnetic_Options chiral;
    chiral.opposite_chirality = true;
    const Int33 four_fold{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};  // 4-fold about c, by rows
    const Real3 shift{0.25f, 0.1f, 0.5f};
    Magnetic_Options domain;
    domain.domain = &four_fold;
    domain.translation = &shift;
    const std::vector<Case> cases = {{"acentric", 1, 1, {}},      {"centric", 1, 2, {}},
                                     {"spherical", -1, 1, {}},    {"spherical_centric", -10, 2, {}},
                                     {"chirality", 1, 1, chiral}, {"domain", 1, 1, domain}};
    const Cell cell({5.0, 5.0, 6.5}, {90, 90, 90});
    const std::vector<Op> ops = {{E, {0, 0, 0}, 1}, {C2z, {0.5, 0, 0.5}, -1}, {C2x, {0.5, 0.5, 0}, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set_Phase(c.jbt, ops, c.cen, cell, "MMN2", 1);
        ph().Moment_Phase[0][1] = 0.125f;
        ph().Nvk = 1;
        ph().Minus_K_Distinct = 'N';
        ph().K_Is_Minus_K_Vector[0] = 0;
        ph().Time_Reversal[3] = 1;
        const bool spherical = c.jbt < 0;
        Add_Atom(0, {0.11, 0.23, 0.34}, spherical ? D3{2.1, 33.0, 61.0} : D3{1.1, -0.6, 1.7},
                 spherical ? D3{0.8, 120.0, 44.0} : D3{0.4, 0.9, -0.5}, 0.35f, 0.85f, 0.17f);
        Add_Atom(1, {0.62, 0.41, 0.77}, spherical ? D3{1.4, -20.0, 100.0} : D3{-0.9, 1.3, 0.2},
                 spherical ? D3{0.5, 10.0, 150.0} : D3{0.7, -0.2, 0.6}, 0.5f, 1.0f, -0.31f);
        Atom[0].Vek = 1;
        Atom[1].Vek = -1;
        int n = 0;
        for (int j = 0; j < 2; ++j)
            for (int m = 0; m < 12; ++m) {
                Atom[std::size_t(j)].Param_Number[std::size_t(m)] = ++n;
                Atom[std::size_t(j)].Code[std::size_t(m)] = m % 2 == 0 ? 1.0f : -0.5f;
            }
        Job.N_Refined_Parameters = n;
        ph().Phase_Without_Atom_Codes = false;
        for (const D3& h : std::vector<D3>{{1.31, 0.27, 2.08}, {-0.69, 2.27, 1.08}, {2.31, -1.73, 0.08}}) {
            const float s2 = float(cell.S2(h));
            std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
            const float f2 = Call(h, s2, 1, c.options);
            ASSERT_GT(f2, 1.0e-3f);
            const std::vector<float> analytic(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.begin() + n);
            const int saved = Job.N_Refined_Parameters;
            Job.N_Refined_Parameters = 0;
            int p = 0;
            for (int j = 0; j < 2; ++j)
                for (int m = 0; m < 12; ++m, ++p) {
                    float& v = Atom[std::size_t(j)].Param[std::size_t(m)];
                    const float v0 = v, step = (m >= 6 && m <= 7 && spherical) || (m >= 9 && m <= 10 && spherical)
                                                   ? 0.05f
                                                   : 1.0e-3f;
                    v = v0 + step;
                    const double up = Call(h, s2, 1, c.options);
                    v = v0 - step;
                    const double down = Call(h, s2, 1, c.options);
                    v = v0;
                    const double numeric = Atom[std::size_t(j)].Code[std::size_t(m)] * (up - down) / (2.0 * step);
                    EXPECT_NEAR(analytic[std::size_t(p)], numeric, 2.0e-3 * std::max(1.0, std::fabs(numeric)))
                        << "atom " << j + 1 << " slot " << m + 1 << " h " << h[0];
                }
            Job.N_Refined_Parameters = saved;
        }
    }
}

// The routine's rules on a single atom at the origin with f = 1, R = (1, 0, 0), in an
// orthogonal cell: F = p (1, 0, 0) and F2 = p^2 on (0, 0, 1), 0 on (1, 0, 0); then each rule.
TEST_F(Magnetic_Model, Rules_Of_The_Sum) {
    const double p2 = P_Mag * P_Mag;
    struct Row {
        std::string name;
        std::function<void(Magnetic_Options&, D3&, int&)> set;
        double f2;
    };
    const std::vector<Row> rows = {
        {"perpendicular", [](Magnetic_Options&, D3&, int&) {}, p2},
        {"along_q", [](Magnetic_Options&, D3& h, int&) { h = {1, 0, 0}; }, 0.0},
        {"satellite_quarter",
         [this](Magnetic_Options&, D3&, int& k) {
             ph().Nvk = 1;
             Atom[0].Vek = 1;
             k = 1;
         },
         p2 / 4},
        {"other_vector", [this](Magnetic_Options&, D3&, int& k) { ph().Nvk = 2; Atom[0].Vek = 2; k = 1; }, 0.0},
        {"vek_pair_undoubled",
         [this](Magnetic_Options&, D3&, int& k) { ph().Nvk = 2; Atom[0].Vek = -1; k = 2; }, p2 / 4},
        {"vek_pair_doubled",
         [this](Magnetic_Options&, D3&, int& k) {
             ph().Nvk = 4;
             ph().Minus_K_Distinct = 'Y';
             Atom[0].Vek = -1;
             k = 3;
         },
         p2 / 4},
        {"vek_pair_undoubled_third", [this](Magnetic_Options&, D3&, int& k) { ph().Nvk = 4; Atom[0].Vek = -1; k = 3; }, 0.0},
        {"nuclear_atom_0", [](Magnetic_Options&, D3&, int&) { Atom[0].N_t = 0; }, 0.0},
        {"nuclear_atom_2", [](Magnetic_Options&, D3&, int&) { Atom[0].N_t = 2; }, 0.0},
        {"centric_doubled_i_ignored",
         [this](Magnetic_Options&, D3&, int&) {
             ph().Cen = 2;
             Atom[0].Param[9] = 3.0f;
         },
         4 * p2},
        {"jbt10_centric_time_reversal_minus",
         [this](Magnetic_Options&, D3&, int&) {
             ph().Jbt = 10;
             ph().Cen = 2;
             ph().Time_Reversal[1] = -1;
             Atom[0].Param[9] = 3.0f;
         },
         10 * p2},  // acentric: I enters, F = p (1, 3i, 0)
        {"jbt10_centric_half_constant",
         [this](Magnetic_Options&, D3&, int&) {
             ph().Jbt = 10;
             ph().Cen = 2;
             ph().Time_Reversal[1] = 1;
             Atom[0].Param[9] = 3.0f;
         },
         p2},  // (2 cos sum) x (p/2), I without effect
        {"spherical_along_a",
         [this](Magnetic_Options&, D3&, int&) {
             ph().Jbt = -1;
             Atom[0].Param[5] = 2.0f;
             Atom[0].Param[6] = 0.0f;
             Atom[0].Param[7] = 90.0f;
         },
         4 * p2},
        {"twin_on_indices",
         [](Magnetic_Options& o, D3& h, int&) {
             static const Int33 exchange{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}};  // exchanges h and k
             o.domain = &exchange;
             o.option = 'T';
             h = {0, 1, 0};  // becomes (1, 0, 0): along the moment
         },
         0.0},
        {"domain_rotates_moment",
         [](Magnetic_Options& o, D3& h, int&) {
             // 4-fold about c, by rows: (1, 0, 0) to (0, 1, 0)
             static const Int33 four_fold{{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
             o.domain = &four_fold;
             h = {0, 1, 0};
         },
         0.0},
        {"no_atom_selected", [](Magnetic_Options&, D3&, int&) { Atom[0].Mag = 0; }, 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Set_Phase(1, {{E, {0, 0, 0}, 1}}, 1, Cell({4, 4, 4}, {90, 90, 90}), "MFE3", 1);
        auto& c = Per_Pattern_Block[0].Scattering_Factor[0].Coefficients;
        c = {0, 0, 0, 0, 0, 0, 1, 0, 0};
        Add_Atom(0, {0, 0, 0}, {1, 0, 0});
        Magnetic_Options o;
        D3 h{0, 0, 1};
        int k = 0;
        r.set(o, h, k);
        const float s2 = float((h[0] * h[0] + h[1] * h[1] + h[2] * h[2]) / 64.0);
        EXPECT_NEAR(Call(h, s2, k, o), r.f2, 1.0e-7) << r.name;
    }
}

// Mhv holds Amplitude_Factor x F on every call, also without derivatives; DERIV is left alone
// then; a refined MagPh is brought to its fractional part at the set-up, an unrefined one kept.
TEST_F(Magnetic_Model, Stored_Vector_And_Phase_Normalisation) {
    Set_Phase(1, {{E, {0, 0, 0}, 1}}, 1, Cell({4, 4, 4}, {90, 90, 90}), "MFE3", 1);
    ph().Structure_Factor_Multiplier = 2.0f;
    Per_Pattern_Block[0].Scattering_Factor[0].Coefficients = {0, 0, 0, 0, 0, 0, 1, 0, 0};
    Add_Atom(0, {0, 0, 0}, {1, 0, 0}, {}, 0.0f, 1.0f, 1.25f);
    Add_Atom(1, {0.5, 0.5, 0.5}, {0, 0, 0}, {}, 0.0f, 1.0f, -1.25f);
    Atom[1].Param_Number[11] = 1;
    Parameter_Arrays.DERIV[0] = 7.0f;
    Call({0, 0, 1}, 1.0f / 64);
    EXPECT_NEAR(std::real(Reflection_Arrays.Mhv(0, 1)), 2 * P_Mag * std::cos(-Two_Pi * 1.25), 1e-6);
    EXPECT_NEAR(std::imag(Reflection_Arrays.Mhv(0, 1)), 2 * P_Mag * std::sin(-Two_Pi * 1.25), 1e-6);
    EXPECT_EQ(Reflection_Arrays.Mhv(1, 1), std::complex<float>(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(Atom[0].Param[11], 1.25f);
    EXPECT_FLOAT_EQ(Atom[1].Param[11], -0.25f);
    EXPECT_FLOAT_EQ(Parameter_Arrays.DERIV[0], 7.0f);
}

// The dispatch: Jbt +-1 and the magnetic part of +-10 (satellites alone, nuclear reflections
// of a phase without vectors added to the nuclear part and kept in the pattern's store).
TEST_F(Magnetic_Model, Dispatch_Of_Magnetic_Kinds) {
    Set_Phase(1, {{E, {0, 0, 0}, 1}}, 1, Cell({4, 4, 4}, {90, 90, 90}), "MFE3", 1);
    auto& sf = Per_Pattern_Block[0].Scattering_Factor;
    sf[0].Coefficients = {0, 0, 0, 0, 0, 0, 1, 0, 0};
    sf[1].Coefficients = {0, 0, 0, 0, 0, 0, 0, 0, 3};  // nuclear: f = 3
    Add_Atom(0, {0, 0, 0}, {1, 0, 0});
    Atom[0].Pattern_Species[0][0] = 2;
    Per_Pattern_Block[0].Magnetic_F2.assign(8, -1.0f);
    const auto call = [&](int ihkl) {
        Reflection_Arrays.IHKL(1, 0) = ihkl;
        Job.Phase_Setup_Done.fill(false);
        return Refinement_Calc::Phase_Structure_Factor(Refinement_Model::Process_Job, 1, 2, 1, 1, 1, 0, 1, {0, 0, 1},
                                                       1.0f / 64);
    };
    const float p2 = float(P_Mag * P_Mag);
    EXPECT_NEAR(call(0), p2, 1e-7);
    ph().Jbt = -10;
    Atom[0].Param[5] = 1.0f, Atom[0].Param[6] = 0.0f, Atom[0].Param[7] = 90.0f;
    EXPECT_NEAR(call(0), 9.0f + p2, 1e-5);
    EXPECT_NEAR(Per_Pattern_Block[0].Magnetic_F2[1], p2, 1e-7);
    ph().Jbt = 10;
    ph().Nvk = 1;
    Atom[0].Param[6] = 0.0f, Atom[0].Param[7] = 0.0f;
    Atom[0].Param[5] = 1.0f;
    Atom[0].Vek = 1;
    EXPECT_NEAR(call(1), p2 / 4, 1e-7);  // satellite: k not equivalent to -k
    EXPECT_NEAR(Per_Pattern_Block[0].Magnetic_F2[1], p2 / 4, 1e-7);
    EXPECT_NEAR(call(0), 9.0f, 1e-5);    // nuclear reflection of a phase with vectors
}

// Once the work storage exists, a call allocates nothing.
TEST_F(Magnetic_Model, A_Call_Allocates_Nothing) {
    const Cell cell;
    Set_Phase(-1, {{E, {0, 0, 0}, 1}, {C2y, {0, 0.5, 0}, -1}}, 1, cell, "MFE3", 1);
    Add_Atom(0, {0.1, 0.2, 0.3}, {2, 30, 60}, {1, 10, 20}, 0.2f, 1.0f, 0.1f);
    for (int m = 0; m < 12; ++m) Atom[0].Param_Number[std::size_t(m)] = m + 1, Atom[0].Code[std::size_t(m)] = 1.0f;
    Job.N_Refined_Parameters = 12;
    Call({1, 2, 3}, 0.1f);
    const long long before = benchmark_support::Allocations.load();
    for (int i = 0; i < 20; ++i) Call({1.0 + i, 2, 3}, 0.1f + 0.01f * float(i));
    EXPECT_EQ(benchmark_support::Allocations.load(), before);
}

}  // namespace
