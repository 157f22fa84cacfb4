// Magnetic structure factors of conical phases (Jbt +-5): every magnetic atom of the cell, listed
// without symmetry, carries a moment of fixed length precessing on a cone around one common
// axis. A fundamental reflection sees the ferromagnetic component along the axis, a satellite
// the rotating one.
#pragma once

#include <array>
#include <optional>

#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// F2 = K (Fr^2 + Fi^2) of one reflection (no Intensity_Factor), K the orientation factor of the
// cone axis and the scattering vector; adds, when derivatives are wanted, the derivatives times
// each slot's full multiplier to DERIV (cleared by the caller). hkl are the integer indices, h
// the real ones (hkl plus the propagation vector of a satellite); kindex, when given, replaces
// the reflection's propagation-vector number. Slots: 1-3 x, y, z, 4 Biso, 5 Occ, 6 Mom, 7 Phic
// (half-angle of the cone, degrees), 8 Phase (cycles); 9 Phi and 10 Theta of the phase's first
// atom give the cone axis (degrees). The per-phase set-up writes " Warning! ICENT should be
// equal to 1" and " Warning! NSYM should be equal to 0" to the listing for a phase given with
// a centre or with operators, and goes on as if neither were there.
float Conical_Magnetic_Structure_Factors(Refinement_Model::Refinement_Job& job, int pattern, int reflection, int phase,
                                         int nsym, int nat, int offset, int cen, const std::array<int, 3>& hkl,
                                         const std::array<float, 3>& h, float s2,
                                         std::optional<int> kindex = std::nullopt);

}  // namespace Refinement_Calc
