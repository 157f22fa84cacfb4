// The X-ray scattering records of pattern 1 that the structure-factor tests give their atoms:
// form-factor coefficients (a1, b1, ... a4, b4, c), anomalous terms and atomic number.
#pragma once

#include <array>
#include <cstddef>

#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace test_support {

struct Xray_Species {
    std::array<float, 9> coefficients;
    float fp, fpp, atomic_number;
};

inline constexpr Xray_Species Xray_Lead{{31.06f, 0.69f, 13.06f, 2.36f, 18.44f, 8.62f, 5.97f, 47.26f, 13.41f}, -4.07f, 8.51f, 82};
inline constexpr Xray_Species Xray_Sulphur{{6.905f, 1.468f, 5.203f, 22.21f, 1.438f, 0.254f, 1.586f, 56.17f, 0.867f}, 0.32f, 0.56f, 16};
inline constexpr Xray_Species Xray_Carbon{{2.31f, 20.84f, 1.02f, 10.21f, 1.589f, 0.569f, 0.865f, 51.65f, 0.216f}, 0.017f, 0.009f, 6};
inline constexpr Xray_Species Xray_Oxygen{{3.049f, 13.28f, 2.287f, 5.701f, 1.546f, 0.324f, 0.867f, 32.91f, 0.251f}, 0.047f, 0.032f, 8};

// X-ray records: 1 lead (a heavy atom with anomalous terms), 2 `light`, 3 oxygen.
inline void Set_Xray_Records(const Xray_Species& light = Xray_Sulphur) {
    Refinement_Model::Pattern_Record& pat = Refinement_Model::Per_Pattern_Block[0];
    const std::array<const Xray_Species*, 3> species = {&Xray_Lead, &light, &Xray_Oxygen};
    for (std::size_t j = 0; j < 3; ++j) {
        Refinement_Model::Scattering_Factor_Entry& e = pat.Scattering_Factor[j];
        e.Coefficients = species[j]->coefficients;
        e.Dfp = species[j]->fp;
        e.Dfpp = species[j]->fpp;
        e.Atomic_Number = species[j]->atomic_number;
    }
    pat.Species_Count = 3;
}

}  // namespace test_support
