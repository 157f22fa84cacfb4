#include "refinement/setup/intensity_corrections.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "library/symmetry/space_group_constructor.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "refinement/setup/extinction_factor.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/refinement/setup/cylinder_transmission_oracle.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Setup;

constexpr int Reflections = 6;
constexpr int Parameters = 30;
constexpr double Pi = 3.14159265358979323846;

// Slots and places of the values the corrections read.
constexpr int Bov = 2, Pref1 = 12, Pref2 = 13, Extinc = 17, Abscor1 = 41, Abscor2 = 42;
constexpr int MD_r(int axis) { return 83 + 2 * axis; }
constexpr int Fraction(int axis) { return 84 + 2 * axis; }
constexpr int Bank = 9, P0 = 10, Cp = 11, Tau = 12, Lambda_rat = 13;

template <class T>
void Make(Model_Array<T>& a, std::int64_t rows, std::int64_t inner, std::int64_t columns) {
    a.assign(std::size_t(rows * inner * columns), T{});
    a.Rows = rows;
    a.Inner = inner;
    a.Columns = columns;
    a.Allocated = true;
}

Pattern_Record& Pattern() { return Per_Pattern_Block[0]; }
Phase_Pattern_Record& Slots() { return Per_Pattern_Block[0].Phase[0]; }
float& Slot(int s) { return Slots().Profile_Value[std::size_t(s - 1)]; }
float& Place(int s) { return Pattern().Pattern_Value[std::size_t(s - 1)]; }
float& Deriv(int n) { return Parameter_Arrays.DERIV[std::size_t(n - 1)]; }

// A monoclinic cell (unique axis b) and its reciprocal metric, in double precision.
struct Metric {
    double g[3][3];  // G*
    Metric() {
        const double a = 5.1, b = 6.3, c = 7.2, beta = 101.5 * Pi / 180.0;
        const double G[3][3] = {{a * a, 0, a * c * std::cos(beta)}, {0, b * b, 0}, {a * c * std::cos(beta), 0, c * c}};
        const double det = G[0][0] * G[1][1] * G[2][2] - G[0][2] * G[1][1] * G[2][0];
        g[0][0] = G[1][1] * G[2][2] / det;
        g[1][1] = (G[0][0] * G[2][2] - G[0][2] * G[2][0]) / det;
        g[2][2] = G[0][0] * G[1][1] / det;
        g[0][2] = g[2][0] = -G[0][2] * G[1][1] / det;
        g[0][1] = g[1][0] = g[1][2] = g[2][1] = 0.0;
    }
    double Dot(const std::array<double, 3>& u, const std::array<double, 3>& v) const {
        double s = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) s += u[i] * g[i][j] * v[j];
        return s;
    }
    Reciprocal_Metric33 Upper() const {
        Reciprocal_Metric33 m{};
        m[0][0] = float(g[0][0]);
        m[1][1] = float(g[1][1]);
        m[2][2] = float(g[2][2]);
        m[1][2] = float(2 * g[1][2]);
        m[0][2] = float(2 * g[0][2]);
        m[0][1] = float(2 * g[0][1]);
        m[1][0] = m[2][0] = m[2][1] = 99.0f;  // never read
        return m;
    }
};

// One call of a correction routine on reflection 2 of pattern 1, phase 1.
enum class Kind { Angle, Tof, Energy };
struct Reflection {
    std::array<double, 3> h{1, 2, 1};
    double lambda = 1.54;  // constant wavelength; the d of a time-of-flight reflection follows from h
    int component = 1;
};

class IntensityCorrections : public ::testing::Test {
protected:
    Metric metric;
    Reflection refl;

    void SetUp() override {
        Job = Job_Control_Record{};
        Job.NPATT = 1;
        Job.Nph = 1;
        Job.N_Refined_Parameters = Parameters;
        Per_Pattern_Block[0] = Pattern_Record{};
        Phase[0] = Phase_Record{};
        Make_Arrays(Process_Job);
        LTMD_Space_Group_Operations::Set_SpaceGroup("P 1 2/m 1", Phase[0].Phase_Space_Group);
        Pattern().Ratio = 0.5f;
        Slots().Cell_Volume = 225.0f;
        Set_Direction(0, {0, 0, 1});
    }
    // The arrays made here go with the test: the next test of the program allocates the job's
    // arrays again, which it may not do over arrays still allocated.
    void TearDown() override { Deallocate_Refinement_Arrays(Process_Job); }

