// Reflection export files of the end of the run: the structure-factor file (.fou, Fou), the
// reflection file (.hkl, Hkl), the intensity list of a profile-matching phase
// (<code><p>[_n].hkl) with its grouped intensities, and the saved-results file (.sav, Rpa 2).
// The driver opens units 9 (.fou) and 10 (.hkl) for each active pattern; the per-phase list
// and the .sav file are opened here and written whole.
#pragma once

#include "refinement/output/final_reflection.hpp"

namespace Refinement_Output {

inline constexpr int Fourier_File_Unit = 9;
inline constexpr int Reflection_File_Unit = 10;
inline constexpr int Saved_Results_Unit = 11;
inline constexpr int Phase_Intensity_Unit = 16;

// Values of one reflection that several layouts share.
struct Export_Values {
    float Fc_Modulus = 0.0f;  // sqrt(A^2 + B^2), or Fobs for a phase without a structural model
    float Fobs = 0.0f;        // |Fc| / rho
    float Sigma_F = 0.0f;     // its deviation (1 for a vanishing Fobs with a vanishing deviation)
    float F2obs_Sigma = 0.0f; // sigma / (REFS(3) S CORR), 0 when that product is 0
    float Sin_Theta_Lambda = 0.0f;  // 0.5 / d
    float Q = 0.0f;                 // 2 pi / d
};

// The shared values of reflection r of a phase with the given Jbt.
Export_Values Reflection_Export_Values(int jbt, const Final_Reflection& r);

}  // namespace Refinement_Output
