// Pattern readers of the instrument layouts (format codes 1, 3, 4, 5, 6 and 8).
#include "library/patterns/pattern_instrument.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "library/patterns/pattern_instrument_reading.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Diffraction_Patterns {

namespace {

using namespace Reading;

// The furthest fixed column read here is 112 (the last field of format 3's parameter line), and
// ten count pairs take at most 100 columns, so this length covers every fixed field.
constexpr std::size_t Line_Length = 180;
constexpr std::size_t Format4_Line_Length = 132;
// Sets the loop steps, the split of a last, shorter line and the size of the line buffers in
// formats 6 and 8, so these change together.
constexpr int Values_Per_Line = 10;

constexpr std::string_view Instr_Message = " Error in Intensity file, check your instr parameter!";
// Differs from the message above only by the second blank after "in". Format 3 uses both, so the
// exact text narrows down which of its steps failed.
constexpr std::string_view Instr_Message_Two_Blanks = " Error in  Intensity file, check your instr parameter!";

// End means that no line could be fetched, Bad that a line came but a field in it did not read.
// Format 8 depends on the difference: End closes its intensity block quietly, while Bad is an
// error.
enum class Line_Read { Ok, End, Bad };

// One line of up to ten (count, intensity) pairs: count in count_width columns, intensity in
// intensity_width columns, no implied decimals. Reads `pairs` of them into counts and y.
bool Parse_Count_Pairs(std::string_view line, int pairs, int count_width, int intensity_width, int* counts, float* y) {
    const int pair_width = count_width + intensity_width;
    for (int j = 0; j < pairs; ++j) {
        // Columns are counted from 1. With widths 2 and 6, pair j = 3 starts at column 25: count
        // in 25-26, intensity in 27-32.
        const int first = 1 + j * pair_width;
        if (!Fixed_Integer(line, first, count_width, counts[j])) return false;
        if (!Fixed_Real(line, first + count_width, intensity_width, 0, y[j])) return false;
    }
    return true;
}

// The n pairs of a counts block, ten per line.
bool Read_Count_Block(int unit, int n, int count_width, int intensity_width, std::vector<int>& counts, std::vector<float>& y) {
    std::string line;
    // For n = 23 the passes start at 0, 10 and 20 and read 10, 10 and 3 pairs; whatever else
    // stands on the last line is ignored. Both vectors must already hold n elements, since the
    // parser writes through pointers into them.
    for (int i = 0; i < n; i += Values_Per_Line) {
        const int pairs = std::min(Values_Per_Line, n - i);
        if (!Next_Line(unit, line, Line_Length)) return false;
        if (!Parse_Count_Pairs(line, pairs, count_width, intensity_width, &counts[static_cast<std::size_t>(i)],
                               &y[static_cast<std::size_t>(i)]))
            return false;
    }
    return true;
}

// One line of `count` values of 8 columns (no implied decimals) into values.
Line_Read Read_Value_Line(int unit, std::size_t length, int count, float* values) {
    std::string line;
    if (!Next_Line(unit, line, length)) return Line_Read::End;
    // Values ahead of a bad field are already in the caller's array when Bad is returned.
    for (int j = 0; j < count; ++j)
        if (!Fixed_Real(line, 1 + 8 * j, 8, 0, values[j])) return Line_Read::Bad;
    return Line_Read::Ok;
}

// Variance = |Y| f / n over the first n points, a count of 0 taken as 1 (negative counts
// kept, as the formats give them; with zero_or_below the counts at or below 0 are taken as 1).
void Variances_From_Counts(Diffraction_Pattern& p, const std::vector<int>& counts, float factor, bool zero_or_below) {
    // Needs Point_Count set, Y filled and at least Point_Count counts. Example: Y = 900 with count
    // 3 and factor 1 gives 300; with count 0 the divisor becomes 1 and the result is 900.
    for (int i = 0; i < p.Point_Count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        int n = counts[k];
        if (n == 0 || (zero_or_below && n < 0)) n = 1;
        p.Variance[k] = std::fabs(p.Y[k]) * factor / static_cast<float>(n);
    }
}

// Used by the layouts that do not carry all three values, so that none survives from a pattern
// read earlier into the same record. Formats 3 and 5 take the three from the file instead.
void Reset_Conditions(Diffraction_Pattern& p) {
    p.Monitor = 0.0f;
    p.Sample_Temperature = 0.0f;
    p.Set_Temperature = 0.0f;
}

// Point_Count from start, step and end: integer part of (end - start) / step + offset.
// False with the error pair set when there is no point or too many.
bool Count_From_Range(Diffraction_Pattern& p, float offset) {
    // From 10 to 20 in steps of 0.05 with offset 1.5: 200 + 1.5 = 201.5, hence 201 points, both
    // ends included. The half above 1 absorbs rounding: a quotient of 199.999 still gives 201.
    const std::optional<int> n = Points_From((p.X_Max - p.X_Min) / p.Step + offset);
    if (!n) {
        Set_Pattern_Error(Too_Many_Points_Message);
        return false;
    }
    // Stored before the test, so a count of zero or below stays in the record along with the
    // error.
    p.Point_Count = *n;
    if (*n <= 0) {
        Set_Pattern_Error(No_Points_Message);
        return false;
    }
    return true;
}

}  // namespace

