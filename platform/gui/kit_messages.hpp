// The window kit's message queue and its scripted source.
//
// Window programs read what the user does as messages from one queue: a menu or tool-bar
// command, a dialog button, a mouse event in a graphics window (in graphics units), a redraw
// request, a close request, a changed field or tab of a dialog, a timer tick. Qt's events are
// turned into these messages by the kit; a program never sees a Qt type.
//
// In tests a scripted source stands in for the person: the test queues messages and answers
// in advance, the kit takes them in order wherever it would have waited for the user
// (Get_Message, a modal dialog, a message box, a file dialog), and it records what a person
// would have seen (menu states, pane texts, boxes, launched argument vectors).
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace Gui {

enum class Message_Kind {
    None,           // nothing waiting (Peek_Message only)
    Command,        // menu item or tool-bar button: value = item number
    Button,         // dialog push button: value = control number, dialog = dialog number
    Mouse_Move,     // graphics window: x, y in graphics units
    Mouse_Down,     // value = button (1 left, 2 right, 3 middle)
    Mouse_Up,
    Key,            // value = key code (Latin-1 character or a Key_ constant)
    Expose,         // the window must be redrawn
    Resize,         // new size in pixels in x, y
    Close_Request,  // the user asked to close the window
    Field_Changed,  // dialog control changed: value = control number
    Tab_Changed,    // dialog tab changed: value = tab number
    Timer,          // value = timer number
};

struct Message {
    Message_Kind kind = Message_Kind::None;
    int window = 0;   // 0 root window, else the child window's handle
    int dialog = 0;   // dialog number for Button, Field_Changed, Tab_Changed
    int value = 0;
    double x = 0.0;   // graphics units for mouse messages, pixels for Resize
    double y = 0.0;
};

// Waits for the next message (pumping the event loop); with a script installed, takes the
// next scripted message instead, or a Close_Request of the root window when none is left,
// so that a scripted program always ends.
Message Get_Message();
// The next message if one is waiting, else a message of kind None; never blocks.
Message Peek_Message();
// Adds a message at the end of the queue (the kit's own sources and tests use it).
void Post_Message(const Message& message);

// One answer of the scripted person to a modal dialog, a message box or a file, colour or
// font dialog, taken in order.
struct Scripted_Answer {
    int exit_button = 1;                 // dialog or box button (1 Yes/OK, 2 No, 3 Cancel ...)
    std::vector<std::pair<int, std::string>> fields;  // dialog control number -> value typed
    std::string file;                    // file dialogs: the chosen path; empty = cancelled
    std::string colour;                  // colour dialog: "#rrggbb"; empty = cancelled
    std::string font;                    // font dialog: "family,size"; empty = cancelled
    std::vector<std::string> files;      // dialog of several files: the chosen paths (when
                                         // empty, file stands for one path)
};

// What the kit showed while a script was installed.
struct Script_Record {
    struct Box {
        std::string title, text;
        int buttons = 0, icon = 0, answer = 0;
    };
    std::vector<Box> boxes;                          // message boxes in order
    std::vector<std::vector<std::string>> launches;  // argument vectors of started programs
    std::vector<std::string> help_opened;            // help files or pages asked for
    std::vector<int> dialogs_shown;                  // dialog numbers, in order
    std::vector<std::string> launch_folders;         // working folder of each launch, in the
                                                     // order of launches (empty: the program's own)
    std::vector<std::pair<std::string, std::string>> file_dialogs;  // title and filter of each
                                                                    // file dialog, in order
};

// Installing a script switches the kit to scripted mode: no window is shown on screen
// (widgets still exist and are laid out, so their states and texts can be read back) and no
// outside program is started (launches are recorded and answered with the exit code given).
void Install_Script(std::deque<Message> messages, std::deque<Scripted_Answer> answers = {});
void Remove_Script();
bool Script_Installed();
const Script_Record& Recorded();
// The exit code that scripted launches return (0 unless set).
void Set_Scripted_Launch_Exit_Code(int code);

// Mouse messages (Mouse_Move, Mouse_Down, Mouse_Up) are delivered while their kind is
// enabled, as they are at the start. A disabled kind is dropped where it arises, from the
// windows and from the script alike; other kinds cannot be switched off and are ignored here.
void Set_Message_Kind_Enabled(Message_Kind kind, bool on);
bool Message_Kind_Enabled(Message_Kind kind);

// For the kit's own modules (dialogs, boxes, launcher): the next scripted answer, or nothing
// when the script has none left (the caller then takes its default: the default button, a
// cancelled file dialog); and the record they add to.
std::optional<Scripted_Answer> Take_Scripted_Answer();
Script_Record& Record();

}  // namespace Gui
