// Constant-wavelength reflection preparation of the refinement cycle (Calc_Reflection_CW,
// declared with the other cycle routines in cycle_routines.hpp): position, Gaussian and
// Lorentzian widths, mixing parameter, squared structure factor, intensity correction and
// the reflection's derivative row, left in the reflection's overlap slot for the point
// routine.
//
// The derivative row DERSTO(slot, j) holds, for refined parameter j, the multiplier of every
// quantity that parameter j moves times I x the factor below, I = F2 x CORR the corrected
// squared structure factor of the reflection:
//   intensity parameters (scale, atoms, corrections)  dI/dvalue
//   position parameters (zero, systematic terms, shifts, wavelength, own shift)  I dP/dvalue
//   cell metric coefficients and propagation-vector components  2 I dP/dvalue
//   U, V, W, GauSiz, own D-HG2 and Del_U, the further width terms (profile 11), Ur, Vr, Wr
//                                                     I d(HG2)/dvalue (right side for Ur, Vr, Wr)
//   profile 7: own D-HL, Del_Y, Y, LorSiz and the size terms, xi   I d(HL)/dvalue
//   profile 7: X   I d(HL)/dX / tan(theta)
//   profile 7: strain terms   I tan(theta) d(Dst2)/dvalue / 2
//   profiles 5, 11, 12: Shape1, X, xi; profile 11: Etar0, Xr   I d(eta)/dvalue (own side)
//   profile 6: Shape1, X, Y   I dm/dvalue (Pearson VII exponent)
//   profile 4: Shape1, X, Y, S_L, D_L   I
//   profiles 7 and 12: S_L, D_L (asymmetry on)   I
//   Asy1 .. Asy4 (asymmetry on)   -I / tan(theta), -I / tan(theta), -I / tan(2theta), -I / tan(2theta)
// A parameter that moves nothing of the reflection gets no entry.
#pragma once

#include <array>

#include "refinement/calc/structure_factors.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Cycle {

// The 0-based overlap slot of reflection k (1-based): k mod MaxOVERL. Reflections k and
// k + MaxOVERL share a slot; the windows of Order_Reflections_By_Point never hold both.
int CW_Overlap_Slot(Refinement_Model::Refinement_Job& job, int k);

// The squared structure factor routine Calc_Reflection_CW calls for phases that have one
// (every kind but the stored intensities of Jbt +-2 and +-3): the dispatch by phase kind.
// Tests may install their own.
using CW_Structure_Factor_Routine = float (*)(Refinement_Model::Refinement_Job& job, int pattern, int reflection,
                                              int phase, int nsym, int nat, int offset, int cen,
                                              const std::array<float, 3>& h, float s2);
// The routine called is the cycle's Structure_Factor_Routines entry (structure_factor_routines.hpp).

// A routine that forms, on any thread, the squared structure factor a reflection routine would
// form for reflection k of pattern n, with its derivatives added to row[0 .. size - 1]: true
// when it formed it (see Formed_Structure_Factor), false, having written nothing, for a
// reflection it leaves to the reflection routine.
using Structure_Factor_Beside_Routine = bool (*)(Refinement_Model::Refinement_Job& job, int k, int n, float* row,
                                                 int size, float& f2);
// The one for a pass of `reflection` in the job (Calc_Reflection_CW with the cycle's own
// structure factor routine, phases with atoms or stored intensities only), else null.
Structure_Factor_Beside_Routine Structure_Factor_Beside(const Refinement_Model::Refinement_Job& job,
                                                        void (*reflection)(Refinement_Model::Refinement_Job&, int k,
                                                                           int n, int& neg_g, int& neg_l));

}  // namespace Refinement_Cycle
