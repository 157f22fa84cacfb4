// The Constraints dialog's building blocks: the relations of a parameter group built from the
// model's codes, the four operations of its buttons, and the re-derivation of the codes.
#pragma once

#include "editor/refinement/constraint_lists.hpp"
#include "refinement/model/refinement_job.hpp"

#include <string>

namespace Editor {

// Halves Nvk of phases whose vectors come with their opposites, then completes the codes from
// the symmetry, decodes them (Job.N_Refined_Parameters) and writes them back as codewords.
// With close_holes, parameter numbers that no quantity carries any more (left by a tie or an
// untie) are closed before the codes are written back, also where the file numbers its
// parameters itself (Aut 0): the refinement refuses a job with a gap in its numbers.
void Rederive_Refinement_Codes(Refinement_Model::Refinement_Job& job, bool close_holes = false);

// The code of the refined quantity (nonzero code) whose name, blanks cut, is the name's;
// nullptr when none is.
float* Locate_Parameter_By_Name(Refinement_Model::Refinement_Job& job, const std::string& name);

// Key "glb", "xl", "par" or "nvk": fills the group's relation list from the model and returns
// its relation count (NAMPAR and Job.N_Refined_Parameters as the re-derivation left them).
int Build_Constraint_Relations(Refinement_Model::Refinement_Job& job, const std::string& key);
// The member lines of relation r (parameter p) of the keyed list.
void Fill_Relation_Members(Refinement_Model::Refinement_Job& job, const std::string& key, int r, int p);
const Constraint_Relation_List& Constraint_Relations_Of(const std::string& key);

// The buttons' operations on the page's group (page 279, 285, 284 or 281) while the dialog
// is loaded: they change the list, the page's tree and the model's codes.
void New_Constraint_Relation(Refinement_Model::Refinement_Job& job, int page, int nref, int& count, Constraint_Relation_List& list);
void Modify_Constraint(Refinement_Model::Refinement_Job& job, int page, int nref);
void Add_Constraint(Refinement_Model::Refinement_Job& job, int page, int nref, Constraint_Relation_List& list);
void Delete_Constraint(Refinement_Model::Refinement_Job& job, int page, int& count, Constraint_Relation_List& list);
// Set by every operation that completed since the dialog opened.
bool Constraints_Changed();

}  // namespace Editor
