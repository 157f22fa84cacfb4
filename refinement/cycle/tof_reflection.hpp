// Time-of-flight reflection preparation of the refinement cycle (Calc_Reflection_TOF, declared
// with the other cycle routines in cycle_routines.hpp): d-spacing, TOF position, rise and decay
// of the back-to-back exponentials, Gaussian variance, Lorentzian width, total width and
// mixing, squared structure factor, intensity correction and the reflection's derivative row,
// left in the reflection's overlap slot for the point routine.
//
// What a reflection keeps: REFS(k, 1) total FWHM H, REFS(k, 2) the stored position (profile 10:
// the full position; profiles 7, 9, 13: without Zero and the Dtt2 term, which the point routine
// adds), REFS(k, 4) d, REFS(k, 5) alpha, REFS(k, 6) beta, HALFG(k) the Gaussian variance
// sigma^2 (not a width), HALFL(k) the Lorentzian FWHM, GAM(k) the mixing eta, HSS(slot) the
// strain FWHM 2.35482 sqrt|V_s|.
//
// The derivative row DERSTO(slot, j) holds, for refined parameter j, its multiplier times I
// (I = F2 x CORR) times the derivative of the one reflection quantity it moves:
//   intensity parameters (scale, atoms, corrections)       dI/dvalue
//   Sig-2, Sig-1, Sig-0, GauSiz, own o1 and o4             I d(sigma^2)/dvalue
//   Gam-2, Gam-1, Gam-0, LStr, the size terms, own o2, o5  I d(HL)/dvalue
//   the fifteen strain parameters, xi                      I d dV_s/dvalue, I d
//   alpha and beta coefficients                            I d(alpha)/dvalue, I d(beta)/dvalue
//                                                          (profile 13: beta1 is the switching
//                                                          constant of the moderator pulse: I)
//   every position parameter (Zero, Dtt1, Dtt2, the thermal terms and cross-over of profile 10,
//   Shift1 to Shift3, the shift block, own o3, cell coefficients, propagation-vector components)
//                                                          sign x I dT/dvalue
// with sign = -1 for profiles 9, 10 and 13, whose peak functions give the derivative with
// respect to Delta = x - T, and +1 for profile 7, whose function gives it with respect to T;
// except the quantities that move the whole peak through d or through the cross-over argument u
// of profile 10 (position, variance, Lorentzian width, rise and decay together):
//   cell coefficients, propagation-vector components   I dd/dvalue
//   xcross, wcross (profile 10)                        I du/dvalue
// whose factor at the point is d ln(Omega)/dd or d ln(Omega)/du from the reflection's slopes
// below. (The strain and size terms' own change with d is not carried.)
#pragma once

#include <array>

#include "refinement/calc/structure_factors.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// The squared structure factor routine Calc_Reflection_TOF calls for phases that have one
// (every kind but the stored intensities of Jbt +-2 and +-3). Tests may install their own.
using TOF_Structure_Factor_Routine = float (*)(Refinement_Model::Refinement_Job& job, int pattern, int reflection,
                                               int phase, int nsym, int nat, int offset, int cen,
                                               const std::array<float, 3>& h, float s2);
// The routine called is the cycle's Structure_Factor_Routines entry (structure_factor_routines.hpp).

// The slopes by overlap slot: TOF_Reflection_Slopes (cycle_job_records.hpp), held by the job.
// The slopes of 0-based overlap slot s; all 0 for a slot no reflection has written.
const TOF_Reflection_Slopes& TOF_Slopes(const Refinement_Model::Refinement_Job& job, int s);

// The sign that position entries of the derivative row carry for profile npr: -1 for the
// back-to-back exponential profiles 9, 10, 13, +1 for profile 7.
inline float TOF_Position_Sign(int npr) { return npr == 7 ? 1.0f : -1.0f; }

}  // namespace Refinement_Cycle
