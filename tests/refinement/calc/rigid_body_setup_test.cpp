// The rigid-body group set-up against positions computed here another way (the cell matrices
// of a triclinic cell, the rotation Rz(Phi) Ry(Theta) Rz(Chi) and the internal vectors built
// in double precision): standard groups with the three kinds of internal coordinates,
// satellites in a second phase, three-point groups (also with their axis along z) that become
// standard ones, TLS groups, molecule bookkeeping, centres of mass, the U to beta conversion
// of free atoms, the listing, and the stops on bad input.
#include "refinement/calc/rigid_body_setup.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "refinement/calc/rigid_body_listing.hpp"
#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/calc/tls_report.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "platform/runtime/units.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Calc;
using Refinement_Model::Atom;
using Refinement_Model::Real3;
using Refinement_Model::Real33;

using D3 = std::array<double, 3>;
using D33 = std::array<D3, 3>;

constexpr double Pi = 3.14159265358979323846;

D3 Mul(const D33& m, const D3& v) {
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
            m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}
D33 MulM(const D33& a, const D33& b) {
    D33 c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}
D33 Rz(double a) { return {{{std::cos(a), -std::sin(a), 0}, {std::sin(a), std::cos(a), 0}, {0, 0, 1}}}; }
D33 Ry(double a) { return {{{std::cos(a), 0, std::sin(a)}, {0, 1, 0}, {-std::sin(a), 0, std::cos(a)}}}; }
D33 Euler(double phi, double theta, double chi) { return MulM(MulM(Rz(phi), Ry(theta)), Rz(chi)); }
D3 Minus(const D3& a, const D3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double Norm(const D3& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// A triclinic cell, a along x and b in the xy plane (the set-up only needs A and its inverse).
struct Cell {
    D33 A{}, N{};
};
Cell Triclinic() {
    const double a = 7.1, b = 8.3, c = 9.7;
    const double al = 82.0 * Pi / 180, be = 104.0 * Pi / 180, ga = 97.0 * Pi / 180;
    const double cy = c * (std::cos(al) - std::cos(be) * std::cos(ga)) / std::sin(ga);
    const double cz = std::sqrt(c * c - std::pow(c * std::cos(be), 2) - cy * cy);
    Cell cell;
    cell.A = {{{a, b * std::cos(ga), c * std::cos(be)}, {0, b * std::sin(ga), cy}, {0, 0, cz}}};
    const D33& m = cell.A;  // upper triangular: back substitution
    cell.N = {{{1 / m[0][0], -m[0][1] / (m[0][0] * m[1][1]),
                (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / (m[0][0] * m[1][1] * m[2][2])},
               {0, 1 / m[1][1], -m[1][2] / (m[1][1] * m[2][2])},
               {0, 0, 1 / m[2][2]}}};
    return cell;
}
Real33 Single(const D33& m) {
    Real33 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = float(m[i][j]);
    return r;
}

float& P(int atom, int slot) { return Atom[std::size_t(atom - 1)].Param[std::size_t(slot - 1)]; }
D3 Xyz(int atom) { return {P(atom, 1), P(atom, 2), P(atom, 3)}; }
const Rigid_Body_Group& G(int g) { return Rigid_Body_Model.Group[std::size_t(g - 1)]; }

struct Atom_Input {
    const char* label;
    const char* typ;
    std::array<float, 18> p;  // P1 .. P18
    int kind = 0;
};

void Set_Atoms(int offset, const std::vector<Atom_Input>& atoms) {
    for (std::size_t j = 0; j < atoms.size(); ++j) {
        auto& a = Atom[std::size_t(offset) + j];
        a.Atom = atoms[j].label;
        a.Typ = atoms[j].typ;
        for (std::size_t s = 0; s < 18; ++s) a.Param[s] = atoms[j].p[s];
        a.Mag = atoms[j].kind;
    }
}

struct Rigid_Body_Setup : ::testing::Test {
    Cell cell = Triclinic();
    Refinement_Model::Screen_Message_Capture quiet;
    void SetUp() override {
        Refinement_Model::Reset_Model_Defaults(Refinement_Model::Process_Job);
        Refinement_Model::Screen_Message_Flavour = Refinement_Model::Screen_Flavour::Console;
        Rigid_Body_Model = Rigid_Body_Model_Record{};
        Rigid_Body_Banner_Written = true;
        Ort_File_Written = true;
        for (int p = 0; p < 3; ++p) {
            Refinement_Model::Phase[std::size_t(p)].Cr_Orth_Matrix = Single(cell.A);
            Refinement_Model::Phase[std::size_t(p)].Orth_Cr_Matrix = Single(cell.N);
        }
    }
    void TearDown() override {
        Rigid_Body_Model = Rigid_Body_Model_Record{};
        Rigid_Body_Banner_Written = false;
        Ort_File_Written = false;
        Refinement_Model::Reset_Model_Defaults(Refinement_Model::Process_Job);
    }
    // Where an atom of internal vector v goes: origin + N R v.
    D3 Expected(const D3& origin, double phi, double theta, double chi, const D3& v) const {
        const D3 d = Mul(cell.N, Mul(Euler(phi, theta, chi), v));
        return {origin[0] + d[0], origin[1] + d[1], origin[2] + d[2]};
    }
};

void Expect_Near(const D3& got, const D3& want, double tol, const std::string& what) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tol) << what << " component " << c;
}

// ---- standard groups -----------------------------------------------------------------------

// One main group of five atoms, for each kind of internal coordinates; a free atom before it.
TEST_F(Rigid_Body_Setup, StandardGroupPositionsByKind) {
    const float theta = 0.7f, phi = -1.1f, chi = 0.45f;
    const D3 origin{0.21, 0.33, 0.47};
    // The same five internal vectors written in the three kinds: (r, t, f), (x, y, z), (rho, f, z).
    const std::array<D3, 5> sph{{{0, 0, 0}, {1.52, 1.2, 0.3}, {1.39, 2.0, -2.5}, {2.41, 0.4, 1.7}, {1.1, 1.5708, 3.0}}};
    for (int kind = 0; kind <= 2; ++kind) {
        SCOPED_TRACE(kind);
        SetUp();
        std::vector<Atom_Input> atoms;
        atoms.push_back({"Ow", "O", {0.1f, 0.2f, 0.3f, 1.5f, 1.0f}, 0});
        std::vector<D3> v;
        for (int k = 0; k < 5; ++k) {
            const double r = sph[k][0], t = sph[k][1], f = sph[k][2];
            const D3 c{r * std::sin(t) * std::cos(f), r * std::sin(t) * std::sin(f), r * std::cos(t)};
            v.push_back(c);
            D3 given = sph[k];
            if (kind == 1) given = c;
            if (kind == 2) given = {std::hypot(c[0], c[1]), std::atan2(c[1], c[0]), c[2]};
            Atom_Input a{nullptr, "C", {}, kind};
            static const char* labels[5] = {"C1", "C2", "C3", "C4", "C5"};
            a.label = labels[k];
            a.p[3] = 2.0f;
            a.p[4] = 1.0f;
            for (int c2 = 0; c2 < 3; ++c2) a.p[std::size_t(8 + c2)] = float(given[std::size_t(c2)]);
            if (k == 0) {
                a.p[5] = 0.0f;  // P6 0: a standard group, written back as 1
                a.p[6] = theta;
                a.p[7] = phi;
                for (int c2 = 0; c2 < 3; ++c2) a.p[std::size_t(11 + c2)] = float(origin[std::size_t(c2)]);
                a.p[14] = chi;
            }
            atoms.push_back(a);
        }
        Set_Atoms(0, atoms);
        Set_Up_Rigid_Body_Groups(Refinement_Model::Process_Job, 1, 1, 6, 0);
        EXPECT_EQ(Rigid_Body_Model.Group_Counter, 1);
        EXPECT_EQ(Rigid_Body_Model.Groups_Before_Phase[1], 1);
        EXPECT_EQ(G(1).Group_Option, 1);
        EXPECT_EQ(P(2, 6), 1.0f);
        EXPECT_EQ(G(1).Group_Label, "C");
        for (int k = 0; k < 5; ++k)
            Expect_Near(Xyz(k + 2), Expected(origin, phi, theta, chi, v[std::size_t(k)]), 2e-6, "atom " + std::to_string(k));
        Expect_Near(Xyz(1), {0.1f, 0.2f, 0.3f}, 0, "free atom");
        // The free atom's Cartesian position, the grouped atoms' offsets from the origin.
        const D3 c1 = Mul(cell.A, {0.1, 0.2, 0.3});
        const auto& off = Rigid_Body_Model.Cartesian_Offset;
        Expect_Near({off[0][0], off[0][1], off[0][2]}, c1, 1e-5, "free offset");
        const D3 o3 = Mul(cell.A, Minus(Xyz(4), origin));
        Expect_Near({off[3][0], off[3][1], off[3][2]}, o3, 1e-5, "group offset");
        EXPECT_NEAR(Rigid_Body_Model.Internal_R[3], sph[2][0], 1e-5);
    }
}

// ---- satellites, phases and centres of mass ------------------------------------------------

// Phase 1 holds one group; phase 2 a main group (global group 2, IPG 1) and two satellites
// of it: one oriented like its main group, one along reference atom 1 minus 2.
TEST_F(Rigid_Body_Setup, SatellitesOfASecondPhase) {
    Set_Atoms(0, {{"A1", "O", {0.5f, 0.5f, 0.5f, 1, 1, 1.0f, 0.1f, 0.2f, 1.0f, 0.3f, 0.4f, 0.1f, 0.1f, 0.1f}, 0}});
    const float th = 1.0f, ph = 0.4f, ch = -0.3f;
    // Atoms 2..4: the main group C (P6 1.01), 5..6 satellite H of atom 3 (P16 3.00), 7..8
    // satellite D of atoms 3 and 4 (P16 3.04).
    Set_Atoms(1, {{"C1", "C", {0, 0, 0, 1, 1, 1.01f, th, ph, 0, 0, 0, 0.2f, 0.3f, 0.1f, ch}, 1},
                  {"C2", "C", {0, 0, 0, 1, 1, 0, 0, 0, 1.4f, 0.2f, 0.3f}, 1},
                  {"C3", "C", {0, 0, 0, 1, 1, 0, 0, 0, -0.5f, 1.3f, 0.2f}, 1},
                  {"H1", "H", {0, 0, 0, 1, 1, 2.02f, 0, 0, 1.0f, 0.3f, 0.0f, 0, 0, 0, 0.25f, 3.00f}, 0},
                  {"H2", "H", {0, 0, 0, 1, 1, 0, 0, 0, 0.2f, 0.3f, 1.0f}, 0},
                  {"D1", "H", {0, 0, 0, 1, 1, 2.02f, 0, 0, 0.0f, 0.0f, 1.1f, 0, 0, 0, 0.6f, 3.04f}, 0},
                  {"D2", "H", {0, 0, 0, 1, 1, 0, 0, 0, 0.5f, -0.4f, 0.8f}, 0}});
    Set_Up_Rigid_Body_Groups(Refinement_Model::Process_Job, 1, 1, 1, 0);
    Set_Up_Rigid_Body_Groups(Refinement_Model::Process_Job, 1, 2, 7, 1);
    EXPECT_EQ(Rigid_Body_Model.Phase_Group_Base, 1);
    EXPECT_EQ(Rigid_Body_Model.Groups_Before_Phase[2], 4);
    ASSERT_EQ(G(2).IPG, 1);
    EXPECT_EQ(G(3).Reference_Group, 2);
    EXPECT_EQ(G(3).Reference_Atom, (std::array<int, 2>{3, 0}));
    EXPECT_EQ(G(4).Reference_Atom, (std::array<int, 2>{3, 4}));

    const D3 q1 = Xyz(3), q2 = Xyz(4);
    // Satellite H: origin at atom 3, the main group's angles, its own chi.
    EXPECT_FLOAT_EQ(P(5, 7), th);
    EXPECT_FLOAT_EQ(P(5, 8), ph);
    Expect_Near({P(5, 12), P(5, 13), P(5, 14)}, q1, 0, "satellite origin");
    Expect_Near(Xyz(5), Expected(q1, ph, th, 0.25, {1.0 * std::sin(0.3), 0, 1.0 * std::cos(0.3)}), 2e-6, "H1");
    // Satellite D: its z axis along A (q1 - q2).
    const D3 axis = Mul(cell.A, Minus(q1, q2));
    const double t2 = std::acos(axis[2] / Norm(axis)), p2 = std::atan2(axis[1], axis[0]);
    EXPECT_NEAR(P(7, 7), t2, 1e-5);
    EXPECT_NEAR(P(7, 8), p2, 1e-5);
    const D3 v8{0.5 * std::sin(-0.4) * std::cos(0.8), 0.5 * std::sin(-0.4) * std::sin(0.8), 0.5 * std::cos(-0.4)};
    Expect_Near(Xyz(8), Expected(q1, p2, t2, 0.6, v8), 1e-5, "D2");
    Expect_Near(Xyz(7), Expected(q1, p2, t2, 0.6, {0, 0, 0}), 1e-6, "D1 on its reference atom");

    // Centre of mass of the main group: every atom, the satellites' included, measured from the
    // main group's origin; masses from the types.
    D3 sum{};
    double mass = 0;
    for (int i = 2; i <= 8; ++i) {
        const double w = i <= 4 ? 12.01 : 1.0;
        const D3 c = Mul(cell.A, Minus(Xyz(i), D3{0.2, 0.3, 0.1}));
        for (int k = 0; k < 3; ++k) sum[k] += w * c[k];
        mass += w;
    }
    EXPECT_NEAR(G(2).Group_Mass, mass, 1e-4);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(G(2).Mass_Centre_Offset[k], sum[k] / mass, 1e-4);
}

// Phase 2 is no rigid-body phase and is never set up: the groups of phase 3 follow those of
// phase 1 and leave them as they are.
TEST_F(Rigid_Body_Setup, PhaseBetweenRigidBodyPhasesKeepsTheGroupsApart) {
    Set_Atoms(0, {{"A1", "C", {0, 0, 0, 1, 1, 1.0f, 0.5f, 0, 0, 0, 0, 0.1f, 0.1f, 0.1f}, 0},
                  {"Fe", "FE", {0.5f, 0.5f, 0.5f, 1, 1}, 0},
                  {"B1", "C", {0, 0, 0, 1, 1, 1.0f, 0.9f, 0, 0, 0, 0, 0.7f, 0.7f, 0.7f}, 0}});
    Set_Up_Rigid_Body_Groups(Refinement_Model::Process_Job, 1, 1, 1, 0);
    Set_Up_Rigid_Body_Groups(Refinement_Model::Process_Job, 1, 3, 1, 2);
    EXPECT_EQ(Rigid_Body_Model.Groups_Before_Phase[2], 1);
    EXPECT_EQ(Rigid_Body_Model.Group_Counter, 2);
    EXPECT_EQ(G(1).Group_Label, "A");
    EXPECT_FLOAT_EQ(G(1).Theta, 0.5f);
    EXPECT_EQ(G(2).Group_Label, "B");
    // The next cycle in phase order gives the same numbers.
    Set_Up_Rigid_Body_Groups(Refinement_Model::Process_Job, 1, 1, 1, 0);
    Set_Up_Rigid_Body_Groups(Refinement_Model::Process_Job, 1, 3, 1, 2);
    EXPECT_EQ(Rigid_Body_Model.Group_Counter, 2);
    EXPECT_EQ(G(1).Group_Label, "A");
}

// ---- three-point groups ----------------------------------------------------------------------

// The group frame from three points keeps the atoms where they are; the next set-up, as a
// standard group from the written-back angles and internal coordinates, puts them there
// again. The second geometry has its axis along z, where the library gives |chi| only.
TEST_F(Rigid_Body_Setup, ThreePointGroupKeepsItsAtomsOverTwoCycles) {
    const D3 origin{0.30, 0.25, 0.40};
    struct Case {
        const char* name;
        D3 first;   // P1-P3 of the first atom
        D3 second;  // its P9-P11
    };
    const D3 along_z = [&] {  // origin + N (0, 0, 1.3) lies on the z axis through the origin
        const D3 d = Mul(cell.N, {0, 0, 1.3});
        return D3{origin[0] + d[0], origin[1] + d[1], origin[2] + d[2]};
    }();
    const D3 off_plane = [&] {
        const D3 d = Mul(cell.N, {-0.9, -0.7, 0.4});
        return D3{origin[0] + d[0], origin[1] + d[1], origin[2] + d[2]};
    }();
    const Case cases[] = {{"general", {0.42, 0.31, 0.47}, {0.35, 0.12, 0.44}}, {"axis along z", along_z, off_plane}};
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        SetUp();
        const std::vector<D3> others{{0.21, 0.30, 0.52}, {0.38, 0.41, 0.33}, {0.27, 0.18, 0.36}};
        std::vector<Atom_Input> atoms;
        Atom_Input first{"N1", "N", {}, 0};
        for (int c = 0; c < 3; ++c) {
            first.p[std::size_t(c)] = float(cs.first[std::size_t(c)]);
            first.p[std::size_t(8 + c)] = float(cs.second[std::size_t(c)]);
            first.p[std::size_t(11 + c)] = float(origin[std::size_t(c)]);
        }
        first.p[5] = -3.01f;
        atoms.push_back(first);
        static const char* labels[3] = {"N2", "N3", "N4"};
        for (int k = 0; k < 3; ++k) {
            Atom_Input a{labels[k], "O", {}, 0};
            for (int c = 0; c < 3; ++c) a.p[std::size_t(c)] = float(others[std::size_t(k)][std::size_t(c)]);
            atoms.push_back(a);
        }
        Set_Atoms(0, atoms);
        Set_Up_Rigid_Body_Groups(Refinement_Model::Process_Job, 1, 1, 4, 0);
        EXPECT_EQ(G(1).Group_Option, -3);
        EXPECT_EQ(P(1, 6), -1.0f);
        EXPECT_NEAR(G(1).Group_Mass, 14.01 + 3 * 16.0, 1e-3);  // P6 -3.01: IPG 1
        const std::vector<D3> given{cs.first, others[0], others[1], others[2]};
        for (int i = 1; i <= 4; ++i) Expect_Near(Xyz(i), given[std::size_t(i - 1)], 2e-6, "first cycle atom " + std::to_string(i));

        // The written-back angles: z of the frame along A (first - origin), y normal to the plane.
        const D33 R = Euler(P(1, 8), P(1, 7), P(1, 15));
        const D3 z = Mul(cell.A, Minus(cs.first, origin));
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(R[c][2], z[c] / Norm(z), 1e-5);
        const D3 w = Mul(cell.A, Minus(cs.second, origin));
        const D3 y{z[1] * w[2] - z[2] * w[1], z[2] * w[0] - z[0] * w[2], z[0] * w[1] - z[1] * w[0]};
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(R[c][1], y[c] / Norm(y), 1e-5);

        // Next cycle: a standard group.
        Rigid_Body_Banner_Written = true;
        Set_Up_Rigid_Body_Groups(Refinement_Model::Process_Job, 1, 1, 4, 0);
        EXPECT_EQ(G(1).Group_Option, -1);
        for (int i = 1; i <= 4; ++i) Expect_Near(Xyz(i), given[std::size_t(i - 1)], 1e-5, "second cycle atom " + std::to_string(i));
    }
}

