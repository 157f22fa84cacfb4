// The atoms dialog of nuclear and magnetic phases (dialog 185) and the engine it shares with
// the modulated structure atoms dialog.
#include "editor/refinement/nuclear_magnetic_atoms.hpp"
#include "editor/model/editor_job.hpp"

#include "editor/refinement/atoms_common.hpp"
#include "editor/refinement/refinement_codes.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

namespace Editor {

using Refinement_Model::Refinement_Job;

using Refinement_Model::Atom_Record;

namespace {

// One engine runs the atoms dialog for any Nuclear_Magnetic_Layout, which names the dialog, its
// grids and its options. The atoms grid leads: the thermal factor option and the wave count of
// each row decide which rows the magnetic, betas and wave grids have. Sync_Lower_Grids works out
// those rows as keys, and Lay_Out_Atom_Rows moves kept rows and fills new ones, so edits survive a
// change of layout. State keeps the atoms as they were at opening along with the current keys. On
// OK, Read brings the grids up to date, builds new records from State and the cells, and stores
// the list whole.
constexpr int Spin = 1356;
constexpr int Refine_Positions = 1269, Refine_Biso = 1509, Refine_Baniso = 1510, Fix_All = 1343;
// Four leading columns and five value/check pairs take up 1 to 14, so the option is column 15 and
// the integer after it 16.
constexpr int Option_Column = 15, Last_Column = 16;
constexpr int Max_Vector_Index = Refinement_Model::Max_Operators;  // what the reader takes for Vek, Dvek

const std::vector<Atom_Cell> Position_Cells = {{5, 1}, {7, 2}, {9, 3}, {11, 4}, {13, 5}};

// Value columns go up by two while the parameter number goes up by one: 6 cells from 13 give {1,
// 13}, {3, 14} up to {11, 18}.
std::vector<Atom_Cell> Run_Of_Cells(int count, int first_kind) {
    std::vector<Atom_Cell> cells;
    for (int k = 0; k < count; ++k) cells.push_back({1 + 2 * k, first_kind + k});
    return cells;
}
const std::vector<Atom_Cell> Magnetic_Cells = Run_Of_Cells(7, 6);   // MagPar 1..7: parameters 6..12
const std::vector<Atom_Cell> Beta_Cells = Run_Of_Cells(6, 13);      // beta11..beta23: 13..18
const std::vector<Atom_Cell> Form_Cells = Run_Of_Cells(14, 19);     // F1..F14: 19..32
// Wave 1 takes parameters 19 to 25 and wave 2 takes 26 to 32. These numbers are also in
// Form_Cells; the modulated layout switches form factors off, so the two sets do not meet in one
// dialog.
std::vector<Atom_Cell> Wave_Cells(int wave) { return Run_Of_Cells(7, 19 + 7 * (wave - 1)); }  // DepPar 1..7

std::vector<int> Odd_Columns(int last) {
    std::vector<int> columns;
    for (int c = 1; c <= last; c += 2) columns.push_back(c);
    return columns;
}

// The menu of the thermal-factor column: option k stores N_t k-1.
const std::vector<std::string> Kind_Texts = {"Isotropic",   "Magnetic",    "Anisotropic",
                                             "Mag + Aniso", "Form Factor", "Biso -> BAniso"};
// Kind 4 becomes option 5, "Form Factor". A value outside 0 to 5 gives 0, no option, and Kind and
// Read then fall back on the value in the record.
int Option_Of(int n_t) { return n_t >= 0 && n_t <= 5 ? n_t + 1 : 0; }

Gui::Grid_Column Real_Column(const std::string& title) {
    return {title, Gui::Cell_Kind::Real, Atoms_Value_Format, {}, 9};
}
Gui::Grid_Column Check_Column() { return {" ", Gui::Cell_Kind::Check, {}, {}, 2}; }
Gui::Grid_Column Integer_Column(const std::string& title) { return {title, Gui::Cell_Kind::Integer, {}, {}, 4}; }

std::string Left_Label(int atom) {
    // Seven characters and the terminator; snprintf cuts a longer number instead of writing past
    // the end.
    char n[8];
    std::snprintf(n, sizeof n, "%-3d", atom);
    return std::string("Atom #") + n;
}
std::string Right_Label(int atom) {
    char n[8];
    std::snprintf(n, sizeof n, "%3d", atom);
    return std::string("Atom #") + n;
}

// Which lower grid rows an atom has, by its kind of thermal factor.
bool Has_Moment(int n_t) { return n_t == 1 || n_t == 3; }
enum class Second_Kind { None, Betas, Form_Factors };

// A row of a lower grid: the atom (1-based row of the atoms grid) and what of it the row
// shows (the betas grid: 0 betas, 1 form factors; the wave grid: the wave number).
using Row_Key = Atom_Row_Key;

// The cells on screen hold the edits, while this struct holds what is needed to interpret them.
// Functions that change the row count or the lower grids must keep rows, fresh and the key lists
// in step with the screen, because Read trusts them to say which atom a grid row belongs to.
struct State {
    // Points to the caller's layout and does not own it, so the layout must live as long as this
    // state.
    const Nuclear_Magnetic_Layout* l = nullptr;
    int phase = 0;
    std::vector<Atom_Record> atoms;  // as in the model at opening
    std::set<int> fresh;             // atom rows added in the dialog: nothing of the model behind them
    int rows = 0;                    // atom rows in use
    // Entry i describes grid row i + 1. Read uses the keys to find the atom that a row is written
    // to.
    std::vector<Row_Key> magnetic_rows, beta_rows, wave_rows;

