// Fuzz target: the toolbar's look into a control file before a refinement (whether it names
// its data itself).
//
// Input: the whole control file, written to the run's own folder.
//
// Checks: the look never stops the program, and it answers "no data file needed" only for a
// file that holds "NPATT" or "!Job".
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.hpp"
#include "tools/tesseron/current_file.hpp"

namespace {

void Enter_Own_Folder() {
    static bool done = false;
    if (done) return;
    done = true;
    std::string pattern = (std::filesystem::temp_directory_path() / "tesseron_fuzz_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) std::abort();
    std::filesystem::current_path(buffer.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Enter_Own_Folder();
    std::ofstream("job.rcf", std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    const std::string_view text = fuzz_support::As_Text(data, size);
    if (Tesseron::Control_File_Needs_No_Data("job.rcf"))
        FUZZ_CHECK(text.find("NPATT") != std::string_view::npos || text.find("!Job") != std::string_view::npos,
                   "no data file needed for a file that says nothing of it");
    return 0;
}
