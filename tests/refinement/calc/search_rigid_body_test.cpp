// The searches' rigid-body set-up and structure factors: atom positions against a rotation,
// translation and cell conversion computed here in double precision (triclinic cell), the
// satellite and three-point rules, the U-to-beta conversion of free atoms, F^2 against the
// refinement's nuclear structure factors of the same atoms entered as free atoms and against a
// direct complex sum, the cycle-number rule and the stops on bad input.
#include "refinement/calc/search_rigid_body.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "benchmarks/allocation_counter.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "refinement/calc/rigid_body_listing.hpp"
#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/calc/rigid_body_setup.hpp"
#include "refinement/calc/rigid_body_structure_factors.hpp"
#include "refinement/calc/tls_report.hpp"
#include "refinement/calc/structure_factors.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/calc/xray_species_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Calc;
using namespace Refinement_Model;
using D3 = std::array<double, 3>;
using M3 = std::array<D3, 3>;
using cplx = std::complex<double>;

constexpr double Pi = 3.14159265358979323846;
constexpr double Deg = Pi / 180.0;

D3 sub(const D3& a, const D3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
D3 add(const D3& a, const D3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
double dot(const D3& a, const D3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const D3& a) { return std::sqrt(dot(a, a)); }
D3 unit(const D3& a) { return {a[0] / norm(a), a[1] / norm(a), a[2] / norm(a)}; }
D3 cross(const D3& a, const D3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
D3 mul(const M3& m, const D3& v) { return {dot(m[0], v), dot(m[1], v), dot(m[2], v)}; }
M3 transpose(const M3& m) {
    M3 t{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) t[i][j] = m[j][i];
    return t;
}
M3 mul(const M3& a, const M3& b) {
    M3 c{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            for (std::size_t k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}
M3 inverse(const M3& m) {
    const double det = dot(m[0], cross(m[1], m[2]));
    const D3 c0 = cross(m[1], m[2]), c1 = cross(m[2], m[0]), c2 = cross(m[0], m[1]);
    return {D3{c0[0] / det, c1[0] / det, c2[0] / det}, D3{c0[1] / det, c1[1] / det, c2[1] / det},
            D3{c0[2] / det, c1[2] / det, c2[2] / det}};
}

// Rz(phi) Ry(theta) Rz(chi) written out.
M3 Euler(double phi, double theta, double chi) {
    const double ca = std::cos(phi), sa = std::sin(phi), cb = std::cos(theta), sb = std::sin(theta);
    const double cc = std::cos(chi), sc = std::sin(chi);
    return {D3{ca * cb * cc - sa * sc, -ca * cb * sc - sa * cc, ca * sb}, D3{sa * cb * cc + ca * sc, ca * cc - sa * cb * sc, sa * sb},
            D3{-sb * cc, sb * sc, cb}};
}

D3 spherical(double r, double t, double p) { return {r * std::sin(t) * std::cos(p), r * std::sin(t) * std::sin(p), r * std::cos(t)}; }

// The triclinic cell of the tests and its fractional-to-Cartesian matrix in double precision:
// z along c, y in the bc plane (the cell's Cartesian frame).
const D3 Lengths{7.3, 8.9, 10.4}, Angles{78.5, 101.3, 96.7};
M3 Cell_Matrix() {
    const double a = Lengths[0], b = Lengths[1], c = Lengths[2];
    const double ca = std::cos(Angles[0] * Deg), cb = std::cos(Angles[1] * Deg), cg = std::cos(Angles[2] * Deg);
    const double sa = std::sin(Angles[0] * Deg), sb = std::sin(Angles[1] * Deg);
    const double cgs = (ca * cb - cg) / (sa * sb), sgs = std::sqrt(1.0 - cgs * cgs);
    return {D3{a * sb * sgs, 0.0, 0.0}, D3{-a * sb * cgs, b * sa, 0.0}, D3{a * cb, b * ca, c}};
}

float& P(int atom, int slot) { return Atom[std::size_t(atom - 1)].Param[std::size_t(slot - 1)]; }
D3 X(int atom) { return {P(atom, 1), P(atom, 2), P(atom, 3)}; }

void Put_Atom(int i, const std::string& label, int species, D3 x, int kind = 0) {
    Atom_Record& a = Atom[std::size_t(i - 1)];
    a.Atom = label;
    a.Typ = "C";
    a.Mag = kind;
    a.Pattern_Species[0][0] = species;
    for (int m = 0; m < 3; ++m) P(i, m + 1) = float(x[std::size_t(m)]);
    P(i, 4) = 0.4f + 0.05f * float(i % 7);
    P(i, 5) = 1.0f - 0.03f * float(i % 5);
}
void Internal(int i, D3 v) {
    for (int m = 0; m < 3; ++m) P(i, 9 + m) = float(v[std::size_t(m)]);
}
// First atom of a group: P6, THETA, PHI, origin X0 Y0 Z0, CHI.
void Group_Head(int i, float p6, double theta, double phi, D3 origin, double chi) {
    P(i, 6) = p6;
    P(i, 7) = float(theta);
    P(i, 8) = float(phi);
    for (int m = 0; m < 3; ++m) P(i, 12 + m) = float(origin[std::size_t(m)]);
    P(i, 15) = float(chi);
}

struct Operator {
    std::array<std::array<int, 3>, 3> r;
    D3 t;
};
const std::array<std::array<int, 3>, 3> E = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const std::array<std::array<int, 3>, 3> C2x = {{{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
const std::array<std::array<int, 3>, 3> C2y = {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};
const std::array<std::array<int, 3>, 3> C2z = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};
// Acentric: four operators with translations; centric: the reduced operators of P 21/c.
const std::vector<Operator> Acentric = {{E, {0, 0, 0}}, {C2z, {0.5, 0, 0.5}}, {C2y, {0, 0.5, 0.5}}, {C2x, {0.5, 0.5, 0}}};
const std::vector<Operator> Centric = {{E, {0, 0, 0}}, {C2y, {0, 0.5, 0.5}}};
std::vector<Operator> Ops;

void Set_Operators(int phase, const std::vector<Operator>& ops, int cen) {
    namespace sg = LTMD_Space_Group_Operations;
    Phase_Record& ph = Phase[std::size_t(phase - 1)];
    ph.Nsym = int(ops.size());
    ph.Cen = cen;
    for (std::size_t k = 0; k < ops.size(); ++k) {
        LTMD::Mat3<int> m{};
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) m[i][j] = ops[k].r[i][j];
        int index = 0;
        sg::Reference_Rotation_Index(m, sg::First_Cubic_Rotation, sg::Last_Cubic_Rotation, index);
        ASSERT_NE(index, 0);
        ph.Operator_Rotation[k] = index;
        ph.Operator_Translation[k] = {float(ops[k].t[0]), float(ops[k].t[1]), float(ops[k].t[2])};
    }
    Ops = ops;
}

using test_support::Set_Xray_Records;

struct Search_Rigid_Body : ::testing::Test {
    std::vector<std::string> screen;
    M3 A{}, N{};
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Rigid_Body_Model = Rigid_Body_Model_Record{};
        Refinement_Limits = {10, 8, 40, 4};
        Job.NPATT = 1;
        Job.Nph = 2;
        Allocate_Refinement_Arrays(Process_Job);
        Job.N_Refined_Parameters = 0;
        Job.Cry = 3;
        Job.Current_Cycle = 7;
        Screen_Message_Sink = [this](std::string_view line) { screen.emplace_back(line); };
        for (int p = 0; p < 2; ++p) {
            Phase_Record& ph = Phase[std::size_t(p)];
            LTMD_Unit_Cell::SET_CRYSTAL_CELL({float(Lengths[0]), float(Lengths[1]), float(Lengths[2])},
                                             {float(Angles[0]), float(Angles[1]), float(Angles[2])}, ph.Cell);
            ph.Cr_Orth_Matrix = ph.Cell.Cr_Orth_cel;
            ph.Orth_Cr_Matrix = ph.Cell.Orth_Cr_cel;
            ph.Intensity_Multiplier = 1;
            ph.Structure_Factor_Multiplier = 1.0f;
        }
        Phase[0].Jbt = 4;
        Set_Xray_Records();
        A = Cell_Matrix();
        N = inverse(A);
    }
    void TearDown() override {
        Screen_Message_Sink = nullptr;
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Rigid_Body_Model = Rigid_Body_Model_Record{};
        Reset_Model_Defaults(Process_Job);
    }
    D3 Fractional(const D3& origin, const M3& rotation, const D3& v) const { return add(origin, mul(N, mul(rotation, v))); }
    void Expect_At(int atom, const D3& x, double tolerance = 2e-6) const {
        for (int m = 0; m < 3; ++m) EXPECT_NEAR(P(atom, m + 1), x[std::size_t(m)], tolerance) << "atom " << atom << " " << m;
    }
    bool Contains(const std::string& text) const {
        for (const std::string& line : screen)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(Search_Rigid_Body, TheCellMatrixOfTheTestsIsTheCellsOwn) {
    // M^T M is the metric tensor: the test's matrix describes the cell whatever its frame.
    const M3 g = mul(transpose(A), A);
    const double ca = std::cos(Angles[0] * Deg), cb = std::cos(Angles[1] * Deg), cg = std::cos(Angles[2] * Deg);
    const M3 metric = {D3{Lengths[0] * Lengths[0], Lengths[0] * Lengths[1] * cg, Lengths[0] * Lengths[2] * cb},
                       D3{Lengths[0] * Lengths[1] * cg, Lengths[1] * Lengths[1], Lengths[1] * Lengths[2] * ca},
                       D3{Lengths[0] * Lengths[2] * cb, Lengths[1] * Lengths[2] * ca, Lengths[2] * Lengths[2]}};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            EXPECT_NEAR(g[i][j], metric[i][j], 1e-9);
            EXPECT_NEAR(Phase[0].Cr_Orth_Matrix[i][j], A[i][j], 2e-5);
        }
}

// Atoms of the placement tests: a free atom, a standard group with Cartesian internal
// coordinates, a TLS group with cylindrical ones, two satellites of the standard group and a
// three-point group.
struct Known_Phase {
    D3 c_origin{0.21, 0.34, 0.58}, t_origin{0.71, 0.12, 0.33};
    double c_theta = 1.1, c_phi = -0.7, c_chi = 0.45, t_theta = 2.3, t_phi = 1.9, t_chi = -1.2;
    std::vector<D3> c_internal{{0.3, -0.2, 0.1}, {1.4, 0.2, -0.3}, {1.9, 1.5, 0.2}, {-0.6, 1.1, 0.9}};
    std::vector<D3> t_internal{{1.2, 0.3, 0.5}, {1.5, 2.1, -0.4}, {0.9, -1.3, 1.1}};  // rho, phi, z
    std::vector<D3> s_internal{{1.1, 0.8, 0.3}, {1.6, 1.9, -2.2}, {0.7, 2.6, 1.4}};   // r, theta, phi
    std::vector<D3> r_internal{{1.3, 0.5, 0.9}, {0.8, 2.0, -1.0}};
    std::vector<D3> q_positions{{0.41, 0.62, 0.11}, {0.52, 0.70, 0.05}, {0.37, 0.77, 0.19}};
    D3 q_second{0.45, 0.58, 0.21}, q_third{0.33, 0.66, 0.02};
    double s_chi = 0.35, r_chi = -0.8;

    void Put() const {
        Put_Atom(1, "O", 3, {0.13, 0.27, 0.91});
        P(1, 13) = 0.0041f, P(1, 14) = 0.0032f, P(1, 15) = 0.0019f, P(1, 16) = 0.0005f, P(1, 17) = -0.0004f, P(1, 18) = 0.0003f;
        for (int k = 0; k < 4; ++k) {
            Put_Atom(2 + k, "C" + std::to_string(k + 1), k == 0 ? 1 : 2, {0, 0, 0}, 1);
            Internal(2 + k, c_internal[std::size_t(k)]);
        }
        Group_Head(2, 0.0f, c_theta, c_phi, c_origin, c_chi);  // P6 = 0: a standard group
        for (int k = 0; k < 3; ++k) {
            Put_Atom(6 + k, "T" + std::to_string(k + 1), 3, {0, 0, 0}, 2);
            Internal(6 + k, t_internal[std::size_t(k)]);
        }
        Group_Head(6, -5.0f, t_theta, t_phi, t_origin, t_chi);  // listed TLS group: a search drops the sign
        for (int k = 0; k < 3; ++k) {
            Put_Atom(9 + k, "S" + std::to_string(k + 1), 2, {0, 0, 0});
            Internal(9 + k, s_internal[std::size_t(k)]);
        }
        Group_Head(9, 2.01f, 0.0, 0.0, {0, 0, 0}, s_chi);  // satellite of group 1
        P(9, 16) = 3.05f;                                  // origin at atom 3, z along atom 3 - atom 5
        for (int k = 0; k < 2; ++k) {
            Put_Atom(12 + k, "R" + std::to_string(k + 1), 2, {0, 0, 0});
            Internal(12 + k, r_internal[std::size_t(k)]);
        }
        Group_Head(12, 2.01f, 0.0, 0.0, {0, 0, 0}, r_chi);
        P(12, 16) = 2.0f;  // origin at atom 2, orientation of group 1
        for (int k = 0; k < 3; ++k) Put_Atom(14 + k, "Q" + std::to_string(k + 1), 3, q_positions[std::size_t(k)]);
        P(14, 6) = 3.0f;
        for (int m = 0; m < 3; ++m) {
            P(14, 9 + m) = float(q_second[std::size_t(m)]);
            P(14, 12 + m) = float(q_third[std::size_t(m)]);
        }
        Phase[0].Nat = 16;
    }
};

TEST_F(Search_Rigid_Body, GroupAtomsArePlacedByRotationTranslationAndCell) {
    const Known_Phase k;
    k.Put();
    Set_Rigid_Body_Positions_For_Search(Refinement_Model::Process_Job, 1, 16, 0);

    // Free atom: where it was, with its betas (P7 0).
    Expect_At(1, {0.13, 0.27, 0.91});
    EXPECT_FLOAT_EQ(P(1, 13), 0.0041f);

    // Standard group: internal Cartesian vectors turned by Rz(PHI) Ry(THETA) Rz(CHI).
    const M3 rc = Euler(k.c_phi, k.c_theta, k.c_chi);
    for (int j = 0; j < 4; ++j) Expect_At(2 + j, Fractional(k.c_origin, rc, k.c_internal[std::size_t(j)]));
    EXPECT_EQ(P(2, 6), 1.0f);
    EXPECT_EQ(Rigid_Body_Model.Group[0].Group_Option, 1);

    // TLS group: placed as a standard one, from cylindrical coordinates; its listing sign gone.
    const M3 rt = Euler(k.t_phi, k.t_theta, k.t_chi);
    for (int j = 0; j < 3; ++j) {
        const D3& c = k.t_internal[std::size_t(j)];
        Expect_At(6 + j, Fractional(k.t_origin, rt, {c[0] * std::cos(c[1]), c[0] * std::sin(c[1]), c[2]}));
    }
    EXPECT_EQ(P(6, 6), 5.0f);
    EXPECT_EQ(Rigid_Body_Model.Group[1].Group_Option, 5);

    // Satellite: origin at atom 3, z axis along atom 3 - atom 5, its own CHI.
    const D3 axis = mul(A, sub(X(3), X(5)));
    const double s_theta = std::acos(axis[2] / norm(axis)), s_phi = std::atan2(axis[1], axis[0]);
    const M3 rs = Euler(s_phi, s_theta, k.s_chi);
    for (int j = 0; j < 3; ++j) {
        const D3& s = k.s_internal[std::size_t(j)];
        Expect_At(9 + j, Fractional(X(3), rs, spherical(s[0], s[1], s[2])), 3e-6);
    }
    EXPECT_NEAR(P(9, 7), s_theta, 1e-5);
    EXPECT_NEAR(P(9, 8), s_phi, 1e-5);
    for (int m = 0; m < 3; ++m) EXPECT_EQ(P(9, 12 + m), P(3, 1 + m));
    EXPECT_EQ(Rigid_Body_Model.Group[2].Reference_Group, 1);
    EXPECT_EQ(Rigid_Body_Model.Group[2].Reference_Atom[0], 3);
    EXPECT_EQ(Rigid_Body_Model.Group[2].Reference_Atom[1], 5);

    // Satellite without a second atom: THETA and PHI of the main group.
    const M3 rr = Euler(k.c_phi, k.c_theta, k.r_chi);
    for (int j = 0; j < 2; ++j) {
        const D3& s = k.r_internal[std::size_t(j)];
        Expect_At(12 + j, Fractional(X(2), rr, spherical(s[0], s[1], s[2])), 3e-6);
    }
    EXPECT_FLOAT_EQ(P(12, 7), float(k.c_theta));
    EXPECT_FLOAT_EQ(P(12, 8), float(k.c_phi));

    // Three-point group: z along p1 - p3, y normal to the plane of the points, x = y x z. The
    // atoms stay where they are; their coordinates in that frame go to P9-P11, the frame's
    // Euler angles to THETA, PHI, CHI, and P6 becomes 1.
    const D3 z = unit(mul(A, sub(k.q_positions[0], k.q_third)));
    const D3 y = unit(cross(z, mul(A, sub(k.q_second, k.q_third))));
    const D3 x = cross(y, z);
    const M3 frame = {D3{x[0], y[0], z[0]}, D3{x[1], y[1], z[1]}, D3{x[2], y[2], z[2]}};
    for (int j = 0; j < 3; ++j) {
        Expect_At(14 + j, k.q_positions[std::size_t(j)], 3e-6);
        const D3 w = mul(transpose(frame), mul(A, sub(k.q_positions[std::size_t(j)], k.q_third)));
        EXPECT_NEAR(P(14 + j, 9), norm(w), 2e-5) << j;
        if (j > 0) {
            EXPECT_NEAR(P(14 + j, 10), std::acos(w[2] / norm(w)), 2e-5) << j;
            EXPECT_NEAR(P(14 + j, 11), std::atan2(w[1], w[0]), 2e-5) << j;
        }
    }
    const M3 angles = Euler(P(14, 8), P(14, 7), P(14, 15));
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(angles[i][j], frame[i][j], 2e-5) << i << j;
    EXPECT_EQ(P(14, 6), 1.0f);
    EXPECT_EQ(Rigid_Body_Model.Group[4].Group_Option, 3);

    // Counts of the phase.
    EXPECT_EQ(Rigid_Body_Model.Groups_Before_Phase[1], 5);
    EXPECT_EQ(Rigid_Body_Model.Molecule_Groups_In_Phase[0], 0);
    EXPECT_EQ(Rigid_Body_Model.Rigid_Body_Setup_Done[0], 1);

    // The next set-up treats the three-point group as a standard one and puts its atoms back
    // where they were; every other atom also stays.
    std::vector<D3> before;
    for (int i = 1; i <= 16; ++i) before.push_back(X(i));
    Set_Rigid_Body_Positions_For_Search(Refinement_Model::Process_Job, 1, 16, 0);
    EXPECT_EQ(Rigid_Body_Model.Group[4].Group_Option, 1);
    for (int i = 1; i <= 16; ++i) Expect_At(i, before[std::size_t(i - 1)], 5e-6);
}

// The search and the refinement place the same atoms: the phase of the placement tests
// (options 1, 5 with Cartesian and cylindrical KIND, satellites with and without a second
// reference atom, a three-point group whose atoms carry a Cartesian KIND) through both set-ups,
// twice, as two cycles do; every parameter slot, KIND and placed field agrees to the bit.
TEST_F(Search_Rigid_Body, SearchAndRefinementSetUpsPlaceTheSameAtoms) {
    const Known_Phase k;
    k.Put();
    P(6, 6) = 5.0f;  // no TLS listing in the refinement's set-up
    for (int i = 14; i <= 16; ++i) Atom[std::size_t(i - 1)].Mag = 1;
    const std::vector<Atom_Record> input(Atom.begin(), Atom.begin() + 16);
    auto& slots = Per_Pattern_Block[0].Phase[0].Profile_Value;
    for (int l = 1; l <= 21; ++l) slots[std::size_t(97 + l - 1)] = 0.002f * float(l);

    struct Result {
        std::vector<Atom_Record> atoms;
        Rigid_Body_Model_Record model;
    };
    const bool banner = Rigid_Body_Banner_Written, ort = Ort_File_Written;
    Rigid_Body_Banner_Written = Ort_File_Written = true;
    const auto run = [&](bool search) {
        std::vector<Result> cycles;
        std::copy(input.begin(), input.end(), Atom.begin());
        Rigid_Body_Model = Rigid_Body_Model_Record{};
        Job.Cry = search ? 3 : 0;
        for (int cycle = 0; cycle < 2; ++cycle) {
            if (search)
                Set_Rigid_Body_Positions_For_Search(Refinement_Model::Process_Job, 1, 16, 0);
            else
                Set_Up_Rigid_Body_Groups(Refinement_Model::Process_Job, 1, 1, 16, 0);
            cycles.push_back({std::vector<Atom_Record>(Atom.begin(), Atom.begin() + 16), Rigid_Body_Model});
        }
        return cycles;
    };
    const std::vector<Result> searched = run(true), refined = run(false);
    Rigid_Body_Banner_Written = banner;
    Ort_File_Written = ort;

    for (std::size_t c = 0; c < 2; ++c) {
        SCOPED_TRACE("cycle " + std::to_string(c + 1));
        for (std::size_t i = 0; i < 16; ++i) {
            const Atom_Record &s = searched[c].atoms[i], &r = refined[c].atoms[i];
            for (std::size_t m = 0; m < 18; ++m) EXPECT_EQ(s.Param[m], r.Param[m]) << "atom " << i + 1 << " P" << m + 1;
            EXPECT_EQ(s.Mag, r.Mag) << "atom " << i + 1;
            const Rigid_Body_Model_Record &ms = searched[c].model, &mr = refined[c].model;
            EXPECT_EQ(ms.Internal_R[i], mr.Internal_R[i]) << i + 1;
            EXPECT_EQ(ms.Internal_Theta[i], mr.Internal_Theta[i]) << i + 1;
            EXPECT_EQ(ms.Internal_Phi[i], mr.Internal_Phi[i]) << i + 1;
            for (std::size_t m = 0; m < 3; ++m) EXPECT_EQ(ms.Cartesian_Offset[i][m], mr.Cartesian_Offset[i][m]) << i + 1;
        }
        for (std::size_t g = 0; g < 5; ++g) {
            const Rigid_Body_Group &s = searched[c].model.Group[g], &r = refined[c].model.Group[g];
            EXPECT_EQ(s.Group_Option, r.Group_Option) << g + 1;
            EXPECT_EQ(s.Theta, r.Theta) << g + 1;
            EXPECT_EQ(s.Phi, r.Phi) << g + 1;
            EXPECT_EQ(s.Chi, r.Chi) << g + 1;
            EXPECT_EQ(s.Group_Origin, r.Group_Origin) << g + 1;
            EXPECT_EQ(s.Reference_Atom, r.Reference_Atom) << g + 1;
        }
        EXPECT_EQ(searched[c].model.Groups_Before_Phase, refined[c].model.Groups_Before_Phase);
    }
    // The three-point group's P9-P11 are spherical from the first set-up on, and its KIND says
    // so; the second set-up, a standard one, leaves its atoms where they were.
    for (int i = 14; i <= 16; ++i) {
        EXPECT_EQ(refined[0].atoms[std::size_t(i - 1)].Mag, 0) << i;
        for (std::size_t m = 0; m < 3; ++m) {
            EXPECT_NEAR(refined[1].atoms[std::size_t(i - 1)].Param[m], k.q_positions[std::size_t(i - 14)][m], 5e-6) << i;
            EXPECT_NEAR(searched[1].atoms[std::size_t(i - 1)].Param[m], k.q_positions[std::size_t(i - 14)][m], 5e-6) << i;
        }
    }
    EXPECT_EQ(refined[1].model.Group[4].Group_Option, 1);
}

TEST_F(Search_Rigid_Body, GroupsOfALaterPhaseAreNumberedAfterThoseOfTheEarlierOnes) {
    // Phase 2 (atoms 5 to 8) after a phase 1 of two groups: its groups are 3 and 4, and a
    // satellite refers to its main group by that number.
    Put_Atom(1, "A1", 2, {0, 0, 0});
    Put_Atom(2, "A2", 2, {0, 0, 0});
    Put_Atom(3, "B1", 2, {0, 0, 0});
    Put_Atom(4, "B2", 2, {0, 0, 0});
    for (int i : {1, 3}) Group_Head(i, 1.0f, 0.3, 0.2, {0.1, 0.2, 0.3}, 0.1);
    for (int i : {2, 4}) Internal(i, {1.2, 0.7, 0.4});
    Set_Rigid_Body_Positions_For_Search(Refinement_Model::Process_Job, 1, 4, 0);
    Put_Atom(5, "C1", 2, {0, 0, 0});
    Put_Atom(6, "C2", 2, {0, 0, 0});
    Put_Atom(7, "D1", 2, {0, 0, 0});
    Put_Atom(8, "D2", 2, {0, 0, 0});
    Group_Head(5, 1.0f, 0.9, -0.4, {0.6, 0.5, 0.4}, 0.2);
    Internal(6, {1.4, 1.0, 2.0});
    Group_Head(7, 2.03f, 0.0, 0.0, {0, 0, 0}, 0.0);
    P(7, 16) = 6.0f;
    Internal(8, {1.1, 0.5, 0.5});
    Set_Rigid_Body_Positions_For_Search(Refinement_Model::Process_Job, 2, 4, 4);
    EXPECT_EQ(Rigid_Body_Model.Groups_Before_Phase[2], 4);
    EXPECT_EQ(Rigid_Body_Model.Group[3].Reference_Group, 3);
    EXPECT_EQ(Rigid_Body_Model.Group[2].Group_Label, "C");
    const M3 r = Euler(-0.4, 0.9, 0.0);
    Expect_At(8, add(X(6), mul(N, mul(r, spherical(1.1, 0.5, 0.5)))), 3e-6);
}

TEST_F(Search_Rigid_Body, FreeAtomDisplacementsGivenAsUAreConvertedOnce) {
    // beta = 2 pi^2 N U N^T, N Cartesian to fractional.
    const M3 U = {D3{0.021, 0.003, -0.002}, D3{0.003, 0.034, 0.004}, D3{-0.002, 0.004, 0.017}};
    Put_Atom(1, "O", 3, {0.1, 0.2, 0.3});
    Put_Atom(2, "Na", 2, {0.4, 0.5, 0.6});
    const std::array<std::array<int, 2>, 6> ij = {{{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}}};
    for (int m = 0; m < 6; ++m) {
        P(1, 13 + m) = float(U[std::size_t(ij[std::size_t(m)][0])][std::size_t(ij[std::size_t(m)][1])]);
        P(2, 13 + m) = 0.001f * float(m + 1);
    }
    P(1, 7) = 1.0f;
    P(2, 7) = 0.0f;
    Job.Dum = 0;
    Set_Rigid_Body_Positions_For_Search(Refinement_Model::Process_Job, 1, 2, 0);
    const M3 beta = mul(mul(N, U), transpose(N));
    for (int m = 0; m < 6; ++m) {
        const double expected = 2.0 * Pi * Pi * beta[std::size_t(ij[std::size_t(m)][0])][std::size_t(ij[std::size_t(m)][1])];
        EXPECT_NEAR(P(1, 13 + m), expected, 1e-6 + 1e-5 * std::fabs(expected)) << m;
        EXPECT_FLOAT_EQ(P(2, 13 + m), 0.001f * float(m + 1)) << m;
    }
    EXPECT_EQ(P(1, 7), 0.0f);
    EXPECT_EQ(Job.Dum, 1);
    // A second set-up finds betas (P7 0) and leaves them.
    std::array<float, 6> once{};
    for (int m = 0; m < 6; ++m) once[std::size_t(m)] = P(1, 13 + m);
    Set_Rigid_Body_Positions_For_Search(Refinement_Model::Process_Job, 1, 2, 0);
    for (int m = 0; m < 6; ++m) EXPECT_EQ(P(1, 13 + m), once[std::size_t(m)]);
    // No displacement values: P7 is not looked at.
    for (int m = 0; m < 6; ++m) P(2, 13 + m) = 0.0f;
    P(2, 7) = 2.0f;
    Set_Rigid_Body_Positions_For_Search(Refinement_Model::Process_Job, 1, 2, 0);
    EXPECT_EQ(P(2, 7), 2.0f);
}

TEST_F(Search_Rigid_Body, MoleculeGroupsAreCountedAndPlacedByTheMoleculeModule) {
    // A free atom, then a molecule of three atoms from a Z-matrix (distances in angstrom, the
    // bond angle in radians, connectivity in P6 to P8).
    Put_Atom(1, "O", 3, {0.5, 0.5, 0.5});
    Put_Atom(2, "M1", 2, {0, 0, 0}, 3);
    Put_Atom(3, "M2", 2, {0, 0, 0}, 3);
    Put_Atom(4, "M3", 2, {0, 0, 0}, 3);
    Group_Head(2, 4.0f, 0.4, 1.2, {0.3, 0.2, 0.1}, -0.6);
    Internal(3, {1.52, 0.0, 0.0});
    P(3, 6) = 1.0f;
    Internal(4, {1.41, 109.5 * Deg, 0.0});
    P(4, 6) = 2.0f;
    P(4, 7) = 1.0f;
    Phase[0].Nat = 4;
    Set_Operators(1, Centric, 2);
    Search_Rigid_Body_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 2, 4, 0, 2, {1, 2, 3}, 0.1f);
    EXPECT_EQ(Rigid_Body_Model.Molecule_Groups_In_Phase[0], 1);
    EXPECT_EQ(Rigid_Body_Model.Molecule_Group_First_Atom[0], 2);
    EXPECT_EQ(Rigid_Body_Model.Molecule_Group_Atom_Count[0], 3);
    Expect_At(2, {0.3, 0.2, 0.1});
    const D3 b1 = mul(A, sub(X(3), X(2))), b2 = mul(A, sub(X(4), X(3)));
    EXPECT_NEAR(norm(b1), 1.52, 1e-4);
    EXPECT_NEAR(norm(b2), 1.41, 1e-4);
    EXPECT_NEAR(std::acos(-dot(b1, b2) / (norm(b1) * norm(b2))), 109.5 * Deg, 1e-4);
}

// ---------------------------------------------------------------------------------------
// Structure factors.

// Form factor of a record at s^2 (no user tables in these tests).
void Form_Factor(int j, double s2, double& f, double& fpp) {
    f = 1.0;
    fpp = 0.0;
    if (j <= 0) return;
    const Scattering_Factor_Entry& e = Per_Pattern_Block[0].Scattering_Factor[std::size_t(j - 1)];
    const auto& c = e.Coefficients;
    f = double(c[8]) + e.Dfp;
    for (int i = 0; i < 4; ++i) f += double(c[std::size_t(2 * i)]) * std::exp(-double(c[std::size_t(2 * i + 1)]) * s2);
    fpp = e.Dfpp;
}

// F(h) and F(-h) of the phase's atoms by direct summation; grouped atoms without anisotropic
// factor.
void Direct_Sums(int nat, const std::array<float, 3>& h, double s2, int cen, cplx& plus, cplx& minus) {
    plus = minus = 0.0;
    for (int i = 1; i <= nat; ++i) {
        const auto& p = Atom[std::size_t(i - 1)].Param;
        const bool free = Rigid_Body_Model.Label_Number[std::size_t(i - 1)] == 0;
        double f, fpp;
        Form_Factor(Atom[std::size_t(i - 1)].Pattern_Species[0][0], s2, f, fpp);
        const cplx g = double(p[4]) * std::exp(-double(p[3]) * s2) * cplx(f, fpp);
        for (const Operator& op : Ops) {
            D3 hr{};
            for (std::size_t c = 0; c < 3; ++c)
                for (std::size_t k = 0; k < 3; ++k) hr[c] += double(h[k]) * op.r[k][c];
            const double phi = 2.0 * Pi * (hr[0] * p[0] + hr[1] * p[1] + hr[2] * p[2] + h[0] * op.t[0] + h[1] * op.t[1] + h[2] * op.t[2]);
            const double q = free ? p[12] * hr[0] * hr[0] + p[13] * hr[1] * hr[1] + p[14] * hr[2] * hr[2] +
                                        2.0 * (p[15] * hr[0] * hr[1] + p[16] * hr[0] * hr[2] + p[17] * hr[1] * hr[2])
                                  : 0.0;
            const double t = std::exp(-q);
            if (cen == 2) {
                plus += g * t * std::cos(phi);
                minus += g * t * std::cos(phi);
            } else {
                plus += g * t * std::exp(cplx(0.0, phi));
                minus += g * t * std::exp(cplx(0.0, -phi));
            }
        }
    }
}

// s^2 = |N^T h|^2 / 4: the Cartesian reciprocal vector of h is N^T h.
float S2(const M3& N, const std::array<float, 3>& h) {
    const D3 s = mul(transpose(N), D3{h[0], h[1], h[2]});
    return float(0.25 * dot(s, s));
}

const std::vector<std::array<float, 3>> Reflections = {{1, 0, 0}, {1, 2, 3}, {-2, 1, 4}, {3, -1, 2}, {0, 4, -5}, {2, 2, -1}};

// The rigid-body phase of the structure-factor tests: the placement phase without its
// three-point group, the free atom with betas, one atom without a form-factor record.
void Put_Structure_Factor_Phase() {
    const Known_Phase k;
    k.Put();
    Atom[4].Pattern_Species[0][0] = 0;
    Phase[0].Nat = 13;
}

// Phase 2: the same atoms as free atoms of an ordinary phase (atoms 21 on), grouped atoms
// without betas.
void Copy_As_Free_Atoms(int nat, int cen, const std::vector<Operator>& ops) {
    for (int i = 1; i <= nat; ++i) {
        Atom_Record& c = Atom[std::size_t(20 + i - 1)];
        c = Atom[std::size_t(i - 1)];
        c.Atom = "X";
        if (Rigid_Body_Model.Label_Number[std::size_t(i - 1)] != 0)
            for (int m = 5; m < 64; ++m) c.Param[std::size_t(m)] = 0.0f;
    }
    Phase[1].Jbt = 0;
    Phase[1].Nat = nat;
    Phase[1].Phase_Without_Atom_Codes = true;
    Phase[1].Intensity_Multiplier = Phase[0].Intensity_Multiplier;
    Phase[1].Structure_Factor_Multiplier = Phase[0].Structure_Factor_Multiplier;
    Per_Pattern_Block[0].Phase[1] = Per_Pattern_Block[0].Phase[0];
    Set_Operators(2, ops, cen);
}

struct Form_Case {
    std::string name;
    int cen;
    int irf, ipow;
};

TEST_F(Search_Rigid_Body, SquaredStructureFactorsAreThoseOfTheSameAtomsEnteredAsFreeAtoms) {
    const std::vector<Form_Case> cases = {{"acentric powder", 1, 0, 0},
                                          {"centric powder", 2, 0, 0},
                                          {"single crystal", 1, 4, 0},
                                          {"peak clusters", 1, 4, 2},
                                          {"centric single crystal", 2, -4, 1}};
    for (const Form_Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rigid_Body_Model = Rigid_Body_Model_Record{};
        Put_Structure_Factor_Phase();
        const std::vector<Operator>& ops = c.cen == 1 ? Acentric : Centric;
        Set_Operators(1, ops, c.cen);
        Phase[0].Intensity_Multiplier = 4;
        Phase[0].Structure_Factor_Multiplier = 2.0f;
        Per_Pattern_Block[0].Phase[0].Irf = c.irf;
        Per_Pattern_Block[0].Phase[0].iPow = c.ipow;
        for (std::size_t r = 0; r < 8; ++r) Reflection_Arrays.ASFA(r, 0) = Reflection_Arrays.BSFA(r, 0) = 0.0f;
        // The set-up of the first call places the groups; the copy then holds the same atoms.
        const int nsym = int(ops.size());
        Search_Rigid_Body_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, nsym, 13, 0, c.cen, Reflections[0],
                                            S2(N, Reflections[0]));
        Copy_As_Free_Atoms(13, c.cen, ops);
        const bool stored = c.irf == -4;
        for (const auto& h : Reflections) {
            SCOPED_TRACE(::testing::Message() << h[0] << " " << h[1] << " " << h[2]);
            const float s2 = S2(N, h);
            if (stored) Reflection_Arrays.ASFA(0, 0) = Reflection_Arrays.ASFA(1, 0) = 0.0f;
            const float rigid =
                Search_Rigid_Body_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, nsym, 13, 0, c.cen, h, s2);
            const float free =
                Nuclear_Structure_Factors(Refinement_Model::Process_Job, 1, 2, 2, nsym, 13, 20, c.cen, h, s2);
            EXPECT_NEAR(rigid, free, 2e-5f * free + 1e-4f);
            cplx plus, minus;
            Direct_Sums(13, h, s2, c.cen, plus, minus);
            const bool plain = std::abs(c.irf) == 4 && std::abs(c.ipow) < 2;
            const double expected = 4.0 * (plain ? std::norm(plus) : 0.5 * (std::norm(plus) + std::norm(minus)));
            EXPECT_NEAR(rigid, expected, 1e-4 * expected + 1e-3);
            if (!stored) {
                EXPECT_NEAR(Reflection_Arrays.ASFA(0, 0), 2.0 * plus.real(), 1e-4 * std::abs(plus) + 1e-4);
                EXPECT_NEAR(Reflection_Arrays.BSFA(0, 0), 2.0 * plus.imag(), 1e-4 * std::abs(plus) + 1e-4);
            }
        }
    }
}

TEST_F(Search_Rigid_Body, StoredPartsAreAddedAndKept) {
    // Irf 3: the stored F/m = p enters F(h) and F(-h) alike, ASFA to A and BSFA to A'', as the
    // refinement's rigid-body structure factors add it: the powder value is
    // (|F(h) + p|^2 + |F(-h) + p|^2) / 2, the same for the search and the refinement; ASFA and
    // BSFA keep their values. Irf -4 with ipow 0: |F(h) + p|^2.
    const bool banner = Rigid_Body_Banner_Written, ort = Ort_File_Written;
    Rigid_Body_Banner_Written = Ort_File_Written = true;  // the refinement's set-up writes nothing
    for (const int irf : {3, -4}) {
        SCOPED_TRACE(irf);
        Rigid_Body_Model = Rigid_Body_Model_Record{};
        Put_Structure_Factor_Phase();
        Set_Operators(1, Acentric, 1);
        Phase[0].Intensity_Multiplier = 4;
        Phase[0].Structure_Factor_Multiplier = 2.0f;
        Per_Pattern_Block[0].Phase[0].Irf = irf;
        Per_Pattern_Block[0].Phase[0].iPow = 0;
        Reflection_Arrays.ASFA(2, 0) = 13.0f;
        Reflection_Arrays.BSFA(2, 0) = -7.0f;
        const cplx part(6.5, -3.5);
        for (const auto& h : Reflections) {
            const float s2 = S2(N, h);
            ++Job.Current_Cycle;
            const float f2 =
                Search_Rigid_Body_Structure_Factors(Refinement_Model::Process_Job, 1, 3, 1, 4, 13, 0, 1, h, s2);
            cplx plus, minus;
            Direct_Sums(13, h, s2, 1, plus, minus);
            const double expected =
                4.0 * (irf == -4 ? std::norm(plus + part) : 0.5 * (std::norm(plus + part) + std::norm(minus + part)));
            EXPECT_NEAR(f2, expected, 1e-4 * expected + 1e-3);
            EXPECT_EQ(Reflection_Arrays.ASFA(2, 0), 13.0f);
            EXPECT_EQ(Reflection_Arrays.BSFA(2, 0), -7.0f);
            // The refinement's routine, set up afresh on the same atoms.
            ++Job.Current_Cycle;
            const float refined =
                Rigid_Body_Structure_Factors(Refinement_Model::Process_Job, 1, 3, 1, 4, 13, 0, 1, h, s2);
            EXPECT_NEAR(refined, f2, 2e-5f * f2 + 1e-4f);
            EXPECT_EQ(Reflection_Arrays.ASFA(2, 0), 13.0f);
            EXPECT_EQ(Reflection_Arrays.BSFA(2, 0), -7.0f);
        }
    }
    Rigid_Body_Banner_Written = banner;
    Ort_File_Written = ort;
}

TEST_F(Search_Rigid_Body, GroupsAreSetUpOncePerCycleNumber) {
    Put_Structure_Factor_Phase();
    Set_Operators(1, Acentric, 1);
    const auto& h = Reflections[1];
    const float s2 = S2(N, h);
    const float first = Search_Rigid_Body_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 4, 13, 0, 1, h, s2);
    const D3 placed = X(3);
    // A moved origin is not seen while the cycle number stays, nor by another reflection.
    P(2, 12) += 0.1f;
    EXPECT_EQ(Search_Rigid_Body_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 4, 13, 0, 1, h, s2), first);
    Search_Rigid_Body_Structure_Factors(Refinement_Model::Process_Job, 1, 2, 1, 4, 13, 0, 1, Reflections[2],
                                        S2(N, Reflections[2]));
    Expect_At(3, placed, 0.0);
    // A new cycle number sets every phase up again: the group moves with its origin.
    Rigid_Body_Model.Rigid_Body_Setup_Done[1] = 1;
    Job.Current_Cycle = 8;
    const float moved = Search_Rigid_Body_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 4, 13, 0, 1, h, s2);
    EXPECT_NE(moved, first);
    Expect_At(3, {placed[0] + 0.1, placed[1], placed[2]}, 2e-6);
    EXPECT_EQ(Rigid_Body_Model.Remembered_Cycle, 8);
    EXPECT_EQ(Rigid_Body_Model.Rigid_Body_Setup_Done[0], 1);
    EXPECT_EQ(Rigid_Body_Model.Rigid_Body_Setup_Done[1], 0);
}

