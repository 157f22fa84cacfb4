// Merging of equivalent reflections. Both operations share one core: the entries are sorted by
// sin(theta)/lambda, each entry not yet in a group opens one and gathers the later entries
// within the sin(theta)/lambda window that are equivalent to it, and every group's mean is
// weighted by 1/sigma^2. The groups, their internal agreement and the final list of unique
// reflections go to the data reduction file.
#include "refinement/setup/intensity_merging.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/reflections_equivalents.hpp"
#include "library/crystal/unit_cell_record.hpp"
#include "library/maths/numerics_sorting.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_report.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Setup {

namespace {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

constexpr int Mrg = Data_Reduction_Unit;
// The reader stores this deviation for one below 1e-8; an entry met with a smaller one gets
// it too, so that no weight is infinite and no mean NaN.
constexpr float Smallest_Sigma = 1.0e-8f;
constexpr float Floor_Sigma = 0.001f;
// Groups whose calculated value is at most this have no line in the merged file.
constexpr float Least_Written_Fcalc = 0.01f;

struct Merge_Entry {
    int h = 0, k = 0, l = 0;
    int ivk = 0;
    float Fobs = 0.0f;
    float sigma = 0.0f;
    float s = 0.0f;
    float Fcalc = 0.0f;
    int cod = 0;
    int file_code = 0;  // the code column of the merged file
    float Phase_Angle = 0.0f;  // of the calculated structure factor
    int mark = 0;  // position (1-based) of the group's representative, 0 while in none
};

struct Merge_Group {
    int Ini = 0, Fin = 0, NEqv = 0;
    float W = 0.0f;
    float F = 0.0f;  // <F>
    float sigma_g = 0.0f;
};

struct Merge_Statistics {
    int Neq = 0;
    float R_internal = 0.0f;
    float R_weighted = 0.0f;
    float Average_Sigma = 0.0f;
};

[[noreturn]] void Stop(std::string_view text) {
    Stop_With_Warning(text);
}

[[noreturn]] void Stop_Open(std::string_view name, int unit) {
    Stop(" => Error opening file: " + std::string(name) + " Unit:" + std::to_string(unit));
}

[[noreturn]] void Stop_Write(std::string_view name) { Stop(" => Error writing file: " + std::string(name)); }

// A real of a data line in Fw.d; when the value needs more columns than that leaves, fewer
// decimals, then the exponent form, so that the line read back with its own format keeps the
// value instead of a field of asterisks.
constexpr int Widest_Fitted_Field = 14;

// The layout texts "(Fw.d)" (and "(ESw.d)" for the exponent form), made once.
const std::string& Real_Layout(int w, int d, bool exponent) {
    static const auto table = [] {
        std::vector<std::string> t(std::size_t(2 * (Widest_Fitted_Field + 1) * (Widest_Fitted_Field + 1)));
        for (int e = 0; e < 2; ++e)
            for (int width = 0; width <= Widest_Fitted_Field; ++width)
                for (int decimals = 0; decimals <= Widest_Fitted_Field; ++decimals)
                    t[std::size_t((e * (Widest_Fitted_Field + 1) + width) * (Widest_Fitted_Field + 1) + decimals)] =
                        std::string(e ? "(ES" : "(F") + std::to_string(width) + "." + std::to_string(decimals) + ")";
        return t;
    }();
    return table[std::size_t(((exponent ? 1 : 0) * (Widest_Fitted_Field + 1) + w) * (Widest_Fitted_Field + 1) + d)];
}

std::string Fitted_Real(float v, int w, int d) {
    std::string field;
    for (int decimals = d; decimals >= 0; --decimals) {
        field = runtime::Format(Real_Layout(w, decimals, false), v);
        if (field.find('*') == std::string::npos) return field;
    }
    // d.ddE+xx: one more digit where no sign takes a column.
    for (int decimals = w - 6; decimals >= 1 && w >= 8; --decimals) {
        field = runtime::Format(Real_Layout(w, decimals, true), v);
        if (field.find('*') == std::string::npos) return field;
    }
    return field;
}

// ---------------------------------------------------------------------------------------
// The core.

// Entries in ascending order of sin(theta)/lambda.
void Sort_Entries(std::vector<Merge_Entry>& entries) {
    const int n = int(entries.size());
    if (n < 2) return;
    std::vector<float> keys(entries.size());
    std::vector<int> order(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) keys[i] = entries[i].s;
    LTMD_Numerics::Sort_Index_Real(keys, n, order);
    std::vector<Merge_Entry> sorted(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) sorted[i] = entries[std::size_t(order[i] - 1)];
    entries.swap(sorted);
}

void Floor_Sigmas(std::vector<Merge_Entry>& entries) {
    for (Merge_Entry& e : entries)
        if (!(std::fabs(e.sigma) >= Smallest_Sigma)) e.sigma = Floor_Sigma;
}

float Weight(const Merge_Entry& e) { return 1.0f / (e.sigma * e.sigma); }

// Detail and group lines of the data reduction file; the ivk column only where the phase has
// propagation vectors.
struct Detail_Layout {
    bool ivk_column = false;
};

void Write_Detail_Line(const Detail_Layout& layout, int position, const Merge_Entry& e) {
    if (layout.ivk_column)
        runtime::Write(Mrg, "(I5,3I4,I3,18X,2F12.3,12X,F10.4)", position, e.h, e.k, e.l, e.ivk, e.Fobs, e.sigma, e.s);
    else
        runtime::Write(Mrg, "(I5,3I4,18X,2F12.3,12X,F10.4)", position, e.h, e.k, e.l, e.Fobs, e.sigma, e.s);
}

void Write_Group_Line(const Detail_Layout& layout, const Merge_Group& g, const Merge_Entry& r) {
    if (layout.ivk_column)
        runtime::Write(Mrg, "('   =>',3I4,I3,3I6,2F12.3)", r.h, r.k, r.l, r.ivk, g.NEqv, g.Ini, g.Fin, g.F, g.sigma_g);
    else
        runtime::Write(Mrg, "('   =>',3I4,3I6,2F12.3)", r.h, r.k, r.l, g.NEqv, g.Ini, g.Fin, g.F, g.sigma_g);
    runtime::Write_Line(Mrg, "");
}

// Mean and deviation of a group over its members (positions Ini..Fin marked Ini).
void Average_Group(const std::vector<Merge_Entry>& e, Merge_Group& g) {
    float mean = 0.0f;
    for (int k = g.Ini; k <= g.Fin; ++k) {
        const Merge_Entry& m = e[std::size_t(k - 1)];
        if (m.mark == g.Ini) mean += Weight(m) / g.W * m.Fobs;
    }
    float variance = 0.0f;
    for (int k = g.Ini; k <= g.Fin; ++k) {
        const Merge_Entry& m = e[std::size_t(k - 1)];
        if (m.mark != g.Ini) continue;
        const float d = mean - m.Fobs;
        variance += Weight(m) / g.W * d * d;
    }
    g.F = mean;
    // The deviation of the weighted mean of the members, 1/sqrt(W), or their scatter when larger;
    // entries of the span that are not members take no part.
    g.sigma_g = std::max(1.0f / std::sqrt(g.W), std::sqrt(variance));
}

// Groups the sorted entries, writing each group's detail lines and group line; returns the
// groups in order and the sum of their deviations.
template <class Equivalent>
std::vector<Merge_Group> Group_Entries(std::vector<Merge_Entry>& e, const Detail_Layout& layout,
                                       Equivalent&& equivalent, float& sum_sigma_g) {
    std::vector<Merge_Group> groups;
    groups.reserve(e.size());
    sum_sigma_g = 0.0f;
    const int n = int(e.size());
    for (Merge_Entry& m : e) m.mark = 0;
    for (int i = 1; i <= n; ++i) {
        Merge_Entry& first = e[std::size_t(i - 1)];
        if (first.mark != 0) continue;
        first.mark = i;
        Merge_Group g;
        g.Ini = g.Fin = i;
        g.NEqv = 1;
        g.W = Weight(first);
        Write_Detail_Line(layout, i, first);
        for (int j = i + 1; j <= n; ++j) {
            Merge_Entry& other = e[std::size_t(j - 1)];
            if (std::fabs(first.s - other.s) > Merge_S_Tolerance) break;
            // Entries already in a group are compared as well: the last group to take one keeps it.
            if (!equivalent(first, other)) continue;
            other.mark = i;
            ++g.NEqv;
            g.W += Weight(other);
            g.Fin = j;
            Write_Detail_Line(layout, j, other);
        }
        Average_Group(e, g);
        sum_sigma_g += g.sigma_g;
        Write_Group_Line(layout, g, first);
        groups.push_back(g);
    }
    return groups;
}

// Internal agreement of the groups of more than one member.
Merge_Statistics Equivalent_Statistics(const std::vector<Merge_Entry>& e, const std::vector<Merge_Group>& groups,
                                       float sum_sigma_g) {
    Merge_Statistics st;
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
    for (const Merge_Group& g : groups) {
        if (g.NEqv <= 1) continue;
        float wg = 0.0f;
        for (int k = g.Ini; k <= g.Fin; ++k)
            if (e[std::size_t(k - 1)].mark == g.Ini) wg += Weight(e[std::size_t(k - 1)]);
        for (int k = g.Ini; k <= g.Fin; ++k) {
            const Merge_Entry& m = e[std::size_t(k - 1)];
            if (m.mark != g.Ini) continue;
            const float d = g.F - m.Fobs;
            ++st.Neq;
            s1 += std::fabs(d);
            s2 += d * d / (m.sigma * m.sigma) / wg;
            const float ratio = m.Fobs / m.sigma;
            s3 += ratio * ratio / wg;
            s4 += m.Fobs;
        }
    }
    st.R_internal = 100.0f * s1 / std::max(1.0f, s4);
    st.R_weighted = 100.0f * std::sqrt(s2 / std::max(1.0f, s3));
    // No group: nothing to average, the line shows 0.
    st.Average_Sigma = groups.empty() ? 0.0f : sum_sigma_g / float(groups.size());
    return st;
}

void Write_Detailed_Head() {
    runtime::Write_Line(Mrg, "");
    runtime::Write_Line(Mrg, "    DETAILED TREATMENT OF REFLECTIONS");
    runtime::Write_Line(Mrg, "    =================================");
    runtime::Write_Line(Mrg, "");
}

void Write_Final_Head() {
    runtime::Write_Line(Mrg, "");
    runtime::Write_Line(Mrg, "  FINAL LIST OF UNIQUE REFLECTIONS");
    runtime::Write_Line(Mrg, "  ================================");
    runtime::Write_Line(Mrg, "");
}

void Write_Statistics(int n, int groups, const Merge_Statistics& st) {
    runtime::Write_Line(Mrg, "");
    runtime::Write(Mrg, "(A,I6)", " => Number of reflections read               : ", n);
    runtime::Write(Mrg, "(A,I6)", " => Number of valid independent   reflections: ", groups);
    runtime::Write(Mrg, "(A,I6)", " => Number of equivalent          reflections: ", st.Neq);
    runtime::Write(Mrg, "(A,F6.2)", " => R-internal for equivalent reflections (%): ", st.R_internal);
    runtime::Write(Mrg, "(A,F6.2)", " => R-weighted for equivalent reflections (%): ", st.R_weighted);
    runtime::Write(Mrg, "(A,F6.2)", " => Average sigfob  equivalent reflections   : ", st.Average_Sigma);
}

// The data reduction file, written whole on its unit and put in place when complete.
void Open_Data_Reduction_File(runtime::Whole_File& file, const std::string& name) {
    if (!file.Open(name, runtime::Form::Formatted, Mrg)) Stop_Open(name, Mrg);
    runtime::Write_Line(Mrg, " DATA REDUCTION FILE ");
    runtime::Write_Line(Mrg, "");
}

void Close_Data_Reduction_File(runtime::Whole_File& file) {
    if (!file.Commit()) Stop_Write(file.Target());
}

// ---------------------------------------------------------------------------------------
// The integrated intensities of a phase.

// Row of the phase-parameter table that scales a reflection of code `cod`: the row of its
// scale factor, as the agreement of the intensities takes it (codes 1 to 5 rows 1 to 5, 6 row
// 12, the further twin domains rows 20 on); a forbidden reflection (0) or an absent magnetic
// one (negative) takes the row of its code's absolute value.
int Scale_Row(int cod) {
    static constexpr int Rows[25] = {1,  1,  2,  3,  4,  5,  12, 20, 21, 22, 23, 24, 25,
                                     26, 27, 28, 29, 30, 31, 32, 33, 34, 36, 37, 38};
    const int c = std::abs(cod);
    return c <= 24 ? Rows[c] : 1;
}

std::vector<Merge_Entry> Load_Intensity_Entries(const Refinement_Job& job, int pattern, int phase) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const Phase_Pattern_Record& pp = p.Phase[std::size_t(phase - 1)];
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const auto& a = job.Reflection_Arrays;
    const int col = pattern - 1;
    // The slots the reader fills: from MaxREFLX downwards, bounded by the arrays as made.
    const int capacity = int(std::min<long long>(job.Refinement_Limits.MaxREFLX, a.IREFS.Rows));
    const bool columns_made = col < a.IREFS.Columns && a.REFS.Inner >= 4;
    int total = 0;
    for (int j = 1; j <= phase; ++j) total += std::max(0, p.Phase[std::size_t(j - 1)].NrefInt);
    const int first = std::max(capacity - total + 1, 1);
    const int last = std::min(first + std::max(0, pp.NrefInt) - 1, capacity);
    std::vector<Merge_Entry> entries;
    if (!columns_made || last < first) return entries;
    entries.resize(std::size_t(last - first + 1));
    for (std::size_t m = 0; m < entries.size(); ++m) {
        const int r = last - int(m);  // file order: the block's top first
        Merge_Entry& e = entries[m];
        const int v = std::abs(a.IREFS(r - 1, col));
        e.h = (v / 65536) % 256 - 128;
        e.k = (v / 256) % 256 - 128;
        e.l = v % 256 - 128;
        e.ivk = ph.Nvk != 0 ? a.IHKL(r - 1, col) : 0;
        e.Fobs = a.FOBS(r - 1, col);
        e.sigma = a.SIGM(r - 1, col);
        e.s = a.REFS(r - 1, 3, col);
        e.cod = a.ICOD(r - 1, col);
        // The code column of a cluster of a phase with propagation vectors is read as its
        // multiplicity; the stored code of a cluster is 1.
        e.file_code = std::abs(pp.iPow) > 1 && ph.Nvk != 0 ? a.MLT(r - 1, col) : e.cod;
        const float scale = pp.Profile_Value[std::size_t(Scale_Row(e.cod) - 1)];
        e.Fcalc = a.FF(r - 1, col) * scale * a.CORR(r - 1, col);
    }
    return entries;
}

