// Conversions of molecules to Cartesian and Z-matrix coordinates, and the Z-matrix entry of one atom.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "library/crystal/unit_cell_type.hpp"
#include "library/molecules/molecule_chained.hpp"
#include "library/molecules/molecule_conversions.hpp"
#include "library/molecules/molecule_orientation.hpp"
#include "tests/molecules/molecule_conversions_support.hpp"

namespace {

using namespace LTMD_Molecules;
using namespace molecule_tests;

using Conversions = Molecule_Conversion_Test;

// The Z-matrix of a molecule rebuilt in double precision from its rows: atom 1 at the origin,
// atom 2 on +x, atom 3 in the xy plane with y > 0, later atoms by the natural extension
// reference frame. The torsion of the rows has the opposite sign of the IUPAC torsion.
std::vector<D3> rebuild_zmatrix(const Molecule_Record& z) {
    // x[0] and x[1] are written without a check, so the record must hold at least two atoms; the
    // row for atom 3 is read only when N_Atoms reaches 3.
    std::vector<D3> x(static_cast<std::size_t>(z.N_Atoms));
    const auto row = [&](std::size_t i) { return widen(z.Atom_Coordinates[i]); };
    x[0] = {0, 0, 0};
    x[1] = {row(1)[0], 0, 0};
    if (z.N_Atoms >= 3) {
        const D3 r = row(2);
        // The angle of row 3 sits at its bond partner. With partner atom 1 it opens from +x, so x
        // is r cos. With partner atom 2 it opens from the direction back to atom 1, which is -x,
        // so x is x1 - r cos. For x1 = 1, distance 1.4142 and angle 45 this gives 1 - 1 = 0 and y
        // = 1, the point (0, 1, 0).
        const double c = std::cos(r[1] * rad), s = std::sin(r[1] * rad);
        x[2] = z.Atom_Connectivity[2][0] == 1 ? D3{r[0] * c, r[0] * s, 0} : D3{x[1][0] - r[0] * c, r[0] * s, 0};
    }
    // Rows are rebuilt in order because each new position is computed from positions already in x.
    // That holds only if the references point to earlier atoms, and they are numbered from 1,
    // hence the - 1.
    for (std::size_t i = 3; i < x.size(); ++i) {
        const D3 r = row(i);
        const D3 a = x[std::size_t(z.Atom_Connectivity[i][0] - 1)], b = x[std::size_t(z.Atom_Connectivity[i][1] - 1)],
                 c = x[std::size_t(z.Atom_Connectivity[i][2] - 1)];
        // A row's torsion t is minus the IUPAC torsion of i-a-b-c (checked against the IUPAC
        // formula where the rows are tested): positive t puts atom i on the side of ab x bc.
        const double t = r[2] * rad, th = r[1] * rad;
        // The frame stands on a: e1 points from a to b, n is the normal of the plane a-b-c, and m
        // = n x e1 is the part of bc at right angles to e1, so it points to the side of c. A
        // torsion of 0 therefore puts the atom on the same side as c. Both divisions by a norm
        // need a, b and c to be distinct and not collinear.
        const D3 ab = sub(b, a), bc = sub(c, b);
        const D3 e1 = {ab[0] / norm(ab), ab[1] / norm(ab), ab[2] / norm(ab)};
        D3 n = cross(ab, bc);
        n = {n[0] / norm(n), n[1] / norm(n), n[2] / norm(n)};
        const D3 m = cross(n, e1);
        // Split of the bond vector: u along a -> b, v towards the side of c, w out of the plane.
        // For a = (0,0,0), b = (1,0,0), c = (1,1,0) and the row 1.5, 90, 0 we get u = 0, v = 1.5,
        // w = 0, so the atom lands on (0, 1.5, 0). With torsion 90 it lands on (0, 0, 1.5).
        const double u = r[0] * std::cos(th), v = r[0] * std::sin(th) * std::cos(t), w = r[0] * std::sin(th) * std::sin(t);
        for (int k = 0; k < 3; ++k) x[i][std::size_t(k)] = a[std::size_t(k)] + u * e1[std::size_t(k)] + v * m[std::size_t(k)] + w * n[std::size_t(k)];
    }
    return x;
}

// The result follows the atom order of m, not that of ref, so index i means the same atom as row i
// of the record even after a renumbering. A label absent from ref adds nothing and shifts the
// later entries, which is why the caller compares the sizes before it uses an index.
std::vector<D3> positions_by_label(const Molecule_Record& m, const std::vector<Atom>& ref) {
    std::vector<D3> r;
    for (const auto& label : m.Atom_Label)
        for (const auto& a : ref)
            if (label == a.label) r.push_back(a.x);
    return r;
}

// ---------------------------------------------------------------- spherical to Cartesian

TEST_F(Conversions, spherical_to_cartesian_follows_the_polar_formulas) {
    struct Case {
        D3 s;
    };
    // Each triple is radius, polar angle, azimuth. Besides plain points there are a zero radius, a
    // polar angle of 0, an azimuth beyond a full turn (400) and a negative radius, which must go
    // through the formulas as it stands: -1 at 30 degrees gives z = -0.866.
    const Case cases[] = {{{0.0, 37.0, 112.0}}, {{1.5, 0.0, 45.0}}, {{2.0, 90.0, 0.0}}, {{1.2, 63.5, -150.0}},
                          {{-1.0, 30.0, 400.0}}, {{3.1, 179.0, 271.0}}};
    std::vector<Atom> atoms;
    // The atoms share one label, so the results below are matched by index; this relies on the
    // conversion keeping the atom order.
    for (const auto& c : cases) atoms.push_back({"X", "C", c.s});
    Molecule_Record m = make_molecule(atoms, "S");
    Spherical_to_Cartesian(m);
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    EXPECT_EQ(m.Coordinate_Type, "C");
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        const D3 s = atoms[i].x;
        const D3 x{s[0] * std::sin(s[1] * rad) * std::cos(s[2] * rad), s[0] * std::sin(s[1] * rad) * std::sin(s[2] * rad),
                   s[0] * std::cos(s[1] * rad)};
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.Atom_Coordinates[i][std::size_t(k)], x[std::size_t(k)], 2e-6) << i;
    }
    // Compared exactly, not within 2e-6: sin 0 is 0 and cos 0 is 1, so nothing has to be rounded.
    EXPECT_EQ(m.Atom_Coordinates[1][2], 1.5f);  // theta 0: z = r exactly
    EXPECT_EQ(m.Atom_Coordinates[1][0], 0.0f);
}

TEST_F(Conversions, spherical_to_cartesian_into_an_output_leaves_the_input) {
    const Molecule_Record input = make_molecule({{"A", "C", {1.0, 45.0, 30.0}}, {"B", "O", {2.0, 90.0, 90.0}}}, "S");
    // The output starts with one atom of other content, while the input has two. The comparison
    // with the in-place result then fails if the output keeps its old size or any old field.
    Molecule_Record m = input, out = make_molecule({{"old", "C", {1, 2, 3}}});
    Spherical_to_Cartesian(m, &out);
    EXPECT_EQ(m, input);
    Molecule_Record in_place = input;
    Spherical_to_Cartesian(in_place);
    EXPECT_EQ(out, in_place);
    EXPECT_EQ(out.Atom_Label[1], "B");
    EXPECT_EQ(out.Name, input.Name);
}

