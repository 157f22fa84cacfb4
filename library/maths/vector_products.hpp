// 3-vectors and 3x3 matrices: products, determinants, inverses.
#pragma once

#include "library/maths/arrays.hpp"
