// The scene-file reader outside the magnetic block: the keywords as words of the line, the
// default values of unreadable lines, the view keywords, the molecule box, the files that
// cannot be read (the scene stays whole) and malformed files.
#include "viewers/structure3d/io/scene_reader.hpp"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/viewers/structure3d/io/reader_test_support.hpp"
#include "viewers/structure3d/render/primitives.hpp"
#include "viewers/structure3d/scene/element_table.hpp"
#include "viewers/structure3d/scene/scene_model.hpp"
#include "viewers/structure3d/io/io_state.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace {

using namespace Scenexa;
using Structure3d_Test::Reader_Test;

std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(SceneReaderText, BlankParenthesisedTextEndsOnEveryText) {
    const struct {
        const char* text;
        const char* blanked;
    } cases[] = {
        {"5.4321(3) 90.00(2)", "5.4321    90.00   "},
        {"a (b) c (d)", "a     c    "},
        {")(", ")("},        // a ")" before the "(" and a "(" never closed
        {"1.0) 2.0(3)", "1.0) 2.0   "},
        {"(((", "((("},
        {"((1)2)", "    2)"},
        {"", ""},
        {"no groups", "no groups"},
    };
    for (const auto& c : cases) EXPECT_EQ(Blank_Parenthesised_Text(c.text), c.blanked) << c.text;
}

using SceneReaderKeywords = Reader_Test;

