// Anisotropic strain broadening: the quartic form of the Laue class, the harmonic model, the
// cell-parameter variance model and the older special models.
#include <cmath>

#include "library/maths/numerics_trig.hpp"
#include "refinement/broadening/broadening_internal.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Broadening {

using namespace Refinement_Model;

namespace Detail {

// Writes the quartic terms that the Laue class leaves independent and returns how many there are.
// Entries past that count are not touched, and an unknown index returns 0. The order of the terms
// decides which S_j belongs to which, so changing it would change the meaning of stored
// coefficients.
int Quartic_Monomials(int index, float h, float k, float l, std::span<float, 15> m) {
    const float h2 = h * h;
    const float k2 = k * k;
    const float l2 = l * l;
    switch (index) {
        case 1:
            m[0] = h2 * h2, m[1] = k2 * k2, m[2] = l2 * l2, m[3] = h2 * k2, m[4] = h2 * l2, m[5] = k2 * l2;
            m[6] = h2 * k * l, m[7] = h * k2 * l, m[8] = h * k * l2, m[9] = h2 * h * k, m[10] = h2 * h * l;
            m[11] = h * k2 * k, m[12] = h * l2 * l, m[13] = k * l2 * l, m[14] = k2 * k * l;
            return 15;
        case 2:
            m[0] = h2 * h2, m[1] = k2 * k2, m[2] = l2 * l2, m[3] = h2 * k2, m[4] = h2 * l2, m[5] = k2 * l2;
            // With index 2 the index k occurs only in even powers, so k and -k give the same
            // terms. Index -2 does the same for l, and its last three terms differ accordingly.
            m[6] = h * k2 * l, m[7] = h2 * h * l, m[8] = h * l2 * l;
            return 9;
        case -2:
            m[0] = h2 * h2, m[1] = k2 * k2, m[2] = l2 * l2, m[3] = h2 * k2, m[4] = h2 * l2, m[5] = k2 * l2;
            m[6] = h * k * l2, m[7] = h2 * h * k, m[8] = h * k2 * k;
            return 9;
        case 3:
            m[0] = h2 * h2, m[1] = k2 * k2, m[2] = l2 * l2, m[3] = h2 * k2, m[4] = h2 * l2, m[5] = k2 * l2;
            return 6;
        case 4:
        case 5:
            m[0] = h2 * h2 + k2 * k2, m[1] = l2 * l2, m[2] = h2 * k2, m[3] = (h2 + k2) * l2;
            return 4;
        case 6:
        case 7: {
            // The fourth term is l (h^3 + 1.5 h^2 k - 1.5 h k^2 - k^3) / 1.5, the cubic in h, k that the
            // threefold axis keeps; without its k^3 part equivalent reflections would differ.
            const float hh = h2 + h * k + k2;
            m[0] = hh * hh, m[1] = l2 * l2, m[2] = hh * l2;
            // The threefold axis takes (1, 0, 1) to (0, -1, 1) and (-1, 1, 1), and all three give
            // 0.667; for the last one the sum is 1 + 1 - 2 / 1.5.
            m[3] = h2 * k * l - h * k2 * l + (h2 * h - k2 * k) * l / 1.5f;
            return 4;
        }
        case 8: case 9: case 10: case 11: case 12:
            // This is (h^2 + h k + k^2)^2 multiplied out in nested form: (1, 1, 0) gives ((1 + 3 +
            // 2) + 2) + 1 = 9 = 3^2.
            m[0] = ((k2 + 3.0f * h2 + 2.0f * h * k) * k + 2.0f * h2 * h) * k + h2 * h2;
            m[1] = l2 * l2, m[2] = (h2 + h * k + k2) * l2;
            return 3;
        case 13:
        case 14:
            // Two terms suffice for the cubic classes, and both stay the same under any
            // permutation or sign change of the indices: (1, 1, 1) gives 3 and 3.
            m[0] = h2 * h2 + k2 * k2 + l2 * l2, m[1] = h2 * k2 + h2 * l2 + k2 * l2;
            return 2;
        default: return 0;
    }
}

// Second-order counterpart of Quartic_Monomials, with the same class index and the same return
// convention. The cross terms carry no factor 2 here, unlike those of the quadratic size form, so
// a coefficient of h k stands for the whole term.
int Quadratic_Monomials(int index, float h, float k, float l, std::span<float, 6> m) {
    const float h2 = h * h;
    const float k2 = k * k;
    const float l2 = l * l;
    switch (index) {
        case 1: m[0] = h2, m[1] = k2, m[2] = l2, m[3] = k * l, m[4] = h * l, m[5] = h * k; return 6;
        case 2: m[0] = h2, m[1] = k2, m[2] = l2, m[3] = h * l; return 4;
        case -2: m[0] = h2, m[1] = k2, m[2] = l2, m[3] = h * k; return 4;
        case 3: m[0] = h2, m[1] = k2, m[2] = l2; return 3;
        case 4: case 5: m[0] = h2 + k2, m[1] = l2; return 2;
        case 6: case 7: case 8: case 9: case 10: case 11: case 12: m[0] = h2 + h * k + k2, m[1] = l2; return 2;
        case 13: case 14: m[0] = h2 + k2 + l2; return 1;
        default: return 0;
    }
}

// Evaluates the expansion at the unit vector u and leaves each harmonic in y, because the callers
// need the single values for their derivatives. c must point at the coefficient of the first name
// and have Count entries behind it; y is not written past Count.
float Harmonic_Sum(const Harmonic_List& list, const Real3& u, const float* c, std::span<float, 9> y) {
    float e = 0.0f;
    for (int j = 0; j < list.Count; ++j) {
        y[std::size_t(j)] = Harmonic_Value(list.Names[std::size_t(j)], u, list.Polar);
        e += c[j] * y[std::size_t(j)];
    }
    return e;
}

}  // namespace Detail

