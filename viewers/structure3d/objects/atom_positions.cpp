// A new atom record and the distinct positions of the atom in the unit cell under a space group.
#include "viewers/structure3d/objects/atom_positions.hpp"

#include <algorithm>
#include <cmath>

#include "library/maths/numerics_norms.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "viewers/structure3d/scene/scene_model.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace Scenexa {

namespace {

// Stored coordinates below this floor are raised to it.
constexpr float Coordinate_Floor = 0.0001f;
// Two positions are one when the sum of their coordinate differences, each taken modulo 1,
// is below this.
constexpr float Coincidence_Tolerance = 0.0002f;

Vec3f Wrapped(const Vec3f& x) {
    const std::vector<float> w = LTMD_Numerics::Wrap_To_Unit_Interval(std::span<const float>(x.data(), x.size()));
    return {w[0], w[1], w[2]};
}

// Distance of two fractional positions modulo lattice translations: an image that lands on
// the opposite face of the cell (0.0001 against 0.9999) is the same atom.
float Lattice_Distance(const Vec3f& p, const Vec3f& q) {
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float d = p[i] - q[i];
        sum += std::fabs(d - std::round(d));
    }
    return sum;
}

std::string Cut(std::string_view text, std::size_t length) {
    std::string result(text.substr(0, std::min(length, text.size())));
    while (!result.empty() && result.back() == ' ') result.pop_back();
    return result;
}

}  // namespace

void Set_Atom_Record(std::string_view label, std::string_view symbol, const Vec3f& position, float aux_size,
                     float radius, const Colour4& colour, const Symmetry_Group_Type& group, Atom_Record& atom) {
    atom.cell_positions.clear();
    atom.label = Cut(label, 10);
    atom.symbol = Cut(symbol, 2);
    atom.radius = radius;
    atom.aux_size = aux_size;
    atom.colour = colour;
    atom.position = Scene_Part().Molecule_Mode ? position : Wrapped(position);
    Generate_Cell_Positions(atom, group);
}

void Generate_Cell_Positions(Atom_Record& atom, const Symmetry_Group_Type& group) {
    std::vector<Vec3f> positions;
    if (Scene_Part().Molecule_Mode) {
        positions.push_back(atom.position);
    } else {
        // Images are made from the reduced position and compared with the reduced positions kept
        // so far; the floor is applied to the stored copies only, so that lifting a coordinate
        // of 0 does not part an image from the position it coincides with.
        const Vec3f first = Wrapped(atom.position);
        std::vector<Vec3f> reduced{first};
        Vec3f stored = first;
        if (first[0] + first[1] + first[2] < Coordinate_Floor) stored = {Coordinate_Floor, Coordinate_Floor, Coordinate_Floor};
        positions.push_back(stored);
        // The operator list holds at least Multiplicity entries in a built group; a record that
        // holds fewer (not built yet) gives the atom alone.
        const int count = std::min<int>(group.Multiplicity, static_cast<int>(group.SYMOP.size()));
        for (int k = 1; k < count; ++k) {
            const Vec3f image = Wrapped(
                LTMD_Space_Group_Operations::APPLY_SYMMETRY_OPERATOR(group.SYMOP[static_cast<std::size_t>(k)], first));
            const bool known = std::any_of(reduced.begin(), reduced.end(), [&](const Vec3f& p) {
                return Lattice_Distance(p, image) < Coincidence_Tolerance;
            });
            if (known) continue;
            reduced.push_back(image);
            Vec3f lifted = image;
            for (float& x : lifted) x = std::max(x, Coordinate_Floor);
            positions.push_back(lifted);
        }
    }
    atom.cell_positions = std::move(positions);
    atom.multiplicity = static_cast<int>(atom.cell_positions.size());
}

}  // namespace Scenexa
