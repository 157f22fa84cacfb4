// SHELX instruction readers: CELL/ZERR, SFAC/UNIT, FVAR, LATT, SYMM and TITL.
#include <algorithm>
#include <cmath>
#include <vector>

#include "library/formats/shelx_files.hpp"
#include "library/formats/shelx_internal.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/maths/text_keywords.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/text_words.hpp"

namespace LTMD_Structure_Files {

namespace shelx_detail {

using LTMD_Text_Utilities::Trim_Blanks;

// Pulls the header instructions of a SHELX file out of its text lines, leaving the caller's
// running index n_ini on or just past what was read. CELL, ZERR, UNIT and LATT go through
// Keyword_Numbers, which reads one line found by Instruction_Line; SYMM and TITL use the same line
// search but take text. SFAC and FVAR instead walk the output of Join_Lines, so that continuation
// lines count. The readers search forward from n_ini, so an instruction standing before it is not
// found. Results get their default values first, and overflows are reported through the
// structure-file error pair.
int Keyword_Numbers(std::span<const std::string> lines, int& n_ini, int n_end, std::string_view keyword, int limit,
                    std::span<float> values, std::span<int> integer_values) {
    // One place more than the instruction may fill, so that a longer line shows.
    std::array<float, Max_Work_Numbers + 1> v{};
    std::array<int, Max_Work_Numbers + 1> iv{};
    // limit must not exceed Max_Work_Numbers, or the spans built from room would run past the two
    // work arrays. For UNIT, with a limit of 15, all 16 places are offered.
    const std::size_t room = std::size_t(limit) + 1;
    const int start = n_ini;
    const int at = Instruction_Line(lines, n_ini, n_end, keyword);
    if (at == 0) return 0;
    int count = 0, position = 1;
    // The one-line subspan confines the reading to the line already found, so position restarts at
    // 1 and is not an index into the caller's lines.
    LTMD_Text_Utilities::Find_Keyword_Numbers(lines.subspan(std::size_t(at - 1), 1), position, 1, keyword,
                                              std::span<float>(v.data(), room), std::span<int>(iv.data(), room), count);
    if (!LTMD_Text_Utilities::Text_Utilities_Error) n_ini = at;
    // A negative result still comes with filled lists: a UNIT line with 16 or more numbers returns
    // -1 and hands back the first 15. Callers that compare the result with an exact count treat it
    // as unusable.
    if (count > limit) {
        // The numbers that fit are handed back all the same, for a caller that keeps the first ones.
        const std::size_t kept = std::min({std::size_t(limit), values.size(), integer_values.size()});
        std::copy_n(v.begin(), kept, values.begin());
        std::copy_n(iv.begin(), kept, integer_values.begin());
        // n_ini may already have moved to this line above, so the refusal puts it back.
        n_ini = start;
        Set_Structure_File_Error("The " + std::string(keyword) + " line holds more than " + std::to_string(limit) +
                                 " numbers");
        return -1;
    }
    // This runs before anything is copied, so one infinite or NaN value leaves the caller's lists
    // untouched and the line counts as absent.
    for (int k = 0; k < count; ++k) {
        if (!std::isfinite(v[std::size_t(k)])) {
            n_ini = start;
            return 0;
        }
    }
    const std::size_t n = std::min({std::size_t(count), values.size(), integer_values.size()});
    std::copy_n(v.begin(), n, values.begin());
    std::copy_n(iv.begin(), n, integer_values.begin());
    // The count of the line is returned, not the number copied, so it can exceed the size of the
    // caller's lists.
    return count;
}

int Instruction_Line(std::span<const std::string> lines, int n_ini, int n_end, std::string_view keyword) {
    const std::string key = LTMD_Text_Utilities::Upper_Case_Copy(keyword);
    const int last = std::min<int>(n_end, int(lines.size()));
    for (int i = std::max(n_ini, 1); i <= last; ++i) {
        const std::string_view line = lines[std::size_t(i - 1)];
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) continue;
        const std::size_t end = line.find_first_of(" \t", first);
        const std::string_view word = line.substr(first, end == std::string_view::npos ? std::string_view::npos : end - first);
        if (LTMD_Text_Utilities::Upper_Case_Copy(word) == key) return i;
    }
    return 0;
}

// Trimming comes after cutting, so the result may be shorter than length: "AB CD" cut to 3 gives
// "AB". A length of npos keeps the whole text apart from its trailing blanks.
std::string Cut(std::string_view text, std::size_t length) {
    return std::string(LTMD_Text_Utilities::Trim_Right(text.substr(0, std::min(length, text.size()))));
}

}  // namespace shelx_detail

using namespace shelx_detail;

