// The shell's part of the plotter's state: the end of the message loop and the library's
// information window. One record, part of the program's record (Curvello_State); reached
// through Shell_Part().
#pragma once

#include "platform/runtime/program_record.hpp"

namespace Plotter {

struct Shell_State {
    // Set by the exit sequence: the message loop ends after the handler that ran it returns.
    bool Program_Ending = false;
    // The handle of the library's information window while it is open; 0 when it has no text.
    int Info_Window_Pane = 0;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Shell_State& Shell_Part() { return runtime::Current_Record<Shell_State>(); }

}  // namespace Plotter
