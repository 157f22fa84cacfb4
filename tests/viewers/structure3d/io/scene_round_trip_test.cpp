// A scene the viewer writes reads back into the same scene: every object family, its colours,
// radii, hidden flags and edges, the magnetic block, the cell, box, group, view, background and
// the molecule and arrow flags. The scenes are compared through a description of the state
// written here (not through the writer), and the written text is compared with the text of a
// second write, so that nothing drifts from save to save.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/viewers/structure3d/io/reader_test_support.hpp"
#include "viewers/structure3d/io/scene_writer.hpp"
#include "viewers/structure3d/objects/magnetic_description.hpp"
#include "viewers/structure3d/render/primitives.hpp"
#include "viewers/structure3d/scene/scene_model.hpp"
#include "viewers/structure3d/io/io_state.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace {

using namespace Scenexa;
using Structure3d_Test::Reader_Test;

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v + 0.0);  // -0 and 0 alike
    return text;
}
template <typename V>
std::string Numbers(const V& v) {
    std::string s;
    for (const auto x : v) s += " " + Number(x);
    return s;
}
std::string Colour(const Colour4& c) { return " rgba" + Numbers(c); }

// The scene as a person would describe it.
std::string Describe_Scene() {
    Objects_State& objects = Objects_Part();
    Scene_State& scene = Scene_Part();
    std::ostringstream d;
    d << "background" << Colour(Render_Part().Background_Colour) << "\n";
    if (scene.Scene_Cell)
        d << "cell" << Numbers(std::array<float, 6>{scene.Scene_Cell->a, scene.Scene_Cell->b, scene.Scene_Cell->c, scene.Scene_Cell->alpha,
                                                   scene.Scene_Cell->beta, scene.Scene_Cell->gamma})
          << " hidden " << scene.Scene_Cell->hidden << " multiple " << scene.Scene_Cell->multiple << "\n";
    if (scene.Scene_Box)
        d << "box" << Numbers(std::array<float, 6>{scene.Scene_Box->xmin, scene.Scene_Box->xmax, scene.Scene_Box->ymin, scene.Scene_Box->ymax,
                                                  scene.Scene_Box->zmin, scene.Scene_Box->zmax})
          << "\n";
    if (scene.Scene_Group) d << "group '" << scene.Scene_Group->HM_Symbol << "' of " << scene.Scene_Group->Multiplicity << "\n";
    d << "view" << Numbers(scene.View_Orientation) << "\n";
    d << "molecule " << scene.Molecule_Mode << " arrow offset " << Number(Render_Part().Arrow_Offset) << "\n";
    for (const Scene_Atom& a : objects.Atom_List)
        d << "atom '" << a.label << "' '" << a.symbol << "'" << Numbers(a.position) << " radius " << Number(a.radius)
          << (a.colour_from_table ? std::string(" table colour") : Colour(a.colour)) << " hidden " << a.hidden
          << " images " << a.multiplicity << "\n";
    for (const Bond_Definition& b : objects.Bond_Definition_List) {
        d << (b.by_symbol ? "conn '" : "bond '") << b.name_1 << "' '" << b.name_2 << "' " << Number(b.min_distance)
          << " " << Number(b.max_distance) << " radius " << Number(b.radius) << " hidden " << b.hidden;
        if (b.own_colour && !b.segment_sets.empty()) d << Colour(b.segment_sets[0].first_colour);
        d << " sets " << b.segment_sets.size() << "\n";
    }
    for (const Polyhedra_Definition& p : objects.Polyhedra_List) {
        d << "poly '" << p.label << "' hidden " << p.hidden << "\n";
        for (const Polyhedron_Set& s : p.sets)
            d << "  set" << Colour(s.face_colour) << " edges " << s.draw_edges << Numbers(s.edge_colour) << " width "
              << Number(s.edge_width) << " centres " << s.centres.size() << " vertices " << s.vertex_count << "\n";
    }
    const Magnetic_Description_Type& m = objects.Magnetic_Description;
    if (m.lattice_letter) d << "lattice " << *m.lattice_letter << "\n";
    if (m.k_vectors)
        for (const Vec3f& k : *m.k_vectors) d << "k" << Numbers(k) << "\n";
    if (m.symmetry_texts)
        for (const std::string& t : *m.symmetry_texts) d << "symm '" << t << "'\n";
    if (m.magnetic_operator_texts)
        for (const auto& sets : *m.magnetic_operator_texts)
            for (const std::string& t : sets) d << "msym '" << t << "'\n";
    for (const Magnetic_Atom& a : objects.Magnetic_Atom_List) {
        d << "matom '" << a.label << "' '" << a.symbol << "'" << Numbers(a.position) << " scale "
          << Number(a.moment_scale) << " total " << a.total_moment << " hidden " << a.hidden << " envelope "
          << a.envelope_shown;
        if (a.envelope_shown) d << Colour(a.envelope_colour);
        d << " edge " << a.edge_shown;
        if (a.edge_shown) d << Colour(a.edge_colour) << " width " << Number(a.edge_width);
        d << " images " << a.orbit_positions.size() << "\n";
        for (const Moment_Term& t : a.moment_terms) {
            d << "  term " << t.k_index << " " << t.operator_set;
            for (const auto& c : t.coefficient) d << " " << Number(c.real()) << " " << Number(c.imag());
            d << " phase " << Number(t.phase) << Colour(t.arrow_colour) << "\n";
        }
    }
    return d.str();
}

