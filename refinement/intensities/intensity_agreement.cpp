// Agreement factors of monochromatic integrated-intensity phases and their final-pass files.
//
// The reflections of a phase are taken from the top of its block downwards. A reflection with a
// negative observed value is a member of the group closed by the next reflection with a value
// of its own (twin or overlap groups, whatever the file's iPow): the group is one observation
// whose calculated value is the sum of its members', as the refinement fits it and the
// intensity-file reader counts it. The variance of an observation is the one the refinement
// weights use, so that the Chi2 reported is the Chi2 minimised.
#include "refinement/intensities/intensity_agreement.hpp"
#include "refinement/intensities/single_crystal_intensities.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/numerics_sorting.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/intensities/intensity_routines.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/setup/integrated_intensity_file.hpp"
#include "refinement/setup/intensity_merging.hpp"
#include "refinement/setup/single_crystal_reflections.hpp"

namespace Refinement_Intensities {

namespace {

using namespace Refinement_Model;
using LTMD_Text_Utilities::Trim_Right;

constexpr int Fourier_Unit = 9;
constexpr int Reflection_List_Unit = 10;
constexpr int Intensity_File_Unit = 15;
constexpr int Profile_Unit = 17;
constexpr int Bad_Reflection_Unit = 77;
constexpr int Profile_Option = 11;
constexpr int Reflection_Option = 8;
constexpr float Radians_To_Degrees = 57.29578f;
constexpr float Excluded_Variance = 1.0e20f;
constexpr float Variance_Floor = 1.0e-10f;
constexpr float Modified_Weight_Factor = 0.01f;  // Iwg 2, as in the refinement weights
constexpr float Pseudo_Sigma = 0.1f;
constexpr float Flipping_Sigma_F = 1.0e-6f;  // sigma(F) of a flipping-ratio map row
constexpr int Max_Scale_Numbers = 24;

constexpr std::string_view Blank_Marker = "     ";
constexpr std::string_view Excluded_Marker = " Excl";

// One listed observation of the phase's profile file.
struct Profile_Row {
    float s = 0, gobs = 0, gcal = 0, sigma = 0, dif = 0;
    int h = 0, k = 0, l = 0, v = 0;
    int slot = 0;  // the reflection, whose free text ends the row
};


struct Sums {
    double A = 0, B = 0, C = 0, F2w = 0;
};

struct Block {
    int first = 1, last = 0, ntotal = 0, maxreflx = 0, col = 0;
};

Block Block_Of(const Refinement_Job& job, int n, int ph) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    Block b;
    b.col = n - 1;
    b.maxreflx = int(std::min<std::int64_t>(job.Refinement_Limits.MaxREFLX, job.Reflection_Arrays.IREFS.Rows));
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
    int upto = 0;
    for (int k = 1; k <= nph; ++k) {
        const int c = std::max(p.Phase[std::size_t(k - 1)].NrefInt, 0);
        b.ntotal += c;
        if (k <= ph) upto += c;
    }
    b.first = std::max(b.maxreflx - upto, 0) + 1;
    b.last = std::min(b.first + std::max(p.Phase[std::size_t(ph - 1)].NrefInt, 0) - 1, b.maxreflx);
    return b;
}

void Decode(int code, int& h, int& k, int& l) {
    const int v = std::abs(code);
    h = ((v / 65536) % 256) - 128;
    k = ((v / 256) % 256) - 128;
    l = (v % 256) - 128;
}


// Scales by scale-factor (or domain) number: without domains the slot values, with Nd domains
// Sc1 times the domain's fraction (the fractions of domains 1..Nd-1 in the slots of Sc2.., the
// last one one minus the others, 0 for any number outside 1..Nd).
struct Scales {
    std::array<float, Max_Scale_Numbers + 1> value{};
    void Load(const Phase_Pattern_Record& pp, int domains) {
        value.fill(0.0f);
        if (domains <= 0) {
            for (int s = 0; s <= Max_Scale_Numbers; ++s) value[std::size_t(s)] = Slot_Value(pp, Scale_Factor_Slot(s));
            return;
        }
        const int nd = std::min(domains, Max_Scale_Numbers);
        const float sc1 = Slot_Value(pp, 1);
        float sum = 0.0f;
        for (int d = 1; d < nd; ++d) {
            const float f = Slot_Value(pp, Scale_Factor_Slot(d + 1));
            sum += f;
            value[std::size_t(d)] = sc1 * f;
        }
        value[std::size_t(nd)] = sc1 * (1.0f - sum);
    }
    float operator()(int s) const {
        s = std::abs(s);
        return s <= Max_Scale_Numbers ? value[std::size_t(s)] : 0.0f;
    }
};

int Iww(const Refinement_Job& job, int i, int col) {
    const auto& a = job.Pattern_Point_Arrays.IWW;
    return i >= 1 && i <= a.Rows && col < a.Columns ? a(i - 1, col) : 0;
}

// Magnetic intensity of reflection i, kept in the background array below the points.
float Magnetic_Intensity(const Refinement_Job& job, int i, int col) {
    const auto& bk = job.Pattern_Point_Arrays.BK;
    const std::int64_t row = std::int64_t(job.Refinement_Limits.MaxPOINT) - job.Refinement_Limits.MaxREFLX + i - 1;
    return row >= 0 && row < bk.Rows && col < bk.Columns ? bk(row, col) : 0.0f;
}

// The magnetic structure-factor vector of reflection i (components along the unit cell axes,
// real and imaginary parts) and its part perpendicular to the scattering vector H.
void Interaction_Vectors(const Refinement_Job& job, const Phase_Record& phase, int i, const Real3& H, std::array<float, 6>& m,
                         std::array<float, 6>& perp) {
    m.fill(0.0f);
    const auto& mhv = job.Reflection_Arrays.Mhv;
    if (i >= 1 && i <= mhv.Columns && mhv.Rows >= 3)
        for (int c = 0; c < 3; ++c) {
            const std::complex<float> z = mhv(c, i - 1);
            m[std::size_t(2 * c)] = z.real();
            m[std::size_t(2 * c + 1)] = z.imag();
        }
    perp = m;
    // Cartesian unit scattering vector e from the reciprocal vector H.
    const auto& to_cell = phase.Cell.Orth_Cr_cel;
    const auto& to_cart = phase.Cell.Cr_Orth_cel;
    Real3 e{};
    float norm = 0.0f;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) e[std::size_t(r)] += to_cell[std::size_t(c)][std::size_t(r)] * H[std::size_t(c)];
        norm += e[std::size_t(r)] * e[std::size_t(r)];
    }
    if (!(norm > 0.0f)) return;
    norm = std::sqrt(norm);
    for (float& x : e) x /= norm;
    const std::array<float, 3> len{phase.Cell.Lengths[0], phase.Cell.Lengths[1], phase.Cell.Lengths[2]};
    if (!(len[0] > 0.0f && len[1] > 0.0f && len[2] > 0.0f)) return;
    for (int part = 0; part < 2; ++part) {
        Real3 unit{}, cart{};
        for (int c = 0; c < 3; ++c) unit[std::size_t(c)] = m[std::size_t(2 * c + part)] / len[std::size_t(c)];
        float along = 0.0f;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) cart[std::size_t(r)] += to_cart[std::size_t(r)][std::size_t(c)] * unit[std::size_t(c)];
            along += e[std::size_t(r)] * cart[std::size_t(r)];
        }
        for (int r = 0; r < 3; ++r) cart[std::size_t(r)] -= along * e[std::size_t(r)];
        for (int r = 0; r < 3; ++r) {
            float v = 0.0f;
            for (int c = 0; c < 3; ++c) v += to_cell[std::size_t(r)][std::size_t(c)] * cart[std::size_t(c)];
            perp[std::size_t(2 * r + part)] = v * len[std::size_t(r)];
        }
    }
}

