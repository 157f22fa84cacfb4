// The detector mode's window and loop driven through the scripted person: entry and leaving,
// the control dialog as it opens, the title screen, the dispatch of the loop's messages, expose,
// resize and close requests, and the stored plot geometries.
#include "detector_test_support.hpp"

#include "plotter/detector/reciprocal_map.hpp"
#include "plotter/detector/section_plots.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/startup_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "platform/gui/kit_windows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Detector_Test;
using Gui::Message_Kind;
namespace C = Detector_Control;

class PlotterDetectorMode : public Detector_Fixture {};

void Set_Main_Geometry(float base) {
    Shared_State().Plot_Area_Left = base;
    Shared_State().Plot_Area_Right = base + 0.5f;
    Shared_State().Plot_Area_Bottom = base + 0.01f;
    Shared_State().Plot_Area_Top = base + 0.6f;
    Shared_State().Window_Origin_X = base + 1.0f;
    Shared_State().Window_Width_Units = base + 900.0f;
    Shared_State().Window_Origin_Y = base + 2.0f;
    Shared_State().Window_Height_Units = base + 700.0f;
}

void Expect_Main_Geometry(float base) {
    EXPECT_FLOAT_EQ(Shared_State().Plot_Area_Left, base);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Area_Right, base + 0.5f);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Area_Bottom, base + 0.01f);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Area_Top, base + 0.6f);
    EXPECT_FLOAT_EQ(Shared_State().Window_Origin_X, base + 1.0f);
    EXPECT_FLOAT_EQ(Shared_State().Window_Width_Units, base + 900.0f);
    EXPECT_FLOAT_EQ(Shared_State().Window_Origin_Y, base + 2.0f);
    EXPECT_FLOAT_EQ(Shared_State().Window_Height_Units, base + 700.0f);
}

// Pixels of a colour in an image.
int Count(const Graphics::Image& image, Graphics::Colour colour) {
    const std::uint32_t argb = Graphics::To_Argb(colour);
    int n = 0;
    for (const std::uint32_t p : image.pixels) n += p == argb;
    return n;
}

constexpr Graphics::Colour Grey{192, 192, 192, 255};
constexpr Graphics::Colour Blue{0, 0, 255, 255};

// A map of nc columns and nr rows of pixels, each valued by its column.
void Fill_Pixel_Map(int nc, int nr) {
    Detector_Part().Intensity_Map_2D = Intensity_Map_2D_Record{};
    for (int i = 1; i <= nc; ++i) Detector_Part().Intensity_Map_2D.Axis_1.push_back(float(i));
    for (int j = 1; j <= nr; ++j) Detector_Part().Intensity_Map_2D.Axis_2.push_back(float(j));
    for (int j = 1; j <= nr; ++j)
        for (int i = 1; i <= nc; ++i) Detector_Part().Intensity_Map_2D.Values.push_back(float(i));
    Detector_Part().Intensity_Map_2D.Point_Count = nc * nr;
}

bool Is_Title_Screen(const Graphics::Image& image) {
    const int all = image.width * image.height;
    const int grey = Count(image, Grey), blue = Count(image, Blue);
    // Mostly the grey background, some text in blue, nothing drawn in other colours but the
    // text's smoothed edges.
    return all > 0 && grey > all / 2 && blue > 0;
}

TEST_F(PlotterDetectorMode, ClosingAtOnceSaysSoAndGivesBackTheMainWindowAsItWas) {
    Set_Main_Geometry(0.1f);
    Shared_State().Plot_Mode = "single";
    Gui::Install_Script({Close_Dialog_Pane()});
    Enter_2D_Detector_Mode();
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{" Leaving 2D mode"});
    Expect_Main_Geometry(0.1f);
    EXPECT_EQ(Shared_State().Plot_Mode, "none");
    EXPECT_FALSE(Gui::Dialog_Loaded(Detector_Dialog));
    EXPECT_LT(Detector_Part().Detector_View_State.Child_Window, 1);
    EXPECT_FALSE(Gui::Message_Kind_Enabled(Message_Kind::Mouse_Move));
    // The main window shows the plotter's own start screen again.
    EXPECT_GT(Shared_State().Plot_Bitmap.width, 0);
}

