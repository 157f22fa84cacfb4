// Z-matrix reference atoms from interatomic distances, with the reordering of atoms stored out of
// bond order.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "library/molecules/molecule_conversions.hpp"
#include "tests/molecules/molecule_conversions_support.hpp"

namespace {

using namespace LTMD_Molecules;
using namespace molecule_tests;

using Connectivity_Search = Molecule_Conversion_Test;

std::vector<std::string> labels(const Molecule_Record& m) { return m.Atom_Label; }

// A zigzag chain of bonds of 1.8 at angles of 150 degrees: neighbours bonded, every other pair
// farther than 3.
std::vector<D3> zigzag(int n) {
    std::vector<D3> p{{0, 0, 0}};
    for (int i = 1; i < n; ++i) {
        // q points into p and may dangle once push_back has grown the vector. The new point is
        // computed before that, and q is not used afterwards.
        const D3& q = p.back();
        // Odd steps go 1.8 along x; even ones go 1.8 at 30 degrees, which is (1.559, 0.9). Points
        // 0 and 2 are then 3.48 apart, beyond the default upper limit of 3 for a bond.
        p.push_back(i % 2 ? D3{q[0] + 1.8, q[1], 0} : D3{q[0] + 1.8 * std::cos(30 * rad), q[1] + 0.9, 0});
    }
    return p;
}

TEST_F(Connectivity_Search, references_by_the_rules_of_the_nearest_bonded_atoms) {
    // order lists the labels expected after the call, and refs counts atoms from 1 in that new
    // order. In the case with bonds 1-3, 3-4 and 4-2, P3 is stored second but ends up fourth, with
    // the row 3, 2, 1.
    struct Case {
        const char* what;
        std::vector<Atom> atoms;
        std::vector<std::string> order;
        std::vector<Vec3<int>> refs;
    };
    const std::vector<D3> z4 = zigzag(4), z5 = zigzag(5);
    // This puts each hydrogen 1.09 from the carbon and 1.78 from the other hydrogens. That is
    // inside the distance window, so only the rule on hydrogen pairs keeps them unbonded.
    const double h = 1.09 / std::sqrt(3.0);
    // In the case with bonds 1-2, 2-3 and 2-4, D is bonded to B alone, which gives 2 first. Of the
    // other neighbours of B, C at 1.5 is nearer than A at 2.9, so 3 comes before 1.
    const Case cases[] = {
        {"one atom", {{"A", "C", {1, 2, 3}}}, {"A"}, {{0, 0, 0}}},
        {"methane: hydrogen pairs are no bonds",
         {{"C", "C", {0, 0, 0}}, {"H1", "H", {h, h, h}}, {"H2", "H", {h, -h, -h}}, {"H3", "H", {-h, h, -h}}, {"H4", "H", {-h, -h, h}}},
         {"C", "H1", "H2", "H3", "H4"},
         {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 2, 3}, {1, 2, 3}}},
        {"equal distances: the smaller number, then the second bond of atom 3",
         {{"A", "C", {-0.6, 0, 0}}, {"B", "C", {0.6, 0, 0}}, {"C", "C", {0, 1, 0}}},
         {"A", "B", "C"},
         {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}}},
        {"bonds 1-2, 2-3, 2-4: N2 between N1 and the atom, N3 from N1",
         {{"A", "C", {2.9, 0, 0}}, {"B", "C", {0, 0, 0}}, {"C", "C", {0, 1.5, 0}}, {"D", "C", {0, 0, 2.8}}},
         {"A", "B", "C", "D"},
         {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2, 3, 1}}},
        {"bonds 1-3, 3-4, 4-2: reordered",
         {{"P0", "C", z4[0]}, {"P3", "C", z4[3]}, {"P1", "C", z4[1]}, {"P2", "C", z4[2]}},
         {"P0", "P1", "P2", "P3"},
         {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}}},
        {"bonds 1-5, 2-3, 3-4, 4-5: rows by index leave atom 3 without a bonded predecessor",
         {{"P0", "C", z5[0]}, {"P4", "C", z5[4]}, {"P3", "C", z5[3]}, {"P2", "C", z5[2]}, {"P1", "C", z5[1]}},
         {"P0", "P1", "P3", "P4", "P2"},
         {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {3, 1, 2}, {2, 1, 3}}},
    };
    for (const auto& c : cases) {
        Molecule_Record m = make_molecule(c.atoms);
        Connectivity(m);
        EXPECT_FALSE(Molecule_Error) << c.what;
        EXPECT_EQ(labels(m), c.order) << c.what;
        EXPECT_EQ(m.Atom_Connectivity, c.refs) << c.what;
        // Connectivity fills in the references but does not raise this flag.
        EXPECT_FALSE(m.Connectivity_Set) << c.what;
    }
}

