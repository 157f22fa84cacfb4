// modalis: operator tables built from generators, copied with reduced translations, and
// inverted.
#include "tools/modalis/group/construction_support.hpp"
#include "tools/modalis/group/little_group.hpp"

namespace Modalis {

void Generate_Group_From_Generators(std::array<int, Max_Generators + 1>& starts,
                                    int num_generators, int& num_elements, Augmented_List& table) {
    if (num_generators < 0 || num_generators > Max_Generators)
        Stop_Fatal(" => Too many generators: at most 7 can be closed into a group");
    table[1] = Construction::Unit_Op();
    int next = 2;
    for (int i = 1; i <= num_generators; ++i) {
        starts[std::size_t(i)] = next;
        Extend_Group_By_Generator(table, Max_Work_Slot - i, table, next, next);
    }
    num_elements = next - 1;
}

// Every translation component lands in [0, 24) (24ths of a period), also below -24.
void Copy_Operators_Mod24(const Augmented_List& source, Augmented_List& target, int n) {
    for (int p = 1; p <= n && p <= Max_Work_Slot; ++p) {
        Augmented_Op op = source[std::size_t(p)];
        const auto wrapped = LTMD_Space_Group_Operations::Wrapped(Construction::Exact_Of(op));
        for (int i = 0; i < 3; ++i) op[i][3] = wrapped.Translation[i];
        target[std::size_t(p)] = op;
    }
}

// The library's exact inverse, integral for the determinants +1 and -1 of space-group
// rotations; translation -R^-1 t, not reduced.
void Invert_Affine_Operator(const Augmented_List& table, int i, Augmented_List& target, int j) {
    const Augmented_Op& a = table[std::size_t(i)];
    LTMD_Space_Group_Operations::Exact_Operator inverse;
    if (!LTMD_Space_Group_Operations::Inverse(Construction::Exact_Of(a), inverse))
        Stop_Fatal(" => Inverse of an operator: its rotation has determinant " +
                   std::to_string(Construction::Determinant_Of(a)) + " (only +1 or -1 is invertible in integers)");
    target[std::size_t(j)] = Construction::Augmented_Of(inverse);
}

}  // namespace Modalis
