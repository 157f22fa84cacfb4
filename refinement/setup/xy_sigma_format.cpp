// Observed patterns as lines of abscissa, intensity and standard deviation (INSTR 10), with an
// optional "XYDATA" heading of five lines whose "INTER" line scales the values and may ask for
// resampling onto a constant step by natural cubic splines, and whose "TEMP" line gives the
// sample temperature. A file without the "XYDATA" mark has a free heading: every line before
// the first line of three numbers (a "TSAMP" among them gives the temperature).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "library/maths/numerics_splines.hpp"
#include "library/maths/text_findfmt.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/observed_patterns.hpp"

namespace Refinement_Setup {
namespace {

constexpr std::size_t Heading_Length = 132;
constexpr std::size_t Layout_Length = 132;  // room for the layout FindFMT builds
constexpr float Natural_End = 9.9e32f;      // end slope that asks for a natural spline end

struct Xy_Options {
    float X_Multiplier = 1.0f;
    float Y_Multiplier = 1.0f;
    int Interpolation_Mode = 0;  // 0 none, 1 resample to a constant step, 2 given at one (resampled too)
    float Interpolation_Step = 0.0f;
    bool Xydata = false;                 // the fixed heading of six lines
    std::vector<std::string> Heading;    // the lines of the fixed heading after "XYDATA"
    int Heading_Lines = 0;               // lines before the first data line
};

// Whether the line begins with as many finite numbers as values holds (read in free format).
bool Begins_With_Numbers(std::string_view line, std::span<float> values) {
    std::vector<bool> nulls;
    return runtime::Read_List_Nulls(line, nulls, values).ok() &&
           std::none_of(nulls.begin(), nulls.end(), [](bool null) { return null; }) &&
           std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// A data line of the free heading's rule: it begins with three numbers.
bool Is_Point_Line(std::string_view line) {
    const std::string_view text = LTMD_Text_Utilities::Trim_Left(line);
    if (text.empty() || text.front() == '!' || text.front() == '#') return false;
    std::array<float, 3> v{};
    return Begins_With_Numbers(text, v);
}

// Lines consumed here are counted both by the reader and by FindFMT, so that FindFMT's
// messages name the line of the file.
void Count_Lines(Refinement_Model::Refinement_Job& job, int k) {
    Observed_Reader(job).Line_Count += k;
    LTMD_Text_Utilities::Advance_FindFMT_Line_Count(k);
}

// A line of the heading that cannot be read ends the program with the input system's error.
[[noreturn]] void Stop_On_Heading(const runtime::Io_Result& r) {
    Stop_On_Fatal_Read("the heading", r.end_of_file() ? std::string("end of file") : r.message);
}

std::string Heading_Line(Refinement_Model::Refinement_Job& job) {
    std::string line;
    const runtime::Io_Result r = runtime::Read_Line(Data_File_Unit, line);
    if (!r.ok()) Stop_On_Heading(r);
    Count_Lines(job, 1);
    if (line.size() > Heading_Length) line.resize(Heading_Length);
    return line;
}

void Step_Back(Refinement_Model::Refinement_Job& job) {
    runtime::Backspace(Data_File_Unit);
    Count_Lines(job, -1);
}

// A malformed line met by FindFMT: its message lines on the screen, then the stop.
[[noreturn]] void Stop_On_Profile_Line() {
    const auto& s = LTMD_Text_Utilities::FindFMT_State;
    Refinement_Model::Write_Screen_Message(" Error reading a profile DATA file:");
    for (int k = 0; k < s.FindFMT_Message_Count; ++k)
        Refinement_Model::Write_Screen_Message(s.FindFMT_Message_Lines[std::size_t(k)]);
    Refinement_Model::Stop_With_Warning(" Program interrupted");
}

// The "INTER" line, read again by FindFMT against "5ffif".
void Read_Inter_Line(Refinement_Model::Refinement_Job& job, Xy_Options& o) {
    Step_Back(job);
    LTMD_Text_Utilities::Reset_FindFMT_State(Observed_Reader(job).Line_Count);
    std::string line, layout;
    LTMD_Text_Utilities::FindFMT(Data_File_Unit, line, "5ffif", layout, Layout_Length);
    Observed_Reader(job).Line_Count = LTMD_Text_Utilities::FindFMT_State.FindFMT_Line_Number;
    if (LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code != 0) Stop_On_Profile_Line();
    std::string keyword;
    if (!runtime::Read(line, layout, runtime::Fixed(keyword, 5), o.X_Multiplier, o.Y_Multiplier,
                       o.Interpolation_Mode, o.Interpolation_Step)
             .ok() ||
        !std::isfinite(o.X_Multiplier) || !std::isfinite(o.Y_Multiplier) || !std::isfinite(o.Interpolation_Step))
        Stop_On_Profile_Line();
    if (!(o.X_Multiplier > 0.0f)) o.X_Multiplier = 1.0f;
    if (!(o.Y_Multiplier > 0.0f)) o.Y_Multiplier = 1.0f;
    runtime::Write(Listing_Unit, "(A,F12.4)", " -> Input X-values multiplied internally by ", o.X_Multiplier);
    runtime::Write(Listing_Unit, "(A,F12.4)", " -> Input Y & Sigma-values multiplied internally by ", o.Y_Multiplier);
}

// A "TEMP" line: the temperature from column 5 on, bank and run number 1, and the record.
void Read_Temp_Line(Refinement_Model::Refinement_Job& job, const std::string& line, int n) {
    auto& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    float t = p.Sample_Temperature;
    const std::string_view rest = std::string_view(line).substr(std::min<std::size_t>(4, line.size()));
    const runtime::Io_Result r = runtime::Read_List(rest, t);
    if (!r.ok()) Stop_On_Fatal_Read("the TEMP line", r.end_of_file() ? std::string("no temperature") : r.message);
    if (!std::isfinite(t)) Stop_On_Fatal_Read("the TEMP line", "the temperature is not a number");
    p.Sample_Temperature = t;
    Observed_Reader(job).Bank_Number = 1;
    p.Numor = 1;
    Write_Datt_Record(job, n);
}

// Passes over the lines after the heading that are comments or do not give two numbers, and
// leaves the file on the first one that does.
void Skip_To_Data(Refinement_Model::Refinement_Job& job) {
    for (;;) {
        std::string line;
        const runtime::Io_Result r = runtime::Read_Line(Data_File_Unit, line);
        if (!r.ok()) {
            if (r.end_of_file()) return;  // no data: the data loop meets the end of the file
            Stop_On_Heading(r);
        }
        Count_Lines(job, 1);
        const std::string_view text = LTMD_Text_Utilities::Trim_Left(line);
        if (!text.empty() && (text.front() == '!' || text.front() == '#')) continue;
        float a = 0.0f, b = 0.0f;
        std::vector<bool> nulls;
        if (!runtime::Read_List_Nulls(text, nulls, a, b).ok() || nulls[0] || nulls[1]) continue;
        Step_Back(job);
        return;
    }
}

// The free heading: every line up to the first line of three numbers, which the data loop reads
// first. A file that ends before one has no data.
void Read_Free_Heading(Refinement_Model::Refinement_Job& job, int n, const std::string& first, Xy_Options& o) {
    runtime::Write(Listing_Unit, "(A,/,A)", " -> No recognizable heading in input data file X,Y,sigma",
                   "    Lines before the first line of three numbers are COMMENTS (except for TSAMP keyword)");
    for (std::string line = first;; ) {
        if (Is_Point_Line(line)) {
            Step_Back(job);
            return;
        }
        ++o.Heading_Lines;
        Read_Temperature_Keyword(job, line, n);
        runtime::Write(Listing_Unit, "(A,A)", " -> COMMENT: ", line);
        const runtime::Io_Result r = runtime::Read_Line(Data_File_Unit, line);
        if (r.end_of_file()) break;
        if (!r.ok()) Stop_On_Heading(r);
        Count_Lines(job, 1);
        if (line.size() > Heading_Length) line.resize(Heading_Length);
    }
    Refinement_Model::Write_Screen_Message(" No line of three numbers (x, y, sigma) in the X,Y,sigma file after " +
                                           std::to_string(o.Heading_Lines) + " heading lines");
    runtime::Write(Listing_Unit, "(A)", " => No line of three numbers (x, y, sigma) in the X,Y,sigma file");
    Stop_On_Intensity_File_Error();
}

Xy_Options Read_Heading(Refinement_Model::Refinement_Job& job, int n) {
    Xy_Options o;
    auto& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const int start = Observed_Reader(job).Line_Count;
    const std::string first = Heading_Line(job);
    p.Constant_Step = 0;
    if (first.compare(0, 6, "XYDATA") != 0) {
        Read_Free_Heading(job, n, first, o);
        return o;
    }
    o.Xydata = true;
    runtime::Write(Listing_Unit, "(A,/)", " => Heading of input data file X,Y,sigma");
    for (int k = 0; k < 5; ++k) {
        const std::string line = Heading_Line(job);
        o.Heading.push_back(line);
        runtime::Write(Listing_Unit, "(A,A)", " -> ", line);
        if (line.compare(0, 5, "INTER") == 0)
            Read_Inter_Line(job, o);
        else if (line.compare(0, 4, "TEMP") == 0)
            Read_Temp_Line(job, line, n);
    }
    Skip_To_Data(job);
    o.Heading_Lines = Observed_Reader(job).Line_Count - start;
    if (o.Interpolation_Mode == 1) {
        runtime::Write(Listing_Unit, "(A,F9.5)", " -> Internal interpolation for constant STEP =", o.Interpolation_Step);
        p.Constant_Step = 1;
    } else if (o.Interpolation_Mode == 2) {
        runtime::Write(Listing_Unit, "(A,F9.5)", " -> XY-DATA are supplied with constant STEP =", o.Interpolation_Step);
        p.Constant_Step = 1;
    }
    return o;
}

// Resampling onto the constant step: natural cubic splines through the intensities and through
// the variances, both bounded below by 1.
void Resample(Refinement_Model::Refinement_Job& job, int n, const Xy_Options& o) {
    using namespace Refinement_Model;
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const std::span<float> y = job.Pattern_Point_Arrays.Y.Column(n - 1);
    const std::span<float> var = job.Pattern_Point_Arrays.VAR.Column(n - 1);
    const std::span<float> txv = job.Pattern_Point_Arrays.TXV.Column(n - 1);
    const int m = p.NPTS;

    // The splines need a positive step and strictly increasing abscissae; anything else would
    // divide by zero and put non-numbers into the pattern.
    if (!(o.Interpolation_Step > 0.0f)) {
        Write_Screen_Message(" Interpolation of a X,Y,sigma file needs a positive STEP");
        Show_Stop_Warning(" Error on Intensity file, check your instr parameter! ", 1);
    }
    for (int k = 1; k < m; ++k)
        if (!(txv[std::size_t(k)] > txv[std::size_t(k - 1)])) {
            Write_Screen_Message(" Interpolation of a X,Y,sigma file needs increasing X-values: point " +
                                 std::to_string(k + 1) + " does not follow point " + std::to_string(k));
            Show_Stop_Warning(" Error on Intensity file, check your instr parameter! ", 1);
        }
    p.Step = o.Interpolation_Step;
    const double count = (double(txv[std::size_t(m - 1)]) - double(txv[0])) / double(p.Step) + 1.05;
    if (count > double(job.Refinement_Limits.MaxPOINT)) Check_Point_Limit(job, count > 2.0e9 ? 2000000000 : int(count));
    const int npts = int((txv[std::size_t(m - 1)] - txv[0]) / p.Step + 1.05f);
    Check_Point_Limit(job, npts);

    // Working tables sized once for the whole file: no allocation per point.
    std::vector<float> x, yy, vv, y2, v2, new_y, new_v;
    const auto fit = [](std::vector<float>& v, std::size_t size) {
        if (v.size() < size) v.resize(size);
    };
    const std::size_t mm = std::size_t(m);
    for (auto* v : {&x, &yy, &vv, &y2, &v2}) fit(*v, mm);
    fit(new_y, std::size_t(npts));
    fit(new_v, std::size_t(npts));
    std::copy_n(txv.begin(), mm, x.begin());
    std::copy_n(y.begin(), mm, yy.begin());
    std::copy_n(var.begin(), mm, vv.begin());
    if (m >= 2) {
        LTMD_Numerics::Spline_Second_Derivatives(x, yy, m, Natural_End, Natural_End, y2);
        LTMD_Numerics::Spline_Second_Derivatives(x, vv, m, Natural_End, Natural_End, v2);
    }
    for (int g = 0; g < npts; ++g) {
        float sy = yy[0], sv = vv[0];
        if (m >= 2) {
            const float xg = x[0] + float(g) * p.Step;
            LTMD_Numerics::Evaluate_Cubic_Spline(x, yy, y2, m, xg, sy);
            LTMD_Numerics::Evaluate_Cubic_Spline(x, vv, v2, m, xg, sv);
        }
        new_y[std::size_t(g)] = std::max(1.0f, sy);
        new_v[std::size_t(g)] = std::max(1.0f, sv);
    }
    p.NPTS = npts;
    std::copy_n(new_y.begin(), std::size_t(npts), y.begin());
    std::copy_n(new_v.begin(), std::size_t(npts), var.begin());
    for (int i = 0; i < npts; ++i) txv[std::size_t(i)] = p.Thmin + float(i) * p.Step;
    p.Thmax = float(npts - 1) * p.Step + p.Thmin;
}

// A first data line with more numbers than x, y, sigma (and a calculated intensity) is a file
// of another layout, whose values the reader would take three at a time.
void Check_First_Data_Line(std::string_view line) {
    int numbers = 0;
    for (std::size_t at = 0; at < line.size();) {
        const std::size_t start = line.find_first_not_of(" \t,", at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(line.find_first_of(" \t,", start), line.size());
        const std::string word(line.substr(start, end - start));
        char* stop = nullptr;
        (void)std::strtod(word.c_str(), &stop);
        if (stop == word.c_str() || *stop != '\0') break;
        ++numbers;
        at = end;
    }
    if (numbers > 4)
        Write_Reader_Line(" => WARNING: the first data line of the X,Y,sigma file holds " + std::to_string(numbers) +
                             " numbers, while INSTR = 10 reads x, y, sigma: check the data-format code");
}

// How many of the last lines of the fixed heading read as points that continue the abscissae
// of the data (the heading of a file written with fewer than six lines swallows its first
// points): counted from the last heading line back, while each lies one step of the data
// before the line after it. first_x holds the abscissae of the first two data lines.
int Heading_Lines_Like_Points(const Xy_Options& o, const std::array<float, 2>& first_x) {
    const float step = first_x[1] - first_x[0];
    if (!(std::fabs(step) > 0.0f)) return 0;
    float next = first_x[0];
    int count = 0;
    for (auto line = o.Heading.rbegin(); line != o.Heading.rend(); ++line) {
        const std::string_view text = LTMD_Text_Utilities::Trim_Left(*line);
        if (text.compare(0, 5, "INTER") == 0 || text.compare(0, 4, "TEMP") == 0) break;
        std::array<float, 2> v{};
        if (!Begins_With_Numbers(text, v)) break;
        // within a quarter of the data's first step of where the point before would be
        if (!(std::fabs((next - v[0]) - step) <= 0.25f * std::fabs(step))) break;
        next = v[0];
        ++count;
    }
    return count;
}

// One number of a data line in the common form: an optional sign, digits with at most one
// point, and an optional exponent written with e or E followed by one to four digits. Its end
// is a blank or the end of the line. The list-directed conversion of such a text is that of
// the formatted read (the two differ only in the exponents they take: up to 99999 and up to
// 9999).
bool Plain_Number(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') ++digits;
        else if (c == '.' && !point) point = true;
        else break;
    }
    if (digits == 0) return false;
    if (i == text.size()) return true;
    if (text[i] != 'e' && text[i] != 'E') return false;
    if (++i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size() || text.size() - i > 4) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// A data line of the common kind: x, y and sigma as plain numbers, separated and preceded by
// blanks only (what follows the third value is ignored, as FindFMT ignores it). FindFMT takes
// such a line without a message and lays out fields whose characters are exactly these
// numbers, so converting them as those fields convert gives the values of the formatted read
// to the bit. False for any other line (tabs, commas, signs between digits, fewer values,
// values that are not finite): that one goes through FindFMT and the formatted read.
bool Read_Plain_Point(std::string_view line, float& x, float& y, float& s) {
    std::array<float, 3> values{};
    std::size_t at = 0;
    for (float& value : values) {
        while (at < line.size() && line[at] == ' ') ++at;
        const std::size_t start = at;
        while (at < line.size() && line[at] != ' ') ++at;
        const std::string_view number = line.substr(start, at - start);
        if (!Plain_Number(number) || !runtime::Read_List_Value(number, value) || !std::isfinite(value)) return false;
    }
    x = values[0];
    y = values[1];
    s = values[2];
    return true;
}

// The next data line and its x, y and sigma; false at the end of the file. Blank lines and
// lines that begin with '!' or '#' are passed over, and FindFMT's line count advances as FindFMT
// advances it, so that its messages and the reader's count name the same lines as when FindFMT
// reads every line. A line of the common kind is converted directly; any other is given to
// FindFMT and read with the layout it builds, as are the end of the file and a failed read.
bool Next_Point(Refinement_Model::Refinement_Job& job, std::string& line, std::string& record, std::string& layout, float& x, float& y, float& s) {
    auto& state = LTMD_Text_Utilities::FindFMT_State;
    bool read = false;
    for (;;) {
        if (!runtime::Read_Line(Data_File_Unit, record).ok()) break;
        ++state.FindFMT_Line_Number;
        line.swap(record);  // FindFMT too keeps the last line read, passed over or not
        if (LTMD_Text_Utilities::Trim_Right(line).empty() || line.front() == '!' || line.front() == '#') continue;
        if (Read_Plain_Point(line, x, y, s)) {
            state.FindFMT_Error_Code = 0;
            Observed_Reader(job).Line_Count = state.FindFMT_Line_Number;
            return true;
        }
        --state.FindFMT_Line_Number;  // FindFMT counts the line it is given
        read = true;
        break;
    }
    // FindFMT reads the end of the file (or the failed read) again itself.
    LTMD_Text_Utilities::FindFMT(read ? 0 : Data_File_Unit, line, "fff", layout, Layout_Length);
    Observed_Reader(job).Line_Count = state.FindFMT_Line_Number;
    const int code = state.FindFMT_Error_Code;
    if (code == -1) return false;
    if (code != 0) Stop_On_Profile_Line();
    if (!runtime::Read(line, layout, x, y, s).ok() || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(s))
        Stop_On_Profile_Line();
    return true;
}

}  // namespace

void Read_Xy_Sigma_Pattern(Refinement_Model::Refinement_Job& job, int n) {
    using namespace Refinement_Model;
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const std::span<float> y = job.Pattern_Point_Arrays.Y.Column(n - 1);
    const std::span<float> var = job.Pattern_Point_Arrays.VAR.Column(n - 1);
    const std::span<float> txv = job.Pattern_Point_Arrays.TXV.Column(n - 1);
    const Xy_Options o = Read_Heading(job, n);

    // The data loop, up to the end of the file. Points beyond MaxPOINT are counted but not
    // stored, so that the refusal can say how many the file holds.
    const int capacity = job.Refinement_Limits.MaxPOINT;
    float ratio = 0.0f, variance_sum = 0.0f, step_sum = 0.0f;
    int points = 0, steps = 0;
    float previous_x = 0.0f;
    std::array<float, 2> first_x{};  // the abscissae of the first two data lines, as read
    int data_lines = 0;
    // Points whose line gives no sigma (a short line, or sigma 0) in a file whose other lines
    // give one: they are weighted by counting statistics, as a file without sigma is.
    int without_sigma = 0, first_without_sigma = 0;
    std::string line, record, layout;  // kept from line to line: no allocation per point
    for (;;) {
        float x = 0.0f, yi = 0.0f, s = 0.0f;
        if (!Next_Point(job, line, record, layout, x, yi, s)) break;
        if (data_lines < 2) first_x[std::size_t(data_lines)] = x;
        if (data_lines++ == 0) Check_First_Data_Line(line);
        if ((p.Range_Min > 1.0f && x < p.Range_Min) || (p.Range_Max > 1.0f && x > p.Range_Max) ||
            (std::fabs(x) < 1.0e-5f && yi < 1.0e-5f && s < 1.0e-5f))
            continue;
        ++points;
        if (points > capacity) continue;
        const std::size_t i = std::size_t(points - 1);
        const float yy = Finite_Point_Value(double(yi) * o.Y_Multiplier, points, "intensity times the Y multiplier");
        const double sy = double(s) * o.Y_Multiplier;
        float v = Finite_Point_Value(sy * sy, points, Sigma_Squared);
        variance_sum += v;
        txv[i] = Finite_Point_Value(double(x) * o.X_Multiplier, points, "abscissa times the X multiplier");
        if (v < 1.0e-5f) {
            if (without_sigma++ == 0) first_without_sigma = Observed_Reader(job).Line_Count;
            v = std::max(yy, 1.0f);
        }
        if (yy < 1.0e-5f) {
            y[i] = 1.0e-5f;
            var[i] = 1.0f;
            v = 1.0f;
        } else {
            y[i] = yy;
            var[i] = v;
        }
        ratio += v / std::max(y[i], 0.001f);
        if (points >= 2) {
            step_sum += txv[i] - previous_x;
            ++steps;
        }
        previous_x = txv[i];
    }
    Check_Point_Limit(job, points);
    // A file without a single point would leave the pattern's range to stale rows.
    if (points == 0) {
        Write_Screen_Message(" No data points in the X,Y,sigma file");
        Show_Stop_Warning(" Error on Intensity file, check your instr parameter! ", 1);
    }
    Write_Reader_Line(" => X,Y,sigma file: " + std::to_string(o.Heading_Lines) + " heading lines skipped, " +
                      std::to_string(points) + " points read");
    if (o.Xydata && data_lines >= 2) {
        if (const int like = Heading_Lines_Like_Points(o, first_x); like > 0)
            Write_Reader_Line(" => WARNING: " + std::to_string(like) + " line" + (like > 1 ? "s" : "") +
                              " of the XYDATA heading read as data points continuing the abscissae of the data;" +
                              " taken as heading (an XYDATA heading has six lines)");
    }

    if (without_sigma > 0 && variance_sum >= 1.0e-5f)
        Write_Reader_Line(" => WARNING: " + std::to_string(without_sigma) + " line" + (without_sigma > 1 ? "s" : "") +
                          " of the X,Y,sigma file give no sigma (or sigma 0), the first at line " +
                          std::to_string(first_without_sigma) + ": sigma = sqrt(max(y,1)) taken for them");

    p.NPTS = steps + 1;
    p.Thmin = txv[0];
    p.Thmax = txv[std::size_t(p.NPTS - 1)];
    if (variance_sum < 1.0e-5f) {
        for (std::size_t i = 0; i < std::size_t(p.NPTS); ++i) var[i] = y[i];
        p.Variance_Ratio = 1.0f;
    } else {
        p.Variance_Ratio = ratio / float(p.NPTS);
    }
    if (o.Interpolation_Mode == 1 || o.Interpolation_Mode == 2) {
        Resample(job, n, o);
    } else {
        // The mean step; a single point has none.
        p.Step = steps > 0 ? step_sum / float(steps) : 0.0f;
    }
}

}  // namespace Refinement_Setup
