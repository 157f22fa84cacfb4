// The Output Information dialog: how the control file is updated, the global listings, and
// per pattern and per phase the output files of the refinement.
//
// Each page fills its grids from the model ("F"), stores them back ("S") and reacts to its
// grids' changes ("M"). What a page shows is kept as it was filled; a field whose controls
// the user left as they were shown keeps the model's value, so that values the dialog cannot
// show (Ppl 1, Hkl -2, Prf -3, Mat 5, a title that holds "COMM" elsewhere) survive an OK.
#include "editor/output_options.hpp"
#include "editor/model/editor_job.hpp"

#include "editor/editor_program.hpp"
#include "editor/editor_record.hpp"
#include "editor/refinement/small_parameter_cells.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>

namespace Editor {

using namespace Refinement_Model;

namespace {

constexpr int D = Output_Dialog;
// Equals Editor_Max_Patterns in editor_limits.hpp but is written out separately, so both have to
// change together. It sets the column count of the pattern grids and the upper limit that Npatt
// applies.
constexpr int Patterns_Shown = 7;
constexpr int Phases_Shown = 16;

// The inner pages as tabs of the one dialog, with the outer page each belongs to.
struct Page_Tab {
    int page;
    int outer;  // 108 general, 327 patterns, 328 phases
    const char* caption;
};
constexpr Page_Tab Tabs[] = {
    {332, 108, "Output Information File (OUT)"}, {340, 108, "Simulated Diffraction File (SIM)"},
    {335, 108, "Summary Parameters File (SUM)"}, {156, 327, "Background File (BAC)"},
    {288, 327, "Structure Factors File (FOU)"},  {157, 327, "Reflections File (HKL)"},
    {141, 327, "Refinement Profile File (PRF)"}, {155, 327, "Calculated Profile File (SUB)"},
    {315, 327, "List Reflections File (SAV)"},   {352, 327, "Refinement Plot on Screen"},
    {350, 328, "Graphical Format (SCH)"},        {250, 328, "Overlapped peaks List (INT)"},
    {318, 328, "Geometric Calculations (DIS)"},  {317, 328, "Atoms Information File (ATM)"},
};
constexpr int Tab_Count = static_cast<int>(std::size(Tabs));

// Returns the entry's position in Tabs plus one, so Tab_Of(332) is 1 and Tab_Of(315), the ninth
// entry, is 9. Moving an entry therefore moves its tab. An unknown page gives 0.
int Tab_Of(int page) {
    for (int i = 0; i < Tab_Count; ++i)
        if (Tabs[i].page == page) return i + 1;
    return 0;
}

// One-choice grids of the pattern page: grid, field, the row captions.
struct Choice_Grid {
    int grid;
    int page;
    std::vector<std::string> rows;
};
// The row order is part of the data. Pattern_Output_Page stores the ticked row number itself in
// Fou, Hkl and Prf, and the row number plus one in Ppl and Ipr, so inserting or swapping captions
// changes what is stored. The list is built on the first call and then shared.
const std::vector<Choice_Grid>& Pattern_Choice_Grids() {
    static const std::vector<Choice_Grid> grids = {
        {1517, 156, {"Background File", "Difference pattern File"}},
        {1518, 288, {"CAMBRIDGE", "SHELX (hkl, ins)", "MAPSYNTH (fou, inp)", "DENSMAP (fou,inp)"}},
        {1519, 157,
         {"Code, h,k,l,mult,d,2TH,FWHM, I_o, I_c, (I_o - I_c)", "h,k,l,mult,sin_TH/Lambda,2TH, FWHM,F**2,Sigm(F**2)",
          "h,k,l,mult,F_real,F_imag,2Theta,Intensity", "h,k,l,F**2,Sigma(F**2)", "h,k,l,mult,F_calc,T_hkl,d_hkl,Q_hkl"}},
        {1520, 141, {"CURVELLO", "CURVELLO+IGOR", "CURVELLO+KALEINDAGRAPH", "PICSURE, XVGR", "XGRACE"}},
        {1521, 155, {"Calculate Profile for each Phase", "Calculate Profile + Backgrounf for each Phase"}},
    };
    return grids;
}
// General_Output_Page addresses these rows by number: 1 to 3 are Ls1, Ls2 and Ls3, 4 is Ipr, and 5
// and 6 together are Ioc. A new caption must not shift them.
const std::vector<std::string> Out_Rows = {
    "Reflection list is written before starting cycle", "Corrected profile intensities are written",
    "Merged reflections list is written",               "Cal. and Obs. profile intensities are written",
    "Cal. and Obs. integrated intensities are written", "List reflec. from second wavelength is written"};
// Rows 1, 2 and 3 stand for Jdi 1, -1 and 2. Phase_Output_Page spells this mapping out both when
// it fills and when it stores, so the places must agree.
const std::vector<std::string> Atm_Rows = {"Atoms within a primitive cell for magnetic phase",
                                           "Magnetic phase information for DIPOLAN program",
                                           "Atoms inside a conventional cell"};

int Npatt(const Refinement_Job& job) { return std::clamp(job.Job.NPATT, 0, Patterns_Shown); }
int Nph(const Refinement_Job& job) { return std::clamp(job.Job.Nph, 0, Phases_Shown); }
// Turns the one-based pattern number into a zero-based index without a range check: 0 would wrap
// to a huge std::size_t. Callers stay within 1 to Npatt here, and within 1 to Nph for Ph.
Pattern_Record& Pat(Refinement_Job& job, int p) { return job.Per_Pattern_Block[static_cast<std::size_t>(p - 1)]; }
Phase_Record& Ph(Refinement_Job& job, int n) { return job.Phase[static_cast<std::size_t>(n - 1)]; }

// The cell as it reads now: a check box as "1" or "0", other cells by their text.
std::string Cell_Now(int grid, int row, int column) {
    // The check state is asked for first and the text only when that read fails. One string form
    // lets a single map hold check, number and text cells and compare them alike.
    const Gui::Field_Read<bool> check = Gui::Get_Cell_Check(D, grid, row, column);
    if (check.ok()) return check.value ? "1" : "0";
    const Gui::Field_Read<std::string> text = Gui::Get_Cell_Text(D, grid, row, column);
    return text.ok() ? text.value : std::string();
}
bool Tick(int grid, int row, int column) {
    const Gui::Field_Read<bool> check = Gui::Get_Cell_Check(D, grid, row, column);
    return check.ok() && check.value;
}
void Put_Tick(int grid, int row, int column, bool on) { Gui::Put_Cell_Check(D, grid, row, column, on); }
void Cell_Enabled(int grid, int row, int column, bool on) {
    Gui::Set_Cell_State(D, grid, row, column, on ? Gui::Cell_State::Editable : Gui::Cell_State::Disabled);
}
bool Cell_Available(int grid, int row, int column) {
    const auto state = Gui::Get_Cell_State(D, grid, row, column);
    return state && *state == Gui::Cell_State::Editable;
}

// What the dialog showed after its fill and the columns of its distance grid (editor_record.hpp).
Output_Options_State& Shown() { return Output_Options_Part(); }

std::string Control_Now(int control) {
    const Gui::Field_Read<bool> check = Gui::Get_Check(D, control);
    if (check.ok()) return check.value ? "1" : "0";
    const Gui::Field_Read<int> option = Gui::Get_Option(D, control);
    return option.ok() ? std::to_string(option.value) : std::string();
}

// Walks the columns until Grid_Column_Title reports none. Closed columns are titled "-" and not
// left without a title, so they are remembered as well.
void Remember_Grid(int grid) {
    const int rows = Gui::Grid_Rows(D, grid);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; Gui::Grid_Column_Title(D, grid, c); ++c) Shown().Shown_Cells[{grid, r, c}] = Cell_Now(grid, r, c);
}
// A cell missing from the snapshot counts as changed. The snapshot must therefore exist before an
// OK is handled; without it the store would overwrite values that the dialog cannot show.
bool Cell_Changed(int grid, int row, int column) {
    const auto it = Shown().Shown_Cells.find({grid, row, column});
    return it == Shown().Shown_Cells.end() || it->second != Cell_Now(grid, row, column);
}
bool Column_Changed(int grid, int column, int rows) {
    for (int r = 1; r <= rows; ++r)
        if (Cell_Changed(grid, r, column)) return true;
    return false;
}
bool Row_Changed(int grid, int row, int first, int last) {
    for (int c = first; c <= last; ++c)
        if (Cell_Changed(grid, row, c)) return true;
    return false;
}
bool Control_Changed(int control) {
    const auto it = Shown().Shown_Controls.find(control);
    return it == Shown().Shown_Controls.end() || it->second != Control_Now(control);
}

// The single ticked row of a column, 0 when none or several are.
int Only_Ticked_Row(int grid, int column, int rows) {
    // Several ticks give 0 just as an empty column does, since neither names one choice. With rows
    // 2 and 4 ticked, the loop notes 2, meets 4 and returns 0.
    int found = 0;
    for (int r = 1; r <= rows; ++r)
        if (Tick(grid, r, column)) {
            if (found) return 0;
            found = r;
        }
    return found;
}

// Columns beyond the patterns (or phases) in use read "-" and take nothing.
void Close_Unused_Columns(int grid, int used, int columns, int rows) {
    // With 2 of 7 columns in use the titles become 1, 2 and then "-" five times. Titles of used
    // columns are written again too, so a special title set earlier is lost.
    for (int c = 1; c <= columns; ++c) {
        Gui::Set_Grid_Column_Title(D, grid, c, c <= used ? std::to_string(c) : "-");
        if (c > used)
            for (int r = 1; r <= rows; ++r) Cell_Enabled(grid, r, c, false);
    }
}

void Label_Rows(int grid, const std::vector<std::string>& rows) {
    Gui::Set_Grid_Rows(D, grid, static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) Gui::Set_Grid_Row_Label(D, grid, static_cast<int>(r) + 1, rows[r]);
}

// A cell that does not read as a single-precision number (junk, or 1e39) keeps the model's value.
double Cell_Real_Or(int grid, int row, int column, double fallback) {
    // The value is narrowed to float, the precision of the fields it goes into, but returned as
    // double so that callers can pass it to std::max together with 0.0.
    const Gui::Field_Read<double> v = Single_Precision(Gui::Get_Cell_Real(D, grid, row, column));
    return v.ok() ? static_cast<float>(v.value) : fallback;
}

// ---- the table ----------------------------------------------------------------------------

Gui::Grid_Column Check_Column(const std::string& title) {
    Gui::Grid_Column c;
    c.title = title;
    c.kind = Gui::Cell_Kind::Check;
    return c;
}
Gui::Grid_Column Real_Column(const std::string& title, const std::string& format = {}) {
    Gui::Grid_Column c;
    c.title = title;
    c.kind = Gui::Cell_Kind::Real;
    c.format = format;
    return c;
}
Gui::Control Grid(int number, int tab, std::vector<Gui::Grid_Column> columns, int rows, int row = 2) {
    Gui::Control g = Gui::Make_Control(number, Gui::Control_Kind::Grid, "", row, 1, 4);
    g.tab = tab;
    g.columns = std::move(columns);
    g.rows = rows;
    return g;
}
std::vector<Gui::Grid_Column> Numbered_Checks(int n) {
    std::vector<Gui::Grid_Column> columns;
    for (int i = 1; i <= n; ++i) columns.push_back(Check_Column(std::to_string(i)));
    return columns;
}

// Describes the dialog to the toolkit once; a later opening finds it registered and returns at
// once. Row captions, closed columns and values are not part of the table but come from each
// page's fill.
void Register_Table() {
    if (Gui::Dialog_Registered(D)) return;
    Gui::Dialog_Table t;
    t.number = D;
    t.title = "Output Information";
    for (const Page_Tab& p : Tabs) t.tabs.push_back(p.caption);
    auto add = [&](Gui::Control c, int tab = 0) {
        c.tab = tab;
        t.controls.push_back(std::move(c));
    };
    Gui::Control rcf = Gui::Make_Control(1016, Gui::Control_Kind::Combo, "RCF Update:", 1);
    rcf.items = {"Overwrite RCF File", "Create CODFIL.NEW"};
    add(rcf);
    add(Gui::Make_Control(1079, Gui::Control_Kind::Label, "RCF Input File", 2));
    add(Gui::Make_Control(1299, Gui::Control_Kind::Check, "Classical Output Format for a Single Pattern in RCF File", 3, 1, 3));
    add(Gui::Make_Control(1087, Gui::Control_Kind::Label, "Output Files", 4));
    add(Gui::Make_Control(1019, Gui::Control_Kind::Check, "Summary of refined parameters (RPA)", 5, 1));
    add(Gui::Make_Control(1020, Gui::Control_Kind::Check, "Crystallographic Information File (CIF)", 5, 2));
    add(Gui::Make_Control(1018, Gui::Control_Kind::Check, "List of Symmetry operators on file (SYM)", 5, 3));
    add(Gui::Make_Control(1, Gui::Control_Kind::Push_Button, "OK", 6, 1));
    add(Gui::Make_Control(2, Gui::Control_Kind::Push_Button, "Cancel", 6, 2));
    add(Gui::Make_Control(Help_Button, Gui::Control_Kind::Push_Button, "Help", 6, 3));

    Gui::Control mat = Gui::Make_Control(1032, Gui::Control_Kind::Combo, "Correlation Matrix Ouput:", 1, 1);
    mat.items = {"None", "Correlation Matrix", "Diagonal L.S. Matrix (every cycle)"};
    add(mat, Tab_Of(332));
    add(Gui::Make_Control(1031, Gui::Control_Kind::Check, "Only Information from the last cycle is printed", 1, 2), Tab_Of(332));
    add(Grid(1514, Tab_Of(332), Numbered_Checks(Patterns_Shown), 6));
    add(Grid(1515, Tab_Of(340), Numbered_Checks(Patterns_Shown), 1, 1));
    add(Grid(1516, Tab_Of(335), Numbered_Checks(Patterns_Shown), 1, 1));
    for (const Choice_Grid& g : Pattern_Choice_Grids())
        add(Grid(g.grid, Tab_Of(g.page), Numbered_Checks(Patterns_Shown), static_cast<int>(g.rows.size()), 1));
    for (int grid : {1525, 1526})
        add(Grid(grid, Tab_Of(grid == 1525 ? 315 : 352), {Check_Column(""), Real_Column("TH_min"), Real_Column("TH_max")},
                 Patterns_Shown, 1));
    add(Grid(1523, Tab_Of(350), Numbered_Checks(Phases_Shown), 2, 1));
    add(Grid(1513, Tab_Of(250), Numbered_Checks(Phases_Shown), 1, 1));
    // The columns ahead of the ion names are addressed by number elsewhere: 1 is GC, 2 and 3 the
    // distances, 4 BVS, 5 and 6 the ion counts, 7 the tolerance. Adding one among them shifts the
    // names, and First_Cation_Column, set to 8 by hand, has to follow.
    std::vector<Gui::Grid_Column> dis = {Check_Column("GC"), Real_Column("Max. Distance", "(F8.4)"),
                                         Real_Column("Max. Distance (Angle)", "(F8.4)"), Check_Column("BVS")};
    Gui::Grid_Column count;
    count.kind = Gui::Cell_Kind::Integer;
    count.title = "N. Cations";
    dis.push_back(count);
    count.title = "N. Anions";
    dis.push_back(count);
    dis.push_back(Real_Column("(%) Tolerance", "(F8.3)"));
    Gui::Grid_Column name;
    name.kind = Gui::Cell_Kind::Text;
    name.width = 6;
    // All cation columns come first, then all anion columns, both at their largest number. A
    // changed ion count then needs only new titles and cell states, and the column numbers stay
    // fixed.
    for (int i = 0; i < 2 * Max_Bond_Valence_Ions; ++i) {
        name.title = i < Max_Bond_Valence_Ions ? "Cation" : "Anion";
        dis.push_back(name);
    }
    add(Grid(1524, Tab_Of(318), dis, Phases_Shown, 1));
    add(Gui::Make_Control(1600, Gui::Control_Kind::Label, "GC= Active the Geometric Calculations", 2), Tab_Of(318));
    add(Gui::Make_Control(1601, Gui::Control_Kind::Label, "BVS= Active the Bond Valence Sum calculations", 3), Tab_Of(318));
    add(Grid(1522, Tab_Of(317), Numbered_Checks(Phases_Shown), 3, 1));
    Gui::Register_Dialog(t);
}

constexpr int First_Cation_Column = 8;
constexpr int First_Anion_Column = First_Cation_Column + Max_Bond_Valence_Ions;

bool Some_Phase_Has_Atoms(Refinement_Job& job) {
    for (int n = 1; n <= Nph(job); ++n)
        if (Ph(job, n).Nat > 0) return true;
    return false;
}

// The name cells of one phase row as its counts allow; everything from column 5 on closed
// when its "BVS" is not ticked.
void Open_Bvs_Cells(int row) {
    // The tick and the counts are read from the grid, not from the model, so they must be put
    // there first. A name cell opens only within both limits: with 3 cation columns in use and a
    // count of 2, names 1 and 2 open and the third stays closed. A count that does not read as a
    // number opens no names.
    const bool bvs = Tick(1524, row, 4);
    const Gui::Field_Read<long long> nc = Gui::Get_Cell_Integer(D, 1524, row, 5);
    const Gui::Field_Read<long long> na = Gui::Get_Cell_Integer(D, 1524, row, 6);
    for (int c = 5; c <= 7; ++c) Cell_Enabled(1524, row, c, bvs);
    for (int i = 1; i <= Max_Bond_Valence_Ions; ++i) {
        Cell_Enabled(1524, row, First_Cation_Column + i - 1, bvs && i <= Shown().Cation_Columns && nc.ok() && i <= nc.value);
        Cell_Enabled(1524, row, First_Anion_Column + i - 1, bvs && i <= Shown().Anion_Columns && na.ok() && i <= na.value);
    }
}

}  // namespace

