// A Z-matrix molecule placed in an oblique triclinic cell, taken through every conversion and
// compared with coordinates computed by scripts/tests/make_triclinic_molecule.py (numpy for
// the shape, cctbx for the cell): the Cartesian and spherical forms, the fractional positions,
// and every interatomic distance after each round trip.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/crystal/unit_cell.hpp"
#include "library/molecules/molecule_chained.hpp"
#include "library/molecules/molecule_conversions.hpp"
#include "library/molecules/molecule_records.hpp"

namespace {

using LTMD_Molecules::Molecule_Record;

// One row of the reference data: the Z-matrix entry with its three reference atoms, then the
// positions expected for that atom in each form. The euler positions come from a separate line of
// the data file, so they are filled after the rest of the row.
struct Atom {
    std::string label;
    double z[3];
    int refs[3];
    double cart[3], sph[3], frac[3], euler[3];
};

struct Fixture_Data {
    // The first three numbers of cell are the edges and the last three the angles, which is how
    // SetUp splits them.
    double cell[6]{}, centre[3]{}, angles[3]{};
    std::vector<Atom> atoms;
    struct Pair {
        // Atom numbers here start at 1, so Expect_Distances takes 1 off before it indexes the
        // arrays.
        int i, j;
        double d;
    };
    std::vector<Pair> distances;
};

// Reads the data file line by line, choosing the target by the first word; blank lines and unknown
// words are passed over. A file that cannot be opened raises nothing here: it leaves no atoms, and
// the count check in SetUp then fails.
Fixture_Data Load() {
    Fixture_Data f;
    std::ifstream in(std::string(REFINORA_SOURCE_DIR) + "/tests/molecules/data/triclinic_molecule.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string key;
        w >> key;
        if (key == "cell") for (double& v : f.cell) w >> v;
        else if (key == "centre") for (double& v : f.centre) w >> v;
        else if (key == "angles") for (double& v : f.angles) w >> v;
        else if (key == "atom") {
            Atom a;
            // The reference atoms are read as real numbers and truncated, so a column written as
            // 2.0 gives atom 2.
            double r[3];
            w >> a.label >> a.z[0] >> a.z[1] >> a.z[2] >> r[0] >> r[1] >> r[2];
            for (int k = 0; k < 3; ++k) a.refs[k] = int(r[k]);
            for (double& v : a.cart) w >> v;
            for (double& v : a.sph) w >> v;
            for (double& v : a.frac) w >> v;
            f.atoms.push_back(a);
        } else if (key == "euler") {
            int i = 0;
            w >> i;
            // An euler line must come after the atom it names. The checked access throws for an
            // atom not read yet, and also for number 0, which wraps to a huge index.
            for (double& v : f.atoms.at(std::size_t(i - 1)).euler) w >> v;
        } else if (key == "distance") {
            Fixture_Data::Pair p{};
            w >> p.i >> p.j >> p.d;
            f.distances.push_back(p);
        }
    }
    return f;
}

class Triclinic_Molecule : public ::testing::Test {
protected:
    // A fatal assertion in SetUp keeps the test body from running, so the tests can index the
    // atoms without checking the count again.
    void SetUp() override {
        LTMD_Molecules::Clear_Molecule_Error();
        ASSERT_EQ(data.atoms.size(), 7u);
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({float(data.cell[0]), float(data.cell[1]), float(data.cell[2])},
                                         {float(data.cell[3]), float(data.cell[4]), float(data.cell[5])}, cell, "A");
    }
    // Builds a fresh Z-matrix record on each call. Most conversions below overwrite the record
    // they are given, so every route needs a start of its own.
    Molecule_Record Zmatrix() const {
        Molecule_Record m;
        // The per-atom arrays need their full length before the loop below writes to them by
        // index.
        LTMD_Molecules::Reset_Molecule_Arrays(m, int(data.atoms.size()));
        m.Name = "triclinic";
        m.Coordinate_Type = "Z";
        m.Angle_Type = "P";
        m.In_Crystal = true;
        // The reference atoms are supplied from the data, not left to be derived.
        m.Connectivity_Set = true;
        for (int k = 0; k < 3; ++k) {
            m.Centre[k] = float(data.centre[k]);
            m.Orientation[k] = float(data.angles[k]);
        }
        for (std::size_t i = 0; i < data.atoms.size(); ++i) {
            m.Atom_Label[i] = data.atoms[i].label;
            for (int k = 0; k < 3; ++k) {
                m.Atom_Coordinates[i][k] = float(data.atoms[i].z[k]);
                m.Atom_Connectivity[i][k] = data.atoms[i].refs[k];
            }
        }
        return m;
    }
    // Every interatomic distance of a fractional molecule, through the cell's metric.
    void Expect_Distances(const Molecule_Record& m, const std::string& step) const {
        // The matrix used below takes fractional components, so a record in any other form would
        // give meaningless distances; the assertion stops before that.
        ASSERT_EQ(m.Coordinate_Type, "F") << step;
        for (const auto& p : data.distances) {
            const auto& a = m.Atom_Coordinates[std::size_t(p.i - 1)];
            const auto& b = m.Atom_Coordinates[std::size_t(p.j - 1)];
            double v[3];
            // Subtracting the two positions before applying the cell matrix cancels the placement
            // of the molecule, leaving only its shape. Nothing is reduced by lattice translations,
            // so the atoms must all belong to the same copy of the molecule.
            for (int r = 0; r < 3; ++r) {
                v[r] = 0.0;
                for (int c = 0; c < 3; ++c) v[r] += double(cell.Cr_Orth_cel[r][c]) * (double(a[c]) - double(b[c]));
            }
            EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), p.d, 2e-4)
                << step << ": atoms " << p.i << " " << p.j;
        }
    }
    // Compares absolute positions, unlike Expect_Distances: a molecule with the right shape but
    // turned, or shifted by a whole cell edge, fails here.
    void Expect_Fractional(const Molecule_Record& m, const std::string& step) const {
        for (std::size_t i = 0; i < data.atoms.size(); ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(m.Atom_Coordinates[i][k], data.atoms[i].frac[k], 2e-5) << step << ": atom " << i + 1;
    }
    // Loaded when the fixture object is built, before SetUp runs, and again for each test, because
    // the framework makes a new object each time.
    const Fixture_Data data = Load();
    LTMD_Unit_Cell::Cell_Type cell;
};

}  // namespace

