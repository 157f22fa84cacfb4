// The space-group search from the systematic absences of the loaded reflections (SEARCH_SPGR,
// presented as the program EXTINCTO): the settings of one crystal system whose absences fall
// only on weak or unobserved reflections, listed with the most absences first; on request the
// first of them becomes the current space group.
#pragma once

namespace Calculator {

void SEARCH_SPGR();

}  // namespace Calculator
