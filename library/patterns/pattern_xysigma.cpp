// XYSIGMA pattern files: reader and writer.
#include "library/patterns/pattern_xysigma.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "library/maths/numerics_splines.hpp"
#include "library/maths/text_findfmt.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"
#include "library/patterns/pattern_instrument_reading.hpp"
#include "library/patterns/pattern_record_lines.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

namespace LTMD_Diffraction_Patterns {

namespace {

using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Line_Width = 180;
// Header lines are read wider than data lines, so that a keyword line keeps a whole value: the
// writer's "TITLE " line holds six characters and a title of up to 180.
constexpr std::size_t Header_Line_Width = 2 * Line_Width;
constexpr std::size_t Format_Length = 132;
constexpr std::string_view Header_Failure = " Error reading a profile DATA file of XYSigma format";

bool starts_with(std::string_view s, std::string_view head) { return s.substr(0, head.size()) == head; }

bool word_character(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Where key stands in the line as a whole word (not inside a longer one, so that the TITLE of
// a file name NOTITLE_001.xys is no keyword), npos when it does not.
std::size_t keyword_position(std::string_view line, std::string_view key) {
    for (std::size_t at = line.find(key); at != std::string_view::npos; at = line.find(key, at + 1)) {
        const std::size_t end = at + key.size();
        const bool starts = at == 0 || !word_character(line[at - 1]);
        const bool ends = end == line.size() || !word_character(key.back()) || !word_character(line[end]);
        if (starts && ends) return at;
    }
    return std::string_view::npos;
}

struct Header_Keyword {
    std::string_view key;
    std::size_t width;
    std::string Diffraction_Pattern::*field;
};

// Tried in this order in a free header.
constexpr Header_Keyword Header_Keywords[] = {
    {"TITLE", Title_Length, &Diffraction_Pattern::Title},
    {"Scattering variable:", Scattering_Variable_Length, &Diffraction_Pattern::Scattering_Variable},
    {"Legend_X", Legend_Length, &Diffraction_Pattern::X_Legend},
    {"Legend_Y", Legend_Length, &Diffraction_Pattern::Y_Legend},
};

// The rest of the line after the keyword at `at`, without leading blanks, cut at width. A colon
// right after the keyword is its mark, not the value's: "TITLE: Corundum", as the plotter writes
// its XY files, gives the title "Corundum".
void apply_keyword(std::string_view line, std::size_t at, const Header_Keyword& k, Diffraction_Pattern& p) {
    std::string_view after = line.substr(at + k.key.size());
    if (k.key.back() != ':' && !after.empty() && after.front() == ':') after.remove_prefix(1);
    const std::string_view rest = Trim_Left(after);
    (p.*k.field).assign(Trim_Right(rest.substr(0, k.width)));
}

// A keyword line of a header: true when a keyword applied. In a free header the first keyword
// of the list that the line holds applies. In a fixed header the keyword that comes first in
// the line applies, so that the title of line 2 can hold any of the other words; the writer's
// "COND:" and "FILE:" lines, which hold the instrument and the file name, carry none.
bool apply_keywords(std::string_view line, Diffraction_Pattern& p, bool fixed) {
    if (fixed && (starts_with(line, "COND:") || starts_with(line, "FILE:"))) return false;
    const Header_Keyword* chosen = nullptr;
    std::size_t chosen_at = std::string_view::npos;
    for (const Header_Keyword& k : Header_Keywords) {
        const std::size_t at = keyword_position(line, k.key);
        if (at == std::string_view::npos) continue;
        if (!fixed) {
            apply_keyword(line, at, k, p);
            return true;
        }
        if (at < chosen_at) {
            chosen = &k;
            chosen_at = at;
        }
    }
    if (chosen) apply_keyword(line, chosen_at, *chosen, p);
    return chosen != nullptr;
}

// A line on which two numbers can be read in free format.
bool holds_two_numbers(std::string_view line) {
    float a = 0.0f, b = 0.0f;
    std::vector<bool> nulls;
    const runtime::Io_Result r = runtime::Read_List_Nulls(line, nulls, a, b);
    return r.ok() && nulls.size() == 2 && !nulls[0] && !nulls[1];
}

// A line made of numbers alone, at least two: the first line of a file without a heading,
// which is data and not a title (a title that begins with two numbers and goes on with words
// stays a title).
bool only_numbers(std::string_view line) {
    std::array<float, 16> values{};
    std::array<int, 16> integers{};
    int count = 0;
    LTMD_Text_Utilities::GETNUM(line, values, integers, count);
    const bool numbers = !LTMD_Text_Utilities::Text_Utilities_Error && count >= 2;
    LTMD_Text_Utilities::Clear_Text_Utilities_Error();
    return numbers;
}

struct Inter_Line {
    float x_multiplier = 1.0f;
    float y_multiplier = 1.0f;
    int code = 0;
    float step_in = 0.0f;
};

// The "INTER" line: a five-character word, two multipliers, the interpolation code and the
// step, in the columns the free-format line reader finds for them.
bool read_inter_line(std::string_view line, int line_number, Inter_Line& inter) {
    LTMD_Text_Utilities::Reset_FindFMT_State(line_number - 2);
    std::string text(line), format;
    LTMD_Text_Utilities::FindFMT(0, text, "5ffif", format, Format_Length);
    if (LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code != 0) return false;
    std::string word;
    if (!runtime::Read(text, format, runtime::Fixed(word, 5), inter.x_multiplier, inter.y_multiplier, inter.code,
                       inter.step_in)
             .ok())
        return false;
    if (inter.x_multiplier <= 0.0f) inter.x_multiplier = 1.0f;
    if (inter.y_multiplier <= 0.0f) inter.y_multiplier = 1.0f;
    return true;
}

// Re-samples Y and Variance of the first n points onto a constant step through natural cubic
// splines, keeping at most `capacity` points.
void resample_on_constant_step(Diffraction_Pattern& p, int n, int capacity, float step_in) {
    const float x0 = p.X[0];
    const float span = p.X[std::size_t(n - 1)] - x0;
    const float mean_step = span / float(n - 1);
    const float q = step_in > 0.0f ? span / step_in + 1.05f : -1.0f;
    // A step that gives more points than the arrays hold, or none (step not positive,
    // abscissae decreasing), keeps the points at the mean step.
    if (!(q >= 1.0f) || q > float(capacity) || int(q) > capacity) {
        p.Point_Count = n;
        p.Step = mean_step;
    } else {
        p.Point_Count = int(q);
        p.Step = step_in;
    }
    const int m = p.Point_Count;
    constexpr float Natural_End = 9.9e32f;
    std::vector<float> second(static_cast<std::size_t>(n)), value(static_cast<std::size_t>(m));
    auto resample = [&](std::vector<float>& y, bool absolute) {
        LTMD_Numerics::Spline_Second_Derivatives(p.X, y, n, Natural_End, Natural_End, second);
        for (int i = 0; i < m; ++i)
            LTMD_Numerics::Evaluate_Cubic_Spline(p.X, y, second, n, x0 + float(i) * p.Step, value[std::size_t(i)]);
        for (int i = 0; i < m; ++i) y[std::size_t(i)] = absolute ? std::fabs(value[std::size_t(i)]) : value[std::size_t(i)];
    };
    resample(p.Y, false);
    resample(p.Variance, true);
    for (int i = 0; i < m; ++i) p.X[std::size_t(i)] = x0 + float(i) * p.Step;
    p.X_Max = x0 + float(m - 1) * p.Step;
}

}  // namespace

void Read_Pattern_XYSigma(int unit, Diffraction_Pattern& pattern) {
    Clear_Pattern_Error();
    Inter_Line inter;
    double sum_of_variances = 0.0;
    pattern.Sample_Temperature = 0.0f;
    pattern.Set_Temperature = 0.0f;
    pattern.Monitor = 0.0f;
    pattern.Scattering_Variable.clear();

    // The line count bounds the number of points.
    int lines = 0;
    for (std::string line; runtime::Read_Line(unit, line).ok();) ++lines;
    if (lines < 1) {
        pattern.Point_Count = lines;
        return Set_Pattern_Error(" Error in Intensity file, Number of points negative or zero!");
    }

    std::string line;
    if (!runtime::Rewind(unit).ok() || !Read_Pattern_Line(unit, line, Header_Line_Width).ok())
        return Set_Pattern_Error(Header_Failure);
    pattern.Title = Trim_Right(std::string_view(line).substr(0, Title_Length));

    if (only_numbers(line)) {
        // No heading at all (a bare two- or three-column file): the first line is the first
        // point, read again below as data.
        pattern.Title.clear();
        if (!runtime::Rewind(unit).ok()) return Set_Pattern_Error(Header_Failure);
        LTMD_Text_Utilities::Reset_FindFMT_State(0);
    } else if (starts_with(line, "XYDATA")) {
        for (int number = 2; number <= 6; ++number) {
            if (!Read_Pattern_Line(unit, line, Header_Line_Width).ok()) return Set_Pattern_Error(Header_Failure);
            apply_keywords(line, pattern, true);
            if (starts_with(line, "INTER") && !read_inter_line(line, number, inter))
                return Set_Pattern_Error(" Error reading");
            if (starts_with(line, "TEMP")) {
                // The sample temperature, then the set temperature as the writer puts it; a
                // line with one number gives both.
                float t = 0.0f, set = 0.0f;
                const std::string_view numbers = std::string_view(line).substr(4, 76);
                if (!runtime::Read_List(numbers, t, set).ok()) {
                    if (!runtime::Read_List(numbers, t).ok()) t = 0.0f;
                    set = t;
                }
                pattern.Sample_Temperature = t;
                pattern.Set_Temperature = set;
            }
        }
    } else {
        for (;;) {
            if (!Read_Pattern_Line(unit, line, Header_Line_Width).ok()) return Set_Pattern_Error(Header_Failure);
            const std::string_view text = Trim_Left(line);
            if (apply_keywords(text, pattern, false)) continue;
            if (!text.empty() && (text[0] == '!' || text[0] == '#')) continue;
            if (holds_two_numbers(text)) {
                // The first data line: read again below as data.
                if (!runtime::Backspace(unit).ok()) return Set_Pattern_Error(Header_Failure);
                LTMD_Text_Utilities::Reset_FindFMT_State(1);
                break;
            }
        }
    }

    if (inter.code == 0) pattern.Constant_Step = false;
    else if (inter.code == 1 || inter.code == 2) pattern.Constant_Step = true;
    // The line count becomes Point_Count only with the arrays, so that a header that fails
    // leaves the record's count matching its arrays.
    Allocate_Pattern_Arrays(pattern, lines);

    const int capacity = pattern.Point_Count;
    int n = 0;
    float widest_step = 0.0f;
    for (int attempt = 0; attempt < capacity; ++attempt) {
        std::string data, format;
        LTMD_Text_Utilities::FindFMT(unit, data, "ffff", format, Format_Length);
        const int code = LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code;
        if (code == -1) break;
        if (code != 0) return Set_Pattern_Error(" Error reading X,Y, Sigma Ycalc in profile DATA file");
        if (!data.empty() && (data[0] == '!' || data[0] == '#')) continue;
        float x = 0.0f, y = 0.0f, sigma = 0.0f, y_calc = 0.0f;
        if (!runtime::Read(data, format, x, y, sigma, y_calc).ok())
            return Set_Pattern_Error(" Error in Intensity file, check your instr parameter!");
        // A line of zeros after the tenth point marks the end of the data, unless its abscissa
        // continues the scan (the same direction, no wider than 1.5 of the widest step so far):
        // a scan through 0 keeps its point there, whatever its intensity and sigma.
        if (n >= 10 && std::fabs(x) < 1e-6f && y < 1e-6f && sigma < 1e-6f) {
            const float last = pattern.X[std::size_t(n - 1)];
            const float direction = last - pattern.X[std::size_t(n - 2)];
            const bool continues = (x - last) * direction > 0.0f && std::fabs(x - last) <= 1.5f * widest_step;
            if (!continues) break;
        }
        if (n > 0) widest_step = std::max(widest_step, std::fabs(x - pattern.X[std::size_t(n - 1)]));
        const auto i = std::size_t(n++);
        pattern.X[i] = x;
        pattern.Y[i] = y;
        pattern.Variance[i] = sigma;
        pattern.Y_Calc[i] = y_calc;
    }

    float step_sum = 0.0f;
    for (int k = 0; k < n; ++k) {
        const auto i = std::size_t(k);
        pattern.X[i] *= inter.x_multiplier;
        pattern.Y[i] *= inter.y_multiplier;
        pattern.Y_Calc[i] *= inter.y_multiplier;
        float v = 0.0f;
        if (!Reading::Variance_From_Sigma(inter.y_multiplier * pattern.Variance[i], k + 1, v)) {
            pattern.Point_Count = n;
            return;
        }
        sum_of_variances += v;
        pattern.Variance[i] = v < 1e-6f ? 1.0f : v;
        if (k > 0) step_sum += pattern.X[i] - pattern.X[i - 1];
    }

    if (n == 0) {
        // A header without data: nothing to describe a range with.
        pattern.Point_Count = 0;
        pattern.X_Min = pattern.X_Max = pattern.Step = 0.0f;
        Set_Intensity_Range(pattern);
        return Set_Pattern_Error(" Error in Intensity file, Number of points negative or zero!");
    }
    pattern.X_Min = pattern.X[0];
    pattern.X_Max = pattern.X[std::size_t(n - 1)];
    // No usable standard deviations in the file: counting statistics.
    if (sum_of_variances < 1e-6)
        for (int k = 0; k < n; ++k) pattern.Variance[std::size_t(k)] = std::fabs(pattern.Y[std::size_t(k)]);

    if (inter.code == 0 || inter.code == 2 || n < 2) {
        pattern.Step = n > 1 ? step_sum / float(n - 1) : 0.0f;
        pattern.Point_Count = n;
    } else {
        resample_on_constant_step(pattern, n, capacity, inter.step_in);
    }
    Set_Intensity_Range(pattern);
}

void Write_Pattern_XYSigma(std::string_view file_name, const Diffraction_Pattern& pattern,
                           std::optional<std::span<const bool>> excluded, std::optional<float> x_min) {
    Clear_Pattern_Error();
    const std::string name(Trim_Right(file_name));
    const std::size_t n = std::size_t(std::max(pattern.Point_Count, 0));
    if (pattern.X.size() < n || pattern.Y.size() < n || pattern.Variance.size() < n)
        return Set_Pattern_Error(" Error writing the file: " + name + ", the pattern holds fewer points than Point_Count");
    if (excluded && excluded->size() < n)
        return Set_Pattern_Error(" Error writing the file: " + name + ", the table of excluded points is too short");

    runtime::Whole_File file;
    if (!file.Open(name)) return Set_Pattern_Error(" Error opening the file: " + name + " for writing!");
    auto put = [&](std::string_view text) { file.Check(runtime::Write_Line(file.Unit(), text)); };

    put("XYDATA");
    put("TITLE " + std::string(Trim_Right(pattern.Title)));
    put("COND: " + std::string(Trim_Right(pattern.Diffraction_Kind)) + "-" +
        std::string(Trim_Right(pattern.Scattering_Variable)) + "-" + std::string(Trim_Right(pattern.Instrument)));
    const std::string variable = LTMD_Text_Utilities::Upper_Case_Copy(pattern.Scattering_Variable);
    const auto& w = pattern.Wavelengths;
    if (variable.find("THET") != std::string::npos)
        put(runtime::Format("(A,3F9.5)", "FILE: " + name + "   Wavelengths: ", w[0], w[1], w[2]));
    else if (variable.find("TOF") != std::string::npos)
        put(runtime::Format("(A,2F9.5)", "FILE: " + name + "   TOF Dtt1, Dtt2: ", w[0], w[1]));
    else
        put("FILE: " + name);
    put(runtime::Format("(A,2F10.3)", "TEMP", pattern.Sample_Temperature, pattern.Set_Temperature));
    const int code = pattern.Constant_Step ? 2 : 0;
    const float step = pattern.Constant_Step ? pattern.Step : 0.0f;
    const std::string inter = runtime::Format("(A,2F8.4,I3,F8.5)", "INTER ", 1.0f, 1.0f, code, step);
    put(inter + " <- internal multipliers for X, Y-Sigma, Interpol, StepIn");
    Check_Written_Fields(std::string_view(inter).substr(6), name, "the step");
    put(runtime::Format("(A,F12.2,I8)", "! MONITOR & N POINTS ", pattern.Monitor, pattern.Point_Count));
    put("! Scatt. Var., Profile Intensity, Standard Deviation ");
    put("!     " + runtime::Format("(A)", runtime::Fixed(pattern.Scattering_Variable, 10)) + "        Y          Sigma ");

    for (std::size_t i = 0; i < n; ++i) {
        if (excluded) {
            if ((*excluded)[i]) continue;
        } else if (x_min && pattern.X[i] < *x_min) {
            continue;
        }
        const std::string line = runtime::Format("(3F14.5)", pattern.X[i], pattern.Y[i], std::sqrt(pattern.Variance[i]));
        put(line);
        Check_Written_Fields(line, name, "point " + std::to_string(i + 1));
    }
    // A failed write replaces a field that did not fit: the file is not there.
    if (!file.Commit()) Set_Pattern_Error(" Error writing the file: " + name);
}

}  // namespace LTMD_Diffraction_Patterns
