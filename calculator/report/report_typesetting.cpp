#include "calculator/report/report_typesetting.hpp"

#include <array>

#include "calculator/report/report_output.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/formula_markup.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

constexpr std::array<std::string_view, 11> Screw_Codes = {"21", "31", "32", "41", "42", "43",
                                                          "61", "62", "63", "64", "65"};
constexpr std::array<std::string_view, 3> Bar_Codes = {"-1", "-3", "-4"};

void Replace_All(std::string& text, std::string_view code, const std::string& replacement) {
    std::size_t at = 0;
    while ((at = text.find(code, at)) != std::string::npos) {
        text.replace(at, code.size(), replacement);
        at += replacement.size();
    }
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
    if (html)
        for (const std::string_view code : Screw_Codes)
            Replace_All(text, code, std::string(1, code[0]) + "<sub>" + code[1] + "</sub>");
    if (latex) {
        for (const std::string_view code : Screw_Codes)
            Replace_All(text, code, std::string(1, code[0]) + "\\sb{" + code[1] + "}");
        for (const std::string_view code : Bar_Codes) Replace_All(text, code, std::string("\\overline{") + code[1] + "}");
    }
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
