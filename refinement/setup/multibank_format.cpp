// INSTR 14 and -14: multi-bank time-of-flight files. A title line, header lines (instrument,
// run number, temperatures, the intensity factor fac_y), then per bank a "BANK" line and
// lines of time of flight, intensity and standard deviation. Consecutive patterns naming one
// file read its banks in turn; banks of the RALF binning type are divided by the bin widths.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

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

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Line_Length = 132;
constexpr float Tiny = 1.0e-5f;

void Listing(std::string_view line) { runtime::Write_Line(Listing_Unit, line); }

[[noreturn]] void Stop(std::string_view text) {
    Stop_With_Warning(text);
}

std::string File_Name() { return runtime::Connected_Name(Data_File_Unit).value_or(std::string()); }

// The next line of the data file as a text of 132 columns; false at the end or on an error
// (the run-time's message in `message` when asked).
bool Read_Data_Line(Refinement_Job& job, std::string& line, std::string* message = nullptr) {
    const runtime::Io_Result r = runtime::Read_Line(Data_File_Unit, line);
    if (!r.ok()) {
        if (message) *message = r.end_of_file() ? "end of file" : r.message;
        return false;
    }
    if (line.size() > Line_Length) line.resize(Line_Length);
    Observed_Reader(job).Line_Count += 1;
    return true;
}

// A line FindFMT does not see still counts, so that its messages name the right line.
void Count_Line_For_FindFMT() { LTMD_Text_Utilities::Advance_FindFMT_Line_Count(1); }

// The next header line; the run-time's message when it cannot be read.
bool Read_Header_Line(Refinement_Job& job, std::string& line, std::string& message) {
    if (!Read_Data_Line(job, line, &message)) return false;
    Count_Line_For_FindFMT();
    return true;
}

// Counters a point stands for: the nearest integer to Y/VAR, at least 1 (and bounded, so
// that a tiny variance cannot overflow the count).
int Counter_Count(float y, float var) {
    const double r = double(y) / double(var);
    return r < 1.0 ? 1 : int(std::lround(std::min(r, 1.0e9)));
}

std::string_view From(std::string_view line, std::size_t column) {
    return column < line.size() ? line.substr(column) : std::string_view();
}

// A header value: a value that does not read ends the program, as a fatal read does.
template <class T>
void Header_Value(std::string_view text, T& value, std::string_view what) {
    T v{};
    const runtime::Io_Result r = runtime::Read_List(text, v);
    if (!r.ok()) Stop_On_Fatal_Read(what, r.message);
    if (!std::isfinite(double(v))) Stop_On_Fatal_Read(what, "the value is out of range");
    value = v;
}

// The title and the header up to the first "BANK" line.
void Read_Header(Refinement_Job& job, Pattern_Record& p, int n) {
    Observed_Reader_State& state = Observed_Reader(job);
    state.fac_y = 1000.0f;
    // A new file: the RALF mode of an earlier file does not carry over to it.
    state.Ralf_Mode = false;
    float temperature = -1.0f;
    std::string message;
    if (!Read_Header_Line(job, state.Title_Buffer, message)) Stop_On_Fatal_Read("the title", message);

    const std::size_t t = state.Title_Buffer.find("T=");
    const std::size_t k = state.Title_Buffer.rfind('K');
    if (t != std::string::npos && k != std::string::npos && k > t + 2) {
        std::string text = "    " + state.Title_Buffer.substr(t + 2, k - t - 2) + "   ";
        text.resize(18, ' ');
        float value = 0.0f;
        if (runtime::Read_List(text, value).ok() && std::isfinite(value)) {
            temperature = value;
            p.Sample_Temperature = value;
        }
    }
    Listing(" -> Format ISIS multi-bank ");
    runtime::Write(Listing_Unit, "(A,A)", " -> Title: ", runtime::Fixed(state.Title_Buffer, int(Line_Length)));
    if (temperature > 0.0f)
        runtime::Write(Listing_Unit, "(A,F8.2)", " -> Temperature read in Kelvin:", p.Sample_Temperature);

    std::string instrument;
    for (;;) {
        if (!Read_Header_Line(job, state.Title_Buffer, message)) Stop_On_Fatal_Read("the header before the first BANK line", message);
        const std::string_view line = state.Title_Buffer;
        if (line.substr(0, 4) == "BANK") return;
        if (const std::size_t at = line.find("fac_y"); at != std::string_view::npos) {
            Header_Value(From(line, at + 5), state.fac_y, "the fac_y value");
            // The factor also stands in for a missing variance: it must be positive.
            if (!(state.fac_y > 0.0f))
                Stop(" => The fac_y value of the multi-bank file " + File_Name() + " is not positive");
        }
        if (const std::size_t at = line.find("Instrument:"); at != std::string_view::npos)
            instrument = std::string(Trim_Right(Trim_Left(From(line, at + 11))));
        if (!instrument.empty() && line.find("Run number :") != std::string_view::npos) {
            if (const std::size_t w = line.find(instrument); w != std::string_view::npos)
                Header_Value(From(line, w + instrument.size()), p.Numor, "the run number");
        }
        if (const std::size_t at = line.find("TEMP2"); at != std::string_view::npos)
            Header_Value(From(line, at + 5), p.Sample_Temperature, "the TEMP2 temperature");
        else
            Read_Temperature_Keyword(job, line, n);
        runtime::Write(Listing_Unit, "(A,A)", " -> COMMENT: ", runtime::Fixed(line, int(Line_Length)));
    }
}