TEST_F(Conversions, spherical_to_cartesian_refusals_leave_the_input_and_empty_the_output) {
    // The type letter is compared with its case, so "s" is refused although the atom itself would
    // convert.
    Molecule_Record lower = make_molecule({{"A", "C", {1.0, 45.0, 30.0}}}, "s");
    Molecule_Record none;
    none.Coordinate_Type = "S";
    struct Case {
        Molecule_Record* m;
        const char* message;
    } cases[] = {{&lower, "Error in Spherical_to_Cartesian: the input molecule is not in Spherical coordinates"},
                 {&none, "Error in Spherical_to_Cartesian: No atoms are defined"}};
    for (const auto& c : cases) {
        Clear_Molecule_Error();
        const Molecule_Record before = *c.m;
        // Filled beforehand, so that an emptied output can be told from one that was never
        // touched.
        Molecule_Record out = make_molecule({{"old", "C", {1, 2, 3}}});
        Spherical_to_Cartesian(*c.m, &out);
        EXPECT_TRUE(Molecule_Error);
        EXPECT_EQ(Molecule_Error_Message, c.message);
        EXPECT_EQ(*c.m, before);
        EXPECT_EQ(out, Molecule_Record{});
    }
    // The same record as input and output is emptied first and then refused.
    Molecule_Record same = make_molecule({{"A", "C", {1.0, 45.0, 30.0}}}, "S");
    Clear_Molecule_Error();
    Spherical_to_Cartesian(same, &same);
    // Emptying the shared record also takes away its "S", so the coordinate type message is
    // expected here and not the one about missing atoms: the type is tested first.
    EXPECT_EQ(Molecule_Error_Message, cases[0].message);
    // A flag left from before stays: conversions never clear it.
    Molecule_Record ok = make_molecule({{"A", "C", {1.0, 45.0, 30.0}}}, "S");
    // The flag is still set from the refusal just above. A Clear_Molecule_Error between the two
    // calls would make the next expectation fail.
    Spherical_to_Cartesian(ok);
    EXPECT_TRUE(Molecule_Error);
    EXPECT_EQ(ok.Coordinate_Type, "C");
}

// ---------------------------------------------------------------- Z-matrix entries

TEST_F(Conversions, zmatrix_entry_places_the_atom_by_the_reference_frame) {
    // p1 is the bond partner, p2 fixes the bond angle and p3 the torsion. With these points the
    // frame axes are x, y and z themselves: angle 90 with torsion 0 gives +y, the side of p3, and
    // torsion 90 gives +z. At an angle of 180 the sine is zero and the torsion has no effect, so
    // 37 and -120 both give (-1.5, 0, 0).
    const Vec3<float> p1{0, 0, 0}, p2{1, 0, 0}, p3{1, 1, 0};
    struct Case {
        Vec3<float> entry;
        D3 expected;
    } cases[] = {{{1.5f, 90.0f, 0.0f}, {0, 1.5, 0}},
                 {{1.5f, 90.0f, 90.0f}, {0, 0, 1.5}},
                 {{1.5f, 90.0f, -90.0f}, {0, 0, -1.5}},
                 {{1.5f, 180.0f, 37.0f}, {-1.5, 0, 0}},
                 {{1.5f, 180.0f, -120.0f}, {-1.5, 0, 0}}};
    for (const auto& c : cases) {
        // The start value matches no expected point, so a call that returned true without writing
        // x would be noticed.
        Vec3<float> x{9, 9, 9};
        EXPECT_TRUE(Zmatrix_Entry_to_Cartesian(c.entry, x, p1, p2, p3));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[std::size_t(k)], c.expected[std::size_t(k)], 1e-6);
    }
    EXPECT_FALSE(Molecule_Error);
}

TEST_F(Conversions, zmatrix_entry_round_trip_and_torsion_range) {
    const Vec3<float> p1{0.3f, -0.2f, 0.9f}, p2{1.6f, 0.4f, 1.1f}, p3{2.1f, 1.7f, 0.2f};
    // The angles stay clear of 0 and 180, where the atom would lie on the line p1-p2 and its
    // torsion could not be read back.
    for (const float theta : {5.0f, 60.0f, 109.47f, 150.0f, 175.0f})
        for (const float tau : {-179.5f, -120.0f, -60.0f, 0.0f, 0.5f, 65.0f, 179.0f, 180.0f}) {
            Vec3<float> x{}, back{};
            ASSERT_TRUE(Zmatrix_Entry_to_Cartesian({1.43f, theta, tau}, x, p1, p2, p3));
            ASSERT_TRUE(Cartesian_to_Zmatrix_Entry(back, x, p1, p2, p3));
            EXPECT_NEAR(back[0], 1.43f, 1e-5);
            EXPECT_NEAR(back[1], theta, 0.02);
            // The torsion is compared through angle_gap because equal directions can have values a
            // full turn apart: -179.99 read back for 180 differs by -359.99, which is reduced to
            // 0.01.
            EXPECT_NEAR(angle_gap(back[2], tau), 0.0, 0.05) << theta << " " << tau;
            // Independent: bond length, angle and (opposite-signed IUPAC) torsion in double.
            const D3 xd = widen(x);
            // These checks measure the placed point itself in double precision, so they show which
            // of the two functions is off when the round trip fails. They also allow tighter angle
            // limits, 1e-3 instead of the 0.02 and 0.05 given to the values read back in single
            // precision.
            EXPECT_NEAR(distance(xd, widen(p1)), 1.43, 1e-5);
            EXPECT_NEAR(bond_angle(xd, widen(p1), widen(p2)), theta, 1e-3);
            EXPECT_NEAR(angle_gap(-iupac_torsion(xd, widen(p1), widen(p2), widen(p3)), tau), 0.0, 1e-3);
        }
    // The torsion of an exactly trans arrangement is +180, never -180; the documented sign.
    Vec3<float> e{};
    // Seen along the axis from the origin to (0,0,1), the atom lies towards +x and the last
    // reference towards -x, so they are exactly opposite. The result is compared with equality, so
    // -180 would fail although it is the same direction.
    Cartesian_to_Zmatrix_Entry(e, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {-1, 0, 1});
    EXPECT_EQ(e[2], 180.0f);
    // Now the last reference lies towards +y. In iupac_torsion the normals are (0,1,0) and
    // (-1,0,0), their cross product points along the axis, and the angle is +90; the entry carries
    // the opposite sign, hence -90.
    Cartesian_to_Zmatrix_Entry(e, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1});
    EXPECT_NEAR(e[2], -90.0f, 1e-4);
    EXPECT_FALSE(Molecule_Error);
}

