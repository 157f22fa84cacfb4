// The drawing group's part of the plotter's state: the segment buffers of the excluded regions,
// the marks drawn over the main window, and the plots and buffers the 2-D plot and the grid views
// keep from one drawing to the next so that a redraw allocates nothing per point. One record,
// part of the program's record (Curvello_State); reached through Graphics_Part().
#pragma once

#include "plotter/graphics/grid_views_draw.hpp"
#include "plotter/graphics/plot_graph2d_draw.hpp"
#include "platform/graphics/canvas.hpp"
#include "platform/runtime/program_record.hpp"

#include <vector>

namespace Plotter {

struct Graphics_State {
    // The segment buffers: x and y of the last stretch that Excluded_Region_Segment cut. They keep it
    // until the next cut.
    std::vector<float> Segment_X, Segment_Y;
    // The marks drawn over the main window (spectral lines, reflection labels), in drawing order.
    std::vector<Graphics::Drawing> Window_Marks;
    Graph2d::State Graph2d_Buffers;
    Grid_Views::State Grid_View_Buffers;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Graphics_State& Graphics_Part() { return runtime::Current_Record<Graphics_State>(); }

}  // namespace Plotter
