// The drawing state of the plot routines: the canvas drawn on, the current colour, fill style,
// font and text alignment, and primitives in the user units of PLOT_UNITS.
#pragma once

#include <functional>
#include <string>

#include "platform/graphics/canvas.hpp"
#include "viewers/reciprocal/plot/halbus_plot.hpp"

namespace Halbus::Pen {

// Font of the plots (families 101 fixed pitch, 103 roman); the pen itself is kept in the
// program's record (Plot_Pen).
using Font = Plot_Font;

// Draws on the canvas in use, or, when none is, on picture: a fresh black one of the window's
// size when fresh is set, else over what it holds. Then the main window is asked to show it.
void On_Picture(Graphics::Image& picture, bool fresh, const std::function<void()>& draw);
bool Active();
// A window's image from its picture: copied, or scaled when the sizes differ (the window was
// resized since the picture was drawn); nothing for an empty picture.
void Show_Picture(const Graphics::Image& picture, Graphics::Image& target);
Graphics::Canvas& Canvas();

void Colour(int kit_colour);
void Solid(bool filled);
bool Filled();
void Set_Font(const Font& font);
void Align(Graphics::Align_H align);

// User units to device pixels; a length in units of x to pixels.
Graphics::Point Device(double x, double y);
double Pixels(double length);

void Clear();  // the whole surface black
void Line(double x1, double y1, double x2, double y2);
// A circle of the radius in units of x, at least min_pixels wide in radius.
void Circle(double x, double y, double radius, double min_pixels = 0.0);
void Marker(double x, double y);
void Arrow(double x1, double y1, double x2, double y2, double head);
void Text(double x, double y, const std::string& text);

// Nearest integer, halves away from zero, in the int range.
int Nint(double value);
// An integer in a field of the width, asterisks when it does not fit.
std::string Integer_Field(int value, int width);

}  // namespace Halbus::Pen