// Layout: a free-format range line (start, step, end), then pairs of a 2-column count and a
// 6-column intensity. The file holds no title, so a fixed one is set.
void Read_Pattern_Format1(int unit, Diffraction_Pattern& p) {
    Clear_Pattern_Error();
    Reset_Conditions(p);
    std::array<float, 3> range{};
    if (!Free_Reals(unit, range)) return Set_Pattern_Error(Instr_Message);
    p.X_Min = range[0];
    p.Step = range[1];
    p.X_Max = range[2];
    p.Title = " No title: data format -> old P01";
    // The error pair is already set when this fails, hence the plain return.
    if (!Count_From_Range(p, 1.5f)) return;
    if (!Allocate_Points(p, p.Point_Count)) return;
    std::vector<int> counts(static_cast<std::size_t>(p.Point_Count), 0);
    // Y is written in place through element pointers, so the allocation has to come first.
    if (!Read_Count_Block(unit, p.Point_Count, 2, 6, counts, p.Y)) return Set_Pattern_Error(Instr_Message);
    Variances_From_Counts(p, counts, 1.0f, false);
    Fill_Abscissae(p, p.Point_Count);
    Set_Intensity_Range(p);
}

// Layout: three heading lines, a fixed-column parameter line, a line with the number of points,
// the count pairs and at least one closing line. The end of the range is not read but worked out
// from the number of points.
void Read_Pattern_Format3(int unit, Diffraction_Pattern& p) {
    Clear_Pattern_Error();
    std::array<std::string, 3> heading;
    for (std::string& line : heading)
        if (!Next_Line(unit, line, Line_Length)) return Set_Pattern_Error(Instr_Message_Two_Blanks);
    // The first heading line is read only to move past it. The cut to Title_Length comes before
    // the trim, so blanks left at the cut are removed too.
    p.Title = std::string(LTMD_Text_Utilities::Trim_Right((heading[1] + " " + heading[2]).substr(0, Title_Length)));

    std::string line;
    float unused = 0.0f;
    // Fields are stored as they are parsed, so a failure part way leaves the earlier ones changed.
    // The field at column 95 is not kept, yet it must still read as a number or the whole line is
    // refused.
    if (!Next_Line(unit, line, Line_Length) || !Fixed_Real(line, 1, 13, 0, p.Monitor) ||
        !Fixed_Real(line, 24, 8, 3, p.X_Min) || !Fixed_Real(line, 77, 9, 3, p.Step) ||
        !Fixed_Real(line, 86, 9, 3, p.Set_Temperature) || !Fixed_Real(line, 95, 9, 3, unused) ||
        !Fixed_Real(line, 104, 9, 3, p.Sample_Temperature))
        return Set_Pattern_Error(Instr_Message);
    int n = 0;
    if (!Next_Line(unit, line, Line_Length) || !Fixed_Integer(line, 1, 4, n)) return Set_Pattern_Error(Instr_Message);
    p.Point_Count = n;
    if (n <= 0) return Set_Pattern_Error(No_Points_Message);
    if (!Allocate_Points(p, n)) return;
    std::vector<int> counts(static_cast<std::size_t>(n), 0);
    if (!Read_Count_Block(unit, n, 2, 8, counts, p.Y)) return Set_Pattern_Error(Instr_Message_Two_Blanks);
    // The last point lies n - 1 steps from the first: start 10, step 0.05 and n = 201 give 20.
    p.X_Max = p.X_Min + static_cast<float>(n - 1) * p.Step;
    // The layout ends with at least one more line after the counts.
    bool more = false;
    // Empty lines are passed over; reaching the end of the file without a non-empty line is an
    // error, even though all counts were read.
    while (Next_Line(unit, line, Line_Length))
        if (!line.empty()) {
            more = true;
            break;
        }
    if (!more) return Set_Pattern_Error(Instr_Message);
    // With true, a negative count also becomes 1, so no variance turns negative.
    Variances_From_Counts(p, counts, 1.0f, true);
    Fill_Abscissae(p, n);
    Set_Intensity_Range(p);
}

