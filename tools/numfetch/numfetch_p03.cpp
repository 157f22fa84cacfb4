// P03, the bank of 128 vertical tubes of 128 cells: the frames of the active numors normalised,
// laid on one 2theta grid as an image of cells against columns ("p03.bin"), and a central band
// of cells integrated along the Debye-Scherrer cones into a powder pattern.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "library/instrument/numor_records.hpp"
#include "library/maths/numerics_norms.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/binary.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/whole_file.hpp"
#include "tools/numfetch/numfetch.hpp"

namespace Numfetch {

namespace {

using namespace LTMD_Instrument_Data;
using LTMD_Diffraction_Patterns::Diffraction_Pattern;

constexpr float Tube_Spacing = 1.25f;        // degrees between neighbouring tubes
constexpr float Tube_Half_Height = 150.0f;   // cell 1 at -150, cell 128 at +150
constexpr float Cell_Height = 2.3622048f;    // 300 / 127, as single precision
constexpr float Sample_Tube_Distance = 1500.0f;
constexpr float Grid_Start = 0.05f;          // degrees
constexpr float Interpolation_Gap = 0.1f;    // a frame step above it is interpolated

std::size_t Cell_Tube(int c, int d) { return std::size_t(d) * P03_Cells + std::size_t(c); }

int Nearest(float v) {
    if (!(v > float(INT_MIN))) return INT_MIN;
    if (!(v < float(INT_MAX))) return INT_MAX;
    return int(std::lround(v));
}

// Why an active numor cannot be used, or an empty text.
std::string Unusable(const Powder_Numor_Record& r) {
    const int nf = r.Num_Frames;
    if (nf < 1) return " The P03 numor " + std::to_string(r.Numor) + " holds no frame";
    if (r.Per_Frame_Values.Rows < 4 || r.Per_Frame_Values.Columns < nf || r.Counts.Rows < P03_Frame_Pixels ||
        r.Counts.Columns < nf)
        return " The P03 numor " + std::to_string(r.Numor) + " holds fewer values or counts than its frames need";
    for (int f = 0; f < nf; ++f)
        if (r.Per_Frame_Values(1, f) == 0.0f)
            return " The monitor of frame " + std::to_string(f + 1) + " of the P03 numor " + std::to_string(r.Numor) +
                   " is zero";
    return {};
}

// The frames of the active numors on one 2theta grid: A(f, c, d, k) normalised counts and
// T(f, d, k) tube angles with the frame fastest; x the grid, I the image (cells fastest in
// each column), W its variances, cnt the cells added into each column.
struct P03_Frames {
    std::size_t frames = 0;  // most frames of one numor
    int nact = 0;
    int N = 0;               // columns of the grid
    std::vector<float> A, T, x, I, W;
    std::vector<int> cnt;

