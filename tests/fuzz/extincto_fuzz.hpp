// Shared by the fuzz targets of extincto's readers: an own folder, quiet message boxes and the
// starting conditions of a new run.
#pragma once

#include "library/messages/messages.hpp"
#include "library/symmetry/group_symbol_table.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tools/extincto/extincto_state.hpp"

namespace extincto_fuzz {

// A new folder of this process (under REFINORA_FUZZ_SCRATCH when set), entered once; boxes are
// only recorded and the screen unit goes nowhere.
inline void Start_Run() {
    if (fuzz_support::Enter_Own_Folder("extincto_fuzz", fuzz_support::Std_Streams::Output_Discarded)) {
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Group_Symbols_Data::Fill_Group_Settings_Table();
    }
    LTMD_Messages::Reset_Headless_Messages();
    Extincto::State() = {};
    Extincto::Set_Starting_Conditions();
}

}  // namespace extincto_fuzz
