// The atom-list report: its layouts against lines written by gfortran (data/reports), the
// multiplicities and occupancies it stores, and the CIF atom block it asks for.
#include "calculator/shared/atom_list_report.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/services.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "tests/calculator/shared/reports_test_support.hpp"

namespace {

using namespace Calculator;
using Calculator_Test::Expected_Lines;

// Holds, in call order, the keys the report hands to the CIF service. It outlives a single test,
// so SetUp empties it each time.
std::vector<std::string> cif_keys;
// Stands in for the CIF writer. It copies the view into a string of its own, so the record does
// not depend on how long the caller's text lives.
void Record_Cif_Key(std::string_view key) { cif_keys.emplace_back(key); }

// One row of test input, which Set_Atoms spreads over the parallel arrays of the atom list.
// occ_perc is the chemical occupancy and occ the site occupancy; which of the two the report reads
// and which it overwrites depends on the structure's source.
struct Atom {
    const char* label;
    const char* species;
    std::array<float, 3> x;
    float biso, occ, occ_perc;
};

class Atom_List_Report : public Calculator_Test::Report_Test {
  protected:
    // The recorder goes in after the base set-up and comes out before the base tear-down, so it is
    // installed only around the body of a test.
    void SetUp() override {
        Report_Test::SetUp();
        cif_keys.clear();
        Shared_State().SERVICES.WRITE_CIF_FILE = Record_Cif_Key;
    }
    void TearDown() override {
        Shared_State().SERVICES.WRITE_CIF_FILE = nullptr;
        Report_Test::TearDown();
    }
    // Fills the first list.size() entries and leaves later ones as they were. The report writes
    // back into the occupancy arrays, so a test that prints a second time from the same input has
    // to call this again.
    static void Set_Atoms(const std::vector<Atom>& list) {
        Atom_List_Data& a = Shared_State().ATOM_LIST_DATA;
        a.atom_count = int(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            a.ATOM_LABEL[i] = list[i].label;
            a.ATOM_TYP[i] = list[i].species;
            a.ATOM_COORD[i] = list[i].x;
            a.ATOM_BISO[i] = list[i].biso;
            a.ATOM_OCC[i] = list[i].occ;
            a.ATOM_OCC_PERC[i] = list[i].occ_perc;
            // No orbit can have a negative size, so a -7 still there after the report proves that
            // no multiplicity was stored.
            a.ATOM_MULT[i] = -7;  // not computed yet
        }
    }
    // Builds the group in the shared symmetry data. The ASSERT leaves only this helper when it
    // fails: the flag is then not raised here, and the calling test carries on.
    static void Set_Group(const char* symbol) {
        LTMD_Space_Group_Operations::Set_SpaceGroup(symbol, Shared_State().SYMMETRY_DATA.SPG);
        ASSERT_FALSE(LTMD_Space_Group_Operations::Space_Group_Error);
        // The flag is separate from the group itself, and the report needs both before it counts
        // sites.
        Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
    }
    // The monoclinic cell of the fixtures; the Angstrom columns take only its lengths.
    static void Set_Cell() {
        // Lengths a, b, c come first, then the three angles. Only beta is oblique, which fits the
        // b-unique setting of group 12.
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {10.0f, 12.0f, 8.0f, 90.0f, 100.0f, 90.0f};
        Shared_State().KEYWORD_FLAGS.KEYWORD_CELL = true;
    }
    // In group 12 Fe1 sits on a general position (m = 8) and O1long on the mirror y = 0 (m = 4).
    // The caller places N2: the origin gives m = 2, while (0.35, 0.15, 0.05) is general again.
    static std::vector<Atom> Fixture_Atoms(std::array<float, 3> third) {
        return {{"Fe1", "Fe", {0.1f, 0.2f, 0.3f}, 0.5f, 1.0f, 0.9f},
                {"O1long", "O", {0.1f, 0.0f, 0.3f}, 1.25f, 0.5f, 1.0f},
                {"N2", "N", third, 2.0f, 0.25f, 0.75f}};
    }
};

// Rule B: the occupancy becomes the chemical occupancy times m/M, the chemical occupancy is
// shown unchanged.
TEST_F(Atom_List_Report, SiteOccupancyFromTheMultiplicity) {
    Set_Group("12");  // C 1 2/m 1, M = 8
    Set_Cell();
    Shared_State().KEYWORD_FLAGS.ATOM_LIST_IN_A = true;
    Set_Atoms(Fixture_Atoms({0.0f, 0.0f, 0.0f}));
    WRITE_ATOM_LIST();
    EXPECT_EQ(Log(), Expected_Lines("atoms_site_occupancy.txt"));
    const Atom_List_Data& a = Shared_State().ATOM_LIST_DATA;
    // The mirror halves the eight general images to 4, and the 2/m site at the origin, whose point
    // group has order 4, leaves 2.
    EXPECT_EQ((std::array<int, 3>{a.ATOM_MULT[0], a.ATOM_MULT[1], a.ATOM_MULT[2]}), (std::array<int, 3>{8, 4, 2}));
    // Chemical occupancy times m/M gives 0.9 x 8/8 = 0.9, 1.0 x 4/8 = 0.5 and 0.75 x 2/8 = 0.1875.
    // The loaded values 1.0, 0.5 and 0.25 have been replaced.
    EXPECT_EQ((std::array<float, 3>{a.ATOM_OCC[0], a.ATOM_OCC[1], a.ATOM_OCC[2]}),
              (std::array<float, 3>{0.9f, 0.5f, 0.1875f}));
    EXPECT_EQ((std::array<float, 3>{a.ATOM_OCC_PERC[0], a.ATOM_OCC_PERC[1], a.ATOM_OCC_PERC[2]}),
              (std::array<float, 3>{0.9f, 1.0f, 0.75f}));
    EXPECT_TRUE(cif_keys.empty());
}

// Control-file structures: each atom's site occupancy from its own occupancy and site
// (occupancy x M / m), and the file's origin line.
TEST_F(Atom_List_Report, ControlFileOccupancies) {
    Set_Group("12");
    Set_Cell();
    Shared_State().KEYWORD_FLAGS.ATOM_LIST_IN_A = true;
    // This flag turns the derivation round: the site occupancy is now the input and ATOM_OCC_PERC
    // the result.
    Shared_State().KEYWORD_FLAGS.KEYWORD_READ_RCF = true;
    Set_Atoms(Fixture_Atoms({0.35f, 0.15f, 0.05f}));
    WRITE_ATOM_LIST();
    EXPECT_EQ(Log(), Expected_Lines("atoms_control_file.txt"));
    const Atom_List_Data& a = Shared_State().ATOM_LIST_DATA;
    // Occupancy times M/m gives 1.0 x 8/8 = 1, 0.5 x 8/4 = 1 and 0.25 x 8/8 = 0.25, in place of
    // the loaded 0.9, 1.0 and 0.75.
    EXPECT_EQ((std::array<float, 3>{a.ATOM_OCC_PERC[0], a.ATOM_OCC_PERC[1], a.ATOM_OCC_PERC[2]}),
              (std::array<float, 3>{1.0f, 1.0f, 0.25f}));

    // A job file with the .rcf extension takes the same rule, without the origin lines.
    Shared_State().KEYWORD_FLAGS.KEYWORD_READ_RCF = false;
    Shared_State().KEYWORD_FLAGS.INPUT_FILE_RCF = true;
    // Loaded afresh because the first report has already overwritten the derived occupancies;
    // otherwise the second check could pass on old results.
    Set_Atoms(Fixture_Atoms({0.35f, 0.15f, 0.05f}));
    WRITE_ATOM_LIST();
    std::vector<std::string> expected = Expected_Lines("atoms_control_file.txt");
    // Drops every second line from the end back to index 6. Going backwards keeps the indices
    // still to be visited valid: with eleven lines, 10, 8 and 6 go, while 0 to 5, 7 and 9 stay.
    for (std::size_t i = expected.size() - 1; i > 5; i -= 2) expected.erase(expected.begin() + std::ptrdiff_t(i));
    EXPECT_EQ(Log(), expected);
}

// No atom's occupancy scales another's: a half-occupied first atom leaves the others full, and
// one of occupancy 0 is an empty site. In C 1 2/m 1 (M = 8): Fe1 general, O1long on a mirror
// (m = 4), N2 general; a hand count of occupancy x 8 / m.
TEST_F(Atom_List_Report, EachControlFileOccupancyStandsOnItsOwn) {
    Set_Group("12");
    Shared_State().KEYWORD_FLAGS.KEYWORD_READ_RCF = true;
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    for (const float first : {0.5f, 0.0f}) {
        SCOPED_TRACE(first);
        std::vector<Atom> atoms = Fixture_Atoms({0.35f, 0.15f, 0.05f});
        atoms[0].occ = first;
        // Reloading on each pass restores the inputs, so the result for occupancy 0 cannot inherit
        // anything from the pass with 0.5.
        Set_Atoms(atoms);
        WRITE_ATOM_LIST();
        const Atom_List_Data& a = Shared_State().ATOM_LIST_DATA;
        EXPECT_EQ((std::array<float, 3>{a.ATOM_OCC_PERC[0], a.ATOM_OCC_PERC[1], a.ATOM_OCC_PERC[2]}),
                  (std::array<float, 3>{first, 1.0f, 0.25f}));
        const std::vector<std::string> log = Log();
        // Five heading lines and three atoms. The check must be fatal, since the lines below index
        // into the log.
        ASSERT_EQ(log.size(), 8u);
        // The occupancy is a ten-character field with five decimals starting at offset 76. Index 5
        // is the first atom's line.
        EXPECT_EQ(log[5].substr(76, 10), first == 0.5f ? "   0.50000" : "   0.00000");
        EXPECT_EQ(log[6].substr(76, 10), "   1.00000");
    }
}

TEST_F(Atom_List_Report, WithoutSpaceGroup) {
    Set_Atoms(Fixture_Atoms({0.35f, 0.15f, 0.05f}));
    WRITE_ATOM_LIST();
    EXPECT_EQ(Log(), Expected_Lines("atoms_no_group.txt"));
    // Without a group there is no orbit to count, so the placeholder survives.
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_MULT[0], -7);
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_OCC[1], 0.5f);

    // A space-group flag without a group built counts no sites either.
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG = true;
    WRITE_ATOM_LIST();
    EXPECT_EQ(Log(), Expected_Lines("atoms_no_group.txt"));

    // Angstrom columns asked for without a cell: titles in the header, no columns in the lines.
    Shared_State().KEYWORD_FLAGS.KEYWORD_SG = false;
    Shared_State().KEYWORD_FLAGS.ATOM_LIST_IN_A = true;
    WRITE_ATOM_LIST();
    std::vector<std::string> expected = Expected_Lines("atoms_no_group.txt");
    // The titles of the Angstrom columns extend the fourth heading line; the atom lines stay
    // exactly as in the stored report.
    expected[3] += "         x(A)      y(A)      z(A)";
    EXPECT_EQ(Log(), expected);
}

