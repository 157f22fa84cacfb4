// The coordination polyhedron of one atom: a CsCl cell in P m -3 m (eight Cl at the corners of
// a cube around Cs, images on special positions counted once), the SHAPE file, the volume, the
// CIF bond lines and codes, species left out, no neighbour and an unknown central atom.
#include "calculator/geometry/polyhedron_shape.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/geometry/cell_volume.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

using Calculator_Test::Screen_Lines;

// The tests put a cell, a space group and atoms in the shared state, run CALCUL_CONNECT around one
// label through Run, and check the screen lines, the shape file left in the scratch folder and the
// calls made to the CIF writer. SetUp points the writer service at Record_Cif, which collects the
// block keys in Cif_Blocks; one test installs its own recorder to copy the rows instead. The
// vector stands at file level because neither recorder captures anything, and SetUp empties it for
// each test.
std::vector<std::string> Cif_Blocks;
void Record_Cif(std::string_view key) { Cif_Blocks.emplace_back(key); }

class Polyhedron_Shape : public ::testing::Test {
  protected:
    // The order counts: the structures are replaced first, since that wipes the cell, the space
    // group and the atoms; the volume is calculated only once PARAM holds the cell; the atoms go
    // in last.
    void SetUp() override {
        Shared_State().KEYWORD_FLAGS = Keyword_Flags{};
        Shared_State().CELL_AND_BEAM_DATA = Cell_And_Beam_Data{};
        Shared_State().SYMMETRY_DATA = Symmetry_Data{};
        Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
        Shared_State().SETTINGS_DATA.cartesian_frame = Cartesian_Frame{};
        Shared_State().SETTINGS_DATA.CONN_dmax = 3.5f;
        Shared_State().CIF_DIST = Cif_Dist{};
        Shared_State().DEBUG = Debug_State{};
        Cif_Blocks.clear();
        Shared_State().SERVICES.WRITE_CIF_FILE = Record_Cif;
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {4, 4, 4, 90, 90, 90};
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
        // The capture must be closed again before Run opens its own, as googletest allows one
        // stdout capture at a time.
        testing::internal::CaptureStdout();
        VOLUME_CALCULATION("no_out");
        (void)testing::internal::GetCapturedStdout();
        LTMD_Space_Group_Operations::Set_SpaceGroup("P m -3 m", Shared_State().SYMMETRY_DATA.SPG);
        Atom("Cs1", {0, 0, 0});
        // Cl at the centre of a 4 A cube is 2·√3 = 3.4641 A from Cs, just inside the 3.5 A limit.
        Atom("Cl1", {0.5f, 0.5f, 0.5f});
    }
    // The service outlives the test, so the recorder is taken out again here.
    void TearDown() override { Shared_State().SERVICES.WRITE_CIF_FILE = nullptr; }
    void Atom(const char* label, std::array<float, 3> x) {
        Atom_List_Data& a = Shared_State().ATOM_LIST_DATA;
        a.ATOM_LABEL[static_cast<std::size_t>(a.atom_count)] = label;
        a.ATOM_COORD[static_cast<std::size_t>(a.atom_count)] = x;
        ++a.atom_count;
    }
    std::vector<std::string> Run(const char* central) {
        Shared_State().KEYWORD_FLAGS.CONN_ATOM = central;
        testing::internal::CaptureStdout();
        CALCUL_CONNECT();
        return Screen_Lines(testing::internal::GetCapturedStdout());
    }
    // Counts the lines that contain the text, not its occurrences: a line holding it twice adds
    // one.
    static int Count(const std::vector<std::string>& lines, const std::string& part) {
        int n = 0;
        for (const std::string& l : lines) n += l.find(part) != std::string::npos;
        return n;
    }
    Calculator_Test::Scratch_Folder folder_;
};

