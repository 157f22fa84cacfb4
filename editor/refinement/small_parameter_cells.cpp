// The value/code cells shared by the small refinement dialogs.
#include "editor/refinement/small_parameter_cells.hpp"

#include "editor/refinement/refinement_codes.hpp"
#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "platform/runtime/format.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/parameter_names_model.hpp"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Editor {

using Refinement_Model::Refinement_Job;

// Half a unit of the last digit the text shows ("0.004" -> 0.0005, "1.2345E-03" -> 5e-8):
// any value within it is shown by that text.
double Shown_Text_Resolution(const std::string& text) {
    // Text without a point counts no decimals, so "12" resolves to 0.5 and "3E2" to 50.
    const std::size_t dot = text.find('.');
    std::size_t exponent_at = text.find_first_of("EeDd");
    int decimals = 0;
    if (dot != std::string::npos) {
        const std::size_t end = exponent_at == std::string::npos ? text.size() : exponent_at;
        // Counting ends at the first character that is not a digit, so blanks after the number add
        // no decimals.
        for (std::size_t i = dot + 1; i < end && std::isdigit(static_cast<unsigned char>(text[i])); ++i) ++decimals;
    }
    int exponent = 0;
    if (exponent_at != std::string::npos) exponent = std::atoi(text.c_str() + exponent_at + 1);
    // The factor 1.0001 widens the half unit slightly, so that a value lying exactly on the
    // rounding edge is not lost to floating-point error: "0.004" gives 0.00050005.
    return 0.5 * std::pow(10.0, exponent - decimals) * 1.0001;
}

bool Read_Real_Cell_Keeping(int dialog, int grid, int row, int column, float& model) {
    const Gui::Field_Read<double> typed = Single_Precision(Gui::Get_Cell_Real(dialog, grid, row, column));
    if (!typed.ok()) return false;
    // The text is fetched besides the number because only the text tells how many digits were
    // shown. If it does not read, the tolerance is zero and just an equal number keeps the model.
    const Gui::Field_Read<std::string> text = Gui::Get_Cell_Text(dialog, grid, row, column);
    const double shown = text.ok() ? Shown_Text_Resolution(text.value) : 0.0;
    // A model value of 0.12346 shown as "0.1235" differs by 0.00004, within the 0.00005 of that
    // text, so the model keeps 0.12346.
    if (std::fabs(typed.value - static_cast<double>(model)) <= shown) return true;  // the model's value, as shown
    model = static_cast<float>(typed.value);
    return true;
}

// The value is formatted once as a trial. In a field of ten with five decimals 12.5 fits, while
// -12345.678 needs twelve characters and comes out as stars, so it gets the wider format.
std::string Fitting_Format(const std::string& format, float value) {
    if (format.empty()) return format;
    const std::string text = runtime::Format(format, static_cast<double>(value));
    return text.find('*') == std::string::npos ? format : std::string("(g16.8)");
}

void Put_Value_Code_Cells(int dialog, int grid, const Value_Code_Cells& cells) {
    for (const Value_Code_Cell& c : cells) {
        // An entry without a value slot is skipped here and in Read_Value_Code_Cells, so both walk
        // the same cells.
        if (c.value == nullptr) continue;
        // The format is chosen for each cell on its own; one large value does not change how its
        // neighbours are shown.
        const std::string format = Fitting_Format(c.format, *c.value);
        if (c.code != nullptr)
            Put_Value_And_Code_Cells(dialog, grid, c.column, c.row, *c.value, Refinement_Code_Status(*c.code), format);
        else
            Gui::Put_Cell_Real(dialog, grid, c.row, c.column, *c.value, format);
    }
}

