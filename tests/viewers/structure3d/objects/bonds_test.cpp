/*
 * Checks the list of bond definitions: reading, naming, deleting and collecting entries, placing
 * their bonds inside the scene box, and drawing them through OpenGL display lists. The tests work
 * on the global objects and scene state, so the fixtures reset the fields they depend on around
 * each test. Structure3dBondList fills the list by hand and needs no OpenGL;
 * Structure3dBondDrawing adds a shared context, because its tests compile, replay and delete real
 * display lists. Tests that depend on the box test or the atom lookups probe them first and skip
 * when the probe fails.
 */
#include "viewers/structure3d/objects/bonds.hpp"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/viewers/structure3d/gl_test_context.hpp"
#include "viewers/structure3d/render/primitives.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/scene/scene_model.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace {

using Scenexa::Bond_Definition;
using Scenexa::Bond_Segment_Set;
using Scenexa::Colour4;
using Scenexa::Vec3f;

// Passing {{}} gives one segment with both ends at the origin, the form in which a pair of atoms
// without bonds is stored. The default colours differ, red for the first atom and blue for the
// second, so a test can tell which half a colour came from.
Bond_Segment_Set Set_Of(std::vector<Scenexa::Bond_Segment> segments, Colour4 first = {1.0f, 0.0f, 0.0f, 1.0f},
                        Colour4 second = {0.0f, 0.0f, 1.0f, 1.0f}) {
    Bond_Segment_Set set;
    set.first_colour = first;
    set.second_colour = second;
    set.segments = std::move(segments);
    return set;
}

// A definition as the add operations leave it, without a display list (no OpenGL needed).
Bond_Definition Definition(const std::string& name_1, const std::string& name_2, float min_distance,
                           std::vector<Bond_Segment_Set> sets = {Set_Of({{}})}, bool by_symbol = false) {
    Bond_Definition definition;
    definition.name_1 = name_1;
    definition.name_2 = name_2;
    definition.min_distance = min_distance;
    // The window is one unit wide, so a minimum of 1.5 gives the maximum of 2.5 that the getter
    // test expects.
    definition.max_distance = min_distance + 1.0f;
    definition.by_symbol = by_symbol;
    definition.segment_sets = std::move(sets);
    return definition;
}

// Base fixture for tests on the global bond list. The list, the master list name, the symbol
// distance and the cell outlive a test, so each is put into a known state before the next one
// runs.
class Structure3dBondList : public ::testing::Test {
protected:
    void SetUp() override {
        Scenexa::Objects_Part().Bond_Definition_List.clear();
        // Only the number is set to zero; no OpenGL call is made, since these tests run without a
        // context.
        Scenexa::Objects_Part().Bond_Master_List = 0;
        // Collect_Bond_Sets compares each definition's minimum distance with this value: with 1.9
        // a minimum of 0 is taken and one of 2.0 is left out.
        Scenexa::Scene_Part().Largest_Symbol_Bond_Distance = 1.9f;
        Scenexa::Scene_Part().Scene_Cell.reset();
    }
    void TearDown() override { Scenexa::Objects_Part().Bond_Definition_List.clear(); }
};

