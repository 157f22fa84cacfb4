// What an X server shows and what a person does on it, for the on-screen tests: the screen's
// pixels, the top-level windows with their names and places, and clicks of the pointer. Each
// call opens its own connection to the display (":N") and closes it again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test_support {

// Waits up to the time given until the display takes connections (a new server's socket may
// exist before it listens), then keeps one connection open until the test program ends: an X
// server resets when its last client leaves and refuses connections meanwhile, which would
// turn away a program started at that moment. False when it took none.
bool Hold_Display(const std::string& display, double seconds);

// Pixels 0xffRRGGBB, rows from the top; empty when the display cannot be read.
struct Screen_Pixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};
Screen_Pixels Grab_Screen(const std::string& display);

// A shown top-level window: its title and its place on the screen (its frame's inside).
struct Screen_Window {
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;
};
std::vector<Screen_Window> Shown_Windows(const std::string& display);

// Moves the pointer to the screen position and presses and releases the button there (1 left,
// 3 right), as the X server's test extension does for a person; false when it cannot.
bool Click_On_Screen(const std::string& display, int x, int y, int button = 1);

}  // namespace test_support
