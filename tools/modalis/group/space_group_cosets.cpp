// modalis: the space group and its generators, and the translational coset representatives
// obtained by closing the generators.
#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "library/symmetry/space_group_elements.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_report.hpp"
#include "platform/runtime/format.hpp"
#include "tools/modalis/group/construction_support.hpp"
#include "tools/modalis/group/little_group.hpp"

namespace Modalis {

namespace {

namespace SGO = LTMD_Space_Group_Operations;
using LTMD_Text_Utilities::Fixed_Length;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Left;
using LTMD_Text_Utilities::Trim_Right;

// These two widths only shape the group text in the heading of the coset listing; they do not
// limit what is parsed.
constexpr std::size_t Symbol_Length = 20;          // Space_Group_Symbol
constexpr std::size_t Generator_List_Length = 120;  // Generator_String

// Turns a rotation and a fractional translation into an augmented operator with translations in
// 24ths: 1/2 becomes 12 and 1/3 becomes 8. Translations are not reduced to one period here.
Augmented_Op To_Augmented(const Mat3<int>& rotation, const Vec3<float>& translation) {
    Augmented_Op op = Construction::Unit_Op();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) op[i][j] = rotation[i][j];
        // Rounding matters because thirds are inexact in float: a product just below 16 would be
        // cut to 15 by a plain conversion.
        op[i][3] = int(std::lround(24.0f * translation[std::size_t(i)]));
    }
    return op;
}

// The texts between the ";" of a generator list, left-adjusted and kept whole (an operator
// cut to a fixed width would be another operator).
void Split_Generator_List(std::string_view list) {
    Modalis_State& state = State();
    // Only trailing blanks go here; leading blanks are removed from each piece below, so the
    // stored positions still count from the start of the list.
    const std::string_view text = Trim_Right(list);
    state.Separator_Positions.clear();
    state.Generator_Texts.clear();
    std::size_t from = 0;
    // For "-x,-y,z;x,-y,-z" the first pass finds the semicolon at index 7, stores position 8
    // (counted from 1) and continues from index 8; the second finds none, takes the rest and ends.
    // A list ending in ";" yields an empty last text, and that text counts towards the limit.
    while (true) {
        const std::size_t semicolon = text.find(';', from);
        const std::size_t to = semicolon == std::string_view::npos ? text.size() : semicolon;
        state.Generator_Texts.emplace_back(Trim_Left(text.substr(from, to - from)));
        if (semicolon == std::string_view::npos) break;
        state.Separator_Positions.push_back(int(semicolon) + 1);
        from = semicolon + 1;
    }
    if (int(state.Generator_Texts.size()) > Max_Generators)
        Stop_Fatal(" => Too many generators in the list (at most 7): " + std::string(text));
}

}  // namespace

// Sets up state.Space_Group from one of three inputs and derives the generators from it, stored
// from slot 1: first the operators following the identity in the reduced set, then an inversion if
// the group has one.
void Space_Group_Generators(int unit, std::string_view group_text, int& it_number,
                            int& num_generators, Augmented_List& generators, int& failure,
                            bool list_mode, std::string_view it_text) {
    Modalis_State& state = State();
    failure = 0;
    // The generator list takes precedence and it_text is then ignored; a blank it_text falls
    // through to the symbol in group_text.
    if (list_mode) {
        // The split has to come first, because the constructor is handed the resulting texts and
        // their count.
        Split_Generator_List(group_text);
        SGO::Set_SpaceGroup(group_text, state.Space_Group, std::span<const std::string>(state.Generator_Texts),
                            int(state.Generator_Texts.size()), "gen");
    } else if (!Trim_Blanks(it_text).empty()) {
        SGO::Set_SpaceGroup(it_text, state.Space_Group, std::nullopt, std::nullopt, "ITC");
    } else {
        SGO::Set_SpaceGroup(group_text, state.Space_Group, std::nullopt, std::nullopt, std::nullopt, true);
    }
    // A group that cannot be built (unknown symbol, unreadable operator text) ends the run:
    // nothing downstream can be trusted without it.
    if (SGO::Space_Group_Error) {
        failure = 1;
        Stop_Fatal(" => Generators of the Space group: " + std::string(Trim_Blanks(group_text)) +
                   " not determined!\n => " + std::string(Trim_Blanks(SGO::Space_Group_Error_Message)));
    }
    // This report goes to Result_Unit, whereas the generator listing below goes to the unit of the
    // caller.
    SGO::Write_Space_Group_Report(state.Space_Group, Result_Unit, true);

    it_number = state.Space_Group.IT_Number;
    // The generators are reduced operators 2, 3, ...: a count that reaches past the reduced set
    // (the identity counted as a generator of P1 and P-1) is cut to it.
    const int n = std::max(0, std::min(state.Space_Group.Num_Gen, state.Space_Group.Num_Ops - 1));
    // Centric code 1 means no inversion, so no extra generator. For P-1 n is 0 and extra is 1,
    // which puts the inversion in slot 1.
    const int extra = state.Space_Group.Centric_Code == 1 ? 0 : 1;
    // The inversion counts towards the limit: six operators plus an inversion fit, seven plus an
    // inversion do not. The second test keeps SYMOP[n] inside the list.
    if (n + extra > Max_Generators || n + 1 > int(state.Space_Group.SYMOP.size()))
        Stop_Fatal(" => Too many generators of the space group (at most 7): " +
                   std::string(Trim_Blanks(group_text)));
    // SYMOP counts from zero with the identity at index 0, so index i is already operator i + 1
    // and the identity is never taken as a generator.
    for (int i = 1; i <= n; ++i) {
        const SGO::Symmetry_Operator_Type& op = state.Space_Group.SYMOP[std::size_t(i)];
        generators[std::size_t(i)] = To_Augmented(op.Rotation, op.Translation);
    }
    // With Num_Ops = 4 the reduced set fills indices 0 to 3, so index 4 is the first operator
    // after it.
    const int inversion = state.Space_Group.Num_Ops;  // first inverted copy: operator Num_Ops + 1
    // Code 2 has its inversion at the origin, so it is built directly with zero translation. For
    // code 0 the inversion centre lies elsewhere and the operator is read from the list with its
    // translation.
    if (state.Space_Group.Centric_Code == 2) {
        Mat3<int> minus_one{};
        for (int i = 0; i < 3; ++i) minus_one[i][i] = -1;
        generators[std::size_t(n + 1)] = To_Augmented(minus_one, {0.0f, 0.0f, 0.0f});
    } else if (state.Space_Group.Centric_Code == 0) {
        if (inversion >= int(state.Space_Group.SYMOP.size()))
            Stop_Fatal(" => The space group holds no inversion operator after its reduced set");
        const SGO::Symmetry_Operator_Type& op = state.Space_Group.SYMOP[std::size_t(inversion)];
        generators[std::size_t(n + 1)] = To_Augmented(op.Rotation, op.Translation);
    }
    num_generators = n + extra;

    runtime::Write(unit, "(/a,i3/)", " => Number of generators of space group: ", num_generators);
    for (int i = 1; i <= n; ++i)
        runtime::Write(unit, "(a,i1,a,a)", " GEN(", i, "): ",
                       runtime::Fixed(state.Space_Group.SYMOPSYMB[std::size_t(i)], int(SGO::Operator_Text_Length)));
    if (extra == 1)
        runtime::Write(unit, "(a,i1,a,a)", " GEN(", num_generators, "): ",
                       runtime::Fixed(state.Space_Group.SYMOPSYMB[std::size_t(inversion)],
                                      int(SGO::Operator_Text_Length)));
}

