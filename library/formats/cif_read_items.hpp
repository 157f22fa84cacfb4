// CIF item readers: single items and small groups of items taken from CIF lines held in memory.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace LTMD_Structure_Files {

// Every reader takes the CIF as lines (line i is lines[i - 1], not adjusted), the first line
// searched (1-based, in and out) and the last line searched (beyond the number of lines it
// counts as the number of lines). An item is found by its name anywhere in a line, in any case,
// matched as a string (so "_cell_length_a" is also found inside a longer name that begins with
// it); blank lines and lines whose first non-blank character is "!" are passed over. Its value
// is the text after the word that holds the name. When an item is found the first line moves to
// its line (the numeric readers: only when its numbers read without error); otherwise it stays.
// The results keep fixed defaults when the item is absent or unreadable. None of the readers
// reports an error or touches the structure-file error pair; the number readers may leave the
// text-utilities pair set. Texts are returned without trailing blanks, cut to the widths given.
// Names of other forms (with a full stop between category and attribute) are not recognised.

// Widths of the results as the library's callers declare them.
inline constexpr std::size_t Cif_Symbol_Length = 40;
inline constexpr std::size_t Cif_Operator_Length = 40;
inline constexpr std::size_t Cif_Title_Length = 80;
inline constexpr std::size_t Cif_Element_Length = 2;
inline constexpr int Cif_Formula_Words = 15;

// The six cell values a, b, c (angstrom), alpha, beta, gamma (degrees) and optionally their
// standard uncertainties, read as value(su) ("5.4307(2)"). An item is taken when exactly one
// value reads from it; otherwise it keeps 1, 1, 1, 90, 90, 90 (uncertainty 0). Each name is
// searched from the caller's first line; on return the first line is that of
// "_cell_angle_gamma" when it read without error, else the caller's.
void Extract_Cif_Cell(std::span<const std::string> lines, int& first_line, int last_line,
                      std::array<float, 6>& cell, std::array<float, 6>* cell_std = nullptr);

// "_chemical_name_common", else "_chemical_name_systematic"; "; ?" and "#" give a blank name.
// A quoted value gives the text between its outer quotes, an unquoted one is kept as it is.
void Extract_Cif_Chemical_Name(std::span<const std::string> lines, int& first_line, int last_line,
                               std::string& name, std::size_t name_length = std::string::npos);

// "_chemical_formula_sum" (the whole name): its value in any CIF form ('C6 H12 O6', "Na Cl", Si,
// a ';' text field; on the item's line, else on the next) split into element symbols and their
// counts ('C6 H12 O6': C 6, H 12, O 6); a word that runs elements together is split before its
// capitals ('C6H12O6' and 'SiO2' as 'C6 H12 O6' and 'Si O2'). A missing item, "?", a value that
// cannot be read (an unclosed quote, a bare word with more words after it) or a count beyond
// single precision gives 0 elements. symbols (and counts) are filled as far as they reach; when
// the formula holds more elements than they have room for, the text-utilities error pair says
// how many there were and how many were kept.
void Extract_Cif_Formula_Sum(std::span<const std::string> lines, int& first_line, int last_line, int& n_elements,
                             std::span<std::string> symbols, std::optional<std::span<float>> counts = std::nullopt,
                             std::size_t symbol_length = Cif_Element_Length);

// "_symmetry_space_group_name_Hall", else "_space_group_name_Hall": the quoted text, or a value
// without quotes up to the end of its line or a comment ("Pnma", "P21/c", P 21/c, -P 2ybc: the
// whole symbol, never its first word); "?", "." and "#" give a blank symbol; taken
// from the next line when the item's own line has no value (an item name, "loop_" or ";" there
// gives a blank symbol).
void Extract_Cif_Hall_Symbol(std::span<const std::string> lines, int& first_line, int last_line,
                             std::string& hall, std::size_t symbol_length = Cif_Symbol_Length);

// "_symmetry_space_group_name_H-M", else "_space_group_name_H-M_alt", as the Hall symbol, then
// the setting letters at the end written as the table names them: "R -3 m R" gives
// "R -3 m :R", "P n n n S" gives "P n n n", "F d -3 m Z1" gives "F d -3 m :1", "R -3 m H"
// and "R -3 m:R" stay as they are.
void Extract_Cif_HM_Symbol(std::span<const std::string> lines, int& first_line, int last_line,
                           std::string& hm, std::size_t symbol_length = Cif_Symbol_Length);

// "_diffrn_radiation_wavelength" when exactly one number follows it, or, when the name heads a
// column of a loop, the number in that column of the loop's first row; 0.71073 otherwise.
void Extract_Cif_Wavelength(std::span<const std::string> lines, int& first_line, int last_line, float& wavelength);

// The operator texts of "_symmetry_equiv_pos_as_xyz", else "_space_group_symop_operation_xyz".
// In a loop, the item's column among the loop's names is taken from each row, the rows read as
// CIF words (quoted or not, a row may run over several lines; the identifier columns of
// "_space_group_symop_id" or "_symmetry_equiv_pos_site_id" are skipped); outside a loop, the
// value on the item's line and the lines after it. Operators written without quotes and with
// blanks after their commas ("1 x, y, z") are joined again; words that are no operator ("?",
// ".", identifiers in a column the header does not name) are passed over, and so are lines
// beginning "#". The list ends at a blank line (the first line becomes the line after it), or
// at an item name, "loop_", "data_" or a text field (the first line becomes that line). At most
// operators.size() texts are stored, each cut to operator_length; n_operators counts those
// stored.
void Extract_Cif_Symmetry_Operators(std::span<const std::string> lines, int& first_line, int last_line,
                                    int& n_operators, std::span<std::string> operators,
                                    std::size_t operator_length = Cif_Operator_Length);

// "_publ_section_title": the value on the item's line (however short: Si), the next line when
// the item's line has none, or the second line after the item when the next line opens a text
// field (";" alone). "; ?" and "#" give a blank title; quoted text loses its outer quotes.
void Extract_Cif_Title(std::span<const std::string> lines, int& first_line, int last_line, std::string& title,
                       std::size_t title_length = Cif_Title_Length);

// "_cell_formula_units_Z": the integer part of the one number that follows it; 0 otherwise.
void Extract_Cif_Z(std::span<const std::string> lines, int& first_line, int last_line, int& z);

}  // namespace LTMD_Structure_Files
