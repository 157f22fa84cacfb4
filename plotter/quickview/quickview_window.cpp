// The quick-view window: a child window that reads every refinement profile file of a folder,
// shows one at a time, steps to the previous or next one, zooms with a left-button drag (a
// right click returns to the whole file) and sends the file shown into the main window.
#include "plotter/quickview/quickview.hpp"
#include "plotter/quickview/quickview_internal.hpp"
#include "plotter/quickview/quickview_part.hpp"

#include "plotter/graphics/main_plot.hpp"
#include "plotter/graphics/profile_store.hpp"
#include "plotter/io/prf_reader.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/shared/xspace_state.hpp"
#include "plotter/xspace/xspace.hpp"

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace Plotter {
namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

constexpr const char* Window_Title = "Quick View PRF Window";
// Counted in bytes. It bounds the list of refused files as well as the question and list texts
// given to message boxes; longer text loses its end through Cut.
constexpr std::size_t Text_Width = 250;
constexpr int Reader_Message_Width = 250;
// The zoom rectangle's colour (yellow, as the kit's pixels hold it).
constexpr std::uint32_t Band_Yellow = 0xFFFFFF00u;
// A zoom narrower than this in x (in the file's own x unit) draws the same view again.
constexpr float Smallest_Zoom_Width = 0.02f;
// The main window's status-bar parts of the cursor read-out (parts 3 and 4, 0-based here).
constexpr int Readout_X_Part = 2;
constexpr int Readout_Y_Part = 3;

// Shortens and never pads: a text already within the width comes back unchanged, so callers can
// pass strings of unknown length.
std::string Cut(std::string text, std::size_t width) {
    if (text.size() > width) text.resize(width);
    return text;
}

// A number written with the "(I2)" edit descriptor: right-aligned in two characters, "**"
// when it does not fit.
std::string I2(int value) {
    // The range test keeps the result at exactly two characters: -10 and 100 would need three.
    // I2(7) gives " 7", I2(42) gives "42" and I2(100) gives "**".
    if (value < -9 || value > 99) return "**";
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%2d", value);
    return buffer;
}

std::string Fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%12.*f", decimals, value);
    return std::string(Trim_Blanks(buffer));
}

void Set_Tool(int command, bool enabled) { Gui::Set_Child_Tool_Enabled(Shared_State().QuickView_Window, command, enabled); }

// The file lists hold bare names, so the folder is joined on again at each read. Trailing blanks
// of the folder and outer blanks of the name are dropped; blanks inside either one stay.
std::string File_Path(const std::string& name) {
    return std::string(Trim_Right(Shared_State().QuickView_Directory)) + Shared_State().Path_Separator + std::string(Trim_Blanks(name));
}

// The names of the folder's "*.prf" files, ascending without regard to case, at most 50.
std::vector<std::string> List_Prf_Files(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // The error_code forms of the iterator are used so that a folder that can't be opened or read
    // on doesn't throw. The loop then ends with the names found so far, possibly none, and the
    // caller treats an empty list as a folder without profile files.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // A separate error code keeps a failure to query one entry from ending the whole scan:
        // that entry is skipped and the loop goes on.
        std::error_code kind_error;
        if (!it->is_regular_file(kind_error)) continue;
        const std::string name = it->path().filename().string();
        // The size test needs at least one character before the suffix, so a file named just
        // ".prf" is not listed. The suffix is compared in lower case as written.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".prf") == 0) names.push_back(name);
    }
    // Directory iteration gives no defined order, hence the sort. Names that differ in case alone,
    // such as "A.prf" and "a.prf", fall back to a plain comparison, which keeps the order the same
    // from run to run.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = LTMD_Text_Utilities::Lower_Case_Copy(a), lb = LTMD_Text_Utilities::Lower_Case_Copy(b);
        return la != lb ? la < lb : a < b;
    });
    // The cut must follow the sort: the names kept are then the first in sorted order, not
    // whichever ones the directory happened to return first.
    if (names.size() > static_cast<std::size_t>(QuickView_Max_Listing)) names.resize(QuickView_Max_Listing);
    return names;
}

