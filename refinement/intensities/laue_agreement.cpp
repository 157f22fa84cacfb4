// Agreement factors of Laue phases and the correction file.
#include "refinement/intensities/laue_agreement.hpp"

#include <algorithm>
#include <cmath>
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
#include "refinement/intensities/intensity_agreement.hpp"
#include "refinement/intensities/laue_lists.hpp"
#include "refinement/intensities/single_crystal_intensities.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"
#include "refinement/model/phase_kind.hpp"
#include "refinement/setup/integrated_intensity_file.hpp"
#include "refinement/setup/intensity_merging.hpp"

namespace Refinement_Intensities {

namespace {

using namespace Refinement_Model;

constexpr int Reflection_List_Unit = 10;  // the reflection list (Hkl), opened by the final output
constexpr int Export_Unit = 9;
constexpr int Profile_Unit = 17;
constexpr int Bad_Reflection_Unit = 77;
constexpr int Profile_File_Option = 11;

struct Profile_Record {
    float stl = 0.0f, Fo = 0.0f, G = 0.0f, sigma = 0.0f, dif = 0.0f;
    int h = 0, k = 0, l = 0, v = 0;
    std::string text;
};

// Sums of one part (all, fundamentals, satellites).
struct Part_Sums {
    double A = 0, B = 0, C = 0, F2w = 0;
};

float Percent(double numerator, double denominator) {
    return denominator > 0.0 ? float(100.0 * numerator / denominator) : 0.0f;
}
float Percent_Root(double numerator, double denominator) {
    return denominator > 0.0 ? float(100.0 * std::sqrt(std::max(numerator, 0.0) / denominator)) : 0.0f;
}

void Unpack(int code, int& h, int& k, int& l) {
    const int c = std::abs(code);
    h = ((c >> 16) & 255) - 128;
    k = ((c >> 8) & 255) - 128;
    l = (c & 255) - 128;
}

}  // namespace

void Write_Correction_File(Refinement_Job& job) {
    auto& list = job.Laue_Correction_List;
    const int n = std::clamp(list.n, 0, int(list.Entry.size()));
    std::vector<float> lambda(std::size_t(std::max(n, 1)));
    std::vector<int> order(std::size_t(std::max(n, 1)));
    for (int j = 1; j <= n; ++j) lambda[std::size_t(j - 1)] = list.At(j).Lambda;
    if (n > 0) LTMD_Numerics::Sort_Index_Real(lambda, n, order);
    runtime::Whole_File file;
    const std::string name = Correction_File_Name;
    if (!file.Open(name, runtime::Form::Formatted, runtime::Free_Unit())) {
        Write_Screen_Message(" => Error opening file: " + name);
        return;
    }
    const int u = file.Unit();
    bool good = file.Check(runtime::Write_Line(
        u, "   h   k   l      Lambda        Flux   Absorption   Efficiency   Extinction"));
    for (int j = 1; j <= n && good; ++j) {
        const int m = std::clamp(order[std::size_t(j - 1)], 1, n);
        const Laue_Correction_Entry& e = list.At(m);
        good = file.Check(runtime::Write(u, "(3i4,5f12.5)", e.h, e.k, e.l, e.Lambda, e.Flux, e.Absorption,
                                         e.Efficiency, e.Extinction));
    }
    if (!file.Commit()) Write_Screen_Message(" => Error writing file: " + name + " " + file.Failure().message);
}

namespace {

// The working values of one call: the block of the phase, its scales and the sums formed over
// its multiplets.
struct Laue_Work {
    int pattern = 0, phase = 0, plot = 0;
    Pattern_Record& p;
    Phase_Pattern_Record& pp;
    const Phase_Record& ph;
    Reflection_Arrays_Record& a;
    Pattern_Point_Arrays_Record& points;
    int col = 0;
    bool final_pass = false, simulation = false;
    int first = 0, last = 0, N = 0, nd = 0;
    std::array<float, 25> fraction{};  // f0 = 0, f1 .. fNd
    long long mag_offset = 0;
    const float* wght = nullptr;
    bool plotting = false;
    int fou = 0;
    std::vector<Profile_Record> profile;
    bool bad_file = false;
    float chi2_previous = 0.0f, max_dif = 0.0f;
    Part_Sums all, fund, sat;
    int plot_points = 0;

