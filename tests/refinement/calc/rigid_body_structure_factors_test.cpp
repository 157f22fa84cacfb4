// Rigid-body structure factors against the nuclear structure factors of the same atoms entered
// one by one as free atoms: grouped atoms at the positions their groups give them, atoms of a TLS
// group and of its satellite with the betas of U = T + A L A^T + A S + S^T A^T formed here from
// their positions relative to the group's centre. Also the .ort lines, the derivatives of the
// atoms' own parameters against central differences (occupancy 0 included), calls that allocate
// nothing, and the group derivatives against central differences of F2 with the groups set up
// again at every evaluation.
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "benchmarks/allocation_counter.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/calc/rigid_body_structure_factors.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/calc/tls_report.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"
#include "tests/refinement/calc/xray_species_records.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Calc::Rigid_Body_Group;
using Refinement_Calc::Rigid_Body_Model;
using Refinement_Calc::Rigid_Body_Structure_Factors;
using Matrix = std::array<std::array<int, 3>, 3>;
using D3 = std::array<double, 3>;
using D33 = std::array<D3, 3>;

constexpr double Two_Pi_Squared = 19.739208802178716;
constexpr int Parameters = 60;

struct Operator {
    Matrix r;
    Real3 t;
};
const Matrix E = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Matrix C2x = {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
const Matrix C2y = {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
const Matrix C2z = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
// P 21 21 21 (acentric) and the reduced operators of P 21/c with its centre at the origin.
const std::vector<Operator> Orthorhombic = {
    {E, {0, 0, 0}}, {C2z, {0.5f, 0, 0.5f}}, {C2y, {0, 0.5f, 0.5f}}, {C2x, {0.5f, 0.5f, 0}}};
const std::vector<Operator> P21c = {{E, {0, 0, 0}}, {C2y, {0, 0.5f, 0.5f}}};

void Set_Operators(const std::vector<Operator>& ops, int cen) {
    namespace sg = LTMD_Space_Group_Operations;
    Phase_Record& ph = Phase[0];
    ph.Nsym = int(ops.size());
    ph.Cen = cen;
    for (std::size_t k = 0; k < ops.size(); ++k) {
        LTMD::Mat3<int> m{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = ops[k].r[std::size_t(i)][std::size_t(j)];
        int index = 0;
        sg::Reference_Rotation_Index(m, sg::First_Cubic_Rotation, sg::Last_Cubic_Rotation, index);
        ASSERT_NE(index, 0);
        ph.Operator_Rotation[k] = index;
        ph.Operator_Translation[k] = ops[k].t;
    }
}

// A triclinic cell: A (fractional to Cartesian, columns a, b, c) and N = A^-1, in double.
struct Cell_Matrices {
    D33 A{}, N{};
};
Cell_Matrices Triclinic_Cell() {
    const double a = 7.1, b = 9.3, c = 6.4;
    const double rad = 3.141592653589793 / 180.0;
    const double ca = std::cos(93.2 * rad), cb = std::cos(104.7 * rad), cg = std::cos(88.1 * rad),
                 sg = std::sin(88.1 * rad);
    const double cy = c * (ca - cb * cg) / sg;
    const double cz = std::sqrt(c * c - c * c * cb * cb - cy * cy);
    Cell_Matrices m;
    m.A = {{{a, b * cg, c * cb}, {0.0, b * sg, cy}, {0.0, 0.0, cz}}};
    // Inverse of the upper-triangular A.
    const D33& A = m.A;
    m.N = {{{1.0 / A[0][0], -A[0][1] / (A[0][0] * A[1][1]),
             (A[0][1] * A[1][2] - A[0][2] * A[1][1]) / (A[0][0] * A[1][1] * A[2][2])},
            {0.0, 1.0 / A[1][1], -A[1][2] / (A[1][1] * A[2][2])},
            {0.0, 0.0, 1.0 / A[2][2]}}};
    return m;
}
const Cell_Matrices Cell = Triclinic_Cell();

Real33 Single(const D33& m) {
    Real33 s{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) s[i][j] = float(m[i][j]);
    return s;
}

// (sin theta / lambda)^2 = |N^T h|^2 / 4.
float S2(const Real3& h) {
    double s = 0.0;
    for (std::size_t j = 0; j < 3; ++j) {
        double v = 0.0;
        for (std::size_t i = 0; i < 3; ++i) v += Cell.N[i][j] * h[i];
        s += v * v;
    }
    return float(0.25 * s);
}

const std::vector<Real3> Reflections = {{1, 0, 0}, {0, 1, 1}, {1, 2, 3}, {-2, 1, 4}, {3, -1, 2}, {0, 4, -5}, {2, 2, -1}};

// X-ray records: 1 a heavy atom with anomalous terms, 2 carbon-like, 3 oxygen-like.
void Set_Xray_Records() { test_support::Set_Xray_Records(test_support::Xray_Carbon); }

// A test object factor: real exp(-R^2 s^2)(1 + 0.1 c h'1), imaginary 0.05 d h'3 with R, c, d
// slots 19, 20, 21 of the atom.
void Test_Object(Refinement_Model::Refinement_Job&, int, int, int, int atom, float s2, const std::array<float, 3>& hr,
                 float& re, float& im, std::array<float, Atom_Parameter_Slots>& dre,
                 std::array<float, Atom_Parameter_Slots>& dim) {
    const auto& p = Atom[std::size_t(atom - 1)].Param;
    const float r = p[18], c = p[19], d = p[20];
    const float e = std::exp(-r * r * s2);
    re = e * (1.0f + 0.1f * c * hr[0]);
    im = 0.05f * d * hr[2];
    dre[18] = -2.0f * r * s2 * re;
    dre[19] = e * 0.1f * hr[0];
    dim[20] = 0.05f * hr[2];
}

// ---- the rigid-body phase ---------------------------------------------------------------

struct Internal {
    float r, theta, phi;
};
struct Group_Spec {
    int option;
    float theta, phi, chi;
    Real3 origin;
    std::vector<Internal> atoms;
    std::vector<int> species;
};

const std::array<float, 6> T_Values = {0.021f, 0.034f, 0.027f, 0.004f, -0.003f, 0.002f};
const std::array<float, 6> L_Values = {0.0031f, 0.0022f, 0.0040f, 0.0005f, -0.0007f, 0.0003f};
// S22 = -(S11 + S33), as the set-up leaves it.
const std::array<float, 9> S_Values = {0.0011f, 0.0003f, -0.0014f, 0.0006f, -0.0009f, 0.0003f, -0.0005f, 0.0008f, 0.0002f};
const Real3 Centre_Offset = {0.35f, -0.2f, 0.5f};

// Global atoms (0-based): 0 a free isotropic atom; 1-4 a standard group; 5-8 a group with TLS
// (or a standard one); 9-10 a satellite of that group on its atom 8 (number 8, 1-based); 11 a
// free anisotropic atom; 12 a free object atom when asked for.
constexpr int Satellite_Reference = 8;

void Place_Group(int g, int first, const Group_Spec& spec, const Real33& N) {
    Rigid_Body_Group& group = Rigid_Body_Model.Group[std::size_t(g - 1)];
    group.Group_Option = spec.option;
    group.Theta = spec.theta;
    group.Phi = spec.phi;
    group.Chi = spec.chi;
    group.Group_Origin = spec.origin;
    Refinement_Calc::Set_Group_Rotations(group);
    for (std::size_t k = 0; k < spec.atoms.size(); ++k) {
        const std::size_t i = std::size_t(first) + k;
        const Internal& in = spec.atoms[k];
        Rigid_Body_Model.Label_Number[i] = int(k) + 1;
        Rigid_Body_Model.Internal_R[i] = in.r;
        Rigid_Body_Model.Internal_Theta[i] = in.theta;
        Rigid_Body_Model.Internal_Phi[i] = in.phi;
        const Real3 offset = Refinement_Calc::Group_Cartesian_Offset(group, in.r, in.theta, in.phi);
        Rigid_Body_Model.Cartesian_Offset[i] = {offset[0], offset[1], offset[2]};
        const Real3 x = Refinement_Calc::Group_Fractional_Position(group, N, offset);
        Atom_Record& a = Atom[i];
        a.Param[0] = x[0];
        a.Param[1] = x[1];
        a.Param[2] = x[2];
        a.Param[3] = 0.6f + 0.13f * float(k);
        a.Param[4] = 1.0f - 0.07f * float(k);
        // Slots 13 to 18 of grouped atoms are group quantities, never betas.
        for (std::size_t m = 12; m < 18; ++m) a.Param[m] = 0.02f;
        a.Pattern_Species[0][0] = spec.species[k];
        a.Typ = spec.species[k] == 1 ? "PB" : "C";
    }
}

void Build_Rigid_Phase(bool tls, bool object) {
    const Real33 N = Single(Cell.N);
    Phase[0].Cr_Orth_Matrix = Single(Cell.A);
    Phase[0].Orth_Cr_Matrix = N;
    Phase[0].Nat = object ? 13 : 12;

    Atom_Record& free_atom = Atom[0];
    free_atom.Param = {};
    free_atom.Param[0] = 0.0712f;
    free_atom.Param[1] = 0.5521f;
    free_atom.Param[2] = 0.2384f;
    free_atom.Param[3] = 1.1f;
    free_atom.Param[4] = 0.8f;
    free_atom.Pattern_Species[0][0] = 3;
    free_atom.Typ = "O";

    Place_Group(1, 1, {1, 0.7f, -1.2f, 0.4f, {0.21f, 0.13f, 0.37f},
                       {{0.0f, 0.0f, 0.0f}, {1.39f, 0.5f, 0.3f}, {1.41f, 1.6f, 2.2f}, {2.45f, 1.1f, -0.8f}}, {2, 2, 3, 2}},
                N);
    Place_Group(2, 5, {tls ? 5 : 1, 2.1f, 0.6f, -0.9f, {0.62f, 0.44f, 0.81f},
                       {{0.3f, 0.4f, 0.1f}, {1.2f, 1.3f, 1.9f}, {1.5f, 2.2f, -1.4f}, {2.0f, 0.9f, 3.0f}}, {1, 2, 3, 2}},
                N);
    Rigid_Body_Group& g2 = Rigid_Body_Model.Group[1];
    g2.IPG = 1;
    g2.Mass_Centre_Offset = Centre_Offset;
    if (tls) {
        g2.T_Tensor = T_Values;
        g2.L_Tensor = L_Values;
        g2.S_Tensor = S_Values;
        g2.TLS_Group_Flag = 1;
    }
    const Real3 reference = {Atom[Satellite_Reference - 1].Param[0], Atom[Satellite_Reference - 1].Param[1],
                             Atom[Satellite_Reference - 1].Param[2]};
    Place_Group(3, 9, {2, g2.Theta, g2.Phi, 0.5f, reference, {{1.5f, 1.0f, 0.5f}, {2.2f, 2.0f, -2.0f}}, {3, 2}}, N);
    Rigid_Body_Group& g3 = Rigid_Body_Model.Group[2];
    g3.Reference_Group = 2;
    g3.Reference_Atom = {Satellite_Reference, 0};
    g3.Reference_Position[0] = reference;

    Atom_Record& aniso = Atom[11];
    aniso.Param = {};
    aniso.Param[0] = 0.3311f;
    aniso.Param[1] = 0.7093f;
    aniso.Param[2] = 0.0912f;
    aniso.Param[3] = 0.4f;
    aniso.Param[4] = 1.0f;
    const std::array<float, 6> beta = {0.0041f, 0.0032f, 0.0019f, 0.0005f, -0.0004f, 0.0003f};
    for (std::size_t m = 0; m < 6; ++m) aniso.Param[12 + m] = beta[m];
    aniso.Pattern_Species[0][0] = 1;
    aniso.N_t = 2;
    aniso.Typ = "CL";
    if (object) {
        Atom_Record& o = Atom[12];
        o.Param = {};
        o.Param[0] = 0.4512f;
        o.Param[1] = 0.1222f;
        o.Param[2] = 0.6034f;
        o.Param[3] = 0.5f;
        o.Param[4] = 0.8f;
        o.Param[18] = 0.7f;
        o.Param[19] = 0.3f;
        o.Pattern_Species[0][0] = -2;
        o.N_t = 4;
        o.Typ = "SPHE";
    }

    Rigid_Body_Model.Groups_Before_Phase[0] = 0;
    Rigid_Body_Model.Groups_Before_Phase[1] = 3;
    Rigid_Body_Model.Phase_Group_Base = 0;
    Rigid_Body_Model.Group_Counter = 3;
    // Set up for this cycle already: the routine uses the groups as placed here.
    Rigid_Body_Model.Rigid_Body_Setup_Done[0] = 1;
    Rigid_Body_Model.Remembered_Cycle = Job.Current_Cycle;
}

// U = T + A L A^T + A S + S^T A^T, A = ((0, z, -y), (-z, 0, x), (y, -x, 0)), in double.
D33 Tls_U(const D3& r) {
    const double x = r[0], y = r[1], z = r[2];
    const D33 A = {{{0, z, -y}, {-z, 0, x}, {y, -x, 0}}};
    const auto sym = [](const std::array<float, 6>& v) {
        return D33{{{v[0], v[3], v[4]}, {v[3], v[1], v[5]}, {v[4], v[5], v[2]}}};
    };
    const D33 T = sym(T_Values), L = sym(L_Values);
    const auto& s = S_Values;
    const D33 S = {{{s[0], s[3], s[4]}, {s[6], s[1], s[5]}, {s[7], s[8], s[2]}}};
    D33 U = T;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k) {
                U[i][j] += A[i][k] * S[k][j] + S[k][i] * A[j][k];
                for (std::size_t l = 0; l < 3; ++l) U[i][j] += A[i][k] * L[k][l] * A[j][l];
            }
    return U;
}

// The betas 2 pi^2 N U N^T of an atom at fractional x in the TLS group, whose centre is the
// group origin plus N times the centre offset.
std::array<float, 6> Tls_Betas_At(const Real3& x) {
    const Rigid_Body_Group& g = Rigid_Body_Model.Group[1];
    D3 d{}, r{};
    for (std::size_t i = 0; i < 3; ++i) {
        double centre = g.Group_Origin[i];
        for (std::size_t j = 0; j < 3; ++j) centre += Cell.N[i][j] * Centre_Offset[j];
        d[i] = double(x[i]) - centre;
    }
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) r[i] += Cell.A[i][j] * d[j];
    const D33 U = Tls_U(r);
    D33 B{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k)
                for (std::size_t l = 0; l < 3; ++l) B[i][j] += Cell.N[i][k] * U[k][l] * Cell.N[j][l];
    const auto beta = [&](std::size_t i, std::size_t j) { return float(Two_Pi_Squared * B[i][j]); };
    return {beta(0, 0), beta(1, 1), beta(2, 2), beta(0, 1), beta(0, 2), beta(1, 2)};
}

// The same atoms as free atoms: grouped atoms keep their positions, TLS atoms get their betas,
// the others none.
void Enter_As_Free_Atoms(bool tls) {
    for (int i = 1; i <= 10; ++i) {
        Atom_Record& a = Atom[std::size_t(i)];
        const bool tls_atom = tls && i >= 5;
        const std::array<float, 6> beta = tls_atom ? Tls_Betas_At({a.Param[0], a.Param[1], a.Param[2]})
                                                   : std::array<float, 6>{};
        for (std::size_t m = 0; m < 6; ++m) a.Param[12 + m] = beta[m];
    }
}

struct Rigid_Body_Phase : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {10, 8, Parameters, 4};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Job.N_Refined_Parameters = 0;
        Job.Cry = 0;
        Job.Rpa = 0;
        Job.Current_Cycle = 1;
        Rigid_Body_Model = {};
        Phase[0].Jbt = 4;
        Phase[0].Intensity_Multiplier = 1;
        Phase[0].Structure_Factor_Multiplier = 1.0f;
        Refinement_Calc::Object_Routines.Object_Form_Factor = Test_Object;
        Refinement_Calc::Object_Routines.Object_Harmonic_Form_Factor = nullptr;
        Refinement_Calc::Ort_File_Written = true;  // no .ort file unless a test asks for it
        Set_Xray_Records();
    }
    void TearDown() override {
        Refinement_Calc::Object_Routines.Object_Form_Factor = Refinement_Calc::Shape_Object_Form_Factor;
        Refinement_Calc::Object_Routines.Object_Harmonic_Form_Factor = Refinement_Calc::Harmonic_Object_Form_Factor;
        Rigid_Body_Model = {};
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    static void Clear_Derivatives() { std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f); }
    static float Rigid_F2(const Real3& h) {
        Clear_Derivatives();
        const Phase_Record& ph = Phase[0];
        return Rigid_Body_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, ph.Nsym, ph.Nat, 0, ph.Cen, h,
                                            S2(h));
    }
    static float Nuclear_F2(const Real3& h) {
        Clear_Derivatives();
        const Phase_Record& ph = Phase[0];
        return Refinement_Calc::Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, ph.Nsym, ph.Nat, 0,
                                                          ph.Cen, h, S2(h));
    }
};

