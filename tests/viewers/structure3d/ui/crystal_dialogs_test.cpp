// The dialogs of the crystal structure through the scripted person: symmetry (102), lattice
// parameters (105), atoms (107) and bonds (112), refreshed from a scene built in the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/viewers/structure3d/ui/dialog_test_support.hpp"
#include "viewers/structure3d/ui/viewer_program.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"
#include "viewers/structure3d/ui/viewer_state.hpp"

namespace {

using namespace Structure3d_Test;
using namespace Scenexa;

class Structure3dCrystalDialogs : public Dialog_Test {
protected:
    // A monoclinic cell, P 21/c, three atoms (the last with a colour of its own), two bonds.
    void Build_Scene() {
        Set_Scene_Cell({5.4321f, 6.789f, 7.1f}, {90.0f, 101.25f, 90.0f});
        Set_Scene_Group("P 21/c");
        Add_Atom("Na1", "Na", {0.0f, 0.0f, 0.0f}, 0.5f, 1.2f, false);
        Add_Atom("Cl1", "Cl", {0.5f, 0.5f, 0.5f}, 0.5f, 1.6f, true);
        Add_Atom("O1", "O", {0.1234567f, 0.2f, 0.3f}, 0.4f, 0.7f, false, Colour4{0.25f, 0.5f, 0.75f, 1.0f});
        Add_Bond_By_Labels("Na1", "Cl1", 2.0f, 3.5f, 1.0f, false);
        Add_Bond_By_Symbols("Na", "O", 1.5f, 2.9f, 0.5f, true);
        Refresh_Viewer_Dialogs();
    }
    static std::vector<std::string> Labels() {
        std::vector<std::string> labels;
        for (const Scene_Atom& atom : Scenexa::Objects_Part().Atom_List) labels.push_back(atom.label);
        return labels;
    }
};

TEST_F(Structure3dCrystalDialogs, EveryDialogIsLoadedAndEachButtonHasItsOwnNumber) {
    for (int d : {102, 103, 105, 106, 107, 108, 110, 111, 112, 117, 118, 119, 120})
        EXPECT_TRUE(Gui::Dialog_Loaded(d)) << d;
    for (int d : {104, 121, 122}) EXPECT_FALSE(Gui::Dialog_Loaded(d)) << d;
    // The atom page's Delete is 1079; 1112 is only the propagation-vector Delete of dialog 110.
    EXPECT_TRUE(Gui::Put_Text(107, 1079, "Delete"));
    EXPECT_FALSE(Gui::Put_Text(107, 1112, "Delete"));
    EXPECT_TRUE(Gui::Put_Text(110, 1112, "Delete"));
}

TEST_F(Structure3dCrystalDialogs, RefreshFillsSymmetryCellAtomsAndBonds) {
    Scene_State& scene = Scene_Part();
    Build_Scene();
    // The cell reads back as the very values of the scene.
    const float cell[6] = {5.4321f, 6.789f, 7.1f, 90.0f, 101.25f, 90.0f};
    const int cell_fields[6] = {1029, 1031, 1033, 1035, 1037, 1039};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<float>(Real_Of(105, cell_fields[i])), cell[i]) << i;

    ASSERT_EQ(Gui::Grid_Rows(102, 1012), 4);
    for (int i = 1; i <= 4; ++i) {
        std::string symbol = scene.Scene_Group->SYMOPSYMB[std::size_t(i - 1)];
        while (!symbol.empty() && symbol.back() == ' ') symbol.pop_back();
        EXPECT_EQ(Gui::Get_Cell_Text(102, 1012, i, 1).value, symbol) << i;
    }
    EXPECT_FALSE(Gui::Is_Enabled(102, 1012));
    EXPECT_EQ(Option_Of(102, 1009), 1);
    EXPECT_EQ(Text_Of(102, 1008), scene.Scene_Group->HM_Symbol);
    EXPECT_EQ(Text_Of(102, 1061), scene.Scene_Group->HM_Symbol);
    EXPECT_EQ(Text_Of(102, 1057), "-P 2ybc");
    EXPECT_EQ(Text_Of(102, 1059), "Monoclinic");

