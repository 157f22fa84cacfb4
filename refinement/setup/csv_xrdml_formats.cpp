// The PANalytical and Philips 2theta scans of INSTR 13: the comma-separated export of an
// X'Celerator detector (label,value header lines, then a "[Scan points]" section of angle and
// intensity pairs) and the XRDML file (the start and end angle of the 2theta positions and one
// line of intensities).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/observed_patterns.hpp"

namespace Refinement_Setup {
namespace {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Csv_Line_Length = 132;
constexpr float Smallest_Counting_Intensity = 1.0e-5f;  // at or below: unit variance

// A screen line naming what went wrong, then the stop.
[[noreturn]] void Stop_Reading(std::string_view message) {
    Write_Screen_Message(message);
    Stop_With_Warning(" Program interrupted");
}

// Free-format reads of one or two reals from a text; false when a value is missing, does not
// read or is not finite (no NaN or Inf enters the model).
bool Read_Real(std::string_view text, float& v) {
    std::vector<bool> nulls;
    float x = 0.0f;
    if (!runtime::Read_List_Nulls(text, nulls, x).ok() || nulls[0] || !std::isfinite(x)) return false;
    v = x;
    return true;
}

bool Read_Two_Reals(std::string_view text, float& a, float& b) {
    std::vector<bool> nulls;
    float x = 0.0f, y = 0.0f;
    if (!runtime::Read_List_Nulls(text, nulls, x, y).ok() || nulls[0] || nulls[1] || !std::isfinite(x) ||
        !std::isfinite(y))
        return false;
    a = x, b = y;
    return true;
}

bool Read_Integer(std::string_view text, int& v) {
    std::vector<bool> nulls;
    int k = 0;
    if (!runtime::Read_List_Nulls(text, nulls, k).ok() || nulls[0]) return false;
    v = k;
    return true;
}

void Set_Variance(Refinement_Job& job, int i, int n) {
    const float y = job.Pattern_Point_Arrays.Y(i - 1, n - 1);
    job.Pattern_Point_Arrays.VAR(i - 1, n - 1) = y > Smallest_Counting_Intensity ? y : 1.0f;
}

// Whether a CSV header line carries label at column 1; its value runs from two columns after
// the label (past the comma) to the trimmed end of the line.
bool Csv_Label(std::string_view line, std::string_view label, std::string_view& value) {
    if (line.substr(0, label.size()) != label) return false;
    value = line.size() > label.size() + 1 ? Trim_Right(line.substr(label.size() + 1)) : std::string_view();
    return true;
}

// One header line of the CSV table; true when it is "[Scan points]".
bool Csv_Header_Line(std::string_view line, Pattern_Record& p) {
    std::string_view value;
    float x = 0.0f, y = 0.0f;
    int k = 0;
    if (Csv_Label(line, "Title 1", value)) {
        runtime::Write(Listing_Unit, "(A,A)", " -> Title of data file: ",
                       line.size() > 7 ? Trim_Right(line.substr(7)) : std::string_view());
    } else if (Csv_Label(line, "K-Alpha1 wavelength", value)) {
        if (Read_Real(value, x)) runtime::Write(Listing_Unit, "(A,F10.5)", " -> K-Alpha1 wavelength: ", x);
    } else if (Csv_Label(line, "K-Alpha2 wavelength", value)) {
        if (Read_Real(value, x)) runtime::Write(Listing_Unit, "(A,F10.5)", " -> K-Alpha2 wavelength: ", x);
    } else if (Csv_Label(line, "Ratio K-Alpha2/K-Alpha1", value)) {
        if (Read_Real(value, x)) runtime::Write(Listing_Unit, "(A,F10.5)", " -> Ratio K-Alpha2/K-Alpha1: ", x);
    } else if (Csv_Label(line, "Data angle range", value)) {
        if (Read_Two_Reals(value, x, y)) {
            p.Thmin = x, p.Thmax = y;
            runtime::Write(Listing_Unit, "(A,2F10.5)", " -> Data angle range: ", p.Thmin, p.Thmax);
        }
    } else if (Csv_Label(line, "Scan step size", value)) {
        if (Read_Real(value, x)) {
            p.Step = x;
            runtime::Write(Listing_Unit, "(A,F10.6)", " -> Scan step size: ", p.Step);
        }
    } else if (Csv_Label(line, "No. of points", value)) {
        if (Read_Integer(value, k)) {
            p.NPTS = k;
            runtime::Write(Listing_Unit, "(A,I5)", " -> No. of points: ", p.NPTS);
        }
    } else if (Csv_Label(line, "[Scan points]", value)) {
        return true;
    }
    return false;
}

// The next line of the data file; false at the end of the file or on a read error.
bool Next_Line(std::string& line) { return runtime::Read_Line(Data_File_Unit, line).ok(); }

// One data line: the angle before the first comma and the intensity after it, or both in free
// format when the line has no comma.
bool Csv_Point(std::string_view line, float& x, float& y) {
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) return Read_Two_Reals(line, x, y);
    return Read_Real(line.substr(0, comma), x) && Read_Real(line.substr(comma + 1), y);
}

// Where tag stands in line, or npos.
std::size_t Find(std::string_view line, std::string_view tag) { return line.find(tag); }

// Reads lines until one holds tag; the line is left in `line`. The end of the file stops the
// run with `missing`.
void Find_Tag_Line(std::string& line, std::string_view tag, std::string_view missing) {
    while (true) {
        if (!Next_Line(line)) Stop_Reading(missing);
        if (Find(line, tag) != std::string::npos) return;
    }
}

// Reads lines of the 2Theta positions element until one holds tag (left in `line`). Positions
// of the scan's other axes follow that element: a tag met only after the element has closed
// (its 2Theta positions given as a list, say) would be another axis's, so the run stops with
// `outside`; the end of the file stops it with `missing`. `closed` says whether the element has
// closed on the line read before.
void Find_Position_Line(std::string& line, bool& closed, std::string_view tag, std::string_view missing,
                        std::string_view outside) {
    constexpr std::string_view Close = "</positions>";
    while (true) {
        if (closed) Stop_Reading(outside);
        if (!Next_Line(line)) Stop_Reading(missing);
        const std::size_t at = Find(line, tag), end = Find(line, Close);
        if (at != std::string::npos && (end == std::string::npos || at < end)) {
            closed = end != std::string::npos;
            return;
        }
        closed = end != std::string::npos;
    }
}

// The text between the opening tag and the closing tag on the same line (to the end of the
// line when the closing tag is missing).
std::string_view Tag_Text(std::string_view line, std::string_view open, std::string_view close) {
    const std::size_t start = Find(line, open) + open.size();
    const std::size_t end = line.find(close, start);
    return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Items of a blank-separated list: 1, plus 1 for every non-blank character that follows a
// blank up to the trimmed end. A tab counts as a blank, as it does for the free-format read
// of the list, so that no value of a tab-separated list is left out.
int Count_Blank_Separated_Items(std::string_view list) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!list.empty() && blank(list.back())) list.remove_suffix(1);
    int count = 1;
    for (std::size_t k = 1; k < list.size(); ++k)
        if (!blank(list[k]) && blank(list[k - 1])) ++count;
    return count;
}

}  // namespace

