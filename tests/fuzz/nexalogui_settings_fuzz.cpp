// Fuzz target: the VESTA line the bond-valence front-end reads from the suite's settings file.
//
// Input: the text of the settings file, written as tesseron.set in a folder of the process.
//
// Checks: the reading never stops the program; the path holds no more than a settings line
// holds, no line break and no leading or trailing blank.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.hpp"
#include "tools/nexalogui/job/input_file.hpp"

namespace {

void Enter_Own_Folder() {
    static bool done = false;
    if (done) return;
    done = true;
    std::filesystem::path base = std::filesystem::temp_directory_path();
    if (const char* dir = std::getenv("REFINORA_FUZZ_SCRATCH"); dir && *dir) base = dir;
    std::string pattern = (base / "nexalogui_settings_fuzz_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) std::abort();
    std::filesystem::current_path(buffer.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Enter_Own_Folder();
    std::ofstream("tesseron.set", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const std::string path = Nexalogui::Read_Vesta_Path("tesseron.set");
    FUZZ_CHECK(path.size() <= 150, "path longer than a settings line");
    FUZZ_CHECK(path.find('\n') == std::string::npos, "line break in the path");
    FUZZ_CHECK(path.empty() || (path.front() != ' ' && path.back() != ' '), "blank around the path");
    return 0;
}
