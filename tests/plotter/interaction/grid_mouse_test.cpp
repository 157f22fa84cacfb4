// The grid views' mouse: the contour map's read-out, zoom box and reset, and the turning of the
// 3-D views, driven by the mouse messages a person would make. The grid views' own routines are
// replaced by recorders, so each test sees the ranges and angles the handlers decide on.
#include "plotter/interaction/grid_mouse.hpp"
#include "plotter/interaction/mouse_handlers.hpp"

#include "plotter/shared/display_state.hpp"
#include "plotter/shared/grid_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/interaction/interaction_part.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"

#include "../../platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
using Kind = Gui::Message_Kind;

// The kit numbers buttons 1 left, 2 right.
constexpr int Kit_Left = 1, Kit_Right = 2;

struct Check_Call {
    float x_from, x_to;
    int first, last;
};
// One contour drawing asked for. The count is the number of loaded patterns and does not shrink
// with a zoom: a box over patterns 2 to 5 still arrives with count 6, and first and last carry the
// selection.
struct Contour_Call {
    int count;
    float x_min, x_max;
    int first, last;
};
// One redraw of either 3-D view. The surface routine is given the two angles and nothing else, so
// its records hold zeros for the count and the ranges; compare those fields only where surface is
// false.
struct View_3D_Call {
    bool surface;
    int count;
    float x_min, x_max, y_min, y_max, rotation, elevation;
};

