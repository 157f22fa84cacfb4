// Values with standard uncertainties.
#pragma once

#include "library/maths/arrays.hpp"
