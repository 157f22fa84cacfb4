// Small integer linear systems.
#pragma once

#include "library/maths/arrays.hpp"
