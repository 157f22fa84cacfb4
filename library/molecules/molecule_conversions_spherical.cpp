// Spherical coordinates of a molecule to Cartesian and to Z-matrix form.
#include "library/maths/numerics_trig.hpp"
#include "library/molecules/molecule_conversions.hpp"
#include "library/molecules/molecule_frames.hpp"

namespace LTMD_Molecules {

using namespace Frames;

// Each triple is read as (r, polar angle from +z, azimuth from +x towards +y), angles in degrees.
// For (2, 90, 90) the sines are 1 and the cosines 0, so the atom lands at (0, 2, 0) within
// rounding.
void Spherical_to_Cartesian(Molecule_Record& molecule, Molecule_Record* output) {
    using LTMD_Numerics::Cosine_Deg_Single;
    using LTMD_Numerics::Sine_Deg_Single;
    Empty_Output(output);
    if (molecule.Coordinate_Type != "S") {
        Set_Molecule_Error("Error in Spherical_to_Cartesian: the input molecule is not in Spherical coordinates");
        return;
    }
    if (molecule.N_Atoms <= 0) {
        Set_Molecule_Error("Error in Spherical_to_Cartesian: No atoms are defined");
        return;
    }
    // The loop below runs over the whole coordinate array, so its size has to equal N_Atoms, not
    // merely reach it.
    if (!Arrays_Hold_Atoms(molecule)) {
        Set_Molecule_Error("Error in Spherical_to_Cartesian: the per-atom arrays do not hold N_Atoms entries");
        return;
    }
    Molecule_Record work = molecule;
    for (auto& p : work.Atom_Coordinates) {
        // All three components are read before p is overwritten, since x, y and z each need r.
        const float r = p[0], st = Sine_Deg_Single(p[1]), ct = Cosine_Deg_Single(p[1]);
        const float sp = Sine_Deg_Single(p[2]), cp = Cosine_Deg_Single(p[2]);
        p = {(st * cp) * r, (st * sp) * r, ct * r};
    }
    work.Coordinate_Type = "C";
    Deliver(molecule, output, work, "Spherical_to_Cartesian");
}

void Spherical_to_ZMatrix(Molecule_Record& molecule, Molecule_Record* output,
                          const std::optional<LTMD_Unit_Cell::Cell_Type>& cell) {
    Empty_Output(output);
    if (molecule.Coordinate_Type != "S") {
        Set_Molecule_Error("Error in Spherical_to_ZMatrix: the input molecule is not in Spherical coordinates");
        return;
    }
    if (molecule.N_Atoms <= 0) {
        Set_Molecule_Error("Error in Spherical_to_ZMatrix: No atoms are defined");
        return;
    }
    Molecule_Record work = molecule;
    // The array sizes are not checked in this routine; a mismatch surfaces here as failure (I).
    if (Step_Failed([&] { Spherical_to_Cartesian(work); })) {
        Set_Molecule_Error("Error in Spherical_to_Zmatrix: Intermediate procedure fail (I)!");
        return;
    }
    // This step accepts only type "C", which the first step has just set on work. It needs three
    // atoms, so a molecule of one or two fails here. The cell matters only for a molecule in a
    // crystal.
    if (Step_Failed([&] { Cartesian_to_Zmatrix(work, nullptr, cell); })) {
        Set_Molecule_Error("Error in Spherical_to_Zmatrix: Intermediate procedure fail (II)!");
        return;
    }
    Deliver(molecule, output, work, "Spherical_to_ZMatrix");
}

}  // namespace LTMD_Molecules