std::string File_Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class SceneRoundTrip : public Reader_Test {
protected:
    void SetUp() override {
        Reader_Test::SetUp();
        Scene_Part().Molecule_Mode = false;
        Render_Part().Arrow_Offset = -0.5f;
    }
    // Reads the text with its view, writes it, reads the written file and writes again: the
    // state after the second read is the state after the first, and both writes agree.
    void Expect_Round_Trip(const std::string& text) {
        Quaternion view = No_Rotation;
        Read(text, &view);
        Scene_Part().View_Orientation = view;
        const std::string first = Describe_Scene();
        ASSERT_FALSE(Objects_Part().Atom_List.empty() && Objects_Part().Magnetic_Atom_List.empty()) << "the fixture reads as nothing";

        const std::string written = (scratch.path() / "written.scn").string();
        Write_Scene_File(written, Scene_Part().View_Orientation);
        ASSERT_FALSE(Io_Part().Scene_Write_Failed) << Io_Part().Scene_Write_Message;
        const std::string text_1 = File_Text(written);

        Quaternion again = No_Rotation;
        Read_Scene_File(written, &again);
        Scene_Part().View_Orientation = again;
        EXPECT_EQ(Describe_Scene(), first) << "written:\n" << text_1;

        const std::string rewritten = (scratch.path() / "rewritten.scn").string();
        Write_Scene_File(rewritten, Scene_Part().View_Orientation);
        ASSERT_FALSE(Io_Part().Scene_Write_Failed) << Io_Part().Scene_Write_Message;
        EXPECT_EQ(File_Text(rewritten), text_1);
    }
};

