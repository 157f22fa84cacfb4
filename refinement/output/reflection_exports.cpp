// Reflection export files: headings per phase, one line per reflection in the layout that Fou
// and Hkl select, the intensity list of a profile-matching phase and the saved-results file.
#include "refinement/output/reflection_exports.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/model/refinement_job.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/output/final_output.hpp"
#include "refinement/output/point_files.hpp"
#include "refinement/setup/grouped_intensities.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

namespace {

constexpr float Radians_To_Degrees = 57.29578f;
constexpr float Two_Pi = 6.2831853f;

// Patterns and phases count from 1 throughout. Begin, Write and End test this first, so the
// helpers they call can index with t - 1 and phase - 1 without a check of their own.
bool valid(int t, int phase) { return t >= 1 && t <= Max_Patterns && phase >= 1 && phase <= Max_Phases; }

Pattern_Record& pattern_record(Refinement_Job& job, int t) { return job.Per_Pattern_Block[std::size_t(t - 1)]; }

bool calculated_only(const Pattern_Record& p) { return std::abs(p.Job) > 1 && p.Job != 4; }

bool connected(int unit) { return runtime::Is_Connected(unit); }

Phase_List_Export_State& phase_list(Refinement_Job& job) {
    return job.Phase_List_Export;
}

Saved_Results_File_State& sav_state(Refinement_Job& job) {
    return job.Saved_Results_File;
}

// Vectors are numbered from 1 in the file. The loop stops at Max_Operators even when Nvk is
// larger, and a zero or negative Nvk writes no line.
void write_propagation_vectors(int unit, const Phase_Record& ph, const char* format) {
    for (int k = 1; k <= std::min(ph.Nvk, Max_Operators); ++k) {
        const Real3& v = ph.Propagation_Vectors[std::size_t(k - 1)];
        runtime::Write(unit, format, k, v[0], v[1], v[2]);
    }
}

void fou_heading(Refinement_Job& job, int t, int phase) {
    const Pattern_Record& p = pattern_record(job, t);
    // Fou 7 shares the line layout of Fou 2 in fou_line but gets no heading, so its file holds
    // reflection lines alone.
    if (p.Fou == 0 || p.Fou == 7 || !connected(Fourier_File_Unit)) return;
    runtime::Write(Fourier_File_Unit, "(A,I3,1X,A30)", " Phase no.: ", phase,
                   runtime::Fixed(std::string_view(job.Phase[std::size_t(phase - 1)].Phase_Name), 164));
}

// The heading and hkl_line switch on the same Hkl value and the same Nvk test, so a layout changed
// in one must be changed in the other. A value without a case still gets the phase line and the
// cell line.
void hkl_heading(Refinement_Job& job, int t, int phase) {
    const Pattern_Record& p = pattern_record(job, t);
    const int hkl = p.Hkl;
    if (hkl == 0 || hkl == 10 || !connected(Reflection_File_Unit)) return;
    const int u = Reflection_File_Unit;
    // This layout has a single title line and returns before the phase and cell lines that the
    // other layouts share.
    if (hkl == -2) {
        runtime::Write(u, "(A)", ">  h   k   l          Fwhm         F2 ");
        return;
    }
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Phase_Pattern_Record& pp = p.Phase[std::size_t(phase - 1)];
    // The count is that of the whole phase, while most branches of hkl_line skip reflections whose
    // Code is not 1. That is why the line warns of a lower effective number.
    runtime::Write(u, "(A,I3,1X,A15,1X,I6,A,I8,F8.2,A)", ">Phase no.: ", phase, runtime::Fixed(std::string_view(ph.Phase_Name), 164),
                   pp.Reflection_Count, " reflections, N&T: ", p.Numor, p.Sample_Temperature,
                   "    (The # of eff. reflections may be lower)");
    runtime::Write(u, "(A,6F12.5)",
                   "!  SPGR: " + std::string(LTMD_Text_Utilities::Trim_Blanks(ph.Space_Group_Symbol)) + ";  CELL: ",
                   pp.Direct_Cell);
    switch (hkl) {
    case 1:
        runtime::Write(u, "(A)", calculated_only(p)
                                     ? "   h   k   l Mult    Intensity    S.Factor      2T         D(A)    Q(A-1 )"
                                     : " Code h   k   l  Mult     D(A)      2T         HW       Iobs    Icalc   io-ic");
        break;
    case 2: runtime::Write(u, "(A)", "   h   k   l    Mult  sinT/lamb    2T       Fwhm         F2      sf2"); break;
    case 3:
    case -3:
        runtime::Write(u, "(A)", "   h   k   l    Mult    Freal       Fimag        2T            Intensity  Code");
        break;
    // With propagation vectors each reflection carries Ivk as a fourth integer. The heading
    // therefore gives another format text and, after the wavelength, the number of vectors and the
    // vectors themselves.
    case 4:
        if (ph.Nvk != 0) {
            runtime::Write(u, "(A)", "(4i4,2f12.4,i4,3f8.0)");
            runtime::Write(u, "(F8.4,A)", p.Lambda1, "   0   0");
            runtime::Write(u, "(I4)", ph.Nvk);
            write_propagation_vectors(u, ph, "(I3,3F10.5)");
        } else {
            runtime::Write(u, "(A)", "(3i4,2f12.4,i4,3f8.4)");
            runtime::Write(u, "(F8.4,A)", p.Lambda1, "   0   0");
        }
        break;
    // As in case 4, Nvk decides whether an ivk column exists. ATZ is given only on the title line
    // of a phase without propagation vectors.
    case 5:
        if (ph.Nvk != 0) {
            runtime::Write(u, "(A)",
                           "   h   k   l ivk Mult     S.Factor        2T             D(A)        Q(A-1)         F^2");
            runtime::Write(u, "(A,I3)", " Number of propagation vectors:", ph.Nvk);
            write_propagation_vectors(u, ph, "(I3,2X,3F10.5)");
        } else {
            runtime::Write(u, "(A,F15.4)",
                           "   h   k   l  Mult     S.Factor        2T             D(A)        Q(A-1)         F^2    ATZ:",
                           ph.ATZ);
        }
        break;
    default: break;
    }
}

// The phase label comes before the pattern suffix, so each pair of phase and pattern can have its
// own list. With Reflection_Input_Fallback set, the prefix is hkl_out instead of the job code,
// which leaves the name built from the code alone.
std::string phase_list_name(const Refinement_Job& job, int t, int phase) {
    const std::string tail = Phase_File_Label(phase) + Pattern_File_Suffix(job, t) + ".hkl";
    return job.Job_File_State.Reflection_Input_Fallback ? "hkl_out" + tail : Job_Code(job) + tail;
}

// The job has one list state, so one list is open at a time. Pattern and Phase record whose list
// it is, and phase_list_line and End_Reflection_Exports ignore calls for another pair.
void open_phase_list(Refinement_Job& job, int t, int phase) {
    Phase_List_Export_State& s = phase_list(job);
    // A list still open from an earlier phase is committed before its state is reused for the new
    // file.
    if (s.Open) Commit_Whole_Job_File(s.File);
    // Cleared before the new file is tried: if the opening fails, the state stays closed and the
    // later line and end calls skip this phase's list.
    s.Open = false;
    if (!Open_Whole_Job_File(job, s.File, phase_list_name(job, t, phase), Phase_Intensity_Unit)) return;
    s.Open = true;
    s.Pattern = t;
    s.Phase = phase;
    const Pattern_Record& p = pattern_record(job, t);
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const Phase_Pattern_Record& pp = p.Phase[std::size_t(phase - 1)];
    const int u = s.File.Unit();
    s.File.Check(runtime::Write(u, "(2(A,I3),1X,A20,A,F9.6,A,6F10.4)", " Pattern#", t, " Phase No: ", phase,
                                runtime::Fixed(std::string_view(ph.Phase_Name), 164), " Lambda: ", p.Lambda1, " CELL: ", pp.Direct_Cell));
    s.File.Check(runtime::Write(u, "(2I8,F8.2,3A)", pp.Reflection_Count, p.Numor, p.Sample_Temperature, "  SPGr: ",
                                std::string(LTMD_Text_Utilities::Trim_Blanks(ph.Space_Group_Symbol)),
                                "  <-- The number of effective reflections may be lower"));
    if (ph.Nvk != 0) {
        s.File.Check(runtime::Write(u, "(A,I3)", " Number of propagation vectors:", ph.Nvk));
        for (int k = 1; k <= std::min(ph.Nvk, Max_Operators); ++k) {
            const Real3& v = ph.Propagation_Vectors[std::size_t(k - 1)];
            s.File.Check(runtime::Write(u, "(I3,2X,3F10.5)", k, v[0], v[1], v[2]));
        }
    }
    // Room for every reflection of the phase, so that the walk adds entries without allocating.
    const std::size_t room = std::size_t(std::max(pp.Reflection_Count, 0));
    // The three vectors run in parallel: entry i of each belongs to the same reflection. Clearing
    // them keeps entries of the previous list out of this phase's grouped intensities.
    for (std::vector<float>* v : {&s.Number, &s.Value, &s.Sigma}) {
        v->clear();
        v->reserve(room);
    }
}

// Codes 1 and 2 write the amplitudes held in the reflection record, while -1 and -2 write those
// derived by Reflection_Export_Values. For 3 and 4 the sign makes no difference, and a code
// without a case writes nothing.
void fou_line(int fou, const Final_Reflection& r, const Export_Values& e) {
    const int u = Fourier_File_Unit;
    const float phi = r.Phase_Angle;
    switch (fou) {
    case 1: runtime::Write(u, "(3I5,4F10.4)", r.h, r.k, r.l, r.Fc, phi, r.Fo, r.Sigma_Fo); break;
    case -1: runtime::Write(u, "(3I5,4F10.4)", r.h, r.k, r.l, e.Fc_Modulus, phi, e.Fobs, e.Sigma_F); break;
    case 2:
    case 7: runtime::Write(u, "(3I4,2F8.2)", r.h, r.k, r.l, r.Fo, r.Sigma_Fo); break;
    case -2: runtime::Write(u, "(3I4,2F8.2)", r.h, r.k, r.l, e.Fobs, e.Sigma_F); break;
    case 3:
    case -3: runtime::Write(u, "(3I4,3F12.4,F8.5)", r.h, r.k, r.l, r.A, r.B, e.Fobs, e.Sin_Theta_Lambda); break;
    // Only this layout turns the phase angle into degrees: 1.0 is written as 57.2958. Layouts 1
    // and -1 write it as stored, in radians.
    case 4:
    case -4: runtime::Write(u, "(3I4,3F12.4)", r.h, r.k, r.l, e.Fobs, e.Fc_Modulus, phi * Radians_To_Degrees); break;
    // Fobs is split along the phase angle, so an Fobs of 10 at 1.5708 radians gives about 0 and
    // 10. Layout -6 writes A and B of the record instead.
    case 6:
        runtime::Write(u, "(3I4,3F12.4)", r.h, r.k, r.l, e.Fobs * std::cos(phi), e.Fobs * std::sin(phi), e.Sigma_F);
        break;
    case -6: runtime::Write(u, "(3I4,3F12.4)", r.h, r.k, r.l, r.A, r.B, e.Sigma_F); break;
    default: break;
    }
}

// Layout 1 with Job between -1 and 1 writes reflections of every Code. All other branches write
// only those with Code 1.
void hkl_line(Refinement_Job& job, int t, int phase, const Final_Reflection& r, const Export_Values& e) {
    const Pattern_Record& p = pattern_record(job, t);
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    const int u = Reflection_File_Unit;
    // Uni 1 changes only the decimals of the half width, F10.3 for F10.6, and the column width
    // stays the same. F10.6 leaves three digits before the point, so a width of 1000 or more would
    // not fit.
    const bool tof = p.Uni == 1;
    // F2 can be negative, and the square root of a negative number is not a number, so the root is
    // taken of its magnitude.
    const float sf = std::sqrt(std::abs(r.F2));
    const bool code1 = r.Code == 1;
    switch (p.Hkl) {
    case 1:
        if (std::abs(p.Job) < 2) {
            // With propagation vectors the line starts with Ivk and the real indices Hr, and has
            // no difference column. Otherwise it starts with Code and the integer indices and ends
            // with Iobs - Icalc.
            if (ph.Nvk != 0)
                runtime::Write(u, tof ? "(I3,3F8.4,I8,F9.5,2F10.3,2F9.2)" : "(I3,3F8.4,I8,F9.5,F10.3,F10.6,2F9.2)",
                               r.Ivk, r.Hr, r.Mult, r.D, r.Position, r.Hw, r.Iobs, r.Icalc);
            else
                runtime::Write(u, tof ? "(I3,3I4,I6,F10.6,2F10.3,3F9.1)" : "(I3,3I4,I6,F10.6,F10.3,F10.6,3F9.1)", r.Code,
                               r.h, r.k, r.l, r.Mult, r.D, r.Position, r.Hw, r.Iobs, r.Icalc, r.Iobs - r.Icalc);
        } else if (code1) {
            runtime::Write(u, "(3I4,I5,F13.2,F12.4,F12.4,2F10.6)", r.h, r.k, r.l, r.Mult, r.Icalc, sf, r.Position, r.D,
                           e.Q);
        }
        break;
    case 2:
        if (code1)
            runtime::Write(u, "(3I4,I8,F10.5,F10.4,F10.5,F10.3,F10.4)", r.h, r.k, r.l, r.Mult, e.Sin_Theta_Lambda,
                           r.Position, r.Hw, r.F2, e.F2obs_Sigma);
        break;
    case -2:
        if (code1) runtime::Write(u, "(3I4,F15.6,F15.4)", r.h, r.k, r.l, r.Hw, r.F2);
        break;
    case 3:
    case -3:
        if (code1) {
            const auto& icod = job.Reflection_Arrays.ICOD;
            // Reflection number and pattern count from 1, the array from 0: reflection 5 of
            // pattern 2 is row 4, column 1. A number below 1 or a place outside the array gives
            // code 0 rather than a read out of bounds.
            const std::int64_t row = r.u - 1, c = t - 1;
            const int cod = r.u >= 1 && row < icod.Rows && c < icod.Columns ? icod(row, c) : 0;
            runtime::Write(u, "(3I4,I8,3F12.4,F16.4,I5)", r.h, r.k, r.l, r.Mult, r.A, r.B, r.Position, r.Icalc, cod);
        }
        break;
    case 4:
        if (!code1) break;
        if (ph.Nvk != 0)
            runtime::Write(u, "(4I4,2F14.4,A)", r.h, r.k, r.l, r.Ivk, r.F2, e.F2obs_Sigma, "   1");
        else
            runtime::Write(u, "(3I4,2F14.4,A)", r.h, r.k, r.l, r.F2, e.F2obs_Sigma, "   1");
        break;
    case 5:
        if (!code1) break;
        if (ph.Nvk != 0)
            runtime::Write(u, "(4I4,I5,F14.5,F14.4,2F14.5,F14.5)", r.h, r.k, r.l, r.Ivk, r.Mult, sf, r.Position, r.D,
                           e.Q, r.F2);
        else
            runtime::Write(u, "(3I4,I5,F14.5,F14.4,2F14.6,F14.5)", r.h, r.k, r.l, r.Mult, sf, r.Position, r.D, e.Q,
                           r.F2);
        break;
    default: break;
    }
}

// The line of the per-phase intensity list and the entry kept for the grouped intensities.
void phase_list_line(Refinement_Job& job, int t, int phase, const Final_Reflection& r, const Export_Values& e) {
    Phase_List_Export_State& s = phase_list(job);
    // Lines are taken only while the list of this very pattern and phase is open, and only for
    // reflections with Code 1. The entries for the grouped intensities pass the same gate.
    if (!s.Open || s.Pattern != t || s.Phase != phase || r.Code != 1) return;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    // A zero Rho counts as 1, as in Reflection_Export_Values, so the divisions below have a
    // divisor other than zero.
    const float rho = r.Rho != 0.0f ? r.Rho : 1.0f;
    const float f = std::abs(r.Scale * r.Lp * r.F2 * r.Corr);
    float value, sigma;
    // The positive form lists the scaled intensity with Sigma, the other form the structure factor
    // with Sigma_Fo. With Scale 2, Lp 3, F2 100, Corr 1 and Rho 1 the first gives 600, the second
    // 10.
    if (Positive_Form_Of(ph.Jbt, Phase_Kind::Profile_Matching)) {
        value = std::max(1.0e-6f, f / rho);
        sigma = r.Sigma;
    } else {
        value = std::sqrt(std::abs(r.F2 / rho));
        sigma = r.Sigma_Fo;
    }
    // F15.3 would print anything under 0.0005 as 0.000. These floors keep both printed columns
    // above zero and do not touch the entries stored further down.
    const float shown = std::max(value, 0.001f), shown_sigma = std::max(sigma, 0.002f);
    if (ph.Nvk != 0)
        s.File.Check(runtime::Write(s.File.Unit(), "(4I4,I5,2F15.3,2(1X,F12.4))", r.h, r.k, r.l, r.Ivk, r.Mult, shown,
                                    shown_sigma, r.Position, r.Hw));
    else
        s.File.Check(runtime::Write(s.File.Unit(), "(3I4,I5,2F15.3,2(1X,F12.4))", r.h, r.k, r.l, r.Mult, shown,
                                    shown_sigma, r.Position, r.Hw));

    // Only Jvi 11, -11, 12 and -12 collect entries. End_Reflection_Exports makes the same test
    // before it calls write_grouped, so the two must stay in step.
    const int jvi = std::abs(ph.Jvi);
    if (jvi != 11 && jvi != 12) return;
    const int jtyp = pattern_record(job, t).Phase[std::size_t(phase - 1)].Jtyp;
    // The floor also catches a negative F2 / rho. It keeps fobs above zero in the Jvi -11 branch,
    // where f2 goes under a square root and fobs becomes a divisor.
    const float f2 = std::max(1.0e-4f, r.F2 / rho);
    const float s2 = std::max(2.0e-4f, e.F2obs_Sigma);
    float fobs, sigm;
    // Jtyp -1 is tested first and overrides the choice by Jvi: the entry is then the plain F2 with
    // its deviation.
    if (jtyp == -1) {
        fobs = f2;
        sigm = s2;
    } else if (ph.Jvi == -11) {
        // The deviation of a square root is that of the square divided by twice the root: f2 100
        // with s2 4 gives 10 with 0.2.
        fobs = std::sqrt(f2);
        sigm = s2 * 0.5f / fobs;
    } else if (jvi == 12) {
        // Value and deviation take the same multiplicity, so their ratio is kept: 100 with 4 and
        // Mult 6 becomes 600 with 24.
        fobs = f2 * float(r.Mult);
        sigm = s2 * float(r.Mult);
    } else {
        // Reached only with Jvi 11: the entry is the scaled intensity, as in the positive form of
        // the list, but with higher floors.
        fobs = std::max(1.0e-4f, f / rho);
        sigm = std::max(2.0e-4f, r.Sigma);
    }
    // The reflection number travels as a float because it is copied into FHASEN later. A float
    // holds whole numbers exactly up to 16777216.
    s.Number.push_back(float(r.u));
    s.Value.push_back(fobs);
    s.Sigma.push_back(sigm);
}

// The grouped intensities read their entries from the first rows of the pattern's FHASEN, FOBS
// and SIGM columns, which hold other reflections (of this or another phase): those rows are
// lent to the writer and given back as they were.
void write_grouped(Refinement_Job& job, int t, int phase) {
    Phase_List_Export_State& s = phase_list(job);
    auto& ra = job.Reflection_Arrays;
    const std::int64_t c = t - 1;
    const std::int64_t k = std::int64_t(s.Number.size());
    // Without entries the writer is still called, with a count of 0, and the arrays are left
    // alone.
    if (k == 0) {
        Refinement_Setup::Write_Grouped_Intensities(job, 0, phase, t);
        return;
    }
    // All three arrays must have the column and at least k rows before any view is taken, since a
    // view of the first k rows of a shorter column would reach past its end.
    const bool room = c < ra.FHASEN.Columns && c < ra.FOBS.Columns && c < ra.SIGM.Columns && k <= ra.FHASEN.Rows &&
                      k <= ra.FOBS.Rows && k <= ra.SIGM.Rows;
    if (!room) {
        Write_Screen_Message("Grouped intensities of phase " + std::to_string(phase) +
                             ": more entries than the reflection arrays hold, not written");
        return;
    }
    // Each call makes a new view of the same rows. The copies below rely on this: begin and end
    // come from separate calls, and what is written through a view must land in the array.
    const auto first = [&](auto& a) { return a.Column(c).first(std::size_t(k)); };
    // The old rows have to be copied out before the entries overwrite them, because these vectors
    // are the only source for putting them back.
    std::vector<float> saved_number(first(ra.FHASEN).begin(), first(ra.FHASEN).end());
    std::vector<float> saved_value(first(ra.FOBS).begin(), first(ra.FOBS).end());
    std::vector<float> saved_sigma(first(ra.SIGM).begin(), first(ra.SIGM).end());
    std::copy(s.Number.begin(), s.Number.end(), first(ra.FHASEN).begin());
    std::copy(s.Value.begin(), s.Value.end(), first(ra.FOBS).begin());
    std::copy(s.Sigma.begin(), s.Sigma.end(), first(ra.SIGM).begin());
    Refinement_Setup::Write_Grouped_Intensities(job, int(k), phase, t);
    // Restored only after the writer has returned, as it reads its entries from these rows. Later
    // users of the arrays then find the reflections that were there before.
    std::copy(saved_number.begin(), saved_number.end(), first(ra.FHASEN).begin());
    std::copy(saved_value.begin(), saved_value.end(), first(ra.FOBS).begin());
    std::copy(saved_sigma.begin(), saved_sigma.end(), first(ra.SIGM).begin());
}

}  // namespace

