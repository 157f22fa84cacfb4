// The profile file of a pattern in blocks (Prf 1): the intensities eight to a line over the
// pattern's steps, then the reflections as runs of packed codes, positions and vector numbers.
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/output/plot_files.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;

namespace {

// Writes one pattern's profile as formatted records: title and header numbers, phase counts,
// observed and calculated columns, reflection columns, excluded regions and propagation vectors.
// Write_Stepped_Profile_File settles the point and reflection counts first, and Column_Part then
// cuts just that many values from each model array. The unit is neither opened nor closed here, so
// it must be connected before the call. The order of the writes is the layout of the file, and a
// reader finds its place by the counts written earlier.
constexpr int Profile_Unit = 17;

// The pattern number n counts from 1, but inner counts from 0. Rows run fastest, then inner
// columns, then patterns: with Rows 100, Inner 3, n 2 and inner 1 the part starts at element 100 *
// (1 + 3) = 400. A count above Rows would run on into the next column.
template <class T>
std::span<const T> Column_Part(const Model_Array<T>& a, int n, int inner, int count) {
    if (count <= 0) return {};
    return std::span<const T>(a.data() + a.Rows * (inner + a.Inner * (n - 1)), std::size_t(count));
}

}  // namespace

void Write_Stepped_Profile_File(Refinement_Job& job, int n, int nkv, int nref, float zero, float ymax) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    const int unit = Profile_Unit;
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
    const int npts = Plot_Point_Count(job, n);
    nref = Plot_Reflection_Count(job, n, nref);
    const std::string intensity_format = "(8(F7." + std::to_string(Intensity_Decimals(ymax)) + ",1X))";

    runtime::Write_Line(unit, Profile_Title_Cell_Line(job));
    runtime::Write(unit, "(A,F9.4)", "3111   1.0000", zero);
    runtime::Write(unit, "(2F8.3,F8.5,2I8)", pat.Thmax, pat.Thmin, pat.Step, 8, pat.Uni);
    const bool two_theta = pat.Uni == 0;
    runtime::Write(unit, "(I3,I7,5F10.5)", nph, npts, pat.Lambda1, pat.Lambda2,
                   two_theta ? pat.Pattern_Value[0] : pat.Pattern_Value[0] + pat.Resolution.Zero_i,
                   two_theta ? pat.Pattern_Value[1] : pat.Dtt1_Effective,
                   two_theta ? pat.Pattern_Value[2] : pat.Dtt2_Effective);
    std::vector<int> counts;
    // Each group holds the reflection counts of its phases, then their Nvk. Ten phases give 8 + 8
    // = 16 numbers, one full line, then 2 + 2 = 4 on the next.
    auto add_counts = [&](int from, int to) {
        for (int p = from; p <= to; ++p) counts.push_back(pat.Phase[std::size_t(p - 1)].Reflection_Count);
        for (int p = from; p <= to; ++p) counts.push_back(job.Phase[std::size_t(p - 1)].Nvk);
    };
    add_counts(1, std::min(nph, 8));
    if (nph > 8) {
        runtime::Write(unit, "(16I5)", counts);
        counts.clear();
        add_counts(9, nph);
    }
    runtime::Write(unit, "(16I5)", counts);

    runtime::Write(unit, intensity_format, Column_Part(job.Pattern_Point_Arrays.Y, n, 0, npts));
    runtime::Write(unit, intensity_format, Column_Part(job.Pattern_Point_Arrays.YC, n, 0, npts));
    runtime::Write(unit, "(8I10)", Column_Part(job.Reflection_Arrays.IREFS, n, 0, nref));
    runtime::Write(unit, "(10F8.3)", Column_Part(job.Reflection_Arrays.REFS, n, 1, nref));
    const int nex = std::clamp(pat.Nex, 0, Max_Excluded_Regions);
    runtime::Write(unit, "(I8)", pat.Nex);
    for (int e = 0; e < nex; ++e) runtime::Write(unit, "(2F8.2)", pat.LowT[std::size_t(e)], pat.HighT[std::size_t(e)]);
    if (nkv != 0)
        for (int p = 1; p <= nph; ++p) {
            const Phase_Record& ph = job.Phase[std::size_t(p - 1)];
            const int nvk = std::clamp(ph.Nvk, 0, int(ph.Propagation_Vectors.size()));
            for (int v = 0; v < nvk; ++v) runtime::Write(unit, "(3F10.5)", ph.Propagation_Vectors[std::size_t(v)]);
        }
    runtime::Write(unit, "(24I3)", Column_Part(job.Reflection_Arrays.IHKL, n, 0, nref));
}

}  // namespace Refinement_Output
