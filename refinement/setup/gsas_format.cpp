// INSTR 12: GSAS powder data files. Title lines, a "BANK" line (IBANK, NCHAN, NREC, BINTYP,
// BCOEF1..BCOEF4, data type) and fixed 80-column data records: STD (10(I2,F6.0)) counter and
// intensity pairs, ESD (10F8.0) intensity and sigma pairs, ALT 4(F8.0,F7.4,F5.4) triplets of
// 32 x time of flight, intensity and sigma. Consecutive patterns naming one file read its
// banks in turn: the file stays open and the next line is the next bank's BANK line.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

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

// Constant binning: "CONST", or "CONS" as GSAS itself writes it.
bool Constant_Bintyp(std::string_view bintyp) {
    bintyp = LTMD_Text_Utilities::Trim_Right(bintyp);
    return bintyp == "CONST" || bintyp == "CONS";
}

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Record_Length = 80;
constexpr int Heading_Lines = 7;

void Listing(std::string_view line) { runtime::Write_Line(Listing_Unit, line); }

[[noreturn]] void Stop(std::string_view text) {
    Stop_With_Warning(text);
}

std::string File_Name() { return runtime::Connected_Name(Data_File_Unit).value_or(std::string()); }

bool Read_Record(std::string& line) {
    if (!runtime::Read_Line(Data_File_Unit, line).ok()) return false;
    if (line.size() > Record_Length) line.resize(Record_Length);
    return true;
}

bool Is_Bank_Line(std::string_view line) { return line.substr(0, 4) == "BANK"; }

// One fixed-width numeric field of a record (columns from `column`, 0-based), read with its
// edit descriptor; a record shorter than the field reads as blanks.
template <class T>
bool Read_Field(std::string_view line, std::size_t column, std::size_t width, std::string_view format, T& value) {
    std::string field(column < line.size() ? line.substr(column, width) : std::string_view());
    field.resize(width, ' ');
    T v{};
    if (!runtime::Read(field, format, v).ok()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(v)) return false;
    }
    value = v;
    return true;
}

// The BANK line items: blank-separated words of columns 5 to 80.
std::vector<std::string> Bank_Items(std::string_view line) {
    std::vector<std::string> items;
    std::string_view rest = line.size() > 4 ? line.substr(4) : std::string_view();
    std::size_t i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < rest.size() && rest[i] != ' ' && rest[i] != '\t') ++i;
        if (i > start) items.emplace_back(rest.substr(start, i - start));
    }
    return items;
}

template <class T>
T Bank_Number_Item(const std::vector<std::string>& items, std::size_t k, const char* name) {
    T v{};
    if (!runtime::Read_List(items[k], v).ok() || (std::is_floating_point_v<T> && !std::isfinite(double(v))))
        Stop(std::string(" => Error in the input GSAS-file: ") + name + " of the BANK line is not a number: " + items[k]);
    return v;
}

// The BANK line: the next line when the file stays open from the previous bank, else the
// first line of the first seven that begins with "BANK".
std::string Find_Bank_Line(Refinement_Job& job) {
    const bool open = Observed_Reader(job).Data_File_Open;
    std::string line;
    if (open) {
        if (!Read_Record(line) || !Is_Bank_Line(line)) Stop(" => Error in the input GSAS-file: BANK not found!");
        return line;
    }
    runtime::Write(Listing_Unit, "(/,A)", " => Heading of GSAS file:");
    for (int k = 1; k <= Heading_Lines; ++k) {
        if (!Read_Record(line)) break;
        runtime::Write(Listing_Unit, "(4X,A)", runtime::Fixed(line, int(Record_Length)));
        if (Is_Bank_Line(line)) return line;
    }
    Stop(" => Error in the input GSAS-file: BANK not found!");
}

// True when the `width` columns from `column` hold nothing: all blanks, or past the end of the
// record. A field group of a point that is wholly blank is no point (a cut file, or a BANK
// line whose NCHAN exceeds the data), where a Fortran read would take it as 0.
bool Blank_Columns(std::string_view line, std::size_t column, std::size_t width) {
    if (column >= line.size()) return true;
    return LTMD_Text_Utilities::Trim_White_Space(line.substr(column, width)).empty();
}

