// Conversions of molecules to Cartesian and Z-matrix coordinates, and the Z-matrix entry of one atom.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "library/crystal/unit_cell_type.hpp"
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
    std::vector<D3> x(static_cast<std::size_t>(z.N_Atoms));
    const auto row = [&](std::size_t i) { return widen(z.Atom_Coordinates[i]); };
    x[0] = {0, 0, 0};
    x[1] = {row(1)[0], 0, 0};
    if (z.N_Atoms >= 3) {
        const D3 r = row(2);
        const double c = std::cos(r[1] * rad), s = std::sin(r[1] * rad);
        x[2] = z.Atom_Connectivity[2][0] == 1 ? D3{r[0] * c, r[0] * s, 0} : D3{x[1][0] - r[0] * c, r[0] * s, 0};
    }
    for (std::size_t i = 3; i < x.size(); ++i) {
        const D3 r = row(i);
        const D3 a = x[std::size_t(z.Atom_Connectivity[i][0] - 1)], b = x[std::size_t(z.Atom_Connectivity[i][1] - 1)],
                 c = x[std::size_t(z.Atom_Connectivity[i][2] - 1)];
        // IUPAC torsion t of i-a-b-c: place i at angle r[1] from b about a, turned by t about b->a.
        const double t = -r[2] * rad, th = r[1] * rad;
        const D3 ab = sub(b, a), bc = sub(c, b);
        const D3 e1 = {ab[0] / norm(ab), ab[1] / norm(ab), ab[2] / norm(ab)};
        D3 n = cross(ab, bc);
        n = {n[0] / norm(n), n[1] / norm(n), n[2] / norm(n)};
        const D3 m = cross(n, e1);
        const double u = r[0] * std::cos(th), v = r[0] * std::sin(th) * std::cos(t), w = r[0] * std::sin(th) * std::sin(t);
        for (int k = 0; k < 3; ++k) x[i][std::size_t(k)] = a[std::size_t(k)] + u * e1[std::size_t(k)] + v * m[std::size_t(k)] + w * n[std::size_t(k)];
    }
    return x;
}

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
    const Case cases[] = {{{0.0, 37.0, 112.0}}, {{1.5, 0.0, 45.0}}, {{2.0, 90.0, 0.0}}, {{1.2, 63.5, -150.0}},
                          {{-1.0, 30.0, 400.0}}, {{3.1, 179.0, 271.0}}};
    std::vector<Atom> atoms;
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
    EXPECT_EQ(m.Atom_Coordinates[1][2], 1.5f);  // theta 0: z = r exactly
    EXPECT_EQ(m.Atom_Coordinates[1][0], 0.0f);
}

TEST_F(Conversions, spherical_to_cartesian_into_an_output_leaves_the_input) {
    const Molecule_Record input = make_molecule({{"A", "C", {1.0, 45.0, 30.0}}, {"B", "O", {2.0, 90.0, 90.0}}}, "S");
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
    EXPECT_EQ(Molecule_Error_Message, cases[0].message);
    // A flag left from before stays: conversions never clear it.
    Molecule_Record ok = make_molecule({{"A", "C", {1.0, 45.0, 30.0}}}, "S");
    Spherical_to_Cartesian(ok);
    EXPECT_TRUE(Molecule_Error);
    EXPECT_EQ(ok.Coordinate_Type, "C");
}

// ---------------------------------------------------------------- Z-matrix entries

TEST_F(Conversions, zmatrix_entry_places_the_atom_by_the_reference_frame) {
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
        Vec3<float> x{9, 9, 9};
        EXPECT_TRUE(Zmatrix_Entry_to_Cartesian(c.entry, x, p1, p2, p3));
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[std::size_t(k)], c.expected[std::size_t(k)], 1e-6);
    }
    EXPECT_FALSE(Molecule_Error);
}

TEST_F(Conversions, zmatrix_entry_round_trip_and_torsion_range) {
    const Vec3<float> p1{0.3f, -0.2f, 0.9f}, p2{1.6f, 0.4f, 1.1f}, p3{2.1f, 1.7f, 0.2f};
    for (const float theta : {5.0f, 60.0f, 109.47f, 150.0f, 175.0f})
        for (const float tau : {-179.5f, -120.0f, -60.0f, 0.0f, 0.5f, 65.0f, 179.0f, 180.0f}) {
            Vec3<float> x{}, back{};
            ASSERT_TRUE(Zmatrix_Entry_to_Cartesian({1.43f, theta, tau}, x, p1, p2, p3));
            ASSERT_TRUE(Cartesian_to_Zmatrix_Entry(back, x, p1, p2, p3));
            EXPECT_NEAR(back[0], 1.43f, 1e-5);
            EXPECT_NEAR(back[1], theta, 0.02);
            EXPECT_NEAR(angle_gap(back[2], tau), 0.0, 0.05) << theta << " " << tau;
            // Independent: bond length, angle and (opposite-signed IUPAC) torsion in double.
            const D3 xd = widen(x);
            EXPECT_NEAR(distance(xd, widen(p1)), 1.43, 1e-5);
            EXPECT_NEAR(bond_angle(xd, widen(p1), widen(p2)), theta, 1e-3);
            EXPECT_NEAR(angle_gap(-iupac_torsion(xd, widen(p1), widen(p2), widen(p3)), tau), 0.0, 1e-3);
        }
    // The torsion of an exactly trans arrangement is +180, never -180; the documented sign.
    Vec3<float> e{};
    Cartesian_to_Zmatrix_Entry(e, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {-1, 0, 1});
    EXPECT_EQ(e[2], 180.0f);
    Cartesian_to_Zmatrix_Entry(e, {1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1});
    EXPECT_NEAR(e[2], -90.0f, 1e-4);
    EXPECT_FALSE(Molecule_Error);
}

TEST_F(Conversions, zmatrix_entries_refuse_degenerate_references) {
    const Vec3<float> o{0, 0, 0}, a{1, 0, 0}, b{2, 0, 0}, c{1, 1, 0};
    struct Place {
        Vec3<float> p1, p2, p3;
        const char* message;
    } places[] = {{o, o, c, "Error in Zmatrix_Entry_to_Cartesian: two reference atoms coincide"},
                  {o, a, a, "Error in Zmatrix_Entry_to_Cartesian: two reference atoms coincide"},
                  {o, a, b, "Error in Zmatrix_Entry_to_Cartesian: the three reference atoms are collinear"},
                  {o, a, o, "Error in Zmatrix_Entry_to_Cartesian: the three reference atoms are collinear"}};
    for (const auto& p : places) {
        Clear_Molecule_Error();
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
    for (const float tau : {-179.9995f, -179.5f}) {
        Vec3<float> x{}, z{};
        Zmatrix_Entry_to_Cartesian({1.5f, 100.0f, tau}, x, o, a, c);
        Cartesian_to_Zmatrix_Entry(z, x, o, a, c);
        if (tau < -179.999f)
            EXPECT_EQ(z[2], 180.0f);
        else
            EXPECT_NEAR(z[2], -179.5f, 0.05);
    }
}

}  // namespace
