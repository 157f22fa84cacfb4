// The cycle background: values of every kind against direct evaluation in double precision
// (the Chebyshev series through its recurrence, not through cos(j arccos t)), derivatives
// against central differences of the computed background, the interpolation's edge cases,
// the additional profiles and the refinement's bounds.
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "refinement/cycle/background.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/background_files.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Cycle::Background_Derivatives;
using Refinement_Cycle::Background_Term;
using Refinement_Cycle::Compute_Cycle_Background;
using Refinement_Cycle::Max_Background_Terms;
using Refinement_Cycle::Set_Background_Flags;

// Ties the grid to the limits set in SetUp: 10 + 40 * 2 = 90, so the last point falls exactly on
// Thmax, and point 21 on Bkpos = 50.
constexpr int Points = 41;

// One pattern on a regular grid, held in the model's global records and arrays. A test writes
// coefficients, calls Kind or Set_Points to set the flags, then Compute for values or Analytic for
// derivatives. Since the state is global, both SetUp and TearDown reset it; otherwise one test's
// coefficients would leak into the next.
struct Background_Model : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        // Limits and the pattern and phase counts are put in place before the arrays are
        // allocated; TearDown releases the arrays before it clears the limits.
        Refinement_Limits = {60, 20, 30, 10};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        Refinement_Setup::Background_Profile_Store = {};
        Pattern_Record& p = P();
        p.Pattern_Flag = 1;
        p.Job = 2;  // a calculation: no bounds on the background
        p.NPTS = Points;
        p.Thmin = 10.0f;
        p.Step = 2.0f;
        p.Thmax = 90.0f;
        p.Constant_Step = 1;
        p.Bkpos = 50.0f;
        p.Lambda1 = 1.5406f;
        // Far above the backgrounds built here; the bounds test lowers it to 100 to make the upper
        // bound act.
        p.Ymax = 1.0e6f;
        for (int i = 0; i < Points; ++i) Pattern_Point_Arrays.TXV(i, 0) = p.Thmin + float(i) * p.Step;
    }
    void TearDown() override {
        Refinement_Setup::Background_Profile_Store = {};
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    static Pattern_Record& P() { return Per_Pattern_Block[0]; }
    // Coefficient k, counted from 1, sits at index 12 + k, which is place 13 + k: B(1) is place 14
    // and B(24) is place 37. Tests write through B and ask for derivatives by place, so this
    // offset links the two.
    static float& B(int k) { return P().Pattern_Value[std::size_t(12 + k)]; }
    // Places count from 1, the vector from 0.
    static float& Place(int s) { return P().Pattern_Value[std::size_t(s - 1)]; }
    // Point numbers in the helpers count from 1, as in the functions under test, while the arrays
    // count from 0.
    static float X(int i) { return Pattern_Point_Arrays.TXV(i - 1, 0); }
    // Returned by reference so that tests can plant marker values and see whether a point was
    // written.
    static float& BK(int i) { return Pattern_Point_Arrays.BK(i - 1, 0); }
    // Sets the kind and then derives the flags from it. Changing Nba or its sign without this call
    // would leave the flags of the previous kind in force.
    static void Kind(int nba, int sign, bool points_refined = false) {
        P().Nba = nba;
        P().Nba_Sign = sign;
        P().Background_Refined = points_refined;
        Set_Background_Flags(Refinement_Model::Process_Job);
    }
    // Returns a copy, because the next call overwrites the same global array; the difference
    // quotients need two results side by side.
    static std::vector<float> Compute() {
        Compute_Cycle_Background(Refinement_Model::Process_Job, 1);
        std::vector<float> v(Points);
        for (int i = 1; i <= Points; ++i) v[std::size_t(i - 1)] = BK(i);
        return v;
    }
    // d BK(i) / d place by the analytic terms, 0 when the place is not listed.
    static double Analytic(int i, int place) {
        std::array<Background_Term, Max_Background_Terms> terms{};
        const int n = Background_Derivatives(Refinement_Model::Process_Job, 1, i, terms);
        // Contributions are summed, so a place listed more than once still gives its full
        // derivative.
        double d = 0.0;
        for (int t = 0; t < n; ++t)
            if (terms[std::size_t(t)].Place == place) d += terms[std::size_t(t)].Value;
        return d;
    }
    // Every listed place and every place in `places` against central differences at every point.
    static void Check_Derivatives(const std::vector<int>& places, double rel_step = 1.0e-2) {
        for (int place : places) {
            float& c = Place(place);
            const float c0 = c;
            // The step scales with the coefficient but not below rel_step itself: at 1e-2, a
            // coefficient of 20 moves by 0.2 and one of 0 by 0.01. Without the floor, a zero
            // coefficient would give a division by zero.
            const float h = float(rel_step * std::max(1.0, std::fabs(double(c0))));
            c = c0 + h;
            const std::vector<float> up = Compute();
            c = c0 - h;
            const std::vector<float> down = Compute();
            c = c0;
            // Recomputed with the restored value, so that Analytic runs on the model state of c0
            // and not on that of the last shifted run.
            Compute();
            for (int i = 1; i <= Points; ++i) {
                const double numeric = (double(up[std::size_t(i - 1)]) - down[std::size_t(i - 1)]) / (2.0 * h);
                const double analytic = Analytic(i, place);
                // Relative tolerance for slopes above 1 in size, absolute below, so that
                // derivatives of 0 can be compared too.
                EXPECT_NEAR(analytic, numeric, 2.0e-3 * std::max(1.0, std::fabs(numeric)))
                    << "place " << place << " point " << i;
            }
        }
    }
};

