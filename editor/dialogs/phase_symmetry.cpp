// The symmetry of one phase (dialog 148): operators generated from the space-group symbol,
// given as text lines with their magnetic and displacement matrices, or given as the basis
// functions of irreducible representations; and the time-reversal marks of magnetic phases.
//
// The three pages are tabs of the dialog; a page that does not apply has its controls
// disabled.
#include "editor/dialogs/section_dialogs.hpp"

#include "editor/model/editor_limits.hpp"
#include "editor/refinement/small_parameter_cells.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_laue.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <tuple>
#include <string>
#include <vector>

namespace Editor {

namespace {

using namespace Refinement_Model;
using Gui::Cell_Kind;
using Gui::Control_Kind;

// Shows, checks and stores the symmetry of one phase. Edit_Phase_Symmetry copies the phase's
// symbol, mode and counts into a Symmetry_Dialog, fills the controls with Show, takes a snapshot
// with Remember_Opening and then passes the messages to Handle. Show always works from these
// copies together with the stored phase, so a change of mode rebuilds the pages from the store. OK
// goes through Store and Read_Fields, which turn the grids back into keyword lines; when the
// compared controls still match the snapshot, the stored lines and counts are left alone. The
// order of lines written by Build_Lines is the one Fill_From_Store relies on when it reads them.
constexpr int Dialog = 148;
enum : int {
    Symbol_Field = 1233, Mode_List = 1236, Automatic_Button = 1246,
    Laue_List = 1235, Centric_Check = 1238, Operator_Count = 1234, Operator_Grid = 1237, Inversion_Check = 1248,
    Magnetic_Count = 1240, Magnetic_Grid = 1241, Displacement_Count = 1249, Displacement_Grid = 1242,
    Irrep_Count = 1250, Complex_Check = 1252, Basis_Count = 1251, Basis_Grid = 1243, Basis_Type_Grid = 1244,
};
// The three page arrays group the controls that Show disables together before it enables those the
// current mode needs. A new control on a page that depends on the mode belongs in its array too,
// or it keeps its enabled state from the previous mode.
constexpr std::array<int, 5> Page_145 = {Laue_List, Centric_Check, Operator_Count, Operator_Grid, Inversion_Check};
constexpr std::array<int, 4> Page_149 = {Magnetic_Count, Magnetic_Grid, Displacement_Count, Displacement_Grid};
constexpr std::array<int, 5> Page_150 = {Irrep_Count, Complex_Check, Basis_Count, Basis_Grid, Basis_Type_Grid};

constexpr int Max_Operator_Count = Max_Operators;

void Register() {
    // The table is registered once; later openings of the dialog reuse it.
    if (Gui::Dialog_Registered(Dialog)) return;
    Gui::Dialog_Table t;
    t.number = Dialog;
    t.title = "Symmetry Information";
    t.tabs = {"Symmetry operators", "Magnetic/Displacement Operators", "Irreducible representations"};
    // Tab 0 holds what is common to all pages (symbol, mode list and the buttons at the bottom); 1
    // to 3 are the pages in the order of the tab titles.
    auto add = [&](Gui::Control c, int tab = 0) {
        c.tab = tab;
        t.controls.push_back(std::move(c));
    };
    add(Gui::Make_Control(Symbol_Field, Control_Kind::Text, "Spacegroup:", 1, 1, 2));
    Gui::Control mode = Gui::Make_Control(Mode_List, Control_Kind::Combo, "Symmetry Operators:", 2, 1, 2);
    // The order of these items is fixed by Mode_Of_Option: positions 1, 2 and 3 become modes 0, -1
    // and -2.
    mode.items = {"Generated automatically from the symbol", "User defined",
                  "Basis functions of the irreducible representations of the propagation vector group"};
    add(mode);
    add(Gui::Make_Control(Automatic_Button, Control_Kind::Push_Button, "Symm.Op. Automatic", 2, 3));

    Gui::Control laue = Gui::Make_Control(Laue_List, Control_Kind::Combo, "Laue Class:", 1, 1);
    // The position in this list is the number stored as the phase's Laue class, so "mmm" at
    // position 3 is stored as 3. Reordering the items would change the meaning of stored phases.
    // The checks for 1 to 14 elsewhere follow the length of this list.
    laue.items = {"-1", "2/m", "mmm", "4/m", "4/mmm", "-3 R", "-3m R", "-3", "-3m1", "-31m", "6/m", "6/mmm", "m3", "m3m"};
    add(laue, 1);
    add(Gui::Make_Control(Centric_Check, Control_Kind::Check, "Centrosymmetric Case", 1, 2), 1);
    Gui::Control count = Gui::Make_Control(Operator_Count, Control_Kind::Spin, "Number of Symmetry Operators:", 2, 1);
    count.minimum = 0;
    count.maximum = Max_Operator_Count;
    add(count, 1);
    Gui::Control ops = Gui::Make_Control(Operator_Grid, Control_Kind::Grid, "", 3, 1, 3);
    // Each grid row holds two operators side by side, so the three columns are added twice: 1 to 3
    // for the odd operator and 4 to 6 for the even one. Operator_Cell depends on this layout.
    for (int half = 0; half < 2; ++half) {
        ops.columns.push_back(Grid_Cell_Column("No", Cell_Kind::Integer));
        ops.columns.push_back(Grid_Cell_Column("Operator", Cell_Kind::Text, {}, {}, 30));
        ops.columns.push_back(Grid_Cell_Column("TR", Cell_Kind::Check));
    }
    add(ops, 1);
    add(Gui::Make_Control(Inversion_Check, Control_Kind::Check, "Time Reversal for Inversion operator", 4, 1), 1);
    add(Gui::Make_Control(1057, Control_Kind::Label, "TR=Time reversal associated to symmetry operator", 4, 2), 1);

    // The magnetic and displacement grids share one layout, which lets Fill_From_Store and
    // Build_Lines treat both with the same column numbers: 1 operator, 2 matrix, 3 phase.
    auto matrix_grid = [&](int number, int row) {
        Gui::Control g = Gui::Make_Control(number, Control_Kind::Grid, "", row, 1, 3);
        g.columns = {Grid_Cell_Column("Operator", Cell_Kind::Integer), Grid_Cell_Column("Matrix", Cell_Kind::Text, {}, {}, 30),
                     Grid_Cell_Column("Phase", Cell_Kind::Real, "(F8.3)")};
        add(g, 2);
    };
    Gui::Control mag = Gui::Make_Control(Magnetic_Count, Control_Kind::Spin,
                                         "Number of Magnetic Rotation Matrices for each symmetry operator:", 1, 1);
    mag.minimum = 0;
    mag.maximum = Max_Magnetic_Matrices;
    add(mag, 2);
    matrix_grid(Magnetic_Grid, 2);
    Gui::Control dep = Gui::Make_Control(Displacement_Count, Control_Kind::Spin,
                                         "Number of Atomic Displacement rotation matrices for each symmetry operator:", 3, 1);
    dep.minimum = 0;
    dep.maximum = Max_Magnetic_Matrices;
    add(dep, 2);
    matrix_grid(Displacement_Grid, 4);

    Gui::Control irreps = Gui::Make_Control(Irrep_Count, Control_Kind::Spin, "Number of Irreducible Representations:", 1, 1);
    irreps.minimum = 0;
    irreps.maximum = Max_Irreducible_Representations;
    add(irreps, 3);
    add(Gui::Make_Control(Complex_Check, Control_Kind::Check, "Complex basis functions", 1, 2), 3);
    Gui::Control nbas = Gui::Make_Control(Basis_Count, Control_Kind::Spin, "Number of Atomic basis functions:", 2, 1);
    nbas.minimum = 0;
    nbas.maximum = 9;
    add(nbas, 3);
    Gui::Control basis = Gui::Make_Control(Basis_Grid, Control_Kind::Grid, "", 3, 1, 3);
    basis.columns = {Grid_Cell_Column("", Cell_Kind::Text), Grid_Cell_Column("Basis function", Cell_Kind::Text, {}, {}, 40)};
    add(basis, 3);
    Gui::Control types = Gui::Make_Control(Basis_Type_Grid, Control_Kind::Grid, "", 4, 1, 2);
    // The order of the two choices matters: the stored kind is the position minus one, so Real is
    // 0 and Imaginary is 1.
    types.columns = {Grid_Cell_Column("Basis function", Cell_Kind::Integer), Grid_Cell_Column("Ci type", Cell_Kind::Combo, {}, {"Real", "Imaginary"})};
    add(types, 3);

    add(Gui::Make_Control(1, Control_Kind::Push_Button, "OK", 5, 1));
    add(Gui::Make_Control(2, Control_Kind::Push_Button, "Cancel", 5, 2));
    add(Gui::Make_Control(Help_Button, Control_Kind::Push_Button, "Help", 5, 3));
    Gui::Register_Dialog(t);
}

// Time-reversal marks are shown and stored only for these kinds, and only when the phase also has
// Magnetic_Symmetry_Given equal to 1. The sign of the kind plays no part.
bool Magnetic_Kind(int kind) { return kind == 10 || kind == -10 || kind == 15 || kind == -15; }

// Mode 0, -1 or -2 of a list position 1 to 3.
int Mode_Of_Option(int option) { return option == 2 ? -1 : option == 3 ? -2 : 0; }

// The keyword of a stored line and the text after its first blank.
void Split_Line(const std::string& stored, std::string& keyword, std::string& text, std::size_t width) {
    const std::string line(LTMD_Text_Utilities::Trim_Left(stored));
    // A line such as "symm  x,y,z" gives the keyword "SYMM" and the text "x,y,z". Without a blank,
    // find returns npos, so the whole line becomes the keyword and the text stays empty.
    const std::size_t blank = line.find(' ');
    keyword = LTMD_Text_Utilities::Upper_Case_Copy(line.substr(0, blank));
    text = blank == std::string::npos ? std::string() : std::string(LTMD_Text_Utilities::Trim_Blanks(line.substr(blank + 1)));
    if (text.size() > width) text.resize(width);
}

// A phase value as six characters with one decimal ("(f6.1)"), or with six decimals where one
// would lose digits of the value (0.25 stays 0.25, not 0.2).
std::string Phase_Value_Text(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%6.1f", v);
    // The short text is read back and compared with the value. 0.5 survives as "   0.5", while
    // 0.125 comes back as 0.1 and is written again with six decimals. The tolerance lets a
    // single-precision 0.1, which is off by about 1.5e-9, keep the short form.
    if (std::fabs(std::atof(text) - v) > 1e-6) std::snprintf(text, sizeof text, "%12.6f", v);
    return text;
}

// Every text of a grid, to tell later whether the person changed one.
std::vector<std::string> Grid_Texts(int grid) {
    std::vector<std::string> texts;
    const int rows = Gui::Grid_Rows(Dialog, grid);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= 6; ++c) {
            const auto cell = Gui::Get_Cell_Text(Dialog, grid, r, c);
            // Six columns is the width of the operator grid. The narrower grids report a missing
            // cell after their last column, which ends the row early.
            if (cell.state == Gui::Field_State::Missing) break;
            texts.push_back(cell.value);
        }
    return texts;
}

// Holds the state of one opening of the dialog. The working values follow the controls while the
// person edits, whereas the phase record is written only from Store. Show mixes both: counts, mode
// and symbol come from here, the Laue class, centring code, time-reversal marks and lines from the
// record.
struct Symmetry_Dialog {
    explicit Symmetry_Dialog(Refinement_Job& edited) : job(edited) {}

