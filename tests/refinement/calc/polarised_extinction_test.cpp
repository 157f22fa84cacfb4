// Extinction factors of the polarised-neutron intensity terms against the empirical formula
// written out here and against the set-up's Becker-Coppens factor applied to each term; their
// derivatives against central differences; the cases without correction.
#include <array>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "refinement/calc/polarised_extinction.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/setup/extinction_factor.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Calc::Polarised_Extinction;
using Refinement_Calc::Polarised_Extinction_Factors;

// One pattern with one phase and one reflection record, which the tests alter through pp() and
// ext() before each call. The factors are computed from this shared model state, so a test must
// set whatever it depends on and restore what it perturbs.
struct Polarised : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {10, 4, 10, 4};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
        pp().Lambda = 0.84f;
        // GAM of the reflection is the weight w of the magnetic terms; tests that build reference
        // intensities with terms() have to pass the same 0.7.
        Reflection_Arrays.GAM(1, 0) = 0.7f;
        Reflection_Arrays.REFS(1, 0, 0) = 1.3f;  // q, A, B of the Becker-Coppens record
        Reflection_Arrays.REFS(1, 1, 0) = 0.6f;
        Reflection_Arrays.REFS(1, 2, 0) = 0.02f;
    }
    void TearDown() override {
        // The arrays are released while the limits still have the values they were allocated
        // under; only then are the limits and the model reset.
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    static Phase_Pattern_Record& pp() { return Per_Pattern_Block[0].Phase[0]; }
    // i counts from 1: ext(1) is Profile_Value[12] and ext(6) is Profile_Value[17]. A reference is
    // returned, so an assignment changes the model that the next call reads.
    static float& ext(int i) { return pp().Profile_Value[std::size_t(12 + i - 1)]; }
    static Polarised_Extinction call(const std::array<float, 3>& h, float s2, const std::array<float, 4>& f) {
        return Polarised_Extinction_Factors(Refinement_Model::Process_Job, 1, 2, 1, h, s2, f);
    }
};

const std::array<float, 4> F = {3.2f, -0.8f, 1.1f, 0.4f};  // Re FN, Im FN, Re FM, Im FM
const std::array<float, 3> H = {2, -1, 3};
constexpr float S2 = 0.21f;

// I+, I-, I3 of F with weight w.
std::array<float, 3> terms(const std::array<float, 4>& f, float w) {
    // For F and w = 0.7: |FN|^2 = 10.88, |FM|^2 = 1.37 and the interference term p = 6.4, giving
    // I+ = 16.319, I- = 7.359 and I3 = 0.21 x 1.37 = 0.288. With w = 1 the first two become |FN +
    // FM|^2 and |FN - FM|^2 and the third vanishes.
    const float fn2 = f[0] * f[0] + f[1] * f[1], fm2 = f[2] * f[2] + f[3] * f[3];
    const float p = 2.0f * (f[0] * f[2] + f[1] * f[3]);
    return {fn2 + w * (fm2 + p), fn2 - w * (p - fm2), w * (1.0f - w) * fm2};
}

// Same order as terms(), so that one index k pairs a factor with its intensity.
std::array<float, 3> ys(const Polarised_Extinction& e) { return {e.y_plus, e.y_minus, e.y_3}; }

