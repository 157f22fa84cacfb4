// The phase contribution file. Each reflection of the phase is evaluated at a point exactly as
// the point routine of its pattern kind evaluates it (constant wavelength, time of flight,
// energy dispersive), through the same profile functions, asymmetry terms and background, so
// that the files of all phases plus the background add up to the calculated pattern.
// Reflections are not taken from the overlap ring: the angle terms come from each reflection's
// stored position, since the ring holds only the last reflections of the pass.
#include "refinement/cycle/phase_contributions.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "library/peak_shapes/profile_functions.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/cycle/asymmetry_terms.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/derivative_accumulation.hpp"
#include "refinement/cycle/profile_functions.hpp"
#include "refinement/cycle/reflection_order.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/setup_services.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

namespace {

constexpr int Phase_Contribution_Option = 19;
constexpr int Phase_Contribution_Unit = 23;
constexpr int Phase_Name_Length = 164;
constexpr int CW_Uni = 0;
constexpr int TOF_Uni = 1;
constexpr int Background_Only_Ipr = 2;  // Ipr 2: the file holds the phase's peaks alone
constexpr float Degree = 0.017453292519943295f;
constexpr float Radian = 57.29578f;
constexpr float Right_Angle_Tolerance = 1.0e-5f;  // 1/tan 2theta taken as 0 this close to 90
constexpr float Tof_Lorentzian_Threshold = 0.001f;

constexpr std::size_t slot(int s) { return std::size_t(s - 1); }

// The intensity reflection k (1-based) of pattern n adds at abscissa x, as the
// constant-wavelength point routine forms it.
float CW_Reflection_Value(Refinement_Job& job, const Pattern_Record& pat, const Phase_Pattern_Record& pp, int n, int k,
                          float x) {
    const auto& ra = job.Reflection_Arrays;
    auto v = [&](int s) { return pp.Profile_Value[slot(s)]; };
    const int p = pp.Npr != 0 ? pp.Npr : pat.Npr;
    const float H = ra.REFS(k - 1, 0, n - 1);
    const float two_theta = ra.REFS(k - 1, 1, n - 1);
    const float xi = v(33), X = v(15);
    const float tan_theta = std::tan(0.5f * two_theta * Degree);
    const float tan_2theta = std::fabs(two_theta - 90.0f) < Right_Angle_Tolerance ? 0.0f : std::tan(two_theta * Degree);
    const bool asymmetric = pat.AsyLim >= two_theta;

    Profile_Work_State st;
    st.X = x;
    if (p == 5 || p == 11 || p == 12) st.Eta = v(17) + X * two_theta + xi * H;
    if (p == 11) st.Eta_Right = v(49) + v(50) * two_theta;
    if (p == 6) {
        Pearson_VII_Constant_Set pearson{};
        const float m = v(17) + 100.0f * X / two_theta + 10000.0f * v(16) / (two_theta * two_theta);
        Pearson_VII_Constants(n, m, pearson);
        st.Eta = m;
        st.Pearson_Normaliser = pearson.Normaliser;
        st.Pearson_Four_M_H2 = pearson.Four_M_H2;
    }

    const float zero = pat.Pattern_Value[0], sycos = pat.Pattern_Value[1], sysin = pat.Pattern_Value[2];
    const float theta = 0.5f * two_theta * Degree;
    const float sin2t = std::sin(2.0f * theta);
    const float cdisp = pat.Job_Ilo_Switch ? std::cos(2.0f * theta) : std::cos(theta);
    const float P = two_theta + zero + v(95) + (sycos + v(96)) * cdisp + (sysin + v(97)) * sin2t;
    const float delta = x - P;
    st.Delta = delta;
    st.Position = P;
    st.H = H;
    st.Asymmetry = asymmetric;
    float H_used = H;
    if (p == 7) {
        st.Eta = ra.GAM(k - 1, n - 1);
        st.S_L = v(41) + ra.SL_I(k - 1, n - 1);
        st.D_L = v(42) + ra.DL_I(k - 1, n - 1);
    } else if (p == 12) {
        st.S_L = v(41) + ra.SL_I(k - 1, n - 1);
        st.D_L = v(42) + ra.DL_I(k - 1, n - 1);
    } else if (p == 11) {
        st.H_Right = ra.HALFL(k - 1, n - 1);
        if (delta > 0.0f) H_used = st.H_Right;
    }
    if (!(H_used > 0.0f)) return 0.0f;
    const float z2 = (delta / H_used) * (delta / H_used);
    if (z2 > pat.Wdt * pat.Wdt) return 0.0f;
    if (p == 4) {
        st.W_Left = X;
        st.W_Right = v(16) + v(42) * tan_theta;
        st.Offset = v(41) * tan_theta * Radian;
        st.Eta = v(17);
    }
    if (p == 8) st.Numerical = &job.Job.Numerical_Profile;

    const Asymmetry_Terms asym = Reflection_Asymmetry(pp, asymmetric, delta / H, tan_theta, tan_2theta);
    const float omega = Profile_Function_Value(n, p, z2, P, st);
    return omega * asym.A * v(1) * ra.REFS(k - 1, 2, n - 1) * ra.FF(k - 1, n - 1) * ra.CORR(k - 1, n - 1);
}

// As the time-of-flight point routine forms it: back-to-back exponentials (profiles 9, 10,
// 13) or the pseudo-Voigt of profile 7, no asymmetry, every reflection of the window.
float TOF_Reflection_Value(Refinement_Job& job, const Pattern_Record& pat, const Phase_Pattern_Record& pp, int n, int k,
                           float x) {
    const auto& ra = job.Reflection_Arrays;
    const int p = pp.Npr != 0 ? pp.Npr : pat.Npr;
    if (p != 7 && p != 9 && p != 10 && p != 13) return 0.0f;
    const float zero = pat.Pattern_Value[0] + pat.Resolution.Zero_i;
    const float dtt2 = pat.Pattern_Value[2] + pat.Dtt2_i;
    const float d = ra.REFS(k - 1, 3, n - 1), H = ra.REFS(k - 1, 0, n - 1);
    LTMD_Profile_Functions::Tof_Lorentzian_Active = ra.HALFL(k - 1, n - 1) > Tof_Lorentzian_Threshold;
    const float T = p == 10 ? ra.REFS(k - 1, 1, n - 1) : zero + ra.REFS(k - 1, 1, n - 1) + dtt2 * d * d;

    Profile_Work_State st;
    st.X = x;
    st.Delta = x - T;
    st.Position = T;
    st.H = H;
    st.Eta = ra.GAM(k - 1, n - 1);
    if (p != 7) {
        st.Tof_Alpha = ra.REFS(k - 1, 4, n - 1);
        st.Tof_Beta = ra.REFS(k - 1, 5, n - 1);
    }
    if (p == 13) {
        st.Tof_Wavelength = d;
        st.Tof_Kappa = pp.Profile_Value[slot(37)];
        st.Tof_Scale = pat.Pattern_Value[8];
    }
    const float z2 = H != 0.0f ? (st.Delta / H) * (st.Delta / H) : 0.0f;
    float omega = Profile_Function_Value(n, p, z2, T, st);
    if (!std::isfinite(omega)) omega = 0.0f;
    return pp.Profile_Value[slot(1)] * ra.REFS(k - 1, 2, n - 1) * omega * ra.FF(k - 1, n - 1) * ra.CORR(k - 1, n - 1);
}

// As the energy-dispersive point routine forms it: no asymmetry, the window of Wdt widths.
float Energy_Reflection_Value(Refinement_Job& job, const Pattern_Record& pat, const Phase_Pattern_Record& pp, int n,
                              int k, float x) {
    const auto& ra = job.Reflection_Arrays;
    if (pp.Contribution == 0) return 0.0f;
    auto v = [&](int s) { return pp.Profile_Value[slot(s)]; };
    const int p = pp.Npr != 0 ? pp.Npr : pat.Npr;
    Profile_Work_State st;
    st.X = x;
    if (p == 5) st.Eta = v(17) + v(15) * ra.REFS(k - 1, 1, n - 1);
    if (p == 7) st.Eta = ra.GAM(k - 1, n - 1);
    if (p == 6) {
        Pearson_VII_Constant_Set pearson{};
        const float m = v(17);
        Pearson_VII_Constants(n, m, pearson);
        st.Eta = m;
        st.Pearson_Normaliser = pearson.Normaliser;
        st.Pearson_Four_M_H2 = pearson.Four_M_H2;
    }
    const float H = ra.REFS(k - 1, 0, n - 1);
    const float d = ra.REFS(k - 1, 3, n - 1);
    if (!(H > 0.0f) || !(d > 0.0f)) return 0.0f;
    const float P = pat.Pattern_Value[0] + ra.REFS(k - 1, 1, n - 1) + (pat.Pattern_Value[2] + pat.Dtt2_i) / (d * d);
    st.Delta = x - P;
    st.Position = P;
    st.H = H;
    const float z2 = (st.Delta / H) * (st.Delta / H);
    if (z2 > pat.Wdt * pat.Wdt) return 0.0f;
    const float omega = Profile_Function_Value(n, p, z2, P, st);
    return v(1) * omega * ra.REFS(k - 1, 2, n - 1) * ra.FF(k - 1, n - 1) * ra.CORR(k - 1, n - 1);
}

// The contribution of phase ph at point i of pattern n (without the background).
float Point_Contribution(Refinement_Job& job, const Pattern_Record& pat, int n, int ph, int i, float x) {
    const auto& ra = job.Reflection_Arrays;
    const int maxreflx = job.Refinement_Limits.MaxREFLX;
    const int K = job.Pattern_Point_Arrays.KR(i - 1, n - 1);
    if (maxreflx <= 0 || K == maxreflx) return 0.0f;
    const int first = K % maxreflx;
    const int last = (K / maxreflx) % maxreflx;
    if (first <= 0 || last <= 0) return 0.0f;
    const Phase_Pattern_Record& pp = pat.Phase[std::size_t(ph - 1)];
    const int rows = int(std::min<long long>(ra.IREFS.Rows, last));
    float c = 0.0f;
    for (int k = first; k <= rows; ++k) {
        if (Reflection_Code_Phase(ra.IREFS(k - 1, n - 1)) != ph) continue;
        switch (pat.Uni) {
        case CW_Uni: c += CW_Reflection_Value(job, pat, pp, n, k, x); break;
        case TOF_Uni: c += TOF_Reflection_Value(job, pat, pp, n, k, x); break;
        default: c += Energy_Reflection_Value(job, pat, pp, n, k, x); break;
        }
    }
    return c;
}

// The nearest integer of a value, within the range of a default integer.
int Nearest_Integer(float value) {
    if (!std::isfinite(value)) return 0;
    return int(std::lround(std::clamp(double(value), -2147483648.0, 2147483647.0)));
}

}  // namespace