    // A reference to the caller's job, not a copy, so the job must outlive the dialog and whatever
    // Store writes is seen by the caller at once.
    Refinement_Job& job;
    // Counted from 1, as in the caller; Ph subtracts one for the index. It must be set before any
    // method that uses Ph is called.
    int phase = 0;
    // Given by the caller rather than read from the phase, since the kind chosen in the calling
    // dialog may not be stored yet.
    int kind = 0;
    // Working values
    int mode = 0;
    std::string symbol;
    // magmat has two meanings. With mode 1 or -1 it is the number of magnetic matrices per
    // operator; with mode 2 or -2 and kind 1 or -1 its size is the number of irreducible
    // representations and a negative sign marks complex basis functions.
    int nsym = 0, magmat = 0, depmat = 0;
    std::string symbol_at_opening;
    // What OK compares with, so that an OK without edits keeps the store as it was read.
    int option_at_opening = 0;
    // Texts of the operator, magnetic, displacement and basis grids, in that order.
    // Remember_Opening and Unchanged_Since_Opening must go through the grids in the same sequence.
    std::array<std::vector<std::string>, 4> grids_at_opening;
    std::array<int, 6> counts_at_opening{};

    Phase_Record& Ph() { return job.Phase[std::size_t(phase - 1)]; }

