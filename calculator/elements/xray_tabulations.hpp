// The DATA_XRAYS, DATA_DENSITY, DATA_RADIUS and DATA_WEIGHT tabulations of the element table
// over the elements 1 to 96, with their plot files on request.
#pragma once

#include <string_view>

namespace Calculator {

// The kinds "xrays" (cross sections and mass attenuation per anticathode; X_rays_tics.cgf and
// X_rays_mac.cgf of seven patterns with DATA_XRAYS_PLOT), "density", "radius" and "weight"
// (one field of ATOM; atomic_<kind>.cgf with its plot switch). Runs after the common entry of
// WRITE_DATA; another kind does nothing.
void WRITE_DATA_XRAYS_AND_FEATURES(std::string_view kind);

}  // namespace Calculator
