// Numor and frame navigation of the detector mode on numors read from synthetic files: steps over
// numbers that were not read, the button states, the strongest frame and cut, the secondary
// windows closed by every step, and the redraw of the views.
#include "numor_test_files.hpp"

#include "plotter/detector/detector_data.hpp"
#include "plotter/detector/numor_loading.hpp"
#include "plotter/detector/numor_navigation.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "platform/gui/kit_application.hpp"
#include "platform/gui/kit_windows.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Detector_Test;
namespace C = Detector_Control;

class PlotterNumorNavigation : public Numor_Folder_Fixture {
protected:
    void SetUp() override {
        Numor_Folder_Fixture::SetUp();
        Load_Control_Dialog();
        Gui::Install_Script({});
    }
    // Writes the numors (each with its count rule), reads the range and clears the calls.
    void Read(const std::vector<int>& numors, int first, int last, int frames = 3,
              const std::vector<Count_Rule>& rules = {}) {
        for (std::size_t i = 0; i < numors.size(); ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "%06d", numors[i]);
            Write(name, numors[i], frames, i < rules.size() ? rules[i] : Count_Rule(Plain_Counts));
        }
        List_Numor_Directory(false);
        Gui::Put_Integer(Detector_Dialog, C::Read_From, first);
        Gui::Put_Integer(Detector_Dialog, C::Read_To, last);
        ASSERT_TRUE(Read_Numor_Range());
        Forget_Detector_Calls();
        LTMD_Messages::Recorded_Boxes.clear();
    }
    static int Shown() { return Detector_Part().Detector_Data_Set.Displayed_Numor; }
    static int Current() {
        const int index = Detector_Part().Detector_View_State.Current_Numor;
        return index < 1 ? 0 : Detector_Part().Detector_Data_Set.Numors[static_cast<std::size_t>(index - 1)].Numor;
    }
    // first, previous, next, last numor buttons.
    static std::vector<bool> Numor_Buttons() {
        std::vector<bool> states;
        for (const int control : {C::First_Numor, C::Previous_Numor, C::Next_Numor, C::Last_Numor})
            states.push_back(Gui::Is_Enabled(Detector_Dialog, control));
        return states;
    }
};

const std::vector<bool> Back_Only{true, true, false, false}, Forward_Only{false, false, true, true},
    Both_Ways{true, true, true, true};

// Numors 100, 101 and 103 of the range 100 to 103.
TEST_F(PlotterNumorNavigation, NumorStepsPassOverNumbersThatWereNotRead) {
    Read({100, 101, 103}, 100, 103);
    EXPECT_EQ(Numor_Buttons(), Forward_Only);
    Show_Next_Numor();
    EXPECT_EQ(Shown(), 101);
    EXPECT_EQ(Current(), 101);
    EXPECT_EQ(Numor_Buttons(), Both_Ways);
    Show_Next_Numor();  // 102 was not read
    EXPECT_EQ(Shown(), 103);
    EXPECT_EQ(Current(), 103);
    EXPECT_EQ(Gui::Get_Integer(Detector_Dialog, C::Display_Numor).value, 103);
    EXPECT_EQ(Numor_Buttons(), Back_Only);
    Show_Next_Numor();  // at the last: stays
    EXPECT_EQ(Shown(), 103);
    Show_Previous_Numor();  // one failed look at 102
    EXPECT_EQ(Shown(), 101);
    EXPECT_EQ(Current(), 101);
    EXPECT_EQ(Numor_Buttons(), Both_Ways);  // 103 is still ahead
    Show_Last_Numor();
    EXPECT_EQ(Shown(), 103);
    Show_First_Numor();
    EXPECT_EQ(Shown(), 100);
    EXPECT_EQ(Numor_Buttons(), Forward_Only);
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
}

// The range 99 to 106 whose first and last numbers were not read: first and last go to the
// nearest numor read, and next stops at the end of the range.
TEST_F(PlotterNumorNavigation, ARangeWhoseEndsWereNotReadEndsOnNumorsRead) {
    Read({98, 100, 103, 107}, 99, 106);  // 98 and 107 lie outside the range
    EXPECT_EQ(Detector_Part().Detector_Data_Set.First_Numor, 99);
    Show_Last_Numor();
    EXPECT_EQ(Shown(), 103);
    EXPECT_EQ(Current(), 103);
    EXPECT_EQ(Numor_Buttons(), Back_Only);
    Show_Next_Numor();
    EXPECT_EQ(Shown(), 103);
    EXPECT_EQ(Current(), 103);
    EXPECT_EQ(Numor_Buttons(), Back_Only);
    Show_First_Numor();
    EXPECT_EQ(Shown(), 100);
    EXPECT_EQ(Current(), 100);
}

