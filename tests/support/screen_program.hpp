// A built window program run as a person runs it, for the on-screen tests (CTest label
// "screen"): on the test program's private X display of 1280 x 1024 pixels (the screen every
// window of the suite must fit), its windows found by their titles, what the screen shows read
// back from the X root window, clicks and keys sent to its windows as the X server sends a
// person's, and the texts a person reads found on the screen. When REFINORA_PICTURES names a
// folder, a test keeps its README picture there.
//
// Waiting: a program on a loaded machine may draw late, in parts, and move its window once
// shown. A test therefore waits for the content it asserts: it grabs the screen again and again,
// reading the window's place anew each time, until its condition holds for the shot or the
// limit (Screen_Wait) has passed, and then asserts once on the last shot. That the screen did not
// change for a moment says nothing: a program starved of the processor changes nothing either.
//
// Include in one source file of a test program only: it defines the leak sanitizer's hook.
#pragma once

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "tests/support/program_run.hpp"
#include "tests/support/screen_pixels.hpp"
#include "tests/support/xvfb_display.hpp"

// Read by the leak sanitizer at exit: the connection cache D-Bus keeps for the X platform of the
// test's own application (see Label_Image) and the font library's configuration, both kept
// until the process ends, are the system's. Unused in a build without it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libfontconfig.so\n"; }

namespace test_support {

// How long a test waits for what it looks for on the screen before it asserts on what is
// there: far longer than any program takes on an idle machine.
inline constexpr std::chrono::seconds Screen_Wait{90};

// A top-level window on the screen: its X window, title and place in the root window.
struct Screen_Window {
    std::uint32_t id = 0;
    std::string title;
    QRect place;
};

// How a window's title is matched: whole, or its beginning.
enum class Title_Match { Whole, Start };

// A connection to an X display: the windows on its screen, what the screen shows, and the
// mouse and keys sent to a window as X events.
class X_Screen {
public:
    explicit X_Screen(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(connection_) != 0) return;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        width_ = screen->width_in_pixels;
        height_ = screen->height_in_pixels;
    }
    ~X_Screen() { xcb_disconnect(connection_); }
    X_Screen(const X_Screen&) = delete;
    X_Screen& operator=(const X_Screen&) = delete;

    bool Connected() const { return root_ != 0; }
    QRect Area() const { return QRect(0, 0, width_, height_); }

