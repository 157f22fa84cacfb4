// Numor loading of the detector mode: the data directory's listing, the search of one numor in
// the institute's data tree, the instrument definition, and the read of a range of numors with
// its progress dialog.
#include "plotter/detector/numor_loading.hpp"

#include "plotter/detector/detector_data.hpp"
#include "plotter/detector/detector_mode.hpp"
#include "plotter/detector/detector_state.hpp"
#include "plotter/detector/detector_toolbar.hpp"
#include "plotter/detector/instrument_view.hpp"
#include "plotter/detector/numor_navigation.hpp"
#include "plotter/detector/reciprocal_map.hpp"

#include "plotter/shared/kit_numbers.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/instrument/data_directories.hpp"
#include "library/instrument/instrument_current.hpp"
#include "library/instrument/instrument_files.hpp"
#include "library/instrument/numor_lists.hpp"
#include "library/instrument/numor_locate.hpp"
#include "library/instrument/numor_read.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_state.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_windows.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace Plotter {
namespace {

namespace C = Detector_Control;
namespace fs = std::filesystem;
using LTMD_Text_Utilities::Trim_Right;

constexpr int Year_Not_Chosen = 1;   // "----"
constexpr int Cycle_Not_Chosen = 8;  // "---"
constexpr int Light_Size = 14;       // pixels of the square status light
constexpr Packed_Colour Light_Not_Read = Pack_Colour(255, 0, 0);
constexpr Packed_Colour Light_Read = Pack_Colour(0, 255, 0);

// Paths of the library end in "\"; both separators split paths on this platform.
std::string Host_Path(std::string_view path) {
    std::string out(Trim_Right(path));
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

void Busy(bool busy) {
    Gui::Set_Cursor(Detector_Part().Detector_View_State.Child_Window, busy ? Gui::Cursor_Shape::Wait : Gui::Cursor_Shape::Arrow);
}

// The files of the directory (not its sub-directories), names cut to 60 characters, in the
// order of the names without regard to case.
std::vector<std::string> Directory_Names(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(directory, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (it->is_directory(kind)) continue;
        std::string name = it->path().filename().string();
        if (name.size() > static_cast<std::size_t>(Listing_Name_Width)) name.resize(Listing_Name_Width);
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = LTMD_Text_Utilities::Lower_Case_Copy(a), lb = LTMD_Text_Utilities::Lower_Case_Copy(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

void Register_Progress_Dialog() {
    if (Gui::Dialog_Registered(Numor_Progress_Dialog)) return;
    Gui::Dialog_Table table;
    table.number = Numor_Progress_Dialog;
    table.title = "Reading Numors...";
    table.default_button = 0;
    Gui::Control bar = Gui::Make_Control(Numor_Progress_Bar, Gui::Control_Kind::Progress, "", 1, 1, 3);
    bar.minimum = 0;
    bar.maximum = 100;
    table.controls.push_back(bar);
    table.controls.push_back(Gui::Make_Control(1, Gui::Control_Kind::Label, "0%", 2, 1));
    table.controls.push_back(Gui::Make_Control(2, Gui::Control_Kind::Label, "50%", 2, 2));
    table.controls.push_back(Gui::Make_Control(3, Gui::Control_Kind::Label, "100%", 2, 3));
    Gui::Register_Dialog(table);
}

// The two digits of a year item ("2014" gives 14), -1 for "----" or an item that holds none.
int Chosen_Year() {
    const Gui::Field_Read<int> item = Gui::Get_Option(Detector_Dialog, C::Year_Box);
    if (!item.ok() || item.value <= Year_Not_Chosen) return -1;
    const std::string text(Trim_Right(Gui::Get_Text(Detector_Dialog, C::Year_Box).value));
    if (text.size() < 2) return -1;
    const int year = Listing_Name_Number(text.substr(text.size() - 2));
    return year >= 0 ? year : -1;
}

int Chosen_Cycle() {
    const Gui::Field_Read<int> item = Gui::Get_Option(Detector_Dialog, C::Cycle_Box);
    if (!item.ok() || item.value < 1 || item.value >= Cycle_Not_Chosen) return -1;
    return item.value;
}

// The directory part of a path, up to and including its last separator; empty without one.
std::string Directory_Of(const std::string& path) {
    const std::size_t last = path.find_last_of("\\/");
    return last == std::string::npos ? std::string{} : path.substr(0, last + 1);
}

// The listing entries to read, in listing order: numbers from first to last, each number once
// ("000123" and "123" are the same numor; the first name in the listing is read).
std::vector<std::size_t> Entries_In_Range(int first, int last) {
    const auto& set = Detector_Part().Detector_Data_Set;
    std::vector<std::size_t> entries;
    std::set<int> seen;
    const std::size_t count = std::min(set.Listing_Names.size(), set.Listing_Numbers.size());
    for (std::size_t i = 0; i < count; ++i) {
        const int number = set.Listing_Numbers[i];
        if (number <= 0 || number < first || number > last) continue;
        if (!seen.insert(number).second) continue;
        entries.push_back(i);
    }
    return entries;
}

void Free_Listing() {
    auto& set = Detector_Part().Detector_Data_Set;
    std::vector<std::string>().swap(set.Listing_Names);
    std::vector<int>().swap(set.Listing_Numbers);
    set.Listing_Count = 0;
}

}  // namespace

int Listing_Name_Number(std::string_view name) {
    const std::string_view text = LTMD_Text_Utilities::Trim_Blanks(name);
    if (text.empty()) return -1;
    int value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (*begin == '+') ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc{} || stop != end) return -1;
    return value;
}

void Show_Numor_Read_Light(bool read) {
    const Graphics::Colour colour = To_Graphics_Colour(read ? Light_Read : Light_Not_Read);
    Gui::Put_Image(Detector_Dialog, Numor_Read_Light, Graphics::Make_Image(Light_Size, Light_Size, colour));
}

void List_Numor_Directory(bool keep_range) {
    ++Detector_Part().Numor_Listing_Count;
    auto& set = Detector_Part().Detector_Data_Set;
    const std::string directory = Host_Path(LTMD_Instrument_Data::Instrm_Directory);
    if (directory.empty()) return;
    std::error_code ec;
    fs::current_path(directory, ec);  // a folder that is gone leaves the current one
    std::vector<std::string> names = Directory_Names(directory);
    if (names.empty()) {
        Gui::Put_Integer(Detector_Dialog, C::Numor_Initial, 0);
        Gui::Put_Integer(Detector_Dialog, C::Numor_Final, 0);
        Free_Listing();
        return;
    }
    set.Listing_Count = static_cast<int>(names.size());
    set.Listing_Numbers.assign(names.size(), -1);
    for (std::size_t i = 0; i < names.size(); ++i) set.Listing_Numbers[i] = Listing_Name_Number(names[i]);
    set.Listing_Names = std::move(names);

    int smallest = INT_MAX, largest = INT_MIN;
    bool numbered = false;
    for (const int number : set.Listing_Numbers) {
        if (number > 0) {
            numbered = true;
            smallest = std::min(smallest, number);
        }
        largest = std::max(largest, number);
    }
    Gui::Put_Integer(Detector_Dialog, C::Numor_Initial, smallest);
    Gui::Put_Integer(Detector_Dialog, C::Numor_Final, largest);
    // Without a numbered file the range fields are left as they are.
    if (!numbered) return;
    for (const int control : {C::Read_From, C::Read_To, C::Read_Button})
        Gui::Set_Enabled(Detector_Dialog, control, true);
    Gui::Set_Range(Detector_Dialog, C::Read_From, smallest, largest);
    Gui::Set_Range(Detector_Dialog, C::Read_To, smallest, largest);
    if (keep_range) return;
    Gui::Put_Integer(Detector_Dialog, C::Read_From, smallest);
    // The middle entry's numor ends the range; a middle entry that is not a numor gives the
    // largest, so the range holds numors either way.
    const std::size_t middle = std::max<std::size_t>(set.Listing_Names.size() / 2, 1) - 1;
    const int to = set.Listing_Numbers[middle];
    Gui::Put_Integer(Detector_Dialog, C::Read_To, to > 0 ? to : largest);
}

void Choose_Numor_Directory() {
    using LTMD_Instrument_Data::Instrm_Directory;
    Instrm_Directory = std::string(Trim_Right(Gui::Get_Text(Detector_Dialog, C::Data_Directory).value));
    const std::string chosen = Gui::Select_Folder_Dialog("Select Data Directory", Host_Path(Instrm_Directory));
    if (chosen.empty()) return;  // cancelled: nothing changes
    // A folder that does not exist leaves the library's directory blank, and nothing is listed.
    LTMD_Instrument_Data::Set_Instrm_Directory(chosen);
    Gui::Put_Text(Detector_Dialog, C::Data_Directory, Instrm_Directory);
    List_Numor_Directory(false);
}

void Search_Numor_File() {
    auto& set = Detector_Part().Detector_Data_Set;
    const Gui::Field_Read<long long> field = Gui::Get_Integer(Detector_Dialog, C::Search_Numor);
    const int numor = field.value >= INT_MIN && field.value <= INT_MAX ? static_cast<int>(field.value) : -1;
    const int year = Chosen_Year();
    const int cycle = Chosen_Cycle();
    if ((year < 0) != (cycle < 0)) {
        LTMD_Messages::Show_Info_Box("Please, Select a Year and the Reactor cycle on the respective list!!");
        return;
    }
    LTMD_Instrument_Data::Set_Data_Directories();
    Busy(true);
    std::string path;
    const std::string instrument(Trim_Right(set.Instrument_Name));
    if (year >= 0)
        LTMD_Instrument_Data::Locate_Numor_File(numor, instrument, path, year, cycle);
    else
        LTMD_Instrument_Data::Locate_Numor_File(numor, instrument, path);
    set.Found_Numor_File = std::string(Trim_Right(path));
    Busy(false);
    if (set.Found_Numor_File.empty()) {
        LTMD_Messages::Show_Error_Box("Given Numor not found! Please check it!");
        Gui::Put_Integer(Detector_Dialog, C::Search_Numor, 1);
        Gui::Put_Option(Detector_Dialog, C::Year_Box, Year_Not_Chosen);
        Gui::Put_Option(Detector_Dialog, C::Cycle_Box, Cycle_Not_Chosen);
        return;
    }
    LTMD_Instrument_Data::Set_Instrm_Directory(Directory_Of(set.Found_Numor_File));
    Gui::Put_Text(Detector_Dialog, C::Data_Directory, LTMD_Instrument_Data::Instrm_Directory);
    Busy(true);
    List_Numor_Directory(true);
    Busy(false);
    Gui::Put_Integer(Detector_Dialog, C::Read_From, numor);
    Gui::Put_Integer(Detector_Dialog, C::Read_To, numor);
}

void Choose_Instrument_File() {
    const std::string file = Gui::Open_File_Dialog("Open instrument file", "all files|*.*|");
    if (file.empty()) return;
    // The reader leaves an earlier error standing; only this read's error is reported.
    LTMD_Instrument_Data::Clear_Instrument_Data_Error();
    LTMD_Instrument_Data::Read_Current_Instrm(file);
    if (!LTMD_Instrument_Data::Instrument_Data_Error) {
        Detector_Part().Detector_Data_Set.Instrument_File = file;
        Gui::Put_Text(Detector_Dialog, C::Instrument_File, file);
        return;
    }
    LTMD_Messages::Show_Error_Box(LTMD_Instrument_Data::Instrument_Data_Error_Message);
    LTMD_Instrument_Data::Clear_Instrument_Data_Error();
}

namespace {

// A read while reciprocal space is shown: the grid is rebuilt from the numor the view now
// shows, or left empty when none was read or the numor gives no grid, so that no map of an
// earlier numor is drawn under the new one's header.
void Rebuild_Grid_After_Read() {
    auto& view = Detector_Part().Detector_View_State;
    if (!view.Space) return;
    Detector_Part().Reciprocal_Map_Grid = Reciprocal_Map_Grid_Record{};
    if (view.Current_Numor >= 1) Build_Reciprocal_Map_Grid();
    view.Current_Frame = 1;
    view.Number_Of_Frames = view.Projection ? 1 : std::max(Divisions_Along_View_Axis(), 0);
    Gui::Put_Integer(Detector_Dialog, C::Frame_Count, view.Number_Of_Frames);
}

}  // namespace

void Change_Read_Range() {
    Show_Numor_Read_Light(false);
    Gui::Set_Enabled(Detector_Dialog, C::Read_Button, true);
    List_Numor_Directory(true);
    Set_Numor_Fields_State(false);
}

bool Read_Numor_Range() {
    using namespace LTMD_Instrument_Data;
    using LTMD_Messages::Show_Info_Box;
    auto& set = Detector_Part().Detector_Data_Set;
    auto& view = Detector_Part().Detector_View_State;
    Busy(true);
    const int first = static_cast<int>(Gui::Get_Integer(Detector_Dialog, C::Read_From).value);
    const int last = static_cast<int>(Gui::Get_Integer(Detector_Dialog, C::Read_To).value);
    const long long span = static_cast<long long>(last) - static_cast<long long>(first) + 1;
    if (span < 1) {
        Show_Info_Box("No Numors for allocating are present!!!");
        Busy(false);
        return false;
    }
    if (Detector_Part().Intensity_Map_2D.Point_Count < 1) {
        Show_Info_Box("Pixels by Frame is zero!!!");
        Busy(false);
        return false;
    }

    // A second read of the same range lists the directory again (a read frees the listing).
    if (set.Listing_Names.empty()) List_Numor_Directory(true);
    // One record per numor of the range that the listing holds: a range of large numbers with
    // few files in it allocates for the files, never for every number of the range. A range
    // without numor files is refused like an empty one, so the numors held are not lost.
    const std::vector<std::size_t> entries = Entries_In_Range(first, last);
    if (entries.empty()) {
        Show_Info_Box("No Numors for allocating are present!!!");
        Busy(false);
        return false;
    }
    const int records = static_cast<int>(std::min<long long>(span, static_cast<long long>(entries.size())));
    set.First_Numor = first;
    set.Last_Numor = last;
    set.Numor_Count = records;
    const std::string instrument(Trim_Right(set.Instrument_Name));
    const bool powder = instrument == "P03";
    if (powder) {
        Allocate_Powder_Numor_List(records, 0, 0, 0, set.Powder_Numors);
        Allocate_Sxtal_Numor_List(0, 0, 0, 0, set.Numors);
    } else {
        Allocate_Sxtal_Numor_List(records, 0, 0, 0, set.Numors);
    }

    Register_Progress_Dialog();
    Gui::Load_Dialog(Numor_Progress_Dialog);
    Gui::Show_Modeless(Numor_Progress_Dialog);
    Gui::Set_Range(Numor_Progress_Dialog, Numor_Progress_Bar, 1, std::max(records, 1));

    const std::string directory(Trim_Right(Instrm_Directory));
    Sxtal_Numor_Record refused;  // the powder read is refused before the record is used
    int read = 0;
    bool failed = false;
    for (const std::size_t entry : entries) {
        if (read >= records) break;
        ++read;
        Sxtal_Numor_Record& record = powder ? refused : set.Numors[static_cast<std::size_t>(read - 1)];
        const std::string path = directory + std::string(Trim_Right(set.Listing_Names[entry]));
        Read_Sxtal_Numor(path, instrument, record);
        Gui::Put_Integer(Numor_Progress_Dialog, Numor_Progress_Bar, read);
        Gui::Process_Paint_Events();
        if (Instrument_Data_Error) {
            Show_Info_Box(Instrument_Data_Error_Message);
            // A numor read in part is not kept half-filled: its record counts but holds nothing.
            Init_Sxtal_Numor(record);
            failed = true;
            break;
        }
    }
    if (!failed) set.Data_Loaded = true;

    Gui::Unload_Dialog(Numor_Progress_Dialog);
    set.Displayed_Numor = set.Numors.empty() ? first : set.Numors.front().Numor;
    set.Numor_Count = read;
    Gui::Set_Range(Detector_Dialog, C::Display_Numor, first, last);
    Free_Listing();
    Busy(false);
    if (failed || Instrument_Data_Error) {
        // The view's numor from an earlier read no longer exists: it points at a numor read
        // now, or at none.
        int index = 0;
        Find_Loaded_Numor(set.Displayed_Numor, index);
        view.Current_Numor = index;
        // The first numor already failed: nothing is held to show, so the controls that work
        // on the numor shown go back to their state before a read, and the displayed numor
        // stays in the range.
        if (index == 0) {
            set.Displayed_Numor = first;
            for (const int control : {C::Space_Box, C::Projection, C::Read_UB})
                Gui::Set_Enabled(Detector_Dialog, control, false);
        }
        Rebuild_Grid_After_Read();
        return false;
    }

    Show_Numor_Read_Light(true);
    Set_Numor_Fields_State(true);
    Find_Loaded_Numor(set.Displayed_Numor, view.Current_Numor);
    Rebuild_Grid_After_Read();
    if (view.Current_Numor == 0) return false;
    if (!view.Space) view.Current_Frame = Strongest_Numor_Frame(set.Numors[static_cast<std::size_t>(view.Current_Numor - 1)]);
    Keep_Frames_To_Cuts();

    Gui::Put_Integer(Detector_Dialog, C::Display_Numor, set.Displayed_Numor);
    Set_Numor_Buttons_State();
    // The frame buttons follow the frame shown, which need not be the first.
    Gui::Put_Integer(Detector_Dialog, C::Display_Frame, view.Current_Frame);
    Show_Current_Frame();
    for (const int control : {C::Space_Box, C::Projection, C::Read_UB}) Gui::Set_Enabled(Detector_Dialog, control, true);
    // The tool bar (put on the pane when it has none yet) with its marks as at the start.
    Reset_Detector_Toolbar();
    Show_Numor_Information();
    return true;
}

}  // namespace Plotter