// ---- TLS groups and molecules --------------------------------------------------------------

TEST_F(Rigid_Body_Setup, TlsGroupsReadTheirSlotsAndTieS22) {
    auto& slots = Refinement_Model::Per_Pattern_Block[0].Phase[0].Profile_Value;
    for (int l = 1; l <= 42; ++l) slots[std::size_t(97 + l - 1)] = 0.001f * float(l);
    const float th = 0.3f, ph = 0.2f, ch = 0.1f;
    Set_Atoms(0, {{"T1", "C", {0, 0, 0, 1, 1, 5.0f, th, ph, 0, 0, 0, 0.1f, 0.2f, 0.3f, ch}, 0},
                  {"T2", "C", {0, 0, 0, 1, 1, 0, 0, 0, 1.5f, 1.0f, 2.0f}, 0},
                  {"M1", "C", {0, 0, 0, 1, 1, 4.0f, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f}, 3},
                  {"M2", "C", {0.7f, 0.8f, 0.9f, 1, 1, 1, 0, 0, 1.5f}, 3},
                  {"U1", "C", {0, 0, 0, 1, 1, -5.0f, 0, 0, 0, 0, 0, 0.6f, 0.6f, 0.6f}, 0}});
    Set_Up_Rigid_Body_Groups(Refinement_Model::Process_Job, 1, 1, 5, 0);
    EXPECT_EQ(G(1).TLS_Group_Flag, 1);
    EXPECT_EQ(G(2).TLS_Group_Flag, 0);
    EXPECT_FLOAT_EQ(G(1).T_Tensor[0], 0.001f);
    EXPECT_FLOAT_EQ(G(1).L_Tensor[5], 0.012f);
    EXPECT_FLOAT_EQ(G(1).S_Tensor[8], 0.021f);
    EXPECT_FLOAT_EQ(G(1).S_Tensor[1], -(0.013f + 0.015f));
    EXPECT_FLOAT_EQ(slots[97 + 14 - 1], -(0.013f + 0.015f));
    EXPECT_FLOAT_EQ(G(3).T_Tensor[0], 0.022f);  // the second TLS group starts at slot 97 + 21
    EXPECT_FLOAT_EQ(G(3).S_Tensor[1], -(0.034f + 0.036f));
    // TLS atoms are placed like those of a standard group.
    const D3 v{1.5 * std::sin(1.0) * std::cos(2.0), 1.5 * std::sin(1.0) * std::sin(2.0), 1.5 * std::cos(1.0)};
    Expect_Near(Xyz(2), Expected({0.1, 0.2, 0.3}, ph, th, ch, v), 2e-6, "TLS atom");
    // The molecule group is counted, its atoms keep their positions.
    EXPECT_EQ(Rigid_Body_Model.Molecule_Groups_In_Phase[0], 1);
    EXPECT_EQ(Rigid_Body_Model.Molecule_Group_First_Atom[0], 3);
    EXPECT_EQ(Rigid_Body_Model.Molecule_Group_Atom_Count[0], 2);
    Expect_Near(Xyz(4), {0.7f, 0.8f, 0.9f}, 0, "molecule atom");
}

