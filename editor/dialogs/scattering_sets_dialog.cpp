// The user-given scattering sets of one pattern (122): analytic form factors, scattering
// lengths and anomalous corrections in one grid, tabulated form factors in another.
#include "editor/dialogs/dialog_buttons.hpp"
#include "editor/model/editor_job.hpp"
#include "editor/dialogs/patterns_field_values.hpp"
#include "editor/dialogs/section_dialogs.hpp"
#include "editor/model/editor_limits.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Editor {

using Refinement_Model::Refinement_Job;

namespace {

using namespace Gui;
using Refinement_Model::Pattern_Record;
using Refinement_Model::Scattering_Factor_Entry;

constexpr int Dialog = 122;
constexpr int Total = 1188, Analytic_Check = 1189, Analytic_Count = 1186, Analytic_Grid = 1193;
constexpr int Table_Check = 1192, Table_Count = 1297, Table_Grid = 1194;
constexpr int Analytic_Rows = 60, Table_Rows = 600;
constexpr int Max_Sets = Refinement_Model::Max_Scattering_Entries;  // 16
// Points of a table; the control file ends each table with a point at sin(theta)/lambda -100,
// which the reader takes off and the writer puts back, so the model holds one point fewer.
constexpr int Max_Table_Points = Refinement_Model::Max_Scattering_Points - 1;
const char* const Cell_Format = "(F12.5)";

void Register() {
    Dialog_Table t;
    t.number = Dialog;
    t.title = "User given Scattering Sets";
    Control total = Make_Control(Total, Control_Kind::Integer, "Total Number of Scattering Sets:", 1, 1, 2);
    Control analytic_count = Make_Control(Analytic_Count, Control_Kind::Spin, "", 2, 3);
    analytic_count.minimum = 0;
    analytic_count.maximum = 60;
    Control table_count = Make_Control(Table_Count, Control_Kind::Spin, "", 4, 3);
    table_count.minimum = 0;
    table_count.maximum = 60;
    auto real = [](const char* title) { return Grid_Column{title, Cell_Kind::Real, Cell_Format, {}, 0}; };
    Control analytic = Make_Control(Analytic_Grid, Control_Kind::Grid, "", 3, 1, 3);
    analytic.columns = {Grid_Column{"Symbol", Cell_Kind::Text, "", {}, 0},
                        real("Df' / b"), real("Df\""), real("A1 / A"), real("B1 / a"), real("A2 / B"),
                        real("B2 / b"), real("A3 / C"), real("B3 / c"), real("A4 / D"), real("B4"), real("C")};
    analytic.rows = Analytic_Rows;
    Control table = Make_Control(Table_Grid, Control_Kind::Grid, "", 5, 1, 3);
    table.columns = {Grid_Column{"Symbol", Cell_Kind::Text, "", {}, 0}, real("Df'"), real("Df\""),
                     real("Sin_T/L"), real("Value")};
    table.rows = Table_Rows;
    t.controls = {total,
                  Make_Control(Analytic_Check, Control_Kind::Check,
                               "Analytical Function / Df',Df'' + internal exponential expansion coefficients", 2, 1, 2),
                  analytic_count, analytic,
                  Make_Control(Table_Check, Control_Kind::Check, "Tabulated Form Factors", 4, 1, 2),
                  table_count, table};
    Add_Ok_Cancel_Help(t, 6);
    Register_Dialog(t);
}

bool Neutron(const Pattern_Record& r) { return std::abs(r.Job) == 1 || std::abs(r.Job) == 3; }

std::string Cell_Text(int grid, int row, int column) {
    return std::string(LTMD_Text_Utilities::Trim_Blanks(Get_Cell_Text(Dialog, grid, row, column).value));
}

// Check box, count and grid of one part: the grid takes input when the part is ticked and
// its count is not 0.
void Set_Part_States(int check, int count, int grid) {
    const bool ticked = Get_Check(Dialog, check).value;
    const Field_Read<long long> n = Get_Integer(Dialog, count);
    Set_Enabled(Dialog, count, ticked);
    Set_Enabled(Dialog, grid, ticked && n.ok() && n.value != 0);
}

// What OK reads, before anything is stored.
struct Read_Sets {
    std::vector<Scattering_Factor_Entry> analytic, tables;
};

// The dialog of one pattern's sets: sets by the grid row that shows them (analytic row a is
// set shown_analytic[a-1]; tables follow in model order from row 1), q analytic and t
// tabulated sets shown.
struct Sets_Dialog {
    Pattern_Record& r;
    Shown_Fields& f;
    int count = 0;
    std::vector<int> shown_analytic;
    int q = 0, t = 0;
};

// Fills the two grids from the model.
void Show_Sets(Sets_Dialog& d) {
    const Pattern_Record& r = d.r;
    int b = 0;
    for (int s = 0; s < d.count; ++s) {
        const Scattering_Factor_Entry& e = r.Scattering_Factor[std::size_t(s)];
        // As the control file holds them: a negative count makes every set a table but the
        // anomalous-only ones and neutron scattering lengths.
        const bool plain = e.Kind == 2 || (e.Kind == 0 && Neutron(r));
        const bool coefficients =
            r.Nsc > 0 && (e.Kind == 1 || (e.Kind == 0 && !Neutron(r) && std::fabs(e.Coefficients[2]) > 0.001f));
        if (plain || coefficients) {
            const int a = ++d.q;
            d.shown_analytic.push_back(s);
            Put_Cell_Text(Dialog, Analytic_Grid, a, 1, e.Name);
            d.f.Put_Cell_Real(Analytic_Grid, a, 2, e.Dfp, Cell_Format);
            if (e.Kind == 0 && Neutron(r)) continue;
            d.f.Put_Cell_Real(Analytic_Grid, a, 3, e.Dfpp, Cell_Format);
            const int values = e.Kind == 1 ? 7 : e.Kind == 0 ? 9 : 0;
            for (int c = 0; c < values; ++c)
                d.f.Put_Cell_Real(Analytic_Grid, a, 4 + c, e.Coefficients[std::size_t(c)], Cell_Format);
            continue;
        }
        ++d.t;
        ++b;
        Put_Cell_Text(Dialog, Table_Grid, b, 1, e.Name);
        d.f.Put_Cell_Real(Table_Grid, b, 2, e.Dfp, Cell_Format);
        d.f.Put_Cell_Real(Table_Grid, b, 3, e.Dfpp, Cell_Format);
        const int points = std::clamp(e.N_Points, 0, Max_Table_Points);
        for (int j = 0; j < points && b <= Table_Rows; ++j) {
            if (j > 0) ++b;
            d.f.Put_Cell_Real(Table_Grid, b, 4, e.Point_X[std::size_t(j)], Cell_Format);
            d.f.Put_Cell_Real(Table_Grid, b, 5, e.Point_Y[std::size_t(j)], Cell_Format);
        }
    }
}

// A kept value of a cell: the value of the set the cell showed when opened.
bool Kept_Cell(const Sets_Dialog& d, int grid, int row, int column, float model_value, float& value) {
    value = model_value;
    return d.f.Get_Cell_Real(grid, row, column, value);
}

// The analytic rows 1..rows; every row that matches no kind is reported in problems.
void Read_Analytic(const Sets_Dialog& d, int rows, Read_Sets& out, std::vector<std::string>& problems) {
    for (int a = 1; a <= rows; ++a) {
        int k = 0;
        while (k < 12 && !Cell_Text(Analytic_Grid, a, k + 1).empty()) ++k;
        const Scattering_Factor_Entry* old =
            a <= int(d.shown_analytic.size()) ? &d.r.Scattering_Factor[std::size_t(d.shown_analytic[std::size_t(a - 1)])] : nullptr;
        Scattering_Factor_Entry e = old ? *old : Scattering_Factor_Entry{};
        if (k != 2 && k != 3 && k != 10 && k != 12) {
            problems.push_back("Format is incompatible");
            continue;
        }
        e.Name = Cell_Text(Analytic_Grid, a, 1).substr(0, 4);
        bool ok = Kept_Cell(d, Analytic_Grid, a, 2, e.Dfp, e.Dfp);
        if (k >= 3) ok = ok && Kept_Cell(d, Analytic_Grid, a, 3, e.Dfpp, e.Dfpp);
        const int values = k == 10 ? 7 : k == 12 ? 9 : 0;
        for (int c = 0; c < values; ++c)
            ok = ok && Kept_Cell(d, Analytic_Grid, a, 4 + c, e.Coefficients[std::size_t(c)], e.Coefficients[std::size_t(c)]);
        if (!ok) {
            problems.push_back("Input values are incorrect");
            continue;
        }
        if (k == 2) e.Dfpp = 0.0f;
        for (int c = values; c < 9; ++c) e.Coefficients[std::size_t(c)] = 0.0f;
        e.Kind = k == 3 ? 2 : k == 10 ? 1 : 0;
        e.N_Points = 0;
        out.analytic.push_back(e);
    }
}

// Tables: a set starts at a row with a symbol; its points are the last two cells of that
// row and of the rows after it, up to the next symbol or the first empty row. False when
// the grid does not hold `sets` readable tables.
bool Read_Tables(const Sets_Dialog& d, int sets, Read_Sets& out) {
    int row = 1;
    for (int s = 0; s < sets; ++s) {
        while (row <= Table_Rows && Cell_Text(Table_Grid, row, 1).empty()) {
            if (Cell_Text(Table_Grid, row, 4).empty() && Cell_Text(Table_Grid, row, 5).empty()) return false;
            ++row;
        }
        if (row > Table_Rows) return false;
        Scattering_Factor_Entry e;
        e.Name = Cell_Text(Table_Grid, row, 1).substr(0, 4);
        // Unedited cells keep the values of the set that row showed.
        const Scattering_Factor_Entry* old = nullptr;
        for (int k = 0, first = 1; k < d.count; ++k) {
            const Scattering_Factor_Entry& m = d.r.Scattering_Factor[std::size_t(k)];
            if (std::find(d.shown_analytic.begin(), d.shown_analytic.end(), k) != d.shown_analytic.end()) continue;
            if (first == row) old = &m;
            first += std::max(std::clamp(m.N_Points, 0, Max_Table_Points), 1);
        }
        if (old) e = *old;
        else e.Kind = 0;
        if (!Kept_Cell(d, Table_Grid, row, 2, e.Dfp, e.Dfp) || !Kept_Cell(d, Table_Grid, row, 3, e.Dfpp, e.Dfpp))
            return false;
        int points = 0;
        for (int p = row; p <= Table_Rows; ++p) {
            if (p > row && !Cell_Text(Table_Grid, p, 1).empty()) break;
            if (Cell_Text(Table_Grid, p, 4).empty() && Cell_Text(Table_Grid, p, 5).empty()) break;
            if (points >= Max_Table_Points) return false;
            const float x0 = old && points < old->N_Points ? old->Point_X[std::size_t(points)] : 0.0f;
            const float y0 = old && points < old->N_Points ? old->Point_Y[std::size_t(points)] : 0.0f;
            float x = x0, y = y0;
            if (!Kept_Cell(d, Table_Grid, p, 4, x0, x) || !Kept_Cell(d, Table_Grid, p, 5, y0, y)) return false;
            e.Point_X[std::size_t(points)] = x;
            e.Point_Y[std::size_t(points)] = y;
            ++points;
        }
        if (points == 0) return false;
        e.N_Points = points;
        out.tables.push_back(e);
        row += points;
    }
    return true;
}

// OK: reads both grids and stores the sets in the model (1), or reports why not (0: the
// dialog stays).
int Store_Sets(Sets_Dialog& d) {
    const Field_Read<long long> qa = Get_Integer(Dialog, Analytic_Count);
    const Field_Read<long long> ta = Get_Integer(Dialog, Table_Count);
    const int new_q = qa.ok() ? int(qa.value) : d.q;
    const int new_t = ta.ok() ? int(ta.value) : d.t;
    if (new_q + new_t > Max_Sets) {
        Editor_Error("A pattern holds at most " + std::to_string(Max_Sets) + " scattering sets");
        return 0;
    }
    // The control file gives either analytic or tabulated sets for a pattern (the sign of
    // Nsc says which), so the two cannot be mixed.
    if (new_q > 0 && new_t > 0) {
        Editor_Error("Analytic and tabulated scattering sets cannot be given together for one pattern");
        return 0;
    }
    Read_Sets sets;
    std::vector<std::string> problems;
    Read_Analytic(d, new_q, sets, problems);
    if (!problems.empty()) {
        // Each row that matches no kind is reported; nothing is stored until it is mended.
        for (const std::string& p : problems) Editor_Error(p);
        return 0;
    }
    if (new_t > 0 && !Read_Tables(d, new_t, sets)) {
        Editor_Error("Input values are incorrect");
        return 0;
    }
    int s = 0;
    for (const auto& e : sets.analytic) d.r.Scattering_Factor[std::size_t(s++)] = e;
    for (const auto& e : sets.tables) d.r.Scattering_Factor[std::size_t(s++)] = e;
    d.r.Nsc = new_t > 0 ? -(new_q + new_t) : new_q;
    return 1;
}

}  // namespace

