// Profile points of the constant-wavelength pseudo-Voigt calculation modes (10 and above):
// Profile_Point_Pseudo_Voigt, declared with the other cycle routines in cycle_routines.hpp,
// and the derivative accumulation of one reflection at one point.
#pragma once

#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// What the peak evaluation of one reflection at one point leaves for the derivatives: the
// value Omega of the axial-divergence pseudo-Voigt and its derivatives with respect to the
// position, the total width, the mixing and the two axial-divergence parameters; the total
// width and the distance of the point from the peak; the asymmetry factor's slope dA/dz in
// z = distance / width (0 when the factor was floored or does not apply).
struct PV_Peak_Derivatives {
    float Omega = 0.0f;
    float d_Position = 0.0f;
    float d_H = 0.0f;
    float d_Eta = 0.0f;
    float d_S_L = 0.0f;
    float d_D_L = 0.0f;
    float H = 1.0f;
    float Delta = 0.0f;
    float dA_dz = 0.0f;
    bool Asymmetry = false;
};

// Adds to DERIV(1 .. number of refined parameters) the contribution of reflection k (pattern n,
// overlap slot `slot`, all 1-based) at the current point: the reflection's stored amounts times
// the peak factor pk times the chain factor of each amount's role (intensity, Gaussian or
// Lorentzian width, position, strain, xi, axial divergence, asymmetry). The roles come with
// the sparse row the reflection routine leaves for the slot; for a row in DERSTO without one,
// from the phase's parameter numbers, with special_code the first profile slot of a special
// reflection's own five parameters (0 for an ordinary one) and plain set for a phase without
// size model and with Str below 2 (its size parameters are then not widths). peak holds Omega
// and its derivatives; fa, fb and a are the asymmetry terms and factor of the point (fa and fb
// 0 when the factor was floored).
void Accumulate_Profile_Derivatives_PV(Refinement_Model::Refinement_Job& job, int n, int k, int slot, int special_code,
                                       float pk, float omega, float fa, float fb, float a, bool plain,
                                       const PV_Peak_Derivatives& peak);

}  // namespace Refinement_Cycle
