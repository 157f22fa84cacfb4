// Reference rotations, rotation classes and the crystal system from rotations.
#pragma once

#include "library/symmetry/space_group_record.hpp"
