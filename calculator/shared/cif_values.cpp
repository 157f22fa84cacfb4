/*
 * Turns a text into one CIF value: Cif_Item_Value keeps what already reads as a single value and
 * hands the rest to Cif_Quoted_Text, which chooses the delimiters by the quote marks the text
 * holds.
 */
#include "calculator/shared/cif_values.hpp"

#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

std::string Cif_Quoted_Text(std::string_view value) {
    const bool apostrophe = value.find('\'') != std::string_view::npos;
    const bool quote = value.find('"') != std::string_view::npos;
    if (!apostrophe) return "'" + std::string(value) + "'";
    if (!quote) return "\"" + std::string(value) + "\"";
    return "\n;\n" + std::string(value) + "\n;";
}

std::string Cif_Item_Value(std::string_view value) {
    const std::string_view t = LTMD_Text_Utilities::Trim_Blanks(value);
    if (t.empty()) return "?";
    const char q = t.front();
    if (q == '\'' || q == '"') {
        // A quote of the opening kind followed by a blank (or the end) closes the value.
        std::size_t end = std::string_view::npos;
        for (std::size_t p = 1; p < t.size(); ++p)
            if (t[p] == q && (p + 1 == t.size() || t[p + 1] == ' ' || t[p + 1] == '\t')) {
                end = p;
                break;
            }
        // The closing quote must be the last character: 'a' b closes at index 2, not 4, so the
        // whole text is quoted again.
        if (end == t.size() - 1) return std::string(t);
        return Cif_Quoted_Text(t);
    }
    const bool blank = t.find_first_of(" \t") != std::string_view::npos;
    const bool special = std::string_view("_#$[];").find(q) != std::string_view::npos;
    // The reserved words count in any case, hence the lower-case copy: Data_1 is quoted as a
    // prefix match, loop_ only as the whole word.
    const std::string low = L_CASE(t);
    const bool reserved = low.starts_with("data_") || low.starts_with("save_") || low == "loop_" ||
                          low == "global_" || low == "stop_";
    if (blank || special || reserved) return Cif_Quoted_Text(t);
    return std::string(t);
}

}  // namespace Calculator
