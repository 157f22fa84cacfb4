// The instrument choice and the view selections of the detector mode's control dialog, driven
// through its changed fields and buttons: the detector and its map, the data folder and its
// listing, detector and reciprocal space, the view axis, cut and projection, the preferences.
#include "detector_test_support.hpp"

#include "plotter/detector/detector_data.hpp"
#include "plotter/detector/instrument_view.hpp"
#include "plotter/detector/reciprocal_map.hpp"
#include "plotter/preferences/preferences_controls.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/instrument/data_directories.hpp"
#include "library/instrument/instrument_current.hpp"
#include "library/instrument/instrument_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Detector_Test;
using Gui::Message_Kind;
using LTMD_Instrument_Data::Sxtal_Numor_Record;
namespace C = Detector_Control;
namespace Data = LTMD_Instrument_Data;

// The handlers take no arguments: they work on the message record, the dialog's fields and global
// state. Each test therefore sets fields and globals, sends one message through Change or Press,
// then reads both back. SetUp clears what an earlier test may have left in the globals, and
// TearDown does the same for the instrument and its folder.
class PlotterInstrumentView : public Detector_Fixture {
protected:
    void SetUp() override {
        Detector_Fixture::SetUp();
        // Taken before the root is pointed at the scratch folder below; saved any later, TearDown
        // would put the scratch path back for the tests that follow.
        Saved_Root = Data::Data_Directory;
        Data::Current_Instrm = {};
        Data::Current_Instrm_Set = false;
        Data::Instrm_Directory.clear();
        Detector_Part().Reciprocal_Map_Grid = Reciprocal_Map_Grid_Record{};
        Detector_Part().Intensity_Map_2D = Intensity_Map_2D_Record{};
        // The data tree of the test: <scratch>/data/P13 exists, the other instruments' folders not.
        Data::Data_Directory = dir.string() + "/";
        std::filesystem::create_directories(dir / "data" / "P13");
        Load_Control_Dialog();
    }
    // Undoes SetUp in reverse order: the library's globals leave the scratch tree first, then the
    // base fixture takes down its own part.
    void TearDown() override {
        Data::Data_Directory = Saved_Root;
        Data::Current_Instrm = {};
        Data::Current_Instrm_Set = false;
        Data::Instrm_Directory.clear();
        Detector_Fixture::TearDown();
    }
    // Puts the control's number in the shared message record before the call, since the handler
    // has no parameter to learn it from. The field's new value must already be in the dialog.
    static void Change(int control) {
        Shared_State().Message_Record = Message(Message_Kind::Field_Changed, 0, Detector_Dialog, control);
        Handle_Detector_Field_Change();
    }
    static void Press(int control) {
        Shared_State().Message_Record = Message(Message_Kind::Button, 0, Detector_Dialog, control);
        Handle_Detector_Button();
    }
    // Selects the option, then reports the change, as the handler finds the new choice in the
    // dialog. Choosing the option already on still sends the message. A failed ASSERT_TRUE leaves
    // this helper without sending it, but the calling test goes on.
    static void Choose(int control, int option) {
        ASSERT_TRUE(Gui::Put_Option(Detector_Dialog, control, option));
        Change(control);
    }
    static bool Enabled(int control) { return Gui::Is_Enabled(Detector_Dialog, control); }
    // Gives the field's value without its state, so a field that does not hold a valid number is
    // not told apart here; a test that cares checks the state itself.
    static long long Integer(int control) { return Gui::Get_Integer(Detector_Dialog, control).value; }
    // Enables every control of the frame and numor buttons and the view controls, so that a
    // routine's disabling shows.
    static void Enable_All() {
        for (const int c : {C::First_Numor, C::Previous_Numor, C::Next_Numor, C::Last_Numor, C::First_Frame,
                            C::Previous_Frame, C::Next_Frame, C::Last_Frame, C::Strongest_Frame, C::View_Buttons,
                            C::Accept_View, C::Projection})
            Gui::Set_Enabled(Detector_Dialog, c, true);
    }
    // A numor of the given frames read, current, and a grid of known divisions along h, k, l.
    void Hold_Numor_And_Grid(int frames) {
        // The three divisions differ from each other and from the 4 or 6 frames the tests ask for,
        // so a frame count tells where it came from: 5 is h, 7 is k, 9 is l.
        Hold({Read_Synthetic("P07", frames, 2, 24)});
        Detector_Part().Detector_View_State.Current_Numor = 1;
        Detector_Part().Reciprocal_Map_Grid.Divisions = {5, 7, 9};
    }
    std::string Saved_Root;
};

