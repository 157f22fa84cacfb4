// The root window's command table: each menu and tool-bar command runs its operation and then
// reports and redraws as its row says.
#include "plotter/shell/command_table.hpp"

#include "plotter/detector/detector_mode.hpp"
#include "plotter/dialogs/profile_dialogs.hpp"
#include "plotter/generic/generic_graphics.hpp"
#include "plotter/graphics/grid_views.hpp"
#include "plotter/graphics/view_export.hpp"
#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/plot_modes.hpp"
#include "plotter/graphics/profile_store.hpp"
#include "plotter/io/open_prf.hpp"
#include "plotter/io/pattern_files.hpp"
#include "plotter/preferences/preferences_dialog.hpp"
#include "plotter/quickview/quickview.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/main_window_preferences.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "plotter/config/setting_lines.hpp"
#include "plotter/shell/outside_programs.hpp"
#include "plotter/shell/root_window.hpp"
#include "plotter/shell/view_commands.hpp"
#include "plotter/treatment/treatments.hpp"
#include "plotter/xspace/xspace.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

namespace Plotter {

using LTMD_Text_Utilities::Trim_Right;
namespace {

// A failed operation's report, then the remake or redraw of its row on success only.
void Remake_Or_Report(bool status, const std::string& message) {
    // A true status means failure or cancel, and both leave the plot as it stands. Standard_Report
    // drops "Cancelled", so a cancelled dialog ends here without a box, while any other message is
    // shown.
    if (status)
        Standard_Report(status, message);
    else
        Plot_ReMake();
}
// Same branches as Remake_Or_Report, but success ends in Draw_Current_Plot instead of Plot_ReMake.
// The row in the command switch decides which of the two a command gets.
void Redraw_Or_Report(bool status, const std::string& message) {
    if (status)
        Standard_Report(status, message);
    else
        Draw_Current_Plot();
}

// The file dialogs of 40016 and 40157: the chosen file, blank when cancelled.
std::string Choose_File(const std::string& filter, const std::string& title) {
    return Gui::Open_File_Dialog(title, filter);
}

// The smoothing dialogs hand back no status, so this tail runs whatever their outcome. The multi
// mode is set before the draw, and only with two or more profiles loaded; with none or one the
// mode is left alone.
void Smoothing_Tail() {
    if (Shared_State().nperfiles > 1) Set_Mode_Multi();
    Draw_Current_Plot();
}

// True means that the command has a row here, not that its operation succeeded: a cancelled file
// dialog still gives true. False lets Run_Root_Command try the next group.
bool Run_File_Command(int command) {
    switch (command) {
        case 40014: Open_Data_Files(""); Plot_ReMake(); return true;
        case 40016: {
            const std::string file = Choose_File("Input PRF File (*.prf)|*.prf|", "Select PRF files to open");
            // A blank name is a cancelled dialog. Only the opening is skipped then; the remake
            // below runs in either case.
            if (!file.empty()) Open_Prf_File(file);
            Plot_ReMake();
            return true;
        }
        case 40015: Load_Buffer_File(""); Plot_ReMake(); return true;
        case 40157: {
            const std::string file = Choose_File("Input RawData File (*.q01,*.q04,*.q01o)|*.q01;*.q04|",
                                                 "Select RawData file to open");
            if (!file.empty()) Open_Raw_Multidetector_File(file);
            Plot_ReMake();
            return true;
        }
        // The three numor rows call Set_Up_Numor_Directory first, so that the default folder is in
        // place before the operation starts. Repeating the call costs nothing, since it returns at
        // once when the folder has been set.
        case 40212: Set_Up_Numor_Directory(); Open_Numor_Files(); Plot_ReMake(); return true;
        case 40211: Set_Up_Numor_Directory(); Load_Instrument_Numors(); Plot_ReMake(); return true;
        case 40210: Set_Up_Numor_Directory(); View_Numor_Headers(); return true;
        case 40208: Save_Dat_File(); return true;
        case 40209: Save_Xys_File(); return true;
        case 40009: Save_Buffer_File(); return true;
        case 40044: Export_Plot_Graphics(); return true;
        case Quick_View_Command:
            // The menu entry is disabled before the window opens, and nothing in this function
            // enables it again. QuickView_Open is set only after Open_QuickView_Window has
            // returned.
            Gui::Set_Menu_Enabled(Quick_View_Command, false);
            Open_QuickView_Window();
            Shared_State().QuickView_Open = true;
            return true;
        case 40169: Enter_2D_Detector_Mode(); Shared_State().Detector_Mode_Flag = true; return true;
        case 40179: Generic_Graphics_Mode(); Plot_ReMake(); return true;
        case 40122: Export_View_PostScript(); return true;
        // The profiles go first, then the window state, and the title screen is drawn last, over
        // the state that has already been reset.
        case 40019: Clear_All_Profiles(); Reset_Main_Window_State(); Draw_Title_Screen(); return true;
        case Exit_Command: Exit_Sequence(); return true;
        default: break;
    }
    // The recent-file commands are not consecutive numbers, so they are looked up in
    // Recent_File_Commands, and the index found selects the file. Command 40067 stands at index 1
    // and opens Recent_Files[1], the second entry of the menu.
    for (int n = 0; n < Recent_File_Count; ++n) {
        if (command != Recent_File_Commands[static_cast<std::size_t>(n)]) continue;
        Open_File_By_Extension(Shared_State().Recent_Files[static_cast<std::size_t>(n)]);
        Plot_ReMake();
        return true;
    }
    return false;
}

// Rows that pass status and message go through Remake_Or_Report and touch the plot only on
// success. The others have no status to test and always remake or redraw. Status starts false,
// which counts as success.
bool Run_Profiles_Command(int command) {
    bool status = false;
    std::string message;
    switch (command) {
        case 40141: Shift_Profiles_Dialog(status, message); Remake_Or_Report(status, message); return true;
        case 40026: Normalize_Profiles_Dialog(status, message); Remake_Or_Report(status, message); return true;
        // The result of Copy_First_Profile is not used: the remake runs whether or not a copy was
        // added, and a full store has already been reported by then.
        case Copy_Profile_Command: Copy_First_Profile(); Plot_ReMake(); return true;
        case 40023: ShowProfile_Config(); Draw_Current_Plot(); return true;
        case 40025: Sort_Profiles_Dialog(); Draw_Current_Plot(); return true;
        case 40037: Delete_Profiles_Dialog(); Plot_ReMake(); return true;
        default: return false;
    }
}

bool Run_Options_Command(int command) {
    switch (command) {
        case 40151: {
            bool status = false;
            std::string message;
            Add_Excluded_Region(0.0f, 0.0f, status, message);
            // Success has two endings here. With Ignore_Side_Excluded on, the new region leads to
            // a full Plot_ReMake; with it off, Draw_Current_Plot is enough. A failure only
            // reports.
            if (status)
                Standard_Report(status, message);
            else if (Shared_State().Plot_Preferences.Prf_Preferences.Ignore_Side_Excluded)
                Plot_ReMake();
            else
                Draw_Current_Plot();
            return true;
        }
        case 40034: Delete_Excluded_Regions(); Plot_ReMake(); return true;
        case 40158: Play_Profiles_Dialog(); Draw_Current_Plot(); return true;
        case 40033: Preferences_Dialog(); return true;
        default: return false;
    }
}

// The two grid dialogs receive status but it is not examined afterwards, and no redraw follows
// them here. The five conversions leave reporting and remaking to Change_Xspace_Command.
bool Run_Xspace_Command(int command) {
    int status = -1;
    switch (command) {
        case Menu_Xspace_2theta:
        case Menu_Xspace_Tof:
        case Menu_Xspace_D:
        case Menu_Xspace_Q:
        case Menu_Xspace_S: Change_Xspace_Command(command); return true;
        case Menu_Change_Wavelength: Profile_Wavelengths_Grid_Dialog(status); return true;
        case Menu_Change_Dtt: Profile_Dtt_Grid_Dialog(status); return true;
        default: return false;
    }
}

bool Run_Calculations_Command(int command) {
    bool status = false;
    std::string message;
    switch (command) {
        // Summation and average share one routine, told apart by its first argument: 0 here, 1 in
        // the row of 40123. A sum remakes the plot on success only.
        case 40100: Sum_Or_Average_Profiles(0, status, message); Remake_Or_Report(status, message); return true;
        case 40101: Difference_Of_Profiles(status, message); Remake_Or_Report(status, message); return true;
        case 40162: Multiply_Profiles_Dialog(status, message); Redraw_Or_Report(status, message); return true;
        case 40123:
            // Unlike the sum, the average redraws after a failure too: Standard_Report returns at
            // once on a false status, and Draw_Current_Plot follows in both cases.
            Sum_Or_Average_Profiles(1, status, message);
            Standard_Report(status, message);
            Draw_Current_Plot();
            return true;
        case 40163: Efficiency_Correction(status, message); Redraw_Or_Report(status, message); return true;
        case 40020: Smooth_Fourier_Dialog(); Smoothing_Tail(); return true;
        case 40090: Smooth_Polynomial_Dialog(); Smoothing_Tail(); return true;
        // The saving rows leave the plot alone. Standard_Report is called without a test because
        // it does nothing when the status is false, so a successful save passes silently.
        case 40010: Save_Peaks_File("FreeFormat", status, message); Standard_Report(status, message); return true;
        case 40002: Save_Background_Points_File(status, message); Standard_Report(status, message); return true;
        default: return false;
    }
}

}  // namespace

// Membership in the list alone decides the route, so a view command added to a menu must also be
// added to View_Command_Identifiers, or it falls through to the switches.
bool Is_View_Command(int command) {
    return std::find(View_Command_Identifiers.begin(), View_Command_Identifiers.end(), command) !=
           View_Command_Identifiers.end();
}

bool Is_Program_Command(int command) {
    return std::find(Program_Command_Identifiers.begin(), Program_Command_Identifiers.end(), command) !=
           Program_Command_Identifiers.end();
}

// The lists are consulted before the switches, so a number present in both would never reach its
// switch row. Both range limits are themselves commands: 40002 saves the background and 40222
// opens the spectral line settings. A command numbered outside them is refused here until the
// limits are moved.
bool Run_Root_Command(int command) {
    if (command < First_Root_Command || command > Last_Root_Command) return false;
    if (Is_View_Command(command)) {
        Run_View_Command(command);
        return true;
    }
    if (Is_Program_Command(command)) {
        Run_Program_Command(command);
        return true;
    }
    // The groups are tried from left to right and the first one that returns true ends the search,
    // so one command never runs in two groups.
    if (Run_File_Command(command) || Run_Profiles_Command(command) || Run_Options_Command(command) ||
        Run_Xspace_Command(command) || Run_Calculations_Command(command))
        return true;
    switch (command) {
        case 40018: Show_About_Dialog(); return true;
        // The same routine as 40179 in Run_File_Command, but called with true and without a
        // Plot_ReMake after it.
        case 40155: Generic_Graphics_Mode(true); return true;
        default: return false;
    }
}

bool Copy_First_Profile() {
    // A copy of an empty position would add a profile without points.
    if (Shared_State().nperfiles < 1) return false;
    std::string message;
    // The result is a position counted from 1, with 0 for a refusal explained in message. Position
    // 4, for example, is element 3 of both tables, hence the subtraction below.
    const int position = Append_Profile_Copy(Shared_State().Profile_Data[0], Shared_State().Profile_Files[0], message);
    if (position == 0) {
        LTMD_Messages::Show_Error_Box(message);
        return false;
    }
    Diffraction_Pattern& copy = Shared_State().Profile_Data[static_cast<std::size_t>(position - 1)];
    Profile_File_Record& file = Shared_State().Profile_Files[static_cast<std::size_t>(position - 1)];
    // The title is built from the file name of profile 1, not from its title: "run7.dat" followed
    // by blanks gives "Copy of run7.dat". The cut to Title_Length comes last, so the prefix counts
    // towards the limit.
    copy.Title = ("Copy of " + std::string(Trim_Right(Shared_State().Profile_Files[0].File_Name))).substr(0, LTMD_Diffraction_Patterns::Title_Length);
    // Name and kind are overwritten after the append, so the copy does not pass for the file it
    // came from. The other fields stay as Append_Profile_Copy left them.
    file.File_Name = "<copy>";
    file.Kind = "COPY";
    return true;
}

void Set_Up_Numor_Directory() {
    // Once the flag is set the folder is left alone, so a folder put there later is not replaced
    // by the current one.
    if (Shared_State().Numor_Directory_Set) return;
    std::error_code error;
    // With the error_code argument a failure yields an empty path instead of an exception. The
    // separator added below is then the whole folder.
    Shared_State().Numor_Directory = std::string(Trim_Right(std::filesystem::current_path(error).string()));
    // Only the first character of Path_Separator counts, and "/" stands in when it is empty, so
    // separator.front() below has a character to read.
    const std::string separator = Shared_State().Path_Separator.empty() ? std::string("/") : Shared_State().Path_Separator.substr(0, 1);
    // The empty test must come first, because back() on an empty string is undefined. A folder
    // that already ends with the separator, such as "/", gets no second one.
    if (Shared_State().Numor_Directory.empty() || Shared_State().Numor_Directory.back() != separator.front()) Shared_State().Numor_Directory += separator;
    Shared_State().Numor_Directory = Shared_State().Numor_Directory.substr(0, Folder_Width);
    Shared_State().Numor_Directory_Set = true;
}

void Change_Xspace_Command(int command) {
    // The targets are spelled exactly as in Xspace_Names. A command outside the five returns
    // before anything is converted or drawn.
    std::string target;
    switch (command) {
        case Menu_Xspace_2theta: target = "2theta"; break;
        case Menu_Xspace_Tof: target = "TOF"; break;
        case Menu_Xspace_D: target = "d-space"; break;
        case Menu_Xspace_Q: target = "q-space"; break;
        case Menu_Xspace_S: target = "s-space"; break;
        default: return;
    }
    // Only the two conversions out of d refuse a mixed set: from d-space on the driver decides.
    if ((command == Menu_Xspace_2theta || command == Menu_Xspace_Tof) && Shared_State().Mixed_Scattering_Variables) {
        // This refusal leaves before the conversion, so neither the profiles nor the plot change.
        LTMD_Messages::Show_Error_Box(Mixed_Variables_Message);
        return;
    }
    int status = -1;
    std::string message;
    Convert_Profiles_Xspace(target, status, message);
    // An odd status is reported, "Cancelled" included. The test is "!= 0" because -1 % 2 is -1 in
    // C++, so the start value -1 also counts as odd. A status of 2 shows no box but is still a
    // refusal for the test below.
    Plain_Report(status % 2 != 0, message);
    // A refused conversion changed nothing: a grid view or a calculation tool stays as shown,
    // since the remake would leave it for the 2-D plot.
    const std::string_view mode = Trim_Right(Shared_State().Plot_Mode);
    // Success always goes on to the remake. After a refusal only the modes "none", "single" and
    // "multi" do: status 1 in "multi" remakes, while status 1 in any other mode returns here.
    if (status != 0 && mode != "none" && mode != "single" && mode != "multi") return;
    Plot_ReMake();
}

std::string About_Version_Line() {
    std::string line = Shared_State().Program_Version.substr(0, Program_Text_Short_Width);
    // Padding to 30 characters puts the date at a fixed column: a version of 3 characters is
    // followed by 27 blanks, and the date starts at character 31. The final trim removes the
    // padding again when the date is blank.
    line.resize(Program_Text_Short_Width, ' ');
    return std::string(Trim_Right(line + Shared_State().Program_Date.substr(0, Program_Text_Short_Width)));
}

bool Fill_About_Dialog() {
    // Registering on each call is harmless, since Register_About_Dialog returns early once the
    // dialog is known. It has to precede Load_Dialog, which finds the dialog by its number. The
    // texts and the picture are put only after a successful load.
    Register_About_Dialog();
    if (!Gui::Load_Dialog(About_Dialog_Number)) return false;
    Gui::Put_Text(About_Dialog_Number, About_Name_Text, std::string(Trim_Right(Shared_State().Program_Name)));
    Gui::Put_Text(About_Dialog_Number, About_Version_Text, About_Version_Line());
    // The program's icon: the start screen's colours in a small square.
    const Graphics::Image icon =
        Graphics::Make_Image(32, 32, To_Graphics_Colour(Shared_State().Main_Window_Preferences.Title_Screen_Background));
    Gui::Put_Image(About_Dialog_Number, About_Picture, icon);
    return true;
}

void Show_About_Dialog() {
    // A failed load returns before the unload, so only a dialog that was loaded is unloaded. Since
    // each showing loads and fills the dialog anew, the texts follow the current state.
    if (!Fill_About_Dialog()) return;
    Gui::Show_Modal(About_Dialog_Number);
    Gui::Unload_Dialog(About_Dialog_Number);
}

}  // namespace Plotter
