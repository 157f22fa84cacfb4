// Step scans described by a Thmin Step Thmax heading: INSTR 0 (free format), 1 (counter and
// intensity pairs), 4 (intensity lines alternating with standard-deviation lines) and 8 (two
// title lines, an intensity block and a standard-deviation block).
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/observed_patterns.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;

namespace {

constexpr std::size_t Line_Length = 132;

Pattern_Record& Pattern(Refinement_Job& job, int n) { return job.Per_Pattern_Block[std::size_t(n - 1)]; }

std::span<float> Column(Model_Array<float>& a, int n, int npts) {
    return a.Column(n - 1).subspan(0, static_cast<std::size_t>(npts));
}
std::span<int> Column(Model_Array<int>& a, int n, int npts) {
    return a.Column(n - 1).subspan(0, static_cast<std::size_t>(npts));
}

// Values that are not finite numbers ("NaN", "Inf" read as such) refuse the file; they are
// cleared first so that none stays in the model.
void Refuse_Non_Finite(std::span<float> values) {
    bool finite = true;
    for (float& v : values)
        if (!std::isfinite(v)) {
            v = 0.0f;
            finite = false;
        }
    if (!finite) Stop_On_Intensity_File_Error();
}

// The next line of the data file, cut at 132 columns; false at the end or on an error.
bool Next_Line(Refinement_Job& job, std::string& line, runtime::Io_Result* result = nullptr) {
    const runtime::Io_Result r = runtime::Read_Line(Data_File_Unit, line);
    if (result) *result = r;
    if (!r.ok()) return false;
    if (line.size() > Line_Length) line.resize(Line_Length);
    ++Observed_Reader(job).Line_Count;
    return true;
}

// Thmin, Step, Thmax of a heading in free format; false when they do not read or are not
// finite numbers.
bool Read_Range(std::string_view text, float& thmin, float& step, float& thmax) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    if (!runtime::Read_List(text, a, b, c).ok() || !std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c))
        return false;
    thmin = a;
    step = b;
    thmax = c;
    return true;
}

// The same from the next records of the data file; the error stop when they do not read.
void Read_Range_Or_Stop(Pattern_Record& p) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    if (!runtime::Read_List(Data_File_Unit, a, b, c).ok() || !std::isfinite(a) || !std::isfinite(b) ||
        !std::isfinite(c))
        Stop_On_Intensity_File_Error();
    p.Thmin = a;
    p.Step = b;
    p.Thmax = c;
}

// The intensities of a block read with `layout`, or the error stop (no value read may be
// other than a finite number). Returns false at an end of file when `eof_ends` allows it.
bool Read_Block(std::string_view layout, std::span<float> values, bool eof_ends = false) {
    const runtime::Io_Result r = runtime::Read(Data_File_Unit, layout, values);
    if (r.end_of_file() && eof_ends) return false;
    if (!r.ok()) Stop_On_Intensity_File_Error();
    Refuse_Non_Finite(values);
    return true;
}

// INSTR 0: free format after a heading found among the first lines.
void Read_Free_Format(Refinement_Job& job, int n) {
    Pattern_Record& p = Pattern(job, n);
    std::string line;
    int failures = 0;
    for (;;) {
        if (!Next_Line(job, line)) Show_Stop_Warning(" End of file *.DAT ", 1);
        if (!line.empty() && (line[0] == '!' || line[0] == '#')) continue;
        if (line.compare(0, 4, "BANK") == 0) {
            int bank = 0, npts = 0;
            float thmin = 0.0f, step = 0.0f;
            const std::string_view text(line);
            const runtime::Io_Result counts = runtime::Read_List(text.substr(std::min<std::size_t>(4, text.size()), 37),
                                                                 bank, npts);
            if (!counts.ok()) Stop_On_Fatal_Read("the BANK line", counts.message);
            const runtime::Io_Result range =
                runtime::Read_List(text.substr(std::min<std::size_t>(46, text.size()), 44), thmin, step);
            if (!range.ok() || !std::isfinite(thmin) || !std::isfinite(step))
                Stop_On_Fatal_Read("the BANK line", range.ok() ? "no finite start and step" : range.message);
            // A bank of no points is no pattern.
            if (npts < 1) Stop_On_Intensity_File_Error();
            Observed_Reader(job).Bank_Number = bank;
            p.NPTS = npts;
            p.Thmin = thmin;
            p.Step = step;
            p.Thmax = static_cast<float>(npts - 1) * step + thmin;
            break;
        }
        if (Read_Range(line, p.Thmin, p.Step, p.Thmax)) {
            Read_Temperature_Keyword(job, line, n);
            p.NPTS = Regular_Grid_Points(p.Thmin, p.Step, p.Thmax);
            break;
        }
        // Up to seven lines of text may precede the heading.
        if (++failures >= 8) Stop_On_Intensity_File_Error();
    }
    Check_Point_Limit(job, p.NPTS);
    const auto y = Column(job.Pattern_Point_Arrays.Y, n, p.NPTS);
    const runtime::Io_Result r = runtime::Read_List(Data_File_Unit, y);
    Refuse_Non_Finite(y);
    if (!r.ok()) Stop_On_Intensity_File_Error();
    const auto var = Column(job.Pattern_Point_Arrays.VAR, n, p.NPTS);
    for (std::size_t i = 0; i < y.size(); ++i) var[i] = y[i];
    Fill_Regular_Abscissae(job, n);
    Write_Datt_Record(job, n);
}

