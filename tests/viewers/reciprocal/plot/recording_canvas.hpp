// A canvas that records what the plot routines draw (segments, markers, texts with their
// colours), in device pixels, for the tests of the halbus pictures.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "platform/graphics/canvas.hpp"

namespace Halbus_Test {

// Stands in for a real drawing surface: each line, marker or text call is stored with its
// coordinates and the colour set last, so a test can compare numbers instead of pixels. The lists
// keep call order, which lets tests check what was drawn first. The free functions below build
// colours to compare with and count exact matches in rendered pictures.
struct Drawn_Segment {
    double x0, y0, x1, y1;
    Graphics::Colour colour;
};
struct Drawn_Marker {
    double x, y, size;
    Graphics::Marker_Kind kind;
    Graphics::Colour colour;
};
struct Drawn_Text {
    double x, y;
    std::string text;
    Graphics::Colour colour;
    Graphics::Align_H align;
};

class Recording_Canvas : public Graphics::Canvas {
public:
    Recording_Canvas(double width, double height) : width_(width), height_(height) {}
    double Width() const override { return width_; }
    double Height() const override { return height_; }
    void Set_Colour(Graphics::Colour colour) override { colour_ = colour; }
    // Width and style are dropped, so recorded segments cannot tell a dashed line from a solid
    // one.
    void Set_Line(double, Graphics::Line_Style) override {}
    void Polyline(const Graphics::Point* p, std::size_t n) override
    {
        // Starting at 1 makes n points give n - 1 joined segments, and none for n = 0 or 1.
        for (std::size_t i = 1; i < n; ++i) segments.push_back({p[i - 1].x, p[i - 1].y, p[i].x, p[i].y, colour_});
    }
    void Segments(const Graphics::Point* p, std::size_t n) override
    {
        // Points are taken in separate pairs: 5 points give 2 segments and the last is ignored.
        // Writing i + 1 < n avoids the unsigned wrap of n - 1 at n = 0.
        for (std::size_t i = 0; i + 1 < n; i += 2) segments.push_back({p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, colour_});
    }
    void Polygon(const Graphics::Point*, std::size_t) override {}
    void Rectangle(double, double, double, double, bool) override { ++rectangles; }
    void Marker(double x, double y, Graphics::Marker_Kind kind, double size) override
    {
        markers.push_back({x, y, size, kind, colour_});
    }
    void Text(double x, double y, const std::string& text, const Graphics::Text_Style& style) override
    {
        texts.push_back({x, y, text, colour_, style.align_h});
    }
    double Text_Width(const std::string& text, const Graphics::Text_Style& style) override
    {
        // A fixed estimate without a font: 4 bytes at height 10 measure 24.
        return 0.6 * style.height * double(text.size());
    }
    // Clipping is ignored, so shapes outside the clip area are recorded too.
    void Clip(double, double, double, double) override {}
    void No_Clip() override {}
    void Draw_Image(double, double, double, double, const Graphics::Image&) override {}

    std::vector<Drawn_Segment> segments;
    std::vector<Drawn_Marker> markers;
    std::vector<Drawn_Text> texts;
    int rectangles = 0;

private:
    double width_, height_;
    Graphics::Colour colour_{};
};

inline Graphics::Colour Rgb(int r, int g, int b) { return {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255}; }
// Red sits in the lowest byte: 0xFF8010 gives red 16, green 128, blue 255.
inline Graphics::Colour Kit(int value) { return Rgb(value & 255, (value >> 8) & 255, (value >> 16) & 255); }

// How many pixels of the picture have the colour.
inline int Count_Colour(const Graphics::Image& image, Graphics::Colour colour)
{
    int n = 0;
    const std::uint32_t argb = Graphics::To_Argb(colour);
    // The match is exact, alpha included, so blended edge pixels do not count.
    for (std::uint32_t p : image.pixels) n += (p == argb);
    return n;
}

}  // namespace Halbus_Test
