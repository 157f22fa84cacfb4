// The cursor on the 2-D plot, driven by the scripted message source: the status-bar read-out,
// the zoom by a rubber box and its undoing (with the zoomed picture measured), the live look-up
// of reflections with its label box and list, the spectral lines, the pointed profile of the
// multi mode and the clicks of the calculation mode.
#include "plotter/interaction/cursor_readout.hpp"
#include "plotter/interaction/mouse_handlers.hpp"

#include "plotter/graphics/calc_overlays.hpp"
#include "plotter/graphics/main_plot.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/fit_tables.hpp"
#include "plotter/shared/interaction_state.hpp"
#include "plotter/shared/marker_table.hpp"
#include "plotter/shared/plot_preferences.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/shared/reset_state.hpp"
#include "plotter/interaction/interaction_part.hpp"

#include "library/messages/messages.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_messages.hpp"
#include "platform/gui/kit_windows.hpp"
#include "tests/platform/gui/gui_test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace {

using namespace Plotter;
using Kind = Gui::Message_Kind;

constexpr int Left = 1, Right = 2;  // the kit's numbers of the buttons

// A Gaussian peak of height 1000 and sigma 0.1 at 30 degrees on a flat 100 from 10 to 50.
void Load_Pattern(int position, float centre, float height, float base) {
    Diffraction_Pattern& p = Shared_State().Profile_Data[position - 1];
    p = Diffraction_Pattern{};
    p.Scattering_Variable = "2theta";
    p.Point_Count = 2001;
    p.X.resize(2001);
    p.Y.resize(2001);
    for (int i = 0; i < 2001; ++i) {
        p.X[i] = 10.0f + 0.02f * i;
        const double d = (p.X[i] - centre) / 0.1;
        p.Y[i] = static_cast<float>(base + height * std::exp(-0.5 * d * d));
    }
    p.X_Min = 10.0f;
    p.X_Max = 50.0f;
    p.Y_Min = base;
    p.Y_Max = base + height;
    p.Step = 0.02f;
    p.Wavelengths = {1.54056f, 1.54439f, 1.0025f, 1.39222f, 0.0f};
    Shared_State().Profile_Files[position - 1] = Profile_File_Record{};
    Shared_State().Profile_Files[position - 1].Kind = "DATA";
}

// The window's graphics units of a data point, with the frame (0.15 .. 0.85 of 1200 x 800) and
// the drawn limits, computed here apart from the handler.
Gui::Message At(Kind kind, double x, double y, int button = 0) {
    Gui::Message m;
    m.kind = kind;
    m.value = button;
    m.x = 1200.0 * (0.15 + 0.7 * (x - Shared_State().Drawn_Xmin) / (Shared_State().Drawn_Xmax - Shared_State().Drawn_Xmin));
    m.y = 800.0 * (0.15 + 0.7 * (y - Shared_State().Drawn_Ymin) / (Shared_State().Drawn_Ymax - Shared_State().Drawn_Ymin));
    return m;
}

// Each message is taken from the script as the root window's loop takes it and handed to the
// cursor's handler; button-up messages are off outside a drag, as the plot modes leave them.
void Send(std::deque<Gui::Message> messages, std::deque<Gui::Scripted_Answer> answers = {}) {
    const std::size_t n = messages.size();
    Gui::Install_Script(std::move(messages), std::move(answers));
    for (std::size_t k = 0; k < n; ++k) {
        Shared_State().Message_Record = Gui::Get_Message();
        if (Shared_State().Message_Record.kind == Kind::Close_Request) break;
        MouseMovement_Cursor();
    }
    Gui::Remove_Script();
}

