// The search of a unit cell that indexes the spots of the 3D set. The spot vectors and the
// differences between spots are collected, one averaged representative is kept for every set
// of parallel vectors, short triples of representatives are tried as reciprocal bases, and the
// cells that index every representative with a small mean deviation from integers are reduced
// (Niggli cell, lattice diads, conventional cell) and checked again. The best survivor becomes
// cell 1 and re-indexes the spots and, for electron-diffraction planes, their basis spots.
//
// Thousands of spots stay interactive: the pairs are formed only between spots of neighbouring
// boxes of a grid whose box is the longest vector kept, and a vector looks for its group only
// among the representatives whose directions fall in neighbouring boxes of a grid on the unit
// sphere. Both give the same lists as comparing everything with everything.
//
// A large 3D set (a structure's generated list to a small d-min holds a hundred thousand spots
// and about 1e9 vectors up to 1/d-min) cannot be listed whole: the list is then cut to the
// shortest vectors, at most Max_Listed_Vectors of them, by lowering the length limit. Those are
// the first vectors of the full list, the ones the groups and the short bases come from; the
// report says how many were used and up to which length. A search that still runs out of
// memory ends with that result instead of ending the program.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "library/crystal/unit_cell_lattice.hpp"
#include "library/crystal/unit_cell_niggli.hpp"
#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/maths/numerics_integer.hpp"
#include "library/maths/numerics_sorting.hpp"
#include "library/maths/vector_products.hpp"
#include "viewers/reciprocal/proc/halbus_proc.hpp"

