// Two-step molecule conversions: each equals its two steps run one after the other, refuses
// what its steps refuse, and never hands back a half-converted molecule.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/crystal/unit_cell.hpp"
#include "library/molecules/molecule_chained.hpp"
#include "library/molecules/molecule_conversions.hpp"

namespace {

using namespace LTMD_Molecules;
using LTMD_Unit_Cell::Cell_Type;

// Only the second angle differs from 90, so the conversions depend on the cell angles and not just
// on the three lengths.
Cell_Type monoclinic() {
    Cell_Type c;
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({7.2f, 9.4f, 11.1f}, {90.0f, 104.5f, 90.0f}, c);
    return c;
}

// A placed Z-matrix of five atoms with codes and displacement values that must travel along.
Molecule_Record zmatrix_molecule() {
    Molecule_Record m;
    // This must come before the writes by index below, which need every per-atom array to hold
    // five entries.
    Reset_Molecule_Arrays(m, 5);
    m.Name = "five";
    m.Coordinate_Type = "Z";
    // A chain that ends in fractional coordinates needs this flag: with it false, the step from
    // Cartesian coordinates refuses the molecule.
    m.In_Crystal = true;
    m.Connectivity_Set = true;
    m.Angle_Type = "P";
    m.Centre = {0.21f, 0.33f, 0.47f};
    m.Orientation = {35.0f, 60.0f, -20.0f};
    // Each row holds a distance, a bond angle and a torsion angle, measured against the atoms
    // named in the same row of refs. Atom 4 lies 1.09 from atom 1, at 110 degrees to atom 2 and
    // with a torsion of 121 degrees by atom 3. The first three rows keep zeros where there are too
    // few earlier atoms to measure from.
    const std::vector<Vec3<float>> z = {
        {0, 0, 0}, {1.52f, 0, 0}, {1.43f, 109.0f, 0}, {1.09f, 110.0f, 121.0f}, {1.21f, 118.0f, -175.0f}};
    // The numbers count from 1, name earlier atoms only, and use 0 for no reference. Atom 5 hangs
    // on atom 2 instead of atom 1, so the rows do not all share one centre.
    const std::vector<Vec3<int>> refs = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}, {1, 2, 3}, {2, 1, 3}};
    for (std::size_t j = 0; j < 5; ++j) {
        m.Atom_Label[j] = "Q" + std::to_string(j + 1);
        m.Atom_Species[j] = j == 2 ? "O" : "C";
        m.Atom_Coordinates[j] = z[j];
        m.Atom_Connectivity[j] = refs[j];
        // The values run from 1.0 for atom 1 to 1.4 for atom 5, so no two rows carry the same one.
        m.Atom_Biso[j] = 1.0f + 0.1f * static_cast<float>(j);
        m.Atom_Occupancy[j] = 1.0f;
    }
    return m;
}

// The molecule after one conversion of a clean start.
Molecule_Record converted(Molecule_Record m, const std::function<void(Molecule_Record&)>& step) {
    // The flag outlives a call, so it is cleared before the step. After several calls in a row it
    // therefore speaks for the last one only. The molecule is taken by value, which leaves the
    // caller's own untouched.
    Clear_Molecule_Error();
    step(m);
    return m;
}

// The error flag and its message are shared by the whole program, so they are cleared on both
// sides of each test and a refusal in one cannot reach the next. Within a test the flag stays set
// until it is cleared by hand.
class Chained_Conversions : public ::testing::Test {
protected:
    void SetUp() override { Clear_Molecule_Error(); }
    void TearDown() override { Clear_Molecule_Error(); }
    const Cell_Type cell = monoclinic();
};

