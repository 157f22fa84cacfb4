// hklmerge: the twin domains that contribute to each averaged reflection and their records.
#include <cmath>
#include <string>

#include "library/crystal/reflections_absences.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/messages/messages.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "tools/hklmerge/hklmerge.hpp"
#include "tools/hklmerge/hklmerge_lines.hpp"

namespace Hklmerge {

namespace {

// Keeps an angle within -180..180 degrees.
float Wrapped(float angle) {
    // One turn is added or taken off, which is enough for inputs between -540 and 540: 190 becomes
    // -170, while exactly 180 or -180 is left as it is.
    if (angle > 180.0f) return angle - 360.0f;
    if (angle < -180.0f) return angle + 360.0f;
    return angle;
}

// Types 2 and 3 without integral indices: the domain reflection nearest to the observation
// contributes when its bisecting angles agree with those measured.
bool Angles_Agree(std::size_t n, const std::array<float, 4>& angles) {
    Hklmerge_State& state = State();
    // The domain indices are rounded first and then taken back through the inverse domain matrix,
    // so the angles belong to the exact lattice point of the domain and not to the measured
    // position.
    const Vec3<float> hb = Apply_Matrix(state.Twin.Domain_Inverse[n], As_Reals(Nearest_Integers(state.Domains.Domain_Hkl[n])));
    const std::array<float, 4> a = Bisecting_Angles_From_UB(state.Twin.Twin_UB_Matrix, hb, state.Twin.Twin_Wavelength);
    // The order is two-theta, omega, chi, phi on both sides. The negated test also refuses an
    // angle that is not a number.
    for (std::size_t c = 0; c < 4; ++c)
        if (!(std::fabs(a[c] - angles[c]) < Angle_Tolerance)) return false;
    return true;
}

}  // namespace

// Leaves its answer in the shared domain work record: for each domain the transformed indices and
// a flag, 1 for contributing, 0 for not contributing, -1 for forbidden by the group. The next call
// overwrites both, so the caller must use them first.
void Domain_Contributions(const Vec3<float>& hkl, const std::array<float, 4>& angles, const Symmetry_Group_Type& group) {
    Hklmerge_State& state = State();
    Domain_Work& d = state.Domains;
    d.Domain_Flag.fill(0);
    const int n_domains = state.Twin.Number_Of_Domains;
    switch (state.Twin.Twin_Law_Type) {
        case 1:
            // With type 1 the first domain goes through its matrix like the others, so it too can
            // fail to contribute.
            for (int n = 0; n < n_domains; ++n) {
                const std::size_t k = std::size_t(n);
                d.Domain_Hkl[k] = Apply_Matrix(state.Twin.Domain_Matrix[k], hkl);
                if (LTMD_Numerics::Is_Integer_Vector(d.Domain_Hkl[k])) d.Domain_Flag[k] = 1;
            }
            break;
        case 2:
        case 3:
            // Without this exit the first domain would be flagged although the count is zero.
            if (n_domains == 0) break;
            d.Domain_Hkl[0] = hkl;
            d.Domain_Flag[0] = 1;
            for (int n = n_domains - 1; n >= 1; --n) {
                const std::size_t k = std::size_t(n);
                d.Domain_Hkl[k] = Apply_Matrix(state.Twin.Domain_Matrix[k], hkl);
                // Whole indices within the tolerance are enough; the measured angles decide only
                // when this fails and a UB matrix was given.
                if (LTMD_Numerics::Is_Integer_Vector(d.Domain_Hkl[k])) d.Domain_Flag[k] = 1;
                else if (state.Twin.Twin_UB_Given && Angles_Agree(k, angles)) d.Domain_Flag[k] = 1;
            }
            break;
        default: break;  // no type given (or a rotation law, refused when read): no domain
    }
    for (int n = 0; n < n_domains; ++n) {
        const std::size_t k = std::size_t(n);
        // Runs after the choice above because it overrides it: a domain already flagged 1, even
        // the first one of types 2 and 3, falls to -1 when its indices are absent.
        if (LTMD_REFLECTIONS_UTILITIES::Is_Absent_Reflection_Real(d.Domain_Hkl[k], group)) d.Domain_Flag[k] = -1;
    }
}

// Omega equals theta in this setting. The sine of theta is half the wavelength times the vector
// length: wavelength 1 and length 1 give 0.5, so theta is 30 and two-theta 60. Four zeros come
// back when no angles can be formed.
std::array<float, 4> Bisecting_Angles_From_UB(const Mat3<float>& ub, const Vec3<float>& hkl, float wavelength) {
    Vec3<float> z = Apply_Matrix(ub, hkl);
    const float d = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    // Must precede the division by the length.
    if (d < 1.0e-5f) return {0.0f, 0.0f, 0.0f, 0.0f};
    for (float& c : z) c /= d;
    const float s = wavelength * d / 2.0f;
    // A sine above 1 has no angle, so this is reported before the arcsine is taken.
    if (s > 1.0f) {
        LTMD_Messages::Show_Error_Box(" => Reciprocal vector outside resolution sphere!");
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    const float theta = LTMD_Numerics::Arcsin_Deg_Single(s);
    float phi = 0.0f, chi = 0.0f;
    LTMD_Numerics::Arctan2_Guarded_Single(z[1], z[0], phi, true);
    LTMD_Numerics::Arctan2_Guarded_Single(z[2], std::sqrt(z[0] * z[0] + z[1] * z[1]), chi, true);
    phi = Wrapped(phi);
    chi = Wrapped(chi);
    if (chi >= -180.0f && chi < -160.0f) chi += 360.0f;
    return {2.0f * theta, theta, chi, phi};
}

void Write_Twin_Records() {
    Hklmerge_State& state = State();
    const Reflection_Table& t = state.Reflections;
    const Group_Table& g = state.Groups;
    Domain_Work& d = state.Domains;
    const int n_domains = state.Twin.Number_Of_Domains;
    runtime::Write_Line(Console_Unit, "");
    runtime::Write_Line(Console_Unit, " => Indices have been transformed according to TWIN commands ");
    runtime::Write_Line(Listing_Unit, "");
    runtime::Write_Line(Listing_Unit, " => Indices have been transformed according to TWIN commands ");
    // The count also tells whether the rejection heading has been written, so it has to start at
    // zero.
    d.Domain_Rejected_Count = 0;
    float rejected_sum = 0.0f;
    Line_Writer w;
    for (int k = 0; k < state.Results.Number_Of_Groups; ++k) {
        const std::size_t gk = std::size_t(k);
        // Group_First counts from 1. This reflection supplies the indices and angles for its whole
        // group, while intensity and sigma are the group means.
        const std::size_t r = std::size_t(g.Group_First[gk] - 1);
        Domain_Contributions(t.Hkl[r], {t.Two_Theta[r], t.Angle_2[r], t.Angle_3[r], t.Angle_4[r]}, state.Domain_Space_Group);
        int f = 0;
        for (int n = 1; n <= n_domains; ++n) {
            if (d.Domain_Flag[std::size_t(n - 1)] == 1) {
                f = n;
                break;
            }
        }
        if (f >= 1) {
            // Flags 1, 0, 1 give f = 1: domain 3 is written first with intensity -1 and sigma 0,
            // then domain 1 closes the set with the real mean. Thus the mean appears once per
            // group.
            for (int n = n_domains; n >= f + 1; --n) {
                if (d.Domain_Flag[std::size_t(n - 1)] != 1) continue;
                w.Start();
                // Accepted indices may be slightly off whole numbers, so 1.98 has to be written as
                // 2.
                for (int c : Nearest_Integers(d.Domain_Hkl[std::size_t(n - 1)])) w.I(c, 4);
                w.F(-1.0f, 14, 4);
                w.F(0.0f, 14, 4);
                w.I(n, 5);
                w.Write(Int_Unit);
            }
            w.Start();
            for (int c : Nearest_Integers(d.Domain_Hkl[std::size_t(f - 1)])) w.I(c, 4);
            w.F(g.Mean_Intensity[gk], 14, 4);
            w.F(g.Mean_Sigma[gk], 14, 4);
            w.I(f, 5);
            w.F(t.Two_Theta[r], 8, 2);
            w.F(t.Angle_2[r], 8, 2);
            w.F(t.Angle_3[r], 8, 2);
            w.F(t.Angle_4[r], 8, 2);
            w.A(Dubious_Text[std::size_t(g.Dubious[gk])]);
            w.Write(Int_Unit);
            continue;
        }
        if (d.Domain_Rejected_Count == 0) {
            runtime::Write_Line(Rej_Unit, "");
            runtime::Write_Line(Rej_Unit, " => LIST OF REJECTED REFLECTIONS FOR DOMAIN CONTRIBUTION:");
            runtime::Write_Line(Rej_Unit, "");
        }
        ++d.Domain_Rejected_Count;
        // Each rejected group adds its mean once, however many reflections it holds.
        rejected_sum += g.Mean_Intensity[gk];
        runtime::Write_Line(Rej_Unit, "");
        w.Start();
        w.A(" => Reflection:");
        for (float c : t.Hkl[r]) w.F(c, 6, 2);
        w.F(g.Mean_Intensity[gk], 10, 2);
        w.F(g.Mean_Sigma[gk], 10, 2);
        w.A(" has been rejected for the present TWIN LAW");
        w.Write(Rej_Unit);
        for (int n = 1; n <= n_domains; ++n) {
            const int flag = d.Domain_Flag[std::size_t(n - 1)];
            if (flag == 1) continue;
            w.Start();
            w.A("                Domain:");
            w.I(n, 3);
            w.A("    -> ");
            // Two decimals are kept here, unlike in the accepted records, so that fractional
            // indices can be seen as such.
            for (float c : d.Domain_Hkl[std::size_t(n - 1)]) w.F(c, 6, 2);
            if (flag == -1) w.A(" Forbidden in " + state.Twin.Domain_Space_Group_Symbol);
            w.Write(Rej_Unit);
        }
    }
    // Means of 10 and 30 give 20; with nothing rejected the average is set to zero instead of
    // dividing by zero.
    d.Domain_Rejected_Average = d.Domain_Rejected_Count >= 1 ? rejected_sum / float(d.Domain_Rejected_Count) : 0.0f;
}

}  // namespace Hklmerge
