// Saving and loading the space-group block of the binary map files.
#include "library/symmetry/space_group_binary.hpp"

#include <algorithm>
#include <string>

#include "platform/runtime/binary.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

using runtime::Fixed;

// Rotation elements in column order: (1,1), (2,1), (3,1), (1,2), ...
std::array<int, 9> column_order(const Mat3<int>& r) {
    std::array<int, 9> v{};
    for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t i = 0; i < 3; ++i) v[3 * j + i] = r[i][j];
    return v;
}

Mat3<int> from_column_order(const std::array<int, 9>& v) {
    Mat3<int> r{};
    for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t i = 0; i < 3; ++i) r[i][j] = v[3 * j + i];
    return r;
}

// Refuses a count outside 0..limit with the error pair; true when it fits.
bool count_fits(int count, int limit, const char* what) {
    if (count >= 0 && count <= limit) return true;
    Set_Space_Group_Error(" Binary space-group block refused: " + std::string(what) + " " + std::to_string(count) +
                          " outside 0.." + std::to_string(limit));
    return false;
}

}  // namespace

void Save_Space_Group_Record(const Symmetry_Group_Type& g, int unit) {
    const int n = g.Num_Lattice_Points;
    runtime::Write_Unformatted(unit, g.IT_Number, Fixed(g.HM_Symbol, 20), Fixed(g.Hall_Symbol, 16),
                               Fixed(g.Crystal_System, 12), Fixed(g.Laue_Class, 5), Fixed(g.Point_Group, 5),
                               Fixed(g.Setting_Choice, 5), Fixed(g.Setting_Text, 90), g.Hexagonal_Axes,
                               Fixed(g.Lattice_Type, 1), Fixed(g.Lattice_Symbol, 2), n);
    for (int i = 0; i < n; ++i) {
        const Vec3<float> v = std::size_t(i) < g.Centring_Vectors.size() ? g.Centring_Vectors[std::size_t(i)]
                                                                          : Vec3<float>{};
        runtime::Write_Unformatted(unit, v);
    }
    runtime::Write_Unformatted(unit, Fixed(g.Centring_Text, 51), Fixed(g.Centrosymmetry_Text, 80), g.Centric_Code,
                               g.Centre, g.Num_Ops, g.Multiplicity, g.Num_Gen);
    for (int i = 0; i < g.Multiplicity; ++i) {
        const std::size_t k = std::size_t(i);
        const Symmetry_Operator_Type op = k < g.SYMOP.size() ? g.SYMOP[k] : Symmetry_Operator_Type{};
        const std::string_view text = k < g.SYMOPSYMB.size() ? std::string_view(g.SYMOPSYMB[k]) : std::string_view();
        runtime::Write_Unformatted(unit, column_order(op.Rotation), op.Translation, Fixed(text, 50));
    }
    const auto& au = g.Asym_Unit;
    const int orbits = std::clamp(g.Wyckoff.Num_Orbits, 0, Max_Orbits);
    runtime::Write_Unformatted(unit, au[0][0], au[1][0], au[2][0], au[0][1], au[1][1], au[2][1], orbits);
    for (int k = 0; k < orbits; ++k) {
        const Wyckoff_Orbit_Type& orbit = g.Wyckoff.Orbits[std::size_t(k)];
        const int p = std::clamp(orbit.Num_Positions, 0, Max_Orbit_Positions);
        runtime::Write_Unformatted(unit, p, Fixed(orbit.Orbit_Text, 40));
        for (int q = 0; q < p; ++q) runtime::Write_Unformatted(unit, Fixed(orbit.Positions[std::size_t(q)], 40));
    }
}

void Load_Space_Group_Record(Symmetry_Group_Type& g, int unit, bool& ok) {
    Clear_Space_Group_Error();
    g = Symmetry_Group_Type{};
    ok = false;
    auto read = [unit](auto&&... targets) { return runtime::Read_Unformatted(unit, targets...).ok(); };

    if (!read(g.IT_Number) || !read(Fixed(g.HM_Symbol, 20)) || !read(Fixed(g.Hall_Symbol, 16)) ||
        !read(Fixed(g.Crystal_System, 12)) || !read(Fixed(g.Laue_Class, 5)) || !read(Fixed(g.Point_Group, 5)) ||
        !read(Fixed(g.Setting_Choice, 5)) || !read(Fixed(g.Setting_Text, 90)) || !read(g.Hexagonal_Axes) ||
        !read(Fixed(g.Lattice_Type, 1)) || !read(Fixed(g.Lattice_Symbol, 2)))
        return;
    int n = 0;
    if (!read(n) || !count_fits(n, Max_Centring_Vectors, "number of lattice points")) return;
    g.Num_Lattice_Points = n;
    g.Centring_Vectors.assign(std::size_t(n), Vec3<float>{});
    for (auto& v : g.Centring_Vectors)
        if (!read(v)) return;
    if (!read(Fixed(g.Centring_Text, 51)) || !read(Fixed(g.Centrosymmetry_Text, 80)) || !read(g.Centric_Code) ||
        !read(g.Centre) || !read(g.Num_Ops))
        return;
    int m = 0;
    if (!read(m) || !count_fits(m, Max_Operators, "multiplicity")) return;
    g.Multiplicity = m;
    if (!read(g.Num_Gen)) return;
    g.SYMOP.assign(std::size_t(m), Symmetry_Operator_Type{});
    g.SYMOPSYMB.assign(std::size_t(m), std::string());
    for (std::size_t i = 0; i < std::size_t(m); ++i) {
        std::array<int, 9> r{};
        if (!read(r)) return;
        g.SYMOP[i].Rotation = from_column_order(r);
        if (!read(g.SYMOP[i].Translation) || !read(Fixed(g.SYMOPSYMB[i], 50))) return;
    }
    auto& au = g.Asym_Unit;
    if (!read(au[0][0], au[1][0], au[2][0], au[0][1], au[1][1], au[2][1])) return;
    int orbits = 0;
    if (!read(orbits) || !count_fits(orbits, Max_Orbits, "number of Wyckoff orbits")) return;
    g.Wyckoff.Num_Orbits = orbits;
    for (int k = 0; k < orbits; ++k) {
        Wyckoff_Orbit_Type& orbit = g.Wyckoff.Orbits[std::size_t(k)];
        int p = 0;
        if (!read(p) || !count_fits(p, Max_Orbit_Positions, "number of orbit positions")) return;
        orbit.Num_Positions = p;
        if (!read(Fixed(orbit.Orbit_Text, 40))) return;
        for (int q = 0; q < p; ++q)
            if (!read(Fixed(orbit.Positions[std::size_t(q)], 40))) return;
    }
    ok = true;
}

}  // namespace LTMD_Space_Group_Operations
