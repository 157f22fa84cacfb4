// The scene-file writer: every line of a small scene against the text written out by hand, the
// separation of fields that fill or overflow their layout (checked by splitting the lines into
// the words the reader takes), and the whole-file write with its failure state.
#include "viewers/structure3d/io/scene_writer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.hpp"
#include "viewers/structure3d/objects/atoms.hpp"
#include "viewers/structure3d/objects/bonds.hpp"
#include "viewers/structure3d/scene/scene_cell.hpp"
#include "viewers/structure3d/io/io_state.hpp"
#include "viewers/structure3d/objects/objects_state.hpp"
#include "viewers/structure3d/render/render_state.hpp"
#include "viewers/structure3d/scene/scene_state.hpp"

namespace {

namespace fs = std::filesystem;
using namespace Scenexa;

// Text already as long as the width, or longer, comes back unchanged; the test on the size also
// keeps the unsigned subtraction from wrapping round to a huge count. "SYMM x,y,z" has 10
// characters, so a width of 85 adds 75 blanks.
std::string Padded(std::string text, std::size_t width) {
    text.append(width > text.size() ? width - text.size() : 0, ' ');
    return text;
}

// The words of a line as the reader splits them: at blanks, a word in double quotes taken whole
// (quotes dropped).
std::vector<std::string> Words(const std::string& line) {
    // A quote opens a quoted word only where a word begins; inside an unquoted word it is an
    // ordinary character. Runs of blanks and trailing blanks give no empty words, so padding at
    // the end of a line does not show up in the result.
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
        } else if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            // Without a closing quote, end is npos and the count is larger than what remains, so
            // substr takes the rest of the line. The step below then moves i to the end and the
            // loop stops.
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end == std::string::npos ? line.size() : end + 1;
        } else {
            // The last word has no blank after it; min turns npos into the line length, so that
            // both the word and the next i stay within the line.
            const std::size_t end = std::min(line.find(' ', i), line.size());
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return words;
}

// Puts the shared parts that these tests change back to a known start. The values matter to the
// expected texts: the 0.9 background gives the BKG line of the empty scene, and an arrow offset of
// -0.5 gives no ARROW_DISP line. A test that changes a further field of the shared state needs it
// reset here too, or the value leaks into the next test.
void Clear_Scene() {
    Objects_State& objects = Objects_Part();
    Scene_State& scene = Scene_Part();
    Render_Part().Background_Colour = {0.9f, 0.9f, 0.9f, 1.0f};
    scene.Scene_Cell.reset();
    scene.Scene_Axes.reset();
    scene.Scene_Box.reset();
    scene.Scene_Group.reset();
    scene.Molecule_Mode = false;
    Render_Part().Arrow_Offset = -0.5f;
    objects.Atom_List.clear();
    objects.Bond_Definition_List.clear();
    objects.Magnetic_Description = Magnetic_Description_Type{};
    objects.Magnetic_Atom_List.clear();
    objects.Polyhedra_List.clear();
    // A test may install a hook that refers to its own local variables. Dropping it here, through
    // TearDown, keeps the shared state from holding a callable whose captures have gone.
    Io_Part().File_Open_In_Program_Hook = nullptr;
    Io_Part().Scene_Write_Failed = false;
    Io_Part().Scene_Write_Message.clear();
}

// Fields not set here keep the defaults of Scene_Atom, and callers change the returned copy before
// adding it to the list. The default radius is what appears as "RADIUS 1.000" in the expected
// lines.
Scene_Atom Atom(std::string label, std::string symbol, Vec3f position, float radius = 1.0f) {
    Scene_Atom atom;
    atom.label = std::move(label);
    atom.symbol = std::move(symbol);
    atom.position = position;
    atom.radius = radius;
    return atom;
}

// by_symbol decides the keyword of the written line: true gives CONN with two species, false gives
// BOND with two atom labels.
Bond_Definition Bond(std::string name_1, std::string name_2, float dmin, float dmax, bool by_symbol) {
    Bond_Definition definition;
    definition.name_1 = std::move(name_1);
    definition.name_2 = std::move(name_2);
    definition.min_distance = dmin;
    definition.max_distance = dmax;
    definition.by_symbol = by_symbol;
    return definition;
}

