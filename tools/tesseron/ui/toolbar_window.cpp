// The toolbar's frame: main routine, root window with menu, tool bar and status bar, the
// message loop with its quit question, the external-programs menu and the about box.
#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "library/profiles/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/runtime/format.hpp"
#include "tools/tesseron/current_file.hpp"
#include "tools/tesseron/toolbar_settings.hpp"
#include "tools/tesseron/ui/toolbar_numbers.hpp"
#include "tools/tesseron/ui/toolbar_program.hpp"

namespace Tesseron {
namespace {

using Gui::Menu_Command;
using Gui::Menu_Item;
using Gui::Menu_Separator;
using Gui::Menu_Sub;

constexpr const char* Not_Defined = "---- Not Defined ----";
constexpr const char* Root_Title_Text = "Refinora Suite ToolBar";
constexpr int Root_Width = 1024;
// The window is as low as its bars allow; the built-in editor makes it taller while it is open.
constexpr int Root_Low_Height = 1;

bool external_programs_enabled = false;

// Today as DD/MM/YYYY.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return runtime::Format("(I2.2,A,I2.2,A,I4)", local.tm_mday, "/", local.tm_mon + 1, "/", local.tm_year + 1900);
}

std::vector<Menu_Item> Commands(std::initializer_list<std::pair<int, const char*>> rows) {
    std::vector<Menu_Item> items;
    for (const auto& [number, text] : rows)
        items.push_back(number == 0 ? Menu_Separator() : Menu_Command(number, text));
    return items;
}

std::vector<Menu_Item> File_Menu() {
    std::vector<Menu_Item> items = Commands({{Command::Select_Working_Directory, "Select Working Directory..."},
                                             {Command::Remove_Current_File, "Remove current selected file from TB"},
                                             {0, "-"}});
    for (const File_Type_Row& row : File_Type_Rows) items.push_back(Menu_Command(row.command, row.menu_text));
    items.push_back(Menu_Separator());
    items.push_back(Menu_Command(Command::Exit, "&Exit"));
    return items;
}

std::vector<Menu_Item> Programs_Menu(bool external_enabled) {
    std::vector<Menu_Item> items = Commands({
        {Command::Editor, "Editor"}, {Command::Terminal, "Open a terminal"},
        {Command::File_Manager, "Explorer/File Manager"}, {0, "-"},
        {Command::Hklmerge, "Hklmerge"}, {Command::Extincto, "Extincto"}, {Command::Dicvol_Menu, "Dicvol"},
        {Command::Treor, "Treor-90"}, {Command::Kvescan, "Kvescan"}, {Command::Vernadin_Console, "VERNADIN"},
        {Command::Vernadincon, "Vernadincon"}, {Command::Annexo, "Annexo"}, {Command::View_3D, "Open 3DView"},
        {0, "-"},
        {Command::Tabex, "Tabex"}, {Command::Refinora, "Refinora"}, {Command::Lamelor, "Lamelor"},
        {Command::Curvello, "Curvello"}, {Command::Scenexa, "Scenexa"}, {0, "-"},
        {Command::Densmap, "Densmap"}, {Command::Nexalo, "Nexalo"}, {Command::Modalis, "Modalis"},
        {Command::Vernadin, "Vernadin"}, {0, "-"},
    });
    Menu_Item external = Menu_Sub("External Programs", Commands({{Command::Tool_1, Not_Defined},
                                                                 {Command::Tool_2, Not_Defined},
                                                                 {Command::Tool_3, Not_Defined}}));
    external.number = Command::External_Programs;
    external.enabled = external_enabled;
    items.push_back(external);
    return items;
}

std::vector<Menu_Item> Help_Menu() {
    Menu_Item manuals = Menu_Sub("Manuals", {
        Menu_Sub("Help Files", Commands({{40074, "Modalis"}, {40046, "Nexalo"}, {40047, "Hklmerge"},
                                         {40083, "Extincto"}, {40086, "Dicvol06"}, {40092, "Tabex"},
                                         {40062, "Mapsynth"}, {40090, "Scenexa"}})),
        Menu_Sub("PDF Files", Commands({{40077, "Modalis"}, {40080, "Nexalo"}, {40075, "Hklmerge"},
                                        {40084, "Extincto"}, {40087, "Dicvol06"}, {40093, "Tabex"},
                                        {40064, "Lamelor"}, {40089, "Mapsynth"}, {40098, "Refinora"},
                                        {40049, "Refinora Flipping Ratios"}, {40099, "Refinora TOF"},
                                        {40121, "Annexo"}, {40091, "Scenexa"}, {40095, "Curvello"}})),
        Menu_Sub("Text Files", Commands({{40079, "Modalis"}, {40081, "Nexalo"}, {40082, "Hklmerge"},
                                         {40085, "Extincto"}, {40088, "Dicvol06"}, {40054, "Ito15"},
                                         {40094, "Kvescan"}, {40058, "Halbus"}, {40015, "Replicor"},
                                         {40073, "Treor90"}, {40096, "Curvello"}})),
        Menu_Separator(),
        Menu_Sub("News...", Commands({{40061, "Refinora"}, {40097, "Curvello"}, {40100, "VERNADIN"}})),
        Menu_Separator(),
    });
    for (Menu_Item& item : Commands({{40050, "Tabex Manual (HTML)"}, {40072, "VERNADIN (HTML)"},
                                     {40106, "VERNADIN (HTML, Web)"}, {40060, "Local Refinora News (HTML)"},
                                     {40068, "Local Curvello News (HTML)"}}))
        manuals.sub_menu.push_back(item);
    std::vector<Menu_Item> items{manuals};
    for (Menu_Item& item : Commands({{0, "-"}, {Command::News_Web, "Refinora News (Web)"},
                                     {Command::Check_Updates, "Check for Updates"}, {0, "-"},
                                     {Command::About, "About"}}))
        items.push_back(item);
    return items;
}

// The About box's texts.
constexpr const char* About_Title = "Toolbar Refinora Suite Program (3.00)";
constexpr const char* About_Date = "February-2015";
constexpr const char* About_Notice = "Starts the programs of the Refinora suite";

}  // namespace

