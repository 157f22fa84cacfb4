// The scene-file export for the 3D viewer: its lines to the column under each option, its
// preconditions, the species it recognises, the connection rules it writes for the pairs
// present, and the viewer started with the file as its one argument.
#include "calculator/export/scene_export.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/export/scene_connectivity.hpp"
#include "calculator/shared/atomic_data.hpp"
#include "calculator/shared/atomic_features.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Read_File;
using Calculator_Test::Read_Lines;
using Lines = std::vector<std::string>;

// The pointers are stored as given, so the text behind them must outlive the entry. The tests pass
// string literals.
struct Atom {
    const char* label;
    const char* type;
    float x, y, z;
};

// Each test starts from rock salt: two atoms, a cubic cell of 5.64 and the group F m -3 m. The
// calculator state is shared by the whole process, so SetUp replaces the keyword flags as a whole
// and then writes the cell, the symbol and the atoms again. A flag or atom list changed by one
// test therefore does not reach the next.
class SceneExport : public ::testing::Test {
  protected:
    Calculator_Test::Scratch_Folder folder;
    void SetUp() override {
        VERNADIN_INIT();
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().KEYWORD_FLAGS.MAIN_TITLE = "NaCl";
        Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
        Shared_State().SYMMETRY_DATA.SPG_symbol = "F m -3 m";
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {5.64f, 5.64f, 5.64f, 90.0f, 90.0f, 90.0f};
        Set_Atoms({{"Na1", "Na", 0.0f, 0.0f, 0.0f}, {"Cl1", "Cl", 0.5f, 0.5f, 0.5f}});
    }
    // Overwrites the first slots of the shared atom list and sets the count to match. Slots past
    // the new count keep their old contents, so a shorter list relies on readers stopping at
    // atom_count. Nothing here grows the lists.
    static void Set_Atoms(const std::vector<Atom>& atoms) {
        auto& A = Shared_State().ATOM_LIST_DATA;
        A.atom_count = int(atoms.size());
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            A.ATOM_LABEL[i] = atoms[i].label;
            A.ATOM_TYP[i] = atoms[i].type;
            A.ATOM_COORD[i] = {atoms[i].x, atoms[i].y, atoms[i].z};
        }
    }
    // Sets all four flags on every call, so a case inherits none of them from the case before. The
    // last one defaults to off because it starts an external program. The CONN_ flags are left as
    // they are.
    static void Options(bool poly, bool mole, bool no_h, bool run = false) {
        auto& K = Shared_State().KEYWORD_FLAGS;
        K.CREATE_SCN_POLY = poly, K.CREATE_SCN_MOLE = mole, K.CREATE_SCN_NO_H = no_h, K.CREATE_SCN_RUN = run;
    }
    // Returns only what went to the screen. The scene file itself stays on disk under a name built
    // from both arguments, and the tests read it separately.
    static std::string Export(std::string_view name, std::string_view kind) {
        testing::internal::CaptureStdout();
        CREATE_SCN_FILE(name, kind);
        return testing::internal::GetCapturedStdout();
    }
    // The lines after the atom lines.
    static Lines Connectivity() {
        // Works on the lines in memory, without writing a file. Both the active and the commented
        // polyhedron line are kept, so a comparison also shows which of the two forms was written.
        const Lines all = Scene_File_Lines();
        Lines tail;
        for (const std::string& line : all)
            if (line.starts_with("CONN") || line.starts_with("POLY") || line.starts_with("!POLY")) tail.push_back(line);
        return tail;
    }
};

// The radius text of element z in the calculator's element table, two decimals.
std::string Table_Radius(int z) {
    // The table is filled before the entry is read, so the result does not depend on an earlier
    // test or export having done it.
    Fill_Atomic_Labels_And_Features();
    char text[32];
    std::snprintf(text, sizeof text, "RADIUS %.2f", double(Atom_Entry(z).RADIUS));
    return text;
}

// The line expected whenever POLY is off. The leading exclamation mark makes it a comment in the
// scene file, and Ni1 is fixed text: it is expected for NaCl too, which has no nickel.
const std::string No_Poly = "!POLY Ni1 COLOR 1 1 0 0.5 EDGES RADIUS 1. EDGECOL 1 1 0";

