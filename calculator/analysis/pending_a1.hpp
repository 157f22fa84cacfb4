// The fill of the calculator's element table, which the element-data group provides; standing
// in until that group is built.
#pragma once

namespace Calculator {

// Fills the labels and features of the element table, and the neutron and X-ray columns when
// asked, each once under its flag of ATOMIC_DATA_FLAGS.
void Fill_Element_Table(bool neutrons, bool xrays);

}  // namespace Calculator
