/*
 * Reports the site symmetry of selected atoms: multiplicity, occupancy, the operators that leave
 * the site in place, its orbit and the constraints on its displacement parameters. GET_SITE_INFO
 * runs these steps atom by atom; the library supplies orbit and stabilizer, GET_ATOMBET_CTR the
 * refinement codes, and the forms rcf and rcf_mag add ready-made atom lines. Besides printing, the
 * run changes shared state: it stores ATOM_MULT and sets the first operator text of the group. The
 * comparison tolerance is library-wide as well, set inside the loop and reset after it.
 */
#include "calculator/symmetry/site_information.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "calculator/symmetry/adp_constraints.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_elements.hpp"
#include "library/symmetry/space_group_operators.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

namespace SG = LTMD_Space_Group_Operations;
using LTMD_Text_Utilities::Trim_Right;

// Orbits and site groups are compared at this tolerance, a little above the 0.001 of the
// multiplicity so that coordinates given to four decimals still fall together.
constexpr float Site_Tolerance = 0.0011f;

void Line(const std::string& text) { WRITE_INFO(Trim_Right(text)); }

// Pads on the right up to width; longer text passes through uncut.
std::string Padded(std::string_view text, std::size_t width) {
    std::string out(text);
    if (out.size() < width) out.append(width - out.size(), ' ');
    return out;
}

// An atom is reported when its whole label equals a whole label of the list, in any case: the
// rule of the atom lookup by label, so that labels of 7 or 8 characters can be chosen too.
bool Selected(std::string_view label) {
    const Keyword_Flags& flags = Shared_State().KEYWORD_FLAGS;
    if (flags.SITE_INFO_ALL) return true;
    // Both sides are trimmed and put in capitals: fe1 selects Fe1, while Fe does not.
    const std::string atom = U_CASE(Trim_Right(label));
    const int count = std::clamp(flags.NB_SITE_INFO_LABEL, 0, static_cast<int>(flags.SITE_INFO_LABEL.size()));
    for (int k = 0; k < count; ++k) {
        if (U_CASE(Trim_Right(flags.SITE_INFO_LABEL[k])) == atom) return true;
    }
    return false;
}

// Position number j of the orbit with the blanks after it shortened by one per extra digit.
std::string Numbered(std::string_view label, int j, int blanks) {
    // With blanks = 3, the numbers 5, 12 and 120 are followed by 3, 2 and 1 blanks, so the text
    // keeps one length for a given label and the coordinates stay in column.
    const int digits = j >= 100 ? 3 : (j >= 10 ? 2 : 1);
    return std::string(label) + "_" + std::to_string(j) + std::string(std::max(0, blanks - (digits - 1)), ' ');
}

}  // namespace

