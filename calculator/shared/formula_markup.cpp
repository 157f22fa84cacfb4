#include "calculator/shared/formula_markup.hpp"

#include <algorithm>
#include <vector>

#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"

namespace Calculator {

namespace {

constexpr std::size_t Input_Length = 256;
constexpr std::size_t Output_Length = 512;
constexpr std::size_t Max_Parts = 32;
constexpr std::size_t Part_Length = 8;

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

// The words of the text up to its first 256 characters; blanks in a row give empty words.
std::vector<std::string> Parts_Of(std::string_view input) {
    std::string rest(input.substr(0, std::min(input.size(), Input_Length)));
    rest.resize(Input_Length, ' ');  // the fixed-length text: its last word ends at a blank
    std::vector<std::string> parts;
    while (parts.size() < Max_Parts && rest.find_first_not_of(' ') != std::string::npos) {
        const std::size_t blank = rest.find(' ');
        if (blank == std::string::npos) break;  // a 256-character word has no end
        parts.push_back(rest.substr(0, std::min(blank, Part_Length)));
        rest.erase(0, blank + 1);
    }
    return parts;
}

bool Letter_Like(char c) {
    bool alpha = false, numeric = false;
    CHECK_CHARACTER(std::string_view(&c, 1), alpha, numeric);
    return alpha;
}

}  // namespace

void TRANSF_MOIETY_STRING(std::string_view form, std::string_view input, std::string& OUTPUT_STRING) {
    if (DEBUG.Debug_mod_level_3) {
        const auto last = input.find_last_not_of(' ');
        const std::string_view trimmed = last == std::string_view::npos ? std::string_view{} : input.substr(0, last + 1);
        WRITE_DEBUG_PROC_LEVEL(3, "transf_moiety_string (" + std::string(trimmed) + ")");
    }
    const Markup markup = Markup_Of(form);
    std::string out;
    const auto append = [&out](std::string_view text) {
        out += text;
        if (out.size() > Output_Length) out.resize(Output_Length);
    };
    const std::vector<std::string> parts = Parts_Of(input);
    for (std::size_t part = 0; part < parts.size(); ++part) {
        const bool first_part = part == 0;
        int NUM = 0, NUM_ALPHA = 0;  // non-letters since the last letter, letters so far
        for (const char c : parts[part]) {
            const std::string_view character(&c, 1);
            if (Letter_Like(c)) {
                ++NUM_ALPHA;
                if (NUM == 0 && NUM_ALPHA == 1 && !first_part) append(markup.separator);
                else if (NUM != 0 && NUM_ALPHA != 1) append(markup.close);  // the count ends
                append(character);
                NUM = 0;
            } else {
                ++NUM;
                if (NUM_ALPHA != 0 && NUM == 1) append(markup.open);  // a count follows letters
                else if (NUM_ALPHA == 0 && NUM == 1 && !first_part) append(markup.separator);
                append(character);
            }
        }
        if (NUM != 0 && NUM_ALPHA != 0) append(markup.close);
    }
    OUTPUT_STRING = out;
}

}  // namespace Calculator
