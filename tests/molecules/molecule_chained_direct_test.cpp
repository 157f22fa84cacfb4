// Direct molecule conversions: Z-matrix to Cartesian, Cartesian to fractional, Cartesian to
// spherical; checks, hand-back and the geometry of the results.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "library/crystal/unit_cell.hpp"
#include "library/maths/vector_state.hpp"
#include "library/molecules/molecule_chained.hpp"

namespace {

using namespace LTMD_Molecules;
using LTMD_Unit_Cell::Cell_Type;

// One Z-matrix row. d is the distance to atom n1, angle the bond angle at n1 between this atom and
// n2, torsion the turn about the n1-n2 bond relative to n3. Angles are in degrees and atom numbers
// start at 1, so atom n sits at index n - 1 of the arrays.
struct Zrow {
    float d, angle, torsion;
    int n1, n2, n3;
};

Molecule_Record zmatrix(const std::vector<Zrow>& rows) {
    Molecule_Record m;
    // Sizes the per-atom arrays; the indexed writes in the loop rely on it.
    Reset_Molecule_Arrays(m, static_cast<int>(rows.size()));
    m.Name = "test molecule";
    m.Coordinate_Type = "Z";
    for (std::size_t j = 0; j < rows.size(); ++j) {
        m.Atom_Label[j] = "A" + std::to_string(j + 1);
        m.Atom_Species[j] = "C";
        m.Atom_Coordinates[j] = {rows[j].d, rows[j].angle, rows[j].torsion};
        m.Atom_Connectivity[j] = {rows[j].n1, rows[j].n2, rows[j].n3};
        // The codes, Biso and occupancy play no part in the geometry. They are filled so that the
        // tests comparing whole records would notice a conversion that changed or dropped them.
        m.Atom_Coordinate_Codes[j] = {1.0f, 2.0f, 3.0f};
        m.Atom_Biso[j] = 0.5f;
        m.Atom_Occupancy[j] = 1.0f;
    }
    return m;
}

// Does not mark the molecule as placed in a crystal; tests of the fractional conversion have to
// set In_Crystal themselves or be refused.
Molecule_Record cartesian(const std::vector<Vec3<float>>& xyz) {
    Molecule_Record m;
    Reset_Molecule_Arrays(m, static_cast<int>(xyz.size()));
    m.Name = "cartesian";
    m.Coordinate_Type = "C";
    for (std::size_t j = 0; j < xyz.size(); ++j) {
        m.Atom_Label[j] = "X" + std::to_string(j + 1);
        m.Atom_Coordinates[j] = xyz[j];
    }
    return m;
}

Cell_Type make_cell(Vec3<float> lengths, Vec3<float> angles) {
    Cell_Type c;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL(lengths, angles, c);
    // The cell routine reports failure through a global flag, not a return value. The check is
    // non-fatal, so the cell is returned either way and a bad one shows up as a failure of the
    // calling test.
    EXPECT_FALSE(LTMD_Unit_Cell::Cell_Error_Flag);
    return c;
}

// A tolerance of 0 demands equal values, and a NaN component fails at any tolerance.
void expect_near3(const Vec3<float>& a, const Vec3<float>& b, float tol) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tol) << "component " << k;
}

// The error state and the 3D tolerance are global to the libraries. Both are reset before and
// after each test, so an error or a widened tolerance cannot reach the next test, here or in
// another suite of the same program.
class Direct_Conversions : public ::testing::Test {
protected:
    void SetUp() override {
        Clear_Molecule_Error();
        LTMD_Vector_Geometry::Reset_Tolerance_3D();
    }
    void TearDown() override { SetUp(); }
};

// ---------------------------------------------------------------------------------------
// Z-matrix to Cartesian

