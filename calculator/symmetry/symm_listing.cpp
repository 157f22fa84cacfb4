#include "calculator/symmetry/symm_listing.hpp"

#include <algorithm>
#include <cmath>

#include "calculator/keywords/cif_output_blocks.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

constexpr float Unit_Tolerance = 1.0e-4f;

void Write(const std::string& line) { WRITE_INFO(Trim_Right(line)); }

// A row text as the listing shows it: at least 12 characters, a longer one whole.
std::string Padded(const std::string& text) {
    std::string out(Trim_Right(text));
    if (out.size() < 12) out.append(12 - out.size(), ' ');
    return out;
}

bool Is_Identity(const Mat3<float>& A) {
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j)
            if (std::fabs(A[i][j] - (i == j ? 1.0f : 0.0f)) >= Unit_Tolerance) return false;
    return true;
}

}  // namespace

void MATRICE_IDENTITY(const Mat3<float>& ROT, bool& IDENTITY, bool& INVERSION) {
    IDENTITY = false;
    INVERSION = false;
    bool off_diagonal_zero = true;
    bool plus_one = true, minus_one = true;
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            if (i == j) {
                plus_one = plus_one && std::fabs(ROT[i][j] - 1.0f) < Unit_Tolerance;
                minus_one = minus_one && std::fabs(ROT[i][j] + 1.0f) < Unit_Tolerance;
            } else {
                off_diagonal_zero = off_diagonal_zero && std::fabs(ROT[i][j]) < Unit_Tolerance;
            }
        }
    IDENTITY = off_diagonal_zero && plus_one;
    INVERSION = off_diagonal_zero && minus_one;
}

void GET_OPERATION(std::string& OPERATION_STRING, const Mat3<float>& ROT, const Vec3<float>& TRANS) {
    float& det = Shared_State().KEYWORD_FLAGS.SYMM_OP_DET;
    det = MATRIX_DETERMINANT_33(ROT);
    const bool det_plus = std::fabs(det - 1.0f) <= Unit_Tolerance;
    const bool det_minus = std::fabs(det + 1.0f) <= Unit_Tolerance;
    if (!det_plus && !det_minus) {
        Write(runtime::Format("(A,F5.2)", "  Mat_det: ", det));
        OPERATION_STRING = "No valid symmetry operation";
        return;
    }
    bool IDENTITY = false, INVERSION = false;
    MATRICE_IDENTITY(ROT, IDENTITY, INVERSION);
    // The identity and the inversion: a translation makes the first a pure translation, and
    // only moves the centre of the second (to half the translation).
    if (IDENTITY) {
        const bool moved = std::fabs(TRANS[0]) >= Unit_Tolerance || std::fabs(TRANS[1]) >= Unit_Tolerance ||
                           std::fabs(TRANS[2]) >= Unit_Tolerance;
        OPERATION_STRING = moved ? "Pure translation" : "Identity";
        return;
    }
    if (INVERSION) {
        OPERATION_STRING = "Inversion";
        return;
    }
    // A rotation is a screw axis, and a reflection a glide plane, when its intrinsic translation
    // w = (1/n) (t + R t + ... + R^(n-1) t) is not zero, n being the order of R (2 for a
    // reflection). The location part of the translation (an axis or a plane off the origin)
    // adds nothing to w. An improper rotation other than a reflection has no such part.
    if (det_minus && !Is_Identity(MATMUL_33(ROT, ROT))) {
        OPERATION_STRING = "Rotoinversion";  // -3, -4, -6
        return;
    }
    // (R, t)^n = (I, t + R t + ... + R^(n-1) t); a rotation of no finite order stops at 12.
    Vec3<float> sum = TRANS;
    Mat3<float> power = ROT;
    int order = 1;
    while (!Is_Identity(power) && order < 12) {
        const Vec3<float> term = MV_PRODUCT(TRANS, power);
        for (std::size_t i = 0; i < 3; ++i) sum[i] += term[i];
        power = MATMUL_33(power, ROT);
        ++order;
    }
    // An intrinsic part of whole numbers is a lattice translation: no screw or glide.
    bool intrinsic = false;
    for (std::size_t i = 0; i < 3; ++i) {
        const float w = sum[i] / float(order);
        intrinsic = intrinsic || std::fabs(w - std::floor(w + 0.5f)) >= Unit_Tolerance;
    }
    if (det_plus)
        OPERATION_STRING = intrinsic ? "Screw axis" : "Pure rotation";
    else
        OPERATION_STRING = intrinsic ? "Glide plane" : "Rotoinversion";
}

