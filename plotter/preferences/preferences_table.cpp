// The layout of the preferences dialog: its eight tabs and their controls, as the kit's table.
#include "plotter/preferences/preferences_controls.hpp"
#include "plotter/preferences/preferences_dialog.hpp"
#include "plotter/shared/plotter_status.hpp"

#include "platform/gui/kit_dialogs.hpp"

#include <string>
#include <utility>

namespace Plotter {
namespace {

using Gui::Control;
using Gui::Control_Kind;

// Builds the dialog's table in memory, one control record at a time, and registers it once with
// the kit. Make fills a record, and Table_Builder stamps it with the current tab and appends it,
// so each tab routine must set the tab before it adds anything. The row helpers keep repeated
// lines of controls in the same columns as their headings. Preferences_Table runs the tab routines
// and then adds the common buttons, and Preferences_Dialog_Table keeps the result for later
// callers.
Control Make(int number, Control_Kind kind, std::string label, int tab, int row, int column, int span = 1) {
    Control c;
    c.number = number;
    c.kind = kind;
    c.label = std::move(label);
    c.tab = tab;
    c.row = row;
    c.column = column;
    c.column_span = span;
    return c;
}

// Gathers the table while the tab routines run. The tab member is shared state: whatever is added
// lands on the tab set last, and controls are kept in the order they were added.
struct Table_Builder {
    Gui::Dialog_Table table;
    int tab = 0;
    // Raised before use, so the first label gets 9001, and never reset between tabs, so no two
    // labels share a number. Control numbers must stay clear of this range.
    int next_static = 9000;  // static texts take numbers of their own above the controls'

