// The main plot's limits and command states after a change of the loaded profiles, the redraw
// by plot mode, the automatic intensity range, the title screen and the clipboard dialog.
// The limits are checked against values worked out here from the profiles' own numbers.
#include "plotter/graphics/main_plot.hpp"

#include "plotter/graphics/calc_overlays.hpp"
#include "plotter/graphics/grid_views.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/main_window_preferences.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/shared/xspace_state.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"
#include "tests/platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Plotter;

// The menu commands whose enabled state the tests set and read. Start_Window gives each a menu
// entry; a command added to the checks has to be added there too.
constexpr int Two_Theta = 40042, Tof = 40043, Open_Prf = 40016;
// Commands that must be off after a remake with a single refinement profile. They share one list
// with Start_Window, so a number added here also gets its menu entry.
const std::vector<int> Prf_Refused_Tools{40024, 40095, 40099, 40120, 40138, 40139, 40154, 40215};

// The lambda initialises a function static, so it runs on the first call in the process and later
// calls return at once. Window and menu are therefore shared by the tests, and a menu state left
// by one test is still there in the next: a test that checks a command should first set it or run
// the code that sets it.
void Start_Window() {
    static bool made = [] {
        Gui_Test::Start_Headless();
        std::vector<Gui::Menu_Item> items;
        std::vector<int> numbers{Two_Theta, Tof, Open_Prf};
        numbers.insert(numbers.end(), Prf_Refused_Tools.begin(), Prf_Refused_Tools.end());
        // The entry's label is its number as text, since the tests address commands by number.
        for (const int number : numbers) items.push_back(Gui::Menu_Command(number, std::to_string(number)));
        Gui::Set_Menu({Gui::Menu_Sub("Commands", items)});
        Gui::Set_Status_Parts({100, 100, 100, 100, 100});
        Gui::Set_Root_Size(1000, 700);
        Gui::Show_Root_Window();
        Gui::Process_Paint_Events();
        return true;
    }();
    (void)made;
}

// What a test varies about a loaded profile. The defaults give a 2theta pattern from 10 to 100
// with intensities 0 to 1000, which is one point per unit of x. Tests fill it by position, so a
// new field belongs at the end; one put in the middle would shift the values of the existing
// initialisers.
struct Profile_Spec {
    std::string variable = "2theta";
    std::string kind = "DATA";
    float x_first = 10.0f, x_last = 100.0f;
    float y_low = 0.0f, y_high = 1000.0f;
    int phases = 0;
};

// Profile at position p (from 1): 91 points evenly from x_first to x_last, a triangle peak
// in the middle from y_low up to y_high.
void Load(int p, const Profile_Spec& spec) {
    // Positions count from 1 and the arrays from 0, so p must be at least 1.
    Diffraction_Pattern& d = Shared_State().Profile_Data[p - 1];
    // The fresh pattern drops the points of an earlier Load at this position; without it push_back
    // would add 91 more behind them.
    d = Diffraction_Pattern{};
    d.Scattering_Variable = spec.variable;
    d.Point_Count = 91;
    for (int i = 0; i < 91; ++i) {
        // Both ends are reached exactly: i = 0 gives x_first and i = 90 gives x_last. With the
        // defaults i = 45 is x 55.
        d.X.push_back(spec.x_first + (spec.x_last - spec.x_first) * i / 90.0f);
        // The factor is 0 at i = 0 and i = 90 and 1 at i = 45. With the defaults x 21 is i = 11,
        // which gives 1000 (1 - 34 / 45) = 244.4.
        d.Y.push_back(spec.y_low + (spec.y_high - spec.y_low) * (1.0f - std::abs(i - 45) / 45.0f));
    }
    // Ordered here, so that a profile given from high to low x still has its minimum below its
    // maximum.
    d.X_Min = std::min(spec.x_first, spec.x_last);
    d.X_Max = std::max(spec.x_first, spec.x_last);
    // The intensity limits come from the specification and are not searched in Y, so a test may
    // change them afterwards apart from the points.
    d.Y_Min = spec.y_low;
    d.Y_Max = spec.y_high;
    Profile_File_Record& f = Shared_State().Profile_Files[p - 1];
    f = Profile_File_Record{};
    f.Kind = spec.kind;
    f.Phase_Count = spec.phases;
    // The count only grows here: loading position 1 after position 2 leaves it at 2. To go back to
    // fewer profiles a test must call Reset_Plotter_State first, as the loops over cases do.
    Shared_State().nperfiles = std::max(Shared_State().nperfiles, p);
}

