// The phase reflection file, the magnetic structure-factor file and the Fourier-coefficient
// listing of magnetic phases.
#include "refinement/output/magnetic_files.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_files.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/output/final_intensities.hpp"

namespace Refinement_Output {

namespace {

using namespace Refinement_Model;

// Writes a phase's reflection list with merged F2 values and an RF2 agreement factor, on request a
// second file of magnetic structure factors with their parts perpendicular to the scattering
// vector, and, through a separate entry point, the moments' Fourier coefficients to the listing.
// Both file writers walk the first nref rows of the shared reflection arrays, decode the phase
// from each reflection code and skip the rows of other phases. The pattern selects the column of
// those arrays, except in Mhv, which is indexed by component and reflection alone. FF, BSFA and
// Mhv are only read here, so they must be filled before the call.
constexpr int Reflection_Output_Option = 10;
constexpr int Reflection_Output_Unit = 16;
// Tolerance in the units of the reflection positions. The sort compares with the first reflection
// of a run, the merge with the preceding neighbour.
constexpr float Same_Position = 0.001f;

// The reflections held for pattern t, bounded by the lists' rows.
int Held_Reflections(const Refinement_Job& job, int t) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(t - 1)];
    // Summed in 64 bits so that large counts cannot overflow before the limit by rows is applied.
    long long n = 0;
    for (int p = 1; p <= std::clamp(job.Job.Nph, 0, Max_Phases); ++p)
        n += std::max(pat.Phase[std::size_t(p - 1)].Reflection_Count, 0);
    const auto& ra = job.Reflection_Arrays;
    // The smallest row count among the arrays that the writers index, so a row below the result is
    // valid in each of them. Counts of 120 and 80 with 150 rows give 150, and an array without
    // rows gives 0. Mhv is not part of this limit and is checked where it is read.
    const std::int64_t rows = std::min({ra.IREFS.Rows, ra.REFS.Rows, ra.FF.Rows, ra.BSFA.Rows, ra.MLT.Rows, ra.IHKL.Rows});
    return int(std::clamp<long long>(n, 0, rows));
}

// Real indices of a reflection: h, k, l plus its propagation vector n (n > 0).
std::array<float, 3> Reflection_Q(const Phase_Record& ph, const Reflection_Code& c, int n) {
    std::array<float, 3> q{float(c.h), float(c.k), float(c.l)};
    // A vector number of 0 or beyond the stored vectors leaves the integer indices as they are.
    // Reflection (1 0 2) with the vector (0.5 0 0) becomes (1.5 0 2).
    if (n > 0 && n <= std::min(ph.Nvk, Max_Operators))
        for (std::size_t i = 0; i < 3; ++i) q[i] += ph.Propagation_Vectors[std::size_t(n - 1)][i];
    return q;
}

// Part of a moment (components along the unit axes) perpendicular to the scattering vector q
// of a reflection of spacing d, in the same components.
std::array<float, 3> Perpendicular(const Phase_Record& ph, const std::array<float, 3>& q, float d,
                                   const std::array<float, 3>& moment) {
    // Computes m - e(e.m) with e the unit vector along q. For a cubic cell of edge 4, q = (0 0 2),
    // d = 2 and moment (1 0 3): e = (0 0 4), m = (0.25 0 0.75), ep = (0 0 0.25), em = 3, and the
    // result is (1 0 0), the component along q being gone.
    const auto& len = ph.Cell.Lengths;
    const auto& gr = ph.Cell.GR;
    std::array<float, 3> e{}, m{}, ep{}, out{};
    for (std::size_t i = 0; i < 3; ++i) {
        // Since |q| = 1/d, multiplying by d gives a vector of length one, still in reciprocal-cell
        // components.
        e[i] = d * q[i];
        // Dividing by the edge turns components along unit axes into components along the cell
        // vectors. An edge of zero gives a zero component instead of a division by zero.
        m[i] = len[i] > 0.0f ? moment[i] / len[i] : 0.0f;
    }
    // The metric tensor GR takes e from reciprocal to direct components, so that it can be
    // subtracted from m.
    for (std::size_t i = 0; i < 3; ++i) ep[i] = gr[i][0] * e[0] + gr[i][1] * e[1] + gr[i][2] * e[2];
    // A reciprocal vector and a direct one multiply component by component, so no metric is needed
    // even in an oblique cell.
    const float em = e[0] * m[0] + e[1] * m[1] + e[2] * m[2];
    for (std::size_t i = 0; i < 3; ++i) out[i] = (m[i] - ep[i] * em) * len[i];
    return out;
}

