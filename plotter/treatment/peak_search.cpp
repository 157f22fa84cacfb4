// Automatic search of background points and peaks of a profile: the points of the x range are
// resampled through a cubic spline on half their mean spacing, and the smoothed derivative of
// that spline decides. Background points are the lowest points of equal x windows where the
// derivative is flat; peaks are its positive-to-negative sign changes with a large enough
// swing, shoulders the bumps of the derivative on the flanks; peaks that do not rise over the
// background and the K-alpha2 companions of K-alpha1 peaks are removed.
#include "plotter/treatment/peak_search.hpp"

#include "plotter/io/pattern_files.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/treatment/peak_search_part.hpp"

#include "library/maths/numerics_splines.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/bounded_lines.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

namespace Plotter::Peak_Search {
namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr float Running_Max_Start = -1.0e30f;
constexpr float Running_Min_Start = 1.0e30f;
constexpr float No_Background = -1.0f;
constexpr float Sine_Ratio_Tolerance = 0.005f;
constexpr float Kalpha2_Height_Ratio = 0.5f;
constexpr float Kalpha2_Height_Tolerance = 0.2f;

// Index k (1-based, as the method counts) of a working table.
inline float& at(std::vector<float>& v, int k) { return v[static_cast<std::size_t>(k - 1)]; }

void Fail(std::string_view message) {
    Search_Part().Search_Error = true;
    Search_Part().Search_Message = std::string(Trim_Right(message.substr(0, std::min(message.size(), Search_Message_Width))));
}

// The points in use of an array of the profile: an absent or short array reads as 0.
float Point_Value(const std::vector<float>& values, int i) {
    return static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)] : 0.0f;
}

std::string Data_File_Text(const Diffraction_Pattern& p) {
    const std::string_view dir = Trim_Right(p.File_Path);
    std::string path = dir == ".\\" || dir == "./" ? std::string() : std::string(dir);
    path += Trim_Right(p.File_Name);
    return path;
}

// The beginnings of the first two header lines of a search file, which the writer puts and
// the check looks for.
constexpr std::string_view Data_File_Heading = "! Data file: ";
constexpr std::string_view Format_Heading = "! Format:";

// True when the file begins with the three header lines a search writes (data file, format,
// the column line of its kind): a file an earlier search left, not one of the person's own.
// The first line holds the data file's whole path: lines are read to the run-time's limit.
bool Is_Search_File(const char* name, std::string_view column_line) {
    std::ifstream in(name, std::ios::binary);
    std::string lines[3];
    for (std::string& line : lines)
        if (runtime::Read_Bounded_Line(in, line, runtime::Longest_Line) != runtime::Line_Read::Line) return false;
    return lines[0].starts_with(Data_File_Heading) && lines[1].starts_with(Format_Heading) &&
           Trim_Right(lines[2]) == column_line;
}

// Writes a search file whole (temporary file renamed over the name): three header lines and
// the rows of columns. An existing file of the name that an earlier search did not write is
// replaced only when the person answers Yes to the overwrite question; on No nothing is
// written and the search goes on (its points are not lost, only the file). False with the
// message set when the file cannot be opened or written.
bool Write_Search_File(const char* name, const Diffraction_Pattern& profile, const char* column_line,
                       const std::vector<const std::vector<float>*>& columns, int rows, std::string_view open_failure,
                       std::string_view write_failure) {
    if (runtime::File_Exists(name) && !Is_Search_File(name, column_line) &&
        !Overwrite_Confirmed(std::string("Over Write ") + name + "?"))
        return true;
    runtime::Whole_File file;
    if (!file.Open(name)) {
        Fail(open_failure);
        return false;
    }
    const int u = file.Unit();
    bool ok = file.Check(runtime::Write_Line(u, std::string(Data_File_Heading) + Data_File_Text(profile)));
    ok = ok && file.Check(
                   runtime::Write_Line(u, std::string(Format_Heading) + "    " + std::string(Trim_Right(profile.Instrument))));
    ok = ok && file.Check(runtime::Write_Line(u, column_line));
    for (int r = 0; ok && r < rows; ++r) {
        const std::size_t i = static_cast<std::size_t>(r);
        if (columns.size() == 2)
            ok = file.Check(runtime::Write(u, "(2F15.5)", (*columns[0])[i], (*columns[1])[i]));
        else
            ok = file.Check(runtime::Write(u, "(3F15.5)", (*columns[0])[i], (*columns[1])[i], (*columns[2])[i]));
    }
    if (!ok || !file.Commit()) {
        Fail(write_failure);
        return false;
    }
    return true;
}

