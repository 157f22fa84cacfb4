// The connectivity report read back from an intermediate listing: the rock-salt listing the
// library and the distribution block wrote (data/nexalo_rock_salt.txt, Na1 and Cl1 with angles
// and bond valences), and small listings laid out to the same columns for the window and the
// options.
#include "calculator/geometry/connectivity_report.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "calculator/geometry/cif_geometry_loops.hpp"
#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/services.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "library/symmetry/space_group_constructor.hpp"
#include "platform/runtime/units.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;
namespace fs = std::filesystem;

// A distance line of the listing: origin label in columns 17-21, neighbour 25-29, distance 32-40.
std::string Distance(const std::string& a, const std::string& b, const std::string& d,
                     const std::string& x = " 0.0000  0.0000  0.0000", const std::string& t = "(0,0,0)  ") {
    auto pad = [](std::string s) { s.resize(3, ' '); return s; };
    return "    1   2  49  ( " + pad(a) + " )-( " + pad(b) + " ): " + d + "     " + x + "  " + t + "      x,y,z";
}

std::string Small_Listing() {
    std::vector<std::string> lines = {
        "",
        "    -------------------------------------------------------------------",
        "    Distances less than  3.0000  to atom:  Na1   0.0000  0.0000  0.0000",
        "    -------------------------------------------------------------------",
        "",
        " Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op.",
        Distance("Na1", "Cl1", "2.82000"),
        Distance("Na1", "Na1", "0.50000"),  // exactly the window's lower end: listed
        Distance("Na1", "H1", "0.40000"),   // below it: dropped
        Distance("Na1", "H1", "1.00000"),
        "",
        "  ---------------------------------------------",
        "  {--- BONDS DISTRIBUTIONS (UP TO  3.000 ) ---}",
        "  ---------------------------------------------",
        "",
        " Bond type: NA - NA      Num:    1",
        "  Num. Bonds         Distance",
        "     1                  0.5000",
        "",
        " Bond type: NA - H       Num:    2",
        "  Num. Bonds         Distance",
        "     1                  0.4000",
        "     1                  1.0000",
        "",
        " Bond type: NA - CL      Num:    2",
        "  Num. Bonds         Distance",
        "     6                  2.8200",
        "     2                  2.9000",
    };
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// Screen lines of the report without WRITE_INFO's two leading blanks.
std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < out.size()) {
        const auto end = out.find('\n', start);
        std::string line = out.substr(start, end - start);
        lines.push_back(line.size() >= 2 ? line.substr(2) : line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// How many lines of the report hold the text, leading and trailing blanks aside.
long Count(const std::vector<std::string>& lines, const std::string& text) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return Trimmed(l) == Trimmed(text); });
}

bool Has(const std::vector<std::string>& lines, const std::string& text) { return Count(lines, text) > 0; }

class Connectivity_Report : public ::testing::Test {
  protected:
    Calculator_Test::Scratch_Folder folder_;
    void SetUp() override {
        DEF_TRANSFORMATION_MATRIX();
        VERNADIN_INIT();
        LTMD_Space_Group_Operations::Set_SpaceGroup("F m -3 m", Shared_State().SYMMETRY_DATA.SPG);
        Shared_State().KEYWORD_FLAGS.CONN_ATOM = "Na1";
        Shared_State().KEYWORD_FLAGS.CONN_CENTRAL_POSITION = 1;  // the first block of every listing here
        Shared_State().KEYWORD_FLAGS.CONN_CENTRAL_SPECIES = "Na";
        // The CIF writer's headings are marked in the CIF output so their place shows.
        Shared_State().SERVICES.WRITE_CIF_FILE = [](std::string_view key) {
            (void)runtime::Write_Line(CIF_OUTPUT_UNIT, "#heading " + std::string(key));
        };
    }
    void TearDown() override { Shared_State().SERVICES.WRITE_CIF_FILE = nullptr; }
    static void Cif_On() {
        Shared_State().KEYWORD_FLAGS.KEYWORD_CREATE_CIF = true;
        runtime::Open_Options options;
        options.status = runtime::Status::Replace;
        options.access = runtime::Access::Write;
        ASSERT_TRUE(runtime::Open(CIF_OUTPUT_UNIT, "vernadin.cif", options).ok());
    }
    static std::vector<std::string> Cif_Lines() {
        (void)runtime::Close(CIF_OUTPUT_UNIT);
        return Calculator_Test::Read_Lines("vernadin.cif");
    }
    static std::vector<std::string> Report(const std::string& listing) {
        Calculator_Test::Write_File("nexalo.out", listing);
        testing::internal::CaptureStdout();
        LIST_CONNECTIVITY();
        return Lines(testing::internal::GetCapturedStdout());
    }
    static std::string Rock_Salt() {
        return Calculator_Test::Read_File(fs::path(REFINORA_TEST_DATA) / "nexalo_rock_salt.txt");
    }
};

