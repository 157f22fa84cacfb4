/*
 * Checks how coordination polyhedra are made from bonds and drawn. The ends of the segments that
 * start at a centre become its vertices, a display list per centre holds the hull, translations
 * that fit the scene box give the images, and a master list calls the placements of the
 * definitions that are not hidden. The stages build on each other in that order. The first two
 * tests run without an OpenGL context; the others share one, are skipped when it is not ready, and
 * judge a list by the triangles it draws. Box and definitions live in shared state and are put
 * back after use.
 */
#include "viewers/structure3d/objects/polyhedra.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>
#include <vector>

#include "tests/viewers/structure3d/gl_test_context.hpp"

namespace {

using Scenexa::Bond_Segment;
using Scenexa::Bond_Segment_Set;
using Scenexa::Vec3f;

Vec3f Plus(const Vec3f& a, const Vec3f& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// Bonds from a centre to its six octahedral neighbours at distance d (fractional units).
Bond_Segment_Set Octahedral_Bonds(const Vec3f& centre, float d) {
    Bond_Segment_Set set;
    // The order matters to tests that shorten the set: the first three ends are +x, -x and +y, and
    // the first four lie in one plane.
    const std::vector<Vec3f> offsets{{d, 0, 0}, {-d, 0, 0}, {0, d, 0}, {0, -d, 0}, {0, 0, d}, {0, 0, -d}};
    for (const Vec3f& o : offsets) set.segments.push_back({centre, Plus(centre, o)});
    return set;
}

Scenexa::Scene_Box_Type Box(float low, float high) { return {low, high, low, high, low, high}; }

TEST(Structure3dPolyhedra, BondEndsAreThoseOfSegmentsStartingAtTheCentre) {
    const Vec3f centre{0.5f, 0.5f, 0.5f};
    std::vector<Bond_Segment_Set> bonds{Octahedral_Bonds(centre, 0.2f)};
    // A bond that ends at the centre but starts elsewhere, and one starting 2e-5 away, add nothing.
    bonds[0].segments.push_back({{0.1f, 0.1f, 0.1f}, centre});
    bonds[0].segments.push_back({{0.5f, 0.50002f, 0.5f}, {0.9f, 0.9f, 0.9f}});
    const auto ends = Scenexa::Polyhedron_Bond_Ends(centre, bonds);
    ASSERT_EQ(ends.size(), 6u);
    // Ends keep the order of the segments, so the first is the +x neighbour, 0.5 + 0.2.
    EXPECT_EQ(ends[0], (Vec3f{0.7f, 0.5f, 0.5f}));
    // Sets found both by label and by symbol give their ends twice.
    bonds.push_back(bonds[0]);
    EXPECT_EQ(Scenexa::Polyhedron_Bond_Ends(centre, bonds).size(), 12u);
}

TEST(Structure3dPolyhedra, PlacementsAreTheTranslationsThatKeepTheCentreInTheBox) {
    struct Case {
        const char* name;
        Scenexa::Scene_Box_Type box;
        std::vector<Vec3f> centres;
        std::vector<std::array<int, 3>> translations;
    };
    // An image counts when centre plus translation lies within the limits on each axis, the limits
    // included. For x = 0.05 in -0.15 to 1.15, the values 0.05 and 1.05 fit and -0.95 does not,
    // leaving 0 and 1. For 0.1 in -1.5 to 0.2, the values -0.9 and 0.1 fit, which makes 2 x 2 x 2
    // = 8 images. The comparison below is ordered: x varies slowest and z fastest.
    const std::vector<Case> cases{
        {"default box, centre near x = 0", Box(-0.15f, 1.15f), {{0.05f, 0.5f, 0.5f}}, {{0, 0, 0}, {1, 0, 0}}},
        {"centre on the box faces", Box(0.0f, 1.0f), {{0.0f, 0.5f, 1.0f}}, {{0, 0, -1}, {0, 0, 0}, {1, 0, -1}, {1, 0, 0}}},
        {"negative lower limit below -1", Box(-1.5f, 0.2f), {{0.1f, 0.1f, 0.1f}},
         {{-1, -1, -1}, {-1, -1, 0}, {-1, 0, -1}, {-1, 0, 0}, {0, -1, -1}, {0, -1, 0}, {0, 0, -1}, {0, 0, 0}}},
        {"no centres", Box(-0.15f, 1.15f), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenexa::Scene_Part().Scene_Box = c.box;
        Scenexa::Polyhedra_Definition definition;
        definition.sets.resize(1);
        definition.sets[0].centres = c.centres;
        // One list number per centre keeps the two vectors the same length, as they are after
        // Build_Polyhedron_Sets.
        definition.sets[0].centre_lists.assign(c.centres.size(), 1);
        std::vector<std::array<int, 3>> got;
        for (const auto& p : Scenexa::Polyhedra_Placements(definition)) {
            EXPECT_EQ(p.set, 0);
            EXPECT_EQ(p.centre, 0);
            got.push_back(p.translation);
        }
        EXPECT_EQ(got, c.translations);
    }
    Scenexa::Scene_Part().Scene_Box.reset();
}

class Structure3dPolyhedraLists : public ::testing::Test {
protected:
    // One context serves the whole suite, so a list made in one test still exists in the next
    // unless it is deleted.
    static void SetUpTestSuite() { context = std::make_unique<Structure3d_Test::Gl_Context>(); }
    static void TearDownTestSuite() { context.reset(); }
    void SetUp() override {
        if (!context->Ready()) GTEST_SKIP() << context->Problem();
        Scenexa::Scene_Part().Scene_Box = Box(-0.15f, 1.15f);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when SetUp has skipped the test, so without this check the
        // clearing below would run with no usable context.
        if (!context->Ready()) return;
        Scenexa::Clear_Polyhedra_Definitions();
        Scenexa::Scene_Part().Scene_Box.reset();
    }
    static inline std::unique_ptr<Structure3d_Test::Gl_Context> context;

    // Triangles a list draws, counted in feedback mode.
    static int Triangles(GLuint list) { return Structure3d_Test::Count_Drawn(list, 20.0).triangles; }

    // The vector needs at least one entry, because front() is read. Position and multiplicity are
    // taken before the vector is moved from, so the move has to stay last.
    static Scenexa::Atom_Record Atom(std::vector<Vec3f> positions) {
        Scenexa::Atom_Record atom;
        atom.label = "Fe1";
        atom.symbol = "Fe";
        atom.colour = {0.2f, 0.4f, 0.6f, 1.0f};
        atom.position = positions.front();
        atom.multiplicity = static_cast<int>(positions.size());
        atom.cell_positions = std::move(positions);
        return atom;
    }
};

TEST_F(Structure3dPolyhedraLists, OctahedralCentreGivesOneOctahedronPerCellPosition) {
    Scenexa::Objects_State& objects = Scenexa::Objects_Part();
    const Vec3f a{0.0f, 0.0f, 0.0f}, b{0.5f, 0.5f, 0.5f};
    const std::vector<Scenexa::Atom_Record> atoms{Atom({a, b})};
    // Label and symbol definitions both found: the partners come twice, the hull is unchanged.
    const std::vector<Bond_Segment_Set> bonds{Octahedral_Bonds(a, 0.2f), Octahedral_Bonds(b, 0.2f),
                                              Octahedral_Bonds(a, 0.2f), Octahedral_Bonds(b, 0.2f)};
    std::vector<Scenexa::Polyhedron_Set> sets;
    bool found = false;
    Scenexa::Build_Polyhedron_Sets(atoms, bonds, sets, found, true, {0, 0, 0}, 1.0f);
    ASSERT_TRUE(found);
    ASSERT_EQ(sets.size(), 1u);
    const auto& set = sets[0];
    EXPECT_EQ(set.face_colour, atoms[0].colour);  // the atom's colour when none is given
    EXPECT_EQ(set.centres, atoms[0].cell_positions);
    ASSERT_EQ(set.vertices.size(), 2u);
    ASSERT_EQ(set.centre_lists.size(), 2u);
    EXPECT_EQ(set.vertex_count, 12);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(set.vertices[c].size(), 12u);
        EXPECT_EQ(Triangles(set.centre_lists[c]), 8);
    }

    // The placement of the definition: (0,0,0) has 8 images in the default box, (1/2,1/2,1/2) one.
    Scenexa::Polyhedra_Definition definition;
    definition.label = "Fe1";
    definition.sets = sets;
    objects.Polyhedra_List.push_back(definition);
    // Placements come first, because the master list draws the definitions through them.
    Scenexa::Compile_All_Polyhedra_Placements();
    Scenexa::Rebuild_Polyhedra_Master_List();
    ASSERT_NE(objects.Polyhedra_Master_List, 0u);
    // A coordinate of 0 fits the box at 0 and 1, so a has 2 x 2 x 2 = 8 images; 0.5 fits once per
    // axis, so b has one. Nine octahedra of 8 triangles make 72.
    EXPECT_EQ(Triangles(objects.Polyhedra_Master_List), (8 + 1) * 8);
}

TEST_F(Structure3dPolyhedraLists, EveryCentreKeepsItsOwnVertexCount) {
    const Vec3f a{0.0f, 0.0f, 0.0f}, b{0.5f, 0.5f, 0.5f};
    Bond_Segment_Set fewer = Octahedral_Bonds(b, 0.2f);
    fewer.segments.resize(4);  // a square pyramid missing its apex: 4 ends, one plane
    // The fifth end lies 0.2 above the centre and lifts the hull out of the plane of the other
    // four.
    fewer.segments.push_back({b, {0.5f, 0.5f, 0.7f}});
    const std::vector<Bond_Segment_Set> bonds{Octahedral_Bonds(a, 0.2f), fewer};
    std::vector<Scenexa::Polyhedron_Set> sets;
    bool found = false;
    Scenexa::Build_Polyhedron_Sets(std::vector{Atom({a, b})}, bonds, sets, found, true, {0, 0, 0}, 1.0f,
                                   Scenexa::Colour4{1, 0, 0, 0.5f});
    ASSERT_TRUE(found);
    EXPECT_EQ(sets[0].face_colour, (Scenexa::Colour4{1, 0, 0, 0.5f}));
    // Both centres belong to one set, yet their vertex lists differ in length, so code that walks
    // the vertices must take the size from the centre's own list.
    EXPECT_EQ(sets[0].vertices[0].size(), 6u);
    EXPECT_EQ(sets[0].vertices[1].size(), 5u);
    EXPECT_EQ(Triangles(sets[0].centre_lists[0]), 8);
    EXPECT_EQ(Triangles(sets[0].centre_lists[1]), 6);  // square pyramid: 4 sides and 2 at the base
    // These sets were not put into Polyhedra_List, so the clearing in TearDown does not reach
    // their lists and the test deletes them itself.
    for (auto& list : sets[0].centre_lists) glDeleteLists(list, 1);
}

TEST_F(Structure3dPolyhedraLists, TooFewOrNoBondEnds) {
    const Vec3f a{0.0f, 0.0f, 0.0f};
    Bond_Segment_Set triangle = Octahedral_Bonds(a, 0.2f);
    // Three ends span a plane at most; a solid needs four points that do not share one.
    triangle.segments.resize(3);
    std::vector<Scenexa::Polyhedron_Set> sets;
    bool found = false;
    // Three partners: the entry is kept, its list draws nothing.
    Scenexa::Build_Polyhedron_Sets(std::vector{Atom({a})}, std::vector{triangle}, sets, found, true, {0, 0, 0}, 1.0f);
    ASSERT_TRUE(found);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(Triangles(sets[0].centre_lists[0]), 0);
    glDeleteLists(sets[0].centre_lists[0], 1);

    // Bonds that start at no centre: nothing is built and no list is left behind.
    Scenexa::Build_Polyhedron_Sets(std::vector{Atom({a})}, std::vector{Octahedral_Bonds({0.3f, 0, 0}, 0.2f)}, sets,
                                   found, true, {0, 0, 0}, 1.0f);
    // Both outputs still held the result of the previous call, so this also shows that a build
    // without a match resets them.
    EXPECT_FALSE(found);
    EXPECT_TRUE(sets.empty());

    // A label that no atom carries adds no definition.
    Scenexa::Add_Polyhedra_Definition("Nobody", false);
    EXPECT_TRUE(Scenexa::Objects_Part().Polyhedra_List.empty());
}

TEST_F(Structure3dPolyhedraLists, HiddenDefinitionsRemovalAndClear) {
    Scenexa::Objects_State& objects = Scenexa::Objects_Part();
    Scenexa::Scene_State& scene = Scenexa::Scene_Part();
    const Vec3f b{0.5f, 0.5f, 0.5f};
    std::vector<Scenexa::Polyhedron_Set> sets;
    bool found = false;
    // The sets are built anew in each round so that the definitions do not share list numbers;
    // otherwise removing one would delete lists that another still draws.
    for (bool hidden : {false, true, false}) {
        Scenexa::Build_Polyhedron_Sets(std::vector{Atom({b})}, std::vector{Octahedral_Bonds(b, 0.2f)}, sets, found,
                                       true, {0, 0, 0}, 1.0f);
        ASSERT_TRUE(found);
        Scenexa::Polyhedra_Definition definition;
        definition.label = "Fe1";
        definition.hidden = hidden;
        definition.sets = sets;
        // The number is generated before push_back copies the definition, so the entry compiled
        // through back() carries it too.
        definition.placement_list = glGenLists(1);
        objects.Polyhedra_List.push_back(definition);
        Scenexa::Compile_Polyhedra_Placement(objects.Polyhedra_List.back());
    }
    Scenexa::Rebuild_Polyhedra_Master_List();
    EXPECT_EQ(Triangles(objects.Polyhedra_Master_List), 2 * 8);  // the hidden one is not called

    // Both numbers are read before the removal, since the entry that holds them is gone
    // afterwards.
    const GLuint removed_centre = objects.Polyhedra_List[0].sets[0].centre_lists[0];
    const GLuint removed_placement = objects.Polyhedra_List[0].placement_list;
    // Definitions are numbered from 1: with three in the list, 0 and 4 change nothing, and 1 takes
    // out the first, which brings the hidden one to index 0.
    Scenexa::Remove_Polyhedra_Definition(0);
    Scenexa::Remove_Polyhedra_Definition(4);
    EXPECT_EQ(objects.Polyhedra_List.size(), 3u);
    Scenexa::Remove_Polyhedra_Definition(1);
    ASSERT_EQ(objects.Polyhedra_List.size(), 2u);
    EXPECT_TRUE(objects.Polyhedra_List[0].hidden);
    EXPECT_FALSE(glIsList(removed_centre));
    EXPECT_FALSE(glIsList(removed_placement));

    // A box change moves the images in the next frame.
    Scenexa::Rebuild_Polyhedra_Master_List();
    scene.Scene_Box = Box(-0.4f, 1.6f);  // 0.5 and 1.5 on each axis
    // Draw_Polyhedra has to notice this flag and renew the placements itself. No whole frame runs
    // here to lower the flag, so the test does it by hand afterwards.
    scene.Box_Changed = true;
    Scenexa::Draw_Polyhedra();
    scene.Box_Changed = false;
    // -0.5 falls below the new limit of -0.4, so the count goes from one image to 2 x 2 x 2.
    EXPECT_EQ(Triangles(objects.Polyhedra_List[1].placement_list), 8 * 8);

    const GLuint master = objects.Polyhedra_Master_List;
    Scenexa::Clear_Polyhedra_Definitions();
    EXPECT_TRUE(objects.Polyhedra_List.empty());
    EXPECT_EQ(objects.Polyhedra_Master_List, 0u);
    EXPECT_FALSE(glIsList(master));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
