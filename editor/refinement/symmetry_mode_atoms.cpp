// The atoms dialog of symmetry-mode phases (|Jbt| 6, dialog 115): the atoms grid and the grid
// of their betas or form factors as in the standard atoms dialog, the polarisation vectors of
// the phase, and its modes (the phase's further parameters) with their amplitudes, codes and
// output flags.
//
// OK reads the four grids into copies and stores them only when all of them read: a cell that
// cannot be read, or a count the refinement program could not read back (more polarisation
// vectors than the phase before, fewer than the phase after, none at all, more amplitudes
// than a phase holds), is refused with a message and the dialog stays open.
#include "editor/refinement/atoms_common.hpp"
#include "editor/refinement/nuclear_magnetic_atoms.hpp"
#include "editor/refinement/refinement_codes.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "refinement/output/rcf_writer.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

namespace Editor {

using Refinement_Model::Refinement_Job;

using LTMD_Text_Utilities::Trim_Blanks_And_Tabs;

using Refinement_Model::Atom_Record;
using Refinement_Model::Mode_Vector_Record;

namespace {

// These numbers are the only link between the controls built in Register, the cell reads and
// writes, and the messages Handle switches on, so a number changed here changes in all three
// together.
constexpr int Dialog = 115;
constexpr int Atom_Spin = 1356, Atoms = 1028, Second = 1064;
constexpr int Vector_Spin = 1062, Vectors = 1065, Mode_Spin = 1061, Modes = 1066;
constexpr int Refine_Positions = 1269, Refine_Biso = 1509, Refine_Baniso = 1510, Fix_All = 1343;
constexpr int Refine_Modes = 1060, Fix_Modes = 1063;
constexpr int Option_Column = Nuclear_Option_Column, Species_Column = Nuclear_Species_Column;
const std::string Mode_Format = "(f11.6)";
constexpr int Max_Species = 16;
constexpr int Max_Modes = Refinement_Model::Max_Mode_Amplitudes;

std::vector<Atom_Cell> Second_Cells(int kind) { return Thermal_Second_Cells(kind != 0); }  // 0: betas, 1: F1..F14
// Value columns are the odd ones, each followed by its check box. Odd_Columns(27) gives 1, 3, ...
// 27, the 14 value columns of the second grid.
std::vector<int> Odd_Columns(int last) {
    std::vector<int> columns;
    for (int c = 1; c <= last; c += 2) columns.push_back(c);
    return columns;
}

// Must run before Load_Dialog opens the dialog by its number. The order in which columns are
// pushed fixes the column numbers used as plain integers in the rest of the code: a column put in
// the middle of a grid shifts every fill, read and button that names a later one.
void Register() {
    Gui::Dialog_Table t;
    t.number = Dialog;
    t.title = "Atoms information (Symmetry Modes)";
    auto real = [](const std::string& title, const std::string& format) {
        return Gui::Grid_Column{title, Gui::Cell_Kind::Real, format, {}, 9};
    };
    auto check = [] { return Gui::Grid_Column{" ", Gui::Cell_Kind::Check, {}, {}, 2}; };
    t.controls.push_back(Gui::Make_Control(1015, Gui::Control_Kind::Label, "List of Atoms", 1, 1, 6));
    t.controls.push_back(Count_Spin(Atom_Spin, "Number of Atoms:", 2, 500));
    t.controls.push_back(Nuclear_Atoms_Grid(Atoms));
    t.controls.push_back(
        Gui::Make_Control(1352, Gui::Control_Kind::Label, "Anisotropic Thermal Factors / Form Factors", 4, 1, 6));
    t.controls.push_back(Thermal_Second_Grid(Second));
    t.controls.push_back(Gui::Make_Control(1079, Gui::Control_Kind::Label, "Symmetry Modes Information", 6, 1, 6));
    t.controls.push_back(Count_Spin(Vector_Spin, "Number of Polarisation Vectors", 7, 500));
    Gui::Control vectors = Gui::Make_Control(Vectors, Gui::Control_Kind::Grid, "", 8, 1, 6);
    vectors.columns = {{"Mode Number", Gui::Cell_Kind::Integer, {}, {}, 5},
                       {"Atom Label", Gui::Cell_Kind::Text, {}, {}, 6},
                       {"Irrep Label", Gui::Cell_Kind::Text, {}, {}, 12}};
    // Vector columns 4 to 7. No check box follows them because these values carry no refinement
    // code; Kept_Reals handles them instead of the value-and-code helpers.
    for (const char* c : {"Vx", "Vy", "Vz", "Coefficient"}) vectors.columns.push_back(real(c, Mode_Format));
    t.controls.push_back(vectors);
    t.controls.push_back(Count_Spin(Mode_Spin, "Number of Symmetry Modes", 9, Max_Modes));
    Gui::Control modes = Gui::Make_Control(Modes, Gui::Control_Kind::Grid, "", 10, 1, 6);
    modes.columns = {{"Label Amplitude", Gui::Cell_Kind::Text, {}, {}, 14},
                     real("Amplitude", Mode_Format),
                     check(),
                     {"SCN Output", Gui::Cell_Kind::Integer, {}, {}, 4}};
    t.controls.push_back(modes);
    // The buttons share row 11 and take columns 1 to 8 in list order. The two "Fix All" buttons
    // differ only by number: one acts on the atom grids, the other on the mode amplitudes.
    int column = 1;
    for (auto [number, text] : std::vector<std::pair<int, const char*>>{{1, "OK"},
                                                                        {2, "Cancel"},
                                                                        {Refine_Positions, "Refine Positions"},
                                                                        {Refine_Biso, "Refine B_iso"},
                                                                        {Refine_Baniso, "Refine B_aniso"},
                                                                        {Fix_All, "Fix All"},
                                                                        {Refine_Modes, "Refine Mode Amplitudes"},
                                                                        {Fix_Modes, "Fix All"}})
        t.controls.push_back(Gui::Make_Control(number, Gui::Control_Kind::Push_Button, text, 11, column++));
    Gui::Register_Dialog(t);
}

// Reals shown without a code (the vector components): a cell whose text is still the one
// shown gives back the model's value with all its digits.
struct Kept_Reals {
    std::map<std::pair<int, int>, std::pair<std::string, float>> shown;  // (row, column)
    // The text is read back from the grid after it is put, so the later comparison is with what
    // the grid really shows. With six decimals 0.12345678 shows as 0.123457; without the kept
    // value, pressing OK on an untouched cell would store 0.123457.
    void Put(int row, int column, float value) {
        Gui::Put_Cell_Real(Dialog, Vectors, row, column, value, Mode_Format);
        shown[{row, column}] = {std::string(Trim_Blanks_And_Tabs(Gui::Get_Cell_Text(Dialog, Vectors, row, column).value)), value};
    }
    // An unchanged text returns the kept value, and another text is read as a number. A failed
    // read returns false and leaves the caller's value as it was.
    bool Get(int row, int column, float& value) const {
        const Gui::Field_Read<std::string> text = Gui::Get_Cell_Text(Dialog, Vectors, row, column);
        const auto found = shown.find({row, column});
        if (text.ok() && found != shown.end() && found->second.first == std::string(Trim_Blanks_And_Tabs(text.value))) {
            value = found->second.second;
            return true;
        }
        const Gui::Field_Read<double> read = Single_Precision(Gui::Get_Cell_Real(Dialog, Vectors, row, column));
        if (!read.ok()) return false;
        value = static_cast<float>(read.value);
        return true;
    }
    // Keeps a removed row's values from coming back: if the row is added again and the user types
    // the very text it once showed, the typed number must count and not the old digits.
    void Forget_From(int row) {
        for (auto it = shown.begin(); it != shown.end();) it = it->first.first >= row ? shown.erase(it) : std::next(it);
    }
};

// Lives for one run of the dialog. The row counts record what the grids were last laid out for, so
// that Read can compare them with the counts in the spins.
struct State {
    int phase = 0;
    bool bond_valence = false;
    std::vector<Atom_Record> atoms;  // as in the model at opening
    // A row number alone does not tell whether a row is an atom of the model. With 5 atoms, going
    // down to 3 and back to 5 makes rows 4 and 5 fresh, and they start blank although the copy
    // still holds atoms 4 and 5.
    std::set<int> fresh;             // atom rows added in the dialog
    int rows = 0;
    std::vector<Atom_Row_Key> second_rows;  // (atom, 0 betas / 1 form factors)
    Kept_Reals vector_cells;
    int vector_rows = 0, mode_rows = 0;

