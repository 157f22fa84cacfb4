// The Restraints dialog: range limits of refined parameters, linear restraints between them,
// and the soft distance, angle and moment restraints of phase 1.
//
// Reals are shown in the dialog's short formats; a cell whose text is still the one shown
// keeps the model's value, so that an OK without edits changes no digit. A page that is not
// offered (no phase, the angle page of a magnetic phase, the moment page of another) keeps
// its count and restraints.
#include "editor/dialogs/restraints.hpp"
#include "editor/model/editor_job.hpp"

#include "editor/dialogs/constraints.hpp"
#include "editor/dialogs/section_dialogs.hpp"
#include "editor/dialogs/section_dialogs_state.hpp"
#include "editor/refinement/refinement_codes.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"
#include "editor/refinement/small_parameter_cells.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_arrays.hpp"
#include "refinement/model/model_records.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <tuple>

namespace Editor {

using namespace Refinement_Model;

namespace {

// Every control below is addressed through this dialog number together with its own number. The
// store routines and Count_Changed use the same numbers as Register_Table, so a number changed
// here changes for all of them.
constexpr int D = Restraints_Dialog;
constexpr int Limits_Grid = 1215, Linear_Grid = 1427, Distance_Grid = 1320, Angle_Grid = 1319, Moment_Grid = 1261;
constexpr int Limits_Count = 1214, Linear_Count = 1371, Distance_Count = 1256, Angle_Count = 1257, Moment_Count = 1258;
constexpr int Tab_Limits = 1, Tab_Linear = 2, Tab_Distance = 3, Tab_Angle = 4, Tab_Moment = 5;
// Usual upper bound of a count field, not a hard limit: Count_Maximum raises it when the model
// already holds more, as far as the arrays reach.
constexpr int Shown_Rows_Max = 100;

// What the open dialog keeps between its messages (section_dialogs_state.hpp).
Restraints_Dialog_State& View() { return Dialogs_Part().Restraints; }

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// Pads on the left to the width; a number that needs more room is written longer, not cut.
// Fixed(0.5, 9, 4) gives three blanks and "0.5000".
std::string Fixed(double v, int width, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%*.*f", width, decimals, v);
    return text;
}

// The variable list's entry that shows parameter p: with one phase the first entry that holds
// the name, else the first equal to it; 1 (the blank entry) when none does.
int Entry_Of_Parameter(const Refinement_Job& job, int p) {
    const auto& names = job.Parameter_Arrays.NAMPAR;
    if (p < 1 || p > static_cast<int>(names.size())) return 1;
    const std::string name = std::string(Trim_Right(names[static_cast<std::size_t>(p - 1)]));
    if (Trim_Blanks(name).empty()) return 1;
    for (std::size_t e = 1; e < View().Variable_List.size(); ++e) {
        const std::string entry = View().Variable_List[e];
        // The loop stops at the first hit, so the order in which Edit_Restraints_Information joins
        // the groups decides between several matching entries.
        if (job.Job.Nph == 1 ? entry.find(name) != std::string::npos : Trim_Right(entry) == name)
            return static_cast<int>(e) + 1;
    }
    return 1;
}

// The parameter number of the refined quantity an entry names; 0 for the blank entry or a
// name no quantity has.
int Parameter_Of_Entry(Refinement_Job& job, int entry) {
    if (entry < 2 || entry > static_cast<int>(View().Variable_List.size())) return 0;
    float* code = Locate_Parameter_By_Name(job, View().Variable_List[static_cast<std::size_t>(entry - 1)]);
    if (!code) return 0;
    int p = 0;
    float f = 0.0f;
    Split_Refinement_Code(*code, p, f);
    return p;
}

// ---- the operator list ---------------------------------------------------------------------

const std::vector<std::string>& Operator_List() {
    static const std::vector<std::string> list = {
        "",
        "Non-Hexagonal Frames",
        "( x, y, z)", "(-x,-y, z)", "(-x, y,-z)", "( x,-y,-z)", "( z, x, y)", "( z,-x,-y)", "(-z,-x, y)",
        "(-z, x,-y)", "( y, z, x)", "(-y, z,-x)", "( y,-z,-x)", "(-y,-z, x)", "( y, x,-z)", "(-y,-x,-z)",
        "( y,-x, z)", "(-y, x, z)", "( x, z,-y)", "(-x, z, y)", "(-x,-z,-y)", "( x,-z, y)", "( z, y,-x)",
        "( z,-y, x)", "(-z, y, x)", "(-z,-y,-x)",
        "Hexagonal Frames",
        "( x,    y, z)", "(  -y, x-y, z)", "(-x+y,-x  , z)", "(-x   ,   -y, z)", "(   y,-x+y, z)",
        "( x-y, x  , z)", "(    y, x  ,-z)", "( x-y,   -y,-z)", "(-x   ,-x+y,-z)", "(   -y,-x   ,-z)",
        "(-x+y,   y,-z)", "( x   , x-y,-z)"};
    return list;
}

}  // namespace

// Turns a stored operator index into its list entry, ignoring the sign, which Put_Operator shows
// in the "C" box. Index -5 gives entry 7, "( z, x, y)"; index 25 skips the second heading and
// gives entry 28. Index 0 or anything beyond 36 gives 0, meaning no entry.
int Operator_Entry(int index) {
    const int n = std::abs(index);
    if (n >= 1 && n <= 24) return n + 2;
    if (n >= 25 && n <= 36) return n + 3;
    return 0;
}

// Inverse of Operator_Entry for positive indices: entry 7 gives 5 and entry 28 gives 25. The blank
// entry and the two headings give 0, so choosing a heading is not taken as an operator.
int Operator_Index(int entry) {
    if (entry >= 3 && entry <= 26) return entry - 2;
    if (entry >= 28 && entry <= 39) return entry - 3;
    return 0;
}

// Blank text counts as a zero translation. Otherwise three reals separated by white space are
// needed, as in "0.5 0 -1"; text after the third is not looked at.
bool Read_Translation(const std::string& text, Real3& t) {
    if (Trim_Blanks(text).empty()) {
        t = {0.0f, 0.0f, 0.0f};
        return true;
    }
    std::istringstream in(text);
    Real3 v{};
    for (float& x : v)
        if (!(in >> x)) return false;
    // Assigned only once all three numbers are read, so a failure leaves the caller's translation
    // as it was.
    t = v;
    return true;
}

namespace {

// ---- the table -------------------------------------------------------------------------------

Gui::Control Count_Field(int number, const std::string& label, int tab, int maximum) {
    Gui::Control c = Gui::Make_Control(number, Gui::Control_Kind::Integer, label, 1, 1, 2);
    c.tab = tab;
    c.minimum = 0;
    c.maximum = maximum;
    return c;
}

Gui::Control Grid(int number, int tab, std::vector<Gui::Grid_Column> columns) {
    Gui::Control g = Gui::Make_Control(number, Gui::Control_Kind::Grid, "", 2, 1, 4);
    g.tab = tab;
    g.columns = std::move(columns);
    return g;
}

// Chooses the phase 1 count by the number of its count field; any field other than the distance or
// angle one is answered with the moment count. Without a phase it gives 0 and does not look at
// Phase[0].
int Phase1_Count(const Refinement_Job& job, int which) {
    if (job.Job.Nph < 1) return 0;
    const Phase_Record& ph = job.Phase[0];
    return which == Distance_Count ? ph.Dis : which == Angle_Count ? ph.Ang : ph.Mom_Constraints;
}

// Each count field takes at least its usual range and always the count the model holds.
int Count_Maximum(const Refinement_Job& job, int field) {
    switch (field) {
    case Limits_Count:
        // With Nre at 130 and room for 500 in ILI the field accepts up to 130; with Nre at 20 it
        // accepts up to 100. The size of ILI is the last word, since each relation takes one
        // element there.
        return std::min<int>(std::max(Shown_Rows_Max, job.Job.Nre), static_cast<int>(job.Parameter_Arrays.ILI.size()));
    case Linear_Count: return Max_Linear_Restraints;
    // The phase 1 restraints sit in arrays of Max_Soft_Constraints records, so the raised maximum
    // is capped there.
    default: return std::min(std::max(Shown_Rows_Max, Phase1_Count(job, field)), Max_Soft_Constraints);
    }
}

// Describes the whole dialog for the toolkit. It runs at each opening, after Variable_List is
// built, because both the combo lists and the count maxima come from the current job. The column
// order given here is the numbering used by the fill and store routines, so a column inserted in a
// grid shifts the numbers in both.
void Register_Table(const Refinement_Job& job) {
    Gui::Dialog_Table t;
    t.number = D;
    t.title = "Restraints Information";
    t.tabs = {"Range Limits  Relations", "Linear Restraints Relations", "Atoms distance restraints",
              "Atoms angle restraints", "Magnetic momements restraints"};
    auto& c = t.controls;
    using K = Gui::Cell_Kind;
    c.push_back(Count_Field(Limits_Count, "Number of  Range Limiting relations:", Tab_Limits, Count_Maximum(job, Limits_Count)));
    c.push_back(Grid(Limits_Grid, Tab_Limits,
                     {Grid_Cell_Column("Variable", K::Combo, {}, View().Variable_List), Grid_Cell_Column("Low Limit", K::Real, "(F10.5)"),
                      Grid_Cell_Column("High Limit", K::Real, "(F10.5)"), Grid_Cell_Column("Step", K::Real, "(F10.5)"), Grid_Cell_Column("BP", K::Check)}));
    c.push_back(Count_Field(Linear_Count, "Number of linear restrains:", Tab_Linear, Max_Linear_Restraints));
    std::vector<Gui::Grid_Column> linear = {Grid_Cell_Column("Name", K::Text), Grid_Cell_Column("N. Coeff", K::Integer),
                                            Grid_Cell_Column("Value", K::Real, "(F10.5)"), Grid_Cell_Column("Sigma", K::Real, "(F10.5)")};
    // Each term adds two columns after the four fixed ones: term m has its coefficient in column
    // 2m + 3 and its variable in column 2m + 4. Term 1 thus uses columns 5 and 6, term 2 columns 7
    // and 8.
    for (int m = 1; m <= Max_Restraint_Terms; ++m) {
        linear.push_back(Grid_Cell_Column("Coeff " + std::to_string(m), K::Real, "(F10.5)"));
        linear.push_back(Grid_Cell_Column("Variable " + std::to_string(m), K::Combo, {}, View().Variable_List));
    }
    c.push_back(Grid(Linear_Grid, Tab_Linear, linear));
    c.push_back(Count_Field(Distance_Count, "Number of Distance Restraints:", Tab_Distance, Count_Maximum(job, Distance_Count)));
    // The "C" box must stay directly to the right of its operator column, here and in the angle
    // grid: Put_Operator and Read_Operator find it as column + 1.
    c.push_back(Grid(Distance_Grid, Tab_Distance,
                     {Grid_Cell_Column("Atom #1", K::Text), Grid_Cell_Column("Atom #2", K::Text), Grid_Cell_Column("Rotation Part #2", K::Combo, {}, Operator_List()),
                      Grid_Cell_Column("C", K::Check), Grid_Cell_Column("Traslation #2", K::Text), Grid_Cell_Column("Distance", K::Real, "(F8.4)"),
                      Grid_Cell_Column("Sigma", K::Real, "(F8.4)")}));
    c.push_back(Count_Field(Angle_Count, "Number of Angle Restraints:", Tab_Angle, Count_Maximum(job, Angle_Count)));
    c.push_back(Grid(Angle_Grid, Tab_Angle,
                     {Grid_Cell_Column("Atom #1", K::Text), Grid_Cell_Column("Atom #2", K::Text), Grid_Cell_Column("Atom #3", K::Text),
                      Grid_Cell_Column("Rotation Part #2", K::Combo, {}, Operator_List()), Grid_Cell_Column("C", K::Check),
                      Grid_Cell_Column("Rotarion Part #3", K::Combo, {}, Operator_List()), Grid_Cell_Column("C", K::Check),
                      Grid_Cell_Column("Traslation #2", K::Text), Grid_Cell_Column("Traslation #3", K::Text), Grid_Cell_Column("Angle", K::Real, "(F8.4)"),
                      Grid_Cell_Column("Sigma", K::Real, "(F8.4)")}));
    c.push_back(Count_Field(Moment_Count, "Number of Magnetic Vaviru Restraints:", Tab_Moment, Count_Maximum(job, Moment_Count)));
    c.push_back(Grid(Moment_Grid, Tab_Moment,
                     {Grid_Cell_Column("Atom", K::Text), Grid_Cell_Column("Vaviru", K::Real, "(F8.5)"), Grid_Cell_Column("Sigma", K::Real, "(F8.5)")}));
    c.push_back(Gui::Make_Control(1012, Gui::Control_Kind::Label, "Phase:", 1, 1));
    Gui::Control phase = Gui::Make_Control(1507, Gui::Control_Kind::Integer, "", 1, 2);
    phase.minimum = 1;
    // At least 1, so that the range is not empty when the job has no phase.
    phase.maximum = std::max(job.Job.Nph, 1);
    c.push_back(phase);
    c.push_back(Gui::Make_Control(1254, Gui::Control_Kind::Label, "", 1, 3, 2));
    c.push_back(Gui::Make_Control(1, Gui::Control_Kind::Push_Button, "OK", 2, 1));
    c.push_back(Gui::Make_Control(2, Gui::Control_Kind::Push_Button, "Cancel", 2, 2));
    c.push_back(Gui::Make_Control(Help_Button, Gui::Control_Kind::Push_Button, "Help", 2, 3));
    Gui::Register_Dialog(t);
}

// ---- cells ----------------------------------------------------------------------------------

void Put_Real(int grid, int row, int column, double v, int width, int decimals) {
    const std::string text = std::string(Trim_Blanks(Fixed(v, width, decimals)));
    Gui::Put_Cell_Text(D, grid, row, column, text);
    View().Shown[{grid, row, column}] = text;
}
// Counterpart of Put_Real for cells whose text is taken as it is, also remembered for Unchanged.
void Put_Text(int grid, int row, int column, const std::string& text) {
    Gui::Put_Cell_Text(D, grid, row, column, text);
    View().Shown[{grid, row, column}] = text;
}
// Compares text, not numbers: "0.50000" retyped as "0.5" counts as edited. A cell that was not
// filled through Put_Real or Put_Text, such as one in an added row, has no remembered text and so
// counts as edited as well.
bool Unchanged(int grid, int row, int column) {
    const auto it = View().Shown.find({grid, row, column});
    const Gui::Field_Read<std::string> now = Gui::Get_Cell_Text(D, grid, row, column);
    return it != View().Shown.end() && now.ok() && now.value == it->second;
}
// A real cell: the model's value when the text is still the one shown, else the number typed.
bool Read_Real(int grid, int row, int column, float& value) {
    // Leaves value as the caller set it, which is why the callers start from a copy of the model's
    // record. A model value of 0.123456 is shown as "0.12346"; untouched, it stays 0.123456, while
    // any edit replaces it by the number typed.
    if (Unchanged(grid, row, column)) return true;
    const Gui::Field_Read<double> v = Single_Precision(Gui::Get_Cell_Real(D, grid, row, column));
    if (!v.ok()) return false;
    value = static_cast<float>(v.value);
    return true;
}
// Only a missing cell is refused; an empty one is a valid empty text. The width cuts edited text
// alone, so a longer label already in the model survives an OK that does not touch it.
bool Read_Text(int grid, int row, int column, std::string& text, std::size_t width) {
    const Gui::Field_Read<std::string> v = Gui::Get_Cell_Text(D, grid, row, column);
    if (v.state == Gui::Field_State::Missing) return false;
    if (Unchanged(grid, row, column)) return true;
    text = v.value.substr(0, width);
    return true;
}
// Joins three fixed-width numbers without a separator; the padding of each number provides the
// blanks that Read_Translation splits on. With width 9 and 4 decimals, 0.5, 0 and -1 become "
// 0.5000   0.0000  -1.0000".
std::string Translation_Text(const float* t, int width, int decimals) {
    std::string s;
    for (int i = 0; i < 3; ++i) s += Fixed(t[i], width, decimals);
    return s;
}

void Label_Relation_Rows(int grid, int rows) {
    for (int r = 1; r <= rows; ++r) {
        char label[32];
        std::snprintf(label, sizeof label, "Relation #%d", r);
        Gui::Set_Grid_Row_Label(D, grid, r, label);
    }
}

// A count field's rows: enabled with as many rows as the count, or disabled at 0. The two
// parameter grids also go back to the blank Variable entry.
void Apply_Count(int field, int grid, int count, bool reset_variables) {
    // At 0 the routine ends right after disabling the grid: its rows and their contents are left
    // alone.
    Gui::Set_Enabled(D, grid, count > 0);
    if (count <= 0) return;
    Gui::Set_Grid_Rows(D, grid, count);
    if (grid == Limits_Grid || grid == Linear_Grid) Label_Relation_Rows(grid, count);
    if (!reset_variables) return;
    for (int r = 1; r <= count; ++r) {
        // The variable sits in column 1 of the limits grid and in the even columns from 6 on in
        // the linear grid. The else branch takes the grid to be the linear one, so reset_variables
        // must be true for these two grids only.
        if (grid == Limits_Grid) Gui::Put_Cell_Option(D, grid, r, 1, 1);
        else
            for (int m = 1; m <= Max_Restraint_Terms; ++m) Gui::Put_Cell_Option(D, grid, r, 2 * m + 4, 1);
    }
    (void)field;
}

// ---- filling --------------------------------------------------------------------------------

void Fill_Limits(const Refinement_Job& job) {
    const int nre = std::min(job.Job.Nre, static_cast<int>(job.Parameter_Arrays.ILI.size()));
    Gui::Put_Integer(D, Limits_Count, nre);
    // Must come before the cells are filled: it gives the grid its rows and puts every variable on
    // the blank entry, which would otherwise wipe the entries set in the loop.
    Apply_Count(Limits_Count, Limits_Grid, nre, true);
    auto& pa = job.Parameter_Arrays;
    for (int i = 1; i <= nre; ++i) {
        const int p = pa.ILI[static_cast<std::size_t>(i - 1)];
        Gui::Put_Cell_Option(D, Limits_Grid, i, 1, Entry_Of_Parameter(job, p));
        // A parameter number outside the limit arrays leaves both limit cells unfilled instead of
        // reading past the arrays.
        if (p >= 1 && p <= static_cast<int>(pa.VLIM1.size()) && p <= static_cast<int>(pa.VLIM2.size())) {
            Put_Real(Limits_Grid, i, 2, pa.VLIM1[static_cast<std::size_t>(p - 1)], 10, 5);
            Put_Real(Limits_Grid, i, 3, pa.VLIM2[static_cast<std::size_t>(p - 1)], 10, 5);
        }
        if (i <= static_cast<int>(pa.DVX.size())) Put_Real(Limits_Grid, i, 4, pa.DVX[static_cast<std::size_t>(i - 1)], 10, 5);
        if (i <= static_cast<int>(pa.JPOUT.size()))
            Gui::Put_Cell_Check(D, Limits_Grid, i, 5, pa.JPOUT[static_cast<std::size_t>(i - 1)] == 1);
    }
}

void Fill_Linear(const Refinement_Job& job) {
    // Clamped because the count is used to index the fixed array of records.
    const int nli = std::clamp(job.Job.NLI, 0, Max_Linear_Restraints);
    Gui::Put_Integer(D, Linear_Count, nli);
    Apply_Count(Linear_Count, Linear_Grid, nli, true);
    for (int n = 1; n <= nli; ++n) {
        const Linear_Restraint_Record& lr = job.Job.Linear_Restraint[static_cast<std::size_t>(n - 1)];
        Put_Text(Linear_Grid, n, 1, lr.Identifier);
        Gui::Put_Cell_Integer(D, Linear_Grid, n, 2, lr.N_Coeff);
        Put_Real(Linear_Grid, n, 3, lr.Restraint_Value, 10, 5);
        Put_Real(Linear_Grid, n, 4, lr.Restraint_Sigma, 10, 5);
        for (int m = 1; m <= Max_Restraint_Terms; ++m) {
            // Cells of terms beyond the relation's number of coefficients are locked and left
            // unfilled, so a row with two coefficients offers columns 5 to 8 only.
            if (m > lr.N_Coeff) {
                Gui::Set_Cell_State(D, Linear_Grid, n, 2 * m + 3, Gui::Cell_State::Read_Only);
                Gui::Set_Cell_State(D, Linear_Grid, n, 2 * m + 4, Gui::Cell_State::Read_Only);
                continue;
            }
            Put_Real(Linear_Grid, n, 2 * m + 3, lr.Restraint_Coeff[static_cast<std::size_t>(m - 1)], 10, 5);
            Gui::Put_Cell_Option(D, Linear_Grid, n, 2 * m + 4, Entry_Of_Parameter(job, lr.Param_Number[static_cast<std::size_t>(m - 1)]));
        }
    }
}

// Splits a signed index over two neighbouring cells: the size picks the entry, a negative sign
// ticks the box to its right. Index -5 shows entry 7 with the box ticked.
void Put_Operator(int grid, int row, int column, int index) {
    Gui::Put_Cell_Option(D, grid, row, column, Operator_Entry(index));
    Gui::Put_Cell_Check(D, grid, row, column + 1, index < 0);
}

// Needs a phase, since it reads Phase[0] at once; the caller checks Phase_Pages first. The
// distance page is filled for each kind of phase, the other two only if their page flag is set.
void Fill_Phase1(const Refinement_Job& job) {
    const Phase_Record& ph = job.Phase[0];
    Gui::Put_Integer(D, 1507, 1);
    Gui::Put_Text(D, 1254, std::string(Trim_Blanks(ph.Phase_Name)));
    const int dis = std::clamp(ph.Dis, 0, Max_Soft_Constraints);
    Gui::Put_Integer(D, Distance_Count, dis);
    Apply_Count(Distance_Count, Distance_Grid, dis, false);
    for (int k = 1; k <= dis; ++k) {
        const Distance_Constraint_Record& d = ph.Distance_Constraint[static_cast<std::size_t>(k - 1)];
        Put_Text(Distance_Grid, k, 1, d.Dist_Labels[0]);
        Put_Text(Distance_Grid, k, 2, d.Dist_Labels[1]);
        Put_Operator(Distance_Grid, k, 3, d.Dist_Operator);
        // The texts of translations go through Put_Text so that an untouched cell later keeps all
        // digits of the three stored numbers.
        Put_Text(Distance_Grid, k, 5, Translation_Text(d.Dist_Translation.data(), 9, 4));
        Put_Real(Distance_Grid, k, 6, d.Dist_Value, 8, 4);
        Put_Real(Distance_Grid, k, 7, d.Dist_Sigma, 8, 4);
    }
    if (View().Angle_Page) {
        const int ang = std::clamp(ph.Ang, 0, Max_Soft_Constraints);
        Gui::Put_Integer(D, Angle_Count, ang);
        Apply_Count(Angle_Count, Angle_Grid, ang, false);
        for (int k = 1; k <= ang; ++k) {
            const Angle_Constraint_Record& a = ph.Angle_Constraint[static_cast<std::size_t>(k - 1)];
            for (int l = 0; l < 3; ++l) Put_Text(Angle_Grid, k, l + 1, a.Angle_Labels[static_cast<std::size_t>(l)]);
            Put_Operator(Angle_Grid, k, 4, a.Angle_Operators[0]);
            Put_Operator(Angle_Grid, k, 6, a.Angle_Operators[1]);
            Put_Text(Angle_Grid, k, 8, Translation_Text(a.Angle_Translations.data(), 11, 5));
            // Angle_Translations holds six numbers in a row: the first three belong to atom 2, the
            // three from offset 3 on to atom 3.
            Put_Text(Angle_Grid, k, 9, Translation_Text(a.Angle_Translations.data() + 3, 11, 5));
            Put_Real(Angle_Grid, k, 10, a.Angle_Value, 8, 4);
            Put_Real(Angle_Grid, k, 11, a.Angle_Sigma, 8, 4);
        }
    }
    if (View().Moment_Page) {
        const int mom = std::clamp(ph.Mom_Constraints, 0, Max_Soft_Constraints);
        Gui::Put_Integer(D, Moment_Count, mom);
        Apply_Count(Moment_Count, Moment_Grid, mom, false);
        for (int k = 1; k <= mom; ++k) {
            const Moment_Constraint_Record& m = ph.Moment_Constraint[static_cast<std::size_t>(k - 1)];
            Put_Text(Moment_Grid, k, 1, m.Moment_Name);
            Put_Real(Moment_Grid, k, 2, m.Moment_Value, 8, 5);
            Put_Real(Moment_Grid, k, 3, m.Moment_Sigma, 8, 5);
        }
    }
}

// ---- storing ----------------------------------------------------------------------------------

// A count field: false (with the message) when it is empty, unreadable or out of its range.
bool Read_Count(int field, int& count) {
    const Gui::Field_Read<long long> v = Gui::Get_Integer(D, field);
    if (!v.ok()) return false;
    count = static_cast<int>(v.value);
    return true;
}

// Works in two passes: all rows are read and checked into a local list, then the count and the
// arrays are written together.
bool Store_Limits(Refinement_Job& job) {
    Gui::Clear_Grid_Error();
    int nre = 0;
    if (!Read_Count(Limits_Count, nre)) {
        Editor_Info("There are some fields undefined");
        return false;
    }
    auto& pa = job.Parameter_Arrays;
    const int shown = View().Shown_Counts[Limits_Count];
    // Read every row first, so that a refused row stores nothing of the page.
    struct Row { int p; float low, high, step; int bp; };
    std::vector<Row> rows;
    // The smallest of the three arrays indexed by relation decides how many relations fit,
    // whatever the field itself would accept.
    const int room = static_cast<int>(std::min({pa.ILI.size(), pa.DVX.size(), pa.JPOUT.size()}));
    if (nre > room) {
        Editor_Info("At most " + std::to_string(room) + " range limit relations fit the parameter arrays");
        return false;
    }
    for (int i = 1; i <= nre; ++i) {
        const Gui::Field_Read<int> entry = Gui::Get_Cell_Option(D, Limits_Grid, i, 1);
        int p = entry.ok() ? Parameter_Of_Entry(job, entry.value) : 0;
        // A row shown on the blank entry because its name is not in the list keeps its number.
        if (p == 0 && (!entry.ok() || entry.value == 1) && i <= shown) p = pa.ILI[static_cast<std::size_t>(i - 1)];
        // Checked before p is used as an index just below, and again relied on when the limits are
        // written back.
        if (p < 1 || p > static_cast<int>(pa.VLIM1.size()) || p > static_cast<int>(pa.VLIM2.size())) {
            Editor_Info("Range limit relation " + std::to_string(i) + " names no refined parameter");
            return false;
        }
        // The row starts from the model's values, because Read_Real leaves its target alone for an
        // untouched cell.
        Row row{p, pa.VLIM1[static_cast<std::size_t>(p - 1)], pa.VLIM2[static_cast<std::size_t>(p - 1)],
                pa.DVX[static_cast<std::size_t>(i - 1)], 0};
        const Gui::Field_Read<bool> bp = Gui::Get_Cell_Check(D, Limits_Grid, i, 5);
        const bool ok_cells = Read_Real(Limits_Grid, i, 2, row.low) && Read_Real(Limits_Grid, i, 3, row.high) &&
                              Read_Real(Limits_Grid, i, 4, row.step) && bp.ok();
        if (!ok_cells) {
            Editor_Info("There are some fields undefined");
            return false;
        }
        row.bp = bp.value ? 1 : 0;
        rows.push_back(row);
    }
    job.Job.Nre = nre;
    for (int i = 1; i <= nre; ++i) {
        const Row& r = rows[static_cast<std::size_t>(i - 1)];
        pa.ILI[static_cast<std::size_t>(i - 1)] = r.p;
        // Limits are held per parameter, not per relation: if two rows name the same parameter,
        // those of the later row remain.
        pa.VLIM1[static_cast<std::size_t>(r.p - 1)] = r.low;
        pa.VLIM2[static_cast<std::size_t>(r.p - 1)] = r.high;
        pa.DVX[static_cast<std::size_t>(i - 1)] = r.step;
        pa.JPOUT[static_cast<std::size_t>(i - 1)] = r.bp;
    }
    return true;
}

// Fills a copy of all records and puts it back only after the last row has passed, so that a
// refusal leaves the count and the records as they were. Records beyond the new count are carried
// over unchanged.
bool Store_Linear(Refinement_Job& job) {
    Gui::Clear_Grid_Error();
    int nli = 0;
    if (!Read_Count(Linear_Count, nli)) {
        Editor_Info("There are some fields undefined");
        return false;
    }
    std::array<Linear_Restraint_Record, Max_Linear_Restraints> read = job.Job.Linear_Restraint;
    for (int n = 1; n <= nli; ++n) {
        Linear_Restraint_Record& lr = read[static_cast<std::size_t>(n - 1)];
        // Rows added in this session start from an empty record; otherwise a left-over record
        // behind the old count could supply values the user never saw.
        if (n > View().Shown_Counts[Linear_Count]) lr = Linear_Restraint_Record{};
        const Gui::Field_Read<long long> nc = Gui::Get_Cell_Integer(D, Linear_Grid, n, 2);
        if (!Read_Text(Linear_Grid, n, 1, lr.Identifier, 8) || !nc.ok() || nc.value < 0 || nc.value > Max_Restraint_Terms ||
            !Read_Real(Linear_Grid, n, 3, lr.Restraint_Value) || !Read_Real(Linear_Grid, n, 4, lr.Restraint_Sigma)) {
            Editor_Info("There are some fields undefined");
            return false;
        }
        lr.N_Coeff = static_cast<int>(nc.value);
        // Only the terms within the coefficient count just read are checked and stored; what the
        // record holds for later terms stays.
        for (int m = 1; m <= lr.N_Coeff; ++m) {
            float& coeff = lr.Restraint_Coeff[static_cast<std::size_t>(m - 1)];
            int& p = lr.Param_Number[static_cast<std::size_t>(m - 1)];
            const Gui::Field_Read<int> entry = Gui::Get_Cell_Option(D, Linear_Grid, n, 2 * m + 4);
            const int located = entry.ok() ? Parameter_Of_Entry(job, entry.value) : 0;
            if (!Read_Real(Linear_Grid, n, 2 * m + 3, coeff)) {
                Editor_Info("There are some fields undefined");
                return false;
            }
            // A found parameter replaces the stored number. The blank entry is accepted only where
            // the record already has a positive number, which is then kept: a term with 12 stays
            // at 12, while a new term with 0 is refused.
            if (located > 0) p = located;
            else if (p <= 0 || !entry.ok() || entry.value != 1) {
                Editor_Info("There are some fields undefined");
                return false;
            }
        }
    }
    job.Job.NLI = nli;
    job.Job.Linear_Restraint = read;
    return true;
}

// The operator of columns (c, c + 1): the entry gives the index, the "C" box its sign. A row
// shown without an operator entry keeps its index.
bool Read_Operator(int grid, int row, int column, int& index, bool existing) {
    const Gui::Field_Read<int> entry = Gui::Get_Cell_Option(D, grid, row, column);
    const Gui::Field_Read<bool> mark = Gui::Get_Cell_Check(D, grid, row, column + 1);
    if (!mark.ok()) return false;
    int n = entry.ok() ? Operator_Index(entry.value) : 0;
    if (n == 0) {
        // Entry_Of an index such as 0 or 40 does not exist, so the row was shown blank; it goes
        // through with its index untouched and the "C" box ignored. A row that did have an
        // operator and was set to blank is refused, as are the headings.
        if (existing && (!entry.ok() || entry.value == 1) && Operator_Entry(index) == 0) return true;
        Editor_Info("Option no valid");
        return false;
    }
    // Entry 7 with the box ticked gives -5, the same value Put_Operator would show that way.
    index = mark.value ? -n : n;
    return true;
}

// An empty cell is let through and becomes a zero translation. The target must have room for three
// floats, and it is written only after the text was read in full.
bool Read_Translation_Cell(int grid, int row, int column, float* t) {
    const Gui::Field_Read<std::string> text = Gui::Get_Cell_Text(D, grid, row, column);
    if (!text.ok() && text.state != Gui::Field_State::Empty) return false;
    if (Unchanged(grid, row, column)) return true;
    Real3 v{};
    if (!Read_Translation(text.ok() ? text.value : std::string(), v)) {
        Editor_Info("Three reals are expected");
        return false;
    }
    std::copy(v.begin(), v.end(), t);
    return true;
}

// Reads into a copy of the phase's records and commits count and records together at the end. The
// tests are chained with ||, so the first refused cell ends the reading and later cells are not
// looked at.
bool Store_Distances(Refinement_Job& job) {
    Gui::Clear_Grid_Error();
    Phase_Record& ph = job.Phase[0];
    int dis = 0;
    if (!Read_Count(Distance_Count, dis)) return false;
    auto read = ph.Distance_Constraint;
    for (int k = 1; k <= dis; ++k) {
        Distance_Constraint_Record& d = read[static_cast<std::size_t>(k - 1)];
        const bool existing = k <= View().Shown_Counts[Distance_Count];
        if (!existing) d = Distance_Constraint_Record{};
        if (!Read_Text(Distance_Grid, k, 1, d.Dist_Labels[0], 4) || !Read_Text(Distance_Grid, k, 2, d.Dist_Labels[1], 4) ||
            !Read_Operator(Distance_Grid, k, 3, d.Dist_Operator, existing) ||
            !Read_Translation_Cell(Distance_Grid, k, 5, d.Dist_Translation.data()) ||
            !Read_Real(Distance_Grid, k, 6, d.Dist_Value) || !Read_Real(Distance_Grid, k, 7, d.Dist_Sigma))
            return false;
    }
    ph.Dis = dis;
    ph.Distance_Constraint = read;
    return true;
}

// Follows the same copy-then-commit pattern as Store_Distances, with three labels, two operators
// and two translations in each row. It is called only when the angle page is offered, so the angle
// restraints of other phases are not touched.
bool Store_Angles(Refinement_Job& job) {
    Gui::Clear_Grid_Error();
    Phase_Record& ph = job.Phase[0];
    int ang = 0;
    if (!Read_Count(Angle_Count, ang)) return false;
    auto read = ph.Angle_Constraint;
    for (int k = 1; k <= ang; ++k) {
        Angle_Constraint_Record& a = read[static_cast<std::size_t>(k - 1)];
        const bool existing = k <= View().Shown_Counts[Angle_Count];
        if (!existing) a = Angle_Constraint_Record{};
        for (int l = 0; l < 3; ++l)
            if (!Read_Text(Angle_Grid, k, l + 1, a.Angle_Labels[static_cast<std::size_t>(l)], 4)) return false;
        // Columns 4 and 6 are the operators of atoms 2 and 3; Read_Operator takes columns 5 and 7
        // along as their signs.
        if (!Read_Operator(Angle_Grid, k, 4, a.Angle_Operators[0], existing) ||
            !Read_Operator(Angle_Grid, k, 6, a.Angle_Operators[1], existing) ||
            !Read_Translation_Cell(Angle_Grid, k, 8, a.Angle_Translations.data()) ||
            !Read_Translation_Cell(Angle_Grid, k, 9, a.Angle_Translations.data() + 3) ||
            !Read_Real(Angle_Grid, k, 10, a.Angle_Value) || !Read_Real(Angle_Grid, k, 11, a.Angle_Sigma))
            return false;
    }
    ph.Ang = ang;
    ph.Angle_Constraint = read;
    return true;
}

bool Store_Moments(Refinement_Job& job) {
    Gui::Clear_Grid_Error();
    Phase_Record& ph = job.Phase[0];
    int mom = 0;
    if (!Read_Count(Moment_Count, mom)) {
        Editor_Info("Fields undefined");
        return false;
    }
    auto read = ph.Moment_Constraint;
    for (int k = 1; k <= mom; ++k) {
        Moment_Constraint_Record& m = read[static_cast<std::size_t>(k - 1)];
        // A row beyond the count at opening starts empty, so that it cannot inherit an unused
        // record.
        if (k > View().Shown_Counts[Moment_Count]) m = Moment_Constraint_Record{};
        if (!Read_Text(Moment_Grid, k, 1, m.Moment_Name, 2) || !Read_Real(Moment_Grid, k, 2, m.Moment_Value) ||
            !Read_Real(Moment_Grid, k, 3, m.Moment_Sigma)) {
            Editor_Info("Fields undefined");
            return false;
        }
    }
    ph.Mom_Constraints = mom;
    ph.Moment_Constraint = read;
    return true;
}

// Adapts a grid as soon as its count changes. A field that cannot be read counts as 0 and disables
// its grid until a number is back. For the two parameter grids each change puts all variables on
// the blank entry; rows present at opening then fall back on the parameter number the model holds.
// Other fields are ignored.
void Count_Changed(int field) {
    int count = 0;
    const Gui::Field_Read<long long> v = Gui::Get_Integer(D, field);
    if (v.ok()) count = static_cast<int>(v.value);
    switch (field) {
    case Limits_Count: Apply_Count(field, Limits_Grid, count, true); break;
    case Linear_Count: Apply_Count(field, Linear_Grid, count, true); break;
    case Distance_Count: Apply_Count(field, Distance_Grid, count, false); break;
    case Angle_Count: Apply_Count(field, Angle_Grid, count, false); break;
    case Moment_Count: Apply_Count(field, Moment_Grid, count, false); break;
    default: break;
    }
}

}  // namespace

// Runs the dialog from start to end. The order is fixed: variable list, page flags and table
// first, then loading and filling, then the counts at opening, and only then the message loop. The
// shared state it builds lives until the loop has ended.
void Edit_Restraints_Information() {
    auto& job = Editor_Job();
    // The 20 blanks form entry 1 of each variable list, the "no choice" entry that
    // Entry_Of_Parameter falls back on.
    View().Variable_List.assign(1, std::string(20, ' '));
    for (const char* key : {"glb", "xl", "par", "nvk"}) {
        const int group = Build_Refined_Parameter_List(job, key);
        (void)group;
    }
    for (const Refined_Parameter_List& list : Refinement_Part().Refined_Parameter_Lists)
        View().Variable_List.insert(View().Variable_List.end(), list.Names.begin(), list.Names.end());
    View().Phase_Pages = job.Job.Nph > 0;
    // The sign of Jbt plays no part. Values 1 and 5 get the moment page and all others the angle
    // page, so a job with a phase has exactly one of the two; without a phase both flags are
    // false.
    const int jbt = View().Phase_Pages ? std::abs(job.Phase[0].Jbt) : 0;
    View().Angle_Page = View().Phase_Pages && jbt != 1 && jbt != 5;
    View().Moment_Page = View().Phase_Pages && !View().Angle_Page;
    // Texts remembered from an earlier opening would make Unchanged compare with the wrong values,
    // so they go before anything is filled.
    View().Shown.clear();
    Register_Table(job);
    if (!Gui::Load_Dialog(D)) {
        Free_Refined_Parameter_Lists();
        return;
    }
    Fill_Limits(job);
    Fill_Linear(job);
    if (View().Phase_Pages) {
        Fill_Phase1(job);
    } else {
        for (int tab : {Tab_Distance, Tab_Angle, Tab_Moment}) Gui::Set_Tab_Enabled(D, tab, false);
        Gui::Set_Enabled(D, 1507, false);
    }
    if (!View().Angle_Page) Gui::Set_Tab_Enabled(D, Tab_Angle, false);
    if (!View().Moment_Page) Gui::Set_Tab_Enabled(D, Tab_Moment, false);
    // Taken after the fill, so it records how many rows of each grid stand for model records. The
    // store routines use it to tell existing rows from added ones. A field that does not read
    // counts as 0.
    View().Shown_Counts.clear();
    for (int field : {Limits_Count, Linear_Count, Distance_Count, Angle_Count, Moment_Count}) {
        const Gui::Field_Read<long long> v = Gui::Get_Integer(D, field);
        View().Shown_Counts[field] = v.ok() ? static_cast<int>(v.value) : 0;
    }

    // A result of 0 keeps the dialog going, as after a tab change, a changed field or a refused
    // OK. Cancel gives 2 before any store routine has run.
    Run_Section_Dialog(D, "dialog_restraints.htm", [&](const Gui::Message& m) -> int {
        if (m.dialog != D) return 0;
        if (m.kind == Gui::Message_Kind::Tab_Changed) {
            if (Gui::Is_Tab_Enabled(D, m.value)) Gui::Set_Current_Tab(D, m.value);
            return 0;
        }
        if (m.kind == Gui::Message_Kind::Field_Changed) {
            Count_Changed(m.value);
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button) return 0;
        if (m.value == 2) return 2;
        if (m.value != 1) return 0;
        // A page that refuses gives back what the pages before it stored.
        auto& pa = job.Parameter_Arrays;
        // The arguments after the function are the values put back on a refusal, so they must
        // cover all that the store routines write. A store routine that starts to change another
        // member of the job needs that member added here, or a later refusal would leave it
        // changed.
        return Store_All_Or_Nothing(
            [&] {
                if (!Store_Limits(job) || !Store_Linear(job)) return 0;
                if (View().Phase_Pages) {
                    if (!Store_Distances(job)) return 0;
                    if (View().Angle_Page && !Store_Angles(job)) return 0;
                    if (View().Moment_Page && !Store_Moments(job)) return 0;
                }
                return 1;
            },
            job.Job.Nre, job.Job.NLI, job.Job.Linear_Restraint, job.Phase[0], pa.ILI, pa.VLIM1, pa.VLIM2, pa.DVX, pa.JPOUT);
    });
    // Cleared only after the loop, since the store routines still need the remembered texts and
    // the variable list while OK is handled.
    View().Shown.clear();
    View().Variable_List.clear();
    Free_Refined_Parameter_Lists();
}

}  // namespace Editor
