// Texts as CIF values: the one quoting rule of every CIF the calculator writes, for the texts it
// holds from files, from the settings (the program citations) and from its own defaults.
#pragma once

#include <string>
#include <string_view>

namespace Calculator {

// A value between apostrophes when it holds none; otherwise between double quotes, or as a text
// field (";" lines) when it holds both, so that CIF readers take it whole.
std::string Cif_Quoted_Text(std::string_view value);

// A text as one CIF value: "?" when blank; as it stands when it is one already (a word that can
// be taken for nothing else, or a text between matching quotes that no quote of its own closes
// early: 'SHELXL (Sheldrick, 2015)'); otherwise quoted by Cif_Quoted_Text (the authors' own
// program becomes "the authors' own program").
std::string Cif_Item_Value(std::string_view value);

}  // namespace Calculator
