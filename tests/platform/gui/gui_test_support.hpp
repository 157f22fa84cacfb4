// Support for the window kit's tests: a headless application shared by a test program.
#pragma once

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_messages.hpp"

#include <cstdlib>

namespace Gui_Test {

// Starts the kit once per test program, on the offscreen platform unless the environment
// names another, so that the tests run on a machine without a display.
inline void Start_Headless()
{
    static bool started = [] {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr)
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "kit_test";
        static char* argv[] = {name, nullptr};
        return Gui::Start_Application(argc, argv, "kit_test");
    }();
    (void)started;
}

// Takes every message waiting, so that a test starts with an empty queue.
inline void Drain_Messages()
{
    while (Gui::Peek_Message().kind != Gui::Message_Kind::None)
        Gui::Get_Message();
}

}  // namespace Gui_Test
