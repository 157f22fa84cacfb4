// Observed patterns with monitors and standard deviations (INSTR 5) and with a counting time
// per point (INSTR 11 and -11): the variances come from the file's own information.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/fixed_layout_formats.hpp"
#include "refinement/setup/observed_patterns.hpp"

namespace Refinement_Setup {
namespace {

constexpr std::size_t Heading_Length = 132;

void Listing(std::string_view format, std::string_view text) { runtime::Write(Listing_Unit, format, text); }

// The next line of the data file, cut to 132 columns; any failure is the error stop.
std::string Heading_Line() {
    std::string line;
    if (!runtime::Read_Line(Data_File_Unit, line).ok()) Stop_On_Intensity_File_Error();
    if (line.size() > Heading_Length) line.resize(Heading_Length);
    return line;
}

// A free-format read from the data file; a failure or a value that is not a finite number is
// the error stop.
template <class... A>
void Read_Free(A&... values) {
    if (!runtime::Read_List(Data_File_Unit, values...).ok()) Stop_On_Intensity_File_Error();
    if (!(std::isfinite(double(values)) && ...)) Stop_On_Intensity_File_Error();
}

// Values read straight into the pattern's column: a read that fails, or gives a value that is
// not a finite number, clears them before the stop, so that nothing of it stays in the model.
void Read_Free_Values(std::span<float> values) {
    bool ok = runtime::Read_List(Data_File_Unit, values).ok();
    for (float v : values) ok = ok && std::isfinite(v);
    if (!ok) {
        std::fill(values.begin(), values.end(), 0.0f);
        Stop_On_Intensity_File_Error();
    }
}

// NPTS of the regular grid, limited by MaxPOINT; a range that holds no point is refused.
int Heading_Grid_Points(const Refinement_Model::Refinement_Job& job, float thmin, float step, float thmax) {
    const int npts = Regular_Grid_Points(thmin, step, thmax);
    Check_Point_Limit(job, npts);
    if (npts < 1) Stop_On_Intensity_File_Error();
    return npts;
}

// INSTR 5: three titles, comment lines, the numbers line, the range, intensities and, with
// the sigma flag, standard deviations.
void Read_Monitor_Standard_Deviations(Refinement_Model::Refinement_Job& job, int n) {
    using namespace Refinement_Model;
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const std::span<float> y = job.Pattern_Point_Arrays.Y.Column(n - 1);
    const std::span<float> var = job.Pattern_Point_Arrays.VAR.Column(n - 1);

    Listing("(A,/)", " -> Heading of input data:");
    for (int k = 0; k < 3; ++k) Echo_Heading(Heading_Line());
    std::string line(LTMD_Text_Utilities::Trim_Left(Heading_Line()));
    while (!line.empty() && line.front() == '!') {
        Echo_Heading(line);
        line = std::string(LTMD_Text_Utilities::Trim_Left(Heading_Line()));
    }

    int npts = 0, sigma_flag = 0;
    float regulation = 0.0f, cnorm = 0.0f, monitor = 0.0f;
    float tsample = p.Sample_Temperature;
    if (!runtime::Read_List(line, npts, tsample, regulation, sigma_flag, cnorm, monitor).ok() ||
        !std::isfinite(tsample) || !std::isfinite(regulation) || !std::isfinite(cnorm) || !std::isfinite(monitor))
        Stop_On_Intensity_File_Error();
    // The numbers line sets NPTS: a pattern needs a point, and no more than the columns hold.
    if (npts < 1) Stop_On_Intensity_File_Error();
    p.Sample_Temperature = tsample;
    runtime::Write(Listing_Unit, "(A,I5,A,2F8.2)", "   -> NPTS: ", npts, " Temperature (Sample & Regul): ",
                   p.Sample_Temperature, regulation);

    float thmin = 0.0f, step = 0.0f, thmax = 0.0f;
    Read_Free(thmin, step, thmax);
    runtime::Write(Listing_Unit, "(A,3F12.5,2F12.1)", "   -> THMIN,STEP,THMAX,MONITs: ", thmin, step, thmax, cnorm,
                   monitor);
    Check_Point_Limit(job, npts);
    p.Thmin = thmin;
    p.Step = step;
    p.Thmax = thmax;
    p.NPTS = npts;

    const std::size_t m = std::size_t(npts);
    Read_Free_Values(y.first(m));
    if (sigma_flag != 0) {
        Listing("(A,/)", "   -> Standard deviations of Yi read from file ");
        Read_Free_Values(var.first(m));
        float r = 0.0f;
        for (std::size_t i = 0; i < m; ++i) {
            if (y[i] < 1.0e-4f) y[i] = 1.0e-4f;
            const float v = Finite_Point_Value(double(var[i]) * var[i], int(i) + 1, Sigma_Squared);
            var[i] = v < 1.0e-6f ? 1.0f : v;
            r += var[i] / y[i];
        }
        p.Variance_Ratio = r / float(npts);
    } else {
        float c = 1.0f;
        if (cnorm > 1.0f && monitor > 1.0f) {
            c = cnorm / monitor;
            Listing("(A,/)", "   -> Standard deviations of Yi assumed SQRT(Yi*Cnorm/Monitor) ");
        } else {
            Listing("(A,/)", "   -> Standard deviations of Yi assumed SQRT(Yi) ");
        }
        p.Variance_Ratio = c;
        for (std::size_t i = 0; i < m; ++i)
            var[i] = Finite_Point_Value(double(c) * y[i], int(i) + 1, "variance (intensity times Cnorm/Monitor)");
    }
    Fill_Regular_Abscissae(job, n);
    Write_Datt_Record(job, n);
}

// INSTR 11 and -11: four titles, the range, then (time, counts) pairs normalised to the mean
// counting time, each variance that of the Poisson count carried through the normalisation. The pattern's BK column holds the times while they are needed.
void Read_Counting_Time_Pattern(Refinement_Model::Refinement_Job& job, int n) {
    using namespace Refinement_Model;
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const std::span<float> y = job.Pattern_Point_Arrays.Y.Column(n - 1);
    const std::span<float> var = job.Pattern_Point_Arrays.VAR.Column(n - 1);
    const std::span<float> time = job.Pattern_Point_Arrays.BK.Column(n - 1);

    Listing("(A,/)", " -> Heading of input data:");
    const std::string first = Heading_Line();
    Read_Temperature_Keyword(job, first, n);
    Echo_Heading(first);
    for (int k = 0; k < 3; ++k) Echo_Heading(Heading_Line());

    float thmin = 0.0f, step = 0.0f, thmax = 0.0f;
    Read_Free(thmin, step, thmax);
    const int npts = Heading_Grid_Points(job, thmin, step, thmax);
    p.Thmin = thmin;
    p.Step = step;
    p.Thmax = thmax;
    p.NPTS = npts;
    runtime::Write(Listing_Unit, "(A,3F10.4,I8)", "   -> THMIN,STEP,THMAX, NPTS: ", thmin, step, thmax, npts);

    // Five pairs a line, as one read statement would take them.
    for (int i = 0; i < npts; i += 5) {
        float t[5] = {}, c[5] = {};
        const int k = std::min(5, npts - i);
        if (!Read_Interleaved(Data_File_Unit, "(5(F6.0,F10.0))", t, c).ok()) Stop_On_Intensity_File_Error();
        for (int j = 0; j < k; ++j) {
            if (!std::isfinite(t[j]) || !std::isfinite(c[j])) Stop_On_Intensity_File_Error();
            time[std::size_t(i + j)] = t[j];
            y[std::size_t(i + j)] = c[j];
        }
    }

    // The sum and the products in double: times and counts near the largest single-precision
    // value would overflow on the way although the normalised counts fit.
    double total = 0.0;
    for (std::size_t i = 0; i < std::size_t(npts); ++i) {
        if (time[i] < 1.0e-6f) Show_Stop_Warning(" Zero time in *.DAT ", 1);
        total += time[i];
    }
    Fill_Regular_Abscissae(job, n);
    const double mean = total / double(npts);
    const float mean_time = float(mean);
    for (std::size_t i = 0; i < std::size_t(npts); ++i) {
        // y = tbar c / t from a Poisson count c: var(y) = (tbar/t)^2 c = (tbar/t) y.
        const double ratio = mean / time[i];
        y[i] = Finite_Point_Value(ratio * y[i], int(i) + 1, "count normalised to the mean counting time");
        var[i] = Finite_Point_Value(ratio * y[i], int(i) + 1, "variance of the normalised count");
        time[i] = 0.0f;
    }
    runtime::Write(Listing_Unit, "(A,A,F10.4)", " => Variable time data collection,", " Normalizing Time: ", mean_time);
}

}  // namespace

void Read_Monitor_Pattern(Refinement_Model::Refinement_Job& job, int n) {
    if (std::abs(job.Per_Pattern_Block[std::size_t(n - 1)].Ins) == 11)
        Read_Counting_Time_Pattern(job, n);
    else
        Read_Monitor_Standard_Deviations(job, n);
}

}  // namespace Refinement_Setup
