// Defaults of the magnetic records and the magnetic error pair.
#include "library/magnetic/magnetic_records.hpp"

#include "library/maths/error_pair.hpp"

namespace LTMD_Magnetic_Symmetry {

// The pair is thread_local, so this clears the flag and text of the calling thread and leaves a
// failure noted in another thread standing.
void Clear_Magnetic_Error() { LTMD_Error_Pairs::Clear_Error_Pair(Magnetic_Error, Magnetic_Error_Message); }

void Set_Magnetic_Error(std::string_view message) {
    LTMD_Error_Pairs::Set_Error_Pair(Magnetic_Error, Magnetic_Error_Message, message, Magnetic_Error_Length);
}

void Reset_Magnetic_Space_Group(Magnetic_Space_Group_Type& group) {
    group.BNS_Number.clear();
    group.OG_Number.clear();
    group.BNS_Symbol.clear();
    group.OG_Symbol.clear();
    group.Parent_Symbol.clear();
    group.Transform_From_Parent.clear();
    group.Transform_To_Standard.clear();
    group.Parent_Number = 0;
    group.Multiplicity = 0;
    group.Num_Kvectors = 0;
    group.Standard_Setting = false;
    group.Magnetic_Cell_Given = false;
    // The six item flags go back together with Magnetic_Cell_Given, so that no flag of an earlier
    // group outlives the cell it described.
    group.Magnetic_Cell_Items_Given = {};
    group.Moment_Constraints_Given = false;
    group.Mxmymz_Notation = true;
}

// The four operator vectors keep their old contents while Num_Reduced_Ops and Num_Magnetic_Ops go
// to 0, so until the vectors are filled again the counts, not the vector sizes, tell what is
// valid.
void Init_Magnetic_Structure_Record(Magnetic_Structure_Record& record) {
    record.Model_Name = "Unnamed Model";
    record.Coefficient_Frame = "Crystal_Frame";
    record.BNS_Number.clear();
    record.OG_Number.clear();
    record.BNS_Symbol.clear();
    record.OG_Symbol.clear();
    record.Parent_Number = 0;
    record.Parent_Symbol.clear();
    record.Lattice_Letter = "P";
    record.Num_Irreps = 0;
    record.Num_Magnetic_Ops = 0;
    record.Num_Kvectors = 0;
    record.Num_Reduced_Ops = 0;
    record.Multiplicity = 0;
    record.Crystal_Centric = 1;
    record.Magnetic_Centric = 1;
    // The count of 1 stands for the origin alone and agrees with Lattice_Points below, whose
    // zeroed first element is (0,0,0).
    record.Num_Lattice_Points = 1;
    record.Kvectors = {};
    record.Lattice_Points = {};
    record.Num_Basis_Functions = {};
    record.Imaginary_Flags = {};
    record.Basis_Functions = {};
}

}  // namespace LTMD_Magnetic_Symmetry