// The controls that follow whether the chosen instrument has a known geometry. They are disabled
// before a choice, so that enabling them shows.
const std::vector<int> Search_And_Directory{C::Search_Numor, C::Year_Box,       C::Cycle_Box,
                                            C::Search_Button, C::Data_Directory, C::Data_Directory_Button};

// Goes through the items of the box in one run, without a reset between them, so each row also
// starts from the detector and map of the row before.
TEST_F(PlotterInstrumentView, EachInstrumentGivesItsDetectorMapAndDataFolder) {
    struct Row {
        int item;
        std::string name;
        int columns, rows;
        bool known;
    };
    // Items 3 and 4 share a name but not a detector. Items 7 and 8 come after the 640 by 256 map
    // of item 6, so their 0 by 0 also shows that the former map is dropped.
    const std::vector<Row> table{
        {1, "", 0, 0, false},        {2, "P03", 3200, 128, true}, {3, "P07", 32, 32, true},
        {4, "P07", 128, 128, true},  {5, "P08", 32, 32, true},    {6, "P13", 640, 256, true},
        {7, "P25", 0, 0, false},     {8, "2DMatrix", 0, 0, false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.item);
        for (const int c : Search_And_Directory) Gui::Set_Enabled(Detector_Dialog, c, false);
        // A text no choice would produce: it must survive an item without geometry and be
        // replaced, by a folder or a blank, for the others.
        Gui::Put_Text(Detector_Dialog, C::Data_Directory, "former");
        LTMD_Messages::Recorded_Boxes.clear();
        Forget_Detector_Calls();
        Choose(C::Instrument_Box, row.item);

        EXPECT_EQ(Detector_Part().Detector_Data_Set.Instrument_Name, row.name);
        EXPECT_EQ(Detector_Part().Detector_Data_Set.Geometry_Known, row.known);
        EXPECT_EQ(Detector_Part().Detector_View_State.Detector_Columns, row.columns);
        EXPECT_EQ(Detector_Part().Detector_View_State.Detector_Rows, row.rows);
        const auto& map = Detector_Part().Intensity_Map_2D;
        // Sizes are asserted, not just expected, because the loops below index the axes by them.
        // For P13 that is 640 * 256 = 163840 values.
        ASSERT_EQ(map.Point_Count, row.columns * row.rows);
        ASSERT_EQ(map.Values.size(), static_cast<std::size_t>(row.columns * row.rows));
        ASSERT_EQ(map.Columns(), row.columns);
        ASSERT_EQ(map.Rows(), row.rows);
        // Without a detector the range still begins at 1 and ends at 0, so an empty map has its
        // last pixel below its first.
        EXPECT_FLOAT_EQ(map.First_1, 1.0f);
        EXPECT_FLOAT_EQ(map.Last_1, static_cast<float>(row.columns));
        EXPECT_FLOAT_EQ(map.First_2, 1.0f);
        EXPECT_FLOAT_EQ(map.Last_2, static_cast<float>(row.rows));
        // Pixels are numbered from 1 and stored from index 0: Axis_1[0] is 1 and, for P03,
        // Axis_1[3199] is 3200.
        for (int i = 1; i <= map.Columns(); ++i) ASSERT_FLOAT_EQ(map.Axis_1[static_cast<std::size_t>(i - 1)], i);
        for (int j = 1; j <= map.Rows(); ++j) ASSERT_FLOAT_EQ(map.Axis_2[static_cast<std::size_t>(j - 1)], j);
        for (const float v : map.Values) ASSERT_EQ(v, 0.0f);

        for (const int c : Search_And_Directory) EXPECT_EQ(Enabled(c), row.known) << c;
        if (!row.known) {
            // Nothing listed, nothing shown, the data folder as it was.
            EXPECT_TRUE(Seen_Detector_Calls().empty());
            EXPECT_TRUE(Box_Texts().empty());
            EXPECT_EQ(Gui::Get_Text(Detector_Dialog, C::Data_Directory).value, "former");
            continue;
        }
        // The whole list of calls is compared, so an extra call, such as a redraw, fails the test
        // as surely as a missing listing.
        EXPECT_EQ(Seen_Detector_Calls(), std::vector<std::string>{"List_Numor_Directory"});
        // Holds for P03, P07 and P08 too, whose folder does not exist: the failure is told in the
        // box and the library's error flag is not left set.
        EXPECT_FALSE(Data::Instrument_Data_Error);
        const std::string folder = Gui::Get_Text(Detector_Dialog, C::Data_Directory).value;
        EXPECT_EQ(folder, Data::Instrm_Directory);
        if (row.name == "P13") {
            EXPECT_TRUE(Box_Texts().empty());
            // Compared as text, separators included: the root set in SetUp ends in a slash, and
            // the parts added to it are joined with backslashes.
            EXPECT_EQ(folder, dir.string() + "/data\\P13\\");
        } else {
            // No folder for this instrument in the data tree: the library's message, the hint, and
            // a blank data directory.
            EXPECT_EQ(folder, "");
            // Message and hint share one box, so the list has a single entry; the boxes of earlier
            // rows were cleared at the top of the loop.
            EXPECT_EQ(Box_Texts(), std::vector<std::string>{"The INSTRM directory: '" + dir.string() + "/data\\" +
                                                            row.name + "\\' doesn't exist An instrument file should "
                                                                       "be given!"});
        }
    }
}

