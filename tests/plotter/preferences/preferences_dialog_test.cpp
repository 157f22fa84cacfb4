// The preferences dialog driven as a person would: scripted sessions for Apply and Exit, and
// the tab handlers run on the loaded dialog, whose controls are then read back.
#include "preferences_test_support.hpp"

#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/preferences/preferences_part.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Preferences_Test;

class PreferencesDialog : public Preferences_Environment {
protected:
    static void Load_Prf(const std::string& kind) {
        Shared_State().nperfiles = 14;
        Shared_State().ProfilePRFactive = 14;
        Shared_State().Prf_Loaded = true;
        Shared_State().Profile_Files[13].File_Name = "pbso4.prf";
        Shared_State().Profile_Files[13].Kind = kind;
    }
};

// The first tab follows the plot mode; the grid views switch off the profile and PRF pages,
// and an open quick view wins over every mode.
TEST_F(PreferencesDialog, OpensOnTheTabOfThePlotMode) {
    struct Case {
        const char* mode;
        bool prf, quickview;
        int page;  // 0: as the table loads it (the first tab)
        bool styles_off;
    };
    const Case cases[] = {
        {"none", false, false, Page_Environment, false},     {"single", false, false, Page_Graph2D, false},
        {"multi", true, false, Page_Prf, false},             {"single", true, true, Page_QuickView, false},
        {"graph2dcontour", false, false, Page_Contour2D, true}, {"graph_2dcontour", true, false, Page_Contour2D, true},
        {"graph3d", false, true, Page_QuickView, true},      {"graph3dsurf", false, false, Page_Surface3D, true},
        {"calculation", false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Reset_Plotter_State();
        Shared_State().Plot_Mode = c.mode;
        if (c.prf) Load_Prf("PRF");
        Shared_State().QuickView_Open = c.quickview;
        Open_Only();
        EXPECT_EQ(Gui::Current_Tab(D), c.page == 0 ? 1 : Preferences_Tab_Of_Page(c.page));
        // Every control of a switched-off page is off, whatever its own state would be.
        for (const int control : {Profile_Row_Control_Numbers[0].style, Profile_Row_Control_Numbers[11].match,
                                  All_Line_Style, Prf_Ycalc_Row.style, Prf_Live_Reflections})
            EXPECT_EQ(Enabled(control), !c.styles_off) << control;
        EXPECT_TRUE(Enabled(G2_Title_Row.font));
        Gui::Unload_Dialog(D);
    }
    EXPECT_TRUE(Shared_State().Fault_Log.empty());
}

// Apply commits what the person changed; in a plot of profiles the plot is left as drawn, in
// the detector's contour view it is redrawn at once.
TEST_F(PreferencesDialog, ApplyCommitsColoursStylesAndFieldsAndRedrawsOnlyTheContourView) {
    for (const char* mode : {"single", "graph_2dcontour"}) {
        SCOPED_TRACE(mode);
        Reset_Plotter_State();
        Shared_State().Plot_Mode = mode;
        const Profile_Row_Controls& row1 = Profile_Row_Control_Numbers[0];
        // The page of profile styles is off in the contour view, so its typing is lost there.
        Session({Press(Pref_Apply_Button), Press(Pref_Exit_Button)},
                {Typed({{row1.style, "4"}, {row1.marker_size, "17"}, {G2_Title_Row.size, "42"},
                        {G2_Multi_Title, "My series"}, {C2_Levels, "12"}, {S3_Shading, "3"}},
                       G2_Background_Button),
                 Colour_Answer("#102030")});
        const Plot_Preferences_Record defaults{};
        const Plot_Preferences_Record& p = Shared_State().Plot_Preferences;
        EXPECT_EQ(p.Graph2D_Preferences.Background_Colour, Pack_Colour(16, 32, 48));
        EXPECT_EQ(p.Graph2D_Preferences.Title_Size, 42);
        EXPECT_EQ(p.Graph2D_Preferences.Multi_Title, "My series");
        EXPECT_EQ(p.Contour2D_Preferences.Levels, 12);
        EXPECT_EQ(p.Surface3D_Preferences.Shading_Type, 3);
        const bool contour = std::string(mode) == "graph_2dcontour";
        EXPECT_EQ(p.Profile_Style[0].Line_Style, contour ? defaults.Profile_Style[0].Line_Style : 2);  // "Dashed"
        EXPECT_EQ(p.Profile_Style[0].Marker_Size, contour ? 5 : 17);
        EXPECT_EQ(Called("Draw_Current_Plot"), contour);
        // The common x range of no loaded profile: the widest single-precision range, reversed.
        EXPECT_EQ(Shared_State().Data_Xmin == 3.4028235e38f && Shared_State().Plot_Xmax == -3.4028235e38f, contour);
        EXPECT_FALSE(Gui::Dialog_Loaded(D));
    }
}

// Exit, the frame's close and the script's end all leave the record as it was, whatever was
// typed or chosen; a cancelled colour chooser changes nothing either.
TEST_F(PreferencesDialog, ExitAndCloseCommitNothing) {
    const std::string before = Record_Text(Shared_State().Plot_Preferences);
    const Fields typing = {{G2_Title_Row.size, "42"}, {Profile_Row_Control_Numbers[3].style, "1"}};
    Session({Press(Pref_Exit_Button)}, {Typed(typing, G2_Foreground_Button), Colour_Answer("#ffffff")});
    EXPECT_EQ(Record_Text(Shared_State().Plot_Preferences), before);
    Session({Gui::Message{Gui::Message_Kind::Close_Request, 0, D, 0}}, {Typed(typing, G3_Background_Button),
                                                                         Colour_Answer("#ffffff")});
    EXPECT_EQ(Record_Text(Shared_State().Plot_Preferences), before);
    Session({Press(Pref_Apply_Button)}, {Typed({}, QV_Background_Button), Colour_Answer("")});
    EXPECT_EQ(Record_Text(Shared_State().Plot_Preferences), before);
}

// Every swatch shows its edit-copy colour; a confirmed choice repaints it, a cancelled one
// leaves it.
TEST_F(PreferencesDialog, SwatchesShowTheEditColours) {
    Shared_State().Plot_Preferences.Prf_Preferences.Ydif_Colour = Pack_Colour(1, 2, 3);
    Shared_State().Plot_Preferences.Contour2D_Preferences.Level_Colours[6] = Pack_Colour(9, 8, 7);
    Open_Only({Colour_Answer("#c0ffee"), Colour_Answer("")});
    const Plot_Preferences_Record& p = Shared_State().Plot_Preferences;
    EXPECT_EQ(Swatch_Colour(Prf_Ydif_Row.swatch), Pack_Colour(1, 2, 3));
    EXPECT_EQ(Swatch_Colour(C2_Level_Swatch(7)), Pack_Colour(9, 8, 7));
    EXPECT_EQ(Swatch_Colour(G2_Title_Row.swatch), p.Graph2D_Preferences.Title_Colour);
    EXPECT_EQ(Swatch_Colour(S3_Colour_Swatches[1]), p.Surface3D_Preferences.Lattice_Colour);
    EXPECT_EQ(Swatch_Colour(QV_Foreground_Swatch), p.QuickView_Preferences.Foreground_Colour);
    EXPECT_EQ(Swatch_Colour(Profile_Row_Control_Numbers[7].line_swatch), Pack_Colour(0, 0, 255));
    Button(S3_Colour_Buttons[2]);
    EXPECT_EQ(Swatch_Colour(S3_Colour_Swatches[2]), Pack_Colour(0xc0, 0xff, 0xee));
    Button(C2_Level_Button(7));
    EXPECT_EQ(Swatch_Colour(C2_Level_Swatch(7)), Pack_Colour(9, 8, 7));
    EXPECT_EQ(Preferences_Part().Preferences_Edit_Copy.Contour2D_Preferences.Level_Colours[6], Pack_Colour(9, 8, 7));
    // Not applied yet.
    EXPECT_EQ(p.Surface3D_Preferences.MinZ_Colour, Surface3D_Preferences_Record{}.MinZ_Colour);
}

// The profile rows: "-None-" greys the pitch; the "All" row sets every row and returns to its
// first entry; a row's "Match" is its own.
TEST_F(PreferencesDialog, ProfileRowsAndTheAllRow) {
    Shared_State().Plot_Preferences.Profile_Style[4].Line_Style = -1;
    Open_Only();
    const auto& rows = Profile_Row_Control_Numbers;
    EXPECT_EQ(Text(rows[4].style), "-None-");
    EXPECT_FALSE(Enabled(rows[4].pitch));
    EXPECT_TRUE(Enabled(rows[3].pitch));
    EXPECT_FALSE(Enabled(rows[0].marker_button));  // its marker follows its line

    Choose(All_Line_Style, 2);  // "-None-"
    for (const auto& c : rows) {
        EXPECT_EQ(Option(c.style), 1);
        EXPECT_FALSE(Enabled(c.pitch));
    }
    EXPECT_FALSE(Enabled(All_Line_Pitch));
    EXPECT_EQ(Option(All_Line_Style), 1);

    Choose(All_Line_Style, 7);  // "DotDotDash"
    Choose(All_Line_Pitch, 4);  // pitch 3
    Choose(All_Marker_Type, 9);  // "custom6"
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(Text(rows[k].style), "DotDotDash");
        EXPECT_TRUE(Enabled(rows[k].pitch));
        EXPECT_EQ(Option(rows[k].pitch), 3);
        EXPECT_EQ(Text(rows[k].marker_type), "custom6");
        EXPECT_EQ(Preferences_Part().Preferences_Edit_Copy.Profile_Style[k].Line_Style, 4);
    }
    EXPECT_EQ(Option(All_Line_Pitch), 1);
    EXPECT_EQ(Option(All_Marker_Type), 1);

    Tick(rows[2].match, false);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(Preferences_Part().Preferences_Edit_Copy.Profile_Style[k].Match_Colour, k != 2) << k;
    EXPECT_TRUE(Enabled(rows[2].marker_button));

    // Applied, they stay through an Exit and a new opening.
    Button(Pref_Apply_Button);
    Gui::Unload_Dialog(D);
    Open_Only();
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(Text(rows[k].style), "DotDotDash");
        EXPECT_EQ(Text(rows[k].marker_type), "custom6");
        EXPECT_EQ(Gui::Get_Check(D, rows[k].match).value, k != 2);
    }
}

