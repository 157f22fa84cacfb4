// The reflection markers of a cell and space group: their positions against d-spacings
// computed here from the cell's metric and converted by Bragg's law, the TOF relation, Q and s;
// the reflections the lattice allows, counted here; the intensity under each marker; the
// refusals, which leave the table as it was.
#include "plotter/markers/reflection_markers.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/xspace_state.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace Plotter;

// The expected values are computed in double precision, so the rounding that the tolerances absorb
// comes mainly from the single-precision cell and positions.
constexpr double Pi = 3.14159265358979323846;

// 1/d^2 = h^T G^-1 h with G the direct metric tensor of the cell.
double D_Spacing(const std::array<float, 6>& cell, const std::array<int, 3>& h) {
    // The cell holds the lengths a, b, c first, then the angles alpha, beta, gamma in degrees.
    const double a = cell[0], b = cell[1], c = cell[2];
    const double ca = std::cos(cell[3] * Pi / 180), cb = std::cos(cell[4] * Pi / 180), cg = std::cos(cell[5] * Pi / 180);
    // Off the diagonal stand the dot products of the axes: a and b with cos(gamma), a and c with
    // cos(beta), b and c with cos(alpha).
    const double g[3][3] = {{a * a, a * b * cg, a * c * cb}, {a * b * cg, b * b, b * c * ca}, {a * c * cb, b * c * ca, c * c}};
    // The determinant is the square of the cell volume. It must not be 0, as it divides the
    // inverse below, so this helper is only for cells that span a volume.
    const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) - g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                       g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
    double inv[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Taking the row and column indices cyclically gives each cofactor its sign without a
            // separate factor, and swapping i and j transposes them. For i = 0, j = 1 this is
            // g[2][1] g[0][2] - g[2][2] g[0][1].
            const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
            inv[i][j] = (g[i1][j1] * g[i2][j2] - g[i1][j2] * g[i2][j1]) / det;
        }
    double q = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q += h[i] * inv[i][j] * h[j];
    // For a cube of 4.1 and 1 1 0, q is 2/16.81 = 0.119 and d about 2.899. The indices 0 0 0 would
    // give q = 0 and an infinite d.
    return 1.0 / std::sqrt(q);
}

std::array<int, 3> Indices_Of(const std::string& label) {
    std::istringstream in(label);
    std::array<int, 3> h{};
    in >> h[0] >> h[1] >> h[2];
    // A failure here is recorded but does not stop the test. The array starts at zero, so indices
    // that could not be read come back as 0.
    EXPECT_FALSE(in.fail()) << label;
    return h;
}

// Profile 1 with the conversion constants, on a grid of x values from x0 by dx, y = point index.
void Load_First_Profile(const std::string& variable, float c1, float c2, float x0, float dx, int n) {
    // Replaces the first profile only and makes it the only one counted. The view limits and the
    // x-space shown are left to the caller.
    Diffraction_Pattern& p = Shared_State().Profile_Data[0];
    p.Scattering_Variable = variable;
    p.Wavelengths = {c1, c2, 0, 0, 0};
    p.Point_Count = n;
    p.X.resize(n);
    p.Y.resize(n);
    for (int i = 0; i < n; ++i) {
        p.X[i] = x0 + dx * i;
        // Numbering the intensities from 1 lets a marker's intensity tell which grid point it was
        // taken from.
        p.Y[i] = static_cast<float>(i + 1);
    }
    Shared_State().nperfiles = 1;
}

struct Position_Case {
    std::string name, xspace;
    float c1, c2, xmin, xmax;
    std::string group;
    std::array<float, 6> cell;
    // Converts a d-spacing into the x-space of the row. The converters share one signature, so
    // those that need no constants simply ignore them.
    double (*position)(double d, float c1, float c2);
};

// Real only while lambda is at most 2d. Beyond that the result is not a number, and the comparison
// with a marker fails.
double Bragg(double d, float lambda, float) { return 2.0 * std::asin(lambda / (2.0 * d)) * 180.0 / Pi; }
// With 6000 and 3.5, d = 2 gives 12000 + 14 = 12014.
double Tof(double d, float dtt1, float dtt2) { return dtt1 * d + dtt2 * d * d; }
double Spacing(double d, float, float) { return d; }
double Q_Of(double d, float, float) { return 2.0 * Pi / d; }
// The s-space axis is 1/d, which is twice sin(theta)/lambda. The cubic test below doubles its
// limits for this reason.
double S_Of(double d, float, float) { return 1.0 / d; }

