// The whole editor program headless: started without a control file, driven by the scripted
// source through About to Exit, and started again to end on the close request the kit sends
// once the script is spent. Each run returns 0 and leaves tabex.set in $HOME/.vpf.
#include "editor/editor_program.hpp"
#include "editor/editor_record.hpp"

#include "editor/shell/main_window.hpp"
#include "platform/gui/kit_messages.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int Run_Editor() {
    std::string name = "tabex";
    char* argv[] = {name.data(), nullptr};
    Editor::Editor_State state;
    return Editor::Editor_Main(1, argv, state);
}

TEST(EditorProgram, RunsToExitAndToTheCloseRequestWritingItsSettings) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const fs::path kept_folder = fs::current_path();
    const fs::path root = fs::temp_directory_path() / ("tabex_program_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "work");
    setenv("HOME", root.c_str(), 1);
    fs::current_path(root / "work");

    Gui::Message about, exit;
    about.kind = exit.kind = Gui::Message_Kind::Command;
    about.value = Editor::Command::About;
    exit.value = Editor::Command::Exit;
    Gui::Install_Script({about, exit});
    EXPECT_EQ(Run_Editor(), 0);
    const std::vector<int>& shown = Gui::Recorded().dialogs_shown;
    EXPECT_NE(std::find(shown.begin(), shown.end(), Editor::Main_Dialog), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), Editor::About_Dialog), shown.end());
    const std::vector<std::string> settings = Lines(root / ".vpf" / "tabex.set");
    EXPECT_NE(std::find(settings.begin(), settings.end(), "  Refinora = refx"), settings.end());
    EXPECT_NE(std::find(settings.begin(), settings.end(), "  LastDirectory = " + (root / "work").string()), settings.end());

    // The second run reads what the first wrote and ends when the script is spent.
    fs::remove(root / ".vpf" / "tabex.set");
    std::ofstream(root / ".vpf" / "tabex.set") << "  Editor = gedit\n";
    Gui::Install_Script({});
    EXPECT_EQ(Run_Editor(), 0);
    const std::vector<std::string> again = Lines(root / ".vpf" / "tabex.set");
    EXPECT_NE(std::find(again.begin(), again.end(), "  Editor = gedit"), again.end());
    Gui::Remove_Script();

    fs::current_path(kept_folder);
    fs::remove_all(root);
}

}  // namespace
