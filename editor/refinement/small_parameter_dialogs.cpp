// Four small dialogs of the Refinement Information pages: the micro-absorption of a pattern
// (132), the propagation vectors of a phase (170), the further parameters (172) and the
// integrated-intensity parameters (194) of a phase in a pattern. Each reads every cell before
// it stores anything, so a refused OK leaves the model as it was.
#include "editor/refinement/refinement_codes.hpp"
#include "editor/model/editor_job.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/refinement/small_parameter_cells.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/phase_kind.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Editor {

namespace {

using namespace Refinement_Model;
using Gui::Control_Kind;
using Gui::Make_Control;

constexpr int Refine_All = Refine_All_Button, Fix_All = Fix_All_Button;
constexpr const char* Undefined = "Some fields are undefined";
// These limits set the spin's maximum, the grid's rows and the size of the working vectors alike,
// so a change must keep all three together.
constexpr int Max_Vectors_Shown = 50, Max_Further = 100;
constexpr std::size_t Rigid_Body_Name_Length = 9;  // a TLS name as the control-file reader takes it

// With codes, each title makes two columns, the value and its check box, so value k (from 0)
// stands in column 2k + 1: for P0, Cp and Tau these are columns 1, 3 and 5. The cell lists built
// below rely on this spacing. Without codes the values stand side by side.
Gui::Control Value_Code_Grid(int number, int row, const std::vector<std::string>& titles, const std::string& format,
                             int rows, bool codes = true) {
    auto g = Make_Control(number, Control_Kind::Grid, "", row, 1, 3);
    for (const std::string& t : titles) {
        g.columns.push_back(Grid_Cell_Column(t, Gui::Cell_Kind::Real, format));
        if (codes) g.columns.push_back(Grid_Cell_Column("", Gui::Cell_Kind::Check));
    }
    g.rows = rows;
    return g;
}

// Patterns and phases are numbered from 1 and stored from 0. These accessors do not test their
// argument, so each dialog calls Valid_Pattern or Valid_Phase before using them.
Pattern_Record& Pattern_Of(Refinement_Job& job, int p) { return job.Per_Pattern_Block[static_cast<std::size_t>(p - 1)]; }
Phase_Record& Phase_Of(Refinement_Job& job, int f) { return job.Phase[static_cast<std::size_t>(f - 1)]; }
// The record of a phase in a pattern is reached through the pattern, which holds one entry per
// phase.
Phase_Pattern_Record& Pair(Refinement_Job& job, int f, int p) { return Pattern_Of(job, p).Phase[static_cast<std::size_t>(f - 1)]; }
bool Valid_Pattern(int p) { return p >= 1 && p <= Max_Patterns; }
bool Valid_Phase(int f) { return f >= 1 && f <= Max_Phases; }

// The value cells of a set, in grid order, for Refine All / Fix All.
std::vector<std::pair<int, int>> Places(const Value_Code_Cells& cells) {
    // Cells without a code have no status to show and are left out. For Working_Cells the code
    // pointers are set by Bind, so before that call this list would be empty.
    std::vector<std::pair<int, int>> places;
    for (const Value_Code_Cell& c : cells)
        if (c.code) places.emplace_back(c.column, c.row);
    return places;
}

// Cells over copies of the model's values: read into the copies, stored only when all read.
struct Working_Cells {
    // The vectors run in parallel: entry i of each belongs to cell i. Values and codes are the
    // copies being edited, targets and code_targets the model slots they came from.
    std::vector<float> values, codes;
    std::vector<float*> targets, code_targets;
    Value_Code_Cells cells;
    void Add(int column, int row, float& value, float* code, const std::string& format) {
        targets.push_back(&value);
        code_targets.push_back(code);
        values.push_back(value);
        codes.push_back(code ? *code : 0.0f);
        // The pointers stay null for now, because a later Add may reallocate the values and codes
        // and leave earlier addresses dangling.
        cells.push_back({column, row, nullptr, nullptr, format});
    }
    // Must be called once after the last Add and before the cells are shown or read, since unbound
    // cells are skipped as having no value. A copy of a bound set would still point into the
    // vectors of the original.
    void Bind() {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            cells[i].value = &values[i];
            cells[i].code = code_targets[i] ? &codes[i] : nullptr;
        }
    }
    // Writes every copy back to its model slot, edited or not. Call it only after all grids of the
    // dialog have read, which is what keeps a refused OK from changing the model.
    void Store() const {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            *targets[i] = values[i];
            // A value that was added without a code has nowhere to store one; its zero copy is
            // dropped.
            if (code_targets[i]) *code_targets[i] = codes[i];
        }
    }
};