    // The record a row starts from, by its number from 1: the atom as it was at opening, or a
    // default record for a fresh row or a number outside the copy.
    Atom_Record Source(int a) const {
        if (a < 1 || a > static_cast<int>(atoms.size()) || fresh.count(a)) return Atom_Record{};
        return atoms[std::size_t(a - 1)];
    }
};

// Phases are numbered from 1 and stored from 0. The number is not tested here;
// Symmetry_Mode_Atoms_Dialog has done so before anything else runs.
const Refinement_Model::Phase_Record& Phase_Of(const Refinement_Job& job, int phase) { return job.Phase[std::size_t(phase - 1)]; }
// Amplitude values and codes are shown from, and stored in, the block of the first pattern only.
Refinement_Model::Phase_Pattern_Record& First_Pattern(Refinement_Job& job, int phase) {
    return job.Per_Pattern_Block[0].Phase[std::size_t(phase - 1)];
}
// The vector table may be absent, or smaller than the phase's count suggests, so this is asked
// before At is used for reading.
bool Vector_Held(const Refinement_Job& job, int phase, int v) {
    const auto& t = job.Mode_Vector_Table;
    return t.Allocated() && v >= 1 && v <= t.Rows && phase <= t.Columns;
}

// An option that cannot be read counts as 0, which matches none of the thermal options: the atom
// gets no row in the second grid, and Read leaves its N_t alone.
int Row_Option(int row) {
    const Gui::Field_Read<int> option = Gui::Get_Cell_Option(Dialog, Atoms, row, Option_Column);
    return option.ok() ? option.value : 0;
}

// One set of columns serves both betas and form factors, so the titles depend on which rows are
// present. Column 7 gives q = 4: "B12" with no form-factor rows, "F 4" with only such rows,
// "B12/F4" with both. Column 15 (q = 8) has no beta and is blank or "F 8". With no rows at all the
// beta titles stand.
void Lay_Out_Second(const State& s) {
    int b = 0, e = 0;
    for (const Atom_Row_Key& k : s.second_rows) (k.second == 1 ? e : b)++;
    static const char* betas[6] = {"B11", "B22", "B33", "B12", "B13", "B23"};
    for (int c = 1; c <= 28; ++c) {
        std::string title = " ";
        const int q = (c + 1) / 2;
        if (c % 2 == 1) {
            char f[8];
            std::snprintf(f, sizeof f, "F%2d", q);
            if (e == 0) title = q <= 6 ? betas[q - 1] : " ";
            else if (b == 0) title = f;
            else title = q <= 6 ? std::string(betas[q - 1]) + "/F" + std::to_string(q) : f;
        }
        Gui::Set_Grid_Column_Title(Dialog, Second, c, title);
    }
    for (std::size_t i = 0; i < s.second_rows.size(); ++i) {
        char label[24];
        std::snprintf(label, sizeof label, "Atom #%3d", s.second_rows[i].first);
        Gui::Set_Grid_Row_Label(Dialog, Second, static_cast<int>(i) + 1, label);
        // Betas fill only columns 1 to 12, six values with their check boxes, so the rest is
        // locked on a beta row. This has to come after Fill_Second_Row, which makes all 28 cells
        // editable.
        for (int c = 13; c <= 28; ++c)
            Gui::Set_Cell_State(Dialog, Second, static_cast<int>(i) + 1, c,
                                s.second_rows[i].second == 1 ? Gui::Cell_State::Editable : Gui::Cell_State::Read_Only);
    }
}

// The row may have belonged to another atom or the other kind before, so every cell is emptied and
// unlocked first; the cells of the new kind are then filled from the atom as it was at opening.
void Fill_Second_Row(const State& s, int row, const Atom_Row_Key& key) {
    Forget_Atom_Row(Dialog, Second, row);
    for (int c = 1; c <= 28; ++c) {
        Gui::Set_Cell_State(Dialog, Second, row, c, Gui::Cell_State::Editable);
        if (c % 2 == 0) Gui::Put_Cell_Check(Dialog, Second, row, c, false);
        else Gui::Put_Cell_Text(Dialog, Second, row, c, "");
    }
    Put_Atom_Cells(Dialog, Second, row, s.Source(key.first), Second_Cells(key.second));
}

// The second grid and the B cells follow the options of the atom rows.
void Sync_Second(State& s, bool all) {
    // A disabled atoms grid means a count of zero atoms even though s.rows still holds the earlier
    // count, so no second row is wanted then.
    const int rows = Gui::Is_Enabled(Dialog, Atoms) ? s.rows : 0;
    std::vector<Atom_Row_Key> wanted;
    for (int r = 1; r <= rows; ++r) {
        const int option = Row_Option(r);
        Set_Nuclear_B_Cell(Dialog, Atoms, r, option, s.Source(r));
        // Keys are collected in atom order. Options 1, 2, 3 on atoms 1 to 3 give (2, 0) and (3,
        // 1), so the first row of the second grid belongs to atom 2. Read counts through the rows
        // in this same order.
        if (option == 2 || option == 3) wanted.push_back({r, option == 3 ? 1 : 0});
    }
    Lay_Out_Atom_Rows(Dialog, Second, 28, s.second_rows, wanted, all,
                      [&s](int row, const Atom_Row_Key& key) { Fill_Second_Row(s, row, key); });
    // Titles, labels and locks are taken from s.second_rows, so they can only be set once the rows
    // have been laid out.
    Lay_Out_Second(s);
}

void Fill_Vector_Row(Refinement_Job& job, State& s, int v) {
    char label[24];
    std::snprintf(label, sizeof label, "Vector #%3d", v);
    Gui::Set_Grid_Row_Label(Dialog, Vectors, v, label);
    // A vector counted by the phase but not held in the table gets its row label and no values.
    if (!Vector_Held(job, s.phase, v)) return;
    const Mode_Vector_Record& r = job.Mode_Vector_Table.At(v, s.phase);
    Gui::Put_Cell_Integer(Dialog, Vectors, v, 1, r.Nm);
    Gui::Put_Cell_Text(Dialog, Vectors, v, 2, r.Atm);
    Gui::Put_Cell_Text(Dialog, Vectors, v, 3, r.Irrep);
    s.vector_cells.Put(v, 4, r.Vx);
    s.vector_cells.Put(v, 5, r.Vy);
    s.vector_cells.Put(v, 6, r.Vz);
    s.vector_cells.Put(v, 7, r.Coeff);
}

void Fill_Mode_Row(Refinement_Job& job, int phase, int i) {
    char label[24];
    std::snprintf(label, sizeof label, "Mode #%3d", i);
    Gui::Set_Grid_Row_Label(Dialog, Modes, i, label);
    // The modes follow the standard profile parameters in the same arrays: with S standard slots,
    // mode 1 is at index S and mode 3 at S + 2. Read uses the same sum when it stores them.
    const std::size_t slot = std::size_t(Refinement_Model::Standard_Profile_Slots + i - 1);
    const auto& pp = First_Pattern(job, phase);
    Gui::Put_Cell_Text(Dialog, Modes, i, 1, Phase_Of(job, phase).Further_Parameter_Name[slot]);
    Put_Atom_Value(Dialog, Modes, i, 2, pp.Profile_Value[slot], pp.Profile_Code[slot], Mode_Format);
    // The output flags have an array of their own, indexed from 0 by mode, without the offset of
    // the profile slots.
    Gui::Put_Cell_Integer(Dialog, Modes, i, 4, Phase_Of(job, phase).Amplitude_Flags[std::size_t(i - 1)]);
}

// The vector or mode rows follow their count: added rows are empty, rows are taken at the end.
void Set_List_Rows(State& s, int grid, int n) {
    // A reference, so the assignment at the end updates the count of whichever grid was asked for.
    // Going from 2 to 4 rows empties rows 3 and 4; going from 4 to 2 skips the loop and only cuts
    // the grid.
    int& rows = grid == Vectors ? s.vector_rows : s.mode_rows;
    const int before = rows;
    Gui::Set_Grid_Rows(Dialog, grid, n);
    for (int r = before + 1; r <= n; ++r) {
        Forget_Atom_Row(Dialog, grid, r);
        char label[24];
        std::snprintf(label, sizeof label, grid == Vectors ? "Vector #%3d" : "Mode #%3d", r);
        Gui::Set_Grid_Row_Label(Dialog, grid, r, label);
        for (int c = 1; c <= (grid == Vectors ? 7 : 4); ++c) {
            if (grid == Modes && c == 3) Gui::Put_Cell_Check(Dialog, grid, r, c, false);
            else Gui::Put_Cell_Text(Dialog, grid, r, c, "");
        }
    }
    if (grid == Vectors) s.vector_cells.Forget_From(n + 1);
    rows = n;
}

void Fill(Refinement_Job& job, State& s) {
    Begin_Atom_Cells(Dialog);
    const Refinement_Model::Phase_Record& ph = Phase_Of(job, s.phase);
    const int nat = static_cast<int>(s.atoms.size());
    Gui::Put_Integer(Dialog, Atom_Spin, nat);
    // Set before Sync_Second, which walks the atom rows up to this count.
    s.rows = nat;
    if (nat == 0) {
        Gui::Set_Enabled(Dialog, Atoms, false);
        Gui::Set_Enabled(Dialog, Second, false);
    } else {
        Gui::Set_Grid_Rows(Dialog, Atoms, nat);
        Label_Grid_Rows(Dialog, Atoms, 1, nat, "Atom #");
        for (int a = 1; a <= nat; ++a) {
            const Atom_Record& atom = s.atoms[std::size_t(a - 1)];
            Put_Nuclear_Atom_Row(Dialog, Atoms, a, atom, s.bond_valence);
        }
        Set_Column_Read_Only(Dialog, Atoms, nat, Species_Column, !s.bond_valence);
        Sync_Second(s, true);
    }
    const int vectors = std::max(0, ph.N_vector_modes);
    Gui::Put_Integer(Dialog, Vector_Spin, vectors);
    Gui::Set_Grid_Rows(Dialog, Vectors, vectors);
    s.vector_rows = vectors;
    for (int v = 1; v <= vectors; ++v) Fill_Vector_Row(job, s, v);
    // The model's count is brought into the range the spin allows, so the rows filled below never
    // run beyond the modes a phase can hold.
    const int modes = std::clamp(ph.N_Amplitudes, 0, Max_Modes);
    Gui::Put_Integer(Dialog, Mode_Spin, modes);
    Gui::Set_Grid_Rows(Dialog, Modes, modes);
    s.mode_rows = modes;
    for (int i = 1; i <= modes; ++i) Fill_Mode_Row(job, s.phase, i);
}

// An unreadable spin gives -1. Read refuses a negative count, while Handle ignores it, so a
// half-typed number does not take rows away.
int Spin_Value(int spin) {
    const Gui::Field_Read<long long> n = Gui::Get_Integer(Dialog, spin);
    return n.ok() ? static_cast<int>(n.value) : -1;
}

// The number of atoms changed: rows are added empty or taken away at the end; the vectors,
// which name atoms by label, are left as shown but cannot be edited until the dialog opens
// again.
void Atom_Count_Changed(State& s, int n) {
    // Zero atoms only disables the grids; neither their rows nor s.rows change. Going from 5 to 0
    // and back to 5 therefore finds 5 rows still there, adds none and shows them again as they
    // were typed. Code that uses s.rows has to ask first whether the atoms grid is enabled.
    if (n == 0) {
        for (int grid : {Modes, Second, Vectors, Atoms}) Gui::Set_Enabled(Dialog, grid, false);
        return;
    }
    const int before = std::max(0, Gui::Grid_Rows(Dialog, Atoms));
    Gui::Set_Grid_Rows(Dialog, Atoms, n);
    for (int r = before + 1; r <= n; ++r) {
        Forget_Atom_Row(Dialog, Atoms, r);
        for (int c = 1; c <= 12; ++c) {
            // Columns 4, 6, 8, 10 and 12 hold check boxes; the others take text.
            if (c >= 4 && c % 2 == 0) Gui::Put_Cell_Check(Dialog, Atoms, r, c, false);
            else Gui::Put_Cell_Text(Dialog, Atoms, r, c, "");
        }
        // Columns 9 and 10 are the B value and its check box. They may have been locked by the
        // option of an earlier row here, and a new row starts with option 1, where B is the
        // user's.
        Gui::Set_Cell_State(Dialog, Atoms, r, 9, Gui::Cell_State::Editable);
        Gui::Set_Cell_State(Dialog, Atoms, r, 10, Gui::Cell_State::Editable);
        // Must be set before the Sync_Second below, which reads the option of each row to decide
        // on a second row.
        Gui::Put_Cell_Option(Dialog, Atoms, r, Option_Column, 1);
        Gui::Set_Cell_State(Dialog, Atoms, r, Species_Column,
                            s.bond_valence ? Gui::Cell_State::Editable : Gui::Cell_State::Read_Only);
        s.fresh.insert(r);
    }
    for (auto it = s.fresh.begin(); it != s.fresh.end();) it = *it > n ? s.fresh.erase(it) : std::next(it);
    Label_Grid_Rows(Dialog, Atoms, 1, n, "Atom #");
    s.rows = n;
    Gui::Set_Enabled(Dialog, Atoms, true);
    Gui::Set_Enabled(Dialog, Modes, true);
    Gui::Set_Enabled(Dialog, Vectors, false);
    Sync_Second(s, false);
}

// Holds one mode as read from the grid until all the grids have been accepted.
struct Mode_Entry {
    std::string name;
    float value = 0.0f, code = 0.0f;
    int flag = 0;
};

// A count of polarisation vectors the refinement program reads back: at least one, no more
// than the phase before and no fewer than a symmetry-mode phase after. Empty when it does.
std::string Vector_Count_Problem(const Refinement_Job& job, int phase, int count) {
    if (count < 1) return "The number of polarisation vectors must be at least 1";
    if (phase > 1 && count > job.Phase[std::size_t(phase - 2)].N_vector_modes)
        return "The first phase must have the highest number of modes! Phase " + std::to_string(phase) +
               " may have at most " + std::to_string(job.Phase[std::size_t(phase - 2)].N_vector_modes) +
               " polarisation vectors";
    if (phase < job.Job.Nph && std::abs(job.Phase[std::size_t(phase)].Jbt) == 6 &&
        count < job.Phase[std::size_t(phase)].N_vector_modes)
        return "The first phase must have the highest number of modes! Phase " + std::to_string(phase) +
               " needs at least the " + std::to_string(job.Phase[std::size_t(phase)].N_vector_modes) +
               " polarisation vectors of phase " + std::to_string(phase + 1);
    return {};
}

// Room in the vector table for `rows` vectors of the phase; the vectors of every phase stay.
void Make_Vector_Room(Refinement_Job& job, int phase, int rows) {
    auto& t = job.Mode_Vector_Table;
    const int want_rows = std::max(t.Allocated() ? t.Rows : 0, rows);
    const int want_columns = std::max({t.Allocated() ? t.Columns : 0, job.Job.Nph, phase});
    if (t.Allocated() && want_rows == t.Rows && want_columns == t.Columns) return;
    Refinement_Model::Mode_Vector_Store grown;
    grown.Rows = want_rows;
    grown.Columns = want_columns;
    // The entries are one flat block whose addressing depends on the table's size, so the old
    // records are copied by row and column; resizing the block in place would mix up the phases.
    grown.Entry.assign(std::size_t(want_rows) * std::size_t(want_columns), Mode_Vector_Record{});
    if (t.Allocated())
        for (int n = 1; n <= t.Columns; ++n)
            for (int j = 1; j <= t.Rows; ++j) grown.At(j, n) = t.At(j, n);
    t = std::move(grown);
}

// Works in two halves: everything down to the atom store only reads and checks, and the job is
// written after that. A new check belongs in the first half, or a refusal could leave the phase
// partly stored.
bool Read(Refinement_Job& job, State& s) {
    // Atoms, as the standard atoms dialog reads them.
    const int nat = Spin_Value(Atom_Spin);
    const int vectors = Spin_Value(Vector_Spin);
    // Not read through Spin_Value, which would turn a number above the limit into -1 and so into
    // the message about undefined fields.
    const Gui::Field_Read<long long> mode_count = Gui::Get_Integer(Dialog, Mode_Spin);
    if (mode_count.state == Gui::Field_State::Out_Of_Range) {
        Editor_Error(" Too many amplitudes ! Maximum number: " + std::to_string(Max_Modes));
        return false;
    }
    const int modes = mode_count.ok() ? static_cast<int>(mode_count.value) : -1;
    if (nat < 0 || vectors < 0 || modes < 0) {
        Editor_Error("Some fields are undefined");
        return false;
    }
    // The grids are brought in line with the counts as they read now, whether or not the change
    // message has been handled; the loops below rely on there being that many rows.
    if (nat != s.rows || (nat > 0 && !Gui::Is_Enabled(Dialog, Atoms))) Atom_Count_Changed(s, nat);
    if (nat > 0) Sync_Second(s, false);
    if (vectors != s.vector_rows) Set_List_Rows(s, Vectors, vectors);
    if (modes != s.mode_rows) Set_List_Rows(s, Modes, modes);
    std::vector<Atom_Record> atoms;
    std::size_t second_row = 0;
    for (int a = 1; a <= nat; ++a) {
        const Atom_Record source = s.Source(a);
        // Starting from the source record keeps whatever the atom holds that has no cell in the
        // dialog.
        Atom_Record atom = source;
        bool ok = Get_Nuclear_Atom_Row(Dialog, Atoms, a, atom, s.bond_valence);
        const int option = Row_Option(a);
        if (option == 2 || option == 3) {
            // Moves on only for atoms that own a second row, so it stays in step with the keys
            // built by Sync_Second. The size test refuses the atom if the grid has no such row.
            ++second_row;
            ok = second_row <= s.second_rows.size() &&
                 Get_Atom_Cells(Dialog, Second, static_cast<int>(second_row), atom, Second_Cells(option == 3 ? 1 : 0)) &&
                 ok;
        }
        if (option == 2) {
            // The B cell of an anisotropic atom is not the user's: an atom that was anisotropic
            // keeps its Biso; one made anisotropic here has none.
            const bool was = source.N_t == 2 && !s.fresh.count(a) && a <= static_cast<int>(s.atoms.size());
            atom.Param[3] = was ? source.Param[3] : 0.0f;
            atom.Code[3] = was ? source.Code[3] : 0.0f;
        }
        if (option >= 1) atom.N_t = Thermal_Option_N_t[option];
        if (!ok) {
            Editor_Error("Some cells are undefined (II)");
            return false;
        }
        // Only a changed species is checked, so a value outside 0 to 16 that came with the model
        // does not keep the dialog from closing. The mode flags below follow the same rule.
        if (s.bond_valence && atom.Spc != source.Spc && (atom.Spc < 0 || atom.Spc > Max_Species)) {
            Editor_Error("Atom " + std::to_string(a) + ": the species is 0 to " + std::to_string(Max_Species));
            return false;
        }
        atoms.push_back(atom);
    }

    const Refinement_Model::Phase_Record& ph = Phase_Of(job, s.phase);
    // An unchanged count is accepted even where the neighbouring phases would not allow it, zero
    // included; hence the test for more than zero before room is made in the table.
    if (vectors != ph.N_vector_modes) {
        const std::string problem = Vector_Count_Problem(job, s.phase, vectors);
        if (!problem.empty()) {
            Editor_Error(problem);
            return false;
        }
    }
    std::vector<Mode_Vector_Record> read_vectors;
    for (int v = 1; v <= vectors; ++v) {
        Mode_Vector_Record r = Vector_Held(job, s.phase, v) ? job.Mode_Vector_Table.At(v, s.phase)
                                                       : Mode_Vector_Record{};
        bool ok = Get_Atom_Integer(Dialog, Vectors, v, 1, r.Nm);
        // ok stands last so that the text cells are read even after an earlier cell has failed;
        // one message then covers the whole row.
        ok = Get_Atom_Text(Dialog, Vectors, v, 2, 6, r.Atm) && ok;
        ok = Get_Atom_Text(Dialog, Vectors, v, 3, 12, r.Irrep) && ok;
        ok = s.vector_cells.Get(v, 4, r.Vx) && s.vector_cells.Get(v, 5, r.Vy) && s.vector_cells.Get(v, 6, r.Vz) &&
             s.vector_cells.Get(v, 7, r.Coeff) && ok;
        if (!ok) {
            Editor_Error("Some cells are undefined (III)");
            return false;
        }
        read_vectors.push_back(r);
    }

    std::vector<Mode_Entry> read_modes;
    const auto& pp = First_Pattern(job, s.phase);
    for (int i = 1; i <= modes; ++i) {
        const std::size_t slot = std::size_t(Refinement_Model::Standard_Profile_Slots + i - 1);
        Mode_Entry m{ph.Further_Parameter_Name[slot], pp.Profile_Value[slot], pp.Profile_Code[slot],
                     ph.Amplitude_Flags[std::size_t(i - 1)]};
        const int stored_flag = m.flag;
        bool ok = Get_Atom_Text(Dialog, Modes, i, 1, 14, m.name);
        ok = Get_Atom_Value(Dialog, Modes, i, 2, m.value, m.code) && ok;
        ok = Get_Atom_Integer(Dialog, Modes, i, 4, m.flag) && ok;
        if (!ok) {
            Editor_Error("Some cells are undefined (IV)");
            return false;
        }
        if (m.flag != stored_flag && (m.flag < 0 || m.flag > 2)) {
            Editor_Error("Mode " + std::to_string(i) + ": the SCN output flag is 0 to 2");
            return false;
        }
        read_modes.push_back(m);
    }
    // The A_MODES line of the control file holds the flags of at most 100 modes: the flags of
    // further modes come back only where the line's short forms give them all.
    RCF_Reader::Amplitude_Flag_List mode_flags{};
    const int flagged = std::min(modes, static_cast<int>(mode_flags.size()));
    for (int i = 1; i <= flagged; ++i) mode_flags[std::size_t(i - 1)] = read_modes[std::size_t(i - 1)].flag;
    // The line is composed only to learn whether its flags could be read back; its text is not
    // used here.
    if (!Refinement_Output::A_Modes_Line(mode_flags, flagged).read_back) {
        Editor_Error("The control file keeps the SCN output flags of 100 modes only: set the flags of modes 101 to " +
                     std::to_string(modes) + " to 0, or every flag to 1");
        return false;
    }

    // The first write to the job, and the last step that can still refuse. It comes before the
    // vectors and modes so that a refusal leaves those untouched.
    if (!Store_Phase_Atoms_Or_Say(job, s.phase, atoms)) return false;
    Refinement_Model::Phase_Record& phase = job.Phase[std::size_t(s.phase - 1)];
    // Room has to be made before At is used for writing, since the count may exceed the rows the
    // table has. Lowering a count from 8 to 5 leaves records 6 to 8 in the table; N_vector_modes
    // says how many belong to the phase.
    if (vectors > 0) Make_Vector_Room(job, s.phase, vectors);
    for (int v = 1; v <= vectors; ++v)
        job.Mode_Vector_Table.At(v, s.phase) = read_vectors[std::size_t(v - 1)];
    phase.N_vector_modes = vectors;
    auto& first = First_Pattern(job, s.phase);
    for (int i = 1; i <= modes; ++i) {
        const std::size_t slot = std::size_t(Refinement_Model::Standard_Profile_Slots + i - 1);
        const Mode_Entry& m = read_modes[std::size_t(i - 1)];
        phase.Further_Parameter_Name[slot] = m.name;
        first.Profile_Value[slot] = m.value;
        first.Profile_Code[slot] = m.code;
        phase.Amplitude_Flags[std::size_t(i - 1)] = m.flag;
    }
    // These three must agree. The last slot is counted from 1: with S standard slots and 3 modes
    // the indices are S to S + 2, and the last slot is S + 3.
    phase.N_Amplitudes = modes;
    phase.Furth = modes;
    phase.Last_Further_Slot = Refinement_Model::Standard_Profile_Slots + modes;
    return true;
}

// Returns 0 to go on, 1 after a successful OK and 2 for Cancel. A refused OK returns 0, which
// keeps the dialog open with everything as typed.
int Handle(Refinement_Job& job, State& s, const Gui::Message& m) {
    if (m.kind == Gui::Message_Kind::Button) {
        const int atom_rows = Gui::Is_Enabled(Dialog, Atoms) ? s.rows : 0;
        const int second_rows = Gui::Is_Enabled(Dialog, Second) ? static_cast<int>(s.second_rows.size()) : 0;
        switch (m.value) {
        case 1: return Read(job, s) ? 1 : 0;
        case 2: return 2;
        case Refine_Positions: Set_Cells_Status(Dialog, Atoms, atom_rows, {3, 5, 7}, "refin"); break;
        case Refine_Biso:
            for (int r = 1; r <= atom_rows; ++r) {
                const int option = Row_Option(r);
                // B is refined only for options 1 and 4. With 2 or 3 the atom is described in the
                // second grid, and an option that cannot be read is passed over too.
                if (option != 1 && option != 4) continue;
                const Gui::Field_Read<double> v = Gui::Get_Cell_Real(Dialog, Atoms, r, 9);
                // The value is read and written back together with its code, so a cell without a
                // readable number is left alone; the grid error such a read may leave is cleared
                // after the loop.
                if (v.ok()) Put_Value_And_Code_Cells(Dialog, Atoms, 9, r, static_cast<float>(v.value), "refin", Atoms_Value_Format);
            }
            Gui::Clear_Grid_Error();
            break;
        case Refine_Baniso: Set_Cells_Status(Dialog, Second, second_rows, Odd_Columns(27), "refin"); break;
        case Fix_All:
            Set_Cells_Status(Dialog, Atoms, atom_rows, {3, 5, 7, 9, 11}, "fixed");
            Set_Cells_Status(Dialog, Second, second_rows, Odd_Columns(27), "fixed");
            break;
        case Refine_Modes: Set_Cells_Status(Dialog, Modes, s.mode_rows, {2}, "refin", Mode_Format); break;
        case Fix_Modes: Set_Cells_Status(Dialog, Modes, s.mode_rows, {2}, "fixed", Mode_Format); break;
        default: break;
        }
        return 0;
    }
    if (m.kind != Gui::Message_Kind::Field_Changed) return 0;
    const int column = static_cast<int>(m.x);
    switch (m.value) {
    case Atom_Spin: {
        const int n = Spin_Value(Atom_Spin);
        if (n >= 0) Atom_Count_Changed(s, n);
        break;
    }
    case Vector_Spin:
    case Mode_Spin: {
        const int n = Spin_Value(m.value);
        if (n >= 0) Set_List_Rows(s, m.value == Vector_Spin ? Vectors : Modes, n);
        break;
    }
    case Atoms:
        // Check boxes are in columns 4 to 12; the species column is an integer.
        if (column >= 4 && column <= 12) Code_Check_Box_Changed(m, 2, Atoms_Value_Format);
        // Changes in other columns do not affect which atoms need a second row, so the second grid
        // is not laid out again for them.
        if (column == Option_Column || column == 0) Sync_Second(s, false);
        break;
    case Second: Code_Check_Box_Changed(m, 2, Atoms_Value_Format); break;
    case Modes: Code_Check_Box_Changed(m, 3, Mode_Format); break;
    default: break;
    }
    return 0;
}

}  // namespace

void Symmetry_Mode_Atoms_Dialog(Refinement_Job& job, int phase) {
    // The phase number is used as an index without further tests from here on, so one that is out
    // of range ends the call before any dialog opens.
    if (phase < 1 || phase > job.Job.Nph || phase > Refinement_Model::Max_Phases) return;
    Register();
    State s;
    s.phase = phase;
    const Refinement_Model::Phase_Record& ph = Phase_Of(job, phase);
    s.bond_valence = (ph.Jdi == 3 || ph.Jdi == 4) && Trim_Blanks_And_Tabs(ph.BVS_Word) == "BVS";
    // The dialog works on this copy, and the job's atoms change only when Read stores them, so
    // Cancel has nothing to undo.
    s.atoms = Phase_Atom_Copy(job, phase);
    Gui::Load_Dialog(Dialog);
    Gui::Set_Dialog_Title(Dialog, "Atoms Information (Symmetry Modes): " + Phase_Label(phase));
    Fill(job, s);
    // An optional hook, called once the grids are filled and before the first message is handled.
    if (Refinement_Part().Atoms_Dialog_Filled) Refinement_Part().Atoms_Dialog_Filled(Dialog);
    // The dialog has no help page of its own: help opens the manual.
    Run_Section_Dialog(Dialog, "index.htm", [&](const Gui::Message& m) { return Handle(job, s, m); });
}

}  // namespace Editor
