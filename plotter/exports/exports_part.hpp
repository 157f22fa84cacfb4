// The exports group's part of the plotter's state: what the pair-distribution dialog holds
// between its messages. One record, part of the program's record (Curvello_State); reached
// through Exports_Part().
#pragma once

#include "plotter/exports/pair_distribution_job.hpp"
#include "platform/runtime/program_record.hpp"

namespace Plotter {

struct Exports_State {
    Pdf_Lmk_State Pdf_Lmk_Dialog_State;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Exports_State& Exports_Part() { return runtime::Current_Record<Exports_State>(); }

}  // namespace Plotter