class CursorReadout : public ::testing::Test {
protected:
    void SetUp() override {
        Gui_Test::Start_Headless();
        Gui::Remove_Script();
        Gui_Test::Drain_Messages();
        Reset_Plotter_State();
        Reset_Cursor_State();
        LTMD_Messages::Reset_Headless_Messages();
        LTMD_Messages::Headless_Screen_Unit = 0;
        Gui::Set_Status_Parts({200, 200, 200, 200, 200});
        Load_Pattern(1, 30.0f, 1000.0f, 100.0f);
        Shared_State().nperfiles = 1;
        Plot_ReMake();
        Gui::Set_Message_Kind_Enabled(Kind::Mouse_Up, false);
    }
    void TearDown() override {
        Gui::Remove_Script();
        Gui::Set_Message_Kind_Enabled(Kind::Mouse_Up, true);
        if (Shared_State().Clipboard_Open) Gui::Unload_Dialog(Clipboard_Dialog);
        Reset_Plotter_State();
        Reset_Cursor_State();
        LTMD_Messages::Reset_Headless_Messages();
    }
    // The refinement profile's state as the redraw leaves it: one phase whose marks stand in
    // a band from -200 to -100, and reflections at the given positions.
    static void Make_Prf(const std::vector<float>& positions) {
        Profile_File_Record& f = Shared_State().Profile_Files[0];
        f.Kind = "PRF";
        f.Phase_Count = 1;
        f.Reflection_Count = static_cast<int>(positions.size());
        f.Reflection_Position = positions;
        f.Reflection_Phase.assign(positions.size(), 1);
        f.Reflection_Label.clear();
        for (std::size_t k = 0; k < positions.size(); ++k)
            f.Reflection_Label.push_back("  (" + std::to_string(k + 1) + " 0 0)");
        Shared_State().Prf_Loaded = true;
        Shared_State().ProfilePRFactive = 1;
        Shared_State().Show_Reflections = true;
        Shared_State().Plot_Preferences.Prf_Preferences.Live_Reflections = true;
        Shared_State().Marker_Band_Top = -100.0f;
        Shared_State().Marker_Row_Count = 1;
        Shared_State().Marker_Row_Upper[0] = 0.0f;
        Shared_State().Marker_Row_Lower[0] = -100.0f;
        Shared_State().Plot_Xmin = Shared_State().Drawn_Xmin = 10.0f;
        Shared_State().Plot_Xmax = Shared_State().Drawn_Xmax = 50.0f;
        Shared_State().Plot_Ymin = Shared_State().Drawn_Ymin = -300.0f;
        Shared_State().Plot_Ymax = Shared_State().Drawn_Ymax = 1200.0f;
    }
};

