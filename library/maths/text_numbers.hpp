// Numbers as text.
#pragma once

#include "library/maths/arrays.hpp"
