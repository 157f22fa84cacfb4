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
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
using namespace cif_detail;

constexpr float Eight_Pi_Squared = 78.95683f;
// Width of the text into which the lines of one row are gathered: a whole line of either
// width the callers hold, and what a row joined from shorter lines needs.
constexpr std::size_t Gathered_Length = File_Line_Length;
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
    int last_recognised() const { return *std::max_element(column.begin(), column.end()); }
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

bool begins_with(std::string_view text, std::string_view name) { return text.substr(0, name.size()) == name; }

// The header from line `from` on: every line that begins with one of the table's prefixes is
// the next column; the recognised names keep their column.
template <std::size_t N>
Header<N> read_header(std::span<const std::string> lines, int from, int last,
                      const std::array<std::string_view, N>& names, std::initializer_list<std::string_view> prefixes) {
    Header<N> header;
    int i = std::max(from, 1);
    for (; i <= last; ++i) {
        const std::string_view line = Trim_Left(lines[static_cast<std::size_t>(i - 1)]);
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

// One value(su) word; "?" and "." are CIF's unknown and inapplicable values and read as 0.
// False for a word that is not one finite number.
bool read_value(std::string_view word, float& value, float& sigma) {
    value = 0.0f;
    sigma = 0.0f;
    return word == "?" || word == "." || read_number_word(word, value, sigma);
}

// The words of a row (split_row_words), at most words.size() of them; returns how many.
int split_row(std::string_view text, std::span<std::string> words) {
    const std::vector<Row_Word> found = split_row_words(text, words.size(), Cif_Row_Word_Length);
    for (std::size_t k = 0; k < found.size(); ++k) words[k] = found[k].text;
    return static_cast<int>(found.size());
}

// Rows of a table from line `from` to `last`, gathered over as many lines as a row needs; calls
// use(words, line) for each complete row and returns the line at which the table ended (last + 1
// when it ran to the end), or 0 when use() refused a row.
template <typename Use>
int read_rows(std::span<const std::string> lines, int from, int last, int required, Use use) {
    std::string gathered;
    std::array<std::string, Cif_Row_Words> words;
    for (int i = from; i <= last; ++i) {
        const std::string joined = std::string(Trim_Right(gathered)) + " " + lines[static_cast<std::size_t>(i - 1)];
        gathered = cut_text(Trim_Left(joined), Gathered_Length);
        if (!gathered.empty() && (gathered.front() == '#' || gathered.front() == '?')) {
            gathered.clear();
            continue;
        }
        if (gathered.empty() || gathered.front() == '_' || starts_with_word(gathered, "loop_") ||
            starts_with_word(gathered, "data_"))
            return i;
        const int count = split_row(gathered, words);
        if (count < required) continue;
        if (!use(std::span<const std::string>(words.data(), static_cast<std::size_t>(count)), i)) return 0;
        gathered.clear();
    }
    return last + 1;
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
    LTMD_Text_Utilities::Find_Keyword_Numbers_And_Text(lines, first_line, last_line, "_atom_site_", text);
    Header<8> site = read_header(lines, first_line, last, Site_Names, {"_atom_site_", "_oxford_atom_site_"});
    // B is read only where the table gives no U.
    const bool b_iso = site.column[Uiso] == 0 && site.column[Biso] > 0;
    if (!b_iso) site.column[Biso] = 0;
    if (site.column[X] == 0 || site.column[Y] == 0 || site.column[Z] == 0) {
        Set_Structure_File_Error(Bad_Atoms);
        return false;
    }
    if (site.last_recognised() > Cif_Row_Words) {
        Set_Structure_File_Error(Bad_Atoms + ": a column of the atom-site table lies beyond the 15th");
        return false;
    }
    std::string failure;
    auto site_row = [&](std::span<const std::string> words, int) {
        Site_Atom_Type atom;
        if (!site_atom(site, b_iso, words, atom, failure)) return false;
        work.push_back(std::move(atom));
        return true;
    };
    const int site_end = read_rows(lines, site.first_row_line, last, site.last_recognised(), site_row);
    if (site_end == 0) {
        Set_Structure_File_Error(failure);
        return false;
    }
    first_line = site_end;
    return true;
}

// The anisotropic table, searched from first_line (where the atom-site table ended): the U_ij
// (or B_ij / 8 pi^2) of the atoms it names. first_line moves to its last row. False (error
// raised) when it is unusable.
bool read_aniso_table(std::span<const std::string> lines, int& first_line, int last_line, int last,
                      std::vector<Site_Atom_Type>& work) {
    std::string text;
    int aniso_first = first_line;
    LTMD_Text_Utilities::Find_Keyword_Numbers_And_Text(lines, aniso_first, last_line, "_atom_site_aniso_", text);
    if (!item_line_holds(lines, aniso_first, last_line, "_atom_site_aniso_")) return true;
    Header<7> aniso = read_header(lines, aniso_first, last, Aniso_Names, {"_atom_site_aniso"});
    // B_ij are read as U_ij = B_ij / 8 pi^2 where the table gives no U_ij.
    const bool b_ij = !aniso.all_present();
    if (b_ij) aniso = read_header(lines, aniso_first, last, Aniso_B_Names, {"_atom_site_aniso"});
    if (aniso.all_present() && aniso.last_recognised() > Cif_Row_Words) {
        Set_Structure_File_Error(Bad_Atoms + ": a column of the anisotropic table lies beyond the 15th");
        return false;
    }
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
    if (read_rows(lines, aniso.first_row_line, last, aniso.last_recognised(), aniso_row) == 0) {
        Set_Structure_File_Error(failure);
        return false;
    }
    if (last_row > 0) first_line = last_row;
    return true;
}

}  // namespace

void Extract_Cif_Atoms(std::span<const std::string> lines, int& first_line, int last_line, int& n_atoms,
                       Site_Atom_List_Type& atoms) {
    atoms = Site_Atom_List_Type{};
    n_atoms = 0;
    const int last = std::min(last_line, static_cast<int>(lines.size()));
    std::vector<Site_Atom_Type> work;
    if (!read_site_table(lines, first_line, last_line, last, work)) return;
    if (!read_aniso_table(lines, first_line, last_line, last, work)) return;
    n_atoms = static_cast<int>(work.size());
    atoms.N_Atoms = n_atoms;
    atoms.Atom = std::move(work);
}

}  // namespace LTMD_Structure_Files
