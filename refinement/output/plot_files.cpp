// Point and reflection column files of a pattern (Prf 4, 5 and 6): "<code>[_n].pl1" with the
// abscissa and intensities of every point, "<code>[_n].pl2" with the corrected position, a
// marker level and the indices of every reflection.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/output/final_intensities.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/output/plot_files.hpp"
#include "refinement/output/point_files.hpp"
#include "refinement/setup/agreement_factors.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;

namespace {

constexpr float Degrees_Per_Radian = 57.2958f;

// Truncation toward zero of a value written in an integer field.
int Truncated(float x) {
    if (!std::isfinite(x)) return 0;
    return int(std::clamp(double(x), -2147483647.0, 2147483647.0));
}

// Reflection k at its corrected position: the pattern's zero and peak shifts only.
float Plot_Position(const Refinement_Job& job, const Pattern_Record& pat, int n, int k) {
    const float r = Refs(job, n, k, 2);
    const float two_theta = r / Degrees_Per_Radian;
    const float c = pat.Job_Ilo_Switch ? std::cos(two_theta) : std::cos(two_theta / 2.0f);
    return r + pat.Pattern_Value[1] * c + pat.Pattern_Value[2] * std::sin(two_theta) + pat.Pattern_Value[0];
}

// On the scale of the profile: a monitor-rescaled pattern's background follows its counts.
float Background(const Refinement_Job& job, int n, int i) {
    return job.Pattern_Point_Arrays.BK(i - 1, n - 1) * Monitor_Scale_Of_Point(job.Per_Pattern_Block[std::size_t(n - 1)], i);
}

// Both files of the pattern, opened to be written whole on two free units.
struct Plot_File_Pair {
    runtime::Whole_File points, reflections;
    bool Open(Refinement_Job& job, int n) {
        const std::string base = Job_Code(job) + Pattern_File_Suffix(job, n);
        if (!Open_Whole_Job_File(job, points, base + ".pl1", runtime::Free_Unit())) return false;
        return Open_Whole_Job_File(job, reflections, base + ".pl2", runtime::Free_Unit());
    }
    void Commit() {
        Commit_Whole_Job_File(points);
        Commit_Whole_Job_File(reflections);
    }
};

int Excluded_Count(const Pattern_Record& pat) { return std::clamp(pat.Nex, 0, Max_Excluded_Regions); }

// Codes 5 and 6 share everything but their number formats and the marker level.
template <class Point_Line, class Reflection_Line>
void Write_Formatted_Pair(Refinement_Job& job, int n, int nref, Point_Line point_line, Reflection_Line reflection_line) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    Plot_File_Pair files;
    if (!files.Open(job, n)) return;
    const int npts = Plot_Point_Count(job, n);
    for (int i = 1; i <= npts; ++i)
        if (!files.points.Check(point_line(files.points.Unit(), i, Refinement_Setup::Point_In_Excluded_Region(job, n, i)))) break;
    nref = Plot_Reflection_Count(job, n, nref);
    for (int k = 1; k <= nref; ++k) {
        const Reflection_Code c = Decode_Reflection_Code(Irefs(job, n, k));
        if (!files.reflections.Check(reflection_line(files.reflections.Unit(), Plot_Position(job, pat, n, k), c, Ihkl(job, n, k))))
            break;
    }
    files.Commit();
}

}  // namespace

