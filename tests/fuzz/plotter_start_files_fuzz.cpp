// Fuzz target: the plotter's three start files (tesseron.set, curvello.dir, refinora.dir).
//
// Input: the whole file, given to each of the three readers and to the line splitter they share.
//
// Checks: no reader crashes, hangs or allocates without bound whatever the bytes; the splitter
// keeps within its line width and count and leaves no line feed in a line; each folder stays
// within the width of the line it comes from (132 for tesseron.set, 512 for curvello.dir), a
// folder that was not found is blank, and the control file of refinora.dir is at most its
// folder line and its name line together.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "plotter/config/configuration.hpp"
#include "plotter/config/setting_lines.hpp"
#include "tests/fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using namespace Plotter;

    const auto lines = Split_Setting_Lines(text, 40, 7);
    FUZZ_CHECK(lines.size() <= 7, "more lines than asked for");
    for (const auto& line : lines) {
        FUZZ_CHECK(line.size() <= 40, "a line beyond its width");
        FUZZ_CHECK(line.find('\n') == std::string::npos, "a line feed inside a line");
    }

    const Last_Folder_Read tesseron = Tesseron_Last_Folder(text);
    FUZZ_CHECK(tesseron.folder.size() <= 132, "tesseron.set folder beyond its line");
    FUZZ_CHECK(tesseron.found || tesseron.folder.empty(), "tesseron.set folder without its key");
    FUZZ_CHECK(tesseron.folder.find('\n') == std::string::npos, "tesseron.set folder holds a line feed");

    const Last_Folder_Read curvello = Curvello_Dir_Folder(text);
    FUZZ_CHECK(curvello.folder.size() <= 512, "curvello.dir folder beyond its line");
    FUZZ_CHECK(curvello.found || curvello.folder.empty(), "curvello.dir folder without a line");
    FUZZ_CHECK(curvello.folder.find('\n') == std::string::npos, "curvello.dir folder holds a line feed");

    const std::string control = Refinora_Dir_Control_File(text);
    FUZZ_CHECK(control.size() <= 512 + 132, "refinora.dir control file beyond its two lines");
    FUZZ_CHECK(control.find('\n') == std::string::npos, "refinora.dir control file holds a line feed");
    return 0;
}