// Builds the expected status text with the same padding as the read-out: "%12.4f" of 12.5 gives
// five blanks and 12.5000. The format must take one double; whole numbers passed in are converted
// by the parameter, so "%3.0f" suits a pattern number.
std::string Fixed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Runs the mouse handlers against six small patterns. The handlers reach the grid views through
// the replaceable calls in Grid_View_Calls, where SetUp puts lambdas that note their arguments in
// this object; the tests then send messages and compare the notes, the shared state and the status
// texts.
class GridMouse : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Reset_Plotter_State();
        Gui::Set_Status_Parts_Fractions({0.45, 0.15, 0.15, 0.15, 0.0});
        LTMD_Messages::Headless_Screen_Unit = 0;
        LTMD_Messages::Reset_Headless_Messages();
        // Cleared because a later test expects exactly one entry after its faulty click.
        Shared_State().Fault_Log.clear();
        // Drops a box or a 3-D drag that an earlier test may have left under way, which would make
        // the next move or release act.
        Interaction_Part().Grid_Mouse = {};
        // Releases are off between drags. The tests rely on this start to see that a press
        // switches them on and the end of the drag switches them off.
        Gui::Set_Message_Kind_Enabled(Kind::Mouse_Up, false);

        // Six patterns over x = 10..20, drawn whole.
        Shared_State().nperfiles = 6;
        Shared_State().Plot_Mode = "graph2dcontour";
        Shared_State().Grid_X.clear();
        for (int k = 0; k <= 10; ++k) Shared_State().Grid_X.push_back(10.0f + k);
        Shared_State().Grid_Y = {1, 2, 3, 4, 5, 6};
        // One value for each crossing of the 11 x columns and 6 rows, 66 in all, kept flat because
        // the heights play no part here.
        Shared_State().Grid_Z.assign(Shared_State().Grid_X.size() * Shared_State().Grid_Y.size(), 1.0f);
        Shared_State().Grid_Y_Title = "Pattern";
        // Three x ranges are kept apart: Data is the whole series, Drawn is what the picture
        // shows, and Plot is what is asked for next. They start equal, and a test moves one of
        // them to see which one a handler reads.
        Shared_State().Data_Xmin = Shared_State().Drawn_Xmin = Shared_State().Plot_Xmin = 10.0f;
        Shared_State().Data_Xmax = Shared_State().Drawn_Xmax = Shared_State().Plot_Xmax = 20.0f;
        Shared_State().Drawn_First_Profile = Shared_State().First_Plotted_Profile = 1;
        Shared_State().Drawn_Last_Profile = Shared_State().Last_Plotted_Profile = 6;

        Interaction_Part().Grid_View_Calls.Check_Patterns_For_Grid_Plot = [this](float a, float b, int first, int last, bool& failed,
                                                             std::string& message) {
            checks.push_back({a, b, first, last});
            failed = last - first + 1 < 4;
            if (failed) message = "Data points along Y < 4";
        };
        // Besides noting the call, it moves the Drawn limits as a finished drawing would. A second
        // gesture in the same test therefore starts from the view just drawn, and a loop that
        // wants the whole map must set the limits back itself.
        Interaction_Part().Grid_View_Calls.Draw_Contour_Plot = [this](int count, float a, float b, int first, int last) {
            contours.push_back({count, a, b, first, last});
            Shared_State().Drawn_Xmin = a;
            Shared_State().Drawn_Xmax = b;
            Shared_State().Drawn_First_Profile = first;
            Shared_State().Drawn_Last_Profile = last;
        };
        Interaction_Part().Grid_View_Calls.Plot_Graph3d = [this](int count, float a, float b, float c, float d, float r, float e) {
            views.push_back({false, count, a, b, c, d, r, e});
        };
        // The zeros fill the count and the four limits, which this call does not receive.
        Interaction_Part().Grid_View_Calls.Plot_Graph3dSurf = [this](float r, float e) { views.push_back({true, 0, 0, 0, 0, 0, r, e}); };
        // Counts the call and leaves the Data limits alone, so a test can set them beforehand and
        // find the same numbers in the request that follows.
        Interaction_Part().Grid_View_Calls.Find_Common_X_Range = [this] { ++common_ranges; };
    }
    void TearDown() override {
        Gui::Remove_Script();
        // The recorders hold a pointer to this fixture object, which is gone once the test ends.
        // They must be replaced here, or the next call through the table would write into a
        // destroyed object.
        Interaction_Part().Grid_View_Calls = Default_Grid_View_Routines();
        Gui::Set_Message_Kind_Enabled(Kind::Mouse_Up, true);
        LTMD_Messages::Headless_Screen_Unit = 6;
        Reset_Plotter_State();
    }

    // The graphics units of a data point of the contour map: the frame is 0.15..0.85 of the
    // 1200 x 800 units, x over 10..20 and y upwards over the range of the grid's rows.
    static void Graphics_Of(float x, float y, double& gx, double& gy) {
        // The lowest and highest values are searched for, not taken from the two ends, because a
        // cooling series stores its rows in falling order. The grid needs at least two different
        // row values, else the division below is by zero.
        const auto [low, high] = std::minmax_element(Shared_State().Grid_Y.begin(), Shared_State().Grid_Y.end());
        const double y_low = *low, y_high = *high;
        // 180 is 0.15 of 1200 and 840 is 0.7 of it, so x = 12.5 lands at 180 + 0.25 * 840 = 390.
        // The scale stays at 10 to 20 even when a test narrows the Drawn limits.
        gx = 180.0 + (x - 10.0) / 10.0 * 840.0;
        // With rows 1 to 6, y = 3.2 lands at 120 + 2.2 / 5 * 560 = 366.4. Values beyond the rows
        // are not clamped, which lets a test drag past the frame.
        gy = 120.0 + (y - y_low) / (y_high - y_low) * 560.0;
    }
    // The handlers take no arguments and read the message from Message_Record, so it must be
    // stored before the call. The kit's queue is bypassed here: a release reaches the handler even
    // while that kind is switched off.
    static void Send_Graphics(Kind kind, int button, double gx, double gy, void (*handler)()) {
        Gui::Message m;
        m.kind = kind;
        m.value = button;
        m.x = gx;
        m.y = gy;
        Shared_State().Message_Record = m;
        handler();
    }
    static void Contour(Kind kind, int button, float x, float y) {
        double gx = 0, gy = 0;
        Graphics_Of(x, y, gx, gy);
        Send_Graphics(kind, button, gx, gy, MouseMovement_graph2dcontour);
    }
    // A whole left-button drag. The release carries the position of the last move, so the box seen
    // and the box selected have the same corner.
    static void Drag_Box(float x1, float y1, float x2, float y2) {
        Contour(Kind::Mouse_Down, Kit_Left, x1, y1);
        Contour(Kind::Mouse_Move, 0, x2, y2);
        Contour(Kind::Mouse_Up, Kit_Left, x2, y2);
    }
    // Keeps the order of showing and leaves out boxes of other kinds, so a test can compare the
    // whole list and catch a message shown twice.
    static std::vector<std::string> Error_Texts() {
        std::vector<std::string> texts;
        for (const auto& box : LTMD_Messages::Recorded_Boxes)
            if (box.kind == LTMD_Messages::Box_Kind::Error) texts.push_back(box.text);
        return texts;
    }

    // The test framework makes a new fixture object for each test, so these start empty there; a
    // test that loops over cases has to clear them between the cases.
    std::vector<Check_Call> checks;
    std::vector<Contour_Call> contours;
    std::vector<View_3D_Call> views;
    int common_ranges = 0;
};