TEST_F(Search_Rigid_Body, PhasesAndPatternsInOneCycleEachUseTheirOwnAtoms) {
    // Phase 2 holds the same groups shifted (atoms 21 on); the calls of one cycle alternate.
    Put_Structure_Factor_Phase();
    Set_Operators(1, Acentric, 1);
    Set_Operators(2, Acentric, 1);
    Phase[1].Jbt = 4;
    for (int i = 1; i <= 13; ++i) Atom[std::size_t(20 + i - 1)] = Atom[std::size_t(i - 1)];
    P(22, 12) += 0.05f;
    P(26, 12) += 0.05f;
    P(21, 1) += 0.05f;
    // Its satellites refer to group 5 (the first of phase 2) and to atoms 23 and 25, 22.
    P(29, 6) = P(32, 6) = 2.05f;
    P(29, 16) = 23.25f;
    P(32, 16) = 22.0f;
    Job.NPATT = 2;
    Per_Pattern_Block[1] = Per_Pattern_Block[0];
    for (int i = 1; i <= 33; ++i) Atom[std::size_t(i - 1)].Pattern_Species[1][0] = 3;
    const auto& h = Reflections[3];
    const float s2 = S2(N, h);
    const float one = Search_Rigid_Body_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 4, 13, 0, 1, h, s2);
    const float two = Search_Rigid_Body_Structure_Factors(Refinement_Model::Process_Job, 1, 2, 2, 4, 13, 20, 1, h, s2);
    const float oxygen =
        Search_Rigid_Body_Structure_Factors(Refinement_Model::Process_Job, 2, 1, 1, 4, 13, 0, 1, h, s2);
    EXPECT_NE(one, two);
    EXPECT_NE(one, oxygen);
    EXPECT_EQ(Search_Rigid_Body_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 4, 13, 0, 1, h, s2), one);
    EXPECT_EQ(Search_Rigid_Body_Structure_Factors(Refinement_Model::Process_Job, 1, 2, 2, 4, 13, 20, 1, h, s2), two);
    // The groups of phase 2 sit 0.05 further along a, its free atom too.
    for (int i = 1; i <= 13; ++i) Expect_At(20 + i, {P(i, 1) + 0.05, P(i, 2), P(i, 3)}, 2e-6);
}

