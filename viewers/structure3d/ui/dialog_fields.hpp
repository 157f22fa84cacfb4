// Field helpers shared by the viewer's dialogs: reals shown so that they read back to the same
// single-precision value, colour components on track bars (0 to 100), and the texts of lists.
#pragma once

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_dialogs.hpp"
#include "viewers/structure3d/scene/element_table.hpp"

namespace Scenexa::Dialog_Fields {

// The shortest text that reads back as the same float, so that a dialog closed without edits
// gives every value back unchanged.
inline std::string Float_Text(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

inline bool Put_Float(int dialog, int control, float value) {
    return Gui::Put_Text(dialog, control, Float_Text(value));
}

// A real field as a float; nothing when it is empty, unreadable, out of range or missing, and
// nothing for a number that single precision cannot hold (1e39 would become infinity).
inline std::optional<float> Get_Float(int dialog, int control) {
    const Gui::Field_Read<double> read = Gui::Get_Real(dialog, control);
    if (!read.ok() || !std::isfinite(read.value) || std::fabs(read.value) > std::numeric_limits<float>::max())
        return std::nullopt;
    return static_cast<float>(read.value);
}

// A colour component as its track bar shows it: c x 100, truncated, a hair above the product so
// that a component set from a bar value n (n / 100 in single precision, 0.53 among them, lands
// just below n / 100) shows n again.
inline int Bar_Value(float component) { return static_cast<int>(component * 100.0f + 1e-4f); }

inline std::optional<int> Get_Bar(int dialog, int control) {
    const Gui::Field_Read<long long> read = Gui::Get_Integer(dialog, control);
    if (!read.ok()) return std::nullopt;
    return static_cast<int>(read.value);
}

// A component read back from its bar: value / 100, except that a bar still showing what the
// component gave keeps the component itself (a moved bar never rounds its neighbours).
inline float Bar_Component(int bar, float current) {
    return bar == Bar_Value(current) ? current : static_cast<float>(bar) / 100.0f;
}

// The selected entry of a list (0 for none) and its trimmed text.
struct Selection {
    int entry = 0;
    std::string text;
};
inline Selection Selected_Entry(int dialog, int control) {
    Selection s;
    const Gui::Field_Read<int> option = Gui::Get_Option(dialog, control);
    if (!option.ok()) return s;
    s.entry = option.value;
    const Gui::Field_Read<std::string> text = Gui::Get_Text(dialog, control);
    if (text.ok()) s.text = std::string(LTMD_Text_Utilities::Trim_Blanks(text.value));
    return s;
}

// The text of a field, cut to its length and without its blanks at either end.
inline std::string Get_Field_Text(int dialog, int control, std::size_t length) {
    const Gui::Field_Read<std::string> read = Gui::Get_Text(dialog, control);
    if (!read.ok()) return {};
    const std::string_view typed = LTMD_Text_Utilities::Trim_Left(read.value);
    return std::string(LTMD_Text_Utilities::Trim_Right(typed.substr(0, std::min(length, typed.size()))));
}

}  // namespace Scenexa::Dialog_Fields