// A row's line colour takes its marker along while they match; "Same color" spreads row 1's
// choice, and the foreground takes the excluded regions along while they match it.
TEST_F(PreferencesDialog, ColourButtonsFollowTheMatchRules) {
    Shared_State().Plot_Preferences.Profile_Style[1].Match_Colour = false;
    Open_Only({Colour_Answer("#010203"), Colour_Answer("#0a0b0c"), Colour_Answer("#202122"), Colour_Answer(""),
               Colour_Answer("#303132")});
    auto& rows = Preferences_Part().Preferences_Edit_Copy.Profile_Style;
    const Packed_Colour row2_marker = rows[1].Marker_Colour;
    Button(Profile_Row_Control_Numbers[0].line_button);
    EXPECT_EQ(rows[0].Marker_Colour, Pack_Colour(1, 2, 3));
    EXPECT_EQ(Swatch_Colour(Profile_Row_Control_Numbers[0].marker_swatch), Pack_Colour(1, 2, 3));

    Button(All_Line_Colour_Button);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(rows[k].Line_Colour, Pack_Colour(10, 11, 12)) << k;
        EXPECT_EQ(rows[k].Marker_Colour, k == 1 ? row2_marker : Pack_Colour(10, 11, 12)) << k;
    }
    Button(All_Marker_Colour_Button);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(rows[k].Marker_Colour, k == 1 ? Pack_Colour(32, 33, 34) : rows[k].Line_Colour);

    // The excluded regions match the foreground: even a cancelled chooser sets them to it.
    ASSERT_TRUE(Gui::Get_Check(D, Prf_Excluded_Match).value);
    EXPECT_FALSE(Enabled(Prf_Excluded_Button));
    Button(G2_Foreground_Button);  // cancelled
    EXPECT_EQ(Preferences_Part().Preferences_Edit_Copy.Prf_Preferences.Excluded_Colour, Shared_State().Plot_Preferences.Graph2D_Preferences.Foreground_Colour);
    EXPECT_EQ(Swatch_Colour(Prf_Excluded_Swatch), Shared_State().Plot_Preferences.Graph2D_Preferences.Foreground_Colour);
    Button(G2_Foreground_Button);
    EXPECT_EQ(Preferences_Part().Preferences_Edit_Copy.Prf_Preferences.Excluded_Colour, Pack_Colour(48, 49, 50));
    Tick(Prf_Excluded_Match, false);
    EXPECT_TRUE(Enabled(Prf_Excluded_Button));
}