// Layout: lines starting with "!", a range line, then alternating lines of intensities and
// standard deviations.
void Read_Pattern_Format4(int unit, Diffraction_Pattern& p) {
    Clear_Pattern_Error();
    Reset_Conditions(p);
    std::string line;
    bool first = true;
    // The first line always becomes the title, with its "!" if it has one. The loop stops at the
    // first line without "!", which is the range line; if that is the very first line, it serves
    // as both title and range.
    while (true) {
        if (!Next_Line(unit, line, Format4_Line_Length)) return Set_Pattern_Error(Instr_Message_Two_Blanks);
        line = std::string(Without_Leading_Blanks(line));
        if (first) p.Title = line;
        first = false;
        if (!Starts_With(line, "!")) break;
    }
    std::array<float, 3> range{};
    // The range is parsed from the text in hand, because the loop has already taken that line from
    // the unit.
    if (!Free_Reals(line, range)) return Set_Pattern_Error(Instr_Message_Two_Blanks);
    p.X_Min = range[0];
    p.Step = range[1];
    p.X_Max = range[2];
    if (!Count_From_Range(p, 1.5f)) return;
    const int n = p.Point_Count;
    if (!Allocate_Points(p, n)) return;
    std::vector<float> sigma(static_cast<std::size_t>(n), 0.0f);
    // Every pair of lines that covers a point: a line of intensities, a line of their
    // standard deviations; the last pair holds the 1 to 10 points left.
    for (int i = 0; i < n; i += Values_Per_Line) {
        const int count = std::min(Values_Per_Line, n - i);
        // End and Bad both fail here. The digit closing the message tells the two apart: 1 for a
        // line of intensities, 2 for a line of standard deviations.
        if (Read_Value_Line(unit, Format4_Line_Length, count, &p.Y[static_cast<std::size_t>(i)]) != Line_Read::Ok)
            return Set_Pattern_Error(" Error in (NLS) Intensity file, check your instr parameter!1");
        if (Read_Value_Line(unit, Format4_Line_Length, count, &sigma[static_cast<std::size_t>(i)]) != Line_Read::Ok)
            return Set_Pattern_Error(" Error in (NLS) Intensity file, check your instr parameter!2");
    }
    if (!Variance_From_Sigma(sigma[0], 1, p.Variance[0])) return;
    // From the second point on, a deviation below 1.0e-5 is replaced by 1 before conversion, which
    // keeps a zero in the file from giving a zero variance.
    for (std::size_t k = 1; k < static_cast<std::size_t>(n); ++k)
        if (!Variance_From_Sigma(sigma[k] < 1.0e-5f ? 1.0f : sigma[k], int(k) + 1, p.Variance[k])) return;
    Fill_Abscissae(p, n);
    Set_Intensity_Range(p);
}

// Layout: title, two skipped lines, optional "!" lines, a line of counts and conditions, the
// range, the intensities and, if flagged, the standard deviations. The number of points comes from
// the file, not from the range.
void Read_Pattern_Format5(int unit, Diffraction_Pattern& p) {
    constexpr std::string_view message = " Error in Intensity file, check your instr parameter! ";
    Clear_Pattern_Error();
    std::string line;
    if (!Next_Line(unit, line, Line_Length)) return Set_Pattern_Error(message);
    p.Title = line;
    for (int k = 0; k < 2; ++k)
        if (!Next_Line(unit, line, Line_Length)) return Set_Pattern_Error(message);
    do {
        if (!Next_Line(unit, line, Line_Length)) return Set_Pattern_Error(message);
        line = std::string(Without_Leading_Blanks(line));
    } while (Starts_With(line, "!"));
    int n = 0;
    int with_sigma = 0;
    float sample = 0.0f, set = 0.0f, m5 = 0.0f, m6 = 0.0f;
    // The order matters: points, sample temperature, set temperature, sigma flag, then the two
    // monitors.
    if (!runtime::Read_List(std::string_view(line), n, sample, set, with_sigma, m5, m6).ok())
        return Set_Pattern_Error(message);
    p.Sample_Temperature = sample;
    p.Set_Temperature = set;
    // The writer puts Norm_Monitor fifth and Monitor sixth.
    p.Norm_Monitor = m5;
    p.Monitor = m6;
    p.Point_Count = n;
    if (n <= 0) return Set_Pattern_Error(No_Points_Message);
    if (!Allocate_Points(p, n)) return;
    std::array<float, 3> range{};
    if (!Free_Reals(unit, range)) return Set_Pattern_Error(message);
    p.X_Min = range[0];
    p.Step = range[1];
    p.X_Max = range[2];
    // The span's length sets how many values are read, so the numbers need not stand ten to a
    // line.
    if (!Free_Reals(unit, std::span<float>(p.Y.data(), static_cast<std::size_t>(n)))) return Set_Pattern_Error(message);
    if (with_sigma != 0) {
        if (!Free_Reals(unit, std::span<float>(p.Variance.data(), static_cast<std::size_t>(n))))
            return Set_Pattern_Error(message);
        for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) {
            float& v = p.Variance[k];
            // Variance holds the standard deviations just read and is converted in place, v being
            // both input and result.
            if (!Variance_From_Sigma(v, int(k) + 1, v)) return;
            if (v < 1.0e-6f) v = 1.0f;
        }
    } else {
        // Both monitors must exceed 1 for the ratio to count: 5000 and 2500 give f = 2, so Y = 100
        // gets variance 200. Otherwise f = 1 and the variance equals Y.
        const float f = m5 > 1.0f && m6 > 1.0f ? m5 / m6 : 1.0f;
        for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) p.Variance[k] = f * p.Y[k];
    }
    Fill_Abscissae(p, n);
    Set_Intensity_Range(p);
}

