// The Cartesian atom list against the cell's orthogonalisation worked out here, the SHAPE input
// and the molecular features against lines written by gfortran (data/reports), and the cell
// description read back from the library's report.
#include "calculator/shared/molecular_reports.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "library/crystal/unit_cell_record.hpp"
#include "tests/calculator/shared/reports_test_support.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Expected_Lines;
namespace fs = std::filesystem;

constexpr double Pi = 3.14159265358979323846;

struct Cart_Atom {
    const char* label;
    std::array<float, 3> x;
};

class Molecular_Reports : public Calculator_Test::Report_Test {
  protected:
    static void Set_Atoms(const std::vector<Cart_Atom>& list) {
        Atom_List_Data& a = Shared_State().ATOM_LIST_DATA;
        a.atom_count = int(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            a.ATOM_LABEL[i] = list[i].label;
            a.ATOM_TYP[i] = std::string(list[i].label).substr(0, 2);
            a.ATOM_COORD[i] = list[i].x;
        }
    }
    // The three Cartesian components of each listed atom, read back from the screen lines.
    static std::vector<std::array<double, 3>> Components(const std::vector<std::string>& log) {
        std::vector<std::array<double, 3>> out;
        for (std::size_t i = 3; i < log.size(); ++i) {
            if (log[i].size() < 60) continue;
            std::istringstream fields(log[i].substr(26));
            std::array<double, 3> v{};
            fields >> v[0] >> v[1] >> v[2];
            out.push_back(v);
        }
        return out;
    }
};

// Crystal-to-Cartesian components of a fractional vector, the axes built from the lengths and
// angles: frame "A" puts a along x and b in the xy-plane; frame "C" puts c along z and b in the
// yz-plane.
std::array<double, 3> Orthogonal(const std::array<float, 6>& p, char frame, const std::array<float, 3>& x) {
    const double a = p[0], b = p[1], c = p[2];
    const double ca = std::cos(p[3] * Pi / 180), cb = std::cos(p[4] * Pi / 180), cg = std::cos(p[5] * Pi / 180);
    const double sa = std::sin(p[3] * Pi / 180), sg = std::sin(p[5] * Pi / 180);
    const double v = a * b * c * std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    std::array<std::array<double, 3>, 3> axes;  // Cartesian components of a, b, c
    if (frame == 'A')
        axes = {{{a, 0, 0}, {b * cg, b * sg, 0}, {c * cb, c * (ca - cb * cg) / sg, v / (a * b * sg)}}};
    else
        axes = {{{v / (b * c * sa), a * (cg - ca * cb) / sa, a * cb}, {0, b * sa, b * ca}, {0, 0, c}}};
    std::array<double, 3> r{};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) r[i] += x[k] * axes[k][i];
    return r;
}

TEST_F(Molecular_Reports, CartesianCoordinatesInEitherFrame) {
    const std::vector<Cart_Atom> atoms = {{"Fe1", {0.1f, 0.2f, 0.3f}}, {"O12345", {0.7f, -0.25f, 0.45f}}, {"C3", {1.0f, 1.0f, 1.0f}}};
    Set_Atoms(atoms);
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {10.0f, 10.0f, 10.0f, 90.0f, 90.0f, 90.0f};
    WRITE_ATOM_LIST_CART();
    std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[1], "   Cartesian frame type : x // a");
    EXPECT_EQ(log[3], "       1   Fe1      Fe        1.000000    2.000000    3.000000");
    EXPECT_EQ(log[4].substr(0, 22), "       2   O123     O1");

    Shared_State().SETTINGS_DATA.cartesian_frame = {"C", "x // c"};
    WRITE_ATOM_LIST_CART();
    log = Log();
    EXPECT_EQ(log[1], "   Cartesian frame type : x // c");
    EXPECT_EQ(log[3], "       1   Fe1      Fe        1.000000    2.000000    3.000000");

    // Monoclinic and triclinic cells: the matrix product, and the two frames disagree.
    for (const std::array<float, 6>& p : {std::array<float, 6>{9.5f, 11.2f, 7.8f, 90.0f, 104.5f, 90.0f},
                                          std::array<float, 6>{6.3f, 7.1f, 8.9f, 81.0f, 97.5f, 112.0f}}) {
        Shared_State().CELL_AND_BEAM_DATA.PARAM = p;
        std::array<std::vector<std::array<double, 3>>, 2> listed;
        for (int f = 0; f < 2; ++f) {
            const char frame = f == 0 ? 'A' : 'C';
            Shared_State().SETTINGS_DATA.cartesian_frame = {std::string(1, frame), frame == 'A' ? "x // a" : "x // c"};
            WRITE_ATOM_LIST_CART();
            listed[std::size_t(f)] = Components(Log());
            ASSERT_EQ(listed[std::size_t(f)].size(), atoms.size());
            for (std::size_t i = 0; i < atoms.size(); ++i) {
                const std::array<double, 3> expected = Orthogonal(p, frame, atoms[i].x);
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(listed[std::size_t(f)][i][std::size_t(k)], expected[std::size_t(k)], 2.0e-5)
                        << frame << " atom " << i + 1 << " component " << k;
            }
        }
        EXPECT_GT(std::fabs(listed[0][0][0] - listed[1][0][0]), 0.01);
    }
    EXPECT_FALSE(fs::exists(Folder() / Shape_File_Name));
}

