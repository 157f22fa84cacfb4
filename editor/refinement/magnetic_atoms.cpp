// The atoms dialogs of magnetic phases: the magnetic atoms dialog (Jbt 1, with its magnetic
// and other parameters) and the conical atoms dialog (Jbt 5, with the cone parameters).
#include "editor/refinement/atoms_common.hpp"
#include "editor/model/editor_job.hpp"
#include "editor/refinement/refinement_codes.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"

#include <functional>

namespace Editor {

using Refinement_Model::Refinement_Job;

using Refinement_Model::Atom_Record;

namespace {

// Two dialogs edit the atoms of a phase through one shared engine, Magnetic_Like. An entry
// function registers its control table, sets up the engine with a copy of the atoms and a map from
// grid columns to parameter numbers, loads the dialog, calls Fill and then Run. From there the
// grid cells hold the edits, and the copy stays as it was at opening. OK builds new records from
// the copy and the cells and hands over the whole list at once, so a refused or cancelled dialog
// passes nothing to the job. The column numbers in the maps must agree with the order of columns
// in the registered tables.
constexpr int Spin = 1356;
constexpr int Refine_Positions = 1269, Refine_Biso = 1509, Fix_All = 1343;

constexpr int Magnetic_Dialog = 178;
constexpr int Magnetic_Atoms = 1357, Magnetic_Grid = 1358, Other_Grid = 1272;
constexpr int Magnetic_Text = 1406, Other_Text = 1397;

constexpr int Conical_Dialog = 183;
constexpr int Conical_Atoms = 1360, Cone_Grid = 1440;

Gui::Grid_Column Real_Column(const std::string& title) {
    return {title, Gui::Cell_Kind::Real, Atoms_Value_Format, {}, 9};
}
Gui::Grid_Column Check_Column() { return {" ", Gui::Cell_Kind::Check, {}, {}, 2}; }

// Each title makes two columns, the value and then its check box. After four leading columns, X is
// therefore column 5 with its box in 6, and Y is 7 with its box in 8. The column maps and
// Odd_Columns rely on this step of two.
void Add_Pairs(Gui::Control& grid, const std::vector<std::string>& titles) {
    for (const std::string& t : titles) {
        grid.columns.push_back(Real_Column(t));
        grid.columns.push_back(Check_Column());
    }
}

void Add_Buttons(Gui::Dialog_Table& t, int row) {
    int column = 1;
    for (auto [number, text] : std::vector<std::pair<int, const char*>>{
             {1, "OK"}, {2, "Cancel"}, {Refine_Positions, "Refine Positions"}, {Refine_Biso, "Refine B_iso"},
             {Fix_All, "Fix All"}})
        t.controls.push_back(Gui::Make_Control(number, Gui::Control_Kind::Push_Button, text, row, column++));
}

Gui::Control Atom_Spin() { return Count_Spin(Spin, "Number of Atoms:", 1); }

void Register_Magnetic() {
    Gui::Dialog_Table t;
    t.number = Magnetic_Dialog;
    t.title = "Atoms Information";
    t.controls.push_back(Atom_Spin());
    Gui::Control atoms = Gui::Make_Control(Magnetic_Atoms, Gui::Control_Kind::Grid, "", 2, 1, 5);
    // Four leading columns put the first pair at column 5. Fill and Read address these four by
    // number, so a column added here shifts every map of this grid.
    atoms.columns = {{"Label", Gui::Cell_Kind::Text, {}, {}, 6},
                     {"Ntyp", Gui::Cell_Kind::Text, {}, {}, 4},
                     {"Mag. Rot.", Gui::Cell_Kind::Integer, {}, {}, 4},
                     {"Prog. Vec.", Gui::Cell_Kind::Integer, {}, {}, 4}};
    Add_Pairs(atoms, {"X", "Y", "Z", "B", "Occ"});
    t.controls.push_back(atoms);
    t.controls.push_back(Gui::Make_Control(Magnetic_Text, Gui::Control_Kind::Label, "Magnetic Parameters", 3, 1, 5));
    Gui::Control magnetic = Gui::Make_Control(Magnetic_Grid, Gui::Control_Kind::Grid, "", 4, 1, 5);
    Add_Pairs(magnetic, {"Rx", "Ry", "Rz", "Ix", "Iy", "Iz", "MPhase"});
    t.controls.push_back(magnetic);
    t.controls.push_back(Gui::Make_Control(Other_Text, Gui::Control_Kind::Label, "Other Parameters", 5, 1, 5));
    Gui::Control other = Gui::Make_Control(Other_Grid, Gui::Control_Kind::Grid, "", 6, 1, 5);
    // Ten pairs give 20 columns, enough for the basis function case, with C1 to C9 in 1 to 17 and
    // MPhase in 19. The other case uses the first three pairs and blanks the titles of the rest.
    Add_Pairs(other, {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "MPhase"});
    t.controls.push_back(other);
    Add_Buttons(t, 7);
    Gui::Register_Dialog(t);
}

void Register_Conical() {
    Gui::Dialog_Table t;
    t.number = Conical_Dialog;
    t.title = "Atoms Information";
    t.controls.push_back(Atom_Spin());
    Gui::Control atoms = Gui::Make_Control(Conical_Atoms, Gui::Control_Kind::Grid, "", 2, 1, 5);
    // With two leading columns instead of four, X falls in column 3 and Occ in column 11, two less
    // than in the magnetic dialog.
    atoms.columns = {{"Label", Gui::Cell_Kind::Text, {}, {}, 6}, {"NTyp", Gui::Cell_Kind::Text, {}, {}, 4}};
    Add_Pairs(atoms, {"X", "Y", "Z", "B", "Occ"});
    t.controls.push_back(atoms);
    Gui::Control cone = Gui::Make_Control(Cone_Grid, Gui::Control_Kind::Grid, "", 3, 1, 5);
    Add_Pairs(cone, {"Mom", "Beta", "Phase", "Cone (Phi)", "Cone (Theta)"});
    t.controls.push_back(cone);
    Add_Buttons(t, 4);
    Gui::Register_Dialog(t);
}

// Both ends are included and the parity is that of first: 5 and 13 give 5, 7, 9, 11, 13, the value
// columns without their check boxes.
std::vector<int> Odd_Columns(int first, int last) {
    std::vector<int> columns;
    for (int c = first; c <= last; c += 2) columns.push_back(c);
    return columns;
}

// One grid of a dialog: its field and the cells of an atom in a row.
struct Atom_Grid {
    int field = 0;
    // Pairs of value column and parameter number: {5, 1} puts parameter 1 in column 5.
    std::vector<Atom_Cell> cells;
    // When false, the grid is disabled and both Fill and Read pass over it, so its cells cannot
    // overwrite parameters that another grid shows.
    bool in_use = true;
};

// What both dialogs do alike: fill, spin changes, buttons, read-back into a copy.
struct Magnetic_Like {
    int dialog = 0;
    int phase = 0;
    std::vector<Atom_Record> atoms;
    std::vector<Atom_Grid> grids;  // grids[0] is the atoms grid, with Label and Ntyp in 1, 2
    bool integers = false;         // Mag and Vek in columns 3 and 4 of the atoms grid
    // The atom count of the last layout. A count of zero disables the grids but leaves this number
    // alone.
    int rows = 0;