void Row_Labels(int dialog, int grid, int rows, const std::string& text) {
    // The row count is set before the labels, so that each labelled row exists.
    Gui::Set_Grid_Rows(dialog, grid, rows);
    for (int r = 1; r <= rows; ++r) Gui::Set_Grid_Row_Label(dialog, grid, r, Numbered_Row_Label(text, r));
}

}  // namespace

// The dialogs with a count spin over a value/code grid handle most messages alike: a grid cell
// change (the check box columns every `quantity_columns`), a new count (the grid and the
// controls of `also_enabled` enabled with it, the rows labelled), Cancel, and Refine All / Fix
// All over the cells of the counted rows. Gives the handler's answer for those, nothing for
// OK, which the dialog reads itself.
struct Counted_Grid {
    int dialog = 0, count = 0, grid = 0;
    // Columns taken by one quantity: 2 for a value and its box, 3 where a name column stands
    // before them.
    int quantity_columns = 2;
    std::string row_label, format;
    std::vector<int> also_enabled;
    // Builds the cells of the first n rows. They point into vectors owned by the dialog function,
    // which must therefore outlive this object and keep their size.
    std::function<Value_Code_Cells(int)> cells_of;
};

// The answer 0 leaves the dialog open and 2 cancels it. An empty result means that OK was pressed
// and the caller has to read, check and store.
std::optional<int> Counted_Grid_Message(const Counted_Grid& g, const Gui::Message& m) {
    const int D = g.dialog;
    if (m.kind == Gui::Message_Kind::Field_Changed && m.dialog == D) {
        if (m.value == g.grid) {
            Code_Check_Box_Changed(m, g.quantity_columns, g.format);
        } else if (m.value == g.count) {
            const auto n = Gui::Get_Integer(D, g.count);
            // While the count is not a readable number, for instance in the middle of typing, the
            // grid keeps its present rows and state.
            if (!n.ok()) return 0;
            Gui::Set_Enabled(D, g.grid, n.value > 0);
            for (int control : g.also_enabled) Gui::Set_Enabled(D, control, n.value > 0);
            // A count of zero only disables the grid; its rows and their contents are left
            // standing.
            if (n.value > 0) Row_Labels(D, g.grid, static_cast<int>(n.value), g.row_label);
        }
        return 0;
    }
    if (m.kind != Gui::Message_Kind::Button || m.dialog != D) return 0;
    if (m.value == 2) return 2;
    if (m.value == Refine_All || m.value == Fix_All) {
        // The count is read afresh from the dialog, so the buttons act on the rows now shown and
        // not on those present at opening.
        const auto n = Gui::Get_Integer(D, g.count);
        if (n.ok())
            Refine_Or_Fix_Cells(D, g.grid, Places(g.cells_of(static_cast<int>(n.value))), m.value == Refine_All, g.format);
        return 0;
    }
    if (m.value != 1) return 0;
    // Reached only for button 1 of this dialog, as everything else has been answered above.
    return std::nullopt;
}