Magnetic_Atom Moment_Atom(std::string label, std::string symbol, Vec3f position) {
    Magnetic_Atom atom;
    atom.label = std::move(label);
    atom.symbol = std::move(symbol);
    atom.position = position;
    return atom;
}

// Edges are switched off explicitly, so a test that expects EDGE on its POLY line has to set
// draw_edges, edge_colour and edge_width itself.
Polyhedron_Set Poly_Set(Colour4 face) {
    Polyhedron_Set set;
    set.face_colour = face;
    set.draw_edges = false;
    return set;
}

// The scene lives in shared state outside the fixture, so it is cleared both before a test,
// against leftovers of others, and after it, so that nothing is left behind. Files go to the
// scratch directory; File() just builds a path in it and creates nothing.
class Structure3dSceneWriter : public ::testing::Test {
protected:
    void SetUp() override { Clear_Scene(); }
    void TearDown() override { Clear_Scene(); }
    test_support::Scratch_Directory dir{"scene_writer"};
    fs::path File(const std::string& name) const { return dir.path() / name; }
};

// Sets a value for each kind of line and compares the whole file, so a missing, extra or moved
// line fails as much as a wrong digit. Pairs of objects show both forms of an optional field: one
// atom plain and one coloured and hidden, one rule plain and one with its own colour.
TEST_F(Structure3dSceneWriter, SmallSceneWritesEveryLineInItsLayout) {
    Objects_State& objects = Objects_Part();
    Scene_State& scene = Scene_Part();
    Render_Part().Background_Colour = {0.1f, 0.2f, 0.3f, 1.0f};
    Scene_Cell_Type cell;
    cell.a = 5.4321f;
    cell.b = 5.4321f;
    cell.c = 7.1f;
    cell.alpha = 90.0f;
    cell.beta = 90.0f;
    cell.gamma = 120.0f;
    cell.multiple = true;
    scene.Scene_Cell = cell;
    scene.Scene_Box = Scene_Box_Type{-0.15f, 1.15f, -0.15f, 1.15f, 0.0f, 2.0f};
    Set_Scene_Group("P 63/m m c");
    ASSERT_EQ(scene.Scene_Group->HM_Symbol, "P 63/m m c");

    objects.Atom_List.push_back(Atom("Na1", "Na", {0.0f, 0.0f, 0.0f}, 1.2f));
    Scene_Atom chlorine = Atom("Cl1", "Cl", {0.5f, 0.5f, 0.5f}, 1.8f);
    // COLOR is written because the colour no longer comes from the element table; the sodium atom,
    // left at its default, gets a line without it.
    chlorine.colour_from_table = false;
    chlorine.colour = {0.0f, 1.0f, 0.0f, 1.0f};
    chlorine.hidden = true;
    objects.Atom_List.push_back(chlorine);

    objects.Bond_Definition_List.push_back(Bond("Na", "Cl", 2.0f, 3.0f, true));
    Bond_Definition own = Bond("Na1", "Cl1", 2.5f, 2.9f, false);
    own.own_colour = true;
    own.radius = 0.5f;
    own.hidden = true;
    // The set holds two different colours, and the expected BOND line carries the first, 1 0 0 1.
    // The green one does not appear in the file.
    own.segment_sets.push_back({{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}, {}});
    objects.Bond_Definition_List.push_back(own);

    objects.Magnetic_Description.lattice_letter = 'P';
    objects.Magnetic_Description.k_vectors = std::vector<Vec3f>{{0.0f, 0.0f, 0.5f}};
    objects.Magnetic_Description.symmetry_texts = std::vector<std::string>{"x,y,z", "-x,-y,z"};
    // The outer index runs with symmetry_texts: entry 0 belongs to "x,y,z", entry 1 to "-x,-y,z".
    // The file therefore alternates SYMM and MSYM lines instead of listing all of one kind first.
    objects.Magnetic_Description.magnetic_operator_texts =
        std::vector<std::vector<std::string>>{{"u,v,w,0.0"}, {"-u,-v,w,0.0"}};
    Magnetic_Atom iron = Moment_Atom("Fe1", "Fe", {0.25f, 0.25f, 0.0f});
    iron.moment_scale = 1.5f;
    // This flag becomes the word GROUP after the scale. When it is false, six blanks take the
    // place of " GROUP", as the MATOM lines of the overflow test show.
    iron.total_moment = true;
    iron.envelope_shown = true;
    iron.envelope_colour = {0.2f, 0.4f, 0.6f, 0.5f};
    iron.edge_shown = true;
    iron.edge_colour = {0.0f, 0.0f, 0.0f, 1.0f};
    iron.edge_width = 2.0f;
    iron.hidden = true;
    Moment_Term term;
    term.k_index = 1;
    term.operator_set = 1;
    // Three complex components, written with the real parts first and the imaginary parts after
    // them: 2, 0, -0.5, then 0, 1, 0. The phase 0.25 follows as the seventh number of the SKP
    // line. Swapping the grouping to real-imaginary pairs would break the expected text.
    term.coefficient = {{{2.0f, 0.0f}, {0.0f, 1.0f}, {-0.5f, 0.0f}}};
    term.phase = 0.25f;
    term.arrow_colour = {1.0f, 0.0f, 0.0f, 1.0f};
    iron.moment_terms.push_back(term);
    objects.Magnetic_Atom_List.push_back(iron);

    Polyhedra_Definition poly;
    poly.label = "Na1";
    Polyhedron_Set set = Poly_Set({0.2f, 0.2f, 0.8f, 0.5f});
    set.draw_edges = true;
    set.edge_colour = {0.0f, 0.0f, 0.0f};
    set.edge_width = 1.5f;
    poly.sets.push_back(set);
    objects.Polyhedra_List.push_back(poly);

    // The scalar part comes first in the quaternion. It is the cosine of half the angle, so
    // 0.70711 means 45 degrees and a turn of 90; dividing the last component by the sine, also
    // 0.70711, gives the axis 0 0 1 of the ROTAX line.
    const float half = std::sqrt(0.5f);
    Write_Scene_File(File("scene.scn").string(), {half, 0.0f, 0.0f, half});
    EXPECT_FALSE(Io_Part().Scene_Write_Failed) << Io_Part().Scene_Write_Message;

    // Trailing blanks count in this comparison. Ten of them stand where " NODISPLAY" would go on
    // the lines of shown atoms, bonds and polyhedra, and SYMM and MSYM lines are filled up to 85
    // characters.
    const std::vector<std::string> expected = {
        "BKG  0.100  0.200  0.300  1.000",
        "CELL     5.4321    5.4321    7.1000   90.0000   90.0000  120.0000 COLOR  0.500  0.500  0.500  1.000 "
        "MULTIPLE          ",
        "BOX  -0.150   1.150  -0.150   1.150   0.000   2.000",
        "ROTAX    90.000  0.00000  0.00000  1.00000",
        "SPACEG P 63/m m c          ",
        "ATOM Na1       Na  0.00000  0.00000  0.00000 RADIUS 1.200          ",
        "ATOM Cl1       Cl  0.50000  0.50000  0.50000 COLOR 0.000 1.000 0.000 1.000 RADIUS 1.800 NODISPLAY",
        "CONN Na        Cl         2.000 3.000 RADIUS 1.000          ",
        "BOND Na1       Cl1         2.500  2.900 RADIUS  0.500 COLOR 1.000 0.000 0.000 1.000 NODISPLAY",
        "{",
        "LATTICE P",
        "K   0.0000  0.0000  0.5000",
        Padded("SYMM x,y,z", 85),
        Padded("MSYM u,v,w,0.0", 85),
        Padded("SYMM -x,-y,z", 85),
        Padded("MSYM -u,-v,w,0.0", 85),
        "MATOM Fe1       Fe  0.25000  0.25000  0.00000 SCALE  1.50 GROUP ENVELOP ENVELOPCOL  0.20 0.40 0.60 0.50"
        " EDGE EDGECOL  0.00 0.00 0.00 1.00 RADIUS  2.00 NODISPLAY",
        "SKP   1  1    2.000    0.000   -0.500    0.000    1.000    0.000    0.250 COLOR  1.000 0.000 0.000 1.000",
        "}",
        "POLY Na1        COLOR 0.200 0.200 0.800 0.500 EDGE EDGECOL 0.000 0.000 0.000 RADIUS 1.500          ",
    };
    EXPECT_EQ(test_support::Read_Lines(File("scene.scn")), expected);
    EXPECT_TRUE(test_support::No_Temporary_Files(File("scene.scn")));
}