// Near torsions of 0 and 180 degrees the atom's distance from the plane of its references is
// d sin(angle) |sin(torsion)|, computed here in double precision; a square root of a
// difference of nearly equal cosines would put it up to 1e-4 of the bond off the plane.
TEST_F(Conversions, zmatrix_entry_keeps_the_atom_in_its_plane_near_0_and_180) {
    // The references lie in the plane z = 0, so |x[2]| is directly the distance of the atom from
    // their plane.
    const Vec3<float> p1{0, 0, 0}, p2{1, 0, 0}, p3{1, 1, 0};
    for (const float theta : {60.0f, 109.47f, 120.0f})
        for (const float tau : {0.0f, 0.01f, -0.05f, 0.3f, 179.7f, 179.99f, -179.95f, 180.0f}) {
            Vec3<float> x{};
            ASSERT_TRUE(Zmatrix_Entry_to_Cartesian({1.5f, theta, tau}, x, p1, p2, p3));
            // For angle 60 and torsion 0.3 this is 1.5 * 0.8660 * 0.005236 = 0.0068. Even at
            // torsion 0.01 the distance is about 2.3e-4, a thousand times the tolerance below, so
            // a small torsion flattened to 0 would be caught.
            const double expected = 1.5 * std::sin(theta * rad) * std::sin(tau * rad);
            EXPECT_NEAR(std::fabs(x[2]), std::fabs(expected), 2e-7) << theta << " " << tau;
        }
}

TEST_F(Conversions, zmatrix_entries_refuse_degenerate_references) {
    // o, a and b lie on the x axis and c lies off it, so every degenerate triple below can be made
    // from these four points.
    const Vec3<float> o{0, 0, 0}, a{1, 0, 0}, b{2, 0, 0}, c{1, 1, 0};
    struct Place {
        Vec3<float> p1, p2, p3;
        const char* message;
    } places[] = {{o, o, c, "Error in Zmatrix_Entry_to_Cartesian: two reference atoms coincide"},
                  {o, a, a, "Error in Zmatrix_Entry_to_Cartesian: two reference atoms coincide"},
                  {o, a, b, "Error in Zmatrix_Entry_to_Cartesian: the three reference atoms are collinear"},
                  {o, a, o, "Error in Zmatrix_Entry_to_Cartesian: the three reference atoms are collinear"}};
    // The last case puts p3 on p1. Neither neighbouring pair, p1-p2 or p2-p3, coincides there, so
    // it is expected to be reported as collinear and not as coinciding atoms.
    for (const auto& p : places) {
        Clear_Molecule_Error();
        // A refusal must not write the result, not even in part, so x has to come back with
        // exactly these values.
        Vec3<float> x{7, 8, 9};
        EXPECT_FALSE(Zmatrix_Entry_to_Cartesian({1.5f, 100.0f, 30.0f}, x, p.p1, p.p2, p.p3));
        EXPECT_EQ(Molecule_Error_Message, p.message);
        EXPECT_EQ(x, (Vec3<float>{7, 8, 9}));
        EXPECT_TRUE(std::isfinite(x[0]));
    }
    struct Entry {
        Vec3<float> pi, pj, pk, pl;
        const char* message;
    } entries[] = {{o, o, a, c, "Error in Cartesian_to_Zmatrix_Entry: the atom lies on its bond partner"},
                   {c, o, o, a, "Error in Cartesian_to_Zmatrix_Entry: two reference atoms coincide"},
                   {c, o, a, a, "Error in Cartesian_to_Zmatrix_Entry: two reference atoms coincide"},
                   {c, o, a, b, "Error in Cartesian_to_Zmatrix_Entry: the three reference atoms are collinear"}};
    // In each entry pi is the atom to describe and pj, pk, pl are its references. An atom on its
    // own bond partner has a message of its own, apart from two references that coincide.
    for (const auto& e : entries) {
        Clear_Molecule_Error();
        Vec3<float> z{7, 8, 9};
        EXPECT_FALSE(Cartesian_to_Zmatrix_Entry(z, e.pi, e.pj, e.pk, e.pl));
        EXPECT_EQ(Molecule_Error_Message, e.message);
        EXPECT_EQ(z, (Vec3<float>{7, 8, 9}));
    }
    // Near-trans torsions: within 0.001 of -180 reported as 180, beyond it kept (a single-precision
    // arc-cosine resolves no finer than a few hundredths of a degree there).
    Clear_Molecule_Error();
    // Near 180 neighbouring floats are about 0.000015 apart, so -179.9995 and the bound -179.999
    // remain distinct numbers. The first torsion lies 0.0005 from -180 and must come back as +180;
    // the second is 0.5 away and must keep its negative sign.
    for (const float tau : {-179.9995f, -179.5f}) {
        Vec3<float> x{}, z{};
        Zmatrix_Entry_to_Cartesian({1.5f, 100.0f, tau}, x, o, a, c);
        Cartesian_to_Zmatrix_Entry(z, x, o, a, c);
        if (tau < -179.999f) {
            EXPECT_EQ(z[2], 180.0f);
        } else {
            EXPECT_NEAR(z[2], -179.5f, 0.05);
        }
    }
}

// ---------------------------------------------------------------- Cartesian to Z-matrix

// Every row of a Z-matrix made from the reference atoms holds the distance, bond angle and torsion
// that double-precision formulas give on the original positions, and the Z-matrix rebuilt keeps
// every interatomic distance.
void expect_zmatrix_of(const Molecule_Record& z, const std::vector<Atom>& ref) {
    // A failed ASSERT leaves this helper only; the calling test goes on with its next statement.
    ASSERT_EQ(z.Coordinate_Type, "Z");
    // The conversion may renumber the atoms, and its references count in the new order. Taking the
    // original positions in that same order lets one index serve rows, references and positions.
    const std::vector<D3> x = positions_by_label(z, ref);
    ASSERT_EQ(x.size(), ref.size());
    for (std::size_t i = 1; i < x.size(); ++i) {
        const auto& r = z.Atom_Connectivity[i];
        const auto& c = z.Atom_Coordinates[i];
        // Atom 2 has one reference, atom 3 two and later atoms three, which is min(i, 3). A
        // reference counts from 1 and must name an earlier atom, so i = 4, the fifth atom, may
        // name 1 to 4.
        for (std::size_t k = 0; k < std::min<std::size_t>(i, 3); ++k) {
            EXPECT_TRUE(r[k] >= 1 && r[k] <= int(i)) << i;
        }
        const D3 a = x[std::size_t(r[0] - 1)];
        EXPECT_NEAR(c[0], distance(x[i], a), 1e-5) << z.Atom_Label[i];
        if (i >= 2) {
            EXPECT_NEAR(c[1], bond_angle(x[i], a, x[std::size_t(r[1] - 1)]), 0.02) << z.Atom_Label[i];
        }
        if (i >= 3) {
            // The sign matters here: a mirror image has the same distances and bond angles, so the
            // torsion is the one value in this helper that tells the two hands apart.
            EXPECT_NEAR(angle_gap(-c[2], iupac_torsion(x[i], a, x[std::size_t(r[1] - 1)], x[std::size_t(r[2] - 1)])),
                        0.0, 0.05)
                << z.Atom_Label[i];
        }
    }
    // The rebuilt atoms live in a frame with atom 1 at the origin, so their positions cannot be
    // compared with the originals. Distances do not depend on the frame.
    const std::vector<D3> back = rebuild_zmatrix(z);
    for (std::size_t i = 0; i < x.size(); ++i)
        for (std::size_t j = i + 1; j < x.size(); ++j)
            EXPECT_NEAR(distance(back[i], back[j]), distance(x[i], x[j]), 1e-4) << z.Atom_Label[i] << "-" << z.Atom_Label[j];
}

