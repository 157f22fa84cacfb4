// The shared routines of the atoms dialogs: the phase's atoms in the shared list, and the
// value/code cells over atom parameter slots.
#include "editor/refinement/atoms_common.hpp"
#include "editor/refinement/small_parameter_cells.hpp"

#include "editor/model/editor_job.hpp"
#include "editor/model/editor_limits.hpp"
#include "editor/refinement/refinement_codes.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "library/maths/text_trim.hpp"

#include <cstdio>
#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace Editor {

using Refinement_Model::Atom_Record;
using Refinement_Model::Refinement_Job;

namespace {

using Shown_Cell = Shown_Atom_Cell;
// Refers to the dialog whose cells are currently remembered. Both this number and the map below
// live in Refinement_Part(), so they outlast any one call, and only one dialog at a time can have
// remembered cells.
int& Shown_Dialog() { return Refinement_Part().Atoms_Shown_Dialog; }
// Keyed by grid, row and column. Each entry pairs the trimmed text a cell was given with the
// unrounded value behind it, which lets a later read tell an untouched cell from an edited one.
std::map<std::tuple<int, int, int>, Shown_Cell>& Shown_Cells() { return Refinement_Part().Atoms_Shown_Cells; }

}  // namespace

using LTMD_Text_Utilities::Trim_Blanks_And_Tabs;

std::string Atoms_Dialog_Title(int phase) { return "Atoms Information: " + Phase_Label(phase); }

std::vector<Atom_Record> Phase_Atom_Copy(const Refinement_Job& job, int phase) {
    const Refinement_Model::Phase_Atom_Span span = Refinement_Model::Phase_Atoms(Editor::Editor_Job(), phase);
    return {job.Atom.begin() + span.First, job.Atom.begin() + span.First + span.Count};
}

// Counts the atoms as if the given phase already held count of them; a negative Nat counts as
// zero. With Nat of 3, 5 and 2, asking for phase 2 with 8 atoms gives 3 + 8 + 2 = 13.
int Atom_Total_With(const Refinement_Job& job, int phase, int count) {
    int total = 0;
    for (int q = 1; q <= job.Job.Nph && q <= Editor_Max_Phases; ++q) {
        const int nat = job.Phase[std::size_t(q - 1)].Nat;
        total += q == phase ? count : (nat > 0 ? nat : 0);
    }
    // A phase beyond Nph is not met by the loop, so its atoms are added here.
    if (phase > job.Job.Nph) total += count;
    return total;
}

std::string Too_Many_Atoms_Message(int total) {
    return "The atoms of all phases would be " + std::to_string(total) + ": at most " +
           std::to_string(Editor_Max_Atoms) + " atoms are allowed";
}

// Replaces one phase's stretch of the shared atom list and shifts the phases behind it to fit. The
// phase number and the total are checked before anything is written, so a false return leaves the
// job as it was; message is filled only when the total is too large.
bool Store_Phase_Atoms(Refinement_Job& job, int phase, const std::vector<Atom_Record>& atoms, std::string* message) {
    if (phase < 1 || phase > Editor_Max_Phases) return false;
    const int count = static_cast<int>(atoms.size());
    const int total = Atom_Total_With(job, phase, count);
    if (total > Editor_Max_Atoms) {
        if (message) *message = Too_Many_Atoms_Message(total);
        return false;
    }
    // The span has to be taken while Nat still holds the old count, which is why Nat is updated
    // last.
    const Refinement_Model::Phase_Atom_Span span = Refinement_Model::Phase_Atoms(job, phase);
    // The atoms after the phase, kept whole and put back behind its new atoms.
    int end_of_list = span.First + span.Count;
    for (int q = phase + 1; q <= job.Job.Nph && q <= Editor_Max_Phases; ++q) {
        const int nat = job.Phase[std::size_t(q - 1)].Nat;
        end_of_list += nat > 0 ? nat : 0;
    }
    if (end_of_list > Editor_Max_Atoms) end_of_list = Editor_Max_Atoms;
    // This must be a copy, because a longer phase overwrites the slots behind it. With 2 atoms in
    // phase 1 and 3 in phase 2, storing 4 in phase 1 saves slots 2 to 4, fills 0 to 3 and puts the
    // saved atoms back at 4 to 6.
    const std::vector<Atom_Record> later(job.Atom.begin() + span.First + span.Count,
                                         job.Atom.begin() + end_of_list);
    std::size_t slot = std::size_t(span.First);
    for (const Atom_Record& a : atoms) job.Atom[slot++] = a;
    for (const Atom_Record& a : later) job.Atom[slot++] = a;
    // Entries freed at the end of the list are emptied.
    for (std::size_t k = slot; k < std::size_t(end_of_list); ++k) job.Atom[k] = Atom_Record{};
    job.Phase[std::size_t(phase - 1)].Nat = count;
    return true;
}

