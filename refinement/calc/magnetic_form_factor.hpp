// The magnetic form factor of an atom from the radial integrals <j0>, <j2>, <j4>, <j6> of its
// magnetic ion, weighted by the atom's refinable weights W0, W2, W4, W6 (slots 19 to 22).
#pragma once

#include <array>

#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"

namespace Refinement_Calc {

using Form_Factor_Slots = std::array<float, Refinement_Model::Atom_Parameter_Slots>;

// Form factor 0.269542 (W0 <j0> + W2 <j2> + W4 <j4> + W6 <j6>) at s^2 of record `record` of
// `pattern` for global atom `atom` (1-based), with <j0> = A e^(-a s2) + B e^(-b s2) + C e^(-c s2)
// + D and <jl> = s2 (the same sum of its own coefficients) for l = 2, 4, 6. The imaginary part
// is 0. When given, d_real and d_imag are cleared; d_real[18..21] receive the derivatives with
// respect to W0..W6 for the weights that are refined. A record or atom number outside the model
// gives the form factor 0.
void Magnetic_Form_Factor_Value(Refinement_Model::Refinement_Job& job, int pattern, int record, int atom, float s2,
                                float& real, float& imag, Form_Factor_Slots* d_real = nullptr,
                                Form_Factor_Slots* d_imag = nullptr);

}  // namespace Refinement_Calc