TEST_F(Connectivity_Search, reordering_moves_every_array_and_keeps_unbonded_atoms) {
    const std::vector<D3> z4 = zigzag(4);
    // Atom "X" is bonded to nothing: it follows the others in the order it had.
    Molecule_Record m =
        make_molecule({{"P0", "C", z4[0]}, {"X", "S", {40, 40, 40}}, {"P3", "N", z4[3]}, {"P1", "O", z4[1]}, {"P2", "C", z4[2]}});
    // The call reorders the molecule in place, so the comparison needs a copy taken beforehand.
    const Molecule_Record before = m;
    Connectivity(m);
    EXPECT_EQ(labels(m), (std::vector<std::string>{"P0", "P1", "P2", "P3", "X"}));
    // from[k] is the old index of the atom now at k: P3 was stored at 2 and is now at 3, and X
    // moved from 1 to the end.
    const std::size_t from[] = {0, 3, 4, 2, 1};
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(m.Atom_Species[k], before.Atom_Species[from[k]]);
        EXPECT_EQ(m.Atom_Coordinates[k], before.Atom_Coordinates[from[k]]);
        EXPECT_EQ(m.Atom_Biso[k], before.Atom_Biso[from[k]]);
        EXPECT_EQ(m.Atom_Z[k], before.Atom_Z[from[k]]);
    }
    EXPECT_EQ(m.Atom_Connectivity[4][0], 1);  // the unbonded atom refers to atom 1
    // The atom at index k has k earlier atoms, numbered 1 to k, and takes at most three of them as
    // references.
    for (std::size_t k = 1; k < 5; ++k)
        for (std::size_t r = 0; r < std::min<std::size_t>(k, 3); ++r) {
            EXPECT_GE(m.Atom_Connectivity[k][r], 1);
            EXPECT_LE(m.Atom_Connectivity[k][r], int(k));
        }
}

TEST_F(Connectivity_Search, bond_window_and_hydrogen_pairs) {
    // Atom A bonded to C for sure; whether A-B is a bond shows in the order: without it B comes last.
    struct Case {
        const char* species_a;
        const char* species_b;
        float ab;
        // Both limits, 0.6 and 3.0, still count as bonds, and the next float outside either does
        // not. The hydrogen rule accepts "H" with a leading blank, but "h" and "D" are ordinary
        // species to it and do bond with "H".
        bool bonded;
    } cases[] = {{"C", "C", 0.6f, true},         {"C", "C", 3.0f, true},
                 {"C", "C", std::nextafter(3.0f, 4.0f), false},
                 {"C", "C", std::nextafter(0.6f, 0.0f), false},
                 {"H", "H", 0.74f, false},        {"C", "H", 1.09f, true},
                 {" H", "H", 0.74f, false},       {"h", "H", 0.74f, true},
                 {"D", "H", 0.74f, true}};
    for (const auto& c : cases) {
        // C lies 2.5 from A on the side away from B, so B and C are at least about 3.1 apart and
        // never bonded. B can join the chain only through A; failing that, C moves up to second
        // place.
        Molecule_Record m = make_molecule({{"A", c.species_a, {0, 0, 0}}, {"B", c.species_b, {0, 0, 0}}, {"C", "C", {-2.5, 0, 0}}});
        // The distance is written directly as a float, so the values from nextafter reach the
        // molecule unrounded.
        m.Atom_Coordinates[1] = {c.ab, 0.0f, 0.0f};
        Connectivity(m);
        EXPECT_EQ(m.Atom_Label[1], c.bonded ? "B" : "C") << c.species_a << "-" << c.species_b << " " << c.ab;
    }
    // No pair inside the window: the fall-back references 1, 2, 3.
    Molecule_Record m = make_molecule(ring_atoms());
    // The lower limit is above the upper one, so no distance can qualify. The atoms keep their
    // stored order, which is why C4 is still fourth.
    Connectivity(m, 5.0f, 4.0f);
    EXPECT_EQ(m.Atom_Label[3], "C4");
    EXPECT_EQ(m.Atom_Connectivity[2], (Vec3<int>{1, 2, 0}));
    for (std::size_t k = 3; k < 12; ++k) EXPECT_EQ(m.Atom_Connectivity[k], (Vec3<int>{1, 2, 3}));
}

