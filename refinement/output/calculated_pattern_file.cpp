// The calculated pattern of a sequential run, next to its data file ("<data>.calc"), so that
// the series of calculated patterns reads like observed data.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "library/maths/numerics_norms.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/output/plot_files.hpp"
#include "refinement/output/point_files.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

namespace {

// First point of a constant-step pattern at abscissa x; the added 0.05 keeps a value lying
// just below a whole step on that step. A zero step gives no position (0).
int Step_Index(const Pattern_Record& pat, float x) {
    if (pat.Step == 0.0f || !std::isfinite(pat.Step)) return 0;
    const double i = double((x - pat.Thmin) / pat.Step) + 1.05;
    if (!std::isfinite(i)) return 0;
    return int(std::clamp(i, -2.0e9, 2.0e9));
}

}  // namespace

void Write_Calculated_Pattern_File(Refinement_Job& job, int n, float ymax) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    const int npts = Plot_Point_Count(job, n);
    const std::string data(Trim_Right(pat.Data_File_Name));
    const std::string_view title = Trim_Right(job.Job.Title);
    runtime::Whole_File file;
    if (!Open_Whole_Job_File(job, file, data + ".calc", runtime::Free_Unit())) return;
    const int u = file.Unit();
    const std::span<const float> txv(job.Pattern_Point_Arrays.TXV.data() + job.Pattern_Point_Arrays.TXV.Rows * (n - 1),
                                     std::size_t(npts));
    const std::span<const float> yc(job.Pattern_Point_Arrays.YC.data() + job.Pattern_Point_Arrays.YC.Rows * (n - 1),
                                    std::size_t(npts));

    if (pat.Constant_Step != 1) {
        file.Check(runtime::Write_Line(u, "XYDATA"));
        file.Check(runtime::Write_Line(u, "! Calculated pattern for data  file: " + data));
        file.Check(runtime::Write_Line(u, "! Calculated pattern using RCF file: " + Job_Code(job)));
        file.Check(runtime::Write_Line(u, "! Step size is not constant"));
        file.Check(runtime::Write_Line(u, "! TITLE: " + std::string(title)));
        file.Check(runtime::Write(u, "(A,F10.3)", "TEMP  ", pat.Sample_Temperature));
        const int i1 = LTMD_Numerics::Table_Interval_Index_N(txv, npts, pat.Plot_Range_Low);
        const int i2 = LTMD_Numerics::Table_Interval_Index_N(txv, npts, pat.Plot_Range_High);
        for (int i = std::max(i1, 1); i <= std::min(i2, npts); ++i)
            if (!file.Check(runtime::Write(u, "(2F14.4)", txv[std::size_t(i - 1)], yc[std::size_t(i - 1)]))) break;
        Commit_Whole_Job_File(file);
        return;
    }

    const std::string format = ymax >= 100000.0f ? std::string("(8(F9.0,1X))")
                                                 : "(8(F7." + std::to_string(Intensity_Decimals(ymax)) + ",1X))";
    // The plot range is held to the points the pattern has, and the first line then gives the
    // abscissae of the end points written, so that a reader places every value where it belongs.
    const int j1 = Step_Index(pat, pat.Plot_Range_Low), j2 = Step_Index(pat, pat.Plot_Range_High);
    const int i1 = std::max(j1, 1);
    const int i2 = std::min(j2, npts);
    const float first = j1 < 1 ? pat.Thmin : pat.Plot_Range_Low;
    const float last = j2 > npts ? pat.Thmin + float(npts - 1) * pat.Step : pat.Plot_Range_High;
    file.Check(runtime::Write_Line(u, "! Calculated Pattern for " + data));
    file.Check(runtime::Write_Line(u, "! TITLE: " + std::string(title)));
    file.Check(runtime::Write(u, "(3F15.6,A,F10.3)", first, pat.Step, last, "   TSAMP ", pat.Sample_Temperature));
    file.Check(runtime::Write(u, format, i2 >= i1 ? yc.subspan(std::size_t(i1 - 1), std::size_t(i2 - i1 + 1))
                                                  : std::span<const float>()));
    Commit_Whole_Job_File(file);
}

}  // namespace Refinement_Output
