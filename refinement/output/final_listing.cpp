// Final listing of the phases: phase headings, reflection lines and the R-factor table.
#include "refinement/output/final_listing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/runtime/format.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/output/final_intensities.hpp"

namespace Refinement_Output {

using namespace Refinement_Model;

namespace {

// The layout of a reflection line, chosen by the profile function and the phase.
enum class Layout { H1, H2, H3, H4, H5, H6, H7, H8, H9, H10 };

// The phase's own profile number wins and a zero falls back to the pattern's. That number picks
// one of three groups, and inside a group propagation vectors are tested before the
// nuclear-and-magnetic kind. With profile 7, Nvk 0, a phase that is not nuclear and magnetic, and
// Uni 1, the result is H9; with any other Uni it is H10. The heading and the line of a reflection
// both ask here, so they agree as long as the records do not change between the two calls.
Layout Choose_Layout(Refinement_Job& job, int t, int p, bool& tof) {
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(t - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(p - 1)];
    const Phase_Record& ph = job.Phase[std::size_t(p - 1)];
    const int npr = pp.Npr != 0 ? pp.Npr : pat.Npr;
    const bool vectors = ph.Nvk != 0;
    const bool mag10 = Phase_Kind_Of(ph) == Phase_Kind::Nuclear_And_Magnetic;
    // Set before the first return, so the caller gets it for every layout. Within H7 and H8 it
    // still matters, because there it selects the number format and not the layout.
    tof = pat.Uni == 1;
    if (npr == 11) return vectors ? Layout::H4 : mag10 ? Layout::H5 : Layout::H6;
    // A phase with vectors takes H7 even when it is nuclear and magnetic too, so its lines have no
    // Imag column. The same order holds in the other two groups.
    if (npr == 7 || npr == 9 || npr == 10 || npr == 13)
        return vectors ? Layout::H7 : mag10 ? Layout::H8 : tof ? Layout::H9 : Layout::H10;
    return vectors ? Layout::H1 : mag10 ? Layout::H2 : Layout::H3;
}

// The magnetic intensity of a reflection of a |Jbt| = 10 phase: its magnetic part of F2 with
// the intensity factor, scale and correction of the reflection.
float Magnetic_Intensity(Refinement_Job& job, int t, const Final_Reflection& r) {
    const std::vector<float>& m = job.Per_Pattern_Block[std::size_t(t - 1)].Magnetic_F2;
    // Reflection numbers start at 1. Testing for values below 1 first matters because u - 1 would
    // otherwise wrap to a huge index. An empty or shorter table gives 0, which prints as an Imag
    // of 0.0.
    if (r.u < 1 || std::size_t(r.u) > m.size()) return 0.0f;
    return r.Scale * r.Lp * m[std::size_t(r.u - 1)] * r.Corr;
}

// Mixing value of the right side of the split pseudo-Voigt.
float Right_Eta(Refinement_Job& job, int t, int p, int u) {
    const Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(t - 1)].Phase[std::size_t(p - 1)];
    const float two_theta = job.Reflection_Arrays.REFS(u - 1, 1, t - 1);
    // Linear in the stored position, with no limit to the range 0 to 1. Coefficients 0.3 and 0.002
    // at position 50 give 0.3 + 0.1 = 0.4.
    return pp.Profile_Value[48] + pp.Profile_Value[49] * two_theta;
}

float Right_Width(Refinement_Job& job, int t, int u) { return job.Reflection_Arrays.HALFL(u - 1, t - 1); }
float Stored_Position(Refinement_Job& job, int t, int u) { return job.Reflection_Arrays.REFS(u - 1, 1, t - 1); }
// The column j counts from 1 here, while REFS counts from 0. Column 2 is therefore the value that
// Stored_Position returns.
float Refs_Value(Refinement_Job& job, int t, int u, int j) { return job.Reflection_Arrays.REFS(u - 1, j - 1, t - 1); }

// Built on the first call and kept until the program ends, so the returned reference stays valid.
const std::string& Dash_Line() {
    static const std::string line = "     " + std::string(53, '-');
    return line;
}

}  // namespace

// In the format, 2(A,I3) consumes two label and number pairs, first the pattern and then the
// phase; A,A30 takes the last label and the name.
void Write_Final_Phase_Heading(Refinement_Job& job, int t, int p) {
    const std::string rule = " " + std::string(110, '-');
    runtime::Write_Line(Listing_Unit, "");
    runtime::Write_Line(Listing_Unit, rule);
    runtime::Write(Listing_Unit, "(2(A,I3),A,A30)", " Pattern#", t, " Phase No: ", p, " Phase name: ",
                   runtime::Fixed(job.Phase[std::size_t(p - 1)].Phase_Name, 30));
    runtime::Write_Line(Listing_Unit, rule);
}

