// Crystal dimensions: sorted sizes, crystal volume and the radius of the sphere of equal volume.
#pragma once

#include <string_view>

namespace Calculator {

// Smallest, middle and largest of the three dimensions of SIZE.
void GET_CRYSTAL_SIZE_MIN_MAX();
// Crystal volume and equal-volume radius; the report when INPUT_STRING begins with "out" in any
// case; the crystal CIF block when CIF output is on.
void CRYSTAL_VOLUME_CALCULATION(std::string_view INPUT_STRING);

}  // namespace Calculator