// Entries of the previous dialog are dropped because the keys carry no dialog number; its grid
// numbers could otherwise match cells of the new one.
void Begin_Atom_Cells(int dialog) {
    Shown_Dialog() = dialog;
    Shown_Cells().clear();
}

void Forget_Atom_Row(int dialog, int grid, int row) {
    if (dialog != Shown_Dialog()) return;
    // The iterator advances only when nothing is erased, since erase already returns the following
    // entry.
    for (auto it = Shown_Cells().begin(); it != Shown_Cells().end();) {
        if (std::get<0>(it->first) == grid && std::get<1>(it->first) == row) it = Shown_Cells().erase(it);
        else ++it;
    }
}

// Each element of source names the old row, counted from 1, that supplies the new row at that
// position; a number outside the old rows gives a blank row. With three rows, {1, 3} deletes row 2
// and {1, 0, 2, 3} inserts a blank second row. The remembered values travel with their rows.
void Rearrange_Grid_Rows(int dialog, int grid, int columns, const std::vector<int>& source) {
    struct Cell {
        bool check = false;
        bool ticked = false;
        std::string text;
        std::optional<Shown_Cell> kept;
    };
    const int before = std::max(0, Gui::Grid_Rows(dialog, grid));
    // One extra element leaves index 0 unused, so old rows can be indexed by their grid numbers.
    std::vector<std::vector<Cell>> old(std::size_t(before) + 1);
    for (int r = 1; r <= before; ++r)
        for (int c = 1; c <= columns; ++c) {
            Cell cell;
            const Gui::Field_Read<bool> ticked = Gui::Get_Cell_Check(dialog, grid, r, c);
            // The Missing state is how a cell that is not a check box is recognised; only such
            // cells have their text saved.
            cell.check = ticked.state != Gui::Field_State::Missing;
            cell.ticked = ticked.ok() && ticked.value;
            if (!cell.check) cell.text = Gui::Get_Cell_Text(dialog, grid, r, c).value;
            const auto found = dialog == Shown_Dialog() ? Shown_Cells().find({grid, r, c}) : Shown_Cells().end();
            if (found != Shown_Cells().end()) cell.kept = found->second;
            old[std::size_t(r)].push_back(cell);
        }
    // Done after the copies are taken and before rows are rewritten; entries left under old row
    // numbers could pair a cell with another atom's value.
    for (int r = 1; r <= before; ++r) Forget_Atom_Row(dialog, grid, r);
    Gui::Set_Grid_Rows(dialog, grid, static_cast<int>(source.size()));
    for (std::size_t i = 0; i < source.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        const int from = source[i];
        for (int c = 1; c <= columns; ++c) {
            const bool have = from >= 1 && from <= before;
            const Cell blank;
            const Cell& cell = have ? old[std::size_t(from)][std::size_t(c - 1)] : blank;
            if (Gui::Get_Cell_Check(dialog, grid, row, c).state != Gui::Field_State::Missing)
                Gui::Put_Cell_Check(dialog, grid, row, c, cell.ticked);
            else
                Gui::Put_Cell_Text(dialog, grid, row, c, cell.text);
            // Puts the entry under the new row number, so a moved but unedited value still reads
            // back with its full digits.
            if (cell.kept) Shown_Cells()[{grid, row, c}] = *cell.kept;
        }
    }
    Gui::Clear_Grid_Error();
}