TEST_F(Direct_Conversions, zmatrix_places_the_first_three_atoms_on_the_standard_frame) {
    struct Case {
        int n1_of_atom3;
        Vec3<float> atom3;
        Vec3<int> connectivity3;
    };
    // With 109.5 degrees c is about -0.3338 and s about 0.9426. Atom 3 bonded to atom 1 lands at
    // (-0.4673, 1.3197, 0). Bonded to atom 2, its angle opens back towards atom 1, so x is 1.5 +
    // 0.4673 = 1.9673.
    const float c = std::cos(109.5 * M_PI / 180.0), s = std::sin(109.5 * M_PI / 180.0);
    // Only N1 = 1 bonds atom 3 to atom 1. The entries 0 and 3 are not refused but treated like 2,
    // and the stored connectivity is rewritten to {2, 1, 0} to match.
    for (const Case& k :
         {Case{1, {1.4f * c, 1.4f * s, 0.0f}, {1, 2, 0}}, Case{2, {1.5f - 1.4f * c, 1.4f * s, 0.0f}, {2, 1, 0}},
          Case{0, {1.5f - 1.4f * c, 1.4f * s, 0.0f}, {2, 1, 0}},
          Case{3, {1.5f - 1.4f * c, 1.4f * s, 0.0f}, {2, 1, 0}}}) {
        SCOPED_TRACE(k.n1_of_atom3);
        // Entries without meaning carry junk: the whole row of atom 1, the angles of atom 2 and
        // the torsion of atom 3. The exact checks below fail if any of it leaks into the positions
        // or stays in the connectivity.
        Molecule_Record m = zmatrix(
            {{9.0f, 8.0f, 7.0f, 5, 5, 5}, {1.5f, 33.0f, 44.0f, 1, 0, 0}, {1.4f, 109.5f, 12.0f, k.n1_of_atom3, 2, 0}});
        Zmatrix_to_Cartesian(m);
        ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
        EXPECT_EQ(m.Coordinate_Type, "C");
        expect_near3(m.Atom_Coordinates[0], {0.0f, 0.0f, 0.0f}, 0.0f);
        expect_near3(m.Atom_Coordinates[1], {1.5f, 0.0f, 0.0f}, 0.0f);
        expect_near3(m.Atom_Coordinates[2], k.atom3, 2e-6f);
        EXPECT_EQ(m.Atom_Connectivity[0], (Vec3<int>{0, 0, 0}));
        EXPECT_EQ(m.Atom_Connectivity[1], (Vec3<int>{1, 0, 0}));
        EXPECT_EQ(m.Atom_Connectivity[2], k.connectivity3);
    }
}

// A torsion is periodic: 200 places the atom where -160 does, 380 where 20 does. The positions
// beyond 180 come from scipy: the bond direction turned by the angle about the normal of the
// reference plane, then by the torsion about the bond.
TEST_F(Direct_Conversions, zmatrix_fourth_atom_follows_its_torsion) {
    struct Case {
        float torsion;
        Vec3<float> expected;
    };
    // Atom 4 hangs on atom 1 with atom 2 along +x and atom 3 in the xy plane at positive y. So x
    // stays 1.4 cos(109.5) = -0.4673, while y and z are 1.3197 times the cosine and sine of the
    // torsion: 60 gives 0.6598 and 1.1429. Torsion 0 puts atom 4 right on atom 3, which is not an
    // error.
    for (const Case& k : {Case{0.0f, {-0.4673f, 1.3197f, 0.0f}}, Case{90.0f, {-0.4673f, 0.0f, 1.3197f}},
                          Case{-90.0f, {-0.4673f, 0.0f, -1.3197f}}, Case{180.0f, {-0.4673f, -1.3197f, 0.0f}},
                          Case{60.0f, {-0.4673f, 0.6598f, 1.1429f}}, Case{200.0f, {-0.46733f, -1.24011f, -0.45136f}},
                          Case{-160.0f, {-0.46733f, -1.24011f, -0.45136f}}, Case{-200.0f, {-0.46733f, -1.24011f, 0.45136f}},
                          Case{380.0f, {-0.46733f, 1.24011f, 0.45136f}}, Case{540.0f, {-0.46733f, -1.31970f, 0.0f}}}) {
        SCOPED_TRACE(k.torsion);
        Molecule_Record m = zmatrix({{0, 0, 0, 0, 0, 0},
                                     {1.5f, 0, 0, 1, 0, 0},
                                     {1.4f, 109.5f, 0, 1, 2, 0},
                                     {1.4f, 109.5f, k.torsion, 1, 2, 3}});
        Zmatrix_to_Cartesian(m);
        ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
        expect_near3(m.Atom_Coordinates[3], k.expected, 1e-4f);
        EXPECT_EQ(m.Atom_Connectivity[3], (Vec3<int>{1, 2, 3}));
    }
}

