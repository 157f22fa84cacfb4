// What the fuzz targets that reach kvescan's search share: the size of the search a job read
// would run, so that a target runs only searches that end in a fraction of a second under the
// sanitizers (the default grid alone is 201^3 points).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "tools/kvescan/kvescan.hpp"

namespace fuzz_support {

// The bounds of the parent indices the search over the job read (Search_Settings,
// Satellite_List) looks through, and the box of (2 b + 1) indices they span.
inline std::array<int, 3> Kvescan_Parent_Bounds() {
    using namespace Kvescan;
    float limit = 0;
    for (int i = 0; i < State().Satellite_List.Num_Observations; ++i)
        limit = std::max(limit, State().Satellite_List.Dstar_Obs[std::size_t(i)] +
                                    std::max(0.0f, State().Satellite_List.Dstar_Error[std::size_t(i)]));
    return Parent_Index_Bounds(State().Search_Settings.Cell_Parameters, limit, Searched_K_Extent(State().Search_Settings));
}

inline long long Kvescan_Parent_Box(const std::array<int, 3>& bounds) {
    long long box = 1;
    for (int b : bounds) box *= 2LL * std::min(b, 1000) + 1;
    return box;
}

// The k points of the job's grid, as the search counts them (an axis of no range has one).
inline long long Kvescan_Grid_Points() {
    const Kvescan::Search_Settings_Record& s = Kvescan::State().Search_Settings;
    long long points = 1;
    for (std::size_t a = 0; a < 3; ++a)
        points *= (s.K_Max[a] - s.K_Min[a] < 1.0e-6f ? 0 : std::max(s.K_Divisions[a], 0)) + 1LL;
    return points;
}

}  // namespace fuzz_support
