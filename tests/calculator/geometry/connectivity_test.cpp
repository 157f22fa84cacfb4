// The CONN run from the calculator's state: ion texts, the central atom's selection, the
// library model (repaired multiplicities), the report and the intermediate listing's fate.
#include "calculator/geometry/connectivity.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "calculator/shared/calculator_state.hpp"
#include "calculator/shared/global_data.hpp"
#include "calculator/shared/keyword_flags.hpp"
#include "calculator/shared/settings_data.hpp"
#include "calculator/shared/transformation_table.hpp"
#include "calculator/shell/vernadin_init.hpp"
#include "tests/calculator/calculator_test_support.hpp"

namespace {

using namespace Calculator;

// The table holds both orders of sign and digits, Fe3+ and Fe+3. A sign without digits counts as
// one charge, and a text without a sign has charge 0. Mo+10 and Ge10+ show that more than one
// digit is read.
TEST(Ion_Texts, ElementAndChargeOfEveryForm) {
    struct Case {
        const char* text;
        const char* element;
        int charge;
    };
    // Fe+, K+, Cl- and Mo+10 give their true charges (1, 1, -1, 10).
    const Case cases[] = {
        {"Fe3+", "Fe", 3}, {"Fe+3", "Fe", 3}, {"Fe+", "Fe", 1},  {"K+1", "K", 1},   {"K+", "K", 1},
        {"O2-", "O", -2},  {"O-2", "O", -2},  {"Cl1-", "Cl", -1}, {"Cl-", "Cl", -1}, {"Mo+10", "Mo", 10},
        {"Ge10+", "Ge", 10}, {"Na", "Na", 0}, {"O", "O", 0},
    };
    for (const Case& c : cases) {
        std::string element;
        GET_SPECIE_FROM_TYPE(c.text, element, 4);
        // The element comes back filled with blanks to the requested length, so K with length 4 is
        // expected as K and three blanks. Comparing with the bare symbol would fail.
        std::string wanted = c.element;
        wanted.resize(4, ' ');
        EXPECT_EQ(element, wanted) << c.text;
        int charge = 0;
        GET_CHARGE_FROM_SPECIE(c.text, charge);
        EXPECT_EQ(charge, c.charge) << c.text;
    }
    std::string two;
    GET_SPECIE_FROM_TYPE("Fe3+", two, 2);
    EXPECT_EQ(two, "Fe");
    // The length also cuts: of six letters, only the first two remain.
    std::string cut;
    GET_SPECIE_FROM_TYPE("Abcdef", cut, 2);
    EXPECT_EQ(cut, "Ab");
}

class Connectivity : public ::testing::Test {
  protected:
    // The listing is looked up by bare name and one test counts the files in the current folder,
    // so each test needs a folder of its own. GoogleTest builds a new fixture object, and with it
    // this member, for every test.
    Calculator_Test::Scratch_Folder folder_;
    // Puts two ions of opposite charge in the shared state that the run reads. The CONN flags are
    // left to the tests, which must set them before calling Run.
    void SetUp() override {
        DEF_TRANSFORMATION_MATRIX();
        VERNADIN_INIT();
        // Rock salt, a = 5.64: Na-Cl 2.82 (6 neighbours), Na-Na and Cl-Cl 3.988 (12).
        Shared_State().CELL_AND_BEAM_DATA.PARAM = {5.64f, 5.64f, 5.64f, 90.0f, 90.0f, 90.0f};
        Shared_State().SYMMETRY_DATA.SPG_symbol = "F m -3 m";
        auto& a = Shared_State().ATOM_LIST_DATA;
        a.atom_count = 2;
        a.ATOM_LABEL[0] = "Na1";
        a.ATOM_TYP[0] = "Na+";
        a.ATOM_COORD[0] = {0.0f, 0.0f, 0.0f};
        a.ATOM_LABEL[1] = "Cl1";
        a.ATOM_TYP[1] = "Cl-";
        a.ATOM_COORD[1] = {0.5f, 0.5f, 0.5f};
        a.ATOM_BISO[0] = a.ATOM_BISO[1] = 1.0f;
        // Zero multiplicities make the later check meaningful: a value of 4 can then only come
        // from the run itself.
        a.ATOM_MULT[0] = a.ATOM_MULT[1] = 0;
    }
    // Returns everything one run prints. The capture is closed before returning, because
    // GoogleTest allows only one capture of stdout at a time and some tests call this repeatedly.
    static std::string Run() {
        testing::internal::CaptureStdout();
        CALCUL_CONNECTIVITY_ATOM();
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(Connectivity, LabelInOtherCaseFindsTheAtomAndListsItsBonds) {
    Shared_State().KEYWORD_FLAGS.CONN_ATOM = "na1";
    const std::string out = Run();
    EXPECT_NE(out.find(">> Atomic connectivity calculation ("), std::string::npos) << out;
    EXPECT_NE(out.find("Bond type: NA - CL"), std::string::npos) << out;
    // The screen shows the bonds of the chosen atom only. The reverse block, seen from Cl, belongs
    // to the listing, as the next test shows.
    EXPECT_EQ(out.find("Bond type: CL - NA"), std::string::npos) << out;
    // The six Cl neighbours of the octahedron, all at a / 2.
    EXPECT_NE(out.find(">> n_eff =    6"), std::string::npos) << out;
    EXPECT_NE(out.find(">> r_eff =         2.82000"), std::string::npos) << out;
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CONN_CENTRAL_SPECIES.substr(0, 2), "Na");
    // The special positions of Fm-3m (4a, 4b) got their multiplicity from the group.
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_MULT[0], 4);
    EXPECT_EQ(Shared_State().ATOM_LIST_DATA.ATOM_MULT[1], 4);
    // Nothing asked to keep the listing, so it is gone once the run has ended well.
    EXPECT_FALSE(std::filesystem::exists("nexalo.out"));
}

// With the keep setting on, the listing stays and holds the blocks of both atoms, while the screen
// is still limited to the chosen one.
TEST_F(Connectivity, KeptListingHoldsEveryBlock) {
    Shared_State().KEYWORD_FLAGS.CONN_ATOM = "Cl1";
    Shared_State().KEYWORD_FLAGS.CONN_BVS = true;
    Shared_State().SETTINGS_DATA.Keep_nexalo_out = true;
    const std::string out = Run();
    // This must be an ASSERT: the file is read next, and the later checks mean nothing without it.
    ASSERT_TRUE(std::filesystem::exists("nexalo.out"));
    const std::string listing = Calculator_Test::Read_File("nexalo.out");
    // The limit of 3.000 lies between Na-Cl at 2.82 and the like-ion distances at 3.988, so only
    // the mixed bonds fall inside it.
    EXPECT_NE(listing.find("{--- BONDS DISTRIBUTIONS (UP TO  3.000 ) ---}"), std::string::npos) << listing;
    EXPECT_NE(listing.find("Bond type: NA - CL"), std::string::npos);
    EXPECT_NE(listing.find("Bond type: CL - NA"), std::string::npos);
    EXPECT_NE(listing.find("{--- BOND-VALENCE"), std::string::npos) << listing;
    EXPECT_NE(out.find("Bond type: CL - NA"), std::string::npos) << out;
    // The bond-valence sums leave no summary file behind: the folder holds the kept listing only.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(".")) files.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no fixed order, so the names are sorted before
    // they are compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"nexalo.out"}));
}

TEST_F(Connectivity, MissingAtomAndMissingChargeStopTheRun) {
    Shared_State().KEYWORD_FLAGS.CONN_ATOM = "Xx9";
    std::string out = Run();
    // The whole screen text is compared, which proves that an unknown label stops the run before
    // its title line or any listing is written.
    EXPECT_EQ(out, "   \n   Wrong atom for connectivity calculations !\n   \n");
    EXPECT_FALSE(std::filesystem::exists("nexalo.out"));

    Shared_State().KEYWORD_FLAGS.CONN_ATOM = "Na1";
    Shared_State().KEYWORD_FLAGS.CONN_BVS = true;
    // Without a sign the type has charge 0, which the bond-valence part refuses. The atom chosen
    // is Na1, so a missing charge on the other atom is enough to stop the run.
    Shared_State().ATOM_LIST_DATA.ATOM_TYP[1] = "Cl";
    out = Run();
    EXPECT_NE(out.find("   Species on list: "), std::string::npos) << out;
    EXPECT_NE(out.find("has not charge"), std::string::npos) << out;
    EXPECT_NE(out.find("    ==> PROGRAM NEXALO finished in error!"), std::string::npos);
    EXPECT_EQ(out.find("Atomic connectivity calculation"), std::string::npos);
    // After this failure the listing stays in the folder although the test did not ask to keep it.
    EXPECT_TRUE(std::filesystem::exists("nexalo.out"));
}

// Selecting by species sets the output mark of each matching atom and leaves the label of the
// match in CONN_ATOM. Here only index 1 matches cl-, so index 0 must stay unmarked.
TEST_F(Connectivity, AllOfOneSpeciesMarksItsAtomsAndIgnoresCase) {
    Shared_State().KEYWORD_FLAGS.CONN_ALL_SPECIES = true;
    Shared_State().KEYWORD_FLAGS.CONN_SPECIES = "cl-";
    const std::string out = Run();
    EXPECT_FALSE(Shared_State().KEYWORD_FLAGS.CONN_OUT[0]);
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.CONN_OUT[1]);
    EXPECT_EQ(Shared_State().KEYWORD_FLAGS.CONN_ATOM, "Cl1");
    EXPECT_NE(out.find("Bond type: CL - NA"), std::string::npos) << out;