    static void Make_Arrays(Refinement_Job& job) {
        Make(job.Reflection_Arrays.CORR, Reflections, 1, 1);
        Make(job.Reflection_Arrays.FF, Reflections, 1, 1);
        Make(job.Reflection_Arrays.REFS, Reflections, 6, 1);
        Make(job.Parameter_Arrays.DERIV, Parameters, 1, 1);
    }

    void Set_Direction(int axis, std::array<double, 3> p) {
        auto& d = Slots().PO_Axis_Direction[std::size_t(axis)];
        for (int i = 0; i < 3; ++i) d[i] = float(p[i]);
        Slots().PO_Axis_Length2[std::size_t(axis)] = float(metric.Dot(p, p));
    }
    // A profile slot or pattern place with its refined parameter number and, as the decoding
    // of the codes leaves it, its multiplier in the code.
    void Refine_Slot(int slot, float value, int number, float multiplier = 1.0f) {
        Slot(slot) = value;
        Slots().Profile_Param_Number[std::size_t(slot - 1)] = number;
        Slots().Profile_Code[std::size_t(slot - 1)] = multiplier;
    }
    void Refine_Place(int place, float value, int number, float multiplier = 1.0f) {
        Place(place) = value;
        Pattern().Pattern_Param_Number[std::size_t(place - 1)] = number;
        Pattern().Pattern_Code[std::size_t(place - 1)] = multiplier;
    }

    double Qh() const { return metric.Dot(refl.h, refl.h); }
    double Sin_Theta() const { return 0.5 * refl.lambda * std::sqrt(Qh()); }

    // The corrected intensity of 1000 counts.
    float Run(Kind kind, int derivatives, Refinement_Job& job = Process_Job) {
        const double qh = Qh();
        const Reflection_Indices h{float(refl.h[0]), float(refl.h[1]), float(refl.h[2])};
        job.Reflection_Arrays.REFS(1, 3, 0) = float(1.0 / std::sqrt(qh));
        const Reciprocal_Metric33 m = metric.Upper();
        float intensity = 1000.0f;
        switch (kind) {
        case Kind::Angle:
            Preferred_Orientation_Correction(job, 1, refl.component, 2, 1, float(qh), float(qh / 4), h, m,
                                             float(Sin_Theta()), intensity, derivatives);
            break;
        case Kind::Tof:
            Preferred_Orientation_Correction_Tof(job, 1, 2, 1, float(qh), float(qh / 4), h, m, intensity, derivatives);
            break;
        case Kind::Energy:
            Preferred_Orientation_Correction_Energy(job, 1, 2, 1, float(qh), float(qh / 4), h, m, intensity, derivatives);
            break;
        }
        return intensity;
    }
    float Corr() const { return Reflection_Arrays.CORR(1, 0); }

    // Every refined parameter's DERIV entry against a central difference of the intensity.
    struct Refined {
        int number;
        float* value;
    };
    void Check_Derivatives(Kind kind, const std::vector<Refined>& refined, const std::string& label) {
        std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 0.0f);
        Run(kind, 1);
        const std::vector<float> analytic(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end());
        for (const Refined& r : refined) {
            const float x = *r.value;
            const float step = 1.0e-3f * std::max(1.0f, std::abs(x));
            *r.value = x + step;
            const double up = Run(kind, 0);
            *r.value = x - step;
            const double down = Run(kind, 0);
            *r.value = x;
            const double numeric = (up - down) / (2.0 * step);
            EXPECT_NEAR(analytic[std::size_t(r.number - 1)], numeric, 2.0e-3 * std::abs(numeric) + 0.05)
                << label << ", parameter " << r.number;
        }
    }
};