// ---- the distance grid --------------------------------------------------------------------

// The grid's columns are laid out once for the most ions a phase may have; the cation and
// anion columns in use are titled and the others read "-" and take nothing.
void Rebuild_Distance_Grid(int phases, int cations, int anions, const std::string& mode) {
    // The clamped counts are kept in the shared state because Open_Bvs_Cells, called in the row
    // loop below, reads them, and because a later change of one count has to pass the other on
    // unchanged.
    Shown().Cation_Columns = std::clamp(cations, 0, Max_Bond_Valence_Ions);
    Shown().Anion_Columns = std::clamp(anions, 0, Max_Bond_Valence_Ions);
    const int rows = std::max(phases, 3);
    if (mode.empty() || mode == "ini") Gui::Set_Grid_Rows(D, 1524, rows);
    for (int i = 1; i <= Max_Bond_Valence_Ions; ++i) {
        Gui::Set_Grid_Column_Title(D, 1524, First_Cation_Column + i - 1, i <= Shown().Cation_Columns ? "Cation" : "-");
        Gui::Set_Grid_Column_Title(D, 1524, First_Anion_Column + i - 1, i <= Shown().Anion_Columns ? "Anion" : "-");
    }
    Gui::Set_Grid_Column_Title(D, 1524, 7, Shown().Cation_Columns + Shown().Anion_Columns > 0 ? "(%) Tolerance" : "-");
    for (int r = 1; r <= rows; ++r) {
        if (r > phases) {
            Gui::Set_Grid_Row_Label(D, 1524, r, " ");
            for (int c = 1; c < First_Anion_Column + Max_Bond_Valence_Ions; ++c) Cell_Enabled(1524, r, c, false);
            continue;
        }
        Gui::Set_Grid_Row_Label(D, 1524, r, "Phase " + std::to_string(r));
        // Under "ini" the ticks and counts are not in the grid yet, so there is nothing to decide
        // from. Fill_Distance_Grid opens the cells itself after filling each row.
        if (mode != "ini" && !mode.empty()) Open_Bvs_Cells(r);
    }
}

