// The whole program under the scripted person: start-up in the argument's directory, the
// loop, the settings written at the end and the start directory restored. (Its own test
// program: the root window is closed for good at the end.)
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "tests/platform/gui/gui_test_support.hpp"
#include "viewers/reciprocal/ui/halbus_program.hpp"

namespace {

namespace fs = std::filesystem;

TEST(HalbusMain, RunsToExitAndRemembersTheDirectory) {
    Gui_Test::Start_Headless();
    const fs::path start = fs::current_path();
    const fs::path root = fs::temp_directory_path() / ("halbus_main_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data");
    setenv("HOME", root.c_str(), 1);

    Gui::Install_Script({Gui::Message{Gui::Message_Kind::Command, 0, 0, Halbus::Commands::View_A},
                         Gui::Message{Gui::Message_Kind::Command, 0, 0, Halbus::Commands::Exit}});
    std::string name = "halbus", argument = (root / "data" / "si.lmk").string();
    char* argv[] = {name.data(), argument.data(), nullptr};
    const auto state = std::make_unique<Halbus::Halbus_State>();
    EXPECT_EQ(Halbus::HALBUS_MAIN(2, argv, *state), 0);

    EXPECT_EQ(state->EXIT_REQUESTED, 1);
    EXPECT_EQ(state->FILE_CODE, "si.lmk");
    EXPECT_EQ(fs::current_path(), start);
    std::ifstream in(root / ".vpf" / "halb.set");
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "! Last Working Directory \n  LastDirectory = " + (root / "data").string() + "\n   \n");
    EXPECT_FLOAT_EQ(state->WAVELENGTH, 1.54056f);
    Gui::Remove_Script();
    fs::remove_all(root);
}

}  // namespace
