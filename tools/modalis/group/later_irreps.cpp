// Stand-ins until the intertwining matrix, the induction of the irreps and their driver are built.
#include "tools/modalis/group/little_group.hpp"

namespace Modalis {

// Position 0 lies outside the 1-based range of a reference entry, so it cannot be mistaken for
// one. The two matrices are left as passed.
void Intertwining_Matrix(int, int, int, const std::array<int, Max_Generators + 1>&,
                         const std::array<std::array<int, Max_Irreps>, 3>&, int, Mat3<float>&,
                         Mat3<float>&, int& ref_row, int& ref_column, float& ref_phase, int,
                         const std::array<std::array<int, Max_Irreps>, 3>&) {
    ref_row = 0;
    ref_column = 0;
    ref_phase = 0.0f;
}

// Buffers count from 1 and their irreps are counted at irrep_counts[final_buffer - 1], so a
// final_buffer of 0 names none.
void Little_Group_Irreps_Zak(const Vec3<float>&, const std::array<int, Max_Generators + 1>&, int,
                             int, int, const Augmented_List&, int& num_elements, int& final_buffer,
                             std::array<int, 2>& irrep_counts) {
    num_elements = 0;
    final_buffer = 0;
    irrep_counts = {};
}

// Writes neither to the unit nor to the shared state.
void Little_Group_Representations(int, const Vec3<float>&, int, std::string_view,
                                  std::string_view, bool, std::string_view) {}

}  // namespace Modalis