    bool Modulated() const { return l->waves != 0; }
    // Fourteen pairs when form factors are shown, otherwise seven; it must match the number of
    // columns registered for the betas grid.
    int Beta_Columns() const { return l->form_factors ? 28 : 14; }

    Atom_Record Source(int a) const {
        // A fresh row gets a default record even if its number existed at opening. With three
        // atoms, going to 2 and back to 3 makes row 3 a new atom, and the former third atom does
        // not come back.
        if (a < 1 || a > static_cast<int>(atoms.size()) || fresh.count(a)) return Atom_Record{};
        return atoms[std::size_t(a - 1)];
    }

    int Option(int row) const {
        const Gui::Field_Read<int> option = Gui::Get_Cell_Option(l->dialog, l->atoms, row, Option_Column);
        return option.ok() ? option.value : 0;
    }
    // The kind of the row: the option chosen, or the model's kind when it has no option.
    int Kind(int row) const {
        const int option = Option(row);
        // The inverse of Option_Of: option 1 is kind 0.
        return option >= 1 ? option - 1 : Source(row).N_t;
    }
    Second_Kind Second(int n_t) const {
        if (n_t == 2 || n_t == 3) return Second_Kind::Betas;
        // This test stands before those for kinds 5 and 4, so a layout without form factors gives
        // these kinds no row in the betas grid.
        if (!l->form_factors) return Second_Kind::None;
        if (n_t == 5) return Second_Kind::Betas;  // "Biso -> BAniso" has its betas row
        if (n_t == 4) return Second_Kind::Form_Factors;
        return Second_Kind::None;
    }
    // The number of waves in column 16, bounded to what an atom holds (a value out of it is
    // refused on OK).
    int Waves(int row) const {
        const Gui::Field_Read<long long> n = Gui::Get_Cell_Integer(l->dialog, l->atoms, row, Last_Column);
        // The wave cell may be unreadable while it is being edited. That counts as no waves here,
        // and the grid error is cleared so that it does not linger from this probe.
        Gui::Clear_Grid_Error();
        // The value is clamped while still a long long, so a huge entry cannot wrap when narrowed
        // to int.
        return n.ok() ? static_cast<int>(std::clamp<long long>(n.value, 0, Refinement_Model::Max_Displacement_Waves)) : 0;
    }
};

void Clear_Row(int dialog, int grid, int row, int columns) {
    Forget_Atom_Row(dialog, grid, row);
    for (int c = 1; c <= columns; ++c) {
        // The kind of a cell is found by trying it as a check box: Missing means it is not one,
        // and it is emptied as text. Such tries can leave a grid error, which is cleared after the
        // loop.
        if (Gui::Get_Cell_Check(dialog, grid, row, c).state != Gui::Field_State::Missing)
            Gui::Put_Cell_Check(dialog, grid, row, c, false);
        else
            Gui::Put_Cell_Text(dialog, grid, row, c, "");
    }
    Gui::Clear_Grid_Error();
}

void Fill_Magnetic_Row(const State& s, int row, const Row_Key& key) {
    // The row may have shown another atom before, so all seven pairs are emptied before the new
    // values go in.
    Clear_Row(s.l->dialog, s.l->magnetic, row, 14);
    Put_Atom_Cells(s.l->dialog, s.l->magnetic, row, s.Source(key.first), Magnetic_Cells);
}

void Fill_Beta_Row(const State& s, int row, const Row_Key& key) {
    const int columns = s.Beta_Columns();
    // When the row showed betas, Lay_Out_Betas made its columns from 13 on read-only. They are
    // opened again before filling, and Lay_Out_Betas settles them afterwards for the new content.
    for (int c = 1; c <= columns; ++c) Gui::Set_Cell_State(s.l->dialog, s.l->betas, row, c, Gui::Cell_State::Editable);
    Clear_Row(s.l->dialog, s.l->betas, row, columns);
    // Betas and form factors share the columns: column 1 is parameter 13 in a betas row and 19 in
    // a form factor row.
    Put_Atom_Cells(s.l->dialog, s.l->betas, row, s.Source(key.first), key.second == 1 ? Form_Cells : Beta_Cells);
}

void Fill_Wave_Row(const State& s, int row, const Row_Key& key) {
    const Atom_Record atom = s.Source(key.first);
    Clear_Row(s.l->dialog, s.l->waves, row, 16);
    Put_Atom_Cells(s.l->dialog, s.l->waves, row, atom, Wave_Cells(key.second));
    // Dep and Dvek are plain integers without a code, so they lie outside Wave_Cells and are
    // written apart. Waves count from 1, the arrays from 0.
    Gui::Put_Cell_Integer(s.l->dialog, s.l->waves, row, 15, atom.Dep[std::size_t(key.second - 1)]);
    Gui::Put_Cell_Integer(s.l->dialog, s.l->waves, row, 16, atom.Dvek[std::size_t(key.second - 1)]);
}

// Captions and read-only cells of the betas grid: only betas, only form factors, or both.
void Lay_Out_Betas(const State& s) {
    const int dialog = s.l->dialog, grid = s.l->betas;
    int betas = 0, forms = 0;
    // The second part of the key tells the two apart: 1 is form factors, 0 is betas.
    for (const Row_Key& k : s.beta_rows) (k.second == 1 ? forms : betas)++;
    static const char* names[6] = {"B11", "B22", "B33", "B12", "B13", "B23"};
    const int columns = s.Beta_Columns();
    for (int c = 1; c <= columns; ++c) {
        std::string title = " ";
        // The number of the value/check pair: columns 11 and 12 both give 6.
        const int q = (c + 1) / 2;
        if (c % 2 == 1) {
            // With both sorts of row present, column 1 reads "B11/F1" and column 13, which no beta
            // uses, reads "F7". An empty grid gets the beta titles.
            if (forms == 0) title = q <= 6 ? names[q - 1] : " ";
            else if (betas == 0) title = "F" + std::to_string(q);
            else title = q <= 6 ? std::string(names[q - 1]) + "/F" + std::to_string(q) : "F" + std::to_string(q);
        }
        Gui::Set_Grid_Column_Title(dialog, grid, c, title);
    }
    // Betas fill six pairs, up to column 12. The columns after that accept input just in form
    // factor rows.
    for (std::size_t i = 0; i < s.beta_rows.size(); ++i)
        for (int c = 13; c <= columns; ++c)
            Gui::Set_Cell_State(dialog, grid, static_cast<int>(i) + 1, c,
                                s.beta_rows[i].second == 1 ? Gui::Cell_State::Editable : Gui::Cell_State::Read_Only);
}

void Label_Rows(const State& s, int grid, const std::vector<Row_Key>& keys, bool right) {
    for (std::size_t i = 0; i < keys.size(); ++i)
        Gui::Set_Grid_Row_Label(s.l->dialog, grid, static_cast<int>(i) + 1,
                                right ? Right_Label(keys[i].first) : Left_Label(keys[i].first));
}

// The lower grids follow the kinds and wave counts of the atom rows.
void Sync_Lower_Grids(State& s, bool all) {
    // A count of zero disables the atoms grid but leaves s.rows as it was, so the enabled state
    // decides whether there are rows to follow.
    const int rows = Gui::Is_Enabled(s.l->dialog, s.l->atoms) ? s.rows : 0;
    std::vector<Row_Key> magnetic, betas, waves;
    for (int r = 1; r <= rows; ++r) {
        const int kind = s.Kind(r);
        if (Has_Moment(kind)) magnetic.push_back({r, 0});
        const Second_Kind second = s.Second(kind);
        // Kind 3 gets a row both here and in the magnetic grid. The 0 or 1 in the key makes a
        // change from betas to form factors count as a different row, which is then filled anew.
        if (second != Second_Kind::None) betas.push_back({r, second == Second_Kind::Form_Factors ? 1 : 0});
        if (s.Modulated())
            for (int w = 1; w <= s.Waves(r); ++w) waves.push_back({r, w});
    }
    const auto fill = [&s](void (*row_fill)(const State&, int, const Row_Key&)) {
        // Binds the state to a plain row function, giving the two-argument form that
        // Lay_Out_Atom_Rows takes.
        return [&s, row_fill](int row, const Row_Key& key) { row_fill(s, row, key); };
    };
    // The call replaces s.magnetic_rows with the new keys, so the labels must come after it; the
    // other grids follow the same order.
    Lay_Out_Atom_Rows(s.l->dialog, s.l->magnetic, 14, s.magnetic_rows, magnetic, all, fill(Fill_Magnetic_Row));
    Label_Rows(s, s.l->magnetic, s.magnetic_rows, false);
    Lay_Out_Atom_Rows(s.l->dialog, s.l->betas, s.Beta_Columns(), s.beta_rows, betas, all, fill(Fill_Beta_Row));
    Label_Rows(s, s.l->betas, s.beta_rows, false);
    // Needs the new s.beta_rows and the filled rows, because filling opens all cells of a row.
    Lay_Out_Betas(s);
    if (s.Modulated()) {
        Lay_Out_Atom_Rows(s.l->dialog, s.l->waves, 16, s.wave_rows, waves, all, fill(Fill_Wave_Row));
        Label_Rows(s, s.l->waves, s.wave_rows, true);
    }
}

void Disable_All(const State& s) {
    // A grid number of 0 means that the layout has no such grid, as with waves in the plain
    // dialog. Row counts and key lists are not touched.
    for (int grid : {s.l->atoms, s.l->magnetic, s.l->betas, s.l->waves})
        if (grid) Gui::Set_Enabled(s.l->dialog, grid, false);
}

void Put_Atom_Row(const State& s, int a, const Atom_Record& atom) {
    const int dialog = s.l->dialog, grid = s.l->atoms;
    Gui::Put_Cell_Text(dialog, grid, a, 1, atom.Atom);
    Gui::Put_Cell_Text(dialog, grid, a, 2, atom.Typ);
    Gui::Put_Cell_Integer(dialog, grid, a, 3, atom.Mag);
    Gui::Put_Cell_Integer(dialog, grid, a, 4, atom.Vek);
    Put_Atom_Cells(dialog, grid, a, atom, Position_Cells);
    Gui::Put_Cell_Option(dialog, grid, a, Option_Column, Option_Of(atom.N_t));
    // The last column stands for a different field in each dialog, the wave count Nki or Spc. Read
    // makes the same choice on the way back.
    Gui::Put_Cell_Integer(dialog, grid, a, Last_Column, s.Modulated() ? atom.Nki : atom.Spc);
}

void Fill(State& s) {
    Begin_Atom_Cells(s.l->dialog);
    const int nat = static_cast<int>(s.atoms.size());
    Gui::Put_Integer(s.l->dialog, Spin, nat);
    s.rows = nat;
    if (nat == 0) {
        Disable_All(s);
        return;
    }
    Gui::Set_Grid_Rows(s.l->dialog, s.l->atoms, nat);
    Label_Grid_Rows(s.l->dialog, s.l->atoms, 1, nat, "Atom #");
    for (int a = 1; a <= nat; ++a) Put_Atom_Row(s, a, s.atoms[std::size_t(a - 1)]);
    // The grid must be enabled before the next call, which takes a disabled atoms grid as having
    // no rows.
    Gui::Set_Enabled(s.l->dialog, s.l->atoms, true);
    // Nothing on screen belongs to this phase yet, so every lower row is filled from the records.
    Sync_Lower_Grids(s, true);
}

int Spin_Value(const State& s) {
    const Gui::Field_Read<long long> n = Gui::Get_Integer(s.l->dialog, Spin);
    return n.ok() ? static_cast<int>(n.value) : -1;
}

// The number of atoms changed: rows are added empty or taken away at the end.
void Count_Changed(State& s, int n) {
    const int dialog = s.l->dialog, grid = s.l->atoms;
    // Rows, cells and fresh marks are left in place, so going from 3 atoms to 0 and back to 3
    // finds the atom rows with their edits.
    if (n == 0) {
        Disable_All(s);
        return;
    }
    // Read before the resize, to tell the added rows from the old ones; a negative result counts
    // as no rows.
    const int before = std::max(0, Gui::Grid_Rows(dialog, grid));
    Gui::Set_Grid_Rows(dialog, grid, n);
    for (int r = before + 1; r <= n; ++r) {
        // Clears the four leading columns and the five pairs. Columns 15 and 16 get definite
        // values instead: option 1, which is kind 0, and the number 0, so a new row asks for no
        // lower rows.
        Clear_Row(dialog, grid, r, 14);
        Gui::Put_Cell_Option(dialog, grid, r, Option_Column, 1);
        Gui::Put_Cell_Integer(dialog, grid, r, Last_Column, 0);
        // From here on Source ignores any record that the model had under this number.
        s.fresh.insert(r);
    }
    // Marks past the new count are dropped; erase returns the next iterator, so the loop goes on
    // without using the erased one.
    for (auto it = s.fresh.begin(); it != s.fresh.end();) it = *it > n ? s.fresh.erase(it) : std::next(it);
    Label_Grid_Rows(dialog, grid, 1, n, "Atom #");
    s.rows = n;
    Gui::Set_Enabled(dialog, grid, true);
    // With false, the lower rows of the remaining atoms keep their edited cells.
    Sync_Lower_Grids(s, false);
}

bool In_Range(int value, int low, int high) { return value >= low && value <= high; }

// OK: every grid into a copy of the phase's atoms, stored whole; false (with the message
// shown) leaves the model as it was and the dialog open.
bool Read(Refinement_Job& job, State& s) {
    const int dialog = s.l->dialog;
    const int nat = Spin_Value(s);
    if (nat < 0) {
        Editor_Error("Some fields are undefined");
        return false;
    }
    // Covers a count that has not been applied yet. The second test is for 0 followed by the old
    // count: s.rows still matches, but the atoms grid is disabled and would be taken as empty.
    if (nat != s.rows || (nat > 0 && !Gui::Is_Enabled(dialog, s.l->atoms))) Count_Changed(s, nat);
    if (nat > 0) {
        // Kinds and wave counts are taken from the cells once more, so that the key lists used
        // below agree with the atoms about to be read.
        Sync_Lower_Grids(s, false);
    } else {
        // Without atoms no sync is made, and keys left from before would index into an empty list
        // in pass.
        s.magnetic_rows.clear();
        s.beta_rows.clear();
        s.wave_rows.clear();
    }
    const std::string undefined = "Some Cells are undefined";
    std::vector<Atom_Record> atoms;
    for (int a = 1; a <= nat; ++a) {
        // Fields without a cell or a lower row keep the values from opening, such as the form
        // factors in a layout that does not show them.
        Atom_Record atom = s.Source(a);
        const int grid = s.l->atoms;
        bool ok = Get_Atom_Text(dialog, grid, a, 1, 6, atom.Atom) && Get_Atom_Text(dialog, grid, a, 2, 4, atom.Typ);
        // Each read stands before ok in the expression, so a cell that failed earlier does not
        // stop the later ones from being read.
        ok = Get_Atom_Integer(dialog, grid, a, 3, atom.Mag) && ok;
        ok = Get_Atom_Integer(dialog, grid, a, 4, atom.Vek) && ok;
        ok = Get_Atom_Cells(dialog, grid, a, atom, Position_Cells) && ok;
        int last = 0;
        ok = Get_Atom_Integer(dialog, grid, a, Last_Column, last) && ok;
        const int option = s.Option(a);
        // A row without an option keeps its N_t, so a value that the menu cannot show survives an
        // OK.
        if (option >= 1) atom.N_t = option - 1;
        if (!ok) {
            Editor_Error(undefined);
            return false;
        }
        if (!Vector_Number_Accepted(a, atom.Vek)) return false;
        if (s.Modulated()) {
            // The lower grid was laid out with the clamped number; here the number as entered is
            // tested, so an excess is refused and not quietly cut down.
            if (!In_Range(last, 0, Refinement_Model::Max_Displacement_Waves)) {
                Editor_Error("Atom " + std::to_string(a) + ": the number of displacement waves (Ndvk) is 0 to " +
                             std::to_string(Refinement_Model::Max_Displacement_Waves));
                return false;
            }
            atom.Nki = last;
        } else {
            atom.Spc = last;
        }
        atoms.push_back(atom);
    }
    // Grid row i + 1 goes into the atom that its key names. This runs after the loop over the
    // atoms because the keys index the finished list.
    const auto pass = [&](int grid, const std::vector<Row_Key>& keys, auto cells_of) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            Atom_Record& atom = atoms[std::size_t(keys[i].first - 1)];
            if (!Get_Atom_Cells(dialog, grid, static_cast<int>(i) + 1, atom, cells_of(keys[i]))) {
                Editor_Error(undefined);
                return false;
            }
        }
        return true;
    };
    // An atom whose kind has no moment has no row here, and its magnetic parameters stay as Source
    // gave them.
    if (!pass(s.l->magnetic, s.magnetic_rows, [](const Row_Key&) { return Magnetic_Cells; })) return false;
    if (!pass(s.l->betas, s.beta_rows, [](const Row_Key& k) { return k.second == 1 ? Form_Cells : Beta_Cells; }))
        return false;
    if (s.Modulated()) {
        if (!pass(s.l->waves, s.wave_rows, [](const Row_Key& k) { return Wave_Cells(k.second); })) return false;
        for (std::size_t i = 0; i < s.wave_rows.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            Atom_Record& atom = atoms[std::size_t(s.wave_rows[i].first - 1)];
            const std::size_t w = std::size_t(s.wave_rows[i].second - 1);
            if (!Get_Atom_Integer(dialog, s.l->waves, row, 15, atom.Dep[w]) ||
                !Get_Atom_Integer(dialog, s.l->waves, row, 16, atom.Dvek[w])) {
                Editor_Error(undefined);
                return false;
            }
            if (!In_Range(atom.Dvek[w], 0, Max_Vector_Index)) {
                // The message counts rows of the wave grid, not waves of an atom: if atom 1 has
                // two waves, the first wave of atom 2 is row 3.
                Editor_Error("Wave row " + std::to_string(row) + ": the propagation vector (Dvek) is 0 to " +
                             std::to_string(Max_Vector_Index));
                return false;
            }
        }
    }
    return Store_Phase_Atoms_Or_Say(job, s.phase, atoms);
}

