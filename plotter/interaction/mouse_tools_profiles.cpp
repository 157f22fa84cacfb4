// The tools that change the chosen profiles: scale X and scale Y (a reference click, then an
// arrow from a start to an end whose ratio is the factor) and offset/align (an arrow whose
// components are the shift). Each asks for confirmation before it changes a profile.
#include "plotter/interaction/mouse_handlers.hpp"
#include "plotter/dialogs/dialog_support.hpp"
#include "plotter/interaction/mouse_tools_internal.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/interaction/interaction_part.hpp"

#include "library/maths/text_trim.hpp"
#include "library/messages/messages.hpp"

#include <algorithm>
#include <cmath>

namespace Plotter {

using namespace Mouse_Tools;

namespace {

// These widths count characters for Cut, which drops the tail of a longer text. The cut shortens
// only what is shown: the list of profiles to change is kept apart from the text.
constexpr int Confirmation_Width = 500;
constexpr int Equation_Width = 50;
constexpr int Shift_Text_Width = 30;
// A reference click may move this much across the scaled axis (plot units).
constexpr float Reference_Tolerance = 0.02f;

// What differs between scale X and scale Y: the axis scaled (the arrow runs along it and the
// marker lines across it) and the texts.
struct Scale_Axis {
    // Along, Across, Set_Along, Marker_Line and Scale_Apply branch on this flag, so one body of
    // code serves both axes.
    bool x_axis;
    const char* routine;
    int fault_number;
    const char* pivot_prompt;
    const char* factor_prompt;
    // Scale_Move shows this one when the arrow started on the positive side of zero and has
    // reached zero or gone below; upper_warning serves the other side.
    const char* lower_warning;
    const char* upper_warning;
    const char* reference_error;
    const char* variable;       // "X" or "Y"
    const char* confirmation;   // first line of the confirmation text
};

// The initialisers follow the order of the fields, so a field added or moved in Scale_Axis must be
// added or moved in both tables.
const Scale_Axis Axis_X{true,
                        "MouseMovement_ScaleX",
                        31,
                        "Select pivot reference point to scaling X.",
                        "Select multiply factor to scaling X.",
                        "Warning, X final value can't be lower that X ref selected.",
                        "Warning, X final value can't be upper that X ref selected.",
                        "Error selecting X ref. Try again!",
                        "X",
                        "The following profiles will be scaling at X according"};
const Scale_Axis Axis_Y{false,
                        "MouseMovement_ScaleY",
                        30,
                        "Select pivot reference point to scaling Y.",
                        "Select multiply factor to scaling Y.",
                        "Warning, Y final value can't be lower that Y ref selected.",
                        "Warning, Y final value can't be upper that Y ref selected.",
                        "Error selecting Y ref. Try again!",
                        "Y",
                        "The following profiles will be scaling at Y according"};

constexpr const char* Out_Of_Zone = "Warning, out of plotting zone.";

// Along and Across only pick a component, so they serve graphics and plot units alike. For scale X
// the point (3, 7) gives 3 along and 7 across; for scale Y, 7 along and 3 across.
float Along(const Scale_Axis& a, Tool_Point p) { return a.x_axis ? p.x : p.y; }
float Across(const Scale_Axis& a, Tool_Point p) { return a.x_axis ? p.y : p.x; }
// The conditional yields a reference to the member, so the assignment changes the caller's point.
void Set_Along(const Scale_Axis& a, Tool_Point& p, float v) { (a.x_axis ? p.x : p.y) = v; }

// The marker line across the frame at graphics coordinate g of the scaled axis.
Tool_Shape Marker_Line(const Scale_Axis& a, float g, Packed_Colour colour, int width, bool dashed) {
    Tool_Shape s;
    s.kind = Shape_Kind::Line;
    // Both ends share g, which makes the line vertical from bottom to top for X and horizontal
    // from left to right for Y.
    s.from = a.x_axis ? Tool_Point{g, Frame_Bottom()} : Tool_Point{Frame_Left(), g};
    s.to = a.x_axis ? Tool_Point{g, Frame_Top()} : Tool_Point{Frame_Right(), g};
    s.colour = colour;
    s.width = width;
    s.dashed = dashed;
    return s;
}

// Colour and width are fixed here because an exclusive-or shape is erased only by drawing the
// identical shape again: the same two ends must give the same arrow.
Tool_Shape Arrow(Tool_Point from, Tool_Point to) {
    Tool_Shape s;
    s.kind = Shape_Kind::Arrow;
    s.from = from;
    s.to = to;
    s.colour = Yellow;
    s.width = 2;
    return s;
}

// A text within the width comes back unchanged. The width must not be negative: the cast would
// turn it into a huge size and nothing would be cut.
std::string Cut(std::string text, int width) {
    if (text.size() > static_cast<std::size_t>(width)) text.resize(static_cast<std::size_t>(width));
    return text;
}

// p is a store position counted from 1, hence the index p - 1; the scale and shift functions below
// take the same numbering.
std::string Trimmed_Name(int p) {
    return std::string(LTMD_Text_Utilities::Trim_Right(Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)].File_Name));
}