// With nothing set, the background, the view and an empty pair of braces are still written, while
// the lines for cell, box, group and objects are left out. No rotation has no axis of its own, and
// the file shows it as angle 0 with the axis 0 0 0.
TEST_F(Structure3dSceneWriter, EmptySceneAndTheFlagsTheReaderLowers) {
    Write_Scene_File(File("empty.scn").string(), No_Rotation);
    const std::vector<std::string> empty = {"BKG  0.900  0.900  0.900  1.000",
                                            "ROTAX     0.000  0.00000  0.00000  0.00000", "{", "}"};
    EXPECT_EQ(test_support::Read_Lines(File("empty.scn")), empty);

    // Molecule mode and arrows starting at the atom come back only through their own lines.
    Scene_Part().Molecule_Mode = true;
    Render_Part().Arrow_Offset = 0.0f;
    Write_Scene_File(File("molecule.scn").string(), No_Rotation);
    const std::vector<std::string> molecule = {"BKG  0.900  0.900  0.900  1.000",
                                               "ROTAX     0.000  0.00000  0.00000  0.00000",
                                               "MOLECULE",
                                               "ARROW_DISP",
                                               "{",
                                               "}"};
    EXPECT_EQ(test_support::Read_Lines(File("molecule.scn")), molecule);
}