void Set_Status(const State& s, int grid, int rows, const std::vector<int>& columns, const std::string& status) {
    // Passes over a grid that the layout lacks (number 0) and one that is disabled.
    if (grid && Gui::Is_Enabled(s.l->dialog, grid)) Set_Cells_Status(s.l->dialog, grid, rows, columns, status);
}

int Handle(Refinement_Job& job, State& s, const Gui::Message& m) {
    const Nuclear_Magnetic_Layout& l = *s.l;
    if (m.kind == Gui::Message_Kind::Button) {
        // s.rows keeps its old value when the count goes to zero, so the disabled grid is turned
        // into a count of 0 here.
        const int atom_rows = Gui::Is_Enabled(l.dialog, l.atoms) ? s.rows : 0;
        switch (m.value) {
        // 0 after a refused OK leaves the dialog open with its cells as entered.
        case 1: return Read(job, s) ? 1 : 0;
        case 2: return 2;
        case Refine_Positions: Set_Status(s, l.atoms, atom_rows, {5, 7, 9}, "refin"); break;
        case Refine_Biso: Set_Status(s, l.atoms, atom_rows, {11}, "refin"); break;
        case Refine_Baniso:
            Set_Status(s, l.betas, static_cast<int>(s.beta_rows.size()), Odd_Columns(s.Beta_Columns()), "refin");
            break;
        case Fix_All:
            Set_Status(s, l.atoms, atom_rows, {5, 7, 9, 11, 13}, "fixed");
            // Columns 1 to 13 are the seven value columns. The same list serves the wave grid,
            // where it leaves out the integers in 15 and 16.
            Set_Status(s, l.magnetic, static_cast<int>(s.magnetic_rows.size()), Odd_Columns(13), "fixed");
            Set_Status(s, l.betas, static_cast<int>(s.beta_rows.size()), Odd_Columns(s.Beta_Columns()), "fixed");
            Set_Status(s, l.waves, static_cast<int>(s.wave_rows.size()), Odd_Columns(13), "fixed");
            break;
        default: break;
        }
        return 0;
    }
    if (m.kind != Gui::Message_Kind::Field_Changed) return 0;
    const int column = static_cast<int>(m.x);
    if (m.value == Spin) {
        const int n = Spin_Value(s);
        // An unreadable count is ignored here and reported on OK.
        if (n >= 0) Count_Changed(s, n);
    } else if (m.value == l.atoms) {
        // Only the value/code pairs of X..Occ have check boxes; Mag, Vek and the last column
        // are integers.
        if (column >= 6 && column <= 14) Code_Check_Box_Changed(m, 2, Atoms_Value_Format);
        // The thermal factor and, in the modulated dialog, the wave count change which lower rows
        // exist. Spc in the same column does not, so it needs no new layout.
        if (column == Option_Column || (column == Last_Column && s.Modulated()) || column == 0) Sync_Lower_Grids(s, false);
    } else if (m.value == l.magnetic || m.value == l.betas) {
        Code_Check_Box_Changed(m, 2, Atoms_Value_Format);
    } else if (l.waves && m.value == l.waves) {
        if (column <= 14) Code_Check_Box_Changed(m, 2, Atoms_Value_Format);
    }
    return 0;
}

}  // namespace