// INSTR 1: ten (counters, intensity) pairs a line.
void Read_Counter_Pairs(Refinement_Job& job, int n) {
    Pattern_Record& p = Pattern(job, n);
    Read_Range_Or_Stop(p);
    p.NPTS = Regular_Grid_Points(p.Thmin, p.Step, p.Thmax);
    Check_Point_Limit(job, p.NPTS);
    const auto y = Column(job.Pattern_Point_Arrays.Y, n, p.NPTS);
    const auto iww = Column(job.Pattern_Point_Arrays.IWW, n, p.NPTS);
    const auto var = Column(job.Pattern_Point_Arrays.VAR, n, p.NPTS);
    // The pairs alternate in the records: counters and intensity of point 1, then point 2 ...
    // A record of ten pairs holds points 10(k-1)+1 .. 10k.
    for (int first = 0; first < p.NPTS; first += 10) {
        const int count = p.NPTS - first < 10 ? p.NPTS - first : 10;
        int c[10] = {};
        float v[10] = {};
        // One record of ten pairs; a shorter last record reads its missing pairs as blanks.
        const runtime::Io_Result r =
            runtime::Read(Data_File_Unit, "(10(I2,F6.0))", c[0], v[0], c[1], v[1], c[2], v[2], c[3], v[3], c[4], v[4],
                          c[5], v[5], c[6], v[6], c[7], v[7], c[8], v[8], c[9], v[9]);
        if (!r.ok()) Stop_On_Intensity_File_Error();
        for (int j = 0; j < count; ++j) {
            if (!std::isfinite(v[j])) Stop_On_Intensity_File_Error();
            iww[std::size_t(first + j)] = c[j];
            y[std::size_t(first + j)] = v[j];
        }
    }
    for (int i = 0; i < p.NPTS; ++i) {
        if (y[std::size_t(i)] <= 1.0e-5f) y[std::size_t(i)] = 1.0f;
        if (iww[std::size_t(i)] == 0) iww[std::size_t(i)] = 1;
        var[std::size_t(i)] = y[std::size_t(i)] / static_cast<float>(iww[std::size_t(i)]);
    }
    Fill_Regular_Abscissae(job, n);
    Write_Datt_Record(job, n);
}

// INSTR 4: comment lines, the heading, then pairs of lines (ten intensities, ten standard
// deviations).
void Read_Intensity_Sigma_Lines(Refinement_Job& job, int n) {
    Pattern_Record& p = Pattern(job, n);
    std::string line;
    for (;;) {
        runtime::Io_Result r;
        if (!Next_Line(job, line, &r)) Stop_On_Fatal_Read("the heading", r.message);
        line = std::string(LTMD_Text_Utilities::Trim_Left(line));
        if (line.empty() || line[0] != '!') break;
    }
    if (!Read_Range(line, p.Thmin, p.Step, p.Thmax)) Stop_On_Intensity_File_Error();
    p.NPTS = Regular_Grid_Points(p.Thmin, p.Step, p.Thmax);
    Check_Point_Limit(job, p.NPTS);
    const auto y = Column(job.Pattern_Point_Arrays.Y, n, p.NPTS);
    const auto var = Column(job.Pattern_Point_Arrays.VAR, n, p.NPTS);
    for (std::size_t first = 0; first < y.size(); first += 10) {
        const std::size_t count = y.size() - first < 10 ? y.size() - first : 10;
        Read_Block("(10F8.0)", y.subspan(first, count));
        Read_Block("(10F8.1)", var.subspan(first, count));
    }
    if (p.NPTS < 1) {
        Write_Datt_Record(job, n);
        return;
    }
    // Every point, the first included, gets the lower bounds: a first point with no
    // intensity or deviation would leave the ratio and the weights undefined.
    auto bounded = [](float& sigma, float& intensity, float previous) {
        if (sigma < 1.0e-5f) sigma = 1.0f;
        if (intensity < 1.0e-5f) intensity = previous;
    };
    bounded(var[0], y[0], 1.0f);
    var[0] = Finite_Point_Value(double(var[0]) * var[0], 1, Sigma_Squared);
    float r = var[0] / y[0];
    for (std::size_t i = 1; i < y.size(); ++i) {
        bounded(var[i], y[i], y[i - 1]);
        var[i] = Finite_Point_Value(double(var[i]) * var[i], int(i) + 1, Sigma_Squared);
        r += var[i] / y[i];
    }
    p.Variance_Ratio = r / static_cast<float>(p.NPTS);
    Fill_Regular_Abscissae(job, n);
    Write_Datt_Record(job, n);
}