    // The windows shown on the screen, lowest first (no window manager runs: the programs'
    // top-level windows are the root's children).
    std::vector<Screen_Window> Windows() const {
        std::vector<Screen_Window> shown;
        if (!Connected()) return shown;
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr), &std::free);
        if (!tree) return shown;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int k = 0; k < xcb_query_tree_children_length(tree.get()); ++k) {
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
                xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, children[k]),
                                                nullptr),
                &std::free);
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
            std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
                xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, children[k]), nullptr), &std::free);
            if (!geometry) continue;
            shown.push_back({children[k], Title(children[k]),
                             QRect(geometry->x, geometry->y, geometry->width, geometry->height)});
        }
        return shown;
    }

    // The window of that title at least as large as given (a program's splash window may bear
    // its main window's title).
    std::optional<Screen_Window> Find_Window(const std::string& title, QSize at_least = {},
                                             Title_Match match = Title_Match::Whole) const {
        for (const Screen_Window& window : Windows()) {
            const bool named = match == Title_Match::Whole ? window.title == title : window.title.rfind(title, 0) == 0;
            if (named && window.place.width() >= at_least.width() && window.place.height() >= at_least.height())
                return window;
        }
        return std::nullopt;
    }

    // What the screen shows now, 32-bit RGB; a null image when it cannot be read.
    QImage Grab() const {
        if (!Connected()) return {};
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(connection_,
                                xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, 0, 0, std::uint16_t(width_),
                                              std::uint16_t(height_), ~0u),
                                nullptr),
            &std::free);
        if (!image || xcb_get_image_data_length(image.get()) < width_ * height_ * 4) return {};
        // A depth of 24 comes as 32 bits a pixel, blue first: Qt's RGB32 on this machine.
        return QImage(xcb_get_image_data(image.get()), width_, height_, width_ * 4, QImage::Format_RGB32).copy();
    }

    // A click of the left button at x, y of the window, as the X server delivers a person's.
    void Click(const Screen_Window& window, int x, int y) const {
        Send(window, Pointer_Event<xcb_motion_notify_event_t>(XCB_MOTION_NOTIFY, window, x, y, 0));
        Send(window, Pointer_Event<xcb_button_press_event_t>(XCB_BUTTON_PRESS, window, x, y, 0));
        Send(window, Pointer_Event<xcb_button_release_event_t>(XCB_BUTTON_RELEASE, window, x, y, XCB_BUTTON_MASK_1));
        xcb_flush(connection_);
    }

    // A click whose button is held down for a while, as a person's is: a program that reads
    // its messages late has taken the press before the release comes.
    void Held_Click(const Screen_Window& window, int x, int y, std::chrono::milliseconds held) const {
        Send(window, Pointer_Event<xcb_motion_notify_event_t>(XCB_MOTION_NOTIFY, window, x, y, 0));
        Send(window, Pointer_Event<xcb_button_press_event_t>(XCB_BUTTON_PRESS, window, x, y, 0));
        xcb_flush(connection_);
        std::this_thread::sleep_for(held);
        Send(window, Pointer_Event<xcb_button_release_event_t>(XCB_BUTTON_RELEASE, window, x, y, XCB_BUTTON_MASK_1));
        xcb_flush(connection_);
    }

    // The pointer moved to x, y of the window with no button held, as the X server reports it.
    void Move(const Screen_Window& window, int x, int y) const {
        Send(window, Pointer_Event<xcb_motion_notify_event_t>(XCB_MOTION_NOTIFY, window, x, y, 0));
        xcb_flush(connection_);
    }

    // A click at a point of the screen: on the uppermost window there, as a person's click
    // lands; false when no window is there.
    bool Click_At(QPoint point) const {
        const std::vector<Screen_Window> shown = Windows();
        for (auto window = shown.rbegin(); window != shown.rend(); ++window)
            if (window->place.contains(point)) {
                Click(*window, point.x() - window->place.x(), point.y() - window->place.y());
                return true;
            }
        return false;
    }

    // A key pressed and let go in the window: the key that gives the keysym (X11/keysymdef.h),
    // with the modifiers held (XCB_MOD_MASK_CONTROL, ...) and the shift key where the keysym
    // needs it.
    void Key(const Screen_Window& window, std::uint32_t keysym, std::uint16_t modifiers = 0) const {
        const auto [code, shifted] = Keycode(keysym);
        if (code == 0) return;
        for (const std::uint8_t kind : {std::uint8_t(XCB_KEY_PRESS), std::uint8_t(XCB_KEY_RELEASE)}) {
            auto event = Pointer_Event<xcb_key_press_event_t>(
                kind, window, 0, 0, std::uint16_t(modifiers | (shifted ? XCB_MOD_MASK_SHIFT : 0)));
            event.detail = code;
            Send(window, event);
        }
        xcb_flush(connection_);
    }

    // A text typed into the window's focused field, key by key: printable Latin-1 characters,
    // whose keysyms are their codes, and '\n' for the Return key.
    void Type(const Screen_Window& window, const std::string& text) const {
        constexpr std::uint32_t Return_Key = 0xff0d;
        for (const char ch : text) Key(window, ch == '\n' ? Return_Key : static_cast<unsigned char>(ch));
    }

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    int width_ = 0, height_ = 0;

    std::string Title(xcb_window_t window) const {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> name(
            xcb_get_property_reply(connection_,
                                   xcb_get_property(connection_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY,
                                                    0, 1024),
                                   nullptr),
            &std::free);
        if (!name) return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(name.get())),
                           std::size_t(xcb_get_property_value_length(name.get())));
    }

    // A mouse event at x, y of the window (the left button for a press or release).
    template <class Event>
    Event Pointer_Event(std::uint8_t kind, const Screen_Window& window, int x, int y, std::uint16_t state) const {
        Event event{};
        event.response_type = kind;
        if constexpr (!std::is_same_v<Event, xcb_motion_notify_event_t>) event.detail = 1;
        event.root = root_;
        event.event = window.id;
        event.root_x = std::int16_t(window.place.x() + x);
        event.root_y = std::int16_t(window.place.y() + y);
        event.event_x = std::int16_t(x);
        event.event_y = std::int16_t(y);
        event.state = state;
        event.same_screen = 1;
        return event;
    }

    // An event sent to the client that made the window, as the server sends it.
    template <class Event>
    void Send(const Screen_Window& window, const Event& event) const {
        static_assert(sizeof(Event) == 32);
        xcb_send_event(connection_, 0, window.id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    }

    // The key that gives the keysym, and whether the shift key must be held for it (0 when no
    // key gives it).
    std::pair<xcb_keycode_t, bool> Keycode(std::uint32_t keysym) const {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
            xcb_get_keyboard_mapping_reply(
                connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, std::uint8_t(count)), nullptr),
            &std::free);
        if (!map) return {0, false};
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
        for (int level = 0; level < std::min<int>(2, map->keysyms_per_keycode); ++level)
            for (int k = 0; k < count; ++k)
                if (syms[k * map->keysyms_per_keycode + level] == keysym)
                    return {xcb_keycode_t(setup->min_keycode + k), level == 1};
        return {0, false};
    }
};

