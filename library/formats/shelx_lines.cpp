// SHELX lines as instructions: continuation lines joined, words, and the instruction names.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "library/formats/shelx_internal.hpp"
#include "library/maths/text_trim.hpp"

namespace LTMD_Structure_Files::shelx_detail {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The cast matters because std::toupper is undefined for a negative char, which a byte above 127
// becomes where char is signed.
std::string upper(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The text before a "!" comment.
std::string_view before_comment(std::string_view text) {
    const std::size_t bang = text.find('!');
    return bang == std::string_view::npos ? text : text.substr(0, bang);
}

using LTMD_Text_Utilities::Trim_Right_White_Space;

// Empty text counts as blank, since all_of over nothing is true; Join_Lines relies on this to skip
// empty lines and lines that hold only a comment.
bool blank_text(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return blank(c); });
}

// The text of one physical line for joining: cut, comment removed, and whether it ends in "=".
std::string_view content(std::string_view line, std::size_t width, bool& continued) {
    // The cut comes before the search for "!" and "=", so neither has any effect past the width.
    line = line.substr(0, std::min(width, line.size()));
    std::string_view text = Trim_Right_White_Space(before_comment(line));
    continued = !text.empty() && text.back() == '=';
    // The second trim drops the blanks that stood before the "=": "WGHT 0.1 =" leaves "WGHT 0.1".
    if (continued) text = Trim_Right_White_Space(text.substr(0, text.size() - 1));
    return text;
}

// True only when there is at least one word and strtod consumes each word to its end: "0.5 11.0"
// passes, while "C1 1" and "0.5(2)" fail. The isfinite test turns away "inf", "nan" and
// overflowing values, which strtod also accepts.
bool numbers_only(std::string_view text) {
    const std::vector<std::string> words = Words(text);
    if (words.empty()) return false;
    for (const std::string& w : words) {
        char* end = nullptr;
        const double v = std::strtod(w.c_str(), &end);
        if (end != w.c_str() + w.size() || !std::isfinite(v)) return false;
    }
    return true;
}

// REM and TITL lines carry free text: never continued, never read as data.
bool free_text(std::string_view text) {
    const std::vector<std::string> words = Words(text.substr(0, std::min<std::size_t>(text.size(), 16)));
    if (words.empty()) return false;
    const std::string w = upper(words.front());
    // REM is matched as a prefix, so "REMARK" counts as well, but TITL must be the whole word.
    return w.rfind("REM", 0) == 0 || w == "TITL";
}

}  // namespace

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && blank(text[i])) ++i;
        const std::size_t start = i;
        while (i < text.size() && !blank(text[i])) ++i;
        // After trailing blanks both inner loops stop at the end with i equal to start, and no
        // empty word is added.
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

// Line numbers are 1-based and inclusive, clamped to the list. Lines "WGHT 0.1 =" and " 0.2" at 5
// and 6 become one entry with first 5 and last 6.
std::vector<Joined_Line> Join_Lines(std::span<const std::string> lines, int first, int last, std::size_t width) {
    std::vector<Joined_Line> joined;
    first = std::max(first, 1);
    last = std::min<int>(last, int(lines.size()));
    for (int i = first; i <= last; ++i) {
        const std::string_view raw = lines[std::size_t(i - 1)];
        bool continued = false;
        const std::string_view head = raw.substr(0, std::min(width, raw.size()));
        if (blank_text(before_comment(head))) continue;
        Joined_Line entry;
        entry.first = entry.last = i;
        // Free text is tested before content() runs, because that would cut a title at "!" and
        // take a closing "=" for a continuation.
        if (free_text(head)) {
            entry.text = std::string(Trim_Right_White_Space(head));
            joined.push_back(std::move(entry));
            continue;
        }
        entry.text = std::string(content(raw, width, continued));
        while (continued) {
            if (i + 1 > last) {
                entry.continuation_missing = true;
                break;
            }
            // i is 1-based, so index i is the line after the current one.
            const std::string_view next = lines[std::size_t(i)];
            const std::string_view next_head = next.substr(0, std::min(width, next.size()));
            bool next_continued = false;
            const std::string_view next_text = content(next, width, next_continued);
            const bool indented = !next_head.empty() && (next_head[0] == ' ' || next_head[0] == '\t');
            // A following line is accepted only if it is indented or holds nothing but numbers.
            // Otherwise i is not advanced, so the outer loop still reads that line as an entry of
            // its own.
            if (blank_text(next_text) || !(indented || numbers_only(next_text))) {
                entry.continuation_missing = true;
                break;
            }
            // Advancing the outer loop's counter marks the line as used; without it the line would
            // be joined here and then read again.
            ++i;
            entry.last = i;
            entry.text += ' ';
            entry.text += next_text;
            continued = next_continued;
        }
        joined.push_back(std::move(entry));
    }
    return joined;
}

bool Is_Instruction(std::string_view word) {
    // SHELXL-2019 with the instructions of SHELXS, SHELXT and SHELXD that their files carry.
    static constexpr std::array<std::string_view, 105> Names = {
        "ABIN", "ACTA", "AFIX", "ANIS", "ANSC", "ANSR", "BASF", "BEDE", "BIND", "BLOC", "BOND", "BUMP", "CELL",
        "CGLS", "CHIV", "CONF", "CONN", "DAMP", "DANG", "DEFS", "DELU", "DFIX", "DISP", "EADP", "END",  "EQIV",
        "EXTI", "EXYZ", "FEND", "FLAT", "FMAP", "FRAG", "FREE", "FVAR", "GRID", "HFIX", "HKLF", "HOPE", "HTAB",
        "ISOR", "LATT", "LAUE", "LIST", "L.S.", "LONE", "MERG", "MOLE", "MORE", "MOVE", "MPLA", "MUST", "NCSY",
        "NEUT", "OMIT", "PART", "PLAN", "PRIG", "REM",  "RESI", "RIGU", "RTAB", "SADI", "SAME", "SFAC", "SHEL",
        "SIMU", "SIZE", "SPEC", "STIR", "SUMP", "SWAT", "SYMM", "TEMP", "TIME", "TITL", "TWIN", "TWST", "UNIT",
        "WGHT", "WIGL", "WPDB", "XNPD", "ZERR", "PATT", "TREF", "ESEL", "EGEN", "INIT", "PHAN", "TEXP", "FIND",
        "PSMF", "VECT", "DSUL", "MIND", "PATS", "NTRY", "SEED", "TEST", "FRES", "PLOP", "SKIP", "WEED", "CCMN",
        "RESO"};
    std::string w = upper(word);
    // A suffix from the underscore on is dropped before the lookup, so "sadi_2" is looked up as
    // "SADI".
    if (const std::size_t u = w.find('_'); u != std::string::npos) w.resize(u);
    if (w.rfind("REM", 0) == 0) return true;
    return std::find(Names.begin(), Names.end(), w) != Names.end();
}

}  // namespace LTMD_Structure_Files::shelx_detail