// Satellite indices of a group's representative: its indices plus its propagation vector.
Real3 Satellite_Indices(const Phase_Record& ph, const Merge_Entry& r) {
    Real3 h{float(r.h), float(r.k), float(r.l)};
    if (r.ivk >= 1 && r.ivk <= std::min(ph.Nvk, Max_Operators))
        for (std::size_t c = 0; c < 3; ++c) h[c] += ph.Propagation_Vectors[std::size_t(r.ivk - 1)][c];
    return h;
}

void Write_Merged_Header(const Refinement_Job& job, const Phase_Record& ph, const Phase_Pattern_Record& pp) {
    constexpr int u = Merged_Intensity_Unit;
    runtime::Write_Line(u, Trim_Right(job.Job.Title));
    runtime::Write_Line(u, ph.Nvk == 0 ? "(3i4,2f13.4,i3,4f8.4)" : "(4i4,2f13.4,i3,4f8.4)");
    // F data are held as F2 once read: the merged means are F2.
    const int itypdata = pp.Itypdata == 1 ? 0 : pp.Itypdata;
    // Constant-wavelength clusters other than X-rays take their muR from polarp.
    const bool polarp_is_muR = pp.iPow == 2 && pp.Jtyp != 0 && pp.Jtyp != -1 && pp.Jtyp != 4;
    const float polarp = polarp_is_muR ? pp.MuR : job.Job.Polarp;
    const bool polarisations = ph.Has_UB_Matrix || pp.Iext != 0 || (polarp_is_muR && pp.MuR != 0.0f);
    if (!polarisations) {
        runtime::Write_Line(u, "!  Lambda  Itypdata  iPow ");
        runtime::Write(u, "(F8.4,2I8)", pp.Lambda, itypdata, pp.iPow);
    } else if (pp.Iext == 0) {
        runtime::Write_Line(u, "!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat ");
        runtime::Write(u, "(F8.4,2I8,2F10.5,I5)", pp.Lambda, itypdata, pp.iPow, polarp, job.Job.Polarm,
                       ph.Has_UB_Matrix ? 1 : 0);
    } else {
        runtime::Write_Line(u, "!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat  Iext ");
        runtime::Write(u, "(F8.4,2I8,2F10.5,2I5)", pp.Lambda, itypdata, pp.iPow, polarp, job.Job.Polarm,
                       ph.Has_UB_Matrix ? 1 : 0, pp.Iext);
    }
    // The X-ray line of powder clusters comes before the orientation matrix, as it is read.
    if (std::abs(pp.iPow) > 1 && pp.Jtyp == 0) {
        runtime::Write_Line(u, "!  cos2(2theta_monok)  K  muR ");
        runtime::Write(u, "(3F10.5)", pp.Cos2_Monochromator, pp.Polarisation_K, pp.MuR);
    }
    if (ph.Has_UB_Matrix)
        for (const auto& row : ph.UB_Matrix) runtime::Write(u, "(3F9.4)", row[0], row[1], row[2]);
    if (ph.Nvk != 0) {
        const int count = std::min(ph.Nvk, Max_Operators);
        runtime::Write(u, "(I5)", ph.Nvk);
        for (int j = 1; j <= count; ++j) {
            const Real3& k = ph.Propagation_Vectors[std::size_t(j - 1)];
            runtime::Write(u, "(I5,3F10.5)", j, k[0], k[1], k[2]);
        }
    }
}

