// The h, k, l grid of the current numor: every pixel of every frame turned into (h, k, l) by the
// library's detector geometry and the inverse UB matrix, binned into cells whose number is about
// the number of measured values, averaged, and interior holes filled from their neighbours.
#include "plotter/detector/reciprocal_map.hpp"

#include "plotter/detector/detector_state.hpp"

#include "plotter/shared/plotter_status.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/instrument/instrument_current.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/format.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

namespace Plotter {
namespace {

using LTMD::Mat3;
using LTMD::Vec3;
using LTMD_Instrument_Data::Sxtal_Numor_Record;

constexpr const char* Module = "plotter_detector";
constexpr std::array<const char*, 3> Axis_Names{"h", "k", "l"};
// Standard output, where the grid's report goes.
constexpr int Report_Unit = 6;
// Cells averaging below this are holes.
constexpr float Hole_Level = 0.001f;
// A grid is refused when it would hold more cells than this many per measured value (and this
// many besides): the rescale aims at one per value, so more means a box the steps cannot size.
constexpr double Cells_Per_Value_Limit = 8.0;
constexpr double Cells_Extra_Limit = 4096.0;
// Largest division count along one axis before it is turned into an integer.
constexpr float Division_Limit = 1.0e8f;

// Nearest integer, halves away from zero.
int Nint(float value) { return static_cast<int>(std::lround(value)); }

// Turns pixels of the numor into (h, k, l): pixel (ix, iy) is column ix (horizontal, from 1)
// and row iy (vertical, from 1) of the detector, the numor's count number (iy - 1) nx + ix.
class Pixel_Hkl {
public:
    Pixel_Hkl(const Sxtal_Numor_Record& numor, const Mat3<float>& ub_inverse) : numor_(numor), inverse_(ub_inverse) {}

