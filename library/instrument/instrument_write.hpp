// The current instrument and orientation written back as an instrument definition file or as a
// readable report.
#pragma once

#include <optional>

namespace LTMD_Instrument_Data {

// Writes Current_Instrm and Current_Orientation to the unit (standard output when absent). With
// file_form present, whatever its value, in the form Read_Current_Instrm reads, so that the file
// reads back to the same instrument and orientation (to the digits written):
//  - UBMAT holds the UB matrix before the setting matrix (the inverse of the instrument's setting
//    times the stored UB), since the reader multiplies it by SETTING again; it is written only
//    when an orientation is set and the instrument is not a Laue one;
//  - a Laue instrument writes its wavelength band as WAVE_LIMITS instead of WAVE (the
//    LAMBDA_MIN and LAMBDA_MAX lines, which the reader passes over, stay for the eye);
//  - DET_TYPE carries " ipsd <n>" only when the text holds no "ipsd" of its own and the code is
//    not the reader's default 2, so the text does not grow at every round; a blank text with
//    code 0 (no DET_TYPE line read) writes no DET_TYPE line;
//  - ANG_LIMITS and DISP_LIMITS come only with motors (at most 15 and 10); a motor line is the
//    name in 12 columns, the limits in F8.2 and the offset in F10.4, each number with a blank in
//    front (a field it fills grows by one column) and in the exponent form when it does not fit;
//  - SETTING is written with six decimals;
//  - WAVE is the orientation's wavelength when an orientation is set, else the instrument's
//    (WAVE_LIMITS when its two limits differ), so that a file without UBMAT keeps it; the
//    report's WAVELENGTH line follows the same rule (the mean of the limits);
//  - DET_ALPHAS for a non-Laue detector whose map covers it, whatever its size, one detector
//    line of F8.4 values per text line.
// Without file_form, the report. Writes lines only; changes nothing and sets no error.
void Write_Current_Instrm_Data(std::optional<int> unit = std::nullopt, std::optional<bool> file_form = std::nullopt);

}  // namespace LTMD_Instrument_Data