std::string Merged_Data_Line(const Phase_Record& ph, const Merge_Group& g, const Merge_Entry& r) {
    if (ph.Nvk == 0)
        return runtime::Format("(3I4)", r.h, r.k, r.l) + Fitted_Real(g.F, 13, 4) + Fitted_Real(g.sigma_g, 13, 4) +
               runtime::Format("(I3)", r.file_code) + Fitted_Real(r.Fcalc, 8, 4) + Fitted_Real(r.s, 8, 4);
    const Real3 h = Satellite_Indices(ph, r);
    return runtime::Format("(4I4)", r.h, r.k, r.l, r.ivk) + Fitted_Real(g.F, 13, 4) + Fitted_Real(g.sigma_g, 13, 4) +
           runtime::Format("(I3)", r.file_code) + Fitted_Real(r.Fcalc, 8, 2) + Fitted_Real(r.s, 8, 4) +
           Fitted_Real(h[0], 8, 2) + Fitted_Real(h[1], 8, 2) + Fitted_Real(h[2], 8, 2);
}

void Write_Intensity_Final_List(const Phase_Record& ph, const std::vector<Merge_Entry>& e,
                                const std::vector<Merge_Group>& groups, float& sum_fobs, float& sum_diff,
                                bool& writes_ok) {
    Write_Final_Head();
    if (ph.Nvk == 0)
        runtime::Write_Line(Mrg, "   h   k   l     Fobs        SigmaFobs cod      Fcalc     Sin(Theta)/Lambda");
    else
        runtime::Write_Line(Mrg,
                            "   h   k   l ivk        Fobs     SigmaFobs cod    Fcalc    SinT/L     h1      h2      h3");
    sum_fobs = sum_diff = 0.0f;
    for (const Merge_Group& g : groups) {
        const Merge_Entry& r = e[std::size_t(g.Ini - 1)];
        sum_fobs += g.F;
        sum_diff += std::fabs(g.F - r.Fcalc);
        if (ph.Nvk == 0) {
            runtime::Write(Mrg, "(3I4,2F13.4,I3,2F8.4)", r.h, r.k, r.l, g.F, g.sigma_g, r.cod, r.Fcalc, r.s);
        } else {
            const Real3 h = Satellite_Indices(ph, r);
            runtime::Write(Mrg, "(3I4,I4,2F13.4,I3,2F10.4,3F8.2)", r.h, r.k, r.l, r.ivk, g.F, g.sigma_g, r.cod,
                           r.Fcalc, r.s, h[0], h[1], h[2]);
        }
        if (r.Fcalc > Least_Written_Fcalc)
            writes_ok = runtime::Write_Line(Merged_Intensity_Unit, Merged_Data_Line(ph, g, r)).ok() && writes_ok;
    }
}