    // Three atoms: four entries, the third atom selected and shown on the pages.
    const std::vector<std::string> atoms = List_Entries(107, 1069);
    ASSERT_EQ(atoms.size(), 4u);
    EXPECT_EQ(atoms[0].substr(0, 6), "Na Na1");
    EXPECT_EQ(atoms[3], "-New atom-");
    EXPECT_EQ(Option_Of(107, 1069), 3);
    EXPECT_EQ(Text_Of(107, 1080), "O1");
    EXPECT_EQ(Text_Of(107, 1081), "O");
    EXPECT_EQ(static_cast<float>(Real_Of(107, 1082)), Scenexa::Objects_Part().Atom_List[2].position[0]);
    EXPECT_NEAR(Real_Of(107, 1082), 0.1234567, 1e-6);
    EXPECT_EQ(Integer_Of(107, 1085), 4);  // general position of P 21/c
    EXPECT_EQ(static_cast<float>(Real_Of(107, 1103)), 0.7f);
    EXPECT_EQ(Option_Of(107, 1107), 2);  // its own colour
    const long long bars[4] = {25, 50, 75, 100};
    const int bar_ids[4] = {1124, 1125, 1126, 1105};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Integer_Of(107, bar_ids[i]), bars[i]) << i;
        EXPECT_TRUE(Gui::Is_Enabled(107, bar_ids[i]));
    }

    const std::vector<std::string> bonds = List_Entries(112, 1139);
    ASSERT_EQ(bonds.size(), 3u);
    EXPECT_EQ(bonds[0].substr(0, 8), "Na1--Cl1");
    EXPECT_EQ(bonds[2], "-New bond-");
    EXPECT_EQ(Option_Of(112, 1139), 2);
    EXPECT_EQ(Option_Of(112, 1144), 1);  // by symbol
    EXPECT_EQ(Text_Of(112, 1168), "Na");
    EXPECT_EQ(Text_Of(112, 1169), "O");
    EXPECT_EQ(static_cast<float>(Real_Of(112, 1150)), 2.9f);
    EXPECT_FALSE(Gui::Get_Check(112, 1154).value);  // hidden
    EXPECT_EQ(static_cast<float>(Real_Of(112, 1156)), 0.5f);
}

TEST_F(Structure3dCrystalDialogs, SymmetryWithoutGroupOrOperators) {
    Refresh_Viewer_Dialogs();
    EXPECT_EQ(Gui::Grid_Rows(102, 1012), 0);
    EXPECT_EQ(List_Entries(107, 1069), std::vector<std::string>{"-New atom-"});
    EXPECT_EQ(Option_Of(107, 1069), 0);

    Scene_Part().Scene_Group = Symmetry_Group_Type{};  // a group of no operators
    Refresh_Viewer_Dialogs();
    EXPECT_EQ(Text_Of(102, 1008), "--Non valid--");
    for (int field : {1061, 1057, 1059}) EXPECT_EQ(Text_Of(102, field), "-NA-");
    ASSERT_EQ(Gui::Grid_Rows(102, 1012), 1);
    EXPECT_EQ(Gui::Get_Cell_Text(102, 1012, 1, 1).value, "X,Y,Z");
}

