// Rotations and coordinate conversions.
#pragma once

#include "library/maths/arrays.hpp"
