// The canvas over a QPainter, and the screen image's backend.
#include "platform/graphics/painter_canvas_internal.hpp"

#include <QFont>
#include <QGuiApplication>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Graphics {
namespace {
// The device-point buffers of polylines and segments, kept for the thread's lifetime so that a
// redraw on a new canvas does not allocate once they have grown.
thread_local QPolygonF buffer_;
thread_local std::vector<QLineF> lines_;
}  // namespace

void Ensure_Gui_Application() {
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "refinora";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

Image Make_Image(int width, int height, Colour fill) {
    Image image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    image.pixels.assign(std::size_t(image.width) * std::size_t(image.height), To_Argb(fill));
    return image;
}

Painter_Canvas::Painter_Canvas(QPainter& painter, double width, double height)
    : painter_(painter), width_(width), height_(height),
      screen_(painter.device() && painter.device()->devType() == QInternal::Image),
      clip_x1_(width), clip_y1_(height) {
    Apply_Pen();
    painter_.setBrush(Qt::NoBrush);
}

void Painter_Canvas::Set_Screen_Pixels(std::uint32_t* pixels, int width, int height) {
    pixels_ = pixels;
    pixels_width_ = width;
    pixels_height_ = height;
}

// Thin (up to one pixel), solid, opaque lines on a screen image are drawn by our own line walk: the raster engine hands every batch of a stroke's spans to a thread pool, which
// makes a dense curve cost tens of milliseconds where the pixels themselves cost one.
bool Painter_Canvas::Thin_Lines() const {
    return pixels_ && line_width_ <= 1 && line_style_ == Line_Style::Solid && colour_.alpha() == 255;
}

// The segment clipped to the clip rectangle (Liang-Barsky), then walked pixel by pixel
// at pixel centres; a point (x, y) lies in pixel (floor x, floor y).
void Painter_Canvas::Thin_Line(double x0, double y0, double x1, double y1) {
    double left = std::max(clip_x0_, 0.0), top = std::max(clip_y0_, 0.0);
    double right = std::min(clip_x1_, double(pixels_width_)), bottom = std::min(clip_y1_, double(pixels_height_));
    if (!(left < right && top < bottom)) return;
    double dx = x1 - x0, dy = y1 - y0, t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - left, right - 1e-9 - x0, y0 - top, bottom - 1e-9 - y0};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return;
            continue;
        }
        double r = q[k] / p[k];
        if (p[k] < 0) t0 = std::max(t0, r);
        else t1 = std::min(t1, r);
        if (t0 > t1) return;
    }
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy, bx = x0 + t1 * dx, by = y0 + t1 * dy;
    const int min_x = int(std::floor(left)), min_y = int(std::floor(top));
    const int max_x = int(std::ceil(right)) - 1, max_y = int(std::ceil(bottom)) - 1;
    const std::uint32_t colour = colour_.rgba();
    auto plot = [&](int x, int y) {
        if (x >= min_x && x <= max_x && y >= min_y && y <= max_y)
            pixels_[std::size_t(y) * std::size_t(pixels_width_) + std::size_t(x)] = colour;
    };
    // Antialiased: across the line, the two pixels whose centres straddle it share the ink by
    // their distance to it (Wu's line).
    if (painter_.testRenderHint(QPainter::Antialiasing)) {
        const unsigned red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
        auto blend = [&](int x, int y, double share) {
            if (x < min_x || x > max_x || y < min_y || y > max_y) return;
            std::uint32_t& p = pixels_[std::size_t(y) * std::size_t(pixels_width_) + std::size_t(x)];
            unsigned a = unsigned(share * 256);
            unsigned r = (red * a + ((p >> 16) & 0xFF) * (256 - a)) >> 8;
            unsigned g = (green * a + ((p >> 8) & 0xFF) * (256 - a)) >> 8;
            unsigned b = (blue * a + (p & 0xFF) * (256 - a)) >> 8;
            p = (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
        };
        bool x_major = std::fabs(dx) >= std::fabs(dy);
        double a0 = x_major ? ax : ay, a1 = x_major ? bx : by, c0 = x_major ? ay : ax;
        double slope = x_major ? (dx != 0 ? dy / dx : 0) : dx / dy;
        int first = int(std::ceil(std::min(a0, a1) - 0.5)), last = int(std::floor(std::max(a0, a1) - 0.5));
        for (int i = first; i <= last; ++i) {
            double across = c0 + (i + 0.5 - a0) * slope - 0.5;
            int j = int(std::floor(across));
            double upper = across - j;
            if (x_major) blend(i, j, 1 - upper), blend(i, j + 1, upper);
            else blend(j, i, 1 - upper), blend(j + 1, i, upper);
        }
        return;
    }
    // Along the major axis, one pixel per pixel centre the segment passes; across it, the pixel
    // that holds the line at that centre.
    if (std::fabs(dx) >= std::fabs(dy)) {
        double from = std::min(ax, bx), to = std::max(ax, bx);
        double slope = dx != 0 ? dy / dx : 0;
        int first = int(std::ceil(from - 0.5)), last = int(std::floor(to - 0.5));
        if (first > last) {  // shorter than a pixel: the pixel of its middle
            plot(int(std::floor((ax + bx) / 2)), int(std::floor((ay + by) / 2)));
            return;
        }
        for (int i = first; i <= last; ++i) plot(i, int(std::floor(ay + (i + 0.5 - ax) * slope)));
    } else {
        double from = std::min(ay, by), to = std::max(ay, by);
        double slope = dx / dy;
        int first = int(std::ceil(from - 0.5)), last = int(std::floor(to - 0.5));
        if (first > last) {
            plot(int(std::floor((ax + bx) / 2)), int(std::floor((ay + by) / 2)));
            return;
        }
        for (int j = first; j <= last; ++j) plot(int(std::floor(ax + (j + 0.5 - ay) * slope)), j);
    }
}

