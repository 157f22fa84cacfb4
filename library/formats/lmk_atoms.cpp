// LMK files: ATOM lines, their anisotropic lines and atom lists read from a range of lines.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "library/crystal/atom_lists_records.hpp"
#include "library/formats/lmk_internal.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_case.hpp"
#include "library/maths/text_keywords.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"

namespace LTMD_Structure_Files {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Upper_Case_Copy;

// Labels are kept as the writer writes them, whole up to the atom record's width (Fe1_oct and
// Fe1_oc2 stay two atoms).
constexpr std::size_t Label_Word_Length = LTMD_Atom_Lists::Label_Length;
// Longer species are cut before the chemical symbol and the charge are taken, so a charge must lie
// within the first five characters.
constexpr std::size_t Species_Word_Length = 5;
// Only the first seven values have a field in the atom. The extra room lets a longer line be read,
// and values eight to ten are then ignored.
constexpr int Max_Atom_Values = 10;

std::string cut(std::string_view s, std::size_t length) {
    return std::string(Trim_Right(s.substr(0, std::min(s.size(), length))));
}

// The next word of the line (the line keeps the rest), cut to length.
std::string next_word(std::string& line, std::size_t length) {
    std::string word;
    LTMD_Text_Utilities::Cut_First_Word(line, nullptr, &word);
    return cut(word, length);
}

// A plain range test does not depend on the locale and, unlike std::isdigit, is defined for
// negative char values.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The character at a 1-based position of the species field, a blank past its end.
char at(std::string_view s, std::size_t position) { return position <= s.size() ? s[position - 1] : ' '; }

// A one-character integer field: a blank reads 0, a digit its value, anything else fails.
bool digit_field(char c, int& value) {
    if (c == ' ') {
        value = 0;
        return true;
    }
    if (!is_digit(c)) return false;
    value = c - '0';
    return true;
}

// The charge written in a species such as Fe3+, O2-, Fe+3 or K+1: the digit next to the
// first "+" (else the first "-"), by the position of the sign.
float charge_of_species(std::string_view s) {
    // A "+" anywhere wins over a "-", and without either sign the charge is 0.
    std::size_t p = s.find('+');
    float sign = 1.0f;
    if (p == std::string_view::npos) {
        p = s.find('-');
        sign = -1.0f;
    }
    if (p == std::string_view::npos) return 0.0f;
    ++p;  // 1-based
    int magnitude = 0;
    switch (p) {
        case 2:
        // At positions 2 and 4 the digit is the third character either way: after the sign in K+1,
        // before it in Fe3+.
        case 4:
            if (!digit_field(at(s, 3), magnitude)) magnitude = 0;
            break;
        // The digit before the sign is tried first: O2- has its sign at 3 and "2" at 2, giving -2.
        // In Fe+3 the second character is a letter, so the fourth is read, giving +3.
        case 3:
            if (is_digit(at(s, 2)))
                magnitude = at(s, 2) - '0';
            else if (!digit_field(at(s, 4), magnitude))
                magnitude = 0;
            break;
        default:
            magnitude = 0;
    }
    return sign * float(magnitude);
}

// A number too large for float becomes infinite. The callers test for this before they store
// anything.
bool all_finite(std::span<const float> v) {
    return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

}  // namespace

// Takes the words off the front of the line one by one, so their order is fixed: keyword, label,
// species, then the numbers in what is left. On failure the atom holds defaults plus whatever was
// read so far, so callers must look at the error pair before using it.
void Read_LMK_Atom_Line(std::string& line, Site_Atom_Type& atom) {
    Clear_Structure_File_Error();
    LTMD_Atom_Lists::Set_Atom_Defaults(atom);

    // The info text; the "#" tail stays in the line and ends the reading of the values.
    if (const auto hash = line.find('#'); hash != std::string::npos)
        atom.Info = cut(std::string_view(line).substr(hash + 1), LTMD_Atom_Lists::Info_Length);

    if (Upper_Case_Copy(next_word(line, 4)) != "ATOM") {
        Set_Structure_File_Error(" Error reading the ATOM keyword");
        return;
    }
    atom.Label = next_word(line, Label_Word_Length);
    const std::string species = next_word(line, Species_Word_Length);
    atom.Chem_Symbol = LTMD_Atom_Lists::Chemical_Symbol_Of(species);
    atom.Scatt_Symbol = cut(species, LTMD_Atom_Lists::Scatt_Symbol_Length);

    // The values are read from the whole line: a value past any column counts as the others.
    const std::string buffer = "atm " + std::string(Trim_Blanks(line));
    std::array<float, Max_Atom_Values> value{}, sigma{};
    int count = 0, position = 1;
    LTMD_Text_Utilities::Find_Keyword_Values_With_Sigmas(std::span<const std::string>(&buffer, 1), position, 1, "atm",
                                                         value, sigma, count);
    // The finder also accepts words such as 1.2.3, so the count is limited to the leading words
    // that are proper numbers. In "0.1 0.2 1.2.3 0.5" at most two values remain and the line is
    // refused. A separate "#" word stops the count in the same way. The 4 skips the "atm " put in
    // front.
    count = std::min(count, lmk_detail::Well_Formed_Numbers(std::string_view(buffer).substr(std::min<std::size_t>(buffer.size(), 4)), true));
    if (count == 0) {
        Set_Structure_File_Error("Error reading parameters of atom:" + atom.Label);
        return;
    }
    if (count < 3) {
        Set_Structure_File_Error("Error reading Coordinates of atom:" + atom.Label);
        return;
    }
    // Values past the seventh are not stored, so an overflow there does not refuse the line.
    const auto used = std::size_t(std::min(count, 7));
    if (!all_finite(std::span<const float>(value.data(), used)) || !all_finite(std::span<const float>(sigma.data(), used))) {
        Set_Structure_File_Error("Value not finite in the parameters of atom:" + atom.Label);
        return;
    }
    for (int k = 0; k < 3; ++k) {
        atom.X[k] = value[std::size_t(k)];
        atom.X_Std[k] = sigma[std::size_t(k)];
    }
    // The meaning of a value comes from its place alone: a charge can be given only after the six
    // values before it. Fields without a value keep their defaults.
    if (count >= 4) {
        atom.Biso = value[3];
        atom.Biso_Std = sigma[3];
    }
    if (count >= 5) {
        atom.Occ = value[4];
        atom.Occ_Std = sigma[4];
    }
    if (count >= 6) atom.Vaviru = value[5];
    if (count >= 7) atom.Charge = value[6];
    // A charge written as 0 counts as not given: Fe3+ with a seventh value of 0 still receives +3.
    if (std::fabs(atom.Charge) < 1.0e-5f) atom.Charge = charge_of_species(species);
}

void Read_LMK_Aniso_Line(std::string_view line, Site_Atom_Type& atom, std::string_view u_type) {
    Clear_Structure_File_Error();
    atom.U_Type = cut(u_type, LTMD_Atom_Lists::U_Type_Length);
    std::string rest(line);
    LTMD_Text_Utilities::Cut_First_Word(rest);
    // The cut also removes trailing blanks, so a line with nothing but its keyword leaves "uval",
    // four characters long.
    const std::string buffer = cut("uval " + rest, std::max<std::size_t>(line.size(), 5));
    // One more than six, so that a seventh value is seen.
    std::array<float, 7> value{}, sigma{};
    int count = 0, position = 1;
    LTMD_Text_Utilities::Find_Keyword_Values_With_Sigmas(std::span<const std::string>(&buffer, 1), position, 1, "uval",
                                                         value, sigma, count);
    // The minimum matters here: for the four-character buffer of an empty line, substr(5) would
    // throw. With it the text is empty, the count is 0 and the line is refused normally.
    count = std::min(count, lmk_detail::Well_Formed_Numbers(std::string_view(buffer).substr(std::min<std::size_t>(buffer.size(), 5)), true));
    if (count != 6 || !all_finite(std::span<const float>(value.data(), 6)) ||
        !all_finite(std::span<const float>(sigma.data(), 6))) {
        Set_Structure_File_Error("  Error reading the anisotropic thermal parameters of atom:" + atom.Label);
        return;
    }
    // U, U_Std and the thermal type change only after all six pairs have passed, so a refused line
    // leaves them as they were.
    std::copy_n(value.begin(), 6, atom.U.begin());
    std::copy_n(sigma.begin(), 6, atom.U_Std.begin());
    atom.Thermal_Type = "aniso";
}

namespace lmk_detail {

namespace {

// A leading "+" is refused, though one is allowed in the exponent. Both ".5" and "5." pass.
bool plain_number(std::string_view w) {
    std::size_t i = 0;
    if (i < w.size() && w[i] == '-') ++i;
    int digits = 0, points = 0;
    for (; i < w.size() && w[i] != 'E' && w[i] != 'e'; ++i) {
        if (w[i] == '.') {
            if (++points > 1) return false;
        } else if (is_digit(w[i])) {
            ++digits;
        } else {
            return false;
        }
    }
    // Refuses an empty word, "-", "." and an exponent without a number before it, such as "e5".
    if (digits == 0) return false;
    if (i == w.size()) return true;
    ++i;  // the exponent letter
    if (i < w.size() && (w[i] == '-' || w[i] == '+')) ++i;
    // An exponent letter needs at least one digit after it: "1e" and "1e-" fail, "1e-3" passes.
    if (i == w.size()) return false;
    for (; i < w.size(); ++i)
        if (!is_digit(w[i])) return false;
    return true;
}

}  // namespace

int Well_Formed_Numbers(std::string_view text, bool with_sigma) {
    int n = 0;
    std::string rest(Trim_Blanks(text));
    while (!rest.empty()) {
        std::string word;
        LTMD_Text_Utilities::Cut_First_Word(rest, nullptr, &word);
        const auto open = word.find('(');
        if (open == std::string::npos) {
            if (!plain_number(word)) break;
        } else {
            // The test for ")" must come before the lengths are computed: for "5(" the subtraction
            // would wrap below zero. In "5.4321(3)" the bracket is at index 6 of 9 characters, so
            // one character, "3", is taken from index 7.
            if (!with_sigma || word.back() != ')' || !plain_number(std::string_view(word).substr(0, open)) ||
                !plain_number(std::string_view(word).substr(open + 1, word.size() - open - 2)))
                break;
        }
        ++n;
    }
    return n;
}

std::string Working_Line(std::string_view line) { return cut(Trim_Left(line), Working_Line_Length); }

std::vector<std::string> Keyword_Lines(std::span<const std::string> lines) {
    std::vector<std::string> kept(lines.begin(), lines.end());
    for (std::string& l : kept) {
        const std::string head = LTMD_Text_Utilities::Lower_Case_Copy(Working_Line(l));
        // The line is emptied, not removed, so that the 1-based line numbers and ranges still fit
        // the result.
        if (head.starts_with("title") || head.starts_with("phase_") || head.starts_with("cmdl")) l.clear();
    }
    return kept;
}

bool Read_Atom_Range(std::span<const std::string> lines, int first, int last, std::size_t capacity, bool anisotropic,
                     std::vector<Site_Atom_Type>& atoms) {
    atoms.clear();
    const auto fail = [&atoms] {
        atoms.clear();
        return false;
    };
    // The wide type and the limits keep the loop within the lines even when last is the largest
    // int or first is below 1.
    const long long n = static_cast<long long>(lines.size());
    const long long to = std::min<long long>(last, n);
    for (long long i = std::max(first, 1); i <= to; ++i) {
        const std::string& text = lines[std::size_t(i - 1)];
        // The keyword begins in the first column.
        if (Upper_Case_Copy(std::string_view(text).substr(0, std::min<std::size_t>(text.size(), 4))) != "ATOM") continue;
        // The atom reader eats the words it reads, and the caller's lines must stay unchanged.
        std::string copy = text;
        Site_Atom_Type atom;
        Read_LMK_Atom_Line(copy, atom);
        if (Structure_File_Error) return fail();
        // The limit is the end of the text, not last, so an atom on the final line of the range
        // still gets its anisotropic line. As i is 1-based, lines[i] is the line after it.
        if (anisotropic && i < n) {
            const std::string& next = lines[std::size_t(i)];
            const std::string key = Upper_Case_Copy(std::string_view(next).substr(0, std::min<std::size_t>(next.size(), 4)));
            const std::string_view u_type = key == "U_IJ" ? "u_ij" : key == "B_IJ" ? "b_ij" : key == "BETA" ? "beta" : "";
            if (!u_type.empty()) {
                Read_LMK_Aniso_Line(next, atom, u_type);
                if (Structure_File_Error) return fail();
            }
        }
        // Tested before the append: with room for two atoms, the third ATOM line fails the whole
        // read and the first two are dropped as well.
        if (atoms.size() >= capacity) {
            Set_Structure_File_Error(" More ATOM lines than the atom list holds (" + std::to_string(capacity) + ")");
            return fail();
        }
        atoms.push_back(std::move(atom));
    }
    return true;
}

}  // namespace lmk_detail

void Read_LMK_Atoms(std::span<const std::string> lines, int first, int last, Site_Atom_List_Type& atom_list) {
    std::vector<Site_Atom_Type> atoms;
    // Atoms are collected in a separate vector, so a failure leaves the caller's records alone.
    // Passing the array's size as capacity guarantees that the move below fits.
    if (!lmk_detail::Read_Atom_Range(lines, first, last, atom_list.Atom.size(), true, atoms)) {
        atom_list.N_Atoms = 0;
        return;
    }
    std::move(atoms.begin(), atoms.end(), atom_list.Atom.begin());
    // Records beyond this count keep their earlier contents, so users of the list must stop at
    // N_Atoms.
    atom_list.N_Atoms = int(atoms.size());
}

void Read_LMK_Atom_Table(std::span<const std::string> lines, int first, int last, Atom_Coordinate_Table& table) {
    // The three arrays are filled with the same index, so the shortest one sets the limit.
    const std::size_t capacity = std::min({table.Label.size(), table.Code.size(), table.X.size()});
    std::vector<Site_Atom_Type> atoms;
    if (!lmk_detail::Read_Atom_Range(lines, first, last, capacity, false, atoms)) {
        table.N_Atoms = 0;
        return;
    }
    for (std::size_t k = 0; k < atoms.size(); ++k) {
        // Labels that differ only after the twelfth character become equal in the table.
        table.Label[k] = cut(atoms[k].Label, 12);
        table.Code[k] = 0;
        table.X[k] = atoms[k].X;
    }
    table.N_Atoms = int(atoms.size());
}

}  // namespace LTMD_Structure_Files