TEST_F(Structure3dSceneWriter, GroupWithoutSymbolIsWrittenAsAllItsOperators) {
    // A fixed operator list, as the magnetic block's operator table gives one.
    const std::vector<std::string> operators_given = {"x,y,z", "-x,y,-z", "-x,-y,-z", "x,-y,z"};
    // A symbol of blanks is stored under the name "unknown", which no reader could turn back into
    // a group. The writer then has to give the operators themselves, as GENR lines in place of
    // SPACEG.
    Set_Scene_Group("  ", operators_given, 4, true);
    ASSERT_EQ(Scene_Part().Scene_Group->HM_Symbol, "unknown");
    ASSERT_EQ(Scene_Part().Scene_Group->Multiplicity, 4);

    Write_Scene_File(File("genr.scn").string(), No_Rotation);
    std::vector<std::string> operators;
    for (const std::string& line : test_support::Read_Lines(File("genr.scn"))) {
        EXPECT_FALSE(line.starts_with("SPACEG")) << line;
        // "GENR " is five characters long, so what remains is the bare operator; any padding
        // behind it would make the comparison below fail.
        if (line.starts_with("GENR ")) operators.push_back(line.substr(5));
    }
    // Sorting makes the check independent of the order in which the group keeps its operators. The
    // expected list is in the same character order, where '-' comes before 'x' and 'y'.
    std::sort(operators.begin(), operators.end());
    EXPECT_EQ(operators, (std::vector<std::string>{"-x,-y,-z", "-x,y,-z", "x,-y,z", "x,y,z"}));
}

// A line of the written file and the words the reader must split it into.
struct Field_Case {
    const char* name;
    // Runs inside the loop, after the scene has been cleared, not when the table is built;
    // whatever a case needs must be added here.
    std::function<void()> scene;
    // Has to produce exactly one line for the scene of its case, since the loop stops the test
    // otherwise.
    std::function<void(std::ostream&)> writer;
    std::string line;
    std::vector<std::string> words;
};