// Both ends are included; the list is empty when last < first.
std::vector<int> range(int first, int last) {
    std::vector<int> v;
    for (int s = first; s <= last; ++s) v.push_back(s);
    return v;
}

TEST_F(Background_Model, FlagsFollowTheKind) {
    struct Case {
        int nba, sign;
        bool refined, recomputed, from_file;
    };
    // Columns are Nba, its sign, whether the points are refined, and the two expected flags. The
    // sign matters: 1 with sign 1 is read from a file, 1 with sign -1 is recomputed. Kind 6 is
    // recomputed just when its points are refined.
    const Case cases[] = {
        {0, 1, false, true, false},   {1, -1, false, true, false},  {3, -1, false, true, false},
        {4, -1, false, true, false},  {5, -1, false, true, false},  {2, -1, false, false, false},
        {1, 1, false, false, true},   {6, 1, false, false, false},  {6, 1, true, true, false},
        {8, -1, false, false, false},
    };
    for (const Case& c : cases) {
        Kind(c.nba, c.sign, c.refined);
        EXPECT_EQ(P().Background_Recomputed, c.recomputed) << c.nba << " " << c.sign;
        EXPECT_EQ(P().Background_From_File, c.from_file) << c.nba << " " << c.sign;
    }
    // A pattern whose flag is off keeps its flags.
    P().Pattern_Flag = 0;
    // Kind 0 would turn this flag on for an active pattern, so its staying false shows that the
    // pattern was skipped.
    P().Background_Recomputed = false;
    Kind(0, 1);
    EXPECT_FALSE(P().Background_Recomputed);
}