// Reads `count` points of `per_line` per record, `width` columns each, each point by
// `read_point(record, k, i)` (k its place on the record, i its 0-based index); stops at the
// first point that does not read or whose columns are blank. A record of which no point was
// read is stepped back over when `step_back` (a following BANK line stays for the next
// pattern). Returns the number of points read.
template <class Read_Point>
int Read_Points(int count, int per_line, std::size_t width, bool step_back, Read_Point read_point) {
    std::string line;
    int i = 0;
    while (i < count) {
        if (!Read_Record(line)) break;
        const std::string_view record(line);
        const int on_line = std::min(per_line, count - i);
        int k = 0;
        while (k < on_line && !Blank_Columns(record, width * std::size_t(k), width) && read_point(record, k, i + k)) ++k;
        i += k;
        if (k < on_line) {
            if (step_back && k == 0) runtime::Backspace(Data_File_Unit);
            break;
        }
    }
    return i;
}

// A bank whose records end before NCHAN points keeps the points read (with a note on the
// screen and the listing), so that no point holds a value of an earlier pattern or a blank
// read as 0; a bank of no point is refused.
int Points_Kept(int read, int nchan) {
    if (read == nchan) return nchan;
    if (read < 1) Stop(" => Error in the input GSAS-file: no data points could be read in the bank of " + File_Name());
    Write_Reader_Line(" => Warning: the bank data of " + File_Name() + " end after " + std::to_string(read) + " of " +
                      std::to_string(nchan) + " points (NCHAN of the BANK line)");
    return read;
}

// Points between the resolution file's range limits (when both exceed 1), in order; the
// first point beyond the upper limit ends the pass.
void Apply_Range_Limits(Refinement_Job& job, Pattern_Record& p, int c) {
    if (!(p.Range_Min > 1.0f && p.Range_Max > 1.0f)) return;
    auto& a = job.Pattern_Point_Arrays;
    int kept = 0;
    for (int i = 0; i < p.NPTS; ++i) {
        const float x = a.TXV(i, c);
        if (x < p.Range_Min) continue;
        if (x > p.Range_Max) break;
        a.TXV(kept, c) = x;
        a.Y(kept, c) = a.Y(i, c);
        a.VAR(kept, c) = a.VAR(i, c);
        ++kept;
    }
    if (kept < 1) Stop(" => Error in the input GSAS-file: no point inside the range of the resolution file");
    p.NPTS = kept;
    p.Thmin = a.TXV(0, c);
    p.Thmax = a.TXV(kept - 1, c);
}

// The variance of a point from its sigma, through the readers' check of values single precision
// cannot hold, with the GSAS reader's own stop text.
float Variance_Of(float sigma, int point) {
    return Finite_Point_Value(double(sigma) * sigma, point, Sigma_Squared, [point] {
        return " => Error in the input GSAS-file: the sigma of point " + std::to_string(point) + " of " + File_Name() +
               " is too large";
    });
}

void Read_Standard_Data(Refinement_Job& job, Pattern_Record& p, int c, int nchan, float scale) {
    Gsas_Bank_State& Bank_State = Observed_Reader(job).Bank_State;
    auto& a = job.Pattern_Point_Arrays;
    if (!Constant_Bintyp(Bank_State.Bintyp)) Stop(" => Only BINTYP=CONST is allowed for standard data");
    p.Constant_Step = 1;
    p.Thmin = Bank_State.Bcoef[0] / scale;
    p.Step = Bank_State.Bcoef[1] / scale;
    int read = 0;
    if (p.Job < 0) {
        read = Read_Points(nchan, 10, 8, false, [&](std::string_view line, int k, int i) {
            return Read_Field(line, std::size_t(8 * k), 8, "(F8.0)", a.Y(i, c));
        });
        for (int i = 0; i < job.Refinement_Limits.MaxPOINT; ++i) a.IWW(i, c) = 1;
    } else {
        read = Read_Points(nchan, 10, 8, true, [&](std::string_view line, int k, int i) {
            int counters = 0;
            float y = 0.0f;
            if (!Read_Field(line, std::size_t(8 * k), 2, "(I2)", counters) ||
                !Read_Field(line, std::size_t(8 * k + 2), 6, "(F6.0)", y))
                return false;
            a.IWW(i, c) = counters;
            a.Y(i, c) = y;
            return true;
        });
    }
    p.NPTS = Points_Kept(read, nchan);
    p.Thmax = p.Thmin + p.Step * float(p.NPTS - 1);
    for (int i = 0; i < p.NPTS; ++i) {
        if (a.Y(i, c) <= 1.0e-5f) a.Y(i, c) = 1.0f;
        if (a.IWW(i, c) == 0) a.IWW(i, c) = 1;
        a.VAR(i, c) = a.Y(i, c) / float(a.IWW(i, c));
        a.TXV(i, c) = p.Thmin + float(i) * p.Step;
    }
    p.Variance_Ratio = 1.0f;
}