// The confirmation text: the head, then each chosen profile's name on its own line.
std::string Confirmation_Text(std::string head, const std::vector<int>& chosen) {
    for (const int p : chosen) head += Trimmed_Name(p) + "\r";
    return Cut(std::move(head), Confirmation_Width);
}

// The number of values that may be touched, whatever the stored count says: a count of 500 with
// 480 values held gives 480, a negative count gives 0. X and Y are asked for separately because
// the two arrays may differ in length.
int Points_Of(const Diffraction_Pattern& d, bool x_values) {
    const std::size_t stored = x_values ? d.X.size() : d.Y.size();
    return std::clamp(d.Point_Count, 0, static_cast<int>(stored));
}

// The limits and the excluded regions take the same factor as the points, so a region goes on
// covering the points it covered: with f = 2 the region 10 to 12 becomes 20 to 24, and a point at
// 11 moves to 22. A positive factor also keeps each low end below its high end.
void Scale_Profile_X(int p, float f) {
    Diffraction_Pattern& d = Shared_State().Profile_Data[static_cast<std::size_t>(p - 1)];
    Profile_File_Record& file = Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)];
    const int n = Points_Of(d, true);
    for (int i = 0; i < n; ++i) d.X[static_cast<std::size_t>(i)] *= f;
    d.X_Min *= f;
    d.X_Max *= f;
    const int regions = std::clamp(file.Excluded_Count, 0, Max_Excluded_Regions);
    for (int j = 0; j < regions; ++j) {
        file.Excluded_Low[static_cast<std::size_t>(j)] *= f;
        file.Excluded_High[static_cast<std::size_t>(j)] *= f;
    }
}

void Scale_Profile_Y(int p, float f) {
    Diffraction_Pattern& d = Shared_State().Profile_Data[static_cast<std::size_t>(p - 1)];
    const int n = Points_Of(d, false);
    // The deviations are stretched as the intensities are (counting statistics of the counts
    // as they stand when the profile has none).
    Dialog_Support::Give_Counting_Variances(d);
    Dialog_Support::Scale_Variances(d, f);
    // The intensities are scaled after the variances, because counting variances made from already
    // scaled values would no longer be those of the original counts.
    for (int i = 0; i < n; ++i) d.Y[static_cast<std::size_t>(i)] *= f;
    d.Y_Min *= f;
    d.Y_Max *= f;
}

// dx and dy are in plot units. Excluded regions are x ranges, so they follow dx alone: with dx =
// 0.5 the region 10 to 12 becomes 10.5 to 12.5. The variances stay as they are, since adding a
// constant does not change the spread of a value.
void Shift_Profile(int p, float dx, float dy) {
    Diffraction_Pattern& d = Shared_State().Profile_Data[static_cast<std::size_t>(p - 1)];
    Profile_File_Record& file = Shared_State().Profile_Files[static_cast<std::size_t>(p - 1)];
    const int nx = Points_Of(d, true), ny = Points_Of(d, false);
    for (int i = 0; i < nx; ++i) d.X[static_cast<std::size_t>(i)] += dx;
    for (int i = 0; i < ny; ++i) d.Y[static_cast<std::size_t>(i)] += dy;
    d.X_Min += dx;
    d.X_Max += dx;
    d.Y_Min += dy;
    d.Y_Max += dy;
    const int regions = std::clamp(file.Excluded_Count, 0, Max_Excluded_Regions);
    for (int j = 0; j < regions; ++j) {
        file.Excluded_Low[static_cast<std::size_t>(j)] += dx;
        file.Excluded_High[static_cast<std::size_t>(j)] += dx;
    }
}

