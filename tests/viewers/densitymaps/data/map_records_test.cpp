// The loaded map's element order (first index fastest, 1-based) and the empty start of the
// map, the section and the fragment.
#include "viewers/densitymaps/data/atom_fragment.hpp"
#include "viewers/densitymaps/data/data_state.hpp"

#include <gtest/gtest.h>

namespace {

TEST(DensmapMapRecords, ElementOrderFirstIndexFastest) {
    // A 3 x 4 x 5 array: element (i, j, k) at (i-1) + 3 (j-1) + 12 (k-1).
    const struct { int i, j, k; std::size_t at; } rows[] = {
        {1, 1, 1, 0}, {2, 1, 1, 1}, {1, 2, 1, 3}, {1, 1, 2, 12}, {3, 4, 5, 59},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Densmap::Loaded_Density_Map_Type::Index(row.i, row.j, row.k, 3, 4), row.at)
            << row.i << " " << row.j << " " << row.k;
}

TEST(DensmapMapRecords, EmptyAtStart) {
    const Densmap::Loaded_Density_Map_Type map;
    EXPECT_TRUE(map.density.empty() && map.display_grid.empty());
    EXPECT_EQ(map.oblique_axis, (std::array<int, 3>{0, 0, 0}));
    const Densmap::Atom_Fragment_Type fragment;
    EXPECT_FALSE(fragment.fragment_loaded);
    EXPECT_EQ(fragment.atom_count, 0);
    EXPECT_TRUE(Densmap::Data_Part().Section_View.section_grid.empty());
    EXPECT_FLOAT_EQ(Densmap::Sampling_Tolerance, 1.0e-4f);
}

}  // namespace
