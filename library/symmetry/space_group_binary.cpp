// Saving and loading the space-group block of the binary map files.
#include "library/symmetry/space_group_binary.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "library/maths/vector_products.hpp"
#include "platform/runtime/binary.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

using runtime::Fixed;

// Rotation elements in column order: (1,1), (2,1), (3,1), (1,2), ...
std::array<int, 9> column_order(const Mat3<int>& r) {
    // The row index runs fastest: r[2][1] goes to v[3 * 1 + 2] = v[5]. from_column_order must keep
    // the same index formula, or saved rotations come back transposed.
    std::array<int, 9> v{};
    for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t i = 0; i < 3; ++i) v[3 * j + i] = r[i][j];
    return v;
}

// Inverse of column_order: v[5] returns to r[2][1]. read_block uses it on the nine integers that
// Save_Space_Group_Record wrote for an operator.
Mat3<int> from_column_order(const std::array<int, 9>& v) {
    Mat3<int> r{};
    for (std::size_t j = 0; j < 3; ++j)
        for (std::size_t i = 0; i < 3; ++i) r[i][j] = v[3 * j + i];
    return r;
}

// Shared start of the messages from count_fits and Load_Space_Group_Record; it ends in a blank
// because the reason is appended directly.
constexpr std::string_view Refused = " Binary space-group block refused: ";

// Refuses a count outside 0..limit with the error pair; true when it fits.
bool count_fits(int count, int limit, const char* what) {
    // Both ends are accepted, so an empty list (0) passes. Refusing negatives here matters because
    // callers cast the count to std::size_t, where -1 would become a huge size.
    if (count >= 0 && count <= limit) return true;
    Set_Space_Group_Error(std::string(Refused) + what + " " + std::to_string(count) + " outside 0.." +
                          std::to_string(limit));
    return false;
}

