// The drawing's records start empty: no levels, no overlay atoms built.
#include "viewers/densitymaps/graphics/map_drawing.hpp"

#include <gtest/gtest.h>

namespace {

TEST(DensmapDrawingRecords, StartEmpty) {
    EXPECT_TRUE(Densmap::Drawing_Part().Drawing_Levels.levels.empty());
    EXPECT_TRUE(Densmap::Drawing_Part().Drawing_Levels.texts.empty());
    EXPECT_FALSE(Densmap::Drawing_Part().atom_list_built);
    EXPECT_EQ(Densmap::Iso_Mesh_Capacity, 150000);
}

}  // namespace