// Steps 2 and 3: the window of points and their working values; m their number.
int Fill_Window(Search_Work& w, const Diffraction_Pattern& profile, float x_low, float x_high, bool satellites) {
    const int n = std::max(0, std::min({profile.Point_Count, static_cast<int>(profile.X.size()),
                                        static_cast<int>(profile.Y.size())}));
    w.xw.clear();
    w.yw.clear();
    if (n == 0) return 0;
    int i0 = 0;  // 0-based
    if (!(profile.X[0] >= x_low)) {
        while (i0 < n && !(profile.X[static_cast<std::size_t>(i0)] >= x_low)) ++i0;
        if (i0 == n) i0 = 0;
    }
    for (int i = i0; i < n && !(profile.X[static_cast<std::size_t>(i)] > x_high); ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        w.xw.push_back(profile.X[k]);
        float y = profile.Y[k];
        if (satellites) {
            y = y - Point_Value(profile.Y_Calc, i) + Point_Value(profile.Background, i);
            if (y < 0.0f) y = 0.0f;
        }
        w.yw.push_back(y);
    }
    return static_cast<int>(w.xw.size());
}

// Step 5: the resampled profile, its second derivatives and the smoothed derivative.
void Resample(Search_Work& w, int m) {
    using namespace LTMD_Numerics;
    Spline_Second_Derivatives_Fixed_Ends(w.xw, w.yw, m, w.Y2w);
    const float h = ((at(w.xw, m) - at(w.xw, 1)) / static_cast<float>(m - 1)) * 0.5f;
    const int N = 2 * m - 1;
    w.X.resize(static_cast<std::size_t>(N));
    w.Y.resize(static_cast<std::size_t>(N));
    for (int k = 1; k <= N - 1; ++k) {
        at(w.X, k) = static_cast<float>(k - 1) * h + at(w.xw, 1);
        Evaluate_Cubic_Spline(w.xw, w.yw, w.Y2w, m, at(w.X, k), at(w.Y, k));
    }
    at(w.X, N) = at(w.xw, m);
    at(w.Y, N) = at(w.yw, m);
    Spline_Second_Derivatives_Fixed_Ends(w.X, w.Y, N, w.Y2);
    const int nD = N - 1;
    w.D.resize(static_cast<std::size_t>(nD));
    Spline_Bin_Differences(w.X, w.Y, nD, w.Y2, w.D);
    Smooth_Binomial_Neighbours(w.D, nD, Search_Part().Iterations);
}

// The rising and falling slopes around the sign change between k and k + 1: the derivative
// followed up to its maximum on the left and down to its minimum on the right.
float Swing(std::vector<float>& D, int n, int k) {
    int j = k;
    while (j - 1 >= 2 && at(D, j - 1) > at(D, j)) --j;
    const float L = at(D, j);
    j = k + 1;
    while (j + 1 <= n - 1 && at(D, j + 1) < at(D, j)) ++j;
    return L - at(D, j);
}

void Add_Peak(Search_Work& w, float position, float intensity) {
    w.Peak_Position.push_back(position);
    w.Peak_Intensity.push_back(intensity);
    w.Peak_Background.push_back(0.0f);
}

}  // namespace

void Reset_Search_Settings() {
    Search_Part().peak_threshold = 0.02f;
    Search_Part().shoulder_threshold = 2.0f;
    Search_Part().bkg_threshold = 0.05f;
    Search_Part().Iterations = 3;
    Shared_State().Peak_Search_Type = 1;
}

