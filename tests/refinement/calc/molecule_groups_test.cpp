// The molecule groups of a rigid-body phase: atom positions from the Z-matrix parameters
// against positions computed in the test from a known molecule, its origin and its Euler
// angles; the numbering of groups over phases, the group record, the listing of cycle 1, and a
// Z-matrix that cannot be placed.
#include "refinement/calc/molecule_groups.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "benchmarks/allocation_counter.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "refinement/calc/molecule_record.hpp"
#include "refinement/calc/rigid_body_model.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Calc;
using namespace Refinement_Model;
using D3 = std::array<double, 3>;

constexpr double Pi = 3.14159265358979323846;

D3 sub(const D3& a, const D3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const D3& a, const D3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
D3 cross(const D3& a, const D3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double norm(const D3& a) { return std::sqrt(dot(a, a)); }
D3 unit(const D3& a) { return {a[0] / norm(a), a[1] / norm(a), a[2] / norm(a)}; }
// Radians, without conversion, because the atom parameters filled below hold their angles in
// radians. Only the group record holds degrees.
double angle(const D3& a, const D3& b) { return std::acos(dot(a, b) / (norm(a) * norm(b))); }
// Torsion a-n1-n2-n3, positive when b1 . (b2 x b3) < 0 (this program's sense), radians.
double torsion(const D3& a, const D3& n1, const D3& n2, const D3& n3) {
    const D3 b1 = sub(n1, a), b2 = sub(n2, n1), b3 = sub(n3, n2);
    // The length of b2 brings the first argument to the scale of the second, and the minus sign
    // gives the program's sense of rotation.
    return -std::atan2(norm(b2) * dot(b1, cross(b2, b3)), dot(cross(b1, b2), cross(b2, b3)));
}

// A known molecule (angstrom) and the references of its atoms.
const std::vector<D3> Known = {{0.3, -0.2, 0.1}, {1.8, 0.1, -0.2}, {2.4, 1.4, 0.3}, {3.9, 1.5, 0.9}, {1.2, 2.5, 0.8}};
// Atom numbers count from 1 within the group, not within the whole atom list, and 0 means no
// reference. The last row measures the torsion of atom 5 towards atom 4, so not each torsion runs
// back to atom 1.
const std::vector<std::array<int, 3>> References = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 2, 1}, {3, 2, 4}};

// The known positions in the Z-matrix frame (atom 1 at the origin, 2 on +x, 3 in xy, y > 0).
std::vector<D3> In_Frame() {
    const D3 e1 = unit(sub(Known[1], Known[0]));
    // This normal becomes z, and e3 x e1 below then gives atom 3 a positive y, the side on which
    // the Z-matrix frame puts it.
    const D3 e3 = unit(cross(e1, sub(Known[2], Known[0])));
    const D3 e2 = cross(e3, e1);
    std::vector<D3> out;
    for (const D3& x : Known) out.push_back({dot(e1, sub(x, Known[0])), dot(e2, sub(x, Known[0])), dot(e3, sub(x, Known[0]))});
    return out;
}

// Rz(phi) Ry(theta) Rz(chi) written out.
std::array<D3, 3> Euler(double a, double b, double c) {
    // Each inner array is a row, so the dot product of row i with a position gives component i of
    // the rotated position. With three zero angles the result is the identity.
    return {D3{std::cos(a) * std::cos(b) * std::cos(c) - std::sin(a) * std::sin(c),
               -std::cos(a) * std::cos(b) * std::sin(c) - std::sin(a) * std::cos(c), std::cos(a) * std::sin(b)},
            D3{std::sin(a) * std::cos(b) * std::cos(c) + std::cos(a) * std::sin(c),
               std::cos(a) * std::cos(c) - std::sin(a) * std::cos(b) * std::sin(c), std::sin(a) * std::sin(b)},
            D3{-std::sin(b) * std::cos(c), std::sin(b) * std::sin(c), std::cos(b)}};
}