TEST_F(Triclinic_Molecule, ZmatrixGivesTheIndependentCartesianAndSphericalForms) {
    Molecule_Record m = Zmatrix(), s;
    LTMD_Molecules::Zmatrix_to_Cartesian(m);
    ASSERT_FALSE(LTMD_Molecules::Molecule_Error) << LTMD_Molecules::Molecule_Error_Message;
    for (std::size_t i = 0; i < data.atoms.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.Atom_Coordinates[i][k], data.atoms[i].cart[k], 2e-5) << i + 1;
    Molecule_Record z = Zmatrix();
    // With a second record given, the result is read from that record instead of the converted
    // one.
    LTMD_Molecules::Zmatrix_to_Spherical(z, &s);
    ASSERT_FALSE(LTMD_Molecules::Molecule_Error) << LTMD_Molecules::Molecule_Error_Message;
    // The first component is a length and the other two are angles in degrees, hence the wider
    // tolerance for k = 1 and 2.
    for (std::size_t i = 0; i < data.atoms.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(s.Atom_Coordinates[i][k], data.atoms[i].sph[k], k ? 2e-3 : 2e-5) << i + 1;
}

TEST_F(Triclinic_Molecule, EveryRouteToFractionalMatchesTheCellOfCctbxAndKeepsTheDistances) {
    // Z -> F directly.
    Molecule_Record direct = Zmatrix();
    LTMD_Molecules::Zmatrix_to_Fractional(direct, cell);
    ASSERT_FALSE(LTMD_Molecules::Molecule_Error) << LTMD_Molecules::Molecule_Error_Message;
    Expect_Fractional(direct, "Z->F");
    Expect_Distances(direct, "Z->F");

    // F -> S -> F.
    Molecule_Record spherical;
    // The result goes to a record of its own because direct is needed again below as the
    // fractional start of the Z-matrix route.
    LTMD_Molecules::Fractional_to_Spherical(direct, cell, &spherical);
    ASSERT_FALSE(LTMD_Molecules::Molecule_Error) << LTMD_Molecules::Molecule_Error_Message;
    // Only the radius is compared. Turning the axes changes both spherical angles of an atom but
    // not its distance from the origin.
    for (std::size_t i = 0; i < data.atoms.size(); ++i)
        EXPECT_NEAR(spherical.Atom_Coordinates[i][0], data.atoms[i].sph[0], 1e-4) << "F->S r " << i + 1;
    LTMD_Molecules::Spherical_to_Fractional(spherical, cell);
    ASSERT_FALSE(LTMD_Molecules::Molecule_Error) << LTMD_Molecules::Molecule_Error_Message;
    Expect_Fractional(spherical, "F->S->F");
    Expect_Distances(spherical, "F->S->F");

    // F -> Z (connectivity derived afresh) -> F: the molecule comes back with its shape;
    // its centre moves to the first atom, which stays where it was.
    Molecule_Record derived = direct;
    // Both the flag and the table are cleared, so the conversion cannot lean on the reference
    // atoms that came from the file.
    derived.Connectivity_Set = false;
    for (auto& r : derived.Atom_Connectivity) r = {0, 0, 0};
    LTMD_Molecules::Fractional_to_Zmatrix(derived, cell);
    ASSERT_FALSE(LTMD_Molecules::Molecule_Error) << LTMD_Molecules::Molecule_Error_Message;
    ASSERT_EQ(derived.Coordinate_Type, "Z");
    EXPECT_TRUE(derived.Connectivity_Set);
    LTMD_Molecules::Zmatrix_to_Fractional(derived, cell);
    ASSERT_FALSE(LTMD_Molecules::Molecule_Error) << LTMD_Molecules::Molecule_Error_Message;
    Expect_Distances(derived, "F->Z->F");
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(derived.Atom_Coordinates[0][k], data.atoms[0].frac[k], 1e-5);
}

// The three angles are the same numbers as in the other tests; only the convention letter differs,
// so the positions must change to the euler columns while the distances stay as they were.
TEST_F(Triclinic_Molecule, EulerAnglesTurnTheMoleculeAsCctbxPlacesIt) {
    Molecule_Record m = Zmatrix();
    m.Angle_Type = "E";
    LTMD_Molecules::Zmatrix_to_Fractional(m, cell);
    ASSERT_FALSE(LTMD_Molecules::Molecule_Error) << LTMD_Molecules::Molecule_Error_Message;
    for (std::size_t i = 0; i < data.atoms.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.Atom_Coordinates[i][k], data.atoms[i].euler[k], 2e-5) << i + 1;
    Expect_Distances(m, "Euler Z->F");
}
