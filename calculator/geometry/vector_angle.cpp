#include "calculator/geometry/vector_angle.hpp"

#include <cstddef>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

void Write_Line(const std::string& line) { WRITE_INFO(Trim_Right(line)); }

}  // namespace

void CALCUL_VECTOR_ANGLE(std::string_view INPUT_STRING) {
    const std::string_view mode = Trim_Right(INPUT_STRING);
    if (Shared_State().DEBUG.Debug_mod_level_2) WRITE_DEBUG_PROC_LEVEL(2, "calcul_vector_angle (" + std::string(mode) + ")");
    const Keyword_Flags& flags = Shared_State().KEYWORD_FLAGS;
    const Cell_Matrices& cell = Shared_State().CELL_MATRICES;
    const bool direct = mode == "direct";
    if (!direct && mode != "reciprocal") return;

    const auto& U1 = direct ? flags.U1_DA : flags.U1_RA;
    const auto& U2 = direct ? flags.U2_DA : flags.U2_RA;
    const int count = direct ? flags.NB_DIR_ANG : flags.NB_REC_ANG;
    const Mat3<float>& orth = direct ? cell.ORTH_MATRIX : cell.REC_ORTH_MATRIX;
    const Mat3<float>& metric = direct ? cell.METRIC_TENSOR : cell.REC_METRIC_TENSOR;
    const std::string_view unit = direct ? "A" : "A-1";

    WRITE_INFO("");
    WRITE_INFO(direct ? "   >> Calculation of angle between two vectors of the direct space:"
                      : "   >> Calculation of angle between two vectors of the reciprocal space:");
    for (int I = 0; I < count && I < Keyword_Flags::Max_Vector_Pairs; ++I) {
        const Vec3<float>& V1 = U1[std::size_t(I)];
        const Vec3<float>& V2 = U2[std::size_t(I)];
        float V1_LONG = 0.0f, V2_LONG = 0.0f, AUX = 0.0f;
        LENGTH(orth, V1, V1_LONG);
        LENGTH(orth, V2, V2_LONG);
        Vec3<float> W{};
        MATVEC(metric, V1, W);
        SCALPR(V2, W, AUX);

        WRITE_INFO("");
        Write_Line(runtime::Format("(A,3F8.4,A,F8.4,1X,A)", " -> Vector 1: ", V1, " Length: ", V1_LONG, unit));
        Write_Line(runtime::Format("(A,3F8.4,A,F8.4,1X,A)", " -> Vector 2: ", V2, " Length: ", V2_LONG, unit));
        // A vector of no length (or no cell yet) has no direction: the cosine would divide by 0.
        if (!(V1_LONG > 0.0f) || !(V2_LONG > 0.0f)) {
            WRITE_INFO(" -> Angle between them: not defined (vector of zero length)");
            continue;
        }
        const float ANGLE = LTMD_Numerics::Arccos_Deg_Single(AUX / V1_LONG / V2_LONG);
        Write_Line(runtime::Format("(A,F8.4,A)", " -> Angle between them: ", ANGLE, " degrees"));
    }
}

}  // namespace Calculator