void Edit_Scattering_Sets(Refinement_Job& job, int n) {
    if (n < 1 || n > Editor_Max_Patterns) return;
    Register();
    if (!Load_Dialog(Dialog)) return;
    Pattern_Record& r = job.Per_Pattern_Block[std::size_t(n - 1)];
    Set_Dialog_Title(Dialog, "User given Scattering Sets: " + Pattern_Label(n));
    Set_Read_Only(Dialog, Total, true);
    Shown_Fields f(Dialog);
    Sets_Dialog d{r, f, std::min(std::abs(r.Nsc), Max_Sets), {}, 0, 0};
    Put_Integer(Dialog, Total, std::abs(r.Nsc));
    Show_Sets(d);
    Put_Check(Dialog, Analytic_Check, d.q > 0);
    Put_Check(Dialog, Table_Check, d.t > 0);
    Put_Integer(Dialog, Analytic_Count, d.q);
    Put_Integer(Dialog, Table_Count, d.t);
    Set_Part_States(Analytic_Check, Analytic_Count, Analytic_Grid);
    Set_Part_States(Table_Check, Table_Count, Table_Grid);
    if (d.count < 1) {
        for (const int c : {Analytic_Count, Table_Count, Analytic_Grid, Table_Grid}) Set_Enabled(Dialog, c, false);
    }

    Run_Section_Dialog(Dialog, "dialog_patscatterform.htm", [&](const Message& m) -> int {
        if (m.dialog != Dialog) return 0;
        if (m.kind == Message_Kind::Field_Changed) {
            if (m.value == Analytic_Check || m.value == Analytic_Count)
                Set_Part_States(Analytic_Check, Analytic_Count, Analytic_Grid);
            if (m.value == Table_Check || m.value == Table_Count) Set_Part_States(Table_Check, Table_Count, Table_Grid);
            return 0;
        }
        if (m.kind != Message_Kind::Button) return 0;
        if (m.value == 2) return 2;
        if (m.value != 1) return 0;
        return Store_Sets(d);
    });
}

}  // namespace Editor