namespace {

using Detail::Harmonic_List;
using H = Harmonic;

// Harmonics of the strain model by Laue class index.
Harmonic_List Strain_Harmonics(int index) {
    switch (index) {
        case 1: return {{H::Y00, H::Y20, H::Y21P, H::Y21M, H::Y22P, H::Y22M}, 6};
        // Index 2 and index -2 use the same nine names and differ only in the polar axis, so a
        // coefficient set cannot be moved from one setting to the other unchanged.
        case 2: return {{H::Y00, H::Y20, H::Y22P, H::Y22M, H::Y40, H::Y42P, H::Y42M, H::Y44P, H::Y44M}, 9, Polar_Axis::Y};
        case -2: return {{H::Y00, H::Y20, H::Y22P, H::Y22M, H::Y40, H::Y42P, H::Y42M, H::Y44P, H::Y44M}, 9};
        case 3: return {{H::Y00, H::Y20, H::Y22P, H::Y40, H::Y42P, H::Y44P}, 6};
        case 4: return {{H::Y00, H::Y20, H::Y40, H::Y44P, H::Y44M, H::Y60, H::Y64P, H::Y64M}, 8};
        case 5: return {{H::Y00, H::Y20, H::Y40, H::Y44P, H::Y60, H::Y64P}, 6};
        case 6: case 8: return {{H::Y00, H::Y20, H::Y40, H::Y43P, H::Y43M}, 5};
        case 7: case 9: return {{H::Y00, H::Y20, H::Y40, H::Y43M, H::Y60, H::Y63M, H::Y66P}, 7};
        // -31m: with x along a its mirrors have normals along y (rotated by 30 degrees from those
        // of -3m1), so the third-order terms that stay are the cosine ones, Y43+ and Y63+.
        case 10: return {{H::Y00, H::Y20, H::Y40, H::Y43P, H::Y60, H::Y63P, H::Y66P}, 7};
        case 11: return {{H::Y00, H::Y20, H::Y40, H::Y60, H::Y66P, H::Y66M}, 6};
        case 12: return {{H::Y00, H::Y20, H::Y40, H::Y60, H::Y66P}, 5};
        case 13: return {{H::K00, H::K41, H::K61, H::K62, H::K81}, 5};
        case 14: return {{H::K00, H::K41, H::K61, H::K81}, 4};
        // An index outside the table yields an empty list, which Harmonic_Strain recognises by its
        // zero Count.
        default: return {};
    }
}

// Scale of DST by pattern kind: the coefficients are in units of 1e-4 and DST comes out in
// the abscissa's units squared (degrees^2 for 2theta: 8 ln 2 (180/pi)^2 1e-8).
float Strain_Scale(const Pattern_Record& pattern) {
    // Kind 1 scales with the square of Dtt1_Effective and kind 2 only with its first power: a
    // value of 1000 gives 2.5e-3 and 1.0e-5. Any other kind gives 0, which removes the strain from
    // every model that multiplies by f0.
    switch (pattern.Uni) {
        case 0: return 1.8203743e-4f;
        case 1: return 2.5e-9f * pattern.Dtt1_Effective * pattern.Dtt1_Effective;
        case 2: return 1.0e-8f * pattern.Dtt1_Effective;
        default: return 0.0f;
    }
}

// Carries what the strain models need for one reflection, so that they share one signature. It
// holds references and a raw pointer into the caller's data, and must not outlive the call of
// STRAIN that builds it.
struct Strain_Pass {
    const Phase_Record& phase;
    const Phase_Pattern_Record& slots;
    float h, k, l, q, f0;
    const Quadratic_Form& form;
    float* d;  // derivative entries (21), or null
    // j counts from 1, so S_1 sits at array index 17.
    float s(int j) const { return slots.Profile_Value[std::size_t(17 + j - 1)]; }  // S_j, slot 18 + j - 1
    // Does nothing when no derivatives are wanted, so the models can call it without testing
    // first. It is const because it writes through d and leaves the pass itself unchanged.
    void set(int j, float value) const {
        if (d) d[j - 1] = value;
    }
};

// DST = f0 / q^2 times the sum of S_j m_j. The terms are of fourth order in the indices and q is
// of second order, so the result does not depend on the order of the reflection: from (1, 0, 0) to
// (2, 0, 0) both h^4 and q^2 grow 16 times. Being linear in S_j, the sum can turn negative.
float Quartic_Strain(const Strain_Pass& p, int index) {
    std::array<float, 15> m{};
    const int count = Detail::Quartic_Monomials(index, p.h, p.k, p.l, m);
    const float f = p.f0 / (p.q * p.q);
    float sum = 0.0f;
    for (int j = 1; j <= count; ++j) {
        sum += p.s(j) * m[std::size_t(j - 1)];
        p.set(j, f * m[std::size_t(j - 1)]);
    }
    return f * sum;
}

// The expansion e is squared, so DST never has the opposite sign to f0, and changing the sign of
// all coefficients leaves it the same. The derivative 2 f0 e y_j contains e itself: with every
// coefficient at 0 the derivatives vanish as well.
float Harmonic_Strain(const Strain_Pass& p, int index) {
    const Harmonic_List list = Strain_Harmonics(index);
    if (list.Count == 0) return 0.0f;
    const Real3 u = Reflection_Direction(Harmonic_Direction::Cartesian, p.h, p.k, p.l, p.q, p.form, p.phase.Cell);
    std::array<float, 9> y{};
    const float* c = &p.slots.Profile_Value[17];
    const float e = Detail::Harmonic_Sum(list, u, c, y);
    for (int j = 1; j <= list.Count; ++j) p.set(j, 2.0f * p.f0 * e * y[std::size_t(j - 1)]);
    return p.f0 * e * e;
}

// Variance of Q from the standard deviations of the cell parameters and their correlations:
// Var(Q) = sum_p (dQ/dp)^2 s_p^2 + 2 sum_{p<q} r_pq s_p s_q (dQ/dp)(dQ/dq), each correlation
// r_pq entered as an angle phi_pq in degrees with r_pq = sin(phi_pq).
template <int N>
float Cell_Variance_Sum(const Strain_Pass& p, const std::array<float, N>& dq) {
    constexpr float radian = 0.017453292f;
    // Dividing by q^2 turns the variance of Q into a relative one, so q must not be zero.
    const float f = p.f0 / (p.q * p.q);
    std::array<float, N> sigma{};
    std::array<float, N> dsigma{};
    for (int a = 0; a < N; ++a) {
        sigma[std::size_t(a)] = p.s(a + 1);
        // Only the diagonal part of the derivative; the pair loop below adds the correlation
        // parts.
        dsigma[std::size_t(a)] = 2.0f * dq[std::size_t(a)] * dq[std::size_t(a)] * sigma[std::size_t(a)];
    }
    float sum = 0.0f;
    for (int a = 0; a < N; ++a) sum += dq[std::size_t(a)] * dq[std::size_t(a)] * sigma[std::size_t(a)] * sigma[std::size_t(a)];
    int pair = N + 1;  // coefficient number of the pair's angle
    for (int a = 0; a < N; ++a) {
        // The pair number advances together with b, which gives the order 12, 13, 14, 23, 24, 34.
        // For N = 4 these are coefficients 5 to 10, so the angle between the second and the third
        // parameter is S8.
        for (int b = a + 1; b < N; ++b, ++pair) {
            const float phi = p.s(pair);
            const float r = LTMD_Numerics::Sine_Deg_Single(phi);
            const float g = dq[std::size_t(a)] * dq[std::size_t(b)];
            sum += 2.0f * r * sigma[std::size_t(a)] * sigma[std::size_t(b)] * g;
            dsigma[std::size_t(a)] += 2.0f * r * sigma[std::size_t(b)] * g;
            dsigma[std::size_t(b)] += 2.0f * r * sigma[std::size_t(a)] * g;
            // The derivative of sin(phi) is cos(phi), and the factor radian is there because phi
            // is in degrees.
            p.set(pair, f * 2.0f * LTMD_Numerics::Cosine_Deg_Single(phi) * sigma[std::size_t(a)] *
                            sigma[std::size_t(b)] * g * radian);
        }
    }
    // Stored only now, since each dsigma is complete only after all pairs have been visited.
    for (int a = 0; a < N; ++a) p.set(a + 1, f * dsigma[std::size_t(a)]);
    return f * sum;
}

// Builds the derivatives of Q by the cell parameters and hands them to Cell_Variance_Sum. The
// order of dq fixes the meaning of the coefficients: a, c for hexagonal axes, otherwise a, b, c,
// beta.
float Cell_Variance_Strain(const Strain_Pass& p) {
    const auto& cell = p.slots.Direct_Cell;
    const float h = p.h, k = p.k, l = p.l;
    // Laue classes 6 to 12 have only a and c free, hence two deviations and one angle. Any other
    // class takes the four-parameter form below.
    if (p.phase.Laue >= 6 && p.phase.Laue <= 12) {
        // Hexagonal axes: Q = 4 (h^2 + h k + k^2) / (3 a^2) + l^2 / c^2.
        const float a = cell[0];
        const float c = cell[2];
        const std::array<float, 2> dq{-8.0f * (h * h + h * k + k * k) / (3.0f * a * a * a), -2.0f * l * l / (c * c * c)};
        return Cell_Variance_Sum<2>(p, dq);
    }
    // Monoclinic cell with unique angle beta (the orthogonal cells as its special case):
    // Q = (h^2/a^2 + l^2/c^2 - 2 h l cos(beta)/(a c)) / sin^2(beta) + k^2/b^2.
    const float a = cell[0];
    const float b = cell[1];
    const float c = cell[2];
    const float cb = LTMD_Numerics::Cosine_Deg_Single(cell[4]);
    const float sb = LTMD_Numerics::Sine_Deg_Single(cell[4]);
    const float s2 = sb * sb;
    // The k^2 / b^2 part of Q does not depend on beta and has to be taken out before the cotangent
    // term is formed.
    const float kb = k * k / (b * b);
    // dQ/dbeta per degree: (2 h l / (a c sin(beta)) - 2 cot(beta) (Q - k^2/b^2)) pi/180.
    const float dbeta = (2.0f * h * l / (a * c * sb) - 2.0f * (cb / sb) * (p.q - kb)) * 0.017453292f;
    const std::array<float, 4> dq{(-2.0f * h * h / (a * a * a) + 2.0f * cb * h * l / (a * a * c)) / s2,
                                  -2.0f * k * k / (b * b * b),
                                  (-2.0f * l * l / (c * c * c) + 2.0f * cb * h * l / (c * c * a)) / s2, dbeta};
    return Cell_Variance_Sum<4>(p, dq);
}

// The older special models, chosen by Strain_Model 1 .. 11 with Str = 0.
float Special_Strain(const Strain_Pass& p, int model) {
    const auto& cell = p.slots.Direct_Cell;
    const float a = cell[0], b = cell[1], c = cell[2], gamma = cell[5];
    const float h = p.h, k = p.k, l = p.l, q = p.q, f0 = p.f0;
    const float fq = f0 / (q * q);
    const float s1 = p.s(1), s2 = p.s(2), s3 = p.s(3);
    // For models with one coefficient. Each passes its dimensionless direction factor e, and DST
    // depends on S1 only through its square.
    const auto single = [&](float e) {  // f0 (S1 e)^2
        p.set(1, 2.0f * f0 * s1 * e * e);
        return f0 * s1 * s1 * e * e;
    };
    switch (model) {
        // Reflections with |h| = |k| are not broadened. For (h, 0, 0) with q = h^2 / a^2 the
        // factor is 2, whatever the order.
        case 1: return single(2.0f * std::fabs(h * h - k * k) / (a * a * q));
        // Vanishes for h = 0 and reaches 2 when h^2 / a^2 makes up the whole of q.
        case 2: return single(2.0f * h * h / (a * a * q));
        case 3: {
            // For a = b, t^2 / 4 is the part of q along one diagonal of the a b net. A reflection
            // (h, h, 0) has q = t^2 / 4, and the factor is then 2.
            const float t = std::fabs(h + k) / (LTMD_Numerics::Cosine_Deg_Single(0.5f * gamma) * a);
            return single(t * t / (2.0f * q));
        }
        case 4: {
            const float t1 = std::fabs(h + k) / (LTMD_Numerics::Cosine_Deg_Single(0.5f * gamma) * a);
            // The other diagonal. For a = b the two squares over 4 add up to the in-plane part of
            // q: with a = 1, gamma = 90 and (1, 0, 0) each is 0.5 and the sum is 1.
            const float t2 = std::fabs(h - k) / (LTMD_Numerics::Sine_Deg_Single(0.5f * gamma) * b);
            const float t14 = t1 * t1 * t1 * t1;
            const float t24 = t2 * t2 * t2 * t2;
            // The 16 comes from squaring both t^2 / 4.
            const float f = f0 / (16.0f * q * q);
            p.set(1, f * 2.0f * s1 * t14);
            p.set(2, f * 2.0f * s2 * t24);
            return f * (s1 * s1 * t14 + s2 * s2 * t24);
        }
        // Relative deviations of a and b with S3 as their correlation. S3 enters directly, not as
        // an angle, so nothing here keeps it between -1 and 1. The 4 is the square of the 2 that
        // appears when h^2 / a^2 is differentiated.
        case 5: {
            const float u2 = h * h / (a * a), v2 = k * k / (b * b);
            const float f = 4.0f * fq;
            p.set(1, f * (2.0f * s1 * u2 * u2 + 2.0f * s2 * s3 * u2 * v2));
            p.set(2, f * (2.0f * s1 * s3 * u2 * v2 + 2.0f * s2 * v2 * v2));
            p.set(3, f * 2.0f * s1 * s2 * u2 * v2);
            return f * (s1 * s1 * u2 * u2 + 2.0f * s1 * s2 * s3 * u2 * v2 + s2 * s2 * v2 * v2);
        }
        // The correlations are fixed here: -1 between S1 and S2, +1 between S1 and S3, none
        // between S2 and S3. For l = 0 the sum is the square of S1 u2 - S2 v2, and the two
        // deviations can cancel.
        case 6: {
            const float u2 = h * h / (a * a), v2 = k * k / (b * b), w2 = l * l / (c * c);
            const float f = 4.0f * fq;
            p.set(1, f * (2.0f * s1 * u2 * u2 - 2.0f * s2 * u2 * v2 + 2.0f * s3 * u2 * w2));
            p.set(2, f * (-2.0f * s1 * u2 * v2 + 2.0f * s2 * v2 * v2));
            p.set(3, f * (2.0f * s1 * u2 * w2 + 2.0f * s3 * w2 * w2));
            return f * (s1 * s1 * u2 * u2 - 2.0f * s1 * s2 * u2 * v2 + 2.0f * s1 * s3 * u2 * w2 + s2 * s2 * v2 * v2 +
                        s3 * s3 * w2 * w2);
        }
        case 7: {
            // The factor is the squared cosine of the angle between the scattering vector and the
            // axis, v[3] being the axis length squared. A cosine of 0.5 gives 0.25 and DST =
            // 0.0625 f0 S1^2.
            const auto& v = p.phase.Strain_Axis;
            const float hv = Form_Scalar_Product(p.form, {h, k, l}, {v[0], v[1], v[2]});
            // A null axis (not given) has no direction: no strain rather than 0/0.
            const float cos2 = v[3] > 0.0f ? hv * hv / (q * v[3]) : 0.0f;
            return single(cos2);
        }
        case 8: {
            // The same shape as model 5 on hexagonal axes, but without cell lengths or the factor
            // 4, which S1 and S2 therefore absorb.
            const float hh = h * h + h * k + k * k;
            const float l2 = l * l;
            p.set(1, fq * (2.0f * s1 * hh * hh + 2.0f * s2 * s3 * hh * l2));
            p.set(2, fq * (2.0f * s1 * s3 * hh * l2 + 2.0f * s2 * l2 * l2));
            p.set(3, fq * 2.0f * s1 * s2 * hh * l2);
            return fq * (s1 * s1 * hh * hh + 2.0f * s1 * s2 * s3 * hh * l2 + s2 * s2 * l2 * l2);
        }
        case 9: {
            // Four terms normalised by N^2 = (h^2 + k^2 + l^2)^2; no f0.
            const float h2 = h * h, k2 = k * k, l2 = l * l;
            // Must not be zero: the indices 0, 0, 0 have no direction to normalise.
            const float n = h2 + k2 + l2;
            const float n2 = n * n;
            // For (0, 0, l) the terms are 1, 1, 0, 0, so DST = S1 + S2 for every l. The result is
            // linear, and each term is also its own derivative.
            const std::array<float, 4> t{1.0f, l2 * l2 / n2, (k2 * l2 + h2 * k2) / n2, h2 * k2 / n2};
            float sum = 0.0f;
            for (int j = 1; j <= 4; ++j) {
                sum += p.s(j) * t[std::size_t(j - 1)];
                p.set(j, t[std::size_t(j - 1)]);
            }
            return sum;
        }
        case 10: {
            const float h4 = h * h * h * h, k4 = k * k * k * k, l4 = l * l * l * l;
            const float hk = h * h * k * k, hl = h * h * l * l, kl = k * k * l * l;
            // S4, S5 and S6 couple the pairs S1 S2, S1 S3 and S2 S3. A coupling has no derivative
            // while either of its two partners is 0.
            const float s4 = p.s(4), s5 = p.s(5), s6 = p.s(6);
            p.set(1, fq * (2.0f * s1 * h4 + 2.0f * s2 * s4 * hk + 2.0f * s3 * s5 * hl));
            p.set(2, fq * (2.0f * s2 * k4 + 2.0f * s1 * s4 * hk + 2.0f * s3 * s6 * kl));
            p.set(3, fq * (2.0f * s3 * l4 + 2.0f * s1 * s5 * hl + 2.0f * s2 * s6 * kl));
            p.set(4, fq * 2.0f * s1 * s2 * hk);
            p.set(5, fq * 2.0f * s1 * s3 * hl);
            p.set(6, fq * 2.0f * s2 * s3 * kl);
            return fq * (s1 * s1 * h4 + s2 * s2 * k4 + s3 * s3 * l4 + 2.0f * s1 * s2 * s4 * hk +
                         2.0f * s1 * s3 * s5 * hl + 2.0f * s2 * s3 * s6 * kl);
        }
        case 11: {
            const float h4 = h * h * h * h, k4 = k * k * k * k, l4 = l * l * l * l;
            // hkl keeps the sign of h k, unlike the other products, so (1, 1, 1) and (1, -1, 1)
            // can differ in width.
            const float hk = h * h * k * k, hl = h * h * l * l, kl = k * k * l * l, hkl = h * k * l * l;
            // The numbering differs from model 10: S4 is a fourth deviation with its own h^2 k^2
            // term, the couplings move to S5, S6 and S7, and S8 couples S3 with S4.
            const float s4 = p.s(4), s5 = p.s(5), s6 = p.s(6), s7 = p.s(7), s8 = p.s(8);
            p.set(1, fq * (2.0f * s1 * h4 + 2.0f * s2 * s5 * hk + 2.0f * s3 * s6 * hl));
            p.set(2, fq * (2.0f * s2 * k4 + 2.0f * s1 * s5 * hk + 2.0f * s3 * s7 * kl));
            p.set(3, fq * (2.0f * s3 * l4 + 2.0f * s1 * s6 * hl + 2.0f * s2 * s7 * kl + 2.0f * s4 * s8 * hkl));
            p.set(4, fq * (2.0f * s4 * hk + 2.0f * s3 * s8 * hkl));
            p.set(5, fq * 2.0f * s1 * s2 * hk);
            p.set(6, fq * 2.0f * s1 * s3 * hl);
            p.set(7, fq * 2.0f * s2 * s3 * kl);
            p.set(8, fq * 2.0f * s3 * s4 * hkl);
            return fq * (s1 * s1 * h4 + s2 * s2 * k4 + s3 * s3 * l4 + s4 * s4 * hk + 2.0f * s1 * s2 * s5 * hk +
                         2.0f * s1 * s3 * s6 * hl + 2.0f * s2 * s3 * s7 * kl + 2.0f * s3 * s4 * s8 * hkl);
        }
        default: return 0.0f;
    }
}

}  // namespace

