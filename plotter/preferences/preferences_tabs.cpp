// The tabs of the preferences dialog: each filled from the edit copy and Plot_Preferences,
// read back at "Apply", and its colour swatches painted from the edit copy.
#include "plotter/preferences/preferences_controls.hpp"
#include "plotter/preferences/preferences_dialog.hpp"
#include "plotter/preferences/preferences_fields.hpp"

#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/plotter_status.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/preferences/preferences_part.hpp"

#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Plotter {

using namespace Preferences_Fields;

namespace {

// The "All" row's lists: a first entry that means "no change", then the rows' own lists.
constexpr std::array<std::string_view, 7> All_Line_Styles{"------", "-None-", "Solid", "Dotted",
                                                          "Dashed", "DotDash", "DotDotDash"};
constexpr std::array<std::string_view, 6> All_Pitches{"---", "1", "2", "3", "4", "5"};
constexpr std::array<std::string_view, 9> All_Marker_Types{"---",     "-none-",  "circle",  "custom1", "custom2",
                                                           "custom3", "custom4", "custom5", "custom6"};
// The PRF curves' style menus offer the first four line styles.
constexpr std::array<std::string_view, 4> Prf_Line_Styles{"Solid", "Dotted", "Dashed", "DotDash"};

// Equal red, green and blue give a neutral grey. Paint_Contour2D_Swatches shows it for levels
// above the granularity, in place of the colour still stored for them.
constexpr Packed_Colour Unused_Level_Colour = Pack_Colour(Unused_Level_Grey, Unused_Level_Grey, Unused_Level_Grey);

// The font, style and size of a text row.
void Put_Text_Row(const Text_Row_Controls& c, int font, int style, int size) {
    Put_Menu(c.font, Fonts, font);
    Put_Menu(c.style, Text_Styles, style);
    Put_Spin(c.size, size);
}

}  // namespace

// ---- profile data ---------------------------------------------------------------------------

void Put_Profile_Row_Style(int k) {
    // k is a 0-based row and indexes both the edit copy and the control table unchecked, so the
    // caller must keep it from 0 to Profile_Style_Rows - 1.
    const Profile_Style_Row& row = Preferences_Part().Preferences_Edit_Copy.Profile_Style[k];
    const Profile_Row_Controls& c = Profile_Row_Control_Numbers[k];
    // The stored style starts at -1 for no line while menu positions start at 1, hence the 2: -1
    // selects entry 1, "-None-", and 0 selects entry 2, "Solid".
    Put_Menu(c.style, Line_Styles_With_None, row.Line_Style + 2);
    Put_Menu(c.pitch, Pitches, row.Line_Pitch);
    // A row without a line has no use for a pitch, so its pitch menu is disabled; any other style
    // enables it again.
    Set_State(c.pitch, row.Line_Style != -1);
}

// Fills each row from two sources: line style, pitch and colour matching come from the edit copy,
// marker type and size from Plot_Preferences. GetFieldSubD_Pref_Profiles relies on the same split,
// so a value moved to the other source must be moved in both.
void PutFieldSubD_Pref_Profiles() {
    for (int k = 0; k < Profile_Style_Rows; ++k) {
        Profile_Style_Row& row = Preferences_Part().Preferences_Edit_Copy.Profile_Style[k];
        const Profile_Row_Controls& c = Profile_Row_Control_Numbers[k];
        Put_Profile_Row_Style(k);
        Put_Checked(c.match, row.Match_Colour);
        Set_State(c.marker_button, !row.Match_Colour);
        // The line colour is written into the edit copy itself, so both the marker swatch and a
        // later "Apply" see the matched colour without testing Match_Colour again.
        if (row.Match_Colour) row.Marker_Colour = row.Line_Colour;
        const Profile_Style_Row& saved = Shared_State().Plot_Preferences.Profile_Style[k];
        Put_Menu(c.marker_type, Marker_Types, saved.Marker_Type);
        Put_Spin(c.marker_size, saved.Marker_Size);
    }
    // Position 1 is the "no change" entry in all three lists, so filling the tab does not suggest
    // a common setting for the rows.
    Put_Menu(All_Line_Style, All_Line_Styles, 1);
    Put_Menu(All_Line_Pitch, All_Pitches, 1);
    Put_Menu(All_Marker_Type, All_Marker_Types, 1);
}