// The y limit is tested before rounding: 0.6 and 6.4 would round to patterns 1 and 6, yet both
// count as outside. The first outside case follows an inside one, so a read-out that is not
// blanked would show up.
TEST_F(GridMouse, TheReadOutShowsXAndPatternInsideTheDrawnMapOnly) {
    struct Case {
        float x, y;
        bool inside;
    };
    Shared_State().Drawn_Xmin = 11.0f;  // a zoomed map: x 10..11 lies in the grid but outside the drawn range
    const std::vector<Case> cases{
        {12.5f, 3.2f, true}, {19.9f, 5.6f, true}, {11.001f, 1.001f, true},  // just inside the ends
        {10.5f, 3.0f, false}, {20.5f, 3.0f, false},                      // x outside the drawn range
        {15.0f, 0.6f, false}, {15.0f, 6.4f, false},                      // y outside 1..6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Contour(Kind::Mouse_Move, 0, c.x, c.y);
        EXPECT_EQ(Interaction_Part().Grid_Mouse.Cursor_Inside, c.inside);
        if (c.inside) {
            EXPECT_EQ(Gui::Status_Text(2), " X= " + Fixed("%12.4f", c.x));
            // Half is added and the fraction cut off, so 3.2 names pattern 3 and 5.6 names pattern
            // 6.
            EXPECT_EQ(Gui::Status_Text(3), " Pattern: " + Fixed("%3.0f", static_cast<int>(c.y + 0.5f)));
        } else {
            // The blanked field holds a single space, not an empty text.
            EXPECT_EQ(Gui::Status_Text(2), " ");
            EXPECT_EQ(Gui::Status_Text(3), " ");
        }
    }
    EXPECT_TRUE(contours.empty());
}

