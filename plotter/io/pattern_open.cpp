// Opening observed-pattern files: the choice of the files and of their reading mode, and the
// admission of every pattern (or bank) read into a new position of the profile store.
#include "plotter/io/pattern_files.hpp"

#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "plotter/graphics/profile_store.hpp"
#include "plotter/io/recent_files.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/config/configuration.hpp"
#include "plotter/xspace/xspace.hpp"
#include "plotter/io/io_part.hpp"

#include "library/maths/text_filenames.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/patterns/pattern_banks.hpp"
#include "library/patterns/pattern_by_mode.hpp"
#include "library/patterns/pattern_record.hpp"
#include "library/messages/messages.hpp"

#include <array>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace Plotter {

namespace {

using LTMD_Text_Utilities::Trim_Right;
namespace Patterns = LTMD_Diffraction_Patterns;

constexpr std::size_t Answer_Width = 600;
constexpr std::size_t Extension_Width = 10;
constexpr int Isis_Mode = 14;
constexpr int Isis_Banks = 7;
// Only the first positions get the calculated curve of a pattern file drawn.
constexpr int Last_Calculated_Slot = 20;
constexpr const char* Open_Filter =
    "Input Data File |*.dat;*.xy;*.xys;*.xye;*.uxd;*.sub;*.udf;*.csv;*.xrdml;*.bac;*.gsa;*.gss;*.sim|";

// The names of one selection, all in one folder, in the order chosen.
struct Selection {
    std::string directory;
    std::vector<std::string> names;
};

std::string Current_Folder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

// The folder, the separator and the name; the name alone when the folder is unknown.
std::string Join(std::string_view directory, std::string_view name) {
    std::string path(Trim_Right(directory));
    if (path.empty()) return std::string(Trim_Right(name));
    if (!path.ends_with(Shared_State().Path_Separator)) path += Shared_State().Path_Separator;
    path += Trim_Right(name);
    return path;
}

// A name as the kit's multiple-choice answer gives it: one full path, or the folder followed
// by each name after a NUL, with NULs at the end. A path without a separator is taken from the
// current folder.
Selection Split_Answer(std::string answer) {
    Selection selection;
    while (!answer.empty() && (answer.back() == '\0' || answer.back() == ' ')) answer.pop_back();
    const std::size_t nul = answer.find('\0');
    if (nul != std::string::npos) answer = answer.substr(0, nul) + Shared_State().Path_Separator + answer.substr(nul + 1);
    const std::size_t separator = answer.find_last_of(Shared_State().Path_Separator);
    std::string list;
    if (separator == std::string::npos) {
        selection.directory = Current_Folder();
        list = answer;
    } else {
        selection.directory = separator == 0 ? Shared_State().Path_Separator : answer.substr(0, separator);
        list = answer.substr(separator + 1);
    }
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = list.find('\0', start);
        const std::string name = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!Trim_Right(name).empty()) selection.names.push_back(name);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return selection;
}

// The paths chosen in the kit's dialog of several files; they share one folder.
Selection Split_Paths(const std::vector<std::string>& paths) {
    Selection selection;
    for (const std::string& path : paths) {
        const std::size_t separator = path.find_last_of(Shared_State().Path_Separator);
        if (separator == std::string::npos) {
            if (selection.names.empty()) selection.directory = Current_Folder();
            selection.names.push_back(path);
        } else {
            if (selection.names.empty()) selection.directory = separator == 0 ? Shared_State().Path_Separator : path.substr(0, separator);
            selection.names.push_back(path.substr(separator + 1));
        }
    }
    return selection;
}

void Show(const std::string& text) { LTMD_Messages::Show_Error_Box(text); }

// Gives up the newest position: its records are cleared, so a refused profile leaves no trace.
void Drop_Slot(int slot) {
    Clear_Profile_Data(Shared_State().Profile_Data[slot - 1]);
    Clear_Profile_File_Record(Shared_State().Profile_Files[slot - 1]);
    Shared_State().Profile_Has_Calc[slot - 1] = false;
    --Shared_State().nperfiles;
}

bool Has_Calculated_Intensities(const Diffraction_Pattern& pattern) {
    if (!pattern.Y_Calc_Allocated) return false;
    const std::size_t last = std::min<std::size_t>({10, static_cast<std::size_t>(pattern.Point_Count), pattern.Y_Calc.size()});
    double sum = 0.0;
    for (std::size_t i = 1; i < last; ++i) sum += pattern.Y_Calc[i];  // points 2 to 10
    return sum > 0.0001;
}