// The box's "P07new" is the P07 instrument with its newer detector, which has its own geometry.
TEST_F(PlotterInstrumentView, TheNewerP07DetectorKeepsItsOwnGeometry) {
    Hold({Read_Synthetic("P07", 2, 2, 24)});
    Detector_Part().Detector_View_State.Current_Numor = 1;
    Detector_Part().Detector_View_State.Current_Frame = 1;
    struct Row {
        int item;
        float gap;
        int pixels;
    };
    // Both items give the name P07, so the name alone cannot select the geometry. The newer
    // detector goes first: its spacing of 1 and 128 pixels must give way to 2 and 32 when the
    // older one is chosen.
    for (const Row& row : {Row{4, 1.0f, 128}, Row{3, 2.0f, 32}}) {
        SCOPED_TRACE(row.item);
        Choose(C::Instrument_Box, row.item);
        EXPECT_EQ(Detector_Part().Detector_Data_Set.Instrument_Name, "P07");
        // Cleared after the choice, so the values checked below can come from nothing but the call
        // that shows the numor.
        LTMD_Diffractometer_Angles::Area_Detector_Values = {};
        Show_Numor_Information();
        const auto& a = LTMD_Diffractometer_Angles::Area_Detector_Values;
        EXPECT_FLOAT_EQ(a.Distance, 488.0f);
        EXPECT_FLOAT_EQ(a.Horizontal_Spacing, row.gap);
        EXPECT_FLOAT_EQ(a.Vertical_Spacing, row.gap);
        EXPECT_EQ(a.Horizontal_Count, row.pixels);
        EXPECT_EQ(a.Vertical_Count, row.pixels);
    }
}

