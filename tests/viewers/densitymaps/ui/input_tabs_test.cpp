// The tab numbers of the Input Data dialog are distinct and none is a "no tab" value.
#include "viewers/densitymaps/ui/graphics_window.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(DensmapInputTabs, DistinctTabNumbers) {
    const int tabs[] = {Densmap::Tab_Data_Files, Densmap::Tab_Cell,        Densmap::Tab_Space_Group,
                        Densmap::Tab_Fourier,    Densmap::Tab_Atoms,       Densmap::Tab_Reflections,
                        Densmap::Tab_Peaks,      Densmap::Tab_Output};
    const std::set<int> distinct(std::begin(tabs), std::end(tabs));
    EXPECT_EQ(distinct.size(), 8u);
    EXPECT_EQ(distinct.count(Densmap::No_Tab) + distinct.count(Densmap::First_Tab), 0u);
}

TEST(DensmapCommands, SavedMenuItemsInOrder) {
    namespace C = Densmap::Commands;
    const int expected[5] = {40011, 40022, 40027, 40028, 40005};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(C::Saved_Menu_Items[i], expected[i]) << i;
}

}  // namespace
