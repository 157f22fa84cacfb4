#include "calculator/report/report_typesetting.hpp"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "calculator/report/report_output.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/formula_markup.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_hermann_mauguin.hpp"

namespace Calculator {

namespace {

// A character of a symbol as it was typed, with its place in the typeset text.
struct Typed_Char {
    char c;
    std::size_t at;
};

// The symbol inside a typeset text: the markup that the report's typesetting and escapes put
// around its characters (HTML tags and entities, LaTeX commands, braces and "~") left out, a
// non-breaking blank read as a blank.
std::vector<Typed_Char> Typed_Symbol(std::string_view text) {
    std::vector<Typed_Char> typed;
    const auto is_letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<' && text.find('>', i) != std::string_view::npos) {
            i = text.find('>', i);
        } else if (c == '&' && text.find(';', i) != std::string_view::npos && text.find(';', i) - i <= 8) {
            if (text.substr(i).starts_with("&nbsp;")) typed.push_back({' ', i});
            else typed.push_back({'?', i});
            i = text.find(';', i);
        } else if (c == '\\' && i + 1 < text.size()) {
            if (is_letter(text[i + 1])) {
                while (i + 1 < text.size() && is_letter(text[i + 1])) ++i;
            } else {
                typed.push_back({text[i + 1], i + 1});
                ++i;
            }
        } else if (c == '{' || c == '}') {
        } else if (c == '~') {
            typed.push_back({' ', i});
        } else {
            typed.push_back({c, i});
        }
    }
    return typed;
}

bool Is_Axis_Order(char c) { return c == '1' || c == '2' || c == '3' || c == '4' || c == '6'; }

// The places in the text of the subscripts of the screw axes of a symbol, and of the
// underscores written before such a subscript ("4_2"). A digit pair is a screw axis only where
// the symbol's structure makes it one: the directions of a compact symbol are cut as the
// space-group table reads it ("P6322" is 63 2 2, "I-42d" is -4 2 d, "R32" is 3 2); the
// directions of a spaced symbol not in the table are its words. A compact symbol that no
// symbol of the table fits is left as typed.
void Screw_Places(const std::vector<Typed_Char>& typed, std::vector<std::size_t>& subscripts,
                  std::vector<std::size_t>& underscores) {
    std::string plain;
    for (const Typed_Char& t : typed) plain += t.c;
    const std::size_t first = plain.find_first_not_of(' ');
    if (first == std::string::npos) return;
    std::vector<std::string> directions = LTMD_Space_Group_Operations::Table_HM_Directions(plain);
    if (directions.empty()) {
        const std::size_t colon = plain.find(':');
        const std::string body(LTMD_Text_Utilities::Trim_Right(plain.substr(first, colon == std::string::npos ? colon : colon - first)));
        if (body.find(' ') == std::string::npos) return;
        std::istringstream words(body.substr(1));
        for (std::string word; words >> word;) {
            word.erase(std::remove(word.begin(), word.end(), '_'), word.end());
            directions.push_back(word);
        }
    }
    // Each direction is found again in the typed characters, blanks and underscores aside,
    // after the lattice letter.
    std::size_t k = first + 1;
    std::vector<std::size_t> found_subscripts, found_underscores;
    for (const std::string& direction : directions) {
        while (k < typed.size() && typed[k].c == ' ') ++k;
        for (std::size_t j = 0; j < direction.size(); ++j) {
            std::size_t under = std::string::npos;
            if (k < typed.size() && typed[k].c == '_') under = k++;
            if (k >= typed.size() || std::toupper(static_cast<unsigned char>(typed[k].c)) != direction[j]) return;
            // A screw axis: an order and a smaller digit at the start of a direction.
            if (j == 1 && Is_Axis_Order(direction[0]) && direction[1] >= '1' && direction[1] < direction[0]) {
                found_subscripts.push_back(typed[k].at);
                if (under != std::string::npos) found_underscores.push_back(typed[under].at);
            }
            ++k;
        }
    }
    subscripts = found_subscripts;
    underscores = found_underscores;
}

bool Html_Form(std::string_view form) {
    if (!form.empty()) return form == "HTML";
    return Shared_State().COMMAND_LINE_FLAGS.REPORT_HTML;
}
bool Latex_Form(std::string_view form) {
    if (!form.empty()) return form == "LATEX";
    return !Shared_State().COMMAND_LINE_FLAGS.REPORT_HTML && Shared_State().COMMAND_LINE_FLAGS.REPORT_LATEX;
}

}  // namespace