TEST_F(Polarised, Shelx_Isotropic_And_Anisotropic_Against_The_Formula) {
    const float lambda = 0.84f, w = 0.7f;
    const float sl2 = S2 * lambda * lambda;
    // sin 2theta = 2 sin theta cos theta, with sl2 = sin^2 theta = 0.21 x 0.84^2 = 0.148, which
    // gives 0.711. The anisotropic part below reaches the same number through the arcsine.
    const double sin_2t = 2.0 * std::sqrt(sl2 * (1.0 - sl2));
    const std::array<float, 3> in = terms(F, w);
    Phase[0].Ext_Model = 1;
    ext(1) = 0.35f;
    Polarised_Extinction e = call(H, S2, F);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(ys(e)[size_t(k)], std::pow(1.0 + 0.35 * 0.001 * std::pow(lambda, 3) * in[size_t(k)] / sin_2t, -0.5), 1e-6);
    // Anisotropic: x(h) from the six index products, times d^2 = 0.25/s2.
    Phase[0].Ext_Model = 4;
    const std::array<float, 6> x = {0.2f, 0.1f, 0.05f, 0.03f, -0.02f, 0.01f};
    for (int i = 0; i < 6; ++i) ext(i + 1) = x[size_t(i)];
    // The products are in the order hh, kk, ll, hk, hl, kl, so for H = (2, -1, 3) they are 4, 1,
    // 9, -2, 6, -3 and x(h) = 1.14. The cross terms enter once, without a factor 2.
    const double xh = x[0] * 4 + x[1] * 1 + x[2] * 9 + x[3] * -2 + x[4] * 6 + x[5] * -3;
    const double sin_2t_4 = std::sin(2.0 * std::asin(lambda * std::sqrt(S2)));
    e = call(H, S2, F);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(ys(e)[size_t(k)],
                    std::pow(1.0 + xh * 0.001 * std::pow(lambda, 3) * in[size_t(k)] / sin_2t_4 * 0.25 / S2, -0.5), 1e-6);
    // Only x11: h00 is corrected, 0k0 and 00l are not.
    for (int i = 2; i <= 6; ++i) ext(i) = 0.0f;
    // With x11 = 0.2 alone, x(h) = 4 x 0.2 = 0.8 for 200; for 020 and 002 it is zero and the
    // factor must be exactly 1.
    EXPECT_LT(call({2, 0, 0}, 0.05f, F).y_plus, 1.0f);
    EXPECT_EQ(call({0, 2, 0}, 0.05f, F).y_plus, 1.0f);
    EXPECT_EQ(call({0, 0, 2}, 0.05f, F).y_minus, 1.0f);
}

TEST_F(Polarised, Derivatives_Against_Central_Differences) {
    for (int model : {1, 2, 3, 4}) {
        Phase[0].Ext_Model = model;
        const std::array<float, 6> x = {0.3f, 0.4f, 0.05f, 0.03f, -0.02f, 0.01f};
        for (int i = 0; i < 6; ++i) ext(i + 1) = x[size_t(i)];
        pp().Profile_Param_Number[12] = 5;  // Ext1 refined: the mosaic models derive
        const Polarised_Extinction e = call(H, S2, F);
        // Model 4 has six parameters, model 1 one, and the mosaic models 2 and 3 two; the
        // differences stop there.
        const int params = model == 4 ? 6 : model == 1 ? 1 : 2;
        for (int i = 1; i <= params; ++i) {
            const float v = ext(i), h = 1e-3f;
            ext(i) = v + h;
            const auto up = ys(call(H, S2, F));
            ext(i) = v - h;
            const auto down = ys(call(H, S2, F));
            ext(i) = v;
            // The order must match ys(), since k selects both the derivative array and the
            // differenced factor.
            const std::array<const std::array<float, 6>*, 3> d = {&e.e_plus, &e.e_minus, &e.e_3};
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR((*d[size_t(k)])[size_t(i - 1)], (up[size_t(k)] - down[size_t(k)]) / (2 * h), 2e-3)
                    << "model " << model << " parameter " << i << " term " << k;
        }
        if (model == 2 || model == 3) continue;
        // With respect to Re FM and Im FM.
        for (int c = 0; c < 2; ++c) {
            // Only FM moves, with FN held fixed: elements 2 and 3 of F are its real and imaginary
            // parts. g stores them in pairs by term, so g[2k + c] is component c of y+, y- or y3.
            std::array<float, 4> fp = F, fm = F;
            fp[size_t(2 + c)] += 1e-3f;
            fm[size_t(2 + c)] -= 1e-3f;
            const auto up = ys(call(H, S2, fp)), down = ys(call(H, S2, fm));
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(e.g[size_t(2 * k + c)], (up[size_t(k)] - down[size_t(k)]) / 2e-3f, 1e-3)
                    << "model " << model << " component " << c << " term " << k;
        }
    }
}

