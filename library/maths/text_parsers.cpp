// Expression, triplet and setting parsers: linear maps written as texts of symbols.
#include "library/maths/text_parsers.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Text_Utilities {

namespace {

constexpr std::string_view Illegal_Symbol = " The provided symbol is illegal: ";
constexpr std::string_view Not_Finite = " The provided coefficient is not a finite number: ";

// Characters that end one list-directed item or make it a repeat ("3*2"): a coefficient
// holding one of them between its first and last character is more than one number.
constexpr std::string_view Item_Ends = " \t,;/*";

// A matrix part whose determinant is not above this in magnitude is singular. Matrices of
// settings have determinants of small rationals (1/8, 1/3, 4, ...), far above it.
constexpr double Singular_Determinant = 1.0e-6;

std::string padded(std::string_view s, std::size_t length) {
    std::string out(s.substr(0, std::min(s.size(), length)));
    out.resize(length, ' ');
    return out;
}

// A list-directed read of one real that must give a value: a null value ("2*", "/2"),
// which would leave the variable undefined, counts as a failed read, as do a bad value, a
// text with no value at all and a text with more than the one value ("2 3", "1,5", "3*2"),
// whose rest a free-format read would silently drop. Blanks and tabs around it are fine.
bool read_real(std::string_view text, float& value) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return false;
    const std::string_view item = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    if (item.find_first_of(Item_Ends) != std::string_view::npos) return false;
    std::vector<bool> nulls;
    float read = 0.0f;
    if (!runtime::Read_List_Nulls(text, nulls, read).ok() || nulls[0]) return false;
    value = read;
    return true;
}

// Parentheses in a setting text nest at most this deep; the groups are read recursively.
constexpr int Max_Parenthesis_Depth = 8;

// The three parts of a triplet text: split at its first and its last comma (a part between
// equal or missing commas is empty; with no comma the whole text is the third part).
void split_triplet(std::string_view text, std::string_view (&parts)[3]) {
    const std::size_t first = text.find(',');
    const std::size_t last = text.rfind(',');
    if (first == std::string_view::npos) {
        parts[2] = text;
        return;
    }
    parts[0] = text.substr(0, first);
    if (last > first) parts[1] = text.substr(first + 1, last - first - 1);
    parts[2] = text.substr(last + 1);
}

// Blanks the parentheses that only group parts of a setting text or enclose a number: a pair
// holding a comma or the separator ("(a,b,c;0,0,0)", "(0,0,1/2)") or none of the basis
// symbols ("(1/2)a"). The pairs left are groups of one expression, such as "(b+c)/2". False
// when the parentheses do not pair up or nest too deeply.
bool blank_plain_parentheses(std::string& text, char separator, std::string_view symbols) {
    struct Open {
        std::size_t at;
        bool spans_parts;
        bool holds_symbol;
    };
    std::vector<Open> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') {
            if (open.size() >= std::size_t(Max_Parenthesis_Depth)) return false;
            open.push_back({i, false, false});
        } else if (c == ')') {
            if (open.empty()) return false;
            const Open pair = open.back();
            open.pop_back();
            if (pair.spans_parts || !pair.holds_symbol) {
                text[pair.at] = ' ';
                text[i] = ' ';
            }
            if (!open.empty()) {
                open.back().spans_parts = open.back().spans_parts || pair.spans_parts;
                open.back().holds_symbol = open.back().holds_symbol || pair.holds_symbol;
            }
        } else if (!open.empty()) {
            if (c == ',' || c == separator) open.back().spans_parts = true;
            if (c != ' ' && symbols.find(c) != std::string_view::npos) open.back().holds_symbol = true;
        }
    }
    return open.empty();
}

// The position of the parenthesis closing the one at `open` (the pairs are known to match).
std::size_t closing_parenthesis(std::string_view e, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < e.size(); ++i) {
        if (e[i] == '(') ++depth;
        if (e[i] == ')' && --depth == 0) return i;
    }
    return std::string_view::npos;
}

void parse_grouped_expression(std::string_view e, LTMD::Vec3<float>& coef, std::string_view symbols);

