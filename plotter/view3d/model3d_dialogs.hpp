// The 3-D model window's dialogs: light and view position with their previews, scale factors,
// model information and the About box.
#pragma once

#include "platform/graphics/canvas.hpp"

namespace Plotter {

void Model3D_Light_Dialog();
void Model3D_View_Dialog();
void Model3D_Scale_Dialog();
void Model3D_Info_Dialog();
void Model3D_About_Dialog();
// Fill the two control dialogs: the position's texts and the preview picture.
void Draw_Light_Position_Preview();
void Draw_View_Position_Preview();
// The 300 x 100 preview of a position: top view at the left, side view at the right.
Graphics::Image Position_Preview(bool light, double rotation, double elevation);

inline constexpr int Light_Dialog = 130, View_Dialog = 123, Scale_Dialog = 131, Info_Dialog = 132, About_Dialog = 103;
inline constexpr int Light_Elevation_Bar = 1258, Light_Rotation_Bar = 1259;
inline constexpr int Light_X_Field = 1271, Light_Y_Field = 1272, Light_Z_Field = 1293, Light_Picture = 1045;
inline constexpr int Eye_Elevation_Bar = 1263, Eye_Rotation_Bar = 1265, Eye_Distance_Bar = 1262;
inline constexpr int Eye_X_Field = 1268, Eye_Y_Field = 1269, Eye_Z_Field = 1270, Eye_Picture = 1311;
inline constexpr int Close_Control_Button = 1257;
inline constexpr int Scale_X_Field = 1308, Scale_Y_Field = 1309, Scale_Z_Field = 1310;
inline constexpr int Info_Vertices = 1246, Info_Facets = 1261, Info_Max_Vertices = 1312, Info_Max_Facets = 1313;
inline constexpr int About_Name = 1230, About_Version = 1231;
inline constexpr int Preview_Width = 300, Preview_Height = 100;

}  // namespace Plotter
