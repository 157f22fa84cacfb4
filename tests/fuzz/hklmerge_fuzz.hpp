// Shared by the fuzz targets of hklmerge's readers: an own folder, a quiet console and the state
// of a new run with the files it writes open on their units.
#pragma once

#include "library/maths/numerics_state.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/console/console_messages.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tools/hklmerge/hklmerge.hpp"

namespace hklmerge_fuzz {

// A new folder of this process (under REFINORA_FUZZ_SCRATCH when set), entered once; the
// console lines go to /dev/null.
inline void Enter_Own_Folder() {
    if (fuzz_support::Enter_Own_Folder("hklmerge_fuzz", fuzz_support::Std_Streams::Output_Discarded))
        Refinement_Console::Install_Console_Messages();
}

// A new run: records reset, the run's tolerance, the listing, .int and .rej files open.
inline void New_Run() {
    for (int unit : {Hklmerge::Control_Unit, Hklmerge::Input_Unit, Hklmerge::Listing_Unit, Hklmerge::Int_Unit,
                     Hklmerge::Rej_Unit})
        runtime::Close(unit);
    Hklmerge::Reset_Run_State();
    LTMD_Numerics::Set_Comparison_Tolerance(Hklmerge::Default_Epsilon);
    runtime::Open_Options write;
    write.status = runtime::Status::Replace;
    write.access = runtime::Access::Write;
    runtime::Open(Hklmerge::Listing_Unit, "run.out", write);
    runtime::Open(Hklmerge::Int_Unit, "run.int", write);
    runtime::Open(Hklmerge::Rej_Unit, "run.rej", write);
}

// Runs a phase that may stop the run.
template <class F>
void Run_Phase(F&& phase) {
    try {
        phase();
    } catch (const Hklmerge::Run_Stopped&) {
    }
}

}  // namespace hklmerge_fuzz
