// Fuzz target: the plotter's reader of raw multidetector files.
//
// Input bytes: the first chooses the file's extension (its value modulo 3: ".q01", ".q01o",
// ".q04", so 50, 20 or 70 detectors) and, by its bit 2, whether the efficiencies are applied;
// the rest is the file, written to a scratch file that Read_Raw_Multidetector_File opens.
//
// Checks: the reader returns whatever the bytes (no crash, hang, runaway allocation or undefined
// behaviour). A file read without error raises the count by the detectors and gives every new
// profile one x, y and variance per point, no negative variance, a title of at most 180
// characters and the kind "RAW". A refused file leaves the count and gives a message of at most
// 200 characters.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "plotter/graphics/profile_store.hpp"
#include "plotter/io/pattern_files.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

std::filesystem::path Scratch_File(int choice) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("refinora_fuzz_plotter_raw_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    static const char* const names[] = {"run.q01", "run.q01o", "run.q04"};
    return dir / names[choice];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int choice = data[0] % 3;
    Plotter::Shared_State().Raw_Efficiency_Correction = (data[0] & 4) != 0;
    const std::string_view text = fuzz_support::As_Text(data + 1, size - 1);
    const std::filesystem::path file = Scratch_File(choice);
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));

    const int detectors = Plotter::Raw_Detector_Count(file.string());
    int count = 0;
    bool error = false;
    std::string message;
    Plotter::Read_Raw_Multidetector_File(file.string(), detectors, count, error, message);
    if (error) {
        FUZZ_CHECK(count == 0, "a refused file leaves the count");
        FUZZ_CHECK(!message.empty() && message.size() <= 200, "a refusal has its message");
        return 0;
    }
    FUZZ_CHECK(count == detectors, "one profile per detector");
    for (int d = 0; d < detectors; ++d) {
        const Plotter::Diffraction_Pattern& p = Plotter::Shared_State().Profile_Data[static_cast<std::size_t>(d)];
        const auto points = static_cast<std::size_t>(p.Point_Count);
        FUZZ_CHECK(p.Point_Count >= 0 && p.X.size() == points && p.Y.size() == points && p.Variance.size() == points,
                   "every point array has the point count");
        for (float v : p.Variance) FUZZ_CHECK(!(v < 0.0f), "no negative variance");
        FUZZ_CHECK(p.Title.size() <= 180, "title of 180 characters");
        FUZZ_CHECK(Plotter::Shared_State().Profile_Files[static_cast<std::size_t>(d)].Kind == "RAW", "kind RAW");
        Plotter::Clear_Profile_Data(Plotter::Shared_State().Profile_Data[static_cast<std::size_t>(d)]);
    }
    return 0;
}
