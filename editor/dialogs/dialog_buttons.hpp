// The row of buttons that ends most section dialogs: OK, Cancel and Help in columns 1 to 3.
#pragma once

#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"

namespace Editor {

inline void Add_Ok_Cancel_Help(Gui::Dialog_Table& t, int row) {
    t.controls.push_back(Gui::Make_Control(1, Gui::Control_Kind::Push_Button, "OK", row, 1));
    t.controls.push_back(Gui::Make_Control(2, Gui::Control_Kind::Push_Button, "Cancel", row, 2));
    t.controls.push_back(Gui::Make_Control(Help_Button, Gui::Control_Kind::Push_Button, "Help", row, 3));
}

}  // namespace Editor