TEST_F(PlotterNumorNavigation, PreviousGivesUpAfterElevenLooks) {
    Read({100, 112, 124}, 100, 124);
    Show_Last_Numor();
    Show_Previous_Numor();  // 123 down to 113: nothing read
    EXPECT_EQ(Box_Texts(), std::vector<std::string>{
                               "Searched Numor is not loaded in the list, change the range and re-start reading!"});
    EXPECT_EQ(LTMD_Messages::Recorded_Boxes[0].title, "Error Message");
    EXPECT_EQ(Shown(), 100);
    EXPECT_EQ(Current(), 100);
    // From 123 the numor 112 lies eleven looks down.
    LTMD_Messages::Recorded_Boxes.clear();
    Detector_Part().Detector_Data_Set.Displayed_Numor = 123;
    Show_Previous_Numor();
    EXPECT_EQ(Shown(), 112);
    EXPECT_TRUE(LTMD_Messages::Recorded_Boxes.empty());
}

// Every numor step opens the new numor on its strongest frame (the first of equal largest).
TEST_F(PlotterNumorNavigation, ANumorStepOpensOnTheStrongestFrame) {
    const Count_Rule frames_2_and_5 = [](int p, int k) { return (k == 2 || k == 5) && p == 7 ? 900 : 1; };
    const Count_Rule flat = [](int, int) { return 3; };
    Read({1, 2, 3}, 1, 3, 6, {Plain_Counts, frames_2_and_5, flat});
    EXPECT_EQ(Detector_Part().Detector_View_State.Current_Frame, 6);
    Show_Next_Numor();
    EXPECT_EQ(Detector_Part().Detector_View_State.Current_Frame, 2);
    EXPECT_EQ(Gui::Get_Integer(Detector_Dialog, C::Display_Frame).value, 2);
    Show_Next_Numor();
    EXPECT_EQ(Detector_Part().Detector_View_State.Current_Frame, 1);
    // "^" in detector space goes back to it from any frame.
    Show_Previous_Numor();
    Show_Last_Frame();
    EXPECT_EQ(Detector_Part().Detector_View_State.Current_Frame, 6);
    Show_Strongest_Frame();
    EXPECT_EQ(Detector_Part().Detector_View_State.Current_Frame, 2);
}

TEST_F(PlotterNumorNavigation, FrameStepsStayInsideTheNumor) {
    Read({5}, 5, 5, 4);
    auto& view = Detector_Part().Detector_View_State;
    struct Row {
        void (*step)();
        int from, to;
    };
    const std::vector<Row> rows{{Show_Previous_Frame, 1, 1}, {Show_Previous_Frame, 3, 2}, {Show_Next_Frame, 4, 4},
                                {Show_Next_Frame, 2, 3},     {Show_First_Frame, 3, 1},    {Show_Last_Frame, 2, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.from) + " -> " + std::to_string(row.to));
        view.Current_Frame = row.from;
        row.step();
        EXPECT_EQ(view.Current_Frame, row.to);
        EXPECT_EQ(Gui::Get_Integer(Detector_Dialog, C::Display_Frame).value, row.to);
        EXPECT_EQ(Gui::Is_Enabled(Detector_Dialog, C::Previous_Frame), row.to != 1);
        EXPECT_EQ(Gui::Is_Enabled(Detector_Dialog, C::Next_Frame), row.to != 4);
    }
}

// In reciprocal space "^" goes to the cut of the strongest cell along the view axis.
TEST_F(PlotterNumorNavigation, TheStrongestCutFollowsTheViewAxis) {
    auto& grid = Detector_Part().Reciprocal_Map_Grid;
    grid.Divisions = {3, 4, 5};
    grid.Intensity.assign(3 * 4 * 5, 1.0f);
    // The largest value twice: at (2, 3, 4) and, later in the scan, at (3, 4, 5).
    grid.Intensity[((4 - 1) * 4 + (3 - 1)) * 3 + (2 - 1)] = 50.0f;
    grid.Intensity[((5 - 1) * 4 + (4 - 1)) * 3 + (3 - 1)] = 50.0f;
    auto& view = Detector_Part().Detector_View_State;
    view.Space = true;
    struct Row {
        View_Axis_Kind axis;
        int cut;
    };
    for (const Row& row : {Row{View_Axis_Kind::H, 2}, Row{View_Axis_Kind::K, 3}, Row{View_Axis_Kind::L, 4}}) {
        view.View_Axis = row.axis;
        view.Current_Frame = 1;
        Show_Strongest_Frame();
        EXPECT_EQ(view.Current_Frame, row.cut);
    }
    // An empty grid leaves the cut alone.
    grid = Reciprocal_Map_Grid_Record{};
    view.Current_Frame = 3;
    Show_Strongest_Frame();
    EXPECT_EQ(view.Current_Frame, 3);
}

