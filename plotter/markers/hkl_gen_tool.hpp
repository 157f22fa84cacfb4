// The "HKL Gen" tool: a setup dialog for the space group and the instrument constants, then a
// modeless dialog with the cell, whose sliders move the free cell parameters while the
// reflection markers follow on the plot.
#pragma once

#include <array>
#include <string>

namespace Plotter {

inline constexpr int Hkl_Gen_Setup_Dialog_Number = 157;
inline constexpr int Hkl_Gen_Command = 40154;

// Control numbers of the tool dialog.
inline constexpr int Hkl_Gen_Start_Button = 1437;
inline constexpr int Hkl_Gen_Stop_Button = 1438;
inline constexpr int Hkl_Gen_Change_Button = 1441;
inline constexpr int Hkl_Gen_Close_Button = 2;
inline constexpr int Hkl_Gen_Symbol_Text = 1439;
inline constexpr int Hkl_Gen_System_Text = 1440;
// Per cell parameter a, b, c, alpha, beta, gamma (the edit fields are Hkl_Gen_Cell_Fields).
inline constexpr std::array<int, 6> Hkl_Gen_Sliders{1426, 1428, 1430, 1431, 1434, 1436};
inline constexpr std::array<int, 6> Hkl_Gen_Fine_Boxes{1507, 1508, 1510, 1509, 1511, 1512};
inline constexpr std::array<int, 6> Hkl_Gen_Minus_Labels{1513, 1514, 1516, 1515, 1518, 1517};
inline constexpr std::array<int, 6> Hkl_Gen_Plus_Labels{1524, 1523, 1522, 1521, 1520, 1519};
// Controls of the setup dialog.
inline constexpr int Hkl_Gen_Symbol_Field = 1424;
inline constexpr int Hkl_Gen_Two_Theta_Option = 1020;
inline constexpr int Hkl_Gen_Tof_Option = 1021;
inline constexpr int Hkl_Gen_Wavelength_Field = 1421;
inline constexpr int Hkl_Gen_Dtt1_Field = 1422;
inline constexpr int Hkl_Gen_Dtt2_Field = 1435;

// A slider runs from -Hkl_Gen_Slider_Range to +Hkl_Gen_Slider_Range; at position p its
// parameter is reference x (1 + p / divisor).
inline constexpr int Hkl_Gen_Slider_Range = 40;
inline constexpr float Coarse_Slider_Divisor = 200.0f;
inline constexpr float Fine_Length_Divisor = 10000.0f;
inline constexpr float Fine_Angle_Divisor = 2000.0f;

// Failure texts of the setup dialog.
inline constexpr const char* Setup_Xspace_Text = "xspace not permitted for this operation";
inline constexpr const char* Bad_Wavelength_Text = "Bad wavelength";
inline constexpr const char* Bad_Dtt_Text = "Error: if dtt2=0 then dtt1 must be > 0";
inline constexpr const char* Empty_Group_Text = "Empty SPGR field";
inline constexpr const char* Unknown_System_Text = "Bad SPGR, unknow CrystalSys";

// The range a slider reaches with a divisor, as its labels show it ("20%" for 200).
std::string Slider_Range_Text(float divisor);

// Registers the two dialog tables (once).
void Register_Hkl_Gen_Dialogs();

// Command 40154: the setup dialog, then the tool dialog when it is not open yet.
void Open_Hkl_Gen_Tool();
// The modal setup dialog: status true on failure or cancel, with the reason in message (cut
// to message_width). On success the space group and, for 2theta and TOF, profile 1's
// constants are the ones entered.
void Hkl_Gen_Setup_Dialog(bool& status, std::string& message, int message_width);
// Handles the message of the tool dialog in Message_Record.
void Hkl_Gen_Dialog_Events();
// The stopped state of the tool dialog: typing allowed for the free parameters, sliders off.
void Set_Hkl_Gen_Stopped();
// Hkl_Gen_Cell into the six edit fields.
void Show_Hkl_Gen_Cell();
// Coarse sliders: labels, Fine boxes and divisors back to their start.
void Reset_Hkl_Gen_Sliders();

}  // namespace Plotter
