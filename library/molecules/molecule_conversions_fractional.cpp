// Fractional coordinates of a molecule to Cartesian coordinates in the molecule's own frame.
#include "library/molecules/molecule_conversions.hpp"
#include "library/molecules/molecule_frames.hpp"
#include "library/molecules/molecule_orientation.hpp"

namespace LTMD_Molecules {

using namespace Frames;

void Fractional_to_Cartesian(Molecule_Record& molecule, const LTMD_Unit_Cell::Cell_Type& cell,
                             Molecule_Record* output) {
    Empty_Output(output);
    if (molecule.Coordinate_Type != "F") {
        Set_Molecule_Error("Error in Fractional_to_Cartesian: the input molecule is not in fractional coordinates");
        return;
    }
    if (molecule.N_Atoms <= 0) {
        Set_Molecule_Error("Error in Fractional_to_Cartesian: No atoms are defined");
        return;
    }
    if (!Arrays_Hold_Atoms(molecule)) {
        Set_Molecule_Error("Error in Fractional_to_Cartesian: the per-atom arrays do not hold N_Atoms entries");
        return;
    }
    Molecule_Record work = molecule;
    const Mat3<float>& c = cell.Cr_Orth_cel;
    if (work.In_Crystal) {
        // Inverse of the placement rule x = Centre + Orth_Cr_cel (M X): X = M^T Cr_Orth_cel (x - Centre).
        if (!work.Orientation_Matrix_Set) {
            Orientation_Matrix_From_Angles(work.Angle_Type, work.Orientation[0], work.Orientation[1],
                                           work.Orientation[2], work.Orientation_Matrix);
            work.Orientation_Matrix_Set = true;
        }
        for (auto& p : work.Atom_Coordinates)
            p = Transpose_Product(work.Orientation_Matrix, Product(c, Difference(p, work.Centre)));
    } else {
        for (auto& p : work.Atom_Coordinates) p = Product(c, p);
        // Fix_Reference clears the error pair on entry, so the flag now tells this step's verdict.
        Fix_Orient_Cartesian(work);
        if (Molecule_Error) return;
    }
    work.Coordinate_Type = "C";
    Deliver(molecule, output, work, "Fractional_to_Cartesian");
}

}  // namespace LTMD_Molecules