TEST_F(Connectivity_Report, WindowExclusionAndEffectiveCoordination) {
    Shared_State().KEYWORD_FLAGS.CONN_EXCLUDE = true;
    Shared_State().KEYWORD_FLAGS.CONN_EXCLUDED_SPECIES = "H";
    const auto lines = Report(Small_Listing());
    EXPECT_EQ(lines[2], "   >> Atomic connectivity calculation (LTMD library: Nexalo routine) : ");
    EXPECT_TRUE(Has(lines, "  !! H atoms are excluded from listing !!"));
    EXPECT_TRUE(Has(lines, Distance("Na1", "Cl1", "2.82000")));
    EXPECT_TRUE(Has(lines, Distance("Na1", "Na1", "0.50000")));
    EXPECT_FALSE(Has(lines, Distance("Na1", "H1", "0.40000")));
    EXPECT_FALSE(Has(lines, Distance("Na1", "H1", "1.00000")));
    EXPECT_FALSE(Has(lines, " Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op."));
    // NA - NA: its one row equals the window's lower end, so it is not counted.
    EXPECT_TRUE(Has(lines, " >> No atomic distance between   0.50 and   3.00 A !"));
    EXPECT_FALSE(Has(lines, " Bond type: NA - H       Num:    2"));
    // NA - CL ends at the end of the file: 6 bonds of 2.82 and 2 of 2.90, so n_eff 8, r_eff
    // (8 / (6 2.82^-3 + 2 2.9^-3))^(1/3) and <r> (6 2.82 + 2 2.9) / 8.
    EXPECT_TRUE(Has(lines, " >> n_eff =    8"));
    EXPECT_TRUE(Has(lines, " >> r_eff =         2.83917"));
    EXPECT_TRUE(Has(lines, " >> <r>   =         2.84000"));
}

TEST_F(Connectivity_Report, SelfKeepsOneLabelAndOneSpecies) {
    Shared_State().KEYWORD_FLAGS.CONN_SELF = true;
    const auto lines = Report(Small_Listing());
    EXPECT_TRUE(Has(lines, Distance("Na1", "Na1", "0.50000")));
    EXPECT_FALSE(Has(lines, Distance("Na1", "Cl1", "2.82000")));
    EXPECT_TRUE(Has(lines, " Bond type: NA - NA      Num:    1"));
    EXPECT_FALSE(Has(lines, " Bond type: NA - CL      Num:    2"));
    EXPECT_FALSE(Has(lines, " Bond type: NA - H       Num:    2"));
}

TEST_F(Connectivity_Report, CondensedLabelRequestWritesTheHeadingBeforeItsRows) {
    Shared_State().KEYWORD_FLAGS.CONN_SHORT = true;
    Shared_State().KEYWORD_FLAGS.CONN_ANG = true;
    Cif_On();
    const auto lines = Report(Rock_Salt());
    EXPECT_TRUE(Has(lines, "( Na1 )-( Cl1 ): 2.82000 "));
    EXPECT_TRUE(Has(lines, "  ( Cl1 )-( Na1 )-( Cl1 ): 180.00000"));
    EXPECT_FALSE(Has(lines, "  ( Na1 )-( Cl1 )-( Cl1 ): 45.00000"));
    const auto cif = Cif_Lines();
    ASSERT_GE(cif.size(), 8u);
    EXPECT_EQ(cif[0], "#heading DIST");
    EXPECT_EQ(cif[1], "Na1   Cl1      2.82000  49_444 ?");
    EXPECT_EQ(std::count(cif.begin(), cif.end(), "#heading DIST"), 1);
    EXPECT_EQ(std::count(cif.begin(), cif.end(), "#heading ANG"), 1);
    EXPECT_EQ(cif[7], "#heading ANG");
    // The outer Cl1 are the images at (0,0,-1/2) and (0,0,1/2): x+1/2,y+1/2,z (operator 49) of
    // Cl1 at (1/2,1/2,1/2), translated by (-1,-1,-1) and (-1,-1,0).
    EXPECT_EQ(cif[8], "Cl1   Na1   Cl1   180.00000     49_444  49_445  ?");
}