void Micro_Absorption_Dialog(Refinement_Job& job, int p) {
    // A pattern number out of range opens nothing and leaves the job alone.
    if (!Valid_Pattern(p)) return;
    constexpr int D = 132, Active = 1344, Grid = 1103;
    const std::string format = "(f10.5)";
    Gui::Dialog_Table t;
    t.number = D;
    t.title = "Microabsorption (X-Rays)";
    t.controls.push_back(Make_Control(Active, Control_Kind::Check, "Active Microabsorption option", 1, 1, 3));
    t.controls.push_back(Value_Code_Grid(Grid, 2, {"P0", "Cp", "Tau"}, format, 1));
    Add_Grid_Buttons(t, 3);
    Gui::Register_Dialog(t);
    if (!Gui::Load_Dialog(D)) return;
    Gui::Set_Dialog_Title(D, "Micro-absorption parameters: " + Pattern_Title_Label(p));
    Gui::Set_Grid_Row_Label(D, Grid, 1, "Coefficients");
    Pattern_Record& r = Pattern_Of(job, p);
    Working_Cells w;
    // P0, Cp and Tau live in slots 9, 10 and 11 of the pattern's values, with their codes at the
    // same indices, and go to grid columns 1, 3 and 5.
    for (int k = 0; k < 3; ++k)
        w.Add(2 * k + 1, 1, r.Pattern_Value[static_cast<std::size_t>(9 + k)], &r.Pattern_Code[static_cast<std::size_t>(9 + k)],
              format);
    w.Bind();
    // Bit 1 of MORE is the micro-absorption line; bit 2 (additional background profiles) stays.
    const bool active = (r.MORE & 1) != 0;
    Gui::Put_Check(D, Active, active);
    // When the option is off the grid is left unfilled as well as disabled, and the stored
    // coefficients are not shown.
    if (active) Put_Value_Code_Cells(D, Grid, w.cells);
    Gui::Set_Enabled(D, Grid, active);
    // The handler works through references to the record and the working cells, so both have to
    // stay alive until the dialog has ended.
    Run_Section_Dialog(D, "dialog_refpatmicroabs.htm", [&](const Gui::Message& m) -> int {
        if (m.kind == Gui::Message_Kind::Field_Changed && m.dialog == D) {
            if (m.value == Active) {
                const auto on = Gui::Get_Check(D, Active);
                // A check box that cannot be read counts as off, here and again on OK.
                Gui::Set_Enabled(D, Grid, on.ok() && on.value);
            } else if (m.value == Grid) {
                Code_Check_Box_Changed(m, 2, "(g12.5)");
            }
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button || m.dialog != D) return 0;
        if (m.value == 2) return 2;
        if (m.value == Refine_All || m.value == Fix_All) {
            // With the option off the grid is disabled, and its cells are not to be given a
            // status.
            if (Gui::Is_Enabled(D, Grid)) Refine_Or_Fix_Cells(D, Grid, Places(w.cells), m.value == Refine_All, format);
            return 0;
        }
        if (m.value != 1) return 0;
        const auto on = Gui::Get_Check(D, Active);
        if (!(on.ok() && on.value)) {
            // Switching the option off clears just this bit (MORE 3 becomes 2) and returns before
            // the cells are read, so the coefficients in the model stay as they were.
            r.MORE &= ~1;
            return 1;
        }
        // The cells are read into the copies; the record changes only through Store, after the
        // last one has read.
        if (!Read_Value_Code_Cells(D, Grid, w.cells)) {
            Editor_Error(Undefined);
            return 0;
        }
        w.Store();
        r.MORE |= 1;
        return 1;
    });
}

