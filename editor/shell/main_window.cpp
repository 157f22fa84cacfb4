// The editor's main window: root window, menu 30001, tool bar 30102, main dialog 181 with the
// job picture and the section buttons, the five-part status bar and the About box.
#include "editor/shell/main_window.hpp"
#include "editor/model/editor_job.hpp"

#include "editor/shell/editor_settings.hpp"
#include "editor/shell/editor_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/graphics/canvas.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_records.hpp"

#include <cstdio>
#include <ctime>
#include <map>

namespace Editor {
namespace {

using Gui::Control_Kind;
using Gui::Make_Control;
using Gui::Menu_Command;
using Gui::Menu_Item;

// Open_Editor_Main_Window puts these two texts into the program line of the main dialog and
// About_Table puts them into the About box, so a change here shows in both places.
constexpr const char* Version_Text = "Version: 1.0";
constexpr const char* Date_Text = "December 2026";

// On/off state of the popups that can be switched as a whole, kept here because every rebuild
// makes the popups anew. Set_File_Menu_State writes the Editor entry, Rebuild_Editor_Menu writes
// the User Defined one, and Popup reads both through Editor_Popup_Enabled.
std::map<int, bool> popup_enabled{{Command::Editor_Popup, true}, {Command::User_Tools_Popup, true}};

// An entry with the enabled state the window shows for its number now (enabled when new).
Menu_Item Entry(int number, const std::string& text) {
    // The existence test comes first, so the window is asked for the state of a number only when
    // it has that number. A rebuilt menu thus keeps what Set_Menu_Enabled switched before.
    return Menu_Command(number, text, {}, !Gui::Menu_Item_Exists(number) || Gui::Menu_Enabled(number));
}

// Unlike Entry, this takes the enabled state from popup_enabled and not from the window, so the
// flag must be set before the menu is built.
Menu_Item Popup(int number, const std::string& text, std::vector<Menu_Item> items) {
    Menu_Item popup = Gui::Menu_Sub(text, std::move(items));
    popup.number = number;
    popup.enabled = Editor_Popup_Enabled(number);
    return popup;
}

// Searches View_Entries by command number: 40023 gives "Input Control File (.RCF)". A number that
// is not in the table gives an empty text, so a command added to the groups of Editor_Menu_Bar
// needs its row in View_Entries as well.
std::string View_Text(int command) {
    for (const View_Entry& entry : View_Entries)
        if (entry.command == command) return entry.text;
    return {};
}

// Builds the User Defined popup from the settings. The list is never empty: without a usable tool
// it holds one "Empty" entry under the first user tool number.
std::vector<Menu_Item> User_Tool_Items() {
    std::vector<Menu_Item> items;
    if (Shell_Part().Settings.Tool_Count <= 0) {
        items.push_back(Entry(First_User_Tool_Command, "Empty"));
        return items;
    }
    // A count above Max_User_Tools is cut to that limit, which bounds the index into Tools.
    for (int k = 0; k < std::min(Shell_Part().Settings.Tool_Count, Max_User_Tools); ++k) {
        const Editor_Tool& tool = Shell_Part().Settings.Tools[std::size_t(k)];
        // A tool whose menu number is 0 gets no entry.
        if (tool.Menu_Number != 0) items.push_back(Entry(tool.Menu_Number, User_Tool_Menu_Text(tool)));
    }
    // Reached with an empty list when each tool looked at had menu number 0.
    if (items.empty()) items.push_back(Entry(First_User_Tool_Command, "Empty"));
    return items;
}

// Lays the dialog out by rows: the picture in row 1, the "Information" label in row 2, the seven
// sections in rows 3 to 9 and the program line in row 10.
Gui::Dialog_Table Main_Dialog_Table() {
    Gui::Dialog_Table t;
    t.number = Main_Dialog;
    t.title = Main_Window_Title;
    t.default_button = General_Button;
    t.controls.push_back(Make_Control(Job_Picture_Control, Control_Kind::Image, "", 1, 1, 2));
    t.controls.push_back(Make_Control(Information_Group, Control_Kind::Label, "Information", 2, 1, 2));
    struct Row {
        int button;
        const char* text;
        int field;
        const char* line;
    };
    // The buttons here are those of Section_Buttons, in the same order. A button added only here
    // would be shown but not switched by Set_Section_Buttons_State.
    const Row rows[] = {
        {General_Button, "General", 1010, "Title, type of job: Rietveld, Integrated Intensities,  Simulated Annealing, ..."},
        {Patterns_Button, "Patterns", 1011,
         "Type of Patterns, profile, background, diffraction geometry, user-given scattering factors ..."},
        {Phases_Button, "Phases", 1012, "Phase name, type of calculations (JBT),  ATZ, contribution to patterns, symmetry, ..."},
        {Refinement_Button, "Refinement", 1013,
         "Number of cycles, relaxation factors, access to patterns and phases (atoms and profile) parameters"},
        {Constraints_Button, "Constraints", 1021, "Constraints definitions, adding, deleting, modifying..."},
        {Restraints_Button, "Box/Restraints", 1014,
         "Fixing range of parameters, distances, angles, magnetic moments and linear restraints"},
        {Output_Button, "Output", 1056, "Output options for patterns and phases:  Reflection lists, Fourier, distances, BVS..."},
    };
    int row = 3;
    for (const Row& r : rows) {
        t.controls.push_back(Make_Control(r.button, Control_Kind::Push_Button, r.text, row, 1));
        t.controls.push_back(Make_Control(r.field, Control_Kind::Label, r.line, row, 2));
        ++row;
    }
    // Takes the row after the last section, so it moves down by itself when a section is added.
    // Its text is empty until Open_Editor_Main_Window fills it in.
    t.controls.push_back(Make_Control(Program_Line_Control, Control_Kind::Label, "", row, 1, 2));
    return t;
}

Gui::Dialog_Table About_Table() {
    Gui::Dialog_Table t;
    t.number = About_Dialog;
    t.title = "About...";
    t.controls.push_back(Make_Control(1000, Control_Kind::Label, "Tabex: the editor of refinement control files", 1));
    t.controls.push_back(Make_Control(About_Version_Text, Control_Kind::Label, Version_Text, 2));
    t.controls.push_back(Make_Control(About_Date_Text, Control_Kind::Label, Date_Text, 3));
    t.controls.push_back(Make_Control(1, Control_Kind::Push_Button, "OK", 4));
    return t;
}

std::vector<Gui::Tool_Button> Tool_Bar_Buttons() {
    struct Button {
        int number;
        const char* text;
        const char* tip;
    };
    // The table order is the order on the bar. Rows with number 0 carry no command and stand
    // between the groups.
    const Button buttons[] = {
        {Command::New, "New", "New Data"},
        {Command::Reload, "Reload", "Reload Data"},
        {Command::Open, "Open", "Open Data File"},
        {Command::Save, "Save", "Save Data"},
        {Command::Save_As, "Save as", "Save Data as..."},
        {0, "", ""},
        {Command::View_Rcf, "RCF", "View RCF file"},
        {Command::View_Out, "OUT", "View Output file"},
        {Command::Print, "Print", "Print file"},
        {0, "", ""},
        {Command::Run_Refinora, "Refinora", "Run Refinora program"},
        {Command::Modalis, "Modalis", "Run Modalis profram"},
        {Command::Vaviru, "Vaviru", "Run Vaviru program"},
        {Command::Densmap, "Densmap", "Densmap Program"},
        {Command::Vernadin, "Vernadin", "Run Vernadin program"},
        {0, "", ""},
        {Command::Cif_Import, "CIF", "Load CIF file"},
        {Command::Shelx_Import, "SHELX", "Load SHELX file"},
        {0, "", ""},
        {Command::Manual, "Help", "Help"},
        {0, "", ""},
        {Command::Exit_Bar, "Exit", "Exit of the Tabex program"},
    };
    std::vector<Gui::Tool_Button> bar;
    for (const Button& b : buttons) bar.push_back(Gui::Tool_Button{b.number, b.text, b.tip, {}});
    return bar;
}

void Start_Kit() {
    // A kit that is already running is kept, so a second start does nothing.
    if (Gui::Application_Started()) return;
    // Qt keeps the argument count by reference: it lives as long as the program.
    static int argc = 1;
    // A writable array, because argv takes char* and a string literal is const. Both arrays are
    // static because Qt needs the argument data for as long as the application object exists.
    static char name[] = "tabex";
    static char* argv[] = {name, nullptr};
    Gui::Start_Application(argc, argv, "tabex");
}

}  // namespace

bool Editor_Popup_Enabled(int popup) {
    // Looks up with find, since operator[] would insert a missing popup as false. A popup without
    // an entry counts as enabled.
    const auto found = popup_enabled.find(popup);
    return found == popup_enabled.end() || found->second;
}

// Only reads state and returns the finished list; the window changes when Rebuild_Editor_Menu
// hands it to Set_Menu. The two groups, of 6 and 10 commands, together cover the sixteen rows of
// View_Entries, in menu order and not in the table's order.
std::vector<Menu_Item> Editor_Menu_Bar() {
    std::vector<Menu_Item> view;
    const int first_group[] = {40023, 40029, 40010, 40011, 40019, 40030};
    const int second_group[] = {40025, 40024, 40026, 40027, 40028, 40031, 40032, 40033, 40034, 40035};
    for (const int command : first_group) view.push_back(Entry(command, View_Text(command)));
    view.push_back(Gui::Menu_Separator());
    view.push_back(Entry(Command::Preview, "Unsaved Input File"));
    view.push_back(Gui::Menu_Separator());
    for (const int command : second_group) view.push_back(Entry(command, View_Text(command)));

    return {
        Gui::Menu_Sub("&File", {Entry(Command::New, "&New"), Entry(Command::Open, "&Open ..."), Entry(Command::Close, "&Close"),
                                Entry(Command::Save, "&Save"), Entry(Command::Save_As, "Save &As..."),
                                Entry(Command::Reload, "&Reload"), Gui::Menu_Separator(), Entry(Command::Print, "&Print"),
                                Gui::Menu_Separator(), Entry(Command::Exit, "E&xit")}),
        Popup(Command::Editor_Popup, "&Editor", std::move(view)),
        Gui::Menu_Sub("&Tools", {Entry(Command::Vernadin, "Vernadin"), Entry(Command::Modalis, "Modalis"),
                                 Entry(Command::Run_Refinora, "Refinora"), Entry(Command::Vaviru, "Vaviru"),
                                 Gui::Menu_Separator(), Popup(Command::User_Tools_Popup, "User Defined", User_Tool_Items()),
                                 Gui::Menu_Sub("Conversions", {Entry(Command::Cif_Import, "CIF -> RCF"),
                                                               Entry(Command::Shelx_Import, "INS -> RCF")})}),
        Gui::Menu_Sub("&Templates", {Entry(Command::Simple_Template, "Simple Calculations ..."),
                                     Entry(Command::Irf_Template, "Instrumental Resolution File")}),
        Gui::Menu_Sub("&Help", {Entry(Command::Manual, "Manual"), Entry(Command::About, "About...")}),
        Entry(Command::Exit_Bar, "E&xit"),
    };
}

void Rebuild_Editor_Menu() {
    // Before the kit runs there is no menu to set. Open_Editor_Main_Window calls this again after
    // starting it, so nothing is lost by returning early.
    if (!Gui::Application_Started()) return;
    // Must come before Editor_Menu_Bar, which reads the flag. It is worked out anew from the tool
    // count on each call, whereas the Editor popup's flag stays as Set_File_Menu_State left it.
    popup_enabled[Command::User_Tools_Popup] = Shell_Part().Settings.Tool_Count > 0;
    Gui::Set_Menu(Editor_Menu_Bar());
}

// The order matters: the kit starts first because Rebuild_Editor_Menu does nothing without it, the
// tool bar and the dialog are registered before they are shown or loaded, and the root window
// appears last, when its contents are in place.
void Open_Editor_Main_Window() {
    Start_Kit();
    Gui::Set_Root_Title(Main_Window_Title);
    Gui::Set_Root_Size(960, 780);
    Gui::Register_Tool_Bar(Main_Tool_Bar, Tool_Bar_Buttons());
    Gui::Show_Tool_Bars(Main_Tool_Bar);
    Rebuild_Editor_Menu();
    Gui::Register_Dialog(Main_Dialog_Table());
    Gui::Load_Dialog(Main_Dialog);
    Gui::Put_Text(Main_Dialog, Program_Line_Control, std::string("Tabex: editor of RCF files   ") + Version_Text + "   " + Date_Text);
    Gui::Show_In_Root_Window(Main_Dialog);
    // Five parts that add up to 1 (0.64 + 4 x 0.09), matching parts 0 to 4 that Show_Editor_Status
    // fills: job code, profiles, phases, date and time.
    Gui::Set_Status_Parts_Fractions({0.64, 0.09, 0.09, 0.09, 0.09});
    Show_Editor_Status();
    Shell_Part().File_State.Picture_File.clear();
    // Drawn first as the fallback, because Show_Job_Picture leaves the control untouched when the
    // job has no picture file.
    Show_Default_Job_Picture();
    if (!LTMD_Text_Utilities::Trim_Right(Shell_Part().File_State.Job_Code).empty()) Show_Job_Picture();
    Gui::Show_Root_Window();
}

// Writes all five parts from the present job and clock. The date and time are those of the call
// and stand still until the next one.
void Show_Editor_Status() {
    const auto& job = Editor_Job();
    const std::string code(LTMD_Text_Utilities::Trim_Right(Shell_Part().File_State.Job_Code));
    Gui::Set_Status_Text(0, code.empty() ? " " : code);
    // Shared by the four formatted parts. The longest case, "Profiles: " with an 11-character
    // number, needs 22 bytes with its end mark.
    char text[32];
    std::snprintf(text, sizeof text, "Profiles: %2d", job.Job.NPATT);
    Gui::Set_Status_Text(1, text);
    std::snprintf(text, sizeof text, "Phases: %2d", job.Job.Nph);
    Gui::Set_Status_Text(2, text);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_mon counts from 0 and tm_year from 1900, so 2 and 126 are shown as 03 and 2026.
    std::snprintf(text, sizeof text, "%02d/%02d/%4d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    Gui::Set_Status_Text(3, text);
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    Gui::Set_Status_Text(4, text);
}

void Show_Job_Picture() {
    // Cleared before any return, so a blank code or a failed search leaves no file name of an
    // earlier job behind.
    Shell_Part().File_State.Picture_File.clear();
    const std::string code(LTMD_Text_Utilities::Trim_Right(Shell_Part().File_State.Job_Code));
    if (code.empty()) return;
    // The first match wins: for the code pbso4, pbso4.png is preferred and pbso4.bmp is tried only
    // when the first is not found.
    for (const char* extension : {".png", ".bmp"}) {
        if (const std::optional<std::string> file = runtime::Resolve_File_Name(code + extension)) {
            Shell_Part().File_State.Picture_File = *file;
            break;
        }
    }
    if (Shell_Part().File_State.Picture_File.empty()) return;
    // A file that is no picture leaves the control as it is.
    Gui::Put_Image_File(Main_Dialog, Job_Picture_Control, Shell_Part().File_State.Picture_File, Job_Picture_Width, Job_Picture_Height);
}

// Draws the picture in memory and puts it into the control. Picture_File is not touched, so a
// caller that drops a job's picture clears that itself, as Open_Editor_Main_Window does.
void Show_Default_Job_Picture() {
    Graphics::Image picture = Graphics::Make_Image(Job_Picture_Width, Job_Picture_Height, {236, 242, 250, 255});
    Graphics::Draw_On_Image(picture, [](Graphics::Canvas& canvas) {
        // A projected lattice: rows of atoms with their cell edges.
        canvas.Set_Colour({120, 140, 190, 255});
        canvas.Set_Line(1.5, Graphics::Line_Style::Solid);
        for (int i = 0; i <= 5; ++i) {
            const double x = 50 + 52.0 * i;
            // Each column leans 26 to the right on its way down, which agrees with the shift of
            // 8.7 per row below (3 x 8.7 = 26.1).
            const Graphics::Point column[] = {{x, 60}, {x + 26, 230}};
            canvas.Polyline(column, 2);
        }
        for (int j = 0; j <= 3; ++j) {
            const double y = 60 + 56.7 * j;
            const Graphics::Point row[] = {{50 + 8.7 * j, y}, {310 + 8.7 * j, y}};
            canvas.Polyline(row, 2);
        }
        // Atoms sit where rows and columns cross and are drawn after the lines, to cover the
        // crossings. The last one, i = 5 and j = 3, lies at (336.1, 230.1), inside the 363 x 286
        // picture.
        for (int i = 0; i <= 5; ++i)
            for (int j = 0; j <= 3; ++j) {
                // The parity of i + j alternates the two colours, so neighbours along a row or a
                // column differ.
                canvas.Set_Colour(((i + j) % 2) == 0 ? Graphics::Colour{200, 60, 50, 255} : Graphics::Colour{40, 90, 170, 255});
                canvas.Marker(50 + 52.0 * i + 8.7 * j, 60 + 56.7 * j, Graphics::Marker_Kind::Filled_Circle, 14);
            }
        Graphics::Text_Style style;
        style.height = 26;
        style.bold = true;
        style.align_h = Graphics::Align_H::Centre;
        canvas.Set_Colour({30, 50, 110, 255});
        canvas.Text(Job_Picture_Width / 2.0, 36, "Tabex", style);
        style.height = 14;
        style.bold = false;
        canvas.Text(Job_Picture_Width / 2.0, 268, "Refinement control files", style);
    });
    Gui::Put_Image(Main_Dialog, Job_Picture_Control, picture);
}

// The entries are switched in the window first, then the menu is rebuilt, and Entry reads those
// states back. Entries outside Job_Menu_Entries keep their state through the rebuild.
void Set_File_Menu_State(bool on) {
    for (const int entry : Job_Menu_Entries) Gui::Set_Menu_Enabled(entry, on);
    popup_enabled[Command::Editor_Popup] = on;
    Rebuild_Editor_Menu();
}

void Set_Section_Buttons_State(bool on) {
    for (const int button : Section_Buttons) Gui::Set_Enabled(Main_Dialog, button, on);
}

// The dialog is registered for each showing and unloaded once Show_Modal returns, so the next call
// starts from a new table.
void Show_About_Box() {
    Gui::Register_Dialog(About_Table());
    Gui::Show_Modal(About_Dialog);
    Gui::Unload_Dialog(About_Dialog);
}

}  // namespace Editor
