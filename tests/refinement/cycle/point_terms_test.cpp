// The normal-equation terms of one point: only the non-zero derivatives enter, each product
// once in the upper triangle, the lower triangle untouched.
#include <vector>

#include <gtest/gtest.h>

#include "refinement/cycle/point_terms.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_limits.hpp"
#include "refinement/model/model_records.hpp"
#include "tests/refinement/process_job_names.hpp"

namespace {

using namespace Refinement_Model;
using namespace Refinement_Cycle;

struct Point_Terms : ::testing::Test {
    void SetUp() override {
        Reset_Model_Defaults(Process_Job);
        Refinement_Limits = {10, 10, 12, 4};
        Job.NPATT = 1;
        Job.Nph = 1;
        Allocate_Refinement_Arrays(Process_Job);
    }
    void TearDown() override {
        Deallocate_Refinement_Arrays(Process_Job);
        Refinement_Limits = {};
        Reset_Model_Defaults(Process_Job);
    }
    // Reads column-major storage, so row a of column b lies at a + Rows * b. The stride comes from
    // the array itself, whereas the expected matrix m below uses npar.
    static float Rjac(int a, int b) {  // 0-based
        return Parameter_Arrays.RJAC[std::size_t(a) + std::size_t(Parameter_Arrays.RJAC.Rows) * std::size_t(b)];
    }
};

TEST_F(Point_Terms, OnlyNonZeroDerivativesEnterTheUpperTriangle) {
    // runs of non-zero derivatives with gaps, at both ends, a single one between
    const std::vector<std::vector<float>> points = {
        {1.5f, -0.5f, 0.0f, 0.0f, 2.0f, 0.0f, 3.0f, -1.25f, 0.75f, 0.0f, 0.0f, 4.0f},
        {0.0f, 0.25f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, -2.0f, 0.5f, 0.0f},
    };
    const int npar = 12;
    const float r[] = {3.0f, -0.7f}, f[] = {0.125f, 2.0f};
    // Both sums start at zero and run over the two points, so VX and RJAC must also be zero when
    // the test begins.
    std::vector<float> vx(std::size_t(npar), 0.0f), m(std::size_t(npar * npar), 0.0f);
    std::vector<bool> touched(std::size_t(npar * npar), false);
    for (std::size_t p = 0; p < points.size(); ++p) {
        // All npar slots are rewritten, zeros included, so no derivative of the first point
        // survives into the second.
        for (int j = 0; j < npar; ++j) Parameter_Arrays.DERIV[std::size_t(j)] = points[p][std::size_t(j)];
        Add_Normal_Terms(Refinement_Model::Process_Job, npar, r[p], f[p]);
        for (int b = 0; b < npar; ++b) {
            const float db = points[p][std::size_t(b)];
            if (db == 0.0f) continue;
            // The final comparisons are exact, so the grouping matters: f * db is formed first,
            // then multiplied by r or da. For the first point and b = 1, gb = 0.125 * -0.5 =
            // -0.0625, which adds -0.1875 to vx[1] and, with da = 1.5, -0.09375 to m[12].
            const float gb = f[p] * db;
            vx[std::size_t(b)] += r[p] * gb;
            for (int a = 0; a <= b; ++a) {
                const float da = points[p][std::size_t(a)];
                if (da == 0.0f) continue;
                m[std::size_t(a + npar * b)] += gb * da;
                touched[std::size_t(a + npar * b)] = true;
            }
        }
    }
    for (int b = 0; b < npar; ++b) {
        EXPECT_EQ(Parameter_Arrays.VX[std::size_t(b)], vx[std::size_t(b)]) << b;
        for (int a = 0; a < npar; ++a) {
            EXPECT_EQ(Rjac(a, b), a <= b ? m[std::size_t(a + npar * b)] : 0.0f) << a << " " << b;
            // A pair stays untouched when no single point has both derivatives non-zero, as with a
            // = 0 and b = 3, each non-zero in a different point.
            if (a <= b && !touched[std::size_t(a + npar * b)]) {
                EXPECT_EQ(Rjac(a, b), 0.0f);
            }
        }
    }
}

}  // namespace
