// The control dialog's handlers of the detector mode: the dispatch of its buttons and changed
// fields, the search among the numors read, and the numor fields shown for synthetic numors of
// the library's reader tests, checked against the records and against texts written here.
#include "detector_test_support.hpp"

#include "plotter/detector/detector_data.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/detector/detector_part.hpp"

#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/instrument/instrument_current.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace Detector_Test;
using Gui::Message_Kind;
using LTMD_Instrument_Data::Sxtal_Numor_Record;
namespace C = Detector_Control;

class PlotterDetectorData : public Detector_Fixture {
protected:
    void SetUp() override {
        Detector_Fixture::SetUp();
        LTMD_Diffractometer_Angles::Area_Detector_Values = {};
        LTMD_Instrument_Data::Current_Orientation = {};
        LTMD_Instrument_Data::Current_Instrm = {};
        LTMD_Instrument_Data::Current_Instrm_Set = false;
    }
    void TearDown() override {
        LTMD_Instrument_Data::Current_Instrm = {};
        LTMD_Instrument_Data::Current_Instrm_Set = false;
        Detector_Fixture::TearDown();
    }
    static void Press(int control) {
        Shared_State().Message_Record = Message(Message_Kind::Button, 0, Detector_Dialog, control);
        Handle_Detector_Button();
    }
    static void Change(int control, int dialog = Detector_Dialog) {
        Shared_State().Message_Record = Message(Message_Kind::Field_Changed, 0, dialog, control);
        Handle_Detector_Field_Change();
    }
    static std::string Text(int control) { return Gui::Get_Text(Detector_Dialog, control).value; }
};

// The "Angles:" text written here: four values right-aligned in 12 with 4 decimals.
std::string Angles_Oracle(float gamma, float omega, float chi, float phi) {
    char text[64];
    std::snprintf(text, sizeof text, "%12.4f%12.4f%12.4f%12.4f", gamma, omega, chi, phi);
    std::string s = text;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST_F(PlotterDetectorData, EachButtonGoesToItsOperationAndRedrawsWhereItShould) {
    struct Row {
        int control;
        std::vector<std::string> calls;
    };
    // A redraw of the views (of the omega scan as the main plot) marks the plot drawn.
    const std::string redraw = "redraw";
    Detector_Part().Detector_View_State.Main_Plot_Kind = 1;
    const std::vector<Row> rows{
        // Cancelled file dialogs, a numor not found and a refused read: no redraw.
        {C::Instrument_File_Button, {}},
        {C::Search_Button, {}},
        {C::Data_Directory_Button, {}},
        {C::Read_Button, {}},
        {C::First_Numor, {redraw}},
        {C::Previous_Numor, {redraw}},
        {C::Next_Numor, {redraw}},
        {C::Last_Numor, {redraw}},
        {C::First_Frame, {redraw}},
        {C::Previous_Frame, {redraw}},
        {C::Next_Frame, {redraw}},
        {C::Last_Frame, {redraw}},
        {C::Strongest_Frame, {redraw}},
        // The view buttons, the UB dialog and the preferences are built: only the redraw is a
        // stand-in's call.
        {C::Accept_View, {redraw}},
        {C::Projection, {redraw}},
        {C::Read_UB, {}},
        {C::Preferences, {}},
        {C::Display_Numor, {}},
        {1, {}},
    };
    // The scripted person cancels the file dialogs and the UB dialog and leaves the preferences.
    Gui::Scripted_Answer leave;
    leave.exit_button = 2;
    Gui::Install_Script({}, {leave, leave, leave, leave, leave, leave, leave, leave});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        Detector_Part().Detector_View_State.Plot_Drawn = false;
        Press(row.control);
        std::vector<std::string> calls;
        if (Detector_Part().Detector_View_State.Plot_Drawn) calls.push_back(redraw);
        EXPECT_EQ(calls, row.calls);
    }
    EXPECT_FALSE(Detector_Part().Detector_Data_Set.User_UB_Given);
    // The preferences redraw once a plot has been drawn.
    Detector_Part().Detector_View_State.Plot_Drawn = true;
    Press(C::Preferences);
}