TEST_F(Background_Model, AnalyticKindsMatchDirectEvaluation) {
    // Distinct sizes with every third sign reversed (100, 50, -16.7, 25, ...), so that swapped or
    // shifted coefficients change the sum.
    for (int k = 1; k <= 24; ++k) B(k) = 100.0f / float(k) * ((k % 3) ? 1.0f : -0.5f);
    // Debye distances must be positive lengths.
    for (int j = 1; j <= 6; ++j) B(18 + j) = 1.1f * float(j);
    Pattern_Point_Arrays.TXV(0, 0) = 0.05f;  // below 0.1: evaluated at 0.1
    // Reads the coefficient at the time of the call, widened to double for the reference formulas.
    const auto b = [](int k) { return double(B(k)); };
    // direct is the reference for one combination of kind, sign and abscissa kind Uni, evaluated
    // at the point's position.
    struct Case {
        int nba, sign, uni;
        std::function<double(double)> direct;
    };
    const double bkpos = 50.0, thmin = 10.0, thmax = 90.0, lambda = 1.5406, dtt1 = 5000.0;
    const auto poly = [&](double x) {
        // The limit applies to the power series as well as to the inverse powers: the first point,
        // 0.05, gives xp = 0.1 and t = 0.1 / 50 - 1 = -0.998.
        const double xp = std::max(0.1, x), t = xp / bkpos - 1.0;
        double s = 0.0;
        for (int k = 1; k <= 9; ++k) s += b(k) * std::pow(t, k - 1);
        // At xp = 0.1 the inverse cube multiplies b(12) by 1000, so the first point tests the
        // limit sharply: -4.1667 becomes about -4167.
        return s + b(10) / xp + b(11) / (xp * xp) + b(12) / (xp * xp * xp);
    };
    const auto debye = [&](double q) {
        // Six terms A sin(QR) / (QR), with amplitudes in coefficients 13 to 18 and distances in 19
        // to 24. The guard on q avoids 0 / 0.
        double s = 0.0;
        if (q > 0)
            for (int j = 1; j <= 6; ++j) s += b(12 + j) * std::sin(q * b(18 + j)) / (q * b(18 + j));
        return s;
    };
    const auto chebyshev = [&](double x) {
        // Maps Thmin..Thmax onto -1..1, with 50 going to 0. The first point, 0.05, would give
        // -1.249 and is held at -1.
        const double t = std::clamp(2.0 * (x - 0.5 * (thmin + thmax)) / (thmax - thmin), -1.0, 1.0);
        // Starts from T0 = 1 and T1 = t; each step forms T(j) = 2 t T(j-1) - T(j-2), up to T23 for
        // the 24th coefficient.
        double tm = 1.0, tj = t, s = b(1) + b(2) * t;
        for (int j = 2; j <= 23; ++j) {
            const double tn = 2.0 * t * tj - tm;
            tm = tj;
            tj = tn;
            s += b(j + 1) * tj;
        }
        return s;
    };
    const auto cosine = [&](double f) {
        // f is captured by value because it is a parameter of the outer lambda and is gone when
        // the returned function runs; b outlives both.
        return [&, f](double x) {
            double s = b(1);
            for (int j = 1; j <= 17; ++j) s += b(j + 1) * std::cos(j * f * x * M_PI / 180.0);
            return s;
        };
    };
    // Turns an angle 2 theta in degrees into theta in radians: x = 90 becomes pi / 4.
    const double d2 = M_PI / 360.0;
    const Case cases[] = {
        {0, 1, 0, poly},
        {3, -1, 0, poly},
        {1, -1, 0, [&](double x) { return poly(x) + debye(4.0 * M_PI * std::sin(x * d2) / lambda); }},
        {1, -1, 1, [&](double x) { return poly(x) + debye(2.0 * M_PI * dtt1 / x); }},
        {1, -1, 2, [&](double x) { return poly(x) + debye(2.0 * M_PI * x / dtt1); }},
        {1, -1, 3, [&](double x) { return poly(x) + debye(x); }},
        {1, -1, 4, [&](double x) { return poly(x) + debye(x / (4.0 * M_PI)); }},
        {1, -1, 7, poly},  // no Q for this abscissa kind: the Debye-like terms are left out
        {5, -1, 0, chebyshev},
        {4, -1, 0, cosine(1.0)},
        {4, -1, 1, cosine(180.0 / thmax)},
    };
    // Used by the abscissa kinds 1 and 2, which depend on it in opposite ways: at x = 50, Q is 2
    // pi * 5000 / 50 = 628.3 for the first and 2 pi * 50 / 5000 = 0.0628 for the second.
    P().Dtt1_Effective = float(dtt1);
    for (const Case& c : cases) {
        P().Uni = c.uni;
        Kind(c.nba, c.sign);
        const std::vector<float> bk = Compute();
        for (int i = 1; i <= Points; ++i) {
            const double want = c.direct(X(i));
            // The factors combine to 1e-3, relative for values above 1 in size and absolute below;
            // the first point's value runs into the thousands, so a fixed tolerance would not suit
            // the whole grid.
            EXPECT_NEAR(bk[std::size_t(i - 1)], want, 2.0e-5 * std::max(1.0, std::fabs(want)) * 50)
                << "Nba " << c.sign * c.nba << " Uni " << c.uni << " point " << i;
        }
    }
}