// The checks and records that make the pattern read into the newest position a profile; on a
// refusal the reason is shown and the position given up. A bank of a multi-bank file is always
// plain data.
bool Admit_Read_Pattern(int slot, const std::string& name, const std::string& directory, int mode, bool bank) {
    Diffraction_Pattern& pattern = Shared_State().Profile_Data[slot - 1];
    Profile_File_Record& record = Shared_State().Profile_Files[slot - 1];
    const std::string file(Trim_Right(name));
    const auto refuse = [&](std::string_view head, std::string_view reason) {
        Show(std::string(head) + file + "\r" + std::string(reason));
        Drop_Slot(slot);
        return false;
    };

    const int npts = pattern.Point_Count;
    if (!(pattern.X_Min < pattern.X_Max)) return refuse("ERROR Opening file: ", "xmin value >= xmax value");
    if (npts < 1) return refuse(bank ? "ERROR in file: " : "ERROR Opening file: ", "npts<1");
    if (pattern.X.size() < static_cast<std::size_t>(npts) || !(pattern.X[0] < pattern.X[npts - 1]))
        return refuse("ERROR Opening file: ", "x(1)>=x(npts)");

    if (static_cast<std::size_t>(npts) != pattern.X.size()) Resize_Profile_Arrays(pattern);

    Clear_Profile_File_Record(record);
    record.File_Name = file.substr(0, Profile_File_Name_Width);
    record.Directory = std::string(Trim_Right(directory)).substr(0, Profile_File_Name_Width);
    const bool calculated = !bank && slot <= Last_Calculated_Slot && Has_Calculated_Intensities(pattern);
    record.Kind = calculated ? "RIETV" : "DATA";
    Shared_State().Profile_Has_Calc[slot - 1] = calculated;
    record.Reading_Mode = std::string(Reading_Mode_Texts[mode - 1]).substr(0, Reading_Mode_Width);

    int status = -1;
    std::string message;
    Match_Profile_Xspace(pattern, record, status, message);
    if (status != 0) {
        Show(std::string(Trim_Right(message)));
        Drop_Slot(slot);
        return false;
    }

    Add_Recent_File(Join(record.Directory, record.File_Name));
    Update_Recent_Files_Menu();
    return true;
}

// A new position for the next pattern, or 0 (the store is full: said once, nothing more is read).
int Next_Slot() {
    if (Shared_State().nperfiles + 1 > Max_Profiles) {
        Show(Store_Full_Message);
        return 0;
    }
    std::string message;
    const int slot = Claim_New_Profile_Slot(message);
    if (slot > 0) ++Shared_State().nperfiles;
    return slot;
}

// Reads one file in modes 1 to 13; false when the store is full.
bool Read_Single_Pattern(const Selection& selection, const std::string& name, int mode) {
    const int slot = Next_Slot();
    if (slot == 0) return false;
    Patterns::Read_Pattern_By_Mode(Join(selection.directory, name), Shared_State().Profile_Data[slot - 1], Reading_Mode_Texts[mode - 1]);
    if (Patterns::Pattern_Error_Flag) {
        Show("ERROR in file: " + std::string(Trim_Right(name)) + "\r" + std::string(Trim_Right(Patterns::Pattern_Error_Message)));
        Drop_Slot(slot);
        return true;
    }
    Admit_Read_Pattern(slot, name, selection.directory, mode, false);
    return true;
}

// Reads every bank of a multi-bank file; false when the store is full.
bool Read_Pattern_Banks(const Selection& selection, const std::string& name) {
    if (Shared_State().nperfiles + 1 > Max_Profiles) {
        Show(Store_Full_Message);
        return false;
    }
    std::array<Diffraction_Pattern, Isis_Banks> banks{};
    int count = Isis_Banks;
    Patterns::Read_Multiple_Patterns(Join(selection.directory, name), banks, count, Reading_Mode_Texts[Isis_Mode - 1]);
    if (Patterns::Pattern_Error_Flag) {
        Show("ERROR in file: " + std::string(Trim_Right(name)) + "\r" + std::string(Trim_Right(Patterns::Pattern_Error_Message)));
        return true;
    }
    count = std::clamp(count, 0, Isis_Banks);
    for (int b = 0; b < count; ++b) {
        const int slot = Next_Slot();
        if (slot == 0) return false;
        Shared_State().Profile_Data[slot - 1] = std::move(banks[static_cast<std::size_t>(b)]);
        Shared_State().Profile_Data[slot - 1].File_Name = std::string(Trim_Right(name)).substr(0, Patterns::File_Name_Length);
        Admit_Read_Pattern(slot, name, selection.directory, Isis_Mode, true);
    }
    return true;
}