void Register_Progress_Dialog() {
    // The dialog table is registered once and reused, since this is called again for each folder
    // that has files to read.
    if (Gui::Dialog_Registered(QuickView_Progress_Dialog)) return;
    Gui::Dialog_Table table;
    table.number = QuickView_Progress_Dialog;
    table.title = "Analizing directory for PRF files";
    Gui::Control bar;
    bar.number = QuickView_Progress_Bar;
    bar.kind = Gui::Control_Kind::Progress;
    // A provisional range: Choose_And_Read_Folder sets it to run from 1 to the number of listed
    // files before the dialog is shown.
    bar.minimum = 0;
    bar.maximum = 1;
    table.controls.push_back(bar);
    table.default_button = 0;
    Gui::Register_Dialog(table);
}

// A record shown in the window holds points; an emptied one (a file that could no longer be
// read) is neither drawn nor sent.
bool Record_Shown() { return Shared_State().QuickView_File_Count > 0 && Shared_State().QuickView_Profile.Point_Count > 0; }

// Reads the file at QuickView_Current into the two records and shows it with the counter text.
void Read_And_Show(const std::string& counter) {
    // QuickView_Current counts from 1, hence the subtraction. It must lie between 1 and
    // QuickView_File_Count on entry: Choose_And_Read_Folder starts it at 1 and Step keeps it
    // within those limits.
    const std::string path = File_Path(Shared_State().QuickView_Files[static_cast<std::size_t>(Shared_State().QuickView_Current - 1)]);
    bool error = true;
    std::string message;
    Read_Prf_File(path, Shared_State().QuickView_Profile, Shared_State().QuickView_Profile_File, error, message, Reader_Message_Width);
    Gui::Set_Child_Status_Text(Shared_State().QuickView_Window, 1, counter);
    if (error) {
        // The file changed or went away since the folder was read: say so and show no plot.
        Shared_State().QuickView_Profile = Diffraction_Pattern{};
        // Both records are emptied together so that no part of the refused file stays behind. The
        // file keeps its place in QuickView_Files and in the count, so the user can still step
        // past it.
        Shared_State().QuickView_Profile_File = Profile_File_Record{};
        Gui::Set_Child_Status_Text(Shared_State().QuickView_Window, 0, path);
        Set_Tool(QuickView_Send_To_Main, false);
        LTMD_Messages::Show_Error_Box(std::string(Trim_Right(message)));
        Draw_QuickView_Prompt();
        return;
    }
    // Enabled again on each successful read, because an earlier file that failed may have left the
    // tool disabled.
    Set_Tool(QuickView_Send_To_Main, true);
    Gui::Set_Child_Status_Text(Shared_State().QuickView_Window, 0,
                               std::string(Trim_Right(Shared_State().QuickView_Profile_File.Directory)) + Shared_State().Path_Separator +
                                   std::string(Trim_Right(Shared_State().QuickView_Profile_File.File_Name)));
    const float xlo = Shared_State().QuickView_Profile.X_Min, xhi = Shared_State().QuickView_Profile.X_Max;
    const float ylo = Shared_State().QuickView_Profile.Y_Min, yhi = Shared_State().QuickView_Profile.Y_Max;
    // The intensity range is taken in double precision: that of a file holding -2e38 and 2e38
    // is beyond single precision, and the view's lower limit is held to the single range.
    const double lowest = static_cast<double>(ylo) - 0.2 * (static_cast<double>(yhi) - ylo);
    const double single = static_cast<double>(std::numeric_limits<float>::max());
    Shared_State().QuickView_Full_View = {xlo, xhi, static_cast<float>(std::max(lowest, -single)), yhi};
    // The full view is kept apart from the current one: zooming changes QuickView_View alone, and
    // a right click copies QuickView_Full_View back into it.
    Shared_State().QuickView_View = Shared_State().QuickView_Full_View;
    Draw_QuickView_Plot(Shared_State().QuickView_Full_View.X_Min, Shared_State().QuickView_Full_View.X_Max, Shared_State().QuickView_Full_View.Y_Min,
                        Shared_State().QuickView_Full_View.Y_Max);
}