TEST_F(PlotterDetectorMode, ClosingTheChildWindowLeavesTooAndTheNumorsStayLoaded) {
    Hold({Read_Synthetic("P07", 3, 2, 24)});
    Detector_Part().Detector_Data_Set.User_UB = {{{1, 0, 0}, {0, 2, 0}, {0, 0, 3}}};
    Detector_Part().Detector_Data_Set.User_UB_Given = true;
    Detector_Part().Detector_Data_Set.Instrument_Name = "P07";
    Detector_Part().Detector_Data_Set.Load_Instrument_Settings = true;
    Detector_Part().Detector_Data_Set.Instrument_File = "/data/p07.def";
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        LTMD_Messages::Recorded_Boxes.clear();
        const Detector_Saved_Geometry saved = Open_2D_Detector_Mode();
        // The instrument settings still come from the definition: the dialog says so.
        EXPECT_TRUE(Gui::Get_Check(Detector_Dialog, C::Load_Settings).value);
        EXPECT_EQ(Gui::Get_Text(Detector_Dialog, C::Instrument_File).value, "/data/p07.def");
        EXPECT_TRUE(Gui::Is_Enabled(Detector_Dialog, C::Instrument_File_Button));
        Gui::Install_Script({Message(Message_Kind::Close_Request, Detector_Part().Detector_View_State.Child_Window, 0, 0)});
        Run_2D_Detector_Loop();
        Leave_2D_Detector_Mode(saved);
        EXPECT_EQ(Box_Texts(), std::vector<std::string>{" Leaving 2D mode"});
        Gui::Remove_Script();
    }
    ASSERT_EQ(Detector_Part().Detector_Data_Set.Numors.size(), 1u);
    EXPECT_EQ(Detector_Part().Detector_Data_Set.Numors[0].Num_Frames, 3);
    EXPECT_TRUE(Detector_Part().Detector_Data_Set.User_UB_Given);
    EXPECT_FLOAT_EQ(Detector_Part().Detector_Data_Set.User_UB[2][2], 3.0f);
    EXPECT_EQ(Detector_Part().Detector_Data_Set.Instrument_Name, "P07");
}

TEST_F(PlotterDetectorMode, TheControlDialogOpensWithOnlyTheInstrumentChoiceOpen) {
    const Detector_Saved_Geometry saved = Open_2D_Detector_Mode();
    const std::vector<int> disabled{C::Search_Numor,    C::Year_Box,       C::Cycle_Box,       C::Search_Button,
                                    C::Data_Directory,  C::Data_Directory_Button, C::Read_From, C::Read_To,
                                    C::Read_Button,     C::Space_Box,      C::View_Buttons,    C::Accept_View,
                                    C::Projection,      C::Read_UB,        C::First_Numor,     C::Previous_Numor,
                                    C::Next_Numor,      C::Last_Numor,     C::Display_Numor,   C::First_Frame,
                                    C::Previous_Frame,  C::Next_Frame,     C::Last_Frame,      C::Strongest_Frame,
                                    C::Display_Frame,   C::Header,         C::Title,           C::Reflection,
                                    C::Angles,          C::Frame_Count,    C::Wavelength,      C::Scan_Type,
                                    C::Instrument_File, C::Instrument_File_Button};
    for (const int control : disabled) EXPECT_FALSE(Gui::Is_Enabled(Detector_Dialog, control)) << control;
    for (const int control : {C::Instrument_Box, C::Load_Settings, C::Preferences})
        EXPECT_TRUE(Gui::Is_Enabled(Detector_Dialog, control)) << control;

    // The year box: "----" chosen, then every year from 1973 to this one.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const int this_year = local.tm_year + 1900;
    EXPECT_EQ(Gui::Get_Text(Detector_Dialog, C::Year_Box).value, "----");
    const int items = 1 + this_year - 1973 + 1;
    ASSERT_TRUE(Gui::Put_Option(Detector_Dialog, C::Year_Box, 2));
    EXPECT_EQ(Gui::Get_Text(Detector_Dialog, C::Year_Box).value, "1973");
    ASSERT_TRUE(Gui::Put_Option(Detector_Dialog, C::Year_Box, items));
    EXPECT_EQ(Gui::Get_Text(Detector_Dialog, C::Year_Box).value, std::to_string(this_year));
    EXPECT_EQ(Detector_Part().Detector_View_State.Year_List[static_cast<std::size_t>(items - 1)], std::to_string(this_year));
    EXPECT_EQ(Detector_Part().Detector_View_State.Year_List[static_cast<std::size_t>(items)], "    ");

    // The title screen: the program's name over the grey pane, in blue.
    EXPECT_TRUE(Is_Title_Screen(Detector_Part().Detector_View_State.Pane_Bitmap));
    EXPECT_TRUE(Is_Title_Screen(Gui::Render_Graphics_Window(Detector_Part().Detector_View_State.Drawing_Pane)));
    Leave_2D_Detector_Mode(saved);
}

