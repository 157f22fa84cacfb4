// Test molecules and independent double-precision geometry for the conversion tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/molecules/molecule_conversions.hpp"

namespace molecule_tests {

using LTMD::Mat3;
using LTMD::Vec3;
using LTMD_Molecules::Molecule_Record;

using D3 = std::array<double, 3>;

inline D3 widen(const Vec3<float>& v) { return {v[0], v[1], v[2]}; }
inline D3 sub(const D3& a, const D3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double dot(const D3& a, const D3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline D3 cross(const D3& a, const D3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double norm(const D3& a) { return std::sqrt(dot(a, a)); }
inline double distance(const D3& a, const D3& b) { return norm(sub(a, b)); }
inline constexpr double rad = 3.14159265358979323846 / 180.0;

// Bond angle a-b-c in degrees.
inline double bond_angle(const D3& a, const D3& b, const D3& c) {
    const D3 u = sub(a, b), w = sub(c, b);
    return std::atan2(norm(cross(u, w)), dot(u, w)) / rad;
}

// Torsion a-b-c-d in degrees by the IUPAC rule (positive clockwise seen along b -> c), from atan2.
inline double iupac_torsion(const D3& a, const D3& b, const D3& c, const D3& d) {
    const D3 b1 = sub(b, a), b2 = sub(c, b), b3 = sub(d, c);
    const D3 n1 = cross(b1, b2), n2 = cross(b2, b3);
    const double y = dot(cross(n1, n2), b2) / norm(b2);
    return std::atan2(y, dot(n1, n2)) / rad;
}

// Difference of two angles in degrees, reduced into [-180, 180].
inline double angle_gap(double a, double b) {
    double g = std::fmod(a - b, 360.0);
    if (g > 180.0) g -= 360.0;
    if (g < -180.0) g += 360.0;
    return g;
}

// Rz(a) Ry(b) Rz(c) in double precision, written out from the rotation matrices.
inline std::array<D3, 3> rz_ry_rz(double a, double b, double c) {
    const auto rz = [](double t) {
        return std::array<D3, 3>{D3{std::cos(t), -std::sin(t), 0}, D3{std::sin(t), std::cos(t), 0}, D3{0, 0, 1}};
    };
    const auto ry = [](double t) {
        return std::array<D3, 3>{D3{std::cos(t), 0, std::sin(t)}, D3{0, 1, 0}, D3{-std::sin(t), 0, std::cos(t)}};
    };
    const auto mul = [](const std::array<D3, 3>& p, const std::array<D3, 3>& q) {
        std::array<D3, 3> r{};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                for (int k = 0; k < 3; ++k) r[i][j] += p[i][k] * q[k][j];
        return r;
    };
    return mul(mul(rz(a * rad), ry(b * rad)), rz(c * rad));
}

inline D3 rotate(const std::array<D3, 3>& m, const D3& v) {
    return {dot(m[0], v), dot(m[1], v), dot(m[2], v)};
}

struct Atom {
    const char* label;
    const char* species;
    D3 x;
};

// A molecule of the given coordinate type, every atom with its label, species, B 0.5 and
// occupancy 1 (so that moved data can be traced).
inline Molecule_Record make_molecule(const std::vector<Atom>& atoms, const char* type = "C") {
    Molecule_Record m;
    LTMD_Molecules::Reset_Molecule_Arrays(m, static_cast<int>(atoms.size()));
    m.Name = "test molecule";
    m.Coordinate_Type = type;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        m.Atom_Label[i] = atoms[i].label;
        m.Atom_Species[i] = atoms[i].species;
        m.Atom_Coordinates[i] = {float(atoms[i].x[0]), float(atoms[i].x[1]), float(atoms[i].x[2])};
        m.Atom_Biso[i] = 0.5f + 0.1f * float(i);
        m.Atom_Occupancy[i] = 1.0f;
        m.Atom_Z[i] = int(i) + 1;
    }
    return m;
}

// An all-staggered pentane skeleton with hydrogens at its ends, torsions near 180 (one of them
// a little off), put at an arbitrary place and orientation.
inline std::vector<Atom> chain_atoms() {
    return {{"C1", "C", {0.512, -0.231, 0.774}},  {"C2", "C", {1.781, 0.544, 0.486}},
            {"C3", "C", {3.024, -0.262, 0.823}},  {"C4", "C", {4.301, 0.507, 0.519}},
            {"C5", "C", {5.538, -0.301, 0.878}},  {"H1", "H", {-0.361, 0.398, 0.567}},
            {"H2", "H", {0.469, -1.127, 0.151}},  {"H5", "H", {6.414, 0.321, 0.683}},
            {"O5", "O", {5.612, -1.520, 0.172}}};
}

// A sulfate ion, S first, O at 1.47 on alternate cube corners, turned and shifted.
inline std::vector<Atom> tetrahedral_atoms() {
    const double s = 1.47 / std::sqrt(3.0);
    const auto m = rz_ry_rz(23.0, 41.0, -67.0);
    const D3 c{2.1, -0.7, 1.3};
    std::vector<Atom> atoms{{"S1", "S", c}};
    const char* labels[] = {"O1", "O2", "O3", "O4"};
    const D3 corners[] = {{s, s, s}, {s, -s, -s}, {-s, s, -s}, {-s, -s, s}};
    for (int k = 0; k < 4; ++k) {
        const D3 r = rotate(m, corners[k]);
        atoms.push_back({labels[k], "O", {c[0] + r[0], c[1] + r[1], c[2] + r[2]}});
    }
    return atoms;
}

// A benzene ring (C-C 1.39, C-H 1.08) in a tilted plane.
inline std::vector<Atom> ring_atoms() {
    const auto m = rz_ry_rz(-35.0, 62.0, 14.0);
    const D3 c{-1.2, 0.4, 2.2};
    static const char* labels[] = {"C1", "C2", "C3", "C4", "C5", "C6", "H1", "H2", "H3", "H4", "H5", "H6"};
    std::vector<Atom> atoms;
    for (int k = 0; k < 12; ++k) {
        const double r = k < 6 ? 1.39 : 2.47, t = 60.0 * (k % 6) * rad;
        const D3 p = rotate(m, D3{r * std::cos(t), r * std::sin(t), 0.0});
        atoms.push_back({labels[k], k < 6 ? "C" : "H", {c[0] + p[0], c[1] + p[1], c[2] + p[2]}});
    }
    return atoms;
}

// Fixture: the module's error pair cleared before and after each test.
class Molecule_Conversion_Test : public ::testing::Test {
protected:
    void SetUp() override { LTMD_Molecules::Clear_Molecule_Error(); }
    void TearDown() override { LTMD_Molecules::Clear_Molecule_Error(); }
};

// Every interatomic distance of the molecule equals that of the reference atoms, the atoms
// matched by label.
inline void expect_same_distances(const Molecule_Record& m, const std::vector<Atom>& ref, double tol) {
    ASSERT_EQ(m.N_Atoms, static_cast<int>(ref.size()));
    std::vector<D3> r(ref.size());
    for (std::size_t i = 0; i < ref.size(); ++i) {
        bool found = false;
        for (const auto& a : ref)
            if (m.Atom_Label[i] == a.label) {
                r[i] = a.x;
                found = true;
            }
        ASSERT_TRUE(found) << m.Atom_Label[i];
    }
    for (std::size_t i = 0; i < ref.size(); ++i)
        for (std::size_t j = i + 1; j < ref.size(); ++j)
            EXPECT_NEAR(distance(widen(m.Atom_Coordinates[i]), widen(m.Atom_Coordinates[j])), distance(r[i], r[j]),
                        tol)
                << m.Atom_Label[i] << "-" << m.Atom_Label[j];
}

}  // namespace molecule_tests
