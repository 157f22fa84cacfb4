// The resources of the root window: menu 30001, the tool bars 30101 to 30104 and the About
// dialog 103.
#include "plotter/shell/command_table.hpp"

#include "plotter/graphics/plot_modes.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/xspace/xspace.hpp"

#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"

#include <string>
#include <vector>

namespace Plotter {
namespace {

using Gui::Menu_Check;
using Gui::Menu_Command;
using Gui::Menu_Separator;
using Gui::Menu_Sub;

// Builds one placeholder for each recent-file command. The label counts from 1 and the command
// array from 0, so "2. <Empty>" carries command 40067, which Run_File_Command maps back to the
// second entry of Recent_Files. The order must therefore stay that of Recent_File_Commands.
std::vector<Gui::Menu_Item> Recent_Items() {
    std::vector<Gui::Menu_Item> items;
    for (int n = 1; n <= Recent_File_Count; ++n)
        items.push_back(Menu_Command(Recent_File_Commands[static_cast<std::size_t>(n - 1)],
                                     std::to_string(n) + ". <Empty>", {}, false));
    return items;
}

Gui::Menu_Item File_Menu() {
    // The fixed entries end with a separator, so that the recent files appended below form a block
    // of their own. Most of these commands have their row in Run_File_Command.
    std::vector<Gui::Menu_Item> items{
        Menu_Command(40014, "Open Pattern file (*.dat)"),
        Menu_Command(40016, "Open Rietveld/Profile file (*.prf)"),
        Menu_Command(40015, "Open Buffer file (*.buf)"),
        Menu_Command(40157, "Open Raw Data file (Orbitex: q01, q04)"),
        Menu_Sub("Numors", {Menu_Command(40212, "Open Numor File (QXF)"),
                            Menu_Command(40211, "Open QXF Instrument + Numors"),
                            Menu_Command(40210, "View Header Numor...")}),
        Menu_Separator(),
        Menu_Sub("Save as", {Menu_Command(40208, "Free Format File (.dat)"),
                             Menu_Command(40209, "XY / XYS Data File (.xys)")}),
        Menu_Command(40009, "Save Buffer file..."),
        Menu_Command(40044, "Save Graphic into file..."),
        Menu_Separator(),
        Menu_Command(Quick_View_Command, "Quick View PRF"),
        Menu_Command(40169, "Curvello 2D"),
        Menu_Command(40179, "Curvello Generic Graphs"),
        Menu_Separator(),
        Menu_Command(40122, "Print..."),
        Menu_Command(40019, "Reset"),
        Menu_Separator(),
    };
    // The recent entries come as a vector whose length follows Recent_File_Count, so they are
    // appended one by one instead of being written into the list above.
    for (auto& item : Recent_Items()) items.push_back(item);
    items.push_back(Menu_Separator());
    // Exit is added last, after its own separator, and so stays at the bottom however many recent
    // entries there are.
    items.push_back(Menu_Command(Exit_Command, "E&xit"));
    return Menu_Sub("&File", items);
}

// Every command of this menu is in View_Command_Identifiers, so Run_Root_Command passes them all
// to Run_View_Command and none needs a row in the switches.
Gui::Menu_Item Plot_Menu() {
    return Menu_Sub("&Plot", {Menu_Command(40021, "Focus"), Menu_Check(40111, "View target at centre", false),
                              Menu_Separator(), Menu_Command(40027, "Graph 2D"), Menu_Command(40028, "Graph 3D"),
                              Menu_Command(40031, "Graph 2D Contour"), Menu_Command(40125, "Graph 3D Surface"),
                              Menu_Command(40022, "OpenGL 3D model")});
}

// Two routes meet in this menu. Offset/Align, the two scalings and Focus Profile are view
// commands, which set a mode of the plot; the others have their rows in Run_Profiles_Command.
// Moving an entry within the menu changes nothing in how it runs, because only the number counts.
Gui::Menu_Item Profiles_Menu() {
    return Menu_Sub("P&rofiles", {Menu_Command(40141, "Shift"), Menu_Command(40149, "Offset/Align"),
                                  Menu_Command(40124, "Scaling X"), Menu_Command(40115, "Scaling Y"),
                                  Menu_Command(40036, "Focus Profile"), Menu_Command(40026, "Normalize(Monitor)"),
                                  Menu_Separator(), Menu_Command(Copy_Profile_Command, "Copy profile"),
                                  Menu_Command(40023, "Show"), Menu_Command(40025, "Sorting"),
                                  Menu_Command(40037, "Delete")});
}

// "Select excluded regions" is a view command, run by Run_View_Command, while inserting and
// administering regions, playing and the preferences are rows of Run_Options_Command.
Gui::Menu_Item Options_Menu() {
    return Menu_Sub("&Options", {Menu_Command(40110, "Select excluded regions"),
                                 Menu_Command(40151, "Insert excluded regions"),
                                 Menu_Command(40034, "Admin excluded regions"), Menu_Separator(),
                                 Menu_Command(40158, "Playing"), Menu_Separator(),
                                 Menu_Command(40033, "Preferences...")});
}

// The five check entries all end in Change_Xspace_Command, which turns the number into the name of
// the target space. The labels here are free text: "Time (TOF)" on the menu is "TOF" for the
// conversion. The last two entries open the grid dialogs instead.
Gui::Menu_Item Xspace_Menu() {
    return Menu_Sub("&X space", {Menu_Check(Menu_Xspace_2theta, "2theta", false),
                                 Menu_Check(Menu_Xspace_Tof, "Time (TOF)", false),
                                 Menu_Check(Menu_Xspace_D, "d-space", false),
                                 Menu_Check(Menu_Xspace_Q, "Q-space", false),
                                 Menu_Check(Menu_Xspace_S, "s-space", false), Menu_Separator(),
                                 Menu_Command(Menu_Change_Wavelength, "Change wavelength"),
                                 Menu_Command(Menu_Change_Dtt, "Change ddt1/dtt2")});
}

// The submenus here do not follow the dispatch. Profile fitting and peak detection are view
// commands throughout. Under "Save peaks" only Free Format has a row in Run_Calculations_Command;
// the Dicvol, Ito, Kvescan and Treor entries are in Program_Command_Identifiers. Under
// "Background" all but "Save background" are view commands. A new entry needs its number in the
// matching list or switch, whatever submenu shows it.
Gui::Menu_Item Calculations_Menu() {
    return Menu_Sub(
        "&Calculations",
        {Menu_Command(40100, "Summation"), Menu_Command(40101, "Difference"),
         Menu_Command(40162, "Multiply Y / Shift X / Normalize"), Menu_Command(40123, "Average"),
         Menu_Command(40163, "Apply Eff. Corr."),
         Menu_Sub("Smoothing", {Menu_Command(40020, "Fourier filtering"), Menu_Command(40090, "Polynomial filtering")}),
         Menu_Separator(),
         Menu_Sub("Profile fitting", {Menu_Command(40095, "Enable"), Menu_Command(40099, "Disabled"),
                                      Menu_Check(40194, "Auto detection", false), Menu_Command(40146, "Clear all"),
                                      Menu_Command(40150, "Start Refinement")}),
         Menu_Sub("Peak detection", {Menu_Command(40096, "Enable"), Menu_Command(40097, "Disabled"),
                                     Menu_Command(40092, "Auto detection"), Menu_Command(40180, "Satellites detection"),
                                     Menu_Command(40147, "Clear all"), Menu_Command(40093, "Insert peak"),
                                     Menu_Command(40094, "Delete peak")}),
         Menu_Sub("Save peaks", {Menu_Command(40010, "Free Format"), Menu_Command(40098, "Dicvol Format"),
                                 Menu_Command(40160, "Ito Format"), Menu_Command(40177, "Kvescan Format"),
                                 Menu_Command(40191, "Treor Format")}),
         Menu_Sub("Background", {Menu_Command(40138, "Enable"), Menu_Command(40139, "Disabled"),
                                 Menu_Command(40159, "Auto detection"), Menu_Command(40148, "Clear all"),
                                 Menu_Command(40144, "Insert point"), Menu_Command(40145, "Delete point"),
                                 Menu_Command(40002, "Save background")})});
}

// All the commands here are in Program_Command_Identifiers and go to Run_Program_Command. An entry
// added here without its number in that list would reach the switches, find no row and do nothing.
Gui::Menu_Item Applications_Menu() {
    return Menu_Sub("&Ext. Applications",
                    {Menu_Command(40135, "Run Refinora"), Menu_Command(40117, "Launch RCF editor"),
                     Menu_Command(40108, "Run Scenexa"), Menu_Command(40129, "Run GNexalo"),
                     Menu_Command(40134, "Run Densmap"), Menu_Command(40142, "Run Modalis"), Menu_Separator(),
                     Menu_Command(40188, "Run Dicvol"), Menu_Command(40192, "Run Ito"),
                     Menu_Command(40193, "Run Treor"), Menu_Command(40178, "Run Kvescan"),
                     Menu_Command(40197, "Run Numfetch"), Menu_Separator(),
                     Menu_Command(40213, "Prepare a LMK file for Pairdist"), Menu_Command(40207, "Run Pairdist"),
                     Menu_Separator(), Menu_Command(40107, "Text editor"), Menu_Command(40128, "Open Cmd window"),
                     Menu_Command(40132, "Explorer")});
}

Gui::Menu_Item Tools_Menu() {
    // The spectral line entries are view commands numbered 40216 to 40222. "Settings", the last of
    // them, is also Last_Root_Command, so a command with a higher number needs that limit raised
    // before it can run.
    const Gui::Menu_Item lines = Menu_Sub("Spectral Lines", {Menu_Command(40220, "Enable"), Menu_Command(40221, "Disabled", {}, false),
                                                       Menu_Check(40216, "K-alpha1", false, {}, false),
                                                       Menu_Check(40217, "K-alpha2", false, {}, false),
                                                       Menu_Check(40218, "K-beta", false, {}, false),
                                                       Menu_Check(40219, "L-alpha1 (W)", false, {}, false),
                                                       Menu_Command(40222, "Settings")});
    return Menu_Sub("&Tools", {Menu_Command(40140, "Tools", {}, false), Menu_Command(40154, "HKL Gen"), lines});
}

// The entries that open documents and web pages are program commands. About, 40018, is in neither
// list and is answered by the switch at the end of Run_Root_Command.
Gui::Menu_Item Help_Menu() {
    return Menu_Sub("&Help",
                    {Menu_Command(40082, "Refinora user's guide (ASCII)"),
                     Menu_Sub("Refinora Manual", {Menu_Command(40085, "PDF file"), Menu_Command(40084, "HTML format")}),
                     Menu_Command(40086, "Scenexa user's guide"), Menu_Separator(),
                     Menu_Command(40076, "Curvello-2006 news?"), Menu_Command(40121, "RFBnews Text Editor"),
                     Menu_Command(40156, "RFBnews HTML"), Menu_Separator(),
                     Menu_Command(40130, "Curvello-2006/Refinora Web Site"),
                     Menu_Command(40079, "Download Refinora Suite"), Menu_Command(40080, "Download Curvello-2006"),
                     Menu_Separator(), Menu_Command(40018, "About")});
}

// Tips of the buttons (the string table); buttons without a tip show their command's text.
struct Button_Text {
    // Command identifier of the button and the key that Bar searches for; pressing the button and
    // choosing the menu entry with the same number thus name the same command.
    int number;
    // Short caption of the button, kept apart from the longer menu label: "Fit on" here is
    // "Enable" under "Profile fitting" in the menu.
    const char* text;
    const char* tip;
};
// The order of the rows has no effect on the bars, since Bar finds a row by its number. Each
// number should stand here once: with two rows for one number, the later row would win.
constexpr Button_Text Button_Texts[] = {
    {40014, "Open", "Open Pattern file (*.dat)"},
    {40044, "Save graphic", "Save Graphic into file..."},
    {40122, "Print", "Print..."},
    {40104, "Edit RCF", "Edit a RCF file"},
    {40117, "Tabex", "Launch RCF editor"},
    {40129, "GNexalo", "Run GNexalo"},
    {40134, "Densmap", "Run Densmap"},
    {40142, "Modalis", "Run Modalis"},
    {40135, "Refinora", "Run Refinora"},
    {40016, "Open PRF", "Open Rietveld/Profile file (*.prf)"},
    {40108, "Scenexa", "Run Scenexa"},
    {40112, "", ""},
    {40161, "Sequential", "Run Refinora sequential refinement"},
    {40155, "Sequential results", "View result of sequential refinements"},
    {40188, "Dicvol", "Run Dicvol"},
    {40140, "Tools", ""},
    {40128, "Cmd", "Open Cmd window"},
    {40132, "Explorer", "Explorer"},
    {40107, "Editor", "Text editor"},
    {40130, "Web", "Curvello-2006/Refinora Web Site"},
    {40019, "Reset", "Reset"},
    {40005, "Exit", "E&xit"},
    {40095, "Fit on", "Profile fitting: Enable"},
    {40099, "Fit off", "Profile fitting: Disabled"},
    {40096, "Peaks on", "Peak detection: Enable"},
    {40097, "Peaks off", "Peak detection: Disabled"},
    {40138, "Background on", "Background: Enable"},
    {40139, "Background off", "Background: Disabled"},
    {40110, "Excluded", "Select excluded regions"},
    {40027, "2D", "Graph 2D"},
    {40031, "Contour", "Graph 2D Contour"},
    {40028, "3D", "Graph 3D"},
    {40125, "Surface", "Graph 3D Surface"},
    {40022, "OpenGL", "OpenGL 3D model"},
    {40153, "", ""},
    {40143, "", ""},
    {40133, "|<", "All left"},
    {40106, "<", "Left"},
    {40109, ">", "Right"},
    {40116, ">|", "Right"},
    {40118, "Up", "Go Up"},
    {40119, "Down", "Go Down"},
    {40136, "-", "Contract graph"},
    {40137, "+", "Expand graph"},
    {40113, "Cursor", ""},
    {40105, "Drag", "Shift all profiles graphically"},
    {40021, "Focus", "Focus"},
};

// A bar from its numbers, 0 a separator.
std::vector<Gui::Tool_Button> Bar(std::initializer_list<int> numbers) {
    std::vector<Gui::Tool_Button> buttons;
    for (int number : numbers) {
        // A new button for each number keeps the caption and tip of the previous one from carrying
        // over to a separator or to a number without a row.
        Gui::Tool_Button button;
        button.number = number;
        // The search runs through the whole table without stopping at a match. No row has the
        // number 0, so a separator keeps the default text and tip of Tool_Button.
        for (const auto& text : Button_Texts)
            if (text.number == number) {
                button.text = text.text;
                button.tip = text.tip;
            }
        // The button is added whether or not a row was found, so a number missing from
        // Button_Texts still takes its place on the bar, without a caption from the table.
        buttons.push_back(button);
    }
    return buttons;
}

}  // namespace

void Load_Root_Menu() {
    // The list gives the order of the menus on the bar, from File to Help. The whole bar is handed
    // over in a single call, built anew from the functions above each time.
    Gui::Set_Menu({File_Menu(), Plot_Menu(), Profiles_Menu(), Options_Menu(), Xspace_Menu(), Calculations_Menu(),
                   Applications_Menu(), Tools_Menu(), Help_Menu()});
}

// The first three bars begin with open, save graphic and print and end with nearly the same run of
// program buttons; they differ in the block between. A button meant for all three has to be added
// to each list, since no list is shared.
void Register_Root_Tool_Bars() {
    Gui::Register_Tool_Bar(Tool_Bar_Empty, Bar({40014, 40044, 0, 40122, 0, 40104, 40117, 40129, 40134, 40142, 40135,
                                                40016, 40108, 40112, 40161, 40155, 0, 40188, 0, 40140, 40128, 40132,
                                                40107, 0, 40130, 0, 40019, 0, 40005}));
    // The bar for a single profile has the whole of the empty bar, with the on and off pairs for
    // fitting, peaks and background and the excluded regions button inserted after Print.
    Gui::Register_Tool_Bar(Tool_Bar_Single,
                           Bar({40014, 40044, 0, 40122, 0, 40095, 40099, 0, 40096, 40097, 0, 40138, 40139, 0, 40110,
                                0, 40104, 40117, 40129, 40134, 40142, 40135, 40016, 40108, 40112, 40161, 40155, 0,
                                40188, 0, 40140, 40128, 40132, 40107, 0, 40130, 0, 40019, 0, 40005}));
    // The fitting, peak and background pairs give way here to the five plot views, 2D, contour,
    // 3D, surface and OpenGL; the excluded regions button stays. In the run of program buttons,
    // 40153 and 40143 stand where the other two bars have 40112 and 40140.
    Gui::Register_Tool_Bar(Tool_Bar_Multi,
                           Bar({40014, 40044, 0, 40122, 0, 40027, 40031, 40028, 40125, 40022, 0, 40110, 0, 40104,
                                40117, 40129, 40134, 40142, 40135, 40016, 40108, 40153, 40161, 40155, 0, 40188, 0,
                                40143, 40128, 40132, 40107, 0, 40130, 0, 40019, 0, 40005}));
    // This bar holds only view commands: moving through the plot, contracting and expanding it,
    // the two mouse modes and Focus. None of its buttons is on the other three bars.
    Gui::Register_Tool_Bar(Tool_Bar_Second, Bar({40133, 40106, 40109, 40116, 0, 40118, 40119, 0, 40136, 40137, 0,
                                                 40113, 40105, 0, 40021}));
}

void Register_About_Dialog() {
    // Fill_About_Dialog calls this before every load, so from the second showing on the function
    // ends here and the table is registered once.
    if (Gui::Dialog_Registered(About_Dialog_Number)) return;
    Gui::Dialog_Table table;
    table.number = About_Dialog_Number;
    table.title = "About...";
    // The controls sit on a small grid: the picture at row 1, column 1, and the name, the version
    // and the button below one another in column 2, rows 1 to 3.
    Gui::Control picture;
    picture.number = About_Picture;
    picture.kind = Gui::Control_Kind::Image;
    picture.row = 1;
    picture.column = 1;
    // The two labels are registered without text. Fill_About_Dialog puts the name and the version
    // in after the load, finding them by these same constants, so the numbers here and there must
    // agree.
    Gui::Control name;
    name.number = About_Name_Text;
    name.kind = Gui::Control_Kind::Label;
    name.row = 1;
    name.column = 2;
    Gui::Control version;
    version.number = About_Version_Text;
    version.kind = Gui::Control_Kind::Label;
    version.row = 2;
    version.column = 2;
    Gui::Control ok;
    ok.number = 1;
    ok.kind = Gui::Control_Kind::Push_Button;
    ok.label = "OK";
    ok.row = 3;
    ok.column = 2;
    // The controls are copied into the table, so each must be complete before this line; a field
    // set later would not reach the dialog.
    table.controls = {picture, name, version, ok};
    std::string error;
    // A refused registration is reported as a fault, and the function then returns normally.
    // Fill_About_Dialog goes on to Load_Dialog, and if that fails too, no About dialog is shown
    // and the program continues.
    if (!Gui::Register_Dialog(table, &error)) Plotter_Fault("command_table", "Register_About_Dialog", 1, error);
}

}  // namespace Plotter