// False for a NaN as well as for an infinity in any component.
bool finite(const Vec3<float>& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// The counts agree with each other: at most Multiplicity reduced operators, and the operator
// list either the reduced operators as given (a fixed list) or the reduced operators times the
// inversion copies times the lattice points, as the constructor expands them.
std::string counts_fault(const Symmetry_Group_Type& g) {
    // Tested first because the expansion below takes every code other than 1 as doubling the
    // operators.
    if (g.Centric_Code < 0 || g.Centric_Code > 2) return "centric code " + std::to_string(g.Centric_Code);
    if (g.Num_Ops < 0 || g.Num_Ops > g.Multiplicity)
        return "Num_Ops " + std::to_string(g.Num_Ops) + " beyond Multiplicity " + std::to_string(g.Multiplicity);
    // Num_Ops is 0 too by this point, so an empty record passes whatever its number of lattice
    // points.
    if (g.Multiplicity == 0) return {};
    // Codes 0 and 2 double the list, code 1 does not. With 4 reduced operators, 2 lattice points
    // and code 2 this gives 4 * 2 * 2 = 16, so the only multiplicities accepted are 4 (a fixed
    // list) and 16.
    const long expanded = long(g.Num_Ops) * g.Num_Lattice_Points * (g.Centric_Code == 1 ? 1 : 2);
    if (g.Num_Lattice_Points < 1 || g.Num_Lattice_Points > g.Multiplicity ||
        (g.Multiplicity != g.Num_Ops && g.Multiplicity != expanded))
        return std::to_string(g.Num_Lattice_Points) + " lattice points do not fit " + std::to_string(g.Num_Ops) +
               " operators and Multiplicity " + std::to_string(g.Multiplicity);
    return {};
}

// Every operator a crystallographic one: rotation entries -1..1, determinant +-1, finite
// translation; finite centring vectors and centre.
std::string contents_fault(const Symmetry_Group_Type& g) {
    // read_block sized SYMOP to Multiplicity, so this covers the whole operator list; the messages
    // number operators from 1.
    for (std::size_t i = 0; i < g.SYMOP.size(); ++i) {
        const Symmetry_Operator_Type& op = g.SYMOP[i];
        const std::string which = "operator " + std::to_string(i + 1);
        for (const auto& row : op.Rotation)
            for (int e : row)
                if (e < -1 || e > 1) return which + " has the rotation entry " + std::to_string(e);
        // Entries within -1..1 are not enough: an all-zero matrix passes the loop above but has
        // determinant 0 and cannot be inverted.
        const int det = LTMD_Vector_Geometry::Determinant_3x3_Integer(op.Rotation);
        if (det != 1 && det != -1) return which + " has a rotation of determinant " + std::to_string(det);
        if (!finite(op.Translation)) return which + " has a translation that is not finite";
    }
    for (std::size_t i = 0; i < g.Centring_Vectors.size(); ++i)
        if (!finite(g.Centring_Vectors[i])) return "centring vector " + std::to_string(i + 1) + " is not finite";
    if (!finite(g.Centre)) return "the centre is not finite";
    return {};
}

// The items of the block into a reset record. False at a failed read (the record then
// holds what was read) or at a count that does not fit the record (error pair set).
bool read_block(Symmetry_Group_Type& g, int unit) {
    // One call reads one or more items and reports success as a bool, so the || chains below stop
    // at the first failed read and nothing after it is consumed.
    auto read = [unit](auto&&... targets) { return runtime::Read_Unformatted(unit, targets...).ok(); };

    // Item order and the Fixed widths must equal those in Save_Space_Group_Record; a field added
    // or widened on one side alone puts every later item out of step.
    if (!read(g.IT_Number) || !read(Fixed(g.HM_Symbol, 20)) || !read(Fixed(g.Hall_Symbol, 16)) ||
        !read(Fixed(g.Crystal_System, 12)) || !read(Fixed(g.Laue_Class, 5)) || !read(Fixed(g.Point_Group, 5)) ||
        !read(Fixed(g.Setting_Choice, 5)) || !read(Fixed(g.Setting_Text, 90)) || !read(g.Hexagonal_Axes) ||
        !read(Fixed(g.Lattice_Type, 1)) || !read(Fixed(g.Lattice_Symbol, 2)))
        return false;
    // The count goes into a local and is checked before it reaches the record or sizes a vector,
    // so a damaged file cannot ask for a huge allocation. The multiplicity below is treated the
    // same way.
    int n = 0;
    if (!read(n) || !count_fits(n, Max_Centring_Vectors, "number of lattice points")) return false;
    g.Num_Lattice_Points = n;
    g.Centring_Vectors.assign(std::size_t(n), Vec3<float>{});
    for (auto& v : g.Centring_Vectors)
        if (!read(v)) return false;
    if (!read(Fixed(g.Centring_Text, 51)) || !read(Fixed(g.Centrosymmetry_Text, 80)) || !read(g.Centric_Code) ||
        !read(g.Centre) || !read(g.Num_Ops))
        return false;
    int m = 0;
    if (!read(m) || !count_fits(m, Max_Operators, "multiplicity")) return false;
    g.Multiplicity = m;
    if (!read(g.Num_Gen)) return false;
    // Both lists get their full length before the loop, which then fills them by index; after a
    // failed read the remaining operators keep their default values.
    g.SYMOP.assign(std::size_t(m), Symmetry_Operator_Type{});
    g.SYMOPSYMB.assign(std::size_t(m), std::string());
    for (std::size_t i = 0; i < std::size_t(m); ++i) {
        std::array<int, 9> r{};
        if (!read(r)) return false;
        g.SYMOP[i].Rotation = from_column_order(r);
        if (!read(g.SYMOP[i].Translation) || !read(Fixed(g.SYMOPSYMB[i], 50))) return false;
    }
    auto& au = g.Asym_Unit;
    // The first index runs fastest here too: the three [.][0] values, then the three [.][1]
    // values.
    if (!read(au[0][0], au[1][0], au[2][0], au[0][1], au[1][1], au[2][1])) return false;
    // Num_Orbits is stored only after the check, since it bounds the index into Wyckoff.Orbits;
    // the position count of each orbit gets the same treatment against Max_Orbit_Positions.
    int orbits = 0;
    if (!read(orbits) || !count_fits(orbits, Max_Orbits, "number of Wyckoff orbits")) return false;
    g.Wyckoff.Num_Orbits = orbits;
    for (int k = 0; k < orbits; ++k) {
        Wyckoff_Orbit_Type& orbit = g.Wyckoff.Orbits[std::size_t(k)];
        int p = 0;
        if (!read(p) || !count_fits(p, Max_Orbit_Positions, "number of orbit positions")) return false;
        orbit.Num_Positions = p;
        if (!read(Fixed(orbit.Orbit_Text, 40))) return false;
        for (int q = 0; q < p; ++q)
            if (!read(Fixed(orbit.Positions[std::size_t(q)], 40))) return false;
    }
    // True means only that every item was read and each count is within its own limit; whether the
    // counts and operators make sense together is left to counts_fault and contents_fault.
    return true;
}

}  // namespace