void Write_Mstf_File(const Refinement_Job& job, int pattern, int phase, int nref) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const auto& ra = job.Reflection_Arrays;
    const std::int64_t col = pattern - 1;
    int unit = 0;
    LTMD_Text_Utilities::Find_Free_Unit(unit);
    const std::string phase_number = runtime::Format("(I2)", phase);
    // The I2 format pads phase 2 to " 2"; removing the blanks gives "job_ph2.mstf". Blanks inside
    // the job code disappear as well.
    const std::string name = LTMD_Text_Utilities::Remove_Blanks(
        std::string(LTMD_Text_Utilities::Trim_Blanks(job.Job.Control_File_Code)) + "_ph" + phase_number + ".mstf");
    if (!runtime::Open(unit, name, {runtime::Status::Replace, runtime::Access::Write}).ok()) {
        Show_Stop_Warning(" => Error opening file: " + name, 1);
        return;
    }
    runtime::Write_Line(unit, "   Magnetic structure factor and Magnetic Interaction vector from Refinora  ");
    runtime::Write_Line(unit, "   They are calculated per a volume corresponding to the conventional crystallographic cell");
    runtime::Write_Line(unit, "");
    runtime::Write_Line(unit,
                        "                                                  Real-Magnetic Structure Factor      Imag-"
                        "Magnetic Structure Factor       Real-Magnetic Interaction Vector    Imag-Magnetic "
                        "Interaction Vector");
    runtime::Write_Line(unit,
                        "   h   k   l   n      Qx       Qy       Qz        MRx         MRy         MRz         MIx"
                        "         MIy         MIz           MpRx        MpRy        MpRz        MpIx        MpIy"
                        "        MpIz        d-spacing");
    const bool vectors = ph.Nvk > 0;
    // Three rows are needed, one for each moment component. With fewer, no reflection counts as
    // formed and the file holds its headings only.
    const bool mhv = ra.Mhv.Rows >= 3;
    for (int u = 1; u <= nref; ++u) {
        const std::int64_t row = u - 1;
        const Reflection_Code c = Decode_Reflection_Code(ra.IREFS(row, col));
        if (c.Phase != phase) continue;
        // IHKL is read as a vector number only if the phase has propagation vectors; otherwise n
        // is 0 and q stays integral.
        const int n = vectors ? ra.IHKL(row, col) : 0;
        const std::array<float, 3> q = Reflection_Q(ph, c, n);
        std::array<float, 3> mr{}, mi{};
        bool formed = false;
        // Reflections run along the columns of Mhv, whose number the caller's nref does not take
        // into account, hence the separate bound.
        if (mhv && row < ra.Mhv.Columns)
            for (int i = 0; i < 3; ++i) {
                mr[std::size_t(i)] = ra.Mhv(i, row).real();
                mi[std::size_t(i)] = ra.Mhv(i, row).imag();
                // One component different from exactly zero is enough. A reflection whose three
                // stored components are all zero is therefore left out too, whatever the reason
                // for the zeros.
                formed = formed || ra.Mhv(i, row) != std::complex<float>();
            }
        // A reflection whose structure factor the cycles never formed (one beyond the last
        // point of the pattern, that no point reaches) has no values to give: it is left out,
        // as the phase's reflection file leaves it out, rather than listed with F = 0.
        if (!formed) continue;
        // The middle index 3 of REFS selects the d-spacing; index 1, used for the reflection file,
        // selects the position.
        const float d = ra.REFS(row, 3, col);
        // The projection is linear with real coefficients, so the real and imaginary parts can be
        // projected one after the other.
        const std::array<float, 3> pr = Perpendicular(ph, q, d, mr), pi = Perpendicular(ph, q, d, mi);
        // The arrays expand to three values each, 20 values in all, and their order has to follow
        // the column heading above.
        runtime::Write(unit, "(4I4,2X,3F9.4,6F12.5,2X,6F12.5,2X,F12.5)", c.h, c.k, c.l, n, q, mr, mi, pr, pi, d);
    }
    runtime::Close(unit);
}

