// Singular-value decomposition.
#pragma once

#include "library/maths/arrays.hpp"
