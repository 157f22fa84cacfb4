// The state of a new hklmerge run for code that calls its phases in process (the tests and the
// fuzz targets): the run records reset, the comparison tolerance of a run, and the listing, .int
// and .rej files open on their units in the current folder.
#pragma once

#include "library/maths/numerics_state.hpp"
#include "platform/runtime/units.hpp"
#include "tools/hklmerge/hklmerge.hpp"

namespace hklmerge_test {

// Closes every unit a run uses.
inline void Close_Run_Units() {
    for (int unit : {Hklmerge::Control_Unit, Hklmerge::Input_Unit, Hklmerge::Listing_Unit, Hklmerge::Int_Unit,
                     Hklmerge::Rej_Unit})
        runtime::Close(unit);
}

// The run's tolerance, run.out, run.int and run.rej open for writing.
inline void Start_Run_Units() {
    LTMD_Numerics::Set_Comparison_Tolerance(Hklmerge::Default_Epsilon);
    runtime::Open_Options write;
    write.status = runtime::Status::Replace;
    write.access = runtime::Access::Write;
    runtime::Open(Hklmerge::Listing_Unit, "run.out", write);
    runtime::Open(Hklmerge::Int_Unit, "run.int", write);
    runtime::Open(Hklmerge::Rej_Unit, "run.rej", write);
}

// The records reset, the run's tolerance, run.out, run.int and run.rej open for writing.
inline void Start_Run_State() {
    Hklmerge::Reset_Run_State();
    Start_Run_Units();
}

}  // namespace hklmerge_test
