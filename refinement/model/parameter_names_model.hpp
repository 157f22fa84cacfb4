// What the parameter names read from the refinement model, with every index bounded by
// the model's tables: a phase, pattern, atom, vector or domain outside them reads as 0 or
// blank, so names of a damaged model never reach outside the records.
#pragma once

#include <cstdlib>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "refinement/model/model_records.hpp"

namespace Refinement_Model::Model_View {

inline bool Phase_Slot(int n) { return n >= 1 && n <= Max_Phases; }
inline bool Pattern_Slot(int k) { return k >= 1 && k <= Max_Patterns; }
inline bool Atom_Slot(int a) { return a >= 1 && a <= Max_Atoms; }

inline int Phase_Count(const Refinement_Job& job) { return std::clamp(job.Job.Nph, 0, Max_Phases); }
inline int Pattern_Count(const Refinement_Job& job) { return std::clamp(job.Job.NPATT, 0, Max_Patterns); }
inline int Cry(const Refinement_Job& job) { return job.Job.Cry; }
inline bool Codes_Decoded(const Refinement_Job& job) { return job.Job.Codes_Decoded; }

inline int Pattern_Uni(const Refinement_Job& job, int k) { return Pattern_Slot(k) ? job.Per_Pattern_Block[k - 1].Uni : 0; }
// Nba with the sign it had in the file.
inline int Pattern_Nba(const Refinement_Job& job, int k) {
    if (!Pattern_Slot(k)) return 0;
    const Pattern_Record& r = job.Per_Pattern_Block[k - 1];
    // The editor holds Nba with the file's sign while it edits; the refinement its magnitude.
    return r.Nba_Sign < 0 ? -std::abs(r.Nba) : r.Nba;
}

inline const Phase_Record* Phase_Of(const Refinement_Job& job, int n) { return Phase_Slot(n) ? &job.Phase[n - 1] : nullptr; }
inline int Phase_Nat(const Refinement_Job& job, int n) { return Phase_Slot(n) ? std::clamp(job.Phase[n - 1].Nat, 0, Max_Atoms) : 0; }
inline int Phase_Jbt(const Refinement_Job& job, int n) { return Phase_Slot(n) ? job.Phase[n - 1].Jbt : 0; }
inline int Phase_Isy(const Refinement_Job& job, int n) { return Phase_Slot(n) ? job.Phase[n - 1].Isy : 0; }
inline int Phase_Hel(const Refinement_Job& job, int n) { return Phase_Slot(n) ? job.Phase[n - 1].Hel : 0; }
inline int Phase_Furth(const Refinement_Job& job, int n) { return Phase_Slot(n) ? job.Phase[n - 1].Furth : 0; }
inline int Phase_N_Domains(const Refinement_Job& job, int n) { return Phase_Slot(n) ? job.Phase[n - 1].N_Domains : 0; }
inline int Phase_ModS(const Refinement_Job& job, int n) { return Phase_Slot(n) ? job.Phase[n - 1].ModS : 0; }
inline int Last_Further_Slot(const Refinement_Job& job, int n) { return Phase_Slot(n) ? job.Phase[n - 1].Last_Further_Slot : 0; }
inline bool Minus_K_Distinct(const Refinement_Job& job, int n) { return Phase_Slot(n) && job.Phase[n - 1].Minus_K_Distinct == 'Y'; }
inline int Phase_Vector_Count(const Refinement_Job& job, int n) { return Phase_Slot(n) ? std::clamp(job.Phase[n - 1].Nvk, 0, Max_Operators) : 0; }
inline std::string Further_Parameter_Name(const Refinement_Job& job, int n, int slot) {
    if (!Phase_Slot(n) || slot < 1 || slot > Profile_Slots) return {};
    return job.Phase[n - 1].Further_Parameter_Name[slot - 1];
}

// The phase's magnetic-domain set, or none.
inline const Magnetic_Domain_Set_Record* Domain_Set_Of(const Refinement_Job& job, int n) {
    if (!Phase_Slot(n)) return nullptr;
    const int slot = job.Phase[n - 1].Domain_Slot;
    return (slot >= 1 && slot <= Max_Domain_Sets) ? &job.Job.Magnetic_Domain_Set[slot - 1] : nullptr;
}
inline int Phase_Domain_Count(const Refinement_Job& job, int n) {
    const Magnetic_Domain_Set_Record* set = Domain_Set_Of(job, n);
    return set ? std::clamp(set->N_Domains, 0, Max_Domains) : 0;
}

inline const Phase_Pattern_Record* Phase_In_Pattern(const Refinement_Job& job, int n, int k) {
    return (Phase_Slot(n) && Pattern_Slot(k)) ? &job.Per_Pattern_Block[k - 1].Phase[n - 1] : nullptr;
}
inline int Irf(const Refinement_Job& job, int n, int k) {
    const Phase_Pattern_Record* r = Phase_In_Pattern(job, n, k);
    return r ? r->Irf : 0;
}
inline int Nsp_Ref(const Refinement_Job& job, int n, int k) {
    const Phase_Pattern_Record* r = Phase_In_Pattern(job, n, k);
    return r ? r->Nsp_Ref : 0;
}
// Peak shape of the phase in the pattern; 0 there means the pattern's own.
inline int Phase_Pattern_Npr(const Refinement_Job& job, int n, int k) {
    const Phase_Pattern_Record* r = Phase_In_Pattern(job, n, k);
    if (!r) return 0;
    return r->Npr != 0 ? r->Npr : job.Per_Pattern_Block[k - 1].Npr;
}

inline std::string Atom_Label(const Refinement_Job& job, int a) { return Atom_Slot(a) ? job.Atom[a - 1].Atom : std::string(); }
inline int Atom_N_t(const Refinement_Job& job, int a) { return Atom_Slot(a) ? job.Atom[a - 1].N_t : 0; }
// Index in the atom table of the first atom of phase n: the atoms of the phases before it
// come first.
inline int First_Atom_Of_Phase(const Refinement_Job& job, int n) {
    int first = 1;
    for (int p = 1; p < n && p <= Max_Phases; ++p) first += Phase_Nat(job, p);
    return first;
}

// The atom slots (1-based) of the coefficients C1 .. C9 of a phase with basis functions.
inline constexpr std::array<int, 9> Basis_Coefficient_Slots = {6, 7, 8, 9, 10, 11, 13, 14, 15};

// The irreducible-representation entry (1-based, numbered across the phases) of representation
// `mag` of phase n, as the basis functions of a phase with Isy -2 are kept; 0 when mag is not
// one of the phase's MagMat representations or the entry lies beyond the table.
inline int Representation_Entry(const Refinement_Job& job, int n, int mag) {
    if (!Phase_Slot(n)) return 0;
    if (mag < 1 || mag > std::abs(job.Phase[n - 1].MagMat)) return 0;
    int before = 0;
    for (int p = 1; p < n; ++p) before += std::abs(job.Phase[p - 1].MagMat);
    const int entry = before + mag;
    return entry <= Max_Irreducible_Representations ? entry : 0;
}

// Parameter number of a quantity: the decoded number once the codes are decoded, else the
// integer part of |codeword| / 10 (a codeword is +/-(10 * number + multiplier)).
inline int Parameter_Number(const Refinement_Job& job, float code, float decoded) {
    const float p = Codes_Decoded(job) ? std::fabs(decoded) : std::fabs(code) / 10.0f;
    return p < 2.0e9f ? static_cast<int>(p) : 0;
}

inline int Atom_Parameter_Number(const Refinement_Job& job, int a, int slot) {
    if (!Atom_Slot(a) || slot < 1 || slot > Atom_Parameter_Slots) return 0;
    const Atom_Record& r = job.Atom[a - 1];
    return Parameter_Number(job, r.Code[slot - 1], static_cast<float>(r.Param_Number[slot - 1]));
}
inline int Vector_Parameter_Number(const Refinement_Job& job, int n, int v, int c) {
    if (!Phase_Slot(n) || v < 1 || v > Max_Operators || c < 1 || c > 3) return 0;
    const Phase_Record& r = job.Phase[n - 1];
    return Parameter_Number(job, r.Propagation_Vector_Codes[v - 1][c - 1], r.Propagation_Vector_Param_Numbers[v - 1][c - 1]);
}
inline int Domain_Parameter_Number(const Refinement_Job& job, int n, int d, int which) {
    const Magnetic_Domain_Set_Record* set = Domain_Set_Of(job, n);
    if (!set || d < 1 || d > Max_Domains || which < 1 || which > 2) return 0;
    const Magnetic_Domain_Record& r = set->Domain[d - 1];
    return Parameter_Number(job, r.Population_Code[which - 1], r.Population_Param_Number[which - 1]);
}
inline int Profile_Parameter_Number(const Refinement_Job& job, int n, int slot, int k) {
    const Phase_Pattern_Record* r = Phase_In_Pattern(job, n, k);
    if (!r || slot < 1 || slot > Profile_Slots) return 0;
    return Parameter_Number(job, r->Profile_Code[slot - 1], static_cast<float>(r->Profile_Param_Number[slot - 1]));
}
inline int Pattern_Parameter_Number(const Refinement_Job& job, int slot, int k) {
    if (!Pattern_Slot(k) || slot < 1 || slot > Pattern_Parameter_Slots) return 0;
    const Pattern_Record& r = job.Per_Pattern_Block[k - 1];
    return Parameter_Number(job, r.Pattern_Code[slot - 1], static_cast<float>(r.Pattern_Param_Number[slot - 1]));
}

// The codeword of a quantity (its multiplier once the codes are decoded): both carry the sign
// of the multiplier, which decides the quantity that names a shared parameter.
inline float Atom_Code(const Refinement_Job& job, int a, int slot) {
    return Atom_Slot(a) && slot >= 1 && slot <= Atom_Parameter_Slots ? job.Atom[a - 1].Code[slot - 1] : 0.0f;
}
inline float Vector_Code(const Refinement_Job& job, int n, int v, int c) {
    return Phase_Slot(n) && v >= 1 && v <= Max_Operators && c >= 1 && c <= 3
               ? job.Phase[n - 1].Propagation_Vector_Codes[v - 1][c - 1]
               : 0.0f;
}
inline float Domain_Code(const Refinement_Job& job, int n, int d, int which) {
    const Magnetic_Domain_Set_Record* set = Domain_Set_Of(job, n);
    if (!set || d < 1 || d > Max_Domains || which < 1 || which > 2) return 0.0f;
    return set->Domain[d - 1].Population_Code[which - 1];
}
inline float Profile_Code(const Refinement_Job& job, int n, int slot, int k) {
    const Phase_Pattern_Record* r = Phase_In_Pattern(job, n, k);
    return r && slot >= 1 && slot <= Profile_Slots ? r->Profile_Code[slot - 1] : 0.0f;
}
inline float Pattern_Code(const Refinement_Job& job, int slot, int k) {
    return Pattern_Slot(k) && slot >= 1 && slot <= Pattern_Parameter_Slots ? job.Per_Pattern_Block[k - 1].Pattern_Code[slot - 1]
                                                                           : 0.0f;
}

}  // namespace Refinement_Model::Model_View