TEST_F(PlotterDetectorMode, EveryEntryResetsTheDisplaySelectionsButNotTheView) {
    auto& view = Detector_Part().Detector_View_State;
    view.Main_Plot_Kind = 1;
    view.Secondary_Plot = 2;
    view.Intensity_Scale = 1;
    view.Selection_Tool = 1;
    view.Plot_Drawn = true;
    view.Space = true;
    view.Projection = true;
    view.View_Axis = View_Axis_Kind::K;
    view.Viewports[0].Range_X = {5.0f, 9.0f};
    const Detector_Saved_Geometry saved = Open_2D_Detector_Mode();
    EXPECT_EQ(view.Main_Plot_Kind, 0);
    EXPECT_EQ(view.Secondary_Plot, 0);
    EXPECT_EQ(view.Intensity_Scale, 0);
    EXPECT_EQ(view.Selection_Tool, 0);
    EXPECT_FALSE(view.Plot_Drawn);
    EXPECT_EQ(view.Section_Window, -1);
    EXPECT_EQ(view.Window_3D, -1);
    EXPECT_TRUE(view.Space);
    EXPECT_TRUE(view.Projection);
    EXPECT_EQ(view.View_Axis, View_Axis_Kind::K);
    // The fresh dialog shows the space and view axis kept, not its table's first choices.
    EXPECT_EQ(Gui::Get_Option(Detector_Dialog, C::Space_Box).value, 2);
    EXPECT_EQ(Gui::Get_Option(Detector_Dialog, C::View_Buttons).value, 2);
    // Slot 1 back at its defaults, with the plotter's units.
    EXPECT_FLOAT_EQ(view.Viewports[0].Range_X.From, 0.0f);
    EXPECT_FLOAT_EQ(view.Viewports[0].Range_X.To, 1.0f);
    EXPECT_FLOAT_EQ(view.Viewports[0].Units_X.From, Shared_State().Window_Origin_X);
    EXPECT_FLOAT_EQ(view.Viewports[0].Units_X.To, Shared_State().Window_Width_Units);
    EXPECT_FLOAT_EQ(view.Viewports[0].Units_Y.To, Shared_State().Window_Height_Units);
    Leave_2D_Detector_Mode(saved);
}

