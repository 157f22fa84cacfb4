/*
 * Sets up phases and atoms in the shared Process_Job, loads their scattering data for one pattern,
 * then checks the species entries, the atoms' indexes, the listing and the screen. The fixture
 * restores the model defaults before each of its tests, and loops that change the set-up in depth
 * restore them again. Numbers come from a reference file read at run time, from the library tables
 * or from literals. Loading goes phase by phase, and phase 1 must come first because it starts the
 * pattern's species list anew. The last test covers interpolation in a user's table and works
 * without the fixture.
 */
#include "refinement/setup/scattering_data.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "library/tables/element_scattering_data.hpp"
#include "refinement/model/model_defaults.hpp"
#include "refinement/model/model_records.hpp"
#include "refinement/model/screen_messages.hpp"
#include "tests/refinement/process_job_names.hpp"
#include "tests/support/files.hpp"

namespace {

using namespace Refinement_Model;
using Refinement_Setup::Interpolate_User_Table;
using Refinement_Setup::Load_Phase_Scattering_Data;
using Refinement_Setup::Load_Xray_Species_Coefficients;

// Holds borrowed pointers, so the text must live until Set_Phase has run. The tests pass literals
// or strings that last through the loop step.
struct Atom_Spec {
    const char* label;
    const char* typ;
    // The magnetic atoms in these tests carry 1. An atom left at 0 in a magnetic phase, such as O1
    // beside Mn1, gets no magnetic species of its own.
    int n_t = 0;
};

// Phase p (1-based) with its atoms after those of the phases before it; set phases in order.
void Set_Phase(int p, int jbt, std::initializer_list<Atom_Spec> atoms) {
    int first = 0;
    // Atoms of all phases lie in one array, so a phase starts after the sum of the earlier counts:
    // with two atoms in phase 1, phase 2 begins at index 2, which is atom 4 - 1 = 3 counted from
    // 1. Changing the size of an earlier phase later would shift this start.
    for (int q = 0; q < p - 1; ++q) first += Phase[std::size_t(q)].Nat;
    Phase[std::size_t(p - 1)].Jbt = jbt;
    Phase[std::size_t(p - 1)].Nat = static_cast<int>(atoms.size());
    int i = first;
    for (const Atom_Spec& a : atoms) {
        Atom[std::size_t(i)].Atom = a.label;
        Atom[std::size_t(i)].Typ = a.typ;
        Atom[std::size_t(i)].N_t = a.n_t;
        ++i;
    }
}

// Both numbers count from 1, pattern first and species second. The result refers to the live
// entry, so a later load changes what it shows.
const Scattering_Factor_Entry& Species(int n, int k) { return Per_Pattern_Block[std::size_t(n - 1)].Scattering_Factor[std::size_t(k - 1)]; }
// The first number is the nuclear or x-ray species, the second the magnetic one. A positive value
// is a species number, a negative one marks a scattering object whose species is the absolute
// value, and 0 means none: {-1, -2} is an object using species 1 and 2.
std::array<int, 2> Indexes(int atom, int n) { return Atom[std::size_t(atom - 1)].Pattern_Species[std::size_t(n - 1)]; }

// Line ends are dropped, and empty text gives an empty vector rather than one empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class ScatteringData : public ::testing::Test {
protected:
    void SetUp() override {
        // The model is shared by the whole process, so without this a test would start from the
        // phases and species of the one before.
        Reset_Model_Defaults(Process_Job);
        Open_Listing();
    }

    void Open_Listing() {
        // The old report has to go first. Assignment alone would build the new one while the old
        // one still held the same unit and name.
        listing_.reset();
        // The process number keeps test processes that run at the same time from sharing a name.
        listing_ = std::make_unique<test_support::Report_File>(7, "scattering_data_" + std::to_string(::getpid()));
    }
    // The listing written since the last call.
    std::vector<std::string> Listing() {
        // The text is copied before reopening, because that destroys the report it comes from.
        std::vector<std::string> lines = Lines(listing_->Output());
        Open_Listing();
        return lines;
    }

