// The drawing surface of the plots: pictures of the window's size, user units, the current
// colour, fill style and font, and the root window's draw callback that shows the pictures.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_windows.hpp"
#include "viewers/reciprocal/plot/plot_pen.hpp"

namespace Halbus {

namespace {

// The pen of the running program's record.
Plot_Pen& Current_Pen() { return Shared_State().PEN; }


// Unpacks the colour from the lowest byte up, each byte filling the next component, with the
// fourth fixed at 255 (opaque): 33023, which is 0x80FF, gives {255, 128, 0, 255}.
Graphics::Colour Kit_Colour(int value)
{
    return {std::uint8_t(value & 255), std::uint8_t((value >> 8) & 255), std::uint8_t((value >> 16) & 255), 255};
}

// Built anew for each text, because the font height is a fraction of the canvas height: 0.02 gives
// 12 pixels on a canvas 600 high and 24 on one 1200 high. With no canvas the height is 0.
Graphics::Text_Style Text_Style()
{
    Graphics::Text_Style style;
    style.family = Current_Pen().font.family == 103 ? "Times" : "Courier";
    style.height = Current_Pen().font.height * (Current_Pen().canvas != nullptr ? Current_Pen().canvas->Height() : 0.0);
    style.align_h = Current_Pen().align;
    style.align_v = Graphics::Align_V::Baseline;
    // Style 1 is bold and style 3 bold italic; other values give plain text.
    style.bold = Current_Pen().font.style == 1 || Current_Pen().font.style == 3;
    style.italic = Current_Pen().font.style == 3;
    return style;
}

void Show_Pictures()
{
    if (!Gui::Application_Started()) return;
    // Registers the callback only when the root window has none, so one that is already set stays
    // in place.
    if (!Gui::Root_Graphics_Set()) Gui::Set_Root_Graphics(SHOW_PLOT_PICTURE);
    Gui::Redraw_Graphics_Window(0);
}

}  // namespace

// Tries three sources in order: the size in the program's record, the root window's client area,
// then 800 x 600.
void PLOT_WINDOW_SIZE(int& width, int& height)
{
    width = Shared_State().PICTURE_WIDTH;
    height = Shared_State().PICTURE_HEIGHT;
    if (width > 0 && height > 0) return;
    // Drops a half-set pair such as 1024 x 0, so that without a started application the fallback
    // below is taken.
    width = height = 0;
    if (Gui::Application_Started()) Gui::Root_Client_Size(width, height);
    if (width <= 0 || height <= 0) {
        width = 800;
        height = 600;
    }
}

void SHOW_PLOT_PICTURE(Graphics::Image& target)
{
    Halbus_State& state = Shared_State();
    // The 3D bitmap is shown only once it has pixels; until then the main picture stands in, even
    // in 3D mode.
    Pen::Show_Picture(state.MODE_3D && !state.BITMAP_3D.pixels.empty() ? state.BITMAP_3D : state.MAIN_PICTURE, target);
}

void DRAW_ON_CANVAS(Graphics::Canvas& canvas, const std::function<void()>& draw)
{
    // Keeping the previous canvas lets calls nest: after an inner drawing, the outer one continues
    // on its own canvas.
    Graphics::Canvas* before = Current_Pen().canvas;
    Current_Pen().canvas = &canvas;
    draw();
    Current_Pen().canvas = before;
}

namespace Pen {

void Show_Picture(const Graphics::Image& picture, Graphics::Image& target)
{
    if (picture.width <= 0 || picture.height <= 0) return;
    if (picture.width == target.width && picture.height == target.height) {
        target.pixels = picture.pixels;
        return;
    }
    // A picture of another size (the window was resized since) is scaled until redrawn.
    Graphics::Draw_On_Image(target, [&](Graphics::Canvas& canvas) {
        canvas.Draw_Image(0, 0, target.width, target.height, picture);
    });
}

void On_Picture(Graphics::Image& picture, bool fresh, const std::function<void()>& draw)
{
    // A canvas is already in use, so this drawing becomes part of the outer one: picture and fresh
    // are ignored, and no redraw is requested here.
    if (Current_Pen().canvas != nullptr) {
        draw();
        return;
    }
    int width = 0, height = 0;
    PLOT_WINDOW_SIZE(width, height);
    // Even without fresh, a picture of another size or without pixels is replaced by a black one,
    // so earlier content survives only while the window size is unchanged.
    if (fresh || picture.width != width || picture.height != height || picture.pixels.empty())
        picture = Graphics::Make_Image(width, height, {0, 0, 0, 255});
    // Without antialiasing: dots and lines keep their exact colours, and a drag redraws fastest.
    Graphics::Draw_On_Image(picture, [&](Graphics::Canvas& canvas) { DRAW_ON_CANVAS(canvas, draw); }, false);
    Show_Pictures();
}

bool Active() { return Current_Pen().canvas != nullptr; }
// Dereferences the pointer without a test; call it only while Active() is true.
Graphics::Canvas& Canvas() { return *Current_Pen().canvas; }

void Colour(int kit_colour)
{
    // The colour is remembered even with no canvas, but DRAW_ON_CANVAS does not pass it to a new
    // canvas; Colour or Clear does.
    Current_Pen().colour = kit_colour;
    if (Current_Pen().canvas != nullptr) Current_Pen().canvas->Set_Colour(Kit_Colour(kit_colour));
}
void Solid(bool filled) { Current_Pen().filled = filled; }
bool Filled() { return Current_Pen().filled; }
void Set_Font(const Font& font) { Current_Pen().font = font; }
void Align(Graphics::Align_H align) { Current_Pen().align = align; }

// Maps top to pixel row 0, so y is flipped. With x from -2 to 2 on 800 pixels, x = 1 gives 3 / 4 *
// 800 = 600. A zero range or no canvas gives 0 instead of a division by zero.
Graphics::Point Device(double x, double y)
{
    Halbus_State& state = Shared_State();
    const double w = Current_Pen().canvas != nullptr ? Current_Pen().canvas->Width() : 0.0, h = Current_Pen().canvas != nullptr ? Current_Pen().canvas->Height() : 0.0;
    const double dx = state.PLOT_UNITS.right - state.PLOT_UNITS.left, dy = state.PLOT_UNITS.top - state.PLOT_UNITS.bottom;
    return {dx != 0.0 ? (x - state.PLOT_UNITS.left) / dx * w : 0.0, dy != 0.0 ? (state.PLOT_UNITS.top - y) / dy * h : 0.0};
}

double Pixels(double length)
{
    const double dx = Shared_State().PLOT_UNITS.right - Shared_State().PLOT_UNITS.left;
    // The absolute value keeps lengths positive when left exceeds right.
    return Current_Pen().canvas != nullptr && dx != 0.0 ? std::fabs(length * Current_Pen().canvas->Width() / dx) : 0.0;
}

void Clear()
{
    if (Current_Pen().canvas == nullptr) return;
    Current_Pen().canvas->Set_Colour({0, 0, 0, 255});
    Current_Pen().canvas->Rectangle(0, 0, Current_Pen().canvas->Width(), Current_Pen().canvas->Height(), true);
    // Puts the pen's colour back, or what is drawn next would be black on black.
    Current_Pen().canvas->Set_Colour(Kit_Colour(Current_Pen().colour));
}

void Line(double x1, double y1, double x2, double y2)
{
    if (Current_Pen().canvas == nullptr) return;
    const Graphics::Point p[2] = {Device(x1, y1), Device(x2, y2)};
    Current_Pen().canvas->Set_Line(1, Graphics::Line_Style::Solid);
    Current_Pen().canvas->Segments(p, 2);
}

void Circle(double x, double y, double radius, double min_pixels)
{
    if (Current_Pen().canvas == nullptr) return;
    const Graphics::Point c = Device(x, y);
    const double r = std::max(Pixels(radius), min_pixels);
    Current_Pen().canvas->Set_Line(1, Graphics::Line_Style::Solid);
    // Drawn as a marker sized by its diameter in pixels, so it stays round when the x and y scales
    // differ.
    Current_Pen().canvas->Marker(c.x, c.y, Current_Pen().filled ? Graphics::Marker_Kind::Filled_Circle : Graphics::Marker_Kind::Circle,
                    2.0 * r);
}

void Marker(double x, double y)
{
    if (Current_Pen().canvas == nullptr) return;
    const Graphics::Point c = Device(x, y);
    // Half the font height, but at least 4 pixels: a font of 0.02 gives 6 on a canvas 600 high,
    // and 4 rather than 3 on one 300 high.
    Current_Pen().canvas->Marker(c.x, c.y, Graphics::Marker_Kind::Plus, std::max(4.0, 0.5 * Current_Pen().font.height * Current_Pen().canvas->Height()));
}

void Arrow(double x1, double y1, double x2, double y2, double head)
{
    if (Current_Pen().canvas == nullptr) return;
    const Graphics::Point a = Device(x1, y1), b = Device(x2, y2);
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    Current_Pen().canvas->Set_Line(1, Graphics::Line_Style::Solid);
    const Graphics::Point shaft[2] = {a, b};
    Current_Pen().canvas->Segments(shaft, 2);
    // Without a length there is no direction, and the divisions below would be by zero.
    if (length <= 0.0) return;
    const double size = head * Current_Pen().canvas->Height(), ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
    const double c = std::cos(0.4), s = std::sin(0.4);
    // Each barb is the reversed shaft direction turned by 0.4 radian to one side. For a shaft
    // pointing right and size 10, they end about 9.2 pixels behind the tip and 3.9 above and below
    // it. The tip appears twice because points are taken in pairs.
    const Graphics::Point barbs[4] = {b, {b.x - size * (ux * c - uy * s), b.y - size * (uy * c + ux * s)},
                                      b, {b.x - size * (ux * c + uy * s), b.y - size * (uy * c - ux * s)}};
    Current_Pen().canvas->Segments(barbs, 4);
}

void Text(double x, double y, const std::string& text)
{
    if (Current_Pen().canvas == nullptr || text.empty()) return;
    const Graphics::Point p = Device(x, y);
    Current_Pen().canvas->Text(p.x, p.y, text, Text_Style());
}

int Nint(double value)
{
    // The negated test also catches NaN, which gives 0. Larger values are held at 2000000000 with
    // their sign, so 3e9 cannot overflow the int.
    if (!(std::fabs(value) < 2.0e9)) return value > 0 ? 2000000000 : (value < 0 ? -2000000000 : 0);
    return int(std::lround(value));
}

std::string Integer_Field(int value, int width)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%*d", width, value);
    std::string text = buffer;
    // The sign counts towards the width: -100 in a field of 3 becomes "***", while 42 in a field
    // of 4 is padded on the left to four characters.
    if (int(text.size()) > width) text.assign(std::size_t(width), '*');
    return text;
}

}  // namespace Pen

}  // namespace Halbus
