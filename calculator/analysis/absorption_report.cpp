#include "calculator/analysis/absorption_report.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "calculator/analysis/cross_sections.hpp"
#include "calculator/cif/import_cif.hpp"
#include "calculator/elements/element_table.hpp"
#include "calculator/geometry/densities.hpp"
#include "calculator/geometry/species_weight.hpp"
#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/metric_utilities.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;

constexpr std::size_t Molybdenum = 1;  // entry of Mo in X_TARGET
constexpr float Smallest_Radius = 0.001f;  // mm: below it the radius lines are left out

void Trace(const std::string& name) {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, name);
}

void Line(const std::string& text) { WRITE_INFO(Trim_Right(text)); }

// No coefficient for this beam: nothing of an earlier report is left for the CIF items.
void Clear_Mu() {
    Cif_Data& d = Shared_State().CIF_DATA;
    d.MU = d.T_MIN = d.T_MAX = 0.0f;
}

void Heading() {
    static constexpr std::array<std::string_view, 7> Lines = {
        "",
        "         Absorption coefficient calculation  (mu)",
        "         ----------------------------------------",
        "              mu = Si Ni.siT",
        "         with:   Ni: number of atoms i/cm3",
        "                siT: Total interaction cross section",
        "",
    };
    for (std::string_view text : Lines) {
        std::string padded(text);
        padded.resize(52, ' ');
        WRITE_INFO(padded);
    }
}

void X_Ray_Beam_Line() {
    if (!Shared_State().KEYWORD_FLAGS.ON_SCREEN) return;
    WRITE_INFO("");
    WRITE_INFO("  > Incident beam radiation: X_rays");
}

// The X-ray report: the anticathode in use, or all seven in turn.
void Anticathode_Loop() {
    const bool known = Shared_State().KEYWORD_FLAGS.ANTICATHODE_SELECTED;
    const auto selected = std::find_if(Shared_State().X_TARGET.begin(), Shared_State().X_TARGET.end(), [](const X_Target& t) { return t.selected; });
    // An anticathode said to be known but none selected would leave the coefficient of an
    // earlier report: every anticathode is reported instead.
    if (known && selected != Shared_State().X_TARGET.end()) {
        CALCUL_X_MU(selected->label);
        return;
    }
    // One loop of the CIF output holds the coefficients of all anticathodes: the structure's
    // block names its absorption item once, for the wavelength used.
    Cif_Data& d = Shared_State().CIF_DATA;
    d.MU_BY_ANODE = Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF;
    d.MU_ANODES.clear();
    for (const X_Target& target : Shared_State().X_TARGET) {
        CALCUL_X_MU(target.label);
        if (Shared_State().KEYWORD_FLAGS.ON_SCREEN) WRITE_INFO("");
    }
    if (d.MU_BY_ANODE && !d.MU_ANODES.empty()) WRITE_CIF_FILE("ABSORPTION_ANODES");
    d.MU_BY_ANODE = false;
    d.MU_ANODES.clear();
}

void Neutron_Report() {
    const bool on_screen = Shared_State().KEYWORD_FLAGS.ON_SCREEN;
    const float wavelength = Shared_State().CELL_AND_BEAM_DATA.wavelength;
    if (on_screen) {
        WRITE_INFO("");
        WRITE_INFO("  > Incident beam radiation: neutrons");
        Line(runtime::Format("(1X,A,F10.6)", "            Wavelength (A): ", wavelength));
    }
    Fill_Element_Table(true, false);
    NEUTRON_CROSS_SECTION();
    if (!(wavelength > 0.0f)) return Clear_Mu();
    NEUTRON_ABSORPTION();
    WRITE_MU("yes");
}

void Stated_X_Ray_Report() {
    F000_CALCULATION("X");
    X_Ray_Beam_Line();
    Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (!K.ANTICATHODE_SELECTED) {
        // Written with the screen output off too: the coefficient is not the one of this
        // wavelength.
        Line(runtime::Format("(8X,A,F10.5,A)", "!! Xrays cross section are not tabulated for the current wavelength (",
                             Shared_State().CELL_AND_BEAM_DATA.wavelength, " A)"));
        WRITE_INFO("           Molybdenum wavelength values will be used !!");
        WRITE_INFO("");
        for (X_Target& target : Shared_State().X_TARGET) target.selected = false;
        Shared_State().X_TARGET[Molybdenum].selected = true;
        K.ANTICATHODE_SELECTED = true;
    }
    Anticathode_Loop();
}

void Radius_Lines(float mu_mm) {
    const float req = Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_REQ;
    if (!(req >= Smallest_Radius)) return;
    WRITE_INFO("");
    Line(runtime::Format("(A,F10.5,A)", "   > <R>   : ", req, " mm"));
    Line(runtime::Format("(A,F10.5)", "   > mu*<R>: ", mu_mm * req));
    WRITE_INFO("");
}