// The corners are put in order, rounded to patterns and cut to the map. Dragging from 5.2 back to
// 1.8 gives patterns 2 to 5, and the box from 9 to 21 is cut to x 10 to 20. Its y ends, -0.4 and
// 7.4, land at about -37 and 837, outside the 800 units of the window's height.
TEST_F(GridMouse, AZoomBoxSelectsItsXWindowAndPatternsClippedToTheMap) {
    struct Case {
        const char* name;
        float x1, y1, x2, y2;
        float x_min, x_max;
        int first, last;
    };
    const std::vector<Case> cases{
        {"inside", 12.0f, 2.0f, 15.0f, 5.0f, 12.0f, 15.0f, 2, 5},
        {"dragged backwards", 15.0f, 5.2f, 12.0f, 1.8f, 12.0f, 15.0f, 2, 5},
        {"beyond every side", 9.0f, -0.4f, 21.0f, 7.4f, 10.0f, 20.0f, 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        checks.clear();
        contours.clear();
        Contour(Kind::Mouse_Down, Kit_Left, c.x1, c.y1);
        EXPECT_EQ(Interaction_Part().Grid_Mouse.Zoom_Box_Active, 1);
        // Without this switch the kit would never deliver the release, and the box could not end.
        EXPECT_TRUE(Gui::Message_Kind_Enabled(Kind::Mouse_Up));
        Contour(Kind::Mouse_Move, 0, c.x2, c.y2);
        Contour(Kind::Mouse_Up, Kit_Left, c.x2, c.y2);
        EXPECT_EQ(Interaction_Part().Grid_Mouse.Zoom_Box_Active, 0);
        EXPECT_FALSE(Gui::Message_Kind_Enabled(Kind::Mouse_Up));

        // The limits have passed through graphics units and back, so they are compared with a
        // tolerance; the pattern numbers are whole and must match exactly.
        EXPECT_NEAR(Shared_State().Plot_Xmin, c.x_min, 1e-3);
        EXPECT_NEAR(Shared_State().Plot_Xmax, c.x_max, 1e-3);
        EXPECT_EQ(Shared_State().First_Plotted_Profile, c.first);
        EXPECT_EQ(Shared_State().Last_Plotted_Profile, c.last);
        // One check and one drawing per box, both with the same limits: what is drawn is what was
        // checked.
        ASSERT_EQ(checks.size(), 1u);
        EXPECT_NEAR(checks[0].x_from, c.x_min, 1e-3);
        EXPECT_NEAR(checks[0].x_to, c.x_max, 1e-3);
        EXPECT_EQ(checks[0].first, c.first);
        EXPECT_EQ(checks[0].last, c.last);
        ASSERT_EQ(contours.size(), 1u);
        EXPECT_EQ(contours[0].count, 6);
        EXPECT_NEAR(contours[0].x_min, c.x_min, 1e-3);
        EXPECT_NEAR(contours[0].x_max, c.x_max, 1e-3);
        EXPECT_EQ(contours[0].first, c.first);
        EXPECT_EQ(contours[0].last, c.last);
        EXPECT_TRUE(Error_Texts().empty());
        // The next box starts from the whole map again.
        Shared_State().Drawn_Xmin = 10.0f;
        Shared_State().Drawn_Xmax = 20.0f;
        Shared_State().Drawn_First_Profile = 1;
        Shared_State().Drawn_Last_Profile = 6;
    }
}

// The messages as the kit's loop hands them over from a scripted person: the release reaches
// the handler only once the press has switched button-release messages on, and the yellow box
// is seen over the window's picture while it is dragged.
TEST_F(GridMouse, AScriptedDragShowsTheBoxAndZooms) {
    // A uniform mid grey fails the yellow test below in every channel, so each yellowish pixel
    // found later comes from the box.
    Gui::Set_Root_Graphics(
        [](Gui::Image& target) { std::fill(target.pixels.begin(), target.pixels.end(), 0xFF808080u); });
    // The window's own units must match the 1200 x 800 that Graphics_Of computes in, or the
    // scripted points would fall elsewhere on the map.
    Gui::Data_Window units;
    units.x1 = 1200.0;
    units.y1 = 800.0;
    Gui::Set_Data_Window(0, units);
    // The picture has to exist before the drag, since the box is shown over it.
    Gui::Render_Graphics_Window(0);
    auto message = [](Kind kind, int button, float x, float y) {
        double gx = 0, gy = 0;
        Graphics_Of(x, y, gx, gy);
        Gui::Message m;
        m.kind = kind;
        m.value = button;
        m.x = gx;
        m.y = gy;
        return m;
    };
    // The scripts hold no closing message; the loop counts on the kit to deliver one when the
    // script is used up.
    auto run = [] {
        for (Gui::Message m = Gui::Get_Message(); m.kind != Kind::Close_Request; m = Gui::Get_Message()) {
            Shared_State().Message_Record = m;
            MouseMovement_graph2dcontour();
        }
    };
    // A release before any press is dropped by the kit.
    Gui::Install_Script({message(Kind::Mouse_Up, Kit_Left, 15.0f, 5.0f),
                         message(Kind::Mouse_Down, Kit_Left, 12.0f, 2.0f),
                         message(Kind::Mouse_Move, 0, 14.0f, 4.0f), message(Kind::Mouse_Move, 0, 15.0f, 5.0f)});
    // This script ends in mid-drag, without a release that counts, so the box can be examined
    // while it is still on the window.
    run();
    EXPECT_EQ(Interaction_Part().Grid_Mouse.Zoom_Box_Active, 1);
    auto yellowish = [](const Gui::Image& image) {
        return std::count_if(image.pixels.begin(), image.pixels.end(), [](std::uint32_t p) {
            const Graphics::Colour c = Graphics::From_Argb(p);
            return c.red > 200 && c.green > 200 && c.blue < 90;
        });
    };
    // The box covers x 12 to 15, 0.3 of the frame's width, and rows 2 to 5, 0.6 of its height,
    // with the frame at 0.7 of the picture. Half of that perimeter is demanded, which leaves room
    // for how the line is drawn.
    const Gui::Image during = Gui::Shown_Image(0);
    // The box's outline: about its perimeter in pixels.
    EXPECT_GT(yellowish(during), 0.5 * 2 * (0.3 * 0.7 * during.width + 0.6 * 0.7 * during.height));
    EXPECT_TRUE(contours.empty());

    // A new script does not switch releases off again, so this one arrives and ends the drag begun
    // by the first.
    Gui::Install_Script({message(Kind::Mouse_Up, Kit_Left, 15.0f, 5.0f)});
    run();
    Gui::Remove_Script();
    EXPECT_EQ(Interaction_Part().Grid_Mouse.Zoom_Box_Active, 0);
    const Gui::Image after = Gui::Shown_Image(0);
    // The contour recorder paints nothing, so a picture free of yellow shows that the handler
    // itself took the box away.
    EXPECT_EQ(yellowish(after), 0);
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_NEAR(contours[0].x_min, 12.0f, 1e-3);
    EXPECT_NEAR(contours[0].x_max, 15.0f, 1e-3);
    EXPECT_EQ(contours[0].first, 2);
    EXPECT_EQ(contours[0].last, 5);
    // An empty painter is put back so that the grey picture does not serve later tests.
    Gui::Set_Root_Graphics({});
}

// Both ways of giving up a zoom must end in the Drawn view, not in the whole map. The view 12 to
// 18 with patterns 2 to 6 differs from the whole in each limit, so a return to the wrong one would
// be noticed.
TEST_F(GridMouse, ANarrowBoxOrARefusedGridBringsThePreviousViewBack) {
    // A zoomed view: x 12..18, patterns 2..6.
    Shared_State().Drawn_Xmin = 12.0f;
    Shared_State().Drawn_Xmax = 18.0f;
    Shared_State().Drawn_First_Profile = 2;
    Shared_State().Drawn_Last_Profile = 6;

    // Narrower than 0.02 in x, whatever its height: no check, the drawn view again.
    Drag_Box(14.0f, 1.0f, 14.01f, 6.0f);
    EXPECT_TRUE(checks.empty());
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_FLOAT_EQ(contours[0].x_min, 12.0f);
    EXPECT_FLOAT_EQ(contours[0].x_max, 18.0f);
    EXPECT_EQ(contours[0].first, 2);
    EXPECT_EQ(contours[0].last, 6);
    EXPECT_TRUE(Error_Texts().empty());

    // Three patterns: the check refuses, its message is shown, the view comes back.
    contours.clear();
    Drag_Box(13.0f, 3.0f, 16.0f, 5.0f);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].first, 3);
    EXPECT_EQ(checks[0].last, 5);
    // The check supplies the text after the prefix; the handler puts "ERROR: " in front.
    EXPECT_EQ(Error_Texts(), std::vector<std::string>{"ERROR: Data points along Y < 4"});
    // The requested limits must go back along with the picture; otherwise the next redraw from the
    // shared state would use the refused window.
    EXPECT_FLOAT_EQ(Shared_State().Plot_Xmin, 12.0f);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Xmax, 18.0f);
    EXPECT_EQ(Shared_State().First_Plotted_Profile, 2);
    EXPECT_EQ(Shared_State().Last_Plotted_Profile, 6);
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_FLOAT_EQ(contours[0].x_min, 12.0f);
    EXPECT_FLOAT_EQ(contours[0].x_max, 18.0f);
    EXPECT_EQ(contours[0].first, 2);
    EXPECT_EQ(contours[0].last, 6);
}