// Preferred orientation of the March-Dollase model for the reflection (1,2,1) against the
// angle between the Cartesian reciprocal vectors, over the equivalents of 2/m (unique b)
// written out by hand; temperature, roughness (v = 1/sin(theta)) and the second component's
// weight on top.
TEST_F(IntensityCorrections, ConstantWavelengthValueAgainstDirectGeometry) {
    Pattern().Nor = 1;
    Pattern().MORE = 1;
    Set_Direction(0, {1, 0, 1});
    Slot(Pref1) = 0.8f;
    Slot(Pref2) = 0.1f;
    Slot(Bov) = 0.6f;
    Place(P0) = 0.05f;
    Place(Cp) = 0.3f;
    Place(Tau) = 0.4f;
    refl.component = 2;
    Run(Kind::Angle, 0);

    const std::array<double, 3> p{1, 0, 1};
    const auto& h = refl.h;
    const std::array<std::array<double, 3>, 4> equivalents{
        {{h[0], h[1], h[2]}, {-h[0], h[1], -h[2]}, {-h[0], -h[1], -h[2]}, {h[0], -h[1], h[2]}}};
    double md = 0;
    for (const auto& e : equivalents) {
        const double c = metric.Dot(e, p) / std::sqrt(metric.Dot(e, e) * metric.Dot(p, p));
        const double w = 0.8 * 0.8 * c * c + (1 - c * c) / 0.8;
        md += std::pow(w, -1.5) / 4;
    }
    const double po = 0.1 + 0.9 * md;
    const double t = std::exp(-2 * 0.6 * Qh() / 4);
    const double u = 0.4 / Sin_Theta();
    const double roughness = 1 - 0.05 - 0.3 * u * (1 - u);
    EXPECT_NEAR(Corr(), po * t * roughness * 0.5, 2e-6);
}

// The edge cases of the orientation models, each against its closed form.
TEST_F(IntensityCorrections, OrientationModelEdgeCases) {
    // No orientation parameters, not refined, models 0 and 1: the factor is exactly 1.
    for (int nori : {0, 1}) {
        Pattern().Nor = nori;
        Deriv(5) = 2.0f;
        Run(Kind::Angle, 1);
        EXPECT_EQ(Corr(), 1.0f) << nori;
        EXPECT_EQ(Deriv(5), 2.0f);
    }
    // Model 0 with the scattering vector perpendicular to P: a^2 = (pi/2)^2.
    Pattern().Nor = 0;
    refl.h = {0, 1, 0};
    Set_Direction(0, {0, 0, 1});
    Slot(Pref1) = 0.2f;
    Slot(Pref2) = 0.3f;
    Run(Kind::Angle, 0);
    EXPECT_NEAR(Corr(), 0.3f + 0.7f * std::exp(2.4674013f * 0.2f), 1e-6);
    // Models 2 and 3 without axes give 0.
    for (int nori : {2, 3}) {
        Pattern().Nor = nori;
        Slots().naxes = 0;
        Slots().N_Int_steps = 10;
        EXPECT_EQ(Run(Kind::Angle, 0), 0.0f);
        EXPECT_EQ(Corr(), 0.0f);
    }
}

// Model 2 with fractions 0.3 and 0.5 stored uses 0.3 and 0.7.
TEST_F(IntensityCorrections, LastAxisFractionIsOneLessTheOthers) {
    Pattern().Nor = 2;
    Slots().naxes = 2;
    Set_Direction(0, {1, 0, 0});
    Set_Direction(1, {0, 1, 0});
    Slot(MD_r(1)) = 0.7f;
    Slot(MD_r(2)) = 1.3f;
    Slot(Fraction(1)) = 0.3f;
    Slot(Fraction(2)) = 0.5f;
    Run(Kind::Angle, 0);
    const float both = Corr();
    // Each axis alone (fraction 1 on it) gives its March-Dollase average.
    Slots().naxes = 1;
    Run(Kind::Angle, 0);
    const float first = Corr();
    Set_Direction(0, {0, 1, 0});
    Slot(MD_r(1)) = 1.3f;
    Run(Kind::Angle, 0);
    const float second = Corr();
    EXPECT_NEAR(both, 0.3f * first + 0.7f * second, 1e-6);
}