// Takes atom and slot numbers that count from 1 and returns a reference into the shared atom list,
// so the tests both set parameters and read computed positions through it. Slots 1 to 3 are the
// fractional x, y and z.
float& P(int atom, int slot) { return Atom[std::size_t(atom - 1)].Param[std::size_t(slot - 1)]; }

// The model, the group records, the error state and the message sink are all globals. Each test
// starts from defaults with two phases of the same triclinic cell, and the screen lines are
// collected for counting.
struct Molecule_Groups : ::testing::Test {
    std::vector<std::string> screen;
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Rigid_Body_Model = Rigid_Body_Model_Record{};
        for (Rigid_Body_Molecule& m : Group_Molecules) m = Rigid_Body_Molecule{};
        Molecule_Error_Flag = false;
        Molecule_Error_Message.clear();
        Screen_Message_Sink = [this](std::string_view line) { screen.emplace_back(line); };
        Job.Nph = 2;
        // Cycle 1 also writes the molecules to the report, so the tests run as cycle 2 unless the
        // listing is what they check.
        Job.Current_Cycle = 2;
        for (int p = 0; p < 2; ++p)
            LTMD_Unit_Cell::SET_CRYSTAL_CELL({7.1f, 8.3f, 9.7f}, {81.0f, 97.5f, 104.0f}, Phase[std::size_t(p)].Cell);
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, which is destroyed after the test. Left in
        // place, the next message would write through a dangling pointer.
        Screen_Message_Sink = nullptr;
        Reset_Model_Defaults(Process_Job);
    }

    // The known molecule as a group of atoms first .. first + 4, from the test's Z-matrix.
    static void Put_Known_Group(int first, const std::string& prefix, D3 origin, D3 angles) {
        for (int k = 0; k < 5; ++k) {
            const int i = first + k;
            const auto a = std::size_t(k);
            Atom[std::size_t(i - 1)].Atom = prefix + std::to_string(k + 1);
            Atom[std::size_t(i - 1)].Typ = "C";
            // A different value for each atom, 0.5 to 0.9, so that a shifted index shows when the
            // group record is compared: atom 3 must give 0.7.
            P(i, 4) = 0.5f + 0.1f * float(k);
            P(i, 5) = 1.0f;
            const auto& r = References[a];
            // Slots 9, 10 and 11 take distance, angle and torsion. The guards on k keep a
            // reference of 0 from being used as an index.
            if (k >= 1) P(i, 9) = float(norm(sub(Known[a], Known[std::size_t(r[0] - 1)])));
            if (k >= 2)
                P(i, 10) = float(angle(sub(Known[a], Known[std::size_t(r[0] - 1)]),
                                       sub(Known[std::size_t(r[1] - 1)], Known[std::size_t(r[0] - 1)])));
            if (k >= 3)
                P(i, 11) = float(torsion(Known[a], Known[std::size_t(r[0] - 1)], Known[std::size_t(r[1] - 1)],
                                         Known[std::size_t(r[2] - 1)]));
            // The connectivity as reals, rounded half away from zero: 2.5 is 3, 2.49 is 2.
            if (k >= 1) {
                // Reference 3 is stored as 2.5 and, in the next slot, reference 2 as 2.49.
                // Truncation would turn the first into 2, and rounding up would turn the second
                // into 3, so only rounding to the nearest gives the table back.
                P(i, 6) = float(r[0]) - (r[0] == 3 ? 0.5f : 0.0f);
                P(i, 7) = float(r[1]) + (r[1] == 2 ? 0.49f : 0.0f);
                P(i, 8) = float(r[2]);
            }
        }
        // First atom: option 4, THETA, PHI, the origin and CHI (radians).
        P(first, 6) = 4.0f;
        // The order differs from that of the argument: angles holds PHI, THETA, CHI, while slot 7
        // takes THETA, slot 8 PHI and slot 15 CHI. These values replace what the loop stored for
        // the first atom, whose slots 6 to 8 are no references.
        P(first, 7) = float(angles[1]);
        P(first, 8) = float(angles[0]);
        P(first, 12) = float(origin[0]);
        P(first, 13) = float(origin[1]);
        P(first, 14) = float(origin[2]);
        P(first, 15) = float(angles[2]);
    }
};

