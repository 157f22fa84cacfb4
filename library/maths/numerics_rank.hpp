// Linear dependence tests and matrix ranks.
#pragma once

#include "library/maths/arrays.hpp"