// The energy routine takes the reflection itself; the constant-wavelength and time-of-flight
// routines average over the equivalents (here (1,1,1) and (-1,1,-1) lie at other angles to
// (0,1,1)).
TEST_F(IntensityCorrections, EnergyDoesNotAverageOverEquivalents) {
    Pattern().Nor = 1;
    const std::array<double, 3> p{0, 1, 1};
    Set_Direction(0, p);
    Slot(Pref1) = 0.6f;
    refl.h = {1, 1, 1};
    auto march_dollase = [&](const std::array<double, 3>& e) {
        const double c2 = std::pow(metric.Dot(e, p), 2) / (metric.Dot(e, e) * metric.Dot(p, p));
        return std::pow(0.36 * c2 + (1 - c2) / 0.6, -1.5);
    };
    const double itself = march_dollase(refl.h);
    const double averaged =
        0.25 * (itself + march_dollase({-1, 1, -1}) + march_dollase({-1, -1, -1}) + march_dollase({1, -1, 1}));
    ASSERT_GT(std::abs(itself - averaged), 1e-3);
    Run(Kind::Energy, 0);
    EXPECT_NEAR(Corr(), itself, 2e-6);
    Run(Kind::Angle, 0);
    EXPECT_NEAR(Corr(), averaged, 2e-6);
    Run(Kind::Tof, 0);
    EXPECT_NEAR(Corr(), averaged, 2e-6);
    // An explicit operator list (constant wavelength) takes the reduced set only; -h has the
    // same angle, so the average is the same.
    Phase[0].Operators_Fixed = true;
    Run(Kind::Angle, 0);
    EXPECT_NEAR(Corr(), averaged, 2e-6);
}

// The March-Dollase-Wright model (NORI 3) averages each equivalent over N azimuth steps at the
// reflection's sin(theta). The table of the steps is the job's and is built again when N
// changes: one job going through several step counts, with a second job of its own count
// corrected between them, gives each time the average written out here in double precision.
TEST_F(IntensityCorrections, AzimuthStepsOfEachJobAgainstDirectAverage) {
    Pattern().Nor = 3;
    Slots().naxes = 1;
    const std::array<double, 3> p{0, 1, 1};
    Set_Direction(0, p);
    const double r = 0.7;
    Slot(MD_r(1)) = float(r);
    const auto direct = [&](int steps) {
        const double t2 = Sin_Theta() * Sin_Theta(), c2 = std::abs(1.0 - t2);
        const auto& h = refl.h;
        // The equivalents of 2/m (unique axis b).
        const std::array<std::array<double, 3>, 4> equivalents{
            {{h[0], h[1], h[2]}, {-h[0], h[1], -h[2]}, {-h[0], -h[1], -h[2]}, {h[0], -h[1], h[2]}}};
        double sum = 0.0;
        for (const auto& e : equivalents) {
            const double cos2 = std::pow(metric.Dot(e, p), 2) / (metric.Dot(e, e) * metric.Dot(p, p));
            const double sin2 = std::abs(1.0 - cos2);
            double over_steps = 0.0;
            for (int l = 1; l <= steps; ++l) {
                const double sa = std::sin(2.0 * Pi * l / steps);
                const double x = cos2 * t2 + sin2 * c2 * sa * sa;
                over_steps += std::pow(r * r * x + std::abs(1.0 - x) / r, -1.5);
            }
            sum += over_steps / steps;
        }
        return sum / double(equivalents.size());
    };

    constexpr int Other_Steps = 5;
    const auto other = std::make_unique<Refinement_Job>();
    Make_Arrays(*other);
    other->Job = Job;
    other->Per_Pattern_Block[0] = Per_Pattern_Block[0];
    other->Phase[0] = Phase[0];
    other->Per_Pattern_Block[0].Phase[0].N_Int_steps = Other_Steps;
    const double other_expected = direct(Other_Steps);
    ASSERT_GT(std::abs(direct(8) - direct(3)), 1e-4);  // the step count shows in the value

    for (int steps : {8, 3, 8, 20, 1}) {
        Slots().N_Int_steps = steps;
        Run(Kind::Angle, 0);
        EXPECT_NEAR(Corr(), direct(steps), 1e-5) << steps << " steps";
        Run(Kind::Angle, 0, *other);
        EXPECT_NEAR(other->Reflection_Arrays.CORR(1, 0), other_expected, 1e-5) << "after " << steps << " steps";
    }
}

