// Phase R-factors: the observed profile of each pattern apportioned among its reflections in
// proportion to their calculated contributions (Rietveld's observed integrated intensities),
// and from them the Bragg R-factor, the RF-factor or the magnetic R-factor of every phase.
// Phases of stored intensities (|Jbt| 2) take the observed intensities as their new F2.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

#include "library/maths/numerics_norms.hpp"
#include "library/peak_shapes/profile_functions.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/cycle/asymmetry_terms.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/cycle/cycle_routines.hpp"
#include "refinement/cycle/point_blocks.hpp"
#include "refinement/cycle/profile_functions.hpp"
#include "refinement/cycle/refinement_cycles.hpp"
#include "refinement/model/job_files.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/model/phase_kind.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

namespace {

constexpr float Degrees_Per_Radian = 57.29578f;
constexpr float Intensity_Floor = 1.0e-8f;
constexpr float Two_Ln2 = 1.3862944f;
// Reflections taken together by one thread.
constexpr int Reflections_Per_Range = 16;
constexpr int Points_Per_Range = 4096;

// Profile slots (1-based) read here.
enum Slot {
    Scale = 1, Asy1 = 14, Slot_X = 15, Slot_Y = 16, Shape1 = 17, Xi = 33, Asy2 = 35, Asy3 = 36, Asy4 = 37,
    Beta1_Tof = 37, Slot_S_L = 41, Slot_D_L = 42, Etar0 = 49, Xr = 50, Zero_Ph = 95, SyCos_Ph = 96, SySin_Ph = 97
};

struct Decoded_Code {
    int phase = 0;
    int wavelength = 0;
    int h = 0, k = 0, l = 0;
};

// The packed reflection code: phase p of 1..8 as p 2^27 + t 2^24 + (h + 128) 2^16 +
// (k + 128) 2^8 + (l + 128); phases 9..16 the negative with p - 8.
Decoded_Code Decode(int code) {
    Decoded_Code d;
    const long long magnitude = std::llabs(static_cast<long long>(code));
    const int x = int(magnitude >> 27);
    d.phase = code >= 0 ? x : 8 + x;
    d.wavelength = int((magnitude >> 24) & 7);
    d.h = int((magnitude >> 16) & 255) - 128;
    d.k = int((magnitude >> 8) & 255) - 128;
    d.l = int(magnitude & 255) - 128;
    return d;
}

struct Phase_Sums {
    float SIo = 0.0f, SdI = 0.0f, SFo = 0.0f, SdF = 0.0f;
};

// What a reflection's share at point i reads of the point: the step to the next point, the
// point's net observed count (Y - background) and its calculated count.
struct Point_Share_Terms {
    float step = 0.0f, net = 0.0f, yc = 0.0f;
};

// Everything one pattern's reflections need of the pattern.
struct Pattern_View {
    int n = 0;           // 1-based
    int npts = 0;
    const Pattern_Record* r = nullptr;
    float threshold = 0.0f;
    float z0 = 0.0f;
    const Point_Share_Terms* points = nullptr;  // by point, 0-based
};

float Refs(Refinement_Job& job, int k, int j, int n) { return job.Reflection_Arrays.REFS(k - 1, j - 1, n - 1); }

// The step of point i (1-based): to the next point, and at the last point the step before it.
float Point_Step(Refinement_Job& job, const Pattern_View& v, int i) {
    const auto& txv = job.Pattern_Point_Arrays.TXV;
    if (i < v.npts) return txv(i, v.n - 1) - txv(i - 1, v.n - 1);
    if (v.npts >= 2) return txv(i - 1, v.n - 1) - txv(i - 2, v.n - 1);
    return v.r->Step;
}

// The observed and calculated intensities and structure-factor moduli of one reflection, and
// the ratio obs / calc (1 when the calculated intensity vanishes).
struct Reflection_Result {
    bool used = false;  // false when the reflection is left out
    bool covered = false;  // some point of the pattern is in its reach
    bool at_zero = false;  // covered, and its observed intensity at the zero level
    float I_obs = 0.0f, I_calc = 0.0f, F_obs = 0.0f, F_calc = 0.0f, ratio = 1.0f;
    // The stored intensity the ratio applies to when it is not the reflection's own: the
    // trial intensity a reflection at zero is extracted from (0: its own).
    float base = 0.0f;
};

void Add_To_Sums(const Reflection_Result& t, Phase_Sums& sums) {
    sums.SIo += t.I_obs;
    sums.SdI += std::fabs(t.I_obs - t.I_calc);
    sums.SFo += t.F_obs;
    sums.SdF += std::fabs(t.F_obs - t.F_calc);
}

// One reflection's profile: its position, its reach below and above it, the points it
// covers and the profile function's state, built in the steps below.
struct Reflection_Profile {
    int p = 0;  // the profile function
    float H = 0.0f, t = 0.0f, P = 0.0f;
    float left = 0.0f, right = 0.0f;
    bool asymmetry = false;
    bool odd_terms = false;  // the Gaussian odd asymmetry terms apply
    float tan_theta = 0.0f, tan_2theta = 0.0f;
    int first = 0, last = 0;
    // The calculated intensity factor of a trial intensity the point shares are formed with,
    // for a reflection whose own calculated intensity is at the floor (0: none).
    float trial = 0.0f;
    Profile_Work_State s;
};

float Slot_Value(const Phase_Pattern_Record& pp, int s) { return pp.Profile_Value[std::size_t(s - 1)]; }

// The width, the reach and the position of reflection k on the pattern's axis.
void Place_Reflection(Refinement_Job& job, const Pattern_View& v, const Phase_Pattern_Record& pp, int k,
                      Reflection_Profile& rp) {
    const int n = v.n;
    const Pattern_Record& r = *v.r;
    auto slot = [&](int s) { return Slot_Value(pp, s); };
    const int p = rp.p;
    const float H = rp.H = Refs(job, k, 1, n);
    const float t = rp.t = Refs(job, k, 2, n);
    rp.left = r.Wdt * H;
    rp.right = r.Wdt * H;
    rp.asymmetry = t <= r.AsyLim;

    Profile_Work_State& s = rp.s;
    s.H = H;
    s.Numerical = &job.Job.Numerical_Profile;
    if (p == 11) {
        s.Eta_Right = slot(Etar0) + slot(Xr) * t;
        s.H_Right = job.Reflection_Arrays.HALFL(k - 1, n - 1);
        rp.right = r.Wdt * s.H_Right;
    } else if (p == 12 || p == 7) {
        s.S_L = slot(Slot_S_L) + job.Reflection_Arrays.SL_I(k - 1, n - 1);
        s.D_L = slot(Slot_D_L) + job.Reflection_Arrays.DL_I(k - 1, n - 1);
    }

    rp.P = t;
    if (r.Uni == 0) {
        const float theta = t / 2.0f / Degrees_Per_Radian;
        const float c = r.Job_Ilo_Switch ? std::cos(2.0f * theta) : std::cos(theta);
        rp.P = t + v.z0 + slot(Zero_Ph) + (r.Pattern_Value[1] + slot(SyCos_Ph)) * c +
               (r.Pattern_Value[2] + slot(SySin_Ph)) * std::sin(2.0f * theta);
    } else if (r.Uni == 1) {
        rp.asymmetry = false;
        s.Tof_Alpha = Refs(job, k, 5, n);
        s.Tof_Beta = Refs(job, k, 6, n);
        s.Eta = job.Reflection_Arrays.GAM(k - 1, n - 1);
        // the back-to-back profile's Lorentzian part by the reflection's own width, as the
        // point routine takes it (not as an earlier reflection on this thread left the flag)
        LTMD_Profile_Functions::Tof_Lorentzian_Active = job.Reflection_Arrays.HALFL(k - 1, n - 1) > 0.001f;
        const float d = Refs(job, k, 4, n);
        rp.P = p == 10 ? t : t + v.z0 + r.Dtt2_Effective * d * d + r.Resolution.Zero_i;
        if (p != 7) {
            if (s.Tof_Alpha != 0.0f) rp.left = r.Wdt * (H + Two_Ln2 / s.Tof_Alpha);
            if (s.Tof_Beta != 0.0f) rp.right = r.Wdt * (H + Two_Ln2 / s.Tof_Beta);
        }
    } else if (r.Uni == 2) {
        rp.asymmetry = false;
        const float d = Refs(job, k, 4, n);
        rp.P = d != 0.0f ? t + v.z0 + r.Dtt2_Effective / (d * d) : t + v.z0;
    }
}

// True where the reflection's reach touches an excluded region.
bool In_Excluded_Region(const Pattern_Record& r, const Reflection_Profile& rp) {
    const int nex = std::clamp(r.Nex, 0, Max_Excluded_Regions);
    for (int j = 0; j < nex; ++j)
        if (r.LowT[std::size_t(j)] - r.Dum_Factor * rp.left <= rp.P &&
            rp.P <= r.HighT[std::size_t(j)] + r.Dum_Factor * rp.right)
            return true;
    return false;
}

// The points first..last (1-based) the reflection's reach covers.
void Covered_Points(Refinement_Job& job, const Pattern_View& v, Reflection_Profile& rp) {
    const Pattern_Record& r = *v.r;
    int first = 0, last = 0;
    if (r.Constant_Step == 1 && r.Step != 0.0f) {
        first = int((rp.P - rp.left - r.Thmin) / r.Step + 1.5f);
        last = int((rp.P + rp.right - r.Thmin) / r.Step + 1.5f);
    } else {
        const std::span<const float> x =
            job.Pattern_Point_Arrays.TXV.Column(v.n - 1).subspan(0, std::size_t(v.npts));
        first = LTMD_Numerics::Table_Interval_Index_N(x, v.npts, rp.P - rp.left);
        last = LTMD_Numerics::Table_Interval_Index_N(x, v.npts, rp.P + rp.right);
    }
    rp.first = std::min(std::max(first, 1), v.npts);
    rp.last = std::min(last, v.npts);
}

// The shape terms of the profile function and whether the odd asymmetry terms apply.
void Set_Shape_Terms(Refinement_Job& job, const Pattern_View& v, const Phase_Pattern_Record& pp, int k,
                     Reflection_Profile& rp) {
    const int n = v.n;
    const Pattern_Record& r = *v.r;
    auto slot = [&](int s) { return Slot_Value(pp, s); };
    const int p = rp.p;
    const float H = rp.H, t = rp.t;
    Profile_Work_State& s = rp.s;
    if (r.Uni == 0 || r.Uni == 2 || p != 7) {
        if (p == 5 || p == 11 || p == 12) s.Eta = slot(Shape1) + slot(Slot_X) * t + slot(Xi) * H;
        if (p == 6) {
            const float m = slot(Shape1) + 100.0f * slot(Slot_X) / t + 10000.0f * slot(Slot_Y) / (t * t);
            Pearson_VII_Constant_Set c;
            Pearson_VII_Constants(n, m, c);
            s.Eta = m;
            s.Pearson_Normaliser = c.Normaliser;
            s.Pearson_Four_M_H2 = c.Four_M_H2;
        }
    }
    if (p == 7 && r.Uni != 1) s.Eta = job.Reflection_Arrays.GAM(k - 1, n - 1);
    if (r.Uni == 0) {
        const float theta = t / 2.0f / Degrees_Per_Radian;
        rp.tan_theta = std::tan(theta);
        rp.tan_2theta = std::tan(2.0f * theta);
        if (p == 4) {
            s.W_Left = slot(Slot_X);
            s.W_Right = slot(Slot_Y) + slot(Slot_D_L) * rp.tan_theta;
            s.Offset = Degrees_Per_Radian * slot(Slot_S_L) * rp.tan_theta;
            s.Eta = slot(Shape1);
        }
    }
    s.Asymmetry = rp.asymmetry;
    // The asymmetry of the axial-divergence profiles is their own; the others take the
    // Gaussian odd terms.
    rp.odd_terms = rp.asymmetry && p != 7 && p != 12 && rp.tan_theta != 0.0f && rp.tan_2theta != 0.0f;
}

// The terms of points first..last (1-based) of the pattern, formed once for all its reflections.
void Form_Point_Share_Terms(Refinement_Job& job, const Pattern_View& v, int first, int last, Point_Share_Terms* out) {
    const int n = v.n;
    for (int i = first; i <= last; ++i) {
        Point_Share_Terms& t = out[i - 1];
        t.step = Point_Step(job, v, i);
        t.net = job.Pattern_Point_Arrays.Y(i - 1, n - 1) - Refinement_Broadening::Point_Background(job, i, n);
        t.yc = job.Pattern_Point_Arrays.YC(i - 1, n - 1);
    }
}

// Point i's share of a reflection whose profile there is omega: its step times omega into Sc,
// and into So scaled by the point's observed over calculated net count. A reflection extracted
// from a trial intensity adds its trial contribution, trial omega, to the calculated count.
void Add_Point_Share(const Pattern_View& v, int i, float omega, float trial, float& Sc, float& So) {
    const Point_Share_Terms& t = v.points[i - 1];
    const float w = omega * t.step;
    const float yc = t.yc + trial * omega;
    Sc += w;
    if (std::fabs(yc) > v.threshold)
        So += w * t.net / yc;
    else
        So += w;
}

// True where point i (1-based) takes part in the reflection's sums: a point with reflections
// whose distance from P, over the width, lies within the pattern's reach; x and delta are its
// 2theta and its distance from P.
bool Point_In_Reach(Refinement_Job& job, const Pattern_View& v, const Reflection_Profile& rp, int i, float& x,
                    float& delta, float& z2) {
    const int n = v.n;
    const int kr = job.Pattern_Point_Arrays.KR(i - 1, n - 1);
    if (kr == 0 || kr == job.Refinement_Limits.MaxREFLX) return false;
    x = job.Pattern_Point_Arrays.TXV(i - 1, n - 1);
    delta = x - rp.P;
    const float h_used = (rp.p == 11 && delta > 0.0f) ? rp.s.H_Right : rp.H;
    if (h_used == 0.0f) return false;
    z2 = delta * delta / (h_used * h_used);
    return !(z2 > v.r->Wdt * v.r->Wdt);
}

// The points a reflection's window takes at once: the window entries' own run.
constexpr int Window_Run_Points = 64;

// The next points in reach of a reflection with one width on both sides (the axial-divergence
// and the time-of-flight profiles) from point i (1-based) on, at most Window_Run_Points of
// them, into point and x (their 2theta or time of flight); i moves past the last point looked
// at. The test is Point_In_Reach's. The points are looked at in batches no longer than the
// room left in the run, so that the run ends where looking at one point after the other would
// end it: first the test of every point of the batch, with no dependence between the points
// (their divisions run side by side, in vectors where the compiler makes them), then the points
// in reach kept in order (every point is written, the count grows by the ones in reach).
int Window_Points_In_Reach(Refinement_Job& job, const Pattern_View& v, const Reflection_Profile& rp, int& i,
                           std::array<int, Window_Run_Points>& point, std::array<float, Window_Run_Points>& x) {
    const int last = rp.last, none = job.Refinement_Limits.MaxREFLX;
    const auto& kr = job.Pattern_Point_Arrays.KR;
    const auto& txv = job.Pattern_Point_Arrays.TXV;
    const int* const k_column = kr.data() + std::size_t(v.n - 1) * std::size_t(kr.Column_Size());
    const float* const x_column = txv.data() + std::size_t(v.n - 1) * std::size_t(txv.Column_Size());
    const float H = rp.H, HH = H * H, P = rp.P, reach = v.r->Wdt * v.r->Wdt;
    std::array<int, Window_Run_Points> in_reach;
    int count = 0;
    while (i <= last && count < Window_Run_Points) {
        const int batch = std::min(last - i + 1, Window_Run_Points - count);
        const int* const k = k_column + (i - 1);
        const float* const xi = x_column + (i - 1);
        for (int j = 0; j < batch; ++j) {
            const float delta = xi[j] - P;
            const float z2 = delta * delta / HH;
            in_reach[std::size_t(j)] = int(k[j] != 0) & int(k[j] != none) & int(!(z2 > reach));
        }
        for (int j = 0; j < batch; ++j) {
            point[std::size_t(count)] = i + j;
            x[std::size_t(count)] = xi[j];
            count += in_reach[std::size_t(j)];
        }
        i += batch;
    }
    return count;
}

// The sums of a reflection with one width on both sides: the points in reach taken in runs,
// each run's profile values by `values(x, count, value)` from the points' x, then the run's
// shares added point by point in the order of the points.
template <class Run_Values>
void Window_Profile_Sums(Refinement_Job& job, const Pattern_View& v, Reflection_Profile& rp, float& Sc, float& So,
                         Run_Values values) {
    std::array<int, Window_Run_Points> point;
    std::array<float, Window_Run_Points> x;
    std::array<float, Window_Run_Points> value;
    // no point is in reach of a reflection without width
    if (rp.H == 0.0f) return;
    // The sums run in locals (the same additions in the same order): through the references
    // every share would wait for the last one's store.
    float sc = Sc, so = So;
    int i = rp.first;
    while (i <= rp.last) {
        const int count = Window_Points_In_Reach(job, v, rp, i, point, x);
        if (count == 0) continue;
        values(x.data(), count, value.data());
        for (int j = 0; j < count; ++j)
            Add_Point_Share(v, point[std::size_t(j)], value[std::size_t(j)], rp.trial, sc, so);
    }
    Sc = sc;
    So = so;
}

// The sums of an axial-divergence reflection (profiles 7 and 12): each run's values from the
// library's window entry for values (at every point the bits of the one-point routine's value,
// with the peak's geometry looked up as the first one-point call of the run would; the
// derivatives are not needed here).
void Axial_Profile_Sums(Refinement_Job& job, const Pattern_View& v, Reflection_Profile& rp, float& Sc, float& So) {
    const Profile_Work_State& s = rp.s;
    Window_Profile_Sums(job, v, rp, Sc, So, [&](const float* x, int count, float* value) {
        LTMD_Profile_Functions::Axial_Divergence_Profile_Window_Values(s.Eta, s.H, s.S_L, s.D_L, rp.P, x, count, value,
                                                                       s.Asymmetry, false);
    });
}

// The sums of a time-of-flight back-to-back reflection (profiles 9 and 10): each run's values
// from the library's window entry for values at x - P (at every point the bits of the
// one-point routine's value, with the Lorentzian part as the module's flag stands).
void Tof_Profile_Sums(Refinement_Job& job, const Pattern_View& v, Reflection_Profile& rp, float& Sc, float& So) {
    const Profile_Work_State& s = rp.s;
    const bool lorentzian = LTMD_Profile_Functions::Tof_Lorentzian_Active;
    Window_Profile_Sums(job, v, rp, Sc, So, [&](float* x, int count, float* value) {
        for (int j = 0; j < count; ++j) x[j] -= rp.P;
        LTMD_Profile_Functions::Tof_BackToBack_Gauss_Window_Values(x, count, s.Tof_Alpha, s.Tof_Beta, s.H, s.Eta,
                                                                   lorentzian, value);
    });
}

// The profile summed over the covered points: Sc as calculated, So as observed (each point's
// share scaled by its observed over calculated net count).
void Profile_Sums(Refinement_Job& job, const Pattern_View& v, const Phase_Pattern_Record& pp,
                  Reflection_Profile& rp, float& Sc, float& So) {
    const int n = v.n;
    auto slot = [&](int s) { return Slot_Value(pp, s); };
    const int p = rp.p;
    const float H = rp.H, P = rp.P;
    Profile_Work_State& s = rp.s;
    if (p == 7 || p == 12) {
        Axial_Profile_Sums(job, v, rp, Sc, So);
        return;
    }
    if ((p == 9 || p == 10) && !rp.odd_terms) {
        Tof_Profile_Sums(job, v, rp, Sc, So);
        return;
    }
    for (int i = rp.first; i <= rp.last; ++i) {
        float x = 0.0f, delta = 0.0f, z2 = 0.0f;
        if (!Point_In_Reach(job, v, rp, i, x, delta, z2)) continue;
        s.Delta = delta;
        s.X = x;
        s.Position = P;
        float omega = Profile_Function_Value(n, p, z2, P, s);
        if (rp.odd_terms) {
            float fa = 0.0f, fb = 0.0f;
            Gaussian_Odd_Terms(delta / H, fa, fb);
            float a = 1.0f - (slot(Asy1) * fa + slot(Asy2) * fb) / rp.tan_theta -
                      (slot(Asy3) * fa + slot(Asy4) * fb) / rp.tan_2theta;
            if (a <= 0.0f) a = 1.0e-4f;
            omega *= a;
        }
        Add_Point_Share(v, i, omega, rp.trial, Sc, So);
    }
}

// One reflection of phase ph: reads the model, the pattern and the reflection's own FF only,
// so that the reflections of a phase can be taken on several threads. trial_ff is the stored
// intensity a reflection of an extracted phase whose calculated intensity has fallen to the
// floor is extracted from instead of its own (0: none): from its own, the share of the points
// it would take is 0 and its intensity would stay there whatever the data say.
Reflection_Result Reflection_Terms(Refinement_Job& job, const Pattern_View& v, int ph, int k, float trial_ff) {
    Reflection_Result out;
    const int n = v.n;
    const Pattern_Record& r = *v.r;
    const Phase_Pattern_Record& pp = r.Phase[std::size_t(ph - 1)];
    Reflection_Profile rp;
    rp.p = pp.Npr != 0 ? pp.Npr : r.Npr;
    Place_Reflection(job, v, pp, k, rp);
    if (In_Excluded_Region(r, rp)) return out;
    Covered_Points(job, v, rp);
    Set_Shape_Terms(job, v, pp, k, rp);

    const float scale = Slot_Value(pp, Scale);
    const float refs3 = Refs(job, k, 3, n);
    const float Ik = scale * refs3 * job.Reflection_Arrays.FF(k - 1, n - 1) * job.Reflection_Arrays.CORR(k - 1, n - 1);
    float Sc = 0.0f, So = 0.0f;
    Profile_Sums(job, v, pp, rp, Sc, So);
    float I_calc = Ik * Sc;
    float I_obs = Ik * So;
    out.covered = Sc > 0.0f;
    // The zero level: an intensity whose peak, about the intensity over the width, stays at
    // or below the pattern's threshold takes the points' shares as calculated (ratio 1).
    const float zero_level = std::max(Intensity_Floor, v.threshold * rp.H);
    const float Ik_trial = scale * refs3 * trial_ff * job.Reflection_Arrays.CORR(k - 1, n - 1);
    if (I_calc <= zero_level && Sc > 0.0f && Ik_trial * Sc > zero_level) {
        // extracted from the trial intensity; the calculated one stays as the model has it
        rp.trial = Ik_trial;
        float Sc_trial = 0.0f, So_trial = 0.0f;
        Profile_Sums(job, v, pp, rp, Sc_trial, So_trial);
        if (Ik_trial * Sc_trial > zero_level) {
            I_obs = std::max(Ik_trial * So_trial, Intensity_Floor);
            out.ratio = I_obs / (Ik_trial * Sc_trial);
            out.base = trial_ff;
            I_calc = std::max(I_calc, Intensity_Floor);
        }
    }
    out.at_zero = out.covered && I_obs <= zero_level;
    if (I_obs < Intensity_Floor) I_obs = Intensity_Floor;
    if (out.base == 0.0f) {
        if (I_calc <= Intensity_Floor) {
            I_calc = Intensity_Floor;
            out.ratio = 1.0f;
        } else {
            out.ratio = I_obs / I_calc;
        }
    }
    const float divisor = refs3 * scale;
    out.F_obs = divisor != 0.0f ? std::sqrt(std::fabs(I_obs / refs3 / scale)) : 0.0f;
    out.F_calc = divisor != 0.0f ? std::sqrt(std::fabs(I_calc / refs3 / scale)) : 0.0f;
    out.I_obs = I_obs;
    out.I_calc = I_calc;
    out.used = true;
    return out;
}

// The stored intensity of a |Jbt| 2 reflection: its observed one (the ratio times its stored
// intensity, or times the trial intensity base it was extracted from), or on a
// constant-wavelength pattern for a second-wavelength reflection that of its first-wavelength
// twin; true when it is the twin's.
bool Update_Stored_Intensity(Refinement_Job& job, const Pattern_View& v, int k, float ratio, float base) {
    const int n = v.n;
    auto& ff = job.Reflection_Arrays.FF;
    const Decoded_Code d = Decode(job.Reflection_Arrays.IREFS(k - 1, n - 1));
    if (v.r->Uni == 0 && d.wavelength >= 2 && k >= 2) {
        const int ihkl = job.Reflection_Arrays.IHKL(k - 1, n - 1);
        for (int j = k - 1; j >= 1; --j) {
            const Decoded_Code e = Decode(job.Reflection_Arrays.IREFS(j - 1, n - 1));
            if (e.phase == d.phase && e.h == d.h && e.k == d.k && e.l == d.l &&
                job.Reflection_Arrays.IHKL(j - 1, n - 1) == ihkl) {
                ff(k - 1, n - 1) = ff(j - 1, n - 1);
                return true;
            }
        }
    }
    ff(k - 1, n - 1) = ratio * (base != 0.0f ? base : ff(k - 1, n - 1));
    return false;
}

void Report_Phase(bool listing, int ph, bool magnetic, float rb, float rf) {
    if (listing) {
        if (magnetic)
            runtime::Write(Listing_Unit, "(A,I3,/,A,G10.3)", " => Phase:", ph, " => Magnetic R-factor:", rb);
        else
            runtime::Write(Listing_Unit, "(A,I3,/,A,G10.3,/,A,G10.3)", " => Phase:", ph, " =>    Bragg R-factor:", rb,
                           " =>    RF-factor     :", rf);
    }
    Write_Screen_Message_Values(" => Phase:", ph, 0.0f, 1);
    if (magnetic) {
        Write_Screen_Message_Values(" => Magnetic R-factor:", 0, rb, 2);
    } else {
        Write_Screen_Message_Values(" =>    Bragg R-factor:", 0, rb, 2);
        Write_Screen_Message_Values(" =>    RF-factor     :", 0, rf, 2);
    }
}

// The extracted reflections of a phase whose intensity the data leave at zero: on the screen,
// the listing, and after the last cycle the summary.
void Report_Zero_Intensities(const Refinement_Job& job, bool listing, int count) {
    const char* text = " => Reflections with zero intensity:";
    if (listing) runtime::Write(Listing_Unit, "(A,I6)", text, count);
    if (job.Cycle_Results_State.Final) runtime::Write(Summary_Unit, "(A,I6)", text, count);
    Write_Screen_Message_Values(text, count, 0.0f, 1);
}

// Whether phase ph of the pattern has its agreement formed from its integrated intensities
// (its routine may write the pattern's points).
bool Takes_Intensity_Agreement(const Refinement_Job& job, const Phase_Pattern_Record& pp) {
    return (std::abs(pp.Irf) == 4 && pp.Contribution != 0) || job.Job.Cry == 4;
}

// A reflection whose terms a thread forms: its number and its phase.
struct Phase_Reflection {
    int k = 0, ph = 0;
};

// The work of one pattern's pass, kept over its phases.
struct Pattern_Pass {
    Pattern_View v;
    int nref = 0;
    bool terms_formed = false;  // the point terms as the pattern's points stand now
    std::vector<Phase_Reflection> reflections;
    std::array<int, Max_Phases + 1> first_of_phase{};  // by phase of the group: its first entry in reflections
    std::array<float, Max_Phases> trial_of_phase{};    // by phase of the group: the trial stored intensity
    std::vector<Reflection_Result> results;
    std::vector<Point_Share_Terms> point_terms;
};

// Phases first..last of the pattern, none of which takes the intensity agreement: the terms of
// all their reflections on the threads, then, phase after phase, the sums and the stored
// intensities in reflection order and the phase's R-factors. A reflection's terms read the
// model, the points and its own FF only, which only its own phase's update changes, after them.
void Group_R_Factors(Refinement_Job& job, Pattern_Pass& pass, int first, int last, bool listing) {
    Pattern_View& v = pass.v;
    const int n = v.n;
    const auto& refl = job.Reflection_Arrays;
    const int threads = Point_Thread_Count();
    pass.reflections.clear();
    for (int ph = first; ph <= last; ++ph) {
        pass.first_of_phase[std::size_t(ph - first)] = int(pass.reflections.size());
        if (v.npts < 1 || v.r->Phase[std::size_t(ph - 1)].Contribution == 0) continue;
        for (int k = 1; k <= pass.nref; ++k)
            if (Decode(refl.IREFS(k - 1, n - 1)).phase == ph) pass.reflections.push_back({k, ph});
    }
    pass.first_of_phase[std::size_t(last - first + 1)] = int(pass.reflections.size());
    pass.results.resize(pass.reflections.size());
    // The trial intensity of an extracted phase: the mean stored intensity of its reflections.
    for (int ph = first; ph <= last; ++ph) {
        float& trial = pass.trial_of_phase[std::size_t(ph - first)];
        trial = 0.0f;
        if (Phase_Kind_Of(job.Phase[std::size_t(ph - 1)].Jbt) != Phase_Kind::Profile_Matching) continue;
        const int from = pass.first_of_phase[std::size_t(ph - first)];
        const int to = pass.first_of_phase[std::size_t(ph - first + 1)];
        double sum = 0.0;
        for (int e = from; e < to; ++e) sum += refl.FF(pass.reflections[std::size_t(e)].k - 1, n - 1);
        if (to > from && std::isfinite(sum) && sum > 0.0) trial = float(sum / double(to - from));
    }
    if (!pass.reflections.empty() && !pass.terms_formed) {
        For_Each_Range(threads, v.npts, Points_Per_Range, [&](int begin, int end) {
            Form_Point_Share_Terms(job, v, begin + 1, end, pass.point_terms.data());
        });
        pass.terms_formed = true;
    }
    For_Each_Range(threads, int(pass.reflections.size()), Reflections_Per_Range, [&](int begin, int end) {
        // every range starts from no kept axial geometry, as a block of points does
        LTMD_Profile_Functions::Clear_Axial_Geometries();
        for (int e = begin; e < end; ++e) {
            const Phase_Reflection& r = pass.reflections[std::size_t(e)];
            pass.results[std::size_t(e)] =
                Reflection_Terms(job, v, r.ph, r.k, pass.trial_of_phase[std::size_t(r.ph - first)]);
        }
    });
    for (int ph = first; ph <= last; ++ph) {
        Phase_Pattern_Record& pp = job.Per_Pattern_Block[std::size_t(n - 1)].Phase[std::size_t(ph - 1)];
        if (pp.Contribution == 0) continue;
        const int jbt = job.Phase[std::size_t(ph - 1)].Jbt;
        Phase_Sums sums;
        int at_zero = 0;  // the extracted reflections in the data left at the floor
        const int to = pass.first_of_phase[std::size_t(ph - first + 1)];
        for (int e = pass.first_of_phase[std::size_t(ph - first)]; e < to; ++e) {
            const Reflection_Result& t = pass.results[std::size_t(e)];
            if (!t.used) continue;
            Add_To_Sums(t, sums);
            if (Phase_Kind_Of(jbt) == Phase_Kind::Profile_Matching &&
                !Update_Stored_Intensity(job, v, pass.reflections[std::size_t(e)].k, t.ratio, t.base) && t.at_zero)
                ++at_zero;
        }
        const float rb = 100.0f * sums.SdI / std::max(1.0f, sums.SIo);
        const float rf = 100.0f * sums.SdF / std::max(1.0f, sums.SFo);
        pp.R_Bragg = rb;
        Report_Phase(listing, ph, Magnetic_Only(Phase_Kind_Of(jbt)), rb, rf);
        if (at_zero > 0) Report_Zero_Intensities(job, listing, at_zero);
    }
}

}  // namespace

