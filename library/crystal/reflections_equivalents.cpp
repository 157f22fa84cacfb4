// Equivalent reflections and multiplicities under the point operators of a space group,
// phases under one operator, and metrics of reciprocal vectors. Operators act on indices as
// row vectors from the right, h' = h R; the translation t shifts the phase by h.t turns.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "library/crystal/reflections_equivalents.hpp"

namespace LTMD_REFLECTIONS_UTILITIES {

namespace {

bool same(const Vec3<int>& a, const Vec3<int>& b) { return a == b; }
bool same(const Vec3<float>& a, const Vec3<float>& b) {
    return std::fabs(a[0] - b[0]) <= Index_Tolerance && std::fabs(a[1] - b[1]) <= Index_Tolerance &&
           std::fabs(a[2] - b[2]) <= Index_Tolerance;
}

template <class T>
Vec3<T> negated(const Vec3<T>& h) { return {-h[0], -h[1], -h[2]}; }

// h R with the rotation's integers taken in the kind of the indices.
template <class T>
Vec3<T> times_rotation(const Vec3<T>& h, const Mat3<int>& r) {
    Vec3<T> k{};
    for (int j = 0; j < 3; ++j) k[j] = h[0] * T(r[0][j]) + h[1] * T(r[1][j]) + h[2] * T(r[2][j]);
    return k;
}

// Operators that carry index equivalence: the reduced ones, followed by their inverted copies
// in a centrosymmetric group. Bounded by the operators the record holds.
int point_operator_count(const Symmetry_Group_Type& group) {
    const int n = group.Num_Ops * (Centrosymmetric_Indices(group) ? 2 : 1);
    return std::max(0, std::min(n, int(group.SYMOP.size())));
}

int reduced_operator_count(const Symmetry_Group_Type& group) {
    return std::max(0, std::min(group.Num_Ops, int(group.SYMOP.size())));
}

template <class T>
bool equivalent(const Vec3<T>& h1, const Vec3<T>& h2, const Symmetry_Group_Type& group, bool friedel) {
    const int n = point_operator_count(group);
    for (int i = 0; i < n; ++i) {
        const Vec3<T> k = times_rotation(h1, group.SYMOP[std::size_t(i)].Rotation);
        if (same(k, h2)) return true;
        if (friedel && same(negated(k), h2)) return true;
    }
    return false;
}

// The images of h under the reduced operators, h first; at most Num_Ops entries are written to
// `work`. With `fold` an image whose negative is stored is not new (h and -h stand for one
// pair, which the caller doubles); without it only an image equal to a stored one is old, so
// that -h, when a rotation carries h onto it, counts as the member of the orbit it is.
template <class T>
int distinct_images(const Vec3<T>& h, const Symmetry_Group_Type& group, bool fold, std::span<Vec3<T>> work) {
    if (work.empty()) return 0;
    work[0] = h;
    int n = 1;
    const int ops = reduced_operator_count(group);
    for (int i = 1; i < ops; ++i) {
        const Vec3<T> k = times_rotation(h, group.SYMOP[std::size_t(i)].Rotation);
        const Vec3<T> minus_k = negated(k);
        bool old = false;
        for (int j = 0; j < n && !old; ++j)
            old = same(k, work[std::size_t(j)]) || (fold && same(minus_k, work[std::size_t(j)]));
        if (!old && std::size_t(n) < work.size()) work[std::size_t(n++)] = k;
    }
    return n;
}

bool doubled(const Symmetry_Group_Type& group, bool friedel) { return friedel || Centrosymmetric_Indices(group); }

// The size of the orbit of h under the point group, with -1 added when friedel is true: the
// pairs (h, -h) counted twice when -h belongs to it, else the images one by one.
template <class T>
int multiplicity(const Vec3<T>& h, const Symmetry_Group_Type& group, bool friedel) {
    // A space group has at most 48 point operators; the store is on the stack.
    std::array<Vec3<T>, LTMD_Space_Group_Operations::Max_Operators> work;
    const bool pairs = doubled(group, friedel);
    const int n = distinct_images(h, group, pairs, std::span<Vec3<T>>(work));
    return pairs ? 2 * n : n;
}

template <class T>
void equivalents_list(const Vec3<T>& h, const Symmetry_Group_Type& group, bool friedel, int& n,
                      std::span<Vec3<T>> list) {
    const std::size_t clear = std::min(list.size(), std::size_t(2 * reduced_operator_count(group)));
    std::fill(list.begin(), list.begin() + std::ptrdiff_t(clear), Vec3<T>{});
    std::array<Vec3<T>, LTMD_Space_Group_Operations::Max_Operators> work;
    const bool pairs = doubled(group, friedel);
    const int count = distinct_images(h, group, pairs, std::span<Vec3<T>>(work));
    const int wanted = pairs ? 2 * count : count;
    n = std::min(wanted, int(list.size()));
    for (int i = 0; i < n; ++i)
        list[std::size_t(i)] = i < count ? work[std::size_t(i)] : negated(work[std::size_t(i - count)]);
    if (n < wanted)
        Set_Reflection_Utilities_Error("Equivalent reflections list too short: " + std::to_string(wanted) +
                                       " reflections, room for " + std::to_string(list.size()));
}

template <class T>
void with_phase(const Vec3<T>& h, float phase, const Symmetry_Operator_Type& op, Vec3<T>& image, float& new_phase) {
    const float ht = float(h[0]) * op.Translation[0] + float(h[1]) * op.Translation[1] + float(h[2]) * op.Translation[2];
    image = times_rotation(h, op.Rotation);
    new_phase = std::fmod(phase - 360.0f * ht + 3600.0f, 360.0f);
}

// 0.5 sqrt(h GR h) in single precision.
template <class T>
float stl(const Vec3<T>& v, const Cell_Type& cell) {
    const float h = float(v[0]), k = float(v[1]), l = float(v[2]);
    const auto& g = cell.GR;
    const float q = h * h * g[0][0] + k * k * g[1][1] + l * l * g[2][2] + 2.0f * h * k * g[0][1] +
                    2.0f * h * l * g[0][2] + 2.0f * k * l * g[1][2];
    return 0.5f * std::sqrt(q);
}

template <class T>
Vec3<float> cartesian_unit(const Vec3<T>& v, const Cell_Type& cell) {
    const Vec3<float> h = {float(v[0]), float(v[1]), float(v[2])};
    Vec3<float> g{}, w{};
    for (int i = 0; i < 3; ++i) g[i] = cell.GR[i][0] * h[0] + cell.GR[i][1] * h[1] + cell.GR[i][2] * h[2];
    for (int i = 0; i < 3; ++i)
        w[i] = cell.Cr_Orth_cel[i][0] * g[0] + cell.Cr_Orth_cel[i][1] * g[1] + cell.Cr_Orth_cel[i][2] * g[2];
    const float length = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    if (length <= 0.0f) return {0.0f, 0.0f, 0.0f};
    return {w[0] / length, w[1] / length, w[2] / length};
}

}  // namespace

bool Centrosymmetric_Indices(const Symmetry_Group_Type& group) {
    return group.Centric_Code == 2 || group.Centric_Code == 0;
}

bool Integer_Hkl_Equal(const Vec3<int>& h1, const Vec3<int>& h2) { return same(h1, h2); }
bool Real_Hkl_Equal(const Vec3<float>& h1, const Vec3<float>& h2) { return same(h1, h2); }

bool HKL_EQUIVI(const Vec3<int>& h1, const Vec3<int>& h2, const Symmetry_Group_Type& group, std::optional<bool> friedel) {
    return equivalent(h1, h2, group, friedel.value_or(false));
}

bool HKL_Equivalent_Real(const Vec3<float>& h1, const Vec3<float>& h2, const Symmetry_Group_Type& group,
                         std::optional<bool> friedel) {
    return equivalent(h1, h2, group, friedel.value_or(false));
}

int Reflection_Multiplicity(const Vec3<int>& h, const Symmetry_Group_Type& group, bool friedel) {
    return multiplicity(h, group, friedel);
}

int Reflection_Multiplicity_Real(const Vec3<float>& h, const Symmetry_Group_Type& group, bool friedel) {
    return multiplicity(h, group, friedel);
}

void Equivalent_Reflections_List(const Vec3<int>& h, const Symmetry_Group_Type& group, bool friedel, int& n,
                                 std::span<Vec3<int>> list) {
    equivalents_list(h, group, friedel, n, list);
}

void Equivalent_Reflections_List_Real(const Vec3<float>& h, const Symmetry_Group_Type& group, bool friedel, int& n,
                                      std::span<Vec3<float>> list) {
    equivalents_list(h, group, friedel, n, list);
}

void Equivalent_Hkl_With_Phase(const Vec3<int>& h, float phase, const Symmetry_Operator_Type& op, Vec3<int>& image,
                               float& new_phase) {
    with_phase(h, phase, op, image, new_phase);
}

void Equivalent_Hkl_With_Phase_Real(const Vec3<float>& h, float phase, const Symmetry_Operator_Type& op,
                                    Vec3<float>& image, float& new_phase) {
    with_phase(h, phase, op, image, new_phase);
}

Vec3<int> Hkl_Times_Integer_Matrix(const Vec3<int>& h, const Mat3<int>& m) { return times_rotation(h, m); }

Vec3<float> Hkl_Times_Matrix(const Vec3<float>& h, const Mat3<float>& m) {
    Vec3<float> k{};
    for (int j = 0; j < 3; ++j) k[j] = h[0] * m[0][j] + h[1] * m[1][j] + h[2] * m[2][j];
    return k;
}

float Sin_Theta_Over_Lambda(const Vec3<int>& h, const Cell_Type& cell) { return stl(h, cell); }
float Sin_Theta_Over_Lambda_Real(const Vec3<float>& h, const Cell_Type& cell) { return stl(h, cell); }

Vec3<float> Cartesian_Unit_Vector_Of_Integer_Hkl(const Vec3<int>& h, const Cell_Type& cell) {
    return cartesian_unit(h, cell);
}
Vec3<float> Cartesian_Unit_Vector_Of_Hkl(const Vec3<float>& h, const Cell_Type& cell) { return cartesian_unit(h, cell); }

}  // namespace LTMD_REFLECTIONS_UTILITIES
