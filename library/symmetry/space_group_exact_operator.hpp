// Exact symmetry operator: an integer rotation and a translation over one denominator, with
// its algebra (composition, inverse, equality, determinant) and its conversion to and from the
// record's operator. Every routine of the module that needs exact arithmetic on operators
// (the Hall and Hermann-Mauguin interpreters, the closure checks, centring and setting
// changes) works on it; Symmetry_Operator_Type stays the public record.
#pragma once

#include <array>

#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"

namespace LTMD_Space_Group_Operations {

// Twelfths of a cell edge: every translation of the crystallographic groups in a conventional
// setting is a whole number of them, so it is the module's usual denominator.
inline constexpr int Twelfths_Denominator = 12;

// Numerators of a translation over an operator's denominator.
using Exact_Translation = std::array<int, 3>;

// x' = R x + t / Denominator on fractional coordinates: R(i,j) is the coefficient of
// coordinate j in component i; the translation is kept as numerators, not reduced into the
// cell unless a routine says so.
struct Exact_Operator {
    Mat3<int> Rotation{};
    Exact_Translation Translation{};
    int Denominator = Twelfths_Denominator;  // positive
};

// Equal operators: same rotation and same translation as fractions, whatever the
// denominators (6/12 equals 12/24). Translations differing by whole cells are different.
inline bool operator==(const Exact_Operator& a, const Exact_Operator& b) {
    if (a.Rotation != b.Rotation) return false;
    if (a.Denominator == b.Denominator) return a.Translation == b.Translation;
    for (int i = 0; i < 3; ++i)
        if (long(a.Translation[i]) * b.Denominator != long(b.Translation[i]) * a.Denominator) return false;
    return true;
}

inline constexpr Mat3<int> Identity_Rotation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
inline constexpr Mat3<int> Inversion_Rotation{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};

// The identity over the given denominator.
inline Exact_Operator Exact_Identity(int denominator = Twelfths_Denominator) {
    return {Identity_Rotation, {0, 0, 0}, denominator};
}

Mat3<int> Negated_Rotation(const Mat3<int>& r);
// a b: the rotation applied after b.
Mat3<int> Rotation_Product(const Mat3<int>& a, const Mat3<int>& b);
// The integer determinant of the library's 3x3 algebra.
int Rotation_Determinant(const Mat3<int>& r);
inline int Determinant(const Exact_Operator& op) { return Rotation_Determinant(op.Rotation); }

// v modulo d, in 0 to d-1 (d > 0).
inline int Modulo(long v, int d) { return static_cast<int>(((v % d) + d) % d); }

// The operator over the denominator `denominator`, a multiple of its own.
Exact_Operator Over_Denominator(const Exact_Operator& op, int denominator);
// The translation reduced into the cell: numerators in 0 to Denominator-1.
Exact_Operator Wrapped(const Exact_Operator& op);

// a b (b applied first): (A, a)(B, b) = (A B, A b + a), over the least common multiple of the
// two denominators, the translation not reduced.
Exact_Operator Combine(const Exact_Operator& a, const Exact_Operator& b);

// a b with its translation reduced into the cell. False, with c untouched, when an entry of the
// product rotation would exceed max_entry in size (the operators then belong to no finite
// group). Defined here so that the closure of a group, which forms it for every pair of
// operators, can have it inline.
inline bool Combine_Wrapped(const Exact_Operator& a, const Exact_Operator& b, Exact_Operator& c,
                            long max_entry = 1L << 20) {
    if (a.Denominator != b.Denominator) {
        const Exact_Operator p = Combine(a, b);
        for (const auto& row : p.Rotation)
            for (int e : row)
                if (e > max_entry || e < -max_entry) return false;
        c = Wrapped(p);
        return true;
    }
    Exact_Operator r;
    r.Denominator = a.Denominator;
    for (int i = 0; i < 3; ++i) {
        long s = a.Translation[i];
        for (int j = 0; j < 3; ++j) {
            long e = 0;
            for (int k = 0; k < 3; ++k) e += long(a.Rotation[i][k]) * long(b.Rotation[k][j]);
            if (e > max_entry || e < -max_entry) return false;
            r.Rotation[i][j] = static_cast<int>(e);
            s += long(a.Rotation[i][j]) * long(b.Translation[j]);
        }
        r.Translation[i] = Modulo(s, a.Denominator);
    }
    c = r;
    return true;
}

// The inverse (R^-1, -R^-1 t), same denominator, translation not reduced. False, with
// `inverse` untouched, unless det R is 1 or -1 (the inverse rotation is then not integral).
bool Inverse(const Exact_Operator& op, Exact_Operator& inverse);

// The inverted copy -1 g of g for an inversion whose translation is `inversion` (twice the
// centre, over g's denominator): rotation -R, translation inversion - t, reduced into the cell.
Exact_Operator Inverted_Operator(const Exact_Operator& g, const Exact_Translation& inversion = {0, 0, 0});

// The change of basis of an operator S from the basis `from` to the basis `to`, both given as
// integer operators P = (T, t) of any non-zero determinant from the standard basis (x' = T x + t
// in the standard coordinates): P_to P_from^-1 S P_from P_to^-1, computed exactly. The result is
// over the common denominator times |det T_from|, its translation not reduced. False when a
// determinant is 0 or the new rotation is not integral.
bool Changed_Basis(const Exact_Operator& s, const Exact_Operator& from, const Exact_Operator& to,
                   Exact_Operator& result);

// Nearest integer to numerator / denominator (denominator > 0), halves away from zero.
long Nearest_Integer(long numerator, long denominator);
// Nearest integer to denominator t (halves away from zero), kept finite for any input: 0 for a
// t that is not finite, and a huge value reduced modulo the denominator first.
long Nearest_Numerator(float t, int denominator);

// The record's operator as an exact one over `denominator`: each translation component is the
// nearest multiple of 1/denominator (halves away from zero; a component that is not finite
// counts as 0).
Exact_Operator To_Exact_Operator(const Symmetry_Operator_Type& op, int denominator = Twelfths_Denominator);
// The exact operator as the record's: translation t / Denominator in single precision.
Symmetry_Operator_Type To_Symmetry_Operator(const Exact_Operator& op);

}  // namespace LTMD_Space_Group_Operations
