// The space-group symmetry module: build a group from a symbol, number or generators, and
// ask it for operators, centring, Laue class, orbits, settings and reports.
#pragma once

#include "library/symmetry/space_group_record.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "library/symmetry/space_group_laue.hpp"
#include "library/symmetry/space_group_hermann_mauguin.hpp"
#include "library/symmetry/space_group_hall.hpp"
#include "library/symmetry/space_group_elements.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_written_symbol.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "library/symmetry/space_group_report.hpp"
#include "library/symmetry/space_group_settings.hpp"
#include "library/symmetry/space_group_subgroups.hpp"
#include "library/symmetry/space_group_binary.hpp"
#include "library/symmetry/space_group_magnetic.hpp"
#include "library/symmetry/space_group_tensor_constraints.hpp"