void Fill_Distance_Grid(Refinement_Job& job) {
    // The phase with the most ions decides how many columns are titled: phases with 2 and 5
    // cations give 5 cation columns, and Open_Bvs_Cells closes the last three for the first phase.
    int nc = 0, na = 0;
    for (int n = 1; n <= Nph(job); ++n) {
        nc = std::max(nc, Ph(job, n).N_cations);
        na = std::max(na, Ph(job, n).N_anions);
    }
    Rebuild_Distance_Grid(Nph(job), nc, na, "ini");
    for (int n = 1; n <= Nph(job); ++n) {
        const Phase_Record& ph = Ph(job, n);
        // Jdi holds a single number, so 3 (GC) leaves no room for 4 (BVS). When both are wanted
        // BVS_Word carries the second, and the block further down ticks column 4 from it even
        // where Jdi is 3.
        Put_Tick(1524, n, 1, ph.Jdi == 3);
        Put_Tick(1524, n, 4, ph.Jdi == 4);
        if (ph.Jdi == 3 || ph.Jdi == 4) {
            Gui::Put_Cell_Real(D, 1524, n, 2, ph.Max_dst, "(F8.4)");
            Gui::Put_Cell_Real(D, 1524, n, 3, ph.Max_dst_angles, "(F8.4)");
        } else {
            Cell_Enabled(1524, n, 2, false);
            Cell_Enabled(1524, n, 3, false);
        }
        if (ph.BVS_Word == "BVS") {
            Put_Tick(1524, n, 4, true);
            Gui::Put_Cell_Integer(D, 1524, n, 5, ph.N_cations);
            Gui::Put_Cell_Integer(D, 1524, n, 6, ph.N_anions);
            Gui::Put_Cell_Real(D, 1524, n, 7, ph.Tolerance, "(F8.3)");
            for (int i = 1; i <= std::clamp(ph.N_cations, 0, Max_Bond_Valence_Ions); ++i)
                Gui::Put_Cell_Text(D, 1524, n, First_Cation_Column + i - 1, ph.Cation_Names[static_cast<std::size_t>(i - 1)]);
            for (int i = 1; i <= std::clamp(ph.N_anions, 0, Max_Bond_Valence_Ions); ++i)
                Gui::Put_Cell_Text(D, 1524, n, First_Anion_Column + i - 1, ph.Anion_Names[static_cast<std::size_t>(i - 1)]);
        }
        Open_Bvs_Cells(n);
    }
}

