// The background dialogs of a pattern: points interpolated linearly or by cubic splines
// (dialog 127, with the import of a .bgr file) and the coefficients of a function background
// (dialog 128). Heights and coefficients are pattern places 13 + j with their codes.
#include "editor/refinement/refinement_dialogs.hpp"
#include "editor/model/editor_job.hpp"
#include "editor/refinement/refinement_codes.hpp"
#include "editor/refinement/small_parameter_cells.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "editor/shell/editor_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/model_records.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace Editor {

namespace {

using namespace Refinement_Model;
using Gui::Control_Kind;
using Gui::Make_Control;

constexpr int Points_Dialog = 127, Coefficients_Dialog = 128;
constexpr int Method = 1198, Count_Spin = 1200, Points_Grid = 1201, Refine_All = Refine_All_Button, Fix_All = Fix_All_Button, Import = 1506;
constexpr const char* Help_Page = "dialog_refpatbackground.htm";
constexpr const char* Undefined = "Some fields are undefined";
constexpr const char* Point_Format = "(f12.3)";
constexpr const char* Coefficient_Format = "(g12.5)";

// Patterns count from 1. The index is not tested here: the entry points of this file check p
// against Max_Patterns before they come to it.
Pattern_Record& Pattern_Of(Refinement_Job& job, int p) { return job.Per_Pattern_Block[static_cast<std::size_t>(p - 1)]; }
// j counts from 1 and the array from 0, so place 13 + j is index 12 + j and the first height is at
// index 13. The result is a reference into the job: assigning to it changes the model at once.
float& Height(Refinement_Job& job, int p, int j) { return Pattern_Of(job, p).Pattern_Value[static_cast<std::size_t>(12 + j)]; }
float& Height_Code(Refinement_Job& job, int p, int j) { return Pattern_Of(job, p).Pattern_Code[static_cast<std::size_t>(12 + j)]; }

struct Points {
    // Read_Points fills the three lists to the same length. Later only `code` may grow longer,
    // when Fill_Rows or Store_Points extends it to the number of rows.
    std::vector<float> position, height, code;
    // One line with three numbers is enough to set this. The importing functions then take the
    // points as cubic splines, otherwise as linear.
    bool codes_given = false;
    bool cut = false;  // the file held more points than the model keeps
};

// Reads a points file: position and height per line, optionally a code; lines beginning with
// "!", blank lines and lines of another count of numbers are skipped. At most the model's
// number of points is kept. False when the file does not open.
bool Read_Points(const std::string& file, Points& points) {
    std::ifstream in(file);
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        const std::string_view text = LTMD_Text_Utilities::Trim_Blanks(line);
        if (text.empty() || text.front() == '!') continue;
        std::istringstream words{std::string(text)};
        std::vector<float> numbers;
        bool junk = false;
        for (std::string word; words >> word;) {
            char* end = nullptr;
            const float v = std::strtof(word.c_str(), &end);
            // The whole word must be a finite number. "1.0D3" stops at the D, "nan" is not finite
            // and a value too large for a float becomes infinite; each makes the whole line junk,
            // not just the word.
            if (end == word.c_str() || *end != '\0' || !std::isfinite(v)) {
                junk = true;
                break;
            }
            numbers.push_back(v);
        }
        if (junk || numbers.size() < 2 || numbers.size() > 3) continue;
        // Tested only once a line has proved to be a point, so comments or blank lines after the
        // last point kept do not count as a cut.
        if (static_cast<int>(points.position.size()) >= Max_Background_Points) {
            points.cut = true;
            break;
        }
        points.position.push_back(numbers[0]);
        points.height.push_back(numbers[1]);
        // A line without a code gets 0, which keeps the three lists in step even when only some
        // lines carry codes.
        points.code.push_back(numbers.size() == 3 ? numbers[2] : 0.0f);
        if (numbers.size() == 3) points.codes_given = true;
    }
    return true;
}

