// The space group of a CIF block: symbol, Hall symbol (with a change of basis) or operator loop.
#include "library/formats/cif_read_symmetry.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

#include "library/formats/cif_read_items.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_products.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_settings.hpp"
#include "library/symmetry/space_group_written_symbol.hpp"

namespace LTMD_Structure_Files {

namespace {

namespace SG = LTMD_Space_Group_Operations;
using LTMD_Text_Utilities::Trim_Blanks;

// Room for a Hall symbol with its change of basis ("-P 2ybc (x-1/4,y,z)").
constexpr std::size_t Hall_Room = 80;

bool built(const SG::Symmetry_Group_Type& group) { return !SG::Space_Group_Error && group.Multiplicity >= 1; }

bool build_from_symbol(std::string_view symbol, SG::Symmetry_Group_Type& group) {
    SG::Set_SpaceGroup(symbol, group);
    return built(group);
}

// A Hermann-Mauguin symbol with the table's setting spelling ("R -3 m :R" is "R -3 m:R", the
// hexagonal axes left as "R -3 m H" are "R -3 m:H", "::R" is ":R").
std::string setting_spelled(std::string hm) {
    for (std::size_t at; (at = hm.find("::")) != std::string::npos;) hm.erase(at, 1);
    if (const auto colon = hm.find(" :"); colon != std::string::npos) hm.erase(colon, 1);
    if (hm.size() > 2 && (hm.front() == 'R' || hm.front() == 'r') && (hm.back() == 'H' || hm.back() == 'h') &&
        hm[hm.size() - 2] == ' ')
        hm[hm.size() - 2] = ':';
    return hm;
}

std::string group_message() { return std::string(Trim_Blanks(SG::Space_Group_Error_Message)); }

// The operator x' = R x + t with its translation brought into [0,1).
SG::Symmetry_Operator_Type in_cell(SG::Symmetry_Operator_Type op) {
    for (float& t : op.Translation) {
        t -= std::floor(t);
        if (t > 0.9999f) t = 0.0f;
    }
    return op;
}

// The text between the parentheses of a Hall symbol when it is a change of basis (it holds a
// coordinate letter, "(x,y,-x+z)"); empty for none and for an origin shift ("(0 0 -1)").
std::string_view change_of_basis(std::string_view hall) {
    const std::size_t open = hall.find('('), close = hall.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return {};
    const std::string_view inner = hall.substr(open + 1, close - open - 1);
    const bool letters = std::any_of(inner.begin(), inner.end(), [](char c) {
        const char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return l == 'x' || l == 'y' || l == 'z';
    });
    return letters ? inner : std::string_view{};
}

// True when the two groups hold the same operators (translations compared modulo 1).
bool same_operators(const SG::Symmetry_Group_Type& a, const SG::Symmetry_Group_Type& b) {
    if (a.Multiplicity != b.Multiplicity) return false;
    const auto n = static_cast<std::size_t>(std::max(a.Multiplicity, 0));
    if (a.SYMOP.size() < n || b.SYMOP.size() < n) return false;
    return std::all_of(a.SYMOP.begin(), a.SYMOP.begin() + static_cast<std::ptrdiff_t>(n), [&](const auto& p) {
        return std::any_of(b.SYMOP.begin(), b.SYMOP.begin() + static_cast<std::ptrdiff_t>(n),
                           [&](const auto& q) { return SG::Operators_Equal_Modulo_Lattice(p, q, "P"); });
    });
}

// The block's operator texts (at most max_operators).
std::vector<std::string> operator_texts(std::span<const std::string> lines, int first_line, int last_line,
                                        int max_operators) {
    std::vector<std::string> operators(static_cast<std::size_t>(std::max(max_operators, 0)));
    int n = 0;
    int position = first_line;
    Extract_Cif_Symmetry_Operators(lines, position, last_line, n, operators, Hall_Room + 20);
    operators.resize(static_cast<std::size_t>(std::clamp(n, 0, max_operators)));
    return operators;
}

// The symbol's group set against the group of the block's operator loop, when the block has one:
// `disagreement` tells when they are not the same group (the symbol's group stands). The group
// module's error pair is left as the symbol's build left it.
void compare_with_operators(std::span<const std::string> lines, int first_line, int last_line, int max_operators,
                            std::string_view item, const SG::Symmetry_Group_Type& group, Cif_Group_Reading& reading) {
    reading.operators = operator_texts(lines, first_line, last_line, max_operators);
    if (reading.operators.empty()) return;
    const bool error = SG::Space_Group_Error;
    const std::string message = SG::Space_Group_Error_Message;
    SG::Symmetry_Group_Type from_operators;
    SG::Set_SpaceGroup("", from_operators, std::span<const std::string>(reading.operators),
                       static_cast<int>(reading.operators.size()), std::string_view("GEN"));
    if (!built(from_operators)) {
        reading.disagreement = "the " + std::to_string(reading.operators.size()) +
                               " symmetry operators of the file build no group:" + group_message() + "; the " +
                               std::string(item) + " '" + reading.symbol + "' is used";
    } else if (!same_operators(group, from_operators)) {
        const std::string other(Trim_Blanks(from_operators.HM_Symbol));
        const std::string order = std::to_string(from_operators.Multiplicity) + " operators";
        reading.disagreement = "the " + std::string(item) + " '" + reading.symbol + "' (" +
                               std::to_string(group.Multiplicity) + " operators) and the " +
                               std::to_string(reading.operators.size()) + " symmetry operators of the file (" +
                               (other.empty() ? "a group of " + order : "'" + other + "', " + order) +
                               ") are not the same group: the symbol is used";
    }
    SG::Space_Group_Error = error;
    SG::Space_Group_Error_Message = message;
}

// The symbol of a group without its setting suffix (":1", ":2", ":R", ":H", any case), blanks cut.
std::string without_setting(std::string_view hm) {
    std::string s(Trim_Blanks(hm));
    if (const std::size_t colon = s.rfind(':'); colon != std::string::npos) s.erase(colon);
    return std::string(Trim_Blanks(s));
}

// A Hermann-Mauguin symbol written without its setting ("F d -3 m", or "F d -3 m S" as some
// databases write it) does not say which origin choice or axes the file uses: when the block's
// Hall symbol, else its operator loop, builds the same space-group type in another of its
// settings, that group is the file's and replaces the symbol's. True when it did.
bool setting_from_other_items(std::span<const std::string> lines, int first_line, int last_line, int max_operators,
                              SG::Symmetry_Group_Type& group, Cif_Group_Reading& reading) {
    if (reading.symbol.find(':') != std::string::npos) return false;
    const bool error = SG::Space_Group_Error;
    const std::string message = SG::Space_Group_Error_Message;
    SG::Symmetry_Group_Type other;
    std::string hall;
    int position = first_line;
    Extract_Cif_Hall_Symbol(lines, position, last_line, hall, Hall_Room);
    Cif_Group_Source source = Cif_Group_Source::None;
    if (!hall.empty() && hall.find('(') == std::string::npos && build_from_symbol(hall, other)) {
        source = Cif_Group_Source::Hall;
    } else {
        reading.operators = operator_texts(lines, first_line, last_line, max_operators);
        if (!reading.operators.empty()) {
            SG::Set_SpaceGroup("", other, std::span<const std::string>(reading.operators),
                               static_cast<int>(reading.operators.size()), std::string_view("GEN"));
            if (built(other)) source = Cif_Group_Source::Operators;
        }
    }
    const bool replace = source != Cif_Group_Source::None && other.IT_Number == group.IT_Number &&
                         without_setting(other.HM_Symbol) == without_setting(group.HM_Symbol) &&
                         !same_operators(group, other);
    SG::Space_Group_Error = error;
    SG::Space_Group_Error_Message = message;
    if (!replace) return false;
    reading.disagreement = "the Hermann-Mauguin symbol '" + reading.symbol + "' names no setting; the " +
                           (source == Cif_Group_Source::Hall ? "Hall symbol '" + hall + "' gives"
                                                             : std::string("symmetry operators of the file give")) +
                           " '" + std::string(Trim_Blanks(other.HM_Symbol)) + "': that setting is used";
    reading.source = source;
    reading.symbol = source == Cif_Group_Source::Hall ? hall : std::string{};
    group = std::move(other);
    return true;
}

}  // namespace

bool Hall_Group_With_Change_Of_Basis(std::string_view hall, SG::Symmetry_Group_Type& group) {
    SG::Clear_Space_Group_Error();
    const std::string_view inner = change_of_basis(hall);
    if (inner.empty()) {
        SG::Set_Space_Group_Error(" No change of basis in the Hall symbol " + std::string(Trim_Blanks(hall)));
        return false;
    }
    const std::size_t open = hall.find('(');
    SG::Symmetry_Operator_Type cob;
    SG::Read_Operator_Text(inner, 1, cob.Rotation, &cob.Translation);
    if (SG::Space_Group_Error) return false;
    const int det = LTMD_Vector_Geometry::Determinant_3x3_Integer(cob.Rotation);
    if (det == 0) {
        SG::Set_Space_Group_Error(" The change of basis (" + std::string(inner) + ") of the Hall symbol is singular");
        return false;
    }
    const LTMD::Mat3<int> adjugate = LTMD_Vector_Geometry::Adjugate_3x3_Integer(cob.Rotation);

    SG::Symmetry_Group_Type reference;
    if (!build_from_symbol(Trim_Blanks(hall.substr(0, open)), reference)) return false;
    const auto refuse = [&] {
        SG::Set_Space_Group_Error(" The change of basis (" + std::string(inner) +
                                  ") of the Hall symbol does not give a cell of the group's lattice");
        return false;
    };
    // The new cell's edges, C^-1 e_i in the reference coordinates, must be translations of the
    // reference group (they are for every unimodular change, and for the rhombohedral cell of an
    // R lattice, "(-y+z,x+z,-x+y+z)"); otherwise the new cell would add translations the group
    // does not have.
    for (int i = 0; i < 3; ++i) {
        const LTMD::Vec3<float> edge{float(adjugate[0][i]) / float(det), float(adjugate[1][i]) / float(det),
                               float(adjugate[2][i]) / float(det)};
        const bool lattice = std::any_of(reference.Centring_Vectors.begin(), reference.Centring_Vectors.end(),
                                         [&](const LTMD::Vec3<float>& v) {
                                             for (int k = 0; k < 3; ++k) {
                                                 const float d = edge[k] - v[k];
                                                 if (std::abs(d - std::round(d)) > 1e-4f) return false;
                                             }
                                             return true;
                                         });
        if (!lattice) return refuse();
    }
    // International Tables B, A1.4.2.4: the change of basis (C, c) takes the coordinates of the
    // reference setting to those of the symbol's, so its operators S = (R, t) become
    // C S C^-1 = (C R C^-1, C t + c - C R C^-1 c) (as cctbx and gemmi build them); C R C^-1 is
    // C R adj(C) / det(C), exact in integers. Operators that fall together in the new cell (the
    // centring translations of R on rhombohedral axes) are kept once.
    const int n = std::min<int>(reference.Multiplicity, static_cast<int>(reference.SYMOP.size()));
    std::vector<SG::Symmetry_Operator_Type> conjugates;
    for (int k = 0; k < n; ++k) {
        const SG::Symmetry_Operator_Type& s = reference.SYMOP[static_cast<std::size_t>(k)];
        // (C R adj(C), C t + c): the rotation still to be divided by det(C).
        const SG::Symmetry_Operator_Type scaled =
            SG::Operator_Product(SG::Operator_Product(cob, s), SG::Symmetry_Operator_Type{adjugate, {}});
        SG::Symmetry_Operator_Type op;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                if (scaled.Rotation[i][j] % det != 0) return refuse();
                op.Rotation[i][j] = scaled.Rotation[i][j] / det;
            }
        for (int i = 0; i < 3; ++i) {
            op.Translation[i] = scaled.Translation[i];
            for (int j = 0; j < 3; ++j) op.Translation[i] -= float(op.Rotation[i][j]) * cob.Translation[j];
        }
        op = in_cell(op);
        if (std::none_of(conjugates.begin(), conjugates.end(),
                         [&](const auto& q) { return SG::Operators_Equal_Modulo_Lattice(op, q, "P"); }))
            conjugates.push_back(op);
    }
    std::vector<std::string> texts(conjugates.size());
    for (std::size_t k = 0; k < conjugates.size(); ++k)
        SG::Operator_Text_From_Matrix(conjugates[k].Rotation, conjugates[k].Translation, texts[k]);
    SG::Set_SpaceGroup("", group, std::span<const std::string>(texts), static_cast<int>(texts.size()),
                       std::string_view("GEN"));
    return built(group);
}