void Extract_Shelx_Cell(std::span<const std::string> lines, int& n_ini, int n_end, std::array<float, 6>& cell,
                        std::array<float, 6>* std_cell, float* wavelength, int* z) {
    cell.fill(0.0f);
    if (std_cell) std_cell->fill(0.0f);
    if (wavelength) *wavelength = 0.0f;
    if (z) *z = 0;

    std::array<float, Shelx_Cell_Numbers> v{};
    std::array<int, Shelx_Cell_Numbers> iv{};
    // Any count but 7 leaves the cell at zero, including the -1 of an overfull line. A line of 8
    // to 10 numbers is read without an error yet is not taken.
    if (Keyword_Numbers(lines, n_ini, n_end, "CELL", Shelx_Cell_Numbers, v, iv) == 7) {
        if (wavelength) *wavelength = v[0];
        std::copy(v.begin() + 1, v.begin() + 7, cell.begin());
    }
    // The search starts at the CELL line when that was read, so a ZERR line above it is missed. v
    // and iv are reused, which is harmless because a count of 7 means their first seven places
    // were overwritten.
    if (Keyword_Numbers(lines, n_ini, n_end, "ZERR", Shelx_Cell_Numbers, v, iv) == 7) {
        if (z) *z = iv[0];
        if (std_cell) std::copy(v.begin() + 1, v.begin() + 7, std_cell->begin());
    }
}

void Extract_Shelx_Sfac_Unit(std::span<const std::string> lines, int& n_ini, int n_end, int& n_species,
                             std::span<std::string> species, std::optional<std::span<float>> unit_contents,
                             std::size_t species_length) {
    n_species = 0;
    for (auto& s : species) s.clear();
    if (unit_contents) std::fill(unit_contents->begin(), unit_contents->end(), 0.0f);

    // Every SFAC instruction in order, each with its continuation lines: a word that is a
    // number is a scattering-factor coefficient of the long form, every other word a symbol.
    std::vector<std::string> symbols;
    int first_line = 0;
    for (const Joined_Line& joined : Join_Lines(lines, n_ini, n_end)) {
        const std::vector<std::string> words = Words(joined.text);
        if (words.empty() || LTMD_Text_Utilities::Upper_Case_Copy(words[0]) != "SFAC") continue;
        // Even an SFAC line without symbols fixes where n_ini goes, and with it where the UNIT
        // search starts.
        if (first_line == 0) first_line = joined.first;
        const std::string_view text(joined.text);
        const std::size_t keyword = text.find_first_not_of(" \t");
        const std::size_t after = text.find_first_of(" \t", keyword);
        if (after == std::string_view::npos) continue;
        std::vector<std::string> line_words(words.size());
        int n = 0;
        LTMD_Text_Utilities::Split_Words_Quoted(text.substr(after), line_words, n);
        for (int k = 0; k < std::min(n, int(line_words.size())); ++k) {
            std::array<float, 2> v{};
            std::array<int, 2> iv{};
            int count = 0;
            LTMD_Text_Utilities::GETNUM(line_words[std::size_t(k)], v, iv, count);
            // "SFAC C 2.31 20.84" yields the single species C, while "SFAC C H N" yields three.
            // Repeated symbols are kept, since atom lines refer to species by their place in the
            // list.
            const bool number = !LTMD_Text_Utilities::Text_Utilities_Error && count == 1;
            if (!number) symbols.push_back(line_words[std::size_t(k)]);
        }
    }
    // Trying a symbol as a number is expected to fail, so the conversion error is cleared here.
    // This must stay before the overflow check, which sets the same pair to report a real error.
    LTMD_Text_Utilities::Clear_Text_Utilities_Error();
    if (first_line != 0) n_ini = first_line;
    const std::size_t kept = std::min(symbols.size(), species.size());
    for (std::size_t k = 0; k < kept; ++k) species[k] = Cut(symbols[k], species_length);
    if (symbols.size() > species.size()) {
        LTMD_Text_Utilities::Set_Text_Utilities_Error("Dimension of DIRE exceeded");
        Set_Structure_File_Error("The SFAC lines hold more than " + std::to_string(species.size()) + " species");
    }
    n_species = int(kept);

    if (!unit_contents) return;
    std::array<float, Shelx_Unit_Numbers> v{};
    std::array<int, Shelx_Unit_Numbers> iv{};
    // A UNIT line longer than the contents asked for (or than an instruction may hold) keeps its
    // first numbers, as the species list keeps its first symbols; the error tells the caller.
    const int n = Keyword_Numbers(lines, n_ini, n_end, "UNIT", Shelx_Unit_Numbers, v, iv);
    if (n == 0) return;
    // On -1 the work list holds its full 15 numbers, so they are used as if 15 had been given.
    // With room for 4 contents and 6 numbers on the line, the first 4 are stored and the error is
    // set.
    const std::size_t given = n < 0 ? std::size_t(Shelx_Unit_Numbers) : std::size_t(n);
    if (given > unit_contents->size() || n < 0)
        Set_Structure_File_Error("The UNIT line holds more numbers than the " + std::to_string(unit_contents->size()) +
                                 " unit contents asked for");
    std::copy_n(v.begin(), std::min(given, unit_contents->size()), unit_contents->begin());
}

