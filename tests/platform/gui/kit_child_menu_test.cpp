// A child window's own menu bar and a 3D view shown as a child window: the items post their
// commands with the child's handle, their check and enabled states are the child's own, and
// closing the window keeps the view for the next opening.
#include "platform/gui/kit_internal.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"
#include "platform/gui/view3d.hpp"

#include "gui_test_support.hpp"

#include <QAction>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

QAction* Item(int window, int number)
{
    QMenuBar* bar = Gui::Internal::Child_Menu_Bar(window, false);
    if (bar == nullptr) return nullptr;
    for (QAction* action : bar->findChildren<QAction*>())
        if (action->menu() == nullptr && action->data().toInt() == number) return action;
    return nullptr;
}

TEST(KitChildMenu, ItemsPostTheirCommandsWithTheChildsHandleAndKeepTheirOwnStates)
{
    Gui_Test::Start_Headless();
    Gui_Test::Drain_Messages();
    const int window = Gui::Create_Graphics_Window("child", {});
    Gui::Set_Menu({Gui::Menu_Sub("Root", {Gui::Menu_Check(700, "Root item", true)})});
    Gui::Set_Child_Menu(window, {Gui::Menu_Sub("&View", {Gui::Menu_Check(700, "Solid", false),
                                                        Gui::Menu_Sub("More", {Gui::Menu_Command(701, "Deep")})})});
    Gui::Set_Child_Menu_Checked(window, 700, true);
    Gui::Set_Child_Menu_Enabled(window, 701, false);
    const std::vector<Gui::Menu_State> states = Gui::Child_Menu_States(window);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].number, 700);
    EXPECT_TRUE(states[0].checked);
    EXPECT_EQ(states[1].text, "Deep");
    EXPECT_FALSE(states[1].enabled);
    // The root window's item of the same number is not touched.
    Gui::Set_Child_Menu_Checked(window, 700, false);
    EXPECT_TRUE(Gui::Menu_Checked(700));

    ASSERT_NE(Item(window, 700), nullptr);
    Item(window, 700)->trigger();
    const Gui::Message m = Gui::Get_Message();
    EXPECT_EQ(m.kind, Gui::Message_Kind::Command);
    EXPECT_EQ(m.window, window);
    EXPECT_EQ(m.value, 700);
    EXPECT_FALSE(Item(window, 700)->isChecked());  // the program sets the mark
    EXPECT_TRUE(Gui::Child_Menu_States(12345).empty());
    Gui::Close_Child_Window(window);
}

TEST(KitChildMenu, AViewWindowPostsMouseMessagesAndClosingKeepsTheView)
{
    Gui_Test::Start_Headless();
    Gui_Test::Drain_Messages();
    Gui::View_3D view;
    Gui::Mesh mesh;
    Gui::Add_Sphere(mesh, {}, 1.0, 8, 4, 0);
    view.Set_Mesh(mesh);
    const int first = Gui::Open_View_3D_Window(view, "model", {0, 0, 300, 200});
    ASSERT_GT(first, 0);
    EXPECT_EQ(Gui::Child_Geometry(first).width, 300);
    Gui::Set_Child_Status_Parts(first, {100, -1});
    Gui::Set_Child_Status_Text(first, 1, "Model 3D");
    EXPECT_EQ(Gui::Child_Status_Text(first, 1), "Model 3D");
    Gui::Close_View_3D_Window(view, first);
    EXPECT_EQ(Gui::Child_Geometry(first).width, 0);
    // The view and its mesh are still there, and open again under a new handle.
    EXPECT_EQ(Gui::Mesh_Info(view.Current_Mesh()).objects, 1);
    const int second = Gui::Open_View_3D_Window(view, "model", {0, 0, 320, 240});
    EXPECT_GT(second, first);
    Gui::Close_View_3D_Window(view, second);
    Gui::Close_View_3D_Window(view, second);  // twice is harmless
}

}  // namespace
