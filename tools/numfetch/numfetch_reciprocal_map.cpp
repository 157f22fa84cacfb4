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
#include "platform/runtime/binary.hpp"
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
    runtime::Flush(runtime::Output_Unit);
    std::fwrite(prompt.data(), 1, prompt.size(), stdout);
    std::fflush(stdout);
    std::istream& in = Console_Input ? *Console_Input : std::cin;
    std::string text, line;
    for (;;) {
        if (!std::getline(in, line)) return false;
        if (!line.empty() && line.back() == '\r') line.pop_back();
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

    // The (h, k, l) reached by the corners of the detector in the first and last frames.
    Vec3<float> hmin = numors[0].Hkl_Min, hmax = numors[0].Hkl_Max;
    for (int i = 0; i < n; ++i) {
        const Sxtal_Numor_Record& numor = numors[std::size_t(i)];
        if (numor.Num_Frames < 1) continue;
        for (int c : {1, NX})
            for (int r : {1, NY})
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

    Vec3<float> lo{}, hi{};
    for (;;) {
        Write_Screen("");
        Write_Screen(runtime::Format("(A,3F8.3,A,3F8.3,A)", " => HKL range, hmin=(", hmin, ")   hmax=(", hmax, ")"));
        if (!Ask(" => Enter (h,k,l)min: ", lo[0], lo[1], lo[2])) return Input_Ended();
        if (!Ask(" => Enter (h,k,l)max: ", hi[0], hi[1], hi[2])) return Input_Ended();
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
        break;
    }

    std::array<int, 3> nd{};
    for (;;) {
        if (!Ask(" => Enter the number of divisions for h,k and l: ", nd[0], nd[1], nd[2])) return Input_Ended();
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
        break;
    }
    Vec3<float> step{}, step_inverse_angstrom{};
    for (int j = 0; j < 3; ++j) {
        step[std::size_t(j)] = (hi[std::size_t(j)] - lo[std::size_t(j)]) / float(nd[std::size_t(j)]);
        step_inverse_angstrom[std::size_t(j)] = step[std::size_t(j)] * reciprocal[std::size_t(j)];
    }
    runtime::Write_List(runtime::Output_Unit, "    Number of divisions : ", nd);
    runtime::Write_List(runtime::Output_Unit, "        h-steps(r.l.u.) : ", step);
    runtime::Write_List(runtime::Output_Unit, "      h-steps(1/angstr) : ", step_inverse_angstrom);

    const std::size_t n1 = std::size_t(nd[0]), n2 = std::size_t(nd[1]), n3 = std::size_t(nd[2]);
    const std::size_t voxels = n1 * n2 * n3;
    std::vector<float> S, C;
    try {
        S.assign(voxels, 0.0f);
        C.assign(voxels, 0.0f);
    } catch (const std::bad_alloc&) {
        LTMD_Messages::Show_Error_Box("Not enough memory for the reciprocal-space map");
        return false;
    }
    auto at = [&](std::size_t i1, std::size_t i2, std::size_t i3) { return (i3 * n2 + i2) * n1 + i1; };

    for (int i = 0; i < n; ++i) {
        const Sxtal_Numor_Record& numor = numors[std::size_t(i)];
        const int nf = numor.Num_Frames;
        if (nf < 1) continue;
        if ((long long)numor.Counts.Rows < (long long)NX * NY || numor.Counts.Columns < nf) {
            LTMD_Messages::Show_Error_Box("The numor " + std::to_string(numor.Numor) +
                                          " holds fewer counts than its frames on the detector: it is left out");
            continue;
        }
        for (int f = 1; f <= nf; ++f) {
            const auto counts = numor.Counts.Column(f - 1);
            for (int r = 1; r <= NY; ++r)
                for (int c = 1; c <= NX; ++c) {
                    const float v = std::trunc(counts[std::size_t(r - 1) * std::size_t(NX) + std::size_t(c - 1)]);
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
                        const float q = (h[J] - lo[J]) / step[J];
                        inside = q >= 0.5f && q < float(nd[J]) + 0.5f;
                        if (inside) idx[J] = std::size_t(std::lround(q));
                        inside = inside && idx[J] >= 1 && idx[J] <= std::size_t(nd[J]);
                    }
                    if (!inside) continue;
                    const std::size_t v_at = at(idx[0] - 1, idx[1] - 1, idx[2] - 1);
                    C[v_at] += 1.0f;
                    S[v_at] += v;
                }
        }
    }

    for (std::size_t q = 0; q < voxels; ++q)
        if (C[q] != 0.0f) S[q] /= C[q];
    // Gap filling from a copy, so that a filled voxel never feeds its neighbours.
    std::copy(S.begin(), S.end(), C.begin());
    const std::vector<float>& T = C;
    if (n1 >= 3 && n2 >= 3 && n3 >= 3)
        for (std::size_t i3 = 1; i3 + 1 < n3; ++i3)
            for (std::size_t i2 = 1; i2 + 1 < n2; ++i2)
                for (std::size_t i1 = 1; i1 + 1 < n1; ++i1) {
                    if (!(T[at(i1, i2, i3)] < 0.001f)) continue;
                    S[at(i1, i2, i3)] = (T[at(i1 - 1, i2, i3)] + T[at(i1 + 1, i2, i3)] + T[at(i1, i2 - 1, i3)] +
                                         T[at(i1, i2 + 1, i3)] + T[at(i1, i2, i3 - 1)] + T[at(i1, i2, i3 + 1)]) /
                                        6.0f;
                }

    const std::string name = Reciprocal_Map_File_Name(numors[0].Numor, numors[std::size_t(n - 1)].Numor);
    runtime::Whole_File file;
    if (!file.Open(name, runtime::Form::Stream)) {
        LTMD_Messages::Show_Error_Box("The file " + name + " cannot be created");
        return false;
    }
    const std::array<float, 3> lengths{100.0f * reciprocal[0], 100.0f * reciprocal[1], 100.0f * reciprocal[2]};
    const std::array<float, 3> angles{reciprocal[3], reciprocal[4], reciprocal[5]};
    file.Check(runtime::Write_Unformatted(file.Unit(), runtime::Fixed("Z_HKL Binary File", 80), lengths, angles, nd));
    // The map in chunks, so that no statement holds the whole array twice.
    constexpr std::size_t chunk = 8192;
    for (std::size_t first = 0; first < voxels && file.Failure().ok(); first += chunk)
        file.Check(runtime::Write_Unformatted(file.Unit(),
                                              std::span<const float>(S.data() + first, std::min(chunk, voxels - first))));
    if (!file.Commit()) {
        LTMD_Messages::Show_Error_Box("The file " + name + " cannot be written");
        return false;
    }
    return true;
}

}  // namespace Numfetch