void Read_Csv_Pattern(Refinement_Job& job, int n) {
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    runtime::Write(Listing_Unit, "(/,A)", " => Reading a profile DATA file in format: Philips_Xcelerator (csv)");
    p.Constant_Step = 0;

    std::string line;
    while (true) {
        if (!Next_Line(line)) Stop_Reading(" Error reading a profile CSV-DATA file: end of file!");
        if (line.size() > Csv_Line_Length) line.resize(Csv_Line_Length);
        if (Csv_Header_Line(line, p)) break;
    }
    // The column headings. A file that ends here holds none of the points its header
    // announced: it is refused like one that ends in the header, rather than leaving the
    // announced count over rows that were never read.
    if (!Next_Line(line)) Stop_Reading(" Error reading a profile CSV-DATA file: end of file!");

    const int announced = std::max(p.NPTS, 0);
    p.NPTS = announced;
    Check_Point_Limit(job, announced);
    auto& a = job.Pattern_Point_Arrays;
    // The points end before the announced count: the pattern holds those read, and says so.
    const auto cut_short = [&](int read) {
        p.NPTS = read;
        Write_Reader_Line(" => WARNING: the CSV data end after " + std::to_string(read) + " of " +
                          std::to_string(announced) + " points");
    };
    for (int i = 1; i <= announced; ++i) {
        // A line that is missing or does not give an angle and an intensity ends the points:
        // the pattern holds those read before it.
        float x = 0.0f, y = 0.0f;
        if (!Next_Line(line)) return cut_short(i - 1);
        if (line.size() > Csv_Line_Length) line.resize(Csv_Line_Length);
        if (!Csv_Point(line, x, y)) return cut_short(i - 1);
        a.TXV(i - 1, n - 1) = x;
        a.Y(i - 1, n - 1) = y;
        Set_Variance(job, i, n);
    }
}