void Propagation_Vectors_Dialog(Refinement_Job& job, int f) {
    if (!Valid_Phase(f)) return;
    constexpr int D = 170, Count = 1347, Minus_K = 1348, Grid = 1349;
    const std::string format = "(f12.5)";
    Gui::Dialog_Table t;
    t.number = D;
    t.title = "Propagation vectors";
    auto spin = Make_Control(Count, Control_Kind::Spin, "Number of Propagation vectors:", 1, 1);
    spin.minimum = 0, spin.maximum = Max_Vectors_Shown;
    t.controls.push_back(spin);
    t.controls.push_back(Make_Control(Minus_K, Control_Kind::Check, "-k is added to the list", 1, 2));
    t.controls.push_back(Value_Code_Grid(Grid, 2, {"X", "Y", "Z"}, format, Max_Vectors_Shown));
    Add_Grid_Buttons(t, 3);
    Gui::Register_Dialog(t);
    if (!Gui::Load_Dialog(D)) return;
    Gui::Set_Dialog_Title(D, "Propagation vectors: " + Phase_Title_Label(f));
    Phase_Record& ph = Phase_Of(job, f);
    const bool pairs = ph.Minus_K_Distinct == 'Y';
    // The count is limited before use because it bounds the indexing of the vector arrays below.
    const int nvk = std::clamp(ph.Nvk, 0, Max_Operators);
    // With the -k flag the second half of the list holds the opposites, so only the first half is
    // shown: Nvk 4 with 'Y' gives two rows, with 'N' four.
    const int shown = std::min(pairs ? nvk / 2 : nvk, Max_Vectors_Shown);
    // Rows beyond the shown vectors start from zero values and fixed codes.
    std::vector<Real3> vectors(Max_Vectors_Shown), codes(Max_Vectors_Shown);
    for (int v = 0; v < shown; ++v) {
        vectors[static_cast<std::size_t>(v)] = ph.Propagation_Vectors[static_cast<std::size_t>(v)];
        codes[static_cast<std::size_t>(v)] = ph.Propagation_Vector_Codes[static_cast<std::size_t>(v)];
    }
    // The cells point straight into the working vectors, which are sized for the maximum at the
    // start. A row added with the spin thus has a slot already, and vectors that grew later would
    // leave these pointers dangling.
    auto cells_of = [&](int n) {
        Value_Code_Cells cells;
        for (int v = 1; v <= n; ++v)
            for (int c = 0; c < 3; ++c)
                cells.push_back({2 * c + 1, v, &vectors[static_cast<std::size_t>(v - 1)][static_cast<std::size_t>(c)],
                                 &codes[static_cast<std::size_t>(v - 1)][static_cast<std::size_t>(c)], format});
        return cells;
    };
    Gui::Put_Integer(D, Count, shown);
    Gui::Put_Check(D, Minus_K, pairs);
    Row_Labels(D, Grid, shown, "Vec #");
    Put_Value_Code_Cells(D, Grid, cells_of(shown));
    Gui::Set_Enabled(D, Grid, shown > 0);
    // The -k box has a meaning only when there are vectors; the counted grid message keeps it
    // enabled or disabled together with the grid.
    Gui::Set_Enabled(D, Minus_K, shown > 0);
    const Counted_Grid counted{D, Count, Grid, 2, "Vec #", format, {Minus_K}, cells_of};
    Run_Section_Dialog(D, "dialog_refphapropvec.htm", [&](const Gui::Message& m) -> int {
        // Everything but OK is answered here, so the code below runs for OK alone.
        if (const std::optional<int> handled = Counted_Grid_Message(counted, m)) return *handled;
        const auto n = Gui::Get_Integer(D, Count);
        if (!n.ok()) {
            Editor_Error("The number of propagation vectors must be between 0 and " + std::to_string(Max_Vectors_Shown));
            return 0;
        }
        const int count = static_cast<int>(n.value);
        // A failed read may already have changed some of the working vectors, but the phase is
        // written only further down.
        if (!Read_Value_Code_Cells(D, Grid, cells_of(count))) {
            Editor_Error(Undefined);
            return 0;
        }
        const auto minus_k = Gui::Get_Check(D, Minus_K);
        // With no vectors the box is disregarded, so an empty list is stored with 'N' and not as a
        // list of pairs.
        const bool add = count > 0 && minus_k.ok() && minus_k.value;
        for (int v = 0; v < count; ++v) {
            const std::size_t i = static_cast<std::size_t>(v);
            ph.Propagation_Vectors[i] = vectors[i];
            ph.Propagation_Vector_Codes[i] = codes[i];
            if (add) {  // the opposites follow the vectors, with opposite multipliers
                // The opposites start right after the last vector: with two vectors they take
                // indices 2 and 3, and a component 0.5 with code 21.0 is stored there as -0.5 with
                // code -21.0.
                const std::size_t j = static_cast<std::size_t>(count + v);
                ph.Propagation_Vectors[j] = {-vectors[i][0], -vectors[i][1], -vectors[i][2]};
                ph.Propagation_Vector_Codes[j] = {-codes[i][0], -codes[i][1], -codes[i][2]};
            }
        }
        ph.Minus_K_Distinct = add ? 'Y' : 'N';
        // The stored count includes the opposites, so two vectors with -k give 4, which the
        // opening code halves again.
        ph.Nvk = add ? 2 * count : count;
        return 1;
    });
}