// One merged entry of the reflection file.
struct Entry {
    // Supplies the indices, position and d-spacing printed for the whole merged run.
    int u = 0;           // the last reflection of the run (1-based)
    float f2_calc = 0.0f, f2_obs = 0.0f;
    // Number of merged reflections times the multiplicity of the last one: three reflections of
    // multiplicity 4 give 12.
    int mult = 0;
};

// Tests the position after adding the first pattern value as an offset. The limits themselves
// count as excluded, both at the ends of the pattern and at the borders of an excluded region.
// With Thmin = 10 and an offset of 0.05, a reflection at 9.98 is tested as 10.03 and stays in.
bool Excluded_From_RF2(const Pattern_Record& pat, float position) {
    const float x = pat.Pattern_Value[0] + position;
    if (x >= pat.Thmax || x <= pat.Thmin) return true;
    for (int i = 0; i < std::clamp(pat.Nex, 0, Max_Excluded_Regions); ++i)
        if (x >= pat.LowT[std::size_t(i)] && x <= pat.HighT[std::size_t(i)]) return true;
    return false;
}

void Write_Reflection_File(Refinement_Job& job, int pattern, int phase, int nref) {
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(pattern - 1)];
    const auto& ra = job.Reflection_Arrays;
    const std::int64_t col = pattern - 1;
    // Both lambdas take the 1-based reflection number and convert it to a row themselves.
    const auto position = [&](int u) { return ra.REFS(u - 1, 1, col); };
    const auto ff = [&](int u) { return ra.FF(u - 1, col); };

    // The opening is done by the job-file service, and failure comes back through Job_Error. The
    // writes below go to the fixed unit 16, so the option and the unit constant have to stay a
    // matching pair.
    Open_Job_Files(job, Reflection_Output_Option, pattern, phase);
    if (job.Job_Error) {
        Show_Stop_Warning(job.Job_Error_Message, 1);
        return;
    }
    const int unit = Reflection_Output_Unit;
    runtime::Write(unit, "(A,I3,1X,A30)", "! Phase No: ", phase, runtime::Fixed(std::string_view(ph.Phase_Name), 164));

    // The phase's significant reflections in list order; each run of reflections at the
    // position of its first one sorted by F2, largest first.
    std::vector<int> list;
    list.reserve(std::size_t(nref));
    // The lower limit on F2 also drops a NaN, for which the comparison is false, and keeps the sum
    // fa + fb in the merge above zero.
    for (int u = 1; u <= nref; ++u)
        if (Decode_Reflection_Code(ra.IREFS(u - 1, col)).Phase == phase && ff(u) >= 0.001f) list.push_back(u);
    // A run is measured from its first member, so it cannot creep along a chain of close
    // neighbours: of 20.0000, 20.0008 and 20.0015, the third starts a new run.
    for (std::size_t first = 0; first < list.size();) {
        std::size_t last = first + 1;
        while (last < list.size() && std::fabs(position(list[last]) - position(list[first])) <= Same_Position) ++last;
        // Sorting by F2 puts nearly equal values next to each other, which the merge below relies
        // on because it compares neighbours only. Only the reflection numbers are exchanged; the
        // arrays stay untouched.
        for (std::size_t i = first; i + 1 < last; ++i)
            for (std::size_t j = i + 1; j < last; ++j)
                if (ff(list[j]) > ff(list[i])) std::swap(list[i], list[j]);
        first = last;
    }

    // Merging of reflections at one position with F2 equal to 0.1 per cent.
    std::vector<Entry> entries;
    entries.reserve(list.size());
    // Each pass builds one entry from list[i] to list[j] and resumes after j, so every listed
    // reflection enters exactly one entry.
    for (std::size_t i = 0; i < list.size();) {
        Entry e;
        int count = 0;
        std::size_t j = i;
        while (true) {
            const int u = list[j];
            e.f2_calc += ff(u);
            e.f2_obs += ra.BSFA(u - 1, col);
            ++count;
            if (j + 1 >= list.size()) break;
            const int w = list[j + 1];
            // The difference is taken in per cent of the mean of both values. F2 of 1000 and
            // 1000.5 gives 0.05 and merges; 1000 and 1002 gives 0.2 and starts a new entry.
            const float fa = ff(u), fb = ff(w);
            if (!(position(w) - position(u) < Same_Position && 200.0f * std::fabs(fa - fb) / (fa + fb) < 0.1f)) break;
            ++j;
        }
        e.u = list[j];
        e.mult = count * ra.MLT(e.u - 1, col);
        entries.push_back(e);
        i = j + 1;
    }

    double numerator = 0.0, denominator = 0.0;
    for (const Entry& e : entries) {
        // An excluded entry is left out of both sums but is still listed below, with a remark.
        if (Excluded_From_RF2(pat, position(e.u))) continue;
        numerator += std::fabs(double(e.f2_obs) - double(e.f2_calc));
        denominator += e.f2_obs;
    }
    // With no observed intensity to divide by, the divisor becomes 1; an empty list thus gives RF2
    // = 0. Otherwise, observed 110 and 90 against calculated 100 and 95 give 100 * 15 / 200 = 7.5.
    if (denominator < 1.0e-20) denominator = 1.0;
    const float rf2 = float(100.0 * numerator / denominator);
    // The count is that of merged entries, those excluded from RF2 included, and so equals the
    // number of lines that follow.
    runtime::Write(unit, "(2I8,F8.2,A,F6.2)", int(entries.size()), pat.Numor, pat.Sample_Temperature,
                   " RF2 = Sum{|F2obs-F2cal|}/Sum{F2obs} = ", rf2);
    const int nvk = std::clamp(ph.Nvk, 0, Max_Operators);
    const bool vectors = nvk > 0;
    if (vectors) {
        runtime::Write(unit, "(A,I3,/,A)", " Number of propagation vectors:", nvk, "          Kx        Ky        Kz ");
        for (int i = 1; i <= nvk; ++i) runtime::Write(unit, "(I3,2X,3F10.5)", i, ph.Propagation_Vectors[std::size_t(i - 1)]);
        runtime::Write_Line(unit,
                            "   h   k   l   n  Mult      F2(obs)       F2(calc)      Qx     Qy      Qz     d-spacing");
    } else {
        runtime::Write_Line(unit, "   h   k   k  Mult       F2(obs)      F2(calc)     d-spacing");
    }
    const std::string blank(17, ' ');
    for (const Entry& e : entries) {
        const std::int64_t row = e.u - 1;
        const Reflection_Code c = Decode_Reflection_Code(ra.IREFS(row, col));
        const float d = ra.REFS(row, 3, col);
        const std::string comment = Excluded_From_RF2(pat, position(e.u)) ? "Excluded from RF2" : blank;
        if (vectors) {
            const int n = ra.IHKL(row, col);
            runtime::Write(unit, "(4I4,I5,2F14.3,2X,3F8.4,F12.5,3X,A)", c.h, c.k, c.l, n, e.mult, e.f2_obs, e.f2_calc,
                           Reflection_Q(ph, c, n), d, comment);
        } else {
            runtime::Write(unit, "(3I4,I5,2F14.3,F12.5,3X,A)", c.h, c.k, c.l, e.mult, e.f2_obs, e.f2_calc, d, comment);
        }
    }
    runtime::Close(unit);
}

}  // namespace

