// The GEN_HKL command: the allowed reflections of the current cell and space group within a
// range of sin(theta)/lambda, Q, d, 2theta or theta, listed plainly or, when atoms and a
// wavelength are known, with their structure factors, intensities and simulated pattern.
#pragma once

#include <string>

#include "library/crystal/atom_lists_records.hpp"

namespace Calculator {

// The largest list the command generates; a range whose estimate exceeds it is refused.
inline constexpr int Max_Generated_Reflections = 2'000'000;
// The smallest store the list starts from.
inline constexpr int Min_Generated_Capacity = 64;

// The library atom records of the calculator's atoms: the occupancy scaled by the site over the
// general multiplicity, isotropic displacement only.
LTMD_Atom_Lists::Site_Atom_List_Type Calculator_Site_Atoms();

// Before a structure-factor calculation on those atoms: when some atoms carry anisotropic
// displacement parameters, one line saying that their isotropic Beq is used instead.
void Note_Isotropic_Displacement_Used();

// A column of the structure-factor tables: the value in Fw.d behind at least one blank, so that
// a value filling the field (or too wide for it) is written whole, apart from its neighbour.
std::string Table_Column(float value, int w, int d);

void GENERATE_HKL();

}  // namespace Calculator
