// INSTR 9: UXD text files of a step scan. Keyword lines ("_START", "_STEPSIZE", "_STEPTIME",
// "_STEPCOUNT" ...) up to a data keyword ("_COUNTS", "_CPS", "_2THETACOUNTS", "_2THETACPS"),
// then the intensities, optionally after a 2theta column, separated by blanks, tabs, ";" or
// ",". The caller lays the abscissae on the regular grid from Thmin and Step.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/resolution_file.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/observed_patterns.hpp"

namespace Refinement_Setup {
namespace {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Line_Length = 132;

enum class Data_Kind { Counts, Cps, Theta_Counts, Theta_Cps };

constexpr std::string_view Uxd_Stop = " Error on Socabim UXD Intensity file, check your instr parameter! ";

[[noreturn]] void Uxd_Error() { Stop_With_Warning(Uxd_Stop); }

bool Read_Data_Line(std::string& line) {
    if (!runtime::Read_Line(Data_File_Unit, line).ok()) return false;
    if (line.size() > Line_Length) line.resize(Line_Length);
    return true;
}

// A line of the data, whole: the values beyond column 132 of a long line are points too, and
// cutting them off would shift every point after them.
bool Read_Whole_Line(std::string& line) { return runtime::Read_Line(Data_File_Unit, line).ok(); }

bool Starts(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

// A free-format number; values the single-precision model cannot hold do not read.
template <class T>
bool Read_Number(std::string_view text, T& value) {
    T v{};
    if (!runtime::Read_List(text, v).ok() || !std::isfinite(double(v))) return false;
    value = v;
    return true;
}

// The value after the first "=" of a keyword line; blank (or no "=") gives nothing. A value
// that is there but does not read is the reader's error. True when the target was set.
template <class T>
bool Keyword_Value(std::string_view line, T& target) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view text = Trim_Blanks(line.substr(eq + 1));
    if (text.empty()) return false;
    if (!Read_Number(text, target)) Uxd_Error();
    return true;
}

// Intensities are stored while they fit in the pattern's column; beyond it they are only
// counted, for the point-limit report.
struct Point_Store {
    std::span<float> y;
    int m = 0;
    void Add(float v) {
        if (std::size_t(m) < y.size()) y[std::size_t(m)] = v;
        ++m;
    }
};

// The data end at a line that does not read as data. It stays for the next pattern reading
// the same file: in a file of several ranges it is the next range's first header line (its
// start angle, say).
void End_Of_Data() { runtime::Backspace(Data_File_Unit); }

// Every field of each line is read: a line with more fields than the first one keeps them all
// (capping it at the first line's count would drop values and shift every later point).
void Read_Separated(Point_Store& store, char sep, bool theta) {
    std::string line;
    while (Read_Whole_Line(line)) {
        std::string_view rest = line;
        if (theta) {
            const std::size_t at = rest.find(sep);
            float two_theta = 0.0f;  // read for the check only: the caller lays the grid
            if (at == std::string_view::npos || !Read_Number(rest.substr(0, at), two_theta)) return End_Of_Data();
            rest.remove_prefix(at + 1);
        }
        for (;;) {
            const std::size_t at = rest.find(sep);
            if (at == std::string_view::npos) break;
            float v = 0.0f;
            if (!Read_Number(rest.substr(0, at), v)) break;
            store.Add(v);
            rest.remove_prefix(at + 1);
        }
        // A separator that ends the line leaves nothing to read: the line is complete. Any
        // other text that does not read ends the data (and fills no point).
        if (Trim_Blanks(rest).empty()) continue;
        float v = 0.0f;
        if (!Read_Number(rest, v)) return End_Of_Data();
        store.Add(v);
    }
}

void Read_Blank_Separated(Point_Store& store, bool theta) {
    std::vector<float> values;
    std::string line;
    while (Read_Whole_Line(line)) {
        const int items = std::max(1, Count_Line_Items(line));
        values.assign(std::size_t(items), 0.0f);
        // A line that does not read ends the data; the points before it stay.
        if (!runtime::Read_List(line, values).ok()) return End_Of_Data();
        for (std::size_t k = theta ? 1 : 0; k < values.size(); ++k) {
            if (!std::isfinite(values[k])) return End_Of_Data();
        }
        for (std::size_t k = theta ? 1 : 0; k < values.size(); ++k) store.Add(values[k]);
    }
}

}  // namespace

void Read_Uxd_Pattern(Refinement_Job& job, int n) {
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    auto& a = job.Pattern_Point_Arrays;
    const int c = n - 1;
    const int max_point = job.Refinement_Limits.MaxPOINT;

    runtime::Write(Listing_Unit, "(/,A,/)",
                   " => Reading intensity in a UXD file, the heading of the file is written below:");

    // Header.
    std::optional<float> step_time;
    Data_Kind kind = Data_Kind::Counts;
    std::string line;
    for (;;) {
        if (!Read_Data_Line(line)) Uxd_Error();
        if (const std::size_t at = line.find("TSAMP"); at != std::string::npos) {
            float t = 0.0f;
            if (!Read_Number(std::string_view(line).substr(at + 5), t)) {
                p.Sample_Temperature = 0.0f;
                Uxd_Error();
            }
            p.Sample_Temperature = t;
        }
        runtime::Write(Listing_Unit, "(A,A)", "    ", Trim_Right(line));
        std::optional<Data_Kind> data;
        if (Starts(line, "_COUNTS")) data = Data_Kind::Counts;
        else if (Starts(line, "_CPS")) data = Data_Kind::Cps;
        else if (Starts(line, "_2THETACOUNTS")) data = Data_Kind::Theta_Counts;
        else if (Starts(line, "_2THETACPS")) data = Data_Kind::Theta_Cps;
        else if (Starts(line, "_2THETA") || Starts(line, "_START")) Keyword_Value(line, p.Thmin);
        else if (Starts(line, "_STEPSIZE")) Keyword_Value(line, p.Step);
        else if (Starts(line, "_STEPTIME")) {
            float t = 0.0f;
            if (Keyword_Value(line, t)) step_time = t;
        } else if (Starts(line, "_STEPCOUNT")) {
            if (Keyword_Value(line, p.NPTS)) Check_Point_Limit(job, p.NPTS);
        }
        if (data) {
            kind = *data;
            if (line.find('=') != std::string::npos && !Read_Data_Line(line)) Uxd_Error();
            break;
        }
    }
    const bool theta = kind == Data_Kind::Theta_Counts || kind == Data_Kind::Theta_Cps;

    // Layout of the data lines, from the first of them (read again by the data loop).
    if (!Read_Whole_Line(line)) Uxd_Error();
    char sep = 0;
    for (const char candidate : {'\t', ';', ','})
        if (line.find(candidate) != std::string::npos) {
            sep = candidate;
            break;
        }
    runtime::Backspace(Data_File_Unit);

    Point_Store store{a.Y.Column(c).subspan(0, std::size_t(std::max(0, max_point)))};
    if (sep != 0) {
        Read_Separated(store, sep, theta);
    } else {
        Read_Blank_Separated(store, theta);
    }
    if (store.m > max_point) Check_Point_Limit(job, store.m);
    const int m = store.m;
    if (m < 1) Uxd_Error();

    p.NPTS = m;
    p.Thmax = float(m - 1) * p.Step + p.Thmin;
    if (kind == Data_Kind::Theta_Cps) {
        // Counts per second times the counting time of a step; without "_STEPTIME" the rates
        // are kept as they are.
        const float t = step_time.value_or(1.0f);
        if (!step_time)
            runtime::Write_Line(Listing_Unit, " => Warning: no _STEPTIME in the UXD file, counts per second are used as counts");
        for (int i = 0; i < m; ++i)
            a.Y(i, c) = Finite_Point_Value(double(a.Y(i, c)) * t, i + 1, "count (counts per second times the step time)",
                                           Uxd_Stop);
    }
    for (int i = 0; i < m; ++i) a.VAR(i, c) = a.Y(i, c);
    for (float& v : a.VAR.Column(c))
        if (v <= 1.0e-5f) v = 1.0f;
}

}  // namespace Refinement_Setup
