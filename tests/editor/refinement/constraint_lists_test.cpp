// The relation lists keep relation numbers and tree identifiers consistent through deletions.
#include "editor/refinement/constraint_lists.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using Editor::Constraint_Relation_List;

// n relations, relation r holding items[r-1] items named "r.k".
Constraint_Relation_List Make_List(const std::vector<int>& items) {
    // Relation r sits at place r - 1 of Relations. Two more places than asked for are filled with
    // fresh relations, so a request for relation Count + 1 still meets an existing place, and its
    // refusal has to come from Count and not from the size of the vector.
    Constraint_Relation_List list;
    list.Relations.assign(items.size() + 2, Editor::Fresh_Constraint_Relation());
    // Count is set before the items are added, because Add_Constraint_Item refuses a relation
    // number above it.
    list.Count = static_cast<int>(items.size());
    for (int r = 1; r <= list.Count; ++r) {
        list.Relations[r - 1].Relation_Number = r;
        for (int k = 1; k <= items[r - 1]; ++k)
            EXPECT_TRUE(Editor::Add_Constraint_Item(std::to_string(r) + "." + std::to_string(k), r, list));
    }
    return list;
}

// Stored texts are padded with blanks to fifty characters, so the part before the first blank is
// the name given: "2.3" and 47 blanks come back as "2.3". A text without a blank comes back whole,
// since substr then takes everything.
std::string Name(const std::string& text) { return text.substr(0, text.find(' ')); }

// Every relation s numbered s, its items s*1000+k, zero and blank beyond its count.
void Expect_Consistent(const Constraint_Relation_List& list) {
    // Only relations up to Count are looked at; a place freed by a deletion needs a check of its
    // own in the test.
    for (int s = 1; s <= list.Count; ++s) {
        const auto& rel = list.Relations[s - 1];
        EXPECT_EQ(rel.Relation_Number, s);
        for (int k = 1; k <= Editor::Max_Relation_Items; ++k) {
            if (k <= rel.Item_Count) {
                EXPECT_EQ(rel.Item_Id[k - 1], s * 1000 + k);
            } else {
                // A deletion that moves items down but leaves the old last one in place fails
                // here: with two items left of three, the third place must hold identifier 0 and
                // the blank text.
                EXPECT_EQ(rel.Item_Id[k - 1], 0);
                EXPECT_EQ(rel.Item_Text[k - 1], Editor::Blank_Constraint_Text());
            }
        }
    }
}

// Both relations start empty, so the two items become 2001 and 2002, from 2 * 1000 + 1 and 2 *
// 1000 + 2. The 70 characters are cut to 50, and the five of "Bov_1" are filled up with 45 blanks.
TEST(editor_constraint_lists, AddedItemIsFiftyCharactersWithItsIdentifier) {
    Constraint_Relation_List list = Make_List({0, 0});
    const std::string longer(70, 'x');
    ASSERT_TRUE(Editor::Add_Constraint_Item(longer, 2, list));
    ASSERT_TRUE(Editor::Add_Constraint_Item("Bov_1", 2, list));
    EXPECT_EQ(list.Relations[1].Item_Count, 2);
    EXPECT_EQ(list.Relations[1].Item_Id[0], 2001);
    EXPECT_EQ(list.Relations[1].Item_Id[1], 2002);
    EXPECT_EQ(list.Relations[1].Item_Text[0], std::string(50, 'x'));
    EXPECT_EQ(list.Relations[1].Item_Text[1], "Bov_1" + std::string(45, ' '));
}

