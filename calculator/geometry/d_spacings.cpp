#include "calculator/geometry/d_spacings.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "calculator/geometry/cell_volume.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/crystal/reflections_absences.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

constexpr float Pi = 3.1415927f;
constexpr float Four_Pi = 12.566371f;

// The reciprocal lengths and the cosines of the reciprocal angles of PARAM with the volume V.
struct Reciprocal_Cell {
    float as = 0.0f, bs = 0.0f, cs = 0.0f;
    float cos_as = 0.0f, cos_bs = 0.0f, cos_gs = 0.0f;
};

Reciprocal_Cell Reciprocal_Of(const std::array<float, 6>& p, float V) {
    using LTMD_Numerics::Sine_Deg_Single;
    Reciprocal_Cell r;
    r.as = p[1] * p[2] * Sine_Deg_Single(p[3]) / V;
    r.bs = p[2] * p[0] * Sine_Deg_Single(p[4]) / V;
    r.cs = p[0] * p[1] * Sine_Deg_Single(p[5]) / V;
    const float al = p[3] * Pi / 180.0f, be = p[4] * Pi / 180.0f, ga = p[5] * Pi / 180.0f;
    r.cos_as = (std::cos(be) * std::cos(ga) - std::cos(al)) / (std::sin(be) * std::sin(ga));
    r.cos_bs = (std::cos(ga) * std::cos(al) - std::cos(be)) / (std::sin(ga) * std::sin(al));
    r.cos_gs = (std::cos(al) * std::cos(be) - std::cos(ga)) / (std::sin(al) * std::sin(be));
    return r;
}

float Inverse_D_Squared(const Reciprocal_Cell& r, float h, float k, float l) {
    return h * h * r.as * r.as + k * k * r.bs * r.bs + l * l * r.cs * r.cs + 2.0f * h * k * r.as * r.bs * r.cos_gs +
           2.0f * k * l * r.bs * r.cs * r.cos_as + 2.0f * l * h * r.cs * r.as * r.cos_bs;
}

// Theta (degrees) of z = lambda / (2 d), or the given value when there is no Bragg angle.
float Bragg_Angle(float z, float unreachable) {
    if (!(z * z < 1.0f)) return unreachable;
    return std::atan(z / std::sqrt(1.0f - z * z)) * 180.0f / Pi;
}

}  // namespace

void CALCUL_DHKL() {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "calcul_dhkl");
    if (cell.CELL_VOLUME < 0.1f) {
        VOLUME_CALCULATION("out");
        // A refused cell has no reciprocal cell: its refusal was reported and there is nothing
        // to list.
        if (!f.KEYWORD_CELL) return;
    }

    WRITE_INFO("");
    WRITE_INFO("    . d_hkl CALCULATIONS");
    WRITE_INFO("      ------------------");
    WRITE_INFO("");
    const bool wave = f.KEYWORD_WAVE;
    const float lambda = cell.wavelength;
    if (wave) {
        WRITE_INFO(runtime::Format("(5X,A,F10.5,A)", "Wave = ", lambda, " A"));
        WRITE_INFO("");
        WRITE_INFO("        h      k      l               d_hkl(A)   stl_hkl(A-1)     Q_hkl(A-1)   theta(deg.)    2theta(deg.)");
    } else {
        WRITE_INFO("        h      k      l               d_hkl(A)   stl_hkl(A-1)     Q_hkl(A-1)");
    }
    WRITE_INFO("");

    const Reciprocal_Cell r = Reciprocal_Of(cell.PARAM, cell.CELL_VOLUME);
    const int listed = std::clamp(f.NB_HKL, 0, Keyword_Flags::Max_Hkl_List);
    const bool satellites = f.KEYWORD_QVEC;
    const int rows = satellites ? 3 * listed : listed;
    const auto& q = cell.QVEC;
    int n = 1;
    for (int i = 1; i <= rows; ++i) {
        std::array<float, 3> hkl{};
        if (!satellites) {
            hkl = f.H[static_cast<std::size_t>(i - 1)];
            f.IND_H = ' ';
        } else {
            // Each listed reflection n gives three rows: hkl, hkl - q, hkl + q.
            const auto& base = f.H[static_cast<std::size_t>(n - 1)];
            const int place = i - 3 * (n - 1);
            const float sign = place == 1 ? 0.0f : (place == 2 ? -1.0f : 1.0f);
            if (place == 1 && n != 1) WRITE_INFO("");
            for (std::size_t c = 0; c < 3; ++c) hkl[c] = base[c] + sign * q[c];
            f.IND_H = place == 1 ? ' ' : (place == 2 ? '-' : '+');
            if (place == 3) ++n;
        }
        // The space group decides on each row's own indices; the group counter above has
        // already moved on, so a forbidden row leaves the satellites that follow in place.
        if (f.KEYWORD_SG && LTMD_REFLECTIONS_UTILITIES::Is_Absent_Reflection_Real(hkl, Shared_State().SYMMETRY_DATA.SPG)) {
            WRITE_INFO(runtime::Format("(5X,3(1X,F6.2),5X,A)", hkl[0], hkl[1], hkl[2], " <<< not allowed !"));
            continue;
        }
        const float d = 1.0f / std::sqrt(Inverse_D_Squared(r, hkl[0], hkl[1], hkl[2]));
        const float stl = 1.0f / (2.0f * d);
        const float Q = Four_Pi * stl;
        std::string line = satellites ? runtime::Format("(4X,A1)", std::string(1, f.IND_H)) : std::string(5, ' ');
        line += runtime::Format("(3(1X,F6.2),5X,3(5X,F10.4))", hkl[0], hkl[1], hkl[2], d, stl, Q);
        if (wave) {
            const float two_theta = Shifted_2Theta(2.0f * Bragg_Angle(lambda / (2.0f * d), 90.0f));
            line += runtime::Format("(2(5X,F10.4))", 0.5f * two_theta, two_theta);
        }
        WRITE_INFO(LTMD_Text_Utilities::Trim_Right(line));
    }
    WRITE_INFO("");
}

