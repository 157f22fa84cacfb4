/*
 * Fills every phase and atom slot with values derived from its slot number, runs a deletion or a
 * copy, and compares snapshots taken before and after, so a wrong source slot shows up as a
 * mismatch. Each test builds the global model afresh, takes its snapshot, makes the call and then
 * works out for each slot which old slot it should now equal. Phases are numbered from 1 in the
 * calls and from 0 in the arrays. Neither operation changes the phase count: the caller must set
 * Job.Nph itself before a second operation relies on it.
 */
#include "refinement/model/phase_operations.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;

// What a phase slot holds, read back through the fields of every kind of storage: one
// value per phase, fixed blocks, operator tables, text lines, constraint lists, the
// space-group record with its lists, and the values in the first and last pattern slot.
struct Phase_Marks {
    int Nat, Jbt, Furth;
    std::string Name, Command, Last_Symmetry_Line, Further_Name, Dist_Label;
    float Kvec, Moment_Phase, Dist_Value, Axis;
    std::size_t Operators;
    std::string First_Operator;
    float Profile_First, Profile_Last, Code_Last, Cell_Last;
    int Irf_Last;
    // fields kept apart from the record's blocks, that a phase carries as well
    bool Save_Mag_Strf, Mag_Merge, Content_Given, Operators_Fixed, Max_Amplitude_Given;
    int Domain_Slot, N_Centring, Last_Further_Slot, N_vector_modes, N_Amplitudes, Amplitude_Flag;
    float Centring, Max_Amplitude;
    std::string Reflection_File_First, Reflection_File_Last;
    // Floats are compared exactly, which is right here because values are moved or copied and not
    // recomputed. A new field joins the comparison by itself, but Marks_Of must then fill it.
    bool operator==(const Phase_Marks&) const = default;
};

// Reads mostly the last element of each block, such as index 1799 or pattern 80, so a move that
// stops short of the end of a block is noticed.
Phase_Marks Marks_Of(int slot) {
    const Phase_Record& ph = Phase[slot];
    const Phase_Pattern_Record& p1 = Per_Pattern_Block[0].Phase[slot];
    const Phase_Pattern_Record& p80 = Per_Pattern_Block[79].Phase[slot];
    // The values are matched to the fields of Phase_Marks by position. Two neighbours of the same
    // type can be swapped here without a compile error, so the order must follow the declaration.
    return {ph.Nat, ph.Jbt, ph.Furth, ph.Phase_Name, ph.Command_Lines[19], ph.Symmetry_Lines.back(),
            ph.Further_Parameter_Name[1799], ph.Distance_Constraint[499].Dist_Labels[1],
            ph.Propagation_Vectors[383][2], ph.Moment_Phase[7][383], ph.Distance_Constraint[499].Dist_Value,
            ph.Shift_Axis[3], ph.Phase_Space_Group.SYMOP.size(),
            ph.Phase_Space_Group.SYMOPSYMB.empty() ? std::string() : ph.Phase_Space_Group.SYMOPSYMB[0],
            p1.Profile_Value[0], p80.Profile_Value[1799], p80.Profile_Code[1799], p80.Direct_Cell[5], p80.Irf,
            ph.Save_Mag_Strf, ph.Mag_Merge, ph.Content_Given, ph.Operators_Fixed, ph.Max_Amplitude_Given,
            ph.Domain_Slot, ph.N_Centring, ph.Last_Further_Slot, ph.N_vector_modes, ph.N_Amplitudes,
            ph.Amplitude_Flags[829], ph.Centring_Translations[47][3], ph.Max_Amplitude,
            p1.Reflection_File, p80.Reflection_File};
}

// The marks a phase carries with it: every one of them moves or is copied with the phase,
// its lattice translations and reflection files as much as its name.
void Expect_Same_Phase(const Phase_Marks& got, const Phase_Marks& want, const std::string& where) {
    // The message gives only the phase names. When it shows the same name twice, the phase itself
    // is the right one and some other mark differs.
    EXPECT_TRUE(got == want) << where << ": phase " << got.Name << " where " << want.Name << " was expected";
}

// The atom table read back: label, last parameter, last code, the last pattern's species.
struct Atom_Marks {
    std::string Label;
    float Param, Code;
    int Species;
    bool operator==(const Atom_Marks&) const = default;
};