TEST(ReflectionMarkers, PositionsAgreeWithTheCellsDSpacingsInEveryXspace) {
    const std::array<float, 6> cubic{4.1f, 4.1f, 4.1f, 90, 90, 90}, hexagonal{3.2f, 3.2f, 5.2f, 90, 90, 120},
        monoclinic{5.1f, 6.3f, 7.4f, 90, 101.5f, 90};
    // Each row joins an x-space with a cell that already obeys its group's rules. The TOF rows
    // take dtt2 as zero, positive and negative, since the quadratic term bends the scale either
    // way.
    const std::vector<Position_Case> cases = {
        {"cubic 2theta", "2theta", 1.5406f, 0, 10, 120, "P m -3 m", cubic, Bragg},
        {"hexagonal 2theta", "2theta", 1.9f, 0, 15, 150, "P 63/m m c", hexagonal, Bragg},
        {"monoclinic 2theta", "2theta", 2.4f, 0, 5, 90, "P 1 21/c 1", monoclinic, Bragg},
        {"cubic TOF linear", "TOF", 6000, 0, 3000, 12000, "I m -3 m", cubic, Tof},
        {"hexagonal TOF quadratic", "TOF", 6000, 3.5f, 3000, 12000, "P 63/m m c", hexagonal, Tof},
        {"monoclinic TOF negative dtt2", "TOF", 6000, -2.5f, 4000, 15000, "P 1 21/c 1", monoclinic, Tof},
        {"cubic d-space", "d-space", 0, 0, 0.9f, 4.0f, "F m -3 m", cubic, Spacing},
        {"monoclinic d-space", "d-space", 0, 0, 1.2f, 8.0f, "P 1 21/c 1", monoclinic, Spacing},
        {"hexagonal q-space", "q-space", 0, 0, 1.0f, 6.0f, "P 63/m m c", hexagonal, Q_Of},
        {"cubic s-space", "s-space", 0, 0, 0.2f, 1.1f, "P m -3 m", cubic, S_Of},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Plotter_State();
        // A step of 1/99 of the range lets the 100 points span the view from end to end.
        Load_First_Profile(c.xspace, c.c1, c.c2, c.xmin, (c.xmax - c.xmin) / 99, 100);
        Shared_State().Present_Xspace = c.xspace;
        Shared_State().Plot_Xmin = c.xmin;
        Shared_State().Plot_Xmax = c.xmax;
        Shared_State().Hkl_Gen_Space_Group = c.group;
        Shared_State().Hkl_Gen_Crystal_System.clear();  // the stored cell is used as it stands
        Shared_State().Hkl_Gen_Cell = c.cell;
        // The status is true on failure. It starts true here, so a call that never set it would be
        // caught.
        bool status = true;
        std::string message;
        Generate_Reflection_Markers(status, message);
        ASSERT_FALSE(status) << message;
        ASSERT_GT(Shared_State().Reflection_Marker_Count, 3);
        ASSERT_EQ(Shared_State().Reflection_Markers.size(), static_cast<std::size_t>(Shared_State().Reflection_Marker_Count));
        // Flight time and d fall as 1/d rises, while 2theta, q and s rise with it. The table thus
        // runs from large to small d in each space, and only the sense of x differs.
        const bool decreasing = c.xspace == "TOF" || c.xspace == "d-space";
        for (int i = 0; i < Shared_State().Reflection_Marker_Count; ++i) {
            const Reflection_Marker& m = Shared_State().Reflection_Markers[i];
            // Each index behind one blank, nothing else: " 1 0 -2".
            EXPECT_TRUE(std::regex_match(m.Label, std::regex("( -?[0-9]+){3}"))) << '"' << m.Label << '"';
            const double expected = c.position(D_Spacing(c.cell, Indices_Of(m.Label)), c.c1, c.c2);
            // The relative part suits the large TOF values, the absolute part the small d and s
            // values: at 12000 the tolerance is about 0.24, at d = 1 about 0.00012.
            EXPECT_NEAR(m.Position, expected, 2e-5 * std::fabs(expected) + 1e-4) << m.Label;
            EXPECT_GE(m.Position, c.xmin * (1 - 1e-4f)) << m.Label;
            EXPECT_LE(m.Position, c.xmax * (1 + 1e-4f)) << m.Label;
            if (i > 0) {
                const float before = Shared_State().Reflection_Markers[i - 1].Position;
                // Equal neighbours are allowed, because different classes can share one d: 3 0 0
                // and 2 2 1 of a cube both have an index sum of squares of 9.
                EXPECT_TRUE(decreasing ? m.Position <= before * (1 + 1e-6f) : m.Position >= before * (1 - 1e-6f))
                    << m.Label;
            }
        }
        // The system was cleared before the call, so this shows that generation fills it in from
        // the group. The third character tells the rows apart: '6' in P 63/m m c, 'm' in the cubic
        // groups, '1' in P 1 21/c 1.
        EXPECT_EQ(Shared_State().Hkl_Gen_Crystal_System, c.group[2] == '6' ? "Hexagonal" : c.group[2] == 'm' ? "Cubic" : "Monoclinic")
            << Shared_State().Hkl_Gen_Crystal_System;
    }
}

