#include "calculator/symmetry/symm_parse.hpp"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/maths/text_trim.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Row_Length = 12;

// The fractions the translation reader knows by their texts, with the single-precision values
// of the seven-decimal literals.
struct Ratio_Entry {
    std::string_view RATIO_STRING_POS, RATIO_STRING_PLUS, RATIO_STRING_NEG;
    float RATIO_REAL_POS;
};
constexpr std::array<Ratio_Entry, 8> Ratios{{{"1/2", "+1/2", "-1/2", 0.5f},
                                              {"3/2", "+3/2", "-3/2", 1.5f},
                                              {"1/3", "+1/3", "-1/3", 0.3333333f},
                                              {"2/3", "+2/3", "-2/3", 0.6666667f},
                                              {"1/4", "+1/4", "-1/4", 0.25f},
                                              {"3/4", "+3/4", "-3/4", 0.75f},
                                              {"1/6", "+1/6", "-1/6", 0.1666667f},
                                              {"5/6", "+5/6", "-5/6", 0.8333333f}}};

bool Is_Sign(char c) { return c == '+' || c == '-'; }

// A whole real number (optional sign, digits, point, exponent), nothing left over.
bool Read_Real(std::string_view text, double& value) {
    if (text.empty()) return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value)) return false;
    // strtod also takes hexadecimal, infinities and NaN; the operator grammar has none of them.
    for (const char c : copy)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' || c == 'e' ||
              c == 'd'))
            return false;
    return true;
}

// A constant written as a number or as a fraction p/q of two numbers, read in full.
float Read_Constant(std::string_view text) {
    double value = 0.0;
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return Read_Real(text, value) ? float(value) : 0.0f;
    double denominator = 0.0;
    if (!Read_Real(text.substr(0, slash), value) || !Read_Real(text.substr(slash + 1), denominator) ||
        denominator == 0.0)
        return 0.0f;
    return float(value / denominator);
}

}  // namespace

void GET_OP_ROT_TRANS(Text_Row<3>& OP_STRING, Mat3<float>& OP_ROT, Vec3<float>& OP_TRANS) {
    for (int i = 0; i < 3; ++i) {
        std::string& row = OP_STRING[std::size_t(i)];
        row = std::string(Trim_Right(REMOVE_CAR(row, " ")));
        row = L_CASE(row);
        GET_OP_ROT(row, i + 1, 'x', OP_ROT);
        GET_OP_ROT(row, i + 1, 'y', OP_ROT);
        GET_OP_ROT(row, i + 1, 'z', OP_ROT);
        GET_OP_TRANS(row, i + 1, OP_TRANS);
    }
}

void GET_OP_ROT(std::string_view OP_STRING, int ROW, char INPUT_STRING, Mat3<float>& ROT) {
    const std::size_t COL = std::size_t(INPUT_STRING - 'x');
    const std::size_t position = OP_STRING.find(INPUT_STRING);
    float magnitude = 0.0f;
    float SIGN_R = 1.0f;
    if (position == 0) {
        magnitude = 1.0f;
    } else if (position != std::string_view::npos) {
        const char before = OP_STRING[position - 1];
        if (Is_Sign(before)) {
            magnitude = 1.0f;
            if (before == '-') SIGN_R = -1.0f;
        } else if (std::isdigit(static_cast<unsigned char>(before)) &&
                   (position == 1 || Is_Sign(OP_STRING[position - 2]))) {
            // A coefficient with its sign, or opening the row without one ("2x+y" after a
            // change of axes).
            magnitude = float(before - '0');
            if (position >= 2 && OP_STRING[position - 2] == '-') SIGN_R = -1.0f;
        }
    }
    ROT[std::size_t(ROW - 1)][COL] = magnitude * SIGN_R;
}

void GET_OP_TRANS(std::string_view OP_STRING, int ROW, Vec3<float>& OP_TRANS) {
    std::string NEW_STRING(OP_STRING.substr(0, std::min(OP_STRING.size(), Row_Length)));
    for (const char letter : {'x', 'y', 'z'}) {
        const std::size_t found = NEW_STRING.find(letter);
        GET_NEW_STRING(NEW_STRING, found == std::string::npos ? 0 : found + 1);
    }
    const std::string_view left = Trim_Right(NEW_STRING);
    float& constant = OP_TRANS[std::size_t(ROW - 1)];
    if (left.empty()) {
        constant = 0.0f;
        return;
    }
    for (const Ratio_Entry& r : Ratios)
        if (left == r.RATIO_STRING_POS || left == r.RATIO_STRING_PLUS) {
            constant = r.RATIO_REAL_POS;
            return;
        }
    for (const Ratio_Entry& r : Ratios)
        if (left == r.RATIO_STRING_NEG) {
            constant = 0.0f - r.RATIO_REAL_POS;
            return;
        }
    constant = Read_Constant(left);
}

void GET_NEW_STRING(std::string& NEW_STRING, std::size_t K) {
    std::string s(Trim_Right(NEW_STRING));
    if (K == 0 || K > s.size()) return;
    if (K == 1) {
        s = s.substr(1);
    } else if (Is_Sign(s[K - 2])) {
        s = K == 2 ? s.substr(2) : s.substr(0, K - 2) + s.substr(K);
    } else if (K >= 3 && Is_Sign(s[K - 3])) {
        s = K == 3 ? s.substr(3) : s.substr(0, K - 3) + s.substr(K);
    } else if (K == 2 && std::isdigit(static_cast<unsigned char>(s[0]))) {
        s = s.substr(2);  // a coefficient without a sign opening the row
    }
    // A letter after anything else stays: the rest then reads as no number, constant 0.
    NEW_STRING = s;
}

}  // namespace Calculator
