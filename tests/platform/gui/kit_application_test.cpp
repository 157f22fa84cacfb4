// The application's end: windows, menus and timers go with it, and a new start works anew.
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_timers.hpp"
#include "platform/gui/kit_windows.hpp"

#include "gui_test_support.hpp"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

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
    Gui::End_Application();
}

}  // namespace
