// The buttons and keys held during a mouse message, and child-window titles.
#include "platform/gui/kit_mouse_keys.hpp"

#include <QGuiApplication>
#include <QWidget>

#include "platform/gui/kit_internal.hpp"
#include "platform/gui/kit_messages.hpp"

namespace Gui {

namespace {
// Reports the held modifier keys and mouse buttons as one sum of bits, and reads or sets the title
// on a child window's frame. The bits come from Qt's own state, except while a script is installed
// or before an application exists; then the stored number is answered as it was set.
int Scripted_State = 0;
}

int Mouse_Key_State()
{
    if (Script_Installed() || QGuiApplication::instance() == nullptr)
        return Scripted_State;
    int state = 0;
    const Qt::KeyboardModifiers keys = QGuiApplication::keyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    // Each bit is added at most once, so the sum equals a bitwise or: Ctrl with the left button
    // gives 1 + 4 = 5.
    if (keys & Qt::ControlModifier) state += Key_State_Ctrl;
    if (keys & Qt::ShiftModifier) state += Key_State_Shift;
    if (buttons & Qt::LeftButton) state += Key_State_Left;
    if (buttons & Qt::MiddleButton) state += Key_State_Middle;
    if (buttons & Qt::RightButton) state += Key_State_Right;
    return state;
}

void Set_Scripted_Mouse_Key_State(int state) { Scripted_State = state; }

void Set_Child_Title(int window, const std::string& title)
{
    if (window <= 0) return;
    if (QWidget* frame = Internal::Child_Frame_Of(window))
        frame->setWindowTitle(Internal::To_QString(title));
}

std::string Child_Title(int window)
{
    if (window <= 0) return {};
    QWidget* frame = Internal::Child_Frame_Of(window);
    return frame != nullptr ? Internal::To_Std(frame->windowTitle()) : std::string{};
}

}  // namespace Gui