// Each message of the loop goes to its handler; commands of the root's menu, keys and other
// dialogs' buttons do nothing while the mode runs.
TEST_F(PlotterDetectorMode, TheLoopDispatchesEachMessageKind) {
    const Detector_Saved_Geometry saved = Open_2D_Detector_Mode();
    const int child = Detector_Part().Detector_View_State.Child_Window;
    Gui_Test::Drain_Messages();
    // The instrument box shows "P13" when its change arrives.
    Gui::Put_Option(Detector_Dialog, C::Instrument_Box, 6);
    Gui::Install_Script({
        Message(Message_Kind::Command, child, 0, 40185),
        Message(Message_Kind::Command, 0, 0, 40016),
        Message(Message_Kind::Command, child, 0, 40191),
        Message(Message_Kind::Mouse_Down, child, 0, 1),
        Message(Message_Kind::Mouse_Move, child, 0, 0),
        Message(Message_Kind::Key, child, 0, 'a'),
        Message(Message_Kind::Button, 0, Detector_Dialog, C::Search_Button),
        Message(Message_Kind::Button, 0, 128, C::Search_Button),
        Message(Message_Kind::Field_Changed, 0, Detector_Dialog, C::Instrument_Box),
        Message(Message_Kind::Field_Changed, 0, 128, C::Instrument_Box),
        Message(Message_Kind::Close_Request, child + 1000, 0, 0),
        Close_Dialog_Pane(),
        Message(Message_Kind::Button, 0, Detector_Dialog, C::Read_UB),
    });
    Run_2D_Detector_Loop();
    // The scale command re-plots; the pointer over the title screen selects nothing; the
    // instrument box lists the data folder of the P13; the search of dialog 165 ran (numor 0 is
    // found nowhere), that of dialog 128 did not.
    EXPECT_EQ(Detector_Part().Detector_View_State.Intensity_Scale, 1);
    EXPECT_EQ(Detector_Part().Detector_View_State.Detector_Columns, 640);
    const std::vector<std::string> boxes = Box_Texts();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "Given Numor not found! Please check it!"), 1);
    Gui::Remove_Script();
    Leave_2D_Detector_Mode(saved);
}

TEST_F(PlotterDetectorMode, ClosingTheProgramLeavesTheModeAndReachesTheRootLoop) {
    Gui::Install_Script({});
    Enter_2D_Detector_Mode();
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{" Leaving 2D mode"});
    Gui::Remove_Script();
    const Gui::Message next = Gui::Peek_Message();
    EXPECT_EQ(next.kind, Message_Kind::Close_Request);
    EXPECT_EQ(next.window, 0);
    EXPECT_EQ(next.dialog, 0);
}

TEST_F(PlotterDetectorMode, ExposeAndResizeShowTheTitleScreenUntilAPlotIsDrawn) {
    const Detector_Saved_Geometry saved = Open_2D_Detector_Mode();
    auto& view = Detector_Part().Detector_View_State;
    const int pane = view.Drawing_Pane;
    for (const bool expose : {true, false}) {
        SCOPED_TRACE(expose);
        view.Pane_Bitmap = Graphics::Image{};
        expose ? Handle_Detector_Expose(pane) : Handle_Detector_Resize(pane);
        EXPECT_TRUE(Is_Title_Screen(view.Pane_Bitmap));
    }

    // The image from slot 1: its zone, its plotting area (margins made equal by the image) and
    // its data window.
    Fill_Pixel_Map(32, 31);
    view.Plot_Drawn = true;
    Set_Plot_Viewport(Viewport_Image,
                      {.Area_X = {0.2f, 0.8f}, .Area_Y = {0.25f, 0.9f}, .Range_X = {1.0f, 32.0f}, .Range_Y = {2.0f, 31.0f}});
    Set_Plot_Viewport(Viewport_Omega_Scan, {.Area_X = {0.1f, 0.7f},
                                            .Area_Y = {0.15f, 0.75f},
                                            .Range_X = {1.0f, 12.0f},
                                            .Range_Y = {0.0f, 500.0f}});
    Handle_Detector_Expose(pane);
    EXPECT_FALSE(Is_Title_Screen(view.Pane_Bitmap));
    EXPECT_EQ(view.Viewports[0].Intensity_Range.To, 32.0f);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Area_Left, 0.25f);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Area_Bottom, 0.25f);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Area_Right, 0.75f);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Area_Top, 0.9f);
    EXPECT_EQ(view.Data_Window, (std::array<float, 4>{1.0f, 32.0f, 2.0f, 31.0f}));

    // The omega scan from slot 2.
    view.Main_Plot_Kind = 1;
    // The scan of a numor of 12 frames, 0 then 100 counts, is drawn again: its own ranges
    // become the data window.
    LTMD_Instrument_Data::Sxtal_Numor_Record numor;
    numor.Per_Frame_Values.Allocate(3, 12);
    for (int f = 1; f < 12; ++f) numor.Per_Frame_Values(2, f) = 100.0f;
    numor.Num_Frames = 12;
    Hold({numor});
    view.Current_Numor = 1;
    Handle_Detector_Expose(pane);
    EXPECT_FALSE(Is_Title_Screen(view.Pane_Bitmap));
    EXPECT_FLOAT_EQ(Shared_State().Plot_Area_Left, 0.1f);
    EXPECT_FLOAT_EQ(Shared_State().Plot_Area_Top, 0.75f);
    EXPECT_EQ(view.Data_Window, (std::array<float, 4>{1.0f, 12.0f, 0.0f, 110.0f}));

    // Windows that are not the mode's are left alone.
    Handle_Detector_Resize(pane + 1000);
    Handle_Detector_Resize(-1);
    Leave_2D_Detector_Mode(saved);
}