TEST_F(Background_Model, ChebyshevArgumentIsClamped) {
    for (int k = 1; k <= 24; ++k) B(k) = float(k);
    Kind(5, -1);
    Pattern_Point_Arrays.TXV(0, 0) = 2.0f;     // before Thmin
    Pattern_Point_Arrays.TXV(Points - 1, 0) = 95.0f;  // after Thmax
    const std::vector<float> bk = Compute();
    double low = 0.0, high = 0.0;
    for (int k = 1; k <= 24; ++k) {
        // T(k-1) is 1 at t = 1, so the upper end sums to 300. At t = -1 it alternates in sign and
        // the sum is 1 - 2 + 3 - ... - 24 = -12. Outside -1..1 the high orders grow rapidly, so a
        // missing clamp would miss both numbers by far.
        high += k;
        low += (k % 2 ? 1.0 : -1.0) * k;
    }
    EXPECT_NEAR(bk[0], low, 1.0e-3);
    EXPECT_NEAR(bk[Points - 1], high, 1.0e-3);
}

TEST_F(Background_Model, AnalyticDerivativesMatchCentralDifferences) {
    for (int k = 1; k <= 24; ++k) B(k) = 20.0f / float(k);
    // Distances from 1.6 to 5.1, replacing the values the loop above put in those places.
    for (int j = 1; j <= 6; ++j) B(18 + j) = 0.9f + 0.7f * float(j);
    struct Case {
        int nba, sign, uni, coefficients;
    };
    // The last column is the number of coefficients the kind uses, from place 14 on: 12 for the
    // polynomial, 24 with Debye-like terms or the Chebyshev series, 18 for the cosine series.
    const Case cases[] = {{0, 1, 0, 12}, {1, -1, 0, 24}, {1, -1, 4, 24}, {5, -1, 0, 24}, {4, -1, 0, 18}, {4, -1, 1, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Nba " << c.sign * c.nba << " Uni " << c.uni);
        P().Uni = c.uni;
        Kind(c.nba, c.sign);
        // The coefficients enter linearly; the Debye-like distances do not and take a
        // smaller step.
        Check_Derivatives(range(14, 13 + std::min(c.coefficients, 18)), 1.0e-2);
        // Places 32 to 37 are coefficients 19 to 24: the distances for kind -1, but ordinary
        // linear coefficients for the Chebyshev series.
        if (c.coefficients == 24) Check_Derivatives(range(32, 37), 2.0e-3);
        // No derivative beyond the kind's coefficients.
        for (int i = 1; i <= Points; ++i) {
            // The first place after the kind's own: 26 after 12 coefficients, 32 after 18, 38
            // after 24.
            EXPECT_EQ(Analytic(i, 14 + c.coefficients), 0.0);
        }
    }
}

TEST_F(Background_Model, DebyeTermsAtVerySmallDistance) {
    Kind(1, -1);
    // Coefficient 13 is the first amplitude and 19 its distance. With the other coefficients
    // adding nothing, the background is this single term.
    B(13) = 50.0f;
    B(19) = 1.0e-6f;  // Q R ~ 0: the term tends to its amplitude
    const std::vector<float> bk = Compute();
    for (int i = 1; i <= Points; ++i) {
        EXPECT_TRUE(std::isfinite(bk[std::size_t(i - 1)]));
        EXPECT_NEAR(bk[std::size_t(i - 1)], 50.0, 1.0e-3);
        // Place 26 is coefficient 13. The derivative by the amplitude is sin(QR) / (QR), which
        // tends to 1 as QR goes to 0.
        EXPECT_NEAR(Analytic(i, 13 + 13), 1.0, 1.0e-6);
    }
}

// --- interpolation between refined points ------------------------------------------------

struct Point_Case {
    // Parallel lists of equal length, positions ascending; both Set_Points and Interpolated rely
    // on this.
    std::vector<float> positions, heights;
};

// Positions go to their own table, heights to the coefficient places from 14 on, so a height is
// varied like any other coefficient. Entries beyond the given points keep their earlier contents.
void Set_Points(const Point_Case& c) {
    Pattern_Record& p = Per_Pattern_Block[0];
    for (std::size_t k = 0; k < c.positions.size(); ++k) {
        p.Background_Position[k] = c.positions[k];
        p.Pattern_Value[13 + k] = c.heights[k];
    }
    p.Nba = int(c.positions.size());
    p.Nba_Sign = 1;
    p.Background_Refined = true;
    Set_Background_Flags(Refinement_Model::Process_Job);
}

// Linear interpolation in double between (positions, heights), the ends extended flat.
double Interpolated(const Point_Case& c, double x) {
    const auto& P = c.positions;
    const auto& H = c.heights;
    if (x <= P.front()) return H.front();
    // Takes the first segment whose end is not below x, so a position on a point belongs to the
    // segment ending there. For points 21, 40, 70 with heights 50, 70, 30, x = 30 gives 50 + 9 /
    // 19 * 20 = 59.47.
    for (std::size_t k = 1; k < P.size(); ++k)
        if (x <= P[k]) return H[k - 1] + (x - P[k - 1]) / (P[k] - P[k - 1]) * (H[k] - H[k - 1]);
    return H.back();
}

TEST_F(Background_Model, InterpolationMatchesDirectEvaluation) {
    const Point_Case cases[] = {
        {{5.0f, 30.0f, 55.5f, 91.0f}, {100.0f, 80.0f, 120.0f, 60.0f}},  // P_1 before the first point, last after Thmax
        {{21.0f, 40.0f, 70.0f}, {50.0f, 70.0f, 30.0f}},                  // P_1 after it, appended point at Thmax
        {{10.0f, 50.0f, 90.0f}, {10.0f, 30.0f, 20.0f}},                  // points exactly at Thmin and Thmax
    };
    for (const Point_Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first position " << c.positions[0]);
        // A marker no interpolation can produce here: a point the computation skips keeps -999 and
        // fails, instead of passing on the previous case's value.
        for (int i = 1; i <= Points; ++i) BK(i) = -999.0f;
        Set_Points(c);
        const std::vector<float> bk = Compute();
        for (int i = 1; i <= Points; ++i)
            EXPECT_NEAR(bk[std::size_t(i - 1)], Interpolated(c, X(i)), 1.0e-3) << "point " << i;
        Check_Derivatives(range(14, 13 + int(c.positions.size())), 1.0e-2);
    }
}

TEST_F(Background_Model, PointAtThmaxIsInterpolatedAndTheTablesGainIt) {
    // The last position, 60, lies below Thmax = 90, so a third point is appended at index 2 of the
    // position table.
    Set_Points({{20.0f, 60.0f}, {40.0f, 80.0f}});
    BK(Points) = -999.0f;
    Compute();
    // Appended point: Thmax with the last height, in the model's own places.
    EXPECT_FLOAT_EQ(P().Background_Position[2], 90.0f);
    EXPECT_FLOAT_EQ(P().Appended_Background_Height, 80.0f);
    // The appended point is not counted; otherwise the next cycle would take it for a given point.
    EXPECT_EQ(P().Nba, 2);
    EXPECT_FLOAT_EQ(Place(16), 0.0f);  // the coefficient list is not written
    EXPECT_FLOAT_EQ(BK(Points), 80.0f);
    // Place 15 is the last given height. The appended height copies it, so both ends of the
    // closing segment move together and the slope is 1.
    EXPECT_FLOAT_EQ(float(Analytic(Points, 15)), 1.0f);
    // The height of the appended point follows the last height every cycle.
    B(2) = 90.0f;
    Compute();
    EXPECT_FLOAT_EQ(P().Appended_Background_Height, 90.0f);
    EXPECT_FLOAT_EQ(BK(Points), 90.0f);

    // A last point above Thmax: nothing is appended.
    P().Background_Position[2] = 0.0f;
    // Cleared before the second run, so that zeros afterwards prove that nothing was appended.
    P().Appended_Background_Height = 0.0f;
    Set_Points({{20.0f, 95.0f}, {40.0f, 80.0f}});
    Compute();
    EXPECT_FLOAT_EQ(P().Background_Position[2], 0.0f);
    EXPECT_FLOAT_EQ(P().Appended_Background_Height, 0.0f);
    // Thmax falls inside the segment from 20 to 95: 70 / 75 of the way from 40 to 80, or 77.33.
    EXPECT_NEAR(BK(Points), 40.0 + 70.0 / 75.0 * 40.0, 1.0e-3);
}

TEST_F(Background_Model, ClosePointsGiveAFlatSegment) {
    // The middle positions differ by just 0.00005, still distinct as floats, while their heights
    // jump from 30 to 70; a slope over that width would be huge and sensitive to rounding.
    Set_Points({{10.0f, 50.0f, 50.00005f, 90.0f}, {10.0f, 30.0f, 70.0f, 70.0f}});
    const std::vector<float> bk = Compute();
    // x = 50 lies in the segment (50, 50.00005]: flat at the first height.
    EXPECT_FLOAT_EQ(bk[20], 30.0f);
    // Point 21 depends wholly on the second height (place 15) and not on the third (place 16), in
    // line with the flat segment.
    EXPECT_FLOAT_EQ(float(Analytic(21, 15)), 1.0f);
    EXPECT_FLOAT_EQ(float(Analytic(21, 16)), 0.0f);
    EXPECT_NEAR(bk[21], 70.0, 1.0e-3);
}

TEST_F(Background_Model, VariableStepFindsTheFirstPoint) {
    P().Constant_Step = 0;
    // Positions 10 + 0.05 i^2 run from 10 to 90 with growing gaps, so the first point cannot be
    // found from Step.
    for (int i = 0; i < Points; ++i) Pattern_Point_Arrays.TXV(i, 0) = 10.0f + 0.05f * float(i * i);
    P().Thmax = X(Points);
    const Point_Case c{{20.0f, 60.0f, 80.0f}, {100.0f, 50.0f, 75.0f}};
    Set_Points(c);
    const std::vector<float> bk = Compute();
    // Point 15 (19.8) is the one just before P_1: it starts the interpolation and is taken
    // along the first segment, slightly before its start.
    EXPECT_NEAR(bk[14], 100.0 + (X(15) - 20.0) * (50.0 - 100.0) / 40.0, 1.0e-3);
    for (int i = 1; i <= Points; ++i)
        if (i != 15) {
            EXPECT_NEAR(bk[std::size_t(i - 1)], Interpolated(c, X(i)), 1.0e-3) << "point " << i;
        }
    Check_Derivatives(range(14, 16));
}

// --- additional profiles, bounds and patterns left alone ---------------------------------

TEST_F(Background_Model, AdditionalProfilesUseTheirOwnPlaces) {
    auto& store = Refinement_Setup::Background_Profile_Store;
    store.Points = Points;
    store.Profiles = 3;
    store.Patterns = 1;
    store.Value.assign(std::size_t(Points * 3), 0.0f);
    // Each profile has its own amplitude and frequency, so exchanged profiles or points would not
    // cancel out.
    for (int k = 1; k <= 3; ++k)
        for (int i = 1; i <= Points; ++i) store.At(i, k, 1) = float(k) * std::sin(0.1f * float(i * k));
    P().MORE = 2;
    P().N_Background_Profiles = 3;
    // A large value next to the profile places: a scale read one place too early would throw the
    // background off by hundreds.
    Place(290) = 1000.0f;  // the last background coefficient: not a profile's
    Place(291) = 2.0f;
    Place(292) = -1.5f;
    Place(293) = 0.5f;
    B(1) = 7.0f;
    Kind(0, 1);
    const std::vector<float> bk = Compute();
    for (int i = 1; i <= Points; ++i) {
        double want = 7.0;
        // Profile k is scaled by place 290 + k and added to the constant 7 from coefficient 1.
        for (int k = 1; k <= 3; ++k) want += double(Place(290 + k)) * store.At(i, k, 1);
        EXPECT_NEAR(bk[std::size_t(i - 1)], want, 1.0e-4) << "point " << i;
    }
    // Places 290 and 294 enclose the profile scales; both must have derivative 0, analytically and
    // numerically.
    Check_Derivatives({14, 290, 291, 292, 293, 294});

    // A background that is not recomputed still gets the profiles' derivatives.
    Kind(1, 1);
    // The derivative by a scale is the profile value itself: 2 sin(1.0) = 1.683 for profile 2 at
    // point 5.
    EXPECT_NEAR(Analytic(5, 292), store.At(5, 2, 1), 1.0e-6);
    EXPECT_EQ(Analytic(5, 14), 0.0);
}

TEST_F(Background_Model, RefinementBoundsTheBackground) {
    B(1) = 50.0f;
    B(2) = 200.0f;  // from -150 at Thmin to 130 at Thmax
    P().Bkpos = 50.0f;
    P().Ymax = 100.0f;
    Kind(0, 1);
    struct Case {
        int job;
        bool bounded;
    };
    // Jobs -1, 0 and 1 are bounded, 2 and -2 are not.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{-1, true}, Case{2, false}, Case{-2, false}}) {
        P().Job = c.job;
        const std::vector<float> bk = Compute();
        for (int i = 1; i <= Points; ++i) {
            const double raw = 50.0 + 200.0 * (X(i) / 50.0 - 1.0);
            // Values outside 0..Ymax become 0 and are not cut to the nearer bound: x = 36 gives -6
            // and x = 64 gives 106, both set to 0, while 38 (2) and 62 (98) are kept.
            const double want = c.bounded && (raw < 0.0 || raw > 100.0) ? 0.0 : raw;
            EXPECT_NEAR(bk[std::size_t(i - 1)], want, 1.0e-3) << "Job " << c.job << " point " << i;
        }
    }
}

