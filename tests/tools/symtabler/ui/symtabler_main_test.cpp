// The program as it starts and ends: the kit started headless, the window opened, the scripted
// person's messages handled until the window is closed, the kit taken down. A program of its
// own, since the program ends the kit's application. (Without a display the program's main
// ends before this: tests/platform/gui/kit_application_test.cpp.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/gui/kit_messages.hpp"
#include "tools/symtabler/symtabler.hpp"
#include "tools/symtabler/ui/symtabler_window.hpp"

namespace {

TEST(Program, RunsUntilTheWindowIsClosed) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    Gui::Message metrics;
    metrics.kind = Gui::Message_Kind::Button;
    metrics.dialog = Symtabler::Main_Dialog;
    metrics.value = Symtabler::Control::Metrics_Button;
    Gui::Message close;
    close.kind = Gui::Message_Kind::Close_Request;
    Gui::Message go = metrics;
    go.value = Symtabler::Control::Go_Button;
    // Blank fields: "Metrics Data" and "Go!" do nothing; after the close request nothing more is
    // taken.
    Gui::Install_Script({metrics, go, close, go});
    static char name[] = "symtabler";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    EXPECT_EQ(Symtabler::Symtabler_Main(argc, argv, Symtabler::State()), 0);
    EXPECT_EQ(Gui::Recorded().dialogs_shown, std::vector<int>{Symtabler::Main_Dialog});
    EXPECT_TRUE(Gui::Recorded().boxes.empty());
    EXPECT_EQ(Symtabler::State().Current_Group.Multiplicity, 0);
    EXPECT_TRUE(Gui::Recorded().launches.empty());
}

}  // namespace
