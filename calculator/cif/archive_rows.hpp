// The data rows of seven loops of a SHELXL archive, rewritten in fixed columns while the archive
// is copied: atom types, atom sites, anisotropic displacements, bonds, angles, torsions and
// hydrogen bonds. Each routine reads rows from in_unit and writes them to out_unit until a blank
// line or the end of the file, and leaves that last line in KEYWORD_FLAGS.READ_LINE.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Calculator {

void WRITE_ARCHIVE_ATOM_TYPE_ROWS(int in_unit, int out_unit);
void WRITE_ARCHIVE_ATOM_SITE_ROWS(int in_unit, int out_unit);
void WRITE_ARCHIVE_ANISO_ROWS(int in_unit, int out_unit);
void WRITE_ARCHIVE_BOND_ROWS(int in_unit, int out_unit);
void WRITE_ARCHIVE_ANGLE_ROWS(int in_unit, int out_unit);
void WRITE_ARCHIVE_TORSION_ROWS(int in_unit, int out_unit);
void WRITE_ARCHIVE_HBOND_ROWS(int in_unit, int out_unit);

// Where the value that begins at `from` ends: the first blank, tab or comma at or after it
// (npos when the row ends first). A plain loop: find_first_of looks each character up in the
// set, a cost the readers pay on every character of an archive.
inline std::size_t Archive_Value_End(std::string_view row, std::size_t from) {
    for (std::size_t i = from; i < row.size(); ++i)
        if (const char c = row[i]; c == ' ' || c == '\t' || c == ',') return i;
    return std::string_view::npos;
}

// The values of a row read as free format: blank- or comma-separated, a quoted value (' or ")
// kept whole and without its quotes (kept when it holds blanks), "/" ends the row; at most
// max_fields values.
std::vector<std::string> Split_Archive_Row(std::string_view row, std::size_t max_fields);

// Lays the fields out with a layout text of aw (w columns, blank-padded), nx / x (blanks) and
// repeat counts (2a5), fields taken in order. A field longer than its column is kept whole, and
// one that fills its column is followed by a blank when a field follows at once, so values
// never run together.
std::string Lay_Out_Row(std::string_view layout, const std::vector<std::string>& fields);

// The layout of an atom-site row (without parentheses) around the numbers' layout text, from
// the loop description of KEYWORD_FLAGS; empty when the loop has no layout of its own.
std::string Atom_Site_Row_Layout(const std::vector<std::string>& fields, std::string_view numbers);

}  // namespace Calculator