// Takes in the whole table and not just the atoms in use, so that tests can also check the slots
// beyond the last phase's atoms.
std::vector<Atom_Marks> Atom_Table() {
    std::vector<Atom_Marks> table;
    for (const Atom_Record& at : Atom) table.push_back({at.Atom, at.Param[63], at.Code[63], at.Pattern_Species[79][1]});
    return table;
}

// A model of len(nat) phases with the given atom counts; every phase slot (all 16) and every
// atom slot (all 830) holds values that name it.
void Build_Model(const std::vector<int>& nat) {
    // The reset comes before the filling, since anything it sets would otherwise replace the marks
    // written below.
    Reset_Model_Defaults(Process_Job);
    Job.Nph = static_cast<int>(nat.size());
    // One pattern is in use, yet the loop below fills all pattern columns. The tests can then
    // demand that a phase takes along its columns for unused patterns too.
    Job.NPATT = 1;
    for (int n = 0; n < Max_Phases; ++n) {
        Phase_Record& ph = Phase[n];
        const float v = static_cast<float>(n + 1);
        // Slots past the model own no atoms but still get all the other marks, so a stray write
        // into an unused slot is seen.
        ph.Nat = n < static_cast<int>(nat.size()) ? nat[n] : 0;
        ph.Jbt = n + 1;
        ph.Furth = 2 * n;
        ph.Phase_Name = "Phase " + std::to_string(n + 1);
        ph.Command_Lines[19] = "command of " + ph.Phase_Name;
        ph.Symmetry_Lines.back() = "last line of " + ph.Phase_Name;
        ph.Further_Parameter_Name[1799] = "F" + std::to_string(n + 1);
        ph.Distance_Constraint[499].Dist_Labels[1] = "O" + std::to_string(n + 1);
        ph.Distance_Constraint[499].Dist_Value = v;
        ph.Propagation_Vectors[383][2] = v / 10.0f;
        ph.Moment_Phase[7][383] = v + 0.5f;
        ph.Shift_Axis[3] = v * 3.0f;
        // The length differs from slot to slot: slot 3 gets 3 operators. A list that kept its old
        // size after a move is caught by its length alone.
        ph.Phase_Space_Group.SYMOP.resize(n + 1);
        ph.Phase_Space_Group.SYMOPSYMB.assign(n + 1, "x,y,z of " + ph.Phase_Name);
        // fields a phase carries besides its blocks
        ph.Save_Mag_Strf = n % 2 == 0;
        // The flags repeat with different periods, so neighbouring slots differ in several of
        // them. They only support the name, which is what identifies a slot.
        ph.Mag_Merge = n % 3 == 0;
        ph.Content_Given = n % 2 == 1;
        ph.Operators_Fixed = n % 4 == 0;
        ph.Max_Amplitude_Given = n % 5 == 0;
        ph.Domain_Slot = n % 4;
        ph.N_Centring = n + 1;
        ph.Centring_Translations[47][3] = -v;
        ph.Last_Further_Slot = 97 + n;
        ph.N_vector_modes = 3 * n;
        ph.N_Amplitudes = 5 * n;
        ph.Amplitude_Flags[829] = n + 7;
        ph.Max_Amplitude = v * 2.0f;
        for (int p = 0; p < Max_Patterns; ++p) {
            Phase_Pattern_Record& pp = Per_Pattern_Block[p].Phase[n];
            pp.Profile_Value[0] = v;
            // Encodes phase and pattern together: slot 3 in pattern 80 (p = 79) gets 3079. A
            // column taken from the right phase but the wrong pattern is therefore visible, and
            // these whole numbers are exact in a float.
            pp.Profile_Value[1799] = 1000.0f * v + static_cast<float>(p);
            pp.Profile_Code[1799] = -v;
            pp.Direct_Cell[5] = 90.0f + v;
            pp.Irf = n + 2;
            // For slot 3 and pattern 80 this gives slot3_pattern80.hkl, again naming both indices.
            pp.Reflection_File = "slot" + std::to_string(n + 1) + "_pattern" + std::to_string(p + 1) + ".hkl";
        }
    }
    // Atoms are numbered straight through the table with no mention of a phase. Which phase owns
    // an atom follows only from adding up Nat: with counts 2, 3, 1 the second phase owns A3 to A5.
    for (int i = 0; i < Max_Atoms; ++i) {
        Atom[i].Atom = "A" + std::to_string(i + 1);
        Atom[i].Param[63] = static_cast<float>(i + 1);
        Atom[i].Code[63] = -static_cast<float>(i + 1);
        Atom[i].Pattern_Species[79][1] = i + 1;
    }
}