void Write_Pl_Files_Code4(Refinement_Job& job, int n, int nref, float bmin, float ymax) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    if (ymax - bmin <= 0.0f) return;
    Plot_File_Pair files;
    if (!files.Open(job, n)) return;
    const int npts = Plot_Point_Count(job, n);
    const int nex = Excluded_Count(pat);

    // Points of the excluded regions are written with zero intensities (the model keeps its
    // values for the output that follows).
    auto zeroed = [&](int i) { return Refinement_Setup::Point_In_Excluded_Region(job, n, i); };

    // The point after which each bracket goes. A point meets a bracket when it lies in the same
    // tenth of the abscissa (low - Step for the one below the region, high for the one above).
    // With steps below a tenth several points meet it; a bracket after each of them would send
    // the curve back and forth, so each is written once: the one below after the last point
    // before the region, the one above after the region's last point (failing those, after the
    // last and the first point that meets them).
    struct Bracket_Points {
        int below = 0, above = 0;
    };
    std::vector<Bracket_Points> brackets(static_cast<std::size_t>(nex));
    for (int e = 0; e < nex; ++e) {
        const float low = pat.LowT[std::size_t(e)], high = pat.HighT[std::size_t(e)];
        const int below = Truncated((low - pat.Step) * 10.0f), above = Truncated(high * 10.0f);
        int last_below = 0, before_region = 0, first_above = 0, region_end = 0;
        for (int i = 1; i <= npts; ++i) {
            const float x = Txv(job, n, i);
            const int x10 = Truncated(x * 10.0f);
            if (x10 == below) {
                last_below = i;
                if (x < low) before_region = i;
            } else if (x10 == above) {
                if (first_above == 0) first_above = i;
                if (x <= high) region_end = i;
            }
        }
        brackets[std::size_t(e)] = {before_region != 0 ? before_region : last_below, region_end != 0 ? region_end : first_above};
    }

    const int u1 = files.points.Unit();
    for (int i = 1; i <= npts; ++i) {
        const float x = Txv(job, n, i);
        const bool zero = zeroed(i);
        const float y = zero ? 0.0f : Yobs(job, n, i), yc = zero ? 0.0f : Ycalc(job, n, i);
        if (!files.points.Check(runtime::Write_List(u1, x, y, yc, y - yc))) break;
        // Zero points bracket each region in the plotted curve.
        for (int e = 0; e < nex; ++e) {
            if (i == brackets[std::size_t(e)].below)
                files.points.Check(runtime::Write_List(u1, pat.LowT[std::size_t(e)] - pat.Step, 0.0f, 0.0f, 0.0f));
            else if (i == brackets[std::size_t(e)].above)
                files.points.Check(runtime::Write_List(u1, pat.HighT[std::size_t(e)] + pat.Step, 0.0f, 0.0f, 0.0f));
        }
    }

    // Reflections strictly inside a region are left out; each phase has its own level, phase 1
    // at 9 and each further phase one lower.
    const int u2 = files.reflections.Unit();
    nref = Plot_Reflection_Count(job, n, nref);
    for (int k = 1; k <= nref; ++k) {
        const int r10 = Truncated(Refs(job, n, k, 2) * 10.0f);
        bool inside = false;
        for (int e = 0; e < nex && !inside; ++e)
            inside = Truncated(pat.LowT[std::size_t(e)] * 10.0f) < r10 && r10 < Truncated(pat.HighT[std::size_t(e)] * 10.0f);
        if (inside) continue;
        const int level = 10 - Decode_Reflection_Code(Irefs(job, n, k)).Phase;
        if (!files.reflections.Check(runtime::Write_List(u2, Plot_Position(job, pat, n, k), level, 0.8f))) break;
    }
    files.Commit();
}

void Write_Pl_Files_Code5(Refinement_Job& job, int n, int nref, float bmin, float ymax) {
    const int diff_offset = Truncated(ymax / 4.0f), back_offset = Truncated(bmin / 4.0f);
    const int tick = Truncated(ymax / 16.0f);
    Write_Formatted_Pair(job,
        n, nref,
        [&](int u, int i, bool excluded) {
            const float y = Yobs(job, n, i), yc = Ycalc(job, n, i);
            return runtime::Write(u, "(F14.4,4(1X,I8))", Txv(job, n, i), Truncated(y), Truncated(yc),
                                  (excluded ? 0 : Truncated(y - yc)) - diff_offset,
                                  Truncated(Background(job, n, i)) - back_offset);
        },
        [&](int u, float position, const Reflection_Code& c, int vector) {
            return runtime::Write(u, "(F14.4,I8,A,3I3,A,I3)", position, tick * (1 - c.Phase), " (", c.h, c.k, c.l,
                                  ") ", vector);
        });
}

void Write_Pl_Files_Code6(Refinement_Job& job, int n, int nref, float bmin, float ymax) {
    Write_Formatted_Pair(job,
        n, nref,
        [&](int u, int i, bool excluded) {
            const float y = Yobs(job, n, i), yc = Ycalc(job, n, i);
            return runtime::Write(u, "(5F14.4)", Txv(job, n, i), y, yc, (excluded ? 0.0f : y - yc) - ymax / 4.0f,
                                  Background(job, n, i) - bmin / 4.0f);
        },
        [&](int u, float position, const Reflection_Code& c, int vector) {
            return runtime::Write(u, "(F14.4,I8,A,3I3,A,I3)", position, Truncated(-(ymax / 16.0f) * float(c.Phase - 1)),
                                  " (", c.h, c.k, c.l, ") ", vector);
        });
}

}  // namespace Refinement_Output
