// Conversions of the refinement's molecules between Z-matrix, Cartesian and fractional
// coordinates, checked against a Z-matrix built in the test from known Cartesian positions
// with plain vector formulas (double precision), the frame facts of the Z-matrix, the Euler
// convention of the orientation, the automatic connectivity and the degenerate inputs.
#include "refinement/calc/molecule_conversions.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_type.hpp"
#include "library/geometry/rotations.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Calc;
using D3 = std::array<double, 3>;

// The Z-matrix angles in this test are degrees, while acos, atan2, cos and sin work in radians, so
// this constant takes part in each comparison of an angle.
constexpr double Pi = 3.14159265358979323846;

D3 sub(const D3& a, const D3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const D3& a, const D3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
D3 cross(const D3& a, const D3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const D3& a) { return std::sqrt(dot(a, a)); }
// The argument must not be the zero vector, since its length divides each component. The callers
// pass differences and cross products of the known positions, which are neither coincident nor
// collinear.
D3 unit(const D3& a) {
    const double n = norm(a);
    return {a[0] / n, a[1] / n, a[2] / n};
}
// The result lies in 0 to 180 degrees and carries no sign, so the side of a plane an atom lies on
// has to come from the torsion. Both vectors need a length above zero.
double angle_deg(const D3& a, const D3& b) { return std::acos(dot(a, b) / (norm(a) * norm(b))) * 180.0 / Pi; }
// Torsion a-n1-n2-n3 in this program's sense: positive when b1 . (b2 x b3) < 0 for the bonds
// b1 = n1 - a, b2 = n2 - n1, b3 = n3 - n2 (the opposite of the IUPAC sign), by atan2.
double torsion_deg(const D3& a, const D3& n1, const D3& n2, const D3& n3) {
    // The three bonds run head to tail along the chain from a to n3. Reversing only one of them
    // would change the torsion.
    const D3 b1 = sub(n1, a), b2 = sub(n2, n1), b3 = sub(n3, n2);
    // Multiplying by the length of b2 gives y the same scale as x: both are then the product of
    // the two cross-product lengths, times the sine here and the cosine below. Without it the
    // angle would be wrong unless b2 had length 1.
    const double y = norm(b2) * dot(b1, cross(b2, b3));
    const double x = dot(cross(b1, b2), cross(b2, b3));
    // The minus sign turns the usual sense into the program's. With a = (0,1,0), n1 = (0,0,0), n2
    // = (1,0,0) and n3 = (1,0,1), y is 1 and x is 0, so atan2 gives 90 and the result is -90.
    return -std::atan2(y, x) * 180.0 / Pi;
}

// A non-planar molecule of six atoms (angstrom), with the references each atom is given.
const std::vector<D3> Known = {{0.3, -0.2, 0.1}, {1.8, 0.1, -0.2}, {2.4, 1.4, 0.3},
                               {3.9, 1.5, 0.9},  {1.2, 2.5, 0.8}, {2.0, 1.0, -1.1}};
// Atom numbers count from 1 and 0 means no reference. The columns are the atom at the other end of
// the bond, the one that closes the angle and the one that closes the torsion. Row 5, {3, 2, 4},
// hangs atom 5 on atom 3, measures the angle towards atom 2 and the torsion towards atom 4. Each
// row names only earlier atoms, so the atoms can be placed in order.
const std::vector<std::array<int, 3>> References = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0},
                                                    {3, 2, 1}, {3, 2, 4}, {2, 3, 5}};

// Builds a molecule of n carbon atoms labelled C1 to Cn, leaving the coordinates and connectivity
// to the caller. The labels matter because the error messages checked below quote them, as in
// "atom: C4". The kind is "Z" or "C" here, and the conversions change it along with the numbers.
Rigid_Body_Molecule Molecule(int n, const std::string& kind) {
    Rigid_Body_Molecule m;
    Init_Rigid_Body_Molecule(m, n);
    m.Molecule_Name = "TEST";
    m.Coordinate_Kind = kind;
    for (int k = 0; k < n; ++k) {
        m.Atom_Label[std::size_t(k)] = "C" + std::to_string(k + 1);
        m.Atom_Type[std::size_t(k)] = "C";
    }
    return m;
}