void Further_Parameters_Dialog(Refinement_Job& job, int f, int p) {
    if (!Valid_Phase(f) || !Valid_Pattern(p)) return;
    constexpr int D = 172, Count = 1274, Grid = 1350;
    const std::string format = "(f10.4)";
    Gui::Dialog_Table t;
    t.number = D;
    t.title = "Further Parameters";
    auto spin = Make_Control(Count, Control_Kind::Spin, "Number of Parameters:", 1, 1);
    spin.minimum = 0, spin.maximum = Max_Further;
    t.controls.push_back(spin);
    auto grid = Make_Control(Grid, Control_Kind::Grid, "", 2, 1, 3);
    grid.columns = {Grid_Cell_Column("Name", Gui::Cell_Kind::Text, "", 14), Grid_Cell_Column("Coefficients", Gui::Cell_Kind::Real, format),
                    Grid_Cell_Column("", Gui::Cell_Kind::Check)};
    grid.rows = Max_Further;
    t.controls.push_back(grid);
    Add_Grid_Buttons(t, 3);
    Gui::Register_Dialog(t);
    if (!Gui::Load_Dialog(D)) return;
    Gui::Set_Dialog_Title(D, "Futher Parameters: " + Phase_Title_Label(f) + " " + Pattern_Title_Label(p));
    Phase_Record& ph = Phase_Of(job, f);
    Phase_Pattern_Record& pp = Pair(job, f, p);
    // The stored count is limited to the size of the working vectors before it is used as a loop
    // bound.
    const int furth = std::clamp(ph.Furth, 0, Max_Further);
    std::vector<float> values(Max_Further), codes(Max_Further);
    // Parameter i sits at index 96 + i of the pattern's profile values and codes, so the first is
    // at 97 and the hundredth at 196. The names use the same index in the phase.
    for (int i = 1; i <= furth; ++i) {
        values[static_cast<std::size_t>(i - 1)] = pp.Profile_Value[static_cast<std::size_t>(96 + i)];
        codes[static_cast<std::size_t>(i - 1)] = pp.Profile_Code[static_cast<std::size_t>(96 + i)];
    }
    // Here the value is in column 2 and its box in column 3, because column 1 holds the name. The
    // names are not value cells and are read separately on OK.
    auto cells_of = [&](int n) {
        Value_Code_Cells cells;
        for (int i = 1; i <= n; ++i)
            cells.push_back({2, i, &values[static_cast<std::size_t>(i - 1)], &codes[static_cast<std::size_t>(i - 1)], format});
        return cells;
    };
    Gui::Put_Integer(D, Count, furth);
    Row_Labels(D, Grid, furth, "Parameter #");
    for (int i = 1; i <= furth; ++i)
        Gui::Put_Cell_Text(D, Grid, i, 1, ph.Further_Parameter_Name[static_cast<std::size_t>(96 + i)]);
    Put_Value_Code_Cells(D, Grid, cells_of(furth));
    Gui::Set_Enabled(D, Grid, furth > 0);
    // Three columns make up one quantity here (name, value, box). No other control depends on the
    // count, so the list of those is empty.
    const Counted_Grid counted{D, Count, Grid, 3, "Parameter #", format, {}, cells_of};
    Run_Section_Dialog(D, "dialog_refphapatfurther.htm", [&](const Gui::Message& m) -> int {
        if (const std::optional<int> handled = Counted_Grid_Message(counted, m)) return *handled;
        const auto n = Gui::Get_Integer(D, Count);
        // The last index used is 96 + n, so 97 + n slots are needed; a larger count would write
        // past the profile arrays.
        if (!n.ok() || 97 + n.value > Profile_Slots) {
            Editor_Error("The number of further parameters must be between 0 and " + std::to_string(Max_Further));
            return 0;
        }
        const int count = static_cast<int>(n.value);
        // The control file carries further parameters of their own for rigid-body phases only
        // (its TLS lines); those of a symmetry-mode phase are its mode amplitudes, kept by the
        // atoms dialog. Any other phase would lose them on saving.
        const Phase_Kind kind = Phase_Kind_Of(ph);
        // This is tested before the count matters, so OK is refused for such a phase even with
        // zero parameters; Cancel is the way out.
        if (kind == Phase_Kind::Symmetry_Modes) {
            Editor_Error("The further parameters of a symmetry-mode phase are its mode amplitudes: edit them in the Atoms dialog");
            return 0;
        }
        // A count of zero passes for the other kinds, which lets the user clear parameters the
        // phase can't keep.
        if (kind != Phase_Kind::Rigid_Body && count > 0) {
            Editor_Error("Further parameters are kept in the control file for rigid-body phases only");
            return 0;
        }
        std::vector<std::string> names(static_cast<std::size_t>(count));
        for (int i = 1; i <= count; ++i) {
            const auto name = Gui::Get_Cell_Text(D, Grid, i, 1);
            // An empty name is not a read failure; whether it is acceptable depends on the kind of
            // phase and is decided below.
            if (!name.ok() && name.state != Gui::Field_State::Empty) {
                Editor_Error(Undefined);
                return 0;
            }
            // Names are cut to 14 characters, the width given to the name column.
            names[static_cast<std::size_t>(i - 1)] = name.value.substr(0, 14);
        }
        // A rigid-body phase writes its parameters as TLS lines of a name and two numbers, and
        // the control-file reader takes the name as one word of at most nine characters: an
        // empty name, a blank inside it or a longer one would make the saved file unreadable
        // or shift the values into the wrong fields.
        if (Phase_Kind_Of(ph) == Phase_Kind::Rigid_Body)
            for (int i = 1; i <= count; ++i) {
                // Blanks around the name are dropped before the test, so " T11 " passes as "T11"
                // while "T 11" is refused.
                const std::string name(LTMD_Text_Utilities::Trim_Blanks(names[static_cast<std::size_t>(i - 1)]));
                if (name.empty() || name.size() > Rigid_Body_Name_Length || name.find_first_of(" \t") != std::string::npos) {
                    Editor_Error("The name of further parameter " + std::to_string(i) + " must be one word of at most " +
                                 std::to_string(Rigid_Body_Name_Length) + " characters");
                    return 0;
                }
                // The trimmed form replaces the typed one, so what is stored is exactly what was
                // tested.
                names[static_cast<std::size_t>(i - 1)] = name;
            }
        // The numbers are read last, once the count, the kind of phase and the names have passed.
        // Up to here and through this call only working copies have changed.
        if (!Read_Value_Code_Cells(D, Grid, cells_of(count))) {
            Editor_Error(Undefined);
            return 0;
        }
        // The count and the names belong to the phase and are common to its patterns, while the
        // values and codes below are stored for this pattern only.
        ph.Furth = count;
        // The slot is counted from 1 while the arrays are indexed from 0: three parameters fill
        // indices 97 to 99, and the last slot is 100.
        ph.Last_Further_Slot = 97 + count;
        // Only the first count parameters are written. After the count has been lowered, the slots
        // beyond it keep their former contents and Furth marks where the list ends.
        for (int i = 1; i <= count; ++i) {
            ph.Further_Parameter_Name[static_cast<std::size_t>(96 + i)] = names[static_cast<std::size_t>(i - 1)];
            pp.Profile_Value[static_cast<std::size_t>(96 + i)] = values[static_cast<std::size_t>(i - 1)];
            pp.Profile_Code[static_cast<std::size_t>(96 + i)] = codes[static_cast<std::size_t>(i - 1)];
        }
        return 1;
    });
}

