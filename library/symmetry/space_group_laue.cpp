// Laue classes and point groups.
#include "library/symmetry/space_group_laue.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

#include "library/symmetry/space_group_centring.hpp"
#include "library/symmetry/space_group_rotations.hpp"

namespace LTMD_Space_Group_Operations {

namespace {

// Index of the symbol among the first `count` entries of a table, comparing the first five
// characters blank-padded; 0 when absent.
template <std::size_t N>
int table_number(const std::array<std::string_view, N>& table, std::string_view symbol) {
    std::string key(symbol.substr(0, 5));
    key.resize(5, ' ');
    for (std::size_t k = 0; k < N; ++k) {
        std::string entry(table[k]);
        entry.resize(5, ' ');
        if (entry == key) return int(k) + 1;
    }
    return 0;
}

void table_symbol(int number, std::string& symbol, std::size_t length, std::span<const std::string_view> table,
                  std::string_view message) {
    Clear_Space_Group_Error();
    if (number < 1 || number > int(table.size())) {
        Set_Space_Group_Error(message);
        return;
    }
    std::string s(table[std::size_t(number - 1)]);
    if (s.size() > length) s.resize(length);
    symbol = std::move(s);
}

// Signed position of a rotation in a part of the reference-rotation table; 0 when absent.
// The look-up's own error is not this routine's failure.
int table_position(const Mat3<int>& r, int first, int last) {
    int index = 0;
    Reference_Rotation_Index(r, first, last, index);
    Clear_Space_Group_Error();
    return index;
}

// The rotation types of a group's reduced operators and what the class rules need of them.
struct Rotation_Census {
    std::map<int, int> count;  // operators by rotation type
    int total = 0;
    bool acentric = false;
    bool hexagonal_axes = false;
    const Mat3<int>* first_two_fold = nullptr;
    const Mat3<int>* first_mirror = nullptr;
    int N(int type) const { return count.count(type) ? count.at(type) : 0; }
};

// Point group and Laue class; both empty when the rules name none.
struct Classes {
    std::string_view point;
    std::string_view laue;
};

// Position of a mirror in the hexagonal part, a mirror -R(n) counting as n - 12 (22 is the
// mirror normal to x,-x,0 of 31m).
int hexagonal_mirror_position(const Mat3<int>& mirror) {
    const int h = table_position(mirror, First_Hexagonal_Rotation, Last_Hexagonal_Rotation);
    return h < 0 ? -h - 12 : h;
}

// The mirrors of 31m are normal to [1-10], [120], [210]: minus the two-fold rotations 34-36.
bool is_31m_mirror(int position) { return position >= 22 && position <= 24; }

Classes cubic_classes(const Rotation_Census& c) {
    if (c.total == 12) return {c.acentric ? "23" : "m-3", "m-3"};
    if (c.total != 24) return {};
    if (!c.acentric) return {"m-3m", "m-3m"};
    if (c.N(4) == 6) return {"432", "m-3m"};
    if (c.N(-4) == 6) return {"-43m", "m-3m"};
    return {"", "m-3m"};
}

Classes hexagonal_classes(const Rotation_Census& c) {
    if (c.total == 6) {
        if (!c.acentric) return {"6/m", "6/m"};
        if (c.N(6) == 2) return {"6", "6/m"};
        if (c.N(-6) == 2) return {"-6", "6/m"};
        return {"", "6/m"};
    }
    if (c.total != 12) return {};
    if (!c.acentric) return {"6/mmm", "6/mmm"};
    if (c.N(-6) == 2) {
        const int h = c.first_two_fold
                          ? table_position(*c.first_two_fold, First_Hexagonal_Rotation, Last_Hexagonal_Rotation)
                          : 0;
        // The two-fold axes of -62m lie along [100], [010], [110] (31-33), those of -6m2
        // along [1-10], [120], [210] (34-36); any of them names the class.
        return {(h >= 31 && h <= 33) ? "-62m" : "-6m2", "6/mmm"};
    }
    if (c.N(6) == 2 && c.N(2) == 7) return {"622", "6/mmm"};
    if (c.N(6) == 2 && c.N(-2) == 6) return {"6mm", "6/mmm"};
    return {"", "6/mmm"};
}

// The six-operator trigonal classes on hexagonal axes: the directions of the two-fold axes
// or mirrors tell 312 from 321 and 31m from 3m1.
Classes trigonal_hexagonal_axes(const Rotation_Census& c) {
    if (c.acentric) {
        if (c.N(2) == 3) {
            const int h = table_position(*c.first_two_fold, First_Hexagonal_Rotation, Last_Hexagonal_Rotation);
            // 312 has its two-fold axes along [1-10], [120], [210] (34-36).
            return (h >= 34 && h <= 36) ? Classes{"312", "-31m"} : Classes{"32", "-3m"};
        }
        if (c.N(-2) == 3)
            return is_31m_mirror(hexagonal_mirror_position(*c.first_mirror)) ? Classes{"31m", "-31m"}
                                                                             : Classes{"3m", "-3m"};
        return {};
    }
    // A reduced list of a centrosymmetric group may hold the two-fold rotations instead of
    // the mirrors; the mirror is then minus the first two-fold rotation.
    int h = 0;
    if (c.first_mirror)
        h = hexagonal_mirror_position(*c.first_mirror);
    else if (c.first_two_fold)
        h = hexagonal_mirror_position(Negated_Rotation(*c.first_two_fold));
    return is_31m_mirror(h) ? Classes{"-31m", "-31m"} : Classes{"-3m", "-3m"};
}

Classes trigonal_classes(const Rotation_Census& c) {
    if (c.total == 3) return {c.acentric ? "3" : "-3", "-3"};
    if (c.total != 6) return {};
    if (c.hexagonal_axes) return trigonal_hexagonal_axes(c);
    if (!c.acentric) return {"-3m", "-3m"};
    if (c.N(2) == 3) return {"32", "-3m"};
    if (c.N(-2) == 3) return {"3m", "-3m"};
    return {"", "-3m"};
}

Classes tetragonal_classes(const Rotation_Census& c) {
    if (c.total == 4) {
        if (!c.acentric) return {"4/m", "4/m"};
        if (c.N(4) == 2) return {"4", "4/m"};
        if (c.N(-4) == 2) return {"-4", "4/m"};
        return {"", "4/m"};
    }
    if (c.total != 8) return {};
    if (!c.acentric) return {"4/mmm", "4/mmm"};
    if (c.N(-4) == 2) {
        // Position in the cubic part, a mirror -R(n) counting as 24 + n (28: normal to x).
        int h = c.first_mirror ? table_position(*c.first_mirror, First_Cubic_Rotation, Last_Cubic_Rotation) : 0;
        if (h < 0) h = 24 - h;
        // The mirrors of -4m2 are normal to x or y (28, 27), those of -42m to the diagonals.
        return {(h == 27 || h == 28) ? "-4m2" : "-42m", "4/mmm"};
    }
    if (c.N(4) == 2 && c.N(2) == 5) return {"422", "4/mmm"};
    if (c.N(4) == 2 && c.N(-2) == 4) return {"4mm", "4/mmm"};
    return {"", "4/mmm"};
}

// Orthorhombic, monoclinic and triclinic classes.
Classes low_symmetry_classes(const Rotation_Census& c) {
    if (c.N(2) + c.N(-2) == 3) {
        if (!c.acentric) return {"mmm", "mmm"};
        if (c.N(2) == 3) return {"222", "mmm"};
        if (c.N(-2) == 2) {
            const int h =
                c.first_two_fold ? table_position(*c.first_two_fold, First_Cubic_Rotation, Last_Cubic_Rotation) : 0;
            return {h == 4 ? "2mm" : (h == 3 ? "m2m" : "mm2"), "mmm"};
        }
        return {"", "mmm"};
    }
    if (c.N(2) + c.N(-2) == 1) return {!c.acentric ? "2/m" : (c.N(2) == 1 ? "2" : "m"), "2/m"};
    if (c.total == 1) return {c.acentric ? "1" : "-1", "-1"};
    return {};
}

}  // namespace

int Laue_Class_Number(std::string_view symbol) {
    const int n = table_number(Laue_Class_Symbols, symbol);
    if (n == 15) return 13;
    if (n == 16) return 14;
    return n;
}

int Point_Group_Number(std::string_view symbol) {
    const int n = table_number(Point_Group_Symbols, symbol);
    if (n == 40) return 36;
    if (n == 41) return 39;
    return n;
}

void Laue_Class_Symbol(int number, std::string& symbol, std::size_t length) {
    table_symbol(number, symbol, length, Laue_Class_Symbols, " Laue Number Incorrect");
}

void Point_Group_Symbol(int number, std::string& symbol, std::size_t length) {
    table_symbol(number, symbol, length, Point_Group_Symbols, " Point Group Number Incorrect");
}

void Laue_And_Point_Group(const Symmetry_Group_Type& group, std::string& laue, std::string& point_group) {
    laue.clear();
    point_group.clear();
    Clear_Space_Group_Error();
    const std::size_t num_ops = std::min<std::size_t>(group.Num_Ops > 0 ? std::size_t(group.Num_Ops) : 0,
                                                      group.SYMOP.size());
    if (num_ops == 0) {
        Set_Space_Group_Error(" No symmetry operators are given");
        return;
    }

    // The operators as a reduced list holds them: a list given in full (mode "FIX": centring
    // and inversion copies included) counts each rotation once and without its inverted copy.
    std::vector<Mat3<int>> listed(num_ops);
    for (std::size_t k = 0; k < num_ops; ++k) listed[k] = group.SYMOP[k].Rotation;
    const std::vector<Mat3<int>> reduced = Reduced_Rotations(listed);

    Rotation_Census c;
    c.total = int(reduced.size());
    c.acentric = group.Centric_Code == 1;
    c.hexagonal_axes = group.Hexagonal_Axes;
    for (const Mat3<int>& r : reduced) {
        const int type = Rotation_Type_From_Matrix(r);
        if (type == 0) {
            Set_Space_Group_Error(" Rotation Not Determined");
            return;
        }
        ++c.count[type];
        if (type == 2 && !c.first_two_fold) c.first_two_fold = &r;
        if (type == -2 && !c.first_mirror) c.first_mirror = &r;
    }

    Classes classes;
    if (c.N(3) + c.N(-3) == 8)
        classes = cubic_classes(c);
    else if (c.N(6) + c.N(-6) == 2)
        classes = hexagonal_classes(c);
    else if (c.N(3) + c.N(-3) == 2)
        classes = trigonal_classes(c);
    else if (c.N(4) + c.N(-4) == 2)
        classes = tetragonal_classes(c);
    else
        classes = low_symmetry_classes(c);
    point_group = std::string(classes.point);
    laue = std::string(classes.laue);
}

}  // namespace LTMD_Space_Group_Operations