std::string Title_Text(const Refinement_Job& job) {
    std::string_view t = Trim_Right(job.Job.Title);
    if (t.size() > 150) t = t.substr(0, 150);
    return std::string(t);
}

std::string Code(const Refinement_Job& job) { return std::string(Trim_Right(job.Job.Control_File_Code)); }

[[noreturn]] void Stop(std::string_view text) {
    Stop_With_Warning(text);
}

bool Open_Replace(int unit, const std::string& name, runtime::Status status) {
    runtime::Close(unit);
    runtime::Open_Options o;
    o.status = status;
    o.access = runtime::Access::Write;
    return runtime::Open(unit, name, o).ok();
}

}  // namespace

bool Lists_Reflections(const Pattern_Record& pat) { return pat.Hkl != 0 && pat.Hkl != 10; }

void Write_Reflection_List_Heading(const Refinement_Job& job, int ph, const Phase_Pattern_Record& pp,
                                   std::string_view columns) {
    const Phase_Record& phase = job.Phase[std::size_t(ph - 1)];
    runtime::Write(Reflection_List_Unit, "(A,I3,1X,A30,1X,I6,A)", ">Phase no.: ", ph,
                   runtime::Fixed(std::string_view(phase.Phase_Name), 164), std::max(pp.NrefInt, 0), " reflections");
    runtime::Write(Reflection_List_Unit, "(A,6F12.5)",
                   "!  SPGR: " + std::string(LTMD_Text_Utilities::Trim_Blanks(phase.Space_Group_Symbol)) + ";  CELL: ",
                   pp.Direct_Cell);
    runtime::Write(Reflection_List_Unit, "(A)", columns);
}