Cif_Group_Reading Read_Cif_Space_Group(std::span<const std::string> lines, int first_line, int last_line,
                                       SG::Symmetry_Group_Type& group, int max_operators) {
    Cif_Group_Reading reading;
    auto refuse = [&](std::string_view item, std::string_view symbol) {
        if (!reading.refused.empty()) reading.refused += "; ";
        reading.refused += std::string(item) + " '" + std::string(symbol) + "':" + group_message();
    };

    std::string hm, hall;
    int position = first_line;
    Extract_Cif_HM_Symbol(lines, position, last_line, hm);
    if (!hm.empty()) {
        // Compact and full symbols ("Pnma", "P21/c", "P 21/n 21/m 21/a") read as the table's.
        const std::string form = setting_spelled(hm);
        const std::string spelled = SG::Set_SpaceGroup_As_Written(form, group);
        // Origin choice 2 is the table's row without a suffix: "F d -3 m:2" gives the group of
        // the bare "F d -3 m", the same operators in the order of that row, as a job that gave
        // the bare symbol has them. The symbol read stays the one with its origin.
        if (built(group) && form.size() > 2 && form.ends_with(":2") && Trim_Blanks(group.Setting_Choice).starts_with('2')) {
            SG::Symmetry_Group_Type row;
            SG::Set_SpaceGroup_As_Written(Trim_Blanks(std::string_view(form).substr(0, form.size() - 2)), row);
            if (built(row) && same_operators(row, group)) group = std::move(row);
            SG::Clear_Space_Group_Error();
        }
        if (built(group)) {
            reading.source = Cif_Group_Source::Hermann_Mauguin;
            reading.symbol = spelled.empty() ? form : spelled;
            if (!setting_from_other_items(lines, first_line, last_line, max_operators, group, reading))
                compare_with_operators(lines, first_line, last_line, max_operators, "Hermann-Mauguin symbol", group,
                                       reading);
            return reading;
        }
        refuse("Hermann-Mauguin symbol", hm);
    }

    position = first_line;
    Extract_Cif_Hall_Symbol(lines, position, last_line, hall, Hall_Room);
    if (!hall.empty()) {
        // A parenthesis left open ("-P 2yn (x,y") is no Hall symbol, whatever a part of it reads as.
        const bool balanced = (hall.find('(') == std::string::npos) == (hall.find(')') == std::string::npos);
        if (!balanced) SG::Set_Space_Group_Error(" Unbalanced parenthesis in the Hall symbol " + hall);
        const bool ok = balanced && (change_of_basis(hall).empty() ? build_from_symbol(hall, group)
                                                                   : Hall_Group_With_Change_Of_Basis(hall, group));
        if (ok) {
            reading.source = Cif_Group_Source::Hall;
            reading.symbol = hall;
            compare_with_operators(lines, first_line, last_line, max_operators, "Hall symbol", group, reading);
            return reading;
        }
        refuse("Hall symbol", hall);
    }

    const std::vector<std::string> operators = operator_texts(lines, first_line, last_line, max_operators);
    reading.operators = operators;
    if (!operators.empty()) {
        SG::Set_SpaceGroup("", group, std::span<const std::string>(operators), static_cast<int>(operators.size()),
                           std::string_view("GEN"));
        if (built(group)) {
            reading.source = Cif_Group_Source::Operators;
            return reading;
        }
    }
    if (hm.empty() && hall.empty() && operators.empty()) {
        reading.failure = " => No Space Group/No Symmetry information in this file ";
    } else {
        reading.failure = " => Space group not built: " + group_message();
    }
    group = SG::Symmetry_Group_Type{};
    return reading;
}

}  // namespace LTMD_Structure_Files