// Works with two lists. QuickView_Listing takes all names found in the folder; QuickView_Files
// takes those the reader accepts, and stepping moves through the latter. If b.prf is refused among
// a.prf, b.prf and c.prf, the listing has 3 names, the files are a.prf and c.prf, and the counter
// starts at 1 of 2.
void Choose_And_Read_Folder() {
    Shared_State().QuickView_Directory.clear();
    const std::string folder = Gui::Select_Folder_Dialog("Select Directory to Search");
    if (folder.empty()) return;
    // The folder is kept whole: a cut path would name another folder.
    Shared_State().QuickView_Directory = folder;
    // Reset before the folder is listed, so that the early return for an empty listing leaves a
    // count of 0. Step, Record_Shown and the mouse handlers test that count and then do nothing
    // with files of the previous folder.
    Shared_State().QuickView_File_Count = 0;
    Shared_State().QuickView_Files.clear();
    Shared_State().Unreadable_Files_Text.clear();

    Shared_State().QuickView_Listing = List_Prf_Files(folder);
    if (Shared_State().QuickView_Listing.empty()) {
        LTMD_Messages::Show_Error_Box("No PRF file in the selected directory ");
        Set_Tool(QuickView_Previous_File, false);
        Set_Tool(QuickView_Next_File, false);
        Set_Tool(QuickView_Send_To_Main, false);
        Draw_QuickView_Prompt();
        return;
    }

    Register_Progress_Dialog();
    Gui::Load_Dialog(QuickView_Progress_Dialog);
    Gui::Set_Range(QuickView_Progress_Dialog, QuickView_Progress_Bar, 1, static_cast<double>(Shared_State().QuickView_Listing.size()));
    Gui::Show_Modeless(QuickView_Progress_Dialog);
    bool error = true;
    std::string message;
    for (std::size_t i = 0; i < Shared_State().QuickView_Listing.size(); ++i) {
        Gui::Put_Integer(QuickView_Progress_Dialog, QuickView_Progress_Bar, static_cast<long long>(i + 1));
        // The loop keeps control until all files are read, so paint events are handled here to let
        // the progress bar be redrawn meanwhile.
        Gui::Process_Paint_Events();
        const std::string& name = Shared_State().QuickView_Listing[i];
        // This pass finds out which files can be read. The two shared records serve as scratch
        // space and are overwritten at each turn, which is why Read_And_Show reads the first
        // accepted file again afterwards.
        Read_Prf_File(File_Path(name), Shared_State().QuickView_Profile, Shared_State().QuickView_Profile_File, error, message, Reader_Message_Width);
        if (error) {
            // Names are joined with a carriage return in front of each. Once the text reaches 250
            // characters its end is cut, so with many refused files the later names are missing
            // from the message, though they still count as refused.
            Shared_State().Unreadable_Files_Text = Cut(std::string(Trim_Right(Shared_State().Unreadable_Files_Text)) + '\r' +
                                            std::string(Trim_Blanks(name)),
                                        Text_Width);
        } else {
            ++Shared_State().QuickView_File_Count;
            Shared_State().QuickView_Files.push_back(name);
        }
    }
    Gui::Unload_Dialog(QuickView_Progress_Dialog);
    QuickView_Detail::Put_Bitmap();

    // The two counts differ exactly when at least one file was refused. The heading takes 21 of
    // the 250 characters, so at most 229 characters of the list are shown.
    if (Shared_State().QuickView_File_Count < static_cast<int>(Shared_State().QuickView_Listing.size()))
        Gui::Message_Box("Attention", Cut("Unkown format files:\r" + Shared_State().Unreadable_Files_Text, Text_Width),
                         Kit_Box_Buttons(Box_Ok), Kit_Box_Icon(Icon_Information), 1);

    const std::string count_text = I2(Shared_State().QuickView_File_Count);
    if (Shared_State().QuickView_File_Count == 0) {
        Set_Tool(QuickView_Previous_File, false);
        Set_Tool(QuickView_Next_File, false);
        // The records now hold the last refused file: there is nothing to send or draw.
        Set_Tool(QuickView_Send_To_Main, false);
        Shared_State().QuickView_Profile = Diffraction_Pattern{};
        Shared_State().QuickView_Profile_File = Profile_File_Record{};
        LTMD_Messages::Show_Error_Box("No valid PRF file in the selected directory");
        Draw_QuickView_Prompt();
        return;
    }
    Shared_State().QuickView_Current = 1;
    Set_Tool(QuickView_Previous_File, false);
    Set_Tool(QuickView_Next_File, Shared_State().QuickView_File_Count > 1);
    Set_Tool(QuickView_Send_To_Main, true);
    // Comes after the tools are set, because Read_And_Show has the last word on the send tool: it
    // disables it again if the file can no longer be read.
    Read_And_Show("( 1 / " + std::string(Trim_Right(count_text)) + " )");

    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move, true);
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Down, true);
    // Button releases stay switched off until Mouse_Down starts a drag, and Mouse_Up switches them
    // off again.
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, false);
}