namespace {

// Step 2.3: the listing heading of the phase's kind.
void Write_Listing_Heading(Refinement_Job& job, int n, const Phase_Pattern_Record& pp) {
    static constexpr std::string_view Components =
        "    RMsFx       IMsFx       RMsFy       IMsFy       RMsFz       IMsFz";
    static constexpr std::string_view Perpendicular =
        "         RMiVx       IMiVx       RMiVy       IMiVy       RMiVz       IMiVz";
    if (pp.iPow == 2 || pp.iPow == -2) {
        runtime::Write(Listing_Unit, "(A,/,A,A,A,A)",
                       pp.iPow == 2 ? " => Ical= scale*j*LP*Corr*F2  (C.W.)" : " => Ical=  j*F2  (T.O.F.)",
                       "   h   k   l ivk   Mult       Iobs         Ical       Ical(mag)",
                       pp.iPow == 2 ? "      Dif/sig        F2cal(Nuc+Mag)        jLP     Sinthet/lamb"
                                    : "      Dif/sig        F2cal(Nuc+Mag)        j      Sinthet/lamb",
                       Components, Perpendicular);
    } else if (pp.Itypdata == 2) {
        static constexpr std::string_view Second =
            "      Mag(A)      Mag(B)   Extinction(y)     Sinthet/lamb    q2=sin^2(alpha)";
        runtime::Write(Listing_Unit, "(A,/,A,A)", " => Flipping Ratios (I+/I-):",
                       "   h   k   l ivk   cod  (I+/I-)obs  (I+/I-)cal    Dif/sig      Nucl(A)     Nucl(B)", Second);
        if (Lists_Reflections(job.Per_Pattern_Block[std::size_t(n - 1)])) {
            if (!runtime::Is_Connected(Reflection_List_Unit)) {
                job.Job_Error = false;
                Open_Job_Files(job, Reflection_Option, n, 1);
                if (job.Job_Error) Stop(job.Job_Error_Message);
            }
            runtime::Write(Reflection_List_Unit, "(A,/,A,A)", " => Flipping Ratios (I+/I-):",
                           "   h   k   l   cod  (I+/I-)obs  (I+/I-)cal    Dif/sig      Nucl(A)     Nucl(B)", Second);
        }
    } else {
        runtime::Write(Listing_Unit, "(A,/,A,A,A,A)", " => F2cal= scale*Corr*F2",
                       "   h   k   l ivk   cod      F2obs         F2cal      F2cal(mag)",
                       "     Dif/sig   Extinction(y)      Sinthet/lamb  Lambda/2-Contr", Components, Perpendicular);
    }
}

// Step 6.5: the density-map rows of the group on unit 9.
void Write_Map_Rows(const std::vector<Map_Group_Row>& rows, int fou, int count) {
    for (int r = 0; r < count; ++r) {
        const Map_Group_Row& m = rows[std::size_t(r)];
        switch (fou) {
        case 1: runtime::Write(Fourier_Unit, "(3I5,4F10.4)", m.h, m.k, m.l, m.Fcalc, m.Phase_Degrees, m.Fobs, m.Sigma_F); break;
        case 2: runtime::Write(Fourier_Unit, "(3I4,2F8.2)", m.h, m.k, m.l, m.Fobs, m.Sigma_F); break;
        case 3: runtime::Write(Fourier_Unit, "(3I4,3F10.4,F8.5)", m.h, m.k, m.l, m.A, m.B, m.Fobs, m.s); break;
        case 4: runtime::Write(Fourier_Unit, "(3I4,3F12.4)", m.h, m.k, m.l, m.Fobs, m.Fcalc, m.Phase_Degrees); break;
        case 5:
            runtime::Write(Fourier_Unit, "(3I4,5F14.6)", m.h, m.k, m.l, m.Fcalc, m.Phase_Degrees, m.Fobs, m.Sigma_F, m.s);
            break;
        case 6: {
            const float a = m.Phase_Degrees / Radians_To_Degrees;
            runtime::Write(Fourier_Unit, "(3I4,3F14.6)", m.h, m.k, m.l, m.Fobs * std::cos(a), m.Fobs * std::sin(a), m.Sigma_F);
            break;
        }
        default: break;
        }
    }
}

float Ratio(double num, double den) { return den > 0.0 ? float(100.0 * num / den) : 0.0f; }
float Root_Ratio(double num, double den) { return den > 0.0 ? float(100.0 * std::sqrt(num / den)) : 0.0f; }

// Step 7: the factors on the screen, the listing and the summary.
void Write_Factors(int n, int ph, int mode, const Phase_Pattern_Record& pp, bool vectors,
                   const Intensity_Agreement_Values& f) {
    if (mode == Agreement_Silent) return;
    if (mode == Agreement_Final)
        for (int unit : {Listing_Unit, Summary_Unit}) {
            runtime::Write(unit, "(/,A)", "     -----------------------------------------------------");
            runtime::Write(unit, "(A,I3)", "     R-Factors and Chi2 for Integrated Intensity Pattern #", n);
            runtime::Write(unit, "(A)", "     -----------------------------------------------------");
        }
    const std::array<int, 2> units = mode == Agreement_Final ? std::array<int, 2>{Summary_Unit, Listing_Unit}
                                                             : std::array<int, 2>{Listing_Unit, 0};
    auto screen = [&](std::string_view text, float v) {
        if (mode == Agreement_Listing) Write_Screen_Message_Values(text, 0, v, 2);
    };
    if (mode == Agreement_Listing) Write_Screen_Message_Values(" => Phase:", ph, 0.0f, 1);
    const bool flipping = pp.Itypdata == 2;
    if (std::abs(pp.iPow) <= 1 && flipping) {
        static constexpr std::string_view Format =
            "(' => Phase:',i3/' =>    RFlip-factor      = 100 x      Sum{ |Flipobs-Flipcalc|}   /Sum{ |Flipobs|}        = ',g11.4/"
            "' =>    RFlipW-factor     = 100 x SQRT(Sum{w|Flipobs-Flipcalc|^2} /Sum{w|Flipobs|^2})     = ',g11.4/"
            "' =>    R(1-Flip)-factor  = 100 x      Sum{ |Flipobs-Flipcalc|}   /Sum{ |1.0-Flipobs|}    = ',g11.4/"
            "' =>    R(1-Flip)W-factor = 100 x SQRT(Sum{w|Flipobs-Flipcalc|^2} /Sum{w|1.0-Flipobs|^2}) = ',g11.4/"
            "' =>    Chi2(I+/I-)       =           (Sum{w|Flipobs-Flipcalc|^2})/(N-P)                  = ',g11.4)";
        screen(" =>    R(Flip)   -factor : ", f.RFlip);
        screen(" =>    R(Flip)W  -factor : ", f.RFlipW);
        screen(" =>    R(1-Flip) -factor : ", f.RF2);
        screen(" =>    R(1-Flip)W-factor : ", f.RF2w);
        screen(" =>    Chi2(I+/I-)       : ", f.Chi2);
        for (int u : units)
            if (u != 0) runtime::Write(u, Format, ph, f.RFlip, f.RFlipW, f.RF2, f.RF2w, f.Chi2);
    } else if (std::abs(pp.iPow) <= 1) {
        static constexpr std::string_view Format =
            "(' => Phase:',i3/' =>    RF2 -factor : ',g10.3/' =>    RF2w-factor : ',g10.3/ ' =>    RF  -factor : ',g10.3/"
            "' =>    Chi2(Intens): ',g10.3)";
        screen(" =>    RF2 -factor : ", f.RF2);
        screen(" =>    RF2w-factor : ", f.RF2w);
        screen(" =>    RF  -factor : ", f.RF);
        screen(" =>    Chi2(Intens): ", f.Chi2);
        for (int u : units)
            if (u != 0) runtime::Write(u, Format, ph, f.RF2, f.RF2w, f.RF, f.Chi2);
        if (vectors && mode == Agreement_Listing) {
            screen(" => RF2-satellites : ", f.RF2_sat);
            screen(" => RF -satellites : ", f.RF_sat);
        } else if (vectors) {
            const std::array<std::pair<std::string_view, float>, 6> lines{{
                {" =>    RF2 - fundamental reflections: ", f.RF2_fund},
                {" =>    RF  - fundamental reflections: ", f.RF_fund},
                {" =>    RF2w- fundamental reflections: ", f.RF2w_fund},
                {" =>    RF2 - satellite   reflections: ", f.RF2_sat},
                {" =>    RF  - satellite   reflections: ", f.RF_sat},
                {" =>    RF2w- satellite   reflections: ", f.RF2w_sat},
            }};
            for (int half = 0; half < 2; ++half)
                for (int u : units)
                    for (int j = 3 * half; j < 3 * half + 3; ++j)
                        runtime::Write(u, "(A,G10.3)", lines[std::size_t(j)].first, lines[std::size_t(j)].second);
        }
    } else {
        static constexpr std::string_view Format =
            "(' => Phase:',i3/' =>    RF2 -factor : ',g10.3/' =>    RF2w-factor : ',g10.3/ ' =>    Chi2(Intens): ',g10.3)";
        screen(" =>    RF2 -factor : ", f.RF2);
        screen(" =>    RF2w-factor : ", f.RF2w);
        screen(" =>    Chi2(Intens): ", f.Chi2);
        for (int u : units)
            if (u != 0) runtime::Write(u, Format, ph, f.RF2, f.RF2w, f.Chi2);
    }
}

// The working values of one call: the block of the phase, its scales, the walk's running values
// and the sums.
struct Agreement_Work {
    int n = 0, ph = 0, mode = 0;
    Pattern_Record& pat;
    Phase_Pattern_Record& pp;
    const Phase_Record& phase;
    Reflection_Arrays_Record& a;
    bool final_pass = false;
    Block b;
    int col = 0;
    Scales scale;
    float x_half = 0.0f;
    bool harmonic = false, flipping = false, unscaled = false;
    int nvk = 0;
    bool vectors = false;
    int fou = 0;
    bool map_rows = false;
    int rows = 0;
    std::vector<Map_Group_Row>& map_group_rows;  // the job's, grown with the largest block met
    std::vector<Profile_Row> profile;
    Sums all, fund, sat;
    int observations = 0;
    double G = 0.0;
    int first_member = 0;  // index of the group's first member, 0 outside a group
    int k_harmonic = 0;
    int points = 0;
    bool plot_points = false, chi2_rescale = false;
    Weighting_Scheme wght;
    std::array<float, 6> m{}, perp{};