namespace Halbus {

namespace {

constexpr float Min_Vector_Length = 0.008f;
constexpr float Length_Tolerance = 0.008f;
constexpr float Parallel_Limit = 5.0f;
constexpr float Antiparallel_Limit = 175.0f;
constexpr int First_Basis_Vectors = 4;
constexpr int Second_Basis_Vectors = 5;
constexpr float Min_Volume = 40.0f;
constexpr float Max_Volume = 8000.0f;
constexpr float Duplicate_Volume_Percent = 5.0f;
constexpr float Agreement_Limit = 0.2f;
constexpr int Max_Candidate_Cells = 50;
constexpr float Diad_Tolerance = 5.0f;
// Smaller tolerances tried in turn when the diads found at Diad_Tolerance give no conventional
// cell: with one long axis, lattice directions within 5 degrees of a twofold axis count as
// twofold axes too, and the set they make is no lattice symmetry.
constexpr std::array<float, 5> Smaller_Diad_Tolerances = {2.0f, 1.0f, 0.5f, 0.2f, 0.1f};
constexpr float Conventional_Tolerance = 0.4f;
constexpr double Degrees = 57.29577951308232;
// At most this many spot and difference vectors are listed (24 bytes each, a few seconds of
// grouping); the length limit is lowered until no more are left.
constexpr std::size_t Max_Listed_Vectors = 2000000;
// The lengths up to a limit are counted in this many equal bins to find the lowered limit.
constexpr int Length_Bins = 4096;

struct Listed_Vector {
    Vector3 v;
    float length;
    std::int64_t order;  // the position in the list before sorting: spots, then pairs i < j
};

struct Candidate {
    float volume = 0.0f;
    std::array<float, 6> cell{};
    std::array<int, 3> basis{};  // 0-based numbers of the representatives
};

struct Accepted {
    std::array<float, 6> cell{};
    Matrix3 p{};
    float r = 0.0f;
    std::string type;
};

Vector3 Times(const Matrix3& m, const Vector3& v) {
    Vector3 r{};
    for (std::size_t i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

float Length(const Vector3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The angle (degrees) between two vectors of the given lengths.
float Angle(const Vector3& a, float la, const Vector3& b, float lb) {
    float c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (la * lb);
    c = std::clamp(c, -1.0f, 1.0f);
    return float(std::acos(double(c)) * Degrees);
}

// The mean deviation from integer indices of the representatives indexed by p, or a value
// above the limit as soon as the sum passes it (the sum only grows).
float Agreement(const Matrix3& p, const std::vector<Vector3>& representatives) {
    const float count = float(representatives.size());
    float sum = 0.0f;
    for (const Vector3& t : representatives) {
        const Vector3 h = Times(p, t);
        for (const float x : h) sum += std::fabs(x - std::round(x));
        if (sum / count > Agreement_Limit) return sum / count;
    }
    return sum / count;
}

// ---- The grid of spots: boxes of the longest kept length, spots sorted by box.
struct Spot_Grid {
    struct Entry {
        std::int64_t x, y, z;
        int spot;
        bool operator<(const Entry& o) const {
            if (x != o.x) return x < o.x;
            if (y != o.y) return y < o.y;
            if (z != o.z) return z < o.z;
            return spot < o.spot;
        }
    };
    std::vector<Entry> entries;

    static std::int64_t Box(float coordinate, float size) {
        const double b = std::floor(double(coordinate) / double(size));
        return std::int64_t(std::clamp(b, -1.0e15, 1.0e15));
    }

    // The entries of box (x, y, z): [first, last).
    std::pair<std::size_t, std::size_t> Range(std::int64_t x, std::int64_t y, std::int64_t z) const {
        const Entry low{x, y, z, -1};
        const Entry high{x, y, z, std::numeric_limits<int>::max()};
        const auto first = std::lower_bound(entries.begin(), entries.end(), low);
        const auto last = std::upper_bound(first, entries.end(), high);
        return {std::size_t(first - entries.begin()), std::size_t(last - entries.begin())};
    }
};

// Calls visit(i, j) once for every pair of active spots i < j (0-based) closer than the box
// size, until visit returns false; false when it was stopped so.
template <class Visit>
bool For_Close_Pairs(const Spot_Grid& grid, Visit&& visit) {
    for (const auto& e : grid.entries) {
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy)
                for (std::int64_t dz = -1; dz <= 1; ++dz) {
                    const auto [first, last] = grid.Range(e.x + dx, e.y + dy, e.z + dz);
                    for (std::size_t n = first; n < last; ++n)
                        if (grid.entries[n].spot > e.spot && !visit(e.spot, grid.entries[n].spot)) return false;
                }
    }
    return true;
}

// ---- The grid of directions: the unit sphere in boxes a little wider than the chord of the
// parallel limit, so that two directions within the limit lie in neighbouring boxes. Each
// representative is entered at its direction and at the opposite one; a box holds a chain of
// entries through next.
struct Direction_Grid {
    static constexpr float Box_Size = 0.1f;  // chord of 5 degrees: 2 sin(2.5) = 0.0872
    static constexpr int Boxes = 22;         // covers [-1.1, 1.1)
    std::vector<int> head;
    std::vector<int> next;
    std::vector<int> owner;  // the representative (0-based vector number) of an entry

    void Reserve(std::size_t representatives) {
        head.assign(std::size_t(Boxes * Boxes * Boxes), -1);
        next.reserve(2 * representatives);
        owner.reserve(2 * representatives);
    }
    static int Axis_Box(float u) { return std::clamp(int(std::floor((u + 1.1f) / Box_Size)), 0, Boxes - 1); }
    static int Index(int x, int y, int z) { return (x * Boxes + y) * Boxes + z; }
    void Add(const Vector3& u, int representative) {
        const int box = Index(Axis_Box(u[0]), Axis_Box(u[1]), Axis_Box(u[2]));
        next.push_back(head[std::size_t(box)]);
        owner.push_back(representative);
        head[std::size_t(box)] = int(owner.size()) - 1;
    }
};

}  // namespace

namespace {

Vector3 Spot_Vector(const Halbus_State& state, int i) {
    const auto& p = state.POINTS_3D[std::size_t(i)];
    return Vector3{p[0], p[1], p[2]};
}

// The longest vector kept: 1 / DMIN, or for electron-diffraction data the second basis length
// of plane min(N_ED_PLANES, 10); 0 when there is none. False when electron-diffraction data have
// no plane.
bool Vector_Length_Limit(const Halbus_State& state, float& rmax) {
    rmax = state.DMIN > 0.0f ? 1.0f / state.DMIN : 0.0f;
    if (state.ED_DATA) {
        const int plane = std::min(state.N_ED_PLANES, 10);
        if (plane < 1 || plane > Max_Ed_Planes) return false;
        rmax = state.ED_PLANES[std::size_t(plane - 1)].U2_Module;
    }
    if (!(rmax >= Min_Vector_Length) || !std::isfinite(rmax)) rmax = 0.0f;
    return true;
}

// The active spots with finite coordinates in boxes of the given size, sorted by box.
Spot_Grid Make_Spot_Grid(const Halbus_State& state, int n_spots, float box) {
    Spot_Grid grid;
    grid.entries.reserve(std::size_t(n_spots));
    for (int i = 0; i < n_spots; ++i) {
        if (!state.POINT_VISIBLE[std::size_t(i)]) continue;
        const Vector3 v = Spot_Vector(state, i);
        if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) continue;
        grid.entries.push_back({Spot_Grid::Box(v[0], box), Spot_Grid::Box(v[1], box), Spot_Grid::Box(v[2], box), i});
    }
    std::sort(grid.entries.begin(), grid.entries.end());
    return grid;
}

Vector3 Difference(const Halbus_State& state, int i, int j) {
    const Vector3 a = Spot_Vector(state, i), b = Spot_Vector(state, j);
    return Vector3{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

// The bin of a length up to a limit among Length_Bins equal bins, scale being Length_Bins / limit
// (the limit itself in the last bin).
int Length_Bin(float length, float scale) { return std::min(int(length * scale), Length_Bins - 1); }

// The spot and difference vectors between the minimum length and limit counted by length bin
// (grid boxes of the limit); false, with the count left unfinished, once more than stop_at are met.
bool Count_By_Length(const Halbus_State& state, const Spot_Grid& grid, float limit, std::size_t stop_at,
                     std::vector<std::size_t>& bins) {
    bins.assign(std::size_t(Length_Bins), 0);
    std::size_t total = 0;
    const float scale = float(Length_Bins) / limit;
    const auto count = [&](float length) {
        if (length >= Min_Vector_Length && length <= limit) {
            ++bins[std::size_t(Length_Bin(length, scale))];
            ++total;
        }
        return total <= stop_at;
    };
    for (const auto& e : grid.entries)
        if (!count(Length(Spot_Vector(state, e.spot)))) return false;
    return For_Close_Pairs(grid, [&](int i, int j) { return count(Length(Difference(state, i, j))); });
}

// The length limit and the bins of it that keep at most Max_Listed_Vectors vectors: rmax and
// all bins when they fit, else the limit halved until at most four times that many are left,
// and of it the bins whose vectors fit. The grid comes back with boxes of the limit.
struct Kept_Lengths {
    float limit = 0.0f;
    int bins = Length_Bins;  // vectors of bins [0, bins) are kept
    std::size_t count = 0;
};

Kept_Lengths Lengths_To_Keep(const Halbus_State& state, int n_spots, float rmax, Spot_Grid& grid) {
    Kept_Lengths kept;
    std::vector<std::size_t> bins;
    for (float limit = rmax; limit >= Min_Vector_Length; limit *= 0.5f) {
        grid = Make_Spot_Grid(state, n_spots, limit);
        if (!Count_By_Length(state, grid, limit, 4 * Max_Listed_Vectors, bins)) continue;
        kept.limit = limit;
        kept.bins = 0;
        while (kept.bins < Length_Bins && kept.count + bins[std::size_t(kept.bins)] <= Max_Listed_Vectors)
            kept.count += bins[std::size_t(kept.bins++)];
        return kept;
    }
    grid.entries.clear();
    kept.limit = 0.0f;
    kept.bins = 0;
    return kept;
}

// Step 1: the spot vectors and the differences between spots no longer than rmax, by ascending
// length (equal lengths keep the order of the list, so the result does not depend on the grid).
// With more than Max_Listed_Vectors of them, only the shortest are listed; the result tells
// how many and up to which length.
std::vector<Listed_Vector> Spot_And_Difference_Vectors(const Halbus_State& state, int n_spots, float rmax,
                                                       Cell_Search_Result& result) {
    Spot_Grid grid;
    Kept_Lengths kept;
    if (rmax > 0.0f) kept = Lengths_To_Keep(state, n_spots, rmax, grid);
    const bool all = kept.limit == rmax && kept.bins == Length_Bins;
    if (rmax > 0.0f && !all) {
        result.Vectors_Cut = true;
        result.Length_Limit = kept.limit * float(kept.bins) / float(Length_Bins);
        result.Full_Length_Limit = rmax;
    }
    const float scale = kept.limit > 0.0f ? float(Length_Bins) / kept.limit : 0.0f;
    auto keep = [&](float length) {
        return length >= Min_Vector_Length && length <= kept.limit &&
               (kept.bins == Length_Bins || Length_Bin(length, scale) < kept.bins);
    };

    std::vector<Listed_Vector> vectors;
    vectors.reserve(kept.count);
    const std::int64_t n64 = n_spots;
    for (const auto& e : grid.entries) {
        const Vector3 v = Spot_Vector(state, e.spot);
        const float length = Length(v);
        if (keep(length)) vectors.push_back({v, length, e.spot});
    }
    For_Close_Pairs(grid, [&](int i, int j) {
        const Vector3 v = Difference(state, i, j);
        const float length = Length(v);
        if (keep(length)) vectors.push_back({v, length, n64 + std::int64_t(i) * n64 + j});
        return true;
    });
    std::sort(vectors.begin(), vectors.end(), [](const Listed_Vector& a, const Listed_Vector& b) {
        return a.length != b.length ? a.length < b.length : a.order < b.order;
    });
    return vectors;
}

// The sets of parallel vectors: mark of each vector +-(r + 1) for the representative r it
// joins (0 not grouped), the group number of each representative, and the representatives.
struct Parallel_Groups {
    std::vector<int> mark;
    std::vector<int> group_of;
    std::vector<int> representatives;
};

// The earliest representative within the parallel or antiparallel limit of vector vj (unit
// vector u), with the sign of the match; -1 when none.
int Matching_Representative(const std::vector<Listed_Vector>& vectors, const Direction_Grid& directions,
                            const Listed_Vector& vj, const Vector3& u, int& best_sign) {
    const int bx = Direction_Grid::Axis_Box(u[0]), by = Direction_Grid::Axis_Box(u[1]),
              bz = Direction_Grid::Axis_Box(u[2]);
    int best = -1;
    best_sign = 0;
    for (int x = std::max(bx - 1, 0); x <= std::min(bx + 1, Direction_Grid::Boxes - 1); ++x)
        for (int y = std::max(by - 1, 0); y <= std::min(by + 1, Direction_Grid::Boxes - 1); ++y)
            for (int z = std::max(bz - 1, 0); z <= std::min(bz + 1, Direction_Grid::Boxes - 1); ++z)
                for (int e = directions.head[std::size_t(Direction_Grid::Index(x, y, z))]; e >= 0;
                     e = directions.next[std::size_t(e)]) {
                    const int r = directions.owner[std::size_t(e)];
                    if (best >= 0 && r >= best) continue;
                    const Listed_Vector& vr = vectors[std::size_t(r)];
                    const float angle = Angle(vr.v, vr.length, vj.v, vj.length);
                    if (angle < Parallel_Limit) {
                        best = r;
                        best_sign = 1;
                    } else if (angle > Antiparallel_Limit) {
                        best = r;
                        best_sign = -1;
                    }
                }
    return best;
}

// Step 2: a vector joins the earliest representative within the limits; a vector that joins
// none opens a group, the last (longest) one as well, so no direction is lost.
Parallel_Groups Group_Parallel_Vectors(const std::vector<Listed_Vector>& vectors) {
    const int n_vectors = int(vectors.size());
    Parallel_Groups groups;
    groups.mark.assign(vectors.size(), 0);
    groups.group_of.assign(vectors.size(), -1);
    Direction_Grid directions;
    directions.Reserve(vectors.size());
    for (int j = 0; j < n_vectors; ++j) {
        const Listed_Vector& vj = vectors[std::size_t(j)];
        const Vector3 u{vj.v[0] / vj.length, vj.v[1] / vj.length, vj.v[2] / vj.length};
        int best_sign = 0;
        const int best = Matching_Representative(vectors, directions, vj, u, best_sign);
        if (best >= 0) {
            groups.mark[std::size_t(j)] = best_sign * (best + 1);
        } else {
            groups.mark[std::size_t(j)] = j + 1;
            groups.group_of[std::size_t(j)] = int(groups.representatives.size());
            groups.representatives.push_back(j);
            directions.Add(u, j);
            directions.Add({-u[0], -u[1], -u[2]}, j);
        }
    }
    return groups;
}

// Step 3: the averaged representative of each group, from the members of about the
// representative's length; the groups are listed in the result.
std::vector<Vector3> Averaged_Representatives(const std::vector<Listed_Vector>& vectors, const Parallel_Groups& groups,
                                              Cell_Search_Result& result) {
    const int n_groups = int(groups.representatives.size());
    std::vector<Vector3> averaged(std::size_t(n_groups), Vector3{});
    std::vector<float> averaged_length(std::size_t(n_groups), 0.0f);
    std::vector<int> members(std::size_t(n_groups), 0);
    for (int j = 0; j < int(vectors.size()); ++j) {
        const int m = groups.mark[std::size_t(j)];
        if (m == 0) continue;
        const int r = std::abs(m) - 1;
        const std::size_t g = std::size_t(groups.group_of[std::size_t(r)]);
        const Listed_Vector& vj = vectors[std::size_t(j)];
        if (!(std::fabs(vj.length - vectors[std::size_t(r)].length) < Length_Tolerance)) continue;
        const float sign = m > 0 ? 1.0f : -1.0f;
        for (std::size_t c = 0; c < 3; ++c) averaged[g][c] += sign * vj.v[c];
        averaged_length[g] += vj.length;
        ++members[g];
    }
    for (std::size_t g = 0; g < std::size_t(n_groups); ++g) {
        const float m = float(members[g]);
        for (auto& c : averaged[g]) c /= m;
        averaged_length[g] /= m;
        result.Groups.push_back({members[g], averaged_length[g], averaged[g]});
    }
    return averaged;
}

// The reciprocal basis of three representatives, as the columns of a matrix.
Matrix3 Basis_Matrix(const std::vector<Vector3>& averaged, const std::array<int, 3>& basis) {
    Matrix3 m{};
    for (std::size_t c = 0; c < 3; ++c)
        for (std::size_t row = 0; row < 3; ++row) m[row][c] = averaged[std::size_t(basis[c])][row];
    return m;
}

// Step 4: candidate cells from triples of short representatives: a volume in range, not within
// a few percent of an earlier candidate's, and indexing every representative.
std::vector<Candidate> Candidate_Cells(const std::vector<Vector3>& averaged) {
    const int n_groups = int(averaged.size());
    std::vector<Candidate> candidates;
    candidates.reserve(Max_Candidate_Cells);
    bool full = false;
    for (int i = 0; i < First_Basis_Vectors && i < n_groups && !full; ++i) {
        for (int j = i + 1; j <= i + Second_Basis_Vectors && j < n_groups && !full; ++j) {
            for (int k = j + 1; k < n_groups && !full; ++k) {
                const std::array<int, 3> basis{i, j, k};
                const Matrix3 m = Basis_Matrix(averaged, basis);
                const float det = LTMD_Vector_Geometry::Determinant_3x3_Real(m);
                if (det == 0.0f) continue;
                const float volume = 1.0f / std::fabs(det);
                if (!(volume >= Min_Volume && volume <= Max_Volume)) continue;
                bool duplicate = false;
                for (const Candidate& c : candidates)
                    if (100.0f * std::fabs(volume - c.volume) / c.volume < Duplicate_Volume_Percent) duplicate = true;
                if (duplicate) continue;
                const Matrix3 inverse = LTMD_Vector_Geometry::Inverse_Matrix_3x3_Real(m);
                if (Agreement(inverse, averaged) > Agreement_Limit) continue;
                Candidate c;
                c.volume = volume;
                c.basis = basis;
                LTMD_Diffractometer_Angles::Write_UB_Matrix_Cell_Report(m, std::nullopt, &c.cell);
                candidates.push_back(c);
                full = int(candidates.size()) == Max_Candidate_Cells;
            }
        }
    }
    return candidates;
}

// The conventional cell of a Niggli cell from its lattice diads: at the search's tolerance,
// then at smaller ones while the diads found make no lattice symmetry. True with the cell, its
// transformation and its type; false when the cell has no diad or no tolerance gives a
// conventional cell: the Niggli cell is then the result, as a triclinic cell.
bool Conventional_Cell(const LTMD_Unit_Cell::Cell_Type& niggli, LTMD_Unit_Cell::Cell_Type& conventional,
                       LTMD::Mat3<int>& to_conventional, std::string& type) {
    const auto try_tolerance = [&](float tolerance) {
        LTMD_Unit_Cell::Lattice_Diad_Set_Type diads;
        LTMD_Unit_Cell::Find_Lattice_Diads(niggli, tolerance, diads);
        if (diads.Diad_Count == 0) return 0;
        conventional = niggli;
        bool usable = false;
        LTMD_Unit_Cell::Lattice_Type_And_Conventional_Cell(diads, conventional, to_conventional, type, usable,
                                                          Conventional_Tolerance);
        return usable ? 1 : -1;
    };
    int found = try_tolerance(Diad_Tolerance);
    for (std::size_t k = 0; found < 0 && k < Smaller_Diad_Tolerances.size(); ++k)
        found = try_tolerance(Smaller_Diad_Tolerances[k]);
    if (found > 0) return true;
    conventional = niggli;
    type = "Triclinic cell (Niggli Cell)";
    return false;
}

// Step 5: each candidate reduced (Niggli cell, lattice diads, conventional cell) and checked
// again; the Niggli cells the reduction took are listed in the result.
std::vector<Accepted> Reduced_Cells(const std::vector<Candidate>& candidates, const std::vector<Vector3>& averaged,
                                    Cell_Search_Result& result) {
    std::vector<Accepted> accepted;
    accepted.reserve(candidates.size());
    for (const Candidate& c : candidates) {
        const Matrix3 m = Basis_Matrix(averaged, c.basis);
        LTMD_Unit_Cell::Cell_Parameters parameters = c.cell;
        LTMD_Unit_Cell::Cell_Type niggli{};
        LTMD::Mat3<float> to_niggli{};
        LTMD_Unit_Cell::Reduce_Cell_Niggli(parameters, nullptr, &niggli, &to_niggli);
        // A cell the reduction refuses (its error pair set, nothing written) is not usable.
        if (LTMD_Unit_Cell::Cell_Error_Flag) continue;
        result.Niggli_Cells.push_back({niggli.Lengths[0], niggli.Lengths[1], niggli.Lengths[2], niggli.Angles[0],
                                       niggli.Angles[1], niggli.Angles[2]});
        LTMD_Unit_Cell::Cell_Type conventional = niggli;
        Matrix3 total = to_niggli;
        std::string type;
        LTMD::Mat3<int> to_conventional{};
        if (Conventional_Cell(niggli, conventional, to_conventional, type)) {
            for (std::size_t r = 0; r < 3; ++r)
                for (std::size_t col = 0; col < 3; ++col)
                    total[r][col] = float(to_conventional[r][0]) * to_niggli[0][col] +
                                    float(to_conventional[r][1]) * to_niggli[1][col] +
                                    float(to_conventional[r][2]) * to_niggli[2][col];
        }
        const Matrix3 inverse = LTMD_Vector_Geometry::Inverse_Matrix_3x3_Real(m);
        Matrix3 p{};
        for (std::size_t r = 0; r < 3; ++r)
            for (std::size_t col = 0; col < 3; ++col)
                p[r][col] = total[r][0] * inverse[0][col] + total[r][1] * inverse[1][col] + total[r][2] * inverse[2][col];
        const float agreement = Agreement(p, averaged);
        if (agreement > Agreement_Limit) continue;
        while (!type.empty() && type.back() == ' ') type.pop_back();
        while (!type.empty() && type.front() == ' ') type.erase(type.begin());
        if (type.size() > 80) type.resize(80);
        accepted.push_back({{conventional.Lengths[0], conventional.Lengths[1], conventional.Lengths[2],
                             conventional.Angles[0], conventional.Angles[1], conventional.Angles[2]},
                            p,
                            agreement,
                            type});
    }
    return accepted;
}

// Step 6: the cells listed by ascending agreement factor, and the best one installed as cell 1
// with the spots indexed by it. False when the best cell cannot be set.
bool Install_Best_Cell(Halbus_State& state, const std::vector<Accepted>& accepted, int n_spots,
                       Cell_Search_Result& result) {
    std::vector<float> factors(accepted.size());
    for (std::size_t a = 0; a < accepted.size(); ++a) factors[a] = accepted[a].r;
    std::vector<int> order(accepted.size());
    LTMD_Numerics::Sort_Index_Real(factors, int(factors.size()), order);
    for (std::size_t n = 0; n < order.size(); ++n) {
        const Accepted& a = accepted[std::size_t(order[n] - 1)];
        result.Cells.push_back({a.cell, a.r, a.type});
    }
    const Accepted& best = accepted[std::size_t(order[0] - 1)];
    LTMD_Unit_Cell::Cell_Type cell{};
    LTMD_Unit_Cell::SET_CRYSTAL_CELL({best.cell[0], best.cell[1], best.cell[2]},
                                     {best.cell[3], best.cell[4], best.cell[5]}, cell);
    if (LTMD_Unit_Cell::Cell_Error_Flag) return false;
    state.CELLS[0] = cell;
    state.N_CELLS = std::max(state.N_CELLS, 1);
    for (int i = 0; i < n_spots; ++i) {
        const Vector3 h = Times(best.p, Spot_Vector(state, i));
        state.POINT_INDICES[std::size_t(i)] = {int(std::lround(h[0])), int(std::lround(h[1])), int(std::lround(h[2]))};
    }
    return true;
}

// Step 7: the basis spots and zone axes of the planes whose basis spots exist and whose second
// basis spot is shown; a plane without spot numbers keeps what it had.
void Reindex_Planes(Halbus_State& state, int n_spots, Cell_Search_Result& result) {
    const int planes = std::clamp(state.N_ED_PLANES, 0, Max_Ed_Planes);
    for (int p = 0; p < planes; ++p) {
        Ed_Plane_Type& plane = state.ED_PLANES[std::size_t(p)];
        if (plane.Spot_1 < 1 || plane.Spot_1 > n_spots || plane.Spot_2 < 1 || plane.Spot_2 > n_spots) continue;
        if (!state.POINT_VISIBLE[std::size_t(plane.Spot_2 - 1)]) continue;
        plane.Basis_Indices_1 = state.POINT_INDICES[std::size_t(plane.Spot_1 - 1)];
        plane.Basis_Indices_2 = state.POINT_INDICES[std::size_t(plane.Spot_2 - 1)];
        const LTMD::Vec3<int> cross =
            LTMD_Vector_Geometry::Vector_Cross_Product_Integer(plane.Basis_Indices_1, plane.Basis_Indices_2);
        std::array<int, 3> axis{};
        LTMD_Numerics::Reduce_By_Common_Factors(cross, axis);
        state.ED_ZONE_AXES[std::size_t(p)] = axis;
        result.Planes.push_back({p + 1, plane.Basis_Indices_1, plane.Basis_Indices_2, axis});
    }
}

}  // namespace

namespace {

Cell_Search_Result Search_Cell_Within_Memory() {
    Halbus_State& state = Shared_State();
    Cell_Search_Result result;
    const int n_spots = std::clamp(state.N_REFL_3D, 0,
                                   int(std::min({state.POINTS_3D.size(), state.POINT_VISIBLE.size(), state.POINT_INDICES.size()})));
    float rmax = 0.0f;
    if (!Vector_Length_Limit(state, rmax)) {
        result.No_Ed_Plane = true;
        return result;
    }
    const std::vector<Listed_Vector> vectors = Spot_And_Difference_Vectors(state, n_spots, rmax, result);
    result.Vector_Count = int(vectors.size());
    const Parallel_Groups groups = Group_Parallel_Vectors(vectors);
    const std::vector<Vector3> averaged = Averaged_Representatives(vectors, groups, result);
    const std::vector<Candidate> candidates = Candidate_Cells(averaged);
    result.Candidate_Count = int(candidates.size());
    if (candidates.empty()) return result;
    const std::vector<Accepted> accepted = Reduced_Cells(candidates, averaged, result);
    if (accepted.empty()) return result;
    result.Planes.reserve(std::size_t(Max_Ed_Planes));  // nothing allocated once the cell is written
    if (!Install_Best_Cell(state, accepted, n_spots, result)) return result;
    if (state.ED_DATA) Reindex_Planes(state, n_spots, result);
    result.Ok = true;
    return result;
}

}  // namespace

Cell_Search_Result Search_Cell() {
    try {
        return Search_Cell_Within_Memory();
    } catch (const std::bad_alloc&) {
        // The lists of one call are gone with the stack; the cell and the indices are written
        // only at the end, so a search that ran out of memory leaves them as they were.
        Cell_Search_Result result;
        result.Out_Of_Memory = true;
        return result;
    }
}

void Print_Cell_Search(const Cell_Search_Result& result) {
    if (result.No_Ed_Plane) {
        std::printf(" => No electron-diffraction plane has been read: the spot vectors have no length limit\n");
        std::printf(" => A total of %4d different cells has been found\n", 0);
        return;
    }
    if (result.Out_Of_Memory) {
        std::printf(" => Not enough memory for the spot vectors: no cell has been determined\n");
        return;
    }
    if (result.Vectors_Cut)
        std::printf(" => Too many spot + inter-spot vectors up to %.4f: only the %d shortest, up to %.4f, are used\n",
                    double(result.Full_Length_Limit), result.Vector_Count, double(result.Length_Limit));
    std::printf(" => Number of spot + inter-spot vectors: %6d\n", result.Vector_Count);
    std::printf(" => There are %6d non-parallel vectors\n", int(result.Groups.size()));
    for (std::size_t g = 0; g < result.Groups.size(); ++g) {
        const Cell_Search_Result::Group& group = result.Groups[g];
        std::printf("%6d%6d%10.4f: [%10.4f%10.4f%10.4f]\n", int(g) + 1, group.Members, double(group.Length),
                    double(group.Average[0]), double(group.Average[1]), double(group.Average[2]));
    }
    std::printf(" => A total of %4d different cells has been found\n", result.Candidate_Count);
    for (const auto& c : result.Niggli_Cells)
        std::printf("Niggli Cell: %10.4f%10.4f%10.4f%10.4f%10.4f%10.4f\n", double(c[0]), double(c[1]), double(c[2]),
                    double(c[3]), double(c[4]), double(c[5]));
    if (!result.Cells.empty()) std::printf(" => Printing the list of distinct cells\n");
    for (std::size_t n = 0; n < result.Cells.size(); ++n) {
        const Cell_Search_Result::Found_Cell& a = result.Cells[n];
        std::printf(" -> Cell #%4d: %8.3f%8.3f%8.3f%8.2f%8.2f%8.2f  RFactor: %8.4f  Cell-Type: %s\n", int(n) + 1,
                    double(a.Cell[0]), double(a.Cell[1]), double(a.Cell[2]), double(a.Cell[3]), double(a.Cell[4]),
                    double(a.Cell[5]), double(a.R), a.Type.c_str());
    }
    for (const Cell_Search_Result::Plane_Basis& p : result.Planes)
        std::printf("  Reciprocal plane #%3d  basis indices: (%5d%5d%5d)  (%5d%5d%5d)    uvw =[%5d%5d%5d]\n", p.Plane,
                    p.Basis_1[0], p.Basis_1[1], p.Basis_1[2], p.Basis_2[0], p.Basis_2[1], p.Basis_2[2],
                    p.Zone_Axis[0], p.Zone_Axis[1], p.Zone_Axis[2]);
}

void SEARCH_SHORTEST_VECTORS(bool& ok) {
    const Cell_Search_Result result = Search_Cell();
    Print_Cell_Search(result);
    ok = result.Ok;
}

}  // namespace Halbus