// The private X server of the test program, started at the first call and kept until the
// program ends: the test program's own application (which draws the texts looked for, see
// Find_Text) lives on it as long as the program does.
inline const Xvfb_Display& Test_Display() {
    static const Xvfb_Display display;
    return display;
}

// ---- texts on the screen ------------------------------------------------------------------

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
        setenv("DISPLAY", Test_Display().Name().c_str(), 1);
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

namespace screen_detail {

inline double Grey(QRgb p) { return 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p); }

struct Grey_Region {
    int width = 0, height = 0;
    std::vector<double> grey;
};

// How well the picture's grey levels at (ox, oy) of the region follow the label's: the size of
// their normalised correlation, which does not depend on the colours of the text and of its
// ground (a greyed-out button's text is found as an enabled one's, a light title on a dark bar
// as a dark text on a light ground).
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

}  // namespace screen_detail

// Where the picture shows the text within the region: the place where the text, drawn at any of
// four fractions of a pixel, correlates best with the picture, when that is at least `least`.
inline std::optional<QRect> Find_Text(const QImage& picture, const QString& text, QRect region, double least = 0.9) {
    using screen_detail::Grey;
    region = region.intersected(picture.rect());
    screen_detail::Grey_Region grey{region.width(), region.height(), {}};
    if (region.isEmpty()) return std::nullopt;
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
                const double r = screen_detail::Correlation(grey, ox, oy, levels, w, h, norm);
                if (r > best) {
                    best = r;
                    found = QRect(region.left() + ox, region.top() + oy, w, h);
                }
            }
    }
    return found;
}

// A text viewer open in a main window's client area: the title bar of its child window, which
// bears the caption (drawn with a shadow on the bar: found less closely than a plain text), and
// its text pane with at least least_ink dark pixels of text. Nothing while it is not shown so.
struct Text_Viewer {
    Title_Bar bar;
    Text_Pane pane;
};

inline std::optional<Text_Viewer> Find_Text_Viewer(const QImage& shot, const QRect& client, const QString& caption,
                                                   int least_ink) {
    const Title_Bar bar = Find_Title_Bar(shot, client);
    if (!bar.Found() || !Find_Text(shot, caption, bar.Rect(), 0.75)) return std::nullopt;
    const Text_Pane pane = Pane_Below(shot, bar, client.bottom());
    if (pane.ink < least_ink) return std::nullopt;
    return Text_Viewer{bar, pane};
}

