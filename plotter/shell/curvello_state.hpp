// Curvello's state: one record made by the program's main, holding the shared record
// (Plotter_State, reached through Shared_State()) and one part per group that keeps state of
// its own (Detector_Part() and the others). A reset is a newly made record.
#pragma once

#include "plotter/detector/detector_part.hpp"
#include "plotter/dialogs/dialogs_part.hpp"
#include "plotter/exports/exports_part.hpp"
#include "plotter/fit/fit_part.hpp"
#include "plotter/generic/generic_part.hpp"
#include "plotter/graphics/graphics_part.hpp"
#include "plotter/interaction/interaction_part.hpp"
#include "plotter/io/io_part.hpp"
#include "plotter/markers/markers_part.hpp"
#include "plotter/preferences/preferences_part.hpp"
#include "plotter/quickview/quickview_part.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shell/shell_part.hpp"
#include "plotter/treatment/peak_search_part.hpp"
#include "plotter/treatment/treatment_part.hpp"
#include "plotter/view3d/view3d_part.hpp"
#include "platform/runtime/program_record.hpp"

namespace Plotter {

struct Curvello_State {
    Plotter_State Shared;
    Detector_State Detector;
    Dialogs_State Dialogs;
    Exports_State Exports;
    Fit_State Fit;
    Generic_State Generic;
    Graphics_State Graphics;
    Interaction_State Interaction;
    Io_State Io;
    Markers_State Markers;
    Preferences_State Preferences;
    Quickview_State Quickview;
    Shell_State Shell;
    Peak_Search::Search_State Search;
    Treatment_State Treatment;
    View3d_State View3d;
};

// Installs every part of a record for the lifetime of the scope (the program's main, or a test),
// then puts back the parts installed before.
class Curvello_State_Scope {
public:
    explicit Curvello_State_Scope(Curvello_State& state)
        : parts_(state.Shared, state.Detector, state.Dialogs, state.Exports, state.Fit, state.Generic, state.Graphics,
                 state.Interaction, state.Io, state.Markers, state.Preferences, state.Quickview, state.Shell,
                 state.Search, state.Treatment, state.View3d) {}

private:
    runtime::Parts_Scope<Plotter_State, Detector_State, Dialogs_State, Exports_State, Fit_State, Generic_State,
                         Graphics_State, Interaction_State, Io_State, Markers_State, Preferences_State,
                         Quickview_State, Shell_State, Peak_Search::Search_State, Treatment_State, View3d_State>
        parts_;
};

}  // namespace Plotter