void Write_Phase_R_Factors(Refinement_Job& job, bool listing, int option) {
    const int npatt = std::clamp(job.Job.NPATT, 0, Max_Patterns);
    const int nph = std::clamp(job.Job.Nph, 0, Max_Phases);
    const auto& refl = job.Reflection_Arrays;
    Pattern_Pass pass;
    for (int n = 1; n <= npatt; ++n) {
        const Pattern_Record& r = job.Per_Pattern_Block[std::size_t(n - 1)];
        if (r.Pattern_Flag == 0) continue;
        if (listing) {
            runtime::Write_Line(Listing_Unit, "");
            runtime::Write(Listing_Unit, "(A,I3)", " => ---------> Pattern#", n);
        }
        Write_Screen_Message_Values(" => ---------> Pattern#", n, 0.0f, 1);
        if (nph <= 0) continue;
        Pattern_View& v = pass.v;
        v.n = n;
        v.r = &r;
        v.npts = std::clamp(r.NPTS, 0, int(job.Pattern_Point_Arrays.TXV.Rows));
        v.threshold = 1.0e-6f * r.Ymax;
        v.z0 = r.Pattern_Value[0];
        if (pass.point_terms.size() < std::size_t(v.npts)) pass.point_terms.resize(std::size_t(v.npts));
        v.points = pass.point_terms.data();
        pass.terms_formed = false;
        int nref = 0;
        for (int ph = 1; ph <= nph; ++ph) nref += std::max(r.Phase[std::size_t(ph - 1)].Reflection_Count, 0);
        pass.nref = int(std::min<std::int64_t>(nref, std::min(refl.IREFS.Rows, refl.REFS.Rows)));
        // The phases in order; those between two that take the intensity agreement together.
        for (int ph = 1; ph <= nph;) {
            if (Takes_Intensity_Agreement(job, r.Phase[std::size_t(ph - 1)])) {
                if (Cycle_Routines.Intensity_Agreement) Cycle_Routines.Intensity_Agreement(job, n, ph, 0, option);
                pass.terms_formed = false;  // it may have written points of the pattern
                ++ph;
                continue;
            }
            int last = ph;
            while (last < nph && !Takes_Intensity_Agreement(job, r.Phase[std::size_t(last)])) ++last;
            Group_R_Factors(job, pass, ph, last, listing);
            ph = last + 1;
        }
    }
}

}  // namespace Refinement_Cycle
