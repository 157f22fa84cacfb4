// The treatment group's part of the plotter's state: the corrections the multiply dialog applied
// and the smoothing's work array. One record, part of the program's record (Curvello_State);
// reached through Treatment_Part().
#pragma once

#include "plotter/treatment/profile_arithmetic.hpp"
#include "platform/runtime/program_record.hpp"

#include <vector>

namespace Plotter {

struct Treatment_State {
    // The corrections the multiply dialog applied, by profile position, for the whole run: the sum
    // of the x shifts and the product of the y multipliers. "Save Shifts/Mult" writes those of one
    // profile as an efficiency file.
    std::array<float, Max_Profiles> Accumulated_X_Shift{};
    std::array<float, Max_Profiles> Accumulated_Y_Multiplier = [] {
        std::array<float, Max_Profiles> m{};
        m.fill(1.0f);
        return m;
    }();
    // The smoothing's work array: it grows once and is kept between calls.
    std::vector<float> Smoothing_Work;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Treatment_State& Treatment_Part() { return runtime::Current_Record<Treatment_State>(); }

}  // namespace Plotter