TEST_F(PlotterDetectorMode, TheSectionWindowClosesAloneAndIsClosedOnLeaving) {
    const Detector_Saved_Geometry saved = Open_2D_Detector_Mode();
    auto& view = Detector_Part().Detector_View_State;
    auto section = [] { return Gui::Create_Graphics_Window("Cross Section", [](Gui::Image&) {}); };

    // Its resize draws the section there and the image again in the pane.
    Fill_Pixel_Map(8, 8);
    Set_Plot_Viewport(Viewport_Image, {.Area_X = {0.15f, 0.85f},
                                       .Area_Y = {0.15f, 0.85f},
                                       .Range_X = {1.0f, 8.0f},
                                       .Range_Y = {1.0f, 8.0f}});
    view.Section_Window = section();
    view.Plot_Drawn = true;
    Handle_Detector_Resize(view.Section_Window);
    EXPECT_GT(Detector_Part().Section_Bitmap.width, 0);
    EXPECT_FALSE(Is_Title_Screen(view.Pane_Bitmap));
    // Its expose is its own: nothing is drawn in the pane.
    Handle_Detector_Expose(view.Section_Window);

    // A close request closes it and nothing else; the image is redrawn from slot 1 later.
    Gui::Install_Script({Message(Message_Kind::Close_Request, view.Section_Window, 0, 0),
                         Message(Message_Kind::Expose, view.Drawing_Pane, 0, 0), Close_Dialog_Pane()});
    view.Pane_Bitmap = Graphics::Image{};
    Run_2D_Detector_Loop();
    EXPECT_EQ(view.Section_Window, -1);
    EXPECT_FALSE(Is_Title_Screen(view.Pane_Bitmap));
    EXPECT_GT(view.Pane_Bitmap.width, 0);
    Gui::Remove_Script();
    EXPECT_GT(view.Child_Window, 0);

    // Leaving with both secondary windows open closes them.
    view.Section_Window = section();
    const int window_3d = view.Window_3D = Gui::Create_Graphics_Window("", [](Gui::Image&) {}, {0, 0, 220, 280});
    Leave_2D_Detector_Mode(saved);
    EXPECT_EQ(view.Section_Window, -1);
    EXPECT_EQ(view.Window_3D, -1);
    EXPECT_EQ(Gui::Child_Geometry(window_3d).width, 0);
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{" Leaving 2D mode"});
}

// The twenty bounds of a slot in their order: outer box (x from, y from, x to, y to), graphics
// units (the same four), spare (from, to), plotting area and data ranges (as the box),
// intensity range (from, to).
std::array<float, 20> Bounds_In_Order(const Plot_Viewport& p) {
    return {p.Outer_Box_X.From, p.Outer_Box_Y.From, p.Outer_Box_X.To, p.Outer_Box_Y.To, p.Units_X.From,
            p.Units_Y.From,     p.Units_X.To,       p.Units_Y.To,     p.Spare.From,     p.Spare.To,
            p.Area_X.From,      p.Area_Y.From,      p.Area_X.To,      p.Area_Y.To,      p.Range_X.From,
            p.Range_Y.From,     p.Range_X.To,       p.Range_Y.To,     p.Intensity_Range.From, p.Intensity_Range.To};
}