void Write_Magnetic_Structure_Factor_File(Refinement_Job& job, int pattern, int phase) {
    // Both numbers are 1-based and used as array indices, so anything out of range returns before
    // a file is touched.
    if (pattern < 1 || pattern > Max_Patterns || phase < 1 || phase > Max_Phases) return;
    const int nref = Held_Reflections(job, pattern);
    // This file is opened and closed within the call, before the reflection file is begun.
    if (job.Phase[std::size_t(phase - 1)].Save_Mag_Strf && pattern == 1) Write_Mstf_File(job, pattern, phase, nref);
    Write_Reflection_File(job, pattern, phase, nref);
}

void List_Magnetic_Fourier_Coefficients(Refinement_Job& job, int pattern, int phase, int offset) {
    if (pattern < 1 || pattern > Max_Patterns || phase < 1 || phase > Max_Phases) return;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(pattern - 1)].Phase[std::size_t(phase - 1)];
    runtime::Write_Line(Listing_Unit, "");
    runtime::Write_Line(Listing_Unit, " => Crystallographic components of Fourier Coefficients of Magnetic Moments");
    runtime::Write_Line(Listing_Unit, "");
    runtime::Write_Line(Listing_Unit, "    Atom        Rx        Ry        Rz        Ix        Iy        Iz    Phase(mod 2pi)");
    runtime::Write_Line(Listing_Unit, "");
    const auto& o = ph.Cell.Orth_Cr_cel;
    // The edge lengths are those held for this pattern, while the matrix belongs to the phase.
    const std::array<float, 3> len{pp.Direct_Cell[0], pp.Direct_Cell[1], pp.Direct_Cell[2]};
    // Components along the unit axes: a_i (O u)_i, the frame of the structure-factor routines.
    const auto axes = [&](float m, float phi, float theta) {
        const float st = LTMD_Numerics::Sine_Deg_Single(theta), ct = LTMD_Numerics::Cosine_Deg_Single(theta);
        const float sp = LTMD_Numerics::Sine_Deg_Single(phi), cp = LTMD_Numerics::Cosine_Deg_Single(phi);
        // Spherical angles in degrees, theta from the Cartesian z axis and phi around it: modulus
        // 2 with phi = theta = 90 gives (0, 2, 0).
        const std::array<float, 3> u{m * st * cp, m * st * sp, m * ct};
        std::array<float, 3> r{};
        // The matrix turns the Cartesian vector into fractional components, and the edge length
        // scales these to the unit axes. In a rectangular cell with 1/b on the diagonal, the 2
        // above comes back as b * 2 / b = 2.
        for (std::size_t i = 0; i < 3; ++i) r[i] = len[i] * (o[i][0] * u[0] + o[i][1] * u[1] + o[i][2] * u[2]);
        return r;
    };
    const int first = std::clamp(offset, 0, Max_Atoms);
    // The lower bound first makes the loop empty when the atom count is zero or negative, and the
    // upper one keeps it inside the atom table.
    const int last = std::clamp(offset + ph.Nat, first, Max_Atoms);
    for (int n = first; n < last; ++n) {
        const Atom_Record& a = job.Atom[std::size_t(n)];
        const auto& v = a.Param;
        // Parameters 5 to 7 hold modulus, phi and theta of R, 8 to 10 the same for I, and 11 the
        // phase; phi comes before theta.
        runtime::Write(Listing_Unit, "(T6,A,7F10.4)", runtime::Fixed(std::string_view(a.Atom), 6), axes(v[5], v[6], v[7]),
                       axes(v[8], v[9], v[10]), v[11]);
    }
}

}  // namespace Refinement_Output
