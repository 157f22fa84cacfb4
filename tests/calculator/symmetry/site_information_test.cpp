// The SITE_INFO report: layout of every line against gfortran (data/site_information_lines.f90),
// atom selection by label, control-file forms, long orbits and site multiplicities against
// gemmi (data/site_multiplicities.py).
#include "calculator/symmetry/site_information.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "library/maths/numerics_state.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/calculator/calculator_test_support.hpp"
#include "tests/calculator/shared/reports_test_support.hpp"

namespace {

using namespace Calculator;

// Checks the site report for atoms placed directly in the shared state. A test sets the group,
// adds atoms, selects them by SITE_INFO_ALL or by a list of labels, and then calls GET_SITE_INFO,
// whose argument asks for control-file lines ("rcf", "rcf_mag") or for none (""). The results come
// back by two ways: the printed lines through Texts(), and the multiplicity of each selected atom
// in ATOM_MULT, under the index at which the atom was added.
class Site_Information : public Calculator_Test::Report_Test {
  protected:
    void Use_Group(const std::string& symbol) {
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, Shared_State().SYMMETRY_DATA.SPG);
        ASSERT_GT(Shared_State().SYMMETRY_DATA.SPG.IT_Number, 0) << symbol;
    }
    // Appends at atom_count, so the first atom has index 0 here while the report prints it as
    // number 1.
    void Add_Atom(const std::string& label, const std::string& type, float x, float y, float z) {
        Atom_List_Data& a = Shared_State().ATOM_LIST_DATA;
        const int i = a.atom_count++;
        a.ATOM_LABEL[i] = label;
        a.ATOM_TYP[i] = type;
        a.ATOM_COORD[i] = {x, y, z};
    }
    // Adds to the labels already selected; a test that wants a new selection has to set
    // NB_SITE_INFO_LABEL back to 0 first.
    void Select(std::initializer_list<const char*> labels) {
        for (const char* label : labels) Shared_State().KEYWORD_FLAGS.SITE_INFO_LABEL[Shared_State().KEYWORD_FLAGS.NB_SITE_INFO_LABEL++] = label;
    }
    // Cuts trailing blanks from the data lines, a line of blanks becoming empty, so that padding
    // in the file plays no part in the comparison.
    static std::vector<std::string> Expected(const std::string& name) {
        std::vector<std::string> lines =
            Calculator_Test::Read_Lines(std::filesystem::path(REFINORA_TEST_DATA) / name);
        for (std::string& line : lines) {
            const std::size_t end = line.find_last_not_of(' ');
            line = end == std::string::npos ? std::string() : line.substr(0, end + 1);
        }
        return lines;
    }
};

TEST_F(Site_Information, Inversion_Centre_At_One_Half_With_Control_File_Lines) {
    Use_Group("P 1 21/c 1");
    Add_Atom("Fe1", "FE", 0.5f, 0.0f, 0.5f);
    Shared_State().KEYWORD_FLAGS.SITE_INFO_ALL = true;
    GET_SITE_INFO("rcf");
    EXPECT_EQ(Texts(), Expected("site_information_p21c_rcf.txt"));
    // The atom lies on an inversion centre, which maps it onto itself up to a lattice translation,
    // so the four operators give only two positions.
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_MULT[0], 2);
    // The report must leave the operator texts of the group as they were, the control-file form
    // included.
    EXPECT_EQ(Shared_State().SYMMETRY_DATA.SPG.SYMOPSYMB[0], "x,y,z");
}

TEST_F(Site_Information, General_Position_Magnetic_Lines) {
    Use_Group("P 1 21/c 1");
    Add_Atom("O1", "O", 0.1f, 0.2f, 0.3f);
    Shared_State().KEYWORD_FLAGS.SITE_INFO_ALL = true;
    GET_SITE_INFO("rcf_mag");
    EXPECT_EQ(Texts(), Expected("site_information_p21c_mag.txt"));
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_MULT[0], 4);
}

TEST_F(Site_Information, Labels_Select_Whole_Names_In_Any_Case) {
    Use_Group("P 1");
    Add_Atom("Fe1", "FE", 0.1f, 0.1f, 0.1f);
    Add_Atom("O1", "O", 0.2f, 0.2f, 0.2f);
    Add_Atom("FE1", "FE", 0.3f, 0.3f, 0.3f);
    Add_Atom("Fe123456", "FE", 0.4f, 0.4f, 0.4f);
    Add_Atom("Fe12", "FE", 0.5f, 0.6f, 0.7f);
    Add_Atom("Fe12345", "FE", 0.6f, 0.6f, 0.6f);
    // Whole labels of 7 and 8 characters are chosen too; a label that only begins like an atom
    // label, or that an atom label only begins with, chooses nothing.
    Select({"fe1", "FE123456", "Fe1234", "Fe123456X"});
    GET_SITE_INFO("");
    std::vector<std::string> atoms;
    for (const std::string& line : Texts())
        if (line.rfind("  ATOM #:", 0) == 0) atoms.push_back(line);
    // "fe1" chooses atoms 1 and 3 because case is ignored, and "FE123456" chooses atom 4. "Fe1234"
    // chooses neither atom 4 nor atom 6. The label is printed right-aligned in six columns, so
    // Fe123456 appears as Fe1234 directly after the atom number.
    EXPECT_EQ(atoms, (std::vector<std::string>{"  ATOM #:    1   Fe1", "  ATOM #:    3   FE1", "  ATOM #:    4Fe1234"}));

    // No atom selected: nothing at all.
    Shared_State().KEYWORD_FLAGS.NB_SITE_INFO_LABEL = 0;
    Select({"C9"});
    GET_SITE_INFO("");
    EXPECT_TRUE(Texts().empty());
}

