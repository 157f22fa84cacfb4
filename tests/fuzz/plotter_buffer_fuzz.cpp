// Fuzz target: the plotter's buffer-file list reader and the control-file head a refinement
// run reads.
//
// Input bytes: a buffer file's bytes, read as a list in a folder and without one; the same bytes
// written to a scratch file read as the head of a control file.
//
// Checks: the readers return whatever the bytes (no crash, hang or runaway allocation). The list
// keeps at most the entries asked for; a listed path holds at most its 256-character line (after
// the folder for a name alone), file names and directories at most 250 characters, and no
// file name has leading blanks; a title has at most 50 characters. A control-file head that
// cannot be read says why.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "plotter/io/buffer_files.hpp"
#include "plotter/io/refinement_runs.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

const std::filesystem::path& Scratch_File() {
    static const std::filesystem::path file = [] {
        auto dir = std::filesystem::temp_directory_path() / ("refinora_fuzz_plotter_buffer_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir / "job.rcf";
    }();
    return file;
}

void Check_List(const Plotter::Buffer_List& list, std::size_t folder_width, std::size_t max_entries) {
    FUZZ_CHECK(list.Entries.size() <= max_entries, "no more entries than asked for");
    if (list.Title) FUZZ_CHECK(list.Title->size() <= 50, "a title of 50 characters");
    for (const Plotter::Buffer_Entry& e : list.Entries) {
        FUZZ_CHECK(e.Path.size() <= Plotter::Buffer_Line_Width + folder_width + 1, "a path of one line");
        FUZZ_CHECK(e.File_Name.size() <= 250 && e.Directory.size() <= 250, "names of 250 characters");
        FUZZ_CHECK(e.File_Name.empty() || e.File_Name.front() != ' ', "no leading blank in a file name");
        FUZZ_CHECK(e.Path.find('\n') == std::string::npos, "a path holds no line end");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz_support::As_Text(data, size);
    const std::string folder = "/data/my runs";
    for (const std::string& f : {folder, std::string()}) {
        std::istringstream input{std::string(text)};
        Check_List(Plotter::Read_Buffer_List(input, f, 40), f.size(), 40);
    }

    std::ofstream(Scratch_File(), std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
    const Plotter::Control_File_Head head = Plotter::Read_Control_File_Head(Scratch_File().string());
    if (!head.readable) FUZZ_CHECK(!head.problem.empty(), "an unreadable head says why");
    return 0;
}