TEST_F(GridMouse, OnATemperatureAxisTheBoxTakesThePatternsOfItsTemperatures) {
    struct Case {
        std::vector<float> temperatures;
        int first, last;
    };
    const std::vector<Case> cases{
        // 15 lies in (10, 20]: pattern 1; 35 in (30, 40]: pattern 3.
        {{10.0f, 20.0f, 30.0f, 40.0f}, 1, 3},
        // A cooling series: the box takes the same temperatures 30, 20 and 10, patterns 2 to 4
        // (the grid check accepts a decreasing series as a temperature axis).
        {{40.0f, 30.0f, 20.0f, 10.0f}, 2, 4},
    };
    Shared_State().nperfiles = 4;
    Shared_State().Grid_Y_Title = "Temperature";
    // The check from SetUp would refuse both cases, as each selects three patterns, so this one
    // accepts any number and leaves the choice of patterns as the thing under test.
    Interaction_Part().Grid_View_Calls.Check_Patterns_For_Grid_Plot = [this](float a, float b, int first, int last, bool& failed,
                                                         std::string&) {
        checks.push_back({a, b, first, last});
        failed = false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temperatures.front());
        checks.clear();
        // The temperatures go both into the profiles and into the grid's rows, so the two sources
        // agree whichever one a handler consults.
        for (int p = 0; p < 4; ++p) Shared_State().Profile_Data[p].Sample_Temperature = c.temperatures[p];
        Shared_State().Grid_Y = c.temperatures;
        Shared_State().Drawn_Xmin = 10.0f;
        Shared_State().Drawn_Xmax = 20.0f;
        Shared_State().Drawn_First_Profile = 1;
        Shared_State().Drawn_Last_Profile = Shared_State().Last_Plotted_Profile = 4;
        // The box runs from 15 to 35 degrees in both cases. Each edge goes down to the temperature
        // at the lower end of its interval: 15 to 10 and 35 to 30. In the rising series these are
        // patterns 1 and 3; in the falling one they are 4 and 2, which must come out in order as 2
        // to 4.
        Drag_Box(12.0f, 15.0f, 16.0f, 35.0f);
        ASSERT_EQ(checks.size(), 1u);
        EXPECT_EQ(checks[0].first, c.first);
        EXPECT_EQ(checks[0].last, c.last);
        EXPECT_EQ(Shared_State().First_Plotted_Profile, c.first);
        EXPECT_EQ(Shared_State().Last_Plotted_Profile, c.last);
    }
}