// A bond angle lies between 0 and 180 degrees; one outside (or not a number) is refused with
// the atom's label, for atom 3 as for the later atoms, and the molecule is left as it was.
TEST_F(Direct_Conversions, zmatrix_bond_angles_outside_0_to_180_are_refused) {
    struct Case {
        int atom;
        float angle;
    };
    for (const Case& k : {Case{3, 200.0f}, Case{3, -10.0f}, Case{4, 200.0f}, Case{4, 180.5f}, Case{4, -0.5f},
                          Case{4, std::nanf("")}}) {
        SCOPED_TRACE(std::to_string(k.atom) + " " + std::to_string(k.angle));
        // A valid four-atom molecule; each case then spoils a single angle, so the label in the
        // message must be that of the spoiled atom.
        std::vector<Zrow> rows = {{0, 0, 0, 0, 0, 0}, {1.5f, 0, 0, 1, 0, 0}, {1.4f, 109.5f, 0, 1, 2, 0}, {1.3f, 110.0f, 60.0f, 1, 2, 3}};
        rows[std::size_t(k.atom - 1)].angle = k.angle;
        Molecule_Record m = zmatrix(rows);
        const Molecule_Record before = m;
        // An error already set is not overwritten by a later one, so without this the second case
        // would still see the message of the first.
        Clear_Molecule_Error();
        Zmatrix_to_Cartesian(m);
        EXPECT_TRUE(Molecule_Error);
        EXPECT_EQ(Molecule_Error_Message,
                  "Error in Zmatrix_to_Cartesian: the bond angle is outside 0 to 180 degrees for atom: A" +
                      std::to_string(k.atom));
        EXPECT_EQ(m.Coordinate_Type, "Z");
        // Only the distance of atom 4 is compared, not its whole row or the record: its angle is
        // NaN in one case, and NaN never equals itself.
        EXPECT_EQ(m.Atom_Coordinates[3][0], before.Atom_Coordinates[3][0]);
        EXPECT_EQ(m.Atom_Coordinates[1], before.Atom_Coordinates[1]);
    }
    // The ends of the range are angles: 0 and 180 put atom 4 on the line of its bond.
    for (const float angle : {0.0f, 180.0f}) {
        Clear_Molecule_Error();
        Molecule_Record m = zmatrix({{0, 0, 0, 0, 0, 0}, {1.5f, 0, 0, 1, 0, 0}, {1.4f, 109.5f, 0, 1, 2, 0}, {1.3f, angle, 60.0f, 1, 2, 3}});
        Zmatrix_to_Cartesian(m);
        ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
        // At either end the torsion of 60 no longer matters, since sin(angle) is 0. Angle 0 points
        // from atom 1 towards atom 2, giving x = +1.3; angle 180 points away, giving -1.3.
        expect_near3(m.Atom_Coordinates[3], {angle == 0.0f ? 1.3f : -1.3f, 0.0f, 0.0f}, 1e-6f);
    }
    Clear_Molecule_Error();
}

// Torsions of 0 and +-180 keep the atom in the plane of its references: its out-of-plane
// component is d sin(theta) |sin(tau)|, taken from the sine itself, not from a difference of
// nearly equal squares (which leaves up to d * 3e-4 out of the plane in single precision).
TEST_F(Direct_Conversions, zmatrix_planar_torsions_keep_the_atom_in_its_plane) {
    for (const float theta : {150.6049393f, 120.0f, 109.5f, 97.3f, 61.7f, 33.3f})
        for (const float tau : {180.0f, -180.0f, 0.0f, 179.99f}) {
            SCOPED_TRACE(std::to_string(theta) + " " + std::to_string(tau));
            // Atoms 1 to 3 all have z = 0, so the z of atom 4 is directly its distance from the
            // plane of its references.
            Molecule_Record m = zmatrix({{0, 0, 0, 0, 0, 0},
                                         {1.46f, 0, 0, 1, 0, 0},
                                         {1.09f, 109.5f, 0, 1, 2, 0},
                                         {1.16f, theta, tau, 2, 3, 1}});
            Zmatrix_to_Cartesian(m);
            ASSERT_FALSE(Molecule_Error);
            // For tau = 179.99 and theta = 120 this is 1.16 * 0.866 * 1.745e-4, about 1.75e-4, far
            // above the tolerance of 2e-7. Snapping nearly planar torsions to the plane would
            // therefore fail too.
            const double expected = 1.16 * std::sin(theta * M_PI / 180.0) * std::sin(std::fabs(tau) * M_PI / 180.0);
            EXPECT_NEAR(m.Atom_Coordinates[3][2], (tau < 0 ? -1 : 1) * expected, 2e-7);
        }
}