// Marker type and size are read from their controls; the other five values are copied from the
// edit copy, which must therefore already hold the user's choices. The "All" row's menus are not
// read here.
void GetFieldSubD_Pref_Profiles() {
    for (int k = 0; k < Profile_Style_Rows; ++k) {
        Profile_Style_Row& row = Shared_State().Plot_Preferences.Profile_Style[k];
        const Profile_Style_Row& edit = Preferences_Part().Preferences_Edit_Copy.Profile_Style[k];
        const Profile_Row_Controls& c = Profile_Row_Control_Numbers[k];
        row.Marker_Type = Get_Position(c.marker_type, row.Marker_Type);
        row.Marker_Size = Get_Spin(c.marker_size, row.Marker_Size);
        row.Line_Colour = edit.Line_Colour;
        // The edit copy holds the style code itself, not the menu position, so the offset of 2
        // used in Put_Profile_Row_Style is not undone here.
        row.Line_Style = edit.Line_Style;
        row.Line_Pitch = edit.Line_Pitch;
        row.Marker_Colour = edit.Marker_Colour;
        row.Match_Colour = edit.Match_Colour;
    }
}

// Paints the stored marker colour without looking at Match_Colour. A matched row shows its line
// colour because that was copied into Marker_Colour beforehand, as PutFieldSubD_Pref_Profiles
// does.
void Paint_Profile_Swatches() {
    for (int k = 0; k < Profile_Style_Rows; ++k) {
        const Profile_Style_Row& row = Preferences_Part().Preferences_Edit_Copy.Profile_Style[k];
        Paint_Swatch(Profile_Row_Control_Numbers[k].line_swatch, row.Line_Colour);
        Paint_Swatch(Profile_Row_Control_Numbers[k].marker_swatch, row.Marker_Colour);
    }
}

// ---- graph 2D -------------------------------------------------------------------------------

void PutFieldSubD_Pref_Graph2D() {
    const Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    // A title shorter than the width is shown whole, an empty one as empty. A longer one is cut
    // here, and "Apply" then stores the text of the field, so the cut part is not kept.
    Put_Text(G2_Single_Title, g.Single_Title.substr(0, Plot_Title_Width));
    Put_Text(G2_Multi_Title, g.Multi_Title.substr(0, Plot_Title_Width));
    Put_Menu(G2_Title_Row.place, Positions, g.Title_Position);
    Put_Text_Row(G2_Title_Row, g.Title_Font, g.Title_Style, g.Title_Size);
    Put_Menu(G2_XLabel_Row.place, Positions, g.XLabel_Position);
    Put_Text_Row(G2_XLabel_Row, g.XLabel_Font, g.XLabel_Style, g.XLabel_Size);
    // The place menu of this row chooses an orientation, not a position as in the title and x
    // label rows, so it needs its own list and field.
    Put_Menu(G2_YLabel_Row.place, Label_Orientations, g.YLabel_Orientation);
    Put_Text_Row(G2_YLabel_Row, g.YLabel_Font, g.YLabel_Style, g.YLabel_Size);
    Put_Menu(G2_Legend_Row.place, Legend_Positions, g.Legend_Position);
    Put_Text_Row(G2_Legend_Row, g.Legend_Font, g.Legend_Style, g.Legend_Size);
    // The scale formats are kept as read: their menus stay empty and disabled.
    Put_Text_Row(G2_XScale_Row, g.XScale_Font, g.XScale_Style, g.XScale_Size);
    Put_Text_Row(G2_YScale_Row, g.YScale_Font, g.YScale_Style, g.YScale_Size);
    Set_State(G2_XScale_Row.place, false);
    Set_State(G2_YScale_Row.place, false);
}