void Determine_Background_Points(Search_Work& w, int m, int nD, int windows, int& background_count) {
    std::vector<float>& D = w.D;
    float G = Running_Max_Start;
    for (int k = 1; k <= nD - 2; ++k) G = std::max(G, std::fabs(at(D, k) - at(D, k + 2)));
    const float T = Search_Part().bkg_threshold * G;
    w.Bkg_X.clear();
    w.Bkg_Y.clear();
    const float x1 = at(w.xw, 1), span = at(w.xw, m) - x1;
    int s = 2;
    for (int window = 1; window <= windows; ++window) {
        const float end = x1 + static_cast<float>(window) * span / static_cast<float>(windows);
        // The lowest point of the window, the first of equals; a window that holds no point
        // still to be scanned (uneven steps) gives no background point.
        int v = 0;
        float lowest = Running_Min_Start;
        for (; s <= m - 1 && at(w.xw, s) < end; ++s)
            if (v == 0 || at(w.yw, s) < lowest) {
                v = s;
                lowest = at(w.yw, s);
            }
        while (s <= m && at(w.xw, s) < end) ++s;
        if (v == 0) continue;
        const float a = at(D, 2 * v - 2), b = at(D, 2 * v - 1), c = at(D, 2 * v);
        const float spread = std::max({a, b, c}) - std::min({a, b, c});
        if (!(T > spread)) continue;
        // Background points must increase strictly in x for their spline.
        if (!w.Bkg_X.empty() && !(at(w.xw, v) > w.Bkg_X.back())) continue;
        w.Bkg_X.push_back(at(w.xw, v));
        w.Bkg_Y.push_back((at(w.yw, v) + at(w.yw, v - 1) + at(w.yw, v + 1)) / 3.0f);
    }
    background_count = static_cast<int>(w.Bkg_X.size());
}

