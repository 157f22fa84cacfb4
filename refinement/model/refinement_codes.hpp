// Refinement codewords: each refinable quantity's codeword turned into a parameter number
// and a multiplier (and back), the seeding of the refined parameters' values, the helix
// constraints between moment components and the automatic numbering of the parameters.
//
// A codeword c holds a parameter number n and a multiplier m: n = int(|c| / 10),
// m = (|c| - 10 n) with the sign of c, and c = (10 n + |m|) with the sign of m. Code 0 fixes
// a quantity; a code below 10 is a bare multiplier that only the automatic numbering turns
// into a parameter. After decoding, a quantity's code field holds m and its parameter-number
// field holds n.
//
// Every routine walks the same five tables: the atoms' 64 slots, the propagation-vector
// components, the magnetic-domain populations, the phases' 1800 profile slots per pattern
// and the patterns' 300 places. Phases, patterns and atoms are 1-based here.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Model {

// The highest parameter number in use. The decoding leaves the highest number it met here;
// the symmetry and site constraints take every new number as Maximum_Lcode + 1 and raise it.
// It is the job's Maximum_Lcode (refinement_job.hpp).

struct Codeword_Parts {
    int Number = 0;           // parameter number, 0 = no parameter
    float Multiplier = 0.0f;  // factor on the parameter's shift, with the codeword's sign
};

// The parameter number and multiplier of a codeword. A codeword too large for an int, or
// not finite, gives the largest int as number, so it is caught as beyond any limit.
Codeword_Parts Split_Codeword(float code);
// The codeword of a parameter number and a multiplier: (10 n + |m|) with the sign of m.
float Make_Codeword(int number, float multiplier);
// The codeword a decoded quantity is written back with: Make_Codeword for a parameter, and for
// a quantity without one its bare multiplier with Job.Aut on, 0 with it off.
float Written_Codeword(const Refinement_Job& job, int number, float multiplier);

// Whether background point i (0-based) of a pattern is held at its height because it lies in
// one of the pattern's excluded regions: a refined background of points in a profile job.
bool Background_Point_Held_By_Excluded_Region(const Refinement_Job& job, const Pattern_Record& r, int i);

// Decodes all five tables, seeds VALX, sets the per-phase flags, and in the automatic mode
// (Job.Aut, switched on when a pattern is excluded) numbers bare codes and closes the gaps.
// Sets Job.Codes_Decoded and Maximum_Lcode. A code beyond MaxPARAM sets the reading error
// state (code 100, two lines) and skips the numbering.
void Decode_Refinement_Codes(Refinement_Job& job);

// Writes every (parameter number, multiplier) pair back as a codeword; with Job.Aut off a
// quantity without a parameter gets 0, with it on it keeps its multiplier. Clears
// Job.Codes_Decoded, so that a second rebuild is never applied to codewords.
void Rebuild_Refinement_Codewords(Refinement_Job& job);

// Sets Phase_Without_Atom_Codes of each phase none of whose atom parameters (nor, for
// |Jbt| 4 or 6, further parameters) has a parameter number. Never clears it.
void Flag_Phases_Without_Atom_Codes(Refinement_Job& job);

// The decoding alone (no automatic numbering, Job.Aut and Job.Codes_Decoded untouched);
// highest gets the highest parameter number met.
void Decode_Refinement_Codes_Only(Refinement_Job& job, int& highest);

// Decodes the atom table of one phase: n_atoms atoms after atoms_before atoms of the earlier
// phases, with the helix constraints and the phase's Atom_Line_Level. With clear set every
// code is set to 0 first. highest is raised to the highest number met. Returns false when a
// code beyond MaxPARAM stopped it (the error state is then set and the later atoms of the
// phase keep their codewords).
bool Decode_Phase_Atom_Codes(Refinement_Job& job, int phase, int n_atoms, int atoms_before, int& highest, bool clear);

// The largest int(|c| / 10) over every codeword of the five tables (0 when there is none);
// decodes nothing.
int Highest_Codeword_Number(Refinement_Job& job);

// The automatic numbering alone, whatever Job.Aut says: numbers for bare multipliers (holes
// first), Job.N_Refined_Parameters, and the compaction of the numbers to 1 .. that count.
// highest is the highest parameter number of the decoded tables.
void Renumber_Refinement_Codes(Refinement_Job& job, int highest);

// How many quantities of the five tables refer to parameter number n (decoded tables).
int Parameter_Number_Users(Refinement_Job& job, int n);

// Gives every quantity that refers to parameter `from` the number `to`, and moves with it
// the parameter's value, uncertainty, name and box limits, and the linear-restraint terms and
// limits lines that name it. Entries of `to` are overwritten: `to` must be free.
void Move_Parameter_Number(Refinement_Job& job, int from, int to);

}  // namespace Refinement_Model
