// The interatomic-geometry module: the coordination table and the neighbour searches.
#pragma once

#include "library/geometry/distance_geometry_state.hpp"
#include "library/geometry/distance_geometry_table.hpp"
#include "library/geometry/distance_geometry_search.hpp"
