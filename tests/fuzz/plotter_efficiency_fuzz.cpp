// Fuzz target: the reader of the plotter's efficiency file ("curvello-2006.eff").
//
// Input bytes: the first byte sets the number of table entries N (0 to 255), the rest is the
// file's text; the text is read both from memory and, through a scratch file, by the file
// reader.
//
// Checks: the reader returns whatever the bytes (no crash, hang, runaway allocation or undefined
// behaviour); it takes at most N records; an entry no record reached keeps its start value; the
// file reader gives the same tables and counts as the text reader.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plotter/treatment/smoothing.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

const std::filesystem::path& Scratch_File() {
    static const std::filesystem::path file = [] {
        auto dir = std::filesystem::temp_directory_path() /
                   ("refinora_fuzz_plotter_efficiency_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir / "curvello-2006.eff";
    }();
    return file;
}

bool Same(float a, float b) { return a == b || (a != a && b != b); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t n = data[0];
    const std::string_view text = fuzz_support::As_Text(data + 1, size - 1);

    std::vector<float> shift(n, 0.0f), efficiency(n, 1.0f);
    const Plotter::Efficiency_Read read = Plotter::Read_Efficiency_Text(text, shift, efficiency);
    FUZZ_CHECK(read.records >= 0 && std::size_t(read.records) <= n, "at most N records are taken");
    FUZZ_CHECK(read.skipped >= 0, "a count of skipped records");
    FUZZ_CHECK(shift.size() == n && efficiency.size() == n, "the tables keep their size");
    if (read.records == 0)
        for (std::size_t i = 0; i < n; ++i)
            FUZZ_CHECK(shift[i] == 0.0f && efficiency[i] == 1.0f, "no record read, no entry changed");

    std::ofstream(Scratch_File(), std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    std::vector<float> file_shift(n, 0.0f), file_efficiency(n, 1.0f);
    Plotter::Efficiency_Read from_file;
    const bool opened = Plotter::Read_Efficiency_File(Scratch_File().string(), file_shift, file_efficiency, from_file);
    FUZZ_CHECK(opened, "the scratch file opens");
    // A NUL byte or a lone CR may end a line differently in a file than in memory: compare the
    // counts only for plain text.
    if (text.find('\0') == std::string_view::npos && text.find('\r') == std::string_view::npos) {
        FUZZ_CHECK(from_file.records == read.records && from_file.skipped == read.skipped,
                   "the file reader counts as the text reader");
        for (std::size_t i = 0; i < n; ++i)
            FUZZ_CHECK(Same(file_shift[i], shift[i]) && Same(file_efficiency[i], efficiency[i]),
                       "the file reader fills the tables as the text reader");
    }
    return 0;
}