    std::unique_ptr<test_support::Report_File> listing_;
    // Collects over the whole test and is not emptied by Listing(), so a test with several cases
    // has to clear it between them.
    Screen_Message_Capture screen_;
};

// ---------------------------------------------------------------------------------------
// Coefficients, anomalous terms and scattering lengths against gemmi (the committed output of
// scripts/refinement/scattering_species_reference.py) and printed magnetic rows.

struct Reference {
    // Each row keeps its kind as field 0, so the symbol is field 1 and the numbers follow it.
    std::map<std::string, std::vector<std::vector<std::string>>> rows;  // by kind
};

// A file that cannot be opened gives an empty map, not an error. The callers notice it through the
// count check or because at() throws.
Reference Read_Reference() {
    Reference r;
    std::ifstream in(std::string(REFINORA_TEST_DATA) + "/scattering_species_reference.tsv");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream s(line);
        for (std::string f; std::getline(s, f, '\t');) fields.push_back(f);
        r.rows[fields[0]].push_back(fields);
    }
    return r;
}

TEST_F(ScatteringData, XraySpeciesAgreeWithAnIndependentTable) {
    const Reference ref = Read_Reference();
    // Ends the test with a clear message when the reference holds no x-ray rows, instead of an
    // exception from at() below.
    ASSERT_EQ(ref.rows.count("xray"), 1u);
    std::map<std::string, std::vector<double>> fp_offsets;  // per element, over the anodes
    for (const auto& row : ref.rows.at("xray")) {
        const std::string symbol = row[1];
        const int anode = std::stoi(row[2]);
        Set_Phase(1, 0, {{"A1", symbol.c_str()}});
        // After the job come the pattern, the phase, its number of atoms, the number of the user's
        // own entries, the anode column and the radiation: 0 for x-rays, 1 for neutrons, 4 for
        // electrons.
        Load_Phase_Scattering_Data(Process_Job, 1, 1, 1, 0, anode, 0);
        const Scattering_Factor_Entry& e = Species(1, 1);
        SCOPED_TRACE(symbol + " anode " + row[2]);
        EXPECT_EQ(Indexes(1, 1)[0], 1);
        double f0 = 0.0;
        for (int i = 0; i < 9; ++i) {
            const double expected = std::stod(row[std::size_t(3 + i)]);
            // The tolerance is absolute up to 1 and relative above it: 1e-4 for 0.3, but about
            // 0.0039 for 38.5566.
            EXPECT_NEAR(e.Coefficients[std::size_t(i)], expected, 1e-4 * std::max(1.0, std::abs(expected))) << i;
            if (i % 2 == 0) f0 += expected;  // a1..a4 and c
        }
        EXPECT_NEAR(e.Coefficient_Sum, f0, 1e-3);
        EXPECT_EQ(e.Atomic_Number, std::stof(row[12]));
        EXPECT_NEAR(e.Dfpp, std::stod(row[14]), 0.05);
        // Only the difference is kept, since f' may differ from the reference by a constant. The
        // spread of these differences is tested once all anodes are in.
        fp_offsets[symbol].push_back(e.Dfp - std::stod(row[13]));
    }
    // f' of the other relativistic term: a constant per element, the same for every anode.
    for (const auto& [symbol, offsets] : fp_offsets) {
        // A vector exists here only because a value was pushed into it, so both iterators can be
        // read. Offsets of 0.02 and 0.05 pass with a spread of 0.03, and so would any equal shift
        // of both.
        const auto [low, high] = std::minmax_element(offsets.begin(), offsets.end());
        EXPECT_LT(*high - *low, 0.06) << symbol;
    }
}

