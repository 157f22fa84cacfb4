// Fuzz target: densmap's settings file densmap.set and its remembered-directory files.
//
// Input: a first byte that chooses the file (even: densmap.set, odd: one half tesseron.set and
// one half .densmap_dir), then its text. The files are written under the run's own folder as
// $HOME/.vpf/densmap.set, $HOME/.vpf/tesseron.set and $HOME/.densmap_dir and read as at the
// viewer's start.
//
// Checks: the reading never stops the program; user colours stay bytes; what the writer leaves
// of the settings reads back to the same values (numbers within the reals' exact integers, a
// browser text without line breaks); the remembered directory, when one is taken, is the
// current one.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_support.hpp"
#include "viewers/densitymaps/settings/settings_file.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Densmap;

fs::path Home() {
    static const fs::path home = [] {
        std::string pattern = (fs::temp_directory_path() / "densmap_fuzz_XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) std::abort();
        setenv("HOME", buffer.data(), 1);
        unsetenv("REFINORA");
        fs::create_directories(fs::path(buffer.data()) / ".vpf");
        return fs::path(buffer.data());
    }();
    return home;
}

void Put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool Exact(int value) { return value > -16777216 && value < 16777216; }

void Check_Colours() {
    for (const Rgb_Triplet& c : Settings_Part().Densmap_Settings.user_level_colours)
        FUZZ_CHECK(c.red >= 0 && c.red < 256 && c.green >= 0 && c.green < 256 && c.blue >= 0 && c.blue < 256,
                   "a user colour component outside 0 to 255");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path home = Home();
    fs::current_path(home);
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    Settings_Part().Densmap_Settings = {};
    Settings_Part().Map_View_State.background_colour = Settings_Part().Map_View_State.foreground_colour = 0;

    if (data[0] % 2 == 1) {
        fs::remove(home / ".vpf" / "tesseron.set");
        fs::remove(home / ".densmap_dir");
        const std::size_t half = text.size() / 2;
        if (data[0] % 4 == 1) Put(home / ".vpf" / "tesseron.set", text.substr(0, half));
        Put(home / ".densmap_dir", text.substr(half));
        Settings_Part().Fourier_Input_Data.working_directory.clear();
        Last_Directory("read");
        if (!Settings_Part().Fourier_Input_Data.working_directory.empty())
            FUZZ_CHECK(fs::equivalent(fs::current_path(), Settings_Part().Fourier_Input_Data.working_directory),
                       "the remembered directory is not the current one");
        fs::current_path(home);
        return 0;
    }

    Put(home / ".vpf" / "densmap.set", text);
    Read_Settings_File("REFINORA");
    Check_Colours();
    const auto first = Settings_Part().Densmap_Settings;
    const int background = Settings_Part().Map_View_State.background_colour, foreground = Settings_Part().Map_View_State.foreground_colour;
    Write_Settings_File("REFINORA");
    Settings_Part().Densmap_Settings = {};
    Read_Settings_File("REFINORA");
    Check_Colours();
    const auto& again = Settings_Part().Densmap_Settings;
    if (Exact(background) && Exact(foreground)) {
        FUZZ_CHECK(Settings_Part().Map_View_State.background_colour == background, "the background does not read back");
        FUZZ_CHECK(Settings_Part().Map_View_State.foreground_colour == foreground, "the foreground does not read back");
    }
    if (!Exact(first.level_colour_set)) return 0;
    FUZZ_CHECK(again.level_colour_set == first.level_colour_set, "the colour set does not read back");
    for (int i = 0; i < Level_Count_Max; ++i) {
        const Level_Style& a = first.level_styles[i];
        const Level_Style& b = again.level_styles[i];
        if (Exact(a.line_type) && Exact(a.line_width))
            FUZZ_CHECK(a.line_type == b.line_type && a.line_width == b.line_width, "a level style does not read back");
        if (first.level_colour_set == 3)
            FUZZ_CHECK(first.user_level_colours[i].red == again.user_level_colours[i].red &&
                           first.user_level_colours[i].green == again.user_level_colours[i].green &&
                           first.user_level_colours[i].blue == again.user_level_colours[i].blue,
                       "a user colour does not read back");
    }
    if (first.browser.find_first_of("\r\n") == std::string::npos)
        FUZZ_CHECK(again.browser == first.browser, "the browser does not read back");
    return 0;
}
