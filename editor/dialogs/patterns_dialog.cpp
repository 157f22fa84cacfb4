// The Patterns dialog (107): one pattern at a time, its weight, adding and deleting patterns,
// and the dialogs of the shown pattern; with the background (118) and excluded-regions (119)
// dialogs of one pattern.
#include "editor/dialogs/dialog_buttons.hpp"
#include "editor/model/editor_job.hpp"
#include "editor/dialogs/patterns_field_values.hpp"
#include "editor/dialogs/section_dialogs.hpp"
#include "editor/model/editor_limits.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/pattern_operations.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Editor {

using Refinement_Model::Refinement_Job;

namespace {

using namespace Gui;
using Refinement_Model::Pattern_Record;

// Pattern numbers count from 1, the block from 0. The clamp keeps the index within the block, so n
// = 0 yields the record of pattern 1 rather than an error; callers must test for "no pattern"
// first.
Pattern_Record& Pattern(Refinement_Job& job, int n) { return job.Per_Pattern_Block[std::size_t(std::clamp(n, 1, Editor_Max_Patterns) - 1)]; }

constexpr int Patterns = 107;
constexpr int Pattern_Label_Field = 1035, Weight = 1132;
constexpr int First = 1136, Previous = 1137, Next = 1140, Last = 1141, Add = 1138, Remove = 1139;
constexpr int Data_File = 1022, Background = 1133, Excluded = 1134, Geometry = 1039, Scattering = 1129;
// The buttons that need a shown pattern; Set_Pattern_Buttons greys or enables them as one group,
// together with the weight field.
constexpr int Per_Pattern_Buttons[] = {Data_File, Background, Excluded, Geometry, Scattering};

void Register_Patterns() {
    Dialog_Table t;
    t.number = Patterns;
    t.title = "Patterns Information";
    Control weight = Make_Control(Weight, Control_Kind::Real, "Weight:", 2, 1, 2);
    weight.format = "(F6.4)";
    // These bounds are what makes Get_Real refuse a weight outside 0 to 1; Store_Weight has no
    // range test of its own.
    weight.minimum = 0.0;
    weight.maximum = 1.0;
    auto button = [](int number, const char* label, int row, int column) {
        return Make_Control(number, Control_Kind::Push_Button, label, row, column);
    };
    t.controls = {Make_Control(Pattern_Label_Field, Control_Kind::Label, "Pattern: 0/0", 1, 1, 2),
                  weight,
                  button(First, "First Pattern", 3, 1), button(Previous, "Previous Pattern", 3, 2),
                  button(Next, "Next Pattern", 3, 3), button(Last, "Last Pattern", 3, 4),
                  button(Add, "Add Pattern", 4, 1), button(Remove, "Delete Pattern", 4, 2),
                  button(Data_File, "Data file/Peak shape", 5, 1), button(Background, "Background Type", 5, 2),
                  button(Excluded, "Excluded Regions", 5, 3), button(Geometry, "Geometry/IRF", 6, 1),
                  button(Scattering, "User Scatt. Factors", 6, 2),
                  button(1, "OK", 7, 1), button(2, "Cancel", 7, 2), button(Help_Button, "Help", 7, 3)};
    Register_Dialog(t);
}

// The tail of an error message. Done falls out of the switch to the empty string, as callers ask
// only after a failure.
std::string Status_Text(Refinement_Model::Pattern_Operation_Status s) {
    using S = Refinement_Model::Pattern_Operation_Status;
    switch (s) {
    case S::Pattern_Limit: return "the editor holds no further pattern";
    case S::Nothing_To_Remove: return "there is no pattern to remove";
    case S::Bad_Pattern_Number: return "there is no such pattern";
    case S::No_Memory: return "there is not enough memory";
    case S::Done: break;
    }
    return {};
}

// The dialog's own state while it runs: the shown pattern (0: none) and the shown weight.
struct Patterns_Page {
    explicit Patterns_Page(Refinement_Job& edited) : job(edited) {}

    // A reference to the edited job, not a copy: weights, added patterns and deletions reach it at
    // once, before OK.
    Refinement_Job& job;
    int current = 0;
    Shown_Fields fields{Patterns};

