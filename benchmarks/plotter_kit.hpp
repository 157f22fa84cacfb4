// The plotter's window kit for the drawing benchmarks, started once and off the screen, with
// the main window shown at the size the program opens with, so that each redraw is also shown
// as the program shows it.
#pragma once

#include <cstdlib>

#include "platform/gui/kit_application.hpp"

namespace Benchmark_Support {

inline void Start_Plotter_Kit() {
    static bool started = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "plotter_benchmark";
        static char* argv[] = {name, nullptr};
        const bool ok = Gui::Start_Application(argc, argv, "curvello");
        Gui::Set_Root_Size(1200, 860);
        Gui::Show_Root_Window();
        return ok;
    }();
    (void)started;
}

}  // namespace Benchmark_Support