// What one call leaves: F2, FA, FB and the phase of F.
struct Result {
    float f2, fa, fb, phase;
};

TEST_F(Rigid_Body_Phase, Equals_The_Same_Atoms_Entered_As_Free_Atoms) {
    struct Row {
        std::string name;
        const std::vector<Operator>* ops;
        int cen;
        bool tls;
        int irf = 0, ipow = 0;
        bool object = false;
    };
    const std::vector<Row> rows = {
        {"acentric_isotropic", &Orthorhombic, 1, false},
        {"acentric_tls", &Orthorhombic, 1, true},
        {"centric_isotropic", &P21c, 2, false},
        {"centric_tls", &P21c, 2, true},
        {"stored_part_irf3", &Orthorhombic, 1, true, 3, 0},
        {"single_crystal", &Orthorhombic, 1, true, 4, 0},
        {"object_atom", &Orthorhombic, 1, true, 0, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Set_Operators(*row.ops, row.cen);
        Build_Rigid_Phase(row.tls, row.object);
        Per_Pattern_Block[0].Phase[0].Irf = row.irf;
        Per_Pattern_Block[0].Phase[0].iPow = row.ipow;
        Per_Pattern_Block[0].Fou = 1;
        Phase[0].Structure_Factor_Multiplier = 2.0f;
        Phase[0].Intensity_Multiplier = 4;
        const auto call = [&](const std::function<float(const Real3&)>& routine, const Real3& h) {
            Reflection_Arrays.ASFA(0, 0) = 3.5f;
            Reflection_Arrays.BSFA(0, 0) = -2.0f;
            const float f2 = routine(h);
            return Result{f2, Reflection_Arrays.ASFA(0, 0), Reflection_Arrays.BSFA(0, 0), Reflection_Arrays.FHASEN(0, 0)};
        };
        std::vector<Result> rigid;
        for (const Real3& h : Reflections) rigid.push_back(call(Rigid_F2, h));
        Enter_As_Free_Atoms(row.tls);
        float largest = 0.0f;
        std::vector<Result> free;
        for (const Real3& h : Reflections) {
            free.push_back(call(Nuclear_F2, h));
            largest = std::max(largest, free.back().f2);
        }
        ASSERT_GT(largest, 100.0f);
        for (std::size_t k = 0; k < Reflections.size(); ++k) {
            const Result& r = rigid[k];
            const Result& f = free[k];
            const float amplitude = std::sqrt(largest);
            EXPECT_NEAR(r.f2, f.f2, 2.0e-5f * largest) << k;
            EXPECT_NEAR(r.fa, f.fa, 1.0e-5f * amplitude) << k;
            EXPECT_NEAR(r.fb, f.fb, 1.0e-5f * amplitude) << k;
            if (f.f2 > 1.0e-3f * largest) {
                EXPECT_NEAR(r.phase, f.phase, 1.0e-3f) << k;
            }
        }
    }
}

// Without TLS the anisotropic betas of a grouped atom's slots are not used: the same phase with
// other values there gives the same F2, and a TLS group changes F2.
TEST_F(Rigid_Body_Phase, Grouped_Atoms_Take_No_Betas_Of_Their_Own) {
    Set_Operators(Orthorhombic, 1);
    Build_Rigid_Phase(false, false);
    const Real3 h = {1, 2, 3};
    const float before = Rigid_F2(h);
    for (int i = 1; i <= 10; ++i) Atom[std::size_t(i)].Param[12] = 0.5f;
    EXPECT_EQ(Rigid_F2(h), before);
    Build_Rigid_Phase(true, false);
    EXPECT_LT(Rigid_F2(h), before);
}

// A TLS atom's displacement follows its group's tensors and its place in the group when these
// change between calls of one cycle: zero tensors give the isotropic phase again, and the
// tensors put back give the first values.
TEST_F(Rigid_Body_Phase, TLS_Displacements_Follow_Changed_Tensors_Within_A_Cycle) {
    Set_Operators(Orthorhombic, 1);
    Build_Rigid_Phase(false, false);
    std::vector<float> isotropic;
    for (const Real3& h : Reflections) isotropic.push_back(Rigid_F2(h));
    Build_Rigid_Phase(true, false);
    std::vector<float> tls;
    for (const Real3& h : Reflections) tls.push_back(Rigid_F2(h));
    Rigid_Body_Group& g2 = Rigid_Body_Model.Group[1];
    g2.T_Tensor = {};
    g2.L_Tensor = {};
    g2.S_Tensor = {};
    for (std::size_t k = 0; k < Reflections.size(); ++k)
        EXPECT_NEAR(Rigid_F2(Reflections[k]), isotropic[k], 1.0e-5f * isotropic[k]) << k;
    g2.T_Tensor = T_Values;
    g2.L_Tensor = L_Values;
    g2.S_Tensor = S_Values;
    for (std::size_t k = 0; k < Reflections.size(); ++k) EXPECT_EQ(Rigid_F2(Reflections[k]), tls[k]) << k;
    // A TLS atom moved within its group (its position kept) takes the displacement of its new
    // TLS vector.
    const Real3 h = {1, 2, 3};
    const float before = Rigid_F2(h);
    Rigid_Body_Model.Cartesian_Offset[6][0] += 3.0f;
    EXPECT_NE(Rigid_F2(h), before);
}

// The .ort file gets the free atoms and the atoms of the TLS group and of its satellite, at the
// positions and betas of the first call, and is closed; the next call writes nothing.
TEST_F(Rigid_Body_Phase, Ort_File_Lists_Free_And_TLS_Atoms_Once) {
    // A scratch directory, removed however the test ends.
    const test_support::Scratch_Directory scratch("rbsf_ort");
    const std::filesystem::path& dir = scratch.path();
    Job.Control_File_Code = (dir / "abc").string();
    Set_Operators(Orthorhombic, 1);
    Build_Rigid_Phase(true, false);
    Refinement_Calc::Ort_File_Written = false;
    ASSERT_TRUE(Refinement_Calc::Open_Ort_File(Refinement_Model::Process_Job, 1));
    Rigid_F2({1, 2, 3});
    EXPECT_TRUE(Refinement_Calc::Ort_File_Written);
    Rigid_F2({2, 1, 0});

    std::ifstream in(dir / "abc1.ort");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Atoms 1 (free), 6-9 (TLS group), 10-11 (satellite), 12 (free): two lines each.
    const std::vector<int> listed = {1, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_EQ(lines.size(), 2 * listed.size());
    for (std::size_t k = 0; k < listed.size(); ++k) {
        const int number = listed[k];
        const Atom_Record& a = Atom[std::size_t(number - 1)];
        std::string type = a.Typ.substr(0, 2);
        type.resize(2, ' ');
        char tag[8];
        std::snprintf(tag, sizeof tag, "%2d", number);
        const std::string& atom = lines[2 * k];
        const std::string& beta = lines[2 * k + 1];
        EXPECT_EQ(atom.substr(0, 14), "ATOM      " + type + tag);
        EXPECT_EQ(beta.substr(0, 15), "BETA      " + type + tag + " ");
        ASSERT_EQ(atom.size(), 38u);
        ASSERT_EQ(beta.size(), 63u);
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(std::stof(atom.substr(14 + 8 * c, 8)), a.Param[c], 6.0e-6f) << number;
        const std::array<float, 6> expected =
            number == 1 || number == 12 ? std::array<float, 6>{a.Param[12], a.Param[13], a.Param[14], a.Param[15],
                                                               a.Param[16], a.Param[17]}
                                        : Tls_Betas_At({a.Param[0], a.Param[1], a.Param[2]});
        for (std::size_t m = 0; m < 6; ++m)
            EXPECT_NEAR(std::stof(beta.substr(15 + 8 * m, 8)), expected[m], 1.1e-5f) << number << " " << m;
    }
}

// ---- derivatives of the atoms' own parameters (free atoms: no group derivatives) ---------

struct Coded_Slot {
    int atom, slot;  // 1-based
    float multiplier;
};

// F2 as a function of one value, by central differences.
float Central_Difference(float& value, float step, const Real3& h) {
    const float kept = value;
    value = kept + step;
    const double plus = Rigid_Body_Phase::Rigid_F2(h);
    value = kept - step;
    const double minus = Rigid_Body_Phase::Rigid_F2(h);
    value = kept;
    return float((plus - minus) / (2.0 * step));
}

TEST_F(Rigid_Body_Phase, Free_Atom_Derivatives_Match_Central_Differences) {
    struct Row {
        std::string name;
        const std::vector<Operator>* ops;
        int cen;
        int irf, ipow;
        bool object;
    };
    const std::vector<Row> rows = {{"acentric_powder", &Orthorhombic, 1, 0, 0, false},
                                   {"centric_powder", &P21c, 2, 0, 0, false},
                                   {"single_crystal", &Orthorhombic, 1, 4, 1, false},
                                   {"object_powder", &Orthorhombic, 1, 0, 0, true},
                                   {"object_single_crystal", &Orthorhombic, 1, 4, 0, true}};
    const std::vector<Coded_Slot> slots = {{1, 1, 1.0f},  {1, 2, -0.5f}, {1, 3, 1.0f},  {1, 4, 1.0f},  {1, 5, 2.0f},
                                           {2, 1, 1.0f},  {2, 4, -1.0f}, {2, 5, 1.0f},  {3, 1, 1.0f},  {3, 2, 1.0f},
                                           {3, 3, 1.0f},  {3, 4, 1.0f},  {3, 5, 1.0f},  {3, 13, 1.0f}, {3, 14, 1.0f},
                                           {3, 15, 1.0f}, {3, 16, 1.0f}, {3, 17, -0.5f}, {3, 18, 1.0f}};
    const std::vector<Coded_Slot> object_slots = {{4, 1, 1.0f}, {4, 4, 1.0f}, {4, 5, 1.0f}, {4, 19, 1.0f},
                                                  {4, 20, -1.0f}, {4, 21, 1.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int j = 0; j < 4; ++j) Atom[std::size_t(j)] = Atom_Record{};
        Job.N_Refined_Parameters = Parameters;
        Rigid_Body_Model = {};
        Rigid_Body_Model.Rigid_Body_Setup_Done[0] = 1;
        Rigid_Body_Model.Remembered_Cycle = Job.Current_Cycle;
        Phase[0].Structure_Factor_Multiplier = 2.0f;
        Phase[0].Intensity_Multiplier = 4;
        Phase[0].Orth_Cr_Matrix = Single(Cell.N);
        Set_Xray_Records();
        // The object's imaginary part makes the cross terms of the powder form count; without
        // anomalous terms they vanish.
        if (row.object)
            for (auto& e : Per_Pattern_Block[0].Scattering_Factor) e.Dfpp = 0.0f;
        Set_Operators(*row.ops, row.cen);
        Per_Pattern_Block[0].Phase[0].Irf = row.irf;
        Per_Pattern_Block[0].Phase[0].iPow = row.ipow;
        // Three free atoms (the second with occupancy 0), and an object atom.
        const std::array<Real3, 4> x = {{{0.1213f, 0.2347f, 0.3419f}, {0.6105f, 0.0518f, 0.7827f},
                                         {0.3311f, 0.7093f, 0.0912f}, {0.4512f, 0.1222f, 0.6034f}}};
        const std::array<int, 4> species = {1, 2, 3, -2};
        const int count = row.object ? 4 : 3;
        Phase[0].Nat = count;
        for (int j = 0; j < count; ++j) {
            Atom_Record& a = Atom[std::size_t(j)];
            a.Param[0] = x[std::size_t(j)][0];
            a.Param[1] = x[std::size_t(j)][1];
            a.Param[2] = x[std::size_t(j)][2];
            a.Param[3] = 0.8f + 0.2f * float(j);
            a.Param[4] = j == 1 ? 0.0f : 0.9f;
            a.Pattern_Species[0][0] = species[std::size_t(j)];
            a.N_t = j >= 2 ? 4 : 0;
        }
        const std::array<float, 6> beta = {0.0041f, 0.0032f, 0.0019f, 0.0005f, -0.0004f, 0.0003f};
        for (std::size_t m = 0; m < 6; ++m) Atom[2].Param[12 + m] = beta[m];
        if (row.object) {
            Atom[3].Param[18] = 0.7f;
            Atom[3].Param[19] = 0.3f;
            Atom[3].Param[20] = row.ipow == 0 && row.irf == 4 ? 0.9f : 0.0f;
        }
        std::vector<Coded_Slot> coded = slots;
        if (row.object) coded.insert(coded.end(), object_slots.begin(), object_slots.end());
        for (std::size_t c = 0; c < coded.size(); ++c) {
            Atom_Record& a = Atom[std::size_t(coded[c].atom - 1)];
            a.Param_Number[std::size_t(coded[c].slot - 1)] = int(c) + 1;
            a.Code[std::size_t(coded[c].slot - 1)] = coded[c].multiplier;
        }
        for (const Real3& h : Reflections) {
            Rigid_F2(h);
            const std::vector<float> deriv(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
            float scale = 0.0f;
            std::vector<float> expected;
            for (const Coded_Slot& c : coded) {
                float& value = Atom[std::size_t(c.atom - 1)].Param[std::size_t(c.slot - 1)];
                const float step = c.slot >= 13 && c.slot <= 18 ? 1.0e-4f : 1.0e-3f;
                expected.push_back(c.multiplier * Central_Difference(value, step, h));
                scale = std::max(scale, std::fabs(expected.back()));
            }
            for (std::size_t c = 0; c < coded.size(); ++c) {
                EXPECT_TRUE(std::isfinite(deriv[c]));
                EXPECT_NEAR(deriv[c], expected[c], 2.0e-3f * scale + 1.0e-3f)
                    << "atom " << coded[c].atom << " slot " << coded[c].slot << " h " << h[0] << h[1] << h[2];
            }
        }
    }
}

// Once the sizes have been met, a call allocates nothing, derivatives included.
TEST_F(Rigid_Body_Phase, A_Repeated_Call_Allocates_Nothing) {
    Set_Operators(Orthorhombic, 1);
    Build_Rigid_Phase(true, true);
    Job.N_Refined_Parameters = Parameters;
    Atom[0].Param_Number[0] = 1;
    Atom[0].Code[0] = 1.0f;
    Atom[11].Param_Number[13] = 2;
    Atom[11].Code[13] = 1.0f;
    // The group derivative step is left out here (no coded group quantity would reach it
    // through the placeholder): the phase holds free atoms only for this check.
    Rigid_Body_Model.Label_Number = {};
    const Real3 h = {1, 2, 3};
    const float s2 = S2(h);
    Rigid_Body_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, Phase[0].Nsym, Phase[0].Nat, 0, 1, h, s2);
    const long long before = benchmark_support::Allocations.load();
    Rigid_Body_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, Phase[0].Nsym, Phase[0].Nat, 0, 1, h, s2);
    const long long after = benchmark_support::Allocations.load();
    EXPECT_EQ(after, before);
}

// ---- group derivatives, with the groups set up from the parameters at every evaluation ---

// A standard group (spherical internal coordinates), a TLS group (Cartesian internal
// coordinates) and a free atom, as the control file gives them; every evaluation is a new cycle,
// so the groups are set up again from the changed value. The TLS group's angles and internal
// coordinates are not refined here: its atoms' U depends on their offsets, a dependence the group
// derivatives leave out.
TEST_F(Rigid_Body_Phase, Group_Derivatives_Match_Central_Differences) {
    Set_Operators(Orthorhombic, 1);
    Phase[0].Cr_Orth_Matrix = Single(Cell.A);
    Phase[0].Orth_Cr_Matrix = Single(Cell.N);
    Phase[0].Structure_Factor_Multiplier = 2.0f;
    Phase[0].Intensity_Multiplier = 4;
    Job.N_Refined_Parameters = Parameters;
    // The group derivatives differentiate |F(h)|^2 without the anomalous terms, which is the
    // intensity only when there are none.
    for (auto& e : Per_Pattern_Block[0].Scattering_Factor) e.Dfpp = 0.0f;
    struct Spec {
        const char* label;
        int species;
        std::array<float, 16> p;  // P1 .. P16
        int kind;
    };
    // P6 option, P7 THETA, P8 PHI, P9-P11 internal coordinates, P12-P14 origin, P15 CHI.
    const std::vector<Spec> atoms = {
        {"O", 3, {0.0712f, 0.5521f, 0.2384f, 1.1f, 0.8f}, 0},
        {"C1", 2, {0, 0, 0, 0.6f, 1.0f, 1.0f, 0.7f, -1.2f, 0.0f, 0.0f, 0.0f, 0.21f, 0.13f, 0.37f, 0.4f, 0}, 0},
        {"C2", 2, {0, 0, 0, 0.7f, 0.9f, 0, 0, 0, 1.39f, 0.5f, 0.3f}, 0},
        {"C3", 3, {0, 0, 0, 0.8f, 1.0f, 0, 0, 0, 1.41f, 1.6f, 2.2f}, 0},
        {"C4", 2, {0, 0, 0, 0.9f, 0.8f, 0, 0, 0, 2.45f, 1.1f, -0.8f}, 0},
        {"N1", 1, {0, 0, 0, 0.5f, 1.0f, 5.01f, 2.1f, 0.6f, 0.3f, -0.2f, 0.1f, 0.62f, 0.44f, 0.81f, -0.9f, 0}, 1},
        {"N2", 2, {0, 0, 0, 0.6f, 0.9f, 0, 0, 0, 1.2f, 0.4f, -0.7f}, 1},
        {"N3", 3, {0, 0, 0, 0.7f, 1.0f, 0, 0, 0, -0.9f, 1.3f, 0.2f}, 1},
    };
    Phase[0].Nat = int(atoms.size());
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        Atom_Record& a = Atom[i];
        a.Atom = atoms[i].label;
        a.Typ = atoms[i].species == 1 ? "PB" : atoms[i].species == 2 ? "C" : "O";
        for (std::size_t m = 0; m < 16; ++m) a.Param[m] = atoms[i].p[m];
        a.Pattern_Species[0][0] = atoms[i].species;
        a.Mag = atoms[i].kind;
    }
    Phase_Pattern_Record& pp = Per_Pattern_Block[0].Phase[0];
    // Librations ten times those of the other tests, so that the displacement's share in the
    // derivatives on the group's angles and internal coordinates stands out of the noise.
    for (std::size_t l = 0; l < 6; ++l) {
        pp.Profile_Value[97 + l] = T_Values[l];
        pp.Profile_Value[103 + l] = 10.0f * L_Values[l];
    }
    for (std::size_t l = 0; l < 9; ++l) pp.Profile_Value[109 + l] = 5.0f * S_Values[l];

    // Coded quantities: atom slots (atom, slot) and TLS parameters (0, 1..21).
    const std::vector<Coded_Slot> coded = {
        {1, 1, 1.0f},  {1, 4, 1.0f},  {1, 5, 1.0f},                                 // free atom
        {2, 12, 1.0f}, {2, 13, 1.0f}, {2, 14, 1.0f},                                // origin
        {2, 7, 1.0f},  {2, 8, 1.0f},  {2, 15, 1.0f},                                // angles
        {3, 9, 1.0f},  {3, 10, 1.0f}, {4, 11, 1.0f}, {5, 9, 1.0f}, {5, 10, 1.0f},  // internal
        {3, 4, 1.0f},  {4, 5, 1.0f},                                                // B, Occ
        {6, 12, 1.0f}, {6, 13, 1.0f}, {6, 14, 1.0f}, {7, 4, 1.0f}, {8, 5, 1.0f},    // TLS group
        {6, 7, 1.0f},  {6, 8, 1.0f},  {6, 15, 1.0f},                                // its angles
        {6, 9, 1.0f},  {7, 10, 1.0f}, {8, 11, 1.0f}, {7, 9, 1.0f},                  // its internal
        {0, 1, 1.0f},  {0, 5, 1.0f},  {0, 7, 1.0f}, {0, 12, 1.0f}, {0, 13, 1.0f}, {0, 17, 1.0f}, {0, 19, 1.0f}};
    const auto value_of = [&](const Coded_Slot& c) -> float& {
        if (c.atom == 0) return pp.Profile_Value[std::size_t(96 + c.slot)];
        return Atom[std::size_t(c.atom - 1)].Param[std::size_t(c.slot - 1)];
    };
    for (std::size_t c = 0; c < coded.size(); ++c) {
        if (coded[c].atom == 0) {
            pp.Profile_Param_Number[std::size_t(96 + coded[c].slot)] = int(c) + 1;
            pp.Profile_Code[std::size_t(96 + coded[c].slot)] = coded[c].multiplier;
        } else {
            Atom_Record& a = Atom[std::size_t(coded[c].atom - 1)];
            a.Param_Number[std::size_t(coded[c].slot - 1)] = int(c) + 1;
            a.Code[std::size_t(coded[c].slot - 1)] = coded[c].multiplier;
        }
    }
    // Every evaluation is a new cycle: the groups are set up from the current values.
    const auto f2 = [&](const Real3& h) {
        ++Job.Current_Cycle;
        return double(Rigid_F2(h));
    };
    for (const Real3& h : Reflections) {
        f2(h);
        const std::vector<float> deriv(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
        std::vector<double> expected;
        double scale = 0.0;
        for (const Coded_Slot& c : coded) {
            float& value = value_of(c);
            const float kept = value;
            const float step = c.atom == 0 ? 2.0e-4f : 1.0e-3f;
            value = kept + step;
            const double plus = f2(h);
            value = kept - step;
            const double minus = f2(h);
            value = kept;
            expected.push_back(c.multiplier * (plus - minus) / (2.0 * step));
            scale = std::max(scale, std::fabs(expected.back()));
        }
        for (std::size_t c = 0; c < coded.size(); ++c)
            EXPECT_NEAR(deriv[c], expected[c], 3.0e-3 * scale + 1.0e-3)
                << "atom " << coded[c].atom << " slot " << coded[c].slot << " h " << h[0] << h[1] << h[2];
    }
}

}  // namespace
