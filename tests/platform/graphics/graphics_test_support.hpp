// Shared pieces of the graphics engine's tests: off-screen Qt, a reference plot, pixel checks.
#pragma once

#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/graphics/canvas.hpp"
#include "platform/graphics/plot.hpp"

namespace graphics_test {

// Qt runs headless unless the environment names a platform; the application exists before any
// test draws text.
inline QGuiApplication& Application() {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "graphics_test";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    return application;
}

inline const Graphics::Colour Curve_Red{220, 0, 0, 255};
inline const Graphics::Colour Marker_Blue{0, 0, 220, 255};
inline const Graphics::Colour Contour_Green{0, 160, 0, 255};

// The reference plot: x in 0..10, y in -1.5..1.5; the frame of the area at fractions
// 0.12..0.95 x 0.12..0.92 of the surface; a red sine, blue markers with error bars, a key,
// a title, and a green contour of a circle of radius 1 about (5, 0) (y scaled as x).
inline void Reference_Plot(Graphics::Canvas& canvas) {
    using namespace Graphics;
    Plot plot = Make_Plot(canvas);
    Set_Area(plot, 0.12, 0.95, 0.12, 0.92);
    Set_Units(plot, 0, 10, -1.5, 1.5);
    std::vector<double> x, y, mx, my, me;
    for (int i = 0; i <= 400; ++i) x.push_back(i * 0.025), y.push_back(std::sin(x.back()));
    for (int i = 1; i < 10; ++i) mx.push_back(i), my.push_back(std::sin(double(i))), me.push_back(0.2);
    Graph_Style line{Graph_Kind::Line, Curve_Red, 3, Line_Style::Solid, Marker_Kind::Plus, 0.015};
    Graph_Style markers{Graph_Kind::Markers, Marker_Blue, 1, Line_Style::Solid, Marker_Kind::Filled_Circle, 0.03};
    Draw_Graph(plot, x.data(), y.data(), x.size(), line);
    Draw_Error_Bars(plot, mx.data(), my.data(), me.data(), mx.size(), Marker_Blue);
    Draw_Graph(plot, mx.data(), my.data(), mx.size(), markers);
    Grid grid{41, 41, 4, 6, -1, 1, {}};
    for (int j = 0; j < 41; ++j)
        for (int i = 0; i < 41; ++i) {
            double gx = 4 + i * 0.05 - 5, gy = -1 + j * 0.05;
            grid.values.push_back(gx * gx + gy * gy);
        }
    Draw_Contours(plot, grid, {1.0}, {Graph_Kind::Line, Contour_Green, 2, Line_Style::Solid, Marker_Kind::Plus, 0});
    Axis_Style x_axis, y_axis;
    x_axis.title = "Angle";
    y_axis.title = "Intensity";
    y_axis.max_intervals = 6;
    Draw_Axes(plot, x_axis, y_axis);
    Draw_Key(plot, {{"sin x", line}, {"points", markers}}, 0.7, 0.97, Text_Style{"Helvetica", 0.035});
    canvas.Set_Colour({0, 0, 0, 255});
    Draw_Surface_Text(plot, 0.5, 0.96, "Reference plot", Text_Style{"Helvetica", 0.04, Align_H::Centre, Align_V::Top});
}

// Colour distance: the largest difference of the three channels.
inline int Distance(QRgb p, Graphics::Colour c) {
    return std::max({std::abs(qRed(p) - c.red), std::abs(qGreen(p) - c.green), std::abs(qBlue(p) - c.blue)});
}

inline int Count_Near(const QImage& image, Graphics::Colour c, int tolerance = 40) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Distance(image.pixel(x, y), c) <= tolerance) ++n;
    return n;
}

// Pixels that are not (near) white.
inline int Count_Ink(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Distance(image.pixel(x, y), {255, 255, 255, 255}) > 60) ++n;
    return n;
}

inline QImage To_QImage(const Graphics::Image& image) {
    return QImage(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height, image.width * 4,
                  QImage::Format_ARGB32)
        .copy();
}

}  // namespace graphics_test