// Closes the generators into the full set of representatives, in place in one table, and lists
// them unless print_switch is 1. Only slots 1 to num_cosets are results; higher slots may still
// hold parked generators.
void Space_Group_Coset_Representatives(int unit, std::string_view group_text, int print_switch,
                                       std::array<int, Max_Generators + 1>& layer_starts,
                                       int& num_generators, int& num_cosets,
                                       Augmented_List& representatives, bool list_mode,
                                       std::string_view it_text) {
    Modalis_State& state = State();
    int failure = 0;
    Space_Group_Generators(unit, group_text, state.SG_Number, num_generators, state.SG_Generator_Ops, failure,
                           list_mode, it_text);
    (void)failure;  // a group that cannot be built has ended the run already

    // Generators are parked from the top of the table downwards while the elements grow from slot
    // 1 upwards, so one array serves as source and target.
    for (int i = 1; i <= num_generators; ++i)
        representatives[std::size_t(Max_Work_Slot - i)] = state.SG_Generator_Ops[std::size_t(i)];
    representatives[1] = Construction::Unit_Op();
    // Without generators, as in P1, the identity stays the only representative and layer_starts is
    // left untouched.
    num_cosets = 1;
    if (num_generators >= 1) {
        int next = 2;
        for (int i = 1; i <= num_generators; ++i) {
            // Each layer starts at the first free slot, and the call moves next past the elements
            // it adds. If three generators each double the table, the layers start at 2, 3 and 5
            // and num_cosets becomes 8.
            layer_starts[std::size_t(i)] = next;
            Extend_Group_By_Generator(representatives, Max_Work_Slot - i, representatives, next, next);
        }
        num_cosets = next - 1;
    }
    // On this return Coset_Texts and Coset_Element_Symbol keep whatever an earlier call left in
    // them.
    if (print_switch == 1) return;

    // Resized afresh on each listing, so no texts of a previous, larger group remain; text n - 1
    // belongs to representative n.
    state.Coset_Texts.assign(std::size_t(num_cosets), std::string());
    for (int n = 1; n <= num_cosets; ++n) {
        const Augmented_Op& op = representatives[std::size_t(n)];
        SGO::Operator_Text_From_Matrix(Construction::Rotation_Of(op), Construction::Translation_Of(op),
                                       state.Coset_Texts[std::size_t(n - 1)]);
    }
    const std::size_t declared = list_mode ? Generator_List_Length : Symbol_Length;
    runtime::Write(unit, "(/a,a/)", "  TRANSLATIONAL COSET REPRESENTATIVES OF SPACE GROUP: ",
                   Fixed_Length(group_text, declared));
    runtime::Write(unit, "(a)", "  Num          Symmetry-Element                  Eqv. Positions ");
    runtime::Write(unit, "(a)", " -------------------------------------------------------------- ");
    for (int n = 1; n <= num_cosets; ++n) {
        // The symbol of the operator listed on the same line, so the two columns agree.
        const std::string& text = state.Coset_Texts[std::size_t(n - 1)];
        // The symbol is overwritten on each pass, so after the loop the state holds that of the
        // last representative only.
        SGO::Symmetry_Element_Symbol_From_Text(text, state.Coset_Element_Symbol, 40);
        runtime::Write(unit, "(a,i3,a,a,a)", " (", n, ")   ", runtime::Fixed(state.Coset_Element_Symbol, 40),
                       std::string(Trim_Blanks(text)));
    }
    runtime::Write(unit, "(a)", "");
}

}  // namespace Modalis
