// The viewer's resources: the menu bar 30001, the tool bars 30101 (display toggles) and 30102
// (file commands) with their tooltips, and the main dialog 101 that holds the OpenGL area.
#include "viewers/structure3d/ui/viewer_main.hpp"

#include <utility>
#include <vector>

#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"

namespace Scenexa {
namespace {

using Gui::Control_Kind;
using Gui::Menu_Command;
using Gui::Menu_Separator;
using Gui::Menu_Sub;

// The list is built at the first call and kept, so the reference stays valid for the rest of the
// run. The same text serves as a button's label, so changing an entry changes both.
const std::vector<std::pair<int, const char*>>& Tool_Tips() {
    static const std::vector<std::pair<int, const char*>> tips = {
        {40101, "Change cell color"}, {40102, "Display multiple cells"}, {40103, "Hide Cell"},
        {40104, "Display single cell"}, {40105, "Display axes"},        {40106, "Hide atoms"},
        {40107, "Hide axes"},         {40108, "Background color"},      {40109, "Hide bonds"},
        {40110, "Display atoms"},     {40111, "Hide H atoms"},          {40112, "Display bonds"},
        {40113, "Display moments"},   {40114, "Hide moments"},          {40115, "New File"},
        {40116, "Display H atoms"},   {40117, "Open File"},             {40118, "Reload File"},
        {40119, "Save File"},         {40120, "Save as ..."},           {40121, "Edit *.scn file"},
    };
    return tips;
}

// A tool bar from its button numbers, 0 standing for a separator.
std::vector<Gui::Tool_Button> Tool_Bar(std::initializer_list<int> numbers) {
    // The numbers keep their order, and a 0 becomes an entry without text. The list 40108, 0,
    // 40103 gives three entries: a labelled button, a separator and another labelled button.
    std::vector<Gui::Tool_Button> buttons;
    for (int number : numbers) {
        Gui::Tool_Button button;
        button.number = number;
        if (number != 0) button.text = button.tip = Viewer_Tool_Tip(number);
        buttons.push_back(button);
    }
    return buttons;
}

// The numbers are the link to Run_Command, which acts on a number and never sees the text. A new
// entry needs a case there, or choosing it has no effect.
std::vector<Gui::Menu_Item> Menu_Bar() {
    return {
        Menu_Sub("&File", {Menu_Command(40002, "&New"), Menu_Command(40003, "&Open ..."),
                           Menu_Command(40006, "&Close"), Menu_Command(40004, "&Save"),
                           Menu_Command(40005, "Save &as ..."), Menu_Separator(),
                           Menu_Command(40028, "&Export Graphics ..."), Menu_Separator(),
                           Menu_Command(40007, "E&xit")}),
        Menu_Sub("&Crystal Structure", {Menu_Command(40013, "&Symmetry"), Menu_Command(40021, "&Lattice parameters"),
                                        Menu_Command(40015, "&Atoms"), Menu_Command(40016, "&Bonds"),
                                        Menu_Command(40018, "&Polyhedra", {}, false)}),
        Menu_Sub("&Magnetic structure",
                 {Menu_Command(40012, "&Lattice and K vectors"), Menu_Command(40019, "Magnetic &Operators"),
                  Menu_Command(40020, "Magnetic &atoms"), Menu_Command(40017, "&List magnetic moments")}),
        Menu_Sub("&Options", {Menu_Sub("&General", {Menu_Command(40029, "&Graphics"), Menu_Command(40026, "&Lamp")}),
                              Menu_Command(40025, "&Box limits"), Menu_Command(40023, "&Axes"),
                              Menu_Command(40014, "&Magnetic moment")}),
        Menu_Sub("&Help", {Menu_Command(40024, "&Manual"), Menu_Command(40009, "&About")}),
    };
}

Gui::Dialog_Table Main_Dialog_Table() {
    Gui::Dialog_Table table;
    table.number = Main_Dialog;
    table.title = "Scenexa";
    Gui::Control mode = Gui::Make_Control(Mouse_Mode_Control, Control_Kind::Radio, "Mouse", 1, 1);
    // The order of the items fixes their meaning: option 1 is Rotate, 2 is Zoom and 3 is Pan, as
    // in the switch of Drag_Step. A fourth item would also need a case there and a wider range
    // check in Main_Dialog_OK.
    mode.items = {"Rotate", "Zoom", "Pan"};
    mode.default_value = "1";
    Gui::Control file = Gui::Make_Control(Main_File_Field, Control_Kind::Text, "File", 1, 3);
    Gui::Control continuous = Gui::Make_Control(Main_Continuous_Check, Control_Kind::Check, "Read continuous", 1, 4);
    continuous.default_value = "0";
    // Control 1 carries the number that Push_Button passes on to Main_Dialog_OK. The image control
    // only holds the place: Attach_Viewer_Surface gives it a blank picture of 640 by 480 and then
    // puts the OpenGL surface there.
    table.controls = {
        mode,
        Gui::Make_Control(Recentre_Button, Control_Kind::Push_Button, "Re-centre", 1, 2),
        file,
        continuous,
        // Enter in the main dialog takes the mouse mode and the continuous-reading box.
        Gui::Make_Control(1, Control_Kind::Push_Button, "Apply", 1, 5),
        Gui::Make_Control(Graphics_Control, Control_Kind::Image, "", 2, 1, 5),
    };
    table.default_button = 1;
    return table;
}

}  // namespace

std::string Viewer_Tool_Tip(int command) {
    // A plain search is enough for so short a list. A number that is not in it gives an empty
    // string, so a button added to a bar without an entry here would have neither label nor
    // tooltip.
    for (const auto& [number, tip] : Tool_Tips())
        if (number == command) return tip;
    return {};
}

void Install_Viewer_Resources() {
    // Both bars are registered before Show_Tool_Bars names them. The main dialog is only
    // registered here; Viewer_Main shows it later, after the splash picture.
    Gui::Set_Menu(Menu_Bar());
    // The zeros part the buttons by what they act on: background, cell, axes, atoms, bonds and
    // moments. The order on the bar is free, since each button is known by its number alone.
    Gui::Register_Tool_Bar(Display_Tool_Bar, Tool_Bar({40108, 0, 40103, 40104, 40102, 40101, 0, 40107, 40105, 0, 40106,
                                                       40110, 40116, 40111, 0, 40109, 40112, 0, 40114, 40113}));
    Gui::Register_Tool_Bar(File_Tool_Bar, Tool_Bar({40115, 40117, 40118, 40119, 40120, 40121}));
    Gui::Show_Tool_Bars(File_Tool_Bar, Display_Tool_Bar);
    Gui::Register_Dialog(Main_Dialog_Table());
}

}  // namespace Scenexa
