// While it lives, the library's message boxes are the headless ones (recorded in
// LTMD_Messages::Recorded_Boxes), whatever window boxes an earlier test of the same program put
// in their place: those would wait on the screen for a person's answer. The routines before come
// back at its end.
#pragma once

#include "library/messages/messages.hpp"

#include <utility>

namespace test_support {

class Headless_Message_Boxes {
public:
    Headless_Message_Boxes()
        : saved_(std::exchange(LTMD_Messages::Window_Flavour, LTMD_Messages::Window_Message_Routines{})) {}
    ~Headless_Message_Boxes() { LTMD_Messages::Window_Flavour = std::move(saved_); }
    Headless_Message_Boxes(const Headless_Message_Boxes&) = delete;
    Headless_Message_Boxes& operator=(const Headless_Message_Boxes&) = delete;

private:
    LTMD_Messages::Window_Message_Routines saved_;
};

}  // namespace test_support
