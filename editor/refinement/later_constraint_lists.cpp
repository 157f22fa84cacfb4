// Stand-ins until the constraint list operations lands: they keep the program linked and do nothing.
#include "editor/refinement/constraint_lists.hpp"

namespace Editor {

bool Add_Constraint_Item(const std::string&, int, Constraint_Relation_List&) { return false; }
bool Delete_Constraint_Item(int, int, Constraint_Relation_List&) { return false; }
bool Delete_Constraint_Relation(int, Constraint_Relation_List&) { return false; }

}  // namespace Editor