// Mouse move in a scale tool: the prompt or the warning, and the arrow's end following the
// mouse along the scaled axis, never across zero.
void Scale_Move(const Scale_Axis& a, Scale_Tool_State& s, Tool_Point g) {
    const Tool_Point p = To_Plot(g);
    // Kept in the state because a press and a release do not work it out again: Scale_Press and
    // Scale_Tool rely on the answer from the last move.
    s.Scale_In_Frame = Show_Readout(p);
    if (s.Scale_In_Frame)
        Show_Prompt(s.Scale_Ref_Chosen ? a.factor_prompt : a.pivot_prompt);
    else
        Show_Prompt(Out_Of_Zone);
    // During the reference click Scale_Rubber is already 1 but no arrow has been drawn, so the
    // second test is needed: the exclusive-or below would otherwise draw a shape instead of
    // erasing one.
    if (s.Scale_Rubber != 1 || !s.Scale_Ref_Chosen) return;
    // The old arrow and marker are erased with the stored values, so this must come before
    // Scale_End and Scale_Previous change.
    Xor_Shape(Arrow(s.Scale_Start, s.Scale_End));
    Xor_Shape(Marker_Line(a, s.Scale_Previous, Yellow, 1, false));
    Tool_Point end = g;
    float value = Along(a, p);
    if (!s.Scale_In_Frame) {
        // std::clamp needs its lower bound first, and the min and max provide that for an axis
        // drawn in reverse too. With limits 80 and 10, a mouse at 95 is held at 80.
        value = a.x_axis ? std::clamp(value, std::min(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax), std::max(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax))
                         : std::clamp(value, std::min(Shared_State().Plot_Ymin, Shared_State().Plot_Ymax), std::max(Shared_State().Plot_Ymin, Shared_State().Plot_Ymax));
        Tool_Point limited = p;
        Set_Along(a, limited, value);
        Set_Along(a, end, Along(a, To_Graphics(limited)));
    }
    // Reaching zero counts as crossing it. With a start at 5 and the mouse at -1, the end is held
    // at the position of zero and the warning replaces the prompt set above.
    if ((s.Scale_Positive && value <= 0.0f) || (!s.Scale_Positive && value >= 0.0f)) {
        Set_Along(a, end, Along(a, To_Graphics({0.0f, 0.0f})));
        Show_Prompt(s.Scale_Positive ? a.lower_warning : a.upper_warning);
    }
    // The arrow runs along the scaled axis.
    if (a.x_axis)
        end.y = s.Scale_Start.y;
    else
        end.x = s.Scale_Start.x;
    s.Scale_End = end;
    // Taken from the corrected end, not from the mouse, so that the next move erases the marker
    // where it was really drawn.
    s.Scale_Previous = Along(a, end);
    Xor_Shape(Arrow(s.Scale_Start, s.Scale_End));
    Xor_Shape(Marker_Line(a, s.Scale_Previous, Yellow, 1, false));
    Show_Shapes();
}

// The first press starts the reference click and draws nothing; once the reference is chosen, a
// press starts the arrow. Both need the last move to have been inside the frame.
void Scale_Press(const Scale_Axis& a, Scale_Tool_State& s, Tool_Point g) {
    if (!s.Scale_In_Frame) return;
    if (!s.Scale_Ref_Chosen) {
        Button_Up_Messages(true);
        s.Scale_Rubber = 1;
        s.Scale_Start = s.Scale_End = g;
        Show_Prompt(a.factor_prompt);
        return;
    }
    if (s.Scale_Rubber == 1) {
        // A press while an arrow is still out (its release fell outside the frame): erase it.
        Xor_Shape(Arrow(s.Scale_Start, s.Scale_End));
        Xor_Shape(Marker_Line(a, s.Scale_Previous, Yellow, 1, false));
    }
    s.Scale_Start = s.Scale_End = g;
    s.Scale_Previous = Along(a, g);
    // The side of zero is read in plot units, as a graphics coordinate does not tell it, and it
    // holds for the whole drag. A start exactly at zero counts as not positive.
    s.Scale_Positive = Along(a, To_Plot(g)) > 0.0f;
    Button_Up_Messages(true);
    s.Scale_Rubber = 1;
    // The black line stays to mark the start, while the yellow marker drawn over it moves away
    // with the mouse.
    Keep_Shape(Marker_Line(a, s.Scale_Previous, Black, 1, false));
    Xor_Shape(Arrow(s.Scale_Start, s.Scale_End));
    Xor_Shape(Marker_Line(a, s.Scale_Previous, Yellow, 1, false));
    Show_Shapes();
}