// Independent geometry in double precision: distance, angle, and the IUPAC dihedral angle.
double dist(const Vec3<float>& a, const Vec3<float>& b) {
    // The first operand is widened before subtracting, so the difference is formed in double and
    // adds no single-precision rounding of its own.
    return std::hypot(double(a[0]) - b[0], double(a[1]) - b[1], double(a[2]) - b[2]);
}
// The angle at b between the directions to a and c. Both must differ from b, or the quotient
// becomes 0/0.
double angle_deg(const Vec3<float>& a, const Vec3<float>& b, const Vec3<float>& c) {
    double u[3], v[3], uv = 0, uu = 0, vv = 0;
    for (int k = 0; k < 3; ++k) {
        u[k] = double(a[k]) - b[k];
        v[k] = double(c[k]) - b[k];
        uv += u[k] * v[k];
        uu += u[k] * u[k];
        vv += v[k] * v[k];
    }
    return std::acos(uv / std::sqrt(uu * vv)) * 180.0 / M_PI;
}
// Signed dihedral about the p2-p3 axis, from the normals n1 and n2 of the two planes. Their dot
// product gives the cosine and the part of n1 x n2 along the axis gives the sine, both scaled by
// |n1||n2|. atan2 cancels that scale and keeps the sign, which an arc cosine would lose.
double iupac_dihedral(const Vec3<float>& p1, const Vec3<float>& p2, const Vec3<float>& p3, const Vec3<float>& p4) {
    double b1[3], b2[3], b3[3];
    for (int k = 0; k < 3; ++k) {
        b1[k] = double(p2[k]) - p1[k];
        b2[k] = double(p3[k]) - p2[k];
        b3[k] = double(p4[k]) - p3[k];
    }
    // The result must not share storage with an operand: c is written while a and b are still
    // being read.
    auto cross = [](const double* a, const double* b, double* c) {
        c[0] = a[1] * b[2] - a[2] * b[1];
        c[1] = a[2] * b[0] - a[0] * b[2];
        c[2] = a[0] * b[1] - a[1] * b[0];
    };
    double n1[3], n2[3], m[3];
    cross(b1, b2, n1);
    cross(b2, b3, n2);
    cross(n1, n2, m);
    const double lb2 = std::sqrt(b2[0] * b2[0] + b2[1] * b2[1] + b2[2] * b2[2]);
    const double x = n1[0] * n2[0] + n1[1] * n2[1] + n1[2] * n2[2];
    const double y = (b2[0] * m[0] + b2[1] * m[1] + b2[2] * m[2]) / lb2;
    return std::atan2(y, x) * 180.0 / M_PI;
}
// Brings an angle into the range above -180 up to and including 180. A sum of 359.999 becomes
// -0.001, so two angles that cancel up to a full turn compare as close to 0.
double wrap180(double a) {
    while (a > 180.0) a -= 360.0;
    while (a <= -180.0) a += 360.0;
    return a;
}

TEST_F(Direct_Conversions, zmatrix_result_has_the_entries_distances_angles_and_opposite_dihedrals) {
    ASSERT_NEAR(iupac_dihedral({1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}), 90.0, 1e-12);  // the helper's own sign
    // A fixed seed makes the trials repeat from run to run with the same standard library.
    std::mt19937 gen(15);
    // Angles between 5 and 175 keep each set of three reference atoms off a common line, which
    // would be refused as degenerate.
    std::uniform_real_distribution<float> angle(5.0f, 175.0f), torsion(-179.5f, 179.5f), bond(0.9f, 2.2f);
    for (int trial = 0; trial < 200; ++trial) {
        // The calls inside the braces run from left to right, so the order in which random numbers
        // go to the entries is fixed.
        std::vector<Zrow> rows = {{0, 0, 0, 0, 0, 0}, {bond(gen), 0, 0, 1, 0, 0}, {bond(gen), angle(gen), 0, 1, 2, 0}};
        // Each later atom refers to the three before it, so rounding errors build up along the
        // chain and the tolerances below cover the last atom as well.
        for (int i = 4; i <= 7; ++i) rows.push_back({bond(gen), angle(gen), torsion(gen), i - 1, i - 2, i - 3});
        Molecule_Record m = zmatrix(rows);
        Zmatrix_to_Cartesian(m);
        ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
        const auto& x = m.Atom_Coordinates;
        for (int i = 4; i <= 7; ++i) {
            const Zrow& r = rows[static_cast<std::size_t>(i - 1)];
            const auto& p = x[static_cast<std::size_t>(i - 1)];
            const auto& a = x[static_cast<std::size_t>(r.n1 - 1)];
            const auto& b = x[static_cast<std::size_t>(r.n2 - 1)];
            const auto& c = x[static_cast<std::size_t>(r.n3 - 1)];
            EXPECT_NEAR(dist(p, a), r.d, 1e-5);
            EXPECT_NEAR(angle_deg(p, a, b), r.angle, 5e-3);
            // The sum must vanish because a torsion entry has the opposite sign to the IUPAC
            // dihedral: an entry of 90 measures as -90. Flipping the sign in the conversion would
            // produce mirror images with correct distances and angles, which only this check
            // detects.
            EXPECT_NEAR(wrap180(iupac_dihedral(p, a, b, c) + r.torsion), 0.0, 1e-2) << "torsion " << r.torsion;
        }
    }
}