    static void Enable(std::span<const int> controls, bool on) {
        for (int c : controls) Gui::Set_Enabled(Dialog, c, on);
    }

    static void Operator_Cell(int k, int& row, int& column) {
        // Maps operator k, counted from 1, to its row and the first of its three columns. Operator
        // 1 is at row 1, column 1; operator 2 at row 1, column 4; operator 5 at row 3, column 1.
        // Callers add 1 for the text and 2 for the time-reversal mark.
        row = (k + 1) / 2;
        column = k % 2 == 1 ? 1 : 4;
    }

    void Show_Operators_Page() {
        // Everything on the page is first disabled and emptied, because the page is rebuilt at
        // each change of mode and the branches below set only what applies to them.
        for (int c : {int(Centric_Check), int(Operator_Count), int(Inversion_Check)}) Gui::Set_Enabled(Dialog, c, false);
        Gui::Put_Check(Dialog, Centric_Check, false);
        Gui::Put_Check(Dialog, Inversion_Check, false);
        Gui::Set_Grid_Rows(Dialog, Operator_Grid, 0);
        Gui::Set_Enabled(Dialog, Operator_Grid, false);
        Gui::Set_Enabled(Dialog, Laue_List, false);
        const Phase_Record& ph = Ph();
        // In mode 0 the page displays what the symbol generates and takes nothing from the stored
        // lines. The other modes prepare an editable grid of the right size, whose texts
        // Fill_From_Store puts in later.
        if (mode == 0) {
            LTMD_Space_Group_Operations::Symmetry_Group_Type group{};
            LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, group);
            if (const int laue = LTMD_Space_Group_Operations::Laue_Class_Number(group.Laue_Class); laue > 0)
                Gui::Put_Option(Dialog, Laue_List, laue);
            Gui::Put_Check(Dialog, Centric_Check, group.Centric_Code == 2);
            Gui::Put_Integer(Dialog, Operator_Count, group.Multiplicity);
            // The list is bounded both by the group's operator number and by the texts available,
            // so the index into SYMOPSYMB stays in range. The count field above shows the
            // multiplicity instead, which need not equal the number of listed operators.
            const int n = std::min<int>(group.Num_Ops, int(group.SYMOPSYMB.size()));
            if (n > 0) {
                Gui::Set_Grid_Rows(Dialog, Operator_Grid, (n + 1) / 2);
                for (int k = 1; k <= n; ++k) {
                    int r, c;
                    Operator_Cell(k, r, c);
                    Gui::Put_Cell_Integer(Dialog, Operator_Grid, r, c, k);
                    Gui::Put_Cell_Text(Dialog, Operator_Grid, r, c + 1, group.SYMOPSYMB[std::size_t(k - 1)].substr(0, 50));
                }
                // Generated operators are not to be typed over, so the text and mark cells are
                // made read-only. The marks of a magnetic phase are opened again further down, so
                // this has to come first.
                for (int r = 1; r <= (n + 1) / 2; ++r)
                    for (int c : {2, 3, 5, 6}) Gui::Set_Cell_State(Dialog, Operator_Grid, r, c, Gui::Cell_State::Read_Only);
            }
        } else {
            for (int c : {int(Laue_List), int(Centric_Check), int(Operator_Count)}) Gui::Set_Enabled(Dialog, c, true);
            Gui::Put_Integer(Dialog, Operator_Count, nsym);
            if (nsym > 0) {
                Gui::Set_Enabled(Dialog, Operator_Grid, true);
                Gui::Set_Grid_Rows(Dialog, Operator_Grid, (nsym + 1) / 2);
            }
            Gui::Put_Check(Dialog, Centric_Check, ph.Cen == 2);
            if (ph.Laue >= 1 && ph.Laue <= 14) Gui::Put_Option(Dialog, Laue_List, ph.Laue);
        }
        if (Magnetic_Kind(kind) && ph.Magnetic_Symmetry_Given == 1) {
            Gui::Set_Enabled(Dialog, Inversion_Check, true);
            const int rows = Gui::Grid_Rows(Dialog, Operator_Grid);
            // The last row may have an unused right half: 3 operators need 2 rows, which offer 4
            // places. Taking the smaller of nsym and 2 * rows marks exactly the 3 operators and
            // also never reaches beyond the grid.
            const int n = std::min(nsym, 2 * rows);
            for (int i = 1; i <= n && i <= Max_Operators; ++i) {
                int r, c;
                Operator_Cell(i, r, c);
                Gui::Set_Cell_State(Dialog, Operator_Grid, r, c + 2, Gui::Cell_State::Editable);
                Gui::Put_Cell_Check(Dialog, Operator_Grid, r, c + 2, ph.Time_Reversal[std::size_t(i - 1)] == -1);
            }
            // The mark of the inversion lies directly after those of the operators. With 4
            // operators their marks are at indices 0 to 3 and that of the inversion at index 4.
            // Cen equal to 1 means there is no such mark to show.
            if (ph.Cen != 1 && nsym >= 0 && nsym <= Max_Operators)
                Gui::Put_Check(Dialog, Inversion_Check, ph.Time_Reversal[std::size_t(nsym)] == -1);
        } else {
            const int rows = Gui::Grid_Rows(Dialog, Operator_Grid);
            for (int r = 1; r <= rows; ++r)
                for (int c : {3, 6}) Gui::Set_Cell_State(Dialog, Operator_Grid, r, c, Gui::Cell_State::Read_Only);
        }
    }

