// Grids for outside visualisers: VTK XML structured grids and grid stream files.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "platform/runtime/whole_file.hpp"
#include "library/export/visualiser_export.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/binary.hpp"

namespace LTMD_Visualiser_Export {

namespace {

using LTMD::Vec3;
using LTMD_Text_Utilities::Trim_Right;

// Values handed to the run-time in one statement: bounds the working list of a large grid.
constexpr std::size_t Chunk = 4096;

// Extents with negatives raised to 0, and their product n, shared by the checks, headers and loops
// of both file formats.
struct Extents {
    int nx = 0, ny = 0, nz = 0;
    long long n = 0;
};

template <class T>
Extents extents_of(const Grid_3D<T>& grid) {
    Extents e;
    e.nx = std::max(grid.Extents[0], 0);
    e.ny = std::max(grid.Extents[1], 0);
    e.nz = std::max(grid.Extents[2], 0);
    // The first factor is widened before multiplying, so 2000 x 2000 x 2000 gives 8,000,000,000
    // instead of overflowing an int. The limit test depends on this.
    e.n = static_cast<long long>(e.nx) * e.ny * e.nz;
    return e;
}

// The checks every grid writer makes before it opens its file; false (error pair set) when the
// grid cannot be written.
template <class T>
bool grid_writable(const Grid_3D<T>& grid, const Extents& e, long long limit, const std::string& file) {
    // This comes before the size comparison and before any file is opened, so a refused grid
    // leaves an existing file alone. Later casts of n to int rely on the limit.
    if (e.n > limit) {
        Set_Visualiser_Export_Error("Grid of " + std::to_string(e.n) + " points too large for the file: " + file);
        return false;
    }
    if (grid.Values.size() < static_cast<std::size_t>(e.n)) {
        Set_Visualiser_Export_Error("Grid holds fewer values than its extents give: " + file);
        return false;
    }
    return true;
}

bool open_file(runtime::Whole_File& out, const std::string& file) {
    if (out.Open(file, runtime::Form::Stream)) return true;
    Set_Visualiser_Export_Error("Error opening the file: " + file);
    return false;
}

void commit_file(runtime::Whole_File& out, const std::string& file) {
    if (!out.Commit()) Set_Visualiser_Export_Error("Error writing the file: " + file);
}

// The first n values of the grid, in chunks.
template <class T>
void write_values(runtime::Whole_File& out, const std::vector<T>& values, std::size_t n) {
    // The last chunk is shorter: 10,000 values go out as 4096, 4096 and 1808. Values beyond n are
    // not written, and an empty grid writes nothing.
    for (std::size_t start = 0; start < n; start += Chunk) {
        const std::size_t count = std::min(Chunk, n - start);
        // Stops at the first failed write. Nothing is reported from here; the caller learns of it
        // when commit_file finds that Commit returns false.
        if (!out.Check(runtime::Write_Unformatted(out.Unit(), std::span<const T>(values.data() + start, count)))) return;
    }
}

void write_line(runtime::Whole_File& out, const std::string& text) {
    out.Check(runtime::Write_Unformatted(out.Unit(), text + '\n'));
}

template <class T>
void write_grid_stream(const Grid_3D<T>& grid, const LTMD_Unit_Cell::Cell_Type& cell, std::string_view title,
                       std::string_view name, std::string_view mode) {
    const std::string_view m = Trim_Right(mode);
    // Trailing blanks are removed first, so "P  " still selects the .pgrid form. The same flag
    // sets the extension and the grid type in the header, which keeps the two in step.
    const bool p_grid = m == "P" || m == "p";
    const std::string file = std::string(Trim_Right(name)) + (p_grid ? ".pgrid" : ".ggrid");
    const Extents e = extents_of(grid);
    if (!grid_writable(grid, e, std::numeric_limits<std::int32_t>::max(), file)) return;
    runtime::Whole_File out;
    if (!open_file(out, file)) return;
    const int unit = out.Unit();
    // The header is 152 bytes: 16 for four integers, 80 for title and line feed, 32 for eight
    // integers and 24 for the cell. Its layout depends on the argument types, so the literals must
    // stay 4-byte ints and the title exactly 79 characters.
    out.Check(runtime::Write_Unformatted(unit, 3, 0, 0, 0, runtime::Fixed(title, 79), std::string_view("\n"),
                                         p_grid ? 1 : 0, 0, 1, 3, e.nx, e.ny, e.nz, static_cast<int>(e.n),
                                         cell.Lengths, cell.Angles));
    write_values(out, grid.Values, static_cast<std::size_t>(e.n));
    commit_file(out, file);
}

}  // namespace

void Write_Grid_Stream_File(const Grid_3D<float>& grid, const LTMD_Unit_Cell::Cell_Type& cell, std::string_view title,
                            std::string_view name, std::string_view mode) {
    write_grid_stream(grid, cell, title, name, mode);
}

void Write_Grid_Stream_File_dp(const Grid_3D<double>& grid, const LTMD_Unit_Cell::Cell_Type& cell,
                               std::string_view title, std::string_view name, std::string_view mode) {
    write_grid_stream(grid, cell, title, name, mode);
}

void Write_VTK_Structured_Grid(const Grid_3D<float>& grid, const LTMD_Unit_Cell::Cell_Type& cell, float x_min,
                               float x_max, float y_min, float y_max, float z_min, float z_max, std::string_view name) {
    const std::string file = std::string(Trim_Right(name)) + ".vts";
    const Extents e = extents_of(grid);
    if (!grid_writable(grid, e, Max_VTK_Points, file)) return;
    runtime::Whole_File out;
    if (!open_file(out, file)) return;

    // VTK extents are inclusive point indices, so 10 points along an axis are written as "0 9".
    // The closing quote and bracket are included because both tags that use this text end with it.
    const std::string extent = "0 " + std::to_string(e.nx - 1) + " 0 " + std::to_string(e.ny - 1) + " 0 " +
                               std::to_string(e.nz - 1) + "\">";
    const long long n = e.n;
    write_line(out, "<?xml version=\"1.0\"?>");
    write_line(out, "<VTKFile byte_order=\"LittleEndian\" version=\"0.1\" type=\"StructuredGrid\">");
    write_line(out, "<StructuredGrid WholeExtent=\"" + extent);
    write_line(out, "<Piece Extent=\"" + extent);
    write_line(out, "<Points>");
    write_line(out, "<DataArray NumberOfComponents=\"3\" offset=\"0\" type=\"Float32\" Name=\"points\" format=\"appended\"/>");
    write_line(out, "</Points>");
    write_line(out, "<PointData scalars=\"density\">");
    // The density block starts after the points block, which takes a 4-byte length and three
    // 4-byte reals per point. For 1000 points the offset is 12004.
    write_line(out, "<DataArray NumberOfComponents=\"1\" offset=\"" + std::to_string(12 * n + 4) +
                        "\" type=\"Float32\" Name=\"density\" format=\"appended\"/>");
    write_line(out, "</PointData>");
    write_line(out, "</Piece>");
    write_line(out, "</StructuredGrid>");
    write_line(out, "<AppendedData encoding=\"raw\">");

    // Offsets of the appended block count from the byte after the underscore.
    const int unit = out.Unit();
    // The length before the coordinates is a 32-bit count of bytes. At the limit of 178,956,970
    // points it is 2,147,483,640, which still fits; one more point would not.
    out.Check(runtime::Write_Unformatted(unit, std::string_view("_"), static_cast<int>(12 * n)));
    const LTMD::Mat3<float>& m = cell.Cr_Orth_cel;
    const float dx = x_max - x_min, dy = y_max - y_min, dz = z_max - z_min;
    std::vector<float> points;
    points.reserve(3 * Chunk);
    // Writes the pending coordinates and empties the list, whose reserved storage is used again
    // for the next batch.
    const auto flush = [&] {
        out.Check(runtime::Write_Unformatted(unit, points));
        points.clear();
    };
    // The box is sampled as a periodic grid: the step is the range over the number of points.
    for (int k = 0; k < e.nz; ++k) {
        // The upper bound is left out because it repeats the lower one: 0 to 1 with 4 points gives
        // 0, 0.25, 0.5 and 0.75.
        const float z = z_min + (static_cast<float>(k) * dz) / static_cast<float>(e.nz);
        for (int j = 0; j < e.ny; ++j) {
            const float y = y_min + (static_cast<float>(j) * dy) / static_cast<float>(e.ny);
            for (int i = 0; i < e.nx; ++i) {
                const float x = x_min + (static_cast<float>(i) * dx) / static_cast<float>(e.nx);
                // Fractional to Cartesian coordinates. The loops run with i fastest, the order of
                // grid.Values, so that each density belongs to the point at the same position in
                // its block.
                for (int r = 0; r < 3; ++r) points.push_back(m[r][0] * x + m[r][1] * y + m[r][2] * z);
                // Batches hold 4096 points, or 12,288 reals, so memory use does not grow with the
                // grid. The remainder is written after the loops.
                if (points.size() >= 3 * Chunk) flush();
            }
        }
    }
    if (!points.empty()) flush();
    // Length of the density block. It must come directly after the last coordinate, where the
    // offset given in the header points.
    out.Check(runtime::Write_Unformatted(unit, static_cast<int>(4 * n)));
    write_values(out, grid.Values, static_cast<std::size_t>(n));
    write_line(out, "");
    write_line(out, "</AppendedData>");
    write_line(out, "</VTKFile>");
    // Write failures above were only recorded through Check; here they stop the rename and set the
    // error pair.
    commit_file(out, file);
}

}  // namespace LTMD_Visualiser_Export
