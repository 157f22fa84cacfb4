// Small helpers the preferences dialog's tabs share: menus, spin boxes, texts, swatches and the
// colour chooser, all on dialog 115.
#pragma once

#include "plotter/shared/kit_numbers.hpp"

#include <array>
#include <string>
#include <string_view>

namespace Plotter::Preferences_Fields {

// Fills a menu with the list and chooses the 1-based position (none when it is outside).
void Put_Menu_Items(int control, const std::string_view* list, std::size_t count, int chosen);
template <std::size_t N>
void Put_Menu(int control, const std::array<std::string_view, N>& list, int chosen) {
    Put_Menu_Items(control, list.data(), N, chosen);
}
// The chosen 1-based position of a menu, or the fallback when none is chosen.
int Get_Position(int control, int fallback);
// The value of a spin box or integer field, or the fallback when it holds none in range.
int Get_Spin(int control, int fallback);
bool Get_Checked(int control);
void Put_Checked(int control, bool checked);
// The field's text without trailing blanks, cut to the width.
std::string Get_Cut_Text(int control, int width);
void Put_Text(int control, std::string_view text);
void Put_Spin(int control, int value);
void Set_State(int control, bool enabled);
// Paints a swatch with the colour.
void Paint_Swatch(int swatch, Packed_Colour colour);
// Opens the colour chooser on the colour; true when the person confirmed, the choice then in
// colour; unchanged when cancelled.
bool Choose_Colour(Packed_Colour& colour);
// "#rrggbb" of a packed colour, and back (false for a text that is not one).
std::string Colour_Text(Packed_Colour colour);
bool Parse_Colour_Text(std::string_view text, Packed_Colour& colour);

}  // namespace Plotter::Preferences_Fields
