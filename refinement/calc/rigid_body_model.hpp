// The rigid-body model of the Jbt 4 phases: the per-atom fields of grouped atoms and the
// molecule (option 4) groups, filled at each cycle's set-up, with the label rule.
//
// Only what the molecule groups read and write lives here so far; the group records, their
// rotation matrices and the TLS tensors join these fields when the group set-up is built.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "library/maths/arrays.hpp"
#include "refinement/model/model_records.hpp"

namespace Refinement_Calc {

inline constexpr int Max_Rigid_Body_Groups = 90;  // groups of all phases together

struct Rigid_Body_Model_Record {
    // Per atom of the shared atom table (atom i at index i - 1).
    std::array<std::string, Refinement_Model::Max_Atoms> Label_Prefix;  // 2
    std::array<int, Refinement_Model::Max_Atoms> Label_Number{};
    // Spherical coordinates in the group frame (angstrom, radians).
    std::array<float, Refinement_Model::Max_Atoms> Internal_R{};
    std::array<float, Refinement_Model::Max_Atoms> Internal_Theta{};
    std::array<float, Refinement_Model::Max_Atoms> Internal_Phi{};
    // Grouped atom: its rotated internal vector from the group origin; free atom: its
    // Cartesian position (angstrom).
    std::array<LTMD::Vec3<float>, Refinement_Model::Max_Atoms> Cartesian_Offset{};

    // Molecule groups, numbered over all phases in phase order.
    std::array<int, Refinement_Model::Max_Phases> Molecule_Groups_In_Phase{};
    int Molecule_Group_Base = 0;     // molecule groups of the phases before the one handled
    int Molecule_Group_Counter = 0;  // the last molecule group handled
    std::array<int, Max_Rigid_Body_Groups> Molecule_Group_First_Atom{};  // atom number over all phases
    std::array<int, Max_Rigid_Body_Groups> Molecule_Group_Atom_Count{};  // first atom included
};

inline Rigid_Body_Model_Record Rigid_Body_Model;

// The label rule: the characters before the first decimal digit of the 6-character label are
// the prefix (cut or padded to 2, held without trailing blanks); the rest, from that digit on,
// read list-directed, is the number: 0 a free atom, 1 the first atom of a group, above 1 a
// further atom. A label without a digit gives its first two characters and 0. The result is
// false, with number 0, when the characters after the digit are no integer (C1A).
bool Split_Atom_Label(std::string_view label, std::string& prefix, int& number);

}  // namespace Refinement_Calc
