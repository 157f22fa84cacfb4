// The interatomic-geometry module: the coordination table and the neighbour searches, with the
// point geometry, rotations and setting changes of the same module.
#pragma once

#include "library/geometry/distance_geometry_state.hpp"
#include "library/geometry/distance_geometry_table.hpp"
#include "library/geometry/distance_geometry_search.hpp"
#include "library/geometry/point_geometry.hpp"
#include "library/geometry/rotations.hpp"
#include "library/geometry/setting_change.hpp"
