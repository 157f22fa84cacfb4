// The chemical formula and the unit-cell content: a formula text split into species and counts
// per formula unit, and the content text rebuilt from the species list.
#pragma once

#include <string>

namespace Calculator {

// The most words a formula may have.
inline constexpr int Max_Formula_Words = 20;

// Splits a one-word formula ("C6H12O") before every letter that follows a numeric character and
// sets the word count ("C6 H12 O", 3). A formula that begins with a numeric character gets the
// wrong-formula message and is left as it is.
void INSERT_BLANK(std::string& ARG_LINE, int& count);
// How the element symbols of a formula are told apart.
enum class Formula_Reading {
    // By their case, as typed after CHEM: each symbol is a capital and its lower-case letters
    // ("C6H5NO2" is C6 H5 N O2, "No2" is nobelium, "NaCl" is Na Cl); a word with a letter that
    // starts no symbol ("nacl", "c6") is refused.
    By_Case,
    // A CIF's _chemical_formula_sum: blank-separated words, a word whose letters are all of one
    // case being one symbol whatever its case ("cl2", "SI"), a word of mixed case read by case.
    Cif_Words,
};

// Fills TYPE, STO and NUMBER (= STO x Z) from the formula, with Z = 1 when no ZUNIT was typed,
// rebuilds the content text, sets the CHEM flag and lowers CONT and SFAC. A one-word formula is
// split first (INSERT_BLANK), which rewrites the text and the count. A symbol given twice counts
// once with the sum of its counts. A formula with a word that begins with a numeric character, a
// count that is no number or is negative, a symbol its reading cannot tell, or more than 20
// species gets a message and changes nothing. True when the formula was taken.
bool DECODE_CHEM_STRING(std::string& formula, int& count, Formula_Reading reading = Formula_Reading::By_Case);
// Rebuilds the content text of MOLECULE from TYPE and NUMBER: for each species a blank, the
// symbol, a blank and its atoms per cell as F6.2.
void GET_CONTENT();

}  // namespace Calculator
