// The atoms dialog of rigid-body phases (Jbt 4): free atoms, one row per rigid block with its
// position and orientation, and one row per block atom with its internal coordinates.
//
// The number in an atom's label tells what it is: none or 0 a free atom, 1 the first atom of a
// new block, any other number an atom of the block started last (before any block start, a
// free atom). Each atom keeps the fields the dialog does not show when the list is written
// back (free atoms first, then the blocks in order). A block name keeps its length; it must be
// one or two letters, since only then do its atoms' labels open as a block again.
#include "editor/refinement/atoms_common.hpp"
#include "editor/model/editor_job.hpp"
#include "editor/refinement/refinement_codes.hpp"
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/refinement/refinement_dialogs_state.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/rcf_rigid_body.hpp"
#include "library/maths/text_trim.hpp"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace Editor {

using Refinement_Model::Refinement_Job;

using LTMD_Text_Utilities::Trim_Blanks_And_Tabs;

using Refinement_Model::Atom_Record;

int Rigid_Label_Number(const std::string& label);
std::string Rigid_Block_Name(const std::string& label);

namespace {

constexpr int Dialog = 167;
constexpr int Free_Spin = 1411, Free_Grid = 1361;
constexpr int Block_Spin = 1409, Block_Grid = 1407;
constexpr int Zmatrix = 1311, Internal_Grid = 1408;
constexpr int Fix_All = 1343, Refine_Positions = 1269, Refine_Biso = 1509;
constexpr int Internal_Columns = 14;

const std::vector<Atom_Cell> Free_Cells = {{3, 1}, {5, 2}, {7, 3}, {9, 4}, {11, 5}};
const std::vector<Atom_Cell> Block_Cells = {{3, 12}, {5, 13}, {7, 14}, {9, 7}, {11, 8}, {13, 15}};
const std::vector<Atom_Cell> Internal_Cells = {{2, 9}, {4, 10}, {6, 11}, {8, 4}, {10, 5}};

Gui::Grid_Column Real_Column(const std::string& title) {
    return {title, Gui::Cell_Kind::Real, Atoms_Value_Format, {}, 9};
}
Gui::Grid_Column Check_Column() { return {" ", Gui::Cell_Kind::Check, {}, {}, 2}; }

void Register() {
    Gui::Dialog_Table t;
    t.number = Dialog;
    t.title = "Atoms Information";
    t.controls.push_back(Gui::Make_Control(2001, Gui::Control_Kind::Label, "Free Atoms", 1, 1, 5));
    Gui::Control free_spin = Count_Spin(Free_Spin, "Number of free Atoms:", 2);
    t.controls.push_back(free_spin);
    Gui::Control free_grid = Gui::Make_Control(Free_Grid, Gui::Control_Kind::Grid, "", 3, 1, 5);
    free_grid.columns = {{"Label", Gui::Cell_Kind::Text, {}, {}, 6}, {"Ntyp", Gui::Cell_Kind::Text, {}, {}, 4}};
    for (const char* c : {"X", "Y", "Z", "B", "Occ"}) {
        free_grid.columns.push_back(Real_Column(c));
        free_grid.columns.push_back(Check_Column());
    }
    t.controls.push_back(free_grid);
    t.controls.push_back(Gui::Make_Control(2002, Gui::Control_Kind::Label, "Rigid Block Definition", 4, 1, 5));
    Gui::Control block_spin = Count_Spin(Block_Spin, "Number of rigid blocks:", 5);
    t.controls.push_back(block_spin);
    Gui::Control block_grid = Gui::Make_Control(Block_Grid, Gui::Control_Kind::Grid, "", 6, 1, 5);
    block_grid.columns = {{"Name", Gui::Cell_Kind::Text, {}, {}, 6}, {"N. Atoms", Gui::Cell_Kind::Integer, {}, {}, 4}};
    for (const char* c : {"X", "Y", "Z", "Theta", "Phi", "Chi"}) {
        block_grid.columns.push_back(Real_Column(c));
        block_grid.columns.push_back(Check_Column());
    }
    t.controls.push_back(block_grid);
    t.controls.push_back(Gui::Make_Control(Zmatrix, Gui::Control_Kind::Check, "Z Matrix Representation", 7));
    t.controls.push_back(Gui::Make_Control(2003, Gui::Control_Kind::Label, "Internal Coordinates", 8, 1, 5));
    Gui::Control internal = Gui::Make_Control(Internal_Grid, Gui::Control_Kind::Grid, "", 9, 1, 5);
    internal.columns = {{"Type", Gui::Cell_Kind::Text, {}, {}, 4}};
    for (const char* c : {"R", "Theta", "Phi", "B", "Occ"}) {
        internal.columns.push_back(Real_Column(c));
        internal.columns.push_back(Check_Column());
    }
    internal.columns.push_back({"N", Gui::Cell_Kind::Integer, {}, {}, 3});
    internal.columns.push_back({" ", Gui::Cell_Kind::Integer, {}, {}, 3});
    internal.columns.push_back({" ", Gui::Cell_Kind::Integer, {}, {}, 3});
    t.controls.push_back(internal);
    int column = 1;
    for (auto [number, text] : std::vector<std::pair<int, const char*>>{{1, "OK"}, {2, "Cancel"}, {Fix_All, "Fix All"},
                                                                        {Refine_Positions, "Refine Positions"},
                                                                        {Refine_Biso, "Refine B_iso"}})
        t.controls.push_back(Gui::Make_Control(number, Gui::Control_Kind::Push_Button, text, 10, column++));
    Gui::Register_Dialog(t);
}

struct Block {
    std::string name;
    std::vector<Atom_Record> atoms;  // as in the model at opening
};

struct State {
    int phase = 0;
    std::vector<Atom_Record> free_atoms;
    std::vector<Block> blocks;
    std::vector<int> counts;  // atom count of each block row, as laid out in the internal grid
};

int Spin_Value(int spin) {
    const Gui::Field_Read<long long> n = Gui::Get_Integer(Dialog, spin);
    return n.ok() ? static_cast<int>(n.value) : -1;
}

bool Ticked() {
    const Gui::Field_Read<bool> t = Gui::Get_Check(Dialog, Zmatrix);
    return t.ok() && t.value;
}

void Label_Internal_Rows(const std::vector<int>& counts) {
    int row = 0;
    for (std::size_t b = 0; b < counts.size(); ++b)
        for (int j = 0; j < counts[b]; ++j) Gui::Set_Grid_Row_Label(Dialog, Internal_Grid, ++row, "#" + std::to_string(b + 1));
}

// The layout of the internal coordinates: Z-matrix (distance, angle, torsion and the three
// atom numbers) or Cartesian-like (R, Theta, Phi, B, Occ). B and Occ stay in their columns,
// read-only while the Z-matrix layout shows, so that OK keeps them.
void Apply_Internal_Layout() {
    const bool z = Ticked();
    const char* titles[3] = {z ? "Distance" : "R", z ? "Angle" : "Theta", z ? "Torsion" : "Phi"};
    for (int k = 0; k < 3; ++k) Gui::Set_Grid_Column_Title(Dialog, Internal_Grid, 2 + 2 * k, titles[k]);
    Gui::Set_Grid_Column_Title(Dialog, Internal_Grid, 8, z ? " " : "B");
    Gui::Set_Grid_Column_Title(Dialog, Internal_Grid, 10, z ? " " : "Occ");
    Gui::Set_Grid_Column_Title(Dialog, Internal_Grid, 12, z ? "N1" : "N");
    Gui::Set_Grid_Column_Title(Dialog, Internal_Grid, 13, z ? "N2" : " ");
    Gui::Set_Grid_Column_Title(Dialog, Internal_Grid, 14, z ? "N3" : " ");
    const int rows = std::max(0, Gui::Grid_Rows(Dialog, Internal_Grid));
    for (int c = 8; c <= 11; ++c) Set_Column_Read_Only(Dialog, Internal_Grid, rows, c, z);
    for (int c = 13; c <= 14; ++c) Set_Column_Read_Only(Dialog, Internal_Grid, rows, c, !z);
}

// The block rows' atom counts (an unreadable count is 0) and the internal grid laid out by
// them: each block keeps the rows it had, new rows come empty.
void Relayout_Internal(State& s) {
    const int blocks = std::max(0, Spin_Value(Block_Spin));
    std::vector<int> counts(std::size_t(blocks), 0);
    for (int b = 1; b <= blocks; ++b) {
        const Gui::Field_Read<long long> n = Gui::Get_Cell_Integer(Dialog, Block_Grid, b, 2);
        counts[std::size_t(b - 1)] = n.ok() && n.value > 0 ? static_cast<int>(std::min<long long>(n.value, 500)) : 0;
    }
    Gui::Clear_Grid_Error();
    std::vector<int> source;
    int old_first = 1;
    for (std::size_t b = 0; b < counts.size(); ++b) {
        const int had = b < s.counts.size() ? s.counts[b] : 0;
        for (int j = 0; j < counts[b]; ++j) source.push_back(j < had ? old_first + j : 0);
        old_first += had;
    }
    const int total = static_cast<int>(source.size());
    if (source.size() > 500) source.resize(500);
    if (counts != s.counts) Rearrange_Grid_Rows(Dialog, Internal_Grid, Internal_Columns, source);
    s.counts = counts;
    Set_Grid_In_Use(Dialog, Internal_Grid, total);
    Gui::Set_Enabled(Dialog, Zmatrix, blocks > 0);
    Label_Internal_Rows(counts);
    Apply_Internal_Layout();
}

void Fill(State& s) {
    Begin_Atom_Cells(Dialog);
    const int free_count = static_cast<int>(s.free_atoms.size());
    const int blocks = static_cast<int>(s.blocks.size());
    Gui::Put_Integer(Dialog, Free_Spin, free_count);
    Gui::Put_Integer(Dialog, Block_Spin, blocks);
    Gui::Put_Check(Dialog, Zmatrix, false);
    Set_Grid_In_Use(Dialog, Free_Grid, free_count);
    Label_Grid_Rows(Dialog, Free_Grid, 1, free_count, "Atom #");
    for (int r = 1; r <= free_count; ++r) {
        const Atom_Record& a = s.free_atoms[std::size_t(r - 1)];
        Gui::Put_Cell_Text(Dialog, Free_Grid, r, 1, a.Atom);
        Gui::Put_Cell_Text(Dialog, Free_Grid, r, 2, a.Typ);
        Put_Atom_Cells(Dialog, Free_Grid, r, a, Free_Cells);
    }
    // A phase without atoms can be given blocks; one with atoms and no blocks keeps none.
    Gui::Set_Enabled(Dialog, Block_Spin, blocks > 0 || free_count == 0);
    Set_Grid_In_Use(Dialog, Block_Grid, blocks);
    Gui::Set_Enabled(Dialog, Zmatrix, blocks > 0);
    int row = 0;
    s.counts.clear();
    int total = 0;
    for (const Block& b : s.blocks) total += static_cast<int>(b.atoms.size());
    Set_Grid_In_Use(Dialog, Internal_Grid, total);
    for (int b = 1; b <= blocks; ++b) {
        const Block& block = s.blocks[std::size_t(b - 1)];
        Gui::Set_Grid_Row_Label(Dialog, Block_Grid, b, "#" + std::to_string(b));
        Gui::Put_Cell_Text(Dialog, Block_Grid, b, 1, block.name);
        Gui::Put_Cell_Integer(Dialog, Block_Grid, b, 2, static_cast<long long>(block.atoms.size()));
        Put_Atom_Cells(Dialog, Block_Grid, b, block.atoms.front(), Block_Cells);
        s.counts.push_back(static_cast<int>(block.atoms.size()));
        for (const Atom_Record& a : block.atoms) {
            ++row;
            Gui::Put_Cell_Text(Dialog, Internal_Grid, row, 1, a.Typ);
            Put_Atom_Cells(Dialog, Internal_Grid, row, a, Internal_Cells);
        }
    }
    Label_Internal_Rows(s.counts);
    Apply_Internal_Layout();
}

void Free_Spin_Changed() {
    const int n = Spin_Value(Free_Spin);
    if (n < 0) return;
    const int before = std::max(0, Gui::Grid_Rows(Dialog, Free_Grid));
    Set_Grid_In_Use(Dialog, Free_Grid, n);
    for (int r = before + 1; r <= n; ++r) Forget_Atom_Row(Dialog, Free_Grid, r);
    if (n > 0) Label_Grid_Rows(Dialog, Free_Grid, 1, n, "Atom #", false);
}

void Block_Spin_Changed(State& s) {
    const int n = Spin_Value(Block_Spin);
    if (n < 0) return;
    if (n == 0) {
        Gui::Set_Enabled(Dialog, Block_Grid, false);
        return;
    }
    const int before = std::max(0, Gui::Grid_Rows(Dialog, Block_Grid));
    Set_Grid_In_Use(Dialog, Block_Grid, n);
    for (int r = before + 1; r <= n; ++r) Forget_Atom_Row(Dialog, Block_Grid, r);
    for (int r = 1; r <= n; ++r) Gui::Set_Grid_Row_Label(Dialog, Block_Grid, r, "#" + std::to_string(r));
    Relayout_Internal(s);
}

// OK: free atoms first, then each block's atoms named by the block and their place in it.
bool Read(Refinement_Job& job, State& s) {
    const int free_count = Spin_Value(Free_Spin);
    const int blocks = Spin_Value(Block_Spin);
    if (free_count < 0 || blocks < 0) {
        Editor_Error("Some fields are undefined");
        return false;
    }
    Relayout_Internal(s);
    const bool blocks_in_use = blocks > 0 && Gui::Is_Enabled(Dialog, Block_Grid);
    std::vector<Atom_Record> atoms;
    for (int r = 1; r <= free_count; ++r) {
        Atom_Record a = r <= static_cast<int>(s.free_atoms.size()) ? s.free_atoms[std::size_t(r - 1)] : Atom_Record{};
        const bool ok = Get_Atom_Text(Dialog, Free_Grid, r, 1, 6, a.Atom) && Get_Atom_Text(Dialog, Free_Grid, r, 2, 4, a.Typ) &&
                        Get_Atom_Cells(Dialog, Free_Grid, r, a, Free_Cells);
        if (!ok) {
            Editor_Error("Some Cells are undefined in free atoms area");
            return false;
        }
        atoms.push_back(a);
    }
    int row = 0;
    for (int t = 1; blocks_in_use && t <= blocks; ++t) {
        const int n = t <= static_cast<int>(s.counts.size()) ? s.counts[std::size_t(t - 1)] : 0;
        std::string name;
        bool ok = Get_Atom_Text(Dialog, Block_Grid, t, 1, 6, name);
        const Block* old = t <= static_cast<int>(s.blocks.size()) ? &s.blocks[std::size_t(t - 1)] : nullptr;
        Atom_Record block_values = old ? old->atoms.front() : Atom_Record{};
        ok = Get_Atom_Cells(Dialog, Block_Grid, t, block_values, Block_Cells) && ok;
        // The atoms are found again as a block by the number after one or two letters.
        const bool letters = !name.empty() && name.size() <= 2 &&
                             std::all_of(name.begin(), name.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
        if (ok && n > 0 && (!letters || name.size() + std::to_string(n).size() > 6)) {
            Editor_Error("The name of rigid block " + std::to_string(t) +
                         " must be one or two letters, so that its atoms are read again as a block");
            return false;
        }
        for (int j = 1; j <= n; ++j) {
            Atom_Record a = old && j <= static_cast<int>(old->atoms.size()) ? old->atoms[std::size_t(j - 1)] : Atom_Record{};
            ++row;
            a.Atom = name + std::to_string(j);
            ok = Get_Atom_Text(Dialog, Internal_Grid, row, 1, 4, a.Typ) && ok;
            ok = Get_Atom_Cells(Dialog, Internal_Grid, row, a, Internal_Cells) && ok;
            // The block's position and orientation go to its first atom and to new atoms; the
            // other atoms take a value of the block row only where it was edited, so an OK
            // without edits leaves every atom as it was.
            const bool fresh = !old || j == 1 || j > static_cast<int>(old->atoms.size());
            for (const Atom_Cell& c : Block_Cells) {
                const std::size_t k = std::size_t(c.kind - 1);
                const bool edited = !old || block_values.Param[k] != old->atoms.front().Param[k] ||
                                    block_values.Code[k] != old->atoms.front().Code[k];
                if (fresh || edited) {
                    a.Param[k] = block_values.Param[k];
                    a.Code[k] = block_values.Code[k];
                }
            }
            atoms.push_back(a);
        }
        if (!ok) {
            Editor_Error("Some Cells are undefined in ridig blocks area");
            return false;
        }
    }
    return Store_Phase_Atoms_Or_Say(job, s.phase, atoms);
}

}  // namespace

// The role of an atom in the dialog is the one refx gives it: the label is cut at its first
// digit and what follows read as one integer (0 free, 1 a block's first atom, more a further
// atom). A label without a digit, or whose number does not read (refx refuses such a file),
// is shown as a free atom (-1).
int Rigid_Label_Number(const std::string& label) {
    if (label.find_first_of("0123456789") == std::string::npos) return -1;
    std::size_t prefix_length = 0;
    int number = 0;
    if (!RCF_Reader::Read_Label_Number(label, prefix_length, number)) return -1;
    return number;
}

// The name a block is shown by: its first atom's label before the first digit, whole.
std::string Rigid_Block_Name(const std::string& label) {
    return label.substr(0, std::min(label.size(), label.find_first_of("0123456789")));
}

void Rigid_Body_Atoms_Dialog(Refinement_Job& job, int phase) {
    if (phase < 1 || phase > job.Job.Nph) return;
    Register();
    State s;
    s.phase = phase;
    for (const Atom_Record& a : Phase_Atom_Copy(job, phase)) {
        const int number = Rigid_Label_Number(std::string(Trim_Blanks_And_Tabs(a.Atom)));
        if (number == 1) s.blocks.push_back({Rigid_Block_Name(std::string(Trim_Blanks_And_Tabs(a.Atom))), {a}});
        else if (number > 1 && !s.blocks.empty()) s.blocks.back().atoms.push_back(a);
        else s.free_atoms.push_back(a);
    }
    Gui::Load_Dialog(Dialog);
    Gui::Set_Dialog_Title(Dialog, Atoms_Dialog_Title(phase));
    Fill(s);
    if (Refinement_Part().Atoms_Dialog_Filled) Refinement_Part().Atoms_Dialog_Filled(Dialog);
    Run_Section_Dialog(Dialog, "dialog_refphaatm3.htm", [&](const Gui::Message& m) -> int {
        if (m.kind == Gui::Message_Kind::Button) {
            const int free_rows = Gui::Is_Enabled(Dialog, Free_Grid) ? std::max(0, Spin_Value(Free_Spin)) : 0;
            const int block_rows = Gui::Is_Enabled(Dialog, Block_Grid) ? std::max(0, Spin_Value(Block_Spin)) : 0;
            const int internal_rows = Gui::Is_Enabled(Dialog, Internal_Grid) ? std::max(0, Gui::Grid_Rows(Dialog, Internal_Grid)) : 0;
            const bool z = Ticked();
            switch (m.value) {
            case 1: return Read(job, s) ? 1 : 0;
            case 2: return 2;
            case Refine_Positions:
                Set_Cells_Status(Dialog, Free_Grid, free_rows, {3, 5, 7}, "refin");
                Set_Cells_Status(Dialog, Block_Grid, block_rows, {3, 5, 7, 9, 11, 13}, "refin");
                Set_Cells_Status(Dialog, Internal_Grid, internal_rows, {2, 4, 6}, "refin");
                break;
            case Fix_All:
                Set_Cells_Status(Dialog, Free_Grid, free_rows, {3, 5, 7, 9, 11}, "fixed");
                Set_Cells_Status(Dialog, Block_Grid, block_rows, {3, 5, 7, 9, 11, 13}, "fixed");
                Set_Cells_Status(Dialog, Internal_Grid, internal_rows, z ? std::vector<int>{2, 4, 6}
                                                                          : std::vector<int>{2, 4, 6, 8, 10}, "fixed");
                break;
            case Refine_Biso:
                // The Z-matrix layout shows no B: only the free atoms' B is refined then.
                Set_Cells_Status(Dialog, Free_Grid, free_rows, {9}, "refin");
                if (!z) Set_Cells_Status(Dialog, Internal_Grid, internal_rows, {8}, "refin");
                break;
            default: break;
            }
            return 0;
        }
        if (m.kind == Gui::Message_Kind::Field_Changed) {
            const int column = static_cast<int>(m.x);
            if (m.value == Free_Spin) Free_Spin_Changed();
            else if (m.value == Block_Spin) Block_Spin_Changed(s);
            else if (m.value == Zmatrix) Relayout_Internal(s);
            else if (m.value == Block_Grid && column == 2) Relayout_Internal(s);
            else if ((m.value == Free_Grid || m.value == Block_Grid) && column > 3)
                Code_Check_Box_Changed(m, 2, Atoms_Value_Format);
            else if (m.value == Internal_Grid && column >= 3 && column <= 11 && column % 2 == 1) {
                // The check boxes of this grid follow their values in the odd columns.
                const int row = static_cast<int>(m.y);
                const Gui::Field_Read<bool> ticked = Gui::Get_Cell_Check(Dialog, Internal_Grid, row, column);
                const Gui::Field_Read<double> value = Gui::Get_Cell_Real(Dialog, Internal_Grid, row, column - 1);
                if (ticked.ok() && value.ok())
                    Put_Status_Coloured_Cell(Dialog, Internal_Grid, column - 1, row, static_cast<float>(value.value),
                                             ticked.value ? "refin" : "fixed", Atoms_Value_Format);
                Gui::Clear_Grid_Error();
            }
        }
        return 0;
    });
}

}  // namespace Editor
