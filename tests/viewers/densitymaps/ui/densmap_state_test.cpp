// The program's record: a scope installs every part of it for the routines of all groups, a new
// record starts from the start values, and the scope's end puts back the parts before it.
#include <gtest/gtest.h>

#include <memory>

#include "viewers/densitymaps/ui/shell_state.hpp"

namespace {

using namespace Densmap;

struct Part_Addresses {
    const void* settings;
    const void* data;
    const void* drawing;
    const void* shell;
    bool operator==(const Part_Addresses&) const = default;
};
Part_Addresses Installed() { return {&Settings_Part(), &Data_Part(), &Drawing_Part(), &Shell_Part()}; }
Part_Addresses Of(const Densmap_State& s) { return {&s.Settings, &s.Data, &s.Drawing, &s.Shell}; }

TEST(DensmapState, AScopeInstallsEveryPartOfANewRecordAndPutsBackTheOldOnes) {
    const auto outer = std::make_unique<Densmap_State>();
    const Densmap_State_Scope outer_scope(*outer);
    ASSERT_EQ(Installed(), Of(*outer));
    Settings_Part().Map_View_State.display_mode = 3;
    Data_Part().Section_View.points_h = 7;
    Drawing_Part().atom_list_built = true;
    Shell_Part().Program_Ending = true;
    {
        const auto inner = std::make_unique<Densmap_State>();
        const Densmap_State_Scope inner_scope(*inner);
        EXPECT_EQ(Installed(), Of(*inner));
        EXPECT_EQ(Settings_Part().Map_View_State.display_mode, 1);
        EXPECT_EQ(Data_Part().Section_View.points_h, 0);
        EXPECT_FALSE(Drawing_Part().atom_list_built);
        EXPECT_FALSE(Shell_Part().Program_Ending);
    }
    EXPECT_EQ(Installed(), Of(*outer));
    EXPECT_EQ(outer->Settings.Map_View_State.display_mode, 3);
    EXPECT_EQ(outer->Data.Section_View.points_h, 7);
    EXPECT_TRUE(outer->Drawing.atom_list_built);
    EXPECT_TRUE(outer->Shell.Program_Ending);
}

}  // namespace