TEST_F(Direct_Conversions, zmatrix_with_one_or_two_atoms_places_the_atoms_it_has) {
    // The references 7, 8 and 9 do not exist, yet the molecule converts: atom 1 has its
    // connectivity cleared, not checked.
    Molecule_Record one = zmatrix({{2.0f, 3.0f, 4.0f, 7, 8, 9}});
    Zmatrix_to_Cartesian(one);
    ASSERT_FALSE(Molecule_Error);
    EXPECT_EQ(one.Atom_Coordinates[0], (Vec3<float>{0, 0, 0}));
    EXPECT_EQ(one.Atom_Connectivity[0], (Vec3<int>{0, 0, 0}));
    Molecule_Record two = zmatrix({{0, 0, 0, 0, 0, 0}, {1.2f, 50.0f, 60.0f, 1, 0, 0}});
    Zmatrix_to_Cartesian(two);
    ASSERT_FALSE(Molecule_Error);
    EXPECT_EQ(two.Atom_Coordinates[1], (Vec3<float>{1.2f, 0, 0}));
    EXPECT_EQ(two.Coordinate_Type, "C");
}

// Every refused input leaves the molecule as it was and a given output empty.
TEST_F(Direct_Conversions, zmatrix_refusals_leave_the_input_unchanged_and_the_output_empty) {
    // Five atoms that convert without error. Atoms 4 and 5 are the ones whose three references are
    // checked; atom 5 leaves room for a later atom, a negative index and a repeated reference.
    const std::vector<Zrow> good = {{0, 0, 0, 0, 0, 0},
                                    {1.5f, 0, 0, 1, 0, 0},
                                    {1.4f, 109.5f, 0, 1, 2, 0},
                                    {1.4f, 109.5f, 60.0f, 1, 2, 3},
                                    {1.3f, 100.0f, -70.0f, 4, 1, 2}};
    struct Case {
        const char* what;
        std::function<void(Molecule_Record&)> spoil;
        std::string message;
    };
    const std::string wrong = "Error in Zmatrix_to_Cartesian: the connectivity is wrong for atom: ";
    // This error depends on positions and so names the first atom that needs the faulty
    // references, not the atom whose row is at fault. A zero bond on atom 2 or a straight angle on
    // atom 3 is reported for A4.
    const std::string degenerate =
        "Error in Zmatrix_to_Cartesian: the reference atoms coincide or lie on one line for atom: ";
    const std::vector<Case> cases = {
        {"Cartesian code", [](Molecule_Record& m) { m.Coordinate_Type = "C"; },
         "Error in Zmatrix_to_Cartesian: the input molecule is not a Z-matrix"},
        {"lower-case code", [](Molecule_Record& m) { m.Coordinate_Type = "z"; },
         "Error in Zmatrix_to_Cartesian: the input molecule is not a Z-matrix"},
        {"wrong code and no atoms", [](Molecule_Record& m) { Reset_Molecule_Arrays(m); },
         "Error in Zmatrix_to_Cartesian: the input molecule is not a Z-matrix"},
        {"no atoms",
         [](Molecule_Record& m) {
             // Resetting also drops the Z code, so it has to be set again to reach the check of
             // the atom count. The case before, without it, shows that the code is checked first.
             Reset_Molecule_Arrays(m);
             m.Coordinate_Type = "Z";
         },
         "Error in Zmatrix_to_Cartesian: Not atoms are defined"},
        {"zero N3 of atom 4",
         [](Molecule_Record& m) {
             m.Atom_Connectivity[3] = {1, 2, 0};
         },
         wrong + "A4"},
        {"zero N1 of atom 5",
         [](Molecule_Record& m) {
             // Zero is accepted as N1 of atom 3 but refused from atom 4 on.
             m.Atom_Connectivity[4] = {0, 1, 2};
         },
         wrong + "A5"},
        {"atom not yet placed",
         [](Molecule_Record& m) {
             // A reference must have a smaller number than the atom itself, since atoms are placed
             // in order; atom 4 referring to itself has no position yet.
             m.Atom_Connectivity[3] = {1, 2, 4};
         },
         wrong + "A4"},
        {"later atom",
         [](Molecule_Record& m) {
             m.Atom_Connectivity[3] = {5, 2, 3};
         },
         wrong + "A4"},
        {"negative index",
         [](Molecule_Record& m) {
             m.Atom_Connectivity[4] = {4, -1, 2};
         },
         wrong + "A5"},
        {"index beyond the atoms",
         [](Molecule_Record& m) {
             m.Atom_Connectivity[4] = {4, 1, 9};
         },
         wrong + "A5"},
        {"blank label named by number",
         [](Molecule_Record& m) {
             m.Atom_Connectivity[4] = {4, 1, 9};
             // With a blank label the message falls back to the atom's number, written as #5.
             m.Atom_Label[4] = "";
         },
         wrong + "#5"},
        {"N1 equal to N2",
         [](Molecule_Record& m) {
             // Both references exist and are already placed, so this passes the connectivity check
             // and is caught by the geometry, with the other message.
             m.Atom_Connectivity[4] = {2, 2, 1};
         },
         degenerate + "A5"},
        {"N2 equal to N3",
         [](Molecule_Record& m) {
             m.Atom_Connectivity[4] = {4, 1, 1};
         },
         degenerate + "A5"},
        {"zero bond of atom 2", [](Molecule_Record& m) { m.Atom_Coordinates[1][0] = 0.0f; }, degenerate + "A4"},
        {"collinear references", [](Molecule_Record& m) { m.Atom_Coordinates[2][1] = 180.0f; }, degenerate + "A4"},
        {"arrays shorter than the count", [](Molecule_Record& m) { m.Atom_Connectivity.pop_back(); },
         "Error in Zmatrix_to_Cartesian: the per-atom arrays do not match the number of atoms"},
    };
    for (const Case& k : cases) {
        for (const bool with_output : {false, true}) {
            SCOPED_TRACE(std::string(k.what) + (with_output ? " (output)" : " (in place)"));
            Molecule_Record m = zmatrix(good);
            k.spoil(m);
            // Copied after the spoiling: the refusal must keep the faulty record as it is, not
            // repair it.
            const Molecule_Record before = m;
            // The output starts with two atoms, so finding it empty afterwards shows that it was
            // cleared and not merely left alone.
            Molecule_Record out = cartesian({{1, 2, 3}, {4, 5, 6}});
            Clear_Molecule_Error();
            Zmatrix_to_Cartesian(m, with_output ? &out : nullptr);
            EXPECT_TRUE(Molecule_Error);
            EXPECT_EQ(Molecule_Error_Message, k.message);
            EXPECT_EQ(m, before);
            if (with_output) {
                EXPECT_EQ(out, Molecule_Record{});
            }
        }
    }
}

