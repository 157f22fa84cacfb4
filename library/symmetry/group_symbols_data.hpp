// Space-group data tables: generators, tabulated settings, Wyckoff positions, setting transformations.
#pragma once

#include "library/symmetry/group_generators.hpp"
#include "library/symmetry/group_symbol_table.hpp"
#include "library/symmetry/wyckoff_table.hpp"
#include "library/symmetry/setting_transformations.hpp"
