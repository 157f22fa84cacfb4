// The drawing pane's tool bar of the detector mode and its re-plot commands.
#pragma once

#include "platform/gui/kit_menus.hpp"

#include <array>
#include <string_view>
#include <vector>

namespace Plotter {

// The commands of the tool bar's buttons.
namespace Detector_Command {
inline constexpr int Cross_Section = 40181;
inline constexpr int Plot_3D = 40182;
inline constexpr int Linear_Scale = 40183;
inline constexpr int Root_Scale = 40184;
inline constexpr int Log_Scale = 40185;
inline constexpr int Rectangle_Select = 40186;
inline constexpr int Line_Select = 40187;
inline constexpr int Contour_Plot = 40189;
inline constexpr int Omega_Scan = 40190;
}  // namespace Detector_Command

// One check button: its command, tooltip, the view-state field it stands for (the names of
// Detector_View_State) with its value there, and its mark when the tool bar is reset.
enum class Detector_Toolbar_Field { Main_Plot_Kind, Secondary_Plot, Intensity_Scale, Selection_Tool };
struct Detector_Toolbar_Button {
    int Command;
    std::string_view Tooltip;
    Detector_Toolbar_Field Field;
    int Value;
    bool Initial_Mark;
};
inline constexpr std::array<Detector_Toolbar_Button, 9> Detector_Toolbar{{
    {Detector_Command::Contour_Plot, "Contour Plot", Detector_Toolbar_Field::Main_Plot_Kind, 0, true},
    {Detector_Command::Omega_Scan, "Omega Scan", Detector_Toolbar_Field::Main_Plot_Kind, 1, false},
    {Detector_Command::Cross_Section, "Cross Section Plot", Detector_Toolbar_Field::Secondary_Plot, 1, false},
    {Detector_Command::Plot_3D, "3D Plot", Detector_Toolbar_Field::Secondary_Plot, 2, false},
    {Detector_Command::Linear_Scale, "Linear intensity scale", Detector_Toolbar_Field::Intensity_Scale, 0, true},
    {Detector_Command::Log_Scale, "Logarithimic intensity scale", Detector_Toolbar_Field::Intensity_Scale, 1, false},
    {Detector_Command::Root_Scale, "Root square intensity scale", Detector_Toolbar_Field::Intensity_Scale, 2, false},
    {Detector_Command::Rectangle_Select, "rectangle select", Detector_Toolbar_Field::Selection_Tool, 0, true},
    {Detector_Command::Line_Select, "line select", Detector_Toolbar_Field::Selection_Tool, 1, false},
}};

// The kit's buttons of the tool bar, in groups by field (separators between the groups).
std::vector<Gui::Tool_Button> Detector_Toolbar_Buttons();
// Puts the tool bar on the drawing pane, marks at their initial states. The numor read calls
// it (directly or through Reset_Detector_Toolbar) once numors are there to be shown.
void Attach_Detector_Toolbar();

// Acts on tool-bar command 40181 to 40190.
void Handle_Detector_Toolbar(int command);
// Sets the nine marks to their initial states (attaching the tool bar to the drawing pane when
// it has none yet); changes no view-state field.
void Reset_Detector_Toolbar();
// The mark of a button of the tool bar (false when the pane has no such button).
bool Detector_Toolbar_Mark(int command);

}  // namespace Plotter