    std::size_t a_at(int f, int c, int d, int k) const {
        return ((std::size_t(k) * P03_Tubes + std::size_t(d)) * P03_Cells + std::size_t(c)) * frames + std::size_t(f);
    }
    std::size_t t_at(int f, int d, int k) const {
        return (std::size_t(k) * P03_Tubes + std::size_t(d)) * frames + std::size_t(f);
    }
};

// Efficiencies and active cells from the calibration; false (error set) when it is too small.
bool Load_P03_Calibration(const Detector_Calibration_Record& c) {
    Numfetch_State& state = State();
    if (c.Efficiencies.Rows < P03_Cells || c.Efficiencies.Columns < P03_Tubes || c.Active.Rows < P03_Cells ||
        c.Active.Columns < P03_Tubes || int(c.Positions.size()) < P03_Tubes) {
        Set_Instrument_Data_Error(" The P03 calibration holds fewer than 128 cells by 128 tubes");
        return false;
    }
    for (int d = 0; d < P03_Tubes; ++d)
        for (int cell = 0; cell < P03_Cells; ++cell) {
            state.P03_Efficiency[Cell_Tube(cell, d)] = c.Efficiencies(cell, d);
            state.P03_Active_Zone[Cell_Tube(cell, d)] = c.Active(cell, d) != 0;
        }
    return true;
}

// The most frames of one active numor, or 0 (error set) when the frames of a numor span more
// than the gap between two tubes.
int Most_Frames(std::span<const Powder_Numor_Record> numors, const std::vector<int>& act) {
    int nfmax = 0;
    for (int i : act) {
        const Powder_Numor_Record& r = numors[std::size_t(i)];
        float span = 0.0f;
        for (int f = 0; f + 1 < r.Num_Frames; ++f) span += std::fabs(r.Per_Frame_Values(3, f + 1) - r.Per_Frame_Values(3, f));
        if (span > Tube_Spacing) {
            Set_Instrument_Data_Error(" The number of frames and step for each frame are incompatible with this routine!");
            return 0;
        }
        nfmax = std::max(nfmax, r.Num_Frames);
    }
    return nfmax;
}

// Zeroed tables for nact numors of at most nfmax frames; false (error set) without the memory.
bool Allocate_P03_Frames(P03_Frames& w, int nact, int nfmax) {
    w.nact = nact;
    w.N = P03_Cells * nfmax;
    w.frames = std::size_t(nfmax);
    try {
        w.A.assign(std::size_t(nact) * P03_Tubes * P03_Cells * w.frames, 0.0f);
        w.T.assign(std::size_t(nact) * P03_Tubes * w.frames, 0.0f);
        w.x.assign(std::size_t(w.N), 0.0f);
        w.I.assign(std::size_t(P03_Cells) * std::size_t(w.N), 0.0f);
        w.W.assign(std::size_t(P03_Cells) * std::size_t(w.N), 0.0f);
        w.cnt.assign(std::size_t(w.N), 0);
    } catch (const std::bad_alloc&) {
        Set_Instrument_Data_Error(" Not enough memory for the frames of " + std::to_string(nact) + " P03 numors");
        return false;
    }
    return true;
}

// Normalised counts: cells of odd tubes in readout order, of even tubes reversed; the tube
// angles of every frame.
void Normalise_Frames(P03_Frames& w, std::span<const Powder_Numor_Record> numors, const std::vector<int>& act, float m0,
                      const Detector_Calibration_Record* calibration) {
    Numfetch_State& state = State();
    for (int k = 0; k < w.nact; ++k) {
        const Powder_Numor_Record& r = numors[std::size_t(act[std::size_t(k)])];
        for (int f = 0; f < r.Num_Frames; ++f) {
            const float s = m0 / r.Per_Frame_Values(1, f);
            const auto counts = r.Counts.Column(f);
            for (int p = 0; p < P03_Tubes / 2; ++p) {
                const int odd = 2 * p, even = 2 * p + 1;  // tubes 2p+1 and 2p+2, 0-based
                for (int c = 0; c < P03_Cells; ++c) {
                    const float e_odd = state.P03_Efficiency[Cell_Tube(c, odd)], e_even = state.P03_Efficiency[Cell_Tube(c, even)];
                    // A cell of zero efficiency is dead: it holds nothing.
                    w.A[w.a_at(f, c, odd, k)] = e_odd != 0.0f ? counts[std::size_t(256 * p + c)] * s / e_odd : 0.0f;
                    w.A[w.a_at(f, c, even, k)] = e_even != 0.0f ? counts[std::size_t(256 * p + 255 - c)] * s / e_even : 0.0f;
                }
            }
            for (int d = 0; d < P03_Tubes; ++d)
                w.T[w.t_at(f, d, k)] = calibration ? r.Per_Frame_Values(3, f) + calibration->Positions[std::size_t(d)]
                                                   : r.Per_Frame_Values(3, f) - Tube_Spacing * float(P03_Tubes - 1 - d);
        }
    }
}

// The grid: N columns from 0.05 degrees, in whole millidegrees, up to the highest tube angle
// (tmax). False (error set) when the step is zero or out of range.
bool Form_Grid(P03_Frames& w, std::span<const Powder_Numor_Record> numors, const std::vector<int>& act, float& tmax,
               float& step) {
    tmax = -FLT_MAX;
    for (int k = 0; k < w.nact; ++k) {
        const int nf = numors[std::size_t(act[std::size_t(k)])].Num_Frames;
        for (int d = 0; d < P03_Tubes; ++d)
            for (int f = 0; f < nf; ++f) tmax = std::max(tmax, w.T[w.t_at(f, d, k)]);
    }
    const float raw_step = 1000.0f * tmax / float(w.N - 1);
    if (!(raw_step >= 0.5f) || !(raw_step < 1.0e7f)) {
        Set_Instrument_Data_Error(" The 2theta grid of the P03 pattern cannot be formed: its step is zero or "
                                  "out of range for the tube angles");
        return false;
    }
    const int step_m = int(std::lround(raw_step));
    step = float(step_m) * 0.001f;
    for (int i = 0; i < w.N; ++i) w.x[std::size_t(i)] = float(50LL + (long long)i * step_m) * 0.001f;
    return true;
}

// Accumulation on the grid, interpolating between frames more than 0.1 degrees apart, then
// scaling of each column to the number of cells of the detector.
void Accumulate_Image(P03_Frames& w, std::span<const Powder_Numor_Record> numors, const std::vector<int>& act,
                      const std::array<bool, Excluded_Detector_Size>& excluded_detector) {
    Numfetch_State& state = State();
    for (int k = 0; k < w.nact; ++k) {
        const int nf = numors[std::size_t(act[std::size_t(k)])].Num_Frames;
        for (int d = 0; d < P03_Tubes; ++d) {
            if (excluded_detector[std::size_t(d)]) continue;
            for (int f = 0; f < nf; ++f) {
                // The interval search puts every angle below the grid into its first column: a
                // tube standing below 0.05 degrees (the lowest tubes of a bank whose tube 128 is
                // below 158.8 degrees) lies outside the grid and is left out.
                if (!(w.T[w.t_at(f, d, k)] >= w.x[0])) continue;
                const int i = LTMD_Numerics::Table_Interval_Index(w.x, w.T[w.t_at(f, d, k)]);
                if (i < 1 || i > w.N) continue;
                const int g = std::max(f - 1, 0);
                const float t0 = w.T[w.t_at(g, d, k)], t1 = w.T[w.t_at(f, d, k)];
                const bool interpolate = std::fabs(t1 - t0) > Interpolation_Gap;
                const float xi = w.x[std::size_t(i - 1)];
                float* column = &w.I[std::size_t(i - 1) * P03_Cells];
                for (int c = 0; c < P03_Cells; ++c) {
                    if (!state.P03_Active_Zone[Cell_Tube(c, d)] || state.P03_Efficiency[Cell_Tube(c, d)] == 0.0f) continue;
                    float v = w.A[w.a_at(f, c, d, k)];
                    if (interpolate) {
                        const float v0 = w.A[w.a_at(g, c, d, k)];
                        v = (xi - t0) / (t1 - t0) * (v - v0) + v0;
                    }
                    column[c] += v;
                    ++w.cnt[std::size_t(i - 1)];
                }
            }
        }
    }

    const int nz = int(std::count(state.P03_Active_Zone.begin(), state.P03_Active_Zone.end(), true));
    for (int i = 0; i < w.N; ++i) {
        const float s = float(nz) / float(std::max(w.cnt[std::size_t(i)], 1));
        float* column = &w.I[std::size_t(i) * P03_Cells];
        float* variance = &w.W[std::size_t(i) * P03_Cells];
        for (int c = 0; c < P03_Cells; ++c) {
            column[c] *= s;
            variance[c] = column[c] * s;
        }
    }
}

// The image as nearest integers in "p03.bin"; false (error set) when it cannot be written.
bool Write_P03_Image(const P03_Frames& w) {
    std::vector<int> image(w.I.size());
    for (std::size_t q = 0; q < w.I.size(); ++q) image[q] = Nearest(w.I[q]);
    runtime::Whole_File file;
    if (!file.Open("p03.bin", runtime::Form::Stream)) {
        Set_Instrument_Data_Error(" Error opening the file: p03.bin for writing!");
        return false;
    }
    file.Check(runtime::Write_Unformatted(file.Unit(), P03_Cells, w.N));
    constexpr std::size_t chunk = 8192;
    for (std::size_t first = 0; first < image.size() && file.Failure().ok(); first += chunk)
        file.Check(runtime::Write_Unformatted(
            file.Unit(), std::span<const int>(image.data() + first, std::min(chunk, image.size() - first))));
    if (!file.Commit()) {
        Set_Instrument_Data_Error(" Error writing the file: p03.bin");
        return false;
    }
    return true;
}

// The pattern's arrays and conditions: N - 1 points of the grid, the first numor of the list
// giving the conditions.
void Start_P03_Pattern(const P03_Frames& w, const Powder_Numor_Record& head, float tmax, float step,
                       Diffraction_Pattern& pattern) {
    LTMD_Diffraction_Patterns::Allocate_Pattern_Arrays(pattern, w.N);
    pattern.Title = std::string(LTMD_Text_Utilities::Trim_Blanks(std::string_view(head.Title).substr(0, std::min<std::size_t>(head.Title.size(), 32))));
    pattern.Diffraction_Kind = "neutron";
    pattern.Scattering_Variable = "2theta";
    pattern.Instrument = "P03";
    pattern.Monitor = head.Per_Frame_Values.Rows >= 2 && head.Per_Frame_Values.Columns >= 1 ? head.Per_Frame_Values(1, 0) : 0.0f;
    pattern.X_Min = Grid_Start;
    pattern.X_Max = tmax;
    pattern.Step = step;
    pattern.Sample_Temperature = head.Temperatures[2];
    pattern.Set_Temperature = head.Temperatures[0];
    pattern.Wavelengths[0] = head.Wavelength;
    std::copy(w.x.begin(), w.x.end(), pattern.X.begin());
    pattern.Point_Count = w.N - 1;
}

// The band of 2 nc cells around the centre of the tubes integrated along the Debye-Scherrer
// cones: each cell moved to its true scattering angle, cos(2theta) = cos(elevation) cos(2theta
// of the column), and the points averaged over their contributions.
void Integrate_Band(const P03_Frames& w, int nc, float step, Diffraction_Pattern& pattern) {
    // Cosine of the elevation of each cell seen from the sample.
    std::array<float, P03_Cells> ce{};
    for (int j = 0; j < P03_Cells; ++j)
        ce[std::size_t(j)] = std::cos(std::atan2(-Tube_Half_Height + float(j) * Cell_Height, Sample_Tube_Distance));

    const int N = w.N;
    for (int i = 0; i < N - 1; ++i) {
        const float ch = LTMD_Numerics::Cosine_Deg_Single(w.x[std::size_t(i)]);
        const float* column = &w.I[std::size_t(i) * P03_Cells];
        const float* variance = &w.W[std::size_t(i) * P03_Cells];
        for (int c = 64 - nc; c <= 63 + nc; ++c) {
            const float tt = LTMD_Numerics::Arccos_Deg_Single(ce[std::size_t(c)] * ch);
            const int j = int(std::lround((tt - Grid_Start) / step)) + 1;
            if (j < 1 || j > N - 1) continue;
            pattern.Y[std::size_t(j - 1)] += column[c];
            pattern.Variance[std::size_t(j - 1)] += variance[c];
            pattern.Contribution_Count[std::size_t(j - 1)] += 1;
        }
    }
    for (int j = 0; j < N - 1; ++j) {
        const float w_j = 1.0f / float(std::max(pattern.Contribution_Count[std::size_t(j)], 1));
        pattern.Y[std::size_t(j)] *= w_j;
        pattern.Variance[std::size_t(j)] *= w_j * w_j;
    }
}

}  // namespace

void Reset_P03_Tables() {
    Numfetch_State& state = State();
    state.P03_Efficiency.fill(1.0f);
    state.P03_Active_Zone.fill(true);
}

void Build_P03_Image_And_Pattern(std::span<const Powder_Numor_Record> numors, int n, const std::vector<bool>& active,
                                 const std::array<bool, Excluded_Detector_Size>& excluded_detector,
                                 Diffraction_Pattern& pattern, std::optional<float> norm_monitor,
                                 std::optional<float> percentage, const Detector_Calibration_Record* calibration) {
    pattern = Diffraction_Pattern{};
    const float clock_start = Processor_Time();
    Clear_Instrument_Data_Error();
    if (n < 1) return Set_Instrument_Data_Error(" Number of Numors in the List is zero!");
    const int listed = std::min({n, int(numors.size()), int(active.size())});
    std::vector<int> act;  // list positions (0-based) of the active numors
    for (int i = 0; i < listed; ++i)
        if (active[std::size_t(i)]) act.push_back(i);
    if (act.empty()) return Set_Instrument_Data_Error(" Number of active Numors in the List was zero!");
    if (calibration && !Load_P03_Calibration(*calibration)) return;

    for (int i : act)
        if (const std::string why = Unusable(numors[std::size_t(i)]); !why.empty()) return Set_Instrument_Data_Error(why);
    const float m0 = norm_monitor ? *norm_monitor : numors[std::size_t(act.front())].Per_Frame_Values(1, 0);

    // Frame check: the frames of one numor must fill the gap between two tubes at most.
    const int nfmax = Most_Frames(numors, act);
    if (nfmax == 0) return;
    P03_Frames w;
    if (!Allocate_P03_Frames(w, int(act.size()), nfmax)) return;
    Normalise_Frames(w, numors, act, m0, calibration);
    float tmax = 0.0f, step = 0.0f;
    if (!Form_Grid(w, numors, act, tmax, step)) return;
    Accumulate_Image(w, numors, act, excluded_detector);
    if (!Write_P03_Image(w)) return;
    Start_P03_Pattern(w, numors[0], tmax, step, pattern);

    const float q = percentage.value_or(100.0f) * 0.64f;
    const int nc = q >= 64.0f ? 64 : q > 1.0f ? std::clamp(int(std::lround(q)), 1, 64) : 1;
    Write_Screen(runtime::Format("(A,2I4)", " => Vertical Integration between cells: ", 65 - nc, 64 + nc));
    Integrate_Band(w, nc, step, pattern);
    Write_Screen(runtime::Format("(A,F8.2,A)", " => CPU-time for calculating and writing image and diff-pat: ",
                                 Processor_Time() - clock_start, " seconds"));
}

}  // namespace Numfetch
