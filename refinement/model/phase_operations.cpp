#include "refinement/model/phase_operations.hpp"

#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Model {

namespace {

// The run-wide tables kept by phase (mode vectors, special reflections): column `to` takes
// column `from` (0-based) where both lie inside the table as it was made.
void Copy_Phase_Columns(Refinement_Job& job, int from, int to) {
    Mode_Vector_Store& modes = job.Mode_Vector_Table;
    if (modes.Allocated() && from < modes.Columns && to < modes.Columns)
        for (int j = 1; j <= modes.Rows; ++j) modes.At(j, to + 1) = modes.At(j, from + 1);
    Special_Reflection_Table& special = job.Special_Reflections;
    if (special.Allocated() && from < special.Phases && to < special.Phases)
        for (int k = 1; k <= special.Patterns; ++k)
            for (int j = 1; j <= special.Capacity; ++j) special.At(j, to + 1, k) = special.At(j, from + 1, k);
}

// Phase slot `to` takes everything of phase slot `from` (0-based): its own record, its
// values in all 80 pattern slots and its columns of the run-wide tables. A phase carries all
// of it, its lattice translations and reflection files included, so that it is written back
// as it was read. The space-group record is copied with its lists, so the two slots share
// no storage afterwards.
void Copy_Phase_Slot(Refinement_Job& job, int from, int to) {
    job.Phase[to] = job.Phase[from];
    for (Pattern_Record& pat : job.Per_Pattern_Block) pat.Phase[to] = pat.Phase[from];
    Copy_Phase_Columns(job, from, to);
}

// S(p): the atom slots taken by phases 1..p; -1 when a count is negative or the sum leaves
// the atom table, so that no caller reads or writes outside it.
int Atoms_Before(Refinement_Job& job, int p) {
    int total = 0;
    for (int n = 0; n < p; ++n) {
        const int nat = job.Phase[n].Nat;
        if (nat < 0 || nat > Max_Atoms - total) return -1;
        total += nat;
    }
    return total;
}

bool Phase_Number_In_Use(Refinement_Job& job, int k) {
    const int nph = job.Job.Nph;
    return nph >= 1 && nph <= Max_Phases && k >= 1 && k <= nph;
}

}  // namespace

void Copy_Phase(Refinement_Job& job, const int& k) {
    const int phase = k;
    const int nph = job.Job.Nph;
    if (nph > Max_Phases - 1) {
        Write_Screen_Message(
            " => Error copying the Phase. You already have the maximum number of phases allowed!");
        return;
    }
    if (!Phase_Number_In_Use(job, phase)) return;  // not a phase of the model: nothing to copy

    const int used = Atoms_Before(job, nph);
    if (used < 0) return;  // atom counts that do not fit the table: refuse, change nothing
    const int nat = job.Phase[phase - 1].Nat;
    if (used + nat > Max_Atoms) {
        Write_Screen_Message(
            " => Error copying the Phase. The maximum number of atoms allowed was superada!");
        return;
    }
    const int first = Atoms_Before(job, phase - 1);

    Copy_Phase_Slot(job, phase - 1, nph);
    for (int j = 0; j < nat; ++j) job.Atom[used + j] = job.Atom[first + j];
}

void Delete_Phase_From_Model(Refinement_Job& job, const int& k) {
    const int phase = k;
    const int nph = job.Job.Nph;
    if (nph == 0) {
        Write_Screen_Message(" => Error deleting Phase. None phase is defined at the moment!");
        return;
    }
    if (!Phase_Number_In_Use(job, phase)) return;  // not a phase of the model: nothing to delete

    const int first = Atoms_Before(job, phase - 1);
    const int after = Atoms_Before(job, phase);
    if (first < 0 || after < 0) return;  // atom counts that do not fit the table
    const int removed = after - first;

    for (int slot = phase - 1; slot < nph - 1; ++slot) Copy_Phase_Slot(job, slot + 1, slot);

    // Close the gap over the whole table; the last `removed` slots keep what they held.
    if (removed > 0)
        for (int i = first; i < Max_Atoms - removed; ++i) job.Atom[i] = job.Atom[i + removed];
}

}  // namespace Refinement_Model