// The Z-matrix of the known molecule, computed in the test.
Rigid_Body_Molecule Known_Zmatrix() {
    // Connectivity_Set is left alone here. A test that wants to go back from Cartesian with these
    // same references has to set it itself.
    Rigid_Body_Molecule m = Molecule(6, "Z");
    for (std::size_t a = 0; a < Known.size(); ++a) {
        const auto& r = References[a];
        m.Atom_Connectivity[a] = r;
        // Entries with no meaning stay zero: all three for atom 1, angle and torsion for atom 2,
        // torsion for atom 3.
        D3 z{};
        // The guards on a also protect the indexing. A missing reference is 0, and 0 - 1 converted
        // to an unsigned index would point far outside the list.
        if (a >= 1) z[0] = norm(sub(Known[a], Known[std::size_t(r[0] - 1)]));
        // The angle sits at the bonded atom, so both directions start there: one to the atom
        // itself, the other to its second reference.
        if (a >= 2) z[1] = angle_deg(sub(Known[a], Known[std::size_t(r[0] - 1)]), sub(Known[std::size_t(r[1] - 1)], Known[std::size_t(r[0] - 1)]));
        if (a >= 3)
            z[2] = torsion_deg(Known[a], Known[std::size_t(r[0] - 1)], Known[std::size_t(r[1] - 1)], Known[std::size_t(r[2] - 1)]);
        // The arithmetic stays in double until this point, so the expected values carry only the
        // final rounding to float.
        m.Atom_Coordinates[a] = {float(z[0]), float(z[1]), float(z[2])};
    }
    return m;
}

// The known positions in the Z-matrix frame: origin on atom 1, x along atom 2, atom 3 in the
// xy plane with y > 0.
std::vector<D3> Known_In_Frame() {
    const D3 e1 = unit(sub(Known[1], Known[0]));
    // The normal of the plane through atoms 1, 2 and 3 becomes z. It needs those three atoms off a
    // common line, otherwise the cross product is zero and has no direction.
    const D3 e3 = unit(cross(e1, sub(Known[2], Known[0])));
    // Taking e3 x e1 in this order makes the frame right-handed and gives atom 3 a positive y. The
    // reverse order would mirror the molecule and flip the sign of each torsion.
    const D3 e2 = cross(e3, e1);
    std::vector<D3> out;
    for (const D3& x : Known) {
        const D3 d = sub(x, Known[0]);
        out.push_back({dot(e1, d), dot(e2, d), dot(e3, d)});
    }
    return out;
}

// Three unequal axes and no right angle: with such a cell, mixing up two axes or transposing the
// cell matrix shows in the fractional coordinates instead of cancelling.
LTMD_Unit_Cell::Cell_Type Triclinic() {
    LTMD_Unit_Cell::Cell_Type cell;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({7.1f, 8.3f, 9.7f}, {81.0f, 97.5f, 104.0f}, cell);
    return cell;
}

// The error flag and message are globals that the conversions set but do not clear, so an error
// left by one test would otherwise be seen by the next.
struct Molecule_Conversions : ::testing::Test {
    void SetUp() override {
        Molecule_Error_Flag = false;
        Molecule_Error_Message.clear();
    }
};

