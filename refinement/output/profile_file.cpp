// The profile file of a pattern in columns (Prf 3 and -3), and the pieces the other profile
// and plot-file writers share with it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/output/final_intensities.hpp"
#include "refinement/output/later_services.hpp"
#include "refinement/output/plot_files.hpp"
#include "refinement/setup/agreement_factors.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

namespace {

constexpr int Profile_Unit = 17;
constexpr float Degrees_Per_Radian = 57.2958f;
// Places of the per-phase zero and peak shifts among a phase's profile values.
constexpr int Zero_Ph_Slot = 95, SyCos_Ph_Slot = 96, SySin_Ph_Slot = 97;

constexpr char Tab_Character = '\t';

const Pattern_Record& Pattern_Of(const Refinement_Job& job, int n) { return job.Per_Pattern_Block[std::size_t(n - 1)]; }

int Phase_Count(const Refinement_Job& job) { return std::clamp(job.Job.Nph, 0, Max_Phases); }

// The count line: reflections of every phase, then their propagation vectors, then (for this
// file) the excluded regions; past 8 phases the second line starts with phase 9.
void Write_Count_Lines(const Refinement_Job& job, int unit, const char* field, int nph, const Pattern_Record& pat, bool with_nex) {
    auto counts = [&](int from, int to, std::vector<int>& v) {
        for (int p = from; p <= to; ++p) v.push_back(pat.Phase[std::size_t(p - 1)].Reflection_Count);
        for (int p = from; p <= to; ++p) v.push_back(job.Phase[std::size_t(p - 1)].Nvk);
    };
    const std::string format = std::string("(") + "100" + field + ")";
    std::vector<int> line;
    counts(1, std::min(nph, 8), line);
    if (nph > 8) {
        runtime::Write(unit, format, line);
        line.clear();
        counts(9, nph, line);
    }
    if (with_nex) line.push_back(pat.Nex);
    runtime::Write(unit, format, line);
}

}  // namespace

// Shared pieces ---------------------------------------------------------------------------

std::string Profile_Title_Cell_Line(const Refinement_Job& job) {
    const std::string_view title = Title_Without_Comm(job.Job.Title);
    const Phase_Record& ph = job.Phase[0];
    const std::string cell = runtime::Format("(A,3F10.5,3F10.4,A)", "  CELL: ", ph.Cell.Lengths, ph.Cell.Angles,
                                             "   SPGR: " + [&] {
                                                 std::string s = ph.Space_Group_Symbol.substr(0, 20);
                                                 s.resize(20, ' ');
                                                 return s;
                                             }());
    return std::string(Trim_Right(title)) + "  " + std::string(Trim_Right(cell));
}

int Intensity_Decimals(float y) {
    if (y < 100.0f) return 4;
    if (y < 1000.0f) return 3;
    if (y < 10000.0f) return 2;
    if (y < 100000.0f) return 1;
    return 0;
}

float Profile_Reflection_Position(const Refinement_Job& job, int n, int k, int phase) {
    const Pattern_Record& pat = Pattern_Of(job, n);
    const float r = Refs(job, n, k, 2);
    if (pat.Uni == 1) {
        if (pat.Npr == 10) return r;
        const float d = Refs(job, n, k, 4);
        return r + pat.Pattern_Value[0] + pat.Resolution.Zero_i + pat.Dtt2_Effective * d * d;
    }
    if (pat.Uni == 2) {
        const float d = Refs(job, n, k, 4);
        return r + pat.Pattern_Value[0] + (d != 0.0f ? pat.Dtt2_Effective / (d * d) : 0.0f);
    }
    float zero_ph = 0.0f, cos_ph = 0.0f, sin_ph = 0.0f;
    if (phase >= 1 && phase <= Max_Phases) {
        const Phase_Pattern_Record& pp = pat.Phase[std::size_t(phase - 1)];
        zero_ph = pp.Profile_Value[Zero_Ph_Slot - 1];
        cos_ph = pp.Profile_Value[SyCos_Ph_Slot - 1];
        sin_ph = pp.Profile_Value[SySin_Ph_Slot - 1];
    }
    const float two_theta = r / Degrees_Per_Radian;
    const float a = pat.Pattern_Value[1] + cos_ph, b = pat.Pattern_Value[2] + sin_ph;
    const float c = pat.Job_Ilo_Switch ? std::cos(two_theta) : std::cos(two_theta / 2.0f);
    return r + pat.Pattern_Value[0] + zero_ph + a * c + b * std::sin(two_theta);
}

std::string Backslash_Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

int Plot_Point_Count(const Refinement_Job& job, int n) {
    const auto& a = job.Pattern_Point_Arrays;
    if (a.TXV.Columns < n || a.Y.Columns < n || a.YC.Columns < n) return 0;
    const std::int64_t rows = std::min({a.TXV.Rows, a.Y.Rows, a.YC.Rows});
    return int(std::clamp<std::int64_t>(Pattern_Of(job, n).NPTS, 0, rows));
}

int Plot_Reflection_Count(const Refinement_Job& job, int n, int wanted) {
    const auto& a = job.Reflection_Arrays;
    if (a.IREFS.Columns < n || a.REFS.Columns < n || a.IHKL.Columns < n) return 0;
    const std::int64_t rows = std::min({a.IREFS.Rows, a.REFS.Rows, a.IHKL.Rows});
    return int(std::clamp<std::int64_t>(wanted, 0, rows));
}

// The profile file -------------------------------------------------------------------------