// Puts the plotter state back before and after each test, while the window made by Start_Window
// stays. Tests that loop over cases reset the state again themselves, as the fixture does so only
// once per test.
class MainPlot : public ::testing::Test {
protected:
    void SetUp() override {
        Start_Window();
        Reset_Plotter_State();
        // A test that stops at a failed assertion does not reach its own Remove_Script, so a
        // script it left is taken away here.
        Gui::Remove_Script();
        LTMD_Messages::Headless_Screen_Unit = 0;
        // The recorded boxes outlive a test; they are emptied so that a count of one means one box
        // from this test.
        LTMD_Messages::Recorded_Boxes.clear();
    }
    void TearDown() override {
        // The dialog is unloaded here as well because the clipboard test ends with it open.
        Gui::Unload_Dialog(Clipboard_Dialog);
        Reset_Plotter_State();
        LTMD_Messages::Headless_Screen_Unit = 6;
    }
};

// The 2-D plot keeps the limits it drew with: a plot drawn since Forget_Drawing shows in them.
void Forget_Drawing() { Shared_State().Drawn_Xmin = Shared_State().Drawn_Xmax = std::numeric_limits<float>::quiet_NaN(); }
// True when the last drawing used exactly the present x limits. After Forget_Drawing the drawn
// limits are NaN, which equals nothing, so the result stays false until a plot is drawn. Moving
// Plot_Xmin or Plot_Xmax after the drawing also makes it false, so ask before changing them.
bool Graph2d_Drawn() { return !std::isnan(Shared_State().Drawn_Xmin) && Shared_State().Drawn_Xmin == Shared_State().Plot_Xmin && Shared_State().Drawn_Xmax == Shared_State().Plot_Xmax; }