TEST_F(Molecule_Conversions, ZmatrixOfAKnownMoleculeGivesItsPositionsInTheZmatrixFrame) {
    Rigid_Body_Molecule m = Known_Zmatrix();
    Molecule_Zmatrix_to_Cartesian(Refinement_Model::Process_Job, m);
    EXPECT_FALSE(Molecule_Error_Flag);
    EXPECT_EQ(m.Coordinate_Kind, "C");
    const std::vector<D3> expected = Known_In_Frame();
    for (std::size_t a = 0; a < expected.size(); ++a)
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(m.Atom_Coordinates[a][i], expected[a][i], 1e-5) << a << " " << i;
    // The references survive the conversion, which is what allows the way back to use them.
    EXPECT_EQ(m.Atom_Connectivity[2], (std::array<int, 3>{2, 1, 0}));
    EXPECT_EQ(m.Atom_Connectivity[5], (std::array<int, 3>{2, 3, 5}));

    // And back: the same numbers as the test's formulas.
    const Rigid_Body_Molecule z = Known_Zmatrix();
    // Marks the references as given. Without this the automatic connectivity would choose them,
    // and distances, angles and torsions measured from other atoms could not be compared with the
    // test's table.
    m.Connectivity_Set = true;
    Molecule_Cartesian_to_Zmatrix(Refinement_Model::Process_Job, m, Triclinic());
    EXPECT_FALSE(Molecule_Error_Flag);
    EXPECT_EQ(m.Coordinate_Kind, "Z");
    // Distances are held to 1e-5 angstrom, but angles and torsions only to 1e-3 degrees, because
    // they come from float positions through inverse trigonometric functions.
    for (std::size_t a = 0; a < 6; ++a) {
        EXPECT_NEAR(m.Atom_Coordinates[a][0], z.Atom_Coordinates[a][0], 1e-5) << a;
        EXPECT_NEAR(m.Atom_Coordinates[a][1], z.Atom_Coordinates[a][1], 1e-3) << a;
        EXPECT_NEAR(m.Atom_Coordinates[a][2], z.Atom_Coordinates[a][2], 1e-3) << a;
    }
}

TEST_F(Molecule_Conversions, FirstThreeAtomsFollowTheFrameConvention) {
    struct Case {
        int n1;
        std::array<float, 3> third;
    };
    // Atom 2 at 1.5; atom 3 at 1.4 with a right angle, bonded to atom 1 or to atom 2.
    for (const Case c : {Case{1, {0.0f, 1.4f, 0.0f}}, Case{2, {1.5f, 1.4f, 0.0f}}}) {
        Rigid_Body_Molecule m = Molecule(3, "Z");
        // The 9s, the 7s and the 5 stand in entries that have no meaning for the first three
        // atoms. They must not reach the positions: atom 1 has to land on the origin and atom 2 on
        // the x axis all the same.
        m.Atom_Coordinates[0] = {9.0f, 9.0f, 9.0f};
        m.Atom_Coordinates[1] = {1.5f, 7.0f, 7.0f};
        m.Atom_Coordinates[2] = {1.4f, 90.0f, 5.0f};
        // Only the bonded atom is given. The conversion has to complete the row with the other
        // atom of the first pair, so 1 becomes {1, 2, 0} and 2 becomes {2, 1, 0}, as checked at
        // the end of the loop.
        m.Atom_Connectivity[2] = {c.n1, 0, 0};
        Molecule_Zmatrix_to_Cartesian(Refinement_Model::Process_Job, m);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(m.Atom_Coordinates[0][i], 0.0f, 1e-7);
            EXPECT_NEAR(m.Atom_Coordinates[1][i], (std::array<float, 3>{1.5f, 0.0f, 0.0f})[i], 1e-7);
            EXPECT_NEAR(m.Atom_Coordinates[2][i], c.third[i], 1e-6) << c.n1;
        }
        EXPECT_EQ(m.Atom_Connectivity[2], c.n1 == 1 ? (std::array<int, 3>{1, 2, 0}) : (std::array<int, 3>{2, 1, 0}));
    }
    // (q3 cos t3, q3 sin t3, 0) for a general angle.
    Rigid_Body_Molecule m = Molecule(3, "Z");
    // Atom 3 is bonded to atom 1 here, so the 1.2 of atom 2 does not enter its position. At 117
    // degrees the cosine is negative and x is about -0.77, while y stays positive at about 1.51.
    m.Atom_Coordinates[1] = {1.2f, 0.0f, 0.0f};
    m.Atom_Coordinates[2] = {1.7f, 117.0f, 0.0f};
    m.Atom_Connectivity[2] = {1, 0, 0};
    Molecule_Zmatrix_to_Cartesian(Refinement_Model::Process_Job, m);
    EXPECT_NEAR(m.Atom_Coordinates[2][0], 1.7 * std::cos(117.0 * Pi / 180.0), 1e-6);
    EXPECT_NEAR(m.Atom_Coordinates[2][1], 1.7 * std::sin(117.0 * Pi / 180.0), 1e-6);
    EXPECT_EQ(m.Atom_Coordinates[2][2], 0.0f);
}