    // Each operator has its own set of matrices, so 2 matrices for each of 4 operators need 8
    // rows. With a count of zero only the count field is enabled and the grid stays as Show left
    // it, empty and disabled.
    void Matrix_Grid(int count_control, int grid, int count) {
        Gui::Put_Integer(Dialog, count_control, count);
        Gui::Set_Enabled(Dialog, count_control, true);
        if (count > 0) {
            Gui::Set_Enabled(Dialog, grid, true);
            Gui::Set_Grid_Rows(Dialog, grid, count * nsym);
        }
    }

    void Show() {
        // Starting from all pages disabled means that each branch below has only to enable its own
        // controls, and nothing stays active from the mode shown before.
        Enable(Page_145, false);
        Enable(Page_149, false);
        Enable(Page_150, false);
        const int a = std::abs(mode);
        // The stored mode can be positive or negative; 1 and -1 both select the second item, 2 and
        // -2 the third.
        Gui::Put_Option(Dialog, Mode_List, a == 0 ? 1 : a == 1 ? 2 : 3);
        Gui::Set_Enabled(Dialog, Automatic_Button, a == 0);
        if (!LTMD_Text_Utilities::Trim_Right(symbol).empty()) Gui::Put_Text(Dialog, Symbol_Field, symbol);
        Show_Operators_Page();
        for (int g : {int(Magnetic_Grid), int(Displacement_Grid)}) Gui::Set_Grid_Rows(Dialog, g, 0);
        // Matrices apply to user-defined operators of any kind, and to the basis-function mode
        // unless the kind is 1 or -1, where magmat counts representations instead. Displacement
        // matrices are offered only for kinds 15 and -15.
        if (a == 1 || (a == 2 && kind != 1 && kind != -1)) {
            Matrix_Grid(Magnetic_Count, Magnetic_Grid, magmat);
            if (a == 1 && (kind == 15 || kind == -15)) Matrix_Grid(Displacement_Count, Displacement_Grid, depmat);
        }
        const Phase_Record& ph = Ph();
        Gui::Put_Integer(Dialog, Basis_Count, ph.N_Bas);
        Gui::Set_Grid_Rows(Dialog, Basis_Grid, 0);
        Gui::Set_Grid_Rows(Dialog, Basis_Type_Grid, 0);
        if (a == 2) {
            for (int c : {int(Irrep_Count), int(Complex_Check), int(Basis_Count)}) Gui::Set_Enabled(Dialog, c, true);
            // The clamp keeps a stored count that is negative or too large from indexing outside
            // Coefficient_Kind.
            const int nbas = std::clamp(ph.N_Bas, 0, Max_Basis_Functions);
            if (nbas > 0) {
                Gui::Set_Enabled(Dialog, Basis_Type_Grid, true);
                Gui::Set_Grid_Rows(Dialog, Basis_Type_Grid, nbas);
                for (int i = 1; i <= nbas; ++i) {
                    Gui::Put_Cell_Integer(Dialog, Basis_Type_Grid, i, 1, i);
                    Gui::Put_Cell_Option(Dialog, Basis_Type_Grid, i, 2, ph.Coefficient_Kind[std::size_t(i - 1)] + 1);
                }
            }
            if (kind == 1 || kind == -1) {
                Gui::Put_Integer(Dialog, Irrep_Count, std::abs(magmat));
                Gui::Put_Check(Dialog, Complex_Check, magmat < 0);
                Basis_Rows(std::abs(magmat));
            }
        }
        // The lines are filled in last because Fill_From_Store drops any line whose row does not
        // exist yet. All grids must have their final number of rows by now.
        if (a == 1 || a == 2) Fill_From_Store();
    }

