/*
 * Turns a range given in sin(theta)/lambda, Q, d, 2theta or theta into limits of
 * sin(theta)/lambda, generates the reflections between them and sends them to one of two outputs.
 * With atoms and a wavelength, the structure-factor branch builds its own sorted list and computes
 * |Fc|, phases and, for a 2theta range, intensities and the pattern; otherwise the plain listing
 * gets the generated entries with a sort index. Settings, cell, symmetry and atoms come from
 * Shared_State(). The PM2K fragment also lives there: it has to be opened before either output
 * adds its peaks and closed afterwards, which writes it to disk.
 */
#include "calculator/analysis/reflection_generation.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "calculator/analysis/powder_pattern.hpp"
#include "calculator/analysis/reflection_listing.hpp"
#include "calculator/geometry/cell_volume.hpp"
#include "calculator/geometry/d_spacings.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/cell_object.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/fcalc.hpp"
#include "library/crystal/reflections_absences.hpp"
#include "library/crystal/reflections_generation.hpp"
#include "library/maths/numerics_sorting.hpp"
#include "library/maths/numerics_trig.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

using LTMD_REFLECTIONS_UTILITIES::Hkl_Entry_Type;
using LTMD_REFLECTIONS_UTILITIES::Hkl_Set_Type;
using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

constexpr float Pi = 3.1415927f;

