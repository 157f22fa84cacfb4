// Windows and the screen under a private Xvfb display of 1280 x 1024 pixels: the root window
// is never larger than the screen's room nor placed beyond its edges, however large the program
// asks for it, before and after it is shown.
#include "platform/gui/kit_application.hpp"

#include "tests/support/system_leaks.hpp"
#include "tests/support/xvfb_display.hpp"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

QWidget* Root() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) != nullptr) return w;
    return nullptr;
}

TEST(Kit_Screen_Room, TheRootWindowStaysOnTheScreenWhateverSizeIsAsked) {
    test_support::Xvfb_Display display;
    if (!display.Running()) GTEST_SKIP() << display.Problem();
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    static int argc = 1;
    static char name[] = "kit_screen_test";
    static char* argv[] = {name, nullptr};
    ASSERT_TRUE(Gui::Start_Application(argc, argv, "kit_screen_test"));
    int width = 0, height = 0;
    Gui::Screen_Size(width, height);
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 1024);

    Gui::Set_Root_Size(2000, 1500);
    Gui::Show_Root_Window();
    QApplication::processEvents();
    QWidget* root = Root();
    ASSERT_NE(root, nullptr);
    const QRect free = QApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(free.contains(root->frameGeometry())) << root->width() << " x " << root->height();
    // Room is left for a desktop's title bar and borders.
    EXPECT_LE(root->height(), 1024 - 40);
    EXPECT_LE(root->width(), 1280 - 8);
    // Asked again once shown.
    Gui::Set_Root_Size(640, 480);
    QApplication::processEvents();
    EXPECT_EQ(root->size(), QSize(640, 480));
    Gui::Set_Root_Size(5000, 300);
    QApplication::processEvents();
    EXPECT_TRUE(free.contains(root->frameGeometry()));
    Gui::End_Application();
}

}  // namespace
