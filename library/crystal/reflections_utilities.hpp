// The reflection utilities: reflection records and lists, reciprocal asymmetric units,
// equivalents and multiplicities, systematic absences, list generation, reflection
// conditions and printouts.
#pragma once

#include "library/crystal/reflections_records.hpp"
#include "library/crystal/reflections_laue.hpp"
#include "library/crystal/reflections_equivalents.hpp"
#include "library/crystal/reflections_absences.hpp"
#include "library/crystal/reflections_generation.hpp"
#include "library/crystal/reflections_conditions.hpp"
#include "library/crystal/reflections_report.hpp"