// Each case loads its profiles, calls Plot_ReMake once and compares the shared state with limits
// computed from the specifications, so an error in the stored data limits cannot hide in the
// expected values.
TEST_F(MainPlot, RemakeSetsLimitsPrfDetectionAndXspaceCommandsFromTheProfiles) {
    struct Case {
        const char* what;
        std::vector<Profile_Spec> profiles;
        bool prf;
        // Counted from 1 like the profiles themselves; 0 means that no refinement profile is
        // loaded.
        int prf_position;
        bool mixed;
        bool commands_before;  // state of 40042 and 40043 before the call
        bool two_theta, tof;   // after it
        const char* mode;
    };
    Profile_Spec tof{"TOF", "DATA", 1000.0f, 9000.0f, 5.0f, 50.0f};
    // The kind MONO is expected to count as a refinement profile too, and its variable is neither
    // 2theta nor TOF, so both x-space commands end up off.
    Profile_Spec mono{"mono", "MONO", 1.0f, 80.0f, 0.0f, 400.0f, 2};
    Profile_Spec prf{"2theta", "PRF", 20.0f, 140.0f, -100.0f, 3000.0f, 3};
    Profile_Spec second{"2theta", "DATA", 5.0f, 90.0f, 50.0f, 2000.0f};
    const std::vector<Case> cases = {
        {"one 2theta pattern", {Profile_Spec{}}, false, 0, false, false, true, false, "single"},
        {"one TOF pattern", {tof}, false, 0, false, false, false, true, "single"},
        {"2theta and TOF", {Profile_Spec{}, tof}, false, 0, true, true, false, false, "multi"},
        {"integrated intensities", {mono}, true, 1, false, true, false, false, "single"},
        {"pattern then refinement profile", {second, prf}, true, 2, false, false, true, false, "multi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset_Plotter_State();
        for (std::size_t i = 0; i < c.profiles.size(); ++i) Load(static_cast<int>(i) + 1, c.profiles[i]);
        // The starting state is chosen so that at least one of the two commands must change in
        // each case; a remake that left them alone would fail.
        Gui::Set_Menu_Enabled(Two_Theta, c.commands_before);
        Gui::Set_Menu_Enabled(Tof, c.commands_before);
        Forget_Drawing();
        // Switched off first, so that finding it on below shows that the remake enabled it.
        Gui::Set_Menu_Enabled(Open_Prf, false);

        Plot_ReMake();

        // The starting values lie beyond those of the profiles, so the first profile replaces them
        // all.
        float x_low = 1e30f, x_high = -1e30f, y_low = 1e30f, y_high = -1e30f;
        for (const Profile_Spec& p : c.profiles) {
            x_low = std::min(x_low, p.x_first);
            x_high = std::max(x_high, p.x_last);
            y_low = std::min(y_low, p.y_low);
            y_high = std::max(y_high, p.y_high);
        }
        // For the last case y runs from -100 to 3000, so the range is 3100: the upper limit is
        // 3000 + 155 = 3155, the marker band starts at -100 - 434 = -534 and the lower limit is
        // -100 - 620 = -720.
        const float range = y_high - y_low;
        EXPECT_FLOAT_EQ(Shared_State().Data_Xmin, x_low);
        EXPECT_FLOAT_EQ(Shared_State().Data_Xmax, x_high);
        EXPECT_FLOAT_EQ(Shared_State().Plot_Xmin, x_low);
        EXPECT_FLOAT_EQ(Shared_State().Plot_Xmax, x_high);
        EXPECT_FLOAT_EQ(Shared_State().Data_Ymin, y_low);
        EXPECT_FLOAT_EQ(Shared_State().Data_Ymax, y_high);
        EXPECT_FLOAT_EQ(Shared_State().Plot_Ymax, y_high + 0.05f * range);
        // In intensity units this is the lower edge of the band, which reaches from here up by
        // Marker_Band_Height to the lowest intensity. The band is set for plain patterns as well.
        EXPECT_FLOAT_EQ(Shared_State().Marker_Band_Top, y_low - 0.14f * range);
        EXPECT_FLOAT_EQ(Shared_State().Marker_Band_Height, 0.14f * range);
        // A refinement profile leaves room for the difference curve under its markers.
        EXPECT_FLOAT_EQ(Shared_State().Plot_Ymin, c.prf ? y_low - 0.2f * range : y_low - 0.05f * range);
        EXPECT_EQ(Shared_State().Prf_Loaded, c.prf);
        EXPECT_EQ(Shared_State().ProfilePRFactive, c.prf_position);
        // The check has to stay inside the condition: with prf_position 0 the index would be -1.
        if (c.prf) {
            EXPECT_EQ(Shared_State().Marker_Row_Count, c.profiles[c.prf_position - 1].phases);
        }
        EXPECT_EQ(Shared_State().Mixed_Scattering_Variables, c.mixed);
        EXPECT_EQ(Gui::Menu_Enabled(Two_Theta), c.two_theta);
        EXPECT_EQ(Gui::Menu_Enabled(Tof), c.tof);
        EXPECT_TRUE(Gui::Menu_Enabled(Open_Prf));
        EXPECT_EQ(Shared_State().Plot_Mode, c.mode);
        EXPECT_EQ(Shared_State().First_Plotted_Profile, 1);
        EXPECT_EQ(Shared_State().Last_Plotted_Profile, static_cast<int>(c.profiles.size()));
        EXPECT_TRUE(Graph2d_Drawn());
        EXPECT_TRUE(Shared_State().Fault_Log.empty());
    }
}

// The tables are given entries or counts before the remake, so the zeros afterwards can only come
// from clearing. The same loop then checks the tools for both kinds of profile.
TEST_F(MainPlot, RemakeOfOneProfileEmptiesTheToolTablesAndRefusesToolsForARefinementProfile) {
    for (const bool prf : {false, true}) {
        SCOPED_TRACE(prf ? "refinement profile" : "pattern");
        Reset_Plotter_State();
        Profile_Spec spec;
        spec.kind = prf ? "PRF" : "DATA";
        spec.phases = prf ? 1 : 0;
        Load(1, spec);
        Shared_State().Peak_Count = 3;
        Shared_State().Background_Point_Count = 4;
        // The vector and its count are separate and must be cleared together, so both are filled
        // here and both are checked.
        Shared_State().Reflection_Markers.resize(2);
        Shared_State().Reflection_Marker_Count = 2;
        Plot_ReMake();
        EXPECT_EQ(Shared_State().Peak_Count, 0);
        EXPECT_EQ(Shared_State().Background_Point_Count, 0);
        EXPECT_EQ(Shared_State().Reflection_Marker_Count, 0);
        EXPECT_TRUE(Shared_State().Reflection_Markers.empty());
        EXPECT_EQ(Shared_State().Calculation_Submode, 0);
        for (const int command : Prf_Refused_Tools) {
            // The single mode offers the tools; a refinement profile takes them away again.
            const bool offered = command == 40024 || command == 40120 || command == 40154 || command == 40215 ||
                                 command == 40095 || command == 40138;
            // Commands 40099 and 40139 are not among the offered ones, so for a plain pattern
            // nothing is asserted about them; for a refinement profile they must be off like the
            // rest.
            if (prf) {
                EXPECT_FALSE(Gui::Menu_Enabled(command)) << command;
            } else if (offered) {
                EXPECT_TRUE(Gui::Menu_Enabled(command)) << command;
            }
        }
    }
}

TEST_F(MainPlot, IgnoringExcludedRegionsAtTheSidesCutsTheXRangeInOnePass) {
    struct Case {
        const char* what;
        // The regions are gone through once in table order. With 20..30 before 5..20, the first
        // does not reach the start at 5 and the second moves the start to 20; the first is not
        // looked at again, so the start stays 20 and does not become 30.
        std::vector<std::pair<float, float>> regions;
        // The expected x limits. A region from 0 to 200 covers the whole profile and would leave
        // nothing to show, so there the plain range 5 to 120 is expected.
        float start, end;
    };
    // The profile runs from 5 to 120.
    const std::vector<Case> cases = {
        {"region from 0 at the start", {{0.0f, 10.0f}}, 10.0f, 120.0f},
        {"region past the end", {{100.0f, 130.0f}}, 5.0f, 100.0f},
        {"both sides", {{0.0f, 10.0f}, {100.0f, 130.0f}}, 10.0f, 100.0f},
        {"second region does not reopen the first", {{20.0f, 30.0f}, {5.0f, 20.0f}}, 20.0f, 120.0f},
        {"inner region", {{40.0f, 50.0f}}, 5.0f, 120.0f},
        {"regions over everything fall back to the plain range", {{0.0f, 200.0f}}, 5.0f, 120.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset_Plotter_State();
        Shared_State().Plot_Preferences.Prf_Preferences.Ignore_Side_Excluded = true;
        Profile_Spec spec;
        spec.x_first = 5.0f;
        spec.x_last = 120.0f;
        Load(1, spec);
        Profile_File_Record& f = Shared_State().Profile_Files[0];
        // Low and high ends are held in two parallel arrays and the count tells how many entries
        // are in use, so it has to match the number written below.
        f.Excluded_Count = static_cast<int>(c.regions.size());
        for (std::size_t j = 0; j < c.regions.size(); ++j) {
            f.Excluded_Low[j] = c.regions[j].first;
            f.Excluded_High[j] = c.regions[j].second;
        }
        Plot_ReMake();
        EXPECT_FLOAT_EQ(Shared_State().Plot_Xmin, c.start);
        EXPECT_FLOAT_EQ(Shared_State().Plot_Xmax, c.end);
        // Without the preference the regions do not matter.
        Shared_State().Plot_Preferences.Prf_Preferences.Ignore_Side_Excluded = false;
        // The second remake works on the same loaded profile, so it also shows that cutting the
        // range did not alter the profile's own limits.
        Plot_ReMake();
        EXPECT_FLOAT_EQ(Shared_State().Plot_Xmin, 5.0f);
        EXPECT_FLOAT_EQ(Shared_State().Plot_Xmax, 120.0f);
    }
}

// The step follows from the sum of the parts: 10 above, 7 for each of n rows, n - 1 gaps and 11
// below make 8n + 20 steps. Three rows in a band of 140 give 140 / 44 = 3.18 per step.
TEST_F(MainPlot, MarkerRowsAreSevenStepsHighOneApartWithTenAboveAndElevenBelow) {
    // Twenty phases are more than the table holds, so that case gives 16 rows and a step of 140 /
    // 148.
    for (const int phases : {1, 3, 16, 20}) {
        SCOPED_TRACE(phases);
        Reset_Plotter_State();
        Profile_Spec spec;
        spec.kind = "PRF";
        spec.phases = phases;
        Load(1, spec);
        Plot_ReMake();
        const int rows = std::min(phases, Max_Marker_Rows);  // the table holds 16 rows
        // An assertion that stops the test, because the row count is used below to index the row
        // tables.
        ASSERT_EQ(Shared_State().Marker_Row_Count, rows);
        const float height = 0.14f * 1000.0f;
        const float step = height / (8.0f * rows + 20.0f);
        EXPECT_FLOAT_EQ(Shared_State().Marker_Row_Step, step);
        // Row positions are measured upwards from the lower edge of the band, and row 0 is the
        // highest. Differences of rounded single-precision values are compared, hence the
        // tolerance.
        EXPECT_NEAR(height - Shared_State().Marker_Row_Upper[0], 10.0f * step, 1e-3f);
        EXPECT_NEAR(Shared_State().Marker_Row_Lower[rows - 1], 11.0f * step, 1e-3f);
        for (int i = 0; i < rows; ++i) {
            EXPECT_NEAR(Shared_State().Marker_Row_Upper[i] - Shared_State().Marker_Row_Lower[i], 7.0f * step, 1e-3f) << i;
            if (i > 0) {
                EXPECT_NEAR(Shared_State().Marker_Row_Lower[i - 1] - Shared_State().Marker_Row_Upper[i], step, 1e-3f) << i;
            }
        }
    }
}

// The x-space commands can reach the remake from the calculation mode and the grid views, after
// the profiles were converted: the user is told in plain words, and the window returns to the
// 2-D plot of the converted data, the program going on.
TEST_F(MainPlot, RemakeInAModeItDoesNotServeSaysSoAndReturnsToThe2DPlot) {
    // Each plot mode with the words by which the message names it to the user.
    const std::pair<const char*, const char*> modes[] = {{"calculation", "calculation tool"},
                                                         {"graph2dcontour", "contour map"},
                                                         {"graph3d", "3-D view"},
                                                         {"graph3dsurf", "3-D surface"}};
    for (const auto& [mode, view] : modes) {
        SCOPED_TRACE(mode);
        Reset_Plotter_State();
        Load(1, Profile_Spec{});
        Shared_State().Plot_Mode = mode;
        Shared_State().Calculation_Submode = 2;
        // Limits that do not occur in the profile, which runs from 10 to 100; if they survived the
        // remake, the checks below would see it.
        Shared_State().Plot_Xmin = 1.0f, Shared_State().Plot_Xmax = 2.0f, Shared_State().Plot_Ymin = 3.0f, Shared_State().Plot_Ymax = 4.0f;
        Forget_Drawing();
        Plot_ReMake();
        EXPECT_TRUE(Shared_State().Fault_Log.empty());
        // Stops the test when there is no box, since the next lines read the first one.
        ASSERT_EQ(LTMD_Messages::Recorded_Boxes.size(), 1u);  // shown, and the program goes on
        EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].kind, LTMD_Messages::Box_Kind::Information);
        EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].text,
                  "The " + std::string(view) + " cannot show this change: the profiles are shown in the 2-D plot");
        EXPECT_EQ(Shared_State().Plot_Mode, "single");
        EXPECT_EQ(Shared_State().Calculation_Submode, 0);
        EXPECT_FLOAT_EQ(Shared_State().Plot_Xmin, Shared_State().Data_Xmin);  // the limits of the profile, not the old ones
        EXPECT_FLOAT_EQ(Shared_State().Plot_Xmax, Shared_State().Data_Xmax);
        EXPECT_NE(Shared_State().Plot_Xmin, 1.0f);
        EXPECT_TRUE(Graph2d_Drawn());
        // The count is compared with one in each turn, so the box of this mode must go before the
        // next.
        LTMD_Messages::Recorded_Boxes.clear();
    }
}

