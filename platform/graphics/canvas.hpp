// The drawing surface: primitives in device units over a paint backend (screen image, PNG,
// SVG, PDF, PostScript/EPS).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Graphics {

struct Colour {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
};
inline bool operator==(const Colour& a, const Colour& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}
// 0xAARRGGBB, the pixel layout of Image.
inline std::uint32_t To_Argb(Colour c) {
    return (std::uint32_t(c.alpha) << 24) | (std::uint32_t(c.red) << 16) | (std::uint32_t(c.green) << 8) | c.blue;
}
inline Colour From_Argb(std::uint32_t p) {
    return {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p), std::uint8_t(p >> 24)};
}

// A point in device units: x to the right, y downwards, origin at the top left corner.
struct Point {
    double x = 0, y = 0;
};

enum class Line_Style { Solid, Dashed, Dotted, Dash_Dot };

enum class Marker_Kind {
    Dot, Plus, Cross, Star, Square, Circle, Triangle, Diamond,
    Filled_Square, Filled_Circle, Filled_Triangle, Filled_Diamond
};

enum class Align_H { Left, Centre, Right };
enum class Align_V { Bottom, Baseline, Middle, Top };

// Text: height in device units; the family is a name ("Helvetica", "Times", "Courier", ...);
// the angle in degrees, counter-clockwise.
struct Text_Style {
    std::string family = "Helvetica";
    double height = 12;
    Align_H align_h = Align_H::Left;
    Align_V align_v = Align_V::Baseline;
    double angle = 0;
    bool bold = false;
    bool italic = false;
};

// A picture in memory: width x height pixels, row by row from the top, 0xAARRGGBB.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};
// An image of the given size filled with one colour.
Image Make_Image(int width, int height, Colour fill = {255, 255, 255, 255});

// The primitives every backend draws. The current colour strokes and fills; the line width is in
// device units (0 = the thinnest line the device draws).
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual double Width() const = 0;
    virtual double Height() const = 0;
    virtual void Set_Colour(Colour colour) = 0;
    virtual void Set_Line(double width, Line_Style style) = 0;
    virtual void Polyline(const Point* points, std::size_t count) = 0;
    // Independent segments: points 0-1, 2-3, ...
    virtual void Segments(const Point* points, std::size_t count) = 0;
    virtual void Polygon(const Point* points, std::size_t count) = 0;
    virtual void Rectangle(double x0, double y0, double x1, double y1, bool filled) = 0;
    // A marker of the given size (its full width) centred on (x, y).
    virtual void Marker(double x, double y, Marker_Kind kind, double size) = 0;
    virtual void Text(double x, double y, const std::string& text, const Text_Style& style) = 0;
    // The width of a text in device units, for layouts (keys, labels).
    virtual double Text_Width(const std::string& text, const Text_Style& style) = 0;
    virtual void Clip(double x0, double y0, double x1, double y1) = 0;
    virtual void No_Clip() = 0;
    // A picture scaled into the rectangle (x0, y0)-(x1, y1).
    virtual void Draw_Image(double x0, double y0, double x1, double y1, const Image& image) = 0;
};

// What a drawing is: a routine that draws on a canvas.
using Drawing = std::function<void(Canvas&)>;

// Draws onto an image (the screen's backend): the image keeps its size and contents beneath
// what the drawing adds. Antialiasing smooths lines and text; off, lines are drawn fastest.
void Draw_On_Image(Image& target, const Drawing& drawing, bool antialiasing = true);

// The whole PostScript program of a drawing on a page of width x height points (device units
// are points): a PS-Adobe-3.0 document of one page, or, encapsulated, an EPSF-3.0 file.
std::string PostScript_Document(double width, double height, bool encapsulated, const Drawing& drawing);

}  // namespace Graphics
