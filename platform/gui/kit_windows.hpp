// The window kit's child windows: text panes and graphics windows, by handle.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/canvas.hpp"

namespace Gui {

// Where a child window goes in the root window's client area, in pixels; a width of 0 tiles
// the child windows.
struct Window_Place {
    int x = 0, y = 0, width = 0, height = 0;
};

// ---- Text panes ------------------------------------------------------------------------------
enum class Pane_Font { Proportional = 0, Fixed_Pitch = 1 };

// Returns the new pane's handle. With entry_field a one-line entry field runs along the pane's
// bottom edge, below the text.
int Create_Text_Pane(const std::string& title, const Window_Place& place = {}, bool entry_field = false);
bool Pane_Has_Entry_Field(int pane);
// Replaces the whole text; appends one line at the end (a line break is put in between).
// Unknown handles are ignored (queries answer empty).
void Set_Pane_Text(int pane, const std::string& text);
void Append_Pane_Line(int pane, const std::string& line);
std::string Pane_Text(int pane);
// Length of the text in characters.
long Pane_Text_Length(int pane);
void Set_Pane_Read_Only(int pane, bool read_only);
bool Pane_Read_Only(int pane);
void Set_Pane_Font(int pane, Pane_Font font);

// A file's text shown for reading: a read-only pane in fixed-pitch letters that fills the root
// window's client area, less a margin, while it is open. A dialog shown in the root window (a
// program's form, Show_In_Root_Window) would leave the child windows only a strip below it, so
// that the pane opened squeezed to its title bar: that dialog (form_dialog; 0 for none) steps
// aside while the pane is open, and Close_Text_Viewer brings it back. Where the client area is
// smaller than least_width x least_height, the pane keeps that size. Returns the pane's handle.
int Open_Text_Viewer(const std::string& title, const std::string& text, int form_dialog, int least_width = 760,
                     int least_height = 560);
// Closes the pane and shows the dialog that stepped aside for it again.
void Close_Text_Viewer(int pane, int form_dialog);
// Takes the messages until the pane's close request: the root window takes no other input
// meanwhile. A close request of the root window ends the wait too and is left in the queue for
// the program's main loop.
void Wait_For_Pane_Close(int pane);

// ---- Graphics windows ------------------------------------------------------------------------
// An image of width x height pixels, rows from the top, each pixel 0xAARRGGBB.
// The pixels a graphics window shows: the graphics engine's image (0xAARRGGBB, rows from the top).
using Image = Graphics::Image;

// The graphics units of a graphics window: x0 is at the left and x1 at the right edge, y0 at
// the bottom and y1 at the top edge of the drawing area, given as fractions of the window
// (left 0 and bottom 0 are the window's left and lower edges).
struct Data_Window {
    double x0 = 0.0, x1 = 1.0, y0 = 0.0, y1 = 1.0;
    double left = 0.0, right = 1.0, bottom = 0.0, top = 1.0;
};

// A line or rectangle drawn over the last image without redrawing it, in graphics units.
enum class Band_Kind { None, Line, Rectangle };
// colour 0 draws black dashes over white (seen on any background); any other colour, as
// 0xAARRGGBB, a solid line of that colour.
struct Rubber_Band {
    Band_Kind kind = Band_Kind::None;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
    std::uint32_t colour = 0;
};

// Key codes of keys that are not characters (characters come as their Latin-1 code).
constexpr int Key_Escape = 27;
constexpr int Key_Return = 13;
constexpr int Key_Left = 0x1001, Key_Right = 0x1002, Key_Up = 0x1003, Key_Down = 0x1004;
constexpr int Key_Page_Up = 0x1005, Key_Page_Down = 0x1006, Key_Home = 0x1007, Key_End = 0x1008;
constexpr int Key_Delete = 0x1009;

using Draw_Callback = std::function<void(Image& target)>;

// The window asks draw for a new image whenever it is shown, resized or told to redraw; the
// target comes sized to the window and cleared to white. Mouse and key events in it become
// Mouse_Move / Mouse_Down / Mouse_Up / Key messages with x, y in graphics units; a resize
// posts a Resize message with the new size in pixels.
int Create_Graphics_Window(const std::string& title, Draw_Callback draw, const Window_Place& place = {});
void Set_Draw_Callback(int window, Draw_Callback draw);
// Asks for a new image (drawn on the next repaint).
void Redraw_Graphics_Window(int window);
// Draws now at the window's size and returns the image (also while a script is installed).
const Image& Render_Graphics_Window(int window);
// The last image drawn (empty before the first).
const Image& Graphics_Window_Image(int window);
int Graphics_Draw_Count(int window);

void Set_Data_Window(int window, const Data_Window& units);
Data_Window Graphics_Data_Window(int window);
// A pixel of the window (from its upper left corner) in graphics units, and back.
void Pixel_To_Units(const Data_Window& units, int width, int height, double px, double py, double& x, double& y);
void Units_To_Pixel(const Data_Window& units, int width, int height, double x, double y, double& px, double& py);

void Set_Rubber_Band(int window, const Rubber_Band& band);
void Clear_Rubber_Band(int window);

// ---- The root window's own graphics ----------------------------------------------------------
// With a draw callback set, the root window's client area (handle 0, behind any child windows)
// is a graphics surface as a graphics window is: drawn through the callback at its size,
// its mouse and key events posted with window 0 in its graphics units, an Expose message when
// it is shown. Every call above that takes a window takes 0 for it (Redraw, Render, the data
// window, the rubber band) and so do the overlay and cursor calls below. An empty callback
// gives the area back to the child windows' plain background. The root window posts a Resize
// message (window 0, the client area's new size in pixels) whenever its client area changes
// size, with or without graphics.
void Set_Root_Graphics(Draw_Callback draw);
bool Root_Graphics_Set();

// ---- Overlays --------------------------------------------------------------------------------
// A drawing put over the last image of a graphics window (0: the root's surface) without
// drawing the image again: highlighted marks, labels, arrows, bands of any shape. The drawing
// gets a canvas the size of the image, in pixels from the upper left corner. It stays, also
// over later images, until replaced or cleared.
void Set_Overlay(int window, Graphics::Drawing overlay);
void Clear_Overlay(int window);
bool Overlay_Set(int window);
// What the window shows now, as a person sees it: the last image with the overlay and the
// rubber band over it (empty before the first image).
Image Shown_Image(int window);

// ---- Cursors ---------------------------------------------------------------------------------
enum class Cursor_Shape { Arrow, Cross, Move, Wait };
// The mouse pointer's shape over a graphics window (0: the root's surface) or any child window.
void Set_Cursor(int window, Cursor_Shape shape);
Cursor_Shape Window_Cursor(int window);

// ---- Child windows' places -------------------------------------------------------------------
// Moves and resizes a child window's frame in the root's client area (pixels); a width or height
// of 0 or less keeps the present one. Unknown handles and 0 are ignored; the query answers a
// place of zeros for them.
void Set_Child_Geometry(int window, const Window_Place& place);
Window_Place Child_Geometry(int window);

}  // namespace Gui