TEST_F(MainPlot, DrawCurrentPlotDrawsTheViewOfItsMode) {
    struct Case {
        const char* mode;
        // An empty list means that nothing may be drawn. This holds for unknown modes, also for
        // graph_2dcontour, which differs from a served mode by one underscore.
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"single", {"plot_graph2d"}},  // the 2-D plot is seen by its drawn limits
        {"multi", {"plot_graph2d"}},
        {"graph2dcontour", {"Draw_Contour_Plot"}},
        {"graph3d", {"Plot_Graph3d"}},
        {"graph3dsurf", {"Plot_Graph3dSurf"}},
        {"calculation", {"plot_graph2d"}},
        {"graph_2dcontour", {}},
        {"something else", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Reset_Plotter_State();
        Load(1, Profile_Spec{});
        Shared_State().Plot_Mode = c.mode;
        Forget_Drawing();
        // An emptied picture makes sure that a pixel found afterwards comes from this drawing and
        // not from the previous case.
        Shared_State().Plot_Bitmap = Graphics::Image{};
        Draw_Current_Plot();
        std::vector<std::string> calls;
        // The grid views are seen by the background each clears its picture to.
        const std::vector<std::pair<Packed_Colour, const char*>> grid_views = {
            {Shared_State().Plot_Preferences.Contour2D_Preferences.Background_Colour, "Draw_Contour_Plot"},
            {Shared_State().Plot_Preferences.Graph3D_Preferences.Background_Colour, "Plot_Graph3d"},
            {Shared_State().Plot_Preferences.Surface3D_Preferences.Background_Colour, "Plot_Graph3dSurf"}};
        const char* grid_view = nullptr;
        // The loop does not stop at a match, so with two equal backgrounds the later view would be
        // reported. The test depends on the three preference colours being different.
        for (const auto& [background, view] : grid_views)
            if (!Shared_State().Plot_Bitmap.pixels.empty() && Graphics::From_Argb(Shared_State().Plot_Bitmap.pixels[0]) == To_Graphics_Colour(background))
                grid_view = view;
        if (grid_view) calls.insert(calls.begin(), grid_view);
        else if (Graph2d_Drawn()) calls.insert(calls.begin(), "plot_graph2d");
        EXPECT_EQ(calls, c.calls);
    }
    // The empty window shows the title screen, drawn here.
    Reset_Plotter_State();
    // Emptied again, so that a width above 0 proves that the title screen was drawn by the next
    // call.
    Shared_State().Plot_Bitmap = Graphics::Image{};
    Draw_Current_Plot();
    EXPECT_GT(Shared_State().Plot_Bitmap.width, 0);
}