// INSTR 8: two title lines, the heading, the intensities, then the standard deviations.
void Read_Two_Blocks(Refinement_Job& job, int n) {
    Pattern_Record& p = Pattern(job, n);
    runtime::Write(Listing_Unit, "(A,/)", " -> Heading of input data:");
    std::string first, second;
    if (!Next_Line(job, first)) Stop_On_Intensity_File_Error();
    Read_Temperature_Keyword(job, first, n);
    if (!Next_Line(job, second)) Stop_On_Intensity_File_Error();
    runtime::Write(Listing_Unit, "(A,A)", "   -> ", runtime::Fixed(first, int(Line_Length)));
    runtime::Write(Listing_Unit, "(A,A,/)", "   -> ", runtime::Fixed(second, int(Line_Length)));
    Read_Range_Or_Stop(p);
    const float count = (p.Thmax - p.Thmin) / p.Step + 1.005f;
    p.NPTS = !std::isfinite(count) || count >= static_cast<float>(std::numeric_limits<int>::max())
                 ? std::numeric_limits<int>::max()
                 : count < 0.0f ? 0 : static_cast<int>(count);
    if (p.NPTS < 20) Stop_On_Intensity_File_Error();
    Check_Point_Limit(job, p.NPTS);
    const auto y = Column(job.Pattern_Point_Arrays.Y, n, p.NPTS);
    const auto var = Column(job.Pattern_Point_Arrays.VAR, n, p.NPTS);
    // An end of file inside a block ends the reading. Intensities cut short are refused (the
    // points not read would hold nothing); without (all) standard deviations the points
    // lacking one take counting statistics, VAR = Y, at least 1.
    if (!Read_Block("(10F8.0)", y, true)) Stop_On_Intensity_File_Error();
    std::size_t with_sigma = var.size();
    for (std::size_t first_point = 0; first_point < var.size(); first_point += 10) {
        const std::size_t m = var.size() - first_point < 10 ? var.size() - first_point : 10;
        if (!Read_Block("(10F8.0)", var.subspan(first_point, m), true)) {
            with_sigma = first_point;
            break;
        }
    }
    float r = 0.0f;
    const auto iww = Column(job.Pattern_Point_Arrays.IWW, n, p.NPTS);
    for (std::size_t i = 0; i < y.size(); ++i) {
        if (i < with_sigma)
            var[i] = Finite_Point_Value(double(var[i]) * var[i], int(i) + 1, Sigma_Squared);
        else
            var[i] = y[i] > 1.0f ? y[i] : 1.0f;
        iww[i] = 1;
        r += var[i] / (y[i] > 0.001f ? y[i] : 0.001f);
    }
    p.Variance_Ratio = r / static_cast<float>(p.NPTS);
    Fill_Regular_Abscissae(job, n);
    Write_Datt_Record(job, n);
}

}  // namespace

void Read_Step_Scan_Pattern(Refinement_Job& job, int n) {
    switch (Pattern(job, n).Ins) {
    case 0: Read_Free_Format(job, n); return;
    case 1: Read_Counter_Pairs(job, n); return;
    case 4: Read_Intensity_Sigma_Lines(job, n); return;
    case 8: Read_Two_Blocks(job, n); return;
    default: Show_Stop_Warning(" Invalid INSTR parameter ", 1);
    }
}

}  // namespace Refinement_Setup