// The contour tab: the level count brought into its range, the granularity's levels only in
// use, and "Palette A" over them.
TEST_F(PreferencesDialog, ContourLevelsGranularityAndPalette) {
    Shared_State().Plot_Preferences.Contour2D_Preferences.Levels = 0;
    Shared_State().Plot_Preferences.Contour2D_Preferences.Granularity = 12;
    Open_Only();
    EXPECT_EQ(Gui::Get_Integer(D, C2_Levels).value, 3);
    EXPECT_EQ(Shared_State().Plot_Preferences.Contour2D_Preferences.Levels, 3);
    EXPECT_EQ(Option(C2_Granularity), 3);
    const auto levels_before = Preferences_Part().Preferences_Edit_Copy.Contour2D_Preferences.Level_Colours;
    const Packed_Colour grey = Pack_Colour(192, 192, 192);
    for (int level = 1; level <= 20; ++level) {
        EXPECT_EQ(Enabled(C2_Level_Button(level)), level <= 12) << level;
        EXPECT_EQ(Swatch_Colour(C2_Level_Swatch(level)), level <= 12 ? levels_before[level - 1] : grey) << level;
    }
    Button(C2_Palette_Button);
    const auto& levels = Preferences_Part().Preferences_Edit_Copy.Contour2D_Preferences.Level_Colours;
    EXPECT_EQ(levels[0], Pack_Colour(255, 255, 255));
    EXPECT_EQ(levels[9], Pack_Colour(64, 0, 192));
    EXPECT_EQ(levels[11], Pack_Colour(255, 0, 0));
    for (int level = 13; level <= 20; ++level) EXPECT_EQ(levels[level - 1], levels_before[level - 1]);
    EXPECT_EQ(Swatch_Colour(C2_Level_Swatch(10)), Pack_Colour(64, 0, 192));

    Choose(C2_Granularity, 5);
    EXPECT_EQ(Preferences_Part().Preferences_Edit_Copy.Contour2D_Preferences.Granularity, 20);
    EXPECT_TRUE(Enabled(C2_Level_Button(20)));
    EXPECT_EQ(Swatch_Colour(C2_Level_Swatch(20)), levels_before[19]);
    Choose(C2_Granularity, 1);
    Button(C2_Palette_Button);
    EXPECT_EQ(levels[0], Pack_Colour(255, 255, 0));
    EXPECT_EQ(levels[4], Pack_Colour(150, 255, 0));  // left from the 12-level palette
    EXPECT_FALSE(Enabled(C2_Level_Button(5)));

    // Palettes of the other granularities, and none for a number that is no granularity.
    Fill_Level_Palette(8);
    EXPECT_EQ(levels[6], Pack_Colour(128, 0, 128));
    Fill_Level_Palette(20);
    EXPECT_EQ(levels[16], Pack_Colour(170, 0, 153));
    const auto kept = levels;
    Fill_Level_Palette(10);
    EXPECT_EQ(levels, kept);
}