TEST_F(SceneExport, SceneFileLinesToTheColumn) {
    // The order matters: this first export runs while the data folder is still absent and must
    // fail with a message, since the export does not create folders. The same call succeeds once
    // the folder exists.
    const std::string screen = Export("data/nacl.cif", "CIF");
    EXPECT_EQ(Read_Lines("data/nacl_CIF.SCN"), Lines{}) << "the folder does not exist";
    std::filesystem::create_directory("data");
    const std::string written = Export("data/nacl.cif", "CIF");
    // The file name keeps the folder and stem, and the extension gives way to the kind:
    // data/nacl.cif with CIF becomes data/nacl_CIF.SCN. Labels and species come out in capitals,
    // and the one pair present, Na and Cl, gives one CONN line.
    EXPECT_EQ(Read_Lines("data/nacl_CIF.SCN"),
              (Lines{"!  File for Scenexa (created by VERNADIN)",
                     "TITLE   NaCl",
                     "SPACEG  F m -3 m",
                     "CELL     5.6400   5.6400   5.6400   90.000   90.000   90.000   DISPLAY MULTIPLE",
                     "BOX  -0.15  1.15  -0.15 1.15  -0.15 1.15",
                     "ATOM NA1   NA    0.00000  0.00000  0.00000  RADIUS 1.",
                     "ATOM CL1   CL    0.50000  0.50000  0.50000  RADIUS 1.",
                     "CONN NA  CL  0.   2.6 RADIUS 1.",
                     No_Poly}));
    EXPECT_NE(screen.find("!! data/nacl_CIF.SCN cannot be created."), std::string::npos) << screen;
    EXPECT_NE(written.find("\n     >> data/nacl_CIF.SCN (for scenexa) file has been created.\n"), std::string::npos)
        << written;
    // No structure file: the fixed name; a second export replaces the first file.
    Export("", "");
    Export("", "");
    // Nine lines are exactly one NaCl file. Had the second export been appended, there would be
    // eighteen.
    EXPECT_EQ(Read_Lines("vernadin.SCN").size(), 9u);
}

TEST_F(SceneExport, MoleculeOptionCommentsTheGroupAndFitsTheBox) {
    Options(false, true, false);
    Set_Atoms({{"Na1", "Na", 0.0f, 0.0f, 0.0f}, {"Cl1", "Cl", 0.5f, 0.5f, 0.5f}});
    Lines lines = Scene_File_Lines();
    // The explanatory comment takes a line of its own ahead of the group, so everything after it
    // moves down by one: the box is at index 5 here and the atom lines begin at index 6.
    EXPECT_EQ(Lines(lines.begin() + 2, lines.begin() + 6),
              (Lines{"! next line is commented : only the asymetric unit cell is drawn", "!SPACEG  F m -3 m",
                     "CELL     5.6400   5.6400   5.6400   90.000   90.000   90.000   DISPLAY MULTIPLE",
                     "BOX    0.00    0.50    0.00    0.50    0.00    0.50"}));
    // Every atom counts for the box, a residual peak too; a negative minimum moves towards 0.
    Set_Atoms({{"O1", "O", 0.1234f, 0.5f, -0.25f}, {"Q1", "C", -0.2f, 0.9f, 0.1f}});
    lines = Scene_File_Lines();
    // The limits come from both atoms. In x the box runs from -0.2 of Q1 to 0.1234 of O1, printed
    // as 0.12; in z it runs from -0.25 of O1 to 0.1 of Q1.
    EXPECT_EQ(lines[5], "BOX   -0.20    0.12    0.50    0.91   -0.25    0.10");
    // Index 6 holds the only atom line. The next index is already a CONN line, so Q1 widened the
    // box without being drawn.
    EXPECT_EQ(lines[6], "ATOM O1    O     0.12340  0.50000 -0.25000  RADIUS 0.8");
    // The peak's species still counts for the connection rules.
    EXPECT_EQ(Lines(lines.begin() + 7, lines.end()),
              (Lines{"CONN C   C   0.   1.7 RADIUS 1.", "CONN C   O   0.   1.7 RADIUS 1.", No_Poly}));
}

