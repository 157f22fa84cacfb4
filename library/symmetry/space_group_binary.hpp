// The binary space-group record.
#pragma once

#include "library/symmetry/space_group_record.hpp"
