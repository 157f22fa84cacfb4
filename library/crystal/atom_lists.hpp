// The atom-list module: atom records and lists, their binary record, site constraints,
// atoms of a cell, expansion into the cell, equivalent positions and reports.
#pragma once

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/atom_lists_binary.hpp"
#include "library/crystal/atom_lists_cell_atoms.hpp"
#include "library/crystal/atom_lists_report.hpp"
#include "library/crystal/atom_lists_constraints.hpp"
#include "library/crystal/atom_lists_expand.hpp"
#include "library/crystal/atom_lists_positions.hpp"
