// The point routine of the pseudo-Voigt modes with the reflection routine on a small job:
// every derivative row against central differences of the calculated pattern, the normal
// equations against sums formed here, and the point's edge cases.
#include <algorithm>
#include <cmath>

#include "refinement/cycle/background.hpp"
#include "refinement/cycle/normal_equations.hpp"
#include "tests/refinement/cycle/pv_mode_test_support.hpp"

namespace {

using namespace pv_test;

// Every refinable quantity that acts on the peaks of the job.
const std::vector<Quantity> Profile_Quantities = {
    {"Scale", Where::Slot, 1},       {"Bov", Where::Slot, 2, 1.0f, 0.05f},        {"U", Where::Slot, 3},
    {"V", Where::Slot, 4},           {"W", Where::Slot, 5},          {"A", Where::Slot, 6},
    {"B", Where::Slot, 7},           {"C", Where::Slot, 8},          {"D", Where::Slot, 9},
    {"E", Where::Slot, 10},          {"F", Where::Slot, 11},         {"Asy1", Where::Slot, 14},
    {"X", Where::Slot, 15},          {"Y", Where::Slot, 16, -0.5f},  {"Str1", Where::Slot, 18},
    {"Str2", Where::Slot, 19},       {"Str3", Where::Slot, 20},      {"Str5", Where::Slot, 22},
    {"xi", Where::Slot, 33},         {"GauSiz", Where::Slot, 34},    {"Asy2", Where::Slot, 35},
    {"Asy3", Where::Slot, 36},       {"Asy4", Where::Slot, 37},      {"Shift1", Where::Slot, 38, 1.0f, 5.0e-3f},
    {"S_L", Where::Slot, 41},        {"D_L", Where::Slot, 42},       {"Size1", Where::Slot, 51},
    {"Size2", Where::Slot, 52},      {"Size4", Where::Slot, 54},     {"Zero", Where::Place, 1, 1.0f, 2.0e-3f},
    {"SyCos", Where::Place, 2, 1.0f, 2.0e-3f},      {"SySin", Where::Place, 3, 1.0f, 2.0e-3f},     {"Lambda", Where::Wavelength, 9},
    {"kx", Where::Vector, 0, -0.5f}, {"kz", Where::Vector, 2},
};

struct PV_Point : PV_Model {
    // Tolerances of the relative error of each derivative profile. The cell, vector and
    // wavelength rows leave out the small change of the widths with theta; the axial-divergence
    // profile's quadrature is refined in steps of its rule, which central differences see.
    std::vector<double> Tolerances(const std::vector<Quantity>& qs, double plain) {
        std::vector<double> t(qs.size(), plain);
        for (std::size_t j = 0; j < qs.size(); ++j) {
            const std::string name = qs[j].Name;
            if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'F') t[j] = 2.0e-2;
            if (name == "kx" || name == "kz" || name == "Lambda") t[j] = 2.0e-2;
            if (name == "S_L" || name == "D_L") t[j] = 3.0e-2;
        }
        return t;
    }
};

TEST_F(PV_Point, EveryDerivativeRowAgreesWithCentralDifferencesOfThePattern) {
    Standard_Reflections();
    Points_Around_Reflections();
    Check_Derivatives(Profile_Quantities, Tolerances(Profile_Quantities, 6.0e-3));
}

// Without asymmetry the symmetric pseudo-Voigt's derivatives are exact: tighter bounds.
TEST_F(PV_Point, WithoutAsymmetryTheRowsAgreeClosely) {
    Pattern().AsyLim = 1.0f;
    Standard_Reflections();
    Points_Around_Reflections();
    std::vector<Quantity> qs;
    for (const Quantity& q : Profile_Quantities) {
        const std::string name = q.Name;
        if (name.rfind("Asy", 0) != 0 && name != "S_L" && name != "D_L") qs.push_back(q);
    }
    Check_Derivatives(qs, Tolerances(qs, 3.0e-3));
}

}  // namespace

