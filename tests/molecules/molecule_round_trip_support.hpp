// Test molecules built in double precision from bond lengths, angles and dihedral angles,
// their Z-matrices, and the geometry (distances, angles, dihedrals, rotations, a monoclinic
// cell) computed here independently of the library.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/molecules/molecule_records.hpp"

namespace round_trip {

using LTMD::Vec3;
using Vec3d = std::array<double, 3>;
using Mat3d = std::array<Vec3d, 3>;

inline constexpr double Deg = M_PI / 180.0;

inline Vec3d sub(const Vec3d& a, const Vec3d& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double dot(const Vec3d& a, const Vec3d& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline Vec3d cross(const Vec3d& a, const Vec3d& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double norm(const Vec3d& a) { return std::sqrt(dot(a, a)); }
inline Vec3d unit(const Vec3d& a) {
    const double l = norm(a);
    return {a[0] / l, a[1] / l, a[2] / l};
}
inline Vec3d widen(const Vec3<float>& v) { return {v[0], v[1], v[2]}; }

inline Mat3d product(const Mat3d& a, const Mat3d& b) {
    Mat3d c{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
    return c;
}
inline Vec3d times(const Mat3d& a, const Vec3d& v) {
    Vec3d w{};
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) w[i] += a[i][k] * v[k];
    return w;
}
// Right-handed rotations about the axes, angles in degrees.
inline Mat3d rx(double deg) {
    const double c = std::cos(deg * Deg), s = std::sin(deg * Deg);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
inline Mat3d ry(double deg) {
    const double c = std::cos(deg * Deg), s = std::sin(deg * Deg);
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
inline Mat3d rz(double deg) {
    const double c = std::cos(deg * Deg), s = std::sin(deg * Deg);
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

inline double distance(const Vec3d& a, const Vec3d& b) { return norm(sub(a, b)); }
// Angle a-b-c at b, degrees.
inline double angle(const Vec3d& a, const Vec3d& b, const Vec3d& c) {
    const Vec3d u = sub(a, b), v = sub(c, b);
    return std::atan2(norm(cross(u, v)), dot(u, v)) / Deg;
}
// Dihedral angle p1-p2-p3-p4 with the IUPAC sign (clockwise seen along p2 -> p3 is positive).
inline double dihedral(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3, const Vec3d& p4) {
    const Vec3d b1 = sub(p2, p1), b2 = sub(p3, p2), b3 = sub(p4, p3);
    const Vec3d n1 = cross(b1, b2), n2 = cross(b2, b3);
    return std::atan2(dot(unit(b2), cross(n1, n2)), dot(n1, n2)) / Deg;
}
// a - b reduced into (-180, 180].
inline double angle_difference(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

// The position of an atom at distance d from a, with angle (atom, a, b) and dihedral
// (atom, a, b, c), the usual natural-extension construction.
inline Vec3d place(const Vec3d& a, const Vec3d& b, const Vec3d& c, double d, double ang, double dih) {
    const Vec3d ab = unit(sub(a, b));
    const Vec3d n = unit(cross(sub(b, c), ab));
    const Vec3d m = cross(n, ab);
    const double x = -d * std::cos(ang * Deg), y = d * std::sin(ang * Deg) * std::cos(dih * Deg),
                 z = d * std::sin(ang * Deg) * std::sin(dih * Deg);
    return {a[0] + x * ab[0] + y * m[0] + z * n[0], a[1] + x * ab[1] + y * m[1] + z * n[1],
            a[2] + x * ab[2] + y * m[2] + z * n[2]};
}

struct Test_Molecule {
    std::string name;
    std::vector<std::string> labels;
    std::vector<std::string> species;
    std::vector<Vec3<int>> refs;  // N1, N2, N3 of each atom, as the Z-matrix uses them
    std::vector<Vec3d> xyz;       // designed positions, angstrom
};

// Internal coordinates of one atom: bond partner, angle atom, dihedral atom (1-based) and the
// values; the first three atoms use only what they have.
struct Internal {
    const char* label;
    const char* species;
    int n1, n2, n3;
    double d, ang, dih;
};

// Builds the designed positions from internal coordinates, then moves the molecule by an
// arbitrary rotation and translation, so that no atom sits on a frame of its own.
inline Test_Molecule build(const std::string& name, const std::vector<Internal>& atoms) {
    Test_Molecule t;
    t.name = name;
    std::vector<Vec3d> p;
    for (std::size_t j = 0; j < atoms.size(); ++j) {
        const Internal& a = atoms[j];
        t.labels.push_back(a.label);
        t.species.push_back(a.species);
        t.refs.push_back({a.n1, a.n2, a.n3});
        if (j == 0)
            p.push_back({0, 0, 0});
        else if (j == 1)
            p.push_back({a.d, 0, 0});
        else if (j == 2) {
            const Vec3d& partner = p[static_cast<std::size_t>(a.n1 - 1)];
            const Vec3d& other = p[static_cast<std::size_t>(a.n2 - 1)];
            const Vec3d e = unit(sub(other, partner));
            const double c = std::cos(a.ang * Deg), s = std::sin(a.ang * Deg);
            p.push_back({partner[0] + a.d * (c * e[0] - s * e[1]), partner[1] + a.d * (c * e[1] + s * e[0]), 0.0});
        } else {
            p.push_back(place(p[static_cast<std::size_t>(a.n1 - 1)], p[static_cast<std::size_t>(a.n2 - 1)],
                              p[static_cast<std::size_t>(a.n3 - 1)], a.d, a.ang, a.dih));
        }
    }
    const Mat3d r = product(rz(37.0), product(ry(-61.0), rx(113.0)));
    for (auto& x : p) {
        const Vec3d y = times(r, x);
        t.xyz.push_back({y[0] + 1.7, y[1] - 0.4, y[2] + 2.3});
    }
    return t;
}

// A rigid aromatic ring: benzene, C-C 1.39, C-H 1.09; ring dihedrals 0, H dihedrals 180.
inline Test_Molecule benzene() {
    return build("benzene", {{"C1", "C", 0, 0, 0, 0, 0, 0},
                             {"C2", "C", 1, 0, 0, 1.39, 0, 0},
                             {"C3", "C", 2, 1, 0, 1.39, 120, 0},
                             {"C4", "C", 3, 2, 1, 1.39, 120, 0},
                             {"C5", "C", 4, 3, 2, 1.39, 120, 0},
                             {"C6", "C", 5, 4, 3, 1.39, 120, 0},
                             {"H1", "H", 1, 2, 3, 1.09, 120, 180},
                             {"H2", "H", 2, 3, 4, 1.09, 120, 180},
                             {"H3", "H", 3, 4, 5, 1.09, 120, -180},
                             {"H4", "H", 4, 5, 6, 1.09, 120, 180},
                             {"H5", "H", 5, 6, 1, 1.09, 120, 180},
                             {"H6", "H", 6, 1, 2, 1.09, 120, 180}});
}

// A flexible chain: hexane carbons nearly all anti (dihedrals close to +-180) with hydrogens
// at the ends.
inline Test_Molecule chain() {
    return build("hexane chain", {{"C1", "C", 0, 0, 0, 0, 0, 0},
                                  {"C2", "C", 1, 0, 0, 1.53, 0, 0},
                                  {"C3", "C", 2, 1, 0, 1.53, 112.0, 0},
                                  {"C4", "C", 3, 2, 1, 1.53, 112.5, 179.7},
                                  {"C5", "C", 4, 3, 2, 1.53, 111.8, -179.6},
                                  {"C6", "C", 5, 4, 3, 1.53, 112.2, 179.96},
                                  {"H1", "H", 1, 2, 3, 1.09, 109.5, 59.0},
                                  {"H2", "H", 1, 2, 3, 1.09, 109.5, -178.8},
                                  {"H6", "H", 6, 5, 4, 1.09, 109.5, -179.9}});
}

// A tetrahedral ion: sulfate, S-O 1.47, O-S-O 109.47.
inline Test_Molecule sulfate() {
    return build("sulfate", {{"S1", "S", 0, 0, 0, 0, 0, 0},
                             {"O1", "O", 1, 0, 0, 1.47, 0, 0},
                             {"O2", "O", 1, 2, 0, 1.47, 109.4712, 0},
                             {"O3", "O", 1, 2, 3, 1.47, 109.4712, 120.0},
                             {"O4", "O", 1, 2, 3, 1.47, 109.4712, -120.0}});
}

// A linear fragment: acetonitrile, C1-C2-N1 at 180 degrees. N1 is referred to C2, H1 and C1
// so that no reference triple, and no angle of a reference, is straight.
inline Test_Molecule acetonitrile() {
    Test_Molecule t = build("acetonitrile", {{"C1", "C", 0, 0, 0, 0, 0, 0},
                                             {"C2", "C", 1, 0, 0, 1.46, 0, 0},
                                             {"H1", "H", 1, 2, 0, 1.09, 109.5, 0},
                                             {"N1", "N", 2, 3, 1, 0, 0, 0},
                                             {"H2", "H", 1, 2, 3, 1.09, 109.5, 120.0},
                                             {"H3", "H", 1, 2, 3, 1.09, 109.5, -120.0}});
    // N1 on the C1-C2 line, 1.16 beyond C2.
    const Vec3d c1 = t.xyz[0], c2 = t.xyz[1];
    const Vec3d e = unit(sub(c2, c1));
    t.xyz[3] = {c2[0] + 1.16 * e[0], c2[1] + 1.16 * e[1], c2[2] + 1.16 * e[2]};
    return t;
}

inline std::vector<Test_Molecule> four_molecules() { return {benzene(), chain(), sulfate(), acetonitrile()}; }

// Z-matrix entry (distance to N1, angle at N1 towards N2, torsion) of atom i (1-based) with the
// references of refs; the torsion of a Z-matrix is the negative of the IUPAC dihedral angle.
inline Vec3d zmatrix_entry(const std::vector<Vec3d>& xyz, const std::vector<Vec3<int>>& refs, int i) {
    const auto at = [&](int j) { return xyz[static_cast<std::size_t>(j - 1)]; };
    const Vec3<int> r = refs[static_cast<std::size_t>(i - 1)];
    Vec3d e{0, 0, 0};
    if (i >= 2) e[0] = distance(at(i), at(r[0]));
    if (i >= 3) e[1] = angle(at(i), at(r[0]), at(r[1]));
    if (i >= 4) e[2] = -dihedral(at(i), at(r[0]), at(r[1]), at(r[2]));
    return e;
}

// The connectivity a Z-matrix conversion keeps: atoms 1 to 3 as the standard frame has them.
inline std::vector<Vec3<int>> frame_refs(const Test_Molecule& t) {
    std::vector<Vec3<int>> r = t.refs;
    r[0] = {0, 0, 0};
    if (r.size() > 1) r[1] = {1, 0, 0};
    if (r.size() > 2) r[2] = r[2][0] == 1 ? Vec3<int>{1, 2, 0} : Vec3<int>{2, 1, 0};
    return r;
}

// The designed positions in the frame of atoms 1, 2, 3: atom 1 at the origin, atom 2 on +x,
// atom 3 in the xy plane with y > 0.
inline std::vector<Vec3d> standard_frame(const std::vector<Vec3d>& xyz) {
    const Vec3d e1 = unit(sub(xyz[1], xyz[0]));
    const Vec3d e3 = unit(cross(e1, sub(xyz[2], xyz[0])));
    const Vec3d e2 = cross(e3, e1);
    std::vector<Vec3d> out;
    for (const auto& p : xyz) {
        const Vec3d v = sub(p, xyz[0]);
        out.push_back({dot(v, e1), dot(v, e2), dot(v, e3)});
    }
    return out;
}

// A Molecule_Record of the test molecule as a Z-matrix (Connectivity_Set true), with labels,
// species, occupancies and displacement parameters.
inline LTMD_Molecules::Molecule_Record zmatrix_record(const Test_Molecule& t) {
    LTMD_Molecules::Molecule_Record m;
    const int n = static_cast<int>(t.xyz.size());
    LTMD_Molecules::Reset_Molecule_Arrays(m, n);
    m.Name = t.name;
    m.Coordinate_Type = "Z";
    m.Connectivity_Set = true;
    const auto refs = frame_refs(t);
    for (int i = 1; i <= n; ++i) {
        const auto j = static_cast<std::size_t>(i - 1);
        m.Atom_Label[j] = t.labels[j];
        m.Atom_Species[j] = t.species[j];
        const Vec3d e = zmatrix_entry(t.xyz, t.refs, i);
        m.Atom_Coordinates[j] = {static_cast<float>(e[0]), static_cast<float>(e[1]), static_cast<float>(e[2])};
        m.Atom_Connectivity[j] = refs[j];
        m.Atom_Occupancy[j] = 1.0f;
        m.Atom_Biso[j] = t.species[j] == "H" ? 3.0f : 1.2f;
    }
    return m;
}

// Monoclinic cell (alpha = gamma = 90) with c along z and b along y: the columns of the
// crystal-to-Cartesian matrix are a = (a sin beta, 0, a cos beta), b = (0, b, 0), c = (0, 0, c).
struct Monoclinic {
    double a, b, c, beta;
    Mat3d to_cartesian() const {
        return {{{a * std::sin(beta * Deg), 0, 0}, {0, b, 0}, {a * std::cos(beta * Deg), 0, c}}};
    }
    // Inverse of the lower-triangular-by-columns matrix above, written out.
    Vec3d to_fractional(const Vec3d& x) const {
        const double fa = x[0] / (a * std::sin(beta * Deg));
        return {fa, x[1] / b, (x[2] - a * std::cos(beta * Deg) * fa) / c};
    }
};

// Placement of a point X of the molecule's frame: Centre + fractional(M X).
inline Vec3d placed(const Monoclinic& cell, const Mat3d& m, const Vec3<float>& centre, const Vec3d& x) {
    const Vec3d f = cell.to_fractional(times(m, x));
    return {centre[0] + f[0], centre[1] + f[1], centre[2] + f[2]};
}

// Orientation matrices of the two conventions, composed here from axis rotations: polar
// angles Rz(phi) Ry(theta) Rz(chi); Euler angles Rz(alpha) Rx(-beta) Rz(gamma).
inline Mat3d polar_rotation(double phi, double theta, double chi) {
    return product(rz(phi), product(ry(theta), rz(chi)));
}
inline Mat3d euler_rotation(double alpha, double beta, double gamma) {
    return product(rz(alpha), product(rx(-beta), rz(gamma)));
}

}  // namespace round_trip