// The bond-valence names are read back from the control file as words: a name with a blank
// inside, or an empty one before others, would give the later ions the wrong names (empty
// names at the end are read back empty). The first
// phase whose names cannot be written, 0 when all can.
int Phase_With_Unwritable_Ion_Names(const Refinement_Job& job) {
    for (int n = 1; n <= Nph(job); ++n) {
        if (!Row_Changed(1524, n, 1, First_Anion_Column + Max_Bond_Valence_Ions - 1) || !Tick(1524, n, 4)) continue;
        for (const auto& [count_column, first] : {std::pair{5, First_Cation_Column}, std::pair{6, First_Anion_Column}}) {
            const Gui::Field_Read<long long> count = Gui::Get_Cell_Integer(D, 1524, n, count_column);
            // The clamp is done in long long before the narrowing, so an entry beyond the range of
            // int becomes the largest allowed count and does not wrap.
            const int names = count.ok() ? static_cast<int>(std::clamp<long long>(count.value, 0, Max_Bond_Valence_Ions)) : 0;
            bool gap = false;
            for (int i = 1; i <= names; ++i) {
                const auto t = Gui::Get_Cell_Text(D, 1524, n, first + i - 1);
                const std::string name(LTMD_Text_Utilities::Trim_Blanks(
                    t.ok() && Cell_Available(1524, n, first + i - 1) ? t.value.substr(0, 4) : std::string()));
                // With the names Fe, empty, O the second sets gap and the third makes the phase
                // fail. Fe, O, empty passes, because no name follows the gap. A blank inside, as
                // in "Fe 3", fails at once.
                if (name.empty()) {
                    gap = true;
                } else if (gap || name.find_first_of(" \t") != std::string::npos) {
                    return n;
                }
            }
        }
    }
    return 0;
}

void Store_Distance_Grid(Refinement_Job& job) {
    for (int n = 1; n <= Nph(job); ++n) {
        // A row left as it was shown keeps every datum of the phase.
        if (!Row_Changed(1524, n, 1, First_Anion_Column + Max_Bond_Valence_Ions - 1)) continue;
        Phase_Record& ph = Ph(job, n);
        const bool gc = Tick(1524, n, 1);
        const bool bvs = Tick(1524, n, 4);
        ph.BVS_Word = bvs ? "BVS" : "   ";
        // GC wins when both boxes are ticked: Jdi becomes 3 and BVS_Word alone still asks for bond
        // valences. With neither ticked Jdi drops to 0 even if it held an atoms-file value such as
        // 2; Phase_Output_Page puts that back afterwards from grid 1522.
        ph.Jdi = gc ? 3 : (bvs ? 4 : 0);
        if (ph.Jdi == 3 || ph.Jdi == 4) {
            ph.Max_dst = static_cast<float>(std::max(0.0, Cell_Real_Or(1524, n, 2, ph.Max_dst)));
            ph.Max_dst_angles = static_cast<float>(std::max(0.0, Cell_Real_Or(1524, n, 3, ph.Max_dst_angles)));
        }
        if (bvs) {
            const Gui::Field_Read<long long> nc = Gui::Get_Cell_Integer(D, 1524, n, 5);
            const Gui::Field_Read<long long> na = Gui::Get_Cell_Integer(D, 1524, n, 6);
            if (nc.ok()) ph.N_cations = static_cast<int>(std::clamp<long long>(nc.value, 0, Max_Bond_Valence_Ions));
            if (na.ok()) ph.N_anions = static_cast<int>(std::clamp<long long>(na.value, 0, Max_Bond_Valence_Ions));
            ph.Tolerance = static_cast<float>(std::max(0.0, Cell_Real_Or(1524, n, 7, ph.Tolerance)));
            for (int i = 1; i <= ph.N_cations; ++i) {
                std::string& s = ph.Cation_Names[static_cast<std::size_t>(i - 1)];
                // Blanked first, so that a closed cell leaves four blanks and not the name of an
                // ion that was there before.
                s = "    ";
                const auto t = Gui::Get_Cell_Text(D, 1524, n, First_Cation_Column + i - 1);
                if (t.ok() && Cell_Available(1524, n, First_Cation_Column + i - 1)) s = t.value.substr(0, 4);
            }
            for (int i = 1; i <= ph.N_anions; ++i) {
                std::string& s = ph.Anion_Names[static_cast<std::size_t>(i - 1)];
                s = "    ";
                const auto t = Gui::Get_Cell_Text(D, 1524, n, First_Anion_Column + i - 1);
                if (t.ok() && Cell_Available(1524, n, First_Anion_Column + i - 1)) s = t.value.substr(0, 4);
            }
        }
    }
}