// The PRF tab names the active refinement profile, greys the curves a single-curve profile
// lacks, and reports flags that name no loaded profile without stopping.
TEST_F(PreferencesDialog, PrfTabLabelsKindsAndFaults) {
    Load_Prf("MONO");
    Open_Only();
    EXPECT_EQ(Text(Prf_File_Label), "pbso4.prf");
    EXPECT_EQ(Text(Prf_Number_Label), "         2");  // profile 14 is drawn with style row 2
    for (const int control : {Prf_Ycalc_Row.style, Prf_Ycalc_Row.pitch, Prf_Ydif_Row.style, Prf_Ydif_Row.pitch})
        EXPECT_FALSE(Enabled(control));
    EXPECT_TRUE(Enabled(Prf_Ycalc_Row.marker));
    Gui::Unload_Dialog(D);

    struct Case {
        int active;
        const char* fault;
    };
    for (const Case c : {Case{0, "Fault: /preferences_tabs/PutFieldSubD_Pref_PRF/20 ProfilePRFactive=0"},
                         Case{15, "Fault: /preferences_tabs/PutFieldSubD_Pref_PRF/20 ProfilePRFactive>nperfiles"}}) {
        Shared_State().Fault_Log.clear();
        Shared_State().ProfilePRFactive = c.active;
        Open_Only();
        ASSERT_EQ(Shared_State().Fault_Log.size(), 1u);
        EXPECT_EQ(Shared_State().Fault_Log[0], c.fault);
        EXPECT_EQ(Text(Prf_File_Label), "--- No file PRF loaded --");
        EXPECT_EQ(Text(Prf_Number_Label), "---");
        Gui::Unload_Dialog(D);
    }
    Shared_State().Fault_Log.clear();
    Shared_State().Prf_Loaded = false;
    Open_Only();
    EXPECT_EQ(Text(Prf_File_Label), "--- No file PRF loaded --");
    EXPECT_TRUE(Shared_State().Fault_Log.empty());
}