    void Basis_Rows(int irreps) {
        // Each pair of operator and representation takes two rows, the real part on the odd row
        // and the imaginary part on the even one. With 4 operators and 2 representations that is
        // 16 rows. If either number is below 1 the grid is emptied and disabled.
        const bool on = irreps >= 1 && nsym >= 1;
        Gui::Set_Enabled(Dialog, Basis_Grid, on);
        Gui::Set_Grid_Rows(Dialog, Basis_Grid, on ? 2 * nsym * irreps : 0);
        for (int r = 1; on && r <= 2 * nsym * irreps; ++r) {
            Gui::Put_Cell_Text(Dialog, Basis_Grid, r, 1, r % 2 == 1 ? "Real" : "Imag");
            Gui::Set_Cell_State(Dialog, Basis_Grid, r, 1, Gui::Cell_State::Read_Only);
        }
    }

    void Fill_From_Store() {
        const Phase_Record& ph = Ph();
        // The stored count is limited by the constant and by the actual size of the container, so
        // a count that does not fit the lines cannot lead the loop past their end.
        const int lines = std::clamp(ph.N_Symmetry_Lines, 0, std::min<int>(Max_Symmetry_Lines, int(ph.Symmetry_Lines.size())));
        int op = 0, mag_row = 0, dep_row = 0, basr = 0, basi = 0;
        const int a = std::abs(mode);
        const std::size_t width = a == 1 ? 80 : 120;
        for (int i = 0; i < lines; ++i) {
            std::string keyword, text;
            Split_Line(ph.Symmetry_Lines[std::size_t(i)], keyword, text, width);
            if (keyword == "SYMM") {
                // Matrix lines carry no operator number of their own: they belong to the last SYMM
                // line before them, which is what op holds when they are reached.
                ++op;
                int r, c;
                Operator_Cell(op, r, c);
                if (r <= Gui::Grid_Rows(Dialog, Operator_Grid)) {
                    Gui::Put_Cell_Integer(Dialog, Operator_Grid, r, c, op);
                    Gui::Put_Cell_Text(Dialog, Operator_Grid, r, c + 1, text);
                }
            } else if (a == 1 && (keyword == "MSYM" || keyword == "DSYM")) {
                const int grid = keyword == "MSYM" ? Magnetic_Grid : Displacement_Grid;
                // The row counter advances for each line of the keyword, even one that finds no
                // row, so rows run on across operators: with 2 matrices per operator, the first
                // matrix of the third operator is at row 5.
                const int row = keyword == "MSYM" ? ++mag_row : ++dep_row;
                if (row > Gui::Grid_Rows(Dialog, grid)) continue;
                // The phase follows the last comma; the commas before it belong to the matrix.
                // "u,v,w,0.25" is split into "u,v,w" and 0.25. Without a comma the whole text is
                // the matrix and the phase is 0.
                const std::size_t comma = text.find_last_of(',');
                Gui::Put_Cell_Integer(Dialog, grid, row, 1, op);
                Gui::Put_Cell_Text(Dialog, grid, row, 2, comma == std::string::npos ? text : text.substr(0, comma));
                const double value = comma == std::string::npos ? 0.0 : std::atof(text.c_str() + comma + 1);
                Gui::Put_Cell_Real(Dialog, grid, row, 3, value);
            } else if (a == 2 && keyword == "BASR") {
                // The real and imaginary lines are counted separately, so the nth BASR goes to row
                // 2n - 1 and the nth BASI to row 2n. The third pair therefore fills rows 5 and 6.
                const int row = 2 * ++basr - 1;
                if (row <= Gui::Grid_Rows(Dialog, Basis_Grid)) Gui::Put_Cell_Text(Dialog, Basis_Grid, row, 2, text);
            } else if (a == 2 && keyword == "BASI") {
                const int row = 2 * ++basi;
                if (row <= Gui::Grid_Rows(Dialog, Basis_Grid)) Gui::Put_Cell_Text(Dialog, Basis_Grid, row, 2, text);
            }
        }
    }

    // Must run after Show, since it reads the controls and not the phase. Comparing what was
    // displayed with what is displayed at OK avoids taking a reformatted number or a shortened
    // text for an edit.
    void Remember_Opening() {
        option_at_opening = Gui::Get_Option(Dialog, Mode_List).value;
        int g = 0;
        for (int grid : {int(Operator_Grid), int(Magnetic_Grid), int(Displacement_Grid), int(Basis_Grid)})
            grids_at_opening[std::size_t(g++)] = Grid_Texts(grid);
        int i = 0;
        for (int c : {int(Operator_Count), int(Magnetic_Count), int(Displacement_Count), int(Irrep_Count), int(Laue_List),
                      int(Basis_Count)})
            counts_at_opening[std::size_t(i++)] = c == Laue_List ? Gui::Get_Option(Dialog, c).value
                                                                  : int(Gui::Get_Integer(Dialog, c).value);
        // Index 3 is the number of representations. Its sign records the complex check, so a count
        // of 2 with the box checked is remembered as -2.
        counts_at_opening[3] *= Gui::Get_Check(Dialog, Complex_Check).value ? -1 : 1;
    }

    // Values are compared by position, so the order of grids and counts and the sign rule for the
    // complex check must stay the same as in Remember_Opening. Trailing blanks in the symbol do
    // not count as a change.
    bool Unchanged_Since_Opening() {
        if (Gui::Get_Option(Dialog, Mode_List).value != option_at_opening) return false;
        int g = 0;
        for (int grid : {int(Operator_Grid), int(Magnetic_Grid), int(Displacement_Grid), int(Basis_Grid)})
            if (Grid_Texts(grid) != grids_at_opening[std::size_t(g++)]) return false;
        int i = 0;
        for (int c : {int(Operator_Count), int(Magnetic_Count), int(Displacement_Count), int(Irrep_Count), int(Laue_List),
                      int(Basis_Count)}) {
            int v = c == Laue_List ? Gui::Get_Option(Dialog, c).value : int(Gui::Get_Integer(Dialog, c).value);
            if (c == Irrep_Count && Gui::Get_Check(Dialog, Complex_Check).value) v = -v;
            if (v != counts_at_opening[std::size_t(i++)]) return false;
        }
        return LTMD_Text_Utilities::Trim_Right(Gui::Get_Text(Dialog, Symbol_Field).value) ==
               LTMD_Text_Utilities::Trim_Right(symbol_at_opening);
    }

