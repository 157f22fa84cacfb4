// LU factorisation, inversion and back-substitution.
#pragma once

#include "library/maths/arrays.hpp"
