// Menus, tool bar and status bar: items by number, states as the program sets them, a choice
// by the user posting its command and leaving the check mark to the program.
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_internal.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"

#include "gui_test_support.hpp"

#include <QApplication>
#include <QAction>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Drives the menus, tool bars and status bar through the Gui calls and checks them by the states
// those calls report and by the Qt actions behind them. SetUp builds a menu and a tool bar that
// share items by number, so a text or state set by number holds for both places. A choice is made
// with QAction::trigger and comes back from the message queue as a Command. Layout changes put
// messages into the same queue, so tests drain it before they trigger an item and read the result.
class Kit_Menus : public ::testing::Test {
protected:
    void SetUp() override
    {
        Gui_Test::Start_Headless();
        Gui::Install_Script({});
        // Numbers 101 and 201 stand both here and on the tool bar below, while 401 is on the tool
        // bar alone. Item 201 starts checked, and 202 starts unchecked and disabled, so the tests
        // can see each state change in either direction.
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
    // The order is that of the menu, submenus included where they stand, then the tool-bar items
    // no menu has: 211 comes before 301, and 401 is last. 101 is listed once, with the menu's text
    // "&Open" and not the button's "Open". Separators and submenu titles have no row.
    const Row expected[] = {
        {101, "&Open", false, true}, {102, "E&xit", false, true}, {201, "&Plot", true, true},
        {202, "&Ticks", false, false}, {211, "Zoom &out", false, true}, {301, "&Run", false, true},
        {401, "Stop", false, true},
    };
    const std::vector<Gui::Menu_State> states = Gui::Menu_States();
    // A different count stops the test here, because the loop runs to the size of states and uses
    // the same index for expected.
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
    // The menu bar's first layout resizes the root's client area: that message goes first.
    Gui_Test::Drain_Messages();
    plot->trigger();
    Gui::Internal::Find_Action(401)->trigger();
    const Gui::Message first = Gui::Get_Message();
    EXPECT_EQ(first.kind, Gui::Message_Kind::Command);
    EXPECT_EQ(first.value, 201);
    EXPECT_EQ(first.window, 0);
    EXPECT_EQ(Gui::Get_Message().value, 401);
    // Item 201 starts checked, so a mark flipped by the trigger would read false here. The mark
    // changes when the program calls Set_Menu_Checked.
    EXPECT_TRUE(Gui::Menu_Checked(201));

    // A disabled item cannot be chosen.
    Gui::Set_Menu_Enabled(301, false);
    // QAction::trigger does nothing on a disabled action, so no Command is posted and the queue,
    // emptied by the two reads above, stays empty.
    Gui::Internal::Find_Action(301)->trigger();
    EXPECT_EQ(Gui::Peek_Message().kind, Gui::Message_Kind::None);
}

TEST_F(Kit_Menus, ANewMenuReplacesTheOldOneButKeepsTheToolBarsItems)
{
    Gui::Set_Menu({Gui::Menu_Sub("&Edit", {Gui::Menu_Command(501, "&Copy")})});
    EXPECT_TRUE(Gui::Menu_Item_Exists(501));
    EXPECT_FALSE(Gui::Menu_Item_Exists(102));
    EXPECT_TRUE(Gui::Menu_Item_Exists(101));  // still on the tool bar
    // One top-level entry is left: "&Edit" has taken the place of "&File", "&View" and "&Run" and
    // was not added after them.
    EXPECT_EQ(Gui::Internal::Root().menuBar()->actions().size(), 1);
}

TEST_F(Kit_Menus, StatusBarPartsHoldTheirTexts)
{
    // Three widths make parts 0 to 2. Writing to 3 or -1 is ignored, and reading a part that does
    // not exist gives the same empty text as a part never written.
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

TEST_F(Kit_Menus, AnItemsTextIsChangedInPlace)
{
    Gui::Set_Menu_Text(101, "&1 pbso4.prf");
    EXPECT_EQ(Gui::Menu_Text(101), "&1 pbso4.prf");
    EXPECT_EQ(Gui::Internal::Find_Action(101)->text(), QString("&1 pbso4.prf"));
    // The tool-bar button of the same number shows the same text; the state stays as it was.
    Gui::Set_Menu_Text(201, "Pl&ot all");
    EXPECT_EQ(Gui::Menu_Text(201), "Pl&ot all");
    EXPECT_TRUE(Gui::Menu_Checked(201));
    bool listed = false;
    // The states are read anew, to show that the list gives the changed text and not the one from
    // the menu's table.
    for (const Gui::Menu_State& state : Gui::Menu_States())
        listed = listed || (state.number == 101 && state.text == "&1 pbso4.prf");
    EXPECT_TRUE(listed);
    Gui::Set_Menu_Text(9999, "lost");
    EXPECT_EQ(Gui::Menu_Text(9999), "");
    EXPECT_FALSE(Gui::Menu_Item_Exists(9999));
}

// The texts of the buttons the root window's visible tool bars show, bar by bar from the top.
std::vector<std::vector<std::string>> Visible_Bars()
{
    // Each entry pairs a bar's top edge with its texts, because findChildren does not return the
    // bars by their place on the screen. Sorting the pairs puts the edges in order, and the edges
    // are then dropped. The layout must be up to date, so callers run processEvents first.
    std::vector<std::pair<int, std::vector<std::string>>> bars;
    QMainWindow& root = Gui::Internal::Root();
    for (QToolBar* bar : root.findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        // isVisibleTo asks whether the bar would show if the root did, so hidden bars are skipped
        // whether or not the root itself is on the screen.
        if (!bar->isVisibleTo(&root))
            continue;
        std::vector<std::string> texts;
        for (const QAction* action : bar->actions())
            if (!action->isSeparator())
                texts.push_back(action->text().toStdString());
        bars.push_back({bar->geometry().top(), texts});
    }
    std::sort(bars.begin(), bars.end());
    std::vector<std::vector<std::string>> texts;
    for (auto& bar : bars)
        texts.push_back(bar.second);
    return texts;
}

TEST_F(Kit_Menus, NumberedToolBarsAreShownOneOrTwoAtATime)
{
    using Bars = std::vector<std::vector<std::string>>;
    // Number 0 makes a separator, which Visible_Bars leaves out. Numbers known from the menu keep
    // the menu's text, so the cases below expect "&Open", "E&xit" and "&Plot"; 501 and 502 are in
    // no menu here and show their own.
    Gui::Register_Tool_Bar(30101, {{101, "Open", "", ""}, {0, "", "", ""}, {102, "Exit", "", ""}});
    Gui::Register_Tool_Bar(30102, {{201, "Plot", "", ""}});
    Gui::Register_Tool_Bar(30104, {{501, "Zoom", "", ""}, {502, "Pan", "", ""}});
    struct Case {
        int first, second;
        bool known;
        std::vector<int> shown;
        Bars bars;
    };
    // A 0 asks for no bar and does not count as unknown. 30199 is not registered, so the call
    // returns false: alone it leaves no bar shown, and beside 30104 it is reported as 0 while
    // 30104 still appears.
    const Case cases[] = {
        {30101, 0, true, {30101, 0}, {{"&Open", "E&xit"}}},
        {30102, 30104, true, {30102, 30104}, {{"&Plot"}, {"Zoom", "Pan"}}},
        {30101, 30102, true, {30101, 30102}, {{"&Open", "E&xit"}, {"&Plot"}}},
        {30199, 0, false, {0, 0}, {}},
        {30104, 30199, false, {30104, 0}, {{"Zoom", "Pan"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.second));
        EXPECT_EQ(Gui::Show_Tool_Bars(c.first, c.second), c.known);
        QApplication::processEvents();
        EXPECT_EQ(Gui::Shown_Tool_Bars(), c.shown);
        EXPECT_EQ(Visible_Bars(), c.bars);
    }
    // A button of a shown bar posts its number and shares its menu item's state.
    Gui::Show_Tool_Bars(30101, 30102);
    Gui::Set_Menu_Enabled(102, false);
    const auto states = Gui::Menu_States();
    const auto exit = std::find_if(states.begin(), states.end(), [](const Gui::Menu_State& s) { return s.number == 102; });
    ASSERT_NE(exit, states.end());
    EXPECT_FALSE(exit->enabled);
    QApplication::processEvents();
    Gui_Test::Drain_Messages();  // the client area's new size under two bars
    Gui::Internal::Find_Action(201)->trigger();
    const Gui::Message pressed = Gui::Get_Message();
    EXPECT_EQ(pressed.kind, Gui::Message_Kind::Command);
    EXPECT_EQ(pressed.value, 201);
    // Registering a shown bar again shows its new buttons; the plain tool bar takes over again.
    Gui::Register_Tool_Bar(30102, {{202, "Ticks", "", ""}, {203, "Grid", "", ""}});
    QApplication::processEvents();
    // The new buttons take the place of "&Plot" without another Show_Tool_Bars. 202 shows the
    // menu's "&Ticks", while 203 is in no menu and shows "Grid".
    EXPECT_EQ(Visible_Bars(), (Bars{{"&Open", "E&xit"}, {"&Ticks", "Grid"}}));
    Gui::Set_Tool_Bar({{401, "Stop", "", ""}});
    QApplication::processEvents();
    // The plain bar has no number, so both places read 0 while it is in use.
    EXPECT_EQ(Gui::Shown_Tool_Bars(), (std::vector<int>{0, 0}));
    EXPECT_EQ(Visible_Bars(), (Bars{{"Stop"}}));
}

}  // namespace
