// modalis: the echo of a representation block read from the input, after the report of the
// space group it belongs to.
#include "tools/modalis/program/modalis_program.hpp"

#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "tools/modalis/group/little_group.hpp"
#include "tools/modalis/program/program_steps.hpp"

namespace Modalis {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

// First line of the block as the file spells it (exact capitals).
bool Is_Block_Header(std::string_view line) {
    return line.substr(0, 12) == "LITTLE_GROUP" || line.substr(0, 13) == "FULL_GROUP_IR";
}

}  // namespace

void Write_Read_Group_Listing(int unit, const Vec3<float>& k, std::string_view label,
                              std::string_view symbol, const std::vector<std::string>& lines,
                              int n_lines) {
    Modalis_State& state = State();
    // The group of the block; given by GEN alone, it is built from the generator list.
    const bool from_list = Trim_Blanks(symbol).empty() && state.Generators_Given;
    const std::string_view group_text = from_list ? std::string_view(state.Generator_String) : symbol;
    int it_number = 0;
    int num_generators = 0;
    int failure = 0;
    Augmented_List generators{};
    Space_Group_Generators(unit, group_text, it_number, num_generators, generators, failure,
                           from_list);
    if (failure != 0)
        Stop_Fatal(" => Generators of the Space group: " + std::string(Trim_Blanks(group_text)) +
                   " not determined!");

    const std::string dashes = "  " + std::string(50, '-');
    runtime::Write(unit, "(/,a)", dashes);
    runtime::Write_Line(unit, state.Full_Group_Irreps
                                  ? "  LIST OF READ GROUP OPERATORS AND PHYSICALLY IRREPS"
                                  : "  LIST  OF  READ  LITTLE GROUP  OPERATORS AND IRREPS");
    runtime::Write(unit, "(a,/)", dashes);
    runtime::Write(unit, "(a,3f9.5,a)", " => The conventional k-vector is: (", k,
                   " )  with label: " + std::string(Trim_Right(label)));
    runtime::Write_List(unit);

    const std::size_t count = std::min(lines.size(), static_cast<std::size_t>(std::max(n_lines, 0)));
    std::size_t next = 0;
    while (next < count && !Is_Block_Header(lines[next])) ++next;
    if (next == count) return;
    int num_ops = 0;
    int num_irreps = 0;
    std::array<int, Max_Irreps> dims{};
    if (!Parse_Block_Header(lines[next], num_ops, num_irreps, dims).empty()) return;

    // Every line whole, at the 2530 characters of the line store.
    auto echo = [&]() {
        if (next >= count) return false;
        runtime::Write(unit, "(a)", runtime::Fixed(lines[next++], Max_Line_Length));
        return true;
    };
    echo();
    for (int n = 1; n <= num_ops; ++n) {
        if (!echo()) return;
        for (int j = 0; j < num_irreps; ++j) {
            if (!echo()) return;
            if (dims[static_cast<std::size_t>(j)] < 0 && !echo()) return;
        }
    }
}

}  // namespace Modalis