    // A grid text that must not be empty; false after a failed or empty read.
    static bool Cell_Text(int grid, int row, int column, std::string& text) {
        const auto cell = Gui::Get_Cell_Text(Dialog, grid, row, column);
        text = std::string(LTMD_Text_Utilities::Trim_Blanks(cell.value));
        return cell.ok() && !text.empty();
    }

    static int Count_Of(int control) {
        const auto v = Gui::Get_Integer(Dialog, control);
        // An unreadable count gives 0 here. For enabled controls Read_Fields has already refused
        // such a value before it calls this, so a mistyped count is not stored as none.
        return v.ok() ? int(v.value) : 0;
    }

    // The lines of mode -1 or -2 (kinds 1 and -1); false when a cell cannot be read.
    bool Build_Lines(std::vector<std::string>& lines, int n, int mag, int dep, bool basis, bool complex) {
        // Writes each operator followed directly by its own matrices or functions. Two operators
        // with one magnetic and one displacement matrix give SYMM, MSYM, DSYM, SYMM, MSYM, DSYM.
        // Fill_From_Store assigns matrices to operators by this order alone.
        int mag_row = 0, dep_row = 0, bas_pair = 0;
        for (int i = 1; i <= n; ++i) {
            int r, c;
            Operator_Cell(i, r, c);
            std::string text;
            if (!Cell_Text(Operator_Grid, r, c + 1, text)) return false;
            lines.push_back("SYMM " + text);
            if (basis) {
                for (int k = 0; k < mag; ++k) {
                    // The pair number runs on across operators: with 2 representations, the first
                    // function of the second operator is pair 3, in rows 5 and 6. It advances for
                    // real functions too, whose imaginary rows are simply passed over.
                    ++bas_pair;
                    if (!Cell_Text(Basis_Grid, 2 * bas_pair - 1, 2, text)) return false;
                    lines.push_back("BASR " + text);
                    if (complex) {
                        if (!Cell_Text(Basis_Grid, 2 * bas_pair, 2, text)) return false;
                        lines.push_back("BASI " + text);
                    }
                }
                continue;
            }
            // Both matrix grids go through the same steps. The row counters are passed by pointer
            // because they must continue from one operator to the next instead of starting again
            // at 1.
            for (auto [grid, count, row, key] : {std::tuple{int(Magnetic_Grid), mag, &mag_row, "MSYM "},
                                                 std::tuple{int(Displacement_Grid), dep, &dep_row, "DSYM "}}) {
                for (int k = 0; k < count; ++k) {
                    ++*row;
                    if (!Cell_Text(grid, *row, 2, text)) return false;
                    const auto value = Single_Precision(Gui::Get_Cell_Real(Dialog, grid, *row, 3));
                    if (!value.ok()) return false;
                    // The phase is appended after a comma, which makes it the part behind the last
                    // comma that Fill_From_Store separates again.
                    lines.push_back(key + text + "," + Phase_Value_Text(value.value));
                }
            }
        }
        return true;
    }

    // OK: 1 stored, 0 refused with the dialog left open and the phase, and the reflection
    // lists of its patterns, as they were.
    int Store() {
        // The reflection-list settings lie in the pattern blocks and not in the phase record
        // handed to Store_All_Or_Nothing. Read_Fields may set them to zero before it meets a bad
        // field, so they are saved here and put back after a refusal.
        std::array<int, Editor_Max_Patterns> lists{};
        for (int q = 1; q <= Editor_Max_Patterns; ++q)
            lists[std::size_t(q - 1)] = job.Per_Pattern_Block[std::size_t(q - 1)].Phase[std::size_t(phase - 1)].Irf;
        const int stored = Store_All_Or_Nothing([&] { return Read_Fields(); }, Ph());
        if (!stored)
            for (int q = 1; q <= Editor_Max_Patterns; ++q)
                job.Per_Pattern_Block[std::size_t(q - 1)].Phase[std::size_t(phase - 1)].Irf = lists[std::size_t(q - 1)];
        return stored;
    }

