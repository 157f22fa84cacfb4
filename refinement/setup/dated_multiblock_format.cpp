// Observed patterns of raw counts measured in blocks (INSTR -4): each block gives its range,
// counting time, monitor background and count background; each point its counts and monitor.
// The point layout depends on the date code of the file's first five characters. Every point
// is corrected for the counter's dead time, the background rate is subtracted and the
// intensity is normalised to the reference monitor.
#include <cmath>
#include <limits>
#include <span>
#include <string>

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

constexpr float Dead_Time = 2.4621e-6f;  // counter dead time, in the unit of the counting time

enum class Point_Layout { Counts_First, Monitor_First, Unknown };

Point_Layout Layout_Of(const std::string& date) {
    if (date == "OCT85" || date == "FEB86") return Point_Layout::Counts_First;
    if (date == "AUG86") return Point_Layout::Monitor_First;
    return Point_Layout::Unknown;
}

void Check(const runtime::Io_Result& r) {
    if (!r.ok()) Stop_On_Intensity_File_Error();
}

// One point line: raw counts and raw monitor in the date's layout.
void Read_Point(Point_Layout layout, float& counts, float& monitor) {
    if (layout == Point_Layout::Counts_First)
        Check(runtime::Read(Data_File_Unit, "(24X,F7.0,1X,F7.0)", counts, monitor));
    else
        Check(runtime::Read(Data_File_Unit, "(51X,F10.0,1X,F10.0)", monitor, counts));
    if (!std::isfinite(counts) || !std::isfinite(monitor)) Stop_On_Intensity_File_Error();
}

// A point whose correction gives no finite number (a zero counting time, a net monitor of zero,
// a dead-time factor of zero) would put non-numbers into the pattern: the file is refused.
void Refuse_Point(int block, int point) {
    runtime::Write(Listing_Unit, "(A,I6,A,I4,A)", " => Point", point, " of block", block,
                   " cannot be corrected: check its counting time, monitor and background");
    Stop_On_Intensity_File_Error();
}

// The pattern holds one constant step from Thmin: a later block must go on with the step of the
// first and start where the block before it ended (its first point is that block's last, which
// it does not add again). Otherwise its abscissae, Thmin + (k-1) Step, would be wrong without
// a word.
std::string Shown(float v) { return std::string(LTMD_Text_Utilities::Trim_Blanks(runtime::Format("(G12.5)", v))); }

void Check_Block_Continues(int block, float x1, float step, float first_step, float previous_end) {
    const float tolerance = 1.0e-3f * std::fabs(first_step);
    if (std::fabs(step - first_step) > tolerance) {
        Write_Reader_Line(" => Block " + std::to_string(block) + " of the data file has the step " + Shown(step) +
                          ", the blocks before it " + Shown(first_step) + ": the pattern holds one constant step");
        Stop_On_Intensity_File_Error();
    }
    if (std::fabs(x1 - previous_end) > tolerance) {
        Write_Reader_Line(" => Block " + std::to_string(block) + " of the data file starts at " + Shown(x1) +
                          ", not where the block before it ends (" + Shown(previous_end) + ")");
        Stop_On_Intensity_File_Error();
    }
}

}  // namespace

