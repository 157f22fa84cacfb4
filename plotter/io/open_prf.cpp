// Opening a profile file: the store's slot protocol, the overwrite question, the x-space and
// the recent-files list.
#include "plotter/io/open_prf.hpp"

#include "platform/gui/kit_boxes.hpp"
#include "plotter/io/prf_reader.hpp"
#include "plotter/io/recent_files.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/config/configuration.hpp"
#include "plotter/xspace/xspace.hpp"

#include "library/messages/messages.hpp"
#include "library/maths/text_trim.hpp"

#include <string>

namespace Plotter {

namespace {

constexpr std::size_t Name_Width = 250;
constexpr std::size_t Question_Width = 250;
constexpr int Reader_Message_Width = 200;

using LTMD_Text_Utilities::Trim_Right;

// A file dialog that may choose several files ends a single choice with two NUL characters:
// drop them; a NUL still left means several files were chosen.
bool Single_File_Name(std::string& name) {
    const auto nul = name.find('\0');
    if (nul != std::string::npos) {
        const std::string_view kept = Trim_Right(name);
        if (kept.size() >= 2 && nul == kept.size() - 2) name.resize(kept.size() - 2);
    }
    return name.find('\0') == std::string::npos;
}

bool Ask_Overwrite(int active) {
    std::string question = "The main window contain a PRF profile:\r\r";
    question += Trim_Right(Shared_State().Profile_Files[active - 1].File_Name);
    question += "\r\rDo you want overwrite this profile?";
    if (question.size() > Question_Width) question.resize(Question_Width);
    const int answer = Gui::Message_Box("Warning", question, Kit_Box_Buttons(Box_Yes_No), Kit_Box_Icon(Icon_Exclamation), 2);
    return answer == Answer_Yes;
}

}  // namespace

void Open_Prf_File(std::string_view file_name) {
    std::string name(Trim_Right(file_name).substr(0, Name_Width));
    if (!Single_File_Name(name)) {
        LTMD_Messages::Show_Error_Box("Trying to select more than one file!");
        return;
    }
    if (Shared_State().nperfiles >= Max_Profiles) {
        LTMD_Messages::Show_Error_Box(Store_Full_Message);
        return;
    }

    ++Shared_State().nperfiles;
    const int slot = Shared_State().nperfiles;
    bool error = true;
    std::string message;
    Read_Prf_File(name, Shared_State().Profile_Data[slot - 1], Shared_State().Profile_Files[slot - 1], error, message, Reader_Message_Width);
    if (error) {
        LTMD_Messages::Show_Error_Box(message);
        Shared_State().Profile_Data[slot - 1] = Diffraction_Pattern{};
        Shared_State().Profile_Files[slot - 1] = Profile_File_Record{};
        --Shared_State().nperfiles;
        return;
    }

    // The slot of the profile the window keeps from this file: the new one, the shown one that
    // it overwrites, or none when the person keeps the file shown.
    int kept = slot;
    if (Shared_State().Prf_Loaded) {
        const int active = Shared_State().ProfilePRFactive;
        if (active < 1 || active >= slot) {
            // The flag and the position are set and cleared together; should they disagree,
            // the new profile simply stays where it was read, and the redraw finds it.
            Plotter_Fault("plotter_io", "Open_Prf_File", 37, "a profile file is shown but its position is not valid");
        } else {
            kept = Ask_Overwrite(active) ? active : 0;
            if (kept != 0) {
                Shared_State().Profile_Data[active - 1] = Shared_State().Profile_Data[slot - 1];
                Shared_State().Profile_Files[active - 1] = Shared_State().Profile_Files[slot - 1];
            }
            Shared_State().Profile_Data[slot - 1] = Diffraction_Pattern{};
            Shared_State().Profile_Files[slot - 1] = Profile_File_Record{};
            --Shared_State().nperfiles;
        }
    }
    // The window's x-space, menus and axis titles become those of the file kept; after No they
    // stay those of the profile file shown.
    if (kept != 0) Set_Present_Xspace(Shared_State().Profile_Data[kept - 1].Scattering_Variable, "PRF");

    Add_Recent_File(name);
    Update_Recent_Files_Menu();
    Shared_State().Prf_Loaded = true;
}

}  // namespace Plotter
