#include "calculator/cif/cif_items.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/file_utilities.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_case.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

void Trace(std::string_view routine, std::string_view item) {
    if (!Shared_State().DEBUG.Debug_mod_level_3) return;
    std::string text(routine);
    text += " (";
    text += Trim_Blanks(item);
    text += ")";
    WRITE_DEBUG_PROC_LEVEL(3, text);
}

// Every line of the file on the unit from its start, each cut to 256 characters and
// left-adjusted; the unit is at the end of the file afterwards (or where a read failed).
std::vector<std::string> Adjusted_Lines(int unit) {
    std::vector<std::string> lines;
    if (!runtime::Rewind(unit).ok()) return lines;
    std::string line;
    while (Read_Cut_Line(unit, line).ok()) {
        lines.emplace_back(Trim_Left(line));
    }
    return lines;
}

// Leaves the unit after its first `count` lines.
void Position_After(int unit, std::size_t count) {
    if (!runtime::Rewind(unit).ok()) return;
    std::string line;
    for (std::size_t i = 0; i < count; ++i)
        if (!runtime::Read_Line(unit, line).ok()) return;
}

bool Is_Word_End(char c) { return c == ' ' || c == '\t'; }

// A character of a data name as the names are compared: the full stop that DDLm dictionaries
// (and cctbx) write between category and attribute ("_cell.length_a") is the underscore of the
// same item's other spelling ("_cell_length_a").
char Name_Char(char c) { return c == '.' ? '_' : c; }

// Whether the first word of the left-adjusted line is the item: case kept, or case ignored;
// either spelling of the name.
bool First_Word_Is(std::string_view line, std::string_view item, bool ignore_case = false) {
    if (item.empty() || line.size() < item.size()) return false;
    for (std::size_t i = 0; i < item.size(); ++i) {
        const char a = Name_Char(line[i]), b = Name_Char(item[i]);
        if (ignore_case ? LTMD_Text_Utilities::Lower_Case_Char(a) != LTMD_Text_Utilities::Lower_Case_Char(b) : a != b)
            return false;
    }
    return line.size() == item.size() || Is_Word_End(line[item.size()]);
}

// The key of a word with its case ignored (FNV-1a over its lower-case characters, a full stop
// taken as an underscore): words that First_Word_Is finds equal have the same key.
std::uint64_t Word_Key(std::string_view word) {
    std::uint64_t key = 14695981039346656037ull;
    for (const char c : word) {
        key ^= static_cast<unsigned char>(LTMD_Text_Utilities::Lower_Case_Char(Name_Char(c)));
        key *= 1099511628211ull;
    }
    return key;
}

// The first word of a left-adjusted line: up to its first blank or tab.
std::string_view First_Word(std::string_view line) {
    std::size_t end = 0;
    while (end < line.size() && !Is_Word_End(line[end])) ++end;
    return line.substr(0, end);
}

bool Starts_With(std::string_view line, std::string_view start) {
    return line.substr(0, start.size()) == start;
}

// Index (0-based) of the first line whose first word is the item, or -1.
long Item_Line(const std::vector<std::string>& lines, std::string_view item) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (First_Word_Is(lines[i], item)) return static_cast<long>(i);
    return -1;
}

// Index of the nearest line above `from` that begins with "loop_" (lower case only), or -1.
long Loop_Line_Above(const std::vector<std::string>& lines, long from) {
    for (long i = from - 1; i >= 0; --i)
        if (Starts_With(lines[static_cast<std::size_t>(i)], "loop_")) return i;
    return -1;
}

}  // namespace

