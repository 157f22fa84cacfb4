// modalis: the Fourier coefficient Sk(j) of every atom of a site written as a combination of
// the basis functions with free coefficients u, v, w, ..., simplified by a common constant,
// a common vector of its real and imaginary parts, and a phase factor.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "library/maths/numerics_state.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "tools/modalis/basis/basis_functions.hpp"
#include "tools/modalis/basis/basis_internal.hpp"
#include "tools/modalis/report/irreps_report.hpp"

namespace Modalis {

namespace Basis_Detail {

namespace {

namespace num = LTMD_Numerics;
using LTMD_Text_Utilities::Remove_Blanks;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// A value counts as a term of the expression above this magnitude; it names the constant
// that lies closer than this to its magnitude.
constexpr float Term_Limit = 0.001f;

// 1/(2 pi): a phase in radians to turns.
constexpr float Turns_Per_Radian = 0.15915494f;

void Set_Text(std::string& text, std::string value, std::size_t length) {
    if (value.size() > length) value.resize(length);
    text = std::move(value);
}

// Appends the coefficient of a term (sign and, unless it is 1, a one-digit factor or a
// constant name) and the symbol of function m to a component text.
void Append_Term(std::string& text, char sign, const std::string& factor, char symbol, int& length_sum) {
    std::string t(Trim_Right(text));
    t += sign;
    t += factor;
    t += symbol;
    Set_Text(text, std::move(t), Component_Text_Length);
    length_sum += int(Trim_Right(text).size());
}

// The name of the first constant within Term_Limit of |value|, followed by "."; empty when none.
std::string Constant_Factor(float value) {
    Modalis_State& state = State();
    for (int k = 0; k < state.Num_Real_Constants; ++k)
        if (std::abs(std::abs(value) - state.Real_Constants[std::size_t(k)]) < Term_Limit)
            return Constant_Names[std::size_t(k)] + ".";
    return {};
}

// The Real_Constants entry named `name`, 0 when no constant of the irrep has that name.
float Named_Constant(std::string_view name) {
    Modalis_State& state = State();
    for (int k = 0; k < state.Num_Real_Constants; ++k)
        if (Constant_Names[std::size_t(k)] == name) return state.Real_Constants[std::size_t(k)];
    return 0.0f;
}

void Blank(std::string& text, long first, long last) {
    for (long p = std::max(first, 1L); p <= std::min(last, long(text.size())); ++p) text[std::size_t(p - 1)] = ' ';
}

// The vector text negated: in each of its comma-separated parts every term changes sign (a
// part "u-p" becomes "-u+p", not "-u-p"), and a part "0" stays "0". The terms of a part begin
// at its signs, a first term without one counting as "+".
std::string Negated_Vector(std::string_view b) {
    const std::string text = Remove_Blanks(b);
    std::string out;
    out.reserve(text.size() + 4);
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view part = std::string_view(text).substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (part.empty() || part == "0") {
            out += part;
        } else {
            std::string negated;
            if (part.front() != '+' && part.front() != '-') negated += '-';
            for (const char c : part) negated += c == '+' ? '-' : c == '-' ? '+' : c;
            if (negated.front() == '+') negated.erase(0, 1);
            out += negated;
        }
        if (comma == std::string::npos) break;
        out += ',';
        start = comma + 1;
    }
    return out;
}

// Whether every term of the component (split at its signs) holds the factor name.
bool Factor_In_Every_Term(std::string_view component, std::string_view factor) {
    int count = 0;
    std::vector<int> signs;
    Find_Sign_Positions(component, count, signs);
    if (count == 0) return component.find(factor) != std::string_view::npos || component == "0";
    std::vector<long> starts;
    if (component.front() != '+' && component.front() != '-') starts.push_back(1);
    for (int k = 0; k < count; ++k) starts.push_back(signs[std::size_t(k)]);
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const long end = k + 1 < starts.size() ? starts[k + 1] - 1 : long(component.size());
        if (Substring(component, starts[k], end).find(factor) == std::string::npos) return false;
    }
    return true;
}

// The component with every occurrence of the factor name and its "." removed, blank-free.
std::string Without_Factor(std::string_view component, std::string_view factor) {
    std::string text(component);
    int count = 0;
    std::vector<int> positions;
    Find_Word_Positions(text, factor, count, &positions);
    for (int k = 0; k < count; ++k) Blank(text, positions[std::size_t(k)], positions[std::size_t(k)] + 2);
    return Remove_Blanks(text);
}

// A joined coefficient (r0+i.r1).(vector) written also as the vector times
// exp{2 pi i phase}, the phase from the two constants.
void Append_Phase_Form(std::string& e) {
    const std::size_t at = e.find(").(");
    if (at == std::string::npos) return;
    const long t = long(at) + 1;
    const float ci = Named_Constant(Substring(e, t - 2, t - 1));
    const float cr = Named_Constant(Substring(e, t - 7, t - 6));
    const std::string vector = Substring(e, t + 2, t + 41);
    const float y = Substring(e, t - 5, t - 5) == "-" ? -ci : ci;
    const float phase = std::atan2(y, cr) * Turns_Per_Radian;
    std::string form = phase < 0.0f ? " . exp{-2.pi.i.          }" : " . exp{ 2.pi.i.          }";
    form.replace(15, 10, runtime::Format("(f10.7)", std::abs(phase)));
    e += " = " + std::string(Trim_Right(vector)) + std::string(Trim_Right(form));
}

}  // namespace

