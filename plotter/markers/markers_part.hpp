// The markers group's part of the plotter's state: where the HKL Gen tool's cell sliders stand.
// One record, part of the program's record (Curvello_State); reached through Markers_Part().
#pragma once

#include "plotter/markers/hkl_gen_tool.hpp"
#include "platform/runtime/program_record.hpp"

namespace Plotter {

struct Markers_State {
    // The value of each parameter at which its slider stands at 0, and each slider's divisor.
    std::array<float, 6> Hkl_Gen_Reference_Cell{};
    std::array<float, 6> Hkl_Gen_Slider_Divisors{200.0f, 200.0f, 200.0f, 200.0f, 200.0f, 200.0f};
};

// The part the running program works on: the one its main installed (a start record when none).
inline Markers_State& Markers_Part() { return runtime::Current_Record<Markers_State>(); }

}  // namespace Plotter