// A number that fills its field leaves no blank before it, so the writer must add one. For F9.5,
// -10.50000 and 123.25000 are both nine characters wide and would otherwise run together as
// "Fe-10.50000123.25000". Where a blank already stands in front, none is added: 10.000 after the
// padded name "O" stays in its column, but 12.500 behind it gets a separator. A wider value keeps
// all its digits and pushes the rest of the line to the right.
TEST_F(Structure3dSceneWriter, FieldsThatFillOrOverflowTheirLayoutStaySeparate) {
    Objects_State& objects = Objects_Part();
    const auto atoms = [](std::ostream& out) { Write_Atom_Lines(out); };
    const auto bonds = [](std::ostream& out) { Write_Bond_Lines(out); };
    const auto poly = [](std::ostream& out) { Write_Polyhedra_Lines(out); };
    const auto magnetic = [](std::ostream& out) {
        // The block goes to its own stream first so that its braces can be cut off. As the
        // magnetic description is cleared, no LATTICE, K or SYMM lines are written, and a single
        // atom without moment terms leaves just its MATOM line.
        std::ostringstream block;
        Write_Magnetic_Block(block);
        const auto lines = test_support::Split_Lines(block.str());
        for (std::size_t i = 1; i + 1 < lines.size(); ++i) out << lines[i] << '\n';  // without { and }
    };
    const std::vector<Field_Case> cases = {
        {"label of ten characters", [&objects] { objects.Atom_List.push_back(Atom("Fe12345678", "Fe", {0.1f, 0.2f, 0.3f})); }, atoms,
         "ATOM Fe12345678 Fe  0.10000  0.20000  0.30000 RADIUS 1.000          ",
         {"ATOM", "Fe12345678", "Fe", "0.10000", "0.20000", "0.30000", "RADIUS", "1.000"}},
        {"coordinates filling F9.5", [&objects] { objects.Atom_List.push_back(Atom("Fe1", "Fe", {-10.5f, 123.25f, 0.0f})); }, atoms,
         "ATOM Fe1       Fe -10.50000 123.25000  0.00000 RADIUS 1.000          ",
         {"ATOM", "Fe1", "Fe", "-10.50000", "123.25000", "0.00000", "RADIUS", "1.000"}},
        {"values too wide for their fields",
         [&objects] { objects.Atom_List.push_back(Atom("Fe1", "Fe", {12345.5f, -1000.0f, 0.0f}, 100.0f)); }, atoms,
         "ATOM Fe1       Fe 12345.50000 -1000.00000  0.00000 RADIUS 100.000          ",
         {"ATOM", "Fe1", "Fe", "12345.50000", "-1000.00000", "0.00000", "RADIUS", "100.000"}},
        {"label with a blank", [&objects] { objects.Atom_List.push_back(Atom("Fe 1", "Fe", {0.0f, 0.0f, 0.5f})); }, atoms,
         "ATOM \"Fe 1\"    Fe  0.00000  0.00000  0.50000 RADIUS 1.000          ",
         {"ATOM", "Fe 1", "Fe", "0.00000", "0.00000", "0.50000", "RADIUS", "1.000"}},
        {"distances of ten and more in F6.3",
         [&objects] { objects.Bond_Definition_List.push_back(Bond("Si", "O", 10.0f, 12.5f, true)); }, bonds,
         "CONN Si        O         10.000 12.500 RADIUS 1.000          ",
         {"CONN", "Si", "O", "10.000", "12.500", "RADIUS", "1.000"}},
        {"bond names of ten characters",
         [&objects] { objects.Bond_Definition_List.push_back(Bond("Oxygen1234", "Oxygen5678", 1.0f, 2.0f, false)); }, bonds,
         "BOND Oxygen1234 Oxygen5678 1.000 2.000 RADIUS 1.000          ",
         {"BOND", "Oxygen1234", "Oxygen5678", "1.000", "2.000", "RADIUS", "1.000"}},
        {"edge kept while the envelope is off",
         [&objects] {
             Magnetic_Atom atom = Moment_Atom("Mn1", "Mn", {0.5f, 0.5f, 0.5f});
             // The envelope stays at its default, off. The edge settings must be written all the
             // same, or saving and reading the scene would lose them.
             atom.edge_shown = true;
             atom.edge_colour = {0.1f, 0.2f, 0.3f, 1.0f};
             atom.edge_width = 3.0f;
             objects.Magnetic_Atom_List.push_back(atom);
         },
         magnetic,
         "MATOM Mn1       Mn  0.50000  0.50000  0.50000 SCALE  1.00       EDGE EDGECOL  0.10 0.20 0.30 1.00 RADIUS  "
         "3.00          ",
         {"MATOM", "Mn1", "Mn", "0.50000", "0.50000", "0.50000", "SCALE", "1.00", "EDGE", "EDGECOL", "0.10", "0.20",
          "0.30", "1.00", "RADIUS", "3.00"}},
        {"magnetic atom with the symbol K",
         [&objects] { objects.Magnetic_Atom_List.push_back(Moment_Atom("K1", "K", {0.0f, 0.0f, 0.0f})); }, magnetic,
         "MATOM K1        K   0.00000  0.00000  0.00000 SCALE  1.00                ",
         {"MATOM", "K1", "K", "0.00000", "0.00000", "0.00000", "SCALE", "1.00"}},
        {"hidden polyhedra without edges",
         [&objects] {
             Polyhedra_Definition definition;
             definition.label = "Ti1";
             definition.hidden = true;
             definition.sets.push_back(Poly_Set({0.5f, 0.5f, 0.5f, 1.0f}));
             objects.Polyhedra_List.push_back(definition);
         },
         poly, "POLY Ti1        COLOR 0.500 0.500 0.500 1.000 NODISPLAY",
         {"POLY", "Ti1", "COLOR", "0.500", "0.500", "0.500", "1.000", "NODISPLAY"}},
    };
    for (const Field_Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the objects of earlier cases would still be in the lists and the writer
        // would give more than one line.
        Clear_Scene();
        c.scene();
        std::ostringstream out;
        c.writer(out);
        const auto lines = test_support::Split_Lines(out.str());
        // Guards the access to lines[0]. A failure here leaves the whole test, so the remaining
        // cases and the moment check below do not run.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.line);
        // The line above fixes the exact columns; this checks that the same text still splits into
        // the intended fields, which is what a reader depends on.
        EXPECT_EQ(Words(lines[0]), c.words);
    }

    // A moment scale, an index and coefficients too wide for their fields.
    Clear_Scene();
    Magnetic_Atom atom = Moment_Atom("Mn1", "Mn", {0.5f, 0.5f, 0.5f});
    atom.moment_scale = 150.0f;
    Moment_Term term;
    // Four digits fill the index field, which would give "SKP1000" without an added blank. In the
    // same way 12345.500 and -1234.500 fill nine columns, and the scale 150.00 fills six.
    term.k_index = 1000;
    term.operator_set = 2;
    term.coefficient = {{{12345.5f, 0.0f}, {-1234.5f, 0.0f}, {0.0f, 0.0f}}};
    term.arrow_colour = {1.0f, 1.0f, 1.0f, 1.0f};
    atom.moment_terms.push_back(term);
    objects.Magnetic_Atom_List.push_back(atom);
    std::ostringstream out;
    Write_Magnetic_Block(out);
    const auto lines = test_support::Split_Lines(out.str());
    // The opening brace, the MATOM line, its SKP line and the closing brace.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "MATOM Mn1       Mn  0.50000  0.50000  0.50000 SCALE 150.00                ");
    EXPECT_EQ(lines[2],
              "SKP 1000  2 12345.500 -1234.500    0.000    0.000    0.000    0.000    0.000 COLOR  1.000 1.000 1.000 "
              "1.000");
    EXPECT_EQ(Words(lines[2]),
              (std::vector<std::string>{"SKP", "1000", "2", "12345.500", "-1234.500", "0.000", "0.000", "0.000",
                                        "0.000", "0.000", "COLOR", "1.000", "1.000", "1.000", "1.000"}));
}