TEST_F(PlotterNumorNavigation, EveryStepClosesTheSecondaryWindows) {
    Read({1, 2}, 1, 2);
    auto& view = Detector_Part().Detector_View_State;
    for (void (*step)() : {Show_First_Numor, Show_Next_Numor, Show_Previous_Numor, Show_Last_Numor, Show_First_Frame,
                           Show_Previous_Frame, Show_Next_Frame, Show_Last_Frame, Show_Strongest_Frame}) {
        view.Section_Window = Gui::Create_Graphics_Window("Cross section", [](Gui::Image&) {});
        ASSERT_GT(view.Section_Window, 0);
        const int section = view.Section_Window;
        view.Window_3D = Gui::Create_Graphics_Window("3D", [](Gui::Image&) {}, {0, 0, 220, 280});
        step();
        EXPECT_EQ(Gui::Child_Geometry(section).width, 0);  // closed
        EXPECT_EQ(view.Section_Window, -1);
        EXPECT_EQ(view.Window_3D, -1);
    }
}

// The section plot's two routines are called for an omega scan and for an open cross-section
// window; after a cross section the pane's plotting area is that of the image again.
TEST_F(PlotterNumorNavigation, TheRedrawFollowsThePlotsChosen) {
    auto& view = Detector_Part().Detector_View_State;
    view.Viewports[0].Area_X = {0.2f, 0.7f};
    view.Viewports[0].Area_Y = {0.1f, 0.9f};
    struct Row {
        int main, secondary;
        bool section_open;
        int section_plots;
    };
    const std::vector<Row> rows{{0, 0, true, 0}, {1, 0, true, 1},  {0, 1, true, 1},
                                {0, 1, false, 0}, {1, 1, true, 2}, {1, 2, true, 1}};
    const std::string plot = "Plot_Section_Or_Scan";
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.main) + "," + std::to_string(row.secondary));
        view.Main_Plot_Kind = row.main;
        view.Secondary_Plot = row.secondary;
        view.Section_Window = row.section_open ? 5 : -1;
        view.Plot_Drawn = false;
        Shared_State().Plot_Area_Left = Shared_State().Plot_Area_Right = Shared_State().Plot_Area_Bottom = Shared_State().Plot_Area_Top = 0.5f;
        Forget_Detector_Calls();
        Redraw_Detector_Views();
        EXPECT_EQ(Detector_Part().Section_Plot_Count, row.section_plots);
        if (row.main == 1 || (row.secondary == 1 && row.section_open)) {
            EXPECT_TRUE(view.Plot_Drawn);
        }
        if (row.secondary != 1) continue;
        // The area as slot 1 holds it after the redraw (a drawn image stores its own there).
        const Plot_Viewport& image = view.Viewports[0];
        EXPECT_FLOAT_EQ(Shared_State().Plot_Area_Left, image.Area_X.From);
        EXPECT_FLOAT_EQ(Shared_State().Plot_Area_Right, image.Area_X.To);
        EXPECT_FLOAT_EQ(Shared_State().Plot_Area_Bottom, image.Area_Y.From);
        EXPECT_FLOAT_EQ(Shared_State().Plot_Area_Top, image.Area_Y.To);
    }
    view.Section_Window = -1;
}

TEST_F(PlotterNumorNavigation, TheStrongestFrameOfANumorWithoutCountsIsTheFirst) {
    LTMD_Instrument_Data::Sxtal_Numor_Record empty;
    EXPECT_EQ(Strongest_Numor_Frame(empty), 1);
    // More frames claimed than counts held: only the counts held are scanned.
    LTMD_Instrument_Data::Init_Sxtal_Numor(empty, 3, 4, 2);
    empty.Counts(3, 1) = 8.0f;
    empty.Num_Frames = 9;
    EXPECT_EQ(Strongest_Numor_Frame(empty), 2);
}

}  // namespace