TEST_F(GridMouse, TheRightButtonReturnsToTheWholeSeries) {
    // Set wider than the grid's 10 to 20 on purpose: only a reset that reads the Data limits can
    // ask for 9 to 21.
    Shared_State().Data_Xmin = 9.0f;
    Shared_State().Data_Xmax = 21.0f;
    Shared_State().Plot_Xmin = 12.0f;
    Shared_State().Plot_Xmax = 15.0f;
    Shared_State().First_Plotted_Profile = 2;
    Shared_State().Last_Plotted_Profile = 5;
    Contour(Kind::Mouse_Down, Kit_Right, 13.0f, 3.0f);
    EXPECT_EQ(common_ranges, 1);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_FLOAT_EQ(checks[0].x_from, 9.0f);
    EXPECT_FLOAT_EQ(checks[0].x_to, 21.0f);
    EXPECT_EQ(checks[0].first, 1);
    EXPECT_EQ(checks[0].last, 6);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Xmin, 9.0f);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Xmax, 21.0f);
    EXPECT_EQ(Shared_State().First_Plotted_Profile, 1);
    EXPECT_EQ(Shared_State().Last_Plotted_Profile, 6);
    ASSERT_EQ(contours.size(), 1u);
    EXPECT_FLOAT_EQ(contours[0].x_min, 9.0f);
    EXPECT_EQ(contours[0].last, 6);

    // A refused grid: the message, and the unchanged x window drawn over all patterns.
    checks.clear();
    contours.clear();
    Shared_State().Plot_Xmin = 12.0f;
    Shared_State().Plot_Xmax = 15.0f;
    // This replacement does not note its calls, so the checks list stays empty for the rest of the
    // test.
    Interaction_Part().Grid_View_Calls.Check_Patterns_For_Grid_Plot = [](float, float, int, int, bool& failed, std::string& message) {
        failed = true;
        message = "No common x range";
    };
    Contour(Kind::Mouse_Down, Kit_Right, 13.0f, 3.0f);
    EXPECT_EQ(Error_Texts(), std::vector<std::string>{"ERROR: No common x range"});
    ASSERT_EQ(contours.size(), 1u);
    // Unlike a refused zoom box, a refused reset keeps the requested x window, 12 to 15, while the
    // patterns still widen to 1 to 6.
    EXPECT_FLOAT_EQ(contours[0].x_min, 12.0f);
    EXPECT_FLOAT_EQ(contours[0].x_max, 15.0f);
    EXPECT_EQ(contours[0].first, 1);
    EXPECT_EQ(contours[0].last, 6);

    // In another mode the reset is a fault that is reported, not acted on.
    contours.clear();
    Shared_State().Plot_Mode = "graph3d";
    Contour(Kind::Mouse_Down, Kit_Right, 13.0f, 3.0f);
    ASSERT_EQ(Shared_State().Fault_Log.size(), 1u);
    // Searched for as a part of the entry, so the text around it may change without breaking the
    // test.
    EXPECT_NE(Shared_State().Fault_Log[0].find("/MouseMovement_graph2dcontour/13"), std::string::npos);
    EXPECT_TRUE(contours.empty());
}