void Register_Points_Dialog() {
    Gui::Dialog_Table t;
    t.number = Points_Dialog;
    t.title = "Background Points";
    auto method = Make_Control(Method, Control_Kind::Radio, "Interpolation Method", 1, 1, 3);
    method.items = {"Linear Interpolation", "Cubic Splines Interpolation"};
    method.default_value = "1";
    t.controls.push_back(method);
    auto count = Make_Control(Count_Spin, Control_Kind::Spin, "Number of Points:", 2, 1);
    // The spin allows the linear minimum of 2 for both methods. The higher minimum of cubic
    // splines is tested in Handle_Points when the method changes and again in Store_Points.
    count.minimum = 2, count.maximum = Max_Background_Points;
    count.default_value = "2";
    t.controls.push_back(count);
    auto grid = Make_Control(Points_Grid, Control_Kind::Grid, "", 3, 1, 3);
    grid.columns = {Grid_Cell_Column("2Theta", Gui::Cell_Kind::Real, Point_Format), Grid_Cell_Column("Counts", Gui::Cell_Kind::Real, Point_Format),
                    Grid_Cell_Column("", Gui::Cell_Kind::Check)};
    // Only a starting size: Label_Rows sets the real number of rows at opening, also when there
    // are none.
    grid.rows = 100;
    t.controls.push_back(grid);
    Add_Grid_Buttons(t, 4, {{Import, "Import from Background File"}});
    Gui::Register_Dialog(t);
}

// The points dialog while it is open: the rows' codes (shown in linear mode, kept unshown in
// cubic mode) and imported points, which reach the model only on OK.
struct Points_State {
    int pattern = 0;
    // The method in force. When a change of method is refused, the radio button is set back to
    // this.
    bool linear = true;
    // The points with all their digits, from the model or from an import. Typing in the grid does
    // not change them; Store_Points uses them as the values of cells that were not edited.
    Points work;
};

void Label_Rows(int n) {
    Gui::Set_Grid_Rows(Points_Dialog, Points_Grid, n);
    char label[16];
    for (int r = 1; r <= n; ++r) {
        std::snprintf(label, sizeof label, "%3d", r);
        Gui::Set_Grid_Row_Label(Points_Dialog, Points_Grid, r, label);
    }
}

// Brings the radio button, the two code buttons and the check boxes in line with the method. Check
// boxes are set row by row over the current rows, so it has to run again after each change of the
// row count. Values and codes are not touched.
void Set_Mode(Points_State& s, bool linear) {
    s.linear = linear;
    Gui::Put_Option(Points_Dialog, Method, linear ? 1 : 2);
    Gui::Set_Enabled(Points_Dialog, Refine_All, linear);
    Gui::Set_Enabled(Points_Dialog, Fix_All, linear);
    const int n = Gui::Grid_Rows(Points_Dialog, Points_Grid);
    for (int r = 1; r <= n; ++r)
        Gui::Set_Cell_State(Points_Dialog, Points_Grid, r, 3, linear ? Gui::Cell_State::Editable : Gui::Cell_State::Read_Only);
}

void Fill_Rows(Points_State& s, int n) {
    // The codes are only ever extended, never cut: a lower row count does not lose the codes of
    // the rows beyond it.
    s.work.code.resize(static_cast<std::size_t>(std::max<int>(n, static_cast<int>(s.work.code.size()))), 0.0f);
    Label_Rows(n);
    for (int r = 1; r <= n && r <= static_cast<int>(s.work.position.size()); ++r) {
        const std::size_t i = static_cast<std::size_t>(r - 1);
        Gui::Put_Cell_Real(Points_Dialog, Points_Grid, r, 1, s.work.position[i], Fitting_Format(Point_Format, s.work.position[i]));
        const std::string format = Fitting_Format(Point_Format, s.work.height[i]);
        // Linear points show their code through colour and check box. Cubic points show the bare
        // height, and their codes stay in s.work.
        if (s.linear)
            Put_Value_And_Code_Cells(Points_Dialog, Points_Grid, 2, r, s.work.height[i],
                                     Refinement_Code_Status(s.work.code[i]), format);
        else
            Gui::Put_Cell_Real(Points_Dialog, Points_Grid, r, 2, s.work.height[i], format);
    }
    // Comes last because it walks the rows that Label_Rows has just set up.
    Set_Mode(s, s.linear);
}