// The expected transmissions of the crystal size and, with the CIF output or in the archive
// job, the SADABS lines and the relative-correction note.
void Size_Transmissions(float mu_mm, bool on_screen, bool archive) {
    Cif_Data& d = Shared_State().CIF_DATA;
    const auto& size = Shared_State().CELL_AND_BEAM_DATA.SIZE;
    if (on_screen && !archive) Radius_Lines(mu_mm);
    const float d_min = *std::min_element(size.begin(), size.end());
    const float d_max = *std::max_element(size.begin(), size.end());
    // The smallest transmission belongs to the longest path: the full largest dimension.
    d.T_MIN = TRANSMISSION(mu_mm, d_max);
    d.T_MAX = TRANSMISSION(mu_mm, d_min);
    if (on_screen && !archive) {
        WRITE_INFO("");
        Line(runtime::Format("(A,F7.4,A,F10.4)", "    . Min of transmission (for x =  ", d_max, " mm) = ", d.T_MIN));
        Line(runtime::Format("(A,F7.4,A,F10.4)", "    . Max of transmission (for x =  ", d_min, " mm) = ", d.T_MAX));
    }
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (!(archive || K.KEYWORD_CREATE_CIF)) return;
    // The archive job writes the SADABS, TMIN and TMAX blocks itself after this report: here it
    // only gets the expected transmissions, so that no item comes twice in its data block.
    if (!archive)
        for (bool device : {K.KEYWORD_REF_APEX, K.KEYWORD_REF_X2S, K.KEYWORD_REF_D8_VENTURE_CU, K.KEYWORD_REF_D8_VENTURE_MO})
            if (device) WRITE_CIF_FILE("SADABS");
    GET_SADABS_RATIO();
    if (archive) {
        if (d.SADABS_ratio > 0.0f) d.T_MIN = d.T_MAX * d.SADABS_ratio;
        return;
    }
    if (!on_screen) return;
    WRITE_INFO("");
    WRITE_INFO("   Tmax and Tmin values correspond to EXPECTED values calculated from crystal size.");
    if (d.SADABS_ratio > 0.0f) {
        WRITE_INFO("   If SADABS program has been used for absorption correction, it provided one");
        WRITE_INFO("   'relative-correction-factor'. In such a case, Tmax should be given as");
        WRITE_INFO("   Tmax_expected and Tmin = Tmax * 'relative-correction-factor'");
        Line(runtime::Format("(3X,A,F8.4,A,F8.4)", " Tmin = Tmax * ", d.SADABS_ratio, " = ", d.T_MAX * d.SADABS_ratio));
    }
    WRITE_INFO("");
}

void Transmission_Table(float mu_mm) {
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const int count = std::min<int>(K.NB_DIM_TRANSMISSION, int(K.DIM_TRANSMISSION.size()));
    if (!K.KEYWORD_TRANSMISSION || count < 1 || !K.ON_SCREEN) return;
    WRITE_INFO("");
    WRITE_INFO("      dimension (mm)             transmission coefficient");
    for (int j = 0; j < count; ++j) {
        const float x = K.DIM_TRANSMISSION[std::size_t(j)];
        Line(runtime::Format("(10X,F7.4,20X,F10.4)", x, TRANSMISSION(mu_mm, x)));
    }
    WRITE_INFO("");
}

void Sources() {
    WRITE_INFO("");
    if (Shared_State().KEYWORD_FLAGS.X_rays) {
        WRITE_INFO("  Xrays total interaction cross sections values (in barns) are extracted from:");
        WRITE_INFO("    Crystallographic Internationales Tables vol.C  1995, p.193-199");
    } else {
        WRITE_INFO("  Neutron cross-sections values (in barns) are extracted from:");
        WRITE_INFO("    V. F. Sears, Neutron News, vol.3-3, 1992, 26-37");
    }
    WRITE_INFO("");
}

}  // namespace

