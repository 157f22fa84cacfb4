// The constant-wavelength peak fit: pseudo-Voigt Ka1/Ka2 doublets with Caglioti widths and
// axial-divergence asymmetry on a straight background, refined by the Marquardt fit; its report,
// its resolution lines and the redraw of the fitted range.
#include "plotter/fit/peak_fitting.hpp"

#include "library/messages/messages.hpp"
#include "library/peak_shapes/profile_functions.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/fit/fit_part.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <cmath>

namespace Plotter {

namespace lsq = LTMD_Least_Squares;

namespace {

// Positions are carried as 2theta in degrees, so theta in radians is position / 2 /
// Degrees_Per_Radian. Two_Theta_Per_Radian is twice that factor and turns a theta in radians
// straight back into a 2theta in degrees.
constexpr float Degrees_Per_Radian = 57.29578f;
constexpr float Two_Theta_Per_Radian = 114.59156f;
constexpr float Area_Factor = 1.6064467f;
// Compared with |2 (x - position) / FWHM|, so a component is evaluated up to 40 full widths on
// either side: with a FWHM of 0.1 degrees it reaches 4 degrees each way.
constexpr float Window_Half_Widths = 80.0f;
// These nine come first in the parameter list, followed by the background points and then four
// values per peak: position, intensity, width shift and eta shift. With 2 background points and 2
// peaks the list holds 9 + 2 + 8 = 19 values. Comments and helpers that count from 1 put the first
// peak at 12, which is cell 11 of the arrays.
constexpr int Global_Parameters = 9;  // ratio, S_L, D_L, U, V, W, Z, Eta0, X

using LTMD_Text_Utilities::Trim_Right;

// Cuts a longer text and fills a shorter one with blanks, so the result has exactly the given
// width.
std::string Padded(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, std::min(text.size(), width)));
    out.resize(width, ' ');
    return out;
}

// The stored count is clamped to the table size before it bounds the loop, so a wrong count cannot
// index past the rows.
int Used_Row_Count() {
    int np = 0;
    for (int r = 0; r < std::clamp(Shared_State().Fit_Peak_Count, 0, Max_Fit_Peaks); ++r)
        if (Fit_Row_Use_Mark(Shared_State().Fit_Peaks[r]) > 0) ++np;
    return np;
}

// The width of one component and its derivatives by U, V, W and Z.
void Component_Width(float theta, float u, float v, float w, float z, float shift, Cw_Peak_Component& c) {
    const float t = std::tan(theta);
    // Horner form of U tan² + V tan + W. Some combinations of U, V and W make it negative, and the
    // square root is then replaced by 0, leaving only the Z term and the peak's own shift in the
    // width.
    const float hc2 = (u * t + v) * t + w;
    const float hc = hc2 > 0.0f ? std::sqrt(hc2) : 0.0f;
    const float cos_theta = std::cos(theta);
    c.Fwhm = z / cos_theta + hc + shift;
    // The derivative of the square root is 1 / (2 hc) times the derivative of its argument, which
    // grows without limit as hc nears 0. With U = V = 0 and W = 0.01, hc is 0.1 and Dh_Dw is 5. At
    // or below the threshold the three derivatives are set to 0 instead.
    if (hc > 1e-4f) {
        c.Dh_Du = t * t / (2.0f * hc);
        c.Dh_Dv = t / (2.0f * hc);
        c.Dh_Dw = 1.0f / (2.0f * hc);
    } else {
        c.Dh_Du = c.Dh_Dv = c.Dh_Dw = 0.0f;
    }
    c.Dh_Dz = z > 1e-6f ? 1.0f / cos_theta : 0.0f;
}

