// The conventions every in-line observed-pattern format shares: the error stop, the point
// limit, the regular grid, the temperature keyword, the heading echo and the parameter record.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/format.hpp"
#include "platform/runtime/input_files.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/refinement_job.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/observed_patterns.hpp"

namespace Refinement_Setup {

using namespace Refinement_Model;

// The state sits in the job, not in the pattern, so what one pattern leaves there, such as an open
// data file, is what the next one finds.
Observed_Reader_State& Observed_Reader(Refinement_Job& job) {
    return job.Observed_Reader_Data;
}

void Reset_Observed_Reader(Refinement_Job& job) { Observed_Reader(job) = Observed_Reader_State{}; }

[[noreturn]] void Stop_On_Intensity_File_Error() {
    // The file and the line where its reading stopped, before the reason.
    if (const std::optional<std::string> file = runtime::Connected_Name(Data_File_Unit))
        Write_Screen_Message(" => Data file " + runtime::Quoted_Input(*file) + ": the reading stopped at line " +
                             std::to_string(runtime::Records_Read(Data_File_Unit)) +
                             " (does the data-format code Ins fit the file's layout?)");
    Stop_With_Warning(" Error on Intensity file, check your instr parameter! ");
}

[[noreturn]] void Stop_On_Fatal_Read(std::string_view what, const std::string& io_message) {
    // With no file connected the name becomes an empty string, and the message then leaves out its
    // " of ..." part.
    const std::string file = runtime::Connected_Name(Data_File_Unit).value_or(std::string());
    std::string text = " Fatal error reading ";
    text += what;
    if (!file.empty()) text += " of " + file;
    if (!io_message.empty()) text += ": " + io_message;
    Stop_With_Warning(text);
}

namespace {

// An integer layout item wide enough for value: Iw with w at least `width`, so that a
// limit or count above the layout's width is still shown as a number.
std::string Integer_Item(int value, int width) {
    // The digit count includes a minus sign. With width 5, 900 gives I5 and 250000 gives I6.
    const int digits = static_cast<int>(std::to_string(value).size());
    return "I" + std::to_string(digits > width ? digits : width);
}

}  // namespace

void Check_Point_Limit(const Refinement_Job& job, int npts) {
    const int max_point = job.Refinement_Limits.MaxPOINT;
    // A count equal to MaxPOINT passes; only a larger one is refused.
    if (npts <= max_point) return;
    const std::string file = runtime::Connected_Name(Data_File_Unit).value_or(std::string());
    const std::string input = file.empty() ? std::string(" points were input") : " points were input from " + file;
    const std::string i_max = Integer_Item(max_point, 5), i_npts = Integer_Item(npts, 5);
    runtime::Write(Listing_Unit, "(A," + i_max + ",A,/,22X," + i_npts + ",A)", " => Program can handle", max_point,
                   " points, ", npts, input);
    Write_Screen_Message(runtime::Format("(A," + i_max + ",A," + i_npts + ",A)", " => Program can handle", max_point,
                                         " points, ", npts, input));
    Stop_With_Warning(" Too many points ");
}

int Regular_Grid_Points(float thmin, float step, float thmax) {
    // One unit counts the first point and the half rounds to the nearest step, so a quotient that
    // falls just short of a whole number loses no point: 10 to 20 by 0.1 gives 101.5, hence 101
    // points, and so would a quotient of 99.9999.
    const float count = (thmax - thmin) / step + 1.5f;
    // This test has to precede the cast, since converting a float that an int cannot hold is
    // undefined. A zero step gives an infinity or a NaN, both caught here. As a float the largest
    // int rounds up to 2147483648, which is why the comparison is >= and not >.
    if (!std::isfinite(count) || count >= static_cast<float>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    // An end more than half a step below the start lands here: 10 to 9 by 1 gives 0.5, so no
    // point.
    if (count < 1.0f) return 0;
    return static_cast<int>(count);
}

void Fill_Regular_Abscissae(Refinement_Job& job, int n) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    auto& txv = job.Pattern_Point_Arrays.TXV;
    // NPTS may still be above the limit here, so the loop is bounded by the rows the column has.
    const int last = p.NPTS < job.Refinement_Limits.MaxPOINT ? p.NPTS : job.Refinement_Limits.MaxPOINT;
    // Each abscissa is computed from Thmin rather than from its neighbour, so rounding errors do
    // not add up along the pattern.
    for (int i = 1; i <= last; ++i) txv(i - 1, n - 1) = p.Thmin + static_cast<float>(i - 1) * p.Step;
}

void Read_Temperature_Keyword(Refinement_Job& job, std::string_view heading, int n) {
    constexpr std::size_t Heading_Length = 132;
    // The keyword must be in capitals and lie whole within the first 132 columns. The text after
    // it may be empty, but k + 5 never passes the end, so substr cannot throw.
    const std::size_t k = heading.substr(0, Heading_Length).find("TSAMP");
    if (k == std::string_view::npos) return;
    const std::string_view rest = heading.substr(0, Heading_Length).substr(k + 5);
    float t = 0.0f;
    const runtime::Io_Result r = runtime::Read_List(rest, t);
    job.Per_Pattern_Block[std::size_t(n - 1)].Sample_Temperature = r.ok() && std::isfinite(t) ? t : 0.0f;
}

float Finite_Point_Value(double value, int point, std::string_view quantity, std::string_view stop) {
    // The test is made in double, before the narrowing, because afterwards the original size would
    // be lost.
    if (Fits_Single_Precision(value)) return float(value);
    Write_Reader_Line(" => Point " + std::to_string(point) + " of the data file: its " + std::string(quantity) +
                      " is too large for single precision");
    if (stop.empty()) Stop_On_Intensity_File_Error();
    Stop_With_Warning(stop);
}

void Write_Reader_Line(std::string_view text) {
    Refinement_Model::Write_Screen_Message(text);
    runtime::Write_Line(Listing_Unit, text);
}

void Echo_Heading(std::string_view heading) {
    runtime::Write(Listing_Unit, "(A,A)", "   -> ", runtime::Fixed(heading, 132));
}

void Write_Datt_Record(Refinement_Job& job, int n) {
    if (job.Job.Rpa < 1) return;
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    // The bank number comes from the shared reader state, not from the record of pattern n, so the
    // record shows whatever that state holds at the moment of the call.
    runtime::Write(Parameter_File_Unit, "(A,I8,I4,F12.2)", "DATT ", p.Numor, Observed_Reader(job).Bank_Number,
                   p.Sample_Temperature);
}

}  // namespace Refinement_Setup
