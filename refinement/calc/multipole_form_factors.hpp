// Magnetic form factors of the multipole model (keyword "MULT": Slater-type radial functions
// per order up to 4 with populations of density-normalised harmonics, plus two spherical
// terms) and of one hybrid sp orbital (keyword "DISP"). Arguments as the orbital models of
// orbital_form_factors.hpp; the results are before the factor 0.269542 that
// Orbital_Form_Factor_Options applies.
#pragma once

#include "refinement/calc/orbital_form_factors.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

// Even orders write into dfr, odd orders into dfi, each only when that vector is given.
void Multipole_Form_Factor(Refinement_Model::Refinement_Job& job, int atom, float s2,
                           const Refinement_Model::Real3& direction, float& fr, float& fi,
                           Atom_Derivatives* dfr = nullptr, Atom_Derivatives* dfi = nullptr);

// Phases are reduced modulo 360 and stored back. Radial model: third integer of the model
// record negative Slater functions r^np, r^ns, otherwise hydrogen-like of principal numbers np
// and ns.
void Sp_Hybrid_Form_Factor(Refinement_Model::Refinement_Job& job, int atom, float s2,
                           const Refinement_Model::Real3& direction, float& fr, float& fi,
                           Atom_Derivatives* dfr = nullptr, Atom_Derivatives* dfi = nullptr);

}  // namespace Refinement_Calc