TEST_F(Polyhedron_Shape, CubeOfEightWithVolumeShapeFileAndCifLines) {
    Shared_State().KEYWORD_FLAGS.CONN_VOL = true;
    Shared_State().KEYWORD_FLAGS.CONN_SHAPE = true;
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    Shared_State().KEYWORD_FLAGS.MAIN_TITLE = "CsCl test";
    // The atom is stored as Cs1. The label is matched without regard to case, while the listing
    // and the file name keep the spelling given here.
    const std::vector<std::string> lines = Run("cs1");
    ASSERT_GT(lines.size(), 12u);
    EXPECT_EQ(lines[1], "    >> Connectivity around : cs1        0.00000   0.00000   0.00000     {cart. coord. =    0.00000   0.00000   0.00000}");
    EXPECT_EQ(lines[2], "       d_max :   3.50 A");
    EXPECT_EQ(Count(lines, ". d(cs1  - Cl1 ) =    3.46410 A"), 8);
    EXPECT_EQ(Count(lines, "    1. d("), 1);
    ASSERT_EQ(Count(lines, " >> Polyedron volume = "), 1);
    for (const std::string& l : lines)
        if (l.find("Polyedron volume") != std::string::npos) {
            // The eight Cl form a cube with an edge of 4 A, hence 64 A³.
            EXPECT_NEAR(std::stod(l.substr(30, 15)), 64.0, 1e-4) << l;
        }
    EXPECT_EQ(Count(lines, "   > shape_cs1.dat for SHAPE has been created (cartesian frame type: x // a)."), 1);

    const std::vector<std::string> file = Calculator_Test::Read_Lines("shape_cs1.dat");
    // Nine lines come before the atoms, then one for the centre and one for each of the eight
    // ligands.
    ASSERT_EQ(file.size(), 18u);
    EXPECT_EQ(file[1], "$ CsCl test");
    EXPECT_EQ(file[3].substr(0, 5), "8   1");
    EXPECT_EQ(file[3].size(), 256u);
    EXPECT_EQ(file[7], "POLY_cs1");
    EXPECT_EQ(file[9], "cs1       0.000000    0.000000    0.000000");
    for (std::size_t i = 10; i < 18; ++i) {
        EXPECT_EQ(file[i].substr(0, 6), "Cl1   ");
        // The corners differ only in their signs, so the absolute value of each 12-character field
        // is compared with half the edge.
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(std::fabs(std::stod(file[i].substr(6 + 12 * c, 12))), 2.0, 1e-6);
    }

    EXPECT_EQ(Cif_Blocks, (std::vector<std::string>{"DIST", "DIST_values"}));
    EXPECT_EQ(Shared_State().CIF_DIST.line_count, 8);
    // The rows exist only while the call is running, though line_count stays. A test that needs
    // their text has to copy it inside the writer service.
    EXPECT_TRUE(Shared_State().CIF_DIST.TEXT.empty());  // freed after the call
}

TEST_F(Polyhedron_Shape, CifCodesOfTheIdentityAndOfATranslation) {
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1", Shared_State().SYMMETRY_DATA.SPG);
    Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
    Atom("C1", {0.1f, 0.1f, 0.1f});
    Atom("C2", {0.4f, 0.1f, 0.1f});  // 1.2 A along a; its image one cell on is 2.8 A away
    Shared_State().SERVICES.WRITE_CIF_FILE = [](std::string_view key) {
        if (key == "DIST_values")
            for (int i = 0; i < Shared_State().CIF_DIST.line_count; ++i) Cif_Blocks.push_back(Shared_State().CIF_DIST.TEXT[static_cast<std::size_t>(i)]);
    };
    // 3 A lets in both C2 at 0.3·4 = 1.2 A and its image at 0.7·4 = 2.8 A, but not C1's own images
    // at 4 A.
    Shared_State().SETTINGS_DATA.CONN_dmax = 3.0f;
    Run("C1");
    ASSERT_EQ(Cif_Blocks.size(), 2u);
    std::vector<std::string> rows;
    // Rows are padded with blanks, which are cut off here. For a row of blanks only, npos + 1
    // wraps to 0 and gives an empty string.
    for (const std::string& r : Cif_Blocks) rows.push_back(r.substr(0, r.find_last_not_of(' ') + 1));
    // In 1_455 the 1 is the operator and each digit after the underscore is a cell translation
    // plus 5, so 455 means one cell back along a. The untranslated identity is written as a dot.
    // The rows are not sorted by distance: 2.8 comes before 1.2.
    EXPECT_EQ(rows, (std::vector<std::string>{"C1    C2       2.80000   1_455 ?", "C1    C2       1.20000  .  ?"}));
    EXPECT_EQ(Cif_Blocks[0].size(), 132u);

    // Labels longer than four characters are written whole, as the atom rows give them.
    Cif_Blocks.clear();
    Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
    Atom("C12AB", {0.1f, 0.1f, 0.1f});
    Atom("O10BC", {0.4f, 0.1f, 0.1f});
    Run("C12AB");
    // The row is looked up by its distance because the image at 2.8 A gives a row too.
    const auto row = std::find_if(Cif_Blocks.begin(), Cif_Blocks.end(),
                                  [](const std::string& r) { return r.find("1.20000") != std::string::npos; });
    ASSERT_NE(row, Cif_Blocks.end());
    EXPECT_EQ(row->substr(0, 29), "C12AB  O10BC     1.20000  .  ");
}

