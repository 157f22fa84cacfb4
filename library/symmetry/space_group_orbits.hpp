// Orbits, site stabilisers, multiplicity and displacement-tensor constraints.
#pragma once

#include "library/symmetry/space_group_record.hpp"