// Texts, menus and sizes are read from the controls into Plot_Preferences, while the colours come
// from the edit copy, the record the swatches are painted from.
void GetFieldSubD_Pref_Graph2D() {
    Graph2D_Preferences_Record& g = Shared_State().Plot_Preferences.Graph2D_Preferences;
    const Graph2D_Preferences_Record& edit = Preferences_Part().Preferences_Edit_Copy.Graph2D_Preferences;
    g.Multi_Title = Get_Cut_Text(G2_Multi_Title, Plot_Title_Width);
    g.Single_Title = Get_Cut_Text(G2_Single_Title, Plot_Title_Width);
    // The place is a pointer so that a row without a usable place menu can pass null; font, style
    // and size exist in every row and are plain references. Each is handed its present value and
    // overwritten with the result.
    const auto read_row = [](const Text_Row_Controls& c, int* place, int& font, int& style, int& size) {
        if (place) *place = Get_Position(c.place, *place);
        font = Get_Position(c.font, font);
        style = Get_Position(c.style, style);
        size = Get_Spin(c.size, size);
    };
    read_row(G2_Title_Row, &g.Title_Position, g.Title_Font, g.Title_Style, g.Title_Size);
    read_row(G2_XLabel_Row, &g.XLabel_Position, g.XLabel_Font, g.XLabel_Style, g.XLabel_Size);
    read_row(G2_YLabel_Row, &g.YLabel_Orientation, g.YLabel_Font, g.YLabel_Style, g.YLabel_Size);
    read_row(G2_Legend_Row, &g.Legend_Position, g.Legend_Font, g.Legend_Style, g.Legend_Size);
    // Null keeps the place menus of the two scale rows from being read: PutFieldSubD_Pref_Graph2D
    // leaves them empty, so they hold no choice to store.
    read_row(G2_XScale_Row, nullptr, g.XScale_Font, g.XScale_Style, g.XScale_Size);
    read_row(G2_YScale_Row, nullptr, g.YScale_Font, g.YScale_Style, g.YScale_Size);
    g.Background_Colour = edit.Background_Colour;
    g.Foreground_Colour = edit.Foreground_Colour;
    g.Title_Colour = edit.Title_Colour;
    g.XLabel_Colour = edit.XLabel_Colour;
    g.YLabel_Colour = edit.YLabel_Colour;
    g.XScale_Colour = edit.XScale_Colour;
    g.YScale_Colour = edit.YScale_Colour;
}

void Paint_Graph2D_Swatches() {
    const Graph2D_Preferences_Record& g = Preferences_Part().Preferences_Edit_Copy.Graph2D_Preferences;
    Paint_Swatch(G2_Background_Swatch, g.Background_Colour);
    Paint_Swatch(G2_Foreground_Swatch, g.Foreground_Colour);
    Paint_Swatch(G2_Title_Row.swatch, g.Title_Colour);
    Paint_Swatch(G2_XLabel_Row.swatch, g.XLabel_Colour);
    Paint_Swatch(G2_YLabel_Row.swatch, g.YLabel_Colour);
    Paint_Swatch(G2_XScale_Row.swatch, g.XScale_Colour);
    Paint_Swatch(G2_YScale_Row.swatch, g.YScale_Colour);
}

// ---- PRF ------------------------------------------------------------------------------------

namespace {

// The labels of the active refinement profile; false (and a fault report) when the flags
// name no loaded profile, and the tab then shows no profile.
bool Put_Active_Prf_Labels() {
    // Having no profile loaded is an ordinary state and returns without a fault report. The checks
    // below run only when Prf_Loaded is set, where a bad index contradicts that flag.
    if (!Shared_State().Prf_Loaded) return false;
    if (Shared_State().ProfilePRFactive == 0) {
        Plotter_Fault("preferences_tabs", "PutFieldSubD_Pref_PRF", 20, "ProfilePRFactive=0");
        return false;
    }
    if (Shared_State().ProfilePRFactive < 0 || Shared_State().ProfilePRFactive > Shared_State().nperfiles) {
        Plotter_Fault("preferences_tabs", "PutFieldSubD_Pref_PRF", 20, "ProfilePRFactive>nperfiles");
        return false;
    }
    // ProfilePRFactive counts from 1. The checks above leave it between 1 and nperfiles, so the
    // index here runs from 0 to nperfiles - 1.
    const Profile_File_Record& record = Shared_State().Profile_Files[Shared_State().ProfilePRFactive - 1];
    Put_Text(Prf_File_Label, record.File_Name.substr(0, 250));
    char number[16];
    // Shows the style row of the profile, counted from 1 and starting over after the last row:
    // profile Profile_Style_Rows + 1 gives 1 again. The 16 characters hold the longest int, 11
    // characters with its sign, and the closing null.
    std::snprintf(number, sizeof number, "%10d", (Shared_State().ProfilePRFactive - 1) % Profile_Style_Rows + 1);
    Put_Text(Prf_Number_Label, number);
    // A single-curve profile has no calculated or difference curve to style.
    const bool mono = LTMD_Text_Utilities::Trim_Blanks(std::string_view(record.Kind).substr(0, 10)) == "MONO";
    // The state is set both ways, so a later ordinary profile gets back the menus a "MONO" one
    // disabled. The marker controls are not in the list and stay as they are; on the early returns
    // above none of these states is touched.
    for (const int control : {Prf_Ycalc_Row.style, Prf_Ycalc_Row.pitch, Prf_Ydif_Row.style, Prf_Ydif_Row.pitch})
        Set_State(control, !mono);
    return true;
}

}  // namespace