// The control file stores cubic-spline points as Nba = -number of points, and refx reads
// Nba -5 and above as function backgrounds (-5 is the Chebyshev series): cubic splines
// therefore begin at six points.
constexpr int Linear_Minimum = 2, Cubic_Minimum = 6;
int Minimum_Points(bool linear) { return linear ? Linear_Minimum : Cubic_Minimum; }
std::string Minimum_Message(bool linear) {
    return "You need " + std::to_string(Minimum_Points(linear)) + " points as minimum";
}

// OK: every row read first; the model takes them only when all read and the count is
// enough for the method.
int Store_Points(Refinement_Job& job, Points_State& s) {
    const Gui::Field_Read<long long> count = Gui::Get_Integer(Points_Dialog, Count_Spin);
    if (!count.ok()) {
        Editor_Error("The number of points must be between 2 and " + std::to_string(Max_Background_Points));
        return 0;
    }
    const int n = static_cast<int>(count.value);
    const Gui::Field_Read<int> method = Gui::Get_Option(Points_Dialog, Method);
    // An option that cannot be read counts as linear, the same rule as in Handle_Points.
    const bool linear = !method.ok() || method.value != 2;
    // The count can fall after the method was accepted: cubic splines chosen with 8 points and
    // then reduced to 4 are refused here.
    if (n < Minimum_Points(linear)) {
        Editor_Error(Minimum_Message(linear));
        return 0;
    }
    const int p = s.pattern;
    std::vector<float> position(static_cast<std::size_t>(n)), height(static_cast<std::size_t>(n)),
        code(static_cast<std::size_t>(n));
    // Rows added with the spin have no code yet. The list is extended with zeros first, because
    // the loop reads an entry for every row.
    s.work.code.resize(std::max(s.work.code.size(), static_cast<std::size_t>(n)), 0.0f);
    for (int r = 1; r <= n; ++r) {
        const std::size_t i = static_cast<std::size_t>(r - 1);
        // Unedited cells keep the model's (or the imported) value with all its digits.
        position[i] = i < s.work.position.size() ? s.work.position[i] : 0.0f;
        height[i] = i < s.work.height.size() ? s.work.height[i] : 0.0f;
        code[i] = s.work.code[i];
        Gui::Clear_Grid_Error();
        if (!Read_Real_Cell_Keeping(Points_Dialog, Points_Grid, r, 1, position[i]) ||
            !Read_Real_Cell_Keeping(Points_Dialog, Points_Grid, r, 2, height[i])) {
            Editor_Error(Undefined);
            return 0;
        }
        // In cubic mode the check boxes are locked, so the code taken from s.work passes through
        // unchanged.
        if (linear) Get_Code_Check_Box(Points_Dialog, Points_Grid, 3, r, code[i]);
    }
    // Nothing below can fail. Only the first n places are written; those beyond keep what they
    // held.
    Pattern_Record& pat = Pattern_Of(job, p);
    for (int r = 1; r <= n; ++r) {
        const std::size_t i = static_cast<std::size_t>(r - 1);
        pat.Background_Position[i] = position[i];
        Height(job, p, r) = height[i];
        Height_Code(job, p, r) = code[i];
    }
    // The sign carries the method: 8 linear points are stored as 8 and 8 cubic points as -8. This
    // is why the minimum test above matters, as a cubic count of 5 would be taken for the
    // Chebyshev series.
    Set_Signed_Nba(job, p, linear ? n : -n);
    return 1;
}

// Replaces the points being edited by those of a file. Each early return comes before s.work is
// assigned, so a cancelled or failed import leaves the dialog as it was. The model is not touched
// until OK.
void Import_Points(Points_State& s) {
    const std::string start = std::string(LTMD_Text_Utilities::Trim_Right(Shell_Part().Settings.LastDirectory)) +
                              Shell_Part().Settings.Separator + "*.bgr";
    const std::string file = Gui::Open_File_Dialog("Importing Background File", "Background Input File|*.bgr|", start);
    if (file.empty()) return;
    Points read;
    if (!Read_Points(file, read)) {
        Editor_Error("The background file " + file + " cannot be opened");
        return;
    }
    if (read.position.empty()) {
        Editor_Error("The background file " + file + " holds no background point");
        return;
    }
    // Only a notice: the points read so far are still imported.
    if (read.cut)
        Editor_Info("Only the first " + std::to_string(Max_Background_Points) + " background points of " + file +
                    " are read");
    s.work = read;
    // The same rule as in Read_Background_Points_File: a file with codes is taken as cubic
    // splines, one without as linear. Set before Fill_Rows, which shows the heights according to
    // it.
    s.linear = !read.codes_given;
    const int n = static_cast<int>(read.position.size());
    Gui::Put_Integer(Points_Dialog, Count_Spin, n);
    Fill_Rows(s, n);
}

