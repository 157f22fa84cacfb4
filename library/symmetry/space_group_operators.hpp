// Symmetry-operator texts and operator algebra.
#pragma once

#include "library/symmetry/space_group_record.hpp"
