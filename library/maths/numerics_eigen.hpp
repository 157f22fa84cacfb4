// Symmetric and Hermitian eigenproblems.
#pragma once

#include "library/maths/arrays.hpp"
