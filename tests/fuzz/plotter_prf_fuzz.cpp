// Fuzz target: the plotter's profile-file reader (the current layout, the older fixed layout,
// the integrated-intensity list and the pair-distribution file) and its recent-files list reader.
//
// Input bytes: the file's bytes, written to a scratch file that Read_Prf_File opens; the same
// bytes are read as a recent-files list.
//
// Checks: the readers return whatever the bytes (no crash, hang, runaway allocation or undefined
// behaviour). A file read without error gives records whose counts and arrays agree: points
// at least 1 (0 only for an empty integrated-intensity list) and every point array of that
// length, per-reflection arrays of the reflection count, each phase number within the phases,
// the vector array sized by the largest vector count, at most 100 excluded regions, labels of
// at most 60 characters, the message untouched.
// A refused file gives a message of at most the width asked for. The list keeps five entries
// of at most 200 characters.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "plotter/io/prf_reader.hpp"
#include "plotter/io/recent_files.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

const std::filesystem::path& Scratch_File() {
    static const std::filesystem::path file = [] {
        auto dir = std::filesystem::temp_directory_path() / ("refinora_fuzz_plotter_prf_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir / "job.prf";
    }();
    return file;
}

void Check_Records(const Plotter::Diffraction_Pattern& p, const Plotter::Profile_File_Record& f) {
    const auto points = static_cast<std::size_t>(p.Point_Count);
    // Only an integrated-intensity list without lines is read with no point.
    FUZZ_CHECK(p.Point_Count >= 1 || (p.Point_Count == 0 && f.Phase_Count == 1), "a file read without error has points");
    FUZZ_CHECK(p.X.size() == points && p.Y.size() == points && p.Y_Calc.size() == points &&
                   (p.Background_Allocated ? p.Background.size() : p.Variance.size()) == points,
               "every point array has the point count");
    FUZZ_CHECK(f.Phase_Count >= 0 && f.Phase_Count <= Plotter::Prf_Max_Phases, "phases within the table");
    FUZZ_CHECK(f.Vector_Counts.size() == static_cast<std::size_t>(f.Phase_Count), "one vector count per phase");
    const int largest = f.Vector_Counts.empty() ? 0 : *std::max_element(f.Vector_Counts.begin(), f.Vector_Counts.end());
    FUZZ_CHECK(f.Vectors.size() == static_cast<std::size_t>(3) * largest * f.Phase_Count, "vector array sized by the counts");
    const auto reflections = static_cast<std::size_t>(f.Reflection_Count);
    FUZZ_CHECK(f.Reflection_Count >= 0, "reflection count not negative");
    FUZZ_CHECK(f.Reflection_Codes.size() == reflections && f.Reflection_Vector.size() == reflections &&
                   f.Reflection_Phase.size() == reflections && f.Reflection_Position.size() == reflections &&
                   f.Reflection_Label.size() == reflections,
               "every reflection array has the reflection count");
    for (std::size_t r = 0; r < reflections; ++r) {
        FUZZ_CHECK(f.Reflection_Phase[r] >= 1 && f.Reflection_Phase[r] <= f.Phase_Count, "phase within the phases");
        FUZZ_CHECK(f.Reflection_Label[r].size() <= static_cast<std::size_t>(Plotter::Prf_Label_Width), "label width");
    }
    FUZZ_CHECK(f.Excluded_Count >= 0 && f.Excluded_Count <= Plotter::Prf_Max_Excluded_Regions, "excluded regions bounded");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz_support::As_Text(data, size);
    std::ofstream(Scratch_File(), std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));

    Plotter::Diffraction_Pattern pattern;
    Plotter::Profile_File_Record record;
    bool error = false;
    std::string message = "unchanged";
    constexpr int width = 120;
    Plotter::Read_Prf_File(Scratch_File().string(), pattern, record, error, message, width);
    if (error) {
        FUZZ_CHECK(message.size() <= static_cast<std::size_t>(width) && message != "unchanged", "a refusal has its message");
    } else {
        FUZZ_CHECK(message == "unchanged", "a file read leaves the message alone");
        Check_Records(pattern, record);
    }

    std::array<std::string, 5> entries{"-", "-", "-", "-", "-"};
    std::istringstream list{std::string(text)};
    Plotter::Parse_Recent_Files_List(list, entries);
    for (const std::string& entry : entries) FUZZ_CHECK(entry.size() <= 200, "list entries of 200 characters");
    return 0;
}