TEST_F(Connectivity_Report, BondValenceBlockOfTheCentralAtomOnly) {
    Shared_State().KEYWORD_FLAGS.CONN_ATOM = "cl1";
    Shared_State().KEYWORD_FLAGS.CONN_CENTRAL_POSITION = 2;
    Shared_State().KEYWORD_FLAGS.CONN_CENTRAL_SPECIES = "Cl";
    const auto lines = Report(Rock_Salt());
    EXPECT_TRUE(Has(lines, " Bond type: CL - NA      Num:    6"));
    EXPECT_FALSE(Has(lines, " Bond type: NA - CL      Num:    6"));
    EXPECT_TRUE(Has(lines, "{--- BOND-VALENCE AND POLYHEDRA DISTORTIONS ---}"));
    EXPECT_TRUE(Has(lines, "=> Bond-valence and coordination of atom: Cl1  occupancy:  1.000(  0)"));
    EXPECT_FALSE(Has(lines, "=> Bond-valence and coordination of atom: Na1  occupancy:  1.000(  0)"));
    EXPECT_EQ(lines.back(), " {r2=<sij-<sij>>rms}");
    // Without the angle option no angle block is listed.
    EXPECT_FALSE(Has(lines, "  ( Na1 )-( Cl1 )-( Na1 ): 180.00000"));
}

TEST_F(Connectivity_Report, AllListsEverythingUnfilteredWithoutCif) {
    Shared_State().KEYWORD_FLAGS.CONN_ALL = true;
    Cif_On();
    const auto lines = Report(Rock_Salt());
    const auto file = Calculator_Test::Read_Lines("nexalo.out");
    // The heading's four lines, then every line after the first dashes line.
    ASSERT_EQ(lines.size(), 4 + file.size() - 3);
    for (std::size_t i = 3; i < file.size(); ++i) {
        std::string line = file[i];
        while (!line.empty() && line.back() == ' ') line.pop_back();
        EXPECT_EQ(lines[4 + i - 3], line.empty() ? " " : line) << i;
    }
    EXPECT_TRUE(Cif_Lines().empty());
}

TEST_F(Connectivity_Report, AllCondensedTakesTheFirstAngleOfEachGroup) {
    Shared_State().KEYWORD_FLAGS.CONN_ALL = true;
    Shared_State().KEYWORD_FLAGS.CONN_SHORT = true;
    Cif_On();
    const auto lines = Report(Rock_Salt());
    // Each atom's angle rows take their codes from that atom's own distance block: Na1 at
    // (1/2,1/2,0) and (1/2,1/2,1) around Cl1 are x+1/2,y+1/2,z of Na1 with (0,0,0) and (0,0,1).
    const auto cif = Cif_Lines();
    EXPECT_EQ(std::count(cif.begin(), cif.end(), "Cl1   Na1   Cl1   180.00000     49_444  49_445  ?"), 1);
    EXPECT_EQ(std::count(cif.begin(), cif.end(), "Na1   Cl1   Na1   180.00000     49_555  49_556  ?"), 1);
    EXPECT_EQ(std::count(cif.begin(), cif.end(), "Na1   Cl1      2.82000  49_444 ?"), 1);
    EXPECT_TRUE(Has(lines, "  ..... Interatomic distances ....."));
    EXPECT_TRUE(Has(lines, "  ..... Interatomic angles ....."));
    EXPECT_EQ(Count(lines, "  ( Na1 )-( Cl1 ): 2.82000 "), 6);
    EXPECT_EQ(Count(lines, "  ( Cl1 )-( Na1 ): 2.82000 "), 6);
    EXPECT_EQ(Count(lines, "  ( Na1 )-( Cl1 )-( Cl1 ): 45.00000"), 0);
    EXPECT_FALSE(Has(lines, " Bond type: NA - CL      Num:    6"));
}