TEST_F(Atom_List_Report, AnisotropicParameters) {
    Set_Group("12");
    Set_Atoms(Fixture_Atoms({0.35f, 0.15f, 0.05f}));
    // Shortens the list to the two atoms given tensors below. N2 stays in the arrays, but beyond
    // the count.
    Shared_State().ATOM_LIST_DATA.atom_count = 2;
    Shared_State().ATOM_LIST_DATA.ATOM_ADP_ANISO[0] = {0.011f, 0.012f, 0.013f, 0.0012f, 0.0013f, 0.0023f};
    // The last three components are negative here, so the layout is tested with minus signs as
    // well.
    Shared_State().ATOM_LIST_DATA.ATOM_ADP_ANISO[1] = {0.021f, 0.022f, 0.023f, -0.0012f, -0.0013f, -0.0023f};
    Shared_State().KEYWORD_FLAGS.KEYWORD_WRITE_ADP = true;
    Shared_State().KEYWORD_FLAGS.ATOM_LIST_IN_A = true;
    Set_Cell();
    WRITE_ATOM_LIST();
    EXPECT_EQ(Log(), Expected_Lines("atoms_anisotropic.txt"));
    // A group and a cell are both set, yet the anisotropic layout stores no multiplicity.
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_MULT[0], -7);
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_OCC[1], 0.5f);
    // Nor for a control file: no occupancy is derived in this layout.
    Shared_State().KEYWORD_FLAGS.KEYWORD_READ_RCF = true;
    WRITE_ATOM_LIST();
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_MULT[0], -7);
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_OCC_PERC[1], 1.0f);
}