std::string Substring(std::string_view text, long first, long last) {
    first = std::max(first, 1L);
    last = std::min(last, long(text.size()));
    if (last < first) return {};
    return std::string(text.substr(std::size_t(first - 1), std::size_t(last - first + 1)));
}

int Build_Component_Texts(int atom, bool imaginary) {
    Modalis_State& state = State();
    for (auto& text : state.Component_Texts) text.clear();
    int length_sum = 0;
    for (int m = 1; m <= state.Basis_Count; ++m) {
        const Vec3<float> v = Atom_Parts(m, atom, imaginary);
        const char symbol = Coefficient_Symbols[std::size_t(m - 1)];
        const bool integers = num::Is_Integer_Vector(v);
        for (int c = 0; c < 3; ++c) {
            const float x = v[std::size_t(c)];
            std::string factor;
            if (integers) {
                const long n = std::lround(x);
                if (n == 0) continue;
                if (std::abs(n) != 1) factor = runtime::Format("(i1)", std::abs(n));
                Append_Term(state.Component_Texts[std::size_t(c)], n < 0 ? '-' : '+', factor, symbol, length_sum);
            } else if (std::abs(x) > Term_Limit) {
                if (num::Is_Near_Integer(x)) {
                    const long n = std::lround(std::abs(x));
                    if (n != 1) factor = runtime::Format("(i1)", n);
                } else {
                    factor = Constant_Factor(x);
                }
                Append_Term(state.Component_Texts[std::size_t(c)], x > 0.0f ? '+' : '-', factor, symbol, length_sum);
            }
        }
    }
    for (auto& text : state.Component_Texts) {
        if (!text.empty() && text.front() == '+') text.front() = ' ';
        if (length_sum > 0 && Trim_Right(text).empty()) text = "0";
    }
    return length_sum;
}

std::string Real_Coefficient_Line(int atom, int length_sum) {
    std::string line = runtime::Format("(a,i2,a)", "       Sk(", atom, "): ");
    if (length_sum > 0) {
        std::string vector;
        Group_Common_Factor(State().Component_Texts, vector);
        line += std::string(Trim_Right(vector));
    }
    if (line.size() > Basis_Line_Length) line.resize(Basis_Line_Length);
    return line;
}

std::string Imaginary_Coefficient_Line(std::string_view real_line, int length_sum) {
    if (length_sum == 0) return " ";
    std::string vector;
    Group_Common_Factor(State().Component_Texts, vector);
    std::string line = (Trim_Right(real_line).size() >= 16 ? "  + i  " : "    i  ") + std::string(Trim_Right(vector));
    if (line.size() > Basis_Line_Length) line.resize(Basis_Line_Length);
    return line;
}

bool Join_Common_Vector(std::string& e) {
    const std::size_t first_dot = e.find('.'), last_dot = e.rfind('.'), first_i = e.find('i');
    if (first_dot == std::string::npos || last_dot == first_dot || first_i == std::string::npos) return false;
    const long p1 = long(first_dot) + 1, p2 = long(last_dot) + 1, q = long(first_i) + 1;
    const long lt = long(Trim_Right(e).size());
    const std::string a = Substring(e, p1 + 2, q - 3);
    const std::string b = Substring(e, p2 + 2, lt - 1);
    const bool same = Trim_Right(a) == Trim_Right(b);
    const bool opposite = !same && Trim_Right(a) == Trim_Right(Negated_Vector(b));
    if (!same && !opposite) return false;
    Blank(e, p1 + 1, q - 2);
    Blank(e, p2 + 1, lt - 1);
    Blank(e, p1, p1);
    Blank(e, p2, p2);
    if (opposite && q >= 2) e[std::size_t(q - 2)] = '-';
    e = Remove_Blanks(e);
    const std::size_t colon = e.find(':');
    e.insert(colon == std::string::npos ? 0 : colon + 1, " (");
    const std::size_t i = e.find('i');
    if (i != std::string::npos) e.insert(i + 1, ".");
    e += ".(" + std::string(Trim_Right(a)) + ")";
    return true;
}