// One term of an expression that holds a group: "[coefficient](expression)[/denominator]",
// the group scaled by coefficient / denominator and added to `coef`.
void add_grouped_term(std::string_view term, LTMD::Vec3<float>& coef, std::string_view symbols) {
    const std::size_t open = term.find('(');
    const std::size_t close = closing_parenthesis(term, open);
    if (close == std::string_view::npos) {
        Set_Text_Utilities_Error(std::string(Illegal_Symbol) + std::string(term));
        return;
    }
    const std::string_view inner = term.substr(open + 1, close - open - 1);
    const std::string_view prefix = term.substr(0, open);
    const std::string_view suffix = term.substr(close + 1);
    // The coefficient before the group is a number or a sign, the text after it nothing or a
    // denominator: "2(a+b)c", "a(b+c)" and "(a+b)(b+c)" are no linear terms.
    const bool numeric_prefix = prefix.find_first_of(symbols) == std::string_view::npos &&
                                prefix.find_first_of("()") == std::string_view::npos;
    const bool denominator_suffix = suffix.empty() || (suffix[0] == '/' && suffix.size() > 1 &&
                                                       suffix.find_first_of(symbols) == std::string_view::npos &&
                                                       suffix.find_first_of("()/", 1) == std::string_view::npos);
    if (!numeric_prefix || !denominator_suffix) {
        Set_Text_Utilities_Error(std::string(Illegal_Symbol) + std::string(term));
        return;
    }
    float factor = 1.0f;
    Read_Coefficient(prefix, factor);
    float denominator = 1.0f;
    if (!suffix.empty()) {
        const std::string_view text = suffix.substr(1);
        if (!read_real(text, denominator) || denominator == 0.0f || !std::isfinite(denominator)) {
            Set_Text_Utilities_Error(std::string(Illegal_Symbol) + std::string(text));
            return;
        }
    }
    LTMD::Vec3<float> group{};
    parse_grouped_expression(inner, group, symbols);
    for (std::size_t i = 0; i < 3; ++i) coef[i] += factor * group[i] / denominator;
}

// The coefficients of an expression that may hold parenthesised groups ("(b+c)/2",
// "c-(a-b)", "-2(a+b)/3"): the terms at the outer level are added, a group being read on its
// own. Without parentheses the expression is read as Parse_Linear_Expression reads it.
void parse_grouped_expression(std::string_view e, LTMD::Vec3<float>& coef, std::string_view symbols) {
    if (e.find('(') == std::string_view::npos) {
        Parse_Linear_Expression(e, coef, symbols);
        return;
    }
    coef = {0.0f, 0.0f, 0.0f};
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= e.size(); ++i) {
        const bool end = i == e.size();
        if (!end && e[i] == '(') ++depth;
        if (!end && e[i] == ')') --depth;
        const bool sign = !end && depth == 0 && i > start && (e[i] == '+' || e[i] == '-');
        if (!end && !sign) continue;
        std::string_view term = e.substr(start, i - start);
        start = i;
        if (!term.empty() && term[0] == '+') term.remove_prefix(1);
        if (term.empty()) continue;
        LTMD::Vec3<float> part{};
        if (term.find('(') == std::string_view::npos) {
            Parse_Linear_Expression(term, part, symbols);
            for (std::size_t k = 0; k < 3; ++k) coef[k] += part[k];
        } else {
            add_grouped_term(term, coef, symbols);
        }
        if (Text_Utilities_Error) return;
    }
}

double determinant(const LTMD::Mat3<float>& m) {
    auto at = [&m](int i, int j) { return double(m[std::size_t(i)][std::size_t(j)]); };
    return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) - at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
           at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

}  // namespace

void Find_Char_Positions_Unquoted(std::string_view text, std::string_view ch, std::vector<int>& positions, int& n) {
    positions.clear();
    const char searched = ch.empty() ? ' ' : ch[0];
    const std::string_view t = Trim_Right(text);
    std::size_t i = 0;
    while (i < t.size()) {
        if (t[i] == '"') {
            const std::size_t close = t.find('"', i + 1);
            if (close == std::string_view::npos) break;  // the quoted section runs to the end
            if (searched == '"') positions.push_back(int(close) + 1);
            i = close + 1;
            continue;
        }
        if (t[i] == searched) positions.push_back(int(i) + 1);
        ++i;
    }
    n = int(positions.size());
}

