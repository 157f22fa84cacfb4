// Hermann-Mauguin symbol checks and interpretation.
#pragma once

#include "library/symmetry/space_group_record.hpp"
