// The header viewer of numor files: every chosen numor's header listed in one viewer window,
// without loading the numors as profiles.
#include "plotter/io/pattern_files.hpp"

#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/private_folder.hpp"
#include "platform/runtime/units.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/io/io_part.hpp"

#include "library/instrument/data_directories.hpp"
#include "library/instrument/numor_read.hpp"
#include "library/instrument/numor_records.hpp"
#include "library/instrument/numor_reports.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_state.hpp"
#include "library/messages/messages.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Plotter {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;
namespace Instr = LTMD_Instrument_Data;

// Builds one text listing of the headers of the chosen numor files and shows it in a read-only
// pane. View_Numor_Headers settles the instrument, from the path or by asking, and opens the
// listing on a runtime unit in a private folder. It then expands, reads and writes each numor in
// turn. The unit has to be closed before Show_Listing reads the file back, and the text has to be
// in the pane before the listing is removed. A failed expansion or read ends the command without a
// pane.
enum class Header_Family { Powder, Single_Crystal, None };

// The comparison is exact, so the code must come trimmed and in upper case, as View_Numor_Headers
// prepares it. A code in neither list, P24 for example, gives None and its headers are not read.
Header_Family Family_Of(std::string_view code) {
    for (std::string_view c : {"P01", "P02", "P03", "P05", "P14"})
        if (code == c) return Header_Family::Powder;
    for (std::string_view c : {"P07", "P13"})
        if (code == c) return Header_Family::Single_Crystal;
    return Header_Family::None;
}

std::string File_Text(const std::string& path) {
    // A file that cannot be opened gives an empty text, so the viewer then shows an empty pane
    // instead of failing.
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string();
}

void Remove(const std::string& path) {
    // The error code overload does not throw, so a listing that is already gone or cannot be
    // deleted is passed over silently.
    std::error_code ec;
    std::filesystem::remove(runtime::Resolve_File_Name(path).value_or(path), ec);
}

// The listing shown in the viewer; the listing file is not kept once it is shown.
void Show_Listing(const std::string& listing) {
    const int pane = Gui::Create_Text_Pane("Internal Viewer Window");
    Io_Part().Numor_Viewer_Pane = pane;
    Gui::Set_Pane_Font(pane, Gui::Pane_Font::Fixed_Pitch);
    Gui::Set_Pane_Text(pane, File_Text(listing));
    Gui::Set_Pane_Read_Only(pane, true);
    Remove(listing);
}

}  // namespace

void View_Numor_Headers() {
    Instr::Set_Data_Directories();
    const std::vector<std::string> chosen = Gui::Open_Files_Dialog("Select Numors to open", "Numor Data File |*.*;*.Z|");
    if (chosen.empty()) return;
    const std::filesystem::path first_path(chosen.front());
    // One chosen file is searched with its whole path, several with the folder of the first. That
    // single instrument then serves for the whole selection.
    std::string instrument = Instrument_From_Path(chosen.size() == 1 ? chosen.front() : first_path.parent_path().string());
    if (instrument.empty()) Choose_Instrument(instrument);
    if (Trim_Blanks(instrument).empty()) return;
    const std::string code(Trim_Blanks(LTMD_Text_Utilities::Upper_Case_Copy(instrument)));
    const Header_Family family = Family_Of(code);

    // The listing is written in a folder of the plotter's own, never in the user's folders
    // (where a file of the same name would be replaced); the folder goes with it.
    const runtime::Private_Folder scratch;
    if (!scratch.Ok()) {
        LTMD_Messages::Show_Error_Box("No private folder for the numor listing can be made in the temporary directory");
        return;
    }
    const std::string listing = (scratch.path() / Numor_Listing_File).string();
    const int unit = runtime::Free_Unit();
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    if (unit < 0 || !runtime::Open(unit, listing, options).ok()) {
        LTMD_Messages::Show_Error_Box("The file: " + listing + ", cannot be opened!");
        return;
    }

    Instr::Powder_Numor_Record powder;
    Instr::Sxtal_Numor_Record sxtal;
    Instr::Init_Powder_Numor(powder);
    Instr::Init_Sxtal_Numor(sxtal);
    for (const std::string& chosen_path : chosen) {
        const std::filesystem::path p(chosen_path);
        std::string path = Numor_Path(p);
        std::string numor_name = p.filename().string().substr(0, 60);
        bool expanded = false;
        const std::string_view trimmed = Trim_Right(numor_name);
        if (trimmed.size() >= 2 && trimmed.substr(trimmed.size() - 2) == ".Z") {
            std::string message;
            expanded = Expand_Numor(path, numor_name, message);
            // Expand_Numor fails in two ways: a message ends the whole command here, while false
            // with an empty message has already been reported to the user and just skips this
            // numor.
            if (!message.empty()) {
                runtime::Close(unit);
                LTMD_Messages::Show_Error_Box(message);
                return;
            }
            if (!expanded) continue;
        }
        if (family == Header_Family::None) {
            // The expanded copy has to go before the loop is left. The break still leads to
            // Show_Listing, so the pane opens with whatever was written so far, which is nothing
            // since the family is the same for every file.
            if (expanded) Remove_Expanded_Numor(path);
            LTMD_Messages::Show_Info_Box("Impossible to read Numor of Instrument " + code);
            break;
        }
        // The block of each numor is written after its read, also when the read failed; the
        // failure is reported once the copy is cleaned up.
        if (family == Header_Family::Powder) {
            Instr::Read_Powder_Numor(path, code, powder, true);
            Instr::Write_Powder_Numor_Info(powder, unit);
        } else {
            Instr::Read_Sxtal_Numor(path, code, sxtal, true);
            Instr::Write_Sxtal_Hkl_Numor_Info(sxtal, unit);
        }
        // The removal comes before the error test because that test returns, which would leave the
        // expanded copy in the temporary directory.
        if (expanded) Remove_Expanded_Numor(path);
        if (Instr::Instrument_Data_Error) {
            runtime::Close(unit);
            LTMD_Messages::Show_Error_Box(Trim_Right(Instr::Instrument_Data_Error_Message.substr(0, 150)));
            return;
        }
    }
    // Closing first makes sure the complete listing is in the file before it is read back through
    // a separate stream.
    runtime::Close(unit);
    Show_Listing(listing);
}

}  // namespace Plotter