// Rebuilds the per-peak tables from the model's parameter values.
void Rebuild_Tables() {
    Cw_Fit_State_Record& s = Fit_Part().Cw_Fit_State;
    const auto& p = s.Model_Values;
    const float ratio = p[0], u = p[3], v = p[4], w = p[5], z = p[6], eta0 = p[7], x_slope = p[8];
    // The peak's intensity parameter covers the whole doublet. With a ratio of 0.5, Ka1 gets 1 /
    // 1.5 = 2/3 of it and Ka2 gets 2/3 * 0.5 = 1/3, so the two shares add up to the parameter.
    s.Ka1_Fraction = 1.0f / (1.0f + ratio);
    const int nbg = s.Background_Count;
    s.First_Peak_Index = nbg + 10;
    const int npar = Fit_Part().Cw_Fit_Parameters.param_count;
    // The peak count is derived from the length of the parameter list: 19 parameters with 2
    // background points give (19 - 2 - 9) / 4 = 2 peaks. A list too short to reach past the
    // background gives none.
    const int np = npar < nbg + 10 ? 0 : (npar - nbg - Global_Parameters) / 4;
    s.Peaks.resize(static_cast<std::size_t>(np));
    for (int k = 0; k < np; ++k) {
        // First_Peak_Index counts from 1, hence the - 1 for the array cell: the first peak starts
        // at cell 11 and the second at cell 15 when there are 2 background points.
        const int first = s.First_Peak_Index - 1 + 4 * k;
        const float pos = p[first], intensity = p[first + 1], dg = p[first + 2], de = p[first + 3];
        Cw_Peak_Tables& peak = s.Peaks[static_cast<std::size_t>(k)];
        const float theta = pos / 2.0f / Degrees_Per_Radian;
        peak.Ka1.Position = pos;
        Component_Width(theta, u, v, w, z, dg, peak.Ka1);
        peak.Ka1.Eta = eta0 + x_slope * pos + de;
        peak.Ka1.Intensity = intensity * s.Ka1_Fraction;

        // Both lines come from the same lattice spacing, so by Bragg's law sin(theta2) is
        // sin(theta1) times the wavelength ratio. With a ratio of 1.0025 the product reaches 1
        // near 2theta = 171.9 degrees, beyond which asin has no result and the Ka2 line does not
        // exist.
        const float sine2 = s.Wavelength_Ratio * std::sin(theta);
        peak.Ka2.Defined = std::abs(sine2) < 1.0f;
        if (!peak.Ka2.Defined) {
            // No Ka2 line at this angle: the doublet is its Ka1 component alone, which carries
            // the whole intensity.
            peak.Ka1.Intensity = intensity;
            // The vector keeps its elements from one rebuild to the next, so the values of an
            // earlier trial position have to be cleared here.
            peak.Ka2 = Cw_Peak_Component{};
            peak.Ka2.Defined = false;
            peak.Dpos2_Dpos1 = 0.0f;
            continue;
        }
        const float theta2 = std::asin(sine2);
        peak.Ka2.Position = Two_Theta_Per_Radian * theta2;
        // Derivative of 2 asin(r sin(pos / 2)) by pos. The model needs it because Ka2 has no
        // position parameter of its own: moving Ka1 moves Ka2 by this factor. The test on sine2
        // above keeps the square root away from 0.
        peak.Dpos2_Dpos1 = s.Wavelength_Ratio * std::cos(theta) / std::sqrt(1.0f - sine2 * sine2);
        peak.Ka2.Intensity = intensity * s.Ka1_Fraction * ratio;
        // Width and eta of Ka2 are taken at its own angle, while the shifts dg and de are shared
        // by both components of the doublet.
        Component_Width(theta2, u, v, w, z, dg, peak.Ka2);
        peak.Ka2.Eta = eta0 + x_slope * peak.Ka2.Position + de;
    }
}

// One profile value with its partial derivatives by centre, width, eta, S_L and D_L. The zero
// defaults matter: a component that is not evaluated then adds nothing to the sum or to any
// derivative.
struct Profile_Value {
    float d_x0 = 0.0f, d_h = 0.0f, d_eta = 0.0f, d_sl = 0.0f, d_dl = 0.0f, value = 0.0f;
};

// The unit-area profile of one component at x. A width or asymmetry that the refinement has
// driven to where the profile is undefined (FWHM not positive, asymmetry length not positive)
// gives the symmetric profile, or nothing at all, instead of a division by zero.
Profile_Value Component_Profile(float eta, float h, float sl, float dl, float x, float x0) {
    Profile_Value out;
    // Written as a negated comparison so that a NaN width is turned away as well as a zero or
    // negative one.
    if (!(h > 1e-6f)) return out;
    const Cw_Fit_State_Record& s = Fit_Part().Cw_Fit_State;
    bool asymmetric = s.Asymmetry_On;
    // With D_L held at zero the test uses the mean of the two lengths, so S_L = 0.02 alone gives
    // 0.01 and keeps the asymmetry on. Otherwise D_L itself has to be positive.
    const float length = s.Dl_Zero ? (sl + dl) / 2.0f : dl;
    if (asymmetric && !(length > 1e-6f && sl > 0.0f)) asymmetric = false;
    LTMD_Profile_Functions::Axial_Divergence_Profile(eta, h, sl, dl, x, x0, out.d_x0, out.d_h, out.d_eta, out.d_sl,
                                                     out.d_dl, out.value, asymmetric, s.Dl_Zero);
    return out;
}

}  // namespace

// The marks of one row live in two places: 1 to 3 in Refine_Flags at the same index, 4 to 6 in
// Further_Values as a float that counts as set when nonzero, so k = 4 reads Further_Values[0].
// Load_Cw_Fit_Parameters asks for 1 to 4, in the order position, intensity, width shift, eta
// shift. Any other k gives 0.
int Fit_Row_Refine_Mark(const Fit_Peak_Row& row, int k) {
    if (k >= 1 && k <= 3) return row.Refine_Flags[static_cast<std::size_t>(k)];
    if (k >= 4 && k <= 6) return row.Further_Values[static_cast<std::size_t>(k - 4)] != 0.0f ? 1 : 0;
    return 0;
}

// Mirror of Fit_Row_Refine_Mark and must keep the same index mapping. Any nonzero mark is stored
// as 1, and a k outside 1 to 6 changes nothing.
void Set_Fit_Row_Refine_Mark(Fit_Peak_Row& row, int k, int mark) {
    if (k >= 1 && k <= 3) row.Refine_Flags[static_cast<std::size_t>(k)] = mark != 0 ? 1 : 0;
    if (k >= 4 && k <= 6) row.Further_Values[static_cast<std::size_t>(k - 4)] = mark != 0 ? 1.0f : 0.0f;
}

// Store_Fit_Results divides by this value, so a shift too close to zero is left out of the product
// instead of giving a zero divisor. A shift of 0.5 gives 0.80322; a shift of 0 gives the bare
// factor.
float Cw_Intensity_Scale(float fwhm_shift) {
    return std::abs(fwhm_shift) >= 1e-6f ? Area_Factor * fwhm_shift : Area_Factor;
}

