// The values the fit dialogs show, kept with the texts they were shown as.
#include "plotter/fit/shown_values.hpp"

#include "plotter/fit/fit_part.hpp"

namespace Plotter {

namespace {

// Stores the value beside the text its control really shows after the put. When that text cannot
// be read the old entry is erased, so a later read cannot match an outdated text and takes the
// control's own number.
void Keep(int dialog, int control, int row, int column, double value, Gui::Field_Read<std::string> shown) {
    Shown_Values& kept = Fit_Part().Dialog_Values;
    if (shown.ok())
        kept[{dialog, control, row, column}] = {value, shown.value};
    else
        kept.erase({dialog, control, row, column});
}

// The kept value while the text is the one it was shown as.
bool Kept(int dialog, int control, int row, int column, const Gui::Field_Read<std::string>& text, double& value) {
    const Shown_Values& kept = Fit_Part().Dialog_Values;
    const auto found = kept.find({dialog, control, row, column});
    // The comparison is on the text alone: 0.123456 shown as 0.123 comes back as 0.123456, also
    // when the person has typed 0.123 over it again.
    if (found == kept.end() || !text.ok() || text.value != found->second.text) return false;
    value = found->second.value;
    return true;
}

}  // namespace

void Forget_Shown_Values(int dialog) {
    Shown_Values& kept = Fit_Part().Dialog_Values;
    // The map orders its keys by dialog number first, so the entries of one dialog are neighbours
    // and this half-open range removes them without touching another dialog's.
    kept.erase(kept.lower_bound({dialog, 0, 0, 0}), kept.lower_bound({dialog + 1, 0, 0, 0}));
}

bool Put_Shown_Cell(int dialog, int grid, int row, int column, double value, const std::string& wide_format) {
    if (!Gui::Put_Cell_Real(dialog, grid, row, column, value)) return false;
    Gui::Field_Read<std::string> shown = Gui::Get_Cell_Text(dialog, grid, row, column);
    // The text is read again after the second put, because the kept text must be the one finally
    // on show; otherwise the next read would see a change nobody made.
    if (!wide_format.empty() && shown.ok() && shown.value.find('*') != std::string::npos) {
        Gui::Put_Cell_Real(dialog, grid, row, column, value, wide_format);
        shown = Gui::Get_Cell_Text(dialog, grid, row, column);
    }
    Keep(dialog, grid, row, column, value, shown);
    return true;
}

Gui::Field_Read<double> Get_Shown_Cell(int dialog, int grid, int row, int column) {
    double value = 0.0;
    // An unchanged cell is answered from the map without parsing.
    if (Kept(dialog, grid, row, column, Gui::Get_Cell_Text(dialog, grid, row, column), value)) return {value};
    return Gui::Get_Cell_Real(dialog, grid, row, column);
}

bool Put_Shown_Field(int dialog, int control, double value) {
    if (!Gui::Put_Real(dialog, control, value)) return false;
    Keep(dialog, control, 0, 0, value, Gui::Get_Text(dialog, control));
    return true;
}

Gui::Field_Read<double> Get_Shown_Field(int dialog, int control) {
    double value = 0.0;
    if (Kept(dialog, control, 0, 0, Gui::Get_Text(dialog, control), value)) return {value};
    return Gui::Get_Real(dialog, control);
}

}  // namespace Plotter