void CHECK_INDICE_STRING(std::string& text, std::string_view form) {
    const bool html = form.empty() ? Shared_State().COMMAND_LINE_FLAGS.REPORT_HTML : form == "HTML";
    const bool latex = form.empty() ? Shared_State().COMMAND_LINE_FLAGS.REPORT_LATEX : form == "LATEX";
    if (!html && !latex) return;
    const std::vector<Typed_Char> typed = Typed_Symbol(text);
    std::vector<std::size_t> subscripts, underscores;
    Screw_Places(typed, subscripts, underscores);
    // In LaTeX a minus before an axis order is its bar.
    std::vector<std::size_t> bars;
    if (latex)
        for (std::size_t k = 0; k + 1 < typed.size(); ++k)
            if (typed[k].c == '-' && Is_Axis_Order(typed[k + 1].c) && typed[k + 1].at == typed[k].at + 1)
                bars.push_back(typed[k].at);
    const auto listed = [](const std::vector<std::size_t>& places, std::size_t at) {
        return std::find(places.begin(), places.end(), at) != places.end();
    };
    // An underscore before a subscript goes with its markup: "_", "\_" or "\textit{\_}".
    std::vector<std::pair<std::size_t, std::size_t>> dropped;
    for (const std::size_t at : underscores) {
        if (at == 0 || text[at - 1] != '\\') dropped.emplace_back(at, 1);
        else if (at >= 9 && text.substr(at - 9, 11) == "\\textit{\\_}") dropped.emplace_back(at - 9, 11);
        else dropped.emplace_back(at - 1, 2);
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto drop = std::find_if(dropped.begin(), dropped.end(), [i](const auto& d) { return d.first == i; });
        if (drop != dropped.end()) {
            i += drop->second - 1;
            continue;
        }
        if (listed(bars, i)) {
            out += std::string("\\overline{") + text[i + 1] + "}";
            ++i;
        } else if (listed(subscripts, i)) {
            out += html ? std::string("<sub>") + text[i] + "</sub>" : std::string("\\sb{") + text[i] + "}";
        } else {
            out += text[i];
        }
    }
    text = out;
}

void CHECK_LETTER_STRING(std::string& STRING, bool alltt, std::string_view form) {
    const bool html = Html_Form(form);
    const bool latex = !html && Latex_Form(form);
    const std::string_view text = LTMD_Text_Utilities::Trim_Right(STRING);
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const std::string one(1, c);
        bool letter = false, number = false;
        CHECK_CHARACTER(one, letter, number);
        if (c == '/') {
            out += c;
        } else if (c == ' ') {
            if (html) out += "&nbsp;";
            else if (latex) out += "~";
        } else if (letter) {
            if (html) out += "<i>" + Html_Escaped(one) + "</i>";
            else if (latex) out += "\\textit{" + Latex_Escaped(one) + "}";
            else out += c;
            if (i == 0) {
                if (html) out += "&nbsp;";
                else if (latex && !alltt) out += "~";
            }
        } else {
            if (i == 1 && latex && alltt) out += ' ';
            out += html ? Html_Escaped(one) : latex ? Latex_Escaped(one) : one;
        }
    }
    STRING = out;
}

std::string Typeset_Report_Formula(std::string_view form, std::string_view formula) {
    // The characters that are markup in the form stand as control bytes while the formula is
    // typeset, and are written escaped afterwards.
    const bool html = form == "HTML";
    const std::string_view specials = html ? std::string_view("&<>") : std::string_view("\\_#{}$&%^~");
    std::string input(LTMD_Text_Utilities::Trim_Right(formula));
    for (char& c : input) {
        const std::size_t at = specials.find(c);
        if (at != std::string_view::npos) c = static_cast<char>(1 + at);
    }
    std::string typeset;
    TRANSF_MOIETY_STRING(form, input, typeset);
    std::string out;
    for (const char c : typeset) {
        const auto code = static_cast<unsigned char>(c);
        if (code >= 1 && code <= specials.size()) {
            const std::string one(1, specials[code - 1]);
            out += html ? Html_Escaped(one) : Latex_Math_Escaped(one);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace Calculator