// Returns 0 to keep the dialog open, 2 for Cancel and the result of Store_Points for OK. Messages
// of other dialogs are ignored.
int Handle_Points(Refinement_Job& job, Points_State& s, const Gui::Message& m) {
    if (m.kind == Gui::Message_Kind::Field_Changed && m.dialog == Points_Dialog) {
        if (m.value == Points_Grid) {
            Code_Check_Box_Changed(m, 3, Point_Format);
        } else if (m.value == Count_Spin) {
            const auto n = Gui::Get_Integer(Points_Dialog, Count_Spin);
            if (n.ok()) {
                Label_Rows(static_cast<int>(n.value));
                // Rows that were just added still need the check-box state of the current method,
                // which Set_Mode gives to all rows.
                Set_Mode(s, s.linear);
            }
        } else if (m.value == Method) {
            const auto option = Gui::Get_Option(Points_Dialog, Method);
            const bool linear = !option.ok() || option.value != 2;
            // Choosing the method already in force ends here, so the heights are not shown again
            // for nothing.
            if (linear == s.linear) return 0;
            const auto n = Gui::Get_Integer(Points_Dialog, Count_Spin);
            // Going from linear to cubic with 4 points is refused, since six are needed, and the
            // radio button returns to linear. The other direction needs only two.
            if (!n.ok() || n.value < Minimum_Points(linear)) {
                Editor_Error(Minimum_Message(linear));
                Gui::Put_Option(Points_Dialog, Method, s.linear ? 1 : 2);
                return 0;
            }
            Set_Mode(s, linear);
            // Only the way to linear needs the heights shown again. On the way to cubic the check
            // boxes are locked and the codes simply stay in s.work.
            if (linear) {
                // The heights shown with their codes: a row without a code is shown fixed.
                for (int r = 1; r <= n.value; ++r) {
                    const auto h = Gui::Get_Cell_Real(Points_Dialog, Points_Grid, r, 2);
                    const std::size_t i = static_cast<std::size_t>(r - 1);
                    // The list of codes can be shorter than the grid when rows were added with the
                    // spin; such a row counts as having code 0.
                    const float c = i < s.work.code.size() ? s.work.code[i] : 0.0f;
                    if (h.ok()) {
                        // The text is taken before the cell is rewritten and put back afterwards.
                        // Put_Value_And_Code_Cells shows three decimals, so a typed 1234.56789
                        // would otherwise lose its last digits.
                        const auto text = Gui::Get_Cell_Text(Points_Dialog, Points_Grid, r, 2);
                        Put_Value_And_Code_Cells(Points_Dialog, Points_Grid, 2, r, static_cast<float>(h.value),
                                                 Refinement_Code_Status(c), Point_Format);
                        if (text.ok()) Gui::Put_Cell_Text(Points_Dialog, Points_Grid, r, 2, text.value);
                    }
                }
                // Empty or unreadable heights were skipped in the loop, so the grid error is
                // cleared after it.
                Gui::Clear_Grid_Error();
            }
        }
        return 0;
    }
    if (m.kind != Gui::Message_Kind::Button || m.dialog != Points_Dialog) return 0;
    switch (m.value) {
    case 1: return Store_Points(job, s);
    case 2: return 2;
    case Refine_All:
    case Fix_All: {
        std::vector<std::pair<int, int>> cells;
        // Each pair is (column, row): column 2 is the height, whose check box stands to its right.
        for (int r = 1; r <= Gui::Grid_Rows(Points_Dialog, Points_Grid); ++r) cells.emplace_back(2, r);
        Refine_Or_Fix_Cells(Points_Dialog, Points_Grid, cells, m.value == Refine_All, Point_Format);
        return 0;
    }
    case Import: Import_Points(s); return 0;
    default: return 0;
    }
}