TEST_F(Background_Model, OtherPatternsAreLeftAlone) {
    for (int i = 1; i <= Points; ++i) BK(i) = 3.0f;
    // Set from the start, so that a computation which wrongly ran would put 9 over the marker 3.
    B(1) = 9.0f;
    Kind(1, 1);  // a background file
    Compute_Cycle_Background(Refinement_Model::Process_Job, 1);
    EXPECT_FLOAT_EQ(BK(1), 3.0f);
    Kind(0, 1);
    // Kind 0 would be recomputed, so the marker's survival now rests on this flag alone; the
    // derivative list must be empty as well.
    P().Int = true;  // integrated intensities
    Compute_Cycle_Background(Refinement_Model::Process_Job, 1);
    EXPECT_FLOAT_EQ(BK(1), 3.0f);
    std::array<Background_Term, Max_Background_Terms> terms{};
    EXPECT_EQ(Background_Derivatives(Refinement_Model::Process_Job, 1, 1, terms), 0);
    P().Int = false;
    // Out-of-range pattern and point numbers do nothing.
    Compute_Cycle_Background(Refinement_Model::Process_Job, 0);
    Compute_Cycle_Background(Refinement_Model::Process_Job, 2);
    // Point numbers run from 1 to Points, so 0 and 42 are the nearest invalid ones; pattern 2
    // exceeds the one pattern of the model.
    EXPECT_EQ(Background_Derivatives(Refinement_Model::Process_Job, 1, 0, terms), 0);
    EXPECT_EQ(Background_Derivatives(Refinement_Model::Process_Job, 1, Points + 1, terms), 0);
    EXPECT_EQ(Background_Derivatives(Refinement_Model::Process_Job, 2, 1, terms), 0);
    Compute_Cycle_Background(Refinement_Model::Process_Job, 1);
    // The same coefficient now reaches the array, which shows that the earlier calls were held
    // back by the kind and by Int, not by a faulty setup.
    EXPECT_FLOAT_EQ(BK(1), 9.0f);
}

}  // namespace