// The 3-D view must take its intensities from the data limits, here 0 to 4000, and not from the
// 2-D limits. These are set to 200 and 300 so that a redraw using them would give another picture.
TEST_F(MainPlot, RedrawingThe3DLineViewKeepsTheIntensityBoxOfItsCommand) {
    for (int p = 1; p <= 4; ++p) Load(p, Profile_Spec{"2theta", "DATA", 10.0f, 100.0f, 0.0f, 1000.0f * p});
    Plot_ReMake();
    // A zoom of the 2-D plot before the view was chosen.
    Shared_State().Plot_Ymin = 200.0f;
    Shared_State().Plot_Ymax = 300.0f;
    Shared_State().Plot_Mode = "graph3d";
    // The same angles as passed to Plot_Graph3d below, because the redraw gets no arguments and
    // has to find them in the state.
    Shared_State().Rotation_3D = 0.0f;
    Shared_State().Elevation_3D = 22.0f;
    // What the "Graph 3D" command draws.
    Plot_Graph3d(Shared_State().nperfiles, Shared_State().Plot_Xmin, Shared_State().Plot_Xmax, Shared_State().Data_Ymin,
                 Shared_State().Data_Ymax, 0.0f, 22.0f);
    // A copy is needed, as the redraw writes into the same Plot_Bitmap.
    const std::vector<std::uint32_t> command_picture = Shared_State().Plot_Bitmap.pixels;
    // Two empty pictures would compare equal, so an empty one must stop the test here.
    ASSERT_FALSE(command_picture.empty());
    // A redraw (a change of style, a print, an export) shows the same picture.
    Draw_Current_Plot();
    // Comparing inside EXPECT_TRUE keeps a failure from printing the pixels.
    EXPECT_TRUE(Shared_State().Plot_Bitmap.pixels == command_picture);
}

