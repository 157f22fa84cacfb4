// Molecules and molecular crystals turned into atom lists.
#include "library/molecules/molecule_atom_lists.hpp"

#include <algorithm>
#include <string>

#include "library/maths/text_trim.hpp"
#include "library/molecules/molecule_chained.hpp"
#include "library/molecules/molecule_chained_internal.hpp"
#include "library/molecules/molecule_conversions.hpp"
#include "library/tables/element_scattering_data.hpp"

namespace LTMD_Molecules {

namespace {

using LTMD_Atom_Lists::Site_Atom_List_Type;
using LTMD_Atom_Lists::Site_Atom_Type;
using LTMD_Unit_Cell::Cell_Type;

// The vector and its count are reset together so that they agree on every early return.
void empty_list(Site_Atom_List_Type& atoms) {
    atoms.Atom.clear();
    atoms.N_Atoms = 0;
}

// None and Done both lead to a list being built; Done also obliges the caller to look at
// Molecule_Error.
enum class Conversion_Outcome { None, Done, Needs_Cell };

// Converts the copy in place from its own coordinate form into the requested one; a request
// for the form it already has, or a form that is none of the four, converts nothing.
Conversion_Outcome convert(Molecule_Record& m, char requested, const std::optional<Cell_Type>& cell) {
    const char source = detail::code_letter(m.Coordinate_Type);
    const std::string_view known = "CFSZ";
    // These tests come before the one for the cell, so a fractional request for a molecule that is
    // already fractional succeeds without a cell.
    if (known.find(requested) == std::string_view::npos || known.find(source) == std::string_view::npos ||
        requested == source)
        return Conversion_Outcome::None;
    // A cell is required only when one side is fractional: C to S runs without it, F to S does
    // not.
    const bool with_cell = requested == 'F' || source == 'F';
    if (with_cell && !cell) return Conversion_Outcome::Needs_Cell;

    // The source was read once and differs from the request, so exactly one conversion runs in the
    // chosen case, whatever the conversion does to the record's own Coordinate_Type.
    switch (requested) {
        case 'C':
            if (source == 'F') Fractional_to_Cartesian(m, *cell);
            if (source == 'S') Spherical_to_Cartesian(m);
            if (source == 'Z') Zmatrix_to_Cartesian(m);
            break;
        case 'F':
            if (source == 'C') Cartesian_to_Fractional(m, *cell);
            if (source == 'S') Spherical_to_Fractional(m, *cell);
            if (source == 'Z') Zmatrix_to_Fractional(m, *cell);
            break;
        case 'S':
            if (source == 'C') Cartesian_to_Spherical(m);
            if (source == 'F') Fractional_to_Spherical(m, *cell);
            if (source == 'Z') Zmatrix_to_Spherical(m);
            break;
        case 'Z':
            // The cell is handed on as an optional here, since C to Z may run without one.
            if (source == 'C') Cartesian_to_Zmatrix(m, nullptr, cell);
            if (source == 'F') Fractional_to_Zmatrix(m, *cell);
            if (source == 'S') Spherical_to_ZMatrix(m, nullptr, cell);
            break;
    }
    // Done says that a conversion was called, not that it succeeded; a failure shows only in
    // Molecule_Error.
    return Conversion_Outcome::Done;
}

// The index is not checked here: the caller must have confirmed that the per-atom arrays match the
// atom count.
Site_Atom_Type atom_of(const Molecule_Record& m, std::size_t j) {
    Site_Atom_Type a;
    LTMD_Atom_Lists::Set_Atom_Defaults(a);
    a.Label = LTMD_Atom_Lists::detail::fixed_text(m.Atom_Label[j], LTMD_Atom_Lists::Label_Length);
    // Leading blanks go before the text is fitted to its length, so they take no room from the
    // symbol. Chem_Symbol and Scatt_Symbol both come from this one text.
    const std::string species = LTMD_Atom_Lists::detail::fixed_text(LTMD_Text_Utilities::Trim_Left(m.Atom_Species[j]),
                                                                    LTMD_Atom_Lists::Scatt_Symbol_Length);
    LTMD_Element_Scattering_Data::Element_Z_From_Label(species, a.Chem_Symbol);
    a.Scatt_Symbol = species;
    a.Active = true;
    a.Spare_Int = m.Atom_Z[j];
    a.Multiplicity = 1;
    a.X = m.Atom_Coordinates[j];
    a.X_Mul = m.Atom_Coordinate_Codes[j];
    a.X_Code = m.Atom_Coordinate_Code_Numbers[j];
    a.Occ = m.Atom_Occupancy[j];
    a.Occ_Mul = m.Atom_Occupancy_Code[j];
    a.Occ_Code = m.Atom_Occupancy_Code_Number[j];
    a.Biso = m.Atom_Biso[j];
    a.Biso_Mul = m.Atom_Biso_Code[j];
    a.Biso_Code = m.Atom_Biso_Code_Number[j];
    return a;
}

}  // namespace

void Molecule_to_Atom_List(const Molecule_Record& molecule, Site_Atom_List_Type& atoms,
                           std::optional<std::string_view> code, const std::optional<Cell_Type>& cell) {
    // Clearing first means that an error seen after the conversion belongs to this call.
    Clear_Molecule_Error();
    // Emptied before any check, so the failing paths below can simply return.
    empty_list(atoms);
    // Comes before the array check, so a molecule without atoms is never reported as having
    // mismatched arrays.
    if (molecule.N_Atoms <= 0) return;
    if (!detail::per_atom_arrays_sized(molecule)) {
        detail::set_routine_error("Molecule_to_Atom_List", "the per-atom arrays do not match the number of atoms");
        return;
    }
    // The first character once the leading blanks are moved to the end; the letter is taken
    // exactly as it is, so only the upper-case letters request a conversion.
    const char requested = code ? detail::code_letter(LTMD_Text_Utilities::Trim_Left(*code)) : 'F';

    // The conversions work in place, so they are given a copy and the caller's molecule stays as
    // it was.
    Molecule_Record copy = molecule;
    switch (convert(copy, requested, cell)) {
        case Conversion_Outcome::Needs_Cell:
            Set_Molecule_Error("You need the Cell_Type on this routine");
            return;
        case Conversion_Outcome::Done:
            // The list has not been allocated yet, so it is still empty on this return.
            if (Molecule_Error) return;
            break;
        case Conversion_Outcome::None:
            break;
    }

    LTMD_Atom_Lists::Allocate_Atom_List(copy.N_Atoms, atoms);
    for (std::size_t j = 0; j < atoms.Atom.size(); ++j) atoms.Atom[j] = atom_of(copy, j);
}

void Molecular_Crystal_to_Atom_List(const Molecular_Crystal_Record& crystal, Site_Atom_List_Type& atoms) {
    Clear_Molecule_Error();
    empty_list(atoms);
    // The counts are bounded by the arrays they count, so a shortened count is honoured and
    // a count beyond its array reads nothing that is not there.
    const auto n_free = static_cast<std::size_t>(
        std::clamp<long long>(crystal.N_Free_Atoms, 0, static_cast<long long>(crystal.Free_Atoms.size())));
    // Clamped like the free atoms: a count of 5 over 3 stored molecules gives 3, and a count of -1
    // gives 0.
    const auto n_molecules = static_cast<std::size_t>(
        std::clamp<long long>(crystal.N_Molecules, 0, static_cast<long long>(crystal.Molecules.size())));
    // The counting loop and the filling loop share this test; if they differed, the allocated room
    // would not match the atoms copied in.
    const auto placed = [](const Molecule_Record& m) { return m.N_Atoms > 0 && m.In_Crystal; };

    long long total = static_cast<long long>(n_free);
    for (std::size_t k = 0; k < n_molecules; ++k)
        if (placed(crystal.Molecules[k])) total += crystal.Molecules[k].N_Atoms;
    if (total <= 0) return;

    // Room for the whole crystal is made once, and the copies below then write into it by
    // position.
    LTMD_Atom_Lists::Allocate_Atom_List(static_cast<int>(total), atoms);
    std::copy_n(crystal.Free_Atoms.begin(), n_free, atoms.Atom.begin());
    // Marks where the next molecule starts. With 2 free atoms and molecules of 3 and 4 atoms the
    // total is 9: the first fills 2 to 4, the second 5 to 8.
    std::size_t built = n_free;

    Site_Atom_List_Type work;
    for (std::size_t k = 0; k < n_molecules; ++k) {
        const Molecule_Record& m = crystal.Molecules[k];
        if (!placed(m)) continue;
        Molecule_to_Atom_List(m, work, "F", crystal.Cell);
        // Each conversion clears the error pair on entry, so it has to be tested before the next
        // molecule would wipe it.
        if (Molecule_Error) {
            // Only the atoms really built stay in the list, and the count says so.
            atoms.Atom.resize(built);
            // If the second molecule of that example fails, built is 5, and the 4 places reserved
            // for it are cut off.
            atoms.N_Atoms = static_cast<int>(built);
            return;
        }
        std::copy(work.Atom.begin(), work.Atom.end(), atoms.Atom.begin() + static_cast<std::ptrdiff_t>(built));
        built += work.Atom.size();
        LTMD_Atom_Lists::Free_Atom_List(work);
    }
}

}  // namespace LTMD_Molecules
