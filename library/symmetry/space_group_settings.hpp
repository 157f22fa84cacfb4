// Setting changes: arbitrary cells, tabulated settings, rebuilt groups, real-rotation copies.
#pragma once

#include "library/symmetry/space_group_record.hpp"
