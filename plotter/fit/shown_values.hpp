// The values the fit dialogs show: a grid cell or field shows a number in its edit format
// (g12.3, F12.6, ...), and reading the text back would give the rounded number. The dialogs
// put their values through these routines, which keep each value with the text it was shown
// as; reading a cell or field whose text is still that text gives the value itself, and only a
// text the person has changed is read as typed.
#pragma once

#include "platform/gui/kit_dialogs.hpp"

#include <array>
#include <map>
#include <string>

namespace Plotter {

struct Shown_Value {
    double value = 0.0;
    std::string text;
};
// Keyed by dialog, control, row and column (row and column 0 for a field).
using Shown_Values = std::map<std::array<int, 4>, Shown_Value>;

// Forgets what the dialog showed (its cells were filled afresh).
void Forget_Shown_Values(int dialog);
// Puts the value into the grid cell in the column's format, or in wide_format when that format
// has no room for it (a row of asterisks); the value is kept with the text shown.
bool Put_Shown_Cell(int dialog, int grid, int row, int column, double value, const std::string& wide_format = {});
// The value put into the cell while its text is unchanged, else the number typed (what
// Gui::Get_Cell_Real reads, and records as the grid's last error when unreadable).
Gui::Field_Read<double> Get_Shown_Cell(int dialog, int grid, int row, int column);
// The same for a real field.
bool Put_Shown_Field(int dialog, int control, double value);
Gui::Field_Read<double> Get_Shown_Field(int dialog, int control);

}  // namespace Plotter