void WRITE_SYMM_OP_MAT() {
    if (Shared_State().DEBUG.Debug_mode && (Shared_State().DEBUG.Debug_mod_level_2 || Shared_State().DEBUG.Debug_mod_level_3))
        WRITE_DEBUG_PROC_LEVEL(2, "write_symm_op_mat");
    const Symmetry_Data& s = Shared_State().SYMMETRY_DATA;
    const Keyword_Flags& flags = Shared_State().KEYWORD_FLAGS;
    WRITE_INFO("");
    WRITE_INFO("");
    if (flags.KEYWORD_SG) {
        Write("  >>> SYMMETRY OPERATORS FOR: " + std::string(Trim_Right(s.SPG_symbol)) + " <<<");
        WRITE_INFO("      --------------------------------------------");
    } else {
        WRITE_INFO("  >>> SYMMETRY OPERATORS: <<<");
        WRITE_INFO("      ------------------");
    }
    WRITE_INFO("");
    std::string OPERATION_STRING;
    const int count = std::clamp(s.SYMM_OP_count, 0, Max_Symm_Op);
    for (int n = 0; n < count; ++n) {
        const std::size_t k = std::size_t(n);
        const auto& R = s.SYMM_OP_ROT[k];
        const auto& t = s.SYMM_OP_TRANS[k];
        const auto& texts = s.SYMM_OP_STRING[k];
        GET_OPERATION(OPERATION_STRING, R, t);
        WRITE_INFO("");
        Write(runtime::Format("(A,I3,A)", "   . SYMM #", n + 1, ":    ") + Padded(texts[0]) + Padded(texts[1]) +
              Padded(texts[2]) + "       ==> " + OPERATION_STRING);
        Write(runtime::Format("(A,F5.2)", "     _det = ", flags.SYMM_OP_DET));
        WRITE_INFO("");
        if (flags.SYMM_TEXT_FORM)
            Write(runtime::Format("(5X,A,3(2X,3F4.0,2X,F6.3))", " * Matrix (r+t): ", R[0][0], R[0][1], R[0][2], t[0],
                                  R[1][0], R[1][1], R[1][2], t[1], R[2][0], R[2][1], R[2][2], t[2]));
        WRITE_INFO("");
        WRITE_INFO("       > rotational part:");
        for (std::size_t i = 0; i < 3; ++i)
            Write(runtime::Format("(10X,A,3F9.4,A)", "|", R[i][0], R[i][1], R[i][2], " |"));
        WRITE_INFO("");
        WRITE_INFO("       > translational part:");
        Write(runtime::Format("(10X,3F9.4)", t[0], t[1], t[2]));
        WRITE_INFO("");
        static constexpr std::array<const char*, 3> Names = {" new_x = ", " new_y = ", " new_z = "};
        for (std::size_t i = 0; i < 3; ++i)
            Write(runtime::Format("(5X,A,F9.4,A,F9.4,A,F9.4,A,F9.4)", Names[i], R[i][0], " * x  + ", R[i][1],
                                  " * y  + ", R[i][2], " * z  + ", t[i]));
        WRITE_INFO("");
    }
    if (flags.KEYWORD_CREATE_CIF) {
        // The list just shown replaces the space-group items and operator loop an earlier
        // listing left in the CIF block.
        const Cif_Output_Superseding latest;
        WRITE_CIF_FILE("SPACE_GROUP");
    }
}

}  // namespace Calculator
