// The detector mode's tool bar driven through the scripted person: its buttons and marks, the
// secondary plots and their windows, the intensity scales, the contour plot's strongest frame
// and the omega scan's frame controls.
#include "detector_test_support.hpp"

#include "plotter/detector/detector_toolbar.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_menus.hpp"
#include "platform/gui/kit_windows.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace Detector_Test;
using Gui::Message_Kind;
namespace C = Detector_Control;
namespace K = Detector_Command;

// Drives the tool bar as a person would: each test hands button commands to the mode's own loop
// and then compares the view state, the marks on the bar and the counted redraws and plots with
// what the clicks should leave. SetUp opens the detector mode for every test and TearDown leaves
// it with the geometry saved on opening. The view state lives in the shared detector part, so
// successive clicks within a test build on one another. Windows for the secondary plots are made
// by the tests themselves, as a button only records the choice or closes the window.
class PlotterDetectorToolbar : public Detector_Fixture {
protected:
    void SetUp() override {
        Detector_Fixture::SetUp();
        // The base SetUp replaces the whole view state, so the mode is opened after it; the other
        // way round the drawing pane's number would be lost.
        saved_ = Open_2D_Detector_Mode();
        Gui_Test::Drain_Messages();
        Reset_Detector_Toolbar();
        // Opening the mode and resetting the bar may count redraws of their own; from here the
        // counters hold only what a test's clicks cause.
        Forget_Detector_Calls();
    }
    void TearDown() override {
        Gui::Remove_Script();
        // Leaving comes before the base TearDown, which unloads the control dialog only if it is
        // still loaded.
        Leave_2D_Detector_Mode(saved_);
        Detector_Fixture::TearDown();
    }
    // Runs the commands through the mode's real loop in one go. The pane's number is read at each
    // call, so the mode must be open. The dialog and the pane outlive the call, which lets a test
    // read the controls afterwards and click again.
    static void Click(std::vector<int> commands) {
        std::deque<Gui::Message> messages;
        for (const int command : commands)
            messages.push_back(Message(Message_Kind::Command, Detector_Part().Detector_View_State.Drawing_Pane, 0, command));
        // The loop ends on this close request, so it has to be the last message of the script.
        messages.push_back(Close_Dialog_Pane());
        Gui::Install_Script(std::move(messages));
        Run_2D_Detector_Loop();
        Gui::Remove_Script();
    }
    // The marks as the kit shows them.
    static std::map<int, bool> Marks() {
        std::map<int, bool> marks;
        for (const Gui::Menu_State& s : Gui::Child_Tool_States(Detector_Part().Detector_View_State.Drawing_Pane))
            marks[s.number] = s.checked;
        return marks;
    }
    // Lists all nine buttons, the unmarked ones as false, so comparing with Marks() also fails on
    // a missing button, an extra one or a mark left on by mistake.
    static std::map<int, bool> Marks_On(std::vector<int> on) {
        std::map<int, bool> marks;
        for (const int command : {40181, 40182, 40183, 40184, 40185, 40186, 40187, 40189, 40190})
            marks[command] = false;
        for (const int command : on) marks[command] = true;
        return marks;
    }
    // An empty window whose drawing does nothing; it gives the section or 3-D view a real window
    // number that a click can close or leave.
    static int Open_Window() { return Gui::Create_Graphics_Window("", [](Gui::Image&) {}); }

    Detector_Saved_Geometry saved_{};
};

TEST_F(PlotterDetectorToolbar, TheBarHasNineButtonsWithTheirTipsAndInitialMarks) {
    const std::vector<Gui::Menu_State> states = Gui::Child_Tool_States(Detector_Part().Detector_View_State.Drawing_Pane);
    const std::vector<std::pair<int, std::string>> expected{
        {40189, "Contour Plot"},           {40190, "Omega Scan"},
        {40181, "Cross Section Plot"},     {40182, "3D Plot"},
        {40183, "Linear intensity scale"}, {40185, "Logarithimic intensity scale"},
        {40184, "Root square intensity scale"}, {40186, "rectangle select"},
        {40187, "line select"}};
    // Stops the test on a wrong count, since the loop below indexes both lists with the same k.
    ASSERT_EQ(states.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(states[k].number, expected[k].first);
        EXPECT_EQ(states[k].text, expected[k].second);
        EXPECT_TRUE(states[k].enabled);
    }
    EXPECT_EQ(Marks(), Marks_On({40189, 40183, 40186}));

    // A reset after other choices gives the initial marks back and leaves the view state.
    Click({K::Log_Scale, K::Cross_Section});
    Forget_Detector_Calls();
    Reset_Detector_Toolbar();
    EXPECT_EQ(Marks(), Marks_On({40189, 40183, 40186}));
    // Only the marks went back: the view still holds the logarithmic scale (1) and the cross
    // section (1) chosen by the clicks above.
    EXPECT_EQ(Detector_Part().Detector_View_State.Intensity_Scale, 1);
    EXPECT_EQ(Detector_Part().Detector_View_State.Secondary_Plot, 1);
    EXPECT_TRUE(Seen_Detector_Calls().empty());
}

