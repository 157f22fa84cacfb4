// Format column counting.
#pragma once

#include "library/maths/arrays.hpp"