TEST_F(Structure3dBondList, GetWithoutDefinitionGivesTheDefaults) {
    Scenexa::Objects_State& objects = Scenexa::Objects_Part();
    objects.Bond_Definition_List.push_back(Definition("Fe1", "O1", 1.5f));
    // Definitions are numbered from 1. With one entry in the list, 0 and -3 lie below the range
    // and 2 and 99 above it; 2 is the first number past the end.
    for (int n : {0, -3, 2, 99}) {
        const auto [name_1, name_2, low, high, radius, by_symbol, own_colour, hidden, colour] =
            Scenexa::Get_Bond_Definition(n);
        EXPECT_EQ(name_1, "???") << n;
        EXPECT_EQ(name_2, "???");
        EXPECT_EQ(low, 0.0f);
        EXPECT_EQ(high, 2.0f);
        EXPECT_EQ(radius, 1.0f);
        EXPECT_TRUE(by_symbol);
        EXPECT_TRUE(own_colour);
        EXPECT_FALSE(hidden);
        EXPECT_EQ(colour, (Colour4{1.0f, 1.0f, 1.0f, 1.0f}));
    }
    // The first definition: its fields, and as colour the first-atom colour of its first set.
    objects.Bond_Definition_List[0].segment_sets = {Set_Of({{}}, {0.1f, 0.2f, 0.3f, 0.4f}), Set_Of({{}})};
    objects.Bond_Definition_List[0].radius = 0.7f;
    objects.Bond_Definition_List[0].hidden = true;
    const auto [name_1, name_2, low, high, radius, by_symbol, own_colour, hidden, colour] =
        Scenexa::Get_Bond_Definition(1);
    EXPECT_EQ(name_1, "Fe1");
    EXPECT_EQ(name_2, "O1");
    EXPECT_EQ(low, 1.5f);
    EXPECT_EQ(high, 2.5f);
    EXPECT_EQ(radius, 0.7f);
    EXPECT_FALSE(by_symbol);
    // Definition() does not set own_colour, so this is the value a new Bond_Definition starts
    // with.
    EXPECT_FALSE(own_colour);
    EXPECT_TRUE(hidden);
    // The second set has the default red as its first colour, so this value can only come from the
    // first set.
    EXPECT_EQ(colour, (Colour4{0.1f, 0.2f, 0.3f, 0.4f}));
}

TEST_F(Structure3dBondList, MenuTextsEndWithTheNewEntry) {
    Scenexa::Objects_State& objects = Scenexa::Objects_Part();
    // An old text and a count of -1 go in, to show that the call replaces both rather than
    // appending or adding to them.
    std::vector<std::string> texts{"old"};
    int count = -1;
    Scenexa::Bond_Menu_Texts(texts, count);
    EXPECT_EQ(texts, std::vector<std::string>{"-New bond-"});
    EXPECT_EQ(count, 1);

    objects.Bond_Definition_List.push_back(Definition("Fe1", "O1", 0.0f));
    objects.Bond_Definition_List.push_back(Definition("Fe", "O", 0.0f, {Set_Of({{}})}, true));
    objects.Bond_Definition_List.push_back(Definition("Abcdefghij", "Klmnopqrst", 0.0f));
    Scenexa::Bond_Menu_Texts(texts, count);
    // Both ten-character names appear whole, 22 characters with the dashes: the texts are not cut
    // to a fixed width.
    EXPECT_EQ(texts, (std::vector<std::string>{"Fe1--O1", "Fe--O", "Abcdefghij--Klmnopqrst", "-New bond-"}));
    EXPECT_EQ(count, 4);
}

TEST_F(Structure3dBondList, DeleteOutsideTheListChangesNothing) {
    Scenexa::Objects_State& objects = Scenexa::Objects_Part();
    objects.Bond_Definition_List.push_back(Definition("A1", "B1", 0.0f));
    objects.Bond_Definition_List.push_back(Definition("C1", "D1", 0.0f));
    // With two entries, 3 is the first number past the end, the nearest case to a valid one.
    for (int n : {0, -1, 3}) Scenexa::Delete_Bond_Definition(n);
    ASSERT_EQ(objects.Bond_Definition_List.size(), 2u);
    Scenexa::Delete_Bond_Definition(1);
    ASSERT_EQ(objects.Bond_Definition_List.size(), 1u);
    // Number 1 was index 0, so A1--B1 is gone and the later entry has moved up; numbers held from
    // before a deletion no longer name the same definition.
    EXPECT_EQ(objects.Bond_Definition_List[0].name_1, "C1");
}