    bool operator()(int ix, int iy, int frame, std::array<float, 3>& hkl) const {
        Vec3<float> z{};
        int status = 0;
        LTMD_Diffractometer_Angles::Scan_Pixel_Scattering_Vector(iy - 1, ix - 1, frame, numor_, z, status);
        if (status != 0) return false;
        for (int a = 0; a < 3; ++a)
            hkl[static_cast<std::size_t>(a)] = inverse_[a][0] * z[0] + inverse_[a][1] * z[1] + inverse_[a][2] * z[2];
        return std::isfinite(hkl[0]) && std::isfinite(hkl[1]) && std::isfinite(hkl[2]);
    }

private:
    const Sxtal_Numor_Record& numor_;
    const Mat3<float>& inverse_;
};

// Divisions of a range at a step; false when the step cannot size the axis.
bool Divisions_For(float range, float step, int& divisions) {
    if (!(step > 0.0f) || !std::isfinite(step)) return false;
    const float n = range / step;
    if (!std::isfinite(n) || std::fabs(n) > Division_Limit) return false;
    divisions = Nint(n);
    return true;
}

// A numor or geometry the grid cannot be built from: the person is told, the former grid stays.
void Refuse(const std::string& reason) {
    LTMD_Messages::Show_Error_Box(" The reciprocal-space grid was not built: " + reason);
}

// A call without the data the detector mode provides before it (a numor shown, the geometry
// given to the library): a fault of the program, reported and recovered from.
void Fault(int number, const std::string& reason) { Plotter_Fault(Module, "Build_Reciprocal_Map_Grid", number, reason); }

// The length in inverse angstrom of one r.l.u. along each axis: the columns of the UB matrix.
std::array<float, 3> Inverse_Angstrom_Per_Rlu(const Mat3<float>& ub) {
    std::array<float, 3> length{};
    for (int a = 0; a < 3; ++a)
        length[static_cast<std::size_t>(a)] =
            std::sqrt(ub[0][a] * ub[0][a] + ub[1][a] * ub[1][a] + ub[2][a] * ub[2][a]);
    return length;
}

// The centre index of a direction of n pixels or frames and its neighbour; a direction of one
// pixel or frame has no neighbour and gives its centre twice.
void Centre_And_Neighbour(int n, int& centre, int& neighbour) {
    centre = std::max(1, n / 2);
    neighbour = centre + 1 <= n ? centre + 1 : centre;
}

// 1. The box: the header's range widened to the eight corners of the scan.
bool Box_Of_Scan(const Pixel_Hkl& hkl_of, int nx, int ny, int nf, Reciprocal_Map_Grid_Record& grid) {
    std::array<float, 3> hkl{};
    const std::array<std::array<int, 3>, 8> corners{{{1, 1, 1},
                                                     {1, ny, 1},
                                                     {nx, 1, 1},
                                                     {nx, ny, 1},
                                                     {1, 1, nf},
                                                     {1, ny, nf},
                                                     {nx, 1, nf},
                                                     {nx, ny, nf}}};
    for (const auto& c : corners) {
        if (!hkl_of(c[0], c[1], c[2], hkl)) {
            Refuse("the detector geometry gives no scattering vector for pixel (" + std::to_string(c[0]) + ", " +
                   std::to_string(c[1]) + ") of frame " + std::to_string(c[2]));
            return false;
        }
        for (std::size_t a = 0; a < 3; ++a) {
            grid.Minimum[a] = std::min(grid.Minimum[a], hkl[a]);
            grid.Maximum[a] = std::max(grid.Maximum[a], hkl[a]);
        }
    }
    for (std::size_t a = 0; a < 3; ++a) grid.Range[a] = grid.Maximum[a] - grid.Minimum[a];
    return true;
}

// 2. Natural steps: the largest change of each of h, k, l over one pixel or frame at the centre.
bool Natural_Steps(const Pixel_Hkl& hkl_of, int nx, int ny, int nf, Reciprocal_Map_Grid_Record& grid) {
    int cx = 0, cy = 0, cf = 0, nx1 = 0, ny1 = 0, nf1 = 0;
    Centre_And_Neighbour(nx, cx, nx1);
    Centre_And_Neighbour(ny, cy, ny1);
    Centre_And_Neighbour(nf, cf, nf1);
    std::array<float, 3> centre{}, hkl{};
    if (!hkl_of(cx, cy, cf, centre)) {
        Refuse("the detector geometry gives no scattering vector at the centre of the scan");
        return false;
    }
    const std::array<std::array<int, 3>, 3> neighbours{{{nx1, cy, cf}, {cx, ny1, cf}, {cx, cy, nf1}}};
    for (const auto& n : neighbours) {
        if (!hkl_of(n[0], n[1], n[2], hkl)) continue;
        for (std::size_t a = 0; a < 3; ++a) grid.Step[a] = std::max(grid.Step[a], std::fabs(hkl[a] - centre[a]));
    }
    return true;
}

// The divisions of every axis at its step; false (the person told) when a step cannot size
// its axis. `which` says which steps in the message ("the step", "the rescaled step").
bool Axis_Divisions(Reciprocal_Map_Grid_Record& grid, const char* which) {
    for (std::size_t a = 0; a < 3; ++a) {
        if (!Divisions_For(grid.Range[a], grid.Step[a], grid.Divisions[a])) {
            Refuse(std::string(which) + " along " + Axis_Names[a] + " is " + runtime::Format("(G12.5)", grid.Step[a]) +
                   " r.l.u.");
            return false;
        }
    }
    return true;
}

// 4. Report of the box, the first divisions and the natural steps.
void Report_Box(const Reciprocal_Map_Grid_Record& grid, const Mat3<float>& ub) {
    const std::array<float, 3> per_rlu = Inverse_Angstrom_Per_Rlu(ub);
    std::array<float, 3> step_inverse_angstrom{};
    for (std::size_t a = 0; a < 3; ++a) step_inverse_angstrom[a] = grid.Step[a] * per_rlu[a];
    runtime::Write_List(Report_Unit, "       h-min(r.l.u.) : ", grid.Minimum);
    runtime::Write_List(Report_Unit, "       h-max(r.l.u.) : ", grid.Maximum);
    runtime::Write_List(Report_Unit, "     h-range(r.l.u.) : ", grid.Range);
    runtime::Write_List(Report_Unit, "   Initial divisions : ", grid.Divisions);
    runtime::Write_List(Report_Unit, "     h-steps(r.l.u.) : ", grid.Step);
    runtime::Write_List(Report_Unit, "   h-steps(1/angstr) : ", step_inverse_angstrom);
}

// 5. Rescale the steps so that the grid holds about as many cells as there are measured
// values. A box without cells along an axis gives no factor: its steps stay. False (the
// person told) when a rescaled step cannot size its axis or the box needs too many cells;
// else `total` is the number of cells.
bool Rescale_Steps(Reciprocal_Map_Grid_Record& grid, double values, double& total) {
    const double cells = static_cast<double>(std::max(grid.Divisions[0], 0)) *
                         static_cast<double>(std::max(grid.Divisions[1], 0)) *
                         static_cast<double>(std::max(grid.Divisions[2], 0));
    if (cells > 0.0) {
        const float f = static_cast<float>(std::cbrt(cells / values));
        for (std::size_t a = 0; a < 3; ++a) grid.Step[a] *= f;
        if (!Axis_Divisions(grid, "the rescaled step")) return false;
    }
    for (int& n : grid.Divisions) n = std::max(n, 0);
    total = static_cast<double>(grid.Divisions[0]) * grid.Divisions[1] * grid.Divisions[2];
    if (total > Cells_Per_Value_Limit * values + Cells_Extra_Limit) {
        Refuse("the box would need " + runtime::Format("(G12.5)", total) + " cells");
        return false;
    }
    return true;
}

// 6. Axis values and zeroed intensities.
void Lay_Out_Cells(Reciprocal_Map_Grid_Record& grid, std::size_t cell_count) {
    std::array<std::vector<float>*, 3> axes{&grid.H_Values, &grid.K_Values, &grid.L_Values};
    for (std::size_t a = 0; a < 3; ++a) {
        axes[a]->resize(static_cast<std::size_t>(grid.Divisions[a]));
        for (int i = 1; i <= grid.Divisions[a]; ++i)
            (*axes[a])[static_cast<std::size_t>(i - 1)] = grid.Minimum[a] + static_cast<float>(i - 1) * grid.Step[a];
    }
    grid.Intensity.assign(cell_count, 0.0f);
}

// 7. Binning: each pixel's count, truncated toward zero, into the cell nearest its (h, k, l);
// counts[c] is how many pixels cell c took.
void Bin_Pixels(const Sxtal_Numor_Record& numor, const Pixel_Hkl& hkl_of, int nx, int ny,
                Reciprocal_Map_Grid_Record& grid, std::vector<float>& counts) {
    std::array<float, 3> hkl{};
    for (int frame = 1; frame <= numor.Num_Frames; ++frame) {
        for (int iy = 1; iy <= ny; ++iy) {
            for (int ix = 1; ix <= nx; ++ix) {
                const float count = numor.Counts((iy - 1) * nx + ix - 1, frame - 1);
                if (!std::isfinite(count) || !hkl_of(ix, iy, frame, hkl)) continue;
                std::array<int, 3> cell{};
                bool inside = true;
                for (std::size_t a = 0; a < 3 && inside; ++a) {
                    const float offset = (hkl[a] - grid.Minimum[a]) / grid.Step[a];
                    inside = std::fabs(offset) < Division_Limit;
                    if (inside) {
                        cell[a] = Nint(offset) + 1;
                        inside = cell[a] >= 1 && cell[a] <= grid.Divisions[a];
                    }
                }
                if (!inside) continue;
                const std::size_t c = grid.Index(cell[0], cell[1], cell[2]);
                counts[c] += 1.0f;
                grid.Intensity[c] += std::trunc(count);
            }
        }
    }
}

// 8. Averaging, then 9. hole filling from a copy (into counts, which it overwrites), so that a
// filled cell feeds no other fill; border cells stay.
void Average_And_Fill_Holes(Reciprocal_Map_Grid_Record& grid, std::vector<float>& counts) {
    const std::size_t cell_count = grid.Intensity.size();
    for (std::size_t c = 0; c < cell_count; ++c)
        if (counts[c] != 0.0f) grid.Intensity[c] /= counts[c];

    const int nh = grid.Divisions[0], nk = grid.Divisions[1], nl = grid.Divisions[2];
    std::vector<float>& copy = counts;
    copy = grid.Intensity;
    for (int l = 2; l <= nl - 1; ++l) {
        for (int k = 2; k <= nk - 1; ++k) {
            for (int h = 2; h <= nh - 1; ++h) {
                if (!(copy[grid.Index(h, k, l)] < Hole_Level)) continue;
                const float sum = copy[grid.Index(h - 1, k, l)] + copy[grid.Index(h + 1, k, l)] +
                                  copy[grid.Index(h, k - 1, l)] + copy[grid.Index(h, k + 1, l)] +
                                  copy[grid.Index(h, k, l - 1)] + copy[grid.Index(h, k, l + 1)];
                grid.At(h, k, l) = sum / 6.0f;
            }
        }
    }
}

}  // namespace

void Build_Reciprocal_Map_Grid() {
    const auto& set = Detector_Part().Detector_Data_Set;
    const int index = Detector_Part().Detector_View_State.Current_Numor;
    const int read = std::min(set.Numor_Count, static_cast<int>(set.Numors.size()));
    if (index < 1 || index > read) {
        Fault(1, "no numor is shown (numor " + std::to_string(index) + " of " + std::to_string(read) + " read)");
        return;
    }
    const Sxtal_Numor_Record& numor = set.Numors[static_cast<std::size_t>(index - 1)];
    const auto& detector = LTMD_Diffractometer_Angles::Area_Detector_Values;
    const int nx = detector.Horizontal_Count;
    const int ny = detector.Vertical_Count;
    const int nf = numor.Num_Frames;
    if (!LTMD_Diffractometer_Angles::Area_Detector_Values_Set || nx < 1 || ny < 1) {
        Fault(2, "the detector geometry is not set");
        return;
    }
    if (nf < 1 || numor.Counts.Columns < nf) {
        Refuse("the numor holds no frames");
        return;
    }
    if (static_cast<long long>(numor.Counts.Rows) < static_cast<long long>(nx) * ny) {
        Refuse("the numor holds " + std::to_string(numor.Counts.Rows) + " pixels per frame, the detector " +
               std::to_string(static_cast<long long>(nx) * ny));
        return;
    }
    const auto& orientation = LTMD_Instrument_Data::Current_Orientation;
    const Pixel_Hkl hkl_of(numor, orientation.ub_inv);

    Reciprocal_Map_Grid_Record grid;
    grid.Minimum = numor.Hkl_Min;
    grid.Maximum = numor.Hkl_Max;
    if (!Box_Of_Scan(hkl_of, nx, ny, nf, grid) || !Natural_Steps(hkl_of, nx, ny, nf, grid)) return;
    // 3. First divisions. A step of 0 (h, k or l the same over a pixel and a frame) cannot size
    // its axis: the former grid stays.
    if (!Axis_Divisions(grid, "the step")) return;
    Report_Box(grid, orientation.ub);
    const double values = static_cast<double>(nf) * static_cast<double>(ny) * static_cast<double>(nx);
    double total = 0.0;
    if (!Rescale_Steps(grid, values, total)) return;
    const std::size_t cell_count = static_cast<std::size_t>(total);
    Lay_Out_Cells(grid, cell_count);
    std::vector<float> counts(cell_count, 0.0f);
    if (cell_count > 0) Bin_Pixels(numor, hkl_of, nx, ny, grid, counts);
    Average_And_Fill_Holes(grid, counts);
    Detector_Part().Reciprocal_Map_Grid = std::move(grid);
}

}  // namespace Plotter