TEST_F(Molecule_Conversions, OppositeTorsionsLieOnOppositeSidesAndComeBack) {
    Rigid_Body_Molecule m = Molecule(5, "Z");
    // Atoms 4 and 5 share distance, angle and references and differ only in the sign of the
    // torsion, which makes them mirror images in the plane of atoms 1 to 3.
    m.Atom_Coordinates = {{0, 0, 0}, {1.5f, 0, 0}, {1.4f, 110.0f, 0}, {1.3f, 105.0f, 60.0f}, {1.3f, 105.0f, -60.0f}};
    m.Atom_Connectivity = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {3, 2, 1}};
    Molecule_Zmatrix_to_Cartesian(Refinement_Model::Process_Job, m);
    ASSERT_FALSE(Molecule_Error_Flag);
    // Atoms 1, 2, 3 lie in z = 0: the plane of the torsion's references.
    EXPECT_LT(m.Atom_Coordinates[3][2] * m.Atom_Coordinates[4][2], 0.0f);
    m.Connectivity_Set = true;
    Molecule_Cartesian_to_Zmatrix(Refinement_Model::Process_Job, m, Triclinic());
    ASSERT_FALSE(Molecule_Error_Flag);
    // The signs are the point of the way back: a torsion taken from a cosine alone would return 60
    // for both atoms.
    EXPECT_NEAR(m.Atom_Coordinates[3][2], 60.0f, 1e-3);
    EXPECT_NEAR(m.Atom_Coordinates[4][2], -60.0f, 1e-3);
    EXPECT_NEAR(m.Atom_Coordinates[3][1], 105.0f, 1e-3);
    EXPECT_NEAR(m.Atom_Coordinates[4][0], 1.3f, 1e-5);
}

TEST_F(Molecule_Conversions, AnAtomWithoutFullConnectivityKeepsItsNumbers) {
    Rigid_Body_Molecule m = Molecule(4, "Z");
    m.Atom_Coordinates = {{0, 0, 0}, {1.5f, 0, 0}, {1.4f, 110.0f, 0}, {1.3f, 105.0f, 60.0f}};
    // Atom 4 has no second reference. In this direction that is no error: the atom is passed over
    // and still holds 1.3, 105 and 60 while the other atoms become Cartesian. The opposite
    // conversion reports the same row as wrong connectivity.
    m.Atom_Connectivity = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 1}};
    Molecule_Zmatrix_to_Cartesian(Refinement_Model::Process_Job, m);
    EXPECT_FALSE(Molecule_Error_Flag);
    EXPECT_EQ(m.Atom_Coordinates[3], (Vec3<float>{1.3f, 105.0f, 60.0f}));
}