void Integrated_Intensities_Dialog(Refinement_Job& job, int f, int p) {
    if (!Valid_Phase(f) || !Valid_Pattern(p)) return;
    constexpr int D = 194, Cell_Grid = 1267, Scale_Grid = 1359, Extinction_Grid = 1369;
    const std::string format = "(g10.5)";
    Gui::Dialog_Table t;
    t.number = D;
    t.title = "Integrate Intensity";
    t.controls.push_back(Make_Control(9001, Control_Kind::Label, "Cell Parameters", 1, 1, 3));
    auto cell = Make_Control(Cell_Grid, Control_Kind::Grid, "", 2, 1, 3);
    // The cell grid has no check boxes, so its six values stand in adjacent columns 1 to 6, unlike
    // the two grids below it.
    for (const char* c : {"a", "b", "c"}) cell.columns.push_back(Grid_Cell_Column(c, Gui::Cell_Kind::Real, "(f10.5)"));
    for (const char* c : {"alpha", "beta", "gamma"}) cell.columns.push_back(Grid_Cell_Column(c, Gui::Cell_Kind::Real, "(f10.2)"));
    cell.rows = 1;
    t.controls.push_back(cell);
    t.controls.push_back(Make_Control(9002, Control_Kind::Label, "Scale Factors", 3, 1, 3));
    t.controls.push_back(Value_Code_Grid(Scale_Grid, 4, {"1", "2", "3", "4", "5", "6"}, format, 1));
    t.controls.push_back(Make_Control(9003, Control_Kind::Label, "Extintion Parameters", 5, 1, 3));
    t.controls.push_back(Value_Code_Grid(Extinction_Grid, 6, {"1", "2", "3", "4", "5", "6", "7"}, format, 1));
    Add_Grid_Buttons(t, 7);
    Gui::Register_Dialog(t);
    if (!Gui::Load_Dialog(D)) return;
    Gui::Set_Dialog_Title(D, "Integrate Intensities: " + Phase_Title_Label(f) + "  " + Pattern_Title_Label(p));
    for (int g : {Cell_Grid, Scale_Grid, Extinction_Grid}) Gui::Set_Grid_Row_Label(D, g, 1, "Coefficients");
    Phase_Pattern_Record& pp = Pair(job, f, p);
    // Each grid has its own set because cells are addressed by row and column within one grid.
    Working_Cells cell_cells, scale_cells, extinction_cells;
    // The cell parameters have no refinement codes, hence the null. Lengths are shown with five
    // decimals and angles with two; digits beyond those survive as long as the text still shows
    // the value.
    for (int k = 0; k < 6; ++k)
        cell_cells.Add(k + 1, 1, pp.Direct_Cell[static_cast<std::size_t>(k)], nullptr, k < 3 ? "(f10.5)" : "(f10.2)");
    // The six scale factors are not contiguous: the sixth is in slot 11, not 5. The table gives
    // the slot for each grid position, and the codes follow the same slots.
    const int scale_slots[] = {0, 1, 2, 3, 4, 11};
    for (int k = 0; k < 6; ++k) {
        const std::size_t s = static_cast<std::size_t>(scale_slots[k]);
        scale_cells.Add(2 * k + 1, 1, pp.Profile_Value[s], &pp.Profile_Code[s], format);
    }
    // The extinction parameters follow directly in slots 12 to 18, at grid columns 1, 3, 5 and on
    // to 13.
    for (int k = 0; k < 7; ++k) {
        const std::size_t s = static_cast<std::size_t>(12 + k);
        extinction_cells.Add(2 * k + 1, 1, pp.Profile_Value[s], &pp.Profile_Code[s], format);
    }
    // Binding waits until all three sets are complete, since any further Add could move the
    // copies.
    for (Working_Cells* w : {&cell_cells, &scale_cells, &extinction_cells}) w->Bind();
    Put_Value_Code_Cells(D, Cell_Grid, cell_cells.cells);
    Put_Value_Code_Cells(D, Scale_Grid, scale_cells.cells);
    Put_Value_Code_Cells(D, Extinction_Grid, extinction_cells.cells);
    Run_Section_Dialog(D, "dialog_refphapatintensities.htm", [&](const Gui::Message& m) -> int {
        if (m.kind == Gui::Message_Kind::Field_Changed && m.dialog == D) {
            // Changes in the cell grid need no action, as it has no boxes to bring into line with
            // a value.
            if (m.value == Scale_Grid || m.value == Extinction_Grid) Code_Check_Box_Changed(m, 2, format);
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button || m.dialog != D) return 0;
        if (m.value == 2) return 2;
        if (m.value == Refine_All || m.value == Fix_All) {
            // Both grids with codes are treated, and the cell grid is left out. Only the display
            // changes; the statuses reach the model when OK reads the boxes.
            Refine_Or_Fix_Cells(D, Scale_Grid, Places(scale_cells.cells), m.value == Refine_All, format);
            Refine_Or_Fix_Cells(D, Extinction_Grid, Places(extinction_cells.cells), m.value == Refine_All, format);
            return 0;
        }
        if (m.value != 1) return 0;
        // Reading stops at the first grid that fails. An unreadable extinction value therefore
        // refuses the cell and scale values too, although those have already read into their
        // copies.
        if (!Read_Value_Code_Cells(D, Cell_Grid, cell_cells.cells) ||
            !Read_Value_Code_Cells(D, Scale_Grid, scale_cells.cells) ||
            !Read_Value_Code_Cells(D, Extinction_Grid, extinction_cells.cells)) {
            Editor_Error(Undefined);
            return 0;
        }
        // All three sets are stored together, only now that every grid has read.
        cell_cells.Store();
        scale_cells.Store();
        extinction_cells.Store();
        return 1;
    });
}

}  // namespace Editor
