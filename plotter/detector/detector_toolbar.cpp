// The detector mode's tool bar: main plot (contour or omega scan), secondary plot (cross section
// or 3-D view), intensity scale and selection tool, each a check button whose mark the program
// keeps in step with the view state, and the re-plot each change calls for.
#include "plotter/detector/detector_toolbar.hpp"

#include "plotter/detector/detector_data.hpp"
#include "plotter/detector/detector_mode.hpp"
#include "plotter/detector/detector_state.hpp"
#include "plotter/detector/detector_view3d.hpp"
#include "plotter/detector/numor_navigation.hpp"
#include "plotter/detector/detector_part.hpp"

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"

#include <algorithm>
#include <limits>
#include <string>

namespace Plotter {
namespace {

namespace C = Detector_Control;
namespace K = Detector_Command;

bool Pane_Open() { return Detector_Part().Detector_View_State.Drawing_Pane >= 1 && Gui::Application_Started(); }

void Mark(int command, bool on) {
    if (Pane_Open()) Gui::Set_Child_Tool_Checked(Detector_Part().Detector_View_State.Drawing_Pane, command, on);
}

// The re-plot of a changed display: the main plot, then the secondary plot, as after every
// selection.
void Replot() { Redraw_Detector_Views(); }

void Close_Section_Window() {
    auto& view = Detector_Part().Detector_View_State;
    if (view.Section_Window < 1) return;
    Gui::Close_Child_Window(view.Section_Window);
    view.Section_Window = -1;
}

void Close_3D_Window() {
    auto& view = Detector_Part().Detector_View_State;
    if (view.Window_3D < 1) return;
    Close_Detector_3D_Window();
    view.Window_3D = -1;
}

// No secondary plot, rectangle selection: the marks of both.
void No_Secondary_Plot() {
    auto& view = Detector_Part().Detector_View_State;
    view.Secondary_Plot = 0;
    Mark(K::Cross_Section, false);
    Mark(K::Plot_3D, false);
    view.Selection_Tool = 0;
    Mark(K::Rectangle_Select, true);
    Mark(K::Line_Select, false);
}

void Toggle_Cross_Section() {
    auto& view = Detector_Part().Detector_View_State;
    if (view.Main_Plot_Kind == 1) return;
    if (!Detector_Toolbar_Mark(K::Cross_Section)) {
        // Nothing is drawn until a line is selected.
        view.Secondary_Plot = 1;
        Mark(K::Cross_Section, true);
        Mark(K::Plot_3D, false);
        view.Selection_Tool = 1;
        Mark(K::Rectangle_Select, false);
        Mark(K::Line_Select, true);
        return;
    }
    view.Secondary_Plot = 0;
    Mark(K::Cross_Section, false);
    view.Selection_Tool = 0;
    Mark(K::Rectangle_Select, true);
    Mark(K::Line_Select, false);
    Close_Section_Window();
}

void Toggle_3D_Plot() {
    auto& view = Detector_Part().Detector_View_State;
    if (view.Main_Plot_Kind == 1) return;
    if (!Detector_Toolbar_Mark(K::Plot_3D)) {
        // Nothing is drawn until an area is selected; an open section window stays open.
        view.Secondary_Plot = 2;
        Mark(K::Cross_Section, false);
        Mark(K::Plot_3D, true);
        view.Selection_Tool = 0;
        Mark(K::Rectangle_Select, true);
        Mark(K::Line_Select, false);
        return;
    }
    view.Secondary_Plot = 0;
    Mark(K::Plot_3D, false);
    Close_3D_Window();
}

void Choose_Scale(int scale) {
    Detector_Part().Detector_View_State.Intensity_Scale = scale;
    Mark(K::Linear_Scale, scale == 0);
    Mark(K::Log_Scale, scale == 1);
    Mark(K::Root_Scale, scale == 2);
    Replot();
}

// The frame (from 1) of the first strictly largest count of a numor, frames outermost and
// pixels innermost; 0 for a numor without counts.
int Strongest_Frame(const LTMD_Instrument_Data::Sxtal_Numor_Record& numor) {
    const auto& counts = numor.Counts;
    float largest = -std::numeric_limits<float>::infinity();
    int frame = 0;
    for (int f = 0; f < counts.Columns; ++f)
        for (int p = 0; p < counts.Rows; ++p)
            if (counts(p, f) > largest) {
                largest = counts(p, f);
                frame = f + 1;
            }
    return frame;
}

void Show_Contour_Plot() {
    auto& view = Detector_Part().Detector_View_State;
    view.Main_Plot_Kind = 0;
    Mark(K::Contour_Plot, true);
    Mark(K::Omega_Scan, false);
    No_Secondary_Plot();
    const auto* numor = Current_Numor_Record();
    if (numor == nullptr) return;  // nothing read yet: no frame to show
    const int frame = Strongest_Frame(*numor);
    if (frame > 0) {
        view.Current_Frame = frame;
        // In reciprocal space the frame names a cut: it stays one of the grid's cuts.
        if (view.Space && view.Number_Of_Frames >= 1)
            view.Current_Frame = std::clamp(view.Current_Frame, 1, view.Number_Of_Frames);
    }
    Show_Current_Frame();
    if (Gui::Dialog_Loaded(Detector_Dialog)) {
        Gui::Set_Enabled(Detector_Dialog, C::Display_Frame, true);
        Gui::Set_Enabled(Detector_Dialog, C::Strongest_Frame, true);
    }
    Show_Numor_Information();
    Replot();
}

void Show_Omega_Scan() {
    auto& view = Detector_Part().Detector_View_State;
    view.Main_Plot_Kind = 1;
    Mark(K::Contour_Plot, false);
    Mark(K::Omega_Scan, true);
    No_Secondary_Plot();
    view.Current_Frame = 1;
    if (Gui::Dialog_Loaded(Detector_Dialog)) {
        Gui::Put_Integer(Detector_Dialog, C::Display_Frame, 1);
        for (const int control : {C::First_Frame, C::Previous_Frame, C::Next_Frame, C::Last_Frame,
                                  C::Strongest_Frame, C::Display_Frame})
            Gui::Set_Enabled(Detector_Dialog, control, false);
    }
    Replot();
}

}  // namespace

std::vector<Gui::Tool_Button> Detector_Toolbar_Buttons() {
    std::vector<Gui::Tool_Button> buttons;
    for (std::size_t k = 0; k < Detector_Toolbar.size(); ++k) {
        const Detector_Toolbar_Button& b = Detector_Toolbar[k];
        if (k > 0 && Detector_Toolbar[k - 1].Field != b.Field) buttons.push_back(Gui::Tool_Button{});
        const std::string tip(b.Tooltip);
        buttons.push_back(Gui::Tool_Button{b.Command, tip, tip, ""});
    }
    return buttons;
}

bool Detector_Toolbar_Mark(int command) {
    if (!Pane_Open()) return false;
    for (const Gui::Menu_State& state : Gui::Child_Tool_States(Detector_Part().Detector_View_State.Drawing_Pane))
        if (state.number == command) return state.checked;
    return false;
}

void Attach_Detector_Toolbar() {
    if (!Pane_Open()) return;
    Gui::Set_Child_Tool_Bar(Detector_Part().Detector_View_State.Drawing_Pane, Detector_Toolbar_Buttons());
    for (const Detector_Toolbar_Button& b : Detector_Toolbar) Mark(b.Command, b.Initial_Mark);
}

void Reset_Detector_Toolbar() {
    if (!Pane_Open()) return;
    if (Gui::Child_Tool_States(Detector_Part().Detector_View_State.Drawing_Pane).empty()) {
        Attach_Detector_Toolbar();
        return;
    }
    for (const Detector_Toolbar_Button& b : Detector_Toolbar) Mark(b.Command, b.Initial_Mark);
}

void Handle_Detector_Toolbar(int command) {
    switch (command) {
        case K::Cross_Section: Toggle_Cross_Section(); break;
        case K::Plot_3D: Toggle_3D_Plot(); break;
        case K::Linear_Scale: Choose_Scale(0); break;
        case K::Log_Scale: Choose_Scale(1); break;
        case K::Root_Scale: Choose_Scale(2); break;
        case K::Contour_Plot: Show_Contour_Plot(); break;
        case K::Omega_Scan: Show_Omega_Scan(); break;
        // The selection tool follows the secondary plot: its own buttons (and 40188) do nothing.
        default: break;
    }
}

}  // namespace Plotter
