// Reflection preparation of the constant-wavelength pseudo-Voigt calculation modes (10 and
// above): Reflection_Profile_Terms_CW, declared with the other cycle routines in
// cycle_routines.hpp. This header adds what the point routine and the tests read of a
// prepared reflection.
#pragma once

#include <array>
#include <vector>

#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// A packed reflection code split into its parts: phase 1 .. 16, wavelength index 1 or 2 and
// the integer indices.
struct Packed_Reflection {
    int Phase = 0;
    int Wavelength = 1;
    int h = 0, k = 0, l = 0;
};
Packed_Reflection Decode_Reflection_Code(int code);

// The roles of a reflection's parameters, for a row that was not written by
// Reflection_Profile_Terms_CW (which records the role of every amount it enters). A parameter
// number that serves several quantities takes the later role, in the order: width, strain, X, GauSiz, Y, size, cell and vector,
// xi, pattern position terms and shifts, the special reflection's own block, S_L and D_L,
// asymmetry. Only parameter numbers that are refined (1 .. number of refined parameters) are
// listed. k is the reflection (1-based) of pattern n; special_code the first profile slot of
// its own block (0 none); plain as for the point routine.
struct PV_Role_Entry {
    int Number = 0;
    PV_Role Role = PV_Role::Intensity;
};
inline constexpr int Max_PV_Role_Entries = 96;
int PV_Role_List(Refinement_Model::Refinement_Job& job, int n, int k, int special_code, bool plain,
                 std::array<PV_Role_Entry, Max_PV_Role_Entries>& list);

// The rows of the overlap slots: PV_Slot_Row (cycle_job_records.hpp), held by the job.
// The row of `slot` when it holds reflection k of pattern n, else null.
const PV_Slot_Row* PV_Slot_Row_Of(const Refinement_Model::Refinement_Job& job, int slot, int n, int k);
// Forgets every slot's row (a new job, or rows filled by other means).
void Forget_PV_Slot_Rows(Refinement_Model::Refinement_Job& job);

// The intensity factor of phase kinds that this build has no structure-factor routine for
// (Jbt 6, -6, -4, 11 .. 14): no intensity.
inline constexpr float Unlisted_Phase_Intensity = 0.0f;

}  // namespace Refinement_Cycle