TEST_F(ScatteringData, NeutronAndMagneticSpeciesAgreeWithIndependentTables) {
    const Reference ref = Read_Reference();
    for (const auto& row : ref.rows.at("neutron")) {
        Set_Phase(1, 0, {{"A1", row[1].c_str()}});
        Load_Phase_Scattering_Data(Process_Job, 1, 1, 1, 0, 0, 1);
        // Neutron species keep the name as the atom line writes it, while x-ray species are stored
        // in lower case.
        EXPECT_EQ(Species(1, 1).Name, row[1]);
        // For neutrons Dfp holds the scattering length, and Dfpp stays zero.
        EXPECT_NEAR(Species(1, 1).Dfp, std::stod(row[2]), 1e-4) << row[1];
        EXPECT_EQ(Species(1, 1).Dfpp, 0.0f);
    }
    for (const auto& row : ref.rows.at("j0")) {
        Set_Phase(1, 1, {{"M1", row[1].c_str(), 1}});
        Load_Phase_Scattering_Data(Process_Job, 1, 1, 1, 0, 0, 1);
        // A magnetic phase fills the second index, and this species is the first in the list.
        EXPECT_EQ(Indexes(1, 1)[1], 1);
        for (int i = 0; i < 7; ++i)
            EXPECT_NEAR(Species(1, 1).Coefficients[std::size_t(i)], std::stod(row[std::size_t(2 + i)]), 1e-4) << row[1];
    }
    // <j2> reaches a magnetic object whose label names the ion (label "Fe3": MFE3).
    for (const auto& row : ref.rows.at("j2")) {
        // The type MPOL names no ion, so the label has to supply it. Each j2 row is compared with
        // this one label, so the rows must all be for MFE3.
        Set_Phase(1, 1, {{"Fe3", "MPOL", 1}});
        Load_Phase_Scattering_Data(Process_Job, 1, 1, 1, 0, 0, 1);
        EXPECT_EQ(Species(1, 1).Name, row[1]);
        // Radial set 0 is <j2>; sets 1 and 2 are <j4> and <j6>, as the Nd3+ test shows.
        for (int i = 0; i < 7; ++i)
            EXPECT_NEAR(Species(1, 1).Radial_Coefficients[0][std::size_t(i)], std::stod(row[std::size_t(2 + i)]), 1e-4);
    }
}

// ---------------------------------------------------------------------------------------
// Species lists and listing lines.

TEST_F(ScatteringData, XrayListingAndSharingOverPhases) {
    Set_Phase(1, 0, {{"Fe1", "Fe+3"}, {"Fe2", "Fe+3"}});
    Set_Phase(2, 0, {{"Fe3", "Fe+3"}, {"O1", "O"}});
    Load_Phase_Scattering_Data(Process_Job, 1, 1, 2, 0, 3, 0);
    // Two atoms of one type give one line. The tenth number is f(0), the sum of the a terms and c:
    // 11.1764 + 7.3863 + 3.3948 + 0.0724 + 0.9707 = 23.0006. Names are listed in upper case
    // although they are stored in lower case.
    EXPECT_EQ(Listing(), (std::vector<std::string>{
                             " => Scattering coefficients from internal table",
                             " => X-ray scattering coeff. (A1, B1, A2,...C, f(0), Z, Dfp,Dfpp)",
                             " FE+3   11.1764   4.6147   7.3863   0.3005   3.3948  11.6729   0.0724  38.5566   0.9707"
                             "  23.0006  26.0000  -1.1790   3.2040"}));
    // Phase 2 continues the list of phase 1: its iron finds species 1 by name, and only oxygen is
    // added, as species 2.
    Load_Phase_Scattering_Data(Process_Job, 1, 2, 2, 0, 3, 0);
    const std::vector<std::string> second = Listing();
    ASSERT_EQ(second.size(), 3u);  // only oxygen is new
    EXPECT_EQ(second[2].substr(0, 6), " O    ");
    EXPECT_EQ(Per_Pattern_Block[0].Species_Count, 2);
    // Atoms are counted through both phases, so atom 3 is the iron of phase 2 and shares species 1
    // with the two of phase 1.
    for (int atom = 1; atom <= 3; ++atom) EXPECT_EQ(Indexes(atom, 1), (std::array<int, 2>{1, 0})) << atom;
    EXPECT_EQ(Indexes(4, 1), (std::array<int, 2>{2, 0}));
    EXPECT_EQ(Species(1, 2).Name, "o");

    // A new set-up starts the list again at phase 1.
    Set_Phase(1, 0, {{"Si1", "Si"}, {"Fe2", "Fe+3"}});
    // Had the list gone on growing, silicon would be species 3. It takes place 1 instead, and the
    // count is 2 again.
    Load_Phase_Scattering_Data(Process_Job, 1, 1, 2, 0, 3, 0);
    EXPECT_EQ(Species(1, 1).Name, "si");
    EXPECT_EQ(Per_Pattern_Block[0].Species_Count, 2);
}

