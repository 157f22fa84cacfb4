// An on-screen test: a private X server of 1280 x 1024 pixels (the screen every window of the
// suite must fit), the built window program started on it as a person starts it, what the
// screen shows (waited for until it shows what the test expects), clicks on the labels a person
// reads, and the README picture of the view.
#pragma once

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/program_run.hpp"
#include "tests/support/x_screen.hpp"
#include "tests/support/xvfb_display.hpp"

namespace test_support {

inline QImage To_Image(const Screen_Pixels& shot) {
    QImage image(shot.width, shot.height, QImage::Format_RGB32);
    for (int y = 0; y < shot.height; ++y)
        std::copy_n(shot.pixels.begin() + std::ptrdiff_t(y) * shot.width, shot.width,
                    reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
    return image;
}

// The private X server of the test program, started at the first call and kept until the
// program ends: the test program's own application (which draws the texts looked for) lives on
// it as long as the program does.
inline Xvfb_Display& Shared_Display() {
    static Xvfb_Display display;
    static const bool ready = display.Running() && Hold_Display(display.Name(), 10);
    (void)ready;
    return display;
}

// A text in the default font of the kit's widgets, dark on light, as a button shows it. The
// test's own application draws it on the same X server as the window programs, so that the
// font, its size and its rendering are theirs.
// Glyphs stand at fractions of a pixel: the text is drawn starting offset pixels right of a
// pixel's edge (0 to 1).
inline QImage Label_Image(const QString& text, double offset = 0) {
    if (QCoreApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "screen_test";
        static char* argv[] = {name, nullptr};
        setenv("DISPLAY", Shared_Display().Name().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        static QGuiApplication application(argc, argv);
    }
    const QFont font = QGuiApplication::font();
    const QFontMetrics metrics(font);
    const QRect bounds = metrics.tightBoundingRect(text);
    QImage image(bounds.width() + 2, bounds.height() + 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(1 - bounds.left() + offset, 1 - bounds.top()), text);
    painter.end();
    return image;
}

inline double Grey(QRgb p) { return 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p); }

// How well the picture's grey levels at (ox, oy) of the region follow the label's: the size of
// their normalised correlation, which does not depend on the colours of the text and of its
// ground (a greyed-out button's text is found as an enabled one's, a light title on a dark bar
// as a dark text on a light ground).
struct Grey_Region {
    int width = 0, height = 0;
    std::vector<double> grey;
};

inline double Correlation(const Grey_Region& region, int ox, int oy, const std::vector<double>& label, int w, int h,
                          double label_norm) {
    double sum = 0, sum2 = 0, cross = 0;
    for (int y = 0; y < h; ++y) {
        const double* row = &region.grey[std::size_t((oy + y) * region.width + ox)];
        const double* lrow = &label[std::size_t(y * w)];
        for (int x = 0; x < w; ++x) {
            sum += row[x];
            sum2 += row[x] * row[x];
            cross += row[x] * lrow[x];
        }
    }
    const double variance = sum2 - sum * sum / (double(w) * h);
    return variance <= 1e-6 || label_norm <= 0 ? 0.0 : std::fabs(cross) / std::sqrt(variance * label_norm);
}

// Where the picture shows the text within the region: the place where the text, drawn at any of
// four fractions of a pixel, correlates best with the picture, when that is at least `least`.
inline std::optional<QRect> Find_Text(const QImage& picture, const QString& text, QRect region, double least = 0.9) {
    region = region.intersected(picture.rect());
    Grey_Region grey{region.width(), region.height(), {}};
    grey.grey.resize(std::size_t(grey.width) * std::size_t(grey.height));
    // Sums of the grey levels and of their squares over the rectangles from the region's corner:
    // a place of plain ground, where no text can be, is passed over at once.
    const int iw = grey.width + 1;
    std::vector<double> sums(std::size_t(iw) * std::size_t(grey.height + 1)), squares(sums.size());
    for (int y = 0; y < grey.height; ++y)
        for (int x = 0; x < grey.width; ++x) {
            const double g = grey.grey[std::size_t(y * grey.width + x)] = Grey(picture.pixel(region.left() + x, region.top() + y));
            const std::size_t at = std::size_t((y + 1) * iw + x + 1);
            sums[at] = g + sums[at - 1] + sums[at - std::size_t(iw)] - sums[at - std::size_t(iw) - 1];
            squares[at] = g * g + squares[at - 1] + squares[at - std::size_t(iw)] - squares[at - std::size_t(iw) - 1];
        }
    const auto box = [iw](const std::vector<double>& s, int x, int y, int w, int h) {
        return s[std::size_t((y + h) * iw + x + w)] - s[std::size_t(y * iw + x + w)] - s[std::size_t((y + h) * iw + x)] +
               s[std::size_t(y * iw + x)];
    };
    double best = least;
    std::optional<QRect> found;
    for (const double offset : {0.0, 0.25, 0.5, 0.75}) {
        const QImage label = Label_Image(text, offset);
        const int w = label.width(), h = label.height();
        std::vector<double> levels(std::size_t(w) * std::size_t(h));
        double mean = 0, norm = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) mean += levels[std::size_t(y * w + x)] = Grey(label.pixel(x, y));
        mean /= double(levels.size());
        for (double& v : levels) {
            v -= mean;
            norm += v * v;
        }
        // A text of dark and light pixels varies by far more than 10 grey levels.
        const double least_variance = 100.0 * w * h;
        for (int oy = 0; oy + h <= grey.height; ++oy)
            for (int ox = 0; ox + w <= grey.width; ++ox) {
                const double sum = box(sums, ox, oy, w, h);
                if (box(squares, ox, oy, w, h) - sum * sum / (double(w) * h) < least_variance) continue;
                const double r = Correlation(grey, ox, oy, levels, w, h, norm);
                if (r > best) {
                    best = r;
                    found = QRect(region.left() + ox, region.top() + oy, w, h);
                }
            }
    }
    return found;
}

// Writes the picture under its file name into the folder REFINORA_PICTURES names, when set: the
// README's pictures are made so (REFINORA_PICTURES=$PWD/docs/pictures ctest -L screen).
inline void Keep_Picture(const QImage& picture, const std::string& file_name) {
    const char* folder = std::getenv("REFINORA_PICTURES");
    if (folder == nullptr || *folder == '\0') return;
    std::filesystem::create_directories(folder);
    picture.save(QString::fromStdString((std::filesystem::path(folder) / file_name).string()), "PNG");
}

// One run of a program on the test program's X server (see Shared_Display).
class Screen_Session {
public:
    Screen_Session() : display_(Shared_Display()) {}
    bool Running() const { return display_.Running(); }
    const std::string& Problem() const { return display_.Problem(); }
    const std::string& Display() const { return display_.Name(); }