    void Show_Rows(int n) {
        for (const Atom_Grid& g : grids) {
            if (!g.in_use || n == 0) {
                Gui::Set_Enabled(dialog, g.field, false);
                continue;
            }
            // Taken before the grid is set to n rows, so that the loop below covers just the added
            // ones: from 3 to 5 atoms it forgets rows 4 and 5 and leaves 1 to 3 with their edits.
            const int before = Gui::Grid_Rows(dialog, g.field);
            Set_Grid_In_Use(dialog, g.field, n);
            for (int r = before + 1; r <= n; ++r) Forget_Atom_Row(dialog, g.field, r);
            Label_Grid_Rows(dialog, g.field, 1, n, "Atom #");
        }
        if (n > 0) rows = n;
    }

    void Fill() {
        // The cell bookkeeping is started and the rows are laid out before the first cell is
        // written.
        Begin_Atom_Cells(dialog);
        const int nat = static_cast<int>(atoms.size());
        Gui::Put_Integer(dialog, Spin, nat);
        Show_Rows(nat);
        // Show_Rows does not record a count of zero, so the count is set here for a phase without
        // atoms too.
        rows = nat;
        for (int a = 1; a <= nat; ++a) {
            const Atom_Record& atom = atoms[std::size_t(a - 1)];
            Gui::Put_Cell_Text(dialog, grids[0].field, a, 1, atom.Atom);
            Gui::Put_Cell_Text(dialog, grids[0].field, a, 2, atom.Typ);
            if (integers) {
                Gui::Put_Cell_Integer(dialog, grids[0].field, a, 3, atom.Mag);
                Gui::Put_Cell_Integer(dialog, grids[0].field, a, 4, atom.Vek);
            }
            for (const Atom_Grid& g : grids)
                if (g.in_use) Put_Atom_Cells(dialog, g.field, a, atom, g.cells);
        }
    }

    int Spin_Value() const {
        // An unreadable count comes back as -1, which callers test for; zero is a valid count.
        const Gui::Field_Read<long long> n = Gui::Get_Integer(dialog, Spin);
        return n.ok() ? static_cast<int>(n.value) : -1;
    }