namespace {

using namespace pv_test;

struct PV_Normal : PV_Model {
    // Scale, U, Zero and two polynomial background coefficients refined; a polynomial
    // background about 20 degrees.
    void Set_Up_Job(int job) {
        Pattern().Job = job;
        Pattern().Bkpos = 20.0f;
        Pattern().Background_Recomputed = true;
        Pattern().Pattern_Value[13] = 12.0f;
        Pattern().Pattern_Value[14] = -3.0f;
        Standard_Reflections();
        Points_Around_Reflections(6);
        Refine({{"Scale", Where::Slot, 1}, {"U", Where::Slot, 3}, {"Zero", Where::Place, 1},
                {"B1", Where::Place, 14}, {"B2", Where::Place, 15, 0.5f}});
        Compute_Cycle_Background(Refinement_Model::Process_Job, 1);
        for (std::size_t i = 0; i < X.size(); ++i) {
            Pattern_Point_Arrays.Y(std::int64_t(i), 0) = 40.0f + float(i % 7);
            Pattern_Point_Arrays.VAR(std::int64_t(i), 0) = i % 5 == 0 ? 0.0f : 30.0f + float(i % 3);
            Pattern_Point_Arrays.IWW(std::int64_t(i), 0) = 1 + int(i % 2);
        }
        std::fill(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end(), 0.0f);
        std::fill(Parameter_Arrays.RJAC.begin(), Parameter_Arrays.RJAC.end(), 0.0f);
    }
};

// VX and the upper triangle of RJAC are the weighted sums of the point derivatives; the lower
// triangle is left alone, and a point without a variance adds nothing.
TEST_F(PV_Normal, NormalEquationsAreTheWeightedSumsOfThePointDerivatives) {
    for (int iwg : {0, 1}) {
        SCOPED_TRACE(iwg);
        Set_Up_Job(0);
        Pattern().Iwg = iwg;
        Pattern().W_PAT = 0.8f;
        Pattern().Variance_Scale = 1.5f;
        std::vector<std::vector<float>> d;
        const std::vector<float> yc = Run(&d);
        const int np = Job.N_Refined_Parameters;
        std::vector<double> vx(std::size_t(np), 0.0), m(std::size_t(np * np), 0.0);
        for (std::size_t i = 0; i < X.size(); ++i) {
            const double bk = Pattern_Point_Arrays.BK(std::int64_t(i), 0);
            double var = 30.0 + double(i % 3);
            if (iwg == 1) {
                var = std::fabs((yc[i] + bk) / double(1 + int(i % 2))) * 1.5;
                EXPECT_NEAR(Pattern_Point_Arrays.VAR(std::int64_t(i), 0), var, 1e-4 * var);
            }
            if (iwg == 0 && i % 5 == 0) continue;
            const double r = 40.0 + double(i % 7) - yc[i] - bk;
            for (int a = 0; a < np; ++a) {
                vx[std::size_t(a)] += 0.8 * r * d[i][std::size_t(a)] / var;
                for (int b = a; b < np; ++b) m[std::size_t(a + np * b)] += 0.8 * d[i][std::size_t(a)] * d[i][std::size_t(b)] / var;
            }
        }
        const auto& rjac = Parameter_Arrays.RJAC;
        for (int a = 0; a < np; ++a) {
            EXPECT_NEAR(Parameter_Arrays.VX[std::size_t(a)], vx[std::size_t(a)], 1e-4 * std::fabs(vx[std::size_t(a)]) + 1e-3);
            for (int b = 0; b < np; ++b) {
                const double expected = b >= a ? m[std::size_t(a + np * b)] : 0.0;
                EXPECT_NEAR(rjac(a, b), expected, 1e-4 * std::fabs(expected) + 1e-3) << a << "," << b;
            }
        }
    }
}

// A pattern with |Job| of 2 or more gets YC and the background part of DERIV, but no peak
// derivatives and nothing in the normal equations.
TEST_F(PV_Normal, CalculationJobsGetTheProfileAndTheBackgroundDerivativesOnly) {
    Set_Up_Job(0);
    std::vector<std::vector<float>> refined;
    const std::vector<float> yc0 = Run(&refined);
    for (int job : {2, -3}) {
        SCOPED_TRACE(job);
        Set_Up_Job(job);
        std::vector<std::vector<float>> d;
        const std::vector<float> yc = Run(&d);
        for (std::size_t i = 0; i < X.size(); ++i) {
            EXPECT_FLOAT_EQ(yc[i], yc0[i]);
            EXPECT_EQ(d[i][0], 0.0f);
            EXPECT_EQ(d[i][1], 0.0f);
            EXPECT_EQ(d[i][2], 0.0f);
            const float t = X[i] / 20.0f - 1.0f;
            EXPECT_FLOAT_EQ(d[i][3], 1.0f);
            EXPECT_NEAR(d[i][4], 0.5f * t, 1e-6f);  // times the multiplier
            EXPECT_EQ(refined[i][3], d[i][3]);
        }
        for (float v : Parameter_Arrays.VX) EXPECT_EQ(v, 0.0f);
        for (float v : Parameter_Arrays.RJAC) EXPECT_EQ(v, 0.0f);
    }
}

}  // namespace

