// The halbus program: start-up, settings file Halb.set, status bar, the event loop with its
// menu and toolbar commands, the settings dialogs, the mouse, and the field changes of the
// modeless dialogs with the dynamic cell.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "viewers/reciprocal/plot/halbus_plot.hpp"
#include "viewers/reciprocal/ui/halbus_commands.hpp"

namespace Halbus {

// Halbus's document in the sources, whose rendered page its Help opens and its --help names.
inline constexpr std::string_view Halbus_Document = "viewers/reciprocal/README.md";

// ---- Start-up
// The main program: halbus [file] (the file's directory becomes the starting directory), run
// on the state record its caller made.
int HALBUS_MAIN(int argc, char** argv, Halbus_State& state);
void LINE_ARGUMENTS(int argc, char** argv);
void LOAD_SETTINGS_HALB();
void SAVE_SETTINGS_HALB();
void MAIN_WINDOW();
void CREATE_STATUSBAR();
void WRITE_CELL_STATUSBAR(const Cell_Type& cell);
void WRITE_SPGR_STATUSBAR(const Symmetry_Group_Type& group);
void WRITE_HKL_STATUSBAR(const std::array<int, 3>& hkl);
void SELECT_FILE();
void ABOUT();

// ---- Event loop and commands
void GENERAL_PROC();
void EVENTO_MENU();
void EVENTO_PUSHBUTTON();
void EVENTO_EXPOSE();
void EVENTO_RESIZE();
void REDO_PLOT_2D();
void REDO_PLOT_3D();

// ---- Settings dialogs; statuses: -1 cancelled or nothing usable, 0 taken, 1 no plane found.
void DIALOG_RESOLUTION_CIRCLES();
void DIALOG_CELL(int& status);
void DIALOG_SPACEGROUP(int& status);
void DIALOG_DMIN(int& status);
void DIALOG_LIMITS_XYZ(int& status);
void VIEW_ZONE_AXIS(int& status);
void DIALOG_ED_ANGLES();
void READ_DIALOG_ED_ANGLES();
void DIALOG_RECIP_CELLS();
void READ_DIALOG_RECIP_CELLS();

// ---- Mouse
void EVENTO_MOUSEBUTDOWN();
void EVENTO_MOUSEBUTUP();
void EVENTO_MOUSEMOVE();

// ---- Field changes and the dynamic cell (dialog 115)
void EVENTO_FIELDCHANGED();
void DIALOG_DYNAMIC_CELL();
void DYNAMICCELL_INITVALUES();
void DYNAMICCELL_CONFIGDIALOG();
void DYNAMICCELL_PUTDIALOGVALUES();
void DYNAMICCELL_GETDIALOGVALUES(bool& ok, std::string& message);

}  // namespace Halbus