    Agreement_Work(Refinement_Job& job, int n_, int ph_, int mode_)
        : n(n_), ph(ph_), mode(mode_), pat(job.Per_Pattern_Block[std::size_t(n_ - 1)]), pp(pat.Phase[std::size_t(ph_ - 1)]),
          phase(job.Phase[std::size_t(ph_ - 1)]), a(job.Reflection_Arrays),
          map_group_rows(job.Intensity_Work.Map_Group_Rows) {}
};

// One reflection of the block as the walk sees it.
struct Agreement_Reflection {
    int i = 0;
    std::size_t r = 0;
    int h = 0, k = 0, l = 0, v = 0, icod = 0;
    Real3 H{};
    float s = 0.0f, corr = 0.0f, ff = 0.0f;
    float S = 0.0f, L = 0.0f, ical = 0.0f, imag = 0.0f;
    std::string_view marker = Excluded_Marker;
    float fo = 0.0f, sigma = 0.0f, gc = 0.0f, delta = 0.0f, V = Excluded_Variance, q = 1.0f, d = 0.0f;
};

// The block, the scales, the harmonic and the kind of data of the phase.
void Load_Setup(Refinement_Job& job, Agreement_Work& w) {
    Phase_Pattern_Record& pp = w.pp;
    w.final_pass = w.mode == Agreement_Final;
    if (w.mode == Agreement_Listing) job.Max_Dif_Sig = 0.0f;
    w.b = Block_Of(job, w.n, w.ph);
    w.col = w.b.col;
    pp.SumF2w = pp.SumF2w_fund = pp.SumF2w_sat = 0.0f;
    w.scale.Load(pp, w.phase.N_Domains);
    w.x_half = Slot_Value(pp, Slot_Lambda_Half);
    w.harmonic = Slot_Number(pp, Slot_Lambda_Half) != 0 || w.x_half > 1.0e-4f;
    w.flipping = pp.Itypdata == 2;
    // Flipping ratios of a nuclear and magnetic phase are fitted without scale or harmonic.
    w.unscaled = w.flipping && Phase_Kind_Of(w.phase) == Phase_Kind::Nuclear_And_Magnetic;
    w.nvk = std::clamp(w.phase.Nvk, 0, Max_Operators);
    w.vectors = w.nvk > 0;
    w.fou = std::abs(w.pat.Fou);
    w.map_rows = w.final_pass && w.pat.Fou != 0 && job.Job.Cry != 0;
    w.rows = std::max(w.b.last - w.b.first + 1, 0);
}

// The profile file of the phase and its headings.
void Open_Profile_File(Refinement_Job& job, Agreement_Work& w) {
    job.Job_Error = false;
    Open_Job_Files(job, Profile_Option, w.n, -w.ph);
    if (job.Job_Error || !runtime::Is_Connected(Profile_Unit))
        Stop(job.Job_Error ? std::string_view(job.Job_Error_Message) : std::string_view(" => Error opening the profile file"));
    const std::string full_title = Title_Text(job);
    const std::string_view title = Title_Without_Comm(full_title);
    runtime::Write_Line(Profile_Unit, title);
    runtime::Write(Profile_Unit, "(A,A)", " Sinthet/lamb       Gobs        Gcal      Sigma     DIF/Sigma  h   k   l   iv",
                   "        Additional information            ");
    w.profile.reserve(std::size_t(w.rows));
}

// The file of the reflections that disagree most, with its headings.
void Open_Bad_Reflection_File(const Refinement_Job& job) {
    if (!Open_Replace(Bad_Reflection_Unit, Code(job) + "_bad_refl.hkl", runtime::Status::Unknown))
        Stop(" => Error opening file: " + Code(job) + "_bad_refl.hkl Unit: 77");
    runtime::Write(Bad_Reflection_Unit, "(A,/,A)", "  LIST OF REFLECTIONS WITH DELTA/SIGMA > 0.60*max(DELTA/SIGMA)",
                   "  ------------------------------------------------------------");
    runtime::Write(Bad_Reflection_Unit, "(A,A)", "  => RCF-file:", Code(job) + ".rcf");
    runtime::Write(Bad_Reflection_Unit, "(A,/,A)", "  => F2cal= scale*Corr*F2",
                   "   h   k   l ivk   cod      F2obs         F2cal       Dif/sig   ");
}

// The files and headings of the final pass.
void Open_Final_Files(Refinement_Job& job, Agreement_Work& w) {
    if (w.pat.Prf != 0) Open_Profile_File(job, w);
    if (w.fou == 1 || w.fou == 2) {
        std::string_view name = w.phase.Phase_Name;
        runtime::Write(Fourier_Unit, "(A,I3,1X,A30)", " Phase no.: ", w.ph, name.substr(0, 30));
    }
    Write_Listing_Heading(job, w.n, w.pp);
    if (!w.flipping && Lists_Reflections(w.pat) && runtime::Is_Connected(Reflection_List_Unit))
        Write_Reflection_List_Heading(
            job, w.ph, w.pp,
            std::abs(w.pp.iPow) >= 1
                ? "   h   k   l ivk   cod         Iobs        Sigma         Ical      Dif/sig  Sinthet/lamb"
                : "   h   k   l ivk   cod        F2obs        Sigma        F2cal      Dif/sig  Sinthet/lamb");
    if (job.Job.Cry != 4) Open_Bad_Reflection_File(job);
    if (w.map_rows && w.map_group_rows.size() < std::size_t(w.rows)) w.map_group_rows.resize(std::size_t(w.rows));
}

// The values of the walk that hold for every reflection.
void Start_Walk(Agreement_Work& w) {
    w.plot_points = w.pat.Ls2 == 4 && w.pat.Ipr >= 0;
    w.chi2_rescale = w.pp.Rmuc > 0.9f && w.pp.Chi2_Int > 0.1f;
    w.wght = std::size_t(w.col) < w.a.WGHT.size() ? w.a.WGHT[std::size_t(w.col)] : Weighting_Scheme{};
}

// The indices, scattering vector and stored values of reflection i.
void Read_Reflection(const Agreement_Work& w, int i, Agreement_Reflection& x) {
    const auto& a = w.a;
    const int col = w.col;
    x.i = i;
    x.r = std::size_t(i - 1);
    Decode(a.IREFS(x.r, col), x.h, x.k, x.l);
    x.v = a.IHKL(x.r, col);
    x.H = Real3{float(x.h), float(x.k), float(x.l)};
    if (w.vectors && x.v >= 1 && x.v <= w.nvk)
        for (int c = 0; c < 3; ++c)
            x.H[std::size_t(c)] += w.phase.Propagation_Vectors[std::size_t(x.v - 1)][std::size_t(c)];
    x.s = a.REFS(x.r, 3, col);
    x.icod = a.ICOD(x.r, col);
    x.corr = a.CORR(x.r, col);
    x.ff = a.FF(x.r, col);
}

// The calculated value of the reflection with its harmonic; a simulation takes it as observed.
void Calculate_Reflection(const Refinement_Job& job, Agreement_Work& w, Agreement_Reflection& x) {
    auto& a = w.a;
    const int i = x.i, col = w.col;
    if (x.icod != 0 || w.harmonic) {
        x.S = w.unscaled ? 1.0f : w.scale(x.icod != 0 ? x.icod : Iww(job, i, col));
        // The harmonic slots are numbered over the reflections whose harmonic is allowed,
        // as the intensity calculation numbers them.
        if (w.harmonic && !w.unscaled && Iww(job, i, col) != 0) {
            ++w.k_harmonic;
            const int i2 = w.b.maxreflx - w.b.ntotal - w.k_harmonic;
            if (i2 >= 1) x.L = x.S * w.x_half * a.CORR(std::size_t(i2 - 1), col) * a.FF(std::size_t(i2 - 1), col);
        }
        x.ical = x.S * x.corr * x.ff + x.L;
        x.imag = x.S * x.corr * Magnetic_Intensity(job, i, col);
        if (job.Job.Cry == 4) a.FOBS(x.r, col) = x.ical;
        x.marker = Blank_Marker;
    }
}

// The listing line of a member of an observation group.
void Write_Member_Line(Refinement_Job& job, const Agreement_Work& w, const Agreement_Reflection& x) {
    const std::string text = "  " + Refinement_Setup::Reflection_Free_Text(job, x.i, w.n);
    if (std::abs(w.pp.iPow) == 2)
        runtime::Write(Listing_Unit, "(4I4,I6,13X,F13.4,F14.4,20X,2F14.4,F14.5,2X,6F12.5,2X,6F12.5,2X,A)", x.h, x.k, x.l,
                       x.v, w.a.MLT(x.r, w.col), x.ical, x.imag, x.ff, x.corr, x.s, w.m, w.perp, text);
    else
        runtime::Write(Listing_Unit, "(4I4,I6,13X,F13.4,F14.4,14X,F12.5,A,2F14.5,2X,6F12.5,2X,6F12.5,2X,A)", x.h, x.k,
                       x.l, x.v, x.icod, x.ical, x.imag, x.corr, x.marker, x.s, x.L, w.m, w.perp, text);
}

// The plotted point of an included closing reflection.
void Add_Plot_Point(Refinement_Job& job, Agreement_Work& w, const Agreement_Reflection& x) {
    const auto& pts = job.Pattern_Point_Arrays;
    const int col = w.col;
    if (w.plot_points && w.points < pts.Y.Rows && col < pts.Y.Columns) {
        ++w.points;
        job.Pattern_Point_Arrays.Y(w.points - 1, col) = x.fo;
        if (w.points <= pts.YC.Rows && col < pts.YC.Columns) job.Pattern_Point_Arrays.YC(w.points - 1, col) = x.gc;
        if (w.points <= pts.TXV.Rows && col < pts.TXV.Columns) job.Pattern_Point_Arrays.TXV(w.points - 1, col) = x.s;
    }
}

// The variance of an included closing reflection under the weighting scheme of the pattern,
// and the factor q of the third scheme.
void Weigh_Reflection(const Agreement_Work& w, Agreement_Reflection& x) {
    const float fo = x.fo, gc = x.gc, s = x.s;
    const float sig2 = x.sigma * x.sigma;
    switch (w.pat.Iwg) {
    case 1: x.V = w.pp.MeanVariance; break;
    case 2: {
        const float P = (fo + 2.0f * gc) / 3.0f;
        x.V = sig2 + Modified_Weight_Factor * P * P;
        break;
    }
    case 3: {
        const float* wc = w.wght.Coefficient;  // a, b, c, d, e, f
        const float c = wc[2];
        if (c < -1.0e-4f)
            x.q = 1.0f - std::exp(c * s * s);
        else if (c > 1.0e-4f)
            x.q = std::exp(c * s * s);
        const float P = wc[5] * fo + (1.0f - wc[5]) * gc;
        x.V = sig2 + wc[3] + wc[4] * s + (wc[0] * P) * (wc[0] * P) + wc[1] * P;
        break;
    }
    default: x.V = sig2; break;
    }
    if (w.chi2_rescale) x.V *= w.pp.Chi2_Int;
    x.V = std::max(x.V, Variance_Floor);
}

// The closing reflection of a group: its difference, variance, sums and plotted point.
void Judge_Closing_Reflection(Refinement_Job& job, Agreement_Work& w, Agreement_Reflection& x) {
    x.fo = w.a.FOBS(x.r, w.col);
    x.sigma = w.a.SIGM(x.r, w.col);
    x.gc = float(w.G);
    x.delta = x.fo - x.gc;
    x.marker = Excluded_Marker;
    if (x.fo < w.pp.Rmub * x.sigma || x.icod == 0) {
        x.delta = 0.0f;
    } else {
        Add_Plot_Point(job, w, x);
        const float fo = x.fo, delta = x.delta;
        const double ra = std::fabs(std::sqrt(std::max(double(fo), 0.0)) - std::sqrt(std::fabs(w.G)));
        const double rb = std::fabs(double(delta));
        Weigh_Reflection(w, x);
        const float V = x.V, q = x.q;
        const double wc = double(q) * double(delta) * double(delta) / V;
        const double fw =
            w.flipping ? double(q) * double(fo - 1.0f) * double(fo - 1.0f) / V : double(q) * double(fo) * fo / V;
        for (Sums* t : {&w.all, x.v == 0 ? &w.fund : &w.sat}) {
            t->A += ra;
            t->B += rb;
            t->C += wc;
            t->F2w += fw;
        }
        ++w.observations;
        x.marker = Blank_Marker;
    }
    x.d = x.delta * std::sqrt(x.q / x.V);
    if (w.mode == Agreement_Listing) job.Max_Dif_Sig = std::max(job.Max_Dif_Sig, std::fabs(x.d));
}

// The listing lines of the closing reflection (a flipping ratio takes its own difference);
// a flipping-ratio file gets its line too.
void Write_Closing_Listing(const Agreement_Work& w, Agreement_Reflection& x) {
    const auto& a = w.a;
    const std::size_t r = x.r;
    const int col = w.col;
    if (w.pp.iPow == 1) {
        runtime::Write(Listing_Unit, "(4I4,I6,13X,F13.4,F14.4,14X,F12.5,A,2F14.5,2X,6F12.5,2X,6F12.5)", x.h, x.k, x.l,
                       x.v, x.icod, x.ical, x.imag, x.corr, x.marker, x.s, x.L, w.m, w.perp);
        runtime::Write(Listing_Unit, "(22X,2F13.4,14X,F14.4)", x.fo, x.gc, x.d);
    } else if (std::abs(w.pp.iPow) == 2) {
        runtime::Write(Listing_Unit, "(4I4,I6,13X,F13.4,F14.4,20X,2F14.4,F14.5,2X,6F12.5,2X,6F12.5)", x.h, x.k, x.l, x.v,
                       a.MLT(r, col), x.ical, x.imag, x.ff, x.corr, x.s, w.m, w.perp);
        runtime::Write(Listing_Unit, "(22X,2F13.4,14X,F14.4,A)", x.fo, x.gc, x.d, x.marker);
    } else if (w.flipping) {
        x.d = x.sigma != 0.0f ? (x.fo - x.ff) / x.sigma : 0.0f;
        runtime::Write(Listing_Unit, "(4I4,I6,8F12.4,A,2F14.5)", x.h, x.k, x.l, x.v, x.icod, x.fo, x.ff, x.d,
                       a.GGI(r, col), a.CCI(r, col), a.ASFA(r, col), a.BSFA(r, col), x.corr, x.marker, x.s,
                       a.GAM(r, col));
        if (Lists_Reflections(w.pat))
            runtime::Write(Reflection_List_Unit, "(3I4,I6,8F12.4,A,2F14.5)", x.h, x.k, x.l, x.icod, x.fo, x.ff, x.d,
                           a.GGI(r, col), a.CCI(r, col), a.ASFA(r, col), a.BSFA(r, col), x.corr, x.marker, x.s,
                           a.GAM(r, col));
    } else {
        runtime::Write(Listing_Unit, "(4I4,I6,2F13.4,2F14.4,F12.5,A,2F14.5,2X,6F12.5,2X,6F12.5)", x.h, x.k, x.l, x.v,
                       x.icod, x.fo, x.ical, x.imag, x.d, x.corr, x.marker, x.s, x.L, w.m, w.perp);
    }
}

// The density-map rows of the group closed by the reflection; their count.
int Fill_Map_Rows(const Agreement_Work& w, const Agreement_Reflection& x) {
    const auto& a = w.a;
    const int col = w.col;
    int count = 0;
    if (w.flipping) {
        Map_Group_Row& row = w.map_group_rows[0];
        row = {x.h, x.k, x.l, a.ASFA(x.r, col), a.BSFA(x.r, col), 0, 0, a.FHASEN(x.r, col) * Radians_To_Degrees,
               Flipping_Sigma_F, x.s};
        row.Fcalc = std::sqrt(row.A * row.A + row.B * row.B);
        row.Fobs = row.Fcalc;
        return 1;
    }
    const float fo = x.fo, gc = x.gc, sigma = x.sigma;
    const float ratio = gc > 0.0f ? std::sqrt(std::max(fo, 0.0f) / gc) : 1.0f;
    const int top = w.first_member != 0 ? w.first_member : x.i;
    for (int j = top; j >= x.i && count < w.rows; --j) {
        const std::size_t rj = std::size_t(j - 1);
        Map_Group_Row& row = w.map_group_rows[std::size_t(count++)];
        Decode(a.IREFS(rj, col), row.h, row.k, row.l);
        row.A = a.ASFA(rj, col);
        row.B = a.BSFA(rj, col);
        row.Phase_Degrees = a.FHASEN(rj, col) * Radians_To_Degrees;
        row.s = a.REFS(rj, 3, col);
        if (a.ICOD(rj, col) == 0) {
            // An excluded member keeps its own row, without a calculated modulus.
            row.Fcalc = row.Fobs = 0.0f;
            row.Sigma_F = 1.0f;
            continue;
        }
        row.Fcalc = std::sqrt(std::max(a.FF(rj, col), 0.0f));
        row.Fobs = row.Fcalc * ratio;
        row.Sigma_F = Map_Row_Sigma_F(row.Fobs, fo, sigma);
    }
    return count;
}

// The lines of the closing reflection in the final pass: profile row, listing, bad-reflection
// file and density-map rows.
void Write_Closing_Lines(const Refinement_Job& job, Agreement_Work& w, Agreement_Reflection& x) {
    if (w.pat.Prf != 0 && x.marker == Blank_Marker)
        w.profile.push_back({x.s, x.fo, w.flipping ? x.ff : x.gc, x.sigma, x.d, x.h, x.k, x.l, x.v, x.i});
    Write_Closing_Listing(w, x);
    if (!w.flipping && Lists_Reflections(w.pat) && runtime::Is_Connected(Reflection_List_Unit))
        runtime::Write(Reflection_List_Unit, "(4I4,I6,4F13.4,F14.5,A)", x.h, x.k, x.l, x.v, x.icod, x.fo, x.sigma, x.gc, x.d,
                       x.s, x.marker == Blank_Marker ? std::string_view() : x.marker);
    if (job.Job.Cry != 4 && std::fabs(x.d) > 0.6f * job.Max_Dif_Sig)
        runtime::Write(Bad_Reflection_Unit, "(4I4,I6,2F13.4,F14.4)", x.h, x.k, x.l, x.v, x.icod, x.fo, x.ical, x.d);
    if (w.map_rows) Write_Map_Rows(w.map_group_rows, w.fou, Fill_Map_Rows(w, x));
}

// The reflections of the block, from its top down: members of an observation group add to its
// calculated sum, the closing reflection judges the group.
void Walk_Reflections(Refinement_Job& job, Agreement_Work& w) {
    for (int i = w.b.last; i >= w.b.first; --i) {
        Agreement_Reflection x;
        Read_Reflection(w, i, x);
        Calculate_Reflection(job, w, x);
        w.G += x.ical;
        if (w.final_pass) Interaction_Vectors(job, w.phase, i, x.H, w.m, w.perp);
        // A member of an observation group. The refinement groups negative observations
        // whatever iPow says; so do these factors, or they would judge another fit than the one
        // made (an iPow 0 file of twin groups gave R factors near 70 %).
        if (w.a.FOBS(x.r, w.col) < 0.0f) {
            if (w.first_member == 0) w.first_member = i;
            if (w.final_pass) Write_Member_Line(job, w, x);
            continue;
        }
        Judge_Closing_Reflection(job, w, x);
        if (w.final_pass) Write_Closing_Lines(job, w, x);
        w.G = 0.0;
        w.first_member = 0;
    }
}

// The profile file rows, in increasing sin(theta)/lambda.
void Write_Profile_Rows(Refinement_Job& job, const Agreement_Work& w) {
    const int count = int(w.profile.size());
    std::vector<float> keys(static_cast<std::size_t>(count), 0.0f);
    std::vector<int> order(static_cast<std::size_t>(count), 0);
    for (int j = 0; j < count; ++j) keys[std::size_t(j)] = w.profile[std::size_t(j)].s;
    if (count > 0) LTMD_Numerics::Sort_Index_Real(keys, count, order);
    const std::string_view format = w.flipping ? "(F12.5,4F12.6,3I4,I5,A)" : "(F12.5,4F12.2,3I4,I5,A)";
    for (int j = 0; j < count; ++j) {
        const int o = std::clamp(order[std::size_t(j)], 1, count);
        const Profile_Row& p = w.profile[std::size_t(o - 1)];
        runtime::Write(Profile_Unit, format, p.s, p.gobs, p.gcal, p.sigma, p.dif, p.h, p.k, p.l, p.v,
                       Refinement_Setup::Reflection_Free_Text(job, p.slot, w.n));
    }
}

// The merged density-map file after the last phase, the closing of the files, the merged
// intensity file of a magnetic phase.
void Close_Final_Files(Refinement_Job& job, const Agreement_Work& w) {
    if (w.pat.Fou == 5 && job.Job.Cry != 0 && w.ph == job.Job.Nph && runtime::Is_Connected(Fourier_Unit)) {
        // The unit stays connected: the final output puts the file in place under its name.
        Refinement_Setup::Merge_Equivalent_Reflections(job, Fourier_Unit, 1);
    }
    runtime::Close(Bad_Reflection_Unit);
    if (w.pat.Prf != 0) runtime::Close(Profile_Unit);
    if (Magnetic_Only(Phase_Kind_Of(w.phase)) && w.phase.Mag_Merge) {
        float work = 0.0f;
        Refinement_Setup::Merge_And_Write_Intensity_File(job, w.n, w.ph, work);
    }
}

// The factors, stored in the phase's record and kept as the last ones; a zero denominator
// gives 0.
Intensity_Agreement_Values Store_Factors(Refinement_Job& job, Agreement_Work& w) {
    Phase_Pattern_Record& pp = w.pp;
    const Sums &all = w.all, &fund = w.fund, &sat = w.sat;
    Intensity_Agreement_Values f;
    f.Observations = w.observations;
    pp.SumF2w = float(all.F2w);
    pp.SumF2w_fund = float(fund.F2w);
    pp.SumF2w_sat = float(sat.F2w);
    f.RF2 = Ratio(all.B, pp.SumF2);
    f.RF = Ratio(all.A, pp.SumF);
    f.RF2w = Root_Ratio(all.C, pp.SumF2w);
    const int dof = pp.Nobserv - Phase_Parameter_Count(job, pp, w.ph);
    f.Chi2 = dof > 0 ? float(all.C / dof) : 0.0f;
    if (w.flipping) {
        f.RFlip = float(100.0 * all.B / std::max(1.0, double(pp.SumR)));
        f.RFlipW = float(100.0 * std::sqrt(all.C / std::max(1.0, double(pp.SumRw))));
    }
    if (w.vectors) {
        if (pp.SumF_fund > 1.0f) {
            f.RF_fund = Ratio(fund.A, pp.SumF_fund);
            f.RF2_fund = Ratio(fund.B, pp.SumF2_fund);
            f.RF2w_fund = Root_Ratio(fund.C, pp.SumF2w_fund);
        }
        if (pp.SumF_sat > 1.0f) {
            f.RF_sat = Ratio(sat.A, pp.SumF_sat);
            f.RF2_sat = Ratio(sat.B, pp.SumF2_sat);
            f.RF2w_sat = Root_Ratio(sat.C, pp.SumF2w_sat);
        }
    }
    pp.RF2 = f.RF2;
    pp.RF_Int = f.RF;
    pp.RF2w_Int = f.RF2w;
    pp.Chi2_Int = f.Chi2;
    job.Last_Intensity_Agreement = f;
    return f;
}

}  // namespace