// The labels are tried first, and the placeholders replace them when no active profile can be
// named. The remaining controls are filled in either case, since the preferences exist without a
// profile.
void PutFieldSubD_Pref_PRF() {
    if (!Put_Active_Prf_Labels()) {
        Put_Text(Prf_File_Label, "--- No file PRF loaded --");
        Put_Text(Prf_Number_Label, "---");
    }
    const Prf_Preferences_Record& edit = Preferences_Part().Preferences_Edit_Copy.Prf_Preferences;
    const Prf_Preferences_Record& saved = Shared_State().Plot_Preferences.Prf_Preferences;
    // The codes start at 0 and this list has no "-None-" entry, so the offset is 1, not the 2 of
    // the profile rows: 0 selects "Solid" and 3 selects "DotDash", the last entry.
    Put_Menu(Prf_Ycalc_Row.style, Prf_Line_Styles, edit.Ycalc_Line_Style + 1);
    Put_Menu(Prf_Ydif_Row.style, Prf_Line_Styles, edit.Ydif_Line_Style + 1);
    // A pitch equals its menu position, so it needs no offset.
    Put_Menu(Prf_Ycalc_Row.pitch, Pitches, edit.Ycalc_Pitch);
    Put_Menu(Prf_Ydif_Row.pitch, Pitches, edit.Ydif_Pitch);
    Put_Menu(Prf_Reflection_Pitch, Pitches, edit.Reflection_Pitch);
    Put_Menu(Prf_Ycalc_Row.marker, Marker_Types, saved.Ycalc_Marker_Type);
    Put_Menu(Prf_Ydif_Row.marker, Marker_Types, saved.Ydif_Marker_Type);
    Put_Spin(Prf_Ycalc_Row.marker_size, saved.Ycalc_Marker_Size);
    Put_Spin(Prf_Ydif_Row.marker_size, saved.Ydif_Marker_Size);
    // This check box follows the edit copy, while the four below follow Plot_Preferences.
    // GetFieldSubD_Pref_PRF takes each back by the same route.
    Put_Checked(Prf_Live_Reflections, edit.Live_Reflections);
    Put_Checked(Prf_Show_Excluded, saved.Show_Excluded_Regions);
    Put_Checked(Prf_Excluded_Match, saved.Excluded_Match_Foreground);
    // The button for the excluded colour is disabled while that colour follows the foreground.
    // Unlike in the profile rows, no colour is copied, so the swatch still shows the stored
    // Excluded_Colour.
    Set_State(Prf_Excluded_Button, !saved.Excluded_Match_Foreground);
    Put_Checked(Prf_Ignore_Side_Excluded, saved.Ignore_Side_Excluded);
    Put_Checked(Prf_Hide_Negative, saved.Hide_Negative_Values);
}

