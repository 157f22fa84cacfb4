// INSTR 13 text exports of a 2theta scan: the JCAMP-style .jcp file ("##LABEL=" lines, then
// data lines of one abscissa and five intensities) and the .udf file ("Label,value,/" lines,
// then eight intensities a line). Wavelengths and titles are shown on the listing only: the
// model takes its wavelengths from the control file.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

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

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Line_Length = 132;

[[noreturn]] void Stop(std::string_view screen_line) {
    Write_Screen_Message(screen_line);
    Stop_With_Warning(" Program interrupted");
}

constexpr std::string_view Jcp_End_Of_File = " Error reading a profile JCP-DATA file: end of file!";
constexpr std::string_view Udf_End_Of_File = " Error reading a profile UDF-DATA file: end of file!";

bool Read_Data_Line(std::string& line) {
    if (!runtime::Read_Line(Data_File_Unit, line).ok()) return false;
    if (line.size() > Line_Length) line.resize(Line_Length);
    return true;
}

bool Starts(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

std::string_view Columns(std::string_view line, std::size_t from, std::size_t to) {
    if (from >= line.size() || to <= from) return {};
    return line.substr(from, std::min(to, line.size()) - from);
}

// A free-format value; one that does not read (or that the model cannot hold) leaves the
// target as it was.
template <class T>
void Free_Value(std::string_view text, T& target) {
    T v{};
    if (runtime::Read_List(text, v).ok() && std::isfinite(double(v))) target = v;
}

// One fixed-width real field of a data line (0-based column), read with its descriptor;
// false when it does not read.
bool Read_Field(std::string_view line, std::size_t column, std::size_t width, std::string_view format, float& value) {
    std::string field(Columns(line, column, column + width));
    field.resize(width, ' ');
    float v = 0.0f;
    if (!runtime::Read(field, format, v).ok() || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// True when the field's columns hold nothing: all blanks, or past the end of the line. Such a
// field is a value the line does not hold, where a Fortran read would take it as 0.
bool Blank_Field(std::string_view line, std::size_t column, std::size_t width) {
    return LTMD_Text_Utilities::Trim_White_Space(Columns(line, column, column + width)).empty();
}

std::string Data_File_Name() { return runtime::Connected_Name(Data_File_Unit).value_or(std::string()); }

// A data line that holds fewer values than its points. On the line of the last point the data
// end there: the points read are kept, and the screen and the listing say so. Before it the
// file is broken (the later lines would sit at the wrong points): the run stops, naming the
// file and the line.
int Short_Data_Line(std::string_view format, int line, int read, int announced, bool last_line) {
    const std::string where = " data line " + std::to_string(line) + " of " + Data_File_Name();
    if (!last_line)
        Stop(" Error reading a profile " + std::string(format) + "-DATA file:" + where +
             " holds fewer values than its points");
    if (read < 1) Stop(" Error reading a profile " + std::string(format) + "-DATA file:" + where + " holds no value");
    Write_Reader_Line(" => WARNING: the " + std::string(format) + " data end after " + std::to_string(read) + " of " +
                      std::to_string(announced) + " points (" + where.substr(1) + " is short)");
    return read;
}

// NPTS of the model, refused beyond MaxPOINT (and when the count does not fit an integer).
int Bounded_Count(const Refinement_Job& job, double count) {
    const double limit = double(job.Refinement_Limits.MaxPOINT) + 1.0;
    const int npts = count > limit ? int(limit) : int(count);
    Check_Point_Limit(job, npts);
    return npts;
}

// Values of the data lines that did not read: the reading goes on with 0 in their place, and
// the screen and the listing say how many there were and where the first stood (a file whose
// values do not stand in the format's columns would otherwise give a pattern of zeros without
// a word).
struct Unread_Values {
    int count = 0, first_line = 0;
    void Add(int line) {
        if (count++ == 0) first_line = line;
    }
    void Report(std::string_view format) const {
        if (count == 0) return;
        Write_Reader_Line(" => WARNING: " + std::to_string(count) + " value" + (count > 1 ? "s" : "") + " of the " +
                          std::string(format) + " data do not read (the first on data line " +
                          std::to_string(first_line) + "): taken as 0");
    }
};

void Variances_From_Intensities(Refinement_Job& job, int c, int npts) {
    auto& a = job.Pattern_Point_Arrays;
    npts = std::min(npts, job.Refinement_Limits.MaxPOINT);
    for (int i = 0; i < npts; ++i) a.VAR(i, c) = a.Y(i, c) <= 1.0e-5f ? 1.0f : a.Y(i, c);
}

// JCP data lines (F9.3,1X,5F11.3): the abscissa of the line's first point and five
// intensities; the line's other abscissae follow at Step. The data end with the line that
// holds point NPTS, and every announced point the file holds is kept: a count that is not a
// whole number of lines plus one (1000 in 200 lines, say) loses none of the last line's
// points. A field that does not read gives 0 (an intensity) or the grid's value (the
// abscissa), never a value of an earlier pattern; a blank field is no value (see
// Short_Data_Line).
void Read_Jcp_Data(Refinement_Job& job, Pattern_Record& p, int c) {
    auto& a = job.Pattern_Point_Arrays;
    if (p.NPTS < 2) Stop(" Error reading a profile JCP-DATA file: no number of points (## NPOINTS=) before the data");
    p.NPTS = Bounded_Count(job, p.NPTS);
    const int rows = job.Refinement_Limits.MaxPOINT;
    std::string line;
    Unread_Values unread;
    for (int k = 1;; ++k) {
        if (!Read_Data_Line(line)) Stop(Jcp_End_Of_File);
        const int first = 5 * (k - 1);  // 0-based index of the line's first point
        const bool last_line = 5 * k >= p.NPTS;
        float x = first == 0 ? p.Thmin : a.TXV(first - 1, c) + p.Step;
        bool ok = Blank_Field(line, 0, 9) || Read_Field(line, 0, 9, "(F9.3)", x);
        for (int j = 0; j < 5 && first + j < rows && first + j < p.NPTS; ++j) {
            const std::size_t column = std::size_t(10 + 11 * j);
            if (ok && Blank_Field(line, column, 11)) {
                p.NPTS = Short_Data_Line("JCP", k, first + j, p.NPTS, last_line);
                p.Thmax = a.TXV(p.NPTS - 1, c);
                return unread.Report("JCP");
            }
            float y = 0.0f;
            if (ok) ok = Read_Field(line, column, 11, "(F11.3)", y);
            if (!ok) unread.Add(k);
            a.Y(first + j, c) = ok ? y : 0.0f;
            a.TXV(first + j, c) = x + float(j) * p.Step;
        }
        if (last_line) return unread.Report("JCP");
    }
}

// UDF data lines: eight intensities a line, (7(F8.0,1X),F8.0), the last line r of them. A
// blank field is no value (see Short_Data_Line).
void Read_Udf_Data(Refinement_Job& job, Pattern_Record& p, int c) {
    auto& a = job.Pattern_Point_Arrays;
    std::string line;
    Unread_Values unread;
    for (int first = 0; first < p.NPTS; first += 8) {
        if (!Read_Data_Line(line)) Stop(Udf_End_Of_File);
        const int on_line = std::min(8, p.NPTS - first);
        bool ok = true;
        for (int j = 0; j < on_line; ++j) {
            if (ok && Blank_Field(line, std::size_t(9 * j), 8)) {
                p.NPTS = Short_Data_Line("UDF", first / 8 + 1, first + j, p.NPTS, first + on_line >= p.NPTS);
                p.Thmax = p.Thmin + float(p.NPTS - 1) * p.Step;
                break;
            }
            float y = 0.0f;
            if (ok) ok = Read_Field(line, std::size_t(9 * j), 8, "(F8.0)", y);
            if (!ok) unread.Add(first / 8 + 1);
            a.Y(first + j, c) = ok ? y : 0.0f;
        }
    }
    unread.Report("UDF");
}

}  // namespace

void Read_Jcp_Pattern(Refinement_Job& job, int n) {
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const int c = n - 1;
    runtime::Write(Listing_Unit, "(/,A)", " => Reading a profile DATA file in format: PANalytical-JCP");
    p.Constant_Step = 0;

    float lambda1 = 0.0f, lambda2 = 0.0f, ratio = 0.0f;
    bool data_read = false;
    std::string line;
    for (;;) {
        if (!Read_Data_Line(line)) Stop(Jcp_End_Of_File);
        const std::string_view l = Trim_Right(line);
        auto value = [&](std::size_t label) { return Columns(l, label, l.size()); };
        if (Starts(l, "## TITLE=")) {
            runtime::Write(Listing_Unit, "(A,A)", " -> Title: ", value(9));
        } else if (Starts(l, "##$WAVELENGTH ALPHA1=")) {
            Free_Value(value(21), lambda1);
            runtime::Write(Listing_Unit, "(A,F10.5)", " -> K-Alpha1 wavelength: ", lambda1);
        } else if (Starts(l, "##$WAVELENGTH ALPHA2=")) {
            Free_Value(value(21), lambda2);
            runtime::Write(Listing_Unit, "(A,F10.5)", " -> K-Alpha2 wavelength: ", lambda2);
        } else if (Starts(l, "##$INTENSITY RATIO ALPHA2/ALPHA1=")) {
            Free_Value(value(33), ratio);
            runtime::Write(Listing_Unit, "(A,F10.5)", " -> Ratio K-Alpha2/K-Alpha1: ", ratio);
        } else if (Starts(l, "## FIRSTX=")) {
            Free_Value(value(10), p.Thmin);
            runtime::Write(Listing_Unit, "(A,F10.5)", " -> Initial angle: ", p.Thmin);
        } else if (Starts(l, "## LASTX=")) {
            Free_Value(value(9), p.Thmax);
            runtime::Write(Listing_Unit, "(A,F10.5)", " -> Final   angle: ", p.Thmax);
        } else if (Starts(l, "## DELTAX=")) {
            Free_Value(value(10), p.Step);
            runtime::Write(Listing_Unit, "(A,F10.6)", " -> Scan step size: ", p.Step);
        } else if (Starts(l, "## NPOINTS=")) {
            // After the data the count is only listed: it cannot claim points never read.
            int count = p.NPTS;
            Free_Value(value(11), count);
            if (!data_read) p.NPTS = count;
            runtime::Write(Listing_Unit, "(A,I5)", " -> No. of points: ", count);
        } else if (Starts(l, "## XYDATA= X++<Y..Y>")) {
            Read_Jcp_Data(job, p, c);
            data_read = true;
        } else if (Starts(l, "## END=")) {
            break;
        }
    }
    // A file without data would leave the points of an earlier read under the file's count.
    if (!data_read) Stop(" Error reading a profile JCP-DATA file: no data (## XYDATA=) before ## END=");
    Variances_From_Intensities(job, c, p.NPTS);
}

void Read_Udf_Pattern(Refinement_Job& job, int n) {
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    auto& a = job.Pattern_Point_Arrays;
    const int c = n - 1;
    runtime::Write(Listing_Unit, "(/,A)", " => Reading a profile DATA file in format: PANalytical-UDF");
    p.Constant_Step = 1;

    float lambda1 = 0.0f, lambda2 = 0.0f, ratio = 0.0f;
    std::string line;
    for (;;) {
        if (!Read_Data_Line(line)) Stop(Udf_End_Of_File);
        const std::string_view l = Trim_Right(line);
        // The value of a label line ends two characters before the end, dropping its ",/".
        auto value = [&](std::size_t column) { return Columns(l, column - 1, l.size() >= 2 ? l.size() - 2 : 0); };
        if (Starts(l, "SampleIdent,")) {
            runtime::Write(Listing_Unit, "(A,A)", " -> Sample Identification: ", Columns(l, 12, l.size()));
        } else if (Starts(l, "LabdaAlpha1,")) {
            Free_Value(value(23), lambda1);
            runtime::Write(Listing_Unit, "(A,F10.5)", " -> K-Alpha1 wavelength: ", lambda1);
        } else if (Starts(l, "LabdaAlpha2,")) {
            Free_Value(value(23), lambda2);
            runtime::Write(Listing_Unit, "(A,F10.5)", " -> K-Alpha2 wavelength: ", lambda2);
        } else if (Starts(l, "RatioAlpha21,")) {
            Free_Value(value(14), ratio);
            runtime::Write(Listing_Unit, "(A,F10.5)", " -> Ratio K-Alpha2/K-Alpha1: ", ratio);
        } else if (Starts(l, "DataAngleRange,")) {
            const std::string_view v = value(16);
            const std::size_t comma = v.find(',');
            Free_Value(v.substr(0, comma), p.Thmin);
            if (comma != std::string_view::npos) Free_Value(v.substr(comma + 1), p.Thmax);
            runtime::Write(Listing_Unit, "(A,2F10.5)", " -> Data angle range: ", p.Thmin, p.Thmax);
        } else if (Starts(l, "ScanStepSize,")) {
            Free_Value(value(14), p.Step);
            runtime::Write(Listing_Unit, "(A,F10.6)", " -> Scan step size: ", p.Step);
            const double count = (double(p.Thmax) - double(p.Thmin)) / double(p.Step) + 1.2;
            // A step of 0 gives no count at all; the data then have no points to fill.
            p.NPTS = std::isfinite(count) && count >= 1.0 ? int(std::min(count, 2.0e9)) : 0;
            runtime::Write(Listing_Unit, "(A,I5)", " -> No. of points: ", p.NPTS);
        } else if (Starts(l, "RawScan")) {
            break;
        }
    }
    if (p.NPTS < 1) Stop(" Error reading a profile UDF-DATA file: the scan range and step give no points");
    p.NPTS = Bounded_Count(job, p.NPTS);
    Read_Udf_Data(job, p, c);
    Variances_From_Intensities(job, c, p.NPTS);
    for (int i = 0; i < p.NPTS; ++i) a.TXV(i, c) = p.Thmin + float(i) * p.Step;
}

}  // namespace Refinement_Setup