void Name_Cw_Fit_Parameters(int nbg, int np) {
    auto& names = Fit_Part().Cw_Fit_Parameters.names;
    // Clears the names of an earlier fit first, since one with fewer peaks would otherwise leave
    // old names behind its own.
    std::fill(names.begin(), names.end(), std::string());
    static const char* const globals[Global_Parameters] = {"Ka2/Ka1-ratio", "Asym-1(S_L)", "Asym-2(D_L)",
                                                           "U-Caglioti",    "V-Caglioti",  "W-Caglioti",
                                                           "Z-parameter",   "Eta0-PV",     "X-PV"};
    for (int i = 0; i < Global_Parameters; ++i) names[static_cast<std::size_t>(i)] = globals[i];
    // Takes an index from 1 and gives a null pointer outside the list, so that more peaks than the
    // list has room for simply go unnamed.
    const auto slot = [&](int index) -> std::string* {
        return index >= 1 && index <= Cw_Max_Parameters ? &names[static_cast<std::size_t>(index - 1)] : nullptr;
    };
    for (int j = 1; j <= nbg; ++j)
        if (std::string* n = slot(9 + j)) *n = "background_" + std::to_string(j);
    static const char* const peak_names[4] = {"Bragg_Pos_", "Intensity_", "Shf_Gamma_", "Shf_EtaPV_"};
    // With 2 background points, peak 2 takes the indices 16 to 19, and Intensity_2 sits at 10 + 2
    // + 4 + 1 = 17.
    for (int k = 1; k <= np; ++k)
        for (int i = 0; i < 4; ++i)
            if (std::string* n = slot(10 + nbg + 4 * (k - 1) + i)) *n = peak_names[i] + std::to_string(k);
}

// Turns the dialog's fields into the flat parameter list. Fit_Peaks_Constant_Wavelength works on
// that list and on Wavelength_Ratio without filling them itself, so this has to run before it
// whenever the dialog's values have changed.
void Load_Cw_Fit_Parameters() {
    Cw_Fit_State_Record& s = Fit_Part().Cw_Fit_State;
    lsq::Fit_State_Type& list = Fit_Part().Cw_Fit_Parameters;
    s.Background_Count = 2;
    // A first wavelength of zero gives a ratio of 0 instead of a division by zero.
    s.Wavelength_Ratio = Shared_State().Fit_Lambda1 != 0.0f ? Shared_State().Fit_Lambda2 / Shared_State().Fit_Lambda1 : 0.0f;
    std::fill(list.values.begin(), list.values.end(), 0.0f);
    std::fill(list.sigmas.begin(), list.sigmas.end(), 0.0f);
    std::fill(list.codes.begin(), list.codes.end(), std::int16_t{0});
    // The index counts from 1 and is not checked here; the clamp on the row loop below is what
    // limits the peak indices. A code of 1 marks a refined parameter, 0 a fixed one.
    const auto set = [&](int index, float value, bool refine) {
        list.values[static_cast<std::size_t>(index - 1)] = value;
        list.codes[static_cast<std::size_t>(index - 1)] = refine ? 1 : 0;
    };
    set(1, Shared_State().Fit_Ka2_Ratio, Shared_State().Fit_Wavelength_Refine);
    for (int i = 0; i < Cw_Global_Count; ++i)
        set(2 + i, Shared_State().Fit_Global_Parameters[static_cast<std::size_t>(i)], Shared_State().Fit_Global_Refine[static_cast<std::size_t>(i)]);
    set(10, Shared_State().Fit_Range_Low.Y, Shared_State().Fit_Range_Low.Refine);
    set(11, Shared_State().Fit_Range_High.Y, Shared_State().Fit_Range_High.Refine);
    int c = 0;
    // Unused rows are skipped without leaving a gap: if rows 0 and 2 are in use, row 2 becomes the
    // second peak and starts at index 16. Store_Fit_Results walks the rows in the same way to find
    // each peak's row again, so the two loops have to change together.
    for (int r = 0; r < std::clamp(Shared_State().Fit_Peak_Count, 0, Max_Fit_Peaks); ++r) {
        Fit_Peak_Row& row = Shared_State().Fit_Peaks[static_cast<std::size_t>(r)];
        if (Fit_Row_Use_Mark(row) == 0) continue;
        const int first = 12 + 4 * c;
        set(first, row.Position, Fit_Row_Refine_Mark(row, 1) != 0);
        set(first + 1, row.Intensity, Fit_Row_Refine_Mark(row, 2) != 0);
        set(first + 2, row.Full_Width, Fit_Row_Refine_Mark(row, 3) != 0);
        set(first + 3, row.Shape_Value, Fit_Row_Refine_Mark(row, 4) != 0);
        ++c;
    }
    list.param_count = 2 + 4 * c + Global_Parameters;
    Fit_Part().Cw_Fit_Conditions.max_cycles = Shared_State().Fit_Cycles;
    Name_Cw_Fit_Parameters(2, c);
}