// ---- free atoms ----------------------------------------------------------------------------

// U values become betas once: exp(-h^T beta h) equals exp(-2 pi^2 s^T U s) for the Cartesian
// reciprocal vector s = N^T h; the conversion is listed, P7 reset, Dum set; the next set-up
// leaves the betas.
TEST_F(Rigid_Body_Setup, FreeAtomUValuesBecomeBetasOnce) {
    const std::array<double, 6> U{0.021, 0.034, 0.017, 0.004, -0.006, 0.003};
    Atom_Input a{"Ow", "O", {0.1f, 0.2f, 0.3f, 1.0f, 1.0f, -1.0f, 1.0f, -1.0f}, 0};
    for (int k = 0; k < 6; ++k) a.p[std::size_t(12 + k)] = float(U[std::size_t(k)]);
    Set_Atoms(0, {a});
    test_support::Report_File listing(Refinement_Model::Listing_Unit, "rigid_body_setup_free");
    Set_Up_Rigid_Body_Groups(Refinement_Model::Process_Job, 1, 1, 1, 0);
    EXPECT_EQ(P(1, 7), 0.0f);
    EXPECT_EQ(Refinement_Model::Job.Dum, 1);
    const D33 Um{{{U[0], U[3], U[4]}, {U[3], U[1], U[5]}, {U[4], U[5], U[2]}}};
    for (const D3 h : {D3{1, 0, 0}, D3{0, 2, -1}, D3{3, -2, 5}, D3{-1, 4, 2}}) {
        const D3 s{cell.N[0][0] * h[0] + cell.N[1][0] * h[1] + cell.N[2][0] * h[2],
                   cell.N[0][1] * h[0] + cell.N[1][1] * h[1] + cell.N[2][1] * h[2],
                   cell.N[0][2] * h[0] + cell.N[1][2] * h[1] + cell.N[2][2] * h[2]};
        const D3 us = Mul(Um, s);
        const double want = 2 * Pi * Pi * (s[0] * us[0] + s[1] * us[1] + s[2] * us[2]);
        const double b11 = P(1, 13), b22 = P(1, 14), b33 = P(1, 15), b12 = P(1, 16), b13 = P(1, 17), b23 = P(1, 18);
        const double got = b11 * h[0] * h[0] + b22 * h[1] * h[1] + b33 * h[2] * h[2] +
                           2 * (b12 * h[0] * h[1] + b13 * h[0] * h[2] + b23 * h[1] * h[2]);
        EXPECT_NEAR(got, want, 1e-5 * std::max(1.0, want));
    }
    const std::vector<float> betas(&P(1, 13), &P(1, 13) + 6);
    Set_Up_Rigid_Body_Groups(Refinement_Model::Process_Job, 1, 1, 1, 0);
    EXPECT_EQ(std::vector<float>(&P(1, 13), &P(1, 13) + 6), betas);

    const auto lines = test_support::Split_Lines(listing.Output());
    int converting = 0;
    std::vector<std::string> beta_lines;
    for (const std::string& l : lines) {
        converting += l == "==> Converting Uij factors into Betaij factors";
        if (l.rfind(" Betaij: ", 0) == 0) beta_lines.push_back(l);
    }
    EXPECT_EQ(converting, 1);
    // The first set-up lists the new betas, the same that the second one finds.
    ASSERT_EQ(beta_lines.size(), 2u);
    EXPECT_EQ(beta_lines[0], beta_lines[1]);
}

