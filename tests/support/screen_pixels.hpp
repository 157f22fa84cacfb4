// What a person checks on a picture of a window: push buttons whole with their labels inside,
// text, and pixels of a colour in a region. For the on-screen tests and the tests of the
// dialogs' pictures.
#pragma once

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace test_support {

// The outline the Fusion style draws around a push button: grey, or blue for the default one.
inline bool Button_Outline(QRgb c) {
    const auto near = [c](int r, int g, int b, int tolerance) {
        return std::abs(qRed(c) - r) <= tolerance && std::abs(qGreen(c) - g) <= tolerance &&
               std::abs(qBlue(c) - b) <= tolerance;
    };
    return near(171, 171, 171, 6) || near(38, 112, 158, 10);
}

namespace screen_detail {
// The column from `from` towards `to` where a button's outline runs down most of y0..y1, or -1.
inline int Outline_Side(const QImage& picture, int from, int to, int y0, int y1) {
    const int step = from <= to ? 1 : -1;
    for (int x = from; x != to + step; x += step) {
        if (x < 0 || x >= picture.width()) continue;
        int on = 0;
        for (int y = y0; y <= y1; ++y) on += Button_Outline(picture.pixel(x, y));
        if (on >= (y1 - y0 + 1) * 8 / 10) return x;
    }
    return -1;
}
}  // namespace screen_detail

// Pixels dark enough to be text.
inline bool Text_Pixel(QRgb c) { return qGray(c) < 110; }

namespace screen_detail {
// A push button's face: lighter at the top than at the bottom (a field's is flat white), and its
// label, when it has one, one run of text in the middle (a drop-down list's text stands at the
// left, far from its arrow at the right).
inline bool Button_Face(const QImage& picture, const QRect& box) {
    const int middle = box.center().x();
    if (qGray(picture.pixel(middle, box.top() + 2)) < qGray(picture.pixel(middle, box.bottom() - 2)) + 6) return false;
    std::vector<int> columns;
    for (int x = box.left() + 1; x < box.right(); ++x)
        for (int y = box.top() + 3; y <= box.bottom() - 3; ++y)
            if (Text_Pixel(picture.pixel(x, y))) {
                columns.push_back(x);
                break;
            }
    if (columns.empty()) return true;
    for (std::size_t k = 1; k < columns.size(); ++k)
        if (columns[k] - columns[k - 1] > box.height()) return false;
    return std::abs((columns.front() + columns.back()) / 2 - middle) <= 4;
}
}  // namespace screen_detail

// The push buttons a picture shows whole, as their outlines enclose them (top to bottom, left to
// right): a light face under a top edge at least 12 pixels long, the bottom edge below it and
// both sides, the label in the middle. A button cut by a window's or the screen's edge is not
// found.
inline std::vector<QRect> Find_Push_Buttons(const QImage& picture) {
    std::vector<QRect> found;
    for (int y = 0; y + 12 < picture.height(); ++y)
        for (int x = 0; x < picture.width();) {
            if (!Button_Outline(picture.pixel(x, y))) {
                ++x;
                continue;
            }
            int end = x;
            while (end + 1 < picture.width() && Button_Outline(picture.pixel(end + 1, y))) ++end;
            if (end - x >= 12 && qGray(picture.pixel((x + end) / 2, y + 1)) >= 225)
                for (int bottom = y + 10; bottom < std::min(picture.height(), y + 80); ++bottom) {
                    int on = 0;
                    for (int k = x; k <= end; ++k) on += Button_Outline(picture.pixel(k, bottom));
                    if (on < (end - x + 1) * 9 / 10) continue;
                    const int left = screen_detail::Outline_Side(picture, x, x - 4, y + 3, bottom - 3);
                    const int right = screen_detail::Outline_Side(picture, end, end + 4, y + 3, bottom - 3);
                    const QRect box(QPoint(left, y), QPoint(right, bottom));
                    if (left >= 0 && right >= 0 && screen_detail::Button_Face(picture, box)) found.push_back(box);
                    break;
                }
            x = end + 1;
        }
    return found;
}

// Whether a button shows a label that fits it: text pixels inside, and none in the three
// columns beside either side of its outline (a label cut by the button runs into them).
inline bool Label_Fits(const QImage& picture, const QRect& button) {
    int text = 0, edge = 0;
    for (int y = button.top() + 3; y <= button.bottom() - 3; ++y)
        for (int x = button.left() + 1; x < button.right(); ++x) {
            if (!Text_Pixel(picture.pixel(x, y))) continue;
            ++text;
            if (x <= button.left() + 3 || x >= button.right() - 3) ++edge;
        }
    return text > 10 && edge == 0;
}

// The title bar of the active child window in the region: the rows that its blue runs along for
// more than 100 pixels, and the run's ends.
struct Title_Bar {
    int left = 0, right = -1, top = 0, bottom = -1;
    bool Found() const { return bottom >= top && right - left > 100; }
    QRect Rect() const { return QRect(QPoint(left, top), QPoint(right, bottom)); }
};

inline Title_Bar Find_Title_Bar(const QImage& shot, const QRect& region) {
    const auto blue = [](QRgb p) { return qBlue(p) > qRed(p) + 60 && qBlue(p) > 150; };
    Title_Bar bar;
    bool inside = false;
    const QRect area = region.intersected(shot.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        int run = 0, longest = 0, end = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            run = blue(shot.pixel(x, y)) ? run + 1 : 0;
            if (run > longest) longest = run, end = x;
        }
        if (longest > 100) {
            if (!inside) bar = {end - longest + 1, end, y, y};
            bar.bottom = y;
            inside = true;
        } else if (inside) {
            break;
        }
    }
    return bar;
}

// The text pane of a child window below its title bar: white, from just below the bar down to
// its frame (at most to the row `limit`), and the dark pixels of its text. Its extent is read
// along the pane's margin, the few pixels inside its frame that the text never reaches.
struct Text_Pane {
    int top = 0, bottom = 0, ink = 0;
};

inline Text_Pane Pane_Below(const QImage& shot, const Title_Bar& bar, int limit) {
    Text_Pane pane;
    const int margin_x = bar.left + 3;
    pane.top = bar.bottom + 1;
    while (pane.top < bar.bottom + 6 && qGray(shot.pixel(margin_x, pane.top)) < 250) ++pane.top;
    pane.bottom = pane.top;
    while (pane.bottom + 1 < limit && qGray(shot.pixel(margin_x, pane.bottom + 1)) >= 250) ++pane.bottom;
    for (int y = pane.top; y < pane.bottom; ++y)
        for (int x = bar.left + 4; x < bar.right - 20; ++x) pane.ink += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
    return pane;
}

// Whether a window with no dark areas of its own is painted all over: a window mapped before
// its program has painted it shows the black of the X screen, which a text never gives in a
// run of 100 pixels along a row.
inline bool Painted_All_Over(const QImage& picture) {
    for (int y = 0; y < picture.height(); y += 4) {
        int run = 0;
        for (int x = 0; x < picture.width(); ++x) {
            run = qGray(picture.pixel(x, y)) < 16 ? run + 1 : 0;
            if (run >= 100) return false;
        }
    }
    return true;
}

// The pixels of a region (cut to the picture) that pass the test.
template <class Test>
int Count_Pixels(const QImage& picture, const QRect& region, Test test) {
    const QRect inside = region.intersected(picture.rect());
    int n = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) n += test(picture.pixel(x, y)) ? 1 : 0;
    return n;
}

}  // namespace test_support