// Lines of the bank that would lie beyond MaxPOINT, counted to the end of the bank so that
// the refusal names the bank's size.
int Count_Remaining_Points(Refinement_Job& job) {
    int extra = 0;
    std::string line;
    while (Read_Data_Line(job, line)) {
        if (line.substr(0, 4) == "BANK") break;
        if (line.empty() || line[0] == '!' || line[0] == '#') continue;
        float x = 0.0f, y = 0.0f, s = 0.0f;
        if (runtime::Read_List(line, x, y, s).ok()) ++extra;
    }
    return extra;
}

// Passes over the lines left in a bank up to the next "BANK" line, which is kept as the next
// bank's header line; the listing names the data lines passed over.
void Skip_To_Next_Bank(Refinement_Job& job) {
    int skipped = 0;
    std::string line;
    while (Read_Data_Line(job, line)) {
        Count_Line_For_FindFMT();
        if (line.substr(0, 4) == "BANK") {
            Observed_Reader(job).Title_Buffer = line;
            break;
        }
        if (!Trim_Left(line).empty() && line[0] != '!' && line[0] != '#') ++skipped;
    }
    if (skipped > 0)
        runtime::Write(Listing_Unit, "(A,I8,A)", "    Bank ended by a 0 0 0 line:", skipped,
                       " lines after it up to the next bank are not read");
}

}  // namespace

