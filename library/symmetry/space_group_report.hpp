// The space-group report and atom-label symmetry suffixes.
#pragma once

#include "library/symmetry/space_group_record.hpp"
