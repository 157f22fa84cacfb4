// Routines of the element reports written elsewhere in this group, with placeholder bodies.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// The symbol form of SYMBOL: its first character in capitals, the following ones small, cut to
// 4 characters; digits and signs are unchanged. Held without trailing blanks.
void SYMBOL_TO_WRITE(std::string_view SYMBOL, std::string& WS);

}  // namespace Calculator