TEST_F(ScatteringData, EachPatternKeepsItsOwnSpeciesAndIndexes) {
    Set_Phase(1, 0, {{"O1", "O"}, {"Fe1", "Fe"}});
    // The same two atoms are loaded for two patterns, the second pattern first, to show that
    // neither load disturbs the species or indexes of the other.
    Load_Phase_Scattering_Data(Process_Job, 2, 1, 2, 0, 0, 1);  // neutrons
    Load_Phase_Scattering_Data(Process_Job, 1, 1, 2, 0, 5, 0);  // silver radiation
    EXPECT_EQ(Species(2, 2).Name, "Fe");
    // The same field means different things by radiation: 0.945 is the scattering length of iron,
    // while the 0.244 of pattern 1 is its f'.
    EXPECT_FLOAT_EQ(Species(2, 2).Dfp, 0.945f);
    EXPECT_EQ(Species(1, 2).Name, "fe");
    EXPECT_FLOAT_EQ(Species(1, 2).Dfp, 0.244f);
    EXPECT_EQ(Indexes(2, 1), (std::array<int, 2>{2, 0}));
    EXPECT_EQ(Indexes(2, 2), (std::array<int, 2>{2, 0}));
    EXPECT_EQ(Per_Pattern_Block[0].Species_Count, 2);
    EXPECT_EQ(Per_Pattern_Block[1].Species_Count, 2);
}

TEST_F(ScatteringData, ElectronsHaveNoAnomalousTermsAndOwnEntriesComeFirst) {
    // The user's own entries fill the first places of the list, and their number is also passed to
    // the load below. A type is matched to them by name, so "Fe+3" finds "fe+3" at place 2 and
    // manganese goes to place 3.
    Per_Pattern_Block[0].Nsc = 2;
    Per_Pattern_Block[0].Scattering_Factor[0].Name = "cu";
    Per_Pattern_Block[0].Scattering_Factor[1].Name = "fe+3";
    Per_Pattern_Block[0].Scattering_Factor[1].Dfp = -7.0f;
    Set_Phase(1, 0, {{"Fe1", "Fe+3"}, {"Mn1", "Mn"}});
    Load_Phase_Scattering_Data(Process_Job, 1, 1, 2, 2, 3, 4);
    const std::vector<std::string> lines = Listing();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2], "    These coefficients are used together with the Mott-Bethe formula "
                        "{ fe(s) = 0.023934 * (Z-fx(s))/s^2 } ");
    EXPECT_EQ(Indexes(1, 1)[0], 2);  // the user's entry
    EXPECT_EQ(Indexes(2, 1)[0], 3);  // new species after the two own ones
    // The user's value survives even for electrons. Only species taken from the tables, such as
    // manganese below, get zero anomalous terms.
    EXPECT_EQ(Species(1, 2).Dfp, -7.0f);
    EXPECT_EQ(Species(1, 3).Name, "mn");
    EXPECT_EQ(Species(1, 3).Dfp, 0.0f);
    EXPECT_EQ(Species(1, 3).Dfpp, 0.0f);
    EXPECT_EQ(Per_Pattern_Block[0].Species_Count, 3);
}