// The titles are spaced by hand to sit above the fields that Final_Reflection_Line writes for the
// same layout. A column added, dropped or widened there needs the same change here.
std::string Final_Reflection_Heading(Refinement_Job& job, int t, int p) {
    bool tof = false;
    switch (Choose_Layout(job, t, p, tof)) {
    case Layout::H1:
        return "   No.  Code     H   K   L  IVK  Mult      Hw      ETA/M    "
               "2theta/TOF     Icalc       Iobs      Sigma      H1     H2    H3      d-hkl     CORR";
    case Layout::H2:
        return "   No.  Code     H   K   L  Mult      Hw      ETA/M    "
               "2theta/TOF     Icalc       Imag       Iobs      Sigma      d-hkl     CORR";
    case Layout::H3:
        return "   No.  Code     H   K   L  Mult      Hw      ETA/M    "
               "2theta/TOF     Icalc       Iobs      Sigma     StrFactor^2    d-hkl       CORR";
    case Layout::H4:
        return "   No.  Code     H   K   L  IVK  Mult    Hw    2theta/TOF"
               "      Icalc       Iobs      Sigma    HwL     HwR     ETAL"
               "     ETAR     H1      H2      H3      d-hkl     CORR";
    case Layout::H5:
        return "   No.  Code     H   K   L  Mult    Hw    2theta/TOF"
               "      Icalc       Imag       Iobs      Sigma    HwL     HwR     "
               "ETAL     ETAR      d-hkl     CORR";
    case Layout::H6:
        return "   No.  Code     H   K   L  Mult    Hw    2theta/TOF"
               "      Icalc       Iobs      Sigma    HwL     HwR     ETAL"
               "    ETAR       d-hkl     CORR";
    case Layout::H7:
        return "   No.  Code     H   K   L  IVK  Mult    Hw    2theta/TOF"
               "      Icalc       Iobs      Sigma     HwG       HwL       ETA  "
               "     H1        H2        H3        d-hkl     CORR";
    case Layout::H8:
        return "   No.  Code     H   K   L  Mult     Hw     2theta/TOF"
               "      Icalc       Imag       Iobs      Sigma     HwG       HwL     "
               " ETA        d-hkl    CORR";
    case Layout::H9:
        return "   No.  Code     H   K   L  Mult     Hw     2theta/TOF"
               "      Icalc       Iobs      Sigma    HwG     HwL     ETA     d-hkl  TOF_alpha  TOF_beta     CORR";
    case Layout::H10:
        return "   No.  Code     H   K   L  Mult     Hw         2theta"
               "      Icalc       Iobs      Sigma      HwG     HwL       ETA       d-hkl        CORR";
    }
    // Every enumerator returns above. A new one without a case would end here and leave an empty
    // heading.
    return {};
}

