/*
 * Cuts a keyword line into its word and arguments, keeps them in the shared KEYWORD_LINE, and runs
 * the reading that KEYWORD_CHAIN holds for the word. The groups must have registered their forms
 * before a line is read, or its word counts as unknown. A reading receives nothing directly: it
 * takes its arguments from KEYWORD_LINE, by itself or through the typed-argument and file-name
 * routines here. Those routines therefore answer for the line read last.
 */
#include "calculator/keywords/keyword_line.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>

#include "calculator/keywords/argument_routines.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;

// Apostrophes that quote a word are dropped ('X.HKL' is X.HKL, 'a b' the two words a and b,
// and within the quotes '' stands for one apostrophe); an apostrophe inside or at the end of an
// unquoted word belongs to it, as the primes of atom labels do (C13', O24'').
void Remove_Quoting_Apostrophes(std::string& s) {
    // A comma counts as well as a blank, so in 1,'a b' the apostrophe after the comma opens a
    // quote.
    const auto separator = [](char c) { return c == ' ' || c == ','; };
    std::string kept;
    kept.reserve(s.size());
    bool quoted = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c != '\'') {
            kept += c;
            continue;
        }
        if (!quoted) {
            // The character before is looked up in s, not in kept, because kept may already lack
            // dropped apostrophes. In C13' it is 3, so the apostrophe stays.
            if (i == 0 || separator(s[i - 1])) quoted = true;
            else kept += c;
            continue;
        }
        // Tested before the closing case: 'a''b' gives a'b, the second apostrophe of the pair
        // being skipped by the extra ++i.
        if (i + 1 < s.size() && s[i + 1] == '\'') {
            kept += c;
            ++i;
            continue;
        }
        quoted = false;
    }
    s = std::move(kept);
}

}  // namespace

// A refused form keeps the reading it already had, and the forms after it are still added. The
// refusal also lowers KEYWORD_CHAIN_STATUS, which stays down over later calls until
// Reset_Keyword_Chain_Status, so a caller can register many groups and ask once at the end.
bool Register_Keyword_Forms(std::span<const Keyword_Form> forms) {
    bool all_new = true;
    for (const Keyword_Form& f : forms) {
        auto [it, inserted] = Shared_State().KEYWORD_CHAIN.emplace(std::string(f.form), f.read);
        // Only a form really added makes the completeness mark stale; a refused one leaves the
        // chain as it was.
        if (inserted) Shared_State().KEYWORD_CHAIN_COMPLETE = false;
        else all_new = false;
    }
    if (!all_new) Shared_State().KEYWORD_CHAIN_STATUS = false;
    return all_new;
}

// The status is left alone here, so a fresh registration also needs Reset_Keyword_Chain_Status.
void Clear_Keyword_Forms() {
    Shared_State().KEYWORD_CHAIN.clear();
    Shared_State().KEYWORD_CHAIN_COMPLETE = false;
}
bool Keyword_Chain_Status() { return Shared_State().KEYWORD_CHAIN_STATUS; }
void Reset_Keyword_Chain_Status() { Shared_State().KEYWORD_CHAIN_STATUS = true; }
bool Keyword_Chain_Complete() { return Shared_State().KEYWORD_CHAIN_COMPLETE; }
void Mark_Keyword_Chain_Complete() { Shared_State().KEYWORD_CHAIN_COMPLETE = true; }

std::string First_Typed_Argument() { return Typed_Argument(1); }

// Splits ARG_LINE_TYPED again with a width of 256 instead of taking ARG_STRING_TYPED, whose fields
// are shorter. An index outside 1 to Max_Keyword_Arguments gives an empty text.
std::string Typed_Argument(int index) {
    std::array<std::string, Max_Keyword_Arguments> fields{};
    if (index < 1 || index > Max_Keyword_Arguments) return {};
    GET_ARG_STRING(Shared_State().KEYWORD_LINE.ARG_LINE_TYPED, index, fields, 256);
    return fields[static_cast<std::size_t>(index - 1)];
}

// Works on ARG_LINE_QUOTED because the other argument lines have lost their quoting apostrophes.
// For 'my data.hkl' FREE the name is my data.hkl and after holds FREE.
Typed_File_Name File_Name_Argument_Typed() {
    Typed_File_Name result;
    const std::string_view line = Trim_Blanks(Shared_State().KEYWORD_LINE.ARG_LINE_QUOTED);
    if (line.empty()) return result;
    std::size_t next = 0;
    const char first = line.front();
    if (first == '\'' || first == '"') {
        result.quoted = true;
        // Stays false unless the loop meets the closing quote.
        result.closed = false;
        std::size_t i = 1;
        for (; i < line.size(); ++i) {
            if (line[i] != first) {
                result.name += line[i];
                continue;
            }
            // Only apostrophes can be doubled; a second double quote always closes. The i++ here
            // and the loop's own ++i together pass over the pair.
            if (first == '\'' && i + 1 < line.size() && line[i + 1] == '\'') {
                result.name += line[i++];
                continue;
            }
            result.closed = true;
            break;
        }
        // Without a closing quote i has reached line.size(), so next lies past the end; the bound
        // check in the loop below then leaves no words to collect.
        next = i + 1;
    } else {
        next = std::min(line.find(' '), line.size());
        result.name = std::string(line.substr(0, next));
    }
    if (result.name.size() > 256) result.name.resize(256);
    for (std::string_view rest = next < line.size() ? line.substr(next) : std::string_view{};;) {
        const std::size_t begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos) break;
        rest.remove_prefix(begin);
        const std::size_t end = std::min(rest.find(' '), rest.size());
        result.after.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    return result;
}

