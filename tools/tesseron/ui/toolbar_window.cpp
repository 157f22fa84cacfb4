// The toolbar's frame: main routine, root window with menu, tool bar and status bar, the
// message loop with its quit question, the external-programs menu and the about box.
#include <array>
#include <ctime>
#include <string>
#include <vector>

#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_launch.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/graphics/canvas.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/private_folder.hpp"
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

bool& External_Programs_Enabled() { return Program_Record().External_Programs_Enabled; }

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
constexpr const char* About_Notice = "Launcher of the Refinora suite";

// The buttons' pictures: 32 x 32 pixels, a square in the colour of the button's group with the
// program's short name, drawn once into the program's own folder.
struct Icon {
    const char* letters;
    Graphics::Colour colour;
};
constexpr Graphics::Colour Files_Colour{84, 110, 122}, Tools_Colour{46, 125, 50}, Refinement_Colour{21, 101, 192},
    Viewers_Colour{230, 81, 0}, Users_Colour{106, 27, 154}, Web_Colour{0, 131, 143};

std::string Icon_File(int number, const Icon& icon) {
    static runtime::Private_Folder folder;
    if (!folder.Ok()) return {};
    Graphics::Image image = Graphics::Make_Image(32, 32, {0, 0, 0, 0});
    Graphics::Draw_On_Image(image, [&icon](Graphics::Canvas& canvas) {
        canvas.Set_Colour(icon.colour);
        canvas.Rectangle(1, 1, 31, 31, true);
        canvas.Set_Colour({255, 255, 255, 255});
        Graphics::Text_Style style;
        style.height = 11;
        style.bold = true;
        style.align_h = Graphics::Align_H::Centre;
        style.align_v = Graphics::Align_V::Middle;
        canvas.Text(16, 16, icon.letters, style);
    });
    const std::string path = (folder.path() / ("button_" + std::to_string(number) + ".png")).string();
    return Gui::Save_Image_File(image, path).empty() ? path : std::string();
}

Gui::Tool_Button Button(int number, const char* text, const char* tip, const Icon& icon) {
    return {number, text, tip, Icon_File(number, icon)};
}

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
    const Gui::Tool_Button separator{0, {}, {}, {}};
    return {
        Button(Command::Search_Input_Files, "Search", "Search Input Files", {"Find", Files_Colour}),
        Button(Command::Editor, "Editor", "Run Editor", {"Ed", Files_Colour}),
        separator,
        Button(Command::Hklmerge, "Hklmerge", "Run Hklmerge", {"Hkm", Tools_Colour}),
        Button(Command::Extincto, "Extincto", "Run Extincto", {"Ext", Tools_Colour}),
        Button(Command::Dicvol, "Dicvol", "Run DICVOL", {"Dic", Tools_Colour}),
        Button(Command::Treor, "Treor", "Run TREOR-90", {"Tre", Tools_Colour}),
        Button(Command::Kvescan, "Kvescan", "Run  kvescan", {"Kve", Tools_Colour}),
        separator,
        Button(Command::Tabex, "Tabex", "Run Tabex", {"Tab", Refinement_Colour}),
        Button(Command::Tabex_2, "Tabex 2", "Tabex 2.0", {"Tb2", Refinement_Colour}),
        Button(Command::Refinora, "Refinora", "Run Refinora", {"Ref", Refinement_Colour}),
        Button(Command::Lamelor, "Lamelor", "Run LAMELOR", {"Lam", Refinement_Colour}),
        Button(Command::Annexo, "Annexo", "Run Annexo", {"Ann", Refinement_Colour}),
        Button(Command::Curvello, "Curvello", "Run  Curvello", {"Cur", Refinement_Colour}),
        Button(Command::Curvello_2006, "C-2006", "Run Curvello-2006", {"C06", Refinement_Colour}),
        Button(Command::Scenexa, "Scenexa", "Run Scenexa", {"Scn", Refinement_Colour}),
        separator,
        Button(Command::Densmap, "Densmap", "Run Densmap", {"Den", Viewers_Colour}),
        Button(Command::Nexalo, "Nexalo", "Run Nexalo", {"Nex", Viewers_Colour}),
        Button(Command::Modalis, "Modalis", "Run Modalis", {"Mod", Viewers_Colour}),
        Button(Command::Vernadin, "Vernadin", "Run Crystallographic Calculator", {"Ver", Viewers_Colour}),
        separator,
        Button(Command::Vesta, "VESTA", "Run VESTA", {"Ves", Users_Colour}),
        Button(Command::Tool_1, Not_Defined, "", {"T1", Users_Colour}),
        Button(Command::Tool_2, Not_Defined, "", {"T2", Users_Colour}),
        Button(Command::Tool_3, Not_Defined, "", {"T3", Users_Colour}),
        separator,
        Button(Command::Check_Updates, "Web", "Connect to the Refinora Web", {"Web", Web_Colour}),
    };
}

void Install_Toolbar_Message_Boxes() {
    Gui::Use_Kit_Boxes(LTMD_Messages::Window_Flavour);
}

void Show_Toolbar_Status() {
    Gui::Set_Status_Text(1, Directory_Label(State().working_dir));
    Gui::Set_Status_Text(3, State().code_file);
    Gui::Set_Status_Text(5, State().file_type);
}

void Open_Root_Window() {
    Gui::Set_Root_Title(Root_Title_Text);
    Gui::Set_Root_Stays_On_Top(Settings().behaviour == "onTop");
    Gui::Set_Tool_Bar(Toolbar_Buttons());
    Gui::Set_Menu(Root_Menu(false));
    External_Programs_Enabled() = false;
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

bool External_Programs_Menu_Enabled() { return External_Programs_Enabled(); }

void Update_External_Programs_Menu() {
    const int count = std::clamp(Settings().tool_count, 0, Max_Tools);
    if ((count > 0) != External_Programs_Enabled()) {
        // The kit greys a popup only as the menu is built: the bar is built anew, and the
        // file-type entries get their states again.
        External_Programs_Enabled() = count > 0;
        Gui::Set_Menu(Root_Menu(External_Programs_Enabled()));
        Update_File_Type_Menu();
    }
    for (int i = 0; i < Max_Tools; ++i) {
        const int number = Command::Tool_Commands[i];
        const bool defined = i < count;
        Gui::Set_Menu_Text(number, defined ? Settings().tools[std::size_t(i)].label : std::string(Not_Defined));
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
    State().quit_requested = false;
    Update_File_Type_Menu();
    Update_External_Programs_Menu();
    for (;;) {
        const Gui::Message m = Gui::Get_Message();
        if (m.kind == Gui::Message_Kind::Command && m.window == 0) {
            Dispatch_Toolbar_Command(m.value);
            if (State().quit_requested) return;
        } else if (m.kind == Gui::Message_Kind::Close_Request) {
            if (State().editor_child > 0 && m.window == State().editor_child) {
                Gui::Close_Child_Window(State().editor_child);
                State().editor_child = -1;
                Gui::Set_Root_Size(Root_Width, Root_Low_Height);
            } else if (m.window == 0 && m.dialog == 0) {
                const int answer = Gui::Message_Box("Exit", "Do you really want to quit the Refinora Suite toolbar ?",
                                                    Gui::Box_Buttons::Yes_No, Gui::Box_Icon::Question, 1);
                if (answer == 1) return;
            }
        }
    }
}

int Toolbar_Main(int argc, char** argv, Toolbar_Record& record) {
    const runtime::Record_Scope<Toolbar_Record> installed(record);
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
