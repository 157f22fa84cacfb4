// The single-crystal reciprocal-space map: every pixel of every frame taken to (h, k, l) through
// the detector geometry and the inverse UB matrix, averaged on a grid asked for at the console,
// empty interior voxels filled from their neighbours, the map written as a binary file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/instrument/instrument_current.hpp"
#include "library/messages/messages.hpp"
#include "platform/console/console.hpp"
#include "platform/runtime/binary.hpp"
#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tools/numfetch/numfetch.hpp"

namespace Numfetch {

namespace {

using LTMD::Mat3;
using LTMD::Vec3;
using LTMD_Instrument_Data::Sxtal_Numor_Record;

Vec3<float> Times(const Mat3<float>& m, const Vec3<float>& v) {
    Vec3<float> r{};
    for (int i = 0; i < 3; ++i)
        r[std::size_t(i)] = m[std::size_t(i)][0] * v[0] + m[std::size_t(i)][1] * v[1] + m[std::size_t(i)][2] * v[2];
    return r;
}

// Writes the prompt without a line end and reads the answer, list-directed, from as many lines
// as it needs. An answer that cannot be read leaves the values as they stand; false at the end
// of the input.
template <class... T>
bool Ask(std::string_view prompt, T&... values) {
    Numfetch_State& state = State();
    runtime::Flush(runtime::Output_Unit);
    std::fwrite(prompt.data(), 1, prompt.size(), stdout);
    std::fflush(stdout);
    std::istream& in = state.Console_Input ? *state.Console_Input : std::cin;
    std::string text, line;
    for (;;) {
        // an answer line is read in bounded pieces; what passes the longest answer is dropped
        const runtime::Line_Read read = runtime::Read_Bounded_Line(in, line, Console::Max_Answer_Length);
        if (read == runtime::Line_Read::End) return false;
        if (read == runtime::Line_Read::Too_Long) runtime::Skip_Rest_Of_Line(in);
        text += line;
        text += '\n';
        std::vector<bool> nulls;
        const runtime::Io_Result r = runtime::Read_List_Nulls(text, nulls, values...);
        if (!r.end_of_file()) return true;
    }
}

bool Input_Ended() {
    Write_Screen("");
    LTMD_Messages::Show_Error_Box("The input ended before the map was defined: the reciprocal-space map is not built");
    return false;
}

// The voxel grid of the map: nd divisions from lo in steps of step, the first index fastest.
struct Map_Grid {
    Vec3<float> lo{}, step{};
    std::array<int, 3> nd{};
    std::size_t n1 = 0, n2 = 0, n3 = 0;