// Sorts the words after the name into options and others. With others present, an unquoted name is
// first tested as one cut at a blank, which refuses the line; otherwise the words are only
// reported and the name is returned. Callers must treat an empty result as no file.
std::string File_Name_With_Options(std::string_view keyword, std::initializer_list<std::string_view> options,
                                   std::vector<std::string>* option_words) {
    const Typed_File_Name file = File_Name_Argument_Typed();
    if (option_words) option_words->clear();
    const auto refuse = [&](const std::string& why) {
        WRITE_INFO("");
        WRITE_INFO("  >>> " + std::string(keyword) + ": " + why + " !");
        WRITE_INFO("");
        NOTE_FAILED_KEYWORD_LINE();
        return std::string();
    };
    if (!file.closed)
        return refuse("no quote closes the file name " + file.name);
    std::string typed_after;
    std::size_t others = 0;
    for (const std::string& word : file.after) {
        const std::string upper = U_CASE(word);
        bool option = false;
        // A prefix is enough: with the option FREE, the typed word free2 is accepted and stored as
        // FREE2.
        for (std::string_view o : options) option = option || upper.starts_with(o);
        if (option) {
            if (option_words) option_words->push_back(upper);
        } else {
            typed_after += " " + word;
            ++others;
        }
    }
    if (typed_after.empty()) return file.name;
    // Words that are no option: when the name with the words after it names a file, the name
    // was cut at a blank, and the line is refused rather than another file read in its place.
    std::string whole = file.name;
    // Tries the name with one, then two, then more of the words, options included, since any of
    // them may be part of the real name. For my c.cif the name is my and the first trial is "my
    // c.cif". A quoted name was taken whole and is not tried. The error_code form of exists
    // answers false on a failure instead of throwing.
    for (const std::string& word : file.after) {
        whole += " " + word;
        std::error_code error;
        if (!file.quoted && std::filesystem::exists(whole, error))
            return refuse("the file name " + file.name + " is followed by" + typed_after + ", which " +
                          (others > 1 ? "are" : "is") + " not an option of " + std::string(keyword) +
                          ": a name with blanks is written between quotes ('" + whole + "')");
    }
    WRITE_INFO("");
    WRITE_INFO("  > " + std::string(keyword) + ": " + std::string(Trim_Blanks(typed_after)) + (others > 1 ? " are" : " is") +
               " not an option of " + std::string(keyword) + " and is not used; the file is " + file.name +
               " (a name with blanks is written between quotes) !");
    WRITE_INFO("");
    return file.name;
}

// Blanks alone separate here, so 'a b' c counts 2 and 1,2 counts 1. A quote that is never closed
// takes the rest of the text as its one field.
int Quoted_Field_Count(std::string_view text) {
    int count = 0;
    std::size_t i = 0;
    while (true) {
        while (i < text.size() && text[i] == ' ') ++i;
        if (i >= text.size()) return count;
        ++count;
        const char c = text[i];
        if (c == '\'' || c == '"') {
            std::size_t close = i + 1;
            while (true) {
                close = text.find(c, close);
                if (close == std::string_view::npos) return count;
                if (c == '\'' && close + 1 < text.size() && text[close + 1] == '\'') {
                    close += 2;
                    continue;
                }
                break;
            }
            // Characters stuck to the closing quote are skipped by the next loop as part of the
            // same field: 'a'b counts 1.
            i = close + 1;
        }
        while (i < text.size() && text[i] != ' ') ++i;
    }
}

// A quoted word ends at the first matching quote, with no doubling, and runs to the end of the
// line when none follows. Unquoted, SINTHETA/WAVE stops at the slash and gives SINTHETA, which is
// why such a form has to be typed between quotes.
std::string First_Free_Format_Word(std::string_view line) {
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string_view::npos) return {};
    std::string word;
    const char c = line[i];
    if (c == '\'' || c == '"') {
        std::size_t close = line.find(c, i + 1);
        word = std::string(line.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
    } else {
        std::size_t end = line.find_first_of(" ,/", i);
        word = std::string(line.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
    }
    if (word.size() > 32) word.resize(32);
    return std::string(Trim_Blanks(word));
}

std::string Keyword_Word(std::string_view line) {
    std::string word = First_Free_Format_Word(line);
    if (!word.empty() && word.back() == '=') {
        word.pop_back();
        word = std::string(Trim_Blanks(word));
    }
    return word;
}

// LONG_KW is the length without a trailing "=", so for CELL= 5 6 the column is 4 and the arguments
// still begin with "=", which the caller removes. A blank line or an unclosed quote gives the
// line's length, meaning no arguments.
std::size_t Keyword_Arguments_Column(std::string_view line, std::size_t LONG_KW) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) return line.size();
    const char c = line[start];
    if (c != '\'' && c != '"') return start + LONG_KW;
    const std::size_t close = line.find(c, start + 1);
    return close == std::string_view::npos ? line.size() : close + 1;
}

