#include "calculator/geometry/cif_geometry_loops.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "calculator/keywords/cif_output_blocks.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;
using LTMD_Text_Utilities::Trim_Blanks;

// The first blank-separated item of a text, cut to the 8 characters of a label.
std::string First_Item(std::string_view text) {
    text = Trim_Blanks(text);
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
    if (Trim_Blanks(text).empty()) return false;
    std::vector<bool> nulls;
    const auto result = runtime::Read_List_Nulls(text, nulls, value);
    return result.ok() && !nulls.empty() && !nulls[0];
}

}  // namespace

std::string Cif_Label_Column(std::string_view label) {
    std::string text(Trim_Right(label));
    if (text.size() < 4) text.resize(4, ' ');
    return text;
}

void GET_SYM_OP_NB(std::string_view text, int& number) {
    const std::string_view wanted = Trim_Right(text);
    const auto& group = Shared_State().SYMMETRY_DATA.SPG;
    const int count = std::min<int>(group.Multiplicity, static_cast<int>(group.SYMOPSYMB.size()));
    for (int i = 0; i < count; ++i) {
        if (Trim_Right(group.SYMOPSYMB[static_cast<std::size_t>(i)]) == wanted) {
            number = i + 1;
            return;
        }
    }
}

namespace {

// The fields of a distance line that a CIF row needs. The listing shows the first 5
// characters of a label; the row names the atoms by their whole labels, found from the atom
// numbers that open the line.
struct Bond_Line {
    std::string LABEL_1, LABEL_2;  // whole labels
    std::string LISTED_2;          // the neighbour's label as the listing shows it
    float DISTANCE = 0.0f;
    float position[3] = {0.0f, 0.0f, 0.0f};  // the neighbour's fractional coordinates
    int TX = 0, TY = 0, TZ = 0;
    int SYM_OP_NB = 0;  // 0: an operator text of no operator of the group
};

// The whole label of atom number (1-based) of the atom list when the listing's label is its
// beginning; the listing's label otherwise (a number outside the list, a line of other atoms).
std::string Whole_Label(int number, const std::string& listed) {
    const Atom_List_Data& atoms = Shared_State().ATOM_LIST_DATA;
    if (listed.empty() || number < 1 || number > atoms.atom_count) return listed;
    const std::string_view whole = Trim_Blanks(atoms.ATOM_LABEL[static_cast<std::size_t>(number - 1)]);
    return whole.substr(0, listed.size()) == listed ? std::string(whole) : listed;
}

// The labels, distance, position, translation and operator of a distance line; false when the
// line lacks its parentheses, the translation's commas or a readable distance or translation.
bool Read_Bond_Line(std::string_view line, Bond_Line& bond) {
    std::string_view inside, rest;
    if (!Parenthesised(line, inside, rest)) return false;
    // The line opens with the numbers of the central atom and of the neighbour.
    int origin = 0, neighbour = 0;
    {
        std::vector<bool> nulls;
        if (!runtime::Read_List_Nulls(line.substr(0, line.find('(')), nulls, origin, neighbour).ok() ||
            nulls.size() < 2 || nulls[0] || nulls[1])
            origin = neighbour = 0;
    }
    bond.LABEL_1 = Whole_Label(origin, First_Item(inside));
    std::string_view NEW_LINE = rest;
    if (!Parenthesised(NEW_LINE, inside, rest)) return false;
    bond.LISTED_2 = First_Item(inside);
    bond.LABEL_2 = Whole_Label(neighbour, bond.LISTED_2);
    // The colon after the neighbour's ")" is skipped.
    NEW_LINE = rest.size() > 1 ? rest.substr(1) : std::string_view{};

    if (!Read_First(NEW_LINE, bond.DISTANCE)) return false;

    const auto p1 = NEW_LINE.find('(');
    const auto p2 = NEW_LINE.find(',');
    if (p1 == std::string_view::npos || p2 == std::string_view::npos || p1 >= p2) return false;
    // The distance and the three coordinates stand before the translation.
    {
        std::vector<bool> nulls;
        float d = 0.0f;
        const auto result = runtime::Read_List_Nulls(NEW_LINE.substr(0, p1), nulls, d, bond.position[0],
                                                     bond.position[1], bond.position[2]);
        if (!result.ok() || nulls.size() < 4 || nulls[1] || nulls[2] || nulls[3])
            bond.position[0] = bond.position[1] = bond.position[2] = std::nanf("");
    }
    if (!Read_First(NEW_LINE.substr(p1 + 1, p2 - p1 - 1), bond.TX)) return false;
    NEW_LINE = NEW_LINE.substr(p2 + 1);
    if (!Read_First(NEW_LINE, bond.TY)) return false;
    const auto c = NEW_LINE.find(',');
    const auto q = NEW_LINE.find(')');
    if (c == std::string_view::npos || q == std::string_view::npos || c >= q) return false;
    if (!Read_First(NEW_LINE.substr(c + 1, q - c - 1), bond.TZ)) return false;

    const auto last = NEW_LINE.rfind(')');
    if (last == std::string_view::npos) return false;
    const std::string_view operator_text = Trim_Blanks(NEW_LINE.substr(last + 1));

    bond.SYM_OP_NB = 0;
    if (operator_text.substr(0, 5) == "x,y,z") bond.SYM_OP_NB = 1;
    else GET_SYM_OP_NB(operator_text, bond.SYM_OP_NB);
    return true;
}

// The site symmetry of the neighbour: "." for the atom itself, "n_klm" for operator n and
// translation (k-5, l-5, m-5), "?" when it cannot be told (no operator of the group, or a
// translation outside the one-digit range -5..4).
std::string Site_Code(const Bond_Line& bond) {
    if (bond.TX == 0 && bond.TY == 0 && bond.TZ == 0 && bond.SYM_OP_NB == 1) return ".";
    const auto fits = [](int t) { return t >= -5 && t <= 4; };
    if (bond.SYM_OP_NB < 1 || !fits(bond.TX) || !fits(bond.TY) || !fits(bond.TZ)) return "?";
    std::string code = std::to_string(bond.SYM_OP_NB) + "_";
    for (const int t : {bond.TX, bond.TY, bond.TZ}) code += static_cast<char>('0' + t + 5);
    return code;
}

// A label of an angle or positions line: the characters between the parentheses, cut to 8,
// without leading blanks (copied, not read: a blank inside stays part of the label).
std::string Copied_Label(std::string_view inside) {
    const std::string_view cut = inside.substr(0, std::min<std::size_t>(inside.size(), 8));
    const auto lead = cut.find_first_not_of(' ');
    return lead == std::string_view::npos ? std::string() : std::string(cut.substr(lead));
}

// An outer atom of an angle: its label and position on the line under the angle lines.
struct Outer_Atom {
    std::string label;
    float position[3] = {0.0f, 0.0f, 0.0f};
};

// The two outer atoms of the positions line "( A ) :  x y z  ( B ) :  x y z"; false when the
// line does not hold both.
bool Read_Outer_Atoms(std::string_view line, Outer_Atom (&atoms)[2]) {
    for (Outer_Atom& atom : atoms) {
        std::string_view inside, rest;
        if (!Parenthesised(line, inside, rest)) return false;
        atom.label = std::string(Trim_Right(Copied_Label(inside)));
        const auto colon = rest.find(':');
        if (colon == std::string_view::npos) return false;
        rest = rest.substr(colon + 1);
        const auto next = rest.find('(');
        std::vector<bool> nulls;
        const auto result = runtime::Read_List_Nulls(rest.substr(0, next), nulls, atom.position[0], atom.position[1],
                                                     atom.position[2]);
        if (!result.ok() || nulls.size() < 3 || nulls[0] || nulls[1] || nulls[2]) return false;
        line = next == std::string_view::npos ? std::string_view{} : rest.substr(next);
    }
    return true;
}

// The code of an outer atom: that of the distance lines of the central atom with its label and
// its position (the listing prints the same point with four decimals there and five here). "?"
// when no line matches, or lines with different codes do. label receives the whole label of
// the atom of those lines ("?" when they are of atoms with different labels); it is left as it
// was when no line matches.
std::string Outer_Code(const Outer_Atom& atom, std::span<const std::string> distance_lines, std::string& label) {
    constexpr float Same_Place = 1.0e-4f;
    std::string code, whole;
    for (const std::string& line : distance_lines) {
        Bond_Line bond;
        if (!Read_Bond_Line(line, bond) || Trim_Right(bond.LISTED_2) != atom.label) continue;
        bool here = true;
        for (int k = 0; k < 3; ++k)
            if (!(std::fabs(bond.position[k] - atom.position[k]) <= Same_Place)) here = false;
        if (!here) continue;
        if (!whole.empty() && whole != bond.LABEL_2) whole = "?";
        else whole = bond.LABEL_2;
        const std::string found = Site_Code(bond);
        if (!code.empty() && code != found) code = "?";
        else code = found;
    }
    if (!whole.empty()) label = whole;
    return code.empty() ? "?" : code;
}

// The whole label of the central atom of a distance block whose listing label is listed; the
// listed label when no line of the block tells it.
std::string Central_Label(const std::string& listed, std::span<const std::string> distance_lines) {
    for (const std::string& line : distance_lines) {
        Bond_Line bond;
        std::string_view inside, rest;
        if (!Parenthesised(line, inside, rest) || First_Item(inside) != listed) continue;
        if (Read_Bond_Line(line, bond)) return bond.LABEL_1;
    }
    return listed;
}

// A site-symmetry column of the angle row: the code and blanks to 8 columns, one blank at least.
std::string Code_Column(std::string code) {
    code.resize(std::max<std::size_t>(code.size() + 1, 8), ' ');
    return code;
}

}  // namespace