// The file gives a step and a start but no number of points: data lines run until a marker line,
// or until the capacity worked out from the step is filled.
void Read_Pattern_Format6(int unit, Diffraction_Pattern& p) {
    Clear_Pattern_Error();
    Reset_Conditions(p);
    std::string line;
    if (!Next_Line(unit, line, Line_Length)) return Set_Pattern_Error(Instr_Message);
    p.Title = line;
    float m1 = 0.0f, m2 = 0.0f;
    if (!Next_Line(unit, line, Line_Length) || !Fixed_Real(line, 17, 8, 3, p.Step)) return Set_Pattern_Error(Instr_Message);
    if (!Next_Line(unit, line, Line_Length) || !Fixed_Real(line, 1, 8, 3, p.X_Min)) return Set_Pattern_Error(Instr_Message);
    if (!Next_Line(unit, line, Line_Length) || !Fixed_Real(line, 1, 8, 0, m1) || !Fixed_Real(line, 9, 8, 0, m2))
        return Set_Pattern_Error(Instr_Message);
    p.Monitor = m1;
    // Scales the variances: 20000 and 10000 give 2, so Y = 900 with count 3 gets 600. An m2 below
    // 1, zero included, leaves the factor at 1.
    const float factor = m2 >= 1.0f ? m1 / m2 : 1.0f;

    // Room for 18 degrees' worth of lines of ten points: nint(18 / Step) lines.
    const float lines = 18.0f / p.Step;
    // Written as negated comparisons so that a NaN is refused as well. A step of 0.05 gives 360
    // lines; a step of 40 gives 0.45, which would round to no line at all.
    if (!(p.Step > 0.0f) || !(lines >= 0.5f)) {
        p.Point_Count = 0;
        return Set_Pattern_Error(No_Points_Message);
    }
    // Compared as a float before rounding, so that a tiny step cannot push lround out of range.
    if (lines >= static_cast<float>(Max_Pattern_Points / Values_Per_Line)) {
        p.Point_Count = 0;
        return Set_Pattern_Error(Too_Many_Points_Message);
    }
    const long capacity_lines = std::lround(lines);

    // The lines are gathered first and the arrays sized to the points kept.
    std::vector<int> counts;
    std::vector<float> y;
    std::array<int, Values_Per_Line> line_counts{};
    std::array<float, Values_Per_Line> line_y{};
    long read = 0;
    while (true) {
        // The end of the file may stand in for the marker only when exactly the full capacity has
        // been read; any earlier it is an error.
        if (!Next_Line(unit, line, Line_Length)) {
            if (read == capacity_lines) break;
            return Set_Pattern_Error(Instr_Message);
        }
        float first = 0.0f;
        if (!Fixed_Real(line, 3, 6, 0, first)) return Set_Pattern_Error(Instr_Message);
        // The marker is -1000 in columns 3 to 8, the intensity field of the first pair. It is
        // tested before the capacity, so it may follow a completely full block.
        if (std::fabs(first + 1000.0f) < 0.001f) {
            break;
        }
        if (read == capacity_lines)
            return Set_Pattern_Error(" Error in Intensity file, more data lines than the 18-degree capacity of the step!");
        if (!Parse_Count_Pairs(line, Values_Per_Line, 2, 6, line_counts.data(), line_y.data()))
            return Set_Pattern_Error(Instr_Message);
        // Each data line adds all ten of its pairs, so Point_Count is a multiple of ten: 25 lines
        // make 250 points.
        counts.insert(counts.end(), line_counts.begin(), line_counts.end());
        y.insert(y.end(), line_y.begin(), line_y.end());
        ++read;
    }
    // Every data line read is kept, the last one before the marker too.
    const int n = static_cast<int>(Values_Per_Line * read);
    p.Point_Count = n;
    if (n <= 0) return Set_Pattern_Error(No_Points_Message);
    if (!Allocate_Points(p, n)) return;
    std::copy(y.begin(), y.begin() + n, p.Y.begin());
    p.X_Max = p.X_Min + static_cast<float>(n - 1) * p.Step;
    Variances_From_Counts(p, counts, factor, false);
    Fill_Abscissae(p, n);
    Set_Intensity_Range(p);
}