void Write_Phase_Contributions(Refinement_Job& job, int n, int ph) {
    if (n < 1 || n > Max_Patterns || ph < 1 || ph > Max_Phases) return;
    Open_Job_Files(job, Phase_Contribution_Option, n, ph);
    if (job.Job_Error) Stop_With_Warning(job.Job_Error_Message);

    const Pattern_Record& pat = job.Per_Pattern_Block[std::size_t(n - 1)];
    const auto& pts = job.Pattern_Point_Arrays;
    const float zero = pat.Pattern_Value[0], sycos = pat.Pattern_Value[1], sysin = pat.Pattern_Value[2];
    const auto name = runtime::Fixed(job.Phase[std::size_t(ph - 1)].Phase_Name, Phase_Name_Length);
    const bool equal_steps = pat.Constant_Step == 1;
    if (equal_steps)
        runtime::Write(Phase_Contribution_Unit, "(F10.4,F10.6,F10.4,A,I3,A)", pat.Thmin - zero, pat.Step,
                       pat.Thmax - zero, "   ! Phase No: ", ph, name);
    else
        runtime::Write(Phase_Contribution_Unit, "(A,I3,A)", "! Phase No: ", ph, name);
    Write_Screen_Message_Values(" Contribution to Yi for phase: ", ph, 0.0f, 1);

    const long long rows = std::min<long long>({pts.KR.Rows, pts.TXV.Rows, job.Refinement_Limits.MaxPOINT});
    const int npts = (n <= pts.KR.Columns && n <= pts.TXV.Columns) ? int(std::clamp<long long>(pat.NPTS, 0, rows)) : 0;
    const bool with_background = pat.Ipr != Background_Only_Ipr;
    // A monitor-rescaled pattern (Ins -11) is shown in raw counts: each point's contribution is
    // scaled as its calculated profile was.
    if (equal_steps) {
        std::vector<int> counts(std::size_t(npts), 0);
        for (int i = 1; i <= npts; ++i) {
            float c = Point_Contribution(job, pat, n, ph, i, pts.TXV(i - 1, n - 1));
            if (with_background) c += Refinement_Broadening::Point_Background(job, i, n);
            counts[std::size_t(i - 1)] = Nearest_Integer(c * Monitor_Scale_Of_Point(pat, i));
        }
        if (npts > 0) runtime::Write(Phase_Contribution_Unit, "(10I8)", counts);
    } else if (pat.Uni == CW_Uni || pat.Uni == TOF_Uni) {
        // One line per point: the abscissa without the zero (and, for angles, the
        // displacement terms) and the value.
        std::vector<float> lines(2 * std::size_t(npts), 0.0f);
        for (int i = 1; i <= npts; ++i) {
            const float x = pts.TXV(i - 1, n - 1);
            float c = Point_Contribution(job, pat, n, ph, i, x);
            if (with_background) c += Refinement_Broadening::Point_Background(job, i, n);
            float corrected = x - zero;
            if (pat.Uni == CW_Uni) {
                const float half = 0.5f * x * Degree;
                const float cdisp = pat.Job_Ilo_Switch ? std::cos(x * Degree) : std::cos(half);
                corrected = x - (zero + sycos * cdisp + sysin * std::sin(half));
            }
            lines[2 * std::size_t(i - 1)] = corrected;
            lines[2 * std::size_t(i - 1) + 1] = c * Monitor_Scale_Of_Point(pat, i);
        }
        if (npts > 0) runtime::Write(Phase_Contribution_Unit, "(F14.6,F14.4)", lines);
    }
    // An energy-dispersive pattern with unequal steps has its header line only.
    runtime::Close(Phase_Contribution_Unit);
}

}  // namespace Refinement_Cycle
