// Symmetry-element symbols of operators.
#pragma once

#include "library/symmetry/space_group_record.hpp"
