// Printing and exporting the main view to a file, with the program label in its lower right
// corner.
#pragma once

#include "platform/graphics/canvas.hpp"

#include <string>

namespace Plotter {

// Dialog 122 "Select Graphic Format File": the group of formats (its options 1 to 6 in the
// order of the drivers below) and its buttons.
inline constexpr int Export_Format_Dialog = 122;
inline constexpr int Export_Format_Group = 1020;
inline constexpr int Export_Metafile_Option = 6;

// The hard-copy drivers by their kit numbers.
inline constexpr int Driver_PostScript = 2;
inline constexpr int Driver_Svg = 3;
inline constexpr int Driver_Bitmap = 6;  // "BMP, PCX or PNG": PNG here
inline constexpr int Driver_Dxf = 8;
inline constexpr int Driver_Cgm = 9;
inline constexpr int Driver_Windows_Printer = 10;
inline constexpr int Driver_Windows_Metafile = 11;

// Print the view to a PostScript file ("filename.ps" offered), or export it to a graphics
// file in the format chosen in dialog 122.
void Export_View_PostScript();
void Export_Plot_Graphics();

// The label "<program name> <version>", blue, right-aligned at the lower right of the main
// plot's graphics units: on the given canvas (a hard copy), or into the main view's picture.
std::string Program_Label_Text();
void Draw_Program_Label(Graphics::Canvas& canvas);
void Draw_Program_Label();

// Writes the main view with the program label through the driver to the path: the 2-D plot
// drawn again on the hard copy's canvas with the limits it was last drawn with, other views and
// every PNG as the present picture (Plot_Bitmap). PostScript writes PDF for a name ending
// ".pdf" and EPS for ".eps"; the bitmap driver writes PNG. False with the reason when the
// driver has no writer here or the file could not be written.
bool Write_View_Hardcopy(int driver, const std::string& path, std::string& message);

}  // namespace Plotter