// A time-of-flight view whose calibration has a small quadratic term (a few 1e-4 against a dtt1
// of thousands): the view's limits are still the right d-spacings, so every class of the
// primitive cube whose flight time lies in the view gets its marker, none is refused.
TEST(ReflectionMarkers, ASmallQuadraticTermOfTheFlightTimeKeepsEveryReflectionOfTheView) {
    // With dtt1 = 5000 the view from 3000 to 21000 reaches from d = 0.6 to d = 4.2.
    const float a = 4.1f, dtt1 = 5000.0f, xmin = 3000.0f, xmax = 21000.0f;
    // Turning a time back into d by the plain quadratic formula subtracts nearly equal numbers
    // here. For 1e-4 and t = 21000 the root is about 5000.00084 against 5000, while
    // single-precision values near 5000 lie about 0.0005 apart, so most digits of the difference
    // would be lost.
    for (const float dtt2 : {1e-4f, -3e-4f, 2e-3f}) {
        SCOPED_TRACE(dtt2);
        Reset_Plotter_State();
        Load_First_Profile("TOF", dtt1, dtt2, xmin, (xmax - xmin) / 99, 100);
        Shared_State().Present_Xspace = "TOF";
        Shared_State().Plot_Xmin = xmin;
        Shared_State().Plot_Xmax = xmax;
        Shared_State().Hkl_Gen_Space_Group = "P m -3 m";
        Shared_State().Hkl_Gen_Crystal_System.clear();
        Shared_State().Hkl_Gen_Cell = {a, a, a, 90, 90, 90};
        bool status = true;
        std::string message;
        Generate_Reflection_Markers(status, message);
        ASSERT_FALSE(status) << message;

        // Sets compare which classes are present, not how often. Repeated classes are caught by
        // the multisets of the cubic test below.
        std::set<std::array<int, 3>> expected, found;
        // Far more than the view needs: the smallest d of 0.6 allows indices up to 6, as 4.1/0.6
        // is 6.8.
        for (int h = 0; h < 30; ++h)
            for (int k = 0; k <= h; ++k)
                for (int l = 0; l <= k; ++l) {
                    // With l <= k <= h, h = 0 can only be 0 0 0, which has no d-spacing.
                    if (h == 0) continue;
                    const double d = a / std::sqrt(double(h * h + k * k + l * l));
                    const double t = Tof(d, dtt1, dtt2);
                    // Classes within one part in ten thousand of a limit are left out here and in
                    // the found set alike, so rounding at the edge cannot decide the result.
                    if (t > xmin * (1 + 1e-4) && t < xmax * (1 - 1e-4)) expected.insert({h, k, l});
                }
        for (const auto& m : Shared_State().Reflection_Markers) {
            std::array<int, 3> h = Indices_Of(m.Label);
            for (int& i : h) i = std::abs(i);
            // Sorting through reverse iterators puts the largest index first. Together with the
            // absolute values this turns a label such as " 0 -1 2" into 2 1 0, the form used for
            // the expected classes.
            std::sort(h.rbegin(), h.rend());
            if (m.Position > xmin * (1 + 1e-4f) && m.Position < xmax * (1 - 1e-4f)) found.insert(h);
        }
        ASSERT_TRUE(expected.count({1, 0, 0}));  // d = 4.1 lies near the view's end, at 20500
        EXPECT_EQ(found, expected);
    }
}