TEST_F(CursorReadout, MovesWriteTheReadoutInsideTheFrameAndBlanksOutside) {
    struct Case {
        double x, y;
        const char *n, *xs, *ys;
        bool in_frame;
    };
    // Point N has t(N) < x <= t(N + 1) on the 0.02 grid from 10.
    const double mid_y = 0.5 * (Shared_State().Drawn_Ymin + Shared_State().Drawn_Ymax);
    const std::vector<Case> cases{
        {30.01, 500.0, " N=   1001", " X=      30.0100", " Y=        500.0", true},
        {10.51, mid_y, " N=     26", " X=      10.5100", nullptr, true},
        {Shared_State().Drawn_Xmin - 1.0, 500.0, " ", " ", " ", false},
        {30.0, Shared_State().Drawn_Ymax + 50.0, " ", " ", " ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Send({At(Kind::Mouse_Move, c.x, c.y)});
        EXPECT_EQ(Interaction_Part().Cursor_In_Frame, c.in_frame);
        EXPECT_EQ(Gui::Status_Text(1), c.n);
        EXPECT_EQ(Gui::Status_Text(2), c.xs);
        if (c.ys != nullptr) {
            EXPECT_EQ(Gui::Status_Text(3), c.ys);
        }
    }
}

Graphics::Colour Pixel(const Graphics::Image& image, int col, int row) {
    return Graphics::From_Argb(image.pixels[static_cast<std::size_t>(row) * image.width + col]);
}

// The pixels of profile 1's colour in a band of rows between the key (top right) and the
// middle of the picture, where only the peak passes: the columns they span.
void Peak_Columns(int& first, int& last) {
    first = Shared_State().Plot_Bitmap.width;
    last = -1;
    const int top = static_cast<int>(Shared_State().Plot_Bitmap.height * 0.3), middle = Shared_State().Plot_Bitmap.height / 2;
    const int left = static_cast<int>(Shared_State().Plot_Bitmap.width * 0.151), right = static_cast<int>(Shared_State().Plot_Bitmap.width * 0.849);
    for (int row = top; row < middle; ++row)
        for (int col = left; col < right; ++col) {
            const Graphics::Colour c = Pixel(Shared_State().Plot_Bitmap, col, row);
            if (c.red > 200 && c.green < 80 && c.blue < 80) {
                first = std::min(first, col);
                last = std::max(last, col);
            }
        }
}

TEST_F(CursorReadout, ABoxDraggedWithButtonOneZoomsToItInEitherDirection) {
    int first0 = 0, last0 = 0;
    Peak_Columns(first0, last0);
    ASSERT_GT(last0, first0);
    const float x_min = Shared_State().Drawn_Xmin, x_max = Shared_State().Drawn_Xmax, y_min = Shared_State().Drawn_Ymin, y_max = Shared_State().Drawn_Ymax;

    struct Case {
        double x1, y1, x2, y2;
    };
    for (const Case& c : {Case{25, 0, 35, 1150}, Case{35, 1150, 25, 0}, Case{25, 1150, 35, 0}}) {
        SCOPED_TRACE(c.x1);
        Shared_State().Drawn_Xmin = x_min, Shared_State().Drawn_Xmax = x_max, Shared_State().Drawn_Ymin = y_min, Shared_State().Drawn_Ymax = y_max;
        Send({At(Kind::Mouse_Down, c.x1, c.y1, Left), At(Kind::Mouse_Move, 0.5 * (c.x1 + c.x2), c.y2),
             At(Kind::Mouse_Move, c.x2, c.y2), At(Kind::Mouse_Up, c.x2, c.y2, Left)});
        EXPECT_EQ(Interaction_Part().Drag_Active, 0);
        EXPECT_FALSE(Gui::Message_Kind_Enabled(Kind::Mouse_Up));
        EXPECT_NEAR(Shared_State().Plot_Xmin, 25.0f, 1e-3);
        EXPECT_NEAR(Shared_State().Plot_Xmax, 35.0f, 1e-3);
        EXPECT_NEAR(Shared_State().Plot_Ymin, 0.0f, 0.05);
        EXPECT_NEAR(Shared_State().Plot_Ymax, 1150.0f, 0.05);
        EXPECT_EQ(Shared_State().Drawn_Xmin, Shared_State().Plot_Xmin);
        EXPECT_EQ(Shared_State().Drawn_Ymax, Shared_State().Plot_Ymax);
    }
    // The peak at the centre of both views: its columns at the middle height of the picture
    // widen by what the Gaussian's width at that level gains from the larger scale (the marks
    // at its points add the same in both pictures).
    int first1 = 0, last1 = 0;
    Peak_Columns(first1, last1);
    auto half_span = [](double level) { return 0.1 * std::sqrt(2.0 * std::log(1000.0 / (level - 100.0))); };
    const double frame = 0.7 * Shared_State().Plot_Bitmap.width;
    const double span0 = 2.0 * half_span(0.5 * (y_min + y_max)) * frame / (x_max - x_min);
    const double span1 = 2.0 * half_span(0.5 * (Shared_State().Drawn_Ymin + Shared_State().Drawn_Ymax)) * frame / (Shared_State().Drawn_Xmax - Shared_State().Drawn_Xmin);
    EXPECT_NEAR((last1 - first1) - (last0 - first0), span1 - span0, 3.0);
    EXPECT_GT(span1 - span0, 6.0);
    EXPECT_NEAR(0.5 * (first1 + last1), 0.5 * Shared_State().Plot_Bitmap.width, 3.0);
}

TEST_F(CursorReadout, AClickOrATinyDragDoesNotZoom) {
    const float x_min = Shared_State().Drawn_Xmin, x_max = Shared_State().Drawn_Xmax, y_min = Shared_State().Drawn_Ymin, y_max = Shared_State().Drawn_Ymax;
    const int remakes = Shared_State().Plot_Remake_Count;
    for (const double dx : {0.0, 0.0015}) {
        SCOPED_TRACE(dx);
        Shared_State().Plot_Xmin = 11.0f;  // a view left apart from the drawn limits: the click brings them back
        Send({At(Kind::Mouse_Down, 30.0, 500.0, Left), At(Kind::Mouse_Up, 30.0 + dx, 700.0, Left)});
        EXPECT_EQ(Shared_State().Plot_Xmin, x_min);
        EXPECT_EQ(Shared_State().Plot_Xmax, x_max);
        EXPECT_EQ(Shared_State().Plot_Ymin, y_min);
        EXPECT_EQ(Shared_State().Plot_Ymax, y_max);
        EXPECT_EQ(Shared_State().Drawn_Xmin, x_min);
    }
    EXPECT_EQ(Shared_State().Plot_Remake_Count, remakes);
    // A release that no press here began (its kind switched on elsewhere) is not a zoom.
    Gui::Set_Message_Kind_Enabled(Kind::Mouse_Up, true);
    Interaction_Part().Press_Point = {100.0f, 100.0f};
    Send({At(Kind::Mouse_Up, 40.0, 700.0, Left)});
    EXPECT_EQ(Shared_State().Plot_Xmax, x_max);
}

TEST_F(CursorReadout, TheOtherButtonShowsTheWholeData) {
    Shared_State().Plot_Xmin = 20.0f, Shared_State().Plot_Xmax = 25.0f;
    const int remakes = Shared_State().Plot_Remake_Count;
    Send({At(Kind::Mouse_Down, 30.0, 500.0, Right)});
    EXPECT_EQ(Shared_State().Plot_Remake_Count, remakes + 1);
    EXPECT_EQ(Shared_State().Plot_Xmin, 10.0f);
    EXPECT_EQ(Shared_State().Plot_Xmax, 50.0f);

    // The calculation mode: the data's x range, and its y range widened by 5 % on each side.
    Shared_State().Plot_Mode = "calculation";
    Shared_State().Data_Xmin = 12.0f, Shared_State().Data_Xmax = 48.0f, Shared_State().Data_Ymin = 100.0f, Shared_State().Data_Ymax = 1100.0f;
    const int redraws = Shared_State().Plot_Redraw_Count;
    Send({At(Kind::Mouse_Down, 30.0, 500.0, Right)});
    EXPECT_EQ(Shared_State().Plot_Redraw_Count, redraws + 1);
    EXPECT_EQ(Shared_State().Plot_Xmin, 12.0f);
    EXPECT_EQ(Shared_State().Plot_Xmax, 48.0f);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Ymin, 50.0f);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Ymax, 1150.0f);
}

