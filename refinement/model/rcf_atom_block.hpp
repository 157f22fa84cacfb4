// What the entry forms of the atom block share (nuclear, magnetic, combined,
// modulated, rigid body) and the symmetry-mode lists. Every reader returns false, with
// the reading error set in FindFMT's state, when a line fails.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include "refinement/model/model_records.hpp"

namespace RCF_Reader {

// Atom slot of entry k (1-based) of phase n, the phases before it taking e slots.
inline Refinement_Model::Atom_Record& Atom_Slot(Refinement_Model::Refinement_Job& job, int e, int k) {
    return job.Atom[std::size_t(e + k - 1)];
}

// Atom_Comment from the first "#" of the line just read, cut to 80 characters; a line
// without "#" leaves the remark as it was.
void Take_Atom_Remark(Refinement_Model::Atom_Record& a, std::string_view line);

// Plausibility warnings (screen lines, never a stop). With layer_exception the coordinate
// test is skipped in a phase that has a layer axis; combined_text selects the wording of
// the combined nuclear and magnetic form.
void Check_Coordinates(const Refinement_Model::Atom_Record& a, int layer_axis, bool layer_exception,
                       bool combined_text = false);
void Check_Biso_Occ(const Refinement_Model::Atom_Record& a);
// Each of slots 13 to 18.
void Check_Betas(const Refinement_Model::Atom_Record& a);
// Each of slots 6 to 11.
void Check_Moments(const Refinement_Model::Atom_Record& a);

// The six betas and their six codes (slots 13 to 18), then the beta checks.
bool Read_Beta_Lines(Refinement_Model::Refinement_Job& job, Refinement_Model::Atom_Record& a);
// pairs pairs of lines of seven values and seven codes, from slot 19 on.
bool Read_Form_Factor_Pairs(Refinement_Model::Refinement_Job& job, Refinement_Model::Atom_Record& a, int pairs);
// A new harmonic-shape record for the atom (Typ "SASH"); the atom's Spc becomes its number.
bool Read_Sash_Lines(Refinement_Model::Refinement_Job& job, Refinement_Model::Atom_Record& a);
// The lines an atom's N_t asks for after its codes: the betas for 2; two pairs of form-factor
// lines for 4, 5, -4 and -5, then the harmonic-shape record of a SASH atom and, for 5, the betas.
bool Read_Atom_Kind_Lines(Refinement_Model::Refinement_Job& job, Refinement_Model::Atom_Record& a);

// A propagation-vector index taken from the file, refused outside the flag tables. The refusal
// names the line just read, or `where` when the index stood on an earlier line.
bool Kvec_Index_Accepted(int v, std::string_view what, std::string_view where = {});

// An atom whose type is an object label without a form factor ("TORE") is refused, naming the
// atom, its line and the object labels that have one; true when the type is accepted.
bool Object_Type_Accepted(const Refinement_Model::Atom_Record& a);

// The entry forms: nat entries of phase n from atom slot e + 1 on.
bool Read_Nuclear_Atoms(Refinement_Model::Refinement_Job& job, int n, int e, int nat);
bool Read_General_Magnetic_Atoms(Refinement_Model::Refinement_Job& job, int n, int e, int nat);
bool Read_Combined_Atoms(Refinement_Model::Refinement_Job& job, int n, int e, int nat);
bool Read_Modulated_Atoms(Refinement_Model::Refinement_Job& job, int n, int e, int nat);
bool Read_Rigid_Body_Atoms(Refinement_Model::Refinement_Job& job, int n, int e, int nat);
// The polarisation vectors and amplitudes that follow the atoms of a |Jbt| = 6 phase.
bool Read_Symmetry_Modes(Refinement_Model::Refinement_Job& job, int n);

// The A_MODES line: the control-file writer writes at most this many integers after the
// amplitude count (the reader takes one for each amplitude the line gives).
inline constexpr int Amplitude_Flags_On_Line = 100;
using Amplitude_Flag_List = decltype(Refinement_Model::Phase_Record::Amplitude_Flags);
struct Amplitude_Flag_Reading {
    Amplitude_Flag_List flags{};
    std::string error;  // not empty when the list names amplitudes the line does not hold
};
// The flags of `count` amplitudes that the integers `given` after the count stand for (the
// first `count` integers of the line, zeros where it holds fewer).
// The control-file writer checks its A_MODES line with it.
Amplitude_Flag_Reading Expand_Amplitude_Flags(std::span<const int> given, int count);

}  // namespace RCF_Reader
