// Polyhedron volume, circumcentre and plane.
#pragma once

#include "library/maths/arrays.hpp"