TEST_F(CursorReadout, LiveLookUpFindsTheReflectionsNearTheCursorAndRedrawsOnlyOnChange) {
    Make_Prf({20.0f, 20.5f, 30.0f, 30.4f, 40.0f});
    // Tolerance 0.02 x 40 = 0.8 on each side.
    const int refresh0 = Shared_State().Plot_Refresh_Count;
    Send({At(Kind::Mouse_Move, 20.3, -150.0)});
    ASSERT_EQ(Interaction_Part().Found_Count, 2);
    EXPECT_EQ(Interaction_Part().Found_Index[0], 1);
    EXPECT_EQ(Interaction_Part().Found_Index[1], 2);
    EXPECT_TRUE(Interaction_Part().Prf_Found_Shown);
    EXPECT_EQ(Interaction_Part().Found_Label[1], "  (2 0 0)");
    EXPECT_EQ(Shared_State().Plot_Refresh_Count, refresh0 + 1);
    EXPECT_GE(Window_Mark_Count(), 2);  // the highlighted marks and the label box

    // The same set a little further on: nothing is drawn.
    Send({At(Kind::Mouse_Move, 20.35, -120.0)});
    EXPECT_EQ(Shared_State().Plot_Refresh_Count, refresh0 + 1);
    // The neighbours at 30 and 30.4: a new box.
    Send({At(Kind::Mouse_Move, 29.9, -150.0)});
    EXPECT_EQ(Interaction_Part().Found_Count, 2);
    EXPECT_EQ(Interaction_Part().Found_Index[0], 3);
    EXPECT_EQ(Shared_State().Plot_Refresh_Count, refresh0 + 2);
    // Out of the marker band: the box is erased by a repaint.
    Send({At(Kind::Mouse_Move, 29.9, 500.0)});
    EXPECT_EQ(Interaction_Part().Found_Count, 0);
    EXPECT_FALSE(Interaction_Part().Prf_Found_Shown);
    EXPECT_EQ(Shared_State().Plot_Refresh_Count, refresh0 + 3);
    EXPECT_EQ(Window_Mark_Count(), 0);
}