// Derivatives of every correction parameter against central differences, model by model.
TEST_F(IntensityCorrections, ConstantWavelengthDerivatives) {
    struct Case {
        int nori;
        const char* label;
    };
    for (const Case& c : {Case{0, "exponential"}, Case{1, "March-Dollase"}, Case{2, "multi-axial"},
                          Case{3, "March-Dollase-Wright"}}) {
        SetUp();
        Pattern().Nor = c.nori;
        Pattern().MORE = 3;
        Pattern().Ilo = -1;
        Set_Direction(0, {1, 0, 1});
        Set_Direction(1, {0, 1, 1});
        Refine_Slot(Bov, 0.6f, 1);
        Refine_Place(P0, 0.05f, 2);
        Refine_Place(Cp, 0.3f, 3);
        Refine_Place(Tau, 0.4f, 4);
        Refine_Place(Lambda_rat, Place(Lambda_rat), 5);
        refl.component = 2;
        std::vector<Refined> refined{{1, &Slot(Bov)}, {2, &Place(P0)}, {3, &Place(Cp)}, {4, &Place(Tau)},
                                     {5, &Pattern().Ratio}};
        if (c.nori <= 1) {
            Refine_Slot(Pref1, c.nori == 0 ? 0.3f : 0.8f, 6);
            Refine_Slot(Pref2, 0.2f, 7);
            refined.push_back({6, &Slot(Pref1)});
            refined.push_back({7, &Slot(Pref2)});
        } else {
            Slots().naxes = 2;
            Slots().N_Int_steps = 12;
            Refine_Slot(MD_r(1), 0.9f, 8);
            Refine_Slot(Fraction(1), 0.3f, 9);
            Refine_Slot(MD_r(2), 1.2f, 10);
            Slot(Fraction(2)) = 0.5f;
            refined.push_back({8, &Slot(MD_r(1))});
            refined.push_back({9, &Slot(Fraction(1))});
            refined.push_back({10, &Slot(MD_r(2))});
        }
        Check_Derivatives(Kind::Angle, refined, c.label);
    }
}

// Absorption models 1 to 4 on both sides of their branch points, extinction on both sides
// of x = 1, with and without preferred orientation.
TEST_F(IntensityCorrections, TimeOfFlightDerivatives) {
    struct Case {
        int iabscor;
        float abscor1, abscor2, extinc;
        int nori;
        const char* label;
    };
    // d = 1/sqrt(Qh) of (1,2,1) is about 2.55 A; the bank factor 1.6 gives lambda about 4.1 A.
    const Case cases[] = {
        {1, 0.05f, 0.02f, 2.0f, 1, "model 1 exponential form, small extinction"},
        {1, 0.0001f, -0.01f, 300.0f, 0, "model 1 series form, large extinction"},
        {2, 0.08f, 0.0f, 40.0f, 2, "model 2 cylinder"},
        {3, 0.1f, 0.0f, 0.0f, 1, "model 3"},
        {4, 0.3f, 0.0f, 5.0f, 0, "model 4 cylinder, from the table"},
        {4, 4.0f, 0.0f, 5.0f, 1, "model 4 cylinder beyond the table"},
    };
    for (const Case& c : cases) {
        SetUp();
        Cylinder_Absorption_Coefficients(Process_Job, 0.8f);  // the bank's sin(theta)
        Pattern().Nor = c.nori;
        Pattern().Iabscor = c.iabscor;
        Place(Bank) = 1.6f;
        Reflection_Arrays.FF(1, 0) = 40.0f;
        Set_Direction(0, {1, 0, 1});
        Set_Direction(1, {0, 1, 1});
        Refine_Slot(Bov, 0.6f, 1);
        Refine_Slot(Abscor1, c.abscor1, 2);
        Refine_Slot(Abscor2, c.abscor2, 3);
        Refine_Slot(Extinc, c.extinc, 4);
        std::vector<Refined> refined{{1, &Slot(Bov)}, {2, &Slot(Abscor1)}, {3, &Slot(Abscor2)}};
        if (c.extinc > 0) refined.push_back({4, &Slot(Extinc)});
        if (c.nori <= 1) {
            Refine_Slot(Pref1, 0.8f, 6);
            Refine_Slot(Pref2, 0.2f, 7);
            refined.push_back({6, &Slot(Pref1)});
            refined.push_back({7, &Slot(Pref2)});
        } else {
            Slots().naxes = 2;
            Refine_Slot(MD_r(1), 0.9f, 8);
            Refine_Slot(Fraction(1), 0.3f, 9);
            Slot(MD_r(2)) = 1.2f;
            refined.push_back({8, &Slot(MD_r(1))});
            refined.push_back({9, &Slot(Fraction(1))});
        }
        Check_Derivatives(Kind::Tof, refined, c.label);
    }
}

