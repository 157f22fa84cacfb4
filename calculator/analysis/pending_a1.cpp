#include "calculator/analysis/pending_a1.hpp"

#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/console.hpp"

namespace Calculator {

void Fill_Element_Table(bool neutrons, bool xrays) {
    const Atomic_Data_Flags& f = ATOMIC_DATA_FLAGS;
    const bool filled = f.ATOMIC_LABEL_DEFINED && f.ATOMIC_FEATURES_DEFINED && (!neutrons || f.NEUTRONS_DATA_DEFINED) &&
                        (!xrays || f.XRAYS_DATA_DEFINED);
    if (!filled) WRITE_INFO("  >> Fill_Element_Table: not available in this build.");
}

}  // namespace Calculator
