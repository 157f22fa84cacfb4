// The plain listing of a generated reflection list and the reflection fragment PM2K_hkl.inp
// for the outside profile program PM2K.
#pragma once

#include <array>
#include <span>

#include "library/crystal/reflections_records.hpp"

namespace Calculator {

// Opens the fragment (kept in memory until it is closed) and writes its header: wavelength,
// cell block of the crystal system and the title of the reflection lines.
void Open_PM2K_Fragment();
// Appends the addPeak line of reflection hkl with number n and value v (below zero: the fixed
// tail) to the open fragment; nothing when no fragment is open.
void CREATE_PM2K(int n, const std::array<int, 3>& hkl, float v);
// Writes the fragment whole into PM2K_hkl.inp and says so.
void Close_PM2K_Fragment();

// The listing of the generated reflections in ascending sin(theta)/lambda (order[i] is the
// 0-based entry of row i + 1), with the addPeak lines of the rows when the fragment is open;
// angles[i] receives the 2theta of row i + 1 when the layout has an angle column. d is written
// whole however large; a reflection beyond the limiting sphere (lambda sin(theta)/lambda above
// 1) has "--" in the angle column and NaN in angles, and a line after the rows counts them.
void Write_Reflection_Listing(std::span<const LTMD_REFLECTIONS_UTILITIES::Hkl_Entry_Type> reflex,
                              std::span<const int> order, std::span<float> angles);

}  // namespace Calculator
