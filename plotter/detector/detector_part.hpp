// The detector mode's part of the plotter's state: the view and data set of the mode, its maps,
// the 3-D surface of a zone, the section window's picture, the pointer's band and the plots and
// buffers its drawings keep between redraws. One record, part of the program's record
// (Curvello_State); reached through Detector_Part().
#pragma once

#include "plotter/detector/detector_state.hpp"
#include "plotter/detector/detector_view3d.hpp"
#include "plotter/detector/reciprocal_map.hpp"
#include "plotter/detector/section_plots.hpp"
#include "platform/graphics/plot.hpp"
#include "platform/runtime/program_record.hpp"

#include <array>
#include <vector>

namespace Plotter {

// The pointer's own state between messages: the rubber band of a drag in the drawing pane.
struct Detector_Pointer_State {
    bool Dragging = false;
    std::array<float, 2> Band_Start{};  // graphics units
    std::array<float, 2> Band_End{};
};

// The plot and buffers of the image drawing, and those of a section or scan curve, kept between
// drawings so that a redraw does not allocate per point.
struct Image_Plot_Buffers {
    Graphics::Plot plot;
    Graphics::Grid grid;
    std::vector<double> levels;
    std::vector<Graphics::Colour> colours;
};
struct Curve_Buffers {
    Graphics::Plot plot;
    std::vector<double> x, y;
};

struct Detector_State {
    Detector_View_State_Record Detector_View_State;

    // How often the views were redrawn, the data folder listed and a section or scan plotted: whoever
    // must end with one of them can be checked by these.
    int Detector_Redraw_Count = 0;
    int Numor_Listing_Count = 0;
    int Section_Plot_Count = 0;

    Detector_Data_Set_Record Detector_Data_Set;

    Reciprocal_Map_Grid_Record Reciprocal_Map_Grid;

    Intensity_Map_2D_Record Intensity_Map_2D;

    // The surface model of the last build (one object: the vertices row by row, a quadrilateral per
    // cell in material 0, blue) and its zone. Rebuilt whole by every build.
    Gui::Mesh Detector_Surface3D_Model;
    Detector_Surface3D_Zone_Record Detector_Surface3D_Zone;
    Detector_Surface3D_View_Record Detector_Surface3D_View;

    // The section window's picture: the cross section is drawn here and the window shows it, as the
    // drawing pane shows Detector_View_State.Pane_Bitmap.
    Graphics::Image Section_Bitmap;

    Detector_Pointer_State Pointer;
    Image_Plot_Buffers Image_Buffers;
    Curve_Buffers Section_Buffers;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Detector_State& Detector_Part() { return runtime::Current_Record<Detector_State>(); }

}  // namespace Plotter
