// Text files as line arrays.
#pragma once

#include "library/maths/arrays.hpp"