std::string Assemble_Coefficient_Line(std::string_view real_line, std::string_view imaginary_line) {
    std::string e = std::string(Trim_Right(Remove_Blanks(real_line))) + std::string(Trim_Right(Remove_Blanks(imaginary_line)));
    Join_Common_Vector(e);
    // Beyond the end of the text stands a blank, as in a fixed-length text.
    if (const std::size_t colon = e.find(':'); colon != std::string::npos && colon + 1 < e.size() && e[colon + 1] != ' ')
        e.insert(colon + 1, " ");
    if (const std::size_t i = e.find('i'); i != std::string::npos && (i + 1 >= e.size() || e[i + 1] != '.'))
        e.insert(i + 1, ".");
    if (e.size() > Basis_Line_Length) e.resize(Basis_Line_Length);
    Append_Phase_Form(e);
    if (e.size() > Basis_Line_Length) e.resize(Basis_Line_Length);
    return std::string(Trim_Right(e));
}

void Write_Real_Constants() {
    Modalis_State& state = State();
    runtime::Write(Result_Unit, "(/,/,a)", "        Values of real constants r0,r1,...");
    constexpr int Pairs_Per_Line = 10;
    for (int k0 = 0; k0 < state.Num_Real_Constants; k0 += Pairs_Per_Line) {
        std::string line = k0 == 0 ? std::string(10, ' ') : std::string();
        for (int k = k0; k < std::min(state.Num_Real_Constants, k0 + Pairs_Per_Line); ++k)
            line += runtime::Format("(a,f10.6)", "    " + Constant_Names[std::size_t(k)] + " = ",
                                    state.Real_Constants[std::size_t(k)]);
        runtime::Write(Result_Unit, "(a)", line);
    }
    runtime::Write(Result_Unit, "(/,7x,a)",
                   " To simplify the expressions of the Fourier vector coefficients Sk(j), check combinations of values by pairs ");
    for (std::string_view line :
         {" Usually these real constants are related to k-vector, they can constitute real and/or imaginary parts of exp{+/-2.pi.i.K.T },",
          " being T the translation associated to a symmetry operator",
          " In many simple cases r0=cos(2.pi.k.t) and r1=sin(2.pi.k.t), etc ...",
          " Look for common factors and conjugation operations to further simplify the expressions "})
        runtime::Write(Result_Unit, "(7x,a)", line);
}

}  // namespace Basis_Detail

void Group_Common_Factor(std::array<std::string, 3>& texts, std::string& out) {
    using LTMD_Text_Utilities::Remove_Blanks;
    using LTMD_Text_Utilities::Trim_Blanks;
    using LTMD_Text_Utilities::Trim_Right;
    out = "(" + std::string(Trim_Right(texts[0])) + "," + std::string(Trim_Right(texts[1])) + "," +
          std::string(Trim_Right(texts[2])) + ")";
    const std::size_t dot = out.find('.');
    if (dot == std::string::npos || dot < 2) return;
    const std::string factor = out.substr(dot - 2, 2);
    // Leading blanks (a "+" taken off the first term) neither start a term nor hold a factor.
    std::array<std::string, 3> components;
    for (std::size_t c = 0; c < 3; ++c) components[c] = std::string(Trim_Blanks(texts[c]));
    for (const auto& component : components)
        if (component.empty() || !Basis_Detail::Factor_In_Every_Term(component, factor)) return;
    for (std::size_t c = 0; c < 3; ++c) texts[c] = Basis_Detail::Without_Factor(components[c], factor);
    out = factor + ".(" + texts[0] + "," + texts[1] + "," + texts[2] + ")";
}

void Merge_Complex_Basis_Text(std::string_view real_text, std::string_view imag_text, std::string& result) {
    using LTMD_Text_Utilities::Trim_Right;
    result = std::string(Trim_Right(real_text)) + std::string(Trim_Right(imag_text));
    Basis_Detail::Join_Common_Vector(result);
}

}  // namespace Modalis
