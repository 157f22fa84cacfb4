// Start values of halbus's shared parameters.
#include "viewers/reciprocal/param/halbus_param.hpp"

#include <gtest/gtest.h>

namespace {

// The values are read with no reset beforehand, so they hold only while nothing in the same
// process has changed the shared state.
TEST(HalbusParam, CrystalAndListStartValues) {
    Halbus::Halbus_State& state = Halbus::Shared_State();
    EXPECT_FLOAT_EQ(state.DMIN, 1.0f);
    EXPECT_FLOAT_EQ(state.DMAX, 50.0f);
    EXPECT_FLOAT_EQ(state.WAVELENGTH, 1.54056f);
    EXPECT_FLOAT_EQ(state.DET_DISTANCE, 0.0f);
    EXPECT_EQ(state.GEOMETRY, -1);
    EXPECT_EQ(state.N_CELLS, 0);
    EXPECT_EQ(state.N_REFL_3D, 0);
    // One sum covers three counts; it proves each is zero as long as none can be negative.
    EXPECT_EQ(state.HKL_CALC.NRef + state.HKL_OBS.NRef + state.HKL_PLANE.NRef, 0);
    EXPECT_FALSE(state.ERR_HALB || state.ED_DATA || state.ANGLE_DATA);
}

TEST(HalbusParam, ViewStartValues) {
    Halbus::Halbus_State& state = Halbus::Shared_State();
    for (int cell = 0; cell < Halbus::Max_Cells; ++cell) {
        EXPECT_TRUE(state.MOVE_CELL[cell]) << cell;
        EXPECT_FALSE(state.DRAW_CELL[cell]) << cell;
        // A failure prints cell and axis as two adjoining digits, so 12 means cell 1, axis 2.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(state.CELL_RANGES[cell][axis], (std::array<int, 2>{-3, 3})) << cell << axis;
    }
    EXPECT_EQ(state.ROT_MATRIX, Halbus::Identity3);
    EXPECT_FLOAT_EQ(state.SURFACE_ANGLE_1, 22.5f);
    EXPECT_EQ(state.CONTOUR_WINDOW, -1);
    EXPECT_FLOAT_EQ(state.SCALE_FACTOR, 1.0f);
}

TEST(HalbusParam, Colours) {
    Halbus::Halbus_State& state = Halbus::Shared_State();
    const struct { int value, red, green, blue; } rows[] = {
        {state.GRID_COLOUR, 255, 0, 0},          {state.ABSENCE_COLOUR, 255, 0, 255},
        {state.INTENSITY_COLOURS[0], 0, 255, 0}, {state.INTENSITY_COLOURS[19], 223, 0, 0},
        {state.COLOURS_3D[8], 3, 222, 222},      {state.RES_CIRCLES[9].colour, 255, 255, 255},
    };
    // Red sits in the lowest byte, then green, then blue: 255, 0, 255 packs to 255 + 65536 * 255 =
    // 16711935.
    for (const auto& row : rows) EXPECT_EQ(row.value, row.red + 256 * row.green + 65536 * row.blue);
    // The circle count starts at 0, yet every slot must already hold the -1 distance.
    for (const Halbus::Res_Circle& circle : state.RES_CIRCLES) EXPECT_FLOAT_EQ(circle.d, -1.0f);
    EXPECT_EQ(state.N_RES_CIRCLES, 0);
}

}  // namespace