TEST_F(ScatteringData, AnodeOutsideTheColumnsGivesNoAnomalousTerms) {
    // 0 and 6 lie just outside columns 1 to 5. Such an anode does not stop the load: the atomic
    // number is still filled in and only f' and f'' are zero.
    for (int anode : {0, 6, -1}) {
        Set_Phase(1, 0, {{"Fe1", "Fe"}});
        Load_Phase_Scattering_Data(Process_Job, 1, 1, 1, 0, anode, 0);
        EXPECT_EQ(Species(1, 1).Dfp, 0.0f) << anode;
        EXPECT_EQ(Species(1, 1).Dfpp, 0.0f) << anode;
        EXPECT_EQ(Species(1, 1).Atomic_Number, 26.0f);
    }
}

TEST_F(ScatteringData, NeutronCrystalAndMagneticPhase) {
    // This phase has a nuclear and a magnetic part. From the type MMN2 come both the nuclear
    // species MN and the magnetic species MMN2.
    Set_Phase(1, 10, {{"Mn1", "MMN2", 1}, {"O1", "O", 0}});
    Load_Phase_Scattering_Data(Process_Job, 1, 1, 2, 0, 0, 1);
    EXPECT_EQ(Listing(), (std::vector<std::string>{
                             " => Scattering coefficients from internal table",
                             " => Scattering lengths:",
                             " MN    -0.3730",
                             " O      0.5803",
                             " => Magnetic form-factor coeff. (A,a,B,b,C,c,D)",
                             " MMN2    0.4220  17.6840   0.5948   6.0050   0.0043  -0.6090  -0.0219"}));
    // Nuclear species are numbered before magnetic ones, so MN is 1, O is 2 and MMN2 is 3.
    EXPECT_EQ(Indexes(1, 1), (std::array<int, 2>{1, 3}));
    EXPECT_EQ(Indexes(2, 1), (std::array<int, 2>{2, 2}));  // the nuclear "O" species is found by name
    EXPECT_EQ(Species(1, 1).Name, "MN");
    EXPECT_EQ(Species(1, 3).Name, "MMN2");
}