// The test is case-sensitive, and a text shorter than start never matches.
bool Begins(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// A refused list: said between blank lines, and counted against the job (status 1 at its end).
void Refuse(std::string_view text) {
    WRITE_INFO("");
    WRITE_INFO(text);
    WRITE_INFO("");
    NOTE_REFUSED_CALCULATION();
}

// The structure-factor branch: table, intensities, fragment lines and pattern of the range
// smin..smax, at most num reflections.
void Structure_Factor_Branch(float smin, float smax, int num, bool on_screen) {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const auto& SPG = Shared_State().SYMMETRY_DATA.SPG;
    const float wavelength = Shared_State().CELL_AND_BEAM_DATA.wavelength;
    const std::string beam(Trim_Right(Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE));
    const bool neutrons = Begins(beam, "neutrons"), electrons = Begins(beam, "electrons");
    // A beam type that begins with neither word, an empty one included, is taken as X-rays. The
    // first letter of the code (N, E or X) selects the beam again in the calculation of each
    // single reflection.
    const std::string code = neutrons ? "NUC" : electrons ? "ELE" : "XRA";
    const std::string letter = code.substr(0, 1);
    // The table needs both the screen output and the request for a list. Without it the loops
    // below still run, because the PM2K lines and the pattern need their values.
    const bool table = on_screen && K.GEN_HKL_OUT;

    const auto atoms = Calculator_Site_Atoms();
    Note_Isotropic_Displacement_Used();
    Hkl_Set_Type list;
    // The list is generated afresh from the same limits instead of being taken over from
    // GENERATE_HKL; num, the count found there, is its upper bound.
    LTMD_REFLECTIONS_UTILITIES::Generate_Unique_SF_Reflections_Sorted(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL, SPG, true, smin,
                                                                      smax, 's', num, list);
    // The count is held within the stored records, since it sizes the work arrays and bounds each
    // loop over list.Ref.
    const int count = std::clamp(list.NRef, 0, int(list.Ref.size()));

    // The scattering-data report of the set-up goes through an anonymous scratch unit to the
    // screen: nothing is left in the user's folder.
    int unit = -1;
    // If no scratch unit can be had, unit goes back to -1 and the calculation goes on without the
    // report.
    if (table) {
        unit = runtime::Free_Unit();
        runtime::Open_Options options;
        options.status = runtime::Status::Scratch;
        options.access = runtime::Access::Read_Write;
        if (unit <= 0 || !runtime::Open(unit, "", options).ok()) unit = -1;
    }
    // The wavelength is handed over for X-rays only; neutrons and electrons pass no value.
    const std::optional<float> wave = code == "XRA" ? std::optional<float>(wavelength) : std::nullopt;
    LTMD_Fcalc::Allocate_Fcalc_Work_Tables(list, atoms, SPG, code, wave,
                                           unit > 0 ? std::optional<int>(unit) : std::nullopt);
    LTMD_Fcalc::Fcalc_Reflection_List(atoms, SPG, list, code == "XRA" ? std::nullopt : std::optional<std::string_view>(code));
    LTMD_Fcalc::Prepare_Fcalc_Work(atoms, code, wave);
    if (unit > 0) {
        // The report has just been written, so the unit stands at its end; without the rewind the
        // loop would read no line.
        runtime::Rewind(unit);
        for (std::string text; runtime::Read_Line(unit, text).ok();) WRITE_INFO(Trim_Right(text));
        (void)runtime::Close(unit);
    }

    const bool two_theta_range = K.GEN_HKL_2THETA;
    // Intensities need a Lorentz-polarisation factor, which depends on the angle and has no
    // electron form here. With any other range, or with electrons, LP and II keep their zeros.
    const bool CALCUL_I = two_theta_range && !electrons;
    const std::string head = "           H   K   L   Mult        2Theta     SinTh/Lda          dspc          |Fc|";
    if (table) {
        if (two_theta_range && CALCUL_I)
            WRITE_INFO(head + "         Phase        F-Real        F-Imag           Lp         |Fc|^2       I/Imax");
        else if (two_theta_range)
            WRITE_INFO(head + "         Phase        F-Real        F-Imag        |Fc|^2");
        else
            WRITE_INFO("           H   K   L   Mult     SinTh/Lda          dspc          |Fc|         Phase"
                       "        F-Real        F-Imag        |Fc|^2");
        WRITE_INFO("");
    }

    // These arrays run parallel to list.Ref: entry i of each belongs to reflection i, and the
    // pattern relies on that pairing when it gets the list together with the angles and
    // intensities.
    std::vector<float> ANGLE_2THETA(std::size_t(count), 0.0f), LP(std::size_t(count), 0.0f), II(std::size_t(count), 0.0f);
    std::vector<float> F2(std::size_t(count), 0.0f);
    for (int i = 0; i < count; ++i) {
        auto& ref = list.Ref[std::size_t(i)];
        float sf2 = 0.0f;
        LTMD::Complex_sp fc{};
        LTMD_Fcalc::CALC_HKL_STRFACTOR("P", letter, ref.Hkl, ref.Stl * ref.Stl, atoms, SPG,
                                       sf2, nullptr, &fc);
        // The routine returns the squared modulus in sf2, so |Fc| is its root; the real and
        // imaginary parts come separately through fc and give the phase in degrees.
        ref.F_Calc = std::sqrt(sf2);
        ref.A = fc.real();
        ref.B = fc.imag();
        ref.Phase = LTMD_Numerics::Arctan2_Deg_Single(ref.B, ref.A);
        F2[std::size_t(i)] = ref.F_Calc * ref.F_Calc;
    }
    float II_MAX = 0.0f;
    if (two_theta_range) {
        for (int i = 0; i < count; ++i) {
            const auto& ref = list.Ref[std::size_t(i)];
            // z is sin(theta), and atan(z / sqrt(1 - z*z)) is its arcsine. For a wavelength of
            // 1.54 and Stl 0.25, z = 0.385 and 2theta = 45.29 degrees before the shift. From z = 1
            // on, the root would be zero or not real, so 180 degrees is used.
            const float z = wavelength * ref.Stl;
            const float t =
                Shifted_2Theta(z * z >= 1.0f ? 180.0f : 2.0f * std::atan(z / std::sqrt(1.0f - z * z)) * 180.0f / Pi);
            ANGLE_2THETA[std::size_t(i)] = t;
            if (CALCUL_I) {
                // Every beam that is neither neutrons nor electrons is an X-ray beam.
                LP[std::size_t(i)] = CALCUL_LP(neutrons ? "N" : "X", t);
                // The scale cancels in the I/Imax column, but the pattern receives II itself, so
                // changing it changes the height of the simulated peaks.
                const float SCALE = neutrons ? 0.1f : 1.0e-5f;
                // An X-ray reflection of multiplicity 8 with LP 10 and |Fc|^2 100000 gives 1.0e-5
                // * 8 * 10 * 100000 = 80.
                II[std::size_t(i)] = SCALE * float(ref.Mult) * LP[std::size_t(i)] * F2[std::size_t(i)];
                II_MAX = std::max(II_MAX, II[std::size_t(i)]);
            }
        }
    }

    // The rows need a loop of their own because the ratio to the strongest reflection is known
    // only once II_MAX has seen them all.
    for (int i = 0; i < count; ++i) {
        const auto& ref = list.Ref[std::size_t(i)];
        const std::size_t k = std::size_t(i);
        // A list whose intensities are all 0 has no strongest reflection: its ratios are 0.
        const float ratio = II_MAX > 0.0f ? II[k] / II_MAX : 0.0f;
        if (table) {
            // Bragg's law gives d = 1 / (2 Stl): 0.25 becomes 2 A.
            const float d = 0.5f / ref.Stl;
            if (two_theta_range) {
                std::string row = runtime::Format("(I5,3X,3I4,2X,I5,7F14.5)", i + 1, ref.Hkl, ref.Mult, ANGLE_2THETA[k],
                                                  ref.Stl, d, ref.F_Calc, ref.Phase, ref.A, ref.B);
                row += CALCUL_I ? Table_Column(LP[k], 14, 3) + Table_Column(F2[k], 14, 3) +
                                      runtime::Format("(3X,F10.3)", 100.0f * ratio)
                                : Table_Column(F2[k], 14, 3);
                WRITE_INFO(row);
            } else {
                WRITE_INFO(runtime::Format("(I5,3X,3I4,2X,I5,6F14.5)", i + 1, ref.Hkl, ref.Mult, ref.Stl, d, ref.F_Calc,
                                           ref.Phase, ref.A, ref.B) +
                           Table_Column(F2[k], 14, 3));
            }
        }
        // A negative value tells CREATE_PM2K that there is no intensity, and it writes the fixed
        // starting value 1000; a ratio of 0.5 is written as 500.00. The call does nothing when no
        // fragment is open.
        CREATE_PM2K(i + 1, {ref.Hkl[0], ref.Hkl[1], ref.Hkl[2]}, CALCUL_I ? ratio : -999.0f);
    }
    // A pattern is drawn only for a 2theta range, because GEN_HKL_MIN and GEN_HKL_MAX are passed
    // on as its limits in degrees.
    if (two_theta_range && K.GEN_HKL_PAT && electrons) {
        // No intensity is computed for an electron beam (no Lorentz-polarisation factor of its
        // own): a pattern would hold the background alone, so none is written.
        Refuse("  >> No powder pattern for an electron beam: pattern intensities are computed for X-rays and "
               "neutrons only.");
    } else if (two_theta_range && K.GEN_HKL_PAT) {
        if (!table) WRITE_INFO("     ... calculation of powder diffraction profiles ...");
        CREATE_DIFFRACTION_PATTERN(neutrons ? "n" : "x", wavelength, K.GEN_HKL_MIN, K.GEN_HKL_MAX, list, ANGLE_2THETA,
                                   II);
    }
}

}  // namespace