void CALCUL_2THETA(float stl, float& two_theta) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "calcul_2theta");
    two_theta = 2.0f * Bragg_Angle(stl * Shared_State().CELL_AND_BEAM_DATA.wavelength, 90.0f);
}

float Shifted_2Theta(float two_theta) {
    const Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    const float rad = two_theta * Pi / 180.0f;
    return two_theta + f.SHIFT_2TH_CONSTANT + f.SHIFT_2TH_COS * std::cos(rad) + f.SHIFT_2TH_SIN * std::sin(rad);
}

namespace {

// sin(theta)/lambda and d of every loaded reflection from PARAM, and with_theta theta from the
// wavelength (a reflection of no d keeps its theta).
void Derive_From_Cell(bool with_theta) {
    const Cell_And_Beam_Data& cell = Shared_State().CELL_AND_BEAM_DATA;
    // The reciprocal cell of PARAM with the volume of those parameters.
    const auto& p = cell.PARAM;
    using LTMD_Numerics::Cosine_Deg_Single;
    const float ca = Cosine_Deg_Single(p[3]), cb = Cosine_Deg_Single(p[4]), cg = Cosine_Deg_Single(p[5]);
    const float V = p[0] * p[1] * p[2] * std::sqrt(1.0f - ca * ca - cb * cb - cg * cg + 2.0f * ca * cb * cg);
    const Reciprocal_Cell r = Reciprocal_Of(p, V);
    Hkl_Arrays& A = Shared_State().HKL_ARRAYS;
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(A.hkl_count, 0)),
                                                    std::min({A.h.size(), A.k.size(), A.l.size(), A.sinTheta_lambda.size(),
                                                              A.d_hkl.size(), A.Theta_hkl.size()}));
    for (std::size_t i = 0; i < count; ++i) {
        const float s2 = Inverse_D_Squared(r, static_cast<float>(A.h[i]), static_cast<float>(A.k[i]), static_cast<float>(A.l[i]));
        A.sinTheta_lambda[i] = 0.5f * std::sqrt(s2);
        A.d_hkl[i] = 1.0f / (2.0f * A.sinTheta_lambda[i]);
        if (with_theta && A.d_hkl[i] > 1.0e-6f) A.Theta_hkl[i] = Bragg_Angle(cell.wavelength / (2.0f * A.d_hkl[i]), 90.0f);
    }
}

}  // namespace

void CALCUL_THETA() {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "calcul_theta");
    if (!f.KEYWORD_CELL) {
        WRITE_INFO_FRAMED("  !! CELL keyword mandatory for the Rint calculation procedure !!");
        return;
    }
    if (!f.KEYWORD_WAVE) {
        WRITE_INFO_FRAMED("  !! WAVE keyword mandatory for the Rint calculation procedure !!");
        return;
    }
    if (Shared_State().DEBUG.Debug_mode && Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "CALCUL_Q for all reflections");
    Derive_From_Cell(true);
    f.THETA_COMPUTED = true;
}

void Derive_Loaded_Reflections_From_New_Cell() {
    Keyword_Flags& f = Shared_State().KEYWORD_FLAGS;
    if (!f.KEYWORD_CELL) return;
    if (f.KEYWORD_WAVE) {
        CALCUL_THETA();
        return;
    }
    // d and sin(theta)/lambda need the cell alone; theta waits for a wavelength, whose keyword
    // computes it while the angles flag is off.
    Derive_From_Cell(false);
    f.THETA_COMPUTED = false;
}

}  // namespace Calculator
