// The toolbar's main routine through the scripted person: the command line's file becomes the
// current code in its folder, a command starts its program there, the close box's question
// ends the run, and the settings file records the working directory at the end.
#include "toolbar_ui_test_support.hpp"

#include "platform/gui/kit_menus.hpp"
#include "tools/tesseron/ui/toolbar_numbers.hpp"

namespace {

using namespace Tesseron_Test;
using namespace Tesseron;

class ToolbarMain : public Toolbar_Ui {};

TEST_F(ToolbarMain, ARunFromTheCommandLineToTheQuestionAtTheEnd) {
    fs::create_directories(root_ / "job");
    Touch(root_ / "job" / "lamo.rcf");
    Touch(root_ / "job" / "lamo.hkm");
    // The settings name a last directory: the command line's folder wins.
    fs::create_directories(root_ / "home" / ".vpf");
    Touch(root_ / "home" / ".vpf" / "tesseron.set", "  LastDirectory = " + work_ + "\nr_scn\n");
    Script({}, {Command_Message(Command::Hklmerge), Command_Message(Command::Tabex)});
    std::string file = (root_ / "job" / "lamo.rcf").string();
    char name[] = "tesseron";
    char* argv[] = {name, file.data(), nullptr};
    Toolbar_Record record;
    EXPECT_EQ(Toolbar_Main(2, argv, record), 0);

    EXPECT_EQ(record.State.working_dir, (root_ / "job").string() + "/");
    EXPECT_EQ(record.State.code_file, "lamo");
    EXPECT_EQ(record.State.file_type, "rcf");
    EXPECT_TRUE(record.Settings.run_scenexa);
    EXPECT_EQ(Launches(), (std::vector<Vector>{{"hklmergew", "lamo.hkm"}, {"tabex", "lamo.rcf"}}));
    EXPECT_EQ(Gui::Recorded().launch_folders[1], (root_ / "job").string());
    ASSERT_EQ(Gui::Recorded().boxes.size(), 1u);
    EXPECT_EQ(Gui::Recorded().boxes[0].title, "Exit");
    EXPECT_EQ(Gui::Status_Text(3), "lamo");
    EXPECT_EQ(Gui::Status_Text(5), "rcf");
    const std::vector<std::string> lines = test_support::Read_Lines(root_ / "home" / ".vpf" / "tesseron.set");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "  LastDirectory = " + (root_ / "job").string());
    EXPECT_EQ(lines[1], "r_scn         !Run Scenexa after Refinora");
}

}  // namespace
