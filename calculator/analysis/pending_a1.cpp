/*
 * Checks that the element table's flags are set and reports it as not available otherwise; it
 * fills nothing itself.
 */
#include "calculator/analysis/pending_a1.hpp"

#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/services.hpp"

namespace Calculator {

void Fill_Element_Table(bool neutrons, bool xrays) {
    const Atomic_Data_Flags& f = ATOMIC_DATA_FLAGS;
    // The neutron and X-ray flags count only when asked for.
    const bool filled = f.ATOMIC_LABEL_DEFINED && f.ATOMIC_FEATURES_DEFINED && (!neutrons || f.NEUTRONS_DATA_DEFINED) &&
                        (!xrays || f.XRAYS_DATA_DEFINED);
    if (!filled) Report_Not_Available("Fill_Element_Table");
}

}  // namespace Calculator
