// Substring search, replacement and file-name pieces.
#pragma once

#include "library/maths/arrays.hpp"
