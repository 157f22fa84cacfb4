// The atom list: adding, editing, hiding and removing atoms, their display lists, the lookups
// and the atom dialog's list texts. Display lists need a current OpenGL context.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "library/symmetry/space_group_constructor.hpp"
#include "tests/viewers/structure3d/gl_test_context.hpp"
#include "viewers/structure3d/objects/atoms.hpp"
#include "viewers/structure3d/scene/scene_model.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace {

using namespace Scenexa;

// Only the group is stored; Group_Changed is not raised, which the regeneration test relies on. A
// failed build leaves the previous scene group in place, and the ASSERT returns from this helper
// only, so the calling test carries on.
void Use_Group(const std::string& symbol) {
    Symmetry_Group_Type group;
    LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, group);
    ASSERT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error) << symbol;
    Scene_Part().Scene_Group = group;
}

struct Fields {
    std::string label, symbol;
    Vec3f position{};
    float aux_size = -1.0f, radius = -1.0f;
    bool hidden = true;
    Colour4 colour{};
    int multiplicity = -1;
    bool colour_from_table = false;
};

Fields Get(int n) {
    // The values are matched to the members of Fields by position. Auxiliary size and radius are
    // both floats, so exchanging them here or in the struct would still compile.
    const Atom_Fields a = Get_Atom(n);
    return {a.label, a.symbol, a.position, a.aux_size, a.radius, a.hidden, a.colour, a.multiplicity, a.colour_from_table};
}

std::vector<std::string> Labels(const std::vector<Atom_Record>& records) {
    std::vector<std::string> labels;
    for (const Atom_Record& r : records) labels.push_back(r.label);
    return labels;
}


// The points a display list draws, caught in feedback mode (x, y, z in the window of a
// 100 x 100 viewport over -5..5 on every axis, so a Cartesian coordinate c lands at 10 c + 50).
std::vector<Vec3f> Drawn_Points(Display_List list) {
    // A GL_3D point takes four floats, its token and x, y, z, so the buffer holds 15000 points.
    std::vector<GLfloat> buffer(60000);
    glViewport(0, 0, 100, 100);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-5.0, 5.0, -5.0, 5.0, -5.0, 5.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // OpenGL requires the buffer to be set before feedback mode is entered. In that mode the list
    // leaves the frame buffer alone and its transformed vertices are written to the buffer
    // instead.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(list);
    // Switching back to render mode returns the number of floats written, or a negative value if
    // the buffer overflowed. In that case the loop below does not run and the result is empty.
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<Vec3f> points;
    for (GLint i = 0; i + 3 < used;) {
        // Decoding stops at the first entry that is not a point, so a list that also draws lines
        // or polygons would be read only up to there.
        if (static_cast<GLint>(buffer[static_cast<std::size_t>(i)]) != GL_POINT_TOKEN) break;
        // This undoes the viewport mapping: a window value of 60 gives a coordinate of 1.
        const auto at = [&](GLint k) { return (buffer[static_cast<std::size_t>(k)] - 50.0f) / 10.0f; };
        // window depth runs from 0 to 1 over -5..5 seen along -z
        points.push_back({at(i + 1), at(i + 2), 5.0f - 10.0f * buffer[static_cast<std::size_t>(i + 3)]});
        i += 4;
    }
    return points;
}