    // Called after each change of current or NPATT, as neither the label nor the weight follows
    // them by itself. Without patterns the label reads "Pattern: 0/0".
    void Show() {
        char text[32];
        std::snprintf(text, sizeof text, "Pattern: %1d/%1d", current, job.Job.NPATT);
        Put_Text(Patterns, Pattern_Label_Field, text);
        // The test is needed because Pattern(job, 0) would give the first record. Put_Real also
        // replaces the remembered text, so that the next Store_Weight compares with this pattern's
        // weight and not the previous one's.
        if (current >= 1) fields.Put_Real(Weight, Pattern(job, current).W_PAT, "(F6.4)");
        else Clear_Field(Patterns, Weight);
    }
    // Greys the moves that lead nowhere. With three patterns and current = 1, First and Previous
    // are off, Next and Last on; with current = 0 all these buttons are off. Add stays as it is,
    // since Add_Pattern tests the limit itself.
    void Set_Navigation() {
        Set_Enabled(Patterns, First, current > 1);
        Set_Enabled(Patterns, Previous, current > 1);
        Set_Enabled(Patterns, Next, current >= 1 && current < job.Job.NPATT);
        Set_Enabled(Patterns, Last, current >= 1 && current < job.Job.NPATT);
        Set_Enabled(Patterns, Remove, current >= 1);
    }
    void Set_Pattern_Buttons(bool on) {
        for (const int b : Per_Pattern_Buttons) Set_Enabled(Patterns, b, on);
        Set_Enabled(Patterns, Weight, on);
    }
    // The weight field into the shown pattern; false with the message shown when it does not
    // read as a weight from 0 to 1.
    bool Store_Weight() {
        // Nothing to store counts as success, so that OK and the navigation buttons still work
        // without a pattern or with a greyed weight.
        if (current < 1 || !Is_Enabled(Patterns, Weight)) return true;
        // Starts from the model's value because Get_Real leaves w alone when the text is as shown.
        // A weight of 0.33333 shown as 0.3333 thus stays 0.33333, and the comparison below does
        // not mark the job as modified.
        float w = Pattern(job, current).W_PAT;
        if (!fields.Get_Real(Weight, w)) {
            Editor_Error("The weight of a pattern must be a number from 0 to 1");
            return false;
        }
        if (w != Pattern(job, current).W_PAT) Shell_Part().File_State.Modified = true;
        Pattern(job, current).W_PAT = w;
        return true;
    }
    void Add_Pattern() {
        if (job.Job.NPATT >= Editor_Max_Patterns) {
            Editor_Error("=> Error increasing the number of Patterns. You have the maximum possible! ");
            return;
        }
        // The arrays are enlarged before the count is raised: on failure the method returns with
        // NPATT and current as they were.
        const auto s = Refinement_Model::Increase_Pattern_Arrays(job);
        if (s != Refinement_Model::Pattern_Operation_Status::Done) {
            Editor_Error("=> Error increasing the number of Patterns: " + Status_Text(s));
            return;
        }
        // A negative count is taken as 0, so the first added pattern is number 1.
        job.Job.NPATT = std::max(job.Job.NPATT, 0) + 1;
        // Added and deleted patterns stay after Cancel: they are edits to save.
        Shell_Part().File_State.Modified = true;
        // The new pattern is the last one and becomes the shown one; the caller then refreshes the
        // label and buttons.
        current = job.Job.NPATT;
        Pattern(job, current).W_PAT = 1.0f;
        // The first pattern of an empty job brings the greyed per-pattern buttons back; with more
        // patterns they are on already.
        if (job.Job.NPATT == 1) Set_Pattern_Buttons(true);
        // A lone pattern in the single-pattern layout has its weight greyed. Once a second one
        // joins it, weights must be editable again.
        Set_Enabled(Patterns, Weight, true);
    }
    void Delete_Pattern() {
        if (current < 1) return;
        // The only pattern has no later ones to move down, so the model call is skipped and just
        // the count drops to 0.
        if (job.Job.NPATT > 1) {
            // Every per-pattern datum of the later patterns moves down one place.
            const auto s = Refinement_Model::Delete_Pattern_From_Model(job, current);
            if (s != Refinement_Model::Pattern_Operation_Status::Done) {
                Editor_Error("=> Error deleting Pattern #" + std::to_string(current) + ": " + Status_Text(s));
                return;
            }
        }
        // Lowered only after the model has deleted the pattern, so a failed deletion leaves the
        // count in step with the data.
        job.Job.NPATT = std::max(job.Job.NPATT - 1, 0);
        // The plot request names its pattern by number: it follows that pattern down one
        // place, and names the pattern now in the deleted one's place (the new last when the
        // last went) when the deleted one was plotted. A number beyond the patterns would make
        // the saved file unreadable.
        int& plot = job.Job.Plot_Pattern;
        // With four patterns and number 2 deleted, plot 3 becomes 2, while plot 2 stays 2 and now
        // names the former third. With number 4 deleted, plot 4 is cut to 3 by the next line.
        if (plot > current) --plot;
        plot = std::min(plot, job.Job.NPATT);
        Shell_Part().File_State.Modified = true;
        // Deleting in the middle keeps the number, which now shows the following pattern; deleting
        // the last of three shows number 2; deleting the only one gives 0.
        current = std::min(current, job.Job.NPATT);
        if (job.Job.NPATT == 0) Set_Pattern_Buttons(false);
    }
};

// ---- background ----
constexpr int Background_Dialog = 118;
constexpr int Filter_Points = 1112, Background_File = 1178, Browse = 1105, Origin = 1180;
constexpr int Kind_Group = 1171;  // the group of the buttons 1171, 1176, 1177, 1181, 1174, 1172, 1173, 1175

void Register_Background() {
    Dialog_Table t;
    t.number = Background_Dialog;
    t.title = "Background Information";
    // The 1-based place of an item in this list is the option value used by Kind_Position,
    // Set_Background_States and the switch on OK. A changed order must be carried into all three.
    Control kind = Make_Control(Kind_Group, Control_Kind::Radio, "Background type", 1, 1, 3);
    kind.items = {" 6-Coefficients polynomial function",
                  "12-Coefficients polynomial function",
                  "Debye-like (12-coeff.)+ polynomial functions (6-coeff)",
                  "12-Coefficients Fourier-cosine series",
                  "Fourier Filtering",
                  "Background File transformed by 4-coefficients expression",
                  "Linear Interpolation between a set background points with refinable heights",
                  "Interpolation by cubic splines"};
    kind.default_value = "1";
    Control points = Make_Control(Filter_Points, Control_Kind::Real, "Number of points taken for Fourier Filter:", 2, 1, 2);
    points.minimum = 0.0;
    points.maximum = 100000.0;
    Control origin = Make_Control(Origin, Control_Kind::Real, "Origin of the polynomial:", 4, 1, 2);
    origin.format = "(F10.3)";
    t.controls = {kind, points,
                  Make_Control(Background_File, Control_Kind::Text, "Background file:", 3, 1, 2),
                  Make_Control(Browse, Control_Kind::Push_Button, "Browse...", 3, 3),
                  origin};
    Add_Ok_Cancel_Help(t, 5);
    Register_Dialog(t);
}

// The background kind with the sign the control file gives it. The model may hold the
// magnitude with its sign flag (as the reader leaves it) or the signed kind; both read the same.
int Signed_Nba(const Pattern_Record& r) { return r.Nba < 0 ? r.Nba : (r.Nba_Sign < 0 ? -r.Nba : r.Nba); }
// Stored signed, with the sign flag to match: the writer gives the file the same kind
// whichever way the model holds it.
void Store_Signed_Nba(Pattern_Record& r, int nba) {
    r.Nba = nba;
    // The flag must follow the new value: with -1 left over from an older kind, a stored 1 would
    // be read back by Signed_Nba as -1, another kind. Zero gets the flag 1.
    r.Nba_Sign = nba < 0 ? -1 : 1;
}

// From the signed kind to the radio position, 0 for none. Values -4 to 1 each name one kind, while
// larger magnitudes share a button: 12 gives 7, -8 gives 8.
int Kind_Position(int nba) {
    switch (nba) {
    case 0: return 1;
    case -3: return 2;
    case -1: return 3;
    case -4: return 4;
    case -2: return 5;
    case 1: return 6;
    // Cubic-spline points are Nba -6 and below; -5 is the Chebyshev series, which no button
    // names: none is selected, and OK without a choice keeps it.
    default: return nba >= 2 ? 7 : nba <= -6 ? 8 : 0;
    }
}

// Only Fourier filtering uses the window and only the file kind uses the file and its Browse
// button. Position 0 greys all three; the origin stays editable for every kind.
void Set_Background_States(int position) {
    Set_Enabled(Background_Dialog, Filter_Points, position == 5);
    Set_Enabled(Background_Dialog, Background_File, position == 6);
    Set_Enabled(Background_Dialog, Browse, position == 6);
}

// ---- excluded regions ----
constexpr int Excluded_Dialog = 119;
// 1181 is also a radio button of dialog 118. Controls are addressed by dialog and number together,
// so the two do not clash.
constexpr int Region_Count = 1181, Region_Grid = 1182;
// A limit of the spinner, not of the model, whose own bound is Max_Excluded_Regions.
constexpr int Max_Regions_Shown = 25;

void Register_Excluded() {
    Dialog_Table t;
    t.number = Excluded_Dialog;
    t.title = "Exclude Regions";
    Control count = Make_Control(Region_Count, Control_Kind::Spin, "Number of excluded Regions:", 1, 1, 2);
    count.minimum = 0;
    count.maximum = Max_Regions_Shown;
    Control grid = Make_Control(Region_Grid, Control_Kind::Grid, "", 2, 1, 3);
    grid.columns = {Grid_Column{"Low limit", Cell_Kind::Real, "(F12.2)", {}, 0},
                    Grid_Column{"High limit", Cell_Kind::Real, "(F12.2)", {}, 0}};
    t.controls = {count, grid};
    Add_Ok_Cancel_Help(t, 3);
    Register_Dialog(t);
}

// The rows are set before their labels, so that each label has a row to go to.
void Label_Regions(int count) {
    Set_Grid_Rows(Excluded_Dialog, Region_Grid, count);
    for (int r = 1; r <= count; ++r) Set_Grid_Row_Label(Excluded_Dialog, Region_Grid, r, "Region " + std::to_string(r));
}

}  // namespace

