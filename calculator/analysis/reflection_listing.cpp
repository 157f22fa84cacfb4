#include "calculator/analysis/reflection_listing.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "calculator/analysis/reflection_generation.hpp"
#include "calculator/geometry/d_spacings.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/crystal/reflections_laue.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"
#include "platform/runtime/whole_file.hpp"

namespace Calculator {

namespace {

const char* const Unit_Comment = "         /* unit cell parameters in nm */";

std::string Length_Line(std::string_view name, float value, bool first) {
    return std::string(name) + runtime::Format("(F12.8)", value / 10.0f) + (first ? Unit_Comment : "");
}
std::string Angle_Line(std::string_view name, float value, std::string_view comment = {}) {
    return std::string(name) + runtime::Format("(F10.5)", value) + std::string(comment);
}

// A trigonal group on rhombohedral axes: its fragment is written on the obverse hexagonal axes
// of its lattice (the setting of its symbol without ":R"), its reflections with their indices
// on those axes, so that the fragment's cell puts every peak at the d of the listing.
bool Fragment_On_Hexagonal_Axes() {
    const auto& SPG = Shared_State().SYMMETRY_DATA.SPG;
    return SPG.Crystal_System.substr(0, 8) == "Trigonal" && LTMD_REFLECTIONS_UTILITIES::Rhombohedral_Axes(SPG);
}

// The obverse hexagonal cell of a cell on rhombohedral axes: a_H = a - b and c_H = a + b + c,
// whose lengths follow from the metric (a = 5, alpha = 70: a_H = 5.73576, c_H = 11.23845).
void Hexagonal_Cell(const std::array<float, 6>& P, float& a, float& c) {
    const double Rad = 3.14159265358979323846 / 180.0;
    const double ca = std::cos(P[3] * Rad), cb = std::cos(P[4] * Rad), cg = std::cos(P[5] * Rad);
    const double A = P[0], B = P[1], C = P[2];
    a = float(std::sqrt(std::max(0.0, A * A + B * B - 2.0 * A * B * cg)));
    c = float(std::sqrt(std::max(0.0, A * A + B * B + C * C + 2.0 * (A * B * cg + A * C * cb + B * C * ca))));
}

}  // namespace

void Open_PM2K_Fragment() {
    std::vector<std::string> f;
    const auto& P = Shared_State().CELL_AND_BEAM_DATA.PARAM;
    const auto& SPG = Shared_State().SYMMETRY_DATA.SPG;
    f.push_back("// Part of input file for PM2K ");
    f.push_back("");
    f.push_back("// add spectral components");
    f.push_back("addWavelength(" + runtime::Format("(F12.8)", Shared_State().CELL_AND_BEAM_DATA.wavelength / 10.0f) + ", 1)");
    f.push_back("");
    f.push_back("// define cell parameters");
    const bool hexagonal_axes = Fragment_On_Hexagonal_Axes();
    std::string symbol = REMOVE_CAR(LTMD_Text_Utilities::Trim_Right(SPG.HM_Symbol), " ");
    if (const std::size_t colon = symbol.find(':'); hexagonal_axes && colon != std::string::npos) symbol.resize(colon);
    const std::string tail = "\"" + symbol + "\")";
    const std::string_view system = SPG.Crystal_System;
    auto is = [&](std::string_view word) { return system.substr(0, word.size()) == word; };
    if (is("Triclinic")) {
        f.push_back(Length_Line("par aTricl ", P[0], true));
        f.push_back(Length_Line("par bTricl ", P[1], false));
        f.push_back(Length_Line("par cTricl ", P[2], false));
        f.push_back(Angle_Line("par alphaTricl ", P[3], "         /* cell angles in deg. */"));
        f.push_back(Angle_Line("par betaTricl  ", P[4]));
        f.push_back(Angle_Line("par gamaTricl  ", P[5]));
        f.push_back("addPhase(aTricl, bTricl, cTricl, alphaTricl, betaTricl, gamaTricl, " + tail);
    } else if (is("Monoclinic")) {
        f.push_back(Length_Line("par aMonocl ", P[0], true));
        f.push_back(Length_Line("par bMonocl ", P[1], false));
        f.push_back(Length_Line("par cMonocl ", P[2], false));
        // The monoclinic angle is the one of the group's unique axis: alpha (a), beta (b) or
        // gamma (c), each in its own place of the phase.
        switch (LTMD_REFLECTIONS_UTILITIES::Monoclinic_Unique_Axis(SPG.Setting_Choice)) {
            case 'a':
                f.push_back(Angle_Line("par alphaMonocl ", P[3], "         /* monoclinic alpha angle in deg. */"));
                f.push_back("addPhase(aMonocl, bMonocl, cMonocl, alphaMonocl, 90, 90, " + tail);
                break;
            case 'c':
                f.push_back(Angle_Line("par gammaMonocl ", P[5], "         /* monoclinic gamma angle in deg. */"));
                f.push_back("addPhase(aMonocl, bMonocl, cMonocl, 90, 90, gammaMonocl, " + tail);
                break;
            default:
                f.push_back(Angle_Line("par betaMonocl ", P[4], "         /* monoclinic beta angle in deg. */"));
                f.push_back("addPhase(aMonocl, bMonocl, cMonocl, 90, betaMonocl, 90, " + tail);
        }
    } else if (is("Orthorhombic")) {
        f.push_back(Length_Line("par aOrtho ", P[0], true));
        f.push_back(Length_Line("par bOrtho ", P[1], false));
        f.push_back(Length_Line("par cOrtho ", P[2], false));
        f.push_back("addPhase(aOrtho, bOrtho, cOrtho, 90, 90, 90, " + tail);
    } else if (is("Tetragonal")) {
        f.push_back(Length_Line("par aTetra ", P[0], true));
        f.push_back(Length_Line("par cTetra ", P[2], false));
        f.push_back("addPhase(aTetra, aTetra, cTetra, 90, 90, 90, " + tail);
    } else if (is("Hexagonal") || is("Trigonal")) {
        // Trigonal groups are written on their hexagonal axes, those on rhombohedral axes with
        // the hexagonal cell of their lattice.
        float a = P[0], c = P[2];
        if (hexagonal_axes) Hexagonal_Cell(P, a, c);
        f.push_back(Length_Line("par aHexa ", a, true));
        f.push_back(Length_Line("par cHexa ", c, false));
        f.push_back("addPhase(aHexa, aHexa, cHexa, 90, 90, 120, " + tail);
    } else if (is("Cubic")) {
        f.push_back(Length_Line("par aCub ", P[0], true));
        f.push_back("addPhase(aCub, aCub, aCub, 90, 90, 90, " + tail);
    }
    f.push_back("");
    f.push_back("// reflections list for PM2K");
    Shared_State().Listing_Fragment = std::move(f);
}

void CREATE_PM2K(int n, const std::array<int, 3>& hkl, float v) {
    if (!Shared_State().Listing_Fragment) return;
    const std::array<int, 3> index =
        Fragment_On_Hexagonal_Axes() ? LTMD_REFLECTIONS_UTILITIES::Rhombohedral_To_Hexagonal_Indices(hkl) : hkl;
    std::string text = runtime::Format("('addPeak(',I4,',',I4,',',I4,',',' int_')", index[0], index[1], index[2]);
    const int width = n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : 6;
    text += runtime::Format("(I" + std::to_string(width) + ")", n);
    if (v < 0.0f) {
        text += std::string(width == 1 ? "   " : width == 2 ? "  " : " ") + "1000. min 0.)";
    } else {
        text += std::string(width == 1 ? 3 : width == 2 ? 2 : 1, ' ') + runtime::Format("(F10.2)", 1000.0f * v) + " min 0.)";
    }
    Shared_State().Listing_Fragment->push_back(text);
}

void Close_PM2K_Fragment() {
    if (!Shared_State().Listing_Fragment) return;
    Shared_State().Listing_Fragment->push_back("");
    runtime::Whole_File file;
    bool written = file.Open("PM2K_hkl.inp");
    if (written) {
        for (const std::string& line : *Shared_State().Listing_Fragment)
            file.Check(runtime::Write_Line(file.Unit(), LTMD_Text_Utilities::Trim_Right(line)));
        written = file.Commit();
    }
    Shared_State().Listing_Fragment.reset();
    WRITE_INFO("");
    if (!written) {
        WRITE_INFO("  !! PM2K_hkl.inp cannot be created.");
    } else {
        WRITE_INFO(" ... PM2K_hkl.inp file has been created : hkl reflections list has to be copied in the PM2K "
                   "input file.");
    }
    WRITE_INFO("");
}

void Write_Reflection_Listing(std::span<const LTMD_REFLECTIONS_UTILITIES::Hkl_Entry_Type> reflex,
                              std::span<const int> order, std::span<float> angles) {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const std::string head = "   num    h   k   l     m           STL      Q(A-1)        d(A)";
    const bool reciprocal = K.GEN_HKL_STL || K.GEN_HKL_Q || K.GEN_HKL_D;
    const bool angle = reciprocal ? K.KEYWORD_WAVE : (K.GEN_HKL_2THETA || K.GEN_HKL_THETA);
    const bool theta = !reciprocal && !K.GEN_HKL_2THETA && K.GEN_HKL_THETA;
    WRITE_INFO(!angle ? head : head + (theta ? "    theta(deg)." : "   2theta(deg)."));
    WRITE_INFO("");
    const float wavelength = Shared_State().CELL_AND_BEAM_DATA.wavelength;
    const std::size_t n = std::min(reflex.size(), order.size());
    int beyond = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const auto& r = reflex[std::size_t(order[i])];
        const float s = r.Stl;
        // d in the twelve columns that end where the layout's F8.5 ends, wider when it needs
        // more (150 A of a large cell), never asterisks.
        std::string row = runtime::Format("(I6,1X,3I4,I6,6X,F8.5,4X,F8.5)", int(i + 1), r.Hkl, r.Mult, s, 12.566371f * s) +
                          Table_Column(0.5f / s, 12, 5);
        if (angle) {
            // Beyond the limiting sphere (sin(theta) = lambda s above 1) no angle diffracts: the
            // row keeps its d and is marked "--" instead of an angle of 180 degrees.
            if (!(s * wavelength <= 1.0f)) {
                ++beyond;
                if (i < angles.size()) angles[i] = std::numeric_limits<float>::quiet_NaN();
                row += std::string(13, ' ') + "--";
            } else {
                float two_theta = 0.0f;
                CALCUL_2THETA(s, two_theta);
                two_theta = Shifted_2Theta(two_theta);
                if (i < angles.size()) angles[i] = two_theta;
                row += runtime::Format("(8X,F7.3)", theta ? 0.5f * two_theta : two_theta);
            }
        }
        WRITE_INFO(row);
        // The addPeak line carries the row's own reflection, so that its number and indices agree.
        CREATE_PM2K(int(i + 1), {r.Hkl[0], r.Hkl[1], r.Hkl[2]}, -999.0f);
    }
    if (beyond > 0) {
        WRITE_INFO("");
        WRITE_INFO("   > " + std::to_string(beyond) + (beyond == 1 ? " reflection lies" : " reflections lie") +
                   " beyond the limiting sphere (lambda x sin(theta)/lambda above 1): no diffraction angle (--) at this"
                   " wavelength.");
    }
}

}  // namespace Calculator