TEST_F(Molecular_Reports, ShapeInputFile) {
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {10.0f, 10.0f, 10.0f, 90.0f, 90.0f, 90.0f};
    Shared_State().KEYWORD_FLAGS.CONN_SHAPE = true;
    Shared_State().KEYWORD_FLAGS.MAIN_TITLE = "Octahedron ML6 test1";
    Set_Atoms({{"Co1", {0.01f, 0.02f, 0.03f}},
               {"O1", {0.21f, 0.03f, 0.04f}},
               {"O2", {-0.19f, 0.01f, 0.02f}},
               {"O3", {0.02f, 0.22f, 0.01f}},
               {"O4", {0.03f, -0.18f, 0.02f}},
               {"O5long", {0.01f, 0.03f, 0.23f}},
               {"O6", {0.02f, 0.01f, -0.17f}}});
    WRITE_ATOM_LIST_CART();
    const std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 13u);
    EXPECT_EQ(log[11], "     > vernadin_shape.dat for SHAPE has been created.");
    EXPECT_EQ(Calculator_Test::Read_Lines(Folder() / Shape_File_Name), Expected_Lines("shape_input.txt"));
    EXPECT_TRUE(test_support::No_Temporary_Files(Folder() / "vernadin_shape.dat"));

    // One atom: no ligand, the atom itself the centre; a short title is the label whole.
    Shared_State().KEYWORD_FLAGS.MAIN_TITLE = "Co";
    Shared_State().ATOM_LIST_DATA.atom_count = 1;
    WRITE_ATOM_LIST_CART();
    const std::vector<std::string> file = Calculator_Test::Read_Lines(Folder() / Shape_File_Name);
    ASSERT_EQ(file.size(), 10u);
    EXPECT_EQ(file[1], "$ Co");
    EXPECT_EQ(file[3], "0   1       ");
    EXPECT_EQ(file[7], "Co");
}

TEST_F(Molecular_Reports, ShapeFileThatCannotBeWrittenIsReported) {
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {10.0f, 10.0f, 10.0f, 90.0f, 90.0f, 90.0f};
    Shared_State().KEYWORD_FLAGS.CONN_SHAPE = true;
    Set_Atoms({{"Co1", {0, 0, 0}}});
    // A folder (not empty) holds the name: the file written cannot take its place.
    fs::create_directories(Folder() / Shape_File_Name / "kept");
    WRITE_ATOM_LIST_CART();
    const std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[5].rfind("     !! vernadin_shape.dat for SHAPE could not be written", 0), 0u) << log[5];
    EXPECT_TRUE(fs::is_directory(Folder() / Shape_File_Name / "kept"));
    EXPECT_TRUE(test_support::No_Temporary_Files(Folder() / Shape_File_Name));
}

TEST_F(Molecular_Reports, MolecularFeatures) {
    Molecule_Features& m = Shared_State().CONTENT_DATA.MOLECULE;
    m.formula = "Fe2 O3";
    m.content = "Fe12 O18";
    m.weight = 159.6882f;
    m.density = 5.2746f;
    m.total_electrons = 76;
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 6.0f;
    WRITE_MOLECULAR_FEATURES();
    const std::vector<std::string> full = Expected_Lines("molecular_features.txt");
    EXPECT_EQ(Log(), full);

    // Unset content, no density, no formula units and no electrons leave their lines out; the
    // weight is always there.
    m.content = "?";
    m.density = 0.0f;
    m.total_electrons = 0;
    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 0.0f;
    WRITE_MOLECULAR_FEATURES();
    EXPECT_EQ(Log(), (std::vector<std::string>{full[0], full[1], full[2], full[3], full[6], full[9]}));

    Shared_State().CELL_AND_BEAM_DATA.Z_unit = 1000.0f;
    WRITE_MOLECULAR_FEATURES();
    const std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 7u);
    EXPECT_EQ(log[4], "      . number of formula units                     : ***");
}

