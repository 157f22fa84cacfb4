// The table of all points of a pattern at the end of the listing: abscissa, observed and
// calculated intensity and variance, four points across and sixty down, page by page.
#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/output/plot_files.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;

void List_Pattern_Points(const Refinement_Job& job, int n) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    const int npts = Plot_Point_Count(job, n);
    // Times of flight (microseconds) are shown whole; energies (keV, steps of a few hundredths)
    // and angles with three decimals in the same seven columns, so that neighbouring points
    // read apart.
    const bool whole_abscissa = pat.Uni == 1;
    const std::string title = pat.Uni == 1   ? "T.O.F.   YOBS    YCALC VARIANCE "
                              : pat.Uni == 2 ? "Energy   YOBS    YCALC VARIANCE "
                                             : "2THETA   YOBS    YCALC VARIANCE ";
    const std::string header = "1 " + title + title + title + title;
    const std::string line_format = whole_abscissa ? "(4(1X,F7.0,3F8.0))" : "(4(1X,F7.3,3F8.0))";
    const auto& var = job.Pattern_Point_Arrays.VAR;
    const bool has_var = var.Columns >= n && var.Rows >= npts;
    std::array<float, 16> values{};
    // Lines of the points first + 1 .. first + count, each point 60 lines after the one on its left.
    auto block = [&](int first, int count) {
        for (int i = 1; i <= 60; ++i) {
            std::size_t used = 0;
            for (int c = 0; c < 4; ++c) {
                const int j = c * 60 + i;
                if (j > count) continue;
                const int p = first + j;
                values[used++] = Txv(job, n, p);
                values[used++] = Yobs(job, n, p);
                values[used++] = Ycalc(job, n, p);
                values[used++] = has_var ? var(p - 1, n - 1) : 0.0f;
            }
            runtime::Write(Listing_Unit, line_format, std::span<const float>(values.data(), used));
        }
    };
    const int full = npts / 240;
    for (int b = 0; b < full; ++b) {
        runtime::Write_Line(Listing_Unit, header);
        block(240 * b, 240);
        runtime::Write_Line(Listing_Unit, "");
    }
    const int rest = npts % 240;
    if (rest != 0) {
        runtime::Write_Line(Listing_Unit, "");
        runtime::Write_Line(Listing_Unit, header);
        block(240 * full, rest);
    }
}

}  // namespace Refinement_Output