// Each two-step conversion gives what its two steps give when run by hand, in place and into
// an output molecule, and leaves the flag clear.
TEST_F(Chained_Conversions, each_equals_its_two_steps) {
    const Molecule_Record z = zmatrix_molecule();
    const Molecule_Record c = converted(z, [](Molecule_Record& m) { Zmatrix_to_Cartesian(m); });
    const Molecule_Record f = converted(c, [&](Molecule_Record& m) { Cartesian_to_Fractional(m, cell); });
    const Molecule_Record s = converted(c, [](Molecule_Record& m) { Cartesian_to_Spherical(m); });
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    ASSERT_EQ(f.Coordinate_Type, "F");

    // One row pairs a chain with the two single steps it must match. A null second argument to run
    // asks for conversion in place; first and second always work in place.
    struct Case {
        const char* what;
        Molecule_Record input;
        std::function<void(Molecule_Record&, Molecule_Record*)> run;
        std::function<void(Molecule_Record&)> first, second;
    };
    const std::vector<Case> cases = {
        {"Zmatrix_to_Fractional", z, [&](Molecule_Record& m, Molecule_Record* o) { Zmatrix_to_Fractional(m, cell, o); },
         [](Molecule_Record& m) { Zmatrix_to_Cartesian(m); },
         [&](Molecule_Record& m) { Cartesian_to_Fractional(m, cell); }},
        {"Spherical_to_Fractional", s,
         [&](Molecule_Record& m, Molecule_Record* o) { Spherical_to_Fractional(m, cell, o); },
         [](Molecule_Record& m) { Spherical_to_Cartesian(m); },
         [&](Molecule_Record& m) { Cartesian_to_Fractional(m, cell); }},
        {"Zmatrix_to_Spherical", z, [](Molecule_Record& m, Molecule_Record* o) { Zmatrix_to_Spherical(m, o); },
         [](Molecule_Record& m) { Zmatrix_to_Cartesian(m); }, [](Molecule_Record& m) { Cartesian_to_Spherical(m); }},
        {"Fractional_to_Spherical", f,
         [&](Molecule_Record& m, Molecule_Record* o) { Fractional_to_Spherical(m, cell, o); },
         [&](Molecule_Record& m) { Fractional_to_Cartesian(m, cell); },
         [](Molecule_Record& m) { Cartesian_to_Spherical(m); }},
        {"Fractional_to_Zmatrix", f, [&](Molecule_Record& m, Molecule_Record* o) { Fractional_to_Zmatrix(m, cell, o); },
         [&](Molecule_Record& m) { Fractional_to_Cartesian(m, cell); },
         [&](Molecule_Record& m) { Cartesian_to_Zmatrix(m, nullptr, cell); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Molecule_Record by_hand = k.input;
        k.first(by_hand);
        k.second(by_hand);
        // A failure here ends the test, because by_hand would then be no reference to compare the
        // chain with.
        ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;

        Molecule_Record in_place = k.input;
        k.run(in_place, nullptr);
        EXPECT_FALSE(Molecule_Error) << Molecule_Error_Message;
        EXPECT_EQ(in_place, by_hand);

        Molecule_Record source = k.input;
        // The output starts out as a filled Cartesian molecule, so anything the chain failed to
        // overwrite would show up in the comparison with by_hand.
        Molecule_Record out = c;
        k.run(source, &out);
        EXPECT_FALSE(Molecule_Error);
        // With an output molecule given, the source is input only and must come back as it was,
        // coordinate code included.
        EXPECT_EQ(source, k.input);
        EXPECT_EQ(out, by_hand);
    }
}

// A row lets one loop drive every chain through the same signature. source is the one coordinate
// code the chain accepts, and the two messages are compared word for word.
struct Routine {
    const char* name;
    char source;
    std::function<void(Molecule_Record&, const Cell_Type&, Molecule_Record*)> run;
    const char* not_source;
    const char* no_atoms;
};

// The messages are spelled out in full because their wording differs: the two chains from a
// Z-matrix say "No atoms found", the other three "No atoms are defined". Zmatrix_to_Spherical
// needs no cell, so its wrapper drops that argument.
std::vector<Routine> routines() {
    return {
        {"Zmatrix_to_Fractional", 'Z',
         [](Molecule_Record& m, const Cell_Type& c, Molecule_Record* o) { Zmatrix_to_Fractional(m, c, o); },
         "Error in Zmatrix_to_Fractional: the input molecule is not in Zmatrix coordinates",
         "Error in Zmatrix_to_Fractional: No atoms found"},
        {"Spherical_to_Fractional", 'S',
         [](Molecule_Record& m, const Cell_Type& c, Molecule_Record* o) { Spherical_to_Fractional(m, c, o); },
         "Error in Spherical_to_Fractional: the input molecule is not in Spherical coordinates",
         "Error in Spherical_to_Fractional: No atoms are defined"},
        {"Zmatrix_to_Spherical", 'Z',
         [](Molecule_Record& m, const Cell_Type&, Molecule_Record* o) { Zmatrix_to_Spherical(m, o); },
         "Error in Zmatrix_to_Spherical: the input molecule is not in Zmatrix coordinates",
         "Error in Zmatrix_to_Spherical: No atoms found"},
        {"Fractional_to_Spherical", 'F',
         [](Molecule_Record& m, const Cell_Type& c, Molecule_Record* o) { Fractional_to_Spherical(m, c, o); },
         "Error in Fractional_to_Spherical: the input molecule is not in Fractional coordinates",
         "Error in Fractional_to_Spherical: No atoms are defined"},
        {"Fractional_to_Zmatrix", 'F',
         [](Molecule_Record& m, const Cell_Type& c, Molecule_Record* o) { Fractional_to_Zmatrix(m, c, o); },
         "Error in Fractional_to_Zmatrix: the input molecule is not in Fractional coordinates",
         "Error in Fractional_to_Zmatrix: No atoms are defined"},
    };
}

// Checks the failure, the unchanged input and the emptied output, in place and with output.
void expect_refused(const Routine& r, const Molecule_Record& input, const Cell_Type& cell, const std::string& message,
                    bool flag_on_entry = false) {
    for (const bool with_output : {false, true}) {
        SCOPED_TRACE(with_output ? "with output" : "in place");
        Molecule_Record m = input;
        // The output begins with five atoms, so finding it equal to a default record shows that
        // the refusal emptied it, not that it was left alone.
        Molecule_Record out = zmatrix_molecule();
        // The clearing comes first in each pass, since the pass before ended with the flag set.
        // Only then may the earlier failure be planted, or it would be wiped again.
        Clear_Molecule_Error();
        if (flag_on_entry) Set_Molecule_Error("an earlier failure");
        r.run(m, cell, with_output ? &out : nullptr);
        EXPECT_TRUE(Molecule_Error);
        EXPECT_EQ(Molecule_Error_Message, message);
        EXPECT_EQ(m, input);
        if (with_output) {
            EXPECT_EQ(out, Molecule_Record{});
        }
    }
}

TEST_F(Chained_Conversions, wrong_code_and_no_atoms_are_refused) {
    for (const Routine& r : routines()) {
        SCOPED_TRACE(r.name);
        for (const char* code : {"Z", "z", "S", "s", "F", "f", "C", ""}) {
            // Only the exact source letter is skipped, so "z" is still tried on a chain that takes
            // "Z" and has to be refused. The empty code is tried on every chain too, as its first
            // character is the terminating null and matches no source.
            if (code[0] == r.source) continue;
            Molecule_Record m = zmatrix_molecule();
            m.Coordinate_Type = code;
            expect_refused(r, m, cell, r.not_source);
        }
        Molecule_Record none;
        // With the right code in place, the missing atoms are the only reason left to refuse. A
        // negative count must give the same message as a count of zero.
        none.Coordinate_Type = std::string(1, r.source);
        expect_refused(r, none, cell, r.no_atoms);
        none.N_Atoms = -2;
        expect_refused(r, none, cell, r.no_atoms);
        // The reset leaves a code other than the source letter, which is why the expected message
        // changes although there are still no atoms.
        Reset_Molecule_Arrays(none);
        expect_refused(r, none, cell, r.not_source);  // the code test comes first
    }
}

// A step that fails leaves the input as it was, in every chain, Zmatrix_to_Fractional too.
TEST_F(Chained_Conversions, a_failed_step_hands_nothing_back) {
    const auto all = routines();
    // The lambda returns a reference into all, which therefore has to stay alive for the whole
    // test. An unknown name throws, so a misspelt one fails the test instead of running some other
    // chain.
    const auto routine = [&](const char* name) -> const Routine& {
        for (const Routine& r : all)
            if (std::string(r.name) == name) return r;
        throw std::logic_error(name);
    };
    // The first step succeeds here and the second refuses. Zmatrix_to_Fractional passes on the
    // message of the step that failed, while the other chains replace it with their own, where (I)
    // stands for the first step and (II) for the second.
    Molecule_Record unplaced = zmatrix_molecule();
    unplaced.In_Crystal = false;
    expect_refused(routine("Zmatrix_to_Fractional"), unplaced, cell,
                   "Error in Cartesian_to_Fractional: the input molecule haven't crystal information");

    Molecule_Record degenerate = zmatrix_molecule();
    // Atom 3 is measured from atom 1 against atom 2, so 180 degrees puts it on their line. It can
    // still be placed itself; the error names Q4, whose torsion angle needs a plane through atoms
    // 1, 2 and 3.
    degenerate.Atom_Coordinates[2][1] = 180.0f;  // atoms 1, 2, 3 on one line
    expect_refused(routine("Zmatrix_to_Fractional"), degenerate, cell,
                   "Error in Zmatrix_to_Cartesian: the reference atoms coincide or lie on one line for atom: Q4");
    expect_refused(routine("Zmatrix_to_Spherical"), degenerate, cell,
                   "Error in Zmatrix_to_Spherical: Intermediate procedure fail (I)!");

    Molecule_Record wide = zmatrix_molecule();
    // This time the row of Q4 itself is at fault, while its three reference atoms are fine.
    wide.Atom_Coordinates[3][1] = 200.0f;  // no bond angle
    expect_refused(routine("Zmatrix_to_Fractional"), wide, cell,
                   "Error in Zmatrix_to_Cartesian: the bond angle is outside 0 to 180 degrees for atom: Q4");
    expect_refused(routine("Zmatrix_to_Spherical"), wide, cell,
                   "Error in Zmatrix_to_Spherical: Intermediate procedure fail (I)!");

    Molecule_Record spherical = converted(zmatrix_molecule(), [](Molecule_Record& m) { Zmatrix_to_Spherical(m); });
    ASSERT_FALSE(Molecule_Error);
    // The crystal flag is dropped only after the molecule was built. Going back to Cartesian
    // coordinates works without it, so the refusal comes from the second step.
    spherical.In_Crystal = false;
    expect_refused(routine("Spherical_to_Fractional"), spherical, cell,
                   "Error in Spherical_to_Fractional: Intermediate procedure fail (II)!");

    Molecule_Record fractional =
        converted(zmatrix_molecule(), [&](Molecule_Record& m) { Zmatrix_to_Fractional(m, cell); });
    ASSERT_FALSE(Molecule_Error);
    // Two atoms pass the step to Cartesian coordinates and are refused by the step to a Z-matrix.
    // Every per-atom array is cut along with N_Atoms, so that the record stays consistent and the
    // small count is what gets refused. The arrays are grouped by element type because a braced
    // list in a range-for needs a single pointer type.
    Molecule_Record two = fractional;
    two.N_Atoms = 2;
    for (auto* v : {&two.Atom_Label, &two.Atom_Species}) v->resize(2);
    two.Atom_Z.resize(2);
    for (auto* v : {&two.Atom_Coordinates, &two.Atom_Coordinate_Codes}) v->resize(2);
    two.Atom_Coordinate_Code_Numbers.resize(2);
    two.Atom_Connectivity.resize(2);
    for (auto* v : {&two.Atom_Biso, &two.Atom_Biso_Code, &two.Atom_Occupancy, &two.Atom_Occupancy_Code}) v->resize(2);
    for (auto* v : {&two.Atom_Biso_Code_Number, &two.Atom_Occupancy_Code_Number}) v->resize(2);
    expect_refused(routine("Fractional_to_Zmatrix"), two, cell,
                   "Error in Fractional_to_Zmatrix: Intermediate procedure fail (II)!");
}

// The steps are judged by the flag: one already set on entry stops every chain after its
// first step, with the input untouched.
TEST_F(Chained_Conversions, a_flag_set_on_entry_stops_after_the_first_step) {
    const Molecule_Record z = zmatrix_molecule();
    const Molecule_Record s = converted(z, [](Molecule_Record& m) { Zmatrix_to_Spherical(m); });
    const Molecule_Record f = converted(z, [&](Molecule_Record& m) { Zmatrix_to_Fractional(m, cell); });
    ASSERT_FALSE(Molecule_Error);
    for (const Routine& r : routines()) {
        SCOPED_TRACE(r.name);
        // Each chain gets a molecule in its own source code, so its code test passes and the
        // planted flag is all that can stop it.
        const Molecule_Record& input = r.source == 'Z' ? z : r.source == 'S' ? s : f;
        const std::string routine = r.name;
        // As with a failing step, Zmatrix_to_Fractional leaves the existing message in place, here
        // the planted one, and the others write their own with (I).
        const std::string message = routine == "Zmatrix_to_Fractional"
                                        ? "an earlier failure"
                                        : "Error in " + routine + ": Intermediate procedure fail (I)!";
        expect_refused(r, input, cell, message, true);
    }
}

TEST_F(Chained_Conversions, zmatrix_to_spherical_of_three_atoms) {
    Molecule_Record m;
    Reset_Molecule_Arrays(m, 3);
    m.Coordinate_Type = "Z";
    m.Atom_Coordinates = {{0, 0, 0}, {1.5f, 0, 0}, {1.4f, 109.5f, 0}};
    m.Atom_Connectivity = {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}};
    Zmatrix_to_Spherical(m);
    ASSERT_FALSE(Molecule_Error);
    EXPECT_EQ(m.Coordinate_Type, "S");
    // Atoms 2 and 3 are both measured from atom 1, the origin, so their distances 1.5 and 1.4
    // carry over as radii. All three atoms lie in one plane, which gives 90 as the middle value,
    // and the bond angle of 109.5 turns up as the third.
    const std::vector<Vec3<float>> expected = {{0, 0, 0}, {1.5f, 90, 0}, {1.4f, 90, 109.5f}};
    // Neighbouring floats near 109.5 lie about 7.6e-6 apart, so the tolerance allows an error of
    // roughly two such steps.
    for (std::size_t j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.Atom_Coordinates[j][k], expected[j][k], 2e-5f);
    EXPECT_EQ(m.Atom_Connectivity[2], (Vec3<int>{1, 2, 0}));
}

TEST_F(Chained_Conversions, fractional_to_zmatrix_derives_a_missing_connectivity) {
    Molecule_Record f = converted(zmatrix_molecule(), [&](Molecule_Record& m) { Zmatrix_to_Fractional(m, cell); });
    // The references are zeroed along with the flag, so any valid number found afterwards must
    // have been worked out from the coordinates.
    f.Connectivity_Set = false;
    for (auto& r : f.Atom_Connectivity) r = {0, 0, 0};
    Fractional_to_Zmatrix(f, cell);
    ASSERT_FALSE(Molecule_Error) << Molecule_Error_Message;
    EXPECT_EQ(f.Coordinate_Type, "Z");
    EXPECT_TRUE(f.Connectivity_Set);
    // Atom 4 is the first with three references. The check is on their range, not on particular
    // numbers: for atom 4 each must be 1, 2 or 3.
    for (int i = 4; i <= f.N_Atoms; ++i)
        for (const int r : f.Atom_Connectivity[static_cast<std::size_t>(i - 1)]) {
            EXPECT_GE(r, 1);
            EXPECT_LT(r, i);
        }
}

}  // namespace
