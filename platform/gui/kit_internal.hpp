// What the kit's own modules share behind the plain-C++ headers: the Qt application, the root
// window, child windows by handle and text conversion. Included only by platform/gui sources.
#pragma once

#include <QString>

#include <string>

class QAction;
class QMainWindow;
class QWidget;

namespace Gui::Internal {

// Text from the programs: UTF-8 when it is valid UTF-8, else Latin-1 bytes (the files of the
// suite store accented letters as single Latin-1 bytes).
QString To_QString(const std::string& text);
std::string To_Std(const QString& text);

// The root window, created on first use (the application must be started).
QMainWindow& Root();
bool Root_Exists();

// Adds a widget as a child window of the root window and returns its handle (1, 2, ...).
// width 0 tiles the child windows over the root's client area.
int Add_Child_Window(QWidget* widget, const std::string& title, int x, int y, int width, int height);
// The child window's widget, or nullptr for an unknown handle (0 is the root window).
QWidget* Child_Widget(int handle);

// The action of a menu item or tool-bar button number, or nullptr.
QAction* Find_Action(int number);

// Shows a top-level widget as the mode asks: on screen normally, laid out but kept off the
// screen while a script is installed.
void Show_Widget(QWidget& widget);

// The exit code scripted launches answer with.
int Scripted_Launch_Exit_Code();

}  // namespace Gui::Internal