TEST_F(Conversions, cartesian_to_zmatrix_keeps_the_shape_of_each_molecule) {
    // The shapes stress different things: an open chain, atoms that all share one centre, and a
    // closed ring. No connectivity is supplied, so the conversion has to find the references
    // itself and mark them as set.
    for (const auto& atoms : {chain_atoms(), tetrahedral_atoms(), ring_atoms()}) {
        Molecule_Record m = make_molecule(atoms);
        const Molecule_Record input = m;
        Molecule_Record z;
        Cartesian_to_Zmatrix(m, &z);
        ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
        EXPECT_EQ(m, input);  // with an output molecule the input stays as it was
        EXPECT_TRUE(z.Connectivity_Set);
        expect_zmatrix_of(z, atoms);
        // The in-place call must give the same record in every field as the call with an output,
        // any new atom order included. It comes last because it overwrites m.
        Cartesian_to_Zmatrix(m);
        EXPECT_EQ(m, z);
    }
}

// Ethanol turned by an arbitrary rotation and moved off the origin; H1-C1-C2-O1 is exactly
// trans as built. Its Z-matrix torsions match the double-precision ones (opposite to the IUPAC
// sign) to single precision, 180 included, and the way back to Cartesian coordinates keeps
// every interatomic distance, bonded or not.
TEST_F(Conversions, cartesian_to_zmatrix_keeps_trans_torsions_and_every_distance) {
    const std::vector<Atom> atoms = {
        {"C1", "C", {1.300000, -2.100000, 0.700000}}, {"C2", "C", {1.748231, -1.044035, 1.697210}},
        {"O1", "O", {0.619512, -0.522729, 2.429899}}, {"H1", "H", {2.169755, -2.477513, 0.160084}},
        {"H2", "H", {0.820718, -2.917634, 1.232507}}, {"H3", "H", {0.600522, -1.656381, -0.004083}},
        {"H4", "H", {2.450657, -1.480707, 2.407854}}, {"H5", "H", {2.230462, -0.219454, 1.171263}},
        {"H6", "H", {0.921555, 0.141722, 3.053818}}};
    Molecule_Record m = make_molecule(atoms), z;
    Cartesian_to_Zmatrix(m, &z);
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    std::vector<D3> x;  // the input positions in the Z-matrix's atom order
    for (const auto& label : z.Atom_Label)
        for (const auto& a : atoms)
            if (label == a.label) x.push_back(a.x);
    ASSERT_EQ(x.size(), atoms.size());
    // Index 3 is the first row that has a torsion; the rows before it lack a third reference.
    for (std::size_t i = 3; i < x.size(); ++i) {
        const Vec3<int> r = z.Atom_Connectivity[i];
        const D3 &b = x[std::size_t(r[0] - 1)], &c = x[std::size_t(r[1] - 1)], &d = x[std::size_t(r[2] - 1)];
        EXPECT_NEAR(z.Atom_Coordinates[i][1], bond_angle(x[i], b, c), 1e-3) << z.Atom_Label[i];
        EXPECT_NEAR(angle_gap(z.Atom_Coordinates[i][2], -iupac_torsion(x[i], b, c, d)), 0.0, 1e-3) << z.Atom_Label[i];
    }
    // Pins down that row 4 is H1, so that the exact comparison in the next line really looks at
    // the trans torsion H1-C1-C2-O1. That one must be +180 to the last bit.
    EXPECT_EQ(z.Atom_Label[3], "H1");
    EXPECT_EQ(z.Atom_Coordinates[3][2], 180.0f);

    // Converts in place. The comparison with x by index still holds only because this direction
    // keeps the atom order of the Z-matrix.
    Zmatrix_to_Cartesian(z);
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    for (std::size_t i = 0; i < x.size(); ++i)
        for (std::size_t j = i + 1; j < x.size(); ++j)
            EXPECT_NEAR(distance(widen(z.Atom_Coordinates[i]), widen(z.Atom_Coordinates[j])), distance(x[i], x[j]), 1e-5)
                << z.Atom_Label[i] << "-" << z.Atom_Label[j];
}

TEST_F(Conversions, cartesian_to_zmatrix_first_three_rows) {
    struct Case {
        int n1_of_3;
        Vec3<float> row3;
        Vec3<int> refs3;
    } cases[] = {{1, {1.0f, 90.0f, 0.0f}, {1, 2, 0}}, {2, {1.4142135f, 45.0f, 0.0f}, {2, 1, 0}}};
    for (const auto& c : cases) {
        Molecule_Record m = make_molecule({{"A", "C", {0, 0, 0}}, {"B", "C", {1, 0, 0}}, {"C", "C", {0, 1, 0}}});
        m.Connectivity_Set = true;
        // The given connectivity must be used and returned as it is, since Connectivity_Set is
        // true. 3 - n is the other of the atoms 1 and 2: 3 - 1 = 2 and 3 - 2 = 1.
        m.Atom_Connectivity = {{0, 0, 0}, {1, 0, 0}, {c.n1_of_3, 3 - c.n1_of_3, 0}};
        Cartesian_to_Zmatrix(m);
        ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
        EXPECT_EQ(m.Atom_Coordinates[0], (Vec3<float>{0, 0, 0}));
        EXPECT_EQ(m.Atom_Coordinates[1], (Vec3<float>{1, 0, 0}));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.Atom_Coordinates[2][std::size_t(k)], c.row3[std::size_t(k)], 1e-5);
        EXPECT_EQ(m.Atom_Connectivity[2], c.refs3);
    }
}