// A crystal with every object family: atoms with table and own colours, a hidden one, bonds by
// symbols and by labels with their own colour, octahedra with edges, and a magnetic block with
// two magnetic atoms (one hidden, one with an envelope and its edge), a view and a background.
TEST_F(SceneRoundTrip, CrystalWithEveryObjectFamily) {
    Objects_State& objects = Objects_Part();
    Expect_Round_Trip(
        "TITLE Cell of NaCl with a magnetic guest\n"
        "BKG 0.1 0.2 0.3 1\n"
        "CELL 5.64 5.64 5.64 90 90 90 MULTIPLE\n"
        "BOX -0.1 1.1 -0.1 1.1 -0.1 1.1\n"
        "SPACEG F m -3 m\n"
        "ROTAX 30 0 0 1\n"
        "ARROW_DISP\n"
        "ATOM Na1 Na 0 0 0 RADIUS 0.4\n"
        "ATOM Cl1 Cl 0.5 0.5 0.5 COLOR 0 0.75 0 1 RADIUS 0.6\n"
        "ATOM X1 O 0.25 0.25 0.25 RADIUS 0.3 NODISPLAY\n"
        "CONN Na Cl 2.5 3 RADIUS 0.5\n"
        "BOND Na1 X1 2 2.6 RADIUS 0.25 COLOR 1 0.5 0 1 NODISPLAY\n"
        "POLY Na1 COLOR 0.2 0.4 0.8 0.5 EDGE EDGECOL 0 0 1 RADIUS 2\n"
        "{\n"
        "LATTICE P\n"
        "K 0.5 0 0\n"
        "SYMM x,y,z\n"
        "MSYM u,v,w,0.0\n"
        "SYMM -x,-y,-z\n"
        "MSYM u,v,w,0.0\n"
        "MATOM Fe1 Fe 0.125 0.25 0.375 SCALE 1.5 GROUP\n"
        "SKP 1 1 1 0 0 0 0 0 0.25 COLOR 1 0 0 1\n"
        "SKP 1 1 0 1 0 0 0.5 0 0 COLOR 0 0 1 1\n"
        "MATOM Fe2 Fe 0.5 0.25 0.75 SCALE 0.75 ENVELOP ENVELOPCOL 1 0 1 0.5 EDGE EDGECOL 0 0 1 RADIUS 3\n"
        "SKP 1 1 0 0 2 0 0 0 0 COLOR 0 1 0 1\n"
        "MATOM Fe3 Fe 0.75 0.75 0.25 NODISPLAY\n"
        "SKP 1 1 0 0 1 0 0 0 0 COLOR 0 1 1 1\n"
        "}\n");
    // The fixture's own facts, so a reader that dropped a family could not pass unseen.
    ASSERT_EQ(objects.Atom_List.size(), 3u);
    EXPECT_TRUE(objects.Atom_List[2].hidden);
    EXPECT_EQ(objects.Atom_List[0].multiplicity, 4);
    ASSERT_EQ(objects.Bond_Definition_List.size(), 2u);
    ASSERT_EQ(objects.Polyhedra_List.size(), 1u);
    ASSERT_FALSE(objects.Polyhedra_List[0].sets.empty());
    EXPECT_TRUE(objects.Polyhedra_List[0].sets[0].draw_edges);
    ASSERT_EQ(objects.Magnetic_Atom_List.size(), 3u);
    EXPECT_TRUE(objects.Magnetic_Atom_List[2].hidden);
    EXPECT_TRUE(objects.Magnetic_Atom_List[1].envelope_shown && objects.Magnetic_Atom_List[1].edge_shown);
    EXPECT_FLOAT_EQ(Render_Part().Arrow_Offset, 0.0f);
}

// A molecule (no images, box from the atoms) whose group was given by generators, with labels
// that fill their ten characters and coordinates too wide for the layout's fields.
TEST_F(SceneRoundTrip, MoleculeWithGeneratorsAndWideValues) {
    Scene_State& scene = Scene_Part();
    Expect_Round_Trip(
        "MOLECULE\n"
        "CELL 12.5 13.25 14.125 90 101.5 90\n"
        "GENR -x,y+1/2,-z\n"
        "GENR -x,-y,-z\n"
        "ATOM C123456789 C 1.25 -10.5 100.25 RADIUS 0.35\n"
        "ATOM H1 H 2.5 -11.25 101.5 RADIUS 0.2 COLOR 0.9 0.9 0.9 1\n"
        "BOND C123456789 H1 0.5 1.5 RADIUS 0.2\n");
    ASSERT_TRUE(scene.Molecule_Mode);
    ASSERT_EQ(Objects_Part().Atom_List.size(), 2u);
    EXPECT_EQ(Objects_Part().Atom_List[0].multiplicity, 1);
    ASSERT_TRUE(scene.Scene_Group);
    EXPECT_EQ(scene.Scene_Group->Multiplicity, 4);
}

}  // namespace