TEST_F(SceneExport, AtomLinesChooseTheirRadiusBySpecies) {
    // Each entry probes one rule. C1A_B12 is cut to six characters and its species Fe3+ loses the
    // charge. q7 is left out because of its label, in either case, although its species is O. H1-
    // counts as hydrogen while D does not, and a blank species still gets a line with an empty
    // column.
    Set_Atoms({{"C1A_B12", "Fe3+", 0.1f, 0.2f, 0.3f},
               {"q7", "O", 0.1f, 0.2f, 0.3f},
               {"H1", "H", 0.1f, 0.2f, 0.3f},
               {"H2", "H1-", 0.1f, 0.2f, 0.3f},
               {"D1", "D", 0.1f, 0.2f, 0.3f},
               {"X1", "", 0.1f, 0.2f, 0.3f},
               {"c2", "c", 0.1f, 0.2f, 0.3f},
               {"N1", "N", 0.1f, 0.2f, 0.3f}});
    const std::string xyz = "  0.10000  0.20000  0.30000  ";
    // The first case expects seven lines from eight atoms, as only q7 is missing. The second also
    // drops H1 and H2 under NO_H but keeps D1, and it changes the iron radius from 1. to the table
    // value while C and N stay at 0.8.
    struct Case {
        bool poly, no_h;
        Lines atoms;
    } cases[] = {
        {false, false,
         {"ATOM C1A_B1 FE  " + xyz + "RADIUS 1.", "ATOM H1    H   " + xyz + "RADIUS 0.3",
          "ATOM H2    H   " + xyz + "RADIUS 0.3", "ATOM D1    D   " + xyz + "RADIUS 1.",
          "ATOM X1        " + xyz + "RADIUS 1.", "ATOM C2    C   " + xyz + "RADIUS 0.8",
          "ATOM N1    N   " + xyz + "RADIUS 0.8"}},
        // Inside polyhedra: iron at the element table's atomic radius; D and a blank species,
        // which the table gives none, at the usual 1.
        {true, true,
         {"ATOM C1A_B1 FE  " + xyz + Table_Radius(26), "ATOM D1    D   " + xyz + "RADIUS 1.",
          "ATOM X1        " + xyz + "RADIUS 1.", "ATOM C2    C   " + xyz + "RADIUS 0.8",
          "ATOM N1    N   " + xyz + "RADIUS 0.8"}},
    };
    for (const Case& c : cases) {
        Options(c.poly, false, c.no_h);
        Lines atoms;
        for (const std::string& line : Scene_File_Lines())
            if (line.starts_with("ATOM")) atoms.push_back(line);
        EXPECT_EQ(atoms, c.atoms) << c.poly << c.no_h;
    }
}

TEST_F(SceneExport, WithoutGroupOrAtomsAMessageAndNoFile) {
    // With neither group nor atoms the group message appears alone, so the group is tested first
    // and the export stops at the first failure.
    struct Case {
        bool group;
        int atoms;
        const char* message;
    } cases[] = {
        {false, 0, " Space group has be known. Please enter SPGR instruction !"},
        {false, 2, " Space group has be known. Please enter SPGR instruction !"},
        {true, 0, " No atoms. Please enter ATOM instruction !"},
    };
    for (const Case& c : cases) {
        Shared_State().KEYWORD_FLAGS.KEYWORD_SG = c.group;
        Shared_State().ATOM_LIST_DATA.atom_count = c.atoms;
        const std::string screen = Export("nacl.cif", "CIF");
        // The whole screen text is compared, so a further message, such as the one announcing a
        // created file, would fail the test as well.
        EXPECT_EQ(screen, "   \n  " + std::string(c.message) + "\n   \n") << c.message;
        EXPECT_FALSE(std::filesystem::exists("nacl_CIF.SCN"));
    }
}

