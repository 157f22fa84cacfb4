// The buttons and keys held during a mouse message, and child-window titles after creation.
#pragma once

#include <string>

namespace Gui {

// Bits of the mouse and key state.
constexpr int Key_State_Ctrl = 1, Key_State_Shift = 2, Key_State_Left = 4, Key_State_Middle = 8,
              Key_State_Right = 16;

// The buttons and keys held now, as a sum of the bits above. While a script is installed, the
// value the script set last (0 at first).
int Mouse_Key_State();
void Set_Scripted_Mouse_Key_State(int state);

// The title of a child window's frame; unknown handles and 0 are ignored (the query answers
// an empty text).
void Set_Child_Title(int window, const std::string& title);
std::string Child_Title(int window);

}  // namespace Gui