// ---------------------------------------------------------------------------------------
// The Fourier-synthesis reflection file.

constexpr std::string_view Fourier_Line_Layout = "(3I4,5F14.6)";

// The unit may be the final output's connection for writing only: what it holds is flushed
// and read back through a connection of its own for reading.
std::vector<Merge_Entry> Load_Fourier_Entries(int unit, const std::string& name) {
    if (!runtime::Is_Connected(unit) || unit == runtime::Output_Unit)
        Stop(" => The Fourier reflection file is not open on unit " + std::to_string(unit));
    runtime::Io_Result r = runtime::Flush(unit);
    const int reader = runtime::Free_Unit();
    if (r.ok()) {
        r = reader < 0 ? runtime::Io_Result{runtime::Io_Result::Open_Failed, "no free unit to read " + name}
                       : runtime::Open(reader, name, {runtime::Status::Old, runtime::Access::Read});
    }
    if (!r.ok()) Stop(" => Error reading the Fourier reflection file: " + name + "  " + r.message);
    std::vector<std::string> lines;
    std::string line;
    while ((r = runtime::Read_Line(reader, line)).ok()) lines.push_back(line);
    runtime::Close(reader);
    if (!r.end_of_file()) Stop(" => Error reading the Fourier reflection file: " + name + "  " + r.message);
    std::vector<Merge_Entry> entries(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        Merge_Entry& e = entries[i];
        r = runtime::Read(lines[i], Fourier_Line_Layout, e.h, e.k, e.l, e.Fcalc, e.Phase_Angle, e.Fobs, e.sigma, e.s);
        const bool finite = std::isfinite(e.Fcalc) && std::isfinite(e.Phase_Angle) && std::isfinite(e.Fobs) &&
                            std::isfinite(e.sigma) && std::isfinite(e.s);
        if (!r.ok() || !finite)
            Stop(" => Error reading the Fourier reflection file: " + name + " at line " + std::to_string(i + 1) + ": " +
                 std::string(Trim_Right(lines[i])));
    }
    return entries;
}