TEST(SceneSpeciesPresence, WholeSymbolWithoutChargeAnyCase) {
    // Matching is on the entire string with only case ignored. A leading blank (" O") or a
    // trailing digit ("O1", "Fe2") prevents a match, so a charge has to be removed before Mark is
    // called. Ge, W, Ag and D are elements without a flag.
    struct Case {
        const char* species;
        const char* symbol;  // the flag set, or "" for none
    } cases[] = {
        {"fe", "FE"}, {"Fe", "FE"}, {"FE", "FE"}, {"O", "O"},  {"Si", "SI"}, {"Zr", "ZR"},
        {"", ""},     {" O", ""},   {"O1", ""},   {"Ge", ""},  {"W", ""},    {"Ag", ""},
        {"D", ""},    {"Fe2", ""},
    };
    for (const Case& c : cases) {
        Scene_Species_Presence presence;
        presence.Mark(c.species);
        int set = 0;
        // Counting every flag, and not just the expected one, catches a species that sets a second
        // flag by partial match: Si must set SI but not I.
        for (std::string_view symbol : Scene_Species_Symbols) set += presence.Has(symbol) ? 1 : 0;
        EXPECT_EQ(set, *c.symbol ? 1 : 0) << c.species;
        if (*c.symbol) {
            EXPECT_TRUE(presence.Has(c.symbol)) << c.species;
        }
    }
    // A flag once set stays: a later atom of another element does not clear it.
    Scene_Species_Presence presence;
    presence.Mark("Fe");
    presence.Mark("Ag");
    EXPECT_TRUE(presence.Has("FE"));
}

// Checks the rule table as data, without any atoms. The export writes the rules in table order, so
// the entries picked by index below also fix the order of the CONN lines.
TEST(SceneConnectionRules, TableShape) {
    const auto& rules = Scene_Connection_Rules();
    ASSERT_EQ(rules.size(), 211u);
    Lines hydrogen, self;
    for (const auto& rule : rules) {
        if (rule.hydrogen) hydrogen.push_back(std::string(rule.first) + "-" + std::string(rule.second));
        if (rule.first == rule.second) self.push_back(std::string(rule.first));
        // Hydrogen stands only in second place, and the flag must agree with that. Rules carrying
        // it are the ones NO_H leaves out.
        EXPECT_EQ(rule.hydrogen, rule.second == "H");
        const std::string text = Scene_Rule_Text(rule);
        // The text ends in blanks so that the radius can be appended directly. Rules that begin
        // with SN have one blank fewer after the second symbol, hence 21 characters and not 22.
        EXPECT_EQ(text.size(), rule.first == "SN" ? 21u : 22u) << text;
        // A symbol outside the list would have no presence flag behind it, so its rule could not
        // be matched to the atoms.
        for (std::string_view symbol : {rule.first, rule.second})
            EXPECT_NE(std::find(Scene_Species_Symbols.begin(), Scene_Species_Symbols.end(), symbol),
                      Scene_Species_Symbols.end())
                << symbol;
    }
    EXPECT_EQ(hydrogen, (Lines{"C-H", "N-H", "O-H", "SI-H"}));
    // These rules need one species only, so a structure holding just silicon still gets a
    // connection line.
    EXPECT_EQ(self, (Lines{"C", "B", "N", "HG", "I", "SB", "SI"}));
    EXPECT_EQ(Scene_Rule_Text(rules.front()), "CONN C   C   0.   1.7 ");
    // The distance is kept as text padded to three characters, not formatted from a number: "2. "
    // here and "2.0" for CL with O both occur and must stay distinct.
    EXPECT_EQ(Scene_Rule_Text(rules[2]), "CONN C   BR  0.   2.  ");
    EXPECT_EQ(Scene_Rule_Text(rules[18]), "CONN AL  CL  0.   2.6 ");
    EXPECT_EQ(Scene_Rule_Text(rules[35]), "CONN CL  O   0.   2.0 ");
    EXPECT_EQ(Scene_Rule_Text(rules[172]), "CONN SN  C  0.   2.  ");
    EXPECT_EQ(Scene_Rule_Text(rules[173]), "CONN SN  CL 0.   2.  ");
    EXPECT_EQ(Scene_Rule_Text(rules.back()), "CONN ZR  SE  0.   2.6 ");
}

