// Magnetic form factors of an atom's magnetisation-density model for one scattering vector:
// one p, d or f orbital (keywords "DIPO", "QUAD", "HXAP"), and the choice among all models by
// the atom's keyword ("DIPO", "QUAD", "HXAP", "DISP", "MULT"). Atoms are global 1-based numbers;
// derivative vectors are indexed by atom parameter number (element e - 1 for parameter e).
#pragma once

#include <array>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

using Atom_Derivatives = std::array<float, Refinement_Model::Atom_Parameter_Slots>;

// Magnetic scattering length of one Bohr magneton, 10^-12 cm.
inline constexpr float Magneton_Scattering_Length = 0.269542f;

// Gaunt coefficient int y_k y_k' y_(L,M,+-) dOmega of two orbital harmonics of degree l
// (1, 2 or 3; k, k' in the order (l,l,+), (l,l,-), (l,l-1,+), ..., (l,0,+), 0-based) with the
// real harmonic of degree L, order M and type (+1 cosine, -1 sine). Computed once in double
// precision; 0 outside the table.
float Orbital_Gaunt_Coefficient(int l, int k, int kp, int L, int M, int type);

// Form factor of one orbital of degree l = 1, 2, 3 of atom `atom` at s2 = (sin theta/lambda)^2,
// u the scattering direction in the atom's local frame (any length). F_im is 0. The atom's
// phase parameters are reduced modulo 360 and stored back. When both derivative vectors are
// given, the entries of the model's parameters are written in dF_re (dF_im is written only by
// the zero-norm case, which clears both). The radial model number is the second radial integer
// of the atom's model record: negative Slater of power |n|, 0..l tabulated, above l
// hydrogen-like.
void P_Orbital_Form_Factor(Refinement_Model::Refinement_Job& job, int pattern, int atom, float s2,
                           const Refinement_Model::Real3& u, float& F_re, float& F_im,
                           Atom_Derivatives* dF_re = nullptr, Atom_Derivatives* dF_im = nullptr);
void D_Orbital_Form_Factor(Refinement_Model::Refinement_Job& job, int pattern, int atom, float s2,
                           const Refinement_Model::Real3& u, float& F_re, float& F_im,
                           Atom_Derivatives* dF_re = nullptr, Atom_Derivatives* dF_im = nullptr);
void F_Orbital_Form_Factor(Refinement_Model::Refinement_Job& job, int pattern, int atom, float s2,
                           const Refinement_Model::Real3& u, float& F_re, float& F_im,
                           Atom_Derivatives* dF_re = nullptr, Atom_Derivatives* dF_im = nullptr);

// The model of the atom's keyword, in 10^-12 cm (the model's value times 0.269542). Present
// derivative vectors are cleared first; they are computed only when both are given, and the
// derivatives of unrefined parameters 19 to 32 are reported as 0. With no matching keyword fr
// and fi keep the caller's values, scaled.
void Orbital_Form_Factor_Options(Refinement_Model::Refinement_Job& job, int pattern, int atom, float s2,
                                 const Refinement_Model::Real3& direction, float& fr, float& fi,
                                 Atom_Derivatives* dfr = nullptr, Atom_Derivatives* dfi = nullptr);

}  // namespace Refinement_Calc
