// The window of the operator tool: dialog 102 as the root window's client area, its message
// loop and the commands of its push buttons.
#pragma once

#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_messages.hpp"
#include "tools/symtabler/symtabler.hpp"

namespace Symtabler {

inline constexpr int Main_Dialog = 102;

// Controls of dialog 102 by number.
namespace Control {
inline constexpr int Calculations_Box = 1003;
inline constexpr int Generators_Button = 1004;
inline constexpr int Crystal_System = 1005;
inline constexpr int Symbols_Button = 1006;
inline constexpr int Symbol_Label = 1007;
inline constexpr int Symbol = 1008;
inline constexpr int Go_Button = 1009;
inline constexpr int General_Box = 1010;
inline constexpr int Operators_Box = 1011;
inline constexpr int Setting_Label = 1012;
inline constexpr int IT_Number = 1023;
inline constexpr int Reduced_Operators = 1024;
inline constexpr int Multiplicity = 1025;
inline constexpr int HM_Symbol = 1026;
inline constexpr int Hall_Symbol = 1027;
inline constexpr int Centrosymmetry = 1028;
inline constexpr int Laue_Class = 1029;
inline constexpr int Point_Group = 1030;
inline constexpr int Lattice_Letter = 1031;
inline constexpr int Operator_Radio = 1032;  // options 1 "Full List", 2 "Reduced set", 3 "No centring"
inline constexpr int Other_Box = 1033;
inline constexpr int Operator_Grid = 1034;
inline constexpr int Report = 1036;
inline constexpr int Generators = 1037;
inline constexpr int Input_Box = 1038;
inline constexpr int Wyckoff_Button = 1002;
inline constexpr int Extinctions_Button = 1039;
inline constexpr int Orbit_Button = 1040;
inline constexpr int Position_Label = 1041;
inline constexpr int Position = 1042;
inline constexpr int Setting = 1043;
inline constexpr int Generalised_Hall = 1044;
inline constexpr int Cell_Axis_Field = 1045;
inline constexpr int Cell_Angle_Field = 1048;
inline constexpr int Metrics_Button = 1051;
}  // namespace Control

// The table of dialog 102.
Gui::Dialog_Table Main_Dialog_Table();

// The library's message boxes shown with the window kit.
void Install_Message_Boxes();

// Registers and loads dialog 102, puts it into the root window titled "Symtabler" at the
// dialog's size and shows it, with field-changed messages on. False when the kit cannot.
bool Open_Main_Window();

// The last message taken by the loop; Handle_Push_Button reads its button.
inline Gui::Message Last_Message{};

// One message of the loop: a push button of dialog 102 runs its command, a click on the radio
// group shows the group again, a close request ends the loop (false); anything else is ignored.
bool Handle_Message(const Gui::Message& message);
void Handle_Push_Button();
void Run_Message_Loop();

// The group display: general-information fields, operator grid and the setting report.
void Show_Group_Information();
// The other reports, into field 1036.
void List_Operator_Symbols();
void Write_Metrics_Report();
void List_Special_Wyckoff_Positions();
void List_Reflection_Conditions();
void List_Atom_Orbit();

// The commands of "Go!", "SG from Generators" and "Metrics Data".
void Group_From_Symbol();
void Group_From_Generators();
void Cell_And_Metrics();

// The program: symtabler takes no arguments (the kit's own options are Qt's). Exit status 0,
// or 1 with a message on standard error when no window system can be reached. The run works on
// `state`, installed as the program's record for the call (and reset at the start).
int Symtabler_Main(int argc, char** argv, Symtabler_State& state);

}  // namespace Symtabler
