// Stand-ins until the sites, the site representations and the decomposition are built.
#include "tools/modalis/sites/site_analysis.hpp"

namespace Modalis {

void Generate_Site_Atoms(bool, std::string_view, const Vec3<float>&, int) {}

void Site_Orbit_Operators(int) {}

void Check_Site_Sublattice(int) {}

void Find_Returning_Vector(int, const Vec3<float>&, int& atom, Vec3<float>& d) {
    atom = 0;
    d = {};
}

void Site_Representations(int) {}

void Decompose_Representations() {}

}  // namespace Modalis
