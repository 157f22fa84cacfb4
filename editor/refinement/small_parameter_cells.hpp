// What the small refinement dialogs share: a table of value/code cells over model slots,
// filled into a grid, read back on OK and rewritten by "Refine All" / "Fix All".
//
// A value cell whose text still shows the model's value keeps that value, so that a display
// format with fewer digits than the value never changes what the user did not edit.
#pragma once

#include "platform/gui/kit_dialogs.hpp"
#include "refinement/model/refinement_job.hpp"

#include <string>
#include <utility>
#include <vector>

namespace Editor {

struct Value_Code_Cell {
    int column = 1;         // the value's column; its check box (when code is set) is the next one
    int row = 1;
    float* value = nullptr;
    float* code = nullptr;  // null: a value without a refinement code
    std::string format;     // the edit format the cell is shown with ("(f10.5)")
};
using Value_Code_Cells = std::vector<Value_Code_Cell>;

// The format, or a wider one where the format cannot show the value (a field of stars would
// not read back).
std::string Fitting_Format(const std::string& format, float value);

// Puts every cell: the value coloured by its code's status and the check box ticked unless
// the code is fixed; a cell without a code is shown plainly.
void Put_Value_Code_Cells(int dialog, int grid, const Value_Code_Cells& cells);

// Reads every cell back into the model in order (check boxes through Get_Code_Check_Box, so a
// ticked nonzero code keeps its value). Stops at the first cell that does not read and gives
// false; the cells before it are stored.
bool Read_Value_Code_Cells(int dialog, int grid, const Value_Code_Cells& cells);

// "Refine All" (refine true) or "Fix All": every listed value cell that holds a number is
// shown again with the status "refin" or "fixed" (colour and box; the text stays as it is, so
// typed digits are kept). The model is not changed.
void Refine_Or_Fix_Cells(int dialog, int grid, const std::vector<std::pair<int, int>>& column_rows, bool refine,
                         const std::string& format);

// Reads a cell as a real; keeps `model` when the cell's text shows it (the number is within
// half a unit of the text's last digit, whatever format put it), else takes the number
// typed. False when the cell does not read.
bool Read_Real_Cell_Keeping(int dialog, int grid, int row, int column, float& model);

// Half a unit of the last digit a number's text shows: any value within it has that text.
double Shown_Text_Resolution(const std::string& text);

// The buttons under a value/code grid: "Refine All" and "Fix All" in `row`, with any `extra`
// buttons (number, text) beside them, and OK and Cancel in the row below.
constexpr int Refine_All_Button = 1342, Fix_All_Button = 1343;
void Add_Grid_Buttons(Gui::Dialog_Table& t, int row, const std::vector<std::pair<int, std::string>>& extra = {});

// The answer of a value/code dialog d (one with Read_Back and Set_All) to its button: OK (1)
// gives 1 when the values read back, else 0 (the dialog stays); Cancel (2) gives 2; "Refine All"
// and "Fix All" show every status as "refin" or "fixed" and give 0, as any other button does.
template <class Value_Code_Dialog>
int Value_Code_Dialog_Button(int button, Value_Code_Dialog& d) {
    switch (button) {
    case 1: return d.Read_Back() ? 1 : 0;
    case 2: return 2;
    case Refine_All_Button: d.Set_All("refin"); break;
    case Fix_All_Button: d.Set_All("fixed"); break;
    default: break;
    }
    return 0;
}

// A grid column of the kind, with its title and edit format (width 0: as the title needs).
inline Gui::Grid_Column Grid_Cell_Column(std::string title, Gui::Cell_Kind kind, std::string format = {}, int width = 0) {
    Gui::Grid_Column c;
    c.title = std::move(title);
    c.kind = kind;
    c.format = std::move(format);
    c.width = width;
    return c;
}
// The same with the items of a menu column.
inline Gui::Grid_Column Grid_Cell_Column(std::string title, Gui::Cell_Kind kind, std::string format,
                                         std::vector<std::string> items, int width = 0) {
    Gui::Grid_Column c = Grid_Cell_Column(std::move(title), kind, std::move(format), width);
    c.items = std::move(items);
    return c;
}

// "Vec #1  ", "Parameter #12 ": the text followed by the number left-adjusted in three.
std::string Numbered_Row_Label(const std::string& text, int number);
// The 10-character endings of titles: "Pattern 3 " and "Phase  2  ".
std::string Pattern_Title_Label(int pattern);
std::string Phase_Title_Label(int phase);

// Nba with its sign, and set with its sign (the model keeps the magnitude and the sign apart).
int Signed_Nba(const Refinement_Model::Refinement_Job& job, int pattern);
void Set_Signed_Nba(Refinement_Model::Refinement_Job& job, int pattern, int nba);

}  // namespace Editor