// One marker per set of equivalents of m-3m: the triples h >= k >= l >= 0 in the s range,
// those with h + k + l even for the body-centred lattice.
TEST(ReflectionMarkers, CubicMarkersAreTheAllowedClassesOfTheLattice) {
    // The two lattices share cell and range, so the results should differ only by the
    // body-centring condition.
    for (const std::string group : {"P m -3 m", "I m -3 m"}) {
        SCOPED_TRACE(group);
        Reset_Plotter_State();
        const float a = 3.7f, smin = 0.15f, smax = 0.9f;
        // The profile is in 2theta while the view is in s-space, so the limits must be taken from
        // the view and not from the profile's variable.
        Load_First_Profile("2theta", 1.0f, 0, 0, 1, 181);
        Shared_State().Present_Xspace = "s-space";
        // smin and smax are in sin(theta)/lambda, that is 1/(2d). The axis shows 1/d, so the view
        // runs from 0.3 to 1.8.
        Shared_State().Plot_Xmin = 2 * smin;
        Shared_State().Plot_Xmax = 2 * smax;
        Shared_State().Hkl_Gen_Space_Group = group;
        // Unlike the position tests, this names the system beforehand, so its rules are applied to
        // the stored cell before the reflections are generated.
        Shared_State().Hkl_Gen_Crystal_System = "Cubic";
        Shared_State().Hkl_Gen_Cell = {a, 1, 1, 1, 1, 1};  // b, c and the angles follow the cubic rule
        bool status = true;
        std::string message;
        Generate_Reflection_Markers(status, message);
        ASSERT_FALSE(status) << message;
        EXPECT_EQ(Shared_State().Hkl_Gen_Cell, (std::array<float, 6>{a, a, a, 90, 90, 90}));

        // Multisets, so that a class listed twice through two equivalent triples fails the
        // comparison.
        std::multiset<std::array<int, 3>> expected, found;
        for (int h = 0; h < 10; ++h)
            for (int k = 0; k <= h; ++k)
                for (int l = 0; l <= k; ++l) {
                    // For a = 3.7, 1 0 0 has s = 1/7.4 = 0.135 and falls below the range, so 1 1 0
                    // at 0.191 is the first class inside. The upper limit allows a sum of squares
                    // up to 44, so indices below 10 are enough.
                    const double s = std::sqrt(double(h * h + k * k + l * l)) / (2 * a);
                    if (s < smin + 1e-4 || s > smax - 1e-4) continue;  // clear of the limits
                    // Body centring keeps 1 1 0 and 2 0 0 and drops 1 1 1 and 2 1 0.
                    if (group[0] == 'I' && (h + k + l) % 2 != 0) continue;
                    expected.insert({h, k, l});
                }
        for (const auto& m : Shared_State().Reflection_Markers) {
            std::array<int, 3> h = Indices_Of(m.Label);
            for (int& i : h) i = std::abs(i);
            std::sort(h.rbegin(), h.rend());
            const double s = std::sqrt(double(h[0] * h[0] + h[1] * h[1] + h[2] * h[2])) / (2 * a);
            if (s >= smin + 1e-4 && s <= smax - 1e-4) found.insert(h);
        }
        // Guards against two nearly empty sets agreeing by accident.
        ASSERT_GT(expected.size(), 10u);
        EXPECT_EQ(found, expected);
    }
}

TEST(ReflectionMarkers, IntensityIsProfileOnesPointAtOrBelowTheMarkerWithoutInterpolation) {
    Reset_Plotter_State();
    // Points at 2theta 20, 21, ..., 39: markers beyond 39 take the last point's y (20).
    Load_First_Profile("2theta", 1.5406f, 0, 20, 1, 20);
    Shared_State().Present_Xspace = "2theta";
    // The view is wider than the data on both sides, so markers beyond the last point need the
    // clamped intensity.
    Shared_State().Plot_Xmin = 10;
    Shared_State().Plot_Xmax = 80;
    Shared_State().Hkl_Gen_Space_Group = "P m -3 m";
    Shared_State().Hkl_Gen_Crystal_System = "Cubic";
    Shared_State().Hkl_Gen_Cell = {4.0f, 4.0f, 4.0f, 90, 90, 90};
    bool status = true;
    std::string message;
    Generate_Reflection_Markers(status, message);
    ASSERT_FALSE(status) << message;
    ASSERT_GT(Shared_State().Reflection_Marker_Count, 0);
    for (const auto& m : Shared_State().Reflection_Markers) {
        // The grid starts at 20 in steps of 1 with intensities from 1. A marker at 31.61 lies
        // between points 12 and 13 and takes 12, where interpolation would give 12.61. Below the
        // first point the first intensity would apply.
        const float expected = m.Position < 20 ? 1.0f : m.Position >= 39 ? 20.0f : std::floor(m.Position - 20) + 1;
        // A marker within rounding of a grid point may sit on either side of it.
        if (std::fabs(m.Position - std::round(m.Position)) < 1e-4f) continue;
        EXPECT_EQ(m.Intensity, expected) << m.Position;
    }
    // The first, {100} at 22.2 degrees: point 3 (x = 22).
    EXPECT_NEAR(Shared_State().Reflection_Markers[0].Position, 22.21f, 0.01f);
    EXPECT_EQ(Shared_State().Reflection_Markers[0].Intensity, 3.0f);
}