// Six definitions share the list, and each is there to be taken or passed over for one reason:
// minimum distance, both names equal, centre in second place, or a symbol instead of a label.
TEST_F(Structure3dBondList, CollectsTheBondsLeavingACentre) {
    const Bond_Segment_Set fe_o = Set_Of({{{0.1f, 0.0f, 0.0f}, {0.3f, 0.0f, 0.0f}}});
    const Bond_Segment_Set fe_o_far = Set_Of({{{0.2f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}}});
    const Bond_Segment_Set by_symbol = Set_Of({{{0.0f, 0.1f, 0.0f}, {0.0f, 0.3f, 0.0f}}});
    auto& list = Scenexa::Objects_Part().Bond_Definition_List;
    list.push_back(Definition("Fe1", "O1", 0.0f, {fe_o, Set_Of({{}})}));
    list.push_back(Definition("Fe1", "O2", 2.0f, {fe_o_far}));   // minimum above 1.9: not for polyhedra
    list.push_back(Definition("Fe1", "Fe1", 0.0f, {fe_o_far}));  // both names the centre
    list.push_back(Definition("O1", "Fe1", 0.0f, {fe_o_far}));   // the centre as second name
    list.push_back(Definition("Fe", "O", 0.0f, {by_symbol}, true));
    list.push_back(Definition("Co1", "Co1", 0.0f, {fe_o}));

    // Four sets go in so that the size checks also prove that the vector is emptied first; the
    // same vector is then reused for each later call.
    std::vector<Bond_Segment_Set> sets(4);
    bool found = false;
    Scenexa::Collect_Bond_Sets("Fe1", sets, found);
    EXPECT_TRUE(found);
    // Both sets come from the first definition, in their stored order. The zero segment is passed
    // on as well, so a caller has to expect segments without length.
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].segments[0].end, fe_o.segments[0].end);
    EXPECT_EQ(sets[1].segments[0].end, (Vec3f{0.0f, 0.0f, 0.0f}));
    // The centre's symbol blank padded to 10 characters finds the definitions by symbol.
    Scenexa::Collect_Bond_Sets("Fe        ", sets, found);
    EXPECT_TRUE(found);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].segments[0].end, by_symbol.segments[0].end);
    // Only definitions whose two names are the centre: nothing found.
    Scenexa::Collect_Bond_Sets("Co1", sets, found);
    EXPECT_FALSE(found);
    EXPECT_TRUE(sets.empty());
    // A larger symbol distance (read CONN lines) takes in the minimum of 2.0 as well.
    Scenexa::Scene_Part().Largest_Symbol_Bond_Distance = 2.5f;
    Scenexa::Collect_Bond_Sets("Fe1", sets, found);
    // The two sets of Fe1--O1 and now the one of Fe1--O2, whose minimum of 2.0 lies below 2.5. The
    // definitions with the centre in both places or only in second place stay out.
    EXPECT_EQ(sets.size(), 3u);
}

TEST_F(Structure3dBondList, PlacesBondsAtTheTranslationsInsideTheBox) {
    Scenexa::Scene_Part().Scene_Box = Scenexa::Scene_Box_Type{0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f};
    // The centre of the box must be inside; if even that fails, the placement cannot be judged and
    // the test is skipped.
    if (!Scenexa::Inside_Box({0.5f, 0.5f, 0.5f})) GTEST_SKIP() << "the box test is not built yet";
    // A bond along x from the origin, one whose end leaves the cell, and the zero segment.
    const Bond_Definition definition = Definition(
        "A1", "B1", 0.0f,
        {Set_Of({{{0.0f, 0.0f, 0.0f}, {0.5f, 0.0f, 0.0f}}, {{0.75f, 0.5f, 0.5f}, {1.25f, 0.5f, 0.5f}}}),
         Set_Of({{}})});
    const std::vector<Scenexa::Placed_Bond> placed = Scenexa::Placed_Bonds(definition);
    // The first bond at its own place and moved by one cell along y and z (both ends in the box,
    // limits included); the second has its end outside for every translation; the zero segment
    // has no length.
    ASSERT_EQ(placed.size(), 4u);
    std::vector<Vec3f> starts;
    for (const auto& bond : placed) {
        // The index refers to definition.segment_sets, which is how a placed bond finds its
        // colours. Index 1 holds only the zero segment and so places nothing.
        EXPECT_EQ(bond.set, 0u);
        EXPECT_FLOAT_EQ(bond.end[0] - bond.start[0], 0.5f);
        starts.push_back(bond.start);
    }
    // The order is part of the check: the z translation runs fastest, then y. Along x only the
    // bond's own place fits, since a shift by 1 would span 1.0 to 1.5.
    EXPECT_EQ(starts, (std::vector<Vec3f>{{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}}));
    Scenexa::Scene_Part().Scene_Box.reset();
}