TEST_F(CursorReadout, AtMostTwentyEightReflectionsAreFoundTheFirstByNumber) {
    std::vector<float> positions;
    for (int k = 0; k < 35; ++k) positions.push_back(30.0f + 0.01f * k);
    Make_Prf(positions);
    Send({At(Kind::Mouse_Move, 30.1, -150.0)});
    ASSERT_EQ(Interaction_Part().Found_Count, Max_Found_Reflections);
    for (int k = 0; k < Max_Found_Reflections; ++k) EXPECT_EQ(Interaction_Part().Found_Index[k], k + 1);
}

// The text box shows the platform's line breaks as plain line ends.
std::string Unix_Lines(std::string text) {
    std::erase(text, '\r');
    return text;
}
std::string Shown_Text() { return Unix_Lines(Gui::Get_Text(Clipboard_Dialog, Clipboard_Text_Field).value); }

TEST_F(CursorReadout, AClickListsTheFoundReflectionsNewestBlockOnTop) {
    Make_Prf({20.0f, 20.5f, 30.0f});
    Send({At(Kind::Mouse_Move, 20.3, -150.0), At(Kind::Mouse_Down, 20.3, -150.0, Left),
         At(Kind::Mouse_Up, 20.3, -150.0, Left)});
    ASSERT_TRUE(Shared_State().Clipboard_Open);
    // Each line: the number in four places, its position in ten with four decimals and the
    // label; the last reflection first, a separator under the block.
    const std::string first = "   2)    20.5000(2 0 0)\r\n   1)    20.0000(1 0 0)\r\n---------\r\n";
    EXPECT_EQ(Shown_Text(), Unix_Lines(first));

    Send({At(Kind::Mouse_Move, 30.1, -150.0), At(Kind::Mouse_Down, 30.1, -150.0, Left),
         At(Kind::Mouse_Up, 30.1, -150.0, Left)});
    EXPECT_EQ(Shown_Text(), Unix_Lines("   1)    30.0000(3 0 0)\r\n---------\r\n" + first));
}

TEST_F(CursorReadout, GeneratedReflectionsAreFoundBelowTheirMarkerTops) {
    Shared_State().Plot_Xmin = Shared_State().Drawn_Xmin = 10.0f;
    Shared_State().Plot_Xmax = Shared_State().Drawn_Xmax = 50.0f;
    Shared_State().Plot_Ymin = Shared_State().Drawn_Ymin = 0.0f;
    Shared_State().Plot_Ymax = Shared_State().Drawn_Ymax = 1200.0f;
    Shared_State().Hkl_Gen_Open = true;
    Shared_State().Reflection_Markers = {{30.0f, 800.0f, " 1 1 0"}, {30.3f, 300.0f, " 2 0 0"}, {31.0f, 900.0f, " 2 1 1"}};
    Shared_State().Reflection_Marker_Count = 3;
    // Tolerance 0.01 x 40 = 0.4; the point must lie below the marker's top.
    struct Case {
        double x, y;
        std::vector<int> found;
    };
    for (const Case& c : {Case{30.1, 200.0, {1, 2}}, Case{30.1, 500.0, {1}}, Case{30.7, 850.0, {3}},
                          Case{30.1, 1250.0, {}}}) {
        SCOPED_TRACE(c.x + c.y);
        Send({At(Kind::Mouse_Move, c.x, c.y)});
        ASSERT_EQ(Interaction_Part().Found_Count, static_cast<int>(c.found.size()));
        for (std::size_t k = 0; k < c.found.size(); ++k) EXPECT_EQ(Interaction_Part().Found_Index[k], c.found[k]);
        EXPECT_EQ(Interaction_Part().Gen_Found_Shown, !c.found.empty());
    }
}

// Bragg's law apart from the handler: the same d-spacing seen at another wavelength.
double Bragg_Two_Theta(double two_theta, double lambda_a, double lambda_b) {
    const double pi = 3.14159265358979323846;
    const double d = lambda_a / (2.0 * std::sin(two_theta * pi / 360.0));
    const double s = lambda_b / (2.0 * d);
    return s >= 1.0 ? 180.0 : 360.0 / pi * std::asin(s);
}

