// Time-of-flight point profile: the calculated Bragg intensity of one point of a pattern, its
// derivatives with respect to the refined parameters and its terms in the normal equations
// (Calc_Point_Profile_TOF, declared with the other cycle routines in cycle_routines.hpp).
//
// Every stored derivative of a reflection (see tof_reflection.hpp) is multiplied at the point
// by Scale x REFS(k, 3) x Omega x one chain factor, the relative change of the peak value Omega
// with the quantity the parameter moves: R_g (sigma^2), R_l (HL), R_p (position), R_a (alpha),
// R_b (beta), R_b1 (profile 13's switching constant), R_st (strain), R_xi (xi), d ln(Omega)/dd
// (cell coefficients, propagation-vector components), d ln(Omega)/du (profile 10's cross-over
// terms), 1 for the intensity parameters. Only the parameters a reflection's row holds are
// visited; the normal-matrix terms touch only the point's non-zero derivatives.
//
// In a block pass the back-to-back peaks of profiles 9 and 10 come from the library's window
// kernel: a reflection's Omega and its derivatives are formed once over the block's points from
// the first that reaches it (up to the block's end or the first point whose reflection window
// starts after it), kept in its overlap slot and read at each later point; they are the
// one-point routine's bits, so the pass gives what the routine point by point gives.
#pragma once

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// The role table of the parameters of phase ph in pattern n is built from the phase's and the
// pattern's refinement codes when the point routine next needs it after this call; the
// reflection routine calls it, so a cycle builds each table once.
void Mark_TOF_Roles_Stale(int n, int ph);

// The pattern pass of one time-of-flight pattern n, as the cycle runs it: every point not
// excluded gets its window, the reflections are prepared once each in increasing order just
// before the first point that needs them, and the point routine runs; a point without
// reflections runs the point routine only when the background is refinable. The pattern's
// point counters (Cycle_Points, Cycle_Bragg_Points) count up from where they stand. neg_g /
// neg_l go to the reflection routine.
void Run_TOF_Pattern_Pass(Refinement_Model::Refinement_Job& job, int n, int& neg_g, int& neg_l);

// Width and mixing derivatives of a TOF pseudo-Voigt peak of Gaussian variance sigma^2,
// Lorentzian FWHM HL and total FWHM H (HG = sqrt(8 ln 2 sigma^2)), in the
// Thompson-Cox-Hastings form (J. Appl. Cryst. 20, 79-83, 1987). Without a Lorentzian part
// (HL <= 0.001), or with H or HG not positive, dH/dHG = 1 and the rest are 0.
struct Tch_Width_Terms {
    float dH_dHG = 1.0f;
    float dH_dHL = 0.0f;
    float deta_dsigma2 = 0.0f;  // deta/dHG x dHG/dsigma^2 = deta/dHG x 2.7725887 / HG
    float deta_dHL = 0.0f;
    float eta_factor = 0.0f;    // -eta'(q) q / H, so that deta/dHG = eta_factor x dH/dHG
};
Tch_Width_Terms Tch_Width_Derivatives(float sigma2, float hl, float h);

}  // namespace Refinement_Cycle