TEST_F(SceneExport, ConnectionLinesForThePairsPresent) {
    // All atoms sit at the origin because rules are chosen by the species present, not by distance
    // or number of atoms. Under POLY the bonds shrink to radius 0. except those to hydrogen, which
    // keep 0.5. HG-I and I-HG are separate table entries with limits 3.5 and 3.4, and both are
    // written.
    struct Case {
        const char* name;
        std::vector<Atom> atoms;
        bool poly, no_h;
        Lines lines;
    } cases[] = {
        {"C and H",
         {{"C1", "C", 0, 0, 0}, {"H1", "H", 0, 0, 0}},
         false,
         false,
         {"CONN C   C   0.   1.7 RADIUS 1.", "CONN C   H   0.   1.4 RADIUS 0.5", No_Poly}},
        {"C and H, NO_H", {{"C1", "C", 0, 0, 0}, {"H1", "H", 0, 0, 0}}, false, true, {"CONN C   C   0.   1.7 RADIUS 1.", No_Poly}},
        {"C and H, POLY",
         {{"C1", "C", 0, 0, 0}, {"H1", "H", 0, 0, 0}},
         true,
         false,
         {"CONN C   C   0.   1.7 RADIUS 0.", "CONN C   H   0.   1.4 RADIUS 0.5",
          "POLY ??? COLOR 1 1 0 0.5 EDGES RADIUS 2. EDGECOL 1 1 0"}},
        {"one Si", {{"Si1", "Si", 0, 0, 0}}, false, false, {"CONN SI  SI  0.   2.4 RADIUS 1.", No_Poly}},
        {"Ag and O", {{"Ag1", "Ag", 0, 0, 0}, {"O1", "O", 0, 0, 0}}, false, false, {No_Poly}},
        {"Hg and I",
         {{"Hg1", "Hg", 0, 0, 0}, {"I1", "I", 0, 0, 0}},
         false,
         false,
         {"CONN HG  HG  0.   3.0 RADIUS 1.", "CONN HG  I   0.   3.5 RADIUS 1.", "CONN I   I   0.   2.6 RADIUS 1.",
          "CONN I   HG  0.   3.4 RADIUS 1.", No_Poly}},
        {"Fe3+ and O2-",
         {{"Fe1", "Fe3+", 0, 0, 0}, {"O1", "O2-", 0, 0, 0}},
         false,
         false,
         {"CONN FE  O   0.   2.6 RADIUS 1.", No_Poly}},
        {"Sn and O", {{"Sn1", "Sn", 0, 0, 0}, {"O1", "O", 0, 0, 0}}, false, false, {"CONN SN  O  0.   2.  RADIUS 1.", No_Poly}},
    };
    for (const Case& c : cases) {
        Set_Atoms(c.atoms);
        Options(c.poly, false, c.no_h);
        EXPECT_EQ(Connectivity(), c.lines) << c.name;
    }
    // Once a connectivity run has found its atom, the polyhedron is drawn around it.
    Set_Atoms({{"Ni1", "Ni", 0, 0, 0}});
    Options(true, false, false);
    Shared_State().KEYWORD_FLAGS.CONN_ATOM = "Ni1";
    Shared_State().KEYWORD_FLAGS.CONN_CENTRAL_SPECIES = "Ni";
    // Nickel has no rule with itself, so the polyhedron line stands alone.
    EXPECT_EQ(Connectivity(), (Lines{"POLY NI1 COLOR 1 1 0 0.5 EDGES RADIUS 2. EDGECOL 1 1 0"}));
}