void Read_Xrdml_Pattern(Refinement_Job& job, int n) {
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    std::string line;
    constexpr std::string_view Two_Theta = "<positions axis=\"2Theta\" unit=\"deg\">";
    Find_Tag_Line(line, Two_Theta, " Error reading a profile XRDML-DATA file: end of file!");
    bool closed = Find(line, "</positions>") != std::string::npos &&
                  Find(line, "</positions>") > Find(line, Two_Theta);

    Find_Position_Line(line, closed, "<startPosition>",
                       " Error reading a profile XRDML-DATA file: <startPosition> string not found!",
                       " Error reading a profile XRDML-DATA file: no <startPosition> in the 2Theta positions!");
    if (!Read_Real(Tag_Text(line, "<startPosition>", "</startPosition>"), p.Thmin))
        Stop_Reading(" Error reading a profile XRDML-DATA file: <startPosition> value not read!");

    Find_Position_Line(line, closed, "<endPosition>",
                       " Error reading a profile XRDML-DATA file: <endPosition> string not found!",
                       " Error reading a profile XRDML-DATA file: no <endPosition> in the 2Theta positions!");
    if (!Read_Real(Tag_Text(line, "<endPosition>", "</endPosition>"), p.Thmax))
        Stop_Reading(" Error reading a profile XRDML-DATA file: <endPosition> value not read!");

    constexpr std::string_view Intensities = "<intensities unit=\"counts\">";
    Find_Tag_Line(line, Intensities,
                  " Error reading a profile XRDML-DATA file: <intensities unit=\"counts\"> string not found!");
    // A list broken over several lines would be counted from its first line only, giving too few
    // points and too large a step.
    if (line.find("</intensities>", Find(line, Intensities)) == std::string::npos)
        Stop_Reading(" Error reading a profile XRDML-DATA file: </intensities> not on the line of "
                     "<intensities unit=\"counts\">!");
    std::string_view list = Tag_Text(line, Intensities, "</intensities>");
    while (!list.empty() && (list.front() == ' ' || list.front() == '\t')) list.remove_prefix(1);

    const int npts = Count_Blank_Separated_Items(list);
    Check_Point_Limit(job, npts);
    p.NPTS = npts;
    // One value has no interval to step over: its step is 0.
    p.Step = npts > 1 ? (p.Thmax - p.Thmin) / static_cast<float>(npts - 1) : 0.0f;

    // The list is read into a work column first: a list that fails leaves no value in the model.
    std::vector<float> work;
    std::vector<bool> nulls;
    work.resize(std::size_t(npts));
    bool read = runtime::Read_List_Nulls(list, nulls, work).ok();
    for (std::size_t i = 0; read && i < work.size(); ++i) read = !nulls[i] && std::isfinite(work[i]);
    if (!read) Stop_Reading(" Error reading a profile XRDML-DATA file: error reading the intensities");

    for (int i = 1; i <= npts; ++i) {
        job.Pattern_Point_Arrays.Y(i - 1, n - 1) = work[std::size_t(i - 1)];
        Set_Variance(job, i, n);
        job.Pattern_Point_Arrays.TXV(i - 1, n - 1) = p.Thmin + static_cast<float>(i - 1) * p.Step;
    }
}

}  // namespace Refinement_Setup
