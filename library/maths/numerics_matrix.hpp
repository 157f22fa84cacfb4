// Triangular parts, traces, hypotenuse, outer product and points along a segment.
#pragma once

#include "library/maths/arrays.hpp"
