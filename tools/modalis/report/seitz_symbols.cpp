// Seitz symbols of operators: the rotation with its orientation, the translation coded by letters.
#include <cstddef>
#include <string>
#include <string_view>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_elements.hpp"
#include "tools/modalis/report/irreps_report.hpp"

namespace Modalis {

namespace {

using LTMD_Text_Utilities::Remove_Blanks;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Component_Length = 12;

// Code of one component of an operator text: " 0", or the sign ("+" shown as a blank) and the
// letter of its fraction ("x+1/2" gives " p", "x-1/4" gives "-s"). The fraction is the
// translation term that ends the component: one sign, one numerator digit, "/", one
// denominator digit. A longer numerator or denominator (1/24, 11/24, 1/12) is no fraction of
// the table and keeps " 0"; taking the four characters around the "/" alone would read 1/24
// and 11/24 as 1/2.
std::string component_code(std::string_view component) {
    const std::string_view part = Trim_Right(component.substr(0, Component_Length));
    const std::size_t slash = part.find('/');
    if (slash == std::string_view::npos || slash < 2 || slash + 2 != part.size()) return " 0";
    const char sign = part[slash - 2];
    if (sign != '+' && sign != '-') return " 0";
    const std::string_view fraction = part.substr(slash - 1, 3);
    for (std::size_t f = 0; f < Fraction_Texts.size(); ++f) {
        if (fraction == Fraction_Texts[f]) {
            std::string code(1, sign == '+' ? ' ' : '-');
            code.push_back(Translation_Letters[f]);
            return code;
        }
    }
    return " 0";
}

// The three component codes of an operator text cut at its first and its last comma,
// e.g. " p 0 s" for -x+1/2,-y,z+1/4.
std::string translation_codes(std::string_view op_text) {
    const std::string_view text = Trim_Right(op_text);
    const std::size_t first = text.find(',');
    const std::size_t last = text.rfind(',');
    std::string_view parts[3] = {text, {}, {}};
    if (first != std::string_view::npos) {
        parts[0] = text.substr(0, first);
        if (last > first) {
            parts[1] = text.substr(first + 1, last - first - 1);
            parts[2] = text.substr(last + 1);
        } else {
            parts[1] = text.substr(first + 1);
        }
    }
    std::string codes;
    for (const std::string_view part : parts) codes += component_code(part);
    return codes;
}

// Rotation part from a reference-rotation text ("  2 ( 0, 0, z) ->  h4"): the symbol before
// "->", its "(" made "_", its ")" and its first two commas made blanks, every blank removed
// ("2_00z", "m_xy0", "-3+_xxx", "1").
std::string oriented_rotation(std::string_view rotation_text) {
    std::string r(Trim_Left(rotation_text.substr(0, rotation_text.find("->"))));
    const std::size_t open = r.find('(');
    if (open != std::string::npos) {
        r[open] = '_';
        const std::size_t close = r.find(')');
        if (close != std::string::npos) r[close] = ' ';
        std::size_t comma = r.find(',');
        for (int k = 0; k < 2 && comma != std::string::npos; ++k) {
            r[comma] = ' ';
            comma = r.find(',', comma + 1);
        }
    }
    return Remove_Blanks(r);
}

}  // namespace

std::string Build_Seitz_Symbol(std::string_view op_text, std::string_view rotation_text) {
    std::string symbol = "{" + oriented_rotation(rotation_text) + "|" + Remove_Blanks(translation_codes(op_text)) + "}";
    if (symbol.size() > 15) symbol.resize(15);
    return symbol;
}

void Seitz_Symbol_Letters(std::string_view op_text, std::string& result, std::string_view rotation_text,
                          std::string* symbol) {
    std::string element;
    LTMD_Space_Group_Operations::Symmetry_Element_Symbol_From_Text(op_text, element, 40);
    element = std::string(Trim_Blanks(element));
    if (symbol) *symbol = element;

    // Three columns for the rotation: "-3+", " 2 ", " m ", " 1 ".
    std::string rotation = element.substr(0, element.empty() || element[0] != '-' ? 2 : 3);
    if (element.empty() || element[0] != '-') rotation.insert(rotation.begin(), ' ');
    rotation.resize(3, ' ');
    result = "{" + rotation + "|" + translation_codes(op_text) + "}";

    if (!rotation_text.empty()) {
        const std::string packed = Remove_Blanks(result);
        result = "{" + oriented_rotation(rotation_text) + packed.substr(packed.find('|'));
    }
}

}  // namespace Modalis
