// The calculator's start-up values.
#pragma once

namespace Calculator {

// Gives every setting and all the working state its start-up value: the settings, the
// cell and beam, the anticathode table, the CIF texts with the device and program references,
// the keyword state and the keyword name table. Writes module data only (no output, no file,
// no trace). Kept across a call: Curvello_path, WEB_count, the user shortcuts, the
// transformation table, the reflection arrays, the atom records (only their count is cleared),
// the modulation vector, the five radiation items of CIF_PARAMETER with its report items for
// probe and monochromator, KEYBOARD_MODE and ANTICATHODE_SELECTED.
void VERNADIN_INIT();

// The structure-solution and structure-refinement citations of CIF_PARAMETER, and of the device
// records that carry them, from the settings in force (Structure_solution_cif_ref and
// Structure_refinement_cif_ref) as CIF values (Cif_Item_Value: quoted by CIF's rules, a text the
// settings already quote kept as it is).
void CIF_PROGRAM_CITATIONS();

}  // namespace Calculator