    std::size_t at(std::size_t i1, std::size_t i2, std::size_t i3) const { return (i3 * n2 + i2) * n1 + i1; }
    std::size_t voxels() const { return n1 * n2 * n3; }
};

// The (h, k, l) reached by the corners of the detector (nx by ny pixels) in the first and last
// frames of every numor, widening the range that numor 1 gives.
void Detector_Hkl_Range(std::span<const Sxtal_Numor_Record> numors, int n, int nx, int ny, const Mat3<float>& ub_inv,
                        Vec3<float>& hmin, Vec3<float>& hmax) {
    using namespace LTMD_Diffractometer_Angles;
    hmin = numors[0].Hkl_Min;
    hmax = numors[0].Hkl_Max;
    for (int i = 0; i < n; ++i) {
        const Sxtal_Numor_Record& numor = numors[std::size_t(i)];
        if (numor.Num_Frames < 1) continue;
        for (int c : {1, nx})
            for (int r : {1, ny})
                for (int f : {1, numor.Num_Frames}) {
                    Vec3<float> z{};
                    int status = 0;
                    Scan_Pixel_Scattering_Vector(c - 1, r - 1, f, numor, z, status);
                    if (status != 0) continue;
                    const Vec3<float> h = Times(ub_inv, z);
                    for (int j = 0; j < 3; ++j) {
                        hmin[std::size_t(j)] = std::min(hmin[std::size_t(j)], h[std::size_t(j)]);
                        hmax[std::size_t(j)] = std::max(hmax[std::size_t(j)], h[std::size_t(j)]);
                    }
                }
    }
}

// Asks for the limits of the map until they lie within [hmin, hmax] and lo < hi in every
// index; false at the end of the input.
bool Ask_Hkl_Limits(const Vec3<float>& hmin, const Vec3<float>& hmax, Vec3<float>& lo, Vec3<float>& hi) {
    for (;;) {
        Write_Screen("");
        Write_Screen(runtime::Format("(A,3F8.3,A,3F8.3,A)", " => HKL range, hmin=(", hmin, ")   hmax=(", hmax, ")"));
        if (!Ask(" => Enter (h,k,l)min: ", lo[0], lo[1], lo[2])) return false;
        if (!Ask(" => Enter (h,k,l)max: ", hi[0], hi[1], hi[2])) return false;
        bool outside = false, crossed = false;
        for (int j = 0; j < 3; ++j) {
            const std::size_t J = std::size_t(j);
            if (!(lo[J] >= hmin[J] && lo[J] <= hmax[J] && hi[J] >= hmin[J] && hi[J] <= hmax[J])) outside = true;
            if (!(lo[J] < hi[J])) crossed = true;
        }
        if (outside) {
            Write_Screen(" => Warning! given hmin,hmax out of range!");
            continue;
        }
        if (crossed) {
            Write_Screen(" => Warning! All hmin components have to be lower than hmax components!");
            continue;
        }
        return true;
    }
}

// Asks for the divisions until each is at least 1 and one array fits the map's limit; false at
// the end of the input.
bool Ask_Divisions(std::array<int, 3>& nd) {
    for (;;) {
        if (!Ask(" => Enter the number of divisions for h,k and l: ", nd[0], nd[1], nd[2])) return false;
        // The steps divide the range by the divisions: none may be below 1.
        if (nd[0] < 1 || nd[1] < 1 || nd[2] < 1) {
            Write_Screen(" => Warning! The number of divisions must be at least 1 for h, k and l!");
            continue;
        }
        // The size of one array in 64 bits (as a real, so that no product can wrap).
        if (4.0 * double(nd[0]) * double(nd[1]) * double(nd[2]) > double(Max_Map_Bytes)) {
            Write_Screen(" => Warning! More than 0.5 GigaBytes!, reduce the number of divisions ...");
            continue;
        }
        return true;
    }
}

// Adds the truncated counts of every pixel of every frame into the voxel its (h, k, l) falls
// in (S the sums, C the counts); a numor with fewer counts than its frames need is left out.
void Accumulate_Map(std::span<const Sxtal_Numor_Record> numors, int n, int nx, int ny, const Mat3<float>& ub_inv,
                    const Map_Grid& grid, std::vector<float>& S, std::vector<float>& C) {
    using namespace LTMD_Diffractometer_Angles;
    for (int i = 0; i < n; ++i) {
        const Sxtal_Numor_Record& numor = numors[std::size_t(i)];
        const int nf = numor.Num_Frames;
        if (nf < 1) continue;
        if ((long long)numor.Counts.Rows < (long long)nx * ny || numor.Counts.Columns < nf) {
            LTMD_Messages::Show_Error_Box("The numor " + std::to_string(numor.Numor) +
                                          " holds fewer counts than its frames on the detector: it is left out");
            continue;
        }
        for (int f = 1; f <= nf; ++f) {
            const auto counts = numor.Counts.Column(f - 1);
            for (int r = 1; r <= ny; ++r)
                for (int c = 1; c <= nx; ++c) {
                    const float v = std::trunc(counts[std::size_t(r - 1) * std::size_t(nx) + std::size_t(c - 1)]);
                    Vec3<float> z{};
                    int status = 0;
                    Scan_Pixel_Scattering_Vector(c - 1, r - 1, f, numor, z, status);
                    if (status != 0) continue;
                    const Vec3<float> h = Times(ub_inv, z);
                    std::array<std::size_t, 3> idx{};
                    bool inside = true;
                    for (int j = 0; j < 3 && inside; ++j) {
                        const std::size_t J = std::size_t(j);
                        // NINT((h - lo) / step) lies in 1..nd exactly when the quotient lies in
                        // [0.5, nd + 0.5).
                        const float q = (h[J] - grid.lo[J]) / grid.step[J];
                        inside = q >= 0.5f && q < float(grid.nd[J]) + 0.5f;
                        if (inside) idx[J] = std::size_t(std::lround(q));
                        inside = inside && idx[J] >= 1 && idx[J] <= std::size_t(grid.nd[J]);
                    }
                    if (!inside) continue;
                    const std::size_t v_at = grid.at(idx[0] - 1, idx[1] - 1, idx[2] - 1);
                    C[v_at] += 1.0f;
                    S[v_at] += v;
                }
        }
    }
}

// The averages of the voxels, then every empty interior voxel (below 0.001) set to the mean
// of its six neighbours, read from a copy (C is overwritten) so that a filled voxel never
// feeds its neighbours.
void Average_And_Fill_Gaps(const Map_Grid& grid, std::vector<float>& S, std::vector<float>& C) {
    const std::size_t voxels = grid.voxels();
    for (std::size_t q = 0; q < voxels; ++q)
        if (C[q] != 0.0f) S[q] /= C[q];
    std::copy(S.begin(), S.end(), C.begin());
    const std::vector<float>& T = C;
    const std::size_t n1 = grid.n1, n2 = grid.n2, n3 = grid.n3;
    if (n1 >= 3 && n2 >= 3 && n3 >= 3)
        for (std::size_t i3 = 1; i3 + 1 < n3; ++i3)
            for (std::size_t i2 = 1; i2 + 1 < n2; ++i2)
                for (std::size_t i1 = 1; i1 + 1 < n1; ++i1) {
                    if (!(T[grid.at(i1, i2, i3)] < 0.001f)) continue;
                    S[grid.at(i1, i2, i3)] = (T[grid.at(i1 - 1, i2, i3)] + T[grid.at(i1 + 1, i2, i3)] +
                                              T[grid.at(i1, i2 - 1, i3)] + T[grid.at(i1, i2 + 1, i3)] +
                                              T[grid.at(i1, i2, i3 - 1)] + T[grid.at(i1, i2, i3 + 1)]) /
                                             6.0f;
                }
}

// The map file: a title, the reciprocal cell (lengths times 100), the divisions and the map;
// false (with a message) when it cannot be created or written.
bool Write_Map_File(const std::string& name, const std::array<float, 6>& reciprocal, const Map_Grid& grid,
                    const std::vector<float>& S) {
    runtime::Whole_File file;
    if (!file.Open(name, runtime::Form::Stream)) {
        LTMD_Messages::Show_Error_Box("The file " + name + " cannot be created");
        return false;
    }
    const std::array<float, 3> lengths{100.0f * reciprocal[0], 100.0f * reciprocal[1], 100.0f * reciprocal[2]};
    const std::array<float, 3> angles{reciprocal[3], reciprocal[4], reciprocal[5]};
    file.Check(runtime::Write_Unformatted(file.Unit(), runtime::Fixed("Z_HKL Binary File", 80), lengths, angles, grid.nd));
    // The map in chunks, so that no statement holds the whole array twice.
    constexpr std::size_t chunk = 8192;
    const std::size_t voxels = grid.voxels();
    for (std::size_t first = 0; first < voxels && file.Failure().ok(); first += chunk)
        file.Check(runtime::Write_Unformatted(file.Unit(),
                                              std::span<const float>(S.data() + first, std::min(chunk, voxels - first))));
    if (!file.Commit()) {
        LTMD_Messages::Show_Error_Box("The file " + name + " cannot be written");
        return false;
    }
    return true;
}

}  // namespace

std::string Reciprocal_Map_File_Name(int first_numor, int last_numor) {
    return runtime::Format("(A,I6.6,A,I6.6,A)", "Z_hkl_", first_numor, "_", last_numor, ".bin");
}

bool Build_Reciprocal_Space_Map(std::span<const Sxtal_Numor_Record> numors, int n) {
    using namespace LTMD_Diffractometer_Angles;
    n = std::min(n, int(numors.size()));
    if (n < 1) {
        LTMD_Messages::Show_Error_Box("No numor to build the reciprocal-space map");
        return false;
    }
    const Mat3<float> ub = LTMD_Instrument_Data::Current_Orientation.ub;
    const Mat3<float> ub_inv = LTMD_Instrument_Data::Current_Orientation.ub_inv;
    std::array<float, 6> direct{}, reciprocal{};
    Write_UB_Matrix_Cell_Report(ub, std::nullopt, &direct, &reciprocal);
    Write_Screen(runtime::Format("(A,3F10.4,3F8.2)", " => Cell parameters: ", direct));

    // NX pixels along the first index (the detector's vertical count), NY along the second.
    const int NX = Area_Detector_Values.Vertical_Count, NY = Area_Detector_Values.Horizontal_Count;
    Vec3<float> hmin{}, hmax{};
    Detector_Hkl_Range(numors, n, NX, NY, ub_inv, hmin, hmax);

    Map_Grid grid;
    Vec3<float> hi{};
    if (!Ask_Hkl_Limits(hmin, hmax, grid.lo, hi)) return Input_Ended();
    if (!Ask_Divisions(grid.nd)) return Input_Ended();
    Vec3<float> step_inverse_angstrom{};
    for (int j = 0; j < 3; ++j) {
        grid.step[std::size_t(j)] = (hi[std::size_t(j)] - grid.lo[std::size_t(j)]) / float(grid.nd[std::size_t(j)]);
        step_inverse_angstrom[std::size_t(j)] = grid.step[std::size_t(j)] * reciprocal[std::size_t(j)];
    }
    runtime::Write_List(runtime::Output_Unit, "    Number of divisions : ", grid.nd);
    runtime::Write_List(runtime::Output_Unit, "        h-steps(r.l.u.) : ", grid.step);
    runtime::Write_List(runtime::Output_Unit, "      h-steps(1/angstr) : ", step_inverse_angstrom);

    grid.n1 = std::size_t(grid.nd[0]);
    grid.n2 = std::size_t(grid.nd[1]);
    grid.n3 = std::size_t(grid.nd[2]);
    std::vector<float> S, C;
    try {
        S.assign(grid.voxels(), 0.0f);
        C.assign(grid.voxels(), 0.0f);
    } catch (const std::bad_alloc&) {
        LTMD_Messages::Show_Error_Box("Not enough memory for the reciprocal-space map");
        return false;
    }
    Accumulate_Map(numors, n, NX, NY, ub_inv, grid, S, C);
    Average_And_Fill_Gaps(grid, S, C);
    return Write_Map_File(Reciprocal_Map_File_Name(numors[0].Numor, numors[std::size_t(n - 1)].Numor), reciprocal,
                          grid, S);
}

}  // namespace Numfetch
