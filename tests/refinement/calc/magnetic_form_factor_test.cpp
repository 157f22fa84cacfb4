// The magnetic form factor from the radial integrals: the weighted sum against its terms
// formed here, the vanishing higher integrals at s = 0, the derivatives only of refined weights,
// and the bounds on the record and atom numbers.
#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "refinement/calc/magnetic_form_factor.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Calc::Form_Factor_Slots;
using Refinement_Calc::Magnetic_Form_Factor_Value;

// Checks the magnetic form factor routine against a double-precision sum built from the same
// coefficients. The fixture writes one scattering record and one atom's four weights into global
// model state, which both tests address by one-based numbers: record 3 is Scattering_Factor[2],
// atom 5 is Atom[4]. The first test compares value and derivatives, the second passes numbers out
// of range.
struct Magnetic_Form_Factor : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        auto& e = Per_Pattern_Block[0].Scattering_Factor[2];
        e.Coefficients = {0.4f, 13.2f, 0.6f, 4.9f, -0.03f, 0.35f, 0.004f, 0, 0};
        e.Radial_Coefficients[0] = {1.36f, 12.0f, 1.52f, 5.0f, 0.47f, 1.99f, 0.004f};
        e.Radial_Coefficients[1] = {-0.55f, 11.5f, 0.22f, 4.9f, 0.35f, 1.52f, 0.0095f};
        e.Radial_Coefficients[2] = {0.1f, 8.0f, 0.2f, 3.0f, 0.05f, 1.0f, 0.001f};
        Atom_Record& a = Atom[4];
        a.Param[18] = 0.9f, a.Param[19] = 0.3f, a.Param[20] = -0.2f, a.Param[21] = 0.05f;
    }
    // The model is global, so without this reset the coefficients and weights would leak into
    // later tests.
    void TearDown() override { Reset_Model_Defaults(Process_Job); }
};

// Three Gaussians plus a constant; at s2 = 0 it reduces to c[0] + c[2] + c[4] + c[6].
double sum7(const std::array<float, 7>& c, double s2) {
    return c[0] * std::exp(-c[1] * s2) + c[2] * std::exp(-c[3] * s2) + c[4] * std::exp(-c[5] * s2) + c[6];
}

TEST_F(Magnetic_Form_Factor, Weighted_Radial_Integrals_And_Refined_Weights) {
    const auto& e = Per_Pattern_Block[0].Scattering_Factor[2];
    std::array<float, 7> j0{};
    for (std::size_t i = 0; i < 7; ++i) j0[i] = e.Coefficients[i];
    // A nonzero number marks a weight as refined. Its value does not select the output slot:
    // derivatives come back at the Param index, 18 and 20.
    Atom[4].Param_Number[18] = 3;
    Atom[4].Param_Number[20] = 4;
    for (const double s2 : {0.0, 0.01, 0.12, 0.5}) {
        const double r[4] = {sum7(j0, s2), s2 * sum7(e.Radial_Coefficients[0], s2),
                             s2 * sum7(e.Radial_Coefficients[1], s2), s2 * sum7(e.Radial_Coefficients[2], s2)};
        const double expected = 0.269542 * (0.9 * r[0] + 0.3 * r[1] - 0.2 * r[2] + 0.05 * r[3]);
        float f = -1.0f, fi = -1.0f;
        Form_Factor_Slots dr, di;
        // Filled with a nonzero value so that the zeros expected below must have been written by
        // the call.
        dr.fill(7.0f);
        di.fill(7.0f);
        Magnetic_Form_Factor_Value(Refinement_Model::Process_Job, 1, 3, 5, float(s2), f, fi, &dr, &di);
        EXPECT_NEAR(f, expected, 1e-6);
        EXPECT_EQ(fi, 0.0f);
        EXPECT_NEAR(dr[18], 0.269542 * r[0], 1e-6);
        EXPECT_EQ(dr[19], 0.0f);  // W2 not refined
        // F is linear in the weights, so the derivative is the scaled integral itself, without the
        // -0.2.
        EXPECT_NEAR(dr[20], 0.269542 * r[2], 1e-6);
        EXPECT_EQ(dr[21], 0.0f);
        for (float x : di) EXPECT_EQ(x, 0.0f);
        if (s2 == 0.0) {
            // All exponentials are 1 here: 0.269542 * 0.9 * 0.974 = 0.23628.
            EXPECT_NEAR(f, 0.269542 * 0.9 * (0.4 + 0.6 - 0.03 + 0.004), 1e-6);
        }
    }
}

TEST_F(Magnetic_Form_Factor, Numbers_Outside_The_Model_Give_Zero) {
    // Each pair has one number out of range; the other, 3 or 5, is accepted in the test above.
    for (const auto& [record, atom] : std::array<std::array<int, 2>, 4>{{{0, 5}, {17, 5}, {3, 0}, {3, 831}}}) {
        float f = 1.0f, fi = 1.0f;
        Magnetic_Form_Factor_Value(Refinement_Model::Process_Job, 1, record, atom, 0.1f, f, fi);
        EXPECT_EQ(f, 0.0f) << record << " " << atom;
        EXPECT_EQ(fi, 0.0f);
    }
}

}  // namespace
