// A built window program run as a person runs it, for the on-screen tests (CTest label
// "screen"): on a private X display of 1280 x 1024 pixels, its windows found by their titles,
// what the screen shows read back from the X root window, and mouse clicks and keys sent to
// its windows. When REFINORA_PICTURES names a folder, a test keeps its README picture there.
#pragma once

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QImage>
#include <QRect>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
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

namespace test_support {

// A top-level window on the screen: its X window, title and place in the root window.
struct Screen_Window {
    std::uint32_t id = 0;
    std::string title;
    QRect place;
};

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
    std::optional<Screen_Window> Find_Window(const std::string& title, QSize at_least = {}) const {
        for (const Screen_Window& window : Windows())
            if (window.title == title && window.place.width() >= at_least.width() &&
                window.place.height() >= at_least.height())
                return window;
        return std::nullopt;
    }

    // What the screen shows now, 32-bit RGB.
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

// A built window program started in the current directory on its own X display, with HOME
// given and the display's variables set for the X platform; the program and the display are
// stopped when the object goes.
class Screen_Program {
public:
    Screen_Program(const std::string& program, const std::vector<std::string>& args, const std::filesystem::path& home,
                   std::map<std::string, std::optional<std::string>> environment = {}) {
        if (!display_.Running()) {
            problem_ = display_.Problem();
            return;
        }
        screen_ = std::make_unique<X_Screen>(display_.Name());
        if (!screen_->Connected()) {
            problem_ = "no connection to the display " + display_.Name();
            return;
        }
        environment.insert({{"HOME", home.string()},
                            {"DISPLAY", display_.Name()},
                            {"QT_QPA_PLATFORM", std::string("xcb")},
                            {"WAYLAND_DISPLAY", std::nullopt},
                            {"REFINORA_SCREENSHOT", std::nullopt}});
        program_ = std::make_unique<Running_Program>(program, args, Environment_With(environment));
        if (!program_->Started()) problem_ = "the program " + program + " did not start";
    }
    ~Screen_Program() { program_.reset(); }
    Screen_Program(const Screen_Program&) = delete;
    Screen_Program& operator=(const Screen_Program&) = delete;

    // Why the program is not on a screen (Xvfb missing, the program not started); empty when it is.
    const std::string& Problem() const { return problem_; }
    const X_Screen& Screen() const { return *screen_; }
    Running_Program& Program() { return *program_; }

    // The program's window of that title once it is shown; nothing when it did not come in the
    // time or the program ended first.
    std::optional<Screen_Window> Wait_For_Window(const std::string& title, std::chrono::seconds limit = std::chrono::seconds(60),
                                                 QSize at_least = {}) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end && program_ && program_->Running()) {
            if (std::optional<Screen_Window> window = screen_->Find_Window(title, at_least)) return window;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return screen_ ? screen_->Find_Window(title, at_least) : std::nullopt;
    }

    // What the screen shows once the program has finished drawing: two grabs a moment apart
    // that are alike.
    QImage Steady_Grab(std::chrono::seconds limit = std::chrono::seconds(30)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        QImage last = screen_->Grab();
        while (std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            QImage now = screen_->Grab();
            if (now == last) return now;
            last = std::move(now);
        }
        return last;
    }

    // What a person sees once the window of that title is shown and the program has finished
    // drawing: the screen, the window as it stands then (a window may still move or grow while
    // it is laid out), and the part of the screen it covers.
    struct Look {
        Screen_Window window;
        QImage screen, picture;
    };
    std::optional<Look> Look_At(const std::string& title, std::chrono::seconds limit = std::chrono::seconds(60),
                                QSize at_least = {}) {
        if (!Wait_For_Window(title, limit, at_least)) return std::nullopt;
        Look look;
        look.screen = Steady_Grab();
        const std::optional<Screen_Window> window = screen_->Find_Window(title, at_least);
        if (!window) return std::nullopt;
        look.window = *window;
        look.picture = look.screen.copy(window->place.intersected(look.screen.rect()));
        return look;
    }

private:
    Xvfb_Display display_;
    std::unique_ptr<X_Screen> screen_;
    std::unique_ptr<Running_Program> program_;
    std::string problem_;
};

// Keeps a README picture: when REFINORA_PICTURES names a folder, the picture is written there
// under its file name (through a temporary file and a rename, so a reader never sees half).
inline void Keep_Picture(const QImage& picture, const std::string& file_name) {
    const char* folder = std::getenv("REFINORA_PICTURES");
    if (folder == nullptr || *folder == '\0') return;
    const std::filesystem::path target = std::filesystem::path(folder) / file_name;
    const std::filesystem::path part = target.string() + ".part.png";
    ASSERT_TRUE(picture.save(QString::fromStdString(part.string()), "PNG")) << "cannot write " << part;
    std::filesystem::rename(part, target);
}

}  // namespace test_support