// Covers all slots, including those above Job.Nph, so that comparing two results also proves the
// unused slots untouched.
std::vector<Phase_Marks> All_Phases() {
    std::vector<Phase_Marks> marks;
    for (int n = 0; n < Max_Phases; ++n) marks.push_back(Marks_Of(n));
    return marks;
}

TEST(DeletePhase, NoPhaseWritesItsLineAndChangesNothing) {
    Build_Model({});
    const std::vector<Phase_Marks> phases = All_Phases();
    const std::vector<Atom_Marks> atoms = Atom_Table();
    // The capture has to exist before the call, or the line written during it would not be
    // collected.
    Screen_Message_Capture capture;
    const int k = 1;
    Delete_Phase_From_Model(Process_Job, k);
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_EQ(capture.Lines()[0], " => Error deleting Phase. None phase is defined at the moment!");
    EXPECT_TRUE(All_Phases() == phases);
    EXPECT_TRUE(Atom_Table() == atoms);
    EXPECT_EQ(Job.Nph, 0);
}

TEST(DeletePhase, LaterPhasesMoveDownAndAtomsCloseTheGap) {
    struct Case {
        std::vector<int> nat;
        int k;
        // The last slot is not cleared, so its count appears twice: deleting phase 1 of 2, 3, 1
        // leaves 3, 1, 1. Lowering Job.Nph is what drops the leftover.
        std::vector<int> nat_after;  // Nat of slots 1..Nph after the call
    } cases[] = {
        {{2, 3, 1}, 1, {3, 1, 1}},     // first of three
        {{2, 3, 1}, 2, {2, 1, 1}},     // a middle phase
        {{2, 0, 1}, 2, {2, 1, 1}},     // a phase without atoms: the atom table stays
        {{2, 3, 1}, 3, {2, 3, 1}},     // the last phase: only the atoms after it move
        {{4}, 1, {4}},                 // the only phase
        {std::vector<int>(16, 50), 16, std::vector<int>(16, 50)},
    };
    for (const Case& c : cases) {
        const std::string where = "deleting phase " + std::to_string(c.k) + " of " + std::to_string(c.nat.size());
        Build_Model(c.nat);
        const std::vector<Phase_Marks> before = All_Phases();
        const std::vector<Atom_Marks> atoms_before = Atom_Table();
        const int nph = static_cast<int>(c.nat.size());
        // Counts the atoms that stand before phase k. For counts 2, 3, 1 and k = 2, first becomes
        // 2 and removed 3, so atom slots 3 to 5 are the gap to close.
        int first = 0;
        for (int n = 0; n < c.k - 1; ++n) first += c.nat[n];
        const int removed = c.nat[c.k - 1];

        Screen_Message_Capture capture;
        const int k = c.k;
        Delete_Phase_From_Model(Process_Job, k);
        EXPECT_TRUE(capture.Lines().empty()) << where;
        EXPECT_EQ(k, c.k);
        // The count stays as it was, even after a successful deletion.
        EXPECT_EQ(Job.Nph, nph) << where;

        for (int n = 0; n < nph; ++n) EXPECT_EQ(Phase[n].Nat, c.nat_after[n]) << where << ", slot " << n + 1;
        for (int n = 0; n < Max_Phases; ++n) {
            const std::string slot = where + ", slot " + std::to_string(n + 1);
            const Phase_Marks now = Marks_Of(n);
            // Slots from k up to the one before the last take their upper neighbour; all others
            // keep their content. With k = 2 of 3, slot 2 gets old phase 3 and slot 3 still holds
            // it as well.
            const int source = (n >= c.k - 1 && n < nph - 1) ? n + 1 : n;
            Expect_Same_Phase(now, before[source], slot);
        }
        // Atoms after those of phase k move down over them; the last `removed` slots keep theirs.
        const std::vector<Atom_Marks> atoms = Atom_Table();
        for (int i = 0; i < Max_Atoms; ++i) {
            // With first = 2 and removed = 3, slot 3 (i = 2) now holds A6, and slot 827 takes the
            // last entry, A830. Slots 828 to 830 have nothing above them to draw from. The shift
            // covers the whole table, not just the atoms in use.
            const int source = (i < first || i >= Max_Atoms - removed) ? i : i + removed;
            ASSERT_TRUE(atoms[i] == atoms_before[source]) << where << ", atom slot " << i + 1;
        }
    }
}