// The fixed-width field is kept if it starts with a blank and holds no asterisks; otherwise the
// number is printed again behind one blank, at whatever length it needs. With w = 10 and d = 3,
// 123456.789 fills its field and comes back as 11 characters. Values that are not finite keep the
// fixed-width form.
std::string Table_Column(float value, int w, int d) {
    const std::string field = runtime::Format("(F" + std::to_string(w) + "." + std::to_string(d) + ")", value);
    if (!std::isfinite(value) || (field.front() == ' ' && field.find('*') == std::string::npos)) return field;
    std::array<char, 64> buffer{};
    std::snprintf(buffer.data(), buffer.size(), " %.*f", d, static_cast<double>(value));
    return buffer.data();
}

LTMD_Atom_Lists::Site_Atom_List_Type Calculator_Site_Atoms() {
    const auto& A = Shared_State().ATOM_LIST_DATA;
    const auto& SPG = Shared_State().SYMMETRY_DATA.SPG;
    const int count = std::clamp(A.atom_count, 0, Max_Atoms);
    LTMD_Atom_Lists::Site_Atom_List_Type atoms;
    LTMD_Atom_Lists::Allocate_Atom_List(count, atoms);
    // Both bounds are needed: count limits the reads from the calculator's arrays, the size of
    // atoms.Atom the writes to the new list.
    for (int i = 0; i < count && i < int(atoms.Atom.size()); ++i) {
        const std::size_t k = std::size_t(i);
        auto& atom = atoms.Atom[k];
        const auto& x = A.ATOM_COORD[k];
        const std::string type(Trim_Blanks(A.ATOM_TYP[k]));
        atom.Label = A.ATOM_LABEL[k];
        // An ion type ("O2-") takes the dispersion terms of its element.
        atom.Chem_Symbol = LTMD_Atom_Lists::Chemical_Symbol_Of(type);
        atom.Scatt_Symbol = type.substr(0, 4);
        atom.X = {x[0], x[1], x[2]};
        atom.Biso = A.ATOM_BISO[k];
        // The multiplicity follows from the position and the group, so X has to be set before this
        // line and the occupancy after it.
        atom.Multiplicity = LTMD_Space_Group_Operations::Site_Multiplicity(atom.X, SPG);
        // An occupancy of 1 on a site of multiplicity 4 in a group of general multiplicity 8
        // becomes 0.5. A group without a multiplicity gives 0 instead of a division by zero.
        atom.Occ = SPG.Multiplicity > 0 ? A.ATOM_OCC_PERC[k] * float(atom.Multiplicity) / float(SPG.Multiplicity) : 0.0f;
    }
    return atoms;
}