TEST_F(ScatteringData, ScatteringObjects) {
    struct Case {
        const char* name;
        int jbt, jtyp;
        Atom_Spec atom;
        std::array<int, 2> index;
        // Null skips the check of the species, needed for the orbital model, whose indexes are
        // both 0. An empty name is still compared: it means an object whose label names no
        // element.
        const char* species;  // name of the species the index points to
        float dfp;
        // Counts objects in the phase, including the orbital model that is counted but given no
        // index.
        int objects;
        std::vector<std::string> lines;  // after the heads
    } cases[] = {
        {"x-ray object, no ion in its label", 0, 0, {"Xq1", "SPHE"}, {-1, 0}, "", 1.0f, 1,
         {" SPHE  Form-factor of an user-supplied object"}},
        {"x-ray object of iron", 0, 0, {"Fe1", "SPHE"}, {-1, 0}, "fe", -1.179f, 1,
         {" SPHE  Form-factor of an user-supplied object",
          " => X-ray chemical Species form-factor associated to the object:",
          " FE     11.7695   4.7611   7.3573   0.3072   3.5222  15.3535   2.3045  76.8805   1.0369  25.9904  26.0000  -1.1790   3.2040"}},
        // A label read as two letters only would be protactinium.
        {"neutron object PARA", 0, 1, {"Ni1", "PARA"}, {-1, 0}, "NI", 1.03f, 1,
         {" PARA  Form-factor of an user-supplied object",
          " => Fermi length of the Chemical Species of the object: NI     1.0300"}},
        {"neutron object of no element", 0, 1, {"Qq", "CYLI"}, {-1, 0}, "", 0.0f, 1,
         {" CYLI  Form-factor of an user-supplied object"}},
        {"orbital model only counted", 1, 1, {"Cu1", "DIPO", 1}, {0, 0}, nullptr, 0.0f, 1, {}},
        // <j0> row 98 has no <j2>, <j4>, <j6> partners.
        {"magnetic object of oxygen", 1, 1, {"O1", "MPOL", 1}, {0, -1}, "MO1", 0.0f, 1,
         {" MPOL  Magnetic Form-factor of an user-supplied object",
          " <j0>:  MO1    0.1153  85.1973   0.5562  25.2522   0.3325   6.3621  -0.0046"}},
    };
    for (const Case& c : cases) {
        // SetUp runs once for the whole test, not once per case, so the species and object counts
        // of the previous case are cleared here.
        Reset_Model_Defaults(Process_Job);
        Set_Phase(1, c.jbt, {c.atom});
        Atom[0].Pattern_Species[0] = {7, 7};  // from an earlier set-up: never kept
        Load_Phase_Scattering_Data(Process_Job, 1, 1, 1, 0, 3, c.jtyp);
        std::vector<std::string> lines = Listing();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Indexes(1, 1), c.index);
        EXPECT_EQ(Phase[0].Phase_Scattering_Count, c.objects);
        if (c.species) {
            // Takes whichever index is in use and drops the sign that marks an object: {0, -1}
            // gives species 1.
            const int k = std::abs(c.index[0] != 0 ? c.index[0] : c.index[1]);
            EXPECT_EQ(Species(1, k).Name, c.species);
            EXPECT_FLOAT_EQ(Species(1, k).Dfp, c.dfp);
        }
        // Drops the two heading lines that come before the lines of the case, so the load must
        // have written at least those two.
        lines.erase(lines.begin(), lines.begin() + 2);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(ScatteringData, MagneticObjectTakesAllRadialIntegralsOfItsIon) {
    // Nd3+ is <j0> row 61: <j2> and <j4> of the same row, <j6> of row 61 - 58.
    namespace T = LTMD_Element_Scattering_Data;
    // Both labels lead to the same ion, so the atoms share species 1 and 2. Each still counts as a
    // nuclear and a magnetic object, which makes four.
    Set_Phase(1, 10, {{"Nd3", "MPOL", 1}, {"Nd3b", "MPOL", 1}});
    Load_Phase_Scattering_Data(Process_Job, 1, 1, 2, 0, 0, 1);
    const std::vector<std::string> lines = Listing();
    // Nuclear part: the element of the label, not the polonium of the rewritten type.
    EXPECT_EQ(Species(1, 1).Name, "ND");
    EXPECT_FLOAT_EQ(Species(1, 1).Dfp, 0.769f);
    EXPECT_EQ(Indexes(1, 1), (std::array<int, 2>{-1, -2}));
    EXPECT_EQ(Indexes(2, 1), (std::array<int, 2>{-1, -2}));
    EXPECT_EQ(Phase[0].Phase_Scattering_Count, 4);
    const Scattering_Factor_Entry& e = Species(1, 2);
    EXPECT_EQ(e.Name, "MND3");
    // Rows count from 1 and the arrays from 0, so row 61 is [60] and row 61 - 58 = 3 is [2].
    // Checking the symbols first makes a shifted table fail here rather than as a puzzling
    // mismatch of coefficients.
    EXPECT_EQ(T::FORMFAC_J0[60].Symbol, "MND3");
    EXPECT_EQ(e.Radial_Coefficients[0], T::FORMFAC_J2[60].Coeff);
    EXPECT_EQ(e.Radial_Coefficients[1], T::FORMFAC_J4[60].Coeff);
    EXPECT_EQ(T::FORMFAC_J6[2].Symbol, "ND3");
    EXPECT_EQ(e.Radial_Coefficients[2], T::FORMFAC_J6[2].Coeff);
    std::vector<std::string> heads;
    // Twelve characters are enough to check which lines appear and in what order. Each atom has
    // its own lines for the nuclear object, but the integrals of the shared ion are listed once.
    for (const std::string& l : lines) heads.push_back(l.substr(0, std::min<std::size_t>(l.size(), 12)));
    EXPECT_EQ(heads, (std::vector<std::string>{
                         " => Scatteri", " => Scatteri", " MPOL  User-", " => Associat", " MPOL  User-",
                         " => Associat", " => Magnetic", " MPOL  Magne", " <j0>:  MND3", " <j2>:  MND3",
                         " <j4>:  MND3", " <j6>:  MND3", " => Spin com", " MND3    0.0"}));
}

TEST_F(ScatteringData, FailuresStopTheRun) {
    struct Case {
        const char* name;
        int jbt, jtyp, nsc;
        // The number of atoms differs by case and the specs must outlive the table's
        // initialisation, so they are held in a vector. The loop therefore fills phase 1 itself
        // instead of calling Set_Phase.
        std::vector<Atom_Spec> atoms;
        const char* line;  // listing and screen; nullptr: screen only
        const char* screen;
        const char* stop;
    } cases[] = {
        {"x-ray type in no table", 0, 0, 0, {{"X1", "Xx"}},
         " => Scattering coefficients NOT FOUND for * xx   * (atom X1 of phase 1: the type Xx of its atom line)", nullptr, " Some scattering coefficients NOT FOUND"},
        {"model label in an x-ray pattern", 0, 0, 0, {{"X1", "MPOL"}},
         " => Scattering coefficients NOT FOUND for * mpol * (atom X1 of phase 1: the type MPOL of its atom line)", nullptr, " Some scattering coefficients NOT FOUND"},
        {"neutron type O2-", 0, 1, 0, {{"O1", "O2-"}},
         " => Scattering length NOT FOUND for *O2-  * (atom O1 of phase 1: the type O2- of its atom line)", nullptr, " Some scattering length NOT FOUND"},
        {"magnetic type in no table", 1, 1, 0, {{"M1", "MXYZ", 1}},
         " => Scattering coefficients NOT FOUND for * MXYZ * (atom M1 of phase 1: the type MXYZ of its atom line)", nullptr, " Some scattering coefficients NOT FOUND"},
        {"seventeenth species", 0, 0, 14, {{"A", "Fe"}, {"B", "Co"}, {"C", "Ni"}},
         nullptr, " => Maximum number of chemical species: 16", " Too many chemical species"},
    };
    for (const Case& c : cases) {
        Reset_Model_Defaults(Process_Job);
        // Leaves only this case's messages, as the exact count of two below requires.
        screen_.Clear();
        Phase[0].Jbt = c.jbt;
        Phase[0].Nat = static_cast<int>(c.atoms.size());
        for (std::size_t i = 0; i < c.atoms.size(); ++i) {
            Atom[i].Atom = c.atoms[i].label;
            Atom[i].Typ = c.atoms[i].typ;
            Atom[i].N_t = c.atoms[i].n_t;
        }
        // In the last case 14 own entries leave two free places: Fe takes 15, Co takes 16, and Ni
        // would be the 17th, one over the limit of 16.
        Per_Pattern_Block[0].Nsc = c.nsc;
        SCOPED_TRACE(c.name);
        EXPECT_THROW(Load_Phase_Scattering_Data(Process_Job, 1, 1, Phase[0].Nat, c.nsc, 3, c.jtyp), Refinement_Model::Refinement_Stop);
        // Taking the listing also opens an empty one for the next case, so back() below cannot see
        // a line from an earlier failure.
        const std::vector<std::string> lines = Listing();
        const std::vector<std::string>& shown = screen_.Lines();
        // A failure puts two lines on the screen, the reason and then the stop text. The assertion
        // also guards the two accesses that follow.
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0], c.line ? c.line : c.screen);
        EXPECT_EQ(shown[1], std::string(" => ") + c.stop);
        // When the reason is expected on the screen only, the listing is left unchecked.
        if (c.line) {
            EXPECT_EQ(lines.back(), c.line);
        }
    }
}