TEST_F(PlotterDetectorToolbar, CrossSectionTwiceReturnsToNoSecondaryPlotAndClosesItsWindow) {
    auto& view = Detector_Part().Detector_View_State;
    Click({K::Cross_Section});
    EXPECT_EQ(view.Secondary_Plot, 1);
    EXPECT_EQ(view.Selection_Tool, 1);
    // The line select mark (40187) follows the cross section by itself; the rectangle mark (40186)
    // goes off without a click on either.
    EXPECT_EQ(Marks(), Marks_On({40189, 40183, 40181, 40187}));
    // Nothing is drawn until a line is chosen.
    EXPECT_TRUE(Seen_Detector_Calls().empty());

    // The first click opened no window, so one is put in place here for the second click to close;
    // -1 afterwards means none is open.
    view.Section_Window = Open_Window();
    Click({K::Cross_Section});
    EXPECT_EQ(view.Secondary_Plot, 0);
    EXPECT_EQ(view.Selection_Tool, 0);
    EXPECT_EQ(view.Section_Window, -1);
    EXPECT_EQ(Marks(), Marks_On({40189, 40183, 40186}));
    EXPECT_TRUE(Seen_Detector_Calls().empty());
}

TEST_F(PlotterDetectorToolbar, ThreeDWhileCrossSectionSwitchesAndLeavesTheSectionWindowOpen) {
    auto& view = Detector_Part().Detector_View_State;
    Click({K::Cross_Section});
    // The number is kept apart from the view state, so the later checks can tell that the same
    // window is still recorded.
    const int section = view.Section_Window = Open_Window();
    Click({K::Plot_3D});
    EXPECT_EQ(view.Secondary_Plot, 2);
    EXPECT_EQ(view.Selection_Tool, 0);
    EXPECT_EQ(view.Section_Window, section);
    EXPECT_EQ(Marks(), Marks_On({40189, 40183, 40182, 40186}));

    // "3D Plot" again closes the 3-D window and leaves the selection buttons.
    view.Window_3D = Open_Window();
    Click({K::Plot_3D});
    EXPECT_EQ(view.Secondary_Plot, 0);
    EXPECT_EQ(view.Window_3D, -1);
    EXPECT_EQ(view.Section_Window, section);
    EXPECT_TRUE(Seen_Detector_Calls().empty());  // the 3-D view itself closed it
    EXPECT_EQ(Marks(), Marks_On({40189, 40183, 40186}));
}

TEST_F(PlotterDetectorToolbar, ScalesAreExclusiveAndReplotWhileTheSelectionButtonsDoNothing) {
    struct Case {
        int command, scale;
    };
    // Linear comes last because the bar starts on it; in this order each case is a real change of
    // scale, 0 to 1, 1 to 2 and 2 to 0.
    for (const Case c : {Case{K::Log_Scale, 1}, Case{K::Root_Scale, 2}, Case{K::Linear_Scale, 0}}) {
        SCOPED_TRACE(c.command);
        Forget_Detector_Calls();
        Click({c.command});
        EXPECT_EQ(Detector_Part().Detector_View_State.Intensity_Scale, c.scale);
        EXPECT_EQ(Marks(), Marks_On({40189, c.command, 40186}));
        EXPECT_EQ(Seen_Detector_Calls(), std::vector<std::string>{"Redraw_Detector_Views"});
    }
    Forget_Detector_Calls();
    const auto before = Marks();
    // The selection tool changes only along with the secondary plot, so clicks on its two buttons
    // leave the rectangle in force. 40188 belongs to none of the nine buttons and must be passed
    // over too.
    Click({K::Rectangle_Select, K::Line_Select, 40188});
    EXPECT_EQ(Marks(), before);
    EXPECT_EQ(Detector_Part().Detector_View_State.Selection_Tool, 0);
    EXPECT_TRUE(Seen_Detector_Calls().empty());
}

