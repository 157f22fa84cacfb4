// The numbers of the preferences dialog: the dialog, its tab pages and its controls.
#pragma once

#include <array>

namespace Plotter {

inline constexpr int Preferences_Dialog_Number = 115;

// The tab pages keep the numbers of their own dialogs; the kit's tab control numbers them by
// their place, 1 to 8.
struct Preferences_Page {
    int number;
    int tab;
    const char* caption;
};
inline constexpr int Page_Environment = 118;
inline constexpr int Page_Graph2D = 111;
inline constexpr int Page_Graph3D = 112;
inline constexpr int Page_Surface3D = 114;
inline constexpr int Page_Profiles = 116;
inline constexpr int Page_Prf = 117;
inline constexpr int Page_QuickView = 113;
inline constexpr int Page_Contour2D = 125;
inline constexpr std::array<Preferences_Page, 8> Preferences_Pages{{
    {Page_Environment, 1, "Environment"},
    {Page_Graph2D, 2, "Graphic 2D"},
    {Page_Graph3D, 3, "Graphic 3D"},
    {Page_Surface3D, 4, "Graphic 3D Surf"},
    {Page_Profiles, 5, "Profiles Data"},
    {Page_Prf, 6, "Profile PRF"},
    {Page_QuickView, 7, "QuickView PRF"},
    {Page_Contour2D, 8, "Graph 2D contour"},
}};
// The tab of a page number; 0 for a number that is no page.
constexpr int Preferences_Tab_Of_Page(int page) {
    for (const auto& p : Preferences_Pages)
        if (p.number == page) return p.tab;
    return 0;
}

// The push buttons below the tabs.
inline constexpr int Pref_Apply_Button = 1;
inline constexpr int Pref_Exit_Button = 2;
inline constexpr int Pref_Save_Global_Button = 1076;
inline constexpr int Pref_Save_Local_Button = 1321;
inline constexpr int Pref_Load_Local_Button = 1393;

// Environment tab.
inline constexpr int Env_Install_Path = 1232, Env_Install_Path_Button = 1237;
inline constexpr int Env_Refinement_Exe = 1563, Env_Refinement_Exe_Button = 1564;
inline constexpr int Env_Always_Save_Context = 1235;
inline constexpr int Env_Editor = 1233, Env_Editor_Button = 1238;
inline constexpr int Env_Use_Internal_Editor = 1236;
inline constexpr int Env_Browser = 1234, Env_Browser_Button = 1239;
inline constexpr int Env_Pdf_Reader = 1387, Env_Pdf_Reader_Button = 1388;
inline constexpr int Env_Cif_Viewer = 1389, Env_Cif_Viewer_Button = 1390;
inline constexpr int Env_Ps_Viewer = 1391, Env_Ps_Viewer_Button = 1392;
inline constexpr int Env_Compression = 1645, Env_Compression_Button = 1646;
inline constexpr int Env_Console_Prefix = 1576;
inline constexpr int Env_Suite_Group = 1001, Env_Programs_Group = 1019;

// Profile-data tab: one row of controls per profile style row, and the "All" row.
struct Profile_Row_Controls {
    int line_button, line_swatch, style, pitch, marker_button, marker_swatch, marker_type, marker_size, match;
};
inline constexpr std::array<Profile_Row_Controls, 12> Profile_Row_Control_Numbers{{
    {1187, 1107, 1108, 1109, 1199, 1110, 1213, 1082, 1114},
    {1191, 1115, 1205, 1209, 1200, 1116, 1214, 1089, 1117},
    {1195, 1118, 1206, 1210, 1201, 1119, 1215, 1094, 1120},
    {1196, 1121, 1122, 1123, 1202, 1124, 1216, 1097, 1125},
    {1197, 1126, 1207, 1211, 1203, 1127, 1217, 1106, 1128},
    {1198, 1129, 1208, 1212, 1204, 1130, 1131, 1132, 1133},
    {1139, 1134, 1135, 1136, 1140, 1137, 1218, 1138, 1141},
    {1143, 1142, 1144, 1145, 1147, 1182, 1148, 1149, 1150},
    {1152, 1151, 1153, 1154, 1156, 1146, 1157, 1158, 1159},
    {1161, 1160, 1162, 1163, 1165, 1155, 1166, 1167, 1168},
    {1170, 1169, 1171, 1172, 1174, 1164, 1175, 1176, 1177},
    {1179, 1178, 1180, 1181, 1183, 1173, 1184, 1185, 1186},
}};
inline constexpr int All_Line_Colour_Button = 1188;
inline constexpr int All_Line_Style = 1189;
inline constexpr int All_Line_Pitch = 1190;
inline constexpr int All_Marker_Colour_Button = 1192;
inline constexpr int All_Marker_Type = 1193;

// Graph 2D tab. A text row: colour button and swatch (0 for none), the position, orientation
// or format menu, the font and style menus and the size spin box.
inline constexpr int G2_Single_Title = 1301, G2_Multi_Title = 1283;
inline constexpr int G2_Background_Button = 1059, G2_Background_Swatch = 1057;
inline constexpr int G2_Foreground_Button = 1060, G2_Foreground_Swatch = 1058;
struct Text_Row_Controls {
    int button, swatch, place, font, style, size;
};
inline constexpr Text_Row_Controls G2_Title_Row{1078, 1077, 1080, 1079, 1081, 1088};
inline constexpr Text_Row_Controls G2_XLabel_Row{1084, 1083, 1085, 1086, 1087, 1296};
inline constexpr Text_Row_Controls G2_YLabel_Row{1090, 1292, 1091, 1092, 1093, 1298};
inline constexpr Text_Row_Controls G2_Legend_Row{0, 0, 1302, 1303, 1295, 1297};
inline constexpr Text_Row_Controls G2_XScale_Row{1096, 1095, 1098, 1294, 1099, 1100};
inline constexpr Text_Row_Controls G2_YScale_Row{1102, 1101, 1103, 1104, 1105, 1304};

// PRF tab.
inline constexpr int Prf_Number_Label = 1240, Prf_File_Label = 1241;
struct Prf_Curve_Controls {
    int button, swatch, style, pitch, marker, marker_size;
};
inline constexpr Prf_Curve_Controls Prf_Ycalc_Row{1255, 1251, 1243, 1242, 1244, 1194};
inline constexpr Prf_Curve_Controls Prf_Ydif_Row{1254, 1250, 1249, 1248, 1247, 1245};
inline constexpr int Prf_Reflection_Button = 1256, Prf_Reflection_Swatch = 1252, Prf_Reflection_Pitch = 1253;
inline constexpr int Prf_Live_Reflections = 1260;
inline constexpr int Prf_Show_Excluded = 1394, Prf_Excluded_Button = 1398, Prf_Excluded_Swatch = 1399;
inline constexpr int Prf_Excluded_Match = 1396, Prf_Ignore_Side_Excluded = 1395, Prf_Hide_Negative = 1397;

// 2D contour tab: level k (1 to 20) has swatch 1443 + k and "C" button 1463 + k.
inline constexpr int C2_Title = 1286;
inline constexpr std::array<int, 4> C2_Colour_Buttons{1277, 1278, 1279, 1280};  // background, foreground, min Z, max Z
inline constexpr std::array<int, 4> C2_Colour_Swatches{1273, 1274, 1275, 1276};
inline constexpr int C2_Graph_Type = 1281, C2_Granularity = 1442, C2_Levels = 1484, C2_Palette_Button = 1506;
constexpr int C2_Level_Swatch(int level) { return 1443 + level; }
constexpr int C2_Level_Button(int level) { return 1463 + level; }

// 3D tab.
inline constexpr int G3_Title = 1284, G3_Background_Button = 1074, G3_Background_Swatch = 1073, G3_Type = 1223;

// 3D surface tab.
inline constexpr int S3_Title = 1287, S3_Shading = 1222;
inline constexpr std::array<int, 4> S3_Colour_Buttons{1065, 1066, 1067, 1068};  // background, lattice, min Z, max Z
inline constexpr std::array<int, 4> S3_Colour_Swatches{1061, 1062, 1063, 1064};

// Quick-view tab.
inline constexpr int QV_Background_Button = 1071, QV_Background_Swatch = 1069;
inline constexpr int QV_Foreground_Button = 1072, QV_Foreground_Swatch = 1070;

// The grey of a contour level swatch beyond the granularity.
inline constexpr int Unused_Level_Grey = 192;

}  // namespace Plotter
