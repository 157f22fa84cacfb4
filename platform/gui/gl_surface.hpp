// An OpenGL drawing surface in a dialog: a program that draws with OpenGL itself (fixed-function
// OpenGL 2.1 with GLU, display lists) attaches a surface to an Image control of a dialog and
// gets a 2.1 compatibility context there. The surface covers the control: at least as large as
// the picture the control shows (400 x 300 pixels when it shows none), and it grows with the
// dialog.
//
// The kit calls the program's callbacks with the surface's context current: `initialise` when
// the context has been made (once, unless the context is made anew: the dialog's window changed,
// and every display list of the old context is gone), `resize` with the new size in pixels (also
// after each `initialise`), `paint` whenever the surface must be drawn (after the kit's own
// Expose, after Update_GL_Surface, and for Grab_GL_Surface). The program may also draw outside
// `paint` between Make_GL_Current and Swap_GL_Surface (a program that re-renders after every
// message does so): the surface keeps what was drawn in its own framebuffer, and Swap_GL_Surface
// puts it on the screen; a surface without a `paint` keeps showing it until the next drawing.
// Mouse presses, releases and moves (with or without a button held) over the surface arrive as
// Mouse_Down, Mouse_Up and Mouse_Move messages (kit_messages.hpp) with the dialog's number in
// `dialog`, the button (1 left, 2 right, 3 middle) in `value` for presses and releases, the
// control's number in `value` for moves and the pointer in pixels of the surface (x to the
// right, y downwards from the top-left corner); a change of size also comes as a Resize message
// of the dialog (the control's number in `value`) with the new width and height in x and y.
// Export_GL_Surface draws the program's picture into a framebuffer object of the same context,
// of any size, and leaves the surface's own picture, size, viewport and framebuffer as they
// were. Pictures read back are opaque. Nothing here exposes a Qt or OpenGL type.
//
// Attach the surface once the dialog is shown where it stays (Show_In_Root_Window for a
// program's main dialog): a dialog whose window has held a surface is not moved into the root
// window afterwards.
#pragma once

#include "platform/graphics/canvas.hpp"

#include <functional>
#include <string>

namespace Gui {

struct GL_Surface_Callbacks {
    std::function<void()> initialise;            // the context made (see above), current
    std::function<void(int, int)> resize;        // width, height in pixels, context current
    std::function<void()> paint;                 // context current; the kit shows the result
};

// Puts an OpenGL surface in the Image control `control` of the loaded dialog `dialog` and makes
// its context. False (with the reason in *error when given) when the dialog or control does not
// exist, the control is not an Image control or no OpenGL 2.1 context can be made. A second
// attach to the same control replaces the callbacks (the new `initialise` and `resize` are called
// at once, for the context they take over). With a script installed and no display the surface is
// still made off screen when the platform allows it.
bool Attach_GL_Surface(int dialog, int control, GL_Surface_Callbacks callbacks, std::string* error = nullptr);
// Removes the surface and its context; the control shows its picture again. Unloading the
// dialog removes its surfaces too.
void Release_GL_Surface(int dialog, int control);
bool GL_Surface_Attached(int dialog, int control);

// Makes the surface's context current on the calling thread, its framebuffer bound and the
// viewport over the whole surface; false when none is attached. Inside Export_GL_Surface's
// `draw` it keeps the export's framebuffer and viewport.
bool Make_GL_Current(int dialog, int control);
// Shows what was drawn since Make_GL_Current on screen (finishes the drawing and repaints the
// surface from its framebuffer). Inside `paint` or an export's `draw` it does nothing: the kit
// shows the paint itself, and an export's drawing is not the screen's.
void Swap_GL_Surface(int dialog, int control);
// Asks the kit to call `paint` soon (through its event loop).
void Update_GL_Surface(int dialog, int control);
// The drawing area in pixels; 0, 0 when none is attached.
int GL_Surface_Width(int dialog, int control);
int GL_Surface_Height(int dialog, int control);

// What the surface shows now, read back from its context (ARGB pixels, top row first); empty
// when none is attached.
Graphics::Image Grab_GL_Surface(int dialog, int control);
// Draws `draw` (called with the context current and the framebuffer object bound, the viewport
// set to width x height) into an off-screen framebuffer object of the surface's context and
// returns its picture; the surface's own picture and size are untouched. Empty (with the reason in
// *error) when no surface is attached, the size is not 1 to 16384 pixels each way or the
// framebuffer cannot be made.
Graphics::Image Export_GL_Surface(int dialog, int control, int width, int height, const std::function<void()>& draw,
                                  std::string* error = nullptr);

}  // namespace Gui
