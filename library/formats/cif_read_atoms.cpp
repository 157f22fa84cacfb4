// CIF atom-site tables: positions, occupancies and isotropic U, then the anisotropic U_ij.
#include "library/formats/cif_read_atoms.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "library/formats/cif_read_support.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_keywords.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_uncertainty.hpp"
#include "library/maths/text_words.hpp"

namespace LTMD_Structure_Files {

namespace {

using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Atom_Lists::Site_Atom_Type;
using LTMD_Text_Utilities::Lower_Case_Copy;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
using namespace cif_detail;

constexpr float Eight_Pi_Squared = 78.95683f;
const std::string Bad_Atoms = " Error reading atoms";

// A table header: the column (1-based, 0 when absent) of each recognised name and the number of
// header lines.
template <std::size_t N>
struct Header {
    std::array<int, N> column{};
    int columns = 0;
    int first_row_line = 0;  // first line after the names
    bool all_present() const {
        return std::all_of(column.begin(), column.end(), [](int c) { return c > 0; });
    }
};

// Atom-site columns in this order: label, type symbol, x, y, z, occupancy, isotropic U, and the
// isotropic B read when the table has no U column.
constexpr std::array<std::string_view, 8> Site_Names = {"_atom_site_label",          "_atom_site_type_symbol",
                                                        "_atom_site_fract_x",        "_atom_site_fract_y",
                                                        "_atom_site_fract_z",        "_atom_site_occupancy",
                                                        "_atom_site_U_iso_or_equiv", "_atom_site_B_iso_or_equiv"};
enum Site_Column { Label, Type, X, Y, Z, Occupancy, Uiso, Biso };

// Anisotropic columns: label, then U_11, U_22, U_33, U_12, U_13, U_23; or the same with B_ij.
constexpr std::array<std::string_view, 7> Aniso_Names = {
    "_atom_site_aniso_label", "_atom_site_aniso_U_11", "_atom_site_aniso_U_22", "_atom_site_aniso_U_33",
    "_atom_site_aniso_U_12",  "_atom_site_aniso_U_13", "_atom_site_aniso_U_23"};
constexpr std::array<std::string_view, 7> Aniso_B_Names = {
    "_atom_site_aniso_label", "_atom_site_aniso_B_11", "_atom_site_aniso_B_22", "_atom_site_aniso_B_33",
    "_atom_site_aniso_B_12",  "_atom_site_aniso_B_13", "_atom_site_aniso_B_23"};

// CIF data names are case-insensitive: _ATOM_SITE_U_ISO_OR_EQUIV and _atom_site_u_iso_or_equiv name
// the same item.
bool begins_with(std::string_view text, std::string_view name) {
    return text.size() >= name.size() && std::equal(name.begin(), name.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

// The last line of the data block that holds line `at`: the line before the next "data_" line,
// else `last`. The tables of one block never take items of the next one.
int block_last_line(std::span<const std::string> lines, int at, int last) {
    for (int i = std::max(at, 1) + 1; i <= last; ++i)
        if (starts_with_word(Lower_Case_Copy(Trim_Left(lines[static_cast<std::size_t>(i - 1)])), "data_")) return i - 1;
    return last;
}

// The "data_" line that opens the block holding line `at`, else `first` (no such line after it).
int block_first_line(std::span<const std::string> lines, int at, int first) {
    for (int i = at; i > first; --i)
        if (starts_with_word(Lower_Case_Copy(Trim_Left(lines[static_cast<std::size_t>(i - 1)])), "data_")) return i;
    return first;
}

// The header from line `from` on: every line that begins with one of the table's prefixes is
// the next column; the recognised names keep their column.
template <std::size_t N>
Header<N> read_header(std::span<const std::string> lines, int from, int last,
                      const std::array<std::string_view, N>& names, std::initializer_list<std::string_view> prefixes) {
    Header<N> header;
    int i = std::max(from, 1);
    for (; i <= last; ++i) {
        const std::string_view line = Trim_Left(lines[static_cast<std::size_t>(i - 1)]);
        // Comments and blank lines between the names are white space, as between the values.
        if (Trim_Right(line).empty() || line.front() == Comment_Mark) continue;
        const bool in_table =
            std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view p) { return begins_with(line, p); });
        if (!in_table) break;
        ++header.columns;
        for (std::size_t k = 0; k < N; ++k)
            if (begins_with(line, names[k])) header.column[k] = header.columns;
    }
    header.first_row_line = i;
    return header;
}

// One value(su) word; "?" and "." are CIF's unknown and inapplicable values and read as 0
// (a coordinate is refused before it comes here).
// False for a word that is not one finite number.
bool read_value(std::string_view word, float& value, float& sigma) {
    value = 0.0f;
    sigma = 0.0f;
    return word == "?" || word == "." || read_number_word(word, value, sigma);
}

// The values of a table from line `from` to `last` as one stream, as CIF separates them by any
// white space: blank lines, "#" comments and line breaks inside a row are white space, a text
// field (";" in column 1 up to the next such line) is one value. Each run of `columns` values is a
// row, handed to use(row, line of its last value). The table ends at a data name, "loop_",
// "data_", "save_", "global_" or "stop_". Returns the line at which it ended (last + 1 when it ran
// to the end), or 0 when use() refused a row or the values do not fill whole rows (failure set).
template <typename Use>
int read_rows(std::span<const std::string> lines, int from, int last, int columns, Use use, std::string& failure,
              std::string_view table) {
    std::vector<std::string> row;
    row.reserve(static_cast<std::size_t>(std::max(columns, 1)));
    bool in_text_field = false;
    std::string text_field;
    auto take = [&](std::string value, int line) {
        row.push_back(std::move(value));
        if (static_cast<int>(row.size()) < columns) return true;
        const bool ok = use(std::span<const std::string>(row), line);
        row.clear();
        return ok;
    };
    int end = last + 1;
    for (int i = from; i <= last; ++i) {
        const std::string_view line = lines[static_cast<std::size_t>(i - 1)];
        if (in_text_field) {
            if (!line.empty() && line.front() == ';') {
                in_text_field = false;
                if (!take(std::string(Trim_Blanks(text_field)), i)) return 0;
            } else {
                text_field += std::string(line) + " ";
            }
            continue;
        }
        if (!line.empty() && line.front() == ';') {
            in_text_field = true;
            text_field = std::string(line.substr(1)) + " ";
            continue;
        }
        const std::string_view text = Trim_Left(line);
        if (!text.empty() && (text.front() == '_' || starts_with_word(text, "loop_") ||
                              starts_with_word(text, "data_") || starts_with_word(text, "save_") ||
                              starts_with_word(text, "global_") || starts_with_word(text, "stop_"))) {
            end = i;
            break;
        }
        // Values are kept whole: cut to 20 characters, Cl_a_very_long_label_name_1 and _2 were
        // one label, and the second atom's anisotropic row went to the first.
        for (Row_Word& word : split_row_words(text, std::string::npos, std::string::npos)) {
            if (!word.quoted && !word.text.empty() && word.text.front() == '#') break;  // a comment to the line's end
            if (!take(std::move(word.text), i)) return 0;
        }
    }
    if (!row.empty() || in_text_field) {
        failure = Bad_Atoms + ": the " + std::string(table) + " table ends inside a row (" +
                  std::to_string(row.size()) + " of its " + std::to_string(columns) + " values given)";
        return 0;
    }
    return end;
}

std::string bad_value(std::string_view label, std::string_view word) {
    return Bad_Atoms + ": the value " + std::string(word) + " of atom " + std::string(label) + " is not a number";
}

// The atom of one row of the atom-site table; false (failure set) for a value that is not
// a number. b_iso: the table gives B, not U.
bool site_atom(const Header<8>& site, bool b_iso, std::span<const std::string> words, Site_Atom_Type& atom,
               std::string& failure) {
    auto word = [&](Site_Column c) -> std::string_view {
        return site.column[c] > 0 ? std::string_view(words[static_cast<std::size_t>(site.column[c] - 1)]) : "";
    };
    atom.Label = std::string(word(Label));
    if (site.column[Type] > 0) {
        atom.Scatt_Symbol = cut_text(word(Type), LTMD_Atom_Lists::Scatt_Symbol_Length);
        atom.Chem_Symbol = LTMD_Atom_Lists::Chemical_Symbol_Of(word(Type));
    } else {
        atom.Chem_Symbol = LTMD_Atom_Lists::Chemical_Symbol_Of(atom.Label);
        atom.Scatt_Symbol = atom.Chem_Symbol;
    }
    atom.Occ = 1.0f;
    float u = 0.0f, u_std = 0.0f;
    const std::array<std::pair<Site_Column, std::pair<float*, float*>>, 5> values = {{
        {X, {&atom.X[0], &atom.X_Std[0]}},
        {Y, {&atom.X[1], &atom.X_Std[1]}},
        {Z, {&atom.X[2], &atom.X_Std[2]}},
        {Occupancy, {&atom.Occ, &atom.Occ_Std}},
        {b_iso ? Biso : Uiso, {&u, &u_std}},
    }};
    for (const auto& [column, target] : values) {
        if (site.column[column] == 0) continue;
        // An unknown or inapplicable coordinate leaves the atom nowhere: read as 0 it would stand
        // on the origin plane, with a multiplicity and occupancy of that place.
        if (column <= Z && (word(column) == "?" || word(column) == ".")) {
            failure = Bad_Atoms + ": the " + "xyz"[column - X] + " coordinate of atom " + atom.Label + " is " +
                      (word(column) == "?" ? "unknown (?)" : "inapplicable (.)");
            return false;
        }
        if (!read_value(word(column), *target.first, *target.second)) {
            failure = bad_value(atom.Label, word(column));
            return false;
        }
    }
    if (b_iso) {
        u /= Eight_Pi_Squared;
        u_std /= Eight_Pi_Squared;
    }
    atom.Uequiv = u;
    atom.Biso = Eight_Pi_Squared * u;
    atom.Biso_Std = Eight_Pi_Squared * u_std;
    atom.U_Type = "u_ij";
    return true;
}

// The atom-site table from first_line on, its atoms into work; first_line moves to where
// the table ended. False (error raised) when the table is unusable.
bool read_site_table(std::span<const std::string> lines, int& first_line, int last_line, int last,
                     std::vector<Site_Atom_Type>& work) {
    std::string text;
    // The first "_atom_site_" line that does not belong to an anisotropic table: CIF loops may
    // stand in any order, so an anisotropic table before the atom sites is passed over.
    for (int position = first_line;;) {
        int at = position;
        LTMD_Text_Utilities::Find_Keyword_Numbers_And_Text(lines, at, last_line, "_atom_site_", text, std::nullopt,
                                                           std::nullopt, nullptr, Comment_Mark);
        if (!item_line_holds(lines, at, last_line, "_atom_site_")) break;
        if (!Lower_Case_Copy(Trim_Blanks(lines[static_cast<std::size_t>(at - 1)])).starts_with("_atom_site_aniso")) {
            first_line = at;
            break;
        }
        position = at + 1;
    }
    Header<8> site = read_header(lines, first_line, last, Site_Names, {"_atom_site_", "_oxford_atom_site_"});
    // B is read only where the table gives no U.
    const bool b_iso = site.column[Uiso] == 0 && site.column[Biso] > 0;
    if (!b_iso) site.column[Biso] = 0;
    if (site.column[X] == 0 || site.column[Y] == 0 || site.column[Z] == 0) {
        Set_Structure_File_Error(Bad_Atoms);
        return false;
    }
    std::string failure;
    auto site_row = [&](std::span<const std::string> words, int) {
        Site_Atom_Type atom;
        if (!site_atom(site, b_iso, words, atom, failure)) return false;
        work.push_back(std::move(atom));
        return true;
    };
    const int site_end = read_rows(lines, site.first_row_line, last, site.columns, site_row, failure, "atom-site");
    if (site_end == 0) {
        Set_Structure_File_Error(failure);
        return false;
    }
    first_line = site_end;
    return true;
}

// The anisotropic table, searched from first_line (where the atom-site table ended), else from
// block_first (a table that stands before the atom sites): the U_ij (or B_ij / 8 pi^2) of the
// atoms it names. first_line moves to its last row. False (error raised) when it is unusable.
bool read_aniso_table(std::span<const std::string> lines, int& first_line, int last_line, int last,
                      std::vector<Site_Atom_Type>& work, int block_first) {
    std::string text;
    int aniso_first = first_line;
    LTMD_Text_Utilities::Find_Keyword_Numbers_And_Text(lines, aniso_first, last_line, "_atom_site_aniso_", text,
                                                       std::nullopt, std::nullopt, nullptr, Comment_Mark);
    if (!item_line_holds(lines, aniso_first, last_line, "_atom_site_aniso_")) {
        aniso_first = block_first;
        LTMD_Text_Utilities::Find_Keyword_Numbers_And_Text(lines, aniso_first, last_line, "_atom_site_aniso_", text,
                                                           std::nullopt, std::nullopt, nullptr, Comment_Mark);
        if (!item_line_holds(lines, aniso_first, last_line, "_atom_site_aniso_")) return true;
    }
    Header<7> aniso = read_header(lines, aniso_first, last, Aniso_Names, {"_atom_site_aniso"});
    // B_ij are read as U_ij = B_ij / 8 pi^2 where the table gives no U_ij.
    const bool b_ij = !aniso.all_present();
    if (b_ij) aniso = read_header(lines, aniso_first, last, Aniso_B_Names, {"_atom_site_aniso"});
    if (!aniso.all_present()) return true;
    int last_row = 0;
    std::string failure;
    auto aniso_row = [&](std::span<const std::string> words, int line) {
        last_row = line;
        const std::string_view label = words[static_cast<std::size_t>(aniso.column[0] - 1)];
        // The whole label names the atom: C1 is not C10 or C1A.
        const auto atom =
            std::find_if(work.begin(), work.end(), [&](const Site_Atom_Type& a) { return a.Label == label; });
        if (atom == work.end()) return true;
        std::array<float, 6> u{}, u_std{};
        for (std::size_t k = 0; k < 6; ++k) {
            const std::string_view w = words[static_cast<std::size_t>(aniso.column[k + 1] - 1)];
            if (!read_value(w, u[k], u_std[k])) {
                failure = bad_value(label, w);
                return false;
            }
            if (b_ij) {
                u[k] /= Eight_Pi_Squared;
                u_std[k] /= Eight_Pi_Squared;
            }
        }
        atom->U = u;
        atom->U_Std = u_std;
        atom->Thermal_Type = "aniso";
        atom->Biso = 0.0f;
        atom->Biso_Std = 0.0f;
        return true;
    };
    if (read_rows(lines, aniso.first_row_line, last, aniso.columns, aniso_row, failure, "anisotropic") == 0) {
        Set_Structure_File_Error(failure);
        return false;
    }
    if (last_row > 0) first_line = last_row;
    return true;
}

}  // namespace

void Extract_Cif_Atoms(std::span<const std::string> lines, int& first_line, int last_line, int& n_atoms,
                       Site_Atom_List_Type& atoms) {
    const int first_line_in = first_line;
    atoms = Site_Atom_List_Type{};
    n_atoms = 0;
    const int last = std::min(last_line, static_cast<int>(lines.size()));
    std::vector<Site_Atom_Type> work;
    if (!read_site_table(lines, first_line, last_line, last, work)) return;
    // The anisotropic table belongs to the data block of the atom sites: searched from where the
    // site table ended to the block's end, else from the block's start.
    const int site_end = std::min(first_line, last);
    const int block_first = block_first_line(lines, site_end - 1, std::max(first_line_in, 1));
    const int block_last = block_last_line(lines, site_end - 1, last);
    if (!read_aniso_table(lines, first_line, std::min(last_line, block_last), block_last, work, block_first)) return;
    n_atoms = static_cast<int>(work.size());
    atoms.N_Atoms = n_atoms;
    atoms.Atom = std::move(work);
}

}  // namespace LTMD_Structure_Files