TEST(ReflectionMarkers, ARangeWithoutReflectionsGivesAnEmptyTable) {
    Reset_Plotter_State();
    Load_First_Profile("2theta", 1.5406f, 0, 5, 0.1f, 50);
    Shared_State().Present_Xspace = "2theta";
    Shared_State().Plot_Xmin = 5;
    Shared_State().Plot_Xmax = 10;  // s up to 0.057; the first reflection of a 2 angstrom cube is at 0.25
    // An old marker is placed so that success must clear the table. Finding no reflections is not
    // a refusal, and a refusal would have kept this marker.
    Shared_State().Reflection_Markers = {Reflection_Marker{1, 1, " 9 9 9"}};
    Shared_State().Reflection_Marker_Count = 1;
    Shared_State().Hkl_Gen_Space_Group = "P m -3 m";
    Shared_State().Hkl_Gen_Cell = {2, 2, 2, 90, 90, 90};
    bool status = true;
    std::string message;
    Generate_Reflection_Markers(status, message);
    EXPECT_FALSE(status) << message;
    EXPECT_EQ(Shared_State().Reflection_Marker_Count, 0);
    EXPECT_TRUE(Shared_State().Reflection_Markers.empty());
}

// The constants, view and cell of a row are chosen so that one check refuses it, and the message
// says which one.
struct Refusal_Case {
    std::string name, xspace;
    float c1, c2, xmin, xmax;
    std::array<float, 6> cell;
    std::string group;
    std::string_view message;
};

