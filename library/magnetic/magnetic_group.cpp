// Magnetic group set-up: the fixed operator order rebuilt from a listed group, orbits under a
// magnetic group, and the mode check of the set-up by number, symbol or generators.
#include "library/magnetic/magnetic_group.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdlib>

#include "library/maths/numerics_integer.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/maths/text_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/maths/vector_products.hpp"
#include "library/symmetry/space_group_lattice.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "platform/runtime/format.hpp"

namespace LTMD_Magnetic_Symmetry {

namespace {

using LTMD_Numerics::Integer_Matrices_Equal;
using LTMD_Numerics::Is_Integer_Vector;

constexpr Mat3<int> Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Mat3<int> Minus_Identity{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};

Vec3<float> Sum(const Vec3<float>& a, const Vec3<float>& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3<float> Difference(const Vec3<float>& a, const Vec3<float>& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

Mat3<int> Negated(const Mat3<int>& m) {
    Mat3<int> r{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) r[i][j] = -m[i][j];
    return r;
}

bool Same_Rotation(const Mat3<int>& a, const Mat3<int>& b) { return Integer_Matrices_Equal(a, b, 3); }

// The translations of one kind found among the operators, at most 192.
struct Translation_Table {
    std::array<Vec3<float>, Max_Group_Translations> Vectors{};
    int Count = 0;
    std::span<const Vec3<float>> View() const { return {Vectors.data(), std::size_t(Count)}; }
};

// d is a translation of either table (or an integer vector).
bool Listed_In_Either(const Vec3<float>& d, const Translation_Table& centring, const Translation_Table& anticentring) {
    int index = 0;
    return Is_Listed_Translation(d, centring.View(), centring.Count, index) ||
           Is_Listed_Translation(d, anticentring.View(), anticentring.Count, index);
}

// The moment part of an operator as text: "-mx,my,-mz" (or "-u,v,-w").
std::string Moment_Text(const Mat3<int>& m, bool mxmymz) {
    static constexpr const char* letters[2][3] = {{"u", "v", "w"}, {"mx", "my", "mz"}};
    std::string text;
    for (std::size_t i = 0; i < 3; ++i) {
        if (i) text += ',';
        std::string row;
        for (std::size_t j = 0; j < 3; ++j) {
            const int c = m[i][j];
            if (c == 0) continue;
            if (c < 0) row += '-';
            else if (!row.empty()) row += '+';
            if (std::abs(c) != 1) row += std::to_string(std::abs(c));
            row += letters[mxmymz ? 1 : 0][j];
        }
        text += row.empty() ? "0" : row;
    }
    return text;
}

// Puts the operator and moment texts in the order of the rebuilt list: the texts of the
// listed operator equal to each rebuilt one (translation up to a lattice vector, same time
// inversion), or texts written from the matrices when the list holds none such. The texts stay
// untouched when the list is already in the fixed order.
void Reorder_Operator_Texts(Magnetic_Space_Group_Type& group, const std::vector<Symmetry_Operator_Type>& listed,
                            const std::vector<int>& theta, int rebuilt) {
    const int n = int(listed.size());
    if (int(group.Operator_Texts.size()) < n || int(group.Moment_Operator_Texts.size()) < n) return;
    const std::vector<std::string> texts(group.Operator_Texts.begin(), group.Operator_Texts.begin() + n);
    const std::vector<std::string> moments(group.Moment_Operator_Texts.begin(), group.Moment_Operator_Texts.begin() + n);
    std::vector<bool> used(std::size_t(n), false);
    for (int k = 0; k < rebuilt; ++k) {
        const auto& op = group.Operators[std::size_t(k)];
        const auto& mop = group.Magnetic_Operators[std::size_t(k)];
        const int th = int(std::lround(mop.Inversion_Or_Phase));
        int found = -1;
        for (int pass = 0; pass < 2 && found < 0; ++pass) {
            // the same position first, so that a list already in order keeps its texts
            for (int j = pass == 0 ? k : 0; j < (pass == 0 ? k + 1 : n) && found < 0; ++j) {
                if (used[std::size_t(j)] || theta[std::size_t(j)] != th ||
                    !Same_Rotation(listed[std::size_t(j)].Rotation, op.Rotation) ||
                    !Is_Integer_Vector(Difference(listed[std::size_t(j)].Translation, op.Translation)))
                    continue;
                found = j;
            }
        }
        if (found >= 0) {
            used[std::size_t(found)] = true;
            group.Operator_Texts[std::size_t(k)] = texts[std::size_t(found)];
            group.Moment_Operator_Texts[std::size_t(k)] = moments[std::size_t(found)];
        } else {
            LTMD_Space_Group_Operations::Operator_Text_From_Matrix(op.Rotation, op.Translation,
                                                                   group.Operator_Texts[std::size_t(k)],
                                                                   Operator_Text_Length);
            group.Moment_Operator_Texts[std::size_t(k)] = Moment_Text(mop.Moment_Matrix, group.Mxmymz_Notation);
        }
    }
}

// Working texts of the set-up by mode.
thread_local std::string Mode_Symbol;  // 20 characters
thread_local std::string Mode_Text;    // 8 characters

std::string Left_Adjusted_Upper(std::string_view text, std::size_t length) {
    std::string_view s = LTMD_Text_Utilities::Trim_Left(text);
    s = s.substr(0, length);
    return LTMD_Text_Utilities::Upper_Case_Copy(LTMD_Text_Utilities::Trim_Right(s));
}

}  // namespace

Vec3<float> Reduced_Translation(const Vec3<float>& v) {
    Vec3<float> r{};
    for (std::size_t i = 0; i < 3; ++i) {
        const float s = v[i] + 10.0f;
        r[i] = s - std::floor(s);
    }
    return r;
}

bool Is_Listed_Translation(const Vec3<float>& t, std::span<const Vec3<float>> table, int count, int& index) {
    index = 0;
    if (Is_Integer_Vector(t)) return true;
    const int n = std::min<int>(count, int(table.size()));
    for (int i = 0; i < n; ++i) {
        if (Is_Integer_Vector(Difference(table[std::size_t(i)], t))) {
            index = i + 1;
            return true;
        }
    }
    return false;
}

namespace {

// The operators sorted by kind: pure translations of each kind, those set aside from the
// reduced set, the time inversion of each and the first inversion without time reversal.
struct Operator_Classes {
    Translation_Table centring;
    Translation_Table anticentring;
    std::vector<bool> set_aside;
    std::vector<int> theta;
    int centre = -1;
    Vec3<float> t_c{};
};

// Classification: pure translations and the first inversion without time reversal. False
// (error raised) when a translation table overflows.
bool Classify_Operators(const Magnetic_Space_Group_Type& group, int n, Operator_Classes& k) {
    const auto& ops = group.Operators;
    const auto& mops = group.Magnetic_Operators;
    k.set_aside.assign(std::size_t(n), false);
    k.theta.assign(std::size_t(n), 0);
    for (int i = 0; i < n; ++i) k.theta[std::size_t(i)] = int(std::lround(mops[std::size_t(i)].Inversion_Or_Phase));
    for (int i = 1; i < n; ++i) {
        const auto& op = ops[std::size_t(i)];
        if (Same_Rotation(op.Rotation, Identity)) {
            Translation_Table& table = k.theta[std::size_t(i)] == 1 ? k.centring : k.anticentring;
            if (table.Count >= Max_Group_Translations) {
                Set_Magnetic_Error(k.theta[std::size_t(i)] == 1
                                       ? " Too many centring translations in the magnetic group (at most 192)"
                                       : " Too many anti-centring translations in the magnetic group (at most 192)");
                return false;
            }
            table.Vectors[std::size_t(table.Count++)] = op.Translation;
            k.set_aside[std::size_t(i)] = true;
        } else if (Same_Rotation(op.Rotation, Minus_Identity)) {
            k.set_aside[std::size_t(i)] = true;
            if (k.theta[std::size_t(i)] == 1 && k.centre < 0) {
                k.centre = i;
                k.t_c = op.Translation;
            }
        }
    }

    // An inversion combined with time reversal cannot be rebuilt from a centre when the list
    // holds none (a group such as P4/m'm'm'): it then stays in the reduced set.
    if (k.centre < 0)
        for (int i = 1; i < n; ++i)
            if (k.set_aside[std::size_t(i)] && Same_Rotation(ops[std::size_t(i)].Rotation, Minus_Identity))
                k.set_aside[std::size_t(i)] = false;
    return true;
}

// Translations found replace the group's; a kind not found leaves its fields alone.
void Store_Translations(Magnetic_Space_Group_Type& group, const Operator_Classes& k) {
    if (k.centring.Count >= 1) {
        group.Centring_Translations.assign(1, Vec3<float>{});
        group.Centring_Translations.insert(group.Centring_Translations.end(), k.centring.Vectors.begin(),
                                           k.centring.Vectors.begin() + k.centring.Count);
        group.Num_Centring = k.centring.Count + 1;
    }
    if (k.anticentring.Count >= 1) {
        group.Anticentring_Translations.assign(k.anticentring.Vectors.begin(),
                                               k.anticentring.Vectors.begin() + k.anticentring.Count);
        group.Num_Anticentring = k.anticentring.Count;
    }
}

// Elimination of operators equal to an earlier one up to a (anti-)centring translation, or
// to an earlier one combined with the centre.
void Set_Aside_Repeats(const std::vector<Symmetry_Operator_Type>& ops, int n, Operator_Classes& k) {
    for (int i = 1; i < n - 1; ++i) {
        if (k.set_aside[std::size_t(i)]) continue;
        const auto& oi = ops[std::size_t(i)];
        const Mat3<int> minus_ri = Negated(oi.Rotation);
        for (int j = i + 1; j < n; ++j) {
            if (k.set_aside[std::size_t(j)]) continue;
            const auto& oj = ops[std::size_t(j)];
            if (Same_Rotation(oj.Rotation, oi.Rotation) &&
                Listed_In_Either(Difference(oj.Translation, oi.Translation), k.centring, k.anticentring)) {
                k.set_aside[std::size_t(j)] = true;
                continue;
            }
            if (k.centre >= 0 && Same_Rotation(oj.Rotation, minus_ri) &&
                Listed_In_Either(Difference(Difference(k.t_c, oj.Translation), oi.Translation), k.centring,
                                 k.anticentring))
                k.set_aside[std::size_t(j)] = true;
        }
    }
}

// The reduced set at the head of the lists, moment matrices by the axial-vector rule
// det(R) theta R. Returns its size.
int Keep_Reduced_Set(Magnetic_Space_Group_Type& group, int n, const Operator_Classes& k) {
    auto& ops = group.Operators;
    auto& mops = group.Magnetic_Operators;
    std::vector<Symmetry_Operator_Type> reduced;
    std::vector<int> reduced_theta;
    for (int i = 0; i < n; ++i) {
        if (k.set_aside[std::size_t(i)] || i == k.centre) continue;
        reduced.push_back(ops[std::size_t(i)]);
        reduced_theta.push_back(k.theta[std::size_t(i)]);
    }
    const int r = int(reduced.size());
    group.Num_Reduced_Ops = r;
    for (int m = 0; m < r; ++m) {
        const auto& op = reduced[std::size_t(m)];
        const int th = reduced_theta[std::size_t(m)];
        const int d = LTMD_Vector_Geometry::Determinant_3x3_Integer(op.Rotation);
        ops[std::size_t(m)] = op;
        auto& mop = mops[std::size_t(m)];
        mop.Inversion_Or_Phase = float(th);
        for (std::size_t a = 0; a < 3; ++a)
            for (std::size_t b = 0; b < 3; ++b) mop.Moment_Matrix[a][b] = d * th * op.Rotation[a][b];
    }
    return r;
}

// Centre, centring and anti-centring copies of the r reduced operators, never written past
// the multiplicity n. Returns the position after the last copy; ng is the size of the group
// the copies make.
int Add_Copies(Magnetic_Space_Group_Type& group, int n, int r, const Operator_Classes& k, long long& ng) {
    auto& ops = group.Operators;
    auto& mops = group.Magnetic_Operators;
    const int c0 = k.centre >= 0 ? 2 * r : r;
    const int centring_columns =
        group.Num_Centring > 1 ? std::min<int>(group.Num_Centring, int(group.Centring_Translations.size())) - 1 : 0;
    const int anticentring_columns =
        group.Num_Anticentring >= 1
            ? std::min<int>(group.Num_Anticentring, int(group.Anticentring_Translations.size()))
            : 0;
    ng = (long long)c0 * (1LL + std::max(centring_columns, 0) + std::max(anticentring_columns, 0));
    int next = r;
    auto room = [&]() { return next < n; };
    if (k.centre >= 0) {
        for (int m = 0; m < r && room(); ++m, ++next) {
            ops[std::size_t(next)].Rotation = Negated(ops[std::size_t(m)].Rotation);
            ops[std::size_t(next)].Translation = Reduced_Translation(Difference(k.t_c, ops[std::size_t(m)].Translation));
            mops[std::size_t(next)] = mops[std::size_t(m)];
        }
    }
    for (int l = 1; l <= centring_columns && room(); ++l) {
        const Vec3<float> c = group.Centring_Translations[std::size_t(l)];
        for (int m = 0; m < c0 && room(); ++m, ++next) {
            ops[std::size_t(next)].Rotation = ops[std::size_t(m)].Rotation;
            ops[std::size_t(next)].Translation = Reduced_Translation(Sum(ops[std::size_t(m)].Translation, c));
            mops[std::size_t(next)] = mops[std::size_t(m)];
        }
    }
    for (int l = 0; l < anticentring_columns && room(); ++l) {
        const Vec3<float> a = group.Anticentring_Translations[std::size_t(l)];
        for (int m = 0; m < c0 && room(); ++m, ++next) {
            ops[std::size_t(next)].Rotation = ops[std::size_t(m)].Rotation;
            ops[std::size_t(next)].Translation = Reduced_Translation(Sum(ops[std::size_t(m)].Translation, a));
            mops[std::size_t(next)].Moment_Matrix = Negated(mops[std::size_t(m)].Moment_Matrix);
            mops[std::size_t(next)].Inversion_Or_Phase = -mops[std::size_t(m)].Inversion_Or_Phase;
        }
    }
    return next;
}

// The set-up takes operator 1 as the identity. A file may list the operators in another
// order: the identity (without time reversal) found elsewhere among the first n is moved to
// the front, with its texts, the others keeping their order.
void Identity_First(Magnetic_Space_Group_Type& group, int n) {
    int found = -1;
    for (int i = 0; i < n && found < 0; ++i) {
        const auto& op = group.Operators[std::size_t(i)];
        if (Same_Rotation(op.Rotation, Identity) && Is_Integer_Vector(op.Translation) &&
            std::lround(group.Magnetic_Operators[std::size_t(i)].Inversion_Or_Phase) == 1)
            found = i;
    }
    if (found <= 0) return;
    auto to_front = [found](auto& list) {
        if (int(list.size()) > found) std::rotate(list.begin(), list.begin() + found, list.begin() + found + 1);
    };
    to_front(group.Operators);
    to_front(group.Magnetic_Operators);
    to_front(group.Operator_Texts);
    to_front(group.Moment_Operator_Texts);
}

}  // namespace

void Set_Magnetic_Group_From_Operators(Magnetic_Space_Group_Type& group) {
    const int n = group.Multiplicity;
    if (n < 1) return;
    if (int(group.Operators.size()) < n || int(group.Magnetic_Operators.size()) < n) {
        Set_Magnetic_Error(" The operator lists of the magnetic group are shorter than its multiplicity");
        return;
    }
    Identity_First(group, n);
    Operator_Classes k;
    if (!Classify_Operators(group, n, k)) return;
    Store_Translations(group, k);
    Set_Aside_Repeats(group.Operators, n, k);

    // The listed operators as read, for the texts to follow the rebuilt order.
    const std::vector<Symmetry_Operator_Type> listed_ops(group.Operators.begin(), group.Operators.begin() + n);
    const int r = Keep_Reduced_Set(group, n, k);
    long long ng = 0;
    const int next = Add_Copies(group, n, r, k, ng);
    Reorder_Operator_Texts(group, listed_ops, k.theta, std::min<int>(next, n));

    // The count reached must be the multiplicity.
    if (ng != n) {
        runtime::Write_List(6, "  Problem! the multiplicity has not been recovered, value of ng=", int(ng));
        if (ng > n)
            Set_Magnetic_Error(" The rebuilt magnetic group has more operators than its multiplicity: the list is not a group");
    }
}

void Magnetic_Group_Point_Orbit(const Vec3<float>& x, const Magnetic_Space_Group_Type& group, int& mult,
                                std::vector<Vec3<float>>& orbit, std::vector<int>* operator_of) {
    const int n = std::min<int>(group.Multiplicity, int(group.Operators.size()));
    orbit.assign(1, x);
    if (operator_of) operator_of->assign(1, 0);
    mult = 1;
    for (int i = 1; i < n; ++i) {
        const Vec3<float> y = Reduced_Translation(LTMD_Space_Group_Operations::APPLY_SYMMETRY_OPERATOR(group.Operators[std::size_t(i)], x));
        bool known = false;
        for (int j = 0; j < mult && !known; ++j)
            known = LTMD_Space_Group_Operations::Is_Lattice_Translation(Difference(orbit[std::size_t(j)], y), "P");
        if (known) continue;
        orbit.push_back(y);
        if (operator_of) operator_of->push_back(i);
        ++mult;
    }
}

void Set_Magnetic_Group_By_Mode(std::string_view symbol, std::string_view mode, Magnetic_Space_Group_Type& group,
                                std::optional<int> num_generators, const std::vector<std::string>* generators) {
    // Zero image: no arrays, numbers 0, every flag false, texts empty.
    group = Magnetic_Space_Group_Type{};
    group.Mxmymz_Notation = false;
    Clear_Magnetic_Error();
    Mode_Symbol = Left_Adjusted_Upper(symbol, 20);
    Mode_Text = Left_Adjusted_Upper(mode, 8);
    const bool both = num_generators.has_value() && generators != nullptr;
    if (Mode_Text == "NUMBER" || Mode_Text == "BNSS" || Mode_Text == "BNSN" || Mode_Text == "OGS" ||
        Mode_Text == "OGN") {
    } else if (Mode_Text == "GEN") {
        if (!both) {
            LTMD_Space_Group_Operations::Set_Space_Group_Error(" Generators should be provided in GEN calling Set_SpaceGroup");
            return;
        }
    } else if (Mode_Text == "FIX") {
        if (!both) {
            LTMD_Space_Group_Operations::Set_Space_Group_Error(" Generators should be provided if FIX option is Used");
            return;
        }
    } else {
        LTMD_Space_Group_Operations::Set_Space_Group_Error(" Problems in MSpG");
        return;
    }
    group.Multiplicity = 0;
    group.Operators.clear();
    group.Operator_Texts.clear();
}

}  // namespace LTMD_Magnetic_Symmetry
