// What the kit's own modules share behind the plain-C++ headers: the Qt application, the root
// window, child windows by handle and text conversion. Included only by platform/gui sources.
#pragma once

class QImage;
#include <QSize>
#include <QString>
#include <Qt>

#include "platform/graphics/canvas.hpp"

#include <string>

class QAction;
class QFont;
class QMainWindow;
class QMdiArea;
class QMenuBar;
class QStatusBar;
class QToolBar;
class QWidget;

namespace Gui::Internal {

// Text from the programs: UTF-8 when it is valid UTF-8, else Latin-1 bytes (the files of the
// suite store accented letters as single Latin-1 bytes).
QString To_QString(const std::string& text);
// A Qt picture as the kit's ARGB image.
Graphics::Image Image_From_QImage(const QImage& picture);
std::string To_Std(const QString& text);
// The kit's number of a mouse button: 1 left, 2 right, 3 middle, 0 any other.
int Mouse_Button_Number(Qt::MouseButton button);

// The root window, created on first use (the application must be started).
QMainWindow& Root();
bool Root_Exists();

// Adds a widget as a child window of the root window and returns its handle (1, 2, ...).
// width 0 tiles the child windows over the root's client area.
int Add_Child_Window(QWidget* widget, const std::string& title, int x, int y, int width, int height);
// The child window's widget, or nullptr for an unknown handle (0 is the root window).
QWidget* Child_Widget(int handle);

// Takes a child window's frame away but keeps its widget (taken out of the frame, unshown):
// for widgets that belong to the program, such as a 3D view.
void Release_Child_Window(int handle);

// A child window's frame (what is moved and resized), or nullptr.
QWidget* Child_Frame_Of(int handle);
// A child window's own tool bar above and status bar below its content, made on first use
// when create is set; nullptr for an unknown handle or 0, or when none was made.
QToolBar* Child_Tool_Bar(int handle, bool create = true);
// A child window's own menu bar, above its tool bar, made on first use when create is set.
QMenuBar* Child_Menu_Bar(int handle, bool create = true);
QStatusBar* Child_Status_Bar(int handle, bool create = true);

// The root window's client area: the child windows' area, which is also the root window's own
// graphics surface (kit_windows.cpp).
QMdiArea* Make_Root_Area(QWidget* parent);

// The fixed-pitch font of text panes and listing fields (kit_windows.cpp).
QFont Fixed_Font();

// The action of a menu item or tool-bar button number, or nullptr.
QAction* Find_Action(int number);

// Shows a top-level widget as the mode asks: on screen normally, laid out but kept off the
// screen while a script is installed.
void Show_Widget(QWidget& widget);

// The room a window has on its screen (kit_screen.cpp): the screen's free area less what a
// desktop's frame takes around the window.
QSize Screen_Room(const QWidget* widget);
// The scrolled part of a dialog, holding its form (tabs and controls): as large as the form where
// the screen has room, else cut to the room with scroll bars. Docked, inside the root window,
// it takes the room the root window's other parts leave.
QWidget* Make_Form_Scroll(QWidget* form);
void Set_Form_Docked(QWidget* scroll, bool docked);
// The height the form of a dialog's scrolled part can have without scrolling.
int Form_Room_Height(const QWidget* scroll);
// Measures the form again after its layout changed: scroll bars where it is larger than the room.
void Refit_Form_Scroll(QWidget* scroll);
// Lays out now, as it will be shown, a widget whose size changed and what holds it, up to its
// window (a picture that took an OpenGL surface, the form round it, the dialog): also while the
// dialog is hidden, when Qt lays nothing out by itself.
void Lay_Out_Now(QWidget* widget);
// Makes a window that is shown on the screen no larger than the room and moves it inside the
// screen's free area (windows kept off the screen while a script runs, and the offscreen
// platform's, are left as they are).
void Keep_On_Screen(QWidget& window);

// Frees every loaded dialog (at the program's end, before the root window goes: a dialog shown
// inside the root window is the dialog module's to free).
void Unload_All_Dialogs();

// The widget of the Image control `control` of the loaded dialog `dialog` (what shows its
// picture), or nullptr with the reason in *reason: no such dialog loaded, no such control, or a
// control of another kind. For widgets the kit places over the picture, such as an OpenGL surface.
QWidget* Image_Control_Widget(int dialog, int control, std::string* reason = nullptr);

// The exit code scripted launches answer with.
int Scripted_Launch_Exit_Code();

}  // namespace Gui::Internal
