// Profile functions against direct evaluation: unit area by numerical integration, the
// derivative factor U = -d ln(value)/d z2 by central differences, and the special values.

#include "refinement/cycle/profile_functions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "refinement/cycle/asymmetry_terms.hpp"
#include "refinement/model/screen_messages.hpp"

namespace {

using namespace Refinement_Cycle;
using State = Profile_Work_State_Double;

// A state for a peak of width H and the shape parameters of each profile.
State shape_state(int p, double H) {
    State s;
    s.H = H;
    s.H_Right = 1.6 * H;
    s.Eta = p == 6 ? 1.8 : 0.35;
    s.Eta_Right = 0.8;
    s.W_Left = 0.1;
    s.W_Right = 0.15;
    s.Offset = 0.3 * H;
    if (p == 6) {
        Pearson_VII_Constant_Set c;
        Compute_Pearson_VII_Constants(float(s.Eta), c);
        s.Pearson_Normaliser = c.Normaliser;
        s.Pearson_Four_M_H2 = c.Four_M_H2;
    }
    return s;
}

// The value at Delta, with z2 formed as the point routines form it (the right width for
// profile 11 on the right side).
double value_at(int p, State& s, double delta) {
    s.Delta = delta;
    const double h = (p == 11 && delta > 0) ? s.H_Right : s.H;
    const double z2 = (delta / h) * (delta / h);
    return Profile_Function_Value(1, p, z2, 0.0, s);
}

// Integral over the whole line through x = s tan(theta), so Lorentzian tails are covered.
double line_integral(const std::function<double(double)>& f, double scale) {
    const int N = 400000;
    double sum = 0;
    for (int i = 0; i < N; ++i) {
        const double th = -M_PI / 2 + (i + 0.5) * M_PI / N;
        const double c = std::cos(th);
        sum += f(scale * std::tan(th)) * scale / (c * c);
    }
    return sum * M_PI / N;
}

TEST(Profile_Function_Value, AnalyticShapesHaveUnitArea) {
    for (int p : {0, 1, 2, 3, 4, 5, 6, 11}) {
        State s = shape_state(p, 0.37);
        const double area = line_integral([&](double d) { return value_at(p, s, d); }, 0.37);
        // profiles 6 and 11 carry six- and seven-digit constants
        EXPECT_NEAR(area, 1.0, (p == 6 || p == 11) ? 2e-6 : 2e-7) << "profile " << p;
    }
}

TEST(Profile_Function_Value, DerivativeFactorMatchesCentralDifferences) {
    for (int p : {0, 1, 2, 3, 4, 5, 6, 11}) {
        for (double delta : {-0.41, -0.05, 0.12, 0.3, 0.77}) {
            State s = shape_state(p, 0.37);
            const double h = (p == 11 && delta > 0) ? s.H_Right : s.H;
            const double z2 = (delta / h) * (delta / h);
            s.Delta = delta;
            const double v = Profile_Function_Value(1, p, z2, 0.0, s);
            const double u = s.U;
            // profile 4 depends on Delta beyond z2: the factor covers the z2 path alone, so
            // vary z2 with Delta held
            const double e = 1e-6 * std::max(z2, 1e-3);
            const double vp = Profile_Function_Value(1, p, z2 + e, 0.0, s);
            const double vm = Profile_Function_Value(1, p, z2 - e, 0.0, s);
            double expected = -(std::log(vp) - std::log(vm)) / (2 * e);
            if (p == 4) {
                // only the central peak carries z2; its share of -dV/dz2 over V
                State t = s;
                t.W_Left = t.W_Right = 0;
                const double vc = Profile_Function_Value(1, 5, z2, 0.0, t);
                const double uc = t.U;
                expected = (1 - s.W_Left - s.W_Right) * vc * uc / v;
                const double c = (delta + s.Offset) / s.H, f = (delta - s.Offset) / s.H;
                State a = s, b = s;
                Profile_Function_Value(1, 5, c * c, 0.0, a);
                Profile_Function_Value(1, 5, f * f, 0.0, b);
                const double vl = Profile_Function_Value(1, 5, c * c, 0.0, a) * s.H;
                const double vr = Profile_Function_Value(1, 5, f * f, 0.0, b) * s.H;
                expected += (s.W_Left * vl * a.U + s.W_Right * vr * b.U) / (v * s.H);
                EXPECT_NEAR(u, expected, 1e-9 * std::max(1.0, std::abs(expected))) << "profile 4, " << delta;
                continue;
            }
            EXPECT_NEAR(u, expected, 1e-5 * std::max(1.0, std::abs(expected))) << "profile " << p << ", " << delta;
        }
    }
}

TEST(Profile_Function_Value, PeakMaximaAndSpecialCases) {
    struct Row { int p; double peak; };
    const Row rows[] = {{0, 0.93943727}, {1, 0.63661975}, {2, 0.81944966}, {3, 0.76642096}};
    for (const auto& r : rows) {
        State s = shape_state(r.p, 0.5);
        EXPECT_NEAR(value_at(r.p, s, 0.0), r.peak / 0.5, 1e-7) << r.p;
    }
    for (double d : {0.0, -0.2, 0.45, 1.3}) {
        State s = shape_state(5, 0.5), g = shape_state(0, 0.5), l = shape_state(1, 0.5);
        s.Eta = 0;
        EXPECT_NEAR(value_at(5, s, d), value_at(0, g, d), 1e-8);
        EXPECT_NEAR(s.U, g.U, 1e-8);
        s.Eta = 1;
        EXPECT_NEAR(value_at(5, s, d), value_at(1, l, d), 1e-8);
        EXPECT_NEAR(s.U, l.U, 1e-8);
        State three = shape_state(4, 0.5), pv = shape_state(5, 0.5);
        three.W_Left = three.W_Right = 0;
        EXPECT_NEAR(value_at(4, three, d), value_at(5, pv, d), 1e-12);
        EXPECT_NEAR(three.U, pv.U, 1e-12);
    }
}

TEST(Profile_Function_Value, SplitPseudoVoigtTakesTheMixingOfItsSide) {
    State s = shape_state(11, 0.4);
    const double norm = ((1.0126586 * s.Eta + 2.128934) * s.H + (1.0126586 * s.Eta_Right + 2.128934) * s.H_Right) / 4;
    EXPECT_NEAR(value_at(11, s, 0.0), 1.0 / norm, 1e-12);  // Delta = 0: left side, G = L = 1
    const double zl = 0.25, zr = 0.25;
    s.Delta = -0.2;
    const double left = Profile_Function_Value(1, 11, zl, 0.0, s);
    EXPECT_NEAR(left * norm, s.Eta / (1 + 4 * zl) + (1 - s.Eta) * std::exp(-2.7725887 * zl), 1e-7);
    s.Delta = 0.3;
    const double right = Profile_Function_Value(1, 11, zr, 0.0, s);
    EXPECT_NEAR(right * norm, s.Eta_Right / (1 + 4 * zr) + (1 - s.Eta_Right) * std::exp(-2.7725887 * zr), 1e-7);
}

// Profile 7 without asymmetry is the pseudo-Voigt; with it, still of unit area.
TEST(Profile_Function_Value, AxialDivergenceProfile) {
    State s = shape_state(7, 0.2);
    State pv = shape_state(5, 0.2);
    s.Position = 30.0;
    for (double d : {-0.3, 0.0, 0.15}) {
        s.X = 30.0 + d;
        s.Delta = d;
        const double z2 = (d / 0.2) * (d / 0.2);
        EXPECT_NEAR(Profile_Function_Value(1, 7, z2, 30.0, s), value_at(5, pv, d), 1e-9) << d;
        EXPECT_EQ(s.U, 0.0);
    }
    s.Asymmetry = true;
    s.S_L = 0.02;
    s.D_L = 0.02;
    double area = 0;
    const double step = 0.0005;
    for (double x = 26.0; x < 34.0; x += step) {
        s.X = x + step / 2;
        s.Delta = s.X - 30.0;
        const double z2 = (s.Delta / 0.2) * (s.Delta / 0.2);
        area += Profile_Function_Value(1, 12, z2, 30.0, s) * step;
    }
    EXPECT_NEAR(area, 1.0, 2e-2);  // truncated Lorentzian tails (eta 0.35) beyond +-4 degrees
}

// A numerical table of two profiles, triangles of half-width 1 and 2 (in FWHM units), at
// positions 20 and 60.
Refinement_Model::Numerical_Profile_Record triangle_table() {
    Refinement_Model::Numerical_Profile_Record t;
    const int n = 41, stride = Refinement_Model::Numerical_Profile_Record::Max_Points;
    t.Points = n;
    t.Profiles = 2;
    t.Positions = {20.0f, 60.0f};
    t.Abscissa.resize(n);
    t.Value.assign(std::size_t(stride) * 2, 0.0f);
    for (int i = 0; i < n; ++i) {
        const double x = -2.0 + 0.1 * i;
        t.Abscissa[i] = float(x);
        t.Value[i] = float(std::max(0.0, 1.0 - std::abs(x)));
        t.Value[i + stride] = float(std::max(0.0, (1.0 - std::abs(x) / 2) / 2));
    }
    return t;
}

TEST(Profile_Function_Value, NumericalProfileInterpolatesAndIsGuarded) {
    const auto table = triangle_table();
    State s;
    s.H = 0.5;
    s.Numerical = &table;
    auto at = [&](double delta, double P) {
        s.Delta = delta;
        return Profile_Function_Value(1, 8, (delta / s.H) * (delta / s.H), P, s);
    };
    struct Row { double delta, P, expected; };
    const Row rows[] = {
        {0.0, 20.0, 1.0 / 0.5},                 // first profile, peak
        {0.25, 20.0, 0.5 / 0.5},                // t = 0.5
        {0.25, 60.0, 0.375 / 0.5},              // second profile
        {0.25, 40.0, (0.5 * 0.5 + 0.5 * 0.375) / 0.5},  // half way
        {0.25, 90.0, 0.375 / 0.5},              // past the last profile: the last one alone
        {0.25, 10.0, 0.5 / 0.5},                // below the first profile: the first one alone
        // far below it, in the tail: the first profile's 0.1 at t = 0.9, where the first pair
        // extrapolated to 2.25 x 0.1 - 1.25 x 0.275 < 0, a negative profile value
        {0.45, -30.0, 0.1 / 0.5},
        {0.45, 10.0, 0.1 / 0.5},
        {1.0, 20.0, 0.0},                       // t at the last abscissa
        {3.0, 20.0, 0.0},                       // beyond it
    };
    for (const auto& r : rows) EXPECT_NEAR(at(r.delta, r.P), r.expected, 1e-6) << r.delta << " " << r.P;
    // U from the interpolation slope: -(dV/dt) / (2 t V); here t = 0.5, V = 0.5, dV/dt = -1
    at(0.25, 20.0);
    EXPECT_NEAR(s.U, 1.0 / (2 * 0.5 * 0.5), 1e-5);
    at(0.0, 20.0);
    EXPECT_EQ(s.U, 0.0);
    // unit area of the first profile (the triangle integrates to 1 in units of t)
    double area = 0;
    for (int i = 0; i < 4000; ++i) area += at(-1.0 + (i + 0.5) * 0.0005, 20.0) * 0.0005;
    EXPECT_NEAR(area, 1.0, 1e-6);
    // no table, or an empty one: 0 and no fault
    Refinement_Model::Numerical_Profile_Record empty;
    s.Numerical = &empty;
    EXPECT_EQ(at(0.1, 20.0), 0.0);
    s.Numerical = nullptr;
    EXPECT_EQ(at(0.1, 20.0), 0.0);
}

TEST(Profile_Function_Value, IllegalProfileNumbersStop) {
    for (int p : {-1, 14, 99}) {
        Refinement_Model::Screen_Message_Capture screen;
        State s;
        EXPECT_THROW(Profile_Function_Value(1, p, 0.0, 0.0, s), Refinement_Model::Refinement_Stop) << p;
        ASSERT_FALSE(screen.Lines().empty());
        EXPECT_NE(screen.Lines().back().find("Illegal profile function request"), std::string::npos);
    }
}

TEST(Profile_Function_Value, SinglePrecisionAgreesWithDouble) {
    for (int p : {0, 1, 2, 3, 4, 5, 6, 11}) {
        State d = shape_state(p, 0.3);
        Profile_Work_State f;
        f.H = float(d.H); f.H_Right = float(d.H_Right); f.Eta = float(d.Eta); f.Eta_Right = float(d.Eta_Right);
        f.W_Left = float(d.W_Left); f.W_Right = float(d.W_Right); f.Offset = float(d.Offset);
        f.Pearson_Normaliser = float(d.Pearson_Normaliser); f.Pearson_Four_M_H2 = float(d.Pearson_Four_M_H2);
        f.Delta = 0.2f;
        const double vd = value_at(p, d, 0.2);
        const double h = p == 11 ? d.H_Right : d.H;
        const float vf = Profile_Function_Value(1, p, float((0.2 / h) * (0.2 / h)), 0.0f, f);
        EXPECT_NEAR(vf / vd, 1.0, 1e-5) << p;
        EXPECT_NEAR(f.U / d.U, 1.0, 1e-5) << p;
    }
}

}  // namespace
