// Fuzz target: the toolbar's settings file tesseron.set.
//
// Input: the whole file, its lines taken into the settings as at the toolbar's start.
//
// Checks: the reading never stops the program; at most three tools, labels within 20 and
// programs within 512 characters, the behaviour within 10, every value trimmed; the file the
// writer leaves for these settings reads back to the same tools, editor, VESTA program,
// browser and console prefix.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.hpp"
#include "tools/tesseron/toolbar_settings.hpp"

namespace {

using namespace Tesseron;

void Check_Sizes(const Toolbar_Settings& s) {
    FUZZ_CHECK(s.tool_count >= 0 && s.tool_count <= Max_Tools, "tool count outside its table");
    FUZZ_CHECK(s.behaviour.size() <= Behaviour_Width, "behaviour longer than its field");
    for (const Toolbar_Tool& tool : s.tools) {
        FUZZ_CHECK(tool.label.size() <= Tool_Label_Width, "a tool's label longer than its field");
        FUZZ_CHECK(tool.program.size() <= Tool_Program_Width, "a tool's program longer than its field");
    }
    for (const std::string* text : {&s.editor, &s.vesta, &s.browser, &s.console_prefix})
        FUZZ_CHECK(text->size() <= Setting_Width, "a value longer than its field");
    for (const std::string* text : {&s.editor, &s.vesta, &s.browser, &s.console_prefix, &s.last_directory})
        FUZZ_CHECK(text->empty() || text->back() != ' ', "a value not trimmed");
}

// A value that stands on its written line as it was read.
bool Writable(const std::string& value) {
    return value.find('\n') == std::string::npos && (value.empty() || (value.front() != ' ' && value.front() != '\t'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> lines = fuzz_support::Split_Lines(fuzz_support::As_Text(data, size), 256);
    Toolbar_Settings first;
    Set_Starting_Settings(first, "LINU");
    Apply_Settings_Lines(lines, first, '/');
    Check_Sizes(first);

    Toolbar_Settings again;
    Set_Starting_Settings(again, "LINU");
    Apply_Settings_Lines(Settings_File_Lines(first), again, '/');
    Check_Sizes(again);
    FUZZ_CHECK(again.tool_count == first.tool_count, "the tools do not read back");
    if (Writable(first.editor)) FUZZ_CHECK(again.editor == first.editor, "the editor does not read back");
    if (Writable(first.vesta)) FUZZ_CHECK(again.vesta == first.vesta, "VESTA does not read back");
    // A blank browser or prefix reads back blank, as the user cleared it.
    if (Writable(first.browser)) FUZZ_CHECK(again.browser == first.browser, "the browser does not read back");
    if (Writable(first.console_prefix)) FUZZ_CHECK(again.console_prefix == first.console_prefix, "the prefix does not read back");
    return 0;
}