// The data of every tool are filled in for each submode, so the number of marks depends on the
// submode alone. Submodes 0 and 5 draw no overlay and 1 to 4 leave one mark.
TEST_F(MainPlot, CalculationModeDrawsTheOverlayOfItsToolAfterThePlot) {
    struct Case {
        int submode;
        int marks;
    };
    for (const Case& c : std::vector<Case>{{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 0}}) {
        SCOPED_TRACE(c.submode);
        Reset_Plotter_State();
        Load(1, Profile_Spec{});
        Shared_State().Plot_Mode = "calculation";
        Shared_State().Calculation_Submode = c.submode;
        // Set by hand because Plot_ReMake, which would work them out, is not called here. They
        // cover the positions of the peak, the background points and the reflection.
        Shared_State().Plot_Xmin = 10, Shared_State().Plot_Xmax = 100, Shared_State().Plot_Ymin = 0, Shared_State().Plot_Ymax = 1000;
        Shared_State().Fit_Range_Low = {20.0f, 10.0f, false, true};
        Shared_State().Peak_List[0] = {50.0f, 900.0f, 0.0f};
        Shared_State().Peak_Count = 1;
        Shared_State().Background_Points[0] = {20.0f, 10.0f};
        Shared_State().Background_Points[1] = {80.0f, 20.0f};
        Shared_State().Background_Point_Count = 2;
        Shared_State().Reflection_Markers = {{50.0f, 800.0f, " 1 1 0"}};
        Shared_State().Reflection_Marker_Count = 1;
        Forget_Drawing();
        Draw_Current_Plot();
        EXPECT_TRUE(Graph2d_Drawn());
        EXPECT_EQ(Window_Mark_Count(), c.marks);
        // A repaint copies the picture (which erases the marks) and draws the overlay again.
        Refresh_Plot_Window();
        EXPECT_EQ(Window_Mark_Count(), c.marks);
        // Out of the calculation mode a repaint leaves no mark.
        Shared_State().Plot_Mode = "single";
        Refresh_Plot_Window();
        EXPECT_EQ(Window_Mark_Count(), 0);
    }
}

