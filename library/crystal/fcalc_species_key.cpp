// Keys of the X-ray form-factor table for the scattering symbols that files give atoms.
#include "library/crystal/fcalc_species_key.hpp"

#include <cctype>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Fcalc {

namespace {

bool is_digits(std::string_view s) {
    for (const char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

std::string Scattering_Table_Key(std::string_view symbol) {
    const std::string lower = LTMD_Text_Utilities::Lower_Case_Copy(LTMD_Text_Utilities::Trim_Blanks(symbol));
    std::size_t n = 0;
    while (n < lower.size() && std::isalpha(static_cast<unsigned char>(lower[n]))) ++n;
    const std::string_view element = std::string_view(lower).substr(0, n);
    const std::string_view charge = std::string_view(lower).substr(n);
    if (element.empty() || charge.empty()) return lower;
    const char sign = charge.back();
    if (sign == '+' || sign == '-') {
        // Charge before the sign: "3+", or the sign alone for a charge of 1.
        const std::string_view digits = charge.substr(0, charge.size() - 1);
        if (!is_digits(digits)) return lower;
        return std::string(element) + sign + (digits.empty() ? std::string("1") : std::string(digits));
    }
    // The table's own form ("fe+3") and every other form stay as they are.
    return lower;
}

}  // namespace LTMD_Fcalc