// ---- the pages ----------------------------------------------------------------------------

void General_Output_Page(Refinement_Job& job, const std::string& mode, const Gui::Message* message) {
    // Only the first letter of the mode counts, in either case. The cast to unsigned char is
    // needed because std::toupper is undefined for negative char values. An empty mode becomes a
    // blank, which matches no branch.
    const char m = mode.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(mode[0])));
    const int np = Npatt(job);
    if (m == 'F') {
        Gui::Put_Check(D, 1031, job.Job.Sho > 0);
        // Combo items count from 1 and Mat from 0. A Mat outside 0 to 2 has no item and is put as
        // 0; the store leaves it alone as long as the combo still reads as it was shown.
        Gui::Put_Option(D, 1032, job.Job.Mat >= 0 && job.Job.Mat <= 2 ? job.Job.Mat + 1 : 0);
        Label_Rows(1514, Out_Rows);
        Label_Rows(1515, {"Simulation diffraction pattern File"});
        Label_Rows(1516, {"Analysis of the goodness of the refinement"});
        for (int p = 1; p <= np; ++p) {
            const Pattern_Record& pat = Pat(job, p);
            Put_Tick(1514, 1, p, pat.Ls1 == 1);
            Put_Tick(1514, 2, p, pat.Ls2 == 1);
            Put_Tick(1514, 3, p, pat.Ls3 == 1);
            Put_Tick(1514, 4, p, pat.Ipr == 1);
            Put_Tick(1514, 5, p, pat.Ioc == 1 || pat.Ioc == 2);
            Put_Tick(1514, 6, p, pat.Ioc == 2);
            if (std::abs(pat.Job) < 2) {
                Put_Tick(1515, 1, p, false);
                Cell_Enabled(1515, 1, p, false);
            } else {
                Put_Tick(1515, 1, p, job.Job.Dum == 1);
            }
            Put_Tick(1516, 1, p, pat.Ana != 0);
        }
        Close_Unused_Columns(1514, np, Patterns_Shown, 6);
        Close_Unused_Columns(1515, np, Patterns_Shown, 1);
        Close_Unused_Columns(1516, np, Patterns_Shown, 1);
    } else if (m == 'S') {
        if (Control_Changed(1031)) job.Job.Sho = Gui::Get_Check(D, 1031).value ? 1 : 0;
        if (Control_Changed(1032)) {
            const Gui::Field_Read<int> item = Gui::Get_Option(D, 1032);
            job.Job.Mat = std::max(item.ok() ? item.value - 1 : 0, 0);
        }
        // Dum belongs to the whole job while the grid has a cell for each pattern, so the cells
        // are gathered in the loop and decided once after it. If two patterns were shown ticked,
        // unticking one keeps Dum at 1.
        bool sim_changed = false, sim_ticked = false;
        for (int p = 1; p <= np; ++p) {
            Pattern_Record& pat = Pat(job, p);
            if (Cell_Changed(1514, 1, p)) pat.Ls1 = Tick(1514, 1, p) ? 1 : 0;
            if (Cell_Changed(1514, 2, p)) pat.Ls2 = Tick(1514, 2, p) ? 1 : 0;
            if (Cell_Changed(1514, 3, p)) pat.Ls3 = Tick(1514, 3, p) ? 1 : 0;
            if (Cell_Changed(1514, 4, p)) pat.Ipr = Tick(1514, 4, p) ? 1 : 0;
            // Rows 5 and 6 form one value: a tick in row 6 gives 2, row 5 alone gives 1 and
            // neither gives 0.
            if (Cell_Changed(1514, 5, p) || Cell_Changed(1514, 6, p))
                pat.Ioc = Tick(1514, 6, p) ? 2 : (Tick(1514, 5, p) ? 1 : 0);
            sim_changed = sim_changed || Cell_Changed(1515, 1, p);
            sim_ticked = sim_ticked || Tick(1515, 1, p);
            if (Cell_Changed(1516, 1, p)) pat.Ana = Tick(1516, 1, p) ? 1 : 0;
        }
        // Unticking every simulation cell switches the file off.
        if (sim_ticked) job.Job.Dum = 1;
        else if (sim_changed) job.Job.Dum = 0;
    } else if (m == 'M' && message && message->value == 1514) {
        // In a grid message x is the column, here the pattern, and y is the row. The two tests
        // below keep row 6 from being ticked without row 5, because Ioc 2 is shown as both ticks.
        const int p = static_cast<int>(message->x), row = static_cast<int>(message->y);
        if (row == 5 && !Tick(1514, 5, p)) Put_Tick(1514, 6, p, false);
        if (row == 6 && Tick(1514, 6, p)) Put_Tick(1514, 5, p, true);
    }
}

