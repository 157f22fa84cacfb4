// Fuzz target: the editor's reader of instrument resolution files (the resolution-file tool).
//
// Input bytes: the file's bytes, written to a scratch file that Read_Resolution_File_Pages opens;
// the first byte also chooses the resolution kind the tool asks for (-1 to 6).
//
// Checks: the reader returns whatever the bytes (no crash, hang, runaway allocation or undefined
// behaviour). A file that reads gives a title of at most 150 characters, at most 60 table points
// (as many as the table holds), at most two U, V, W lines, and job, geometry and profile items
// within their lists. What was read writes again (unless its job belongs to another family)
// and that text reads back to the same points and lines.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editor/resolution_file.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

const std::filesystem::path& Scratch_File() {
    static const std::filesystem::path file = [] {
        auto dir = std::filesystem::temp_directory_path() / ("refinora_fuzz_editor_irf_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir / "tool.irf";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz_support::As_Text(data, size);
    const int ireso = size > 0 ? int(data[0] % 8) - 1 : 0;
    std::ofstream(Scratch_File(), std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));

    std::string error;
    const auto pages = Editor::Read_Resolution_File_Pages(Scratch_File().string(), ireso, error);
    if (!pages) {
        FUZZ_CHECK(!error.empty(), "a refused file says why");
        return 0;
    }
    const Editor::Resolution_Tool_Pages& p = *pages;
    FUZZ_CHECK(p.Title.size() <= std::size_t(Editor::Irf_Line_Length), "title of 150 characters");
    FUZZ_CHECK(p.Points >= 0 && p.Points <= Editor::Irf_Max_Table_Points, "at most 60 table points");
    FUZZ_CHECK(int(p.Table.size()) == p.Points, "the table holds its points");
    FUZZ_CHECK(p.Uvw_Lines >= 0 && p.Uvw_Lines <= Editor::Irf_Max_Uvw_Lines, "at most two U, V, W lines");
    FUZZ_CHECK(p.Uvw == (p.Uvw_Lines > 0), "the U, V, W flag follows its lines");
    FUZZ_CHECK(p.Job >= 0 && p.Job <= 6, "job within its list");
    FUZZ_CHECK(p.Geometry >= 0 && p.Geometry <= 6, "geometry within its list");
    FUZZ_CHECK(p.Profile_Item >= 0 && p.Profile_Item <= 13, "profile item within its list");

    std::string write_error;
    const auto lines = Editor::Resolution_File_Lines(p, &write_error);
    if (!lines) {
        FUZZ_CHECK(write_error == "JOBT and IRESO are incompatibles!", "only a job of another family refuses");
        return 0;
    }
    const auto again = Editor::Parse_Resolution_File_Lines(*lines, ireso);
    FUZZ_CHECK(again.has_value(), "written lines read again");
    if (Editor::Irf_Page_Of_Kind(ireso) == 3) FUZZ_CHECK(again->Points == p.Points, "the table reads back whole");
    if (Editor::Irf_Page_Of_Kind(ireso) == 1) FUZZ_CHECK(again->Uvw_Lines == p.Uvw_Lines, "U, V, W lines read back");
    return 0;
}
