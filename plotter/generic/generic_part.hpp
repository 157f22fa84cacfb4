// The generic graphics mode's part of the plotter's state: its window, the surface its drawing
// routines draw on, what the window shows and whether the data may be drawn, the plot and
// buffers one drawing keeps for the next, the data of the file last read and the tables of the
// last .seq read. One record, part of the program's record
// (Curvello_State); reached through Generic_Part().
#pragma once

#include "plotter/generic/generic_data.hpp"
#include "plotter/generic/generic_files.hpp"
#include "platform/graphics/plot.hpp"
#include "platform/runtime/program_record.hpp"

#include <vector>

namespace Plotter {

// What the mode's window shows: nothing yet, the title screen or the graph of the data.
enum class Generic_Picture { Blank, Title, Graph };

// The plot and the buffers of one drawing, kept from one drawing to the next so that a redraw
// allocates nothing per point once they have grown.
struct Generic_Drawing_Buffers {
    Graphics::Plot plot;
    std::vector<double> x, y, e;
    std::vector<Graphics::Point> points;
    std::vector<Graphics::Key_Entry> key;
    double y_numbers_width = 0;
};

struct Generic_State {
    // Handle of the mode's window while it is open (0 when none is).
    int Generic_Window = 0;
    // The surface the generic drawing routines draw on, selected by their caller: the mode's
    // window, an export file or the print file. While none is selected they draw nothing.
    Graphics::Canvas* Generic_Target = nullptr;
    // The graph's background (the area is cleared to it): white, as the mode's reset sets it.
    Graphics::Colour Generic_Background{255, 255, 255, 255};
    Generic_Picture Window_Picture = Generic_Picture::Blank;
    // The data hold the curves of a read that ended well; a failed read may have left them half
    // filled, and such data are never drawn.
    bool Data_Ready = false;
    Generic_Drawing_Buffers Drawing;
    // The curves, styles and texts to draw, and the text of the file last read.
    Generic_Graphics_Record Generic_Graphics_Data;
    // What the last .seq read found, kept for choosing its curves again.
    Seq_Tables_Record Seq_Tables;
};

// The part the running program works on: the one its main installed (a start record when none).
inline Generic_State& Generic_Part() { return runtime::Current_Record<Generic_State>(); }

// Frees the tables of the last .seq read (the mode's "Close" and "Exit").
inline void Free_Seq_Tables() { Generic_Part().Seq_Tables = Seq_Tables_Record{}; }

}  // namespace Plotter