// A phase kind with stored intensities has its moduli taken from F2, any other kind from A and B.
// The second part, from F2obs_Sigma on, is common to both.
Export_Values Reflection_Export_Values(int jbt, const Final_Reflection& r) {
    Export_Values e;
    const float rho = r.Rho != 0.0f ? r.Rho : 1.0f;
    if (Stored_Intensities(Phase_Kind_Of(jbt))) {
        // Both moduli are the same here: F2 400 with Rho 1 gives 20 for each.
        e.Fobs = std::sqrt(std::abs(r.F2 / rho));
        e.Fc_Modulus = e.Fobs;
        e.Sigma_F = 0.0f;
    } else {
        e.Fc_Modulus = std::sqrt(r.A * r.A + r.B * r.B);
        // With A 3, B 4 and Rho 0.5 the modulus Fc is 5 and Fobs is 10.
        e.Fobs = e.Fc_Modulus / rho;
        const float root_v = std::sqrt(std::abs(r.V));
        const float denominator = 2.0f * r.O * rho;
        // With Fc 5, V 4, O 10 and Rho 1 this gives 5 x 2 / 20 = 0.5. When O was floored or the
        // denominator is zero, the division is left out.
        e.Sigma_F = r.O_Floored || denominator == 0.0f ? e.Fc_Modulus * root_v : e.Fc_Modulus * root_v / denominator;
    }
    // Runs after both branches. Sigma_F is 0 for stored intensities, so there Fobs alone decides
    // whether 1 is put in its place.
    if (e.Sigma_F < 0.01f && e.Fobs < 0.01f) e.Sigma_F = 1.0f;
    // Sigma belongs to the scaled intensity, and dividing by the same factors brings it to the
    // scale of F2: Lp 2, Scale 5, Corr 1 and Sigma 30 give 3.
    const float factor = r.Lp * r.Scale * r.Corr;
    e.F2obs_Sigma = factor != 0.0f ? r.Sigma / factor : 0.0f;
    // For D 2 the results are 0.25 and 3.14159. A D of zero or less leaves both at their initial
    // 0.
    if (r.D > 0.0f) {
        e.Sin_Theta_Lambda = 0.5f / r.D;
        e.Q = Two_Pi / r.D;
    }
    return e;
}

