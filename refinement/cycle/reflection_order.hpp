// The reflection window of every point of a pattern (Order_Reflections_By_Point, declared
// with the other cycle routines in cycle_routines.hpp), the packing of KR that the point
// passes read, and the fields of a packed reflection code.
#pragma once

#include "refinement/cycle/cycle_routines.hpp"

namespace Refinement_Cycle {

// KR(i, n) = last x MaxREFLX + first (1-based reflection numbers, in the pattern's reflection
// order, whatever the phase): 0 when no reflection reaches the point, MaxREFLX (first 0,
// last 1) for a point inside an excluded region (the points Refinement_Setup::
// Excluded_Point_Ranges gives, those the agreement factors leave out). A window holds at most
// MaxOVERL reflections
// (last - first + 1), so no two of them share an overlap slot.
struct Point_Window {
    int First = 0;
    int Last = 0;
};
Point_Window Decode_Point_Window(int kr, int max_reflections);

// True where ordering the reflections of pattern n at the positions REFS now holds, in the
// list's present order, would give windows Order_Reflections_By_Point accepts: some point in
// reach of a reflection, no window of more than MaxOVERL reflections, every window packable
// in KR, and refined asymmetry with the first reflection in reach below AsyLim. Nothing of the
// job changes but the ordering's scratch.
bool Reflection_Windows_Acceptable(Refinement_Model::Refinement_Job& job, int n, int npts);

// The fields of IREFS: |code| holds l + 128, k + 128, h + 128 in its three low bytes and the
// wavelength index in bits 24 to 26; q = code / 2^27 (truncated) is the phase for q >= 0,
// 8 - q otherwise.
struct Reflection_Code_Fields {
    int H = 0;
    int K = 0;
    int L = 0;
    int Wavelength = 0;
    int Phase = 0;
};
Reflection_Code_Fields Split_Reflection_Code(int code);

// The phase field of an IREFS code alone, for the loops over the reflections of a point.
inline int Reflection_Code_Phase(int code) {
    const int q = code / (1 << 27);
    return q >= 0 ? q : 8 - q;
}

}  // namespace Refinement_Cycle
