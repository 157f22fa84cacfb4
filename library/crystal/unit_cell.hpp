// The unit-cell module: cell record, conversions, transformations, reductions, lattice searches.
#pragma once

#include "library/crystal/unit_cell_type.hpp"
#include "library/crystal/unit_cell_conversions.hpp"
#include "library/crystal/unit_cell_volume.hpp"
#include "library/crystal/unit_cell_transformations.hpp"
#include "library/crystal/unit_cell_niggli.hpp"
#include "library/crystal/unit_cell_lattice.hpp"
#include "library/crystal/unit_cell_record.hpp"