// Dialog 128: three grids of six value/code pairs.
constexpr int Debye_Low = 1106, Debye_High = 1197, Polynomial = 1042, Debye_Box = 1202, Polynomial_Box = 1203;

void Register_Coefficients_Dialog() {
    Gui::Dialog_Table t;
    t.number = Coefficients_Dialog;
    t.title = "Background Definition Parameters";
    // Builds a grid of one row with six pairs: coefficient k, from 0, has its value in column 2k+1
    // and its check box in column 2k+2. The caption number starts at `first`, so the second Debye
    // grid runs from d_6 to d_11.
    auto grid = [&](int number, int row, const char* prefix, int first) {
        auto g = Make_Control(number, Control_Kind::Grid, "", row, 1, 3);
        for (int k = 0; k < 6; ++k) {
            g.columns.push_back(Grid_Cell_Column(std::string(prefix) + std::to_string(first + k), Gui::Cell_Kind::Real, Coefficient_Format));
            g.columns.push_back(Grid_Cell_Column("", Gui::Cell_Kind::Check));
        }
        g.rows = 1;
        t.controls.push_back(g);
    };
    t.controls.push_back(Make_Control(Debye_Box, Control_Kind::Label, "Debye Polynomial", 1, 1, 3));
    grid(Debye_Low, 2, "d_", 0);
    grid(Debye_High, 3, "d_", 6);
    t.controls.push_back(Make_Control(Polynomial_Box, Control_Kind::Label, "Background Polynomial", 4, 1, 3));
    grid(Polynomial, 5, "a_", 0);
    Add_Grid_Buttons(t, 6);
    Gui::Register_Dialog(t);
}

// The coefficients each background model shows: grid, first coefficient j, how many.
struct Coefficient_Run {
    // `first` is the j used by Height, counted from 1, and `count` is at most 6, the pairs of a
    // grid. In the run {Debye_High, 19, 6} the third pair is coefficient 21, with its value in
    // column 5.
    int grid, first, count;
};

}  // namespace

// Reads a points file straight into the job without a dialog. Returns 0 on success, also for a
// blank name (count 0, nothing changed), and 1 for a pattern out of range or a file that does not
// open. A file cut at the model's limit is not reported. Nba is not set here: the caller gets the
// count.
int Read_Background_Points_File(Refinement_Job& job, const std::string& file, int pattern, int& count) {
    count = 0;
    if (LTMD_Text_Utilities::Trim_Blanks(file).empty()) return 0;
    if (pattern < 1 || pattern > Max_Patterns) return 1;
    Points read;
    if (!Read_Points(file, read)) return 1;
    Pattern_Record& pat = Pattern_Of(job, pattern);
    const int n = static_cast<int>(read.position.size());
    for (int j = 1; j <= n; ++j) {
        const std::size_t i = static_cast<std::size_t>(j - 1);
        pat.Background_Position[i] = read.position[i];
        Height(job, pattern, j) = read.height[i];
        Height_Code(job, pattern, j) = read.code[i];
    }
    // Signed in the manner of Nba: a file of 10 points gives -10 when any line had a code and 10
    // when none had.
    count = read.codes_given ? -n : n;
    return 0;
}