// Moves one file forward for a positive direction and one back otherwise, without wrapping round.
// A move makes the opposite tool usable, since the file just left lies that way, and disables its
// own tool on reaching the end: from 2 of 3, a step forward shows 3 and turns the next-file tool
// off. The range tests hold whatever state the tools are in.
void Step(int direction) {
    if (Shared_State().QuickView_File_Count == 0) return;
    if (direction > 0) {
        if (Shared_State().QuickView_Current >= Shared_State().QuickView_File_Count) return;
        Set_Tool(QuickView_Previous_File, true);
        ++Shared_State().QuickView_Current;
        Set_Tool(QuickView_Next_File, Shared_State().QuickView_Current != Shared_State().QuickView_File_Count);
    } else {
        if (Shared_State().QuickView_Current <= 1) return;
        Set_Tool(QuickView_Next_File, true);
        --Shared_State().QuickView_Current;
        Set_Tool(QuickView_Previous_File, Shared_State().QuickView_Current != 1);
    }
    Read_And_Show("( " + std::string(Trim_Right(I2(Shared_State().QuickView_Current))) + " / " +
                  std::string(Trim_Right(I2(Shared_State().QuickView_File_Count))) + " )");
}

void Send_To_Main_Window() {
    if (!Record_Shown()) return;
    // The mode is checked before anything is converted or asked, so a refusal leaves both the main
    // window's data and the quick view untouched.
    const std::string mode(Trim_Blanks(Shared_State().Plot_Mode));
    if (mode != "single" && mode != "multi" && mode != "none") {
        Gui::Message_Box("Warning",
                         "Unable to add profile to main\rwindow in mode 2D contour, 3D, 3D Surf\ror fitting",
                         Kit_Box_Buttons(Box_Ok), Kit_Box_Icon(Icon_Stop), 1);
        return;
    }
    // A copy of the file shown goes into the main window's x-space: the quick view keeps its
    // records as read, so a second send converts the file as read again, not the first
    // send's result once more.
    Diffraction_Pattern sent = Shared_State().QuickView_Profile;
    Profile_File_Record sent_file = Shared_State().QuickView_Profile_File;
    // Preset to an odd value, which counts as failure below: the send goes on only if the matching
    // step stores an even status.
    Shared_State().Xspace_Status = -1;
    Match_Profile_Xspace(sent, sent_file, Shared_State().Xspace_Status, Shared_State().Xspace_Message);
    // Compared with 0 and not with 1, because in C++ the remainder of a negative odd number is -1:
    // the preset status -1 gives -1 % 2 = -1.
    if (Shared_State().Xspace_Status % 2 != 0) {
        LTMD_Messages::Show_Error_Box(std::string(Trim_Right(Shared_State().Xspace_Message)));
        return;
    }

    if (Shared_State().Prf_Loaded) {
        // The position counts from 1, as nperfiles does, while the two arrays are indexed from 0.
        const int active = Shared_State().ProfilePRFactive;
        if (active < 1 || active > Shared_State().nperfiles) {
            // The flag and the position are set together by the redraw; should they disagree,
            // nothing is overwritten.
            Plotter_Fault("plotter_quickview", "Send_To_Main_Window", 20,
                          "a profile file is shown in the main window but its position is not valid");
            return;
        }
        std::string question = "The main window contain a PRF profile:\r\r";
        question += Trim_Right(Shared_State().Profile_Files[static_cast<std::size_t>(active - 1)].File_Name);
        question += "\r\rDo you want overwrite this profile?";
        const int answer = Gui::Message_Box("Warning", Cut(question, Text_Width), Kit_Box_Buttons(Box_Yes_No),
                                            Kit_Box_Icon(Icon_Exclamation), 2);
        if (answer != Answer_Yes) return;
        // The points and the file record go to the same index, so the two arrays keep describing
        // the same profile. An overwrite leaves nperfiles as it is.
        Assign_Profile_Data(sent, Shared_State().Profile_Data[static_cast<std::size_t>(active - 1)]);
        Assign_Profile_File_Record(sent_file, Shared_State().Profile_Files[static_cast<std::size_t>(active - 1)]);
        Plot_ReMake();
        return;
    }

    std::string message;
    // Slots count from 1, which leaves 0 free to mean that none could be had; the reason then
    // comes back in message.
    const int slot = Claim_New_Profile_Slot(message);
    if (slot == 0) {
        LTMD_Messages::Show_Error_Box(message);
        return;
    }
    Assign_Profile_Data(sent, Shared_State().Profile_Data[static_cast<std::size_t>(slot - 1)]);
    Assign_Profile_File_Record(sent_file, Shared_State().Profile_Files[static_cast<std::size_t>(slot - 1)]);
    // The count and the loaded flag are set after the slot is filled and before Plot_ReMake, so
    // the redraw finds the new profile complete and counted.
    Shared_State().nperfiles = slot;
    Shared_State().Prf_Loaded = true;
    Plot_ReMake();
}

