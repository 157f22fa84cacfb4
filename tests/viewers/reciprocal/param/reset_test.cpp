// The reset of the shared state (program start and Close): every default again, while the
// cells, the group, the cell ranges and the file names stay.
#include "viewers/reciprocal/param/halbus_param.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Halbus;

// Each field is first moved off its default, so a value found afterwards shows whether the reset
// wrote it or left it alone.
TEST(HalbusReset, DefaultsReturnAndTheCrystalStays) {
    Halbus_State& state = Shared_State();
    state.CELLS[0].Lengths = {4.0f, 5.0f, 6.0f};
    state.N_CELLS = 2;
    state.SPACE_GROUP.HM_Symbol = "P 21/c";
    state.CELL_RANGES[1][2] = {-1, 5};
    state.INPUT_FILE_NAME = "kept.lmk";
    state.CONTOUR_WINDOW = 7;
    state.WAVELENGTH = 0.7f;
    state.DMIN = 0.4f;
    state.GEOMETRY = 5;
    state.HKL_OBS.NRef = 12;
    // Filled so that the capacity checks after the reset have storage to see released.
    state.POINTS_3D.assign(100, {});
    state.MEASURED_POINTS.assign(10, {});
    state.MODE_3D = true;
    state.ZOOM_3D = 3.0f;
    state.MOVE_CELL = {false, false, false};
    state.ROT_MATRIX[0][1] = 0.5f;
    state.RES_CIRCLES[3] = {RGB(1, 2, 3), 2.5f};
    state.N_RES_CIRCLES = 4;
    state.BITMAP_3D = Graphics::Make_Image(4, 4);
    state.TITLE = "old";

    INIT_GLOBAL_PARAMETERS();

    EXPECT_FLOAT_EQ(state.WAVELENGTH, 1.54056f);
    EXPECT_FLOAT_EQ(state.DMIN, 1.0f);
    EXPECT_EQ(state.GEOMETRY, -1);
    // Only the count drops to 0; the lengths stored in the first cell survive, as checked further
    // down.
    EXPECT_EQ(state.N_CELLS, 0);
    EXPECT_EQ(state.HKL_OBS.NRef, 0);
    // Capacity, not size: clear() would empty the vector but keep room for 100 points, so the
    // reset has to give the memory back.
    EXPECT_EQ(state.POINTS_3D.capacity(), 0u);
    EXPECT_EQ(state.MEASURED_POINTS.capacity(), 0u);
    EXPECT_FALSE(state.MODE_3D);
    EXPECT_FLOAT_EQ(state.ZOOM_3D, 1.0f);
    EXPECT_EQ(state.MOVE_CELL, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(state.ROT_MATRIX, Identity3);
    EXPECT_EQ(state.RES_CIRCLES[3].colour, RGB(128, 255, 128));
    EXPECT_FLOAT_EQ(state.RES_CIRCLES[3].d, -1.0f);
    EXPECT_EQ(state.N_RES_CIRCLES, 0);
    EXPECT_TRUE(state.BITMAP_3D.pixels.empty());
    EXPECT_EQ(state.TITLE, "");

    EXPECT_FLOAT_EQ(state.CELLS[0].Lengths[2], 6.0f);
    EXPECT_EQ(state.SPACE_GROUP.HM_Symbol, "P 21/c");
    // Differs from the start range of -3 to 3, so a rewritten default would show.
    EXPECT_EQ(state.CELL_RANGES[1][2], (std::array<int, 2>{-1, 5}));
    EXPECT_EQ(state.INPUT_FILE_NAME, "kept.lmk");
    // Kept as well, though its start value is -1; the 7 stays in the shared state after this test.
    EXPECT_EQ(state.CONTOUR_WINDOW, 7);
}

}  // namespace