// One OpenGL context serves the whole suite, while atoms and scene state are cleared around each
// test. Every test starts with group P -1 and a box reaching 0.15 beyond the cell on each side.
class Atoms_Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { context = std::make_unique<Structure3d_Test::Gl_Context>(); }
    static void TearDownTestSuite() { context.reset(); }
    void SetUp() override {
        // Without a usable context the test is skipped before any atom call. GoogleTest still runs
        // TearDown after a skip, so the same check is repeated there.
        if (!context->Ready()) GTEST_SKIP() << context->Problem();
        Reset();
        Use_Group("P -1");
        Scene_Part().Scene_Box = Scene_Box_Type{-0.15f, 1.15f, -0.15f, 1.15f, -0.15f, 1.15f};
    }
    void TearDown() override {
        if (context->Ready()) Reset();
    }
    static void Reset() {
        Delete_All_Atoms();
        Scene_Part().Scene_Group.reset();
        Scene_Part().Scene_Box.reset();
        Scene_Part().Molecule_Mode = false;
        // The flags are lowered as well, because a raised Group_Changed would make the next draw
        // regenerate positions.
        Scene_Part().Box_Changed = Scene_Part().Cell_Changed = Scene_Part().Group_Changed = false;
    }
    // Under P -1 the three atoms cover different cases: a general position with table colour, a
    // centre of symmetry with its own colour, and a hidden atom given outside the cell.
    static void Add_Three() {
        Add_Atom("Fe1", "Fe", {0.1f, 0.2f, 0.3f}, 0.5f, 1.0f, false);
        Add_Atom("O1", "O", {0.5f, 0.5f, 0.5f}, 0.5f, 0.8f, false, Colour4{1.0f, 0.0f, 0.0f, 1.0f});
        Add_Atom("H1", "H", {1.25f, -0.25f, 0.0f}, 0.5f, 0.4f, true);
    }
    // A sphere primitive that draws one point at its centre, so a feedback pass shows where an
    // atom's spheres are placed.
    static void Use_Point_Sphere() {
        // The list name is made once and reused; compiling under an existing name replaces its
        // content. The vertex sits at the origin, so the transformation in force at the call alone
        // decides where the point appears.
        if (Render_Part().Atom_Sphere_List == 0) Render_Part().Atom_Sphere_List = glGenLists(1);
        glNewList(Render_Part().Atom_Sphere_List, GL_COMPILE);
        glBegin(GL_POINTS);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glEnd();
        glEndList();
    }
    static inline std::unique_ptr<Structure3d_Test::Gl_Context> context;
};