TEST_F(PlotterDetectorMode, ViewportsKeepEachBoundInItsPlace) {
    // Bound k of the order above gets the value 10 slot + k.
    for (int slot = 1; slot <= 3; ++slot) {
        auto v = [slot](int k) { return static_cast<float>(10 * slot + k); };
        Set_Plot_Viewport(slot, {.Outer_Box_X = {v(1), v(3)},
                                 .Outer_Box_Y = {v(2), v(4)},
                                 .Units_X = {v(5), v(7)},
                                 .Units_Y = {v(6), v(8)},
                                 .Spare = {v(9), v(10)},
                                 .Area_X = {v(11), v(13)},
                                 .Area_Y = {v(12), v(14)},
                                 .Range_X = {v(15), v(17)},
                                 .Range_Y = {v(16), v(18)},
                                 .Intensity_Range = {v(19), v(20)}});
        const Plot_Viewport& p = Detector_Part().Detector_View_State.Viewports[static_cast<std::size_t>(slot - 1)];
        // The pairs are (from, to) of x, then of y.
        EXPECT_FLOAT_EQ(p.Outer_Box_X.From, v(1));
        EXPECT_FLOAT_EQ(p.Outer_Box_Y.From, v(2));
        EXPECT_FLOAT_EQ(p.Outer_Box_X.To, v(3));
        EXPECT_FLOAT_EQ(p.Units_Y.To, v(8));
        EXPECT_FLOAT_EQ(p.Spare.From, v(9));
        EXPECT_FLOAT_EQ(p.Area_X.To, v(13));
        EXPECT_FLOAT_EQ(p.Range_Y.From, v(16));
        EXPECT_FLOAT_EQ(p.Intensity_Range.To, v(20));
        const std::optional<Plot_Viewport> got = Get_Plot_Viewport(slot);
        ASSERT_TRUE(got.has_value());
        const std::array<float, 20> bounds = Bounds_In_Order(*got);
        for (int k = 1; k <= 20; ++k) EXPECT_FLOAT_EQ(bounds[static_cast<std::size_t>(k - 1)], v(k)) << slot << " " << k;
    }
    // Bounds not given stay.
    Set_Plot_Viewport(2, {.Range_X = {99.0f, std::nullopt}});
    EXPECT_FLOAT_EQ(Detector_Part().Detector_View_State.Viewports[1].Range_X.From, 99.0f);
    EXPECT_FLOAT_EQ(Detector_Part().Detector_View_State.Viewports[1].Range_X.To, 37.0f);
    EXPECT_FLOAT_EQ(Detector_Part().Detector_View_State.Viewports[1].Range_Y.From, 36.0f);
    const std::optional<Plot_Viewport> asked = Get_Plot_Viewport(2);
    ASSERT_TRUE(asked.has_value());
    EXPECT_FLOAT_EQ(asked->Intensity_Range.To, 40.0f);

    // A slot that does not exist changes nothing, gives nothing and is logged.
    const auto before = Detector_Part().Detector_View_State.Viewports;
    for (const int slot : {0, 4, -1}) {
        Set_Plot_Viewport(slot, {.Outer_Box_X = {1.0f, std::nullopt}, .Outer_Box_Y = {2.0f, std::nullopt}});
        EXPECT_FALSE(Get_Plot_Viewport(slot).has_value());
    }
    EXPECT_EQ(Shared_State().Fault_Log.size(), 6u);
    EXPECT_FLOAT_EQ(Detector_Part().Detector_View_State.Viewports[0].Outer_Box_X.From, before[0].Outer_Box_X.From);
    EXPECT_FLOAT_EQ(Detector_Part().Detector_View_State.Viewports[2].Outer_Box_Y.From, before[2].Outer_Box_Y.From);
}

TEST_F(PlotterDetectorMode, APointIsInTheDataWindowWithItsBounds) {
    Detector_Part().Detector_View_State.Data_Window = {1.0f, 32.0f, -2.0f, 5.0f};
    struct Case {
        float x, y;
        bool inside;
    };
    const std::vector<Case> cases{{1.0f, -2.0f, true},   {32.0f, 5.0f, true},  {16.0f, 0.0f, true},
                                  {0.999f, 0.0f, false}, {32.01f, 0.0f, false}, {16.0f, -2.01f, false},
                                  {16.0f, 5.01f, false}};
    for (Case c : cases) EXPECT_EQ(Point_In_Data_Window(c.x, c.y), c.inside) << c.x << " " << c.y;
}

}  // namespace