// Covers the three outcomes for a definition: sets of one common face colour give a line with
// COLOR, sets of different colours give a line with blanks in its place, and a definition without
// sets gives no line at all.
TEST_F(Structure3dSceneWriter, OnePolyLinePerDefinitionWhateverItsSets) {
    // Two atoms share the label: the reader builds both sets again from one line, so a line per
    // set would double the definition at every save and read.
    Polyhedra_Definition same;
    same.label = "Fe1";
    same.sets = {Poly_Set({0.1f, 0.2f, 0.3f, 1.0f}), Poly_Set({0.1f, 0.2f, 0.3f, 1.0f})};
    Polyhedra_Definition differing;
    differing.label = "Co1";
    differing.sets = {Poly_Set({0.1f, 0.2f, 0.3f, 1.0f}), Poly_Set({0.9f, 0.2f, 0.3f, 1.0f})};
    Polyhedra_Definition none;
    none.label = "Ni1";
    Objects_Part().Polyhedra_List = {same, differing, none};

    std::ostringstream out;
    Write_Polyhedra_Lines(out);
    // Faces of different colours take their central atoms' colours again: no COLOR is forced.
    EXPECT_EQ(test_support::Split_Lines(out.str()),
              (std::vector<std::string>{"POLY Fe1        COLOR 0.100 0.200 0.300 1.000          ",
                                        "POLY Co1                 "}));
}

