// The X calls of x_screen.hpp, kept in their own file: Xlib's macros (None, Bool, Status...)
// would clash with the names of the kit and of Qt.
#include "tests/support/x_screen.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace test_support {

namespace {

// Reads and drives an X display through short-lived connections, each owned by a unique_ptr whose
// deleter closes it on whichever path the call returns. A display that does not open gives false
// or an empty result. The connections kept by Hold_Display are the exception: they outlive their
// call, so the server still has a client while the other functions open and close theirs.
struct Display_Closer {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using Connection = std::unique_ptr<Display, Display_Closer>;

// XOpenDisplay gives null for a display it cannot reach, and unique_ptr runs no deleter on null,
// so XCloseDisplay is not called then.
Connection Open(const std::string& name) { return Connection(XOpenDisplay(name.c_str())); }

std::string Title_Of(Display* display, Window window) {
    XTextProperty property{};
    // A window without a title gives an empty string and so still appears in Shown_Windows.
    if (XGetWMName(display, window, &property) == 0 || property.value == nullptr) return {};
    std::string title(reinterpret_cast<const char*>(property.value), property.nitems);
    XFree(property.value);
    return title;
}

}  // namespace

bool Hold_Display(const std::string& name, double seconds) {
    static std::vector<Connection> held;  // closed as the test program ends
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(seconds * 1000));
    for (;;) {
        if (Connection display = Open(name)) {
            held.push_back(std::move(display));
            return true;
        }
        // Checked after an attempt, so 0 seconds still gives one try.
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

Screen_Pixels Grab_Screen(const std::string& name) {
    Screen_Pixels shot;
    const Connection display = Open(name);
    if (!display) return shot;
    const Window root = DefaultRootWindow(display.get());
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display.get(), root, &attributes) == 0) return shot;
    XImage* image = XGetImage(display.get(), root, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                              AllPlanes, ZPixmap);
    if (image == nullptr) return shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.pixels.resize(std::size_t(shot.width) * std::size_t(shot.height));
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const auto red = std::uint32_t((p & image->red_mask) >> 16), green = std::uint32_t((p & image->green_mask) >> 8),
                       blue = std::uint32_t(p & image->blue_mask);
            // Red 0x12, green 0x34 and blue 0x56 give 0xff123456. With a width of 1280, pixel x =
            // 5, y = 2 goes to index 2 * 1280 + 5 = 2565.
            shot.pixels[std::size_t(y) * std::size_t(shot.width) + std::size_t(x)] =
                0xff000000u | (red << 16) | (green << 8) | blue;
        }
    XDestroyImage(image);
    return shot;
}

std::vector<Screen_Window> Shown_Windows(const std::string& name) {
    std::vector<Screen_Window> shown;
    const Connection display = Open(name);
    if (!display) return shown;
    Window root = DefaultRootWindow(display.get()), parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // The server lists children from the bottom of the stack to the top, and the result keeps that
    // order.
    if (XQueryTree(display.get(), root, &root, &parent, &children, &count) == 0) return shown;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display.get(), children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        int x = 0, y = 0;
        Window child = 0;
        // The attributes give a position relative to the parent and outside the border;
        // translating the window's own 0, 0 gives its inside corner on the root.
        XTranslateCoordinates(display.get(), children[i], root, 0, 0, &x, &y, &child);
        shown.push_back({Title_Of(display.get(), children[i]), x, y, attributes.width, attributes.height});
    }
    if (children != nullptr) XFree(children);
    return shown;
}

bool Click_On_Screen(const std::string& name, int x, int y, int button) {
    const Connection display = Open(name);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display.get(), &event, &error, &major, &minor)) return false;
    XTestFakeMotionEvent(display.get(), -1, x, y, CurrentTime);
    // Waits until the server has handled the motion, so the press comes at the new position.
    XSync(display.get(), False);
    XTestFakeButtonEvent(display.get(), unsigned(button), True, CurrentTime);
    XTestFakeButtonEvent(display.get(), unsigned(button), False, CurrentTime);
    XSync(display.get(), False);
    return true;
}

}  // namespace test_support