// ---- listing -------------------------------------------------------------------------------

TEST_F(Rigid_Body_Setup, NegativeOptionsAreListedUnlessSearching) {
    const std::vector<Atom_Input> atoms{{"C1", "C", {0, 0, 0, 1, 1, -1.0f, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f}, 0},
                                       {"C2", "C", {0, 0, 0, 1, 1, 0, 0, 0, 1.5f, 0, 0}, 0}};
    for (const int cry : {0, 3}) {
        SCOPED_TRACE(cry);
        SetUp();
        Refinement_Model::Job.Cry = cry;
        Set_Atoms(0, atoms);
        test_support::Report_File listing(Refinement_Model::Listing_Unit, "rigid_body_setup_listing");
        Set_Up_Rigid_Body_Groups(Refinement_Model::Process_Job, 1, 1, 2, 0);
        const auto lines = test_support::Split_Lines(listing.Output());
        const std::vector<std::string> wanted{" ==========> Phase  1", " ==> Standard option : rigid-body group C  Nr  1",
                                              " C  : 0.500 0.500 0.500    Theta : 0.000  Phi : 0.000  Chi : 0.000",
                                              " Nr   X     Y     Z     Biso      D     Alpha     Rz"};
        for (const std::string& w : wanted) EXPECT_EQ(std::count(lines.begin(), lines.end(), w), cry == 0 ? 1 : 0) << w;
        EXPECT_EQ(P(1, 6), cry == 0 ? -1.0f : 1.0f);
    }
}

