// Lattice symbols, centring, and the lattice from centring vectors.
#pragma once

#include "library/symmetry/space_group_record.hpp"