// Clearing Live makes ihand_winqvprf ignore later messages and lets Open_QuickView_Window create a
// new window. Clearing the band drops a drag that was under way, so it can't go on in the next
// window.
void Close_Window() {
    Gui::Set_Menu_Enabled(Menu_Quick_View, true);
    Gui::Close_Child_Window(Shared_State().QuickView_Window);
    Quickview_Part().Live = false;
    Shared_State().QuickView_Open = false;
    Shared_State().Zoom_Band.Active = false;
}

// Builds the whole band from Zoom_Band at each call. The corners are in graphics units, not in the
// file's units; Mouse_Up converts them when the drag ends.
void Show_Band() {
    Gui::Rubber_Band band;
    band.kind = Gui::Band_Kind::Rectangle;
    band.x0 = Shared_State().Zoom_Band.Fixed_X;
    band.y0 = Shared_State().Zoom_Band.Fixed_Y;
    band.x1 = Shared_State().Zoom_Band.Moving_X;
    band.y1 = Shared_State().Zoom_Band.Moving_Y;
    band.colour = Band_Yellow;
    Gui::Set_Rubber_Band(Shared_State().QuickView_Window, band);
}

// The cursor's place in the file's units, in the main window's read-out parts while it lies
// inside the quick view's plot.
void Show_Readout(float graphics_x, float graphics_y) {
    float x = 0.0f, y = 0.0f;
    QuickView_Graphics_To_Data(graphics_x, graphics_y, x, y);
    // The limits tested are those of the view last drawn. The smaller and larger of each pair are
    // taken, so the test also works where a minimum is stored above its maximum.
    const QuickView_Limits& v = Shared_State().QuickView_Drawn_View;
    if (Shared_State().QuickView_File_Count > 0 && x >= std::min(v.X_Min, v.X_Max) && x <= std::max(v.X_Min, v.X_Max) &&
        y >= std::min(v.Y_Min, v.Y_Max) && y <= std::max(v.Y_Min, v.Y_Max)) {
        Gui::Set_Status_Text(Readout_X_Part, "X= " + Fixed(x, 4));
        Gui::Set_Status_Text(Readout_Y_Part, "Y= " + Fixed(y, 1));
    } else {
        // Blanks replace the numbers as soon as the cursor leaves the plot, so that an old
        // position doesn't stay on display.
        Gui::Set_Status_Text(Readout_X_Part, " ");
        Gui::Set_Status_Text(Readout_Y_Part, " ");
    }
}