float Map_Row_Sigma_F(float f_obs, float fo, float sigma) {
    const float floor = 0.001f * std::fabs(f_obs);
    if (!(fo > 0.0f)) return floor;
    return std::max(floor, std::fabs(f_obs) * sigma / (2.0f * fo));
}

int Phase_Parameter_Count(const Refinement_Job& job, const Phase_Pattern_Record& pp, int phase) {
    std::vector<char> seen(std::size_t(std::max(job.Refinement_Limits.MaxPARAM, 1)) + 1, 0);
    int count = 0;
    auto add = [&](int k) {
        if (k < 1 || std::size_t(k) >= seen.size() || seen[std::size_t(k)]) return;
        seen[std::size_t(k)] = 1;
        ++count;
    };
    for (int k : pp.Profile_Param_Number) add(k);
    int offset = 0;
    for (int i = 1; i < phase; ++i) offset += job.Phase[std::size_t(i - 1)].Nat;
    const int nat = job.Phase[std::size_t(phase - 1)].Nat;
    for (int j = offset; j < offset + nat && j < Max_Atoms; ++j)
        for (int k : job.Atom[std::size_t(j)].Param_Number) add(k);
    return count;
}

void Write_Intensity_Agreement_Factors(Refinement_Job& job, int n, int ph, int mode, int plot_argument) {
    const int npatt = std::clamp(job.Job.NPATT, 0, Max_Patterns);
    if (n < 1 || n > npatt || ph < 1 || ph > std::clamp(job.Job.Nph, 0, Max_Phases)) return;
    Agreement_Work w(job, n, ph, mode);
    Load_Setup(job, w);
    if (w.final_pass) Open_Final_Files(job, w);
    Start_Walk(w);
    Walk_Reflections(job, w);
    if (w.final_pass && w.pat.Prf != 0) Write_Profile_Rows(job, w);
    if (w.final_pass) Close_Final_Files(job, w);
    const Intensity_Agreement_Values f = Store_Factors(job, w);
    // Drawn once the factors are stored: the plot's caption gives this pass's Chi2.
    if (w.plot_points && n == job.Job.Plot_Pattern) {
        w.pat.NPTS = w.points;
        if (Refinement_Cycle::Cycle_Routines.Live_Plot) Refinement_Cycle::Cycle_Routines.Live_Plot(job, plot_argument);
    }
    Write_Factors(n, ph, mode, w.pp, w.vectors, f);
    if (job.Job.Cry == 4) Write_Simulated_Intensity_File(job, n, ph);
}

