// Free-format line reader.
#pragma once

#include "library/maths/arrays.hpp"
