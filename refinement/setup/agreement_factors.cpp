// Agreement factors of a powder pattern. The profile R-factors and the expected R follow the
// usual Rietveld definitions (R.A. Young, "The Rietveld Method", IUCr/OUP 1993, ch. 1); the
// Durbin-Watson statistic and its expected value follow Hill & Flack, J. Appl. Cryst. 20,
// 356-361 (1987); Scor follows Berar & Lelann, J. Appl. Cryst. 24, 1-5 (1991).
#include "refinement/setup/agreement_factors.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "library/maths/numerics_norms.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "refinement/broadening/broadening_terms.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/point_weighting.hpp"
#include "refinement/model/job_files.hpp"

namespace Refinement_Setup {
namespace {

using namespace Refinement_Model;
namespace U = Agreement_Undefined;

constexpr float Tiny = 1.0e-10f;       // |y| or |c| at or below it: no deviance term
constexpr float Two_Pi = 6.2831855f;
constexpr float Normal_Quantile_999 = 3.0902f;  // one-sided 0.999 quantile of the normal law

bool Has(const Agreement_Set& s, std::uint32_t bits) { return (s.Undefined & bits) != 0; }

// The background of point i (1-based) of pattern n, as the calculated profile adds it to YC.
float Background_At(const Refinement_Job& job, int i, int n) { return Refinement_Broadening::Point_Background(job, i, n); }

// Points of pattern n that every per-point column holds: NPTS, bounded by the arrays.
int Stored_Points(const Refinement_Job& job, int n) {
    const Pattern_Point_Arrays_Record& a = job.Pattern_Point_Arrays;
    const std::int64_t column = n - 1;
    std::int64_t rows = job.Per_Pattern_Block[std::size_t(n - 1)].NPTS;
    for (const Model_Array<float>* f : {&a.Y, &a.VAR, &a.YC, &a.BK, &a.TXV}) {
        if (column >= f->Columns) return 0;
        rows = std::min(rows, f->Rows);
    }
    if (column >= a.KR.Columns) return 0;
    rows = std::min(rows, a.KR.Rows);
    return rows > 0 ? static_cast<int>(rows) : 0;
}

// trunc(v) as an index; a value beyond the int range is held at a bound no point reaches and
// a not-a-number gives 0, so that neither can make a region exclude points it does not cover.
int Truncated_Index(float v) {
    if (std::isnan(v)) return 0;
    constexpr float Bound = 1.0e9f;
    if (v > Bound) return static_cast<int>(Bound);
    if (v < -Bound) return -static_cast<int>(Bound);
    return static_cast<int>(v);
}

bool Is_Excluded(int i, int regions, const std::array<std::array<int, 2>, Max_Excluded_Regions>& range) {
    for (int j = 0; j < regions; ++j)
        if (range[j][0] <= i && i <= range[j][1]) return true;
    return false;
}

bool Without_Bragg(const Refinement_Job& job, int kr) { return kr == 0 || kr == job.Refinement_Limits.MaxREFLX; }

// The running sums of one group of points (4-byte reals, point order).
struct Point_Sums {
    float ydif = 0.0f, yobs = 0.0f, ycal = 0.0f, wyobs2 = 0.0f, residual = 0.0f;
    float ynet = 0.0f, wynet2 = 0.0f, deviance = 0.0f, inverse = 0.0f, dw = 0.0f;