void Lay_Out_Atom_Rows(int dialog, int grid, int columns, std::vector<Atom_Row_Key>& now,
                       const std::vector<Atom_Row_Key>& wanted, bool all,
                       const std::function<void(int, const Atom_Row_Key&)>& fill) {
    // An empty list has its own path: the old rows are forgotten while Grid_Rows still counts
    // them, then the grid is emptied and disabled.
    if (wanted.empty()) {
        for (int r = 1; r <= Gui::Grid_Rows(dialog, grid); ++r) Forget_Atom_Row(dialog, grid, r);
        Gui::Set_Grid_Rows(dialog, grid, 0);
        Gui::Set_Enabled(dialog, grid, false);
        now.clear();
        return;
    }
    // With the same keys in the same order the cells are left alone, so a sync that changes
    // nothing keeps what the user typed.
    if (!all && wanted == now) {
        Gui::Set_Enabled(dialog, grid, true);
        return;
    }
    // For every wanted row, the 1-based row where it stands now, or 0 if it is new. With atoms 1
    // and 3 shown and 1, 2, 3 wanted this becomes 1, 0, 2, and just row 2 is filled.
    std::vector<int> source(wanted.size(), 0);
    if (all) {
        // For a full refill the sources stay 0, so every row goes through fill.
        for (int r = 1; r <= Gui::Grid_Rows(dialog, grid); ++r) Forget_Atom_Row(dialog, grid, r);
        Gui::Set_Grid_Rows(dialog, grid, static_cast<int>(wanted.size()));
    } else {
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            const auto found = std::find(now.begin(), now.end(), wanted[i]);
            if (found != now.end()) source[i] = static_cast<int>(found - now.begin()) + 1;
        }
        // Kept rows are moved with their cells, not rebuilt from the records, which would lose
        // unsaved edits.
        Rearrange_Grid_Rows(dialog, grid, columns, source);
    }
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (source[i] == 0) fill(static_cast<int>(i) + 1, wanted[i]);
    Gui::Set_Enabled(dialog, grid, true);
    // Replaced last, since the search above needs the old order; callers then use it for labels
    // and for reading.
    now = wanted;
}

