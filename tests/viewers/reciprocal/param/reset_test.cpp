// The reset of the shared state (program start and Close): every default again, while the
// cells, the group, the cell ranges and the file names stay.
#include "viewers/reciprocal/param/halbus_param.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Halbus;

TEST(HalbusReset, DefaultsReturnAndTheCrystalStays) {
    CELLS[0].Lengths = {4.0f, 5.0f, 6.0f};
    N_CELLS = 2;
    SPACE_GROUP.HM_Symbol = "P 21/c";
    CELL_RANGES[1][2] = {-1, 5};
    INPUT_FILE_NAME = "kept.lmk";
    CONTOUR_WINDOW = 7;
    WAVELENGTH = 0.7f;
    DMIN = 0.4f;
    GEOMETRY = 5;
    HKL_OBS.NRef = 12;
    POINTS_3D.assign(100, {});
    MEASURED_POINTS.assign(10, {});
    MODE_3D = true;
    ZOOM_3D = 3.0f;
    MOVE_CELL = {false, false, false};
    ROT_MATRIX[0][1] = 0.5f;
    RES_CIRCLES[3] = {RGB(1, 2, 3), 2.5f};
    N_RES_CIRCLES = 4;
    BITMAP_3D = Graphics::Make_Image(4, 4);
    TITLE = "old";

    INIT_GLOBAL_PARAMETERS();

    EXPECT_FLOAT_EQ(WAVELENGTH, 1.54056f);
    EXPECT_FLOAT_EQ(DMIN, 1.0f);
    EXPECT_EQ(GEOMETRY, -1);
    EXPECT_EQ(N_CELLS, 0);
    EXPECT_EQ(HKL_OBS.NRef, 0);
    EXPECT_EQ(POINTS_3D.capacity(), 0u);
    EXPECT_EQ(MEASURED_POINTS.capacity(), 0u);
    EXPECT_FALSE(MODE_3D);
    EXPECT_FLOAT_EQ(ZOOM_3D, 1.0f);
    EXPECT_EQ(MOVE_CELL, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(ROT_MATRIX, Identity3);
    EXPECT_EQ(RES_CIRCLES[3].colour, RGB(128, 255, 128));
    EXPECT_FLOAT_EQ(RES_CIRCLES[3].d, -1.0f);
    EXPECT_EQ(N_RES_CIRCLES, 0);
    EXPECT_TRUE(BITMAP_3D.pixels.empty());
    EXPECT_EQ(TITLE, "");

    EXPECT_FLOAT_EQ(CELLS[0].Lengths[2], 6.0f);
    EXPECT_EQ(SPACE_GROUP.HM_Symbol, "P 21/c");
    EXPECT_EQ(CELL_RANGES[1][2], (std::array<int, 2>{-1, 5}));
    EXPECT_EQ(INPUT_FILE_NAME, "kept.lmk");
    EXPECT_EQ(CONTOUR_WINDOW, 7);
}

}  // namespace
