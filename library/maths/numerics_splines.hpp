// Cubic splines and smoothing.
#pragma once

#include "library/maths/arrays.hpp"
