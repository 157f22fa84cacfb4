// The preferences dialog's field helpers on the kit's dialog calls.
#include "plotter/preferences/preferences_fields.hpp"
#include "plotter/preferences/preferences_controls.hpp"

#include "library/maths/text_trim.hpp"
#include "platform/gui/kit_boxes.hpp"
#include "platform/gui/kit_dialogs.hpp"

#include <cstdio>
#include <vector>

namespace Plotter::Preferences_Fields {
namespace {

// Puts values into the controls of one dialog and reads them back, with D passed to each field
// call so that callers name just the control. Menu and integer reads take a fallback for a field
// without a usable value. Colours go to the kit's chooser and return from it as text, through
// Colour_Text and Parse_Colour_Text.
constexpr int D = Preferences_Dialog_Number;
constexpr int Swatch_Width = 28;
constexpr int Swatch_Height = 16;

// Takes both letter cases, so b and B give 11; -1 marks a character that is no hex digit.
int Hex_Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void Put_Menu_Items(int control, const std::string_view* list, std::size_t count, int chosen) {
    std::vector<std::string> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) items.emplace_back(list[i]);
    Gui::Put_Items(D, control, items);
    // Chosen after the items are in, as the position counts in the new list. With 5 items, 5 is
    // kept while 6 or -1 becomes 0, no choice.
    Gui::Put_Option(D, control, chosen >= 1 && static_cast<std::size_t>(chosen) <= count ? chosen : 0);
}

int Get_Position(int control, int fallback) {
    const Gui::Field_Read<int> read = Gui::Get_Option(D, control);
    // Position 0 means no choice, so it gives the fallback just as a failed read does.
    return read.ok() && read.value >= 1 ? read.value : fallback;
}

int Get_Spin(int control, int fallback) {
    const Gui::Field_Read<long long> read = Gui::Get_Integer(D, control);
    return read.ok() ? static_cast<int>(read.value) : fallback;
}

bool Get_Checked(int control) { return Gui::Get_Check(D, control).value; }
void Put_Checked(int control, bool checked) { Gui::Put_Check(D, control, checked); }

std::string Get_Cut_Text(int control, int width) {
    const std::string text = Gui::Get_Text(D, control).value;
    // Cut first, trimmed second: "abcd efg" at width 5 becomes "abcd " and then "abcd". Leading
    // blanks stay.
    return std::string(LTMD_Text_Utilities::Trim_Right(std::string_view(text).substr(0, static_cast<std::size_t>(width))));
}

void Put_Text(int control, std::string_view text) { Gui::Put_Text(D, control, std::string(text)); }
void Put_Spin(int control, int value) { Gui::Put_Integer(D, control, value); }
void Set_State(int control, bool enabled) { Gui::Set_Enabled(D, control, enabled); }

void Paint_Swatch(int swatch, Packed_Colour colour) {
    Gui::Put_Image(D, swatch, Graphics::Make_Image(Swatch_Width, Swatch_Height, To_Graphics_Colour(colour)));
}

std::string Colour_Text(Packed_Colour colour) {
    // Seven characters and the closing null.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", Colour_Red(colour), Colour_Green(colour), Colour_Blue(colour));
    return text;
}

bool Parse_Colour_Text(std::string_view text, Packed_Colour& colour) {
    if (text.size() != 7 || text[0] != '#') return false;
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        // For "#ff8000", i = 1 reads characters 3 and 4, "80", giving 16 * 8 + 0 = 128.
        const int high = Hex_Digit(text[1 + 2 * i]), low = Hex_Digit(text[2 + 2 * i]);
        if (high < 0 || low < 0) return false;
        parts[i] = 16 * high + low;
    }
    // Written only once all six digits are read, so a bad text leaves the caller's colour alone.
    colour = Pack_Colour(parts[0], parts[1], parts[2]);
    return true;
}

bool Choose_Colour(Packed_Colour& colour) {
    Packed_Colour chosen = colour;
    if (!Parse_Colour_Text(Gui::Choose_Colour(Colour_Text(colour)), chosen)) return false;
    colour = chosen;
    return true;
}

}  // namespace Plotter::Preferences_Fields