// Shows a value with its code check box in the next column and remembers the unrounded value for
// Get_Atom_Value.
void Put_Atom_Value(int dialog, int grid, int row, int column, float value, float code, const std::string& format) {
    // Put_Value_And_Code_Cells takes the column before the row, the reverse of the functions in
    // this group.
    Put_Value_And_Code_Cells(dialog, grid, column, row, value, Refinement_Code_Status(code), format);
    if (dialog != Shown_Dialog()) Begin_Atom_Cells(dialog);
    // The text is read back from the cell rather than formatted again, so the remembered text is
    // exactly what a later read will be compared with.
    const Gui::Field_Read<std::string> text = Gui::Get_Cell_Text(dialog, grid, row, column);
    Shown_Cells()[{grid, row, column}] = {std::string(Trim_Blanks_And_Tabs(text.value)), value};
}

// Returns the remembered value while the cell's text is unchanged, and parses the text otherwise.
// If 0.123456 is shown as 0.1235, an untouched cell gives 0.123456, while typing 0.1240 gives
// 0.124. When only the check box cannot be read, the result is false although value has already
// been set.
bool Get_Atom_Value(int dialog, int grid, int row, int column, float& value, float& code) {
    const Gui::Field_Read<std::string> text = Gui::Get_Cell_Text(dialog, grid, row, column);
    if (!text.ok()) return false;
    const auto found = dialog == Shown_Dialog() ? Shown_Cells().find({grid, row, column}) : Shown_Cells().end();
    if (found != Shown_Cells().end() && found->second.text == std::string(Trim_Blanks_And_Tabs(text.value))) {
        value = found->second.value;
    } else {
        const Gui::Field_Read<double> read = Single_Precision(Gui::Get_Cell_Real(dialog, grid, row, column));
        if (!read.ok()) return false;
        value = read.value;
    }
    const Gui::Field_Read<bool> ticked = Gui::Get_Cell_Check(dialog, grid, row, column + 1);
    if (!ticked.ok()) return false;
    Get_Code_Check_Box(dialog, grid, column + 1, row, code);
    return true;
}

void Put_Atom_Cells(int dialog, int grid, int row, const Atom_Record& atom, const std::vector<Atom_Cell>& cells,
                    const std::string& format) {
    // Kinds count from 1 while Param and Code are indexed from 0, hence the subtraction.
    for (const Atom_Cell& c : cells)
        Put_Atom_Value(dialog, grid, row, c.column, atom.Param[std::size_t(c.kind - 1)],
                       atom.Code[std::size_t(c.kind - 1)], format);
}

bool Get_Atom_Cells(int dialog, int grid, int row, Atom_Record& atom, const std::vector<Atom_Cell>& cells) {
    bool ok = true;
    for (const Atom_Cell& c : cells)
        ok = Get_Atom_Value(dialog, grid, row, c.column, atom.Param[std::size_t(c.kind - 1)],
                            atom.Code[std::size_t(c.kind - 1)]) && ok;
    return ok;
}

bool Vector_Number_Accepted(int atom, int vek) {
    constexpr int last = Refinement_Model::Max_Operators;
    if (vek >= 0 && vek <= last) return true;
    Editor_Error("Atom " + std::to_string(atom) + ": the propagation vector (Prog. Vec.) is 0 to " + std::to_string(last));
    return false;
}

// An empty cell succeeds and gives an empty text; any other failed read leaves text untouched.
// Trimming comes before cutting, so leading blanks do not use up the allowed length.
bool Get_Atom_Text(int dialog, int grid, int row, int column, std::size_t length, std::string& text) {
    const Gui::Field_Read<std::string> read = Gui::Get_Cell_Text(dialog, grid, row, column);
    if (!read.ok() && read.state != Gui::Field_State::Empty) return false;
    const std::string t = std::string(Trim_Blanks_And_Tabs(read.value));
    text = t.substr(0, std::min(length, t.size()));
    return true;
}

bool Get_Atom_Integer(int dialog, int grid, int row, int column, int& value) {
    const Gui::Field_Read<long long> read = Gui::Get_Cell_Integer(dialog, grid, row, column);
    if (!read.ok()) return false;
    value = static_cast<int>(read.value);
    return true;
}