TEST_F(MainPlot, AutoscaleFitsTheVisibleIntensitiesAndMakesRoomForTheMarkers) {
    // The peak of profile 1 runs from 0 at x 10 and x 100 up to 1000 at x 55, in steps of 1 in x.
    struct Case {
        const char* what;
        bool prf, ydiff, reflections;
        float x_min, x_max;
    };
    const std::vector<Case> cases = {
        {"pattern, left flank", false, false, false, 20.0f, 40.0f},
        {"refinement profile with its difference curve", true, true, true, 20.0f, 40.0f},
        {"refinement profile with only its ticks", true, false, true, 20.0f, 40.0f},
        {"refinement profile with neither", true, false, false, 20.0f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset_Plotter_State();
        Profile_Spec spec;
        spec.kind = c.prf ? "PRF" : "DATA";
        spec.phases = c.prf ? 2 : 0;
        Load(1, spec);
        // The remake comes first because it sets the plot limits from the whole profile; the
        // narrower x range set after it would otherwise be overwritten.
        Plot_ReMake();
        Shared_State().Show_Ydiff = c.ydiff;
        Shared_State().Show_Reflections = c.reflections;
        Shared_State().Plot_Xmin = c.x_min;
        Shared_State().Plot_Xmax = c.x_max;
        Autoscale_Y_Limits();
        // Strictly inside 20..40: x 21 to 39, y = 1000 (1 - |x - 55| / 45).
        const float lo = 1000.0f * (1.0f - 34.0f / 45.0f), hi = 1000.0f * (1.0f - 16.0f / 45.0f);
        // With lo = 244.4 and hi = 644.4 the margin is 20, so the limits before any room for
        // markers are 224.4 and 664.4.
        const float margin = 0.05f * (hi - lo);
        EXPECT_NEAR(Shared_State().Plot_Ymax, hi + margin, 0.01f);
        // Unlike in the remake, the range here includes both margins (440, not 400), and the
        // marker band hangs from the lowered limit instead of the lowest intensity.
        const float low = lo - margin, range = hi + margin - low;
        float expected = low;
        // The band is expected at its place even when ticks and difference curve are hidden; what
        // is shown decides only how far down the plot reaches. The lower limit is 136.4 with the
        // difference curve, 181.7 with ticks alone and 224.4 with neither.
        if (c.prf) {
            EXPECT_NEAR(Shared_State().Marker_Band_Top, low - 0.14f * range, 0.01f);
            EXPECT_NEAR(Shared_State().Ymin_Below_Markers, low - 0.2f * range, 0.01f);
            const float step = 0.14f * range / 36.0f;  // two rows: 8 * 2 + 20 steps
            if (c.ydiff)
                expected = low - 0.2f * range;
            else if (c.reflections)
                expected = low - 0.14f * range + 11.0f * step;  // under the lowest row
        }
        EXPECT_NEAR(Shared_State().Plot_Ymin, expected, 0.01f);
    }
}

TEST_F(MainPlot, IntensitiesNearTheSinglePrecisionLimitKeepFiniteLimits) {
    // A refinement profile whose intensities reach 3.3e38 and whose lowest is taken as -3e38:
    // the range and its margins exceed single precision, the limits stop at its largest value.
    Load(1, Profile_Spec{"2theta", "PRF", 10.0f, 100.0f, 0.0f, 3.3e38f, 2});
    // The points themselves start at 0; only the stored minimum is lowered. The range becomes
    // 6.3e38, above the single-precision maximum of about 3.4e38.
    Shared_State().Profile_Data[0].Y_Min = -3.0e38f;
    const float largest = std::numeric_limits<float>::max();
    // Row index 1 exists because the profile has two phases.
    auto expect_finite = [&] {
        for (const float limit : {Shared_State().Plot_Ymin, Shared_State().Plot_Ymax, Shared_State().Marker_Band_Top,
                                  Shared_State().Marker_Band_Height, Shared_State().Ymin_Below_Markers,
                                  Shared_State().Marker_Row_Upper[1], Shared_State().Marker_Row_Lower[1]})
            EXPECT_TRUE(std::isfinite(limit)) << limit;
    };
    Plot_ReMake();
    expect_finite();
    // Unbounded, the upper limit would be 3.3e38 + 0.05 * 6.3e38 = 3.6e38 and the lower one -3e38
    // - 0.2 * 6.3e38 = -4.3e38.
    EXPECT_FLOAT_EQ(Shared_State().Plot_Ymax, largest);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Ymin, -largest);
    EXPECT_FLOAT_EQ(Shared_State().Drawn_Ymax, largest);
    // Focus on the whole pattern: the same.
    Autoscale_Y_Limits();
    expect_finite();
    EXPECT_FLOAT_EQ(Shared_State().Plot_Ymax, largest);
}