void IDENTIFICATION_KEYWORDS(std::string_view READ_LINE, std::string_view typed_line) {
    Keyword_Line& K = Shared_State().KEYWORD_LINE;
    const std::string_view line = READ_LINE.substr(0, std::min<std::size_t>(READ_LINE.size(), 256));
    std::string_view typed = typed_line.empty() ? line : typed_line.substr(0, std::min<std::size_t>(typed_line.size(), 256));
    // arguments_at is worked out on the upper-cased line and then applied to both. When the
    // lengths differ, the upper-cased line serves for both and the typed spelling is lost.
    if (typed.size() != line.size()) typed = line;  // the two must have the same columns
    if (Shared_State().DEBUG.Debug_mod_level_2)
        WRITE_DEBUG_PROC_LEVEL(2, "identification_keywords (" + std::string(Trim_Blanks(line)) + ")");

    // The fields of the line before are emptied first, so a reading finds blanks and zeros past
    // the arguments really given.
    for (auto& a : K.ARG_STRING) a.clear();
    for (auto& a : K.ARG_STRING_TYPED) a.clear();
    K.VAR.fill(0.0f);
    K.NB_ARG = 0;

    // Keyword word, and a trailing "=" of "KEYWORD= value".
    K.INPUT_KEYWORD = Keyword_Word(line);
    const std::size_t arguments_at = Keyword_Arguments_Column(line, K.INPUT_KEYWORD.size());

    // The argument line: the columns after the keyword word, quotes included.
    auto argument_line = [&](std::string_view source) {
        // The "=" is looked for after trimming, so both "KEYWORD= value" and "KEYWORD = value"
        // lose it.
        std::string arg = arguments_at < source.size() ? std::string(source.substr(arguments_at)) : std::string();
        arg = std::string(Trim_Blanks(arg));
        Remove_Quoting_Apostrophes(arg);
        if (!arg.empty() && arg.front() == '=') arg = std::string(Trim_Blanks(arg.substr(1)));
        return arg;
    };
    K.ARG_LINE = argument_line(line);
    K.ARG_LINE_TYPED = argument_line(typed);
    {
        // The same cut with the quotes left in, for File_Name_Argument_Typed, which needs them to
        // find where a name with blanks ends.
        std::string quoted = arguments_at < typed.size() ? std::string(Trim_Blanks(typed.substr(arguments_at))) : std::string();
        if (!quoted.empty() && quoted.front() == '=') quoted = std::string(Trim_Blanks(quoted.substr(1)));
        K.ARG_LINE_QUOTED = quoted;
    }

    int fields = 0;
    NOMBRE_DE_COLONNES(K.ARG_LINE, fields);
    if (fields > Max_Keyword_Arguments) {
        WRITE_INFO("");
        WRITE_INFO("  Warning: more than " + std::to_string(Max_Keyword_Arguments) + " arguments for " +
                   K.INPUT_KEYWORD + " keyword: only the first " + std::to_string(Max_Keyword_Arguments) +
                   " are read ...");
        WRITE_INFO("");
    }
    // With 23 fields NB_ARG becomes 20. The count from ARG_LINE also governs the typed split,
    // which keeps the two field arrays parallel.
    K.NB_ARG = std::min(fields, Max_Keyword_Arguments);
    if (K.NB_ARG != 0) {
        GET_ARG_STRING(K.ARG_LINE, K.NB_ARG, K.ARG_STRING);
        GET_ARG_STRING(K.ARG_LINE_TYPED, K.NB_ARG, K.ARG_STRING_TYPED);
        for (int i = 0; i < K.NB_ARG; ++i) K.ARG_STRING[static_cast<std::size_t>(i)] = U_CASE(K.ARG_STRING[static_cast<std::size_t>(i)]);
    }

    // Matching: the first (and only) equal form runs its reading.
    if (!K.INPUT_KEYWORD.empty()) {
        // The lookup comes last because the reading takes no parameters: the fields and NB_ARG
        // must be complete before it runs.
        auto it = Shared_State().KEYWORD_CHAIN.find(K.INPUT_KEYWORD);
        if (it != Shared_State().KEYWORD_CHAIN.end()) {
            it->second();
            return;
        }
    }
    // End of the chain: the end words are known and do nothing; anything else is unknown.
    if (K.INPUT_KEYWORD == "END" || K.INPUT_KEYWORD == "EXIT" || K.INPUT_KEYWORD == "QUIT") return;
    K.UNKNOWN_COMMAND_KEYWORD = true;
}

}  // namespace Calculator