TEST_F(Molecule_Groups, AtomsArePlacedByOriginEulerAnglesAndZmatrix) {
    const D3 origin{0.31, 0.12, 0.77};
    const D3 angles{0.7, 1.1, -0.35};  // PHI, THETA, CHI
    Phase[0].Nat = 5;
    Put_Known_Group(1, "C", origin, angles);
    // The set-up finds its atoms through these three entries: the number of groups in the phase,
    // then the first atom, counted from 1, and the atom count of each group.
    Rigid_Body_Model.Molecule_Groups_In_Phase[0] = 1;
    Rigid_Body_Model.Molecule_Group_First_Atom[0] = 1;
    Rigid_Body_Model.Molecule_Group_Atom_Count[0] = 5;
    Set_Molecule_Group_Positions(Refinement_Model::Process_Job, 1);

    const std::vector<D3> x = In_Frame();
    const auto r = Euler(angles[0], angles[1], angles[2]);
    const auto& n = Phase[0].Cell.Orth_Cr_cel;
    for (int k = 0; k < 5; ++k) {
        const auto a = std::size_t(k);
        D3 c{};
        // Rotation comes first, in Cartesian axes, then the cell matrix turns the result into
        // fractions and the origin is added. The rotation is not valid on fractional numbers,
        // because the cell axes are neither equal nor perpendicular.
        for (std::size_t i = 0; i < 3; ++i) c[i] = dot(r[i], x[a]);
        for (std::size_t i = 0; i < 3; ++i) {
            const double f = origin[i] + n[i][0] * c[0] + n[i][1] * c[1] + n[i][2] * c[2];
            EXPECT_NEAR(P(k + 1, int(i) + 1), f, 2e-6) << k << " " << i;
            // The stored offset is the rotated position relative to atom 1, in angstrom, before
            // cell matrix and origin are applied.
            EXPECT_NEAR(Rigid_Body_Model.Cartesian_Offset[a][i], c[i], 2e-5) << k << " " << i;
        }
        const double rr = norm(x[a]);
        // The internal values are spherical coordinates in the molecule's own frame, so they are
        // compared with the position before rotation and do not depend on the Euler angles.
        EXPECT_NEAR(Rigid_Body_Model.Internal_R[a], rr, 1e-5);
        // Atom 1 lies on the origin, where the radius is zero and the polar angle would be 0 / 0.
        if (k >= 1) {
            EXPECT_NEAR(Rigid_Body_Model.Internal_Theta[a], std::acos(x[a][2] / rr), 1e-5) << k;
        }
        if (k >= 2) {
            EXPECT_NEAR(Rigid_Body_Model.Internal_Phi[a], std::atan2(x[a][1], x[a][0]), 1e-5) << k;
        }
    }

    // The group's record keeps the Z-matrix description.
    const Rigid_Body_Molecule& m = Group_Molecules[0];
    EXPECT_EQ(m.Molecule_Name, "RGB_C");  // "RGB_" and the prefix "C " without its blank
    EXPECT_EQ(m.Coordinate_Kind, "Z");
    EXPECT_EQ(m.Thermal_Kind, "ISO");
    EXPECT_TRUE(m.Connectivity_Set && m.Orientation_Set);
    EXPECT_EQ(m.Atom_Count, 5);
    EXPECT_EQ(m.Atom_Connectivity[0], (std::array<int, 3>{0, 0, 0}));  // whatever P6-P8 hold
    // Shows that the fractional reals put in above were rounded to the intended references.
    for (std::size_t a = 1; a < 5; ++a) EXPECT_EQ(m.Atom_Connectivity[a], References[a]) << a;
    // The parameters are radians and the record is degrees, hence the factor 180 / Pi here and for
    // the torsion below.
    EXPECT_NEAR(m.Orientation_Angles[0], angles[0] * 180 / Pi, 1e-4);
    EXPECT_NEAR(m.Orientation_Angles[2], angles[2] * 180 / Pi, 1e-4);
    EXPECT_NEAR(m.Atom_Coordinates[3][2], torsion(Known[3], Known[2], Known[1], Known[0]) * 180 / Pi, 1e-4);
    EXPECT_FLOAT_EQ(m.Atom_Biso[2], 0.7f);
    EXPECT_EQ(Rigid_Body_Model.Label_Prefix[0], "C");
    EXPECT_EQ(Rigid_Body_Model.Label_Number[0], 1);
}