TEST_F(Direct_Conversions, zmatrix_hand_back_in_place_into_output_and_onto_itself) {
    const Molecule_Record input = zmatrix(
        {{0, 0, 0, 0, 0, 0}, {1.5f, 0, 0, 1, 0, 0}, {1.4f, 109.5f, 0, 2, 1, 0}, {1.4f, 109.5f, 60.0f, 3, 2, 1}});
    Molecule_Record in_place = input;
    Zmatrix_to_Cartesian(in_place);
    ASSERT_FALSE(Molecule_Error);
    // Only the coordinates, the connectivity of atoms 1 to 3 and the code change.
    Molecule_Record expected = input;
    expected.Coordinate_Type = "C";
    // Taking the coordinates from the result removes them from this comparison, which is about the
    // other fields; positions are checked in the tests above.
    expected.Atom_Coordinates = in_place.Atom_Coordinates;
    expected.Atom_Connectivity[0] = {0, 0, 0};
    expected.Atom_Connectivity[1] = {1, 0, 0};
    expected.Atom_Connectivity[2] = {2, 1, 0};
    EXPECT_EQ(in_place, expected);

    Molecule_Record source = input;
    Molecule_Record out = cartesian({{7, 7, 7}});
    // With an output given, the input stays a Z-matrix and the output's former content is replaced
    // entirely, name and labels included.
    Zmatrix_to_Cartesian(source, &out);
    EXPECT_EQ(source, input);
    EXPECT_EQ(out, in_place);

    Molecule_Record self = input;
    // Passing the input as its own output must act like the in-place call; clearing the output
    // before reading the input would lose the molecule.
    Zmatrix_to_Cartesian(self, &self);
    EXPECT_FALSE(Molecule_Error);
    EXPECT_EQ(self, in_place);
}

// The conversion does not look at the error flag before it starts, and success does not clear it.
// A caller must clear the flag first to tell the outcome of this call from an older failure.
TEST_F(Direct_Conversions, zmatrix_keeps_an_error_already_set_and_still_converts) {
    Set_Molecule_Error("earlier failure");
    Molecule_Record m = zmatrix({{0, 0, 0, 0, 0, 0}, {1.5f, 0, 0, 1, 0, 0}, {1.4f, 109.5f, 0, 1, 2, 0}});
    Zmatrix_to_Cartesian(m);
    EXPECT_EQ(m.Coordinate_Type, "C");
    EXPECT_TRUE(Molecule_Error);
    EXPECT_EQ(Molecule_Error_Message, "earlier failure");
}

