// Shared by the fuzz targets of hklmerge's readers: an own folder, a quiet console and the state
// of a new run with the files it writes open on their units.
#pragma once

#include "library/messages/messages_console.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "tests/tools/hklmerge/hklmerge_run_state.hpp"
#include "tools/hklmerge/hklmerge.hpp"

namespace hklmerge_fuzz {

// A new folder of this process (under REFINORA_FUZZ_SCRATCH when set), entered once; the
// console lines go to /dev/null.
inline void Enter_Own_Folder() {
    if (fuzz_support::Enter_Own_Folder("hklmerge_fuzz", fuzz_support::Std_Streams::Output_Discarded))
        LTMD_Messages::Install_Console_Messages();
}

// A new run: the units of the last one closed, records reset, the run's tolerance, the
// listing, .int and .rej files open. The reflection and group arrays (millions of values) are
// zeroed whole on the first run of the process; after that only the slots the last run can
// have written: those below its reflection count and the one after it.
inline void New_Run() {
    static bool first = true;
    const int written = first ? Hklmerge::Max_Reflections : Hklmerge::State().Reflections.Number_Of_Reflections + 1;
    first = false;
    hklmerge_test::Close_Run_Units();
    Hklmerge::Reset_Run_State(written);
    hklmerge_test::Start_Run_Units();
}

// A new run of code that reads the control keywords only: the reflection and group arrays
// (millions of values) are zeroed on the first run of the process and left alone after, as
// no keyword reads or writes them; the records are reset every run.
inline void New_Control_Run() {
    static bool first = true;
    if (first) {
        first = false;
        New_Run();
        return;
    }
    hklmerge_test::Close_Run_Units();
    Hklmerge::Reset_Run_Records();
    hklmerge_test::Start_Run_Units();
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
