// Laue classes and point groups.
#pragma once

#include "library/symmetry/space_group_record.hpp"