    void Label(std::string text, int row, int column, int span = 1) {
        table.controls.push_back(Make(++next_static, Control_Kind::Label, std::move(text), tab, row, column, span));
    }
    void Add(int number, Control_Kind kind, std::string label, int row, int column, int span = 1) {
        table.controls.push_back(Make(number, kind, std::move(label), tab, row, column, span));
    }
    void Spin(int number, int row, int column, int minimum, int maximum) {
        Control c = Make(number, Control_Kind::Spin, "", tab, row, column);
        c.minimum = minimum;
        c.maximum = maximum;
        // The field starts at its lowest value, held as text: a range of 10 to 60 starts at "10".
        // This keeps the default within the range.
        c.default_value = std::to_string(minimum);
        table.controls.push_back(c);
    }
    void Menu(int number, int row, int column) { Add(number, Control_Kind::Combo, "", row, column); }
    // A colour: its swatch, then the button that opens the chooser.
    void Colour(int swatch, int button, std::string button_text, int row, int column) {
        // A colour takes two columns, the given one and the next, so whatever follows it in the
        // row must start at column + 2.
        Add(swatch, Control_Kind::Image, "", row, column);
        Add(button, Control_Kind::Push_Button, std::move(button_text), row, column + 1);
    }
};

void Environment_Tab(Table_Builder& b) {
    // The tab position is looked up from the page, so the order in which the tab routines are
    // called does not decide where their controls appear.
    b.tab = Preferences_Tab_Of_Page(Page_Environment);
    b.Add(Env_Suite_Group, Control_Kind::Label, " Refinora Suite context", 1, 1, 2);
    b.Add(Env_Install_Path, Control_Kind::Text, "Path Refinora", 2, 1, 2);
    b.Add(Env_Install_Path_Button, Control_Kind::Push_Button, "Search...", 2, 3);
    b.Add(Env_Refinement_Exe, Control_Kind::Text, "Refinora exe", 3, 1, 2);
    b.Add(Env_Refinement_Exe_Button, Control_Kind::Push_Button, "Select...", 3, 3);
    b.Add(Env_Always_Save_Context, Control_Kind::Check, "Always save context", 4, 1, 2);
    b.Add(Env_Programs_Group, Control_Kind::Label, " Program utilities", 5, 1, 2);
    b.Add(Env_Editor, Control_Kind::Text, "Text editor", 6, 1, 2);
    b.Add(Env_Editor_Button, Control_Kind::Push_Button, "Select...", 6, 3);
    b.Add(Env_Use_Internal_Editor, Control_Kind::Check, "Use internal text editor", 7, 1, 2);
    const std::pair<int, int> programs[] = {{Env_Browser, Env_Browser_Button},
                                            {Env_Pdf_Reader, Env_Pdf_Reader_Button},
                                            {Env_Cif_Viewer, Env_Cif_Viewer_Button},
                                            {Env_Ps_Viewer, Env_Ps_Viewer_Button},
                                            {Env_Compression, Env_Compression_Button}};
    // Matched to the programs above by position: a program added or moved there needs the same
    // change here, and the loop's count of 5 must follow.
    const char* labels[] = {"Web navigator", "PDF reader", "CIF viewer", "PS viewer", "Compression"};
    for (int i = 0; i < 5; ++i) {
        // The five programs fill rows 8 to 12, which is why the console prefix below sits in row
        // 13.
        b.Add(programs[i].first, Control_Kind::Text, labels[i], 8 + i, 1, 2);
        b.Add(programs[i].second, Control_Kind::Push_Button, "Select...", 8 + i, 3);
    }
    b.Add(Env_Console_Prefix, Control_Kind::Text, "Prefix command for invoking console programs", 13, 1, 2);
}

// One line of the 2D text table. The columns are fixed so that they fall under the headings
// Graph2D_Tab puts in row 4: position in 4, font in 5, style in 6 and size in 7.
void Text_Row(Table_Builder& b, const Text_Row_Controls& c, const char* name, int row, int size_min, int size_max) {
    b.Label(name, row, 1);
    // A button number of 0 marks a text without a colour of its own; columns 2 and 3 then stay
    // empty and the menus keep their places.
    if (c.button != 0) b.Colour(c.swatch, c.button, "Color", row, 2);
    b.Menu(c.place, row, 4);
    b.Menu(c.font, row, 5);
    b.Menu(c.style, row, 6);
    b.Spin(c.size, row, 7, size_min, size_max);
}

void Graph2D_Tab(Table_Builder& b) {
    b.tab = Preferences_Tab_Of_Page(Page_Graph2D);
    b.Add(G2_Single_Title, Control_Kind::Text, "Single", 1, 1, 7);
    b.Add(G2_Multi_Title, Control_Kind::Text, "Multi", 2, 1, 7);
    b.Label("Background", 3, 1);
    b.Colour(G2_Background_Swatch, G2_Background_Button, "Color", 3, 2);
    b.Label("Foreground", 3, 4);
    b.Colour(G2_Foreground_Swatch, G2_Foreground_Button, "Color", 3, 5);
    b.Label("Position", 4, 4);
    b.Label("Font", 4, 5);
    b.Label("Style", 4, 6);
    b.Label("Size", 4, 7);
    // The last two numbers are the size range, and the lower one is also the starting value: a
    // title starts at 10, the other texts at 1.
    Text_Row(b, G2_Title_Row, "Title", 5, 10, 60);
    Text_Row(b, G2_XLabel_Row, "Label X", 6, 1, 40);
    Text_Row(b, G2_YLabel_Row, "Label Y", 7, 1, 40);
    Text_Row(b, G2_Legend_Row, "Legend", 8, 1, 30);
    Text_Row(b, G2_XScale_Row, "Scale X", 9, 1, 30);
    Text_Row(b, G2_YScale_Row, "Scale Y", 10, 1, 30);
}

void Graph3D_Tab(Table_Builder& b) {
    b.tab = Preferences_Tab_Of_Page(Page_Graph3D);
    b.Add(G3_Title, Control_Kind::Text, "Title", 1, 1, 3);
    b.Label("Background", 2, 1);
    b.Colour(G3_Background_Swatch, G3_Background_Button, "Color", 2, 2);
    b.Add(G3_Type, Control_Kind::Combo, "Type", 3, 1, 3);
}

void Surface3D_Tab(Table_Builder& b) {
    b.tab = Preferences_Tab_Of_Page(Page_Surface3D);
    b.Add(S3_Title, Control_Kind::Text, "Title", 1, 1, 3);
    b.Add(S3_Shading, Control_Kind::Combo, "Type graph", 2, 1, 3);
    // The order must match S3_Colour_Swatches and S3_Colour_Buttons, since a name and its colour
    // are joined by index alone.
    const char* names[] = {"Background", "Lattice", "Minimun Z", "Maximum Z"};
    for (int i = 0; i < 4; ++i) {
        b.Label(names[i], 3 + i, 1);
        b.Colour(S3_Colour_Swatches[i], S3_Colour_Buttons[i], "Change", 3 + i, 2);
    }
}

void Profiles_Tab(Table_Builder& b) {
    b.tab = Preferences_Tab_Of_Page(Page_Profiles);
    // An empty heading stands over a colour's button column, as the heading before it covers
    // swatch and button. Heading i goes to column 2 + i, so "Style" at index 2 lands in column 4,
    // over the style menus.
    const char* heads[] = {"Line", "", "Style", "Pitch", "Marker", "", "Type", "Size", "Match"};
    for (int i = 0; i < 9; ++i)
        if (*heads[i] != '\0') b.Label(heads[i], 1, 2 + i);
    for (int k = 0; k < 12; ++k) {
        const Profile_Row_Controls& c = Profile_Row_Control_Numbers[k];
        // Row 1 holds the headings, so the twelve profiles take rows 2 to 13 and the "All" line
        // follows in row 14. The label counts from 1 while the table of control numbers is indexed
        // from 0.
        const int row = 2 + k;
        b.Label(std::to_string(k + 1), row, 1);
        b.Colour(c.line_swatch, c.line_button, "Color", row, 2);
        b.Menu(c.style, row, 4);
        b.Menu(c.pitch, row, 5);
        b.Colour(c.marker_swatch, c.marker_button, "Color", row, 6);
        b.Menu(c.marker_type, row, 8);
        b.Spin(c.marker_size, row, 9, 1, 30);
        b.Add(c.match, Control_Kind::Check, "", row, 10);
    }
    b.Label("All", 14, 1);
    // Spans two columns because this line has no swatch: the button covers the width of the swatch
    // and button above it. Size and match have no counterpart here.
    b.Add(All_Line_Colour_Button, Control_Kind::Push_Button, "Same color", 14, 2, 2);
    b.Menu(All_Line_Style, 14, 4);
    b.Menu(All_Line_Pitch, 14, 5);
    b.Add(All_Marker_Colour_Button, Control_Kind::Push_Button, "Same color", 14, 6, 2);
    b.Menu(All_Marker_Type, 14, 8);
}

// Shared by the two curves, whose menus and size must stay under the headings Prf_Tab places in
// row 3, columns 4 to 7. The marker has no colour of its own here, so a single swatch serves the
// row.
void Prf_Curve_Row(Table_Builder& b, const Prf_Curve_Controls& c, const char* name, int row) {
    b.Label(name, row, 1);
    b.Colour(c.swatch, c.button, "Color", row, 2);
    b.Menu(c.style, row, 4);
    b.Menu(c.pitch, row, 5);
    b.Menu(c.marker, row, 6);
    b.Spin(c.marker_size, row, 7, 1, 30);
}

void Prf_Tab(Table_Builder& b) {
    b.tab = Preferences_Tab_Of_Page(Page_Prf);
    b.Label("Profile # :", 1, 1);
    // Added under a control number of its own instead of through Label, so that its empty text can
    // be addressed and filled later; the file name below works the same way.
    b.Add(Prf_Number_Label, Control_Kind::Label, "", 1, 2, 2);
    b.Label("Filename :", 2, 1);
    b.Add(Prf_File_Label, Control_Kind::Label, "", 2, 2, 6);
    b.Label("Style", 3, 4);
    b.Label("Pitch", 3, 5);
    b.Label("Marker", 3, 6);
    b.Label("Size", 3, 7);
    Prf_Curve_Row(b, Prf_Ycalc_Row, "Ycalc", 4);
    Prf_Curve_Row(b, Prf_Ydif_Row, "Ydif", 5);
    b.Label("Reflexions", 6, 1);
    b.Colour(Prf_Reflection_Swatch, Prf_Reflection_Button, "Color", 6, 2);
    // Placed in column 5 to stay under "Pitch"; column 4 is empty because reflections have no
    // style menu.
    b.Menu(Prf_Reflection_Pitch, 6, 5);
    b.Add(Prf_Live_Reflections, Control_Kind::Check, "Enable Live mode  Reflexions", 6, 6, 2);
    b.Add(Prf_Show_Excluded, Control_Kind::Check, "Show exclude regions", 7, 1);
    b.Colour(Prf_Excluded_Swatch, Prf_Excluded_Button, "Color", 7, 2);
    b.Add(Prf_Excluded_Match, Control_Kind::Check, "Match color with foreground", 7, 4, 2);
    b.Add(Prf_Ignore_Side_Excluded, Control_Kind::Check, "Ignore exclude region at sides", 8, 4, 2);
    b.Label("Axe Y", 9, 1);
    b.Add(Prf_Hide_Negative, Control_Kind::Check, "Hide negative values", 9, 2, 3);
}

void QuickView_Tab(Table_Builder& b) {
    b.tab = Preferences_Tab_Of_Page(Page_QuickView);
    b.Label("Windowd QuickView PRF", 1, 1, 3);
    b.Label("Background", 2, 1);
    b.Colour(QV_Background_Swatch, QV_Background_Button, "Color", 2, 2);
    b.Label("Foreground", 3, 1);
    b.Colour(QV_Foreground_Swatch, QV_Foreground_Button, "Color", 3, 2);
}

void Contour2D_Tab(Table_Builder& b) {
    b.tab = Preferences_Tab_Of_Page(Page_Contour2D);
    b.Add(C2_Title, Control_Kind::Text, "Title", 1, 1, 8);
    // Joined by index to C2_Colour_Swatches and C2_Colour_Buttons, so the three must keep the same
    // order.
    const char* names[] = {"Background", "Foreground", "Minimun Z", "Maximum Z"};
    for (int i = 0; i < 4; ++i) {
        b.Label(names[i], 2 + i, 1);
        b.Colour(C2_Colour_Swatches[i], C2_Colour_Buttons[i], "Color", 2 + i, 2);
    }
    b.Add(C2_Graph_Type, Control_Kind::Combo, "Type graph", 6, 1, 4);
    b.Label("Type graph Fill Custom setting", 7, 1, 4);
    b.Add(C2_Granularity, Control_Kind::Combo, "Granularity", 8, 1, 2);
    b.Label("# Levels", 8, 3);
    b.Spin(C2_Levels, 8, 4, Contour_Levels_Min, Contour_Levels_Max);
    // Twenty levels in four rows of five, each its swatch and its "C" button.
    for (int level = 1; level <= Contour_Level_Colours; ++level) {
        // Level 7 gives row 9 + 6 / 5 = 10 and column 1 + 2 * (6 % 5) = 3, its button going to
        // column 4. Level 20 ends the block in row 12, column 9, which leaves row 13 for the
        // palette button.
        const int row = 9 + (level - 1) / 5;
        const int column = 1 + 2 * ((level - 1) % 5);
        b.Colour(C2_Level_Swatch(level), C2_Level_Button(level), "C", row, column);
    }
    b.Add(C2_Palette_Button, Control_Kind::Push_Button, "Palette A", 13, 1, 2);
}

Gui::Dialog_Table Preferences_Table() {
    Table_Builder b;
    b.table.number = Preferences_Dialog_Number;
    b.table.title = "Preferences";
    // The captions follow the order of Preferences_Pages, and the tab numbers from
    // Preferences_Tab_Of_Page have to agree with that order.
    for (const auto& page : Preferences_Pages) b.table.tabs.emplace_back(page.caption);
    Environment_Tab(b);
    Graph2D_Tab(b);
    Graph3D_Tab(b);
    Surface3D_Tab(b);
    Profiles_Tab(b);
    Prf_Tab(b);
    QuickView_Tab(b);
    Contour2D_Tab(b);
    // Back to 0, or the buttons below would land on the contour tab, the last one filled. They
    // belong to the dialog as a whole and not to one page.
    b.tab = 0;
    b.Add(Pref_Apply_Button, Control_Kind::Push_Button, "Apply", 1, 1);
    b.Add(Pref_Exit_Button, Control_Kind::Push_Button, "Exit", 1, 2);
    b.Add(Pref_Save_Global_Button, Control_Kind::Push_Button, "Save global preferences", 1, 3);
    b.Add(Pref_Save_Local_Button, Control_Kind::Push_Button, "Save local pref.", 1, 4);
    b.Add(Pref_Load_Local_Button, Control_Kind::Push_Button, "Load local pref.", 1, 5);
    b.table.default_button = Pref_Apply_Button;
    return b.table;
}

}  // namespace

// Built at the first call and kept for the rest of the run, so the reference stays valid and
// callers share one table.
const Gui::Dialog_Table& Preferences_Dialog_Table() {
    static const Gui::Dialog_Table table = Preferences_Table();
    return table;
}

void Register_Preferences_Dialog() {
    // The static's initialiser runs once, so repeated calls do not register the dialog again. A
    // failure is reported once through Plotter_Fault with the kit's error text, and later calls do
    // not retry.
    static const bool registered = [] {
        std::string error;
        const bool ok = Gui::Register_Dialog(Preferences_Dialog_Table(), &error);
        if (!ok) Plotter_Fault("preferences_table", "Register_Preferences_Dialog", 1, error);
        return ok;
    }();
    (void)registered;
}

}  // namespace Plotter