// ---------------------------------------------------------------------------------------
// Cartesian to fractional

TEST_F(Direct_Conversions, cartesian_to_fractional_applies_centre_orientation_and_cell) {
    // An edge of 10 makes fractions easy to follow: (1, 2, 3) becomes (0.1, 0.2, 0.3), and the
    // centre of 0.5 shifts it to (0.6, 0.7, 0.8).
    const Cell_Type cubic = make_cell({10, 10, 10}, {90, 90, 90});
    Molecule_Record m = cartesian({{1, 2, 3}, {0, 0, 0}});
    m.In_Crystal = true;
    m.Centre = {0.5f, 0.5f, 0.5f};
    m.Orientation_Matrix_Set = true;
    m.Orientation_Matrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    m.Orientation = {10, 20, 30};  // not read while the stored matrix is in force
    Cartesian_to_Fractional(m, cubic);
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    EXPECT_EQ(m.Coordinate_Type, "F");
    expect_near3(m.Atom_Coordinates[0], {0.6f, 0.7f, 0.8f}, 1e-6f);
    EXPECT_EQ(m.Atom_Coordinates[1], m.Centre);  // the origin lands on the centre exactly
}

TEST_F(Direct_Conversions, cartesian_to_fractional_builds_and_stores_the_matrix_of_the_angles) {
    const Cell_Type cubic = make_cell({10, 10, 10}, {90, 90, 90});
    struct Case {
        const char* angle_type;
        Vec3<float> angles;
        Vec3<float> expected;  // of the atom at (1, 0, 0), centre 0
    };
    // A quarter turn in the first angle takes x to y, and one in the second angle of type P takes
    // x to -z; on the edge of 10 each gives 0.1 in size. The angle type is accepted in lower case,
    // unlike the coordinate code.
    for (const Case& k : {Case{"P", {90, 0, 0}, {0.0f, 0.1f, 0.0f}}, Case{"P", {0, 0, 0}, {0.1f, 0.0f, 0.0f}},
                          Case{"E", {0, 0, 0}, {0.1f, 0.0f, 0.0f}}, Case{"e", {90, 0, 0}, {0.0f, 0.1f, 0.0f}},
                          Case{"P", {0, 90, 0}, {0.0f, 0.0f, -0.1f}}}) {
        SCOPED_TRACE(std::string(k.angle_type) + " " + std::to_string(k.angles[0]));
        Molecule_Record m = cartesian({{1, 0, 0}});
        m.In_Crystal = true;
        m.Angle_Type = k.angle_type;
        m.Orientation = k.angles;
        const Molecule_Record before = m;
        Molecule_Record out;
        Cartesian_to_Fractional(m, cubic, &out);
        ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
        EXPECT_EQ(m, before);
        EXPECT_FALSE(m.Orientation_Matrix_Set);
        // The matrix built from the angles is stored and marked as set in the result only. From
        // then on it takes precedence over Orientation, so new angles have no effect while the
        // flag stays set.
        EXPECT_TRUE(out.Orientation_Matrix_Set);
        expect_near3(out.Atom_Coordinates[0], k.expected, 1e-7f);
        // The stored matrix is the one used: the x axis of the molecule goes to its first column.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.Orientation_Matrix[i][0] * 0.1f, k.expected[i], 1e-7f);
    }
}

TEST_F(Direct_Conversions, cartesian_to_fractional_refusals) {
    const Cell_Type cubic = make_cell({10, 10, 10}, {90, 90, 90});
    struct Case {
        const char* what;
        std::function<void(Molecule_Record&)> spoil;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"lower-case code", [](Molecule_Record& m) { m.Coordinate_Type = "c"; },
         "Error in Cartesian_to_Fractional: the input molecule is not in Cartesian coordinates"},
        {"no atoms",
         [](Molecule_Record& m) {
             // The code and the crystal flag are set again after the reset, leaving the missing
             // atoms as the only reason to refuse.
             Reset_Molecule_Arrays(m);
             m.Coordinate_Type = "C";
             m.In_Crystal = true;
         },
         "Error in Cartesian_to_Fractional: No atoms are defined on molecule variable"},
        {"not placed", [](Molecule_Record& m) { m.In_Crystal = false; },
         "Error in Cartesian_to_Fractional: the input molecule haven't crystal information"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Molecule_Record m = cartesian({{1, 2, 3}, {0, 1, 0}});
        m.In_Crystal = true;
        k.spoil(m);
        const Molecule_Record before = m;
        Molecule_Record out = m;
        Clear_Molecule_Error();
        Cartesian_to_Fractional(m, cubic, &out);
        EXPECT_TRUE(Molecule_Error);
        EXPECT_EQ(Molecule_Error_Message, k.message);
        EXPECT_EQ(m, before);
        EXPECT_EQ(out, Molecule_Record{});
        // The in-place call expects the same message as the call before; without clearing, the old
        // message would let this check pass even if no error were raised.
        Clear_Molecule_Error();
        Cartesian_to_Fractional(m, cubic);
        EXPECT_EQ(Molecule_Error_Message, k.message);
        EXPECT_EQ(m, before);
    }
}

