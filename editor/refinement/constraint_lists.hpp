// The relation lists of the constraints dialog: per parameter group the relations (items
// that share one parameter number) with their members, as the dialog's tree shows them.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace Editor {

inline constexpr int Max_Relation_Items = 50;

struct Constraint_Relation {
    int Relation_Number = 0;
    std::string Relation_Title;  // 50: the text of the relation's root item
    int Item_Count = 0;          // 0 to 50
    std::array<int, Max_Relation_Items> Item_Id{};  // relation number * 1000 + item number
    std::array<std::string, Max_Relation_Items> Item_Text{};  // 50 each
};

// The four groups' lists (pattern, atom, profile and propagation-vector quantities, in the
// order of Refined_Group) with the number of relations in use in each.
struct Constraint_Relation_List {
    std::vector<Constraint_Relation> Relations;
    int Count = 0;
};
inline std::array<Constraint_Relation_List, 4> Constraint_Relations;

// Appends the text as the next item of relation r (1-based). False, with nothing changed,
// when the relation is full or r is not one of the list's relations.
bool Add_Constraint_Item(const std::string& text, int r, Constraint_Relation_List& list);
// Item k of relation r out; a relation left with fewer than two items goes whole.
bool Delete_Constraint_Item(int r, int k, Constraint_Relation_List& list);
bool Delete_Constraint_Relation(int r, Constraint_Relation_List& list);

}  // namespace Editor