// Works at either stage and wherever the mouse is. Clearing both Scale_Rubber and Scale_Ref_Chosen
// makes the next use begin again with the reference click.
void Scale_Cancel(Scale_Tool_State& s) {
    s.Scale_Rubber = 0;
    Shared_State().Move_Mode = Move_Mode_Cursor;
    s.Scale_Ref_Chosen = false;
    Show_Prompt(" ");
    Button_Up_Messages(false);
    // No redraw follows a cancel, so the shapes have to be taken off the window here.
    Erase_Shapes();
}

// The end of stage 1: a steady click places the reference mark.
void Scale_Reference(const Scale_Axis& a, Scale_Tool_State& s, Tool_Point g) {
    Button_Up_Messages(false);
    s.Scale_End = g;
    const Tool_Point p1 = To_Plot(s.Scale_Start), p2 = To_Plot(s.Scale_End);
    // Only movement across the scaled axis is tested. For scale X, a click that goes from y = 5.00
    // to 5.03 is refused and one that goes to 5.01 is accepted. After a refusal Scale_Ref_Chosen
    // is still false, so the next press tries the reference again.
    if (std::fabs(Across(a, p1) - Across(a, p2)) > Reference_Tolerance) {
        LTMD_Messages::Show_Error_Box(a.reference_error);
        return;
    }
    Keep_Shape(Marker_Line(a, Along(a, g), Black, 2, true));
    Show_Shapes();
    s.Scale_Ref_Chosen = true;
}

// The end of stage 2: the factor, the confirmation and the scaling of the chosen profiles.
void Scale_Apply(const Scale_Axis& a, Scale_Tool_State& s, const std::vector<bool>& selection) {
    Shared_State().Move_Mode = Move_Mode_Cursor;
    s.Scale_Ref_Chosen = false;
    Show_Prompt(" ");
    Button_Up_Messages(false);
    const float start = Along(a, To_Plot(s.Scale_Start));
    // The end comes from the last move, with its limits at the frame and at zero, not from the
    // point of release.
    const float end = Along(a, To_Plot(s.Scale_End));
    // The factor carries the start onto the end: from 20 to 30 it is 1.5. It is a ratio of
    // distances from zero; the reference mark does not enter into it. A start at zero gives an
    // infinity or a NaN, which the test below catches.
    const float f = end / start;
    if (!std::isfinite(f) || f == 0.0f) {
        // An end held at zero, or a start at zero, gives no usable factor: nothing is scaled.
        LTMD_Messages::Show_Error_Box(std::string("The scaling factor of ") + a.variable +
                                      " would be 0 or undefined: no profile has been scaled.");
    } else {
        const std::vector<int> chosen = Chosen_Profiles(selection);
        // The last term is a constant zero because the scaling adds no shift. For a factor of 1.5
        // on X the text reads, blanks aside, X' = 1.5000X 0.0000.
        s.Equation = Cut(std::string(a.variable) + "' = " + Fixed_Text("(f12.4)", f) + a.variable +
                             Fixed_Text("(f12.4)", 0.0f),
                         Equation_Width);
        s.Confirmation =
            Confirmation_Text(std::string(a.confirmation) + "\rto following equation: " + s.Equation + "\r", chosen);
        if (Confirmed(s.Confirmation))
            for (const int p : chosen) {
                if (a.x_axis)
                    Scale_Profile_X(p, f);
                else
                    Scale_Profile_Y(p, f);
            }
    }
    // Reached after a refused factor and a declined confirmation as well, because the marks kept
    // on the picture go only with a redraw.
    Closing_Redraw(false, a.routine, a.fault_number, "mode invalid for this subroutine");
}

// Handles one message per call; what must last from press to move to release is held in s.
// Scale_Ref_Chosen decides whether a release ends the reference click or the arrow.
void Scale_Tool(const Scale_Axis& a, Scale_Tool_State& s, const std::vector<bool>& selection) {
    const Mouse_Event e = Current_Event();
    if (e.kind == Message_Mouse_Move) {
        Scale_Move(a, s, e.at);
    } else if (e.kind == Message_Mouse_Down && e.button == Mouse_Left) {
        Scale_Press(a, s, e.at);
    } else if (e.kind == Message_Mouse_Down && e.button == Mouse_Right) {
        Scale_Cancel(s);
    } else if (e.kind == Message_Mouse_Up && e.button == Mouse_Left && s.Scale_In_Frame && s.Scale_Rubber == 1) {
        // A release outside the frame, or one without a press in this tool, is ignored.
        s.Scale_Rubber = 0;
        if (!s.Scale_Ref_Chosen)
            Scale_Reference(a, s, e.at);
        else
            Scale_Apply(a, s, selection);
    }
}

}  // namespace

