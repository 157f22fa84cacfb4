// The five mouse tools of the main 2-D plot beside the cursor read-out: pan, excluded region,
// offset/align, scale Y and scale X. Their handlers are declared in mouse_handlers.hpp; this
// header holds the state each tool keeps between mouse messages.
//
// Points of the tools are graphics units of the main window (0..1200 by 0..800 at start). The
// tools' rubber shapes (bands, arrows, marker lines) are drawn over the window's picture, never
// into it; drawing a rubber shape a second time erases it, as the kit's exclusive-or mode
// does, and the redraw that ends an operation removes them all.
#pragma once

#include <string>

namespace Plotter {

struct Tool_Point {
    float x = 0.0f, y = 0.0f;
    bool operator==(const Tool_Point&) const = default;
};

// Scale X and scale Y keep one record each.
struct Scale_Tool_State {
    bool Scale_In_Frame = false;
    int Scale_Rubber = 0;             // 1 from a button-1 press to its release
    bool Scale_Ref_Chosen = false;    // stage 2: the reference mark is placed
    Tool_Point Scale_Start, Scale_End;
    float Scale_Previous = 0.0f;      // graphics x (scale X) or y (scale Y) of the moving mark
    bool Scale_Positive = false;      // the dragged coordinate was positive at the press
    std::string Equation;             // 50
    std::string Confirmation;         // 500
};

struct Offset_Tool_State {
    int Offset_Active = 0;  // 1 from a button-1 press to its release
    Tool_Point Offset_Start, Offset_End;
    bool Offset_In_Frame = false;
    std::string Shift_X_Text, Shift_Y_Text;  // 30 each
    std::string Confirmation;                // 500
};

// The tools' state as at start, their rubber shapes forgotten (the window's marks are left as
// they are).
void Reset_Mouse_Tools();
// How many rubber shapes (exclusive-or) and kept marks the tools show over the picture now.
int Tool_Rubber_Count();
int Tool_Kept_Mark_Count();

}  // namespace Plotter