void Read_Dated_Multiblock_Pattern(Refinement_Model::Refinement_Job& job, int n) {
    using namespace Refinement_Model;
    Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const std::span<float> y = job.Pattern_Point_Arrays.Y.Column(n - 1);
    const std::span<float> var = job.Pattern_Point_Arrays.VAR.Column(n - 1);
    const std::span<float> txv = job.Pattern_Point_Arrays.TXV.Column(n - 1);

    std::string date, title;
    Check(runtime::Read(Data_File_Unit, "(A5,A56)", runtime::Fixed(date, 5), runtime::Fixed(title, 56)));
    int blocks = 0;
    float reference_monitor = 0.0f, unused = 0.0f;
    Check(runtime::Read(Data_File_Unit, "(I8,F8.0,F10.0)", blocks, reference_monitor, unused));
    runtime::Write(Listing_Unit, "(A56)", runtime::Fixed(title, 56));
    const Point_Layout layout = Layout_Of(date);
    // A file of no blocks holds no points, and a mean ratio over none is undefined.
    if (blocks < 1 || !std::isfinite(reference_monitor)) Stop_On_Intensity_File_Error();
    // Every intensity is normalised to the reference monitor: a monitor of 0 (or columns left
    // blank) would make each of them 0, set to 1, and the pattern flat.
    if (!(reference_monitor > 0.0f)) {
        Write_Reader_Line(" => The reference monitor of the data file (line 2, columns 9-16) is " + Shown(reference_monitor) +
                          ": the intensities are normalised to it, it must be positive");
        Stop_On_Intensity_File_Error();
    }

    int npts = 0;
    float r = 0.0f;
    for (int j = 1; j <= blocks; ++j) {
        float x1 = 0.0f, step = 0.0f, x2 = 0.0f, t = 0.0f, m0 = 0.0f, b = 0.0f;
        Check(runtime::Read(Data_File_Unit, "(6F8.0)", x1, step, x2, t, m0, b));
        const double q = (double(x2) - double(x1)) / double(step);
        if (!std::isfinite(x1) || !std::isfinite(t) || !std::isfinite(m0) || !std::isfinite(b) || step == 0.0f ||
            !std::isfinite(q) || q + 1.5 < 1.0 || q > 2.0e9)
            Stop_On_Intensity_File_Error();
        int count = int((x2 - x1) / step + 1.5f);
        if (j >= 2) Check_Block_Continues(j, x1, step, p.Step, p.Thmin + float(npts - 1) * p.Step);
        p.Step = step;
        if (j == 1) p.Thmin = x1;
        if (j == blocks) p.Thmax = x2;
        if (j >= 2) {
            // A later block's point lines first pass through one read of `count` lines that
            // serves nothing (their values are not kept), then the block's own read takes the
            // next count - 1 lines: the block starts on the point that ended the one before.
            for (int k = 0; k < count; ++k) {
                float c = 0.0f, m = 0.0f;
                Check(runtime::Read(Data_File_Unit, "(24X,F7.0,1X,F7.0)", c, m));
            }
            count -= 1;
        }
        if (npts + count > job.Refinement_Limits.MaxPOINT) Check_Point_Limit(job, npts + count);

        if (layout == Point_Layout::Unknown) {
            runtime::Write(Listing_Unit, "(A)", "     When was this data taken. OCT85,FEB86 or AUG86 ?");
            // Nothing to read the points with: correcting what the rows held would be noise.
            Stop_On_Intensity_File_Error();
        }
        for (int k = npts; k < npts + count; ++k) {
            float counts = 0.0f, monitor = 0.0f;
            Read_Point(layout, counts, monitor);
            const std::size_t i = std::size_t(k);
            txv[i] = p.Thmin + float(k) * step;
            const float rate = counts / t;
            const float dead = 1.0f - Dead_Time * rate;
            const float net_monitor = monitor - m0;
            const float f = dead * t * net_monitor / reference_monitor;
            // In double: the square of a large normalisation overflows single precision, and
            // its infinity would turn the variance into 0.
            const double variance = double(t) * rate / (double(f) * f);
            float intensity = reference_monitor * (rate / dead - b) / net_monitor;
            if (!(std::fabs(variance) <= double(std::numeric_limits<float>::max())) || !std::isfinite(intensity))
                Refuse_Point(j, k - npts + 1);
            if (std::fabs(intensity) < 0.01f) {
                y[i] = 1.0f;
                intensity = 1.0f;
            } else {
                y[i] = intensity;
            }
            var[i] = float(variance);
            r += var[i] / intensity;
        }
        npts += count;
    }
    if (npts < 1) Stop_On_Intensity_File_Error();
    p.NPTS = npts;
    p.Constant_Step = 1;
    p.Variance_Ratio = r / float(npts);
    Write_Datt_Record(job, n);
}

}  // namespace Refinement_Setup