// Calculated intensity at x and, when derivatives is not null, its derivatives by the free
// parameters. Point 1 of a pass sets the parameter values and tables that the later points reuse,
// so a pass must start with point 1 whenever the trial values change.
void Cw_Peak_Model(int point, float x, float& y_calc, std::span<const float> free_values, float* derivatives) {
    Cw_Fit_State_Record& s = Fit_Part().Cw_Fit_State;
    const lsq::Fit_State_Type& list = Fit_Part().Cw_Fit_Parameters;
    const int npar = std::clamp(list.param_count, 0, Cw_Max_Parameters);
    auto& p = s.Model_Values;
    if (point == 1) {
        p.fill(0.0f);
        std::size_t next = 0;
        for (int i = 0; i < npar; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            // free_values holds only the refined parameters, packed in list order. With codes 1,
            // 0, 1 the first and third parameters take free_values[0] and free_values[1], and the
            // second keeps its value from the list. If the span runs short, the remaining ones
            // also fall back on the list.
            p[k] = list.codes[k] != 0 && next < free_values.size() ? free_values[next++] : list.values[k];
        }
        Rebuild_Tables();
    }
    const float ratio = p[0], sl = p[1], dl = p[2];
    const float x1 = s.Background_Positions[0], x2 = s.Background_Positions[1];
    // Fraction of the way from the low to the high end of the range: for ends at 20 and 30, x = 25
    // gives 0.5 and the background is the mean of its two values. If both ends coincide the low
    // value is used throughout.
    const float fb = x2 != x1 ? (x - x1) / (x2 - x1) : 0.0f;
    const float bg = p[9] + (p[10] - p[9]) * fb;

    auto& d = s.Model_Derivatives;
    // The sums below accumulate over the peaks, and a skipped peak writes nothing, so the cells
    // must start at zero for each point.
    if (derivatives) std::fill_n(d.begin(), npar, 0.0f);
    float peak_sum = 0.0f, ratio_derivative = 0.0f;
    for (std::size_t k = 0; k < s.Peaks.size(); ++k) {
        const Cw_Peak_Tables& peak = s.Peaks[k];
        Profile_Value p1, p2;
        const Cw_Peak_Component& c1 = peak.Ka1;
        const Cw_Peak_Component& c2 = peak.Ka2;
        // Tests the width for zero before dividing by it. Far from the peak the profile is not
        // evaluated at all and p1 stays zero.
        if (c1.Fwhm != 0.0f && std::abs(2.0f * (x - c1.Position) / c1.Fwhm) < Window_Half_Widths) {
            s.Eta_Cell = std::max(c1.Eta, 1e-6f);
            p1 = Component_Profile(s.Eta_Cell, c1.Fwhm, sl, dl, x, c1.Position);
            // Below the floor the profile does not change with eta: neither does its derivative.
            if (!(c1.Eta > 1e-6f)) p1.d_eta = 0.0f;
        }
        if (c2.Defined && c2.Fwhm != 0.0f && std::abs(2.0f * (x - c2.Position) / c2.Fwhm) <= Window_Half_Widths) {
            s.Eta_Cell = c2.Eta;
            p2 = Component_Profile(s.Eta_Cell, c2.Fwhm, sl, dl, x, c2.Position);
        }
        // Neither component reaches this point. The peak's derivative cells already hold zero, so
        // leaving early loses nothing.
        if (p1.value == 0.0f && p2.value == 0.0f && p1.d_x0 == 0.0f && p2.d_x0 == 0.0f) continue;
        const float a1 = c1.Intensity, a2 = c2.Intensity;
        peak_sum += a1 * p1.value + a2 * p2.value;
        const int first = s.First_Peak_Index - 1 + 4 * static_cast<int>(k);
        if (!derivatives) continue;
        const float intensity = p[static_cast<std::size_t>(first + 1)];
        // Chain rule: the position parameter is that of Ka1, and Dpos2_Dpos1 carries the change
        // over to Ka2. For a lone Ka1 the factor is 0.
        d[static_cast<std::size_t>(first)] = a1 * p1.d_x0 + a2 * p2.d_x0 * peak.Dpos2_Dpos1;
        // The ratio splits the intensity of a doublet only: a lone Ka1 component keeps it whole.
        if (c2.Defined) {
            // Derivative of I (p1 + R p2) / (1 + R) by R, which reduces to I (p2 - p1) / (1 + R)².
            // It is summed over all doublets because they share one ratio.
            ratio_derivative += intensity * (p2.value - p1.value) / ((1.0f + ratio) * (1.0f + ratio));
            d[static_cast<std::size_t>(first + 1)] = (p1.value + ratio * p2.value) / (1.0f + ratio);
        } else {
            d[static_cast<std::size_t>(first + 1)] = p1.value;
        }
        const float dh1 = a1 * p1.d_h, dh2 = a2 * p2.d_h, de1 = a1 * p1.d_eta, de2 = a2 * p2.d_eta;
        // The width shift adds directly to the FWHM of both components, so its derivative is the
        // plain sum, and the same holds for the eta shift. The globals below take these parts
        // multiplied by how width or eta depends on each of them, added up over the peaks.
        d[static_cast<std::size_t>(first + 2)] = dh1 + dh2;
        d[static_cast<std::size_t>(first + 3)] = de1 + de2;
        d[3] += dh1 * c1.Dh_Du + dh2 * c2.Dh_Du;
        d[4] += dh1 * c1.Dh_Dv + dh2 * c2.Dh_Dv;
        d[5] += dh1 * c1.Dh_Dw + dh2 * c2.Dh_Dw;
        d[6] += dh1 * c1.Dh_Dz + dh2 * c2.Dh_Dz;
        d[7] += de1 + de2;
        d[8] += de1 * c1.Position + de2 * c2.Position;
        d[1] += a1 * p1.d_sl + a2 * p2.d_sl;
        d[2] += a1 * p1.d_dl + a2 * p2.d_dl;
    }
    y_calc = peak_sum + bg;
    if (!derivatives) return;
    d[0] = ratio_derivative;
    // The background is p[9] (1 - fb) + p[10] fb, so its derivatives are the two weights
    // themselves. They apply even where no peak contributes.
    d[9] = 1.0f - fb;
    d[10] = fb;
    int next = 0;
    // Packs the derivatives in the order in which free_values was unpacked at point 1. Both loops
    // go by the same codes; if they differed, a derivative would be credited to the wrong
    // parameter.
    for (int i = 0; i < npar; ++i)
        if (list.codes[static_cast<std::size_t>(i)] != 0) derivatives[next++] = d[static_cast<std::size_t>(i)];
}

