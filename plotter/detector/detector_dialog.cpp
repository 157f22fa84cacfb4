// Control dialog 165 of the detector mode: instrument, search, data directory, read range,
// numor and frame display, the view selections and the preferences.
#include "plotter/detector/detector_mode.hpp"
#include "plotter/detector/numor_loading.hpp"

#include "plotter/shared/plotter_status.hpp"

#include "platform/gui/kit_dialogs.hpp"

#include <string>
#include <vector>

namespace Plotter {
namespace {

using Gui::Control_Kind;
using Gui::Make_Control;
namespace C = Detector_Control;

// Describes the control dialog as a table on a grid of 20 rows and six columns and registers it
// with the GUI kit. Small helpers each build one control, and the table function appends them row
// by row. Registration has to come before the dialog is loaded, which Set_Up_Control_Dialog does
// on each entry to the mode; it then replaces some defaults given here, such as the year list, the
// space and the view axis. No handler is attached to a control: presses and field changes arrive
// as messages in the mode's loop, which dispatches them.
constexpr int Instrument_Group = 1001, Search_Group = 1056, Directory_Group = 1019, Numor_Group = 1055;
// Largest numor a spin field of the read range takes.
constexpr double Largest_Numor = 2147483647.0;

Gui::Control Button(int number, const std::string& text, int row, int column) {
    return Make_Control(number, Control_Kind::Push_Button, text, row, column);
}

// The selected item is a position counted from 1, not from 0, and is not checked against the
// length of the list. The list is taken by value so that it can be moved into the control.
Gui::Control Combo(int number, const std::string& caption, std::vector<std::string> items, int selected, int row,
                   int column, int span = 1) {
    Gui::Control c = Make_Control(number, Control_Kind::Combo, caption, row, column, span);
    c.items = std::move(items);
    // The kit takes the default as text: for the cycle box 8 becomes "8", which picks the eighth
    // item, "---".
    c.default_value = std::to_string(selected);
    return c;
}

// The range starts at 0 and ends at the largest 32-bit signed integer, so a numor taken from the
// field fits an int; a double holds that limit exactly.
Gui::Control Spin(int number, const std::string& caption, int row, int column) {
    Gui::Control c = Make_Control(number, Control_Kind::Spin, caption, row, column);
    c.minimum = 0.0;
    c.maximum = Largest_Numor;
    c.default_value = "0";
    return c;
}

Gui::Dialog_Table Detector_Table() {
    Gui::Dialog_Table t;
    t.number = Detector_Dialog;
    t.title = "Curvello 2D";
    t.default_button = 0;
    auto& c = t.controls;
    c.push_back(Make_Control(Instrument_Group, Control_Kind::Label, "Instrument Selection", 1, 1, 6));
    c.push_back(Combo(C::Instrument_Box, "", {"*** Select Instrument ***", "P03", "P07", "P07new", "P08", "P13", "P25",
                                              "2D_MATRIX"},
                      1, 2, 1, 3));
    // On entry the check is set to the choice kept from the last visit, and the file field and its
    // button below are enabled only when it is on.
    c.push_back(Make_Control(C::Load_Settings, Control_Kind::Check, "Load instrument settings", 2, 4, 3));
    c.push_back(Make_Control(C::Instrument_File, Control_Kind::Text, "", 3, 1, 5));
    c.push_back(Button(C::Instrument_File_Button, "...", 3, 6));

    c.push_back(Make_Control(Search_Group, Control_Kind::Label, "Searching by Numor (QXF)", 4, 1, 6));
    c.push_back(Make_Control(C::Search_Numor, Control_Kind::Integer, "Numor:", 5, 1, 2));
    // Only a placeholder: on entry Build_Year_List supplies "----" followed by the years from
    // 1973, and option 1 is selected again.
    c.push_back(Combo(C::Year_Box, "Year:", {"----"}, 1, 5, 3));
    c.push_back(Combo(C::Cycle_Box, "Cycle:", {"1", "2", "3", "4", "5", "6", "7", "---"}, 8, 5, 4));
    c.push_back(Button(C::Search_Button, "Search", 5, 6));

    c.push_back(Make_Control(Directory_Group, Control_Kind::Label, "Data Directory", 6, 1, 6));
    c.push_back(Make_Control(C::Data_Directory, Control_Kind::Text, "", 7, 1, 5));
    c.push_back(Button(C::Data_Directory_Button, "...", 7, 6));
    c.push_back(Make_Control(C::Numor_Initial, Control_Kind::Integer, "Numor initial:", 8, 1, 3));
    c.push_back(Make_Control(C::Numor_Final, Control_Kind::Integer, "Numor final:", 8, 4, 3));

    c.push_back(Make_Control(Numor_Group, Control_Kind::Label, "Numor Information", 9, 1, 6));
    c.push_back(Spin(C::Read_From, "Read Numors from:", 10, 1));
    c.push_back(Spin(C::Read_To, "to:", 10, 3));
    c.push_back(Make_Control(Numor_Read_Light, Control_Kind::Image, "", 10, 5));
    c.push_back(Button(C::Read_Button, "Read", 10, 6));
    c.push_back(Make_Control(C::Display_Numor, Control_Kind::Integer, "Display Numor", 11, 1, 2));
    c.push_back(Button(C::First_Numor, "|<", 11, 3));
    c.push_back(Button(C::Previous_Numor, "<", 11, 4));
    c.push_back(Button(C::Next_Numor, ">", 11, 5));
    c.push_back(Button(C::Last_Numor, ">|", 11, 6));
    c.push_back(Make_Control(C::Display_Frame, Control_Kind::Integer, "Display Frames", 12, 1));
    c.push_back(Button(C::First_Frame, "<<", 12, 2));
    c.push_back(Button(C::Previous_Frame, "<", 12, 3));
    c.push_back(Button(C::Next_Frame, ">", 12, 4));
    c.push_back(Button(C::Last_Frame, ">>", 12, 5));
    c.push_back(Button(C::Strongest_Frame, "^", 12, 6));
    c.push_back(Make_Control(C::Header, Control_Kind::Text, "Header:", 13, 1, 6));
    c.push_back(Make_Control(C::Title, Control_Kind::Text, "Title:", 14, 1, 6));
    c.push_back(Make_Control(C::Reflection, Control_Kind::Text, "Reflection:", 15, 1, 6));
    c.push_back(Make_Control(C::Angles, Control_Kind::Text, "Angles:", 16, 1, 6));
    c.push_back(Make_Control(C::Frame_Count, Control_Kind::Integer, "N. Frames:", 17, 1, 2));
    c.push_back(Make_Control(C::Scan_Type, Control_Kind::Text, "Scan Type:", 17, 3, 2));
    c.push_back(Make_Control(C::Wavelength, Control_Kind::Real, "Wavelength:", 18, 1, 2));
    // The order matters: Set_Up_Control_Dialog selects option 2 when the kept Space flag is set
    // and option 1 otherwise, so swapping the items would show the wrong space.
    c.push_back(Combo(C::Space_Box, "", {"Detector Space", "Reciprocal Space"}, 1, 18, 3, 2));

    Gui::Control views = Make_Control(C::View_Buttons, Control_Kind::Radio, "", 19, 1, 3);
    // Positions 1, 2 and 3 stand for the H, K and L axes when the kept view axis is put back on
    // entry, so this order must match that mapping.
    views.items = {"H-View", "K-View", "L-View"};
    views.default_value = "3";
    c.push_back(views);
    c.push_back(Button(C::Accept_View, "Accept View", 19, 4));
    c.push_back(Button(C::Projection, "Projection", 19, 5));
    c.push_back(Button(C::Read_UB, "Read UB-matrix", 19, 6));
    // Unlike the other buttons of this block, this one is not in Controls_Waiting_For_Instrument,
    // so it is not disabled there before an instrument is chosen.
    c.push_back(Button(C::Preferences, "Preferences", 20, 6));
    return t;
}

}  // namespace

// Called on every entry to the mode, while the table needs registering only once; later calls
// return at the first test. The function returns nothing, so a refusal by the kit is reported only
// through Plotter_Fault, with the kit's own reason in the text.
void Register_Detector_Dialog() {
    if (Gui::Dialog_Registered(Detector_Dialog)) return;
    std::string error;
    if (!Gui::Register_Dialog(Detector_Table(), &error))
        Plotter_Fault("plotter_detector", "Register_Detector_Dialog", 1, "dialog 165 refused: " + error);
}

}  // namespace Plotter