TEST_F(Search_Rigid_Body, SetUpAndStructureFactorsAllocateNothingOnceWarm) {
    Put_Structure_Factor_Phase();
    Set_Operators(1, Acentric, 1);
    const auto run = [&] {
        float sum = 0.0f;
        for (int cycle = 0; cycle < 3; ++cycle) {
            ++Job.Current_Cycle;
            P(2, 7) += 0.01f;
            for (const auto& h : Reflections)
                sum += Search_Rigid_Body_Structure_Factors(Refinement_Model::Process_Job, 1, 1, 1, 4, 13, 0, 1, h,
                                                           S2(N, h));
        }
        return sum;
    };
    run();
    const long long before = benchmark_support::Allocations.load();
    EXPECT_GT(run(), 0.0f);
    EXPECT_EQ(benchmark_support::Allocations.load(), before);
}

// ---------------------------------------------------------------------------------------
// Bad input.

struct Bad_Input {
    std::string name;
    void (*put)();
    int nat;
    std::vector<std::string> lines;  // shown on the screen, the stop text last
};

TEST_F(Search_Rigid_Body, BadInputStopsWithTheSetUpsMessages) {
    const std::vector<Bad_Input> cases = {
        {"label of another group",
         [] {
             Put_Atom(1, "C1", 2, {0, 0, 0});
             Put_Atom(2, "N2", 2, {0, 0, 0});
             Group_Head(1, 1.0f, 0, 0, {0, 0, 0}, 0);
         },
         2,
         {" =>PB : Atoms in a group must have the same label i.e \"C \"", "  Atoms in a group must have the same label"}},
        {"further atom before any group",
         [] { Put_Atom(1, "C2", 2, {0, 0, 0}); },
         1,
         {"  Atoms in a group must have the same label"}},
        {"satellite reference outside its main group",
         [] {
             Put_Atom(1, "C1", 2, {0, 0, 0});
             Put_Atom(2, "S1", 2, {0, 0, 0});
             Group_Head(1, 1.0f, 0, 0, {0, 0, 0}, 0);
             Group_Head(2, 2.01f, 0, 0, {0, 0, 0}, 0);
             P(2, 16) = 2.0f;
         },
         2,
         {" => The satellite group No 2 has not a reference group", "   or the reference group is not correct",
          " Satellite group without ref. group"}},
        {"satellite before its main group",
         [] {
             Put_Atom(1, "S1", 2, {0, 0, 0});
             Put_Atom(2, "C1", 2, {0, 0, 0});
             Group_Head(1, 2.02f, 0, 0, {0, 0, 0}, 0);
             P(1, 16) = 2.0f;
             Group_Head(2, 1.0f, 0, 0, {0, 0, 0}, 0);
         },
         2,
         {"Put Main Group before its satellites"}},
        {"unknown option",
         [] {
             Put_Atom(1, "C1", 2, {0, 0, 0});
             Group_Head(1, 7.0f, 0, 0, {0, 0, 0}, 0);
         },
         1,
         {" => Group No 1 unknown option", " abs(P6) must be equal to: 1, 2, 3, 4 OR 5"}},
        {"three collinear points",
         [] {
             Put_Atom(1, "Q1", 2, {0.3, 0.3, 0.3});
             P(1, 6) = 3.0f;
             for (int m = 0; m < 3; ++m) {
                 P(1, 9 + m) = 0.2f;
                 P(1, 12 + m) = 0.1f;
             }
         },
         1,
         {" => Group No 1: its three points define no frame",
          " Option 3 needs three points that are neither coincident nor collinear"}},
        {"displacement kind neither U nor beta",
         [] {
             Put_Atom(1, "O", 3, {0, 0, 0});
             P(1, 7) = 2.0f;
             P(1, 13) = 0.01f;
         },
         1,
         {"Error in converting atomic temperature factors", "Error in converting atomic temperature factors"}},
        {"label whose number is not a number",
         [] { Put_Atom(1, "C1A", 2, {0, 0, 0}); },
         1,
         {"C1A"}},
        {"a 91st group",
         [] {
             for (int i = 1; i <= 91; ++i) {
                 Put_Atom(i, "C1", 2, {0, 0, 0});
                 Group_Head(i, 1.0f, 0, 0, {0, 0, 0}, 0);
             }
         },
         91,
         {"  Number of groups greater than maximum:  90"}},
        {"too many atoms", [] {}, 831, {" Number of atoms greater than the maximum:830"}},
    };
    for (const Bad_Input& c : cases) {
        SCOPED_TRACE(c.name);
        for (Atom_Record& a : Atom) a = Atom_Record{};
        Rigid_Body_Model = Rigid_Body_Model_Record{};
        screen.clear();
        c.put();
        EXPECT_THROW(Set_Rigid_Body_Positions_For_Search(Refinement_Model::Process_Job, 1, c.nat, 0),
                     Refinement_Model::Refinement_Stop);
        for (const std::string& line : c.lines) EXPECT_TRUE(Contains(line)) << line;
    }
}

}  // namespace
