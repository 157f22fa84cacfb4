// SAINT .RAW reflection files: one fixed-column line per reflection (3I4 indices, intensity and
// sigma in free form from column 13, the batch number in columns 29-32, six F8.5 direction
// cosines in columns 33-80). Intensities are divided by powers of ten until the largest fits
// the F8.2 field of the SHELX format.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Calculator {

struct Raw_Record {
    int h = 0, k = 0, l = 0;
    float F2 = 0.0f, sig = 0.0f;
    int code = 0;
    std::array<float, 6> cos{};
};

// Decodes one .RAW line; false (with the record unchanged) when its fields do not convert.
bool Decode_Raw_Line(std::string_view line, Raw_Record& record);

// Divides F2 and sig_F2 of reflections 1..hkl_count by 10 while the largest F2 is above
// 99999.99; returns the number of divisions. A non-finite largest value ends the loop.
int Scale_Raw_Intensities();

// The name of the input up to the first "." of its file name (the whole trimmed name without
// one; a "." of a folder counts for nothing), and suffix.
std::string Raw_Output_Name(std::string_view input, std::string_view suffix, bool trim_stem);

// Started on a .RAW file (RAW_FILE_NAME): mode "1" writes the SHELX-format file <stem>_raw.HKL,
// mode "2" appends the CIF reflection loop with direction cosines to import.cif. Reading stops
// at the capacity of the reflection arrays; unconvertible lines are reported and skipped.
void READ_RAW_FILE(std::string_view INPUT_STRING);

// The .RAW branch of the reflection-file reader: unit 12 holds HKL_FILE; every reflection goes
// through the reflection check, the copy <stem>_raw.hkl is written on unit 31. True at the end.
bool READ_RAW_DATA();

}  // namespace Calculator