// Brent's method: inverse quadratic or secant steps where they shrink the interval quickly,
// bisection otherwise. b is the best estimate so far, a the previous one, and c the end that keeps
// the root between itself and b. If f has the same sign at x1 and x2, bracketed comes back false
// and the returned value need not be a root.
double Brent_Root_Find(const std::function<double(double)>& f, double x1, double x2, double tolerance,
                       bool& bracketed) {
    constexpr double eps = 3e-8;
    constexpr int max_iterations = 100;
    double a = x1, b = x2, c = x2, d = 0.0, e = 0.0;
    double fa = f(a), fb = f(b);
    bracketed = !((fa > 0.0 && fb > 0.0) || (fa < 0.0 && fb < 0.0));
    double fc = fb;
    for (int iteration = 0; iteration < max_iterations; ++iteration) {
        // b and c must lie on opposite sides of the root. When they no longer do, the previous
        // point a takes over as c. The first pass normally comes through here too, since c starts
        // equal to b.
        if ((fb > 0.0 && fc > 0.0) || (fb < 0.0 && fc < 0.0)) {
            c = a;
            fc = fa;
            e = d = b - a;
        }
        // Exchanges the points so that b has the smaller residual.
        if (std::abs(fc) < std::abs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tol1 = 2.0 * eps * std::abs(b) + 0.5 * tolerance;
        const double xm = 0.5 * (c - b);
        if (std::abs(xm) <= tol1 || std::abs(fb) < eps) return b;
        if (std::abs(e) >= tol1 && std::abs(fa) > std::abs(fb)) {
            const double s = fb / fa;
            double p, q;
            // With only two distinct points the step is a secant; with three it is an inverse
            // quadratic interpolation.
            if (a == c) {
                p = 2.0 * xm * s;
                q = 1.0 - s;
            } else {
                const double qa = fa / fc, r = fb / fc;
                p = s * (2.0 * xm * qa * (qa - r) - (b - a) * (r - 1.0));
                q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0) q = -q;
            p = std::abs(p);
            const double min1 = 3.0 * xm * q - std::abs(tol1 * q), min2 = std::abs(e * q);
            // The interpolated step is accepted only if it stays well inside the bracket and is
            // less than half the step before last. Otherwise the interval is halved, which
            // guarantees progress.
            if (2.0 * p < std::min(min1, min2)) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        // Moves by at least tol1 towards c, so that a tiny step cannot stall the search.
        b += std::abs(d) > tol1 ? d : (xm >= 0.0 ? tol1 : -tol1);
        fb = f(b);
    }
    return b;
}

// Finds the Gaussian and Lorentzian widths behind a pseudo-Voigt of total width h and mixing eta,
// using the Thompson-Cox-Hastings relations in reverse. The first root gives q = HL / h from eta,
// the second gives HG from h and HL. For h = 0.2 and eta = 0.5776, q is about 0.5 and HL about
// 0.1. On false, hg and hl are left untouched.
bool Split_Pseudo_Voigt_Width(float h, float eta, float& hg, float& hl) {
    if (h < 1e-6f || eta > 1.0f || eta < 1e-6f) return false;
    bool bracketed = false;
    const double target_eta = eta;
    // The cubic runs from 0 at r = 0 to 1 at r = 1, so an eta inside the accepted range has its
    // root between these ends.
    const double q = Brent_Root_Find(
        [&](double r) { return 1.36603 * r - 0.47719 * r * r + 0.11116 * r * r * r - target_eta; }, 0.0, 1.0, 1e-6,
        bracketed);
    // As q lies between 0 and 1, l does not exceed h. The fifth root below is then at most h at x
    // = 0 and at least h at x = h, which brackets the Gaussian width.
    const double l = q * h;
    const double g = Brent_Root_Find(
        [&](double x) {
            const double sum = std::pow(x, 5) + 2.69269 * std::pow(x, 4) * l + 2.42843 * std::pow(x, 3) * l * l +
                               4.47163 * x * x * l * l * l + 0.07842 * x * std::pow(l, 4) + std::pow(l, 5);
            return std::pow(sum, 0.2) - h;
        },
        0.0, h, 1e-6, bracketed);
    hl = static_cast<float>(l);
    hg = static_cast<float>(g);
    return true;
}

// Drops trailing blanks and the last extension but keeps the directory. A dot counts only after
// the first character of the file name, so "run.1/scan" and ".scan" stay whole, while
// "run.1/scan.a.dat" becomes "run.1/scan.a".
std::string Fit_Base_Name(std::string_view path) {
    const std::string name = std::string(Trim_Right(path));
    const std::size_t separator = name.find_last_of("/\\");
    const std::size_t name_start = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > name_start) return name.substr(0, dot);
    return name;
}

namespace {

// The whole text of an existing file, line by line; false when it cannot be read.
bool Read_All_Lines(const std::string& path, std::vector<std::string>& lines) {
    const int unit = runtime::Free_Unit();
    if (unit < 0 || !runtime::Open(unit, path, {runtime::Status::Old, runtime::Access::Read}).ok()) return false;
    std::string line;
    runtime::Io_Result r;
    while ((r = runtime::Read_Line(unit, line)).ok()) lines.push_back(line);
    runtime::Close(unit);
    // The loop ends on any result that is not ok. Only the end of the file means that everything
    // was read; after another failure, lines holds just a part.
    return r.end_of_file();
}

void Write_Report_Head(int unit, const Diffraction_Pattern& data, int np, bool& ok) {
    // Once a write has failed, ok stays false whatever follows, so the caller can test it once
    // after all the lines.
    const auto check = [&ok](const runtime::Io_Result& r) { ok = ok && r.ok(); };
    const auto line = [&](std::string_view text) { check(runtime::Write_Line(unit, text)); };
    const std::string rule = "            ------------------------------------ ";
    line(" ");
    line(" ");
    line(rule);
    line("                  --- PROGRAM: ELLIPSA ---");
    line("                 (version 4.0 April - 2009) ");
    line(rule);
    line("");
    line(" => TITLE: " + Padded(data.Title, 180));
    line("");
    line(" => 2Theta range, peaks and cycles read ");
    const auto& bp = Fit_Part().Cw_Fit_State.Background_Positions;
    check(runtime::Write(unit, "(a,1x,f12.6)", std::string(" => 2Theta(init)    :"), bp[0]));
    check(runtime::Write(unit, "(a,1x,f12.6)", std::string(" => 2Theta(fin )    :"), bp[1]));
    check(runtime::Write(unit, "(a,1x,i5)", std::string(" => Number of peaks :"), np));
    check(runtime::Write(unit, "(a,1x,i5)", std::string(" => Number of background points :"),
                         Fit_Part().Cw_Fit_State.Background_Count));
    check(runtime::Write(unit, "(a,1x,i5)", std::string(" => Number of cycles:"), Fit_Part().Cw_Fit_Conditions.max_cycles));
}

// Runs before the refinement, so the values printed are the starting ones. Count_Fit_Parameters
// has to come first, because it sets the free_count printed at the end and may reset D_L to zero.
void Write_Report_Parameters(int unit, int np, bool& ok) {
    const auto check = [&ok](const runtime::Io_Result& r) { ok = ok && r.ok(); };
    const auto line = [&](std::string_view text) { check(runtime::Write_Line(unit, text)); };
    const lsq::Fit_State_Type& list = Fit_Part().Cw_Fit_Parameters;
    const auto value = [&](int i) { return list.values[static_cast<std::size_t>(i - 1)]; };
    const auto code = [&](int i) { return static_cast<int>(list.codes[static_cast<std::size_t>(i - 1)]); };
    const auto parameter_line = [&](const char* label, int i) {
        check(runtime::Write(unit, "(a,f14.6,i3)", std::string(label), value(i), code(i)));
    };
    check(runtime::Write(unit, "(a,2f14.6)", std::string(" => Wave (A)               :"), Shared_State().Fit_Lambda1, Shared_State().Fit_Lambda2));
    line("");
    line(" => Global parameters                 Flag");
    parameter_line(" => Kalph2/Kalph1 ratio    :", 1);
    parameter_line(" => Asymmetry parameter S_L:", 2);
    parameter_line(" => Asymmetry parameter D_L:", 3);
    line("");
    line("      Profile Parameters for Pseudo-Voigt");
    line("        pV(x) = ETA* L(x) + (1-ETA)* G(x)");
    line("    FWHM = SQRT((U tanT + V) tanT + W) + Z/cosT");
    line("    ETA  = Eta0 + X * 2T ");
    line("");
    parameter_line(" => Parameter  U           :", 4);
    parameter_line(" => Parameter  V           :", 5);
    parameter_line(" => Parameter  W           :", 6);
    parameter_line(" => Parameter  Z           :", 7);
    parameter_line(" => Parameter Eta0         :", 8);
    parameter_line(" => Parameter  X           :", 9);
    line("");
    line(" => Background parameters");
    line("      Scatt. Variable     Background  Flag");
    for (int j = 1; j <= Fit_Part().Cw_Fit_State.Background_Count; ++j)
        check(runtime::Write(unit, "(2f18.4,i4)", Fit_Part().Cw_Fit_State.Background_Positions[static_cast<std::size_t>(j - 1)],
                             value(9 + j), code(9 + j)));
    line("");
    line("      Position      Intensity      D-Gamma         D-Eta          Flags");
    line("");
    const int first = Fit_Part().Cw_Fit_State.Background_Count + 10;
    for (int k = 0; k < np; ++k) {
        const int i = first + 4 * k;
        check(runtime::Write(unit, "(f14.6,f14.2,2f14.6,5x,4i3)", value(i), value(i + 1), value(i + 2), value(i + 3),
                             code(i), code(i + 1), code(i + 2), code(i + 3)));
    }
    line("");
    check(runtime::Write(unit, "(a,i4)", std::string(" => Total number of refined parameters: "),
                         Fit_Part().Cw_Fit_Conditions.free_count));
    line("");
}

// The resolution file of the fit: written whole at the end, its present lines (or the header
// of a new file) and this fit's lines. `ok` is false when the present file cannot be read.
struct Resolution_Lines {
    std::string name;
    std::vector<std::string> lines;
    bool ok = true;
};

Resolution_Lines Start_Resolution_Lines(const std::string& base, int np) {
    Resolution_Lines irf;
    irf.name = base + "_pf.IRF";
    // With the output switched off, only the name is filled in, and the functions that add and
    // write the lines test the same switch.
    if (!Fit_Part().Cw_Fit_State.Irf_Output) return irf;
    if (runtime::File_Exists(irf.name)) {
        // Lines already in the file are kept, and those of this fit go after them. If reading
        // fails, the cleared ok stops Write_Resolution_File from replacing the file with an
        // incomplete copy.
        irf.ok = Read_All_Lines(irf.name, irf.lines);
        if (!irf.ok)
            LTMD_Messages::Show_Error_Box("Error reading the resolution file: " + irf.name + "\r" +
                                          "No resolution lines are added.");
    } else {
        irf.lines.push_back("! Resolution function (IRESO=8) : 2theta(deg.)   HG(deg.)   HL(deg.)   S_L   D_L");
        irf.lines.push_back(runtime::Format("(5x,i3,a)", np,
                                            std::string("    <<<< Include number of points in the following list")));
    }
    return irf;
}

void Write_Resolution_File(const Resolution_Lines& irf) {
    if (!Fit_Part().Cw_Fit_State.Irf_Output || !irf.ok) return;
    runtime::Whole_File out;
    bool ok = out.Open(irf.name);
    // The first failure stops further writes and also keeps Commit from being called.
    for (const std::string& l : irf.lines) ok = ok && out.Check(runtime::Write_Line(out.Unit(), l));
    if (!ok || !out.Commit()) LTMD_Messages::Show_Error_Box("Error writing the resolution file: " + irf.name);
}

// The asymmetry switches, the number of parameters and of free ones for np peaks.
void Count_Fit_Parameters(int np) {
    Cw_Fit_State_Record& s = Fit_Part().Cw_Fit_State;
    // Both switches are taken once from the starting values of S_L and D_L, before the refinement
    // begins. S_L = 0.02 with D_L = 0 turns the asymmetry on and sets Dl_Zero, which also tells
    // Component_Profile to judge the length by the mean of the two.
    s.Asymmetry_On = Fit_Part().Cw_Fit_Parameters.values[1] + Fit_Part().Cw_Fit_Parameters.values[2] >= 1e-5f;
    s.Dl_Zero = Fit_Part().Cw_Fit_Parameters.values[2] <= 1e-5f;
    if (s.Dl_Zero) Fit_Part().Cw_Fit_Parameters.values[2] = 0.0f;
    const int npar = s.Background_Count + 4 * np + Global_Parameters;
    Fit_Part().Cw_Fit_Parameters.param_count = npar;
    // Counts only the first npar codes, the ones in use for this number of peaks.
    Fit_Part().Cw_Fit_Conditions.free_count = static_cast<int>(
        std::count_if(Fit_Part().Cw_Fit_Parameters.codes.begin(), Fit_Part().Cw_Fit_Parameters.codes.begin() + npar,
                      [](std::int16_t c) { return c != 0; }));
}

// Parameter i (from 1) of the fit.
float Fit_Value(int i) { return Fit_Part().Cw_Fit_Parameters.values[static_cast<std::size_t>(i - 1)]; }

// The refined peaks as the last table rebuild has them.
void Collect_Fitted_Peaks(int np) {
    const Cw_Fit_State_Record& s = Fit_Part().Cw_Fit_State;
    Fit_Part().Fitted_Cw_Peaks.clear();
    for (int k = 0; k < np; ++k) {
        const int i = s.Background_Count + 10 + 4 * k;
        Fitted_Cw_Peak peak{Fit_Value(i), Fit_Value(i + 1), 0.0f, 0.0f};
        // If no table exists for a peak, its width and eta stay 0, and Add_Resolution_Lines then
        // prints asterisks for it.
        if (static_cast<std::size_t>(k) < s.Peaks.size()) {
            peak.Fwhm = s.Peaks[static_cast<std::size_t>(k)].Ka1.Fwhm;
            peak.Eta = s.Peaks[static_cast<std::size_t>(k)].Ka1.Eta;
        }
        Fit_Part().Fitted_Cw_Peaks.push_back(peak);
    }
}

// One resolution line per fitted peak: position, Gaussian and Lorentzian widths, S_L and D_L.
void Add_Resolution_Lines(Resolution_Lines& irf, int np) {
    if (!Fit_Part().Cw_Fit_State.Irf_Output || np <= 0) return;
    for (const Fitted_Cw_Peak& peak : Fit_Part().Fitted_Cw_Peaks) {
        float hg = 0.0f, hl = 0.0f;
        // Asterisks stand in for the two widths when the fitted width or eta cannot be split, for
        // instance with eta above 1, so that each fitted peak still has its line.
        if (Split_Pseudo_Voigt_Width(peak.Fwhm, peak.Eta, hg, hl))
            irf.lines.push_back(runtime::Format("(1x,f12.6,1x,4f12.6)", peak.Position, hg, hl, Fit_Value(2), Fit_Value(3)));
        else
            irf.lines.push_back(runtime::Format("(1x,f12.6,1x,2a,2f12.6)", peak.Position, std::string("    ******"),
                                                std::string("    ******"), Fit_Value(2), Fit_Value(3)));
    }
}

// The refined values back into the fit dialog's globals, range and used peak rows.
void Store_Fit_Results(int np) {
    Shared_State().Fit_Ka2_Ratio = Fit_Value(1);
    for (int i = 0; i < Cw_Global_Count; ++i) Shared_State().Fit_Global_Parameters[static_cast<std::size_t>(i)] = Fit_Value(2 + i);
    Shared_State().Fit_Range_Low.Y = Fit_Value(10);
    Shared_State().Fit_Range_High.Y = Fit_Value(11);
    int k = 0;
    for (int r = 0; r < std::clamp(Shared_State().Fit_Peak_Count, 0, Max_Fit_Peaks) && k < np; ++r) {
        Fit_Peak_Row& row = Shared_State().Fit_Peaks[static_cast<std::size_t>(r)];
        if (Fit_Row_Use_Mark(row) == 0) continue;
        const int i = Fit_Part().Cw_Fit_State.Background_Count + 10 + 4 * k;
        row.Position = Fit_Value(i);
        row.Full_Width = Fit_Value(i + 2);
        row.Shape_Value = Fit_Value(i + 3);
        // Must follow the assignment of Full_Width, because the scale is taken from the refined
        // shift and not from the one the row held before.
        row.Intensity = Fit_Value(i + 1) / Cw_Intensity_Scale(row.Full_Width);
        ++k;
    }
}

}  // namespace

// Runs the whole fit: report head and starting values, data window, refinement, then resolution
// lines, redraw and the return of the results to the dialog. error is 1 when the report cannot be
// opened or the window cannot be filled, and the dialog's values are then left as they were.
void Fit_Peaks_Constant_Wavelength(Profile_File_Record& file, Diffraction_Pattern& data, int& error, int) {
    Fit_Part().Cw_Fit_Conditions.converged = false;
    Fit_Part().Cw_Fit_Conditions.correlation_limit = 50;
    Fit_Part().Cw_Fit_Conditions.constrained = false;
    Fit_Part().Cw_Fit_Conditions.weight_mode = 0;
    Fit_Part().Cw_Fit_Conditions.scale_sigmas = true;
    Fit_Part().Cw_Fit_Chi2 = 0.0f;
    error = 0;
    const int np = Used_Row_Count();
    Cw_Fit_State_Record& s = Fit_Part().Cw_Fit_State;
    s.Background_Count = 2;
    // The ends of the fitted range are also the two background points, so the straight line is
    // anchored exactly where the window begins and ends.
    s.Background_Positions = {Shared_State().Fit_Range_Low.X, Shared_State().Fit_Range_High.X};

    const std::string directory = std::string(Trim_Right(file.Directory));
    const std::string path =
        directory.empty() ? std::string(Trim_Right(file.File_Name)) : directory + Shared_State().Path_Separator + std::string(Trim_Right(file.File_Name));
    const std::string base = Fit_Base_Name(path);
    // Reads the present resolution file before any fitting, so this fit's lines can be appended at
    // the end. The early returns below still write the collected lines back.
    Resolution_Lines irf = Start_Resolution_Lines(base, np);

    const std::string report_name = base + "_pf.out";
    runtime::Whole_File report;
    if (!report.Open(report_name)) {
        LTMD_Messages::Show_Error_Box("Error opening the report file: " + report_name);
        error = 1;
        Write_Resolution_File(irf);
        return;
    }
    const int unit = report.Unit();
    bool ok = true;
    Write_Report_Head(unit, data, np, ok);
    Count_Fit_Parameters(np);
    Write_Report_Parameters(unit, np, ok);
    // Passes a failed line on to the report object, whose Commit result is tested after the fit.
    if (!ok) report.Check(runtime::Io_Result{runtime::Io_Result::Io_Failure, "report"});

    Fit_Window window;
    const float low = s.Background_Positions[0], high = s.Background_Positions[1];
    if (!Select_Fit_Window(data, low, high, window)) {
        LTMD_Messages::Show_Error_Box("Error allocating Space for Fitting Procedure!");
        error = 1;
        report.Commit();
        Write_Resolution_File(irf);
        return;
    }
    if (window.x.empty()) {
        LTMD_Messages::Show_Error_Box("No data point lies between 2Theta(init) and 2Theta(fin)!");
        error = 1;
        report.Commit();
        Write_Resolution_File(irf);
        return;
    }

    // Makes room for all the peaks beforehand, so the resize in Rebuild_Tables need not allocate
    // while the fit is running.
    Fit_Part().Cw_Fit_State.Peaks.reserve(static_cast<std::size_t>(np));
    Run_Fit_Calls(Cw_Peak_Model, window, Fit_Part().Cw_Fit_Conditions, Fit_Part().Cw_Fit_Parameters, unit,
                  Fit_Part().Cw_Fit_Chi2);
    if (!report.Commit()) LTMD_Messages::Show_Error_Box("Error writing the report file: " + report_name);

    // Fills Fitted_Cw_Peaks, which both the resolution lines and the positions for the redraw are
    // taken from, so it has to come before them.
    Collect_Fitted_Peaks(np);
    Add_Resolution_Lines(irf, np);
    Write_Resolution_File(irf);
    std::vector<float> positions;
    for (const Fitted_Cw_Peak& peak : Fit_Part().Fitted_Cw_Peaks) positions.push_back(peak.Position);
    Show_Fit_On_Profile(file, data, window, low, high, positions);
    Store_Fit_Results(np);
}

// Exchanges the counts together with the arrays they describe. Leaving one member out would pair
// the counts of one file with the reflections of the other, so a new reflection array needs its
// own swap here.
void Swap_Reflection_Lists(Profile_File_Record& a, Profile_File_Record& b) {
    std::swap(a.Phase_Count, b.Phase_Count);
    std::swap(a.Reflection_Count, b.Reflection_Count);
    std::swap(a.Vector_Counts, b.Vector_Counts);
    std::swap(a.Vectors, b.Vectors);
    std::swap(a.Reflection_Codes, b.Reflection_Codes);
    std::swap(a.Reflection_Vector, b.Reflection_Vector);
    std::swap(a.Reflection_Phase, b.Reflection_Phase);
    std::swap(a.Reflection_Position, b.Reflection_Position);
    std::swap(a.Reflection_Label, b.Reflection_Label);
}

}  // namespace Plotter
