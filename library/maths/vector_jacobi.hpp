// Jacobi eigensolver for symmetric 3x3 matrices.
#pragma once

#include "library/maths/arrays.hpp"