void Edit_Patterns_Information() {
    auto& job = Editor_Job();
    Register_Patterns();
    if (!Load_Dialog(Patterns)) return;
    // Brings the count into the range that Pattern() can address, before the page derives its
    // shown pattern from it.
    job.Job.NPATT = std::clamp(job.Job.NPATT, 0, Editor_Max_Patterns);
    Patterns_Page page(job);
    page.current = job.Job.NPATT >= 1 ? 1 : 0;
    page.Show();
    // Greyed, the weight is also skipped by Store_Weight, so the model keeps its value.
    if (job.Job.NPATT == 1 && job.Job.Single_Pattern_Layout) Set_Enabled(Patterns, Weight, false);
    if (job.Job.NPATT == 0) page.Set_Pattern_Buttons(false);
    page.Set_Navigation();
    // Moving between patterns does not touch this button, so it stays grey from one pattern to the
    // next.
    if (job.Job.Cry != 0) Set_Enabled(Patterns, Background, false);

    // The handler returns 0 to stay in the dialog, 1 for OK and 2 for Cancel.
    Run_Section_Dialog(Patterns, "dialog_patterns.htm", [&](const Message& m) -> int {
        if (m.kind != Message_Kind::Button || m.dialog != Patterns) return 0;
        const int b = m.value;
        // Cancel comes before Store_Weight: an unreadable weight cannot hold the dialog open, and
        // the text in the field is dropped.
        if (b == 2) return 2;
        // A greyed button does nothing (no pattern, the first or last one, a single-crystal job).
        if (b != 1 && !Is_Enabled(Patterns, b)) return 0;
        if (b == 1) {
            if (!page.Store_Weight()) return 0;
            // The single-pattern layout fits exactly one pattern; any other count, 0 included,
            // clears it on OK.
            if (job.Job.NPATT != 1) job.Job.Single_Pattern_Layout = false;
            return 1;
        }
        if (b == First || b == Previous || b == Next || b == Last || b == Add || b == Remove) {
            // The field still belongs to the old pattern, so it is stored before current changes;
            // later it would land in another pattern's record. A bad weight blocks the move, and
            // adding or deleting as well.
            if (!page.Store_Weight()) return 0;
            if (b == First) page.current = std::min(1, job.Job.NPATT);
            // The lower bound is 1 with patterns and 0 without, so current never names a pattern
            // that does not exist.
            if (b == Previous) page.current = std::max(page.current - 1, std::min(1, job.Job.NPATT));
            if (b == Next) page.current = std::min(page.current + 1, job.Job.NPATT);
            if (b == Last) page.current = job.Job.NPATT;
            if (b == Add) page.Add_Pattern();
            if (b == Remove) page.Delete_Pattern();
            page.Show();
            page.Set_Navigation();
            return 0;
        }
        // The dialogs below take a pattern number from 1. The weight is not stored here; its text
        // waits in the field for OK or a move.
        if (page.current < 1) return 0;
        if (b == Data_File) Edit_Pattern_Data_File(job, page.current);
        if (b == Background) Edit_Pattern_Background(job, page.current);
        if (b == Excluded) Edit_Excluded_Regions(job, page.current);
        if (b == Geometry) Edit_Pattern_Geometry(job, page.current);
        if (b == Scattering) Edit_Scattering_Sets(job, page.current);
        return 0;
    });
}