void Read_Esd_Data(Refinement_Job& job, Pattern_Record& p, int c, int nchan, float scale) {
    Gsas_Bank_State& Bank_State = Observed_Reader(job).Bank_State;
    auto& a = job.Pattern_Point_Arrays;
    if (!Constant_Bintyp(Bank_State.Bintyp)) Stop(" => Only BINTYP=CONST is allowed for ESD data");
    p.Thmin = Bank_State.Bcoef[0] / scale;
    p.Constant_Step = 1;
    p.Step = Bank_State.Bcoef[1] / scale;
    const int read = Read_Points(nchan, 5, 16, true, [&](std::string_view line, int k, int i) {
        float y = 0.0f, s = 0.0f;
        if (!Read_Field(line, std::size_t(16 * k), 8, "(F8.0)", y) ||
            !Read_Field(line, std::size_t(16 * k + 8), 8, "(F8.0)", s))
            return false;
        a.Y(i, c) = y;
        a.VAR(i, c) = s;
        return true;
    });
    p.NPTS = Points_Kept(read, nchan);
    p.Thmax = p.Thmin + p.Step * float(p.NPTS - 1);
    double sum = 0.0;
    for (int i = 0; i < p.NPTS; ++i) {
        a.VAR(i, c) = Variance_Of(a.VAR(i, c), i + 1);
        sum += a.VAR(i, c) / std::max(a.Y(i, c), 0.001f);
        a.TXV(i, c) = p.Thmin + float(i) * p.Step;
    }
    p.Variance_Ratio = float(sum / p.NPTS);
}

void Read_Alt_Data(Refinement_Job& job, Pattern_Record& p, int c, int nchan) {
    Gsas_Bank_State& Bank_State = Observed_Reader(job).Bank_State;
    auto& a = job.Pattern_Point_Arrays;
    const std::string_view bintyp = Trim_Right(Bank_State.Bintyp);
    const bool ralf = bintyp == "RALF";
    if (!ralf && !Constant_Bintyp(bintyp)) Stop(" => Only BINTYP=RALF or CONST is allowed for ALT data");
    if (ralf) {
        p.Constant_Step = 0;
        Listing(" => Input Data for format RALF are internally modified");
        runtime::Write(Listing_Unit, "(A,/,A)", " => The format of the triplets TOF,Y,Sigma is read as",
                       "                FMT = 4(F8.0,F7.4,F5.4)");
        Listing("    The input TOF is divided by 32 and then ");
        Listing("    Intensities and Standard deviations are trasformed as:");
        runtime::Write(Listing_Unit, "(A,/,A)", "          Ycorr(i)=1000*Yread(i)/(TOF(i+1)-TOF(i))",
                       "          Scorr(i)=1000*Sread(i)/(TOF(i+1)-TOF(i))");
    } else {
        p.Constant_Step = 1;
    }
    // Each triplet takes 20 columns: 32 x TOF (F8.0), intensity (F7.4), sigma (F5.4).
    const int read = Read_Points(nchan, 4, 20, true, [&](std::string_view line, int k, int i) {
        float x = 0.0f, y = 0.0f, s = 0.0f;
        const std::size_t at = std::size_t(20 * k);
        if (!Read_Field(line, at, 8, "(F8.0)", x) || !Read_Field(line, at + 8, 7, "(F7.4)", y) ||
            !Read_Field(line, at + 15, 5, "(F5.4)", s))
            return false;
        a.TXV(i, c) = x / 32.0f;
        a.Y(i, c) = y;
        a.VAR(i, c) = s;
        return true;
    });
    const int points = Points_Kept(read, nchan);
    double sum = 0.0;
    if (ralf) {
        if (points < 2) Stop(" => Error in the input GSAS-file: a RALF bank needs at least two points");
        for (int i = 0; i + 1 < points; ++i) {
            const float d = a.TXV(i + 1, c) - a.TXV(i, c);
            if (!(d > 0.0f))
                Stop(" => Error in the input GSAS-file: the times of flight do not increase at point " +
                     std::to_string(i + 2) + " of " + File_Name());
            a.Y(i, c) = Finite_Point_Value(1000.0 * a.Y(i, c) / d, i + 1, "intensity per unit time of flight", [i] {
                return " => Error in the input GSAS-file: the intensity per unit time of flight of point " +
                       std::to_string(i + 1) + " of " + File_Name() + " is too large";
            });
            a.VAR(i, c) = Variance_Of(1000.0f * a.VAR(i, c) / d, i + 1);
            sum += a.VAR(i, c) / std::max(a.Y(i, c), 0.001f);
        }
        // The ratio keeps the count of the bank's channels, the last point having no bin width.
        p.Variance_Ratio = float(sum / points);
        p.NPTS = points - 1;
        p.Thmin = Bank_State.Bcoef[0] / 32.0f;
        p.Step = Bank_State.Bcoef[1] / 32.0f;
    } else {
        for (int i = 0; i < points; ++i) {
            a.VAR(i, c) = Variance_Of(a.VAR(i, c), i + 1);
            sum += a.VAR(i, c) / std::max(a.Y(i, c), 0.001f);
        }
        p.NPTS = points;
        p.Variance_Ratio = float(sum / points);
        p.Thmin = Bank_State.Bcoef[0];
        p.Step = Bank_State.Bcoef[1];
    }
    p.Thmax = a.TXV(p.NPTS - 1, c);
}

}  // namespace

