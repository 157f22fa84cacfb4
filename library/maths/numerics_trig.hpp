// Degree trigonometry and special functions.
#pragma once

#include "library/maths/arrays.hpp"
