// Round trips of four molecules through every coordinate conversion, each applied to the
// result of the one before; the shape (every distance, every reference angle and torsion)
// and the place in the crystal are checked after each step against geometry computed here.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/crystal/unit_cell.hpp"
#include "library/molecules/molecule_chained.hpp"
#include "library/molecules/molecule_conversions.hpp"
#include "molecule_round_trip_support.hpp"

namespace {

using namespace round_trip;
using LTMD_Molecules::Molecule_Record;
using LTMD_Unit_Cell::Cell_Type;

constexpr double Distance_Tolerance = 1.0e-5;  // angstrom
constexpr double Angle_Tolerance = 0.002;      // degrees
// Angstrom, of a fractional position in the cell: placed straight from the angles, and after
// Z-matrices derived from Cartesian coordinates, whose angles and torsions are good to single
// precision near 0 and 180 degrees too.
constexpr double Place_Tolerance = 1.0e-4;
constexpr double Derived_Place_Tolerance = 1.0e-4;

const Monoclinic Cell_Parameters{9.8, 7.3, 11.6, 107.3};

Cell_Type library_cell() {
    Cell_Type c;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({9.8f, 7.3f, 11.6f}, {90.0f, 107.3f, 90.0f}, c);
    return c;
}

class Round_Trip : public ::testing::Test {
protected:
    void SetUp() override { LTMD_Molecules::Clear_Molecule_Error(); }
    void TearDown() override { LTMD_Molecules::Clear_Molecule_Error(); }
    const Cell_Type cell = library_cell();
};

// Cartesian positions (molecule frame for C and S, crystal frame for F) in double precision.
std::vector<Vec3d> positions(const Molecule_Record& m) {
    std::vector<Vec3d> out;
    const Mat3d a = Cell_Parameters.to_cartesian();
    for (const auto& x : m.Atom_Coordinates) {
        if (m.Coordinate_Type == "S") {
            const double r = x[0], t = x[1] * Deg, p = x[2] * Deg;
            out.push_back({r * std::sin(t) * std::cos(p), r * std::sin(t) * std::sin(p), r * std::cos(t)});
        } else if (m.Coordinate_Type == "F") {
            out.push_back(times(a, widen(x)));
        } else {
            out.push_back(widen(x));
        }
    }
    return out;
}

// The shape of the molecule against the design: every interatomic distance and, for the
// Z-matrix, every entry; for the other forms every reference angle and torsion.
void expect_same_shape(const Test_Molecule& t, const Molecule_Record& m) {
    const int n = static_cast<int>(t.xyz.size());
    ASSERT_EQ(m.N_Atoms, n);
    if (m.Coordinate_Type == "Z") {
        for (int i = 2; i <= n; ++i) {
            SCOPED_TRACE("Z-matrix entry of atom " + t.labels[static_cast<std::size_t>(i - 1)]);
            const auto& r = m.Atom_Connectivity[static_cast<std::size_t>(i - 1)];
            EXPECT_EQ(r, frame_refs(t)[static_cast<std::size_t>(i - 1)]);
            const Vec3d want = zmatrix_entry(t.xyz, t.refs, i);
            const auto& got = m.Atom_Coordinates[static_cast<std::size_t>(i - 1)];
            EXPECT_NEAR(got[0], want[0], Distance_Tolerance);
            if (i >= 3) {
                EXPECT_NEAR(got[1], want[1], Angle_Tolerance);
            }
            if (i >= 4) {
                EXPECT_NEAR(angle_difference(got[2], want[2]), 0.0, Angle_Tolerance);
            }
        }
        return;
    }
    const std::vector<Vec3d> p = positions(m);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            EXPECT_NEAR(distance(p[i], p[j]), distance(t.xyz[i], t.xyz[j]), Distance_Tolerance)
                << t.labels[i] << "-" << t.labels[j];
    for (int i = 4; i <= n; ++i) {
        const auto& r = t.refs[static_cast<std::size_t>(i - 1)];
        const auto at = [](const std::vector<Vec3d>& v, int k) { return v[static_cast<std::size_t>(k - 1)]; };
        EXPECT_NEAR(angle(at(p, i), at(p, r[0]), at(p, r[1])), angle(at(t.xyz, i), at(t.xyz, r[0]), at(t.xyz, r[1])),
                    Angle_Tolerance);
        EXPECT_NEAR(angle_difference(dihedral(at(p, i), at(p, r[0]), at(p, r[1]), at(p, r[2])),
                                     dihedral(at(t.xyz, i), at(t.xyz, r[0]), at(t.xyz, r[1]), at(t.xyz, r[2]))),
                    0.0, Angle_Tolerance)
            << "torsion of " << t.labels[static_cast<std::size_t>(i - 1)];
    }
}

// The fractional positions against the placement computed here.
void expect_in_place(const Test_Molecule& t, const Molecule_Record& m, const Mat3d& orientation,
                     const Vec3<float>& centre, double tolerance = Place_Tolerance) {
    const std::vector<Vec3d> frame = standard_frame(t.xyz);
    const Mat3d a = Cell_Parameters.to_cartesian();
    for (std::size_t j = 0; j < frame.size(); ++j) {
        const Vec3d want = placed(Cell_Parameters, orientation, centre, frame[j]);
        const Vec3d offset = times(a, sub(widen(m.Atom_Coordinates[j]), want));
        EXPECT_LT(norm(offset), tolerance) << t.labels[j];
    }
}

TEST_F(Round_Trip, the_designed_molecules_have_the_shapes_they_were_built_with) {
    // The test's own constructions agree with one another: the Z-matrix entries recomputed from
    // the designed positions, and the linear fragment straight.
    const Test_Molecule s = sulfate();
    EXPECT_NEAR(distance(s.xyz[3], s.xyz[0]), 1.47, 1e-12);
    EXPECT_NEAR(angle(s.xyz[4], s.xyz[0], s.xyz[3]), 109.4712, 1e-3);
    EXPECT_NEAR(zmatrix_entry(s.xyz, s.refs, 4)[2], -120.0, 1e-9);
    const Test_Molecule c = chain();
    EXPECT_NEAR(zmatrix_entry(c.xyz, c.refs, 5)[2], 179.6, 1e-9);
    const Test_Molecule a = acetonitrile();
    EXPECT_NEAR(angle(a.xyz[0], a.xyz[1], a.xyz[3]), 180.0, 1e-6);
    const std::vector<Vec3d> f = standard_frame(a.xyz);
    EXPECT_NEAR(f[1][1], 0.0, 1e-12);
    EXPECT_GT(f[2][1], 0.0);
    EXPECT_NEAR(f[2][2], 0.0, 1e-12);
}

// Every one of the twelve conversions in turn, each on the result of the one before:
// Z > C > S > C > F > C > Z > S > F > Z > F > S > Z.
TEST_F(Round_Trip, every_conversion_keeps_the_shape_and_the_place_in_the_crystal) {
    using Step = std::function<void(Molecule_Record&)>;
    const std::vector<std::pair<const char*, Step>> steps = {
        {"Zmatrix_to_Cartesian", [](Molecule_Record& m) { LTMD_Molecules::Zmatrix_to_Cartesian(m); }},
        {"Cartesian_to_Spherical", [](Molecule_Record& m) { LTMD_Molecules::Cartesian_to_Spherical(m); }},
        {"Spherical_to_Cartesian", [](Molecule_Record& m) { LTMD_Molecules::Spherical_to_Cartesian(m); }},
        {"Cartesian_to_Fractional", [&](Molecule_Record& m) { LTMD_Molecules::Cartesian_to_Fractional(m, cell); }},
        {"Fractional_to_Cartesian", [&](Molecule_Record& m) { LTMD_Molecules::Fractional_to_Cartesian(m, cell); }},
        {"Cartesian_to_Zmatrix", [&](Molecule_Record& m) { LTMD_Molecules::Cartesian_to_Zmatrix(m, nullptr, cell); }},
        {"Zmatrix_to_Spherical", [](Molecule_Record& m) { LTMD_Molecules::Zmatrix_to_Spherical(m); }},
        {"Spherical_to_Fractional", [&](Molecule_Record& m) { LTMD_Molecules::Spherical_to_Fractional(m, cell); }},
        {"Fractional_to_Zmatrix", [&](Molecule_Record& m) { LTMD_Molecules::Fractional_to_Zmatrix(m, cell); }},
        {"Zmatrix_to_Fractional", [&](Molecule_Record& m) { LTMD_Molecules::Zmatrix_to_Fractional(m, cell); }},
        {"Fractional_to_Spherical", [&](Molecule_Record& m) { LTMD_Molecules::Fractional_to_Spherical(m, cell); }},
        {"Spherical_to_ZMatrix", [&](Molecule_Record& m) { LTMD_Molecules::Spherical_to_ZMatrix(m, nullptr, cell); }},
    };
    const std::string targets = "CSCFCZSFZFSZ";
    struct Placement {
        const char* angle_type;
        Vec3<float> angles;
        Mat3d rotation;
    };
    const std::vector<Placement> placements = {{"P", {33.0f, 71.0f, -118.0f}, polar_rotation(33.0, 71.0, -118.0)},
                                               {"E", {-145.0f, 28.0f, 64.0f}, euler_rotation(-145.0, 28.0, 64.0)}};
    const Vec3<float> centre = {0.27f, 0.61f, 0.13f};
    for (const Test_Molecule& t : four_molecules())
        for (const Placement& place : placements) {
            SCOPED_TRACE(t.name + ", angles " + place.angle_type);
            Molecule_Record m = zmatrix_record(t);
            m.In_Crystal = true;
            m.Angle_Type = place.angle_type;
            m.Orientation = place.angles;
            m.Centre = centre;
            for (std::size_t k = 0; k < steps.size(); ++k) {
                SCOPED_TRACE(std::string("after ") + steps[k].first);
                LTMD_Molecules::Clear_Molecule_Error();
                steps[k].second(m);
                ASSERT_FALSE(LTMD_Molecules::Molecule_Error) << LTMD_Molecules::Molecule_Error_Message;
                ASSERT_EQ(m.Coordinate_Type, std::string(1, targets[k]));
                expect_same_shape(t, m);
                if (m.Coordinate_Type == "F") {
                    const bool derived = k >= 5;  // from Cartesian_to_Zmatrix on
                    expect_in_place(t, m, place.rotation, centre, derived ? Derived_Place_Tolerance : Place_Tolerance);
                }
            }
        }
}

// A molecule placed in a monoclinic cell by its angles lands where the rotation composed here
// puts it, given as a Z-matrix or in Cartesian coordinates, with either convention.
TEST_F(Round_Trip, placement_in_a_monoclinic_cell_follows_an_independent_rotation) {
    struct Case {
        const char* angle_type;
        Vec3<float> angles;
        Mat3d rotation;
    };
    const std::vector<Case> cases = {{"P", {0, 0, 0}, polar_rotation(0, 0, 0)},
                                     {"E", {0, 0, 0}, euler_rotation(0, 0, 0)},
                                     {"P", {90, 0, 0}, rz(90)},
                                     {"P", {48.0f, 117.0f, 203.0f}, polar_rotation(48, 117, 203)},
                                     {"E", {48.0f, 117.0f, 203.0f}, euler_rotation(48, 117, 203)},
                                     {"e", {48.0f, 117.0f, 203.0f}, polar_rotation(48, 117, 203)},
                                     {"E", {-90.0f, 45.0f, 10.0f}, euler_rotation(-90, 45, 10)}};
    const Vec3<float> centre = {0.5f, 0.25f, 0.75f};
    const Test_Molecule t = benzene();
    // The library's cell takes fractional to Cartesian components as the matrix written here.
    const Mat3d a = Cell_Parameters.to_cartesian();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) ASSERT_NEAR(cell.Cr_Orth_cel[i][j], a[i][j], 1e-5);

    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.angle_type) + " " + std::to_string(k.angles[0]) + " " + std::to_string(k.angles[1]) +
                     " " + std::to_string(k.angles[2]));
        Molecule_Record z = zmatrix_record(t);
        z.In_Crystal = true;
        z.Angle_Type = k.angle_type;
        z.Orientation = k.angles;
        z.Centre = centre;
        Molecule_Record c = z;
        LTMD_Molecules::Zmatrix_to_Cartesian(c);
        LTMD_Molecules::Zmatrix_to_Fractional(z, cell);
        LTMD_Molecules::Cartesian_to_Fractional(c, cell);
        ASSERT_FALSE(LTMD_Molecules::Molecule_Error) << LTMD_Molecules::Molecule_Error_Message;
        expect_in_place(t, z, k.rotation, centre);
        expect_in_place(t, c, k.rotation, centre);
        // The matrix stored with the result is the rotation.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(z.Orientation_Matrix[i][j], k.rotation[i][j], 1e-6);
    }
}

}  // namespace