// Writes the block in the order read_block expects. Each list is written at the length its count
// announces, even when the vector in the record is shorter, so the reader stays in step.
void Save_Space_Group_Record(const Symmetry_Group_Type& g, int unit) {
    const int n = g.Num_Lattice_Points;
    // A Hall symbol longer than its field is left blank: cut, it would name another group.
    const std::string_view hall = g.Hall_Symbol.size() <= 16 ? std::string_view(g.Hall_Symbol) : std::string_view();
    runtime::Write_Unformatted(unit, g.IT_Number, Fixed(g.HM_Symbol, 20), Fixed(hall, 16),
                               Fixed(g.Crystal_System, 12), Fixed(g.Laue_Class, 5), Fixed(g.Point_Group, 5),
                               Fixed(g.Setting_Choice, 5), Fixed(g.Setting_Text, 90), g.Hexagonal_Axes,
                               Fixed(g.Lattice_Type, 1), Fixed(g.Lattice_Symbol, 2), n);
    for (int i = 0; i < n; ++i) {
        // A centring vector missing from the record is written as a default one rather than
        // skipped, because n has already been written.
        const Vec3<float> v = std::size_t(i) < g.Centring_Vectors.size() ? g.Centring_Vectors[std::size_t(i)]
                                                                          : Vec3<float>{};
        runtime::Write_Unformatted(unit, v);
    }
    runtime::Write_Unformatted(unit, Fixed(g.Centring_Text, 51), Fixed(g.Centrosymmetry_Text, 80), g.Centric_Code,
                               g.Centre, g.Num_Ops, g.Multiplicity, g.Num_Gen);
    for (int i = 0; i < g.Multiplicity; ++i) {
        const std::size_t k = std::size_t(i);
        // The same filling for operators: a missing one goes out as a default
        // Symmetry_Operator_Type, and a missing symbol as an empty text in its 50-character field.
        const Symmetry_Operator_Type op = k < g.SYMOP.size() ? g.SYMOP[k] : Symmetry_Operator_Type{};
        const std::string_view text = k < g.SYMOPSYMB.size() ? std::string_view(g.SYMOPSYMB[k]) : std::string_view();
        runtime::Write_Unformatted(unit, column_order(op.Rotation), op.Translation, Fixed(text, 50));
    }
    const auto& au = g.Asym_Unit;
    // The clamped value is both written and used as the loop bound, so the count in the file
    // matches the orbits that follow and stays within what read_block accepts.
    const int orbits = std::clamp(g.Wyckoff.Num_Orbits, 0, Max_Orbits);
    runtime::Write_Unformatted(unit, au[0][0], au[1][0], au[2][0], au[0][1], au[1][1], au[2][1], orbits);
    for (int k = 0; k < orbits; ++k) {
        const Wyckoff_Orbit_Type& orbit = g.Wyckoff.Orbits[std::size_t(k)];
        const int p = std::clamp(orbit.Num_Positions, 0, Max_Orbit_Positions);
        runtime::Write_Unformatted(unit, p, Fixed(orbit.Orbit_Text, 40));
        for (int q = 0; q < p; ++q) runtime::Write_Unformatted(unit, Fixed(orbit.Positions[std::size_t(q)], 40));
    }
}

// Sets ok to true only when the block was read completely and passed both checks. A refused block
// leaves g unchanged and the error pair set; a failed read replaces g with the partial record and
// sets no error here.
void Load_Space_Group_Record(Symmetry_Group_Type& g, int unit, bool& ok) {
    // Must come before read_block: the flag is tested afterwards to tell a refused count from a
    // failed read, and an old error would make a short file look refused.
    Clear_Space_Group_Error();
    ok = false;
    // Reading into a separate record keeps g intact until the outcome is known.
    Symmetry_Group_Type loaded;
    if (!read_block(loaded, unit)) {
        // A short or unreadable file leaves what was read; a refused count leaves the record.
        if (!Space_Group_Error) g = std::move(loaded);
        return;
    }
    // The contents are examined only when the counts agree, so the message names the first fault
    // found.
    std::string fault = counts_fault(loaded);
    if (fault.empty()) fault = contents_fault(loaded);
    if (!fault.empty()) {
        Set_Space_Group_Error(std::string(Refused) + fault);
        return;
    }
    g = std::move(loaded);
    ok = true;
}

}  // namespace LTMD_Space_Group_Operations