void Mouse_Down(int button, float gx, float gy) {
    if (button == Mouse_Left) {
        if (Shared_State().QuickView_File_Count == 0) return;
        Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, true);
        // Both corners start at the press point. A click without movement therefore ends with a
        // width of 0, and Mouse_Up draws the same view again instead of zooming.
        Shared_State().Zoom_Band = {true, gx, gy, gx, gy};
        Show_Band();
    } else if (button == Mouse_Right) {
        if (Shared_State().QuickView_File_Count == 0) return;
        Shared_State().QuickView_View = Shared_State().QuickView_Full_View;
        Draw_QuickView_Plot(Shared_State().QuickView_View.X_Min, Shared_State().QuickView_View.X_Max, Shared_State().QuickView_View.Y_Min, Shared_State().QuickView_View.Y_Max);
    }
}

void Mouse_Up(int button, float gx, float gy) {
    // A release counts only if it ends a drag begun in Mouse_Down; one of another button leaves
    // the band active and the drag goes on.
    if (button != Mouse_Left || !Shared_State().Zoom_Band.Active) return;
    Shared_State().Zoom_Band.Active = false;
    Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, false);
    Gui::Clear_Rubber_Band(Shared_State().QuickView_Window);
    // The release point becomes the final corner, since the last move message may have come from a
    // slightly different place.
    Shared_State().Zoom_Band.Moving_X = gx;
    Shared_State().Zoom_Band.Moving_Y = gy;
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    QuickView_Graphics_To_Data(Shared_State().Zoom_Band.Fixed_X, Shared_State().Zoom_Band.Fixed_Y, x1, y1);
    QuickView_Graphics_To_Data(Shared_State().Zoom_Band.Moving_X, Shared_State().Zoom_Band.Moving_Y, x2, y2);
    // The corners are put in order, so a drag in any direction works: from x = 30 to x = 20 the
    // new view runs from 20 to 30. The width test applies to x alone; a drag from 10.00 to 10.01
    // is too narrow and keeps the drawn view.
    if (std::fabs(x1 - x2) > Smallest_Zoom_Width)
        Shared_State().QuickView_View = {std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
    else
        Shared_State().QuickView_View = Shared_State().QuickView_Drawn_View;
    Draw_QuickView_Plot(Shared_State().QuickView_View.X_Min, Shared_State().QuickView_View.X_Max, Shared_State().QuickView_View.Y_Min, Shared_State().QuickView_View.Y_Max);
}

}  // namespace

namespace QuickView_Detail {

bool Window_Live() { return Quickview_Part().Live; }

void Window_Pixel_Size(int& width, int& height) {
    // The opening size is stored first, so both outputs are set even when no window is live or the
    // rendered image has no extent.
    width = QuickView_Open_Width;
    height = QuickView_Open_Height;
    if (!Quickview_Part().Live) return;
    // The kit draws a window at its present size: the image of a fresh drawing tells it.
    const Gui::Image& shown = Gui::Render_Graphics_Window(Shared_State().QuickView_Window);
    if (shown.width > 0 && shown.height > 0) {
        width = shown.width;
        height = shown.height;
    }
}

void Put_Bitmap() {
    // Rendering runs the painter given in Open_QuickView_Window, which copies QuickView_Bitmap.
    // This brings back the last picture and does not draw the plot anew.
    if (Quickview_Part().Live) Gui::Render_Graphics_Window(Shared_State().QuickView_Window);
}

}  // namespace QuickView_Detail

