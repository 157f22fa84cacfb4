// Bond valence: the species of an atom list, the parameters of their pairs, bond-valence sums
// with global instability indices, and bond-valence-energy and bond-valence-sum maps.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/maths/arrays.hpp"
#include "library/symmetry/space_group_record.hpp"
#include "library/tables/bond_valence_data.hpp"

namespace LTMD_Bond_Valence {

using LTMD_Atom_Lists::Site_Atom_Type;
using LTMD_Space_Group_Operations::Symmetry_Group_Type;
using LTMD_Unit_Cell::Cell_Type;

// ---------------------------------------------------------------------------------------
// Error pair. The set-ups only raise it; Calc_BVS and Clear_Bond_Valence_Error lower it.

inline constexpr std::size_t Error_Message_Length = 150;

inline thread_local bool Bond_Valence_Error = false;
inline thread_local std::string Bond_Valence_Error_Message;  // without trailing blanks, at most 150 characters

void Clear_Bond_Valence_Error();
// Raises the pair; the message is cut at 150 characters.
void Set_Bond_Valence_Error(std::string_view message);

// ---------------------------------------------------------------------------------------
// Species and the atom list.

// At most this many distinct species (cations and anions together).
inline constexpr int Max_Species = 50;
inline constexpr std::size_t Species_Symbol_Length = 4;

// Radii (angstrom) of the anions of LTMD_Bond_Valence_Data::Bond_Valence_Anions, same order.
inline constexpr std::array<float, LTMD_Bond_Valence_Data::Bond_Valence_Anion_Count> Bond_Valence_Anion_Radii = {
    1.40f, 1.19f, 1.67f, 1.95f, 2.16f, 1.84f, 1.98f, 2.21f, 1.71f, 2.12f, 2.22f, 2.08f, 1.35f, 1.80f};

// Atoms of a structure with the ionic species they form. Species symbols are the element in
// upper case, the sign and one charge digit ("FE+3", "O-2"), held without trailing blanks;
// species 1..Cation_Count are the cations, then the anions, each group in ascending order. The
// species number of species k is k; atoms keep theirs in Ind[0]. Free_Var[0] and Free_Var[1]
// hold each atom's occupancy fraction and its uncertainty, Free_Var[2] the effective
// coordination written by the instability functions; Free_Var[4] above 0.01 leaves an atom out
// of Bond_Valence_Instability.
struct Bond_Valence_Atom_List_Type {
    int Atom_Count = 0;
    int Species_Count = 0;
    int Anion_Count = 0;
    int Cation_Count = 0;
    float Tolerance = 20.0f;        // percent on the sum of two radii that still counts as bonded
    float Cell_Atom_Total = 0.0f;   // atoms in the conventional cell: sum of multiplicity x fraction
    std::vector<std::string> Species_Symbols;
    std::vector<float> Species_Radii;  // angstrom
    std::vector<Site_Atom_Type> Atoms;
};

// Counts and defaults (tolerance 20, no cell total); Atoms becomes max(n, 0) default records,
// whatever it held. The species arrays are not touched.
void Allocate_Bond_Valence_Atom_List(int n, Bond_Valence_Atom_List_Type& list);

// Releases Atoms and zeroes the four counts; tolerance, cell total and species stay.
void Deallocate_Bond_Valence_Atom_List(Bond_Valence_Atom_List_Type& list);

// Builds the species of the atoms from their chemical symbols and charges (nearest integer,
// halves away from zero), their radii and each atom's species number, and the occupancy
// fractions: occupancy relative to that of atom 1 on the general position when
// general_multiplicity is given, the occupancy itself otherwise. tolerance replaces Tolerance.
// covalent and soft count by their presence: cation radii are ionic radii of the element table
// (covalent absent), covalent radii (covalent alone) or effective radii of the ion data table
// (both), a radius below 0.01 becoming 0.8; the anions of Bond_Valence_Anions take
// Bond_Valence_Anion_Radii, the covalent or the effective radius in the same three cases, and an
// anion outside that list takes its radius as a cation would. Refused, with the species as they
// were: an atom of integer charge 0 (" The Atom <label>has not charge"), or of a charge beyond 9
// in magnitude, more than Max_Species species, an atom list shorter than its count, and, with
// general_multiplicity, a site multiplicity below 1 or a first atom of occupancy 0. Atom_Count 0
// does nothing.
void Set_Species_From_Atoms(Bond_Valence_Atom_List_Type& list, std::optional<int> general_multiplicity = std::nullopt,
                            std::optional<float> tolerance = std::nullopt,
                            std::optional<bool> covalent = std::nullopt, std::optional<bool> soft = std::nullopt);

// Effective radius of an ion in the ion data table, or 1.0 when the ion has no row with values
// or its radius is below 0.01. Fills the table when it is not allocated.
void Ion_Effective_Radius(std::string_view symbol, float& radius);

// ---------------------------------------------------------------------------------------
// Parameters of species pairs: Species_Count x Species_Count tables, entry (i - 1, j - 1) for
// species i and j, every filled entry written at (i, j) and (j, i). Each thread has its own.

inline thread_local LTMD::Matrix<float> Pair_BV_d0;       // angstrom; 0.0 after allocation
inline thread_local LTMD::Matrix<float> Pair_BV_B0;       // angstrom; 0.37 after allocation
inline thread_local LTMD::Matrix<int> Pair_Reference;     // into Bond_Valence_References; 0 "Unknown" (user or unset)
inline thread_local LTMD::Matrix<float> Pair_Bvel_Nc;     // average coordination of the cation by the anion
inline thread_local LTMD::Matrix<float> Pair_Bvel_R0;     // angstrom
inline thread_local LTMD::Matrix<float> Pair_Bvel_Cutoff; // angstrom
inline thread_local LTMD::Matrix<float> Pair_Bvel_D0;     // Morse well depth, eV
inline thread_local LTMD::Matrix<float> Pair_Bvel_Rmin;   // Morse minimum, angstrom
inline thread_local LTMD::Matrix<float> Pair_Bvel_Alpha;  // Morse steepness, 1/angstrom

// b given to a pair whose user line holds d0 alone.
inline constexpr float Default_User_B0 = 0.37f;

// User lines of pair parameters: "species species numbers...", either species first, any case.
// line_count of them are read from lines (a count beyond the lines given is refused).

// d0 and b of every cation-anion pair from the bond-valence table or, with soft, from the table
// with cut-offs first (a pair that has no parameter there is taken from the bond-valence table).
// Rows and entries without parameters are absent. User lines, when given, are applied once after
// the pass over the tables, so that they hold for every pair they name; a pair left absent by
// both is refused with " Cation not found on the internal list: <cation>" (no row at all) or
// " Anion not found on the internal list: <anion> for the cation <cation>". An anion outside
// Bond_Valence_Anions is refused as the Anion message alone. The values are read from the
// constant tables, built once per process (LTMD_Bond_Valence_Data::Constant_Bond_Valence_Table
// and its kin); of the shared tables of that module, those read before are released after a
// complete run and left filled after a refusal.
void Set_Bond_Valence_Tables(const Bond_Valence_Atom_List_Type& list, std::optional<int> line_count = std::nullopt,
                             std::optional<std::span<const std::string>> lines = std::nullopt,
                             std::optional<bool> soft = std::nullopt);

// Morse-type parameters of every cation-anion pair: copied from the energy cation table (oxygen
// the only anion) or, with soft, derived from the table with cut-offs and the ion data table
// (Rmin = (0.9185 + 0.2285 |sigma_c - sigma_a|) R0 - b ln(Vc / Nc), D0 from the charges, b and
// the principal quantum numbers, alpha = 1/b). Species without values in the ion data table are
// absent. User lines, absent pairs and the tables read as in Set_Bond_Valence_Tables.
void Set_Bvel_Tables(const Bond_Valence_Atom_List_Type& list, std::optional<int> line_count = std::nullopt,
                     std::optional<std::span<const std::string>> lines = std::nullopt,
                     std::optional<bool> soft = std::nullopt);

// Applies bond-valence lines "species species d0 [b]" (at most 5 words of 10 characters) to
// Pair_BV_d0, Pair_BV_B0 and Pair_Reference (0), which must be sized for the list's species. A
// line without b gives the pair Default_User_B0. Lines before a failing one keep their effect.
void Set_User_Bond_Valence_Parameters(const Bond_Valence_Atom_List_Type& list, int line_count,
                                      std::span<const std::string> lines);

// Applies energy lines "species species Nc R0 cut-off D0 Rmin alpha" (at most 9 words of 12
// characters) to the six Morse-type tables and Pair_Reference.
void Set_User_Bvel_Parameters(const Bond_Valence_Atom_List_Type& list, int line_count,
                              std::span<const std::string> lines);

// ---------------------------------------------------------------------------------------
// Bond-valence sums, from the coordination table of LTMD_Distance_Geometry for the same atoms
// in the same order.

// s = exp((d0 - d) / b) and sigma_s = s sigma_d / b; both 0 when b is not positive.
void Calc_Bond_Valence_Sigma(float d0, float b, float d, float sigma_d, float& s, float& sigma_s);

// Bond valences, sums, average distances, distortions, deviations from the valence-sum and the
// equal-valence rules and the global instability indices of every atom, listed on unit, and
// the summary file (file_code followed by "_sum.bvs", or "summary.bvs"), written whole. User
// lines are applied to the bond-valence pair tables first (line_count alone only changes the
// title line). Lowers the error pair on entry; refuses, before any output, an atom list that its
// species set-up, its pair tables or the coordination table do not match, and stops after the
// header when a cation-anion pair has no parameters once the lines are applied. A failure of the
// lines, or a summary file that cannot be written, is reported after the listing; so is a cell
// without atoms (Cell_Atom_Total 0), whose normalised indices are undefined and written as NaN.
// The summary lines name each atom by its whole label.
void Calc_BVS(const Bond_Valence_Atom_List_Type& list, int unit, std::optional<int> line_count = std::nullopt,
              std::optional<std::span<const std::string>> lines = std::nullopt,
              std::optional<std::string_view> file_code = std::nullopt);

// Normalised instability index x 100 of the atoms whose Free_Var[4] is at most 0.01 (mean
// absolute deviation, or the root-mean-square one when rms is present) and the repulsion sum of
// like-charged neighbours, sum of (0.8 (r_i + r_k) / d)^18; writes each examined atom's
// effective coordination to Free_Var[2]. gii is 0 when the cell holds no atoms.
void Bond_Valence_Instability(Bond_Valence_Atom_List_Type& list, float& gii, float* repulsion = nullptr,
                              std::optional<bool> rms = std::nullopt);

// As Bond_Valence_Instability over every atom, the repulsion of like-charged neighbours being
// V_i V_k / d + ((r_i + r_k) / d)^18; mean absolute form only.
void Bond_Valence_Instability_Coulomb(Bond_Valence_Atom_List_Type& list, float& gii, float& repulsion);

// ---------------------------------------------------------------------------------------
// Maps of a mobile ion over a grid of ndimx x ndimy x ndimz points of the cell, point
// (i/ndimx, j/ndimy, k/ndimz), i fastest. Every image of every atom of the cell within the
// cut-off contributes (the search window is the cut-off sphere's extent along each axis). The
// atoms of the mobile species are left out. A count or a grid dimension below 1 returns without
// output. Refused, with no file written and no output argument touched: a mobile species that no
// atom has ("The point atom <species> is not in the Species Table"), an atom without species
// ("The atom <label> is not in the Species Table"), pair tables not sized for the species, a
// cut-off that is not positive and finite, and a grid too large to be described or held. Text
// map files are written whole on a free unit.

// What both maps are computed from: the structure, the base name of the output files, the grid
// (ndimx x ndimy x ndimz points over the cell), the species of the mobile ion (first 4
// characters, any case) and the distance cut-off in angstrom.
struct Bond_Valence_Map_Request {
    const Bond_Valence_Atom_List_Type& list;
    const Symmetry_Group_Type& group;
    const Cell_Type& cell;
    std::string_view base_name;
    int ndimx = 0, ndimy = 0, ndimz = 0;
    std::string_view species;
    float cutoff = 0.0f;
};

// Bond-valence energy (eV): Morse terms D0 [(exp(alpha (Rmin - d)) - 1)^2 - 1] of the
// counter-ions and screened Coulomb terms of the like-charged ions. With delta, volume, e_min
// and n_points all given, the points within delta of the minimum and the volume they fill. The
// text map file (base name + ".map") is written when as_block is given: the grid as a block of
// values (true) or as a list of points (false); the grid file (base name + "_bvel.pgrid")
// always. A like-charged ion (the mobile one included) whose species has no principal quantum
// number in the ion data table is refused.
void Compute_BVEL_Map(const Bond_Valence_Map_Request& request, std::optional<float> delta = std::nullopt,
                      float* volume = nullptr, float* e_min = nullptr, int* n_points = nullptr,
                      std::optional<bool> as_block = std::nullopt);

// Bond-valence sum of the mobile ion at every point. With delta, only the points whose sum lies
// within delta of the valence and whose repulsion sum (0.99 (r + r') / d)^18 is at most 0.01 keep
// their sum (the others 0), and volume receives the volume they fill; without delta the map lists
// up to ndimx favourable positions (deviation below 0.15, kept 0.8 angstrom apart). Writes the
// text map file (base name + ".map") and the grid file (base name + "_bvs.pgrid"). A counter-ion
// pair without parameters is refused.
void Compute_BVS_Map(const Bond_Valence_Map_Request& request, std::optional<float> delta = std::nullopt,
                     float* volume = nullptr);

}  // namespace LTMD_Bond_Valence