TEST_F(Atom_List_Report, AtomIndexBeyondThreeDigits) {
    Set_Group("1");
    Atom_List_Data& a = Shared_State().ATOM_LIST_DATA;
    // Fills the arrays to their capacity, which has to exceed 999 for the overflow check at the
    // end to mean anything.
    a.atom_count = Max_Atoms;
    for (std::size_t i = 0; i < std::size_t(Max_Atoms); ++i) {
        a.ATOM_LABEL[i] = "C";
        a.ATOM_TYP[i] = "C";
        a.ATOM_COORD[i] = {0.001f * float(i), 0.5f, 0.5f};
    }
    WRITE_ATOM_LIST();
    const std::vector<std::string> log = Log();
    ASSERT_EQ(log.size(), 5u + std::size_t(Max_Atoms));
    // Atom numbers start at 1, so atom 999 is entry 998 after the five heading lines. It is the
    // last number that fits three digits.
    EXPECT_EQ(log[5 + 998].substr(0, 8), "     999");
    // A larger number fills its field with asterisks, as a Fortran integer edit descriptor does,
    // instead of widening the line and shifting the columns.
    EXPECT_EQ(log.back().substr(0, 8), "     ***");
}

TEST_F(Atom_List_Report, CifAtomBlockWhenCifOutputIsOn) {
    Set_Atoms(Fixture_Atoms({0.35f, 0.15f, 0.05f}));
    Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
    WRITE_ATOM_LIST();
    // The order matters, since a CIF loop needs its header before its rows. ATOM is asked for once
    // for the whole list, not once per atom, and no space group is required.
    EXPECT_EQ(cif_keys, (std::vector<std::string>{"ATOMS_HEADER", "ATOMS_HEADER_LOOP", "ATOM"}));
}

