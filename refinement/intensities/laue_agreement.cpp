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

constexpr int Export_Unit = 9;
constexpr int Profile_Unit = 17;
constexpr int Bad_Reflection_Unit = 77;
constexpr int Profile_File_Option = 11;

// Refined parameters attributed to the phase in the pattern: the distinct parameter numbers
// of its profile slots and of its atoms.
int Phase_Parameter_Count(const Phase_Pattern_Record& pp, int phase) {
    std::vector<char> seen(std::size_t(std::max(Refinement_Limits.MaxPARAM, 1)) + 1, 0);
    int count = 0;
    auto add = [&](int k) {
        if (k < 1 || std::size_t(k) >= seen.size() || seen[std::size_t(k)]) return;
        seen[std::size_t(k)] = 1;
        ++count;
    };
    for (int k : pp.Profile_Param_Number) add(k);
    int offset = 0;
    for (int i = 1; i < phase; ++i) offset += Phase[std::size_t(i - 1)].Nat;
    const int nat = Phase[std::size_t(phase - 1)].Nat;
    for (int j = offset; j < offset + nat && j < Max_Atoms; ++j)
        for (int k : Atom[std::size_t(j)].Param_Number) add(k);
    return count;
}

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

void Write_Correction_File() {
    auto& list = Laue_Correction_List;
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

void Write_Laue_Agreement_Factors(int pattern, int phase, int mode, int plot) {
    if (pattern < 1 || pattern > Max_Patterns || phase < 1 || phase > Max_Phases) return;
    Pattern_Record& p = Per_Pattern_Block[std::size_t(pattern - 1)];
    Phase_Pattern_Record& pp = p.Phase[std::size_t(phase - 1)];
    const Phase_Record& ph = Phase[std::size_t(phase - 1)];
    auto& a = Reflection_Arrays;
    auto& points = Pattern_Point_Arrays;
    const int col = pattern - 1;
    const bool final_pass = mode == 1;
    const bool simulation = Job.Cry == 4;

    // 1. The block of the phase and the domain fractions.
    const int capacity = int(std::min<long long>(Refinement_Limits.MaxREFLX, a.IREFS.Rows));
    int S = 0;
    for (int i = 1; i <= phase; ++i) S += std::max(p.Phase[std::size_t(i - 1)].NrefInt, 0);
    const int N = std::max(pp.NrefInt, 0);
    const int first = std::max(capacity - S, 0) + 1;
    const int last = std::min(first + N - 1, capacity);
    pp.SumF2w = pp.SumF2w_fund = pp.SumF2w_sat = 0.0f;
    const int nd = std::clamp(ph.N_Domains, 0, 24);
    std::array<float, 25> fraction{};  // f0 = 0, f1 .. fNd
    if (nd != 0) {
        float sum = 0.0f;
        for (int d = 1; d < nd; ++d) {
            fraction[std::size_t(d)] = pp.Profile_Value[std::size_t(Scale_Factor_Slot(d + 1) - 1)];
            sum += fraction[std::size_t(d)];
        }
        fraction[std::size_t(nd)] = 1.0f - sum;
    }
    auto scale_of = [&](int s) -> float {
        if (s < 0 || s > 24) return 0.0f;
        if (nd != 0) return s <= nd ? pp.Profile_Value[0] * fraction[std::size_t(s)] : 0.0f;
        return pp.Profile_Value[std::size_t(Scale_Factor_Slot(s) - 1)];
    };
    const long long mag_offset = Refinement_Limits.MaxPOINT - Refinement_Limits.MaxREFLX;
    auto magnetic = [&](int i) -> float {
        const long long r = i + mag_offset;
        return (r >= 1 && r <= points.BK.Rows) ? points.BK(r - 1, col) : 0.0f;
    };
    const float* wght = std::size_t(col) < a.WGHT.size() ? a.WGHT[std::size_t(col)].Coefficient : nullptr;
    const bool plotting = p.Ls2 == 4 && p.Ipr >= 0;
    const int fou = std::abs(p.Fou);

    // 2. The files and headings of the final pass.
    std::vector<Profile_Record> profile;
    bool bad_file = false;
    if (final_pass) {
        if (p.Prf != 0) {
            runtime::Close(Profile_Unit);
            Job_Error = false;
            Open_Job_Files(Profile_File_Option, pattern, -phase);
            if (Job_Error || !runtime::Is_Connected(Profile_Unit)) {
                Show_Stop_Warning(Job_Error_Message, 1);
                return;
            }
            std::string_view title = LTMD_Text_Utilities::Trim_Right(Job.Title);
            title = LTMD_Text_Utilities::Trim_Left(title);
            if (title.substr(0, std::min<std::size_t>(4, title.size())) == "COMM") title.remove_prefix(4);
            runtime::Write_Line(Profile_Unit, title);
            runtime::Write_Line(Profile_Unit,
                                " Sinthet/lamb       Gobs        Gcal      Sigma     DIF/Sigma  h   k   l   iv"
                                "        Additional information            ");
            profile.reserve(std::size_t(N));
        }
        if (fou == 1 || fou == 2)
            runtime::Write(Export_Unit, "(a,i3,1x,a30)", " Phase no.: ", phase, runtime::Fixed(ph.Phase_Name, 30));
        runtime::Write_Line(Listing_Unit, " => Ical= scale*Corr*F2=scale*Lp*Flux*Abs*Eff*Ext*F2");
        runtime::Write_Line(Listing_Unit, "   h   k   l ivk   cod      Iobs         Ical       Ical(mag)"
                                          "     Dif/sig  Flux.Ext.Abs.Eff    Sinthet/lamb     Lambda ");
        if (!simulation) {
            const std::string name = std::string(LTMD_Text_Utilities::Trim_Right(Job.Control_File_Code)) + "_bad_refl.hkl";
            runtime::Close(Bad_Reflection_Unit);
            bad_file = runtime::Open(Bad_Reflection_Unit, name,
                                     runtime::Open_Options{runtime::Status::Replace, runtime::Access::Write})
                           .ok();
            if (bad_file) {
                runtime::Write_Line(Bad_Reflection_Unit, "  LIST OF REFLECTIONS WITH DELTA/SIGMA > 0.60*max(DELTA/SIGMA)");
                runtime::Write_Line(Bad_Reflection_Unit, "  ------------------------------------------------------------");
                runtime::Write_Line(Bad_Reflection_Unit,
                                    "  => RCF-file:" + std::string(LTMD_Text_Utilities::Trim_Right(Job.Control_File_Code)) +
                                        ".rcf");
                runtime::Write_Line(Bad_Reflection_Unit, "  => Ical= scale*Corr*F2=scale*Lp*Flux*Abs*Eff*Ext*F2");
                runtime::Write_Line(Bad_Reflection_Unit, "   h   k   l ivk   cod       Iobs          Ical       Dif/sig   ");
            } else {
                Write_Screen_Message(" => Error opening file: " + name);
            }
        }
    }

    // 3. The multiplets of the block, from its top down. The first walk (final pass with the
    // bad-reflection file) only finds the largest |DIF/Sigma|; the second forms the sums.
    const float chi2_previous = pp.Chi2_Int;
    float max_dif = 0.0f;
    Part_Sums all, fund, sat;
    int plot_points = 0;
    for (int walk = bad_file ? 0 : 1; walk <= 1; ++walk) {
        const bool counting = walk == 1;
        double G = 0.0;
        int multiplet_top = last;
        for (int i = last; i >= first; --i) {
            int h = 0, k = 0, l = 0;
            Unpack(a.IREFS(i - 1, col), h, k, l);
            const int v = a.IHKL(i - 1, col);
            const int icod = a.ICOD(i - 1, col);
            const int s = std::abs(icod);
            const float scale = scale_of(s);
            float ical = 0.0f, ical_mag = 0.0f;
            std::string_view status = " Excl";
            if (icod != 0) {
                ical = scale * a.FF(i - 1, col) * a.CORR(i - 1, col);
                ical_mag = scale * a.CORR(i - 1, col) * magnetic(i);
                if (simulation && counting) a.FOBS(i - 1, col) = ical;
                status = "     ";
            }
            G += ical;
            const float stl = a.REFS(i - 1, 3, col), lambda = a.REFS(i - 1, 4, col);
            if (a.FOBS(i - 1, col) < 0.0f) {
                if (final_pass && counting)
                    runtime::Write(Listing_Unit, "(4i4,i6,13x,f13.4,f14.4,14x,f12.5,a,2f14.5,a)", h, k, l, v, icod, ical,
                                   ical_mag, a.CORR(i - 1, col), status, stl, lambda,
                                   "  " + Refinement_Setup::Reflection_Free_Text(i, pattern));
                continue;
            }
            const float Fo = a.FOBS(i - 1, col), sigma = a.SIGM(i - 1, col);
            const float D0 = float(Fo - G);
            status = " Excl";
            float D = 0.0f, V = 1.0e20f, q = 1.0f;
            const bool included = Fo >= pp.Rmub * sigma && icod != 0;
            Part_Sums& part = v == 0 ? fund : sat;
            if (included) {
                D = D0;
                switch (p.Iwg) {
                case 1: V = pp.MeanVariance; break;
                case 2: {
                    const float m = (2.0f * float(G) + Fo) / 3.0f;
                    V = sigma * sigma + 0.04f * m * m;
                    break;
                }
                case 3: {
                    const float x = stl;
                    const float ca = wght ? wght[0] : 0.0f, cb = wght ? wght[1] : 0.0f, cc = wght ? wght[2] : 0.0f;
                    const float cd = wght ? wght[3] : 0.0f, ce = wght ? wght[4] : 0.0f, cf = wght ? wght[5] : 0.0f;
                    if (cc < -1.0e-4f)
                        q = 1.0f - std::exp(cc * x * x);
                    else if (cc > 1.0e-4f)
                        q = std::exp(cc * x * x);
                    const float P = cf * Fo + (1.0f - cf) * float(G);
                    V = sigma * sigma + cd + ce * x + (ca * P) * (ca * P) + cb * P;
                    break;
                }
                default: V = sigma * sigma; break;
                }
                if (pp.Rmuc > 0.9f && chi2_previous > 0.1f) V *= chi2_previous;
                // A zero or negative variance (a mean variance of a phase without included
                // reflections, or a weighting line that makes it so) would put infinity into the
                // sums: the smallest variance of the refinement weights stands for it.
                V = std::max(V, 1.0e-10f);
                status = "     ";
                if (counting) {
                    if (plotting && plot_points < points.Y.Rows) {
                        ++plot_points;
                        points.Y(plot_points - 1, col) = Fo;
                        points.YC(plot_points - 1, col) = float(G);
                        points.TXV(plot_points - 1, col) = stl;
                    }
                    const double dA = std::fabs(std::sqrt(std::max(Fo, 0.0f)) - std::sqrt(std::fabs(G)));
                    const double dC = double(q) * D * D / V, dW = double(q) * Fo * Fo / V;
                    for (Part_Sums* t : {&all, &part}) {
                        t->A += dA;
                        t->B += std::fabs(D);
                        t->C += dC;
                        t->F2w += dW;
                    }
                }
            }
            const float dif = D * std::sqrt(q / V);
            if (!counting) {
                max_dif = std::max(max_dif, std::fabs(dif));
            } else if (final_pass) {
                const std::string text = Refinement_Setup::Reflection_Free_Text(i, pattern);
                if (p.Prf != 0 && status == "     ")
                    profile.push_back({stl, Fo, float(G), sigma, dif, h, k, l, v, "  " + text});
                if (pp.iPow == 1) {
                    runtime::Write(Listing_Unit, "(4i4,i6,13x,f13.4,f14.4,14x,f12.5,a,2f14.5)", h, k, l, v, icod, ical,
                                   ical_mag, a.CORR(i - 1, col), status, stl, lambda);
                    runtime::Write(Listing_Unit, "(22x,2f13.4,14x,f14.4)", Fo, float(G), dif);
                } else {
                    runtime::Write(Listing_Unit, "(4i4,i6,2f13.4,2f14.4,f12.5,a,2f14.5)", h, k, l, v, icod, Fo, ical,
                                   ical_mag, dif, a.CORR(i - 1, col), status, stl, lambda);
                }
                if (bad_file && std::fabs(dif) > 0.60f * max_dif)
                    runtime::Write(Bad_Reflection_Unit, "(4i4,i6,2f13.4,f14.4)", h, k, l, v, icod, Fo, ical, dif);
                if (p.Fou != 0 && Job.Cry != 0) {
                    const float r = G > 0.0 ? float(std::sqrt(Fo / G)) : 1.0f;
                    for (int j = multiplet_top; j >= i; --j) {
                        const int cj = a.ICOD(j - 1, col);
                        if (cj == 0) continue;
                        int hj = 0, kj = 0, lj = 0;
                        Unpack(a.IREFS(j - 1, col), hj, kj, lj);
                        const float fc = std::sqrt(std::max(a.FF(j - 1, col), 0.0f));
                        const float fo = fc * r;
                        const float phase_deg = a.FHASEN(j - 1, col) * 57.29578f;
                        const float sc = scale_of(std::abs(cj)), corr = a.CORR(j - 1, col);
                        const float term = (Fo > 0.0f && sc != 0.0f && corr != 0.0f) ? sigma / (2.0f * Fo) * r / sc / corr : 0.0f;
                        const float sf = std::max(0.001f * fo, term);
                        const float x = a.REFS(j - 1, 3, col);
                        switch (fou) {
                        case 1: runtime::Write(Export_Unit, "(3i5,4f10.4)", hj, kj, lj, fc, phase_deg, fo, sf); break;
                        case 2: runtime::Write(Export_Unit, "(3i4,2f8.2)", hj, kj, lj, fo, sf); break;
                        case 3:
                            runtime::Write(Export_Unit, "(3i4,3f10.4,f8.5)", hj, kj, lj, a.ASFA(j - 1, col),
                                           a.BSFA(j - 1, col), fo, x);
                            break;
                        case 4: runtime::Write(Export_Unit, "(3i4,3f12.4)", hj, kj, lj, fo, fc, phase_deg); break;
                        case 5: runtime::Write(Export_Unit, "(3i4,5f14.6)", hj, kj, lj, fc, phase_deg, fo, sf, x); break;
                        default: break;
                        }
                    }
                }
            }
            G = 0.0;
            multiplet_top = i - 1;
        }
    }

    // 4 to 6. The profile file, the live plot, the merged files.
    if (final_pass && p.Prf != 0) {
        const int m = int(profile.size());
        std::vector<float> key(std::size_t(std::max(m, 1)));
        std::vector<int> order(std::size_t(std::max(m, 1)));
        for (int j = 0; j < m; ++j) key[std::size_t(j)] = profile[std::size_t(j)].stl;
        if (m > 0) LTMD_Numerics::Sort_Index_Real(key, m, order);
        for (int j = 0; j < m; ++j) {
            const Profile_Record& r = profile[std::size_t(std::clamp(order[std::size_t(j)], 1, m) - 1)];
            runtime::Write(Profile_Unit, "(f12.5,4f12.2,3i4,i5,a)", r.stl, r.Fo, r.G, r.sigma, r.dif, r.h, r.k, r.l, r.v,
                           r.text);
        }
    }
    if (plotting && pattern == Job.Plot_Pattern) {
        p.NPTS = plot_points;
        // The build's live plot (the window build draws; the console's does nothing).
        if (Refinement_Cycle::Cycle_Routines.Live_Plot) Refinement_Cycle::Cycle_Routines.Live_Plot(plot);
    }
    if (final_pass) {
        if (p.Fou == 5 && Job.Cry != 0 && phase == Job.Nph) {
            Refinement_Setup::Merge_Equivalent_Reflections(Export_Unit, 1);
            runtime::Close(Export_Unit);
        }
        runtime::Close(Bad_Reflection_Unit);
        if (p.Prf != 0) runtime::Close(Profile_Unit);
        if (Magnetic_Only(Phase_Kind_Of(ph)) && ph.Mag_Merge) {
            float rf = 0.0f;
            Refinement_Setup::Merge_And_Write_Intensity_File(pattern, phase, rf);
        }
    }

    // 7. The factors; each is 0 when its denominator is not positive.
    pp.SumF2w = float(all.F2w);
    pp.SumF2w_fund = float(fund.F2w);
    pp.SumF2w_sat = float(sat.F2w);
    const float rf2 = Percent(all.B, pp.SumF2);
    const float rf2w = Percent_Root(all.C, pp.SumF2w);
    const float rf = Percent(all.A, pp.SumF);
    const int dof = pp.Nobserv - Phase_Parameter_Count(pp, phase);
    const float chi2 = pp.Nobserv > 0 ? float(all.C / double(dof > 0 ? dof : pp.Nobserv)) : 0.0f;
    pp.RF2 = rf2;
    pp.Chi2_Int = chi2;
    if (!final_pass) return;

    // 8. The factors on the listing and the summary.
    for (int u : {Listing_Unit, Summary_Unit}) {
        runtime::Write_Line(u, "");
        runtime::Write_Line(u, "     -----------------------------------------------------");
        runtime::Write(u, "(a,i3)", "     R-Factors and Chi2 for Integrated Intensity Pattern #", pattern);
        runtime::Write_Line(u, "     -----------------------------------------------------");
    }
    const bool with_rf = std::abs(pp.iPow) <= 1;
    for (int u : {Summary_Unit, Listing_Unit}) {
        if (with_rf)
            runtime::Write(u,
                           "(' => Phase:',i3/' =>    RF2 -factor : ',g10.3/' =>    RF2w-factor : ',g10.3/ "
                           "' =>    RF  -factor : ',g10.3/' =>    Chi2(Intens): ',g10.3)",
                           phase, rf2, rf2w, rf, chi2);
        else
            runtime::Write(u,
                           "(' => Phase:',i3/' =>    RF2 -factor : ',g10.3/' =>    RF2w-factor : ',g10.3/ "
                           "' =>    Chi2(Intens): ',g10.3)",
                           phase, rf2, rf2w, chi2);
    }
    if (with_rf && ph.Nvk != 0) {
        auto factors = [](const Part_Sums& t, float sumF, float sumF2, float sumF2w, float out[3]) {
            const bool any = sumF > 1.0f;
            out[0] = any ? Percent(t.B, sumF2) : 0.0f;
            out[1] = any ? Percent(t.A, sumF) : 0.0f;
            out[2] = any ? Percent_Root(t.C, sumF2w) : 0.0f;
        };
        float f[3], s3[3];
        factors(fund, pp.SumF_fund, pp.SumF2_fund, pp.SumF2w_fund, f);
        factors(sat, pp.SumF_sat, pp.SumF2_sat, pp.SumF2w_sat, s3);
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

    // 9. The correction file of the last intensity calculation.
    Write_Correction_File();
}

}  // namespace Refinement_Intensities
