/*
 * Matches the rotation of each reduced operator against a reference table and records the result.
 * WRITE_SYMM_OP_REDUCED_SET picks the hexagonal or cubic part of the table, lets the library
 * search it and stores the signed index in INDX_OP. With screen output on, it also turns that
 * index into a printed number, symbol and bracket form. A negative index stands for the negated
 * table rotation, 0 for no match.
 */
#include "calculator/symmetry/reduced_operators.hpp"

#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_rotations.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

// Fills up with blanks on the right; longer text is returned whole, not cut.
std::string Padded(std::string_view text, std::size_t width) {
    std::string out(text);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

}  // namespace

void WRITE_SYMM_OP_REDUCED_SET() {
    namespace SG = LTMD_Space_Group_Operations;
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "WRITE_SYMM_OP_REDUCED_SET");
    const bool screen = Shared_State().KEYWORD_FLAGS.ON_SCREEN;
    if (screen) {
        WRITE_INFO("");
        WRITE_INFO("  -> Reduced set of symmetry operators:");
        WRITE_INFO("");
        WRITE_INFO("  No.  IT   Symmetry symbol    Rotation part     Associated Translation");
    }
    const SG::Symmetry_Group_Type& group = Shared_State().SYMMETRY_DATA.SPG;
    // Hexagonal axes: the 6/mmm part of the reference table (entries 1-12 proper, 13-24
    // improper); otherwise the m-3m part (1-24 proper, 25-48 improper).
    const bool hexagonal = group.Hexagonal_Axes;
    const int first = hexagonal ? SG::First_Hexagonal_Rotation : SG::First_Cubic_Rotation;
    const int last = hexagonal ? SG::Last_Hexagonal_Rotation : SG::Last_Cubic_Rotation;
    const int half = hexagonal ? 12 : 24;
    // Keeps the loop inside the operator list when that list is shorter than Num_Ops.
    const int count = std::min<int>(group.Num_Ops, static_cast<int>(group.SYMOP.size()));
    for (int i = 0; i < count; ++i) {
        const SG::Symmetry_Operator_Type& op = group.SYMOP[i];
        int index = 0;
        SG::Reference_Rotation_Index(op.Rotation, first, last, index);
        // Stored before the screen test, so INDX_OP is filled in silent runs too. It takes the
        // signed table index, not the number n printed below.
        Shared_State().INDX_OP[i] = index;
        if (!screen) continue;
        int n = 0;
        std::string symbol, rotation;
        if (index != 0) {
            const int entry = index > 0 ? index : -index;
            const SG::Reference_Rotation_Type& ref = SG::Reference_Rotations[entry - 1];
            // Numbers count from the start of the chosen part, with the improper rotations after
            // the proper ones: entry first + 4 gives 5, and its negated form gives 5 + 12 = 17 on
            // hexagonal axes or 5 + 24 = 29 otherwise.
            n = entry - (first - 1) + (index < 0 ? half : 0);
            symbol = std::string(index > 0 ? ref.Symbol : ref.Negative_Symbol);
            rotation = index > 0 ? std::string(ref.Bracket) : SG::Negated_Bracket_Form(ref.Bracket);
        } else {
            // A rotation of neither table: no entry to show.
            symbol = "  ?";
            rotation = "?";
        }
        WRITE_INFO(LTMD_Text_Utilities::Trim_Right(runtime::Format("(I4,A,I2,A,A,A,A14,A,3F8.4,A)", i + 1, ": (", n, ") ",
                                              Padded(symbol, 14), " --> ", rotation, " + {", op.Translation[0],
                                              op.Translation[1], op.Translation[2], "}")));
    }
    if (screen) WRITE_INFO("");
}

}  // namespace Calculator
