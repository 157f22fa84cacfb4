// The relation lists of the constraints dialog: per parameter group the relations (items
// that share one parameter number) with their members, as the dialog's tree shows them.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace Editor {

inline constexpr int Max_Relation_Items = 50;
inline constexpr int Constraint_Text_Length = 50;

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

// A relation as the dialog allocates it: number 0, blank texts, no items.
Constraint_Relation Fresh_Constraint_Relation();
std::string Blank_Constraint_Text();

// The operations keep relation s numbered s and item k of relation s identified s * 1000 + k.
// Each refuses (false, nothing changed) a relation number outside 1 to list.Count, an item
// number outside the relation's items, and a 51st item.
//
// Appends the text (cut or blank-filled to 50 characters) as the next item of relation r.
bool Add_Constraint_Item(const std::string& text, int r, Constraint_Relation_List& list);
// Item k of relation r out: the later items move up, the old last place is blanked with
// identifier 0. A relation with fewer than two items goes whole instead.
bool Delete_Constraint_Item(int r, int k, Constraint_Relation_List& list);
// Relation r out: the later relations move down, list.Count drops by one, and the moved
// relations are renumbered with their item identifiers.
bool Delete_Constraint_Relation(int r, Constraint_Relation_List& list);

}  // namespace Editor