    bool Read(Refinement_Job& job, const std::string& message) {
        const int nat = Spin_Value();
        if (nat < 0) {
            Editor_Error("Some fields are undefined");
            return false;
        }
        // The spin may hold a count that the grids do not follow yet. They are laid out for it
        // first, so that the loop reads rows that belong to the count.
        if (nat != rows) Show_Rows(nat);
        std::vector<Atom_Record> read;
        for (int a = 1; a <= nat; ++a) {
            // Starting from the record at opening keeps whatever has no cell in this dialog. Rows
            // past the opening count start from a default record.
            Atom_Record atom = a <= static_cast<int>(atoms.size()) ? atoms[std::size_t(a - 1)] : Atom_Record{};
            const int field = grids[0].field;
            bool ok = Get_Atom_Text(dialog, field, a, 1, 6, atom.Atom) && Get_Atom_Text(dialog, field, a, 2, 4, atom.Typ);
            // The reads stand to the left of ok, so they run even when the label or type has
            // failed; the same holds for the grids below.
            if (integers)
                ok = Get_Atom_Integer(dialog, field, a, 3, atom.Mag) && Get_Atom_Integer(dialog, field, a, 4, atom.Vek) && ok;
            for (const Atom_Grid& g : grids)
                if (g.in_use) ok = Get_Atom_Cells(dialog, g.field, a, atom, g.cells) && ok;
            if (!ok) {
                Editor_Error(message);
                return false;
            }
            // Vek has a cell only where integers is set; without it the value of the copied record
            // passes through unchecked.
            if (integers && !Vector_Number_Accepted(a, atom.Vek)) return false;
            read.push_back(atom);
        }
        return Store_Phase_Atoms_Or_Say(job, phase, read);
    }

    void Set_Status(const std::vector<std::pair<int, std::vector<int>>>& cells, const std::string& status) {
        // Disabled grids are passed over, so with a count of zero the buttons change no cell
        // although rows still holds the former count.
        for (const auto& [field, columns] : cells)
            if (Gui::Is_Enabled(dialog, field)) Set_Cells_Status(dialog, field, rows, columns, status);
    }

