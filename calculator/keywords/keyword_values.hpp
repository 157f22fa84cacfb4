// Free-format values taken from one argument field of a keyword line: a text value (atom
// label, species) and a real, each read list-directed as the keyword readings do.
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "calculator/shared/number_fields.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

// A text value of the field (it ends at a blank, comma or slash), its first `length` characters
// kept, left-adjusted. A field without a value (blank, or a null value such as ",") leaves
// `value` as it was and returns false.
inline bool Read_Text_Value(std::string_view field, int length, std::string& value) {
    if (field.find_first_not_of(' ') == std::string_view::npos) return false;
    std::string text = value;
    std::vector<bool> nulls;
    if (!runtime::Read_List_Nulls(field, nulls, runtime::Fixed(text, length)).ok() || nulls.empty() || nulls[0])
        return false;
    const std::size_t begin = text.find_first_not_of(' ');
    value = begin == std::string::npos ? std::string() : text.substr(begin);
    return true;
}

// An atom label with its symmetry code ("C1011_$12") from a field, kept whole up to a blank or
// a comma: a label can be as long as the atom list's labels, a cut one would name another
// operator or none, and a slash is part of a label ("../Ti"), as ATOM keeps it. A field
// without a label leaves `label` as it was and returns false.
inline bool Read_Label_With_Code(std::string_view field, std::string& label) {
    const std::string_view text = First_Field(field);
    if (text.empty()) return false;
    label = std::string(text);
    return true;
}

}  // namespace Calculator
