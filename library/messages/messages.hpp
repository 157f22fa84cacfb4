// Messages to the user: message boxes, yes/no questions and the information window.
//
// This is the headless flavour of the library's message routines: the same calls as the
// window flavour, with no window kit behind them. A box is recorded (kind, buttons, icon,
// default button, title, text, answer) and shown as text lines on the headless screen unit;
// the information window is a text buffer whose lines also go to the screen unit. Tests read the records; a program run without a
// screen reads its messages on the screen unit. Yes/no boxes take their answer from a list
// of scripted answers, or the default button (Yes) when none is left.
//
// The listing lines written to a caller's unit are those of the window flavour too: one
// blank, then the item, the message text and the routine name taken without trailing blanks.
// A console program installs its own flavour (Console_Flavour below).
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LTMD_Messages {

// The kit's numbers for a message box.
inline constexpr int Buttons_OK = 0;
inline constexpr int Buttons_Yes_No = 3;
inline constexpr int Icon_Stop = 1;
inline constexpr int Icon_Question = 2;
inline constexpr int Icon_Exclamation = 3;
inline constexpr int Icon_Information = 4;
inline constexpr int Exit_Yes = 1;  // also OK
inline constexpr int Exit_No = 2;

inline constexpr std::size_t Title_Length = 80;

enum class Box_Kind { Information, Warning, Error, Question, Alert };

// One message box as it was shown.
struct Message_Box_Record {
    Box_Kind kind = Box_Kind::Information;
    int button_set = Buttons_OK;
    int icon = Icon_Information;
    int default_button = 1;
    std::string title;  // without trailing blanks, at most 80 characters
    std::string text;
    int exit_button = Exit_Yes;
};

// The information window and its editor, as they were opened.
struct Info_Window_Record {
    int height = 0;            // pixels: half the screen height
    int mode = 0;              // the mode of the call that opened it
    bool editor = false;       // an editor was opened (modes 0 and 1)
    bool entry_field = false;  // the one-line entry field along the bottom edge (mode 0)
    std::string text;          // every line added, each followed by CR LF
};

// The module's error pair: set by a fatal error box once it has said that the program stops;
// the caller ends the program. Cleared by Reset_Headless_Messages.
inline constexpr std::size_t Error_Message_Length = 150;
inline thread_local bool Messages_Error = false;
inline thread_local std::string Messages_Error_Message;

// Module state.
inline int Info_Window_Handle = -1;  // -1 while the window is closed
inline bool Info_Window_Open = false;
inline std::string Question_Title;   // title of the last question box, cut at 80
inline std::string Alert_Title;      // title of the last alert box, cut at 80

// Headless flavour: where boxes go and where answers come from.
inline int Headless_Screen_Unit = 6;       // boxes are written here as text; below 1: nowhere
inline int Headless_Screen_Height = 1080;  // pixels
inline std::vector<Message_Box_Record> Recorded_Boxes;
inline std::deque<int> Scripted_Answers;   // exit buttons for the next yes/no boxes, in order
inline Info_Window_Record Info_Window;     // the current or last information window
inline int Last_Exit_Button = 0;

// Information box; three lines to the unit when one is given.
void Show_Info_Box(std::string_view text, std::optional<int> unit = std::nullopt);
// Warning box; three lines to the unit when one is given.
void Show_Warning_Box(std::string_view text, std::optional<int> unit = std::nullopt);
// Error box. With a unit: four lines, the routine line when a routine is named, and with the
// fatal flag true the stop lines, after which the error pair is set: the program must stop,
// which its caller does (the routine returns; it never ends the program itself). Without a
// unit the routine and the fatal flag are unused.
void Show_Error_Box(std::string_view text, std::optional<int> unit = std::nullopt,
                    std::optional<std::string_view> routine = std::nullopt, std::optional<bool> fatal = std::nullopt);
// Yes/no boxes; the answer is then read with Last_Dialog_Exit_Button.
void Show_Question_Box(std::string_view text, std::optional<std::string_view> title = std::nullopt);
void Show_Alert_Box(std::string_view text, std::optional<std::string_view> title = std::nullopt);
// Adds one line at the end of the information window, opening it on first use. The mode
// (0 when absent) is read only when the window is opened: 0 an editor with an entry field,
// 1 an editor without one, any other value no editor (the window stays empty).
void Append_Info_Window_Line(std::string_view text, std::optional<int> mode = std::nullopt);
void Close_Info_Window();

// The console flavour, which a console program installs at its start: its routines write
// lines of text and read answers from standard input instead of showing boxes. While they are
// installed, the five routines below hand every call to them; Show_Warning_Box and
// Close_Info_Window have no console counterpart and keep their behaviour. An error box with
// the fatal flag true sets the error pair after the console routine has returned.
struct Console_Message_Routines {
    void (*Info)(std::string_view text, std::optional<int> unit) = nullptr;
    void (*Error)(std::string_view text, std::optional<int> unit, std::optional<std::string_view> routine,
                  std::optional<bool> fatal) = nullptr;
    void (*Question)(std::string_view text) = nullptr;
    void (*Alert)(std::string_view text) = nullptr;
    void (*Append_Line)(std::string_view text) = nullptr;
};
inline Console_Message_Routines Console_Flavour;
// The window flavour, which a window program installs at its start: its routines show the
// boxes and the information window with the window kit. Each routine that is installed takes
// over the showing part of its call (before the console flavour): the box, or the window and
// its line. What is the same in every flavour stays here: the titles, the listing lines written
// to a caller's unit, the error pair of a fatal error box, the open mark of the information window
// and the exit button of the last box. Routines left empty keep the headless behaviour.
struct Window_Message_Routines {
    // OK boxes: information (icon 4), warning and error (icon 3), title "Information Message",
    // "Warning Message" or "Error Message"; they return when the user has closed the box.
    void (*Info)(std::string_view text) = nullptr;
    void (*Warning)(std::string_view text) = nullptr;
    void (*Error)(std::string_view text) = nullptr;
    // Yes/no boxes (question icon 2, stop icon 1; Yes is the default) with the title cut at 80
    // characters and without trailing blanks; they return the exit button: 1 Yes, 2 No.
    int (*Question)(std::string_view text, std::string_view title) = nullptr;
    int (*Alert)(std::string_view text, std::string_view title) = nullptr;
    // Adds the line (without trailing blanks) at the end of the information window. When
    // opening is true the window is not open yet: it is opened first with the title "Info
    // Window", half the screen height, and the editor the mode chooses (0: read-only text with
    // an entry field along the bottom edge, 1: without it, any other: no editor, the line is
    // dropped); no wrapping, a horizontal scroll bar, fixed-pitch font.
    void (*Append_Line)(std::string_view line, bool opening, int mode) = nullptr;
    // Closes the information window (called only while it is marked open).
    void (*Close_Info_Window)() = nullptr;
};
inline Window_Message_Routines Window_Flavour;

// The first character of the answer read by the console Show_Question_Box (blank: empty).
inline std::string Message_Answer;

// Exit button of the last dialog: 1 for Yes or OK, 2 for No; 0 before any box.
int Last_Dialog_Exit_Button();

// Forgets the recorded boxes, the scripted answers and the window; for tests and for a
// program that starts a new session.
void Reset_Headless_Messages();

}  // namespace LTMD_Messages
