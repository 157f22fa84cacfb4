// Fuzz target: the editor's settings file tabex.set.
//
// Input: the whole file. It is written as $HOME/.vpf/tabex.set under the run's own folder and
// read as at the editor's start, then written back and read again.
//
// Checks: the reading never stops the program; at most ten tools; commands, menu texts and
// settings kept whole, within the 4096 characters of the longest line taken; what the writer
// leaves reads back to the same tool count and editor.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "editor/shell/editor_settings.hpp"
#include "editor/shell/editor_state.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

// The folder of the process is also its home, with the settings folder in it.
void Enter_Own_Folder() {
    if (!fuzz_support::Enter_Own_Folder("tabex_fuzz")) return;
    const std::filesystem::path home = std::filesystem::current_path();
    setenv("HOME", home.c_str(), 1);
    unsetenv("REFINORA");
    std::filesystem::create_directories(home / ".vpf");
}

void Check_Sizes(const Editor::Editor_Settings& s) {
    FUZZ_CHECK(s.Tool_Count >= 0 && s.Tool_Count <= Editor::Max_User_Tools, "tool count outside its table");
    // Values are kept whole; a line longer than 4096 characters is not taken.
    for (const std::string* text : {&s.Editor, &s.Refinora, &s.Browser, &s.LastDirectory})
        FUZZ_CHECK(text->size() <= 4096, "a setting longer than the longest line taken");
    for (int k = 0; k < s.Tool_Count; ++k) {
        FUZZ_CHECK(s.Tools[std::size_t(k)].Command_Line.size() <= 4096, "a tool's command longer than its line");
        FUZZ_CHECK(s.Tools[std::size_t(k)].Menu_Text.size() <= 4096, "a tool's menu text longer than its line");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Enter_Own_Folder();
    const std::string file = std::string(std::getenv("HOME")) + "/.vpf/tabex.set";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Editor::Read_Editor_Settings();
    Check_Sizes(Editor::Shell_Part().Settings);
    const Editor::Editor_Settings first = Editor::Shell_Part().Settings;
    if (!Editor::Write_Editor_Settings_File()) return 0;
    Editor::Read_Editor_Settings();
    Check_Sizes(Editor::Shell_Part().Settings);
    const Editor::Editor_Settings& again = Editor::Shell_Part().Settings;
    FUZZ_CHECK(again.Tool_Count == first.Tool_Count, "the tools do not read back");
    // Values with line breaks or leading blanks cannot stand on their line as they were; the
    // rest reads back as written.
    if (first.Editor.find_first_of("\r\n") == std::string::npos) FUZZ_CHECK(again.Editor == first.Editor, "Editor does not read back");
    return 0;
}