namespace {

// The value of a text field that opens on the line `first` (";" in column 1) and ends at the
// next line that begins with ";": its lines joined by single blanks, held as one CIF value as the
// files' quoted values are held (between apostrophes, or quotes when it holds an apostrophe);
// "?" for an empty field. The held texts are one line each.
template <class Next_Line>
std::string Text_Field_Value(std::string_view first, Next_Line& next_line) {
    std::string text(Trim_Blanks(first.substr(1)));
    std::string_view line;
    while (next_line(line) && !line.starts_with(";")) {
        const std::string_view part = Trim_Blanks(line);
        if (part.empty()) continue;
        if (!text.empty()) text += ' ';
        text += part;
    }
    if (text.empty() || text == "?") return "?";
    if (text.find_first_of(" \t'\"") == std::string::npos && text.front() != '_' && text.front() != '?') return text;
    const char quote = text.find('\'') == std::string::npos ? '\'' : '"';
    return quote + text + quote;
}

// The value of the item in the lines that next_line gives (false at their end), as
// GET_CHAMP_VALUE describes. next_line sets a view that stays valid until its next call, so that
// lines held in memory are looked at without a copy each.
template <class Next_Line>
void Find_Item_Value(std::string_view wanted, Next_Line next_line, std::string& STRING_VALUE, bool& found) {
    std::string_view line;
    while (next_line(line)) {
        const std::string_view adjusted = Trim_Right(Trim_Left(line));
        if (adjusted.empty()) continue;
        // The item and the character after it decide: only they are put in lower case.
        if (!First_Word_Is(adjusted, wanted, true)) continue;
        std::string_view value;
        if (adjusted.size() == wanted.size()) {
            if (!next_line(value)) return;
            if (value.starts_with(";")) {
                // A text field: its value is on the lines up to the next ";" line, not the ";".
                STRING_VALUE = Text_Field_Value(value, next_line);
                found = !STRING_VALUE.empty() && STRING_VALUE.front() != '?';
                return;
            }
        } else {
            value = adjusted.substr(wanted.size());
        }
        STRING_VALUE = std::string(Trim_Right(Trim_Left(value)));
        found = !STRING_VALUE.empty() && STRING_VALUE.front() != '?';
        return;
    }
}

}  // namespace

void GET_CHAMP_VALUE(int unit, std::string_view item, std::string& STRING_VALUE, bool& found) {
    Trace("GET_CHAMP_VALUE", item);
    found = false;
    const std::string wanted = L_CASE(Trim_Blanks(item));
    if (wanted.empty() || !runtime::Rewind(unit).ok()) return;
    std::string buffer;
    Find_Item_Value(
        wanted,
        [unit, &buffer](std::string_view& line) {
            if (!Read_Cut_Line(unit, buffer).ok()) return false;
            line = buffer;
            return true;
        },
        STRING_VALUE, found);
}

Cif_Item_Lines Read_Cif_Item_Lines(int unit) {
    Cif_Item_Lines file;
    if (!runtime::Rewind(unit).ok()) return file;
    file.readable = true;
    std::string line;
    while (Read_Cut_Line(unit, line).ok()) file.lines.push_back(line);
    file.first_words.reserve(file.lines.size());
    for (std::size_t i = 0; i < file.lines.size(); ++i) {
        const std::string_view adjusted = Trim_Right(Trim_Left(file.lines[i]));
        if (!adjusted.empty()) file.first_words.emplace_back(Word_Key(First_Word(adjusted)), i);
    }
    std::sort(file.first_words.begin(), file.first_words.end());
    return file;
}

void GET_CHAMP_VALUE(const Cif_Item_Lines& file, std::string_view item, std::string& STRING_VALUE, bool& found) {
    Trace("GET_CHAMP_VALUE", item);
    found = false;
    const std::string wanted = L_CASE(Trim_Blanks(item));
    if (wanted.empty() || !file.readable) return;
    std::size_t next = 0;
    // An item of one word can only be on a line whose first word has its key: the scan starts at
    // the first of those lines that holds the item (past the end when none does), which is where
    // a scan from the first line would stop. Lines given without their keys are scanned whole.
    if (!file.first_words.empty() && First_Word(wanted).size() == wanted.size()) {
        const std::uint64_t key = Word_Key(wanted);
        auto at = std::lower_bound(file.first_words.begin(), file.first_words.end(), std::pair{key, std::size_t{0}});
        next = file.lines.size();
        for (; at != file.first_words.end() && at->first == key; ++at) {
            if (First_Word_Is(Trim_Right(Trim_Left(file.lines[at->second])), wanted, true)) {
                next = at->second;
                break;
            }
        }
    }
    Find_Item_Value(
        wanted,
        [&](std::string_view& line) {
            if (next >= file.lines.size()) return false;
            line = file.lines[next++];
            return true;
        },
        STRING_VALUE, found);
}

void GET_CIF_CHAMP_NB(int unit, std::string_view item, int& item_count, int& loop_line) {
    Trace("GET_CIF_CHAMP_NB", item);
    item_count = 0;
    loop_line = 0;
    const std::vector<std::string> lines = Adjusted_Lines(unit);
    const long at = Item_Line(lines, Trim_Blanks(item));
    if (at < 0) {
        loop_line = static_cast<int>(lines.size());
        return;
    }
    const long loop = Loop_Line_Above(lines, at);
    if (loop < 0) {
        // No loop holds the item: it is not a loop item, so the loop is absent.
        Position_After(unit, static_cast<std::size_t>(at) + 1);
        return;
    }
    loop_line = static_cast<int>(loop) + 1;
    std::size_t i = static_cast<std::size_t>(loop) + 1;
    while (i < lines.size() && Starts_With(lines[i], "_atom_site_")) {
        ++item_count;
        ++i;
    }
    // The first line after the header (normally the first data row) has been read.
    Position_After(unit, std::min(i + 1, lines.size()));
}