TEST_F(CursorReadout, SpectralLinesFollowTheCursorWhileButtonOneIsHeld) {
    Shared_State().Spectral_Lines_Enabled = true;
    Shared_State().Spectral_Line_Shown = {1, 1, 1, 1};
    const float x_min = Shared_State().Drawn_Xmin, x_max = Shared_State().Drawn_Xmax;
    const double l1 = Shared_State().Profile_Data[0].Wavelengths[0];
    Send({At(Kind::Mouse_Down, 40.0, 500.0, Left)});
    EXPECT_TRUE(Interaction_Part().Spectral_Lines_Drawn);
    EXPECT_NEAR(Interaction_Part().Spectral_Line_X[0], 40.0, 1e-3);
    EXPECT_NEAR(Interaction_Part().Spectral_Line_X[1], Bragg_Two_Theta(40.0, l1, 1.54439), 2e-3);
    EXPECT_NEAR(Interaction_Part().Spectral_Line_X[2], Bragg_Two_Theta(40.0, l1, 1.39222), 2e-3);
    EXPECT_NEAR(Interaction_Part().Spectral_Line_X[3], Bragg_Two_Theta(40.0, l1, 1.4763), 2e-3);

    Send({At(Kind::Mouse_Move, 45.0, 500.0)});
    EXPECT_NEAR(Interaction_Part().Spectral_Line_X[1], Bragg_Two_Theta(45.0, l1, 1.54439), 2e-3);
    // The magenta K-alpha2 line is on the window at its column.
    const Gui::Image shown = Gui::Shown_Image(0);
    ASSERT_GT(shown.width, 0);
    const double column = shown.width * (0.15 + 0.7 * (Interaction_Part().Spectral_Line_X[1] - x_min) / (x_max - x_min));
    int magenta = 0;
    for (int col = static_cast<int>(column) - 2; col <= static_cast<int>(column) + 2; ++col) {
        const Graphics::Colour c = Pixel(shown, col, shown.height / 2);
        if (c.red > 200 && c.green < 60 && c.blue > 200) ++magenta;
    }
    EXPECT_GE(magenta, 1);

    // A move beyond the plot's x range leaves the lines; the release takes them away and
    // never zooms.
    Send({At(Kind::Mouse_Move, 55.0, 500.0)});
    EXPECT_NEAR(Interaction_Part().Spectral_Line_X[0], 45.0, 1e-3);
    Send({At(Kind::Mouse_Up, 45.0, 500.0, Left)});
    EXPECT_FALSE(Interaction_Part().Spectral_Lines_Drawn);
    EXPECT_EQ(Interaction_Part().Drag_Active, 0);
    EXPECT_EQ(Shared_State().Plot_Xmin, x_min);
    EXPECT_EQ(Shared_State().Plot_Xmax, x_max);
}

TEST_F(CursorReadout, AClickInMultiModeNamesTheNearestProfile) {
    Load_Pattern(2, 20.0f, 500.0f, 300.0f);
    Load_Pattern(3, 40.0f, 500.0f, 600.0f);
    Shared_State().Profile_Data[2].X_Min = 30.0f;  // the third covers 30 to 50 only
    Shared_State().nperfiles = 3;
    Plot_ReMake();
    ASSERT_EQ(Shared_State().Plot_Mode, "multi");
    struct Case {
        double x, y;
        const char* text;
    };
    // At 20 profile 1 is at 100, 2 at 800 and 3 outside; at 45 they are 100, 300 and 600.
    for (const Case& c : {Case{20.0, 700.0, "Pointed Pattern    2"}, Case{45.0, 150.0, "Pointed Pattern    1"},
                          Case{45.0, 500.0, "Pointed Pattern    3"}}) {
        SCOPED_TRACE(c.text);
        Send({At(Kind::Mouse_Down, c.x, c.y, Left), At(Kind::Mouse_Up, c.x, c.y, Left)});
        EXPECT_EQ(Gui::Status_Text(1), c.text);
    }
    // Outside every profile's range.
    EXPECT_EQ(Find_Pointed_Pattern(5.0f, 500.0f), 0);
    Shared_State().Drawn_Xmin = 0.0f;
    Send({At(Kind::Mouse_Down, 5.0, 500.0, Left), At(Kind::Mouse_Up, 5.0, 500.0, Left)});
    EXPECT_EQ(Gui::Status_Text(1), "Pointed Pattern    0");
}