void Pattern_Output_Page(Refinement_Job& job, const std::string& mode, const Gui::Message* message) {
    const char m = mode.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(mode[0])));
    const int np = Npatt(job);
    // Translates a field into the row to tick, 0 for none. Detail is lost on the way: Hkl -2 and 2
    // both give row 2, and Prf -3 and 1 both give row 1. The store must therefore write a field
    // only when its column has changed.
    auto field_row = [](int grid, const Pattern_Record& pat) {
        switch (grid) {
        case 1517: return pat.Ppl == 2 ? 1 : (pat.Ppl == 3 ? 2 : 0);
        case 1518: return pat.Fou >= 1 && pat.Fou <= 4 ? pat.Fou : 0;
        case 1519: return std::abs(pat.Hkl) >= 1 && std::abs(pat.Hkl) <= 5 ? std::abs(pat.Hkl) : 0;
        case 1520: return pat.Prf == -3 ? 1 : (pat.Prf >= 1 && pat.Prf <= 5 ? pat.Prf : 0);
        default: return pat.Ipr == 2 ? 1 : (pat.Ipr == 3 ? 2 : 0);
        }
    };
    if (m == 'F') {
        for (const Choice_Grid& g : Pattern_Choice_Grids()) {
            Label_Rows(g.grid, g.rows);
            const int rows = static_cast<int>(g.rows.size());
            for (int p = 1; p <= np; ++p) {
                const int tick = field_row(g.grid, Pat(job, p));
                for (int r = 1; r <= rows; ++r) Put_Tick(g.grid, r, p, r == tick);
                if (g.grid == 1519 && std::abs(Pat(job, p).Hkl) == 1 && std::abs(Pat(job, p).Job) > 1)
                    Gui::Set_Grid_Row_Label(D, 1519, 1, "h,k,l,mult,I_calc,2TH,d_hkl");
            }
            Close_Unused_Columns(g.grid, np, Patterns_Shown, rows);
        }
        for (int grid : {1525, 1526}) {
            const int rows = std::max(np, 4);
            Gui::Set_Grid_Rows(D, grid, rows);
            for (int r = 1; r <= rows; ++r) {
                if (r > np) {
                    Gui::Set_Grid_Row_Label(D, grid, r, " ");
                    for (int c = 1; c <= 3; ++c) Cell_Enabled(grid, r, c, false);
                    continue;
                }
                Gui::Set_Grid_Row_Label(D, grid, r, "Pattern " + std::to_string(r));
                // Grid 1525 shows one setting of the whole job, so its ticks agree for all
                // patterns, while grid 1526 shows each pattern's own Ls2. Both grids share the
                // same two limits of the pattern.
                const bool on = grid == 1525 ? job.Job.Rpa == 2 : Pat(job, r).Ls2 == 4;
                Put_Tick(grid, r, 1, on);
                if (on) {
                    Gui::Put_Cell_Real(D, grid, r, 2, Pat(job, r).Plot_Range_Low);
                    Gui::Put_Cell_Real(D, grid, r, 3, Pat(job, r).Plot_Range_High);
                }
                Cell_Enabled(grid, r, 2, on);
                Cell_Enabled(grid, r, 3, on);
            }
        }
    } else if (m == 'S') {
        for (int p = 1; p <= np; ++p) {
            Pattern_Record& pat = Pat(job, p);
            for (const Choice_Grid& g : Pattern_Choice_Grids()) {
                const int rows = static_cast<int>(g.rows.size());
                // Grid 1521 shares Ipr with row 4 of grid 1514, which General_Output_Page has
                // already stored. A single ticked row here wins, so row 2 makes Ipr 3. If the
                // column was cleared instead, Ipr goes back to what row 4 says, 1 or 0.
                if (g.grid == 1521) {
                    if (!Column_Changed(1521, p, rows) && !Cell_Changed(1514, 4, p)) continue;
                    const int r = Only_Ticked_Row(1521, p, rows);
                    if (r) pat.Ipr = r + 1;
                    else if (Column_Changed(1521, p, rows)) pat.Ipr = Tick(1514, 4, p) ? 1 : 0;
                    continue;
                }
                if (!Column_Changed(g.grid, p, rows)) continue;
                const int r = Only_Ticked_Row(g.grid, p, rows);
                switch (g.grid) {
                case 1517: pat.Ppl = r == 1 ? 2 : (r == 2 ? 3 : 0); break;
                case 1518: pat.Fou = r; break;
                case 1519: pat.Hkl = r; break;
                default: pat.Prf = r; break;
                }
            }
        }
        // The ticks of grid 1525 move together, so one ticked row stands for the whole job and
        // sets Rpa to 2. With none ticked Rpa is left alone here; Output_Options_Dialog has
        // already set it to 0 if the ticks changed.
        bool any_sav = false;
        for (int p = 1; p <= np; ++p) any_sav = any_sav || Tick(1525, p, 1);
        if (any_sav) {
            job.Job.Rpa = 2;
            for (int p = 1; p <= np; ++p)
                if (Row_Changed(1525, p, 1, 3)) {
                    Pat(job, p).Plot_Range_Low = static_cast<float>(Cell_Real_Or(1525, p, 2, Pat(job, p).Plot_Range_Low));
                    Pat(job, p).Plot_Range_High = static_cast<float>(Cell_Real_Or(1525, p, 3, Pat(job, p).Plot_Range_High));
                }
        }
        // Runs after grid 1525 and after General_Output_Page. For a row changed here the limits
        // replace those just taken from 1525, and Ls2 becomes 4 whatever row 2 of grid 1514 gave.
        // Unticking the row falls back on that row 2 tick, for 1 or 0.
        for (int p = 1; p <= np; ++p) {
            if (!Row_Changed(1526, p, 1, 3)) continue;
            if (Tick(1526, p, 1)) {
                Pat(job, p).Ls2 = 4;
                Pat(job, p).Plot_Range_Low = static_cast<float>(Cell_Real_Or(1526, p, 2, Pat(job, p).Plot_Range_Low));
                Pat(job, p).Plot_Range_High = static_cast<float>(Cell_Real_Or(1526, p, 3, Pat(job, p).Plot_Range_High));
            } else {
                Pat(job, p).Ls2 = Tick(1514, 2, p) ? 1 : 0;
            }
        }
    } else if (m == 'M' && message) {
        const int grid = message->value;
        const int column = static_cast<int>(message->x), row = static_cast<int>(message->y);
        // Makes the rows of a column exclusive: ticking row 3 clears the others. Otherwise
        // Only_Ticked_Row would find two ticks and report no choice. Unticking touches no other
        // row, so a column may be left empty.
        if (grid >= 1517 && grid <= 1521 && Tick(grid, row, column)) {
            for (int r = 1; r <= Gui::Grid_Rows(D, grid); ++r)
                if (r != row) Put_Tick(grid, r, column, false);
        } else if (grid == 1525 && column == 1) {
            const bool on = Tick(1525, row, 1);
            for (int p = 1; p <= np; ++p) {
                Put_Tick(1525, p, 1, on);
                Cell_Enabled(1525, p, 2, on);
                Cell_Enabled(1525, p, 3, on);
            }
        } else if (grid == 1526 && column == 1) {
            const bool on = Tick(1526, row, 1);
            Cell_Enabled(1526, row, 2, on);
            Cell_Enabled(1526, row, 3, on);
        }
    }
}