void Write_Prf_File(Refinement_Job& job, int n, int nref, int nkv, float bmin, float ymax) {
    Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    if (pat.Prf != 3 && pat.Prf != -3) return;
    const int unit = Profile_Unit;
    const int nph = Phase_Count(job);
    const int npts = Plot_Point_Count(job, n);
    nref = Plot_Reflection_Count(job, n, nref);

    // Scale: intensities of a million or more are written tenfold (hundredfold...) smaller.
    float f = 1.0f, y = ymax;
    while (y >= 1000000.0f) {
        f *= 0.1f;
        y = ymax * f;
    }
    const int d = Intensity_Decimals(y);
    const int tick = int(y / 16.0f);
    const float diff_offset = y / 4.0f;
    const float back_offset = f * bmin / 4.0f;

    int n16 = 0;
    for (const Phase_Pattern_Record& pp : pat.Phase) n16 += pp.Reflection_Count;
    if (pat.Prf == -3 && n16 > npts) pat.Prf = 3;
    const bool combined = pat.Prf == -3;

    runtime::Write_Line(unit, Profile_Title_Cell_Line(job));
    const bool two_theta = pat.Uni == 0;
    runtime::Write(unit, "(I3,I7,5F12.5,I5)", nph, npts, pat.Lambda1, pat.Lambda2,
                   two_theta ? pat.Pattern_Value[0] : pat.Pattern_Value[0] + pat.Resolution.Zero_i,
                   two_theta ? pat.Pattern_Value[1] : pat.Dtt1_Effective,
                   two_theta ? pat.Pattern_Value[2] : pat.Dtt2_Effective, pat.Uni);
    Write_Count_Lines(job, unit, combined ? "I5" : "I6", nph, pat, true);
    if (nkv != 0)
        for (int p = 1; p <= nph; ++p) {
            const Phase_Record& ph = job.Phase[std::size_t(p - 1)];
            const int nvk = std::clamp(ph.Nvk, 0, int(ph.Propagation_Vectors.size()));
            for (int v = 0; v < nvk; ++v) runtime::Write(unit, "(3F10.5)", ph.Propagation_Vectors[std::size_t(v)]);
        }
    const int nex = std::clamp(pat.Nex, 0, Max_Excluded_Regions);
    for (int e = 0; e < nex; ++e) runtime::Write(unit, "(2F14.5)", pat.LowT[std::size_t(e)], pat.HighT[std::size_t(e)]);

    if (pat.Uni >= 0 && pat.Uni <= 2) {
        static constexpr const char* abscissa[] = {" 2Theta", " T.O.F.", " Energy"};
        const std::string tab(1, Tab_Character);
        std::string line = abscissa[pat.Uni];
        for (const char* item : {"Yobs", "Ycal", "Yobs-Ycal", "Backg"}) line += tab + item;
        if (combined) line += tab + "Bragg";
        for (const char* item : {"Posr", "(hkl)", "K"}) line += tab + item;
        runtime::Write_Line(unit, line);
    }

    const std::string dd = std::to_string(d);
    const std::string point_format = "(f12.4,4(a,f8." + dd + "))";
    const std::string combined_format = "(f12.4,4(a,f8." + dd + "),a,f12.4,a,i8,a,3i3,a,2i3)";
    const std::string tab(1, Tab_Character);
    const std::string open_hkl = tab + "(";
    const std::string close_hkl = ")" + tab;
    const std::string empty = "        ";
    // An excluded point, which the refinement never computed, shows no difference.
    auto difference = [&](int i) {
        return (Refinement_Setup::Point_In_Excluded_Region(job, n, i) ? 0.0f : (Yobs(job, n, i) - Ycalc(job, n, i)) * f) -
               diff_offset;
    };
    auto background = [&](int i) {
        return Refinement_Broadening::Point_Background(job, i, n) * Monitor_Scale_Of_Point(pat, i) * f - back_offset;
    };
    auto point_row = [&](int i) {
        runtime::Write(unit, point_format, Txv(job, n, i), tab, Yobs(job, n, i) * f, tab, Ycalc(job, n, i) * f, tab, difference(i),
                       tab, background(i));
    };
    auto reflection = [&](int k, int& phase) {
        const Reflection_Code c = Decode_Reflection_Code(Irefs(job, n, k));
        phase = c.Phase;
        return c;
    };

    if (!combined) {
        for (int i = 1; i <= npts; ++i) point_row(i);
        for (int k = 1; k <= nref; ++k) {
            int p = 0;
            const Reflection_Code c = reflection(k, p);
            runtime::Write(unit, "(F12.4,9A,I8,A,3I3,A,2I3)", Profile_Reflection_Position(job, n, k, p), tab, empty, tab,
                           empty, tab, empty, tab, empty, tab, tick * (1 - p), open_hkl, c.h, c.k, c.l, close_hkl,
                           Ihkl(job, n, k), c.Code);
        }
        return;
    }
    const int m = std::min(npts, nref);
    for (int i = 1; i <= m; ++i) {
        int p = 0;
        const Reflection_Code c = reflection(i, p);
        runtime::Write(unit, combined_format, Txv(job, n, i), tab, Yobs(job, n, i) * f, tab, Ycalc(job, n, i) * f, tab,
                       difference(i), tab, background(i), tab, Profile_Reflection_Position(job, n, i, p), tab,
                       tick * (1 - p), open_hkl, c.h, c.k, c.l, close_hkl, Ihkl(job, n, i), c.Code);
    }
    for (int i = m + 1; i <= npts; ++i) point_row(i);
}

}  // namespace Refinement_Output
