// Fuzz target: the window build's dimension file (refinora.dim), read at start-up for the share
// of the screen the main window takes.
//
// Input bytes: the file's bytes, written to a scratch file that Read_Window_Fraction opens.
// Checks: the reader returns whatever the bytes (no crash, hang or undefined behaviour), and
// a file with no "shorten" line gives the default 0.7.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "refinement/window/main_window.hpp"
#include "tests/fuzz/fuzz_support.hpp"

namespace {

const std::filesystem::path& Scratch_File() {
    static const std::filesystem::path file = [] {
        auto dir = std::filesystem::temp_directory_path() / ("refinora_fuzz_window_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return dir / "refinora.dim";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz_support::As_Text(data, size);
    std::ofstream(Scratch_File(), std::ios::binary | std::ios::trunc)
        .write(text.data(), static_cast<std::streamsize>(text.size()));
    const float fraction = Refinement_Window::Read_Window_Fraction(Scratch_File().string());
    if (text.find("shorten") == std::string_view::npos) FUZZ_CHECK(fraction == 0.7f, "no shorten line keeps 0.7");
    return 0;
}