// The run-wide tables kept by phase (mode vectors, special reflections) move with their
// phase as well, and a copy takes its phase's column where the table has one for it.
TEST(PhaseOperations, TablesKeptByPhaseGoWithTheirPhase) {
    Build_Model({1, 1, 1});
    Mode_Vector_Store& modes = Process_Job.Mode_Vector_Table;
    // Entry must hold Rows times Columns elements, here 2 x 4 = 8, and the special reflections
    // need 2 x 4 x 1 = 8. Three columns belong to phases and the fourth is spare.
    modes.Rows = 2;
    modes.Columns = 4;
    modes.Entry.assign(8, Mode_Vector_Record{});
    Special_Reflection_Table& special = Process_Job.Special_Reflections;
    special.Capacity = 2;
    special.Phases = 4;
    special.Patterns = 1;
    special.Entry.assign(8, {});
    for (int n = 1; n <= 3; ++n) {
        // Only the second row is marked, so code that handles just the first row of a column fails
        // the test.
        modes.At(2, n).Nm = 10 * n;
        special.At(2, n, 1)[0] = 100 * n;
    }
    const int first = 1;
    // Columns 10, 20, 30 become 20, 30 in the first two places, in step with the phases.
    Delete_Phase_From_Model(Process_Job, first);
    EXPECT_EQ(modes.At(2, 1).Nm, 20);
    EXPECT_EQ(modes.At(2, 2).Nm, 30);
    EXPECT_EQ(special.At(2, 1, 1)[0], 200);
    EXPECT_EQ(special.At(2, 2, 1)[0], 300);
    // The copy goes to the slot after Job.Nph. Lowering the count to 2 sends it to column 3, where
    // the checks look; with 3 it would go to column 4.
    Job.Nph = 2;
    Copy_Phase(Process_Job, first);
    EXPECT_EQ(modes.At(2, 3).Nm, 20);
    EXPECT_EQ(special.At(2, 3, 1)[0], 200);
    // Both tables belong to the global job, which outlives this test, so they are emptied to keep
    // these sizes and marks from reaching later tests.
    modes = {};
    special = {};
}

TEST(DeletePhase, MovedSpaceGroupsShareNoLists) {
    Build_Model({1, 1, 1});
    const int k = 1;
    Delete_Phase_From_Model(Process_Job, k);
    ASSERT_EQ(Phase[0].Phase_Space_Group.SYMOPSYMB.size(), 2u);
    ASSERT_EQ(Phase[1].Phase_Space_Group.SYMOPSYMB.size(), 3u);
    // Slots 2 and 3 now both hold the operators of old phase 3. Writing to slot 2 must not show in
    // slot 3, which would happen if the move passed on a reference to one list.
    Phase[0].Phase_Space_Group.SYMOPSYMB[0] = "changed";
    Phase[1].Phase_Space_Group.SYMOPSYMB[0] = "changed too";
    EXPECT_EQ(Phase[2].Phase_Space_Group.SYMOPSYMB[0], "x,y,z of Phase 3");
    // A source without lists leaves the destination without them.
    Build_Model({1, 1});
    // Slot 1 starts with one operator, so finding it empty afterwards proves that the empty lists
    // replaced the old ones instead of being skipped.
    Phase[1].Phase_Space_Group.SYMOP.clear();
    Phase[1].Phase_Space_Group.SYMOPSYMB.clear();
    Delete_Phase_From_Model(Process_Job, k);
    EXPECT_TRUE(Phase[0].Phase_Space_Group.SYMOP.empty());
    EXPECT_TRUE(Phase[0].Phase_Space_Group.SYMOPSYMB.empty());
}

