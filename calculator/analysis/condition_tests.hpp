// The 33 reflection conditions of the extinction search: for a signed rule number and the
// indices of one reflection, whether the reflection lies in the rule's zone, whether it obeys or
// violates the condition, and whether the rule marks it for the reflection listing.
#pragma once

namespace Calculator {

enum class Condition_Class { Outside, Obeying, Violating };

// Which reflections a rule takes. The extinction search counts each condition on the
// reflections that no other rule of its table covers: the zonal planes without their axial
// rows, the centrings on the reflections of three non-zero indices. A listing of the reflections
// a condition forbids takes every reflection the condition covers: a zonal plane with its axial
// rows (a glide plane forbids those rows as well) and, for a centring, every reflection.
enum class Condition_Zones { Search, Whole };

// |rule| 1 to 33 selects the condition; 0 or |rule| above 33 gives Outside for every reflection.
// Rules 1 to 30 classify the same way for either sign. Rules 31 to 33 test a pair of indices
// (h k, h l, k l): for a positive number the pair all odd obeys, for a negative one the pair all
// even obeys.
// The zones are those of the extinction search unless Whole is asked for; rules 1 to 3, 13 to
// 15, 21 to 23 and 27 to 33 have the same zone either way.
Condition_Class Reflection_Condition_Class(int rule, int h, int k, int l,
                                           Condition_Zones zones = Condition_Zones::Search);

// Whether a reflection of the given class is marked: rules 1 to 30 mark the violating
// reflections for a positive number and the obeying ones for a negative number; rules 31 to 33
// mark the obeying ones whatever the sign.
bool Reflection_Condition_Marked(int rule, Condition_Class kind);

}  // namespace Calculator