TEST_F(Molecule_Conversions, CartesianToZmatrixAndBackPlacesTheSameAtomsInTheCrystal) {
    const LTMD_Unit_Cell::Cell_Type cell = Triclinic();
    Rigid_Body_Molecule m = Molecule(6, "C");
    for (std::size_t a = 0; a < 6; ++a)
        m.Atom_Coordinates[a] = {float(Known[a][0]), float(Known[a][1]), float(Known[a][2])};
    m.Centre = {0.31f, 0.12f, 0.77f};
    m.Orientation_Matrix = LTMD_Distance_Geometry::Euler_Matrix_From_Angles(40.0f, 65.0f, -20.0f, "D");
    // This copy is converted straight to fractional coordinates and serves as the reference, so it
    // must be taken before m changes its frame.
    Rigid_Body_Molecule start = m;
    Molecule_Cartesian_to_Fractional(start, cell);
    EXPECT_EQ(start.Coordinate_Kind, "F");
    EXPECT_TRUE(start.Orientation_Set);

    // The Z-matrix frame puts atom 1 on the origin, so the numbers alone no longer describe the
    // original placement. Centre and orientation have to absorb the change of frame, and the
    // comparison at the end of the test depends on both.
    Molecule_Cartesian_to_Zmatrix(Refinement_Model::Process_Job, m, cell);  // with the automatic connectivity
    ASSERT_FALSE(Molecule_Error_Flag) << Molecule_Error_Message;
    EXPECT_TRUE(m.Connectivity_Set);
    // The stored angles are those of the new orientation matrix.
    const Mat3<float> r = LTMD_Distance_Geometry::Euler_Matrix_From_Angles(
        m.Orientation_Angles[0], m.Orientation_Angles[1], m.Orientation_Angles[2], "D");
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(r[i][j], m.Orientation_Matrix[i][j], 2e-5);

    Molecule_Zmatrix_to_Cartesian(Refinement_Model::Process_Job, m);
    ASSERT_FALSE(Molecule_Error_Flag);
    // Exact equality is possible because atom 1 is set to the origin and not computed.
    EXPECT_EQ(m.Atom_Coordinates[0], (Vec3<float>{0, 0, 0}));
    EXPECT_NEAR(m.Atom_Coordinates[1][1], 0.0f, 1e-7);
    EXPECT_NEAR(m.Atom_Coordinates[1][2], 0.0f, 1e-7);
    EXPECT_GT(m.Atom_Coordinates[1][0], 0.0f);
    EXPECT_NEAR(m.Atom_Coordinates[2][2], 0.0f, 1e-7);
    EXPECT_GT(m.Atom_Coordinates[2][1], 0.0f);
    Molecule_Cartesian_to_Fractional(m, cell);
    // The atoms went through a new frame, centre and orientation and must still sit at the same
    // place in the cell. On the longest axis, 9.7 angstrom, the tolerance of 2e-6 is about 2e-5
    // angstrom.
    for (std::size_t a = 0; a < 6; ++a)
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(m.Atom_Coordinates[a][i], start.Atom_Coordinates[a][i], 2e-6) << a << " " << i;
}

TEST_F(Molecule_Conversions, EulerAnglesAndOrientationMatrixAgree) {
    // Rz(phi) Ry(theta) Rz(chi) written out, and the angles read back from it.
    for (const auto& [phi, theta, chi] : std::vector<std::array<float, 3>>{{30, 50, 70}, {-120, 10, 160}, {5, 170, -45}}) {
        const Mat3<float> m = LTMD_Distance_Geometry::Euler_Matrix_From_Angles(phi, theta, chi, "D");
        const double a = phi * Pi / 180, b = theta * Pi / 180, c = chi * Pi / 180;
        const double expected[3][3] = {
            {std::cos(a) * std::cos(b) * std::cos(c) - std::sin(a) * std::sin(c),
             -std::cos(a) * std::cos(b) * std::sin(c) - std::sin(a) * std::cos(c), std::cos(a) * std::sin(b)},
            {std::sin(a) * std::cos(b) * std::cos(c) + std::cos(a) * std::sin(c),
             std::cos(a) * std::cos(c) - std::sin(a) * std::cos(b) * std::sin(c), std::sin(a) * std::sin(b)},
            {-std::sin(b) * std::cos(c), std::sin(b) * std::sin(c), std::cos(b)}};
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], expected[i][j], 1e-6);
        float p = 0, t = 0, x = 0;
        // The angles come back as they went in because each theta lies strictly between 0 and 180.
        // At either end sin(theta) is zero, and phi and chi would turn about the same axis and
        // could not be told apart.
        LTMD_Distance_Geometry::Get_PhiTheChi(m, p, t, x, "D");
        EXPECT_NEAR(p, phi, 1e-3);
        EXPECT_NEAR(t, theta, 1e-3);
        EXPECT_NEAR(x, chi, 1e-3);
    }
}