TEST(DeletePhase, CallsOutsideTheModelChangeNothing) {
    struct Case {
        std::vector<int> nat;
        int k;
        int nph;  // Nph as the caller left it
    } cases[] = {
        {{2, 3}, 0, 2}, {{2, 3}, 3, 2}, {{2, 3}, -1, 2}, {{2, 3}, 2, 17},
        {{800, 40}, 2, 2},  // atom counts past the table
        {{-3, 2}, 2, 2},
    };
    for (const Case& c : cases) {
        Build_Model(c.nat);
        // Replaces the count that Build_Model took from nat. One case sets 17, one more than the
        // 16 phase slots; another has 800 + 40 = 840 atoms for a table of 830.
        Job.Nph = c.nph;
        const std::vector<Phase_Marks> phases = All_Phases();
        const std::vector<Atom_Marks> atoms = Atom_Table();
        Delete_Phase_From_Model(Process_Job, c.k);
        EXPECT_TRUE(All_Phases() == phases) << "k = " << c.k << ", Nph = " << c.nph;
        EXPECT_TRUE(Atom_Table() == atoms) << "k = " << c.k << ", Nph = " << c.nph;
    }
}

TEST(CopyPhase, RefusalsWriteOneLineAndChangeNothing) {
    struct Case {
        std::vector<int> nat;
        int k;
        // Compared character by character, so the wording is part of the expected behaviour and
        // must change together with the code that writes it.
        const char* line;
    } cases[] = {
        {std::vector<int>(16, 1), 2,
         " => Error copying the Phase. You already have the maximum number of phases allowed!"},
        // with 16 phases and too many atoms only the phase limit is reported
        {std::vector<int>(16, 60), 16,
         " => Error copying the Phase. You already have the maximum number of phases allowed!"},
        {{415, 1}, 1, " => Error copying the Phase. The maximum number of atoms allowed was superada!"},  // 831
        {{415, 415}, 1, " => Error copying the Phase. The maximum number of atoms allowed was superada!"},
    };
    // The atom limit is tested just past its edge: 415 + 1 atoms plus a copy of 415 make 831, one
    // more than fits. The accepted edge of 830 is covered by the next test.
    for (const Case& c : cases) {
        Build_Model(c.nat);
        const std::vector<Phase_Marks> phases = All_Phases();
        const std::vector<Atom_Marks> atoms = Atom_Table();
        Screen_Message_Capture capture;
        Copy_Phase(Process_Job, c.k);
        // Asserted and not just expected, because the next check reads element 0 and needs it to
        // exist.
        ASSERT_EQ(capture.Lines().size(), 1u) << c.line;
        EXPECT_EQ(capture.Lines()[0], c.line);
        EXPECT_TRUE(All_Phases() == phases) << c.line;
        EXPECT_TRUE(Atom_Table() == atoms) << c.line;
    }
}

