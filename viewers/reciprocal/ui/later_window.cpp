// Stand-ins for the start-up, the event loop, the settings dialogs and the field changes until
// they are built: the program ends at once with status 0, every dialog reports "cancelled".
#include "viewers/reciprocal/ui/halbus_program.hpp"

namespace Halbus {

int HALBUS_MAIN(int, char**) { return 0; }
void LINE_ARGUMENTS(int, char**) {}
void LOAD_SETTINGS_HALB() {}
void SAVE_SETTINGS_HALB() {}
void MAIN_WINDOW() {}
void CREATE_STATUSBAR() {}
void WRITE_CELL_STATUSBAR(const Cell_Type&) {}
void WRITE_SPGR_STATUSBAR(const Symmetry_Group_Type&) {}
void WRITE_HKL_STATUSBAR(const std::array<int, 3>&) {}
void SELECT_FILE() {}
void ABOUT() {}

void GENERAL_PROC() {}
void EVENTO_MENU() {}
void EVENTO_PUSHBUTTON() {}
void EVENTO_EXPOSE() {}
void EVENTO_RESIZE() {}
void REDO_PLOT_2D() {}
void REDO_PLOT_3D() {}

void DIALOG_RESOLUTION_CIRCLES() {}
void DIALOG_CELL(int& status) { status = -1; }
void DIALOG_SPACEGROUP(int& status) { status = -1; }
void DIALOG_DMIN(int& status) { status = -1; }
void DIALOG_LIMITS_XYZ(int& status) { status = -1; }
void VIEW_ZONE_AXIS(int& status) { status = -1; }
void DIALOG_ED_ANGLES() {}
void READ_DIALOG_ED_ANGLES() {}
void DIALOG_RECIP_CELLS() {}
void READ_DIALOG_RECIP_CELLS() {}

void EVENTO_FIELDCHANGED() {}
void DIALOG_DYNAMIC_CELL() {}
void DYNAMICCELL_INITVALUES() {}
void DYNAMICCELL_CONFIGDIALOG() {}
void DYNAMICCELL_PUTDIALOGVALUES() {}
void DYNAMICCELL_GETDIALOGVALUES(bool& ok, std::string& message) {
    ok = true;
    message.clear();
}

}  // namespace Halbus