TEST_F(PlotterDetectorData, EachChangedFieldGoesToItsOperation) {
    Load_Control_Dialog();
    Detector_Part().Detector_View_State.Main_Plot_Kind = 1;
    struct Row {
        int control, dialog;
        std::vector<std::string> calls;
    };
    const std::vector<Row> rows{
        // The instrument, settings and space choices and the read range are built; the instrument
        // box's first item and the settings box lead to no stand-in, the space box's first item to
        // the redraw (seen through the omega scan's plot).
        {C::Load_Settings, Detector_Dialog, {}},
        {C::Instrument_Box, Detector_Dialog, {}},
        {C::Read_From, Detector_Dialog, {}},
        {C::Read_To, Detector_Dialog, {}},
        {C::Space_Box, Detector_Dialog, {"redraw"}},
        {C::Display_Numor, Detector_Dialog, {}},
        // The same control number in another dialog is not the mode's.
        {C::Instrument_Box, 181, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        Detector_Part().Detector_View_State.Plot_Drawn = false;
        Change(row.control, row.dialog);
        std::vector<std::string> calls;
        if (Detector_Part().Detector_View_State.Plot_Drawn) calls.push_back("redraw");
        EXPECT_EQ(calls, row.calls);
    }
    // A changed read range asks for a new read.
    for (const int control : {C::Read_From, C::Read_To}) {
        Gui::Set_Enabled(Detector_Dialog, C::Read_Button, false);
        Change(control);
        EXPECT_TRUE(Gui::Is_Enabled(Detector_Dialog, C::Read_Button)) << control;
    }
}

TEST_F(PlotterDetectorData, ANumorIsFoundAmongTheNumorsReadOrNot) {
    Load_Control_Dialog();
    Sxtal_Numor_Record a = Read_Synthetic("P07", 4, 2, 24), b = Read_Synthetic("P08", 6, 2, 24);
    a.Numor = 101;
    b.Numor = 103;
    Hold({b, a});
    auto& view = Detector_Part().Detector_View_State;
    view.Current_Frame = 3;
    view.Number_Of_Frames = 9;
    int index = -1;
    Find_Loaded_Numor(102, index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(view.Current_Frame, 3);
    EXPECT_EQ(view.Number_Of_Frames, 9);

    Find_Loaded_Numor(101, index);
    EXPECT_EQ(index, 2);  // the order of the read, not of the numbers
    EXPECT_EQ(view.Current_Frame, 1);
    EXPECT_EQ(view.Number_Of_Frames, 4);
    // The frame field now takes frames 1 to 4 only.
    EXPECT_TRUE(Gui::Put_Integer(Detector_Dialog, C::Display_Frame, 5));
    EXPECT_EQ(Gui::Get_Integer(Detector_Dialog, C::Display_Frame).state, Gui::Field_State::Out_Of_Range);

    Find_Loaded_Numor(103, index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(view.Number_Of_Frames, 6);

    // Records beyond the count of numors read are not looked at.
    Detector_Part().Detector_Data_Set.Numor_Count = 1;
    Find_Loaded_Numor(101, index);
    EXPECT_EQ(index, 0);
    Detector_Part().Detector_Data_Set.Numor_Count = 0;
    Find_Loaded_Numor(103, index);
    EXPECT_EQ(index, 0);
}

TEST_F(PlotterDetectorData, AnOmegaScanShowsItsInformationAndTheAnglesOfEachFrame) {
    Load_Control_Dialog();
    Set_Numor_Fields_State(true);
    const Sxtal_Numor_Record numor = Read_Synthetic("P07", 4, 2, 24, "omega");
    Hold({numor});
    int index = 0;
    Find_Loaded_Numor(numor.Numor, index);
    ASSERT_EQ(index, 1);
    Detector_Part().Detector_View_State.Current_Numor = index;
    Show_Numor_Information();

    EXPECT_EQ(Text(C::Header), numor.Header);
    EXPECT_EQ(Text(C::Title), "Ho2Ti2O7 at 1.5 K");
    // The header's hkl minimum F1(1..3) = 0.25, 0.5, 0.75, taken to the nearest integers.
    EXPECT_EQ(Text(C::Reflection), " ===> hkl: (   0   1   1)");
    EXPECT_EQ(Gui::Get_Integer(Detector_Dialog, C::Frame_Count).value, 4);
    EXPECT_DOUBLE_EQ(Gui::Get_Real(Detector_Dialog, C::Wavelength).value, 4.5);
    EXPECT_EQ(Text(C::Scan_Type), "omega");

    // The header angles F1(4..8): phi 1.0, chi 1.25, omega 1.5, gamma 1.75; each frame's omega is
    // its first moved angle, 1000 + 10 k millidegrees in the file.
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE(frame);
        Detector_Part().Detector_View_State.Current_Frame = frame;
        Show_Current_Frame();
        const float omega = 0.001f * static_cast<float>(1000 + 10 * frame);
        EXPECT_EQ(Text(C::Angles), Angles_Oracle(1.75f, omega, 1.25f, 1.0f));
        EXPECT_EQ(Gui::Get_Integer(Detector_Dialog, C::Display_Frame).value, frame);
        EXPECT_EQ(Gui::Is_Enabled(Detector_Dialog, C::First_Frame), frame != 1);
        EXPECT_EQ(Gui::Is_Enabled(Detector_Dialog, C::Previous_Frame), frame != 1);
        EXPECT_EQ(Gui::Is_Enabled(Detector_Dialog, C::Next_Frame), frame != 4);
        EXPECT_EQ(Gui::Is_Enabled(Detector_Dialog, C::Last_Frame), frame != 4);
    }
    EXPECT_FALSE(Detector_Part().Detector_Data_Set.Geometry_Known);
    EXPECT_FALSE(LTMD_Instrument_Data::Current_Orientation.orient_set);
}

TEST_F(PlotterDetectorData, PhiAndQScansTakeTheirFramesAnglesAndQScansShowTheirRange) {
    Load_Control_Dialog();
    Sxtal_Numor_Record q = Read_Synthetic("P07", 2, 4, 8, "q-scan");
    ASSERT_EQ(q.Scan_Type, "q-scan");
    q.Hkl_Min = {1.23f, -0.46f, 2.0f};
    q.Hkl_Max = {1.27f, 12.34f, -3.0f};
    Sxtal_Numor_Record phi = Read_Synthetic("P08", 3, 2, 8, "phi");
    phi.Hkl_Min = {0.5f, -0.5f, 1.49f};
    Sxtal_Numor_Record other = Read_Synthetic("P08", 2, 2, 8, "2theta");
    Hold({q, phi, other});
    auto& view = Detector_Part().Detector_View_State;

    view.Current_Numor = 1;
    view.Current_Frame = 2;
    Show_Numor_Information();
    EXPECT_EQ(Text(C::Reflection), " => Q-scan: (  1.2 -0.5  2.0) --> (  1.3 12.3 -3.0)");
    // gamma, omega, chi, phi of frame 2: 1000 a + 20 millidegrees for moved angle a.
    EXPECT_EQ(Text(C::Angles), Angles_Oracle(1.02f, 2.02f, 3.02f, 4.02f));

    view.Current_Numor = 2;
    view.Current_Frame = 3;
    Show_Numor_Information();
    EXPECT_EQ(Text(C::Reflection), " ===> hkl: (   1  -1   1)");
    EXPECT_EQ(Text(C::Angles), Angles_Oracle(1.75f, 1.5f, 1.25f, 1.03f));

    // Any other scan keeps the header's angles.
    view.Current_Numor = 3;
    view.Current_Frame = 2;
    Show_Numor_Information();
    EXPECT_EQ(Text(C::Angles), Angles_Oracle(1.75f, 1.5f, 1.25f, 1.0f));

    // A frame the record does not hold keeps them too, rather than read past the frames.
    view.Current_Numor = 2;
    view.Current_Frame = 9;
    Show_Numor_Information();
    EXPECT_EQ(Text(C::Angles), Angles_Oracle(1.75f, 1.5f, 1.25f, 1.0f));
}

TEST_F(PlotterDetectorData, ReciprocalSpaceOmegaScanAndProjectionLeaveFieldsAlone) {
    Load_Control_Dialog();
    Hold({Read_Synthetic("P07", 4, 2, 24)});
    auto& view = Detector_Part().Detector_View_State;
    view.Current_Numor = 1;
    view.Current_Frame = 2;
    view.Number_Of_Frames = 17;
    view.Space = true;
    Gui::Put_Text(Detector_Dialog, C::Angles, "kept");
    Gui::Put_Text(Detector_Dialog, C::Scan_Type, "kept");
    Show_Numor_Information();
    EXPECT_EQ(Gui::Get_Integer(Detector_Dialog, C::Frame_Count).value, 17);
    EXPECT_EQ(Text(C::Angles), "kept");
    EXPECT_EQ(Text(C::Scan_Type), "kept");
    // The cut is shown, its angles not.
    Show_Current_Frame();
    EXPECT_EQ(Gui::Get_Integer(Detector_Dialog, C::Display_Frame).value, 2);
    EXPECT_EQ(Text(C::Angles), "kept");

    for (const bool scan : {true, false}) {
        SCOPED_TRACE(scan);
        view.Main_Plot_Kind = scan ? 1 : 0;
        view.Projection = !scan;
        view.Current_Frame = 5;
        Gui::Set_Enabled(Detector_Dialog, C::First_Frame, true);
        Show_Current_Frame();
        EXPECT_EQ(Gui::Get_Integer(Detector_Dialog, C::Display_Frame).value, 2);
        EXPECT_TRUE(Gui::Is_Enabled(Detector_Dialog, C::First_Frame));
    }
}

TEST_F(PlotterDetectorData, AOneFrameNumorKeepsItsForwardButtons) {
    Load_Control_Dialog();
    Hold({Read_Synthetic("P07", 1, 2, 24)});
    int index = 0;
    Find_Loaded_Numor(12345, index);
    Detector_Part().Detector_View_State.Current_Numor = index;
    Show_Current_Frame();
    EXPECT_FALSE(Gui::Is_Enabled(Detector_Dialog, C::First_Frame));
    EXPECT_FALSE(Gui::Is_Enabled(Detector_Dialog, C::Previous_Frame));
    EXPECT_TRUE(Gui::Is_Enabled(Detector_Dialog, C::Next_Frame));
    EXPECT_TRUE(Gui::Is_Enabled(Detector_Dialog, C::Last_Frame));
}

TEST_F(PlotterDetectorData, ANumorOutsideThoseReadShowsNothingAndIsLogged) {
    Load_Control_Dialog();
    Hold({Read_Synthetic("P07", 2, 2, 24)});
    Gui::Put_Text(Detector_Dialog, C::Title, "kept");
    for (const int index : {0, 2, -3}) {
        Detector_Part().Detector_View_State.Current_Numor = index;
        Detector_Part().Detector_View_State.Current_Frame = 1;
        Show_Numor_Information();
        Show_Current_Frame();
    }
    EXPECT_EQ(Text(C::Title), "kept");
    EXPECT_EQ(Shared_State().Fault_Log.size(), 6u);
}

// With the geometry known every numor shown gives the library its UB matrix, or the user's once
// given, and the detector geometry of the instrument.
TEST_F(PlotterDetectorData, TheGeometryOfTheInstrumentGoesToTheLibrary) {
    Load_Control_Dialog();
    Sxtal_Numor_Record numor = Read_Synthetic("P07", 2, 2, 24);
    numor.UB = {{{0.1f, 0.0f, 0.02f}, {0.0f, 0.2f, 0.0f}, {-0.01f, 0.0f, 0.3f}}};
    Hold({numor});
    auto& set = Detector_Part().Detector_Data_Set;
    set.Geometry_Known = true;
    Detector_Part().Detector_View_State.Current_Numor = 1;
    Detector_Part().Detector_View_State.Current_Frame = 1;

    struct Row {
        std::string name;
        int columns, rows;
        float distance, cathode, anode;
        int horizontal, vertical, type;
    };
    const std::vector<Row> table{
        {"P07", 32, 32, 488.0f, 2.0f, 2.0f, 32, 32, 2},       {"p08", 32, 32, 488.0f, 2.0f, 2.0f, 32, 32, 2},
        {"P07new", 128, 128, 488.0f, 1.0f, 1.0f, 128, 128, 2}, {"P07NEW", 0, 0, 488.0f, 1.0f, 1.0f, 128, 128, 2},
        {"p07new", 0, 0, 488.0f, 1.0f, 1.0f, 128, 128, 2},
        // The instrument box's "P07new" item: named "P07", with the larger detector.
        {"P07", 128, 128, 488.0f, 1.0f, 1.0f, 128, 128, 2},     {"P13", 640, 256, 760.0f, 2.5f, 1.56f, 640, 256, 3},
        {"p13", 0, 0, 760.0f, 2.5f, 1.56f, 640, 256, 3},        {"P25", 0, 0, 488.0f, 2.0f, 2.0f, 32, 32, 2},
        {"P07New", 0, 0, 488.0f, 2.0f, 2.0f, 32, 32, 2},       {"", 0, 0, 488.0f, 2.0f, 2.0f, 32, 32, 2},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        set.Instrument_Name = row.name;
        Detector_Part().Detector_View_State.Detector_Columns = row.columns;
        Detector_Part().Detector_View_State.Detector_Rows = row.rows;
        LTMD_Diffractometer_Angles::Area_Detector_Values = {};
        Show_Numor_Information();
        const auto& a = LTMD_Diffractometer_Angles::Area_Detector_Values;
        EXPECT_FLOAT_EQ(a.Distance, row.distance);
        EXPECT_FLOAT_EQ(a.Horizontal_Spacing, row.cathode);
        EXPECT_FLOAT_EQ(a.Vertical_Spacing, row.anode);
        EXPECT_EQ(a.Horizontal_Count, row.horizontal);
        EXPECT_EQ(a.Vertical_Count, row.vertical);
        EXPECT_EQ(a.Detector_Type, row.type);
    }

    const auto& orientation = LTMD_Instrument_Data::Current_Orientation;
    ASSERT_TRUE(orientation.orient_set);
    EXPECT_FLOAT_EQ(orientation.wave, numor.Wavelength);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(orientation.ub[i][j], numor.UB[i][j]) << i << j;

    // Once the user's matrix is given it replaces the numor's, for every numor shown.
    set.User_UB = {{{0.0f, 0.15f, 0.0f}, {0.15f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.25f}}};
    set.User_UB_Given = true;
    Show_Numor_Information();
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(orientation.ub[i][j], set.User_UB[i][j]) << i << j;

    // With the instrument's settings loaded the library takes the values from the definition.
    set.Load_Instrument_Settings = true;
    auto& instrument = LTMD_Instrument_Data::Current_Instrm;
    instrument.dist_samp_detr = 500.0f;
    instrument.cathode_gap = 0.75f;
    instrument.anode_gap = 0.5f;
    instrument.horiz_pixels = 96;
    instrument.vert_pixels = 64;
    instrument.ipsd = 3;
    LTMD_Instrument_Data::Current_Instrm_Set = true;
    Show_Numor_Information();
    const auto& a = LTMD_Diffractometer_Angles::Area_Detector_Values;
    EXPECT_FLOAT_EQ(a.Distance, 500.0f);
    EXPECT_FLOAT_EQ(a.Horizontal_Spacing, 0.75f);
    EXPECT_EQ(a.Horizontal_Count, 96);
    EXPECT_EQ(a.Vertical_Count, 64);
    EXPECT_EQ(a.Detector_Type, 3);
}

TEST_F(PlotterDetectorData, TheNumorDisplayIsSwitchedAsOne) {
    Load_Control_Dialog();
    const std::vector<int> display{C::First_Numor, C::Previous_Numor, C::Next_Numor,    C::Last_Numor,
                                   C::Display_Numor, C::First_Frame,  C::Previous_Frame, C::Next_Frame,
                                   C::Last_Frame,  C::Strongest_Frame, C::Display_Frame, C::Header,
                                   C::Title,       C::Reflection,     C::Angles,         C::Frame_Count,
                                   C::Wavelength,  C::Scan_Type};
    for (const bool on : {false, true}) {
        Set_Numor_Fields_State(on);
        for (const int control : display) EXPECT_EQ(Gui::Is_Enabled(Detector_Dialog, control), on) << control;
        EXPECT_TRUE(Gui::Is_Enabled(Detector_Dialog, C::Read_Button));
    }
}

}  // namespace
