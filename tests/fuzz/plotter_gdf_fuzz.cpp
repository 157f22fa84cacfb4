// Fuzz target: the generic graphics data file (.gdf) reader of the plotter's generic mode.
//
// Input bytes: the file's bytes, written to a scratch file that Read_Gdf_File opens.
//
// Checks: the reader returns whatever the bytes (no crash, hang, runaway allocation or undefined
// behaviour). The status is 0 or 1; after 1 no curve is left to draw; after 0 between 1 and 40
// curves, each point count within the rows of the point tables and 0 beyond the curves; the
// tables hold rows x curves values; lines, names and the plot type within their widths.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/messages/messages.hpp"
#include "plotter/generic/generic_data.hpp"
#include "plotter/generic/generic_files.hpp"
#include "plotter/generic/generic_part.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

const std::filesystem::path& Scratch_File() {
    static const std::filesystem::path file = [] {
        auto dir = std::filesystem::temp_directory_path() / ("refinora_fuzz_plotter_gdf_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir / "data.gdf";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz_support::As_Text(data, size);
    std::ofstream(Scratch_File(), std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
    LTMD_Messages::Headless_Screen_Unit = 0;
    LTMD_Messages::Recorded_Boxes.clear();

    using namespace Plotter;
    // The reader keeps what an earlier read left in the data (the plot type, names, flags); each
    // input starts from a new record so that it alone decides the result.
    Generic_Part().Generic_Graphics_Data = Generic_Graphics_Record{};
    int status = -1;
    Read_Gdf_File(Scratch_File().string(), status);
    const Generic_Graphics_Record& g = Generic_Part().Generic_Graphics_Data;
    FUZZ_CHECK(status == 0 || status == 1, "the status is 0 or 1");
    FUZZ_CHECK((status == 1) == (LTMD_Messages::Recorded_Boxes.size() == 1), "one error box exactly for a failure");
    FUZZ_CHECK(g.Generic_Line_Count == static_cast<int>(g.Generic_File_Lines.size()), "the line count is the lines'");
    for (const std::string& line : g.Generic_File_Lines)
        FUZZ_CHECK(line.size() <= static_cast<std::size_t>(Generic_Line_Width), "lines of 132 characters");
    FUZZ_CHECK(g.Generic_Plot_Type.size() <= static_cast<std::size_t>(Generic_Plot_Type_Width), "plot type of 5");
    for (const std::string* t : {&g.Generic_Title, &g.Generic_X_Legend, &g.Generic_Y_Legend})
        FUZZ_CHECK(t->size() <= static_cast<std::size_t>(Generic_Text_Width), "texts of 132 characters");
    for (const std::string& name : g.Generic_Curve_Name)
        FUZZ_CHECK(name.size() <= static_cast<std::size_t>(Generic_Curve_Name_Width), "names of 40 characters");
    if (status == 1) {
        FUZZ_CHECK(g.Generic_Curve_Count == 0, "nothing to draw after a failed read");
        return 0;
    }
    const int n = g.Generic_Curve_Count;
    FUZZ_CHECK(n >= 1 && n <= Generic_Max_Curves, "1 to 40 curves");
    for (const Generic_Table* t : {&g.Generic_X, &g.Generic_Y, &g.Generic_Error}) {
        FUZZ_CHECK(t->curves == n && t->points >= 1, "tables of (rows, curves)");
        FUZZ_CHECK(t->values.size() == static_cast<std::size_t>(t->points) * static_cast<std::size_t>(n), "tables hold rows x curves");
        FUZZ_CHECK(t->points <= g.Generic_Line_Count, "no more rows than lines");
    }
    for (int k = 1; k <= Generic_Max_Curves; ++k) {
        const int p = g.Generic_Point_Count[static_cast<std::size_t>(k - 1)];
        if (k <= n) FUZZ_CHECK(p >= 0 && p <= g.Generic_X.points, "point counts within the rows");
        else FUZZ_CHECK(p == 0, "no points beyond the curves");
        if (g.Generic_Scatter[static_cast<std::size_t>(k - 1)])
            FUZZ_CHECK(g.Generic_Markers[static_cast<std::size_t>(k - 1)], "a scatter curve has markers");
    }
    return 0;
}