void Find_Peak_Candidates(Search_Work& w, int nD, int& peak_count, int background_count) {
    std::vector<float>& D = w.D;
    std::vector<float>& X = w.X;
    std::vector<float>& Y = w.Y;
    std::vector<float>& Y2 = w.Y2;
    const int n = nD;
    LTMD_Numerics::Smooth_Binomial_Neighbours(Y2, nD, Search_Part().Iterations);
    w.Peak_Position.clear();
    w.Peak_Intensity.clear();
    w.Peak_Background.clear();

    // Swings of the derivative at the maxima of the profile; B the largest.
    float B = Running_Max_Start;
    for (int k = 2; k <= n - 2; ++k)
        if (at(D, k) > 0.0f && at(D, k + 1) < 0.0f) B = std::max(B, Swing(D, n, k));
    // Main peaks: the zero of the straight line through the two derivative values.
    for (int k = 2; k <= n - 2; ++k) {
        if (!(at(D, k) > 0.0f && at(D, k + 1) < 0.0f)) continue;
        if (!(Swing(D, n, k) > Search_Part().peak_threshold * B)) continue;
        const float slope = (at(D, k + 1) - at(D, k)) / (at(X, k + 1) - at(X, k));
        const float p = 0.0f - (at(D, k) - at(X, k) * slope) / slope;
        const float intensity = (p - at(X, k)) * ((at(Y, k + 1) - at(Y, k)) / (at(X, k + 1) - at(X, k))) + at(Y, k);
        Add_Peak(w, p, intensity);
    }
    // Noise level: the largest spread of seven derivative values around a background point.
    float E = Running_Max_Start;
    for (int b = 0; b < background_count; ++b) {
        int j = n - 3;
        for (int i = 4; i <= n - 3; ++i)
            if (at(X, i) > w.Bkg_X[static_cast<std::size_t>(b)]) {
                j = i;
                break;
            }
        float hi = Running_Max_Start, lo = Running_Min_Start;
        for (int i = j - 3; i <= j + 3; ++i) {
            hi = std::max(hi, at(D, i));
            lo = std::min(lo, at(D, i));
        }
        E = std::max(E, hi - lo);
    }
    // Shoulders on the falling flank: a bump of a negative derivative.
    for (int k = 4; k <= n - 3; ++k) {
        if (!(at(D, k) < 0.0f && at(D, k - 3) < at(D, k - 2) && at(D, k - 2) < at(D, k - 1) &&
              at(D, k - 1) < at(D, k) && at(D, k) > at(D, k + 1) && at(D, k + 1) > at(D, k + 2) &&
              at(D, k + 2) > at(D, k + 3)))
            continue;
        int l = n - 2;
        for (int i = k; i <= n - 3; ++i)
            if (at(D, i + 1) > at(D, i)) {
                l = i;
                break;
            }
        if (!(std::fabs(at(D, l) - at(D, k)) > Search_Part().shoulder_threshold * E)) continue;
        int q = n - 2;
        for (int i = k; i <= n - 3; ++i)
            if (at(Y2, i + 1) > at(Y2, i)) {
                q = i;
                break;
            }
        Add_Peak(w, at(X, q), at(Y, q));
    }
    // Shoulders on the rising flank: a dip of a positive derivative.
    for (int k = 4; k <= n - 3; ++k) {
        if (!(at(D, k) > 0.0f && at(D, k - 3) > at(D, k - 2) && at(D, k - 2) > at(D, k - 1) &&
              at(D, k - 1) > at(D, k) && at(D, k) < at(D, k + 1) && at(D, k + 1) < at(D, k + 2) &&
              at(D, k + 2) < at(D, k + 3)))
            continue;
        int l = 3;
        for (int i = k; i >= 4; --i)
            if (at(D, i) > at(D, i - 1)) {
                l = i;
                break;
            }
        if (!(std::fabs(at(D, l) - at(D, k)) > Search_Part().shoulder_threshold * E)) continue;
        int q = 3;
        for (int i = k; i >= 4; --i)
            if (at(Y2, i - 1) > at(Y2, i)) {
                q = i;
                break;
            }
        Add_Peak(w, at(X, q), at(Y, q));
    }
    // Exchange sort by position; equal positions stay in their order.
    peak_count = static_cast<int>(w.Peak_Position.size());
    for (int a = 0; a < peak_count - 1; ++a)
        for (int b = a + 1; b < peak_count; ++b) {
            const std::size_t ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
            if (w.Peak_Position[ia] > w.Peak_Position[ib]) {
                std::swap(w.Peak_Position[ia], w.Peak_Position[ib]);
                std::swap(w.Peak_Intensity[ia], w.Peak_Intensity[ib]);
            }
        }
}

void Background_Under_Peaks(Search_Work& w, int peak_count, int background_count) {
    LTMD_Numerics::Spline_Second_Derivatives_Fixed_Ends(w.Bkg_X, w.Bkg_Y, background_count, w.Bkg_Y2);
    for (int i = 0; i < peak_count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (w.Peak_Position[k] > w.Bkg_X[0])
            LTMD_Numerics::Evaluate_Cubic_Spline(w.Bkg_X, w.Bkg_Y, w.Bkg_Y2, background_count, w.Peak_Position[k],
                                                 w.Peak_Background[k]);
        else
            w.Peak_Background[k] = No_Background;
    }
}

void Filter_Peaks_Over_Background(Search_Work& w, int nD, int& peak_count) {
    const int n = nD;
    int kept = 0;
    for (int i = 0; i < peak_count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const float background = w.Peak_Background[k];
        if (background < 0.0f) continue;
        int o = n - 1;
        for (int j = 4; j <= n - 2; ++j)
            if (at(w.X, j) > w.Peak_Position[k]) {
                o = j;
                break;
            }
        const float level = (1.0f + Search_Part().peak_threshold) * background;
        bool over = true;
        for (int j = o - 3; j <= o + 1; ++j) over = over && at(w.Y, j) > level;
        if (!over) continue;
        const std::size_t to = static_cast<std::size_t>(kept++);
        w.Peak_Position[to] = w.Peak_Position[k];
        w.Peak_Intensity[to] = w.Peak_Intensity[k];
        w.Peak_Background[to] = background;
    }
    peak_count = kept;
}