void ABSORPTION_ROUTINE() {
    Trace("absorption_routine");
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (!K.KEYWORD_CELL) {
        WRITE_INFO(" Cell parameters are mandatory for a absorption coefficient calculation."
                   " Please enter CELL keyword to input cell parameters.");
        WRITE_INFO("");
        return;
    }
    if (!K.KEYWORD_WAVE) {
        WRITE_INFO(" Wavelength value of incident beam is mandatory for a absorption coefficient"
                   " calculation. Please enter WAVE keyword to input incident wavelength.");
        WRITE_INFO("");
        return;
    }
    // Without a content mu and F000 would be sums over no atom: zeros shown as results. The
    // calculation is refused, as a job's refused calculation (status 1 at its end).
    if (!Content_Given(K)) {
        WRITE_INFO(" Cell content is mandatory for an absorption coefficient calculation."
                   " Please enter CHEM (with ZUNIT), CONT or SFAC and UNIT keywords to input the cell content.");
        WRITE_INFO("");
        NOTE_REFUSED_CALCULATION();
        return;
    }
    ATOMIC_IDENTIFICATION();
    // A species that names no element has been told (and counted against the job): no mu or
    // F000 lacking its atoms is shown.
    if (!Shared_State().CONTENT_DATA.types_identified) return;
    ATOMIC_DENSITY_CALCULATION();
    ABSORPTION_CALCULATION();
}

void ABSORPTION_CALCULATION() {
    Trace("absorption_calculation");
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    if (K.ON_SCREEN) Heading();
    if (K.KEYWORD_BEAM && K.neutrons) return Neutron_Report();
    if (K.KEYWORD_BEAM && K.X_rays) return Stated_X_Ray_Report();
    // The electron beam has no coefficient here.
    if (K.KEYWORD_BEAM && K.electrons) return Clear_Mu();
    F000_CALCULATION("X");
    X_Ray_Beam_Line();
    Anticathode_Loop();
}

void CALCUL_X_MU(std::string_view label) {
    const std::string_view name = label.substr(0, std::min<std::size_t>(2, label.size()));
    Trace("calcul_X_mu (" + std::string(name) + ")");
    const auto target =
        std::find_if(Shared_State().X_TARGET.begin(), Shared_State().X_TARGET.end(), [name](const X_Target& t) { return Trim_Right(t.label) == name; });
    if (target == Shared_State().X_TARGET.end()) return;
    if (Shared_State().KEYWORD_FLAGS.ON_SCREEN)
        Line(runtime::Format("(A,F10.5,A)", "      ----  Wavelength Ka_" + std::string(name) + " = ", target->wave[0],
                             " A "));
    Fill_Element_Table(false, true);
    X_ATTENUATION_CALCULATION(int(target - Shared_State().X_TARGET.begin()) + 1);
    WRITE_MU("yes");
    Cif_Data& d = Shared_State().CIF_DATA;
    if (d.MU_BY_ANODE) d.MU_ANODES.push_back({std::string(name), target->wave[0], d.MU});
}

void WRITE_MU(std::string_view text) {
    const std::string_view argument = Trim_Blanks(text);
    Trace("write_mu (" + std::string(argument) + ")");
    const Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
    const bool on_screen = K.ON_SCREEN;
    const bool archive = Shared_State().COMMAND_LINE_FLAGS.ARG_CREATE_ARCHIVE;
    const float mu_mm = 0.1f * Shared_State().CIF_DATA.MU;  // cm-1 to mm-1, for dimensions in mm
    if (on_screen && !archive) {
        WRITE_INFO("");
        Line(runtime::Format("(A,F10.5,A)", "   > mu:   ", Shared_State().CIF_DATA.MU, " cm-1"));
        Line(runtime::Format("(A,F10.5,A)", "           ", mu_mm, " mm-1"));
    }
    // The archive job has written the absorption block before this report; the coefficients of
    // all anticathodes go into one loop (MU_BY_ANODE).
    if (K.KEYWORD_CREATE_CIF && !archive && !Shared_State().CIF_DATA.MU_BY_ANODE) WRITE_CIF_FILE("ABSORPTION");
    if (K.KEYWORD_SIZE) Size_Transmissions(mu_mm, on_screen, archive);
    Transmission_Table(mu_mm);
    if (argument == "yes" && on_screen) Sources();
}

void F000_CALCULATION(std::string_view beam) {
    Molecule_Features& molecule = Shared_State().CONTENT_DATA.MOLECULE;
    molecule.F000 = 0.0f;
    if (beam.starts_with("X")) {
        Fill_Element_Table(false, false);
        const Content_Data& content = Shared_State().CONTENT_DATA;
        for (int i = 0; i < content.nb_types && i < Element_Count; ++i) {
            const int row = content.NUM_ATOM[std::size_t(i)];
            if (row >= 1 && row <= Atom_Entry_Count)
                molecule.F000 += content.NUMBER[std::size_t(i)] * float(Atom_Entry(row).Z);
        }
    }
    if (Shared_State().KEYWORD_FLAGS.ON_SCREEN) {
        WRITE_INFO("");
        Line(runtime::Format("(A,F8.1)", "   >> F000 = ", molecule.F000));
        WRITE_INFO("");
    }
    if (Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF) WRITE_CIF_FILE("F000");
}

}  // namespace Calculator
