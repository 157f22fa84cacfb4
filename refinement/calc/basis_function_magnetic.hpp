// Magnetic structure factors of phases whose moments are linear combinations of the basis
// vectors of an irreducible representation (Isy = -2): the refined quantities are the
// coefficients C1..C9 of the combination of each atom.
#pragma once

#include <array>
#include <complex>
#include <optional>

#include "refinement/model/model_records.hpp"

namespace Refinement_Calc {

// The optional arguments of the magnetic structure-factor routines. opposite_chirality stands
// for the sign flag (the imaginary moment parts enter with the opposite sign); domain is the
// integer matrix D of a domain or twin, domain[i][j] its row i, column j; translation the
// domain's translation t (given only with D); option 'T' makes D a twin law acting on the
// indices, anything else a rotation of the magnetic structure; kindex replaces the reflection's
// propagation-vector number. interaction receives the magnetic interaction vector where a
// routine forms it (the multi-helical one).
struct Magnetic_Options {
    bool opposite_chirality = false;
    const Refinement_Model::Int33* domain = nullptr;
    const Refinement_Model::Real3* translation = nullptr;
    char option = 'N';
    std::optional<int> kindex;
    std::array<std::complex<float>, 3>* interaction = nullptr;
};

// F2 = Intensity_Factor x |F_perp|^2 of reflection `reflection` of `pattern` for a phase with
// Isy = -2, Mhv(1:3, reflection) = Amplitude_Factor x F, and, when derivatives are wanted, the
// derivatives of F2 times each slot's full multiplier added to DERIV (cleared by the caller).
// Slots: 1-3 x, y, z, 4 Biso, 5 Occ, 6-11 C1..C6, 12 MagPh (cycles), 13-15 C7..C9. The atom's
// Mag is its representation entry within the phase.
float Basis_Function_Magnetic_Structure_Factors(int pattern, int reflection, int phase, int nsym, int nat,
                                                int offset, int cen, const std::array<float, 3>& h, float s2,
                                                const Magnetic_Options& options = {});

// The same F2 and Mhv for the global searches, without derivatives: the form factor of atom j
// of the phase is entry (position - reflection) x Nat + j of column 2 of VAR.
float Search_Basis_Function_Magnetic_Structure_Factors(int pattern, int position, int reflection, int phase,
                                                       int nsym, int nat, int offset, int cen,
                                                       const std::array<float, 3>& h, float s2,
                                                       const Magnetic_Options& options = {});

}  // namespace Refinement_Calc
