// The toolbar's command, dialog and control numbers.
#pragma once

namespace Tesseron {

namespace Command {
// Help_Rows in toolbar_help.cpp writes most of its command numbers as plain literals, so a gap in
// this list is not necessarily free: 40015, between About and News_Web, already opens
// replicor.inf. Check both places before adding a number.
inline constexpr int Editor = 40003;
inline constexpr int Search_Input_Files = 40005;
inline constexpr int Hklmerge = 40006;
inline constexpr int Extincto = 40007;
inline constexpr int Dicvol_Menu = 40008;  // a menu entry without action
inline constexpr int Exit = 40009;
// The enclosing namespace keeps this constant apart from the Settings() call that the launch code
// makes unqualified.
inline constexpr int Settings = 40010;
inline constexpr int Terminal = 40011;
// Handled as a row of Help_Rows with no folder, so Run_Help_Command passes an empty path and the
// suite's README.md; News_Web takes the same route.
inline constexpr int Check_Updates = 40013;
inline constexpr int About = 40014;
inline constexpr int News_Web = 40016;
inline constexpr int Select_Working_Directory = 40043;
inline constexpr int External_Programs = 40044;  // the popup
inline constexpr int Lamelor = 40053;
inline constexpr int Remove_Current_File = 40055;
inline constexpr int Vernadin_Console = 40067;
inline constexpr int Vernadincon = 40069;
inline constexpr int Run_Script = 40070;
inline constexpr int Dimensions = 40071;
inline constexpr int Nexalo = 40101;
inline constexpr int Dicvol = 40102;
inline constexpr int Tabex = 40103;
inline constexpr int Refinora = 40104;
inline constexpr int Densmap = 40105;
// Help_Rows repeats this value as the literal 40106, so the two must change together.
inline constexpr int Vernadin_Web = 40106;
inline constexpr int Scenexa = 40107;
inline constexpr int Curvello = 40108;
inline constexpr int Treor = 40109;
inline constexpr int Modalis = 40110;
inline constexpr int Curvello_2006 = 40111;
inline constexpr int Tool_2 = 40112;
inline constexpr int Vernadin = 40113;
inline constexpr int Tool_3 = 40114;
inline constexpr int View_3D = 40115;
inline constexpr int Vesta = 40116;
inline constexpr int Tool_1 = 40117;
inline constexpr int Kvescan = 40118;
inline constexpr int Tabex_2 = 40119;
inline constexpr int Annexo = 40120;
inline constexpr int File_Manager = 40122;
// Listed in tool order, not numeric order: index 0 gives 40117, index 1 gives 40112. An index
// therefore cannot be computed by subtracting from the command.
inline constexpr int Tool_Commands[3] = {Tool_1, Tool_2, Tool_3};
}  // namespace Command

inline constexpr int Dimension_Dialog_Number = 101;
inline constexpr int About_Dialog_Number = 102;
inline constexpr int Run_Script_Dialog_Number = 103;
inline constexpr int Settings_Dialog_Number = 108;

// Dialog 101: the four limits and the window fraction.
inline constexpr int Dimension_Fields[4] = {1048, 1049, 1050, 1051};
// Follows 1051 in number but stays outside Dimension_Fields, so a loop over that array does not
// reach it.
inline constexpr int Fraction_Field = 1052;

// Dialog 108.
namespace Settings_Field {
inline constexpr int Editor = 1014, Browser = 1015, Pdf_Viewer = 1001, Ps_Viewer = 1003, Vesta = 1053;
inline constexpr int Prefix = 1045;
inline constexpr int On_Top = 1032;
inline constexpr int Run_Mapsynth = 1011, Run_Curvello_2006 = 1012, Run_Curvello = 1028, Run_Scenexa = 1029;
inline constexpr int Run_Console = 1030, Run_Vesta = 1031;
inline constexpr int Save = 1033;
inline constexpr int Tool_Programs[3] = {1005, 1020, 1024};
// The distance from Tool_Programs varies (1005 to 1019, but 1020 to 1023), so a label's number
// cannot be derived from its program field by a fixed offset.
inline constexpr int Tool_Labels[3] = {1019, 1023, 1027};
}  // namespace Settings_Field

// Dialog 103.
inline constexpr int Script_Field = 1046;
inline constexpr int Script_Browse = 1047;

}  // namespace Tesseron