TEST_F(Polyhedron_Shape, ExcludedSpeciesNoNeighbourAndUnknownAtom) {
    Shared_State().KEYWORD_FLAGS.CONN_EXCLUDE = true;
    Shared_State().KEYWORD_FLAGS.CONN_EXCLUDED_SPECIES = "Cl";
    Shared_State().KEYWORD_FLAGS.CONN_SHAPE = true;
    std::vector<std::string> lines = Run("Cs1");
    // With Cl left out, the nearest candidates are the Cs images at 4 A, beyond the limit.
    EXPECT_EQ(Count(lines, "   >>> No atom connected to Cs1 until dmax =   3.50 A. Try increase dmax !"), 1);
    const std::vector<std::string> file = Calculator_Test::Read_Lines("shape_Cs1.dat");
    // The file is written even without ligands: the nine leading lines and the centre.
    ASSERT_EQ(file.size(), 10u);
    EXPECT_EQ(file[3].substr(0, 5), "0   1");

    lines = Run("Xx9");
    EXPECT_EQ(lines, (std::vector<std::string>{"   ", "     ... Xx9 atom not available ...", "   "}));
    // The label exists, so it is the operator number that is refused: operators count from 1.
    lines = Run("Cs1_$0");
    EXPECT_EQ(lines, (std::vector<std::string>{"   ", "     ... Symmetry operator not available ...", "   "}));
}

TEST_F(Polyhedron_Shape, LimitDistanceIsIncludedAndThePolyhedronKeeps29Ligands) {
    LTMD_Space_Group_Operations::Set_SpaceGroup("P 1", Shared_State().SYMMETRY_DATA.SPG);
    Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
    Atom("Na1", {0, 0, 0});
    Atom("Cl1", {0.5f, 0, 0});
    Shared_State().SETTINGS_DATA.CONN_dmax = 2.0f;  // the two Cl along a at exactly 2 A
    EXPECT_EQ(Count(Run("Na1"), ") =    2.00000 A"), 2);
    // Every lattice point within 8 A of a 4 A cubic lattice: far more than 29 neighbours.
    Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
    Atom("Na1", {0, 0, 0});
    Shared_State().SETTINGS_DATA.CONN_dmax = 8.0f;
    Shared_State().KEYWORD_FLAGS.CONN_SHAPE = true;
    const std::vector<std::string> lines = Run("Na1");
    // The shells lie at 4, 5.66, 6.93 and 8 A. The listing shows all 32 neighbours; the limit of
    // 29 applies to the polyhedron only.
    EXPECT_EQ(Count(lines, ". d(Na1  - Na1 )"), 32);  // 6 + 12 + 8 + 6 (at 8 A)
    EXPECT_EQ(Count(lines, "the polyhedron keeps the first 29 ligands"), 1);
    const std::vector<std::string> file = Calculator_Test::Read_Lines("shape_Na1.dat");
    // Nine leading lines, the centre and 29 ligands. The count in the file is that of the ligands
    // kept, not of those found.
    EXPECT_EQ(file.size(), 9u + 30u);
    EXPECT_EQ(file[3].substr(0, 6), "29   1");
}

TEST_F(Polyhedron_Shape, FileNameFromALabelStaysInTheFolder) {
    Shared_State().KEYWORD_FLAGS.CONN_SHAPE = true;
    Shared_State().ATOM_LIST_DATA.ATOM_LABEL[0] = "../C";
    Run("../C");
    // The two dots and the slash of the label each become an underscore, after the one that
    // follows "shape".
    EXPECT_TRUE(std::filesystem::exists("shape____C.dat"));
    EXPECT_FALSE(std::filesystem::exists("../C.dat"));
}

}  // namespace
