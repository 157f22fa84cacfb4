// The preferences dialog: opening on the tab of the present plot mode, its loop, the handlers
// of its fields and buttons, and "Apply".
#include "plotter/preferences/preferences_dialog.hpp"
#include "plotter/preferences/preferences_controls.hpp"
#include "plotter/preferences/preferences_fields.hpp"

#include "plotter/graphics/grid_views.hpp"
#include "plotter/graphics/main_plot.hpp"
#include "plotter/quickview/quickview.hpp"
#include "plotter/shared/display_state.hpp"
#include "plotter/shared/plotter_state.hpp"
#include "plotter/shared/profile_store.hpp"
#include "plotter/shared/quickview_state.hpp"
#include "plotter/preferences/preferences_part.hpp"

#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_dialogs.hpp"

#include <array>
#include <utility>
#include <vector>

namespace Plotter {

using namespace Preferences_Fields;

namespace {

// Runs the preferences dialog on a working copy of the plot preferences, so the handlers here
// leave the shared record alone until "Apply". Opening fills the copy from the shared record, then
// the controls and swatches, and last picks the tab that suits the plot mode. The message loop
// stores each message in the shared state, and the field and button handlers take the control
// number from there, change the copy and repaint the swatches concerned. "Apply" joins the copy
// with the controls that are read only at that moment, then redraws some of the views. The list of
// pages switched off lives beside the copy and must be cleared around each opening.
constexpr int D = Preferences_Dialog_Number;

// The control table files its controls by tab place, so the page number is translated first: page
// 116 becomes tab 5. Pass only page numbers of the table, since any other number gives tab 0 and
// would switch whatever is filed there.
void Set_Page_Enabled(int page, bool enabled) {
    const int tab = Preferences_Tab_Of_Page(page);
    for (const Gui::Control& c : Preferences_Dialog_Table().controls)
        if (c.tab == tab) Gui::Set_Enabled(D, c.number, enabled);
}

// The list is kept, not just acted on, because a refill of the fields has to switch the same pages
// off again. A second call replaces the list without switching the earlier pages back on.
void Disable_Pages(std::vector<int> pages) {
    Preferences_Part().Disabled_Pages = std::move(pages);
    // Reads the stored list, as the argument has been moved from.
    for (const int page : Preferences_Part().Disabled_Pages) Set_Page_Enabled(page, false);
}

void Select_Page(int page) { Gui::Set_Current_Tab(D, Preferences_Tab_Of_Page(page)); }

// The first tab by the plot mode; the grid views have no profile or PRF styles to edit.
void Choose_First_Tab() {
    // The comparisons below are exact, so padding blanks in the mode would otherwise make it match
    // no branch.
    const std::string mode(LTMD_Text_Utilities::Trim_Blanks(Shared_State().Plot_Mode));
    // A mode that matches no branch selects no tab and disables nothing.
    if (mode == "none") {
        Select_Page(Page_Environment);
    } else if (mode == "single" || mode == "multi") {
        Select_Page(Shared_State().Prf_Loaded ? Page_Prf : Page_Graph2D);
    } else if (mode == "graph2dcontour" || mode == "graph_2dcontour" || mode == "graph3d" || mode == "graph3dsurf") {
        // Both spellings of the contour mode end at the last choice, the contour page.
        Select_Page(mode == "graph3d" ? Page_Graph3D : mode == "graph3dsurf" ? Page_Surface3D : Page_Contour2D);
        Disable_Pages({Page_Profiles, Page_Prf});
    }
    // Comes last so that an open quick view wins over the tab chosen by the mode; pages disabled
    // above stay disabled.
    if (Shared_State().QuickView_Open) Select_Page(Page_QuickView);
}

// Serves the expose message: it restores the painted colours from the working copy without
// refilling any field, so choices not yet applied stay in place.
void Paint_All_Swatches() {
    Paint_Profile_Swatches();
    Paint_Prf_Swatches();
    Paint_Contour2D_Swatches();
    Paint_Graph2D_Swatches();
    Paint_Graph3D_Swatches();
    Paint_Surface3D_Swatches();
    Paint_QuickView_Swatches();
}

// ---- field changes --------------------------------------------------------------------------

// A control of a profile row: the row (0-based) and which control; false when it is none.
enum class Row_Part { Style, Pitch, Match, Line_Button, Marker_Button };
// Searches the rows in turn and leaves row and part untouched when it returns false. Control 1205,
// for example, gives row 1 and Style. The marker type and size are not looked up, so a change to
// them is not handled row by row.
bool Find_Profile_Row(int control, int& row, Row_Part& part) {
    for (int k = 0; k < Profile_Style_Rows; ++k) {
        // Row k of the control table belongs to row k of the profile styles; the two must keep the
        // same order.
        const Profile_Row_Controls& c = Profile_Row_Control_Numbers[k];
        const std::array<std::pair<int, Row_Part>, 5> parts{{{c.style, Row_Part::Style},
                                                             {c.pitch, Row_Part::Pitch},
                                                             {c.match, Row_Part::Match},
                                                             {c.line_button, Row_Part::Line_Button},
                                                             {c.marker_button, Row_Part::Marker_Button}}};
        for (const auto& [number, which] : parts) {
            if (number != control) continue;
            row = k;
            part = which;
            return true;
        }
    }
    return false;
}

// Takes one changed control of a row into the working copy. The button parts fall to the default,
// since a press is handled by Profile_Colour_Pressed.
void Profile_Row_Changed(int k, Row_Part part) {
    Profile_Style_Row& row = Preferences_Part().Preferences_Edit_Copy.Profile_Style[k];
    const Profile_Row_Controls& c = Profile_Row_Control_Numbers[k];
    switch (part) {
        case Row_Part::Style: {
            // The menu counts from 1 while the stored style starts at -1 for no line, hence the
            // shift by 2: position 1 stores -1, position 2 stores 0.
            const int position = Get_Position(c.style, row.Line_Style + 2);
            row.Line_Style = position - 2;
            Set_State(c.pitch, position != 1);
            return;
        }
        case Row_Part::Pitch: row.Line_Pitch = Get_Position(c.pitch, row.Line_Pitch); return;
        case Row_Part::Match:
            row.Match_Colour = Get_Checked(c.match);
            // A marker that follows its line has no colour of its own to choose, so its button
            // goes off. Clearing the box turns the button on again but keeps the line's colour on
            // the marker; the earlier marker colour is not brought back.
            Set_State(c.marker_button, !row.Match_Colour);
            if (row.Match_Colour) row.Marker_Colour = row.Line_Colour;
            Paint_Profile_Swatches();
            return;
        default: return;
    }
}

// Gives every row the style chosen in the "All" row, then brings the row menus and pitch controls
// into line with it.
void All_Styles_Changed() {
    const int position = Get_Position(All_Line_Style, 1);
    // Position 1 is the neutral entry of the "All" menu and stands for no choice.
    if (position == 1) return;
    for (int k = 0; k < Profile_Style_Rows; ++k) {
        // The neutral entry pushes this menu one place beyond a row's own, so the shift is 3 here:
        // position 2 stores -1 and position 3 stores 0.
        Preferences_Part().Preferences_Edit_Copy.Profile_Style[k].Line_Style = position - 3;
        Put_Profile_Row_Style(k);
    }
    // Back to the neutral entry, so the same style can be chosen again later. Should this reset
    // itself raise a change message, the test for position 1 ends that call at once.
    Gui::Put_Option(D, All_Line_Style, 1);
    const bool lines = position != 2;  // "-None-": no line, so no pitch
    for (const Profile_Row_Controls& c : Profile_Row_Control_Numbers) Set_State(c.pitch, lines);
    Set_State(All_Line_Pitch, lines);
}

void All_Pitches_Changed() {
    const int position = Get_Position(All_Line_Pitch, 1);
    if (position == 1) return;
    for (int k = 0; k < Profile_Style_Rows; ++k) {
        // Pitches are stored as their row menu's position, and only the neutral entry has to be
        // taken off: position 4 here stores pitch 3 and puts each row's menu at 3.
        Preferences_Part().Preferences_Edit_Copy.Profile_Style[k].Line_Pitch = position - 1;
        Put_Menu(Profile_Row_Control_Numbers[k].pitch, Pitches, position - 1);
    }
    Gui::Put_Option(D, All_Line_Pitch, 1);
}

void All_Markers_Changed() {
    const int position = Get_Position(All_Marker_Type, 1);
    if (position == 1) return;
    for (int k = 0; k < Profile_Style_Rows; ++k) {
        // Same shift as for the pitches: position 2 stores marker type 1.
        Preferences_Part().Preferences_Edit_Copy.Profile_Style[k].Marker_Type = position - 1;
        Put_Menu(Profile_Row_Control_Numbers[k].marker_type, Marker_Types, position - 1);
    }
    Gui::Put_Option(D, All_Marker_Type, 1);
}

// When the excluded regions follow the foreground, their colour is the foreground's and their
// own button is off.
void Excluded_Match_Changed() {
    Prf_Preferences_Record& prf = Preferences_Part().Preferences_Edit_Copy.Prf_Preferences;
    const bool match = Get_Checked(Prf_Excluded_Match);
    // Set before the early return, because clearing the box must turn the button on again. In that
    // case the excluded colour stays as it last was.
    Set_State(Prf_Excluded_Button, !match);
    if (!match) return;
    prf.Excluded_Colour = Preferences_Part().Preferences_Edit_Copy.Graph2D_Preferences.Foreground_Colour;
    Paint_Prf_Swatches();
}

// ---- buttons --------------------------------------------------------------------------------

// The edit-copy colour a plain colour button edits and the paint routine of its tab; null
// for any other button.
struct Colour_Target {
    // Points into the working copy, so a colour chosen through it changes the copy directly. Null
    // marks a button that is no plain colour button, and callers must test for it.
    Packed_Colour* colour = nullptr;
    void (*paint)() = nullptr;
};
// Single buttons are found by the switch, the contour and surface colours by their place in the
// button arrays, and the contour levels by number. The profile row buttons are not known here;
// they need the marker-follows-line rule and go through Profile_Colour_Pressed.
Colour_Target Colour_Of_Button(int button) {
    Plot_Preferences_Record& e = Preferences_Part().Preferences_Edit_Copy;
    auto& g = e.Graph2D_Preferences;
    auto& prf = e.Prf_Preferences;
    auto& c2 = e.Contour2D_Preferences;
    auto& s3 = e.Surface3D_Preferences;
    auto& qv = e.QuickView_Preferences;
    switch (button) {
        case G2_Background_Button: return {&g.Background_Colour, Paint_Graph2D_Swatches};
        case G2_Foreground_Button: return {&g.Foreground_Colour, Paint_Graph2D_Swatches};
        case G2_Title_Row.button: return {&g.Title_Colour, Paint_Graph2D_Swatches};
        case G2_XLabel_Row.button: return {&g.XLabel_Colour, Paint_Graph2D_Swatches};
        case G2_YLabel_Row.button: return {&g.YLabel_Colour, Paint_Graph2D_Swatches};
        case G2_XScale_Row.button: return {&g.XScale_Colour, Paint_Graph2D_Swatches};
        case G2_YScale_Row.button: return {&g.YScale_Colour, Paint_Graph2D_Swatches};
        case Prf_Ycalc_Row.button: return {&prf.Ycalc_Colour, Paint_Prf_Swatches};
        case Prf_Ydif_Row.button: return {&prf.Ydif_Colour, Paint_Prf_Swatches};
        case Prf_Reflection_Button: return {&prf.Reflection_Colour, Paint_Prf_Swatches};
        case Prf_Excluded_Button: return {&prf.Excluded_Colour, Paint_Prf_Swatches};
        case G3_Background_Button: return {&e.Graph3D_Preferences.Background_Colour, Paint_Graph3D_Swatches};
        case QV_Background_Button: return {&qv.Background_Colour, Paint_QuickView_Swatches};
        case QV_Foreground_Button: return {&qv.Foreground_Colour, Paint_QuickView_Swatches};
        default: break;
    }
    // The order must match C2_Colour_Buttons, since the index alone ties button to colour: button
    // 1279 is at index 2 and so edits the min Z colour. The surface array below depends on
    // S3_Colour_Buttons in the same way.
    const std::array<Packed_Colour*, 4> contour{&c2.Background_Colour, &c2.Foreground_Colour, &c2.MinZ_Colour,
                                                &c2.MaxZ_Colour};
    const std::array<Packed_Colour*, 4> surface{&s3.Background_Colour, &s3.Lattice_Colour, &s3.MinZ_Colour,
                                                &s3.MaxZ_Colour};
    for (std::size_t i = 0; i < 4; ++i) {
        if (button == C2_Colour_Buttons[i]) return {contour[i], Paint_Contour2D_Swatches};
        if (button == S3_Colour_Buttons[i]) return {surface[i], Paint_Surface3D_Swatches};
    }
    // Levels count from 1 but their colours from 0: button 1470 is level 7 and edits
    // Level_Colours[6].
    for (int level = 1; level <= Contour_Level_Colours; ++level)
        if (button == C2_Level_Button(level)) return {&c2.Level_Colours[level - 1], Paint_Contour2D_Swatches};
    return {};
}

// Expects one of the two button parts, as every part other than Line_Button is taken for the
// marker button. When no colour is chosen it returns without repainting.
void Profile_Colour_Pressed(int k, Row_Part part) {
    Profile_Style_Row& row = Preferences_Part().Preferences_Edit_Copy.Profile_Style[k];
    if (part == Row_Part::Line_Button) {
        if (!Choose_Colour(row.Line_Colour)) return;
        if (row.Match_Colour) row.Marker_Colour = row.Line_Colour;
    } else if (!Choose_Colour(row.Marker_Colour)) {
        return;
    }
    Paint_Profile_Swatches();
}

// "Same color" of the lines: every row takes the colour chosen for row 1, and the rows whose
// markers follow their line take it for their markers too.
void Same_Line_Colour_Pressed() {
    auto& rows = Preferences_Part().Preferences_Edit_Copy.Profile_Style;
    if (Choose_Colour(rows[0].Line_Colour)) {
        // Row 1 is in the loop too: its line colour is already set, but its marker may have to
        // follow.
        for (Profile_Style_Row& row : rows) {
            row.Line_Colour = rows[0].Line_Colour;
            if (row.Match_Colour) row.Marker_Colour = row.Line_Colour;
        }
    }
    Paint_Profile_Swatches();
}

// "Same color" of the markers: every row whose marker does not follow its line takes the
// colour chosen (starting from row 1's marker colour); a row that follows its line keeps its
// marker equal to its line.
void Same_Marker_Colour_Pressed() {
    auto& rows = Preferences_Part().Preferences_Edit_Copy.Profile_Style;
    // Works on a local colour, because row 1 may itself follow its line and its marker must then
    // not take the new one.
    Packed_Colour colour = rows[0].Marker_Colour;
    if (Choose_Colour(colour)) {
        for (Profile_Style_Row& row : rows)
            if (!row.Match_Colour) row.Marker_Colour = colour;
    }
    Paint_Profile_Swatches();
}

}  // namespace

// ---- opening and loop -----------------------------------------------------------------------

bool Load_Preferences_Dialog() {
    Register_Preferences_Dialog();
    if (!Gui::Load_Dialog(D)) return false;
    // Must come before the fields are filled, which would otherwise switch off pages left over
    // from an earlier opening.
    Preferences_Part().Disabled_Pages.clear();
    Put_Preferences_Fields();
    // Follows the filling of the fields, so the pages it disables are switched off after their
    // controls have been set.
    Choose_First_Tab();
    return true;
}

void Preferences_Dialog(std::optional<int> parent) {
    // The kit places its dialogs over the root window; a child window as parent changes nothing.
    (void)parent;
    // When the dialog cannot be loaded, nothing is shown and the loop is never entered.
    if (!Load_Preferences_Dialog()) return;
    // Field-change messages are on while the dialog runs; the kit's default is on, and the
    // other modeless dialogs rely on it, so they stay on after.
    Gui::Set_Field_Change_Messages(true);
    Preferences_Message_Loop();
    Gui::Unload_Dialog(D);
    Preferences_Part().Disabled_Pages.clear();
}

void Put_Preferences_Fields() {
    // Replaces the whole working copy, so edits not yet applied are lost on a refill. It has to
    // come first, as the swatches are painted from the copy.
    Preferences_Part().Preferences_Edit_Copy = Shared_State().Plot_Preferences;
    PutFieldSubD_Pref_Environment();
    PutFieldSubD_Pref_Profiles();
    Paint_Profile_Swatches();
    PutFieldSubD_Pref_PRF();
    Paint_Prf_Swatches();
    PutFieldSubD_Pref_Contour2D();
    Paint_Contour2D_Swatches();
    PutFieldSubD_Pref_Graph2D();
    Paint_Graph2D_Swatches();
    PutFieldSubD_Pref_Graph3D();
    Paint_Graph3D_Swatches();
    PutFieldSubD_Pref_Surface3D();
    Paint_Surface3D_Swatches();
    Paint_QuickView_Swatches();
    // A refill (after loading a file) must not switch on the pages this opening keeps off.
    for (const int page : Preferences_Part().Disabled_Pages) Set_Page_Enabled(page, false);
}

void Preferences_Message_Loop() {
    Gui::Run_Semi_Modeless(D, [](const Gui::Message& m) {
        // Stored before the dispatch, because the handlers take no argument and read the control
        // number from this record.
        Shared_State().Message_Record = m;
        switch (m.kind) {
            case Gui::Message_Kind::Button:
                // Other modeless dialogs can send messages while this loop runs; their buttons and
                // field changes are ignored here.
                if (m.dialog != D) return 0;
                // A non-zero result ends the loop, while 0 keeps it running. "Exit" applies
                // nothing.
                if (m.value == Pref_Exit_Button) return Pref_Exit_Button;
                Preferences_Button_Pressed();
                return 0;
            case Gui::Message_Kind::Field_Changed:
                if (m.dialog == D) Preferences_Field_Changed();
                return 0;
            case Gui::Message_Kind::Expose:
                // Not limited to this dialog: an expose repaints the swatches and refreshes the
                // plot window as well.
                Paint_All_Swatches();
                Refresh_Plot_Window();
                return 0;
            default:
                return 0;  // close requests end the kit's loop
        }
    });
}

void Preferences_Field_Changed() {
    const int control = Shared_State().Message_Record.value;
    int row = 0;
    Row_Part part{};
    // Profile rows are tried first, then the environment fields; only a control claimed by neither
    // reaches the switch.
    if (Find_Profile_Row(control, row, part)) return Profile_Row_Changed(row, part);
    if (Environment_Field_Changed(control)) return;
    Prf_Preferences_Record& prf = Preferences_Part().Preferences_Edit_Copy.Prf_Preferences;
    Contour2D_Preferences_Record& contour = Preferences_Part().Preferences_Edit_Copy.Contour2D_Preferences;
    switch (control) {
        case All_Line_Style: return All_Styles_Changed();
        case All_Line_Pitch: return All_Pitches_Changed();
        case All_Marker_Type: return All_Markers_Changed();
        // These styles are stored from 0, one below the menu position, unlike the profile rows,
        // whose shift is 2: position 3 stores 2.
        case Prf_Ycalc_Row.style: prf.Ycalc_Line_Style = Get_Position(control, prf.Ycalc_Line_Style + 1) - 1; return;
        case Prf_Ydif_Row.style: prf.Ydif_Line_Style = Get_Position(control, prf.Ydif_Line_Style + 1) - 1; return;
        case Prf_Ycalc_Row.pitch: prf.Ycalc_Pitch = Get_Position(control, prf.Ycalc_Pitch); return;
        case Prf_Ydif_Row.pitch: prf.Ydif_Pitch = Get_Position(control, prf.Ydif_Pitch); return;
        case Prf_Reflection_Pitch: prf.Reflection_Pitch = Get_Position(control, prf.Reflection_Pitch); return;
        case Prf_Live_Reflections: prf.Live_Reflections = Get_Checked(control); return;
        case Prf_Excluded_Match: return Excluded_Match_Changed();
        case C2_Graph_Type: contour.Graph_Type = Get_Position(control, contour.Graph_Type); return;
        case C2_Granularity:
            // The granularity is kept in steps of 4: position 3 stores 12, and 12 / 4 gives
            // position 3 back. The level buttons and swatches depend on it, so both are brought up
            // to date.
            contour.Granularity = 4 * Get_Position(control, contour.Granularity / 4);
            Set_Level_Button_States();
            Paint_Contour2D_Swatches();
            return;
        case S3_Shading: {
            auto& shading = Preferences_Part().Preferences_Edit_Copy.Surface3D_Preferences.Shading_Type;
            shading = Get_Position(control, shading);
            Paint_Surface3D_Swatches();
            return;
        }
        default: return;  // the other controls are read at "Apply"
    }
}

void Preferences_Button_Pressed() {
    const int button = Shared_State().Message_Record.value;
    int row = 0;
    Row_Part part{};
    if (Find_Profile_Row(button, row, part)) {
        if (part == Row_Part::Line_Button || part == Row_Part::Marker_Button) Profile_Colour_Pressed(row, part);
        // Returns for any part of a profile row, so a row control never reaches the lookups below.
        return;
    }
    if (Environment_Button_Pressed(button)) return;
    if (const Colour_Target target = Colour_Of_Button(button); target.colour != nullptr) {
        const bool chosen = Choose_Colour(*target.colour);
        if (chosen) target.paint();
        // The excluded regions follow a new foreground, and the swatches show it whatever the
        // chooser's outcome.
        if (button == G2_Foreground_Button && Get_Checked(Prf_Excluded_Match)) {
            // Only the working copy changes. The PRF swatches need their own paint call, since the
            // foreground button's routine paints the 2D tab alone.
            Preferences_Part().Preferences_Edit_Copy.Prf_Preferences.Excluded_Colour =
                Preferences_Part().Preferences_Edit_Copy.Graph2D_Preferences.Foreground_Colour;
            Paint_Prf_Swatches();
        }
        return;
    }
    switch (button) {
        case All_Line_Colour_Button: return Same_Line_Colour_Pressed();
        case All_Marker_Colour_Button: return Same_Marker_Colour_Pressed();
        case C2_Palette_Button:
            // Uses the granularity of the working copy, so one chosen but not yet applied already
            // counts.
            Fill_Level_Palette(Preferences_Part().Preferences_Edit_Copy.Contour2D_Preferences.Granularity);
            Paint_Contour2D_Swatches();
            return;
        case Pref_Apply_Button: return Apply_Preferences();
        default: return;
    }
}

// Some tabs are taken over by their own field routines, the rest member by member here; a member
// not assigned keeps its shared value. The dialog stays open afterwards.
void Apply_Preferences() {
    GetFieldSubD_Pref_Profiles();
    GetFieldSubD_Pref_Graph2D();
    GetFieldSubD_Pref_PRF();

    const Plot_Preferences_Record& e = Preferences_Part().Preferences_Edit_Copy;
    Plot_Preferences_Record& p = Shared_State().Plot_Preferences;
    p.QuickView_Preferences.Background_Colour = e.QuickView_Preferences.Background_Colour;
    p.QuickView_Preferences.Foreground_Colour = e.QuickView_Preferences.Foreground_Colour;

    // Titles have no change handler, so they are read from their control now and cut to their
    // width.
    p.Graph3D_Preferences.Title = Get_Cut_Text(G3_Title, Plot_Title_Width);
    p.Graph3D_Preferences.Background_Colour = e.Graph3D_Preferences.Background_Colour;

    Contour2D_Preferences_Record& c2 = p.Contour2D_Preferences;
    const Contour2D_Preferences_Record& e2 = e.Contour2D_Preferences;
    c2.Title = Get_Cut_Text(C2_Title, Contour_Title_Width);
    c2.Background_Colour = e2.Background_Colour;
    c2.Foreground_Colour = e2.Foreground_Colour;
    c2.MinZ_Colour = e2.MinZ_Colour;
    c2.MaxZ_Colour = e2.MaxZ_Colour;
    c2.Graph_Type = e2.Graph_Type;
    c2.Granularity = e2.Granularity;
    c2.Level_Colours = e2.Level_Colours;
    // Also read only now, with the shared value as the present one; the working copy's number of
    // levels is not consulted.
    c2.Levels = Get_Spin(C2_Levels, c2.Levels);

    Surface3D_Preferences_Record& s3 = p.Surface3D_Preferences;
    const Surface3D_Preferences_Record& es = e.Surface3D_Preferences;
    s3.Title = Get_Cut_Text(S3_Title, Plot_Title_Width);
    s3.Background_Colour = es.Background_Colour;
    s3.Lattice_Colour = es.Lattice_Colour;
    s3.MinZ_Colour = es.MinZ_Colour;
    s3.MaxZ_Colour = es.MaxZ_Colour;
    s3.Shading_Type = es.Shading_Type;

    GetFieldSubD_Pref_Environment();

    // Comes after the colours have been taken over, so the redraw shows them. It draws over the
    // full view limits.
    if (Shared_State().QuickView_Open)
        Draw_QuickView_Plot(Shared_State().QuickView_Full_View.X_Min, Shared_State().QuickView_Full_View.X_Max, Shared_State().QuickView_Full_View.Y_Min,
                            Shared_State().QuickView_Full_View.Y_Max);
    // Only the detector's contour view is redrawn at once; the other views take the new
    // styles at their next redraw.
    if (LTMD_Text_Utilities::Trim_Blanks(Shared_State().Plot_Mode) == "graph_2dcontour") {
        // The common x range is worked out before the drawing that follows.
        Find_Common_X_Range();
        Draw_Current_Plot();
    }
}

}  // namespace Plotter