TEST_F(PlotterDetectorToolbar, ContourPlotShowsTheFirstFrameOfTheStrongestCount) {
    auto record = Read_Synthetic("P07", 8, 2, 24);
    // Every count 1, the largest value 100 in frames 3 and 7 (a later pixel in frame 3).
    for (float& v : record.Counts.Values) v = 1.0f;
    // The indices count from 0, pixel first and frame second, so (20, 2) lies in frame 3 and (0,
    // 6) in frame 7. A search running over the pixels before the frames would meet pixel 0 of
    // frame 7 first and give the wrong answer.
    record.Counts(20, 2) = 100.0f;
    record.Counts(0, 6) = 100.0f;
    // Hold takes a copy, so the counts must be changed before it; the record stays usable for the
    // title check below.
    Hold({record});
    auto& view = Detector_Part().Detector_View_State;
    view.Current_Numor = 1;
    view.Number_Of_Frames = 8;
    // Frame 5 holds no peak and the plot kinds are set away from their expected values, so the
    // checks cannot pass on values left untouched.
    view.Current_Frame = 5;
    view.Main_Plot_Kind = 1;
    view.Secondary_Plot = 1;
    const int section = view.Section_Window = Open_Window();
    // Switched off by hand, as the omega scan does, to show that the contour plot turns them on
    // again.
    for (const int control : {C::Display_Frame, C::Strongest_Frame}) Gui::Set_Enabled(Detector_Dialog, control, false);

    Click({K::Contour_Plot});
    EXPECT_EQ(view.Main_Plot_Kind, 0);
    EXPECT_EQ(view.Secondary_Plot, 0);
    EXPECT_EQ(view.Selection_Tool, 0);
    EXPECT_EQ(view.Current_Frame, 3);
    EXPECT_EQ(Gui::Get_Integer(Detector_Dialog, C::Display_Frame).value, 3);
    EXPECT_TRUE(Gui::Is_Enabled(Detector_Dialog, C::Display_Frame));
    EXPECT_TRUE(Gui::Is_Enabled(Detector_Dialog, C::Strongest_Frame));
    EXPECT_EQ(Gui::Get_Text(Detector_Dialog, C::Title).value, std::string(LTMD_Text_Utilities::Trim_Right(record.Title)));
    // Choosing the contour plot drops the secondary plot but keeps its window, unlike a second
    // click on the cross section button.
    EXPECT_EQ(view.Section_Window, section);
    EXPECT_EQ(Seen_Detector_Calls(), std::vector<std::string>{"Redraw_Detector_Views"});
    EXPECT_EQ(Marks(), Marks_On({40189, 40183, 40186}));

    // In reciprocal space the frame names a cut: it stays among the grid's two cuts.
    view.Space = true;
    // The view stands at frame 3 from the click above, which is beyond two cuts, so it has to come
    // down to 2.
    view.Number_Of_Frames = 2;
    Click({K::Contour_Plot});
    EXPECT_EQ(view.Current_Frame, 2);
}

TEST_F(PlotterDetectorToolbar, OmegaScanStartsFromFrameOneWithTheFrameControlsOffAndIgnoresSecondaryPlots) {
    Hold({Read_Synthetic("P07", 4, 2, 24)});
    auto& view = Detector_Part().Detector_View_State;
    view.Current_Numor = 1;
    view.Number_Of_Frames = 4;
    view.Current_Frame = 3;
    // Both clicks go through one loop: the omega scan has to undo the cross section and its line
    // tool chosen just before.
    Click({K::Cross_Section, K::Omega_Scan});
    EXPECT_EQ(view.Main_Plot_Kind, 1);
    EXPECT_EQ(view.Secondary_Plot, 0);
    EXPECT_EQ(view.Selection_Tool, 0);
    EXPECT_EQ(view.Current_Frame, 1);
    EXPECT_EQ(Gui::Get_Integer(Detector_Dialog, C::Display_Frame).value, 1);
    for (const int control : {C::First_Frame, C::Previous_Frame, C::Next_Frame, C::Last_Frame, C::Strongest_Frame,
                              C::Display_Frame})
        EXPECT_FALSE(Gui::Is_Enabled(Detector_Dialog, control)) << control;
    EXPECT_EQ(Marks(), Marks_On({40190, 40183, 40186}));
    // The list is built from counters in a fixed order, so it proves one scan plot and one redraw
    // but not which came first.
    EXPECT_EQ(Seen_Detector_Calls(), (std::vector<std::string>{"Plot_Section_Or_Scan", "Redraw_Detector_Views"}));

    // Over the omega scan the secondary plots do not apply.
    Forget_Detector_Calls();
    Click({K::Cross_Section, K::Plot_3D});
    EXPECT_EQ(view.Secondary_Plot, 0);
    EXPECT_EQ(view.Selection_Tool, 0);
    EXPECT_EQ(Marks(), Marks_On({40190, 40183, 40186}));
    EXPECT_TRUE(Seen_Detector_Calls().empty());
}

}  // namespace