// The file rewritten with the unique reflections on its own unit: rewound, written again and
// ended after the last line, where the writes leave the unit. The unit stays the connection it
// was (the final output's file written whole, which its commit puts in place).
void Rewrite_Fourier_File(int unit, const std::string& name, const std::vector<std::string>& lines) {
    bool ok = runtime::Rewind(unit).ok();
    for (const std::string& l : lines) ok = ok && runtime::Write_Line(unit, l).ok();
    if (!ok || !runtime::End_File(unit).ok()) Stop_Write(name);
}

}  // namespace

std::string Merge_Base_Name(const Refinement_Job& job, int phase, int pattern) {
    return std::string(Trim_Right(job.Job.Control_File_Code)) + "_" + std::to_string(phase) + "_" + std::to_string(pattern);
}

void Merge_And_Write_Intensity_File(const Refinement_Job& job, int pattern, int phase, float& rf) {
    rf = 0.0f;
    if (pattern < 1 || pattern > Max_Patterns || phase < 1 || phase > Max_Phases) return;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)];

    // The merged file replaces whatever unit 15 holds.
    runtime::Close(Merged_Intensity_Unit);
    const std::string base = Merge_Base_Name(job, phase, pattern);
    const std::string merged = base + "_merged.int";
    if (!runtime::Open(Merged_Intensity_Unit, merged, {runtime::Status::Replace, runtime::Access::Write}).ok())
        Stop_Open(merged, Merged_Intensity_Unit);
    Write_Merged_Header(job, ph, pp);

    std::vector<Merge_Entry> entries = Load_Intensity_Entries(job, pattern, phase);
    const int n = int(entries.size());
    Floor_Sigmas(entries);
    Sort_Entries(entries);

    runtime::Whole_File mrg;
    Open_Data_Reduction_File(mrg, base + ".mrg");
    Write_Detailed_Head();
    const Detail_Layout layout{ph.Nvk != 0};
    runtime::Write_Line(Mrg, layout.ivk_column
                                 ? "  No    h   k   l  ivk NEqv   Ini   Fin     <Fobs2>       Sigma       Sin(theta)/lambda"
                                 : "  No    h   k   l   NEqv   Ini   Fin     <Fobs2>       Sigma       Sin(theta)/lambda");
    float sum_sigma_g = 0.0f;
    const auto groups = Group_Entries(
        entries, layout,
        [](const Merge_Entry& a, const Merge_Entry& b) { return std::fabs(b.Fcalc - a.Fcalc) < Merge_Fcalc_Tolerance; },
        sum_sigma_g);
    const Merge_Statistics st = Equivalent_Statistics(entries, groups, sum_sigma_g);

    float sum_fobs = 0.0f, sum_diff = 0.0f;
    bool merged_ok = true;
    Write_Intensity_Final_List(ph, entries, groups, sum_fobs, sum_diff, merged_ok);
    rf = 100.0f * sum_diff / std::max(sum_fobs, 1.0e-4f);
    Write_Statistics(n, int(groups.size()), st);
    runtime::Write(Mrg, "(A,F6.2)", " => RF-factor (obs-calc) after averaging     : ", rf);
    Close_Data_Reduction_File(mrg);
    if (!merged_ok) Stop_Write(merged);
}