TEST_F(Molecule_Conversions, ConnectivityFollowsTheBondWindowAndTheHydrogenRule) {
    // Atom 1 lies far from atoms 2 and 3, so atom 3 points at atom 2 exactly when the pair 2-3
    // is bonded, and falls back on atom 1 otherwise.
    struct Case {
        std::string label2, label3;
        float distance;
        int n1_of_third;
    };
    // The window includes 0.7 and 3.0 and excludes 0.5 and 3.01. Two atoms labelled just H are not
    // bonded even at 1.0, and a leading blank does not change that, but H with H1 is. The atom
    // types stay C throughout, so the label decides.
    const Case cases[] = {{"C2", "C3", 0.5f, 1}, {"C2", "C3", 0.7f, 2}, {"C2", "C3", 3.0f, 2}, {"C2", "C3", 3.01f, 1},
                          {"H", "H", 1.0f, 1},   {" H", "H", 1.0f, 1},  {"H", "H1", 1.0f, 2}};
    for (const Case& c : cases) {
        Rigid_Body_Molecule m = Molecule(3, "C");
        m.Atom_Label = {"C1", c.label2, c.label3};
        m.Atom_Coordinates = {{0, 0, 0}, {5.0f, 0, 0}, {5.0f + c.distance, 0, 0}};
        Molecule_Connectivity(m);
        // Atom 2 refers to atom 1 although 5 angstrom is beyond the window: it has no other
        // earlier atom to refer to.
        EXPECT_EQ(m.Atom_Connectivity[1], (std::array<int, 3>{1, 0, 0}));
        EXPECT_EQ(m.Atom_Connectivity[2][0], c.n1_of_third) << c.label2 << c.label3 << " " << c.distance;
        EXPECT_EQ(m.Atom_Connectivity[2][2], 0);
    }
}

TEST_F(Molecule_Conversions, ConnectivityChoosesNearestBondedAtomsAndFallsBack) {
    Rigid_Body_Molecule m = Molecule(6, "C");
    // A chain 1-2-3-4 of bonds near 1.5, atom 5 bonded to 3, atom 6 far from all.
    m.Atom_Coordinates = {{0, 0, 0}, {1.5f, 0, 0}, {2.0f, 1.4f, 0}, {3.5f, 1.5f, 0.3f}, {1.3f, 2.6f, 0.4f}, {20, 20, 20}};
    // An upper limit of 1.6 keeps just the pairs 1-2, 2-3, 3-4 and 3-5, whose lengths run from
    // about 1.45 to 1.53. Atom 6 has no bond at all and falls back on the first three atoms.
    Molecule_Connectivity(m, std::nullopt, 1.6f);
    const std::array<int, 3> expected[] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {3, 2, 1}, {1, 2, 3}};
    for (std::size_t a = 0; a < 6; ++a) EXPECT_EQ(m.Atom_Connectivity[a], expected[a]) << a + 1;
    // With the default window atom 1 is bonded to 3 and atom 2 to 4: B keeps the lower atom
    // number of a pair, so atom 4's N2 is B(3, 1) = 1 before B(3, 2) = 2.
    Molecule_Connectivity(m);
    EXPECT_EQ(m.Atom_Connectivity[3], (std::array<int, 3>{3, 1, 2}));
    EXPECT_EQ(m.Atom_Connectivity[5], (std::array<int, 3>{1, 2, 3}));
}