TEST_F(Conversions, cartesian_to_zmatrix_places_the_new_frame_in_a_monoclinic_crystal) {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({7.3f, 9.1f, 11.4f}, {90.0f, 103.7f, 90.0f}, cell);
    const std::vector<Atom> atoms = chain_atoms();
    for (const char* angle_type : {"P", "E"}) {
        Molecule_Record m = make_molecule(atoms);
        // The placement is given by angles and centre without a stored matrix, so the conversion
        // has to work out the matrix itself before it can combine it with the new frame.
        m.In_Crystal = true;
        m.Angle_Type = angle_type;
        m.Orientation = {31.0f, 57.0f, -112.0f};
        m.Centre = {0.21f, 0.37f, 0.64f};
        const Molecule_Record input = m;
        Molecule_Record z;
        Cartesian_to_Zmatrix(m, &z, cell);
        ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
        EXPECT_TRUE(z.Orientation_Matrix_Set);
        EXPECT_EQ(z.Angle_Type, angle_type);
        // Independent placement of the original atoms: Rz Ry Rz of the angles (Euler: alpha + 90,
        // gamma - 90), then to fractional through the inverse of the cell's orthogonalisation.
        const bool euler = std::string(angle_type) == "E";
        // For "E" the three angles become 121, 57 and -202; for "P" they are used as they stand.
        const auto rot = rz_ry_rz(31.0 + (euler ? 90.0 : 0.0), 57.0, -112.0 - (euler ? 90.0 : 0.0));
        const auto to_fractional = [&](const D3& cart) {
            D3 f{};
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 3; ++k) f[std::size_t(i)] += cell.Orth_Cr_cel[std::size_t(i)][std::size_t(k)] * cart[std::size_t(k)];
            return f;
        };
        // The Z-matrix, rebuilt in its own frame and placed with the new centre and matrix,
        // lands where the original molecule lay.
        const std::vector<D3> local = rebuild_zmatrix(z);
        for (std::size_t i = 0; i < local.size(); ++i) {
            const Atom* a = nullptr;
            for (const auto& r : atoms)
                if (z.Atom_Label[i] == r.label) a = &r;
            ASSERT_NE(a, nullptr);
            const D3 want = to_fractional(rotate(rot, a->x));
            D3 placed{};
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k) placed[std::size_t(r)] += double(z.Orientation_Matrix[std::size_t(r)][std::size_t(k)]) * local[i][std::size_t(k)];
            const D3 got = to_fractional(placed);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(z.Centre[std::size_t(k)] + got[std::size_t(k)], input.Centre[std::size_t(k)] + want[std::size_t(k)], 2e-5)
                    << angle_type << " " << z.Atom_Label[i];
        }
        // The stored angles, read in the molecule's own convention, give the new matrix back
        // (Euler angles labelled E, not polar ones).
        Mat3<float> from_angles{};
        // Matrices are compared and not angles, because different angle triples can describe the
        // same rotation.
        Orientation_Matrix_From_Angles(z.Angle_Type, z.Orientation[0], z.Orientation[1], z.Orientation[2], from_angles);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(from_angles[std::size_t(i)][std::size_t(j)], z.Orientation_Matrix[std::size_t(i)][std::size_t(j)], 2e-5);
    }
}

TEST_F(Conversions, cartesian_to_zmatrix_without_a_cell_needs_atom_one_at_the_origin) {
    // Builds a molecule placed in a crystal by a stored identity matrix, so that the matrix after
    // the conversion is the rotation of the new frame alone. x1 shifts atom 1 along x and so sets
    // its distance from the origin.
    const auto molecule = [](float x1, Vec3<float> second, Vec3<float> third) {
        Molecule_Record m = make_molecule({{"A", "C", {x1, 0, 0}}, {"B", "C", {1, 0, 0}}, {"C", "C", {0, 1, 0}}});
        m.Atom_Coordinates[1] = second;
        m.Atom_Coordinates[2] = third;
        m.In_Crystal = true;
        m.Orientation_Matrix_Set = true;
        m.Orientation_Matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
        m.Centre = {0.1f, 0.2f, 0.3f};
        return m;
    };
    // Atom 2 lies on +y and atom 3 on -x. The new x axis is therefore the old y, the new y axis
    // the old -x, and z is unchanged: a turn by 90 degrees about z.
    Molecule_Record ok = molecule(0.0f, {0, 1, 0}, {-1, 0, 0});
    Cartesian_to_Zmatrix(ok);
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    EXPECT_NEAR(ok.Orientation[0], 0.0f, 1e-4);
    EXPECT_NEAR(ok.Orientation[1], 0.0f, 1e-4);
    // With the middle angle at 0 the first and third angles turn about the same axis and only
    // their sum is fixed. The whole 90 degrees is expected in the third angle, with the first at
    // 0.
    EXPECT_NEAR(ok.Orientation[2], 90.0f, 1e-3);
    EXPECT_NEAR(ok.Orientation_Matrix[1][0], 1.0f, 1e-6);  // rotation by 90 degrees about z
    EXPECT_NEAR(ok.Orientation_Matrix[0][1], -1.0f, 1e-6);
    EXPECT_EQ(ok.Centre, (Vec3<float>{0.1f, 0.2f, 0.3f}));

    // The two distances enclose the limit for "at the origin": 0.002 must still pass and 0.004
    // must be refused when no cell is given.
    Molecule_Record near = molecule(0.002f, {1, 0, 0}, {0, 1, 0});
    Cartesian_to_Zmatrix(near);
    EXPECT_FALSE(Molecule_Error);
    Molecule_Record far = molecule(0.004f, {1, 0, 0}, {0, 1, 0});
    const Molecule_Record before = far;
    Cartesian_to_Zmatrix(far);
    EXPECT_EQ(Molecule_Error_Message,
              "Error in Cartesian_to_Zmatrix: First atom not at the origin => a cell has to be provided");
    EXPECT_EQ(far, before);
    // Not placed in a crystal: the orientation passes through untouched and atom 1 may lie anywhere.
    Clear_Molecule_Error();
    Molecule_Record free = molecule(0.5f, {1.7f, 0.2f, 0}, {0, 1, 0.3f});
    free.In_Crystal = false;
    free.Orientation = {1, 2, 3};
    Cartesian_to_Zmatrix(free);
    EXPECT_FALSE(Molecule_Error) << Molecule_Error_Message;
    EXPECT_EQ(free.Orientation, (Vec3<float>{1, 2, 3}));
    EXPECT_EQ(free.Centre, (Vec3<float>{0.1f, 0.2f, 0.3f}));
}

