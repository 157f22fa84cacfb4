// Energy-dispersive reflection preparation of the refinement cycle (Calc_Reflection_Energy,
// declared with the other cycle routines in cycle_routines.hpp): position E = Zero + Dtt1 / d
// + Dtt2 / d^2 (the reflection stores S + Dtt1 / d, the point routine adds Zero and the Dtt2
// term), Gaussian FWHM from HG^2 = W + GauSiz + V E + U E^2, the Lorentzian width of profile 7
// (X E + Y), squared structure factor, intensity correction and the reflection's derivative
// row in its overlap slot.
//
// The derivative row DERSTO(slot, j) holds, for refined parameter j, its multiplier times
// I = F2 x CORR times:
//   intensity parameters (scale, atoms, corrections)       dI/dvalue / I
//   Zero, Dtt1, Dtt2, Shift1 .. Shift3, the shift block    dE/dvalue
//   cell metric coefficients, propagation-vector components  2 dE/dvalue (the point routines
//                                                          give the cell half the position's factor)
//   U, V, W, GauSiz, strain (other profiles than 7)        d(HG^2)/dvalue
//   profile 7: Y, X, size terms                            d(HL)/dvalue, X: d(HL)/dX / E
//   profile 7: strain terms                                E d(V_s)/dvalue / 2
//   profile 7: xi                                          E D_st
//   profile 5: Shape1, X                                   d(eta)/dvalue; profile 6: Shape1, dm
// TANN(slot) holds the reflection's energy Dtt1 / d, HSS(slot) the strain width D_st of profile 7.
#pragma once

#include <array>

#include "refinement/calc/structure_factors.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// The squared structure factor routine Calc_Reflection_Energy calls for nuclear (Jbt 0) and
// rigid-body (Jbt 4) phases; Jbt +-2 and +-3 keep their stored FF, every other kind gets 0.
// Tests may install their own.
using Energy_Structure_Factor_Routine = float (*)(Refinement_Model::Refinement_Job& job, int pattern, int reflection,
                                                  int phase, int nsym, int nat, int offset, int cen,
                                                  const std::array<float, 3>& h, float s2);
// The routine called is the cycle's Structure_Factor_Routines entry (structure_factor_routines.hpp).

// The slopes of 0-based overlap slot s: Energy_Width_Slopes (cycle_job_records.hpp), held by the job.
Energy_Width_Slopes Energy_Width_Slope(const Refinement_Model::Refinement_Job& job, int s);

}  // namespace Refinement_Cycle