// Without a spread of intensities there is no range to scale to, so the call must leave the limits
// as they were. The values -1, 2 and 7 do not come from the profile, so any write to them is
// noticed.
TEST_F(MainPlot, AutoscaleWithNothingBetweenTheLimitsOrAFlatSignalChangesNothing) {
    Load(1, Profile_Spec{});
    Plot_ReMake();
    for (const auto& [x_min, x_max] : std::vector<std::pair<float, float>>{{200.0f, 300.0f}, {55.0f, 56.0f}}) {
        Shared_State().Plot_Xmin = x_min;  // x 55..56 holds one point: lo = hi
        Shared_State().Plot_Xmax = x_max;
        Shared_State().Plot_Ymin = -1.0f;
        Shared_State().Plot_Ymax = 2.0f;
        Shared_State().Marker_Band_Top = 7.0f;
        Autoscale_Y_Limits();
        EXPECT_FLOAT_EQ(Shared_State().Plot_Ymin, -1.0f);
        EXPECT_FLOAT_EQ(Shared_State().Plot_Ymax, 2.0f);
        EXPECT_FLOAT_EQ(Shared_State().Marker_Band_Top, 7.0f);
    }
}

TEST_F(MainPlot, TitleScreenShowsTheProgramTextsOnItsBackground) {
    Shared_State().Main_Window_Preferences.Title_Screen_Background = Pack_Colour(130, 200, 130);
    Shared_State().Main_Window_Preferences.Title_Screen_Text_Colour = Pack_Colour(0, 0, 255);
    Plot_ReMake();  // nothing loaded
    // The pixels are read by index below, so an empty picture has to stop the test.
    ASSERT_GT(Shared_State().Plot_Bitmap.width, 0);
    const Graphics::Image& picture = Shared_State().Plot_Bitmap;
    const std::uint32_t background = Graphics::To_Argb({130, 200, 130, 255});
    const std::uint32_t text = Graphics::To_Argb({0, 0, 255, 255});
    // Rows holding text, counted in bands of the picture's height from the top.
    auto text_pixels = [&](double from, double to) {
        // Counts pixels of exactly the text colour; a pixel blended with the background does not
        // count.
        int n = 0;
        // The bounds are fractions of the height and the upper one is excluded: with 600 rows, 0.0
        // to 0.25 covers rows 0 to 149. The pixels lie row by row, hence y * width + x.
        for (int y = static_cast<int>(from * picture.height); y < static_cast<int>(to * picture.height); ++y)
            for (int x = 0; x < picture.width; ++x) n += picture.pixels[y * picture.width + x] == text;
        return n;
    };
    EXPECT_EQ(picture.pixels[0], background);
    EXPECT_GT(text_pixels(0.30, 0.42), 100);  // the name, above 0.6 of the height
    EXPECT_GT(text_pixels(0.45, 0.57), 50);   // the two lines under it
    EXPECT_GT(text_pixels(0.74, 0.82), 20);   // version and date
    // The strips at the bottom and the top must stay free, which catches text drawn too low or too
    // high.
    EXPECT_EQ(text_pixels(0.85, 1.0), 0);
    EXPECT_EQ(text_pixels(0.0, 0.25), 0);
    // The window shows the picture.
    const Gui::Image shown = Gui::Shown_Image(0);
    ASSERT_EQ(shown.width, picture.width);
    ASSERT_EQ(shown.height, picture.height);
    EXPECT_EQ(shown.pixels, picture.pixels);
}

// The first text opens the dialog; a second one while it is open is added on a new line, with no
// line break after the last text.
TEST_F(MainPlot, ClipboardTextOpensTheDialogOnceAndCollectsTheTexts) {
    Gui::Install_Script({}, {});
    Show_Clipboard_Text("first line");
    EXPECT_TRUE(Shared_State().Clipboard_Open);
    EXPECT_TRUE(Gui::Dialog_Loaded(Clipboard_Dialog));
    Show_Clipboard_Text("second line");
    EXPECT_EQ(Gui::Get_Text(Clipboard_Dialog, Clipboard_Text_Field).value, "first line\nsecond line");
    // Closed by its handler: the next text opens it again, empty.
    Gui::Unload_Dialog(Clipboard_Dialog);
    // Closing has two parts, unloading the dialog and clearing this flag. The handler does not run
    // here, so the test does both itself.
    Shared_State().Clipboard_Open = false;
    Show_Clipboard_Text("third");
    EXPECT_TRUE(Shared_State().Clipboard_Open);
    EXPECT_EQ(Gui::Get_Text(Clipboard_Dialog, Clipboard_Text_Field).value, "third");
    Gui::Remove_Script();
}

}  // namespace