// ---------------------------------------------------------------------------------------
// Cartesian to spherical

TEST_F(Direct_Conversions, cartesian_to_spherical_table) {
    // rtp holds the distance from the origin, theta from the z axis and phi in the xy plane from
    // x, both angles in degrees. Phi is signed: (0, -3, 0) gives -90, not 270. On the z axis,
    // where it is undefined, phi is 0, and at the origin all three are 0.
    struct Case {
        Vec3<float> xyz, rtp;
    };
    const std::vector<Case> cases = {{{0, 0, 0}, {0, 0, 0}},          {{0, 0, 2}, {2, 0, 0}},
                                     {{0, 0, -2}, {2, 180, 0}},       {{1, 1, 0}, {1.4142135f, 90, 45}},
                                     {{-1, 0, 0}, {1, 90, 180}},      {{0, -3, 0}, {3, 90, -90}},
                                     {{1, 0, 1}, {1.4142135f, 45, 0}}};
    std::vector<Vec3<float>> xyz;
    for (const Case& k : cases) xyz.push_back(k.xyz);
    Molecule_Record m = cartesian(xyz);
    // A centre away from zero must not shift the result; distances are taken from the origin of
    // the Cartesian frame.
    m.Centre = {0.1f, 0.2f, 0.3f};
    const Molecule_Record before = m;
    Cartesian_to_Spherical(m);
    ASSERT_FALSE(Molecule_Error);
    EXPECT_EQ(m.Coordinate_Type, "S");
    for (std::size_t j = 0; j < cases.size(); ++j) expect_near3(m.Atom_Coordinates[j], cases[j].rtp, 2e-5f);
    Molecule_Record expected = before;
    expected.Coordinate_Type = "S";
    expected.Atom_Coordinates = m.Atom_Coordinates;
    EXPECT_EQ(m, expected);

    // Near the z axis phi is kept while theta (in radians) is not below the tolerance.
    Molecule_Record near_axis = cartesian({{0.001f, 0.001f, 1}});
    Molecule_Record kept;
    // Written to a separate output so that near_axis stays Cartesian; after an in-place call the
    // second conversion would be refused for its code.
    Cartesian_to_Spherical(near_axis, &kept);
    EXPECT_NEAR(kept.Atom_Coordinates[0][2], 45.0f, 1e-4f);
    LTMD_Vector_Geometry::Set_Tolerance_3D(0.01f);
    Cartesian_to_Spherical(near_axis);
    EXPECT_EQ(near_axis.Atom_Coordinates[0][2], 0.0f);
}

TEST_F(Direct_Conversions, cartesian_to_spherical_refusals) {
    for (const char* code : {"F", "S", "c", ""}) {
        SCOPED_TRACE(code);
        Molecule_Record m = cartesian({{1, 2, 3}});
        m.Coordinate_Type = code;
        const Molecule_Record before = m;
        Molecule_Record out = cartesian({{5, 5, 5}});
        Clear_Molecule_Error();
        Cartesian_to_Spherical(m, &out);
        EXPECT_EQ(Molecule_Error_Message,
                  "Error in Cartesian_to_Spherical: the input molecule is not in Cartesian coordinates");
        EXPECT_EQ(m, before);
        EXPECT_EQ(out, Molecule_Record{});
    }
    Molecule_Record empty;
    // Gets the empty record past the check of the coordinate code, so that the missing atoms are
    // what is reported.
    empty.Coordinate_Type = "C";
    Clear_Molecule_Error();
    Cartesian_to_Spherical(empty);
    EXPECT_EQ(Molecule_Error_Message, "Error in Cartesian_to_Spherical: No atoms are defined");

    // A distance beyond single precision is refused, not handed back as infinity.
    Molecule_Record far = cartesian({{1, 2, 3}, {2.1e23f, 5, 0}});
    const Molecule_Record before = far;
    Clear_Molecule_Error();
    Cartesian_to_Spherical(far);
    EXPECT_EQ(Molecule_Error_Message, "Error in Cartesian_to_Spherical: a coordinate is beyond the range of single precision");
    EXPECT_EQ(far, before);
}

}  // namespace