// The first call opens the file and copies the earlier runs. While the unit stays connected, later
// calls add only their title and pattern lines.
void Write_Sav_Heading(Refinement_Job& job, int t) {
    if (t < 1 || t > Max_Patterns) return;
    Saved_Results_File_State& s = sav_state(job);
    int u = Saved_Results_Unit;
    if (!connected(u)) {
        // Appending keeps the earlier runs: they are copied into the new file before this one's lines.
        const std::string name = Job_Code(job) + ".sav";
        if (!Open_Whole_Job_File(job, s.File, name, Saved_Results_Unit)) return;
        s.Open = true;
        // The old file is read after the new one has been opened under the same name, so this
        // depends on the whole-file opening leaving the old content in place until the commit.
        if (runtime::File_Exists(name)) {
            const int in = runtime::Free_Unit();
            if (in > 0 && runtime::Open(in, name).ok()) {
                std::string line;
                while (runtime::Read_Line(in, line).ok()) s.File.Check(runtime::Write_Line(u, line));
                runtime::Close(in);
            }
        }
    }
    bool comment = false;
    const std::string& title = job.Job.Title;
    // The four leading characters are dropped, and the width of 150 shrinks by as many to 146.
    // substr(4) throws for a title shorter than four characters, so the test may hold only for
    // titles at least that long.
    comment = Title_Begins_With_Comm(title);
    if (comment)
        runtime::Write(u, "(A)", runtime::Fixed(std::string_view(title).substr(4), 146));
    else
        runtime::Write(u, "(A)", runtime::Fixed(std::string_view(title), 150));
    const Pattern_Record& p = pattern_record(job, t);
    runtime::Write(u, "(2I8,F8.2)", job.Job.Nph, p.Numor, p.Sample_Temperature);
}

