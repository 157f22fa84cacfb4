// Laue classes and point groups.
#include "library/symmetry/space_group_laue.hpp"

#include <algorithm>
#include <cstdlib>
#include <map>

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

Mat3<int> negated(const Mat3<int>& r) {
    Mat3<int> m;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) m[i][j] = -r[i][j];
    return m;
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

    std::map<int, int> count;
    const Mat3<int>* first_two_fold = nullptr;
    const Mat3<int>* first_mirror = nullptr;
    for (std::size_t k = 0; k < num_ops; ++k) {
        const Mat3<int>& r = group.SYMOP[k].Rotation;
        const int type = Rotation_Type_From_Matrix(r);
        if (type == 0) {
            Set_Space_Group_Error(" Rotation Not Determined");
            return;
        }
        ++count[type];
        if (type == 2 && !first_two_fold) first_two_fold = &r;
        if (type == -2 && !first_mirror) first_mirror = &r;
    }
    const auto N = [&count](int type) { return count.count(type) ? count.at(type) : 0; };
    const int T = int(num_ops);
    const bool acentric = group.Centric_Code == 1;
    const auto set = [&](std::string_view p, std::string_view l) {
        point_group = std::string(p);
        laue = std::string(l);
    };

    // Position of the first mirror in the hexagonal part, a mirror -R(n) counting as n - 12
    // (22 is the mirror normal to x,-x,0 of 31m).
    const auto hexagonal_mirror_position = [&](const Mat3<int>& mirror) {
        const int h = table_position(mirror, First_Hexagonal_Rotation, Last_Hexagonal_Rotation);
        return h < 0 ? -h - 12 : h;
    };
    // The mirrors of 31m are normal to [1-10], [120], [210]: minus the two-fold rotations 34-36.
    const auto is_31m_mirror = [](int position) { return position >= 22 && position <= 24; };

    if (N(3) + N(-3) == 8) {
        if (T == 12) {
            set(acentric ? "23" : "m-3", "m-3");
        } else if (T == 24) {
            std::string_view p;
            if (!acentric)
                p = "m-3m";
            else if (N(4) == 6)
                p = "432";
            else if (N(-4) == 6)
                p = "-43m";
            set(p, "m-3m");
        }
    } else if (N(6) + N(-6) == 2) {
        if (T == 6) {
            std::string_view p;
            if (!acentric)
                p = "6/m";
            else if (N(6) == 2)
                p = "6";
            else if (N(-6) == 2)
                p = "-6";
            set(p, "6/m");
        } else if (T == 12) {
            std::string_view p;
            if (!acentric) {
                p = "6/mmm";
            } else if (N(-6) == 2) {
                const int h = first_two_fold
                                  ? table_position(*first_two_fold, First_Hexagonal_Rotation, Last_Hexagonal_Rotation)
                                  : 0;
                // The two-fold axes of -62m lie along [100], [010], [110] (31-33), those of
                // -6m2 along [1-10], [120], [210] (34-36); any of them names the class.
                p = (h >= 31 && h <= 33) ? "-62m" : "-6m2";
            } else if (N(6) == 2) {
                if (N(2) == 7)
                    p = "622";
                else if (N(-2) == 6)
                    p = "6mm";
            }
            set(p, "6/mmm");
        }
    } else if (N(3) + N(-3) == 2) {
        if (T == 3) {
            set(acentric ? "3" : "-3", "-3");
        } else if (T == 6) {
            if (!group.Hexagonal_Axes) {
                std::string_view p;
                if (!acentric)
                    p = "-3m";
                else if (N(2) == 3)
                    p = "32";
                else if (N(-2) == 3)
                    p = "3m";
                set(p, "-3m");
            } else if (acentric) {
                if (N(2) == 3) {
                    const int h = table_position(*first_two_fold, First_Hexagonal_Rotation, Last_Hexagonal_Rotation);
                    // 312 has its two-fold axes along [1-10], [120], [210] (34-36).
                    if (h >= 34 && h <= 36)
                        set("312", "-31m");
                    else
                        set("32", "-3m");
                } else if (N(-2) == 3) {
                    if (is_31m_mirror(hexagonal_mirror_position(*first_mirror)))
                        set("31m", "-31m");
                    else
                        set("3m", "-3m");
                }
            } else {
                // A reduced list of a centrosymmetric group may hold the two-fold rotations
                // instead of the mirrors; the mirror is then minus the first two-fold rotation.
                int h = 0;
                if (first_mirror)
                    h = hexagonal_mirror_position(*first_mirror);
                else if (first_two_fold)
                    h = hexagonal_mirror_position(negated(*first_two_fold));
                if (is_31m_mirror(h))
                    set("-31m", "-31m");
                else
                    set("-3m", "-3m");
            }
        }
    } else if (N(4) + N(-4) == 2) {
        if (T == 4) {
            std::string_view p;
            if (!acentric)
                p = "4/m";
            else if (N(4) == 2)
                p = "4";
            else if (N(-4) == 2)
                p = "-4";
            set(p, "4/m");
        } else if (T == 8) {
            std::string_view p;
            if (!acentric) {
                p = "4/mmm";
            } else if (N(-4) == 2) {
                // Position in the cubic part, a mirror -R(n) counting as 24 + n (28: normal to x).
                int h = first_mirror ? table_position(*first_mirror, First_Cubic_Rotation, Last_Cubic_Rotation) : 0;
                if (h < 0) h = 24 - h;
                // The mirrors of -4m2 are normal to x or y (28, 27), those of -42m to the diagonals.
                p = (h == 27 || h == 28) ? "-4m2" : "-42m";
            } else if (N(4) == 2) {
                if (N(2) == 5)
                    p = "422";
                else if (N(-2) == 4)
                    p = "4mm";
            }
            set(p, "4/mmm");
        }
    } else if (N(2) + N(-2) == 3) {
        std::string_view p;
        if (!acentric) {
            p = "mmm";
        } else if (N(2) == 3) {
            p = "222";
        } else if (N(-2) == 2) {
            const int h =
                first_two_fold ? table_position(*first_two_fold, First_Cubic_Rotation, Last_Cubic_Rotation) : 0;
            p = h == 4 ? "2mm" : (h == 3 ? "m2m" : "mm2");
        }
        set(p, "mmm");
    } else if (N(2) + N(-2) == 1) {
        set(!acentric ? "2/m" : (N(2) == 1 ? "2" : "m"), "2/m");
    } else if (T == 1) {
        set(acentric ? "1" : "-1", "-1");
    }
}

}  // namespace LTMD_Space_Group_Operations
