// The application's start and end: a window program without a display says so and ends before
// Qt is started; windows, menus and timers go with the application, and a new start works anew.
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_timers.hpp"
#include "platform/gui/kit_windows.hpp"

#include "gui_test_support.hpp"
#include "tests/support/files.hpp"
#include "tests/support/program_run.hpp"
#include "tests/support/test_environment.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// An X display name where no server listens.
std::string Unused_Display() {
    for (int number = 600; number < 700; ++number)
        if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) &&
            !fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            return ":" + std::to_string(number);
    return ":699";
}

// Every window program of the suite, started as a person starts it on a machine without a
// display (none named, or one named where no X server listens), writes one line saying what it
// needs and ends with status 1: not an abort from inside Qt, not a silent success.
TEST(Kit_Application, AWindowProgramWithoutADisplaySaysSoAndEndsWithStatusOne)
{
    test_support::Scratch_Directory dir("no_display", true);
    const char* const programs[] = {"curvello", "wrefx",     "tabex",     "scenexa",   "densmap",  "halbus",
                                    "extincto", "symtabler", "nexalogui", "hklmergew", "tesseron"};
    const std::optional<std::string> displays[] = {std::nullopt, Unused_Display()};
    for (const char* program : programs)
        for (const std::optional<std::string>& display : displays) {
            SCOPED_TRACE(std::string(program) + " with DISPLAY " + display.value_or("unset"));
            test_support::Running_Program run(std::string(REFINORA_APPS) + "/" + program, {},
                                              test_support::Environment_With({{"DISPLAY", display},
                                                                              {"WAYLAND_DISPLAY", std::nullopt},
                                                                              {"QT_QPA_PLATFORM", std::nullopt},
                                                                              {"HOME", dir.path().string()}}));
            ASSERT_TRUE(run.Started());
            EXPECT_EQ(run.Wait_For_End(std::chrono::seconds(30)), 1);
            EXPECT_EQ(test_support::Read_File("stderr.txt"),
                      std::string(program) + " needs a display: set DISPLAY, or run it under xvfb-run\n");
            EXPECT_EQ(test_support::Read_File("stdout.txt"), "");
        }
}

// A platform other than X11's, named in the environment or by Qt's own option, is Qt's to reach.
TEST(Kit_Application, ANamedPlatformOtherThanXIsLeftToQt)
{
    test_support::Kept_Environment kept({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
    char program[] = "tabex", option[] = "-platform", offscreen[] = "offscreen";
    char* with_option[] = {program, option, offscreen, nullptr};
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Gui::Require_Display("tabex", 3, with_option));
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    EXPECT_TRUE(Gui::Require_Display("tabex", 1, with_option));
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("DISPLAY", Unused_Display().c_str(), 1);
    EXPECT_FALSE(Gui::Require_Display("tabex", 1, with_option));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tabex needs a display: set DISPLAY, or run it under xvfb-run\n");
}

TEST(Kit_Application, EndingTakesEverythingDownAndANewStartWorksAnew)
{
    Gui_Test::Start_Headless();
    Gui::Install_Script({});
    Gui::Set_Menu({Gui::Menu_Sub("&File", {Gui::Menu_Check(101, "&Log", true)})});
    Gui::Set_Status_Parts({100});
    Gui::Set_Status_Text(0, "Ready");
    const int pane = Gui::Create_Text_Pane("Log");
    Gui::Append_Pane_Line(pane, "line");
    Gui::Start_Timer(1, 5);
    Gui::Show_Root_Window();

    Gui::End_Application();
    EXPECT_FALSE(Gui::Application_Started());
    // What belonged to the old windows answers as absent, without touching freed widgets.
    EXPECT_FALSE(Gui::Timer_Running(1));
    EXPECT_FALSE(Gui::Menu_Item_Exists(101));
    EXPECT_TRUE(Gui::Menu_States().empty());
    EXPECT_EQ(Gui::Status_Text(0), "");

    int argc = 1;
    char name[] = "again";
    char* argv[] = {name, nullptr};
    ASSERT_TRUE(Gui::Start_Application(argc, argv, "again"));
    Gui::Set_Menu({Gui::Menu_Sub("&File", {Gui::Menu_Check(101, "&Log", false)})});
    EXPECT_TRUE(Gui::Menu_Item_Exists(101));
    EXPECT_FALSE(Gui::Menu_Checked(101));
    Gui::Set_Status_Parts({100});
    Gui::Set_Status_Text(0, "Again");
    EXPECT_EQ(Gui::Status_Text(0), "Again");
    Gui::Remove_Script();
    Gui_Test::Drain_Messages();
    Gui::Start_Timer(1, 5);
    EXPECT_EQ(Gui::Get_Message().kind, Gui::Message_Kind::Timer);
    Gui::Stop_Timer(1);
    // The new root window's close button asks the program, as the first one's did, and the
    // window stays.
    Gui::Show_Root_Window();
    Gui_Test::Drain_Messages();
    QMainWindow* root = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w))
            root = main;
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->close());
    EXPECT_EQ(Gui::Peek_Message().kind, Gui::Message_Kind::Close_Request);
    Gui_Test::Drain_Messages();
    Gui::End_Application();
}

}  // namespace
