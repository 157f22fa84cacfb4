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

// What a parameter does to a reflection's peak, which fixes the chain factor that turns its
// stored derivative into the derivative of the profile at a point.
enum class PV_Role : unsigned char {
    Intensity,      // scale, atoms, corrections: the row holds dK/dp
    Gauss_Square,   // the row holds K dHG^2/dp (U, V, W, U2, V2, W2, GauSiz, D-HG^2, Del_U)
    Lorentz,        // the row holds K dHL/dp (Y, size, D-HL, Del_Y)
    Lorentz_X,      // X: the row holds K, dHL/dX = tan(theta)
    Strain,         // the fifteen strain coefficients: the row holds K tan(theta) dDST/dp / 2
    Xi,             // the strain mixing xi: the row holds K sqrt|DST| tan(theta)
    Position,       // the row holds K d(2theta)/dp (cell, vectors, Zero, SyCos, SySin, Lambda, shifts)
    Axial_S,        // S_L: the row holds K
    Axial_D,        // D_L: the row holds K
    Asymmetry_A,    // Asy1, Asy3: the row holds -K / tan(theta) or -K / tan(2 theta)
    Asymmetry_B,    // Asy2, Asy4: likewise
};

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

// The non-zero amounts of one overlap slot's derivative row, each with the parameter number it
// was added to (1-based) and its role, as the reflection routine leaves them next to DERSTO
// for the point routine: the intensity part first, then every profile amount. A number that
// serves quantities of several roles appears once per amount, so that each gets its own
// chain factor; the amounts of a number sum to its DERSTO entry.
struct PV_Slot_Row {
    int Pattern = 0;
    int Reflection = 0;
    int Count = 0;
    float Strain_Sign = 1.0f;  // sign of the strain term DST (HSS holds its root)
    std::vector<int> Number;
    std::vector<float> Value;
    std::vector<PV_Role> Role;
};
// The row of `slot` when it holds reflection k of pattern n, else null.
const PV_Slot_Row* PV_Slot_Row_Of(int slot, int n, int k);
// Forgets every slot's row (a new job, or rows filled by other means).
void Forget_PV_Slot_Rows();

// The intensity factor of phase kinds that this build has no structure-factor routine for
// (Jbt 6, -6, -4, 11 .. 14): no intensity.
inline constexpr float Unlisted_Phase_Intensity = 0.0f;

}  // namespace Refinement_Cycle