void Read_Coefficient(std::string_view text, float& value) {
    const std::string_view t = Trim_Right(text);
    if (t.empty()) {
        value = 1.0f;  // the implicit coefficient of a lone symbol
        return;
    }
    if (t == "+") {
        value = 1.0f;
        return;
    }
    if (t == "-") {
        value = -1.0f;
        return;
    }
    auto fail = [&value](std::string_view part, std::string_view why = Illegal_Symbol) {
        value = 0.0f;
        Set_Text_Utilities_Error(std::string(why) + std::string(part));
    };
    if (const std::size_t slash = t.find('/'); slash != std::string_view::npos) {
        const std::string_view numerator_text = t.substr(0, slash);
        const std::string_view denominator_text = t.substr(slash + 1);
        float numerator = 0.0f;
        float denominator = 0.0f;
        if (!read_real(numerator_text, numerator)) return fail(numerator_text);
        // A zero denominator would put an infinity or a NaN into a matrix.
        if (!read_real(denominator_text, denominator) || denominator == 0.0f) return fail(denominator_text);
        // Infinities, NaN and quotients beyond the single-precision range ("1/1e-40") are
        // no coefficients.
        const float quotient = numerator / denominator;
        if (!std::isfinite(numerator) || !std::isfinite(denominator) || !std::isfinite(quotient))
            return fail(t, Not_Finite);
        value = quotient;
        return;
    }
    float read = 0.0f;
    if (!read_real(t, read)) return fail(t);
    if (!std::isfinite(read)) return fail(t, Not_Finite);
    value = read;
}

void Parse_Linear_Expression(std::string_view expression, LTMD::Vec3<float>& coef, std::string_view symbols) {
    // Symbols are matched whatever their case: users write "X-Y" as well as "x-y".
    const std::string symbol = Lower_Case_Copy(padded(symbols, 3));
    coef = {0.0f, 0.0f, 0.0f};

    std::vector<int> plus, minus;
    int n_plus = 0, n_minus = 0;
    Find_Char_Positions_Unquoted(expression, "+", plus, n_plus);
    Find_Char_Positions_Unquoted(expression, "-", minus, n_minus);
    if (n_plus + n_minus >= 4) return;  // more than three terms: zero coefficients, no error
    std::vector<int> signs = plus;
    signs.insert(signs.end(), minus.begin(), minus.end());
    std::sort(signs.begin(), signs.end());

    // Terms start at each sign; a "+" is dropped, a "-" stays with its term. A sign in
    // column 1 opens the first term.
    const std::string_view e = Trim_Right(expression);
    std::vector<std::string> terms;
    if (signs.empty() || signs.front() > 1) terms.emplace_back(e.substr(0, signs.empty() ? e.size() : std::size_t(signs.front() - 1)));
    for (std::size_t s = 0; s < signs.size(); ++s) {
        const std::size_t start = std::size_t(signs[s] - 1);
        const std::size_t end = s + 1 < signs.size() ? std::size_t(signs[s + 1] - 1) : e.size();
        std::string term(e.substr(start, end - start));
        if (term[0] == '+') term.erase(0, 1);
        terms.push_back(std::move(term));
    }
    // Three signs none of which opens the expression make four terms: rejected like four signs.
    if (terms.size() > 3) return;

    bool used[3] = {false, false, false};
    for (std::string& term : terms) {
        term = Lower_Case_Copy(Remove_Blanks(term));
        std::size_t j = 0, k = std::string::npos;
        for (; j < 3; ++j)
            if ((k = term.find(symbol[j])) != std::string::npos) break;
        if (j == 3) {
            // A constant term ("1/2") adds nothing to the coefficients, but it must be a number:
            // an unknown symbol ("y+q"), a word ("x+foo") or a lone sign ("x+") is an error,
            // not a term that silently vanishes. An empty expression has no term at all.
            if (term.empty() && terms.size() == 1) continue;
            float constant = 0.0f;
            if (term.empty() || term == "+" || term == "-")
                Set_Text_Utilities_Error(std::string(Illegal_Symbol) + std::string(e));
            else
                Read_Coefficient(term, constant);
            continue;
        }
        if (used[j]) {
            Set_Text_Utilities_Error(std::string(Illegal_Symbol) + std::string(e));
            return;
        }
        used[j] = true;
        // A symbol between two numbers ("2a3") belongs to neither: removing it would join
        // them into another number (23). A sign before it or a denominator after it is fine.
        const std::size_t coefficient_start = (term[0] == '-' || term[0] == '+') ? 1 : 0;
        if (k > coefficient_start && k + 1 < term.size() && term[k + 1] != '/') {
            Set_Text_Utilities_Error(std::string(Illegal_Symbol) + std::string(e));
            return;
        }
        // The symbol becomes "1" where it stands for a coefficient of its own ("a", "a/2",
        // "-a/2"), otherwise it is dropped ("2a", "a2", "-a", "1/2a").
        const char after = k + 1 < term.size() ? term[k + 1] : ' ';
        const bool unit = (k == 0 && (term.size() == 1 || after == '/')) || (k > 0 && term[k - 1] == '-' && after == '/');
        term[k] = unit ? '1' : ' ';
        Read_Coefficient(Remove_Blanks(term), coef[j]);
    }
}

