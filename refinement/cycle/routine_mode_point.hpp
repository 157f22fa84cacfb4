// Profile points of the routine calculation modes 1 and 5: Profile_Point_Routine, declared
// with the other cycle routines in cycle_routines.hpp, the peak shape without derivatives, and
// the derivative accumulation of one reflection at one point.
#pragma once

#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// The peak of one reflection at one point as the point routine evaluates it: total width H,
// mixing eta, the axial-divergence totals S_L and D_L, the point's abscissa X, the peak
// position and whether the axial-divergence asymmetry applies.
struct Routine_Peak_State {
    float H = 1.0f;
    float Eta = 0.0f;
    float S_L = 0.0f;
    float D_L = 0.0f;
    float X = 0.0f;
    float Position = 0.0f;
    bool Asymmetry = false;
};

// The peak-shape value Omega (unit area, per degree) of profile npr (5, 7 or 12) for the peak
// `peak` at x2 = ((X - Position) / H)^2, without derivatives. Any other profile number ends
// the program through Show_Stop_Warning (" Illegal profile function request").
float Peak_Shape_Value_Routine(int n, int npr, float x2, const Routine_Peak_State& peak);

// What the derivative accumulation needs of one reflection at one point beyond the stored row:
// its phase and profile number, the peak, Omega with its derivatives with respect to the
// position, the width, the mixing and S_L, D_L; the asymmetry factor A and its slope dA/dz in
// z = (X - Position) / H (0 when A was floored or does not apply); the Lorentzian width HL and
// the Gaussian width HG of profile 7; C = REFS(j, 3) times the phase's scale, so that the peak
// factor is C A Omega.
struct Routine_Peak_Derivatives {
    int Phase = 0;
    int Profile = 5;
    Routine_Peak_State Peak{};
    float C = 0.0f;
    float Omega = 0.0f;
    float d_Position = 0.0f;
    float d_H = 0.0f;
    float d_Eta = 0.0f;
    float d_S_L = 0.0f;
    float d_D_L = 0.0f;
    float A = 1.0f;
    float dA_dz = 0.0f;
    float dA_dtheta = 0.0f;  // the change of A with the Bragg angle through tan(theta), tan(2theta), per degree
    float HG = 0.0f;
    float HL = 0.0f;
};

// Adds to DERIV the contribution of the reflection in overlap slot `slot` (1-based) of pattern
// n at the current point: each stored entry DERSTO(slot, k) times the peak factor pk times the
// chain factor of parameter k's role (Routine_Roles), the roles' factors built from the
// derivatives of Omega in `peak`. special_code is 0 in these modes. fa, fb are the odd
// asymmetry terms, s the asymmetry sum (A = 1 - s before the floor), a the factor used. k the
// reflection number (for the slot's list of non-zero entries).
void Accumulate_Profile_Derivatives_Axial(Refinement_Model::Refinement_Job& job, int n, int k, int slot,
                                          int special_code, float pk, float omega, float fa, float fb, float s, float a,
                                          const Routine_Peak_Derivatives& peak);

}  // namespace Refinement_Cycle