// Gives the listed value columns a new code status, passing over cells that are not editable or
// hold no readable number.
void Set_Cells_Status(int dialog, int grid, int rows, const std::vector<int>& columns, const std::string& status,
                      const std::string& format) {
    for (int r = 1; r <= rows; ++r)
        for (int column : columns) {
            if (Gui::Get_Cell_State(dialog, grid, r, column) != Gui::Cell_State::Editable) continue;
            const Gui::Field_Read<double> value = Single_Precision(Gui::Get_Cell_Real(dialog, grid, r, column));
            if (!value.ok()) continue;
            // The text shown stays the same, so an unedited value keeps the model's digits.
            Put_Value_And_Code_Cells(dialog, grid, column, r, static_cast<float>(value.value), status, format);
        }
    Gui::Clear_Grid_Error();
}

void Label_Grid_Rows(int dialog, int grid, int first, int last, const std::string& prefix, bool right_aligned) {
    for (int r = first; r <= last; ++r) {
        char number[16];
        std::snprintf(number, sizeof number, right_aligned ? "%3d" : "%d", r);
        Gui::Set_Grid_Row_Label(dialog, grid, r, prefix + number);
    }
}

void Set_Column_Read_Only(int dialog, int grid, int rows, int column, bool read_only) {
    for (int r = 1; r <= rows; ++r)
        Gui::Set_Cell_State(dialog, grid, r, column, read_only ? Gui::Cell_State::Read_Only : Gui::Cell_State::Editable);
}

// With no rows the grid is only disabled; its row count and contents stay as they were.
void Set_Grid_In_Use(int dialog, int grid, int rows) {
    if (rows > 0) {
        Gui::Set_Grid_Rows(dialog, grid, rows);
        Gui::Set_Enabled(dialog, grid, true);
    } else {
        Gui::Set_Enabled(dialog, grid, false);
    }
}

bool Store_Phase_Atoms_Or_Say(Refinement_Job& job, int phase, const std::vector<Atom_Record>& atoms) {
    std::string message;
    if (Store_Phase_Atoms(job, phase, atoms, &message)) return true;
    Editor_Error(message);
    return false;
}

// The results are positions, counted from 1, in the "Therm. Fact." list of Nuclear_Atoms_Grid, so
// the two must keep the same order: -2 gives 4, "BIso -> BAniso". An unlisted value gives 0, which
// is no entry of that list.
int Thermal_Option_Of(int n_t) {
    switch (n_t) {
    case 0: return 1;
    case 2: return 2;
    case 4: return 3;
    case -2: return 4;
    default: return 0;
    }
}

// Values sit in the odd columns because each is followed by its check box. Without form factors,
// kinds 13 to 18 go to columns 1 to 11; with them, kinds 19 to 32 go to columns 1 to 27.
std::vector<Atom_Cell> Thermal_Second_Cells(bool form_factors) {
    std::vector<Atom_Cell> cells;
    const int count = form_factors ? 14 : 6;
    const int first_kind = form_factors ? 19 : 13;
    for (int k = 0; k < count; ++k) cells.push_back({1 + 2 * k, first_kind + k});
    return cells;
}

namespace {

Gui::Grid_Column Real_Column(const std::string& title) {
    return Gui::Grid_Column{title, Gui::Cell_Kind::Real, Atoms_Value_Format, {}, 9};
}
Gui::Grid_Column Check_Column() { return Gui::Grid_Column{" ", Gui::Cell_Kind::Check, {}, {}, 2}; }

}  // namespace

Gui::Control Count_Spin(int number, const std::string& label, int row, int maximum) {
    Gui::Control spin = Gui::Make_Control(number, Gui::Control_Kind::Spin, label, row);
    spin.minimum = 0;
    spin.maximum = maximum;
    return spin;
}

// The column order is relied on elsewhere by number: label 1, type 2, then value and check pairs
// from 3, which puts B at 9 and 10, the thermal list at 13 and the species at 14.
Gui::Control Nuclear_Atoms_Grid(int number) {
    Gui::Control atoms = Gui::Make_Control(number, Gui::Control_Kind::Grid, "", 3, 1, 6);
    atoms.columns = {{"Label", Gui::Cell_Kind::Text, {}, {}, 6}, {"Ntyp", Gui::Cell_Kind::Text, {}, {}, 4}};
    for (const char* c : {"X", "Y", "Z", "B", "Occ"}) {
        atoms.columns.push_back(Real_Column(c));
        atoms.columns.push_back(Check_Column());
    }
    atoms.columns.push_back({"Therm. Fact.", Gui::Cell_Kind::Combo, {},
                             {"Isotropic", "Anisotropic", "SpecFormFactor", "BIso -> BAniso"}, 12});
    atoms.columns.push_back({"Species", Gui::Cell_Kind::Integer, {}, {}, 5});
    return atoms;
}

