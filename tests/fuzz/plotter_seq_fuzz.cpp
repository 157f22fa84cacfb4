// Fuzz target: the sequential-refinement summary (.seq) reader of the plotter's generic mode.
//
// Input bytes: the first byte chooses the curves (its bits 0 to 6 tick quantities 1 to 7 as y curves
// and, with bit 7, leave no x quantity); the rest is the file's bytes, written to a scratch
// file that Read_Seq_File opens. The curve-choice dialog cannot be shown without a window
// kit, so the read ends there as cancelled; the curves are then taken with the chosen ticks.
//
// Checks: no crash, hang, runaway allocation or undefined behaviour. The status is 1 (the
// dialog was not answered); a file refused leaves no table; a table read has at least 5
// quantities, as many names and choices, at least one block within the file's lines and a value
// and error per block and quantity; the curves taken are at most 40 and their tables sized by
// blocks x curves.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "library/messages/messages.hpp"
#include "plotter/generic/generic_data.hpp"
#include "plotter/generic/generic_files.hpp"
#include "plotter/generic/generic_part.hpp"
#include "plotter/generic/seq_reader_internal.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

const std::filesystem::path& Scratch_File() {
    static const std::filesystem::path file = [] {
        auto dir = std::filesystem::temp_directory_path() / ("refinora_fuzz_plotter_seq_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir / "run.seq";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t choice = data[0];
    const std::string_view text = fuzz_support::As_Text(data + 1, size - 1);
    std::ofstream(Scratch_File(), std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
    LTMD_Messages::Headless_Screen_Unit = 0;
    LTMD_Messages::Recorded_Boxes.clear();

    using namespace Plotter;
    Free_Seq_Tables();
    Generic_Part().Generic_Graphics_Data = Generic_Graphics_Record{};
    int status = -1;
    Read_Seq_File(Scratch_File().string(), true, status);
    FUZZ_CHECK(status == 1, "no dialog answered: status 1");
    Seq_Tables_Record& t = Generic_Part().Seq_Tables;
    Generic_Graphics_Record& g = Generic_Part().Generic_Graphics_Data;
    FUZZ_CHECK(g.Generic_Line_Count == static_cast<int>(g.Generic_File_Lines.size()), "the line count is the lines'");
    if (t.Seq_Curve_Count == 0) {
        FUZZ_CHECK(t.Seq_Block_Count == 0 && t.Seq_Values.empty() && t.Seq_Curve_Names.empty(), "a refused file leaves no table");
        return 0;
    }
    const std::size_t n = static_cast<std::size_t>(t.Seq_Curve_Count);
    FUZZ_CHECK(n >= 5, "at least the five fixed quantities");
    FUZZ_CHECK(t.Seq_Curve_Names.size() == n, "a name per quantity");
    for (const std::vector<int>* s : {&t.Seq_Select_X, &t.Seq_Select_Y, &t.Seq_Select_Error_Bars, &t.Seq_Select_Markers, &t.Seq_Select_Key})
        FUZZ_CHECK(s->size() == n, "a choice per quantity");
    FUZZ_CHECK(t.Seq_Block_Count >= 1 && t.Seq_Blocks.size() == static_cast<std::size_t>(t.Seq_Block_Count), "blocks kept");
    for (const auto& b : t.Seq_Blocks) FUZZ_CHECK(b[0] >= 1 && b[0] <= b[1] && b[1] <= g.Generic_Line_Count, "blocks within the file");
    FUZZ_CHECK(t.Seq_Values.size() == n * t.Seq_Blocks.size() && t.Seq_Errors.size() == t.Seq_Values.size(), "a value per block and quantity");

    // The curves taken with the ticks of the first byte, as the dialog would store them.
    int curves = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const int tick = k < 7 ? (choice >> k) & 1 : 0;
        t.Seq_Select_Y[k] = t.Seq_Select_Key[k] = t.Seq_Select_Markers[k] = tick;
        curves += tick;
    }
    g.Generic_Curve_Count = curves;
    g.Generic_Point_Count.fill(t.Seq_Block_Count);
    const int x = (choice & 0x80) ? 0 : 1 + choice % 5;
    Seq_Reader::Extract_Curves(x);
    FUZZ_CHECK(g.Generic_Curve_Count <= Generic_Max_Curves, "at most 40 curves");
    for (const Generic_Table* table : {&g.Generic_X, &g.Generic_Y, &g.Generic_Error})
        FUZZ_CHECK(table->points == t.Seq_Block_Count && table->curves == curves &&
                       table->values.size() == static_cast<std::size_t>(t.Seq_Block_Count) * static_cast<std::size_t>(curves),
                   "curve tables of blocks x curves");
    return 0;
}
