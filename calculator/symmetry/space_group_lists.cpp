/*
 * Prints the Laue-class table and the index note for cubic groups, and builds the SHELXL
 * instruction that inverts a structure. The three functions do not call one another. The index
 * note depends on its argument alone, while the other two read the shared state. The MOVE text
 * comes from a small table looked up by group number, then reordered to the group's axis setting.
 */
#include "calculator/symmetry/space_group_lists.hpp"

#include <array>
#include <string>
#include <string_view>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/laue_rules.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// The origin shifts of the MOVE instruction for the groups whose inversion centre of the
// Euclidean normaliser is not at the origin; every other group uses 1, 1, 1.
struct Move_Shift {
    int number;
    std::array<std::string_view, 3> shift;
};
constexpr std::array<Move_Shift, 7> Move_Shifts = {{{43, {"  0.25", "  0.25", "  1.00"}},
                                                   {80, {"  1.00", "  0.50", "  1.00"}},
                                                   {98, {"  1.00", "  0.50", "  0.25"}},
                                                   {109, {"  1.00", "  0.50", "  1.00"}},
                                                   {110, {"  1.00", "  0.50", "  1.00"}},
                                                   {122, {"  1.00", "  0.50", "  0.25"}},
                                                   {210, {"  0.25", "  0.25", "  0.25"}}}};
constexpr std::array<std::string_view, 3> Default_Shift = {"  1.00", "  1.00", "  1.00"};

}  // namespace

void LIST_LAUE_CLASS() {
    DEF_LAUE_CLASS();
    WRITE_INFO("          Crystal system           Laue class");
    WRITE_INFO("");
    for (int i = 1; i <= Laue_Class_Count; ++i)
        WRITE_INFO(Trim_Right(runtime::Format("(3X,A,I2,A,3X,A)", "[", i, "]", Trim_Right(Shared_State().LAUE_CLASS[i - 1]))));
}

void TEST_HKL_EQUIV_CONDITION(int number) {
    std::string_view note;
    if (number < 195) return;
    // Groups 195 to 206 have Laue class m-3, where only cyclic permutations of h, k, l are
    // equivalent; from 207 on it is m-3m, which allows any permutation.
    note = number <= 206 ? "   > h,k,l cyclically permutable !!" : "   > h,k,l permutable.";
    WRITE_INFO("");
    WRITE_INFO(note);
    WRITE_INFO("");
}

void GET_MOVE_STRING(std::string& MOVE_STRING) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "get_MOVE_string");
    const auto& group = Shared_State().SYMMETRY_DATA.SPG;
    std::array<std::string_view, 3> shift = Default_Shift;
    for (const Move_Shift& row : Move_Shifts)
        if (row.number == group.IT_Number) shift = row.shift;
    const std::string_view setting = std::string_view(group.Setting_Choice).substr(0, 3);
    // Group 43 with setting bca turns 0.25, 0.25, 1.00 into 0.25, 1.00, 0.25, and with cab into
    // 1.00, 0.25, 0.25; any other setting keeps the table order.
    std::array<std::string_view, 3> ordered = shift;
    if (setting == "bca")
        ordered = {shift[1], shift[2], shift[0]};
    else if (setting == "cab")
        ordered = {shift[2], shift[0], shift[1]};
    MOVE_STRING = runtime::Format("(5A)", "MOVE   ", ordered[0], ordered[1], ordered[2], "  -1");
    // The parts add up to 7 + 3 x 6 + 4 = 29 characters, so three blanks complete the fixed
    // length.
    MOVE_STRING.resize(32, ' ');
}

}  // namespace Calculator