// Markers and four of the check boxes are read from the controls; colours, line styles, pitches
// and Live_Reflections come from the edit copy, so a change to one of those reaches
// Plot_Preferences only if the edit copy already has it.
void GetFieldSubD_Pref_PRF() {
    Prf_Preferences_Record& p = Shared_State().Plot_Preferences.Prf_Preferences;
    const Prf_Preferences_Record& edit = Preferences_Part().Preferences_Edit_Copy.Prf_Preferences;
    p.Ycalc_Marker_Type = Get_Position(Prf_Ycalc_Row.marker, p.Ycalc_Marker_Type);
    p.Ydif_Marker_Type = Get_Position(Prf_Ydif_Row.marker, p.Ydif_Marker_Type);
    p.Ycalc_Marker_Size = Get_Spin(Prf_Ycalc_Row.marker_size, p.Ycalc_Marker_Size);
    p.Ydif_Marker_Size = Get_Spin(Prf_Ydif_Row.marker_size, p.Ydif_Marker_Size);
    p.Ycalc_Colour = edit.Ycalc_Colour;
    p.Ydif_Colour = edit.Ydif_Colour;
    p.Reflection_Colour = edit.Reflection_Colour;
    p.Ycalc_Line_Style = edit.Ycalc_Line_Style;
    p.Ydif_Line_Style = edit.Ydif_Line_Style;
    p.Ycalc_Pitch = edit.Ycalc_Pitch;
    p.Ydif_Pitch = edit.Ydif_Pitch;
    p.Reflection_Pitch = edit.Reflection_Pitch;
    p.Live_Reflections = edit.Live_Reflections;
    p.Show_Excluded_Regions = Get_Checked(Prf_Show_Excluded);
    p.Excluded_Colour = edit.Excluded_Colour;
    p.Excluded_Match_Foreground = Get_Checked(Prf_Excluded_Match);
    p.Ignore_Side_Excluded = Get_Checked(Prf_Ignore_Side_Excluded);
    p.Hide_Negative_Values = Get_Checked(Prf_Hide_Negative);
}

void Paint_Prf_Swatches() {
    const Prf_Preferences_Record& p = Preferences_Part().Preferences_Edit_Copy.Prf_Preferences;
    Paint_Swatch(Prf_Ycalc_Row.swatch, p.Ycalc_Colour);
    Paint_Swatch(Prf_Ydif_Row.swatch, p.Ydif_Colour);
    Paint_Swatch(Prf_Reflection_Swatch, p.Reflection_Colour);
    Paint_Swatch(Prf_Excluded_Swatch, p.Excluded_Colour);
}

// ---- 2D contour -----------------------------------------------------------------------------

// The level colour buttons in use: levels 1 to the granularity, four at a time.
void Set_Level_Button_States() {
    const int granularity = Preferences_Part().Preferences_Edit_Copy.Contour2D_Preferences.Granularity;
    // The loop covers all the buttons, not just those in use, so going from 12 levels to 8 also
    // disables buttons 9 to 12.
    for (int level = 1; level <= Contour_Level_Colours; ++level)
        Set_State(C2_Level_Button(level), level <= granularity);
}

void PutFieldSubD_Pref_Contour2D() {
    Contour2D_Preferences_Record& saved = Shared_State().Plot_Preferences.Contour2D_Preferences;
    Contour2D_Preferences_Record& edit = Preferences_Part().Preferences_Edit_Copy.Contour2D_Preferences;
    Put_Text(C2_Title, saved.Title.substr(0, Contour_Title_Width));
    Put_Menu(C2_Graph_Type, Contour_Graph_Types, edit.Graph_Type);
    // The clamp is stored back into Plot_Preferences, so merely filling the tab brings an
    // out-of-range count into range, before any "Apply".
    saved.Levels = std::clamp(saved.Levels, Contour_Levels_Min, Contour_Levels_Max);
    Put_Spin(C2_Levels, saved.Levels);
    // Clamping comes first, then integer division rounds down to a multiple of 4: 10 becomes 8, 25
    // becomes 20 and 3 becomes 4. Without the clamp 3 would become 0, which matches no menu entry.
    edit.Granularity = std::clamp(edit.Granularity, 4, 20) / 4 * 4;
    // The multiples 4 to 20 map to positions 1 to 5. The button states are set afterwards because
    // they read the rounded granularity.
    Put_Menu(C2_Granularity, Granularity_Entries, edit.Granularity / 4);
    Set_Level_Button_States();
}