// Edits a copy of the pattern's points in a Points_State. The job is changed only by Store_Points,
// when OK is accepted.
void Background_Points_Dialog(Refinement_Job& job, int p) {
    if (p < 1 || p > Max_Patterns) return;
    Register_Points_Dialog();
    if (!Gui::Load_Dialog(Points_Dialog)) return;
    const int nba = Signed_Nba(job, p);
    Gui::Set_Dialog_Title(Points_Dialog, std::string(nba >= 1 ? "Linear interpolation between a set of Background Points: "
                                                              : "Interpolation by Cubic splines between a set of Background Points: ") +
                                             Pattern_Title_Label(p));
    Points_State s;
    s.pattern = p;
    // Only a points background fills the list: the heights of another kind (a Chebyshev
    // series under Nba -5, say) are coefficients and have no positions.
    const bool points = nba >= Linear_Minimum || nba <= -Cubic_Minimum;
    // Nba 12 gives 12 linear points and -12 gives 12 cubic ones, while 1, 0 and -1 to -5 give
    // none. The count is limited to what the position list can hold.
    const int n = points ? std::min(std::abs(nba), Max_Background_Points) : 0;
    const Pattern_Record& pat = Pattern_Of(job, p);
    for (int j = 1; j <= n; ++j) {
        s.work.position.push_back(pat.Background_Position[static_cast<std::size_t>(j - 1)]);
        s.work.height.push_back(Height(job, p, j));
        s.work.code.push_back(Height_Code(job, p, j));
    }
    if (n == 0) {
        Label_Rows(0);
        Gui::Set_Enabled(Points_Dialog, Points_Grid, false);
        Gui::Set_Enabled(Points_Dialog, Refine_All, false);
        Gui::Set_Enabled(Points_Dialog, Fix_All, false);
        s.linear = false;
    } else {
        // Must be set before Fill_Rows, which decides by it whether the codes are shown.
        s.linear = nba > 0;
        Gui::Put_Integer(Points_Dialog, Count_Spin, n);
        Fill_Rows(s, n);
    }
    Run_Section_Dialog(Points_Dialog, Help_Page, [&](const Gui::Message& m) { return Handle_Points(job, s, m); });
}

