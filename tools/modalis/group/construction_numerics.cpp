// modalis: complex values as modulus and phase, and the product and comparison of augmented
// operators, for the construction of the little-group irreps.
#include <cmath>

#include "tools/modalis/group/construction_support.hpp"
#include "tools/modalis/group/little_group.hpp"

namespace Modalis {

void Modulus_And_Phase(std::complex<float> z, float& modulus, float& phase) {
    double m = 0.0, p = 0.0;
    Construction::Polar_Of(std::complex<double>(z), m, p);
    modulus = float(m);
    phase = modulus == 0.0f ? 0.0f : float(p);
}

void Augmented_Product(const Augmented_List& a, int ia, const Augmented_List& b, int ib,
                       Augmented_List& c, int ic) {
    // Formed apart, so c may be a or b.
    c[std::size_t(ic)] = Construction::Product_Of(a[std::size_t(ia)], b[std::size_t(ib)]);
}

bool Same_Leading_Block(int n, const Augmented_List& a, int ia, const Augmented_List& b, int ib) {
    const Augmented_Op& x = a[std::size_t(ia)];
    const Augmented_Op& y = b[std::size_t(ib)];
    for (int i = 0; i < n && i < 4; ++i)
        for (int j = 0; j < n && j < 4; ++j)
            if (x[i][j] != y[i][j]) return false;
    return true;
}

}  // namespace Modalis