void Register_Nuclear_Magnetic_Table(const Nuclear_Magnetic_Layout& l) {
    Gui::Dialog_Table t;
    t.number = l.dialog;
    t.title = "Atoms Information";
    int row = 1;
    t.controls.push_back(Gui::Make_Control(2001, Gui::Control_Kind::Label, "List of Atoms", row++, 1, 6));
    Gui::Control spin = Count_Spin(Spin, "Number of Atoms:", row++);
    t.controls.push_back(spin);
    Gui::Control atoms = Gui::Make_Control(l.atoms, Gui::Control_Kind::Grid, "", row++, 1, 6);
    atoms.columns = {{"Label", Gui::Cell_Kind::Text, {}, {}, 6},
                     {"Ntyp", Gui::Cell_Kind::Text, {}, {}, 4},
                     Integer_Column("Mag. Rot."),
                     Integer_Column("Prog. Vec.")};
    for (const char* c : {"X", "Y", "Z", "B", "Occ"}) {
        atoms.columns.push_back(Real_Column(c));
        atoms.columns.push_back(Check_Column());
    }
    atoms.columns.push_back({"Therm. Fact.", Gui::Cell_Kind::Combo, {}, Kind_Texts, 12});
    // The same test on waves as State::Modulated, so the title agrees with the field that Fill and
    // Read use.
    atoms.columns.push_back(Integer_Column(l.waves ? "Ndvk" : "Species"));
    t.controls.push_back(atoms);

    t.controls.push_back(Gui::Make_Control(2002, Gui::Control_Kind::Label, "Magnetic Parameters", row++, 1, 6));
    Gui::Control magnetic = Gui::Make_Control(l.magnetic, Gui::Control_Kind::Grid, "", row++, 1, 6);
    for (std::size_t k = 0; k < 7; ++k) {
        // The seventh pair is MPhase whatever the layout gives; a title list shorter than six also
        // falls back to it.
        magnetic.columns.push_back(Real_Column(k < 6 && k < l.magnetic_titles.size() ? l.magnetic_titles[k] : "MPhase"));
        magnetic.columns.push_back(Check_Column());
    }
    t.controls.push_back(magnetic);

    t.controls.push_back(Gui::Make_Control(2003, Gui::Control_Kind::Label,
                                           l.form_factors ? "Anisotropic Thermal Factors / Form Factors"
                                                          : "Anisotropic Thermal Factors",
                                           row++, 1, 6));
    Gui::Control betas = Gui::Make_Control(l.betas, Gui::Control_Kind::Grid, "", row++, 1, 6);
    const std::vector<std::string> beta_titles = {"B11/F1", "B22/F2", "B33/F3", "B12/F4", "B13/F5", "B23/F6", "F7",
                                                  "F8",     "F9",     "F10",    "F11",    "F12",    "F13",    "F14"};
    // 14 or 7 pairs, matching the 28 or 14 of Beta_Columns. The seventh pair without form factors
    // has a blank title and takes no beta.
    for (std::size_t k = 0; k < (l.form_factors ? 14u : 7u); ++k) {
        // Without form factors the first three characters are kept: "B11/F1" becomes "B11".
        betas.columns.push_back(Real_Column(l.form_factors ? beta_titles[k] : k < 6 ? beta_titles[k].substr(0, 3) : " "));
        betas.columns.push_back(Check_Column());
    }
    t.controls.push_back(betas);

    // A layout without waves gets neither the label nor the grid, and row then stays lower for the
    // buttons.
    if (l.waves) {
        t.controls.push_back(Gui::Make_Control(2004, Gui::Control_Kind::Label, "Displacement Waves", row++, 1, 6));
        Gui::Control waves = Gui::Make_Control(l.waves, Gui::Control_Kind::Grid, "", row++, 1, 6);
        for (const char* c : {"Dx", "Dy", "Dz", "Dxi", "Dyi", "Dzi", "DPhas"}) {
            waves.columns.push_back(Real_Column(c));
            waves.columns.push_back(Check_Column());
        }
        waves.columns.push_back(Integer_Column("Dep"));
        waves.columns.push_back(Integer_Column("Dvek"));
        t.controls.push_back(waves);
    }
    int column = 1;
    for (auto [number, text] : std::vector<std::pair<int, const char*>>{{1, "OK"},
                                                                        {2, "Cancel"},
                                                                        {Fix_All, "Fix All"},
                                                                        {Refine_Positions, "Refine Positions"},
                                                                        {Refine_Biso, "Refine B_iso"},
                                                                        {Refine_Baniso, "Refine B_aniso"}})
        t.controls.push_back(Gui::Make_Control(number, Gui::Control_Kind::Push_Button, text, row, column++));
    Gui::Register_Dialog(t);
}