void Parse_Expression_Triplet(std::string_view text, LTMD::Mat3<float>& M, std::string_view symbols) {
    Clear_Text_Utilities_Error();
    std::string_view parts[3];
    split_triplet(text, parts);
    for (std::size_t i = 0; i < 3; ++i) Parse_Linear_Expression(Remove_Blanks(parts[i]), M[i], symbols);
}

void Parse_Setting_Transformation(std::string_view text, LTMD::Mat3<float>& M, LTMD::Vec3<float>& origin,
                                  std::optional<std::string_view> set) {
    Clear_Text_Utilities_Error();
    // The text is read in lower case, and so are the symbols of the set ("ABC;").
    const std::string symbols = Lower_Case_Copy(set ? padded(*set, 4) : std::string("abc;"));
    const char separator = symbols[3];

    std::string work(text);
    Lower_Case_In_Place(work);

    if (work.find(separator) == std::string::npos) {
        Set_Text_Utilities_Error(std::string(" No appropriate separator (") + separator +
                                 ") is present in the input string:" + std::string(Trim_Right(text)));
        return;
    }
    if (!blank_plain_parentheses(work, separator, std::string_view(symbols).substr(0, 3))) {
        Set_Text_Utilities_Error(" Unbalanced or too deeply nested parentheses in the input string:" +
                                 std::string(Trim_Right(text)));
        return;
    }
    work = std::string(Trim_Left(work));
    const std::size_t split = work.find(separator);
    std::string_view matrix_part = std::string_view(work).substr(0, split);
    std::string_view origin_part = std::string_view(work).substr(split + 1);
    if (matrix_part.find(symbols[0]) == std::string_view::npos) std::swap(matrix_part, origin_part);

    Clear_Text_Utilities_Error();
    std::string_view rows[3];
    split_triplet(matrix_part, rows);
    for (std::size_t i = 0; i < 3; ++i)
        parse_grouped_expression(Remove_Blanks(rows[i]), M[i], std::string_view(symbols).substr(0, 3));
    if (Text_Utilities_Error)
        Set_Text_Utilities_Error(" Bad matrix setting...: " + std::string(Trim_Right(Text_Utilities_Error_Message)));
    else if (std::fabs(determinant(M)) <= Singular_Determinant)
        // A change of basis must be invertible ("a,b;0,0,0" gives a zero row).
        Set_Text_Utilities_Error(" Bad matrix setting...: singular matrix: " + std::string(Trim_Blanks(matrix_part)));

    // The origin is still read after a bad matrix, but the message names the matrix: it is
    // the first fault of the text and the origin may well be right.
    const bool bad_matrix = Text_Utilities_Error;
    const std::string matrix_message = Text_Utilities_Error_Message;
    auto origin_fault = [&](const std::string& message) {
        Set_Text_Utilities_Error(bad_matrix ? matrix_message : message);
    };

    std::vector<int> commas;
    int n_commas = 0;
    Find_Char_Positions_Unquoted(origin_part, ",", commas, n_commas);
    if (n_commas != 2) {
        origin_fault(" Bad origin setting...: " + std::string(Trim_Right(origin_part)));
        return;
    }
    const std::size_t c1 = std::size_t(commas[0] - 1), c2 = std::size_t(commas[1] - 1);
    const std::string_view components[3] = {origin_part.substr(0, c1), origin_part.substr(c1 + 1, c2 - c1 - 1),
                                            origin_part.substr(c2 + 1)};
    // A blank component is a missing number here, not the implicit 1 of a lone symbol.
    for (const std::string_view component : components) {
        if (Trim_Blanks(component).empty()) {
            origin_fault(" Bad origin setting...: " + std::string(Trim_Right(origin_part)) + " (empty component)");
            return;
        }
    }
    Clear_Text_Utilities_Error();
    for (std::size_t i = 0; i < 3; ++i) Read_Coefficient(components[i], origin[i]);
    if (Text_Utilities_Error)
        origin_fault(" Bad origin setting...: " + std::string(Trim_Right(Text_Utilities_Error_Message)) + " :: " +
                     std::string(Trim_Right(origin_part)));
    else if (bad_matrix)
        Set_Text_Utilities_Error(matrix_message);
}

}  // namespace LTMD_Text_Utilities
