// Fuzz target: densmap's map files, fed with a binary map and a MAP text file the viewer wrote
// and the fuzzer then damaged.
//
// Input: byte 1 chooses the reader (low bit 0: the binary map load of header, arrays, density
// and peaks; 1: the MAP text conversion, then the load of the binary map it wrote; bit 1 set:
// the fragment file reader on the rest as well); the rest is the file. A load that reports no
// error must leave arrays of exactly the grid's sizes and a grid of at least 1 per axis; a
// failed load must leave input_error set. The display grid of a loaded map must have a
// finite minimum and maximum when the map values are finite.
//
// With REFINORA_FUZZ_WRITE_SEEDS=<dir> in the environment, the target writes its seeds (a
// MAP text file and the binary map converted from it by the viewer's own writer) into <dir>
// and stops.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "library/messages/messages.hpp"
#include "platform/runtime/units.hpp"
#include "tests/fuzz/fuzz_support.hpp"
#include "viewers/densitymaps/data/atom_fragment.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"

namespace {

using namespace Densmap;

std::filesystem::path scratch_dir() {
    if (const char* dir = std::getenv("REFINORA_FUZZ_SCRATCH"); dir && *dir) return dir;
    return std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                      : std::filesystem::temp_directory_path();
}

std::string scratch(const char* what) {
    static const std::filesystem::path dir = scratch_dir();
    return (dir / ("refinora_fuzz_densmap_" + std::to_string(::getpid()) + "_" + what)).string();
}

void remove_scratch() {
    std::error_code ignored;
    for (const char* what : {"in.map", "in.bin", "in.bin.tmp", "in.enl"}) std::filesystem::remove(scratch(what), ignored);
}

void write_file(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

void reset() {
    Data_State& data = Data_Part();
    Settings_Part().Fourier_Input_Data = {};
    Settings_Part().Map_View_State = {};
    data.Section_View = {};
    data.Atom_Fragment = {};
    data.Loaded_Density_Map.density_min = data.Loaded_Density_Map.density_max = 0.0f;
    LTMD_Messages::Recorded_Boxes.clear();
}

void load_binary(const std::string& name) {
    Settings_State& settings = Settings_Part();
    const int unit = runtime::Free_Unit();
    runtime::Open_Options o;
    o.form = runtime::Form::Stream;
    if (unit < 1 || !runtime::Open(unit, name, o).ok()) return;
    Read_Map_Header(unit);
    if (!settings.Fourier_Input_Data.input_error) Allocate_Map_Arrays();
    if (!settings.Fourier_Input_Data.input_error) Read_Map_Density(unit);
    if (!settings.Fourier_Input_Data.input_error) Read_Map_Peaks(unit);
    runtime::Close(unit);
    if (settings.Fourier_Input_Data.input_error) return;
    const auto& g = settings.Fourier_Input_Data.grid;
    FUZZ_CHECK(g[0] >= 1 && g[1] >= 1 && g[2] >= 1, "a loaded map has a grid of at least 1");
    const auto& m = Data_Part().Loaded_Density_Map;
    FUZZ_CHECK(m.density.size() == std::size_t(g[0]) * std::size_t(g[1]) * std::size_t(g[2]), "density size");
    FUZZ_CHECK(m.display_grid.size() == std::size_t(g[0] + 1) * std::size_t(g[1] + 1) * std::size_t(g[2] + 1),
               "display grid size");
    bool finite = true;
    for (float v : m.density) finite = finite && std::isfinite(v);
    if (finite) FUZZ_CHECK(std::isfinite(m.density_min) && std::isfinite(m.density_max), "finite extremes");
}

std::string seed_map_text() {
    std::ostringstream s;
    s << "! seed\nSeed map\nCELL 6.0 7.0 8.0 90 95 90\nSPGR P 1 21/c 1\nATOM O1 O 0.1 0.2 0.3 0.5 1.0\n"
      << "GRID 3 2 2 0 2 0 1 0 1\nDENSITY_MAP\n";
    for (int i = 0; i < 12; ++i) s << float(i) * 0.5f - 1.0f << (i % 5 == 4 ? "\n" : " ");
    s << "\n";
    return s.str();
}

bool write_seeds() {
    const char* dir = std::getenv("REFINORA_FUZZ_WRITE_SEEDS");
    if (!dir || !*dir) return false;
    std::filesystem::create_directories(dir);
    const std::string text = seed_map_text();
    std::ofstream(std::filesystem::path(dir) / "map_text", std::ios::binary) << char(1) << text;
    const std::string map = scratch("in.map"), bin = scratch("in.bin");
    std::ofstream(map, std::ios::binary) << text;
    reset();
    Settings_Part().Fourier_Input_Data.ascii_map_file = map;
    Settings_Part().Fourier_Input_Data.bin_file = bin;
    Convert_Map_File();
    std::ifstream in(bin, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(std::filesystem::path(dir) / "binary_map", std::ios::binary) << char(0) << bytes;
    std::ofstream(std::filesystem::path(dir) / "fragment", std::ios::binary)
        << char(2) << "! fragment\n1 1 1 2\n1 1 1 1\n";
    remove_scratch();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool once = [] {
        LTMD_Messages::Headless_Screen_Unit = 0;
        // The scratch directory is built before the exit handler is registered, so that the
        // handler runs while it still exists.
        (void)scratch("in.bin");
        std::atexit(remove_scratch);
        if (write_seeds()) std::exit(0);
        return true;
    }();
    (void)once;
    if (size < 1) return 0;
    const std::uint8_t choice = data[0];
    ++data, --size;
    reset();
    if ((choice & 1) == 0) {
        const std::string bin = scratch("in.bin");
        write_file(bin, data, size);
        load_binary(bin);
    } else {
        const std::string map = scratch("in.map"), bin = scratch("in.bin");
        std::error_code ignored;
        std::filesystem::remove(bin, ignored);
        write_file(map, data, size);
        Settings_Part().Fourier_Input_Data.ascii_map_file = map;
        Settings_Part().Fourier_Input_Data.bin_file = bin;
        Convert_Map_File();
        const bool failed = Settings_Part().Fourier_Input_Data.input_error;
        FUZZ_CHECK(!failed || !std::filesystem::exists(bin), "a failed conversion writes no map");
        if (!failed) {
            FUZZ_CHECK(std::filesystem::exists(bin), "a conversion writes its map");
            reset();
            load_binary(bin);
            FUZZ_CHECK(!Settings_Part().Fourier_Input_Data.input_error, "a converted map loads");
        }
    }
    if (choice & 2) {
        // The same bytes as a fragment file over whatever the load left.
        const std::string enl = scratch("in.enl");
        write_file(enl, data, size);
        Settings_Part().Fourier_Input_Data.code_name = enl.substr(0, enl.size() - 4);
        Read_Fragment_File();
        const auto& f = Data_Part().Atom_Fragment;
        if (f.fragment_loaded) {
            FUZZ_CHECK(f.entries.size() == std::size_t(f.atom_count), "fragment entries");
            for (const auto& e : f.entries) {
                FUZZ_CHECK(e.link_count >= 0 && e.link_count <= Fragment_Links_Max, "link count");
                for (int l = 0; l < e.link_count; ++l)
                    FUZZ_CHECK(e.links[std::size_t(l)] >= 1 && e.links[std::size_t(l)] <= f.atom_count, "link target");
            }
        }
    }
    return 0;
}
