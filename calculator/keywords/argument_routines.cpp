#include "calculator/keywords/argument_routines.hpp"

#include <cmath>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/number_fields.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// The first item of an argument text read as a number or a fraction, whole: "1/2" is 0.5, and
// a label such as "C10" is no number.
bool Read_Real(std::string_view text, float& value) {
    return Read_Fraction_Field(First_Field(text), value);
}

// A label: the first item delimited by a blank or a comma, kept whole with its symmetry code.
bool Read_Label(std::string_view text, std::string& label) {
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) return false;
    std::size_t end = text.find_first_of(" ,", begin);
    std::string_view item = text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    if (item.empty()) return false;
    label = std::string(item);
    return true;
}

}  // namespace

void CHECK_ARG(std::string_view count, std::string_view keyword) {
    std::string c(Trim_Right(count));
    std::string k(Trim_Right(keyword));
    std::string line;
    if (c == "0")
        line = "  Warning: Argument(s) is(are) mandatory for " + k + " keyword ...";
    else if (c == "-1")
        line = "  Warning: At least one argument is mandatory for " + k + " keyword ...";
    else if (c == "9")
        line = "  Warning: Arguments (components of the 3*3 matrix) are mandatory for MATRIX keyword ...";
    else if (c == "unknown")
        line = " Warning: Unknown argument for " + k + " ...";
    else
        line = "  Warning: " + c + " arguments are mandatory for " + k + " keyword ...";
    WRITE_INFO("");
    WRITE_INFO(line);
    WRITE_INFO("");
    NOTE_FAILED_KEYWORD_LINE();
}

void GET_ARG_STRING(std::string_view line, int n, std::span<std::string> ARG_STRING, std::size_t width) {
    std::string_view rest = line.substr(0, std::min<std::size_t>(line.size(), 256));
    const int count = std::min<int>(n, static_cast<int>(ARG_STRING.size()));
    for (int i = 0; i < count; ++i) {
        std::size_t begin = rest.find_first_not_of(' ');
        if (begin == std::string_view::npos) {
            ARG_STRING[static_cast<std::size_t>(i)].clear();
            rest = {};
            continue;
        }
        rest.remove_prefix(begin);
        std::size_t end = rest.find(' ');
        std::string_view word = rest.substr(0, end);
        ARG_STRING[static_cast<std::size_t>(i)] = std::string(word.substr(0, width));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    }
}

void TEST_ARG_STRING(std::string_view INPUT_STRING, std::span<std::string> ARG_STRING, int& n, bool& found) {
    const std::string_view option = Trim_Right(INPUT_STRING);
    const int count = std::min<int>(n, static_cast<int>(ARG_STRING.size()));
    int I_STRING = 0;
    bool matched = false;
    for (int i = 1; i <= count; ++i) {
        const std::string& arg = ARG_STRING[static_cast<std::size_t>(i - 1)];
        const std::string_view a = Trim_Right(arg);
        const std::size_t u = a.find('_');
        if (u == std::string_view::npos) {
            if (a == option) {
                matched = true;
                I_STRING = i;
                break;
            }
        } else if (a.substr(0, u) == option) {
            matched = true;
            I_STRING = i;
            if (a.substr(0, 7) == "SHAPE_A" || a.substr(0, 7) == "SHAPE_C")
                Shared_State().SETTINGS_DATA.cartesian_frame = Cartesian_Frame_Of(a[6]);
        }
    }
    if (!matched) return;
    found = true;
    for (int j = I_STRING; j <= count - 1; ++j)
        ARG_STRING[static_cast<std::size_t>(j - 1)] = ARG_STRING[static_cast<std::size_t>(j)];
    n = n - 1;
}

void VERIF_FORMAT(std::string& format) {
    std::string text;
    for (char c : format)
        if (c != '\'' && c != '"' && c != '(' && c != ')') text += c;
    // The result must fit the 32-character read format: a longer text is cut, so the closing
    // parenthesis always stands.
    std::string body(Trim_Right(text));
    if (body.size() > 30) body.resize(30);
    format = "(" + body + ")";
}

void GET_ARG_ABX(std::span<const std::string> ARG_STRING, float& value, std::string& ATM_1, std::string& ATM_2,
                 bool& ok) {
    ok = false;
    if (ARG_STRING.size() < 3) return;
    if (!Read_Label(ARG_STRING[0], ATM_1)) return;
    if (!Read_Label(ARG_STRING[1], ATM_2)) return;
    float LOC_REAL = 0.0f;
    if (Read_Real(ARG_STRING[2], LOC_REAL)) {
        if (std::fabs(LOC_REAL) > 1.0e-7f) value = LOC_REAL;
        ok = true;
        return;
    }
    if (!Read_Real(ARG_STRING[0], LOC_REAL)) return;
    if (std::fabs(LOC_REAL) > 1.0e-7f) value = LOC_REAL;
    if (!Read_Label(ARG_STRING[1], ATM_1)) return;
    if (!Read_Label(ARG_STRING[2], ATM_2)) return;
    ok = true;
}

}  // namespace Calculator
