// Text replacement of the charge-flipping inputs (the Superflip and EDMA keyword files).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Refinement_Output {

// Replaces, in a text of fixed length `length`, every occurrence of `old_text` by `new_text`:
// the first occurrence (compared at the full length of old_text) that starts at or before the
// text's last non-blank character is replaced, the rest of the text (after old_text without its
// trailing blanks) following new_text, the whole cut or blank-padded to `length`; the search
// then starts again from the beginning. A new_text that holds old_text would be found again
// for ever: the search then goes on after each inserted text instead. The result has `length`
// characters; an empty old_text changes nothing.
void Replace_All_Occurrences(std::string& text, std::string_view old_text, std::string_view new_text,
                             std::size_t length);

}  // namespace Refinement_Output
