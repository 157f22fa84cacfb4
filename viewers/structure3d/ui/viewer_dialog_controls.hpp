// Numbers of the viewer's dialogs and of the controls that the dialog code fills and reads.
// The tab pages of the atom dialog (General, Display, Thermal par.) and of the bond dialog
// (General, Display) are tabs of their dialog's table, so their controls are addressed through
// the dialog itself; where a person chooses one of several options the kit has one Radio
// control, numbered as the first option (README: "Dialog controls").
#pragma once

namespace Scenexa::Dialog_Ids {

inline constexpr int Main = 101, Symmetry = 102, Box = 103, Cell = 105, Axes = 106, Atoms = 107, About = 108,
                     Magnetic = 110, Magnetic_Operators = 111, Bonds = 112, Graphics = 117, Lamp = 118,
                     Splash = 119, Moments = 120;
// Tab pages: their numbers as a field-change message may name them.
inline constexpr int Atom_General_Page = 109, Atom_Display_Page = 114, Atom_Thermal_Page = 113,
                     Bond_General_Page = 115, Bond_Display_Page = 116;

// Dialog 101 (the program's main dialog): mouse mode (options rotate, zoom, pan), file name,
// continuous reading.
inline constexpr int Mouse_Mode_Radio = 1002, File_Name_Field = 1006, Continuous_Check = 1208;

// Dialog 102.
inline constexpr int Symbol_Label = 1007, Symbol_Field = 1008, Symmetry_Mode_Radio = 1009,
                     Generators_Label = 1011, Operator_Grid = 1012, HM_Field = 1061, Hall_Field = 1057,
                     System_Field = 1059;

// Dialog 105: a, b, c, alpha, beta, gamma.
inline constexpr int Cell_Fields[6] = {1029, 1031, 1033, 1035, 1037, 1039};

// Dialog 103: x min, x max, y min, y max, z min, z max.
inline constexpr int Box_Fields[6] = {1015, 1017, 1019, 1021, 1023, 1025};

// Dialog 107 with its pages.
inline constexpr int Atom_Menu = 1069, Atom_Insert = 1070, Atom_Delete = 1071, Atom_Tabs = 1072,
                     Atom_Page_Delete = 1079, Atom_Label = 1080, Atom_Symbol = 1081, Atom_X = 1082,
                     Atom_Y = 1083, Atom_Z = 1084, Atom_Multiplicity = 1085, Atom_Shown = 1101,
                     Atom_Radius = 1103, Atom_Colour_Radio = 1107, Thermal_Radio = 1086;
inline constexpr int Atom_Colour_Bars[4] = {1124, 1125, 1126, 1105};    // red, green, blue, alpha
inline constexpr int Atom_Colour_Labels[4] = {1121, 1122, 1123, 1104};
inline constexpr int Thermal_Fields[6] = {1090, 1092, 1094, 1096, 1098, 1100};

// Dialog 112 with its pages.
inline constexpr int Bond_Delete = 1140, Bond_Tabs = 1141, Bond_Insert = 1142, Bond_Menu = 1139,
                     Bond_Kind_Radio = 1144, Bond_Name_1 = 1168, Bond_Name_2 = 1169, Bond_Minimum = 1149,
                     Bond_Maximum = 1150, Bond_Shown = 1154, Bond_Radius = 1156, Bond_Colour_Radio = 1157;
inline constexpr int Bond_Colour_Bars[4] = {1163, 1164, 1165, 1166};
inline constexpr int Bond_Colour_Labels[4] = {1159, 1160, 1161, 1162};

// Dialog 110.
inline constexpr int Lattice_Combo = 1110, Kvector_Delete = 1112, Kvector_List = 1113, Kvector_Insert = 1120;
inline constexpr int Kvector_Fields[3] = {1117, 1118, 1119};

// Dialog 117.
inline constexpr int Quality_Bar = 1171, Shininess_Bar = 1175;
inline constexpr int Specular_Bars[3] = {1181, 1182, 1183};
// Dialog 118.
inline constexpr int Lamp_Fields[3] = {1189, 1190, 1191};
inline constexpr int Lamp_Bars[3] = {1196, 1197, 1198};
// Dialog 120.
inline constexpr int Arrow_Length_Bar = 1202, Arrow_Width_Bar = 1203, Shaft_Radius_Bar = 1207;

inline constexpr char New_Atom_Text[] = "-New atom-";
inline constexpr char New_Bond_Text[] = "-New bond-";
inline constexpr char New_Kvector_Text[] = "-New k vector-";

}  // namespace Scenexa::Dialog_Ids
