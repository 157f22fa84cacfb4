// Peak-asymmetry odd terms and the constants of the Pearson VII profile.

#include "refinement/cycle/asymmetry_terms.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "platform/runtime/units.hpp"
#include "refinement/model/screen_messages.hpp"

namespace Refinement_Cycle {
namespace {

constexpr int Listing = 7;
// The grid has to agree with both tables: entry j - 1 belongs to f = 0.6 + 0.02 (j - 1), so a new
// start or step needs new tables.
constexpr double Grid_Start = 0.6;
constexpr double Grid_Step = 0.02;

}  // namespace

// Gamma(f) / Gamma(f - 1/2) on the grid; regenerate with
//   python3 -c "from math import gamma; print([round(gamma(0.6+0.02*j)/gamma(0.1+0.02*j),6) for j in range(52)])"
const std::array<double, Pearson_VII_Grid_Size> Pearson_VII_Ratio_Table = {
    0.156535, 0.183771, 0.209926, 0.235089, 0.259339, 0.282749, 0.305380, 0.327289, 0.348527,
    0.369141, 0.389170, 0.408654, 0.427625, 0.446115, 0.464153, 0.481764, 0.498972, 0.515799,
    0.532265, 0.548390, 0.564190, 0.579680, 0.594877, 0.609794, 0.624443, 0.638837, 0.652986,
    0.666902, 0.680594, 0.694071, 0.707342, 0.720415, 0.733297, 0.745996, 0.758518, 0.770871,
    0.783059, 0.795089, 0.806967, 0.818696, 0.830283, 0.841731, 0.853045, 0.864230, 0.875290,
    0.886227, 0.897046, 0.907750, 0.918343, 0.928828, 0.939207, 0.949484};

// d/df of the ratio above, as tabulated with it.
const std::array<double, Pearson_VII_Grid_Size> Pearson_VII_Ratio_Slope_Table = {
    1.390576, 1.334036, 1.282282, 1.234747, 1.190975, 1.150537, 1.113079, 1.078304, 1.04595,
    1.015831, 0.987556, 0.961144, 0.936314, 0.913013, 0.891052, 0.870228, 0.850726, 0.832193,
    0.814684, 0.798032, 0.782274, 0.767112, 0.752807, 0.739098, 0.726022, 0.713542, 0.701621,
    0.69011,  0.679232, 0.66869,  0.658669, 0.648871, 0.639521, 0.63058,  0.621825, 0.613555,
    0.605434, 0.59776,  0.590086, 0.582896, 0.575967, 0.569075, 0.562482, 0.555962, 0.54989,
    0.543743, 0.538044, 0.532381, 0.526905, 0.521578, 0.5164,   0.511296};

bool Pearson_VII_Ratio(double m, double& ratio, double& slope) {
    // A value a hair under 0.6 from single precision is still the grid's first point.
    if (!std::isfinite(m) || m < double(Pearson_VII_Minimum_M) - 1.0e-7) return false;
    if (m < Grid_Start) m = Grid_Start;
    // Whole units are split off so that the tables see f in a single unit interval: m = 3.0 gives
    // i0 = 2 and f = 1.0, and i0 is then the number of recursion steps.
    const int i0 = int(m - Grid_Start);
    const double f = m - i0;  // 0.6 <= f < 1.6
    // The extra 0.0001 keeps a value on a grid point from being truncated into the interval below:
    // f = 1.0 gives 20 + 1.0001, so j = 21 and t = 0. Just under a grid point it picks the upper
    // interval, with t slightly negative.
    int j = int((f - Grid_Start) / Grid_Step + 1.0001);
    if (j < 1) j = 1;
    // Entries j - 1 and j are both read below, so j stops one short of the table size.
    if (j > Pearson_VII_Grid_Size - 1) j = Pearson_VII_Grid_Size - 1;
    const double t = f - (Grid_Start - Grid_Step) - Grid_Step * j;
    const auto& tr = Pearson_VII_Ratio_Table;
    const auto& td = Pearson_VII_Ratio_Slope_Table;
    double r = tr[j - 1] + t * (tr[j] - tr[j - 1]) / Grid_Step;
    double d = td[j - 1] + t * (td[j] - td[j - 1]) / Grid_Step;
    // Gamma(u + 1) / Gamma(u + 1/2) = R(u) u / (u - 1/2), differentiated alongside.
    for (int c = 0; c < i0; ++c) {
        const double u = f + c;
        const double v = u - 0.5;
        // The slope goes first because it needs the ratio from before this step. From R(1) =
        // 0.564190 the factors 1 / 0.5 and 2 / 1.5 lead to R(3) = 1.5045.
        d = d * u / v - 0.5 * r / (v * v);
        r = r * u / v;
    }
    ratio = r;
    slope = d;
    return true;
}

bool Compute_Pearson_VII_Constants(float m, Pearson_VII_Constant_Set& constants) {
    double r = 0.0;
    double rd = 0.0;
    if (!Pearson_VII_Ratio(m, r, rd)) return false;
    const double md = m;
    const double q = std::exp2(1.0 / md);
    const double h = std::sqrt(q - 1.0);
    // Since dq/dm = -q ln 2 / m^2, the logarithmic derivative of h with respect to m is -w / m^2.
    const double w = q * std::log(2.0) / (2.0 * h * h);
    constants.K1 = float(q * 4.0 * std::log(2.0) / md);
    constants.w = float(w);
    // For m = 1, q = 2 and h = 1, so this is 2 x 0.564190 / sqrt(pi) = 0.6366, the height 2 / pi
    // of a Lorentzian of unit FWHM.
    constants.Normaliser = float(2.0 * h * r / std::sqrt(3.14159265358979323846));
    constants.h = float(h);
    constants.Four_M_H2 = float(4.0 * md * h * h);
    // Adds the logarithmic derivatives of R and h, which makes K3 that of Normaliser with respect
    // to m.
    constants.K3 = float(rd / r - w / (md * md));
    constants.K2 = float(4.0 * h * h);
    return true;
}

void Pearson_VII_Constants(int /*n*/, float m, Pearson_VII_Constant_Set& constants) {
    // A NaN or infinite m fails here too and takes the same path as one below 0.6.
    if (Compute_Pearson_VII_Constants(m, constants)) return;
    char value[32];
    std::snprintf(value, sizeof value, "%6.2f", double(m));
    runtime::Write_Line(Listing, "");
    runtime::Write_Line(Listing, std::string(" => Unacceptable M value in calculating Pearson VII function") + value);
    runtime::Write_Line(Listing, "");
    Refinement_Model::Show_Stop_Warning(" Pearson VII M-value unacceptable!", 1);
}

}  // namespace Refinement_Cycle