    void Run(Refinement_Job& job, const std::string& help, const std::vector<int>& positions, int biso,
             const std::vector<std::pair<int, std::vector<int>>>& fix) {
        // The value columns arrive as arguments because the two dialogs number them differently: B
        // is column 11 in the magnetic one and 9 in the conical one.
        const int atoms_field = grids[0].field;
        // The hook is optional. Both callers run Fill before Run, so it is called on a dialog that
        // already has its values.
        if (Refinement_Part().Atoms_Dialog_Filled) Refinement_Part().Atoms_Dialog_Filled(dialog);
        Run_Section_Dialog(dialog, help, [&](const Gui::Message& m) -> int {
            if (m.kind == Gui::Message_Kind::Button) {
                switch (m.value) {
                // A failed Read gives 0, the same result as a message that needs no more action,
                // so the user can correct the cells and press OK again.
                case 1: return Read(job, "Some Cells are undefined") ? 1 : 0;
                case 2: return 2;
                case Refine_Positions: Set_Status({{atoms_field, positions}}, "refin"); break;
                case Refine_Biso: Set_Status({{atoms_field, {biso}}}, "refin"); break;
                case Fix_All: Set_Status(fix, "fixed"); break;
                default: break;
                }
                return 0;
            }
            if (m.kind == Gui::Message_Kind::Field_Changed) {
                if (m.value == Spin) {
                    const int n = Spin_Value();
                    // An unreadable count leaves the rows as they are; OK reports it.
                    if (n >= 0) Show_Rows(n);
                } else {
                    Code_Check_Box_Changed(m, 2, Atoms_Value_Format);
                }
            }
            return 0;
        });
    }
};

}  // namespace

void Magnetic_Atoms_Dialog(Refinement_Job& job, int phase) {
    // Phases count from 1, and this test has to come before the index phase - 1 below.
    if (phase < 1 || phase > job.Job.Nph) return;
    Register_Magnetic();
    const Refinement_Model::Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    // This choice decides which grid carries the moment parameters, the titles, the read-only
    // columns and what Fix All covers.
    const bool basis = ph.Isy == -2;
    Magnetic_Like d;
    d.dialog = Magnetic_Dialog;
    d.phase = phase;
    d.atoms = Phase_Atom_Copy(job, phase);
    d.integers = true;
    d.grids.push_back({Magnetic_Atoms, {{5, 1}, {7, 2}, {9, 3}, {11, 4}, {13, 5}}, true});
    std::vector<Atom_Cell> magnetic, other;
    // Columns 1, 3 up to 11 take parameters 6 to 11; the next line adds parameter 12, the phase,
    // in column 13.
    for (int k = 0; k < 6; ++k) magnetic.push_back({1 + 2 * k, 6 + k});
    magnetic.push_back({13, 12});
    if (basis) {
        other = magnetic;                     // C1 to C6
        // Drops {13, 12}, since column 13 is C7 in this grid; parameter 12 comes back in column
        // 19.
        other.pop_back();
        for (int k = 0; k < 3; ++k) other.push_back({13 + 2 * k, 13 + k});  // C7 to C9: the betas
        other.push_back({19, 12});            // MPhase
    } else {
        other = {{1, 13}, {3, 14}, {5, 15}};  // beta11, beta22, beta33
    }
    // Parameters 6 to 12 sit in both maps in the basis case. Taking this grid out of use then
    // leaves a single grid that reads them back.
    d.grids.push_back({Magnetic_Grid, magnetic, !basis});
    d.grids.push_back({Other_Grid, other, true});
    Gui::Load_Dialog(Magnetic_Dialog);
    Gui::Set_Dialog_Title(Magnetic_Dialog, Atoms_Dialog_Title(phase));
    if (basis) {
        Gui::Put_Text(Magnetic_Dialog, Magnetic_Text, " ");
        Gui::Put_Text(Magnetic_Dialog, Other_Text, "Basis Functions Coefficients");
    } else {
        Gui::Set_Grid_Column_Title(Magnetic_Dialog, Other_Grid, 1, "B11");
        Gui::Set_Grid_Column_Title(Magnetic_Dialog, Other_Grid, 3, "B22");
        Gui::Set_Grid_Column_Title(Magnetic_Dialog, Other_Grid, 5, "B33");
        // Columns 7 to 20 are the seven pairs without a parameter in this case; their cells are
        // made read-only after the fill.
        for (int c = 7; c <= 20; ++c) Gui::Set_Grid_Column_Title(Magnetic_Dialog, Other_Grid, c, " ");
        if (ph.Jbt == -1) {
            const char* titles[6] = {"Re[M]", "Re[Phi]", "Re[Thet]", "Im[M]", "Im[Phi]", "Im[The]"};
            // Six titles go to columns 1, 3 up to 11; column 13 keeps MPhase.
            for (int k = 0; k < 6; ++k) Gui::Set_Grid_Column_Title(Magnetic_Dialog, Magnetic_Grid, 1 + 2 * k, titles[k]);
        }
    }
    d.Fill();
    const int nat = static_cast<int>(d.atoms.size());
    if (!basis)
        for (int c = 7; c <= 20; ++c) Set_Column_Read_Only(Magnetic_Dialog, Other_Grid, nat, c, true);
    // Fix All takes the value columns that have a parameter: ten in the basis case (1 to 19),
    // otherwise 1, 3 and 5.
    std::vector<std::pair<int, std::vector<int>>> fix = {{Magnetic_Atoms, Odd_Columns(5, 13)},
                                                         {Other_Grid, basis ? Odd_Columns(1, 19) : Odd_Columns(1, 5)}};
    if (!basis) fix.push_back({Magnetic_Grid, Odd_Columns(1, 13)});
    d.Run(job, "dialog_refphaatm2.htm", {5, 7, 9}, 11, fix);
}

void Conical_Atoms_Dialog(Refinement_Job& job, int phase) {
    if (phase < 1 || phase > job.Job.Nph) return;
    Register_Conical();
    Magnetic_Like d;
    d.dialog = Conical_Dialog;
    d.phase = phase;
    d.atoms = Phase_Atom_Copy(job, phase);
    // integers stays false here, so columns 3 and 4 are X and its check box, and Mag and Vek keep
    // the values of the copied records.
    d.grids.push_back({Conical_Atoms, {{3, 1}, {5, 2}, {7, 3}, {9, 4}, {11, 5}}, true});
    // The five cone values are parameters 6 to 10, the numbers that the magnetic dialog shows as
    // its first five moment components.
    d.grids.push_back({Cone_Grid, {{1, 6}, {3, 7}, {5, 8}, {7, 9}, {9, 10}}, true});
    Gui::Load_Dialog(Conical_Dialog);
    Gui::Set_Dialog_Title(Conical_Dialog, Atoms_Dialog_Title(phase));
    d.Fill();
    d.Run(job, "dialog_refphaatm4.htm", {3, 5, 7}, 9, {{Conical_Atoms, Odd_Columns(3, 11)}, {Cone_Grid, Odd_Columns(1, 9)}});
}

}  // namespace Editor