    // A species that no atom carries ends with the same message as an unknown label.
    Shared_State().KEYWORD_FLAGS.CONN_SPECIES = "O2-";
    EXPECT_EQ(Run(), "   \n   Wrong atom for connectivity calculations !\n   \n");
}

// At namespace scope the lambda that records the calls can reach this without a capture. It
// outlives a single run, so it is cleared before each new count.
std::vector<std::string> polyhedron_calls;

TEST_F(Connectivity, PolyhedronRoadGoesAtomByAtomWithExactSpecies) {
    Shared_State().KEYWORD_FLAGS.CONN_VOL = true;
    // The replaced routine notes which atom is current at each call, so the test sees the order of
    // the atoms without computing any polyhedron.
    CALCUL_CONNECT_ROUTINE = [] { polyhedron_calls.push_back(Shared_State().KEYWORD_FLAGS.CONN_ATOM); };
    polyhedron_calls.clear();
    Shared_State().KEYWORD_FLAGS.CONN_ALL = true;
    EXPECT_EQ(Run(), "");
    EXPECT_EQ(polyhedron_calls, (std::vector<std::string>{"Na1", "Cl1"}));

    // Letter case counts on this road: cl- matches no atom, Cl- matches Cl1.
    Shared_State().KEYWORD_FLAGS.CONN_ALL = false;
    Shared_State().KEYWORD_FLAGS.CONN_ALL_SPECIES = true;
    Shared_State().KEYWORD_FLAGS.CONN_SPECIES = "cl-";
    polyhedron_calls.clear();
    // No match is silent here, unlike the ordinary road, which prints the wrong atom message.
    EXPECT_EQ(Run(), "");
    EXPECT_TRUE(polyhedron_calls.empty());
    Shared_State().KEYWORD_FLAGS.CONN_SPECIES = "Cl-";
    (void)Run();
    EXPECT_EQ(polyhedron_calls, (std::vector<std::string>{"Cl1"}));
    EXPECT_TRUE(Shared_State().KEYWORD_FLAGS.CONN_OUT[1]);
    EXPECT_FALSE(std::filesystem::exists("nexalo.out"));
    // The routine is global and would keep recording in later tests if it were not put back. The
    // checks above are all EXPECT, which continue after a failure; a failing ASSERT would leave
    // the test before this line.
    CALCUL_CONNECT_ROUTINE = CALCUL_CONNECT;
}

}  // namespace
