// Fuzz target: the toolbar's look into a control file before a refinement (whether it names
// its data itself).
//
// Input: the whole control file, written to the run's own folder.
//
// Checks: the look never stops the program, and it answers "no data file needed" only for a
// file that holds "NPATT" or "!Job".
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/fuzz_support.hpp"
#include "tools/tesseron/current_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_support::Enter_Own_Folder("tesseron_fuzz");
    const std::string_view text = fuzz_support::As_Text(data, size);
    fuzz_support::Write_File("job.rcf", text);
    if (Tesseron::Control_File_Needs_No_Data("job.rcf"))
        FUZZ_CHECK(text.find("NPATT") != std::string_view::npos || text.find("!Job") != std::string_view::npos,
                   "no data file needed for a file that says nothing of it");
    return 0;
}
