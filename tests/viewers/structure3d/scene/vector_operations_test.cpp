/*
 * Checks vector length, normalisation and dot product, first on values worked by hand, then on the
 * two properties a unit vector must have: length one and unchanged direction.
 */
#include "viewers/structure3d/scene/vector_operations.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Scenexa::Vec3f;

TEST(Structure3dVectorOperations, LengthUnitAndDot) {
    EXPECT_FLOAT_EQ(Scenexa::Vector_Length_Real({3.0f, 4.0f, 0.0f}), 5.0f);
    EXPECT_FLOAT_EQ(Scenexa::Vector_Length_Real({0.0f, 0.0f, 0.0f}), 0.0f);
    const Vec3f u = Scenexa::Unit_Vector_Real({3.0f, 4.0f, 0.0f});
    EXPECT_FLOAT_EQ(u[0], 0.6f);
    EXPECT_FLOAT_EQ(u[1], 0.8f);
    EXPECT_FLOAT_EQ(u[2], 0.0f);
    // 4 - 10 + 18 = 12; a lost minus sign would give 32.
    EXPECT_FLOAT_EQ(Scenexa::Vector_Dot_Product_Real({1.0f, 2.0f, 3.0f}, {4.0f, -5.0f, 6.0f}), 12.0f);
}

TEST(Structure3dVectorOperations, UnitVectorOfArbitraryDirectionHasLengthOne) {
    const Vec3f rows[] = {{1.0f, -2.0f, 2.0f}, {1e-3f, 0.0f, 0.0f}, {-7.5f, 3.25f, 100.0f}};
    for (const Vec3f& v : rows) {
        const Vec3f u = Scenexa::Unit_Vector_Real(v);
        EXPECT_NEAR(std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]), 1.0, 1e-6);
        // Same direction: u times the length gives v back.
        const double length = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
        // The tolerance scales with the length: about 1e-3 for the last row (length 100.3), but
        // 1e-8 for the 1e-3 row.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(u[i] * length, v[i], 1e-5 * length);
    }
}

}  // namespace