void Open_QuickView_Window() {
    // Creation, tool bar and status parts belong to a new window. A call while the window is live
    // keeps it and goes on to set the mouse units, disable the file tools and draw the prompt.
    if (!Quickview_Part().Live) {
        // The window shows the off-screen picture; a picture of another size (the window was
        // resized since) is scaled until the next drawing.
        auto show_bitmap = [](Gui::Image& target) {
            // Shared state is read at each paint and nothing of it is captured, so the window
            // follows whatever picture was drawn last. Before there is a picture the target is
            // left as it is.
            if (Shared_State().QuickView_Bitmap.width <= 0 || Shared_State().QuickView_Bitmap.height <= 0) return;
            if (Shared_State().QuickView_Bitmap.width == target.width && Shared_State().QuickView_Bitmap.height == target.height) {
                target.pixels = Shared_State().QuickView_Bitmap.pixels;
                return;
            }
            Graphics::Draw_On_Image(target, [&target](Graphics::Canvas& canvas) {
                canvas.Draw_Image(0, 0, target.width, target.height, Shared_State().QuickView_Bitmap);
            });
        };
        Shared_State().QuickView_Window = Gui::Create_Graphics_Window(Window_Title, show_bitmap,
                                                       Gui::Window_Place{0, 0, QuickView_Open_Width, QuickView_Open_Height});
        Quickview_Part().Live = true;
        Gui::Set_Child_Tool_Bar(Shared_State().QuickView_Window, {{QuickView_Choose_Folder, "Open", "", ""},
                                                   {0, "", "", ""},
                                                   {QuickView_Previous_File, "PRF-", "", ""},
                                                   {QuickView_Next_File, "PRF+", "", ""},
                                                   {0, "", "", ""},
                                                   {QuickView_Send_To_Main, "To main", "Set PRF file to Main Window", ""},
                                                   {0, "", "", ""},
                                                   {QuickView_Close, "Close", "Close QuickView PRF window", ""}});
        // The path of the file takes most of the bar, the counter the rest.
        Gui::Set_Child_Status_Parts_Fractions(Shared_State().QuickView_Window, {0.8, 0.0});
    }
    // Mouse positions come in the graphics units of the whole window.
    Gui::Set_Data_Window(Shared_State().QuickView_Window, Gui::Data_Window{Shared_State().Window_Origin_X, Shared_State().Window_Width_Units, Shared_State().Window_Origin_Y,
                                                            Shared_State().Window_Height_Units, 0.0, 1.0, 0.0, 1.0});
    Set_Tool(QuickView_Previous_File, false);
    Set_Tool(QuickView_Next_File, false);
    Set_Tool(QuickView_Send_To_Main, false);
    Draw_QuickView_Prompt();
}

void ihand_winqvprf() {
    // Handles the one message held in Message_Record. Without a live window the number in
    // QuickView_Window has nothing to refer to, so the message is dropped.
    if (!Quickview_Part().Live) return;
    const Gui::Message& message = Shared_State().Message_Record;
    const float gx = static_cast<float>(message.x), gy = static_cast<float>(message.y);
    switch (Message_Kind_Number(message.kind)) {
        case Message_Command:
            switch (message.value) {
                case QuickView_Choose_Folder: Choose_And_Read_Folder(); break;
                case QuickView_Next_File: Step(+1); break;
                case QuickView_Previous_File: Step(-1); break;
                case QuickView_Send_To_Main: Send_To_Main_Window(); break;
                case QuickView_Close: Close_Window(); break;
                default: break;
            }
            break;
        case Message_Mouse_Down: Mouse_Down(Plotter_Mouse_Button(message.value), gx, gy); break;
        case Message_Mouse_Move:
            Show_Readout(gx, gy);
            // The read-out follows the cursor at all times, while the band follows it only during
            // a drag.
            if (Shared_State().Zoom_Band.Active) {
                Shared_State().Zoom_Band.Moving_X = gx;
                Shared_State().Zoom_Band.Moving_Y = gy;
                Show_Band();
            }
            break;
        case Message_Mouse_Up: Mouse_Up(Plotter_Mouse_Button(message.value), gx, gy); break;
        case Message_Expose: QuickView_Detail::Put_Bitmap(); break;
        case Message_Resize:
            // Redrawn with the current view, so a zoom survives the change of size. With no points
            // to show, the prompt is drawn at the new size instead.
            if (Record_Shown())
                Draw_QuickView_Plot(Shared_State().QuickView_View.X_Min, Shared_State().QuickView_View.X_Max, Shared_State().QuickView_View.Y_Min,
                                    Shared_State().QuickView_View.Y_Max);
            else
                Draw_QuickView_Prompt();
            break;
        case Message_Close_Request:
            // These switches take no window argument, so they are turned off here only in mode
            // "none"; in other modes they stay as set.
            if (Trim_Blanks(Shared_State().Plot_Mode) == "none") {
                Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Move, false);
                Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Up, false);
                Gui::Set_Message_Kind_Enabled(Gui::Message_Kind::Mouse_Down, false);
            }
            Close_Window();
            break;
        default: break;
    }
}

}  // namespace Plotter