TEST_F(Molecule_Groups, ZeroOrientationAndOriginGiveTheCellMatrixTimesTheMolecule) {
    Phase[0].Nat = 5;
    Put_Known_Group(1, "Mo", {0, 0, 0}, {0, 0, 0});
    Rigid_Body_Model.Molecule_Groups_In_Phase[0] = 1;
    Rigid_Body_Model.Molecule_Group_First_Atom[0] = 1;
    Rigid_Body_Model.Molecule_Group_Atom_Count[0] = 5;
    Set_Molecule_Group_Positions(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Group_Molecules[0].Molecule_Name, "RGB_Mo");
    // With no rotation and no origin just the cell matrix is left, so an error here points at the
    // frame or the matrix and not at the Euler angles.
    const std::vector<D3> x = In_Frame();
    const auto& n = Phase[0].Cell.Orth_Cr_cel;
    for (int k = 0; k < 5; ++k)
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(P(k + 1, int(i) + 1), n[i][0] * x[std::size_t(k)][0] + n[i][1] * x[std::size_t(k)][1] + n[i][2] * x[std::size_t(k)][2], 2e-6);
}

TEST_F(Molecule_Groups, GroupsAreNumberedOverThePhases) {
    // Phase 1 with 2 groups, phase 2 with 3 groups of 5 atoms each.
    Phase[0].Nat = 10;
    Phase[1].Nat = 15;
    const char* prefixes[] = {"A", "B", "C", "D", "E"};
    for (int g = 0; g < 5; ++g) {
        Put_Known_Group(1 + 5 * g, prefixes[g], {0.1 * g, 0.2, 0.3}, {0.1 * g, 0.5, 0.2});
        // First atoms are numbered over the whole atom list and not per phase: the five groups
        // start at 1, 6, 11, 16 and 21, and phase 2 begins with atom 11.
        Rigid_Body_Model.Molecule_Group_First_Atom[std::size_t(g)] = 1 + 5 * g;
        Rigid_Body_Model.Molecule_Group_Atom_Count[std::size_t(g)] = 5;
    }
    Rigid_Body_Model.Molecule_Groups_In_Phase[0] = 2;
    Rigid_Body_Model.Molecule_Groups_In_Phase[1] = 3;
    // Handling phase 2 alone must still skip the two groups of phase 1. The base becomes 2, the
    // groups use records 2 to 4 counted from 0, and the counter ends at 2 + 3 = 5.
    Set_Molecule_Group_Positions(Refinement_Model::Process_Job, 2);
    EXPECT_EQ(Rigid_Body_Model.Molecule_Group_Base, 2);
    EXPECT_EQ(Rigid_Body_Model.Molecule_Group_Counter, 5);
    EXPECT_EQ(Group_Molecules[0].Atom_Count, 0);  // phase 1 not handled
    EXPECT_EQ(Group_Molecules[1].Atom_Count, 0);
    for (int g = 2; g < 5; ++g) {
        EXPECT_EQ(Group_Molecules[std::size_t(g)].Molecule_Name, std::string("RGB_") + prefixes[g]);
        EXPECT_EQ(Group_Molecules[std::size_t(g)].Atom_Label[0], std::string(prefixes[g]) + "1");
        EXPECT_NEAR(P(1 + 5 * g, 1), 0.1f * float(g), 1e-6);  // atom 1 sits on the origin
    }
    // Phase 1 is handled after phase 2 on purpose: the base has to be worked out afresh for each
    // call and return to 0, not carry on from the last one.
    Set_Molecule_Group_Positions(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(Rigid_Body_Model.Molecule_Group_Base, 0);
    EXPECT_EQ(Group_Molecules[1].Molecule_Name, "RGB_B");
}

TEST_F(Molecule_Groups, TheFirstCycleListsEachMoleculeThreeTimes) {
    Phase[0].Nat = 5;
    Put_Known_Group(1, "C", {0.31, 0.12, 0.77}, {0.7, 1.1, -0.35});
    Rigid_Body_Model.Molecule_Groups_In_Phase[0] = 1;
    Rigid_Body_Model.Molecule_Group_First_Atom[0] = 1;
    Rigid_Body_Model.Molecule_Group_Atom_Count[0] = 5;
    // The report must be open while the set-up runs, since the listing is read back from it
    // afterwards. Each cycle gets its own name, which keeps the output of cycle 1 out of the check
    // for cycle 2.
    auto listed = [&](int cycle) {
        Job.Current_Cycle = cycle;
        test_support::Report_File out(7, "molecule_groups_cycle" + std::to_string(cycle));
        Set_Molecule_Group_Positions(Refinement_Model::Process_Job, 1);
        return test_support::Split_Lines(out.Output());
    };
    const std::vector<std::string> first = listed(1);
    std::vector<std::string> kinds;
    // The search is anchored at position 0, so it tests for a line that starts with the heading.
    // The heading is 12 blanks and 31 characters, so the kind starts at position 43.
    for (const std::string& line : first)
        if (line.rfind("            Type of Molecular description: ", 0) == 0) kinds.push_back(line.substr(43));
    EXPECT_EQ(kinds, (std::vector<std::string>{"Z-MATRIX", "CARTESIAN COORDINATES", "FRACTIONAL COORDINATES"}));
    // The Cartesian block lists the geometrical centre, the fractional block the atoms' x, y, z.
    int centres = 0;
    for (const std::string& line : first) centres += line.find("Geometrical centre of molecule ( RGB_C ):") != std::string::npos;
    EXPECT_EQ(centres, 2);
    EXPECT_TRUE(listed(2).empty());
}

TEST_F(Molecule_Groups, AZmatrixThatCannotBePlacedLeavesTheAtomsWhereTheyWere) {
    Phase[0].Nat = 5;
    Put_Known_Group(1, "C", {0.31, 0.12, 0.77}, {0.7, 1.1, -0.35});
    Rigid_Body_Model.Molecule_Groups_In_Phase[0] = 1;
    Rigid_Body_Model.Molecule_Group_First_Atom[0] = 1;
    Rigid_Body_Model.Molecule_Group_Atom_Count[0] = 5;
    Set_Molecule_Group_Positions(Refinement_Model::Process_Job, 1);
    // These come from a placement that worked, so the check below can tell atoms left alone from
    // atoms reset to zero.
    std::array<std::array<float, 3>, 5> placed{};
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < 3; ++i) placed[std::size_t(k)][std::size_t(i)] = P(k + 1, i + 1);

    // Atom 3 at 180 degrees puts atoms 1, 2, 3 on one line: atom 4 has no torsion plane.
    P(3, 10) = float(Pi);
    // A refinement calls this again and again with the same bad parameters. The second run must
    // add no second message.
    for (int run = 0; run < 2; ++run) Set_Molecule_Group_Positions(Refinement_Model::Process_Job, 1);
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(P(k + 1, i + 1), placed[std::size_t(k)][std::size_t(i)]);
    EXPECT_TRUE(Molecule_Error_Flag);
    ASSERT_EQ(screen.size(), 1u);  // reported once
    // The message carries both the number of the group and the reason given by the conversion,
    // which names the atom.
    EXPECT_NE(screen[0].find("Molecule group 1 not placed"), std::string::npos);
    EXPECT_NE(screen[0].find("for atom: C4"), std::string::npos);

    // Mended, it places again and a later failure is reported anew.
    P(3, 10) = 1.9f;
    // The test leaves the error flag raised here, so a stale error must not stop a good Z-matrix
    // from being placed. With atom 3 at 1.9 radians, about 109 degrees, atom 4 moves away from its
    // first position.
    Set_Molecule_Group_Positions(Refinement_Model::Process_Job, 1);
    EXPECT_NE(P(4, 1), placed[3][0]);
    P(3, 10) = float(Pi);
    // The success in between ends the silence about this group, so the same failure counts as new
    // and brings the total to two lines.
    Set_Molecule_Group_Positions(Refinement_Model::Process_Job, 1);
    EXPECT_EQ(screen.size(), 2u);
}