TEST_F(PlotterInstrumentView, LoadedInstrumentSettingsOverrideTheBox) {
    // The switch enables the instrument file's controls, and disables them again.
    for (const bool on : {true, false, true}) {
        Gui::Put_Check(Detector_Dialog, C::Load_Settings, on);
        Change(C::Load_Settings);
        EXPECT_EQ(Detector_Part().Detector_Data_Set.Load_Instrument_Settings, on);
        EXPECT_EQ(Enabled(C::Instrument_File), on);
        EXPECT_EQ(Enabled(C::Instrument_File_Button), on);
    }
    // Switching alone changes nothing else.
    EXPECT_EQ(Detector_Part().Detector_Data_Set.Instrument_Name, "");
    EXPECT_EQ(Detector_Part().Intensity_Map_2D.Point_Count, 0);

    // A reference to the library's global definition: the edits further down are seen at the next
    // choice in the box, with no other step.
    auto& instrument = Data::Current_Instrm;
    instrument.name = "P13";
    instrument.horiz_pixels = 96;
    instrument.vert_pixels = 48;
    Data::Current_Instrm_Set = true;
    // Any item, with a known geometry or not, takes the definition's name and detector.
    for (const int item : {1, 3, 7}) {
        SCOPED_TRACE(item);
        Forget_Detector_Calls();
        Choose(C::Instrument_Box, item);
        EXPECT_EQ(Detector_Part().Detector_Data_Set.Instrument_Name, "P13");
        EXPECT_TRUE(Detector_Part().Detector_Data_Set.Geometry_Known);
        EXPECT_EQ(Detector_Part().Detector_View_State.Detector_Columns, 96);
        EXPECT_EQ(Detector_Part().Detector_View_State.Detector_Rows, 48);
        EXPECT_EQ(Detector_Part().Intensity_Map_2D.Point_Count, 96 * 48);
        EXPECT_EQ(Detector_Part().Intensity_Map_2D.Columns(), 96);
        EXPECT_EQ(Detector_Part().Intensity_Map_2D.Rows(), 48);
        EXPECT_EQ(Seen_Detector_Calls(), std::vector<std::string>{"List_Numor_Directory"});
        // The folder follows the definition's name as well: item 3 would otherwise look for P07,
        // which the scratch tree lacks.
        EXPECT_EQ(Gui::Get_Text(Detector_Dialog, C::Data_Directory).value, dir.string() + "/data\\P13\\");
    }

    // A definition's name that would lead out of the data tree names no folder.
    instrument.name = "../P13";
    // A value left from before, so that the blank expected below shows the choice emptied it.
    Data::Instrm_Directory = "former";
    Forget_Detector_Calls();
    Choose(C::Instrument_Box, 2);
    EXPECT_EQ(Data::Instrm_Directory, "");
    EXPECT_EQ(Gui::Get_Text(Detector_Dialog, C::Data_Directory).value, "");
    ASSERT_FALSE(Box_Texts().empty());
    EXPECT_EQ(Box_Texts().back(), "The instrument name '../P13' cannot name a data folder. An instrument file should "
                                  "be given!");
    EXPECT_FALSE(Data::Instrument_Data_Error);
    // The listing is still asked for, now with a blank folder.
    EXPECT_EQ(Seen_Detector_Calls(), std::vector<std::string>{"List_Numor_Directory"});

    // A detector larger than a map can hold gives an empty map and a logged fault, not a crash.
    instrument.name = "P13";
    // The product is 10,000,000,000 pixels, more than a 32-bit int can count and about 40 GB as
    // floats.
    instrument.horiz_pixels = 100000;
    instrument.vert_pixels = 100000;
    // Cleared so that the single entry counted below belongs to this choice.
    Shared_State().Fault_Log.clear();
    Choose(C::Instrument_Box, 6);
    EXPECT_EQ(Detector_Part().Intensity_Map_2D.Point_Count, 0);
    EXPECT_TRUE(Detector_Part().Intensity_Map_2D.Values.empty());
    EXPECT_EQ(Shared_State().Fault_Log.size(), 1u);
}

// No numor is held and the grid is empty, so there are no cuts to count: frame 3 stays current and
// is shown as it is, where a filled grid would set it back to 1.
TEST_F(PlotterInstrumentView, ReciprocalSpaceBeforeAnyReadChangesOnlyTheDialog) {
    Enable_All();
    Gui::Set_Enabled(Detector_Dialog, C::Data_Directory, false);
    Detector_Part().Detector_View_State.Current_Frame = 3;
    Choose(C::Space_Box, 2);
    EXPECT_TRUE(Detector_Part().Detector_View_State.Space);
    EXPECT_FALSE(Detector_Part().Detector_View_State.Projection);
    EXPECT_EQ(Seen_Detector_Calls(), std::vector<std::string>{"Redraw_Detector_Views"});
    for (const int c : {C::View_Buttons, C::Accept_View, C::Projection, C::Data_Directory, C::Data_Directory_Button})
        EXPECT_TRUE(Enabled(c)) << c;
    for (const int c : {C::First_Numor, C::Previous_Numor, C::Next_Numor, C::Last_Numor}) EXPECT_FALSE(Enabled(c)) << c;
    EXPECT_EQ(Integer(C::Display_Frame), 3);
}

