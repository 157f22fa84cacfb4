// Stand-ins until the basis functions, their listings, coefficients and block are built.
#include "tools/modalis/basis/basis_functions.hpp"

namespace Modalis {

void Basis_Functions_By_Projection(int) {}

void Group_Common_Factor(std::array<std::string, 3>&, std::string& out) { out.clear(); }

void Merge_Complex_Basis_Text(std::string_view, std::string_view, std::string& result) {
    result.clear();
}

}  // namespace Modalis
