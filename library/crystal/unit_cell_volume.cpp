// Volume and reciprocal cell of six parameters, volume uncertainties, derivatives of the
// crystal-to-orthonormal matrix.
#include <cmath>
#include <string>

#include "library/crystal/unit_cell.hpp"
#include "library/crystal/unit_cell_internal.hpp"
#include "library/maths/numerics.hpp"

namespace LTMD_Unit_Cell {

using LTMD_Numerics::Arccos_Deg_Single;
using LTMD_Numerics::Cosine_Deg_Single;
using LTMD_Numerics::Sine_Deg_Single;

namespace {

constexpr double Deg_To_Rad = 0.017453292519943295;

struct Trig {
    float ca, cb, cg, sa, sb, sg;
};

Trig trig_of(const Vec3<float>& angles) {
    return {Cosine_Deg_Single(angles[0]), Cosine_Deg_Single(angles[1]), Cosine_Deg_Single(angles[2]),
            Sine_Deg_Single(angles[0]),   Sine_Deg_Single(angles[1]),   Sine_Deg_Single(angles[2])};
}

// 1 - cos^2 alpha - cos^2 beta - cos^2 gamma + 2 cos alpha cos beta cos gamma = (V / abc)^2.
float volume_factor(const Trig& t) {
    return 1.0f - t.ca * t.ca - t.cb * t.cb - t.cg * t.cg + 2.0f * t.ca * t.cb * t.cg;
}

// Whether the bare parameters describe a cell; if not, says why through the module error pair.
// A flat angle set would otherwise give the volume of |A| (a plausible number), NaN, or a
// volume near 0 with reciprocal lengths near infinity.
bool spans_a_cell(const Vec3<float>& lengths, const Vec3<float>& angles) {
    const std::string fault = detail::cell_parameter_fault(lengths, angles, false);
    if (fault.empty()) return true;
    Set_Cell_Metrics_Error(fault);
    return false;
}

}  // namespace

bool Reciprocal_Cell_Parameters(const Vec3<float>& lengths, const Vec3<float>& angles, Vec3<float>& rlengths,
                                Vec3<float>& rangles, float& volume, float& rvolume) {
    if (!spans_a_cell(lengths, angles)) {
        rlengths = {};
        rangles = {};
        volume = 0.0f;
        rvolume = 0.0f;
        return false;
    }
    const Trig t = trig_of(angles);
    const float a = lengths[0], b = lengths[1], c = lengths[2];
    volume = a * b * c * std::sqrt(std::abs(volume_factor(t)));
    rvolume = 1.0f / volume;
    rlengths = {b * c * t.sa / volume, c * a * t.sb / volume, a * b * t.sg / volume};
    rangles = {Arccos_Deg_Single((t.cb * t.cg - t.ca) / (t.sb * t.sg)),
               Arccos_Deg_Single((t.ca * t.cg - t.cb) / (t.sa * t.sg)),
               Arccos_Deg_Single((t.ca * t.cb - t.cg) / (t.sa * t.sb))};
    return true;
}

bool Volume_With_Std(const Vec3<float>& lengths, const Vec3<float>& angles, const Vec3<float>& lengths_std,
                     const Vec3<float>& angles_std, float& volume, float& volume_std) {
    volume = 0.0f;
    volume_std = 0.0f;
    if (!spans_a_cell(lengths, angles)) return false;
    const Trig t = trig_of(angles);
    const float a = lengths[0], b = lengths[1], c = lengths[2];
    const float w = std::sqrt(volume_factor(t));
    volume = a * b * c * w;
    const Vec3<float>& sl = lengths_std;
    const Vec3<float>& sn = angles_std;
    if (std::abs(sl[0]) + std::abs(sl[1]) + std::abs(sl[2]) < 1.0e-5f &&
        std::abs(sn[0]) + std::abs(sn[1]) + std::abs(sn[2]) < 1.0e-5f)
        return true;

    const float da = sl[0] * b * c * w, db = sl[1] * a * c * w, dc = sl[2] * a * b * w;
    // dV/d(alpha) = abc sin(alpha) (cos alpha - cos beta cos gamma) / w, and cyclically.
    const double abc = static_cast<double>(a) * b * c;
    const double dal = (t.ca - t.cb * t.cg) * static_cast<double>(sn[0]) * abc * (t.sa / w) * Deg_To_Rad;
    const double dbe = (t.cb - t.ca * t.cg) * static_cast<double>(sn[1]) * abc * (t.sb / w) * Deg_To_Rad;
    const double dga = (t.cg - t.ca * t.cb) * static_cast<double>(sn[2]) * abc * (t.sg / w) * Deg_To_Rad;
    const double sum = static_cast<double>(da * da + db * db + dc * dc) + dal * dal + dbe * dbe + dga * dga;
    volume_std = static_cast<float>(std::sqrt(sum));
    return true;
}

float Cell_Volume_Std(const Cell_Type& cell) {
    const Vec3<float>& sl = cell.Lengths_Std;
    const Vec3<float>& sn = cell.Angles_Std;
    const float length_sum = std::abs(sl[0]) + std::abs(sl[1]) + std::abs(sl[2]);
    const float angle_sum = std::abs(sn[0]) + std::abs(sn[1]) + std::abs(sn[2]);
    if (length_sum < 1.0e-5f && angle_sum < 1.0e-5f) return 0.0f;

    const Vec3<float>& l = cell.Lengths;
    double f = 0.0;
    for (int i = 0; i < 3; ++i) {
        const float r = sl[i] / l[i];
        f += static_cast<double>(r * r);
    }
    if (angle_sum > 1.0e-5f) {
        // Relative variance of V = abc sqrt(A): (dV/V)^2 = (sin x (cos x - cos y cos z) dx / A)^2
        // for each angle x; A enters squared, since dV/dx = abc sin x (...) / sqrt(A).
        const Trig t = trig_of(cell.Angles);
        const double a2 = static_cast<double>(volume_factor(t)) * static_cast<double>(volume_factor(t));
        const double s1 = sn[0] * Deg_To_Rad, s2 = sn[1] * Deg_To_Rad, s3 = sn[2] * Deg_To_Rad;
        const double p1 = static_cast<double>(t.sa) * (t.ca - t.cb * t.cg);
        const double p2 = static_cast<double>(t.sb) * (t.cb - t.ca * t.cg);
        const double p3 = static_cast<double>(t.sg) * (t.cg - t.ca * t.cb);
        f += (s1 * s1 * p1 * p1 + s2 * s2 * p2 * p2 + s3 * s3 * p3 * p3) / a2;
    }
    return static_cast<float>(std::sqrt(f)) * cell.Volume;
}

void Cell_Matrix_Derivatives(const Cell_Type& cell, Cell_Matrix_Derivative_Set& derivatives,
                             std::optional<std::string_view> frame) {
    derivatives = {};
    const Trig t = trig_of(cell.Angles);
    const float a = cell.Lengths[0], b = cell.Lengths[1], c = cell.Lengths[2];
    auto& [da, db, dc, dal, dbe, dga] = derivatives;
    if (frame && !frame->empty() && (frame->front() == 'A' || frame->front() == 'a')) {
        // Columns a (a, 0, 0), b (b cos gamma, b sin gamma, 0), c c (cos beta, g, u) with
        // g = (cos alpha - cos beta cos gamma) / sin gamma and u = sqrt(sin^2 beta - g^2).
        const float g = (t.ca - t.cb * t.cg) / t.sg;
        const float u = std::sqrt(t.sb * t.sb - g * g);
        const float g_al = -t.sa / t.sg;
        const float g_be = t.sb * t.cg / t.sg;
        const float g_ga = (t.cb - t.ca * t.cg) / (t.sg * t.sg);
        da[0][0] = 1.0f;
        db[0][1] = t.cg;
        db[1][1] = t.sg;
        dc[0][2] = t.cb;
        dc[1][2] = g;
        dc[2][2] = u;
        dal[1][2] = c * g_al;
        dal[2][2] = -c * g * g_al / u;
        dbe[0][2] = -c * t.sb;
        dbe[1][2] = c * g_be;
        dbe[2][2] = c * (t.sb * t.cb - g * g_be) / u;
        dga[0][1] = -b * t.sg;
        dga[1][1] = b * t.cg;
        dga[1][2] = c * g_ga;
        dga[2][2] = -c * g * g_ga / u;
        return;
    }
    // Columns a a (v, h, cos beta), b (0, b sin alpha, b cos alpha), c (0, 0, c) with
    // h = (cos gamma - cos alpha cos beta) / sin alpha and v = sqrt(sin^2 beta - h^2).
    const float h = (t.cg - t.ca * t.cb) / t.sa;
    const float v = std::sqrt(t.sb * t.sb - h * h);
    const float h_al = (t.cb - t.ca * t.cg) / (t.sa * t.sa);
    const float h_be = t.ca * t.sb / t.sa;
    const float h_ga = -t.sg / t.sa;
    da[0][0] = v;
    da[1][0] = h;
    da[2][0] = t.cb;
    db[1][1] = t.sa;
    db[2][1] = t.ca;
    dc[2][2] = 1.0f;
    dal[0][0] = -a * h * h_al / v;
    dal[1][0] = a * h_al;
    dal[1][1] = b * t.ca;
    dal[2][1] = -b * t.sa;
    dbe[0][0] = a * (t.sb * t.cb - h * h_be) / v;
    dbe[1][0] = a * h_be;
    dbe[2][0] = -a * t.sb;
    dga[0][0] = -a * h * h_ga / v;
    dga[1][0] = a * h_ga;
}

}  // namespace LTMD_Unit_Cell