    // The program in the current directory with the arguments, on the X server through Qt's X
    // platform; HOME is the current directory unless the changes say otherwise. In a build
    // with the leak sanitizer, the cache D-Bus keeps for the X platform until the program ends
    // is the system's and is not reported (lsan_system.supp, written here).
    bool Start(const std::string& program, const std::vector<std::string>& arguments,
               std::map<std::string, std::optional<std::string>> changes = {}) {
        const std::filesystem::path suppressions = std::filesystem::current_path() / "lsan_system.supp";
        std::ofstream(suppressions) << "leak:libdbus-1.so\n";
        const char* options = std::getenv("LSAN_OPTIONS");
        changes.emplace("LSAN_OPTIONS", (options != nullptr && *options != '\0' ? std::string(options) + ":" : std::string()) +
                                            "suppressions=" + suppressions.string());
        changes.emplace("HOME", std::filesystem::current_path().string());
        changes["DISPLAY"] = display_.Name();
        changes["QT_QPA_PLATFORM"] = std::string("xcb");
        changes["WAYLAND_DISPLAY"] = std::nullopt;
        program_ = std::make_unique<Running_Program>(program, arguments, Environment_With(changes));
        return program_->Started();
    }
    Running_Program& Program() { return *program_; }

    QImage Shot() const { return To_Image(Grab_Screen(display_.Name())); }

    // Shots until one satisfies ready or the time is up: the last one.
    QImage Wait_For(const std::function<bool(const QImage&)>& ready, double seconds = 20) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(seconds * 1000));
        QImage shot = Shot();
        while (!ready(shot) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            shot = Shot();
        }
        return shot;
    }

    // The screen once it has not changed for a moment (a redraw has ended).
    QImage Settled(double seconds = 10) const {
        QImage last = Shot();
        return Wait_For([&last](const QImage& shot) {
            const bool same = shot == last;
            last = shot;
            return same;
        }, seconds);
    }

    // The shown top-level window whose title begins with the text (or, whole, is the text), once
    // there.
    std::optional<Screen_Window> Wait_For_Window(const std::string& title, double seconds = 20, bool whole = false) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(seconds * 1000));
        for (;;) {
            for (const Screen_Window& window : Shown_Windows(display_.Name()))
                if (whole ? window.title == title : window.title.rfind(title, 0) == 0) return window;
            if (std::chrono::steady_clock::now() >= end) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    bool Click(int x, int y) const { return Click_On_Screen(display_.Name(), x, y); }
    // Clicks the middle of the text where the screen shows it in the region; false when it is not
    // there.
    bool Click_Text(const QImage& shot, const QString& text, const QRect& region) const {
        const std::optional<QRect> place = Find_Text(shot, text, region);
        return place && Click(place->center().x(), place->center().y());
    }

private:
    const Xvfb_Display& display_;
    std::unique_ptr<Running_Program> program_;
};

// The part of the screen a window covers.
inline QImage Window_Picture(const QImage& shot, const Screen_Window& window) {
    return shot.copy(window.x, window.y, window.width, window.height);
}

}  // namespace test_support