TEST(CopyPhase, CopyGoesToTheNextSlotWithItsAtomsAppended) {
    struct Case {
        std::vector<int> nat;
        int k;
    } cases[] = {
        {{2, 3, 1}, 2},            // atoms 3..5 go to slots 7..9
        {{2, 3, 1}, 3},            // the last phase
        {{2, 0, 1}, 2},            // no atoms: the atom table stays
        {{1}, 1},
        {{400, 215}, 2},           // fills the atom table exactly (830)
        {std::vector<int>(15, 2), 15},
    };
    for (const Case& c : cases) {
        const std::string where = "copying phase " + std::to_string(c.k) + " of " + std::to_string(c.nat.size());
        Build_Model(c.nat);
        const std::vector<Phase_Marks> before = All_Phases();
        const std::vector<Atom_Marks> atoms_before = Atom_Table();
        const int nph = static_cast<int>(c.nat.size());
        // Here used is the total over all phases, where the new atoms begin, and first is where
        // those of phase k begin. Counts 2, 3, 1 with k = 2 give 6 and 2.
        int used = 0, first = 0;
        for (int n = 0; n < nph; ++n) used += c.nat[n];
        for (int n = 0; n < c.k - 1; ++n) first += c.nat[n];
        const int nat = c.nat[c.k - 1];

        Screen_Message_Capture capture;
        const int k = c.k;
        Copy_Phase(Process_Job, k);
        EXPECT_TRUE(capture.Lines().empty()) << where;
        EXPECT_EQ(k, c.k);
        EXPECT_EQ(Job.Nph, nph) << where;

        for (int n = 0; n < Max_Phases; ++n) {
            const std::string slot = where + ", slot " + std::to_string(n + 1);
            const Phase_Marks now = Marks_Of(n);
            // Only the slot after the last phase changes. With 15 phases that is slot 16, the last
            // one there is.
            Expect_Same_Phase(now, before[n == nph ? c.k - 1 : n], slot);
        }
        // every pattern column of the new slot, though the job has one pattern
        for (int p = 0; p < Max_Patterns; ++p)
            ASSERT_EQ(Per_Pattern_Block[p].Phase[nph].Profile_Value[1799],
                      Per_Pattern_Block[p].Phase[c.k - 1].Profile_Value[1799]) << where << ", pattern " << p + 1;

        const std::vector<Atom_Marks> atoms = Atom_Table();
        for (int i = 0; i < Max_Atoms; ++i) {
            // For used = 6, first = 2 and nat = 3, slots 7 to 9 repeat A3 to A5. Every other slot,
            // in use or not, keeps its atom.
            const int source = (i >= used && i < used + nat) ? first + (i - used) : i;
            ASSERT_TRUE(atoms[i] == atoms_before[source]) << where << ", atom slot " << i + 1;
        }
    }
}

TEST(CopyPhase, CopiedSpaceGroupSharesNoLists) {
    Build_Model({1, 1});
    const int k = 2;
    Copy_Phase(Process_Job, k);
    // Slot 3 held three operators before the call, so a size of 2 shows that the list of phase 2
    // really arrived before its independence is tested.
    ASSERT_EQ(Phase[2].Phase_Space_Group.SYMOPSYMB.size(), 2u);
    Phase[2].Phase_Space_Group.SYMOPSYMB[0] = "changed";
    EXPECT_EQ(Phase[1].Phase_Space_Group.SYMOPSYMB[0], "x,y,z of Phase 2");
}

TEST(CopyPhase, CallsOutsideTheModelChangeNothing) {
    // With two phases, 3 is the slot a copy would go to, but it is not yet a phase that can be
    // copied.
    for (int k : {0, 3, -2}) {
        Build_Model({2, 3});
        const std::vector<Phase_Marks> phases = All_Phases();
        const std::vector<Atom_Marks> atoms = Atom_Table();
        Copy_Phase(Process_Job, k);
        EXPECT_TRUE(All_Phases() == phases) << "k = " << k;
        EXPECT_TRUE(Atom_Table() == atoms) << "k = " << k;
    }
}

// Deleting a copy gives back the model it was made from.
TEST(PhaseOperations, CopyThenDeleteRestoresTheModel) {
    // The original is deleted and its copy stays, so the phases return in a new order: counts 2,
    // 3, 1 become 2, 3, 1, 3 and then 2, 1, 3.
    Build_Model({2, 3, 1});
    const std::vector<Phase_Marks> before = All_Phases();
    const int second = 2;
    Copy_Phase(Process_Job, second);
    // The copy must be counted before the deletion, or slot 4 would lie outside the model and not
    // move down.
    Job.Nph = 4;
    Delete_Phase_From_Model(Process_Job, second);
    Job.Nph = 3;
    const std::vector<int> nat_after = {2, 1, 3};
    for (int n = 0; n < 3; ++n) EXPECT_EQ(Phase[n].Nat, nat_after[n]);
    Expect_Same_Phase(Marks_Of(0), before[0], "slot 1");
    Expect_Same_Phase(Marks_Of(1), before[2], "slot 2");
    Expect_Same_Phase(Marks_Of(2), before[1], "slot 3");
    // After the copy the atoms are A1 to A6 followed by A3, A4, A5. Removing the original three
    // leaves this order.
    const std::vector<std::string> labels = {"A1", "A2", "A6", "A3", "A4", "A5"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Atom[i].Atom, labels[i]) << "atom slot " << i + 1;
}

}  // namespace