void Phase_Output_Page(Refinement_Job& job, const std::string& mode, const Gui::Message* message) {
    const char m = mode.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(mode[0])));
    const int nph = Nph(job);
    const bool atoms = Some_Phase_Has_Atoms(job);
    if (m == 'F') {
        Label_Rows(1523, {"SCHAKAL Format", "STRUPLO Format"});
        Label_Rows(1513, {"Overlapped peaks"});
        Label_Rows(1522, Atm_Rows);
        for (int n = 1; n <= nph; ++n) {
            // Jvi is one number spread over two grids: 1 and 2 are the rows of grid 1523, and 11
            // is the single row of grid 1513.
            Put_Tick(1523, 1, n, Ph(job, n).Jvi == 1);
            Put_Tick(1523, 2, n, Ph(job, n).Jvi == 2);
            Put_Tick(1513, 1, n, Ph(job, n).Jvi == 11);
        }
        Close_Unused_Columns(1523, nph, Phases_Shown, 2);
        Close_Unused_Columns(1513, nph, Phases_Shown, 1);
        if (atoms) {
            Fill_Distance_Grid(job);
            for (int n = 1; n <= nph; ++n) {
                const int jdi = Ph(job, n).Jdi;
                Put_Tick(1522, 1, n, jdi == 1);
                Put_Tick(1522, 2, n, jdi == -1);
                Put_Tick(1522, 3, n, jdi == 2);
                // Jdi 3 and 4 are set from the distance grid, so the phase's column is closed
                // here; ticks in both grids would compete for the same field.
                if (jdi == 3 || jdi == 4) {
                    Gui::Set_Grid_Column_Title(D, 1522, n, "-");
                    for (int r = 1; r <= 3; ++r) Cell_Enabled(1522, r, n, false);
                }
            }
            // Close_Unused_Columns would not do here: it would write the phase number back over
            // the "-" that the loop above gave to columns with Jdi 3 or 4.
            for (int n = nph + 1; n <= Phases_Shown; ++n) {
                Gui::Set_Grid_Column_Title(D, 1522, n, "-");
                for (int r = 1; r <= 3; ++r) Cell_Enabled(1522, r, n, false);
            }
        }
    } else if (m == 'S') {
        std::vector<bool> changed(static_cast<std::size_t>(nph) + 1, false);
        for (int n = 1; n <= nph; ++n) {
            Phase_Record& ph = Ph(job, n);
            if (!Column_Changed(1523, n, 2) && !Cell_Changed(1513, 1, n)) continue;
            const int r = Only_Ticked_Row(1523, n, 2);
            int jvi = r;
            // Grid 1513 counts only for a phase with Jbt 2, and there it wins over grid 1523. For
            // another phase the second test keeps an existing 11 when its cell was left alone and
            // 1523 has no single tick; without it, ticking and unticking differently could turn 11
            // into 0.
            if (ph.Jbt == 2 && Tick(1513, 1, n)) jvi = 11;
            else if (!Cell_Changed(1513, 1, n) && ph.Jvi == 11 && r == 0) jvi = 11;
            changed[static_cast<std::size_t>(n)] = jvi != ph.Jvi;
            ph.Jvi = jvi;
        }
        if (atoms) {
            std::vector<int> jdi_before(static_cast<std::size_t>(nph) + 1);
            for (int n = 1; n <= nph; ++n) jdi_before[static_cast<std::size_t>(n)] = Ph(job, n).Jdi;
            Store_Distance_Grid(job);
            for (int n = 1; n <= nph; ++n) {
                Phase_Record& ph = Ph(job, n);
                const bool dis_changed = Row_Changed(1524, n, 1, First_Anion_Column + Max_Bond_Valence_Ions - 1);
                // A ticked row decides Jdi even though the distance grid has just been stored.
                // With no row ticked only 1, -1 and 2 are cleared, the values this grid can show,
                // so a 3 or 4 survives.
                if (Column_Changed(1522, n, 3)) {
                    const int r = Only_Ticked_Row(1522, n, 3);
                    if (r) ph.Jdi = r == 1 ? 1 : (r == 2 ? -1 : 2);
                    else if (!dis_changed && (ph.Jdi == 1 || ph.Jdi == -1 || ph.Jdi == 2)) ph.Jdi = 0;
                } else if (dis_changed && Only_Ticked_Row(1522, n, 3)) {
                    // Store_Distance_Grid has just set Jdi to 0, 3 or 4 for this phase. The atoms
                    // tick is still there, so its value is put back: a phase with row 3 ticked
                    // returns to 2.
                    const int r = Only_Ticked_Row(1522, n, 3);
                    ph.Jdi = r == 1 ? 1 : (r == 2 ? -1 : 2);
                }
                if (ph.Jdi != jdi_before[static_cast<std::size_t>(n)]) changed[static_cast<std::size_t>(n)] = true;
            }
        }
        // More is raised for a phase whose Jvi or Jdi changed, provided one of the two is now
        // nonzero. Jvi going from 0 to 2 sets it. Going from 2 to 0 with Jdi at 0 leaves More as
        // it was; it is not lowered here.
        for (int n = 1; n <= nph; ++n)
            if (changed[static_cast<std::size_t>(n)] && (Ph(job, n).Jvi != 0 || Ph(job, n).Jdi != 0)) Ph(job, n).More = 1;
    } else if (m == 'M' && message) {
        const int grid = message->value;
        const int column = static_cast<int>(message->x), row = static_cast<int>(message->y);
        if (grid == 1523 && Tick(1523, row, column)) {
            Put_Tick(1523, row == 1 ? 2 : 1, column, false);
        } else if (grid == 1522 && Tick(1522, row, column)) {
            for (int r = 1; r <= 3; ++r)
                if (r != row) Put_Tick(1522, r, column, false);
        } else if (grid == 1524) {
            const bool gc = Tick(1524, row, 1), bvs = Tick(1524, row, 4);
            if (column == 1 || column == 4) {
                // Both GC and BVS use the two distances, so these cells close only when neither
                // box is ticked. The ion cells follow BVS alone through Open_Bvs_Cells.
                Cell_Enabled(1524, row, 2, gc || bvs);
                Cell_Enabled(1524, row, 3, gc || bvs);
                Open_Bvs_Cells(row);
            } else if (column == 5 || column == 6) {
                // A count may shrink as well as grow, so the largest is taken afresh over all
                // phases. With cation counts of 2 and 5, lowering the 5 to 3 leaves three cation
                // columns titled. The number of anion columns is passed on as it stands.
                int largest = 0;
                for (int n = 1; n <= nph; ++n) {
                    const auto v = Gui::Get_Cell_Integer(D, 1524, n, column);
                    if (v.ok()) largest = std::max<int>(largest, static_cast<int>(std::min<long long>(v.value, Max_Bond_Valence_Ions)));
                }
                Rebuild_Distance_Grid(nph, column == 5 ? largest : Shown().Cation_Columns, column == 6 ? largest : Shown().Anion_Columns,
                                      "modify");
            }
        }
    }
}

// ---- the dialog ---------------------------------------------------------------------------

namespace {

// Has to run after the pages are filled and before the user can change them. A control or grid
// that is stored on change but missing from these lists would always count as changed.
void Remember_Shown() {
    Shown().Shown_Cells.clear();
    Shown().Shown_Controls.clear();
    for (int c : {1016, 1299, 1019, 1020, 1018, 1031, 1032}) Shown().Shown_Controls[c] = Control_Now(c);
    for (int g : {1513, 1514, 1515, 1516, 1517, 1518, 1519, 1520, 1521, 1522, 1523, 1524, 1525, 1526}) Remember_Grid(g);
}

// Ticked, a title without the leading "COMM " gets it; unticked, only that leading "COMM " goes:
// a "COMM" inside the title ("NaCl, COMMercial powder") is the user's text.
void Store_Classic_Format(Refinement_Job& job, bool ticked) {
    std::string& title = job.Job.Title;
    if (ticked) {
        job.Job.Single_Pattern_Layout = true;
        // The cut can drop only trailing blanks, because the OK branch has refused a title whose
        // text does not fit. A text of 140 characters followed by 20 blanks grows to 165 and is
        // cut to 150.
        if (!Title_Has_Comm_Prefix(title)) title = ("COMM " + title).substr(0, 150);
    } else {
        job.Job.Single_Pattern_Layout = false;
        title = Title_Without_Comm(title);
    }
}

}  // namespace

