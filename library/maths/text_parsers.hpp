// Expression, triplet and setting parsers.
#pragma once

#include "library/maths/arrays.hpp"