TEST_F(Conversions, cartesian_to_zmatrix_refusals_leave_the_input_unchanged) {
    // A valid explicit connectivity in which each row names earlier atoms. Because it is set, no
    // search replaces it, and each case below can spoil one thing and reach exactly the check it
    // is meant for.
    const auto base = [] {
        Molecule_Record m = make_molecule(chain_atoms());
        m.Connectivity_Set = true;
        m.Atom_Connectivity = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {4, 3, 2},
                               {1, 2, 3}, {1, 2, 3}, {5, 4, 3}, {5, 4, 3}};
        return m;
    };
    struct Case {
        const char* what;
        std::function<void(Molecule_Record&)> change;
        const char* message;
    };
    const std::string who = "Error in Cartesian_to_Zmatrix: ";
    // The molecule has nine atoms, so reference 12 does not exist, and 6 in the row of atom 4
    // names a later atom. The large coordinates are finite floats themselves, but 2e23 squared is
    // 4e46, above the largest float of about 3.4e38, so a distance computed in single precision
    // would overflow.
    const Case cases[] = {
        {"lower case", [](Molecule_Record& m) { m.Coordinate_Type = "c"; }, "the input molecule is not in Cartesian coordinates"},
        {"no atoms", [](Molecule_Record& m) { Reset_Molecule_Arrays(m); m.Coordinate_Type = "C"; }, "Not atoms are defined"},
        {"two atoms", [](Molecule_Record& m) { m = make_molecule({{"A", "C", {0, 0, 0}}, {"B", "C", {1, 0, 0}}}); },
         "You need at least three atoms"},
        {"zero reference", [](Molecule_Record& m) { m.Atom_Connectivity[4] = {4, 0, 2}; }, "the connectivity is wrong for atom: C5"},
        {"reference beyond the atoms", [](Molecule_Record& m) { m.Atom_Connectivity[4] = {4, 3, 12}; },
         "the connectivity is wrong for atom: C5"},
        {"later reference", [](Molecule_Record& m) { m.Atom_Connectivity[3] = {3, 2, 6}; }, "the connectivity is wrong for atom: C4"},
        {"atom 2 on atom 1", [](Molecule_Record& m) { m.Atom_Coordinates[1] = m.Atom_Coordinates[0]; }, "zero bond length for atom: C2"},
        {"atom on its partner", [](Molecule_Record& m) { m.Atom_Coordinates[6] = m.Atom_Coordinates[0]; }, "zero bond length for atom: H2"},
        {"repeated reference", [](Molecule_Record& m) { m.Atom_Connectivity[4] = {4, 3, 3}; },
         "the reference atoms coincide or are collinear for atom: C5"},
        {"collinear references", [](Molecule_Record& m) {
             const auto& a = m.Atom_Coordinates[0];
             const auto& b = m.Atom_Coordinates[1];
             // 2b - a continues the line from atom 1 through atom 2 by the same step, so atoms 1,
             // 2 and 3 are collinear. Atom 4 takes all three as references and is therefore the
             // one named.
             m.Atom_Coordinates[2] = {2 * b[0] - a[0], 2 * b[1] - a[1], 2 * b[2] - a[2]};
         }, "the reference atoms coincide or are collinear for atom: C4"},
        {"coordinates beyond single precision", [](Molecule_Record& m) { m.Atom_Coordinates[5] = {2e23f, 1e23f, -3e23f}; },
         "a coordinate is beyond the range of single precision"},
        {"collinear frame in a crystal", [](Molecule_Record& m) {
             const auto& a = m.Atom_Coordinates[0];
             const auto& b = m.Atom_Coordinates[1];
             m.Atom_Coordinates[2] = {2 * b[0] - a[0], 2 * b[1] - a[1], 2 * b[2] - a[2]};
             // The same geometry as in the earlier collinear case, but placed in a crystal. The
             // different message shows that the frame of atoms 1 to 3 is checked before the
             // references of atom 4.
             m.In_Crystal = true;
         }, "atoms 1, 2 and 3 are collinear, the orientation is undefined"},
    };
    for (const auto& c : cases) {
        Molecule_Record m = base();
        c.change(m);
        const Molecule_Record before = m;
        // The second pass uses the same m again; this is valid because the first pass, in place,
        // is checked to leave it unchanged.
        for (const bool with_output : {false, true}) {
            Clear_Molecule_Error();
            Molecule_Record out = make_molecule({{"old", "C", {1, 2, 3}}});
            LTMD_Unit_Cell::Cell_Type cell;
            // Atom 1 of the chain lies away from the origin. With a cell passed in, the crystal
            // case cannot be refused for lack of one.
            LTMD_Unit_Cell::SET_CRYSTAL_CELL({5, 6, 7}, {90, 90, 90}, cell);
            Cartesian_to_Zmatrix(m, with_output ? &out : nullptr, cell);
            EXPECT_TRUE(Molecule_Error) << c.what;
            EXPECT_EQ(Molecule_Error_Message, who + c.message) << c.what;
            EXPECT_EQ(m, before) << c.what;
            if (with_output) {
                EXPECT_EQ(out, Molecule_Record{}) << c.what;
            }
            for (const auto& p : m.Atom_Coordinates) EXPECT_TRUE(std::isfinite(p[0] + p[1] + p[2]));
        }
    }
}

TEST_F(Conversions, cartesian_to_zmatrix_connectivity_search_and_an_earlier_flag) {
    // Atoms stored out of bond order: the search renumbers the copy, never the input.
    std::vector<Atom> atoms = chain_atoms();
    // Puts C5 in second place and C2 in fifth, so neighbours in the list are no longer neighbours
    // in the chain and atom 2 is not bonded to atom 1.
    std::swap(atoms[1], atoms[4]);
    Molecule_Record m = make_molecule(atoms);
    const Molecule_Record before = m;
    Molecule_Record z;
    Cartesian_to_Zmatrix(m, &z);
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    EXPECT_EQ(m, before);
    expect_zmatrix_of(z, atoms);
    // A flag left set by an earlier, unrelated failure is not the connectivity search's failure:
    // the molecule converts as with the flag clear, and the earlier message is still there.
    Set_Molecule_Error("earlier");
    Molecule_Record z_after_flag;
    Cartesian_to_Zmatrix(m, &z_after_flag);
    EXPECT_TRUE(Molecule_Error);
    EXPECT_EQ(Molecule_Error_Message, "earlier");
    EXPECT_EQ(z_after_flag, z);
    // The flag is still set here, so the in-place path is tested under the same condition; it must
    // also bring the renumbered atoms into m.
    Cartesian_to_Zmatrix(m);
    EXPECT_EQ(Molecule_Error_Message, "earlier");
    EXPECT_EQ(m, z);
}

// ---------------------------------------------------------------- spherical to Z-matrix

std::vector<Atom> to_spherical(std::vector<Atom> atoms) {
    // Inverse of the polar formulas, angles in degrees: (0, 1, 0) becomes (1, 90, 90). The new
    // triple is complete before it is assigned, so the old coordinates are still there for both
    // angles. The division needs r > 0, so no atom may lie at the origin.
    for (auto& a : atoms) {
        const double r = norm(a.x);
        a.x = {r, std::acos(a.x[2] / r) / rad, std::atan2(a.x[1], a.x[0]) / rad};
    }
    return atoms;
}

TEST_F(Conversions, spherical_to_zmatrix_is_the_two_steps_on_a_copy) {
    const std::vector<Atom> ring = ring_atoms();
    Molecule_Record s = make_molecule(to_spherical(ring), "S");
    const Molecule_Record input = s;
    Molecule_Record z;
    Spherical_to_ZMatrix(s, &z);
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    EXPECT_EQ(s, input);
    // Done by hand in two in-place calls and compared for equality without a tolerance, so the
    // combined function has to give exactly the values, atom order and flags of the separate
    // steps.
    Molecule_Record steps = input;
    Spherical_to_Cartesian(steps);
    Cartesian_to_Zmatrix(steps);
    EXPECT_EQ(z, steps);
    std::vector<Atom> ref = ring;  // the same atoms, Cartesian, as the spherical ones describe
    expect_zmatrix_of(z, ref);
    Spherical_to_ZMatrix(s);
    EXPECT_EQ(s, z);
}

