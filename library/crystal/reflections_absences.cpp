// Systematic absences: F(h) vanishes for every structure when an operator (R, t) maps h onto
// itself, h R = h, with a phase h.t that is not a whole turn (International Tables Vol. A,
// section 1.6.5; Giacovazzo, Fundamentals of Crystallography, 3rd ed., section 3.6).
#include <algorithm>
#include <climits>
#include <cmath>

#include "library/crystal/reflections_absences.hpp"

namespace LTMD_REFLECTIONS_UTILITIES {

namespace {

bool fixed(const Vec3<int>& h, const Mat3<int>& r) {
    for (int j = 0; j < 3; ++j)
        if (h[0] * r[0][j] + h[1] * r[1][j] + h[2] * r[2][j] != h[j]) return false;
    return true;
}

bool fixed(const Vec3<float>& h, const Mat3<int>& r) {
    for (int j = 0; j < 3; ++j) {
        const float k = h[0] * float(r[0][j]) + h[1] * float(r[1][j]) + h[2] * float(r[2][j]);
        if (std::fabs(k - h[j]) > Index_Tolerance) return false;
    }
    return true;
}

template <class T>
bool absent(const Vec3<T>& h, const Symmetry_Group_Type& group) {
    const int n = std::max(0, std::min(group.Multiplicity, int(group.SYMOP.size())));
    for (int i = 0; i < n; ++i) {
        const Symmetry_Operator_Type& op = group.SYMOP[std::size_t(i)];
        if (!fixed(h, op.Rotation)) continue;
        const float p = float(h[0]) * op.Translation[0] + float(h[1]) * op.Translation[1] +
                        float(h[2]) * op.Translation[2];
        if (std::fabs(p - std::round(p)) > Index_Tolerance) return true;
    }
    return false;
}

}  // namespace

bool Is_Absent_Reflection(const Vec3<int>& h, const Symmetry_Group_Type& group) { return absent(h, group); }

bool Is_Absent_Reflection_Real(const Vec3<float>& h, const Symmetry_Group_Type& group) { return absent(h, group); }

bool Hkl_Vector_Parity_Test(const Vec3<int>& h, const Vector_List_Type& vectors) {
    const LTMD::Matrix<float>& v = vectors.Vectors;
    if (!vectors.Enabled || vectors.Count < 1 || v.cols < 1 || v.rows < 3) return false;
    const float d = float(h[0]) * v(0, 0) + float(h[1]) * v(1, 0) + float(h[2]) * v(2, 0);
    if (v.rows >= 4 && v(3, 0) <= 0.0f) return std::fabs(d - std::round(d)) < Index_Tolerance;
    return std::lround(2.0f * d) % 2 != 0;
}

int Reflections_In_Shell_Estimate(float smax, float volume, std::optional<float> smin, std::optional<int> mult) {
    float x = 8.0f * smax * smax * smax * 1.05f;
    if (smin) x -= 8.0f * *smin * *smin * *smin;
    constexpr double Four_Pi = 12.566370614359172;
    const double points = double(x) * Four_Pi * double(volume) / 3.0;
    // Estimates beyond the integer range are held at its end.
    long long n = points >= double(INT_MAX) ? INT_MAX : points <= double(INT_MIN) ? INT_MIN : (long long)points;
    if (mult) n = (2 * n) / std::max(*mult, 1);
    return int(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

}  // namespace LTMD_REFLECTIONS_UTILITIES
