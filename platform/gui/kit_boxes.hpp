// The window kit's message boxes and its file, colour and font dialogs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Gui {

enum class Box_Buttons { Ok = 1, Yes_No = 2, Yes_No_Cancel = 3 };
enum class Box_Icon { None = 0, Information = 1, Exclamation = 2, Question = 3, Stop = 4 };

// Shows a modal message box and returns the button that ended it: 1 for OK or Yes, 2 for No,
// 3 for Cancel. default_button (1, 2 or 3) is the one Return presses; closing the box answers
// Cancel, or No where there is no Cancel, or OK. While a script is installed the box is
// recorded and answered from the next scripted answer (its exit button; the default button
// when none is left or the answer names a button the box does not have).
int Message_Box(const std::string& title, const std::string& text, Box_Buttons buttons = Box_Buttons::Ok,
                Box_Icon icon = Box_Icon::Information, int default_button = 1);

// The boxes the window programs show for the library's messages: OK boxes titled "Information
// Message", "Warning Message" and "Error Message", and Yes/No boxes (Yes the default) with the
// question or the stop icon that return 1 for Yes and 2 for No (a closed box is No).
void Information_Box(std::string_view text);
void Warning_Box(std::string_view text);
void Error_Box(std::string_view text);
int Question_Box(std::string_view text, std::string_view title);
int Alert_Box(std::string_view text, std::string_view title);

// Puts the five boxes above into a table of message routines with the members Info, Warning,
// Error, Question and Alert: the library's window flavour, which a window program fills at its
// start.
template <class Routines>
void Use_Kit_Boxes(Routines& routines)
{
    routines.Info = Information_Box;
    routines.Warning = Warning_Box;
    routines.Error = Error_Box;
    routines.Question = Question_Box;
    routines.Alert = Alert_Box;
}

// Filter texts as "Text files|*.a;*.b|All|*.*|" (description and patterns alternate) turned
// into Qt's "Text files (*.a *.b);;All (*)". "*.*" stands for every file.
std::string Qt_File_Filter(const std::string& filter);

// File dialogs: the chosen path, or an empty text when cancelled. While a script is
// installed the answer's file is taken (empty: cancelled) and the title and filter recorded. The save dialog adds
// default_extension ("rcf", no dot) to a name typed without one.
std::string Open_File_Dialog(const std::string& title, const std::string& filter,
                             const std::string& start_path = {});
std::string Save_File_Dialog(const std::string& title, const std::string& filter,
                             const std::string& start_path = {}, const std::string& default_extension = {});

// A dialog that chooses several files to open: their paths in the order chosen, none when
// cancelled. Scripted: the answer's files, or its one file when it names no list.
std::vector<std::string> Open_Files_Dialog(const std::string& title, const std::string& filter,
                                           const std::string& start_path = {});
// A dialog that chooses a folder: its path, or an empty text when cancelled. Scripted: the
// answer's file (empty: cancelled).
std::string Select_Folder_Dialog(const std::string& title, const std::string& start_folder = {});

// Colour dialog: "#rrggbb", or empty when cancelled. Font dialog: "family,size" (points), or
// empty when cancelled. Scripted: the answer's colour or font.
std::string Choose_Colour(const std::string& initial = "#000000");
std::string Choose_Font(const std::string& initial = {});

}  // namespace Gui
