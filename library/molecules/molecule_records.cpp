// Molecules and molecular crystals: resets and the module's error pair.
#include "library/molecules/molecule_records.hpp"

#include "library/maths/error_pair.hpp"

namespace LTMD_Molecules {

// The pair is thread_local, so this clears the error of the calling thread and leaves those of
// other threads alone.
void Clear_Molecule_Error() { LTMD_Error_Pairs::Clear_Error_Pair(Molecule_Error, Molecule_Error_Message); }

void Set_Molecule_Error(std::string_view message) {
    LTMD_Error_Pairs::Set_Error_Pair(Molecule_Error, Molecule_Error_Message, message, Error_Message_Length);
}

void Reset_Molecule_Arrays(Molecule_Record& molecule, std::optional<int> n_atoms) {
    // Assigning a fresh record also drops the name, flags, placement and tensors, not just the
    // atoms. With no count, or one of 0 or less, the record stays like this: N_Atoms 0 and every
    // array empty.
    molecule = Molecule_Record{};
    if (!n_atoms || *n_atoms <= 0) return;
    const auto n = static_cast<std::size_t>(*n_atoms);
    // N_Atoms and the arrays change together here. A new per-atom array must be sized in this list
    // too, or it would stay empty while N_Atoms is positive.
    molecule.N_Atoms = *n_atoms;
    molecule.Atom_Label.assign(n, std::string{});
    molecule.Atom_Species.assign(n, std::string{});
    molecule.Atom_Z.assign(n, 0);
    molecule.Atom_Coordinates.assign(n, Vec3<float>{});
    molecule.Atom_Coordinate_Codes.assign(n, Vec3<float>{});
    molecule.Atom_Coordinate_Code_Numbers.assign(n, Vec3<int>{});
    molecule.Atom_Biso.assign(n, 0.0f);
    molecule.Atom_Biso_Code.assign(n, 0.0f);
    molecule.Atom_Biso_Code_Number.assign(n, 0);
    molecule.Atom_Occupancy.assign(n, 0.0f);
    molecule.Atom_Occupancy_Code.assign(n, 0.0f);
    molecule.Atom_Occupancy_Code_Number.assign(n, 0);
    molecule.Atom_Connectivity.assign(n, Vec3<int>{});
}

void Reset_Molecular_Crystal(Molecular_Crystal_Record& crystal, std::optional<int> n_free_atoms,
                             std::optional<int> n_molecules) {
    crystal = Molecular_Crystal_Record{};
    if (n_molecules && *n_molecules > 0) {
        crystal.N_Molecules = *n_molecules;
        // These molecules have no atoms yet; each one gets its arrays from its own call of
        // Reset_Molecule_Arrays.
        crystal.Molecules.assign(static_cast<std::size_t>(*n_molecules), Molecule_Record{});
    }
    if (n_free_atoms && *n_free_atoms > 0) {
        crystal.N_Free_Atoms = *n_free_atoms;
        crystal.Free_Atoms.resize(static_cast<std::size_t>(*n_free_atoms));
        // The defaults of a free atom are set by Set_Atom_Defaults, so resize alone is not enough.
        for (auto& atom : crystal.Free_Atoms) LTMD_Atom_Lists::Set_Atom_Defaults(atom);
    }
}

}  // namespace LTMD_Molecules