void Extract_Shelx_Fvar(std::span<const std::string> lines, int& n_ini, int n_end, int& n_fvar,
                        std::span<float> fvar) {
    n_fvar = 1;
    std::fill(fvar.begin(), fvar.end(), 1.0f);
    // Every FVAR instruction in order (SHELXL writes several when the free variables do not fit
    // on one line), each with its continuation lines.
    std::vector<float> values;
    int first_line = 0;
    for (const Joined_Line& joined : Join_Lines(lines, n_ini, n_end)) {
        const std::vector<std::string> words = Words(joined.text);
        if (words.empty() || LTMD_Text_Utilities::Upper_Case_Copy(words[0]) != "FVAR") continue;
        std::vector<float> line_values;
        for (std::size_t k = 1; k < words.size(); ++k) {
            std::array<float, 2> v{};
            std::array<int, 2> iv{};
            int n = 0;
            LTMD_Text_Utilities::GETNUM(words[k], v, iv, n);
            // One unreadable word discards the whole joined line, because dropping only that word
            // would shift the later values to the wrong free-variable numbers. Values from other
            // FVAR lines stay.
            if (LTMD_Text_Utilities::Text_Utilities_Error || n != 1 || !std::isfinite(v[0])) {
                line_values.clear();
                break;
            }
            line_values.push_back(v[0]);
        }
        // A discarded or empty line does not count as the first one, so n_ini goes to the first
        // line that supplied values.
        if (line_values.empty()) continue;
        if (first_line == 0) first_line = joined.first;
        values.insert(values.end(), line_values.begin(), line_values.end());
    }
    if (values.empty()) return;
    n_ini = first_line;
    std::size_t n = values.size();
    if (n > fvar.size()) {
        n = fvar.size();
        Set_Structure_File_Error("The FVAR lines hold more than " + std::to_string(fvar.size()) + " values");
    }
    // The unused places change from 1 to 0 once values exist: "FVAR 0.5 0.3" into four places
    // gives 0.5, 0.3, 0, 0 with n_fvar 2, whereas no FVAR line gives four ones with n_fvar 1.
    std::fill(fvar.begin(), fvar.end(), 0.0f);
    std::copy_n(values.begin(), n, fvar.begin());
    // The lower bound matters only for an empty fvar list, where n is clamped to 0 but n_fvar
    // still reports 1.
    n_fvar = std::max(int(n), 1);
}

void Extract_Shelx_Latt(std::span<const std::string> lines, int& n_ini, int n_end, int& latt) {
    latt = 1;
    std::array<float, Shelx_Latt_Numbers> v{};
    std::array<int, Shelx_Latt_Numbers> iv{};
    // The sign is kept, so "LATT -1" gives -1. Two numbers are read but leave latt at 1; three or
    // more also set the structure-file error.
    if (Keyword_Numbers(lines, n_ini, n_end, "LATT", Shelx_Latt_Numbers, v, iv) == 1) latt = iv[0];
}

void Extract_Shelx_Symm(std::span<const std::string> lines, int& n_ini, int n_end, int& n_symm,
                        std::span<std::string> symm, std::size_t symm_length) {
    constexpr std::size_t Remainder_Length = 80;
    n_symm = 0;
    for (auto& s : symm) s.clear();
    // Each pass either returns or moves n_ini past the line found, which is what ends the loop.
    // Other instructions may stand between SYMM lines.
    for (;;) {
        const int found = Instruction_Line(lines, n_ini, n_end, "SYMM");
        if (found == 0) return;
        std::string rest;
        int position = 1;
        LTMD_Text_Utilities::Find_Keyword_Numbers_And_Text(lines.subspan(std::size_t(found - 1), 1), position, 1, "SYMM",
                                                           rest);
        rest = Cut(Trim_Blanks(rest), Remainder_Length);
        if (rest.empty()) {
            // A SYMM line without an operator is passed over.
            n_ini = found + 1;
            continue;
        }
        // The test comes after the empty-text check, so a bare SYMM line does not count as
        // overflow. On overflow n_ini is left before the operator that did not fit.
        if (std::size_t(n_symm) >= symm.size()) {
            Set_Structure_File_Error("More SYMM lines than the " + std::to_string(symm.size()) +
                                     " operators the list holds");
            return;
        }
        symm[std::size_t(n_symm)] = Cut(rest, symm_length);
        ++n_symm;
        n_ini = found + 1;
    }
}

void Extract_Shelx_Title(std::span<const std::string> lines, int& n_ini, int n_end, std::string& title,
                         std::size_t title_length) {
    std::string rest;
    const int found = Instruction_Line(lines, n_ini, n_end, "TITL");
    if (found != 0) {
        int position = 1;
        LTMD_Text_Utilities::Find_Keyword_Numbers_And_Text(lines.subspan(std::size_t(found - 1), 1), position, 1, "TITL",
                                                           rest);
        // n_ini moves even when TITL has no text after it; title is then empty, just as when no
        // TITL line exists.
        n_ini = found;
    }
    title = Cut(Trim_Blanks(rest), title_length);
}

}  // namespace LTMD_Structure_Files
