// The Laue-class table that LIST_LAUE prints and the reflection-condition rules that LIST_EXTI
// prints and the reflection searches select by number.
#pragma once

namespace Calculator {

// Fills LAUE_CLASS: the fourteen crystal-system / Laue-class pairs.
void DEF_LAUE_CLASS();
// Fills HKL_RULE: rules 1 to 33 (entries 0 to 32) and, at entry n + 33, the condition met by the
// reflections that do not violate rule n.
void DEF_HKL_RULE();
// True after the last rule of a group of the rule listings (the zone changes after it): the
// listings leave an empty line there.
bool Hkl_Rule_Group_Ends(int rule);

}  // namespace Calculator