TEST_F(Rigid_Body_Setup, OrtFileOpenedOncePerExecution) {
    test_support::Scratch_Directory dir("rigid_body_setup_ort", true);
    Refinement_Model::Job.Control_File_Code = "abc";
    Ort_File_Written = false;
    Set_Atoms(0, {{"Ow", "O", {0.1f, 0.2f, 0.3f, 1, 1}, 0}});
    Set_Up_Rigid_Body_Groups(Refinement_Model::Process_Job, 1, 1, 1, 0);
    EXPECT_TRUE(runtime::Is_Connected(Ort_File_Unit(1)));
    EXPECT_TRUE(std::filesystem::exists("abc1.ort"));
    Close_Ort_File(1);
    Set_Up_Rigid_Body_Groups(Refinement_Model::Process_Job, 1, 1, 1, 0);
    EXPECT_FALSE(runtime::Is_Connected(Ort_File_Unit(1)));
}

// ---- stops ---------------------------------------------------------------------------------

TEST_F(Rigid_Body_Setup, BadInputStops) {
    using V = std::vector<Atom_Input>;
    const auto first = [](const char* label, float p6, float p16 = 0.0f, const char* typ = "C") {
        return Atom_Input{label, typ, {0, 0, 0, 1, 1, p6, 0, 0, 1, 0, 0, 0.1f, 0.1f, 0.1f, 0, p16}, 0};
    };
    const auto further = [](const char* label, const char* typ = "C") {
        return Atom_Input{label, typ, {0, 0, 0, 1, 1, 0, 0, 0, 1, 0.5f, 0}, 0};
    };
    V many_groups, many_tls;
    for (int g = 0; g < 91; ++g) many_groups.push_back(first("C1", 1.0f));
    for (int g = 0; g < 82; ++g) many_tls.push_back(first("C1", 5.0f));
    Atom_Input bad_p7{"Ow", "O", {0, 0, 0, 1, 1, 0, 2.0f, 0, 0, 0, 0, 0, 0.01f}, 0};
    Atom_Input collinear = first("C1", 3.0f);
    collinear.p[8] = 0.05f, collinear.p[9] = 0.05f, collinear.p[10] = 0.05f;  // between first atom and origin

    struct Case {
        const char* name;
        V atoms;
        int count;  // 0: the number of atoms
        std::vector<std::string> screen;  // the lines before the stop line
        std::string stop;
    };
    const std::vector<Case> cases{
        {"too many atoms", {further("O")}, 831, {}, " Number of atoms greater than the maximum:830"},
        {"a 91st group", many_groups, 0, {}, "  Number of groups greater than maximum:  90"},
        {"label differs", {first("C1", 1), further("N2")}, 0,
         {" =>PB : Atoms in a group must have the same label i.e \"C \""}, "  Atoms in a group must have the same label"},
        {"group atom first", {further("C2")}, 0,
         {" =>PB : the group atom \"C2\" stands before the first atom of its group"},
         "  Atoms in a group must have the same label"},
        {"option 6", {first("C1", 6)}, 0, {" => Group No 1 unknown option"}, " abs(P6) must be equal to: 1, 2, 3, 4 OR 5"},
        {"option -7", {first("C1", -7)}, 0, {" => Group No 1 unknown option"}, " abs(P6) must be equal to: 1, 2, 3, 4 OR 5"},
        {"satellite without reference", {first("C1", 1), first("H1", 2.01f, 9.0f)}, 0,
         {" => The satellite group No 2 has not a reference group", "   or the reference group is not correct"},
         " Satellite group without ref. group"},
        {"second reference outside the phase", {first("C1", 1), first("H1", 2.01f, 1.55f)}, 0,
         {" => The satellite group No 2 has not a reference group", "   or the reference group is not correct"},
         " Satellite group without ref. group"},
        {"reference atom outside any group", {further("O"), first("H1", 2.0f, 1.0f)}, 0,
         {" => The satellite group No 1 has not a reference group", "   or the reference group is not correct"},
         " Satellite group without ref. group"},
        {"satellite before its main group", {first("H1", 2.02f, 2.0f), first("C1", 1)}, 0, {},
         "Put Main Group before its satellites"},
        {"82 TLS groups", many_tls, 0, {"==> Dimension of MPAR = 1800 too low ! Dimension required : 1819"},
         "Dimension out of range with TLS option"},
        {"He in a centre of mass", {first("C1", 1.01f, 0, "He")}, 0,
         {" => Undefined atom : He   in centre of mass calculations"}, " Problem with IPG=1 option"},
        {"O2- looked up as O2", {first("C1", 1.01f, 0, "O2-")}, 0,
         {" => Undefined atom : O2-  in centre of mass calculations"}, " Problem with IPG=1 option"},
        {"free atom P7 2", {bad_p7}, 0, {"Error in converting atomic temperature factors"},
         "Error in converting atomic temperature factors"},
        {"label without integer", {further("C1A")}, 0, {" => The atom label \"C1A\" has no integer after its first digit"},
         " Wrong atom label in a rigid-body phase"},
        {"collinear three points", {collinear}, 0, {" => Group No 1: its three points define no frame"},
         " Option 3 needs three points that are neither coincident nor collinear"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Set_Atoms(0, c.atoms);
        Refinement_Model::Screen_Message_Capture screen;
        EXPECT_THROW(
            Set_Up_Rigid_Body_Groups(Refinement_Model::Process_Job, 1, 1, c.count ? c.count : int(c.atoms.size()), 0),
            Refinement_Model::Refinement_Stop);
        std::vector<std::string> want;
        for (const std::string& s : c.screen)
            want.push_back(Refinement_Model::Screen_Message_Line(s, Refinement_Model::Screen_Flavour::Console));
        want.push_back(Refinement_Model::Screen_Message_Line(c.stop, Refinement_Model::Screen_Flavour::Console));
        EXPECT_EQ(screen.Lines(), want);
    }
}

// The code words of P6 and P16: integer part and two decimals; a value far out of range stays
// out of range (an unknown option, no reference atom) rather than becoming a valid code.
TEST(Rigid_Body_Codes, GroupAndReferenceCodes) {
    struct Row {
        float value;
        int integer, decimals;
    };
    for (const Row r : {Row{3.01f, 3, 1}, Row{-1.01f, -1, 1}, Row{2.60f, 2, 60}, Row{2.89f, 2, 89}, Row{0.0f, 0, 0},
                        Row{-5.0f, -5, 0}, Row{12.13f, 12, 13}, Row{0.9999f, 1, 0},
                        Row{3.0e9f, 1000000, 0}, Row{-3.0e9f, -1000000, 0}}) {
        int o = -99, ipg = -99, a1 = -99, a2 = -99;
        Decode_Group_Code(r.value, o, ipg);
        EXPECT_EQ(o, r.integer) << r.value;
        EXPECT_EQ(ipg, r.decimals) << r.value;
        Decode_Reference_Atoms(std::fabs(r.value), a1, a2);
        EXPECT_EQ(a1, std::abs(r.integer)) << r.value;
        EXPECT_EQ(a2, r.decimals) << r.value;
    }
}

}  // namespace
