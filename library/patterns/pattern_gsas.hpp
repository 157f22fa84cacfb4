// GSAS pattern files: one bank of constant-wavelength or time-of-flight data.
#pragma once

#include <optional>
#include <string_view>

#include "library/patterns/pattern_record.hpp"

namespace LTMD_Diffraction_Patterns {

// Reads one bank of a GSAS raw-data file from a text unit the caller opened at its start
// (not closed). The title is the first line; the BANK line must be among the first seven.
// Without `bank`: constant wavelength, bank 1, coefficients in hundredths of a degree.
// With `bank` ("TOF", or "TOF" followed by the bank number): time of flight, coefficients
// in microseconds, that bank. Data types STD (counts), ESD (intensity and sigma) and ALT
// (abscissa, intensity and sigma; binning RALF or CONST) are read from their fixed
// columns; a short data block leaves the unread points at zero. Clears the error pair
// first and sets it on failure.
void Read_Pattern_GSAS(int unit, Diffraction_Pattern& pattern, std::optional<std::string_view> bank = std::nullopt);

}  // namespace LTMD_Diffraction_Patterns
