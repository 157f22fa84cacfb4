// A whole scene from its file: rock salt with its cell, group, two atoms, bonds by symbols and
// by labels and the octahedra around sodium, read and built by the objects' own routines.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/viewers/structure3d/io/reader_test_support.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace {

using namespace Scenexa;
using Structure3d_Test::Reader_Test;

// Triangles a list draws, counted in feedback mode.
int Triangles(GLuint list) { return Structure3d_Test::Count_Drawn(list, 20.0).triangles; }

float Distance(const Vec3f& a, const Vec3f& b) {
    const Vec3f p = Frac_To_Cart(a), q = Frac_To_Cart(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

bool Same(const Vec3f& a, const Vec3f& b) {
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]) < 1e-3f;  // coordinates below 0.0001 are stored as 0.0001
}

using SceneEndToEnd = Reader_Test;

TEST_F(SceneEndToEnd, RockSaltWithBondsAndOctahedra) {
    Objects_State& objects = Objects_Part();
    Read("! rock salt\n"
         "TITLE NaCl with its octahedra\n"
         "SPACEG F m -3 m\n"
         "CELL 5.0 5.0 5.0 90 90 90 MULTIPLE\n"
         "BOX -0.1 1.1 -0.1 1.1 -0.1 1.1\n"
         "ATOM Na1 Na 0 0 0\n"
         "ATOM Cl1 Cl 0.5 0.5 0.5 COLOR 0 1 0 1\n"
         "CONN Na Cl 0 2.6 RADIUS 0.3\n"
         "BOND Cl1 Na1 2.4 2.6\n"
         "POLY Na1 COLOR 0.5 0.5 1 0.6 EDGE EDGECOL 0 0 1 RADIUS 1.5\n");

    // Atoms: the four positions of the face-centred lattice each.
    ASSERT_EQ(objects.Atom_List.size(), 2u);
    const std::vector<Vec3f> sodium{{0, 0, 0}, {0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0}};
    for (const Scene_Atom& atom : objects.Atom_List) {
        SCOPED_TRACE(atom.label);
        ASSERT_EQ(atom.cell_positions.size(), 4u);
        const Vec3f shift = atom.label == "Na1" ? Vec3f{0, 0, 0} : Vec3f{0.5f, 0.5f, 0.5f};
        for (const Vec3f& s : sodium) {
            Vec3f p{std::fmod(s[0] + shift[0], 1.0f), std::fmod(s[1] + shift[1], 1.0f), std::fmod(s[2] + shift[2], 1.0f)};
            EXPECT_TRUE(std::any_of(atom.cell_positions.begin(), atom.cell_positions.end(),
                                    [&](const Vec3f& q) { return Same(p, q); }))
                << p[0] << " " << p[1] << " " << p[2];
        }
    }
    EXPECT_EQ(objects.Atom_List[1].colour, (Colour4{0, 1, 0, 1}));

    // Bonds: each of the four sodium positions has its six chlorine neighbours at a / 2.
    ASSERT_EQ(objects.Bond_Definition_List.size(), 2u);
    for (const Bond_Definition& d : objects.Bond_Definition_List) {
        SCOPED_TRACE(d.name_1);
        std::size_t segments = 0;
        for (const Bond_Segment_Set& set : d.segment_sets)
            for (const Bond_Segment& s : set.segments) {
                ++segments;
                EXPECT_NEAR(Distance(s.start, s.end), 2.5f, 2e-3f);
            }
        EXPECT_EQ(segments, 24u);
        EXPECT_FALSE(Placed_Bonds(d).empty());
    }
    EXPECT_FLOAT_EQ(objects.Bond_Definition_List[0].radius, 0.3f);
    EXPECT_FLOAT_EQ(objects.Bond_Definition_List[1].radius, 1.0f);
    EXPECT_FLOAT_EQ(Scene_Part().Largest_Symbol_Bond_Distance, 2.6f);

    // Polyhedra: one octahedron (6 vertices, 8 triangles) per sodium position, with the line's
    // face colour and edges.
    ASSERT_EQ(objects.Polyhedra_List.size(), 1u);
    const Polyhedra_Definition& p = objects.Polyhedra_List[0];
    ASSERT_EQ(p.sets.size(), 1u);
    const Polyhedron_Set& set = p.sets[0];
    EXPECT_EQ(set.centres.size(), 4u);
    EXPECT_EQ(set.vertex_count, 6);
    ASSERT_EQ(set.vertices.size(), 4u);
    ASSERT_EQ(set.centre_lists.size(), 4u);
    for (std::size_t c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        ASSERT_EQ(set.vertices[c].size(), 6u);
        for (const Vec3f& v : set.vertices[c]) EXPECT_NEAR(Distance(set.centres[c], v), 2.5f, 2e-3f);
        EXPECT_EQ(Triangles(set.centre_lists[c]), 8);
    }
    EXPECT_EQ(set.face_colour, (Colour4{0.5f, 0.5f, 1.0f, 0.6f}));
    EXPECT_TRUE(set.draw_edges);
    EXPECT_EQ(set.edge_colour, (Colour3{0, 0, 1}));
    EXPECT_FLOAT_EQ(set.edge_width, 1.5f);
    EXPECT_FALSE(Polyhedra_Placements(p).empty());

    // A POLY line without EDGE draws no edges and keeps the default width.
    Read("SPACEG F m -3 m\nCELL 5.0 5.0 5.0 90 90 90\nATOM Na1 Na 0 0 0\nATOM Cl1 Cl 0.5 0.5 0.5\n"
         "CONN Na Cl 0 2.6 RADIUS 0.3\nPOLY Na1\n");
    ASSERT_EQ(objects.Polyhedra_List.size(), 1u);
    ASSERT_FALSE(objects.Polyhedra_List[0].sets.empty());
    EXPECT_FALSE(objects.Polyhedra_List[0].sets[0].draw_edges);
    EXPECT_FLOAT_EQ(objects.Polyhedra_List[0].sets[0].edge_width, 1.0f);
}

}  // namespace