void Output_Options_Dialog() {
    auto& job = Editor_Job();
    Register_Table();
    if (!Gui::Load_Dialog(D)) return;
    Gui::Put_Option(D, 1016, job.Job.Rcf == 1 ? 1 : 2);
    // With several patterns the box is disabled and not filled. The OK branch tests Is_Enabled
    // first, so the layout flag and the title are then left alone.
    if (job.Job.NPATT > 1) Gui::Set_Enabled(D, 1299, false);
    else Gui::Put_Check(D, 1299, job.Job.Single_Pattern_Layout);
    // One number carries three outputs that exclude each other: negative Rpa is the CIF box, 1 the
    // RPA box and 2 the list of grid 1525. That is why the two boxes clear each other and lock the
    // tab of page 315.
    Gui::Put_Check(D, 1020, job.Job.Rpa < 0);
    Gui::Put_Check(D, 1019, job.Job.Rpa == 1);
    Gui::Put_Check(D, 1018, job.Job.Sym > 0);
    General_Output_Page(job, "F");
    if (std::abs(job.Job.Rpa) == 1) Gui::Set_Tab_Enabled(D, Tab_Of(315), false);
    Pattern_Output_Page(job, "F");
    bool atoms = Some_Phase_Has_Atoms(job), integrated = false;
    for (int n = 1; n <= Nph(job); ++n) integrated = integrated || Ph(job, n).Jbt == 2;
    if (!atoms) {
        Gui::Set_Tab_Enabled(D, Tab_Of(318), false);
        Gui::Set_Tab_Enabled(D, Tab_Of(317), false);
    }
    if (!integrated) Gui::Set_Tab_Enabled(D, Tab_Of(250), false);
    Phase_Output_Page(job, "F");
    Remember_Shown();

    // The handler returns 0 while the dialog is to stay open, 2 for Cancel and 1 after a stored
    // OK. The job is written only on the way to that 1, so Cancel has nothing to undo.
    Run_Section_Dialog(D, "dialog_output.htm", [&](const Gui::Message& msg) -> int {
        if (msg.dialog != D) return 0;
        if (msg.kind == Gui::Message_Kind::Tab_Changed) {
            if (Gui::Is_Tab_Enabled(D, msg.value)) Gui::Set_Current_Tab(D, msg.value);
            return 0;
        }
        if (msg.kind == Gui::Message_Kind::Field_Changed) {
            const int c = msg.value;
            if (c == 1019 || c == 1020) {
                if (Gui::Get_Check(D, c).value) Gui::Put_Check(D, c == 1019 ? 1020 : 1019, false);
                const bool either = Gui::Get_Check(D, 1019).value || Gui::Get_Check(D, 1020).value;
                Gui::Set_Tab_Enabled(D, Tab_Of(315), !either);
            } else if (c == 1514 || c == 1515) {
                General_Output_Page(job, "M", &msg);
            } else if ((c >= 1517 && c <= 1521) || c == 1525 || c == 1526) {
                Pattern_Output_Page(job, "M", &msg);
            } else if (c == 1513 || c == 1522 || c == 1523 || c == 1524) {
                Phase_Output_Page(job, "M", &msg);
            }
            return 0;
        }
        if (msg.kind != Gui::Message_Kind::Button) return 0;
        if (msg.value == 2) return 2;
        if (msg.value != 1) return 0;
        // Ticking the single-pattern layout puts "COMM " before the title: a title that would
        // then pass the line the refinement reads is refused, not cut.
        if (Gui::Is_Enabled(D, 1299) && Control_Changed(1299) && Gui::Get_Check(D, 1299).value &&
            !Title_Has_Comm_Prefix(job.Job.Title) &&
            LTMD_Text_Utilities::Trim_Right(job.Job.Title).size() > Comm_Title_Text_Length) {
            Editor_Error(Comm_Title_Too_Long_Message());
            return 0;
        }
        // This check and the title check come before the first write to the job, so a refused OK
        // changes nothing and the entry can be corrected.
        if (const int n = Phase_With_Unwritable_Ion_Names(job)) {
            Editor_Error("The cation and anion names of phase " + std::to_string(n) +
                         " must be single words of at most 4 characters");
            return 0;
        }
        const bool rpa_changed = Control_Changed(1019) || Control_Changed(1020);
        int sav_changed = 0;
        for (int p = 1; p <= Npatt(job); ++p) sav_changed += Cell_Changed(1525, p, 1) ? 1 : 0;
        const int rpa_before = job.Job.Rpa;
        // Rpa is cleared first, Pattern_Output_Page may then set it to 2, and the RPA and CIF
        // boxes come last with 1 or -1, so a ticked box wins over the list. If list and boxes are
        // all off, the 0 stays.
        if (rpa_changed || sav_changed) job.Job.Rpa = 0;
        // The order matters: this page stores Ipr and Ls2 from grid 1514, and Pattern_Output_Page
        // then replaces them where grids 1521 and 1526 ask for more. Swapped, a changed tick in
        // 1514 would overwrite those values.
        General_Output_Page(job, "S");
        Pattern_Output_Page(job, "S");
        Phase_Output_Page(job, "S");
        if (Control_Changed(1016)) job.Job.Rcf = Gui::Get_Option(D, 1016).value == 2 ? 2 : 1;
        if (Gui::Is_Enabled(D, 1299) && Control_Changed(1299)) Store_Classic_Format(job, Gui::Get_Check(D, 1299).value);
        if (rpa_changed || sav_changed) {
            if (Gui::Get_Check(D, 1019).value) job.Job.Rpa = 1;
            if (Gui::Get_Check(D, 1020).value) job.Job.Rpa = -1;
        } else {
            // Neither the boxes nor the list ticks were touched, so the earlier value returns,
            // even one that the boxes show only roughly, such as -2.
            job.Job.Rpa = rpa_before;
        }
        if (Control_Changed(1018)) job.Job.Sym = Gui::Get_Check(D, 1018).value ? 1 : 0;
        return 1;
    });
    Shown().Shown_Cells.clear();
    Shown().Shown_Controls.clear();
}

}  // namespace Editor
