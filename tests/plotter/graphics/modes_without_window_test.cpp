// The plot modes and resets before the window kit is started (a reader, a converter or a test
// working on the store alone): the plotter's state changes as with a window, and nothing
// reaches for a window that does not exist.
#include "plotter/graphics/plot_modes.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/xspace_state.hpp"

#include "platform/gui/kit_application.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Plotter;

TEST(PlotterModesWithoutWindow, StateChangesAndNoWindowIsMade) {
    // An earlier test of this program may have started the kit: taken down here, as before a
    // program's first window (the tests after this one start it again).
    if (Gui::Application_Started()) Gui::End_Application();
    ASSERT_FALSE(Gui::Application_Started());
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string mode;
    };
    const std::vector<Case> cases = {
        {"single", Set_Mode_Single, "single"},
        {"multi", Set_Mode_Multi, "multi"},
        {"contour", Set_Mode_Graph2dContour, "graph2dcontour"},
        {"3-D", Set_Mode_Graph3d, "graph3d"},
        {"surface", Set_Mode_Graph3dSurf, "graph3dsurf"},
        {"peak tool", [] { Set_Mode_Calculation(2); }, "calculation"},
        {"empty window", Reset_Main_Window_State, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset_Plotter_State();
        Shared_State().Move_Mode = Move_Mode_Drag;
        c.call();
        EXPECT_EQ(Shared_State().Plot_Mode, c.mode);
        EXPECT_EQ(Shared_State().Move_Mode, Move_Mode_Cursor);
    }

    Reset_Plotter_State();
    Shared_State().nperfiles = 2;
    Shared_State().Profile_Data[1].Title = "b";
    Shared_State().Hkl_Gen_Open = Shared_State().Clipboard_Open = true;
    Shared_State().Reflection_Marker_Count = 4;
    Clear_All_Profiles();
    Reset_Main_Window_State();
    EXPECT_EQ(Shared_State().nperfiles, 0);
    EXPECT_TRUE(Shared_State().Profile_Data[1].Title.empty());
    EXPECT_FALSE(Shared_State().Hkl_Gen_Open);
    EXPECT_FALSE(Shared_State().Clipboard_Open);
    EXPECT_EQ(Shared_State().Reflection_Marker_Count, 0);
    EXPECT_EQ(Shared_State().Present_Xspace, "----");
    EXPECT_FALSE(Gui::Application_Started());
    Reset_Plotter_State();
}

}  // namespace