    int Read_Fields() {
        Phase_Record& ph = Ph();
        const std::string typed(LTMD_Text_Utilities::Trim_Right(Gui::Get_Text(Dialog, Symbol_Field).value.substr(0, 20)));
        const bool keep_all = Unchanged_Since_Opening();
        // a. The symbol; a new one drops the reflection lists of a profile-matching phase.
        ph.Space_Group_Symbol = typed;
        // The comparison ignores case, so retyping the same symbol in other letters keeps the
        // reflection lists. A real change clears the setting in all pattern slots, not only those
        // of one pattern.
        if (LTMD_Text_Utilities::Upper_Case_Copy(typed) != LTMD_Text_Utilities::Upper_Case_Copy(symbol_at_opening) &&
            std::abs(kind) == 2)
            for (int q = 1; q <= Editor_Max_Patterns; ++q) job.Per_Pattern_Block[std::size_t(q - 1)].Phase[std::size_t(phase - 1)].Irf = 0;
        if (keep_all) {
            // Nothing but what the dialog shows as it was read: the counts, the mode (1 and 2
            // are shown as -1 and -2) and the stored lines stay as read.
            Store_Time_Reversal();
            return 1;
        }
        // A count typed outside its range (or not a number) is refused, not taken as 0.
        for (int c : {int(Operator_Count), int(Magnetic_Count), int(Displacement_Count), int(Irrep_Count), int(Basis_Count)}) {
            // A disabled count belongs to a page the current mode does not use, so its content
            // must not block OK.
            if (!Gui::Is_Enabled(Dialog, c)) continue;
            if (const auto v = Gui::Get_Integer(Dialog, c); !v.ok()) {
                Editor_Error("A number of operators, matrices or functions is out of its range");
                return 0;
            }
        }
        // b.
        const int new_mode = Mode_Of_Option(Gui::Get_Option(Dialog, Mode_List).value);
        const int a = std::abs(new_mode);
        const int laue = Gui::Get_Option(Dialog, Laue_List).value;
        // The check box is stored as 2 when set and 1 when not, matching the test for 2 in
        // Show_Operators_Page.
        const int cen = 1 + (Gui::Get_Check(Dialog, Centric_Check).value ? 1 : 0);
        const int n = std::clamp(Count_Of(Operator_Count), 0, Max_Operator_Count);
        std::vector<std::string> lines;
        // Stays false in the basis-function mode for kinds other than 1 and -1. The counts are
        // then stored but the phase's existing lines are kept, because this dialog does not
        // compose lines for that case.
        bool build = false;
        int mag = 0, dep = 0;
        bool complex = false;
        if (a == 1) {
            mag = std::clamp(Count_Of(Magnetic_Count), 0, Max_Magnetic_Matrices);
            if (kind == 15 || kind == -15) dep = std::clamp(Count_Of(Displacement_Count), 0, Max_Magnetic_Matrices);
            build = true;
            if (!Build_Lines(lines, n, mag, dep, false, false)) return Undefined();
        } else if (a == 2) {
            mag = std::clamp(Count_Of(Irrep_Count), 0, Max_Irreducible_Representations);
            complex = Gui::Get_Check(Dialog, Complex_Check).value;
            if (kind == 1 || kind == -1) {
                build = true;
                if (!Build_Lines(lines, n, mag, 0, true, complex)) return Undefined();
            }
        }
        if (build && int(lines.size()) > Max_Symmetry_Lines) lines.resize(std::size_t(Max_Symmetry_Lines));
        // Types of the basis functions (mode -2 only: otherwise the page is not in use).
        std::vector<int> types;
        const int nbas = std::clamp(Count_Of(Basis_Count), 0, Max_Basis_Functions);
        if (new_mode == -2) {
            for (int i = 1; i <= nbas; ++i) {
                const auto t = Gui::Get_Cell_Option(Dialog, Basis_Type_Grid, i, 2);
                if (!t.ok()) return Undefined();
                // Turns the list position back into the stored kind, the reverse of the + 1 in
                // Show.
                types.push_back(t.value - 1);
            }
        }
        // All reads that can refuse the dialog are done before this point, so the mode, counts and
        // lines are written together. The counts are set to zero first so that mode 0 keeps none
        // from an earlier user-defined state.
        ph.Isy = new_mode;
        ph.Nsym = 0;
        ph.MagMat = 0;
        ph.DepMat = 0;
        if (a == 1 || a == 2) {
            // Without a valid choice in the list the phase keeps the Laue class it had.
            if (laue >= 1 && laue <= 14) ph.Laue = laue;
            ph.Cen = cen;
            ph.Nsym = n;
            // Complex basis functions are marked by the sign: 3 representations are stored as -3
            // when the box is checked, and Show takes the number and the check apart again.
            ph.MagMat = a == 1 ? mag : (complex ? -mag : mag);
            ph.DepMat = dep;
            if (build) {
                ph.Symmetry_Lines.Clear();
                for (std::size_t i = 0; i < lines.size(); ++i) ph.Symmetry_Lines[i] = lines[i];
                ph.N_Symmetry_Lines = int(lines.size());
            }
            if (new_mode == -2) {
                ph.N_Bas = nbas;
                for (int i = 0; i < nbas; ++i) ph.Coefficient_Kind[std::size_t(i)] = types[std::size_t(i)];
            }
        } else {
            LTMD_Space_Group_Operations::Symmetry_Group_Type group{};
            // For generated operators the number and the centring code come from the symbol stored
            // at the start of this method, not from the controls. The stored symmetry lines are
            // not touched in this mode.
            LTMD_Space_Group_Operations::Set_SpaceGroup(ph.Space_Group_Symbol, group);
            ph.Nsym = group.Num_Ops;
            ph.Cen = group.Centric_Code;
        }
        // Has to follow the assignment of Nsym and Cen, since both decide how many marks are
        // stored and where the mark of the inversion goes.
        Store_Time_Reversal();
        return 1;
    }

    static int Undefined() {
        Editor_Info("Symmetry Operators undefined");
        return 0;
    }

