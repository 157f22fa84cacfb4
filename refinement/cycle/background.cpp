/*
 * Fills the background column BK of a pattern from its model and turns the same model into
 * derivatives for the refinement. Set_Background_Flags has to run first, since the later steps act
 * on the flag it leaves in the pattern record. The computing pass chooses one kind of model,
 * writes BK point by point, adds the stored extra profiles and then applies the bounds. The
 * derivative routine makes the same choice with the same helpers, so a change to a model has to be
 * made on both sides. For interpolated backgrounds it also reads the end point appended by the
 * computing pass and must come after it.
 */
#include "refinement/cycle/background.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "library/maths/numerics_norms.hpp"
#include "library/maths/numerics_trig.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/setup/background_files.hpp"

namespace Refinement_Cycle {

using namespace Refinement_Model;

namespace {

constexpr int Polynomial_Terms = 12;
constexpr int Chebyshev_Terms = 24;
constexpr int Cosine_Terms = 18;
// Each Debye-like term takes two coefficients: amplitudes are B_13 .. B_18 and the factors
// multiplying Q are B_19 .. B_24, behind the twelve of the polynomial.
constexpr int Debye_Terms = 6;

Pattern_Record& pattern(Refinement_Job& job, int n) { return job.Per_Pattern_Block[std::size_t(n - 1)]; }
// Bounding NPATT here keeps each loop over patterns inside Per_Pattern_Block, whose entries
// pattern() addresses from 1.
int patterns(Refinement_Job& job) { return std::clamp(job.Job.NPATT, 0, Max_Patterns); }

// Coefficient B_k (k from 1).
float coefficient(const Pattern_Record& p, int k) { return p.Pattern_Value[std::size_t(12 + k)]; }

// Points of the pattern that the point arrays hold.
int point_count(Refinement_Job& job, const Pattern_Record& p) {
    // The smaller of the two row counts limits the points, because one loop reads TXV and writes
    // BK at the same index.
    const std::int64_t rows = std::min(job.Pattern_Point_Arrays.BK.Rows, job.Pattern_Point_Arrays.TXV.Rows);
    return static_cast<int>(std::clamp<std::int64_t>(p.NPTS, 0, rows));
}

// Nba holds the magnitude and the sign is kept apart, so Nba == 1 alone does not tell -1 from +1.
bool negative(const Pattern_Record& p) { return p.Nba_Sign < 0; }

// Recomputed kinds: |Nba| = 0, Nba = -1, -3, -4, -5, or refined points.
bool recomputed(const Pattern_Record& p) {
    if (p.Nba == 0) return true;
    if (negative(p) && (p.Nba == 1 || p.Nba == 3 || p.Nba == 4 || p.Nba == 5)) return true;
    return p.Background_Refined;
}

enum class Kind { Points, Polynomial, Debye, Chebyshev, Cosine };

// Refined points are tested first and win over whatever the signed Nba says. Of the other
// recomputed cases, Nba = 0 and -3 have no test of their own and end as the plain polynomial.
Kind kind(const Pattern_Record& p) {
    if (p.Background_Refined) return Kind::Points;
    if (negative(p) && p.Nba == 5) return Kind::Chebyshev;
    if (negative(p) && p.Nba == 4) return Kind::Cosine;
    if (negative(p) && p.Nba == 1) return Kind::Debye;
    return Kind::Polynomial;
}

// --- polynomial --------------------------------------------------------------------------

// Basis of the twelve polynomial coefficients at abscissa x: t^0 .. t^8, 1/x', 1/x'^2, 1/x'^3
// with x' = max(0.1, x) and t = x' / Bkpos - 1. A zero origin leaves the powers of t out
// (they would be infinite).
void polynomial_basis(const Pattern_Record& p, float x, float* basis) {
    // The floor keeps the reciprocal terms finite: x = 0 gives 10, 100 and 1000. It also applies
    // to t, so abscissae below 0.1 share one background value.
    const float xp = std::max(0.1f, x);
    // With Bkpos = 40 and x = 60, t = 0.5 and the powers run 1, 0.5, 0.25 and so on. With Bkpos =
    // 0 only the constant power stays 1.
    const float t = p.Bkpos != 0.0f ? xp / p.Bkpos - 1.0f : 0.0f;
    float power = 1.0f;
    for (int k = 0; k <= 8; ++k) {
        basis[k] = power;
        power *= t;
    }
    basis[9] = 1.0f / xp;
    basis[10] = basis[9] / xp;
    basis[11] = basis[10] / xp;
}

// --- Debye-like terms ----------------------------------------------------------------------

// Q of abscissa x; false when the abscissa kind defines none.
bool debye_q(const Pattern_Record& p, float x, float& q) {
    switch (p.Uni) {
        case 0:
            // The divisor halves the angle and turns degrees into radians: x = 60 and Lambda1 =
            // 1.5 give 12.566371 x 0.5 / 1.5 = 4.18879. In the cases that divide, a zero divisor
            // yields q = 0, which the callers' q > 0 test uses to leave the Debye-like terms out.
            q = p.Lambda1 != 0.0f ? 12.566371f * std::sin(x / 114.59156f) / p.Lambda1 : 0.0f;
            return true;
        case 1:
            q = x != 0.0f ? 6.2831855f * p.Dtt1_Effective / x : 0.0f;
            return true;
        case 2:
            q = p.Dtt1_Effective != 0.0f ? 6.2831855f * x / p.Dtt1_Effective : 0.0f;
            return true;
        case 3:
            q = x;
            return true;
        case 4:
            q = x / 12.566371f;
            return true;
        default:
            return false;
    }
}

// sin(z) / z and its derivative with respect to z, taken by their series near 0.
void sinc(float z, float& value, float& derivative) {
    // Near 0 the closed form of the derivative subtracts two nearly equal numbers and divides by a
    // tiny square, and at 0 both quotients would be 0 / 0. A zero factor in B_19 .. B_24 does lead
    // to z = 0, with value 1 and derivative 0.
    if (std::fabs(z) < 1.0e-3f) {
        const float z2 = z * z;
        value = 1.0f - z2 / 6.0f;
        derivative = -z / 3.0f + z * z2 / 30.0f;
        return;
    }
    value = std::sin(z) / z;
    derivative = (z * std::cos(z) - std::sin(z)) / (z * z);
}

// --- Chebyshev and cosine series -----------------------------------------------------------

float chebyshev_angle(const Pattern_Record& p, float x) {
    const float w = p.Thmax - p.Thmin;
    // A range of no width puts every point at its start.
    float t = w != 0.0f ? 2.0f * (x - 0.5f * (p.Thmin + p.Thmax)) / w : -1.0f;
    // The negated test also sends a NaN to -1, so acos receives an argument within [-1, 1].
    if (!(t >= -1.0f)) t = -1.0f;
    if (t > 1.0f) t = 1.0f;
    // With phi = acos(t), cos(j phi) is the Chebyshev polynomial T_j(t). For a range of 10 to 110
    // and x = 35, t = -0.5, and cos(2 phi) = -0.5 equals 2 t^2 - 1.
    return std::acos(t);
}

float cosine_factor(const Pattern_Record& p) {
    // Scales the abscissa so that x = Thmax becomes 180 degrees in the first cosine; for other
    // values of Uni x itself is taken as degrees.
    if (p.Uni == 1 && p.Thmax != 0.0f) return 180.0f / p.Thmax;
    return 1.0f;
}

// --- interpolation between points ----------------------------------------------------------

// First point v of the interpolation (algorithm C step 1), at most npts.
int first_point(const Pattern_Record& p, std::span<const float> txv, int npts) {
    const float p1 = p.Background_Position[0];
    if (!(p1 >= p.Thmin)) return 1;
    int v = 1;
    if (p.Constant_Step == 1) {
        // Adding 1.5 and truncating gives the nearest point, counted from 1: Thmin = 10, Step =
        // 0.05 and a first position of 10.1 give 3.5, so v = 3.
        const float m = p.Step != 0.0f ? (p1 - p.Thmin) / p.Step + 1.5f : 1.0f;
        // The comparison is made in float before the conversion, so a position far beyond the
        // pattern gives npts and not an int overflow.
        v = m < static_cast<float>(npts) ? static_cast<int>(m) : npts;
    } else {
        v = LTMD_Numerics::Table_Interval_Index_N(txv, npts, p1);
    }
    return std::clamp(v, 1, std::max(npts, 1));
}

// Number of points the interpolation uses, m: n, or n + 1 with the point at Thmax appended.
int interpolation_count(const Pattern_Record& p) {
    const int n = std::clamp(p.Nba, 0, Max_Background_Points);
    if (n == 0) return 0;
    // Three points ending at 100 with Thmax = 120 count as 4. A last point exactly at Thmax is
    // also followed by an appended one, and the segment of zero width between them gets fraction
    // 0.
    return p.Background_Position[std::size_t(n - 1)] <= p.Thmax ? n + 1 : n;
}

// Place n + 1 is meaningful only after interpolate() has stored Thmax there.
float position(const Pattern_Record& p, int k) { return p.Background_Position[std::size_t(k - 1)]; }

// Height of point k; the appended point n + 1 has its own place.
float height(const Pattern_Record& p, int k) {
    const int n = std::clamp(p.Nba, 0, Max_Background_Points);
    return k <= n ? coefficient(p, k) : p.Appended_Background_Height;
}

// Segment of abscissa x: the smallest k in [cursor, m] with P_k > x; the last point itself,
// x = P_m, belongs to the last segment like every other point. Returns 0 when x lies beyond.
int segment(const Pattern_Record& p, int m, int cursor, float x) {
    // Segment k runs from point k - 1 to point k, so the search cannot start below 2.
    int k = std::max(cursor, 2);
    while (k <= m && !(position(p, k) > x)) ++k;
    if (k <= m) return k;
    if (m >= 2 && x <= position(p, m)) return m;
    return 0;
}

// Fraction t of segment k at x (the weight of the upper point; the lower gets 1 - t).
float segment_fraction(const Pattern_Record& p, int k, float x) {
    const float dp = position(p, k) - position(p, k - 1);
    // Points closer than 1e-4 would make the quotient blow up, so the lower height is used.
    // Between positions 20 and 30, x = 23 gives 0.3.
    return std::fabs(dp) > 1.0e-4f ? (x - position(p, k - 1)) / dp : 0.0f;
}

void interpolate(Pattern_Record& p, std::span<const float> txv, std::span<float> bk, int npts) {
    const int n = std::clamp(p.Nba, 0, Max_Background_Points);
    // Without points BK is left as it is.
    if (n == 0 || npts <= 0) return;
    const int v = first_point(p, txv, npts);
    // Points ahead of the first position are flat at B_1. Point v is filled too, so it keeps B_1
    // if the loop below finds no segment for it.
    if (position(p, 1) >= p.Thmin)
        for (int i = 1; i <= v; ++i) bk[std::size_t(i - 1)] = coefficient(p, 1);
    const int m = interpolation_count(p);
    if (m > n) {
        // Only the place after the last point is written, which interpolation_count does not read,
        // so repeating this each cycle gives the same count. The copied height makes the tail
        // follow B_n as it is refined.
        p.Background_Position[std::size_t(n)] = p.Thmax;
        p.Appended_Background_Height = coefficient(p, n);
    }
    int cursor = 2;
    for (int i = v; i <= npts; ++i) {
        const float x = txv[std::size_t(i - 1)];
        const int k = segment(p, m, cursor, x);
        if (k == 0) continue;  // beyond the last point: the previous background stays
        const float h0 = height(p, k - 1), h1 = height(p, k);
        bk[std::size_t(i - 1)] = h0 + segment_fraction(p, k, x) * (h1 - h0);
        // Later points resume near the segment just found instead of at the start, which relies on
        // the abscissae in TXV rising with i.
        cursor = k - 1;
    }
}

// --- the whole background ------------------------------------------------------------------

bool adds_profiles(const Pattern_Record& p) { return p.MORE == 2 || p.MORE == 3; }

// Additional profiles of pattern n that the store holds.
int stored_profiles(Refinement_Job& job, const Pattern_Record& p, int n) {
    const auto& store = job.Background_Profile_Store;
    if (!adds_profiles(p) || !store.Allocated() || n > store.Patterns) return 0;
    // The count is held to what the store and the coefficient places cover, so callers can use 1
    // .. result for k without further checks.
    return std::clamp(std::min(p.N_Background_Profiles, store.Profiles), 0, Max_Background_Profiles);
}

float profile_value(Refinement_Job& job, int n, int i, int k) {
    auto& store = job.Background_Profile_Store;
    // A store with fewer points than the pattern contributes nothing to the remaining points.
    return i <= store.Points ? store.At(i, k, n) : 0.0f;
}

float analytic_value(const Pattern_Record& p, Kind kd, float x) {
    float sum = 0.0f;
    switch (kd) {
        case Kind::Chebyshev: {
            const float phi = chebyshev_angle(p, x);
            sum = coefficient(p, 1);
            for (int j = 1; j < Chebyshev_Terms; ++j) sum += coefficient(p, j + 1) * std::cos(float(j) * phi);
            return sum;
        }
        case Kind::Cosine: {
            const float f = cosine_factor(p);
            sum = coefficient(p, 1);
            for (int j = 1; j < Cosine_Terms; ++j)
                sum += coefficient(p, j + 1) * LTMD_Numerics::Cosine_Deg_Single(float(j) * f * x);
            return sum;
        }
        case Kind::Polynomial:
        case Kind::Debye: {
            float basis[Polynomial_Terms];
            polynomial_basis(p, x, basis);
            for (int k = 0; k < Polynomial_Terms; ++k) sum += coefficient(p, k + 1) * basis[k];
            float q = 0.0f;
            // debye_q runs only for the Debye kind; an abscissa kind without a Q, or a Q of 0,
            // leaves just the polynomial part.
            if (kd == Kind::Debye && debye_q(p, x, q) && q > 0.0f)
                for (int j = 1; j <= Debye_Terms; ++j) {
                    float s = 0.0f, ds = 0.0f;
                    sinc(q * coefficient(p, 18 + j), s, ds);
                    sum += coefficient(p, 12 + j) * s;
                }
            return sum;
        }
        case Kind::Points:
            break;
    }
    return sum;
}

void add(std::span<Background_Term> terms, int& count, int place, float value) {
    // Terms that no longer fit in the span are dropped, and count tells how many were stored.
    if (count < static_cast<int>(terms.size())) terms[std::size_t(count++)] = {place, value};
}

}  // namespace

void Set_Background_Flags(Refinement_Job& job) {
    for (int n = 1; n <= patterns(job); ++n) {
        Pattern_Record& p = pattern(job, n);
        if (p.Pattern_Flag == 0) continue;
        // The result depends on Background_Refined, so that field has to be final before this
        // runs. Patterns switched off keep the flags they had.
        p.Background_Recomputed = recomputed(p);
        p.Background_From_File = !negative(p) && p.Nba == 1;
    }
}

void Compute_Cycle_Background(Refinement_Job& job, int n) {
    if (n < 1 || n > patterns(job)) return;
    Pattern_Record& p = pattern(job, n);
    if (p.Int || !p.Background_Recomputed) return;
    const int npts = point_count(job, p);
    const std::span<const float> txv = job.Pattern_Point_Arrays.TXV.Column(n - 1);
    const std::span<float> bk = job.Pattern_Point_Arrays.BK.Column(n - 1);

    // The kind depends on the pattern alone and is settled once, not at each point.
    const Kind kd = kind(p);
    if (kd == Kind::Points)
        interpolate(p, txv, bk, npts);
    else
        for (int i = 0; i < npts; ++i) bk[std::size_t(i)] = analytic_value(p, kd, txv[std::size_t(i)]);

    const int profiles = npts > 0 ? stored_profiles(job, p, n) : 0;
    for (int k = 1; k <= profiles; ++k) {
        // This index is zero-based: k = 1 reads index 290, which is pattern place 291.
        const float c = p.Pattern_Value[std::size_t(Background_Profile_First_Place - 2 + k)];
        for (int i = 1; i <= npts; ++i) bk[std::size_t(i - 1)] += c * profile_value(job, n, i, k);
    }

    // A refinement keeps the background inside [0, largest observed intensity]: a value
    // outside becomes 0.
    if (std::abs(p.Job) < 2)
        for (int i = 0; i < npts; ++i) {
            float& b = bk[std::size_t(i)];
            // The test sees the sum with the extra profiles included. Both comparisons are strict,
            // so values of exactly 0 and Ymax stay.
            if (b < 0.0f || b > p.Ymax) b = 0.0f;
        }
}

void Compute_Cycle_Backgrounds(Refinement_Job& job) {
    for (int n = 1; n <= patterns(job); ++n)
        if (pattern(job, n).Pattern_Flag != 0) Compute_Cycle_Background(job, n);
}

int Background_Derivatives(Refinement_Job& job, int n, int i, std::span<Background_Term> terms) {
    int count = 0;
    if (n < 1 || n > patterns(job)) return 0;
    const Pattern_Record& p = pattern(job, n);
    const int npts = point_count(job, p);
    if (i < 1 || i > npts) return 0;
    const float x = job.Pattern_Point_Arrays.TXV(i - 1, n - 1);

    if (p.Background_Recomputed && !p.Int) {
        const Kind kd = kind(p);
        switch (kd) {
            case Kind::Points: {
                const int nb = std::clamp(p.Nba, 0, Max_Background_Points);
                if (nb == 0) break;
                const std::span<const float> txv = job.Pattern_Point_Arrays.TXV.Column(n - 1);
                const int v = first_point(p, txv, npts);
                // Mirrors the flat start in interpolate(): these points equal B_1, so their only
                // model derivative is 1.
                if (i < v && position(p, 1) >= p.Thmin) {
                    add(terms, count, Background_First_Place, 1.0f);
                    break;
                }
                // Points are asked for singly, so the search starts from the first segment and not
                // from a cursor. It may read the appended position, which an earlier
                // Compute_Cycle_Background must have stored.
                const int k = segment(p, interpolation_count(p), 2, x);
                if (k == 0) {
                    // Point v without a segment still holds the B_1 of the flat start; points
                    // after it hold no current coefficient and get no term.
                    if (i == v && position(p, 1) >= p.Thmin) add(terms, count, Background_First_Place, 1.0f);
                    break;
                }
                const float t = segment_fraction(p, k, x);
                // The appended point at Thmax carries the last point's height.
                const int upper = std::min(k, nb);
                // Place 12 + k belongs to B_(k-1). For k = 2 and t = 0.3, place 14 receives 0.7
                // and place 15 receives 0.3.
                add(terms, count, Background_First_Place + k - 2, 1.0f - t);
                // On the appended segment both ends carry B_n, so the weights 1 - t and t merge
                // into a single term of 1. With nb = 3 and k = 4, that is place 16.
                if (upper == k - 1)
                    terms[std::size_t(count - 1)].Value = 1.0f;
                else
                    add(terms, count, Background_First_Place + upper - 1, t);
                break;
            }
            case Kind::Chebyshev: {
                const float phi = chebyshev_angle(p, x);
                add(terms, count, Background_First_Place, 1.0f);
                for (int j = 1; j < Chebyshev_Terms; ++j)
                    add(terms, count, Background_First_Place + j, std::cos(float(j) * phi));
                break;
            }
            case Kind::Cosine: {
                const float f = cosine_factor(p);
                add(terms, count, Background_First_Place, 1.0f);
                for (int j = 1; j < Cosine_Terms; ++j)
                    add(terms, count, Background_First_Place + j,
                        LTMD_Numerics::Cosine_Deg_Single(float(j) * f * x));
                break;
            }
            case Kind::Polynomial:
            case Kind::Debye: {
                float basis[Polynomial_Terms];
                polynomial_basis(p, x, basis);
                for (int k = 0; k < Polynomial_Terms; ++k) add(terms, count, Background_First_Place + k, basis[k]);
                float q = 0.0f;
                if (kd == Kind::Debye && debye_q(p, x, q) && q > 0.0f)
                    for (int j = 1; j <= Debye_Terms; ++j) {
                        const float a = coefficient(p, 12 + j), r = coefficient(p, 18 + j);
                        float s = 0.0f, ds = 0.0f;
                        sinc(q * r, s, ds);
                        add(terms, count, Background_First_Place + 11 + j, s);
                        // Chain rule for a sinc(q r) with respect to r: the amplitude times q
                        // times the derivative of sinc at q r.
                        add(terms, count, Background_First_Place + 17 + j, a * q * ds);
                    }
                break;
            }
        }
    }

    // This lies outside the recomputed branch because the profile coefficients are reported even
    // for a background that is not recomputed.
    const int profiles = stored_profiles(job, p, n);
    for (int k = 1; k <= profiles; ++k)
        add(terms, count, Background_Profile_First_Place + k - 1, profile_value(job, n, i, k));
    return count;
}

}  // namespace Refinement_Cycle
