// The bond-pair search: for every pair of atoms of the two selections, the segments from a cell
// position of the first atom to a cell position of the second moved by a lattice translation of
// -1, 0 or 1 on each axis, whose Cartesian length lies in the distance window (inclusive).
#include "viewers/structure3d/objects/bond_search.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "library/maths/text_trim.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"
#include "viewers/structure3d/scene/vector_operations.hpp"

namespace Scenexa {

namespace {

// A fixed-length name as stored: its first n characters without trailing blanks, so that names
// compare as if blank padded to n.
std::string_view Fixed_Name(std::string_view name, std::size_t n) {
    return LTMD_Text_Utilities::Trim_Right(name.substr(0, std::min(name.size(), n)));
}

// Partners closer than this (Cartesian) are the atom itself; atoms of one label closer than this
// (fractional) are one atom met in both arrays.
constexpr float Same_Point_Distance = 0.01f;

}  // namespace

void Find_Bond_Segments(const std::vector<Atom_Record>& first_atoms, const std::vector<Atom_Record>& second_atoms,
                        float min_distance, float max_distance, std::vector<Bond_Segment_Set>& sets,
                        bool by_symbol, std::optional<Colour4> colour) {
    sets.clear();
    if (first_atoms.empty() || second_atoms.empty()) return;

    // The two arrays are one selection when their first records carry the same key: each pair
    // of atoms is then searched once (j <= i).
    const bool same_selection =
        by_symbol ? Fixed_Name(first_atoms.front().symbol, 2) == Fixed_Name(second_atoms.front().symbol, 2)
                  : Fixed_Name(first_atoms.front().label, 10) == Fixed_Name(second_atoms.front().label, 10);

    // The cell matrix is looked up once, not for each of the pairs x 27 translations x
    // positions the search measures; each length is computed as Frac_To_Cart does, to the bit.
    const std::optional<Mat3f> cell =
        Scene_Part().Scene_Cell ? std::optional<Mat3f>(Scene_Part().Scene_Cell->M) : std::nullopt;
    const auto cartesian_length = [&cell](const Vec3f& v) {
        if (!cell) return Vector_Length_Real(v);
        const Mat3f& m = *cell;
        Vec3f r{};
        for (int i = 0; i < 3; ++i) r[i] = (m[i][0] * v[0] + m[i][1] * v[1]) + m[i][2] * v[2];
        return Vector_Length_Real(r);
    };
    // A lower bound on |M v| / |v|: the smallest singular value of M is at least |det M| over
    // the product of the two largest, which is at most half the sum of the squares of M's
    // elements. It lets the search pass over a translation whose ends all lie too far away.
    double stretch = 1.0;
    if (cell) {
        const Mat3f& m = *cell;
        const double det = double(m[0][0]) * (double(m[1][1]) * m[2][2] - double(m[1][2]) * m[2][1]) -
                           double(m[0][1]) * (double(m[1][0]) * m[2][2] - double(m[1][2]) * m[2][0]) +
                           double(m[0][2]) * (double(m[1][0]) * m[2][1] - double(m[1][1]) * m[2][0]);
        double squares = 0.0;
        for (const auto& row : m)
            for (float e : row) squares += double(e) * e;
        stretch = squares > 0.0 ? 2.0 * std::fabs(det) / squares : 0.0;
    }
    // Beyond this a translation's nearest end is surely outside the window: the margin is far
    // wider than the rounding of the lengths the search computes.
    const double reach = double(max_distance) * (1.0 + 1e-4) + 1e-4;
    // The end points of the second atom, its cell positions moved by each translation in the
    // order the search takes them (t1, t2, t3, then the position): the same for every start.
    std::vector<Vec3f> ends;
    // The box of each translation's ends.
    std::array<std::array<Vec3f, 2>, 27> boxes{};

    for (std::size_t i = 0; i < first_atoms.size(); ++i) {
        const Atom_Record& atom_i = first_atoms[i];
        const std::size_t j_count = same_selection ? std::min(i + 1, second_atoms.size()) : second_atoms.size();
        for (std::size_t j = 0; j < j_count; ++j) {
            const Atom_Record& atom_j = second_atoms[j];
            const Vec3f site_difference{atom_i.position[0] - atom_j.position[0],
                                        atom_i.position[1] - atom_j.position[1],
                                        atom_i.position[2] - atom_j.position[2]};
            // One atom, met in both arrays: each pair of its positions is searched once (l <= k).
            // Two atoms of a split or mixed site stand at nearly one place but are two atoms,
            // told apart by their labels: every pair of their positions is searched.
            const bool same_atom = Vector_Length_Real(site_difference) <= Same_Point_Distance &&
                                   Fixed_Name(atom_i.label, 10) == Fixed_Name(atom_j.label, 10);

            Bond_Segment_Set set;
            set.first_colour = colour ? *colour : atom_i.colour;
            set.second_colour = colour ? *colour : atom_j.colour;
            const std::size_t p_a = atom_i.cell_positions.size();
            const std::size_t p_b = atom_j.cell_positions.size();
            ends.clear();
            for (int t1 = -1; t1 <= 1; ++t1)
                for (int t2 = -1; t2 <= 1; ++t2)
                    for (int t3 = -1; t3 <= 1; ++t3)
                        for (std::size_t l = 0; l < p_b; ++l)
                            ends.push_back({atom_j.cell_positions[l][0] + static_cast<float>(t1),
                                            atom_j.cell_positions[l][1] + static_cast<float>(t2),
                                            atom_j.cell_positions[l][2] + static_cast<float>(t3)});
            for (std::size_t t = 0; t < 27 && p_b > 0; ++t) {
                boxes[t] = {ends[t * p_b], ends[t * p_b]};
                for (std::size_t l = 1; l < p_b; ++l)
                    for (int c = 0; c < 3; ++c) {
                        boxes[t][0][c] = std::min(boxes[t][0][c], ends[t * p_b + l][c]);
                        boxes[t][1][c] = std::max(boxes[t][1][c], ends[t * p_b + l][c]);
                    }
            }
            for (std::size_t k = 0; k < p_a; ++k) {
                const Vec3f& start = atom_i.cell_positions[k];
                const std::size_t l_count = same_atom ? std::min(k + 1, p_b) : p_b;
                for (std::size_t t = 0; t < 27; ++t) {
                    double gap = 0.0;
                    for (int c = 0; c < 3; ++c) {
                        const double g = std::max({0.0, double(boxes[t][0][c]) - start[c], double(start[c]) - boxes[t][1][c]});
                        gap += g * g;
                    }
                    if (stretch * std::sqrt(gap) > reach) continue;
                    for (std::size_t l = 0; l < l_count; ++l) {
                        const Vec3f& end = ends[t * p_b + l];
                        const Vec3f v{start[0] - end[0], start[1] - end[1], start[2] - end[2]};
                        const float d = cartesian_length(v);
                        if (d >= min_distance && d <= max_distance && d > Same_Point_Distance)
                            set.segments.push_back({start, end});
                    }
                }
            }
            // A pair without bonds keeps its place with one all-zero segment.
            if (set.segments.empty()) set.segments.push_back({});
            sets.push_back(std::move(set));
        }
    }
}

}  // namespace Scenexa