// The searches set the groups up at every trial configuration: once warm, nothing is allocated.
TEST_F(Molecule_Groups, ASetUpAllocatesNothingOnceWarm) {
    Phase[0].Nat = 10;
    Put_Known_Group(1, "C", {0.31, 0.12, 0.77}, {0.7, 1.1, -0.35});
    Put_Known_Group(6, "N", {0.1, 0.2, 0.3}, {0.2, 0.4, 0.6});
    Rigid_Body_Model.Molecule_Groups_In_Phase[0] = 2;
    Rigid_Body_Model.Molecule_Group_First_Atom = {1, 6};
    Rigid_Body_Model.Molecule_Group_Atom_Count = {5, 5};
    // The first call may allocate whatever storage the records need. The count is read after it,
    // so only the repeated calls are measured.
    Set_Molecule_Group_Positions(Refinement_Model::Process_Job, 1);
    const long long before = benchmark_support::Allocations.load();
    for (int trial = 0; trial < 10; ++trial) {
        // PHI of the first group changes at each trial, so the positions have to be computed anew
        // and a result kept from the last call would not do.
        P(1, 8) += 0.01f;
        Set_Molecule_Group_Positions(Refinement_Model::Process_Job, 1);
    }
    EXPECT_EQ(benchmark_support::Allocations.load(), before);
}

