// Buffer files: the list of the loaded "DATA" profiles' files written as a set, and such a
// list read back, every file with one reading mode, into new profiles.
#include "plotter/io/buffer_files.hpp"

#include "plotter/io/pattern_files.hpp"
#include "plotter/io/recent_files.hpp"
#include "plotter/shared/kit_numbers.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/config/configuration.hpp"
#include "plotter/config/setting_lines.hpp"
#include "plotter/xspace/xspace.hpp"
#include "plotter/io/io_part.hpp"

#include "library/patterns/pattern_by_mode.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/runtime/whole_file.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace Plotter {

using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Trim_Blanks_And_Tabs;
namespace {

using LTMD_Messages::Show_Error_Box;

constexpr std::string_view Buffer_Filter = "Buffer Data File (*.buf)|*.buf|";

// ---- reading the list ----------------------------------------------------------------------

// The next line, without its LF or CR LF, of which only the first `width` characters are kept
// (the rest of a longer line is passed over); false at the end of the input.
bool Next_Line(std::istream& input, std::string& line, std::size_t width) {
    line.clear();
    std::streambuf* buffer = input.rdbuf();
    if (buffer == nullptr) return false;
    bool any = false;
    for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
        any = true;
        if (c == '\n') break;
        if (line.size() < width + 1) line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r' && line.size() <= width) line.pop_back();
    if (line.size() > width) line.resize(width);
    return any;
}

using LTMD_Text_Utilities::Trim_Left;

bool Blank(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

// The title a COMMENT or TITLE line gives: the 50 characters from the keyword's length plus 2.
std::string Header_Title(std::string_view adjusted, std::size_t start) {
    if (adjusted.size() <= start) return {};
    return std::string(Trim_Right(adjusted.substr(start, Plot_Title_Width)));
}

Buffer_Entry Entry_Of(std::string_view line, std::string_view buffer_folder) {
    Buffer_Entry entry;
    const std::size_t last = line.find_last_of("/\\");
    const std::string_view directory = last == std::string_view::npos ? std::string_view{} : line.substr(0, last);
    entry.File_Name = std::string(Trim_Right(Trim_Left(last == std::string_view::npos ? line : line.substr(last + 1))));
    if (Blank(directory)) {
        // A name alone is read from the buffer file's folder; its profile keeps no directory.
        entry.Path = buffer_folder.empty() ? entry.File_Name
                                           : Join_Setting_Path(buffer_folder, Shared_State().Path_Separator, entry.File_Name);
    } else {
        entry.Directory = std::string(Trim_Right(directory));
        entry.Path = std::string(Trim_Right(line));
    }
    entry.File_Name.resize(std::min<std::size_t>(entry.File_Name.size(), Profile_File_Name_Width));
    entry.Directory.resize(std::min<std::size_t>(entry.Directory.size(), Profile_File_Name_Width));
    return entry;
}

std::string Folder_Of(std::string_view name) {
    const std::size_t last = name.find_last_of("/\\");
    return last == std::string_view::npos ? std::string() : std::string(name.substr(0, last));
}

// Drops the position's records and gives the position back.
void Give_Back_Slot() {
    const auto slot = static_cast<std::size_t>(Shared_State().nperfiles - 1);
    Shared_State().Profile_Data[slot] = Diffraction_Pattern{};
    Shared_State().Profile_Files[slot] = Profile_File_Record{};
    --Shared_State().nperfiles;
}

// Reads one listed file into the next position and admits it; false, after the box that says
// why, when it is not admitted (the position is then given back).
bool Admit_Listed_File(const Buffer_Entry& entry, const std::string& mode) {
    ++Shared_State().nperfiles;
    const auto slot = static_cast<std::size_t>(Shared_State().nperfiles - 1);
    Diffraction_Pattern& pattern = Shared_State().Profile_Data[slot];
    Profile_File_Record& record = Shared_State().Profile_Files[slot];
    pattern = Diffraction_Pattern{};
    std::printf(" Reading file: %s\n", entry.Path.c_str());
    LTMD_Diffraction_Patterns::Read_Pattern_By_Mode(entry.Path, pattern, mode);
    if (LTMD_Diffraction_Patterns::Pattern_Error_Flag) {
        Show_Error_Box("ERROR Opening file: " + entry.File_Name + "\r" +
                       std::string(Trim_Right(LTMD_Diffraction_Patterns::Pattern_Error_Message)));
        Give_Back_Slot();
        return false;
    }
    // The calculated and background curves of an observed pattern are not kept; its variances
    // are, for the writers and the fits.
    LTMD_Diffraction_Patterns::Release_Pattern_Arrays(pattern, "DATAS");
    record = Profile_File_Record{};
    record.File_Name = entry.File_Name;
    record.Directory = entry.Directory;
    record.Kind = "DATA";
    record.Reading_Mode = mode;
    int status = -1;
    std::string message;
    Match_Profile_Xspace(pattern, record, status, message);
    if (status % 2 != 0) {
        Show_Error_Box(std::string(Trim_Right(message)));
        Give_Back_Slot();
        return false;
    }
    return true;
}

}  // namespace

Buffer_List Read_Buffer_List(std::istream& input, std::string_view buffer_folder, std::size_t max_entries) {
    Buffer_List list;
    std::string line;
    bool more = Next_Line(input, line, Buffer_Line_Width);
    // The header: comments and titles at the top; the first other line is the first path.
    for (; more; more = Next_Line(input, line, Buffer_Line_Width)) {
        const std::string_view adjusted = Trim_Left(line);
        if (adjusted.empty()) return list;
        if (adjusted.front() == '!' || adjusted.front() == '#') continue;
        if (adjusted.rfind("COMMENT", 0) == 0) {
            list.Title = Header_Title(adjusted, 8);
            continue;
        }
        if (adjusted.rfind("TITLE", 0) == 0) {
            list.Title = Header_Title(adjusted, 6);
            continue;
        }
        break;
    }
    for (; more && list.Entries.size() < max_entries; more = Next_Line(input, line, Buffer_Line_Width)) {
        if (Blank(line)) break;
        list.Entries.push_back(Entry_Of(line, buffer_folder));
    }
    return list;
}

void Load_Buffer_File(std::string_view file_name) {
    const int before = Shared_State().nperfiles;
    std::string name = std::string(Trim_Blanks_And_Tabs(file_name));
    if (name.empty()) {
        name = std::string(Trim_Blanks_And_Tabs(Gui::Open_File_Dialog("Load Buffer Data File", std::string(Buffer_Filter))));
        if (name.empty()) return;
    }
    std::error_code error;
    if (!std::filesystem::exists(name, error)) {
        const int answer = Gui::Message_Box("File doesn't exist", "File doesn't exist...", Kit_Box_Buttons(Box_Yes_No),
                                            Kit_Box_Icon(Icon_Exclamation), 2);
        if (answer == 2) return;
    }
    Add_Recent_File(name);
    Update_Recent_Files_Menu();

    // The format dialog of the pattern files: every listed file is read in the mode chosen.
    const int chosen = Ask_Reading_Mode();
    if (chosen == 0) return;
    Io_Part().Reading_Mode = chosen;
    const std::string mode = Reading_Mode_Texts[chosen - 1];

    std::ifstream input(name, std::ios::binary);
    if (!input || std::filesystem::is_directory(name, error)) {
        Show_Error_Box("Unable to read buffer file ");
        return;
    }
    // One more entry than the store can take, so that a list too long for it is said.
    const Buffer_List list = Read_Buffer_List(input, Folder_Of(name), static_cast<std::size_t>(Max_Profiles) + 1);
    if (list.Title) Shared_State().Plot_Preferences.Graph2D_Preferences.Multi_Title = *list.Title;
    for (const Buffer_Entry& entry : list.Entries) {
        if (Shared_State().nperfiles >= Max_Profiles) {
            Show_Error_Box(Store_Full_Message);
            return;
        }
        // An unreadable or refused file is said and passed over; the profiles already in the
        // store, and those of this list read before it, stay.
        Admit_Listed_File(entry, mode);
    }
    Shared_State().Uniform_Series = before == 0 && Shared_State().nperfiles >= 2;
}

void Save_Buffer_File() {
    // The chosen name is taken whole: cut to a width, it would name another file. One the file
    // system cannot hold is refused by the write, with the reason.
    const std::string name(Trim_Blanks_And_Tabs(Gui::Save_File_Dialog("Save Buffer Data File", std::string(Buffer_Filter), {}, "buf")));
    if (name.empty()) return;
    std::error_code error;
    if (std::filesystem::exists(name, error)) {
        const int answer = Gui::Message_Box("Over Write BUF file?", "The file exist,\rDo you want overwrite it?",
                                            Kit_Box_Buttons(Box_Yes_No), Kit_Box_Icon(Icon_Question), 2);
        if (answer != Answer_Yes) return;
    }
    // Written whole: a failed write leaves any earlier file as it was.
    runtime::Whole_File file;
    const auto failed = [&] {
        Show_Error_Box("Unable to write buffer file!\r" + file.Failure().message);
    };
    if (!file.Open(name)) {
        failed();
        return;
    }
    for (int slot = 1; slot <= Shared_State().nperfiles; ++slot) {
        const Profile_File_Record& record = Shared_State().Profile_Files[static_cast<std::size_t>(slot - 1)];
        if (Trim_Blanks_And_Tabs(record.Kind) != "DATA") continue;
        file.Check(runtime::Write_Line(file.Unit(), std::string(Trim_Right(record.Directory)) + Shared_State().Path_Separator +
                                                        std::string(Trim_Right(record.File_Name))));
    }
    if (!file.Commit()) failed();
}

}  // namespace Plotter