// Fourteen value and check pairs, in the layout Thermal_Second_Cells addresses. The first six
// headings carry two names because those columns serve either set of kinds.
Gui::Control Thermal_Second_Grid(int number) {
    Gui::Control second = Gui::Make_Control(number, Gui::Control_Kind::Grid, "", 5, 1, 6);
    for (const char* c : {"B11/F1", "B22/F2", "B33/F3", "B12/F4", "B13/F5", "B23/F6", "F7", "F8", "F9", "F10", "F11",
                          "F12", "F13", "F14"}) {
        second.columns.push_back(Real_Column(c));
        second.columns.push_back(Check_Column());
    }
    return second;
}

void Put_Nuclear_Atom_Row(int dialog, int grid, int row, const Atom_Record& atom, bool bond_valence) {
    Gui::Put_Cell_Text(dialog, grid, row, 1, atom.Atom);
    Gui::Put_Cell_Text(dialog, grid, row, 2, atom.Typ);
    Put_Atom_Cells(dialog, grid, row, atom, Nuclear_Position_Cells);
    Gui::Put_Cell_Option(dialog, grid, row, Nuclear_Option_Column, Thermal_Option_Of(atom.N_t));
    if (bond_valence) Gui::Put_Cell_Integer(dialog, grid, row, Nuclear_Species_Column, atom.Spc);
}

// A label or a type: the control-file reader takes each as one word, so an empty cell or one
// with a blank inside would make the saved file unreadable.
bool Get_Atom_Word(int dialog, int grid, int row, int column, std::size_t length, std::string& text) {
    std::string word;
    // The text is cut to length before the blank test, so with a length of 6 "Fe1abc x" is
    // accepted as "Fe1abc". A rejected word leaves text unchanged.
    if (!Get_Atom_Text(dialog, grid, row, column, length, word)) return false;
    if (word.empty() || word.find_first_of(" \t") != std::string::npos) return false;
    text = word;
    return true;
}

// A bad label skips the type, but the numeric cells are still read, so the atom may be partly
// updated when this returns false. The thermal option is not read here and N_t keeps its value.
bool Get_Nuclear_Atom_Row(int dialog, int grid, int row, Atom_Record& atom, bool bond_valence) {
    bool ok = Get_Atom_Word(dialog, grid, row, 1, 6, atom.Atom) && Get_Atom_Word(dialog, grid, row, 2, 4, atom.Typ);
    ok = Get_Atom_Cells(dialog, grid, row, atom, Nuclear_Position_Cells) && ok;
    if (bond_valence) ok = Get_Atom_Integer(dialog, grid, row, Nuclear_Species_Column, atom.Spc) && ok;
    return ok;
}

void Set_Nuclear_B_Cell(int dialog, int grid, int row, int option, const Atom_Record& source) {
    // Must be read before the states are set below: it tells whether the option really changes, so
    // a repeated call with option 2, or with any other option, does not overwrite the cell.
    const bool read_only = Gui::Get_Cell_State(dialog, grid, row, 9) == Gui::Cell_State::Read_Only;
    const Gui::Cell_State state = option == 2 ? Gui::Cell_State::Read_Only : Gui::Cell_State::Editable;
    Gui::Set_Cell_State(dialog, grid, row, 9, state);
    Gui::Set_Cell_State(dialog, grid, row, 10, state);
    if (option == 2 && !read_only) {
        Gui::Put_Cell_Real(dialog, grid, row, 9, 0.0, Atoms_Value_Format);
        Gui::Put_Cell_Check(dialog, grid, row, 10, false);
    } else if (option != 2 && read_only) {
        // Leaving the anisotropic option refills the zeroed cell from source and remembers the
        // value again, so its full digits survive.
        Put_Atom_Value(dialog, grid, row, 9, source.Param[3], source.Code[3]);
    }
}

}  // namespace Editor
