// The quick view's part of the plotter's state: whether its window is up, and the work arrays of
// its drawing, kept between drawings so that a redraw does not allocate. One record, part of the
// program's record (Curvello_State); reached through Quickview_Part().
#pragma once

#include "platform/graphics/canvas.hpp"
#include "platform/runtime/program_record.hpp"

#include <vector>

namespace Plotter {

struct Quickview_Work_Arrays {
    std::vector<double> x, y, z;
    std::vector<Graphics::Point> segments;
};

struct Quickview_State {
    // The quick view's window is open and drawn by the kit.
    bool Live = false;
    Quickview_Work_Arrays Work;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Quickview_State& Quickview_Part() { return runtime::Current_Record<Quickview_State>(); }

}  // namespace Plotter
