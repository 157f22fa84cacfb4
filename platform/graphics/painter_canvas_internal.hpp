// The canvas over a QPainter: one backend for the screen image, PNG, SVG and PDF.
#pragma once

#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include "platform/graphics/canvas.hpp"

namespace Graphics {

class Painter_Canvas final : public Canvas {
public:
    // The painter is active on a device of width x height device units.
    Painter_Canvas(QPainter& painter, double width, double height);
    // On a screen image: the pixels the painter paints (0xAARRGGBB rows), so that thin solid
    // lines are drawn straight into them (see Thin_Line).
    void Set_Screen_Pixels(std::uint32_t* pixels, int width, int height);
    double Width() const override { return width_; }
    double Height() const override { return height_; }
    void Set_Colour(Colour colour) override;
    void Set_Line(double width, Line_Style style) override;
    void Polyline(const Point* points, std::size_t count) override;
    void Segments(const Point* points, std::size_t count) override;
    void Polygon(const Point* points, std::size_t count) override;
    void Rectangle(double x0, double y0, double x1, double y1, bool filled) override;
    void Marker(double x, double y, Marker_Kind kind, double size) override;
    void Text(double x, double y, const std::string& text, const Text_Style& style) override;
    double Text_Width(const std::string& text, const Text_Style& style) override;
    void Clip(double x0, double y0, double x1, double y1) override;
    void No_Clip() override;
    void Draw_Image(double x0, double y0, double x1, double y1, const Image& image) override;

private:
    void Apply_Pen();
    bool Thin_Lines() const;
    void Thin_Line(double x0, double y0, double x1, double y1);
    bool Wide_Lines() const;
    void Wide_Line(double x0, double y0, double x1, double y1);
    bool Screen_Marker(double x, double y, Marker_Kind kind, double size);
    void Fill_Span(int row, double left, double right);
    QFont Font_Of(const Text_Style& style) const;

    QPainter& painter_;
    double width_, height_;
    bool screen_;
    std::uint32_t* pixels_ = nullptr;
    int pixels_width_ = 0, pixels_height_ = 0;
    // The clip rectangle in device units (the whole surface when none is set).
    double clip_x0_ = 0, clip_y0_ = 0, clip_x1_ = 0, clip_y1_ = 0;
    QColor colour_{Qt::black};
    double line_width_ = 0;
    Line_Style line_style_ = Line_Style::Solid;
};

// Text needs Qt's font database, which lives in a QGuiApplication: programs that draw without
// having started the window kit (tools, benchmarks, tests of the engine) get one here, on the
// platform QT_QPA_PLATFORM names or else off-screen.
void Ensure_Gui_Application();

}  // namespace Graphics
