// Integer arithmetic, primes and vector predicates.
#pragma once

#include "library/maths/arrays.hpp"
