// Norms, metric products and table search.
#pragma once

#include "library/maths/arrays.hpp"
