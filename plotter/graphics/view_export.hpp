// Printing and exporting the main view to a file.
#pragma once

namespace Plotter {

// Print the view to a PostScript file, or export it to a graphics file, after their dialog.
void Export_View_PostScript();
void Export_Plot_Graphics();

}  // namespace Plotter