// A group whose neighbours are images of the central atom (Ti1 in rutile, its c-translates):
// its second and third lines are angles at those images, not at the central atom, and give no
// CIF row even though their middle label is the central one.
TEST_F(Connectivity_Report, CifAngleRowsTakeOnlyTheAngleAtTheCentralAtom) {
    Shared_State().KEYWORD_FLAGS.CONN_ATOM = "Ti1";
    Shared_State().KEYWORD_FLAGS.CONN_CENTRAL_SPECIES = "Ti";
    Shared_State().KEYWORD_FLAGS.CONN_ANG = true;
    Cif_On();
    const std::string listing =
        "\n"
        "    -------------------------------------------------------------------\n"
        "    Distances less than  3.0000  to atom:  Ti1   0.0000  0.0000  0.0000\n"
        "    -------------------------------------------------------------------\n"
        "\n" +
        Distance("Ti1", "O1", "1.98000", " 0.3048  0.3048  0.0000") + "\n" +
        Distance("Ti1", "Ti1", "2.95870", " 0.0000  0.0000 -1.0000", "(0,0,-1) ") + "\n" +
        Distance("Ti1", "Ti1", "2.95870", " 0.0000  0.0000  1.0000", "(0,0,1)  ") + "\n" +
        "\n"
        "   -------------------------------------------------------\n"
        "   -  Angles around atom:  Ti1   0.0000  0.0000  0.0000\n"
        "   -------------------------------------------------------\n"
        "\n"
        "     Atm-1   Atm-2   Atm-3            d12 = 2.95870         d23 = 1.98000         d13 = 3.56010     \n"
        "    ( Ti1 )-( Ti1 )-( O1  ): 89.99999   \n"
        "    ( Ti1 )-( O1  )-( Ti1 ): 56.20913   \n"
        "    ( Ti1 )-( Ti1 )-( O1  ): 33.79088   \n"
        "         ( Ti1 ) :  0.00000  0.00000 -1.00000  ( O1  ) :  0.30478  0.30478  0.00000\n"
        "\n"
        "     Atm-1   Atm-2   Atm-3            d12 = 2.95870         d23 = 2.95870         d13 = 5.91740     \n"
        "    ( Ti1 )-( Ti1 )-( Ti1 ): 180.00000  \n"
        "    ( Ti1 )-( Ti1 )-( Ti1 ): 0.00000    \n"
        "    ( Ti1 )-( Ti1 )-( Ti1 ): 0.00000    \n"
        "         ( Ti1 ) :  0.00000  0.00000 -1.00000  ( Ti1 ) :  0.00000  0.00000  1.00000\n"
        "\n"
        "   -------------------------------------------------------\n";
    const auto lines = Report(listing);
    // Every line of the groups is still printed.
    EXPECT_TRUE(Has(lines, "  ( Ti1 )-( Ti1 )-( O1  ): 33.79088"));
    EXPECT_TRUE(Has(lines, "  ( Ti1 )-( Ti1 )-( Ti1 ): 0.00000"));
    // The outer Ti1 are the c-translates of the central atom, O1 is the atom itself.
    const auto cif = Cif_Lines();
    ASSERT_EQ(cif.size(), 7u);  // the bond loop of the three distances, then the angle loop
    EXPECT_EQ(std::vector<std::string>(cif.begin() + 4, cif.end()),
              (std::vector<std::string>{"#heading ANG", "Ti1   Ti1   O1    89.99999      1_554   .       ?",
                                        "Ti1   Ti1   Ti1   180.00000     1_554   1_556   ?"}));
}

// ALL_X lists the blocks of every atom of the species: their CIF rows make one bond loop.
TEST_F(Connectivity_Report, BlocksOfOneSpeciesShareOneCifLoop) {
    Shared_State().KEYWORD_FLAGS.CONN_ALL_SPECIES = true;
    Shared_State().KEYWORD_FLAGS.CONN_OUT[0] = Shared_State().KEYWORD_FLAGS.CONN_OUT[1] = true;
    Shared_State().KEYWORD_FLAGS.CONN_ATOM = "Na2";
    Shared_State().KEYWORD_FLAGS.CONN_CENTRAL_POSITION = 2;
    Cif_On();
    std::string listing;
    for (const std::string label : {"Na1", "Na2"})
        listing += "\n"
                   "    -------------------------------------------------------------------\n"
                   "    Distances less than  3.0000  to atom:  " + label + "   0.0000  0.0000  0.0000\n"
                   "    -------------------------------------------------------------------\n"
                   "\n"
                   " Orig. extr. p.equiv.           Distance      x_ext   y_ext   z_ext  (tx,ty,tz)     Sym. op.\n"
                   "\n" + Distance(label, "Cl1", "2.82000") + "\n\n";
    (void)Report(listing);
    EXPECT_EQ(Cif_Lines(), (std::vector<std::string>{"#heading DIST", "Na1   Cl1      2.82000       . ?",
                                                     "Na2   Cl1      2.82000       . ?"}));
}

TEST_F(Connectivity_Report, MissingListingPrintsOnlyTheHeading) {
    testing::internal::CaptureStdout();
    LIST_CONNECTIVITY();
    EXPECT_EQ(Lines(testing::internal::GetCapturedStdout()).size(), 4u);
    EXPECT_FALSE(fs::exists("nexalo.out"));
}

}  // namespace
