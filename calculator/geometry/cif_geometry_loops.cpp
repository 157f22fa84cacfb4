#include "calculator/geometry/cif_geometry_loops.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "calculator/shared/global_data.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

std::string_view Trim_Right(std::string_view text) {
    const auto last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

// The first blank-separated item of a text, cut to the 8 characters of a label.
std::string First_Item(std::string_view text) {
    text = Trim(text);
    const auto end = text.find(' ');
    return std::string(text.substr(0, std::min<std::size_t>(end == std::string_view::npos ? text.size() : end, 8)));
}

// The label between the first "(" and the first ")" of text; rest receives what follows the
// ")". False when either is missing or they are out of order.
bool Parenthesised(std::string_view text, std::string_view& inside, std::string_view& rest) {
    const auto p1 = text.find('(');
    const auto p2 = text.find(')');
    if (p1 == std::string_view::npos || p2 == std::string_view::npos || p1 >= p2) return false;
    inside = text.substr(p1 + 1, p2 - p1 - 1);
    rest = text.substr(p2 + 1);
    return true;
}

template <class T>
bool Read_First(std::string_view text, T& value) {
    if (Trim(text).empty()) return false;
    std::vector<bool> nulls;
    const auto result = runtime::Read_List_Nulls(text, nulls, value);
    return result.ok() && !nulls.empty() && !nulls[0];
}

// A label for a row: whole (a CIF label must name its atom_site row), blank-filled to the 4
// columns of the row layout when shorter.
std::string Label_Column(std::string_view label) {
    std::string text(Trim_Right(label));
    if (text.size() < 4) text.resize(4, ' ');
    return text;
}

}  // namespace

void GET_SYM_OP_NB(std::string_view text, int& number) {
    const std::string_view wanted = Trim_Right(text);
    const auto& group = SYMMETRY_DATA.SPG;
    const int count = std::min<int>(group.Multiplicity, static_cast<int>(group.SYMOPSYMB.size()));
    for (int i = 0; i < count; ++i) {
        if (Trim_Right(group.SYMOPSYMB[static_cast<std::size_t>(i)]) == wanted) {
            number = i + 1;
            return;
        }
    }
}

void WRITE_DIST_CIF(std::string_view line) {
    std::string_view inside, rest;
    if (!Parenthesised(line, inside, rest)) return;
    const std::string LABEL_1 = First_Item(inside);
    std::string_view NEW_LINE = rest;
    if (!Parenthesised(NEW_LINE, inside, rest)) return;
    const std::string LABEL_2 = First_Item(inside);
    // The colon after the neighbour's ")" is skipped.
    NEW_LINE = rest.size() > 1 ? rest.substr(1) : std::string_view{};

    float DISTANCE = 0.0f;
    if (!Read_First(NEW_LINE, DISTANCE)) return;

    const auto p1 = NEW_LINE.find('(');
    const auto p2 = NEW_LINE.find(',');
    if (p1 == std::string_view::npos || p2 == std::string_view::npos || p1 >= p2) return;
    int TX = 0, TY = 0, TZ = 0;
    if (!Read_First(NEW_LINE.substr(p1 + 1, p2 - p1 - 1), TX)) return;
    NEW_LINE = NEW_LINE.substr(p2 + 1);
    if (!Read_First(NEW_LINE, TY)) return;
    const auto c = NEW_LINE.find(',');
    const auto q = NEW_LINE.find(')');
    if (c == std::string_view::npos || q == std::string_view::npos || c >= q) return;
    if (!Read_First(NEW_LINE.substr(c + 1, q - c - 1), TZ)) return;

    const auto last = NEW_LINE.rfind(')');
    if (last == std::string_view::npos) return;
    const std::string_view operator_text = Trim(NEW_LINE.substr(last + 1));

    // 0 stands for an operator text that belongs to no operator of the group.
    int SYM_OP_NB = 0;
    if (operator_text.substr(0, 5) == "x,y,z") SYM_OP_NB = 1;
    else GET_SYM_OP_NB(operator_text, SYM_OP_NB);

    if (TX == 0 && TY == 0 && TZ == 0 && SYM_OP_NB == 1) {
        (void)runtime::Write(CIF_OUTPUT_UNIT, "(a,2x,a,2x,f10.5,5x,a)", Label_Column(LABEL_1), Label_Column(LABEL_2), DISTANCE,
                             std::string("  . ?"));
        return;
    }
    const auto fits = [](int t) { return t >= -5 && t <= 4; };
    if (SYM_OP_NB < 1 || !fits(TX) || !fits(TY) || !fits(TZ)) {
        (void)runtime::Write(CIF_OUTPUT_UNIT, "(a,2x,a,2x,f10.5,1x,a)", Label_Column(LABEL_1), Label_Column(LABEL_2), DISTANCE,
                             std::string("? ?"));
        return;
    }
    (void)runtime::Write(CIF_OUTPUT_UNIT, "(a,2x,a,2x,f10.5,1x,i3,a,3i1,a)", Label_Column(LABEL_1), Label_Column(LABEL_2), DISTANCE,
                         SYM_OP_NB, std::string("_"), TX + 5, TY + 5, TZ + 5, std::string(" ?"));
}

void WRITE_ANG_CIF(std::string_view line) {
    std::string_view NEW_LINE = line;
    std::string labels[3];
    for (auto& label : labels) {
        std::string_view inside, rest;
        if (!Parenthesised(NEW_LINE, inside, rest)) return;
        // Copied, not read: a blank inside the parentheses stays part of the label.
        const std::string_view cut = inside.substr(0, std::min<std::size_t>(inside.size(), 8));
        const auto lead = cut.find_first_not_of(' ');
        label = lead == std::string_view::npos ? std::string() : std::string(cut.substr(lead));
        NEW_LINE = rest;
    }
    const auto colon = NEW_LINE.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view after = NEW_LINE.substr(colon + 1);
    after = after.substr(0, std::min<std::size_t>(after.size(), 16));
    const auto lead = after.find_first_not_of(' ');
    std::string ANG_STRING = lead == std::string_view::npos ? std::string() : std::string(after.substr(lead));
    ANG_STRING.resize(16, ' ');
    (void)runtime::Write(CIF_OUTPUT_UNIT, "(a,2x,a,2x,a,2x,a12,2x,a)", Label_Column(labels[0]), Label_Column(labels[1]),
                         Label_Column(labels[2]), ANG_STRING.substr(0, 12), std::string(".       .       ?"));
}

}  // namespace Calculator
