// Form factors of extended scattering objects, one symmetry operator per call.
//
// An atom whose form-factor index J is negative stands for an object whose chemical species is
// scattering record -J of the pattern; its type names the kind: "ANOM" (refinable f' and f''),
// "SPHS" (thin shell), "SPHE" (sphere), "ELLI" (three concentric ellipsoids of revolution),
// "CYLI" (hollow cylinder), "PARA" (two boxes), "SASH" (density in spherical or cubic
// harmonics); the orbital and multipole types keep the factor 1, their own routine forms it.
// The structure-factor routines reach these through the pointers of structure_factors.hpp.
#pragma once

#include <array>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

using Object_Slot_Derivatives = std::array<float, Refinement_Model::Atom_Parameter_Slots>;

// The complex factor (real, imag) of the object on global atom `atom` (1-based) of `phase` for
// pattern `pattern`, at s^2 = (sin theta / lambda)^2 and rotated indices h' = hR, for every type
// but "SASH". d_real[m - 1] and d_imag[m - 1] receive the derivatives with respect to the
// atom's slot m for the slots that carry a refinement code, when derivatives are wanted
// (refined parameters exist, |Cry| < 2, the phase has atom codes); every other entry is 0.
// "ELLI", "CYLI" and "PARA" keep their orientation per object and cycle and write the object's
// entry to the listing once a cycle; on an atom numbered above Max_Cached_Objects they stop the
// run with " Too many form factors ".
void Shape_Object_Form_Factor(Refinement_Model::Refinement_Job& job, int pattern, int phase, int species, int atom,
                              float s2, const std::array<float, 3>& h_rotated, float& real, float& imag,
                              Object_Slot_Derivatives& d_real, Object_Slot_Derivatives& d_imag);

// The same for "SASH" atoms: 2 sqrt(pi) S (f + i f'') sum_i c_i i^l_i Y_i(u) j_l_i(Q R), with the
// radius R in slot 19, the scale S in slot 20, the coefficients c_i in slots 21.. and the
// harmonics of the atom's harmonic set (Spc) at the reflection's direction u in the set's frame.
void Harmonic_Object_Form_Factor(Refinement_Model::Refinement_Job& job, int pattern, int phase, int species, int atom,
                                 float s2, const std::array<float, 3>& h_rotated, float& real, float& imag,
                                 Object_Slot_Derivatives& d_real, Object_Slot_Derivatives& d_imag);

}  // namespace Refinement_Calc
