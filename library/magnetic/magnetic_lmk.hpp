// The magnetic block of keyword files: magnetic S-domains and the reader of the block.
//
// The block lies between a line "mag_structure" and a line "end_mag". Its contents go into a
// Magnetic_Structure_Record, the library's magnetic atom list and, on request, a set of
// magnetic S-domains and a Shubnikov group. Index rule as in magnetic_records.hpp: arrays are
// 0-based, element i holds what the file numbers i+1 (domain 1 is Domain_Matrices[0]).
//
// The magnetic atom list has no place of its own for two values the block gives, so they go
// where the list allows: the magnetic form-factor index of an atom in Ind[0] (the position,
// from 1, of its entry in the <j0> table; 0 when there is none), and the applied field in
// Option_Set (the structure is field-induced) and Direction; its strength, a real, is kept
// in Lmk_Field_Strength below.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "library/crystal/atom_lists_records.hpp"
#include "library/crystal/unit_cell_type.hpp"
#include "library/formats/structure_files_state.hpp"
#include "library/magnetic/magnetic_records.hpp"
#include "library/magnetic/shubnikov.hpp"

namespace LTMD_Magnetic_Symmetry {

// Limits of a domain set and of the counts that the block controls.
inline constexpr int Max_Magnetic_Domains = 24;
inline constexpr int Max_Lmk_Magnetic_Ops = 8;        // "msym" lines per "symm" line
inline constexpr std::size_t Population_Label_Length = 10;

// The magnetic S-domains of a structure.
struct Magnetic_Domain_Set {
    int Num_Domains = 0;
    bool Chirality_Domains = false;     // each domain then has two populations
    bool Translation_Domains = false;   // given by "magdomt" lines (operators in x,y,z form)
    bool Twin_Domains = false;          // a domain line holds the word "twin"
    std::array<Mat3<int>, Max_Magnetic_Domains> Domain_Matrices{};      // action on the moments
    std::array<Vec3<float>, Max_Magnetic_Domains> Domain_Translations{};
    std::array<std::array<float, 2>, Max_Magnetic_Domains> Populations{};
    // Refinement companions of the populations; the reader leaves them at 0.
    std::array<std::array<int, 2>, Max_Magnetic_Domains> Population_Codes{};
    std::array<std::array<float, 2>, Max_Magnetic_Domains> Population_Multipliers{};
    std::array<std::array<float, 2>, Max_Magnetic_Domains> Population_Su{};
    std::array<std::array<std::string, 2>, Max_Magnetic_Domains> Population_Labels{};  // "magdom01" ...
    bool operator==(const Magnetic_Domain_Set&) const = default;
};

// Strength in Tesla of the field given on the "mag_field" line of the last block read
// (0 when the block gave none); the report prints it for a field-induced structure.
inline float Lmk_Field_Strength = 0.0f;

// Reads the magnetic block found between lines first and last (1-based; 0 for first means 1,
// 0 for last the number of lines) into structure and atoms, and into domains and group when
// they are given. On return first and last hold the line numbers of the "mag_structure" and
// "end_mag" lines (0 and 0 when there is no block). The cell is needed to turn Fourier
// coefficients given in spherical form into crystal components. Clears the magnetic error
// pair on entry; on failure the pair holds the reason and the records what was read so far.
// Every count the block controls is bounded: at most 12 propagation vectors and 12
// coefficient sets per atom (vector numbers 1 to 12), 24 domains, 4 representations of at
// most 12 basis functions, 48 operators with basis functions, and per operator no more
// "msym" lines than the block's first operator set the room for (at most 8).
void Read_Lmk_Magnetic_Block(const LTMD_Structure_Files::File_Lines_List& lines, int& first, int& last,
                             Magnetic_Structure_Record& structure,
                             LTMD_Atom_Lists::Magnetic_Site_List_Type& atoms,
                             Shubnikov_Group_Record* group = nullptr, Magnetic_Domain_Set* domains = nullptr,
                             const std::optional<LTMD_Unit_Cell::Cell_Type>& cell = std::nullopt);

}  // namespace LTMD_Magnetic_Symmetry