TEST_F(Conversions, spherical_to_zmatrix_messages) {
    // Two atoms pass the step to Cartesian coordinates but are too few for a Z-matrix, so the
    // failure comes from the second step. Its own message about three atoms is replaced by the one
    // marked (II).
    Molecule_Record two = make_molecule({{"A", "C", {1, 30, 40}}, {"B", "C", {2, 60, 80}}}, "S");
    Molecule_Record lower = make_molecule({{"A", "C", {1, 30, 40}}}, "s");
    Molecule_Record none;
    none.Coordinate_Type = "S";
    Molecule_Record fine = make_molecule(to_spherical(tetrahedral_atoms()), "S");
    struct Case {
        Molecule_Record* m;
        bool earlier_flag;
        const char* message;
    } cases[] = {{&lower, false, "Error in Spherical_to_ZMatrix: the input molecule is not in Spherical coordinates"},
                 {&none, false, "Error in Spherical_to_ZMatrix: No atoms are defined"},
                 {&two, false, "Error in Spherical_to_Zmatrix: Intermediate procedure fail (II)!"},
                 // A flag left set earlier is not taken for a step's failure: the step that fails
                 // is named, and a sound molecule converts (next test).
                 {&two, true, "Error in Spherical_to_Zmatrix: Intermediate procedure fail (II)!"}};
    for (const auto& c : cases) {
        Clear_Molecule_Error();
        // Set after the clearing, so that "earlier" is the text present at the call. A real
        // failure must replace it, whereas the success tested further down must keep it.
        if (c.earlier_flag) Set_Molecule_Error("earlier");
        const Molecule_Record before = *c.m;
        Molecule_Record out = make_molecule({{"old", "C", {1, 2, 3}}});
        Spherical_to_ZMatrix(*c.m, &out);
        EXPECT_EQ(Molecule_Error_Message, c.message);
        EXPECT_EQ(*c.m, before);
        EXPECT_EQ(out, Molecule_Record{});
    }
}

TEST_F(Conversions, spherical_to_zmatrix_of_a_sound_molecule_ignores_a_flag_left_set_earlier) {
    Molecule_Record s = make_molecule(to_spherical(tetrahedral_atoms()), "S");
    Molecule_Record clear_run;
    // The reference result is made while the flag is clear, before the loop sets it, and both ways
    // of calling are compared with it.
    Spherical_to_ZMatrix(s, &clear_run);
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    for (const bool with_output : {true, false}) {
        Molecule_Record m = s;
        Molecule_Record out;
        Set_Molecule_Error("earlier");
        Spherical_to_ZMatrix(m, with_output ? &out : nullptr);
        EXPECT_TRUE(Molecule_Error);
        EXPECT_EQ(Molecule_Error_Message, "earlier");
        // Without an output molecule the result is in m itself.
        EXPECT_EQ(with_output ? out : m, clear_run);
    }
}

// ---------------------------------------------------------------- fractional to Cartesian

LTMD_Unit_Cell::Cell_Type monoclinic_cell() {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({7.3f, 9.1f, 11.4f}, {90.0f, 103.7f, 90.0f}, cell);
    return cell;
}

// Distance of two fractional points by the metric of a monoclinic cell (unique axis b), from the
// cell parameters alone.
double monoclinic_distance(const D3& f1, const D3& f2) {
    // These numbers repeat those of monoclinic_cell and must be changed together with them. Only
    // the angle between a and c differs from 90 degrees, so a single mixed term, 2ac cos(beta), is
    // left. A difference of (-0.1, 0.1, 0) gives sqrt(0.73^2 + 0.91^2) = 1.1666.
    const double a = 7.3, b = 9.1, c = 11.4, beta = 103.7 * rad;
    const D3 d = sub(f1, f2);
    return std::sqrt(a * a * d[0] * d[0] + b * b * d[1] * d[1] + c * c * d[2] * d[2] +
                     2 * a * c * std::cos(beta) * d[0] * d[2]);
}

TEST_F(Conversions, fractional_to_cartesian_undoes_the_placement_of_a_molecule) {
    const auto cell = monoclinic_cell();
    const std::vector<Atom> atoms = tetrahedral_atoms();
    for (const char* angle_type : {"P", "E"}) {
        const bool euler = std::string(angle_type) == "E";
        // For "E" the angles used are 42, 122 and -15.
        const auto rot = rz_ry_rz(-48.0 + (euler ? 90.0 : 0.0), 122.0, 75.0 - (euler ? 90.0 : 0.0));
        const D3 centre{0.13, 0.58, 0.91};
        std::vector<Atom> placed = atoms;
        for (auto& a : placed) {
            const D3 r = rotate(rot, a.x);
            D3 f = centre;
            for (int i = 0; i < 3; ++i)
                for (int k = 0; k < 3; ++k) f[std::size_t(i)] += cell.Orth_Cr_cel[std::size_t(i)][std::size_t(k)] * r[std::size_t(k)];
            a.x = f;
        }
        Molecule_Record m = make_molecule(placed, "F");
        m.In_Crystal = true;
        m.Angle_Type = angle_type;
        m.Orientation = {-48.0f, 122.0f, 75.0f};
        m.Centre = {0.13f, 0.58f, 0.91f};
        Set_Molecule_Error("earlier");
        Fractional_to_Cartesian(m, cell);
        EXPECT_TRUE(Molecule_Error);  // a placed molecule leaves the pair as it was
        Clear_Molecule_Error();
        EXPECT_EQ(m.Coordinate_Type, "C");
        EXPECT_TRUE(m.Orientation_Matrix_Set);
        // The molecule came with angles only, so the matrix stored by the conversion is checked
        // against the double-precision one.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(m.Orientation_Matrix[std::size_t(i)][std::size_t(j)], rot[std::size_t(i)][std::size_t(j)], 1e-6);
        for (std::size_t i = 0; i < atoms.size(); ++i)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.Atom_Coordinates[i][std::size_t(k)], atoms[i].x[std::size_t(k)], 1e-4) << angle_type;
    }
}