TEST_F(Connectivity_Search, references_of_real_molecules_name_distinct_earlier_atoms) {
    for (const auto& atoms : {chain_atoms(), tetrahedral_atoms(), ring_atoms()}) {
        Molecule_Record m = make_molecule(atoms);
        Connectivity(m);
        ASSERT_FALSE(Molecule_Error);
        for (std::size_t k = 1; k < atoms.size(); ++k) {
            const auto& r = m.Atom_Connectivity[k];
            // The atom at index 1 is due one reference, the next one two, and all later ones
            // three. Places that are not due must hold 0.
            const std::size_t due = std::min<std::size_t>(k, 3);
            for (std::size_t i = 0; i < 3; ++i) {
                if (i < due) {
                    EXPECT_GE(r[i], 1);
                    EXPECT_LE(r[i], int(k));
                } else {
                    EXPECT_EQ(r[i], 0);
                }
            }
            // A bond angle needs two different reference atoms and a torsion angle three, so a
            // repeated number would leave the position undefined.
            if (due >= 2) {
                EXPECT_NE(r[0], r[1]);
            }
            if (due == 3) {
                EXPECT_TRUE(r[2] != r[0] && r[2] != r[1]);
            }
        }
    }
}

TEST_F(Connectivity_Search, refusals) {
    for (const char* type : {"F", "S", "Z", "c", ""}) {
        // Without clearing in each pass, the flag from the previous code would satisfy the check
        // even if this one were accepted.
        Clear_Molecule_Error();
        Molecule_Record m = make_molecule(chain_atoms(), type);
        const Molecule_Record before = m;
        Connectivity(m);
        EXPECT_TRUE(Molecule_Error);
        EXPECT_EQ(Molecule_Error_Message, "Error in Connectivity: the input molecule is not in Cartesian coordinates");
        EXPECT_EQ(m, before);
    }
    Clear_Molecule_Error();
    // Unlike in the two-step conversions, an empty molecule with the right code is no error here;
    // the call simply leaves it empty.
    Molecule_Record none;
    none.Coordinate_Type = "C";
    Connectivity(none);
    EXPECT_FALSE(Molecule_Error);
    EXPECT_EQ(none.N_Atoms, 0);
    // A record whose arrays do not hold its atoms is refused, not read past its end.
    Molecule_Record broken = make_molecule(chain_atoms());
    // Only one array is shortened while N_Atoms keeps its value, so a single mismatch is enough
    // for a refusal, and nothing may have been reordered by then.
    broken.Atom_Coordinates.pop_back();
    const Molecule_Record before = broken;
    Connectivity(broken);
    EXPECT_EQ(Molecule_Error_Message, "Error in Connectivity: the per-atom arrays do not hold N_Atoms entries");
    EXPECT_EQ(broken, before);
}

}  // namespace
