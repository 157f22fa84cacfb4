// Construction of the unit-cell record: reciprocal cell, metric tensors, Cartesian frames.
#include <algorithm>
#include <cmath>
#include <string>

#include "library/crystal/unit_cell.hpp"
#include "library/crystal/unit_cell_internal.hpp"
#include "library/maths/error_pair.hpp"
#include "library/maths/numerics.hpp"
#include "library/maths/vector_geometry.hpp"

namespace LTMD_Unit_Cell {

using LTMD_Numerics::Arccos_Deg_Single;
using LTMD_Numerics::Cosine_Deg_Single;
using LTMD_Numerics::Sine_Deg_Single;

void Clear_Cell_Metrics_Error() { LTMD_Error_Pairs::Clear_Error_Pair(Cell_Error_Flag, Cell_Error_Message); }

void Set_Cell_Metrics_Error(std::string_view message) {
    LTMD_Error_Pairs::Set_Error_Pair(Cell_Error_Flag, Cell_Error_Message, message, Error_Message_Length);
}

namespace {

bool frame_is_a(std::optional<std::string_view> frame) {
    return frame && !frame->empty() && (frame->front() == 'A' || frame->front() == 'a');
}

// sin of a reciprocal angle from its cosine. An impossible set of direct angles gives
// |cos| > 1; the sine is then taken as 0, so that the matrix is singular and the cell is
// reported as bad instead of filled with NaN.
float sine_from_cosine(float c) { return std::sqrt(std::max(0.0f, 1.0f - c * c)); }

constexpr const char* Length_Names[3] = {"a", "b", "c"};
constexpr const char* Angle_Names[3] = {"alpha", "beta", "gamma"};

std::string bad(const std::string& what) { return std::string(Bad_Cell_Message) + "(" + what + ")"; }

// 1 - c1^2 - c2^2 - c3^2 + 2 c1 c2 c3 of the stored angles: (V / abc)^2, positive only for
// angles that span a cell (Giacovazzo, Fundamentals of Crystallography, ch. 2).
float volume_factor(float ca, float cb, float cg) { return 1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg; }

}  // namespace

std::string detail::cell_parameter_fault(const Vec3<float>& lengths, const Vec3<float>& angles,
                                         bool small_angles_as_right) {
    using detail::shown;
    for (int i = 0; i < 3; ++i)
        if (!(std::isfinite(lengths[i]) && lengths[i] > 0.0f))
            return bad(std::string(Length_Names[i]) + " = " + shown(lengths[i]) + " is not a positive length");
    for (int i = 0; i < 3; ++i)
        if (!(std::isfinite(angles[i]) && angles[i] >= 0.0f && angles[i] < 180.0f))
            return bad(std::string(Angle_Names[i]) + " = " + shown(angles[i]) + " is outside 0 to 180 degrees");
    Vec3<float> stored = angles;
    for (float& x : stored)
        if (small_angles_as_right && x < Right_Angle_Below) x = 90.0f;
    const float factor =
        volume_factor(Cosine_Deg_Single(stored[0]), Cosine_Deg_Single(stored[1]), Cosine_Deg_Single(stored[2]));
    if (!(factor > detail::Min_Volume_Factor))
        return bad("the angles " + shown(stored[0]) + ", " + shown(stored[1]) + ", " + shown(stored[2]) +
                   " span no cell");
    // The metric tensors and the volume must be single-precision numbers.
    for (int i = 0; i < 3; ++i) {
        const float square = lengths[i] * lengths[i];
        if (!std::isnormal(square))
            return bad(std::string(Length_Names[i]) + " = " + shown(lengths[i]) +
                       " is out of the single-precision range");
    }
    const float v = lengths[0] * lengths[1] * lengths[2] * std::sqrt(factor);
    if (!(std::isfinite(v) && v > 0.0f && std::isfinite(1.0f / v)))
        return bad("the volume " + shown(v) + " is out of the single-precision range");
    return {};
}

void Set_Cr_Orth_Matrix(const Vec3<float>& lengths, const Vec3<float>& angles, Mat3<float>& matrix,
                        std::optional<std::string_view> frame) {
    const float a = lengths[0], b = lengths[1], c = lengths[2];
    const float ca = Cosine_Deg_Single(angles[0]), cb = Cosine_Deg_Single(angles[1]), cg = Cosine_Deg_Single(angles[2]);
    const float sa = Sine_Deg_Single(angles[0]), sb = Sine_Deg_Single(angles[1]), sg = Sine_Deg_Single(angles[2]);
    matrix = {};
    if (frame_is_a(frame)) {
        // x along a, y in the ab-plane (Giacovazzo, Fundamentals of Crystallography, ch. 2).
        const float cas = (cb * cg - ca) / (sb * sg);
        const float sas = sine_from_cosine(cas);
        matrix[0][0] = a;
        matrix[0][1] = b * cg;
        matrix[1][1] = b * sg;
        matrix[0][2] = c * cb;
        matrix[1][2] = -c * sb * cas;
        matrix[2][2] = c * sb * sas;
    } else {
        // z along c, y in the bc-plane.
        const float cgs = (ca * cb - cg) / (sa * sb);
        const float sgs = sine_from_cosine(cgs);
        matrix[0][0] = a * sb * sgs;
        matrix[1][0] = -a * sb * cgs;
        matrix[2][0] = a * cb;
        matrix[1][1] = b * sa;
        matrix[2][1] = b * ca;
        matrix[2][2] = c;
    }
}

void SET_CRYSTAL_CELL(const Vec3<float>& lengths, const Vec3<float>& angles, Cell_Type& cell,
                      std::optional<std::string_view> frame, std::optional<Vec3<float>> lengths_std,
                      std::optional<Vec3<float>> angles_std) {
    Clear_Cell_Metrics_Error();

    if (lengths_std && angles_std) {
        cell.Lengths_Std = *lengths_std;
        cell.Angles_Std = *angles_std;
    } else {
        cell.Lengths_Std = {};
        cell.Angles_Std = {};
        cell.Extra_1 = {};
        cell.Extra_2 = {};
    }

    cell.Lengths = lengths;
    for (int i = 0; i < 3; ++i) cell.Angles[i] = angles[i] < Right_Angle_Below ? 90.0f : angles[i];

    // Refused before anything is derived: not finite, a length not positive, an angle outside
    // [0, 180) (0 stands for 90), angles that close no cell, a metric or volume beyond single
    // precision.
    if (const std::string fault = detail::cell_parameter_fault(lengths, angles); !fault.empty()) {
        Set_Cell_Metrics_Error(fault);
        return;
    }

    const Vec3<float>& l = cell.Lengths;
    const float ca = Cosine_Deg_Single(cell.Angles[0]), cb = Cosine_Deg_Single(cell.Angles[1]),
                cg = Cosine_Deg_Single(cell.Angles[2]);
    const float sa = Sine_Deg_Single(cell.Angles[0]), sb = Sine_Deg_Single(cell.Angles[1]),
                sg = Sine_Deg_Single(cell.Angles[2]);

    const float v = l[0] * l[1] * l[2] * std::sqrt(std::abs(volume_factor(ca, cb, cg)));
    cell.Volume = v;
    cell.RVolume = 1.0f / v;

    cell.RLengths = {l[1] * l[2] * sa / v, l[2] * l[0] * sb / v, l[0] * l[1] * sg / v};
    const float cas = (cb * cg - ca) / (sb * sg);
    const float cbs = (ca * cg - cb) / (sa * sg);
    const float cgs = (ca * cb - cg) / (sa * sb);
    cell.RAngles = {Arccos_Deg_Single(cas), Arccos_Deg_Single(cbs), Arccos_Deg_Single(cgs)};

    Set_Cr_Orth_Matrix(cell.Lengths, cell.Angles, cell.Cr_Orth_cel, frame);
    cell.Cart_Frame = (frame && !frame->empty()) ? frame->front() : (frame ? ' ' : 'C');

    int singular = 0;
    LTMD_Vector_Geometry::Invert_Matrix_3x3_Checked(cell.Cr_Orth_cel, cell.Orth_Cr_cel, singular);
    if (singular != 0) {
        Set_Cell_Metrics_Error(Bad_Cell_Message);
        return;
    }

    cell.GD = detail::metric(cell.Lengths, ca, cb, cg);
    cell.GR = detail::metric(cell.RLengths, Cosine_Deg_Single(cell.RAngles[0]), Cosine_Deg_Single(cell.RAngles[1]),
                             Cosine_Deg_Single(cell.RAngles[2]));

    if (cell.Cart_Frame == 'C') {
        // Rows of Orth_Cr_cel are the Cartesian reciprocal axes, so its transpose maps H to Hc.
        cell.BL_M = detail::transpose(cell.Orth_Cr_cel);
        cell.BL_Minv = detail::transpose(cell.Cr_Orth_cel);
        return;
    }
    // Busing & Levy (1967), Acta Cryst. 22, 457, eq. 3: a* along x, b* in the a*b*-plane.
    const Vec3<float>& r = cell.RLengths;
    const float cbr = Cosine_Deg_Single(cell.RAngles[1]), cgr = Cosine_Deg_Single(cell.RAngles[2]);
    const float sbr = Sine_Deg_Single(cell.RAngles[1]), sgr = Sine_Deg_Single(cell.RAngles[2]);
    cell.BL_M = {};
    cell.BL_M[0] = {r[0], r[1] * cgr, r[2] * cbr};
    cell.BL_M[1] = {0.0f, r[1] * sgr, -r[2] * sbr * ca};
    cell.BL_M[2] = {0.0f, 0.0f, 1.0f / l[2]};
    LTMD_Vector_Geometry::Invert_Matrix_3x3_Checked(cell.BL_M, cell.BL_Minv, singular);
    if (singular != 0) Set_Cell_Metrics_Error(Bad_Cell_Message);
}

}  // namespace LTMD_Unit_Cell
