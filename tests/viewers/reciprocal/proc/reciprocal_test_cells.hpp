// Cells for the tests of the reciprocal lists and the cell search, with their reciprocal
// vectors computed here from the six parameters (double precision, a along x, b in the xy
// plane), independently of the library's metric.
#pragma once

#include <array>
#include <cmath>

#include "library/crystal/unit_cell_type.hpp"

namespace halbus_test {

using D3 = std::array<double, 3>;

inline D3 Cross(const D3& a, const D3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double Dot(const D3& a, const D3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

struct Test_Cell {
    std::array<double, 6> p;  // a, b, c, alpha, beta, gamma
    std::array<D3, 3> recip;  // a*, b*, c* in an orthonormal frame

    explicit Test_Cell(std::array<double, 6> parameters) : p(parameters) {
        const double d = M_PI / 180.0;
        const double ca = std::cos(p[3] * d), cb = std::cos(p[4] * d), cg = std::cos(p[5] * d), sg = std::sin(p[5] * d);
        const D3 a{p[0], 0, 0};
        const D3 b{p[1] * cg, p[1] * sg, 0};
        const double cx = p[2] * cb, cy = p[2] * (ca - cb * cg) / sg;
        const D3 c{cx, cy, std::sqrt(p[2] * p[2] - cx * cx - cy * cy)};
        const double volume = Dot(a, Cross(b, c));
        const D3 as = Cross(b, c), bs = Cross(c, a), cs = Cross(a, b);
        for (int i = 0; i < 3; ++i) {
            recip[0][i] = as[i] / volume;
            recip[1][i] = bs[i] / volume;
            recip[2][i] = cs[i] / volume;
        }
    }
    // h a* + k b* + l c*
    D3 Vector(double h, double k, double l) const {
        D3 v{};
        for (int i = 0; i < 3; ++i) v[i] = h * recip[0][i] + k * recip[1][i] + l * recip[2][i];
        return v;
    }
    double Length(double h, double k, double l) const { return std::sqrt(Dot(Vector(h, k, l), Vector(h, k, l))); }
    LTMD_Unit_Cell::Cell_Type Library_Cell() const {
        LTMD_Unit_Cell::Cell_Type cell;
        LTMD_Unit_Cell::SET_CRYSTAL_CELL({float(p[0]), float(p[1]), float(p[2])},
                                         {float(p[3]), float(p[4]), float(p[5])}, cell);
        return cell;
    }
};

}  // namespace halbus_test
