// The reflection window of every point of a pattern (Order_Reflections_By_Point, declared
// with the other cycle routines in cycle_routines.hpp), and the packing of KR that the point
// passes read.
#pragma once

#include "refinement/cycle/cycle_routines.hpp"

namespace Refinement_Cycle {

// KR(i, n) = last x MaxREFLX + first (1-based reflection numbers): 0 when no reflection
// reaches the point, MaxREFLX (first 0, last 1) for a point inside an excluded region.
struct Point_Window {
    int First = 0;
    int Last = 0;
};
Point_Window Decode_Point_Window(int kr, int max_reflections);
int Encode_Point_Window(int first, int last, int max_reflections);

}  // namespace Refinement_Cycle
