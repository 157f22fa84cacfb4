// The toolbar's main routine through the scripted person: the command line's file becomes the
// current code in its folder, a command starts its program there, the close box's question
// ends the run, and the settings file records the working directory at the end.
#include "toolbar_ui_test_support.hpp"

#include <algorithm>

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

// Two sessions: the first sets an editor at a path longer than 250 characters and clears the
// browser and the prefix, in a working folder of such a path; the second, without any edit,
// gets every value back (the folder entered, the editor whole, console programs started without
// a prefix) and leaves the file as the first wrote it.
TEST_F(ToolbarMain, WhatOneSessionWritesTheNextReadsBackAndRewritesUnchanged) {
    const fs::path folder = root_ / std::string(60, 'd') / std::string(60, 'e') / std::string(60, 'f') / std::string(40, 'g');
    fs::create_directories(folder);
    ASSERT_GT(folder.string().size(), 250u);
    Touch(folder / "lamo.rcf");
    const std::string editor = (folder / "editor").string();
    Stand_In(editor);
    const fs::path file = root_ / "home" / ".vpf" / "tesseron.set";
    char name[] = "tesseron";

    Script({Button_Answer(1, {{1014, editor}, {1015, ""}, {1045, ""}})}, {Command_Message(Command::Settings)});
    std::string argument = (folder / "lamo.rcf").string();
    char* first_argv[] = {name, argument.data(), nullptr};
    Toolbar_Record first;
    ASSERT_EQ(Toolbar_Main(2, first_argv, first), 0);
    const std::string written = test_support::Read_File(file);
    const std::vector<std::string> lines = test_support::Read_Lines(file);
    for (const std::string& line : {"  Editor = " + editor, std::string("  Browser = "), std::string("  Prefix = "),
                                    "  LastDirectory = " + folder.string()})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;

    fs::current_path(root_ / "work");
    Script({}, {Command_Message(Command::Editor), Command_Message(Command::Vernadin_Console)});
    char* second_argv[] = {name, nullptr};
    Toolbar_Record second;
    ASSERT_EQ(Toolbar_Main(1, second_argv, second), 0);
    EXPECT_EQ(second.State.working_dir, folder.string() + "/");
    EXPECT_EQ(second.Settings.editor, editor);
    EXPECT_EQ(second.Settings.browser, "");
    EXPECT_EQ(second.Settings.console_prefix, "");
    EXPECT_EQ(Launches(), (std::vector<Vector>{{editor}, {install_ + "vernadin"}}));
    ASSERT_EQ(Gui::Recorded().launch_folders.size(), 2u);
    EXPECT_EQ(Gui::Recorded().launch_folders[0], folder.string());
    EXPECT_EQ(Box_Texts("Error Message"), std::vector<std::string>{});
    EXPECT_EQ(test_support::Read_File(file), written);
}

}  // namespace