// Each axis has its own state, so an unfinished scaling of X leaves that of Y alone.
void MouseMovement_ScaleX(std::vector<bool>& selection) { Scale_Tool(Axis_X, Interaction_Part().Scale_X_State, selection); }
void MouseMovement_ScaleY(std::vector<bool>& selection) { Scale_Tool(Axis_Y, Interaction_Part().Scale_Y_State, selection); }

// A single drag does the work here, with no reference click: press, move and release give the
// shift in both directions at once.
void MouseMovement_OffsetAlign(std::vector<bool>& selection) {
    const Mouse_Event e = Current_Event();
    Offset_Tool_State& s = Interaction_Part().Offset_State;
    if (e.kind == Message_Mouse_Move) {
        const Tool_Point p = To_Plot(e.at);
        s.Offset_In_Frame = Show_Readout(p);
        if (s.Offset_Active != 1) return;
        Xor_Shape(Arrow(s.Offset_Start, s.Offset_End));
        s.Offset_End = e.at;
        // Outside the frame both coordinates are held at the plot limits, since this arrow is free
        // to run in any direction.
        if (!s.Offset_In_Frame)
            s.Offset_End = To_Graphics(
                {std::clamp(p.x, std::min(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax), std::max(Shared_State().Plot_Xmin, Shared_State().Plot_Xmax)),
                 std::clamp(p.y, std::min(Shared_State().Plot_Ymin, Shared_State().Plot_Ymax), std::max(Shared_State().Plot_Ymin, Shared_State().Plot_Ymax))});
        Xor_Shape(Arrow(s.Offset_Start, s.Offset_End));
        Show_Shapes();
    } else if (e.kind == Message_Mouse_Down && e.button == Mouse_Left) {
        if (!s.Offset_In_Frame) return;
        Button_Up_Messages(true);
        if (s.Offset_Active == 1) Xor_Shape(Arrow(s.Offset_Start, s.Offset_End));  // a lost release
        s.Offset_Active = 1;
        s.Offset_Start = s.Offset_End = e.at;
        Xor_Shape(Arrow(s.Offset_Start, s.Offset_End));
        Show_Shapes();
    } else if (e.kind == Message_Mouse_Down && e.button == Mouse_Right) {
        s.Offset_Active = 0;
        Shared_State().Move_Mode = Move_Mode_Cursor;
        Button_Up_Messages(false);
        Erase_Shapes();
    } else if (e.kind == Message_Mouse_Up && e.button == Mouse_Left && s.Offset_Active == 1) {
        s.Offset_Active = 0;
        Shared_State().Move_Mode = Move_Mode_Cursor;
        Button_Up_Messages(false);
        const Tool_Point p1 = To_Plot(s.Offset_Start), p2 = To_Plot(s.Offset_End);
        // An arrow from (10, 200) to (10.5, 150) gives dx = 0.5 and dy = -50.
        const float dx = p2.x - p1.x, dy = p2.y - p1.y;
        // The texts are rounded for the box only; Shift_Profile receives the unrounded dx and dy.
        s.Shift_X_Text = Cut(Fixed_Text("(f8.3)", dx), Shift_Text_Width);
        s.Shift_Y_Text = Cut(Fixed_Text("(f8.1)", dy), Shift_Text_Width);
        const std::vector<int> chosen = Chosen_Profiles(selection);
        s.Confirmation = Confirmation_Text("The following profiles will be shift to\rthe relative position: " +
                                               s.Shift_X_Text + " , " + s.Shift_Y_Text + "\r",
                                           chosen);
        if (Confirmed(s.Confirmation))
            for (const int p : chosen) Shift_Profile(p, dx, dy);
        // Runs whether or not the shift was confirmed, so that the arrow is cleared either way.
        Closing_Redraw(false, "MouseMovement_OffsetAlign", 29, "mode invalid for this subroutine");
    }
}

}  // namespace Plotter
