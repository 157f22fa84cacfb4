// The steps of the editor's main routine (Editor_Main, editor_program.hpp) that its message
// loop runs for each message.
#pragma once

#include "platform/gui/kit_messages.hpp"

#include <vector>

namespace Editor {

enum class Main_Action { Go_On, End };

// One message of the root loop: a menu or tool-bar command, a button of the main dialog, a
// redraw or resize of the root window, its close request. End for Exit and the close request
// (after the question about unsaved edits allowed it); after every other message the
// external-change watch runs.
Main_Action Handle_Main_Message(const Gui::Message& message);
// A menu or tool-bar command, then the user tools whose menu number it is.
Main_Action Run_Main_Command(int command);
// A push button of dialog 181: the section dialogs and the help page of the main dialog.
void Run_Section_Button(int button);
// The routine of each menu command and of each button of dialog 181 (the Exit commands, the
// sixteen view entries and the user tools are dispatched beside these rows).
struct Main_Row {
    int number;
    void (*run)();
};
const std::vector<Main_Row>& Main_Command_Rows();
const std::vector<Main_Row>& Main_Button_Rows();
// On a Unix-like system the Browser setting (its words) becomes the browser of the help pages.
void Hand_Browser_To_Help();
// Starts the user tools whose menu number is the command (by argument vector, not waited for).
void Start_User_Tools(int command);

}  // namespace Editor