TEST_F(Atoms_Test, Empty_List_Gives_The_Defaults) {
    int count = -1;
    // The old entry and the count of -1 show that both outputs are overwritten, not extended.
    std::vector<std::string> texts{"stale"};
    // The return value is the number of atoms, while the count also includes the closing entry for
    // a new atom, hence 0 and 1.
    EXPECT_EQ(Atom_Menu_Texts(count, texts), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(texts, (std::vector<std::string>{"-New atom-"}));
    const Fields f = Get(1);
    EXPECT_EQ(f.label, "???");
    EXPECT_EQ(f.symbol, "??");
    EXPECT_EQ(f.position, (Vec3f{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(f.aux_size, 0.0f);
    EXPECT_EQ(f.radius, 1.0f);
    EXPECT_FALSE(f.hidden);
    EXPECT_EQ(f.colour, (Colour4{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(f.multiplicity, 0);
    EXPECT_TRUE(f.colour_from_table);
    EXPECT_EQ(Objects_Part().Atom_Master_List, 0u);
    Draw_Atoms();  // nothing to draw, no failure
    // Hiding with no atoms must not create a master list; its name stays 0.
    Set_All_Atoms_Hidden(true);
    EXPECT_EQ(Objects_Part().Atom_Master_List, 0u);
}

TEST_F(Atoms_Test, Add_Stores_The_Fields_And_Makes_The_Lists) {
    Objects_State& objects = Objects_Part();
    Add_Three();
    ASSERT_EQ(objects.Atom_List.size(), 3u);
    const Fields fe = Get(1);
    EXPECT_EQ(fe.label, "Fe1");
    EXPECT_EQ(fe.symbol, "Fe");
    EXPECT_EQ(fe.multiplicity, 2);
    EXPECT_TRUE(fe.colour_from_table);
    // No colour was passed for this atom, so it comes from the element table. O1 was given one and
    // keeps it with the table flag off.
    EXPECT_EQ(fe.colour, Element_Colour("Fe"));
    EXPECT_FLOAT_EQ(fe.aux_size, 0.5f);
    const Fields o = Get(2);
    EXPECT_FALSE(o.colour_from_table);
    EXPECT_EQ(o.colour, (Colour4{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(o.multiplicity, 1);
    const Fields h = Get(3);
    EXPECT_TRUE(h.hidden);
    EXPECT_NEAR(h.position[0], 0.25f, 1e-6f);  // reduced into the cell
    EXPECT_NEAR(h.position[1], 0.75f, 1e-6f);
    for (const Scene_Atom& atom : objects.Atom_List) EXPECT_TRUE(glIsList(atom.display_list)) << atom.label;
    EXPECT_TRUE(glIsList(objects.Atom_Master_List));
    // Atoms are numbered from 1, so with three atoms both 0 and 4 are out of range and give the
    // placeholder fields.
    EXPECT_EQ(Get(4).label, "???");
    EXPECT_EQ(Get(0).label, "???");
}

TEST_F(Atoms_Test, Add_Without_A_Group_Asks_For_The_Default_One) {
    Scene_Part().Scene_Group.reset();
    Add_Atom("C1", "C", {0.1f, 0.2f, 0.3f}, 0.5f, 1.0f, false);
    ASSERT_EQ(Objects_Part().Atom_List.size(), 1u);
    // This general position would have multiplicity 2 under the P -1 set in SetUp. A value of 1
    // shows that the atom is stored with the identity alone once that group is gone.
    EXPECT_EQ(Objects_Part().Atom_List[0].multiplicity, 1);
}

TEST_F(Atoms_Test, Menu_Texts_And_Lookups) {
    Add_Three();
    Add_Atom("Fe2", "Fe", {0.0f, 0.0f, 0.0f}, 0.5f, 1.0f, false);
    // The label has 14 characters and is cut to 10, so the menu and the lookups below show
    // LongLabel1.
    Add_Atom("LongLabel12345", "Fe", {0.0f, 0.0f, 0.5f}, 0.5f, 1.0f, false);
    int count = 0;
    std::vector<std::string> texts;
    EXPECT_EQ(Atom_Menu_Texts(count, texts), 5);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(texts, (std::vector<std::string>{"Fe Fe1", "O O1", "H H1", "Fe Fe2", "Fe LongLabel1", "-New atom-"}));

    std::vector<Atom_Record> records;
    bool found = false;
    Find_Atoms_By_Symbol("Fe", records, found);
    EXPECT_TRUE(found);
    // Matches come back in the order in which the atoms were added.
    EXPECT_EQ(Labels(records), (std::vector<std::string>{"Fe1", "Fe2", "LongLabel1"}));
    EXPECT_EQ(records[1].multiplicity, 1);  // the origin of P -1 is one atom
    Find_Atoms_By_Label("Fe1       ", records, found);  // padding counts as blanks
    EXPECT_TRUE(found);
    EXPECT_EQ(Labels(records), (std::vector<std::string>{"Fe1"}));
    Find_Atoms_By_Label("fe1", records, found);
    EXPECT_FALSE(found);
    // A search without a match also empties the records left by the previous one.
    EXPECT_TRUE(records.empty());
    // The whole symbol has to match; F is not taken as the start of Fe.
    Find_Atoms_By_Symbol("F", records, found);
    EXPECT_FALSE(found);
}

TEST_F(Atoms_Test, Lookups_Grow_Past_Fixed_Table_Sizes) {
    // All atoms share one label, and positions repeat after 100 atoms because of the remainder.
    // Neither may cause atoms to be merged or dropped.
    for (int i = 0; i < 450; ++i) Add_Atom("X", "C", {0.01f * static_cast<float>(i % 100), 0.1f, 0.2f}, 0.5f, 1.0f, false);
    std::vector<Atom_Record> records;
    bool found = false;
    Find_Atoms_By_Label("X", records, found);
    EXPECT_EQ(records.size(), 450u);
    int count = 0;
    std::vector<std::string> texts;
    EXPECT_EQ(Atom_Menu_Texts(count, texts), 450);
    EXPECT_EQ(count, 451);
}

TEST_F(Atoms_Test, Hiding_All_And_Hydrogen) {
    Add_Atom("H1", "H", {0.1f, 0.1f, 0.1f}, 0.5f, 1.0f, false);
    Add_Atom("D1", "D", {0.2f, 0.1f, 0.1f}, 0.5f, 1.0f, false);
    Add_Atom("Ho1", "Ho", {0.3f, 0.1f, 0.1f}, 0.5f, 1.0f, false);
    Add_Atom("h1", "h", {0.4f, 0.1f, 0.1f}, 0.5f, 1.0f, false);
    // H and D count as hydrogen. Ho shows that the first letter is not enough, and the lowercase h
    // that case matters.
    Set_Hydrogen_Atoms_Hidden(true);
    EXPECT_TRUE(Get(1).hidden);
    EXPECT_TRUE(Get(2).hidden);
    EXPECT_FALSE(Get(3).hidden);
    EXPECT_FALSE(Get(4).hidden);
    Set_All_Atoms_Hidden(true);
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(Get(n).hidden);
    Set_Hydrogen_Atoms_Hidden(false);
    EXPECT_FALSE(Get(1).hidden);
    // Showing hydrogen again leaves other elements alone, so Ho stays hidden from the call that
    // hid everything.
    EXPECT_TRUE(Get(3).hidden);
}

TEST_F(Atoms_Test, Set_Applies_Only_The_Given_Fields) {
    Add_Three();
    // Arguments left out or passed as nullopt keep their stored values. Their order is label,
    // symbol, position, auxiliary size, radius, hidden, colour and table request.
    Set_Atom(1, std::string("Fe9"));
    EXPECT_EQ(Get(1).label, "Fe9");
    EXPECT_EQ(Get(1).multiplicity, 2);

    // A new position also regenerates the symmetry images: moving onto the centre of symmetry
    // lowers the multiplicity from 2 to 1.
    Set_Atom(1, std::nullopt, std::nullopt, Vec3f{0.5f, 0.5f, 0.5f});
    EXPECT_EQ(Get(1).multiplicity, 1);

    Set_Atom(2, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
             Colour4{0.0f, 1.0f, 0.0f, 1.0f}, false);  // the table request wins, whatever its value
    EXPECT_TRUE(Get(2).colour_from_table);
    EXPECT_EQ(Get(2).colour, Element_Colour("O"));

    Set_Atom(3, std::nullopt, std::string("Cl"), std::nullopt, 0.7f, 1.5f, false, Colour4{0.2f, 0.3f, 0.4f, 1.0f});
    const Fields cl = Get(3);
    EXPECT_EQ(cl.symbol, "Cl");
    EXPECT_FLOAT_EQ(cl.aux_size, 0.7f);
    EXPECT_FLOAT_EQ(cl.radius, 1.5f);
    EXPECT_FALSE(cl.hidden);
    // An explicit colour without a table request turns the table flag off, even though the symbol
    // changes in the same call.
    EXPECT_FALSE(cl.colour_from_table);
    EXPECT_EQ(cl.colour, (Colour4{0.2f, 0.3f, 0.4f, 1.0f}));

    Set_Atom(7, std::string("None"));  // no 7th atom: nothing changes
    EXPECT_EQ(Objects_Part().Atom_List.size(), 3u);
}

TEST_F(Atoms_Test, Group_Change_Regenerates_Positions_At_The_Next_Draw) {
    Use_Group("P 1");
    Add_Atom("Fe1", "Fe", {0.1f, 0.2f, 0.3f}, 0.5f, 1.0f, false);
    EXPECT_EQ(Get(1).multiplicity, 1);
    Use_Group("P 1 21/c 1");
    // Storing another group is not enough; the images are rebuilt by a draw only while
    // Group_Changed is raised. The multiplicity therefore stays at 1 here and becomes 4 after the
    // second draw.
    Draw_Atoms();  // flag down: nothing regenerated
    EXPECT_EQ(Get(1).multiplicity, 1);
    Scene_Part().Group_Changed = true;
    Draw_Atoms();
    EXPECT_EQ(Get(1).multiplicity, 4);
}

TEST_F(Atoms_Test, Delete_Releases_The_Lists) {
    Objects_State& objects = Objects_Part();
    Add_Three();
    // The list names are noted before deleting, since the record that held them is gone
    // afterwards.
    const Display_List first = objects.Atom_List[0].display_list;
    const Display_List second = objects.Atom_List[1].display_list;
    // With three atoms, 0 and 4 are out of range and must leave the list as it is.
    Delete_Atom(0);
    Delete_Atom(4);
    EXPECT_EQ(objects.Atom_List.size(), 3u);
    Delete_Atom(1);
    EXPECT_FALSE(glIsList(first));
    ASSERT_EQ(objects.Atom_List.size(), 2u);
    EXPECT_EQ(Get(1).label, "O1");
    // Later atoms move down by one number but keep their display lists; O1 is now atom 1 under the
    // same list name.
    EXPECT_EQ(objects.Atom_List[0].display_list, second);
    Delete_Atom(2);
    Delete_Atom(1);
    EXPECT_TRUE(objects.Atom_List.empty());
    Add_Atom("N1", "N", {0.1f, 0.1f, 0.1f}, 0.5f, 1.0f, false);  // a new list starts
    EXPECT_EQ(Get(1).label, "N1");
    // Deleting all atoms must both free this list and reset the stored name to 0, so the old name
    // is kept for the glIsList check.
    const Display_List master = objects.Atom_Master_List;
    Delete_All_Atoms();
    EXPECT_TRUE(objects.Atom_List.empty());
    EXPECT_EQ(objects.Atom_Master_List, 0u);
    EXPECT_FALSE(glIsList(master));
}

TEST_F(Atoms_Test, Lists_Draw_The_Shown_Atoms_At_Their_Box_Positions) {
    Objects_State& objects = Objects_Part();
    Use_Point_Sphere();
    Add_Atom("Fe1", "Fe", {0.0f, 0.0f, 0.0f}, 0.5f, 1.0f, false);  // one atom, at the 8 corners
    Add_Atom("O1", "O", {0.5f, 0.5f, 0.5f}, 0.5f, 1.0f, false);    // once
    Add_Atom("H1", "H", {0.5f, 0.5f, 0.0f}, 0.5f, 1.0f, true);     // hidden
    const std::vector<Vec3f> corners = Drawn_Points(objects.Atom_List[0].display_list);
    ASSERT_EQ(corners.size(), 8u);
    // In this scene the corners come out at 0 or 1 on each axis. The tolerance of 0.01 absorbs
    // small shifts such as 0.0001.
    for (const Vec3f& p : corners)
        for (float x : p) EXPECT_TRUE(std::fabs(x) < 0.01f || std::fabs(x - 1.0f) < 0.01f) << x;
    // The master list holds 8 corners and 1 centre; the hidden H1 adds nothing until it is shown.
    EXPECT_EQ(Drawn_Points(objects.Atom_Master_List).size(), 9u);
    Set_Atom(3, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
    EXPECT_EQ(Drawn_Points(objects.Atom_Master_List).size(), 11u);  // the face centre at z = 0 and 1
    Delete_Atom(1);
    // Removing Fe1 takes its 8 corners away from the 11 points, so the master list must have been
    // rebuilt by the deletion.
    EXPECT_EQ(Drawn_Points(objects.Atom_Master_List).size(), 3u);
    // The remaining atoms move down after each deletion, so number 1 is deleted twice.
    Delete_Atom(1);
    Delete_Atom(1);
    EXPECT_TRUE(Drawn_Points(objects.Atom_Master_List).empty());  // no stale call of a freed name

    Scene_Part().Molecule_Mode = true;
    // The x of -0.5 lies below the box limit of -0.15, yet the atom is drawn once, at the
    // coordinates given.
    Add_Atom("C1", "C", {-0.5f, 1.2f, 0.1f}, 0.5f, 1.0f, false);
    const std::vector<Vec3f> molecule = Drawn_Points(objects.Atom_Master_List);
    ASSERT_EQ(molecule.size(), 1u);
    EXPECT_NEAR(molecule[0][0], -0.5f, 0.01f);
    EXPECT_NEAR(molecule[0][1], 1.2f, 0.01f);
    EXPECT_NEAR(molecule[0][2], 0.1f, 0.01f);
    glDeleteLists(Render_Part().Atom_Sphere_List, 1);
    // The name goes back to 0 so that the check in Use_Point_Sphere makes a new list instead of
    // reusing a freed one.
    Render_Part().Atom_Sphere_List = 0;
}

}  // namespace
