// Sorting, partition of text arrays and counting sort of index lists.
#pragma once

#include "library/maths/arrays.hpp"