namespace {

// The position of the item within its loop (0 when the file has no such item or no loop holds
// it) and the index of the item's line (-1 when none).
int Numor_In(const std::vector<std::string>& lines, std::string_view item, long& at) {
    at = Item_Line(lines, Trim_Blanks(item));
    if (at < 0) return 0;
    const long loop = Loop_Line_Above(lines, at);
    return loop < 0 ? 0 : static_cast<int>(at - loop);
}

}  // namespace

void GET_CIF_CHAMP_NUMOR(int unit, std::string_view item, int& numor) {
    Trace("GET_CIF_CHAMP_NUMOR", item);
    const std::vector<std::string> lines = Adjusted_Lines(unit);
    long at = -1;
    numor = Numor_In(lines, item, at);
    if (at >= 0) Position_After(unit, static_cast<std::size_t>(at) + 1);
}

void GET_CIF_NUMORS(int unit) {
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    // The file's lines are read once for every item; the unit is left where the look-up of the
    // last item leaves it.
    const std::vector<std::string> lines = Adjusted_Lines(unit);
    const auto numor = [&lines](std::string_view item, int& value) {
        Trace("GET_CIF_CHAMP_NUMOR", item);
        long at = -1;
        value = Numor_In(lines, item, at);
    };
    numor("_atom_site_type_symbol", K.CIF_NUMOR_TYPE_SYMBOL);
    numor("_atom_site_fract_x", K.CIF_NUMOR_FRACT_X);
    numor("_atom_site_fract_y", K.CIF_NUMOR_FRACT_Y);
    numor("_atom_site_fract_z", K.CIF_NUMOR_FRACT_Z);
    numor("_atom_site_U_iso_or_equiv", K.CIF_NUMOR_U_ISO_OR_EQUIV);
    numor("_atom_site_adp_type", K.CIF_NUMOR_ADP_TYPE);
    numor("_atom_site_calc_flag", K.CIF_NUMOR_CALC_FLAG);
    // The dictionary's name, which SHELXL writes, then the singular form.
    numor("_atom_site_refinement_flags", K.CIF_NUMOR_REFINEMENT_FLAG);
    if (K.CIF_NUMOR_REFINEMENT_FLAG == 0) numor("_atom_site_refinement_flag", K.CIF_NUMOR_REFINEMENT_FLAG);
    numor("_atom_site_occupancy", K.CIF_NUMOR_OCCUPANCY);
    numor("_atom_site_symmetry_multiplicity", K.CIF_NUMOR_SYMMETRY_MULTIPLICITY);
    numor("_atom_site_disorder_assembly", K.CIF_NUMOR_DISORDER_ASSEMBLY);
    Trace("GET_CIF_CHAMP_NUMOR", "_atom_site_disorder_group");
    long at = -1;
    K.CIF_NUMOR_DISORDER_GROUP = Numor_In(lines, "_atom_site_disorder_group", at);
    if (at >= 0) Position_After(unit, static_cast<std::size_t>(at) + 1);
}

void GET_FMT(int n, std::span<const std::string> STRING, std::string& FMT_, int option) {
    FMT_.clear();
    const int count = std::max(0, std::min<int>(n, static_cast<int>(STRING.size())));
    for (int i = 0; i < count; ++i) {
        const std::string& t = STRING[static_cast<std::size_t>(i)];
        const std::string_view text = Trim_Left(t);
        const bool negative = !text.empty() && text.front() == '-';
        // The number before the uncertainty; a text that is no number counts as 0.
        const std::string number(text.substr(0, text.find('(')));
        const double v = std::strtod(number.c_str(), nullptr);
        std::string piece;
        switch (option) {
            case 0:
                piece = negative ? ",a13" : (i == 0 ? "1x,a12" : ",1x,a12");
                break;
            case 100:
                piece = v > 99.99 ? ",a13" : (i == 0 ? "1x,a12" : ",1x,a12");
                break;
            case -100:
                if (v < -99.99) piece = ",a13";
                else if (v < -9.99) piece = ",1x,a12";
                else if (negative) piece = ",2x,a11";
                else if (v < 9.99) piece = ",3x,a10";
                else if (v < 99.99) piece = ",2x,a11";
                else piece = ",1x,a12";
                break;
            default:
                return;
        }
        if (i == 0 && option != -100 && piece.front() == ',') piece.erase(0, 1);
        FMT_ += piece;
    }
    if (FMT_.size() > 64) FMT_.resize(64);
}

}  // namespace Calculator
