#include "refinement/model/phase_operations.hpp"

#include <array>
#include <string>
#include <utility>

#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Model {

namespace {

// The per-phase fields that stay with their slot when a phase is copied into it or moved
// over it.
struct Slot_Fields {
    bool Mag_Merge = false;
    bool Save_Mag_Strf = false;
    bool Content_Given = false;
    int Domain_Slot = 0;
    int N_Centring = 0;
    std::array<std::array<float, 4>, Max_Centrings> Centring_Translations{};
    bool Operators_Fixed = false;
    int Last_Further_Slot = 0;
    int N_vector_modes = 0;
    int N_Amplitudes = 0;
    std::array<int, Max_Mode_Amplitudes> Amplitude_Flags{};
    float Max_Amplitude = 0.0f;
    bool Max_Amplitude_Given = false;
};

// Calls each(phase field, saved field) for every field of Slot_Fields, the one list of them.
template <class Phase, class Fields, class Each>
void For_Each_Slot_Field(Phase& phase, Fields& fields, Each each) {
    each(phase.Mag_Merge, fields.Mag_Merge);
    each(phase.Save_Mag_Strf, fields.Save_Mag_Strf);
    each(phase.Content_Given, fields.Content_Given);
    each(phase.Domain_Slot, fields.Domain_Slot);
    each(phase.N_Centring, fields.N_Centring);
    each(phase.Centring_Translations, fields.Centring_Translations);
    each(phase.Operators_Fixed, fields.Operators_Fixed);
    each(phase.Last_Further_Slot, fields.Last_Further_Slot);
    each(phase.N_vector_modes, fields.N_vector_modes);
    each(phase.N_Amplitudes, fields.N_Amplitudes);
    each(phase.Amplitude_Flags, fields.Amplitude_Flags);
    each(phase.Max_Amplitude, fields.Max_Amplitude);
    each(phase.Max_Amplitude_Given, fields.Max_Amplitude_Given);
}

void Save_Slot_Fields(const Phase_Record& ph, Slot_Fields& s) {
    For_Each_Slot_Field(ph, s, [](const auto& from, auto& to) { to = from; });
}

void Restore_Slot_Fields(const Slot_Fields& s, Phase_Record& ph) {
    For_Each_Slot_Field(ph, s, [](auto& to, const auto& from) { to = from; });
}

// Phase slot `to` takes every moving field of phase slot `from` (0-based), in its own
// record and in all 80 pattern slots. The space-group record is copied with its lists, so
// the two slots share no storage afterwards.
void Copy_Phase_Slot(Refinement_Job& job, int from, int to) {
    Slot_Fields kept;
    Save_Slot_Fields(job.Phase[to], kept);
    job.Phase[to] = job.Phase[from];
    Restore_Slot_Fields(kept, job.Phase[to]);

    for (Pattern_Record& pat : job.Per_Pattern_Block) {
        std::string reflection_file = std::move(pat.Phase[to].Reflection_File);
        pat.Phase[to] = pat.Phase[from];
        pat.Phase[to].Reflection_File = std::move(reflection_file);
    }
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