// Under POLY, one polyhedron line per centre the last connectivity request named, by the label
// its atom line gives it; "POLY ???" and a note on the screen when it named none.
TEST_F(SceneExport, PolyhedronLinesNameTheCentresOfTheConnectivityRequest) {
    const std::string tail = " COLOR 1 1 0 0.5 EDGES RADIUS 2. EDGECOL 1 1 0";
    // Al2_long has a label beyond six characters and a charged species, and Q1 is a residual peak
    // of species Al. The cases below use them to check cutting, charge removal and skipping.
    Set_Atoms({{"Al1", "Al", 0, 0, 0.35f},
               {"F1", "F", 0.4f, 0, 0.25f},
               {"Al2_long", "Al3+", 0.5f, 0.5f, 0.5f},
               {"Q1", "Al", 0.1f, 0.1f, 0.1f}});
    // In the first case Q1 is marked yet gets no polyhedron, as it has no atom line. In the second
    // the label matches in another case and is written cut to AL2_LO. A request for ALL names no
    // centre even though every atom is marked and an atom is set.
    struct Case {
        const char* name;
        bool all, all_species;
        std::array<bool, 4> marked;  // atoms the request marked (CONN ALL_<species>)
        const char* atom;            // the atom of CONN <atom>
        Lines poly;
    } cases[] = {
        {"ALL_Al", false, true, {true, false, true, true}, "Q1", {"POLY AL1" + tail, "POLY AL2_LO" + tail}},
        {"one atom", false, false, {}, "al2_long", {"POLY AL2_LO" + tail}},
        {"ALL", true, false, {true, true, true, true}, "Al1", {"POLY ???" + tail}},
        {"an atom of no structure here", false, false, {}, "Ni1", {"POLY ???" + tail}},
        {"no request", false, false, {}, "?", {"POLY ???" + tail}},
    };
    for (const Case& c : cases) {
        Keyword_Flags& K = Shared_State().KEYWORD_FLAGS;
        K.CONN_ALL = c.all, K.CONN_ALL_SPECIES = c.all_species, K.CONN_ATOM = c.atom;
        // Only the first four slots are set by the next line; this clears the ones beyond them.
        K.CONN_OUT.fill(false);
        for (std::size_t i = 0; i < c.marked.size(); ++i) K.CONN_OUT[i] = c.marked[i];
        Options(true, false, false);
        Lines poly;
        for (const std::string& line : Scene_File_Lines())
            if (line.starts_with("POLY")) poly.push_back(line);
        EXPECT_EQ(poly, c.poly) << c.name;
        const std::string screen = Export("alf3.cif", "CIF");
        EXPECT_EQ(screen.find("No polyhedron centre named (POLY ??? written)") != std::string::npos,
                  c.poly[0].starts_with("POLY ???"))
            << c.name << screen;
    }
    // The atoms inside the polyhedra: Al and F at the element table's radii.
    Lines atoms;
    for (const std::string& line : Scene_File_Lines())
        if (line.starts_with("ATOM")) atoms.push_back(line.substr(line.find("RADIUS")));
    // POLY is still on from the last case. Four atoms give three radii because Q1 has no line, and
    // Al3+ takes the same table entry as Al.
    EXPECT_EQ(atoms, (Lines{Table_Radius(13), Table_Radius(9), Table_Radius(13)}));
}

TEST_F(SceneExport, RunStartsTheViewerWithTheFileAsItsArgument) {
    // A stand-in viewer on the search path records the arguments it was given.
    const std::filesystem::path bin = folder.path() / "bin";
    std::filesystem::create_directory(bin);
    // Each argument goes on its own line in brackets, so a file name split at a blank would show
    // up as several lines.
    Calculator_Test::Write_File(bin / "scenexa", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > viewer_args.txt\n");
    std::filesystem::permissions(bin / "scenexa", std::filesystem::perms::owner_all);
    // The old value is copied into a string because the pointer from getenv may no longer be valid
    // after setenv.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The folder goes in front, so this script is found before a viewer installed on the machine.
    // The change affects the whole process and is undone at the end; a fatal assertion in between
    // would return early and skip that.
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);

    Options(false, false, false, true);
    // The blank and the semicolon would split the name or end the command if it reached a shell
    // unquoted.
    Export("my dir; x.cif", "CIF");
    // The file is read straight after the export, so the export has to wait until the viewer has
    // finished.
    EXPECT_EQ(Read_File("viewer_args.txt"), "[my dir; x_CIF.SCN]\n");
    // Removed so that the file can exist afterwards only if the second export started the viewer
    // too.
    std::filesystem::remove("viewer_args.txt");
    Options(false, false, false, false);
    Export("my dir; x.cif", "CIF");
    EXPECT_FALSE(std::filesystem::exists("viewer_args.txt"));
    setenv("PATH", path.c_str(), 1);
}

}  // namespace