const Gui::Dialog_Table& Format_Dialog_Table() {
    static const Gui::Dialog_Table table = [] {
        Gui::Dialog_Table t;
        t.number = Format_Dialog;
        t.title = "Format of the data file";
        Gui::Control modes;
        modes.number = Format_Dialog_Modes;
        modes.kind = Gui::Control_Kind::Radio;
        modes.label = "Format of data file:";
        modes.row = 1;
        modes.column = 1;
        modes.column_span = 2;
        modes.items = {"Free Format (Inst. 0)",   "P02, P14 (Inst. 3)",     "NLS (Inst. 4)",
                       "Q02, NewP02, P14 (Inst. 5)", "P03, Q01, Q03 (Inst. 6)", "Old: P01 (Inst. 1)",
                       "DMC, HRPT PSI (Inst.8)",  "SOCABIM (Inst. 9)",      "XYSIGMA (Inst. 10)",
                       "GSAS (CW)",               "GSAS (TOF)  (Inst. 12)", "PANALYTICAL (Inst. 13)",
                       "Variable Time (Inst. 11)", "ISIS (Inst. 14)"};
        modes.default_value = "1";
        t.controls.push_back(modes);
        Gui::Control ok;
        ok.number = 1;
        ok.kind = Gui::Control_Kind::Push_Button;
        ok.label = "OK";
        ok.row = 2;
        ok.column = 1;
        Gui::Control cancel = ok;
        cancel.number = 2;
        cancel.label = "Cancel";
        cancel.column = 2;
        t.controls.push_back(ok);
        t.controls.push_back(cancel);
        return t;
    }();
    return table;
}

}  // namespace

int Reading_Mode_Of_Extension(std::string_view extension) {
    std::string key = LTMD_Text_Utilities::Upper_Case_Copy(extension);
    if (const std::size_t nul = key.find('\0'); nul != std::string::npos) key.resize(nul);
    key = std::string(Trim_Right(key.substr(0, Extension_Width)));
    if (key == ".CSV" || key == ".UDF" || key == ".JCP" || key == ".XRDML") return 12;
    if (key == ".XY" || key == ".XYS" || key == ".XYE") return 9;
    if (key == ".UXD") return 8;
    if (key == ".SIM") return 1;
    return 0;
}

int Ask_Reading_Mode() {
    if (!Gui::Dialog_Registered(Format_Dialog)) Gui::Register_Dialog(Format_Dialog_Table());
    Gui::Load_Dialog(Format_Dialog);
    const int button = Gui::Show_Modal(Format_Dialog);
    const Gui::Field_Read<int> chosen = Gui::Get_Option(Format_Dialog, Format_Dialog_Modes);
    Gui::Unload_Dialog(Format_Dialog);
    if (button == 2) return 0;
    // A group with no option chosen reads as the first mode, as the dialog's default shows.
    return chosen.ok() && chosen.value >= 1 && chosen.value <= 14 ? chosen.value : 1;
}

void Open_Data_Files(std::string_view file_name) {
    const int count_before = Shared_State().nperfiles;
    std::string answer(file_name.substr(0, std::min(file_name.size(), Answer_Width)));
    Selection selection;
    if (Trim_Right(answer).empty() || answer.find_first_not_of(std::string(" \0", 2)) == std::string::npos) {
        const std::vector<std::string> paths = Gui::Open_Files_Dialog("Select data files to open", Open_Filter);
        if (paths.empty()) return;
        selection = Split_Paths(paths);
    } else {
        selection = Split_Answer(answer);
    }
    if (selection.names.empty()) return;

    const std::string& last = selection.names.back();
    const std::size_t point = LTMD_Text_Utilities::Extension_Point(last);
    int mode = point == std::string::npos ? 0 : Reading_Mode_Of_Extension(std::string_view(last).substr(point));
    if (mode == 0) {
        mode = Ask_Reading_Mode();
        if (mode == 0) return;
    }
    Io_Part().Reading_Mode = mode;

    // The names are admitted in the order chosen: the first chosen becomes the first profile
    // of this load (the last chosen, opened last, heads the recent list).
    for (const std::string& name : selection.names) {
        const bool room = mode == Isis_Mode ? Read_Pattern_Banks(selection, name) : Read_Single_Pattern(selection, name, mode);
        if (!room) break;
    }

    // The newest profile of this load gives up the arrays it does not show: the point flags,
    // and beyond the positions drawn with their calculated curve the calculated and background
    // arrays too. Its variances stay, and a profile loaded before this call is left whole.
    if (Shared_State().nperfiles >= 1 && Shared_State().nperfiles > count_before)
        Patterns::Release_Pattern_Arrays(Shared_State().Profile_Data[Shared_State().nperfiles - 1], Shared_State().nperfiles <= Last_Calculated_Slot ? "RIETV" : "DATAS");
    Shared_State().Uniform_Series = count_before == 0 && Shared_State().nperfiles >= 2;
}

}  // namespace Plotter