std::vector<Menu_Item> Root_Menu(bool external_enabled) {
    return {
        Menu_Sub("&File", File_Menu()),
        Menu_Sub("Programs", Programs_Menu(external_enabled)),
        Menu_Command(Command::Settings, "Settings"),
        Menu_Command(Command::Dimensions, "RFB Dimensions"),
        Menu_Command(Command::Run_Script, "Run a Script"),
        Menu_Sub("&Help", Help_Menu()),
    };
}

std::vector<Gui::Tool_Button> Toolbar_Buttons() {
    return {
        {Command::Search_Input_Files, "Search", "Search Input Files", {}},
        {Command::Editor, "Editor", "Run Editor", {}},
        {0, {}, {}, {}},
        {Command::Hklmerge, "Hklmerge", "Run Hklmerge", {}},
        {Command::Extincto, "Extincto", "Run Extincto", {}},
        {Command::Dicvol, "Dicvol", "Run DICVOL", {}},
        {Command::Treor, "Treor", "Run TREOR-90", {}},
        {Command::Kvescan, "Kvescan", "Run  kvescan", {}},
        {0, {}, {}, {}},
        {Command::Tabex, "Tabex", "Run Tabex", {}},
        {Command::Tabex_2, "Tabex 2", "Tabex 2.0", {}},
        {Command::Refinora, "Refinora", "Run Refinora", {}},
        {Command::Lamelor, "Lamelor", "Run LAMELOR", {}},
        {Command::Annexo, "Annexo", "Run Annexo", {}},
        {Command::Curvello, "Curvello", "Run  Curvello", {}},
        {Command::Curvello_2006, "C-2006", "Run Curvello-2006", {}},
        {Command::Scenexa, "Scenexa", "Run Scenexa", {}},
        {0, {}, {}, {}},
        {Command::Densmap, "Densmap", "Run Densmap", {}},
        {Command::Nexalo, "Nexalo", "Run Nexalo", {}},
        {Command::Modalis, "Modalis", "Run Modalis", {}},
        {Command::Vernadin, "Vernadin", "Run Crystallographic Calculator", {}},
        {0, {}, {}, {}},
        {Command::Vesta, "VESTA", "Run VESTA", {}},
        {Command::Tool_1, Not_Defined, {}, {}},
        {Command::Tool_2, Not_Defined, {}, {}},
        {Command::Tool_3, Not_Defined, {}, {}},
        {0, {}, {}, {}},
        {Command::Check_Updates, "Web", "Connect to the Refinora Web", {}},
    };
}

void Install_Toolbar_Message_Boxes() {
    using namespace LTMD_Messages;
    Window_Flavour.Info = Gui::Information_Box;
    Window_Flavour.Warning = Gui::Warning_Box;
    Window_Flavour.Error = Gui::Error_Box;
    Window_Flavour.Question = Gui::Question_Box;
    Window_Flavour.Alert = Gui::Alert_Box;
}

