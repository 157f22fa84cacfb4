/*
 * Prints the current atoms one row each, after choosing a layout from the keyword flags and the
 * state of the space group. With a usable group the listing is more than output: each row first
 * stores the atom's multiplicity and updates its occupancy in the shared atom list, then prints
 * them. The CIF output is asked for after the loop, once these values are in place.
 */
#include "calculator/shared/atom_list_report.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/console.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/space_group_tests.hpp"
#include "library/maths/text_trim.hpp"
#include "library/symmetry/space_group_orbits.hpp"
#include "platform/runtime/format.hpp"

namespace Calculator {

namespace {

using LTMD_Text_Utilities::Trim_Blanks;
using LTMD_Text_Utilities::Trim_Right;
using runtime::Fixed;

void Write_Line(const std::string& line) { WRITE_INFO(Trim_Right(line)); }

constexpr std::string_view Header_Anisotropic =
    "   NAME     LABEL    U_11      U_22      U_33      U_23      U_13      U_12";
constexpr std::string_view Header_No_Group = "         NAME     LABEL    x         y         z         Beq       Occ";
constexpr std::string_view Header_No_Group_In_A =
    "         NAME     LABEL    x         y         z         Beq       Occ         x(A)      y(A)      z(A)";
constexpr std::string_view Header_Group =
    "         NAME     LABEL    x         y         z         Biso      Occ       Occ(%)    Mult";
constexpr std::string_view Header_Group_In_A =
    "         NAME     LABEL    x         y         z         Biso      Occ       Occ(%)    Mult         x(A)      "
    "y(A)      z(A)";

LTMD::Vec3<float> Coordinates(int i) {
    const auto& x = Shared_State().ATOM_LIST_DATA.ATOM_COORD[std::size_t(i)];
    return {x[0], x[1], x[2]};
}

// The fractional coordinates times the cell lengths, with no angle terms.
std::string In_Angstrom(int i) {
    const auto& x = Shared_State().ATOM_LIST_DATA.ATOM_COORD[std::size_t(i)];
    const auto& p = Shared_State().CELL_AND_BEAM_DATA.PARAM;
    // Each value is a length along its own cell axis: x = 0.25 with a = 10 gives 2.50000 whatever
    // the angles.
    return runtime::Format("(3X,3F10.5)", x[0] * p[0], x[1] * p[1], x[2] * p[2]);
}

}  // namespace

void WRITE_ATOM_LIST() {
    if (Shared_State().DEBUG.Debug_mode) WRITE_DEBUG_PROC_LEVEL(2, "write_atoms_list");
    Atom_List_Data& atoms = Shared_State().ATOM_LIST_DATA;
    const Keyword_Flags& flags = Shared_State().KEYWORD_FLAGS;
    const auto& group = Shared_State().SYMMETRY_DATA.SPG;
    const bool anisotropic = flags.KEYWORD_WRITE_ADP;
    // A space group flagged but never built has no operators to count sites with, and the group
    // of the cell before a change of axes to a new lattice counts the sites of another cell.
    const bool other_cell = flags.KEYWORD_SG && group.Multiplicity > 0 && !anisotropic && GROUP_OF_ANOTHER_CELL();
    // The multiplicity test also keeps the count M used below above zero.
    const bool group_known = flags.KEYWORD_SG && group.Multiplicity > 0 && !other_cell;
    const bool in_angstrom = flags.ATOM_LIST_IN_A && flags.KEYWORD_CELL;
    const bool control_file = flags.KEYWORD_READ_RCF || flags.INPUT_FILE_RCF;

    WRITE_INFO("");
    WRITE_INFO("  > ATOMS LIST:");
    WRITE_INFO("");
    if (other_cell) {
        WRITE_INFO("  >>> Multiplicities unknown: the space group " + std::string(Trim_Blanks(group.HM_Symbol)) +
                   " does not fit the current cell (changed by MATR): give its group with SPGR <<<");
        WRITE_INFO("");
    }
    if (anisotropic)
        WRITE_INFO(Header_Anisotropic);
    else if (!group_known)
        WRITE_INFO(flags.ATOM_LIST_IN_A ? Header_No_Group_In_A : Header_No_Group);
    else
        WRITE_INFO(flags.ATOM_LIST_IN_A ? Header_Group_In_A : Header_Group);
    WRITE_INFO("");

    // Control-file structures hold each atom's occupancy as the file gives it, the site
    // occupancy times the site multiplicity over the general one; the list shows the site
    // occupancy (1 for a full site) that goes with it, atom by atom.
    const int M = group.Multiplicity;

    for (int i = 0; i < atoms.atom_count; ++i) {
        const std::size_t a = std::size_t(i);
        const auto& x = atoms.ATOM_COORD[a];
        const auto label = Fixed(atoms.ATOM_LABEL[a], 8);
        const auto species = Fixed(atoms.ATOM_TYP[a], 4);
        if (anisotropic) {
            const auto& u = atoms.ATOM_ADP_ANISO[a];
            // The tensor is stored as 11, 22, 33, 12, 13, 23, while the header runs 23, 13, 12 at
            // the end; hence the indices 5, 4, 3.
            Write_Line(runtime::Format("(3X,A4,5X,A4,2X,6F10.5)", label, species, u[0], u[1], u[2], u[5], u[4], u[3]));
            // An anisotropic listing ends here for the atom and leaves its stored multiplicity and
            // occupancy unchanged.
            continue;
        }
        std::string line;
        if (group_known) {
            const int m = LTMD_Space_Group_Operations::Site_Multiplicity(Coordinates(i), group);
            atoms.ATOM_MULT[a] = m;
            // With M = 8 and a site of multiplicity m = 4, a file value of 0.5 becomes 0.5 * 8 / 4
            // = 1, a full site. When m is 0 the division is skipped and the earlier occupancy
            // stays.
            if (control_file && m > 0)
                atoms.ATOM_OCC_PERC[a] = atoms.ATOM_OCC[a] * float(M) / float(m);
            else if (!control_file)
                atoms.Set_Site_Occupancy(a, m, M);
            line = runtime::Format("(3X,I3,3X,A4,5X,A4,2X,6F10.5,3X,I4)", i + 1, label, species, x[0], x[1], x[2],
                                   atoms.ATOM_BISO[a], atoms.ATOM_OCC[a], atoms.ATOM_OCC_PERC[a], atoms.ATOM_MULT[a]);
        } else {
            // Without a usable group nothing is recomputed: the occupancy shown is the one already
            // stored, and the row has neither number nor multiplicity.
            line = runtime::Format("(3X,A4,5X,A4,2X,5F10.5)", label, species, x[0], x[1], x[2], atoms.ATOM_BISO[a],
                                   atoms.ATOM_OCC_PERC[a]);
        }
        // A row with a group is 91 characters wide: 24 for number and names, 60 for six values, 7
        // for the multiplicity. Three blanks and a right-aligned 10-wide column put a 0.00000
        // after 97 characters, which is the 97X of the origin line.
        if (in_angstrom) line += In_Angstrom(i);
        Write_Line(line);
        // The control file's origin line under the three Angstrom columns.
        if (in_angstrom && flags.KEYWORD_READ_RCF) Write_Line(runtime::Format("(97X,A)", "0.00000   0.00000   0.00000"));
    }

    if (flags.KEYWORD_CREATE_CIF) {
        WRITE_CIF_FILE("ATOMS_HEADER");
        WRITE_CIF_FILE("ATOMS_HEADER_LOOP");
        WRITE_CIF_FILE("ATOM");
    }
}

}  // namespace Calculator