bool Read_Value_Code_Cells(int dialog, int grid, const Value_Code_Cells& cells) {
    // The error is cleared first so that the test at the end reports only what this pass over the
    // grid raised.
    Gui::Clear_Grid_Error();
    for (const Value_Code_Cell& c : cells) {
        if (c.value == nullptr) continue;
        if (!Read_Real_Cell_Keeping(dialog, grid, c.row, c.column, *c.value)) return false;
        // The box is read only after its value has been taken, from the column just right of the
        // value.
        if (c.code != nullptr) Get_Code_Check_Box(dialog, grid, c.column + 1, c.row, *c.code);
    }
    // Even when each cell has given a number, an error left on the grid still refuses the whole
    // read.
    return !Gui::Grid_Last_Error();
}

void Refine_Or_Fix_Cells(int dialog, int grid, const std::vector<std::pair<int, int>>& column_rows, bool refine,
                         const std::string& format) {
    for (const auto& [column, row] : column_rows) {
        const Gui::Field_Read<double> value = Gui::Get_Cell_Real(dialog, grid, row, column);
        // A cell without a readable number is passed over, not reported: these buttons may be
        // pressed while the grid is half filled.
        if (!value.ok()) continue;
        // The text stays as it was (a typed value keeps its digits); the colour and the box
        // follow the new status.
        const Gui::Field_Read<std::string> text = Gui::Get_Cell_Text(dialog, grid, row, column);
        Put_Value_And_Code_Cells(dialog, grid, column, row, static_cast<float>(value.value), refine ? "refin" : "fixed",
                                 format);
        if (text.ok()) Gui::Put_Cell_Text(dialog, grid, row, column, text.value);
    }
    // Cells that failed to read were tolerated above, so their error must not stay set on the
    // grid.
    Gui::Clear_Grid_Error();
}

std::string Numbered_Row_Label(const std::string& text, int number) {
    char digits[16];
    // The number is padded on the right to three places: 5 gives "5  ", 12 gives "12 " and 100
    // fills the field.
    std::snprintf(digits, sizeof digits, "%-3d", number);
    return text + digits;
}

std::string Pattern_Title_Label(int pattern) { return Pattern_Label(pattern) + " "; }

std::string Phase_Title_Label(int phase) { return Phase_Label(phase) + "  "; }

int Signed_Nba(const Refinement_Job& job, int pattern) { return Refinement_Model::Model_View::Pattern_Nba(job, pattern); }

void Set_Signed_Nba(Refinement_Job& job, int pattern, int nba) {
    using namespace Refinement_Model;
    // A pattern number outside 1 to Max_Patterns is ignored; without this the index below would
    // leave the block.
    if (pattern < 1 || pattern > Max_Patterns) return;
    Pattern_Record& r = job.Per_Pattern_Block[static_cast<std::size_t>(pattern - 1)];
    // Held with its sign while the editor works on the model, as a loaded file leaves it.
    r.Nba = nba;
    // Zero counts as positive, so the sign field becomes 1 or -1 and never 0.
    r.Nba_Sign = nba < 0 ? -1 : 1;
}

void Add_Grid_Buttons(Gui::Dialog_Table& t, int row, const std::vector<std::pair<int, std::string>>& extra) {
    using Gui::Control_Kind;
    using Gui::Make_Control;
    t.controls.push_back(Make_Control(Refine_All_Button, Control_Kind::Push_Button, "Refine All", row, 1));
    t.controls.push_back(Make_Control(Fix_All_Button, Control_Kind::Push_Button, "Fix All", row, 2));
    // Extra buttons continue the row after "Fix All", in the order given, from column 3 on.
    int column = 3;
    for (const auto& [number, text] : extra)
        t.controls.push_back(Make_Control(number, Control_Kind::Push_Button, text, row, column++));
    // The numbers 1 and 2 are the ones the dialog handlers test for OK and Cancel.
    t.controls.push_back(Make_Control(1, Control_Kind::Push_Button, "OK", row + 1, 1));
    t.controls.push_back(Make_Control(2, Control_Kind::Push_Button, "Cancel", row + 1, 2));
}

}  // namespace Editor