namespace {

using namespace pv_test;

struct PV_Point_Cases : PV_Model {};

// A special reflection's own five parameters: their derivatives against central differences.
TEST_F(PV_Point_Cases, SpecialReflectionParametersFollowTheirRows) {
    Standard_Reflections();
    Reflection_Arrays.SPEC_REF(2, 0) = 1;
    Reflection_Arrays.ICOD(2, 0) = 98;
    const float own[5] = {0.002f, 0.01f, 0.02f, 0.01f, 0.005f};  // D-HG^2, D-HL, Shift, Del_U, Del_Y
    for (int j = 0; j < 5; ++j) Slot(98 + j) = own[j];
    Points_Around_Reflections();
    const std::vector<Quantity> qs = {{"D-HG^2", Where::Slot, 98}, {"D-HL", Where::Slot, 99},
                                      {"Shift", Where::Slot, 100, 1.0f, 2.0e-3f}, {"Del_U", Where::Slot, 101},
                                      {"Del_Y", Where::Slot, 102}, {"U", Where::Slot, 3}};
    Check_Derivatives(qs, std::vector<double>(qs.size(), 6.0e-3));
}

// The point's peak against the pseudo-Voigt formula evaluated here, without asymmetry:
// Scale x REFS3 x FF x CORR x PV(eta, H, x - P), P with the zero and systematic terms.
TEST_F(PV_Point_Cases, ProfileValueIsTheNormalisedPseudoVoigt) {
    Pattern().AsyLim = 1.0f;
    Set_Reflections({{1, 1, 0, 1, 1, 500.0f, 1.1f}});
    Points_Around_Reflections(5);
    const std::vector<float> yc = Run();
    const double tt = Reflection_Arrays.REFS(0, 1, 0), H = Reflection_Arrays.REFS(0, 0, 0);
    const double eta = Reflection_Arrays.GAM(0, 0);
    const double P = Pattern().Pattern_Value[0] + tt + Pattern().Pattern_Value[2] * std::sin(tt * M_PI / 180.0) +
                     Pattern().Pattern_Value[1] * std::cos(tt * M_PI / 360.0);
    for (std::size_t i = 0; i < X.size(); ++i) {
        const double z2 = (X[i] - P) * (X[i] - P) / (H * H);
        const double pv = (1 - eta) * 2.0 * std::sqrt(std::log(2.0) / M_PI) / H * std::exp(-4 * std::log(2.0) * z2) +
                          eta * 2.0 / (M_PI * H) / (1 + 4 * z2);
        const double expected = Slot(1) * 1.1 * 500.0 * Reflection_Arrays.CORR(0, 0) * pv;
        EXPECT_NEAR(yc[i], expected, 2e-4 * expected) << i;
    }
}

// D_L below 1e-5 is evaluated as no D_L; without S_L and D_L the asymmetric profile is the plain
// pseudo-Voigt times the asymmetry factor, never a division by zero; a factor at or below 0
// becomes 1.0e-4, so the peak keeps its sign.
TEST_F(PV_Point_Cases, AxialDivergenceAndAsymmetryLimits) {
    Set_Reflections({{1, 1, 0, 1, 1, 500.0f, 1.1f}});
    Points_Around_Reflections(5);
    Slot(42) = 0.5e-5f;
    const std::vector<float> tiny = Run();
    Slot(42) = 0.0f;
    const std::vector<float> none = Run();
    for (std::size_t i = 0; i < X.size(); ++i) EXPECT_EQ(tiny[i], none[i]);

    Slot(41) = 0.0f;
    const std::vector<float> odd_only = Run();
    Slot(14) = Slot(35) = Slot(36) = Slot(37) = 0.0f;
    const std::vector<float> symmetric = Run();
    Pattern().AsyLim = 1.0f;
    const std::vector<float> above = Run();
    for (std::size_t i = 0; i < X.size(); ++i) {
        EXPECT_TRUE(std::isfinite(odd_only[i]));
        EXPECT_FLOAT_EQ(symmetric[i], above[i]);
    }
    Pattern().AsyLim = 70.0f;
    Slot(14) = 50.0f;  // a factor far below 0 on one side of the peak
    const std::vector<float> floored = Run();
    int floored_points = 0;
    for (std::size_t i = 0; i < X.size(); ++i) {
        EXPECT_GT(floored[i], 0.0f);
        if (std::fabs(floored[i] - 1.0e-4f * symmetric[i]) <= 1e-3f * 1.0e-4f * symmetric[i]) ++floored_points;
    }
    EXPECT_GT(floored_points, 0);
}

// One parameter number serving two quantities, of the same role or of different roles: the
// derivative is the sum of both quantities' effects.
TEST_F(PV_Point_Cases, SharedParameterNumbersAddTheEffectsOfTheirQuantities) {
    Standard_Reflections();
    Points_Around_Reflections();
    const std::vector<Quantity> qs = {{"A and B", Where::Slot, 6, 1.0f, 0.0f, 7, 1.0f},
                                      {"U and Y", Where::Slot, 3, 1.0f, 0.0f, 16, -0.5f},
                                      {"S_L and D_L", Where::Slot, 41, 1.0f, 0.0f, 42, 0.5f},
                                      {"Scale and X", Where::Slot, 1, 1.0f, 0.0f, 15, 2.0f},
                                      {"W and Asy1", Where::Slot, 5, 1.0f, 0.0f, 14, 1.0f}};
    Check_Derivatives(qs, {2.0e-2, 6.0e-3, 3.0e-2, 6.0e-3, 6.0e-3});
}

// A row filled into DERSTO without the reflection routine's sparse copy gives the same
// derivatives: the roles then come from the phase's parameter numbers.
TEST_F(PV_Point_Cases, RowsWithoutTheirSparseCopyGiveTheSameDerivatives) {
    Standard_Reflections();
    Reflection_Arrays.SPEC_REF(2, 0) = 1;
    Reflection_Arrays.ICOD(2, 0) = 98;
    Points_Around_Reflections();
    Refine(Profile_Quantities);
    std::vector<std::vector<float>> sparse;
    Run(&sparse);
    Forget_PV_Slot_Rows(Refinement_Model::Process_Job);
    for (std::size_t i = 0; i < X.size(); ++i) {
        Profile_Point_Pseudo_Voigt(Refinement_Model::Process_Job, int(i) + 1, 1, X[i]);
        for (int j = 0; j < Job.N_Refined_Parameters; ++j)
            EXPECT_FLOAT_EQ(Parameter_Arrays.DERIV[std::size_t(j)], sparse[i][std::size_t(j)]) << i << " " << j;
    }
}

}  // namespace

