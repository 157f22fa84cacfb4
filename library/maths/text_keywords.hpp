// Keyword search in line arrays.
#pragma once

#include "library/maths/arrays.hpp"
