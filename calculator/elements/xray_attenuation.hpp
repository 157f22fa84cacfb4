// The X-ray attenuation fields of the calculator's element table ATOM (shared/atomic_data.hpp):
// mass attenuation coefficient CAM (cm2/g) and total cross section TICS (barn) for the Ka
// radiation of the seven anticathodes, in the order of X_TARGET (Ag, Mo, Cu, Ni, Co, Fe, Cr).
#pragma once

#include <array>

#include "calculator/shared/atomic_data.hpp"

namespace Calculator {

// Sets CAM and TICS of all 201 entries: values for the elements 1 to 98, those of hydrogen for
// deuterium (201), -1 (no value) everywhere else. Touches no other field.
void DEFINITION_DATA_X();

namespace Xray_Attenuation_Data {

struct Xray_Row {
    std::array<float, X_Anticathode_Count> cam;
    std::array<float, X_Anticathode_Count> tics;
};
// Rows 1 to 98 by atomic number.
inline constexpr int Xray_Row_Count = 98;
extern const std::array<Xray_Row, Xray_Row_Count> Xray_Rows;

}  // namespace Xray_Attenuation_Data

}  // namespace Calculator