TEST_F(Polarised, Becker_Coppens_Terms_Use_The_Single_Crystal_Factor) {
    const float lambda = 0.84f;
    const float sl2 = S2 * lambda * lambda;
    const float sin_2t = 2.0f * std::sqrt(sl2 * (1.0f - sl2));
    const std::array<float, 3> in = terms(F, 0.7f);
    ext(1) = 0.3f;
    ext(2) = 0.6f;
    for (int model : {2, 3}) {
        Phase[0].Ext_Model = model;
        const Polarised_Extinction e = call(H, S2, F);
        for (int k = 0; k < 3; ++k) {
            float y = 0;
            // Each intensity term is corrected as if it were the F2 of an ordinary reflection. The
            // record is q, lambda/sin 2theta, A and B, with the values from SetUp, and models 2
            // and 3 are passed on as kinds 1 and 2.
            Refinement_Setup::Extinction_Factor(in[size_t(k)], {1.3f, lambda / sin_2t, 0.6f, 0.02f}, 0.3f, 0.6f,
                                                model - 1, y);
            EXPECT_FLOAT_EQ(ys(e)[size_t(k)], y);
        }
        // Neither parameter refined: no derivatives asked for.
        for (float v : e.e_plus) EXPECT_EQ(v, 0.0f);
    }
}

TEST_F(Polarised, Cases_Without_Correction) {
    struct Row {
        const char* what;
        int model, ipow;
        std::array<float, 3> h;
        float ext1, w;
        bool y3_only;
    };
    const Row rows[] = {
        {"no model", 0, 0, H, 0.3f, 0.7f, false},      {"model 5", 5, 0, H, 0.3f, 0.7f, false},
        {"peak clusters", 1, 2, H, 0.3f, 0.7f, false}, {"clusters -2", 1, -2, H, 0.3f, 0.7f, false},
        {"000", 1, 0, {0, 0, 0}, 0.3f, 0.7f, false},    {"x = 0", 1, 0, H, 0.0f, 0.7f, false},
        {"w = 0", 1, 0, H, 0.3f, 0.0f, true},
    };
    // Each row sets all the inputs it varies, so no row inherits the model, cluster flag or weight
    // of the one before.
    for (const Row& r : rows) {
        Phase[0].Ext_Model = r.model;
        pp().iPow = r.ipow;
        ext(1) = r.ext1;
        Reflection_Arrays.GAM(1, 0) = r.w;
        const Polarised_Extinction e = call(r.h, S2, F);
        EXPECT_EQ(e.y_3, 1.0f) << r.what;
        // At w = 0 the magnetic terms drop out: I3 is zero, so y3 = 1, while I+ and I- are still
        // corrected.
        if (r.y3_only) {
            EXPECT_LT(e.y_plus, 1.0f) << r.what;
            EXPECT_EQ(e.y_plus, e.y_minus) << r.what;  // both |FN|^2
            continue;
        }
        EXPECT_EQ(e.y_plus, 1.0f) << r.what;
        EXPECT_EQ(e.y_minus, 1.0f) << r.what;
        if (r.ext1 == 0.0f) {  // y = 1, but the parameter's derivative is not 0
            // The formula (1 + c x)^(-1/2) has the slope -c/2 at x = 0, negative for a positive
            // intensity. A refinement starting from zero needs it to move the parameter at all.
            EXPECT_LT(e.e_plus[0], 0.0f);
            continue;
        }
        for (int i = 0; i < 6; ++i) EXPECT_EQ(e.e_plus[size_t(i)] + e.e_minus[size_t(i)] + e.g[size_t(i)], 0.0f) << r.what;
    }
    // A wavelength that does not reach the reflection (sin theta > 1): no correction, no NaN.
    Phase[0].Ext_Model = 4;
    pp().iPow = 0;
    ext(1) = 0.3f;
    // sin^2 theta would be 0.21 x 9 = 1.89, and the root of 1 - 1.89 is not a number. Both
    // empirical models, 4 and then 1, have to catch this before they form sin 2theta.
    pp().Lambda = 3.0f;
    const Polarised_Extinction e = call(H, S2, F);
    EXPECT_EQ(e.y_plus, 1.0f);
    Phase[0].Ext_Model = 1;
    EXPECT_EQ(call(H, S2, F).y_minus, 1.0f);
}

}  // namespace