TEST_F(CursorReadout, CalculationModeClicksEditTheToolsLists) {
    Shared_State().Plot_Mode = "calculation";
    // The peak list: a first peak into the empty list, then a second; the delete switch takes
    // the first away.
    Shared_State().Calculation_Submode = 2;
    Shared_State().Peak_Insert_Mode = true;
    const int redraws = Shared_State().Plot_Redraw_Count;
    Send({At(Kind::Mouse_Move, 30.0, 1100.0), At(Kind::Mouse_Down, 30.0, 1100.0, Left),
         At(Kind::Mouse_Up, 30.0, 1100.0, Left), At(Kind::Mouse_Move, 20.0, 200.0),
         At(Kind::Mouse_Down, 20.0, 200.0, Left), At(Kind::Mouse_Up, 20.0, 200.0, Left)});
    ASSERT_EQ(Shared_State().Peak_Count, 2);
    EXPECT_NEAR(Shared_State().Peak_List[0].Position, 20.0f, 1e-3);
    EXPECT_NEAR(Shared_State().Peak_List[1].Position, 30.0f, 1e-3);
    EXPECT_NEAR(Shared_State().Peak_List[1].Intensity, 1100.0f, 0.1);
    EXPECT_EQ(Shared_State().Plot_Redraw_Count, redraws + 2);
    Shared_State().Peak_Insert_Mode = false;
    Shared_State().Peak_Delete_Mode = true;
    Send({At(Kind::Mouse_Move, 30.2, 800.0), At(Kind::Mouse_Down, 30.2, 800.0, Left),
         At(Kind::Mouse_Up, 30.2, 800.0, Left)});
    ASSERT_EQ(Shared_State().Peak_Count, 1);
    EXPECT_NEAR(Shared_State().Peak_List[0].Position, 20.0f, 1e-3);

    // The background points.
    Shared_State().Calculation_Submode = 3;
    Shared_State().Background_Insert_Mode = true;
    Send({At(Kind::Mouse_Move, 40.0, 110.0), At(Kind::Mouse_Down, 40.0, 110.0, Left),
         At(Kind::Mouse_Up, 40.0, 110.0, Left)});
    ASSERT_EQ(Shared_State().Background_Point_Count, 1);
    EXPECT_NEAR(Shared_State().Background_Points[0].X, 40.0f, 1e-3);

    // The peaks to fit: the two ends of the range, then a peak inside it.
    Shared_State().Calculation_Submode = 1;
    Send({At(Kind::Mouse_Move, 28.0, 100.0), At(Kind::Mouse_Down, 28.0, 100.0, Left),
         At(Kind::Mouse_Up, 28.0, 100.0, Left)});
    EXPECT_TRUE(Shared_State().Fit_Range_Low.Set);
    EXPECT_EQ(Gui::Status_Text(0), "Select now the upper limit on background points");
    Send({At(Kind::Mouse_Move, 32.0, 100.0), At(Kind::Mouse_Down, 32.0, 100.0, Left),
         At(Kind::Mouse_Up, 32.0, 100.0, Left), At(Kind::Mouse_Move, 30.0, 1100.0),
         At(Kind::Mouse_Down, 30.0, 1100.0, Left), At(Kind::Mouse_Up, 30.0, 1100.0, Left)});
    EXPECT_TRUE(Shared_State().Fit_Range_High.Set);
    ASSERT_EQ(Shared_State().Fit_Peak_Count, 1);
    EXPECT_EQ(Gui::Status_Text(0), "A peak was added");

    // A click outside the frame does nothing.
    const int peaks = Shared_State().Fit_Peak_Count;
    Send({At(Kind::Mouse_Move, 30.0, Shared_State().Drawn_Ymax + 100.0), At(Kind::Mouse_Down, 30.0, Shared_State().Drawn_Ymax + 100.0, Left),
         At(Kind::Mouse_Up, 30.0, Shared_State().Drawn_Ymax + 100.0, Left)});
    EXPECT_EQ(Shared_State().Fit_Peak_Count, peaks);
}

}  // namespace
