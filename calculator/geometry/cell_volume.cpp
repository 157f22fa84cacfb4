#include "calculator/geometry/cell_volume.hpp"

#include <array>
#include <cmath>
#include <string>

#include "calculator/keywords/cif_output_blocks.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/cell_object.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/diffractometer/diffractometer_angles.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Numerics::Arccos_Deg_Single;
using LTMD_Numerics::Cosine_Deg_Single;
using LTMD_Numerics::Sine_Deg_Single;
using LTMD_Text_Utilities::Trim_Right;

void Value_Line(std::string_view label, float value, std::string_view unit) {
    WRITE_INFO(Trim_Right(runtime::Format("(A,F10.5,A)", label, value, unit)));
}

// Why the cell is not usable, empty when it is: its lengths positive, its angles between 0 and
// 180 degrees and its vectors spanning a volume (V / abc of at least Min_Cell_Volume_Ratio, which
// does not depend on the size of the cell, so a large cell is accepted like a small one of its
// shape). This stands for the inversion of the two orthogonalisation matrices, without its
// dependence on the scale.
std::string Cell_Problem(const std::array<float, 6>& p, float V) {
    if (std::string refusal = Cell_Refusal(p); !refusal.empty()) return refusal;
    if (!std::isfinite(V) || !(V / p[0] / p[1] / p[2] >= Min_Cell_Volume_Ratio)) return "the cell spans no volume";
    return {};
}

}  // namespace

void VOLUME_CALCULATION(std::string_view mode) {
    Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    const bool out = Trim_Right(mode) == "out";
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "volume_calculation (" + std::string(Trim_Right(mode)) + ")");

    CREATE_CELL_OBJECT();

    if (f.ON_SCREEN && out) {
        WRITE_INFO("");
        WRITE_INFO("          Crystallographic unit cell ");
        WRITE_INFO("          --------------------------");
        WRITE_INFO("");
    }

    std::array<float, 6>& p = cell.PARAM;
    float ca = Cosine_Deg_Single(p[3]), cb = Cosine_Deg_Single(p[4]), cg = Cosine_Deg_Single(p[5]);
    const float D = 2.0f * ca * cb * cg - ca * ca - cb * cb - cg * cg;
    // The supplements of the three angles flip the sign of the triple product only.
    const float D_supplements = -2.0f * ca * cb * cg - ca * ca - cb * cb - cg * cg;
    if (D < -1.0f && p[3] + p[4] + p[5] > 360.0f && D_supplements > -1.0f) {
        // A negative squared volume from angles that add up to more than 360 degrees (130, 130,
        // 130): their supplements give the valid cell (50, 50, 50). Angles that fail otherwise
        // (10, 10, 170: one larger than the two others together) stay as given, and the cell is
        // refused below: their supplements would be another cell.
        // The cell taken is not the one given: the user is told, in every mode.
        const auto Angles = [&p] { return runtime::Format("(F0.2,', ',F0.2,', ',F0.2)", p[3], p[4], p[5]); };
        const std::string given = Angles();
        for (int i = 3; i < 6; ++i) p[static_cast<std::size_t>(i)] = 180.0f - p[static_cast<std::size_t>(i)];
        WRITE_INFO_FRAMED("  ! The angles " + given + " add up to more than 360 degrees and span no cell: their" +
                          " supplements " + Angles() + " are taken instead !");
        ca = Cosine_Deg_Single(p[3]);
        cb = Cosine_Deg_Single(p[4]);
        cg = Cosine_Deg_Single(p[5]);
        // The library's cell record is the cell reported: the routines that take their
        // Cartesian coordinates from it (the polyhedra of CONN) need the valid angles.
        CREATE_CELL_OBJECT();
    }

    if (Shared_State().DEBUG.Debug_mode && Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "volume (direct space)");
    const float V = p[0] * p[1] * p[2] * std::sqrt(1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg);
    cell.CELL_VOLUME = V;

    if (Shared_State().DEBUG.Debug_mode && Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "reciprocal parameters");
    const float sa = Sine_Deg_Single(p[3]), sb = Sine_Deg_Single(p[4]), sg = Sine_Deg_Single(p[5]);
    std::array<float, 6>& r = cell.REC_PARAM;
    r[0] = p[1] * p[2] * sa / V;
    r[1] = p[2] * p[0] * sb / V;
    r[2] = p[0] * p[1] * sg / V;
    r[3] = Arccos_Deg_Single((cb * cg - ca) / (sb * sg));
    r[4] = Arccos_Deg_Single((cg * ca - cb) / (sg * sa));
    r[5] = Arccos_Deg_Single((ca * cb - cg) / (sa * sb));

    if (Shared_State().DEBUG.Debug_mode && Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "volume (reciprocal space)");
    cell.REC_CELL_VOLUME = 1.0f / V;

    ORTHOG({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, Shared_State().CELL_MATRICES.ORTH_MATRIX);
    ORTHOG({r[0], r[1], r[2]}, {r[3], r[4], r[5]}, Shared_State().CELL_MATRICES.REC_ORTH_MATRIX);
    METRIC({p[0], p[1], p[2]}, {p[3], p[4], p[5]}, Shared_State().CELL_MATRICES.METRIC_TENSOR);
    METRIC({r[0], r[1], r[2]}, {r[3], r[4], r[5]}, Shared_State().CELL_MATRICES.REC_METRIC_TENSOR);

    if (const std::string problem = Cell_Problem(p, V); !problem.empty()) {
        WRITE_INFO("  ! " + problem + " !");
        WRITE_INFO(" => Bad cell parameters!");
        f.KEYWORD_CELL = false;
        return;
    }

    if (f.ON_SCREEN && out) {
        WRITE_INFO("            >>> Direct cell parameters:  ");
        Value_Line("                 .     a = ", p[0], " (A)");
        Value_Line("                 .     b = ", p[1], " (A)");
        Value_Line("                 .     c = ", p[2], " (A)");
        Value_Line("                 .  alfa = ", p[3], " (deg)");
        Value_Line("                 .  beta = ", p[4], " (deg)");
        Value_Line("                 . gamma = ", p[5], " (deg)");
        WRITE_INFO("");
        WRITE_INFO(Trim_Right(runtime::Format("(A,F15.2,A)", "                 . unit cell volume : ", V, " A3")));
        WRITE_INFO("");
        WRITE_INFO("            >>> Reciprocal cell parameters:  ");
        Value_Line("                 .     a* = ", r[0], " (A-1)");
        Value_Line("                 .     b* = ", r[1], " (A-1)");
        Value_Line("                 .     c* = ", r[2], " (A-1)");
        Value_Line("                 .  alfa* = ", r[3], " (deg-1)");
        Value_Line("                 .  beta* = ", r[4], " (deg-1)");
        Value_Line("                 . gamma* = ", r[5], " (deg-1)");
        WRITE_INFO("");
        Value_Line("                 . reciprocal volume = ", cell.REC_CELL_VOLUME, " A-3");
        WRITE_INFO("");
    }

    if (out && f.KEYWORD_CREATE_CIF) {
        Begin_Cif_Output_Cell(p);
        WRITE_CIF_FILE("UNIT_CELL_INFO");
        WRITE_CIF_FILE(f.CELL_ESD_KNOWN ? "CELL_PARAM_ESD" : "CELL_PARAM");
    }
    if (out && cell.UB_MATRIX_GIVEN) WRITE_UB_MATRIX();
}

