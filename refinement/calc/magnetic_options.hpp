// The optional arguments shared by the magnetic structure-factor routines (Fourier
// coefficients, basis functions, multi-helical and conical structures).
#pragma once

#include <array>
#include <complex>
#include <optional>

#include "refinement/model/model_records.hpp"

namespace Refinement_Calc {

// opposite_chirality stands for the sign flag (the imaginary moment parts enter with the
// opposite sign); domain is the integer matrix D of a domain or twin, (*domain)[i][j] its row i,
// column j; translation the domain's translation t (used only together with D); option 'T'
// makes D a twin law acting on the indices, anything else a rotation of the magnetic
// structure; kindex replaces the reflection's propagation-vector number. interaction receives
// the magnetic interaction vector where a routine forms it (the multi-helical one).
struct Magnetic_Options {
    bool opposite_chirality = false;
    const Refinement_Model::Int33* domain = nullptr;
    const Refinement_Model::Real3* translation = nullptr;
    char option = 'N';
    std::optional<int> kindex;
    std::array<std::complex<float>, 3>* interaction = nullptr;
};

}  // namespace Refinement_Calc
