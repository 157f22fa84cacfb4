// The atoms dialog of nuclear phases (Jbt 0 and 2): the atoms grid, the grid of anisotropic
// betas or form-factor parameters, and the grid of the special form-factor (SASH) records.
#include "editor/refinement/atoms_common.hpp"
#include "editor/refinement/small_parameter_cells.hpp"
#include "editor/model/editor_job.hpp"
#include "editor/refinement/refinement_codes.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <cstdio>

namespace Editor {

using Refinement_Model::Refinement_Job;

using LTMD_Text_Utilities::Trim_Blanks_And_Tabs;

using Refinement_Model::Atom_Record;

namespace {

// The numbers below tie the table built in Register to the messages handled in
// Standard_Atoms_Dialog. OK and Cancel have no names here and are the plain button values 1 and 2.
constexpr int Dialog = 174;
constexpr int Spin = 1356;
constexpr int Atoms = 1353;
constexpr int Second = 1354;
constexpr int Sash = 1355;
constexpr int Refine_Positions = 1269, Refine_Biso = 1509, Refine_Baniso = 1510, Fix_All = 1343;

// The second grid's cells of an atom of option 2 (betas) or 3 (form factors).
std::vector<Atom_Cell> Second_Cells(int option) { return Thermal_Second_Cells(option != 2); }

// Register runs before Load_Dialog at each opening. The nuclear atoms grid and the second grid
// come from atoms_common, and only the SASH grid has its columns laid out here.
void Register() {
    Gui::Dialog_Table t;
    t.number = Dialog;
    t.title = "Atoms Information";
    Gui::Control spin = Count_Spin(Spin, "Number of Atoms:", 2);
    t.controls.push_back(Gui::Make_Control(2001, Gui::Control_Kind::Label, "List of Atoms", 1, 1, 6));
    t.controls.push_back(spin);
    auto real = [](const std::string& title, const std::string& format) {
        return Gui::Grid_Column{title, Gui::Cell_Kind::Real, format, {}, 9};
    };
    t.controls.push_back(Nuclear_Atoms_Grid(Atoms));
    t.controls.push_back(Gui::Make_Control(2002, Gui::Control_Kind::Label, "Anisotropic Thermal Factors / Form Factors", 4, 1, 6));
    t.controls.push_back(Thermal_Second_Grid(Second));
    t.controls.push_back(Gui::Make_Control(2003, Gui::Control_Kind::Label, "Special Form Factor", 6, 1, 6));
    Gui::Control sash = Gui::Make_Control(Sash, Gui::Control_Kind::Grid, "", 7, 1, 6);
    // Fill_Sash_Block and Read address these columns by position: 1 the kind, 2 a caption column,
    // 3 to 5 one row of the matrix, 6 the coefficient count, 7 the name of the index row, 8 to 19
    // the twelve indices. A column inserted here shifts all their numbers.
    sash.columns = {{"SASH-Type", Gui::Cell_Kind::Combo, {}, {"Spherical", "Cubic"}, 9},
                    {"Matrix", Gui::Cell_Kind::Text, {}, {}, 4}};
    for (const char* c : {"j=1", "j=2", "j=3"}) sash.columns.push_back(real(c, "(f8.4)"));
    sash.columns.push_back({"N. Coeff.", Gui::Cell_Kind::Integer, {}, {}, 4});
    sash.columns.push_back({"Indices", Gui::Cell_Kind::Text, {}, {}, 3});
    for (int k = 1; k <= 12; ++k) sash.columns.push_back({"#" + std::to_string(k), Gui::Cell_Kind::Integer, {}, {}, 3});
    t.controls.push_back(sash);
    int column = 1;
    for (auto [number, text] : std::vector<std::pair<int, const char*>>{{1, "OK"}, {2, "Cancel"},
                                                                        {Refine_Positions, "Refine Positions"},
                                                                        {Refine_Biso, "Refine B_iso"},
                                                                        {Refine_Baniso, "Refine B_aniso"},
                                                                        {Fix_All, "Fix All"}})
        t.controls.push_back(Gui::Make_Control(number, Gui::Control_Kind::Push_Button, text, 8, column++));
    Gui::Register_Dialog(t);
}

// What the dialog keeps between messages.
struct State {
    int phase = 0;
    bool bond_valence = false;
    std::vector<Atom_Record> atoms;  // as in the model at opening
    // Sync_Option_Grids and the refine and fix buttons loop up to this count. It is updated by
    // Fill and by Spin_Changed, except when the spin goes to 0, where the disabled atoms grid
    // stands for "no rows" instead.
    int previous = 0;                // atom rows
    // (atom, option) of each row of the second grid, and the atoms of the SASH blocks.
    std::vector<std::pair<int, int>> second_rows;
    // Holds 1-based atom numbers. Entry k owns the rows 3k+1 to 3k+3 of the SASH grid, as entry k
    // of second_rows describes row k+1 of the second grid.
    std::vector<int> sash_atoms;
    // A SASH record carries no atom number in this code: records and SASH atoms are matched by
    // order alone. The number of SASH atoms before this phase is therefore the index of its first
    // record.
    int first_sash_record = 0;  // records of the SASH atoms of the phases before (0-based)
    int sash_records = 0;       // records of this phase's SASH atoms in the model
};

// Takes a 1-based row and returns a copy. A row added since the opening has no atom in the model
// and gets a default Atom_Record, so the fields the dialog does not show start from defaults.
Atom_Record Source_Atom(const State& s, int a) {
    return a >= 1 && a <= static_cast<int>(s.atoms.size()) ? s.atoms[std::size_t(a - 1)] : Atom_Record{};
}

// Both conditions are needed: type SASH together with N_t 4 or 5. A SASH type with an isotropic
// N_t has no record and takes no number in Spc.
bool Is_Sash_Atom(const Atom_Record& a) { return Trim_Blanks_And_Tabs(a.Typ) == "SASH" && (a.N_t == 4 || a.N_t == 5); }

// Gives the menu option 1 to 4, or 0 when the cell yields none. With 0 a row gets no line in the
// second grid and Read leaves its N_t as it was.
int Row_Option(int row) {
    const Gui::Field_Read<int> option = Gui::Get_Cell_Option(Dialog, Atoms, row, Nuclear_Option_Column);
    return option.ok() ? option.value : 0;
}

// The result of Get_Atom_Text is ignored because the text is only compared with "SASH". An
// undefined type cell is reported by Get_Nuclear_Atom_Row when OK is pressed.
std::string Row_Type(int row) {
    std::string t;
    Get_Atom_Text(Dialog, Atoms, row, 2, 4, t);
    return t;
}

// The titles are shared by all rows, so they depend on which kinds are present: b counts the rows
// with betas, e those with form factors. Value columns are the odd ones, so column 5 is quantity 3
// and is titled "B33" with betas alone, "F 3" with form factors alone and "B33/F3" with both.
// Without form factors the columns after 12 are locked.
void Layout_Second(int b, int e, int rows) {
    for (int k = 1; k <= 28; ++k) {
        std::string title = " ";
        const int quantity = (k + 1) / 2;
        if (k % 2 == 1) {
            static const char* betas[6] = {"B11", "B22", "B33", "B12", "B13", "B23"};
            char f[8];
            std::snprintf(f, sizeof f, "F%2d", quantity);
            if (e == 0) title = quantity <= 6 ? betas[quantity - 1] : " ";
            else if (b == 0) title = f;
            else title = quantity <= 6 ? std::string(betas[quantity - 1]) + "/F" + std::to_string(quantity) : f;
        }
        Gui::Set_Grid_Column_Title(Dialog, Second, k, title);
        for (int r = 1; r <= rows; ++r)
            if (e == 0 && k > 12) Gui::Set_Cell_State(Dialog, Second, r, k, Gui::Cell_State::Read_Only);
    }
}

// Gives a row over to another atom or kind. Its old texts and read-only states are wiped and the
// cells are filled from the atom as it was at opening, so anything typed in that row is lost.
void Fill_Second_Row(State& s, int row, int atom, int option) {
    // The remembered texts go first: a cell whose text equals the one remembered gives back the
    // remembered value, which here would belong to the row's former atom.
    Forget_Atom_Row(Dialog, Second, row);
    for (int k = 1; k <= 28; ++k) {
        Gui::Set_Cell_State(Dialog, Second, row, k, Gui::Cell_State::Editable);
        Gui::Put_Cell_Text(Dialog, Second, row, k, "");
    }
    Gui::Set_Grid_Row_Label(Dialog, Second, row, [&] {
        char l[16];
        std::snprintf(l, sizeof l, "Atom #%3d", atom);
        return std::string(l);
    }());
    Put_Atom_Cells(Dialog, Second, row, Source_Atom(s, atom), Second_Cells(option));
    // Six betas fill columns 1 to 12. The rest is locked row by row here because Layout_Second
    // locks nothing as soon as another row shows form factors.
    if (option == 2)
        for (int k = 13; k <= 28; ++k) Gui::Set_Cell_State(Dialog, Second, row, k, Gui::Cell_State::Read_Only);
}

// Maps a block of this phase, counted from 0, to its record. With first_sash_record 2 and
// sash_records 1, block 0 is record 2 and block 1 gets the blank: type ylmp, no coefficients,
// identity matrix. The reference points into the job or to the static blank, so Read takes a copy
// before it replaces the records.
const Refinement_Model::Sash_Record& Sash_Of(const Refinement_Job& job, const State& s, int block) {
    static const Refinement_Model::Sash_Record blank{"ylmp", 0, {}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}};
    const int record = s.first_sash_record + block;  // 0-based
    if (block < s.sash_records && record < job.Job.Sash_Count)
        return job.Job.Sash[std::size_t(record)];
    return blank;
}

// Lays out the three rows of one SASH atom; block 1 takes rows 4 to 6. With `values` false the
// block still belongs to the same atom, and only labels and cell states are renewed so that typed
// numbers survive.
void Fill_Sash_Block(const Refinement_Job& job, const State& s, int block, int atom, bool values) {
    const int first = 3 * block + 1;
    const Refinement_Model::Sash_Record& r = Sash_Of(job, s, block);
    // Every type other than "klj" is shown as the spherical kind. It uses three index rows (l, m,
    // m), while klj uses two (l, j) and has its third row blanked and locked.
    const bool ylmp = Trim_Blanks_And_Tabs(r.Sash_Type) != "klj";
    const int ncoef = std::clamp(r.Ncoef, 0, 12);
    char label[16];
    std::snprintf(label, sizeof label, "Atom #%3d", atom);
    Gui::Set_Grid_Row_Label(Dialog, Sash, first, label);
    for (int i = 0; i < 3; ++i) {
        const int row = first + i;
        if (i > 0) Gui::Set_Grid_Row_Label(Dialog, Sash, row, "");
        if (values) {
            Gui::Put_Cell_Option(Dialog, Sash, row, 1, ylmp ? 1 : 2);
            for (int j = 0; j < 3; ++j)
                Gui::Put_Cell_Real(Dialog, Sash, row, 3 + j, r.Sash_Matrix[std::size_t(i)][std::size_t(j)], "(f8.4)");
            if (i == 0) Gui::Put_Cell_Integer(Dialog, Sash, row, 6, r.Ncoef);
            Gui::Put_Cell_Text(Dialog, Sash, row, 7, i == 0 ? "l" : i == 1 ? (ylmp ? "m" : "j") : (ylmp ? "m" : ""));
            for (int k = 0; k < 12; ++k) {
                if (k < ncoef && (i < 2 || ylmp))
                    Gui::Put_Cell_Integer(Dialog, Sash, row, 8 + k, r.Sash_Index[std::size_t(k)][std::size_t(i)]);
                else Gui::Put_Cell_Text(Dialog, Sash, row, 8 + k, "");
            }
        }
        const auto ro = Gui::Cell_State::Read_Only;
        Gui::Set_Cell_State(Dialog, Sash, row, 2, ro);
        // The kind and the coefficient count belong to the whole block, so they can be edited only
        // in its first row, which is where Read looks for them.
        if (i > 0) {
            Gui::Set_Cell_State(Dialog, Sash, row, 1, ro);
            Gui::Set_Cell_State(Dialog, Sash, row, 6, ro);
        }
        Gui::Set_Cell_State(Dialog, Sash, row, 7, ro);
        for (int k = 0; k < 12; ++k)
            Gui::Set_Cell_State(Dialog, Sash, row, 8 + k,
                                k < ncoef && (i < 2 || ylmp) ? Gui::Cell_State::Editable : ro);
    }
}

// The second and third grids follow the options of the atoms grid: rows whose atom or kind
// changed are filled again from the model, the others keep what was typed.
void Sync_Option_Grids(const Refinement_Job& job, State& s, bool all) {
    // A disabled atoms grid counts as having no rows, which empties the two dependent grids as
    // well.
    const int rows = Gui::Is_Enabled(Dialog, Atoms) ? s.previous : 0;
    std::vector<std::pair<int, int>> second;
    std::vector<int> sash;
    int b = 0, e = 0;
    for (int r = 1; r <= rows; ++r) {
        const int option = Row_Option(r);
        // Done for every row at each call, since a changed option locks or frees the B cell even
        // when neither dependent list changes.
        Set_Nuclear_B_Cell(Dialog, Atoms, r, option, Source_Atom(s, r));
        if (option == 2) ++b;
        if (option == 3) ++e;
        if (option == 2 || option == 3) second.push_back({r, option});
        if (option == 3 && Row_Type(r) == "SASH") sash.push_back(r);
    }
    // With the options 2, 1, 3 the list is (1,2), (3,3). If atom 2 also becomes anisotropic it is
    // (1,2), (2,2), (3,3): row 1 keeps its typed values, rows 2 and 3 differ from the old list and
    // are filled from the model.
    if (all || second != s.second_rows) {
        Set_Grid_In_Use(Dialog, Second, static_cast<int>(second.size()));
        if (!second.empty()) {
            Layout_Second(b, e, static_cast<int>(second.size()));
            for (std::size_t k = 0; k < second.size(); ++k)
                if (all || k >= s.second_rows.size() || s.second_rows[k] != second[k])
                    Fill_Second_Row(s, static_cast<int>(k + 1), second[k].first, second[k].second);
        }
        // Replaced only after the loop, which compares each row with the old list to find the ones
        // to refill.
        s.second_rows = second;
    }
    if (all || sash != s.sash_atoms) {
        Set_Grid_In_Use(Dialog, Sash, 3 * static_cast<int>(sash.size()));
        for (std::size_t k = 0; k < sash.size(); ++k)
            Fill_Sash_Block(job, s, static_cast<int>(k), sash[k], all || k >= s.sash_atoms.size() || s.sash_atoms[k] != sash[k]);
        s.sash_atoms = sash;
    }
}

// Starts from empty remembered cells and disabled dependent grids. Without atoms it stops there;
// otherwise Sync_Option_Grids runs last, because it reads the options back from the atoms grid and
// its row count from s.previous.
void Fill(const Refinement_Job& job, State& s) {
    Begin_Atom_Cells(Dialog);
    const int nat = static_cast<int>(s.atoms.size());
    Gui::Set_Enabled(Dialog, Sash, false);
    Gui::Set_Enabled(Dialog, Second, false);
    Gui::Put_Integer(Dialog, Spin, nat);
    s.previous = nat;
    if (nat == 0) {
        Gui::Set_Enabled(Dialog, Atoms, false);
        return;
    }
    Gui::Set_Grid_Rows(Dialog, Atoms, nat);
    Label_Grid_Rows(Dialog, Atoms, 1, nat, "Atom #");
    for (int a = 1; a <= nat; ++a) {
        const Atom_Record& atom = s.atoms[std::size_t(a - 1)];
        Put_Nuclear_Atom_Row(Dialog, Atoms, a, atom, s.bond_valence);
    }
    Set_Column_Read_Only(Dialog, Atoms, nat, Nuclear_Species_Column, !s.bond_valence);
    Sync_Option_Grids(job, s, true);
}

// Follows the number of atoms. Added rows are emptied and start as isotropic (option 1), while
// removed rows simply drop off the end. An unreadable count changes nothing.
void Spin_Changed(const Refinement_Job& job, State& s) {
    const Gui::Field_Read<long long> read = Gui::Get_Integer(Dialog, Spin);
    if (!read.ok()) return;
    const int n = static_cast<int>(read.value);
    if (n == 0) {
        Gui::Set_Enabled(Dialog, Second, false);
        Gui::Set_Enabled(Dialog, Sash, false);
        Gui::Set_Enabled(Dialog, Atoms, false);
        return;
    }
    const int before = Gui::Grid_Rows(Dialog, Atoms);
    Gui::Set_Grid_Rows(Dialog, Atoms, n);
    for (int r = before + 1; r <= n; ++r) {
        Forget_Atom_Row(Dialog, Atoms, r);
        for (int c = 1; c <= 12; ++c) Gui::Put_Cell_Text(Dialog, Atoms, r, c, "");
        Gui::Put_Cell_Option(Dialog, Atoms, r, Nuclear_Option_Column, 1);
        Gui::Set_Cell_State(Dialog, Atoms, r, Nuclear_Species_Column, s.bond_valence ? Gui::Cell_State::Editable : Gui::Cell_State::Read_Only);
    }
    Label_Grid_Rows(Dialog, Atoms, 1, n, "Atom #");
    // The count and the enabled state must both be set before the call below, which takes its
    // number of rows from the one and treats a disabled grid as empty.
    s.previous = n;
    Gui::Set_Enabled(Dialog, Atoms, true);
    Sync_Option_Grids(job, s, false);
}

// The read-back of OK into a copy of the phase's atoms; false with a message on a cell that
// cannot be read, and then nothing is stored.
bool Read(Refinement_Job& job, State& s) {
    const Gui::Field_Read<long long> count = Gui::Get_Integer(Dialog, Spin);
    if (!count.ok()) {
        Editor_Error("Some fields are undefined");
        return false;
    }
    const int nat = static_cast<int>(count.value);
    // The spin may hold a count the grid has not followed yet. The grids are brought in line
    // first, so that the rows read below match the number of atoms to be stored.
    if (nat != s.previous) Spin_Changed(job, s);
    Sync_Option_Grids(job, s, false);
    std::vector<Atom_Record> atoms;
    // Counts the rows of the second grid. Sync_Option_Grids adds one for each atom of option 2 or
    // 3 in atom order, and the loop steps through them by the same rule.
    int second_row = 0;
    std::vector<int> sash_atoms;  // 0-based atom of each SASH block
    for (int a = 1; a <= nat; ++a) {
        Atom_Record atom = Source_Atom(s, a);
        // Biso is kind 4, hence index 3. It is saved before the row is read because the B cell of
        // an anisotropic atom shows 0, which would overwrite the model's value.
        const float biso = atom.Param[3], biso_code = atom.Code[3];
        bool ok = Get_Nuclear_Atom_Row(Dialog, Atoms, a, atom, s.bond_valence);
        const int option = Row_Option(a);
        if (option == 2 || option == 3) {
            ++second_row;
            ok = Get_Atom_Cells(Dialog, Second, second_row, atom, Second_Cells(option)) && ok;
        }
        if (option == 2) {
            // The B cell of an anisotropic atom is not the user's: an atom that was
            // anisotropic keeps its Biso; one made anisotropic here has none.
            const bool was = Source_Atom(s, a).N_t == 2 && a <= static_cast<int>(s.atoms.size());
            atom.Param[3] = was ? biso : 0.0f;
            atom.Code[3] = was ? biso_code : 0.0f;
        }
        // Option 0 leaves N_t alone, so an atom with N_t 5 keeps it. Option 3 stores 4 and option
        // 4 stores -2.
        if (option >= 1) atom.N_t = Thermal_Option_N_t[option];
        if (!ok) {
            Editor_Error("Some cells are undefined (II)");
            return false;
        }
        // Tested only after N_t is set, since Is_Sash_Atom looks at it: an atom just switched to
        // option 3 now has N_t 4 and counts.
        if (Is_Sash_Atom(atom)) sash_atoms.push_back(a - 1);
        atoms.push_back(atom);
    }
    // The SASH records of the phase, in atom order, in place of the ones it had.
    std::vector<Refinement_Model::Sash_Record> records;
    std::size_t block = 0;
    for (int a0 : sash_atoms) {
        Refinement_Model::Sash_Record r = Sash_Of(job, s, static_cast<int>(block));
        // A SASH atom whose menu is not at option 3, such as one kept at N_t 5, is not read from
        // the grid; its record goes on as copied above.
        const bool shown = Row_Option(a0 + 1) == 3 && block < s.sash_atoms.size();
        if (shown) {
            const int first = 3 * static_cast<int>(block) + 1;
            bool ok = true;
            const Gui::Field_Read<int> kind = Gui::Get_Cell_Option(Dialog, Sash, first, 1);
            if (kind.ok() && kind.value == 1) r.Sash_Type = "ylmp";
            if (kind.ok() && kind.value == 2) r.Sash_Type = "klj";
            int ncoef = r.Ncoef;
            ok = Get_Atom_Integer(Dialog, Sash, first, 6, ncoef) && ok;
            // Checked before the index loop, because this count decides how many columns from 8 on
            // and how many entries of Sash_Index are used.
            if (ok && (ncoef < 0 || ncoef > Refinement_Model::Max_Sash_Coefficients)) {
                Editor_Error("The number of coefficients of a special form factor is 0 to 12");
                return false;
            }
            r.Ncoef = ncoef;
            const bool ylmp = r.Sash_Type == "ylmp";
            for (int i = 0; i < 3 && ok; ++i) {
                for (int j = 0; j < 3; ++j) {
                    // The comparison text is built with "%.4f" to match the (f8.4) used by
                    // Fill_Sash_Block, and the two must change together. An element 0.70710678
                    // whose cell still reads 0.7071 is left alone.
                    const Gui::Field_Read<double> m = Single_Precision(Gui::Get_Cell_Real(Dialog, Sash, first + i, 3 + j));
                    // An unedited matrix element keeps the model's digits.
                    if (!m.ok()) ok = false;
                    else if (Gui::Get_Cell_Text(Dialog, Sash, first + i, 3 + j).value !=
                             [&] { char t[32]; std::snprintf(t, sizeof t, "%.4f", r.Sash_Matrix[std::size_t(i)][std::size_t(j)]); return std::string(t); }())
                        r.Sash_Matrix[std::size_t(i)][std::size_t(j)] = static_cast<float>(m.value);
                }
                // A klj record has only two index rows. The third is blank and locked, so reading
                // it would fail on empty cells.
                if (i == 2 && !ylmp) continue;
                for (int k = 0; k < ncoef; ++k)
                    ok = Get_Atom_Integer(Dialog, Sash, first + i, 8 + k, r.Sash_Index[std::size_t(k)][std::size_t(i)]) && ok;
            }
            if (!ok) {
                Editor_Error("Some cells are undefined (III)");
                return false;
            }
        }
        records.push_back(r);
        ++block;
    }
    // The room for records is tested before the atoms are stored. A refusal afterwards would leave
    // new atoms beside the old records.
    const int others = job.Job.Sash_Count - s.sash_records;
    if (others + static_cast<int>(records.size()) > Refinement_Model::Max_Sash_Records) {
        Editor_Error("Too many SASH atoms! Maximum number: " + std::to_string(Refinement_Model::Max_Sash_Records));
        return false;
    }
    // The last step that can refuse; everything after it succeeds, so atoms and SASH records
    // change together.
    if (!Store_Phase_Atoms_Or_Say(job, s.phase, atoms)) return false;
    auto& record = job.Job;
    std::vector<Refinement_Model::Sash_Record> all(record.Sash.begin(), record.Sash.begin() + record.Sash_Count);
    // Both ends are clamped to the records that exist. With 5 records, first 2 and one of its own,
    // the phase replaces index 2; two new records there move the old 3 and 4 to 4 and 5 and make
    // the count 6.
    const auto from = all.begin() + std::min<int>(s.first_sash_record, static_cast<int>(all.size()));
    const auto to = from + std::min<int>(s.sash_records, static_cast<int>(all.end() - from));
    all.insert(all.erase(from, to), records.begin(), records.end());
    record.Sash_Count = static_cast<int>(all.size());
    for (std::size_t k = 0; k < all.size(); ++k) record.Sash[k] = all[k];
    // The reader's numbering of SASH atoms over all phases, kept in their Spc.
    int number = 0;
    // Taken after the store so that it includes the new number of atoms. All phases are
    // renumbered, because one more SASH atom in an early phase raises the numbers of all that
    // follow.
    const int total = Atom_Total_With(job, 0, 0);
    for (int k = 0; k < total; ++k) {
        Atom_Record& atom = job.Atom[std::size_t(k)];
        if (Is_Sash_Atom(atom)) atom.Spc = ++number;
    }
    return true;
}

}  // namespace