// The viewer stands whole in the window's area and is large enough to read a file in.
inline void Expect_Readable_Viewer(const Text_Viewer& viewer, const QRect& area) {
    EXPECT_GE(viewer.bar.right - viewer.bar.left, 600);
    EXPECT_GE(viewer.pane.bottom - viewer.pane.top, 400);
    EXPECT_GE(viewer.bar.left, area.left());
    EXPECT_LE(viewer.bar.right, area.right());
}

// ---- the program on the screen ----------------------------------------------------------

// A built window program started in the current directory on the test program's X display,
// with HOME given and the display's variables set for the X platform; the program is stopped
// when the object goes.
class Screen_Program {
public:
    Screen_Program(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& home,
                   std::map<std::string, std::optional<std::string>> environment = {}) {
        if (!Test_Display().Running()) {
            problem_ = Test_Display().Problem();
            return;
        }
        screen_ = std::make_unique<X_Screen>(Test_Display().Name());
        if (!screen_->Connected()) {
            problem_ = "no connection to the display " + Test_Display().Name();
            return;
        }
        environment.insert({{"HOME", home.string()},
                            {"DISPLAY", Test_Display().Name()},
                            {"QT_QPA_PLATFORM", std::string("xcb")},
                            {"WAYLAND_DISPLAY", std::nullopt},
                            {"REFINORA_SCREENSHOT", std::nullopt}});
        program_ = std::make_unique<Running_Program>(program, args, Environment_With(environment));
        if (!program_->Started()) problem_ = "the program " + program + " did not start";
    }
    Screen_Program(const Screen_Program&) = delete;
    Screen_Program& operator=(const Screen_Program&) = delete;

    // Why the program is not on a screen (Xvfb missing, the program not started); empty when it is.
    const std::string& Problem() const { return problem_; }
    const X_Screen& Screen() const { return *screen_; }
    Running_Program& Program() { return *program_; }

    // The program's window of that title once it is shown; nothing when it did not come in the
    // time or the program ended first.
    std::optional<Screen_Window> Wait_For_Window(const std::string& title, std::chrono::seconds limit = Screen_Wait,
                                                 QSize at_least = {}, Title_Match match = Title_Match::Whole) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end && program_ && program_->Running()) {
            if (std::optional<Screen_Window> window = screen_->Find_Window(title, at_least, match)) return window;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return screen_ ? screen_->Find_Window(title, at_least, match) : std::nullopt;
    }

    // Whether the window of that title has gone within the time.
    bool Wait_Until_Gone(const std::string& title, std::chrono::seconds limit = Screen_Wait,
                         Title_Match match = Title_Match::Whole) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (screen_->Find_Window(title, {}, match)) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }

    // Shots of the screen until one satisfies ready or the time is up: the last one.
    QImage Wait_For_Screen(const std::function<bool(const QImage&)>& ready, std::chrono::seconds limit = Screen_Wait) {
        const auto end = std::chrono::steady_clock::now() + limit;
        QImage shot = screen_->Grab();
        while (!(!shot.isNull() && ready(shot)) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            shot = screen_->Grab();
        }
        return shot;
    }

    // What a person sees of the window of that title: the screen, the window as it stands at
    // that moment, and the part of the screen it covers (its picture). Shots are taken until
    // ready holds for one (the window's place read again for each: a window may still move or
    // grow while it is laid out) or the time is up; the last one. Nothing when the window never
    // came.
    struct Look {
        Screen_Window window;
        QImage screen, picture;
    };
    std::optional<Look> Look_At(const std::string& title, const std::function<bool(const Look&)>& ready,
                                std::chrono::seconds limit = Screen_Wait, QSize at_least = {},
                                Title_Match match = Title_Match::Whole) {
        const auto end = std::chrono::steady_clock::now() + limit;
        if (!Wait_For_Window(title, limit, at_least, match)) return std::nullopt;
        std::optional<Look> last;
        for (;;) {
            Look look;
            look.screen = screen_->Grab();
            if (const std::optional<Screen_Window> window = screen_->Find_Window(title, at_least, match);
                window && !look.screen.isNull()) {
                look.window = *window;
                look.picture = look.screen.copy(window->place.intersected(look.screen.rect()));
                const bool done = ready(look);
                last = std::move(look);
                if (done) return last;
            }
            if (std::chrono::steady_clock::now() >= end) return last;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
        }
    }

    // Clicks the middle of the text where the shot shows it in the region (screen
    // coordinates); false when it is not there.
    bool Click_Text(const QImage& shot, const QString& text, const QRect& region) const {
        const std::optional<QRect> place = Find_Text(shot, text, region);
        return place && screen_->Click_At(place->center());
    }

