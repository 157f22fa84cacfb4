// Menus, tool bar and status bar: items by number, states as the program sets them, a choice
// by the user posting its command and leaving the check mark to the program.
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_internal.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"

#include "gui_test_support.hpp"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

class Kit_Menus : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gui_Test::Start_Headless();
        Gui::Install_Script({});
        Gui::Set_Menu({
            Gui::Menu_Sub("&File", {Gui::Menu_Command(101, "&Open", "Ctrl+O"), Gui::Menu_Separator(),
                                    Gui::Menu_Command(102, "E&xit")}),
            Gui::Menu_Sub("&View", {Gui::Menu_Check(201, "&Plot", true), Gui::Menu_Check(202, "&Ticks", false, "", false),
                                    Gui::Menu_Sub("More", {Gui::Menu_Command(211, "Zoom &out")})}),
            Gui::Menu_Command(301, "&Run"),
        });
        Gui::Set_Tool_Bar({{101, "Open", "Open a file", ""}, {0, "", "", ""}, {201, "Plot", "", ""},
                           {401, "Stop", "", ""}});
        Gui::Show_Root_Window();
    }
    void TearDown() override
    {
        Gui_Test::Drain_Messages();
        Gui::Remove_Script();
    }
};

TEST_F(Kit_Menus, StatesAreRecordedAsTheTableAndTheProgramSetThem)
{
    struct Row {
        int number;
        const char* text;
        bool checked, enabled;
    };
    const Row expected[] = {
        {101, "&Open", false, true}, {102, "E&xit", false, true}, {201, "&Plot", true, true},
        {202, "&Ticks", false, false}, {211, "Zoom &out", false, true}, {301, "&Run", false, true},
        {401, "Stop", false, true},
    };
    const std::vector<Gui::Menu_State> states = Gui::Menu_States();
    ASSERT_EQ(states.size(), std::size(expected));
    for (size_t i = 0; i < states.size(); ++i) {
        EXPECT_EQ(states[i].number, expected[i].number);
        EXPECT_EQ(states[i].text, expected[i].text);
        EXPECT_EQ(states[i].checked, expected[i].checked) << expected[i].number;
        EXPECT_EQ(states[i].enabled, expected[i].enabled) << expected[i].number;
    }
    EXPECT_EQ(Gui::Internal::Find_Action(101)->shortcut().toString(), "Ctrl+O");

    Gui::Set_Menu_Checked(201, false);
    Gui::Set_Menu_Checked(202, true);
    Gui::Set_Menu_Enabled(202, true);
    Gui::Set_Menu_Enabled(101, false);
    EXPECT_FALSE(Gui::Menu_Checked(201));
    EXPECT_TRUE(Gui::Menu_Checked(202));
    EXPECT_TRUE(Gui::Menu_Enabled(202));
    EXPECT_FALSE(Gui::Menu_Enabled(101));
    // The tool-bar button of 101 is the same item: disabled with it.
    EXPECT_FALSE(Gui::Internal::Find_Action(101)->isEnabled());
    // Unknown numbers are ignored.
    Gui::Set_Menu_Checked(999, true);
    EXPECT_FALSE(Gui::Menu_Checked(999));
    EXPECT_FALSE(Gui::Menu_Item_Exists(999));
}

TEST_F(Kit_Menus, AChoicePostsItsCommandAndLeavesTheCheckMarkToTheProgram)
{
    QAction* plot = Gui::Internal::Find_Action(201);
    ASSERT_NE(plot, nullptr);
    plot->trigger();
    Gui::Internal::Find_Action(401)->trigger();
    const Gui::Message first = Gui::Get_Message();
    EXPECT_EQ(first.kind, Gui::Message_Kind::Command);
    EXPECT_EQ(first.value, 201);
    EXPECT_EQ(first.window, 0);
    EXPECT_EQ(Gui::Get_Message().value, 401);
    EXPECT_TRUE(Gui::Menu_Checked(201));

    // A disabled item cannot be chosen.
    Gui::Set_Menu_Enabled(301, false);
    Gui::Internal::Find_Action(301)->trigger();
    EXPECT_EQ(Gui::Peek_Message().kind, Gui::Message_Kind::None);
}

TEST_F(Kit_Menus, ANewMenuReplacesTheOldOneButKeepsTheToolBarsItems)
{
    Gui::Set_Menu({Gui::Menu_Sub("&Edit", {Gui::Menu_Command(501, "&Copy")})});
    EXPECT_TRUE(Gui::Menu_Item_Exists(501));
    EXPECT_FALSE(Gui::Menu_Item_Exists(102));
    EXPECT_TRUE(Gui::Menu_Item_Exists(101));  // still on the tool bar
    EXPECT_EQ(Gui::Internal::Root().menuBar()->actions().size(), 1);
}

TEST_F(Kit_Menus, StatusBarPartsHoldTheirTexts)
{
    Gui::Set_Status_Parts({120, 80, -1});
    Gui::Set_Status_Text(0, "Ready");
    Gui::Set_Status_Text(2, "Cycle 3");
    Gui::Set_Status_Text(3, "ignored");
    Gui::Set_Status_Text(-1, "ignored");
    EXPECT_EQ(Gui::Status_Text(0), "Ready");
    EXPECT_EQ(Gui::Status_Text(1), "");
    EXPECT_EQ(Gui::Status_Text(2), "Cycle 3");
    EXPECT_EQ(Gui::Status_Text(3), "");
    // New parts start empty.
    Gui::Set_Status_Parts({200});
    EXPECT_EQ(Gui::Status_Text(0), "");
    EXPECT_EQ(Gui::Status_Text(1), "");
}

}  // namespace