TEST_F(PlotterInstrumentView, SpaceSwitchBuildsTheGridAndComesBackToTheNumorsFrames) {
    Hold_Numor_And_Grid(4);
    // Gives the 32 by 32 detector whose map is counted after the return to detector space. Its
    // listing call is forgotten below, or the comparison with a lone redraw would fail.
    Choose(C::Instrument_Box, 3);
    auto& view = Detector_Part().Detector_View_State;
    view.Current_Frame = 2;
    view.Number_Of_Frames = 4;
    Forget_Detector_Calls();
    Choose(C::Space_Box, 2);
    // The build is asked for; without a detector geometry it keeps the grid held here (and says
    // so in the fault report). L-View at start: the cuts are the grid's divisions along l.
    EXPECT_EQ(Seen_Detector_Calls(), std::vector<std::string>{"Redraw_Detector_Views"});
    EXPECT_EQ(Detector_Part().Reciprocal_Map_Grid.Divisions[2], 9);
    EXPECT_EQ(view.Current_Frame, 1);
    // The same field counts the numor's frames in detector space and the cuts along the view axis
    // in reciprocal space, so it goes from 4 to 9 here and back to 4 later.
    EXPECT_EQ(view.Number_Of_Frames, 9);
    EXPECT_EQ(Integer(C::Frame_Count), 9);
    EXPECT_EQ(Integer(C::Display_Frame), 1);

    // Cut 8 of 9, then back to detector space: the numor's 4 frames again, with a frame it has.
    view.Current_Frame = 8;
    // Switched on by hand so that the return to detector space has a projection to end.
    view.Projection = true;
    Enable_All();
    Forget_Detector_Calls();
    Choose(C::Space_Box, 1);
    EXPECT_FALSE(view.Space);
    EXPECT_FALSE(view.Projection);
    EXPECT_EQ(Seen_Detector_Calls(), std::vector<std::string>{"Redraw_Detector_Views"});
    EXPECT_EQ(view.Number_Of_Frames, 4);
    EXPECT_EQ(view.Current_Frame, 1);
    EXPECT_EQ(Integer(C::Frame_Count), 4);
    EXPECT_EQ(Gui::Get_Integer(Detector_Dialog, C::Display_Frame).state, Gui::Field_State::Ok);
    EXPECT_EQ(Detector_Part().Intensity_Map_2D.Point_Count, 32 * 32);
    // Previous_Frame is left out of the list, as the current frame is the first.
    for (const int c : {C::First_Numor, C::Previous_Numor, C::Next_Numor, C::Last_Numor, C::Strongest_Frame,
                        C::First_Frame, C::Next_Frame, C::Last_Frame, C::Projection})
        EXPECT_TRUE(Enabled(c)) << c;
    for (const int c : {C::View_Buttons, C::Accept_View}) EXPECT_FALSE(Enabled(c)) << c;

    // A frame the numor has is kept.
    view.Current_Frame = 3;
    // The box already stands on detector space; choosing it again runs the handler once more, and
    // frame 3 of 4 is within the numor.
    Choose(C::Space_Box, 1);
    EXPECT_EQ(view.Current_Frame, 3);
}

// The option buttons are set without a change message, so the axis is taken from them when
// Accept_View is pressed.
TEST_F(PlotterInstrumentView, AcceptViewTakesTheAxisAndItsCuts) {
    Hold_Numor_And_Grid(4);
    auto& view = Detector_Part().Detector_View_State;
    view.Space = true;
    struct Row {
        int option;
        View_Axis_Kind axis;
        int cuts;
    };
    // K, H, L in this order makes each row change the axis, as the view starts on L; starting with
    // L would let a press that does nothing pass that check.
    for (const Row& row : {Row{2, View_Axis_Kind::K, 7}, Row{1, View_Axis_Kind::H, 5}, Row{3, View_Axis_Kind::L, 9}}) {
        SCOPED_TRACE(row.option);
        for (const bool projection : {false, true}) {
            view.Projection = projection;
            view.Current_Frame = 4;
            Enable_All();
            Gui::Put_Option(Detector_Dialog, C::View_Buttons, row.option);
            Forget_Detector_Calls();
            Press(C::Accept_View);
            EXPECT_EQ(Seen_Detector_Calls(), std::vector<std::string>{"Redraw_Detector_Views"});
            EXPECT_EQ(view.View_Axis, row.axis);
            EXPECT_EQ(view.Number_Of_Frames, row.cuts);
            EXPECT_EQ(view.Current_Frame, 1);
            EXPECT_EQ(Integer(C::Display_Frame), 1);
            EXPECT_EQ(Integer(C::Frame_Count), row.cuts);
            // A projection has no cuts to step through, so these buttons stay off while it is on,
            // though the count of cuts is still updated.
            for (const int c : {C::First_Frame, C::Next_Frame, C::Last_Frame, C::Strongest_Frame})
                EXPECT_EQ(Enabled(c), !projection) << c;
            EXPECT_FALSE(Enabled(C::Previous_Frame));
        }
    }
}

