// What the window build asks of the window kit, by role. The main window, the sequential
// mode, the screen messages and the live plot call these; the program's start fills them with
// the kit's windows, dialogs and drawing, and tests fill them with recorders. An empty service
// is a window that is not there: its call does nothing (a dialog counts as cancelled).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Refinement_Window {

struct Plot_Picture;

// Kit numbers of the message-box icons the window build uses.
inline constexpr int Box_Icon_Stop = 1;
inline constexpr int Box_Icon_Question = 2;
inline constexpr int Box_Icon_Exclamation = 3;
inline constexpr int Box_Icon_Information = 4;

// What the sequential options dialog gives on OK.
struct Sequential_Options {
    std::string Code;       // the starting control file's code (field 1007)
    std::string Data_Code;  // field 1009
    std::string Extension;  // field 1011
    int First = 0;          // field 1014
    int Last = 0;           // field 1015
    // Save PRF, HKL, MIC/STR/SIZ, DIS and CALC files (check boxes 1017 to 1020 and 1001).
    std::array<bool, 5> Save{};
};

struct Window_Services {
    // One line at the end of the listing pane's text.
    std::function<void(std::string_view line)> Append_Listing_Line;
    // A modal box with an OK button: text, title and icon; returns when the user closed it.
    std::function<void(std::string_view text, std::string_view title, int icon)> Message_Box;
    // A modal box with Yes and No (Yes the default): text, title and icon; 1 for Yes, 2 for No.
    std::function<int(std::string_view text, std::string_view title, int icon)> Yes_No_Box;
    // The open-file dialog: filter (the "Name|*.a;*.b|" form), title and starting name; the
    // chosen path, or nothing when the user did not confirm.
    std::function<std::optional<std::string>(std::string_view filter, std::string_view title,
                                             std::string_view start)>
        Select_Open_File;
    // Starts a program with the argument vector and does not wait; a message when it could
    // not be started, blank when it was.
    std::function<std::string(const std::vector<std::string>& arguments)> Launch;
    // The check mark of a menu item.
    std::function<void(int command, bool checked)> Set_Menu_Check;
    // The sequential options dialog; nothing on Cancel. Its Browse button uses
    // Select_Open_File and Browse_Code_From_Path (window_sequential.hpp).
    std::function<std::optional<Sequential_Options>()> Show_Sequential_Options;
    // The plot pane: cleared, or shown the picture (drawn to the pane's present size, kept
    // for repainting when the pane is exposed).
    std::function<void()> Clear_Plot_Pane;
    std::function<void(const Plot_Picture& picture)> Draw_Plot;
};


}  // namespace Refinement_Window
