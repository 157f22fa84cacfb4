// Translationengleiche subgroups and the multiplication table.
#pragma once

#include "library/symmetry/space_group_record.hpp"