void Read_Gsas_Pattern(Refinement_Job& job, int n) {
    Gsas_Bank_State& Bank_State = Observed_Reader(job).Bank_State;
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const int c = n - 1;

    Bank_State.Bank_Line = Find_Bank_Line(job);
    const std::vector<std::string> items = Bank_Items(Bank_State.Bank_Line);
    if (items.size() < 2) Stop(" => Error in the input GSAS-file: the BANK line gives no number of points");
    const int ibank = Bank_Number_Item<int>(items, 0, "IBANK");
    const int nchan = Bank_Number_Item<int>(items, 1, "NCHAN");
    const int nrec = items.size() >= 3 ? Bank_Number_Item<int>(items, 2, "NREC") : 0;
    if (items.size() >= 4) Bank_State.Bintyp = std::string(Trim_Blanks(std::string_view(items[3]).substr(0, 8)));
    for (std::size_t k = 0; k < 4; ++k)
        if (items.size() >= 5 + k) Bank_State.Bcoef[k] = Bank_Number_Item<float>(items, 4 + k, "BCOEF");
    Bank_State.Data_Type = items.size() >= 9 ? std::string(std::string_view(items[8]).substr(0, 8)) : "STD";

    runtime::Write(Listing_Unit, "(A,I2)", " => Number of items read in BANK line: ", int(items.size()));
    runtime::Write(Listing_Unit, "(A,3I5)", " -> IBANK,NCHAN,NREC: ", ibank, nchan, nrec);
    runtime::Write(Listing_Unit, "(A,A)", " -> BINTYP          : ", runtime::Fixed(Bank_State.Bintyp, 8));
    runtime::Write(Listing_Unit, "(A,4F14.3)", " -> COEFFS          : ", Bank_State.Bcoef[0], Bank_State.Bcoef[1],
                   Bank_State.Bcoef[2], Bank_State.Bcoef[3]);
    runtime::Write(Listing_Unit, "(A,A)", " -> DATTYP          : ", runtime::Fixed(Bank_State.Data_Type, 8));

    if (nchan < 1) Stop(" => Error in the input GSAS-file: the BANK line gives no points (NCHAN < 1)");
    Check_Point_Limit(job, nchan);
    p.NPTS = nchan;

    // The coefficients of constant-wavelength STD and ESD banks are in centidegrees.
    const float scale = p.Job < 0 ? 1.0f : 100.0f;
    const std::string_view type = Trim_Right(Bank_State.Data_Type);
    if (type == "STD") {
        Read_Standard_Data(job, p, c, nchan, scale);
        return;  // the range limits never apply to STD data
    }
    if (type == "ESD") {
        Read_Esd_Data(job, p, c, nchan, scale);
    } else if (type == "ALT") {
        Read_Alt_Data(job, p, c, nchan);
    } else {
        // Nothing of another data type is read: the pattern would keep the points of an
        // earlier read under the bank's count.
        if (type == "FXYE")
            Stop(" => Error in the input GSAS-file: the data type FXYE is not read; write the bank as ESD, "
                 "or the pattern as x y sigma columns (Ins 10)");
        Stop(" => Error in the input GSAS-file: only the data types STD, ESD and ALT can be read");
    }
    Apply_Range_Limits(job, p, c);
}

}  // namespace Refinement_Setup