void Paint_Contour2D_Swatches() {
    const Contour2D_Preferences_Record& c = Preferences_Part().Preferences_Edit_Copy.Contour2D_Preferences;
    // The order must match that of C2_Colour_Swatches, since the two arrays are paired by index
    // alone.
    const std::array<Packed_Colour, 4> colours{c.Background_Colour, c.Foreground_Colour, c.MinZ_Colour,
                                               c.MaxZ_Colour};
    for (std::size_t i = 0; i < 4; ++i) Paint_Swatch(C2_Colour_Swatches[i], colours[i]);
    // Levels count from 1 and Level_Colours from 0. With a granularity of 12, level 12 shows entry
    // 11, and level 13 shows the grey although its entry is left untouched.
    for (int level = 1; level <= Contour_Level_Colours; ++level)
        Paint_Swatch(C2_Level_Swatch(level),
                     level <= c.Granularity ? c.Level_Colours[level - 1] : Unused_Level_Colour);
}

// Overwrites the first level colours of the edit copy and leaves those beyond the palette alone.
// It neither changes Granularity nor repaints, so the caller has to see to both.
void Fill_Level_Palette(int granularity) {
    auto& levels = Preferences_Part().Preferences_Edit_Copy.Contour2D_Preferences.Level_Colours;
    switch (granularity) {
        case 4: std::copy(Palette_A_4.begin(), Palette_A_4.end(), levels.begin()); break;
        case 8: std::copy(Palette_A_8.begin(), Palette_A_8.end(), levels.begin()); break;
        case 12: std::copy(Palette_A_12.begin(), Palette_A_12.end(), levels.begin()); break;
        // These two sizes take the front of one shared list, so their first 16 colours agree; the
        // smaller sizes have tables of their own.
        case 16:
        case 20: std::copy_n(Palette_A_Colours.begin(), granularity, levels.begin()); break;
        // Any other granularity leaves the colours as they were.
        default: break;
    }
}

// ---- 3D and 3D surface ----------------------------------------------------------------------

void PutFieldSubD_Pref_Graph3D() {
    Put_Text(G3_Title, Shared_State().Plot_Preferences.Graph3D_Preferences.Title.substr(0, Plot_Title_Width));
    // The 3D view has one kind only: its menu stays empty.
    Set_State(G3_Type, false);
}

void Paint_Graph3D_Swatches() {
    Paint_Swatch(G3_Background_Swatch, Preferences_Part().Preferences_Edit_Copy.Graph3D_Preferences.Background_Colour);
}

void PutFieldSubD_Pref_Surface3D() {
    Put_Text(S3_Title, Shared_State().Plot_Preferences.Surface3D_Preferences.Title.substr(0, Plot_Title_Width));
    // Shading_Type is passed without an offset, so it is stored as the menu position itself. It
    // comes from the edit copy, whereas the title above comes from Plot_Preferences.
    Put_Menu(S3_Shading, Surface_Shadings, Preferences_Part().Preferences_Edit_Copy.Surface3D_Preferences.Shading_Type);
}

void Paint_Surface3D_Swatches() {
    const Surface3D_Preferences_Record& s = Preferences_Part().Preferences_Edit_Copy.Surface3D_Preferences;
    // Paired by index with S3_Colour_Swatches, so the order here must follow that array; the
    // lattice colour takes the second place, where the contour tab has its foreground.
    const std::array<Packed_Colour, 4> colours{s.Background_Colour, s.Lattice_Colour, s.MinZ_Colour, s.MaxZ_Colour};
    for (std::size_t i = 0; i < 4; ++i) Paint_Swatch(S3_Colour_Swatches[i], colours[i]);
}

// ---- quick view -----------------------------------------------------------------------------

void Paint_QuickView_Swatches() {
    // These are the edit copy's colours, while the quick view draws with those in
    // Plot_Preferences, so the two can differ until the changes are applied. The excluded bands
    // have no swatch here: Paint_Excluded_Regions sets Aux_Colour from the foreground colour each
    // time it paints them.
    const QuickView_Preferences_Record& q = Preferences_Part().Preferences_Edit_Copy.QuickView_Preferences;
    Paint_Swatch(QV_Background_Swatch, q.Background_Colour);
    Paint_Swatch(QV_Foreground_Swatch, q.Foreground_Colour);
}

}  // namespace Plotter
