// Fuzz target: the VESTA line the bond-valence front-end reads from the suite's settings file.
//
// Input: the text of the settings file, written as tesseron.set in a folder of the process.
//
// Checks: the reading never stops the program; the path holds no more than a settings line
// holds, no line break and no leading or trailing blank.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_support.hpp"
#include "tools/nexalogui/job/input_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Enter_Own_Folder("nexalogui_settings_fuzz");
    fuzz_support::Write_File("tesseron.set", fuzz_support::As_Text(data, size));
    const std::string path = Nexalogui::Read_Vesta_Path("tesseron.set");
    FUZZ_CHECK(path.size() <= 600, "path longer than a settings line");  // lines are read to 600 characters
    FUZZ_CHECK(path.find('\n') == std::string::npos, "line break in the path");
    FUZZ_CHECK(path.empty() || (path.front() != ' ' && path.back() != ' '), "blank around the path");
    return 0;
}