TEST(ReflectionMarkers, RefusalsLeaveTheMarkersAsTheyWere) {
    const std::array<float, 6> cube{4, 4, 4, 90, 90, 90};
    // For the TOF root the discriminant dtt1^2 + 4 dtt2 t is 36e6 - 48e6 at t = 4e6, hence no real
    // d. Angles of 120, 120, 120 add up to 360, which makes the three axes coplanar. The 2000
    // angstrom cell would have some 6.6e10 lattice points within its limit.
    const std::vector<Refusal_Case> cases = {
        {"no profile", "----", 0, 0, 0, 1, cube, "P m -3 m", Xspace_Not_Permitted_Text},
        {"mono data", "mono", 1.5f, 0, 10, 80, cube, "P m -3 m", Xspace_Not_Permitted_Text},
        {"energy", "Energy", 1.5f, 0, 10, 80, cube, "P m -3 m", Xspace_Not_Permitted_Text},
        {"2theta at or below 0", "2theta", 1.5f, 0, -20, 0, cube, "P m -3 m", Bad_Window_Limits_Text},
        {"q-space below 0", "q-space", 0, 0, -3, -1, cube, "P m -3 m", Bad_Window_Limits_Text},
        {"s-space at 0", "s-space", 0, 0, 0, 0, cube, "P m -3 m", Bad_Window_Limits_Text},
        {"2theta from 0, narrow", "2theta", 1.5406f, 0, 0, 60, cube, "P m -3 m", Small_Limits_Text},
        {"zero wavelength", "2theta", 0, 0, 0, 60, cube, "P m -3 m", Bad_Window_Limits_Text},
        {"d-space from 0", "d-space", 0, 0, 0, 5, cube, "P m -3 m", Too_Many_Reflections_Text},
        {"d-space from a tiny d", "d-space", 0, 0, 1e-3f, 5, cube, "P m -3 m", Too_Many_Reflections_Text},
        {"TOF from 0", "TOF", 6000, 0, 0, 20000, cube, "P m -3 m", Too_Many_Reflections_Text},
        {"huge q", "q-space", 0, 0, 1, 1e6f, cube, "P m -3 m", Too_Many_Reflections_Text},
        {"huge cell", "2theta", 1.5406f, 0, 10, 150, {2000, 2000, 2000, 90, 90, 90}, "P 1", Too_Many_Reflections_Text},
        {"TOF root not real", "TOF", 6000, -3, 3000, 4e6f, cube, "P m -3 m", Tof_Limits_Text},
        {"zero length", "2theta", 1.5406f, 0, 10, 80, {4, 0, 4, 90, 90, 90}, "P m m m", Wrong_Cell_Text},
        {"negative angle", "2theta", 1.5406f, 0, 10, 80, {4, 5, 6, 90, -100, 90}, "P 1", Wrong_Cell_Text},
        {"angles spanning no volume", "2theta", 1.5406f, 0, 10, 80, {4, 5, 6, 120, 120, 120}, "P 1", Wrong_Cell_Text},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Plotter_State();
        Load_First_Profile(c.xspace, c.c1, c.c2, c.xmin, 1, 10);
        Shared_State().Present_Xspace = c.xspace;
        Shared_State().Plot_Xmin = c.xmin;
        Shared_State().Plot_Xmax = c.xmax;
        Shared_State().Hkl_Gen_Space_Group = c.group;
        Shared_State().Hkl_Gen_Crystal_System.clear();
        Shared_State().Hkl_Gen_Cell = c.cell;
        // Two markers, so that the size, the count and the second label can show a table that was
        // cut short or partly overwritten.
        const std::vector<Reflection_Marker> before{{12.5f, 7, " 1 1 0"}, {20, 3, " 2 0 0"}};
        Shared_State().Reflection_Markers = before;
        Shared_State().Reflection_Marker_Count = 2;
        // Starts at the success value, the reverse of the tests above, so the refusal must set it.
        bool status = false;
        std::string message;
        Generate_Reflection_Markers(status, message);
        EXPECT_TRUE(status);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(Shared_State().Reflection_Marker_Count, 2);
        ASSERT_EQ(Shared_State().Reflection_Markers.size(), 2u);
        EXPECT_EQ(Shared_State().Reflection_Markers[1].Label, " 2 0 0");
        // The cell is also left alone. The rows' cells already satisfy the rules of their groups,
        // so a new row with, say, b unlike a under a cubic group might not keep this equality.
        EXPECT_EQ(Shared_State().Hkl_Gen_Cell, c.cell);
    }
}

TEST(ReflectionMarkers, FreeParametersAndRulesFollowTheCrystalSystem) {
    struct Rule_Case {
        std::string system;
        // In the order a, b, c, alpha, beta, gamma. These flags say which parameters can vary by
        // themselves.
        std::array<bool, 6> free;
        std::array<float, 6> after;  // from 3, 4, 5, 70, 80, 100
    };
    // Trailing blanks in the name are accepted, but the match is case-sensitive: "cubic" and the
    // empty name free nothing and change nothing. Trigonal follows the hexagonal rule, with b
    // equal to a and gamma 120.
    const std::vector<Rule_Case> cases = {
        {"Triclinic", {1, 1, 1, 1, 1, 1}, {3, 4, 5, 70, 80, 100}},
        {"Monoclinic", {1, 1, 1, 0, 1, 0}, {3, 4, 5, 90, 80, 90}},
        {"Orthorhombic", {1, 1, 1, 0, 0, 0}, {3, 4, 5, 90, 90, 90}},
        {"Tetragonal", {1, 0, 1, 0, 0, 0}, {3, 3, 5, 90, 90, 90}},
        {"Trigonal", {1, 0, 1, 0, 0, 0}, {3, 3, 5, 90, 90, 120}},
        {"Hexagonal  ", {1, 0, 1, 0, 0, 0}, {3, 3, 5, 90, 90, 120}},
        {"Cubic", {1, 0, 0, 0, 0, 0}, {3, 3, 3, 90, 90, 90}},
        {"cubic", {}, {3, 4, 5, 70, 80, 100}},
        {"", {}, {3, 4, 5, 70, 80, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        EXPECT_EQ(Free_Cell_Parameters(c.system), c.free);
        std::array<float, 6> cell{3, 4, 5, 70, 80, 100};
        // Changes the array in place, so each row needs a fresh cell. The start values all differ
        // and none is 90 or 120, which makes each applied rule visible.
        Apply_Crystal_System_Rules(c.system, cell);
        EXPECT_EQ(cell, c.after);
    }
}

}  // namespace
