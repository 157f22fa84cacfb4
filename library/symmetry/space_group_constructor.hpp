// The space-group constructor.
#pragma once

#include "library/symmetry/space_group_record.hpp"
