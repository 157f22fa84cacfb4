// Start values of halbus's shared parameters.
#include "viewers/reciprocal/param/halbus_param.hpp"

#include <gtest/gtest.h>

namespace {

TEST(HalbusParam, CrystalAndListStartValues) {
    EXPECT_FLOAT_EQ(Halbus::DMIN, 1.0f);
    EXPECT_FLOAT_EQ(Halbus::DMAX, 50.0f);
    EXPECT_FLOAT_EQ(Halbus::WAVELENGTH, 1.54056f);
    EXPECT_FLOAT_EQ(Halbus::DET_DISTANCE, 0.0f);
    EXPECT_EQ(Halbus::GEOMETRY, -1);
    EXPECT_EQ(Halbus::N_CELLS, 0);
    EXPECT_EQ(Halbus::N_REFL_3D, 0);
    EXPECT_EQ(Halbus::HKL_CALC.NRef + Halbus::HKL_OBS.NRef + Halbus::HKL_PLANE.NRef, 0);
    EXPECT_FALSE(Halbus::ERR_HALB || Halbus::ED_DATA || Halbus::ANGLE_DATA);
}

TEST(HalbusParam, ViewStartValues) {
    for (int cell = 0; cell < Halbus::Max_Cells; ++cell) {
        EXPECT_TRUE(Halbus::MOVE_CELL[cell]) << cell;
        EXPECT_FALSE(Halbus::DRAW_CELL[cell]) << cell;
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(Halbus::CELL_RANGES[cell][axis], (std::array<int, 2>{-3, 3})) << cell << axis;
    }
    EXPECT_EQ(Halbus::ROT_MATRIX, Halbus::Identity3);
    EXPECT_FLOAT_EQ(Halbus::SURFACE_ANGLE_1, 22.5f);
    EXPECT_EQ(Halbus::CONTOUR_WINDOW, -1);
    EXPECT_FLOAT_EQ(Halbus::SCALE_FACTOR, 1.0f);
}

TEST(HalbusParam, Colours) {
    const struct { int value, red, green, blue; } rows[] = {
        {Halbus::GRID_COLOUR, 255, 0, 0},          {Halbus::ABSENCE_COLOUR, 255, 0, 255},
        {Halbus::INTENSITY_COLOURS[0], 0, 255, 0}, {Halbus::INTENSITY_COLOURS[19], 223, 0, 0},
        {Halbus::COLOURS_3D[8], 3, 222, 222},      {Halbus::RES_CIRCLES[9].colour, 255, 255, 255},
    };
    for (const auto& row : rows) EXPECT_EQ(row.value, row.red + 256 * row.green + 65536 * row.blue);
    for (const Halbus::Res_Circle& circle : Halbus::RES_CIRCLES) EXPECT_FLOAT_EQ(circle.d, -1.0f);
    EXPECT_EQ(Halbus::N_RES_CIRCLES, 0);
}

}  // namespace
