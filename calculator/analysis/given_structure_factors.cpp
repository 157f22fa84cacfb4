/*
 * Computes and prints the structure factor of each reflection in the SF_H list. The space group,
 * cell volume and cell object are prepared first, since the absence test, the reciprocal cell and
 * the shell generation depend on them. Each given reflection then gets its sin(theta)/lambda from
 * the reciprocal cell, a thin shell of unique reflections is generated around that value, and the
 * structure factors of the whole shell are calculated. Only the shell members equivalent to the
 * given reflection are printed.
 */
#include "calculator/analysis/given_structure_factors.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "calculator/analysis/reflection_generation.hpp"
#include "calculator/geometry/cell_volume.hpp"
#include "calculator/geometry/d_spacings.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/current_space_group.hpp"
#include "calculator/shared/cell_object.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/crystal/fcalc.hpp"
#include "library/crystal/reflections_absences.hpp"
#include "library/crystal/reflections_equivalents.hpp"
#include "library/crystal/reflections_generation.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

constexpr float Pi = 3.1415927f;

// Returns nothing, which lets the checks below report and leave in one return statement.
void Framed(std::string_view text) {
    WRITE_INFO("");
    WRITE_INFO(text);
    WRITE_INFO("");
}

}  // namespace

void CALCUL_SFAC_HKL() {
    using LTMD_Numerics::Sine_Deg_Single;
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "calcul_SFAC_hkl");
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    auto& C = Shared_State().CELL_AND_BEAM_DATA;
    auto& SPG = Shared_State().SYMMETRY_DATA.SPG;
    if (Shared_State().ATOM_LIST_DATA.atom_count <= 0) return Framed("  !! No input atoms !!");

    Build_Current_Space_Group();
    if (SPG.IT_Number == 0 && SPG.Multiplicity == 0) return Framed("  !! No defined space group !!");

    // A volume below 0.1 counts as not calculated yet; one already in place is used as it stands.
    if (C.CELL_VOLUME < 0.1f) VOLUME_CALCULATION("out");
    CREATE_CELL_OBJECT();
    const auto& P = C.PARAM;
    const float V = C.CELL_VOLUME;
    // Written as a negated comparison so that a volume that is not a number is refused too, before
    // it is used as a divisor.
    if (!(V > 0.0f) || !std::isfinite(V)) return Framed("  !! The cell parameters give no usable cell volume !!");
    // Reciprocal lengths without the 2 pi factor, as a* = b c sin(alpha) / V. A right-angled cell
    // of 5, 6 and 7 gives 42 / 210 = 0.2, which is 1/5.
    const float A_STAR = P[1] * P[2] * Sine_Deg_Single(P[3]) / V;
    const float B_STAR = P[2] * P[0] * Sine_Deg_Single(P[4]) / V;
    const float C_STAR = P[0] * P[1] * Sine_Deg_Single(P[5]) / V;
    const float ALFA_RAD = P[3] * Pi / 180.0f, BETA_RAD = P[4] * Pi / 180.0f, GAMA_RAD = P[5] * Pi / 180.0f;
    // Cosines of the reciprocal angles, needed for the cross terms of 1/d^2; they vanish, up to
    // rounding, when all cell angles are 90 degrees.
    const float COS_ALFA_STAR =
        (std::cos(BETA_RAD) * std::cos(GAMA_RAD) - std::cos(ALFA_RAD)) / (std::sin(BETA_RAD) * std::sin(GAMA_RAD));
    const float COS_BETA_STAR =
        (std::cos(GAMA_RAD) * std::cos(ALFA_RAD) - std::cos(BETA_RAD)) / (std::sin(GAMA_RAD) * std::sin(ALFA_RAD));
    const float COS_GAMA_STAR =
        (std::cos(ALFA_RAD) * std::cos(BETA_RAD) - std::cos(GAMA_RAD)) / (std::sin(ALFA_RAD) * std::sin(BETA_RAD));

    const std::string_view beam = C.BEAM_TYPE;
    // Only the leading characters are compared, so text after the beam name does not matter, and
    // any beam that is neither neutrons nor electrons is treated as X-rays.
    const bool neutrons = beam.substr(0, 8) == "neutrons", electrons = !neutrons && beam.substr(0, 9) == "electrons";
    WRITE_INFO("");
    WRITE_INFO(neutrons    ? "    . Structure factor calculation (neutrons)"
               : electrons ? "    . Structure factor calculation (electrons)"
                           : "    . Structure factor calculation (X-rays)");
    WRITE_INFO("      ----------------------------------------");
    WRITE_INFO("");
    if (K.KEYWORD_WAVE) WRITE_INFO(runtime::Format("(5X,A,F10.5)", ". Wavelength : ", C.wavelength));

    const auto atoms = Calculator_Site_Atoms();
    Note_Isotropic_Displacement_Used();
    const std::optional<std::string_view> code =
        neutrons ? std::optional<std::string_view>("NUC") : electrons ? std::optional<std::string_view>("ELE") : std::nullopt;
    // X-ray factors carry the f' and f'' of the wavelength in force, as GEN_HKL's do: the two
    // keywords give the same F for the same reflection. Without a wavelength there are none,
    // and the screen says so.
    const bool xrays = !neutrons && !electrons;
    const std::optional<float> wave = xrays && K.KEYWORD_WAVE ? std::optional<float>(C.wavelength) : std::nullopt;
    if (xrays && !K.KEYWORD_WAVE) WRITE_INFO("     . No wavelength (WAVE): f' and f'' are not applied.");
    // With f'' applied a reflection and its Friedel mate differ: the shells then keep the two
    // apart and the given reflection's row is one of its own equivalents only.
    const bool friedel = !wave.has_value();
    // The column header, once, before the first reflection (also one without a shell).
    bool header = false;
    // Called after the shell calculation and also on the path without a shell; the flag keeps it
    // to one header however many reflections follow. Absent reflections do not trigger it.
    const auto Write_Header = [&] {
        if (header) return;
        header = true;
        WRITE_INFO("");
        WRITE_INFO(K.KEYWORD_WAVE ? "           H   K   L   Mult      2Theta     SinTh/Lda         dspc         |Fc|"
                                    "         Phase          F-Real        F-Imag       |Fc|^2"
                                  : "           H   K   L   Mult   SinTh/Lda          dspc         |Fc|         Phase"
                                    "          F-Real        F-Imag       |Fc|^2");
        WRITE_INFO("");
    };
    // The stored count is held within the list capacity, so the loop cannot index past it.
    const int count = std::clamp(K.NB_HKL_SF, 0, Keyword_Flags::Max_Hkl_List);
    for (int i = 0; i < count; ++i) {
        const auto& given = K.SF_H[std::size_t(i)];
        // Indices are cut towards zero, not rounded: 1.9 becomes 1 and -1.9 becomes -1.
        const float h = std::trunc(given[0]), k = std::trunc(given[1]), l = std::trunc(given[2]);
        if (LTMD_REFLECTIONS_UTILITIES::Is_Absent_Reflection_Real({h, k, l}, SPG)) {
            Framed(runtime::Format("(A,3I3,A)", " Reflection (", int(h), int(k), int(l),
                                   ") is absent in the current space group !"));
            continue;
        }
        // The general triclinic form of 1/d^2. For a cubic cell of 5 and reflection 2 0 0 it gives
        // 4 * 0.04 = 0.16, hence d = 2.5 and sin(theta)/lambda = 0.2.
        const float inv_d2 = h * h * A_STAR * A_STAR + k * k * B_STAR * B_STAR + l * l * C_STAR * C_STAR +
                             2.0f * h * k * A_STAR * B_STAR * COS_GAMA_STAR + 2.0f * k * l * B_STAR * C_STAR * COS_ALFA_STAR +
                             2.0f * l * h * C_STAR * A_STAR * COS_BETA_STAR;
        const float D_HKL = 1.0f / std::sqrt(inv_d2);
        const float STL_HKL = 0.5f / D_HKL;
        float ANGLE_2THETA = 0.0f;
        if (K.KEYWORD_WAVE) {
            // Bragg's law: Z is sin(theta). A wavelength of 1.5 with d = 2.5 gives Z = 0.3 and
            // 2theta of about 34.9 degrees.
            const float Z = C.wavelength / (2.0f * D_HKL);
            // The arcsine is taken through the arctangent, which would divide by zero at Z = 1;
            // from there on, where the reflection cannot be reached, 2theta is set to 180.
            const float t0 = Z * Z >= 1.0f ? 180.0f : 2.0f * std::atan(Z / std::sqrt(1.0f - Z * Z)) * 180.0f / Pi;
            ANGLE_2THETA = Shifted_2Theta(t0);
        }
        // 0 0 0 has no shell.
        if (!(STL_HKL > 0.0f) || !std::isfinite(STL_HKL)) {
            // An infinite d gives sin(theta)/lambda = 0 here, so the reflection gets the header
            // but no row.
            Write_Header();
            continue;
        }
        // One percent on either side keeps the reflection inside the shell despite
        // single-precision rounding: 0.2 gives 0.198 to 0.202. Other reflections can fall in the
        // same window, hence the equivalence test below.
        const float smin = 0.99f * STL_HKL, smax = 1.01f * STL_HKL;
        const int N = std::max(Min_Shell_Capacity,
                               LTMD_REFLECTIONS_UTILITIES::Reflections_In_Shell_Estimate(smax, C.CRYSTAL_CELL.Volume, smin));
        LTMD_REFLECTIONS_UTILITIES::Hkl_Set_Type list;
        LTMD_REFLECTIONS_UTILITIES::Generate_Unique_SF_Reflections_Sorted(C.CRYSTAL_CELL, SPG, friedel, smin, smax, 's',
                                                                          N, list);
        // The work tables are sized from this list, so they are set up again for every shell, with
        // the same beam code and wavelength as the calculation that follows.
        LTMD_Fcalc::Allocate_Fcalc_Work_Tables(list, atoms, SPG, code, wave);
        LTMD_Fcalc::Fcalc_Reflection_List(atoms, SPG, list, code, wave);
        Write_Header();
        const int n = std::clamp(list.NRef, 0, int(list.Ref.size()));
        for (int j = 0; j < n; ++j) {
            const auto& ref = list.Ref[std::size_t(j)];
            // The row of the given reflection is its representative among the equivalents
            // (Friedel mates included when they are merged), whatever indices the generator
            // chose for it.
            if (!LTMD_REFLECTIONS_UTILITIES::HKL_Equivalent_Real(
                    {float(ref.Hkl[0]), float(ref.Hkl[1]), float(ref.Hkl[2])}, {h, k, l}, SPG, friedel))
                continue;
            const float f2 = ref.F_Calc * ref.F_Calc;
            if (K.KEYWORD_WAVE)
                WRITE_INFO(runtime::Format("(I5,3X,3I4,I5,7F14.5)", i + 1, ref.Hkl, ref.Mult, ANGLE_2THETA, ref.Stl,
                                           0.5f / ref.Stl, ref.F_Calc, ref.Phase, ref.A, ref.B) +
                           Table_Column(f2, 14, 3));
            else
                WRITE_INFO(runtime::Format("(I5,3X,3I4,I5,6F14.5)", i + 1, ref.Hkl, ref.Mult, ref.Stl, 0.5f / ref.Stl,
                                           ref.F_Calc, ref.Phase, ref.A, ref.B) +
                           Table_Column(f2, 14, 3));
        }
    }
    WRITE_INFO("");
}

}  // namespace Calculator