void Merge_Equivalent_Reflections(const Refinement_Job& job, int unit, int phase) {
    if (phase < 1 || phase > Max_Phases) return;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const std::string name = runtime::Connected_Name(unit).value_or(std::string());
    std::vector<Merge_Entry> entries = Load_Fourier_Entries(unit, name);
    const int n = int(entries.size());
    Floor_Sigmas(entries);
    Sort_Entries(entries);

    runtime::Whole_File mrg;
    Open_Data_Reduction_File(mrg, std::string(Trim_Right(job.Job.Control_File_Code)) + ".mrg");
    LTMD_Space_Group_Operations::Write_Space_Group_Report(ph.Phase_Space_Group, Mrg, true);
    LTMD_Unit_Cell::Write_Cell_Report(ph.Cell, Mrg);
    Write_Detailed_Head();
    runtime::Write_Line(Mrg, "  No    h   k   l  NEqv   Ini   Fin     <Fobs2>       Sigma       Sin(theta)/lambda");
    // Friedel pairs count as equivalent unless the first pattern is of X-rays.
    const bool friedel = job.Per_Pattern_Block[0].Job != 0;
    const auto& group = ph.Phase_Space_Group;
    float sum_sigma_g = 0.0f;
    const auto groups = Group_Entries(
        entries, Detail_Layout{false},
        [&](const Merge_Entry& a, const Merge_Entry& b) {
            return LTMD_REFLECTIONS_UTILITIES::HKL_EQUIVI({a.h, a.k, a.l}, {b.h, b.k, b.l}, group, friedel);
        },
        sum_sigma_g);
    const Merge_Statistics st = Equivalent_Statistics(entries, groups, sum_sigma_g);

    Write_Final_Head();
    runtime::Write_Line(Mrg, "   h   k   l       Fobs        SigmaFobs       Fcalc       Phase   Sin(Theta)/Lambda");
    std::vector<std::string> rewritten;
    rewritten.reserve(groups.size());
    for (const Merge_Group& g : groups) {
        const Merge_Entry& r = entries[std::size_t(g.Ini - 1)];
        runtime::Write(Mrg, "(3I4,5F14.8)", r.h, r.k, r.l, g.F, g.sigma_g, r.Fcalc, r.Phase_Angle, r.s);
        rewritten.push_back(runtime::Format("(3I4)", r.h, r.k, r.l) + Fitted_Real(g.F, 14, 8) +
                            Fitted_Real(r.Fcalc, 14, 8) + Fitted_Real(r.Phase_Angle, 12, 4));
    }
    Write_Statistics(n, int(groups.size()), st);
    Close_Data_Reduction_File(mrg);
    Rewrite_Fourier_File(unit, name, rewritten);
}

}  // namespace Refinement_Setup
