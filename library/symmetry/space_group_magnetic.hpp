// Magnetic, Seitz and setting texts.
#pragma once

#include "library/symmetry/space_group_record.hpp"
