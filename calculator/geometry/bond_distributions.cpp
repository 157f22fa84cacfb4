/*
 * Prints, for each ordered pair of species in contact, how many bonds share nearly the same
 * length. It numbers the species of the atom list, notes which pairs occur in the shared
 * coordination table, then gathers, sorts and groups the distances of one pair at a time. The
 * table must already be filled for this same atom list, because its rows and neighbour numbers are
 * used as positions in that list. Here d_max appears in the heading only and filters nothing.
 */
#include "calculator/geometry/bond_distributions.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/debug_trace.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/text_utilities.hpp"
#include "library/geometry/distance_geometry_table.hpp"
#include "library/maths/numerics_sorting.hpp"
#include "platform/runtime/format.hpp"
#include "platform/runtime/units.hpp"

namespace Calculator {

namespace {

constexpr int Max_Species = 20;
constexpr int Max_Distances = 8000;

// The 2-character upper-case symbol, blank-filled.
std::string Species_Symbol(const std::string& symbol) {
    // The fixed width makes symbols comparable and fills the a2 print fields: "c" becomes "C ".
    std::string text = U_CASE(symbol.substr(0, std::min<std::size_t>(symbol.size(), 2)));
    text.resize(2, ' ');
    return text;
}

}  // namespace

void CALC_PDB(const LTMD_Atom_Lists::Site_Atom_List_Type& atoms, float d_max, int unit) {
    if (Shared_State().DEBUG.Debug_mod_level_3) WRITE_DEBUG_PROC_LEVEL(3, "calc_PDB");
    const int n_atoms = std::min<int>(atoms.N_Atoms, static_cast<int>(atoms.Atom.size()));
    // An empty list writes nothing, not even the heading.
    if (n_atoms <= 0) return;

    const std::string hyphens = "  " + std::string(45, '-');
    (void)runtime::Write_Line(unit, "");
    (void)runtime::Write_Line(unit, hyphens);
    (void)runtime::Write(unit, "(a,f6.3,a)", std::string("  {--- BONDS DISTRIBUTIONS (UP TO "), d_max,
                         std::string(" ) ---}"));
    (void)runtime::Write_Line(unit, hyphens);

    // Species numbers (0-based) of the atoms, in order of first appearance; the caller's list is
    // not touched.
    std::array<std::string, Max_Species> SPECIES{};
    int N_SPEC = 0;
    std::vector<int> species_of(static_cast<std::size_t>(n_atoms), 0);
    for (int n = 0; n < n_atoms; ++n) {
        const std::string symbol = Species_Symbol(atoms.Atom[static_cast<std::size_t>(n)].Chem_Symbol);
        int found = -1;
        for (int s = 0; s < N_SPEC; ++s)
            if (SPECIES[static_cast<std::size_t>(s)] == symbol) { found = s; break; }
        if (found < 0) {
            // A species beyond the twentieth ends the report, with just the heading and this
            // message written.
            if (N_SPEC == Max_Species) {
                (void)runtime::Write_Line(unit, "");
                (void)runtime::Write_Line(unit, "Overflow the number of different species the program can use");
                return;
            }
            SPECIES[static_cast<std::size_t>(N_SPEC)] = symbol;
            found = N_SPEC++;
        }
        species_of[static_cast<std::size_t>(n)] = found;
    }

    const auto& table = LTMD_Distance_Geometry::Coordination_Table;
    // Rows of the table that belong to atoms of this list and exist in its arrays.
    const int rows = std::min({table.NAT_TABLE, n_atoms, static_cast<int>(table.COORD_NUM.size()), table.DIST.rows});
    // The stored neighbour count is held between 0 and the column count, so the loops below stay
    // inside the distance array.
    const auto neighbours = [&](int n) {
        return std::max(0, std::min(table.COORD_NUM[static_cast<std::size_t>(n)], table.DIST.cols));
    };
    // The species of a neighbour, or -1 for a number outside the list.
    auto neighbour_species = [&](int n, int i) {
        // Neighbour numbers in the table count from 1, species_of from 0.
        const int j = table.N_COOATM(n, i);
        return (j >= 1 && j <= n_atoms) ? species_of[static_cast<std::size_t>(j - 1)] : -1;
    };

    // Square matrix stored row by row. With FE = 0 and O = 1, one Fe-O contact raises entries 1
    // and 2. Later only zero or non-zero matters, so counting in both directions does no harm to
    // the printed numbers.
    std::vector<int> BOND_SPEC(static_cast<std::size_t>(N_SPEC * N_SPEC), 0);
    for (int n = 0; n < rows; ++n) {
        const int n1 = species_of[static_cast<std::size_t>(n)];
        for (int i = 0; i < neighbours(n); ++i) {
            const int n2 = neighbour_species(n, i);
            if (n2 < 0) continue;
            ++BOND_SPEC[static_cast<std::size_t>(n1 * N_SPEC + n2)];
            ++BOND_SPEC[static_cast<std::size_t>(n2 * N_SPEC + n1)];
        }
    }

    std::vector<float> DISBOND(Max_Distances, 0.0f);
    std::vector<int> INDX(Max_Distances, 0);
    for (int n1 = 0; n1 < N_SPEC; ++n1) {
        // Both orders are visited: Fe-O collects the contacts listed under Fe atoms, O-Fe those
        // listed under O atoms.
        for (int n2 = 0; n2 < N_SPEC; ++n2) {
            if (BOND_SPEC[static_cast<std::size_t>(n1 * N_SPEC + n2)] == 0) continue;
            std::fill(DISBOND.begin(), DISBOND.end(), 0.0f);
            std::fill(INDX.begin(), INDX.end(), 0);
            int N_DIS = 0;
            for (int n = 0; n < rows; ++n) {
                if (species_of[static_cast<std::size_t>(n)] != n1) continue;
                for (int i = 0; i < neighbours(n); ++i) {
                    if (neighbour_species(n, i) != n2) continue;
                    // Stops the whole report, not just this pair; the pairs already printed
                    // remain.
                    if (N_DIS + 1 > Max_Distances) {
                        (void)runtime::Write(unit, "(a,i6)",
                                             std::string("Overflow the number of distances the program can handle: "),
                                             Max_Distances);
                        (void)runtime::Write_Line(unit, "");
                        return;
                    }
                    DISBOND[static_cast<std::size_t>(N_DIS++)] = table.DIST(n, i);
                }
            }
            // Sorting goes through INDX, which receives positions counted from 1; the lambda below
            // subtracts 1 to reach the distance.
            LTMD_Numerics::Sort_Index_Real(DISBOND, N_DIS, INDX);

            (void)runtime::Write_Line(unit, "");
            (void)runtime::Write(unit, "(a,a2,a,a2,a,i4)", std::string(" Bond type: "),
                                 SPECIES[static_cast<std::size_t>(n1)], std::string(" - "),
                                 SPECIES[static_cast<std::size_t>(n2)], std::string("      Num: "), N_DIS);
            (void)runtime::Write_Line(unit, "  Num. Bonds         Distance");
            // A pair counted but without gathered distance (an inconsistent table) gets its
            // pair line with count 0 and no row.
            if (N_DIS == 0) continue;

            const auto sorted = [&](int i) { return DISBOND[static_cast<std::size_t>(INDX[static_cast<std::size_t>(i - 1)] - 1)]; };
            const auto row = [&](int count, float distance) {
                (void)runtime::Write(unit, "(3x,i3,12x,f12.4)", count, distance);
            };
            // N_INI is the position, counted from 1, where the current group starts, and DIS_INI
            // its first distance, which is the value printed for the group.
            int N_INI = 1;
            float DIS_INI = sorted(1);
            for (int i = 1; i <= N_DIS; ++i) {
                const float d = sorted(i);
                // The comparison is with the start of the group, not the previous distance, so a
                // chain of small steps cannot stretch a group. Example: 2.0000, 2.0004, 2.0008,
                // 2.0012 gives 3 bonds at 2.0000, then 1 at 2.0012.
                if (std::fabs(d - DIS_INI) > 0.001f) {
                    row(i - N_INI, DIS_INI);
                    N_INI = i;
                    DIS_INI = d;
                    // A last distance that opens its own group has no later one to close it, so
                    // its row is written at once.
                    if (i == N_DIS) row(1, d);
                } else if (i == N_DIS) {
                    // Here the last distance belongs to the open group, hence the + 1: four equal
                    // distances give 4 - 1 + 1 = 4.
                    row(i - N_INI + 1, DIS_INI);
                }
            }
        }
    }
}

}  // namespace Calculator