void Show_Toolbar_Status() {
    Gui::Set_Status_Text(1, Directory_Label(State.working_dir));
    Gui::Set_Status_Text(3, State.code_file);
    Gui::Set_Status_Text(5, State.file_type);
}

void Open_Root_Window() {
    Gui::Set_Root_Title(Root_Title_Text);
    Gui::Set_Root_Stays_On_Top(Settings.behaviour == "onTop");
    Gui::Set_Tool_Bar(Toolbar_Buttons());
    Gui::Set_Menu(Root_Menu(false));
    external_programs_enabled = false;
    // The kit's status-bar widths of 1200, 4350, 650, 1400, 410, 560 and 425 units, the last
    // part taking the rest, as shares of a bar of 10240 units.
    Gui::Set_Status_Parts_Fractions({1200 / 10240.0, 4350 / 10240.0, 650 / 10240.0, 1400 / 10240.0, 410 / 10240.0,
                                     560 / 10240.0, 425 / 10240.0, 0.0});
    Gui::Set_Status_Text(0, "Working Directory:");
    Gui::Set_Status_Text(2, "Code File:");
    Gui::Set_Status_Text(4, "Type:");
    Gui::Set_Status_Text(6, "Date:");
    Gui::Set_Status_Text(7, Today());
    Show_Toolbar_Status();
    Gui::Set_Root_Size(Root_Width, Root_Low_Height);
    Gui::Show_Root_Window();
}

bool External_Programs_Menu_Enabled() { return external_programs_enabled; }

void Update_External_Programs_Menu() {
    const int count = std::clamp(Settings.tool_count, 0, Max_Tools);
    if ((count > 0) != external_programs_enabled) {
        // The kit greys a popup only as the menu is built: the bar is built anew, and the
        // file-type entries get their states again.
        external_programs_enabled = count > 0;
        Gui::Set_Menu(Root_Menu(external_programs_enabled));
        Update_File_Type_Menu();
    }
    for (int i = 0; i < Max_Tools; ++i) {
        const int number = Command::Tool_Commands[i];
        const bool defined = i < count;
        Gui::Set_Menu_Text(number, defined ? Settings.tools[std::size_t(i)].label : std::string(Not_Defined));
        Gui::Set_Menu_Enabled(number, defined);
    }
}

void About_Box() {
    if (!Gui::Load_Dialog(About_Dialog_Number)) return;
    Gui::Put_Text(About_Dialog_Number, 1021, About_Title);
    Gui::Put_Text(About_Dialog_Number, 1023, About_Date);
    Gui::Put_Text(About_Dialog_Number, 1022, About_Notice);
    Gui::Show_Modal(About_Dialog_Number);
    Gui::Unload_Dialog(About_Dialog_Number);
}

void Toolbar_Message_Loop() {
    State.quit_requested = false;
    Update_File_Type_Menu();
    Update_External_Programs_Menu();
    for (;;) {
        const Gui::Message m = Gui::Get_Message();
        if (m.kind == Gui::Message_Kind::Command && m.window == 0) {
            Dispatch_Toolbar_Command(m.value);
            if (State.quit_requested) return;
        } else if (m.kind == Gui::Message_Kind::Close_Request) {
            if (State.editor_child > 0 && m.window == State.editor_child) {
                Gui::Close_Child_Window(State.editor_child);
                State.editor_child = -1;
                Gui::Set_Root_Size(Root_Width, Root_Low_Height);
            } else if (m.window == 0 && m.dialog == 0) {
                const int answer = Gui::Message_Box("Exit", "Do you really want to quit the Refinora Suite toolbar ?",
                                                    Gui::Box_Buttons::Yes_No, Gui::Box_Icon::Question, 1);
                if (answer == 1) return;
            }
        }
    }
}

int Toolbar_Main(int argc, char** argv) {
    Toolbar_Startup();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    Take_Command_Line_File(arguments);
    const bool own_application = !Gui::Application_Started();
    if (own_application) {
        // Qt keeps the count by reference: a copy that lives as long as the program.
        static int kit_argc = 0;
        kit_argc = argc;
        if (!Gui::Start_Application(kit_argc, argv, "tesseron")) return 1;
    }
    for (const auto& [from, to] : Installed_Program_Names()) Gui::Map_Program_Name(from, to);
    Install_Toolbar_Message_Boxes();
    Register_Toolbar_Dialogs();
    Open_Root_Window();
    Toolbar_Message_Loop();
    Write_Toolbar_Settings("");
    Gui::Close_Root_Window();
    if (own_application) Gui::End_Application();
    return 0;
}

}  // namespace Tesseron