// The values are matched to the format by order alone, so both must change together. In H1, for
// instance, 2F10.6 takes Hw and Eta, F12.3 the position and 2F11.1 Icalc and Iobs. The number n is
// the count of listed lines, not the reflection's index r.u.
std::string Final_Reflection_Line(Refinement_Job& job, int t, int p, const Final_Reflection& r, int n) {
    bool tof = false;
    const Layout layout = Choose_Layout(job, t, p, tof);
    // The printed position comes from the REFS table through r.u, not from a field of r.
    const float x = Stored_Position(job, t, r.u);
    const float* hr = r.Hr.data();
    switch (layout) {
    case Layout::H1:
        return runtime::Format("(1X,I6,I4,3X,3I4,I5,I6,2F10.6,F12.3,2F11.1,F11.3,3F8.4,F10.6,F14.6)", n, r.Code, r.h,
                               r.k, r.l, r.Ivk, r.Mult, r.Hw, r.Eta, x, r.Icalc, r.Iobs, r.Sigma, hr[0], hr[1], hr[2],
                               r.D, r.Corr);
    case Layout::H2:
        return runtime::Format("(1X,I6,I4,3X,3I4,I6,2F10.6,F12.3,3F11.1,F11.3,F10.6,F14.6)", n, r.Code, r.h, r.k, r.l,
                               r.Mult, r.Hw, r.Eta, x, r.Icalc, Magnetic_Intensity(job, t, r), r.Iobs, r.Sigma, r.D, r.Corr);
    case Layout::H3:
        return runtime::Format("(1X,I6,I4,3X,3I4,I6,2F10.6,F12.3,2F11.1,F11.3,F16.4,F10.6,F14.6)", n, r.Code, r.h, r.k,
                               r.l, r.Mult, r.Hw, r.Eta, x, r.Icalc, r.Iobs, r.Sigma, r.F2, r.D, r.Corr);
    // Hw is written twice, once in its own column and again as the left width HwL beside the right
    // width from HALFL. Eta and Right_Eta follow as the left and right mixing values.
    case Layout::H4:
        return runtime::Format("(1X,I6,I4,3X,3I4,I5,I6,F8.4,F12.3,2F11.1,F11.3,4F8.4,3F8.4,F10.6,F14.6)", n, r.Code,
                               r.h, r.k, r.l, r.Ivk, r.Mult, r.Hw, x, r.Icalc, r.Iobs, r.Sigma, r.Hw,
                               Right_Width(job, t, r.u), r.Eta, Right_Eta(job, t, p, r.u), hr[0], hr[1], hr[2], r.D, r.Corr);
    case Layout::H5:
        return runtime::Format("(1X,I6,I4,3X,3I4,I6,F8.3,F12.3,3F11.1,F11.3,4F8.3,F10.6,F14.6)", n, r.Code, r.h, r.k,
                               r.l, r.Mult, r.Hw, x, r.Icalc, Magnetic_Intensity(job, t, r), r.Iobs, r.Sigma, r.Hw,
                               Right_Width(job, t, r.u), r.Eta, Right_Eta(job, t, p, r.u), r.D, r.Corr);
    case Layout::H6:
        return runtime::Format("(1X,I6,I4,3X,3I4,I6,F8.3,F12.3,2F11.1,F11.3,4F8.3,F10.6,F14.6)", n, r.Code, r.h, r.k,
                               r.l, r.Mult, r.Hw, x, r.Icalc, r.Iobs, r.Sigma, r.Hw, Right_Width(job, t, r.u), r.Eta,
                               Right_Eta(job, t, p, r.u), r.D, r.Corr);
    case Layout::H7:
        // Both formats take the same argument list and differ only in widths and decimals, so a
        // value added to one must be added to the other.
        return runtime::Format(tof ? "(1X,I6,I4,3X,3I4,I5,I6,F8.3,F12.3,2F11.1,F11.3,3F8.3,3F8.4,F10.6,F14.6)"
                                   : "(1X,I6,I4,3X,3I4,I5,I6,F10.6,F12.3,2F11.1,F11.3,3F10.6,3F10.4,F10.6,F14.6)",
                               n, r.Code, r.h, r.k, r.l, r.Ivk, r.Mult, r.Hw, x, r.Icalc, r.Iobs, r.Sigma, r.HwG,
                               r.HwL, r.Eta, hr[0], hr[1], hr[2], r.D, r.Corr);
    case Layout::H8:
        return runtime::Format(tof ? "(1X,I6,I4,3X,3I4,I6,F10.3,F12.3,3F11.1,F11.3,3F8.3,F10.6,F14.6)"
                                   : "(1X,I6,I4,3X,3I4,I6,F10.6,F12.3,3F11.1,F11.3,4F10.6,F14.6)",
                               n, r.Code, r.h, r.k, r.l, r.Mult, r.Hw, x, r.Icalc, Magnetic_Intensity(job, t, r), r.Iobs,
                               r.Sigma, r.HwG, r.HwL, r.Eta, r.D, r.Corr);
    case Layout::H9:
        // d, alpha and beta close the line: the CORR the heading names is not written
        return runtime::Format("(1X,I6,I4,3X,3I4,I6,F10.3,F12.3,2F11.1,F11.3,3F8.3,3F10.6)", n, r.Code, r.h, r.k, r.l,
                               r.Mult, r.Hw, x, r.Icalc, r.Iobs, r.Sigma, r.HwG, r.HwL, r.Eta, r.D,
                               Refs_Value(job, t, r.u, 5), Refs_Value(job, t, r.u, 6));
    case Layout::H10:
        // The last column is Corr times Lp, where the other layouts that print a correction write
        // Corr alone. Corr 0.9 with Lp 2 shows as 1.8.
        return runtime::Format("(1X,I6,I4,3X,3I4,I6,F10.6,F12.3,2F11.1,F11.3,3F10.6,F10.6,F14.6)", n, r.Code, r.h, r.k,
                               r.l, r.Mult, r.Hw, x, r.Icalc, r.Iobs, r.Sigma, r.HwG, r.HwL, r.Eta, r.D,
                               r.Corr * r.Lp);
    }
    return {};
}

