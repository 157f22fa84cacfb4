// The vector-geometry module: fixed-size 3-D algebra, rotations, polyhedra, small integer systems.
#pragma once

#include "library/maths/vector_state.hpp"
#include "library/maths/vector_products.hpp"
#include "library/maths/vector_rotations.hpp"
#include "library/maths/vector_polyhedra.hpp"
#include "library/maths/vector_jacobi.hpp"
#include "library/maths/vector_integer_systems.hpp"
