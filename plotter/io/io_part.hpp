// The file group's part of the plotter's state: the reading mode of the last pattern load, the
// numor viewer's pane and the texts the peak lists keep for the indexing programs. One record,
// part of the program's record (Curvello_State); reached through Io_Part().
#pragma once

#include "plotter/io/pattern_files.hpp"
#include "platform/runtime/program_record.hpp"

namespace Plotter {

struct Io_State {
    // The reading mode of the last pattern load, 1 to 14 (the rows of Reading_Mode_Texts); set
    // again before every use.
    int Reading_Mode = 1;

    int Numor_Viewer_Pane = 0;

    Peak_List_Texts Peak_List_Memory;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Io_State& Io_Part() { return runtime::Current_Record<Io_State>(); }

}  // namespace Plotter