void GET_SITE_INFO(std::string_view form) {
    const std::string_view kind = Trim_Right(form);
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "GET_SITE_INFO (" + std::string(kind) + ")");

    SG::Symmetry_Group_Type& group = Shared_State().SYMMETRY_DATA.SPG;
    // A space-group line whose symbol names no group leaves the group without operators: there
    // is no site to report on.
    if (group.Multiplicity <= 0 || group.SYMOP.empty()) {
        WRITE_INFO_FRAMED("  ! No input space group !");
        return;
    }
    Atom_List_Data& atoms = Shared_State().ATOM_LIST_DATA;
    const int atom_count = std::clamp(atoms.atom_count, 0, static_cast<int>(atoms.ATOM_LABEL.size()));

    // These buffers are reused from atom to atom. Entries past orbit_count or order may still
    // belong to the previous atom, so the loops below must stop at those counts.
    std::array<LTMD::Vec3<float>, SG::Max_Operators> orbit{};
    std::array<int, SG::Max_Operators> effsym{};
    std::array<int, SG::Max_Operators> site_ops{};
    std::array<LTMD::Vec3<float>, SG::Max_Operators> atr{};
    std::string text, symbol;

    for (int i = 0; i < atom_count; ++i) {
        if (!Selected(atoms.ATOM_LABEL[i])) continue;
        const std::string_view label = Trim_Right(atoms.ATOM_LABEL[i]);
        const std::string_view type = Trim_Right(atoms.ATOM_TYP[i]);
        const LTMD::Vec3<float> position{atoms.ATOM_COORD[i][0], atoms.ATOM_COORD[i][1], atoms.ATOM_COORD[i][2]};

        Line("");
        Line(runtime::Format("(A,I4,A6)", "  ATOM #: ", i + 1, label));
        Line("");

        // Must come before the orbit and stabilizer calls and stays in force until the reset after
        // the loop. A return from inside the loop would leave it set for later commands.
        LTMD_Numerics::Set_Comparison_Tolerance(Site_Tolerance);
        int orbit_count = 0;
        // effsym receives, per orbit position, the 1-based number of the operator that produces
        // it, which operator_text looks up below.
        SG::Orbit_Positions(position, group, orbit_count, orbit, std::span<int>(effsym));
        orbit_count = std::clamp(orbit_count, 0, SG::Max_Operators);

        int order = 0;
        SG::Site_Stabilizer_With_Translations(position, group, order, site_ops, atr);
        order = std::clamp(order, 0, SG::Max_Operators);

        const int multiplicity = SG::Site_Multiplicity(position, group);
        // Kept in the atom list beyond this report. The occupancy is its share of the general
        // multiplicity: 4 out of 8 gives 0.5.
        atoms.ATOM_MULT[i] = multiplicity;
        const float occupancy =
            group.Multiplicity > 0 ? static_cast<float>(multiplicity) / static_cast<float>(group.Multiplicity) : 0.0f;
        Line(runtime::Format("(A,I5)", "     . site multiplicity: ", multiplicity));
        Line(runtime::Format("(A,F12.8)", "     . site occupancy   : ", occupancy));

        Line("     . list of symmetry operators and symmetry elements of the site point group:");
        for (int j = 0; j < order; ++j) {
            // site_ops holds 1-based numbers. For an atom at x = 1/2 the operator -x leads to
            // -1/2, and a lattice translation of 1 brings it back to 1/2. The symbol is derived
            // from the operator text, so the translation has to be in that text first.
            const SG::Symmetry_Operator_Type& op = group.SYMOP[site_ops[j] - 1];
            // The lattice translation makes the operator map the atom exactly onto itself.
            const LTMD::Vec3<float> tr{op.Translation[0] + atr[j][0], op.Translation[1] + atr[j][1],
                                       op.Translation[2] + atr[j][2]};
            SG::Operator_Text_From_Matrix(op.Rotation, tr, text, 40);
            SG::Symmetry_Element_Symbol_From_Text(text, symbol, 80);
            Line(runtime::Format("(7X,A,I3,A,A,A)", " Operator ", j + 1, ": ", Padded(text, 40), Trim_Right(symbol)));
        }

        Line("");
        Line("     --> Complete orbit of the atom: ");
        Line("");
        // The first position is listed under operator 1. The text of that operator is set in the
        // shared group record, so later users of the record see x,y,z there too.
        effsym[0] = 1;
        if (!group.SYMOPSYMB.empty()) group.SYMOPSYMB[0] = "x,y,z";
        auto operator_text = [&](int j) -> std::string_view {
            const int n = effsym[j];
            // An operator number outside the text list gives an empty text instead of a read past
            // its end.
            if (n < 1 || n > static_cast<int>(group.SYMOPSYMB.size())) return {};
            return Trim_Right(group.SYMOPSYMB[n - 1]);
        };
        for (int j = 0; j < orbit_count; ++j) {
            const int number = j + 1;
            // As the number grows, the text after it gives up blanks: 1 + 4, 2 + 3 and 3 + 2
            // characters, so the coordinates line up.
            const char* fmt = number < 10 ? "(10X,A6,A,I1,A,3F9.5,4X,A)"
                                          : (number < 100 ? "(10X,A6,A,I2,A,3F9.5,4X,A)" : "(10X,A6,A,I3,A,3F9.5,4X,A)");
            const char* colon = number < 10 ? ":   " : (number < 100 ? ":  " : ": ");
            Line(runtime::Format(fmt, label, "_", number, colon, orbit[j][0], orbit[j][1], orbit[j][2],
                                 operator_text(j)));
        }

        // The comparison is exact and case-sensitive; another form prints no template lines. Apart
        // from label, type and coordinates these lines hold fixed text, the same for each
        // position.
        if (kind == "rcf") {
            Line("");
            Line("!Atom Typ       X        Y        Z     Biso       Occ     In Fin N_t Spc /Codes");
            Line("!    beta11   beta22   beta33   beta12   beta13   beta23  /Codes");
            for (int j = 0; j < orbit_count; ++j) {
                Line(runtime::Format("(2A,3F9.5,3X,A)", Numbered(label, j + 1, 3), type, orbit[j][0], orbit[j][1],
                                     orbit[j][2], "   0.300    1.000   0   0   0"));
                Line(std::string(17, ' ') + "0.000    0.000    0.000      0.000    0.000");
            }
        } else if (kind == "rcf_mag") {
            Line("");
            Line("!Atom Typ  Mag Vek    X      Y      Z       Biso   Occ      Rx      Ry      Rz");
            Line("!     Ix     Iy     Iz    beta11  beta22  beta33   MagPh");
            for (int j = 0; j < orbit_count; ++j) {
                Line(runtime::Format("(4A,3F8.5,A)", Numbered(label, j + 1, 3), "?", type, "?   1   0  ",
                                     orbit[j][0], orbit[j][1], orbit[j][2], " 0.30000 1.00000   0.000   0.000   0.000"));
                Line(std::string(29, ' ') + "0.00    0.00    0.00    0.00    0.00    0.00    0.00    0.00");
                Line(std::string(20, ' ') + "0.000   0.000   0.000   0.000   0.000   0.000 0.00000");
                Line(std::string(20, ' ') + " 0.00    0.00    0.00    0.00    0.00    0.00    0.00");
            }
        }

        // Every component starts as a refined parameter of its own, numbered 1 to 6.
        std::array<float, 6> values;
        // The routine needs values to apply its relations to, but just the codes are printed;
        // these numbers are dropped at the end of the pass.
        values.fill(0.01f);
        std::array<float, 6> codes;
        // 1.0 means multiplier 1 without a parameter number, so the routine assigns one. Starting
        // from 0 would mean fixed, and six zeros would be left unchanged.
        codes.fill(1.0f);
        // Restarted for each atom, so numbering begins at 1 again. With no constraint the codes
        // come out as 11.00, 21.00 and so on up to 61.00; a component fixed at zero shows 0.00.
        int counter = 0;
        GET_ATOMBET_CTR(position, values, group, counter, codes);
        Line("");
        Line("     --> Constraints on anisotropic ADP (11 22 33 12 13 23): ");
        Line("");
        Line(runtime::Format("(8X,6(2X,F6.2))", codes[0], codes[1], codes[2], codes[3], codes[4], codes[5]));
    }
    // Gives later library calls their default tolerance back, also when no atom was selected.
    LTMD_Numerics::Reset_Comparison_Tolerance();
}

}  // namespace Calculator
