// The binary map file (.bin), the MAP text file converted into one, and the text export of the
// current layer.
#include "viewers/densitymaps/data/map_files.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <new>
#include <string_view>

#include "library/crystal/atom_lists_binary.hpp"
#include "library/crystal/unit_cell_record.hpp"
#include "library/formats/structure_file_entry.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maps/density_map.hpp"
#include "library/messages/messages.hpp"
#include "library/symmetry/space_group_binary.hpp"
#include "platform/runtime/binary.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "viewers/densitymaps/data/map_sampling.hpp"
#include "viewers/densitymaps/data/data_state.hpp"
#include "viewers/densitymaps/settings/densmap_state.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"

namespace Densmap {

namespace {

// With an empty message no box appears and only the flag is set, so the load still stops. Because
// it returns void, the void functions below can report and leave in one statement, return
// Fail(...).
void Fail(std::string_view message) {
    if (!message.empty()) LTMD_Messages::Show_Error_Box(message);
    Settings_Part().Fourier_Input_Data.input_error = true;
}

using LTMD_Text_Utilities::Trim_Right_Blanks_And_Nul;
using LTMD_Text_Utilities::Trim_Left_Blanks_And_Tabs;

// The number of grid points nx ny nz in 64 bits, or 0 when a count is below 1 or the map would
// exceed Max_Map_Points.
std::uint64_t Checked_Point_Count(const std::array<int, 3>& grid) {
    for (int n : grid)
        if (n < 1 || n > Max_Map_Count) return 0;
    // Each count is at most 4096 (2^12) here, so the product is at most 2^36 and cannot overflow
    // 64 bits. A grid of 512 x 512 x 512 is exactly 2^27 points and passes; 1024 x 512 x 512 is
    // 2^28 and gives 0.
    const std::uint64_t points = std::uint64_t(grid[0]) * std::uint64_t(grid[1]) * std::uint64_t(grid[2]);
    return points > Max_Map_Points ? 0 : points;
}

// The bytes of the file on the unit from its start, or -1 when the size cannot be known.
long long File_Bytes(int unit) {
    const auto name = runtime::Connected_Name(unit);
    // A unit without a connected name gives -1, like a failed size query. The callers then leave
    // out their size test instead of refusing the map.
    if (!name) return -1;
    std::error_code error;
    const auto size = std::filesystem::file_size(*name, error);
    return error ? -1 : static_cast<long long>(size);
}

constexpr const char* Files_Message = "Error reading the binary file...(Files...)";
constexpr const char* Variables_Message = "Error reading the binary file...(Variables...)";
constexpr const char* Grid_Message = "Error reading the binary file...(Grid size of FFT...)";
constexpr const char* Ascii_Open_Message = "Opening the Ascii File";
constexpr const char* Map_Data_Message = "Error reading the Ascii File in MAP format (data)";
constexpr const char* Map_Grid_Message = "Opening the Ascii File in MAP format (Grid Dimensions)";

// Reads free-format reals (blanks, commas and tabs between them) from the text into values,
// starting at filled; returns false on a word that is not a number.
bool Read_Free_Reals(std::string_view text, std::vector<float>& values, std::size_t& filled) {
    std::size_t at = 0;
    // The scan also ends once values is full, so words after the last wanted number are not even
    // checked. A blank line returns true and leaves filled as it was, which lets the caller simply
    // go on to the next line.
    while (at < text.size() && filled < values.size()) {
        const char c = text[at];
        if (c == ' ' || c == ',' || c == '\t' || c == '\r') {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != ',' && text[end] != '\t' && text[end] != '\r')
            ++end;
        const char* first = text.data() + at;
        // std::from_chars accepts a leading minus but no leading plus, so the plus is stepped over
        // here.
        if (*first == '+') ++first;
        float value = 0.0f;
        const auto [ptr, ec] = std::from_chars(first, text.data() + end, value);
        // The whole word must be used up: "1.5abc" stops at the "a" and is refused. from_chars
        // also understands "inf" and "nan", which the finite test turns away before they can spoil
        // the statistics.
        if (ec != std::errc() || ptr != text.data() + end || !std::isfinite(value)) return false;
        values[filled++] = value;
        at = end;
    }
    return true;
}

// The nine integers of the GRID line; false unless all nine are whole numbers.
bool Read_Grid_Integers(std::string_view text, std::array<int, 9>& numbers) {
    std::size_t at = 0;
    int count = 0;
    while (count < 9) {
        while (at < text.size() && (text[at] == ' ' || text[at] == ',' || text[at] == '\t' || text[at] == '\r')) ++at;
        // Fewer than nine words fail here, with numbers partly filled, so the caller must not use
        // the array after false. Text after the ninth number is ignored.
        if (at >= text.size()) return false;
        std::size_t end = at;
        while (end < text.size() && text[end] != ' ' && text[end] != ',' && text[end] != '\t' && text[end] != '\r')
            ++end;
        const char* first = text.data() + at;
        if (*first == '+') ++first;
        const auto [ptr, ec] = std::from_chars(first, text.data() + end, numbers[std::size_t(count)]);
        // "12.0" stops at the point and is refused, since a count must be written as a whole
        // number.
        if (ec != std::errc() || ptr != text.data() + end) return false;
        ++count;
        at = end;
    }
    return true;
}

// The result is a view into the caller's text and is valid only while that text stays unchanged.
std::string_view First_80(std::string_view text) { return text.substr(0, std::min<std::size_t>(text.size(), 80)); }

// Writes items 1 to 29 of a binary map file for the converted map.
bool Write_Converted_Map(const std::vector<float>& work) {
    // The order and the widths of these writes must mirror the reads in Read_Map_Header, followed
    // by the densities for Read_Map_Density. Changing an item on one side only shifts everything
    // after it.
    auto& in = Settings_Part().Fourier_Input_Data;
    auto& view = Settings_Part().Map_View_State;
    auto& map = Data_Part().Loaded_Density_Map;
    runtime::Whole_File file;
    if (!file.Open(in.bin_file, runtime::Form::Stream)) return false;
    const int u = file.Unit();
    const std::string blank(Map_Name_Bytes, ' ');
    file.Check(runtime::Write_Unformatted(u, runtime::Fixed(in.title, Map_Title_Bytes),
                                          runtime::Fixed(Densmap_Version, Map_Version_Bytes)));
    LTMD_Unit_Cell::Save_Cell_Record(in.cell, u);
    LTMD_Space_Group_Operations::Save_Space_Group_Record(in.space_group, u);
    LTMD_Atom_Lists::Save_Atom_List_Record(in.atoms, u);
    // The four names are read back as input_file, bin_file, reflections_file and atoms_file. A
    // converted map has no input or reflections file to name, so blanks fill those two places and
    // keep the layout.
    file.Check(runtime::Write_Unformatted(u, blank, runtime::Fixed(in.bin_file, Map_Name_Bytes), blank,
                                          runtime::Fixed(in.atoms_file, Map_Name_Bytes)));
    file.Check(runtime::Write_Unformatted(u, in.column_positions, in.list_mode, in.distance_min, in.distance_max,
                                          in.angle_distance_max));
    // The closing 0 stands where the reader expects peak_count, so Read_Map_Peaks returns at once
    // for a converted map.
    file.Check(runtime::Write_Unformatted(u, in.f000, in.f000_scale, in.synthesis_kind, in.s_min, in.s_max,
                                          in.sigma_cut, 0));
    file.Check(runtime::Write_Unformatted(u, in.grid, map.density_min, map.density_max, view.map_limits,
                                          view.map_steps));
    file.Check(runtime::Write_Unformatted(u, map.density_average, map.density_sigma));
    file.Check(runtime::Write_Unformatted(u, work));
    return file.Commit();
}

}  // namespace

// Values go straight into the shared settings and map as they are read, so a failure part of the
// way leaves a mixture of old and new ones; the caller has to test input_error before using them.
// On success the unit stands at the densities. Allocate_Map_Arrays must run next, because
// Read_Map_Density refuses an array whose size differs from the grid.
void Read_Map_Header(int unit) {
    auto& in = Settings_Part().Fourier_Input_Data;
    auto& map = Data_Part().Loaded_Density_Map;
    auto& view = Settings_Part().Map_View_State;

    std::string text;
    if (!runtime::Read_Unformatted(unit, runtime::Fixed(text, Map_Title_Bytes)).ok())
        return Fail("Error reading the binary file...(Title)");
    in.title = std::string(Trim_Right_Blanks_And_Nul(text));
    if (!runtime::Read_Unformatted(unit, runtime::Fixed(text, Map_Version_Bytes)).ok())
        return Fail("Version of Mapsynth-Densmap NOT FOUND in the binary file");
    map.version_tag = text;

    bool ok = false;
    LTMD_Unit_Cell::Load_Cell_Record(in.cell, unit, ok);
    if (!ok) return Fail("Error reading the binary file...(Cell...)");
    LTMD_Space_Group_Operations::Load_Space_Group_Record(in.space_group, unit, ok);
    if (!ok) return Fail("Error reading the binary file...(Symmetry...)");
    // The map's group by its symbol, in capitals as the input file holds it, so that the
    // description shown or saved from the map names the group the map was made in.
    if (const std::string_view symbol = LTMD_Text_Utilities::Trim_Blanks(in.space_group.HM_Symbol); !symbol.empty())
        in.space_group_symbol = LTMD_Text_Utilities::Upper_Case_Copy(symbol);
    LTMD_Atom_Lists::Load_Atom_List_Record(in.atoms, unit, ok);
    if (!ok) return Fail("Error reading the binary file...(Number of Atoms ...)");

    // Items 6 to 12.
    std::string names[4];
    for (auto& name : names)
        if (!runtime::Read_Unformatted(unit, runtime::Fixed(name, Map_Name_Bytes)).ok()) return Fail(Files_Message);
    in.input_file = std::string(Trim_Right_Blanks_And_Nul(names[0]));
    in.bin_file = std::string(Trim_Right_Blanks_And_Nul(names[1]));
    in.reflections_file = std::string(Trim_Right_Blanks_And_Nul(names[2]));
    in.atoms_file = std::string(Trim_Right_Blanks_And_Nul(names[3]));
    if (!runtime::Read_Unformatted(unit, in.column_positions, in.list_mode, in.distance_min, in.distance_max,
                                   in.angle_distance_max)
             .ok())
        return Fail(Files_Message);

    // Items 13 to 19.
    if (!runtime::Read_Unformatted(unit, in.f000, in.f000_scale, in.synthesis_kind, in.s_min, in.s_max, in.sigma_cut,
                                   in.peak_count)
             .ok())
        return Fail(Variables_Message);

    // Items 20 to 26. The grid sizes everything allocated later: it must be at least 1 per
    // axis, within the map cap, and backed by the density bytes the file can still hold.
    if (!runtime::Read_Unformatted(unit, in.grid, map.density_min, map.density_max, view.map_limits, view.map_steps)
             .ok())
        return Fail(Grid_Message);
    const std::uint64_t points = Checked_Point_Count(in.grid);
    const long long bytes = File_Bytes(unit);
    // A density takes 4 bytes, so a 100 x 100 x 100 grid needs a file of at least 4,000,000 bytes.
    // The size compared is that of the whole file, header included, so this only rules out
    // impossible grids; a file slightly too short is found when the densities are read.
    if (points == 0 || (bytes >= 0 && std::uint64_t(bytes) < 4 * points)) return Fail(Grid_Message);

    // Items 27 and 28: a failure here has no message of its own.
    if (!runtime::Read_Unformatted(unit, map.density_average, map.density_sigma).ok()) return Fail("");
}

void Allocate_Map_Arrays() {
    const auto& g = Settings_Part().Fourier_Input_Data.grid;
    auto& map = Data_Part().Loaded_Density_Map;
    const auto extent = [](int n) { return std::uint64_t(n > 0 ? n : 0); };
    const std::uint64_t n1 = extent(g[0]) * extent(g[1]) * extent(g[2]);
    // The display grid has one more node per axis than the density, for the far face of the cell,
    // but an empty axis stays empty. A 100 x 100 x 100 map gives n1 = 1,000,000 and n2 =
    // 1,030,301.
    const std::uint64_t n2 = extent(g[0] + (g[0] > 0)) * extent(g[1] + (g[1] > 0)) * extent(g[2] + (g[2] > 0));
    // The display grid needs the wider cap: 512 x 512 x 512 just meets Max_Map_Points, while its
    // 513 x 513 x 513 nodes, 135,005,697 in all, exceed it.
    if (n1 > Max_Map_Points || n2 > 2 * Max_Map_Points) return Fail("");
    try {
        // A vector keeps its storage when the size stays; only another grid reallocates.
        if (map.density.size() != n1) {
            // Swapping with an empty vector gives the old storage back before the new is
            // requested. A plain resize to a larger size could hold both blocks at once, which
            // matters for arrays of this size.
            std::vector<float>().swap(map.density);
            map.density.resize(std::size_t(n1));
        }
        if (map.display_grid.size() != n2) {
            std::vector<float>().swap(map.display_grid);
            map.display_grid.resize(std::size_t(n2));
        }
    } catch (const std::bad_alloc&) {
        // Both arrays are emptied together, so that Map_Loaded finds a size that does not fit the
        // grid and the sampling code leaves the map alone.
        std::vector<float>().swap(map.density);
        std::vector<float>().swap(map.display_grid);
        Fail("");
    }
}

void Read_Map_Density(int unit) {
    auto& map = Data_Part().Loaded_Density_Map;
    const std::uint64_t points = Checked_Point_Count(Settings_Part().Fourier_Input_Data.grid);
    if (points == 0 || map.density.size() != points)
        return Fail("Error reading the binary file...(Density Map...)");
    if (!runtime::Read_Unformatted(unit, map.density).ok())
        return Fail("Error reading the binary file...(Density Map...)");
    // This needs the limits and steps from the header, and it replaces the header's density_min
    // and density_max with the extremes of the display grid.
    Fill_Display_Grid();
}

void Read_Map_Peaks(int unit) {
    if (Settings_Part().Fourier_Input_Data.peak_count < 1) return;
    bool ok = false;
    LTMD_Atom_Lists::Load_Atom_List_Record(Settings_Part().Fourier_Input_Data.atoms, unit, ok);
    if (!ok) Fail("Error reading the binary file...( Peaks data...)");
}

void Convert_Map_File() {
    // The text file is read twice: first by the structure reader for cell, symmetry and atoms,
    // then line by line for title, grid and densities. The outcome is the file bin_file; density
    // and display_grid are not filled here, so the map still has to be loaded from that file.
    auto& in = Settings_Part().Fourier_Input_Data;
    auto& map = Data_Part().Loaded_Density_Map;
    auto& view = Settings_Part().Map_View_State;

    // The structure keywords stand after the title: lines 1 and 2 are left out of the keyword
    // search, so that a title such as "PbSO4 in its unit cell" is not taken for a CELL line.
    namespace sf = LTMD_Structure_Files;
    sf::File_Lines_List lines;
    // The error flag is shared state tested after the calls below, so one left from an earlier
    // read must be cleared first.
    sf::Clear_Structure_File_Error();
    sf::Read_File_Lines(in.ascii_map_file, lines);
    if (sf::Structure_File_Error) return Fail(sf::Structure_File_Error_Message.substr(0, 150));
    // The lines are blanked, not removed, so the later lines keep their positions. The minimum
    // covers a file with fewer than two lines.
    for (std::size_t k = 0; k < std::min<std::size_t>(2, lines.Line.size()); ++k) lines.Line[k].clear();
    sf::Read_Crystal_Structure_File(in.ascii_map_file, in.cell, in.space_group, in.atoms, "LMK", std::nullopt, nullptr,
                                    &lines);
    if (sf::Structure_File_Error) return Fail(sf::Structure_File_Error_Message.substr(0, 150));

    const int unit = runtime::Free_Unit();
    if (unit < 1 || !runtime::Open(unit, in.ascii_map_file).ok()) return Fail(Ascii_Open_Message);
    // Closes the unit on every early return from here on.
    struct Closer {
        int unit;
        ~Closer() { runtime::Close(unit); }
    } closer{unit};

    std::string line;
    // The first line is read and dropped; the second, now in line, is the title.
    if (!runtime::Read_Line(unit, line).ok() || !runtime::Read_Line(unit, line).ok()) return Fail(Map_Data_Message);
    in.title = std::string(Trim_Right_Blanks_And_Nul(std::string(First_80(line))));

    // The GRID line: its keyword after the leading blanks, in capitals.
    std::string_view grid_text;
    for (;;) {
        if (!runtime::Read_Line(unit, line).ok()) return Fail(Map_Data_Message);
        const std::string_view head = Trim_Left_Blanks_And_Tabs(First_80(line));
        if (head.substr(0, 4) == "GRID") {
            // grid_text points into line, so the numbers must be taken from it before the next
            // Read_Line overwrites that buffer.
            grid_text = head.substr(4);
            break;
        }
    }
    in.synthesis_kind = 1;
    in.f000 = 0.0f;
    in.f000_scale = 1.0f;

    std::array<int, 9> numbers{};
    if (!Read_Grid_Integers(grid_text, numbers)) return Fail(Map_Data_Message);
    in.grid = {numbers[0], numbers[1], numbers[2]};
    // A negative count would give an empty map: refused like 0, as is a map beyond the cap.
    // Every value takes at least one character of the file.
    const std::uint64_t points = Checked_Point_Count(in.grid);
    const long long bytes = File_Bytes(unit);
    if (points == 0 || (bytes >= 0 && std::uint64_t(bytes) < points)) return Fail(Map_Grid_Message);

    // The keyword must begin the line directly after GRID, with no leading blanks; what follows
    // its 11 characters is not looked at.
    if (!runtime::Read_Line(unit, line).ok() || std::string_view(line).substr(0, 11) != "DENSITY_MAP")
        return Fail("Keyword DENSITY_MAP not provided!");

    std::vector<float> work;
    try {
        work.assign(std::size_t(points), 0.0f);
    } catch (const std::bad_alloc&) {
        return Fail(Map_Data_Message);
    }
    std::size_t filled = 0;
    // The values may be spread over the lines in any way: a 2 x 2 x 2 map needs 8, and with five
    // per line the last two of the second line are ignored. They are stored in file order, which
    // must therefore have the x index running fastest.
    while (filled < work.size()) {
        if (!runtime::Read_Line(unit, line).ok() || !Read_Free_Reals(line, work, filled)) return Fail(Map_Data_Message);
    }

    LTMD_Density_Map::Density_Map grid_map;
    grid_map.n = in.grid;
    // The values are lent to the statistics by swapping, which avoids copying up to 2^27 floats.
    // They must be swapped back afterwards, as work is what gets written.
    grid_map.values.swap(work);
    LTMD_Density_Map::Density_Map_Statistics(grid_map, map.density_max, map.density_min, map.density_average,
                                             map.density_sigma);
    work.swap(grid_map.values);

    // Limits of exactly one cell let Fill_Display_Grid copy grid values directly instead of
    // interpolating. With nx = 50 the step is 0.02, and display node 51 falls at 1.0.
    view.map_limits = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    view.map_steps = {1.0f / float(in.grid[0]), 1.0f / float(in.grid[1]), 1.0f / float(in.grid[2])};
    runtime::Close(unit);

    if (!Write_Converted_Map(work)) return Fail("Opening the Binary File");
}

// The output path is ascii_map_file, the same field Convert_Map_File takes its input from, so it
// must name the export file before this call.
void Write_Layer_Ascii() {
    const auto& in = Settings_Part().Fourier_Input_Data;
    const auto& map = Data_Part().Loaded_Density_Map;
    const auto& view = Settings_Part().Map_View_State;
    runtime::Whole_File file;
    if (!file.Open(in.ascii_map_file, runtime::Form::Formatted)) return Fail(Ascii_Open_Message);
    const int u = file.Unit();

    char buffer[160];
    std::string title = in.title.substr(0, std::min<std::size_t>(in.title.size(), Map_Title_Bytes));
    title.resize(Map_Title_Bytes, ' ');
    file.Check(runtime::Write_Line(u, title));
    const auto& c = in.cell;
    std::snprintf(buffer, sizeof buffer, "CELL %12.5f%12.5f%12.5f%12.5f%12.5f%12.5f", c.Lengths[0], c.Lengths[1],
                  c.Lengths[2], c.Angles[0], c.Angles[1], c.Angles[2]);
    file.Check(runtime::Write_Line(u, buffer));

    const int nx = in.grid[0], ny = in.grid[1], nz = in.grid[2];
    const int gx = nx + 1, gy = ny + 1;
    // The signs are tested before the casts to an unsigned size, and the size test keeps the
    // indexing below inside display_grid.
    const bool grid_ok = nx > 0 && ny > 0 && nz > 0 &&
                         map.display_grid.size() == std::size_t(gx) * std::size_t(gy) * std::size_t(nz + 1);
    int n_outer = 0, n_inner = 0, layer = 0, layer_max = 0;
    // The outer loop follows the horizontal axis of the view and the inner loop the vertical one.
    // For a 10 x 20 x 30 grid, view axis 2 writes 21 y rows of 31 z points, with layers 1 to 11
    // along x. Any other axis value leaves layer_max at 0, so no layer qualifies.
    switch (view.view_axis) {
    case 1: n_outer = nx + 1, n_inner = ny + 1, layer = view.layer_along_z, layer_max = nz + 1; break;
    case 2: n_outer = ny + 1, n_inner = nz + 1, layer = view.layer_along_x, layer_max = nx + 1; break;
    case 3: n_outer = nz + 1, n_inner = nx + 1, layer = view.layer_along_y, layer_max = ny + 1; break;
    default: break;
    }
    // A layer outside the grid writes the two header lines only.
    if (grid_ok && layer >= 1 && layer <= layer_max) {
        const auto& sv = Data_Part().Section_View;
        const float h0 = sv.view_limits[0], v0 = sv.view_limits[2];
        const float hs = sv.view_steps[0], vs = sv.view_steps[1];
        for (int i = 1; i <= n_outer; ++i) {
            const float h = float(i - 1) * hs + h0;
            for (int j = 1; j <= n_inner; ++j) {
                const float v = float(j - 1) * vs + v0;
                std::size_t at = 0;
                // Whatever the view, Index takes its arguments in the order x, y, z; only the
                // places of i, j and layer change. With gx = 11 and view axis 1, i = 2, j = 3,
                // layer = 1 gives 1 + 11 * 2 = 23.
                switch (view.view_axis) {
                case 1: at = Loaded_Density_Map_Type::Index(i, j, layer, gx, gy); break;
                case 2: at = Loaded_Density_Map_Type::Index(layer, i, j, gx, gy); break;
                default: at = Loaded_Density_Map_Type::Index(j, layer, i, gx, gy); break;
                }
                std::snprintf(buffer, sizeof buffer, "%10.4f%10.4f   %15.3f", h, v, map.display_grid[at]);
                if (!file.Check(runtime::Write_Line(u, buffer))) break;
            }
        }
    }
    if (!file.Commit()) Fail(Ascii_Open_Message);
}

}  // namespace Densmap
