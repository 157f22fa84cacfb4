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
        for (int i = 0; i < 3; ++i) op[i][3] = ((op[i][3] % 24) + 24) % 24;
        target[std::size_t(p)] = op;
    }
}

// Inverse rotation = adjugate / determinant, exact for the determinants +1 and -1 of space-group
// rotations; translation -R^-1 t, not reduced.
void Invert_Affine_Operator(const Augmented_List& table, int i, Augmented_List& target, int j) {
    const Augmented_Op& a = table[std::size_t(i)];
    const int det = Construction::Determinant_Of(a);
    if (det != 1 && det != -1)
        Stop_Fatal(" => Inverse of an operator: its rotation has determinant " + std::to_string(det) +
                   " (only +1 or -1 is invertible in integers)");
    Augmented_Op inv{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // cofactor of a[c][r] (adjugate = transposed cofactors)
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            inv[r][c] = (a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1]) / det;
        }
    for (int r = 0; r < 3; ++r) {
        int t = 0;
        for (int c = 0; c < 3; ++c) t -= inv[r][c] * a[c][3];
        inv[r][3] = t;
    }
    inv[3] = {0, 0, 0, 1};
    target[std::size_t(j)] = inv;
}

}  // namespace Modalis
