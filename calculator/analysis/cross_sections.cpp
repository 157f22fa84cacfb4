#include "calculator/analysis/cross_sections.hpp"

#include <cstddef>
#include <string>
#include <string_view>

#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/maths/text_trim.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Right;

// 1 barn = 1e-24 cm2: atoms/cm3 times barns gives cm-1.
constexpr float Barn_Cm2 = 1.0e-24f;
// v (m/s) = 3952 / lambda (angstrom); the absorption cross sections are tabulated at 2200 m/s.
constexpr float Velocity_Factor = 3952.0f;
constexpr float Reference_Velocity = 2200.0f;
constexpr float Pi_Table = 3.14159f;

// The element row (1 to 201) of species i, 0 when the species has none: not identified, or
// beyond the rows NUM_ATOM can hold.
int Species_Row(int i) {
    if (i >= Element_Count) return 0;
    const int row = Shared_State().CONTENT_DATA.NUM_ATOM[std::size_t(i)];
    return row >= 1 && row <= Atom_Entry_Count ? row : 0;
}

std::string Symbol(int i) { return std::string(Trim_Right(Shared_State().CONTENT_DATA.TYPE[std::size_t(i)])); }

// The species symbol in 6 columns, left-justified.
std::string Symbol_6(int i) {
    std::string text = Symbol(i);
    text.resize(6, ' ');
    return text;
}

// The neutron columns hold 0 where the table has no value: an element with all three at 0
// has no neutron data.
bool Has_Neutron_Data(const Atomic_Features_Type& e) {
    return e.B_COH != 0.0f || e.SIG_INC != 0.0f || e.SIG_ABS != 0.0f;
}

// Warnings change the result: they are written whether or not the report is on the screen.
void Left_Out(int i, std::string_view why) {
    WRITE_INFO("   !! " + Symbol(i) + ": " + std::string(why) + ": left out of mu !!");
}

// The element row of species i; 0, after the message that leaves it out of mu, when it has none.
int Species_Row_Or_Left_Out(int i) {
    const int row = Species_Row(i);
    if (row == 0)
        Left_Out(i, i >= Element_Count ? "beyond the 201 species that can be identified" : "species not identified");
    return row;
}

bool Neutron_Species_Counts(int i) {
    const int row = Species_Row(i);
    return row != 0 && Has_Neutron_Data(Atom_Entry(row));
}

}  // namespace

void NEUTRON_CROSS_SECTION() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "neutron_cross_section");
    const bool on_screen = Shared_State().KEYWORD_FLAGS.ON_SCREEN;
    const Content_Data& content = Shared_State().CONTENT_DATA;
    const float wavelength = Shared_State().CELL_AND_BEAM_DATA.wavelength;
    if (!(wavelength > 0.0f)) {
        // No velocity: no cross section of this wavelength.
        for (int i = 0; i < content.nb_types; ++i) {
            if (const int row = Species_Row(i)) {
                Atomic_Features_Type& e = Atom_Entry(row);
                e.SIG_COH_CALC = e.SIG_INC_CALC = e.SIG_ABS_CALC = 0.0f;
            }
        }
        WRITE_INFO_FRAMED("   !! The neutron wavelength must be positive: no cross sections !!");
        return;
    }
    const float velocity = Velocity_Factor / wavelength;
    if (on_screen) {
        WRITE_INFO(runtime::Format("(1X,A,F7.2)", "    neutron velocity (m/s): ", velocity));
        WRITE_INFO("");
        WRITE_INFO(" Atom   num. at.   nb of atoms     coh_scat.     inc_scat.      abs. (2200m/s)              abs. ");
        WRITE_INFO("");
    }
    for (int i = 0; i < content.nb_types; ++i) {
        const int row = Species_Row_Or_Left_Out(i);
        if (row == 0) continue;
        Atomic_Features_Type& e = Atom_Entry(row);
        if (!Has_Neutron_Data(e)) {
            Left_Out(i, "no neutron cross sections in the element table");
            continue;
        }
        e.SIG_COH_CALC = 4.0f * Pi_Table * e.B_COH * e.B_COH;  // b in 1e-12 cm: 4 pi b^2 in barns
        e.SIG_INC_CALC = e.SIG_INC;
        e.SIG_ABS_CALC = e.SIG_ABS * Reference_Velocity / velocity;  // 1/v law
        if (on_screen)
            WRITE_INFO(Trim_Right(runtime::Format("(2X,A6,I8,F8.2,4(10X,F8.3))", Symbol_6(i), row,
                                                  content.NUMBER[std::size_t(i)], e.SIG_COH_CALC,
                                                  e.SIG_INC_CALC, e.SIG_ABS, e.SIG_ABS_CALC)));
    }
}

void NEUTRON_ABSORPTION() {
    Cif_Data& d = Shared_State().CIF_DATA;
    d.MU = 0.0f;
    float absorption = 0.0f, coherent = 0.0f, incoherent = 0.0f;
    for (int i = 0; i < Shared_State().CONTENT_DATA.nb_types; ++i) {
        if (!Neutron_Species_Counts(i)) continue;
        const Atomic_Features_Type& e = Atom_Entry(Species_Row(i));
        const float n = Shared_State().NB_AT[std::size_t(i)];
        absorption += n * e.SIG_ABS_CALC * Barn_Cm2;
        coherent += n * e.SIG_COH_CALC * Barn_Cm2;
        incoherent += n * e.SIG_INC_CALC * Barn_Cm2;
    }
    // The neutron coefficient is the total attenuation: true absorption and both scatterings.
    d.MU = absorption + coherent + incoherent;
}

void X_ATTENUATION_CALCULATION(int k) {
    const bool on_screen = Shared_State().KEYWORD_FLAGS.ON_SCREEN;
    const Content_Data& content = Shared_State().CONTENT_DATA;
    Cif_Data& d = Shared_State().CIF_DATA;
    d.MU = 0.0f;
    if (k < 1 || k > X_Anticathode_Count) return;
    const std::size_t target = std::size_t(k - 1);
    for (int i = 0; i < content.nb_types; ++i)
        if (const int row = Species_Row(i)) Atom_Entry(row).TICS_CALC = Atom_Entry(row).TICS[target];
    if (on_screen) {
        WRITE_INFO("");
        WRITE_INFO(" Atom      Z       nb of at.   Total cross section (barns)");
        WRITE_INFO("");
    }
    for (int i = 0; i < content.nb_types; ++i) {
        const int row = Species_Row_Or_Left_Out(i);
        if (row == 0) continue;
        const Atomic_Features_Type& e = Atom_Entry(row);
        // The table marks a cross section it does not hold with -1.
        if (!(e.TICS_CALC >= 0.0f)) {
            Left_Out(i, "no total X-ray cross section for Ka_" + std::string(Trim_Right(Shared_State().X_TARGET[target].label)) +
                            " in the element table");
            continue;
        }
        if (on_screen)
            WRITE_INFO(Trim_Right(runtime::Format("(2X,A6,I8,F8.2,10X,F12.3)", Symbol_6(i), e.Z,
                                                  content.NUMBER[std::size_t(i)], e.TICS_CALC)));
        d.MU += Shared_State().NB_AT[std::size_t(i)] * e.TICS_CALC * Barn_Cm2;
    }
}

}  // namespace Calculator
