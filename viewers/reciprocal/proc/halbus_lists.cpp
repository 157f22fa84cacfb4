// The reflection lists of a plane or a volume with their Cartesian frame, the index limits of
// the input's reflections, and the spots of the 3D set made from the input's reflections, from
// the electron-diffraction planes and from the diffractometer angle sets.
//
// Every producer of spots sizes POINTS_3D, POINT_INDICES and POINT_VISIBLE to the spots it made
// and sets N_REFL_3D; the counts of HKL_OBS, HKL_CALC and HKL_PLANE stay what the lists hold.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "library/geometry/rotations.hpp"
#include "library/maths/arrays.hpp"
#include "library/maths/numerics_norms.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/vector_products.hpp"
#include "library/messages/messages.hpp"
#include "viewers/reciprocal/proc/halbus_proc.hpp"

namespace Halbus {

namespace {

constexpr const char* Zero_Estimate_Message = "Number of estimated reflections was zero!";
constexpr const char* Large_Estimate_Message =
    "Number of estimated reflections is too large! Please increase the minimum d-spacing.";

// Lists and spot sets beyond this many points are refused: a degenerate basis vector or a tiny
// dmin would otherwise ask for memory without bound.
constexpr std::int64_t Max_Estimated_Points = 20'000'000;

// The table of third vectors tried for the frame, in order.
constexpr std::array<Vector3, 16> Trial_Vectors{{{1, 0, 0},  {0, 1, 0},   {0, 0, 1},   {1, 1, 0},
                                                 {1, 0, 1},  {0, 1, 1},   {-1, 1, 0},  {-1, 0, 1},
                                                 {0, -1, 1}, {1, 1, 1},   {-1, 1, 1},  {1, -1, 1},
                                                 {1, 1, -1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}}};

int Nint(float x) { return int(std::lround(x)); }

LTMD::Matrix<float> Metric_Of(const Matrix3& m) {
    LTMD::Matrix<float> g(3, 3);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) g.data[std::size_t(3 * i + j)] = m[std::size_t(i)][std::size_t(j)];
    return g;
}

Vector3 Times(const Matrix3& m, const Vector3& v) {
    Vector3 r{};
    for (std::size_t i = 0; i < 3; ++i) r[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return r;
}

Vector3 Transposed_Times(const Matrix3& m, const Vector3& v) {
    Vector3 r{};
    for (std::size_t i = 0; i < 3; ++i) r[i] = m[0][i] * v[0] + m[1][i] * v[1] + m[2][i] * v[2];
    return r;
}

Matrix3 Product(const Matrix3& a, const Matrix3& b) {
    Matrix3 c{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return c;
}

float Length(const Vector3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

bool Inside_Box(const Vector3& v) {
    for (std::size_t j = 0; j < 3; ++j)
        if (v[j] < Shared_State().XYZ_LIMITS[j][0] || v[j] > Shared_State().XYZ_LIMITS[j][1]) return false;
    return true;
}

void Refuse(const char* message) {
    LTMD_Messages::Show_Error_Box(message);
    Shared_State().ERR_HALB = true;
}

// The estimated size of a box of index ranges -n..n per axis; negative when a range is not
// finite or the box is beyond Max_Estimated_Points.
std::int64_t Box_Estimate(std::initializer_list<double> half_ranges) {
    std::int64_t estimate = 1;
    for (const double n : half_ranges) {
        if (!std::isfinite(n) || n < 0.0 || n > double(Max_Estimated_Points)) return -1;
        estimate *= 2 * std::int64_t(n) + 1;
        if (estimate > Max_Estimated_Points) return -1;
    }
    return estimate;
}

// Sizes HKL_PLANE and PLANE_COORDS for the estimated number of points; false, with the refusal
// said, when the estimate is too large (negative) or empty.
bool Size_Plane_Lists(std::int64_t estimate) {
    if (estimate < 0) {
        Refuse(Large_Estimate_Message);
        return false;
    }
    if (estimate < 1) {
        Refuse(Zero_Estimate_Message);
        return false;
    }
    LTMD_REFLECTIONS_UTILITIES::Size_Reflection_List(Shared_State().HKL_PLANE, int(estimate));
    Shared_State().PLANE_COORDS.assign(std::size_t(estimate), Vector3{});
    return true;
}

// The half range nint(smax / length) + 1 of an index, as a real so that a zero length gives
// infinity rather than a wrapped integer. `length` is the inverse of the length of the
// direct-basis vector dual to the index: a point x = sum of x_i b_i with |x| <= smax has
// |x_i| = |x . a_i| <= smax |a_i|, so every point within smax lies inside the range. For
// orthogonal basis vectors it is the basis vector's own length.
double Half_Range(float smax, float length) {
    if (!(length > 0.0f) || !std::isfinite(length) || !std::isfinite(smax)) return HUGE_VAL;
    const double ratio = double(smax) / double(length);
    if (ratio > double(Max_Estimated_Points)) return HUGE_VAL;
    return double(std::lround(float(ratio))) + 1.0;
}

// The inverse lengths of the two dual vectors of a plane basis of lengths l1 and l2 at the
// angle whose sine is `sine`: l1 sine and l2 sine.
std::array<float, 2> Plane_Dual_Inverse_Lengths(float l1, float l2, float sine) {
    const float s = std::fabs(sine);
    return {l1 * s, l2 * s};
}

// The inverse lengths of the direct-basis vectors a, b, c dual to a*, b*, c*, from the
// reciprocal metric: 1 / sqrt((GR^-1)_ii).
std::array<float, 3> Dual_Inverse_Lengths(const Matrix3& gr) {
    const Matrix3 gd = LTMD_Vector_Geometry::Inverse_Matrix_3x3_Real(gr);
    std::array<float, 3> inverse{};
    for (std::size_t i = 0; i < 3; ++i) inverse[i] = gd[i][i] > 0.0f ? 1.0f / std::sqrt(gd[i][i]) : 0.0f;
    return inverse;
}

// A plane basis spans a plane when both vectors have a finite, positive length and they are
// not parallel.
bool Spans_Plane(const Vector3& h1, const Vector3& h2, const LTMD::Matrix<float>& g) {
    const float l1 = LTMD_Numerics::Metric_Length_Real(h1, g);
    const float l2 = LTMD_Numerics::Metric_Length_Real(h2, g);
    if (!(l1 > 0.0f) || !(l2 > 0.0f) || !std::isfinite(l1) || !std::isfinite(l2)) return false;
    const float c12 = LTMD_Numerics::Metric_Dot_Real(h1, h2, g) / (l1 * l2);
    return 1.0f - c12 * c12 > 1.0e-6f;
}

// The records of a list that it really holds: its count, bounded by the records allocated.
int Held_Records(const Hkl_Set_Type& list) { return std::clamp(list.NRef, 0, int(list.Ref.size())); }

void Size_Spot_Arrays(std::size_t n) {
    Halbus_State& state = Shared_State();
    state.POINTS_3D.assign(n, {});
    state.POINT_INDICES.assign(n, {});
    state.POINT_VISIBLE.assign(n, false);
}

void Trim_Spot_Arrays(std::size_t n) {
    Halbus_State& state = Shared_State();
    state.POINTS_3D.resize(n);
    state.POINT_INDICES.resize(n);
    state.POINT_VISIBLE.resize(n);
    state.N_REFL_3D = int(n);
}

void Rotate_Spots(const Matrix3& rotation) {
    for (auto& p : Shared_State().POINTS_3D) {
        const Vector3 r = Times(rotation, {p[0], p[1], p[2]});
        p[0] = r[0];
        p[1] = r[1];
        p[2] = r[2];
    }
}

}  // namespace

Hkl_Set_Type& Input_Reflections() {
    Halbus_State& state = Shared_State();
    return state.HKL_OBS.NRef > 0 ? state.HKL_OBS : state.HKL_CALC;
}

void GET_RECIP_TO_CART(const Vector3& h1, const Vector3& h2, float, const Cell_Type& cell, Matrix3& r) {
    const LTMD::Matrix<float> g = Metric_Of(cell.GR);
    const float l1 = LTMD_Numerics::Metric_Length_Real(h1, g);
    const float l2 = LTMD_Numerics::Metric_Length_Real(h2, g);
    const float l12 = l1 * l2;
    const float c12 = l12 > 0.0f ? LTMD_Numerics::Metric_Dot_Real(h1, h2, g) / l12 : 1.0f;
    const float s12 = c12 * c12 > 1.0f ? 0.0f : std::sqrt(1.0f - c12 * c12);
    const Vector3 e1{l1, 0.0f, 0.0f};
    const Vector3 e2{l2 * c12, l2 * s12, 0.0f};
    Shared_State().SPOT_RADIUS = 0.7f * l1;

    Vector3 h3 = Trial_Vectors.back();
    float p = 0.0f;
    for (const Vector3& t : Trial_Vectors) {
        const float triple = LTMD_Vector_Geometry::Scalar_Triple_Product_Real(h1, h2, t);
        if (triple > 0.1f) {
            h3 = t;
            p = triple;
            break;
        }
        if (-triple > 0.1f) {
            h3 = {-t[0], -t[1], -t[2]};
            p = -triple;
            break;
        }
    }
    if (p == 0.0f) p = std::fabs(LTMD_Vector_Geometry::Scalar_Triple_Product_Real(h1, h2, h3));

    // A degenerate pair (a zero or parallel vector) leaves the divisions at zero instead of
    // producing infinities; the list routines refuse such pairs before they use the frame.
    const float l3 = LTMD_Numerics::Metric_Length_Real(h3, g);
    const float c13 = l1 * l3 > 0.0f ? LTMD_Numerics::Metric_Dot_Real(h1, h3, g) / (l1 * l3) : 0.0f;
    const float denominator = l12 * l3 * s12;
    const float det_gr = LTMD_Vector_Geometry::Determinant_3x3_Real(cell.GR);
    const float cz = denominator > 0.0f && det_gr > 0.0f ? p * std::sqrt(det_gr) / denominator : 0.0f;
    // The size of the y-cosine follows from the other two; its sign is that of the component of
    // h3 along the in-plane normal of h1, c23 - c12 c13 (the root alone would mirror h3 across
    // the XZ plane whenever that component is negative, e.g. c* of many triclinic cells).
    const float radicand = 1.0f - cz * cz - c13 * c13;
    const float c23 = l2 * l3 > 0.0f ? LTMD_Numerics::Metric_Dot_Real(h2, h3, g) / (l2 * l3) : 0.0f;
    const float cy = std::copysign(radicand > 0.0f ? std::sqrt(radicand) : 0.0f, c23 - c12 * c13);
    const Vector3 e3{l3 * c13, l3 * cy, l3 * cz};

    const Matrix3 h{h1, h2, h3};
    const Matrix3 e{e1, e2, e3};
    const Matrix3 he = Product(LTMD_Vector_Geometry::Inverse_Matrix_3x3_Real(h), e);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) r[i][j] = he[j][i];
}

void LIST_REFLEC_PLANE(const Vector3& h1, const Vector3& h2, float dmin) {
    Halbus_State& state = Shared_State();
    const Cell_Type& cell = state.CELLS[0];
    const LTMD::Matrix<float> g = Metric_Of(cell.GR);
    if (!(dmin > 0.0f) || !Spans_Plane(h1, h2, g)) {
        Refuse(Zero_Estimate_Message);
        return;
    }
    Matrix3 r{};
    GET_RECIP_TO_CART(h1, h2, dmin, cell, r);
    const float smax = 1.0f / dmin;
    const float l1 = LTMD_Numerics::Metric_Length_Real(h1, g), l2 = LTMD_Numerics::Metric_Length_Real(h2, g);
    const float c12 = LTMD_Numerics::Metric_Dot_Real(h1, h2, g) / (l1 * l2);
    const std::array<float, 2> inverse = Plane_Dual_Inverse_Lengths(l1, l2, std::sqrt(std::max(0.0f, 1.0f - c12 * c12)));
    const double n1 = Half_Range(smax, inverse[0]);
    const double n2 = Half_Range(smax, inverse[1]);
    const std::int64_t estimate = Box_Estimate({n2, n1});
    if (!Size_Plane_Lists(estimate)) return;

    const int m1 = int(n1), m2 = int(n2);
    std::size_t count = 0;
    for (int i = -m1; i <= m1; ++i) {
        for (int j = -m2; j <= m2; ++j) {
            if (i == 0 && j == 0) continue;
            const Vector3 x{float(i) * h1[0] + float(j) * h2[0], float(i) * h1[1] + float(j) * h2[1],
                            float(i) * h1[2] + float(j) * h2[2]};
            const float d = 1.0f / LTMD_Numerics::Metric_Length_Real(x, g);
            if (!(d >= dmin)) continue;
            auto& record = state.HKL_PLANE.Ref[count];
            record.Hkl = {Nint(x[0]), Nint(x[1]), Nint(x[2])};
            record.Stl = d;
            state.PLANE_COORDS[count] = Times(r, x);
            ++count;
        }
    }
    state.HKL_PLANE.NRef = int(count);
    state.PLANE_COORDS.resize(count);
}

void LIST_REFLEC_3D(const std::optional<Matrix3>& rotation) {
    Halbus_State& state = Shared_State();
    const Cell_Type& cell = state.CELLS[0];
    const LTMD::Matrix<float> g = Metric_Of(cell.GR);
    if (!(state.DMIN > 0.0f)) {
        Refuse(Zero_Estimate_Message);
        return;
    }
    Matrix3 r{};
    GET_RECIP_TO_CART({1, 0, 0}, {0, 1, 0}, state.DMIN, cell, r);
    const float smax = 1.0f / state.DMIN;
    const std::array<float, 3> inverse = Dual_Inverse_Lengths(cell.GR);
    const double n1 = Half_Range(smax, inverse[0]);
    const double n2 = Half_Range(smax, inverse[1]);
    const double n3 = Half_Range(smax, inverse[2]);
    const std::int64_t estimate = Box_Estimate({n2, n1, n3});
    if (!Size_Plane_Lists(estimate)) return;

    const int m1 = int(n1), m2 = int(n2), m3 = int(n3);
    std::size_t count = 0;
    for (int h = -m1; h <= m1; ++h) {
        for (int k = -m2; k <= m2; ++k) {
            for (int l = -m3; l <= m3; ++l) {
                if (h == 0 && k == 0 && l == 0) continue;
                const Vector3 x{float(h), float(k), float(l)};
                const float d = 1.0f / LTMD_Numerics::Metric_Length_Real(x, g);
                if (!(d >= state.DMIN)) continue;
                state.HKL_PLANE.Ref[count].Hkl = {h, k, l};
                state.PLANE_COORDS[count] = Times(r, x);
                ++count;
            }
        }
    }
    state.HKL_PLANE.NRef = int(count);
    state.PLANE_COORDS.resize(count);

    const Hkl_Set_Type& input = Input_Reflections();
    const int n = Held_Records(input);
    // Without a list the 3D set keeps no spots of the one before.
    if (n <= 0) {
        Trim_Spot_Arrays(0);
        return;
    }
    Size_Spot_Arrays(std::size_t(n));
    for (std::size_t i = 0; i < std::size_t(n); ++i) {
        const auto& record = input.Ref[i];
        const Vector3 c = Times(r, {float(record.Hkl[0]), float(record.Hkl[1]), float(record.Hkl[2])});
        float value = 0.0f;
        switch (state.INTENSITY_KIND) {
            case 0: value = record.F_Obs; break;
            case 1: value = record.F_Calc; break;
            case 2: value = record.Extra_2; break;
            default: break;
        }
        // The records carry sin(theta)/lambda, half the length of the reciprocal vector: the
        // d-spacing is 1 / (2 sin(theta)/lambda).
        state.POINTS_3D[i] = {c[0], c[1], c[2], value, record.Stl > 0.0f ? 0.5f / record.Stl : 0.0f};
        state.POINT_VISIBLE[i] = true;
        state.POINT_INDICES[i] = {record.Hkl[0], record.Hkl[1], record.Hkl[2]};
    }
    if (rotation) Rotate_Spots(*rotation);
    Trim_Spot_Arrays(std::size_t(n));
}

void REFLEC_OBS_LIMITS() {
    Halbus_State& state = Shared_State();
    for (auto& limits : state.LAYER_LIMITS) limits = {0, 0};
    state.LAYER.fill(0);
    const Hkl_Set_Type& input = Input_Reflections();
    const int n = Held_Records(input);
    if (n <= 0) return;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        int lowest = input.Ref[0].Hkl[axis], highest = lowest;
        for (std::size_t i = 1; i < std::size_t(n); ++i) {
            lowest = std::min(lowest, input.Ref[i].Hkl[axis]);
            highest = std::max(highest, input.Ref[i].Hkl[axis]);
        }
        state.LAYER_LIMITS[axis] = {lowest, highest};
        state.LAYER[axis] = std::max(0, lowest);
    }
}

void GEN_CARTESIAN_ED(std::array<Ed_Plane_Type, Max_Ed_Planes>& planes, int plane_count, float dmin,
                      const std::optional<Matrix3>& rotation) {
    Halbus_State& state = Shared_State();
    for (auto& plane : planes) {
        plane.Spot_1 = 0;
        plane.Spot_2 = 0;
    }
    const int count = std::clamp(plane_count, 0, Max_Ed_Planes);
    const float smax = dmin > 0.0f ? 1.0f / dmin : 0.0f;

    // Half ranges of every plane that makes spots: a selected plane with finite, positive basis
    // lengths; others (and every plane when dmin is not positive) make none.
    std::array<std::array<int, 2>, Max_Ed_Planes> ranges{};
    std::int64_t capacity = 0;
    for (int k = 0; k < count; ++k) {
        const Ed_Plane_Type& plane = planes[std::size_t(k)];
        if (!plane.Selected || !(dmin > 0.0f)) continue;
        const std::array<float, 2> inverse = Plane_Dual_Inverse_Lengths(
            plane.U1_Module, plane.U2_Module, LTMD_Numerics::Sine_Deg_Single(plane.U1_U2_Angle));
        const double c1 = Half_Range(smax, inverse[0]);
        const double c2 = Half_Range(smax, inverse[1]);
        const std::int64_t cells = Box_Estimate({c1, c2});
        if (cells < 0 || capacity + cells > Max_Estimated_Points) continue;
        ranges[std::size_t(k)] = {int(c1), int(c2)};
        capacity += cells;
    }
    Size_Spot_Arrays(std::size_t(capacity));

    std::size_t spot = 0;
    const float smax2 = smax * smax;
    for (int k = 0; k < count; ++k) {
        Ed_Plane_Type& plane = planes[std::size_t(k)];
        const int c1 = ranges[std::size_t(k)][0], c2 = ranges[std::size_t(k)][1];
        if (c1 == 0 || c2 == 0) continue;
        const Vector3 a1{plane.U1_Module, 0.0f, 0.0f};
        const Vector3 a2{plane.U2_Module * LTMD_Numerics::Cosine_Deg_Single(plane.U1_U2_Angle),
                         plane.U2_Module * LTMD_Numerics::Sine_Deg_Single(plane.U1_U2_Angle), 0.0f};
        const Matrix3 tilt = LTMD_Distance_Geometry::Rotation_Matrix_X(plane.Ref_Angle, "D");
        for (int i1 = -c1; i1 <= c1; ++i1) {
            for (int i2 = -c2; i2 <= c2; ++i2) {
                if (i1 == 0 && i2 == 0) continue;
                const Vector3 gv{float(i1) * a1[0] + float(i2) * a2[0], float(i1) * a1[1] + float(i2) * a2[1], 0.0f};
                const float gg = gv[0] * gv[0] + gv[1] * gv[1];
                if (!(gg <= smax2)) continue;
                if (i1 == 1 && i2 == 0) plane.Spot_1 = int(spot) + 1;
                if (i1 == 0 && i2 == 1) plane.Spot_2 = int(spot) + 1;
                const Vector3 c = Times(tilt, gv);
                state.POINTS_3D[spot] = {c[0], c[1], c[2], 10.0f * float(k + 1), 1.0f / std::sqrt(gg)};
                state.POINT_VISIBLE[spot] = Inside_Box(c);
                ++spot;
            }
        }
    }
    if (rotation) Rotate_Spots(*rotation);
    Trim_Spot_Arrays(spot);
}

void Print_Ed_Spot_Count(float dmin) {
    std::printf(" => D_min=%8.3f   N_refobs=%6d\n", double(dmin), Shared_State().N_REFL_3D);
}

void REFLEC_ANG_3D(const std::optional<Matrix3>& rotation) {
    Halbus_State& state = Shared_State();
    using LTMD_Distance_Geometry::Rotation_Matrix_Y;
    using LTMD_Distance_Geometry::Rotation_Matrix_Z;
    const std::size_t n = std::size_t(std::clamp(state.N_ANGLE_REFL, 0, int(state.ANGLE_RECORDS.size())));
    const Vector3 ki{0.0f, 1.0f, 0.0f};
    // A wavelength that is not positive gives no scattering vectors (they would be infinite);
    // the records keep what they held.
    const bool wavelength_ok = state.WAVELENGTH > 0.0f && std::isfinite(state.WAVELENGTH);
    for (std::size_t i = 0; i < n && wavelength_ok; ++i) {
        auto& a = state.ANGLE_RECORDS[i];
        const float gamma = a[0], nu = a[1], omega = a[2], chi = a[3], phi = a[4];
        Vector3 u = ki;
        const float dx = a[5], dz = a[6], norm = std::sqrt(dx * dx + state.DET_DISTANCE * state.DET_DISTANCE + dz * dz);
        // A detector direction of zero length (distance and position 0) is taken along the beam.
        if (norm > 0.0f) u = {dx / norm, state.DET_DISTANCE / norm, dz / norm};
        Vector3 kf{};
        Matrix3 goniometer = Identity3;
        switch (state.GEOMETRY) {
            case 0: kf = Times(Rotation_Matrix_Z(2.0f * omega, "D"), ki); break;
            case 1: kf = Times(Rotation_Matrix_Z(gamma, "D"), ki); break;
            case 2: kf = Times(Rotation_Matrix_Z(gamma, "D"), u); break;
            case 3: kf = Times(Product(Rotation_Matrix_Z(gamma, "D"), Rotation_Matrix_Z(nu, "D")), ki); break;
            case 4:
            case 5: kf = Times(Product(Rotation_Matrix_Z(gamma, "D"), Rotation_Matrix_Z(nu, "D")), u); break;
            default: continue;
        }
        if (state.GEOMETRY <= 2)
            goniometer = Product(Product(Rotation_Matrix_Z(omega, "D"), Rotation_Matrix_Y(chi, "D")),
                                 Rotation_Matrix_Z(phi, "D"));
        const Vector3 q_lab{(kf[0] - ki[0]) / state.WAVELENGTH, (kf[1] - ki[1]) / state.WAVELENGTH, (kf[2] - ki[2]) / state.WAVELENGTH};
        const Vector3 q = Transposed_Times(goniometer, q_lab);
        a[7] = q[0];
        a[8] = q[1];
        a[9] = q[2];
    }

    Size_Spot_Arrays(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& a = state.ANGLE_RECORDS[i];
        const Vector3 q{a[7], a[8], a[9]};
        const float length = Length(q);
        state.POINTS_3D[i] = {q[0], q[1], q[2], 100.0f, length > 0.0f ? 1.0f / length : 0.0f};
        state.POINT_VISIBLE[i] = Inside_Box(q);
    }
    if (rotation) Rotate_Spots(*rotation);
    Trim_Spot_Arrays(n);
}

}  // namespace Halbus