TEST_F(Structure3dCrystalDialogs, SymmetryOkBuildsTheGroupFromTheSymbolField) {
    struct Case {
        const char* what;
        int option;          // 1 symbol, 2 generators (the symbol field is then greyed)
        const char* typed;   // nullptr: nothing typed
        int it_number;       // of the group after OK
        long long shown_multiplicity;
        const char* shown;   // the symbol field after OK: the group's own name
        bool told;           // a box says that the symbol is not known
    };
    const Case cases[] = {
        {"a symbol", 1, "P 21/c", 14, 4, "P 21/c", false},
        {"a compact symbol", 1, "Pnma", 62, 8, "P n m a", false},
        {"a compact symbol with a bar", 1, "Fd-3m", 227, 192, "F d -3 m", false},
        {"a blank symbol changes nothing", 1, "  ", 2, 2, "P -1", false},
        {"a symbol the library refuses", 1, "Q 99 zz", 1, 1, "P 1", true},
        {"generator mode still reads the symbol field", 2, nullptr, 2, 2, "P -1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Delete_All_Atoms();
        Set_Scene_Group("P -1");
        Add_Atom("C1", "C", {0.1f, 0.2f, 0.3f}, 0.5f, 1.0f, false);
        Refresh_Viewer_Dialogs();
        Typed typed{{1009, std::to_string(c.option)}};
        if (c.typed) typed.push_back({1008, c.typed});
        const auto boxes = Person(102, typed, 1);
        EXPECT_EQ(Scene_Part().Scene_Group->IT_Number, c.it_number);
        EXPECT_EQ(Gui::Grid_Rows(102, 1012), Scene_Part().Scene_Group->Multiplicity);
        // The atom page follows the new group at once.
        EXPECT_EQ(Integer_Of(107, 1085), c.shown_multiplicity);
        // The group's name, also in the symbol field unless nothing was built.
        EXPECT_EQ(Text_Of(102, 1061), c.shown);
        if (c.typed == nullptr || std::string(c.typed) != "  ") {
            EXPECT_EQ(Text_Of(102, 1008), c.shown);
        }
        ASSERT_EQ(boxes.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(boxes[0].text, "The space group \"Q 99 zz\" is not known: the group is P 1");
        }
        // The refresh goes back to the symbol, the grid greyed.
        EXPECT_EQ(Option_Of(102, 1009), 1);
        EXPECT_TRUE(Gui::Is_Enabled(102, 1008));
        EXPECT_FALSE(Gui::Is_Enabled(102, 1012));
    }
    // Choosing generators greys the symbol and opens the grid, at once.
    Person(102, {{1009, "2"}}, 2);
    EXPECT_FALSE(Gui::Is_Enabled(102, 1008));
    EXPECT_TRUE(Gui::Is_Enabled(102, 1012));
}

TEST_F(Structure3dCrystalDialogs, CellOkTakesExactlyWhatWasTyped) {
    Scene_State& scene = Scene_Part();
    Build_Scene();
    const Scene_Cell_Type before = *scene.Scene_Cell;
    Person(105, {}, 1);  // no edits: the very same cell
    EXPECT_EQ(scene.Scene_Cell->a, before.a);
    EXPECT_EQ(scene.Scene_Cell->b, before.b);
    EXPECT_EQ(scene.Scene_Cell->beta, before.beta);

    Person(105, {{1031, "7.25"}}, 1);
    EXPECT_EQ(scene.Scene_Cell->b, 7.25f);
    EXPECT_EQ(scene.Scene_Cell->a, before.a);
    EXPECT_EQ(scene.Scene_Cell->c, before.c);
    EXPECT_EQ(scene.Scene_Cell->beta, before.beta);

    Person(105, {{1029, "abc"}}, 1);  // a field that does not read changes nothing
    EXPECT_EQ(scene.Scene_Cell->a, before.a);
    EXPECT_EQ(scene.Scene_Cell->b, 7.25f);
}

TEST_F(Structure3dCrystalDialogs, AtomInsertAddsOrChangesTheSelectedAtom) {
    Objects_State& objects = Objects_Part();
    Build_Scene();
    // "-New atom-" shows the defaults of no atom.
    Person(107, {{1069, "4"}}, 2);
    EXPECT_EQ(Text_Of(107, 1080), "???");
    EXPECT_EQ(Text_Of(107, 1081), "??");
    EXPECT_EQ(Real_Of(107, 1082), 0.0);
    EXPECT_EQ(Integer_Of(107, 1085), 0);
    EXPECT_EQ(Real_Of(107, 1103), 1.0);

    Person(107, {{1080, "Fe1"}, {1081, "Fe"}, {1082, "0.25"}, {1083, "0.125"}, {1084, "0.5"}, {1103, "0.8"},
                 {1101, "0"}},
           1070);
    ASSERT_EQ(objects.Atom_List.size(), 4u);
    const Scene_Atom& added = objects.Atom_List[3];
    EXPECT_EQ(added.label, "Fe1");
    EXPECT_EQ(added.symbol, "Fe");
    EXPECT_EQ(added.position, (Vec3f{0.25f, 0.125f, 0.5f}));
    EXPECT_EQ(added.radius, 0.8f);
    EXPECT_EQ(added.aux_size, 0.5f);
    EXPECT_TRUE(added.hidden);
    EXPECT_TRUE(added.colour_from_table);
    EXPECT_EQ(added.colour, Element_Colour("Fe"));
    EXPECT_EQ(List_Entries(107, 1069).size(), 5u);
    EXPECT_EQ(Option_Of(107, 1069), 4);

    // Insert on an existing atom without edits leaves it exactly as it was.
    Person(107, {{1069, "3"}}, 2);
    const Scene_Atom before = objects.Atom_List[2];
    Person(107, {}, 1070);
    const Scene_Atom& same = objects.Atom_List[2];
    EXPECT_EQ(same.label, before.label);
    EXPECT_EQ(same.position, before.position);
    EXPECT_EQ(same.radius, before.radius);
    EXPECT_EQ(same.colour, before.colour);
    EXPECT_FALSE(same.colour_from_table);

    // With edits: label, symbol, position and radius change; the hidden flag is not passed.
    Person(107, {{1069, "2"}}, 2);
    Person(107, {{1080, "Cl9"}, {1084, "0.75"}, {1103, "2.5"}}, 1070);
    const Scene_Atom& edited = objects.Atom_List[1];
    EXPECT_EQ(edited.label, "Cl9");
    EXPECT_EQ(edited.position, (Vec3f{0.5f, 0.5f, 0.75f}));
    EXPECT_EQ(edited.radius, 2.5f);
    EXPECT_TRUE(edited.hidden);

    // A coordinate that does not read inserts nothing.
    Person(107, {{1069, "5"}}, 2);
    Person(107, {{1080, "X1"}, {1082, "half"}}, 1070);
    EXPECT_EQ(objects.Atom_List.size(), 4u);
}

// A number that single precision cannot hold reads as nothing, as text that is no number does:
// the insert, the change or the OK it belongs to is not made, and no atom gets NaN or
// infinite values.
TEST_F(Structure3dCrystalDialogs, NumbersBeyondSinglePrecisionChangeNothing) {
    Objects_State& objects = Objects_Part();
    Scene_State& scene = Scene_Part();
    const struct {
        const char* what;
        Typed typed;
    } refused[] = {
        {"x of 1e39", {{1082, "1e39"}}},
        {"x of -1e39", {{1082, "-1e39"}}},
        {"z of 1e300", {{1084, "1e300"}}},
        {"radius of 1e39", {{1103, "1e39"}}},
        {"y of inf", {{1083, "inf"}}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        Delete_All_Atoms();
        Delete_All_Bond_Definitions();
        Build_Scene();
        // On "-New atom-": nothing is added.
        Person(107, {{1069, "4"}}, 2);
        Typed typed{{1080, "Big"}, {1081, "O"}, {1082, "0.1"}, {1083, "0.2"}, {1084, "0.3"}, {1103, "1"}};
        typed.insert(typed.end(), c.typed.begin(), c.typed.end());
        Person(107, typed, 1070);
        EXPECT_EQ(Labels(), (std::vector<std::string>{"Na1", "Cl1", "O1"}));
        // On an existing atom: it stays as it was.
        Person(107, {{1069, "2"}}, 2);
        Person(107, c.typed, 1070);
        EXPECT_EQ(objects.Atom_List[1].position, (Vec3f{0.5f, 0.5f, 0.5f}));
        EXPECT_EQ(objects.Atom_List[1].radius, 1.6f);
        EXPECT_EQ(objects.Atom_List[1].multiplicity, 2);
    }
    // The radius of the display page, which takes effect at once.
    Person(107, {{1069, "1"}}, 2);
    Person(107, {{1103, "1e39"}}, 2);
    EXPECT_EQ(objects.Atom_List[0].radius, 1.2f);
    // The cell and the bond dialog refuse such a number too.
    const float a = scene.Scene_Cell->a;
    Person(105, {{1029, "1e39"}}, 1);
    EXPECT_EQ(scene.Scene_Cell->a, a);
    Person(112, {{1139, "3"}}, 2);
    Person(112, {{1168, "Na"}, {1169, "Cl"}, {1149, "0"}, {1150, "1e39"}}, 1142);
    EXPECT_EQ(objects.Bond_Definition_List.size(), 2u);
}

TEST_F(Structure3dCrystalDialogs, AtomDeleteRemovesOnlyTheSelectedAtom) {
    struct Case {
        const char* what;
        int selected;
        int button;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {"the new-atom entry removes nothing", 4, 1071, {"Na1", "Cl1", "O1"}},
        {"the second atom", 2, 1071, {"Na1", "O1"}},
        {"the Display page's own Delete", 1, 1079, {"Cl1", "O1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Delete_All_Atoms();
        Delete_All_Bond_Definitions();
        Build_Scene();
        Person(107, {{1069, std::to_string(c.selected)}}, 2);
        Person(107, {}, c.button);
        EXPECT_EQ(Labels(), c.left);
        EXPECT_EQ(Option_Of(107, 1069), static_cast<int>(c.left.size()));  // the last atom selected
        EXPECT_EQ(Text_Of(107, 1080), c.left.back());
    }
}

TEST_F(Structure3dCrystalDialogs, AtomDisplayPageChangesTheAtomAtOnce) {
    Objects_State& objects = Objects_Part();
    Build_Scene();  // O1 (selected) has its own colour
    Person(107, {{1101, "0"}, {1103, "1.75"}}, 2);
    EXPECT_TRUE(objects.Atom_List[2].hidden);
    EXPECT_EQ(objects.Atom_List[2].radius, 1.75f);

    // One bar moved: that component alone changes, the others keep their exact value.
    objects.Atom_List[2].colour = {0.255f, 0.5f, 0.755f, 1.0f};
    Show_Selected_Atom();
    Person(107, {{1124, "10"}}, 2);
    EXPECT_EQ(objects.Atom_List[2].colour, (Colour4{0.1f, 0.5f, 0.755f, 1.0f}));
    EXPECT_FALSE(objects.Atom_List[2].colour_from_table);

    // "From table": the element's colour at once, the bars greyed and deaf to the person.
    Person(107, {{1107, "1"}}, 2);
    EXPECT_EQ(objects.Atom_List[2].colour, Element_Colour("O"));
    EXPECT_TRUE(objects.Atom_List[2].colour_from_table);
    for (int bar : {1124, 1125, 1126, 1105, 1121}) EXPECT_FALSE(Gui::Is_Enabled(107, bar)) << bar;
    EXPECT_EQ(Integer_Of(107, 1124), static_cast<int>(Element_Colour("O")[0] * 100.0f));
    Person(107, {{1124, "90"}}, 2);
    EXPECT_EQ(objects.Atom_List[2].colour, Element_Colour("O"));

    // "User defined" opens the bars and changes nothing until one moves.
    Person(107, {{1107, "2"}}, 2);
    for (int bar : {1124, 1125, 1126, 1105}) EXPECT_TRUE(Gui::Is_Enabled(107, bar)) << bar;
    EXPECT_EQ(objects.Atom_List[2].colour, Element_Colour("O"));
    EXPECT_TRUE(objects.Atom_List[2].colour_from_table);
    Person(107, {{1105, "50"}}, 2);
    EXPECT_EQ(objects.Atom_List[2].colour[3], 0.5f);
    EXPECT_FALSE(objects.Atom_List[2].colour_from_table);

    // Every bar value shows again as it was set (0.53 and 0.59 fall just below n / 100).
    for (int n = 0; n <= 100; ++n) {
        Person(107, {{1125, std::to_string(n)}}, 2);
        Show_Selected_Atom();
        ASSERT_EQ(Integer_Of(107, 1125), n);
    }
}

TEST_F(Structure3dCrystalDialogs, BondInsertAddsOnlyFromTheNewBondEntry) {
    Objects_State& objects = Objects_Part();
    struct Case {
        const char* what;
        int kind;  // 1 symbol, 2 label
        const char* first;
        const char* second;
        bool by_symbol;
    };
    const Case cases[] = {
        {"by symbols", 1, "Cl", "O", true},
        {"by labels", 2, "Cl1", "O1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Delete_All_Atoms();
        Delete_All_Bond_Definitions();
        Build_Scene();
        Person(112, {{1139, "3"}}, 2);
        Person(112, {{1144, std::to_string(c.kind)}, {1168, c.first}, {1169, c.second}, {1149, "0.5"},
                     {1150, "6.25"}, {1154, "0"}, {1156, "0.75"}},
               1142);
        ASSERT_EQ(objects.Bond_Definition_List.size(), 3u);
        const Bond_Definition& added = objects.Bond_Definition_List[2];
        EXPECT_EQ(added.name_1, c.first);
        EXPECT_EQ(added.name_2, c.second);
        EXPECT_EQ(added.by_symbol, c.by_symbol);
        EXPECT_EQ(added.min_distance, 0.5f);
        EXPECT_EQ(added.max_distance, 6.25f);
        EXPECT_EQ(added.radius, 0.75f);
        EXPECT_TRUE(added.hidden);
        EXPECT_FALSE(added.own_colour);
        EXPECT_EQ(Option_Of(112, 1139), 3);
    }
    // With an existing definition selected, Insert changes nothing.
    Person(112, {{1139, "1"}}, 2);
    Person(112, {{1150, "9.5"}}, 1142);
    EXPECT_EQ(objects.Bond_Definition_List.size(), 3u);
    EXPECT_EQ(objects.Bond_Definition_List[0].max_distance, 3.5f);
}

TEST_F(Structure3dCrystalDialogs, BondDeleteRemovesTheSelectedDefinition) {
    Objects_State& objects = Objects_Part();
    Build_Scene();
    Person(112, {{1139, "3"}}, 1140);  // "-New bond-": nothing
    EXPECT_EQ(objects.Bond_Definition_List.size(), 2u);
    Person(112, {{1139, "1"}}, 2);
    Person(112, {}, 1140);
    ASSERT_EQ(objects.Bond_Definition_List.size(), 1u);
    EXPECT_EQ(objects.Bond_Definition_List[0].name_1, "Na");
    EXPECT_EQ(List_Entries(112, 1139).size(), 2u);
    EXPECT_EQ(Text_Of(112, 1169), "O");
}

TEST_F(Structure3dCrystalDialogs, MainDialogChangesSetMouseModeAndContinuousReading) {
    Viewer_State& viewer = Viewer_Part();
    // The program's main dialog as it lays it out: one radio control for rotate, zoom and pan.
    Gui::Dialog_Table main{101, "Scenexa", {}, {}, 1};
    Gui::Control mode = Gui::Make_Control(1002, Gui::Control_Kind::Radio, "", 1);
    mode.items = {"Rotate", "Zoom", "Pan"};
    mode.default_value = "1";
    main.controls = {mode, Gui::Make_Control(1006, Gui::Control_Kind::Text, "", 2),
                     Gui::Make_Control(1208, Gui::Control_Kind::Check, "Continuous", 3),
                     Gui::Make_Control(1, Gui::Control_Kind::Push_Button, "OK", 4)};
    ASSERT_TRUE(Gui::Register_Dialog(main));
    ASSERT_TRUE(Gui::Load_Dialog(101));
    viewer.Scene_File_Name = "/data/nacl.scn";
    viewer.Mouse_Mode = 1;
    viewer.Read_Continuous = false;

    Person(101, {{1002, "3"}, {1208, "1"}}, 2);
    EXPECT_EQ(viewer.Mouse_Mode, 3);
    EXPECT_TRUE(viewer.Read_Continuous);
    EXPECT_EQ(Text_Of(101, 1006), "READ CONTINUOUS");
    Person(101, {{1002, "2"}, {1208, "0"}}, 2);
    EXPECT_EQ(viewer.Mouse_Mode, 2);
    EXPECT_FALSE(viewer.Read_Continuous);
    EXPECT_EQ(Text_Of(101, 1006), "/data/nacl.scn");
    Gui::Unload_Dialog(101);
    viewer.Scene_File_Name.clear();
    viewer.Mouse_Mode = 1;
}

}  // namespace