TEST_F(ScatteringData, SpeciesCoefficientsByName) {
    // This is pattern 2, species 3. The calls below take the species first and the pattern second,
    // the reverse of Species().
    Scattering_Factor_Entry& e = Per_Pattern_Block[1].Scattering_Factor[2];
    e.Name = "FE+3";
    e.Dfp = 0.5f;
    e.Dfpp = 0.25f;
    Load_Xray_Species_Coefficients(Process_Job, 3, 2);
    // The lookup ignores case and writes the name back in lower case.
    EXPECT_EQ(e.Name, "fe+3");
    EXPECT_EQ(e.Coefficients, (std::array<float, 9>{11.1764f, 4.6147f, 7.3863f, 0.3005f, 3.3948f, 11.6729f, 0.0724f,
                                                    38.5566f, 0.9707f}));
    EXPECT_NEAR(e.Coefficient_Sum, 23.0006f, 1e-4f);
    EXPECT_EQ(e.Atomic_Number, 26.0f);
    EXPECT_EQ(e.Dfp, 0.5f);  // the user's anomalous terms stay
    EXPECT_EQ(e.Dfpp, 0.25f);

    e.Name = "Qx";
    // The reference e still points at the same entry, so the new name is what this call looks up.
    // With no atom involved, the message ends after the name, which is padded to four characters.
    EXPECT_THROW(Load_Xray_Species_Coefficients(Process_Job, 3, 2), Refinement_Model::Refinement_Stop);
    EXPECT_EQ(Listing().back(), " => Scattering coefficients NOT FOUND for * qx   *");
}