// Applying the PRF tab's styles and boxes; the quick view is redrawn over its whole file. A
// redraw request of the window repaints the main plot from its picture.
TEST_F(PreferencesDialog, ApplyCommitsThePrfTabAndRedrawsTheQuickView) {
    Shared_State().QuickView_Open = true;
    Shared_State().QuickView_Full_View = {10.0f, 120.0f, -5.0f, 900.0f};
    // A file shown in the quick view: its plot keeps the limits it was drawn with.
    Shared_State().QuickView_File_Count = 1;
    Shared_State().QuickView_Current = 1;
    Shared_State().QuickView_Profile.Point_Count = 3;
    Shared_State().QuickView_Profile.X = {10.0f, 60.0f, 120.0f};
    Shared_State().QuickView_Profile.Y = {0.0f, 900.0f, 10.0f};
    Session({Gui::Message{Gui::Message_Kind::Expose, 0, 0, 0}, Press(Pref_Exit_Button)},
            {Typed({{Prf_Ydif_Row.style, "3"}, {Prf_Reflection_Pitch, "5"}, {Prf_Live_Reflections, "1"},
                    {Prf_Hide_Negative, "0"}, {Prf_Ycalc_Row.marker, "8"}, {Prf_Ycalc_Row.marker_size, "30"}},
                   Pref_Apply_Button)});
    const Prf_Preferences_Record& p = Shared_State().Plot_Preferences.Prf_Preferences;
    EXPECT_EQ(p.Ydif_Line_Style, 2);
    EXPECT_EQ(p.Reflection_Pitch, 5);
    EXPECT_TRUE(p.Live_Reflections);
    EXPECT_FALSE(p.Hide_Negative_Values);
    EXPECT_EQ(p.Ycalc_Marker_Type, 8);
    EXPECT_EQ(p.Ycalc_Marker_Size, 30);
    EXPECT_FLOAT_EQ(Shared_State().QuickView_Drawn_View.X_Min, 10.0f);
    EXPECT_FLOAT_EQ(Shared_State().QuickView_Drawn_View.X_Max, 120.0f);
    EXPECT_FLOAT_EQ(Shared_State().QuickView_Drawn_View.Y_Min, -5.0f);
    EXPECT_FLOAT_EQ(Shared_State().QuickView_Drawn_View.Y_Max, 900.0f);
    EXPECT_TRUE(Called("Refresh_Plot_Window"));
    EXPECT_FALSE(Called("Draw_Current_Plot"));
}

}  // namespace