void Edit_Pattern_Background(Refinement_Job& job, int n) {
    // Tested here because Pattern() would clamp a bad number and the dialog would edit the wrong
    // record.
    if (n < 1 || n > Editor_Max_Patterns) return;
    Register_Background();
    if (!Load_Dialog(Background_Dialog)) return;
    Pattern_Record& r = Pattern(job, n);
    Shown_Fields f(Background_Dialog);
    f.Put_Real(Origin, r.Bkpos, "(F10.3)");
    // The kind at opening is kept for OK, which falls back on it when no button is chosen or when
    // the kind stays the same.
    const int nba = Signed_Nba(r);
    const int position = Kind_Position(nba);
    Put_Option(Background_Dialog, Kind_Group, position);
    Set_Background_States(position);
    // The window is shown for every kind, so that choosing Fourier filtering starts from it.
    f.Put_Real(Filter_Points, r.Background_Filter_Window, "(F10.2)");

    Run_Section_Dialog(Background_Dialog, "dialog_patbackground.htm", [&](const Message& m) -> int {
        if (m.dialog != Background_Dialog) return 0;
        if (m.kind == Message_Kind::Field_Changed && m.value == Kind_Group) {
            Set_Background_States(Get_Option(Background_Dialog, Kind_Group).value);
            return 0;
        }
        if (m.kind != Message_Kind::Button) return 0;
        if (m.value == Browse) {
            std::string file = Open_File_Dialog("Refinora Input Files", "Name of Background Data File|*.bac|");
            if (!file.empty()) {
                // A name without an extension gets one: "sample" becomes "sample.bac". An empty
                // name leaves the field as it was.
                if (file.find('.') == std::string::npos) file += ".bac";
                Put_Text(Background_Dialog, Background_File, file);
            }
            return 0;
        }
        if (m.value == 2) return 2;
        if (m.value != 1) return 0;
        // Both values are read into locals first, so a field that cannot be read leaves the
        // pattern untouched.
        float origin = r.Bkpos, window = r.Background_Filter_Window;
        const int chosen = Get_Option(Background_Dialog, Kind_Group).value;
        // The window is read only when Fourier filtering is chosen; for other kinds its field is
        // greyed and its text must not block OK.
        if (!f.Get_Real(Origin, origin) || (chosen == 5 && !f.Get_Real(Filter_Points, window))) {
            Editor_Error("There are some fields undefined");
            return 0;
        }
        r.Bkpos = origin;
        int kind = nba;
        switch (chosen) {
        case 1: kind = 0; break;
        case 2: kind = -3; break;
        case 3: kind = -1; break;
        case 4: kind = -4; break;
        case 5: kind = -2; r.Background_Filter_Window = window; break;
        case 6: kind = 1; break;
        // Buttons 7 and 8 stand for a range of values, so a value already in the range is kept: 14
        // stays 14, whereas a change from kind 0 starts at 10. The spline case mirrors this with
        // -10.
        case 7: kind = nba >= 2 ? nba : 10; break;
        case 8: kind = nba <= -6 ? nba : -10; break;
        default: break;
        }
        Store_Signed_Nba(r, kind);
        return 1;
    });
}

