// Pattern reader of Socabim UXD files.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "library/patterns/pattern_instrument_reading.hpp"
#include "library/patterns/pattern_xray.hpp"

namespace LTMD_Diffraction_Patterns {

namespace {

using namespace Reading;

constexpr std::size_t Line_Length = 132;
constexpr std::string_view Mode_Message = " Error on Socabim UXD Intensity file, check your mode parameter!";
constexpr std::string_view Instr_Message = " Error on Socabim UXD Intensity file, check your instr parameter!";
// The last abscissa assumed when the header gives no step count, in degrees.
constexpr float Assumed_Last_Angle = 160.0f;

enum class Data_Mode { Counts, Count_Rates, Angle_Counts, Angle_Count_Rates };

bool Has_Abscissa(Data_Mode mode) { return mode == Data_Mode::Angle_Counts || mode == Data_Mode::Angle_Count_Rates; }

// The data-block keys; the longer ones come before the start key "_2THETA" is tested.
bool Data_Block_Line(std::string_view line, Data_Mode& mode) {
    if (Starts_With(line, "_COUNTS")) mode = Data_Mode::Counts;
    else if (Starts_With(line, "_CPS")) mode = Data_Mode::Count_Rates;
    else if (Starts_With(line, "_2THETACOUNTS")) mode = Data_Mode::Angle_Counts;
    else if (Starts_With(line, "_2THETACPS")) mode = Data_Mode::Angle_Count_Rates;
    else return false;
    return true;
}

// A "_KEY=value" header line: the value is the text after the first "=".
void Header_Key(std::string_view line, Diffraction_Pattern& p, float& step_time) {
    const std::size_t equal = line.find('=');
    if (equal == std::string_view::npos) return;
    const std::string_view value = line.substr(equal + 1);
    if (Starts_With(line, "_2THETA") || Starts_With(line, "_START")) Free_Real(value, p.X_Min);
    else if (Starts_With(line, "_STEPSIZE")) Free_Real(value, p.Step);
    else if (Starts_With(line, "_STEPTIME")) Free_Real(value, step_time);
    else if (Starts_With(line, "_STEPCOUNT")) Free_Integer(value, p.Point_Count);
    else if (Starts_With(line, "_WL1")) Free_Real(value, p.Wavelengths[0]);
    else if (Starts_With(line, "_WL2")) Free_Real(value, p.Wavelengths[1]);
    else if (Starts_With(line, "_WLRATIO")) Free_Real(value, p.Wavelengths[2]);
}

int Count_Words(std::string_view line) {
    int words = 0;
    bool in_word = false;
    for (char c : line) {
        const bool blank = c == ' ';
        if (!blank && !in_word) ++words;
        in_word = !blank;
    }
    return words;
}

// Intensities of the data block, stored after k; refuses more than the points allocated.
struct Intensity_Sink {
    Diffraction_Pattern& p;
    int capacity;
    int k = 0;
    bool overflow = false;
    bool Store(float value) {
        if (k >= capacity) {
            overflow = true;
            return false;
        }
        p.Y[static_cast<std::size_t>(k++)] = value;
        return true;
    }
};

// One data line separated by sep; false when the data end on it.
bool Separated_Line(std::string_view rest, char sep, bool abscissa, Intensity_Sink& sink) {
    float value = 0.0f;
    if (abscissa) {
        const std::size_t at = rest.find(sep);
        if (at == std::string_view::npos || !Free_Real(rest.substr(0, at), value)) return false;
        rest.remove_prefix(at + 1);
    }
    for (std::size_t at = rest.find(sep); at != std::string_view::npos; at = rest.find(sep)) {
        if (!Free_Real(rest.substr(0, at), value)) break;  // the rest is read as the last field
        if (!sink.Store(value)) return false;
        rest.remove_prefix(at + 1);
    }
    if (!Free_Real(rest, value)) return false;
    return sink.Store(value);
}

// One blank-separated data line; false when it does not read (the data end before it).
bool Blank_Separated_Line(std::string_view line, bool abscissa, Intensity_Sink& sink, std::vector<float>& values) {
    const int words = Count_Words(line);
    if (words == 0) return false;
    values.assign(static_cast<std::size_t>(words), 0.0f);
    if (!Free_Reals(line, values)) return false;
    for (std::size_t j = abscissa ? 1 : 0; j < values.size(); ++j)
        if (!sink.Store(values[j])) return false;
    return true;
}

}  // namespace

void Read_Pattern_UXD(int unit, Diffraction_Pattern& p) {
    Clear_Pattern_Error();
    p.Sample_Temperature = 0.0f;
    p.Set_Temperature = 0.0f;
    p.Monitor = 0.0f;
    p.Point_Count = 0;
    float step_time = 0.0f;

    // Header up to the data-block line.
    std::string line;
    Data_Mode mode = Data_Mode::Counts;
    while (true) {
        if (!Next_Line(unit, line, Line_Length)) return Set_Pattern_Error(Mode_Message);
        if (line.empty()) continue;
        if (Data_Block_Line(line, mode)) {
            // A data-block line with a value is followed by a line that is not data.
            if (Contains(line, "=") && !Next_Line(unit, line, Line_Length)) return Set_Pattern_Error(Mode_Message);
            break;
        }
        Header_Key(line, p, step_time);
    }

    const bool from_header = p.Point_Count >= 1;
    if (!from_header) {
        if (!(p.Step > 1.0e-6f)) return Set_Pattern_Error(No_Points_Message);
        const float points = (Assumed_Last_Angle - p.X_Min) / p.Step + 1.0f;
        if (!(points < static_cast<float>(Max_Pattern_Points))) return Set_Pattern_Error(Too_Many_Points_Message);
        p.Point_Count = static_cast<int>(std::lround(points));
        if (p.Point_Count < 1) return Set_Pattern_Error(No_Points_Message);
    }
    const int capacity = p.Point_Count;

    // The first data line: blank lines are skipped, and lines that hold "=" too, except in
    // the count-rate mode.
    do {
        if (!Next_Line(unit, line, Line_Length)) return Set_Pattern_Error(Instr_Message);
    } while (line.empty() || (mode != Data_Mode::Count_Rates && Contains(line, "=")));
    if (!Allocate_Points(p, capacity)) return;

    char sep = ' ';
    for (char candidate : {'\t', ';', ','})
        if (Contains(line, std::string_view(&candidate, 1))) {
            sep = candidate;
            break;
        }
    const bool abscissa = Has_Abscissa(mode);
    Intensity_Sink sink{p, capacity};
    std::vector<float> values;
    do {
        if (line.empty()) continue;
        const bool more = sep == ' ' ? Blank_Separated_Line(line, abscissa, sink, values) : Separated_Line(line, sep, abscissa, sink);
        if (!more) break;
    } while (Next_Line(unit, line, Line_Length));
    if (sink.overflow)
        return Set_Pattern_Error(from_header ? " Error on Socabim UXD Intensity file, more intensities than _STEPCOUNT!"
                                             : " Error on Socabim UXD Intensity file, more intensities than points up to 160 degrees!");

    const int n = sink.k;
    p.Point_Count = n;
    p.X_Max = p.X_Min + static_cast<float>(n - 1) * p.Step;
    Fill_Abscissae(p, n);
    const bool rates = mode == Data_Mode::Count_Rates || mode == Data_Mode::Angle_Count_Rates;
    // Count rates: the variance of the counts divided by the counting time once more.
    const float divisor = rates && step_time > 0.0f ? step_time : 1.0f;
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) p.Variance[i] = std::fabs(p.Y[i]) / divisor;
    // "nan", or a count beyond single precision (1e39 reads as an infinity), is no intensity.
    if (!Finite_Points(p)) return;
    Set_Intensity_Range(p);
}

}  // namespace LTMD_Diffraction_Patterns