// The text keeps the name an item was made with while its identifier follows its place. After the
// deletion "2.3" stands second with identifier 2002, so the text tells which item moved and
// Expect_Consistent tells that it was renumbered.
TEST(editor_constraint_lists, MiddleItemOfThreeLeavesTwoRenumbered) {
    Constraint_Relation_List list = Make_List({1, 3});
    ASSERT_TRUE(Editor::Delete_Constraint_Item(2, 2, list));
    const auto& rel = list.Relations[1];
    EXPECT_EQ(list.Count, 2);
    EXPECT_EQ(rel.Item_Count, 2);
    EXPECT_EQ(Name(rel.Item_Text[0]), "2.1");
    EXPECT_EQ(Name(rel.Item_Text[1]), "2.3");
    Expect_Consistent(list);
}

TEST(editor_constraint_lists, OnlyItemTakesItsRelationAndLaterOnesMoveDown) {
    Constraint_Relation_List list = Make_List({2, 1, 3});
    ASSERT_TRUE(Editor::Delete_Constraint_Item(2, 1, list));
    EXPECT_EQ(list.Count, 2);
    const auto& moved = list.Relations[1];
    EXPECT_EQ(moved.Item_Count, 3);
    EXPECT_EQ(Name(moved.Item_Text[2]), "3.3");
    EXPECT_EQ(moved.Item_Id[0], 2001);
    EXPECT_EQ(moved.Item_Id[2], 2003);
    EXPECT_EQ(list.Relations[2].Item_Count, 0);  // the freed place is fresh
    Expect_Consistent(list);
}

TEST(editor_constraint_lists, DeletingTheLastRelationOnlyLowersTheCount) {
    Constraint_Relation_List list = Make_List({2, 2});
    // A copy and not a reference, so that the comparison below is with the state before the
    // deletion.
    const auto first = list.Relations[0];
    ASSERT_TRUE(Editor::Delete_Constraint_Relation(2, list));
    EXPECT_EQ(list.Count, 1);
    EXPECT_EQ(list.Relations[0].Item_Text, first.Item_Text);
    EXPECT_EQ(list.Relations[0].Item_Id, first.Item_Id);
}

TEST(editor_constraint_lists, OutOfRangeRequestsAreRefusedAndChangeNothing) {
    Constraint_Relation_List list = Make_List({2, 2});
    // With the count back at zero, the loop's Max_Relation_Items additions fill relation 1
    // exactly, and the next one is the first that must be refused.
    list.Relations[0].Item_Count = 0;
    for (int k = 1; k <= Editor::Max_Relation_Items; ++k) ASSERT_TRUE(Editor::Add_Constraint_Item("x", 1, list));
    const Constraint_Relation_List before = list;
    // The lambdas capture nothing, so they convert to plain function pointers. The cases run one
    // after another on the same list, which works because a refused request leaves it as it was; a
    // case that did change it would also upset those after it.
    struct Case { const char* what; bool (*op)(Constraint_Relation_List&); };
    const Case cases[] = {
        {"51st item", [](Constraint_Relation_List& l) { return Editor::Add_Constraint_Item("y", 1, l); }},
        {"add to relation 0", [](Constraint_Relation_List& l) { return Editor::Add_Constraint_Item("y", 0, l); }},
        {"add past the count", [](Constraint_Relation_List& l) { return Editor::Add_Constraint_Item("y", 3, l); }},
        {"item 0", [](Constraint_Relation_List& l) { return Editor::Delete_Constraint_Item(2, 0, l); }},
        {"item past the count", [](Constraint_Relation_List& l) { return Editor::Delete_Constraint_Item(2, 3, l); }},
        {"relation past the count", [](Constraint_Relation_List& l) { return Editor::Delete_Constraint_Relation(3, l); }},
        {"relation -1", [](Constraint_Relation_List& l) { return Editor::Delete_Constraint_Item(-1, 1, l); }},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.op(list)) << c.what;
        EXPECT_EQ(list.Count, before.Count) << c.what;
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(list.Relations[r].Item_Count, before.Relations[r].Item_Count) << c.what;
            EXPECT_EQ(list.Relations[r].Item_Text, before.Relations[r].Item_Text) << c.what;
        }
    }
}

}  // namespace
