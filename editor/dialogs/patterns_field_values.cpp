// Fields that keep an unedited value as the model holds it.
#include "editor/dialogs/patterns_field_values.hpp"

#include "editor/shell/dialog_conventions.hpp"
#include "platform/gui/kit_dialogs.hpp"

#include <algorithm>

namespace Editor {

void Shown_Fields::Put_Real(int control, float value, const std::string& format) {
    Gui::Put_Real(dialog_, control, value, format);
    // The text is read back from the control, so the later comparison uses exactly what the dialog
    // holds. Row and column 0 keep the key apart from grid cells, which count from 1.
    shown_[{control, 0, 0}] = Gui::Get_Text(dialog_, control).value;
}

void Shown_Fields::Put_Cell_Real(int control, int row, int column, float value, const std::string& format) {
    Gui::Put_Cell_Real(dialog_, control, row, column, value, format);
    shown_[{control, row, column}] = Gui::Get_Cell_Text(dialog_, control, row, column).value;
}

bool Shown_Fields::Get_Real(int control, float& value) const {
    const auto kept = shown_.find({control, 0, 0});
    // Equal text means unedited: 0.12346 shown as 0.1235 stays 0.12346. A field never shown, or
    // forgotten, has no entry and is parsed.
    if (kept != shown_.end() && Gui::Get_Text(dialog_, control).value == kept->second) return true;
    const Gui::Field_Read<double> read = Single_Precision(Gui::Get_Real(dialog_, control));
    if (!read.ok()) return false;
    value = static_cast<float>(read.value);
    return true;
}

bool Shown_Fields::Get_Cell_Real(int control, int row, int column, float& value) const {
    const auto kept = shown_.find({control, row, column});
    // The same test per cell, so editing one cell does not round its neighbours.
    if (kept != shown_.end() && Gui::Get_Cell_Text(dialog_, control, row, column).value == kept->second) return true;
    const Gui::Field_Read<double> read = Single_Precision(Gui::Get_Cell_Real(dialog_, control, row, column));
    if (!read.ok()) return false;
    value = static_cast<float>(read.value);
    return true;
}

void Shown_Fields::Put_Spin(int control, int value, int minimum, int maximum) {
    // The range is widened before the value is put, so the value fits: 30 over 0 to 25 gives 0 to
    // 30, while 3 leaves 0 to 25.
    Gui::Set_Range(dialog_, control, std::min(minimum, value), std::max(maximum, value));
    Gui::Put_Integer(dialog_, control, value);
}

bool Shown_Fields::Get_Spin(int control, int& value) const {
    const Gui::Field_Read<long long> read = Gui::Get_Integer(dialog_, control);
    // On failure the caller's value is left as it was.
    if (!read.ok()) return false;
    value = static_cast<int>(read.value);
    return true;
}

}  // namespace Editor