TEST_F(IntensityCorrections, EnergyDerivatives) {
    for (int nori : {0, 1}) {
        SetUp();
        Pattern().Nor = nori;
        Set_Direction(0, {1, 0, 1});
        Refine_Slot(Bov, 0.6f, 1);
        Refine_Slot(Pref1, nori == 0 ? 0.3f : 0.8f, 2);
        Refine_Slot(Pref2, 0.2f, 3);
        Check_Derivatives(Kind::Energy, {{1, &Slot(Bov)}, {2, &Slot(Pref1)}, {3, &Slot(Pref2)}},
                          nori == 0 ? "energy exponential" : "energy March-Dollase");
    }
}

// The series and exponential forms of absorption model 1 meet at F = 0.001: the boundary
// value takes the later form. Models 2 to 4 against their definitions.
TEST_F(IntensityCorrections, TimeOfFlightAbsorptionBranches) {
    Place(Bank) = 1.0f;
    refl.h = {1, 0, 0};
    const float d = float(1.0 / std::sqrt(Qh()));  // lambda = d
    auto transmission = [&](int iabscor, float abscor1, float abscor2) {
        Pattern().Iabscor = iabscor;
        Slot(Abscor1) = abscor1;
        Slot(Abscor2) = abscor2;
        Run(Kind::Tof, 0);
        return double(Corr());
    };
    // F = 0.001 exactly: 1 - F + 2F^2/3.
    EXPECT_NEAR(transmission(1, 0.0f, 0.001f), 1 - 0.001 + 2e-6 / 3, 1e-7);
    // Just above: (1 - exp(-2F))/(2F), in single precision (1 - exp(-2F) loses digits).
    EXPECT_NEAR(transmission(1, 0.0f, 0.002f), (1 - std::exp(-0.004)) / 0.004, 2e-5);
    EXPECT_NEAR(transmission(3, 0.2f / d, 0.0f), std::exp(-0.2), 1e-6);
    Cylinder_Absorption_Coefficients(Process_Job, 0.5f);
    const Cylinder_Absorption_Set& k = Cylinder_Absorption;
    EXPECT_NEAR(transmission(2, 0.5f / d, 0.0f), std::exp(-(k.k1 + k.k2 * 0.5) * 0.5), 1e-6);
    // Model 4: the cylinder's transmission at the bank angle (2theta 60 degrees), from the table
    // up to F = 10 and integrated beyond, against the integral over its cross-section.
    for (double F : {0.25, 2.999, 3.0, 6.43, 10.0, 14.0}) {
        const double ref = cylinder_oracle::Transmission(F, 60.0).A;
        EXPECT_NEAR(transmission(4, float(F / d), 0.0f), ref, 5e-4 * ref) << F;
    }
}

// Extinction against Sabine's Bragg and Laue components, E_B = (1 + x)^(-1/2) and
// E_L = exp(-x) (I0(x) + I1(x)), mixed by sin^2(theta_bank); x = 1 takes the large-x form.
TEST_F(IntensityCorrections, TimeOfFlightExtinctionAgainstSabine) {
    const float bank = 1.6f;
    Place(Bank) = bank;
    const double d = 1.0 / std::sqrt(Qh()), lambda = d * bank;
    const double g = 40.0 * std::pow(lambda / 225.0, 2);
    Reflection_Arrays.FF(1, 0) = 40.0f;
    struct Case {
        double x, tolerance;
    };
    for (const Case& c : {Case{0.05, 2e-6}, Case{0.3, 5e-4}, Case{3.0, 2e-4}, Case{30.0, 2e-6}}) {
        Slot(Extinc) = float(c.x / g);
        Run(Kind::Tof, 0);
        const double eb = 1 / std::sqrt(1 + c.x);
        const double el = std::exp(-c.x) * (std::cyl_bessel_i(0.0, c.x) + std::cyl_bessel_i(1.0, c.x));
        const double s2 = bank * bank / 4.0;
        EXPECT_NEAR(Corr(), el + (eb - el) * s2, c.tolerance) << c.x;
    }
    // x = 1 exactly (cell volume = lambda, FF = Extinc = 1) takes the large-x form, which
    // lies 0.022 above the series there.
    Run(Kind::Tof, 0);
    Slots().Cell_Volume = Reflection_Arrays.REFS(1, 3, 0) * bank;
    Reflection_Arrays.FF(1, 0) = 1.0f;
    Slot(Extinc) = 1.0f;
    Run(Kind::Tof, 0);
    const double large = 0.7978846 * (1 - 0.125 - 0.0234375 - 0.0146484375);
    const double s2 = bank * bank / 4.0;
    EXPECT_NEAR(Corr(), large * (1 - s2) + s2 / std::sqrt(2.0), 1e-6);
}