void Note_Isotropic_Displacement_Used() {
    const auto& A = Shared_State().ATOM_LIST_DATA;
    int anisotropic = 0;
    for (int i = 0; i < std::clamp(A.atom_count, 0, Max_Atoms); ++i) {
        const auto& u = A.ATOM_ADP_ANISO[std::size_t(i)];
        // One non-zero component is enough to count the atom, and it is counted once however many
        // there are.
        anisotropic += std::any_of(u.begin(), u.end(), [](float v) { return v != 0.0f; }) ? 1 : 0;
    }
    if (anisotropic == 0) return;
    WRITE_INFO("");
    WRITE_INFO("     > " + std::to_string(anisotropic) +
               (anisotropic == 1 ? " atom has" : " atoms have") +
               " anisotropic displacement parameters: the structure factors use the isotropic Beq values.");
}

// Each refusal returns before the PM2K fragment is opened, so a refused command leaves none
// behind. The steps build on each other: keywords, limits, cell and volume, size estimate,
// generation, output.
void GENERATE_HKL() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "generate_HKL");
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const Settings_Data& s = Shared_State().SETTINGS_DATA;
    bool& on_screen_flag = Shared_State().KEYWORD_FLAGS.ON_SCREEN;
    // The destructor puts ON_SCREEN back on every way out, the early returns included. The old
    // value is copied here, so this object has to stand before the line that may clear the flag.
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{on_screen_flag, on_screen_flag};
    // When the run is for creating the pattern files and their output was not asked for, the
    // shared flag is cleared until the function returns, so called code that reads it sees the
    // same choice.
    if ((s.create_PAT_PRF || Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_PAT_PRF) && !s.create_PAT_PRF_out) on_screen_flag = false;
    const bool on_screen = on_screen_flag;
    const float wavelength = Shared_State().CELL_AND_BEAM_DATA.wavelength;

    if (on_screen) {
        WRITE_INFO("");
        if (K.KEYWORD_WAVE) {
            WRITE_INFO(runtime::Format("('    . hkl list generation (l=',F8.5,' A)')", wavelength));
            WRITE_INFO("      ---------------------------------");
        } else {
            WRITE_INFO("    . hkl list generation");
            WRITE_INFO("      -------------------");
        }
        WRITE_INFO("");
    } else {
        WRITE_INFO("     ... generation of hkl reflexions ...");
    }
    if (!K.KEYWORD_SG) return Refuse(" SPGR parameter (space group) is a mandatory parameter for this calculation !");
    if (!K.KEYWORD_CELL) return Refuse(" CELL parameters (in A) are mandatory parameters for this calculation !");
    const bool angular = K.GEN_HKL_2THETA || K.GEN_HKL_THETA;
    // An angle becomes sin(theta)/lambda only through the wavelength; the STL, Q and D ranges do
    // without it.
    if (angular && !K.KEYWORD_WAVE)
        return Refuse(" WAVE parameter (wavelength in A) is a mandatory parameter for this calculation !");

    const float L = K.GEN_HKL_MIN, U = K.GEN_HKL_MAX;
    float s1 = 0.0f, s2 = 0.0f;
    std::string limits;
    // The order of these tests decides when more than one range flag is set: the first one found
    // wins.
    if (K.GEN_HKL_STL) {
        s1 = L, s2 = U;
        limits = runtime::Format("(F8.5,' - ',F8.5,' SinTheta/lambda (A-1) range: ')", L, U);
    } else if (K.GEN_HKL_Q) {
        // Q = 4 pi sin(theta)/lambda, so the divisor is 4 pi: a Q of 5 gives 0.39789.
        s1 = L / 12.566371f, s2 = U / 12.566371f;
        limits = runtime::Format("(F8.5,' - ',F8.5,' Q (A-1) range: ')", L, U);
    } else if (K.GEN_HKL_D) {
        // The limits change places because the largest d has the smallest sin(theta)/lambda: d
        // from 1 to 10 A gives 0.05 to 0.5.
        s1 = 0.5f / U, s2 = 0.5f / L;
        limits = runtime::Format("(F8.5,' - ',F8.5,' d_hkl(A) range: ')", L, U);
    } else if (K.GEN_HKL_2THETA) {
        // Dividing by 360 halves 2theta and converts it to radians in one step: 60 degrees at a
        // wavelength of 1.5 gives 0.5 / 1.5 = 0.33333.
        s1 = std::sin(L * Pi / 360.0f) / wavelength, s2 = std::sin(U * Pi / 360.0f) / wavelength;
        limits = runtime::Format("(F7.2,' - ',F7.2,' 2Theta (deg.) range: ')", L, U);
    } else if (K.GEN_HKL_THETA) {
        s1 = std::sin(L * Pi / 180.0f) / wavelength, s2 = std::sin(U * Pi / 180.0f) / wavelength;
        limits = runtime::Format("(F7.2,' - ',F7.2,' Theta (deg.) range: ')", L, U);
    } else {
        return Refuse(" The range of the list (2THETA, THETA, STL, D or Q) is not given !");
    }
    // The limits in order, so that a reversed range gives the same list as the ordered one.
    const float smin = std::min(s1, s2), smax = std::max(s1, s2);
    // A zero d limit or a zero wavelength ends up here as an infinity or a NaN, before it can
    // reach the estimate or the generator.
    if (!std::isfinite(smin) || !std::isfinite(smax))
        return Refuse(" The limits of the range give no sin(theta)/lambda range !");

    CREATE_CELL_OBJECT();
    // A volume below 0.1 is taken as not yet calculated. The estimate and the first capacity both
    // use it, so it has to be there before them.
    if (Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME < 0.1f) VOLUME_CALCULATION("no_out");
    // The volume of the shell between the radii 2 smin and 2 smax of reciprocal space, times the
    // cell volume, counts its lattice points; the outer sphere is taken 5% larger. For smin 0,
    // smax 0.5 and 1000 A^3 this is about 4398.
    const double estimate = (8.0 * double(smax) * smax * smax * 1.05 - 8.0 * double(smin) * smin * smin) * 4.0 *
                            double(Pi) * double(Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME) / 3.0;
    const auto too_many = [] {
        return runtime::Format("(' The range holds too many reflections for the list (more than ',I8,') !')",
                               Max_Generated_Reflections);
    };
    // Written as a negation so that an estimate that is NaN is refused too.
    if (!(estimate < double(Max_Generated_Reflections)))
        return Refuse(too_many());
    // The shell estimate counts lattice points by the volume of the shell; a thin shell can hold
    // more reflections than that (even when the estimate is 0), so the store grows until the
    // scan ends before it is full.
    int capacity = std::clamp(LTMD_REFLECTIONS_UTILITIES::Reflections_In_Shell_Estimate(
                                  smax, Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME, smin),
                              Min_Generated_Capacity, Max_Generated_Reflections);
    std::vector<Hkl_Entry_Type> REFLEX_HKL;
    int NUM_REF = 0;
    // The list keeps one reflection of each set with its Friedel mate, so its multiplicities
    // count the mates too (as the structure-factor table does), also in an acentric group.
    const bool friedel = true;
    for (;;) {
        // Every pass starts again from blank entries, as the scan is repeated in full and not
        // continued.
        REFLEX_HKL.assign(static_cast<std::size_t>(capacity), Hkl_Entry_Type{});
        LTMD_REFLECTIONS_UTILITIES::Clear_Reflection_Utilities_Error();
        LTMD_REFLECTIONS_UTILITIES::Generate_Reflection_List(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL, Shared_State().SYMMETRY_DATA.SPG, friedel,
                                                             smin, smax, NUM_REF, REFLEX_HKL);
        // The error flag counts as a full store only if the count has reached the capacity as
        // well. It is cleared before each scan, so that it speaks for that scan alone, and again
        // afterwards, so that it does not outlive the loop.
        const bool full = LTMD_REFLECTIONS_UTILITIES::Reflection_Utilities_Error && NUM_REF >= capacity;
        LTMD_REFLECTIONS_UTILITIES::Clear_Reflection_Utilities_Error();
        if (!full) break;
        if (capacity >= Max_Generated_Reflections)
            return Refuse(too_many());
        // Doubling in long long cannot overflow, and the last step is cut to the limit: 1500000
        // goes to 2000000, not 3000000. The capacity grows on every pass, so the loop ends.
        capacity = int(std::min<long long>(2LL * capacity, Max_Generated_Reflections));
    }
    NUM_REF = std::clamp(NUM_REF, 0, capacity);

    if (on_screen) {
        WRITE_INFO("");
        WRITE_INFO("   Nb of reflections in the " + limits + runtime::Format("(I6)", NUM_REF));
        WRITE_INFO("");
    }
    // An empty list stops here, before the index ranges read entry 0 and before a fragment is
    // opened.
    if (NUM_REF == 0) return;
    if (on_screen) {
        std::array<std::array<int, 2>, 3> range{};
        // The ranges start from the first reflection and not from 0, which would show up as a
        // limit even if no reflection had that index.
        for (int c = 0; c < 3; ++c) range[std::size_t(c)] = {REFLEX_HKL[0].Hkl[c], REFLEX_HKL[0].Hkl[c]};
        for (int i = 0; i < NUM_REF; ++i)
            for (int c = 0; c < 3; ++c) {
                auto& r = range[std::size_t(c)];
                r[0] = std::min(r[0], REFLEX_HKL[std::size_t(i)].Hkl[c]);
                r[1] = std::max(r[1], REFLEX_HKL[std::size_t(i)].Hkl[c]);
            }
        WRITE_INFO("");
        WRITE_INFO(runtime::Format("('  h range: ',2I4)", range[0][0], range[0][1]));
        WRITE_INFO(runtime::Format("('  k range: ',2I4)", range[1][0], range[1][1]));
        WRITE_INFO(runtime::Format("('  l range: ',2I4)", range[2][0], range[2][1]));
        WRITE_INFO("");
    }
    if (!K.GEN_HKL_OUT && !K.GEN_HKL_PAT) return;
    // No return may be added between here and Close_PM2K_Fragment: the fragment would stay in the
    // shared state and its file would not be written.
    if (K.GEN_HKL_PM2K) Open_PM2K_Fragment();

    std::vector<float> stl(static_cast<std::size_t>(NUM_REF));
    for (int i = 0; i < NUM_REF; ++i) stl[std::size_t(i)] = REFLEX_HKL[std::size_t(i)].Stl;
    std::vector<int> ORDERED_ARRAY(std::size_t(NUM_REF), 0);
    // Only the index is sorted; REFLEX_HKL keeps the order of generation, and the listing reads it
    // through ORDERED_ARRAY.
    LTMD_Numerics::Sort_Index_Real(stl, NUM_REF, ORDERED_ARRAY);
    // The sort gives 1-based entry numbers.
    for (int& j : ORDERED_ARRAY) j = std::clamp(j - 1, 0, NUM_REF - 1);

    if (!(on_screen && K.GEN_HKL_OUT))
        WRITE_INFO(runtime::Format("('     ... calculation of (',A,') structure factors for the ',I6,' reflexions ...')",
                                   std::string(Trim_Right(Shared_State().CELL_AND_BEAM_DATA.BEAM_TYPE)), NUM_REF));

    // Without a wavelength the atoms are left unused and the plain listing is written, even if a
    // pattern was asked for.
    if (Shared_State().ATOM_LIST_DATA.atom_count != 0 && K.KEYWORD_WAVE) {
        Structure_Factor_Branch(smin, smax, NUM_REF, on_screen);
    } else {
        // The listing fills this array with its angles, and nothing here reads them afterwards.
        std::vector<float> angles(std::size_t(NUM_REF), 0.0f);
        Write_Reflection_Listing(std::span<const Hkl_Entry_Type>(REFLEX_HKL.data(), std::size_t(NUM_REF)), ORDERED_ARRAY,
                                 angles);
    }
    // This does nothing if no fragment was opened, so it needs no test of GEN_HKL_PM2K.
    Close_PM2K_Fragment();
}

}  // namespace Calculator