// Selects the strain model by Str first and by Strain_Model second, and returns the result in dst,
// which is 0 unless a model sets it. Row entry j - 1 receives the derivative by S_j.
void STRAIN(const Refinement_Job& job, int n, int i, float h, float k, float l, int p, float& dst, float q,
            const Quadratic_Form& form, Derivative_Row* deriv) {
    dst = 0.0f;
    const Pattern_Record& pattern = job.Per_Pattern_Block[std::size_t(n - 1)];
    const float f0 = Strain_Scale(pattern);
    // Leaves before the row is cleared, so after this warning dst is 0 but the derivatives still
    // hold what the caller had in them.
    if (i > job.Refinement_Limits.MaxREFLX) {
        Show_Stop_Warning("  Too many reflections passed to STRAIN!", 1);
        return;
    }
    if (deriv) deriv->fill(0.0f);
    const Phase_Record& phase = job.Phase[std::size_t(p - 1)];
    const Strain_Pass pass{phase, pattern.Phase[std::size_t(p - 1)], h, k, l, q, f0, form,
                           deriv ? deriv->data() : nullptr};
    const int model = phase.Strain_Model;
    switch (phase.Str) {
        case 0:
            // With Str = 0 a model number outside 1 to 11 simply means no strain.
            if (model >= 1 && model <= 11) dst = Special_Strain(pass, model);
            break;
        case 1:
            // Strain_Model is read as a Laue class index here; any value that is not one falls
            // back to the cell variances.
            dst = Detail::Is_Laue_Index(model) ? Quartic_Strain(pass, model) : Cell_Variance_Strain(pass);
            break;
        case 4:
            if (Detail::Is_Laue_Index(model)) dst = Harmonic_Strain(pass, model);
            break;
        default:
            // Str values 2 and 3 also arrive here, the same values that select the quadratic size
            // form in Size_Broadening_Harmonics.
            dst = Cell_Variance_Strain(pass);
            break;
    }
}

}  // namespace Refinement_Broadening