namespace {

using namespace pv_test;

struct PV_Recovery : PV_Model {};

// Least squares on the point routine's normal equations: a pattern calculated from the model,
// the model perturbed, and a few Gauss-Newton cycles through the solver bring every refined
// quantity back.
TEST_F(PV_Recovery, CyclesOnTheNormalEquationsRecoverThePerturbedModel) {
    Standard_Reflections();
    Points_Around_Reflections(24);
    const std::vector<Quantity> qs = {{"Scale", Where::Slot, 1}, {"U", Where::Slot, 3},  {"W", Where::Slot, 5},
                                      {"A", Where::Slot, 6},     {"C", Where::Slot, 8},  {"Y", Where::Slot, 16, -0.5f},
                                      {"Asy1", Where::Slot, 14}, {"S_L", Where::Slot, 41}, {"Zero", Where::Place, 1}};
    std::vector<float> truth;
    for (const Quantity& q : qs) {
        Move(q, 0.0f);
        truth.push_back(q.Kind == Where::Slot ? Slot(q.Index) : Pattern().Pattern_Value[std::size_t(q.Index - 1)]);
    }
    const std::vector<float> y = Run();
    for (std::size_t i = 0; i < X.size(); ++i) {
        Pattern_Point_Arrays.Y(std::int64_t(i), 0) = y[i];
        Pattern_Point_Arrays.VAR(std::int64_t(i), 0) = std::max(y[i], 1.0f);
    }
    Refine(qs);
    Slot(1) *= 1.1f;
    Slot(3) *= 1.3f;
    Slot(5) *= 0.7f;
    Slot(6) *= 1.002f;
    Slot(8) *= 0.998f;
    Slot(16) *= 1.3f;
    Slot(14) *= 0.7f;
    Slot(41) *= 1.2f;
    Pattern().Pattern_Value[0] += 0.01f;
    const int np = Job.N_Refined_Parameters;
    for (int cycle = 0; cycle < 8; ++cycle) {
        std::fill(Parameter_Arrays.VX.begin(), Parameter_Arrays.VX.end(), 0.0f);
        std::fill(Parameter_Arrays.RJAC.begin(), Parameter_Arrays.RJAC.end(), 0.0f);
        Run();
        auto& m = Parameter_Arrays.RJAC;
        for (int a = 0; a < np; ++a)
            for (int b = 0; b < a; ++b) m(a, b) = m(b, a);
        float condition = 0.0f;
        Solve_Normal_Equations(Refinement_Model::Process_Job, np, condition);
        for (int j = 0; j < np; ++j) Move(qs[std::size_t(j)], Parameter_Arrays.VX[std::size_t(j)]);
    }
    for (std::size_t j = 0; j < qs.size(); ++j) {
        const Quantity& q = qs[j];
        const float now = q.Kind == Where::Slot ? Slot(q.Index) : Pattern().Pattern_Value[std::size_t(q.Index - 1)];
        EXPECT_NEAR(now, truth[j], 2e-3f * std::fabs(truth[j]) + 1e-5f) << q.Name;
    }
}

}  // namespace
