/*
 * Checks what a user gives as an element, either a symbol with an optional charge or an atomic
 * number, against the atomic data table. Symbols are compared in upper case after the charge is
 * cut off, and numbers are replaced by the table's symbol. Both checks report through OK, which
 * they set to false first.
 */
#include "calculator/elements/element_labels.hpp"

#include <charconv>
#include <cstddef>

#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

constexpr int Last_Number_Accepted = 98;  // elements reachable by number: 1 to 98
// Stands for "D" when an element is given by number.
constexpr int Deuterium_Entry = 201;
constexpr std::size_t Label_Length = 4;

// The symbol part of a label: cut before the first "+", else before the first "-", when that
// sign is not the first character.
std::string_view Symbol_Part(std::string_view label) {
    // A "+" anywhere is preferred to an earlier "-". "FE+3" gives "FE" and "O-2" gives "O", while
    // a label that starts with its only sign is kept whole.
    for (char sign : {'+', '-'}) {
        const std::size_t at = label.find(sign);
        if (at != std::string_view::npos && at >= 1) return label.substr(0, at);
    }
    return label;
}

}  // namespace

bool Label_Reads_As_Integer(std::string_view label, int& number) {
    std::string_view text = Trim_Blanks(label);
    // One sign at most: from_chars takes a "-" but no "+".
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return false;
    }
    if (text.empty()) return false;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12A" fails, as does a value too large for int; number
    // then keeps its former value.
    if (error != std::errc{} || end != text.data() + text.size()) return false;
    number = value;
    return true;
}

void SYMBOL_TO_WRITE(std::string_view SYMBOL, std::string& WS) {
    const std::string_view text = Trim_Right(SYMBOL);
    if (text.empty()) {
        WS.clear();
        return;
    }
    WS = U_CASE(text.substr(0, 1));
    if (text.size() > 1) WS += L_CASE(text.substr(1));
    // Cut first and trimmed afterwards, since the cut can leave a blank at the end.
    if (WS.size() > Label_Length) WS.resize(Label_Length);
    WS = std::string(Trim_Right(WS));
}

void VERIF_ATOMIC_SYMBOL(std::string_view INPUT_SYMB_CAR, std::string& SYMB_CAR, bool& OK) {
    OK = false;
    const std::string_view label = Trim_Right(INPUT_SYMB_CAR);
    // Set even when the symbol proves unknown, so callers must look at OK.
    SYMB_CAR = std::string(Trim_Right(Symbol_Part(label)));
    const std::string wanted = U_CASE(SYMB_CAR);
    // A blank symbol would match the entries without one.
    if (Trim_Blanks(wanted).empty()) return;
    for (int j = 1; j <= Atom_Entry_Count; ++j) {
        if (Atom_Entry(j).SYMB != wanted) continue;
        OK = true;
        std::string form;
        SYMBOL_TO_WRITE(label, form);
        WRITE_INFO("");
        WRITE_INFO("  >> " + form + ":");
        WRITE_INFO("");
        return;
    }
}

void VERIF_ATOMIC_NUMBER(std::string& label, std::string& symbol, bool& OK) {
    OK = false;
    int number = 0;
    if (!Label_Reads_As_Integer(label, number) || number == 0) return;
    // Tested before the range check, which would reject it.
    if (number == Deuterium_Entry) {
        label = "D";
        symbol = "D";
        OK = true;
        return;
    }
    if (number < 0 || number > Last_Number_Accepted) {
        WRITE_INFO("");
        WRITE_INFO("   !!! " + std::string(Trim_Right(label)) + ": incorrect atomic number !!");
        return;
    }
    label = Atom_Entry(number).SYMB;
    OK = true;
}

}  // namespace Calculator