private:
    std::unique_ptr<X_Screen> screen_;
    std::unique_ptr<Running_Program> program_;
    std::string problem_;
};

// The folder a test that keeps a README picture runs its program in, named after the example
// (pbso4, quartz, ...), so that the window shows the folder a user would have. When the pictures
// are made (REFINORA_PICTURES set), it stands in a folder of the temporary directory that names
// nothing of the test, and two tests of the same example take it in turn (it is locked while
// the object lives); else in a folder of the test's own, which runs side by side with any
// other. Emptied when taken and when left; the current directory while the object lives.
class Example_Folder {
public:
    explicit Example_Folder(const std::string& example) {
        const char* pictures = std::getenv("REFINORA_PICTURES");
        const bool shown = pictures != nullptr && *pictures != '\0';
        const std::filesystem::path parent =
            std::filesystem::temp_directory_path() /
            (shown ? std::string("examples") : "refinora_screen_" + example + "_" + std::to_string(::getpid()));
        path_ = parent / example;
        std::filesystem::create_directories(parent);
        if (shown) {
            const std::string lock = (parent / ("." + example + ".lock")).string();
            lock_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            // Another test of the example may hold it for its run: waited for as long as that takes.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(480);
            while (lock_ >= 0 && ::lockf(lock_, F_TLOCK, 0) != 0 && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        } else {
            own_ = parent;
        }
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        std::filesystem::create_directories(path_);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~Example_Folder() {
        std::error_code error;
        std::filesystem::current_path(old_, error);
        std::filesystem::remove_all(own_.empty() ? path_ : own_, error);
        if (lock_ >= 0) ::close(lock_);
    }
    Example_Folder(const Example_Folder&) = delete;
    Example_Folder& operator=(const Example_Folder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_, own_, old_;
    int lock_ = -1;
};

// The rows of the status bar at the foot of a main window, its top line included.
inline constexpr int Status_Bar_Height = 22;

// A main window's picture without its status bar, for a README picture: the bar shows the date,
// the clock and the working folder (a temporary folder of the test), which the README's
// pictures must not show.
inline QImage Without_Status_Bar(const QImage& window) {
    return window.copy(0, 0, window.width(), std::max(window.height() - Status_Bar_Height, 1));
}

// Keeps a README picture: when REFINORA_PICTURES names a folder, the picture is written there
// under its file name (through a temporary file and a rename, so a reader never sees half).
inline void Keep_Picture(const QImage& picture, const std::string& file_name) {
    const char* folder = std::getenv("REFINORA_PICTURES");
    if (folder == nullptr || *folder == '\0') return;
    std::filesystem::create_directories(folder);
    const std::filesystem::path target = std::filesystem::path(folder) / file_name;
    const std::filesystem::path part = target.string() + ".part.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(part.string()), "PNG")) << "cannot write " << part;
    std::filesystem::rename(part, target);
}

}  // namespace test_support