TEST_F(Site_Information, Long_Orbit_Keeps_Columns_And_Numbers_Names) {
    Use_Group("P m -3 m");
    Add_Atom("Fe1", "FE", 0.1f, 0.2f, 0.3f);
    Shared_State().KEYWORD_FLAGS.SITE_INFO_ALL = true;
    GET_SITE_INFO("rcf");
    const std::vector<std::string> lines = Texts();
    int orbit = 0;
    bool name9 = false, name10 = false;
    for (const std::string& line : lines) {
        // The three coordinate columns stay in place whatever the width of the number j.
        if (line.rfind("             Fe1_", 0) == 0) {
            ++orbit;
            // Has to stop the test on a short line, since the checks below index up to character
            // 43.
            ASSERT_GT(line.size(), std::size_t(44)) << line;
            // The coordinates are three fields of nine characters, which puts their decimal points
            // at 25, 34 and 43.
            EXPECT_EQ(line[25], '.') << line;
            EXPECT_EQ(line[34], '.') << line;
            EXPECT_EQ(line[43], '.') << line;
        }
        // The name is padded so that the atom type starts at character 8 for one-digit and
        // two-digit numbers alike.
        if (line.rfind("Fe1_9   FE", 0) == 0) name9 = true;
        if (line.rfind("Fe1_10  FE", 0) == 0) name10 = true;
    }
    // A general position in this group has one image for each of its 48 operators.
    EXPECT_EQ(orbit, 48);
    EXPECT_TRUE(name9);
    EXPECT_TRUE(name10);
}

TEST_F(Site_Information, Four_Decimal_Three_Fold_Sites_List_No_Position_Twice) {
    Use_Group("P 63/m m c");
    // Four decimals miss 1/3 and 2/3 slightly: the three-fold rotation takes y = 0.6667 to x - y =
    // -0.3334, which is 0.6666 within the cell. The image is 0.0001 away from the atom, more than
    // the default tolerance of 1e-5, and must still count as the same position.
    Add_Atom("Ga1", "GA", 0.3333f, 0.6667f, 0.25f);
    Add_Atom("Ga2", "GA", 0.3333f, 0.6667f, 0.0625f);
    Shared_State().KEYWORD_FLAGS.SITE_INFO_ALL = true;
    GET_SITE_INFO("");
    // The site at z = 1/4 also lies on a mirror plane, so it has two positions where the one at
    // general z has four.
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_MULT[0], 2);
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_MULT[1], 4);
    int ga1 = 0, ga2 = 0;
    for (const std::string& line : Texts()) {
        if (line.rfind("             Ga1_", 0) == 0) ++ga1;
        if (line.rfind("             Ga2_", 0) == 0) ++ga2;
    }
    EXPECT_EQ(ga1, 2);
    EXPECT_EQ(ga2, 4);
    // The tolerance is global, so the report has to put the default back, or later comparisons
    // would use another one.
    EXPECT_FLOAT_EQ(LTMD_Numerics::Numerics_Tolerance, 1.0e-5f);
}

TEST_F(Site_Information, First_Orbit_Position_Is_The_Stored_One) {
    Use_Group("P 1 21/c 1");
    Add_Atom("C1", "C", 1.1f, -0.2f, 0.3f);
    Shared_State().KEYWORD_FLAGS.SITE_INFO_ALL = true;
    GET_SITE_INFO("");
    const std::vector<std::string> lines = Texts();
    std::vector<std::string> orbit;
    for (const std::string& line : lines)
        if (line.rfind("              C1_", 0) == 0) orbit.push_back(line);
    ASSERT_EQ(orbit.size(), std::size_t(4));
    // The first line repeats the coordinates as stored, outside the cell or not; the images after
    // it are brought into the cell.
    EXPECT_EQ(orbit[0], "              C1_1:     1.10000 -0.20000  0.30000    x,y,z");
    // Traced from (1.1, -0.2, 0.3): -x is -1.1, brought to 0.9; y + 1/2 is 0.3; -z + 1/2 is 0.2.
    EXPECT_EQ(orbit[1], "              C1_2:     0.90000  0.30000  0.20000    -x,y+1/2,-z+1/2");
}

// Multiplicities of special and general positions of eleven groups, counted by a script from
// gemmi's operators: the site report stores the same in ATOM_MULT.
TEST_F(Site_Information, Multiplicities_Agree_With_Gemmi) {
    std::ifstream in(std::filesystem::path(REFINORA_TEST_DATA) / "site_multiplicities.txt");
    std::string row;
    int rows = 0;
    while (std::getline(in, row)) {
        // A row reads symbol|x y z|multiplicity; the symbol may contain blanks, which is why it is
        // cut at the bar and not read as a word.
        const std::size_t bar1 = row.find('|'), bar2 = row.rfind('|');
        const std::string symbol = row.substr(0, bar1);
        std::istringstream point(row.substr(bar1 + 1, bar2 - bar1 - 1));
        float x = 0, y = 0, z = 0;
        point >> x >> y >> z;
        const int expected = std::stoi(row.substr(bar2 + 1));
        // Starts each row with an empty list, so that A1 gets index 0 again and ATOM_MULT[0]
        // belongs to this row.
        Shared_State().ATOM_LIST_DATA = Atom_List_Data{};
        Use_Group(symbol);
        Add_Atom("A1", "C", x, y, z);
        Shared_State().KEYWORD_FLAGS.SITE_INFO_ALL = true;
        GET_SITE_INFO("");
        (void)Log();
        EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_MULT[0], expected) << row;
        ++rows;
    }
    // A data file that cannot be opened gives no rows and skips the loop, which would otherwise
    // look like a pass.
    EXPECT_GT(rows, 0);
}

}  // namespace