TEST_F(Molecule_Conversions, DegenerateInputsAreErrorsThatLeaveTheMoleculeAsItWas) {
    const LTMD_Unit_Cell::Cell_Type cell = Triclinic();
    struct Case {
        const char* what;
        std::vector<Vec3<float>> zmatrix;
        std::vector<std::array<int, 3>> references;
        const char* message;
    };
    // Each case fails at atom 4, the first atom that needs three references and a plane to measure
    // its torsion from.
    const Case cases[] = {
        // Atom 3 at 180 degrees: atoms 1, 2, 3 on one line, no plane for atom 4's torsion.
        {"collinear references",
         {{0, 0, 0}, {1.5f, 0, 0}, {1.4f, 180.0f, 0}, {1.3f, 105.0f, 60.0f}},
         {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}},
         "Error in Zmatrix_to_Cartesian: coincident or collinear reference atoms for atom: C4"},
        // Atom 2 at zero distance: atoms 1 and 2 coincide.
        {"coincident references",
         {{0, 0, 0}, {0.0f, 0, 0}, {1.4f, 110.0f, 0}, {1.3f, 105.0f, 60.0f}},
         {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 1, 3}},
         "Error in Zmatrix_to_Cartesian: coincident or collinear reference atoms for atom: C4"},
        {"reference outside the molecule",
         {{0, 0, 0}, {1.5f, 0, 0}, {1.4f, 110.0f, 0}, {1.3f, 105.0f, 60.0f}},
         {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 7}},
         "Error in Zmatrix_to_Cartesian: the connectivity is wrong for atom: C4"},
    };
    for (const Case& c : cases) {
        // The flag has to be lowered for each case, or the first failure would make the later
        // checks pass by itself.
        Molecule_Error_Flag = false;
        Rigid_Body_Molecule m = Molecule(4, "Z");
        m.Atom_Coordinates = c.zmatrix;
        m.Atom_Connectivity = c.references;
        const Rigid_Body_Molecule before = m;
        Molecule_Zmatrix_to_Cartesian(Refinement_Model::Process_Job, m);
        EXPECT_TRUE(Molecule_Error_Flag) << c.what;
        EXPECT_EQ(Molecule_Error_Message, c.message) << c.what;
        // A failure writes nothing back, not even the positions of atoms 1 to 3, which could be
        // placed. A half-converted molecule would mix angstroms with degrees under a single kind.
        EXPECT_EQ(m.Atom_Coordinates, before.Atom_Coordinates) << c.what;
        EXPECT_EQ(m.Coordinate_Kind, "Z") << c.what;
        for (const auto& x : m.Atom_Coordinates)
            for (float v : x) EXPECT_TRUE(std::isfinite(v));
    }

    // Cartesian to Z-matrix: collinear first atoms, too few atoms, a missing reference, a
    // fourth atom whose references lie on a line.
    struct Cartesian_Case {
        const char* what;
        std::vector<Vec3<float>> positions;
        std::vector<std::array<int, 3>> references;  // empty: the automatic connectivity
        const char* message;
    };
    // In the last case atoms 2, 3 and 4 are equal steps of (0.5, 1.4, 0) apart and so lie on one
    // line. Atom 4 itself is fine, as its references 3, 2 and 1 span a plane, and the error first
    // appears at atom 5.
    const Cartesian_Case cartesian[] = {
        {"collinear first atoms", {{0, 0, 0}, {1.5f, 0, 0}, {3.0f, 0, 0}, {3.0f, 1.4f, 0}}, {},
         "Error in Cartesian_to_Zmatrix: the first three atoms are coincident or collinear"},
        {"two atoms", {{0, 0, 0}, {1.5f, 0, 0}}, {}, "Error in Cartesian_to_Zmatrix: the molecule needs at least three atoms"},
        {"missing reference", {{0, 0, 0}, {1.5f, 0, 0}, {2.0f, 1.4f, 0}, {3.5f, 1.5f, 0.3f}},
         {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 1}}, "Error in Cartesian_to_Zmatrix: the connectivity is wrong for atom: C4"},
        {"collinear references of atom 5", {{0, 0, 0}, {1.5f, 0, 0}, {2.0f, 1.4f, 0}, {2.5f, 2.8f, 0.0f}, {3.0f, 3.0f, 1.0f}},
         {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {4, 3, 2}},
         "Error in Cartesian_to_Zmatrix: coincident or collinear reference atoms for atom: C5"},
    };
    for (const Cartesian_Case& c : cartesian) {
        Molecule_Error_Flag = false;
        Rigid_Body_Molecule m = Molecule(int(c.positions.size()), "C");
        m.Atom_Coordinates = c.positions;
        // An empty list leaves Connectivity_Set as it was initialised, so the conversion works the
        // references out itself.
        if (!c.references.empty()) {
            m.Atom_Connectivity = c.references;
            m.Connectivity_Set = true;
        }
        Molecule_Cartesian_to_Zmatrix(Refinement_Model::Process_Job, m, cell);
        EXPECT_TRUE(Molecule_Error_Flag) << c.what;
        EXPECT_EQ(Molecule_Error_Message, c.message) << c.what;
        EXPECT_EQ(m.Atom_Coordinates, c.positions) << c.what;
        EXPECT_EQ(m.Coordinate_Kind, "C") << c.what;
    }
}