void Edit_Excluded_Regions(Refinement_Job& job, int n) {
    if (n < 1 || n > Editor_Max_Patterns) return;
    Register_Excluded();
    if (!Load_Dialog(Excluded_Dialog)) return;
    Pattern_Record& r = Pattern(job, n);
    Set_Dialog_Title(Excluded_Dialog, "Exclude Regions: " + Pattern_Label(n));
    Shown_Fields f(Excluded_Dialog);
    // A file may give more regions than the dialog's 25; the spinner then reaches them all.
    const int nex = std::clamp(r.Nex, 0, Refinement_Model::Max_Excluded_Regions);
    f.Put_Spin(Region_Count, nex, 0, Max_Regions_Shown);
    if (nex > 0) {
        Label_Regions(nex);
        for (int k = 1; k <= nex; ++k) {
            f.Put_Cell_Real(Region_Grid, k, 1, r.LowT[std::size_t(k - 1)], "(F12.2)");
            f.Put_Cell_Real(Region_Grid, k, 2, r.HighT[std::size_t(k - 1)], "(F12.2)");
        }
    } else {
        // Without regions there are no rows to fill; the grid is enabled when the count rises
        // above 0.
        Set_Enabled(Excluded_Dialog, Region_Grid, false);
    }

    // OK: the count and every row read into the pattern; 0 after the message when one cannot
    // be read (Store_All_Or_Nothing then gives the pattern back its regions).
    const auto store_regions = [&]() -> int {
        int count = 0;
        // The upper bound matters as much as the read: count drives the indexing of both limit
        // arrays below.
        if (!f.Get_Spin(Region_Count, count) || count < 0 || count > Refinement_Model::Max_Excluded_Regions) {
            Editor_Error("There are some fields undefined");
            return 0;
        }
        // The count and the limits are written while later cells are still unread, so this
        // function must run through Store_All_Or_Nothing.
        r.Nex = count;
        for (int column = 1; column <= 2; ++column) {
            auto& limits = column == 1 ? r.LowT : r.HighT;
            for (int k = 1; k <= count; ++k) {
                // Rows present at opening start from the model's limit, which survives if the cell
                // is unedited. With nex = 2 and count = 3, row 3 starts at 0 and needs a readable
                // cell.
                float v = k <= nex ? limits[std::size_t(k - 1)] : 0.0f;
                // A row added by the count has no shown text: it must be typed.
                const bool ok = k <= nex ? f.Get_Cell_Real(Region_Grid, k, column, v) : [&] {
                    const Field_Read<double> read = Single_Precision(Get_Cell_Real(Excluded_Dialog, Region_Grid, k, column));
                    v = static_cast<float>(read.value);
                    return read.ok();
                }();
                if (!ok) {
                    Editor_Error("Cells are undefined. Please check it!");
                    return 0;
                }
                limits[std::size_t(k - 1)] = v;
            }
        }
        return 1;
    };

    Run_Section_Dialog(Excluded_Dialog, "dialog_patexcludereg.htm", [&](const Message& m) -> int {
        if (m.dialog != Excluded_Dialog) return 0;
        if (m.kind == Message_Kind::Field_Changed && m.value == Region_Count) {
            const Field_Read<long long> count = Get_Integer(Excluded_Dialog, Region_Count);
            // A count that cannot be read is treated as 0 while typing: the grid is greyed and its
            // rows are left alone. Only OK reports the error.
            const int c = count.ok() ? static_cast<int>(count.value) : 0;
            if (c > 0) Label_Regions(std::min(c, Refinement_Model::Max_Excluded_Regions));
            Set_Enabled(Excluded_Dialog, Region_Grid, c > 0);
            return 0;
        }
        if (m.kind != Message_Kind::Button) return 0;
        if (m.value == 2) return 2;
        if (m.value != 1) return 0;
        // The listed members are those store_regions writes; a further one written there must be
        // added here to be restored on failure.
        return Store_All_Or_Nothing(store_regions, r.Nex, r.LowT, r.HighT);
    });
}

}  // namespace Editor
