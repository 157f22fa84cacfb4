// Shubnikov group from a primed Hermann-Mauguin symbol.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "library/magnetic/shubnikov.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_products.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "library/symmetry/space_group_rotations.hpp"

namespace LTMD_Magnetic_Symmetry {

namespace {

namespace SG = LTMD_Space_Group_Operations;
using Direction = SG::Vec3<int>;

// One element of the symbol: the run of characters between blanks and slashes, without its
// primes.
struct Symbol_Element {
    std::string Text;        // at most 4 characters
    int Position_Class = 0;  // 0 lattice part, 1-3 after the first, second, third blank
    bool Primed = false;
};

// The rotation part an element stands for: the order of the proper rotation det(R) R (1, 2, 3,
// 4, 6) and whether R is improper. "2" and "21" are 2-fold rotations, "m" and the glide letters
// mirrors (improper, proper part 2), "-3" a rotoinversion; 0 when the text is none of these.
std::pair<int, bool> Element_Rotation(std::string_view e) {
    if (e.empty()) return {0, false};
    if (std::string_view("mabcdeng").find(e[0]) != std::string_view::npos) return {2, true};
    const bool improper = e[0] == '-';
    const std::string_view digits = improper ? e.substr(1) : e;
    if (digits.empty() || std::string_view("12346").find(digits[0]) == std::string_view::npos) return {0, false};
    return {digits[0] - '0', improper};
}

// The axis of the proper part P = det(R) R of a rotation of order n >= 2: a non-zero column
// of I + P + ... + P^(n-1), which projects onto the axis. Zero for the identity part.
Direction Proper_Axis(const SG::Mat3<int>& r, int order) {
    if (order < 2) return {};
    const int det = LTMD_Vector_Geometry::Determinant_3x3_Integer(r);
    SG::Symmetry_Operator_Type proper{}, power{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) proper.Rotation[i][j] = det * r[i][j];
    power.Rotation = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    SG::Mat3<int> sum{};
    for (int k = 0; k < order; ++k) {
        for (std::size_t i = 0; i < 3; ++i)
            for (std::size_t j = 0; j < 3; ++j) sum[i][j] += power.Rotation[i][j];
        power = SG::Operator_Product(power, proper);
    }
    for (std::size_t j = 0; j < 3; ++j) {
        const Direction column{sum[0][j], sum[1][j], sum[2][j]};
        if (column != Direction{}) return column;
    }
    return {};
}

bool Parallel(const Direction& a, const Direction& b) {
    return LTMD_Vector_Geometry::Vector_Cross_Product_Integer(a, b) == Direction{};
}

// The symmetry directions of a place of the symbol (1 to 3), by crystal system (its first four
// letters): a rotation axis, or the normal of a mirror or glide plane, along one of them. An
// empty list accepts any direction (triclinic and monoclinic groups have one direction to
// choose from); a place the system does not have accepts none.
std::vector<Direction> Symmetry_Directions(std::string_view system, int place, bool rhombohedral_axes) {
    if (system == "Tric" || system == "Mono") return {};
    if (system == "Orth") {
        if (place == 1) return {{1, 0, 0}};
        if (place == 2) return {{0, 1, 0}};
        return {{0, 0, 1}};
    }
    if (system == "Tetr") {
        if (place == 1) return {{0, 0, 1}};
        if (place == 2) return {{1, 0, 0}, {0, 1, 0}};
        return {{1, 1, 0}, {1, -1, 0}};
    }
    if (rhombohedral_axes) {
        if (place == 1) return {{1, 1, 1}};
        if (place == 2) return {{1, -1, 0}, {0, 1, -1}, {-1, 0, 1}};
        return {{0, 0, 0}};
    }
    if (system == "Trig" || system == "Rhom" || system == "Hexa") {
        if (place == 1) return {{0, 0, 1}};
        if (place == 2) return {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
        return {{1, -1, 0}, {1, 2, 0}, {2, 1, 0}};
    }
    if (system == "Cubi") {
        if (place == 1) return {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        if (place == 2) return {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
        return {{1, 1, 0}, {1, -1, 0}, {0, 1, 1}, {0, 1, -1}, {1, 0, 1}, {-1, 0, 1}};
    }
    return {{0, 0, 0}};
}

}  // namespace

void Shubnikov_Group_From_Symbol(std::string_view symbol, Shubnikov_Group_Record& group,
                                 Magnetic_Structure_Record& structure) {
    using LTMD_Text_Utilities::Trim_Left;
    using LTMD_Text_Utilities::Trim_Right;

    // The symbol without leading blanks, lower case from its first blank on.
    group = Shubnikov_Group_Record{};
    std::string text(Trim_Right(Trim_Left(symbol).substr(0, Shubnikov_Symbol_Length)));
    if (const std::size_t blank = text.find(' '); blank != std::string::npos)
        text = text.substr(0, blank) + LTMD_Text_Utilities::Lower_Case_Copy(text.substr(blank));
    group.Symbol = text;

    // The unprimed symbol (20 characters) and its elements, each with its primes noted; at most
    // ten primes count, a further one designates nothing.
    std::string unprimed;
    std::vector<Symbol_Element> elements;
    int primes = 0, blanks = 0;
    bool in_element = false;
    for (const char c : text) {
        if (c == '\'') {
            if (primes >= Max_Primed_Elements) continue;
            ++primes;
            if (in_element) elements.back().Primed = true;
            continue;
        }
        if (unprimed.size() >= 20) continue;
        unprimed.push_back(c);
        if (c == ' ' || c == '/') {
            blanks += c == ' ';
            in_element = false;
            continue;
        }
        if (!in_element) {
            elements.push_back(Symbol_Element{});
            elements.back().Position_Class = std::min(blanks, 3);
            in_element = true;
        }
        if (elements.back().Text.size() < 4) elements.back().Text.push_back(c);
    }
    // The lattice part is its first letter alone, and it designates no operator.
    const std::size_t first_blank = unprimed.find(' ');
    if (first_blank != std::string::npos && first_blank + 1 >= 3) unprimed.erase(1, first_blank - 1);

    // The space group; every sign +1 until the magnetic group is built.
    SG::Set_SpaceGroup(unprimed, group.Space_Group);
    group.Time_Inversion.fill(1);
    const auto& sg = group.Space_Group;
    const int mult = std::min<int>({sg.Multiplicity, int(sg.SYMOP.size()), SG::Max_Operators});
    Init_Magnetic_Structure_Record(structure);
    if (mult < 1 || SG::Space_Group_Error) return;

    // Each element of a place designates the first operator whose rotation is of its kind
    // along a symmetry direction of that place.
    const std::string system = sg.Crystal_System.substr(0, 4);
    std::vector<int> order(static_cast<std::size_t>(mult)), improper(static_cast<std::size_t>(mult));
    std::vector<Direction> axis(static_cast<std::size_t>(mult));
    bool rhombohedral_axes = false;
    for (int i = 0; i < mult; ++i) {
        const auto& r = sg.SYMOP[std::size_t(i)].Rotation;
        const int type = SG::Rotation_Type_From_Matrix(r);
        order[std::size_t(i)] = std::abs(type);
        improper[std::size_t(i)] = type < 0;
        axis[std::size_t(i)] = Proper_Axis(r, std::abs(type));
        rhombohedral_axes = rhombohedral_axes || (std::abs(type) == 3 && Parallel(axis[std::size_t(i)], {1, 1, 1}) &&
                                                  (system == "Trig" || system == "Rhom"));
    }
    std::vector<std::pair<int, int>> generators;  // operator index, sign
    bool consistent = true;
    for (const auto& element : elements) {
        const auto [n, inverted] = Element_Rotation(element.Text);
        if (element.Position_Class == 0 || n == 0) continue;
        if (n == 1 && !inverted) {
            // The identity is never combined with time inversion.
            consistent = consistent && !element.Primed;
            continue;
        }
        const std::vector<Direction> directions = Symmetry_Directions(system, element.Position_Class, rhombohedral_axes);
        for (int i = 1; i < mult; ++i) {
            const std::size_t k = std::size_t(i);
            if (order[k] != n || bool(improper[k]) != inverted) continue;
            if (n > 1 && !directions.empty() &&
                std::none_of(directions.begin(), directions.end(), [&](const Direction& d) { return Parallel(d, axis[k]); }))
                continue;
            generators.emplace_back(i, element.Primed ? -1 : 1);
            break;
        }
    }
    // The centring translations keep their sign +1.
    for (int i = 1; i < mult; ++i)
        if (order[std::size_t(i)] == 1 && !improper[std::size_t(i)]) generators.emplace_back(i, 1);

    // The signs of the whole group from those of its generators, the sign of a product being
    // the product of the signs; a symbol whose primes contradict each other so, or whose
    // elements do not generate the group, gives no magnetic group.
    const auto index_of = [&](const SG::Symmetry_Operator_Type& op) {
        for (int k = 0; k < mult; ++k)
            if (SG::Operators_Equal_Modulo_Lattice(sg.SYMOP[std::size_t(k)], op, "P")) return k;
        return -1;
    };
    std::vector<int> sign(static_cast<std::size_t>(mult), 0), reached{0};
    sign[0] = 1;
    for (std::size_t q = 0; q < reached.size() && consistent; ++q) {
        const int k = reached[q];
        for (const auto& [g, s] : generators) {
            const int j = index_of(SG::Operator_Product(sg.SYMOP[std::size_t(k)], sg.SYMOP[std::size_t(g)]));
            const int want = sign[std::size_t(k)] * s;
            if (j < 0 || (sign[std::size_t(j)] != 0 && sign[std::size_t(j)] != want)) {
                consistent = false;
                break;
            }
            if (sign[std::size_t(j)] == 0) {
                sign[std::size_t(j)] = want;
                reached.push_back(j);
            }
        }
    }
    if (!consistent || int(reached.size()) != mult) {
        SG::Set_Space_Group_Error(" The primes of the Shubnikov symbol " + text + " give no magnetic group");
        return;
    }
    for (int i = 0; i < mult; ++i) group.Time_Inversion[std::size_t(i)] = sign[std::size_t(i)];
}

}  // namespace LTMD_Magnetic_Symmetry