// Wider solid lines (up to 8 pixels) on the screen image, for the same reason: at each step
// along the major axis, the span of the band across it (the width over the cosine of the line's
// slope), antialiased by the share of each end pixel it covers. The ends are carried on by half
// the width (square caps), so that the segments of a polyline join without gaps.
bool Painter_Canvas::Wide_Lines() const {
    return pixels_ && line_width_ > 1 && line_width_ <= 8 && line_style_ == Line_Style::Solid && colour_.alpha() == 255;
}

void Painter_Canvas::Wide_Line(double x0, double y0, double x1, double y1) {
    const double w = line_width_;
    double length = std::hypot(x1 - x0, y1 - y0);
    if (!(length > 0) || !std::isfinite(length)) return;
    double ux = (x1 - x0) / length * w / 2, uy = (y1 - y0) / length * w / 2;
    x0 -= ux, y0 -= uy, x1 += ux, y1 += uy;
    const int min_x = std::max(0, int(std::floor(clip_x0_))), min_y = std::max(0, int(std::floor(clip_y0_)));
    const int max_x = std::min(pixels_width_, int(std::ceil(clip_x1_))) - 1;
    const int max_y = std::min(pixels_height_, int(std::ceil(clip_y1_))) - 1;
    if (min_x > max_x || min_y > max_y) return;
    const std::uint32_t colour = colour_.rgba();
    const unsigned red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
    const bool smooth = painter_.testRenderHint(QPainter::Antialiasing);
    const bool x_major = std::fabs(x1 - x0) >= std::fabs(y1 - y0);
    auto put = [&](int x, int y, double share) {
        if (x < min_x || x > max_x || y < min_y || y > max_y) return;
        std::uint32_t& p = pixels_[std::size_t(y) * std::size_t(pixels_width_) + std::size_t(x)];
        if (share >= 1) {
            p = colour;
            return;
        }
        unsigned a = unsigned(share * 256);
        unsigned r = (red * a + ((p >> 16) & 0xFF) * (256 - a)) >> 8;
        unsigned g = (green * a + ((p >> 8) & 0xFF) * (256 - a)) >> 8;
        unsigned b = (blue * a + (p & 0xFF) * (256 - a)) >> 8;
        p = (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
    };
    double a0 = x_major ? x0 : y0, a1 = x_major ? x1 : y1, c0 = x_major ? y0 : x0, c1 = x_major ? y1 : x1;
    double slope = (c1 - c0) / (a1 - a0);
    double half = w / 2 * std::sqrt(1 + slope * slope);
    // Only the steps inside the clip along the major axis.
    int first = std::max(int(std::ceil(std::min(a0, a1) - 0.5)), x_major ? min_x : min_y);
    int last = std::min(int(std::floor(std::max(a0, a1) - 0.5)), x_major ? max_x : max_y);
    for (int i = first; i <= last; ++i) {
        double c = c0 + (i + 0.5 - a0) * slope, lo = c - half, hi = c + half;
        if (smooth) {
            for (int j = int(std::floor(lo)); j <= int(std::floor(hi)); ++j) {
                double share = std::min(hi, j + 1.0) - std::max(lo, double(j));
                if (share > 0) x_major ? put(i, j, share) : put(j, i, share);
            }
        } else {
            for (int j = int(std::ceil(lo - 0.5)); j < int(std::ceil(hi - 0.5)); ++j) x_major ? put(i, j, 1) : put(j, i, 1);
        }
    }
}

void Painter_Canvas::Set_Colour(Colour colour) {
    colour_ = QColor(colour.red, colour.green, colour.blue, colour.alpha);
    Apply_Pen();
}

void Painter_Canvas::Set_Line(double width, Line_Style style) {
    line_width_ = std::max(width, 0.0);
    line_style_ = style;
    Apply_Pen();
}

void Painter_Canvas::Apply_Pen() {
    QPen pen(colour_);
    pen.setWidthF(line_width_);
    // On the screen image, lines up to one pixel wide are drawn as cosmetic pens: the raster
    // engine's direct line path, many times faster than stroking and filling an outline.
    if (line_width_ <= 1 && screen_) pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    switch (line_style_) {
    case Line_Style::Solid: pen.setStyle(Qt::SolidLine); break;
    case Line_Style::Dashed: pen.setStyle(Qt::DashLine); break;
    case Line_Style::Dotted: pen.setStyle(Qt::DotLine); break;
    case Line_Style::Dash_Dot: pen.setStyle(Qt::DashDotLine); break;
    }
    painter_.setPen(pen);
}

void Painter_Canvas::Polyline(const Point* points, std::size_t count) {
    if (count < 2) return;
    if (Thin_Lines()) {
        for (std::size_t i = 1; i < count; ++i) Thin_Line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
        return;
    }
    if (Wide_Lines()) {
        for (std::size_t i = 1; i < count; ++i) Wide_Line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
        return;
    }
    buffer_.resize(qsizetype(count));
    for (std::size_t i = 0; i < count; ++i) buffer_[qsizetype(i)] = QPointF(points[i].x, points[i].y);
    painter_.drawPolyline(buffer_.constData(), int(count));
}

void Painter_Canvas::Segments(const Point* points, std::size_t count) {
    std::size_t pairs = count / 2;
    if (pairs == 0) return;
    if (Thin_Lines()) {
        for (std::size_t i = 0; i < pairs; ++i)
            Thin_Line(points[2 * i].x, points[2 * i].y, points[2 * i + 1].x, points[2 * i + 1].y);
        return;
    }
    if (Wide_Lines()) {
        for (std::size_t i = 0; i < pairs; ++i)
            Wide_Line(points[2 * i].x, points[2 * i].y, points[2 * i + 1].x, points[2 * i + 1].y);
        return;
    }
    lines_.resize(pairs);
    for (std::size_t i = 0; i < pairs; ++i)
        lines_[i] = QLineF(points[2 * i].x, points[2 * i].y, points[2 * i + 1].x, points[2 * i + 1].y);
    painter_.drawLines(lines_.data(), int(pairs));
}

void Painter_Canvas::Polygon(const Point* points, std::size_t count) {
    if (count < 3) return;
    buffer_.resize(qsizetype(count));
    for (std::size_t i = 0; i < count; ++i) buffer_[qsizetype(i)] = QPointF(points[i].x, points[i].y);
    painter_.save();
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(colour_);
    painter_.drawPolygon(buffer_.constData(), int(count));
    painter_.restore();
}

void Painter_Canvas::Rectangle(double x0, double y0, double x1, double y1, bool filled) {
    QRectF r(QPointF(std::min(x0, x1), std::min(y0, y1)), QPointF(std::max(x0, x1), std::max(y0, y1)));
    if (filled) {
        painter_.fillRect(r, colour_);
    } else {
        painter_.drawRect(r);
    }
}

// One row of a filled shape on the screen image: the pixels whose centres lie in
// [left, right]; antialiased, the end pixels take the share of the row they cover.
void Painter_Canvas::Fill_Span(int row, double left, double right) {
    double clip_left = std::max(clip_x0_, 0.0), clip_right = std::min(clip_x1_, double(pixels_width_));
    if (row < int(std::floor(std::max(clip_y0_, 0.0))) || row >= int(std::ceil(std::min(clip_y1_, double(pixels_height_)))))
        return;
    left = std::max(left, clip_left), right = std::min(right, clip_right);
    if (!(left < right)) return;
    const std::uint32_t colour = colour_.rgba();
    std::uint32_t* line = pixels_ + std::size_t(row) * std::size_t(pixels_width_);
    if (!painter_.testRenderHint(QPainter::Antialiasing)) {
        int first = int(std::ceil(left - 0.5)), last = int(std::floor(right - 0.5));
        for (int x = std::max(first, 0); x <= std::min(last, pixels_width_ - 1); ++x) line[x] = colour;
        return;
    }
    const unsigned red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
    auto blend = [&](int x, double share) {
        if (x < 0 || x >= pixels_width_ || share <= 0) return;
        std::uint32_t& p = line[x];
        unsigned a = unsigned(std::min(share, 1.0) * 256);
        unsigned r = (red * a + ((p >> 16) & 0xFF) * (256 - a)) >> 8;
        unsigned g = (green * a + ((p >> 8) & 0xFF) * (256 - a)) >> 8;
        unsigned b = (blue * a + (p & 0xFF) * (256 - a)) >> 8;
        p = (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
    };
    int first = int(std::floor(left)), last = int(std::floor(right));
    if (first == last) {
        blend(first, right - left);
        return;
    }
    blend(first, first + 1 - left);
    for (int x = std::max(first + 1, 0); x < std::min(last, pixels_width_); ++x) line[x] = colour;
    blend(last, right - last);
}

// Markers on the screen image with thin lines: drawn by the line walk and the span fill, since
// the painter costs tens of microseconds a marker and a pattern has tens of thousands.
bool Painter_Canvas::Screen_Marker(double x, double y, Marker_Kind kind, double size) {
    if (!Thin_Lines()) return false;
    double h = size / 2;
    auto outline = [&](const Point* p, int n) {
        for (int k = 0; k < n; ++k) Thin_Line(p[k].x, p[k].y, p[(k + 1) % n].x, p[(k + 1) % n].y);
    };
    // Rows whose centres the shape covers; half_width(dy) is the shape's half width at a row
    // centre dy below the marker's centre (negative: the row is outside).
    auto fill = [&](auto half_width) {
        int top = int(std::ceil(y - h - 0.5)), bottom = int(std::floor(y + h - 0.5));
        for (int row = top; row <= bottom; ++row) {
            double w = half_width(row + 0.5 - y);
            if (w > 0) Fill_Span(row, x - w, x + w);
        }
    };
    switch (kind) {
    case Marker_Kind::Dot: {
        double r = std::max(h / 3, 0.5);
        int top = int(std::ceil(y - r - 0.5)), bottom = int(std::floor(y + r - 0.5));
        for (int row = top; row <= bottom; ++row) {
            double d = row + 0.5 - y;
            if (r * r - d * d > 0) Fill_Span(row, x - std::sqrt(r * r - d * d), x + std::sqrt(r * r - d * d));
        }
        if (top > bottom) Fill_Span(int(std::floor(y)), x - 0.5, x + 0.5);
        return true;
    }
    case Marker_Kind::Plus:
        Thin_Line(x - h, y, x + h, y), Thin_Line(x, y - h, x, y + h);
        return true;
    case Marker_Kind::Cross:
        Thin_Line(x - h, y - h, x + h, y + h), Thin_Line(x - h, y + h, x + h, y - h);
        return true;
    case Marker_Kind::Star:
        Thin_Line(x - h, y, x + h, y), Thin_Line(x, y - h, x, y + h);
        Thin_Line(x - 0.7 * h, y - 0.7 * h, x + 0.7 * h, y + 0.7 * h);
        Thin_Line(x - 0.7 * h, y + 0.7 * h, x + 0.7 * h, y - 0.7 * h);
        return true;
    case Marker_Kind::Square: {
        Point p[4] = {{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}};
        outline(p, 4);
        return true;
    }
    case Marker_Kind::Triangle: {
        Point p[3] = {{x - h, y + h}, {x + h, y + h}, {x, y - h}};
        outline(p, 3);
        return true;
    }
    case Marker_Kind::Diamond: {
        Point p[4] = {{x - h, y}, {x, y - h}, {x + h, y}, {x, y + h}};
        outline(p, 4);
        return true;
    }
    case Marker_Kind::Circle: {
        Point p[24];
        for (int k = 0; k < 24; ++k) p[k] = {x + h * std::cos(k * 3.14159265358979 / 12), y + h * std::sin(k * 3.14159265358979 / 12)};
        outline(p, 24);
        return true;
    }
    case Marker_Kind::Filled_Square: fill([&](double) { return h; }); return true;
    case Marker_Kind::Filled_Circle: fill([&](double d) { return h * h - d * d > 0 ? std::sqrt(h * h - d * d) : -1.0; }); return true;
    case Marker_Kind::Filled_Diamond: fill([&](double d) { return h - std::fabs(d); }); return true;
    case Marker_Kind::Filled_Triangle: fill([&](double d) { return (d + h) / 2; }); return true;  // apex at the top
    }
    return false;
}

void Painter_Canvas::Marker(double x, double y, Marker_Kind kind, double size) {
    if (Screen_Marker(x, y, kind, size)) return;
    double h = size / 2;
    painter_.save();
    QPen pen = painter_.pen();
    pen.setStyle(Qt::SolidLine);
    painter_.setPen(pen);
    auto filled = [&] { painter_.setBrush(colour_); };
    switch (kind) {
    case Marker_Kind::Dot:
        painter_.setPen(Qt::NoPen);
        filled();
        painter_.drawEllipse(QPointF(x, y), std::max(h / 3, 0.5), std::max(h / 3, 0.5));
        break;
    case Marker_Kind::Plus:
        painter_.drawLine(QPointF(x - h, y), QPointF(x + h, y));
        painter_.drawLine(QPointF(x, y - h), QPointF(x, y + h));
        break;
    case Marker_Kind::Cross:
        painter_.drawLine(QPointF(x - h, y - h), QPointF(x + h, y + h));
        painter_.drawLine(QPointF(x - h, y + h), QPointF(x + h, y - h));
        break;
    case Marker_Kind::Star:
        painter_.drawLine(QPointF(x - h, y), QPointF(x + h, y));
        painter_.drawLine(QPointF(x, y - h), QPointF(x, y + h));
        painter_.drawLine(QPointF(x - h * 0.7, y - h * 0.7), QPointF(x + h * 0.7, y + h * 0.7));
        painter_.drawLine(QPointF(x - h * 0.7, y + h * 0.7), QPointF(x + h * 0.7, y - h * 0.7));
        break;
    case Marker_Kind::Filled_Square: filled(); [[fallthrough]];
    case Marker_Kind::Square: painter_.drawRect(QRectF(x - h, y - h, size, size)); break;
    case Marker_Kind::Filled_Circle: filled(); [[fallthrough]];
    case Marker_Kind::Circle: painter_.drawEllipse(QPointF(x, y), h, h); break;
    case Marker_Kind::Filled_Triangle: filled(); [[fallthrough]];
    case Marker_Kind::Triangle: {
        QPointF t[3] = {{x - h, y + h}, {x + h, y + h}, {x, y - h}};
        painter_.drawPolygon(t, 3);
        break;
    }
    case Marker_Kind::Filled_Diamond: filled(); [[fallthrough]];
    case Marker_Kind::Diamond: {
        QPointF d[4] = {{x - h, y}, {x, y - h}, {x + h, y}, {x, y + h}};
        painter_.drawPolygon(d, 4);
        break;
    }
    }
    painter_.restore();
}

QFont Painter_Canvas::Font_Of(const Text_Style& style) const {
    QFont font(QString::fromStdString(style.family));
    // The height is in device units: convert through the device's resolution, so that the
    // same drawing has the same proportions on an image, an SVG and a PDF page.
    double dpi = painter_.device() ? painter_.device()->logicalDpiY() : 72.0;
    if (dpi <= 0) dpi = 72.0;
    font.setPointSizeF(std::max(style.height, 0.5) * 72.0 / dpi);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    if (style.family == "Courier") font.setStyleHint(QFont::Monospace);
    else if (style.family == "Times") font.setStyleHint(QFont::Serif);
    else font.setStyleHint(QFont::SansSerif);
    return font;
}

double Painter_Canvas::Text_Width(const std::string& text, const Text_Style& style) {
    QFontMetricsF metrics(Font_Of(style), painter_.device());
    return metrics.horizontalAdvance(QString::fromStdString(text));
}

void Painter_Canvas::Text(double x, double y, const std::string& text, const Text_Style& style) {
    if (text.empty()) return;
    QFont font = Font_Of(style);
    QFontMetricsF metrics(font, painter_.device());
    QString s = QString::fromStdString(text);
    double w = metrics.horizontalAdvance(s);
    double dx = style.align_h == Align_H::Left ? 0 : style.align_h == Align_H::Centre ? -w / 2 : -w;
    double dy = 0;
    switch (style.align_v) {
    case Align_V::Baseline: dy = 0; break;
    case Align_V::Bottom: dy = -metrics.descent(); break;
    case Align_V::Middle: dy = (metrics.ascent() - metrics.descent()) / 2; break;
    case Align_V::Top: dy = metrics.ascent(); break;
    }
    painter_.save();
    painter_.setFont(font);
    QPen pen(colour_);
    painter_.setPen(pen);
    painter_.translate(x, y);
    if (style.angle != 0) painter_.rotate(-style.angle);
    painter_.drawText(QPointF(dx, dy), s);
    painter_.restore();
}

void Painter_Canvas::Clip(double x0, double y0, double x1, double y1) {
    clip_x0_ = std::min(x0, x1), clip_x1_ = std::max(x0, x1);
    clip_y0_ = std::min(y0, y1), clip_y1_ = std::max(y0, y1);
    painter_.setClipRect(QRectF(QPointF(std::min(x0, x1), std::min(y0, y1)), QPointF(std::max(x0, x1), std::max(y0, y1))));
}

void Painter_Canvas::No_Clip() {
    clip_x0_ = clip_y0_ = 0;
    clip_x1_ = width_, clip_y1_ = height_;
    painter_.setClipping(false);
}

void Painter_Canvas::Draw_Image(double x0, double y0, double x1, double y1, const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < std::size_t(image.width) * std::size_t(image.height))
        return;
    QImage view(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height,
                image.width * 4, QImage::Format_ARGB32);
    painter_.drawImage(QRectF(QPointF(std::min(x0, x1), std::min(y0, y1)), QPointF(std::max(x0, x1), std::max(y0, y1))), view);
}

void Draw_On_Image(Image& target, const Drawing& drawing, bool antialiasing) {
    if (target.width <= 0 || target.height <= 0) return;
    std::size_t need = std::size_t(target.width) * std::size_t(target.height);
    if (target.pixels.size() != need) target.pixels.assign(need, 0xffffffffu);
    // Paint straight into the caller's pixels: the QImage only views them.
    QImage view(reinterpret_cast<uchar*>(target.pixels.data()), target.width, target.height,
                target.width * 4, QImage::Format_ARGB32);
    Ensure_Gui_Application();
    QPainter painter(&view);
    painter.setRenderHint(QPainter::Antialiasing, antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing, antialiasing);
    Painter_Canvas canvas(painter, target.width, target.height);
    canvas.Set_Screen_Pixels(target.pixels.data(), target.width, target.height);
    drawing(canvas);
    painter.end();
}

}  // namespace Graphics
