// What the mouse tools share: the current mouse message, the conversions between graphics and
// plot units, the read-out, the rubber shapes, the kit's switches and the closing redraw.
#pragma once

#include "plotter/interaction/mouse_tools.hpp"
#include "plotter/shared/kit_numbers.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace Plotter::Mouse_Tools {

inline constexpr const char* Fault_Module = "mouse_tools";
// Status-bar parts (the kit counts from 0): prompts and warnings, the x and y read-outs.
inline constexpr int Prompt_Part = 0;

// The mouse message in the plotter's numbers.
struct Mouse_Event {
    int kind = 0;    // Message_Mouse_Down, _Up, _Move
    int button = 0;  // Mouse_Left, Mouse_Right, ...
    Tool_Point at;   // graphics units
};
Mouse_Event Current_Event();

// Graphics units <-> plot units of the last 2-D drawing (the frame carries the Drawn_ limits).
Tool_Point To_Plot(Tool_Point graphics);
Tool_Point To_Graphics(Tool_Point plot);
// The frame's edges in graphics units.
float Frame_Left();
float Frame_Right();
float Frame_Bottom();
float Frame_Top();

// True when the plot point lies inside the drawn limits, bounds included; then " X= " and
// " Y= " with the point's values are shown in parts 3 and 4, else both are blanked.
bool Show_Readout(Tool_Point plot);
void Show_Prompt(const std::string& text);

// A fixed-point text of the value with the edit descriptor ("(f12.4)") without its trailing
// blanks (leading blanks kept).
std::string Fixed_Text(std::string_view format, float value);

void Button_Up_Messages(bool on);
void Set_Command_Enabled(int command, bool enabled);

// Rubber shapes. The colour is packed (R + 256 G + 65536 B); width in pixels; dashed for line
// type 1.
enum class Shape_Kind { Band, Arrow, Line };
struct Tool_Shape {
    Shape_Kind kind = Shape_Kind::Line;
    Tool_Point from, to;
    Packed_Colour colour = 0;
    int width = 1;
    bool dashed = false;
    bool operator==(const Tool_Shape&) const = default;
};
inline constexpr Packed_Colour Yellow = Pack_Colour(255, 255, 0);
inline constexpr Packed_Colour Black = Pack_Colour(0, 0, 0);
// Drawn in exclusive-or: a shape drawn again is erased.
void Xor_Shape(const Tool_Shape& shape);
// Drawn normally: it stays until the picture is redrawn.
void Keep_Shape(const Tool_Shape& shape);
// Puts the shapes in the window over its picture.
void Show_Shapes();
// Forgets the shapes: after the redraw that ended the operation (which cleared the marks), or
// erased from the window on a cancel.
void Forget_Shapes();
void Erase_Shapes();

// The redraw that ends an operation, in the 2-D modes only; in any other mode the fault is
// reported and nothing is drawn. remake: Plot_ReMake, else Draw_Current_Plot. The shapes are
// forgotten either way.
bool Two_D_Mode();
void Closing_Redraw(bool remake, std::string_view routine, int number, std::string_view reason);

// Store positions 1..n chosen in the selection (n bounded by the store and the selection).
std::vector<int> Chosen_Profiles(const std::vector<bool>& selection);
// The confirmation box of the profile tools; true when confirmed.
bool Confirmed(const std::string& text);

}  // namespace Plotter::Mouse_Tools