void Read_Multibank_Pattern(Refinement_Job& job, int n) {
    Observed_Reader_State& state = Observed_Reader(job);
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    auto& a = job.Pattern_Point_Arrays;
    const int c = n - 1;
    const int max_point = job.Refinement_Limits.MaxPOINT;

    if (!state.Data_File_Open) Read_Header(job, p, n);

    // Bank set-up.
    p.Constant_Step = 0;
    int steps = 0;
    p.Step = 0.0f;
    p.Variance_Ratio = 1.0f;
    if (state.Title_Buffer.find("RALF") != std::string::npos || state.Ralf_Mode) {
        state.Ralf_Mode = true;
        Listing(" => Input Data for RALF binning type are internally modified");
        Listing("    Intensities and Standard deviations are trasformed as:");
        runtime::Write(Listing_Unit, "(A,/,A)", "          Ycorr(i)=fac_y*Yread(i)/(TOF(i+1)-TOF(i))",
                       "          Scorr(i)=fac_y*Sread(i)/(TOF(i+1)-TOF(i))  (with fac_y=1000 by default)");
    }
    const bool ralf = state.Ralf_Mode;
    const float fac_y = state.fac_y;

    // Data loop: up to the next "BANK" line, the end of the file or a 0 0 0 line.
    int i = 0;
    double variance_sum = 0.0;
    bool ended_by_zero_line = false;
    std::string line, format;
    while (Read_Data_Line(job, line)) {
        if (!line.empty() && (line[0] == '!' || line[0] == '#')) {
            Count_Line_For_FindFMT();
            continue;
        }
        if (line.substr(0, 4) == "BANK") {
            Count_Line_For_FindFMT();
            state.Title_Buffer = line;  // the next bank's BANK line
            break;
        }
        LTMD_Text_Utilities::FindFMT(0, line, "fff", format, 132);
        const int code = LTMD_Text_Utilities::FindFMT_State.FindFMT_Error_Code;
        if (code == -1) break;
        if (code != 0) {
            Write_Screen_Message(" Error reading a profile DATA file:");
            const auto& s = LTMD_Text_Utilities::FindFMT_State;
            for (int m = 0; m < s.FindFMT_Message_Count; ++m) Write_Screen_Message(s.FindFMT_Message_Lines[std::size_t(m)]);
            Stop(" Program interrupted");
        }
        float x = 0.0f, y = 0.0f, sigma = 0.0f;
        if (!runtime::Read_List(line, x, y, sigma).ok()) continue;  // the point is dropped
        // A value the single-precision model cannot hold is dropped like an unreadable one.
        if (!std::isfinite(x) || !std::isfinite(fac_y * y) || !std::isfinite(fac_y * sigma * fac_y * sigma)) continue;
        if (p.Range_Min > 1.0f && x < p.Range_Min) continue;
        if (p.Range_Max > 1.0f && x > p.Range_Max) continue;
        if (std::abs(x) < Tiny && y < Tiny && sigma < Tiny) {
            ended_by_zero_line = true;
            break;
        }
        if (i == max_point) Check_Point_Limit(job, max_point + 1 + Count_Remaining_Points(job));
        const float yp = fac_y * y;
        float v = (fac_y * sigma) * (fac_y * sigma);
        variance_sum += v;
        if (v < Tiny) v = fac_y;
        if (yp < Tiny) {
            a.Y(i, c) = Tiny;
            a.VAR(i, c) = fac_y;
        } else {
            a.Y(i, c) = yp;
            a.VAR(i, c) = v;
        }
        a.TXV(i, c) = x;
        if (!ralf) a.IWW(i, c) = Counter_Count(a.Y(i, c), a.VAR(i, c));
        if (i >= 1) {
            p.Step += x - a.TXV(i - 1, c);
            ++steps;
        }
        ++i;
    }

    // A bank ended by a 0 0 0 line: what stands after it up to the next "BANK" line is still
    // this bank's, so that the next pattern naming the file starts at the next bank.
    if (ended_by_zero_line) Skip_To_Next_Bank(job);

    // RALF: intensities and deviations per unit of time of flight; the last point has no
    // following bin edge and is dropped.
    if (ralf) {
        for (int k = 0; k < steps; ++k) {
            const float d = a.TXV(k + 1, c) - a.TXV(k, c);
            if (!(d > 0.0f))
                Stop(" => RALF bank with times of flight that do not increase at point " + std::to_string(k + 2) +
                     " of " + File_Name());
            // In double: the square of a narrow bin underflows single precision to 0.
            a.Y(k, c) = Finite_Point_Value(double(a.Y(k, c)) / d, k + 1, "intensity per unit time of flight");
            a.VAR(k, c) = Finite_Point_Value(double(a.VAR(k, c)) / (double(d) * d), k + 1,
                                             "variance per unit time of flight squared");
            a.IWW(k, c) = Counter_Count(a.Y(k, c), a.VAR(k, c));
        }
        steps -= 1;
    }
    // A mean step needs two points: a bank of fewer is refused rather than given a step 0/0.
    if (steps < 1)
        Stop(" => Too few points (fewer than 2) in a bank of the multi-bank file " + File_Name());

    p.NPTS = steps + 1;
    p.Thmin = a.TXV(0, c);
    p.Thmax = a.TXV(p.NPTS - 1, c);
    p.Step /= float(steps);
    const float v_sum = float(variance_sum);
    runtime::Write(Listing_Unit, "(A,E14.6)", "    Sum of variances: ", v_sum);
    if (v_sum < Tiny) {
        for (int k = 0; k < p.NPTS; ++k) a.VAR(k, c) = a.Y(k, c);
        p.Variance_Ratio = 1.0f;
        Listing("    Warning! Problem reading variances! => Variance assumed to be equal to Intensity ");
    } else {
        double s = 0.0;
        for (int k = 0; k < p.NPTS; ++k) s += double(a.Y(k, c)) * a.Y(k, c) / a.VAR(k, c);
        if (s > 0.0)
            runtime::Write(Listing_Unit, "(A,F12.4)", "    Maximum R-expected: ", float(100.0 * std::sqrt(p.NPTS / s)));
    }
}

}  // namespace Refinement_Setup
