// Routines of the element reports written elsewhere in this group, with placeholder bodies.
#pragma once

#include <string_view>

namespace Calculator {

// X-ray form-factor coefficients of an atom or ion, and the f0 plot with MENDEL PLOT.
void WRITE_X_RAYS_SCATT_FACTORS(std::string_view SYMB_CAR);
// f' and f'' of an element for the five common radiations.
void WRITE_X_RAYS_ANOMALOUS_FACTORS(std::string_view SYMB_CAR);
// The kinds "xrays", "density", "radius" and "weight" of WRITE_DATA, after its common entry.
void WRITE_DATA_XRAYS_AND_FEATURES(std::string_view kind);

}  // namespace Calculator
