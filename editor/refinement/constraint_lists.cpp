// The relation lists of the constraints dialog: appending an item to a relation, removing an
// item and removing a whole relation, keeping relation numbers and tree identifiers in step.
#include "editor/refinement/constraint_lists.hpp"

#include <algorithm>

namespace Editor {

namespace {

// Texts of the tree are 50 characters: cut or blank-filled.
std::string Fixed_Text(const std::string& text) {
    // The cut has to come first for long texts; resize then only adds blanks, so "abc" becomes
    // three letters and 47 blanks and an empty text 50 blanks.
    std::string t = text.substr(0, Constraint_Text_Length);
    t.resize(Constraint_Text_Length, ' ');
    return t;
}

// Count is kept apart from the vector's length, so r must pass both limits before r - 1 may serve
// as an index.
bool Valid_Relation(int r, const Constraint_Relation_List& list) {
    return r >= 1 && r <= list.Count && r <= static_cast<int>(list.Relations.size());
}

}  // namespace

std::string Blank_Constraint_Text() { return std::string(Constraint_Text_Length, ' '); }

Constraint_Relation Fresh_Constraint_Relation() {
    Constraint_Relation relation;
    relation.Relation_Title = Blank_Constraint_Text();
    relation.Item_Text.fill(Blank_Constraint_Text());
    return relation;
}

bool Add_Constraint_Item(const std::string& text, int r, Constraint_Relation_List& list) {
    if (!Valid_Relation(r, list)) return false;
    Constraint_Relation& relation = list.Relations[static_cast<std::size_t>(r - 1)];
    if (relation.Item_Count < 0 || relation.Item_Count >= Max_Relation_Items) return false;
    const int k = ++relation.Item_Count;
    // The count is already raised, so k is the new item's own number: the seventh item of relation
    // 3 gets 3007. With k at most 50 the ranges of two relations cannot meet.
    relation.Item_Id[static_cast<std::size_t>(k - 1)] = r * 1000 + k;
    relation.Item_Text[static_cast<std::size_t>(k - 1)] = Fixed_Text(text);
    return true;
}

bool Delete_Constraint_Item(int r, int k, Constraint_Relation_List& list) {
    if (!Valid_Relation(r, list)) return false;
    Constraint_Relation& relation = list.Relations[static_cast<std::size_t>(r - 1)];
    if (relation.Item_Count < 2) return Delete_Constraint_Relation(r, list);
    const int n = std::min(relation.Item_Count, Max_Relation_Items);
    if (k < 1 || k > n) return false;
    // Only texts move, since an identifier belongs to its place: with item 2 of three removed from
    // relation 2, the third text lands under 2002 and just 2003 is cleared.
    for (int j = k; j < n; ++j)
        relation.Item_Text[static_cast<std::size_t>(j - 1)] = relation.Item_Text[static_cast<std::size_t>(j)];
    relation.Item_Text[static_cast<std::size_t>(n - 1)] = Blank_Constraint_Text();
    relation.Item_Id[static_cast<std::size_t>(n - 1)] = 0;
    relation.Item_Count = n - 1;
    return true;
}

bool Delete_Constraint_Relation(int r, Constraint_Relation_List& list) {
    if (!Valid_Relation(r, list)) return false;
    const int n = list.Count;
    // Going upwards, a place is read before it is overwritten. With r = 2 and Count = 4, relations
    // 3 and 4 go to places 2 and 3 and place 4 becomes fresh; the vector keeps its length.
    for (int s = r; s < n; ++s)
        list.Relations[static_cast<std::size_t>(s - 1)] = list.Relations[static_cast<std::size_t>(s)];
    list.Relations[static_cast<std::size_t>(n - 1)] = Fresh_Constraint_Relation();
    list.Count = n - 1;
    // The moved relations still carry their old numbers, so 3001 must become 2001 here.
    for (int s = r; s <= list.Count; ++s) {
        Constraint_Relation& relation = list.Relations[static_cast<std::size_t>(s - 1)];
        relation.Relation_Number = s;
        const int items = std::clamp(relation.Item_Count, 0, Max_Relation_Items);
        for (int k = 1; k <= items; ++k) relation.Item_Id[static_cast<std::size_t>(k - 1)] = s * 1000 + k;
    }
    return true;
}

}  // namespace Editor