// The derivative step: entries 1..N of DERIV scaled by the correction, the ratio's entry only
// for the second component, the roughness entries only where roughness applies, nothing at
// all with the flag 0.
TEST_F(IntensityCorrections, DerivativeScalingAndInactiveQuantities) {
    Pattern().Nor = 0;
    Refine_Slot(Bov, 0.5f, 1);
    Refine_Place(P0, 0.05f, 2);
    Refine_Place(Lambda_rat, Place(Lambda_rat), 3);
    Deriv(4) = 10.0f;
    Deriv(Parameters) = 7.0f;  // beyond the refined parameters
    Job.N_Refined_Parameters = Parameters - 1;
    Run(Kind::Angle, 1);
    const float c = Corr();
    EXPECT_FLOAT_EQ(Deriv(4), 10.0f * c);
    EXPECT_EQ(Deriv(Parameters), 7.0f);
    EXPECT_EQ(Deriv(2), 0.0f);  // MORE 0: no roughness, no P0 derivative
    EXPECT_EQ(Deriv(3), 0.0f);  // first component: its weight is the constant 1
    EXPECT_FLOAT_EQ(Deriv(1), -2.0f * float(Qh() / 4) * 1000.0f * c);
    // A quantity tied to its parameter with a multiplier moves by multiplier x shift, so its
    // derivative enters with the multiplier's full value.
    Refine_Slot(Bov, 0.5f, 1, -0.5f);
    Deriv(1) = 0.0f;
    Run(Kind::Angle, 1);
    EXPECT_FLOAT_EQ(Deriv(1), 0.5f * 2.0f * float(Qh() / 4) * 1000.0f * Corr());

    std::fill(Parameter_Arrays.DERIV.begin(), Parameter_Arrays.DERIV.end(), 3.0f);
    Reflection_Arrays.CORR(1, 0) = 0.0f;
    const float out = Run(Kind::Angle, 0);
    EXPECT_FLOAT_EQ(out, 1000.0f * Corr());
    EXPECT_NE(Corr(), 0.0f);
    for (float v : Parameter_Arrays.DERIV) EXPECT_EQ(v, 3.0f);
    // No refined parameters: no derivative step even with the flag.
    Job.N_Refined_Parameters = 0;
    Run(Kind::Angle, 1);
    for (float v : Parameter_Arrays.DERIV) EXPECT_EQ(v, 3.0f);
}

// Models the routines do not have stop the program with their message.
TEST_F(IntensityCorrections, IllegalOrientationModelsStop) {
    struct Case {
        Kind kind;
        int nori;
        const char* text;
    };
    const Case cases[] = {
        {Kind::Angle, 4, "Illegal value of NORI"},        {Kind::Angle, -1, "Illegal value of NORI"},
        {Kind::Tof, 3, "Illegal value of NORI for TOF"}, {Kind::Tof, 5, "Illegal value of NORI"},
        {Kind::Energy, 2, "P.Orient. Model not available"}, {Kind::Energy, 3, "Illegal value of NORI"},
    };
    for (const Case& c : cases) {
        Pattern().Nor = c.nori;
        Slot(Pref1) = 0.5f;  // the model is evaluated
        Screen_Message_Capture screen;
        EXPECT_THROW(Run(c.kind, 0), Refinement_Model::Refinement_Stop) << c.text;
        ASSERT_EQ(screen.Lines().size(), 1u);
        EXPECT_EQ(screen.Lines()[0], std::string(" =>  ") + c.text) << c.nori;
    }
    // Without orientation parameters the energy routine never looks at the model.
    Pattern().Nor = 2;
    Slot(Pref1) = 0.0f;
    EXPECT_NO_THROW(Run(Kind::Energy, 0));
    EXPECT_EQ(Corr(), 1.0f);
}

}  // namespace
