// Word cutting and number reading.
#pragma once

#include "library/maths/arrays.hpp"