    Point_Sums operator-(const Point_Sums& o) const {
        return {ydif - o.ydif,         yobs - o.yobs,         ycal - o.ycal,
                wyobs2 - o.wyobs2,     residual - o.residual, ynet - o.ynet,
                wynet2 - o.wynet2,     deviance - o.deviance, inverse - o.inverse,
                dw - o.dw};
    }
};

// One point's terms with the Durbin-Watson term dw it takes from the point before it, added
// to a group.
void Add_Point(const Refinement_Cycle::Agreement_Point_Terms& t, float dw, Point_Sums& s) {
    s.deviance += t.Deviance;
    s.inverse += 1.0f / t.C;
    s.ydif += std::fabs(t.Delta);
    s.residual += t.W * (t.Delta * t.Delta);
    s.yobs += t.Y;
    s.wyobs2 += t.W * (t.Y * t.Y);
    s.ycal += t.C;
    s.ynet += t.Ynet;
    s.wynet2 += t.W * (t.Ynet * t.Ynet);
    s.dw += dw;
}

// Points whose terms one thread forms together.
constexpr int Points_Per_Range = 2048;

// Whether point i (1-based) of pattern n takes part in Scor: from the second point on, with
// Bragg contributions and not excluded.
bool In_Scor(const Refinement_Job& job, int n, int i, int regions,
             const std::array<std::array<int, 2>, Max_Excluded_Regions>& range) {
    return i >= 2 && !Without_Bragg(job, job.Pattern_Point_Arrays.KR(i - 1, n - 1)) && !Is_Excluded(i, regions, range);
}

// The variance that weighs point i (1-based) of pattern n, as the normal equations take it.
float Weighting_Variance(const Refinement_Job& job, const Point_Weighting& w, int n, int i) {
    const auto& a = job.Pattern_Point_Arrays;
    return w.Variance(a.VAR(i - 1, n - 1), a.Y(i - 1, n - 1), a.YC(i - 1, n - 1) + Background_At(job, i, n));
}

// The squared weighted residual of point i (1-based) of pattern n as Scor takes it.
float Scor_Q(const Refinement_Job& job, const Point_Weighting& w, int n, int i) {
    const auto& a = job.Pattern_Point_Arrays;
    const float residual = a.Y(i - 1, n - 1) - Background_At(job, i, n) - a.YC(i - 1, n - 1);
    return residual * residual / Weighting_Variance(job, w, n, i);
}

// The terms of points begin..end - 1 (0-based) of pattern n, each from the point's own values
// only; with correlation also those of Scor, T from the point and the last one before it that
// takes part in Scor (none: Q 0).
void Form_Point_Terms(const Refinement_Job& job, int n, int begin, int end, bool correlation, int regions,
                      const std::array<std::array<int, 2>, Max_Excluded_Regions>& range,
                      Refinement_Cycle::Agreement_Point_Terms* out) {
    const auto y = job.Pattern_Point_Arrays.Y.Column(n - 1);
    const auto var = job.Pattern_Point_Arrays.VAR.Column(n - 1);
    const auto yc = job.Pattern_Point_Arrays.YC.Column(n - 1);
    const Point_Weighting weighting = Point_Weighting_Of(job, n);
    float q_prev = 0.0f;
    for (int i = correlation ? begin : 0; i >= 2; --i) {
        if (!In_Scor(job, n, i, regions, range)) continue;
        q_prev = Scor_Q(job, weighting, n, i);
        break;
    }
    for (int k = begin; k < end; ++k) {
        const int i = k + 1;
        Refinement_Cycle::Agreement_Point_Terms& t = out[k];
        t.Excluded = Is_Excluded(i, regions, range);
        if (t.Excluded) continue;
        const float b = Background_At(job, i, n);
        t.Y = y[std::size_t(k)];
        t.C = yc[std::size_t(k)] + b;
        t.Delta = t.Y - t.C;
        const float var_i = weighting.Variance(var[std::size_t(k)], t.Y, t.C);
        t.W = 1.0f / var_i;
        t.Ynet = t.Y - b;
        t.D = t.Delta / std::sqrt(var_i);
        t.Deviance = (std::fabs(t.C) > Tiny && std::fabs(t.Y) > Tiny) ? t.Y * std::log(std::fabs(t.Y / t.C)) - t.Delta
                                                                      : 0.0f;
        if (!correlation) continue;
        t.Residual = y[std::size_t(k)] - b - yc[std::size_t(k)];
        t.Q = t.Residual * t.Residual / var_i;
        t.Root_Q = std::sqrt(t.Q);
        t.Scaled = std::fabs(t.Residual) / std::sqrt(var_i);
        if (!In_Scor(job, n, i, regions, range)) continue;
        const float s = std::sqrt(Two_Pi * (t.Q + q_prev));
        t.T = s / (s + 2.0f);
        q_prev = t.Q;
    }
}

// The sums and the values derived from them in one set.
void Fill_Set(Agreement_Set& s, const Point_Sums& p) {
    Store_Agreement_Value(s, s.SumYdif, U::SumYdif, p.ydif);
    Store_Agreement_Value(s, s.SumYobs, U::SumYobs, p.yobs);
    Store_Agreement_Value(s, s.SumYcal, U::SumYcal, p.ycal);
    Store_Agreement_Value(s, s.SumwYobsSQ, U::SumwYobsSQ, p.wyobs2);
    Store_Agreement_Value(s, s.Residual, U::Residual, p.residual);
    Store_Agreement_Value(s, s.SumYnet, U::SumYnet, p.ynet);
    Store_Agreement_Value(s, s.SumwYnetSQ, U::SumwYnetSQ, p.wynet2);
    Store_Agreement_Value(s, s.Deviance, U::Deviance, 2.0f * p.deviance);
    Store_Agreement_Value(s, s.Inverse_Calculated, U::Inverse_Calculated, p.inverse / 6.0f);

    Store_Agreement_Value(s, s.Rp, U::Rp, 100.0f * s.SumYdif / s.SumYobs,
                          s.SumYobs == 0.0f || Has(s, U::SumYdif | U::SumYobs));
    Store_Agreement_Value(s, s.Rwp, U::Rwp, 100.0f * std::sqrt(s.Residual / s.SumwYobsSQ),
                          s.SumwYobsSQ == 0.0f || Has(s, U::Residual | U::SumwYobsSQ));
    Store_Agreement_Value(s, s.Conventional_Rp, U::Conventional_Rp, 100.0f * s.SumYdif / s.SumYnet,
                          s.SumYnet == 0.0f || Has(s, U::SumYdif | U::SumYnet));
    Store_Agreement_Value(s, s.Conventional_Rwp, U::Conventional_Rwp,
                          100.0f * std::sqrt(s.Residual / s.SumwYnetSQ),
                          s.SumwYnetSQ == 0.0f || Has(s, U::Residual | U::SumwYnetSQ));
    Store_Agreement_Value(s, s.DW_Stat, U::DW_Stat, p.dw / s.Residual,
                          s.Residual == 0.0f || Has(s, U::Residual));
}

// Scor of pattern n over points 2..npts (Berar & Lelann 1991): runs of residuals of one sign
// make the effective number of independent residuals smaller than the number of points. The
// points' terms are formed; the point before the first one taken has residual 0 and variance
// 1 (Q, its root and the scaled residual 0).
float Correlation_Sum(const Refinement_Job& job, int n, int npts, const Refinement_Cycle::Agreement_Point_Terms* terms) {
    const auto kr = job.Pattern_Point_Arrays.KR.Column(n - 1);
    float delta_prev = 0.0f, q_prev = 0.0f, root_prev = 0.0f, scaled_prev = 0.0f, a = 0.0f, r = 0.0f;
    bool in_run = false;
    for (int i = 2; i <= npts; ++i) {
        const std::size_t k = std::size_t(i - 1);
        const Refinement_Cycle::Agreement_Point_Terms& p = terms[k];
        if (Without_Bragg(job, kr[k]) || p.Excluded) continue;
        const float delta = p.Residual;
        if (delta_prev * delta <= 0.0f) {
            a += r * r;
            r = scaled_prev;
            in_run = false;
        } else {
            if (!in_run) {
                a += r * r;
                r = 0.0f;
                in_run = true;
            }
            const float t = p.T;
            r += root_prev * t;
            a += q_prev * (1.0f - t * t);
        }
        delta_prev = delta;
        q_prev = p.Q;
        root_prev = p.Root_Q;
        scaled_prev = p.Scaled;
    }
    return a + r * r;
}

void Write_Scor(float scor) {
    runtime::Write(Summary_Unit, "(a,f7.4)", " => Scor:", scor);
    runtime::Write_Line(Listing_Unit, "");
    runtime::Write_Line(Listing_Unit, "");
    runtime::Write(Listing_Unit, "(a,f7.4)", "   Standard deviations have to be multiplied by:", scor);
    runtime::Write_Line(Listing_Unit, "   (correlated residuals) See references:");
    runtime::Write_Line(Listing_Unit, "   - J.-F. Berar & P. Lelann, J. Appl. Cryst. 24, 1-5 (1991)");
    runtime::Write_Line(Listing_Unit, "   - J.-F. Berar, NIST Special Publication 846, 63-67 (1992)");
    runtime::Write_Line(Listing_Unit, "");
}

}  // namespace

void Store_Agreement_Value(Agreement_Set& set, float& field, std::uint32_t bit, float value, bool undefined) {
    if (undefined || !std::isfinite(value)) {
        field = 0.0f;
        set.Undefined |= bit;
    } else {
        field = value;
        set.Undefined &= ~bit;
    }
}

int Parameters_Per_Pattern(const Refinement_Job& job) {
    const int npatt = job.Job.NPATT;
    return npatt > 0 ? job.Job.N_Refined_Parameters / npatt : job.Job.N_Refined_Parameters;
}

int Excluded_Point_Ranges(const Refinement_Job& job, int n, std::array<std::array<int, 2>, Max_Excluded_Regions>& range) {
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    const int regions = std::clamp(p.Nex, 0, Max_Excluded_Regions);
    const int npts = Stored_Points(job, n);
    const std::span<const float> txv =
        npts > 0 ? job.Pattern_Point_Arrays.TXV.Column(n - 1).first(std::size_t(npts)) : std::span<const float>();
    for (int j = 0; j < regions; ++j) {
        const float low = p.LowT[j], high = p.HighT[j];
        range[j] = {1, 0};  // no point
        if (!(high >= low)) continue;
        if (p.Constant_Step == 1) {
            // Point i lies at Thmin + (i-1) Step; a limit within a thousandth of a step of a
            // point is on it, whatever rounding the division takes.
            if (!(p.Step > 0.0f)) continue;
            constexpr float On_Point = 1.0e-3f;
            range[j][0] = Truncated_Index(std::ceil((low - p.Thmin) / p.Step - On_Point)) + 1;
            range[j][1] = Truncated_Index(std::floor((high - p.Thmin) / p.Step + On_Point)) + 1;
        } else {
            // The abscissae increase: the first point at or above LowT, the last at or below HighT.
            range[j][0] = int(std::lower_bound(txv.begin(), txv.end(), low) - txv.begin()) + 1;
            range[j][1] = int(std::upper_bound(txv.begin(), txv.end(), high) - txv.begin());
        }
    }
    return regions;
}

bool Point_In_Excluded_Region(const Refinement_Job& job, int n, int i) {
    if (n < 1 || n > Max_Patterns) return false;
    std::array<std::array<int, 2>, Max_Excluded_Regions> range{};
    return Is_Excluded(i, Excluded_Point_Ranges(job, n, range), range);
}

void Pattern_Agreement_Sums(Refinement_Job& job, int n, int cycle, int final_pass) {
    Pattern_Agreement_Sums(job, n, cycle, final_pass, nullptr);
}

void Pattern_Agreement_Sums(Refinement_Job& job, int n, int cycle, int final_pass, Range_Runner ranges) {
    if (n < 1 || n > Max_Patterns) return;
    Pattern_Agreement_Record& record = job.Pattern_Agreement[std::size_t(n - 1)];
    record.All = Agreement_Set{};
    record.Bragg = Agreement_Set{};

    std::array<std::array<int, 2>, Max_Excluded_Regions> range{};
    const int regions = Excluded_Point_Ranges(job, n, range);
    const int npts = Stored_Points(job, n);

    // Every point's terms (on the runner's threads), then the sums in point order.
    const bool correlation = cycle == job.Job.NCY || final_pass == Final_Pass_Marker;
    std::vector<Refinement_Cycle::Agreement_Point_Terms>& terms = job.Cycle_Work.Agreement_Points;
    if (terms.size() < std::size_t(npts)) terms.resize(std::size_t(npts));
    const auto form = [&](int begin, int end) {
        Form_Point_Terms(job, n, begin, end, correlation, regions, range, terms.data());
    };
    if (ranges != nullptr && npts > Points_Per_Range)
        ranges(npts, Points_Per_Range, form);
    else
        form(0, npts);
    Point_Sums all, free;  // free: the points without Bragg contribution
    if (npts > 0) {
        const auto kr = job.Pattern_Point_Arrays.KR.Column(n - 1);
        bool first = true;
        float d_prev = 0.0f;
        for (int k = 0; k < npts; ++k) {
            const Refinement_Cycle::Agreement_Point_Terms& t = terms[std::size_t(k)];
            if (t.Excluded) continue;
            const float d = t.D;
            const float dw = first ? 0.0f : (d - d_prev) * (d - d_prev);
            first = false;
            d_prev = d;
            Add_Point(t, dw, all);
            if (Without_Bragg(job, kr[std::size_t(k)])) Add_Point(t, dw, free);
        }
    }
    Fill_Set(record.All, all);
    Fill_Set(record.Bragg, all - free);

    if (!correlation) return;
    const float sum = npts > 0 ? Correlation_Sum(job, n, npts, terms.data()) : 0.0f;
    const Agreement_Set& bragg = record.Bragg;
    const float scor = std::sqrt(sum / bragg.Residual);
    const bool undefined = bragg.Residual == 0.0f || Has(bragg, U::Residual) || !std::isfinite(scor);
    job.Per_Pattern_Block[std::size_t(n - 1)].SCOR = undefined ? 0.0f : scor;
    record.Scor_Undefined = undefined;
    Write_Scor(job.Per_Pattern_Block[std::size_t(n - 1)].SCOR);
}

void Pattern_Global_Statistics(Refinement_Job& job, int n) {
    if (n < 1 || n > Max_Patterns) return;
    const Pattern_Record& p = job.Per_Pattern_Block[std::size_t(n - 1)];
    Pattern_Agreement_Record& record = job.Pattern_Agreement[std::size_t(n - 1)];
    const int parameters = Parameters_Per_Pattern(job);
    for (auto [set, points] : {std::pair{&record.All, p.Cycle_Points}, std::pair{&record.Bragg, p.Cycle_Bragg_Points}}) {
        Agreement_Set& s = *set;
        // No more points than parameters leaves no degrees of freedom: N-P and every statistic
        // divided by it are undefined, and the report says there are not enough points.
        const bool short_of_points = points - parameters <= 0;
        const float np = static_cast<float>(points - parameters);
        Store_Agreement_Value(s, s.N_P, U::N_P, np, short_of_points);
        Store_Agreement_Value(s, s.Rexp, U::Rexp, 100.0f * std::sqrt(np / s.SumwYobsSQ),
                              short_of_points || s.SumwYobsSQ == 0.0f || Has(s, U::SumwYobsSQ));
        const float ratio = s.Rwp / s.Rexp;
        Store_Agreement_Value(s, s.Chi2, U::Chi2, ratio * ratio, s.Rexp == 0.0f || Has(s, U::Rwp | U::Rexp));
        const float dev_denominator = s.Inverse_Calculated + np;
        Store_Agreement_Value(s, s.Dev_Star, U::Dev_Star, s.Deviance / dev_denominator,
                              short_of_points || dev_denominator == 0.0f || Has(s, U::Deviance | U::Inverse_Calculated));
        Store_Agreement_Value(s, s.DW_exp, U::DW_exp,
                              2.0f * (static_cast<float>(points - 1) / np -
                                      Normal_Quantile_999 / std::sqrt(static_cast<float>(points + 2))),
                              short_of_points);
        Store_Agreement_Value(s, s.N_Sigma_GoF, U::N_Sigma_GoF, (s.Chi2 - 1.0f) * std::sqrt(0.5f * np),
                              Has(s, U::Chi2));
    }
}

}  // namespace Refinement_Setup