TEST_F(Molecule_Conversions, ErrorsAreNeverClearedByTheModule) {
    Set_Molecule_Error(Refinement_Model::Process_Job, "earlier");
    Rigid_Body_Molecule m = Known_Zmatrix();
    Molecule_Zmatrix_to_Cartesian(Refinement_Model::Process_Job, m);
    // The conversion succeeds, yet the earlier error is still there: a raised flag after a call
    // does not prove that this call failed.
    EXPECT_TRUE(Molecule_Error_Flag);
    EXPECT_EQ(Molecule_Error_Message, "earlier");
    // A stale flag makes the connectivity step report, as the caller was told to clear it.
    m.Connectivity_Set = false;
    // The second conversion takes the raised flag as a failure of its connectivity step. It
    // replaces the message and returns before converting, so the molecule stays Cartesian from the
    // first call.
    Molecule_Cartesian_to_Zmatrix(Refinement_Model::Process_Job, m, Triclinic());
    EXPECT_EQ(Molecule_Error_Message, "Error in Cartesian_to_Zmatrix: the connectivity is wrong");
    EXPECT_EQ(m.Coordinate_Kind, "C");
}

TEST_F(Molecule_Conversions, InternalCoordinatesOfAPoint) {
    // Starts at the fourth atom, the first with all three references. The arguments after the
    // result are the point, then its references in the order of the table.
    for (std::size_t a = 3; a < Known.size(); ++a) {
        const auto& r = References[a];
        auto f = [](const D3& x) { return Vec3<float>{float(x[0]), float(x[1]), float(x[2])}; };
        const D3 &p1 = Known[a], &p2 = Known[std::size_t(r[0] - 1)], &p3 = Known[std::size_t(r[1] - 1)],
                 &p4 = Known[std::size_t(r[2] - 1)];
        Vec3<float> result{};
        Molecule_Internal_Coordinates(result, f(p1), f(p2), f(p3), f(p4));
        EXPECT_NEAR(result[0], norm(sub(p1, p2)), 1e-5);
        EXPECT_NEAR(result[1], angle_deg(sub(p1, p2), sub(p3, p2)), 1e-3);
        EXPECT_NEAR(result[2], torsion_deg(p1, p2, p3, p4), 1e-3);
    }
    // A planar anti chain: 180, not -180; a point on its bond partner: angle and torsion 0.
    Vec3<float> result{};
    Molecule_Internal_Coordinates(result, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, -1, 0});
    EXPECT_FLOAT_EQ(result[2], 180.0f);
    // The point coincides with its first reference, so the bond has no direction. The defined
    // answer is three zeros, where dividing by the bond length would give NaN.
    Molecule_Internal_Coordinates(result, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0});
    EXPECT_EQ(result, (Vec3<float>{0, 0, 0}));
}

}  // namespace