    void Store_Time_Reversal() {
        Phase_Record& ph = Ph();
        // For a phase without given magnetic symmetry the marks already stored are left as they
        // are, not reset to 1.
        if (!Magnetic_Kind(kind) || ph.Magnetic_Symmetry_Given != 1) return;
        const int n = std::clamp(ph.Nsym, 0, Max_Operators);
        const int rows = Gui::Grid_Rows(Dialog, Operator_Grid);
        for (int i = 1; i <= n && (i + 1) / 2 <= rows; ++i) {
            int r, c;
            Operator_Cell(i, r, c);
            ph.Time_Reversal[std::size_t(i - 1)] = Gui::Get_Cell_Check(Dialog, Operator_Grid, r, c + 2).value ? -1 : 1;
        }
        // The inversion takes the place after the last operator: index 4 when there are 4
        // operators. Show_Operators_Page reads it from the same place.
        if (ph.Cen != 1) ph.Time_Reversal[std::size_t(n)] = Gui::Get_Check(Dialog, Inversion_Check).value ? -1 : 1;
    }

    // Updates only the working copies, so Show can present another symbol or mode while the phase
    // record still holds the old one. The symbol is cut to 20 characters, as Read_Fields does when
    // it stores it.
    void Take_Symbol_And_Mode() {
        symbol = std::string(LTMD_Text_Utilities::Trim_Right(Gui::Get_Text(Dialog, Symbol_Field).value.substr(0, 20)));
        mode = Mode_Of_Option(Gui::Get_Option(Dialog, Mode_List).value);
    }

    // Returns 0 to keep the dialog open, 1 after a successful OK and 2 for Cancel. Messages of
    // other dialogs are ignored.
    int Handle(const Gui::Message& m) {
        if (m.dialog != Dialog) return 0;
        if (m.kind == Gui::Message_Kind::Button) {
            if (m.value == 1) return Store();
            if (m.value == 2) return 2;
            if (m.value == Automatic_Button) {
                Take_Symbol_And_Mode();
                Show();
                // Show enables this button in mode 0, so it is disabled afterwards: the operators
                // now match the symbol, and generating them again would change nothing. Editing
                // the symbol to differ from the one at opening enables it again.
                Gui::Set_Enabled(Dialog, Automatic_Button, false);
            }
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Field_Changed) return 0;
        switch (m.value) {
            case Mode_List:
                Take_Symbol_And_Mode();
                Show();
                Gui::Set_Enabled(Dialog, Automatic_Button, mode == 0);
                break;
            case Symbol_Field: {
                const std::string typed(LTMD_Text_Utilities::Trim_Right(Gui::Get_Text(Dialog, Symbol_Field).value));
                if (LTMD_Text_Utilities::Upper_Case_Copy(typed) != LTMD_Text_Utilities::Upper_Case_Copy(symbol_at_opening))
                    Gui::Set_Enabled(Dialog, Automatic_Button, true);
                break;
            }
            case Operator_Count: {
                const int count = Count_Of(Operator_Count);
                // An odd count needs one more half-used row: 3 operators take 2 rows. nsym has to
                // follow the typed count because the matrix and basis grids take their size from
                // it.
                Gui::Set_Enabled(Dialog, Operator_Grid, count >= 1);
                if (count >= 1) Gui::Set_Grid_Rows(Dialog, Operator_Grid, (count + 1) / 2);
                nsym = count;
                break;
            }
            case Magnetic_Count:
            case Displacement_Count: {
                const int count = Count_Of(m.value);
                const int grid = m.value == Magnetic_Count ? Magnetic_Grid : Displacement_Grid;
                Gui::Set_Enabled(Dialog, grid, count >= 1);
                // The size is the count times the current number of operators, as in Matrix_Grid,
                // so 3 matrices with 4 operators give 12 rows.
                if (count >= 1) Gui::Set_Grid_Rows(Dialog, grid, count * nsym);
                (m.value == Magnetic_Count ? magmat : depmat) = count;
                break;
            }
            case Basis_Count: {
                const int count = Count_Of(Basis_Count);
                Gui::Set_Enabled(Dialog, Basis_Type_Grid, count >= 1);
                if (count >= 1) Gui::Set_Grid_Rows(Dialog, Basis_Type_Grid, count);
                for (int i = 1; i <= count; ++i) Gui::Put_Cell_Integer(Dialog, Basis_Type_Grid, i, 1, i);
                break;
            }
            case Irrep_Count: Basis_Rows(Count_Of(Irrep_Count)); break;
            case Complex_Check: {
                Gui::Set_Enabled(Dialog, Basis_Grid, true);
                const int count = Count_Of(Irrep_Count);
                if (Gui::Get_Check(Dialog, Complex_Check).value) magmat = -count;
                break;
            }
            default: break;
        }
        return 0;
    }
};

}  // namespace

void Edit_Phase_Symmetry(Refinement_Job& job, int phase, int kind) {
    // A phase number outside the range returns before anything is loaded, which protects the index
    // computed from it below.
    if (phase < 1 || phase > Editor_Max_Phases) return;
    Register();
    Gui::Load_Dialog(Dialog);
    Symmetry_Dialog d(job);
    d.phase = phase;
    d.kind = kind;
    const Phase_Record& ph = job.Phase[std::size_t(phase - 1)];
    d.mode = ph.Isy;
    d.symbol = ph.Space_Group_Symbol;
    // The mode is copied as stored and may be 1 or 2, but the number of operators is clamped,
    // since rows and grid sizes are computed from it.
    d.nsym = std::clamp(ph.Nsym, 0, Max_Operator_Count);
    d.magmat = ph.MagMat;
    d.depmat = ph.DepMat;
    d.symbol_at_opening = ph.Space_Group_Symbol;
    d.Show();
    // The snapshot has to be taken between Show and the message loop: earlier the controls are not
    // filled, later the person may have changed them.
    d.Remember_Opening();
    Run_Section_Dialog(Dialog, "dialog_phasymmetry.htm", [&](const Gui::Message& m) { return d.Handle(m); });
}

}  // namespace Editor