TEST_F(PlotterInstrumentView, ProjectionTwiceReturnsToTheFirstCut) {
    Hold_Numor_And_Grid(6);
    auto& view = Detector_Part().Detector_View_State;
    struct Row {
        bool space;
        int cut_frames;
    };
    // Reciprocal space with the H-View button on: the cuts along h; detector space: the frames.
    for (const Row& row : {Row{true, 5}, Row{false, 6}}) {
        SCOPED_TRACE(row.space);
        view.Space = row.space;
        view.Projection = false;
        // Set to L while the H-View button is on. In reciprocal space the projection takes the
        // button's axis; in detector space the button is ignored and L remains.
        view.View_Axis = View_Axis_Kind::L;
        view.Current_Frame = 3;
        Gui::Put_Option(Detector_Dialog, C::View_Buttons, 1);
        Enable_All();
        Press(C::Projection);
        EXPECT_TRUE(view.Projection);
        EXPECT_EQ(view.View_Axis, row.space ? View_Axis_Kind::H : View_Axis_Kind::L);
        EXPECT_EQ(view.Number_Of_Frames, 1);
        EXPECT_EQ(view.Current_Frame, 1);
        EXPECT_EQ(Integer(C::Frame_Count), 1);
        for (const int c : {C::First_Frame, C::Previous_Frame, C::Next_Frame, C::Last_Frame})
            EXPECT_FALSE(Enabled(c)) << c;

        view.Current_Frame = 1;
        Forget_Detector_Calls();
        Press(C::Projection);
        EXPECT_EQ(Seen_Detector_Calls(), std::vector<std::string>{"Redraw_Detector_Views"});
        EXPECT_FALSE(view.Projection);
        EXPECT_EQ(view.Current_Frame, 1);
        // The count is worked out anew from the space: 5 cuts along h or the 6 frames of the
        // numor, not the 1 that the projection left.
        EXPECT_EQ(view.Number_Of_Frames, row.cut_frames);
        EXPECT_EQ(Integer(C::Display_Frame), 1);
        EXPECT_EQ(Integer(C::Frame_Count), row.cut_frames);
        for (const int c : {C::First_Frame, C::Next_Frame, C::Last_Frame, C::Strongest_Frame})
            EXPECT_TRUE(Enabled(c)) << c;
        EXPECT_FALSE(Enabled(C::Previous_Frame));
    }
}

TEST_F(PlotterInstrumentView, PreferencesOpenOnTheContourTab) {
    Shared_State().Plot_Mode = "none";
    Gui::Scripted_Answer leave;
    leave.exit_button = Pref_Exit_Button;
    // The script must be in place before the press, because the preferences dialog opens and is
    // answered within that call; its one answer leaves by the exit button.
    Gui::Install_Script({}, {leave});
    Forget_Detector_Calls();
    Press(C::Preferences);
    EXPECT_EQ(Shared_State().Plot_Mode, "graph_2dcontour");
    const auto& shown = Gui::Recorded().dialogs_shown;
    EXPECT_NE(std::find(shown.begin(), shown.end(), Preferences_Dialog_Number), shown.end());
    // No plot drawn yet: no redraw.
    EXPECT_TRUE(Seen_Detector_Calls().empty());
    // Being listed as shown but no longer loaded means the dialog was opened and closed again
    // during the press.
    EXPECT_FALSE(Gui::Dialog_Loaded(Preferences_Dialog_Number));
}

}  // namespace