// Shows the coefficients of a function background. The signed Nba picks the runs, that is which
// coefficients stand in which grid, and the runs then drive the filling, the refine and fix
// buttons and the reading. An Nba without a case leaves the runs empty, so all three grids are
// disabled.
void Background_Coefficients_Dialog(Refinement_Job& job, int p) {
    if (p < 1 || p > Max_Patterns) return;
    Register_Coefficients_Dialog();
    if (!Gui::Load_Dialog(Coefficients_Dialog)) return;
    const int nba = Signed_Nba(job, p);
    std::string prefix;
    std::vector<Coefficient_Run> runs;
    switch (nba) {
    case 0:
        prefix = "6 Coefficients Polynomial Background: ";
        runs = {{Polynomial, 1, 6}};
        Gui::Put_Text(Coefficients_Dialog, Debye_Box, " ");
        break;
    case 1:
        prefix = "Background read from file and transformed by 4 coefficients expression: ";
        runs = {{Polynomial, 1, 4}};
        // This background has only four coefficients. Columns 9 to 12 are the fifth and sixth
        // pairs and are locked, since no run fills or reads them.
        for (int c = 9; c <= 12; ++c) Gui::Set_Cell_State(Coefficients_Dialog, Polynomial, 1, c, Gui::Cell_State::Read_Only);
        Gui::Put_Text(Coefficients_Dialog, Polynomial_Box, " ");
        break;
    case -1:
        prefix = "Debye-like (12 Coeff.) + Polynomial Function: ";
        // The polynomial takes coefficients 1 to 6 and the Debye part 13 to 24. Places 7 to 12
        // belong to neither, are not shown and keep their values.
        runs = {{Polynomial, 1, 6}, {Debye_Low, 13, 6}, {Debye_High, 19, 6}};
        break;
    case -3:
    case -4:
        prefix = nba == -3 ? "12 Coefficients Polynomial Background: " : "12 Coefficients Fourier-Cosine series background: ";
        // Twelve plain coefficients do not fit the six pairs of the polynomial grid, so the two
        // Debye grids are used for them, with the caption above changed to suit.
        runs = {{Debye_Low, 1, 6}, {Debye_High, 7, 6}};
        Gui::Put_Text(Coefficients_Dialog, Debye_Box, "Background Polynomial");
        Gui::Put_Text(Coefficients_Dialog, Polynomial_Box, " ");
        break;
    case -5:
        // The Chebyshev series: its first 18 coefficients in the three grids, captioned c_0 ..
        // c_17; coefficients 19 to 24 are not shown and keep their values.
        prefix = "Chebyshev Polynomials Background (coefficients 1 to 18): ";
        runs = {{Debye_Low, 1, 6}, {Debye_High, 7, 6}, {Polynomial, 13, 6}};
        // Captions count from 0 and coefficients from 1: the second grid starts at coefficient 7,
        // so its titles run from c_6 to c_11. Only the odd columns, which hold the values, are
        // titled.
        for (const Coefficient_Run& r : runs)
            for (int k = 0; k < r.count; ++k)
                Gui::Set_Grid_Column_Title(Coefficients_Dialog, r.grid, 2 * k + 1, "c_" + std::to_string(r.first - 1 + k));
        Gui::Put_Text(Coefficients_Dialog, Debye_Box, "Chebyshev Polynomials");
        Gui::Put_Text(Coefficients_Dialog, Polynomial_Box, " ");
        break;
    default: break;
    }
    // A grid that no run uses is disabled, so nothing can be typed that OK would not read.
    for (int g : {Polynomial, Debye_Low, Debye_High}) {
        bool shown = false;
        for (const Coefficient_Run& r : runs) shown = shown || r.grid == g;
        if (!shown) Gui::Set_Enabled(Coefficients_Dialog, g, false);
    }
    if (!prefix.empty()) Gui::Set_Dialog_Title(Coefficients_Dialog, prefix + Pattern_Title_Label(p));
    // Lists the cells of a grid with pointers to the values and codes in the job itself. The same
    // list serves to show the cells and to read them, so reading through it writes into the model
    // directly.
    auto cells_of = [&](int grid) {
        Value_Code_Cells cells;
        for (const Coefficient_Run& r : runs)
            if (r.grid == grid)
                for (int k = 1; k <= r.count; ++k)
                    cells.push_back({2 * k - 1, 1, &Height(job, p, r.first + k - 1), &Height_Code(job, p, r.first + k - 1),
                                     Coefficient_Format});
        return cells;
    };
    for (const Coefficient_Run& r : runs) Put_Value_Code_Cells(Coefficients_Dialog, r.grid, cells_of(r.grid));
    Run_Section_Dialog(Coefficients_Dialog, Help_Page, [&](const Gui::Message& m) -> int {
        if (m.kind == Gui::Message_Kind::Field_Changed && m.dialog == Coefficients_Dialog) {
            Code_Check_Box_Changed(m, 2, Coefficient_Format);
            return 0;
        }
        if (m.kind != Gui::Message_Kind::Button || m.dialog != Coefficients_Dialog) return 0;
        // Cancel needs no undoing: before OK, typed values and the refine and fix buttons change
        // only the cells.
        if (m.value == 2) return 2;
        if (m.value == Refine_All || m.value == Fix_All) {
            for (const Coefficient_Run& r : runs) {
                std::vector<std::pair<int, int>> cells;
                for (int k = 1; k <= r.count; ++k) cells.emplace_back(2 * k - 1, 1);
                Refine_Or_Fix_Cells(Coefficients_Dialog, r.grid, cells, m.value == Refine_All, Coefficient_Format);
            }
            return 0;
        }
        if (m.value != 1) return 0;
        // Every grid read into copies first: the model changes only when all of them read.
        std::vector<std::pair<float, float>> kept;
        // Because cells_of points into the job, the present values are saved before any grid is
        // read. 24 is the highest coefficient a run reaches (19 + 6 - 1), so the copy covers every
        // place that reading can change.
        for (int j = 1; j <= 24; ++j) kept.emplace_back(Height(job, p, j), Height_Code(job, p, j));
        for (const Coefficient_Run& r : runs)
            if (!Read_Value_Code_Cells(Coefficients_Dialog, r.grid, cells_of(r.grid))) {
                // An earlier grid may already have been written when a later one fails, for
                // example Debye_Low before Debye_High. All places are therefore put back, not just
                // those of the grid that failed.
                for (int j = 1; j <= 24; ++j) {
                    Height(job, p, j) = kept[static_cast<std::size_t>(j - 1)].first;
                    Height_Code(job, p, j) = kept[static_cast<std::size_t>(j - 1)].second;
                }
                Editor_Error(Undefined);
                return 0;
            }
        return 1;
    });
}

}  // namespace Editor