TEST_F(Conversions, fractional_to_cartesian_takes_a_stored_matrix_over_the_angles) {
    const auto cell = monoclinic_cell();
    Molecule_Record m = make_molecule({{"A", "C", {0.1, 0.2, 0.3}}, {"B", "C", {0.2, 0.1, 0.4}}}, "F");
    m.In_Crystal = true;
    m.Orientation = {10.0f, 20.0f, 30.0f};
    // The copy is taken before the matrix is stored in m, so it depends on its angles alone. Both
    // records then describe no rotation, one through zero angles and the other through an identity
    // matrix that must win over 10, 20, 30.
    Molecule_Record identity = m;
    identity.Orientation = {0.0f, 0.0f, 0.0f};
    m.Orientation_Matrix_Set = true;
    m.Orientation_Matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Molecule_Record out;
    // m is converted into a separate record because its fractional coordinates and centre are
    // needed again for the check at the end.
    Fractional_to_Cartesian(m, cell, &out);
    Fractional_to_Cartesian(identity, cell);
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    EXPECT_EQ(m.Coordinate_Type, "F");
    EXPECT_EQ(out.Atom_Coordinates, identity.Atom_Coordinates);
    // Zero angles and a zero centre: every atom becomes Cr_Orth_cel x.
    for (std::size_t i = 0; i < 2; ++i) {
        const auto& f = m.Atom_Coordinates[i];
        for (std::size_t r = 0; r < 3; ++r)
            EXPECT_NEAR(identity.Atom_Coordinates[i][r] + 0.0,
                        cell.Cr_Orth_cel[r][0] * (f[0] - m.Centre[0]) + cell.Cr_Orth_cel[r][1] * (f[1] - m.Centre[1]) +
                            cell.Cr_Orth_cel[r][2] * (f[2] - m.Centre[2]),
                        1e-5);
    }
}

TEST_F(Conversions, fractional_to_cartesian_of_a_free_molecule_fixes_the_frame_of_atoms_one_to_three) {
    const auto cell = monoclinic_cell();
    const std::vector<Atom> fractional = {{"N1", "N", {0.112, 0.305, 0.441}}, {"C2", "C", {0.281, 0.322, 0.467}},
                                          {"C3", "C", {0.335, 0.455, 0.512}}, {"O4", "O", {0.201, 0.552, 0.530}},
                                          {"H5", "H", {0.074, 0.221, 0.409}}};
    Molecule_Record m = make_molecule(fractional, "F");
    // The molecule is not placed in a crystal, so it takes the path that fixes the frame. The flag
    // is set first to show that this path, unlike the one for a placed molecule, clears it.
    Set_Molecule_Error("earlier");
    Fractional_to_Cartesian(m, cell);
    EXPECT_FALSE(Molecule_Error);  // the frame step clears the pair
    EXPECT_EQ(m.Coordinate_Type, "C");
    const auto& x = m.Atom_Coordinates;
    EXPECT_EQ(x[0], (Vec3<float>{0, 0, 0}));
    EXPECT_NEAR(x[1][1], 0.0f, 1e-5);
    EXPECT_NEAR(x[1][2], 0.0f, 1e-5);
    // The signs belong to the frame as much as the zeros do: the same molecule turned by 180
    // degrees about z would pass the zero checks, but with x and y negative.
    EXPECT_GT(x[1][0], 0.0f);
    EXPECT_NEAR(x[2][2], 0.0f, 1e-5);
    EXPECT_GT(x[2][1], 0.0f);
    // The expected distances come from the metric of the cell and use neither of its conversion
    // matrices, so an error in those would show up here.
    for (std::size_t i = 0; i < x.size(); ++i)
        for (std::size_t j = i + 1; j < x.size(); ++j)
            EXPECT_NEAR(distance(widen(x[i]), widen(x[j])), monoclinic_distance(fractional[i].x, fractional[j].x), 1e-4);
    // Orientation and centre are left alone.
    EXPECT_FALSE(m.Orientation_Matrix_Set);
    EXPECT_EQ(m.Centre, (Vec3<float>{0, 0, 0}));

    // One atom goes to the origin; two atoms put the second on +x.
    Molecule_Record one = make_molecule({{"A", "C", {0.3, 0.4, 0.5}}}, "F");
    Fractional_to_Cartesian(one, cell);
    EXPECT_FALSE(Molecule_Error) << Molecule_Error_Message;
    EXPECT_EQ(one.Atom_Coordinates[0], (Vec3<float>{0, 0, 0}));
    Molecule_Record two = make_molecule({{"A", "C", {0.3, 0.4, 0.5}}, {"B", "C", {0.4, 0.3, 0.5}}}, "F");
    Fractional_to_Cartesian(two, cell);
    EXPECT_FALSE(Molecule_Error) << Molecule_Error_Message;
    // The expected value is about 1.1666, the length of the step (-0.1, 0.1, 0) in this cell.
    EXPECT_NEAR(two.Atom_Coordinates[1][0], monoclinic_distance({0.3, 0.4, 0.5}, {0.4, 0.3, 0.5}), 1e-5);
    EXPECT_NEAR(two.Atom_Coordinates[1][1], 0.0f, 1e-6);
    EXPECT_NEAR(two.Atom_Coordinates[1][2], 0.0f, 1e-6);
}

TEST_F(Conversions, fractional_to_cartesian_refusals_leave_the_input_unchanged) {
    const auto cell = monoclinic_cell();
    Molecule_Record lower = make_molecule({{"A", "C", {0.1, 0.2, 0.3}}}, "f");
    Molecule_Record none;
    none.Coordinate_Type = "F";
    // The three atoms differ only in the first coordinate, 0.1, 0.2 and 0.4, so they lie on one
    // line along a and leave the xy plane undefined.
    Molecule_Record collinear =
        make_molecule({{"A", "C", {0.1, 0.2, 0.3}}, {"B", "C", {0.2, 0.2, 0.3}}, {"C", "C", {0.4, 0.2, 0.3}}}, "F");
    // Atom 2 lies on atom 1, so there is no x direction either. The expected message is the one
    // for the x axis, not the one for the plane.
    Molecule_Record coincident =
        make_molecule({{"A", "C", {0.1, 0.2, 0.3}}, {"B", "C", {0.1, 0.2, 0.3}}, {"C", "C", {0.4, 0.2, 0.3}}}, "F");
    struct Case {
        Molecule_Record* m;
        const char* message;
    } cases[] = {{&lower, "Error in Fractional_to_Cartesian: the input molecule is not in fractional coordinates"},
                 {&none, "Error in Fractional_to_Cartesian: No atoms are defined"},
                 {&collinear, "Error in Fix_Orient_Cartesian: the XY-plane atom lies on the line through the origin and X-axis atoms"},
                 {&coincident, "Error in Fix_Orient_Cartesian: the X-axis atom lies on the origin atom"}};
    // Failures of the frame step keep the message of Fix_Orient_Cartesian and are not renamed by
    // the caller. Each molecule is tried with an output first and then in place, and one
    // comparison after both calls covers the input for the two of them.
    for (const auto& c : cases) {
        Clear_Molecule_Error();
        const Molecule_Record before = *c.m;
        Molecule_Record out = make_molecule({{"old", "C", {1, 2, 3}}});
        Fractional_to_Cartesian(*c.m, cell, &out);
        EXPECT_TRUE(Molecule_Error);
        EXPECT_EQ(Molecule_Error_Message, c.message);
        EXPECT_EQ(out, Molecule_Record{});
        Fractional_to_Cartesian(*c.m, cell);
        EXPECT_EQ(Molecule_Error_Message, c.message);
        EXPECT_EQ(*c.m, before);
    }
}

}  // namespace