// The four writes run in order on the same state. The successful one between the failures matters:
// it shows that the flag and message of an earlier failure are cleared, and the failures after it
// must set them afresh.
TEST_F(Structure3dSceneWriter, FailedWritesKeepTheOldFileAndSayWhy) {
    Io_State& io = Io_Part();
    const fs::path target = File("kept.scn");
    {
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // it is read back below.
        std::ofstream(target) << "CELL 1 2 3 90 90 90\n";
    }
    const std::string old_text = test_support::Read_File(target);

    // Open in the program's editor: nothing written.
    std::string asked;
    Io_Part().File_Open_In_Program_Hook = [&](std::string_view name) {
        asked = name;
        return true;
    };
    // The blanks behind the name must be dropped before the hook is asked: the name it receives is
    // compared with the plain path further down.
    Write_Scene_File(target.string() + "   ", No_Rotation);
    EXPECT_TRUE(io.Scene_Write_Failed);
    EXPECT_EQ(io.Scene_Write_Message, " The file is being edited! Please close the file before saving!");
    EXPECT_EQ(asked, target.string());
    EXPECT_EQ(test_support::Read_File(target), old_text);

    // The hook says no: the file is replaced, the state cleared.
    Io_Part().File_Open_In_Program_Hook = [](std::string_view) { return false; };
    Write_Scene_File(target.string(), No_Rotation);
    EXPECT_FALSE(io.Scene_Write_Failed);
    EXPECT_TRUE(io.Scene_Write_Message.empty());
    // The old file began with a CELL line, so a BKG line at the front shows that its content was
    // replaced and not added to.
    EXPECT_EQ(test_support::Read_Lines(target).front(), "BKG  0.900  0.900  0.900  1.000");

    // No such directory: the temporary file cannot be made.
    const std::string missing = (dir.path() / "no_such_directory" / "x.scn").string();
    // The hook still answers false here, so this failure comes from opening the file and not from
    // the editor check.
    Write_Scene_File(missing, No_Rotation);
    EXPECT_TRUE(io.Scene_Write_Failed);
    // Messages are cut to 80 characters. The text in front of the path takes 24, which leaves 56
    // for the path; cutting the expected text the same way lets the test pass however long the
    // scratch directory's name is.
    EXPECT_EQ(io.Scene_Write_Message, (" Error opening the file " + missing).substr(0, 80));
    EXPECT_LE(io.Scene_Write_Message.size(), 80u);

    // The target is a directory: the finished file cannot replace it, and is removed.
    const fs::path directory = File("folder.scn");
    // The inner directory makes the target non-empty, and finding it again after the write shows
    // that the writer did not clear the target to make room for its file.
    fs::create_directories(directory / "inside");
    Write_Scene_File(directory.string(), No_Rotation);
    EXPECT_TRUE(io.Scene_Write_Failed);
    EXPECT_EQ(io.Scene_Write_Message, (" Error writing the file " + directory.string()).substr(0, 80));
    EXPECT_TRUE(fs::is_directory(directory / "inside"));
    EXPECT_TRUE(test_support::No_Temporary_Files(File("folder.scn")));
}

}  // namespace
