// What the window program keeps while it runs: one main window per process, so one record of
// its services, shell state, live plot, kit handles, sequential save flags and window loop.
// None of it is a job's: the jobs the window runs keep theirs in their own job record.
#pragma once

#include <array>

#include "refinement/window/live_plot.hpp"
#include "refinement/window/main_window.hpp"
#include "refinement/window/window_kit_binding.hpp"
#include "refinement/window/window_program.hpp"
#include "refinement/window/window_sequential.hpp"
#include "refinement/window/window_services.hpp"

namespace Refinement_Window {

struct Window_Program_Record {
    // What the window kit supplies to the program (window_services.hpp).
    Window_Services Services;
    // The main window's state (main_window.hpp).
    Window_Shell_State Shell;
    // The window build's plot, drawn through the services (live_plot.hpp).
    Live_Plot Window_Plot;
    // The kit's handles of the main window's panes and of the information window; 0 while
    // closed (window_kit_binding.hpp).
    Kit_Windows Kit_Handles;
    // Save PRF, HKL, MIC/STR/SIZ, DIS and CALC files: kept from one series to the next within a
    // run of the program (window_sequential.hpp).
    std::array<bool, 5> Sequential_Save_Flags{};
    // The kit's loop, filled by the program's start when the window kit is linked
    // (window_program.hpp).
    Window_Loop Run_Window_Loop = nullptr;
};

inline Window_Program_Record Program;

}  // namespace Refinement_Window
