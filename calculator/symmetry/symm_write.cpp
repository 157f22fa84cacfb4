#include "calculator/symmetry/symm_write.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "calculator/shared/calculator_state.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;

constexpr std::array<std::string_view, 6> STRING_1 = {"+x", "+y", "+z", "-x", "-y", "-z"};
constexpr std::array<std::string_view, 6> STRING_2 = {"+2x", "+2y", "+2z", "-2x", "-2y", "-2z"};

struct Ratio_Entry {
    std::string_view RATIO_STRING_POS, RATIO_STRING_NEG;
    float RATIO_REAL_POS;
};
constexpr std::array<Ratio_Entry, 7> Ratios{{{"+1/2", "-1/2", 0.5f},
                                              {"+1/3", "-1/3", 0.3333333f},
                                              {"+2/3", "-2/3", 0.6666667f},
                                              {"+1/4", "-1/4", 0.25f},
                                              {"+3/4", "-3/4", 0.75f},
                                              {"+1/6", "-1/6", 0.1666667f},
                                              {"+5/6", "-5/6", 0.8333333f}}};
constexpr float Tolerance = 0.001f;

// The translation text of one row: a table fraction, else the number with three decimals
// (a positive one after "+", its field of 6 keeping the blank before a small number). A number
// too wide for the field is written in the shortest fixed form that holds it, so that the
// operator still reads back.
std::string Translation_Text(float T) {
    if (std::fabs(T) <= Tolerance) return {};
    for (const Ratio_Entry& r : Ratios) {
        if (T > Tolerance && std::fabs(T - r.RATIO_REAL_POS) < Tolerance) return std::string(r.RATIO_STRING_POS);
        if (T < -Tolerance && std::fabs(T - (0.0f - r.RATIO_REAL_POS)) < Tolerance)
            return std::string(r.RATIO_STRING_NEG);
    }
    std::string number = runtime::Format("(F6.3)", T);
    if (number.find('*') != std::string::npos) {
        std::array<char, 64> wide{};
        std::snprintf(wide.data(), wide.size(), "%.3f", double(T));
        number = wide.data();
    }
    return T > 0.0f ? "+" + number : std::string(Trim_Blanks(number));
}

}  // namespace

void GET_OP_STRING(const Mat3<float>& OP_ROT, const Vec3<float>& OP_TRANS, Text_Row<3>& OP_STRING) {
    for (std::size_t i = 0; i < 3; ++i) {
        std::string row;
        for (std::size_t j = 0; j < 3; ++j) {
            const float c = OP_ROT[i][j];
            const float whole = std::floor(c + 0.5f);
            // An integral coefficient from 3 to 9 is written with its digit (the reader takes
            // one signed digit); the others by their one-decimal form as below.
            if (std::fabs(c - whole) < Tolerance && std::fabs(whole) >= 3.0f && std::fabs(whole) <= 9.0f) {
                row += whole > 0.0f ? '+' : '-';
                row += char('0' + int(std::fabs(whole)));
                row += char('x' + j);
                continue;
            }
            const std::string STRING(Trim_Blanks(runtime::Format("(F4.1)", c)));
            if (STRING.starts_with("1."))
                row += STRING_1[j];
            else if (STRING.starts_with("-1."))
                row += STRING_1[j + 3];
            else if (STRING.starts_with("2."))
                row += STRING_2[j];
            else if (STRING.starts_with("-2."))
                row += STRING_2[j + 3];
        }
        row += Translation_Text(OP_TRANS[i]);
        OP_STRING[i] = row;
    }
}

}  // namespace Calculator