void Run_Nuclear_Magnetic_Atoms(Refinement_Job& job, int phase, const Nuclear_Magnetic_Layout& layout) {
    if (phase < 1 || phase > job.Job.Nph || phase > Refinement_Model::Max_Phases) return;
    Register_Nuclear_Magnetic_Table(layout);
    State s;
    s.l = &layout;
    s.phase = phase;
    // The dialog works from this copy; the job gets new atoms when Read stores its list.
    s.atoms = Phase_Atom_Copy(job, phase);
    Gui::Load_Dialog(layout.dialog);
    Gui::Set_Dialog_Title(layout.dialog, Atoms_Dialog_Title(phase));
    Fill(s);
    // Called after Fill, so a hook that is set finds the cells filled.
    if (Refinement_Part().Atoms_Dialog_Filled) Refinement_Part().Atoms_Dialog_Filled(layout.dialog);
    // The handler uses job and s by reference, so all messages work on the one state filled above.
    Run_Section_Dialog(layout.dialog, layout.help_page, [&](const Gui::Message& m) { return Handle(job, s, m); });
}

void Nuclear_Magnetic_Atoms_Dialog(Refinement_Job& job, int phase) {
    // The phase is indexed below, before the engine makes the same test, so it has to be checked
    // here too.
    if (phase < 1 || phase > job.Job.Nph || phase > Refinement_Model::Max_Phases) return;
    const Refinement_Model::Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    Nuclear_Magnetic_Layout l;
    l.dialog = 185;
    l.atoms = 1362;
    l.magnetic = 1363;
    l.betas = 1364;
    l.help_page = "dialog_refphaatm5.htm";
    // Jbt is tested first, so Isy -2 brings the C1 to C6 titles just for phases whose Jbt is zero
    // or negative. The titles change nothing else: the cells stay on parameters 6 to 11.
    if (ph.Jbt > 0) l.magnetic_titles = {"Re[x]", "Re[y]", "Re[z]", "Im[x]", "Im[y]", "Im[z]"};
    else if (ph.Isy == -2) l.magnetic_titles = {"C1", "C2", "C3", "C4", "C5", "C6"};
    else l.magnetic_titles = {"Re[m]", "Re[Phi]", "Re[Thet]", "Im[m]", "Im[Phi]", "Im[Thet]"};
    Run_Nuclear_Magnetic_Atoms(job, phase, l);
}

}  // namespace Editor