// Orbit size by applying every operator (centring copies included) and keeping the distinct
// images modulo lattice translations.
int Orbit_Size(const LTMD_Space_Group_Operations::Symmetry_Group_Type& group, const std::array<float, 3>& x) {
    std::vector<std::array<double, 3>> images;
    for (const auto& op : group.SYMOP) {
        std::array<double, 3> y{};
        for (int i = 0; i < 3; ++i) {
            double v = op.Translation[i];
            for (int j = 0; j < 3; ++j) v += op.Rotation[i][j] * double(x[j]);
            // Brings the coordinate into the cell, so that -0.25 becomes 0.75.
            y[i] = v - std::floor(v);
        }
        bool seen = false;
        for (const auto& z : images) {
            bool same = true;
            for (int i = 0; i < 3; ++i) {
                const double d = y[i] - z[i];
                // Subtracting the nearest integer makes 0.99999 and 0 the same position, which a
                // plain difference would miss. The tolerance absorbs the rounding of coordinates
                // such as 1/3 held in single precision.
                if (std::fabs(d - std::round(d)) > 1.0e-4) same = false;
            }
            seen = seen || same;
        }
        if (!seen) images.push_back(y);
    }
    return int(images.size());
}

TEST_F(Atom_List_Report, StoredMultiplicitiesAreOrbitSizes) {
    struct Case {
        const char* group;
        std::vector<std::array<float, 3>> points;
    };
    // Special positions are mixed with general ones. For 225 the orbits in the order listed are 4,
    // 8, 24, 24, 32 and 192.
    const Case cases[] = {
        {"225", {{0, 0, 0}, {0.25f, 0.25f, 0.25f}, {0, 0.25f, 0.25f}, {0.2f, 0, 0}, {0.1f, 0.1f, 0.1f}, {0.1f, 0.2f, 0.3f}}},
        {"194", {{1.0f / 3, 2.0f / 3, 0.25f}, {0, 0, 0}, {0.1f, 0.2f, 0.25f}, {0.1f, 0.2f, 0.3f}}},
        {"166", {{0, 0, 0}, {0, 0, 0.5f}, {0, 0, 0.2f}, {0.5f, 0, 0}, {0.1f, 0.2f, 0.3f}}},
        {"14", {{0, 0, 0}, {0.5f, 0, 0.5f}, {0.1f, 0.2f, 0.3f}}},
    };
    for (const Case& c : cases) {
        Set_Group(c.group);
        Atom_List_Data& a = Shared_State().ATOM_LIST_DATA;
        a.atom_count = int(c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            a.ATOM_LABEL[i] = "X" + std::to_string(i + 1);
            a.ATOM_TYP[i] = "X";
            a.ATOM_COORD[i] = c.points[i];
            // With full chemical occupancy the stored site occupancy reduces to m/M, for example
            // 4/192 at the origin of 225.
            a.ATOM_OCC_PERC[i] = 1.0f;
        }
        WRITE_ATOM_LIST();
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            // Counts from the very operators the report used, but by brute force, as an
            // independent check on the stored value.
            const int m = Orbit_Size(Shared_State().SYMMETRY_DATA.SPG, c.points[i]);
            EXPECT_EQ(a.ATOM_MULT[i], m) << c.group << " point " << i + 1;
            EXPECT_EQ(a.ATOM_OCC[i], float(m) / float(Shared_State().SYMMETRY_DATA.SPG.Multiplicity));
        }
        (void)Log();
    }
}

}  // namespace
