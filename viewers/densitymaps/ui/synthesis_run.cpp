// Running the synthesis program on the Fourier input, loading the binary map it writes, the
// Open command's dispatch by extension, the synthesis listing and the printing of text files.
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/runtime/folders.hpp"
#include "platform/runtime/process.hpp"
#include "platform/runtime/units.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/data/map_files.hpp"
#include "viewers/densitymaps/data/map_sampling.hpp"
#include "viewers/densitymaps/settings/fourier_input.hpp"
#include "viewers/densitymaps/ui/densmap_program.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace Densmap {

namespace C = Commands;

namespace {

namespace fs = std::filesystem;

void Fail(const std::string& message) {
    LTMD_Messages::Show_Error_Box(message);
    Settings_Part().Fourier_Input_Data.input_error = true;
}

bool Exists(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

// Opens the file on a free unit; -1 when it cannot be opened.
int Open_Unit(const std::string& path, runtime::Form form) {
    const int unit = runtime::Free_Unit();
    if (unit < 0) return -1;
    runtime::Open_Options options;
    options.status = runtime::Status::Old;
    options.access = runtime::Access::Read;
    options.form = form;
    return runtime::Open(unit, path, options).ok() ? unit : -1;
}

// Reads the binary map of that name in the order of its items, stopping at the first failure.
// The name of the file read stays the map's name, and the input file the one the program knows,
// whatever the header calls them (the header was written where the map was made). The name is
// taken by value: callers pass the map's own field, which the header read overwrites.
void Read_Binary_Map(std::string bin, bool reset_view, bool with_peaks) {
    const int unit = Open_Unit(bin, runtime::Form::Stream);
    if (unit < 0) {
        Fail("Error opening the binary file");
        return;
    }
    if (reset_view) Reset_Map_View();
    auto& data = Settings_Part().Fourier_Input_Data;
    const std::string input_file = data.input_file;
    Read_Map_Header(unit);
    if (!data.input_error) Allocate_Map_Arrays();
    if (!data.input_error) Read_Map_Density(unit);
    if (!data.input_error && with_peaks && data.peak_count >= 1) Read_Map_Peaks(unit);
    runtime::Close(unit);
    data.bin_file = bin;
    data.input_file = input_file;
}

// What a load may change, kept from before it: the input's record, the view, the map and its
// arrays, the fragment, the current folder and the states of the menu items a load sets. A load
// that does not end in Keep (refused, failed or not done) puts all of it back, so that the map
// shown before stays in force and the record never holds the sizes of a refused file; the error
// flag keeps the load's value. The old arrays are kept aside, not copied: Keep frees them.
class Earlier_Map_Keeper {
public:
    Earlier_Map_Keeper()
        : input_(Settings_Part().Fourier_Input_Data),
          view_(Settings_Part().Map_View_State),
          map_(std::move(Data_Part().Loaded_Density_Map)),
          fragment_(Data_Part().Atom_Fragment),
          atom_list_built_(Drawing_Part().atom_list_built),
          description_(Settings_Part().Synthesis_Description),
          synthesis_done_(Settings_Part().Densmap_Settings.synthesis_done),
          folder_(runtime::Current_Folder()) {
        Data_Part().Loaded_Density_Map = {};
        for (std::size_t i = 0; i < Menu_Items.size(); ++i) menu_[i] = Main_Menu_Enabled(Menu_Items[i]);
    }
    Earlier_Map_Keeper(const Earlier_Map_Keeper&) = delete;
    Earlier_Map_Keeper& operator=(const Earlier_Map_Keeper&) = delete;
    void Keep() {
        kept_ = true;
        map_ = {};
    }
    ~Earlier_Map_Keeper() {
        if (kept_) return;
        const bool failed = Settings_Part().Fourier_Input_Data.input_error;
        Settings_Part().Fourier_Input_Data = std::move(input_);
        Settings_Part().Fourier_Input_Data.input_error = failed;
        Settings_Part().Map_View_State = std::move(view_);
        Data_Part().Loaded_Density_Map = std::move(map_);
        Data_Part().Atom_Fragment = std::move(fragment_);
        Drawing_Part().atom_list_built = atom_list_built_;
        // The description the earlier map was made from, which Save writes while it is shown.
        Settings_Part().Synthesis_Description = std::move(description_);
        Settings_Part().Densmap_Settings.synthesis_done = synthesis_done_;
        std::error_code error;
        if (!folder_.empty()) fs::current_path(folder_, error);
        for (std::size_t i = 0; i < Menu_Items.size(); ++i) Set_Main_Menu_Enabled(Menu_Items[i], menu_[i]);
        // Plot only when the record and the arrays describe the same map.
        Set_Main_Menu_Enabled(C::Plot, menu_[0] && Map_Loaded());
    }

private:
    static constexpr std::array<int, 6> Menu_Items{C::Plot,      C::Fourier_Program, C::Edit_Popup,
                                                   C::Calculations_Popup, C::Save,   C::Print_File};
    Fourier_Input_Data_Type input_;
    Map_View_State_Type view_;
    Loaded_Density_Map_Type map_;
    Atom_Fragment_Type fragment_;
    bool atom_list_built_;
    std::optional<Fourier_Input_Data_Type> description_;
    bool synthesis_done_;
    std::string folder_;
    std::array<bool, Menu_Items.size()> menu_{};
    bool kept_ = false;
};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A text file shown in the listing window, which is made when there is none.
void Show_Listing(const std::string& path) {
    Settings_State& settings = Settings_Part();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LTMD_Messages::Show_Error_Box("Error opening the file " + path);
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (settings.Densmap_Settings.output_viewer <= 0) {
        settings.Densmap_Settings.output_viewer = Gui::Create_Text_Pane("View of calculations");
        Gui::Set_Pane_Read_Only(settings.Densmap_Settings.output_viewer, true);
        Gui::Set_Pane_Font(settings.Densmap_Settings.output_viewer, Gui::Pane_Font::Fixed_Pitch);
    }
    Gui::Set_Pane_Text(settings.Densmap_Settings.output_viewer, text.str());
}

// The small window shown while the synthesis program runs.
constexpr int Running_Dialog = 107;
void Register_Running_Dialog() {
    if (Gui::Dialog_Registered(Running_Dialog)) return;
    Gui::Dialog_Table table;
    table.number = Running_Dialog;
    table.default_button = 0;
    table.controls = {Gui::Make_Control(1113, Gui::Control_Kind::Label, "Fourier Program is running...", 1)};
    Gui::Register_Dialog(table);
}

}  // namespace

std::string Name_Without_Extension(const std::string& name) {
    const auto slash = name.find_last_of("/\\");
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return name;
    return name.substr(0, dot);
}

std::string Derived_File_Name(const std::string& name, const std::string& extension) {
    return Name_Without_Extension(name) + "." + extension;
}

std::string File_Extension(const std::string& name) {
    const std::string base = Name_Without_Extension(name);
    return base.size() < name.size() ? Lower(name.substr(base.size() + 1)) : std::string();
}

void Run_Mapsynth() {
    auto& data = Settings_Part().Fourier_Input_Data;
    Settings_Part().Densmap_Settings.synthesis_done = false;
    if (data.input_cancelled || data.input_error) return;
    const std::string input(LTMD_Text_Utilities::Trim_Right(data.input_file));
    if (input.empty()) return;

    // The map the run must write; one already there counts only when the run rewrote it.
    const std::string bin = Derived_File_Name(input, "bin");
    const auto before = runtime::Last_Write_Time(bin);

    Register_Running_Dialog();
    const Gui::Launch_Result result = Gui::Launch_And_Wait_Busy(
        {"mapsynth", runtime::File_Argument(input)}, "Fourier Program is running...", Running_Dialog);

    if (!result.message.empty()) {
        Fail("Error executing Fourier Calculations: " + result.message);
    } else if (result.exit_code != 0) {
        Fail("Error executing Fourier Calculations: the program ended with status " +
             std::to_string(result.exit_code));
    } else {
        const auto after = runtime::Last_Write_Time(bin);
        if (!after || (before && *after == *before)) {
            Fail("Error executing Fourier Calculations: no new binary file " + bin);
        } else {
            Set_Main_Menu_Enabled(C::Plot, true);
            Settings_Part().Densmap_Settings.synthesis_done = true;
            data.input_modified = false;
            data.input_cancelled = false;
        }
    }
    Gui::Set_Status_Text(1, "File: " + input);
}

void Load_Synthesis_Result(bool just_run) {
    auto& data = Settings_Part().Fourier_Input_Data;
    Earlier_Map_Keeper earlier;
    std::optional<Fourier_Input_Data_Type> description;
    switch (data.input_kind) {
    case Input_Fourier:
        if (!just_run) Run_Mapsynth();
        if (data.input_error || !Settings_Part().Densmap_Settings.synthesis_done) return;
        data.bin_file = Derived_File_Name(data.input_file, "bin");
        // The description the map is made from, as the program holds it (the one read, or the
        // one of the map shown before, edited), before the header replaces it.
        description = Settings_Part().Synthesis_Description ? *Settings_Part().Synthesis_Description : data;
        description->bin_file = data.bin_file;
        break;
    case Input_Binary_Map: break;
    case Input_Ascii_Map: data.bin_file = Derived_File_Name(data.ascii_map_file, "bin"); break;
    case Input_Map_Text:
        if (data.bin_file.empty()) {
            data.bin_file = Derived_File_Name(data.ascii_map_file, "bin");
            Convert_Map_File();
            if (data.input_error) return;
        }
        break;
    default: return;
    }
    const int kind = data.input_kind;
    Read_Binary_Map(data.bin_file, true, kind != Input_Ascii_Map && kind != Input_Map_Text);
    if (data.input_error) return;
    // A map can be made again only from an input file that is there to run.
    Set_Main_Menu_Enabled(C::Fourier_Program, kind != Input_Fourier && Exists(data.input_file));
    for (int number : {C::Plot, C::Calculations_Popup, C::Edit_Popup, C::Save, C::Print_File})
        Set_Main_Menu_Enabled(number, true);
    Settings_Part().Synthesis_Description = std::move(description);
    earlier.Keep();
}

void Open_Input_File() {
    auto& data = Settings_Part().Fourier_Input_Data;
    const char separator = Settings_Part().Densmap_Settings.path_separator;
    const std::string start = data.working_directory.empty()
                                  ? std::string(1, separator)
                                  : std::string(LTMD_Text_Utilities::Trim_Right(data.working_directory)) + separator;
    const std::string chosen =
        Gui::Open_File_Dialog("Load Input File", "Fourier Input File|*.inp;*.bin;*.asc;*.map|", start);
    if (chosen.empty()) {
        data.working_directory.clear();
        data.input_cancelled = true;
        Draw_Start_Picture();
        return;
    }
    Open_Named_Input_File(chosen);
}

void Open_Named_Input_File(const std::string& chosen) {
    auto& data = Settings_Part().Fourier_Input_Data;
    const char separator = Settings_Part().Densmap_Settings.path_separator;
    Earlier_Map_Keeper earlier;
    Reset_Program_State();
    Reset_Map_View();
    data.code_name = std::string(LTMD_Text_Utilities::Trim_Left(chosen));
    data.input_error = false;
    const auto last = data.code_name.rfind(separator);
    if (last != std::string::npos) {
        data.working_directory = last == 0 ? std::string(1, separator) : data.code_name.substr(0, last);
        data.code_name = data.code_name.substr(last + 1);
    } else {
        // A bare name (the command line's) is a file of the current folder.
        data.working_directory.clear();
    }
    if (data.code_name.find('.') == std::string::npos) {
        data.input_file = data.code_name + ".inp";
    } else {
        data.input_file = data.code_name;
        data.code_name = Name_Without_Extension(data.code_name);
    }

    const std::string full =
        data.working_directory.empty() ? data.input_file : data.working_directory + separator + data.input_file;
    std::string extension;
    if (!Exists(full)) {
        Fail("Input Control File Not Found");
        data.input_file.clear();
        data.code_name.clear();
        data.working_directory = runtime::Current_Folder();
    } else {
        // The chosen file's folder becomes current; every file is opened relative to it.
        std::error_code error;
        if (!data.working_directory.empty()) fs::current_path(data.working_directory, error);
        data.working_directory = runtime::Current_Folder();
        extension = File_Extension(data.input_file);
        if (extension == "inp") {
            data.input_kind = Input_Fourier;
        } else if (extension == "bin") {
            data.input_kind = Input_Binary_Map;
            data.bin_file = data.input_file;
            data.input_file.clear();
        } else if (extension == "asc" || extension == "map") {
            data.input_kind = extension == "asc" ? Input_Ascii_Map : Input_Map_Text;
            data.ascii_map_file = data.input_file;
            data.input_file.clear();
        } else {
            Fail("Input file type is unknown");
            data.input_file.clear();
        }
    }

    int unit = -1;
    if (!data.input_error) {
        const std::string& name = data.input_kind == Input_Fourier      ? data.input_file
                                  : data.input_kind == Input_Binary_Map ? data.bin_file
                                                                        : data.ascii_map_file;
        unit = Open_Unit(name, data.input_kind == Input_Binary_Map ? runtime::Form::Stream : runtime::Form::Formatted);
        if (unit < 0) {
            static const char* const messages[] = {"Error opening the input file", "Error opening the binary file",
                                                   "Error opening the ASC file", "Error opening the MAP file"};
            Fail(messages[data.input_kind]);
        }
    }
    Draw_Start_Picture();
    if (data.input_error || data.input_cancelled) {
        if (unit >= 0) runtime::Close(unit);
        return;
    }

    std::string shown;
    switch (data.input_kind) {
    case Input_Fourier:
        Read_Fourier_Input(unit);
        runtime::Close(unit);
        Set_Main_Menu_Enabled(C::Fourier_Program, true);
        Set_Main_Menu_Enabled(C::Plot, false);
        shown = data.input_file;
        break;
    case Input_Binary_Map:
        runtime::Close(unit);
        shown = data.bin_file;
        Read_Binary_Map(data.bin_file, false, true);
        if (data.input_error) return;
        Set_Main_Menu_Enabled(C::Fourier_Program, false);
        Set_Main_Menu_Enabled(C::Plot, true);
        break;
    default:
        runtime::Close(unit);
        shown = data.ascii_map_file;
        data.bin_file = Derived_File_Name(data.ascii_map_file, "bin");
        if (data.input_kind == Input_Map_Text) {
            Convert_Map_File();
            if (data.input_error) return;
        }
        Read_Binary_Map(data.bin_file, false, false);
        if (data.input_error) return;
        Set_Main_Menu_Enabled(C::Fourier_Program, false);
        Set_Main_Menu_Enabled(C::Plot, true);
        break;
    }
    Gui::Set_Status_Text(1, "File: " + shown);
    Set_Main_Menu_Enabled(C::Edit_Popup, true);
    Set_Main_Menu_Enabled(C::Calculations_Popup, true);
    earlier.Keep();
}

void View_Synthesis_Output() {
    auto& data = Settings_Part().Fourier_Input_Data;
    if (Settings_Part().Densmap_Settings.output_viewer == 0) Settings_Part().Densmap_Settings.output_viewer = -1;
    data.output_file.clear();
    if (!data.input_file.empty()) {
        data.output_file = Derived_File_Name(data.input_file, "fout");
        if (!Exists(data.output_file)) data.output_file = Derived_File_Name(data.input_file, "out");
    }
    if (Exists(data.output_file)) {
        Show_Listing(data.output_file);
        return;
    }
    data.output_file.clear();
    const std::string chosen = Gui::Open_File_Dialog("Load Output Fourier File", "Fourier Output |*.out;*.fout|");
    if (chosen.empty()) return;
    Show_Listing(chosen);
}

void Print_Text_File() {
    // The kit prints no text file itself: the chosen file goes to the system's print spooler,
    // started by argument vector (a name like an option is passed as a file).
    const std::string chosen = Gui::Open_File_Dialog("Print Fourier Files", "Fourier files|*.inp;*.out;*.fout|");
    if (LTMD_Text_Utilities::Trim_Blanks(chosen).empty()) return;
    const Gui::Launch_Result printed = Gui::Launch_And_Wait({"lpr", runtime::File_Argument(chosen)});
    if (!printed.message.empty())
        LTMD_Messages::Show_Error_Box(printed.message);
    else if (printed.exit_code != 0)
        LTMD_Messages::Show_Error_Box("The file " + chosen + " could not be printed (lpr ended with status " +
                                      std::to_string(printed.exit_code) + ")");
}

}  // namespace Densmap