// Adds an OpenGL context to the list fixture. One context serves the whole suite and is released
// after its last test, so display lists made in one test would live on into the next unless
// deleted.
class Structure3dBondDrawing : public Structure3dBondList {
protected:
    static void SetUpTestSuite() { context = std::make_unique<Structure3d_Test::Gl_Context>(); }
    static void TearDownTestSuite() { context.reset(); }
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so neither the base set-up nor the test body runs without
        // a usable context.
        if (!context->Ready()) GTEST_SKIP() << context->Problem();
        Structure3dBondList::SetUp();
    }
    void TearDown() override {
        // Replaces the base class's plain clear(): definitions here have display lists, and the
        // master list has to go with them.
        Scenexa::Delete_All_Bond_Definitions();
        Scenexa::Objects_Part().Atom_List.clear();
        Scenexa::Scene_Part().Scene_Box.reset();
    }
    static inline std::unique_ptr<Structure3d_Test::Gl_Context> context;
};

TEST_F(Structure3dBondDrawing, ListDrawsTwoHalvesFromTheAtomAndTheMidpoint) {
    Scenexa::Render_State& render = Scenexa::Render_Part();
    // The box is half a cell wide so that the bond fits only at its own place. Any shift by 1
    // moves it out, which leaves exactly one bond and two halves to count.
    Scenexa::Scene_Part().Scene_Box = Scenexa::Scene_Box_Type{0.0f, 0.5f, 0.0f, 0.5f, 0.0f, 0.5f};
    if (!Scenexa::Inside_Box({0.25f, 0.25f, 0.25f})) GTEST_SKIP() << "the box test is not built yet";
    // A unit "cylinder" that is a line along x from 0 to 1: feedback mode then returns the ends
    // of each half as the list places them.
    const GLuint unit = glGenLists(1);
    glNewList(unit, GL_COMPILE);
    glBegin(GL_LINES);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(1.0f, 0.0f, 0.0f);
    glEnd();
    glEndList();
    // The cylinder list is global, so its name is kept and put back before the first ASSERT that
    // could leave the test early.
    const GLuint saved_cylinder = render.Bond_Cylinder_List;
    render.Bond_Cylinder_List = unit;

    Bond_Definition definition = Definition("A1", "B1", 0.0f, {Set_Of({{{0.0f, 0.0f, 0.0f}, {0.4f, 0.2f, 0.0f}}})});
    definition.radius = 3.0f;
    definition.display_list = glGenLists(1);
    Scenexa::Compile_Bond_List(definition);

    glViewport(0, 0, 2, 2);  // window coordinates = clip coordinates + 1
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<GLfloat> feedback(64, 0.0f);
    // OpenGL requires the buffer to be set before feedback mode is entered. The 64 values leave
    // ample room for the 14 expected.
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(definition.display_list);
    // Leaving feedback mode returns the number of values written, or a negative number if the
    // buffer overflowed, which the check for 14 would catch.
    const GLint used = glRenderMode(GL_RENDER);
    render.Bond_Cylinder_List = saved_cylinder;
    glDeleteLists(definition.display_list, 1);
    glDeleteLists(unit, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Two line tokens of 1 + 3 + 3 values: first atom to midpoint, midpoint to second atom.
    ASSERT_EQ(used, 14);
    // The midpoint of (0, 0, 0) and (0.4, 0.2, 0) is (0.2, 0.1, 0), where the first half ends and
    // the second begins.
    const float expected[2][6] = {{0.0f, 0.0f, 0.0f, 0.2f, 0.1f, 0.0f}, {0.2f, 0.1f, 0.0f, 0.4f, 0.2f, 0.0f}};
    for (int half = 0; half < 2; ++half) {
        const GLfloat* token = feedback.data() + half * 7;
        EXPECT_TRUE(token[0] == GL_LINE_RESET_TOKEN || token[0] == GL_LINE_TOKEN);
        // Only x and y are compared, since the viewport's shift by 1 does not apply to z, which
        // goes through the depth range. Indices 1 to 3 hold the first vertex and 4 to 6 the
        // second.
        for (int c = 0; c < 2; ++c) {
            EXPECT_NEAR(token[1 + c] - 1.0f, expected[half][c], 1e-5) << half;
            EXPECT_NEAR(token[4 + c] - 1.0f, expected[half][3 + c], 1e-5) << half;
        }
    }
}

TEST_F(Structure3dBondDrawing, AddHideShowAndDeleteAll) {
    Scenexa::Objects_State& objects = Scenexa::Objects_Part();
    Scenexa::Scene_Atom na;
    na.label = "Na1";
    na.symbol = "Na";
    na.position = {0.0f, 0.0f, 0.0f};
    // A rock salt arrangement: six Cl at 0.5 around each of the four Na positions give the 24
    // segments expected below.
    na.cell_positions = {{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.0f}, {0.5f, 0.0f, 0.5f}, {0.0f, 0.5f, 0.5f}};
    Scenexa::Scene_Atom cl = na;
    cl.label = "Cl1";
    cl.symbol = "Cl";
    cl.position = {0.5f, 0.0f, 0.0f};
    cl.cell_positions = {{0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 0.5f}, {0.5f, 0.5f, 0.5f}};
    objects.Atom_List = {na, cl};
    std::vector<Scenexa::Atom_Record> records;
    bool found = false;
    Scenexa::Find_Atoms_By_Label("Na1", records, found);
    if (!found) GTEST_SKIP() << "the atom lookups are not built yet";

    // A label that no atom carries adds nothing.
    Scenexa::Add_Bond_By_Labels("Na1", "K1", 0.0f, 1.0f, 1.0f, false);
    EXPECT_TRUE(objects.Bond_Definition_List.empty());

    const Colour4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    Scenexa::Add_Bond_By_Labels("Na1", "Cl1", 0.45f, 0.55f, 0.8f, false, grey);
    // Symbols typed in 10-character fields: only the first two characters count.
    Scenexa::Add_Bond_By_Symbols("Na        ", "Cl        ", 0.45f, 0.55f, 1.0f, true);
    ASSERT_EQ(objects.Bond_Definition_List.size(), 2u);
    // These references point into the vector and hold only while no definition is added or
    // removed; they are last used before the first deletion.
    const Bond_Definition& by_labels = objects.Bond_Definition_List[0];
    const Bond_Definition& by_symbols = objects.Bond_Definition_List[1];
    EXPECT_FALSE(by_labels.by_symbol);
    // Giving a colour is what sets this flag; the definition by symbols was added without one and
    // has it false.
    EXPECT_TRUE(by_labels.own_colour);
    EXPECT_EQ(by_labels.radius, 0.8f);
    ASSERT_EQ(by_labels.segment_sets.size(), 1u);
    EXPECT_EQ(by_labels.segment_sets[0].segments.size(), 24u);
    EXPECT_EQ(by_labels.segment_sets[0].first_colour, grey);
    EXPECT_EQ(by_symbols.name_1, "Na");
    EXPECT_EQ(by_symbols.name_2, "Cl");
    EXPECT_TRUE(by_symbols.by_symbol);
    EXPECT_FALSE(by_symbols.own_colour);
    EXPECT_TRUE(by_symbols.hidden);
    EXPECT_EQ(by_symbols.segment_sets[0].segments.size(), 24u);
    EXPECT_EQ(glIsList(by_labels.display_list), GL_TRUE);
    EXPECT_NE(objects.Bond_Master_List, 0u);

    // Hiding and showing keeps the bonds found.
    Scenexa::Set_All_Bonds_Hidden(true);
    EXPECT_TRUE(objects.Bond_Definition_List[0].hidden);
    Scenexa::Set_All_Bonds_Hidden(false);
    // This definition was added hidden, so showing all overrides the state each one was added
    // with. The check after hiding looks at the other, which started visible.
    EXPECT_FALSE(objects.Bond_Definition_List[1].hidden);
    EXPECT_EQ(objects.Bond_Definition_List[0].segment_sets[0].segments.size(), 24u);
    Scenexa::Scene_Part().Box_Changed = true;
    Scenexa::Draw_Bonds();
    Scenexa::Scene_Part().Box_Changed = false;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The name is copied because the definition that holds it is gone after the deletion.
    const GLuint first_list = objects.Bond_Definition_List[0].display_list;
    Scenexa::Delete_Bond_Definition(1);
    EXPECT_EQ(glIsList(first_list), GL_FALSE);
    Scenexa::Delete_All_Bond_Definitions();
    EXPECT_TRUE(objects.Bond_Definition_List.empty());
    EXPECT_EQ(objects.Bond_Master_List, 0u);
}

// A deleted definition's list name is free for the next list made (here an atom's): the master
// list must stop calling it, or the bonds' master would draw that atom, hidden bonds or not.
TEST_F(Structure3dBondDrawing, DeletedDefinitionIsNotCalledUnderItsReusedName) {
    Scenexa::Objects_State& objects = Scenexa::Objects_Part();
    Scenexa::Scene_Part().Scene_Box = Scenexa::Scene_Box_Type{-0.15f, 1.15f, -0.15f, 1.15f, -0.15f, 1.15f};
    Scenexa::Scene_Atom a;
    a.label = "A1";
    a.symbol = "Na";
    // The two positions are 0.25 apart, inside the window of 0.1 to 0.3, while the distance to the
    // nearest translate, 0.75, is outside it. The atom bonded with itself therefore gives a single
    // bond.
    a.cell_positions = {{0.25f, 0.25f, 0.25f}, {0.5f, 0.25f, 0.25f}};
    objects.Atom_List = {a};
    Scenexa::Add_Bond_By_Labels("A1", "A1", 0.1f, 0.3f, 1.0f, false);
    ASSERT_EQ(objects.Bond_Definition_List.size(), 1u);
    // The master list must draw something first, or the count of 0 at the end would prove nothing.
    ASSERT_GT(Structure3d_Test::Count_Drawn(objects.Bond_Master_List, 20.0).triangles, 0);
    const GLuint freed = objects.Bond_Definition_List[0].display_list;

    Scenexa::Delete_Bond_Definition(1);
    // Whatever takes the freed name next (OpenGL may hand it out again) draws something of its own.
    const GLuint reused = freed;
    // glNewList accepts a name that glGenLists has not just returned, so the test can force the
    // reuse. A master list still calling this name would count one triangle instead of none.
    glNewList(reused, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(1.0f, 0.0f, 0.0f);
    glVertex3f(0.0f, 1.0f, 0.0f);
    glEnd();
    glEndList();
    EXPECT_EQ(Structure3d_Test::Count_Drawn(objects.Bond_Master_List, 20.0).triangles, 0);
    glDeleteLists(reused, 1);
}

}  // namespace