// One file per case, read into an empty scene (a 4 A cubic cell given first where the case
// needs a previous cell), then the case's check.
TEST_F(SceneReaderKeywords, LinesAndWhatTheyDo) {
    Objects_State& objects = Objects_Part();
    Scene_State& scene = Scene_Part();
    const auto cell_a = [&scene] { return scene.Scene_Cell ? scene.Scene_Cell->a : -1.0f; };
    const struct {
        const char* name;
        std::string text;
        std::function<void()> check;
    } cases[] = {
        {"lower-case cell", "cell 5 5 5 90 90 90\n", [&] { EXPECT_FLOAT_EQ(cell_a(), 5.0f); }},
        {"cell with uncertainties and a colon", "Cell: 5.4321(4) 5.4321(4) 5.4321(4) 90 90 90\n",
         [&] { EXPECT_FLOAT_EQ(cell_a(), 5.4321f); }},
        {"five cell numbers: the 10 A cube", "CELL 5 5 5 90 90\n", [&] {
             EXPECT_FLOAT_EQ(cell_a(), 10.0f);
             EXPECT_FLOAT_EQ(scene.Scene_Cell->gamma, 90.0f);
         }},
        {"a title holding CELL is a title", "CELL 4 4 4 90 90 90\nTITLE Cell of NaCl\n",
         [&] { EXPECT_FLOAT_EQ(cell_a(), 4.0f); }},
        {"a comment holding CELL", "CELL 4 4 4 90 90 90\n! CELL 3 3 3 90 90 90\n# cell 2 2 2 90 90 90\n",
         [&] { EXPECT_FLOAT_EQ(cell_a(), 4.0f); }},
        {"the writers' cell flags", "CELL 5 6 7 90 90 90   DISPLAY MULTIPLE RADIUS\n", [&] {
             EXPECT_FALSE(scene.Scene_Cell->hidden);
             EXPECT_TRUE(scene.Scene_Cell->multiple);
         }},
        {"a hidden cell", "CELL 5 6 7 90 90 90 NODISPLAY\n", [&] {
             EXPECT_TRUE(scene.Scene_Cell->hidden);
             EXPECT_FALSE(scene.Scene_Cell->multiple);
         }},
        {"a refused cell keeps the cell, takes the flags", "CELL 4 4 4 90 90 90\nCELL 0 4 4 90 90 90 NODISPLAY\n",
         [&] {
             EXPECT_FLOAT_EQ(cell_a(), 4.0f);
             EXPECT_TRUE(scene.Scene_Cell->hidden);
         }},
        {"box of six", "BOX -1 2 -0.5 1.5 0 3\n", [&scene] {
             ASSERT_TRUE(scene.Scene_Box);
             EXPECT_FLOAT_EQ(scene.Scene_Box->xmin, -1.0f);
             EXPECT_FLOAT_EQ(scene.Scene_Box->ymax, 1.5f);
             EXPECT_FLOAT_EQ(scene.Scene_Box->zmax, 3.0f);
         }},
        // Beyond the box dialog's -50 to 50: a box of 2e8 cells along x once filled memory
        // with atoms and bonds (found by the fuzz target).
        {"box beyond the dialog's limits: the default box", "BOX -222222222.1 1.1 -0.1 1.1 -0.1 1.1\n", [&scene] {
             ASSERT_TRUE(scene.Scene_Box);
             EXPECT_FLOAT_EQ(scene.Scene_Box->xmin, -0.15f);
             EXPECT_FLOAT_EQ(scene.Scene_Box->xmax, 1.15f);
             ASSERT_FALSE(Io_Part().Scene_Read_Messages.empty());
             EXPECT_EQ(Io_Part().Scene_Read_Messages.back(), " => BOX limits beyond -50 to 50 are refused: the default box is used");
         }},
        {"box of five: the default box", "BOX -1 2 -0.5 1.5 0\n", [&scene] {
             ASSERT_TRUE(scene.Scene_Box);
             EXPECT_FLOAT_EQ(scene.Scene_Box->xmin, -0.15f);
             EXPECT_FLOAT_EQ(scene.Scene_Box->zmax, 1.15f);
         }},
        {"atom with colour, radius and NODISPLAY", "ATOM O1 O 0.1 0.2 0.3 COLOR 1 0 0 1 RADIUS 0.5 NODISPLAY\n", [&objects] {
             ASSERT_EQ(objects.Atom_List.size(), 1u);
             const Scene_Atom& a = objects.Atom_List[0];
             EXPECT_EQ(a.label, "O1");
             EXPECT_EQ(a.symbol, "O");
             EXPECT_TRUE(a.hidden);
             EXPECT_FLOAT_EQ(a.radius, 0.5f);
             EXPECT_EQ(a.colour, (Colour4{1.0f, 0.0f, 0.0f, 1.0f}));
             EXPECT_FALSE(a.colour_from_table);
             for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(a.position[i], 0.1f * float(i + 1), 1e-6f);
         }},
        {"atom with the element's colour and radius", "ATOM O1 O 0.1 0.2 0.3\n", [&objects] {
             ASSERT_EQ(objects.Atom_List.size(), 1u);
             EXPECT_FALSE(objects.Atom_List[0].hidden);
             EXPECT_FLOAT_EQ(objects.Atom_List[0].radius, Element_Radius("O"));
             EXPECT_EQ(objects.Atom_List[0].colour, Element_Colour("O"));
         }},
        {"atom without z", "ATOM O1 O 0.1 0.2\n", [&objects] { EXPECT_TRUE(objects.Atom_List.empty()); }},
        {"atom inside a magnetic block", "{\nATOM O1 O 0.1 0.2 0.3\n}\n", [&objects] { EXPECT_TRUE(objects.Atom_List.empty()); }},
        {"magnetic atom outside a block", "MATOM Fe1 Fe 0.1 0.2 0.3\nSKP 1 1 1 0 0 0 0 0 0\n", [&objects] {
             EXPECT_TRUE(objects.Atom_List.empty());
             EXPECT_TRUE(objects.Magnetic_Atom_List.empty());
         }},
        {"lmk atom: the species by two characters", "Atom O1 O2- 0.1 0.2 0.3 0.5 1.0\n", [&objects] {
             ASSERT_EQ(objects.Atom_List.size(), 1u);
             EXPECT_EQ(objects.Atom_List[0].symbol, "O2");
             EXPECT_FLOAT_EQ(objects.Atom_List[0].radius, 1.0f);
         }},
        {"atom labelled like a keyword", "ATOM BOND K 0 0 0\nATOM Cell1 K 0.5 0.5 0.5\n", [&objects, &scene] {
             EXPECT_EQ(objects.Atom_List.size(), 2u);
             EXPECT_TRUE(objects.Bond_Definition_List.empty());
             EXPECT_FALSE(scene.Scene_Cell);
         }},
        {"conn raises the largest distance", "ATOM O1 O 0 0 0\nATOM Fe1 Fe 0.5 0 0\nCONN O Fe 0 3.5\n",
         [&scene] { EXPECT_FLOAT_EQ(scene.Largest_Symbol_Bond_Distance, 3.5f); }},
        {"unreadable conn", "CONN O Fe zero 3.5\n", [&scene, &objects] {
             EXPECT_FLOAT_EQ(scene.Largest_Symbol_Bond_Distance, 1.9f);
             EXPECT_TRUE(objects.Bond_Definition_List.empty());
         }},
        {"bond and conn with their radius and colour",
         "ATOM O1 O 0 0 0\nATOM Fe1 Fe 0.2 0 0\nBOND O1 Fe1 0.5 2.5 RADIUS 0.4 COLOR 0 1 0 1\nconn O Fe 0 2.1 NODISPLAY\n", [&objects] {
             ASSERT_EQ(objects.Bond_Definition_List.size(), 2u);
             const Bond_Definition& b = objects.Bond_Definition_List[0];
             EXPECT_EQ(b.name_1, "O1");
             EXPECT_FALSE(b.by_symbol);
             EXPECT_TRUE(b.own_colour);
             EXPECT_FLOAT_EQ(b.radius, 0.4f);
             EXPECT_FLOAT_EQ(b.max_distance, 2.5f);
             const Bond_Definition& c = objects.Bond_Definition_List[1];
             EXPECT_TRUE(c.by_symbol);
             EXPECT_TRUE(c.hidden);
             EXPECT_FLOAT_EQ(c.radius, 1.0f);
         }},
        {"spaceg after spgr", "SPGR P 1\nSPACEG P 21/c\n", [&scene] {
             EXPECT_EQ(Trimmed(Group_Symbol()), "P 21/c");
             EXPECT_EQ(scene.Scene_Group->Multiplicity, 4);
         }},
        {"spgr alone", "Spgr P 21/c\n", [] { EXPECT_EQ(Trimmed(Group_Symbol()), "P 21/c"); }},
        {"no group: P 1", "CELL 4 4 4 90 90 90\n", [&scene] { EXPECT_EQ(scene.Scene_Group->Multiplicity, 1); }},
        {"flags and background", "MOLECULE\narrow_disp\nBKG 1 1 1 0.5\n", [&scene] {
             EXPECT_TRUE(scene.Molecule_Mode);
             EXPECT_FLOAT_EQ(Render_Part().Arrow_Offset, 0.0f);
             EXPECT_EQ(Render_Part().Background_Colour, (Colour4{1.0f, 1.0f, 1.0f, 0.5f}));
         }},
        {"molecule box from the atoms",
         "MOLECULE\nATOM C1 C 5 5.5 6\nATOM C2 C 7 6.5 5\nATOM C3 C 6 6 7\n", [&scene] {
             ASSERT_TRUE(scene.Scene_Box);
             EXPECT_FLOAT_EQ(scene.Scene_Box->xmin, 5.0f);
             EXPECT_FLOAT_EQ(scene.Scene_Box->xmax, 7.0f);
             EXPECT_FLOAT_EQ(scene.Scene_Box->ymin, 5.5f);
             EXPECT_FLOAT_EQ(scene.Scene_Box->ymax, 6.5f);
             EXPECT_FLOAT_EQ(scene.Scene_Box->zmin, 5.0f);
             EXPECT_FLOAT_EQ(scene.Scene_Box->zmax, 7.0f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Read(c.text);
        c.check();
    }
}

// Three generator lines make one group (P 21/c from its generators); a second group is
// ignored and the line after the first group is read.
TEST_F(SceneReaderKeywords, FirstGeneratorGroupOnly) {
    Scene_State& scene = Scene_Part();
    Read("GENR -x,y+1/2,-z+1/2\nGENR -x,-y,-z\nGENR x,y,z\nCELL 5 6 7 90 100 90\nGENR x+1/2,y+1/2,z\n");
    ASSERT_TRUE(scene.Scene_Group);
    EXPECT_EQ(scene.Scene_Group->Multiplicity, 4);
    EXPECT_EQ(scene.Scene_Group->Num_Lattice_Points, 1);
    ASSERT_TRUE(scene.Scene_Cell);
    EXPECT_FLOAT_EQ(scene.Scene_Cell->beta, 100.0f);
}

// The view keywords act only when the caller passes the orientation; the last one wins.
TEST_F(SceneReaderKeywords, ViewKeywords) {
    const float h = std::sqrt(0.5f);
    const struct {
        const char* text;
        Quaternion expected;
    } cases[] = {
        {"VIEW 0 0 1\n", {0.0f, 0.0f, 1.0f, 0.0f}},  // half a turn: the scene is seen along +z
        {"VIEW 0 0 -1\n", No_Rotation},
        {"VIEW 1 0 0\n", {h, 0.0f, h, 0.0f}},
        {"SVIEW 1 0 0\n", {h, 0.0f, h, 0.0f}},
        {"ROTAX 0 0 0 0\n", No_Rotation},
        {"ROTAX 90 0 0 1\n", {h, 0.0f, 0.0f, h}},
        {"ROTXYZ 90 0 0\n", {h, h, 0.0f, 0.0f}},
        {"SPHER 90 90\n", {h, -h, 0.0f, 0.0f}},
        {"ROTAX 90 0 0 1\nVIEW 1 0 0\n", {h, 0.0f, h, 0.0f}},
        {"SPHERICAL\n", No_Rotation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Quaternion view{0.5f, 0.5f, 0.5f, 0.5f};
        Read(c.text, &view);
        for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(view[i], c.expected[i], 1e-6f) << i;
    }
    // Without the orientation the keywords change nothing.
    Quaternion kept{0.5f, 0.5f, 0.5f, 0.5f};
    Scene_Part().View_Orientation = kept;
    Read("VIEW 1 0 0\n");
    EXPECT_EQ(Scene_Part().View_Orientation, kept);
}

// VIEW and SPHER turn the scene so that the direction given points along the line of sight
// (-z on the screen): the rotation matrix applied to the frame takes the unit direction to
// (0, 0, -1). Directions along the cell axes and oblique ones of a hexagonal and a monoclinic
// cell, taken in Cartesian components from the cell itself, and directions at and near the poles.
TEST_F(SceneReaderKeywords, ViewLooksAlongTheDirection) {
    constexpr float Deg = 3.14159265358979323846f / 180.0f;
    struct Case {
        const char* cell;
        Vec3f direction;  // fractional when a cell is given, Cartesian otherwise
    };
    const Case cases[] = {
        {"CELL 3.6 3.6 5.0 90 90 120\n", {0, 0, 1}},     // hexagonal c
        {"CELL 3.6 3.6 5.0 90 90 120\n", {1, 0, 0}},     // hexagonal a
        {"CELL 3.6 3.6 5.0 90 90 120\n", {1, 1, 1}},     // hexagonal [111]
        {"CELL 5.1 6.2 7.3 90 104 90\n", {0, 1, 0}},     // monoclinic b
        {"CELL 5.1 6.2 7.3 90 104 90\n", {0, 0, 1}},     // monoclinic c, tilted off z
        {"CELL 5.1 6.2 7.3 90 104 90\n", {1, 0, -1}},    // monoclinic [10-1]
        {"", {1, 0, 1}},
        {"", {-1, 2, -3}},
        {"", {0, 0, -1}},
        {"", {0, 0, 1}},
        {"", {0.001f, 0, 1}},
        {"", {0.001f, 0, -1}},
    };
    for (const Case& c : cases) {
        Read(std::string(c.cell) + "ATOM A1 O 0 0 0\n");
        Vec3f u = *c.cell ? Frac_To_Cart(c.direction) : c.direction;
        const float n = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        for (float& x : u) x /= n;
        char line[128];
        std::snprintf(line, sizeof line, "VIEW %.7f %.7f %.7f\n", u[0], u[1], u[2]);
        const float theta = std::acos(u[2]) / Deg, phi = std::atan2(u[1], u[0]) / Deg;
        char spher[128];
        std::snprintf(spher, sizeof spher, "SPHER %.7f %.7f\n", theta, phi);
        for (const std::string& text : {std::string(line), std::string(spher)}) {
            SCOPED_TRACE(std::string(c.cell) + text);
            Quaternion view = No_Rotation;
            Read(std::string(c.cell) + text, &view);
            const Matrix4f m = Quaternion_To_Matrix(view);
            for (int i = 0; i < 3; ++i) {
                const float seen = m[static_cast<std::size_t>(i)] * u[0] + m[static_cast<std::size_t>(4 + i)] * u[1] +
                                   m[static_cast<std::size_t>(8 + i)] * u[2];
                EXPECT_NEAR(seen, i == 2 ? -1.0f : 0.0f, 1e-4f) << "component " << i;
            }
        }
    }
}

// A file without CELL keeps the cell of the last read.
TEST_F(SceneReaderKeywords, FileWithoutCellKeepsTheCell) {
    Scene_State& scene = Scene_Part();
    Read("CELL 4 5 6 90 90 120 COLOR 1 0 0 1\n");
    EXPECT_EQ(Io_Part().Reader_Current_Colour, (Colour4{1, 0, 0, 1}));
    Read("ATOM O1 O 0 0 0\n");
    ASSERT_TRUE(scene.Scene_Cell);
    EXPECT_FLOAT_EQ(scene.Scene_Cell->c, 6.0f);
    EXPECT_FLOAT_EQ(scene.Scene_Cell->gamma, 120.0f);
    EXPECT_EQ(scene.Scene_Cell->colour, (Colour4{1.0f, 0.0f, 0.0f, 1.0f}));  // the colour of its CELL line stays
    EXPECT_EQ(Objects_Part().Atom_List.size(), 1u);
}

// A file that cannot be opened or read leaves the whole scene as the last read made it.
TEST_F(SceneReaderKeywords, FailedOpenKeepsTheScene) {
    Objects_State& objects = Objects_Part();
    Scene_State& scene = Scene_Part();
    Read("SPACEG F m -3 m\nCELL 5.64 5.64 5.64 90 90 90\nATOM Na1 Na 0 0 0\nATOM Cl1 Cl 0.5 0.5 0.5\nCONN Na Cl 0 3.5\nMOLECULE\nARROW_DISP\n");
    ASSERT_EQ(objects.Atom_List.size(), 2u);
    const std::string group = Group_Symbol();
    const std::filesystem::path directory = scratch.path() / "a_directory";
    std::filesystem::create_directory(directory);
    for (const std::string& name : {(scratch.path() / "missing.scn").string(), directory.string(), std::string("")}) {
        SCOPED_TRACE(name);
        Read_Scene_File(name);
        EXPECT_EQ(objects.Atom_List.size(), 2u);
        EXPECT_EQ(objects.Bond_Definition_List.size(), 1u);
        EXPECT_EQ(Group_Symbol(), group);
        EXPECT_FLOAT_EQ(scene.Scene_Cell->a, 5.64f);
        EXPECT_TRUE(scene.Molecule_Mode);
        EXPECT_FLOAT_EQ(Render_Part().Arrow_Offset, 0.0f);
        EXPECT_FLOAT_EQ(scene.Largest_Symbol_Bond_Distance, 3.5f);
    }
}

// The number of positions each symbol's group gives a general atom, as gemmi counts the
// operations of the group it finds for the symbol; -1 for a symbol gemmi does not know.
std::map<std::string, int> Gemmi_Orders(const std::vector<std::string>& symbols) {
    std::string script = "import gemmi\nfor s in [";
    for (const std::string& symbol : symbols) script += "'" + symbol + "',";
    script += "]:\n    g = gemmi.find_spacegroup_by_name(s)\n    print(len(list(g.operations())) if g else -1)\n";
    std::map<std::string, int> orders;
    const std::string command = "/usr/bin/python3 -c \"" + script + "\"";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> pipe(::popen(command.c_str(), "r"), &::pclose);
    if (!pipe) return orders;
    for (const std::string& symbol : symbols) {
        int order = 0;
        if (std::fscanf(pipe.get(), "%d", &order) != 1) return {};
        orders[symbol] = order;
    }
    return orders;
}

// SPACEG and SPGR take a symbol as people write it, with or without blanks: an atom at a general
// position (no x = 2y, no x = y) then has every position of its group, as many as gemmi finds
// for the same spelling.
TEST_F(SceneReaderKeywords, CompactSpaceGroupSymbolsGiveTheirGroups) {
    const std::vector<std::string> symbols = {"Pnma", "P21/c", "Fd-3m", "P-1", "P4_2/mnm", "P63/mmc",
                                              "Ia-3d", "I41/amd", "Cmcm", "R-3m", "P212121", "P n m a"};
    const std::map<std::string, int> gemmi = Gemmi_Orders(symbols);
    ASSERT_EQ(gemmi.size(), symbols.size()) << "python3-gemmi is needed";
    for (const std::string& symbol : symbols) {
        SCOPED_TRACE(symbol);
        ASSERT_GT(gemmi.at(symbol), 0);
        for (const char* keyword : {"SPACEG", "SPGR"}) {
            Read(std::string("CELL 5 6 7 90 90 90\n") + keyword + " " + symbol + "\nATOM O3 O 0.13 0.27 0.31\n");
            ASSERT_EQ(Objects_Part().Atom_List.size(), 1u);
            EXPECT_EQ(Objects_Part().Atom_List[0].multiplicity, gemmi.at(symbol)) << keyword;
            EXPECT_EQ(Scene_Part().Scene_Group->Multiplicity, gemmi.at(symbol)) << keyword;
            EXPECT_TRUE(Io_Part().Scene_Read_Messages.empty()) << keyword;
        }
    }
    // A symbol nothing reads gives P 1, as before, and the read says so.
    Read("CELL 5 6 7 90 90 90\nSPACEG Q99/z\nATOM O3 O 0.1 0.2 0.3\n");
    EXPECT_EQ(Trimmed(Group_Symbol()), "P 1");
    ASSERT_EQ(Objects_Part().Atom_List.size(), 1u);
    EXPECT_EQ(Objects_Part().Atom_List[0].multiplicity, 1);
    ASSERT_EQ(Io_Part().Scene_Read_Messages.size(), 1u);
    EXPECT_NE(Io_Part().Scene_Read_Messages[0].find("\"Q99/z\" is not known: the group is P 1"), std::string::npos);
}

// An atom line whose coordinate or radius is a number with no finite single-precision value
// (as a file saved from such an atom holds: "NaN", "Inf") adds nothing and says so; it does not
// take the previous atom's coordinate or radius. Text that is no number keeps the previous
// coordinate, as it always has.
TEST_F(SceneReaderKeywords, AtomLinesWithNonFiniteNumbersAddNothing) {
    const std::string first = "CELL 5 6 7 90 90 90\nATOM Na1 Na 0.5 0.5 0.5 RADIUS 1.67\n";
    const struct {
        const char* line;
        bool refused;
    } cases[] = {
        {"ATOM Big O NaN 0.20000 0.30000 RADIUS Inf", true},
        {"ATOM Big O nan 0.2 0.3", true},
        {"ATOM Big O 0.1 Infinity 0.3", true},
        {"ATOM Big O 0.1 0.2 -inf", true},
        {"ATOM Big O 1e39 0.2 0.3", true},
        {"ATOM Big O 0.1 0.2 1D400", true},
        {"ATOM Big O 0.1 0.2 0.3 RADIUS 1e39", true},
        {"ATOM Big O 0.1 0.2 0.3 RADIUS 0.9", false},
        {"ATOM Big O half 0.2 0.3 RADIUS 0.9", false},
        {"ATOM Big O 1e-400 0.2 0.3 RADIUS 0.9", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Read(first + c.line + "\n");
        const auto& atoms = Objects_Part().Atom_List;
        ASSERT_EQ(atoms.size(), c.refused ? 1u : 2u);
        for (const Scene_Atom& atom : atoms) {
            EXPECT_TRUE(std::isfinite(atom.radius));
            for (const Vec3f& p : atom.cell_positions)
                EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
        }
        EXPECT_EQ(Io_Part().Scene_Read_Messages.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_NE(Io_Part().Scene_Read_Messages[0].find("not a finite number"), std::string::npos);
        } else {
            EXPECT_EQ(atoms[1].radius, 0.9f);
            EXPECT_NEAR(atoms[1].position[1], 0.2f, 1e-5);
        }
    }
}

// Malformed files end the read without harm: what reads is kept, the rest is dropped.
TEST_F(SceneReaderKeywords, MalformedFiles) {
    std::string junk;
    for (int i = 0; i < 4096; ++i) junk += char((i * 131 + 7) % 256);
    std::string many_lines;
    for (int i = 0; i < 20000; ++i) many_lines += "ATOM O" + std::to_string(i % 10) + " O 0.1 0.2 0.3 COLOR\n";
    const struct {
        const char* name;
        std::string text;
        std::size_t atoms;
    } cases[] = {
        {"empty", "", 0},
        {"truncated in the middle of a line", "CELL 5 5 5 90 90 90\nATOM O1 O 0.1 0.2 0.3\nATOM O2 O 0.4 0.", 1},
        {"no final newline, CR LF ends", "ATOM O1 O 0.1 0.2 0.3\r\nATOM O2 O 0.4 0.5 0.6", 2},
        {"an oversized line", "ATOM O1 O 0.1 0.2 0.3 " + std::string(1 << 20, 'x') + "\nATOM O2 O 0.4 0.5 0.6\n", 2},
        {"an item beyond column 256", "ATOM O1 O 0.1 0.2" + std::string(300, ' ') + "0.3\n", 0},
        {"junk bytes", junk, std::size_t(-1)},
        {"numbers out of range", "CELL 1e39 5 5 90 90 90\nATOM O1 O nan inf 1e400\nBOX 1 2 3\n", 0},
        {"unbalanced quotes", "BOND 'O1 Fe1 0 2\nATOM \"O1 O 0 0 0\n", 0},
        {"a brace and nothing else", "{\n", 0},
        {"many lines", many_lines, 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Read(c.text);
        if (c.atoms != std::size_t(-1)) {
            EXPECT_EQ(Objects_Part().Atom_List.size(), c.atoms);
        }
    }
}

}  // namespace
