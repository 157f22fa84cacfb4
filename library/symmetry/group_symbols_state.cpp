// Error pair of the space-group data tables.
#include "library/symmetry/group_symbols_data.hpp"