void WRITE_DIST_CIF(std::string_view line) {
    Bond_Line bond;
    if (!Read_Bond_Line(line, bond)) return;
    const std::string code = Site_Code(bond);
    if (code == ".") {
        Write_Cif_Output_Line(runtime::Format("(a,2x,a,2x,f10.5,5x,a)", Cif_Label_Column(bond.LABEL_1),
                             Cif_Label_Column(bond.LABEL_2), bond.DISTANCE, std::string("  . ?")));
        return;
    }
    if (code == "?") {
        Write_Cif_Output_Line(runtime::Format("(a,2x,a,2x,f10.5,1x,a)", Cif_Label_Column(bond.LABEL_1),
                             Cif_Label_Column(bond.LABEL_2), bond.DISTANCE, std::string("? ?")));
        return;
    }
    Write_Cif_Output_Line(runtime::Format("(a,2x,a,2x,f10.5,1x,i3,a,3i1,a)", Cif_Label_Column(bond.LABEL_1),
                         Cif_Label_Column(bond.LABEL_2), bond.DISTANCE, bond.SYM_OP_NB, std::string("_"), bond.TX + 5,
                         bond.TY + 5, bond.TZ + 5, std::string(" ?")));
}

void WRITE_ANG_CIF(std::string_view line, std::string_view positions, std::span<const std::string> distance_lines) {
    std::string_view NEW_LINE = line;
    std::string labels[3];
    for (auto& label : labels) {
        std::string_view inside, rest;
        if (!Parenthesised(NEW_LINE, inside, rest)) return;
        label = Copied_Label(inside);
        NEW_LINE = rest;
    }
    const auto colon = NEW_LINE.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view after = NEW_LINE.substr(colon + 1);
    after = after.substr(0, std::min<std::size_t>(after.size(), 16));
    const auto lead = after.find_first_not_of(' ');
    std::string ANG_STRING = lead == std::string_view::npos ? std::string() : std::string(after.substr(lead));
    ANG_STRING.resize(16, ' ');

    // The positions line names the outer atoms in the order of the angle line; a line that
    // names others belongs to another angle, and its codes are not told.
    std::string codes[2] = {"?", "?"};
    Outer_Atom outer[2];
    if (Read_Outer_Atoms(positions, outer) && outer[0].label == Trim_Right(labels[0]) &&
        outer[1].label == Trim_Right(labels[2])) {
        codes[0] = Outer_Code(outer[0], distance_lines, labels[0]);
        codes[1] = Outer_Code(outer[1], distance_lines, labels[2]);
    }
    labels[1] = Central_Label(std::string(Trim_Right(labels[1])), distance_lines);
    Write_Cif_Output_Line(runtime::Format("(a,2x,a,2x,a,2x,a12,2x,a,a,a)", Cif_Label_Column(labels[0]),
                         Cif_Label_Column(labels[1]), Cif_Label_Column(labels[2]), ANG_STRING.substr(0, 12),
                         Code_Column(codes[0]), Code_Column(codes[1]), std::string("?")));
}

}  // namespace Calculator