// The messages go straight to the handler, so it has to ignore a release with no box of its own;
// the kit's switch gives no help here. Recorded boxes of every kind are ruled out, not just
// errors.
TEST_F(GridMouse, AReleaseOrOtherButtonsWithoutABoxDoNothing) {
    Contour(Kind::Mouse_Up, Kit_Left, 14.0f, 3.0f);
    Contour(Kind::Mouse_Down, 3, 14.0f, 3.0f);  // the middle button
    Contour(Kind::Mouse_Up, Kit_Right, 14.0f, 3.0f);
    EXPECT_TRUE(checks.empty());
    EXPECT_TRUE(contours.empty());
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
}

// The step is one degree per move whatever the distance: three moves of 10 units up and right turn
// 0 and 22 into 3 and 25. A move with unchanged x counts as leftward, hence -3 for straight up.
// Rotation stops at -180 and 180, elevation at 0 and 45, so 2 goes to 1, 0 and 0.
TEST_F(GridMouse, DraggingInA3DViewTurnsItOneDegreePerMessageWithinItsLimits) {
    struct Case {
        const char* name;
        float rotation, elevation;               // at the press
        std::vector<std::pair<double, double>> moves;  // positions after the press at (600, 400)
        float expected_rotation, expected_elevation;
    };
    const std::vector<Case> cases{
        {"right and up", 0.0f, 22.0f, {{610, 410}, {620, 420}, {630, 430}}, 3.0f, 25.0f},
        {"straight up lowers the rotation", 0.0f, 22.0f, {{600, 410}, {600, 420}, {600, 430}}, -3.0f, 25.0f},
        {"left and down", 10.0f, 2.0f, {{590, 390}, {580, 380}, {570, 370}}, 7.0f, 0.0f},
        {"at the upper limits", 180.0f, 45.0f, {{610, 410}, {620, 420}}, 180.0f, 45.0f},
        {"at the lower limits", -180.0f, 0.0f, {{590, 390}, {580, 380}}, -180.0f, 0.0f},
    };
    // One handler serves both views and picks the drawing routine by the plot mode, so each case
    // runs through both.
    for (const char* mode : {"graph3d", "graph3dsurf"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << mode << ": " << c.name);
            Shared_State().Plot_Mode = mode;
            Shared_State().Rotation_3D = c.rotation;
            Shared_State().Elevation_3D = c.elevation;
            Shared_State().Data_Ymin = 5.0f;
            Shared_State().Data_Ymax = 500.0f;
            // The x window of a zoom made before the view was chosen.
            Shared_State().Plot_Xmin = 12.0f;
            Shared_State().Plot_Xmax = 18.0f;
            views.clear();
            Send_Graphics(Kind::Mouse_Down, Kit_Left, 600, 400, MouseMovement_Graph3d);
            EXPECT_TRUE(Gui::Message_Kind_Enabled(Kind::Mouse_Up));
            for (const auto& [x, y] : c.moves) Send_Graphics(Kind::Mouse_Move, 0, x, y, MouseMovement_Graph3d);
            // The release is sent from the far corner on purpose: were its position taken as a
            // move, the angles would turn once more and an extra redraw would be noted.
            Send_Graphics(Kind::Mouse_Up, Kit_Left, 0, 0, MouseMovement_Graph3d);
            EXPECT_FALSE(Gui::Message_Kind_Enabled(Kind::Mouse_Up));
            EXPECT_FLOAT_EQ(Shared_State().Rotation_3D, c.expected_rotation);
            EXPECT_FLOAT_EQ(Shared_State().Elevation_3D, c.expected_elevation);
            EXPECT_EQ(Gui::Status_Text(2), " Rotation : " + Fixed("%8.2f", c.expected_rotation));
            EXPECT_EQ(Gui::Status_Text(3), " Elevation : " + Fixed("%8.2f", c.expected_elevation));
            // One redraw per move, with the angles reached; the line view over the x window the
            // view was drawn with and the data's intensity range.
            ASSERT_EQ(views.size(), c.moves.size());
            EXPECT_EQ(views.back().surface, std::string(mode) == "graph3dsurf");
            EXPECT_FLOAT_EQ(views.back().rotation, c.expected_rotation);
            EXPECT_FLOAT_EQ(views.back().elevation, c.expected_elevation);
            // The y limits come from the Data range, while the x limits come from the Plot range,
            // so a zoom made earlier survives the turning.
            if (!views.back().surface) {
                EXPECT_EQ(views.back().count, 6);
                EXPECT_FLOAT_EQ(views.back().x_min, 12.0f);
                EXPECT_FLOAT_EQ(views.back().x_max, 18.0f);
                EXPECT_FLOAT_EQ(views.back().y_min, 5.0f);
                EXPECT_FLOAT_EQ(views.back().y_max, 500.0f);
            }
        }
    }
}

// A move counts only during a left-button drag. The second move follows a press and release of the
// right button, so a drag wrongly begun by that button and not ended would turn the view.
TEST_F(GridMouse, MovesWithoutADragLeaveThe3DViewAlone) {
    Shared_State().Plot_Mode = "graph3d";
    Shared_State().Rotation_3D = 0.0f;
    Shared_State().Elevation_3D = 22.0f;
    Send_Graphics(Kind::Mouse_Move, 0, 700, 500, MouseMovement_Graph3d);
    Send_Graphics(Kind::Mouse_Down, Kit_Right, 600, 400, MouseMovement_Graph3d);
    Send_Graphics(Kind::Mouse_Up, Kit_Right, 600, 400, MouseMovement_Graph3d);
    Send_Graphics(Kind::Mouse_Move, 0, 700, 500, MouseMovement_Graph3d);
    EXPECT_FLOAT_EQ(Shared_State().Rotation_3D, 0.0f);
    EXPECT_FLOAT_EQ(Shared_State().Elevation_3D, 22.0f);
    EXPECT_TRUE(views.empty());
}

}  // namespace