    Laue_Work(Refinement_Job& job, int pattern_, int phase_, int plot_)
        : pattern(pattern_), phase(phase_), plot(plot_), p(job.Per_Pattern_Block[std::size_t(pattern_ - 1)]),
          pp(p.Phase[std::size_t(phase_ - 1)]), ph(job.Phase[std::size_t(phase_ - 1)]), a(job.Reflection_Arrays),
          points(job.Pattern_Point_Arrays), col(pattern_ - 1) {}

    float Scale_Of(int s) const {
        if (s < 0 || s > 24) return 0.0f;
        if (nd != 0) return s <= nd ? pp.Profile_Value[0] * fraction[std::size_t(s)] : 0.0f;
        return pp.Profile_Value[std::size_t(Scale_Factor_Slot(s) - 1)];
    }
    float Magnetic(int i) const {
        const long long r = i + mag_offset;
        return (r >= 1 && r <= points.BK.Rows) ? points.BK(r - 1, col) : 0.0f;
    }
};

// One reflection of a multiplet as the walk sees it.
struct Laue_Reflection {
    int i = 0, h = 0, k = 0, l = 0, v = 0, icod = 0;
    float ical = 0.0f, ical_mag = 0.0f, stl = 0.0f, lambda = 0.0f;
    float Fo = 0.0f, sigma = 0.0f, D = 0.0f, V = 1.0e20f, q = 1.0f, dif = 0.0f;
    std::string_view status = " Excl";
};

// The factors of the phase, as stored and written.
struct Laue_Factors {
    float rf2 = 0.0f, rf2w = 0.0f, rf = 0.0f, chi2 = 0.0f;
};

// The block of the phase in the reflection arrays and the domain fractions.
void Load_Block(const Refinement_Job& job, Laue_Work& w, int mode) {
    Phase_Pattern_Record& pp = w.pp;
    w.final_pass = mode == 1;
    w.simulation = job.Job.Cry == 4;
    const int capacity = int(std::min<long long>(job.Refinement_Limits.MaxREFLX, w.a.IREFS.Rows));
    int S = 0;
    for (int i = 1; i <= w.phase; ++i) S += std::max(w.p.Phase[std::size_t(i - 1)].NrefInt, 0);
    w.N = std::max(pp.NrefInt, 0);
    w.first = std::max(capacity - S, 0) + 1;
    w.last = std::min(w.first + w.N - 1, capacity);
    pp.SumF2w = pp.SumF2w_fund = pp.SumF2w_sat = 0.0f;
    w.nd = std::clamp(w.ph.N_Domains, 0, 24);
    if (w.nd != 0) {
        float sum = 0.0f;
        for (int d = 1; d < w.nd; ++d) {
            w.fraction[std::size_t(d)] = pp.Profile_Value[std::size_t(Scale_Factor_Slot(d + 1) - 1)];
            sum += w.fraction[std::size_t(d)];
        }
        w.fraction[std::size_t(w.nd)] = 1.0f - sum;
    }
    w.mag_offset = job.Refinement_Limits.MaxPOINT - job.Refinement_Limits.MaxREFLX;
    w.wght = std::size_t(w.col) < w.a.WGHT.size() ? w.a.WGHT[std::size_t(w.col)].Coefficient : nullptr;
    w.plotting = w.p.Ls2 == 4 && w.p.Ipr >= 0;
    w.fou = std::abs(w.p.Fou);
}

// The profile file of the phase and its headings; false when it cannot be opened.
bool Open_Profile_File(Refinement_Job& job, Laue_Work& w) {
    runtime::Close(Profile_Unit);
    job.Job_Error = false;
    Open_Job_Files(job, Profile_File_Option, w.pattern, -w.phase);
    if (job.Job_Error || !runtime::Is_Connected(Profile_Unit)) {
        Show_Stop_Warning(job.Job_Error_Message, 1);
        return false;
    }
    std::string_view title = LTMD_Text_Utilities::Trim_Right(job.Job.Title);
    title = LTMD_Text_Utilities::Trim_Left(title);
    title = Title_Without_Comm(title);
    runtime::Write_Line(Profile_Unit, title);
    runtime::Write_Line(Profile_Unit,
                        " Sinthet/lamb       Gobs        Gcal      Sigma     DIF/Sigma  h   k   l   iv"
                        "        Additional information            ");
    w.profile.reserve(std::size_t(w.N));
    return true;
}

// The file of the reflections that disagree most, with its headings.
void Open_Bad_Reflection_File(const Refinement_Job& job, Laue_Work& w) {
    const std::string name = std::string(LTMD_Text_Utilities::Trim_Right(job.Job.Control_File_Code)) + "_bad_refl.hkl";
    runtime::Close(Bad_Reflection_Unit);
    w.bad_file =
        runtime::Open(Bad_Reflection_Unit, name, runtime::Open_Options{runtime::Status::Replace, runtime::Access::Write})
            .ok();
    if (!w.bad_file) {
        Write_Screen_Message(" => Error opening file: " + name);
        return;
    }
    runtime::Write_Line(Bad_Reflection_Unit, "  LIST OF REFLECTIONS WITH DELTA/SIGMA > 0.60*max(DELTA/SIGMA)");
    runtime::Write_Line(Bad_Reflection_Unit, "  ------------------------------------------------------------");
    runtime::Write_Line(Bad_Reflection_Unit,
                        "  => RCF-file:" + std::string(LTMD_Text_Utilities::Trim_Right(job.Job.Control_File_Code)) + ".rcf");
    runtime::Write_Line(Bad_Reflection_Unit, "  => Ical= scale*Corr*F2=scale*Lp*Flux*Abs*Eff*Ext*F2");
    runtime::Write_Line(Bad_Reflection_Unit, "   h   k   l ivk   cod       Iobs          Ical       Dif/sig   ");
}

// The files and headings of the final pass; false when the profile file cannot be opened.
bool Open_Final_Files(Refinement_Job& job, Laue_Work& w) {
    if (w.p.Prf != 0 && !Open_Profile_File(job, w)) return false;
    if (w.fou == 1 || w.fou == 2)
        runtime::Write(Export_Unit, "(a,i3,1x,a30)", " Phase no.: ", w.phase, runtime::Fixed(w.ph.Phase_Name, 30));
    runtime::Write_Line(Listing_Unit, " => Ical= scale*Corr*F2=scale*Lp*Flux*Abs*Eff*Ext*F2");
    runtime::Write_Line(Listing_Unit, "   h   k   l ivk   cod      Iobs         Ical       Ical(mag)"
                                      "     Dif/sig  Flux.Ext.Abs.Eff    Sinthet/lamb     Lambda ");
    if (!w.simulation) Open_Bad_Reflection_File(job, w);
    // The reflection list (Hkl), connected by the final output: a heading for the phase's rows.
    if (Lists_Reflections(w.p) && runtime::Is_Connected(Reflection_List_Unit))
        Write_Reflection_List_Heading(job, w.phase, w.pp,
                                      "   h   k   l ivk   cod         Iobs        Sigma         Ical      Dif/sig"
                                      "  Sinthet/lamb    Lambda");
    return true;
}

// The indices and the calculated intensity of reflection i; a simulation takes it as observed
// in the counting walk.
void Calculate_Reflection(Laue_Work& w, int i, bool counting, Laue_Reflection& r) {
    auto& a = w.a;
    const int col = w.col;
    r.i = i;
    Unpack(a.IREFS(i - 1, col), r.h, r.k, r.l);
    r.v = a.IHKL(i - 1, col);
    r.icod = a.ICOD(i - 1, col);
    const int s = std::abs(r.icod);
    const float scale = w.Scale_Of(s);
    if (r.icod != 0) {
        r.ical = scale * a.FF(i - 1, col) * a.CORR(i - 1, col);
        r.ical_mag = scale * a.CORR(i - 1, col) * w.Magnetic(i);
        if (w.simulation && counting) a.FOBS(i - 1, col) = r.ical;
        r.status = "     ";
    }
    r.stl = a.REFS(i - 1, 3, col);
    r.lambda = a.REFS(i - 1, 4, col);
}

// The listing line of a member of a multiplet (a reflection without its own observation).
void Write_Member_Line(Refinement_Job& job, const Laue_Work& w, const Laue_Reflection& r) {
    runtime::Write(Listing_Unit, "(4i4,i6,13x,f13.4,f14.4,14x,f12.5,a,2f14.5,a)", r.h, r.k, r.l, r.v, r.icod, r.ical,
                   r.ical_mag, w.a.CORR(r.i - 1, w.col), r.status, r.stl, r.lambda,
                   "  " + Refinement_Setup::Reflection_Free_Text(job, r.i, w.pattern));
}

// The variance of the closing reflection of a multiplet of calculated sum G under the
// weighting scheme of the pattern, and the factor q of the third scheme.
void Weigh_Reflection(const Laue_Work& w, double G, Laue_Reflection& r) {
    const float Fo = r.Fo, sigma = r.sigma;
    switch (w.p.Iwg) {
    case 1: r.V = w.pp.MeanVariance; break;
    case 2: {
        const float m = (2.0f * float(G) + Fo) / 3.0f;
        r.V = sigma * sigma + 0.04f * m * m;
        break;
    }
    case 3: {
        const float x = r.stl;
        const float* wght = w.wght;
        const float ca = wght ? wght[0] : 0.0f, cb = wght ? wght[1] : 0.0f, cc = wght ? wght[2] : 0.0f;
        const float cd = wght ? wght[3] : 0.0f, ce = wght ? wght[4] : 0.0f, cf = wght ? wght[5] : 0.0f;
        if (cc < -1.0e-4f)
            r.q = 1.0f - std::exp(cc * x * x);
        else if (cc > 1.0e-4f)
            r.q = std::exp(cc * x * x);
        const float P = cf * Fo + (1.0f - cf) * float(G);
        r.V = sigma * sigma + cd + ce * x + (ca * P) * (ca * P) + cb * P;
        break;
    }
    default: r.V = sigma * sigma; break;
    }
    if (w.pp.Rmuc > 0.9f && w.chi2_previous > 0.1f) r.V *= w.chi2_previous;
    // A zero or negative variance (a mean variance of a phase without included
    // reflections, or a weighting line that makes it so) would put infinity into the
    // sums: the smallest variance of the refinement weights stands for it.
    r.V = std::max(r.V, 1.0e-10f);
}

// The plotted point and the sums of an included closing reflection.
void Add_To_Sums(Laue_Work& w, double G, const Laue_Reflection& r) {
    const float Fo = r.Fo, D = r.D, V = r.V, q = r.q;
    if (w.plotting && w.plot_points < w.points.Y.Rows) {
        ++w.plot_points;
        w.points.Y(w.plot_points - 1, w.col) = Fo;
        w.points.YC(w.plot_points - 1, w.col) = float(G);
        w.points.TXV(w.plot_points - 1, w.col) = r.stl;
    }
    const double dA = std::fabs(std::sqrt(std::max(Fo, 0.0f)) - std::sqrt(std::fabs(G)));
    const double dC = double(q) * D * D / V, dW = double(q) * Fo * Fo / V;
    Part_Sums& part = r.v == 0 ? w.fund : w.sat;
    for (Part_Sums* t : {&w.all, &part}) {
        t->A += dA;
        t->B += std::fabs(D);
        t->C += dC;
        t->F2w += dW;
    }
}

// The closing reflection of a multiplet: its difference, variance and sums.
void Judge_Closing_Reflection(Laue_Work& w, double G, bool counting, Laue_Reflection& r) {
    const int i = r.i;
    r.Fo = w.a.FOBS(i - 1, w.col);
    r.sigma = w.a.SIGM(i - 1, w.col);
    const float D0 = float(r.Fo - G);
    r.status = " Excl";
    const bool included = r.Fo >= w.pp.Rmub * r.sigma && r.icod != 0;
    if (included) {
        r.D = D0;
        Weigh_Reflection(w, G, r);
        r.status = "     ";
        if (counting) Add_To_Sums(w, G, r);
    }
    r.dif = r.D * std::sqrt(r.q / r.V);
}

// The rows of the multiplet from multiplet_top down to its closing reflection in the export file.
void Write_Export_Rows(const Laue_Work& w, double G, int multiplet_top, const Laue_Reflection& r) {
    auto& a = w.a;
    const int col = w.col;
    const float Fo = r.Fo, sigma = r.sigma;
    const float ratio = G > 0.0 ? float(std::sqrt(Fo / G)) : 1.0f;
    for (int j = multiplet_top; j >= r.i; --j) {
        const int cj = a.ICOD(j - 1, col);
        if (cj == 0) continue;
        int hj = 0, kj = 0, lj = 0;
        Unpack(a.IREFS(j - 1, col), hj, kj, lj);
        const float fc = std::sqrt(std::max(a.FF(j - 1, col), 0.0f));
        const float fo = fc * ratio;
        const float phase_deg = a.FHASEN(j - 1, col) * 57.29578f;
        const float sf = Map_Row_Sigma_F(fo, Fo, sigma);
        const float x = a.REFS(j - 1, 3, col);
        switch (w.fou) {
        case 1: runtime::Write(Export_Unit, "(3i5,4f10.4)", hj, kj, lj, fc, phase_deg, fo, sf); break;
        case 2: runtime::Write(Export_Unit, "(3i4,2f8.2)", hj, kj, lj, fo, sf); break;
        case 3:
            runtime::Write(Export_Unit, "(3i4,3f10.4,f8.5)", hj, kj, lj, a.ASFA(j - 1, col), a.BSFA(j - 1, col), fo, x);
            break;
        case 4: runtime::Write(Export_Unit, "(3i4,3f12.4)", hj, kj, lj, fo, fc, phase_deg); break;
        case 5: runtime::Write(Export_Unit, "(3i4,5f14.6)", hj, kj, lj, fc, phase_deg, fo, sf, x); break;
        default: break;
        }
    }
}

// The lines of the closing reflection in the final pass: profile row, listing, bad-reflection
// file and export file.
void Write_Closing_Lines(Refinement_Job& job, Laue_Work& w, double G, int multiplet_top, const Laue_Reflection& r) {
    const int i = r.i;
    const float corr = w.a.CORR(i - 1, w.col);
    const std::string text = Refinement_Setup::Reflection_Free_Text(job, i, w.pattern);
    if (w.p.Prf != 0 && r.status == "     ")
        w.profile.push_back({r.stl, r.Fo, float(G), r.sigma, r.dif, r.h, r.k, r.l, r.v, "  " + text});
    if (w.pp.iPow == 1) {
        runtime::Write(Listing_Unit, "(4i4,i6,13x,f13.4,f14.4,14x,f12.5,a,2f14.5)", r.h, r.k, r.l, r.v, r.icod, r.ical,
                       r.ical_mag, corr, r.status, r.stl, r.lambda);
        runtime::Write(Listing_Unit, "(22x,2f13.4,14x,f14.4)", r.Fo, float(G), r.dif);
    } else {
        runtime::Write(Listing_Unit, "(4i4,i6,2f13.4,2f14.4,f12.5,a,2f14.5)", r.h, r.k, r.l, r.v, r.icod, r.Fo, r.ical,
                       r.ical_mag, r.dif, corr, r.status, r.stl, r.lambda);
    }
    if (Lists_Reflections(w.p) && runtime::Is_Connected(Reflection_List_Unit))
        runtime::Write(Reflection_List_Unit, "(4i4,i6,4f13.4,2f14.5,a)", r.h, r.k, r.l, r.v, r.icod, r.Fo, r.sigma, float(G),
                       r.dif, r.stl, r.lambda, r.status == "     " ? std::string_view() : r.status);
    if (w.bad_file && std::fabs(r.dif) > 0.60f * w.max_dif)
        runtime::Write(Bad_Reflection_Unit, "(4i4,i6,2f13.4,f14.4)", r.h, r.k, r.l, r.v, r.icod, r.Fo, r.ical, r.dif);
    if (w.p.Fou != 0 && job.Job.Cry != 0) Write_Export_Rows(w, G, multiplet_top, r);
}

// The multiplets of the block, from its top down. The first walk (final pass with the
// bad-reflection file) only finds the largest |DIF/Sigma|; the second forms the sums.
void Walk_Multiplets(Refinement_Job& job, Laue_Work& w) {
    w.chi2_previous = w.pp.Chi2_Int;
    for (int walk = w.bad_file ? 0 : 1; walk <= 1; ++walk) {
        const bool counting = walk == 1;
        double G = 0.0;
        int multiplet_top = w.last;
        for (int i = w.last; i >= w.first; --i) {
            Laue_Reflection r;
            Calculate_Reflection(w, i, counting, r);
            G += r.ical;
            if (w.a.FOBS(i - 1, w.col) < 0.0f) {
                if (w.final_pass && counting) Write_Member_Line(job, w, r);
                continue;
            }
            Judge_Closing_Reflection(w, G, counting, r);
            if (!counting)
                w.max_dif = std::max(w.max_dif, std::fabs(r.dif));
            else if (w.final_pass)
                Write_Closing_Lines(job, w, G, multiplet_top, r);
            G = 0.0;
            multiplet_top = i - 1;
        }
    }
}

// The profile file rows, in increasing sin(theta)/lambda.
void Write_Profile_Rows(const Laue_Work& w) {
    const int m = int(w.profile.size());
    std::vector<float> key(std::size_t(std::max(m, 1)));
    std::vector<int> order(std::size_t(std::max(m, 1)));
    for (int j = 0; j < m; ++j) key[std::size_t(j)] = w.profile[std::size_t(j)].stl;
    if (m > 0) LTMD_Numerics::Sort_Index_Real(key, m, order);
    for (int j = 0; j < m; ++j) {
        const Profile_Record& r = w.profile[std::size_t(std::clamp(order[std::size_t(j)], 1, m) - 1)];
        runtime::Write(Profile_Unit, "(f12.5,4f12.2,3i4,i5,a)", r.stl, r.Fo, r.G, r.sigma, r.dif, r.h, r.k, r.l, r.v,
                       r.text);
    }
}

// The live plot of the plotted pattern.
void Show_Live_Plot(Refinement_Job& job, Laue_Work& w) {
    w.p.NPTS = w.plot_points;
    // The build's live plot (the window build draws; the console's does nothing).
    if (Refinement_Cycle::Cycle_Routines.Live_Plot) Refinement_Cycle::Cycle_Routines.Live_Plot(job, w.plot);
}

// The merged export file after the last phase, the closing of the files, the merged intensity
// file of a magnetic phase.
void Close_Final_Files(Refinement_Job& job, const Laue_Work& w) {
    if (w.p.Fou == 5 && job.Job.Cry != 0 && w.phase == job.Job.Nph) {
        // The unit stays connected: the final output puts the file in place under its name.
        Refinement_Setup::Merge_Equivalent_Reflections(job, Export_Unit, 1);
    }
    runtime::Close(Bad_Reflection_Unit);
    if (w.p.Prf != 0) runtime::Close(Profile_Unit);
    if (Magnetic_Only(Phase_Kind_Of(w.ph)) && w.ph.Mag_Merge) {
        float rf = 0.0f;
        Refinement_Setup::Merge_And_Write_Intensity_File(job, w.pattern, w.phase, rf);
    }
}

// The factors, stored in the phase's record; each is 0 when its denominator is not positive.
Laue_Factors Store_Factors(const Refinement_Job& job, Laue_Work& w) {
    Phase_Pattern_Record& pp = w.pp;
    pp.SumF2w = float(w.all.F2w);
    pp.SumF2w_fund = float(w.fund.F2w);
    pp.SumF2w_sat = float(w.sat.F2w);
    Laue_Factors f;
    f.rf2 = Percent(w.all.B, pp.SumF2);
    f.rf2w = Percent_Root(w.all.C, pp.SumF2w);
    f.rf = Percent(w.all.A, pp.SumF);
    const int dof = pp.Nobserv - Phase_Parameter_Count(job, pp, w.phase);
    f.chi2 = pp.Nobserv > 0 ? float(w.all.C / double(dof > 0 ? dof : pp.Nobserv)) : 0.0f;
    pp.RF2 = f.rf2;
    pp.Chi2_Int = f.chi2;
    return f;
}

// The factors of the fundamental and of the satellite reflections.
void Write_Part_Factors(const Laue_Work& w) {
    const Phase_Pattern_Record& pp = w.pp;
    auto factors = [](const Part_Sums& t, float sumF, float sumF2, float sumF2w, float out[3]) {
        const bool any = sumF > 1.0f;
        out[0] = any ? Percent(t.B, sumF2) : 0.0f;
        out[1] = any ? Percent(t.A, sumF) : 0.0f;
        out[2] = any ? Percent_Root(t.C, sumF2w) : 0.0f;
    };
    float f[3], s3[3];
    factors(w.fund, pp.SumF_fund, pp.SumF2_fund, pp.SumF2w_fund, f);
    factors(w.sat, pp.SumF_sat, pp.SumF2_sat, pp.SumF2w_sat, s3);
    static constexpr const char* fund_text[3] = {" =>    RF2 - fundamental reflections: ",
                                                 " =>    RF  - fundamental reflections: ",
                                                 " =>    RF2w- fundamental reflections: "};
    static constexpr const char* sat_text[3] = {" =>    RF2 - satellite   reflections: ",
                                                " =>    RF  - satellite   reflections: ",
                                                " =>    RF2w- satellite   reflections: "};
    for (int u : {Summary_Unit, Listing_Unit})
        for (int j = 0; j < 3; ++j) runtime::Write(u, "(a,g10.3)", fund_text[j], f[j]);
    for (int u : {Summary_Unit, Listing_Unit})
        for (int j = 0; j < 3; ++j) runtime::Write(u, "(a,g10.3)", sat_text[j], s3[j]);
}

// The factors on the listing and the summary.
void Write_Factors(const Laue_Work& w, const Laue_Factors& f) {
    for (int u : {Listing_Unit, Summary_Unit}) {
        runtime::Write_Line(u, "");
        runtime::Write_Line(u, "     -----------------------------------------------------");
        runtime::Write(u, "(a,i3)", "     R-Factors and Chi2 for Integrated Intensity Pattern #", w.pattern);
        runtime::Write_Line(u, "     -----------------------------------------------------");
    }
    const bool with_rf = std::abs(w.pp.iPow) <= 1;
    for (int u : {Summary_Unit, Listing_Unit}) {
        if (with_rf)
            runtime::Write(u,
                           "(' => Phase:',i3/' =>    RF2 -factor : ',g10.3/' =>    RF2w-factor : ',g10.3/ "
                           "' =>    RF  -factor : ',g10.3/' =>    Chi2(Intens): ',g10.3)",
                           w.phase, f.rf2, f.rf2w, f.rf, f.chi2);
        else
            runtime::Write(u,
                           "(' => Phase:',i3/' =>    RF2 -factor : ',g10.3/' =>    RF2w-factor : ',g10.3/ "
                           "' =>    Chi2(Intens): ',g10.3)",
                           w.phase, f.rf2, f.rf2w, f.chi2);
    }
    if (with_rf && w.ph.Nvk != 0) Write_Part_Factors(w);
}

}  // namespace

void Write_Laue_Agreement_Factors(Refinement_Job& job, int pattern, int phase, int mode, int plot) {
    if (pattern < 1 || pattern > Max_Patterns || phase < 1 || phase > Max_Phases) return;
    Laue_Work w(job, pattern, phase, plot);
    Load_Block(job, w, mode);
    if (w.final_pass && !Open_Final_Files(job, w)) return;
    Walk_Multiplets(job, w);
    if (w.final_pass && w.p.Prf != 0) Write_Profile_Rows(w);
    if (w.final_pass) Close_Final_Files(job, w);
    const Laue_Factors f = Store_Factors(job, w);
    // Drawn once the factors are stored: the plot's caption gives this pass's Chi2.
    if (w.plotting && pattern == job.Job.Plot_Pattern) Show_Live_Plot(job, w);
    if (!w.final_pass) return;
    Write_Factors(w, f);
    // The correction file of the last intensity calculation.
    Write_Correction_File(job);
}

}  // namespace Refinement_Intensities
