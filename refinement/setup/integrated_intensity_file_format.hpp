// The data format of an integrated-intensity file: its parenthesised list of I, F, E, D, G
// and X edit descriptors, with repeat counts and repeated groups, compiled once per file into
// the fields of a data line, and the reading of one field as Fortran's formatted input does.
#pragma once

#include <array>
#include <string_view>

#include "refinement/setup/integrated_intensity_file.hpp"

namespace Refinement_Setup::Intensity_Format {

struct Data_Field {
    bool real = false;  // F, E, D, G; otherwise I
    int column = 0;     // first column, 0-based
    int width = 0;
    int decimals = 0;
};

// A line of 200 columns holds at most 200 fields of one column.
inline constexpr int Max_Data_Fields = Intensity_File_Line_Length;

struct Data_Format {
    bool valid = false;   // the text is a list of the descriptors above
    int columns = 0;      // columns the descriptors cover (the free text begins after them)
    int real_fields = 0;  // fields of the real descriptors
    int count = 0;        // data fields, in the order they are read
    std::array<Data_Field, Max_Data_Fields> field{};
};

// Blanks inside the text are ignored; "(3i4,2f13.4,i3,4f8.4)", "(2x,i2,2i4,2(f8.2,1x),3e10.3)".
Data_Format Compile_Data_Format(std::string_view text);

// A field of the line (columns beyond the line's end are blanks): blanks inside a field are
// ignored and a blank field reads as zero; a real field without a decimal point takes its last
// d digits as decimals; an exponent is a letter E, D or Q or a sign alone. An integer read
// from a real field must be a whole number; a real read from an I field takes its integer.
// False when the field does not read (or reads as a value that is not finite).
bool Read_Real_Field(std::string_view line, const Data_Field& field, float& value);
bool Read_Integer_Field(std::string_view line, const Data_Field& field, int& value);

}  // namespace Refinement_Setup::Intensity_Format
