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
        : shared_(state.Shared), detector_(state.Detector), dialogs_(state.Dialogs), exports_(state.Exports),
          fit_(state.Fit), generic_(state.Generic), graphics_(state.Graphics), interaction_(state.Interaction),
          io_(state.Io), markers_(state.Markers), preferences_(state.Preferences), quickview_(state.Quickview),
          shell_(state.Shell), search_(state.Search), treatment_(state.Treatment), view3d_(state.View3d) {}

private:
    runtime::Record_Scope<Plotter_State> shared_;
    runtime::Record_Scope<Detector_State> detector_;
    runtime::Record_Scope<Dialogs_State> dialogs_;
    runtime::Record_Scope<Exports_State> exports_;
    runtime::Record_Scope<Fit_State> fit_;
    runtime::Record_Scope<Generic_State> generic_;
    runtime::Record_Scope<Graphics_State> graphics_;
    runtime::Record_Scope<Interaction_State> interaction_;
    runtime::Record_Scope<Io_State> io_;
    runtime::Record_Scope<Markers_State> markers_;
    runtime::Record_Scope<Preferences_State> preferences_;
    runtime::Record_Scope<Quickview_State> quickview_;
    runtime::Record_Scope<Shell_State> shell_;
    runtime::Record_Scope<Peak_Search::Search_State> search_;
    runtime::Record_Scope<Treatment_State> treatment_;
    runtime::Record_Scope<View3d_State> view3d_;
};

}  // namespace Plotter