void Remove_Kalpha2_Companions(Search_Work& w, int& peak_count) {
    float r = 0.0f;
    switch (Shared_State().Peak_Search_Type) {
        case 2: r = 1.0025f; break;
        case 3: r = 1.006f; break;
        case 4: r = 1.0022f; break;
        default: return;
    }
    if (peak_count < 2) return;
    using LTMD_Numerics::Sine_Deg_Single;
    // Each peak is compared with its predecessor in the list as it was before any removal.
    float previous_position = w.Peak_Position[0];
    float previous_net = w.Peak_Intensity[0] - w.Peak_Background[0];
    int kept = 1;
    for (int i = 1; i < peak_count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const float position = w.Peak_Position[k];
        const float net = w.Peak_Intensity[k] - w.Peak_Background[k];
        const bool companion =
            std::fabs(Sine_Deg_Single(position * 0.5f) / Sine_Deg_Single(previous_position * 0.5f) - r) <
                Sine_Ratio_Tolerance &&
            std::fabs(net / previous_net - Kalpha2_Height_Ratio) < Kalpha2_Height_Tolerance;
        previous_position = position;
        previous_net = net;
        if (companion) continue;
        const std::size_t to = static_cast<std::size_t>(kept++);
        w.Peak_Position[to] = w.Peak_Position[k];
        w.Peak_Intensity[to] = w.Peak_Intensity[k];
        w.Peak_Background[to] = w.Peak_Background[k];
    }
    peak_count = kept;
}

void Search_Background_And_Peaks(const Diffraction_Pattern& profile, float x_low, float x_high,
                                 std::string_view mode, Auto_Search_Result& result) {
    Search_Part().Search_Error = false;
    Search_Part().Search_Message.clear();
    const std::string_view word = Trim_Right(mode);
    const bool background_mode = word == "background";
    const bool satellites = word == "satellites";
    Search_Work& w = Search_Part().Work;

    const int m = Fill_Window(w, profile, x_low, x_high, satellites);
    if (m < (background_mode ? 4 : 5)) return Fail(Too_Few_Background_Message);
    Resample(w, m);
    const int nD = 2 * m - 2;

    const int windows = static_cast<int>(std::sqrt(static_cast<float>(m)));
    int background_count = 0;
    Determine_Background_Points(w, m, nD, windows, background_count);
    if (background_count < 2) return Fail(Too_Few_Background_Message);

    if (background_mode) {
        if (!Write_Search_File("background.xy", profile, "! position      background_value", {&w.Bkg_X, &w.Bkg_Y},
                               background_count, " Problem opening the 'background.xy' file",
                               " Problem writing in the 'background.xy' file: please check file properties ! "))
            return;
        result.Count = background_count;
        result.Position = w.Bkg_X;
        result.Intensity = w.Bkg_Y;
        return;
    }

    int peak_count = 0;
    Find_Peak_Candidates(w, nD, peak_count, background_count);
    if (peak_count == 0) return Fail(No_Peak_Message);
    Background_Under_Peaks(w, peak_count, background_count);
    Filter_Peaks_Over_Background(w, nD, peak_count);
    Remove_Kalpha2_Companions(w, peak_count);
    if (peak_count == 0) return;

    w.Peak_Position.resize(static_cast<std::size_t>(peak_count));
    w.Peak_Intensity.resize(static_cast<std::size_t>(peak_count));
    w.Peak_Background.resize(static_cast<std::size_t>(peak_count));
    if (!Write_Search_File("peak.aps", profile, "! peak_position   peak_intensity   background",
                           {&w.Peak_Position, &w.Peak_Intensity, &w.Peak_Background}, peak_count,
                           " Problem opening the 'peak.aps' file: please check the file properties. ",
                           " Problem writing in the 'peak.xy' file. Please check the file properties ! "))
        return;
    result.Count = peak_count;
    result.Position = w.Peak_Position;
    result.Intensity = w.Peak_Intensity;
    result.Background = w.Peak_Background;
}

}  // namespace Plotter::Peak_Search