// Opens the dialog for a phase counted from 1 and does nothing for a number outside 1 to Nph.
// Typed values live in the grids and reach the job only through Read on OK; Cancel just returns.
void Standard_Atoms_Dialog(Refinement_Job& job, int phase) {
    if (phase < 1 || phase > job.Job.Nph) return;
    Register();
    State s;
    s.phase = phase;
    const Refinement_Model::Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    s.bond_valence = (ph.Jdi == 3 || ph.Jdi == 4) && Trim_Blanks_And_Tabs(ph.BVS_Word) == "BVS";
    s.atoms = Phase_Atom_Copy(job, phase);
    const int off = Refinement_Model::Atom_Offset(job, phase);
    for (int k = 0; k < off; ++k)
        if (Is_Sash_Atom(job.Atom[std::size_t(k)])) ++s.first_sash_record;
    for (const Atom_Record& a : s.atoms)
        if (Is_Sash_Atom(a)) ++s.sash_records;
    // The model may hold fewer records than it has SASH atoms. With 4 records in all, 3 of them
    // before this phase, and 2 SASH atoms here, one record is counted and the second atom starts
    // from the blank.
    s.sash_records = std::max(0, std::min(s.sash_records, job.Job.Sash_Count - s.first_sash_record));
    Gui::Load_Dialog(Dialog);
    Gui::Set_Dialog_Title(Dialog, Atoms_Dialog_Title(phase));
    Fill(job, s);
    if (Refinement_Part().Atoms_Dialog_Filled) Refinement_Part().Atoms_Dialog_Filled(Dialog);
    Run_Section_Dialog(Dialog, "dialog_refphaatm1.htm", [&](const Gui::Message& m) -> int {
        if (m.kind == Gui::Message_Kind::Button) {
            switch (m.value) {
            // A failed Read returns 0, the value of every ordinary message, so the dialog stays
            // open with the typed values for correction.
            case 1: return Read(job, s) ? 1 : 0;
            case 2: return 2;
            case Refine_Positions: Set_Cells_Status(Dialog, Atoms, s.previous, {3, 5, 7}, "refin"); break;
            case Refine_Biso:
                for (int r = 1; r <= s.previous; ++r) {
                    const int option = Row_Option(r);
                    // Only isotropic atoms and those of option 4 have a B value to refine. The B
                    // cell of an anisotropic atom is a locked 0, and option 3 rows are left out
                    // too.
                    if (option == 1 || option == 4) {
                        const Gui::Field_Read<double> v = Gui::Get_Cell_Real(Dialog, Atoms, r, 9);
                        if (v.ok()) Put_Value_And_Code_Cells(Dialog, Atoms, 9, r, static_cast<float>(v.value), "refin", Atoms_Value_Format);
                    }
                }
                Gui::Clear_Grid_Error();
                break;
            case Refine_Baniso:
                // All fourteen value columns are passed although a beta row uses six. Its other
                // cells were emptied, and Set_Cells_Status touches only cells that hold a number.
                if (Gui::Is_Enabled(Dialog, Second))
                    Set_Cells_Status(Dialog, Second, static_cast<int>(s.second_rows.size()),
                                     {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27}, "refin");
                break;
            case Fix_All:
                Set_Cells_Status(Dialog, Atoms, s.previous, {3, 5, 7, 9, 11}, "fixed");
                if (Gui::Is_Enabled(Dialog, Second))
                    Set_Cells_Status(Dialog, Second, static_cast<int>(s.second_rows.size()),
                                     {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27}, "fixed");
                break;
            default: break;
            }
            return 0;
        }
        if (m.kind == Gui::Message_Kind::Field_Changed) {
            if (m.value == Spin) Spin_Changed(job, s);
            else if (m.value == Atoms) {
                Code_Check_Box_Changed(m, 2, Atoms_Value_Format);
                // Any change in the atoms grid may be a new menu option or a type typed as SASH,
                // so the dependent grids are compared each time; unchanged lists cost no refill.
                Sync_Option_Grids(job, s, false);
            } else if (m.value == Second) Code_Check_Box_Changed(m, 2, Atoms_Value_Format);
        }
        return 0;
    });
}

}  // namespace Editor
