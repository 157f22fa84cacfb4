// Support for the window kit's tests: a headless application shared by a test program, the
// messages and scripted answers the tests feed the kit, and the boxes it recorded.
#pragma once

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_messages.hpp"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace Gui_Test {

// Starts the application of the kit under the program name, on the offscreen platform unless
// the environment names another, so that the tests run on a machine without a display.
inline bool Start_Offscreen(const char* program_name)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "kit_test";
    static char* argv[] = {name, nullptr};
    return Gui::Start_Application(argc, argv, program_name);
}

// Starts the kit for a test: once per test program, and again after a test has ended the
// application (a whole run of a window program ends it as the program's main does).
inline void Start_Headless()
{
    if (!Gui::Application_Started())
        Start_Offscreen("kit_test");
}

// Starts the kit unless it runs: again after a whole run of a program has taken it down.
inline bool Start_Kit(const char* program_name)
{
    return Gui::Application_Started() || Start_Offscreen(program_name);
}

// Takes every message waiting, so that a test starts with an empty queue.
inline void Drain_Messages()
{
    while (Gui::Peek_Message().kind != Gui::Message_Kind::None)
        Gui::Get_Message();
}

// The command of a menu entry or a button bar, as the loop receives it.
inline Gui::Message Command_Message(int command)
{
    Gui::Message m;
    m.kind = Gui::Message_Kind::Command;
    m.value = command;
    return m;
}

// The request to close the root window.
inline Gui::Message Close_Message()
{
    Gui::Message m;
    m.kind = Gui::Message_Kind::Close_Request;
    return m;
}

// The answer of a file dialog: the file chosen.
inline Gui::Scripted_Answer File_Answer(const std::string& file)
{
    Gui::Scripted_Answer answer;
    answer.file = file;
    return answer;
}

// The answer of a dialog or a box: the fields typed, then the button pressed.
inline Gui::Scripted_Answer Button_Answer(int button, std::vector<std::pair<int, std::string>> fields = {})
{
    Gui::Scripted_Answer answer;
    answer.exit_button = button;
    answer.fields = std::move(fields);
    return answer;
}

// The texts of the boxes shown under the script so far, in order.
inline std::vector<std::string> Box_Texts()
{
    std::vector<std::string> texts;
    for (const auto& box : Gui::Recorded().boxes)
        texts.push_back(box.text);
    return texts;
}

// The texts of the boxes with that title shown under the script so far, in order.
inline std::vector<std::string> Box_Texts(const std::string& title)
{
    std::vector<std::string> texts;
    for (const auto& box : Gui::Recorded().boxes)
        if (box.title == title)
            texts.push_back(box.text);
    return texts;
}

}  // namespace Gui_Test