TEST(UserTable, LinearInterpolation) {
    // This test does not use the fixture, so it has to clear the shared model itself.
    Reset_Model_Defaults(Process_Job);
    Scattering_Factor_Entry& e = Per_Pattern_Block[0].Scattering_Factor[1];
    e.N_Points = 3;
    e.Point_X = {100.0f, 200.0f, 400.0f};
    e.Point_Y = {8.0f, 6.0f, 2.0f};
    // Values inside the table are interpolated and values outside it take the nearest end. For x =
    // 250 between 200 and 400 the result is 6 + 50 * (2 - 6) / 200 = 5; 50 gives the first
    // ordinate, 8, and 1e6 the last, 2.
    struct Case {
        float x, expected;
    } cases[] = {
        {50.0f, 8.0f},  {100.0f, 8.0f}, {150.0f, 7.0f}, {200.0f, 6.0f},
        {250.0f, 5.0f}, {399.0f, 2.02f}, {400.0f, 2.0f}, {1e6f, 2.0f},
    };
    for (const Case& c : cases) {
        // No ordinate is negative, so -1 after the call can only mean that the value was not
        // written.
        float value = -1.0f;
        Interpolate_User_Table(Process_Job, 1, c.x, 2, value);
        EXPECT_NEAR(value, c.expected, 1e-5f) << c.x;
    }
    // One point: its ordinate everywhere. No points, or an x in no interval: untouched.
    struct Table_Case {
        int points;
        std::array<float, 3> x;
        float at, expected;
    } tables[] = {
        {1, {300.0f, 0, 0}, 10.0f, 8.0f}, {1, {300.0f, 0, 0}, 900.0f, 8.0f},
        {0, {100.0f, 200.0f, 400.0f}, 150.0f, -1.0f}, {3, {100.0f, 200.0f, 400.0f}, std::nanf(""), -1.0f},
    };
    for (const Table_Case& t : tables) {
        // Only the number of points and the abscissas change. The ordinates stay 8, 6 and 2, which
        // is why a one-point table gives 8 at 10 and at 900 alike.
        e.N_Points = t.points;
        std::copy(t.x.begin(), t.x.end(), e.Point_X.begin());
        float value = -1.0f;
        Interpolate_User_Table(Process_Job, 1, t.at, 2, value);
        // Compared exactly, since the result is either an ordinate copied as it stands or the
        // untouched -1. NaN belongs to the second kind: it compares false with each abscissa and
        // so falls in no interval.
        EXPECT_EQ(value, t.expected) << t.points << " " << t.at;
    }
}

}  // namespace