// The count in state lives across calls and drives both the line numbers and the paging, so one
// state has to serve a whole run of reflections. A fresh count puts a heading before the first
// line.
void List_Final_Reflection(Refinement_Job& job, int t, int p, const Final_Reflection& r, Final_Reflection_Listing& state) {
    const int ioc = job.Per_Pattern_Block[std::size_t(t - 1)].Ioc;
    // Reflections of code 2 need Ioc of at least 2, the others any non-zero Ioc. With Ioc 1, code
    // 1 is listed and code 2 is skipped.
    const bool listed = r.Code == 2 ? ioc >= 2 : ioc != 0;
    if (!listed) return;
    ++state.Listed;
    if ((state.Listed - 1) % 60 == 0) {
        runtime::Write_Line(Listing_Unit, "");
        runtime::Write_Line(Listing_Unit, Final_Reflection_Heading(job, t, p));
        runtime::Write_Line(Listing_Unit, "");
    }
    runtime::Write_Line(Listing_Unit, Final_Reflection_Line(job, t, p, r, state.Listed));
}

// Reads the R factors from Final_Tables, so the reflection walks of this pattern must have run
// before. The two spans are indexed by phase - 1, as Compute_Weight_Fractions fills them.
void Write_Final_R_Factor_Table(Refinement_Job& job, int t, std::span<const float> fraction, std::span<const float> sigma) {
    for (int unit : {Listing_Unit, Summary_Unit}) {
        runtime::Write_Line(unit, "");
        runtime::Write_Line(unit, Dash_Line());
        runtime::Write(unit, "(A,I3)", "     BRAGG R-Factors and weight fractions for Pattern #", t);
        runtime::Write_Line(unit, Dash_Line());
    }
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(t - 1)];
    // Bounds the phase index by Max_Phases; a zero or negative count leaves just the title block.
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
    for (int p = 1; p <= nph; ++p) {
        const Phase_Pattern_Record& pp = pat.Phase[std::size_t(p - 1)];
        // Such a phase gets neither a table entry nor a BRAG record.
        if (std::abs(pp.Irf) == 4) continue;
        const Phase_Record& ph = job.Phase[std::size_t(p - 1)];
        const std::size_t i = std::size_t(p - 1);
        const float rb = job.Final_Tables.Bragg_R[std::size_t(t - 1)][i];
        const float rf = job.Final_Tables.Rf[std::size_t(t - 1)][i];
        // A span shorter than the phase count reads as 0 instead of running past its end.
        const float f = i < fraction.size() ? fraction[i] : 0.0f;
        const float sf = i < sigma.size() ? sigma[i] : 0.0f;
        // The absolute value keeps a negative variance from giving NaN. A variance of 0.0004
        // prints as a sigma of 0.020.
        const float sv = std::sqrt(std::fabs(pp.Volume_Variance));
        const Phase_Kind kind = Phase_Kind_Of(ph);
        for (int unit : {Listing_Unit, Summary_Unit}) {
            // A magnetic-only phase shows a single R factor; volume, fraction, Rf, ATZ and
            // Brindley values are left out. Each slash in the formats starts a new line.
            if (Magnetic_Only(kind))
                runtime::Write(unit, "(/,' => Phase:',I3,5X,A,/,' => Magnetic R-factor: ',G10.3)", p, ph.Phase_Name, rb);
            else
                runtime::Write(unit,
                               "(/,' => Phase:',I3,5X,A,/,' => Bragg R-factor: ',G10.3,'   Vol:',F9.3,'(',F6.3,"
                               "')  Fract(%): ',F7.2,'(',F5.2,')',/,' => Rf-factor=',G10.3,'         ATZ:',F16.3,"
                               "'   Brindley: ',F7.4)",
                               p, ph.Phase_Name, rb, pp.Cell_Volume, sv, f, sf, rf, ph.ATZ, pp.Brind);
        }
        // Outside the loop over units, so each phase gives one record, magnetic-only ones
        // included. It carries the values without the sigmas of volume and fraction.
        if (job.Job.Rpa >= 1)
            runtime::Write(Parameter_File_Unit, "(A,2F9.3,4F12.3)", "BRAG" + Phase_File_Label(p), rb, rf,
                           pp.Cell_Volume, f, ph.ATZ, pp.Brind);
    }
}

}  // namespace Refinement_Output