void Close_Sav_File(Refinement_Job& job, int) {
    if (!connected(Saved_Results_Unit)) return;
    // The line with -100 closes the run's block, and it must be written before the unit is
    // committed or closed.
    runtime::Write(Saved_Results_Unit, "(I4)", -100);
    Saved_Results_File_State& s = sav_state(job);
    // A file opened by Write_Sav_Heading has to be committed to take its place. A unit connected
    // in some other way is simply closed.
    if (s.Open) {
        s.Open = false;
        Commit_Whole_Job_File(s.File);
    } else {
        runtime::Close(Saved_Results_Unit);
    }
}

// Called once per phase before its reflections, then Write_Reflection_Export_Lines for each
// reflection, then End_Reflection_Exports. The two headings depend on units that are already
// connected, while the intensity list is opened here.
void Begin_Reflection_Exports(Refinement_Job& job, int t, int phase) {
    if (!valid(t, phase)) return;
    fou_heading(job, t, phase);
    hkl_heading(job, t, phase);
    if (Phase_Kind_Of(job.Phase[std::size_t(phase - 1)]) == Phase_Kind::Profile_Matching) open_phase_list(job, t, phase);
}

void Write_Reflection_Export_Lines(Refinement_Job& job, int t, int phase, const Final_Reflection& r) {
    if (!valid(t, phase)) return;
    const Pattern_Record& p = pattern_record(job, t);
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    // Derived once per reflection and handed to all layouts, so that the files agree on these
    // values.
    const Export_Values e = Reflection_Export_Values(ph.Jbt, r);
    // The Code test is made here for the .fou lines, whereas hkl_line decides by layout which
    // codes it writes.
    if (p.Fou != 0 && r.Code == 1 && connected(Fourier_File_Unit)) fou_line(p.Fou, r, e);
    if (p.Hkl != 0 && p.Hkl != 10 && connected(Reflection_File_Unit)) hkl_line(job, t, phase, r, e);
    if (Phase_Kind_Of(ph) == Phase_Kind::Profile_Matching) {
        phase_list_line(job, t, phase, r, e);
        // Only reflections inside the plot range, both limits included, reach the saved results.
        // An Iobs below 0.001 is written as 0.001.
        if (job.Job.Rpa == 2 && r.Code == 1 && connected(Saved_Results_Unit) && r.Position >= p.Plot_Range_Low &&
            r.Position <= p.Plot_Range_High)
            runtime::Write(Saved_Results_Unit, "(4I4,F14.3,F12.4,F12.6)", r.h, r.k, r.l, r.Mult,
                           std::max(r.Iobs, 0.001f), r.Position, r.D);
    }
}

void End_Reflection_Exports(Refinement_Job& job, int t, int phase) {
    if (!valid(t, phase)) return;
    const Pattern_Record& p = pattern_record(job, t);
    if (p.Hkl == 1 && connected(Reflection_File_Unit)) runtime::Write(Reflection_File_Unit, "(A)", "        ");
    Phase_List_Export_State& s = phase_list(job);
    if (!s.Open || s.Pattern != t || s.Phase != phase) return;
    // Cleared before the commit, so a second call for the same phase finds no open list and stops
    // above.
    s.Open = false;
    // The flag is set only when the commit succeeds, so it never announces a list that could not
    // be put in place.
    if (Commit_Whole_Job_File(s.File))
        job.Per_Pattern_Block[std::size_t(t - 1)].Phase[std::size_t(phase - 1)].Intensity_List_Written = true;
    const int jvi = std::abs(job.Phase[std::size_t(phase - 1)].Jvi);
    if (jvi == 11 || jvi == 12) write_grouped(job, t, phase);
}

}  // namespace Refinement_Output