TEST(Rigid_Body_Labels, PrefixAndNumberOfALabel) {
    struct Case {
        const char* label;
        const char* prefix;
        int number;
        bool read;
    };
    // The prefix is at most two characters, so ABC1 gives AB and Oxygen gives Ox. A label without
    // digits counts as read, with number 0, and a blank ends the number, so "C1 2" gives 1. A
    // letter after the digits, as in C1A, fails the reading but keeps the prefix.
    const Case cases[] = {
        {"O", "O", 0, true},      {"Cl", "Cl", 0, true},  {"C1", "C", 1, true},     {"C12", "C", 12, true},
        {"ABC1", "AB", 1, true},  {"Mo1", "Mo", 1, true}, {"C0", "C", 0, true},     {"1", "", 1, true},
        {"C1A", "C", 0, false},   {"Oxygen", "Ox", 0, true}, {"C1 2", "C", 1, true}, {"C-1", "C-", 1, true},
    };
    for (const Case& c : cases) {
        // The starting values occur in none of the cases, so the comparison also shows that both
        // outputs are written when the label cannot be read.
        std::string prefix = "??";
        int number = -1;
        EXPECT_EQ(Split_Atom_Label(c.label, prefix, number), c.read) << c.label;
        EXPECT_EQ(prefix, c.prefix) << c.label;
        EXPECT_EQ(number, c.number) << c.label;
    }
}

}  // namespace