// A density computed for one cell is shown for the cell in force when the features are
// written: Z x M / (0.6022 V) by hand, 4 x 100.16 / (0.6022 x 1728) = 0.385 after 1000 A3 gave
// 0.665; without a volume the one computed stands, and none computed stays none.
TEST_F(Molecular_Reports, MolecularFeaturesTakeTheDensityOfTheCellInForce) {
    struct Case {
        float stored, volume;
        const char* shown;  // empty: no density line
    };
    const Case cases[] = {{0.665f, 1728.0f, "    0.385"}, {0.665f, 1000.0f, "    0.665"}, {0.665f, 0.0f, "    0.665"},
                          {0.0f, 1728.0f, ""}};
    for (const Case& c : cases) {
        Molecule_Features& m = Shared_State().CONTENT_DATA.MOLECULE;
        m.formula = "C6 H12 O1";
        m.content = " C  24.00 H  48.00 O   4.00";
        m.weight = 100.16f;
        m.density = c.stored;
        m.total_electrons = 56;
        Shared_State().CELL_AND_BEAM_DATA.Z_unit = 4.0f;
        Shared_State().CELL_AND_BEAM_DATA.CELL_VOLUME = c.volume;
        WRITE_MOLECULAR_FEATURES();
        const std::string line = "      . density                                     : ";
        const std::vector<std::string> log = Log();
        const bool has_line = std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.starts_with(line); }) != log.end();
        EXPECT_EQ(has_line, *c.shown != '\0') << c.volume;
        if (*c.shown) EXPECT_NE(std::find(log.begin(), log.end(), line + c.shown), log.end()) << c.volume;
    }
}

// The CONT reader keeps its whole line; the content shown (and written to the SIR97 input) is its
// pairs of species and counts, without the keyword, an "=" after it or a lone last word. The
// texts built from the species list are not touched, a species named like the keyword neither.
TEST_F(Molecular_Reports, ContentTextOfAContLineIsItsPairs) {
    struct Case {
        bool cont;
        std::string stored, shown;
    };
    const std::vector<Case> cases = {
        {true, "CONT C 8 O 4", " C 8 O 4"},
        {true, "CONT = FE 4 O 6 X", " FE 4 O 6"},
        {true, "cont=Fe,4,O,6", " Fe 4 O 6"},
        {true, " C   8.00 O   4.00", " C   8.00 O   4.00"},  // a SHELX file's UNIT, through the CONT flag
        {true, "CONTE 2", "CONTE 2"},
        {false, " C   8.00 O   4.00", " C   8.00 O   4.00"},
    };
    for (const Case& c : cases) {
        Shared_State().KEYWORD_FLAGS.KEYWORD_CONT = c.cont;
        Shared_State().CONTENT_DATA.MOLECULE.content = c.stored;
        EXPECT_EQ(Cell_Content_Text(), c.shown) << c.stored;
    }
    Shared_State().KEYWORD_FLAGS.KEYWORD_CONT = true;
    Shared_State().CONTENT_DATA.MOLECULE.content = "CONT FE 12 O 18";
    WRITE_MOLECULAR_FEATURES();
    EXPECT_EQ(Log()[5], "      . content                                     :  FE 12 O 18");
}

TEST_F(Molecular_Reports, CellDescriptionFromTheLibraryReport) {
    Shared_State().CELL_AND_BEAM_DATA.PARAM = {9.5f, 11.2f, 7.8f, 90.0f, 104.5f, 90.0f};
    WRITE_CRYSTAL_CELL_CART();
    const std::vector<std::string> log = Log();

    // The library's own report, written to a file here.
    runtime::Open_Options options;
    options.status = runtime::Status::Replace;
    options.access = runtime::Access::Write;
    ASSERT_TRUE(runtime::Open(30, "report.txt", options).ok());
    LTMD_Unit_Cell::Write_Cell_Report(Shared_State().CELL_AND_BEAM_DATA.CRYSTAL_CELL, 30);
    (void)runtime::Close(30);
    std::vector<std::string> expected;
    for (const std::string& line : Calculator_Test::Read_Lines(Folder() / "report.txt")) {
        std::string text = line.substr(0, line.find_last_not_of(' ') + 1);
        expected.push_back("   " + text);
    }
    ASSERT_GT(expected.size(), 10u);
    EXPECT_EQ(log, expected);
    EXPECT_EQ(log[0], "   ");

    // Nothing but the log and the comparison file is left in the folder.
    fs::remove(Folder() / "report.txt");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(Folder())) left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"vernadin.log"});
}

}  // namespace
