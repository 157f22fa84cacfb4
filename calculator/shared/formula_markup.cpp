#include "calculator/shared/formula_markup.hpp"

#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"

namespace Calculator {

namespace {

struct Markup {
    std::string_view open, close, separator;
};

Markup Markup_Of(std::string_view form) {
    const auto last = form.find_last_not_of(' ');
    form = last == std::string_view::npos ? std::string_view{} : form.substr(0, last + 1);
    if (form == "HTML") return {"<sub>", "</sub>", "&nbsp;"};
    if (form == "LATEX") return {"_{", "}", "~"};
    if (form == "LATEX_alltt") return {"\\sb{", "}", ""};
    if (form == "CIF") return {"~", "~", ""};
    return {};
}

// The blank-separated words of the formula, every one of them whole; blanks in a row give
// empty words.
std::vector<std::string> Parts_Of(std::string_view input) {
    const auto last = input.find_last_not_of(' ');
    if (last == std::string_view::npos) return {};
    input = input.substr(0, last + 1);
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = input.find(' ', start);
        parts.emplace_back(input.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
        if (blank == std::string_view::npos) break;
        start = blank + 1;
    }
    return parts;
}

bool Letter_Like(char c) {
    bool alpha = false, numeric = false;
    CHECK_CHARACTER(std::string_view(&c, 1), alpha, numeric);
    return alpha;
}

// An element count: digits and the decimal point of a fractional count.
bool Count_Character(char c) { return (c >= '0' && c <= '9') || c == '.'; }

}  // namespace

void TRANSF_MOIETY_STRING(std::string_view form, std::string_view input, std::string& OUTPUT_STRING) {
    if (Shared_State().DEBUG.Debug_mod_level_3) {
        const auto last = input.find_last_not_of(' ');
        const std::string_view trimmed = last == std::string_view::npos ? std::string_view{} : input.substr(0, last + 1);
        WRITE_DEBUG_PROC_LEVEL(3, "transf_moiety_string (" + std::string(trimmed) + ")");
    }
    const Markup markup = Markup_Of(form);
    std::string out;
    const std::vector<std::string> parts = Parts_Of(input);
    for (std::size_t part = 0; part < parts.size(); ++part) {
        bool letters = false;     // a letter-like character came earlier in the part
        bool index_open = false;  // a count of the last element is being written
        for (std::size_t i = 0; i < parts[part].size(); ++i) {
            const char c = parts[part][i];
            if (i == 0 && part != 0) out += markup.separator;
            if (Letter_Like(c)) {
                if (index_open) out += markup.close;
                index_open = false;
                letters = true;
            } else if (Count_Character(c)) {
                if (letters && !index_open) out += markup.open;
                index_open = letters;
            } else if (index_open) {  // a sign after a count is a charge, not part of the count
                out += markup.close;
                index_open = false;
            }
            out += c;
        }
        if (index_open) out += markup.close;
    }
    OUTPUT_STRING = out;
}

}  // namespace Calculator