// Layout: title, a second line that must exist but is not kept, a free-format range line,
// intensities in 8-column fields and an optional block of standard deviations.
void Read_Pattern_Format8(int unit, Diffraction_Pattern& p) {
    Clear_Pattern_Error();
    Reset_Conditions(p);
    std::string line;
    if (!Next_Line(unit, line, Line_Length))
        return Set_Pattern_Error(" Error in Intensity file (first line), check your instr parameter!");
    p.Title = line;
    if (!Next_Line(unit, line, Line_Length))
        return Set_Pattern_Error(" Error in Intensity file (second line), check your instr parameter!");
    std::array<float, 3> range{};
    if (!Free_Reals(unit, range))
        return Set_Pattern_Error(" Error reading 2theta_min,step,2theta_max (third line), check your instr parameter!");
    p.X_Min = range[0];
    p.Step = range[1];
    p.X_Max = range[2];
    // The margin here is narrower than the 1.5 of formats 1 and 4: a quotient of 199.997 still
    // gives 201 points, but 199.9 gives 200, where 1.5 would give 201.
    const std::optional<int> count = Points_From((p.X_Max - p.X_Min) / p.Step + 1.005f);
    if (!count) return Set_Pattern_Error(Too_Many_Points_Message);
    const int n = *count;
    p.Point_Count = n;
    // Also catches zero and negative counts, so the allocation below gets at least 20 points.
    if (n < 20) return Set_Pattern_Error(" Number of points too low! check your instr parameter!");
    if (!Allocate_Points(p, n)) return;
    for (int i = 0; i < n; i += Values_Per_Line) {
        const Line_Read r = Read_Value_Line(unit, Line_Length, std::min(Values_Per_Line, n - i), &p.Y[static_cast<std::size_t>(i)]);
        if (r == Line_Read::End) break;  // the intensities left stay 0
        if (r == Line_Read::Bad) return Set_Pattern_Error(" Error in Intensity file (intensities), check your instr parameter!");
    }
    // A block of standard deviations follows when the next line holds numbers; a blank line
    // or the end of the file means there is none.
    bool sigmas = false;
    if (Next_Line(unit, line, Line_Length) && !line.empty()) {
        std::array<float, Values_Per_Line> probe{};
        sigmas = true;
        // Stops at the first field that does not read. All ten fields are probed, whatever the
        // number of points.
        for (int j = 0; j < Values_Per_Line && sigmas; ++j) sigmas = Fixed_Real(line, 1 + 8 * j, 8, 0, probe[static_cast<std::size_t>(j)]);
        // The probe used up the first line of deviations; stepping back lets the loop below read
        // it again. Without this, each deviation would land ten points too early.
        if (sigmas) runtime::Backspace(unit);
    }
    if (sigmas) {
        for (int i = 0; i < n; i += Values_Per_Line) {
            // Unlike the intensities, a block of deviations that ends early is an error.
            if (Read_Value_Line(unit, Line_Length, std::min(Values_Per_Line, n - i), &p.Variance[static_cast<std::size_t>(i)]) !=
                Line_Read::Ok)
                return Set_Pattern_Error(" Error in Intensity file (sigmas), check your instr parameter!");
        }
        // Until this loop Variance holds standard deviations; each is converted in place.
        for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k)
            if (!Variance_From_Sigma(p.Variance[k], int(k) + 1, p.Variance[k])) return;
    } else {
        // Counting statistics; the square of sqrt(Y) for a negative count is taken as |Y|.
        for (std::size_t k = 0; k < static_cast<std::size_t>(n); ++k) p.Variance[k] = std::fabs(p.Y[k]);
    }
    Fill_Abscissae(p, n);
    Set_Intensity_Range(p);
}

}  // namespace LTMD_Diffraction_Patterns