void WRITE_UB_MATRIX() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "write_UB_matrix");
    const auto& ub = Shared_State().CELL_AND_BEAM_DATA.UB_MATRIX;
    static constexpr std::array<std::string_view, 3> Labels{"  UB_matrix 11 12 13: ", "  UB_matrix 21 22 23: ",
                                                            "  UB_matrix 31 32 33: "};
    for (std::size_t i = 0; i < 3; ++i)
        WRITE_INFO(Trim_Right(runtime::Format("(A,3(1X,F10.5))", Labels[i], ub[i][0], ub[i][1], ub[i][2])));

    // The head of the library's report of the matrix, composed in memory with its layout.
    std::array<float, 6> direct{}, reciprocal{};
    LTMD_Diffractometer_Angles::Write_UB_Matrix_Cell_Report(ub, std::nullopt, &direct, &reciprocal);
    WRITE_INFO("");
    WRITE_INFO(" => Parameters deduced from the UB matrix");
    WRITE_INFO(Trim_Right(runtime::Format("(A,3F12.5,4X,3F9.4)", " => Direct     cell dimensions: ", direct[0], direct[1],
                                          direct[2], direct[3], direct[4], direct[5])));
    WRITE_INFO(Trim_Right(runtime::Format("(A,3F12.8,4X,3F9.4)", " => Reciprocal cell dimensions: ", reciprocal[0],
                                          reciprocal[1], reciprocal[2], reciprocal[3], reciprocal[4], reciprocal[5])));
    WRITE_INFO("");
}

}  // namespace Calculator