void Write_Simulated_Intensity_File(const Refinement_Job& job, int n, int ph) {
    if (n < 1 || n > std::clamp(job.Job.NPATT, 0, Max_Patterns) || ph < 1 || ph > Max_Phases) return;
    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(ph - 1)];
    const Phase_Record& phase = job.Phase[std::size_t(ph - 1)];
    // Each phase keeps its own file: <code>.int for phase 1, <code>_<ph>.int for the others.
    const std::string name = Code(job) + (ph == 1 ? std::string() : "_" + std::to_string(ph)) + ".int";
    // Written whole: the file of an earlier run stays as it was until this one is complete.
    runtime::Close(Intensity_File_Unit);
    if (const runtime::Io_Result r = runtime::Open_Whole_Unit(Intensity_File_Unit, name); !r.ok())
        Stop(" => Error opening file: " + name + " Unit: 15 (" + r.message + ")");
    const int nvk = std::clamp(phase.Nvk, 0, Max_Operators);
    const bool vectors = nvk > 0;
    const int u = Intensity_File_Unit;
    // The wavelength the intensities were calculated at (the job's single-crystal line unless
    // the phase read its own).
    const float lambda = Refinement_Setup::Single_Crystal_Wavelength(job, pp);
    runtime::Write(u, "(A)", Title_Text(job));
    // The rows follow the reading format of line 2.
    const std::string_view row_format = vectors ? "(4i4,2f13.4,i3,4f8.4)" : "(3i4,2f13.4,i3,4f8.4)";
    runtime::Write(u, "(A)", row_format);
    if (phase.Has_UB_Matrix) {
        runtime::Write(u, "(A)", "!  Lambda  Itypdata  iPow  polarp  polarm  UB_mat ");
        runtime::Write(u, "(F8.4,2I8,2F10.5,I5)", lambda, pp.Itypdata, pp.iPow, job.Job.Polarp, job.Job.Polarm, 1);
        for (const auto& row : phase.UB_Matrix) runtime::Write(u, "(3F9.4)", row[0], row[1], row[2]);
    } else {
        runtime::Write(u, "(A)", "!  Lambda  Itypdata  iPow ");
        runtime::Write(u, "(F8.4,2I8)", lambda, pp.Itypdata, pp.iPow);
    }
    if (vectors) {
        runtime::Write(u, "(I5)", nvk);
        for (int j = 1; j <= nvk; ++j) {
            const Real3& kv = phase.Propagation_Vectors[std::size_t(j - 1)];
            runtime::Write(u, "(I5,3F10.5)", j, kv[0], kv[1], kv[2]);
        }
        runtime::Write(u, "(A)", "!  h   k   l nvk      Gcalc   pseudo-sig  Cod Extinction(y) q(=sin^2(gam)");
    } else {
        runtime::Write(u, "(A)", "!  h   k   l      Gcalc   pseudo-sig  Cod Extinction(y) q(=sin^2(gam)");
    }
    // The rows of this phase's own block, from its top down. A flipping ratio whose magnetic
    // interaction factor q is 0 or 1 carries no magnetic information and is left out; intensities
    // keep every row (their q is 0 unless a magnetic calculation set it).
    const bool flipping = pp.Itypdata == 2;
    const Block b = Block_Of(job, n, ph);
    const auto& a = job.Reflection_Arrays;
    for (int i = b.last; i >= b.first; --i) {
        const std::size_t r = std::size_t(i - 1);
        int h, k, l;
        Decode(a.IREFS(r, b.col), h, k, l);
        const float gam = a.GAM(r, b.col);
        if (vectors)
            runtime::Write(u, "(4I4,2F13.4,I3,2F8.4)", h, k, l, a.IHKL(r, b.col), a.FOBS(r, b.col), Pseudo_Sigma, 1,
                           a.CORR(r, b.col), gam);
        else if (!flipping || (gam > 0.0f && gam < 1.0f))
            runtime::Write(u, "(3I4,2F13.4,I3,2F8.4)", h, k, l, a.FOBS(r, b.col), Pseudo_Sigma, 1, a.CORR(r, b.col), gam);
    }
    runtime::Close(u);  // the complete file takes the name
}

void Install_Intensity_Agreement_Routines() {
    Refinement_Cycle::Cycle_Routines.Intensity_Agreement = Write_Intensity_Agreement_Factors;
}

}  // namespace Refinement_Intensities
