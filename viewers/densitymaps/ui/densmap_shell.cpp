// The densmap shell: start-up, the main window with its menu, tool bar and status bar, the
// message loop and the exit sequence, and the small services of the main window.
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"
#include "viewers/densitymaps/graphics/view_commands.hpp"
#include "viewers/densitymaps/settings/fourier_input.hpp"
#include "viewers/densitymaps/settings/settings_file.hpp"
#include "viewers/densitymaps/ui/graphics_window.hpp"
#include "viewers/densitymaps/ui/input_dialog.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/graphics/map_drawing.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"
#include "viewers/densitymaps/ui/shell_state.hpp"

namespace Densmap {

namespace C = Commands;

namespace {

// The items of each popup.
const std::map<int, std::vector<int>>& Popup_Items() {
    // Built once, on first use. Set_Main_Menu_Enabled and Main_Menu_Enabled use this table to tell
    // popups from items, so it has to agree with Main_Menu: an item missing here would bypass its
    // popup's state. Plot and Quit stand directly on the menu bar and belong to no popup.
    static const std::map<int, std::vector<int>> items = {
        {C::File_Popup, {C::New, C::Open, C::Save, C::Print_File, C::Exit}},
        {C::Edit_Popup,
         {C::Edit_Title, C::Edit_Data_Files, C::Edit_Cell, C::Edit_Space_Group, C::Edit_Atoms,
          C::Edit_List_Informations, C::Edit_Fourier, C::Edit_Reflections, C::Edit_Scan_Peaks}},
        {C::Calculations_Popup, {C::Fourier_Program, C::Output_Fourier}},
        {C::Help_Popup, {C::Help, C::About}},
    };
    return items;
}
// Returns 0 for an item outside every popup; 0 is not the number of any popup, so it can serve as
// "none".
int Popup_Of(int item) {
    for (const auto& [popup, items] : Popup_Items())
        for (int i : items)
            if (i == item) return popup;
    return 0;
}

// Sends the kit the combined state: the item's own and its popup's. With Edit off and Edit_Title
// on, the item is shown disabled, and it comes back by itself when Edit is switched on, because
// its own state was never touched.
void Apply_Item(int item) {
    Shell_State& shell = Shell_Part();
    const int popup = Popup_Of(item);
    // A number with no entry counts as enabled. count is asked first because operator[] would
    // insert a new entry with a false value, and the item would then read as disabled.
    const bool own = shell.Item_State.count(item) ? shell.Item_State[item] : true;
    const bool popup_on = popup == 0 || !shell.Popup_State.count(popup) || shell.Popup_State[popup];
    Gui::Set_Menu_Enabled(item, own && popup_on);
}

// Built anew on each call, at start-up and through the Load_Main_Menu hook. The numbers are those
// Dispatch_Command switches on, so a new item needs a case there and, inside a popup, an entry in
// Popup_Items.
std::vector<Gui::Menu_Item> Main_Menu() {
    using Gui::Menu_Command;
    using Gui::Menu_Separator;
    using Gui::Menu_Sub;
    return {
        Menu_Sub("&File", {Menu_Command(C::New, "&New"), Menu_Command(C::Open, "&Open"), Menu_Separator(),
                           Menu_Command(C::Save, "&Save"), Menu_Separator(), Menu_Command(C::Print_File, "Print &File"),
                           Menu_Separator(), Menu_Command(C::Exit, "E&xit")}),
        Menu_Sub("&Edit", {Menu_Command(C::Edit_Title, "&Title"), Menu_Command(C::Edit_Data_Files, "Data Files"),
                           Menu_Separator(), Menu_Command(C::Edit_Cell, "&Cell Parameters"),
                           Menu_Command(C::Edit_Space_Group, "&Space Group"), Menu_Separator(),
                           Menu_Command(C::Edit_Atoms, "&Atoms"),
                           Menu_Command(C::Edit_List_Informations, "&List Informations"), Menu_Separator(),
                           Menu_Command(C::Edit_Fourier, "&Fourier Procedure"),
                           Menu_Command(C::Edit_Reflections, "&Reflections"), Menu_Separator(),
                           Menu_Command(C::Edit_Scan_Peaks, "Scan &Peaks")}),
        Menu_Sub("&Calculations", {Menu_Command(C::Fourier_Program, "Fourier Program"), Menu_Separator(),
                                   Menu_Command(C::Output_Fourier, "Output Fourier")}),
        Menu_Command(C::Plot, "&Plot"),
        Menu_Sub("&Help", {Menu_Command(C::Help, "H&elp"), Menu_Command(C::About, "&About...")}),
        Menu_Command(C::Quit, "&Quit"),
    };
}

std::vector<Gui::Tool_Button> Main_Tool_Bar() {
    // The buttons carry the same command numbers as the menu items and so reach the same cases of
    // Dispatch_Command; entries with number 0 carry no command.
    return {{C::New, "New", "Interactive Input Data", {}},
            {C::Open, "Open", "Open an Input Data File", {}},
            {C::Save, "Save", "Save the Current Data in a File", {}},
            {0, {}, {}, {}},
            {C::Fourier_Program, "Fourier", "Fourier Calculations", {}},
            {C::Output_Fourier, "Output", "View the Fourier Calculations Output", {}},
            {0, {}, {}, {}},
            {C::Plot, "Plot", "Plot the Fourier Maps", {}},
            {0, {}, {}, {}},
            {C::Help, "Help", "Help File", {}},
            {0, {}, {}, {}},
            {C::Quit, "Quit", "Exit of the Graphic Part", {}}};
}

// All sizes and positions are fractions of the canvas, so the picture follows the window. On 800
// by 600 the title is 60 high at (400, 240) and the two smaller lines are 30 high at y = 300 and y
// = 330.
void Start_Picture(Graphics::Canvas& canvas) {
    const double w = canvas.Width(), h = canvas.Height();
    Graphics::Text_Style big;
    big.family = "Times";
    big.height = 0.1 * h;
    big.bold = true;
    big.align_h = Graphics::Align_H::Centre;
    canvas.Set_Colour({0, 0, 255, 255});
    canvas.Text(0.5 * w, 0.4 * h, std::string("Densmap Program ") + Densmap_Version, big);
    // Copied from big to keep its family and centring; only height, weight and slant differ.
    Graphics::Text_Style small = big;
    small.height = 0.05 * h;
    small.bold = false;
    small.italic = true;
    canvas.Text(0.5 * w, 0.5 * h, "A graphical tool for Fourier Maps", small);
    canvas.Text(0.5 * w, 0.55 * h, "(X-ray & Neutron Data)", small);
}

void Register_About_Dialog() {
    // The table is registered once per run; a second About finds 113 known and returns here. Text
    // that should be fresh each time is put in by Show_About_Box after loading.
    if (Gui::Dialog_Registered(113)) return;
    Gui::Dialog_Table table;
    table.number = 113;
    table.title = "Densmap Program";
    table.controls = {
        Gui::Make_Control(1057, Gui::Control_Kind::Label, "Densmap Program", 1, 1),
        Gui::Make_Control(1033, Gui::Control_Kind::Label, Densmap_Version, 1, 2),
        Gui::Make_Control(1058, Gui::Control_Kind::Label, Densmap_Date, 2, 1, 2),
        Gui::Make_Control(1034, Gui::Control_Kind::Label, "Authors", 3, 1, 2),
        Gui::Make_Control(1035, Gui::Control_Kind::Label, "The Refinora developers", 4, 1, 2),
        Gui::Make_Control(1, Gui::Control_Kind::Push_Button, "OK", 5, 2),
    };
    Gui::Register_Dialog(table);
}

void Close_Output_Viewer(int window) {
    // output_viewer is -1 while no viewer is open, and window 0 is the main window; the second
    // test keeps both from being closed here even if the numbers happen to match.
    if (window != Settings_Part().Densmap_Settings.output_viewer || window <= 0) return;
    Gui::Close_Child_Window(window);
    Settings_Part().Densmap_Settings.output_viewer = -1;
}

// The installation's page where it has one, else the page the build renders (also when the
// installation folder is not known).
void Open_Help_File() {
    // With program_directory /opt/app on UNIX the page is /opt/app/Html/mapsynth.html; on Windows
    // it is mapsynth.chm in the Help folder. An empty directory gives an empty page name rather
    // than a path starting at the root.
    const std::string directory(LTMD_Text_Utilities::Trim_Right(Settings_Part().Densmap_Settings.program_directory));
    const char s = Settings_Part().Densmap_Settings.path_separator;
    const bool windows = Settings_Part().Densmap_Settings.os_tag == "WIND";
    const std::string page =
        directory.empty() ? std::string()
                          : directory + s + (windows ? "Help" : "Html") + s + (windows ? "mapsynth.chm" : "mapsynth.html");
    Gui::Open_Help_Or_Document(page, Densmap_Document);
}

// Runs for Exit, Quit and a close request of the main window. It does not close anything itself:
// it sets Program_Ending, and Run_Main_Window_Loop closes the window once the current message has
// been handled.
void Exit_Sequence() {
    if (Settings_Part().Fourier_Input_Data.input_modified) {
        LTMD_Messages::Show_Question_Box("Do you want to save the last modifications?");
        // Button 1 is the answer that saves; any other way of leaving the box goes on without
        // writing.
        if (LTMD_Messages::Last_Dialog_Exit_Button() == 1) Write_Fourier_Input();
    }
    if (Settings_Part().Densmap_Settings.settings_modified) {
        LTMD_Messages::Show_Question_Box("Do you want to save the present settings?");
        // Written where they were read, so the next start finds them.
        if (LTMD_Messages::Last_Dialog_Exit_Button() == 1) Write_Settings_File("REFINORA");
    }
    // Stores the directory that is current at this moment, which a later start without a file name
    // returns to through Last_Directory("read").
    Last_Directory("write");
    Shell_Part().Program_Ending = true;
}

// The range test relies on the map kinds being numbered in one run from Input_Binary_Map to
// Input_Map_Text. A cancelled or failed open gives false whatever input_kind holds.
bool Map_Loaded_Without_Error() {
    const auto& data = Settings_Part().Fourier_Input_Data;
    return data.input_kind >= Input_Binary_Map && data.input_kind <= Input_Map_Text && !data.input_error &&
           !data.input_cancelled;
}

void After_Graphics() {
    // On UNIX the start picture is put back once Graphics_Window has returned; the Windows variant
    // leaves the main window as it is.
    if (Settings_Part().Densmap_Settings.os_tag != "WIND") Draw_Start_Picture();
}

void Dispatch_Command(int command) {
    switch (command) {
    case C::New: New_Fourier_Input(); break;
    case C::Open:
        Open_Input_File();
        // Graphics follow at once only for a map. Any other input just stays loaded, and its map
        // is made later by the Fourier command.
        if (Map_Loaded_Without_Error()) {
            Graphics_Window();
            After_Graphics();
        }
        break;
    case C::Save: Save_Fourier_Input(); break;
    case C::Print_File: Print_Text_File(); break;
    case C::Exit:
    case C::Quit: Exit_Sequence(); break;
    case C::Edit_Title:
    case C::Edit_Data_Files:
    case C::Edit_Cell:
    case C::Edit_Space_Group:
    case C::Edit_Atoms:
    case C::Edit_List_Informations:
    case C::Edit_Fourier:
    case C::Edit_Reflections:
    // All the Edit items share one call; the command number is passed on to tell them apart.
    case C::Edit_Scan_Peaks: Edit_Input_Tab(command); break;
    case C::Fourier_Program:
        Run_Mapsynth();
        if (Settings_Part().Densmap_Settings.synthesis_done) {
            // The argument true says the synthesis has just run, so loading its result does not
            // start it a second time. The load is tried only if Run_Mapsynth has set
            // synthesis_done, and the graphics open only if the map could be read.
            Load_Synthesis_Result(true);
            if (!Settings_Part().Fourier_Input_Data.input_error) {
                Graphics_Window();
                After_Graphics();
            }
        }
        break;
    case C::Output_Fourier: View_Synthesis_Output(); break;
    case C::Plot:
        Graphics_Window();
        After_Graphics();
        break;
    case C::Help: Show_Help(); break;
    case C::About: Show_About_Box(); break;
    default: break;
    }
}

void Handle_Message(const Gui::Message& message) {
    switch (message.kind) {
    case Gui::Message_Kind::Command: Dispatch_Command(message.value); break;
    case Gui::Message_Kind::Button:
        if (message.value == 9) Open_Help_File();
        break;
    case Gui::Message_Kind::Expose:
        // Window 0 is the main window; an expose of another window must not draw the start
        // picture.
        if (message.window == 0) Draw_Start_Picture();
        break;
    case Gui::Message_Kind::Resize:
        if (message.window == 0) {
            // The drawing area is set to the new window and cleared before the picture is drawn
            // again at the new size.
            Reset_Drawing_Area();
            Draw_Start_Picture();
        }
        break;
    case Gui::Message_Kind::Close_Request:
        // Closing the main window takes the same path as Exit, so the questions about unsaved
        // changes are asked there too. Other close requests go to Close_Output_Viewer, which
        // ignores every window but the viewer.
        if (message.window == 0 && message.dialog == 0)
            Exit_Sequence();
        else
            Close_Output_Viewer(message.window);
        break;
    default: break;
    }
}

}  // namespace

void Install_Densmap_Message_Boxes() {
    Gui::Use_Kit_Boxes(LTMD_Messages::Window_Flavour);
}

// Takes popups, items in a popup and free-standing items alike. The first two are recorded in
// Shell_Part and combined by Apply_Item; a number in no popup, such as Plot, goes straight to the
// kit.
void Set_Main_Menu_Enabled(int number, bool enabled) {
    if (Popup_Items().count(number)) {
        Shell_Part().Popup_State[number] = enabled;
        // The items' own states stay as they were; each is only sent to the kit again with the new
        // popup state.
        for (int item : Popup_Items().at(number)) Apply_Item(item);
        return;
    }
    if (Popup_Of(number) != 0) {
        Shell_Part().Item_State[number] = enabled;
        Apply_Item(number);
        return;
    }
    Gui::Set_Menu_Enabled(number, enabled);
}

// For an item in a popup this is its own state, not what the user sees: Save reads as enabled even
// while File is off. Save_Main_Menu_States depends on that, since storing the combined state would
// leave the item off after its popup came back.
bool Main_Menu_Enabled(int number) {
    Shell_State& shell = Shell_Part();
    if (Popup_Items().count(number)) return !shell.Popup_State.count(number) || shell.Popup_State[number];
    if (Popup_Of(number) != 0) return !shell.Item_State.count(number) || shell.Item_State[number];
    return Gui::Menu_Enabled(number);
}

void Reset_Program_State() {
    Settings_State& settings = Settings_Part();
    auto& data = settings.Fourier_Input_Data;
    // These strings are cleared in place, so a caller must not pass on a reference to one of them,
    // such as input_file, and expect its text to survive this call.
    for (std::string* name : {&data.working_directory, &data.code_name, &data.input_file, &data.atoms_file,
                              &data.reflections_file, &data.output_file, &data.bin_file, &data.ascii_map_file})
        name->clear();
#ifdef _WIN32
    // The variant is fixed when the program is built but tested at run time through os_tag.
    // Settings paths and help pages depend on both values, so this precedes Initialise_Densmap.
    settings.Densmap_Settings.os_tag = "WIND";
    settings.Densmap_Settings.path_separator = '\\';
#else
    settings.Densmap_Settings.os_tag = "UNIX";
    settings.Densmap_Settings.path_separator = '/';
#endif
    data.input_error = data.input_modified = data.input_cancelled = false;
    settings.Synthesis_Description.reset();
    // The colours and styles are the session's, not the file's: a change not yet saved stays
    // marked across an Open, so Exit still asks about it.
    settings.Densmap_Settings.synthesis_done = false;
    // The atoms are emptied below, so a list built from the former ones must no longer count as
    // built.
    Drawing_Part().atom_list_built = false;
    data.input_kind = Input_Fourier;
    data.title = "****---- Densmap Program ----****";
    data.peak_count = 0;
    data.grid = {0, 0, 0};
    data.f000 = 0.0f;
    data.f000_scale = 1.0f;
    data.list_mode = 0;
    data.column_positions = {};
    data.distance_min = data.distance_max = data.angle_distance_max = 0.0f;
    // The atoms are the file's: a description without atom lines has none, not those of the
    // file opened before.
    data.atoms = {};
    settings.Map_View_State.map_limits = {};
    settings.Map_View_State.map_steps = {};
}

// Expects Reset_Program_State to have run, because reading the settings file needs os_tag and
// path_separator. The menu is set first, as the enabled states are applied to its items.
void Initialise_Densmap() {
    Gui::Set_Root_Title("Densmap Program");
    Gui::Set_Menu(Main_Menu());
    Gui::Register_Tool_Bar(C::Main_Toolbar, Main_Tool_Bar());
    Gui::Show_Tool_Bars(C::Main_Toolbar);
    // Cleared before the loop below, so everything not named there starts as enabled.
    Shell_Part().Popup_State.clear();
    Shell_Part().Item_State.clear();
    Gui::Set_Status_Parts_Fractions({0.5, 0.3, 0.0});
    // Fourier_Program and Output_Fourier are switched off as well as their popup: enabling
    // Calculations later does not by itself enable them.
    for (int number : {C::Edit_Popup, C::Calculations_Popup, C::Plot, C::Save, C::Fourier_Program, C::Output_Fourier})
        Set_Main_Menu_Enabled(number, false);

    const std::time_t now = std::time(nullptr);
    std::tm date{};
    localtime_r(&now, &date);
    char text[40];
    // tm_mon counts from 0 and tm_year from 1900, so the values 2 and 124 are printed as month 3
    // and year 2024.
    std::snprintf(text, sizeof text, "Date: %2d-%2d-%4d", date.tm_mday, date.tm_mon + 1, date.tm_year + 1900);
    Gui::Set_Status_Text(2, text);

    // The defaults go in before the file is read, because Read_Settings_File changes only what the
    // file gives. The palette is loaded here too, since without a settings file that function
    // returns before loading it.
    Settings_Part().Densmap_Settings.level_colour_set = 1;
    Settings_Part().Densmap_Settings.level_styles = Default_Level_Styles();
    Settings_Part().Densmap_Settings.user_level_colours = {};
    Load_Level_Palette();
    Read_Settings_File("REFINORA");
    Reset_Map_View();
}

void Show_About_Box() {
    Register_About_Dialog();
    // The texts can be put in only while the dialog is loaded, between this call and Show_Modal;
    // the unload at the end matches this load, so a dialog that failed to load returns here.
    if (!Gui::Load_Dialog(113)) return;
    Gui::Put_Text(113, 1058, std::string(LTMD_Text_Utilities::Trim_Right(Densmap_Date)));
    Gui::Put_Text(113, 1033, Densmap_Version);
    Gui::Show_Modal(113);
    Gui::Unload_Dialog(113);
}

void Show_Help() { Open_Help_File(); }

void Draw_Start_Picture() {
    Gui::Set_Data_Window(0, Gui::Data_Window{});
    // Installs the drawing function and then asks for a redraw. It replaces whatever was installed
    // before, such as the empty one of Reset_Drawing_Area.
    Gui::Set_Root_Graphics([](Gui::Image& target) { Graphics::Draw_On_Image(target, Start_Picture); });
    Gui::Redraw_Graphics_Window(0);
}

// Covers the view only: background and foreground colours, level styles and level_colour_set keep
// their values, so settings read from densmap.set survive the loading of a map.
void Reset_Map_View() {
    auto& v = Settings_Part().Map_View_State;
    v.display_mode = 1;
    v.layer_sum_on = v.show_legends = v.pointer_on = v.show_atoms = v.show_peaks = v.plane_mode = false;
    v.iso_box_fixed = false;
    v.level_type = Level_Type::Density_Values;
    v.user_level_range = false;
    v.user_colours_defined = false;
    // These two belong to the data part rather than the view, but a fragment or an oblique axis
    // from the former map must not carry over to the next.
    Data_Part().Atom_Fragment.fragment_loaded = false;
    Data_Part().Loaded_Density_Map.oblique_axis = {};
    v.plane_points = {};
    v.sum_range_count = 1;
    v.view_axis = 1;
    // Layers are counted from 1, so this is the first layer along each axis.
    v.layer_along_x = v.layer_along_y = v.layer_along_z = 1;
    v.level_count = Level_Count_Max;
    v.iso_sigma_factor = 1.5f;
    v.view_angle_1 = -90.0f;
    v.view_angle_2 = 22.5f;
    Reset_Drawing_Area();
}

void Reset_Drawing_Area() {
    Gui::Set_Data_Window(0, Gui::Data_Window{});
    // A function that draws nothing is installed, rather than only clearing the window, so that a
    // later redraw does not bring the old picture back.
    Gui::Set_Root_Graphics([](Gui::Image&) {});
    Gui::Redraw_Graphics_Window(0);
}

// There is one set of saved states: a second call before Restore_Main_Menu_States overwrites the
// first. Both loops run over the five entries of Saved_Menu_Items, and the order there ties each
// stored value to its item.
void Save_Main_Menu_States() {
    for (int i = 0; i < 5; ++i) Settings_Part().Densmap_Settings.saved_menu_states[i] = Main_Menu_Enabled(C::Saved_Menu_Items[i]) ? 1 : 0;
}

void Restore_Main_Menu_States() {
    for (int i = 0; i < 5; ++i) Set_Main_Menu_Enabled(C::Saved_Menu_Items[i], Settings_Part().Densmap_Settings.saved_menu_states[i] != 0);
}

// Resolve_Input_File works on code_name, so the name is stored there first; it then gives
// input_file and input_kind, which decide the branch. The .inp branch hands over a copy of
// input_file, because opening resets the program state and clears that very string.
void Start_On_File(const std::string& name) {
    auto& data = Settings_Part().Fourier_Input_Data;
    data.code_name = name;
    Resolve_Input_File();
    if (!data.input_error && data.input_kind == Input_Fourier) {
        // A synthesis description is read as File > Open reads it, so that the description
        // shown (and saved) is the file's; it then gives its map through the synthesis program.
        // (Resolving made the file's folder current: the bare name is read there.)
        Open_Named_Input_File(std::string(data.input_file));
        if (!data.input_error) Load_Synthesis_Result(false);
        // Opening graphics needs both a map read without error and a finished synthesis; otherwise
        // the description just stays loaded for editing.
        if (!data.input_error && Settings_Part().Densmap_Settings.synthesis_done) Graphics_Window();
    } else {
        // A map is read and shown at once.
        if (!data.input_error) Load_Synthesis_Result(false);
        if (!data.input_error) Graphics_Window();
    }
    // Reached after errors too, so on UNIX the main window shows the start picture in every case.
    After_Graphics();
}

int Densmap_Main(int argc, char** argv, Densmap_State& state) {
    // Has to be a named object: it lives until Densmap_Main returns, whereas a temporary would end
    // with this statement.
    const Densmap_State_Scope installed(state);
    Settings_State& settings = state.Settings;
    // The kit works with its own count, and the test for a file name further down uses that count
    // rather than argc.
    int kit_argc = argc;
    // Nothing can be shown in a window at this point, so the failure goes to stderr and the exit
    // code is 1.
    if (!Gui::Start_Application(kit_argc, argv, "densmap")) {
        std::fprintf(stderr, "densmap: no window system can be reached\n");
        return 1;
    }
    Install_Densmap_Message_Boxes();
    // The calls of the lower parts that reach the shell.
    state.Drawing.Reset_Drawing_Area_Hook = Reset_Drawing_Area;
    // Sets the menu itself but not the enabled states, which Restore_Main_Menu_States handles for
    // the saved items.
    state.Shell.Load_Main_Menu = [] { Gui::Set_Menu(Main_Menu()); };

    // Comes before the command line is looked at, because it clears code_name; a name stored
    // earlier would be lost.
    Reset_Program_State();
    Initialise_Densmap();
    Gui::Show_Root_Window();
    if (kit_argc > 1 && argv[1] != nullptr) settings.Fourier_Input_Data.code_name = argv[1];
    if (!settings.Fourier_Input_Data.code_name.empty()) {
        // Passes a copy, since Start_On_File changes code_name while it still holds its argument
        // by reference.
        Start_On_File(std::string(settings.Fourier_Input_Data.code_name));
    } else {
        // The remembered directory is entered only when no file was named; a named file brings its
        // own folder as the working directory.
        Last_Directory("read");
        Draw_Start_Picture();
    }
    Run_Main_Window_Loop();
    Gui::End_Application();
    return 0;
}

void Run_Main_Window_Loop() {
    // Cleared first so that a flag left from an earlier loop does not end this one at once. It is
    // tested between messages, so the message that sets it is still handled to its end.
    Shell_Part().Program_Ending = false;
    while (!Shell_Part().Program_Ending) Handle_Message(Gui::Get_Message());
    Gui::Close_Root_Window();
}

}  // namespace Densmap
